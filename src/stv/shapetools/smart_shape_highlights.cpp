/*
 * Finds and paints the highlight rectangles for a region or for the entry or note that the active
 * end of an edited shape is attached to. Both painting routines append what they painted to the
 * caller's list when one is given, without clearing it, so one list can gather several highlights.
 */
#include "stv/shapetools/smart_shape_highlights.h"

#include <algorithm>

#include "stv/measuretools/region_feedback.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/smart_shape_prepare.h"
#include "velmar/records/eregion.h"

int32_t RedrawShapeRegion(const EREGION& region, STVLIST<EHRECT>* rects)
{
    STVLIST<EHRECT> cells;
    DrawRegionFeedback(nullptr, region, nullptr, kRegionFeedbackHighlight, nullptr, nullptr, nullptr, nullptr, false,
                       false, false, &cells);
    if (cells.GetCount() > 0)
        PaintHighlightRects(cells);
    // The return value counts this call's rectangles only, not those already in `rects`.
    if (rects) {
        for (int32_t i = 0; i < cells.GetCount(); ++i)
            rects->Add(cells.GetItems()[i]);
    }
    return cells.GetCount();
}

bool HasAttachedEnds(const SSEDIT& state)
{
    if (state.segmentKind == kSsSegmentMiddle)
        return false;
    const SMARTSHAPE& shape = state.record;
    // Shapes of type 38 or 39 count as attached only while endLyricNum is 0.
    return shape.IsEntryAttached() || (shape.IsType38Or39() && shape.endLyricNum == 0);
}

bool ActiveEndAttachmentRect(const SSEDIT& state, EHRECT* out)
{
    const SMARTSHAPE& shape = state.record;
    if (!shape.IsEntryAttached())
        return false;
    // Any other value of activeEnd selects the right end.
    const bool startEnd = state.activeEnd == kSsHandleLeftEnd;
    const SsEndPt& end = startEnd ? shape.GetLeftEnd() : shape.GetRightEnd();
    const int16_t noteId = startEnd ? shape.startNoteID : shape.endNoteID;
    ENTREPORT entry;
    if (GetTrackerEntryReport(end, &entry) <= 0)
        return false;
    IMTRACKER cell;
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers || trackers->FindStaffTracker(end.inst, end.meas, &cell) < 0)
        return false;
    ERECT r = entry.GetRectCopy();
    // The note's rectangle replaces the entry's only when a note id is set and found; otherwise
    // the whole entry is used.
    if (noteId != 0) {
        const int16_t index = entry.FindNoteById(noteId);
        if (index >= 0)
            r = entry.noteTable[size_t(index)].GetRectCopy();
    }
    r = r.FromVvpu64();
    const POINT a = TrackerPageToDevice(cell, POINT{r.left, r.top});
    const POINT b = TrackerPageToDevice(cell, POINT{r.right, r.bottom});
    // The corners are reordered after conversion: y values of 300 and 260 are stored as 260, then
    // 300. `out` stays untouched on every false return.
    if (out)
        *out = EHRECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return true;
}

bool HighlightActiveEndAttachment(const SSEDIT& state, STVLIST<EHRECT>* rects)
{
    EHRECT rect;
    if (!ActiveEndAttachmentRect(state, &rect))
        return false;
    STVLIST<EHRECT> one;
    one.Add(rect);
    PaintHighlightRects(one);
    if (rects)
        rects->Add(rect);
    return true;
}
