// The continuous views' endless system drawn through the page drawer: the
// walk over the measures (measuredraw/scroll_system.cpp) asks for each start
// item, signature change, repeat sign, barline and measure's contents, and
// this file answers with the page drawer's own system drawing routines, so
// that a continuous view draws exactly what page view draws for a system.
#include <climits>

#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_position.h"
#include "velmar/chords/measure_chord_drawing.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/graphics/drawing_hooks.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/records/mspec.h"
#include "velmar/shapes/measure_shape_drawing.h"
#include "velmar/shapes/smart_shape_list.h"
#include "velmar/measuredraw/scroll_system.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/region_systems.h"
#include "velmar/measuredraw/repeat_bars.h"

namespace {

// The drawer, the trackers, the tie collector and the smart shapes of the
// walk under way; the walk's steps are plain functions, so they find them
// here. UI thread only.
PageDrawer* ScrollWalkDrawer = nullptr;
IMTREPORTLIST* ScrollWalkTrackers = nullptr;
TieCollector* ScrollWalkTies = nullptr;
// The system the walk's trackers are kept under (its staff list's id) and
// the smart shapes found through its measures' marks once they are placed.
int16_t ScrollWalkTrackerSystem = 0;
struct ScrollWalkShapes {
    SmartShapeSystemSpan span;
    SmartShapeList shapes;
    bool built = false;
    // The walk's system as the measure items that find their trackers
    // through it (chords, measure expressions) see it: under the trackers'
    // system id, while the system itself is loaded from the continuous
    // views' own system record.
    StaffSystemInfo tracked;
    bool hasTracked = false;
};
ScrollWalkShapes* ScrollWalkShapeList = nullptr;

// The continuous view's one system is the first (and only) on its "page":
// clefs shown on first systems only are shown.
constexpr bool kScrollSystemFirstOnPage = true;

int32_t ScrollStartBarline(StaffSystemInfo& system, int32_t x, bool draw)
{
    return ScrollWalkDrawer->DrawSystemStartBarline(system, x, system.firstMeasure, draw) - x;
}

int32_t ScrollClefs(StaffSystemInfo& system, int32_t x, bool draw)
{
    return ScrollWalkDrawer->DrawSystemClefs(system, system.firstMeasure, system.top, x, draw,
                                             kScrollSystemFirstOnPage) -
           x;
}

bool ScrollKeyShown(StaffSystemInfo& system, int16_t measure, bool change)
{
    bool shown = false;
    ScrollWalkDrawer->DrawSystemKeySigs(system, measure, system.top, 0, false, !change, &shown,
                                        kScrollSystemFirstOnPage);
    return shown;
}

int32_t ScrollKeySigs(StaffSystemInfo& system, int16_t measure, int32_t x, bool change, bool draw)
{
    bool shown = false;
    return ScrollWalkDrawer->DrawSystemKeySigs(system, measure, system.top, x, draw, !change, &shown,
                                               kScrollSystemFirstOnPage) -
           x;
}

bool ScrollTimeShown(StaffSystemInfo& system, int16_t measure, bool change)
{
    bool shown = false;
    ScrollWalkDrawer->DrawSystemTimeSigs(system, measure, system.top, 0, false, !change, &shown);
    return shown;
}

int32_t ScrollTimeSigs(StaffSystemInfo& system, int16_t measure, int32_t x, bool change, bool draw)
{
    bool shown = false;
    return ScrollWalkDrawer->DrawSystemTimeSigs(system, measure, system.top, x, draw, !change, &shown) - x;
}

void ScrollRepeatWidths(int16_t measure, uint16_t flags, int32_t* forward, int32_t* backward)
{
    // The endless system never splits a measure nor ends at one.
    GetRepeatSignWidths(measure, measure, flags, false, 0, 0, forward, backward);
}

void ScrollRepeatBars(StaffSystemInfo& system, int16_t measure, int32_t x, int32_t width, uint16_t flags)
{
    ScrollWalkDrawer->DrawRepeatBars(system, measure, measure, system.top, x, width, flags, false, 0, 0, nullptr);
}

int32_t ScrollClosingBarline(StaffSystemInfo& system, int16_t measure, int32_t x, bool backwardRepeat, bool last,
                             bool draw)
{
    // A barline that closes a backward repeat or the score stands left of x,
    // as in page view.
    return ScrollWalkDrawer->DrawSystemBarlines(system, measure, system.top, x, draw && (backwardRepeat || last),
                                                last, draw);
}

// The entries and measure items of the staff measures of `measure` at x,
// drawn staff by staff at the view's own scale when the measure is visible.
// Measure chords and measure expressions join them with their subsystems.
void DrawScrollMeasureContents(PageDrawer& drawer, StaffSystemInfo& system, int16_t measure, int32_t x, bool visible)
{
    if (!visible)
        return;
    MSPEC spec;
    spec.Load(measure);
    // The measure finds its trackers, and keeps its entries' reports (for
    // ties, smart shapes and the tools), under the walk's own system id.
    ViewPosition position;
    position.systemId = ScrollWalkTrackerSystem;
    position.systemId2 = ScrollWalkTrackerSystem;
    position.firstMeasure = system.firstMeasure;
    position.endMeasure = int32_t(system.lastMeasure) + 1;
    position.measure = uint16_t(measure);
    drawer.SetMeasureSystem(&system);
    drawer.DrawSystemMeasuresDefault(position, system.top, x, spec, 100.0f, true, false, 0, 0, true);
    drawer.SetMeasureSystem(nullptr);
    // The chord symbols and measure-attached expressions (dynamics, tempo
    // marks, texts) stand with the measure's music, as in page view; the
    // endless system keeps its measures at their stored widths (100 %).
    if (!ScrollWalkShapeList || !ScrollWalkShapeList->hasTracked)
        return;
    const StaffSystemInfo& tracked = ScrollWalkShapeList->tracked;
    if (spec.record.newflag & kNewflagChords)
        DrawMeasureChords(tracked, measure);
    IMTRACKER tracker;
    if ((spec.record.meflag & kMeflagExpressions) && ScrollWalkTrackers &&
        GetSystemMeasureTracker(*ScrollWalkTrackers, ScrollWalkTrackerSystem, measure, &tracker))
        DrawTrackerMeasureExpressions(tracked, tracker, tracked.top, false, 0, 0, 100, nullptr);
}

void ScrollMeasureContents(StaffSystemInfo& system, int16_t measure, int32_t x, bool visible)
{
    DrawScrollMeasureContents(*ScrollWalkDrawer, system, measure, x, visible);
}

// The system's smart shapes, found through the marks of its measures as in
// page view: the measure-attached ones (hairpins, ottavas, brackets) under
// the music, once every measure is placed. Their placement reads the walk's
// trackers.
void ScrollMeasuresPlaced(StaffSystemInfo& system)
{
    if (!ScrollWalkShapeList || !ScrollWalkTrackers)
        return;
    ScrollWalkShapes& found = *ScrollWalkShapeList;
    found.tracked = system;
    found.tracked.system = ScrollWalkTrackerSystem;
    found.hasTracked = true;
    found.built = ScrollWalkTrackers->GetSystemSpan(ScrollWalkTrackerSystem, &found.span);
    if (!found.built)
        return;
    found.shapes.Build(found.span);
    found.shapes.DrawAll(kSmartShapeGroupMeasure);
}

void ScrollMeasuresDone(StaffSystemInfo&)
{
    // The ties the measures' notes handed over, drawn once every measure
    // stands; the next pass starts with an empty collector.
    if (ScrollWalkTies) {
        ScrollWalkTies->DrawAllTies();
        ScrollWalkTies->SetCount(0);
    }
    // Then the entry-attached and lyric shapes (slurs, extensions) over the
    // music, and the shapes kept for measure ranges.
    if (ScrollWalkShapeList && ScrollWalkShapeList->built) {
        ScrollWalkShapeList->shapes.DrawAll(kSmartShapeGroupEntry | kSmartShapeGroupLyric);
        DrawRangeMeasureShapes(ScrollWalkShapeList->span);
        ScrollWalkShapeList->built = false;
    }
}

// Puts the previous drawer, collector and steps back on every way out.
class ScrollWalkScope {
public:
    ScrollWalkScope(PageDrawer* drawer, IMTREPORTLIST* trackers, int16_t trackerSystem, TieCollector* ties,
                    ScrollWalkShapes* shapes)
        : previousDrawer(ScrollWalkDrawer),
          previousTrackers(ScrollWalkTrackers),
          previousTies(ScrollWalkTies),
          previousTrackerSystem(ScrollWalkTrackerSystem),
          previousShapes(ScrollWalkShapeList),
          previousCurrentTrackers(GetCurrentTrackerList())
    {
        ScrollWalkDrawer = drawer;
        ScrollWalkTrackers = trackers;
        ScrollWalkTies = ties;
        ScrollWalkTrackerSystem = trackerSystem;
        ScrollWalkShapeList = shapes;
        // Smart shapes find their ends' places in the current trackers.
        SetCurrentTrackerList(trackers);
        ScrollSystemSteps steps;
        steps.startBarline = &ScrollStartBarline;
        steps.clefs = &ScrollClefs;
        steps.keyShown = &ScrollKeyShown;
        steps.keySigs = &ScrollKeySigs;
        steps.timeShown = &ScrollTimeShown;
        steps.timeSigs = &ScrollTimeSigs;
        steps.repeatWidths = &ScrollRepeatWidths;
        steps.repeatBars = &ScrollRepeatBars;
        steps.closingBarline = &ScrollClosingBarline;
        steps.measuresPlaced = &ScrollMeasuresPlaced;
        steps.measureContents = &ScrollMeasureContents;
        steps.measuresDone = &ScrollMeasuresDone;
        previousSteps = GetScrollSystemSteps();
        SetScrollSystemSteps(steps);
    }
    ~ScrollWalkScope()
    {
        SetScrollSystemSteps(previousSteps);
        SetCurrentTrackerList(previousCurrentTrackers);
        ScrollWalkDrawer = previousDrawer;
        ScrollWalkTrackers = previousTrackers;
        ScrollWalkTies = previousTies;
        ScrollWalkTrackerSystem = previousTrackerSystem;
        ScrollWalkShapeList = previousShapes;
    }
    ScrollWalkScope(const ScrollWalkScope&) = delete;
    ScrollWalkScope& operator=(const ScrollWalkScope&) = delete;

private:
    PageDrawer* previousDrawer;
    IMTREPORTLIST* previousTrackers;
    TieCollector* previousTies;
    int16_t previousTrackerSystem;
    ScrollWalkShapes* previousShapes;
    IMTREPORTLIST* previousCurrentTrackers;
    ScrollSystemSteps previousSteps;
};

}  // namespace

bool PageDrawer::DrawScrollSystem(int16_t first, const RECT* update, bool draw, uint16_t staffListId, float percent)
{
    TieCollector ties;
    StCurrentTieCollector tieGuard(&ties);
    ScrollWalkShapes shapes;
    ScrollWalkScope scope(this, &list, int16_t(staffListId), &ties, &shapes);
    return ::DrawScrollSystem(list, first, update, draw, staffListId, percent);
}

bool DrawRegionSystems(IMTREPORTLIST& list, int16_t firstMeasure, const RECT* pageRect, bool draw,
                       int16_t staffListId, float viewPercent)
{
    PageDrawer drawer(list);
    return drawer.DrawScrollSystem(firstMeasure, pageRect, draw, uint16_t(staffListId), viewPercent);
}
