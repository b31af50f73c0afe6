#include "stv/shapetools/smart_shape_edit_drawing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "stv/shapetools/smart_shape_handles.h"
#include "stv/ui/music_view_services.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/records/staff_spec.h"

int16_t ClampToInt16(int64_t value)
{
    return int16_t(value > INT16_MAX ? INT16_MAX : (value < INT16_MIN ? INT16_MIN : value));
}

StAtViewZoom::StAtViewZoom()
{
    kept.CaptureCurrent();
    std::copy(std::begin(GlobalGState.factors), std::end(GlobalGState.factors), std::begin(keptFactors));
    const float zoom = GetCurrentViewPercent();
    changed = zoom > 0.0f && (kept.uniform != zoom || kept.horizontal != zoom || kept.vertical != zoom ||
                              kept.font != zoom || kept.view != zoom);
    if (changed)
        GSTATE_SCALES{zoom, zoom, zoom, zoom, zoom}.Restore();
}

StAtViewZoom::~StAtViewZoom()
{
    if (!changed)
        return;
    kept.Restore();
    std::copy(std::begin(keptFactors), std::end(keptFactors), std::begin(GlobalGState.factors));
}

bool LayOutSegment(const SMARTSHAPE& shape, const SmartShapeCenterShape* centre, int32_t kind,
                   const SmartShapeSystemSpan& span, SmartShapeSegment* segment, int32_t* direction)
{
    StaffSpec startSpec;
    StaffSpec endSpec;
    shape.GetEndStaffSpecs(&startSpec, &endSpec);
    float scales[2] = {100.0f, 100.0f};
    int32_t dir = 0;
    int16_t bend = -1;
    const bool ok = shape.ComputeSegmentGeometry(kind == kSegmentMiddle ? centre : nullptr, kind, span, segment,
                                                 scales, &dir, &bend, startSpec, endSpec);
    if (direction)
        *direction = dir;
    return ok;
}

bool DescribeSystem(int16_t system, SmartShapeSystemSpan* out)
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers || system <= 0)
        return false;
    SmartShapeSystemSpan span;
    if (!trackers->GetSystemSpan(system, &span))
        return false;
    if (out)
        *out = span;
    return true;
}

std::vector<int16_t> ScreenSystems()
{
    std::vector<int16_t> systems;
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return systems;
    for (int32_t i = 0; i < trackers->GetTrackerCount(); ++i) {
        const int16_t system = trackers->GetTracker(i)->system;
        if (system > 0 && std::find(systems.begin(), systems.end(), system) == systems.end())
            systems.push_back(system);
    }
    std::sort(systems.begin(), systems.end());
    return systems;
}

int32_t SegmentKindInSystem(const SMARTSHAPE& shape, int16_t system)
{
    SmartShapeSystemSpan span;
    if (!DescribeSystem(system, &span))
        return kSegmentNone;
    const int32_t kind = shape.ClassifySegment(span);
    return kind >= kSegmentWhole && kind <= kSegmentMiddle ? kind : kSegmentNone;
}

int16_t LoadCentreShapeForSystem(uint16_t shape, const SmartShapeSystemSpan& span, SmartShapeCenterShape* out)
{
    SmartShapeMeasMark mark;
    if (FindMeasMarkInci(int16_t(shape), span.firstMeasure, &mark) == int16_t(kNoSmartShapeMark))
        return 0;
    if (mark.centerShapeNum != 0 && out)
        out->Load(int16_t(shape), mark.centerShapeNum);
    return mark.centerShapeNum;
}

namespace {

// The id the music view's display list holds the shape's drawing in the
// system under, from the segment's stored report; 0 when there is none or
// the list no longer holds a smart shape's drawing under it (the list was
// drawn afresh since).
uint32_t KeptDrawingId(const SMARTSHAPE& shape, int16_t system)
{
    const Smartshape_Object* report = FindStoredShapeReport(shape, system);
    return report ? KeptSmartShapeDrawingId(uint32_t(report->reportReference)) : 0;
}

// The segment drawn under the given display-list id: recorded into the
// view's list, the drawing takes the place of the one kept under it, so
// the view's list holds the shape once (0: a new id).
void DrawShapeInSystemAs(const SMARTSHAPE& shape, const SmartShapeSystemSpan& span, bool withHandles,
                         const SmartShapeCenterShape* editedCentre, uint32_t drawnId)
{
    const int32_t kind = shape.ClassifySegment(span);
    if (kind == kSegmentNone)
        return;
    const StAtViewZoom atZoom;
    SmartShapeCenterShape centre;
    const int16_t centreKey = LoadCentreShapeForSystem(shape.GetLoadedId(), span, editedCentre ? nullptr : &centre);
    if (editedCentre)
        centre = *editedCentre;
    StaffSpec startSpec;
    StaffSpec endSpec;
    shape.GetEndStaffSpecs(&startSpec, &endSpec);
    shape.DrawAndReportSegment(kind == kSegmentMiddle ? &centre : nullptr, centreKey, startSpec, endSpec, kind, span,
                               false, true, int32_t(drawnId));
    if (withHandles)
        BuildShapeHandles(centreKey, shape, span);
}

}  // namespace

void DrawShapeInSystem(const SMARTSHAPE& shape, const SmartShapeSystemSpan& span, bool withHandles,
                       const SmartShapeCenterShape* editedCentre)
{
    DrawShapeInSystemAs(shape, span, withHandles, editedCentre, KeptDrawingId(shape, span.system));
}

const SmartShapeCenterShape* EditedCentreIn(const SSEDIT& state, const SmartShapeSystemSpan& span)
{
    // The open middle segment's breaks are edited in the state's own copy
    // of its centre detail until the edit is saved.
    return state.segmentKind == kSegmentMiddle && state.span.system == span.system ? &state.leftBreak : nullptr;
}

void DrawInAllSystems(const SSEDIT& state, bool withHandles)
{
    const SMARTSHAPE& shape = state.record;
    if (!shape.IsLoaded())
        return;
    // The ids of the drawings on the view, taken before their reports go.
    const std::vector<int16_t> systems = ScreenSystems();
    std::vector<uint32_t> drawnIds;
    for (const int16_t system : systems)
        drawnIds.push_back(KeptDrawingId(shape, system));
    RemoveSmartShapeReports(shape, shape.GetLoadedId());
    for (size_t i = 0; i < systems.size(); ++i) {
        SmartShapeSystemSpan span;
        if (DescribeSystem(systems[i], &span))
            DrawShapeInSystemAs(shape, span, withHandles, EditedCentreIn(state, span), drawnIds[i]);
    }
}

namespace {

// The shape's reports of one system dropped from the multi-cell lists.
void SsRemoveReportsInSystem(uint16_t id, int16_t system)
{
    MultiReportLists& lists = GetMultiReportLists();
    auto drop = [&](auto& reports) {
        reports.erase(std::remove_if(reports.begin(), reports.end(),
                                     [&](const auto& r) { return r.shapeId == id && r.system == system; }),
                      reports.end());
    };
    drop(lists.measAttached);
    drop(lists.entryAttached);
    drop(lists.noteAttached);
    drop(lists.lyricAttached);
}

bool SsSamePoint(const EPOINT& a, const EPOINT& b)
{
    return a.x == b.x && a.y == b.y;
}

bool SsSameSegment(const SmartShapeSegment& a, const SmartShapeSegment& b)
{
    return SsSamePoint(a.start, b.start) && SsSamePoint(a.end, b.end) && SsSamePoint(a.control1, b.control1) &&
           SsSamePoint(a.control2, b.control2);
}

// The two copies draw the same in the system: the same segment kind and,
// where the shape crosses it, the same laid-out segment.
bool SsDrawsAlike(const SSEDIT& a, const SSEDIT& b, const SmartShapeSystemSpan& span)
{
    const int32_t kindA = a.record.ClassifySegment(span);
    const int32_t kindB = b.record.ClassifySegment(span);
    if (kindA != kindB)
        return false;
    if (kindA == kSegmentNone)
        return true;
    SmartShapeCenterShape centreA;
    SmartShapeCenterShape centreB;
    const SmartShapeCenterShape* ca = nullptr;
    const SmartShapeCenterShape* cb = nullptr;
    if (kindA == kSegmentMiddle) {
        // The open middle segment is edited in the state's own detail.
        if (const SmartShapeCenterShape* edited = EditedCentreIn(a, span))
            centreA = *edited;
        else
            LoadCentreShapeForSystem(a.record.GetLoadedId(), span, &centreA);
        if (const SmartShapeCenterShape* edited = EditedCentreIn(b, span))
            centreB = *edited;
        else
            LoadCentreShapeForSystem(b.record.GetLoadedId(), span, &centreB);
        ca = &centreA;
        cb = &centreB;
    }
    SmartShapeSegment sa;
    SmartShapeSegment sb;
    int32_t da = 0;
    int32_t db = 0;
    const bool laidA = LayOutSegment(a.record, ca, kindA, span, &sa, &da);
    const bool laidB = LayOutSegment(b.record, cb, kindB, span, &sb, &db);
    return laidA == laidB && (!laidA || (SsSameSegment(sa, sb) && da == db));
}

}  // namespace

void RedrawChangedSystems(const SSEDIT& state, const SSEDIT& other, bool allSystems, bool withHandles)
{
    const SMARTSHAPE& shape = state.record;
    if (other.record.IsLoaded() && other.record.GetLoadedId() != shape.GetLoadedId()) {
        RemoveSmartShapeReports(other.record, other.record.GetLoadedId());
        allSystems = true;
    }
    if (allSystems) {
        DrawInAllSystems(state, withHandles);
        return;
    }
    if (!shape.IsLoaded())
        return;
    // Only the systems where the two copies draw differently are drawn
    // again; the others keep their drawing, reports and handles.
    for (const int16_t system : ScreenSystems()) {
        SmartShapeSystemSpan span;
        if (!DescribeSystem(system, &span) || SsDrawsAlike(state, other, span))
            continue;
        const uint32_t drawnId = KeptDrawingId(shape, system);
        SsRemoveReportsInSystem(shape.GetLoadedId(), system);
        DrawShapeInSystemAs(shape, span, withHandles, EditedCentreIn(state, span), drawnId);
    }
}

// The view shows the page moved by the graphics state's displacement (the
// page's place in the view); a point on the view and a point on the page
// differ by it.
EPOINT DeviceToPage(POINT device)
{
    POINT page{0, 0};
    GlobalGState.DevPointToPage(device, page);
    return EPOINT{page.x, page.y};
}

POINT PageToDevice(const EPOINT& page)
{
    POINT device{0, 0};
    GlobalGState.PagePointToDev(POINT{page.x, page.y}, device);
    return device;
}

void FollowActiveEndSystem(SSEDIT& state)
{
    const bool startEnd = state.activeEnd == kSsHandleLeftEnd;
    for (const int16_t system : ScreenSystems()) {
        const int32_t kind = SegmentKindInSystem(state.record, system);
        if (kind == kSegmentNone)
            continue;
        const bool holdsEnd = kind == kSegmentWhole || (startEnd ? kind == kSegmentFirst : kind == kSegmentLast);
        if (!holdsEnd)
            continue;
        SmartShapeSystemSpan span;
        DescribeSystem(system, &span);
        state.segmentKind = kind;
        state.span = span;
        state.systemRecord.system = span.system;
        state.systemRecord.firstMeasure = span.firstMeasure;
        return;
    }
}

void LevelIfMarkedLevel(SSEDIT& state)
{
    SMARTSHAPE& shape = state.record;
    if (state.segmentKind != kSsSegmentWhole || shape.IsEntryAttached() || (shape.flag & kSmartShapeLevel) == 0)
        return;
    shape.endTermSeg.endPtAdj.yoffset = shape.startTermSeg.endPtAdj.yoffset;
    shape.endTermSeg.breakAdj.flag =
        uint16_t(shape.endTermSeg.breakAdj.flag & ~(kSmartShapeAdjUserSet | kSmartShapeAdjSideMask | kSmartShapeAdjPointMask));
}

int32_t MeasurePositionAt(const IMTRACKER& cell, int32_t pageX, int32_t* residual)
{
    int32_t low = cell.GetFirstPosition();
    int32_t high = cell.GetLastPosition();
    const int32_t x = pageX - cell.left;
    int32_t rest = 0;
    int32_t position = low;
    if (x <= cell.XOfPosition(low)) {
        rest = x - cell.XOfPosition(low);
    } else if (x >= cell.XOfPosition(high)) {
        position = high;
        rest = x - cell.XOfPosition(high);
    } else {
        // The last position whose x does not pass the point.
        while (high - low > 1) {
            const int32_t mid = low + (high - low) / 2;
            if (cell.XOfPosition(mid) <= x)
                low = mid;
            else
                high = mid;
        }
        position = low;
        rest = x - cell.XOfPosition(low);
    }
    if (residual)
        *residual = rest;
    return position;
}

int16_t ReanchorEndAtPoint(SsTermSeg& group, POINT previous, POINT point, int16_t system, int16_t staff)
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return 0;
    // The point in the layout's units of each cell, at the cell's scale in
    // the view, whatever scale the last drawing left.
    EPOINT page{0, 0};
    const IMTRACKER* found = nullptr;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (int32_t i = 0; i < trackers->GetTrackerCount(); ++i) {
            const IMTRACKER* cell = trackers->GetTracker(i);
            if (cell->staff != staff || (pass == 0 && cell->system != system))
                continue;
            const POINT layout = TrackerDeviceToLayout(*cell, point);
            page = EPOINT{layout.x, layout.y};
            const bool inX = page.x >= cell->left && page.x < cell->left + cell->width;
            const bool inY = pass == 0 || (page.y <= cell->topLineY + 200 && page.y >= cell->bottomLineY - 200);
            if (inX && inY) {
                found = cell;
                break;
            }
        }
    }
    if (!found)
        return 0;
    int32_t residual = 0;
    const int32_t position = MeasurePositionAt(*found, page.x, &residual);
    group.endPt.inst = staff;
    group.endPt.meas = found->measure;
    group.endPt.davOrEntry = position;
    SsEndPtAdj& adj = group.endPtAdj;
    const int16_t oldY = adj.yoffset;
    adj.xoffset = ClampToInt16(residual);
    adj.yoffset = ClampToInt16(int64_t(page.y) - found->staffY);
    if (point.y != previous.y && adj.yoffset == oldY)
        adj.yoffset = ClampToInt16(int64_t(adj.yoffset) + (point.y > previous.y ? -1 : 1));
    adj.flag = uint16_t((adj.flag | kSmartShapeAdjUserSet) & ~(kSmartShapeAdjSideMask | kSmartShapeAdjPointMask));
    if (adj.xoffset == 0 && adj.yoffset == 0)
        adj.flag = uint16_t(adj.flag & ~kSmartShapeAdjUserSet);
    return found->system;
}

// ---- Adjustments against the drawing context ----------------------------------------------------

bool MatchesSegmentFlags(const SSDRAWCONTEXT& context, uint16_t flags, int16_t side)
{
    SSCONNECTION answer;
    context.GetEndConnection(answer, side);
    return SetAdjustmentSegmentFlags(0, uint16_t(answer.side), uint16_t(answer.pointCode)) ==
           (flags & (kSmartShapeAdjSideMask | kSmartShapeAdjPointMask));
}

bool LayOutSegmentWithContext(const SMARTSHAPE& shape, const SmartShapeCenterShape* centre, int32_t kind,
                              const SmartShapeSystemSpan& span, SsSegmentLayout* out)
{
    if (!out)
        return false;
    shape.GetEndStaffSpecs(&out->startSpec, &out->endSpec);
    bool prepared = false;
    out->context.reset(shape.MakePreparedDrawContext(span, &prepared, out->startSpec, out->endSpec));
    if (!out->context)
        return false;
    return LayOutSegment(shape, centre, kind, span, &out->segment, &out->direction);
}

bool NormaliseEndAdjustments(SSEDIT& state)
{
    const int32_t kind = state.segmentKind;
    // A measure-attached end holds its place in its adjustment already (its
    // measure position's residual and its height over the staff): only ends
    // on entries have an automatic place to make explicit.
    if (kind == kSsSegmentMiddle || kind == kSsSegmentNone || !state.record.IsEntryAttached())
        return true;
    // Laid out as the view draws the shape: the ends' places and their
    // attachment points in page units, whatever scale the state stands at.
    const StAtViewZoom atZoom;
    SsSegmentLayout layout;
    if (!LayOutSegmentWithContext(state.record, &state.leftBreak, kind, state.span, &layout))
        return false;
    auto store = [&](SsEndPtAdj& adj, const EPOINT& point, const SmartShapeAttachPoint& attach, int16_t side) {
        if (adj.flag & kSmartShapeAdjUserSet)
            return;
        adj.xoffset = ClampToInt16(int64_t(point.x) - attach.x);
        adj.yoffset = ClampToInt16(int64_t(point.y) - attach.y);
        CopyAdjustmentFlags(adj, *layout.context, side);
        adj.flag = uint16_t(adj.flag | kSmartShapeAdjUserSet);
    };
    const SmartShapeSegment& segment = layout.segment;
    if (kind == kSsSegmentWhole || kind == kSsSegmentFirst)
        store(state.record.startTermSeg.endPtAdj, segment.start, segment.startAttach, 0);
    if (kind == kSsSegmentWhole || kind == kSsSegmentLast)
        store(state.record.endTermSeg.endPtAdj, segment.end, segment.endAttach, 1);
    return true;
}
