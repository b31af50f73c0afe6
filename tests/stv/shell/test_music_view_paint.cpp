// The music view paints its pages through one off-screen copy: the tool's
// paint protocol, the replay of the last drawing, a click during drawing,
// the document's dirty state; and end to end a real score painted into the
// window's surface in page view at 100 and 150 percent, written as PNGs and
// compared with the page drawer's own drawing of the page.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "screen/screen.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_view_cursor.h"
#include "stv/ui/music_view_pages.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/command_ui_state.h"
#include "stv/ui/mouse_drag.h"
#include "support/graphics_state_guard.h"
#include "support/recorded_drawing.h"
#include "support/scoped_environment.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"
#include "support/screen_surface.h"
#include "velmar/db/current_state.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/music_font_document.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/page_format.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace music_view_paint_test {

// A small score is laid out and painted into a real window surface, and the tests look at three
// results: the messages a recording tool receives, the redraw state left in the view, and the
// pixels. The fixture makes the current music window and a second one, and registers the tool as
// the current one so that paints reach it. A first paint draws and leaves the state at
// kRedrawReplay; the next one repeats the stored drawing unless a test lowers the state. Window,
// tool, cursor, flags and tracker list are global, so TearDown undoes them.
constexpr int32_t kPaintToolId = 33090;
constexpr int kDeskLeft = 30;  // device pixels of desk left of and above the page
constexpr int kDeskTop = 20;

// A tool that writes down the paint messages it gets.
class RecordingTool : public StavioTool {
public:
    RecordingTool() : StavioTool(kPaintToolId, 0) {}
    std::vector<std::string> log;
    bool tight = false;

protected:
    bool OnHideFeedback(int32_t reason) override { return Note("Hide(" + std::to_string(reason) + ")"); }
    bool OnShowFeedback() override { return Note("ShowFeedback"); }
    bool OnBeginItemRedraw() override { return Note("BeginItemRedraw"); }
    bool OnEndItemRedraw() override { return Note("EndItemRedraw"); }
    bool OnAfterPaint() override { return Note("AfterPaint"); }
    bool OnBeforeDrawView(int32_t) override { return Note("BeforeDrawView"); }
    bool OnAfterDrawView(int32_t) override { return Note("AfterDrawView"); }
    // This message arrives in the middle of the drawing, for the current window and for another
    // one alike. The flag and the cursor noted here are therefore those in force while the view is
    // drawn.
    bool OnQueryDrawOption() override
    {
        Note("QueryDrawOption");
        redrawFlags.push_back(GetRedrawSuppressed());
        cursors.push_back(GetCursor());
        return tight;
    }

public:
    // The global redraw flag and the cursor while the view was drawn.
    std::vector<bool> redrawFlags;
    std::vector<HCURSOR> cursors;

private:
    // Returning true lets each handler note its message and answer it in one expression.
    bool Note(const std::string& text)
    {
        log.push_back(text);
        return true;
    }
};

// Dark means that the three channels add up to less than 384, an average below 128: 0x7F7F7F is
// dark, 0x808080 is not. The top byte is ignored.
bool IsDark(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r + g + b < 3 * 128;
}

// Binary mode keeps the bytes as they are for the comparison of pictures. A file that cannot be
// opened gives an empty string, which fails the signature check.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A score of our own: a treble and a bass staff, two 4/4 measures in G
// major with eighths, a tie over the barline, a chord, a whole note.
class MusicViewPaint : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 3, -240));
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 480;
            spec.record.key = 1;
            // The low three bits are replaced by 1 and the other bits keep their defaults.
            spec.record.auxflag = uint16_t((spec.record.auxflag & ~0x7u) | 1u);
            if (m == 2)
                spec.SetBarlineKind(5);
            ASSERT_GT(spec.Append(), 0);
        }
        // Each filled measure adds up to 4096, a 4/4 bar with 1024 to the quarter: here four times
        // 512 and 2048. The tie starts on the last note and ends on the first of measure 2. The
        // second staff has notes in measure 2 only.
        StoreScoreLayer(1, 1,
                        {{512, {{0}}}, {512, {{1}}}, {512, {{2}}}, {512, {{3}}},
                         {2048, {{4, 0, kNoteTieStart}}}});
        StoreScoreLayer(1, 2, {{2048, {{4, 0, kNoteTieEnd}}}, {1024, {{0}, {2}, {3, 1, kNoteShowAccidental}}},
                               {1024, {{0}}}});
        StoreScoreLayer(2, 2, {{4096, {{-14}}}});
        // The page must be stored before the layout is updated, as the layout places the music on
        // it.
        PageSpec page;
        page.SetFromPageFormat(1, 1, CurrentPageFormat());
        ASSERT_TRUE(page.Save(1));
        UpdateLayout(0, 1, false, -1, false, false, false);

        ERECT pageRect;
        page.GetPageRect(&pageRect, 1);
        // Three VVPU make one pixel at 96 dots per inch and 100 percent. The height is top minus
        // bottom because VVPU count upwards.
        pageWidth = int((pageRect.right - pageRect.left) / 3);
        pageHeight = int((pageRect.top - pageRect.bottom) / 3);
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kMusicFontDocumentFont,
                                                   MakeEncoding(SYMBOL_CHARSET), 0, "Cambrel"));

        ASSERT_TRUE(RegisterProgramWindowClasses());
        // Two frames with a view each: the first pair becomes the current music window, the second
        // is there to be painted while it is not current.
        musicFrame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                     nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 640, 480, musicFrame, nullptr,
                               nullptr, nullptr);
        otherFrame = CreateWindowExA(0, kSelHandleWindowClass, "other", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150,
                                     nullptr, nullptr, nullptr, nullptr);
        otherView = CreateWindowExA(0, kSelHandleWindowClass, "other view", WS_CHILD, 0, 0, 200, 150, otherFrame,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(otherView, nullptr);
        SetCurrentMusicWindow(musicFrame, view);
        ResetMusicViewScrollState();
        // The scroll origin puts the page's corner at (30, 20), so a strip of desk shows to its
        // left and above it.
        GetMusicViewScrollState().horzScrollOrigin = kDeskLeft;
        GetMusicViewScrollState().vertScrollOrigin = kDeskTop;
        keptFlags = GetPageDisplayFlags();
        // With no flags set the view shows a single page, so page 1 is the one all measurements
        // refer to.
        SetPageDisplayFlags(0);

        // The resolution is fixed, as the page size in pixels worked out above holds for 96 only.
        ScreenGraphicsContext.deviceResolutionX = 96;
        ScreenGraphicsContext.deviceResolutionY = 96;
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;

        AfxSetMainWnd(&mainFrame);
        GetToolManager().SetEnabled(true);
        // The whole dispatch state is kept, since only the tool id in it is changed and TearDown
        // puts back everything at once.
        keptDispatch = TheToolDispatchState;
        // The recording tool has to be the activated tool, listed in the table and current in the
        // manager to receive the paint messages.
        TheToolDispatchState.activatedToolId = kPaintToolId;
        keptTool = GetToolManager().GetCurrentToolID();
        ToolTable::AddTool(&tool);
        GetToolManager().SetCurrentToolID(kPaintToolId);

        // The view state only points to the tracker list; the list belongs to the fixture and
        // lives as long as the state does.
        state.trackers = &trackers;
    }
    void TearDown() override
    {
        // The table holds a pointer to a member of the fixture, so the tool must be taken out
        // before the fixture is destroyed.
        ToolTable::RemoveTool(&tool);
        GetToolManager().SetCurrentToolID(keptTool);
        TheToolDispatchState = keptDispatch;
        GetToolManager().SetEnabled(false);
        AfxSetMainWnd(nullptr);
        SetPageDisplayFlags(keptFlags);
        SetCurrentTrackerList(nullptr);
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        ResetCursorForPoint();
        // Destroying a frame destroys its child view with it, so the views need no call of their
        // own.
        DestroyWindow(otherFrame);
        DestroyWindow(musicFrame);
        ForgetDocumentFont(kMusicFontDocumentFont);
        MusicFontDocument::TearDown();
    }

    // A paint of the whole view.
    bool Paint(HWND window, MusicViewState* viewState, bool toolPaintsHere = true)
    {
        // Without an invalid area the paint would have nothing to update, so the whole client area
        // is marked first, without erasing it.
        InvalidateRect(window, nullptr, FALSE);
        return PaintMusicView(window, viewState, true, toolPaintsHere);
    }

    // The pixel is read from the window's own surface, not from a screen. Rows are stride bytes
    // apart, and the top byte is masked off so that white compares equal to 0xFFFFFF. A point
    // outside, or a window without pixels, gives kOutside.
    uint32_t ViewPixel(int x, int y) const
    {
        int width = 0, height = 0, stride = 0;
        const BYTE* pixels = StvGdiGetWindowPixels(view, &width, &height, &stride);
        if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
            return MemorySurface::kOutside;
        return reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0x00FFFFFFu;
    }
    bool WriteViewPng(const std::string& path) const
    {
        HDC dc = GetDC(view);
        const bool ok = StvGdiWritePng(dc, path.c_str());
        ReleaseDC(view, dc);
        return ok;
    }
    // Rows of the view with a long dark run inside the page: the staff lines.
    int DarkRowsInside(const RECT& page) const
    {
        int rows = 0;
        for (int y = page.top; y < page.bottom; ++y) {
            int run = 0, longest = 0;
            for (int x = page.left; x < page.right; ++x) {
                // One light pixel ends a run. A row counts when its longest run exceeds half the
                // page's width, which staff lines reach but stems, noteheads and text do not: on a
                // page 400 pixels wide it takes 201 in a row.
                run = IsDark(ViewPixel(x, y)) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            rows += longest > (page.right - page.left) / 2 ? 1 : 0;
        }
        return rows;
    }
    // Pixels outside the page that are not the desk's colour.
    int NonDeskOutside(const RECT& page) const
    {
        const COLORREF desk = GetBackgroundSettings().colour;
        // A COLORREF has red in the lowest byte, a surface pixel has it in the highest of the
        // three, so the two are swapped: 0x112233 becomes 0x332211.
        const uint32_t rgb = ((desk & 0xFF) << 16) | (desk & 0xFF00) | ((desk >> 16) & 0xFF);
        int wrong = 0;
        // These bounds are the size the view was created with.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if ((x < page.left || x >= page.right || y < page.top || y >= page.bottom) && ViewPixel(x, y) != rgb)
                    ++wrong;
        return wrong;
    }

    CMainFrame mainFrame;
    RecordingTool tool;
    ToolDispatchState keptDispatch;
    int32_t keptTool = 0;
    uint16_t keptFlags = 0;
    IMTREPORTLIST trackers;
    MusicViewState state;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
    HWND otherFrame = nullptr;
    HWND otherView = nullptr;
    int pageWidth = 0;
    int pageHeight = 0;
    GraphicsStateGuard guard;
};

}  // namespace music_view_paint_test

using namespace music_view_paint_test;

TEST_F(MusicViewPaint, ItsOwnWindowsPaintBracketsTheDrawingWithTheToolsMessages)
{
    ASSERT_TRUE(Paint(view, &state));
    const std::vector<std::string> drawnForReal{"Hide(1)",        "BeginItemRedraw", "BeforeDrawView", "QueryDrawOption",
                                                "AfterDrawView", "EndItemRedraw",   "ShowFeedback"};
    // Hiding and showing the feedback encloses everything else, so the tool's marks are off the
    // window while it changes. The item redraw pair lies inside that, and the drawing messages
    // innermost.
    EXPECT_EQ(tool.log, drawnForReal);
    EXPECT_EQ(state.redrawState, kRedrawReplay);
    EXPECT_GT(trackers.GetTrackerCount(), 0) << "the cells were rebuilt while drawing";

    // The next paint replays the last drawing: no drawing messages.
    tool.log.clear();
    ASSERT_TRUE(Paint(view, &state));
    const std::vector<std::string> replayed{"Hide(1)", "BeginItemRedraw", "EndItemRedraw", "ShowFeedback"};
    EXPECT_EQ(tool.log, replayed);
}

TEST_F(MusicViewPaint, AnotherWindowsPaintSendsOnlyAfterPaintAndLeavesTheCurrentWindow)
{
    MusicViewState other;
    // The other view gets its own tracker list, so its drawing does not rebuild the cells of the
    // current view.
    IMTREPORTLIST otherTrackers;
    other.trackers = &otherTrackers;
    ASSERT_TRUE(Paint(otherView, &other));
    // The feedback belongs to the current window, so nothing is hidden or shown here. The draw
    // option is still asked for, as the view is drawn.
    const std::vector<std::string> expected{"QueryDrawOption", "AfterPaint"};
    EXPECT_EQ(tool.log, expected);
    // The paint may switch the current window while it draws, but must put the old one back, or
    // later commands would go to the wrong window.
    EXPECT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), musicFrame);
    EXPECT_EQ(GetMusicWindowItem(kMusicViewItem), view);
}

TEST_F(MusicViewPaint, AViewWithoutAViewStateDrawsAtFullSizeEveryTime)
{
    // With no view state to name a tracker list, the current one has to be set by hand.
    SetCurrentTrackerList(&trackers);
    ASSERT_TRUE(Paint(view, nullptr));
    // The redraw state lives in the view state; without one there is nowhere to note that a
    // drawing can be replayed, so the second paint draws again.
    ASSERT_TRUE(Paint(view, nullptr));
    int drawings = 0;
    for (const std::string& message : tool.log)
        drawings += message == "BeforeDrawView" ? 1 : 0;
    EXPECT_EQ(drawings, 2) << "never replayed";
    RECT page{};
    ASSERT_TRUE(GetPageDeviceRect(1, &page));
    EXPECT_EQ(page.right - page.left, pageWidth) << "100 percent";
}

TEST_F(MusicViewPaint, AClickQueuedDuringDrawingIsSwallowedAndKeepsTheStateBelowReplay)
{
    // The click waits in the view's queue before the paint begins, which stands for a user
    // clicking while the drawing is under way.
    PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_TRUE(Paint(view, &state));
    // A drawing cut short by a click is no basis for a replay, so the state stays at the full
    // layout and the next paint starts over.
    EXPECT_EQ(state.redrawState, kRedrawLayOut);
    // The message is only looked for, not taken out, so the check does not change the queue.
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, view, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE)) << "the click is gone";
    ASSERT_TRUE(Paint(view, &state));
    EXPECT_EQ(state.redrawState, kRedrawReplay);
}

TEST_F(MusicViewPaint, TheDocumentsDirtyStateSurvivesAPaint)
{
    for (const int32_t dirty : {kDocumentUnchanged, kDocumentChanged}) {
        SetCurrentDocumentDirty(dirty);
        // After the first round the state is at replay; lowering it makes the second value go
        // through a real drawing as well.
        state.redrawState = kRedrawLayOut;
        ASSERT_TRUE(Paint(view, &state));
        EXPECT_EQ(CurrentDocumentDirtyState, dirty);
    }
}

TEST_F(MusicViewPaint, AnUpdateHintLowersTheRedrawState)
{
    state.redrawState = kRedrawReplay;
    // A hint can lower the state but not raise it: 17 takes it from replay to draw, 2 leaves it
    // there, and 0, a hint without any bits, asks for the full layout.
    LowerRedrawState(state, 16 | 1);
    EXPECT_EQ(state.redrawState, kRedrawDraw);
    LowerRedrawState(state, 2);
    EXPECT_EQ(state.redrawState, kRedrawDraw);
    LowerRedrawState(state, 0);
    EXPECT_EQ(state.redrawState, kRedrawLayOut);
}

TEST_F(MusicViewPaint, PageViewShowsTheDeskAroundWhitePaperWithStaffLinesAndReplaysTheSamePicture)
{
    for (const float zoom : {100.0f, 150.0f}) {
        SCOPED_TRACE(zoom);
        state.scoreZoom = zoom;
        // The state left by the round at 100 percent would replay the old size, so the new zoom
        // needs a drawing of its own.
        state.redrawState = kRedrawLayOut;
        ASSERT_TRUE(Paint(view, &state));
        const std::string png = zoom == 100.0f ? "music-view-100.png" : "music-view-150.png";
        // A picture left by an earlier run must not pass for the one written now.
        std::remove(png.c_str());
        ASSERT_TRUE(WriteViewPng(png));
        const std::string first = ReadBytes(png);
        ASSERT_EQ(first.substr(0, 4), "\x89PNG");

        RECT page{};
        ASSERT_TRUE(GetPageDeviceRect(1, &page));
        EXPECT_EQ(page.left, kDeskLeft);
        EXPECT_EQ(page.top, kDeskTop);
        // Two pixels of difference are allowed for the rounding of both edges.
        EXPECT_NEAR(page.right - page.left, pageWidth * zoom / 100.0f, 2.0f);
        // The enlarged page can reach past the view, so the checks are cut off at 640 by 480.
        const RECT visible{page.left, page.top, std::min<LONG>(page.right, 640), std::min<LONG>(page.bottom, 480)};
        EXPECT_EQ(NonDeskOutside(visible), 0) << "the desk around the page";
        EXPECT_EQ(ViewPixel(page.left + 5, page.top + 5), 0xFFFFFFu) << "white paper";
        EXPECT_GE(DarkRowsInside(visible), 5) << "rows of staff lines";

        // The replay paints the same picture byte for byte.
        ASSERT_EQ(state.redrawState, kRedrawReplay);
        // Clearing the log makes the count below refer to the second paint alone.
        tool.log.clear();
        ASSERT_TRUE(Paint(view, &state));
        EXPECT_EQ(std::count(tool.log.begin(), tool.log.end(), "BeforeDrawView"), 0) << "replayed";
        const std::string again = png + ".again.png";
        ASSERT_TRUE(WriteViewPng(again));
        EXPECT_TRUE(ReadBytes(again) == first) << "the replayed picture differs";
        std::remove(again.c_str());
    }
}

namespace music_view_paint_test {

// A guide's colour as the paper shows it: the default cyan, maybe blended
// with the white paper along the line's edges.
bool IsGuideInk(uint32_t pixel)
{
    // Pure cyan has no red and full green and blue; blended half with white its red is about 128,
    // which still passes. White paper fails on red, black ink on green and blue.
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r < 200 && g > 200 && b > 200;
}

// The grid object back to its defaults around a test.
struct GuidesShownForTest {
    GuidesShownForTest()
    {
        // The grid object is shared by the whole program, so it is set to its defaults before the
        // test's own settings and again when this object goes out of scope, even after a failed
        // assertion.
        GridAndGuides::Get().SetDefaults();
        GridAndGuides::Get().settings.showGuides = 1;
        GridAndGuides::Get().settings.guideLineStyle = 1;
    }
    ~GuidesShownForTest() { GridAndGuides::Get().SetDefaults(); }
};

}  // namespace music_view_paint_test

TEST_F(MusicViewPaint, ShownGuidesArePaintedOverThePageAndANewGuideIsDrawnWithoutARepaint)
{
    GuidesShownForTest shown;
    GridAndGuides& grid = GridAndGuides::Get();
    // A horizontal guide 72 VVPU (24 pixels at 100 percent) below the page's
    // top edge, as a document brings it.
    const uint16_t stored[2] = {uint16_t(72 * 64), 0};
    // Positions are kept in 64ths of a VVPU: 72 times 64 is 4608, which at three VVPU to the pixel
    // means row 24 of the page.
    grid.ImportGuidePositions(stored, 1, kGuideHorizontal);
    // GuideCount gives access to the stored count itself; it is set here beside the imported
    // position.
    grid.GuideCount(kGuideHorizontal) = 1;
    state.redrawState = kRedrawLayOut;
    ASSERT_TRUE(Paint(view, &state));
    RECT page{};
    ASSERT_TRUE(GetPageDeviceRect(1, &page));
    const int right = std::min<int>(page.right, 640);
    auto inkAlongRow = [&](int y) {
        int ink = 0;
        for (int x = page.left; x < right; ++x)
            ink += IsGuideInk(ViewPixel(x, y)) ? 1 : 0;
        return ink;
    };
    // Below the horizontal guide, which crosses every column.
    auto inkAlongColumn = [&](int x) {
        // The count starts 40 pixels down, clear of the horizontal guide at row 24, whose ink
        // would otherwise show up in every column.
        int ink = 0;
        for (int y = page.top + 40; y < std::min<int>(page.bottom, 480); ++y)
            ink += IsGuideInk(ViewPixel(x, y)) ? 1 : 0;
        return ink;
    };
    // Rounding can move the line by a pixel, so the best of three neighbouring rows counts. Nine
    // tenths of the width are enough, as music may cover parts of the line.
    const int guideRow = std::max({inkAlongRow(page.top + 23), inkAlongRow(page.top + 24), inkAlongRow(page.top + 25)});
    EXPECT_GT(guideRow, (right - page.left) * 9 / 10) << "the guide runs across the page";
    EXPECT_EQ(inkAlongRow(page.top + 60), 0) << "nowhere else";
    const Guide* horizontal = grid.GetGuideList(kGuideHorizontal).head;
    ASSERT_NE(horizontal, nullptr);
    ASSERT_EQ(horizontal->pageMarks.GetCount(), 1);
    EXPECT_EQ(horizontal->pageMarks.GetItems()[0].page, 1);
    // A number other than 0 means the guide has a display object on this page.
    EXPECT_NE(horizontal->pageMarks.GetItems()[0].displayObject, 0u);

    // A vertical guide added 50 pixels from the left edge shows at once,
    // with the tool's feedback hidden around its drawing, and no repaint.
    tool.log.clear();
    // 150 VVPU are 50 pixels. The guide draws itself here without going through PaintMusicView.
    grid.AddGuide(grid.GetGuideList(kGuideVertical), 150 * 64);
    EXPECT_EQ(std::count(tool.log.begin(), tool.log.end(), "BeforeDrawView"), 0) << "not a repaint";
    // The reason is 0 here where a paint of the view hides with 1, so the two cases can be told
    // apart in the log.
    EXPECT_EQ(tool.log, (std::vector<std::string>{"Hide(0)", "BeginItemRedraw", "EndItemRedraw", "ShowFeedback"}));
    const int column = std::max({inkAlongColumn(page.left + 49), inkAlongColumn(page.left + 50),
                                 inkAlongColumn(page.left + 51)});
    EXPECT_GT(column, (std::min<int>(page.bottom, 480) - page.top - 40) * 9 / 10);
    const Guide* vertical = grid.GetGuideList(kGuideVertical).head;
    ASSERT_NE(vertical, nullptr);
    ASSERT_EQ(vertical->pageMarks.GetCount(), 1);
    EXPECT_EQ(grid.GuideCount(kGuideVertical), 1);

    // Moved 30 pixels to the right (as a drag on the ruler moves it), it
    // leaves its old place and shows at the new one at once.
    ASSERT_TRUE(grid.MoveSelectedGuides(kGuideVertical, 90 * 64));
    EXPECT_EQ(std::max({inkAlongColumn(page.left + 49), inkAlongColumn(page.left + 50),
                        inkAlongColumn(page.left + 51)}),
              0);
    EXPECT_GT(std::max({inkAlongColumn(page.left + 79), inkAlongColumn(page.left + 80),
                        inkAlongColumn(page.left + 81)}),
              (std::min<int>(page.bottom, 480) - page.top - 40) * 9 / 10);
    ASSERT_EQ(vertical->pageMarks.GetCount(), 1) << "still one drawing on its page";
    // Moving it back by the same amount lets the checks below look at column 50 again.
    ASSERT_TRUE(grid.MoveSelectedGuides(kGuideVertical, -90 * 64));

    // The next replay of the view shows both guides, drawn once each.
    ASSERT_TRUE(Paint(view, &state));
    EXPECT_GT(std::max({inkAlongColumn(page.left + 49), inkAlongColumn(page.left + 50), inkAlongColumn(page.left + 51)}),
              0);

    // Removed, the new guide leaves the page as it was before.
    EXPECT_TRUE(grid.RemoveOrDeselectSelectedGuides(grid.GetGuideList(kGuideVertical), true));
    EXPECT_EQ(std::max({inkAlongColumn(page.left + 49), inkAlongColumn(page.left + 50),
                        inkAlongColumn(page.left + 51)}),
              0);
    // Removing one guide must restore what lay beneath it without taking the other guide along.
    EXPECT_GT(std::max({inkAlongRow(page.top + 23), inkAlongRow(page.top + 24), inkAlongRow(page.top + 25)}),
              (right - page.left) * 9 / 10)
        << "the other guide stays";
}

TEST_F(MusicViewPaint, ThePaintedPageMatchesThePageDrawersDrawingAndANoteheadGivesTheNoteCursor)
{
    ASSERT_TRUE(Paint(view, &state));
    ASSERT_TRUE(WriteViewPng("music-view-page.png"));

    // The page drawer's own drawing of the page into a white surface.
    {
        MusicSurface surface(pageWidth, pageHeight, kMusicFontDocumentFont);
        ASSERT_TRUE(surface.DefineMusicFont());
        ASSERT_TRUE(surface.BeginOutput(0, pageHeight));
        // The drawer fills the list it is given. A list of its own keeps the cells in trackers as
        // the view's paint built them, since the notehead is looked up there further down.
        IMTREPORTLIST own;
        SetCurrentTrackerList(&own);
        PageDrawer drawer(own);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        // The list named as current goes out of scope with this block, so the fixture's list is
        // made current again.
        SetCurrentTrackerList(&trackers);
        surface.EndOutput();
        ASSERT_TRUE(StvGdiWritePng(surface.dc, "music-view-drawer.png"));
        int differing = 0, ink = 0;
        // The page's frame of the screen (two pixels) is not compared: the
        // page drawer draws it on screen only.
        for (int y = 2; y < pageHeight - 2 && y + kDeskTop < 480; ++y) {
            for (int x = 2; x < pageWidth - 2 && x + kDeskLeft < 640; ++x) {
                // Pixels are compared as dark or light, not by exact colour, and the view's pixel
                // is shifted by the desk's 30 and 20.
                const bool drawn = IsDark(surface.Pixel(x, y));
                ink += drawn ? 1 : 0;
                differing += drawn != IsDark(ViewPixel(x + kDeskLeft, y + kDeskTop)) ? 1 : 0;
            }
        }
        // The lower limit keeps two blank pictures from counting as a match.
        EXPECT_GT(ink, 1000);
        // At most one pixel in a hundred of the ink may differ: with 5000 dark pixels, 50.
        EXPECT_LE(differing, ink / 100) << "of " << ink << " dark pixels";
    }

    // A notehead of the drawn page: the cursor shows the crosshair with a note.
    SetCurrentTrackerList(&trackers);
    const EntryReportList* entries = trackers.GetCellEntryReportsAt(0);
    ASSERT_NE(entries, nullptr);
    const ENTREPORT* entry = nullptr;
    // Entries can have an empty note table, so the loop goes on to the first one with a notehead
    // to point at.
    for (int32_t i = 0; i < entries->GetCount() && !entry; ++i)
        if (!entries->GetItems()[i].noteTable.empty())
            entry = &entries->GetItems()[i];
    ASSERT_NE(entry, nullptr);
    const FRECT head = entry->noteTable.ItemAt(0).bounds;
    GlobalGState.SetScale(100.0f, true, false);
    // The bounds are in VVPU, which count upwards, while device rows count downwards. The height
    // is therefore subtracted from the base, and the displacement of the page in the window is
    // added last.
    const POINT centre{GlobalGState.VvpuToDevX(int32_t((head.left + head.right) / 2)) +
                           GlobalGState.GetHardDisplacementX(),
                       GlobalGState.GetDeviceYBase() - GlobalGState.VvpuToDevY(int32_t((head.top + head.bottom) / 2)) +
                           GlobalGState.GetHardDisplacementY()};
    // The last point is remembered, so it has to be forgotten for the next call to set a cursor
    // for certain.
    ResetCursorForPoint();
    ASSERT_TRUE(SetCursorForPoint(centre, true, nullptr, false));
    EXPECT_EQ(GetLastCursorCode(), kCellInsideOnEntry);

    // The same point once more sets nothing: a cursor set meanwhile stays.
    HCURSOR other = LoadCursorA(nullptr, IDC_ARROW);
    SetWindowCursor(view, other);
    ASSERT_TRUE(SetCursorForPoint(centre, true, nullptr, false));
    // SetWindowCursor returns the cursor it replaces. Getting the arrow back shows that the second
    // call for the same point left it in place.
    EXPECT_EQ(SetWindowCursor(view, other), other);
}

TEST_F(MusicViewPaint, TheRedrawFlagSaysWhetherTheToolPaintsHereAndIsTrueBetweenPaints)
{
    MusicViewState other;
    IMTREPORTLIST otherTrackers;
    other.trackers = &otherTrackers;
    ASSERT_TRUE(Paint(view, &state));
    EXPECT_TRUE(GetRedrawSuppressed());
    ASSERT_TRUE(Paint(otherView, &other));
    EXPECT_TRUE(GetRedrawSuppressed());
    // One entry is noted for each drawing: true for the current window, false for the other. The
    // checks between them show the flag is true again after both paints.
    EXPECT_EQ(tool.redrawFlags, (std::vector<bool>{true, false}));
}

namespace music_view_paint_test {

// Stands in for the lyric window and reports that it is editing.
bool LyricEditActive()
{
    return true;
}

}  // namespace music_view_paint_test

TEST_F(MusicViewPaint, TheWaitCursorShowsWhileDrawingUnlessTheLyricWindowEdits)
{
    HCURSOR text = LoadCursorA(nullptr, IDC_IBEAM);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    // Were the two cursors the same handle, the comparison below would prove nothing.
    ASSERT_NE(text, wait);
    SetCursor(text);
    ASSERT_TRUE(Paint(view, &state));
    SetLyricEditActiveQuery(LyricEditActive);
    // The cursor is noted only while the view is drawn, so a replay would leave the second entry
    // out.
    state.redrawState = kRedrawLayOut;
    ASSERT_TRUE(Paint(view, &state));
    // The query is global and would answer for later tests too, so it is taken away before the
    // checks.
    SetLyricEditActiveQuery(nullptr);
    // The first paint shows the wait cursor; in the second the text cursor stays, as the lyric
    // window is editing.
    EXPECT_EQ(tool.cursors, (std::vector<HCURSOR>{wait, text}));
    EXPECT_EQ(GetCursor(), text) << "the cursor that showed comes back";
}

TEST_F(MusicViewPaint, AViewOfADeletedPartShowsTheScoreAgain)
{
    SCPartDefinition part;
    part.partID = 3;
    // Part 3 must be stored for the view to keep it; part 4 below has no record, so the view goes
    // back to 0, the score.
    ASSERT_TRUE(part.Save());
    state.partShown = 3;
    ASSERT_TRUE(Paint(view, &state));
    EXPECT_EQ(state.partShown, 3) << "a defined part stays";
    state.partShown = 4;
    // The paint with part 3 left the state at replay; the change to another part is to be tested
    // with a full drawing.
    state.redrawState = kRedrawLayOut;
    ASSERT_TRUE(Paint(view, &state));
    EXPECT_EQ(state.partShown, 0);
    EXPECT_EQ(CurrentPartID, 0) << "the part current before the paint";
}

namespace music_view_paint_test {

using stvtest::OnPath;

// Pixels that differ between two pictures of one size.
int DifferingPixels(const StvScreenImage& a, const StvScreenImage& b)
{
    // The loop ends with the shorter picture and ignores any rest, so a caller has to compare the
    // sizes first.
    int differing = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return differing;
}

}  // namespace music_view_paint_test

TEST_F(MusicViewPaint, OnAnXScreenTheMusicWindowShowsTheHeadlessPicture)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is needed (scripts/deps installs it)";
    constexpr int kScreenWaitMs = 30000;
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1280x1024x24", kScreenWaitMs)) << "Xvfb did not start";

    StvScreenImage headless, captured;
    bool shown = false;
    int tries = 0;
    {
        // Both variables must be set before the screen is started, and they go back to their old
        // values at the end of this block.
        ScopedEnvironment display("DISPLAY", server.Display());
        ScopedEnvironment real("STV_HEADLESS", "0");
        StvScreen* screen = StvStartScreen();
        // The screen may already have been started without a display by an earlier test in this
        // process. The X11 path cannot be tested then, so the server is stopped and the test
        // skipped.
        if (!screen || screen->Kind() != StvScreenKind::X11) {
            server.Stop();
            GTEST_SKIP() << "this process started its screen headless already";
        }
        ShowWindow(musicFrame, SW_SHOW);
        ShowWindow(view, SW_SHOW);
        StvUpdateScreen();
        state.redrawState = kRedrawLayOut;
        // The composed picture is what the window should look like, and the captures from the
        // server are measured against it.
        if (Paint(view, &state) && StvComposeWindow(musicFrame, &headless)) {
            StvUpdateScreen();
            // The window shows once the server has mapped it and its
            // exposure has been answered: wait on the connection's events.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
            while (std::chrono::steady_clock::now() < deadline) {
                ++tries;
                screen->ProcessEvents();
                StvUpdateScreen();
                // The conditions run from left to right: a capture must succeed and have the right
                // size before its pixels are compared. One pixel in a hundred may differ.
                if (screen->Capture(musicFrame, &captured) && captured.width == headless.width &&
                    captured.height == headless.height &&
                    DifferingPixels(captured, headless) <= int(headless.pixels.size() / 100)) {
                    shown = true;
                    break;
                }
                pollfd wait{screen->EventDescriptor(), POLLIN, 0};
                // The wait ends with an event or after 50 milliseconds, so the picture is looked
                // at again even when the server stays silent.
                poll(&wait, 1, 50);
            }
        }
        // The window is hidden and the screen stopped while the server still runs, since the
        // connection leads to it.
        ShowWindow(musicFrame, SW_HIDE);
        StvUpdateScreen();
        StvStopScreen();
    }
    server.Stop();
    // The width is still 0 when the paint or the composing failed, and the comparison below would
    // then mean nothing.
    ASSERT_GT(headless.width, 0);
    EXPECT_TRUE(shown) << "after " << tries << " looks: captured " << captured.width << "x" << captured.height
                       << ", headless " << headless.width << "x" << headless.height << ", "
                       << DifferingPixels(captured, headless) << " pixels differ";
    // The picture is the page on the desk, not an empty window.
    const COLORREF desk = GetBackgroundSettings().colour;
    // Desk and paper must each fill more than 1000 pixels. Two equal but empty pictures would pass
    // the comparison above and fail here.
    EXPECT_GT(captured.CountColour(RECT{0, 0, captured.width, captured.height}, StvRgbOfColorref(desk)), 1000);
    EXPECT_GT(captured.CountColour(RECT{0, 0, captured.width, captured.height}, 0xFFFFFFu), 1000);
}
