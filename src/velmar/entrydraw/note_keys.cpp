/*
 * Gets a note's MIDI key in two steps: the context yields displacement and alteration, then the
 * key spec turns these into a key.
 */
#include "velmar/entrydraw/note_keys.h"

#include "velmar/entrydraw/key_spec.h"
#include "velmar/records/pitch_context.h"

int16_t NoteToMidiKey(const KeySpec* keySpec, const ENOTE& note, const PitchContext& context, int32_t, int32_t)
{
    int16_t alteration = 0;
    const int16_t displacement = ConvertNoteWithPitchContext(note, context, &alteration);
    const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
    return key.StepToMidiKey(displacement, alteration);
}
