// The handle trackers of the open smart shape: the end-point tracker, the
// control-point tracker and the break tracker share one base that knows the
// tool state. Each step changes the current edit state and redraws it; the
// step arithmetic is kept in free functions so that it reads (and is
// checked) apart from the mouse loop.
#pragma once

#include <cstdint>

#include "stv/tools/smart_shape_edit.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/util/eangle.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class SmartShapeToolState;

class SSTRACKMOUSE : public StvObjectDragger {
public:
    SSTRACKMOUSE(HWND window, SmartShapeToolState* tool);

    // Set by a step that changed the shape.
    bool changed = false;

protected:
    bool BeginTrack() override;
    bool EndTrack() override;
    bool TrackStep() override;
    // The open shape redrawn against the drawn copy, which then follows.
    void RedrawStep();

    SmartShapeToolState* tool = nullptr;
};

// Runs the tracker: constraint mode 0 when free, else one axis while Shift
// is held; with `ignorePreference` the program's constrain-drags option is
// off while the loop runs. Answers the tracker's changed flag.
bool TrackWithConstraint(SSTRACKMOUSE& tracker, POINT start, bool ignorePreference, bool freeDrag, int32_t flag);

// A device point has left the zone of 2 pixels around the start (Euclidean
// distance rounded half away from zero).
bool LeavesStartZone(POINT start, POINT point);

// ---- End points ----
// The active end of an entry-attached shape moved to the drawn entry under
// the device point (and, for a kind that attaches to notes, to the note under
// it), its offsets cleared; the system of the cell, 0 when no entry lies
// there (nothing changes then).
int16_t ReattachEndAtPoint(SSEDIT& state, POINT point);
class TERMTRACK : public SSTRACKMOUSE {
public:
    TERMTRACK(HWND window, bool highlight, SmartShapeToolState* tool, bool newShape);

    POINT currentPoint{0, 0};
    EPOINT startPage{0, 0};
    int32_t stepState = 1;  // 1 waiting to leave the start zone, 2 dragging
    uint8_t movedFlag = 0;
    int32_t endMode = 0;
    uint8_t highlight = 0;
    uint8_t newShape = 0;
    // The device rectangles of the attachment or region highlight shown.
    STVLIST<EHRECT> highlights;

protected:
    bool BeginTrack() override;
    bool EndTrack() override;
    bool TrackStep() override;
    // The highlights of the last step repainted with the dragged area and
    // the new ones painted: the active end's entry or note, or (Alt held)
    // the region of a measure-attached shape.
    void RefreshHighlights();
};

// ---- Control points ----
struct ControlPointAxes {
    bool horizontal = false;
    bool vertical = false;
    bool symmetric = false;
};
// Kind 6: vertical, horizontal too when Shift is held at the start; 7, 8, 9:
// vertical only; 4, 5: both, symmetric with Alt.
ControlPointAxes ControlPointAxesFor(int32_t kind, bool shift, bool alt);
// The control-point values after a drag of (dx, dy) page units in total
// from the start values. For a slur with a segment length the horizontal
// movement is in 1/2048 of that length; vertical offsets are VVPU; the
// hairpin opening moves by twice the vertical movement.
SsCtlPtAdj ControlPointsAfterDrag(int32_t kind, const ControlPointAxes& axes, const SsCtlPtAdj& startValues,
                                  double dx, double dy, bool slur, int32_t length);

class CTLPTTRACK : public SSTRACKMOUSE {
public:
    CTLPTTRACK(HWND window, SmartShapeToolState* tool);

    ControlPointAxes axes;
    EPOINT startPage{0, 0};
    POINT currentPoint{0, 0};
    int32_t length = 0;
    SsCtlPtAdj startValues;

protected:
    bool TrackStep() override;
};

// ---- Breaks ----
// The break of the open segment dragged to page point p: a middle
// segment's break lives in its centre detail; a level shape moves its end
// group's height (from the cell's vertical reference) and keeps the
// break's own height at 0.
void ApplyBreakDrag(SSEDIT& state, bool leftBreak, const EPOINT& p, const EPOINT& reference, int32_t cellReferenceY);

class BREAKTRACK : public SSTRACKMOUSE {
public:
    BREAKTRACK(HWND window, SmartShapeToolState* tool);

    POINT currentPoint{0, 0};
    EPOINT reference{0, 0};
    int32_t cellReferenceY = 0;
    bool leftBreak = true;

protected:
    bool TrackStep() override;
};

// The control-point adjustment the open segment uses: first segment the
// start group's, last the end group's, middle the centre detail's, a shape
// in one system the full one.
SsCtlPtAdj ActiveCtlPtAdj(const SSEDIT& state);
void SetActiveCtlPtAdj(SSEDIT& state, const SsCtlPtAdj& value);
// A slur segment's control points as stored values: horizontal in 1/2048 of
// the chord from start to end once the chord is laid level, vertical VVPU.
SsCtlPtAdj SlurControlValues(const EPOINT& start, const EPOINT& end, const EPOINT& control1, const EPOINT& control2,
                             int32_t* length);

struct SsSegmentLayout;
// A slur segment's automatic geometry made explicit: each side adjustment
// of the segment (its ends, or its breaks) that is not set gets its offsets
// from the side's attach point with the context's segment flags and the set
// bit; the control-point values as stored values come back in `controls`
// (with the segment length), not stored. False for a shape that is not a
// slur type.
bool SlurGeometryToAdjustments(SSEDIT& state, const SsSegmentLayout& layout, SsCtlPtAdj* controls,
                               int32_t* length);
// The control points of the open slur segment stored from its drawn curve
// when they are not set yet; nothing for other shapes or when the segment
// does not lay out.
void MaterialiseSlurControlPoints(SSEDIT& state);
// The control-point values with which the open segment is drawn now: a
// slur's from its curve, any other shape's as its drawing context takes them.
// False when the segment does not lay out.
// The answer carries the set bit and the context's control-point segment
// flags.
bool CurrentControlValues(SSEDIT& state, SsCtlPtAdj* values, int32_t* length);
