/*
 * Turns the handle points stored in a shape's report into a group of selection items, and answers
 * which cursor belongs to the handle under a point. RefreshAllHandles walks the systems on screen;
 * for each shape found there, BuildShapeHandles looks up the report, picks the family and passes
 * the points to SsBuildGroup through that family's builder. The selection list is the shared
 * state: a group already in it is updated in place, a new one is appended. Reports must therefore
 * be recorded before handles are built, since a shape without one gets no group.
 */
#include "stv/shapetools/smart_shape_handles.h"

#include <cstdlib>

#include "stv/shapetools/smart_shape_handle_item.h"
#include "stv/tools/smart_shape_tool.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "velmar/graphics/gstate.h"
#include "velmar/entry/smart_shape.h"
#include "stv/shapetools/smart_shape_edit_drawing.h"
#include "velmar/shapes/smart_shape_list.h"
#include "velmar/shapes/smart_shape_placement.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"

namespace {

// The handle kinds of a family in group order, with the point each sits at.
struct SsHandleSlot {
    int16_t kind;
    int16_t point;
};
// The order within a table fixes the item order of the group, and SsBuildGroup treats the first
// item apart from the others, so the centre handle (kind 3) leads wherever a family has one. An
// entry such as {6, 3} puts the handle of kind 6 at points[3] of the report.
constexpr SsHandleSlot kSsSlurSlots[] = {{3, 0}, {2, 1}, {5, 2}, {6, 3}, {4, 4}, {1, 5}};
constexpr SsHandleSlot kSsLineSlots[] = {{3, 0}, {2, 1}, {1, 2}};
constexpr SsHandleSlot kSsHairpinSlots[] = {{3, 0}, {2, 1}, {7, 2}, {1, 3}};
constexpr SsHandleSlot kSsBendAngleSlots[] = {{3, 0}, {2, 1}, {9, 2}, {1, 3}};
constexpr SsHandleSlot kSsBendCurveSlots[] = {{3, 0}, {2, 1}, {1, 2}};
constexpr SsHandleSlot kSsWordExtensionSlots[] = {{2, 0}};

struct SsFamilyLayout {
    const SsHandleSlot* slots;
    int32_t count;
};

// Each count must equal the length of its table, as SsBuildGroup indexes the slots by it. Families
// without handles get null slots and count 0, which makes SsBuildGroup return early.
SsFamilyLayout SsLayoutOf(int32_t family)
{
    switch (family) {
    case kSsFamilySlur:
        return {kSsSlurSlots, 6};
    case kSsFamilyLine:
        return {kSsLineSlots, 3};
    case kSsFamilyHairpin:
        return {kSsHairpinSlots, 4};
    case kSsFamilyBendAngle:
        return {kSsBendAngleSlots, 4};
    case kSsFamilyBendCurve:
        return {kSsBendCurveSlots, 3};
    case kSsFamilyWordExtension:
        return {kSsWordExtensionSlots, 1};
    default:
        return {nullptr, 0};
    }
}

// The first item of the shape and system, valid or not; -1 when none.
int32_t SsFindGroup(const SelectionList& list, uint16_t shape, int16_t system)
{
    // Validity is not tested, so a group whose items are currently invalid is still found and
    // reused instead of being appended a second time.
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const SELECTIONS& item = list.GetItems()[i];
        if (item.itemKind == 0)
            break;
        if (IsSmartShapeHandleItem(item) && HandleShapeId(item) == shape && HandleSystem(item) == system)
            return i;
    }
    return -1;
}

// Marks the handle of the remembered shape only. In page view the system must match as well; in
// other views the shape alone decides.
bool SsWordExtensionMarked(uint16_t shape, int16_t system)
{
    const SmartShapeResumeRecord& remembered = SmartShapeTool.resume;
    if (remembered.shape != int16_t(shape))
        return false;
    return remembered.system == system || GetCurrentViewMode() != kPageViewMode;
}

// Writes one item per slot of the family's layout. Position, keys and report reference are
// refreshed on every call, while draw style, lock and mark are set only on a fresh group. An empty
// point list must be turned away before the loop, because the fallback there takes points.size() -
// 1.
void SsBuildGroup(int32_t family, uint16_t shape, int16_t staff, int16_t system, int16_t centre, int32_t extra,
                const SsHandlePoints& points, int32_t report)
{
    const SsFamilyLayout layout = SsLayoutOf(family);
    SelectionList* list = GetSelectionList();
    if (!list || !layout.slots || points.empty())
        return;
    int32_t first = SsFindGroup(*list, shape, system);
    const bool fresh = first < 0;
    if (fresh) {
        SELECTIONS* added = list->AddItems(layout.count);
        if (!added)
            return;
        first = list->IndexOf(added);
    }
    // A found group is taken to be contiguous, so its whole length has to fit in the list before
    // any item is written.
    if (first < 0 || first + layout.count > list->GetCount())
        return;
    EANGLE angle;
    // For a slur, point 5 carries the start handle and point 1 the end handle, so this is the
    // angle of the line from start to end. With fewer than six points the angle keeps its default.
    if (family == kSsFamilySlur && points.size() > 5)
        angle.SetFromVector(points[1].x - points[5].x, points[1].y - points[5].y);
    // The scales are those in force now, so the caller must already have the graphics state at the
    // zoom the handles are meant for, as RefreshAllHandles does.
    const SmartShapeAuxData aux(angle, GlobalGState.GetHorizontalScale(), GlobalGState.GetVerticalScale());
    for (int32_t k = 0; k < layout.count; ++k) {
        SELECTIONS& item = (*list)[first + k];
        const SsHandleSlot slot = layout.slots[k];
        // A slot beyond the recorded points falls back to the last one: with 4 points, slots 4 and
        // 5 both land on points[3].
        const size_t at = size_t(slot.point) < points.size() ? size_t(slot.point) : points.size() - 1;
        int16_t kind = slot.kind;
        item.itemKind = int16_t(kSsFirstHandleItemKind + family);
        item.keyHigh = shape;
        item.valid = true;
        item.extraKeyWords[0] = centre;
        item.extraKeyWords[1] = system;
        item.extraKeyWords[2] = int16_t(extra);
        item.extraKeyWords[4] = staff;
        item.drawnObject = uint32_t(report);
        item.SetPosition(points[at].x, points[at].y, 0, 0);
        if (family == kSsFamilyHairpin && slot.kind == kSsKindOpeningLeft && points.size() > 3) {
            // The opening handle sits inside the opening, one handle width
            // from its point, on the side of the nearer end.
            const int32_t x16 = points[at].x;
            // Despite the name, this is true when the opening lies nearer to point 1, where the
            // end handle (kind 2) sits. With point 1 at x 200, point 3 at x 100 and the opening at
            // 200, the distances are 0 and 100, so the kind is 7 and the handle moves left by one
            // width. A tie gives kind 8 and a move to the right.
            const bool nearStart = std::abs(x16 - points[1].x) < std::abs(x16 - points[3].x);
            kind = nearStart ? kSsKindOpeningLeft : kSsKindOpeningRight;
            item.point.x += nearStart ? -GetHandleWidth() : GetHandleWidth();
        }
        item.staffWord = kind;
        item.SetAuxData(aux);
        // Items of an existing group skip this, so a redraw does not close an opened shape or drop
        // its marks.
        if (fresh) {
            if (family == kSsFamilyWordExtension) {
                item.handleKind = kSsDrawPrimary;
                item.marked = SsWordExtensionMarked(shape, system);
            } else if (k == 0) {
                item.handleKind = SmartShapeTool.hosted ? kSsDrawNone : kSsDrawPrimary;
            } else {
                // Side handles stay hidden until the shape is opened.
                item.handleKind = kSsDrawNone;
                item.locked = true;
            }
        }
    }
}

}  // namespace

// Slur types are recognised whether or not kSmartShapeTypeValid is set; the other types need the
// flag. IsPlainLineKind is asked only about types the switch does not name.
int32_t GetHandleFamily(const SMARTSHAPE& shape)
{
    const int16_t type = shape.GetShapeType();
    if (SMARTSHAPE::IsSlurType(type))
        return kSsFamilySlur;
    if (shape.flag & kSmartShapeTypeValid) {
        switch (type) {
        case 2:
        case 3:
            return kSsFamilyHairpin;
        case 4:
        case 5:
        case 14:
        case 17:
        case 20:
        case 21:
            return kSsFamilyLine;
        case kSmartShapeBendAngled:
            return kSsFamilyBendAngle;
        case kSmartShapeBendCurved:
            return kSsFamilyBendCurve;
        case kSmartShapeLyricHyphen:
            return kSsFamilyHyphen;
        case kSmartShapeWordExtension:
            return kSsFamilyWordExtension;
        default:
            break;
        }
        if (shape.IsPlainLineKind())
            return kSsFamilyLine;
    }
    return kSsFamilyNone;
}

int32_t HandleCountOfFamily(int32_t family)
{
    return SsLayoutOf(family).count;
}

void BuildSlurHandles(uint16_t shape, int16_t staff, int16_t system, int16_t centre, int32_t extra,
                      const SsHandlePoints& points, int32_t report)
{
    SsBuildGroup(kSsFamilySlur, shape, staff, system, centre, extra, points, report);
}

void BuildLineHandles(uint16_t shape, int16_t staff, int16_t system, int16_t centre, const SsHandlePoints& points,
                      int32_t report)
{
    SsBuildGroup(kSsFamilyLine, shape, staff, system, centre, 0, points, report);
}

void BuildHairpinHandles(uint16_t shape, int16_t staff, int16_t system, int16_t centre, const SsHandlePoints& points,
                         int32_t report)
{
    SsBuildGroup(kSsFamilyHairpin, shape, staff, system, centre, 0, points, report);
}

void BuildShape27Handles(uint16_t shape, int16_t staff, int16_t system, int16_t centre, int32_t extra,
                         const SsHandlePoints& points, int32_t report)
{
    SsBuildGroup(kSsFamilyBendAngle, shape, staff, system, centre, extra, points, report);
}

void BuildBendCurveHandles(uint16_t shape, int16_t staff, int16_t system, int16_t centre, int32_t extra,
                           const SsHandlePoints& points, int32_t report)
{
    SsBuildGroup(kSsFamilyBendCurve, shape, staff, system, centre, extra, points, report);
}

void BuildWordExtensionHandle(uint16_t shape, int16_t staff, int16_t system, int16_t centre,
                              const SsHandlePoints& points, int32_t report)
{
    SsBuildGroup(kSsFamilyWordExtension, shape, staff, system, centre, 0, points, report);
}

// The attachment decides which list is searched, and the tests run from the special case to the
// general: types 38 and 39, then entry-attached with note-attached split off, then
// measure-attached for the rest. The first match wins. The result points into the report list
// itself, so it is not the caller's to free.
const Smartshape_Object* FindStoredShapeReport(const SMARTSHAPE& shape, int16_t system)
{
    const MultiReportLists& lists = GetMultiReportLists();
    const uint16_t id = shape.GetLoadedId();
    auto matches = [&](const Smartshape_Object& stored) {
        return stored.shapeId == id && stored.system == system;
    };
    if (shape.IsType38Or39()) {
        if (!SmartShapeTool.lyricWindow)
            return nullptr;
        for (const auto& report : lists.lyricAttached)
            if (matches(report))
                return &report;
        return nullptr;
    }
    if (shape.IsEntryAttached()) {
        if (shape.IsNoteAttached()) {
            for (const auto& report : lists.noteAttached)
                if (matches(report))
                    return &report;
            return nullptr;
        }
        for (const auto& report : lists.entryAttached)
            if (matches(report))
                return &report;
        return nullptr;
    }
    for (const auto& report : lists.measAttached)
        if (matches(report))
            return &report;
    return nullptr;
}

void BuildShapeHandles(int16_t centreShape, const SMARTSHAPE& shape, const SmartShapeSystemSpan& span)
{
    const Smartshape_Object* report = FindStoredShapeReport(shape, span.system);
    if (!report)
        return;
    const uint16_t id = shape.GetLoadedId();
    const int16_t staff = shape.GetLeftEnd().inst;
    // The drawing direction becomes the extra word for slurs and both bend families; the other
    // builders store 0.
    const int32_t extra = report->direction;
    const SsHandlePoints& points = report->handles;
    const int32_t ref = report->reportReference;
    switch (GetHandleFamily(shape)) {
    case kSsFamilySlur:
        BuildSlurHandles(id, staff, span.system, centreShape, extra, points, ref);
        break;
    case kSsFamilyLine:
        BuildLineHandles(id, staff, span.system, centreShape, points, ref);
        break;
    case kSsFamilyHairpin:
        BuildHairpinHandles(id, staff, span.system, centreShape, points, ref);
        break;
    case kSsFamilyBendAngle:
        BuildShape27Handles(id, staff, span.system, centreShape, extra, points, ref);
        break;
    case kSsFamilyBendCurve:
        BuildBendCurveHandles(id, staff, span.system, centreShape, extra, points, ref);
        break;
    case kSsFamilyWordExtension:
        BuildWordExtensionHandle(id, staff, span.system, centreShape, points, ref);
        break;
    default:
        break;
    }
}

// ---- The tool state's handle operations -------------------------------------------------------

namespace {

bool ReportShapeHandlesCallback(const SmartShapeSystemSpan& span, int16_t shape, int16_t centreShape, void*)
{
    SmartShapeToolState* tool = SmartShapeTool.state;
    return tool ? tool->ReportShapeHandles(span, shape, centreShape) : false;
}

}  // namespace

// Answers true even when the record does not load or has no segment in the span, so a skipped
// shape is not reported as a failure.
bool SmartShapeToolState::ReportShapeHandles(const SmartShapeSystemSpan& span, int16_t shape, int16_t centreShape)
{
    SMARTSHAPE record;
    if (record.Load(uint16_t(shape)) && record.ClassifySegment(span) != kSegmentNone)
        BuildShapeHandles(centreShape, record, span);
    return true;
}

void SmartShapeToolState::RefreshAllHandles()
{
    // The handles stand where the view draws the shapes, at its zoom.
    const StAtViewZoom atZoom;
    BeginSelectionRefresh();
    for (const int16_t system : ScreenSystems()) {
        SmartShapeSystemSpan span;
        if (DescribeSystem(system, &span))
            ForEachSmartShapeInRange(span, &ReportShapeHandlesCallback, nullptr);
    }
    // Has to come after the loop, because it is the building above that sets `valid` on the items
    // of each group.
    RemoveStaleSelections();
}

int32_t SmartShapeToolState::HandleCursorAt(POINT point, bool shift, bool alt, int32_t* extra) const
{
    const SELECTIONS* hit = HitTestSelections(point, true);
    // Stays -1 when nothing is hit, the value for which CursorIdForHandle applies no offset.
    int32_t ownExtra = -1;
    const int32_t kind = hit ? GetHandleKind(*hit, &ownExtra) : kSsKindNone;
    if (extra)
        *extra = ownExtra;
    if (kind == kSsKindNone)
        return 0;
    int32_t cursor = 0;
    // The tests short-circuit, so the first that accepts the handle decides the cursor: control
    // point, end point, break, then segment.
    if (IsControlPointHandle(shift, alt, kind, &cursor) || IsEndPointHandle(current, kind, &cursor) ||
        IsBreakHandle(current, kind, &cursor) || IsSegmentHandle(kind, &cursor))
        return cursor;
    return 0;
}

int32_t SmartShapeToolState::CursorIdForHandle(int32_t cursorKind, int32_t extra)
{
    constexpr int32_t kMoveAllCursor = 32646;
    constexpr int32_t kWestEastCursor = 32644;
    // Any extra word other than -1 selects ids 7 lower: kind 1 gives 41 with -1 and 34 otherwise.
    // Kinds 7 to 12 ignore it.
    const int32_t b = extra == -1 ? 0 : -7;
    switch (cursorKind) {
    case 1: return 41 + b;
    case 2: return 42 + b;
    case 3: return 40 + b;
    case 4: return 43 + b;
    case 5: return 44 + b;
    case 6: return 45 + b;
    case 13: return 46 + b;
    case 7:
    case 9:
    case 10: return kMoveAllCursor;
    case 8: return kWestEastCursor;
    case 11: return 32;
    case 12: return 47;
    default: return -1;
    }
}
