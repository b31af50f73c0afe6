// Keeping the independent key and time signatures of a staff filled: a staff
// whose spec allows its own key or time signature holds one record per
// measure (IndepSigRec), started from the measure's own signatures and then
// edited on its own.
#pragma once

#include <cstdint>

// Bits of the staff spec's flag word B (byte 22).
constexpr uint16_t kStaffIndependentKey = 0x8000;
constexpr uint16_t kStaffIndependentTime = 0x4000;

// For each measure from `first` to `last` (limited to the document's
// measures; the walk stops at a measure that does not load): when the staff
// has an independent key or time signature there, the part of its record
// not yet set starts from the measure's own key, time signature and, when
// the measure uses one, displayed time signature (composite lists
// duplicated); otherwise the staff's record of that measure is deleted.
void InitIndepSigsForStaff(int16_t staff, int16_t first, int16_t last);
