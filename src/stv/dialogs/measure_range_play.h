// Playing a range of measures at once, as a command: the plug-in interface
// and the MIDI tool ask for it. The current tool hears the run begin and
// end; the main window takes no input while the music plays, and what the
// run changes in the document is one undo step. UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

// The undo step of a measure-range play.
constexpr int32_t kMeasureRangePlayUndoId = IDS_BROWSER_UNDO;
// The status text while it plays.
constexpr int kMeasureRangePlayStatus = 7342;
// The temporary staff list that holds the one staff of a single-staff play.
constexpr uint16_t kSingleStaffPlayList = 0xFFF9;

// Plays from the start of `firstMeasure` up to `endMeasure` (0: to the end
// of the piece) for every staff of the list (staff 0) or for that staff
// alone. Without `keepClick` the run does not click. True when the run
// played to its end.
bool PlayMeasureRange(int16_t staff, int16_t firstMeasure, int16_t endMeasure, uint16_t listId, bool keepClick);

// The three words of a stored play request: staff list, staff, first measure.
struct MeasurePlayRecord {
    uint16_t listId = 0;
    int16_t staff = 0;
    int16_t firstMeasure = 1;
};
// Plays from the record's first measure to the end of the piece.
bool PlayFromMeasureRecord(const MeasurePlayRecord& record, bool keepClick);
