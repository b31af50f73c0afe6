// Frame options (other record 145, keyed by frame id): the staff-style
// options a frame's entries are rebuilt with when it is prepared for layout.
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/frame_options.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/entry_flags.h"

namespace {

// Each of these bits alone makes a full preparation walk the entries; the note list and rebeaming
// are decided apart from them.
constexpr uint16_t kOptionsRebuildingEntries = kFrameOptionReset | kFrameOptionTranspose | kFrameOptionFreezeStem;

// Entry flags the reset always keeps, and those the stem option sets.
constexpr uint32_t kEntryFlagsKeptByReset = kEntryValid | kEntryMarked;
constexpr uint16_t kFlags2KeptByMaskBit = 0x0020;

}  // namespace

void LTGRAF::ApplyFrameOptions(uint16_t frameId, uint16_t staff, uint16_t measure, const TIMESIG* timeSig,
                               const KeySpec* keySpec, bool transposeOnly)
{
    FrameOptionsRecord record{};
    if (!LoadOtherRecord(kFrameOptionsTag, frameId, 0, &record, nullptr))
        return;
    // In a transpose-only call a note list is still applied, but the rebeam bit alone does not
    // lead here.
    if (record.noteListId != 0 || (!transposeOnly && (record.optionFlags & kFrameOptionRebeam))) {
        // Without a time signature given the measure's own is rebeamed to.
        TIMESIG measureTime;
        if (!timeSig) {
            MSPEC spec;
            spec.Load(measure);
            measureTime = TIMESIG(int16_t(staff), int16_t(measure), spec);
        }
        ApplyFrameNoteList(staff, measure, frameId, record, timeSig ? *timeSig : measureTime);
    }
    // This path leaves before the final accidental pass and sort. The option flags are handed on
    // whole, so reset and frozen stem bits in the same record take effect here too.
    if (transposeOnly) {
        if (record.optionFlags & kFrameOptionTranspose)
            ApplyEntryOptions(staff, measure, record.entryFlagMask, record.steps, record.optionFlags, keySpec, keySpec,
                              true);
        return;
    }
    if (record.optionFlags & kOptionsRebuildingEntries)
        ApplyEntryOptions(staff, measure, record.entryFlagMask, record.steps, record.optionFlags, keySpec, keySpec,
                          true);
    CalcAccidentals(staff, measure, true, keySpec, true);
    SortAllNotesForKey(keySpec);
}

void LTGRAF::ApplyEntryOptions(uint16_t /*staff*/, uint16_t /*measure*/, uint32_t entryFlagMask, int16_t steps,
                               uint16_t optionFlags, const KeySpec* sortingKey, const KeySpec* pitchKey, bool restore)
{
    const bool diatonic = (optionFlags & kFrameOptionTranspose) && !(optionFlags & kFrameOptionChromatic);
    bool changed = false;
    // The walk ends at the end entry or the first entry not in the frame.
    for (int32_t i = 0; IsValid(i); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        if (optionFlags & kFrameOptionReset) {
            // The valid and marked bits are or-ed into the mask, so even a mask of 0 leaves the
            // entry in the frame and marked.
            entry.flags &= entryFlagMask | kEntryFlagsKeptByReset;
            if (!(entryFlagMask & 0x8000))
                entry.flags2 = uint16_t(entry.flags2 & ~kFlags2KeptByMaskBit);
        }
        // Comes after the reset, whose mask could otherwise clear the frozen stem and its
        // direction again.
        if (optionFlags & kFrameOptionFreezeStem) {
            entry.flags |= kEntryFrozenStem;
            entry.flags =
                (optionFlags & kFrameOptionStemUp) ? (entry.flags | kEntryStemUp) : (entry.flags & ~kEntryStemUp);
        }
        // The call stands left of the `||` so that it runs for each entry; the other way round,
        // the first changed entry would stop the transposing of those after it.
        if (diatonic)
            changed = entry.TransposeNotes(steps, sortingKey, pitchKey, false, false, restore) || changed;
    }
    if ((optionFlags & kFrameOptionTranspose) && (optionFlags & kFrameOptionChromatic)) {
        // The packed steps are split into two signed bytes: 0xFF02 gives 2 steps and an alteration
        // of -1. One call covers the whole frame, so it stands outside the entry loop, after flags
        // and stems are settled.
        TransposeChromatic(0, 0x7FFFFFFF, int16_t(int8_t(steps & 0xFF)), int16_t(int8_t((steps >> 8) & 0xFF)),
                           false, sortingKey, pitchKey, false, restore);
        changed = true;
    }
    if (changed)
        CalcAccidentals(sortingKey);
}
