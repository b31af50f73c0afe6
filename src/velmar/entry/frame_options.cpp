// Frame options (other record 145, keyed by frame id): the staff-style
// options a frame's entries are rebuilt with when it is prepared for layout.
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/layer_frame.h"
#include "velmar/records/pitch_context.h"
#include "velmar/records/pitch_words.h"

namespace {

#pragma pack(push, 2)
struct FrameOptionsRecord {
    int16_t steps;
    int16_t word1;
    int16_t noteOptions;  // non-zero: the frame's note options apply
    uint32_t entryFlagMask;
    uint16_t optionFlags;
};
#pragma pack(pop)
static_assert(sizeof(FrameOptionsRecord) == 12);

// Option flags.
constexpr uint16_t kOptionNoteOptions = 0x0080;
constexpr uint16_t kOptionChromatic = 0x0002;
constexpr uint16_t kOptionStemUp = 0x0008;
constexpr uint16_t kOptionFreezeStem = 0x1000;
constexpr uint16_t kOptionTranspose = 0x4000;
constexpr uint16_t kOptionReset = 0x8000;
constexpr uint16_t kOptionsRebuildingEntries = kOptionReset | kOptionTranspose | kOptionFreezeStem;

// Entry flags the reset always keeps, and those the stem option sets.
constexpr uint32_t kEntryFlagsKeptByReset = 0x80008000;
constexpr uint32_t kEntryFrozenStem = 0x00000100;
constexpr uint32_t kEntryStemUp = 0x00000001;
constexpr uint16_t kFlags2KeptByMaskBit = 0x0020;

// Moves the entry's notes by diatonic steps; true when a pitch word changed.
bool MoveNotesBySteps(TENTRY& entry, int16_t steps)
{
    if (!(entry.flags & kEntryIsNote))
        return false;
    bool changed = false;
    for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
        int16_t alteration = 0;
        const int16_t displacement = PitchWordToDisplacement(entry.notes[n].pitchWord, &alteration);
        const uint16_t moved = DisplacementToPitchWord(int16_t(displacement + steps), alteration);
        changed = changed || moved != entry.notes[n].pitchWord;
        entry.notes[n].pitchWord = moved;
    }
    return changed;
}

}  // namespace

void LTGRAF::ApplyFrameOptions(uint16_t frameId, uint16_t staff, uint16_t measure, const TIMESIG* /*timeSig*/,
                               const KeySpec* keySpec, bool transposeOnly)
{
    FrameOptionsRecord record{};
    if (!LoadOtherRecord(kFrameOptionsTag, frameId, 0, &record, nullptr))
        return;
    // Rebuilding the notes from the frame's note options (record word 2, or
    // option 0x0080) belongs to entry layout, which this program does not
    // hold yet; the other options apply as they are.
    if (transposeOnly) {
        if (record.optionFlags & kOptionTranspose)
            ApplyEntryOptions(staff, measure, record.entryFlagMask, record.steps, record.optionFlags, keySpec, keySpec,
                              true);
        return;
    }
    if (record.optionFlags & kOptionsRebuildingEntries)
        ApplyEntryOptions(staff, measure, record.entryFlagMask, record.steps, record.optionFlags, keySpec, keySpec,
                          true);
    CalcAccidentals(keySpec);
    SortAllNotesForKey(keySpec);
}

void LTGRAF::ApplyEntryOptions(uint16_t /*staff*/, uint16_t /*measure*/, uint32_t entryFlagMask, int16_t steps,
                               uint16_t optionFlags, const KeySpec* sortingKey, const KeySpec* pitchKey, bool restore)
{
    const bool diatonic = (optionFlags & kOptionTranspose) && !(optionFlags & kOptionChromatic);
    bool changed = false;
    for (int32_t i = 0; IsValid(i); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        if (optionFlags & kOptionReset) {
            entry.flags &= entryFlagMask | kEntryFlagsKeptByReset;
            if (!(entryFlagMask & 0x8000))
                entry.flags2 = uint16_t(entry.flags2 & ~kFlags2KeptByMaskBit);
        }
        if (optionFlags & kOptionFreezeStem) {
            entry.flags |= kEntryFrozenStem;
            entry.flags = (optionFlags & kOptionStemUp) ? (entry.flags | kEntryStemUp) : (entry.flags & ~kEntryStemUp);
        }
        if (diatonic)
            changed = MoveNotesBySteps(entry, steps) || changed;
    }
    if ((optionFlags & kOptionTranspose) && (optionFlags & kOptionChromatic)) {
        TransposeChromatic(0, 0x7FFFFFFF, int16_t(int8_t(steps & 0xFF)), int16_t(int8_t((steps >> 8) & 0xFF)),
                           restore, sortingKey, pitchKey);
        changed = true;
    }
    if (changed)
        CalcAccidentals(sortingKey);
}

void LTGRAF::SortAllNotesForKey(const KeySpec* keySpec)
{
    for (int32_t i = 0; IsValid(i); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        entry.SortNotes(PitchContext(keySpec, entry));
        entry.AssignNoteIds(false, keySpec);
    }
}
