// One staff slot of an instruments-used list, stored as two consecutive
// 12-byte incidences of other record 159 (cmper = list id; slot index i, 0-based,
// occupies incidences 2i and 2i + 1).
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/records/measure_position.h"

constexpr uint16_t kInstUsedTag = 159;

// Slot kinds.
enum : int16_t {
    kInstSlotStaff = 0,     // a notated staff
    kInstSlotNonStaff = 1,  // not a notated staff: skipped wherever staves are counted
};

// The staff number of the placeholder that opens every reserved list.
constexpr int16_t kInstSlotPlaceholder = 0x7FFF;

struct INSTUSED {
    int16_t inst = 0;      // staff number; 0 ends the list
    int16_t slotKind = 0;  // kInstSlotStaff, kInstSlotNonStaff; other values are carried
    int16_t carried1 = 0;  // further slot data, carried unchanged
    int16_t carried2 = 0;
    int32_t separ = 0;     // distance from the top of the system, VVPU, negative downwards
    MeasRange range;       // the measures the slot applies to

    // Zero, with the range of the whole piece: (1, 0) to (32767, end).
    INSTUSED();
    // Constructed, then slot index i of a stored list loaded.
    INSTUSED(uint16_t list, int32_t slotIndex);

    // Loads slot index i of a list of the current document and part. True
    // when both incidences exist (the out count is then the list's number of
    // slots); otherwise the slot becomes a new slot and false.
    bool Load(uint16_t list, int32_t slotIndex, int16_t* slotCount = nullptr);

    // Stores the slot at index i of a list (-1 appends). A reserved list
    // gets its placeholder first when it has none, and a fresh slot of this
    // staff and kind at the default distance of its index. With keepPair,
    // lists 0 and 65400 keep each other in step: the slot also goes to the
    // partner's slot of the same staff (never the partner's index 0).
    bool Save(uint16_t list, int32_t slotIndex, bool keepPair) const;

    bool IsNonStaffSlot() const { return slotKind == kInstSlotNonStaff; }
    // Only a staff slot can become a non-staff slot and back: other kinds are
    // carried as they are.
    void SetKind(int16_t kind);
    // False when the measure lies before a set range start or after a set end.
    bool IsInMeasureRange(int16_t measure) const;
    // Staff, distance, kind and range equal; the carried words do not count.
    bool IsEqual(const INSTUSED& other) const;
    // Reverses the byte order of each field, for data of the other byte order.
    void SwapBytes();
};
static_assert(sizeof(INSTUSED) == 24);
static_assert(offsetof(INSTUSED, separ) == 8);
static_assert(offsetof(INSTUSED, range) == 12);

// Incidence 2i of the list exists.
bool InstSlotExists(uint16_t list, int32_t slotIndex);
// The list has any slot.
bool InstListExists(uint16_t list);
