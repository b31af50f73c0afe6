// Respelling the notes of a frame through the key tables.
#include "velmar/entry/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/entrydraw/note_keys.h"
#include "velmar/records/layer_frame.h"
#include "velmar/records/pitch_context.h"
#include "velmar/records/pitch_words.h"

namespace {

// Writes every note of the frame's note entries, read in `from`, as `to`
// spells its sounding pitch.
void RespellFrameNotes(LTGRAF& frame, const KeySpec* from, const KeySpec& to)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        if (!(entry.flags & kEntryIsNote))
            continue;
        const PitchContext context(from, false, false, entry.entryNumber);
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            const int16_t midiKey = NoteToMidiKey(from, entry.notes[n], context);
            int16_t alteration = 0;
            const int16_t displacement = to.MidiKeyToDisplacement(midiKey, &alteration);
            entry.notes[n].pitchWord = DisplacementToPitchWord(displacement, alteration);
        }
    }
}

}  // namespace

void LTGRAF::RespellNotesInKey(const KeySpec* keySpec)
{
    RespellFrameNotes(*this, keySpec, GetEmptyKeySpec());
}

void LTGRAF::RespellNotesForKey(const KeySpec* keySpec)
{
    RespellFrameNotes(*this, keySpec, keySpec ? *keySpec : GetEmptyKeySpec());
    SortAllNotesForKey(keySpec);
}
