// Notes pasted into staves of another notation style take that style:
// notes that leave a percussion staff get real pitches again, notes that
// arrive on one get percussion note types. The paste records where each
// pasted note came from (note detail 1002: note id, source MIDI key, source
// staff position + 10, source notation mark, 5 on a percussion staff); the
// conversion reads those records over the destination region.
#pragma once

#include <cstdint>

struct EREGION;

// The record a paste keeps per pasted note while it runs.
constexpr uint16_t kPastedNoteSourceTag = 1002;
// The notation mark of an entry on a percussion staff.
constexpr int16_t kPercussionNotationMark = 5;

// Every note of the region with a source record is converted for the
// notation style of its destination staff. Percussion-entry mode 0 finds a
// note type by the note's MIDI key among the staff map's notes; modes 1 and 2
// by its staff position. Pitched-exit mode 0 takes the source key again;
// mode 1 is taken as mode 0 (the position form is not built). False when
// the walk was broken off.
bool ChangeNotesForNotationStyles(const EREGION& region, int32_t percussionEntryMode, int32_t pitchedExitMode);
