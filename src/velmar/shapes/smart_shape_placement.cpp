// One smart shape on one system: which part of it the system holds, the
// segment's geometry (ends, control points, a slur's curve), its drawing and
// the report object tools find it by.
#include "velmar/shapes/smart_shape_placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/shapes/slur_drawing.h"
#include "velmar/shapes/smart_shape_attach.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/util/engine_math.h"

namespace {

// The chord length a slur's control x offsets are fractions of (/2048).
constexpr double kPlacementControlUnit = 2048.0;
constexpr uint32_t kPlacementCollisionAvoid = 32;

SsEndPtAdj PlacementCenterAdjustment(const SmartShapeCenterAdj& adjustment)
{
    return SsEndPtAdj{adjustment.xoffset, adjustment.yoffset, adjustment.flag};
}

SsCtlPtAdj PlacementCenterControls(const SmartShapeCenterCtl& controls)
{
    return SsCtlPtAdj{controls.x1offset, controls.y1offset, controls.x2offset, controls.y2offset, controls.flag};
}

// Whether a shape's end really lies on a system whose first or last measure
// is split at a system break.
bool PlacementEndOffSystem(const SMARTSHAPE& shape, const SsEndPt& end, bool atFirst, const SmartShapeSystemSpan& span,
                           const IMTRACKER* reuse, IMTRACKER* found)
{
    if (!shape.CheckAttachFlags()) {
        const IMTREPORTLIST* list = GetCurrentTrackerList();
        const int16_t system = list ? list->FindEntryReportSystem(end.inst, end.meas, end.davOrEntry) : int16_t(0);
        return system == 0 || system != span.system;
    }
    if (reuse) {
        *found = *reuse;
    } else if (FindTrackerInRange(span.system, end.inst, end.meas, found) < 0) {
        return true;
    }
    if (atFirst)
        return end.davOrEntry < found->GetFirstPosition();
    return end.davOrEntry > found->GetLastPosition();
}

// The chord-relative turn of a point about a centre.
DPOINT PlacementTurn(const DPOINT& point, const DPOINT& centre, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    return DPOINT{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

int32_t PlacementTruncate(double value)
{
    return int32_t(std::trunc(value));
}

// A segment's scales with the view's zoom taken out again: the clip test
// puts the zoom the view is drawn at on top by itself.
std::array<float, 2> WithoutViewZoom(const float scales[2])
{
    const float zoom = SmartShapeReportZoom();
    return {scales[0] * 100.0f / zoom, scales[1] * 100.0f / zoom};
}

}  // namespace

bool IsSegmentVisible(const EPOINT& start, const EPOINT& end, const float scales[2])
{
    const auto scaled = [](int32_t value, float percent) {
        return RoundHalfAwayToInt32(double(value) * double(percent) / 100.0);
    };
    const int32_t bottom = std::min(start.y, end.y);
    const int32_t top = std::max(start.y, end.y);
    const int32_t left = std::min(start.x, end.x);
    const int32_t right = std::max(start.x, end.x);
    if (GlobalGState.ClipTestVert(scaled(bottom, scales[1]), scaled(top, scales[1])) != 0)
        return false;
    return GlobalGState.ClipTestHorz(scaled(left, scales[0]), scaled(right, scales[0])) == 0;
}

int32_t SMARTSHAPE::ClassifySegment(const SmartShapeSystemSpan& span) const
{
    const SsEndPt* ends[2] = {&startTermSeg.endPt, &endTermSeg.endPt};
    int32_t m[2] = {0, 0};
    IMTRACKER trackers[2];
    bool haveTracker[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        const SsEndPt& end = *ends[i];
        if (end.inst == 0 || end.meas == 0)
            return kSegmentNone;
        m[i] = end.meas;
        const bool atFirst = m[i] == span.firstMeasure && span.firstSplit;
        const bool atLast = m[i] == span.lastMeasure && span.lastSplit;
        if (!atFirst && !atLast)
            continue;
        const IMTRACKER* reuse = nullptr;
        if (i == 1 && haveTracker[0] && ends[0]->inst == end.inst && ends[0]->meas == end.meas)
            reuse = &trackers[0];
        const bool off = PlacementEndOffSystem(*this, end, m[i] == span.firstMeasure, span, reuse, &trackers[i]);
        haveTracker[i] = CheckAttachFlags() && trackers[i].system == span.system && trackers[i].staff == end.inst &&
                         trackers[i].measure == end.meas;
        if (off)
            m[i] += m[i] == span.firstMeasure ? -1 : 1;
    }
    const int32_t first = std::max<int32_t>(span.firstMeasure, m[0]);
    const int32_t last = std::min<int32_t>(span.lastMeasure, m[1]);
    if (last < first)
        return kSegmentNone;
    const bool hasStart = first == m[0];
    const bool hasEnd = last == m[1];
    if (hasStart && hasEnd)
        return kSegmentWhole;
    if (hasStart)
        return kSegmentFirst;
    if (hasEnd)
        return kSegmentLast;
    return kSegmentMiddle;
}

bool SMARTSHAPE::ResolveSegmentEnds(const SmartShapeCenterShape* centre, int32_t kind, SSDRAWCONTEXT& context,
                                    const SmartShapeSystemSpan& span, const StaffSpec& startSpec,
                                    const StaffSpec& endSpec, SmartShapeSegment& segment, float scales[2]) const
{
    const int16_t staff = kind == kSegmentLast ? endTermSeg.endPt.inst : startTermSeg.endPt.inst;
    if (!GetTrackerScales(span, staff, scales))
        return false;
    // The entries and syllables the ends are read from were drawn at the
    // view's zoom on top of their system's scales: read back at those
    // scales, the ends are the page's, and the shape drawn at them has its
    // curve, opening and line at the zoom as well (at 200 % the ends came
    // out twice as far along the page and the shape was clipped away).
    const float zoom = SmartShapeReportZoom();
    if (zoom != 100.0f) {
        scales[0] *= zoom / 100.0f;
        scales[1] *= zoom / 100.0f;
    }
    const bool bend = GetShapeType() == kSmartShapeBendCurved;
    switch (kind) {
    case kSegmentWhole:
        return ResolveEndPoints(span, scales, context, startSpec, endSpec, segment, true, true);
    case kSegmentFirst:
        if (!OtherEndExists(false))
            return false;
        if (!ResolveEndPoints(span, scales, context, startSpec, endSpec, segment, true, false))
            return false;
        segment.end.y = segment.start.y;
        if (bend)
            return BreakEnds(span, scales, kind, context, &startTermSeg.breakAdj, &endTermSeg.breakAdj, false,
                             segment);
        return BreakEnds(span, scales, kind, context, nullptr, &startTermSeg.breakAdj, false, segment);
    case kSegmentLast:
        if (!OtherEndExists(true))
            return false;
        if (!ResolveEndPoints(span, scales, context, startSpec, endSpec, segment, false, true))
            return false;
        segment.start.y = segment.end.y;
        if (bend)
            return BreakEnds(span, scales, kind, context, &startTermSeg.breakAdj, &endTermSeg.breakAdj, true,
                             segment);
        return BreakEnds(span, scales, kind, context, &endTermSeg.breakAdj, nullptr, false, segment);
    case kSegmentMiddle: {
        if (!OtherEndExists(true) || !OtherEndExists(false))
            return false;
        if (!centre)
            return true;
        const SsEndPtAdj left = PlacementCenterAdjustment(centre->breakAdj1);
        const SsEndPtAdj right = PlacementCenterAdjustment(centre->breakAdj2);
        return BreakEnds(span, scales, kind, context, &left, &right, true, segment);
    }
    default:
        return false;
    }
}

// The control offsets of a computed segment: the stored adjustment when the
// adjustment rule accepts it, else the defaults; then scaled to the chord.
void GetSegmentControlPoints(const SMARTSHAPE& shape, const SmartShapeCenterShape* centre, int32_t kind,
                            const SSDRAWCONTEXT& context, SmartShapeSegment& segment)
{
    SsCtlPtAdj source;
    if (kind == kSegmentWhole)
        source = shape.fullCtlPtAdj;
    else if (kind == kSegmentFirst)
        source = shape.startTermSeg.ctlPtAdj;
    else if (kind == kSegmentLast)
        source = shape.endTermSeg.ctlPtAdj;
    else if (centre)
        source = PlacementCenterControls(centre->ctlPtAdj);
    const int16_t type = shape.GetShapeType();
    const int32_t match = MatchControlAdjustment(context, source);
    if (match != 0) {
        const int32_t sign = match < 0 ? -1 : 1;
        segment.control1 = EPOINT{source.x1offset, sign * source.y1offset};
        segment.control2 = EPOINT{source.x2offset, sign * source.y2offset};
        segment.controlAdjusted = 1;
    } else {
        SsCtlPtAdj defaults;
        int32_t x1 = 0;
        int32_t y1 = 0;
        int32_t x2 = 0;
        int32_t y2 = 0;
        if (shape.IsSlur() && SlurControlsFromSpan(context, segment.start, segment.end, &defaults)) {
            x1 = defaults.x1offset;
            y1 = defaults.y1offset;
            x2 = defaults.x2offset;
            y2 = defaults.y2offset;
        } else if (type == kSmartShapeBendCurved) {
            x1 = 2048;
            y2 = segment.end.y < segment.start.y ? 1024 : -1024;
        } else {
            ShapeTypeOption option;
            option.hasType = type >= 0 ? 1 : 0;
            option.shapeType = type;
            DefaultShapeControls(option, context.direction, context.bendInterval, &x1, &y1, &x2, &y2);
        }
        segment.control1 = EPOINT{x1, y1};
        segment.control2 = EPOINT{x2, y2};
    }

    // Scaled to the chord.
    if (type < 0)
        return;
    const auto scaleBy = [](int32_t value, double length) {
        return RoundHalfAwayToInt32(double(value) * length / kPlacementControlUnit);
    };
    if (shape.IsSlur()) {
        const double dx = double(segment.end.x) - double(segment.start.x);
        const double dy = double(segment.end.y) - double(segment.start.y);
        const double chord = (shape.flag & kSmartShapeSlantedChord) ? std::sqrt(dx * dx + dy * dy) : dx;
        if (chord == 0.0)
            return;
        const double length = double(RoundHalfAwayToInt32(chord));
        segment.control1.x = scaleBy(segment.control1.x, length);
        segment.control2.x = scaleBy(segment.control2.x, length);
    } else if (type == kSmartShapeBendCurved) {
        const double w = double(RoundHalfAwayToInt32(std::max(1.0, std::fabs(double(segment.end.x - segment.start.x)))));
        const double h = double(RoundHalfAwayToInt32(std::max(1.0, std::fabs(double(segment.end.y - segment.start.y)))));
        segment.control1 = EPOINT{scaleBy(segment.control1.x, w), scaleBy(segment.control1.y, h)};
        segment.control2 = EPOINT{scaleBy(segment.control2.x, w), scaleBy(segment.control2.y, h)};
    }
}

// The slur's curve with its chord laid level, its control offsets applied
// there, turned back; obstacles avoided when the slur asks for it.
void ShapeSlurSegment(const SMARTSHAPE& shape, SSDRAWCONTEXT& context, const StaffSpec& startSpec,
                        const StaffSpec& endSpec, SmartShapeSegment& segment)
{
    const DPOINT start{double(segment.start.x), double(segment.start.y)};
    const DPOINT end{double(segment.end.x), double(segment.end.y)};
    const double angle = std::atan2(end.y - start.y, end.x - start.x);
    const DPOINT levelEnd = PlacementTurn(end, start, -angle);
    FBezier curve(start, DPOINT{start.x + segment.control1.x, start.y + segment.control1.y},
                  DPOINT{levelEnd.x + segment.control2.x, levelEnd.y + segment.control2.y}, levelEnd);
    for (int i = 1; i < 4; ++i)
        curve.points[i] = PlacementTurn(curve.points[i], start, angle);

    SSDRAWCONTEXT_SLUR* slur = context.kind == kSsContextSlur ? static_cast<SSDRAWCONTEXT_SLUR*>(&context) : nullptr;
    if (slur && shape.IsEntryAttached() && shape.IsSlur() &&
        uint32_t(shape.GetEffectiveCollisionSetting()) == kPlacementCollisionAvoid && !segment.startAdjusted &&
        !segment.endAdjusted && !segment.controlAdjusted) {
        slur->startStaffSpec = startSpec;
        slur->endStaffSpec = endSpec;
        slur->PrepareObstacles(segment.start, segment.end);
        slur->AvoidObstacles(curve);
    }

    const auto round = [](const DPOINT& p) { return EPOINT{RoundHalfAwayToInt32(p.x), RoundHalfAwayToInt32(p.y)}; };
    segment.control1 = round(curve.points[1]);
    segment.control2 = round(curve.points[2]);
    const bool keepEnds = slur && ((slur->startConnection == 27 && slur->endConnection == 28) ||
                                   (slur->startConnection == 25 && slur->endConnection == 26));
    if (keepEnds) {
        segment.control1.x += PlacementTruncate(double(segment.start.x) - curve.points[0].x);
        segment.control1.y += PlacementTruncate(double(segment.start.y) - curve.points[0].y);
        segment.control2.x += PlacementTruncate(double(segment.end.x) - curve.points[3].x);
        segment.control2.y += PlacementTruncate(double(segment.end.y) - curve.points[3].y);
    } else {
        segment.start = round(curve.points[0]);
        segment.end = round(curve.points[3]);
    }
}

bool SMARTSHAPE::ComputeSegmentGeometry(const SmartShapeCenterShape* centre, int32_t kind,
                                        const SmartShapeSystemSpan& span, SmartShapeSegment* segment,
                                        float scales[2], int32_t* direction, int16_t* bendInterval,
                                        const StaffSpec& startSpec, const StaffSpec& endSpec) const
{
    if (!segment)
        return false;
    bool prepared = false;
    std::unique_ptr<SSDRAWCONTEXT> context(MakePreparedDrawContext(span, &prepared, startSpec, endSpec));
    if (!context || !prepared)
        return false;
    if (!ResolveSegmentEnds(centre, kind, *context, span, startSpec, endSpec, *segment, scales))
        return false;
    GetSegmentControlPoints(*this, centre, kind, *context, *segment);
    if (IsSlur())
        ShapeSlurSegment(*this, *context, startSpec, endSpec, *segment);
    if (direction)
        *direction = context->direction;
    if (bendInterval)
        *bendInterval = context->bendInterval;
    return true;
}

bool SMARTSHAPE::GetSegmentCtlPoints(SSDRAWCONTEXT& context, const SmartShapeSystemSpan& span,
                                     const SsCtlPtAdj& adjustment, int32_t out[4], const StaffSpec& startSpec,
                                     const StaffSpec& endSpec) const
{
    const int32_t match = MatchControlAdjustment(context, adjustment);
    if (match != 0) {
        const int32_t sign = match < 0 ? -1 : 1;
        out[0] = adjustment.x1offset;
        out[1] = sign * adjustment.y1offset;
        out[2] = adjustment.x2offset;
        out[3] = sign * adjustment.y2offset;
        return true;
    }
    SsCtlPtAdj defaults;
    if (ComputeDefaultSlurControls(context, ClassifySegment(span), span, &defaults, startSpec, endSpec)) {
        out[0] = defaults.x1offset;
        out[1] = defaults.y1offset;
        out[2] = defaults.x2offset;
        out[3] = defaults.y2offset;
        return false;
    }
    ShapeTypeOption option;
    const int16_t type = GetShapeType();
    option.hasType = type >= 0 ? 1 : 0;
    option.shapeType = type;
    DefaultShapeControls(option, context.direction, context.bendInterval, &out[0], &out[1], &out[2], &out[3]);
    return false;
}

uint32_t KeptSmartShapeDrawingId(uint32_t id)
{
    const DISPLIST* screen = GetScreenDisplayList();
    if (id == 0 || !screen)
        return 0;
    ObjInfo info;
    if (!screen->GetObjectInfo(id, &info) || info.type != kObjectMarkerSmartShape)
        return 0;
    return id;
}

namespace {

// The segment's report of the class its attachment files it in, with its
// keys and ends, handed to `file`.
template <class File>
void WithSegmentReport(const SMARTSHAPE& shape, const Smartshape_Object& identity, File file)
{
    const SsEndPt& a = shape.startTermSeg.endPt;
    const SsEndPt& b = shape.endTermSeg.endPt;
    if (shape.CheckAttachFlags())
        file(Meas_Att_Smartshape_Object(identity, a.inst, a.meas, b.inst, b.meas));
    else if (shape.IsType38Or39())
        file(Lyric_Att_Smartshape_Object(identity, a.inst, a.davOrEntry, shape.startLyricNum, b.inst, b.davOrEntry,
                                         shape.endLyricNum));
    else if (shape.IsNoteAttached())
        file(Note_Att_Smartshape_Object(identity, a.inst, a.davOrEntry, shape.startNoteID, b.inst, b.davOrEntry,
                                        shape.endNoteID));
    else
        file(Entry_Att_Smartshape_Object(identity, a.inst, a.davOrEntry, b.inst, b.davOrEntry));
}

// The list of the report's class among the multi-cell lists.
std::vector<Meas_Att_Smartshape_Object>& ListOf(MultiReportLists& lists, const Meas_Att_Smartshape_Object&)
{
    return lists.measAttached;
}

std::vector<Entry_Att_Smartshape_Object>& ListOf(MultiReportLists& lists, const Entry_Att_Smartshape_Object&)
{
    return lists.entryAttached;
}

std::vector<Note_Att_Smartshape_Object>& ListOf(MultiReportLists& lists, const Note_Att_Smartshape_Object&)
{
    return lists.noteAttached;
}

std::vector<Lyric_Att_Smartshape_Object>& ListOf(MultiReportLists& lists, const Lyric_Att_Smartshape_Object&)
{
    return lists.lyricAttached;
}

// The display-list id the stored report of the same segment names, when
// the screen's list still holds that drawing; 0 when there is none.
uint32_t KeptSegmentDrawingId(const SMARTSHAPE& shape, const Smartshape_Object& identity)
{
    uint32_t kept = 0;
    WithSegmentReport(shape, identity, [&](const auto& key) {
        for (const auto& stored : ListOf(GetMultiReportLists(), key))
            if (stored.IsSameItem(key)) {
                kept = KeptSmartShapeDrawingId(uint32_t(stored.reportReference));
                return;
            }
    });
    return kept;
}

}  // namespace

void SMARTSHAPE::DrawAndReportSegment(const SmartShapeCenterShape* centre, int16_t centreKey,
                                      const StaffSpec& startSpec, const StaffSpec& endSpec, int32_t kind,
                                      const SmartShapeSystemSpan& span, bool showControls, bool draw,
                                      int32_t reportReference) const
{
    if (kind == kSegmentNone)
        return;
    SmartShapeSegment segment;
    float scales[2] = {100.0f, 100.0f};
    int32_t direction = 0;
    int16_t bendInterval = -1;
    if (!ComputeSegmentGeometry(centre, kind, span, &segment, scales, &direction, &bendInterval, startSpec, endSpec))
        return;
    if (!GlobalGState.drawUnclipped && !IsSegmentVisible(segment.start, segment.end, WithoutViewZoom(scales).data()))
        return;

    Smartshape_Object identity = SmartShapeReportIdentity(*this, GetLoadedId());
    identity.system = span.system;
    identity.centreKey = centreKey;

    STVLIST<EPOINT> handles;
    ERECT drawn;
    // The id the music view's display list keeps the drawing under goes
    // with the report (and so to the shape's handles): a later drawing of
    // the segment given it replaces this one instead of adding a second
    // copy over it, and a deletion can take it off the view. A drawing no
    // screen list records keeps the id it was given. Given none, a segment
    // the view's list holds already (a staff measure drawn again over the
    // view, its report kept) is drawn under the id it has there.
    uint32_t drawnId = uint32_t(reportReference);
    if (drawnId == 0 && IsLoaded())
        drawnId = KeptSegmentDrawingId(*this, identity);
    const uint32_t givenId = drawnId;
    {
        StObjectMarker marker(kObjectMarkerSmartShape, givenId);
        DrawBounds frame;
        frame.Begin(kDrawBoundsPolyline);
        DrawSegment(span.system, centreKey, segment, kind, scales, direction, bendInterval, showControls, draw,
                    handles, nullptr);
        frame.GetRect(drawn);
        if (GetScreenDisplayList() && GetRecordingDisplayList() == GetScreenDisplayList())
            drawnId = marker.GetObjectId();
    }
    if (!IsLoaded())
        return;

    identity.direction = IsEntryAttached() ? direction : 0;
    identity.reportReference = int32_t(drawnId);
    for (int32_t i = 0; i < handles.GetCount(); ++i)
        identity.handles.push_back(Smartshape_Object::HandlePoint{handles[i].x, handles[i].y});

    MultiReportLists& lists = GetMultiReportLists();
    WithSegmentReport(*this, identity, [&](auto report) {
        if (drawn.left <= drawn.right)
            report.SetBoundsFromFixedRect(drawn);
        // A segment drawn again takes its old report's place: the shape's
        // handles and hit tests find the drawing that stands.
        lists.Remove(report);
        lists.Add(report);
    });
}
