#include "velmar/measuredraw/page_trackers.h"

#include <cmath>

#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measuredraw/layout_update.h"
#include "win32/wingdi.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/playback/page_view_staff_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_mode.h"

bool BuildPageTrackers(IMTREPORTLIST& list, int16_t page, float viewPercent)
{
    constexpr int kPageView = 0;
    if (GetCurrentViewMode() != kPageView)
        return false;
    StDrawContext context;
    StGStateScales scales(viewPercent, false);
    list.Reset();
    IMTREPORTLIST* kept = GetCurrentTrackerList();
    SetCurrentTrackerList(&list);
    PageDrawer drawer(list);
    try {
        drawer.DrawPage(page, GetScoreSpecialStaffFlag(), nullptr, false, kLayoutModeDraw, nullptr, false);
    } catch (...) {
        SetCurrentTrackerList(kept);
        throw;
    }
    SetCurrentTrackerList(kept);
    return true;
}

int32_t IMTREPORTLIST::BuildOffscreenCells(int16_t staff, int16_t measure)
{
    // A layout off screen must not add to the screen's recording.
    const bool wasRecording = GetScreenDisplayListState() == 1;
    if (wasRecording)
        StopScreenRecording();
    const uint16_t keptKind = GlobalGState.GetOutputKind();
    GlobalGState.SetOutputKind(16);
    // A measuring-only surface: a memory context of the screen's kind with a
    // 1 x 1 monochrome bitmap, so that the layout draws into nothing visible.
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = memory ? CreateBitmap(1, 1, 1, 1, nullptr) : nullptr;
    HGDIOBJ keptBitmap = (memory && bitmap) ? SelectObject(memory, bitmap) : nullptr;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const bool attached = memory && bitmap && context && context->AttachWindowDC(memory, 100.0f);

    const float keptFontScaling = GlobalGState.GetFontScaling();
    const uint16_t keptFlags = SetDrawFlags(0x200);
    const bool keptColour = GetColorDisplay();
    SetPostScriptColorMode(false, true);

    IMTREPORTLIST* kept = GetCurrentTrackerList();
    const auto restore = [&] {
        SetCurrentTrackerList(kept);
        SetPostScriptColorMode(keptColour, true);
        SetDrawFlags(keptFlags);
        if (attached)
            context->ReleaseScreenDC();
        GlobalGState.SetOutputKind(keptKind);
        GlobalGState.SetFontScaling(float(std::lround(keptFontScaling)), true);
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
    return FindStaffTracker(staff, measure, nullptr);
}
