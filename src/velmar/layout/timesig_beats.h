// Where a beat of a time signature starts: what reading a measure position
// such as "12|3|100" needs of a time signature. TIMESIG::GetVduOfBeat in
// free-function form, kept beside timesig.h until TIMESIG takes it over.
#pragma once

#include <cstdint>

struct TIMESIG;

// The sum of the durations of beats 0 .. n-1; 0 for n <= 0. A simple value's
// beats all last its beat duration. Composite values are answered the same
// way from their two words until their composite lists can be read here.
int32_t GetTimeSigVduOfBeat(const TIMESIG& timeSig, int32_t beat);
