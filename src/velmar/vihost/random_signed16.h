// The 16-bit random source of the host: a value in -32768..32767 from two
// draws of the runtime's generator, whose own range may be as small as 15 bits.
#pragma once

#include <cstdint>

// Twice the first draw, plus the lowest bit of a second draw, minus 32768.
int32_t RandomSigned16();
