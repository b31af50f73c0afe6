/*
 * Keeps the pointers packed at the front of one slot array: the first `count` slots are in use,
 * and those from there to `capacity` are null. The public methods that can destroy an item come in
 * pairs, which pass DestroyItem or DestroyString to one shared private routine. The slots are
 * void* and record no type, so an owning list must be used with the same form from its first
 * insertion to its last removal.
 */
#include "velmar/util/ptr_list.h"

#include <cstring>

#include "velmar/util/bounded_copy.h"
#include "velmar/util/tutorix/char_string.h"

namespace Tutorix {

namespace {

// The list grows this many slots at a time.
constexpr int32_t kGrowSlots = 16;

void DestroyString(void* item)
{
    delete static_cast<CharString*>(item);
}

// Insert stores the pointer as a PtrListItem*, so this cast gets the same address back, and the
// virtual destructor reaches the derived class.
void DestroyItem(void* item)
{
    delete static_cast<PtrListItem*>(item);
}

}  // namespace

PtrList::~PtrList()
{
    delete[] items;
}

void PtrList::Init(bool owns)
{
    delete[] items;
    count = 0;
    capacity = 0;
    items = nullptr;
    ownsItems = owns;
}

void* PtrList::Get(int32_t index) const
{
    if (!items || index < 0 || index >= count)
        return nullptr;
    return items[index];
}

void PtrList::InsertItem(int32_t position, void* item, Destroy destroy)
{
    if (!item)
        return;
    // Growth comes before the count changes, because Resize copies `count` slots. It destroys
    // nothing here, as the new capacity is above the count.
    if (count >= capacity)
        Resize(capacity + kGrowSlots, destroy);
    const int32_t oldCount = count;
    ++count;
    if (position >= 1 && position <= oldCount) {
        const int32_t at = position - 1;
        // With three items and position 2, `at` is 1 and slots 1 and 2 move to 2 and 3. The bound
        // is the room left from the target slot on.
        MoveMemoryBounded(items + at + 1, size_t(capacity - at - 1) * sizeof(void*), items + at,
                          size_t(oldCount - at) * sizeof(void*));
        items[at] = item;
    } else {
        items[oldCount] = item;
    }
}

void PtrList::Insert(int32_t position, PtrListItem* item)
{
    InsertItem(position, item, DestroyItem);
}

void PtrList::InsertString(int32_t position, CharString* string)
{
    InsertItem(position, string, DestroyString);
}

void PtrList::RemoveItem(int32_t position, Destroy destroy)
{
    if (!items || position < 1 || position > count)
        return;
    const int32_t at = position - 1;
    if (ownsItems && items[at])
        destroy(items[at]);
    std::memmove(items + at, items + at + 1, size_t(count - at - 1) * sizeof(void*));
    --count;
    items[count] = nullptr;
}

void PtrList::RemoveAt(int32_t position)
{
    RemoveItem(position, DestroyItem);
}

void PtrList::RemoveStringAt(int32_t position)
{
    RemoveItem(position, DestroyString);
}

void PtrList::Resize(int32_t n, Destroy destroy)
{
    if (n == capacity || n < 0)
        return;
    capacity = n;
    // Dropping the surplus first brings the count down to n at most, so the copy below fits the
    // new slots.
    while (count > n) {
        --count;
        if (ownsItems && items[count])
            destroy(items[count]);
    }
    void** slots = n > 0 ? new void*[size_t(n)]() : nullptr;
    // For n = 0 there are no new slots and nothing is left to copy.
    if (items && slots)
        std::memcpy(slots, items, size_t(count) * sizeof(void*));
    delete[] items;
    items = slots;
}

void PtrList::SetCapacity(int32_t n)
{
    Resize(n, DestroyItem);
}

void PtrList::SetStringCapacity(int32_t n)
{
    Resize(n, DestroyString);
}

void PtrList::Clear(Destroy destroy)
{
    if (ownsItems)
        for (int32_t i = 0; i < count; ++i)
            if (items[i])
                destroy(items[i]);
    delete[] items;
    items = nullptr;
    count = 0;
    capacity = 0;
}

void PtrList::DeleteAll()
{
    Clear(DestroyItem);
}

void PtrList::DeleteAllStrings()
{
    Clear(DestroyString);
}

int32_t PtrList::FindString(const CharString& string) const
{
    const int length = string.GetLength();
    for (int32_t i = 0; i < count; ++i) {
        const auto* item = static_cast<const CharString*>(items[i]);
        if (item && item->GetLength() == length && std::memcmp(item->GetText(), string.GetText(), size_t(length)) == 0)
            return i;
    }
    return -1;
}

}  // namespace Tutorix
