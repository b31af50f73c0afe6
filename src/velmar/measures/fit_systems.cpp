/*
 * Shrinks the score in small steps until the systems fit their page. FitSystems repeats a cycle:
 * FitPage lays the page out and judges it through CheckPage, then either the system scaling or the
 * staff distances give way a little. The steps write to the shared page format or the staff list,
 * so each needs a new layout before heights are read again. `page` travels by reference and may
 * move on to a later page.
 */
#include "velmar/measures/fit_systems.h"

#include "velmar/db/undo_edit.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/page_operations.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/services/view_services.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr int16_t kLastPageOfAll = 0x7FFF;
constexpr int32_t kFirstSystemStep = 10;
constexpr int32_t kTextClearance = 144;
constexpr int32_t kTextZone = 864;
constexpr int32_t kStartLimit = 72;
constexpr int32_t kRaiseMargin = 9;

int32_t t_lastSteps = 0;

void RedefineFrom(int16_t page)
{
    RedefinePages(kRedefineAllPages, page, kLastPageOfAll, false);
}

}  // namespace

namespace fit_systems {

int32_t LastStepCount()
{
    return t_lastSteps;
}

void RelayoutFrom(int16_t page)
{
    UpdateLayout(0, page, false, kLastPageOfAll, false, true, false);
    UpdateDocumentViews(0);
}

// Answers true while the page needs work. With space 1000 and limit 900, a height of 1050 is too
// tall, and 850 is too short if another page follows. `last` carries the height from one check to
// the next; without `final`, a height that grew past it also asks for work.
bool CheckPage(const PageSpec& spec, int16_t& page, int32_t space, int32_t limit, int32_t& last, bool final)
{
    PageSpec next;
    const bool nextExists = next.Load(int16_t(page + 1));
    int32_t height = spec.GetTotalSystemHeight(nextExists ? &next : nullptr, nextExists, final);
    if (height < 0)
        height = -height;
    if (height == 0) {
        // A page without systems: the work goes on with the next page, when
        // there is one; trailing empty pages end the walk.
        if (nextExists) {
            page = int16_t(page + 1);
            // This recursion moves the caller's `page` too. Callers compare it with the page they
            // started on and stop when it differs.
            FitPage(page, false);
        }
        return false;
    }
    const bool needsWork =
        height > space || (nextExists && (height < limit || (!final && height > last)));
    last = height;
    return needsWork;
}

bool FitPage(int16_t& page, bool changed)
{
    // Heights come from the layout, so it is brought up to date before anything is measured.
    RelayoutFrom(page);
    PageSpec spec;
    if (!spec.Load(page))
        return false;
    const int32_t space = spec.GetLayoutSpace();
    const int32_t limit = RoundHalfAwayToInt32(double(space) * kFitPageFillPercent / 100.0);
    int32_t last = space;
    const int16_t start = page;
    if (!changed) {
        // The page comparison comes before RaiseFirstSystem, so a page reached by skipping an
        // empty one is not raised here. Each raise redefines the pages, hence the reload.
        while (CheckPage(spec, page, space, limit, last, false) && page == start && RaiseFirstSystem(page))
            spec.Load(page);
    }
    if (page != start)
        return false;
    spec.Load(page);
    if (!CheckPage(spec, page, space, limit, last, true))
        return false;
    if (page != start)
        return false;
    // Once scaling or staff distances have changed, raising the first system and removing system
    // space are no longer tried.
    if (changed)
        return true;
    RemoveSystemSpace(page);
    spec.Load(page);
    return CheckPage(spec, page, space, limit, last, true);
}

bool RaiseFirstSystem(int16_t page)
{
    // Positions count downward as negative numbers. `top` ends below the lowest text in the zone:
    // text at -200 gives -200 - 144 = -344.
    int32_t top = -kStartLimit;
    uint16_t cmper = 0;
    int16_t index = -1;
    PageTextAssign text;
    while (text.FindNext(&cmper, &index)) {
        int16_t first = 0, lastPage = 0;
        text.GetPageRange(&first, &lastPage);
        // A last page of 0 leaves the text's range open at the end.
        if (first > page || (lastPage != 0 && lastPage < page))
            continue;
        int16_t x = 0, y = 0;
        text.GetPosition(&x, &y, false);
        if (y > -kTextZone && y < 0 && y - kTextClearance < top)
            top = y - kTextClearance;
    }
    const int32_t firstTop = ScorePageFormat.FirstSystemValueA;
    // The margin is one less than the step, so a raise never passes `top`: with `top` at -344,
    // -354 moves to -344 and -353 stays.
    if (firstTop < top - kRaiseMargin) {
        ScorePageFormat.FirstSystemValueA = int16_t(firstTop + kFirstSystemStep);
        RedefineFrom(page);
        return true;
    }
    return false;
}

void RemoveSystemSpace(int16_t page)
{
    ScorePageFormat.SystemValueE = 0;
    RedefineFrom(page);
}

bool ShrinkSystemScaling(int16_t page)
{
    ScorePageFormat.SystemPercent = int16_t(ScorePageFormat.SystemPercent - 1);
    const int32_t height64 = int32_t(ScorePageFormat.StaffHeight) * 4;
    // The height shrinks by 1 percent of itself: a stored 384 becomes 1536, then 1520.64, rounded
    // to 1521. The percentage above drops by a whole point instead.
    ScorePageFormat.SetStaffHeight(RoundHalfAwayToInt32(double(height64) * 99.0 / 100.0));
    RedefineFrom(page);
    // True means the minimum is reached and scaling has nothing more to give.
    return ScorePageFormat.SystemPercent <= kFitMinimumSystemPercent;
}

}  // namespace fit_systems

bool AdjustStaffSpace()
{
    // With the option off, staff distances are left alone and reported as finished, so only
    // scaling goes on.
    if (!GetStaffOption3())
        return true;
    bool minimum = false;
    int32_t staves = 0;
    for (int32_t slot = 1;; ++slot) {
        INSTUSED staff;
        if (!staff.Load(kScoreIUList, slot - 1) || staff.inst == 0)
            break;
        ++staves;
        if (slot == 1)
            continue;
        // Distances are measured from the top staff, so the third staff moves by two steps and
        // each gap between neighbours changes equally.
        const int32_t gaps = slot - 1;
        int32_t distance = staff.separ + kFitStaffGapStep * gaps;
        // One staff reaching its minimum is enough to report the whole list as finished.
        if (distance > -kFitMinimumStaffGap * gaps) {
            distance = -kFitMinimumStaffGap * gaps;
            minimum = true;
        }
        staff.separ = distance;
        staff.Save(kScoreIUList, slot - 1, false);
        if (slot == 2)
            SetDefaultStaffDistance(int16_t(distance));
    }
    // A single staff has no distance to reduce.
    if (staves == 1)
        minimum = true;
    return minimum;
}

bool FitSystems()
{
    using namespace fit_systems;
    int16_t page = 1;
    // Leading blank pages are skipped. If no other page exists, `page` ends past the last one and
    // FitPage answers false at once.
    for (PageSpec spec; spec.Load(page) && spec.IsBlankPage();)
        page = int16_t(page + 1);
    StartUndoEdit(kUndoFitSystems, 0, 0, nullptr, 0, nullptr);
    bool scalingDone = false, staffSpaceDone = false, changed = false, lastWasScaling = false;
    int32_t steps = 0;
    while (FitPage(page, changed)) {
        if ((scalingDone && staffSpaceDone) || steps >= kFitStepLimit)
            break;
        // Scaling and staff distances take turns, scaling first. When one is finished, the other
        // is used at every step until it is finished too.
        if (!scalingDone && (!lastWasScaling || staffSpaceDone)) {
            scalingDone = ShrinkSystemScaling(page);
            lastWasScaling = true;
            changed = true;
        } else if (!staffSpaceDone) {
            staffSpaceDone = AdjustStaffSpace();
            lastWasScaling = false;
            changed = true;
        }
        ++steps;
    }
    t_lastSteps = steps;
    if (changed) {
        // The last step may not be laid out yet, so the layout is renewed before the systems are
        // spread over the pages.
        RelayoutFrom(page);
        SpaceSystemsOnPages(0, 0, kFitPageFillPercent, false, false, false, false);
        SaveDocumentOptions();
    }
    EndUndoEdit(1, 0);
    return changed;
}
