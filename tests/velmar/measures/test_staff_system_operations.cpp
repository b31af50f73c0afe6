// Inserting, deleting and spreading staff systems.
#include <gtest/gtest.h>

#include <vector>

#include "measure_edit_document.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/options/page_format.h"

namespace staff_system_operations_test {

// Checks that a system's margin, staff list and staff size follow it when its number shifts, and
// how free page height turns into distance between systems. The renumbering tests build real
// measures in runs of four and let a layout pass make the systems. The spreading tests skip that
// pass and store bare page and system records, so the heights are exact. Both then call the
// operation and read the stored records back, so a value marked before the call shows where its
// system went.
class StaffSystemOperations : public MeasureEditDocument {
protected:
    // Measures in frozen runs of four, laid out: one system per run.
    void LayOutRuns(int16_t measures, int16_t staves = 1)
    {
        BuildScore(measures, staves);
        // A run's end is the first measure after it: 16 measures give 1 to 5, 5 to 9, 9 to 13 and
        // 13 to 17. The measure count should be a multiple of four, or the last run reaches past
        // the score.
        for (int16_t first = 1; first <= measures; first = int16_t(first + 4))
            StoreRun(first, int16_t(first + 4));
        UpdateLayout(0, 1, false, -1, false, false, false);
    }
    static int16_t SystemCount()
    {
        // Counts up from system 1 to the first missing number, so a gap in the numbering ends the
        // count.
        int16_t count = 0;
        while (SystemSpecExists(int16_t(count + 1)))
            ++count;
        return count;
    }
    static StaffSystemSpec System(int16_t number)
    {
        StaffSystemSpec spec;
        // EXPECT rather than ASSERT, because a fatal assertion can't return from a function with a
        // result. A missing system fails the test but still hands back a default spec.
        EXPECT_TRUE(spec.Load(number)) << number;
        return spec;
    }
    static void MarkSystem(int16_t number, int16_t left)
    {
        // The left margin serves as a name tag, telling which old system now sits under a number.
        // A failed ASSERT here leaves only this helper, not the calling test.
        StaffSystemSpec spec = System(number);
        spec.left = left;
        ASSERT_TRUE(spec.Save(number));
    }
    static void StoreStaffSize(int16_t system, int16_t percent)
    {
        StaffSystemSpec spec = System(system);
        spec.SetStaffPercent(1, percent);
        ASSERT_TRUE(spec.Save(system));
    }
    // Stored systems of given heights on page 1, the page's layout space
    // known; no layout pass runs.
    static int32_t StoreSpreadPage(const std::vector<int16_t>& bottoms)
    {
        // Page 1 is saved under its own number and starts at system 1. A second call overwrites
        // the same records, which lets a test learn the layout space first and then choose heights
        // from it.
        PageSpec page;
        page.SetFromPageFormat(1, 1, PAGEFORMAT());
        EXPECT_TRUE(page.Save(1));
        for (size_t i = 0; i < bottoms.size(); ++i) {
            StaffSystemSpec spec;
            spec.mestart = int16_t(i + 1);
            spec.mend = int16_t(i + 2);
            spec.top = 0;
            // Tops are 0 and bottoms negative, so a bottom of -100 makes a system 100 high.
            spec.bottom = bottoms[i];
            EXPECT_TRUE(spec.Save(int16_t(i + 1)));
        }
        return page.GetLayoutSpace();
    }
    static std::vector<int16_t> ExtraDistances(int16_t count)
    {
        std::vector<int16_t> out;
        for (int16_t s = 1; s <= count; ++s)
            out.push_back(System(s).betweenSystems);
        return out;
    }
};

}  // namespace staff_system_operations_test

using staff_system_operations_test::StaffSystemOperations;

TEST_F(StaffSystemOperations, TwoSystemsOfFourBeforeSystemThreeAreFrozenAndLaterSystemsMoveTwoNumbersUp)
{
    LayOutRuns(16, 2);
    ASSERT_EQ(SystemCount(), 4);
    // System 3 shows staff 1 alone in a list of its own.
    ASSERT_TRUE(RemoveInstSlot(3, 2, false));
    ASSERT_EQ(StoredStaves(3), (std::vector<int16_t>{1}));
    MarkSystem(3, 31);
    MarkSystem(4, 41);
    StoreStaffSize(3, 75);
    // Two systems of four measures add 8 to the 16. Old systems 3 and 4 become 5 and 6, and
    // measure 9, where system 3 began, becomes 17.
    ASSERT_TRUE(InsertSystems(3, 2, 4, false, true, false));

    EXPECT_EQ(GetMeasureCount(), 24);
    // System 2's run is untouched, the new systems are runs of four, and
    // the old system 3's run moved behind them.
    EXPECT_EQ(Runs(), (std::vector<std::pair<int16_t, int16_t>>{{1, 5}, {5, 9}, {9, 13}, {13, 17}, {17, 21},
                                                                  {21, 25}}));
    ASSERT_EQ(SystemCount(), 6);
    EXPECT_EQ(System(5).left, 31);
    EXPECT_EQ(System(6).left, 41);
    EXPECT_EQ(System(5).mestart, 17);
    EXPECT_EQ(System(5).GetStaffPercent(1), 75);
    EXPECT_EQ(StoredStaves(5), (std::vector<int16_t>{1}));
    EXPECT_EQ(StoredStaves(6), (std::vector<int16_t>{1, 2}));
    // The staff size must have moved with its system: a record left under number 3 would shrink
    // staff 1 in the first new system.
    EXPECT_FALSE(DetailRecordExists(kStaffSizeTag, 3, 1, 0));
    // The new systems take the page format's margins.
    EXPECT_EQ(System(3).left, PAGEFORMAT().SystemValueB);
    EXPECT_EQ(System(3).mestart, 9);
}

TEST_F(StaffSystemOperations, InsertingBeforeAMissingSystemAppendsTheMeasuresWithoutRenumbering)
{
    LayOutRuns(8);
    MarkSystem(2, 22);
    // Only systems 1 and 2 exist, so the four measures go behind measure 8 as the run 9 to 13.
    ASSERT_TRUE(InsertSystems(9, 1, 4, false, true, false));
    EXPECT_EQ(GetMeasureCount(), 12);
    EXPECT_EQ(System(2).left, 22);
    EXPECT_EQ(Runs().back(), (std::pair<int16_t, int16_t>{9, 13}));
}

TEST_F(StaffSystemOperations, DeletingSystemsMovesTheLaterOnesDownAndCanTakeTheirMeasures)
{
    LayOutRuns(16);
    MarkSystem(4, 44);
    // System 9 doesn't exist, so the call is refused as a whole. The 8 measures left after the
    // next call show that this one removed none.
    EXPECT_FALSE(DeleteSystems(2, 9, false, false));
    ASSERT_TRUE(DeleteSystems(2, 3, true, false));
    EXPECT_EQ(GetMeasureCount(), 8);
    EXPECT_EQ(System(2).left, 44);
}

TEST_F(StaffSystemOperations, APageIsSpreadOnlyWhenItsSystemsFillMoreThanTheFillPercentage)
{
    // Four systems with 300 VVPU left below them.
    const int32_t space = StoreSpreadPage({-100, -100, -100, -100});
    // The heights add up to 100 + 100 + 100 + (space - 600), which is space - 300.
    const int16_t lastBottom = int16_t(-(space - 300 - 300));
    StoreSpreadPage({-100, -100, -100, lastBottom});
    const struct {
        // At 20 the 300 is shared among the three gaps, about 100 each, and the first system gets
        // 0. At 95 the page counts as not full enough and the distances stay as stored.
        int16_t fill;
        std::vector<int16_t> distances;
    } cases[] = {
        {20, {0, -100, -100, -98}},
        {95, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        for (int16_t s = 1; s <= 4; ++s) {
            StaffSystemSpec spec = System(s);
            // Set again for each case, so the first case's result can't pass for an untouched page
            // in the second.
            spec.betweenSystems = 7;
            ASSERT_TRUE(spec.Save(s));
        }
        ASSERT_TRUE(SpaceSystemsOnPages(1, 1, c.fill, false, false, false, true));
        EXPECT_EQ(ExtraDistances(4), c.distances) << c.fill;
    }
}

TEST_F(StaffSystemOperations, APageNinetyPercentFullIsSpreadAtFillTwentyAndLeftAtNinetyFive)
{
    const int32_t space = StoreSpreadPage({-100});
    const int16_t bottom = int16_t(-(space * 9 / 10));
    for (int16_t fill : {20, 95}) {
        // The second system is only 1 high, so the page stays just over 90 percent full, between
        // the two fill values.
        StoreSpreadPage({bottom, -1});
        StaffSystemSpec second = System(2);
        second.mestart = 2;
        second.betweenSystems = 5;
        ASSERT_TRUE(second.Save(2));
        ASSERT_TRUE(SpaceSystemsOnPages(1, 1, fill, false, false, false, true));
        EXPECT_EQ(System(2).betweenSystems != 5, fill == 20) << fill;
    }
}

TEST_F(StaffSystemOperations, ASingleSystemOnAPageOnlyLosesItsExtraDistance)
{
    StoreSpreadPage({-100});
    StaffSystemSpec only = System(1);
    only.betweenSystems = -33;
    ASSERT_TRUE(only.Save(1));
    // Even a fill of 0 gives no spreading here, since one system has no gap to widen; the stored
    // -33 is still cleared.
    ASSERT_TRUE(SpaceSystemsOnPages(1, 1, 0, false, false, false, true));
    EXPECT_EQ(System(1).betweenSystems, 0);
}

TEST_F(StaffSystemOperations, TheLastSystemBeforeANewPageStopsBeforeThePageBreak)
{
    LayOutRuns(16);
    MSPEC third;
    // Measure 9 opens system 3, so a break there makes system 2 the last one on its page.
    ASSERT_TRUE(third.Load(9));
    third.record.newflag = uint16_t(third.record.newflag | 0x0800);
    ASSERT_TRUE(third.Save());
    EXPECT_EQ(LastSystemBeforeNewPage(1, 4), 2);
    // A break on the starting system itself doesn't count, so the search from 3 runs on to 4.
    EXPECT_EQ(LastSystemBeforeNewPage(3, 4), 4);
    EXPECT_EQ(LastSystemBeforeNewPage(3, 9), 4);  // system 5 is missing
    // With the end before the start, the end comes back unchanged.
    EXPECT_EQ(LastSystemBeforeNewPage(4, 2), 2);
}

TEST_F(StaffSystemOperations, FittingFewerThanTwoSystemsPerPageChangesNothing)
{
    LayOutRuns(8);
    MarkSystem(2, 12);
    FitSystemsPerPage(1, 0, 1, true);
    EXPECT_EQ(System(2).left, 12);
}

TEST_F(StaffSystemOperations, FreeSpaceKeepsTheFirstValueOfAPassPerPage)
{
    RecordPageFreeSpace(1, 40, true);
    RecordPageFreeSpace(1, 90, false);
    RecordPageFreeSpace(2, 15, false);
    EXPECT_EQ(GetRecordedPageFreeSpace(1), 40);
    EXPECT_EQ(GetRecordedPageFreeSpace(2), 15);
    EXPECT_EQ(GetRecordedPageFreeSpace(3), 0);
    // Passing true starts a new pass and forgets every page: page 1 drops from 40 to 0, and page 2
    // takes 70 in place of 15.
    RecordPageFreeSpace(2, 70, true);
    EXPECT_EQ(GetRecordedPageFreeSpace(1), 0);
    EXPECT_EQ(GetRecordedPageFreeSpace(2), 70);
    EXPECT_FALSE(IsSystemHandleModeOn());
}
