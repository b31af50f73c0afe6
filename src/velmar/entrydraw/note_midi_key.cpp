/*
 * Finds the MIDI key of a note by converting it to a displacement and alteration, which the
 * context's key then resolves.
 */
#include "velmar/entrydraw/note_midi_key.h"

#include "velmar/entrydraw/key_spec.h"
#include "velmar/records/pitch_context.h"

int16_t NoteToMidiKey(const ENOTE& note, const PitchContext& context)
{
    int16_t alteration = 0;
    const int16_t displacement = ConvertNoteWithPitchContext(note, context, &alteration);
    const KeySpec& key = context.keySpec ? *context.keySpec : GetEmptyKeySpec();
    return key.StepToMidiKey(displacement, alteration);
}
