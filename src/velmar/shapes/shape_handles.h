// The handles of a shape being edited: items of the current selection list
// that stand for the frame of a selected group, the points of its
// instructions and the shape's anchors. SHAPEDEF::BuildHandles places them;
// the handle interaction of the editing tools moves them.
//
// A handle's fields: first key word the instruction index; item kind the
// handle type below; third key word the frame handle number (0-7, round
// from the bottom left) or the point number (0-3); extra key words 0-2 the
// instruction's tag, the index of its group and the group's edit mode.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/view/selection_list.h"

class SHAPEDEF;
struct ERECT;

// Handle types (item kinds).
enum : int16_t {
    kShapeFrameHandle = 1,
    kShapePointHandle = 2,
    kShapeAnchorHandle = 3,
};
// The anchor instruction ('ah'): word 0 is the anchor's x times -64.
constexpr uint16_t kShapeAnchorTag = 0x6168;
// Handle kinds of the three sorts of shape handle.
constexpr int32_t kShapeHandleOrdinary = 0;
constexpr int32_t kShapeHandleSecondary = 1;
constexpr int32_t kShapeHandleFrame = 2;
// The midpoint handle of a curve: point number 3.
constexpr int16_t kShapeMidpointHandle = 3;

// What a point or anchor handle keeps of its group: the scales (per mille)
// and rotation (an EANGLE word), and where the handle was made (VVPU).
class SHAPEPOINTSTUFF : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override { return new SHAPEPOINTSTUFF(*this); }
    // Copies only from another SHAPEPOINTSTUFF.
    bool AssignFrom(const SELAUXDATA& other) override;
    bool CopyFrom(const SELAUXDATA& other) { return AssignFrom(other); }

    int32_t horizontalScale = 1000;
    int32_t verticalScale = 1000;
    int32_t rotation = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The point hook of the shape drawing while handles are built: one point
// handle per drawn point of a group in curve or point mode (a midpoint
// handle after point 2 of a curve, slur or tie). Does nothing for groups in
// frame mode or none.
void AddShapePointHandle(SHAPEDEF* shape, int32_t group, int32_t instruction, int32_t point, int32_t x, int32_t y,
                         int32_t horizontalScale, int32_t verticalScale, int32_t rotation);

// A frame (left, top, right, bottom) with left and right swapped for a
// negative horizontal scale and top and bottom for a negative vertical one.
void MakeFrameRect(ERECT* out, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t horizontalScale,
                   int32_t verticalScale);

// Values divided by a per-mille scale, rounded half away from zero; a scale
// of 0 leaves the value undivided.
int32_t ShapeUnscale(int32_t value, int32_t scale);
