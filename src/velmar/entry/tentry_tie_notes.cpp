/*
 * Tells whether any in-use note of one entry in an array starts or ends a tie, through one shared
 * flag scan.
 */
#include "velmar/records/enote.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tie_flags.h"

namespace {

bool AnyNoteHas(const TENTRY& entry, uint32_t flag)
{
    for (int32_t i = int32_t(entry.noteCount) - 1; i >= 0; --i) {
        // A noteCount above kMaxEntryNotes is tolerated: excess indices are skipped before notes
        // is read.
        if (i >= kMaxEntryNotes)
            continue;
        const uint32_t word = entry.notes[i].noteWord;
        // A tie flag on a slot not in use does not count.
        if ((word & kNoteInUse) && (word & flag))
            return true;
    }
    return false;
}

}  // namespace

bool TENTRY::AnyNoteHasTieStart(const TENTRY* entries, int32_t index)
{
    return AnyNoteHas(entries[index], kNoteTieStart);
}

bool TENTRY::AnyNoteHasTieEnd(const TENTRY* entries, int32_t index)
{
    return AnyNoteHas(entries[index], kNoteTieEnd);
}
