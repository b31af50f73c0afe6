// Which cell lies under a device point, which is nearest and in which
// direction, which page the point is on; the hit lists over the tracker
// list and the stored reports looked up again on the list they belong to.
#include <gtest/gtest.h>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/view_mode.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/view/handle_size.h"

namespace tracker_hit_tests_test {

constexpr int32_t kBase = 1000;  // device y of page y 0

// A cell of a staff: left and width across, the top line at page y `top`
// and the bottom line 96 VVPU lower (one device unit per VVPU).
IMTRACKER Cell(int16_t system, int16_t staff, int16_t measure, int32_t left, int32_t width, int32_t top,
               int16_t page = 1)
{
    IMTRACKER cell;
    cell.system = system;
    cell.staff = staff;
    cell.slot = staff;
    cell.measure = measure;
    cell.page = page;
    cell.left = left;
    cell.cellLeft = left;
    cell.width = int16_t(width);
    // The width is stored in 16 bits, so tests must keep it at or below 32767.
    cell.topLineY = top;
    // Page y grows upward, so the bottom line is found by subtracting: a top at -200 gives a
    // bottom at -296.
    cell.bottomLineY = top - 96;
    cell.staffY = top;
    return cell;
}

// The device y of a page y.
int32_t Dy(int32_t pageY)
{
    // Device y grows downward while page y grows upward, hence the subtraction: page y 0 is device
    // 1000 and page y -96 is device 1096. In the tests, subtracting from a Dy result therefore
    // moves a point up.
    return kBase - pageY;
}

// Builds an entry with a single note whose box equals the entry's own: 10 units wide from x and 5
// to each side of y, in 64ths. For x 150 and y -48 that is 150 to 160 across and -43 to -53 in
// height.
ENTREPORT NoteheadAt(int32_t number, int32_t x, int32_t y)
{
    ENTREPORT entry;
    entry.entryNumber = number;
    entry.entryFlags = kEntryReportNoteEntry;
    entry.noteCount = 1;
    entry.SetBoundsFromFixedRect(ERECT(x * 64, (y + 5) * 64, (x + 10) * 64, (y - 5) * 64));
    NOTEREPORT note;
    note.noteId = 1;
    note.noteWord = 1u << 16;
    note.SetBoundsFromFixedRect(ERECT(x * 64, (y + 5) * 64, (x + 10) * 64, (y - 5) * 64));
    entry.noteTable.push_back(note);
    return entry;
}

// Fixes the scale, displacement and device base so that the device points in the tests can be
// worked out by hand. It also makes its own empty list the current one, which the hit tests read
// without being passed it.
class TrackerHitTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetViewScale(100.0f);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(kBase);
        SetHandleSize(8, 8);
        // Scroll view lets cells be found without any page in the list; in page view a point
        // outside every page locates nothing.
        list.SetViewMode(int16_t(kScrollViewMode));
        SetCurrentTrackerList(&list);
    }
    // The list is a member of the fixture, so the current pointer is cleared before the list is
    // destroyed.
    void TearDown() override { SetCurrentTrackerList(nullptr); }

    GraphicsStateGuard state;
    IMTREPORTLIST list;
};

}  // namespace tracker_hit_tests_test

using namespace tracker_hit_tests_test;

TEST_F(TrackerHitTests, WithoutAListNothingIsHitOrLocated)
{
    // Undoes what SetUp did, so that the functions meet a null current list.
    SetCurrentTrackerList(nullptr);
    IMTRACKER out;
    POINT point{5, 5};
    int32_t code = 0;
    EXPECT_EQ(HitTestStaffTrackers(point, &out, 0, true, true), -1);
    EXPECT_EQ(HitTestStaffTrackersSnap(&point, &out, 0, true, true), -1);
    EXPECT_EQ(LocateTrackerForItem(point, 0, 0, false, &code, &out, true, true, -1), -1);
    EXPECT_EQ(code, kCellInside);
    // Page 0 means that the point is on no page.
    EXPECT_EQ(GetPageAtPoint(point), 0);
    STVLIST<ITEMREF> hits;
    EXPECT_FALSE(CollectHitsInRect(RECT{5, 5, 5, 5}, 0xFFFFFFFF, 0, hits));
}

TEST_F(TrackerHitTests, ACellReachesTwelveVvpuAboveItsTopLineAndIncludesItsRightEdge)
{
    // In device units this cell runs from x 100 to 300 and from y 1000 to 1096. With the tolerance
    // of 12, y 988 still hits and y 987 misses. The sides have no tolerance, so x 99 and x 301
    // both miss.
    list.AddTracker(Cell(1, 1, 1, 100, 200, 0));
    const struct {
        POINT point;
        int32_t expected;
    } cases[] = {
        {{150, Dy(0) - 11}, 0},   // 11 above the top line
        {{150, Dy(0) - 12}, 0},   // at the tolerance, edges included
        {{150, Dy(0) - 13}, -1},  // farther
        {{150, Dy(-96) + 12}, 0}, // below the bottom line within it
        {{300, Dy(-50)}, 0},      // the right-edge pixel
        {{301, Dy(-50)}, -1},
        {{99, Dy(-50)}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTestStaffTrackers(c.point, nullptr, 0, false, false), c.expected)
            << c.point.x << "," << c.point.y;
}

TEST_F(TrackerHitTests, SnapExcludesTheRightEdgeAndMovesANearPointOntoTheLine)
{
    list.AddTracker(Cell(1, 1, 1, 100, 200, 0));
    // The same x of 300 hits in the plain test above. Snap leaves it out, so cells that share an
    // edge do not both claim it.
    POINT edge{300, Dy(-50)};
    EXPECT_EQ(HitTestStaffTrackersSnap(&edge, nullptr, 0, false, false), -1);

    // The point is passed by address because Snap rewrites it: y 992 lies 8 above the top line and
    // becomes 1000.
    POINT above{150, Dy(0) - 8};
    IMTRACKER out;
    EXPECT_EQ(HitTestStaffTrackersSnap(&above, &out, 0, false, false), 0);
    EXPECT_EQ(above.y, Dy(0)) << "onto the top line";
    EXPECT_EQ(out.staff, 1);

    // Device y 1101 lies 5 below the bottom line at 1096, so it is pulled up to that line.
    POINT below{150, Dy(-96) + 5};
    EXPECT_EQ(HitTestStaffTrackersSnap(&below, nullptr, 0, false, false), 0);
    EXPECT_EQ(below.y, Dy(-96)) << "onto the bottom line";

    // Device y 1040 is between the two lines, so the point counts as a hit but is not moved.
    POINT between{150, Dy(-40)};
    EXPECT_EQ(HitTestStaffTrackersSnap(&between, nullptr, 0, false, false), 0);
    EXPECT_EQ(between.y, Dy(-40)) << "left where it was";
}

TEST_F(TrackerHitTests, APlaceholderOrNonStaffCellUnderThePointEndsTheHitTestUnlessAccepted)
{
    IMTRACKER placeholder = Cell(1, kPlaceholderStaffNumber, 1, 100, 200, 0);
    list.AddTracker(placeholder);
    list.AddTracker(Cell(1, 2, 1, 100, 200, 0));
    const POINT point{150, Dy(-40)};
    // Both cells cover the point, but the search stops at the first one under it. The refused
    // placeholder gives -1 instead of letting the real staff behind it be found.
    EXPECT_EQ(HitTestStaffTrackers(point, nullptr, 0, false, false), -1) << "the later cell is not reached";
    // With the first flag set the placeholder itself is the answer, hence index 0 and not 1.
    EXPECT_EQ(HitTestStaffTrackers(point, nullptr, 0, true, false), 0);
}

TEST_F(TrackerHitTests, TheNearestCellAndItsDirection)
{
    // Two staves of one measure (tops at 0 and -200) and the next measure.
    list.AddTracker(Cell(1, 1, 1, 100, 200, 0));
    list.AddTracker(Cell(1, 2, 1, 100, 200, -200));
    list.AddTracker(Cell(1, 1, 2, 300, 200, 0));
    list.AddTracker(Cell(1, 2, 2, 300, 200, -200));
    // The codes tell where the point lies as seen from the chosen cell: x 50 is left of a cell
    // that starts at 100. At page y -190 the point is 10 above cell 1, within the tolerance of the
    // plain hit test, yet the code is kCellAbovePoint and not kCellInside.
    const struct {
        POINT point;
        int32_t index;
        int32_t code;
    } cases[] = {
        {{150, Dy(-40)}, 0, kCellInside},
        {{150, Dy(-110)}, 0, kCellBelowPoint},   // 14 below the upper staff, 90 above the lower
        {{150, Dy(-190)}, 1, kCellAbovePoint},   // 10 above the lower staff
        {{50, Dy(-40)}, 0, kCellLeftOf},
        {{600, Dy(-40)}, 2, kCellRightOf},
        {{50, Dy(60)}, 0, kCellAboveLeft},
        {{600, Dy(60)}, 2, kCellAboveRight},
        {{50, Dy(-400)}, 1, kCellBelowLeft},
        {{600, Dy(-400)}, 3, kCellBelowRight},
        {{350, Dy(-400)}, 3, kCellBelowPoint},
    };
    for (const auto& c : cases) {
        // Fresh for every row, so a code left from the row before cannot make this one pass.
        int32_t code = 0;
        IMTRACKER out;
        EXPECT_EQ(LocateTrackerForItem(c.point, 0, 0, false, &code, &out, false, false, -1), c.index)
            << c.point.x << "," << c.point.y;
        EXPECT_EQ(code, c.code) << c.point.x << "," << c.point.y;
    }
}

TEST_F(TrackerHitTests, EqualDistancesGoToTheLaterCell)
{
    // The two cells differ only in their system and cover the same area, so every point is equally
    // far from both.
    list.AddTracker(Cell(1, 1, 1, 100, 200, 0));
    list.AddTracker(Cell(2, 1, 1, 100, 200, 0));
    int32_t code = 0;
    // The point is inside both cells, and the later one wins with index 1. The plain hit test
    // stops at the first cell under the point instead, so the two functions can name different
    // cells for one point.
    EXPECT_EQ(LocateTrackerForItem(POINT{150, Dy(-40)}, 0, 0, false, &code, nullptr, false, false, -1), 1);
    EXPECT_EQ(LocateTrackerForItem(POINT{50, Dy(-40)}, 0, 0, false, &code, nullptr, false, false, -1), 1);
    EXPECT_EQ(code, kCellLeftOf);
}

TEST_F(TrackerHitTests, InPageViewAPointOutsideEveryPageLocatesNothing)
{
    list.SetViewMode(int16_t(kPageViewMode));
    list.AddTracker(Cell(1, 1, 1, 100, 200, 0));
    // A value that is not expected as a result, so that any write to the code shows.
    int32_t code = 99;
    EXPECT_EQ(LocateTrackerForItem(POINT{150, Dy(-40)}, 0, 0, false, &code, nullptr, false, false, -1), -1);
    EXPECT_EQ(code, 99) << "the code is not written";

    // A page placed around the cell: the point is on page 1.
    Page_Object page(1, 0, -1000, 100.0f);
    // The page box reaches from 0 to 1000 across and from 0 down to -1000, in 64ths, so the point
    // at 150 and -40 falls inside it.
    page.SetBoundsFromFixedRect(ERECT(0, 0, 1000 * 64, -1000 * 64));
    list.pageObjects.AddPage(page);
    EXPECT_EQ(GetPageAtPoint(POINT{150, Dy(-40)}), 1);
    EXPECT_EQ(LocateTrackerForItem(POINT{150, Dy(-40)}, 0, 0, false, &code, nullptr, false, false, -1), 0);
    EXPECT_EQ(code, kCellInside);
    // Both the cell and the point are on page 1, so asking for page 2 finds nothing. The -1 in the
    // other calls leaves the page to be found from the point.
    EXPECT_EQ(LocateTrackerForItem(POINT{150, Dy(-40)}, 0, 0, false, &code, nullptr, false, false, 2), -1)
        << "another page given";
}

TEST_F(TrackerHitTests, EntriesOnlyGiveTheEntryWithItsCellIndexAndStopThere)
{
    list.AddTracker(Cell(1, 1, 1, 100, 200, 0));
    list.AddTracker(Cell(1, 1, 2, 300, 200, 0));
    // Both noteheads sit at x 150 to 160, though cell 1 itself starts at x 300. Hits go by the
    // boxes of the reports and not by the cell's area, so both entries lie under the point.
    list.AddEntryReport(1, 1, 1, NoteheadAt(7, 150, -48));
    list.AddEntryReport(1, 1, 2, NoteheadAt(8, 150, -48));  // the same place in the later cell
    Clef_Object clef;
    clef.SetBoundsFromFixedRect(ERECT(140 * 64, -40 * 64, 170 * 64, -60 * 64));
    list.AddClefReport(1, clef);

    STVLIST<ITEMREF> hits;
    // The second entry would match as well, but with entries as the only kind the search ends at
    // the first cell that gives one, so a single hit with entry 7 comes back.
    ASSERT_TRUE(CollectHitsInRect(RECT{155, Dy(-48), 155, Dy(-48)}, kHitKindEntries, 0, hits));
    ASSERT_EQ(hits.GetCount(), 1);
    const auto* entry = dynamic_cast<const ENTREPORT*>(hits.GetItems()[0].report);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->entryNumber, 7);
    // The index of a hit is that of the cell holding the report, which is what a later lookup of
    // the stored report needs.
    EXPECT_EQ(hits.GetItems()[0].index, 0);

    // With the clef kind too the later cell's clef is collected as well.
    STVLIST<ITEMREF> more;
    ASSERT_TRUE(CollectHitsInRect(RECT{155, Dy(-48), 155, Dy(-48)}, kHitKindEntries | kReportKindClef, 0, more));
    bool clefFound = false;
    // Looks for a clef carrying cell index 1 anywhere in the list, without relying on the order in
    // which the hits were collected.
    for (const ITEMREF& item : more)
        clefFound = clefFound || (dynamic_cast<const Clef_Object*>(item.report) && item.index == 1);
    EXPECT_TRUE(clefFound);
}

TEST_F(TrackerHitTests, PagesOnlyGiveThePageAndPlaceholderCellsCanBeLeftOut)
{
    IMTRACKER placeholder = Cell(1, kPlaceholderStaffNumber, 1, 100, 200, 0);
    list.AddTracker(placeholder);
    // The entry and the clef both lie under the test point and belong to the placeholder cell, so
    // the last call can show whether they are left out along with it.
    list.AddEntryReport(1, kPlaceholderStaffNumber, 1, NoteheadAt(3, 150, -48));
    Clef_Object clef;
    clef.SetBoundsFromFixedRect(ERECT(140 * 64, -40 * 64, 170 * 64, -60 * 64));
    list.AddClefReport(0, clef);
    Page_Object page(1, 0, -1000, 100.0f);
    page.SetBoundsFromFixedRect(ERECT(0, 0, 1000 * 64, -1000 * 64));
    list.pageObjects.AddPage(page);
    const RECT point{155, Dy(-48), 155, Dy(-48)};

    STVLIST<ITEMREF> pages;
    // Asked for alone, this kind gives the page and passes over the entry and the clef at the same
    // point.
    ASSERT_TRUE(CollectHitsInRect(point, kHitKindPagesOnly, 0, pages));
    ASSERT_EQ(pages.GetCount(), 1);
    EXPECT_NE(dynamic_cast<const Page_Object*>(pages.GetItems()[0].report), nullptr);

    STVLIST<ITEMREF> all;
    // Combined with other kinds it no longer shuts them out; the page is simply added to the entry
    // and the clef.
    ASSERT_TRUE(CollectHitsInRect(point, kHitKindPagesOnly | kHitKindEntries | kReportKindClef, 0, all));
    EXPECT_EQ(all.GetCount(), 3) << "the entry, the clef and the page";

    STVLIST<ITEMREF> without;
    ASSERT_TRUE(CollectHitsInRect(point, kHitKindPagesOnly | kHitKindEntries | kReportKindClef,
                                  kHitOptionNoPlaceholders, without));
    ASSERT_EQ(without.GetCount(), 1) << "the placeholder cell's lists are passed too";
    EXPECT_NE(dynamic_cast<const Page_Object*>(without.GetItems()[0].report), nullptr);
}

TEST_F(TrackerHitTests, AStoredReportIsLookedUpInTheListItIsAskedOfNotTheCurrentOne)
{
    // A second list that is never made current, so a lookup that went to the current list instead
    // would find nothing.
    IMTREPORTLIST other;
    other.AddTracker(Cell(1, 1, 1, 100, 200, 0));
    Clef_Object clef;
    clef.entryIndex = 2;
    clef.SetBoundsFromFixedRect(ERECT(140 * 64, -40 * 64, 170 * 64, -60 * 64));
    other.AddClefReport(0, clef);
    ITEMREF item(clef);
    // A clef is kept per cell, so the reference has to carry the cell's index before it can be
    // looked up.
    item.SetIndex(0);
    // The current list has no cell at all.
    EXPECT_EQ(FindStoredReport(item), nullptr);
    const Report_Object* stored = FindStoredReportIn(other, item);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(dynamic_cast<const Clef_Object*>(stored)->entryIndex, 2);
    EXPECT_TRUE(RemoveStoredReportFrom(other, item));
    EXPECT_EQ(FindStoredReportIn(other, item), nullptr);
    // The first removal took the clef, so a second one with the same reference reports failure.
    EXPECT_FALSE(RemoveStoredReportFrom(other, item));

    // A cell is found by its staff and measure wherever it moved.
    list.AddTracker(Cell(1, 4, 9, 100, 200, 0));
    list.AddTracker(Cell(1, 5, 9, 100, 200, -200));
    // Only the system, staff and measure are meaningful here. The position and width are 0, so the
    // -200 read below can only come from the stored cell.
    ITEMREF cellItem(Cell(1, 5, 9, 0, 0, 0));
    const auto* cell = dynamic_cast<const IMTRACKER*>(FindStoredReport(cellItem));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->topLineY, -200);
    EXPECT_FALSE(RemoveStoredReportFrom(list, cellItem)) << "a cell cannot be removed";
}

TEST_F(TrackerHitTests, TiesAndPageTextsFindTheirStoredReportsByTheirKeys)
{
    Tie_Object tie;
    tie.firstEntry = 12;
    tie.firstNoteId = 2;
    // The lookup key below does not set this value, which makes it a mark of the stored tie.
    tie.points[0] = 7;
    list.multiReports.Add(tie);
    Page_Att_Text_Object text;
    text.pageNumber = 1;
    text.incidence = 3;
    list.pageReports.AddPageText(text);

    Tie_Object key;
    key.firstEntry = 12;
    key.firstNoteId = 2;
    const auto* storedTie = dynamic_cast<const Tie_Object*>(FindStoredReport(ITEMREF(key)));
    ASSERT_NE(storedTie, nullptr);
    EXPECT_EQ(storedTie->points[0], 7) << "the stored report, not the key";
    // The first entry still matches, but another note of that entry is another tie.
    key.firstNoteId = 3;
    EXPECT_EQ(FindStoredReport(ITEMREF(key)), nullptr);

    const Report_Object* storedText = FindStoredReport(ITEMREF(text));
    ASSERT_NE(storedText, nullptr);
    // The result points at the list's own element and not at a copy, so it must not be used once
    // that report is removed, as happens next.
    EXPECT_EQ(storedText, &list.pageReports.texts[0]);
    EXPECT_TRUE(RemoveStoredReportFrom(list, ITEMREF(text)));
    EXPECT_EQ(FindStoredReport(ITEMREF(text)), nullptr);
}
