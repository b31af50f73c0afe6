// A note's pitch word read back as displacement and alteration, for tests
// that check where notes landed.
#pragma once

#include <cstdint>

#include "velmar/entry/pitch_words.h"

struct Pitch {
    int16_t displacement;
    int16_t alteration;
};

inline Pitch PitchOf(uint16_t pitchWord)
{
    Pitch pitch{};
    pitch.displacement = PitchWordToDisplacement(pitchWord, &pitch.alteration);
    return pitch;
}
