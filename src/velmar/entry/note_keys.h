// A note's sounding key in a key signature, and moving a note by an
// interval so that it sits a number of staff steps away and sounds a given
// number of semitones away.
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"

class KeySpec;
class PitchContext;

// Semitones of a number of diatonic steps upward in the major scale:
// 12 per seven steps, then 0, 2, 4, 5, 7, 9, 11.
int32_t DiatonicStepsToSemitones(int32_t steps);

// The MIDI key the note sounds in the key (null: the key without sharps or
// flats), read through the context with the percussion mode off. With a
// percussion map index of 0 or more, a note whose percussion note code the
// map knows sounds that map's key.
int16_t NoteToMidiKey(const KeySpec* keySpec, const ENOTE& note, const PitchContext& context,
                      int32_t mapIndex = -1, int32_t entryNumber = 0);

// Moves the note `steps` staff steps and makes it sound the steps' major-scale
// semitones plus `alteration` away (C by 2 steps and -1 gives E flat); only the
// pitch word changes. Nothing for a null note or when both are 0.
void TransposeNoteByInterval(ENOTE* note, int16_t steps, int16_t alteration, const KeySpec* keySpec,
                             const PitchContext& context);

// Moves the note `steps` staff steps, its alteration kept, as the context
// reads it; nothing for a null note or 0 steps. On a percussion staff with
// loaded note types a note (not a rest's slot) is written the percussion way.
void TransposeNoteDiatonic(ENOTE* note, int16_t steps, const PitchContext& context);
