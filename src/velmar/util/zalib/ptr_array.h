// PtrArray: the owning array of pointers that carries lists across the
// program: name lists (device names, settings lists, dialog lists, the
// section names of a settings store) as `PtrArray` of strings, and the file
// handles a folder listing finds as `zaLib::zaFileList`. One implementation,
// `PtrArrayOf`, serves every item type; each item type's instance is made
// once, beside the type (explicit instantiation), so the array deletes only
// items whose type is complete.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zaLib {
class CharString;
}

template <class Item>
class PtrArrayOf {
public:
    // An owning array deletes its items when it is emptied or destroyed.
    explicit PtrArrayOf(bool ownsItems) : owns(ownsItems ? 1 : 0) {}
    ~PtrArrayOf() { DeleteAll(); }
    PtrArrayOf(const PtrArrayOf&) = delete;
    PtrArrayOf& operator=(const PtrArrayOf&) = delete;

    // Keeps `item` (a heap object) at the 1-based position: 1..count inserts
    // before that item, any other position appends. A null item is refused.
    // A full array grows by 16 entries. Answers the position used, 0 when
    // nothing was stored.
    int32_t Add(int32_t position, Item* item);
    // Sets the room for items. Items past a smaller room are dropped from the
    // end (deleted when owning). False when the storage cannot be had (a room
    // of 2^30 items or more never can); the array is then unchanged.
    bool SetCapacity(int32_t newCapacity);
    // The item at the 0-based index; null outside 0..count-1.
    Item* At(int32_t index) const { return data && index >= 0 && index < count ? data[index] : nullptr; }
    int32_t GetCount() const { return count; }
    int32_t GetCapacity() const { return capacity; }
    bool OwnsItems() const { return owns != 0; }
    // Deletes the items when owning, frees the storage; the array stays usable.
    void DeleteAll();

private:
    // The storage grows by this many entries at a time.
    static constexpr int32_t kGrowth = 16;
    // Rooms of this many items or more are refused.
    static constexpr int32_t kCapacityLimit = int32_t(1) << 30;

    Item** data = nullptr;
    uint8_t owns;
    int32_t count = 0;
    int32_t capacity = 0;
};

template <class Item>
int32_t PtrArrayOf<Item>::Add(int32_t position, Item* item)
{
    if (!item)
        return 0;
    if (count == capacity && (capacity > kCapacityLimit - kGrowth || !SetCapacity(capacity + kGrowth)))
        return 0;
    int32_t index = count;
    if (position >= 1 && position <= count) {
        index = position - 1;
        std::memmove(data + index + 1, data + index, sizeof(Item*) * size_t(count - index));
    }
    data[index] = item;
    ++count;
    return index + 1;
}

template <class Item>
bool PtrArrayOf<Item>::SetCapacity(int32_t newCapacity)
{
    if (newCapacity == capacity)
        return true;
    if (newCapacity < 0 || newCapacity >= kCapacityLimit)
        return false;
    Item** block = nullptr;
    if (newCapacity > 0) {
        block = static_cast<Item**>(std::malloc(sizeof(Item*) * size_t(newCapacity)));
        if (!block)
            return false;
    }
    // Items that no longer fit go from the end.
    while (count > newCapacity) {
        --count;
        if (owns)
            delete data[count];
    }
    if (count > 0)
        std::memcpy(block, data, sizeof(Item*) * size_t(count));
    std::free(data);
    data = block;
    capacity = newCapacity;
    return true;
}

template <class Item>
void PtrArrayOf<Item>::DeleteAll()
{
    if (data && owns) {
        for (int32_t i = 0; i < count; ++i)
            delete data[i];
    }
    std::free(data);
    data = nullptr;
    count = 0;
    capacity = 0;
}

// The array of strings.
class PtrArray : public PtrArrayOf<zaLib::CharString> {
public:
    using PtrArrayOf::PtrArrayOf;
};

extern template class PtrArrayOf<zaLib::CharString>;
