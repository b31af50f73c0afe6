/*
 * Fills a tracker list with the cells of a view by running a layout that shows nothing on the
 * screen, and redraws the staff lines of one such cell. A builder resets the list, makes it
 * current, runs the page drawer or the region walk into it, and then makes the earlier list
 * current again. The graphics state is global, so scales, displacement and output settings are
 * borrowed for the length of a call. The page and scroll builders rely on scope objects for this,
 * while the off-screen builder saves and restores by hand.
 */
#include "velmar/measuredraw/page_trackers.h"

#include <algorithm>

#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "win32/wingdi.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/region_systems.h"
#include "velmar/measuredraw/staff_spec_ranges.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/measure_position.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/layers.h"
#include "velmar/layout/view_mode.h"

namespace {

// Makes a list current for the life of the object and the one current
// before it current again on every way out.
class StCurrentTrackerList {
public:
    // The earlier list is read in the initialiser, before the body replaces it; the other way
    // round, the destructor would put back the new list.
    explicit StCurrentTrackerList(IMTREPORTLIST* list) : kept(GetCurrentTrackerList()) { SetCurrentTrackerList(list); }
    ~StCurrentTrackerList() { SetCurrentTrackerList(kept); }
    StCurrentTrackerList(const StCurrentTrackerList&) = delete;
    StCurrentTrackerList& operator=(const StCurrentTrackerList&) = delete;

private:
    IMTREPORTLIST* kept;
};

// Puts the hard displacement back on every way out.
class StHardDisplacement {
public:
    StHardDisplacement() : x(GlobalGState.GetHardDisplacementX()), y(GlobalGState.GetHardDisplacementY()) {}
    ~StHardDisplacement() { GlobalGState.SetHardDisplacement(x, y); }
    StHardDisplacement(const StHardDisplacement&) = delete;
    StHardDisplacement& operator=(const StHardDisplacement&) = delete;

private:
    int32_t x;
    int32_t y;
};

void LayOutPageAlone(IMTREPORTLIST& list, int16_t page)
{
    PageDrawer drawer(list);
    drawer.DrawPage(page, GetScoreSpecialStaffFlag(), nullptr, false, kLayoutModeDraw, nullptr, false);
}

}  // namespace

bool BuildPageTrackers(IMTREPORTLIST& list, int16_t page, float viewPercent, const VisiblePageLayout* visible)
{
    // The view mode is tested before anything is touched, so a false result leaves the list with
    // its old cells.
    if (GetCurrentViewMode() != kPageViewMode)
        return false;
    StDrawContext context;
    StGStateScales scales(viewPercent, false);
    list.Reset();
    StCurrentTrackerList current(&list);
    if (visible) {
        // Declared before the scroll origin is set, so that it holds the displacement from before
        // that step and puts it back when this block ends.
        StHardDisplacement displacement;
        if (visible->setOriginFromScroll)
            visible->setOriginFromScroll();
        if (visible->layOutVisiblePages)
            visible->layOutVisiblePages(list, page);
        else
            LayOutPageAlone(list, page);
    } else {
        LayOutPageAlone(list, page);
    }
    return true;
}

bool BuildScrollTrackers(IMTREPORTLIST& list, int16_t firstMeasure, const RECT& clientRect, int16_t staffListId,
                         float viewPercent)
{
    const int mode = GetCurrentViewMode();
    if (mode != kScrollViewMode && mode != kStudioViewMode)
        return false;
    StDrawContext context;
    // The systems take their area in page units at their scale: the client
    // rectangle converted at scale 100.
    RECT area{0, 0, 0, 0};
    {
        // This scale object lives in its own block so that it is gone before the view's scales are
        // set below; the conversion at 100 and the layout at the view percentage never overlap.
        StGStateScales unscaled(100.0f, false);
        GlobalGState.DevRectToPage(clientRect, area);
    }
    // Sorts the edges whichever way the conversion left them. Page y grows upwards, so top takes
    // the larger value: edges of -500 and -100 give top -100 and bottom -500.
    const RECT pageRect{std::min(area.left, area.right), std::max(area.top, area.bottom),
                        std::max(area.left, area.right), std::min(area.top, area.bottom)};
    StGStateScales scales(viewPercent, false);
    list.Reset();
    StCurrentTrackerList current(&list);
    DrawRegionSystems(list, firstMeasure, &pageRect, false, staffListId, viewPercent);
    return true;
}

bool DrawCellStaffLines(const IMTREPORTLIST& list, int32_t index)
{
    IMTRACKER cell;
    if (!list.GetTrackerAt(index, &cell))
        return false;
    StDrawContext context;
    StaffSpecRangeList ranges;
    ranges.AddForStaff(cell.staff, cell.measure);
    // Drawn at the system's scale: the staff's reference line and size are
    // taken over into system units.
    StGStateScales scales(cell.systemScale);
    // The device edges are converted after the system's scales are in force, so they come out in
    // the same units the lines are drawn in.
    const int32_t left = GlobalGState.DevToVvpuX(cell.DevLeftX());
    const int32_t right = GlobalGState.DevToVvpuX(cell.DevRightX());
    // A staff at 75 in a system at 100 gives 0.75, so a staffY of -200 becomes -150 and the lines
    // are drawn at 75 percent. A system scale of zero falls back to 1 and avoids the division.
    const double ratio = cell.systemScale != 0.0f ? double(cell.staffScale) / double(cell.systemScale) : 1.0;
    const int32_t y = RoundHalfAwayToInt32(double(cell.staffY) * ratio);
    const int32_t percent = RoundHalfAwayToInt32(ratio * 100.0);
    for (int32_t i = 0; i < ranges.GetCount(); ++i) {
        const StaffSpecRange& range = ranges.GetItems()[i];
        if (range.spec.IsStaffHidden())
            continue;
        const int32_t from = range.from != 0 ? left + cell.VduToX(range.from, true, 0) : left;
        const int32_t to = range.to != kEndOfMeasure ? left + cell.VduToX(range.to, true, 0) : right;
        // A range that is empty or reversed once converted draws nothing.
        if (to > from)
            range.spec.DrawStaffLines(from, y, to - from, percent);
    }
    return true;
}

int32_t IMTREPORTLIST::BuildOffscreenCells(int16_t staff, int16_t measure, uint16_t drawFlags)
{
    // A layout off screen must not add to the screen's recording.
    const bool wasRecording = GetScreenDisplayListState() == 1;
    if (wasRecording)
        StopScreenRecording();
    const uint16_t keptKind = GlobalGState.GetOutputKind();
    const float keptFontScaling = GlobalGState.GetFontScaling();
    const float keptViewScale = GlobalGState.GetViewScale();
    GlobalGState.SetOutputKind(16);
    // A measuring-only surface: a memory context of the screen's kind with a
    // 1 x 1 monochrome bitmap, so that the layout draws into nothing visible.
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = memory ? CreateBitmap(1, 1, 1, 1, nullptr) : nullptr;
    HGDIOBJ keptBitmap = (memory && bitmap) ? SelectObject(memory, bitmap) : nullptr;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // False as soon as the memory context, the bitmap, the graphics context or the attachment
    // fails. The layout is then skipped, but the list has still been reset and the saved state is
    // still put back.
    const bool attached = memory && bitmap && context && context->AttachWindowDC(memory, 100.0f);

    const uint16_t keptFlags = SetDrawFlags(drawFlags);
    // Every layer is laid out, whatever the view shows.
    const bool keptActiveOnly = GetShowActiveLayerOnly();
    SetShowActiveLayerOnly(false);
    const bool keptColour = GetColorDisplay();
    SetPostScriptColorMode(false, true);

    IMTREPORTLIST* kept = GetCurrentTrackerList();
    // Shared by the normal and the exception path. The surface is released from the graphics
    // context before it is destroyed, and the screen recording resumes last, once the screen's own
    // settings are back.
    const auto restore = [&] {
        SetCurrentTrackerList(kept);
        SetPostScriptColorMode(keptColour, true);
        SetDrawFlags(keptFlags);
        SetShowActiveLayerOnly(keptActiveOnly);
        if (attached)
            context->ReleaseScreenDC();
        GlobalGState.SetOutputKind(keptKind);
        // The user's zoom comes back as it was, not rounded to a percent.
        GlobalGState.SetFontScaling(keptFontScaling, true);
        GlobalGState.SetViewScale(keptViewScale);
        // GDI does not delete a bitmap that is still selected into a device context, so the
        // earlier one is selected back before DeleteObject.
        if (keptBitmap)
            SelectObject(memory, keptBitmap);
        if (bitmap)
            DeleteObject(bitmap);
        if (memory)
            DeleteDC(memory);
        if (wasRecording)
            ResumeScreenRecording();
    };

    Reset();
    int16_t page = GetPageOfMeasure(measure);
    // A measure without a page is taken to follow the page of the measure before it: if measure 41
    // has none and measure 40 is on page 3, page 4 is laid out. If that finds nothing either, the
    // layout is updated and the page looked up again.
    if (page == 0 && measure > 1) {
        page = GetPageOfMeasure(int16_t(measure - 1));
        if (page > 0)
            ++page;
    }
    if (page == 0) {
        UpdateLayout(GetScoreSpecialStaffFlag(), 1, false, 0, false, false, false);
        page = GetPageOfMeasure(measure);
    }
    SetCurrentTrackerList(this);
    try {
        if (attached) {
            PageDrawer drawer(*this);
            drawer.DrawPage(page, GetScoreSpecialStaffFlag(), nullptr, true, kLayoutModeDraw, nullptr, false);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // The search runs on this list, not on the current one, so it still finds the new cells after
    // the earlier list has been put back.
    return FindStaffTracker(staff, measure, nullptr);
}
