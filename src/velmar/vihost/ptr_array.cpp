/*
 * Keeps string pointers in a malloc'd array that Add fills and SetCapacity resizes, deleting
 * dropped strings only when the array owns them. The count never exceeds the capacity.
 */
#include "velmar/vihost/ptr_array.h"

#include <cstdlib>
#include <cstring>

#include "velmar/util/zalib/char_string.h"

PtrArray::PtrArray(bool ownsItems) : owns(ownsItems ? 1 : 0) {}

PtrArray::~PtrArray()
{
    DeleteAll();
}

int32_t PtrArray::Add(int32_t position, zaLib::CharString* item)
{
    if (!item)
        return 0;
    // The limit is tested first so that the sum cannot overflow. After a refusal the item is still
    // the caller's to delete.
    if (count == capacity && (capacity > kCapacityLimit - kGrowth || !SetCapacity(capacity + kGrowth)))
        return 0;
    int32_t index = count;
    // Position 2 of 3 items gives index 1 and shifts two pointers up; the ranges overlap, hence
    // memmove.
    if (position >= 1 && position <= count) {
        index = position - 1;
        std::memmove(data + index + 1, data + index, sizeof(zaLib::CharString*) * size_t(count - index));
    }
    data[index] = item;
    ++count;
    return index + 1;
}

bool PtrArray::SetCapacity(int32_t newCapacity)
{
    if (newCapacity == capacity)
        return true;
    if (newCapacity < 0 || newCapacity >= kCapacityLimit)
        return false;
    // The new storage is obtained before any item is dropped, so a failed allocation changes
    // nothing. Room 0 leaves it null.
    zaLib::CharString** block = nullptr;
    if (newCapacity > 0) {
        block = static_cast<zaLib::CharString**>(std::malloc(sizeof(zaLib::CharString*) * size_t(newCapacity)));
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
        std::memcpy(block, data, sizeof(zaLib::CharString*) * size_t(count));
    std::free(data);
    data = block;
    capacity = newCapacity;
    return true;
}

zaLib::CharString* PtrArray::At(int32_t index) const
{
    if (!data || index < 0 || index >= count)
        return nullptr;
    return data[index];
}

void PtrArray::DeleteAll()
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
