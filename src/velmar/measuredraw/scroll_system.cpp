/*
 * Walks the measures from left to right with a running x, calling the installed steps for what
 * stands at the system's start and around each measure. The first pass places the measures and
 * records their geometry in the tracker list; the second reads those trackers back to run the
 * measure contents, so it depends on the first being complete. Steps that take room run in a
 * measuring walk too, because the widths they answer move x. Scale, font scaling, measure-only
 * mode and the special staff flag are changed for the walk and put back at its end.
 */
#include "velmar/measuredraw/scroll_system.h"

#include <climits>
#include <optional>

#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/options/repeat_spacing_options.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/layout/view_mode.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/measuredraw/page_drawer_staves.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/util/engine_math.h"

namespace {

// The part of every repeat gap that the repeat sign's own width already holds.
constexpr int32_t kRepeatGapBase = 48;
constexpr uint16_t kRepeatFirstMeasure = 2;
constexpr uint16_t kRepeatBarsFlag = 1;

// Built at the first call, so steps may be installed even during another file's static
// initialisation.
ScrollSystemSteps& Steps()
{
    static ScrollSystemSteps steps;
    return steps;
}

void MakeUpdateAreaUnbounded()
{
    GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
}

int32_t StartBarline(StaffSystemInfo& system, int32_t x, bool draw)
{
    return Steps().startBarline ? Steps().startBarline(system, x, draw) : 0;
}

int32_t Clefs(StaffSystemInfo& system, int32_t x, bool draw)
{
    return Steps().clefs ? Steps().clefs(system, x, draw) : 0;
}

// A missing test counts as not shown, so the gap that depends on it is left out too.
bool KeyShown(StaffSystemInfo& system, int16_t measure, bool change)
{
    return Steps().keyShown && Steps().keyShown(system, measure, change);
}

int32_t KeySigs(StaffSystemInfo& system, int16_t measure, int32_t x, bool change, bool draw)
{
    return Steps().keySigs ? Steps().keySigs(system, measure, x, change, draw) : 0;
}

bool TimeShown(StaffSystemInfo& system, int16_t measure, bool change)
{
    return Steps().timeShown && Steps().timeShown(system, measure, change);
}

int32_t TimeSigs(StaffSystemInfo& system, int16_t measure, int32_t x, bool change, bool draw)
{
    return Steps().timeSigs ? Steps().timeSigs(system, measure, x, change, draw) : 0;
}

}  // namespace

void SetScrollSystemSteps(const ScrollSystemSteps& steps)
{
    Steps() = steps;
}

const ScrollSystemSteps& GetScrollSystemSteps()
{
    return Steps();
}

bool DrawScrollSystem(IMTREPORTLIST& list, int16_t first, const RECT* update, bool draw, uint16_t staffListId,
                      float percent)
{
    // A view without a size draws at full size rather than dividing by it.
    if (percent <= 0.0f)
        percent = 100.0f;
    MSPEC current;
    // Leaves before the list or the graphics state is touched, so the trackers of an earlier run
    // survive.
    if (!current.Load(first))
        return true;

    list.RebuildMeasureNumbers();
    list.SetViewMode(int16_t(GetCurrentViewMode()));
    list.ClearSystemList();
    list.ClearTrackers();
    const int32_t specialFlag = GetScoreSpecialStaffFlag();
    SetScoreSpecialStaffFlag(0);

    // The measure after the last: 32768 in a score of the most measures it
    // can have.
    const int32_t end = int32_t(GetMeasureCount()) + 1;
    const float keptScale = GlobalGState.GetScale();
    const float keptFontScaling = GlobalGState.GetFontScaling();
    const uint8_t keptMeasureOnly = GlobalGState.measureOnly;
    GlobalGState.SetScale(percent, true, false);
    GlobalGState.SetFontScaling(percent, true);
    GlobalGState.secondScale = percent;
    GlobalGState.SetDeviceYBase(0);
    GlobalGState.measureOnly = draw ? 0 : 1;

    int32_t rightLimit = INT_MAX;
    if (update) {
        GlobalGState.updateArea = {update->left, update->top, update->right, update->bottom};
        // x runs in unscaled units, so the scale is taken out of the limit: a right edge of 1000
        // at 50 percent gives 2000. INT_MAX stays and means no limit.
        if (update->right != INT_MAX)
            rightLimit = RoundHalfAwayToInt32(double(update->right) * 100.0 / double(percent));
    } else {
        MakeUpdateAreaUnbounded();
    }

    const int16_t systemNumber = staffListId == 0 ? kScrollScoreSystemSpec : int16_t(staffListId);
    const int16_t trackerSystem = int16_t(staffListId);
    list.GetSystemList().emplace_back();
    StaffSystemInfo& system = list.GetSystemList().back();
    // Drawn into this list, as a page's systems are: the cell redraws of an
    // edit find it there.
    system.owner = &list;
    system.Load(systemNumber, staffListId, first, percent);
    // Trackers are added first, then given their heights, then the measure's geometry at the end
    // of its turn; the loop keeps this order for the measures that follow.
    AddStaffTrackers(list, 0, trackerSystem, first, system.staffList);
    SetStaffTrackerHeights(list, trackerSystem, first, system);
    // Everything the system draws is bracketed as the system of its staff
    // list, so that the view can find and replay it.
    std::optional<StSystemMarker> systemMarker;
    if (draw)
        systemMarker.emplace(trackerSystem);

    // The system start.
    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    const RepeatSpacingOptions& repeatGaps = GetRepeatSpacingOptions();
    int32_t x = 0;
    x += StartBarline(system, x, draw);
    const int32_t clefWidth = Clefs(system, x, draw);
    x += clefWidth;
    bool startItemsTookRoom = clefWidth != 0;
    // Asked before drawing, as the gap between clef and key has to be in x when the key is drawn.
    // Without a key, the gap before the time signature comes from the clef spacing.
    const bool startKey = KeyShown(system, first, false);
    if (spacing.ClefSpace3 != 0 && startKey)
        x += spacing.ClefSpace3;
    const int32_t keyWidth = KeySigs(system, first, x, false, draw);
    x += keyWidth;
    const int32_t beforeTime = startKey ? spacing.KeySpace4 : spacing.ClefSpace4;
    if (beforeTime != 0 && TimeShown(system, first, false))
        x += beforeTime;
    const int32_t timeWidth = TimeSigs(system, first, x, false, draw);
    x += timeWidth;
    x += system.spec.extraStartSystemSpace;
    bool keyJustDrawn = keyWidth != 0;
    bool timeJustDrawn = timeWidth != 0;

    // The measures, side by side at their stored widths.
    int16_t m = first;
    int32_t changesX = x;
    for (;;) {
        MSPEC spec;
        spec.Load(m);
        const uint16_t repeatFlags = m == first ? kRepeatFirstMeasure : 0;
        int32_t forward = 0;
        int32_t backward = 0;
        if (Steps().repeatWidths)
            Steps().repeatWidths(m, repeatFlags, &forward, &backward);
        if (forward != 0) {
            // The gap depends on what stands just before the repeat, the time signature going
            // before the key and the key before the clef. An option of 60 moves x on by 12, one of
            // 30 moves it back by 18.
            if (timeJustDrawn)
                x += repeatGaps.afterTime - kRepeatGapBase;
            else if (keyJustDrawn)
                x += repeatGaps.afterKey - kRepeatGapBase;
            else if (m == first && startItemsTookRoom)
                x += repeatGaps.afterClef - kRepeatGapBase;
        }
        // These tell about the items directly before this measure; the key and time flags are set
        // again below for the next one.
        timeJustDrawn = keyJustDrawn = startItemsTookRoom = false;
        // The repeat bars get the x before the forward sign and a width over both signs, while the
        // measure itself starts after the forward sign.
        if (draw && Steps().repeatBars)
            Steps().repeatBars(system, m, x, spec.record.measpace + forward + backward,
                               uint16_t(repeatFlags | kRepeatBarsFlag));
        const int32_t start = x + forward;
        x = start + spec.record.measpace + backward;
        int32_t barlineWidth = 0;
        // A measure that ends at or past the limit gets no closing barline and is the last one
        // placed.
        if (x < rightLimit && Steps().closingBarline) {
            barlineWidth = Steps().closingBarline(system, m, x, backward != 0, m == end - 1, draw);
            x += barlineWidth;
        }
        MSPEC next;
        // The range test comes before the load, so the measure number loaded fits an int16_t.
        const bool stops = x >= rightLimit || m + 1 >= end || !next.Load(m + 1);

        StaffTrackerMeasure geometry;
        geometry.system = trackerSystem;
        geometry.measure = m;
        geometry.staffList = staffListId;
        geometry.width = spec.record.measpace;
        geometry.systemScale = percent;
        geometry.forwardRepeatWidth = forward;
        geometry.backwardRepeatWidth = backward;
        geometry.x = start;
        geometry.flags = uint16_t((draw ? kTrackerDrawn : 0) | (m == first ? kTrackerFirstMeasure : 0) |
                                  (stops ? kTrackerLastMeasure : 0));
        geometry.barlineWidth = barlineWidth;
        // Where the key and time changes before this measure begin; for the first measure, the end
        // of the start items.
        geometry.changesX = changesX;
        SetStaffTrackerMeasure(list, geometry);
        if (stops)
            break;

        ++m;
        AddStaffTrackers(list, 0, trackerSystem, m, system.staffList);
        SetStaffTrackerHeights(list, trackerSystem, m, system);
        changesX = x;
        const int32_t keyChange = KeySigs(system, m, x, true, draw);
        x += keyChange;
        keyJustDrawn = keyChange != 0;
        if (keyJustDrawn && spacing.KeySpace4 != 0 && TimeShown(system, m, true))
            x += spacing.KeySpace4;
        const int32_t timeChange = TimeSigs(system, m, x, true, draw);
        x += timeChange;
        timeJustDrawn = timeChange != 0;
    }
    // 32768 after the last measure a score can have.
    const int32_t rangeEnd = int32_t(m) + 1;
    system.right = x;
    // The staves wait until here because they need the final right edge and the measure range.
    if (draw)
        DrawSystemStaves(system, system.top, 0, x, true, first, rangeEnd);

    // During a staff drag without live redraw the contents pass is left out; the geometry above is
    // recorded all the same.
    if (!StaffDragActive() || StaffDragLiveRedraw()) {
        if (draw && Steps().measuresPlaced)
            Steps().measuresPlaced(system);
        // Counts in int32_t because rangeEnd may be 32768, a value an int16_t counter could not
        // reach.
        for (int32_t at = first; at < rangeEnd; ++at) {
            const int16_t n = int16_t(at);
            IMTRACKER tracker;
            MSPEC spec;
            if (!GetSystemMeasureTracker(list, trackerSystem, n, &tracker) || !spec.Load(n))
                break;
            StMeasMarker measureMarker(n);
            // A measure outside the update area, or in a measuring run, still gets its contents
            // call, with visible false.
            const bool visible =
                draw && GlobalGState.ClipTestHorz(tracker.left, tracker.left + tracker.width) == 0;
            if (Steps().measureContents)
                Steps().measureContents(system, n, tracker.left, visible);
        }
        if (draw && Steps().measuresDone)
            Steps().measuresDone(system);
    }

    // Put back by hand, so a new early return in the walk would have to do the same. The system
    // and its trackers stay in the list for later use.
    GlobalGState.SetScale(keptScale, true, false);
    GlobalGState.SetFontScaling(keptFontScaling, true);
    GlobalGState.measureOnly = keptMeasureOnly;
    SetScoreSpecialStaffFlag(specialFlag);
    MakeUpdateAreaUnbounded();
    systemMarker.reset();
    return true;
}
