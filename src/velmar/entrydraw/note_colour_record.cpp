/*
 * Finds the colour stored for a note and narrows its 16-bit components to the 8-bit channels of a
 * COLORREF.
 */
#include "velmar/entrydraw/note_colour_record.h"

#include "velmar/db/record_access_entry_detail.h"

COLORREF NoteColourToRgb(const NoteColourRecord& record)
{
    return RGB(record.components[0] >> 8, record.components[1] >> 8, record.components[2] >> 8);
}

bool FindNoteColour(int32_t entry, int16_t noteId, COLORREF* out)
{
    NoteColourRecord record;
    // When the whole-entry id itself was asked for, a second search would only repeat the first.
    if (FindNoteDetail(kNoteColourTag, entry, noteId, &record, nullptr) < 0 &&
        (noteId == int16_t(kWholeEntryColourId) ||
         FindNoteDetail(kNoteColourTag, entry, int16_t(kWholeEntryColourId), &record, nullptr) < 0))
        return false;
    if (out)
        *out = NoteColourToRgb(record);
    return true;
}
