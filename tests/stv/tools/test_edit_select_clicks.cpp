// Clicks of the selection-based tools over the cells of a drawn score: a
// click selects the cell and a Ctrl-click asks for a copy there, the right
// click selects what lies under it, the selection prepared for a context
// menu, the music point of a click, and the selection tool's click that
// grows the selection to whole measures and then to full columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../velmar/layout/layout_document.h"
#include "stv/pagetools/mirror_tool.h"
#include "stv/pagetools/page_tool_modes.h"
#include "stv/tools/region_option_passes.h"
#include "stv/tools/tool_classes.h"
#include "stv/tools/tool_messages.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace edit_select_clicks_test {

namespace {

// Measure 4 runs from x 320 to 420 and so past the view's right edge, but At's default offset of
// 40 puts a click in it at 360, still inside.
constexpr int kViewWidth = 400;
constexpr int kViewHeight = 200;
// At 100 percent a pixel is 3 VVPU; measure m runs from device x
// 20 + 100 (m - 1) for 100 pixels; staff 1 lies around device y 66, staff 2
// around 136.
constexpr int16_t kMeasureWidth = 300;
// Top lines in VVPU, counted upwards. With the device base at 200 and 3 VVPU to a pixel, staff 1
// runs from 200 - 450 / 3 = 50 down to 200 - 354 / 3 = 82, with its middle at 66; staff 2 runs
// from 120 to 152, with its middle at 136. The difference of 210 is the offset SetUp gives slot 2.
constexpr int32_t kStaffTop[] = {450, 240};

IMTRACKER Cell(int16_t staff, int16_t measure)
{
    IMTRACKER tracker;
    tracker.system = 1;
    tracker.staff = staff;
    tracker.measure = measure;
    tracker.slot = staff;
    tracker.staffList = kScoreIUList;
    tracker.page = 1;
    tracker.topLineY = kStaffTop[staff - 1];
    tracker.bottomLineY = kStaffTop[staff - 1] - 96;
    tracker.staffY = kStaffTop[staff - 1];
    tracker.left = 60 + (measure - 1) * kMeasureWidth;
    tracker.cellLeft = tracker.left;
    tracker.width = kMeasureWidth;
    return tracker;
}

POINT At(int16_t staff, int16_t measure, int32_t dx = 40)
{
    return POINT{20 + (measure - 1) * 100 + dx, staff == 1 ? 66 : 136};
}

// The tool's click operations within reach of the test.
class ClickTool : public EditSelectTool {
public:
    ClickTool() : EditSelectTool(33000, 0) {}
    using EditSelectTool::OnMouseDown;
    using EditSelectTool::OnRightMouseDown;
};

// The score exists as eight hand-made trackers, two staves by four measures, and clicks are aimed
// at these cells without a drawing pass. Three descriptions must agree: the trackers, the slots
// and measures stored in the document, and the pixel positions from At. Changing a size in one
// means changing it in the others.
class EditSelectClicks : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        StoreSlot(kScoreIUList, 1, 0);
        StoreSlot(kScoreIUList, 2, -210);
        for (int i = 0; i < 4; ++i) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = kMeasureWidth;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        ASSERT_TRUE(RegisterProgramWindowClasses());
        mainFrame = CreateWindowExA(0, kSelHandleWindowClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr,
                                    nullptr, nullptr, nullptr);
        musicFrame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_CHILD, 0, 0, kViewWidth, kViewHeight,
                                     mainFrame, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, kViewWidth, kViewHeight, musicFrame,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(view, nullptr);
        savedMain = MainWindowHandle;
        MainWindowHandle = mainFrame;
        SetMusicWindowItems(musicFrame, view);
        savedList = GetScreenDisplayList();
        SetScreenDisplayList(nullptr);
        // Scale 100, no displacement and a device base of 200 together fix how VVPU map to pixels.
        // Changing one of them would move the cells away from the points At returns.
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(200);
        for (int16_t staff = 1; staff <= 2; ++staff)
            for (int16_t measure = 1; measure <= 4; ++measure)
                trackers.AddTracker(Cell(staff, measure));
        SetCurrentTrackerList(&trackers);
        ClearCurERegion();
        Flush();
    }
    void TearDown() override
    {
        Flush();
        ClearCurERegion();
        // The program's pointers to the fixture's list and windows are taken back before either is
        // destroyed. The base class was set up first and so is torn down last.
        SetCurrentTrackerList(nullptr);
        SetScreenDisplayList(savedList);
        SetMusicWindowItems(nullptr, nullptr);
        MainWindowHandle = savedMain;
        DestroyWindow(mainFrame);
        if (GetCapture())
            ReleaseCapture();
        LayoutDocument::TearDown();
    }
    // Messages are removed but not dispatched, so what a tool posts reaches no window procedure.
    // What a test checks after a Flush must therefore have been done inside the tool's own call.
    static void Flush()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    static EREGION Current()
    {
        EREGION region;
        GetCurERegion(&region, false);
        return region;
    }
    static TM_MOUSECLICK_DATA Click(POINT at, bool control = false)
    {
        TM_MOUSECLICK_DATA click;
        click.x = at.x;
        click.y = at.y;
        click.control = control ? 1 : 0;
        return click;
    }

    GraphicsStateGuard guard;
    IMTREPORTLIST trackers;
    HWND mainFrame = nullptr;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
    HWND savedMain = nullptr;
    DISPLIST* savedList = nullptr;
    ClickTool tool;
};

}  // namespace

TEST_F(EditSelectClicks, AClickSelectsTheCellAndAControlClickElsewhereAsksForACopyThere)
{
    EXPECT_FALSE(tool.OnMouseDown(Click(At(1, 2))));
    Flush();
    EREGION region = Current();
    EXPECT_EQ(region.GetStartSlot(), 1);
    EXPECT_EQ(region.GetEndSlot(), 1);
    EXPECT_EQ(region.GetStartMeas(), 2);
    EXPECT_EQ(region.GetEndMeas(), 2);

    // The Ctrl-click leaves the selection at slot 1, measure 2 and notes its own place, slot 2,
    // measure 3, in lastClick as the destination. It answers true where the plain click answered
    // false.
    EXPECT_TRUE(tool.OnMouseDown(Click(At(2, 3), true)));
    Flush();
    EXPECT_EQ(tool.lastClick.slot, 2);
    EXPECT_EQ(tool.lastClick.measure, 3);
    EXPECT_EQ(Current().GetStartMeas(), 2) << "the selection itself stays";

    // With the copy switched off the answer is the same and nothing is copied.
    tool.optionFlag1 = false;
    EXPECT_TRUE(tool.OnMouseDown(Click(At(2, 4), true)));
    Flush();
    EXPECT_EQ(tool.lastClick.measure, 4);
}

TEST_F(EditSelectClicks, TheRightClickSelectsTheCellUnderItUnlessItIsInsideTheSelection)
{
    // The region runs from slot 1, measure 2, position 0 to slot 2, measure 3, end of measure. The
    // click at slot 2, measure 3 falls within it; the next one, at measure 4, does not.
    SetCurERegion(0, 1, 2, 0, 2, 3, kEndOfMeasure);
    EXPECT_TRUE(tool.OnRightMouseDown(Click(At(2, 3))));
    EXPECT_EQ(Current().GetStartMeas(), 2) << "inside the selection it stays";
    EXPECT_EQ(Current().GetEndSlot(), 2);

    EXPECT_TRUE(tool.OnRightMouseDown(Click(At(2, 4))));
    EXPECT_EQ(Current().GetStartMeas(), 4);
    EXPECT_EQ(Current().GetStartSlot(), 2);

    // Staff 1 ends at y 82 and staff 2 begins at 120, so y 100 hits no cell, although x 200 lies
    // within measure 2. A miss answers false and keeps the old selection.
    EXPECT_FALSE(tool.OnRightMouseDown(Click(POINT{200, 100}))) << "between the staves";
    EXPECT_EQ(Current().GetStartMeas(), 4);
}

TEST_F(EditSelectClicks, TheContextMenuSelectionFollowsThePointOrTheKeyboard)
{
    // From the keyboard with nothing selected the menu goes where the mouse
    // cursor is.
    ASSERT_TRUE(SetCursorPos(123, 45));
    POINT cursor{123, 45};
    ASSERT_TRUE(ScreenToClient(GetMusicWindowItem(kMusicViewItem), &cursor));
    POINT point = At(1, 2);
    // The point is passed in and out: with nothing selected, a call from the keyboard overwrites
    // it with the cursor's place in the view. That is why the test sets it again before the next
    // call.
    EXPECT_FALSE(tool.PrepareContextSelection(point, true)) << "from the keyboard nothing is selected";
    EXPECT_TRUE(IsCurERegionEmpty());
    EXPECT_EQ(point.x, cursor.x);
    EXPECT_EQ(point.y, cursor.y);

    point = At(1, 2);
    EXPECT_TRUE(tool.PrepareContextSelection(point, false));
    EXPECT_EQ(Current().GetStartMeas(), 2);
    point = At(1, 3);
    EXPECT_TRUE(tool.PrepareContextSelection(point, false)) << "outside: the cell there is selected";
    EXPECT_EQ(Current().GetStartMeas(), 3);
    point = At(1, 2);
    EXPECT_TRUE(tool.PrepareContextSelection(point, true));
    EXPECT_EQ(point.x, At(1, 2).x) << "with a selection the point stays";
    point = POINT{200, 100};
    EXPECT_FALSE(tool.PrepareContextSelection(point, false)) << "nothing under the point";
}

TEST_F(EditSelectClicks, TheSelectionToolsClickGrowsToWholeMeasuresThenToFullColumns)
{
    STVMUSICPOINT hit;
    ASSERT_TRUE(tool.SelectOnClick(At(2, 3), &hit));
    EXPECT_EQ(hit.slot, 2);
    EXPECT_EQ(hit.measure, 3);
    EXPECT_FALSE(tool.SelectOnClick(POINT{200, 100}, &hit));

    // The selection covers positions 512 to 2047 of measure 2 in slot 1. The first click widens it
    // to the whole measure and keeps the slot; only once the measure is whole does the second
    // click add the other slot.
    SetCurERegion(0, 1, 2, 512, 1, 2, 2047);
    tool.ExtendOnClick(At(1, 2, 50));
    EREGION region = Current();
    EXPECT_EQ(region.GetStartVDU(), 0);
    EXPECT_EQ(region.GetEndVDU(), kEndOfMeasure);
    EXPECT_EQ(region.GetEndSlot(), 1);

    tool.ExtendOnClick(At(1, 2, 50));
    region = Current();
    EXPECT_EQ(region.GetStartSlot(), 1);
    EXPECT_EQ(region.GetEndSlot(), 2) << "whole measures grow to full columns";

    // Outside a partial selection: full columns at once.
    SetCurERegion(0, 1, 2, 0, 1, 2, kEndOfMeasure);
    // The click lies in measure 4, outside the selection, yet the region still starts at measure
    // 2: the click widens the selection to both slots and does not move it.
    tool.ExtendOnClick(At(2, 4));
    region = Current();
    EXPECT_EQ(region.GetEndSlot(), 2);
    EXPECT_EQ(region.GetStartMeas(), 2);
}

namespace {

// The mirror tool's operations within reach, and what its mirror pass did.
class MirrorClickTool : public MirrorTool {
public:
    MirrorClickTool() : MirrorTool(33075, 16500) {}
    using MirrorTool::OnAdjustMenus;
    using MirrorTool::OnMenuCommand;
    using MirrorTool::OnMouseDown;
};

// The steps are plain function pointers and carry no state of their own, so their log has to be
// shared. MirrorPassHooks empties it before each test that uses it.
std::vector<std::string>& MirrorCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

bool g_mirrorOptionsAccepted = true;

bool AnswerMirrorOptions(uint8_t*, int32_t)
{
    MirrorCalls().push_back("options");
    return g_mirrorOptionsAccepted;
}

// An entry names the source measure, the source slot and the destination measure, so "measure 1
// slot 2 into 2" means measure 1 of slot 2 mirrored into measure 2. The destination's slot is not
// logged.
void RecordMirrorMeasure(const EREGION& source, const STVMUSICPOINT& destination, const uint8_t*, int16_t layer)
{
    // One call per shown layer; the first layer's stands for the measure.
    if (layer == 0)
        MirrorCalls().push_back("measure " + std::to_string(source.GetStartMeas()) + " slot " +
                                std::to_string(source.GetStartSlot()) + " into " + std::to_string(destination.measure));
}

// The pass hooks and the tool mode put back after each test.
struct MirrorPassHooks {
    MirrorPassHooks()
    {
        steps.mirrorOptions = &AnswerMirrorOptions;
        steps.mirrorMeasure = &RecordMirrorMeasure;
        // This registers the address of a member, so the object must live as long as the pass may
        // run; the destructor withdraws it. The tests declare the hooks before the tool, so the
        // tool is destroyed first.
        SetRegionPassSteps(&steps);
        MirrorCalls().clear();
        g_mirrorOptionsAccepted = true;
    }
    ~MirrorPassHooks()
    {
        SetRegionPassSteps(nullptr);
        SetMirrorToolMode(kMirrorToolModeFirst);
    }
    RegionPassSteps steps;
};

}  // namespace

TEST_F(EditSelectClicks, InMirrorModeACopyClickFillsTheSelectionWithMirrorsOfTheClickedMeasures)
{
    MirrorPassHooks hooks;
    MirrorClickTool mirror;
    SetMirrorToolMode(kMirrorToolModeSecond);
    // The selection is the destination, measures 2 and 3 of slot 1. The click at slot 2, measure 1
    // says where the sources start, so measure 1 goes into 2 and measure 2 into 3.
    SetCurERegion(0, 1, 2, 0, 1, 3, kEndOfMeasure);
    // The click that asks for the selection at another place runs the pass
    // from there, one source measure per selected measure.
    EXPECT_FALSE(mirror.OnMouseDown(Click(At(2, 1), true))) << "the window's default handling follows";
    Flush();
    EXPECT_EQ(MirrorCalls(),
              (std::vector<std::string>{"options", "measure 1 slot 2 into 2", "measure 2 slot 2 into 3"}));
    EXPECT_FALSE(mirror.optionFlag1) << "the mirror mode does not copy the music";
    EXPECT_FALSE(mirror.optionFlag2);

    // A plain click only selects.
    MirrorCalls().clear();
    EXPECT_FALSE(mirror.OnMouseDown(Click(At(1, 4))));
    Flush();
    EXPECT_TRUE(MirrorCalls().empty());
    EXPECT_EQ(Current().GetStartMeas(), 4);

    // A cancelled options dialog leaves every measure as it was.
    g_mirrorOptionsAccepted = false;
    // The plain click above left measure 4 of slot 1 selected, so there is a measure to fill.
    // After the refusal the log holds the options call and no measure.
    EXPECT_FALSE(mirror.OnMouseDown(Click(At(2, 2), true)));
    Flush();
    EXPECT_EQ(MirrorCalls(), (std::vector<std::string>{"options"}));
}

TEST_F(EditSelectClicks, InCopyModeTheMirrorToolsClickCopiesAndMakesNoMirrors)
{
    MirrorPassHooks hooks;
    MirrorClickTool mirror;
    SetMirrorToolMode(kMirrorToolModeFirst);
    SetCurERegion(0, 1, 2, 0, 1, 2, kEndOfMeasure);
    EXPECT_FALSE(mirror.OnMouseDown(Click(At(2, 3), true)));
    Flush();
    EXPECT_TRUE(MirrorCalls().empty());
    EXPECT_TRUE(mirror.optionFlag1);
    EXPECT_EQ(mirror.lastClick.measure, 3);
}

TEST_F(EditSelectClicks, TheMirrorToolsModeCommandsChooseTheModeAndShowItChecked)
{
    MirrorPassHooks hooks;
    MirrorClickTool mirror;
    HMENU menu = CreatePopupMenu();
    ASSERT_NE(menu, nullptr);
    // The mode constants double as the command ids of the menu items, so one value both chooses a
    // mode and finds its item.
    AppendMenuA(menu, MF_STRING, kMirrorToolModeFirst, "copy");
    AppendMenuA(menu, MF_STRING, kMirrorToolModeSecond, "mirror");
    EXPECT_TRUE(mirror.OnMenuCommand(TM_MENU_DATA(kMirrorToolModeSecond, false)));
    EXPECT_EQ(GetMirrorToolMode(), kMirrorToolModeSecond);
    EXPECT_TRUE(mirror.OnAdjustMenus(menu));
    // GetMenuState returns all bits set for an item it cannot find, so this check for a clear bit
    // also fails if the item is missing, which the check for a set bit would not notice.
    EXPECT_EQ(GetMenuState(menu, kMirrorToolModeFirst, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(menu, kMirrorToolModeSecond, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_TRUE(mirror.OnMenuCommand(TM_MENU_DATA(kMirrorToolModeFirst, false)));
    EXPECT_EQ(GetMirrorToolMode(), kMirrorToolModeFirst);
    EXPECT_TRUE(mirror.OnAdjustMenus(menu));
    EXPECT_NE(GetMenuState(menu, kMirrorToolModeFirst, MF_BYCOMMAND) & MF_CHECKED, 0u);
    DestroyMenu(menu);
}

}  // namespace edit_select_clicks_test
