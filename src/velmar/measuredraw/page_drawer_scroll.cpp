// The continuous views' endless system drawn through the page drawer: the
// walk over the measures (measuredraw/scroll_system.cpp) asks for each start
// item, signature change, repeat sign, barline and measure's contents, and
// this file answers with the page drawer's own system drawing routines, so
// that a continuous view draws exactly what page view draws for a system.
#include <climits>

#include "velmar/reports/staff_system_info.h"
#include "velmar/view/view_position.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/records/mspec.h"
#include "velmar/measuredraw/scroll_system.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/region_systems.h"
#include "velmar/measuredraw/repeat_bars.h"

namespace {

// The drawer and the tie collector of the walk under way; the walk's steps
// are plain functions, so they find them here. UI thread only.
PageDrawer* ScrollWalkDrawer = nullptr;
TieCollector* ScrollWalkTies = nullptr;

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
    ViewPosition position;
    position.systemId = system.system;
    position.systemId2 = system.system;
    position.firstMeasure = system.firstMeasure;
    position.endMeasure = int32_t(system.lastMeasure) + 1;
    position.measure = uint16_t(measure);
    drawer.SetMeasureSystem(&system);
    drawer.DrawSystemMeasuresDefault(position, system.top, x, spec, 100.0f, true, false, 0, 0, true);
    drawer.SetMeasureSystem(nullptr);
}

void ScrollMeasureContents(StaffSystemInfo& system, int16_t measure, int32_t x, bool visible)
{
    DrawScrollMeasureContents(*ScrollWalkDrawer, system, measure, x, visible);
}

void ScrollMeasuresDone(StaffSystemInfo&)
{
    // The ties the measures' notes handed over, drawn once every measure
    // stands; the next pass starts with an empty collector.
    if (!ScrollWalkTies)
        return;
    ScrollWalkTies->DrawAllTies();
    ScrollWalkTies->SetCount(0);
}

// Puts the previous drawer, collector and steps back on every way out.
class ScrollWalkScope {
public:
    ScrollWalkScope(PageDrawer* drawer, TieCollector* ties)
        : previousDrawer(ScrollWalkDrawer), previousTies(ScrollWalkTies)
    {
        ScrollWalkDrawer = drawer;
        ScrollWalkTies = ties;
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
        steps.measureContents = &ScrollMeasureContents;
        steps.measuresDone = &ScrollMeasuresDone;
        previousSteps = GetScrollSystemSteps();
        SetScrollSystemSteps(steps);
    }
    ~ScrollWalkScope()
    {
        SetScrollSystemSteps(previousSteps);
        ScrollWalkDrawer = previousDrawer;
        ScrollWalkTies = previousTies;
    }
    ScrollWalkScope(const ScrollWalkScope&) = delete;
    ScrollWalkScope& operator=(const ScrollWalkScope&) = delete;

private:
    PageDrawer* previousDrawer;
    TieCollector* previousTies;
    ScrollSystemSteps previousSteps;
};

}  // namespace

bool PageDrawer::DrawScrollSystem(int16_t first, const RECT* update, bool draw, uint16_t staffListId, float percent)
{
    TieCollector ties;
    StCurrentTieCollector tieGuard(&ties);
    ScrollWalkScope scope(this, &ties);
    return ::DrawScrollSystem(list, first, update, draw, staffListId, percent);
}

bool DrawRegionSystems(IMTREPORTLIST& list, int16_t firstMeasure, const RECT* pageRect, bool draw,
                       int16_t staffListId, float viewPercent)
{
    PageDrawer drawer(list);
    return drawer.DrawScrollSystem(firstMeasure, pageRect, draw, uint16_t(staffListId), viewPercent);
}
