// What is in effect for a staff at a measure: key, transposition, time
// signature, measure length and clef.
#pragma once

#include <cstdint>

#include "velmar/records/timesig.h"

#pragma pack(push, 1)
struct MeasureStaffInfo {
    int16_t key = 0;
    // What the key lookup reports for the staff's notes in the transposed
    // key: with isTransposed, low byte steps and high byte alteration
    // (chromatic); otherwise diatonic steps. 0 when the staff is shown at
    // concert pitch or does not transpose.
    int16_t transposition = 0;
    // Before the byte below: the time signature is a record of 16-bit words
    // whose member functions need them aligned.
    TIMESIG timeSig;
    uint8_t isTransposed = 0;
    int32_t measureDuration = 0;  // VDU
    int16_t shownClef = 0;
    int16_t actualClef = 0;

    // The key is the one the staff shows (transposed while the score is
    // shown transposed); both clefs are the clef in effect at the measure
    // start, the shown one 0 in percussion-staff mode; a tablature staff
    // shown in standard notation takes its fret instrument's clef for both.
    void Load(int16_t staff, int16_t measure);
};
#pragma pack(pop)
static_assert(sizeof(MeasureStaffInfo) == 19);
