// The arrow-key nudge of the open shape's active handle and the direction
// commands, with the small computations they rest on.
#pragma once

#include <cstdint>

#include "stv/tools/smart_shape_edit.h"
#include "velmar/util/eangle.h"

// The drawing scale of the open segment's staff in its system (the end
// staff for a last segment, the start staff otherwise) on top of the view's
// scale, while the value lives; the scales before come back at its end, on
// every path. Nothing changes when the staff has no tracker in the system.
class SsStaffScaleInSystem {
public:
    explicit SsStaffScaleInSystem(const SSEDIT& state);
    ~SsStaffScaleInSystem();
    SsStaffScaleInSystem(const SsStaffScaleInSystem&) = delete;
    SsStaffScaleInSystem& operator=(const SsStaffScaleInSystem&) = delete;

private:
    float horizontal = 0.0f;
    float vertical = 0.0f;
    bool changed = false;
};

// The target page x of a nudged end, moved one more VVPU at a time in the
// step's direction while it would land on the same device x as the old end,
// so the end moves at least one pixel. At a scale where no step within the
// 16-bit range changes the device x the search stops there.
int32_t WidenNudgeTargetX(int32_t oldX, int32_t targetX, int32_t stepX);

// A control-point nudge of one step: the change N of an axis, at least one
// unit in the step's direction; for a slur with a segment length, in 1/2048
// of that length (again at least one unit).
int32_t ControlPointNudgeUnits(double step, bool slurLength, int32_t length);

// The break of the open segment nudged by page step P from its end point E
// (reference R gives the offsets of a break not set yet).
void NudgeBreakOf(SSEDIT& state, bool leftBreak, const EPOINT& E, const EPOINT& R, const EPOINT& P);

// The direction command resolved for the shape: flip (4) becomes 3 when the
// shape points up (its own direction, else the drawn one, else up), else 2.
int32_t ResolveDirectionCommand(const SMARTSHAPE& shape, int32_t command, int32_t drawnDirection);
// Applies command 1 automatic, 2 up, 3 down: types 27 and 28 in flag2,
// slurs through their type. False for a shape without a direction.
bool ApplyDirectionCommand(SMARTSHAPE& shape, int32_t command);
// Entry-attached slurs and shapes of type 27 have a direction.
bool ShapeHasDirection(const SMARTSHAPE& shape);
