// The painted page view the end-to-end tool tests work in: page 1 of the
// current document laid out, the music font registered as the document's
// music font, and a music window (a frame with its child view) made current
// in page view at 100 percent on a 96-dots-per-inch screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../velmar/db/fresh_documents.h"
#include "../velmar/measuredraw/music_font_document.h"
#include "graphics_state_guard.h"
#include "screen_surface.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/font_table.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

#include <unistd.h>

// Lays out page 1 and opens the window of width x height pixels; the view
// state draws from `trackers`. False when a step fails.
inline bool OpenPageViewWindow(int width, int height, MusicViewState& state, IMTREPORTLIST& trackers, HWND* frame,
                               HWND* view)
{
    PageSpec page;
    page.SetFromPageFormat(1, 1, CurrentPageFormat());
    if (!page.Save(1))
        return false;
    UpdateLayout(0, 1, false, -1, false, false, false);
    if (!WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kMusicFontDocumentFont, MakeEncoding(SYMBOL_CHARSET),
                                        0, "Cambrel") ||
        !RegisterProgramWindowClasses())
        return false;
    *frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr,
                             nullptr, nullptr, nullptr);
    *view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, width, height, *frame, nullptr,
                            nullptr, nullptr);
    if (!*view)
        return false;
    SetCurrentMusicWindow(*frame, *view);
    ResetMusicViewScrollState();
    ScreenGraphicsContext.deviceResolutionX = 96;
    ScreenGraphicsContext.deviceResolutionY = 96;
    GlobalGState.SetScale(100.0f, true, true);
    GlobalGState.SetFontScaling(100.0f, true);
    GlobalGState.viewScale = 100.0f;
    state.trackers = &trackers;
    state.viewMode = kPageViewMode;
    SetWindowViewMode(*frame, kPageViewMode);
    return true;
}

// The fixture of the painted page view tests: document 1 opened fresh with
// the music font, a window the test opens once its score is built, and the
// trackers the last paint reported; while the window is open the test's
// own selection list is the current one. A test's own set-up calls this SetUp
// first; its own tear-down undoes its specifics and then calls this TearDown.
class PageViewWindowTest : public MusicFontDocument {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        MusicFontDocument::SetUp();
    }
    void TearDown() override
    {
        if (ownSelectionList)
            SetSelectionList(previousList);
        if (!folder.empty())
            rmdir(folder.c_str());
        CloseWindow();
        MusicFontDocument::TearDown();
        CloseFreshDocuments({1});
    }
    bool OpenWindow(int width, int height)
    {
        if (!OpenPageViewWindow(width, height, state, trackers, &musicFrame, &view))
            return false;
        windowWidth = width;
        windowHeight = height;
        previousList = GetSelectionList();
        SetSelectionList(&list);
        ownSelectionList = true;
        return true;
    }
    // A fresh folder /tmp/<name>_XXXXXX for the test's files, left in
    // `folder`; the test removes its files, tear-down the folder itself.
    bool MakeFolder(const std::string& name)
    {
        std::string pattern = "/tmp/" + name + "_XXXXXX";
        if (!mkdtemp(pattern.data()))
            return false;
        folder = pattern;
        return true;
    }
    // Also forgets the music font the window registered for the document.
    void CloseWindow()
    {
        SetCurrentTrackerList(nullptr);
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        DestroyWindow(musicFrame);
        musicFrame = nullptr;
        view = nullptr;
        ForgetDocumentFont(kMusicFontDocumentFont);
    }
    // Lays the page out again and paints it; the trackers it reports become
    // the current ones.
    bool Paint()
    {
        InvalidateRect(view, nullptr, FALSE);
        state.redrawState = kRedrawLayOut;
        const bool painted = PaintMusicView(view, &state, true, true);
        SetCurrentTrackerList(&trackers);
        return painted;
    }
    int32_t TrackerOf(int16_t staff, int16_t measure, IMTRACKER* out = nullptr) const
    {
        return trackers.FindStaffTracker(staff, measure, out);
    }
    uint32_t Pixel(int x, int y) const { return WindowPixel(view, x, y, 0xFFFFFF); }
    // The whole window, row by row, white where nothing was drawn.
    std::vector<uint32_t> Picture() const { return WindowPicture(view, windowWidth, windowHeight, 0xFFFFFF); }
    // Pixels of the window's box from (x0, y0) to (x1, y1) that are ink in
    // `after` and were not in `before`.
    int NewInk(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int x0, int y0, int x1,
               int y1) const
    {
        int ink = 0;
        for (int y = std::max(0, y0); y <= std::min(windowHeight - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(windowWidth - 1, x1); ++x) {
                const size_t at = size_t(y) * size_t(windowWidth) + size_t(x);
                ink += (after[at] & 0xFF) < 0x80 && (before[at] & 0xFF) >= 0x80 ? 1 : 0;
            }
        return ink;
    }
    bool WritePng(const std::string& path) const
    {
        HDC dc = GetDC(view);
        const bool ok = StvGdiWritePng(dc, path.c_str());
        ReleaseDC(view, dc);
        return ok;
    }
    // The entries the last paint drew in a staff measure, in time order.
    std::vector<const ENTREPORT*> EntriesInTimeOrder(int16_t staff, int16_t measure) const
    {
        std::vector<const ENTREPORT*> entries = trackers.GetEntryReports(staff, measure, kEveryReportLayer);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ENTREPORT* a, const ENTREPORT* b) { return a->elapsed < b->elapsed; });
        return entries;
    }

    // The window's paint sets the screen resolution and the graphics state;
    // both go back when the fixture goes.
    GraphicsStateGuard keptGraphics;
    IMTREPORTLIST trackers;
    MusicViewState state;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
    SelectionList list;
    SelectionList* previousList = nullptr;
    std::string folder;

private:
    int windowWidth = 0;
    int windowHeight = 0;
    bool ownSelectionList = false;
};
