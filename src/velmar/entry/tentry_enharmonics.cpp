// An entry's notes shown with the other spelling of their pitch: the choice
// stored per note (and per part) in its alteration record, and the frame-wide
// passes that apply it on loading and take it back before saving.
#include <optional>

#include "velmar/parts/part_id_walk.h"
#include "velmar/entry/enharmonic_respell.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"

namespace {

bool InNotes(const TENTRY& entry, int16_t index)
{
    return index >= 0 && index < entry.noteCount && index < kMaxEntryNotes;
}

}  // namespace

bool TENTRY::IsNoteEnharmonic(int16_t index, bool stored) const
{
    if (!stored)
        return IsNoteEnharmonic(index);
    if (!InNotes(*this, index) || !(flags & kEntryIsNote) || !(flags & kEntryHasNoteDetails))
        return false;
    const NOTEALTER alter(entryNumber, uint16_t(GetNoteId(notes[index])));
    return (alter.flag & kNoteAlterEnharmonic) != 0;
}

void TENTRY::ToggleNoteEnharmonic(int16_t noteId, bool stored, bool option)
{
    bool storedState = false;
    if (stored) {
        if (entryNumber == 0)
            return;
        NOTEALTER alter(entryNumber, uint16_t(noteId));
        alter.flag ^= kNoteAlterEnharmonic;
        storedState = (alter.flag & kNoteAlterEnharmonic) != 0;
        if (alter.IsDefaultEverywhere(entryNumber, uint16_t(noteId))) {
            NOTEALTER::DeleteForNote(entryNumber, uint16_t(noteId));
            if (!EntryHasDetailsOfKind(kDetailKindNoteDetails, entryNumber))
                flags &= ~kEntryHasNoteDetails;
        } else {
            alter.SaveForNoteId(entryNumber, uint16_t(noteId), option);
            flags |= kEntryHasNoteDetails;
        }
    }
    const int16_t index = IndexOfNoteId(noteId);
    if (index < 0)
        return;
    if (!stored) {
        SetNoteEnharmonic(index, !IsNoteEnharmonic(index));
        return;
    }
    SetNoteEnharmonic(index, storedState);
    if (storedState)
        SetNoteEnharmonicMemo(index, true);
}

bool TENTRY::ClearNoteEnharmonic(int16_t index, bool stored)
{
    if (!IsNoteEnharmonic(index, stored))
        return false;
    ToggleNoteEnharmonic(GetNoteId(notes[index]), stored, false);
    return true;
}

void TENTRY::ClearNoteEnharmonicAllParts(int16_t index)
{
    if (entryNumber == 0 || !InNotes(*this, index))
        return;
    const int16_t current = GetCurrentRecordPartID();
    int16_t part = 0;
    do {
        SetCurrentPartID(part, false);
        if (IsNoteEnharmonic(index, true))
            ToggleNoteEnharmonic(GetNoteId(notes[index]), true, false);
    } while (GetNextPartID(part));
    SetCurrentPartID(current, false);
}

bool LTGRAF::ApplyStoredEnharmonics(const KeySpec* keySpec)
{
    const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
    bool any = false;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TENTRY& entry = *GetEntry(i);
        entry.staffFlags |= kStaffFlagsEnharmonicApplied;
        if (!(entry.flags & kEntryIsNote) || !(entry.flags & kEntryHasNoteDetails))
            continue;
        bool respelled = false;
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n) {
            if (!entry.IsNoteEnharmonic(n, true))
                continue;
            entry.SetNoteEnharmonic(n, true);
            EnharmonicRespellNote(&entry.notes[n], key);
            respelled = true;
        }
        if (respelled) {
            entry.SortNotes(PitchContext(keySpec, entry));
            any = true;
        }
    }
    if (any)
        CalcAccidentals(keySpec);
    return any;
}

// The spelling bits of note slots 0-11.
constexpr uint16_t kRespelledSlotBits = uint16_t((1u << kMaxEntryNotes) - 1);

bool LTGRAF::RevertEnharmonics(uint16_t staff, uint16_t measure)
{
    // A note without its stored spelling is respelled back in the staff
    // measure's key; sorting and accidentals work in the key without sharps
    // or flats, as the reference spellings were taken. The measure's key is
    // looked up only for such a note: most frames saved have none, and the
    // lookup builds the staff's spec for the measure.
    std::optional<KeySpec> measureKey;
    const KeySpec& key = GetEmptyKeySpec();
    const PitchContext plain;
    bool any = false;
    // Each entry's notes are respelled and sorted in place: the frame's
    // count and items stay put.
    const int32_t count = GetEntryCount();
    TENTRY* const items = count > 0 ? GetEntry(0) : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        TENTRY& entry = items[i];
        // No slot shown in another spelling: nothing to respell.
        if ((entry.enharmonicBits & kRespelledSlotBits) == 0) {
            entry.staffFlags &= ~kStaffFlagsEnharmonicApplied;
            continue;
        }
        bool changed = false;
        for (int16_t n = 0; n < kMaxEntryNotes; ++n) {
            if (!entry.IsNoteEnharmonic(n))
                continue;
            entry.SetNoteEnharmonic(n, false);
            if (entry.refNotes[n].noteWord & kNoteInUse) {
                int16_t alteration = 0;
                const int16_t displacement = ConvertNoteWithPitchContext(entry.refNotes[n], plain, &alteration);
                SetPitchWordFromMidiKey(&entry.notes[n], displacement, alteration, IsPercussionStaffMode(), nullptr);
            } else {
                if (!measureKey)
                    measureKey.emplace(uint16_t(GetKeyAtStaffMeas(int16_t(staff), int16_t(measure))));
                EnharmonicRespellNote(&entry.notes[n], *measureKey);
            }
            changed = true;
        }
        entry.staffFlags &= ~kStaffFlagsEnharmonicApplied;
        if (changed) {
            entry.SortNotes(PitchContext(&key, entry));
            any = true;
        }
    }
    if (any)
        CalcAccidentals(&key);
    return any;
}
