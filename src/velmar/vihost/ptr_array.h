// PtrArray: the owning array of string pointers that carries name lists
// (device names, settings lists, dialog lists) across the program.
#pragma once

#include <cstdint>

namespace zaLib {
class CharString;
}

class PtrArray {
public:
    // An owning array deletes its strings when it is emptied or destroyed.
    explicit PtrArray(bool owns);
    ~PtrArray();

    // Keeps `item` (a heap string) at the 1-based position: 1..count inserts
    // before that item, any other position appends. A null item is refused.
    // Answers the position used, 0 when nothing was stored.
    int32_t Add(int32_t position, zaLib::CharString* item);
    // The item at the 0-based index; null outside 0..count-1.
    zaLib::CharString* At(int32_t index) const;
    int32_t GetCount() const { return count; }
    // Deletes the items when owning, frees the storage; the array stays usable.
    void DeleteAll();

private:
    // The storage grows by this many entries at a time.
    static constexpr int32_t kGrowth = 16;

    zaLib::CharString** data = nullptr;
    uint8_t owns;
    int32_t count = 0;
    int32_t capacity = 0;

    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;
};
