// Planning and drawing the staves of an ossia: size, bounds, header and its
// defaults, and the drawing state restored afterwards.
#include <gtest/gtest.h>

#include "records_fixture.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/ossia_draw.h"

namespace ossia_draw_test {

namespace {

// Tests here store music, bounds and header records under this id, then let PlanOssiaStaff or
// DrawOssia read them back, so whatever a plan is meant to show has to be saved before the call.
constexpr int16_t kOssia = 3;

class OssiaDrawing : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        GetDrawColor(&savedColour);
    }
    void TearDown() override
    {
        // The colour goes back before the base class tears down, the reverse of the order in
        // SetUp.
        SetDrawColor(savedColour);
        HookedDocumentTest::TearDown();
    }

    // The default incident appends, so two calls give the ossia staves 0 and 1. The flag is stored
    // as passed, and percent 0 is stored as 0, not as 100.
    static void StoreMusic(int16_t percent, uint16_t flag = 0, int16_t incident = kAppendIncident)
    {
        OssiaMusic music;
        music.percent = percent;
        music.qinst = 1;
        music.qmeasure = 2;
        music.flag = flag;
        // Save answers the incident it wrote, so a negative number is a failure. A fatal assertion
        // leaves only this helper, and the calling test runs on.
        ASSERT_GE(music.Save(uint16_t(kOssia), incident), 0);
    }

    COLORREF savedColour = 0;
};

}  // namespace

TEST(OssiaScaling, DividesByThePercentageRoundingHalfAwayFromZero)
{
    // The result is x * 100 / percent: 10 at 75 is 13.3 and gives 13, while 1 at 200 is 0.5 and
    // gives 1, with negative values mirrored. Percent 0 returns x unchanged.
    const struct {
        int32_t x;
        int16_t percent;
        int32_t scaled;
    } cases[] = {{100, 50, 200}, {-100, 50, -200}, {10, 75, 13}, {-10, 75, -13}, {1, 200, 1},
                 {-1, 200, -1},  {3, 200, 2},      {7, 100, 7},  {7, 0, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ScaleToOssiaPercent(c.x, c.percent), c.scaled) << c.x << " at " << c.percent;
}

TEST_F(OssiaDrawing, PercentZeroDrawsAtOneHundred)
{
    StoreMusic(0);
    OssiaStaffPlan plan;
    // The last number, 1000, is added to both horizontal results: the right edge is 40 + 300 +
    // 1000 = 1340 and the origin 1000 + 40 = 1040.
    ASSERT_TRUE(PlanOssiaStaff(kOssia, 0, 500, 40, 300, 1000, &plan));
    EXPECT_EQ(plan.percent, 100);
    EXPECT_EQ(plan.top, 500);
    EXPECT_EQ(plan.left, 40);
    EXPECT_EQ(plan.musicWidth, 300);
    EXPECT_EQ(plan.rightEdge, 40 + 300 + 1000);
    EXPECT_EQ(plan.origin, 1000 + 40);
}

TEST_F(OssiaDrawing, APercentageScalesPlaceWidthAndOrigin)
{
    StoreMusic(50);
    OssiaStaffPlan plan;
    // At 50 percent the plan's distances double, the offset included: the right edge is (40 + 300)
    // * 2 + 1000 * 2 = 2680.
    ASSERT_TRUE(PlanOssiaStaff(kOssia, 0, 500, 40, 300, 1000, &plan));
    EXPECT_EQ(plan.percent, 50);
    EXPECT_EQ(plan.top, 1000);
    EXPECT_EQ(plan.left, 80);
    EXPECT_EQ(plan.musicWidth, 600);
    EXPECT_EQ(plan.rightEdge, 680 + 2000);
    EXPECT_EQ(plan.origin, 2000 + 80);
}

TEST_F(OssiaDrawing, BoundsMoveTheEdgesBeforeScaling)
{
    StoreMusic(50);
    OssiaBounds bounds;
    bounds.topAdd = 10;
    bounds.leftAdd = -20;
    bounds.rightAdd = 30;
    bounds.centerPull = 6;
    ASSERT_EQ(bounds.Save(uint16_t(kOssia), 0), 0);
    OssiaStaffPlan plan;
    // The right edge is measured from the unmoved left of 40, so leftAdd does not shift it: (40 +
    // 300 + 30) * 2 = 740, while the left edge becomes 40.
    ASSERT_TRUE(PlanOssiaStaff(kOssia, 0, 500, 40, 300, 0, &plan));
    EXPECT_TRUE(plan.hasBounds);
    EXPECT_EQ(plan.top, (500 + 10) * 2);
    EXPECT_EQ(plan.left, (40 - 20) * 2);
    EXPECT_EQ(plan.rightEdge, (40 + 300 + 30) * 2);
    // The pull comes back as stored, 6 and not 12, so it is not scaled with the edges.
    EXPECT_EQ(plan.centerPull, 6);
}

TEST_F(OssiaDrawing, WithoutHeaderTheDefaultClefNoKeyAndFourFour)
{
    StoreMusic(100);
    OssiaStaffPlan plan;
    ASSERT_TRUE(PlanOssiaStaff(kOssia, 0, 0, 0, 0, 0, &plan));
    EXPECT_FALSE(plan.hasHeader);
    EXPECT_EQ(plan.clef, kOssiaDefaultClef);
    EXPECT_EQ(plan.key, 0);
    EXPECT_EQ(plan.timeSig.beats, 4);
    EXPECT_EQ(plan.timeSig.beatDuration, 1024);
    EXPECT_EQ(plan.group, 0);
    EXPECT_EQ(plan.barline, 0);
}

TEST_F(OssiaDrawing, AFourFourOssiaShowsCommonTimeWhereTheDocumentAbbreviatesIt)
{
    StoreMusic(100);
    // This option is a global and the fixture restores only the draw colour, so the test keeps the
    // old value and puts it back itself.
    const bool kept = AbbreviateCommonTime;
    for (const bool abbreviate : {true, false}) {
        AbbreviateCommonTime = abbreviate;
        OssiaStaffPlan plan;
        ASSERT_TRUE(PlanOssiaStaff(kOssia, 0, 0, 0, 0, 0, &plan));
        EXPECT_EQ((plan.timeSig.flags & kTimeSigSymbol) != 0, abbreviate);
    }
    AbbreviateCommonTime = kept;
}

TEST_F(OssiaDrawing, HeaderGivesClefKeyTimeGroupAndBarline)
{
    StoreMusic(100);
    OssiaHeader header;
    header.clef = 3;
    header.key = 2;
    header.beats = 6;
    header.divBeat = 512;
    header.group = 9;
    // Two facts share this word: 0x0400 marks the composite top of the time signature and 0x0060
    // is the barline kind. The plan hands them out separately, the barline still in its bit
    // position.
    header.flag = 0x0400 | 0x0060;
    ASSERT_EQ(header.Save(uint16_t(kOssia), 0), 0);
    OssiaStaffPlan plan;
    ASSERT_TRUE(PlanOssiaStaff(kOssia, 0, 0, 0, 0, 0, &plan));
    EXPECT_TRUE(plan.hasHeader);
    EXPECT_EQ(plan.clef, 3);
    EXPECT_EQ(plan.key, 2);
    EXPECT_EQ(plan.timeSig.beats, 6);
    EXPECT_EQ(plan.timeSig.beatDuration, 512);
    EXPECT_TRUE(plan.timeSig.IsCompositeTop());
    EXPECT_EQ(plan.group, 9);
    EXPECT_EQ(plan.barline, 0x60);
}

TEST_F(OssiaDrawing, AClefListStartingAtTheMeasuresStartGivesTheClef)
{
    StoreMusic(100);
    OssiaHeader header;
    header.clef = 3;
    ASSERT_EQ(header.Save(uint16_t(kOssia), 0), 0);
    struct Case {
        int16_t firstVdu;
        int16_t clef;
    };
    // A list whose first clef comes later leaves the header's clef.
    for (const Case& c : {Case{0, 5}, Case{512, 3}}) {
        CLEFENUM first;
        first.clef = 5;
        // Both passes save to the same list id and incidents, so the second pass replaces the
        // first clef's position of 0 with 512.
        first.clefVdu = c.firstVdu;
        CLEFENUM later;
        later.clef = 1;
        later.clefVdu = 2048;
        constexpr uint16_t kListId = 4;
        ASSERT_TRUE(SaveOtherRecord(kClefListTag, kListId, 0, &first));
        ASSERT_TRUE(SaveOtherRecord(kClefListTag, kListId, 1, &later));
        GFHOLD holder;
        // With kFrameHolderHasClefList set, the clef field carries the id of a clef list instead
        // of a clef.
        holder.clef = int16_t(kListId);
        holder.flag = kFrameHolderHasClefList;
        // The keys 1 and 2 equal the qinst and qmeasure that StoreMusic writes, which is how
        // planning gets from the music record to this holder.
        ASSERT_TRUE(holder.Save(1, 2));
        OssiaStaffPlan plan;
        ASSERT_TRUE(PlanOssiaStaff(kOssia, 0, 0, 0, 0, 0, &plan));
        EXPECT_EQ(plan.clef, c.clef) << "first clef at " << c.firstVdu;
    }
}

TEST_F(OssiaDrawing, BarlinesSpanTheDefaultFiveLineStaff)
{
    StoreMusic(100);
    OssiaStaffPlan plan;
    ASSERT_TRUE(PlanOssiaStaff(kOssia, 0, 800, 0, 0, 0, &plan));
    EXPECT_EQ(plan.barlineTop, 800);
    // Four spaces of 24 make the 96, and the bottom is the smaller number because heights grow
    // upward: 800 - 96 = 704.
    EXPECT_EQ(plan.barlineBottom, 800 - 96);
    EXPECT_EQ(plan.lineSpacing, 24);
    EXPECT_TRUE(plan.upperRepeatDot);
    EXPECT_TRUE(plan.lowerRepeatDot);
}

TEST_F(OssiaDrawing, EachMusicIncidenceIsAStaffWithItsOwnBounds)
{
    StoreMusic(100);
    StoreMusic(100);
    OssiaBounds second;
    second.topAdd = -200;
    ASSERT_EQ(second.Save(uint16_t(kOssia), 1), 1);  // incidence 0 is created empty below it
    OssiaStaffPlan plan;
    ASSERT_TRUE(PlanOssiaStaff(kOssia, 1, 1000, 0, 0, 0, &plan));
    EXPECT_EQ(plan.top, 800);
    // Only incidents 0 and 1 have music, so 2 is one past the end. A negative incident and a null
    // plan are likewise answered with false.
    EXPECT_FALSE(PlanOssiaStaff(kOssia, 2, 1000, 0, 0, 0, &plan));
    EXPECT_FALSE(PlanOssiaStaff(kOssia, -1, 1000, 0, 0, 0, &plan));
    EXPECT_FALSE(PlanOssiaStaff(kOssia, 0, 1000, 0, 0, 0, nullptr));
}

TEST_F(OssiaDrawing, DrawingWalksTheStavesAndRestoresTheDrawingState)
{
    StoreMusic(50);
    StoreMusic(0);
    GState& state = GlobalGState;
    const float scale = state.GetScale();
    const float fontScaling = state.GetFontScaling();
    // A value unlike the arguments below shows up if drawing leaves its own origin behind. The two
    // staves differ in percent, so the scale has to be restored too.
    state.measureOrigin = 123;
    SetDrawColor(0x00112233);
    EXPECT_EQ(DrawOssia(kOssia, 100, 10, 0, 400, 300, false, true, false), 2);
    EXPECT_FLOAT_EQ(state.GetScale(), scale);
    EXPECT_FLOAT_EQ(state.GetFontScaling(), fontScaling);
    EXPECT_EQ(state.measureOrigin, 123);
    COLORREF colour = 0;
    GetDrawColor(&colour);
    EXPECT_EQ(colour, 0x00112233u);
    // GlobalGState is shared and the fixture does not reset it, so the origin is set to zero for
    // whatever runs next.
    state.measureOrigin = 0;
}

TEST_F(OssiaDrawing, AnOssiaWithoutMusicDrawsNothing)
{
    EXPECT_EQ(DrawOssia(77, 0, 0, 0, 0, 0, true, false, false), 0);
}

TEST(ElementColours, OssiasTakeTheirTableColourAndHiddenOnesAreLightened)
{
    COLORREF saved = 0;
    GetDrawColor(&saved);
    SetPostScriptColorMode(true, true);
    const struct {
        int32_t kind;
        bool hidden;
        COLORREF expected;
    } cases[] = {
        {kElementColorMeasureOssia, false, 0x5C7034},
        {kElementColorPageOssia, false, 0x5C7034},
        {kElementColorMeasureOssia, true, 0xFFFFFF},  // lightened by the default shade of 100
    };
    for (const auto& c : cases) {
        // The starting colour differs from all expected ones, so a call that sets nothing fails
        // the comparison.
        SetDrawColor(0x00010203);
        SetElementColor(c.kind, c.hidden, 0);
        COLORREF now = 0;
        GetDrawColor(&now);
        EXPECT_EQ(now, c.expected) << c.kind << " " << c.hidden;
    }
    // This test has no fixture, so it turns the mode off and restores the colour itself.
    SetPostScriptColorMode(false, true);
    SetDrawColor(saved);
}

}  // namespace ossia_draw_test
