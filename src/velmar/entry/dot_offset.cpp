/*
 * Finds a note's dot record by walking the entry's incidences in order.
 */
#include "velmar/entry/dot_offset.h"

int16_t DOTOFFSET::FindForNote(int32_t entryNumber, int16_t noteId)
{
    // Loading into a separate record keeps a failed load from touching this one.
    DOTOFFSET read;
    for (int16_t incident = 0; entryNumber != 0 && read.LoadForEntry(entryNumber, incident); ++incident) {
        *this = read;
        if (noteID == noteId)
            return incident;
    }
    return -1;
}
