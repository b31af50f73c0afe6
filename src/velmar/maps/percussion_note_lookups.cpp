/*
 * Passes each question on to the loaded percussion map's table and adds a negative index guard and
 * default noteheads.
 */
#include "velmar/maps/percussion_note_lookups.h"

#include "velmar/maps/percussion_note_info.h"
#include "velmar/records/notehead_options.h"
#include "velmar/maps/loaded_percussion_map.h"

bool FindPercNoteType(uint16_t noteType, int32_t* index)
{
    const int32_t found = FindPercussionNoteIndex(noteType);
    if (found < 0)
        return false;
    if (index)
        *index = found;
    return true;
}

bool GetPercNoteStaffPos(uint16_t noteType, int16_t* staffPos)
{
    return GetPercussionNoteLevel(noteType, staffPos);
}

void GetPercNoteheadChar(uint16_t noteType, int32_t duration, uint16_t* character)
{
    // A true answer means the table supplied the notehead, so the defaults below serve the types
    // it lacks.
    if (!character || GetPercussionNotehead(noteType, duration, character))
        return;
    // 2048 to 4095 is left for the final branch: 1024 gives the quarter head, 3000 the half.
    if (duration >= 8192)
        *character = symDwholeHead;
    else if (duration >= 4096)
        *character = symWholeHead;
    else if (duration < 2048)
        *character = symQuartHead;
    else
        *character = symHalfHead;
}

bool GetPercNoteInfoAt(int32_t index, PercussionNoteInfo* out)
{
    return index >= 0 && GetPercussionNoteAt(index, out);
}
