#include "velmar/db/undo_records.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/undo_apply_target.h"
#include "velmar/db/undo_image_folding.h"
#include "velmar/db/undo_refresh_flags.h"

void UndoBuffer::Set(const void* bytes, int32_t length)
{
    // An image taken again in one edit (a record changed twice) mostly has
    // the length it had: its exact block is filled again, not given back to
    // the heap and asked for anew.
    if (bytes && length > 0 && length == allocated) {
        std::memmove(items, bytes, size_t(length));
        count = length;
        return;
    }
    SetCount(0, false);
    if (!bytes || length <= 0)
        return;
    // A block of exactly `length` bytes, filled in one copy rather than
    // byte by byte; the bytes never lie in the block just given back.
    if (!ResizeStorage(length, true)) {
        SetCount(0, false);
        return;
    }
    std::memcpy(GetItems(), bytes, size_t(length));
}

bool UndoBuffer::IsEmptyImage() const
{
    for (int32_t i = 0; i < count; ++i)
        if (GetItems()[i] != 0)
            return false;
    return true;
}

bool UndoBuffer::SameImage(const UndoBuffer& other) const
{
    if (IsEmptyImage() && other.IsEmptyImage())
        return true;
    return count == other.count && (count == 0 || std::memcmp(GetItems(), other.GetItems(), size_t(count)) == 0);
}

// As SameImage(UndoBuffer(bytes, length)), read in place.
bool UndoBuffer::SameImage(const void* bytes, int32_t length) const
{
    const int32_t n = (bytes && length > 0) ? length : 0;
    const unsigned char* raw = static_cast<const unsigned char*>(bytes);
    bool zero = true;
    for (int32_t i = 0; i < n && zero; ++i)
        zero = raw[i] == 0;
    if (zero && IsEmptyImage())
        return true;
    return count == n && (n == 0 || std::memcmp(GetItems(), raw, size_t(n)) == 0);
}

bool UndoBuffer::Overlaps(const void* bytes, int32_t length) const
{
    if (!bytes || length <= 0 || !GetItems())
        return false;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    const unsigned char* begin = GetItems();
    return p < begin + GetAllocated() && begin < p + length;
}

namespace {

bool IsZeroPayload(const DETAILBLOCK& block)
{
    for (int16_t word : block.words)
        if (word != 0)
            return false;
    return true;
}

bool SamePayload(const DETAILBLOCK& a, const DETAILBLOCK& b)
{
    return std::memcmp(&a, &b, sizeof(DETAILBLOCK)) == 0;
}

bool SameText(const Tutorix::CharString& a, const Tutorix::CharString& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetText(), b.GetText(), size_t(a.GetLength())) == 0;
}

// Fold policies: what each image type stores, when two of its images are
// equal and what stands for a missing one.

// One side of a live change of an other record as its manager reports it:
// `length` bytes, a missing image when bytes is null.
struct RawOtherImage {
    const void* bytes;
    int32_t length;
};

struct OtherImageFold {
    using Image = UndoBuffer;
    static bool Equal(const UndoBuffer& incoming, const UndoBuffer& stored) { return incoming.SameImage(stored); }
    static bool IsMissing(const UndoBuffer& stored) { return stored.IsEmptyImage(); }
    static UndoBuffer Missing() { return UndoBuffer(); }
    // A live change is compared and taken straight from the manager's bytes:
    // the same as making an image of each side first, without the copies.
    static bool Equal(const RawOtherImage& incoming, const UndoBuffer& stored)
    {
        return stored.SameImage(incoming.bytes, incoming.length);
    }
    static void Take(UndoBuffer& stored, const RawOtherImage& incoming)
    {
        if (stored.Overlaps(incoming.bytes, incoming.length))
            stored = UndoBuffer(incoming.bytes, incoming.length);
        else
            stored.Set(incoming.bytes, incoming.length);
    }
};

// A missing payload is ten zero bytes.
struct DetailImageFold {
    using Image = DETAILBLOCK;
    static bool Equal(const DETAILBLOCK& incoming, const DETAILBLOCK& stored) { return SamePayload(incoming, stored); }
    static bool IsMissing(const DETAILBLOCK& stored) { return IsZeroPayload(stored); }
    static DETAILBLOCK Missing() { return DETAILBLOCK{}; }
};

struct EntryImageFold {
    using Image = StvEntry;
    static bool Equal(const StvEntry& incoming, const StvEntry& stored) { return incoming.Equals(stored); }
    static bool IsMissing(const StvEntry& stored) { return stored.IsEmpty(); }
    static StvEntry Missing() { return StvEntry(); }
};

// A live text change arrives as C strings (never null by then).
struct RawText {
    const char* text;
};

struct TextImageFold {
    using Image = Tutorix::CharString;
    static bool Equal(const Image& incoming, const Image& stored) { return SameText(incoming, stored); }
    static bool IsMissing(const Image& stored) { return stored.GetLength() == 0; }
    static Image Missing() { return Image(""); }
    // Compared and taken in place, as an image made of the text would be.
    static bool Equal(const RawText& incoming, const Image& stored)
    {
        const int32_t length = CharText::TextLength(incoming.text);
        return length == stored.GetLength() && std::memcmp(incoming.text, stored.GetText(), size_t(length)) == 0;
    }
    static void Take(Image& stored, const RawText& incoming)
    {
        // Assigning a string's own text would leave it as it is; taking an
        // image of the text always rebuilt it, so its own text goes through
        // a copy.
        if (incoming.text == stored.GetText()) {
            const Image copy(incoming.text);
            stored = copy;
        } else {
            stored = incoming.text;
        }
    }
};

struct FileImageFold {
    using Image = FileListEntry;
    static bool Equal(const Image& incoming, const Image& stored) { return GraphicEntriesEqual(incoming, stored); }
    static bool IsMissing(const Image& stored) { return GraphicEntriesEqual(Missing(), stored); }
    static Image Missing() { return Image(); }
};

// Re-applying an image: undo takes its change back, redo makes it again.
// A change writes savedImage on undo and newImage on redo; a creation writes
// savedImage (the record as created) when it is made again.
template <typename Image, typename Create, typename Save, typename Remove>
void Reapply(int32_t kind, bool redo, const Image& saved, const Image& after, Create create, Save save, Remove remove)
{
    switch (kind) {
    case kUndoChangeCreated:
        if (redo)
            create(saved);
        else
            remove();
        break;
    case kUndoChangeDeleted:
        if (redo)
            remove();
        else
            create(saved);
        break;
    case kUndoChangeChanged:
        save(redo ? after : saved);
        break;
    default:
        break;
    }
}

void ReapplyOther(const OtherUndoRecord& r, UndoApplyTarget& target, UndoTransactionList* history, bool redo)
{
    if (r.kind == kUndoChangeNone)
        return;
    if (OtherRecMgr* mgr = target.GetOtherTagManager(int16_t(r.key.tag), history)) {
        Reapply(
            r.kind, redo, r.savedImage, r.newImage,
            [&](const UndoBuffer& image) { mgr->CreateNoUndo(r.key, r.maskFlag, image); },
            [&](const UndoBuffer& image) { mgr->SaveNoUndo(r.key, r.maskFlag, image); },
            [&] { mgr->DeleteNoUndo(r.key, r.maskFlag); });
    }
    TheUndoRefreshFlags.NoteOtherChange(r.kind, r.key.tag, r.key.cmp1);
}

void ReapplyDetail(const DetailUndoRecord& r, UndoApplyTarget& target, UndoTransactionList* history, bool redo)
{
    if (r.kind == kUndoChangeNone)
        return;
    if (DetailRecMgr* mgr = target.GetDetailTagManager(r.key.tag, history)) {
        Reapply(
            r.kind, redo, r.savedImage, r.newImage,
            [&](const DETAILBLOCK& image) { mgr->CreateNoUndo(r.key, r.maskFlag, &image); },
            [&](const DETAILBLOCK& image) { mgr->SaveNoUndo(r.key, r.maskFlag, &image); },
            [&] { mgr->DeleteNoUndo(r.key, r.maskFlag); });
    }
    TheUndoRefreshFlags.NoteDetailChange(r.kind, r.key.tag);
}

void ReapplyEntry(const EntryUndoRecord& r, EntryRecordList* entries, bool redo)
{
    if (!entries)
        return;
    Reapply(
        r.kind, redo, r.savedImage, r.newImage,
        [&](const StvEntry& image) { entries->PutEntryNoUndo(r.entryNumber, image); },
        [&](const StvEntry& image) { entries->ReplaceEntryNoUndo(r.entryNumber, image); },
        [&] { entries->RemoveEntryNoUndo(r.entryNumber); });
}

void ReapplyText(const TextUndoRecord& r, UndoApplyTarget& target, bool redo)
{
    if (r.kind == kUndoChangeNone)
        return;
    Reapply(
        r.kind, redo, r.savedImage, r.newImage,
        [&](const Tutorix::CharString& image) { target.CreateTextNoUndo(r.textTag, r.textNumber, image); },
        [&](const Tutorix::CharString& image) { target.SaveTextNoUndo(r.textTag, r.textNumber, image); },
        [&] { target.DeleteTextNoUndo(r.textTag, r.textNumber); });
    TheUndoRefreshFlags.NoteTextChange(r.kind, r.textTag);
}

void ReapplyGraphic(const GraphicUndoRecord& r, UndoApplyTarget& target, bool redo)
{
    Reapply(
        r.kind, redo, r.savedImage, r.newImage,
        [&](const FileListEntry& image) { target.CreateGraphicNoUndo(r.entryNumber, image); },
        [&](const FileListEntry& image) { target.SaveGraphicNoUndo(r.entryNumber, image); },
        [&] { target.DeleteGraphicNoUndo(r.entryNumber); });
}

void ReapplyPreset(const PresetUndoRecord& r, UndoApplyTarget& target, bool redo)
{
    Reapply(
        r.kind, redo, r.savedImage, r.newImage,
        [&](const FileListEntry& image) { target.CreatePresetNoUndo(r.entryNumber, image); },
        [&](const FileListEntry& image) { target.SavePresetNoUndo(r.entryNumber, image); },
        [&] { target.DeletePresetNoUndo(r.entryNumber); });
}

}  // namespace

// Each image adopts the key of the first change folded into it; the fold
// rules themselves are the same for every image type (undo_image_folding.h).

void OtherUndoRecord::AddChange(int32_t change, const OtherRecKey& changeKey, uint8_t flag, int32_t length,
                                const void* first, const void* second)
{
    if (kind == kUndoChangeNone) {
        key = changeKey;
        maskFlag = flag;
        imageLength = length;
    }
    const RawOtherImage before{first, length};
    const RawOtherImage after{second, length};
    FoldUndoImage<OtherImageFold>(*this, change, &before, &after);
}

void OtherUndoRecord::MergeImage(const OtherUndoRecord& incoming)
{
    if (kind == kUndoChangeNone) {
        key = incoming.key;
        maskFlag = incoming.maskFlag;
        imageLength = incoming.imageLength;
    }
    FoldUndoImage<OtherImageFold>(*this, incoming);
}

void OtherUndoRecord::ApplyUndo(UndoApplyTarget& target, UndoTransactionList* history) const
{
    ReapplyOther(*this, target, history, false);
}

void OtherUndoRecord::ApplyRedo(UndoApplyTarget& target, UndoTransactionList* history) const
{
    ReapplyOther(*this, target, history, true);
}

void DetailUndoRecord::AddChange(int32_t change, const DetailRecKey& changeKey, uint8_t flag,
                                 const DETAILBLOCK* first, const DETAILBLOCK* second)
{
    if (kind == kUndoChangeNone) {
        key = changeKey;
        maskFlag = flag;
    }
    FoldUndoImage<DetailImageFold>(*this, change, first, second);
}

void DetailUndoRecord::MergeImage(const DetailUndoRecord& incoming)
{
    if (kind == kUndoChangeNone) {
        key = incoming.key;
        maskFlag = incoming.maskFlag;
    }
    FoldUndoImage<DetailImageFold>(*this, incoming);
}

void DetailUndoRecord::ApplyUndo(UndoApplyTarget& target, UndoTransactionList* history) const
{
    ReapplyDetail(*this, target, history, false);
}

void DetailUndoRecord::ApplyRedo(UndoApplyTarget& target, UndoTransactionList* history) const
{
    ReapplyDetail(*this, target, history, true);
}

void EntryUndoRecord::AddChange(int32_t change, int32_t number, const StvEntry* first, const StvEntry* second)
{
    if (kind == kUndoChangeNone)
        entryNumber = number;
    FoldUndoImage<EntryImageFold>(*this, change, first, second);
}

void EntryUndoRecord::AddCreation(int32_t number, const ENTRYREC& record)
{
    if (kind != kUndoChangeNone) {
        // Folded into an image that holds a change already: by the rules.
        const StvEntry created(record);
        AddChange(kUndoChangeCreated, number, &created, nullptr);
        return;
    }
    // An image of kind none takes the change whole: the entry as created,
    // and a missing entry after it.
    FillCreation(number, record);
    if (!newImage.IsEmpty())
        newImage.Clear();
}

void EntryUndoRecord::FillCreation(int32_t number, const ENTRYREC& record)
{
    entryNumber = number;
    kind = kUndoChangeCreated;
    savedImage.prevEntry = record.prevEntry;
    savedImage.nextEntry = record.nextEntry;
    savedImage.flags = record.flags;
    savedImage.posOffset = record.posOffset;
    savedImage.notatedDuration = record.notatedDuration;
    savedImage.flags2 = record.flags2;
    savedImage.AssignNotes(record.notes, record.noteCount);
}

void EntryUndoRecord::MergeImage(const EntryUndoRecord& incoming)
{
    if (kind == kUndoChangeNone)
        entryNumber = incoming.entryNumber;
    FoldUndoImage<EntryImageFold>(*this, incoming);
}

void EntryUndoRecord::ApplyUndo(EntryRecordList* entries) const
{
    ReapplyEntry(*this, entries, false);
}

void EntryUndoRecord::ApplyRedo(EntryRecordList* entries) const
{
    ReapplyEntry(*this, entries, true);
}

// Texts arrive as C strings; a missing text is an empty one.
void TextUndoRecord::AddChange(int32_t change, uint16_t tag, uint16_t number, const char* first, const char* second)
{
    if (kind == kUndoChangeNone) {
        textTag = tag;
        textNumber = number;
    }
    const RawText before{first ? first : ""};
    const RawText after{second ? second : ""};
    FoldUndoImage<TextImageFold>(*this, change, &before, &after);
}

void TextUndoRecord::MergeImage(const TextUndoRecord& incoming)
{
    if (kind == kUndoChangeNone) {
        textTag = incoming.textTag;
        textNumber = incoming.textNumber;
    }
    FoldUndoImage<TextImageFold>(*this, incoming);
}

void TextUndoRecord::ApplyUndo(UndoApplyTarget& target) const
{
    ReapplyText(*this, target, false);
}

void TextUndoRecord::ApplyRedo(UndoApplyTarget& target) const
{
    ReapplyText(*this, target, true);
}

// ---- search orders ----

// The two numbers of a search key for the index of a list filing at its
// end: equal keys give equal numbers and different keys different ones.
struct UndoIndexedKey {
    uint64_t high;
    uint64_t low;
    bool operator==(const UndoIndexedKey& other) const { return high == other.high && low == other.low; }
};

// Both numbers mixed into every bit: keys that differ only in one field
// (the same measure of another staff) land apart in the index's table.
struct UndoIndexedKeyHash {
    size_t operator()(const UndoIndexedKey& k) const
    {
        uint64_t h = (k.high * 0x9E3779B97F4A7C15ull) ^ (k.low * 0xC2B2AE3D27D4EB4Full);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return size_t(h ^ (h >> 29));
    }
};


namespace {

template <typename A, typename B>
int Order(A a, B b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The image an item of an image list holds.
template <typename Image>
const Image& ItemImage(const void* item)
{
    return **static_cast<const StvStrictSmartPtr<Image>*>(item);
}

// Search order of the images: the fields of the record key (cmpers unsigned,
// incident and part signed), then the mask flag, compared in turn.
using OtherSearchKey = std::tuple<uint16_t, uint16_t, int16_t, int16_t, uint8_t>;  // tag, cmp1, incident, part, mask
using DetailSearchKey = std::tuple<uint16_t, uint16_t, uint16_t, int16_t, int16_t, uint8_t>;  // tag, cmp1, cmp2, ...

OtherSearchKey SearchKeyOf(const OtherUndoRecord& r)
{
    return {r.key.tag, r.key.cmp1, r.key.incident, r.key.partId, r.maskFlag};
}

DetailSearchKey SearchKeyOf(const DetailUndoRecord& r)
{
    return {r.key.tag, r.key.cmp1, r.key.cmp2, r.key.incident, r.key.partId, r.maskFlag};
}

template <typename Image>
using SearchKeyOfImage = decltype(SearchKeyOf(std::declval<const Image&>()));

// Key fields packed into one number whose order is theirs in turn: the
// unsigned fields as they are, the signed ones with the sign bit flipped so
// that their order carries over. One comparison of the packed numbers stands
// for the fields' comparisons in turn.
uint64_t Packed(uint16_t high, uint16_t next, int16_t signedHigh, int16_t signedLow)
{
    return uint64_t(high) << 48 | uint64_t(next) << 32 | uint64_t(uint16_t(signedHigh) ^ 0x8000u) << 16 |
           uint64_t(uint16_t(signedLow) ^ 0x8000u);
}

// A search key against an image, by the fields of the search key in turn.
int OrderKey(const OtherSearchKey& k, const OtherUndoRecord& r)
{
    const uint64_t a = Packed(std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k));
    const uint64_t b = Packed(r.key.tag, r.key.cmp1, r.key.incident, r.key.partId);
    if (a != b)
        return a < b ? -1 : 1;
    return Order(std::get<4>(k), r.maskFlag);
}

int OrderKey(const DetailSearchKey& k, const DetailUndoRecord& r)
{
    const uint64_t a = uint64_t(std::get<0>(k)) << 32 | uint64_t(std::get<1>(k)) << 16 | std::get<2>(k);
    const uint64_t b = uint64_t(r.key.tag) << 32 | uint64_t(r.key.cmp1) << 16 | r.key.cmp2;
    if (a != b)
        return a < b ? -1 : 1;
    const uint64_t c = Packed(0, 0, std::get<3>(k), std::get<4>(k));
    const uint64_t d = Packed(0, 0, r.key.incident, r.key.partId);
    if (c != d)
        return c < d ? -1 : 1;
    return Order(std::get<5>(k), r.maskFlag);
}

// A search key as two numbers for the index of a list filing at its end.
UndoIndexedKey IndexKeyOf(const OtherSearchKey& k)
{
    return {Packed(std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k)), std::get<4>(k)};
}

UndoIndexedKey IndexKeyOf(const DetailSearchKey& k)
{
    return {uint64_t(std::get<0>(k)) << 32 | uint64_t(std::get<1>(k)) << 16 | std::get<2>(k),
            Packed(0, 0, std::get<3>(k), std::get<4>(k)) << 8 | std::get<5>(k)};
}

// An image this far or farther from the end of a list in key order is
// filed at the end instead, the list then filing there until it is read:
// below it a move of the tail costs less than the index.
constexpr int32_t kFarInsideImages = 1024;

// A search key against a list item; a function object, so that the list's
// search inlines it.
template <typename Image>
struct SearchCompare {
    int operator()(const void* key, const void* item, void*) const
    {
        return OrderKey(*static_cast<const SearchKeyOfImage<Image>*>(key), ItemImage<Image>(item));
    }
};

// An image, by its search key, against a list item.
template <typename Image>
int SearchImageCompare(const void* image, const void* item, void*)
{
    return Order(SearchKeyOf(*static_cast<const Image*>(image)), SearchKeyOf(ItemImage<Image>(item)));
}

// Two list items by search key.
template <typename Image>
int SearchItemCompare(const void* a, const void* b)
{
    return Order(SearchKeyOf(ItemImage<Image>(a)), SearchKeyOf(ItemImage<Image>(b)));
}

// Re-apply order of other images: by tag, then as the tag's manager orders
// them (the measure-spec store by measure and part, the classic managers by
// cmper, part, mask flag and incident).
int OtherApplyItemCompare(const void* a, const void* b)
{
    const OtherUndoRecord& ra = **static_cast<const StvStrictSmartPtr<OtherUndoRecord>*>(a);
    const OtherUndoRecord& rb = **static_cast<const StvStrictSmartPtr<OtherUndoRecord>*>(b);
    if (int c = Order(ra.key.tag, rb.key.tag))
        return c;
    if (ra.key.tag == kMeasureSpecTag) {
        if (int c = Order(ra.key.cmp1, rb.key.cmp1))
            return c;
        return Order(ra.key.partId, rb.key.partId);
    }
    return CompareOtherUndoRecords(ra, rb);
}

// Re-apply order of detail images: tag, cmp1, cmp2, part, mask flag, then
// incident ascending, descending for two deletions.
int DetailApplyItemCompare(const void* a, const void* b)
{
    const DetailUndoRecord& ra = **static_cast<const StvStrictSmartPtr<DetailUndoRecord>*>(a);
    const DetailUndoRecord& rb = **static_cast<const StvStrictSmartPtr<DetailUndoRecord>*>(b);
    if (int c = Order(ra.key.tag, rb.key.tag))
        return c;
    if (int c = Order(ra.key.cmp1, rb.key.cmp1))
        return c;
    if (int c = Order(ra.key.cmp2, rb.key.cmp2))
        return c;
    if (int c = Order(ra.key.partId, rb.key.partId))
        return c;
    if (int c = Order(ra.maskFlag, rb.maskFlag))
        return c;
    if (ra.kind == kUndoChangeDeleted && rb.kind == kUndoChangeDeleted)
        return Order(rb.key.incident, ra.key.incident);
    return Order(ra.key.incident, rb.key.incident);
}

// A function object, so that the list's search inlines it.
struct EntrySearchCompare {
    int operator()(const void* key, const void* item, void*) const
    {
        return Order(*static_cast<const int32_t*>(key),
                     (*static_cast<const StvStrictSmartPtr<EntryUndoRecord>*>(item))->entryNumber);
    }
};

struct TextSearchKey {
    uint16_t tag;
    uint16_t number;
};

int TextSearchCompare(const void* key, const void* item, void*)
{
    const TextSearchKey& k = *static_cast<const TextSearchKey*>(key);
    const TextUndoRecord& r = **static_cast<const StvStrictSmartPtr<TextUndoRecord>*>(item);
    if (int c = Order(k.tag, r.textTag))
        return c;
    return Order(k.number, r.textNumber);
}

}  // namespace

// ---- other and detail images ----

struct OtherUndoImageKeys {
    static int SearchImage(const void* image, const void* item, void* data)
    {
        return SearchImageCompare<OtherUndoRecord>(image, item, data);
    }
    static int SearchOrder(const void* a, const void* b) { return SearchItemCompare<OtherUndoRecord>(a, b); }
    static int ApplyOrder(const void* a, const void* b) { return OtherApplyItemCompare(a, b); }
};

struct DetailUndoImageKeys {
    static int SearchImage(const void* image, const void* item, void* data)
    {
        return SearchImageCompare<DetailUndoRecord>(image, item, data);
    }
    static int SearchOrder(const void* a, const void* b) { return SearchItemCompare<DetailUndoRecord>(a, b); }
    static int ApplyOrder(const void* a, const void* b) { return DetailApplyItemCompare(a, b); }
};

// The images of a list filing at its end, by key: one table of slots
// (open addressing, at most half full), so that filing an image asks the
// heap for nothing; only the table's doubling does. A long edit files
// thousands of images through it, and a map of nodes took a block each.
template <typename Image, typename Policy>
struct KeyedUndoImageList<Image, Policy>::KeyIndex {
    struct Slot {
        UndoIndexedKey key;
        Image* image;  // null: the slot is free
    };

    explicit KeyIndex(size_t expected) { Resize(expected); }

    // The slot holding the key, or the free one where it goes.
    Slot& Find(const UndoIndexedKey& key)
    {
        const size_t mask = slots.size() - 1;
        for (size_t i = UndoIndexedKeyHash{}(key) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (!slot.image || slot.key == key)
                return slot;
        }
    }
    // Fills the free slot Find gave for the key (nothing filed since).
    void Fill(Slot& slot, const UndoIndexedKey& key, Image* image)
    {
        slot = {key, image};
        if (++used * 2 > slots.size())
            Resize(used);
    }

private:
    // Room for four times `count` images, every image filed again: the
    // table doubles before it is half full.
    void Resize(size_t count)
    {
        size_t size = 16;
        while (size < count * 4)
            size *= 2;
        std::vector<Slot> old(size, Slot{{0, 0}, nullptr});
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.image)
                Find(slot.key) = slot;
    }

    std::vector<Slot> slots;
    size_t used = 0;
};

template <typename Image, typename Policy>
KeyedUndoImageList<Image, Policy>::KeyedUndoImageList(const KeyedUndoImageList& other) : UndoImageList<Image>(other)
{
    if (other.FilingAtEnd()) {
        this->SortRangeIfNeeded(Policy::SearchOrder);
        this->NoteFiled(-1, true);
    }
}

template <typename Image, typename Policy>
KeyedUndoImageList<Image, Policy>& KeyedUndoImageList<Image, Policy>::operator=(const KeyedUndoImageList& other)
{
    if (this == &other)
        return *this;
    delete index;
    index = nullptr;
    UndoImageList<Image>::operator=(other);
    if (other.FilingAtEnd()) {
        this->SortRangeIfNeeded(Policy::SearchOrder);
        this->NoteFiled(-1, true);
    }
    return *this;
}

template <typename Image, typename Policy>
KeyedUndoImageList<Image, Policy>::~KeyedUndoImageList()
{
    delete index;
}

template <typename Image, typename Policy>
template <typename Key>
Image* KeyedUndoImageList<Image, Policy>::FileImage(const Key& search)
{
    if (!index) {
        // As FindOrAdd, with one search.
        bool found = false;
        const bool wasEmpty = this->count == 0;
        const int32_t at = this->Locate(SearchCompare<Image>{}, &search, &found);
        if (found) {
            this->NoteFiled(at, wasEmpty);
            return this->ImageAt(at);
        }
        // Only a list in strict key order files at its end: sorted again,
        // it is then exactly the list filing in place makes. A closed edit's
        // list reopened (in re-apply order) files where a search puts it.
        if (this->count - at < kFarInsideImages || !this->InKeyOrder()) {
            if (!this->InsertAt(at, 1, nullptr))
                return nullptr;
            this->NoteFiled(at, wasEmpty);
            return this->ImageAt(at);
        }
        // Far inside: from here on the list files at its end.
        index = new KeyIndex(size_t(this->count));
        for (int32_t i = 0; i < this->count; ++i) {
            Image* image = this->ImageAt(i);
            const UndoIndexedKey key = IndexKeyOf(SearchKeyOf(*image));
            index->Fill(index->Find(key), key, image);
        }
        this->LeaveKeyOrder();
    }
    const UndoIndexedKey key = IndexKeyOf(search);
    typename KeyIndex::Slot& place = index->Find(key);
    if (place.image)
        return place.image;
    if (!this->InsertAt(this->count, 1, nullptr))
        return nullptr;
    Image* added = this->ImageAt(this->count - 1);
    index->Fill(place, key, added);
    return added;
}

template <typename Image, typename Policy>
void KeyedUndoImageList<Image, Policy>::RestoreKeyOrder()
{
    if (!index)
        return;
    delete index;
    index = nullptr;
    // Each key is in the list once: sorted, it is the list filing in place
    // would have made, in strict key order again. The place filed last is
    // forgotten (a search finds it).
    this->SortRangeIfNeeded(Policy::SearchOrder);
    this->NoteFiled(-1, true);
}

template <typename Image, typename Policy>
void KeyedUndoImageList<Image, Policy>::Insert(const Image& incoming)
{
    RestoreKeyOrder();
    this->InsertImage(Policy::SearchImage, &incoming, incoming);
}

template <typename Image, typename Policy>
void KeyedUndoImageList<Image, Policy>::Finalize()
{
    RestoreKeyOrder();
    this->DropEmptyImages();
    this->SortRangeIfNeeded(Policy::ApplyOrder);
    this->LeaveKeyOrder();
}

// Finalize left the list in re-apply order; it goes back to key order for
// the merge and to re-apply order after it.
template <typename Image, typename Policy>
void KeyedUndoImageList<Image, Policy>::MergeFrom(const KeyedUndoImageList& other)
{
    if (other.GetCount() == 0)
        return;
    RestoreKeyOrder();
    this->SortRangeIfNeeded(Policy::SearchOrder);
    for (int32_t i = 0; i < other.GetCount(); ++i)
        Insert(*other.ImageAt(i));
    Finalize();
}

template <typename Image, typename Policy>
void KeyedUndoImageList<Image, Policy>::ApplyUndo(UndoApplyTarget& target, UndoTransactionList* history,
                                                  UndoApplyProgress* progress) const
{
    this->ForEachImage(false, progress, [&](const Image& image) { image.ApplyUndo(target, history); });
}

template <typename Image, typename Policy>
void KeyedUndoImageList<Image, Policy>::ApplyRedo(UndoApplyTarget& target, UndoTransactionList* history,
                                                  UndoApplyProgress* progress) const
{
    this->ForEachImage(true, progress, [&](const Image& image) { image.ApplyRedo(target, history); });
}

template class KeyedUndoImageList<OtherUndoRecord, OtherUndoImageKeys>;
template class KeyedUndoImageList<DetailUndoRecord, DetailUndoImageKeys>;

// ---- other images ----

void OtherUndoRecordList::Record(int32_t kind, const OtherRecKey& key, uint8_t maskFlag, int32_t length,
                                 const void* first, const void* second)
{
    const OtherSearchKey search{key.tag, key.cmp1, key.incident, key.partId, maskFlag};
    // A new image takes the key in AddChange at once, so that the list stays
    // sorted.
    if (OtherUndoRecord* image = FileImage(search))
        image->AddChange(kind, key, maskFlag, length, first, second);
}

void OtherUndoRecordList::RecordGapCreations(const OtherRecKey& first, uint8_t maskFlag, int32_t length, int32_t n)
{
    if (n < 1)
        return;
    // The run's keys differ only in their incident, which rises: one by one
    // each would go after the last image, which is then its own, so the run
    // is filed after the last at once (Locate puts a key after the last at
    // the end) and each image made takes its creation whole.
    const int32_t had = GetCount();
    const OtherSearchKey search{first.tag, first.cmp1, first.incident, first.partId, maskFlag};
    if (n > 1 && !FilingAtEnd() && (had == 0 || OrderKey(search, *ImageAt(had - 1)) > 0) && AddRunAfterLast(n)) {
        const StvStrictSmartPtr<OtherUndoRecord>* made = GetItems() + had;
        OtherRecKey key = first;
        for (int32_t i = 0; i < n; ++i) {
            key.incident = int16_t(first.incident + i);
            made[i]->AddChange(kUndoChangeCreated, key, maskFlag, length, nullptr, nullptr);
        }
        return;
    }
    OtherRecKey key = first;
    for (int32_t i = 0; i < n; ++i) {
        key.incident = int16_t(first.incident + i);
        Record(kUndoChangeCreated, key, maskFlag, length, nullptr, nullptr);
    }
}

// ---- detail images ----

void DetailUndoRecordList::Record(int32_t kind, const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* first,
                                  const DETAILBLOCK* second)
{
    const DetailSearchKey search{key.tag, key.cmp1, key.cmp2, key.incident, key.partId, maskFlag};
    if (DetailUndoRecord* image = FileImage(search))
        image->AddChange(kind, key, maskFlag, first, second);
}

void DetailUndoRecordList::RecordGapCreations(const DetailRecKey& first, uint8_t maskFlag, int32_t n)
{
    if (n < 1)
        return;
    // As for other images: a rising run after the last image is filed at once.
    const int32_t had = GetCount();
    const DetailSearchKey search{first.tag, first.cmp1, first.cmp2, first.incident, first.partId, maskFlag};
    if (n > 1 && !FilingAtEnd() && (had == 0 || OrderKey(search, *ImageAt(had - 1)) > 0) && AddRunAfterLast(n)) {
        const StvStrictSmartPtr<DetailUndoRecord>* made = GetItems() + had;
        DetailRecKey key = first;
        for (int32_t i = 0; i < n; ++i) {
            key.incident = int16_t(first.incident + i);
            made[i]->AddChange(kUndoChangeCreated, key, maskFlag, nullptr, nullptr);
        }
        return;
    }
    DetailRecKey key = first;
    for (int32_t i = 0; i < n; ++i) {
        key.incident = int16_t(first.incident + i);
        Record(kUndoChangeCreated, key, maskFlag, nullptr, nullptr);
    }
}

// ---- entry images ----

// The calls that wait, in their order, with copies of what they were given.
struct EntryUndoRecordList::Waiting {
    enum class Call : uint8_t { Creations, Creation, Change, Drop, CreationRun };
    struct Step {
        Call call = Call::Drop;
        int32_t kind = kUndoChangeNone;     // Change
        int32_t number = 0;                 // Creation, Change
        int32_t n = 0;                      // Creations: the records
        const ENTRYREC* records = nullptr;  // Creations, Creation, CreationRun (its model): in a block below
        int32_t change = -1;                // Change: its images in `changes`
        int32_t run = -1;                   // CreationRun: its description in `runs`
    };
    // A run's description, its model and durations kept with the list.
    struct KeptRun {
        EntryRun run;
        std::vector<int16_t> durations;
    };
    struct ChangeImages {
        bool hasFirst = false;
        bool hasSecond = false;
        StvEntry first;
        StvEntry second;
    };

    // Copies of n records, which stay where they are until the list makes
    // its images: blocks doubling from a few dozen records, so that a short
    // run takes little and a long one few blocks. A block's room is written
    // only with the copies.
    const ENTRYREC* Keep(const ENTRYREC* records, int32_t n)
    {
        if (blocks.empty() || blockSize - blockUsed < n) {
            blockSize = std::max(n, blocks.empty() ? kFirstBlock : std::min(blockSize * 2, kLargestBlock));
            blocks.emplace_back(static_cast<ENTRYREC*>(::operator new(size_t(blockSize) * sizeof(ENTRYREC))));
            blockUsed = 0;
        }
        ENTRYREC* at = blocks.back().get() + blockUsed;
        std::uninitialized_copy(records, records + n, at);
        blockUsed += n;
        return at;
    }
    // Record copies need no destruction: their blocks go back as they are.
    static_assert(std::is_trivially_copyable_v<ENTRYREC> && std::is_trivially_destructible_v<ENTRYREC>);
    struct FreeBlock {
        void operator()(ENTRYREC* block) const { ::operator delete(block); }
    };
    // Whether a waiting image of kind created has the number.
    bool Holds(int32_t number) const
    {
        const auto after = std::upper_bound(created.begin(), created.end(), number,
                                            [](int32_t value, const NumberRun& run) { return value < run.first; });
        return after != created.begin() && number <= std::prev(after)->last;
    }
    // The n numbers from `first` on, past every one held, as created.
    void AddCreated(int32_t first, int32_t n)
    {
        if (!created.empty() && created.back().last < INT32_MAX && created.back().last + 1 == first)
            created.back().last += n;
        else
            created.push_back(NumberRun{first, first + (n - 1)});
        createdCount += n;
    }
    // Whether another waiting image has it.
    bool HoldsOther(int32_t number) const { return !others.empty() && others.count(number) != 0; }
    int32_t Count() const { return int32_t(createdCount + int64_t(others.size())); }

    static constexpr int32_t kFirstBlock = 64;
    static constexpr int32_t kLargestBlock = 8192;

    std::vector<Step> steps;
    std::vector<std::unique_ptr<ENTRYREC, FreeBlock>> blocks;
    int32_t blockSize = 0;
    int32_t blockUsed = 0;
    // The numbers of the waiting images: those of kind created filed past
    // the last image, rising (kept as runs of consecutive numbers, a run of
    // thousands of beats one item), and the others (each of the kind of the
    // change that made it, never none).
    struct NumberRun {
        int32_t first;
        int32_t last;
    };
    std::vector<NumberRun> created;
    int32_t createdCount = 0;
    std::set<int32_t> others;
    int32_t highest = 0;  // the highest number of a waiting image
    bool dropWaits = false;
    std::vector<ChangeImages> changes;
    std::vector<KeptRun> runs;
};

namespace {

// Far fewer images than the list's storage can hold: past this many the
// calls are filed at once, as the list may then refuse to grow.
constexpr int64_t kMostWaitingImages = int64_t(1) << 24;

}  // namespace

EntryUndoRecordList::EntryUndoRecordList(const EntryUndoRecordList& other)
    : Images((other.MakeWaitingImages(), other))
{
}

EntryUndoRecordList& EntryUndoRecordList::operator=(const EntryUndoRecordList& other)
{
    if (this == &other)
        return *this;
    other.MakeWaitingImages();
    // The images this list had, waiting or made, are replaced alike.
    delete waiting;
    waiting = nullptr;
    Images::operator=(other);
    return *this;
}

EntryUndoRecordList::~EntryUndoRecordList()
{
    delete waiting;
}

int32_t EntryUndoRecordList::LastNumber() const
{
    // A list waits only once an image waits, every one numbered past the
    // made images' last or placed among them.
    if (waiting)
        return waiting->highest;
    const int32_t n = Images::GetCount();
    return n == 0 ? 0 : Images::ImageAt(n - 1)->entryNumber;
}

bool EntryUndoRecordList::MayWait(int32_t n) const
{
    const int64_t waitingNow = waiting ? int64_t(waiting->Count()) : 0;
    return int64_t(Images::GetCount()) + waitingNow + n <= kMostWaitingImages;
}

void EntryUndoRecordList::MakeWaitingImages() const
{
    if (!waiting)
        return;
    // Filing changes the images, never what the list stands for.
    auto* self = const_cast<EntryUndoRecordList*>(this);
    const std::unique_ptr<Waiting> calls(self->waiting);
    self->waiting = nullptr;
    for (const Waiting::Step& step : calls->steps) {
        switch (step.call) {
        case Waiting::Call::Creations:
            self->RecordCreationsNow(step.records, step.n);
            break;
        case Waiting::Call::Creation:
            self->RecordCreationNow(step.number, *step.records);
            break;
        case Waiting::Call::Change: {
            const Waiting::ChangeImages& images = calls->changes[size_t(step.change)];
            self->RecordNow(step.kind, step.number, images.hasFirst ? &images.first : nullptr,
                            images.hasSecond ? &images.second : nullptr);
            break;
        }
        case Waiting::Call::Drop:
            self->Images::DropEmptyImages();
            break;
        case Waiting::Call::CreationRun: {
            Waiting::KeptRun& kept = calls->runs[size_t(step.run)];
            kept.run.model = step.records;
            kept.run.durations = kept.durations.data();
            self->RecordCreationRunNow(kept.run);
            break;
        }
        }
    }
}

void EntryUndoRecordList::Record(int32_t kind, int32_t entryNumber, const StvEntry* first, const StvEntry* second)
{
    const bool filedKind = kind >= kUndoChangeCreated && kind <= kUndoChangeChanged;
    if (waiting && filedKind && !waiting->HoldsOther(entryNumber)) {
        const bool created = waiting->Holds(entryNumber);
        // A change of an entry created in the run folds into its image, which
        // stays of kind created.
        if (created && kind == kUndoChangeChanged) {
            Wait(kind, entryNumber, first, second);
            return;
        }
        if (!created) {
            bool found = false;
            Locate(EntrySearchCompare{}, &entryNumber, &found);
            // A made image takes the change in place, as filed at once: the
            // waiting calls touch other images only, and the list's room
            // stays as it is. A drop waiting would see what the change made
            // of it, so the images are then made first.
            if (found && !waiting->dropWaits) {
                RecordNow(kind, entryNumber, first, second);
                return;
            }
            // A new image of the change's kind, at its number's place.
            if (!found && MayWait(1)) {
                const bool past = entryNumber > LastNumber();
                Wait(kind, entryNumber, first, second);
                if (past && kind == kUndoChangeCreated)
                    waiting->AddCreated(entryNumber, 1);
                else
                    waiting->others.insert(entryNumber);
                waiting->highest = std::max(waiting->highest, entryNumber);
                return;
            }
        }
    }
    MakeWaitingImages();
    RecordNow(kind, entryNumber, first, second);
}

void EntryUndoRecordList::Wait(int32_t kind, int32_t entryNumber, const StvEntry* first, const StvEntry* second)
{
    Waiting::Step step;
    step.call = Waiting::Call::Change;
    step.kind = kind;
    step.number = entryNumber;
    step.change = int32_t(waiting->changes.size());
    Waiting::ChangeImages& images = waiting->changes.emplace_back();
    images.hasFirst = first != nullptr;
    images.hasSecond = second != nullptr;
    if (first)
        images.first = *first;
    if (second)
        images.second = *second;
    waiting->steps.push_back(step);
}

void EntryUndoRecordList::RecordNow(int32_t kind, int32_t entryNumber, const StvEntry* first, const StvEntry* second)
{
    if (EntryUndoRecord* image = FindOrAdd(EntrySearchCompare{}, &entryNumber))
        image->AddChange(kind, entryNumber, first, second);
}

void EntryUndoRecordList::RecordCreation(int32_t entryNumber, const ENTRYREC& record)
{
    // The next entry of a run waiting goes after it.
    if (waiting && entryNumber > LastNumber() && MayWait(1)) {
        Waiting::Step step;
        step.call = Waiting::Call::Creation;
        step.number = entryNumber;
        step.records = waiting->Keep(&record, 1);
        waiting->steps.push_back(step);
        waiting->AddCreated(entryNumber, 1);
        waiting->highest = entryNumber;
        return;
    }
    MakeWaitingImages();
    RecordCreationNow(entryNumber, record);
}

void EntryUndoRecordList::RecordCreationNow(int32_t entryNumber, const ENTRYREC& record)
{
    // A new entry mostly takes the number after the highest, and its image
    // then goes after the last one.
    const int32_t n = Images::GetCount();
    EntryUndoRecord* image = n == 0 || Images::ImageAt(n - 1)->entryNumber < entryNumber
                                 ? AddAfterLast()
                                 : FindOrAdd(EntrySearchCompare{}, &entryNumber);
    if (image)
        image->AddCreation(entryNumber, record);
}

void EntryUndoRecordList::RecordCreations(const ENTRYREC* records, int32_t n)
{
    if (!records || n < 1)
        return;
    // A rising run past the last image adds n images of kind created, each
    // the creation of its record whole: it waits.
    bool rising = (Images::GetCount() == 0 && !waiting) || LastNumber() < records[0].entryNumber;
    for (int32_t i = 1; rising && i < n; ++i)
        rising = records[i - 1].entryNumber < records[i].entryNumber;
    if (rising && MayWait(n)) {
        if (!waiting)
            waiting = new Waiting;
        Waiting::Step step;
        step.call = Waiting::Call::Creations;
        step.n = n;
        step.records = waiting->Keep(records, n);
        waiting->steps.push_back(step);
        for (int32_t i = 0; i < n; ++i)
            waiting->AddCreated(records[i].entryNumber, 1);
        waiting->highest = records[n - 1].entryNumber;
        return;
    }
    MakeWaitingImages();
    RecordCreationsNow(records, n);
}

void EntryUndoRecordList::RecordCreationsNow(const ENTRYREC* records, int32_t n)
{
    if (!records || n < 1)
        return;
    // One by one each of a rising run would go after the last image, which
    // is then its own: the run is filed after the last at once.
    const int32_t had = Images::GetCount();
    bool rising = had == 0 || Images::ImageAt(had - 1)->entryNumber < records[0].entryNumber;
    for (int32_t i = 1; rising && i < n; ++i)
        rising = records[i - 1].entryNumber < records[i].entryNumber;
    // Each image is made with its creation whole.
    if (n > 1 && rising &&
        AddMadeRunAfterLast(n, [records](int32_t i) { return new EntryUndoRecord(records[i].entryNumber, records[i]); }))
        return;
    for (int32_t i = 0; i < n; ++i)
        RecordCreationNow(records[i].entryNumber, records[i]);
}

void EntryUndoRecordList::RecordCreationRun(const EntryRun& run)
{
    if (run.n < 1 || !run.model || !run.durations)
        return;
    // As RecordCreations of the records: a rising run past the last image
    // waits, as its description.
    const bool rising = (Images::GetCount() == 0 && !waiting) || LastNumber() < run.first;
    if (rising && int64_t(run.first) + run.n - 1 <= INT32_MAX && MayWait(run.n)) {
        if (!waiting)
            waiting = new Waiting;
        Waiting::Step step;
        step.call = Waiting::Call::CreationRun;
        step.n = run.n;
        step.records = waiting->Keep(run.model, 1);
        step.run = int32_t(waiting->runs.size());
        Waiting::KeptRun& kept = waiting->runs.emplace_back();
        kept.run = run;
        kept.durations.assign(run.durations, run.durations + run.n);
        waiting->steps.push_back(step);
        waiting->AddCreated(run.first, run.n);
        waiting->highest = run.first + run.n - 1;
        return;
    }
    MakeWaitingImages();
    RecordCreationRunNow(run);
}

void EntryUndoRecordList::RecordCreationRunNow(const EntryRun& run)
{
    // RecordCreationsNow of the records, a few thousand at a time: a rising
    // run is filed after the last image in pieces as at once.
    constexpr int32_t kAtOnce = 4096;
    std::vector<ENTRYREC> records(size_t(std::min(kAtOnce, run.n)));
    for (int32_t k = 0; k < run.n; k += kAtOnce) {
        const int32_t n = std::min(kAtOnce, run.n - k);
        for (int32_t j = 0; j < n; ++j)
            run.RecordAt(k + j, &records[size_t(j)]);
        RecordCreationsNow(records.data(), n);
    }
}

void EntryUndoRecordList::Insert(const EntryUndoRecord& incoming)
{
    MakeWaitingImages();
    InsertImage(EntrySearchCompare{}, &incoming.entryNumber, incoming);
}

void EntryUndoRecordList::MergeFrom(const EntryUndoRecordList& other)
{
    other.MakeWaitingImages();
    MakeWaitingImages();
    for (int32_t i = 0; i < other.Images::GetCount(); ++i)
        Insert(*other.Images::ImageAt(i));
}

void EntryUndoRecordList::ApplyUndo(UndoApplyTarget& target, UndoApplyProgress* progress) const
{
    MakeWaitingImages();
    EntryRecordList* entries = target.GetUndoEntryRecordList();
    ForEachImage(false, progress, [&](const EntryUndoRecord& image) { image.ApplyUndo(entries); });
}

void EntryUndoRecordList::ApplyRedo(UndoApplyTarget& target, UndoApplyProgress* progress) const
{
    MakeWaitingImages();
    EntryRecordList* entries = target.GetUndoEntryRecordList();
    ForEachImage(true, progress, [&](const EntryUndoRecord& image) { image.ApplyRedo(entries); });
}

int32_t EntryUndoRecordList::GetCount() const
{
    return Images::GetCount() + (waiting ? waiting->Count() : 0);
}

int32_t EntryUndoRecordList::GetAllocated() const
{
    MakeWaitingImages();
    return Images::GetAllocated();
}

EntryUndoRecord* EntryUndoRecordList::ImageAt(int32_t index) const
{
    MakeWaitingImages();
    return Images::ImageAt(index);
}

StvStrictSmartPtr<EntryUndoRecord>* EntryUndoRecordList::GetItems()
{
    MakeWaitingImages();
    return Images::GetItems();
}

const StvStrictSmartPtr<EntryUndoRecord>* EntryUndoRecordList::GetItems() const
{
    MakeWaitingImages();
    return Images::GetItems();
}

int32_t EntryUndoRecordList::CountChanges() const
{
    // Every waiting image is of kind created.
    return Images::CountChanges() + (waiting ? waiting->Count() : 0);
}

void EntryUndoRecordList::DropEmptyImages()
{
    // The waiting images are all kept: with none of kind none among the made
    // ones, the drop only gives back the spare room once all are made, and
    // waits with them.
    if (waiting && Images::CountChanges() == Images::GetCount()) {
        Waiting::Step step;
        step.call = Waiting::Call::Drop;
        waiting->steps.push_back(step);
        waiting->dropWaits = true;
        return;
    }
    MakeWaitingImages();
    Images::DropEmptyImages();
}

int32_t EntryUndoRecordList::GetMemorySize() const
{
    const int32_t waitingImages = waiting ? waiting->Count() : 0;
    return Images::GetMemorySize() + waitingImages * int32_t(sizeof(EntryUndoRecord));
}

int32_t EntryUndoRecordList::CountObjects() const
{
    return Images::CountObjects() + (waiting ? waiting->Count() : 0);
}

int32_t EntryUndoRecordList::CountRecords() const
{
    return Images::CountRecords() + (waiting ? waiting->Count() : 0);
}

int32_t EntryUndoRecordList::GetUnusedMemory() const
{
    MakeWaitingImages();
    return Images::GetUnusedMemory();
}

// ---- text images ----

void TextUndoRecordList::Record(int32_t kind, uint16_t tag, uint16_t number, const char* first, const char* second)
{
    const TextSearchKey search{tag, number};
    if (TextUndoRecord* image = FindOrAdd(TextSearchCompare, &search))
        image->AddChange(kind, tag, number, first, second);
}

void TextUndoRecordList::Insert(const TextUndoRecord& incoming)
{
    const TextSearchKey search{incoming.textTag, incoming.textNumber};
    InsertImage(TextSearchCompare, &search, incoming);
}

void TextUndoRecordList::MergeFrom(const TextUndoRecordList& other)
{
    for (int32_t i = 0; i < other.GetCount(); ++i)
        Insert(*other.ImageAt(i));
}

void TextUndoRecordList::ApplyUndo(UndoApplyTarget& target, UndoApplyProgress* progress) const
{
    ForEachImage(false, progress, [&](const TextUndoRecord& image) { image.ApplyUndo(target); });
}

void TextUndoRecordList::ApplyRedo(UndoApplyTarget& target, UndoApplyProgress* progress) const
{
    ForEachImage(true, progress, [&](const TextUndoRecord& image) { image.ApplyRedo(target); });
}

// ---- graphic and preset images ----

void FileUndoRecord::MergeImage(const FileUndoRecord& incoming)
{
    if (kind == kUndoChangeNone)
        entryNumber = incoming.entryNumber;
    FoldUndoImage<FileImageFold>(*this, incoming);
}

void GraphicUndoRecord::ApplyUndo(UndoApplyTarget& target) const
{
    ReapplyGraphic(*this, target, false);
}

void GraphicUndoRecord::ApplyRedo(UndoApplyTarget& target) const
{
    ReapplyGraphic(*this, target, true);
}

void PresetUndoRecord::ApplyUndo(UndoApplyTarget& target) const
{
    ReapplyPreset(*this, target, false);
}

void PresetUndoRecord::ApplyRedo(UndoApplyTarget& target) const
{
    ReapplyPreset(*this, target, true);
}

// ---- the document side: a document without texts, graphics or presets
// ignores their images ----

void UndoApplyTarget::CreateTextNoUndo(uint16_t, uint16_t, const Tutorix::CharString&) {}
void UndoApplyTarget::SaveTextNoUndo(uint16_t, uint16_t, const Tutorix::CharString&) {}
void UndoApplyTarget::DeleteTextNoUndo(uint16_t, uint16_t) {}
void UndoApplyTarget::CreateGraphicNoUndo(uint16_t, const FileListEntry&) {}
void UndoApplyTarget::SaveGraphicNoUndo(uint16_t, const FileListEntry&) {}
void UndoApplyTarget::DeleteGraphicNoUndo(uint16_t) {}
void UndoApplyTarget::CreatePresetNoUndo(uint16_t, const FileListEntry&) {}
void UndoApplyTarget::SavePresetNoUndo(uint16_t, const FileListEntry&) {}
void UndoApplyTarget::DeletePresetNoUndo(uint16_t) {}
void UndoApplyTarget::ReloadDocumentOptions() {}
