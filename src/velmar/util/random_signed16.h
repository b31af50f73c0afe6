// The 16-bit random source of the host: a value in -32768..32767 from two
// draws of the runtime's generator, whose own range may be as small as 15 bits.
#pragma once

#include <cstdint>

// Twice the first draw, plus the lowest bit of a second draw, minus 32768.
int32_t RandomSigned16();
// A value from the smaller to the larger of a and b (as signed 16-bit
// numbers): lo + (hi - lo) * (RandomSigned16() + 32768) / 65535. The range
// must be small enough for the product to stay within 32 bits.
int16_t RandomShortInRange(int16_t a, int16_t b);
// Every byte becomes RandomShortInRange(-128, 127); the count, 0 for a null buffer.
int32_t FillRandomBytes(uint8_t* buffer, int32_t length);
