// Tutorix::PtrList: the older utility library's growable array of pointers,
// which may own its items. Positions for insertion and removal count from 1,
// Get counts from 0.
//
// An owning list destroys what it removes. It holds one of two kinds of
// item, and each operation that may destroy one comes in two forms: the
// string forms destroy items as CharString, the others through the item's
// own virtual destructor (PtrListItem). An owning list is emptied by its
// owner with DeleteAll or DeleteAllStrings; the list's own destructor frees
// only the slots.
#pragma once

#include <cstdint>

namespace Tutorix {

class CharString;

// Base of the items that the non-string forms destroy.
class PtrListItem {
public:
    virtual ~PtrListItem() = default;
};

class PtrList {
public:
    explicit PtrList(bool ownsItems = false) { Init(ownsItems); }
    ~PtrList();
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    // Empty: no slots. The slots are freed; items are not destroyed.
    void Init(bool owns);

    int32_t GetCount() const { return count; }
    int32_t GetCapacity() const { return capacity; }
    bool OwnsItems() const { return ownsItems; }
    // Null when there are no slots or the index is outside 0..count-1.
    void* Get(int32_t index) const;

    // A null item is not inserted. A full list grows by 16 slots. A position
    // from 1 to the count inserts before that item; any other appends.
    void Insert(int32_t position, PtrListItem* item);
    void InsertString(int32_t position, CharString* string);
    // Nothing without slots or for a position outside 1..count; an owned
    // item is destroyed.
    void RemoveAt(int32_t position);
    void RemoveStringAt(int32_t position);
    // Nothing when n is the capacity; an owning list destroys the items past
    // n from the end.
    void SetCapacity(int32_t n);
    void SetStringCapacity(int32_t n);
    // Destroys every owned item and frees the slots.
    void DeleteAll();
    void DeleteAllStrings();
    // The 0-based index of the first string item with the same bytes; -1
    // when none.
    int32_t FindString(const CharString& string) const;

private:
    using Destroy = void (*)(void*);
    void InsertItem(int32_t position, void* item, Destroy destroy);
    void RemoveItem(int32_t position, Destroy destroy);
    void Resize(int32_t n, Destroy destroy);
    void Clear(Destroy destroy);

    int32_t count = 0;
    int32_t capacity = 0;
    void** items = nullptr;
    bool ownsItems = false;
};

}  // namespace Tutorix
