// The baseline strips beside the staff: the levels they read, one drag of
// a handle as one undo step with the mouse captured, the walk to the next
// staff's tracker and the status text that never passes its buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../tools/chord_tool_document.h"
#include "stv/markingtools/base_line_window.h"
#include "stv/shell/status_bar.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/baseline_records.h"
#include "velmar/layout/view_mode.h"
#include "velmar/reports/page_device_rect.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/tracker_hit_lists.h"

namespace base_line_window_test {

namespace {

constexpr int16_t kAbove = 1011;

class BaselineStrip : public ChordToolDocument {
protected:
    void TearDown() override
    {
        strip.Close();
        ChordToolDocument::TearDown();
    }
    // The point in the strip on the handle of a level.
    POINT OnHandle(int32_t level) const
    {
        return POINT{LONG(-level * (strip.GetIconWidth() + 1) + 2),
                     LONG(strip.GetHandleY(level) + strip.GetIconHeight() / 2)};
    }
    void Send(UINT message, POINT p) { SendMessageA(strip.GetWindow(), message, 0, MAKELPARAM(p.x, p.y)); }
    static std::string UndoText()
    {
        char text[128] = {};
        GetUndoMenuText(text, sizeof text, 0);
        return text;
    }

    BaseLineWindow strip;
};

}  // namespace

TEST_F(BaselineStrip, MissingRecordsReadAsTheDefaultAtDocumentLevelAndZeroBelow)
{
    struct Case {
        int16_t kind;
        const char* what;
    };
    // 1014 is a record tag but no kind: it has no records at all.
    for (const Case& c : {Case{kAbove, "a kind"}, Case{1014, "not a kind"}, Case{1099, "unknown"}}) {
        BaseLineWindow levels;
        levels.SetDefaultOffset(36);
        ASSERT_TRUE(levels.Open(nullptr, view, TrackerIndexOf(kUpperStaff, 2), c.kind, false, 12, 0));
        EXPECT_TRUE(levels.IsOpen());
        EXPECT_EQ(levels.GetLevelValue(0), 36) << c.what;
        EXPECT_EQ(levels.GetLevelValue(-1), 0) << c.what;
        EXPECT_EQ(levels.GetLevelValue(-2), 0) << c.what;
        EXPECT_EQ(levels.GetTotal(), 36) << c.what;
        levels.Close();
        EXPECT_FALSE(levels.IsOpen());
    }
}

TEST_F(BaselineStrip, AdjustingALevelMakesItsRecordAndTheDocumentLevelStartsAtTheDefault)
{
    strip.SetDefaultOffset(36);
    ASSERT_TRUE(strip.Open(nullptr, view, TrackerIndexOf(kUpperStaff, 1), kAbove, false, 12, 0));
    strip.AdjustLevel(-1, 12);
    strip.AdjustLevel(0, -6);
    strip.AdjustLevel(-2, 4);
    strip.AdjustLevel(-3, 9);
    Baseline record;
    ASSERT_TRUE(LoadBaseline(&record, kAbove, 0, kUpperStaff));
    EXPECT_EQ(record.offset, 12);
    ASSERT_TRUE(LoadBaseline(&record, kAbove, 0, 0));
    EXPECT_EQ(record.offset, 30);
    ASSERT_TRUE(LoadBaseline(&record, kAbove, 1, kUpperStaff));
    EXPECT_EQ(record.offset, 4);
    EXPECT_EQ(strip.GetWindowOffset(), 9);
    EXPECT_EQ(strip.GetTotal(), 46);
    EXPECT_EQ(strip.GetMaxPartialSum(), 46);
    EXPECT_EQ(strip.GetMinPartialSum(), 0);
}

TEST_F(BaselineStrip, ADragOfAHandleIsOneUndoStepWithTheMouseCaptured)
{
    struct Case {
        int16_t kind;
        int32_t undoId;
    };
    const Case cases[] = {{1010, 5245}, {1011, 57548}, {1012, 57549}, {1013, 5246}, {1017, 5316}};
    for (const Case& c : cases)
        EXPECT_EQ(GetBaselineDragUndoId(c.kind), c.undoId) << c.kind;

    ASSERT_TRUE(strip.Open(nullptr, view, TrackerIndexOf(kUpperStaff, 1), kAbove, false, 12, 0));
    const int32_t steps = HistorySize();
    const POINT grab = OnHandle(-1);
    Send(WM_LBUTTONDOWN, grab);
    EXPECT_EQ(strip.GetGrabbedLevel(), -1) << "level -1 is grabbed, told apart from no level";
    EXPECT_TRUE(strip.HasCapture());
    EXPECT_EQ(GetCapture(), strip.GetWindow());
    // Twelve device units up, one VVPU each.
    Send(WM_MOUSEMOVE, POINT{grab.x, grab.y - 5});
    Send(WM_MOUSEMOVE, POINT{grab.x, grab.y - 12});
    Send(WM_LBUTTONUP, POINT{grab.x, grab.y - 12});
    EXPECT_FALSE(strip.HasCapture());
    EXPECT_NE(GetCapture(), strip.GetWindow());
    EXPECT_EQ(strip.GetGrabbedLevel(), BaseLineWindow::kNoLevel);
    Baseline record;
    ASSERT_TRUE(LoadBaseline(&record, kAbove, 0, kUpperStaff));
    EXPECT_EQ(record.offset, 12);
    EXPECT_EQ(HistorySize(), steps + 1) << "the whole drag is one undo step";
    EXPECT_NE(UndoText().find("Expression Baseline Above"), std::string::npos) << UndoText();
    EXPECT_STREQ(GetStatusBarText(), "Ready") << "the status line is back to idle";
}

TEST_F(BaselineStrip, AClickBesideEveryHandleGrabsNothing)
{
    ASSERT_TRUE(strip.Open(nullptr, view, TrackerIndexOf(kUpperStaff, 1), kAbove, false, 12, 0));
    const int32_t steps = HistorySize();
    POINT away = OnHandle(0);
    away.y += 40;
    Send(WM_LBUTTONDOWN, away);
    EXPECT_EQ(strip.GetGrabbedLevel(), BaseLineWindow::kNoLevel);
    EXPECT_FALSE(strip.HasCapture());
    Send(WM_LBUTTONUP, away);
    EXPECT_EQ(HistorySize(), steps);
    // Hovering over a handle highlights it.
    Send(WM_MOUSEMOVE, OnHandle(-2));
    EXPECT_EQ(strip.GetHighlightedLevel(), -2);
    Send(WM_MOUSEMOVE, away);
    EXPECT_EQ(strip.GetHighlightedLevel(), BaseLineWindow::kNoLevel);
}

TEST_F(BaselineStrip, TheStatusTextStopsBeforeThePieceThatWouldPassItsBuffer)
{
    ASSERT_TRUE(strip.Open(nullptr, view, TrackerIndexOf(kUpperStaff, 1), kAbove, false, 12, 0));
    const std::string normal = strip.BuildStatusText(BaseLineWindow::kNoLevel);
    EXPECT_EQ(normal.find('('), std::string::npos) << normal;
    EXPECT_NE(normal.find("Total: "), std::string::npos) << normal;
    const std::string marked = strip.BuildStatusText(-1);
    EXPECT_NE(marked.find("(Staff: "), std::string::npos) << marked;
    // Huge values make long pieces: the text is cut at a piece boundary.
    strip.AdjustLevel(0, 2000000000);
    strip.AdjustLevel(-1, 2000000000);
    strip.AdjustLevel(-2, -2000000000);
    const std::string full = strip.BuildStatusText(BaseLineWindow::kNoLevel);
    EXPECT_LE(full.size(), 255u);
}

// In page view the strip stands just left of its staff's page while the
// view shows room there, and at the view's left edge when it does not: it
// covers the page only when nothing of the desk is left of it.
TEST_F(BaselineStrip, InPageViewTheStripStandsLeftOfThePageWhereThereIsRoom)
{
    const int32_t width = 12 + 6;
    for (const int32_t pageLeft : {200, 60, 5}) {
        SCOPED_TRACE(pageLeft);
        trackers.pageObjects.Clear();
        Page_Object page;
        page.pageNumber = Tracker(kUpperStaff, 1).page;
        const ERECT placed = HitDeviceRectToPage(RECT{pageLeft, 0, 3000, 2000});
        page.bounds = FRECT(float(placed.left), float(placed.top), float(placed.right), float(placed.bottom));
        ASSERT_TRUE(trackers.pageObjects.AddPage(page));
        RECT pageRect{0, 0, 0, 0};
        ASSERT_TRUE(GetPageDeviceRect(page.pageNumber, &pageRect));
        ASSERT_EQ(GetCurrentViewMode(), kPageViewMode);
        ASSERT_TRUE(strip.Open(nullptr, view, TrackerIndexOf(kUpperStaff, 1), kAbove, false, 12, 0));
        const RECT r = strip.GetWindowRect();
        EXPECT_EQ(r.right - r.left, width);
        if (pageRect.left >= width) {
            EXPECT_EQ(r.right, pageRect.left) << "on the desk, against the page's edge";
        } else {
            EXPECT_EQ(r.left, 0) << "no room on the desk: at the view's left edge";
        }
        strip.Close();
    }
}

// A drawing of the view that moves the staff (scrolled, another page) moves
// the strip with it; a drawing that leaves the staff where it was leaves the
// strip alone, and another tracker takes the strip to its staff.
TEST_F(BaselineStrip, TheStripFollowsItsStaffWhenTheViewIsDrawnAgain)
{
    const int32_t upper = TrackerIndexOf(kUpperStaff, 1);
    ASSERT_TRUE(strip.Open(nullptr, view, upper, kAbove, false, 12, 0));
    const RECT first = strip.GetWindowRect();
    strip.Follow(upper);
    EXPECT_EQ(strip.GetWindowRect().top, first.top) << "a staff that stayed keeps its strip";
    IMTRACKER* shifted = trackers.GetTrackerToChange(upper);
    shifted->staffY -= 150;
    shifted->topLineY -= 150;
    shifted->bottomLineY -= 150;
    strip.Follow(upper);
    const RECT moved = strip.GetWindowRect();
    EXPECT_NE(moved.top, first.top) << "the strip went with its staff";
    EXPECT_EQ(moved.bottom - moved.top, first.bottom - first.top);
    strip.Follow(TrackerIndexOf(kLowerStaff, 1));
    EXPECT_EQ(strip.GetTrackerIndex(), TrackerIndexOf(kLowerStaff, 1));
    EXPECT_NE(strip.GetWindowRect().top, moved.top) << "beside the other staff";
}

TEST_F(BaselineStrip, TheNextStaffTrackerFollowsTheStaffListSlots)
{
    IMTREPORTLIST list;
    for (int16_t slot = 1; slot <= 3; ++slot) {
        IMTRACKER t;
        t.system = 1;
        t.measure = 1;
        t.slot = slot;
        t.staff = slot == 1 ? int16_t(0x7FFF) : slot;
        t.staffList = 4;
        list.AddTracker(t);
    }
    IMTRACKER plain;
    plain.system = 1;
    plain.measure = 2;
    plain.staff = 5;
    plain.slot = 1;
    list.AddTracker(plain);
    const int32_t lone = 3;
    SetCurrentTrackerList(&list);
    EXPECT_EQ(GetNextStaffTracker(0), 1) << "the special staff gives slot 2";
    EXPECT_EQ(GetNextStaffTracker(1), 2);
    EXPECT_EQ(GetNextStaffTracker(2), -1) << "after the last slot there is none";
    EXPECT_EQ(GetNextStaffTracker(lone), lone) << "a tracker outside a staff list stays";
    SetCurrentTrackerList(&trackers);
}

}  // namespace base_line_window_test
