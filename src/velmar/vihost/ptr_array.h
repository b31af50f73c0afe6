// PtrArray: the owning array of string pointers that carries name lists
// (device names, settings lists, dialog lists, the section names of a
// settings store, file lists) across the program.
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
    // A full array grows by 16 entries. Answers the position used, 0 when
    // nothing was stored.
    int32_t Add(int32_t position, zaLib::CharString* item);
    // Sets the room for items. Items past a smaller room are dropped from the
    // end (deleted when owning). False when the storage cannot be had (a room
    // of 2^30 items or more never can); the array is then unchanged.
    bool SetCapacity(int32_t newCapacity);
    // The item at the 0-based index; null outside 0..count-1.
    zaLib::CharString* At(int32_t index) const;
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

    zaLib::CharString** data = nullptr;
    uint8_t owns;
    int32_t count = 0;
    int32_t capacity = 0;

    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;
};
