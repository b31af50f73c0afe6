#include "velmar/entry/tentry.h"

void TENTRY::GetNoteInfo(int16_t index, NoteSnapshot* out) const
{
    // Slots beyond the note count are read as they are; beyond the twelve
    // slots there is nothing to read.
    if (!out || index < 0 || index >= kMaxEntryNotes)
        return;
    out->note = notes[index];
    out->referenceNote = refNotes[index];
    out->enharmonic = uint8_t((enharmonicBits >> index) & 1);
    out->enharmonicMemo = uint8_t((enharmonicMemo >> index) & 1);
}

void TENTRY::SetNoteInfo(int16_t index, const NoteSnapshot& snapshot)
{
    if (index < 0 || index >= kMaxEntryNotes)
        return;
    notes[index] = snapshot.note;
    refNotes[index] = snapshot.referenceNote;
    const uint16_t bit = uint16_t(1u << index);
    enharmonicBits = snapshot.enharmonic ? uint16_t(enharmonicBits | bit) : uint16_t(enharmonicBits & ~bit);
    enharmonicMemo = snapshot.enharmonicMemo ? uint16_t(enharmonicMemo | bit) : uint16_t(enharmonicMemo & ~bit);
}
