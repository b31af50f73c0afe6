/*
 * Respells the notes in a range of entries to suit a key. A table with one value per MIDI key is
 * built first from the key's chromatic words. Each note then looks up its own key there, and its
 * spelling bits become the flat or the sharp pattern or stay cleared.
 */
#include "velmar/midifile/key_table.h"

#include "velmar/entry/entryrec.h"
#include "velmar/entry/key_respelling.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/records/layer_frame.h"

namespace {

constexpr int16_t kMidiKeyCount = 128;
constexpr uint32_t kKeyTableStep = 0x80000000;
constexpr uint32_t kKeyTablePreferFlat = 0x04000000;
// Spelling bits 21-24 of a note word: shown, fixed, upper letter, again.
constexpr uint32_t kKeyTableSpellingBits = 0x01E00000;
constexpr uint32_t kKeyTableFlat = 0x01C00000;
constexpr uint32_t kKeyTableSharp = 0x01800000;

// One spelling value per MIDI key: the key's chromatic word of its pitch
// class counted from the key's base.
void BuildKeyTable(const KeySpec& key, uint32_t* table)
{
    const int32_t size = key.chromaticSteps > 0 ? key.chromaticSteps : 12;
    for (int32_t midiKey = 0; midiKey < kMidiKeyCount; ++midiKey) {
        // The remainder can be negative: key 0 with base 2 and 12 steps gives -2, which becomes
        // 10.
        int32_t pc = (midiKey - key.keyAttrs.baseMidiKey) % size;
        if (pc < 0)
            pc += size;
        // Without a chromatic table each value is 0, which later selects the sharp pattern.
        table[midiKey] = key.chromaticTable ? key.chromaticTable[pc] : 0;
    }
}

}  // namespace

void ApplyKeyTableToEntries(LTGRAF& frame, int32_t first, int32_t last, int32_t start, int32_t end,
                            const KeySpec* keySpec)
{
    const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
    uint32_t table[kMidiKeyCount];
    BuildKeyTable(key, table);
    const int32_t count = frame.GetEntryCount();
    for (int32_t i = first < 0 ? 0 : first; i < last && i < count; ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        // An invalid entry ends the walk, while one outside start to end, both inclusive, is only
        // skipped.
        if (!(entry.flags & kEntryValid))
            break;
        if (!(entry.flags & kEntryIsNote) || entry.elapsed < start || entry.elapsed > end)
            continue;
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            ENOTE& note = entry.notes[n];
            const int16_t midiKey = int16_t(note.pitchWord);
            // Cleared before the test below, so a note that is skipped there still loses its old
            // spelling.
            note.noteWord &= ~kKeyTableSpellingBits;
            if (midiKey < 0 || midiKey >= kMidiKeyCount || (table[midiKey] & kKeyTableStep))
                continue;
            note.noteWord |= (table[midiKey] & kKeyTablePreferFlat) ? kKeyTableFlat : kKeyTableSharp;
        }
    }
}
