// Mouse and keys on the handles of a shape being edited: a click selects a
// group or a point, a double click cycles the group's edit mode, and a drag
// moves groups, moves points, resizes or flips through a frame handle or
// turns and stretches a curve by one of its ends; the arrow keys nudge what
// is marked. The expression tool uses it on a shape on the page, the shape
// designer on its canvas (recording each edit in its history).
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "win32/wintypes.h"

class SHAPEDEF;

// Told of a drag's phases: 0 before it, 1 before and 2 after each step
// (with the moved point), 3 after it.
typedef void (*ShapeEditFeedback)(int32_t phase, POINT point);

// The drag records the steps work on.
struct ShapeDragBase {
    bool extend = false;
    SHAPEDEF* shape = nullptr;
    ShapeEditFeedback feedback = nullptr;
};
struct ShapePointDrag : ShapeDragBase {
    POINT grab{0, 0};     // device: the click less the handle
    POINT current{0, 0};  // VVPU
    int32_t constraint = 0;  // 0 none, 1 vertical, 2 horizontal, 3 and 4 the diagonals
    POINT start{0, 0};
};
struct ShapeMoveDrag : ShapeDragBase {
    POINT current{0, 0};
    int32_t instructionCount = 0;
};
struct ShapeFrameDrag : ShapeDragBase {
    POINT current{0, 0};  // the dragged handle
    int32_t group = -1;
    int32_t handle = 0;
    int32_t startWidth = 0;
    int32_t startHeight = 0;
    POINT originOffset{0, 0};  // the origin less the frame's left and bottom at the start
    ERECT frame{0, 0, 0, 0};   // left, top, right, bottom
    POINT drawOrigin{0, 0};
    float horzPerc = 100.0f;
    float vertPerc = 100.0f;
    float viewHorizontal = 100.0f;
    float viewVertical = 100.0f;
};
struct ShapeCurveDrag : ShapeDragBase {
    POINT grab{0, 0};
    int32_t group = -1;
    int32_t moveIndex = -1;   // the group's 'rm'
    int32_t curveIndex = -1;  // its 'cv' or 'sl'
    int32_t movingEnd = 1;    // 1 the end point, 0 the start
    int32_t length = 0;       // at scale 1000
    POINT groupOrigin{0, 0};
    POINT start{0, 0};
    POINT end{0, 0};
};

// The steps the drag loop calls (TrackMouseDrag's step form); each tells
// the feedback 1 before and 2 after.
bool ShapeMoveStep(HWND window, POINT* previous, POINT* current, int32_t dx, int32_t dy, int32_t vvpuDx,
                   int32_t vvpuDy, int32_t fineDx, int32_t fineDy, const RECT& client, void* context, int16_t step);
bool ShapePointStep(HWND window, POINT* previous, POINT* current, int32_t dx, int32_t dy, int32_t vvpuDx,
                    int32_t vvpuDy, int32_t fineDx, int32_t fineDy, const RECT& client, void* context, int16_t step);
bool ShapeFrameStep(HWND window, POINT* previous, POINT* current, int32_t dx, int32_t dy, int32_t vvpuDx,
                    int32_t vvpuDy, int32_t fineDx, int32_t fineDy, const RECT& client, void* context, int16_t step);
bool ShapeCurveStep(HWND window, POINT* previous, POINT* current, int32_t dx, int32_t dy, int32_t vvpuDx,
                    int32_t vvpuDy, int32_t fineDx, int32_t fineDy, const RECT& client, void* context, int16_t step);

// The axis a shift-drag of a point keeps to, from its movement (VVPU) once
// that exceeds 3 device pixels: 2 across, 1 up and down, 3 or 4 a diagonal;
// 0 while undecided.
int32_t ChooseShapeDragAxis(int32_t dx, int32_t dy);

// The mouse down on a shape being edited; `extend` is Shift, `duplicate`
// asks the designer for a copy before a move. Answers whether a drag ran.
bool ShapeEditClick(HWND window, bool extend, bool duplicate, POINT device, bool doubleClick, SHAPEDEF* shape,
                    ShapeEditFeedback feedback);
// The arrow keys (37-40; the virtual-key bit ignored) move the marked
// handles one nudge step: the nudge distance in whole VVPU, or with
// `deviceStep` that many pixels, at least one VVPU. True when moved.
bool ShapeEditKey(SHAPEDEF* shape, uint32_t key, bool deviceStep);
// The nudge distance in 1/64 VVPU (64 at start).
void SetShapeNudgeDistance(int32_t distance64);
int32_t GetShapeNudgeDistance();
