// Whether a notated duration can be written as one note value: a power of
// two of the VDU unit (1024 per quarter), or, where dots are allowed, such a
// value followed by consecutive halves.
#pragma once

#include <cstdint>

// The named note values, in VDU.
constexpr int32_t DBREVE = 0x8000;
constexpr int32_t BREVE = 0x4000;
constexpr int32_t DWHOLE = 8192;
constexpr int32_t WHOLE = 4096;
constexpr int32_t HALF = 2048;
constexpr int32_t QUARTER = 1024;
constexpr int32_t EIGHTH = 512;
constexpr int32_t SIXTEENTH = 256;
constexpr int32_t THIRTYSECOND = 128;
constexpr int32_t SIXTYFOURTH = 64;
constexpr int32_t ONETWENTYEIGHTH = 32;
constexpr int32_t TWOFIFTYSIXTH = 16;
constexpr int32_t FIVETWELFTH = 8;
constexpr int32_t TENTWENTYFOURTH = 4;
constexpr int32_t TWENTYFORTYEIGHTH = 2;
constexpr int32_t FORTYNINETYSIXTH = 1;
// A breve with fourteen dots: the longest duration that can be legal.
constexpr int32_t MAX_LEGAL_DUR = DBREVE - 1;

// True when the duration is legal. `nearest` (may be null) receives the
// longest legal duration built from the duration's leading bits: 0 for a
// duration of 0 or less, BREVE above MAX_LEGAL_DUR.
bool legaldur(int32_t duration, int32_t* nearest, bool dotsAllowed);
