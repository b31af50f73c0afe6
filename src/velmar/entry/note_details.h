// The records attached to one note of an entry, deleted as a whole when the
// note goes.
#pragma once

#include <cstdint>
#include "velmar/records/entry_flags.h"

// Deletes every record of the note (by id) for the detail kinds that the
// entry's two flag words name. The out words (either may be null) collect
// the entry flags that may have lost their last record: the caller clears
// each one whose kind has no record left.
void DeleteNoteDetailsByFlags(int32_t entryNumber, int16_t noteId, uint32_t entryFlags, uint16_t flags2,
                              uint32_t* outEntryFlags, uint16_t* outFlags2);
// The records of one tag for the note; the out words as above (a smart-shape
// mark reports nothing).
void DeleteNoteDetailsOfTag(uint16_t tag, int32_t entryNumber, int16_t noteId, uint32_t* outEntryFlags,
                            uint16_t* outFlags2);
