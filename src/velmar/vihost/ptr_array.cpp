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
    if (count == capacity) {
        if (capacity > INT32_MAX - kGrowth)
            return 0;
        const int32_t grown = capacity + kGrowth;
        void* larger = std::realloc(data, sizeof(zaLib::CharString*) * size_t(grown));
        if (!larger)
            return 0;
        data = static_cast<zaLib::CharString**>(larger);
        capacity = grown;
    }
    int32_t index = count;
    if (position >= 1 && position <= count) {
        index = position - 1;
        std::memmove(data + index + 1, data + index, sizeof(zaLib::CharString*) * size_t(count - index));
    }
    data[index] = item;
    ++count;
    return index + 1;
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
