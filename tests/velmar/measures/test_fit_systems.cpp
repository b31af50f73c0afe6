// Fitting systems on pages: the staff distances shrink a step at a time to
// their minimum, trailing pages without systems end the walk, and the whole
// fitting stays within its step limit.
#include <gtest/gtest.h>

#include <vector>

#include "velmar/layout/layout_document.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/fit_systems.h"
#include "velmar/options/page_format.h"
#include "velmar/text/page_text_assign.h"

namespace fit_systems_test {

// The fitting functions change the global page format, staff option and default staff distance, so
// each test's starting values are kept and restored. The helpers store staves, pages and systems
// for the functions to work on and read the distances back.
class FitSystemsTest : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        keptFormat = ScorePageFormat;
        keptOption = GetStaffOption3();
        keptDistance = GetDefaultStaffDistance();
    }
    void TearDown() override
    {
        ScorePageFormat = keptFormat;
        SetStaffOption3(keptOption);
        SetDefaultStaffDistance(keptDistance);
        LayoutDocument::TearDown();
    }
    // Staves are numbered from 1 in list order. Each distance is measured from the top of the
    // system, not from the staff above, and is negative downwards.
    static void StoreStaves(const std::vector<int32_t>& distances)
    {
        int16_t staff = 1;
        for (int32_t distance : distances)
            StoreSlot(kScoreIUList, staff++, distance);
    }
    static std::vector<int32_t> Distances()
    {
        std::vector<int32_t> out;
        // Loaded anew on each call, so the result shows what the function under test stored.
        const IULIST list(kScoreIUList);
        for (int32_t i = 0; i < list.GetCount(); ++i)
            out.push_back(list.GetItems()[i].separ);
        return out;
    }
    // Pages 1 .. count; the first `withSystems` of them hold a system each.
    static void StorePages(int16_t count, int16_t withSystems)
    {
        for (int16_t page = 1; page <= count; ++page) {
            PageSpec spec;
            // A page without systems is stored with 0 as its first system; otherwise page, system
            // and starting measure share one number.
            spec.SetFromPageFormat(page, page <= withSystems ? page : int16_t(0), PAGEFORMAT());
            ASSERT_TRUE(spec.Save(page));
            if (page > withSystems)
                continue;
            StaffSystemSpec system;
            system.mestart = page;
            system.mend = int16_t(page + 1);
            ASSERT_TRUE(system.Save(page));
        }
    }
    PAGEFORMAT keptFormat;
    uint8_t keptOption = 0;
    int16_t keptDistance = 0;
};

// True means that no further step was made, false that the distances shrank and another step may
// follow.
TEST_F(FitSystemsTest, WithTheStaffOptionOffTheDistancesStayAndTheAnswerIsTrue)
{
    StoreStaves({0, -300, -600});
    SetStaffOption3(0);
    EXPECT_TRUE(AdjustStaffSpace());
    EXPECT_EQ(Distances(), (std::vector<int32_t>{0, -300, -600}));
}

// Each gap loses 4, and the moves add up down the system: the staves rise by 4, 8 and 12. The
// default distance follows the new first gap.
TEST_F(FitSystemsTest, OneStepMovesEachStaffUpByFourPerGap)
{
    StoreStaves({0, -300, -600, -900});
    SetStaffOption3(1);
    EXPECT_FALSE(AdjustStaffSpace());
    EXPECT_EQ(Distances(), (std::vector<int32_t>{0, -296, -592, -888}));
    EXPECT_EQ(GetDefaultStaffDistance(), -296);
}

// The second staff is already at the minimum gap of 160. The third has 162, so it rises by only 2
// instead of 4, and the answer is still true.
TEST_F(FitSystemsTest, StavesAtTheirMinimumCannotShrink)
{
    SetStaffOption3(1);
    StoreStaves({0, -160, -322});
    EXPECT_TRUE(AdjustStaffSpace());
    EXPECT_EQ(Distances(), (std::vector<int32_t>{0, -160, -320}));
}

// The first staff has no gap above it, so there is nothing to reduce.
TEST_F(FitSystemsTest, ASingleStaffCannotShrink)
{
    SetStaffOption3(1);
    StoreStaves({0});
    EXPECT_TRUE(AdjustStaffSpace());
    EXPECT_EQ(Distances(), (std::vector<int32_t>{0}));
}

TEST_F(FitSystemsTest, TrailingPagesWithoutSystemsEndTheWalk)
{
    StoreStaves({0});
    StorePages(3, 1);
    // Starting on either empty page must end on page 3. CheckPage moves the page variable on as it
    // walks, which is why each round starts with a fresh one.
    for (int16_t start : {2, 3}) {
        int16_t page = start;
        PageSpec spec(page);
        int32_t last = spec.GetLayoutSpace();
        EXPECT_FALSE(fit_systems::CheckPage(spec, page, last, last * 3 / 4, last, true)) << start;
        EXPECT_EQ(page, 3) << "the walk stops on the last page";
    }
}

// Each successful raise moves the first system up by 10 from -300. Without text it stops at -80
// after 22 raises; with a page text at -100 it stops at -250 after 5.
TEST_F(FitSystemsTest, RaisingTheFirstSystemKeepsClearOfAPageTextNearTheTop)
{
    struct Case {
        bool withText;
        int16_t highest;
    } cases[] = {{false, -80}, {true, -250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withText);
        StoreStaves({0});
        StorePages(1, 1);
        if (c.withText) {
            PageTextAssign text;
            text.SetPageRange(1, 1);
            text.SetPosition(0, -100, false);
            ASSERT_GE(text.Save(1, 0x4000), 0);
        }
        ScorePageFormat.FirstSystemValueA = -300;
        int raises = 0;
        // The limit of 100 ends the loop if raising never reports that it is done, and lies well
        // above the 22 raises expected.
        while (fit_systems::RaiseFirstSystem(1) && raises < 100)
            ++raises;
        EXPECT_EQ(ScorePageFormat.FirstSystemValueA, c.highest);
        EXPECT_EQ(raises, (c.highest + 300) / 10);
        // Gives the next case an empty document and the original page format. SetUp then saves the
        // globals again, ready for the TearDown that follows the test.
        TearDown();
        SetUp();
    }
}

// Starting one percent above the minimum of 26, the first call takes a step and returns false; the
// second finds the minimum reached and returns true.
TEST_F(FitSystemsTest, ShrinkingTheScalingStopsAtItsMinimum)
{
    StoreStaves({0});
    StorePages(1, 1);
    ScorePageFormat.SystemPercent = 27;
    ScorePageFormat.StaffHeight = 1536;
    EXPECT_FALSE(fit_systems::ShrinkSystemScaling(1));
    EXPECT_EQ(ScorePageFormat.SystemPercent, 26);
    // 99 % of 1536 is 1520.64, which ends up as 1521.
    EXPECT_EQ(ScorePageFormat.StaffHeight, 1521) << "99 % of 6144/64ths, back in sixteenths";
    EXPECT_TRUE(fit_systems::ShrinkSystemScaling(1));
}

}  // namespace fit_systems_test
