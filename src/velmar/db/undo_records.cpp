#include "velmar/db/undo_records.h"

#include <cstring>

#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/undo_apply_target.h"
#include "velmar/db/undo_refresh_flags.h"

void UndoBuffer::Set(const void* bytes, int32_t length)
{
    SetCount(0, false);
    if (!bytes || length <= 0)
        return;
    if (Append(length, static_cast<const unsigned char*>(bytes), true) < 0)
        SetCount(0, false);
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

bool UndoBuffer::SameImage(const void* bytes, int32_t length) const
{
    const UndoBuffer other(bytes, length);
    return SameImage(other);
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

// A missing payload is ten zero bytes.
DETAILBLOCK PayloadOrZero(const DETAILBLOCK* block)
{
    return block ? *block : DETAILBLOCK{};
}

StvEntry EntryOrCleared(const StvEntry* entry)
{
    return entry ? *entry : StvEntry();
}

bool SameText(const Tutorix::CharString& a, const Tutorix::CharString& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetText(), b.GetText(), size_t(a.GetLength())) == 0;
}

}  // namespace

// The fold table is the same for every image type: the state before the edit
// stays in savedImage; the state after it, in newImage (changed) or savedImage
// (created).

void OtherUndoRecord::AddChange(int32_t change, const OtherRecKey& changeKey, uint8_t flag, int32_t length,
                                const void* first, const void* second)
{
    switch (kind) {
    case kUndoChangeNone:
        kind = change;
        key = changeKey;
        maskFlag = flag;
        imageLength = length;
        savedImage.Set(first, length);
        newImage.Set(second, length);
        break;
    case kUndoChangeCreated:
        if (change == kUndoChangeDeleted)
            kind = kUndoChangeNone;
        else if (change == kUndoChangeChanged)
            savedImage.Set(second, length);
        break;
    case kUndoChangeDeleted:
        if (change == kUndoChangeCreated) {
            if (savedImage.SameImage(first, length)) {
                kind = kUndoChangeNone;
            } else {
                kind = kUndoChangeChanged;
                newImage.Set(first, length);
            }
        }
        break;
    case kUndoChangeChanged:
        if (change == kUndoChangeDeleted) {
            kind = kUndoChangeDeleted;
        } else if (change == kUndoChangeChanged) {
            if (savedImage.SameImage(second, length))
                kind = kUndoChangeNone;
            else
                newImage.Set(second, length);
        }
        break;
    default:
        break;
    }
}

void OtherUndoRecord::MergeImage(const OtherUndoRecord& incoming)
{
    switch (kind) {
    case kUndoChangeNone:
        *this = incoming;
        break;
    case kUndoChangeCreated:
        if (incoming.kind == kUndoChangeDeleted)
            kind = kUndoChangeNone;
        else if (incoming.kind == kUndoChangeChanged)
            savedImage = incoming.newImage;
        break;
    case kUndoChangeDeleted:
        if (incoming.kind == kUndoChangeCreated) {
            if (incoming.savedImage.SameImage(savedImage)) {
                kind = kUndoChangeNone;
            } else {
                kind = kUndoChangeChanged;
                newImage = incoming.savedImage;
            }
        }
        break;
    case kUndoChangeChanged:
        if (incoming.kind == kUndoChangeDeleted) {
            kind = kUndoChangeDeleted;
        } else if (incoming.kind == kUndoChangeChanged) {
            if (incoming.newImage.SameImage(savedImage))
                kind = kUndoChangeNone;
            else
                newImage = incoming.newImage;
        }
        break;
    default:
        break;
    }
}

void OtherUndoRecord::ApplyUndo(UndoApplyTarget& target, UndoTransactionList* history) const
{
    if (kind == kUndoChangeNone)
        return;
    OtherRecMgr* mgr = target.GetOtherTagManager(int16_t(key.tag), history);
    if (mgr) {
        if (kind == kUndoChangeCreated)
            mgr->DeleteNoUndo(key, maskFlag);
        else if (kind == kUndoChangeDeleted)
            mgr->CreateNoUndo(key, maskFlag, savedImage);
        else if (kind == kUndoChangeChanged)
            mgr->SaveNoUndo(key, maskFlag, savedImage);
    }
    TheUndoRefreshFlags.NoteOtherChange(kind, key.tag, key.cmp1);
}

void OtherUndoRecord::ApplyRedo(UndoApplyTarget& target, UndoTransactionList* history) const
{
    if (kind == kUndoChangeNone)
        return;
    OtherRecMgr* mgr = target.GetOtherTagManager(int16_t(key.tag), history);
    if (mgr) {
        if (kind == kUndoChangeCreated)
            mgr->CreateNoUndo(key, maskFlag, savedImage);
        else if (kind == kUndoChangeDeleted)
            mgr->DeleteNoUndo(key, maskFlag);
        else if (kind == kUndoChangeChanged)
            mgr->SaveNoUndo(key, maskFlag, newImage);
    }
    TheUndoRefreshFlags.NoteOtherChange(kind, key.tag, key.cmp1);
}

void DetailUndoRecord::AddChange(int32_t change, const DetailRecKey& changeKey, uint8_t flag,
                                 const DETAILBLOCK* first, const DETAILBLOCK* second)
{
    switch (kind) {
    case kUndoChangeNone:
        kind = change;
        key = changeKey;
        maskFlag = flag;
        savedImage = PayloadOrZero(first);
        newImage = PayloadOrZero(second);
        break;
    case kUndoChangeCreated:
        if (change == kUndoChangeDeleted)
            kind = kUndoChangeNone;
        else if (change == kUndoChangeChanged)
            savedImage = PayloadOrZero(second);
        break;
    case kUndoChangeDeleted:
        if (change == kUndoChangeCreated) {
            if (first ? SamePayload(*first, savedImage) : IsZeroPayload(savedImage)) {
                kind = kUndoChangeNone;
            } else {
                kind = kUndoChangeChanged;
                newImage = PayloadOrZero(first);
            }
        }
        break;
    case kUndoChangeChanged:
        if (change == kUndoChangeDeleted) {
            kind = kUndoChangeDeleted;
        } else if (change == kUndoChangeChanged) {
            if (second ? SamePayload(*second, savedImage) : IsZeroPayload(savedImage))
                kind = kUndoChangeNone;
            else
                newImage = PayloadOrZero(second);
        }
        break;
    default:
        break;
    }
}

void DetailUndoRecord::MergeImage(const DetailUndoRecord& incoming)
{
    switch (kind) {
    case kUndoChangeNone:
        *this = incoming;
        break;
    case kUndoChangeCreated:
        if (incoming.kind == kUndoChangeDeleted)
            kind = kUndoChangeNone;
        else if (incoming.kind == kUndoChangeChanged)
            savedImage = incoming.newImage;
        break;
    case kUndoChangeDeleted:
        if (incoming.kind == kUndoChangeCreated) {
            if (SamePayload(incoming.savedImage, savedImage)) {
                kind = kUndoChangeNone;
            } else {
                kind = kUndoChangeChanged;
                newImage = incoming.savedImage;
            }
        }
        break;
    case kUndoChangeChanged:
        if (incoming.kind == kUndoChangeDeleted) {
            kind = kUndoChangeDeleted;
        } else if (incoming.kind == kUndoChangeChanged) {
            if (SamePayload(incoming.newImage, savedImage))
                kind = kUndoChangeNone;
            else
                newImage = incoming.newImage;
        }
        break;
    default:
        break;
    }
}

void DetailUndoRecord::ApplyUndo(UndoApplyTarget& target, UndoTransactionList* history) const
{
    if (kind == kUndoChangeNone)
        return;
    DetailRecMgr* mgr = target.GetDetailTagManager(key.tag, history);
    if (mgr) {
        if (kind == kUndoChangeCreated)
            mgr->DeleteNoUndo(key, maskFlag);
        else if (kind == kUndoChangeDeleted)
            mgr->CreateNoUndo(key, maskFlag, &savedImage);
        else if (kind == kUndoChangeChanged)
            mgr->SaveNoUndo(key, maskFlag, &savedImage);
    }
    TheUndoRefreshFlags.NoteDetailChange(kind, key.tag);
}

void DetailUndoRecord::ApplyRedo(UndoApplyTarget& target, UndoTransactionList* history) const
{
    if (kind == kUndoChangeNone)
        return;
    DetailRecMgr* mgr = target.GetDetailTagManager(key.tag, history);
    if (mgr) {
        if (kind == kUndoChangeCreated)
            mgr->CreateNoUndo(key, maskFlag, &savedImage);
        else if (kind == kUndoChangeDeleted)
            mgr->DeleteNoUndo(key, maskFlag);
        else if (kind == kUndoChangeChanged)
            mgr->SaveNoUndo(key, maskFlag, &newImage);
    }
    TheUndoRefreshFlags.NoteDetailChange(kind, key.tag);
}

void EntryUndoRecord::AddChange(int32_t change, int32_t number, const StvEntry* first, const StvEntry* second)
{
    switch (kind) {
    case kUndoChangeNone:
        kind = change;
        entryNumber = number;
        savedImage = EntryOrCleared(first);
        newImage = EntryOrCleared(second);
        break;
    case kUndoChangeCreated:
        if (change == kUndoChangeDeleted)
            kind = kUndoChangeNone;
        else if (change == kUndoChangeChanged)
            savedImage = EntryOrCleared(second);
        break;
    case kUndoChangeDeleted:
        if (change == kUndoChangeCreated) {
            if (first ? first->Equals(savedImage) : savedImage.IsEmpty()) {
                kind = kUndoChangeNone;
            } else {
                kind = kUndoChangeChanged;
                newImage = EntryOrCleared(first);
            }
        }
        break;
    case kUndoChangeChanged:
        if (change == kUndoChangeDeleted) {
            kind = kUndoChangeDeleted;
        } else if (change == kUndoChangeChanged) {
            if (second ? second->Equals(savedImage) : savedImage.IsEmpty())
                kind = kUndoChangeNone;
            else
                newImage = EntryOrCleared(second);
        }
        break;
    default:
        break;
    }
}

void EntryUndoRecord::MergeImage(const EntryUndoRecord& incoming)
{
    switch (kind) {
    case kUndoChangeNone:
        *this = incoming;
        break;
    case kUndoChangeCreated:
        if (incoming.kind == kUndoChangeDeleted)
            kind = kUndoChangeNone;
        else if (incoming.kind == kUndoChangeChanged)
            savedImage = incoming.newImage;
        break;
    case kUndoChangeDeleted:
        if (incoming.kind == kUndoChangeCreated) {
            if (incoming.savedImage.Equals(savedImage)) {
                kind = kUndoChangeNone;
            } else {
                kind = kUndoChangeChanged;
                newImage = incoming.savedImage;
            }
        }
        break;
    case kUndoChangeChanged:
        if (incoming.kind == kUndoChangeDeleted) {
            kind = kUndoChangeDeleted;
        } else if (incoming.kind == kUndoChangeChanged) {
            if (incoming.newImage.Equals(savedImage))
                kind = kUndoChangeNone;
            else
                newImage = incoming.newImage;
        }
        break;
    default:
        break;
    }
}

void EntryUndoRecord::ApplyUndo(EntryRecordList* entries) const
{
    if (!entries)
        return;
    switch (kind) {
    case kUndoChangeCreated:
        entries->RemoveEntryNoUndo(entryNumber);
        break;
    case kUndoChangeDeleted:
        entries->PutEntryNoUndo(entryNumber, savedImage);
        break;
    case kUndoChangeChanged:
        entries->ReplaceEntryNoUndo(entryNumber, savedImage);
        break;
    default:
        break;
    }
}

void EntryUndoRecord::ApplyRedo(EntryRecordList* entries) const
{
    if (!entries)
        return;
    switch (kind) {
    case kUndoChangeCreated:
        entries->PutEntryNoUndo(entryNumber, savedImage);
        break;
    case kUndoChangeDeleted:
        entries->RemoveEntryNoUndo(entryNumber);
        break;
    case kUndoChangeChanged:
        entries->ReplaceEntryNoUndo(entryNumber, newImage);
        break;
    default:
        break;
    }
}

void TextUndoRecord::AddChange(int32_t change, uint16_t tag, uint16_t number, const char* first, const char* second)
{
    const Tutorix::CharString firstText(first ? first : "");
    const Tutorix::CharString secondText(second ? second : "");
    switch (kind) {
    case kUndoChangeNone:
        kind = change;
        textTag = tag;
        textNumber = number;
        savedImage = firstText;
        newImage = secondText;
        break;
    case kUndoChangeCreated:
        if (change == kUndoChangeDeleted)
            kind = kUndoChangeNone;
        else if (change == kUndoChangeChanged)
            savedImage = secondText;
        break;
    case kUndoChangeDeleted:
        if (change == kUndoChangeCreated) {
            if (SameText(firstText, savedImage)) {
                kind = kUndoChangeNone;
            } else {
                kind = kUndoChangeChanged;
                newImage = firstText;
            }
        }
        break;
    case kUndoChangeChanged:
        if (change == kUndoChangeDeleted) {
            kind = kUndoChangeDeleted;
        } else if (change == kUndoChangeChanged) {
            if (SameText(secondText, savedImage))
                kind = kUndoChangeNone;
            else
                newImage = secondText;
        }
        break;
    default:
        break;
    }
}

void TextUndoRecord::MergeImage(const TextUndoRecord& incoming)
{
    switch (kind) {
    case kUndoChangeNone:
        *this = incoming;
        break;
    case kUndoChangeCreated:
        if (incoming.kind == kUndoChangeDeleted)
            kind = kUndoChangeNone;
        else if (incoming.kind == kUndoChangeChanged)
            savedImage = incoming.newImage;
        break;
    case kUndoChangeDeleted:
        if (incoming.kind == kUndoChangeCreated) {
            if (SameText(incoming.savedImage, savedImage)) {
                kind = kUndoChangeNone;
            } else {
                kind = kUndoChangeChanged;
                newImage = incoming.savedImage;
            }
        }
        break;
    case kUndoChangeChanged:
        if (incoming.kind == kUndoChangeDeleted) {
            kind = kUndoChangeDeleted;
        } else if (incoming.kind == kUndoChangeChanged) {
            if (SameText(incoming.newImage, savedImage))
                kind = kUndoChangeNone;
            else
                newImage = incoming.newImage;
        }
        break;
    default:
        break;
    }
}

void TextUndoRecord::ApplyUndo(UndoApplyTarget& target) const
{
    if (kind == kUndoChangeNone)
        return;
    if (kind == kUndoChangeCreated)
        target.DeleteTextNoUndo(textTag, textNumber);
    else if (kind == kUndoChangeDeleted)
        target.CreateTextNoUndo(textTag, textNumber, savedImage);
    else if (kind == kUndoChangeChanged)
        target.SaveTextNoUndo(textTag, textNumber, savedImage);
    TheUndoRefreshFlags.NoteTextChange(kind, textTag);
}

void TextUndoRecord::ApplyRedo(UndoApplyTarget& target) const
{
    if (kind == kUndoChangeNone)
        return;
    if (kind == kUndoChangeCreated)
        target.CreateTextNoUndo(textTag, textNumber, savedImage);
    else if (kind == kUndoChangeDeleted)
        target.DeleteTextNoUndo(textTag, textNumber);
    else if (kind == kUndoChangeChanged)
        target.SaveTextNoUndo(textTag, textNumber, newImage);
    TheUndoRefreshFlags.NoteTextChange(kind, textTag);
}

// ---- search orders ----

namespace {

template <typename A, typename B>
int Order(A a, B b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Search order of other images: tag, cmp1 (unsigned), incident, part, mask flag.
struct OtherSearchKey {
    uint16_t tag;
    uint16_t cmp1;
    int16_t incident;
    int16_t partId;
    uint8_t maskFlag;
};

int CompareOtherSearch(const OtherSearchKey& k, const OtherUndoRecord& r)
{
    if (int c = Order(k.tag, r.key.tag))
        return c;
    if (int c = Order(k.cmp1, r.key.cmp1))
        return c;
    if (int c = Order(k.incident, r.key.incident))
        return c;
    if (int c = Order(k.partId, r.key.partId))
        return c;
    return Order(k.maskFlag, r.maskFlag);
}

OtherSearchKey OtherKeyOf(const OtherUndoRecord& r)
{
    return {r.key.tag, r.key.cmp1, r.key.incident, r.key.partId, r.maskFlag};
}

int OtherSearchCompare(const void* key, const void* item, void*)
{
    return CompareOtherSearch(*static_cast<const OtherSearchKey*>(key),
                              **static_cast<const StvStrictSmartPtr<OtherUndoRecord>*>(item));
}

int OtherSearchItemCompare(const void* a, const void* b)
{
    const OtherUndoRecord& ra = **static_cast<const StvStrictSmartPtr<OtherUndoRecord>*>(a);
    const OtherUndoRecord& rb = **static_cast<const StvStrictSmartPtr<OtherUndoRecord>*>(b);
    return CompareOtherSearch(OtherKeyOf(ra), rb);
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

struct DetailSearchKey {
    uint16_t tag;
    uint16_t cmp1;
    uint16_t cmp2;
    int16_t incident;
    int16_t partId;
    uint8_t maskFlag;
};

int CompareDetailSearch(const DetailSearchKey& k, const DetailUndoRecord& r)
{
    if (int c = Order(k.tag, r.key.tag))
        return c;
    if (int c = Order(k.cmp1, r.key.cmp1))
        return c;
    if (int c = Order(k.cmp2, r.key.cmp2))
        return c;
    if (int c = Order(k.incident, r.key.incident))
        return c;
    if (int c = Order(k.partId, r.key.partId))
        return c;
    return Order(k.maskFlag, r.maskFlag);
}

DetailSearchKey DetailKeyOf(const DetailUndoRecord& r)
{
    return {r.key.tag, r.key.cmp1, r.key.cmp2, r.key.incident, r.key.partId, r.maskFlag};
}

int DetailSearchCompare(const void* key, const void* item, void*)
{
    return CompareDetailSearch(*static_cast<const DetailSearchKey*>(key),
                               **static_cast<const StvStrictSmartPtr<DetailUndoRecord>*>(item));
}

int DetailSearchItemCompare(const void* a, const void* b)
{
    const DetailUndoRecord& ra = **static_cast<const StvStrictSmartPtr<DetailUndoRecord>*>(a);
    const DetailUndoRecord& rb = **static_cast<const StvStrictSmartPtr<DetailUndoRecord>*>(b);
    return CompareDetailSearch(DetailKeyOf(ra), rb);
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

int EntrySearchCompare(const void* key, const void* item, void*)
{
    return Order(*static_cast<const int32_t*>(key),
                 (*static_cast<const StvStrictSmartPtr<EntryUndoRecord>*>(item))->entryNumber);
}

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

// Progress of the status bar: one step per applied image.
void Step(int32_t* progress)
{
    if (progress)
        ++*progress;
}

}  // namespace

// ---- other images ----

void OtherUndoRecordList::Record(int32_t kind, const OtherRecKey& key, uint8_t maskFlag, int32_t length,
                                 const void* first, const void* second)
{
    const OtherSearchKey search{key.tag, key.cmp1, key.incident, key.partId, maskFlag};
    if (OtherUndoRecord* image = FindOrAdd(OtherSearchCompare, &search)) {
        if (image->kind == kUndoChangeNone) {
            // A new image takes the key at once, so that the list stays sorted.
            image->key = key;
            image->maskFlag = maskFlag;
        }
        image->AddChange(kind, key, maskFlag, length, first, second);
    }
}

void OtherUndoRecordList::Insert(const OtherUndoRecord& incoming)
{
    const OtherSearchKey search = OtherKeyOf(incoming);
    InsertImage(OtherSearchCompare, &search, incoming);
}

void OtherUndoRecordList::Finalize()
{
    DropEmptyImages();
    SortRangeIfNeeded(OtherApplyItemCompare);
}

void OtherUndoRecordList::MergeFrom(const OtherUndoRecordList& other)
{
    if (other.GetCount() == 0)
        return;
    SortRangeIfNeeded(OtherSearchItemCompare);
    for (int32_t i = 0; i < other.GetCount(); ++i)
        Insert(*other.ImageAt(i));
    Finalize();
}

void OtherUndoRecordList::ApplyUndo(UndoApplyTarget& target, UndoTransactionList* history, int32_t* progress) const
{
    for (int32_t i = count - 1; i >= 0; --i) {
        ImageAt(i)->ApplyUndo(target, history);
        Step(progress);
    }
}

void OtherUndoRecordList::ApplyRedo(UndoApplyTarget& target, UndoTransactionList* history, int32_t* progress) const
{
    for (int32_t i = 0; i < count; ++i) {
        ImageAt(i)->ApplyRedo(target, history);
        Step(progress);
    }
}

// ---- detail images ----

void DetailUndoRecordList::Record(int32_t kind, const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* first,
                                  const DETAILBLOCK* second)
{
    const DetailSearchKey search{key.tag, key.cmp1, key.cmp2, key.incident, key.partId, maskFlag};
    if (DetailUndoRecord* image = FindOrAdd(DetailSearchCompare, &search)) {
        if (image->kind == kUndoChangeNone) {
            image->key = key;
            image->maskFlag = maskFlag;
        }
        image->AddChange(kind, key, maskFlag, first, second);
    }
}

void DetailUndoRecordList::Insert(const DetailUndoRecord& incoming)
{
    const DetailSearchKey search = DetailKeyOf(incoming);
    InsertImage(DetailSearchCompare, &search, incoming);
}

void DetailUndoRecordList::Finalize()
{
    DropEmptyImages();
    SortRangeIfNeeded(DetailApplyItemCompare);
}

void DetailUndoRecordList::MergeFrom(const DetailUndoRecordList& other)
{
    if (other.GetCount() == 0)
        return;
    SortRangeIfNeeded(DetailSearchItemCompare);
    for (int32_t i = 0; i < other.GetCount(); ++i)
        Insert(*other.ImageAt(i));
    Finalize();
}

void DetailUndoRecordList::ApplyUndo(UndoApplyTarget& target, UndoTransactionList* history, int32_t* progress) const
{
    for (int32_t i = count - 1; i >= 0; --i) {
        ImageAt(i)->ApplyUndo(target, history);
        Step(progress);
    }
}

void DetailUndoRecordList::ApplyRedo(UndoApplyTarget& target, UndoTransactionList* history, int32_t* progress) const
{
    for (int32_t i = 0; i < count; ++i) {
        ImageAt(i)->ApplyRedo(target, history);
        Step(progress);
    }
}

// ---- entry images ----

void EntryUndoRecordList::Record(int32_t kind, int32_t entryNumber, const StvEntry* first, const StvEntry* second)
{
    if (EntryUndoRecord* image = FindOrAdd(EntrySearchCompare, &entryNumber)) {
        if (image->kind == kUndoChangeNone)
            image->entryNumber = entryNumber;
        image->AddChange(kind, entryNumber, first, second);
    }
}

void EntryUndoRecordList::Insert(const EntryUndoRecord& incoming)
{
    InsertImage(EntrySearchCompare, &incoming.entryNumber, incoming);
}

void EntryUndoRecordList::MergeFrom(const EntryUndoRecordList& other)
{
    for (int32_t i = 0; i < other.GetCount(); ++i)
        Insert(*other.ImageAt(i));
}

void EntryUndoRecordList::ApplyUndo(UndoApplyTarget& target, int32_t* progress) const
{
    EntryRecordList* entries = target.GetUndoEntryRecordList();
    for (int32_t i = count - 1; i >= 0; --i) {
        ImageAt(i)->ApplyUndo(entries);
        Step(progress);
    }
}

void EntryUndoRecordList::ApplyRedo(UndoApplyTarget& target, int32_t* progress) const
{
    EntryRecordList* entries = target.GetUndoEntryRecordList();
    for (int32_t i = 0; i < count; ++i) {
        ImageAt(i)->ApplyRedo(entries);
        Step(progress);
    }
}

// ---- text images ----

void TextUndoRecordList::Record(int32_t kind, uint16_t tag, uint16_t number, const char* first, const char* second)
{
    const TextSearchKey search{tag, number};
    if (TextUndoRecord* image = FindOrAdd(TextSearchCompare, &search)) {
        if (image->kind == kUndoChangeNone) {
            image->textTag = tag;
            image->textNumber = number;
        }
        image->AddChange(kind, tag, number, first, second);
    }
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

void TextUndoRecordList::ApplyUndo(UndoApplyTarget& target, int32_t* progress) const
{
    for (int32_t i = count - 1; i >= 0; --i) {
        ImageAt(i)->ApplyUndo(target);
        Step(progress);
    }
}

void TextUndoRecordList::ApplyRedo(UndoApplyTarget& target, int32_t* progress) const
{
    for (int32_t i = 0; i < count; ++i) {
        ImageAt(i)->ApplyRedo(target);
        Step(progress);
    }
}

// ---- graphic and preset images ----

void FileUndoRecord::MergeImage(const FileUndoRecord& incoming)
{
    switch (kind) {
    case kUndoChangeNone:
        *this = incoming;
        break;
    case kUndoChangeCreated:
        if (incoming.kind == kUndoChangeDeleted)
            kind = kUndoChangeNone;
        else if (incoming.kind == kUndoChangeChanged)
            savedImage = incoming.newImage;
        break;
    case kUndoChangeDeleted:
        if (incoming.kind == kUndoChangeCreated) {
            if (GraphicEntriesEqual(incoming.savedImage, savedImage)) {
                kind = kUndoChangeNone;
            } else {
                kind = kUndoChangeChanged;
                newImage = incoming.savedImage;
            }
        }
        break;
    case kUndoChangeChanged:
        if (incoming.kind == kUndoChangeDeleted) {
            kind = kUndoChangeDeleted;
        } else if (incoming.kind == kUndoChangeChanged) {
            if (GraphicEntriesEqual(incoming.newImage, savedImage))
                kind = kUndoChangeNone;
            else
                newImage = incoming.newImage;
        }
        break;
    default:
        break;
    }
}

void GraphicUndoRecord::ApplyUndo(UndoApplyTarget& target) const
{
    if (kind == kUndoChangeCreated)
        target.DeleteGraphicNoUndo(entryNumber);
    else if (kind == kUndoChangeDeleted)
        target.CreateGraphicNoUndo(entryNumber, savedImage);
    else if (kind == kUndoChangeChanged)
        target.SaveGraphicNoUndo(entryNumber, savedImage);
}

void GraphicUndoRecord::ApplyRedo(UndoApplyTarget& target) const
{
    if (kind == kUndoChangeCreated)
        target.CreateGraphicNoUndo(entryNumber, savedImage);
    else if (kind == kUndoChangeDeleted)
        target.DeleteGraphicNoUndo(entryNumber);
    else if (kind == kUndoChangeChanged)
        target.SaveGraphicNoUndo(entryNumber, newImage);
}

void PresetUndoRecord::ApplyUndo(UndoApplyTarget& target) const
{
    if (kind == kUndoChangeCreated)
        target.DeletePresetNoUndo(entryNumber);
    else if (kind == kUndoChangeDeleted)
        target.CreatePresetNoUndo(entryNumber, savedImage);
    else if (kind == kUndoChangeChanged)
        target.SavePresetNoUndo(entryNumber, savedImage);
}

void PresetUndoRecord::ApplyRedo(UndoApplyTarget& target) const
{
    if (kind == kUndoChangeCreated)
        target.CreatePresetNoUndo(entryNumber, savedImage);
    else if (kind == kUndoChangeDeleted)
        target.DeletePresetNoUndo(entryNumber);
    else if (kind == kUndoChangeChanged)
        target.SavePresetNoUndo(entryNumber, newImage);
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
