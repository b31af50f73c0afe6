// The mouse side of selecting measures: which staff-measure cell lies under
// a point (the topmost when cells overlap), how a measure that starts a
// multimeasure rest stands for the whole rest in page view, and how clicks,
// Shift-clicks and rubber bands over the cells become the selected region,
// its ends snapped to beats and entries. Points are device points of the
// music view. UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "win32/wintypes.h"

struct EREGION;
struct IMTRACKER;
struct STVMUSICPOINT;

// Snapping modes of a point.
enum : int32_t {
    kSnapRegionStart = 0,
    kSnapRegionEnd = 1,
    kSnapDropTarget = 2,
};

// The index of the last cell of the current tracker list that holds the
// point (the one drawn on top); -1 when none. `optionA` lets placeholder
// slots count, `optionB` slots without a notated staff.
int32_t FindLastMeasureHitAt(POINT point, bool optionA, bool optionB);
// In page view, a measure that starts a multimeasure rest gives the rest's
// last measure; any other measure (and every measure in the scroll views)
// gives itself.
int16_t LastMeasureOfRestAt(int16_t measure);
// In page view, a region starting on a measure that starts a multimeasure
// rest starts at that measure's pickup start.
void MoveStartPastRest(EREGION& region);

// The moment (VDU) under a device x inside the tracker's measure: 0 before
// the measure's start, kEndOfMeasure at or past its duration.
int32_t VduAtX(const IMTRACKER& tracker, int32_t x);
// The cell under the point as a music point (its list, slot, measure and
// the moment under the point); false when no cell holds it.
bool MusicPointAtScreenPoint(POINT point, STVMUSICPOINT* out, bool optionA, bool optionB);
// The point's cell, in the region's staff list, lies inside the region.
bool PointInSelection(const EREGION& region, POINT point);

// The cells a device rectangle touches as a region (whole measures): the
// measure and slot range of every cell of a real staff it meets (of
// placeholder slots too with `includeAll`; never slots without a notated
// staff). Cells of another staff list put the region into the score's
// list. False, and the region cleared, when it meets no cell.
bool RectToRegion(const RECT& rect, EREGION& region, bool includeAll);
// The region of the cells the rectangle touches; with `refine` and a
// dragged rectangle its ends lie at the moments under the rectangle's left
// and right edges. A multimeasure rest is taken whole, measure 1 starts no
// earlier than its pickup. True when a valid, non-empty region resulted.
bool SelectCellsInRect(EREGION& region, const RECT& rect, bool refine, bool optionA);
// Whole rows: the staves the rectangle touches (the tracker's slot when it
// touches none) from the pickup start of measure 1 to the end of the piece;
// the highlight is redrawn around the change.
void SelectStaffRows(EREGION& region, const RECT& rect, const IMTRACKER& tracker, bool optionA);

// The point moved to the entry of its staff that starts at or after it
// (the latest end before it when none follows); in the start mode with
// `stepBack`, to the start of the entry before that.
void SnapToEntry(STVMUSICPOINT& hit, int32_t mode, bool stepBack);
// The point moved to the nearer of its entry (SnapToEntry) and a beat
// subdivision (a quarter of the beat, a sixth of a dotted one); a nonzero
// `offset` that is not a multiple of the subdivision puts it that far into
// its beat. End points keep the end of the measure and never move to the
// next measure; start and drop points do.
void SnapPointToBeat(int32_t mode, STVMUSICPOINT& hit, int32_t offset, bool step);
// Both ends of a region snapped; a region shorter than a beat in one
// measure becomes that beat; the end made inclusive; a region left empty
// is cleared.
void SnapRegionToBeats(EREGION& region);
// A Shift-click at the hit: the nearer horizontal end moves to it, the slot
// range grows to it (with Alt the region is made full columns first).
// Erases and redraws the highlight; both anchors undecided afterwards.
void ExtendRegionToPoint(EREGION& region, bool optionA, const STVMUSICPOINT& hit, bool alt);

// The rubber band of measure selection: the band, then the highlight of the
// current selection and the handles of the selected items into the
// feedback.
class MeasDragSelector : public StvDragRect {
public:
    MeasDragSelector(HWND window, POINT start) : StvDragRect(window, start) {}
    bool DrawFeedback(HDC dc) override;
};

// A click, Shift-click, Ctrl-click or rubber band at the point turned into
// a selection of `region`. With `target` given, a Ctrl-click on another cell
// and a drag-copy of the selection answer true with the point to copy to
// (and its window through `window`). `rect` (may be null) gets the rubber
// band. `noRubberBand` keeps a click on empty paper from starting one.
bool SelectMeasuresAtPoint(EREGION& region, STVMUSICPOINT* target, POINT point, bool shift, bool ctrl, RECT* rect,
                           HWND* window, bool optionA, bool optionB, bool noRubberBand);
// The same on a copy of the current selection, which then becomes the
// current selection of the current part.
bool SelectRegionAtPoint(STVMUSICPOINT* target, POINT point, bool shift, bool ctrl, RECT* rect, HWND* window,
                         bool optionA, bool optionB, bool noRubberBand);
