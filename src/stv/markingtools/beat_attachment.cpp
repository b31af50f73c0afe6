/*
 * Turns the place of a dragged or clicked item into a beat attachment plus an offset, and back
 * into a page position. Candidate positions come from the drawn entries and the beats of a
 * measure; they are cached in the handle's aux data, and the nearest one to the item's x wins.
 * Bounds checks then decide whether another measure's or staff's tracker takes the item, and
 * offset conversions compensate for the new staff. Most lookups go through the current tracker
 * list, so tracker indices have meaning only against that list. The re-attach option and the
 * feedback depth are state shared by the whole program.
 */
#include "stv/markingtools/beat_attachment.h"

#include "velmar/records/meas_spec_flags.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/records/baseline_records.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/chords/chord_position.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/grid_and_guides.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "stv/markingtools/attachment_line.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool reattachOnDrag = true;
int32_t beatFeedbackDepth = 0;

const IMTRACKER* BeatAttachTracker(int32_t index)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->GetTracker(index) : nullptr;
}

// The staff measure shown in the cell of a staff list's slot, or -1.
int32_t TrackerOfSlot(uint16_t staffList, uint16_t slot, int16_t measure)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return -1;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* t = list->GetTracker(i);
        if (t && t->staffList == staffList && uint16_t(t->slot) == slot && t->measure == measure)
            return i;
    }
    return -1;
}

// value x percent / 100, half away from zero.
int32_t ScalePercent(int32_t value, int32_t percent)
{
    // The product is formed in double, so a large value times a percentage cannot overflow 32
    // bits. 5 at 50 percent gives 3, and -5 gives -3.
    return RoundHalfAwayToInt32(double(value) * percent / 100.0);
}

// A staff size stored as 0 would divide by nothing: it counts as full size.
int32_t UsablePercent(int32_t percent)
{
    return percent == 0 ? 100 : percent;
}

}  // namespace

bool BEAT_AUX_INFO::AssignFrom(const SELAUXDATA& other)
{
    // The cast fails for other kinds of aux data and leaves this object as it was. On success the
    // cache key and its list are copied together, so they still match.
    const auto* beat = dynamic_cast<const BEAT_AUX_INFO*>(&other);
    if (!beat)
        return false;
    *this = *beat;
    return true;
}

const std::list<int32_t>& BEAT_AUX_INFO::GetAttachmentPositions(uint16_t staffList, uint16_t slot,
                                                                int16_t measureNumber, bool withEnd)
{
    // The keyed flag tells a new object, whose key fields are all 0, from one whose list was
    // really built for a cell with those values.
    if (keyed && staffList == keyStaffList && slot == keySlot && measureNumber == keyMeasure)
        return positions;
    keyed = true;
    keyStaffList = staffList;
    keySlot = slot;
    keyMeasure = measureNumber;
    positions.clear();
    ++rebuilds;
    const IMTRACKER* cell = BeatAttachTracker(TrackerOfSlot(staffList, slot, measureNumber));
    // A cell that is not in the tracker list still gets positions, measured for the staff stored
    // in the aux data.
    const int16_t cellStaff = cell ? cell->staff : staff;
    positions = GetAttachmentVDUsInMeasure(cellStaff, measureNumber, layer, withEnd);
    return positions;
}

// Merges entry starts with beat starts. Entries at 0 and 1536 in a measure of 4096 with beats of
// 1024 give 0, 0, 1024, 1536, 2048, 3072.
std::list<int32_t> GetAttachmentVDUsInMeasure(int16_t staff, int16_t measure, int16_t layer, bool withEnd)
{
    std::vector<int32_t> found;
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    // Stays -1 when no entry is found, which later selects the measure's duration as the end
    // position.
    int32_t lastEnd = -1;
    if (list) {
        for (const ENTREPORT* entry : list->GetEntryReports(staff, measure, layer < 0 ? kEveryReportLayer : layer)) {
            if (!entry)
                continue;
            found.push_back(entry->elapsed);
            lastEnd = std::max(lastEnd, entry->elapsed + int32_t(entry->duration));
        }
    }
    const TIMESIG time(staff, measure);
    const int32_t duration = time.GetMeasureDuration();
    const int32_t beat = time.GetBeatDuration(0);
    // A beat duration of 0 would never advance the loop.
    if (beat > 0)
        for (int32_t at = 0; at < duration; at += beat)
            found.push_back(at);
    if (withEnd)
        found.push_back(lastEnd >= 0 ? lastEnd : duration);
    // The order matters to callers: HandleAttachmentList takes the last element as the largest
    // position, and the nearest search settles ties by list order.
    std::sort(found.begin(), found.end());
    return std::list<int32_t>(found.begin(), found.end());
}

int16_t GetClickMeasureOffset(const TM_MOUSECLICK_DATA& click, const IMTRACKER& tracker, int32_t* outX,
                              int32_t* outY)
{
    // The click at the tracker's scale as the view shows it.
    StGStateScales kept(TrackerViewSystemScale(tracker), false);
    const POINT device{click.x, click.y};
    POINT page{0, 0};
    GlobalGState.DevPointToPage(device, page);
    // Working in 1/64 units lets the snap correction be added without losing its fraction. The
    // outs receive these fine values, while the return value is in whole units.
    int32_t x = page.x * 64;
    int32_t y = page.y * 64;
    POINT deviceDelta{0, 0};
    POINT pageDelta{0, 0};
    if (GridAndGuides::SnapPoint(tracker.page, device, 9, &deviceDelta, &pageDelta)) {
        x += pageDelta.x;
        y += pageDelta.y;
    }
    if (outX)
        *outX = x;
    if (outY)
        *outY = y;
    // The passed tracker carries no index, so it is looked up again by system, slot and measure.
    // When it is not listed, the last entry end counts as 0.
    const int32_t index = FindTrackerIndex(tracker.system, tracker.slot, tracker.measure, nullptr);
    const int32_t lastEnd = index >= 0 ? GetTrackerLastEntryEnd(index) : 0;
    // A page x of 100 becomes 6400; a snap correction of 40 makes it 6440, which rounds to 101
    // before the measure's start is taken off.
    const int32_t whole = RoundHalfAwayToInt32(x / 64.0);
    return int16_t(whole - tracker.VduToX(0, true, lastEnd) - tracker.left);
}

int32_t VduToCellPos(int16_t system, int16_t staff, int16_t measure, int32_t vdu)
{
    return VduToMeasPos(staff, measure, vdu, system, 10, GetCellLastEntryEnd(staff, measure));
}

void NearestListedAttachment(const IMTRACKER& tracker, int32_t x, const std::list<int32_t>& list, int32_t least,
                             int32_t* position, int32_t* offset)
{
    const int32_t start = tracker.VduToX(0, true, least);
    int32_t chosen = 0;
    // Negative means that no candidate has been seen yet. The strict comparison below keeps the
    // earlier of two equally near positions: x 150 between 100 and 200 picks 100 with offset 50.
    // An empty list gives position 0 and the whole of x as offset.
    int32_t best = -1;
    for (const int32_t vdu : list) {
        const int32_t distance = std::abs(x - (tracker.VduToX(vdu, true, least) - start));
        if (best < 0 || distance < best) {
            best = distance;
            chosen = vdu;
        }
    }
    if (position)
        *position = chosen;
    if (offset)
        *offset = x - (tracker.VduToX(chosen, true, least) - start);
}

namespace {

// The handle's attachment positions in the tracker's cell and the duration
// they are spaced over; the handle's aux data keeps the list.
int32_t HandleAttachmentList(SELECTIONS& handle, const IMTRACKER& tracker, bool withEnd, std::list<int32_t>* list,
                             int16_t* layer)
{
    // The aux data is worked on as a copy, so it has to be written back below; otherwise a rebuilt
    // list would be lost and built again on the next call.
    BEAT_AUX_INFO aux;
    handle.CopyAuxDataTo(aux);
    *list = aux.GetAttachmentPositions(tracker.staffList, uint16_t(tracker.slot), tracker.measure, withEnd);
    handle.SetAuxData(aux);
    if (layer)
        *layer = aux.layer;
    // The list is ascending, so its last element is the largest position. The empty case is tested
    // first because back() on an empty list is undefined.
    return list->empty() ? 0 : list->back();
}

}  // namespace

int16_t GetAttachmentAtPageX(SELECTIONS& handle, const IMTRACKER& tracker, int32_t pageX, int32_t* position,
                             int32_t* offset, bool withEnd)
{
    std::list<int32_t> list;
    int16_t layer = -1;
    const int32_t least = HandleAttachmentList(handle, tracker, withEnd, &list, &layer);
    // Undoes what GetAttachmentPageX adds, with the same spacing duration. A page x obtained there
    // for a listed position therefore comes back with offset 0, provided both calls use the same
    // list.
    const int32_t x = pageX - tracker.VduToX(0, true, least) - tracker.left;
    NearestListedAttachment(tracker, x, list, least, position, offset);
    return layer;
}

int32_t GetAttachmentPageX(SELECTIONS& handle, const IMTRACKER& tracker, int32_t position, bool withEnd)
{
    std::list<int32_t> list;
    const int32_t least = HandleAttachmentList(handle, tracker, withEnd, &list, nullptr);
    return tracker.left + tracker.VduToX(position, true, least);
}

int16_t GetHandleAttachment(SELECTIONS& handle, const IMTRACKER& tracker, int32_t* position, int32_t* offset,
                            bool withEnd)
{
    POINT page{0, 0};
    {
        // The scale guard lives only for this block, so the conversion sees the tracker's scale
        // and the search after it runs outside the guard.
        StGStateScales kept(TrackerViewSystemScale(tracker), false);
        GlobalGState.DevPointToPage(handle.point, page);
    }
    return GetAttachmentAtPageX(handle, tracker, page.x, position, offset, withEnd);
}

// Works out the item's height above the source staff at 100 percent, applies it at the target's
// size and scales the remainder back. For y -150, base offset 10, a source top of -100 at 100
// percent and a target top of -400 at 50 percent, v is -60, w is -150 + 200 + 30 = 80, and the
// result is 160.
int32_t GetReattachedVertOffset(int32_t current, const SELECTIONS& handle, const IMTRACKER& source,
                                const IMTRACKER& target, int32_t baseOffset, int32_t extra, bool reattach)
{
    const int32_t targetPercent = UsablePercent(GetStaffPercentInSystem(target.system, target.staff));
    int32_t sourcePercent = 100;
    int32_t sourceTop = 0;
    if (reattach) {
        sourcePercent = UsablePercent(GetStaffPercentInSystem(source.system, source.staff));
        sourceTop = source.topLineY;
    } else {
        BEAT_AUX_INFO aux;
        handle.CopyAuxDataTo(aux);
        IMTRACKER stored;
        // Without re-attachment the source is the staff and measure kept in the aux data, not the
        // source argument. If that cell has no tracker, a top of 0 at 100 percent stands in.
        if (FindStaffTracker(aux.staff, aux.measure, &stored) >= 0) {
            sourcePercent = UsablePercent(GetStaffPercentInSystem(stored.system, stored.staff));
            sourceTop = stored.topLineY;
        }
    }
    const int32_t scaledTop = ScalePercent(sourceTop, sourcePercent);
    const int32_t y = handle.pagePoint.y;
    const int32_t above = y - ScalePercent(baseOffset, sourcePercent) - scaledTop;
    const int32_t v = RoundHalfAwayToInt32(double(above) * 100.0 / sourcePercent);
    int32_t w = y - ScalePercent(target.topLineY, targetPercent) - ScalePercent(v, targetPercent);
    // The extra is added before the final division, so at a target of 50 percent an extra of 6
    // raises the result by 12.
    if (reattach && w == current)
        w += extra;
    return RoundHalfAwayToInt32(double(w) * 100.0 / targetPercent);
}

int16_t GetBeatChartOffset(int16_t measure)
{
    if (measure == 0)
        return 0;
    MSPEC spec;
    if (!spec.Load(measure))
        return 0;
    const int32_t kind = spec.record.auxflag & kAuxflagModeMask;
    if (kind != 2 && kind != 6)
        return 0;
    // The value comes from the item at index 1, so a chart with fewer than two items has nothing
    // to read.
    if (GetBeatChartCount(measure) < 2)
        return 0;
    const BEATCHARTSTUFF* items = GetBeatChartItems(measure);
    return items ? items[1].posi : int16_t(0);
}

bool GetReattachOnDragOption()
{
    return reattachOnDrag;
}

bool* GetReattachOnDragOptionStorage()
{
    // The caller gets the live variable: a write through this pointer changes the option without
    // passing through the setter.
    return &reattachOnDrag;
}

void SetReattachOnDragOption(bool on)
{
    reattachOnDrag = on;
}

bool IsBeatAttachOptionOn()
{
    return CurrentPartID == 0 && reattachOnDrag;
}

bool GetHandleAttachment(POINT device, int32_t trackerIndex, int32_t* position, int32_t* xOffset)
{
    const IMTRACKER* tracker = BeatAttachTracker(trackerIndex);
    if (!tracker)
        return false;
    // Unlike the overload that takes a handle, this one keeps no list in aux data. It measures
    // through the chord position functions, and the offset is whatever remains after the nearest
    // position's x.
    const POINT page = TrackerDeviceToLayout(*tracker, device);
    const int32_t nearest = GetNearestAttachmentPoint(trackerIndex, page.x);
    if (position)
        *position = nearest;
    if (xOffset)
        *xOffset = page.x - GetChordPositionX(nearest, *tracker);
    return true;
}

// Moves at most one measure per call, so a point several measures away needs repeated calls. With
// cellLeft 950, left 1000 and width 400, x 1401 asks for the next measure, 949 for the previous
// one, and 950 to 1400 stays.
bool CheckHorzBounds(int32_t* trackerIndex, int32_t x)
{
    const IMTRACKER* tracker = trackerIndex ? BeatAttachTracker(*trackerIndex) : nullptr;
    if (!tracker)
        return false;
    const int32_t left = tracker->cellLeft;
    const int32_t right = tracker->left + tracker->width;
    int32_t step = 0;
    if (x > right && !(tracker->flags & 0x200))
        step = 1;
    else if (x < left && !(tracker->flags & 0x100))
        step = -1;
    // Measure numbers start at 1, so a step back from measure 1 ends here.
    if (step == 0 || tracker->measure + step < 1)
        return false;
    const int32_t neighbour = FindStaffTracker(tracker->staff, int16_t(tracker->measure + step), nullptr);
    if (neighbour < 0)
        return false;
    *trackerIndex = neighbour;
    return true;
}

bool CheckVertBounds(int32_t currentTracker, int32_t* candidateTracker, int32_t y, bool staffChangeAllowed)
{
    const IMTRACKER* current = BeatAttachTracker(currentTracker);
    const IMTRACKER* candidate = candidateTracker ? BeatAttachTracker(*candidateTracker) : nullptr;
    if (!current || !candidate)
        return false;
    // Same staff and system: the candidate is left in place even though the answer is false, so a
    // change of measure within the staff is kept.
    if (candidate->staff == current->staff && candidate->system == current->system)
        return false;
    if (!staffChangeAllowed) {
        *candidateTracker = currentTracker;
        return false;
    }
    const int32_t currentPercent = UsablePercent(GetStaffPercentInSystem(current->system, current->staff));
    const int32_t candidatePercent = UsablePercent(GetStaffPercentInSystem(candidate->system, candidate->staff));
    const int32_t currentTop = ScalePercent(current->topLineY, currentPercent);
    const int32_t candidateTop = ScalePercent(candidate->topLineY, candidatePercent);
    const int32_t candidateBottom = ScalePercent(candidate->bottomLineY, candidatePercent);
    // A candidate whose scaled top is smaller than the current one is accepted at y values up to
    // that top; otherwise y must reach at least its bottom value. With the current top at -100 and
    // the candidate's at -400, y -400 is accepted and -399 goes back to the current tracker.
    const bool stays = candidateTop < currentTop ? y <= candidateTop : y >= candidateBottom;
    if (!stays)
        *candidateTracker = currentTracker;
    return stays;
}

int32_t ConvertLineOffsetForStaff(int32_t lineOffset, int32_t oldTracker, int32_t newTracker, int32_t position)
{
    const IMTRACKER* a = BeatAttachTracker(oldTracker);
    const IMTRACKER* b = BeatAttachTracker(newTracker);
    if (!a || !b)
        return lineOffset;
    // Baseline plus offset stays constant. With baselines of -50 and -350, an offset of 20 becomes
    // 320, and both sums are -30. If either tracker is missing, the offset is returned unchanged.
    return lineOffset + GetChordBaselineY(*a, position, kChordBaselineTag) -
           GetChordBaselineY(*b, position, kChordBaselineTag);
}

void BeginBeatAttachmentFeedback()
{
    // A count rather than a flag, so nested drags keep the feedback on until the outermost one
    // ends.
    ++beatFeedbackDepth;
}

void EndBeatAttachmentFeedback()
{
    // A surplus end is ignored; a negative depth would swallow the next begin.
    if (beatFeedbackDepth > 0)
        --beatFeedbackDepth;
}

bool IsBeatAttachmentFeedbackOn()
{
    return beatFeedbackDepth > 0;
}


bool SnapItemMove(int32_t itemKind, const SELECTIONS& handle, int32_t dx, int32_t dy, int16_t page, int32_t* outDx,
                  int32_t* outDy, int32_t* deviceDx, int32_t* deviceDy)
{
    // The plain move is stored first, so an early return leaves usable values. The device deltas
    // are different: they are added to, so the caller must set them beforehand, and an uncaught
    // move does not touch them.
    if (outDx)
        *outDx = dx;
    if (outDy)
        *outDy = dy;
    POINT device{0, 0};
    POINT fine{0, 0};
    if (!GridAndGuides::SnapPoint(page, handle.GetScreenPoint(), itemKind, &device, &fine))
        return false;
    // A fine correction of 96 is 1.5 units and rounds to 2, turning a dx of 10 into 12; -96 rounds
    // to -2.
    if (outDx)
        *outDx = dx + RoundHalfAwayToInt32(fine.x / 64.0);
    if (outDy)
        *outDy = dy + RoundHalfAwayToInt32(fine.y / 64.0);
    if (deviceDx)
        *deviceDx += device.x;
    if (deviceDy)
        *deviceDy += device.y;
    return true;
}

void SetItemRefToFirstMarked(ITEMREF& reference)
{
    auto* report = dynamic_cast<Beat_Attached_Object*>(reference.report);
    if (!report)
        return;
    // The selection is walked forwards, so the handles are collected first to allow the reverse
    // pass below. With none marked, that pass does not run and the reference keeps its values.
    std::vector<const SELECTIONS*> marked;
    for (const SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
        marked.push_back(item);
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    // From the last to the first, so that the first marked handle's values
    // are the ones that remain.
    for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
        const SELECTIONS& handle = **it;
        report->assignmentInci = handle.staffWord;
        // The index becomes -1 when there is no current tracker list, so users of the reference
        // must be ready for that value.
        reference.index = trackers ? trackers->FindStaffTracker(handle.staff, handle.measure, nullptr) : -1;
    }
}
