// The display that follows playback: nothing happens with its option off;
// it walks the measures from the engine position, crosses a multimeasure
// rest once in the time of all its measures, stops after the last measure,
// and does not draw again for a position it already shows. In the music
// view it scrolls and turns pages to keep the played measure in sight,
// draws the cursor in its own colour, and puts the tool, the selection and
// the pending layout back when it closes.
#include "stv/shell/transcription_display.h"

#include <gtest/gtest.h>

#include "velmar/layout/layout_document.h"
#include "mfc/afxwin.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/layout/view_mode.h"
#include "stv/shell/view_refresh.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/options/click_settings.h"
#include "velmar/playback/run_state.h"
#include "velmar/view/current_selection.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace transcription_display_test {

constexpr int32_t kFollowWholeMeasure = 4096;  // 4/4 in VDU
// Stands in for the playback engine's clock. Update takes its time from here through the installed
// source, so a test moves the music by assigning it, while AdvanceMeasures gets its time as an
// argument.
int32_t FollowTestPosition = 0;

int32_t FollowTestSource()
{
    return FollowTestPosition;
}

// Ten measures of 4/4.
class FollowDisplayScore : public LayoutDocument {
protected:
    // The base set-up comes first because the measures are appended to its document. The scales
    // are kept before a test can change them. With the position display on and a count-off of 0,
    // the measure a test starts from begins at time 0.
    void SetUp() override
    {
        LayoutDocument::SetUp();
        for (int16_t m = 1; m <= 10; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            // Append returns a value above 0 on success. The loop variable only counts, as the new
            // record takes its place at the end: ten calls give measures 1 to 10.
            ASSERT_GT(spec.Append(), 0);
        }
        keptScale = GlobalGState.GetScale();
        keptFontScaling = GlobalGState.GetFontScaling();
        keptViewScale = GlobalGState.viewScale;
        SetEnginePositionSource(FollowTestSource);
        FollowTestPosition = 0;
        ClickSettings::SetPositionDisplay(true);
        GetRunState().countOffLength = 0;
    }
    void TearDown() override
    {
        // Close has to come before the restores below: it writes back the scales that Start found,
        // and the fixture's own kept values must be the last ones written.
        display.Close();
        SetCurrentTrackerList(nullptr);
        ClickSettings::SetPositionDisplay(false);
        GetRunState().countOffLength = 0;
        SetEnginePositionSource(nullptr);
        GlobalGState.viewScale = keptViewScale;
        GlobalGState.SetScale(keptScale, true, true);
        GlobalGState.SetFontScaling(keptFontScaling, true);
        LayoutDocument::TearDown();
    }

    // The display draws and scrolls through the program's graphics state.
    GraphicsStateGuard keptGraphics;
    // Declared after the graphics guard and so destroyed before it, since members go in reverse
    // order.
    TranscriptionDisplay display;
    // The three defaults count only if SetUp stops at a failed assertion before reading the real
    // values: TearDown still runs then and restores from these fields.
    float keptScale = 100.0f;
    float keptFontScaling = 100.0f;
    float keptViewScale = 100.0f;
};

}  // namespace transcription_display_test

using transcription_display_test::FollowDisplayScore;
using transcription_display_test::kFollowWholeMeasure;

TEST_F(FollowDisplayScore, WithThePositionDisplayOffStartChangesNothing)
{
    // SetUp switched the option on, so the test has to switch it off before Start reads it.
    ClickSettings::SetPositionDisplay(false);
    // A zoom that a working Start would copy into the scale and the font scaling. Both staying as
    // they were shows that Start returned before touching the graphics state.
    GlobalGState.viewScale = 50.0f;
    const float scale = GlobalGState.GetScale();
    const float fontScaling = GlobalGState.GetFontScaling();
    display.Start(MeasPos(1, 0), 1, 0);
    EXPECT_FALSE(display.IsRunning());
    EXPECT_EQ(display.enabled, 0);
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), scale);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), fontScaling);
    // An update after a refused Start must be harmless too: it draws nothing and the counter stays
    // 0.
    display.Update(true);
    EXPECT_EQ(display.drawCount, 0);
}

TEST_F(FollowDisplayScore, AStartInsideAMeasureEndsItAfterTheRestOfItsDuration)
{
    // The count-off delays the first measure: music time 0 lies at engine time 2048, so the walk
    // enters measure 3 only there.
    GetRunState().countOffLength = 2048;
    display.Start(MeasPos(3, 1024), 1, 0);
    ASSERT_TRUE(display.AdvanceMeasures(2048));
    EXPECT_EQ(display.shownMeasure, MeasPos(3, 1024));
    // Starting 1024 into a measure of 4096 leaves 3072, so measure 4 is due at 2048 + 3072 = 5120.
    EXPECT_EQ(display.nextMeasureTime, 2048 + kFollowWholeMeasure - 1024);
    // AdvanceMeasures returns true only when it enters a measure. At 5119 measure 3 still has one
    // unit to go; at 5120 the boundary itself already belongs to measure 4.
    EXPECT_FALSE(display.AdvanceMeasures(2048 + kFollowWholeMeasure - 1025));
    ASSERT_TRUE(display.AdvanceMeasures(2048 + kFollowWholeMeasure - 1024));
    EXPECT_EQ(display.shownMeasure, MeasPos(4, 0));
}

TEST_F(FollowDisplayScore, AnEightMeasureRestIsCrossedOnceInAllItsMeasuresTime)
{
    MultiMeasRest rest;
    // The end measure is exclusive: a rest saved at 2 with end 10 covers 10 - 2 = 8 measures.
    rest.endMeasure = 10;  // measures 2 to 9
    ASSERT_TRUE(rest.Save(2));
    display.Start(MeasPos(1, 0), 1, 0);
    ASSERT_TRUE(display.AdvanceMeasures(0));
    EXPECT_EQ(display.shownMeasure.measure, 1);
    ASSERT_TRUE(display.AdvanceMeasures(kFollowWholeMeasure));
    EXPECT_EQ(display.shownMeasure, MeasPos(2, 0));
    EXPECT_EQ(display.inRest, 1);
    EXPECT_EQ(display.restMeasures, 8);
    // Measure 1 ends at 4096 and the rest lasts 8 * 4096 = 32768, so the next entry is due at
    // 36864, which is 9 * 4096.
    EXPECT_EQ(display.nextMeasureTime, 9 * kFollowWholeMeasure);
    // Inside the rest no further measure is entered.
    for (int32_t m = 2; m < 9; ++m)
        EXPECT_FALSE(display.AdvanceMeasures(m * kFollowWholeMeasure + 100)) << m;
    // The first time after the rest. The walk goes straight from measure 2 to measure 10, and the
    // rest flag drops with that step.
    ASSERT_TRUE(display.AdvanceMeasures(9 * kFollowWholeMeasure));
    EXPECT_EQ(display.shownMeasure, MeasPos(10, 0));
    EXPECT_EQ(display.inRest, 0);
}

TEST_F(FollowDisplayScore, PastTheLastMeasureTheCursorGoes)
{
    // Measures 9 and 10 on screen in system 1.
    IMTREPORTLIST screen;
    for (int16_t m : {9, 10}) {
        IMTRACKER tracker;
        tracker.staff = 1;
        tracker.system = 1;
        tracker.measure = m;
        // Lefts of 900 and 1000 with a width of 100 put the two measures side by side without a
        // gap.
        tracker.left = 100 * m;
        tracker.width = 100;
        screen.AddTracker(tracker);
    }
    // The current list is a pointer to this local object, so it has to be withdrawn before the
    // test returns.
    SetCurrentTrackerList(&screen);
    display.Start(MeasPos(9, 0), 1, 0);
    transcription_display_test::FollowTestPosition = 0;
    display.Update(true);
    EXPECT_TRUE(display.IsRunning());
    EXPECT_EQ(display.drawn, 1) << "the cursor shows in measure 9";
    // Measures 9 and 10 take 2 * 4096 = 8192 from a start at time 0. The position jumps there at
    // once, so a single Update has to walk past measure 10 and find that no measure follows.
    transcription_display_test::FollowTestPosition = 2 * kFollowWholeMeasure;  // the end of measure 10
    display.Update(true);
    EXPECT_FALSE(display.IsRunning());
    EXPECT_EQ(display.drawn, 0);
    // Measure 0 stands for no measure shown, as measures count from 1.
    EXPECT_EQ(display.shownMeasure.measure, 0);
    // TearDown would be too late for this: it closes the display first, and by then the local list
    // is gone.
    SetCurrentTrackerList(nullptr);
}

TEST_F(FollowDisplayScore, TwoUpdatesAtOnePositionDoNotRedraw)
{
    display.Start(MeasPos(1, 0), 1, 0);
    // The measure has to be entered before a cursor can be placed in it. Time 512 lies an eighth
    // of the way through measure 1.
    ASSERT_TRUE(display.AdvanceMeasures(512));
    display.PlaceCursor(512);
    EXPECT_EQ(display.drawCount, 1);
    EXPECT_EQ(display.drawn, 1);
    display.PlaceCursor(512);
    // The counter tells a skipped draw from a repeated one, which the drawn flag could not do,
    // being 1 in both cases.
    EXPECT_EQ(display.drawCount, 1);
}

namespace transcription_display_test {

constexpr int kFollowViewWidth = 400;
constexpr int kFollowViewHeight = 300;
constexpr COLORREF kFollowCursorColour = RGB(200, 0, 0);

// A tool that counts what it is told.
class FollowCountingTool : public StavioTool {
public:
    explicit FollowCountingTool(int32_t id) : StavioTool(id, 0) {}
    int activations = 0;
    int deactivations = 0;

protected:
    // The increment comes before the comparison, so the first call already gives 1 > 0. Both hooks
    // thus count the call and report success every time.
    bool OnActivate(int32_t) override { return ++activations > 0; }
    bool OnDeactivate(int32_t) override { return ++deactivations > 0; }
};

// The score of ten 4/4 measures laid out as two pages (system 1 holds
// measures 1 to 5 on page 1, system 2 measures 6 to 10 on page 2), shown in
// a 400 x 300 music view at 100 percent on a 96-per-inch screen (a pixel is
// 3 VVPU), the view showing one page at a time from page 1.
class FollowDisplayView : public FollowDisplayScore {
protected:
    // Builds on the ten measures of the base fixture: the layout records go into its document,
    // then the windows are made, then scale and displacement are set so that test coordinates map
    // plainly onto view pixels.
    void SetUp() override
    {
        FollowDisplayScore::SetUp();
        // The third argument is the first measure after the system, so 1 and 6 mean measures 1 to
        // 5.
        StoreFollowSystem(1, 1, 6);
        StoreFollowSystem(2, 6, 11);
        StoreFollowPage(1, 1);
        StoreFollowPage(2, 2);

        // The classes must be registered before the first CreateWindowExA below, which looks its
        // class up by name.
        ASSERT_TRUE(RegisterProgramWindowClasses());
        // The three windows nest as main, music and view. The music and view windows are children,
        // so destroying the main one in TearDown takes them along.
        mainFrame = CreateWindowExA(0, kSelHandleWindowClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr,
                                    nullptr, nullptr, nullptr);
        musicFrame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_CHILD, 0, 0, kFollowViewWidth,
                                     kFollowViewHeight, mainFrame, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, kFollowViewWidth, kFollowViewHeight,
                               musicFrame, nullptr, nullptr, nullptr);
        ASSERT_NE(view, nullptr);
        savedMain = MainWindowHandle;
        MainWindowHandle = mainFrame;
        SetCurrentMusicWindow(musicFrame, view);
        ResetMusicViewScrollState();

        ScreenGraphicsContext.deviceResolutionX = 96;
        ScreenGraphicsContext.deviceResolutionY = 96;
        // At 100 percent with no displacement, a tracker's units divided by 3 are view pixels,
        // with y negated because page y grows upward. The expected positions in the tests rest on
        // this.
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        // The list is still empty here. Each test adds the staves it wants on screen, and the
        // display sees them through this pointer.
        SetCurrentTrackerList(&screen);

        HDC dc = GetDC(view);
        // Starts from a known white surface, so that a pixel in the cursor's colour can only come
        // from drawing.
        PatBlt(dc, 0, 0, kFollowViewWidth, kFollowViewHeight, WHITENESS);
        ReleaseDC(view, dc);
    }
    // The display is closed while its windows and tracker list still exist. The view mode is put
    // back before the music window is destroyed, because the scroll view test changes it, and the
    // base fixture comes last because it takes down the document.
    void TearDown() override
    {
        display.Close();
        SetCurrentTrackerList(nullptr);
        SetWindowViewMode(musicFrame, kPageViewMode);
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        MainWindowHandle = savedMain;
        DestroyWindow(mainFrame);
        FollowDisplayScore::TearDown();
    }

    static void StoreFollowSystem(int16_t system, int16_t first, int16_t end)
    {
        StaffSystemSpec spec;
        spec.mestart = first;
        // Exclusive, like the end of a multimeasure rest: the next system starts at this measure.
        spec.mend = end;
        SaveOtherArrayData(kStaffSystemSpecTag, uint16_t(system), 0, &spec, kStaffSystemSpecBytes, true);
    }
    static void StoreFollowPage(int16_t page, int16_t firstSystem)
    {
        PageSpec spec;
        spec.SetFromPageFormat(page, firstSystem, PAGEFORMAT());
        ASSERT_TRUE(spec.Save(page));
    }
    // One staff of a measure on screen, 100 pixels wide: its left x and the
    // staff's top and bottom page y in pixels.
    void AddFollowTracker(int16_t system, int16_t measure, int32_t x, int32_t top, int32_t bottom)
    {
        IMTRACKER tracker;
        tracker.staff = 1;
        tracker.system = system;
        tracker.measure = measure;
        // Page and system numbers agree in this layout, system 1 being on page 1 and system 2 on
        // page 2, so one argument serves for both.
        tracker.page = system;
        // Pixels times 3 give the tracker's units: x 100 is stored as 300, and a top of -100 as
        // -300.
        tracker.left = 3 * x;
        tracker.width = 3 * 100;
        tracker.topLineY = 3 * top;
        tracker.bottomLineY = 3 * bottom;
        screen.AddTracker(tracker);
    }
    // Reads back what is really on the window, so the cursor tests do not depend on the display's
    // own flags.
    COLORREF ViewPixel(int x, int y) const
    {
        HDC dc = GetDC(view);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(view, dc);
        return colour;
    }

    GraphicsStateGuard guard;
    // Belongs to the derived fixture and so is destroyed before the base's display. TearDown
    // therefore has to close the display and drop the list pointer itself.
    IMTREPORTLIST screen;
    HWND mainFrame = nullptr;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
    HWND savedMain = nullptr;
};

}  // namespace transcription_display_test

using transcription_display_test::FollowCountingTool;
using transcription_display_test::FollowDisplayView;
using transcription_display_test::kFollowCursorColour;

TEST_F(FollowDisplayView, StartTakesTheViewZoomAndCloseGivesTheScalesBack)
{
    // Differs from the 100 percent set in SetUp, so taking the zoom and giving the scale back are
    // both visible.
    GlobalGState.viewScale = 75.0f;
    display.Start(MeasPos(1, 0), 1, 0);
    EXPECT_TRUE(display.IsRunning());
    EXPECT_FLOAT_EQ(display.viewZoom, 75.0f);
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 75.0f);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 75.0f);
    display.Close();
    EXPECT_FALSE(display.IsRunning());
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 100.0f);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 100.0f);
}

TEST_F(FollowDisplayView, PageViewScrollsSoThatThePlayedSystemStaysInSight)
{
    struct Case {
        const char* what;
        int32_t x;    // the measure's left x
        int32_t top;  // the staff's top page y
        int32_t vertical;
        int32_t horizontal;
    };
    // The view is 400 by 300. A top at 400 is scrolled by 350 to leave a margin of 50 above the
    // system, and a left of 600 by 570 to leave 30 beside it. An axis that is already in sight
    // stays at 0.
    const Case cases[] = {
        {"in sight: no scroll", 100, -100, 0, 0},
        {"below the view", 100, -400, 400 - 50, 0},
        {"right of the view", 600, -100, 0, 600 - 30},
        {"below and right", 600, -400, 400 - 50, 600 - 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scroll position, displacement and trackers outlast a pass of the loop, so each case
        // clears what the one before it left.
        ResetMusicViewScrollState();
        GlobalGState.SetHardDisplacement(0, 0);
        screen.ClearTrackers();
        AddFollowTracker(1, 1, c.x, c.top, c.top - 40);
        display.Start(MeasPos(1, 0), 1, 0);
        transcription_display_test::FollowTestPosition = 0;
        display.Update(true);
        ASSERT_TRUE(display.IsRunning());
        EXPECT_EQ(GetVertScrollPos(), c.vertical);
        EXPECT_EQ(GetPageBarScrollPos(), c.horizontal);
        // The system is where the margins put it after the scroll.
        EXPECT_EQ(display.cursorTop, c.vertical ? 50 : -c.top);
        EXPECT_EQ(display.systemLeft, c.horizontal ? 30 : c.x);
        EXPECT_EQ(display.cursorHeight, 40);
        EXPECT_EQ(display.drawn, 1);
        display.Close();
    }
}

TEST_F(FollowDisplayView, PageViewTurnsToThePageOfTheNextMeasure)
{
    // Only measure 5, the last of page 1, has a staff on screen. Measure 6 deliberately has none,
    // which decides the outcome at the end.
    AddFollowTracker(1, 5, 100, -100, -140);
    display.Start(MeasPos(5, 0), 1, 0);
    display.Update(true);
    ASSERT_TRUE(display.IsRunning());
    EXPECT_EQ(GetCurrentPageNumber(), 1);
    transcription_display_test::FollowTestPosition = kFollowWholeMeasure;  // measure 6, on page 2
    display.Update(true);
    EXPECT_EQ(display.shownMeasure.measure, 6);
    EXPECT_EQ(GetCurrentPageNumber(), 2);
    EXPECT_TRUE(IsPageVisible(2));
    // The page laid out again has no staff on screen for it: the cursor goes.
    EXPECT_FALSE(display.IsRunning());
    EXPECT_EQ(display.drawn, 0);
}

TEST_F(FollowDisplayView, AStartOnAPageOutOfSightGoesToThatPage)
{
    display.Start(MeasPos(7, 0), 1, 0);
    // Measure 7 is in system 2 on page 2. Start turns the page itself, before any Update.
    EXPECT_EQ(GetCurrentPageNumber(), 2);
    EXPECT_EQ(display.viewKind, 0);
}

TEST_F(FollowDisplayView, ScrollViewMovesTheMeasureBarToAMeasurePastTheRightEdge)
{
    // Set before Start, which settles the view kind: 1 for the scroll view, 0 for the page view.
    SetWindowViewMode(musicFrame, kScrollViewMode);
    AddFollowTracker(0, 1, 100, -100, -140);
    AddFollowTracker(0, 2, 500, -100, -140);  // beyond the 400-wide view
    display.Start(MeasPos(1, 0), 1, 0);
    EXPECT_EQ(display.viewKind, 1);
    display.Update(true);
    ASSERT_TRUE(display.IsRunning());
    EXPECT_EQ(GetMusicViewScrollState().scrollViewMeasure, 1) << "measure 1 is in sight";
    transcription_display_test::FollowTestPosition = kFollowWholeMeasure;
    display.Update(true);
    EXPECT_EQ(display.shownMeasure.measure, 2);
    // Measure 2 begins at pixel 500, past the right edge at 400, so the scroll view is moved to
    // begin with it. Measure 1, from 100 to 200, needed no move.
    EXPECT_EQ(GetMusicViewScrollState().scrollViewMeasure, 2);
    EXPECT_EQ(GetCurrentPageNumber(), 1) << "the scroll view turns no page";
}

TEST_F(FollowDisplayView, TheCursorIsDrawnInItsOwnColourAndErasedFromTheBackground)
{
    SetElementColorTableEntry(kElementColorPlaybackCursor, kFollowCursorColour);
    const bool colourDisplay = GetColorDisplay();
    // Colour display is switched off on purpose: the cursor must still come out in its own colour,
    // and drawing it must not leave the mode switched on.
    SetPostScriptColorMode(false, true);
    // The staff is 60 pixels high, so the sample 30 below its top falls in the middle of the line,
    // and the samples above the top fall in the arrow head.
    AddFollowTracker(1, 1, 100, -100, -160);
    display.Start(MeasPos(1, 0), 1, 0);
    display.Update(true);
    ASSERT_EQ(display.drawn, 1);
    const int x = display.cursorX;
    EXPECT_EQ(ViewPixel(x, display.cursorTop + 30), kFollowCursorColour) << "the line";
    EXPECT_EQ(ViewPixel(x, display.cursorTop - 5), kFollowCursorColour) << "the arrow head";
    EXPECT_EQ(ViewPixel(x + 4, display.cursorTop - 10), kFollowCursorColour) << "its right wing";
    EXPECT_FALSE(GetColorDisplay()) << "the colour display is as it was";
    // Erasing clears the drawn flag but keeps the cursor's position, which the pixel check below
    // reads again.
    display.EraseCursor();
    EXPECT_EQ(display.drawn, 0);
    // Erased back to the view's background, which is desk there.
    EXPECT_EQ(ViewPixel(x, display.cursorTop + 30), GetBackgroundSettings().colour);
    SetPostScriptColorMode(colourDisplay, true);
    ResetElementColors();
}

TEST_F(FollowDisplayView, StartPutsToolSelectionAndPendingLayoutAsideAndCloseGivesThemBack)
{
    CMainFrame frame;
    AfxSetMainWnd(&frame);
    GetToolManager().SetEnabled(true);
    const ToolDispatchState keptDispatch = TheToolDispatchState;
    // Marks the tool as already active without calling it, so both counters start at 0 and the
    // first thing it hears from Start is a deactivation.
    TheToolDispatchState.activatedToolId = 33007;
    const int32_t keptTool = GetToolManager().GetCurrentToolID();
    FollowCountingTool tool(33007);  // the rapid-entry tool
    // The table holds a pointer to a local tool, so the tool has to be removed again before the
    // test ends.
    ToolTable::AddTool(&tool);
    GetToolManager().SetCurrentToolID(33007);
    SetCurERegion(0, 1, 2, 0, 1, 3, 0);
    ASSERT_FALSE(IsCurERegionEmpty());
    // The value Start should remember. The test sets it to true during the run, so a false after
    // Close can only be the remembered one.
    LayoutUpdatePending = false;

    display.Start(MeasPos(1, 0), 1, 0);
    EXPECT_EQ(display.entryToolActive, 1);
    EXPECT_EQ(display.anyEntryTool, 1);
    EXPECT_TRUE(IsCurERegionEmpty()) << "no selection while the music plays";
    // Taken out around the pending layout, brought back, then taken out for the run.
    EXPECT_EQ(tool.deactivations, 2);
    EXPECT_EQ(tool.activations, 1);
    LayoutUpdatePending = true;  // set meanwhile; the close puts the flag of the start back

    display.Close();
    EXPECT_FALSE(IsCurERegionEmpty()) << "the selection is back";
    EXPECT_FALSE(LayoutUpdatePending);
    // From 1 and 2 after Start, the counters go to 3 and 3: Close brings the tool in, takes it out
    // once more and brings it back, leaving it active.
    EXPECT_EQ(tool.activations, 3);
    EXPECT_EQ(tool.deactivations, 3);

    ClearCurERegion();
    ToolTable::RemoveTool(&tool);
    GetToolManager().SetCurrentToolID(keptTool);
    TheToolDispatchState = keptDispatch;
    GetToolManager().SetEnabled(false);
    AfxSetMainWnd(nullptr);
}

TEST_F(FollowDisplayView, WithThePositionDisplayOffStartLeavesToolAndSelectionAlone)
{
    ClickSettings::SetPositionDisplay(false);
    SetCurERegion(0, 1, 2, 0, 1, 3, 0);
    LayoutUpdatePending = true;
    // Measure 7 is on page 2, so a Start that ignored the option would show itself by turning the
    // page.
    display.Start(MeasPos(7, 0), 1, 0);
    EXPECT_FALSE(IsCurERegionEmpty());
    EXPECT_TRUE(LayoutUpdatePending);
    EXPECT_EQ(GetCurrentPageNumber(), 1) << "no page turned";
    LayoutUpdatePending = false;
    ClearCurERegion();
}

TEST_F(FollowDisplayView, ARestartAfterTheMusicWentBackFollowsFromTheStartAgain)
{
    GetRunState().countOffLength = 1024;
    // Set before Start but used only by Restart: the walk below still reaches measure 9 at 1024 +
    // 8192 = 9216, which it would miss if Start had added the 512.
    PlaybackRestartOffset = 512;
    display.Start(MeasPos(7, 0), 1, 0);
    ASSERT_TRUE(display.AdvanceMeasures(1024 + 2 * kFollowWholeMeasure));
    EXPECT_EQ(display.shownMeasure.measure, 9);
    // Leaves the start's page and stops the cursor by hand, so that Restart has both to turn back
    // to page 2 and to set it running.
    GoToPage(1, true);
    display.running = 0;
    display.Restart(0);
    EXPECT_TRUE(display.IsRunning());
    EXPECT_EQ(display.shownMeasure, MeasPos(7, 0));
    EXPECT_EQ(display.nextMeasure, MeasPos(7, 0));
    // Time 0 lies before the point the walk has reached, so the walk is rewound: measure 7 is due
    // again after the count-off and the restart offset, at 1536.
    EXPECT_EQ(display.nextMeasureTime, 1024 + 512);
    EXPECT_EQ(GetCurrentPageNumber(), 2) << "back on the start's page";
    // A restart ahead of the walk only lets the cursor run again.
    display.running = 0;
    display.Restart(1024 + 512);
    EXPECT_TRUE(display.IsRunning());
    EXPECT_EQ(display.nextMeasureTime, 1024 + 512);
    // A program-wide value that the fixture does not restore, so the test puts it back itself.
    PlaybackRestartOffset = 0;
}
