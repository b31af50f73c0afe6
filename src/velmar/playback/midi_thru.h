// The MIDI thru routing as the rest of the program asks for it: which
// virtual channel an incoming channel plays out on.
#pragma once

#include <cstdint>

// The output channel for an input virtual channel. Until a thru mode with
// its own tables is chosen, every input plays out on its own channel.
int16_t GetThruOutputChannel(int16_t inputChannel);
