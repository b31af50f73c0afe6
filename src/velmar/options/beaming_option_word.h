// The document's beaming option word.
#pragma once

#include <cstdint>

enum : uint16_t {
    kBeamingClearEntryBeamFlags = 0x0004,  // spacing layout clears entry flag bits 0x08 and 0x10
    kBeamingFourEighthsInFourFour = 0x0008,
};

uint16_t GetBeamingOptionWord();
void SetBeamingOptionWord(uint16_t value);
