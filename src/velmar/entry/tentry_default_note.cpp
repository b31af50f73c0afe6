// Adding a note by its staff step, and the note a rest turns into when the
// note-entry tools make it a note.
#include <algorithm>

#include "velmar/layout/fret_instrument.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"

namespace {


// The step from C at which the key counts its displacements.
int32_t DisplacementBase(const KeySpec& key)
{
    return int32_t(key.tonicStep) + key.keyAttrs.stepOffset;
}

}  // namespace

// Returns the slot where the note ends up after sorting, which need not be the slot it was
// inserted at, or -1 with the entry unchanged when all kMaxEntryNotes slots are taken. A null
// keySpec sorts in the empty key.
int16_t TENTRY::AddNoteByDisplacement(int16_t displacement, int16_t alteration, const KeySpec* keySpec,
                                      uint16_t* percCode)
{
    const int16_t index = std::clamp<int16_t>(noteCount, 0, kMaxEntryNotes);
    if (index >= kMaxEntryNotes)
        return -1;
    InsertNote(index);
    SetPitchWordFromMidiKey(&notes[index], displacement, alteration, IsPercussionStaffMode(), percCode);
    // The reference slot keeps the spelling the note was entered with, so
    // that reverting an enharmonic spelling comes back to it.
    refNotes[index] = notes[index];
    if (index == 0)
        return index;
    // Sorting can move the note to another slot, so its id is taken first and used to find it
    // again.
    const int16_t noteId = GetNoteId(notes[index]);
    SortNotes(PitchContext(keySpec ? keySpec : &GetEmptyKeySpec(), *this));
    return IndexOfNoteId(noteId);
}

// An entry that is already a note is left alone. Otherwise the pitch comes from a middle string on
// tablature staves and from the clef on others.
void TENTRY::RestToDefaultNote(uint16_t staff, uint16_t measure, int32_t vdu, const KeySpec* keySpec)
{
    if (flags & kEntryIsNote)
        return;
    // Runs from the last slot down, so removing a note can't shift one still to be visited.
    for (int16_t i = int16_t(std::min<int16_t>(noteCount, kMaxEntryNotes) - 1); i >= 0; --i)
        DeleteNote(i, true, false);
    flags &= ~kEntryRestAtLayerPosition;
    flags |= kEntryIsNote;
    const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
    const StaffSpec spec(int16_t(staff), int16_t(measure), vdu);
    if (spec.GetNotationStyle() == kTablatureStyle) {
        FretInstrument instrument(spec.record.fretInstId);
        // Integer division picks a string near the middle: 6 strings give 4, 5 give 3.
        const int16_t string = int16_t(instrument.rec.noOfStrings / 2 + 1);
        // The two low bytes of tabBytes are added: 0x0203 gives 2 + 3 = 5.
        const int32_t capo = (spec.record.tabBytes >> 8) + (spec.record.tabBytes & 0xFF);
        const int32_t midiKey =
            std::clamp<int32_t>(instrument.GetStringPitch(string) + instrument.FretToSemitones(capo), 0, kHighestMidiKey);
        int16_t alteration = 0;
        const int16_t displacement = key.MidiKeyToDisplacement(int16_t(midiKey), &alteration);
        const int16_t index = AddNoteByDisplacement(displacement, alteration, &key, nullptr);
        // The string is stored under the entry number, so with number 0 the note stays but no
        // record is saved.
        if (index < 0 || entryNumber == 0)
            return;
        TABALTER alter;
        alter.noteId = GetNoteId(notes[index]);
        alter.string = string;
        if (alter.Save(entryNumber) >= 0)
            flags |= kEntryHasNoteDetails;
        return;
    }
    const int16_t clef = spec.UsesTranspositionClef() ? int16_t(spec.record.clefWord >> 8)
                                                      : GetClefAtPosition(int16_t(staff), int16_t(measure), vdu);
    // Displacements count from the key's base step, so it is taken off the clef's: clef step 6
    // with base 2 gives 4.
    const int16_t displacement = int16_t(spec.ClefBaseStep(clef) - DisplacementBase(key));
    const bool percussion = spec.IsPercussionStyle();
    // AddNoteByDisplacement reads this mode when it sets the pitch word, so it must be on before
    // the call; the earlier mode is put back afterwards.
    const bool previousMode = percussion ? SetPercussionStaffMode(true) : IsPercussionStaffMode();
    uint16_t percCode = 0;
    const int16_t index = AddNoteByDisplacement(displacement, 0, &key, &percCode);
    if (percussion)
        SetPercussionStaffMode(previousMode);
    if (!percussion || index < 0 || percCode == 0 || entryNumber == 0)
        return;
    PercNoteCode code(uint16_t(GetNoteId(notes[index])));
    code.noteType = percCode;
    // The flag goes up only once the record is saved; IsNoteEnharmonic relies on it before looking
    // up stored details.
    if (SavePercNoteCode(code, entryNumber) >= 0)
        flags |= kEntryHasNoteDetails;
}
