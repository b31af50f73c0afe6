// What the smart-shape trackers ask of an edited shape: the system it is
// edited in as the tracker list describes it, drawing it (with its handle
// groups) in the systems it crosses, the conversions at its drawing scale,
// and the small state changes every tracker makes after a step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stv/tools/smart_shape_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/records/staff_spec.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/shapes/smart_shape_context.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"
#include "win32/wintypes.h"

// The span of a system of the current tracker list; false when the system
// is not on screen.
bool DescribeSystem(int16_t system, SmartShapeSystemSpan* out);
// The systems of the current tracker list in screen order.
std::vector<int16_t> ScreenSystems();
// The shape's segment kind in the system (0 when the system is not on
// screen or the shape does not cross it).
int32_t SegmentKindInSystem(const SMARTSHAPE& shape, int16_t system);
// The centre-shape detail of a middle segment, found through the mark of
// the system's first measure; its number (0 when none).
int16_t LoadCentreShapeForSystem(uint16_t shape, const SmartShapeSystemSpan& span, SmartShapeCenterShape* out);

// The graphics state at the view's zoom for the life of the scope, as the
// view's paint sets it (scales and view scale), put back afterwards. A
// shape's segment is laid out from the notes' reports, which the view drew
// at its zoom and the layout reads by the state's view scale, and its
// handles go from page units to the view's pixels at the state's scale:
// outside a paint (a press, a key) the state may stand at 100 %, where a
// slur at 200 % was reported placed and arched unlike the page's drawing
// of it, and its handles stood off the slur drawn.
class StAtViewZoom {
public:
    StAtViewZoom();
    ~StAtViewZoom();
    StAtViewZoom(const StAtViewZoom&) = delete;
    StAtViewZoom& operator=(const StAtViewZoom&) = delete;

private:
    GSTATE_SCALES kept;
    decltype(GState::factors) keptFactors{};
    bool changed = false;
};

// Draws one segment of the shape in the system and records its report; with
// handles, its handle group is built from that report. A middle segment
// takes its centre detail from `editedCentre` when given (a copy being
// edited), else from the stored record.
void DrawShapeInSystem(const SMARTSHAPE& shape, const SmartShapeSystemSpan& span, bool withHandles,
                       const SmartShapeCenterShape* editedCentre = nullptr);
// The edit's own centre detail when the system is the edited middle
// segment's, else null.
const SmartShapeCenterShape* EditedCentreIn(const SSEDIT& state, const SmartShapeSystemSpan& span);
// Every system the edited shape crosses, its old reports dropped first.
void DrawInAllSystems(const SSEDIT& state, bool withHandles);
// In every system where the two copies draw differently (or in all), the
// edited copy drawn afresh.
void RedrawChangedSystems(const SSEDIT& state, const SSEDIT& other, bool allSystems, bool withHandles);

// Device pixels (without the view origin) and page units at the current
// drawing scale.
EPOINT DeviceToPage(POINT device);
POINT PageToDevice(const EPOINT& page);

// The state follows the system in which its active end now lies.
void FollowActiveEndSystem(SSEDIT& state);
// A level shape in one system that is not entry-attached: the end end's
// height becomes the start end's, and the end group's break loses its set
// bit and segment flags.
void LevelIfMarkedLevel(SSEDIT& state);

// Kept within the 16-bit range of a stored offset.
int16_t ClampToInt16(int64_t value);

struct SmartShapeSegment;
// The segment of the shape in the system laid out at scale 100 (a middle
// segment with its centre detail); the drawing direction goes to
// `direction` when given. False when it cannot be laid out.
bool LayOutSegment(const SMARTSHAPE& shape, const SmartShapeCenterShape* centre, int32_t kind,
                   const SmartShapeSystemSpan& span, SmartShapeSegment* segment, int32_t* direction = nullptr);

struct IMTRACKER;
// The position (VDU) under a page x within the cell's measure; `residual`
// gets the horizontal distance (VVPU) the position does not account for,
// before the measure's first or after its last position.
int32_t MeasurePositionAt(const IMTRACKER& cell, int32_t pageX, int32_t* residual);
// Re-anchors a measure-attached end at the device point: the cell of the
// staff under it (in the given system first, else in any), the position
// and residual x there, its height from the cell's vertical reference. The
// system of the cell found, 0 when none (nothing changes then).
int16_t ReanchorEndAtPoint(SsTermSeg& group, POINT previous, POINT point, int16_t system, int16_t staff);

// ---- Adjustments against the drawing context ----
// The segment flags of a drawing context for side 0 (start), 1 (end) or -1
// (control points) copied into an adjustment's flag: the side bits from the
// context's side, the low byte from its point code; the other bits stay.
template <typename Adjustment>
void CopyAdjustmentFlags(Adjustment& adjustment, const SSDRAWCONTEXT& context, int16_t side)
{
    SSCONNECTION answer;
    context.GetEndConnection(answer, side);
    adjustment.flag = SetAdjustmentSegmentFlags(adjustment.flag, uint16_t(answer.side), uint16_t(answer.pointCode));
}
// The stored segment flags of an adjustment equal the context's for the side.
bool MatchesSegmentFlags(const SSDRAWCONTEXT& context, uint16_t flags, int16_t side);

// A segment laid out at scale 100 with the drawing context it was laid out
// for and the staff specs of both ends.
struct SsSegmentLayout {
    SmartShapeSegment segment;
    std::unique_ptr<SSDRAWCONTEXT> context;
    StaffSpec startSpec;
    StaffSpec endSpec;
    int32_t direction = 0;
};
// False when no context can be made for the shape or the segment does not
// lay out.
bool LayOutSegmentWithContext(const SMARTSHAPE& shape, const SmartShapeCenterShape* centre, int32_t kind,
                              const SmartShapeSystemSpan& span, SsSegmentLayout* out);

// The automatic end adjustments of the open segment's true ends turned into
// stored ones (their offsets from the ends' attach points, the context's
// segment flags, the set bit), so that an edit starts from what is drawn.
// Measure-attached shapes, middle segments and adjustments already set are
// left alone; false when the segment does not lay out.
bool NormaliseEndAdjustments(SSEDIT& state);
