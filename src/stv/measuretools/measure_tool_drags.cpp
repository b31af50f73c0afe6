// The measure tool's drags and nudges: measure widths through barline
// handles, the extra space at a measure's start or end, and the offsets of
// measure numbers. Device deltas become whole VVPU at the scale in force
// (at least one unit for any move) and the handles move by the device value
// of what was stored, so small moves add up.
#include "stv/measuretools/measure_tool.h"

#include <algorithm>
#include <cmath>

#include "stv/ui/music_view_services.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/view/handle_size.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"

namespace {

// The narrowest measure a drag leaves.
constexpr int32_t kMdMinimumMeasureWidth = 10;
// The snap kind of measure numbers.
constexpr int32_t kMdNumberSnapKind = 7;
constexpr uint32_t kMdKeyLeft = 0x10025;
constexpr uint32_t kMdKeyUp = 0x10026;
constexpr uint32_t kMdKeyRight = 0x10027;
constexpr uint32_t kMdKeyDown = 0x10028;

int32_t MdRoundHalfAway(double value)
{
    return int32_t(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// The horizontal scale a measure's cells are drawn at: the stretch of its
// system times the system's scale; 100 when it has no cell on screen. A
// stretch of 0 or less (a cell not laid out) counts as 100.
float MdMeasureHorizontalScale(int16_t measure, IMTRACKER* tracker)
{
    IMTRACKER cell;
    // The caller's tracker is left untouched on this path, so it must not be read when the measure
    // has no cell.
    if (FindSystemTracker(measure, &cell) < 0)
        return 100.0f;
    if (tracker)
        *tracker = cell;
    // For example, a stretch of 120 in a system at 50 gives 120 * 50 / 100 = 60.
    const double stretch = cell.stretch > 0 ? cell.stretch : 100.0;
    // At the view's zoom: a drag's device pixels are the zoomed page's.
    return float(MdRoundHalfAway(stretch * TrackerViewSystemScale(cell) / 100.0));
}

bool MdIsScrollTypeView()
{
    // In these two views ResizeMarkedMeasures lets a width change push every later handle along;
    // in the others the pass stops at the next measure.
    const int mode = GetCurrentViewMode();
    return mode == kScrollViewMode || mode == kStudioViewMode;
}

// The width word a barline handle changes: the multimeasure rest starting
// at the measure, else the measure's own.
struct MdMeasureWidth {
    MultiMeasRest rest;
    MSPEC spec;
    bool isRest = false;
    bool loaded = false;
    int16_t measure = 0;

    // Loads at once and tries the rest first; the measure's own record is read only when no rest
    // starts there. Callers must check loaded before Get or Set, since neither does so itself.
    explicit MdMeasureWidth(int16_t at) : measure(at)
    {
        isRest = rest.Load(at);
        loaded = isRest || spec.Load(at);
    }
    int32_t Get() const { return isRest ? rest.measureWidth : spec.record.measpace; }
    // Stores into the same record Get reads and saves it at once, so each drag step is already in
    // the document. The width is cut to 16 bits, and the caller applies the limits.
    void Set(int32_t width)
    {
        if (isRest) {
            rest.measureWidth = int16_t(width);
            rest.Save(measure);
        } else {
            spec.record.measpace = int16_t(width);
            spec.Save();
        }
    }
};

bool MdWidthDragStep(HWND window, POINT*, POINT*, int32_t dx, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
                   void* context, int16_t)
{
    // Purely vertical mouse movement is no step, so it neither sets dragStarted nor touches the
    // handles.
    if (dx == 0)
        return false;
    MeasureTool& tool = *static_cast<MeasureTool*>(context);
    // dragStarted splits the first real step from the later ones, which must erase the handles at
    // their old place before moving them. ClickMeasureHandle reads it afterwards to see whether
    // the handles need drawing again.
    if (!tool.dragStarted) {
        tool.UnmarkMeasureNumberHandles();
        tool.dragStarted = true;
        DrawSelections();
    } else {
        EraseSelections(window);
    }
    // The flag is only ever set here, so a later step that stores nothing cannot hide an earlier
    // change.
    if (tool.ResizeMarkedMeasures(dx))
        tool.widthsChanged = true;
    DrawSelections(window);
    return true;
}

// The extra space drag: the anchor moves on only when a step stored
// something.
class MdExtraSpaceDragger : public StvTrackMouse {
public:
    MdExtraSpaceDragger(HWND window, bool startSpace) : StvTrackMouse(window), startSpace(startSpace) {}
    // Gathers the result of all steps; ClickExtraSpaceHandle reads it after Track to decide
    // whether the views need an update.
    bool changed = false;

protected:
    bool BeginTrack() override { return true; }
    bool EndTrack() override { return true; }
    bool TrackStep() override;

private:
    bool startSpace;
};

// Moves one extra-space handle by a device delta inside its measure; true
// when the space changed.
bool MdMoveExtraSpaceHandle(SELECTIONS& handle, bool startSpace, int32_t dx, bool limitEndsTurn)
{
    int32_t v = 0;
    // Yields the move twice: v is what gets stored, and d is the same amount in device pixels for
    // the handle. The two must stay a pair through all the limits below.
    int32_t d = SnapDeviceDeltaX(dx, &v);
    if (v == 0)
        return false;
    MSPEC spec;
    if (!spec.Load(int16_t(handle.keyHigh)))
        return false;
    IMTRACKER cell;
    if (FindSystemTracker(int16_t(handle.keyHigh), &cell) < 0)
        return false;
    // The measure's edges where the view draws them, as its handles stand.
    const float viewScale = TrackerViewSystemScale(cell);
    int32_t left = 0;
    int32_t right = 0;
    {
        // The edges are read at the system's scale alone, whatever horizontal scale the caller set
        // for converting the delta; the block keeps that scale from reaching the conversions in
        // moveTo.
        StGStateScales atView(viewScale);
        left = cell.DevLeftX();
        right = cell.DevRightX();
    }
    // Where the space ends: the handle stands a little inside it when
    // zoomed in.
    const int32_t inset = ExtraSpaceHandleInset();
    // The limits apply to the end of the space, not to the handle. With an inset of 3, a start
    // handle at x 103 means a space ending at 100, and an end handle at 103 means 106.
    const int32_t at = startSpace ? handle.point.x - inset : handle.point.x + inset;
    int32_t target = at + d;
    // Replaces the move by one that reaches x, recomputing v and d together. A limit equal to the
    // present place is forced to zero, because snapping gives at least one unit for a move and
    // must not be trusted to give none.
    auto moveTo = [&](int32_t x) {
        d = SnapDeviceDeltaX(x - at, &v);
        if (x == at)
            v = 0, d = 0;
        target = at + d;
    };
    {
        StGStateScales atSystem(viewScale);
        const int32_t w = GetHandleWidth();
        // Each space must stay clear of the other: the start space keeps one handle width from the
        // end space, the end space two from the start space. With right at 500, an end space of 40
        // pixels and w of 6, the limit is 454, so a target of 470 is pulled back to 454.
        if (startSpace) {
            const int32_t limit = right - GlobalGState.VvpuToDevX(spec.record.backSpaceExtra) - w;
            if (target > limit)
                moveTo(limit);
        } else {
            const int32_t limit = left + GlobalGState.VvpuToDevX(spec.record.frontSpaceExtra) + 2 * w;
            if (target < limit)
                moveTo(limit);
        }
    }
    // A drag passes true and gives up as soon as the limit leaves no move; a key nudge passes
    // false and still goes through the edge checks below.
    if (v == 0 && limitEndsTurn)
        return false;
    if (target < left)
        moveTo(left);
    else if (target > right)
        moveTo(right);
    // A limit move rounded to nothing.
    if (v == 0 || (target < left || target > right))
        return false;
    // Moving right widens the start space but narrows the end space: with v of 5, a start space of
    // 20 becomes 25 and an end space of 20 becomes 15.
    if (startSpace)
        spec.record.frontSpaceExtra = int16_t(spec.record.frontSpaceExtra + v);
    else
        spec.record.backSpaceExtra = int16_t(spec.record.backSpaceExtra - v);
    spec.Save();
    // The handle moves by d, not by the mouse delta, so it stays where the stored value puts it.
    handle.OffsetDevicePosition(d, 0);
    return true;
}

bool MdExtraSpaceDragger::TrackStep()
{
    if (delta.x == 0)
        return false;
    EraseSelections(window);
    bool stepChanged = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsExtraSpaceHandle(item))
            continue;
        // Several extra-space handles may be selected; only those on the same side as the clicked
        // one follow the drag.
        if ((item->keyLow == kExtraStartSpaceHandle) != startSpace)
            continue;
        // The compound assignment has no short circuit, so every matching handle is moved even
        // after one has reported a change.
        stepChanged |= MdMoveExtraSpaceHandle(*item, startSpace, delta.x, true);
    }
    DrawSelections(window);
    changed |= stepChanged;
    // Reports only this step's result, while changed covers the whole drag. On false the anchor
    // stays, and the unused distance counts towards the next step.
    return stepChanged;
}

// The record of a number handle and the region's reference for it.
int32_t MdNumberAlignment(const MeasNumbRegion& region, const IMTRACKER& tracker, int16_t kindBit, bool mmRestStarts)
{
    // The alignment is one of three two-bit fields in the flags, picked by view, rest and tracker.
    // With flags 0x0224, a multimeasure rest start in page view with kindBit 0 reads bits 4-5 and
    // gives 2; elsewhere bits 2-3 give 1. MoveMeasureNumbers uses the result to choose which
    // horizontal offsets to change.
    const MeasNumbRegionHalf& half = region.GetActiveData();
    if (GetCurrentViewMode() == kPageViewMode && kindBit == 0 && mmRestStarts && (half.flags & 0x0200))
        return (half.flags >> 4) & 3;
    if ((tracker.flags & 0x0100) && (half.flags & 0x0040))
        return half.flags & 3;
    return (half.flags >> 2) & 3;
}

}  // namespace

bool MeasureTool::ClickMeasureHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS* handle)
{
    if (click.doubleClick)
        return true;
    SelectSelectionItem(handle, click.shift != 0);
    DrawSelections();
    GlobalGState.SetScale(GetCurrentViewPercent(), false, true);
    // Must be cleared before the drag, since the step callback takes its first-step path only
    // while this is false.
    dragStarted = false;
    const bool changed = DragMeasureWidths(POINT{click.x, click.y});
    if (dragStarted)
        DrawSelections(GetMusicWindowItem(kMusicViewItem));
    if (changed) {
        RefreshViewAfterChange(2);
        UpdateDocumentViews(4096);
    }
    return true;
}

// Puts the whole drag into one undo edit, however many steps it takes. The tool itself is the
// callback's context, which is how MdWidthDragStep reaches widthsChanged.
bool MeasureTool::DragMeasureWidths(POINT point)
{
    StartUndoEdit(kUndoMeasureWidths, 0, GetToolID(), nullptr, 0, nullptr);
    widthsChanged = false;
    TrackMouseDrag(GetMusicWindowItem(kMusicViewItem), point, &MdWidthDragStep, this, kTrackConstrainNone);
    EndUndoEdit(0, 1);
    return widthsChanged;
}

bool MeasureTool::ClickExtraSpaceHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS* handle)
{
    if (click.doubleClick)
        return true;
    // The clicked handle settles which side the whole drag works on.
    const bool startSpace = handle->keyLow == kExtraStartSpaceHandle;
    SelectSelectionItem(handle, click.shift != 0);
    DrawSelections();
    GlobalGState.SetScale(GetCurrentViewPercent(), false, true);
    HWND view = GetMusicWindowItem(kMusicViewItem);
    // The handles are off the view while the undo edit opens and the tracking runs; the matching
    // draw comes after the edit is closed.
    EraseSelections(view);
    StartUndoEdit(kUndoExtraSpace, 0, GetToolID(), nullptr, 0, nullptr);
    MdExtraSpaceDragger dragger(view, startSpace);
    dragger.Track(POINT{click.x, click.y}, kTrackConstrainWithShift);
    EndUndoEdit(0, 1);
    DrawSelections(view);
    if (dragger.changed)
        UpdateDocumentViews(4096);
    return true;
}

bool MeasureTool::ClickMeasureNumberHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS* handle)
{
    // A number whose staff has no cell in this measure cannot be placed, so the click is taken
    // without starting a drag.
    if (FindStaffTracker(handle->staffWord, int16_t(handle->keyHigh), nullptr) < 0)
        return true;
    SelectSelectionItem(handle, click.shift != 0);
    EraseSelections();
    RedrawSelection();
    MeasNumbDragger dragger(GetMusicWindowItem(kMusicViewItem));
    dragger.Track(POINT{click.x, click.y}, kTrackConstrainWithShift);
    EditSelectTool::OnShowSelection();
    return true;
}

bool MeasureTool::ResizeMarkedMeasures(int32_t dx)
{
    if (dx == 0)
        return false;
    // The loop sets a scale for each marked measure, so both values are put back at the end.
    // Leaving the loop must go through that restore.
    const float keptHorizontal = GlobalGState.GetHorizontalScale();
    const float keptVertical = GlobalGState.GetVerticalScale();
    const bool scrollType = MdIsScrollTypeView();
    bool changed = false;
    bool started = false;
    int16_t rememberedMeasure = 0;
    int16_t rememberedSystem = 0;
    int32_t v = 0;
    int32_t d = 0;
    // The pass relies on the order of the list: handles before the first marked one stay put, and
    // v and d carry over from the latest marked handle to the unmarked ones after it.
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (!item || !IsMeasureHandle(item))
            continue;
        if (!started && !item->marked)
            continue;
        if (started && !item->marked && !item->valid)
            continue;
        const int16_t measure = int16_t(item->keyHigh);
        if (item->marked) {
            GlobalGState.SetScaleXY(MdMeasureHorizontalScale(measure, nullptr), keptVertical, true, false);
            d = SnapDeviceDeltaX(dx, &v);
            MdMeasureWidth width(measure);
            if (width.loaded) {
                // The move is shortened rather than dropped at the minimum: a width of 14 with v
                // of -9 would give 5, so v becomes -4 and the width 10. The device move is then
                // derived again so the handle agrees.
                if (width.Get() + v < kMdMinimumMeasureWidth) {
                    v = kMdMinimumMeasureWidth - width.Get();
                    d = GlobalGState.VvpuToDevX(v);
                }
                width.Set(width.Get() + v);
                changed = true;
            }
            item->OffsetDevicePosition(d, 0);
            rememberedMeasure = measure;
            rememberedSystem = item->extraKeyWords[0];
            started = true;
            continue;
        }
        // Outside the scrolling views, unmarked handles of the same measure still follow, and the
        // first handle of another measure ends the pass. In the scrolling views each later valid
        // handle shifts by d.
        if (!scrollType && measure != rememberedMeasure) {
            if (item->extraKeyWords[0] == rememberedSystem) {
                // The next measure of the system gives the width back.
                MdMeasureWidth next(measure);
                if (next.loaded) {
                    // Widening one measure from 100 to 120 takes the next from 90 to 70, so the
                    // barline after both stays in place. A negative v works the other way and
                    // widens the next.
                    if (next.Get() - v < 0)
                        v = next.Get();
                    next.Set(next.Get() - v);
                }
            }
            break;
        }
        item->OffsetDevicePosition(d, 0);
    }
    GlobalGState.SetScaleXY(keptHorizontal, keptVertical, true, false);
    return changed;
}

bool MeasureTool::ShiftExtraSpace(int32_t dx)
{
    if (dx == 0)
        return false;
    const float keptHorizontal = GlobalGState.GetHorizontalScale();
    const float keptVertical = GlobalGState.GetVerticalScale();
    bool changed = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsExtraSpaceHandle(item))
            continue;
        GlobalGState.SetScaleXY(MdMeasureHorizontalScale(int16_t(item->keyHigh), nullptr), keptVertical, true, false);
        // Unlike the drag, a nudge moves handles of both sides, each by its own kind. The scale
        // set just above includes the measure's stretch and is what turns dx into the stored
        // amount.
        changed |= MdMoveExtraSpaceHandle(*item, item->keyLow == kExtraStartSpaceHandle, dx, false);
    }
    GlobalGState.SetScaleXY(keptHorizontal, keptVertical, true, false);
    return changed;
}

bool MeasureTool::NudgeHandles(uint32_t key)
{
    int32_t dx = 0;
    int32_t dy = 0;
    switch (key) {
    case kMdKeyLeft:
        dx = -1;
        break;
    case kMdKeyUp:
        dy = -1;
        break;
    case kMdKeyRight:
        dx = 1;
        break;
    case kMdKeyDown:
        dy = 1;
        break;
    default:
        // Other keys are refused before an undo edit is opened or a handle erased.
        return false;
    }
    EraseSelections();
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        item->aux = item->point;
    UpdateRectList before;
    RedrawMeasureNumbers(true, &before);
    StartUndoEdit(kUndoMeasureNudge, 0, GetToolID(), nullptr, 0, nullptr);
    MoveMeasureNumbers(dx, dy, nullptr, nullptr, false);
    // For the up and down keys dx is 0, so this and ShiftExtraSpace return false at once and only
    // measure numbers move.
    const bool widths = ResizeMarkedMeasures(dx);
    const bool spaces = ShiftExtraSpace(dx);
    EndUndoEdit(0, 1);
    // Changed widths or spaces affect the layout and ask for the larger view update; otherwise
    // redrawing the numbers and handles is enough.
    if (widths || spaces) {
        UpdateDocumentViews(4096);
    } else {
        RedrawMeasureNumbers(true, nullptr);
        DrawSelections();
        UpdateDocumentViews(16);
    }
    return true;
}

int32_t MeasureTool::MoveMeasureNumbers(int32_t dx, int32_t dy, const POINT* start, const POINT* current, bool snap)
{
    // Works in two modes. With both points the move is the total since the drag began and is added
    // to the values held from that moment; without them dx and dy are added to the record as it
    // stands.
    const bool drag = start && current;
    const POINT total = drag ? PointDifference(*current, *start) : POINT{dx, dy};
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false)) {
        if (!IsMeasureNumberHandle(item))
            continue;
        IMTRACKER tracker;
        if (FindStaffTracker(item->staffWord, int16_t(item->keyHigh), &tracker) < 0)
            continue;
        StGStateScales kept;
        // Horizontal offsets are converted at the system's scale and vertical ones at the staff's,
        // so the scale changes between the two conversions.
        GlobalGState.SetScaleXY(tracker.systemScale, tracker.systemScale, true, false);
        MeasNumbRegion region;
        if (!region.Load(int16_t(item->keyLow)))
            continue;
        int32_t m = 0;
        int32_t deviceX = SnapDeviceDeltaX(total.x, &m);
        if (total.x == 0)
            deviceX = 0, m = 0;
        GlobalGState.SetScaleXY(tracker.staffScale, tracker.staffScale, true, false);
        int32_t o = 0;
        int32_t deviceY = SnapDeviceDeltaY(total.y, &o);
        if (total.y == 0)
            deviceY = 0, o = 0;
        if (snap) {
            // The dropped number's point snaps to the grid and the guides of
            // its page; the snap's page move is in 1/64 VVPU at the staff's
            // scale.
            const POINT at = item->GetScreenPoint();
            POINT deviceMove{0, 0};
            POINT fineMove{0, 0};
            if (GridAndGuides::SnapPoint(tracker.page, POINT{at.x + deviceX, at.y + deviceY}, kMdNumberSnapKind,
                                         &deviceMove, &fineMove)) {
                deviceX += deviceMove.x;
                deviceY += deviceMove.y;
                // The horizontal offset counts in the system's scale, but the snap's move comes in
                // the staff's. With a fineMove.x of 640, a staff scale of 200 and a system scale
                // of 100, 10 units become 20.
                const double ratio = tracker.systemScale > 0 ? tracker.staffScale / tracker.systemScale : 1.0;
                m += MdRoundHalfAway(MdRoundHalfAway(fineMove.x / 64.0) * ratio);
                o += MdRoundHalfAway(fineMove.y / 64.0);
            }
        }
        const MeasNumbRegionHalf& half = region.GetActiveData();
        if (!((tracker.flags & 0x0100) && (half.flags & 0x0040))) {
            // Offsets are stored without the system's stretch; a cell not
            // laid out (stretch 0) counts as unstretched.
            const double stretch = tracker.stretch > 0 ? tracker.stretch : 100.0;
            // In a system stretched to 125, an offset of 10 is stored as 8. Numbers meeting the
            // flag test above are placed without stretch and skip this.
            m = MdRoundHalfAway(m * 100.0 / stretch);
        }
        MeasureNumberHandleWords words = ReadNumberHandle(*item);
        const uint16_t staff = uint16_t(item->staffWord);
        const uint16_t measure = item->keyHigh;
        // The first move of a number still placed by its region gives it a position record of its
        // own. Changing the handle's kind keeps later steps from creating another, and the Find
        // below picks up the new record.
        if (item->itemKind == kRegionMeasNumberHandle) {
            MSPEC spec;
            if (spec.Load(int16_t(measure))) {
                spec.record.auxflag = uint16_t(spec.record.auxflag | kAuxflagHasIndivMeasNumbers);
                spec.Save();
            }
            MeasNumbIndivPos blank;
            blank.region = words.regionId;
            blank.SetKind(words.kindBit);
            blank.Create(staff, measure);
            item->itemKind = kIndivMeasNumberHandle;
        }
        MeasNumbIndivPos record;
        if (record.Find(staff, measure, words.regionId, words.kindBit) >= 0) {
            MultiMeasRest rest;
            const int32_t a = MdNumberAlignment(region, tracker, words.kindBit, rest.Load(int16_t(measure)));
            // During a drag the base comes from the handle's words, which are not rewritten until
            // the drop. From a base of 10, totals of 5 and then 8 store 15 and then 18, not 23.
            const int32_t baseH = drag ? words.horizontal : record.x1add;
            const int32_t baseV = drag ? words.vertical : record.add2;
            const int32_t baseS = drag ? words.secondHorizontal : record.x2add;
            record.add2 = int16_t(baseV + o);
            // Alignment 1 uses only the second horizontal offset, 2 moves both so that their
            // distance holds, and the rest use the first.
            if (a == 1) {
                record.x2add = int16_t(baseS + m);
            } else if (a == 2) {
                record.x1add = int16_t(baseH + m);
                record.x2add = int16_t(baseS + m);
            } else {
                record.x1add = int16_t(baseH + m);
            }
            record.SavePartAware(staff, measure, words.regionId, words.kindBit, false, 2);
            // Plain drag steps must leave the words alone, since they are the base for the next
            // total.
            if (!drag || snap) {
                words.horizontal = record.x1add;
                words.vertical = record.add2;
                words.secondHorizontal = record.x2add;
                WriteNumberHandle(*item, words);
            }
        }
        // In a drag the handle follows the mouse exactly from its saved place in aux; a nudge or
        // snap moves it by the snapped device value.
        const POINT moved = drag ? POINT{item->aux.x + total.x, item->aux.y + total.y}
                                 : POINT{item->point.x + deviceX, item->point.y + deviceY};
        if (moved.x != item->point.x || moved.y != item->point.y) {
            item->point = moved;
            item->DeleteCachedBitmap();
        }
    }
    return 0;
}

bool MeasureTool::OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data)
{
    const bool marked = MarkItemHandles(data.item);
    bool number = false;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false))
        number |= IsMeasureNumberHandle(item);
    // The helper is made only when a measure number is among the marked handles. It is handed over
    // through data, and the tool keeps no pointer to it.
    if (marked && number)
        data.dragStrategy = new MeasNumbDragHelper();
    return marked;
}

bool MeasureTool::OnItemDrag(TM_ITEM_DRAG_DATA& data)
{
    // Yields null when no helper was set or the strategy is of another type, and the drag is then
    // declined.
    MeasNumbDragHelper* helper = dynamic_cast<MeasNumbDragHelper*>(data.dragStrategy);
    if (!helper)
        return false;
    return helper->DragStep(POINT{data.startX, data.startY}, POINT{data.currentX, data.currentY});
}

// ---- The number drag ----

bool MeasNumbDragHelper::BeginDrag(POINT at)
{
    start = at;
    // Saves each handle's starting place, to which MoveMeasureNumbers adds the drag's total. This
    // must come before the first move.
    for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false))
        item->aux = item->point;
    // The undo edit stays open for the whole drag and is closed only in EndDrag, so each BeginDrag
    // needs its EndDrag.
    StartUndoEdit(kUndoMeasureNumberDrag, 0, STID_Measure, nullptr, 0, nullptr);
    updateList.SetCount(0);
    if (MeasureTool* tool = MeasureTool::Instance())
        tool->RedrawMeasureNumbers(true, &updateList);
    handleList.SetCount(0);
    DrawSelectionsInWindow(handleList);
    for (const EHRECT& r : handleList)
        updateList.AddDeviceRect(r);
    return true;
}

bool MeasNumbDragHelper::DragStep(POINT from, POINT current)
{
    // Moving and collecting are separate so that MeasNumbDragger can switch the drawing state
    // between them.
    if (!MoveTo(from, current))
        return false;
    CollectDrawn();
    return true;
}

bool MeasNumbDragHelper::MoveTo(POINT from, POINT current)
{
    MeasureTool* tool = MeasureTool::Instance();
    if (!tool)
        return false;
    tool->MoveMeasureNumbers(current.x - from.x, current.y - from.y, &from, &current, false);
    return true;
}

void MeasNumbDragHelper::CollectDrawn()
{
    updateList.SetCount(0);
    if (MeasureTool* tool = MeasureTool::Instance())
        tool->RedrawMeasureNumbers(true, &updateList);
    handleList.SetCount(0);
    DrawSelectionsInWindow(handleList);
    for (const EHRECT& r : handleList)
        updateList.AddDeviceRect(r);
}

bool MeasNumbDragHelper::EndDrag(POINT, POINT, bool moved)
{
    MeasureTool* tool = MeasureTool::Instance();
    // Zero deltas with snap on leave just the snap's correction, added to what the last step
    // stored. It must run before the undo edit closes.
    if (moved && tool)
        tool->MoveMeasureNumbers(0, 0, nullptr, nullptr, true);
    EndUndoEdit(0, 1);
    updateList = handleList;
    if (tool)
        tool->RedrawMeasureNumbers(true, &updateList);
    if (moved)
        UpdateDocumentViews(16);
    return true;
}

// ---- The number dragger ----

bool MeasNumbDragger::BeginTrack()
{
    // When the base refuses, the helper's undo edit has not been opened, so nothing is left to
    // close.
    if (!StvObjectDragger::BeginTrack())
        return false;
    helper.BeginDrag(startPoint);
    SetStepRects(helper.updateList);
    ShowStep();
    return true;
}

bool MeasNumbDragger::TrackStep()
{
    // The numbers move in the window's own drawing state (the deltas are
    // its pixels); only their drawing goes into the work copy. The moves
    // are always taken from the start of the drag.
    workDrawing.End();
    const bool stepped = helper.MoveTo(startPoint, current);
    // If the work copy cannot be entered, the offsets are already stored; only the drawing of this
    // step is left out.
    if (!workDrawing.Begin(*work, dragScale))
        return stepped;
    helper.CollectDrawn();
    SetStepRects(helper.updateList);
    ShowStep();
    return stepped;
}

bool MeasNumbDragger::EndTrack()
{
    // The final move snaps in the window's state too; the numbers are drawn
    // at their place in the window, which keeps them until the views
    // repaint.
    workDrawing.End();
    // An unmoved drag still goes through here, because this closes the undo edit opened in
    // BeginTrack.
    helper.EndDrag(startPoint, current, moved != 0);
    // Must be set before the base class ends the drag, as that is when it applies.
    restoreAtEnd = false;
    const bool ended = StvObjectDragger::EndTrack();
    if (MeasureTool* tool = MeasureTool::Instance())
        tool->InvalidateHandles();
    return ended;
}
