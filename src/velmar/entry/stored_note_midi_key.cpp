// Finding a stored note by the key it sounds, as ties across a key change
// need it.
#include "velmar/entry/entryrec.h"
#include "velmar/entrydraw/note_keys.h"
#include "velmar/records/pitch_context.h"

const ENOTE* ENTRYREC::FindNoteByMidiKey(int16_t midiKey, const KeySpec* keySpec, int16_t interval, bool) const
{
    if (interval != 0)
        return nullptr;
    const PitchContext context(keySpec, *this);
    for (int16_t i = 0; i < noteCount && i < kMaxEntryNotes; ++i) {
        if (NoteToMidiKey(keySpec, notes[i], context) == midiKey)
            return &notes[i];
    }
    return nullptr;
}
