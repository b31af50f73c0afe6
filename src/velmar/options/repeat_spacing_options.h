// The room between a forward repeat and what precedes it at the start of a
// line of music (option record 85, words 3 to 5), VVPU.
#pragma once

#include <cstdint>

struct RepeatSpacingOptions {
    int16_t afterClef = 64;
    int16_t afterKey = 48;
    int16_t afterTime = 48;
};

// The current document's values.
RepeatSpacingOptions& GetRepeatSpacingOptions();
