// Rebuilding the cells of a view without painting it: the tools need the
// cells of the view (where each staff measure lies) after an edit that did
// not redraw. And one cell's staff lines drawn again on their own.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class IMTREPORTLIST;

// What page view's rebuild of the pages visible from a page needs of the
// view: the drawing origin from the view's scroll position and the layout of
// every page visible from the page into the list (not drawn). A step left
// null is skipped: the origin stays, and the page is laid out alone.
struct VisiblePageLayout {
    void (*setOriginFromScroll)() = nullptr;
    bool (*layOutVisiblePages)(IMTREPORTLIST& list, int16_t page) = nullptr;
};

// In page view only: resets the list and lays the page out into it (not
// drawn) at the view percentage, the list current meanwhile; the current
// list and the drawing scales are put back. With `visible` the pages seen
// from the page are laid out instead, from the view's scroll origin, and
// the hard displacement is put back afterwards. False, nothing changed, in
// the other views; true once the list was rebuilt.
bool BuildPageTrackers(IMTREPORTLIST& list, int16_t page, float viewPercent,
                       const VisiblePageLayout* visible = nullptr);
// In the scroll-type views only (scroll view, studio view): resets the list
// and lays the systems from the first measure out into it (not drawn) over
// the client rectangle (device units) for the staff list at the view
// percentage, the list current meanwhile; the current list and the drawing
// scales are put back. False, nothing changed, in page view.
bool BuildScrollTrackers(IMTREPORTLIST& list, int16_t firstMeasure, const RECT& clientRect, int16_t staffListId,
                         float viewPercent);
// Draws the staff lines of the list's cell at the index again, at the
// cell's scales, over each staff-style range of the staff in the cell's
// measure where the staff is not hidden (a range that starts or ends inside
// the measure draws from or to its position there). False for an index
// outside the cells.
bool DrawCellStaffLines(const IMTREPORTLIST& list, int32_t index);
