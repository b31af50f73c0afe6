/*
 * Turns mouse clicks and drags over the score into a region of staves and measures. A gesture
 * starts from the current region, is sorted into a cell, margin or rubber-band case, and ends with
 * the region stored as current again. Points and rectangles are matched against the current
 * tracker list, pixel positions become times within a measure, and region edges are then snapped
 * to entries or beats. Slots are numbers within one staff list, so they must be translated before
 * slots of two lists are compared. The old highlight has to be taken off before a region changes
 * and redrawn afterwards.
 */
#include "stv/measuretools/measure_select_mouse.h"

#include <algorithm>
#include <cstdlib>

#include "stv/measuretools/measure_drag_copy.h"
#include "stv/measuretools/measure_drag_rules.h"
#include "stv/measuretools/region_feedback.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/tgraf.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/layers.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_point.h"
#include "win32/winuser.h"

#include "velmar/layout/multi_meas_rest.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/records/eregion.h"
#include "velmar/layout/view_mode.h"

// Repeats the hit test from just past the previous hit, so of overlapping cells the last in the
// list wins. With hits at 3 and 7 it searches from 0, 4 and 8 and returns 7; without a hit it
// returns -1.
int32_t FindLastMeasureHitAt(POINT point, bool optionA, bool optionB)
{
    int32_t last = -1;
    for (int32_t from = 0;;) {
        const int32_t found = HitTestStaffTrackers(point, nullptr, from, optionA, optionB);
        if (found < from)
            return last;
        last = found;
        from = found + 1;
    }
}

int16_t LastMeasureOfRestAt(int16_t measure)
{
    if (GetCurrentViewMode() != kPageViewMode || !MultiMeasRestExists(measure))
        return measure;
    const MultiMeasRest rest(measure);
    // endMeasure is one past the rest: for measure 5 with endMeasure 9 the result is 8.
    return rest.endMeasure > measure ? int16_t(rest.endMeasure - 1) : measure;
}

// The start measure stays; just its position is set to the pickup start, and only in page view
// where a multimeasure rest exists at that measure.
void MoveStartPastRest(EREGION& region)
{
    const int16_t measure = region.GetStartMeas();
    if (measure <= 0 || GetCurrentViewMode() != kPageViewMode || !MultiMeasRestExists(measure))
        return;
    region.SetStartVDU(GetPickupStartPos(measure));
}

// ---- Cells, moments and regions under the mouse ----------------------------------------------

namespace {

// In pixels; a band has to exceed it in width or height to count as a drag, so exactly 5 is still
// a click.
constexpr int32_t kSelectMoveThreshold = 5;

bool AltDown()
{
    // The high bit tells that the key is down; the low bit is merely the toggle state.
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

bool ShiftDown()
{
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

bool BandMoved(const RECT& r)
{
    return std::abs(r.right - r.left) > kSelectMoveThreshold || std::abs(r.bottom - r.top) > kSelectMoveThreshold;
}

int32_t DurationOf(int16_t staff, int16_t measure)
{
    return TIMESIG(staff, measure).GetMeasureDuration();
}

// The staff in a slot of a region's list.
int16_t StaffOfRegionSlot(const EREGION& region, int16_t slot)
{
    return GetInstFromSlot(region.GetIUList(), slot);
}

int16_t StaffOfPoint(const STVMUSICPOINT& point)
{
    return GetInstFromSlot(point.iuList, point.slot);
}

// The slot is in the tracker's own staff list, which may differ from a region's list; compare it
// only after checking iuList.
STVMUSICPOINT HitOfTracker(const IMTRACKER& tracker, int32_t x)
{
    STVMUSICPOINT hit;
    hit.iuList = tracker.staffList;
    hit.slot = tracker.slot;
    hit.measure = tracker.measure;
    hit.position = VduAtX(tracker, x);
    return hit;
}

// The first tracker of the system that shows the measure.
const IMTRACKER* FirstTrackerOfMeasure(int16_t measure)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return nullptr;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list->GetTracker(i);
        if (tracker->measure == measure && tracker->nonStaffSlot != 1)
            return tracker;
    }
    return nullptr;
}

// The highlight of a working region taken off (collected, not yet painted)
// and put back after a change, so that the old cells are repainted and the
// new ones highlighted in one step.
class HighlightChange {
public:
    // Construct this before the region is touched: the erase needs the old extent to collect its
    // rectangles. Redraw then takes the changed region together with those rectangles, and optionA
    // has to be the same for both.
    HighlightChange(const EREGION& region, bool optionA) : optionA(optionA)
    {
        erased = DrawRegionFeedbackIfAny(nullptr, region, kRegionFeedbackErase, nullptr, optionA, false, &rects);
    }
    void Redraw(const EREGION& region)
    {
        DrawRegionFeedbackIfAny(nullptr, region, kRegionFeedbackHighlight, nullptr, optionA, true, &rects);
        // The collected cells are used up, so a further Redraw does not repaint them again.
        rects.SetCount(0);
    }
    // True when the region had a highlight to take off.
    bool Erased() const { return erased > 0; }

private:
    bool optionA;
    int32_t erased = 0;
    STVLIST<EHRECT> rects;
};

// Measures 1 (from its pickup start) to the end of the last measure.
void MakeWholeRows(EREGION& region)
{
    // Only measures and positions are set; the staff list and slots stay as the caller left them.
    region.SetStartMeas(1);
    region.SetStartVDU(GetPickupStartPos(1));
    region.SetEndMeas(GetMeasSpecCount());
    region.SetEndVDU(kEndOfMeasure);
}

// A beat's start and the next beat's start around a moment.
void BeatAround(int16_t staff, int16_t measure, int32_t v, int32_t* first, int32_t* next)
{
    // With beats of 1024 and v = 1500 this gives 1024 and 2048. Both are capped at the measure's
    // duration, so the last beat cannot reach past the measure.
    const TIMESIG sig(staff, measure);
    const int32_t duration = sig.GetMeasureDuration();
    const int32_t beat = sig.GetBeatAtVdu(v);
    *first = std::min(sig.GetVduOfBeat(beat), duration);
    *next = std::min(sig.GetVduOfBeat(beat + 1), duration);
}

}  // namespace

// Converts a device x into a time in the tracker's measure. The result is from 0 up to below the
// measure's duration, or kEndOfMeasure for anything at or after it.
int32_t VduAtX(const IMTRACKER& tracker, int32_t x)
{
    int32_t vvpu = 0;
    {
        // DevToVvpuX depends on the scale in force, so the system's scale is held for just this
        // conversion and dropped at the end of the block.
        StGStateScales scales(TrackerViewSystemScale(tracker));
        // The cell's left edge as a device point at the view's zoom: its
        // length from the page edge plus the view's drawing origin, in
        // which `x` is given.
        vvpu = GlobalGState.DevToVvpuX(x - (tracker.DevLeftX() + GlobalGState.GetHardDisplacementX()));
    }
    const int32_t vdu = MeasPosToVdu(tracker.width, vvpu + tracker.continuedOffset, tracker.staff, tracker.measure,
                                     kMeasPosBeforeMusic, 0);
    // Left of the music counts as its start.
    if (vdu < 0)
        return 0;
    if (vdu >= DurationOf(tracker.staff, tracker.measure))
        return kEndOfMeasure;
    return vdu;
}

bool MusicPointAtScreenPoint(POINT point, STVMUSICPOINT* out, bool optionA, bool optionB)
{
    const int32_t index = FindLastMeasureHitAt(point, optionA, optionB);
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (index < 0 || !list)
        return false;
    // A caller that only wants to know whether a cell was hit may pass null.
    if (out)
        *out = HitOfTracker(*list->GetTracker(index), point.x);
    return true;
}

bool PointInSelection(const EREGION& region, POINT point)
{
    STVMUSICPOINT hit;
    if (!MusicPointAtScreenPoint(point, &hit, false, false))
        return false;
    if (hit.iuList != region.GetIUList()) {
        // Slot 0 means that the staff is not in the region's list, so the point cannot be inside.
        hit.slot = TranslateSlot(hit.slot, hit.iuList, region.GetIUList());
        hit.iuList = region.GetIUList();
        if (hit.slot == 0)
            return false;
    }
    return region.ContainsPoint(hit);
}

// Grows the region over each cell the rectangle meets, in whole measures: positions stay at 0 and
// kEndOfMeasure. When no cell is met the region is left cleared and the answer is false.
bool RectToRegion(const RECT& rect, EREGION& region, bool includeAll)
{
    region.Clear();
    // The bounds start inverted, smallest at 0x7FFF and largest at 0, so that the first cell sets
    // both through min and max.
    region.start = STVMUSICPOINT{0, 0x7FFF, 0x7FFF, 0};
    region.end = STVMUSICPOINT{0, 0, 0, kEndOfMeasure};
    bool listTaken = false;
    bool found = false;
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    // A drag may run up or to the left; the overlap test needs ordered edges.
    const RECT band{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                    std::max(rect.top, rect.bottom)};
    // The cells where the view shows them, at its zoom.
    const StGStateScales atView(ScaleAtViewZoom(100.0f));
    for (int32_t i = 0; list && i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list->GetTracker(i);
        if (tracker->nonStaffSlot == 1 || (!includeAll && tracker->staff == kPlaceholderStaffNumber))
            continue;
        EHRECT cell;
        tracker->GetSpanDeviceRect(&cell, 0, kTrackerSpanEnd);
        // Edges count: a one-pixel band on a cell's border meets it.
        if (cell.right < band.left || cell.left > band.right || cell.bottom < band.top || cell.top > band.bottom)
            continue;
        region.start.measure = std::min(region.start.measure, tracker->measure);
        region.end.measure = std::max(region.end.measure, tracker->measure);
        int16_t slot = tracker->slot;
        if (!listTaken) {
            // The first cell decides the list, so a rectangle within one list keeps that list's
            // slot numbers.
            region.SetIUList(tracker->staffList);
            listTaken = true;
        } else if (tracker->staffList != region.GetIUList()) {
            // On meeting a second list, the bounds gathered so far are moved to the score list.
            // From then on slots of cells from other lists are translated to it too, since min and
            // max mean nothing across two numberings.
            if (region.GetIUList() != kScoreIUList) {
                const int16_t top = TranslateSlot(region.start.slot, region.GetIUList(), kScoreIUList);
                const int16_t bottom = TranslateSlot(region.end.slot, region.GetIUList(), kScoreIUList);
                region.SetIUList(kScoreIUList);
                region.start.slot = top != 0 ? top : region.start.slot;
                region.end.slot = bottom != 0 ? bottom : region.end.slot;
            }
            slot = TranslateSlot(slot, tracker->staffList, kScoreIUList);
            if (slot == 0)
                continue;
        }
        region.start.slot = std::min(region.start.slot, slot);
        region.end.slot = std::max(region.end.slot, slot);
        found = true;
    }
    if (!found || region.start.measure == 0x7FFF || region.start.slot == 0x7FFF) {
        region.Clear();
        return false;
    }
    return true;
}

// Replaces the region by the cells under the rectangle, so whatever it held is lost even on
// failure. With refine, a band larger than the click threshold also cuts the time at its left and
// right edges; a click keeps whole cells. True means a valid region that is not empty.
bool SelectCellsInRect(EREGION& region, const RECT& rect, bool refine, bool optionA)
{
    region.Clear();
    if (!RectToRegion(rect, region, optionA))
        return false;
    if (refine && BandMoved(rect)) {
        // The left edge is read in the first measure's tracker and the right edge in the last
        // one's, as each x has a meaning only within its own cell.
        if (const IMTRACKER* first = FirstTrackerOfMeasure(region.GetStartMeas()))
            region.SetStartVDU(VduAtX(*first, std::min(rect.left, rect.right)));
        if (const IMTRACKER* last = FirstTrackerOfMeasure(region.GetEndMeas()))
            region.SetEndVDU(VduAtX(*last, std::max(rect.left, rect.right)));
    }
    MoveStartPastRest(region);
    // In page view a multimeasure rest stands for several measures, so an end on it is carried to
    // its last measure.
    region.SetEndMeas(LastMeasureOfRestAt(region.GetEndMeas()));
    const int32_t pickupStart = GetPickupStartPos(region.GetStartMeas());
    // The music of a measure with a pickup begins later than 0; an earlier start is moved up to
    // it.
    if (region.GetStartVDU() < pickupStart)
        region.SetStartVDU(pickupStart);
    if (!region.IsValid())
        region.Clear();
    return region.IsValid() && !region.IsVelmarRegionEmpty();
}

// Takes the rows the rectangle meets, or the margin tracker's own row when it meets none, and
// stretches them over all measures. The margin lies beside the cells, so the second case is what a
// plain click there relies on.
void SelectStaffRows(EREGION& region, const RECT& rect, const IMTRACKER& tracker, bool optionA)
{
    HighlightChange change(region, optionA);
    SelectCellsInRect(region, rect, true, optionA);
    if (region.IsVelmarRegionEmpty()) {
        region.SetIUList(tracker.staffList);
        region.SetStartSlot(tracker.slot);
        region.SetEndSlot(tracker.slot);
    }
    MakeWholeRows(region);
    change.Redraw(region);
}

// Moves the point to an entry of its measure: one starting exactly there in some layer, else the
// nearest later start over the layers looked at, else the latest end of the entries before it.
// With entries of 1024 at 0, 1024 and 2048, a point at 1500 goes to 2048 and one at 3500 to 3072.
// With no entries the result is 0.
void SnapToEntry(STVMUSICPOINT& hit, int32_t mode, bool stepBack)
{
    const int16_t staff = StaffOfPoint(hit);
    if (staff <= 0 || hit.measure <= 0)
        return;
    const int32_t v = hit.position;
    bool exact = false;
    bool followed = false;
    int32_t nextStart = 0;
    int32_t before = 0;     // the duration of the entry before the next one
    int32_t latestEnd = 0;  // of the entries before the point
    const bool onlyCurrent = GetShowActiveLayerOnly();
    for (int16_t layer = 0; layer < 4 && !exact; ++layer) {
        // When just the active layer is shown, entries of hidden layers must not attract the
        // point.
        if (onlyCurrent && layer != GetCurrentLayer())
            continue;
        TGRAF frame;
        if (!frame.LoadLayer(uint16_t(staff), uint16_t(hit.measure), layer))
            continue;
        int32_t previousDuration = 0;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* entry = frame.GetEntry(i);
            if (!entry)
                break;
            const int32_t start = entry->elapsed;
            // An exact start cannot be bettered, so it ends the search over the remaining layers
            // as well.
            if (start == v) {
                exact = true;
                nextStart = start;
                before = previousDuration;
                break;
            }
            if (start > v) {
                // The earliest later start among the layers wins, and the duration of the entry
                // before it is remembered along with it.
                if (!followed || start < nextStart) {
                    nextStart = start;
                    before = (mode == kSnapRegionStart && start != 0) ? previousDuration : 0;
                    followed = true;
                }
                break;
            }
            latestEnd = std::max(latestEnd, start + entry->actualDuration);
            previousDuration = entry->actualDuration;
        }
    }
    if (exact || followed) {
        hit.position = nextStart;
        // Stepping back goes to the previous entry: from 1500 in the example above, 2048 - 1024 =
        // 1024.
        if (mode == kSnapRegionStart && stepBack)
            hit.position = std::max<int32_t>(0, nextStart - before);
    } else {
        hit.position = latestEnd;
    }
}

// Works out two candidates, e from the entries and p from the beat grid, and takes the one nearer
// to the point; on a tie the entry wins. The result is then brought to the form its mode needs,
// which may move it into a neighbouring measure.
void SnapPointToBeat(int32_t mode, STVMUSICPOINT& hit, int32_t offset, bool step)
{
    if (mode == kSnapRegionEnd && hit.position == kEndOfMeasure)
        return;
    const int32_t v = hit.position;
    STVMUSICPOINT snapped = hit;
    SnapToEntry(snapped, mode, step);
    const int16_t staff = StaffOfPoint(hit);
    const int32_t measureDuration = DurationOf(staff, hit.measure);
    int32_t e = snapped.position;
    // No entry starts at or after the point, so the end may go as far as the end of the measure.
    if (step && mode == kSnapRegionEnd && e < v)
        e = measureDuration;
    const TIMESIG sig(staff, hit.measure);
    const int32_t beat = sig.GetBeatAtVdu(v);
    const int32_t d = sig.GetBeatDuration(beat);
    int32_t p = e;
    if (d != 0) {
        const int32_t beatStart = sig.GetVduOfBeat(beat);
        p = beatStart;
        // Dotted beats divide into six steps and others into four, so that steps taken in pairs
        // give thirds or halves of the beat.
        const int32_t steps = sig.HasDottedBeats() ? 6 : 4;
        const int32_t u = d / steps;
        if (u > 0 && offset % u == 0) {
            // With offset 0 only even steps can stop the search. For a beat of 1024, u is 256 and
            // p lands on 0, 512 or 1024 from the beat's start: 100 gives 0, 300 gives 512 and 900
            // gives 1024.
            const bool everyStep = (offset / u) % 2 != 0;
            for (int32_t k = 0; k < steps; ++k) {
                const bool counted = everyStep || k % 2 == 0;
                if (counted && std::abs(int64_t(v) - p) < std::abs(int64_t(v) - (int64_t(p) + u)))
                    break;
                p += u;
            }
        } else {
            p = beatStart + offset;
        }
        // A stepping end is taken one beat further, so that it lies beyond the beat that was
        // pointed at.
        if (mode == kSnapRegionEnd && step)
            p += d;
    }
    // The differences are taken in 64 bits, as a very large position could overflow 32.
    hit.position = std::abs(int64_t(v) - p) < std::abs(int64_t(v) - e) ? p : e;
    // An end never stays at 0 after measure 1: position 0 of measure 4 becomes the end of measure
    // 3. A start does the opposite, going from the end of a measure to 0 of the next one, if there
    // is one.
    if (mode == kSnapRegionEnd) {
        if (hit.position >= measureDuration)
            hit.position = kEndOfMeasure;
        else if (hit.position == 0 && hit.measure >= 2) {
            hit.measure = int16_t(hit.measure - 1);
            hit.position = kEndOfMeasure;
        }
    } else if (hit.position >= measureDuration && hit.measure < GetMeasSpecCount()) {
        hit.measure = int16_t(hit.measure + 1);
        hit.position = 0;
    }
}

// Snaps both edges, repairs a region that snapping turned round or collapsed, and makes the end
// inclusive. In a measure without entries and with beats of 1024, 1100 to 1900 snaps to 1024 and
// 2048 and is stored as 1024 to 2047.
void SnapRegionToBeats(EREGION& region)
{
    STVMUSICPOINT start;
    STVMUSICPOINT end;
    region.GetStartPoint(&start);
    region.GetEndPoint(&end);
    SnapPointToBeat(kSnapRegionStart, start, 0, false);
    SnapPointToBeat(kSnapRegionEnd, end, 0, false);
    region.SetStart(start.slot, start.measure, start.position);
    region.SetEnd(end.slot, end.measure, end.position);
    // A start pushed into the next measure can pass the end; it is then put on the end point. If
    // that lies within the measure, the next test widens it to a beat.
    if (region.GetEndMeas() < region.GetStartMeas())
        region.SetStart(region.GetStartSlot(), region.GetEndMeas(), region.GetEndVDU());
    const int16_t staff = StaffOfRegionSlot(region, region.GetStartSlot());
    if (region.GetEndVDU() != kEndOfMeasure && region.GetStartMeas() == region.GetEndMeas() &&
        region.GetStartVDU() >= region.GetEndVDU()) {
        int32_t first = 0;
        int32_t next = 0;
        BeatAround(staff, region.GetStartMeas(), region.GetStartVDU(), &first, &next);
        region.SetStartVDU(first);
        region.SetEndVDU(next);
    }
    if (region.GetEndVDU() != kEndOfMeasure) {
        if (region.GetEndVDU() <= 0) {
            if (region.GetEndMeas() > region.GetStartMeas()) {
                region.SetEndMeas(int16_t(region.GetEndMeas() - 1));
                region.SetEndVDU(kEndOfMeasure);
            }
        } else {
            // Snapping gives the first unit after the region, while a stored end is the last unit
            // inside it.
            region.SetEndVDU(region.GetEndVDU() - 1);
        }
    }
    if (region.GetStartMeas() == region.GetEndMeas() && region.GetEndVDU() != kEndOfMeasure &&
        region.GetStartVDU() >= region.GetEndVDU())
        region.Clear();
}

// Moves the edge nearer to the point, in time, in rows or in both. The work is done on a copy, so
// the region changes in one assignment between erasing and redrawing its highlight.
void ExtendRegionToPoint(EREGION& region, bool optionA, const STVMUSICPOINT& hitIn, bool alt)
{
    HighlightChange change(region, optionA);
    EREGION work = region;
    STVMUSICPOINT hit = hitIn;
    // Points of different lists are brought together in the score list before any slot is
    // compared.
    if (hit.iuList != work.GetIUList()) {
        work.ConvertToIUList(kScoreIUList);
        hit.slot = TranslateSlot(hit.slot, hit.iuList, kScoreIUList);
        hit.iuList = kScoreIUList;
    }
    if (alt)
        work.ExpandToFullColumns();
    // Whole measures extended beyond their own measures stay whole measures.
    const bool wasWhole = work.IsWholeMeasures();
    const int16_t firstMeasure = work.GetStartMeas();
    const int16_t lastMeasure = work.GetEndMeas();
    // Two spans on the region's first slot, from its start to the point and from the point to its
    // end, decide which edge moves: the start if the first is shorter, otherwise the end. Using
    // one slot for both keeps them comparable.
    EREGION toHit;
    toHit.SetIUList(work.GetIUList());
    toHit.SetStart(work.GetStartSlot(), work.GetStartMeas(), work.GetStartVDU());
    toHit.SetEnd(work.GetStartSlot(), hit.measure, hit.position);
    EREGION fromHit;
    fromHit.SetIUList(work.GetIUList());
    fromHit.SetStart(work.GetStartSlot(), hit.measure, hit.position);
    fromHit.SetEnd(work.GetStartSlot(), work.GetEndMeas(), work.GetEndVDU());
    const int32_t d1 = toHit.CalcDuration();
    const int32_t d2 = fromHit.CalcDuration();

    STVMUSICPOINT startPoint;
    STVMUSICPOINT endPoint;
    work.GetStartPoint(&startPoint);
    work.GetEndPoint(&endPoint);
    const bool timeOutside = CompareMusicPositions(hit, startPoint) < 0 || CompareMusicPositions(hit, endPoint) > 0;
    const bool slotInside = hit.slot >= work.GetStartSlot() && hit.slot <= work.GetEndSlot();
    // A point outside in time but within the rows moves just a time edge, and one outside the rows
    // but within the time just a row edge. A point outside both, or inside both, moves one of
    // each.
    if (timeOutside || slotInside) {
        if (d1 < d2) {
            STVMUSICPOINT snapped = hit;
            SnapPointToBeat(kSnapRegionStart, snapped, 0, false);
            work.SetStartMeas(snapped.measure);
            work.SetStartVDU(snapped.position);
            MoveStartPastRest(work);
            // Snapping may carry the start into the measure after the end; the end then follows it
            // there.
            if (work.GetStartMeas() > work.GetEndMeas()) {
                const int16_t next = int16_t(work.GetEndMeas() + 1);
                work.SetEndMeas(next);
                work.SetEndVDU(GetPickupStartPos(next));
            }
        } else {
            STVMUSICPOINT snapped = hit;
            snapped.measure = LastMeasureOfRestAt(hit.measure);
            // An end at 0 could snap onto itself and be turned into the end of the previous
            // measure. From 1 it snaps forward and keeps the clicked measure.
            if (snapped.position == 0)
                snapped.position = 1;
            SnapPointToBeat(kSnapRegionEnd, snapped, 0, true);
            work.SetEndMeas(snapped.measure);
            // The snapped end is exclusive, so 1024 is stored as 1023; 0 and kEndOfMeasure are
            // kept as they are.
            work.SetEndVDU(snapped.position != 0 && snapped.position != kEndOfMeasure ? snapped.position - 1
                                                                                     : snapped.position);
        }
    }
    const bool slotOutside = !slotInside;
    const bool timeInside = !timeOutside;
    if (slotOutside || timeInside) {
        if (hit.slot < work.GetStartSlot())
            work.SetStartSlot(hit.slot);
        else
            work.SetEndSlot(hit.slot);
    }
    // Compared with the measures noted before the edges moved, so a click within them can still
    // leave a partial measure.
    if (wasWhole && (hit.measure < firstMeasure || hit.measure > lastMeasure))
        work.ExpandToWholeMeasures();
    region = work;
    change.Redraw(region);
    region.horzAnchor = kRegionAnchorNone;
    region.vertAnchor = kRegionAnchorNone;
}

bool MeasDragSelector::DrawFeedback(HDC dc)
{
    const bool drawn = StvDragRect::DrawFeedback(dc);
    EREGION current;
    // The highlight comes from the stored current region, not from the one the running gesture is
    // changing.
    GetCurERegion(&current, false);
    DrawRegionFeedbackIfAny(dc, current, kRegionFeedbackHighlight, nullptr, false, true, nullptr);
    return drawn;
}

// Handles a mouse press for a selection that the caller holds. True means that target holds a
// place to copy to, from a ctrl click or a finished drag; false means that at most the region
// changed.
bool SelectMeasuresAtPoint(EREGION& region, STVMUSICPOINT* target, POINT point, bool shift, bool ctrl, RECT* rectOut,
                           HWND* windowOut, bool optionA, bool optionB, bool noRubberBand)
{
    (void)optionB;
    const bool alt = AltDown();
    // 0 is a cell, 1 the margin of a staff row and 2 a rectangle of cells. Without a hit and
    // without a rubber band it stays 2 with a one-pixel band.
    int32_t mode = 2;
    bool rubberBand = false;
    STVMUSICPOINT hit;
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const int32_t index = FindLastMeasureHitAt(point, optionA, false);
    IMTRACKER marginTracker;
    if (index >= 0 && list) {
        mode = 0;
        hit = HitOfTracker(*list->GetTracker(index), point.x);
    } else if (!noRubberBand) {
        if (HitTestStaffTrackersVert(point, &marginTracker, optionA) >= 0)
            mode = 1;
        rubberBand = true;
    }
    RECT band{point.x, point.y, point.x + 1, point.y + 1};
    if (rubberBand) {
        MeasDragSelector selector(nullptr, point);
        selector.Track(point, kTrackConstrainNone);
        const RECT& r = selector.band;
        // A band without width or height is replaced by the pixel clicked.
        if (r.right == r.left || r.bottom == r.top)
            band = RECT{point.x, point.y, point.x + 1, point.y + 1};
        else
            band = r;
        // A real drag begun in the margin selects cells like any other band; only a click there
        // takes whole rows.
        if (mode == 1 && BandMoved(band))
            mode = 2;
        if (rectOut)
            *rectOut = band;
    }
    const RECT click{point.x, point.y, point.x + 1, point.y + 1};

    if (mode == 0) {
        if ((ctrl || shift) && region.GetStartMeas() != 0) {
            if (ctrl) {
                if (!target)
                    return false;
                STVMUSICPOINT start;
                region.GetStartPoint(&start);
                // Ctrl on the region's own first cell would copy it onto itself, so there is no
                // target.
                if (hit.slot == start.slot && hit.measure == start.measure && hit.iuList == start.iuList)
                    return false;
                *target = hit;
                // The copy starts at the same place in its measure as the source, wherever in the
                // cell the click fell.
                target->position = start.position;
                return true;
            }
            ExtendRegionToPoint(region, optionA, hit, alt);
            return false;
        }
        const auto selectClicked = [&]() {
            HighlightChange change(region, optionA);
            if (SelectCellsInRect(region, click, true, optionA))
                SnapRegionToBeats(region);
            // With alt and no earlier highlight the redraw is put off, as the alt step further
            // down widens the region and draws it then.
            if (!alt || change.Erased())
                change.Redraw(region);
        };
        const auto outside = [&]() {
            EREGION probe = region;
            STVMUSICPOINT inList = hit;
            if (inList.iuList != probe.GetIUList()) {
                inList.slot = TranslateSlot(inList.slot, inList.iuList, probe.GetIUList());
                inList.iuList = probe.GetIUList();
            }
            // An empty region or a staff missing from its list also counts as outside.
            return probe.IsVelmarRegionEmpty() || inList.slot == 0 || !probe.ContainsPoint(inList);
        };
        // Done before the drag is tracked, so that a press on an unselected cell can select and
        // drag it in one movement.
        if (outside())
            selectClicked();
        if (!region.IsVelmarRegionEmpty() && target) {
            MeasureDragResult drag;
            TrackMeasureDragCopy(region, point, windowOut != nullptr, optionA, optionB, &drag);
            if (drag.drop) {
                *target = drag.hit;
                if (windowOut)
                    *windowOut = drag.window;
                return true;
            }
            const RECT moved{point.x, point.y, drag.last.x, drag.last.y};
            STVMUSICPOINT start;
            region.GetStartPoint(&start);
            if (!RectMovedBeyondThreshold(moved) || drag.onSourceStart) {
                // Released where it was pressed: this was a click, not a drag.
                if (drag.last.x == point.x && drag.last.y == point.y) {
                    HighlightChange change(region, optionA);
                    if (region.IsVelmarRegionEmpty() && SelectCellsInRect(region, click, true, optionA))
                        SnapRegionToBeats(region);
                    if (alt) {
                        // Repeated alt clicks widen by stages: a partial region becomes whole
                        // measures, and whole measures that do not cover all slots become full
                        // columns.
                        const bool afterPickup = region.GetStartVDU() > GetPickupStartPos(region.GetStartMeas());
                        if (afterPickup || region.GetEndVDU() != kEndOfMeasure)
                            region.ExpandToWholeMeasures();
                        else if (!region.IsWholeMeasuresAllSlots())
                            region.ExpandToFullColumns();
                    }
                    change.Redraw(region);
                }
            }
        } else if (!region.IsVelmarRegionEmpty() && !target) {
            if (outside())
                selectClicked();
        }
        return false;
    }
    if (mode == 1) {
        // Shift is read from the keyboard here, after the band has been tracked, and not from the
        // parameter.
        if (ShiftDown() && region.GetStartMeas() != 0) {
            HighlightChange change(region, optionA);
            MakeWholeRows(region);
            const int16_t slot = marginTracker.staffList == region.GetIUList()
                                     ? marginTracker.slot
                                     : TranslateSlot(marginTracker.slot, marginTracker.staffList, region.GetIUList());
            // A slot of 0 has no place in the region's list, so the rows stay; otherwise they grow
            // to take in the margin's row.
            if (slot != 0) {
                region.SetStartSlot(std::min(region.GetStartSlot(), slot));
                region.SetEndSlot(std::max(region.GetEndSlot(), slot));
            }
            change.Redraw(region);
        } else {
            SelectStaffRows(region, band, marginTracker, optionA);
        }
        return false;
    }
    // A rubber band over the cells (or a click on empty paper, which clears).
    const bool wholeMeasures = ShiftDown();
    HighlightChange change(region, optionA);
    // Shift turns refining off, which keeps the band's cells as whole measures. If nothing is met
    // the region is empty, and the redraw just removes the old highlight.
    if (SelectCellsInRect(region, band, !wholeMeasures, optionA))
        SnapRegionToBeats(region);
    change.Redraw(region);
    (void)shift;
    return false;
}

bool SelectRegionAtPoint(STVMUSICPOINT* target, POINT point, bool shift, bool ctrl, RECT* rect, HWND* window,
                         bool optionA, bool optionB, bool noRubberBand)
{
    EREGION region;
    GetCurERegion(&region, false);
    const bool answer =
        SelectMeasuresAtPoint(region, target, point, shift, ctrl, rect, window, optionA, optionB, noRubberBand);
    // Stored whatever the answer is, since a press can change the selection before its drag ends
    // in a copy.
    SetCurERegionForPart(region, -1);
    return answer;
}
