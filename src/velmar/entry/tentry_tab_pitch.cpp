// The pitch of a tablature note follows its string and fret.
#include "velmar/layout/fret_instrument.h"
#include "velmar/entry/tentry.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"

namespace {


// Item N of the tablature buffer, or null when the note has none.
const TabNoteItem* TabItem(const TENTRY& entry, int16_t index)
{
    if (!entry.tabNotes || index < 0 || index >= entry.noteCount || index >= kMaxEntryNotes ||
        index >= entry.GetTabNoteCapacity())
        return nullptr;
    return entry.tabNotes + index;
}

// Note N sounds fret `fret` of its item's string above the capo; false, with
// nothing changed, when that lies outside the MIDI keys.
bool SoundFret(TENTRY& entry, int16_t index, int32_t fret, FretInstrument& instrument, const KeySpec* keySpec,
               uint16_t capo)
{
    const TabNoteItem* item = TabItem(entry, index);
    if (!item)
        return false;
    const int32_t key = instrument.GetStringPitch(item->string) + instrument.FretToSemitones(fret + capo);
    if (key < 0 || key > kHighestMidiKey)
        return false;
    int16_t alteration = 0;
    const int16_t displacement = MidiKeyToDisplacement(int16_t(key), &alteration, keySpec);
    SetPitchWordFromMidiKey(&entry.notes[index], displacement, alteration, IsPercussionStaffMode(), nullptr);
    TABALTER alter;
    alter.noteId = GetNoteId(entry.notes[index]);
    alter.string = int16_t(item->string);
    alter.Save(entry.entryNumber);
    entry.flags |= kEntryHasNoteDetails;
    return true;
}

}  // namespace

bool TENTRY::SetTabNotePitchOffset(int16_t index, int16_t fretOffset, FretInstrument& instrument,
                                   const KeySpec* keySpec, uint16_t capo)
{
    const TabNoteItem* item = TabItem(*this, index);
    return item && SoundFret(*this, index, item->fret + fretOffset, instrument, keySpec, capo);
}

void TENTRY::SetTabNoteFret(int16_t index, int16_t fret, uint8_t appendDigit, FretInstrument& instrument,
                            const KeySpec* keySpec, uint16_t capo)
{
    const TabNoteItem* item = TabItem(*this, index);
    if (!item)
        return;
    // The simple entry tool types a fret digit by digit.
    const int32_t f = appendDigit ? item->fret * 10 + fret : fret;
    SoundFret(*this, index, f, instrument, keySpec, capo);
}
