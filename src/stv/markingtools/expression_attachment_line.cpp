/*
 * Works out where the line from a measure expression to its beat starts and ends, and hands both
 * points to DrawBeatLine. DrawLine finds the expression's report in a tracker, switches to the
 * scales stored with that report, loads the assignment for the beat end, and puts the earlier
 * scales back. The free functions each build a short-lived ExpressionAttachmentLine, so nothing
 * kept in the object carries over from one call to the next. DrawExpressionLineOfAssignment
 * decides whether one staff cell or a search through the trackers supplies the lines.
 */
#include "stv/markingtools/expression_attachment_line.h"

#include <algorithm>
#include <vector>

#include "velmar/records/expression_defs.h"
#include "velmar/measuredraw/expression_placement.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/selection_list.h"

namespace {

// The offset of the line's beat end in the cell: an assignment attached to
// a grace note points that far before the main entry it is filed at.
int32_t ExpressionHorzOffsetInCell(const MEASEXPRASSIGN& assign, const IMTREPORTLIST& list,
                                   const IMTRACKER& tracker)
{
    if (assign.graceNoteIndex == 0)
        return 0;
    // The reports are gathered from every layer because the grace notes may sit in any of them;
    // null entries are dropped, as the shift is computed from copied values.
    std::vector<ENTREPORT> entries;
    for (const ENTREPORT* entry : list.GetEntryReports(tracker.staff, tracker.measure, kEveryReportLayer))
        if (entry)
            entries.push_back(*entry);
    return assign.GetGraceNoteShift(entries);
}

}  // namespace

bool ExpressionAttachmentLine::IsLineItem(const SELECTIONS& item) const
{
    return item.itemKind == kMeasExprAssignTag;
}

void ExpressionAttachmentLine::DrawItemLine(const SELECTIONS& item, STVLIST<ERECT>* list, bool draw)
{
    // For these items keyLow carries the assignment's index within the measure, narrowed here to
    // the 16 bits the cell functions take.
    DrawForCell(list, draw, item.staff, item.measure, int16_t(item.keyLow), true);
}

void ExpressionAttachmentLine::DrawLine(int32_t trackerIndex, int16_t staff, int16_t measure, int16_t index,
                                        STVLIST<ERECT>* list, bool draw, int32_t lastEntryEnd)
{
    StDrawContext device;
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    const IMTRACKER* tracker = trackers ? trackers->GetTracker(trackerIndex) : nullptr;
    if (!tracker)
        return;
    // The local vector must outlive `report`, which is an iterator into it and is read down to the
    // DrawBeatLine call.
    const std::vector<Expression_Object> reports = trackers->GetExpressionReports(trackerIndex);
    const auto report = std::find_if(reports.begin(), reports.end(),
                                     [index](const Expression_Object& r) { return r.assignmentInci == index; });
    if (report == reports.end())
        return;
    GSTATE_SCALES saved;
    // Captured before the report's scales take effect; afterwards the caller's scales could no
    // longer be read back.
    saved.CaptureCurrent();
    if (!report->placement.scales.Restore())
        return;
    MEASEXPRASSIGN assign;
    // A failed load skips only the drawing. Returning from here would leave the report's scales in
    // force for whatever is drawn next.
    if (assign.Load(measure, index)) {
        // An expression placed by its definition (not at its position) points
        // to where the definition puts it in the cell.
        int32_t xOverride = 0;
        if (!assign.IsBeatPositioned()) {
            ExprPlacement placement;
            assign.GetPlacement(placement);
            xOverride = CalcXPosFromTracker(placement, *tracker, {});
        }
        const int32_t offset = ExpressionHorzOffsetInCell(assign, *trackers, *tracker);
        DrawBeatLine(*tracker, staff, report->placement.x, report->placement.y, draw, list, report->horizOffset,
                     lastEntryEnd, xOverride, offset);
    }
    saved.Restore();
}

void ClearExpressionSelection(bool erase)
{
    ExpressionAttachmentLine line;
    line.ClearSelection(erase);
}

bool SelectExpressionHandle(int32_t index, bool toggle)
{
    ExpressionAttachmentLine line;
    return line.SelectItem(index, toggle);
}

bool TrackExpressionSelection(HWND window, POINT point, RECT* band)
{
    ExpressionAttachmentLine line;
    return line.TrackSelection(window, point, band);
}

void EraseExpressionAttachmentLines()
{
    ExpressionAttachmentLine line;
    line.Erase();
}

void DrawExpressionAttachmentLines(STVLIST<ERECT>* list, bool draw)
{
    ExpressionAttachmentLine line;
    line.Draw(list, draw);
}

void DrawExpressionLinesForCell(STVLIST<ERECT>* list, bool draw, int16_t staff, int16_t measure, int16_t index)
{
    ExpressionAttachmentLine line;
    line.DrawForCell(list, draw, staff, measure, index, true);
}

void DrawExpressionLineOfAssignment(int16_t staffWord, int16_t measure, int16_t index, STVLIST<ERECT>* list,
                                    bool draw)
{
    // A positive staff word is the staff itself, so its cell is drawn directly. Other values name
    // no single staff and have to be looked up in the reports.
    if (staffWord > 0) {
        DrawExpressionLinesForCell(list, draw, staffWord, measure, index);
        return;
    }
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return;
    ExpressionAttachmentLine line;
    for (int32_t i = 0; i < trackers->GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = trackers->GetTracker(i);
        if (tracker->measure != measure)
            continue;
        for (const Expression_Object& report : trackers->GetExpressionReports(i)) {
            // The report must carry the same staff word as well as the index. With staff word -1
            // and index 3, a cell of the measure gets a line only if it reports assignment 3 under
            // -1 with bounds that are not empty.
            if (report.assignmentInci == index && report.staffWord == staffWord && !report.HasEmptyBounds()) {
                // The tracker's staff is passed, since the staff word is not a staff number here.
                // The break then limits each tracker to one line.
                line.DrawLine(i, tracker->staff, measure, index, list, draw, GetTrackerLastEntryEnd(i));
                break;
            }
        }
    }
}
