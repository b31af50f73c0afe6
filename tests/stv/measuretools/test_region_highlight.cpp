// The highlight of a selected region of staff measures on the music view:
// the cell rectangles taken from the staff trackers, one tall rectangle per
// system for whole measures over all slots, the highlight painted under the
// music when a staff measure is selected and taken off when it is let go.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "stv/measuretools/region_feedback.h"
#include "support/graphics_state_guard.h"
#include "support/screen_surface.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/rect_highlighter.h"
#include "velmar/layout/layout_document.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace region_highlight_test {

namespace {

constexpr int kViewWidth = 200;
constexpr int kViewHeight = 120;
constexpr int32_t kYBase = 120;
// At 100 percent a pixel is 3 VVPU. The staff's lines lie at page y 300
// and 204 (device 20 and 52), the measure from x 60 to 360 (device 20 to
// 120).
constexpr int32_t kTopLine = 300 * 64;
constexpr int32_t kBottomLine = 204 * 64;
constexpr int32_t kMeasureX = 60;
constexpr int16_t kMeasureWidth = 300;

IMTRACKER Cell(int16_t system, int16_t staff, int16_t measure, int32_t topLine = kTopLine,
               int32_t bottomLine = kBottomLine)
{
    IMTRACKER tracker;
    tracker.system = system;
    tracker.staff = staff;
    tracker.measure = measure;
    tracker.slot = staff;
    tracker.staffList = kScoreIUList;
    tracker.page = 1;
    tracker.topLineY = topLine / 64;
    tracker.bottomLineY = bottomLine / 64;
    tracker.left = kMeasureX;
    tracker.width = kMeasureWidth;
    return tracker;
}

// A score of two staves and three 4/4 measures, shown in a music window
// whose view is a white 200 x 120 surface, at 100 percent with device y 120
// at page y 0 and no screen display list.
class RegionHighlight : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        StoreSlot(kScoreIUList, 1, 0);
        StoreSlot(kScoreIUList, 2, -150);
        for (int i = 0; i < 3; ++i) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 600;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        ASSERT_TRUE(RegisterProgramWindowClasses());
        mainFrame = CreateWindowExA(0, kSelHandleWindowClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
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
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        if (paperUsed)
            SetViewServices(&application);
        ClearCurERegion();
        SetCurrentTrackerList(nullptr);
        SetScreenDisplayList(savedList);
        SetMusicWindowItems(nullptr, nullptr);
        MainWindowHandle = savedMain;
        DestroyWindow(mainFrame);
        LayoutDocument::TearDown();
    }

    // The view's paper in a colour of its own, painted by the graphics
    // context as the application's paper is; the application's comes back
    // at the end of the test.
    static constexpr COLORREF kPaper = RGB(0xFF, 0xF8, 0xE0);
    static constexpr uint32_t kPaperPixel = 0xFFF8E0u;
    void UsePaper()
    {
        static ViewServices views;
        views = GetViewServices();
        application = views;
        views.drawCurrentViewBackground = []() {
            EGraphicsContext* context = GlobalGState.GetCurrentContext();
            ASSERT_NE(context, nullptr);
            DrawColorGuard kept;
            SetDrawColor(kPaper);
            context->Rectangle(FRECT(-10000.0f, 10000.0f, 10000.0f, -10000.0f), 0.0f, true, 0);
        };
        SetViewServices(&views);
        paperUsed = true;
    }
    int CountPixels(uint32_t colour) const
    {
        int count = 0;
        for (int y = 0; y < kViewHeight; ++y)
            for (int x = 0; x < kViewWidth; ++x)
                count += ViewPixel(x, y) == colour ? 1 : 0;
        return count;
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
    static inline ViewServices application{};
    bool paperUsed = false;
    HWND mainFrame = nullptr;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
    HWND savedMain = nullptr;
    DISPLIST* savedList = nullptr;
};

}  // namespace

TEST_F(RegionHighlight, TheSpanRectangleReachesTwelveAboveAndBelowTheStaffBetweenItsPositions)
{
    const IMTRACKER cell = Cell(1, 1, 2);
    EHRECT whole;
    cell.GetSpanDeviceRect(&whole, 0, kTrackerSpanEnd);
    // 12 VVPU are 4 pixels.
    EXPECT_EQ(whole, (EHRECT{20, 16, 120, 56}));
    struct Case {
        int32_t start;
        int32_t end;
        int32_t left;
        int32_t right;
    };
    const int32_t half = XOfVdu(cell, 2048);
    ASSERT_GT(half, 0);
    const Case cases[] = {
        {0, kTrackerSpanEnd, 20, 120},
        {2048, kTrackerSpanEnd, 20 + half, 120},
        {0, 2048, 20, 20 + half},
        // A span that starts at the end of the measure is empty there.
        {kTrackerSpanEnd, kTrackerSpanEnd, 120, 120},
    };
    for (const Case& c : cases) {
        EHRECT r;
        CellRect(cell, &r, c.start, c.end);
        EXPECT_EQ(r.left, c.left) << c.start << " " << c.end;
        EXPECT_EQ(r.right, c.right) << c.start << " " << c.end;
        EXPECT_EQ(r.top, 16);
        EXPECT_EQ(r.bottom, 56);
    }
    // The scale comes back.
    EXPECT_EQ(GlobalGState.GetScale(), 100.0f);
}

TEST_F(RegionHighlight, WholeMeasuresJoinIntoOneTallRectanglePerSystemAndAnEraseGrowsEveryCell)
{
    const IMTRACKER first = Cell(1, 1, 2);
    const IMTRACKER second = Cell(1, 2, 2, 150 * 64, 54 * 64);
    const IMTRACKER otherSystem = Cell(2, 1, 2);
    STVLIST<EHRECT> whole;
    AddCellRect(whole, kRegionFeedbackHighlight, first, true, 0, kTrackerSpanEnd);
    AddCellRect(whole, kRegionFeedbackHighlight, second, true, 0, kTrackerSpanEnd);
    AddCellRect(whole, kRegionFeedbackHighlight, otherSystem, true, 0, kTrackerSpanEnd);
    ASSERT_EQ(whole.GetCount(), 2);
    // 10 pixels taller at top and bottom, from the first staff's top to the
    // second's bottom.
    EXPECT_EQ(whole.GetItems()[0], (EHRECT{20, 6, 120, 116}));
    EXPECT_EQ(whole.GetItems()[1], (EHRECT{20, 6, 120, 66}));

    STVLIST<EHRECT> cells;
    AddCellRect(cells, kRegionFeedbackHighlight, first, false, 0, kTrackerSpanEnd);
    AddCellRect(cells, kRegionFeedbackErase, second, false, 0, kTrackerSpanEnd);
    ASSERT_EQ(cells.GetCount(), 2);
    EXPECT_EQ(cells.GetItems()[0], (EHRECT{20, 16, 120, 56}));
    EXPECT_EQ(cells.GetItems()[1], (EHRECT{17, 63, 123, 109}));
}

TEST_F(RegionHighlight, ARegionWithoutCellsOnScreenDrawsNothing)
{
    trackers.AddTracker(Cell(1, 1, 1));
    const EREGION region(kScoreIUList, 1, 3, 0, 1, 3, kTrackerSpanEnd);
    STVLIST<EHRECT> rects;
    EXPECT_EQ(DrawRegionFeedback(nullptr, region, nullptr, kRegionFeedbackHighlight, nullptr, nullptr, nullptr,
                                 nullptr, false, false, false, &rects),
              0);
    EXPECT_EQ(rects.GetCount(), 0);
    const RECT box = WindowInkBox(view);
    EXPECT_GT(box.left, box.right);
}

TEST_F(RegionHighlight, SelectingAStaffMeasureHighlightsItsCellAndLettingGoClearsIt)
{
    trackers.AddTracker(Cell(1, 1, 1));
    trackers.AddTracker(Cell(1, 1, 2));
    const IMTRACKER& cell = *trackers.GetTracker(1);
    EHRECT span;
    cell.GetSpanDeviceRect(&span, 0, kTrackerSpanEnd);

    // A black block of music in the cell, in the view's display list.
    DISPLIST screen;
    screen.StartRecording(100.0f);
    const DLDATA_RECTANGLE block(FRECT(90.0f, 270.0f, 120.0f, 240.0f), EPEN(), true, 0);
    screen.AddRecord(&block, nullptr);
    screen.StopRecording();
    SetScreenDisplayList(&screen);

    cell.Redraw(kHighlightSelected);
    // The music is drawn again over the highlight.
    EXPECT_EQ(ViewPixel(35, 35), 0x000000u);
    EREGION selected;
    GetCurERegion(&selected, true);
    EXPECT_EQ(selected.GetStartMeas(), 2);
    const RECT box = WindowInkBox(view);
    ASSERT_LE(box.left, box.right) << "no highlight drawn";
    // One staff of two: the cell exactly, its last row and column outside.
    EXPECT_EQ(box.left, span.left);
    EXPECT_EQ(box.right, span.right - 1);
    EXPECT_EQ(box.top, span.top);
    EXPECT_EQ(box.bottom, span.bottom - 1);
    // The whole cell is covered, in the highlight colour lightened towards white.
    const uint32_t centre = ViewPixel((span.left + span.right) / 2, (span.top + span.bottom) / 2);
    EXPECT_NE(centre, 0xFFFFFFu);
    EXPECT_EQ(ViewPixel(span.left + 2, span.top + 2), centre);
    EXPECT_EQ(ViewPixel(span.right - 3, span.bottom - 3), centre);
    // The first measure's cell stays white.
    EXPECT_EQ(ViewPixel(span.left - 5, (span.top + span.bottom) / 2), 0xFFFFFFu);

    UsePaper();
    cell.Redraw(kHighlightNormal);
    EXPECT_TRUE(IsCurERegionEmpty());
    EXPECT_EQ(CountPixels(centre), 0);
    EXPECT_EQ(ViewPixel((span.left + span.right) / 2, (span.top + span.bottom) / 2), kPaperPixel);
    EXPECT_EQ(ViewPixel(35, 35), 0x000000u);
    SetScreenDisplayList(nullptr);
    // Erasing reaches 3 pixels around the cell, and no further.
    const RECT after = WindowInkBox(view);
    EXPECT_EQ(after.left, span.left - 3);
    EXPECT_EQ(after.right, span.right + 3 - 1);
    EXPECT_EQ(after.top, span.top - 3);
    EXPECT_EQ(after.bottom, span.bottom + 3 - 1);
}

TEST_F(RegionHighlight, AHighlightMovedOffScreenRepaintsTheOldRectanglesInTwoCalls)
{
    trackers.AddTracker(Cell(1, 1, 2));
    UsePaper();
    SetCurERegionForPart(EREGION(kScoreIUList, 1, 2, 0, 1, 2, kTrackerSpanEnd), -1);
    EXPECT_EQ(DrawRegionSelection(nullptr, kRegionFeedbackHighlight, nullptr, false, true, nullptr), 1);
    const uint32_t highlight = ViewPixel(70, 36);
    ASSERT_NE(highlight, 0xFFFFFFu);
    ASSERT_GT(CountPixels(highlight), 0);

    // The erase call only collects the old rectangles.
    STVLIST<EHRECT> old;
    EXPECT_EQ(DrawRegionSelection(nullptr, kRegionFeedbackErase, nullptr, false, false, &old), 1);
    ASSERT_EQ(old.GetCount(), 1);
    EXPECT_EQ(ViewPixel(70, 36), highlight);
    // The new region has no cell on screen: only the old rectangles are
    // repainted.
    SetCurERegionForPart(EREGION(kScoreIUList, 1, 3, 0, 1, 3, kTrackerSpanEnd), -1);
    EXPECT_EQ(DrawRegionSelection(nullptr, kRegionFeedbackHighlight, nullptr, false, true, &old), 0);
    EXPECT_EQ(CountPixels(highlight), 0);
    EXPECT_EQ(ViewPixel(70, 36), kPaperPixel);
    EXPECT_EQ(ViewPixel(5, 5), 0xFFFFFFu);
}

TEST_F(RegionHighlight, ADropTargetIsFramedAndACellWithoutAStaffIsCrossedOnlyWithOptionB)
{
    trackers.AddTracker(Cell(1, 1, 2));
    IMTRACKER empty = Cell(1, 2, 2, 150 * 64, 54 * 64);
    empty.nonStaffSlot = 1;
    trackers.AddTracker(empty);
    const EREGION target(kScoreIUList, 1, 2, 0, 2, 2, kTrackerSpanEnd);
    EHRECT staffCell;
    CellRect(*trackers.GetTracker(0), &staffCell, 0, kTrackerSpanEnd);
    EHRECT emptyCell;
    CellRect(*trackers.GetTracker(1), &emptyCell, 0, kTrackerSpanEnd);

    STVLIST<EHRECT> frames;
    EXPECT_EQ(DrawRegionFeedback(nullptr, target, nullptr, kRegionFeedbackTarget, nullptr, nullptr, nullptr, &frames,
                                 false, false, false, nullptr),
              1);
    ASSERT_EQ(frames.GetCount(), 1);
    // Three pixels wide, one pixel inside the cell; the inside stays white.
    EXPECT_EQ(frames.GetItems()[0], (EHRECT{staffCell.left + 1, staffCell.top + 1, staffCell.right - 1,
                                            staffCell.bottom - 1}));
    EXPECT_NE(ViewPixel(staffCell.left + 2, (staffCell.top + staffCell.bottom) / 2), 0xFFFFFFu);
    EXPECT_EQ(ViewPixel((staffCell.left + staffCell.right) / 2, (staffCell.top + staffCell.bottom) / 2), 0xFFFFFFu);
    const int cx = (emptyCell.left + emptyCell.right) / 2;
    const int cy = (emptyCell.top + emptyCell.bottom) / 2;
    EXPECT_EQ(ViewPixel(emptyCell.left + 2, cy), 0xFFFFFFu) << "a cell without a staff is left alone";

    frames.SetCount(0);
    EXPECT_EQ(DrawRegionFeedback(nullptr, target, nullptr, kRegionFeedbackTarget, nullptr, nullptr, nullptr, &frames,
                                 false, true, false, nullptr),
              2);
    ASSERT_EQ(frames.GetCount(), 2);
    // The crossed cell: framed, with ink where its diagonals meet.
    EXPECT_NE(ViewPixel(emptyCell.left + 2, cy), 0xFFFFFFu);
    bool crossed = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            crossed = crossed || ViewPixel(cx + dx, cy + dy) != 0xFFFFFFu;
    EXPECT_TRUE(crossed);
}

}  // namespace region_highlight_test
