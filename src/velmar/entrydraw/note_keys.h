// A note's sounding key in a key signature.
#pragma once

#include <cstdint>

#include "velmar/entry/enote.h"

class KeySpec;
class PitchContext;

// The MIDI key the note sounds in the key (null: the key without sharps or
// flats), read through the context. The percussion map index and entry
// number are accepted for maps that give note types keys of their own; no
// map is read yet.
int16_t NoteToMidiKey(const KeySpec* keySpec, const ENOTE& note, const PitchContext& context,
                      int32_t mapIndex = -1, int32_t entryNumber = 0);
