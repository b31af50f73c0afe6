// The measure of four quarter notes, one a step above the other, that the
// score harnesses put into the staves of their scratch scores.
#pragma once

#include <cstdint>

#include "velmar/entry/tgraf.h"
#include "velmar/records/entryrec.h"

namespace stv_fuzz {

inline void AppendFourQuarters(TGRAF& frame)
{
    for (int i = 0; i < 4; ++i) {
        TENTRY entry;
        entry.notatedDuration = 1024;
        entry.flags = kEntryValid | kEntryIsNote;
        entry.SetNoteCount(1);
        entry.notes[0] = {uint16_t(i << 4), kNoteInUse};
        frame.AppendEntryCopy(entry);
    }
    frame.CalcElapsedAndDurations(0);
}

}  // namespace stv_fuzz
