// The record images of an undo transaction: one image per record that an
// edit created, deleted or changed, holding the record as it stood before the
// edit and, for a change, as it stands after it. Further changes of the same
// record inside one edit fold into its image, so an image always spans the
// whole edit; images whose changes cancel out end with kind none.
#pragma once

#include <cstdint>

#include "velmar/db/database_object.h"
#include "velmar/db/undo_apply_progress.h"
#include "velmar/db/file_list.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/stv_smart_ptr.h"
#include "velmar/db/undo_image_blocks.h"
#include "velmar/records/stv_entry.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/tutorix/char_string.h"

class EntryRecordList;
class UndoApplyTarget;
class UndoTransactionList;

// Kinds of a recorded change (and of an image).
enum : int32_t {
    kUndoChangeNone = 0,
    kUndoChangeCreated = 1,
    kUndoChangeDeleted = 2,
    kUndoChangeChanged = 3,
};

// The saved bytes of one record image; empty stands for a missing image.
class UndoBuffer : public STVLIST<unsigned char> {
public:
    UndoBuffer() = default;
    UndoBuffer(const void* bytes, int32_t length) { Set(bytes, length); }
    // Replaces the contents by `length` bytes (none when bytes is null).
    void Set(const void* bytes, int32_t length);
    const unsigned char* Bytes() const { return GetItems(); }
    // No bytes, or only zero bytes.
    bool IsEmptyImage() const;
    // Equal when both are empty images or hold the same bytes.
    bool SameImage(const UndoBuffer& other) const;
    // The same against `length` bytes given by a caller (null: a missing image).
    bool SameImage(const void* bytes, int32_t length) const;
    // The `length` bytes at `bytes` share memory with the saved bytes.
    bool Overlaps(const void* bytes, int32_t length) const;
};

// The image of one other record; the mask flag says whether a part's unlink
// mask (1) or the record data (0) changed.
class OtherUndoRecord {
public:
    OtherUndoRecord() = default;
    OtherUndoRecord(const OtherUndoRecord&) = default;
    OtherUndoRecord& operator=(const OtherUndoRecord&) = default;
    virtual ~OtherUndoRecord() = default;

    // Built in the kept blocks of freed images (UndoImageBlocks).
    static void* operator new(std::size_t bytes) { return UndoImageBlocks<OtherUndoRecord>::Take(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept
    {
        UndoImageBlocks<OtherUndoRecord>::Give(block, bytes);
    }

    // Folds a live change into the image (first and second as the managers
    // report them; null for a missing image).
    void AddChange(int32_t change, const OtherRecKey& changeKey, uint8_t flag, int32_t length, const void* first,
                   const void* second);
    // Folds the image of a later transaction into this one.
    void MergeImage(const OtherUndoRecord& incoming);
    // Re-apply through the manager of the image's tag, without recording.
    void ApplyUndo(UndoApplyTarget& target, UndoTransactionList* history) const;
    void ApplyRedo(UndoApplyTarget& target, UndoTransactionList* history) const;

    UndoBuffer savedImage;  // created: the record as created; deleted and changed: before the edit
    UndoBuffer newImage;    // changed: after the edit
    int32_t imageLength = kOtherRecordSize;
    OtherRecKey key;
    int32_t kind = kUndoChangeNone;
    uint8_t maskFlag = 0;
};

// The image of one detail record; a missing payload is ten zero bytes.
class DetailUndoRecord {
public:
    DetailUndoRecord() = default;
    DetailUndoRecord(const DetailUndoRecord&) = default;
    DetailUndoRecord& operator=(const DetailUndoRecord&) = default;
    virtual ~DetailUndoRecord() = default;

    // Built in the kept blocks of freed images (UndoImageBlocks).
    static void* operator new(std::size_t bytes) { return UndoImageBlocks<DetailUndoRecord>::Take(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept
    {
        UndoImageBlocks<DetailUndoRecord>::Give(block, bytes);
    }

    void AddChange(int32_t change, const DetailRecKey& changeKey, uint8_t flag, const DETAILBLOCK* first,
                   const DETAILBLOCK* second);
    void MergeImage(const DetailUndoRecord& incoming);
    void ApplyUndo(UndoApplyTarget& target, UndoTransactionList* history) const;
    void ApplyRedo(UndoApplyTarget& target, UndoTransactionList* history) const;

    DETAILBLOCK savedImage{};
    DETAILBLOCK newImage{};
    DetailRecKey key;
    int32_t kind = kUndoChangeNone;
    uint8_t maskFlag = 0;
};

// The image of one entry; a missing entry is a cleared one.
class EntryUndoRecord {
public:
    EntryUndoRecord() = default;
    // The image of the creation of entry `number` as the record holds it:
    // what an image made just now holds once it took FillCreation, the
    // entry made straight from the record instead of made empty and then
    // filled (once for each entry of a run of thousands).
    EntryUndoRecord(int32_t number, const ENTRYREC& record)
        : savedImage(record), entryNumber(number), kind(kUndoChangeCreated)
    {
    }
    EntryUndoRecord(const EntryUndoRecord&) = default;
    EntryUndoRecord& operator=(const EntryUndoRecord&) = default;
    virtual ~EntryUndoRecord() = default;

    // Built in the kept blocks of freed images (UndoImageBlocks).
    static void* operator new(std::size_t bytes) { return UndoImageBlocks<EntryUndoRecord>::Take(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept
    {
        UndoImageBlocks<EntryUndoRecord>::Give(block, bytes);
    }

    void AddChange(int32_t change, int32_t number, const StvEntry* first, const StvEntry* second);
    // AddChange of the creation of StvEntry(record), the entry taken from
    // the record without a copy of its own on the way.
    void AddCreation(int32_t number, const ENTRYREC& record);
    // AddCreation into an image made just now (kind none, both images
    // empty), which takes the change whole.
    void FillCreation(int32_t number, const ENTRYREC& record);
    void MergeImage(const EntryUndoRecord& incoming);
    // Takes the change back on the document's entries, or makes it again;
    // nothing for a null list or an image of kind none.
    void ApplyUndo(EntryRecordList* entries) const;
    void ApplyRedo(EntryRecordList* entries) const;

    StvEntry savedImage;  // created: the new entry; deleted and changed: the entry before
    StvEntry newImage;    // changed: the entry after
    int32_t entryNumber = 0;
    int32_t kind = kUndoChangeNone;
};

// The image of one text record; a missing text is an empty one.
class TextUndoRecord {
public:
    TextUndoRecord() = default;
    TextUndoRecord(const TextUndoRecord&) = default;
    TextUndoRecord& operator=(const TextUndoRecord&) = default;
    virtual ~TextUndoRecord() = default;

    // Built in the kept blocks of freed images (UndoImageBlocks).
    static void* operator new(std::size_t bytes) { return UndoImageBlocks<TextUndoRecord>::Take(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept
    {
        UndoImageBlocks<TextUndoRecord>::Give(block, bytes);
    }

    void AddChange(int32_t change, uint16_t tag, uint16_t number, const char* first, const char* second);
    void MergeImage(const TextUndoRecord& incoming);
    void ApplyUndo(UndoApplyTarget& target) const;
    void ApplyRedo(UndoApplyTarget& target) const;

    Tutorix::CharString savedImage;
    Tutorix::CharString newImage;
    uint16_t textTag = 0;
    uint16_t textNumber = 0;
    int32_t kind = kUndoChangeNone;
};

// The image of one entry of the graphic list (files of placed graphics) or
// of the preset list; a missing entry is an empty file object.
class FileUndoRecord {
public:
    FileUndoRecord() = default;
    FileUndoRecord(const FileUndoRecord&) = default;
    FileUndoRecord& operator=(const FileUndoRecord&) = default;
    virtual ~FileUndoRecord() = default;

    // Recorded changes arrive as whole images.
    void MergeImage(const FileUndoRecord& incoming);

    uint16_t entryNumber = 0;
    int32_t kind = kUndoChangeNone;
    FileListEntry savedImage;
    FileListEntry newImage;
};

class GraphicUndoRecord : public FileUndoRecord {
public:
    void ApplyUndo(UndoApplyTarget& target) const;
    void ApplyRedo(UndoApplyTarget& target) const;
};

class PresetUndoRecord : public FileUndoRecord {
public:
    void ApplyUndo(UndoApplyTarget& target) const;
    void ApplyRedo(UndoApplyTarget& target) const;
};

// The lists of images of one transaction, each kept sorted by its record key
// while the transaction is open so that a report costs one binary search (a
// keyed list that files far inside a long list files at its end instead,
// found through an index, and is sorted again before it is read in order).
// Undo walks a list from its end, redo from its start.
template <typename Image>
class UndoImageList : public STVLIST<StvStrictSmartPtr<Image>>, public eDatabaseObject {
public:
    using Base = STVLIST<StvStrictSmartPtr<Image>>;
    UndoImageList() = default;
    UndoImageList(const UndoImageList& other)
        : Base(other), eDatabaseObject(), lastFiled(other.lastFiled), inKeyOrder(other.inKeyOrder)
    {
    }
    UndoImageList& operator=(const UndoImageList& other)
    {
        Base::Assign(other);
        lastFiled = other.lastFiled;
        inKeyOrder = other.inKeyOrder;
        return *this;
    }
    ~UndoImageList() override = default;

    Image* ImageAt(int32_t index) const { return index >= 0 && index < this->count ? this->GetItems()[index].Get() : nullptr; }

    // Images whose kind is not none.
    int32_t CountChanges() const;
    // Drops the images of kind none (from the last to the first) and shrinks
    // the storage to the count.
    void DropEmptyImages();

    int32_t GetMemorySize() const override
    {
        return this->count * int32_t(sizeof(Image)) + int32_t(sizeof(UndoImageList));
    }
    int32_t CountObjects() const override { return this->count + 1; }
    int32_t CountRecords() const override { return this->count; }
    int32_t GetUnusedMemory() const override
    {
        return this->allocated - this->count * int32_t(sizeof(StvStrictSmartPtr<Image>));
    }

protected:
    // Undo walks the images from the last to the first, redo from the first
    // to the last; each applied image is one step of the progress count.
    template <typename Apply>
    void ForEachImage(bool redo, UndoApplyProgress* progress, Apply apply) const
    {
        for (int32_t n = 0; n < this->count; ++n) {
            apply(*ImageAt(redo ? n : this->count - 1 - n));
            if (progress)
                progress->Step();
        }
    }
    // The image with the key the comparison finds, made (kind none, empty)
    // at its place when missing; null when the list cannot grow. The
    // comparison is called as a StvSearchCompare (key, list item, null); a
    // function object of its own type is inlined into the search.
    template <typename Compare>
    Image* FindOrAdd(Compare compare, const void* key);
    // FindOrAdd of a key that sorts after every image (the caller has
    // compared it with the last): Locate puts such a key at the end, so the
    // search is left out.
    Image* AddAfterLast();
    // AddAfterLast n times over, with one growth of the list: the first of
    // the n new images, or null (nothing added) when the list cannot grow.
    Image* AddRunAfterLast(int32_t n);
    // AddRunAfterLast of n images that `make(i)` builds (a new Image for the
    // i-th, which the list takes over), each built once as it is to stay
    // rather than built empty and then filled. False (nothing added) when
    // the list cannot grow.
    template <typename Make>
    bool AddMadeRunAfterLast(int32_t n, Make make);
    // Where the key is or goes in the sorted list. A long edit mostly files
    // images of the newest records, whose keys sort last: those are found
    // against the last two images without a search of the whole list. A run
    // of records saved in key order somewhere inside the list (an option
    // save walks its kinds one cmper after the other) files each image next
    // to the one filed before it: those are found against that image and its
    // neighbour.
    template <typename Compare>
    int32_t Locate(Compare compare, const void* key, bool* found) const;
    // Folds a whole image into the one with its key, or adds a copy.
    template <typename Compare>
    void InsertImage(Compare compare, const void* key, const Image& incoming);
    // Keeps where an image was just found or filed. An empty list is in key
    // order, and images filed through Locate keep it so.
    void NoteFiled(int32_t at, bool wasEmpty)
    {
        if (wasEmpty)
            inKeyOrder = true;
        lastFiled = at;
    }
    // The list is put in another order than its keys' (re-apply order): its
    // last filed place tells nothing until the list is empty again.
    void LeaveKeyOrder()
    {
        inKeyOrder = false;
        lastFiled = -1;
    }
    // Every image filed through Locate since the list was empty: the list
    // is in strict key order.
    bool InKeyOrder() const { return inKeyOrder; }

private:
    // Locate's answer from the place filed last, when that place settles it:
    // the key is at it or at its neighbour, or goes between the two. Only a
    // list in strict key order (each key once) is asked, where that answer is
    // the one a search of the whole list gives. -1 when the place does not
    // settle it.
    template <typename Compare>
    int32_t LocateNearLastFiled(Compare compare, const void* key, bool* found) const;

    int32_t lastFiled = -1;   // the index found or filed last; -1 for none
    bool inKeyOrder = true;   // every image filed through Locate since the list was empty
};

// Other and detail images are filed, merged and re-applied alike and differ
// only in their keys. The policy (defined with the lists) gives:
//   static int SearchImage(const void* image, const void* item, void*);
//       an image (not a key) against a list item, by search key
//   static int SearchOrder(const void* a, const void* b);  // items by search key
//   static int ApplyOrder(const void* a, const void* b);   // items in re-apply order
template <typename Image, typename Policy>
class KeyedUndoImageList : public UndoImageList<Image> {
public:
    KeyedUndoImageList() = default;
    // A copy is in key order, whatever order the list was filing in.
    KeyedUndoImageList(const KeyedUndoImageList& other);
    KeyedUndoImageList& operator=(const KeyedUndoImageList& other);
    ~KeyedUndoImageList() override;

    void Insert(const Image& incoming);
    // Drops cancelled images, then orders the list for re-applying.
    void Finalize();
    void MergeFrom(const KeyedUndoImageList& other);
    void ApplyUndo(UndoApplyTarget& target, UndoTransactionList* history, UndoApplyProgress* progress) const;
    void ApplyRedo(UndoApplyTarget& target, UndoTransactionList* history, UndoApplyProgress* progress) const;

protected:
    // The image of the search key (a tuple of the record key's fields and
    // the mask flag), made empty at its place when missing; null when the
    // list cannot grow. An edit that files many images far inside a long
    // list (the layout saving every system's staff list after a paste made
    // thousands of measures) would move the list's tail for each one: from
    // the first such image on, new images go to the end and are found
    // through an index of their keys, and the list is put back in key order
    // (each key is there once, so the order is the one filing in place
    // gives) before anything reads it in order.
    template <typename Key>
    Image* FileImage(const Key& search);
    // Whether new images go to the end (the list is out of key order).
    bool FilingAtEnd() const { return index != nullptr; }
    // Back to key order, the index dropped; nothing when in key order.
    void RestoreKeyOrder();

private:
    struct KeyIndex;
    KeyIndex* index = nullptr;  // a plain pointer: the lists' owners are moved as bytes
};

struct OtherUndoImageKeys;
struct DetailUndoImageKeys;

// Re-applied by tag, then as the tag's manager orders its images.
class OtherUndoRecordList : public KeyedUndoImageList<OtherUndoRecord, OtherUndoImageKeys> {
public:
    // Files one change into the image of its key.
    void Record(int32_t kind, const OtherRecKey& key, uint8_t maskFlag, int32_t length, const void* first,
                const void* second);
    // Record of the creation of n empty records (no image either side), the
    // key's incident and the n - 1 after it, in turn. A run sorting after the
    // last image is filed with one growth of the list.
    void RecordGapCreations(const OtherRecKey& first, uint8_t maskFlag, int32_t length, int32_t n);
};

class DetailUndoRecordList : public KeyedUndoImageList<DetailUndoRecord, DetailUndoImageKeys> {
public:
    void Record(int32_t kind, const DetailRecKey& key, uint8_t maskFlag, const DETAILBLOCK* first,
                const DETAILBLOCK* second);
    void RecordGapCreations(const DetailRecKey& first, uint8_t maskFlag, int32_t n);
};

// A run of new entries, each numbered past the last image, is the bulk of
// the images an edit of thousands of beats files: one image object each, made
// when the entry is and freed with the edit, though nothing may ever read it
// (a history dropped, a document closed). Such filings, and the changes that
// fold into an entry of the run while it keeps its created kind, wait as
// copies of their records in a few large blocks; whatever reads or changes
// the list otherwise makes the images first, by filing the waiting calls in
// their order, so that everything it finds is what filing each call at once
// gives. The counts and figures the list reports need no images: every
// waiting image is of kind created.
class EntryUndoRecordList : public UndoImageList<EntryUndoRecord> {
public:
    EntryUndoRecordList() = default;
    EntryUndoRecordList(const EntryUndoRecordList& other);
    EntryUndoRecordList& operator=(const EntryUndoRecordList& other);
    ~EntryUndoRecordList() override;

    void Record(int32_t kind, int32_t entryNumber, const StvEntry* first, const StvEntry* second);
    // Record of the creation of StvEntry(record).
    void RecordCreation(int32_t entryNumber, const ENTRYREC& record);
    // RecordCreation of each record under its own number, in turn. Numbers
    // rising past the last image's are filed with one growth of the list.
    void RecordCreations(const ENTRYREC* records, int32_t n);
    // RecordCreations of the run's records: a run past the last image
    // waits as its description, its records made only with its images.
    void RecordCreationRun(const EntryRun& run);
    void Insert(const EntryUndoRecord& incoming);
    void Finalize() { DropEmptyImages(); }
    // Images that cancel out stay (of kind none) until the next Finalize.
    void MergeFrom(const EntryUndoRecordList& other);
    void ApplyUndo(UndoApplyTarget& target, UndoApplyProgress* progress) const;
    void ApplyRedo(UndoApplyTarget& target, UndoApplyProgress* progress) const;

    // The list as read from outside: the waiting images are made first.
    int32_t GetCount() const;
    int32_t GetAllocated() const;
    bool IsEmpty() const { return GetCount() == 0; }
    EntryUndoRecord* ImageAt(int32_t index) const;
    StvStrictSmartPtr<EntryUndoRecord>* GetItems();
    const StvStrictSmartPtr<EntryUndoRecord>* GetItems() const;
    int32_t CountChanges() const;
    void DropEmptyImages();

    int32_t GetMemorySize() const override;
    int32_t CountObjects() const override;
    int32_t CountRecords() const override;
    int32_t GetUnusedMemory() const override;

private:
    struct Waiting;
    using Images = UndoImageList<EntryUndoRecord>;

    // The three filings as made at once.
    void RecordNow(int32_t kind, int32_t entryNumber, const StvEntry* first, const StvEntry* second);
    void RecordCreationNow(int32_t entryNumber, const ENTRYREC& record);
    void RecordCreationsNow(const ENTRYREC* records, int32_t n);
    void RecordCreationRunNow(const EntryRun& run);
    // Keeps a Record call waiting, with copies of its entries.
    void Wait(int32_t kind, int32_t entryNumber, const StvEntry* first, const StvEntry* second);
    // The number of the last image, the waiting ones included; 0 for none.
    int32_t LastNumber() const;
    // Whether n more images may wait: far fewer than the list can hold.
    bool MayWait(int32_t n) const;
    // Files the waiting calls; nothing when none waits. Reading a list
    // counts as not changing it, so a const list makes its images too.
    void MakeWaitingImages() const;

    Waiting* waiting = nullptr;  // a plain pointer: the lists' owners are moved as bytes
};

class TextUndoRecordList : public UndoImageList<TextUndoRecord> {
public:
    void Record(int32_t kind, uint16_t tag, uint16_t number, const char* first, const char* second);
    void Insert(const TextUndoRecord& incoming);
    void Finalize() { DropEmptyImages(); }
    void MergeFrom(const TextUndoRecordList& other);
    void ApplyUndo(UndoApplyTarget& target, UndoApplyProgress* progress) const;
    void ApplyRedo(UndoApplyTarget& target, UndoApplyProgress* progress) const;
};

// Graphic and preset images: changes arrive as whole images and are folded
// with MergeImage.
template <typename Image>
class FileUndoRecordList : public UndoImageList<Image> {
public:
    void Insert(const Image& incoming);
    void Finalize() { this->DropEmptyImages(); }
    void MergeFrom(const FileUndoRecordList& other)
    {
        for (int32_t i = 0; i < other.GetCount(); ++i)
            Insert(*other.ImageAt(i));
    }
    void ApplyUndo(UndoApplyTarget& target, UndoApplyProgress* progress) const
    {
        this->ForEachImage(false, progress, [&](const Image& image) { image.ApplyUndo(target); });
    }
    void ApplyRedo(UndoApplyTarget& target, UndoApplyProgress* progress) const
    {
        this->ForEachImage(true, progress, [&](const Image& image) { image.ApplyRedo(target); });
    }
};

// The list owns its images: copying the list copies every image, removing
// one deletes it.
using GraphicUndoRecordList = FileUndoRecordList<GraphicUndoRecord>;
using PresetUndoRecordList = FileUndoRecordList<PresetUndoRecord>;

// Search order of graphic and preset images: the entry number.
template <typename Image>
int FileUndoSearchCompare(const void* key, const void* item, void*)
{
    const uint16_t number = *static_cast<const uint16_t*>(key);
    const uint16_t other = (*static_cast<const StvStrictSmartPtr<Image>*>(item))->entryNumber;
    return number < other ? -1 : (number > other ? 1 : 0);
}

template <typename Image>
void FileUndoRecordList<Image>::Insert(const Image& incoming)
{
    this->InsertImage(FileUndoSearchCompare<Image>, &incoming.entryNumber, incoming);
}

template <typename Image>
int32_t UndoImageList<Image>::CountChanges() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < this->count; ++i)
        if (this->GetItems()[i]->kind != kUndoChangeNone)
            ++n;
    return n;
}

template <typename Image>
void UndoImageList<Image>::DropEmptyImages()
{
    this->RemoveIf([](const StvStrictSmartPtr<Image>& image) { return image->kind == kUndoChangeNone; });
    this->ResizeStorage(this->count, true);
}

template <typename Image>
template <typename Compare>
int32_t UndoImageList<Image>::Locate(Compare compare, const void* key, bool* found) const
{
    *found = false;
    const int32_t near = LocateNearLastFiled(compare, key, found);
    if (near >= 0)
        return near;
    // The newest image, then the one before it (a new record's neighbour
    // is filed with it).
    for (int32_t at = this->count - 1; at >= 0 && at >= this->count - 2 && this->GetItems(); --at) {
        const int order = compare(key, &this->GetItems()[at], nullptr);
        if (order > 0)
            return at + 1;
        if (order == 0) {
            *found = true;
            return at;
        }
    }
    if (this->count <= 2)
        return 0;
    // The list's binary search (SearchSorted), with the comparison inlined.
    const StvStrictSmartPtr<Image>* items = this->GetItems();
    return BinarySearchBy(this->count, [&](int32_t at) { return compare(key, &items[at], nullptr); }, found);
}

template <typename Image>
template <typename Compare>
int32_t UndoImageList<Image>::LocateNearLastFiled(Compare compare, const void* key, bool* found) const
{
    const int32_t at = lastFiled;
    if (!inKeyOrder || at < 0 || at >= this->count || !this->GetItems())
        return -1;
    const StvStrictSmartPtr<Image>* items = this->GetItems();
    const int order = compare(key, &items[at], nullptr);
    if (order == 0) {
        *found = true;
        return at;
    }
    if (order > 0) {
        // After the image: before its successor, or past the end.
        if (at + 1 == this->count)
            return this->count;
        const int next = compare(key, &items[at + 1], nullptr);
        if (next == 0)
            *found = true;
        return next <= 0 ? at + 1 : -1;
    }
    // Before the image: after its predecessor, or at the start.
    if (at == 0)
        return 0;
    const int previous = compare(key, &items[at - 1], nullptr);
    if (previous == 0) {
        *found = true;
        return at - 1;
    }
    return previous > 0 ? at : -1;
}

template <typename Image>
template <typename Compare>
Image* UndoImageList<Image>::FindOrAdd(Compare compare, const void* key)
{
    bool found = false;
    const bool wasEmpty = this->count == 0;
    const int32_t at = Locate(compare, key, &found);
    if (found) {
        NoteFiled(at, wasEmpty);
        return this->GetItems()[at].Get();
    }
    if (!this->InsertAt(at, 1, nullptr))
        return nullptr;
    NoteFiled(at, wasEmpty);
    return this->GetItems()[at].Get();
}

template <typename Image>
Image* UndoImageList<Image>::AddAfterLast()
{
    const bool wasEmpty = this->count == 0;
    const int32_t at = this->count;
    if (!this->InsertAt(at, 1, nullptr))
        return nullptr;
    NoteFiled(at, wasEmpty);
    return this->GetItems()[at].Get();
}

template <typename Image>
Image* UndoImageList<Image>::AddRunAfterLast(int32_t n)
{
    const bool wasEmpty = this->count == 0;
    const int32_t at = this->count;
    if (n < 1 || !this->InsertAt(at, n, nullptr))
        return nullptr;
    // As filed one by one: the list is in key order from an empty start, and
    // the place filed last is the last image.
    NoteFiled(at + n - 1, wasEmpty);
    return this->GetItems()[at].Get();
}

template <typename Image>
template <typename Make>
bool UndoImageList<Image>::AddMadeRunAfterLast(int32_t n, Make make)
{
    const bool wasEmpty = this->count == 0;
    const int32_t at = this->count;
    // The storage grows as for AddRunAfterLast's insert at the end.
    if (n < 1 || int64_t(at) + n > INT32_MAX || !this->ResizeStorage(at + n, false))
        return false;
    using Pointer = StvStrictSmartPtr<Image>;
    Pointer* const items = this->GetItems();
    for (int32_t i = 0; i < n; ++i)
        new (items + at + i) Pointer(typename Pointer::TakeMade{}, make(i));
    NoteFiled(at + n - 1, wasEmpty);
    return true;
}

template <typename Image>
template <typename Compare>
void UndoImageList<Image>::InsertImage(Compare compare, const void* key, const Image& incoming)
{
    bool found = false;
    const bool wasEmpty = this->count == 0;
    const int32_t at = Locate(compare, key, &found);
    if (found) {
        NoteFiled(at, wasEmpty);
        this->GetItems()[at]->MergeImage(incoming);
        return;
    }
    const StvStrictSmartPtr<Image> copy(&incoming);
    if (this->InsertAt(at, 1, &copy))
        NoteFiled(at, wasEmpty);
}
