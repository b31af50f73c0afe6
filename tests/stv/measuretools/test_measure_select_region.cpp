// Selecting measures with the mouse: the moment under a point, a click on a
// cell, on empty paper and with Shift or Ctrl, a rubber band to beat
// precision or (with Shift) to whole measures, the pickup start of measure
// 1, a multimeasure rest taken whole, the ends snapped to beats, and the
// drag of a selection that copies it to another measure. Mouse moves are
// queued before each tracking call; the loop ends at the release.
#include <gtest/gtest.h>

#include <climits>

#include "stv/measuretools/measure_drag_copy.h"
#include "stv/measuretools/measure_select_mouse.h"
#include "stv/measuretools/measure_selection.h"
#include "stv/measuretools/region_feedback.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/layout_document.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace measure_select_region_test {

namespace {

constexpr int kViewWidth = 400;
constexpr int kViewHeight = 200;
constexpr int32_t kYBase = 200;
// At 100 percent a pixel is 3 VVPU. Staff 1's lines lie at page y 450 and
// 354 (device 50 and 82), staff 2's at 240 and 144 (device 120 and 152);
// measure m runs from device x 20 + 100 (m - 1) for 100 pixels.
constexpr int16_t kMeasureWidth = 300;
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

// The device x of a measure's start and the y inside a staff.
int32_t MeasureX(int16_t measure)
{
    return 20 + (measure - 1) * 100;
}
int32_t StaffMiddleY(int16_t staff)
{
    return staff == 1 ? 66 : 136;
}

void SetKey(int virtualKey, bool down)
{
    PostMessageA(nullptr, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(virtualKey), 0);
    MSG msg;
    while (PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) {
    }
}

// A score of two staves and four 4/4 measures shown in one system of a
// music window whose view is a white 400 x 200 surface at 100 percent.
class MeasureSelection : public LayoutDocument {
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

        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(kYBase);

        HDC dc = GetDC(view);
        PatBlt(dc, 0, 0, kViewWidth, kViewHeight, WHITENESS);
        ReleaseDC(view, dc);
        for (int16_t staff = 1; staff <= 2; ++staff)
            for (int16_t measure = 1; measure <= 4; ++measure)
                trackers.AddTracker(Cell(staff, measure));
        SetCurrentTrackerList(&trackers);
        ClearCurERegion();
        ReleaseKeys();
        Flush();
    }
    void TearDown() override
    {
        ReleaseKeys();
        Flush();
        SetPickupValue(0);
        ClearCurERegion();
        SetCurrentTrackerList(nullptr);
        SetScreenDisplayList(savedList);
        SetMusicWindowItems(nullptr, nullptr);
        MainWindowHandle = savedMain;
        DestroyWindow(mainFrame);
        if (GetCapture())
            ReleaseCapture();
        LayoutDocument::TearDown();
    }

    static void ReleaseKeys()
    {
        for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
            if (GetKeyState(vk) < 0)
                SetKey(vk, false);
            StvSetAsyncKeyState(vk, FALSE);
        }
    }
    // Whatever a loop left in the queue (the release it posts back).
    static void Flush()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void Move(int32_t x, int32_t y) { PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Release(int32_t x, int32_t y) { PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

    static EREGION Current()
    {
        EREGION region;
        GetCurERegion(&region, false);
        return region;
    }
    // A plain click (no drag) with no copy target.
    static void Click(POINT at, bool shift = false)
    {
        SelectRegionAtPoint(nullptr, at, shift, false, nullptr, nullptr, false, false, false);
        Flush();
    }
    uint32_t ViewPixel(int x, int y) const
    {
        int w = 0, h = 0, stride = 0;
        const BYTE* pixels = StvGdiGetWindowPixels(view, &w, &h, &stride);
        if (!pixels || x < 0 || y < 0 || x >= w || y >= h)
            return 0xDEADBEEF;
        return reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0x00FFFFFFu;
    }

    GraphicsStateGuard guard;
    IMTREPORTLIST trackers;
    HWND mainFrame = nullptr;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
    HWND savedMain = nullptr;
    DISPLIST* savedList = nullptr;
};

struct RegionValues {
    int16_t startSlot;
    int16_t startMeasure;
    int32_t startVdu;
    int16_t endSlot;
    int16_t endMeasure;
    int32_t endVdu;
    bool operator==(const RegionValues&) const = default;
};
RegionValues ValuesOf(const EREGION& r)
{
    return RegionValues{r.GetStartSlot(), r.GetStartMeas(), r.GetStartVDU(),
                        r.GetEndSlot(),   r.GetEndMeas(),   r.GetEndVDU()};
}
std::ostream& operator<<(std::ostream& out, const RegionValues& v)
{
    return out << "(" << v.startSlot << ", " << v.startMeasure << ", " << v.startVdu << ") - (" << v.endSlot << ", "
               << v.endMeasure << ", " << v.endVdu << ")";
}

}  // namespace

TEST_F(MeasureSelection, TheMomentUnderAPointRunsFromTheMeasuresStartToItsEnd)
{
    const IMTRACKER& cell = *trackers.GetTracker(1);  // staff 1, measure 2
    EXPECT_EQ(VduAtX(cell, MeasureX(2) - 30), 0) << "before the measure";
    EXPECT_EQ(VduAtX(cell, MeasureX(3) + 5), kEndOfMeasure) << "past its end";
    const int32_t half = XOfVdu(cell, 2048);
    ASSERT_GT(half, 0);
    EXPECT_NEAR(VduAtX(cell, MeasureX(2) + half), 2048, 64);
    EXPECT_LT(VduAtX(cell, MeasureX(2) + half - 20), VduAtX(cell, MeasureX(2) + half + 20));

    STVMUSICPOINT hit;
    ASSERT_TRUE(MusicPointAtScreenPoint(POINT{MeasureX(3) + 1, StaffMiddleY(2)}, &hit, false, false));
    EXPECT_EQ(hit.slot, 2);
    EXPECT_EQ(hit.measure, 3);
    EXPECT_FALSE(MusicPointAtScreenPoint(POINT{MeasureX(3), 100}, &hit, false, false)) << "between the staves";
}

TEST_F(MeasureSelection, TheMomentUnderAPointMovesWithTheViewsDrawingOrigin)
{
    const IMTRACKER& cell = *trackers.GetTracker(1);  // staff 1, measure 2
    const int32_t half = XOfVdu(cell, 2048);
    const int32_t plain = VduAtX(cell, MeasureX(2) + half);
    // The page drawn 24 pixels further right (the desk beside the page in
    // page view): the same moment lies 24 pixels further right.
    GlobalGState.SetHardDisplacement(24, 0);
    EXPECT_EQ(VduAtX(cell, MeasureX(2) + 24 + half), plain);
    EXPECT_EQ(VduAtX(cell, MeasureX(2) + 24 + 1), 0) << "at the cell's start";
    GlobalGState.SetHardDisplacement(0, 0);
}

TEST_F(MeasureSelection, AClickSelectsTheStaffMeasureAndAClickOnEmptyPaperClearsIt)
{
    Click(POINT{MeasureX(2) + 40, StaffMiddleY(1)});
    EXPECT_EQ(ValuesOf(Current()), (RegionValues{1, 2, 0, 1, 2, kEndOfMeasure}));
    EXPECT_TRUE(PointInSelection(Current(), POINT{MeasureX(2) + 90, StaffMiddleY(1)}));
    EXPECT_FALSE(PointInSelection(Current(), POINT{MeasureX(2) + 40, StaffMiddleY(2)}));

    // A click inside the selection leaves it as it is.
    Click(POINT{MeasureX(2) + 80, StaffMiddleY(1)});
    EXPECT_EQ(ValuesOf(Current()), (RegionValues{1, 2, 0, 1, 2, kEndOfMeasure}));

    // Empty paper, no drag: nothing is selected.
    Click(POINT{MeasureX(2) + 40, 100});
    EXPECT_TRUE(Current().IsVelmarRegionEmpty());
}

TEST_F(MeasureSelection, AClickInMeasureOneOfAPieceWithAPickupStartsAtThePickup)
{
    SetPickupValue(1024);
    ASSERT_EQ(GetPickupStartPos(1), 3072);
    Click(POINT{MeasureX(1) + 50, StaffMiddleY(2)});
    EXPECT_EQ(ValuesOf(Current()), (RegionValues{2, 1, 3072, 2, 1, kEndOfMeasure}));
}

TEST_F(MeasureSelection, ARubberBandSelectsToBeatsAndWithShiftWholeMeasures)
{
    // From left of measure 1 above staff 1 to the middle of measure 2 on
    // staff 2: the start at measure 1's start, the end just before the
    // beat nearest the band's right edge.
    const IMTRACKER& second = *trackers.GetTracker(1);
    const int32_t rightX = MeasureX(2) + XOfVdu(second, 2048);
    Move(60, 60);
    Move(rightX, 140);
    Release(rightX, 140);
    RECT band{};
    SelectRegionAtPoint(nullptr, POINT{10, 30}, false, false, &band, nullptr, false, false, false);
    Flush();
    EXPECT_EQ(band.left, 10);
    EXPECT_EQ(band.right, rightX);
    EXPECT_EQ(ValuesOf(Current()), (RegionValues{1, 1, 0, 2, 2, 2047}));

    SetKey(VK_SHIFT, true);
    Move(rightX, 140);
    Release(rightX, 140);
    SelectRegionAtPoint(nullptr, POINT{10, 30}, false, false, nullptr, nullptr, false, false, false);
    Flush();
    EXPECT_EQ(ValuesOf(Current()), (RegionValues{1, 1, 0, 2, 2, kEndOfMeasure}));
}

TEST_F(MeasureSelection, AShiftClickExtendsTheSelectionToTheClickedCell)
{
    Click(POINT{MeasureX(1) + 50, StaffMiddleY(1)});
    ASSERT_EQ(ValuesOf(Current()), (RegionValues{1, 1, 0, 1, 1, kEndOfMeasure}));
    Click(POINT{MeasureX(3) + 50, StaffMiddleY(2)}, true);
    // Whole measures stay whole measures; the slot range takes staff 2.
    EXPECT_EQ(ValuesOf(Current()), (RegionValues{1, 1, 0, 2, 3, kEndOfMeasure}));
    EXPECT_EQ(Current().horzAnchor, kRegionAnchorNone);
    EXPECT_EQ(Current().vertAnchor, kRegionAnchorNone);
}

TEST_F(MeasureSelection, ACtrlClickOnAnotherCellAsksForACopyThereButNotOnTheSelectionsOwnStart)
{
    Click(POINT{MeasureX(1) + 50, StaffMiddleY(1)});
    STVMUSICPOINT target;
    EXPECT_TRUE(SelectRegionAtPoint(&target, POINT{MeasureX(3) + 50, StaffMiddleY(2)}, false, true, nullptr, nullptr,
                                    false, false, false));
    EXPECT_EQ(target.slot, 2);
    EXPECT_EQ(target.measure, 3);
    EXPECT_EQ(target.position, 0) << "the selection's start position";
    EXPECT_FALSE(SelectRegionAtPoint(&target, POINT{MeasureX(1) + 80, StaffMiddleY(1)}, false, true, nullptr,
                                     nullptr, false, false, false));
    EXPECT_EQ(ValuesOf(Current()), (RegionValues{1, 1, 0, 1, 1, kEndOfMeasure})) << "unchanged";
}

TEST_F(MeasureSelection, EndsSnapToHalfBeatsAndAreMadeInclusive)
{
    struct Case {
        int32_t start;
        int32_t end;
        int32_t snappedStart;
        int32_t snappedEnd;
    };
    // No entries: the nearer of the measure's start and the half beats.
    const Case cases[] = {
        {300, 700, 512, 1023},
        {0, 1024, 0, 1023},
        {1000, kEndOfMeasure, 1024, kEndOfMeasure},
        {2100, 2900, 2048, 3071},
    };
    for (const Case& c : cases) {
        EREGION region(kScoreIUList, 1, 2, c.start, 1, 2, c.end);
        SnapRegionToBeats(region);
        EXPECT_EQ(ValuesOf(region), (RegionValues{1, 2, c.snappedStart, 1, 2, c.snappedEnd}))
            << c.start << " to " << c.end;
    }
    // A start point at the end of its measure moves to the next one.
    STVMUSICPOINT point{kScoreIUList, 1, 2, 4000};
    SnapPointToBeat(kSnapRegionStart, point, 0, false);
    EXPECT_EQ(point.measure, 3);
    EXPECT_EQ(point.position, 0);
    // A drop point keeps an offset into its beat that is no subdivision.
    STVMUSICPOINT drop{kScoreIUList, 1, 2, 1100};
    SnapPointToBeat(kSnapDropTarget, drop, 100, false);
    EXPECT_EQ(drop.position, 1124);
}

TEST_F(MeasureSelection, InPageViewAMultimeasureRestIsSelectedWhole)
{
    MultiMeasRest rest;
    rest.endMeasure = 4;
    ASSERT_TRUE(rest.Save(2));
    EREGION region;
    const RECT click{MeasureX(2) + 30, StaffMiddleY(1), MeasureX(2) + 31, StaffMiddleY(1) + 1};
    ASSERT_TRUE(SelectCellsInRect(region, click, true, false));
    EXPECT_EQ(ValuesOf(region), (RegionValues{1, 2, 0, 1, 3, kEndOfMeasure}));
}

TEST_F(MeasureSelection, ARectangleOverNoCellGivesNoRegion)
{
    EREGION region(kScoreIUList, 1, 1, 0, 1, 1, kEndOfMeasure);
    EXPECT_FALSE(RectToRegion(RECT{0, 0, 10, 10}, region, false));
    EXPECT_TRUE(region.IsVelmarRegionEmpty());
    EXPECT_TRUE(RectToRegion(RECT{MeasureX(2) + 10, 60, MeasureX(3) + 10, 140}, region, false));
    EXPECT_EQ(ValuesOf(region), (RegionValues{1, 2, 0, 2, 3, kEndOfMeasure}));
}

TEST_F(MeasureSelection, DraggingTheSelectionCopiesItToTheCellOfTheRelease)
{
    Click(POINT{MeasureX(1) + 10, StaffMiddleY(1)});
    ASSERT_EQ(ValuesOf(Current()), (RegionValues{1, 1, 0, 1, 1, kEndOfMeasure}));
    const int before = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);

    // Within the five-pixel box: no drop, the selection stays.
    Move(MeasureX(1) + 13, StaffMiddleY(1) + 2);
    Release(MeasureX(1) + 13, StaffMiddleY(1) + 2);
    STVMUSICPOINT target;
    EXPECT_FALSE(SelectRegionAtPoint(&target, POINT{MeasureX(1) + 10, StaffMiddleY(1)}, false, false, nullptr,
                                     nullptr, false, false, false));
    Flush();
    EXPECT_EQ(ValuesOf(Current()), (RegionValues{1, 1, 0, 1, 1, kEndOfMeasure}));

    // To measure 3 of staff 2, with Alt held on the way (the insert cursor
    // shows while it is held); the key messages reach the loop between the
    // moves.
    Move(MeasureX(1) + 40, StaffMiddleY(1));
    PostMessageA(nullptr, WM_KEYDOWN, VK_MENU, 0);
    Move(MeasureX(2) + 10, StaffMiddleY(1));
    PostMessageA(nullptr, WM_KEYUP, VK_MENU, 0);
    Move(MeasureX(3) + 10, StaffMiddleY(2));
    Release(MeasureX(3) + 10, StaffMiddleY(2));
    HWND window = nullptr;
    EXPECT_TRUE(SelectRegionAtPoint(&target, POINT{MeasureX(1) + 10, StaffMiddleY(1)}, false, false, nullptr, &window,
                                    false, false, false));
    Flush();
    EXPECT_EQ(target.slot, 2);
    EXPECT_EQ(target.measure, 3);
    EXPECT_EQ(target.position, 0);
    EXPECT_EQ(window, musicFrame);
    // The cursor's display count is as it was before the drag.
    EXPECT_EQ(ShowCursor(TRUE) - 1, before);
    ShowCursor(FALSE);
}

TEST_F(MeasureSelection, ADragReleasedOnTheSelectionsOwnStartIsNoDrop)
{
    Click(POINT{MeasureX(2) + 10, StaffMiddleY(1)});
    Move(MeasureX(3) + 10, StaffMiddleY(1));
    Move(MeasureX(2) + 2, StaffMiddleY(1));
    Release(MeasureX(2) + 2, StaffMiddleY(1));
    STVMUSICPOINT target;
    EXPECT_FALSE(SelectRegionAtPoint(&target, POINT{MeasureX(2) + 10, StaffMiddleY(1)}, false, false, nullptr,
                                     nullptr, false, false, false));
    Flush();
}

TEST_F(MeasureSelection, ADragIntoAMultimeasureRestIsNoDrop)
{
    MultiMeasRest rest;
    rest.endMeasure = 5;
    ASSERT_TRUE(rest.Save(3));
    ASSERT_TRUE(MeasureInMultiMeasRest(4));
    Click(POINT{MeasureX(1) + 10, StaffMiddleY(1)});
    Move(MeasureX(2) + 10, StaffMiddleY(1));
    Move(MeasureX(4) + 10, StaffMiddleY(1));
    Release(MeasureX(4) + 10, StaffMiddleY(1));
    STVMUSICPOINT target;
    EXPECT_FALSE(SelectRegionAtPoint(&target, POINT{MeasureX(1) + 10, StaffMiddleY(1)}, false, false, nullptr,
                                     nullptr, false, false, false));
    Flush();
    EXPECT_EQ(ValuesOf(Current()), (RegionValues{1, 1, 0, 1, 1, kEndOfMeasure}));
}

TEST_F(MeasureSelection, AClickAndShiftRightSelectTwoMeasuresAndHighlightTheirCells)
{
    Click(POINT{MeasureX(1) + 50, StaffMiddleY(1)});
    TM_KEYDOWN_DATA key;
    key.keyCode = kSelectKeyRight;
    key.shift = 1;
    key.control = 1;
    ASSERT_TRUE(KeyboardExtendSelection(key));
    EXPECT_EQ(ValuesOf(Current()), (RegionValues{1, 1, 0, 1, 2, kEndOfMeasure}));
    // Both cells of staff 1 are highlighted, staff 2 and measure 3 are not.
    const uint32_t white = 0xFFFFFFu;
    EXPECT_NE(ViewPixel(MeasureX(1) + 50, StaffMiddleY(1)), white);
    EXPECT_NE(ViewPixel(MeasureX(2) + 50, StaffMiddleY(1)), white);
    EXPECT_EQ(ViewPixel(MeasureX(2) + 50, StaffMiddleY(2)), white);
    EXPECT_EQ(ViewPixel(MeasureX(3) + 50, StaffMiddleY(1)), white);
}

}  // namespace measure_select_region_test
