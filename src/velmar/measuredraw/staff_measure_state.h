// What is in effect for a staff at a point of a measure: its key and its
// clef. The least form entry editing needs: independent key signatures and
// mid-measure clef lists are not read yet, so the key is the measure's own
// and the clef the one its frame holder (or the nearest earlier one) keeps.
#pragma once

#include <cstdint>

// The key code in effect for the staff in the measure; 0 when the measure
// does not load. The option byte and the four trailing values are accepted
// for the full form.
int16_t GetKeyAtStaffMeas(int16_t staff, int16_t measure, uint8_t option = 0, int32_t a = 0, int32_t b = 0,
                          int32_t c = 0, int32_t d = 0);
// The clef index in effect at the position: the holder's clef of the
// measure, else of the nearest earlier measure with a holder; 0 when none.
int16_t GetClefAtPosition(int16_t staff, int16_t measure, int32_t position);
