/*
 * Respells the notes of a run of entries for a key. A table of 128 pitch words is built once from
 * the key, then each note is turned into its MIDI key and replaced by the table's word.
 */
#include "stv/midifile/key_table.h"

#include "velmar/entry/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/entrydraw/note_keys.h"
#include "velmar/records/layer_frame.h"
#include "velmar/records/pitch_context.h"
#include "velmar/records/pitch_words.h"

namespace {

constexpr int16_t kMidiKeyCount = 128;

}  // namespace

void ApplyKeyTableToEntries(LTGRAF& frame, int32_t first, int32_t last, int32_t start, int32_t end,
                            const KeySpec* keySpec)
{
    const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
    uint16_t table[kMidiKeyCount];
    for (int16_t midiKey = 0; midiKey < kMidiKeyCount; ++midiKey) {
        int16_t alteration = 0;
        const int16_t displacement = key.MidiKeyToDisplacement(midiKey, &alteration);
        table[midiKey] = DisplacementToPitchWord(displacement, alteration);
    }
    const int32_t count = frame.GetEntryCount();
    for (int32_t i = first < 0 ? 0 : first; i < last && i < count; ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        // An invalid entry ends the walk, while a rest or an entry outside the time window is
        // merely passed over.
        if (!(entry.flags & kEntryValid))
            break;
        if (!(entry.flags & kEntryIsNote) || entry.elapsed < start || entry.elapsed > end)
            continue;
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            int16_t midiKey = NoteToMidiKey(nullptr, entry.notes[n], PitchContext(nullptr, false, false, 0));
            // Keeps the index inside the table: -3 becomes 0 and 130 becomes 127.
            midiKey = midiKey < 0 ? int16_t(0) : midiKey >= kMidiKeyCount ? int16_t(kMidiKeyCount - 1) : midiKey;
            entry.notes[n].pitchWord = table[midiKey];
        }
    }
}
