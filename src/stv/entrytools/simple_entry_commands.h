// The simple-entry commands that change the selected entry of the current
// cell: durations and dots, the note/rest toggle, moving notes by steps,
// accidentals, chord notes, ties, stems, beams, tuplets, deletion and notes
// on tablature strings; and which commands belong to the caret and to the
// selection. Each edit is one undo step of the simple entry tool. UI thread
// only.
#pragma once

#include <cstdint>

class TENTRY;

// 10057-10059, 10081, 10082, 13011-13024, 13050, 13051, 14041-14064 and
// 14070-14094.
bool IsCaretCommand(int32_t command);
// 10060-10067.
bool IsSelectionCommand(int32_t command);

// The command on the selected entry; `steps` is the signed step count of
// 10046 (the pitch drag). True when an entry had the selection and the
// command is one of these, whether or not anything changed.
bool SimpleEditCommand(int32_t command, bool fromKey, int32_t steps);

// The selection commands 10060-10067: the whole chord, cancel, up and down
// through a chord and on to the next shown staff, the next and previous
// entry (across measures) and measure. Without a selection they move the
// caret (caret option on), or 10065 brings the last selection back. True
// when handled.
bool SimpleSelectionCommand(int32_t command);
// The selection moves from one entry to another: a rest is selected whole,
// a fully selected chord selects the whole next chord, else the note at the
// same index (limited to the last one).
void SelectInNextEntry(const TENTRY& from, TENTRY& to);
