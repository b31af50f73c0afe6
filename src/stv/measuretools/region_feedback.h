// The feedback of a region of staff measures on the music view, drawn cell
// by cell from the staff trackers: the highlight of the selected region
// under the music, the erasing of it, the dotted outline of a dragged
// source and the frames of a drop target. The selection tools call it
// around every change of the region; the drag of measures draws its
// outlines and targets with it.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

struct EREGION;
struct IMTRACKER;

// Feedback types.
enum : int32_t {
    kRegionFeedbackHighlight = 0,  // filled rectangles in the highlight colour, under the music
    kRegionFeedbackOutline = 1,    // dotted one-pixel frames drawn by inversion
    kRegionFeedbackTarget = 2,     // solid three-pixel frames
    kRegionFeedbackErase = 3,      // the cells repainted with the paper and the music
    kRegionFeedbackCrossed = 4,    // a target cell of a slot without a notated staff: framed and crossed
};

// Walks the trackers of the region's measures and draws each cell of the
// region in the feedback type. Types 0 and 3 collect their cell rectangles;
// with `apply` they paint at once (type 0 first repaints the previous
// highlight's rectangles in `rects`, type 3 repaints its own), without it
// they only collect into `rects`. Types 1, 2 and 4 frame each cell (on `dc`,
// or on the music view) and append the frames to `frames`. `source` is the
// dragged region of a target (type 2); the mouse point and windows place the
// outline of a dragged source (type 1). Option A admits the trackers of
// placeholder slots, option B those of slots without a notated staff. The
// number of cells drawn.
int32_t DrawRegionFeedback(HDC dc, const EREGION& region, const EREGION* source, int32_t type,
                           const POINT* mouseStart, HWND mouseWindow, HWND viewWindow, STVLIST<EHRECT>* frames,
                           bool optionA, bool optionB, bool apply, STVLIST<EHRECT>* rects);
// DrawRegionFeedback without source, mouse or option B, when the region has
// a start measure or `rects` holds a previous highlight; else nothing.
int32_t DrawRegionFeedbackIfAny(HDC dc, const EREGION& region, int32_t type, STVLIST<EHRECT>* frames, bool optionA,
                                bool apply, STVLIST<EHRECT>* rects);
// The same for the current selection region.
int32_t DrawRegionSelection(HDC dc, int32_t type, STVLIST<EHRECT>* frames, bool optionA, bool apply,
                            STVLIST<EHRECT>* rects);
// Type 3 at once: the region's (or the current selection's) highlight
// taken off.
void EraseRegionFeedback(HDC dc, const EREGION& region, STVLIST<EHRECT>* frames, bool optionA);
void EraseRegionSelection(HDC dc, STVLIST<EHRECT>* frames, bool optionA);

// ---- Cell geometry ----
// The device rectangle of the cell between two positions (VDU;
// kTrackerSpanEnd for the end of the measure).
void CellRect(const IMTRACKER& tracker, EHRECT* out, int32_t start, int32_t end);
// The device distance of a position (VDU) from the start of the measure.
int32_t XOfVdu(const IMTRACKER& tracker, int32_t position);
// The cell's rectangle into the list: a whole-measure region over all slots
// grows 10 pixels (at 100 percent) at top and bottom and joins the previous
// rectangle of the same system; erasing grows 3 pixels on every side.
void AddCellRect(STVLIST<EHRECT>& list, int32_t type, const IMTRACKER& tracker, bool whole, int32_t start,
                 int32_t end);
// The frame of one cell in a frame type (1, 2 or 4), moved by the offset.
void DrawCellFrame(const IMTRACKER& tracker, HDC dc, int32_t start, int32_t end, int32_t cellType, int32_t dx,
                   int32_t dy, STVLIST<EHRECT>* frames);
// Where the mouse grabbed the cell: from its left edge and its middle.
void MouseOffsetInCell(POINT mouse, HWND mouseWindow, HWND viewWindow, const IMTRACKER& tracker, int16_t* dx,
                       int16_t* dy, int32_t start, int32_t end);

// ---- Painting on the music view ----
// Filled in the highlight colour lightened halfway to the window colour.
void PaintHighlightRects(const STVLIST<EHRECT>& rects);
// The paper of the view painted inside each rectangle (their bounding
// rectangle while Alt is held).
void EraseRects(const STVLIST<EHRECT>& rects);
// The bounding rectangle; false for an empty list.
bool UnionOfRects(EHRECT* out, const STVLIST<EHRECT>& rects);
// The music replayed from the screen display list inside both lists' area.
void RedrawInRects(const STVLIST<EHRECT>& first, const STVLIST<EHRECT>* second);

// The window's device with a dotted pen of the window-text colour, the
// raster operation and a transparent background; null when there is none.
HDC GetFeedbackDC(HWND window, int rasterOperation);
void ReleaseFeedbackDC(HWND window, HDC dc);
