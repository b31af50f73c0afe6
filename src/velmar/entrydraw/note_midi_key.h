// The MIDI key a note sounds at in a pitch context.
#pragma once

#include <cstdint>

#include "velmar/entry/enote.h"

class PitchContext;

// The note's displacement and alteration in the context, played in the
// context's key (the key without sharps or flats when it has none).
int16_t NoteToMidiKey(const ENOTE& note, const PitchContext& context);
