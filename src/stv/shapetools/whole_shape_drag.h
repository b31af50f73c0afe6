// Moving smart shapes without changing their form: every marked shape with
// the pointer (a whole-shape drag), the open shape's segment, and one
// segment of one shape by a nudge or drag offset, kept on its page when
// asked. A move comes as a NUDGEDELTA: page and device offsets in 64ths.
#pragma once

#include <cstdint>

#include "stv/shapetools/smart_shape_edit_lists.h"
#include "stv/tools/smart_shape_edit.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/util/eangle.h"

class SmartShapeToolState;

// A move: page offsets in 64ths of a VVPU (y up), device offsets in 64ths
// of a pixel (y down), a flag byte and the key that made it.
struct NUDGEDELTA {
    int32_t pageX = 0;
    int32_t pageY = 0;
    int32_t deviceX = 0;
    int32_t deviceY = 0;
    uint8_t flag = 0;
    int32_t key = 0;

    // One nudge distance of the arrow key in its direction.
    static NUDGEDELTA FromArrowKey(int32_t key);
    // The page offsets from the device offsets at the current scale.
    void RecomputePageOffsets();
    // The page step: page offsets / 64 rounded half away from zero, at least
    // one unit in the device offset's direction (y the other way).
    EPOINT PageStep() const;
    // Device offsets / 64 rounded half away from zero.
    POINT DeviceStep() const;
};

// The pull-back of a segment moved by `delta` pixels onto `page`: each end
// is kept on the page, and the side with the larger pull-back decides (the
// end side when both are equal). False when neither end was pulled.
bool SegmentPullBack(POINT startDevice, POINT endDevice, POINT delta, int16_t page, POINT* pull);

struct SmartShapeAttachPoint;
class SSDRAWCONTEXT;
// An entry-attached end drawn at `point` moved by the page step: its
// adjustment becomes the distance of the moved point from the entry's attach
// point, with the context's segment flags of the side (0 start, 1 end) and
// the set bit; the end keeps its entry.
void MoveEntryAttachedEnd(SsEndPtAdj& adjustment, const EPOINT& point, const SmartShapeAttachPoint& attach,
                          const SSDRAWCONTEXT& context, int16_t side, const EPOINT& step);

// Moves one segment of the shape by the offsets: its ends, or its breaks
// (first and last segments only in x; a middle segment's breaks in x and y,
// in its centre detail). True unless the segment cannot be laid out or a
// break's cell has no tracker; true also when the shape does not cross the
// system.
bool MoveShapeSegment(SMARTSHAPE& shape, SmartShapeCenterShape* centre, const SmartShapeSystemSpan& span,
                      NUDGEDELTA offsets, bool keepOnPage);
// Moves a shape that is not open in one system; true when it moved.
bool MoveShapeInSystem(int16_t shape, int16_t system, const NUDGEDELTA& offsets, bool keepOnPage);

// Every shape whose centre handle is marked, moved with the pointer and
// saved at each step; released off its page it is pulled back.
class WHOLESHAPEDRAG : public StvObjectDragger {
public:
    explicit WHOLESHAPEDRAG(HWND window) : StvObjectDragger(window) {}
    bool MoveMarkedShapes(const NUDGEDELTA& offsets, bool keepOnPage);

protected:
    bool BeginTrack() override;
    bool EndTrack() override;
    bool TrackStep() override;
};

// The start of each side of the dragged segment: its device point and, for
// a break side, the break's adjustment. 14 bytes.
#pragma pack(push, 1)
struct SegmentEndStart {
    int32_t x = 0;
    int32_t y = 0;
    int16_t xoffset = 0;
    int16_t yoffset = 0;
    uint16_t flag = 0;
};
#pragma pack(pop)
static_assert(sizeof(SegmentEndStart) == 14);

// The per-step work of a segment drag of the open shape.
class SegmentDragHelper : public StvDragHelper {
public:
    explicit SegmentDragHelper(SmartShapeToolState* tool) : tool(tool) {}
    bool BeginDrag(POINT start) override;
    bool EndDrag(POINT start, POINT end, bool moved) override;
    // Moves the open segment to `point` from the start: true when it moved.
    bool Drag(POINT point);

    SmartShapeToolState* tool = nullptr;
    POINT startPoint{0, 0};
    POINT currentPoint{0, 0};
    STVLIST<SegDragInfo> handles;
    SegmentEndStart ends[2];
    bool changed = false;
};

class SegmentDragger : public StvObjectDragger {
public:
    SegmentDragger(HWND window, SmartShapeToolState* tool) : StvObjectDragger(window), helper(tool)
    {
        dragStrategy = &helper;
    }
    SegmentDragHelper helper;

protected:
    bool BeginTrack() override;
    bool EndTrack() override;
    bool TrackStep() override;
};
