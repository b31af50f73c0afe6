/*
 * Adapts the notes and chord symbols of staff measures when their key changes. ChangeKeyOfStaves
 * picks the staves a change applies to, and ChangeKeyOfStaffMeasure loads each layer's frame,
 * passes it to ChangeKeyOfFrame and saves it. The mode decides there whether notes are offset,
 * transposed, respelled or moved by a whole scale. Key codes are passed down, and each level
 * builds the key specs it needs from them.
 */
#include "velmar/measures/key_change_notes.h"

#include <climits>

#include "velmar/entry/key_table.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entrydraw/chord_transpose.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/records/key_tonic_step.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/records/layers.h"

namespace {

constexpr uint16_t kHighestStandardKey = 0x3FFF;
// Entry-option flag of LTGRAF::ApplyEntryOptions: transpose by the steps.
constexpr uint16_t kEntryOptionTranspose = 0x4000;
constexpr int32_t kKeyChangeSaveMode = 1;

bool IsStandardKeyCode(uint16_t code)
{
    return code <= kHighestStandardKey;
}

// Adds (or subtracts) the key's tonic step and first attribute word to the
// key value of every note, walking the valid entries.
void OffsetNotesByKey(TENTRY* entries, int32_t count, const KeySpec& keySpec, int16_t sign)
{
    // The sign covers the whole sum: a tonic step of 4 with a step offset of 1 gives 5 for sign 1
    // and -5 for sign -1.
    const int16_t offset = int16_t(sign * (int16_t(keySpec.tonicStep) + keySpec.keyAttrs.stepOffset));
    const bool percussion = IsPercussionStaffMode();
    // The walk stops at the first entry without the valid flag, so entries after it stay untouched
    // even when they are valid.
    for (int32_t i = 0; i < count && (entries[i].flags & kEntryValid); ++i) {
        TENTRY& entry = entries[i];
        const PitchContext context(&keySpec, entry);
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            int16_t alteration = 0;
            // The alteration read here is written back with the shifted value, so the offset
            // changes the key value alone.
            const int16_t value = ConvertNoteWithPitchContext(entry.notes[n], context, &alteration);
            SetPitchWordFromMidiKey(&entry.notes[n], int16_t(value + offset), alteration, percussion, nullptr);
        }
    }
}

void RespellForNewKey(TGRAF& frame, const KeySpec& oldKey, const KeySpec& newKey)
{
    // The order matters: the first pass takes the old key, and the two after it work in the new
    // one.
    frame.RespellNotesInKey(&oldKey);
    SpellNotesAsKeyPrefers(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &newKey);
    frame.RespellNotesForKey(&newKey);
}

void TransposeBetweenTonics(TGRAF& frame, const KeySpec& oldKey, const KeySpec& newKey)
{
    // Both the steps and the distance run from the new tonic to the old, so tonic steps of 0 (old)
    // and 4 (new) give -4.
    const int16_t steps = int16_t(int16_t(oldKey.tonicStep) - int16_t(newKey.tonicStep));
    const int16_t distance =
        int16_t(oldKey.DisplacementToMidiKey(oldKey.tonicStep) - newKey.DisplacementToMidiKey(newKey.tonicStep));
    // How many semitones the steps alone move a note in the new key.
    ENOTE reference{};
    const PitchContext context;
    const int16_t before = NoteToMidiKey(&newKey, reference, context);
    TransposeNoteByInterval(&reference, steps, 0, &newKey, context);
    const int16_t after = NoteToMidiKey(&newKey, reference, context);
    // The steps go in with the semitones they fail to cover: if the distance is -7 and the steps
    // alone move the reference by -6, the remainder is -7 - (-6) = -1.
    frame.TransposeChromatic(0, INT_MAX, steps, int16_t(distance - (after - before)), false, &newKey, &newKey, false, false);
    frame.CalcAccidentals(&newKey);
}

}  // namespace

void ShiftNotesByKeyOffset(TENTRY* entries, int32_t count, const KeySpec& keySpec)
{
    OffsetNotesByKey(entries, count, keySpec, 1);
}

void UnshiftNotesByKeyOffset(TENTRY* entries, int32_t count, const KeySpec& keySpec)
{
    OffsetNotesByKey(entries, count, keySpec, -1);
}

void ChangeKeyOfFrame(int16_t staff, int16_t measure, TGRAF& frame, int32_t mode, uint16_t newKey, uint16_t oldKey)
{
    const KeySpec oldSpec(oldKey);
    const KeySpec newSpec(newKey);
    const int32_t count = frame.GetEntryCount();
    switch (mode) {
    case kKeyChangeRebase:
        // The old key's offset is added and the new key's taken away: offsets of 2 and 7 move each
        // key value by 2 - 7 = -5 in all. An empty frame has no first entry to pass on.
        if (count > 0) {
            ShiftNotesByKeyOffset(frame.GetEntry(0), count, oldSpec);
            UnshiftNotesByKeyOffset(frame.GetEntry(0), count, newSpec);
        }
        break;
    case kKeyChangeChromatic:
        // Tonics are compared only between standard codes with the same high byte: 0x0001 and
        // 0x0005 qualify, while 0x0001 and 0x0101 are respelled instead.
        if (IsStandardKeyCode(oldKey) && IsStandardKeyCode(newKey) && (oldKey >> 8) == (newKey >> 8))
            TransposeBetweenTonics(frame, oldSpec, newSpec);
        else
            RespellForNewKey(frame, oldSpec, newSpec);
        break;
    case kKeyChangeRespell:
        RespellForNewKey(frame, oldSpec, newSpec);
        break;
    case kKeyChangeOctaveUp:
    case kKeyChangeOctaveDown: {
        // The distance is the new key's own count of diatonic steps, so it follows scales that do
        // not have seven.
        const int16_t steps = mode == kKeyChangeOctaveUp ? newSpec.diatonicSteps : int16_t(-newSpec.diatonicSteps);
        frame.ApplyEntryOptions(uint16_t(staff), uint16_t(measure), 0, steps, kEntryOptionTranspose, &newSpec,
                                &oldSpec, false);
        break;
    }
    // Any other mode leaves the notes as they are, though ChangeKeyOfStaffMeasure still saves the
    // frame.
    default:
        break;
    }
}

void ChangeKeyOfStaffMeasure(uint16_t oldKey, uint16_t newKey, int32_t mode, int16_t staff, int16_t measure)
{
    const KeySpec oldSpec(oldKey);
    const KeySpec newSpec(newKey);
    TGRAF frame;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        // One frame object serves all layers in turn; a layer that does not load is neither
        // changed nor saved.
        if (!LoadLayerFrameForEdit(frame, staff, measure, layer))
            continue;
        ChangeKeyOfFrame(staff, measure, frame, mode, newKey, oldKey);
        SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, kKeyChangeSaveMode);
    }
    // Chord symbols belong to the staff measure, not to a layer, so they are handled once, even
    // when no layer was loaded.
    TransposeChordSymbols(staff, measure, mode, newSpec, oldSpec);
}

void ChangeKeyOfStaves(int32_t mode, int16_t measure, uint16_t oldKey, uint16_t newKey, bool allStaves, int16_t staff)
{
    if (mode == kKeyChangeOctaveUp || mode == kKeyChangeOctaveDown) {
        const int16_t oldTonic = KeyTonicStep(oldKey);
        const int16_t newTonic = KeyTonicStep(newKey);
        // The octave modes apply in one direction each: from tonic step 0 to 4 the up mode returns
        // here and the down mode goes on. Equal tonic steps end both, before any chord symbol is
        // touched.
        if (mode == kKeyChangeOctaveUp ? oldTonic <= newTonic : oldTonic >= newTonic)
            return;
    }
    if (allStaves) {
        for (int32_t slot = 1;; ++slot) {
            INSTUSED used;
            const int16_t slotStaff = GetInstFromSlot(kScoreIUList, slot, kAnySlotKind, &used);
            // The list has no count here; the first slot that yields no staff ends it.
            if (slotStaff == 0)
                break;
            if (used.IsNonStaffSlot())
                continue;
            const StaffSpec spec(slotStaff, measure, 0);
            if (mode != kKeyChangeNone && spec.IsPercussionStyle())
                continue;
            // A staff with an independent key does not follow a change made to all staves.
            if (spec.record.flagsB & kStaffIndependentKey)
                continue;
            ChangeKeyOfStaffMeasure(oldKey, newKey, mode, slotStaff, measure);
        }
        return;
    }
    if (staff == 0)
        return;
    // A single named staff is not tested for an independent key, so one with its own key is
    // changed as well. With kKeyChangeNone the notation kind is not asked for.
    if (mode != kKeyChangeNone && GetStaffNotationKind(staff, measure, 0))
        return;
    ChangeKeyOfStaffMeasure(oldKey, newKey, mode, staff, measure);
}
