// A point of music: a staff slot of one instruments-used list crossed with a
// measure and a VDU position in it. Two points make a region.
//
// Both records are fixed byte layouts (they cross the plug-in interface and
// sit in clip files): `STVMUSICPOINT` is 10 bytes, `STVREGION` 20, packed.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

struct STVMUSICPOINT {
    uint16_t iuList = 0;   // the list the slot refers to; 0 = the score's list
    int16_t slot = 0;      // 1-based; 0 = no slot
    int16_t measure = 0;   // 1-based; 0 = no measure
    int32_t position = 0;  // VDU from the measure's start; 0x7FFFFFFF = its end

    void CopyTo(STVMUSICPOINT* out) const;
    // All four fields 0.
    bool IsEmpty() const;
    // Empty, or with both a measure and a slot.
    bool IsValid() const;
    bool operator==(const STVMUSICPOINT& other) const;
    bool operator!=(const STVMUSICPOINT& other) const { return !(*this == other); }
    // Reverses the three 16-bit fields and the position, for data of the
    // other byte order.
    void SwapBytes();
    // From the drawn entries of the point's staff in its measure (every
    // layer): the first position after the point's, else the end of the
    // measure; the last position before the point's, else the measure's start.
    // Defined with the region extension.
    int32_t NextEntryVDU() const;
    int32_t PreviousEntryVDU() const;
    // The point's measure lies in a multimeasure rest (defined with the tie
    // marks of entry drawing).
    bool IsInMultiMeasRest() const;
};
static_assert(sizeof(STVMUSICPOINT) == 10);

// A start point and an end point, nothing else. New regions are empty.
struct STVREGION {
    STVMUSICPOINT start;
    STVMUSICPOINT end;

    void CopyFrom(const STVREGION& source);
};
static_assert(sizeof(STVREGION) == 20);

#pragma pack(pop)

// Orders two points in time: by measure, then by position, both signed; the
// lists and slots are ignored. -1, 0 or 1.
int CompareMusicPositions(const STVMUSICPOINT& a, const STVMUSICPOINT& b);
