// The tonic of a key as a diatonic step.
#pragma once

#include <cstdint>

// The diatonic step of the key's tonic (0 = C to 6 = B): fixed tables for
// major and minor standard keys, the key's own tables otherwise.
int16_t KeyTonicStep(uint16_t keyCode);
