/*
 * Draws, redraws and drops the lines that tie chord symbols to their beats. The free functions
 * work through a short-lived ChordAttachmentLine; a staff and measure are first turned into a
 * staff tracker index, and DrawLine then takes the symbol's place and scales from that tracker's
 * chord report. The graphics scales are shared global state, so DrawLine borrows the report's
 * scales only around the drawing.
 */
#include "stv/markingtools/chord_attachment_line.h"

#include <algorithm>

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "stv/tools/chord_tool.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"

bool ChordAttachmentLine::IsLineItem(const SELECTIONS& item) const
{
    return item.itemKind == kChordAssignTag && (ChordItemRole(item) == kChordHandleSymbol || ChordItemRole(item) == kChordHandleSymbolWithFretboard);
}

void ChordAttachmentLine::DrawItemLine(const SELECTIONS& item, STVLIST<ERECT>* list, bool draw)
{
    const int32_t trackerIndex = FindStaffTracker(item.staff, item.measure, nullptr);
    if (trackerIndex >= 0)
        DrawLine(trackerIndex, item.staff, item.measure, int16_t(item.keyLow), list, draw, 0);
}

void ChordAttachmentLine::DrawLine(int32_t trackerIndex, int16_t staff, int16_t measure, int16_t index,
                                   STVLIST<ERECT>* list, bool draw, int32_t lastEntryEnd)
{
    StDrawContext device;
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    const IMTRACKER* tracker = trackers ? trackers->GetTracker(trackerIndex) : nullptr;
    if (!tracker)
        return;
    const std::vector<Chord_Object> reports = trackers->GetChordReports(trackerIndex);
    // The report is matched by the chord's assignment index within the tracker, not by its place
    // in the vector.
    const auto report = std::find_if(reports.begin(), reports.end(),
                                     [index](const Chord_Object& r) { return r.assignmentInci == index; });
    if (report == reports.end())
        return;
    // The current scales are captured before the report's replace them, because the placement's x
    // and y belong to the scales stored with the report.
    GSTATE_SCALES saved;
    saved.CaptureCurrent();
    if (!report->placement.scales.Restore())
        return;
    ChordAssign chord;
    if (chord.Load(staff, measure, index))
        DrawBeatLine(*tracker, tracker->staff, report->placement.x, report->placement.y, draw, list,
                     report->horizOffset, lastEntryEnd, 0, 0);
    saved.Restore();
}

void DrawChordAttachmentLines(STVLIST<ERECT>* redraw, bool draw)
{
    ChordAttachmentLine line;
    line.Draw(redraw, draw);
}

void DrawChordAttachmentLineAt(int16_t staff, int16_t measure, int16_t index, STVLIST<ERECT>* redraw, bool draw)
{
    const int32_t trackerIndex = FindStaffTracker(staff, measure, nullptr);
    if (trackerIndex < 0)
        return;
    ChordAttachmentLine line;
    line.DrawLine(trackerIndex, staff, measure, index, redraw, draw, 0);
}

void RefreshChordAttachmentLines()
{
    ChordAttachmentLine line;
    line.Refresh();
}

void ClearChordSelection(bool refresh)
{
    // The refresh comes first because it needs the chord items still in the selection list.
    if (refresh)
        RefreshChordAttachmentLines();
    EraseSelections();
    // Counting down keeps the remaining indexes valid, since removing an item moves only those
    // after it.
    for (int32_t i = GetSelectionCount() - 1; i >= 0; --i)
        if (GetSelectionAt(i)->itemKind == kChordAssignTag)
            RemoveSelectionAt(i);
}
