// The cell redraw services: tools bring the music view up to date after a
// change to one staff measure (a cell), one measure or a region without
// redrawing the whole view. The records of what changed are marked in the
// screen display list, the rest is replayed into an off-screen copy of the
// view, the marked records are dropped, the cells are drawn again while the
// list records, and the copy goes to the window. The same drawing path,
// probing, tells a tool what a cell shows under a point. Where a cell or a
// measure cannot be redrawn this way the views are asked for a full update.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/measuredraw/cell_draw_request.h"
#include "win32/wintypes.h"

struct EREGION;
struct IMTRACKER;
class ENTREPORT;

// The view update hints the fall-backs ask for.
constexpr uint32_t kCellUpdateHint = 16;
constexpr uint32_t kCellFullUpdateHint = 4096;
constexpr uint32_t kCellContentsFallbackHint = 0x1002 | 4;
constexpr uint32_t kMeasureFallbackHint = 4104;
// The display list's object marker kind that brackets a redrawn cell.
constexpr int32_t kRedrawnCellMarkerKind = 56;

// What the redraw tells the current tool around the drawing: its feedback
// hidden (with a reason) and shown again, the item redraw begun and ended.
// The application installs the tools' answers; nothing is told without.
struct CellRedrawToolServices {
    void (*hideFeedback)(int32_t reason);
    void (*beginItemRedraw)();
    void (*endItemRedraw)();
    void (*showFeedback)();
};
void SetCellRedrawToolServices(const CellRedrawToolServices* services);

// Objects of the music view replaced without redrawing the rest: the named
// objects (none for a drawing that only adds) leave the screen display
// list, the rest is replayed into an off-screen copy of the view, `draw`
// (may be null) runs while the list records, and the copy goes to the
// window. The current tool's feedback is hidden (with the reason) and its
// item redraw told around it. False, with nothing done, without a music
// view, a screen display list or an off-screen copy.
bool RedrawScreenObjects(const uint32_t* objectIds, int32_t count, int32_t feedbackReason, void (*draw)(void* context),
                         void* context);

// Where a cell's measure stands in its system as the cell drawing passes
// it on: the page (page view only), the system and the system's measure
// range and split measures.
struct ViewPosition;
ViewPosition CellViewPosition(const IMTRACKER& tracker, int16_t measure);

// The cell at the tracker index probed at the point: the result's first
// word (0 without a tracker there, nothing drawn, no update asked).
uint32_t ProbeCellAtPoint(CellProbeResult* result, POINT point, bool flag, int32_t trackerIndex);
uint32_t ProbeCellForItem(CellProbeResult* result, const ENTREPORT* item, int32_t trackerIndex);
uint32_t ProbeStaffMeasureForItem(CellProbeResult* result, const ENTREPORT* item, int16_t staff, int16_t measure);
uint32_t ProbeTrackerCellForItem(CellProbeResult* result, const ENTREPORT* item, const IMTRACKER& tracker);
// Marks the cell alone and serves a probe request for it.
uint32_t ProbeCell(const ENTREPORT* item, POINT point, bool flag, CellProbeResult* result, int16_t staff,
                   int16_t measure);
void DrawCellForRequest(const CellDrawRequest& request, int16_t staff, int16_t measure, CellProbeResult* result,
                        const ENTREPORT* item, POINT point, bool flag);
void DrawCellContents(const CellDrawRequest& request, int16_t staff, int16_t measure, bool feedback,
                      CellProbeResult* result, const ENTREPORT* item, POINT point, bool flag);
// One cell in mode 2 at its tracker; true when it has one. Without one and
// with the fall-back flag the views are asked for full updates.
bool DrawCell(int16_t staff, int16_t measure, bool fallBack);
void RedrawCell(int16_t staff, int16_t measure);
// The cell drawn once more into the screen display list (recording only, at
// the scale) inside a redrawn-cell marker; the device rectangle of what was
// drawn into `out` (may be null; empty when nothing was drawn). DrawCell's
// answer, with its fall-back.
bool RecordCellBounds(int16_t staff, int16_t measure, float scale, RECT* out);
// Only the low 16 bits of the key (the measure) are read: every staff of
// the measure is drawn again.
void RedrawStaffMeasure(int32_t key);
void RedrawRegionCells(const EREGION& region);
// The cells of one measure on every staff of the region's slots; false when
// the region has no slot range.
bool DrawRegionMeasureCells(const EREGION& region, int16_t measure);
