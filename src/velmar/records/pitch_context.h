// The context in which the notes of an entry are compared and placed by
// pitch: the key in effect, whether the staff is percussion, and the entry,
// staff and measure the notes belong to.
#pragma once

#include <cstdint>

#include "velmar/entry/enote.h"

class KeySpec;

class PitchContext {
public:
    // The shared key of code 0 (no sharps or flats) and the percussion rules;
    // everything else zero. Null stands for that shared key.
    PitchContext() = default;
    PitchContext(const KeySpec* keySpec, bool percussion, bool alteredEntry, int32_t entryNumber)
        : keySpec(keySpec), percussion(percussion), alteredEntry(alteredEntry), entryNumber(entryNumber)
    {
    }

    const KeySpec* keySpec = nullptr;
    bool percussion = true;
    bool alteredEntry = false;  // the entry has notes with note details
    int32_t entryNumber = 0;
    int16_t staff = 0;
    int16_t measure = 0;
};

// The displacement (diatonic staff step) at which the note sits in the
// context; its alteration goes to *alteration when given.
int16_t ConvertNoteWithPitchContext(const ENOTE& note, const PitchContext& context, int16_t* alteration);
