// Spelling hints of the intermediate note form between the two respelling
// passes (LTGRAF::RespellNotesInKey, then LTGRAF::RespellNotesForKey): the
// pitch word holds the note's MIDI key and the note word says how to spell
// it.
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"

class KeySpec;

enum : uint32_t {
    kRespellNeedsAlteration = 0x00800000,  // spell next to a step of the key
    kRespellLoweredAbove = 0x00400000,     // as the step above, lowered (else the step below, raised)
    kRespellShowAccidental = 0x00200000,   // the accidental is shown
};

// The step counted from C (octave x 7 + step) that the note's MIDI key and
// hint select in the key. A pitch class that is no step of the key and has
// no hint takes the side the key's chromatic table prefers for it; 0 when
// the key has no step at all (the search is bounded by one octave).
int16_t RespellStepOfMidiKey(const ENOTE& note, const KeySpec& key);
// The note in the intermediate form spelled in the key: displacement from
// the tonic plus its alteration; the answer is the note.
ENOTE RespellNoteForKey(ENOTE& note, const KeySpec& key);
