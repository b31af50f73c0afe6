// Words of the configuration files turned into what the engine stores: a
// clef word into a clef number, a count of semitones into a diatonic
// interval, and an interval into a staff's transposition word.
#pragma once

#include <cstdint>

// The clef of the word ("alto" 1 … "tab2" 17, compared exactly); 0, the first
// clef of the document's list, for any other word.
int16_t ClefNameToNumber(const char* name);

// Floor division: the remainder in 0 … divisor - 1, the quotient rounded
// toward minus infinity (-1 by 12 gives 11 and -1). Nothing for divisor 0.
void FloorDivMod(int16_t value, int16_t divisor, int16_t* remainder, int16_t* quotient);

// Diatonic steps in the low half, the chromatic alteration in the high half.
int32_t SemitonesToInterval(int16_t semitones);
inline int16_t IntervalSteps(int32_t interval)
{
    return int16_t(uint32_t(interval) & 0xFFFF);
}
inline int16_t IntervalAlteration(int32_t interval)
{
    return int16_t(uint32_t(interval) >> 16);
}
inline int32_t MakeInterval(int16_t steps, int16_t alteration)
{
    return int32_t((uint32_t(uint16_t(alteration)) << 16) | uint16_t(steps));
}

// The staff transposition word of the interval: keyed, the steps down in
// bits 6-11 and the key change in bits 0-5; chromatic (not keyed), bit
// 0x2000 with the steps down in bits 0-7 and the alteration in bits 8-11.
uint16_t MakeTranspositionWord(int32_t interval, bool keyed);
