// SplitMeasureRec: how a staff system shares a measure split across systems
// (other record 152, cmper = system number, one 12-byte incidence, per part).
// The system may end with the first part of a split measure and may begin
// with a later part of one; widths and offsets are in VVPU before the
// system's horizontal stretch.
#pragma once

#include <cstdint>

constexpr uint16_t kSplitMeasureTag = 152;

struct SplitMeasureRec {
    int16_t splitMeasure = 0;     // split at the end of this system; 0 none
    int16_t splitWidth = 0;       // width of its first part
    int16_t continuedMeasure = 0; // continued at the start of this system; 0 none
    int16_t continuedOffset = 0;  // where this system's part begins in the measure
    int16_t continuedWidth = 0;   // width of this system's part
    int16_t reserved = 0;

    // Zeroed, then loaded (stays zero when there is none).
    void Init(int16_t system);
    // True when the system has a record.
    bool Load(int16_t system);
    bool Save(int16_t system) const;
    // Neither a split nor a continued measure: nothing worth storing.
    bool IsEmpty() const { return splitMeasure == 0 && continuedMeasure == 0; }
};
static_assert(sizeof(SplitMeasureRec) == 12);

// Deletes every incidence of the system's record.
bool DeleteSplitMeasureRec(int16_t system);
