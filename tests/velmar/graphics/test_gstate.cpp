/*
 * Checks the drawing state that turns page units into device pixels and selects the graphics
 * context output goes to. Setting a scale recomputes twelve conversion factors from the screen
 * resolution, and the conversions then use them, so a state that never had a scale applied
 * converts to 0. Push and pop save and restore the scales and the output kind, and BeginOutput and
 * EndOutput build on them. Many tests work on a local GState, but the screen context and its font
 * are shared, so tests that touch the global state use a fixture that puts it back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"

namespace gstate_test {

namespace {

// Every test leaves the global drawing state as it found it.
class GlobalGStateTest : public ::testing::Test {
protected:
    void SetUp() override { saved = GlobalGState; }
    // The screen context's font is not part of the saved GState, so it is reset separately. It
    // goes back to its reset state, not to the font it had before the test.
    void TearDown() override
    {
        GlobalGState = saved;
        ScreenGraphicsContext.fontState.Reset();
    }
    GState saved;
};

// Factors 1 to 6 belong to the horizontal axis and 7 to 12 to the vertical one, in the same order.
float Factor(const GState& state, int index)
{
    return state.GetFactor(index);
}

}  // namespace

TEST(GStateConstruction, StartsOnTheScreenContextWithUnitScalesAndNoFactors)
{
    GState state;
    EXPECT_EQ(state.GetOutputKind(), kOutputScreen);
    EXPECT_EQ(state.GetContextFlags(), kGStateScreenContextCurrent);
    EXPECT_EQ(state.GetCurrentContext(), &ScreenGraphicsContext);
    EXPECT_EQ(state.GetScale(), 100.0f);
    EXPECT_EQ(state.GetHorizontalScale(), 100.0f);
    EXPECT_EQ(state.GetVerticalScale(), 100.0f);
    EXPECT_EQ(state.GetFontScaling(), 100.0f);
    EXPECT_EQ(state.GetViewScale(), 100.0f);
    EXPECT_EQ(state.elementScaling, 100.0f);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(Factor(state, i), 0.0f) << "factor " << i;
    // Together the four limits describe an unbounded area with y growing upwards: top is the
    // largest value and bottom the smallest.
    EXPECT_EQ(state.updateArea.left, INT_MIN);
    EXPECT_EQ(state.updateArea.top, INT_MAX);
    EXPECT_EQ(state.updateArea.right, INT_MAX);
    EXPECT_EQ(state.updateArea.bottom, INT_MIN);
    EXPECT_EQ(state.GetSaveDepth(), 0);
    EXPECT_EQ(state.xDisplacement, 0);
    EXPECT_EQ(state.yBase, 0);
}

// A new state already reports 100 percent, so an unforced call with 100 counts as no change and
// returns before any factor is computed. With the factors still 0, even a full inch of 288 VVPU
// converts to 0 pixels. The first set at 100 percent therefore has to be forced.
TEST(GStateScaleXY, UnforcedUnitScaleRightAfterConstructionChangesNothing)
{
    GState state;
    state.SetScaleXY(100.0f, 100.0f, true, false);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(Factor(state, i), 0.0f) << "factor " << i;
    EXPECT_EQ(state.VvpuToDevX(288), 0);
}

TEST(GStateScaleXY, ForcedSetComputesFactorsFromTheScreenResolution)
{
    // The numbers below hold only at 96 pixels per inch, so the test stops here at another
    // resolution.
    ASSERT_EQ(ScreenGraphicsContext.deviceResolutionX, 96);
    GState state;
    state.SetScaleXY(100.0f, 100.0f, false, true);
    const float rx = 96.0f;
    // An inch is 288 VVPU, or 18432 in sixty-fourths of a VVPU. Factors 1 and 6, 2 and 5, and 3
    // and 4 are reciprocal pairs. At 96 pixels per inch, factor 2 is 3 VVPU per pixel and factor 5
    // is a third of a pixel per VVPU.
    EXPECT_EQ(Factor(state, 1), 18432.0f / rx);
    EXPECT_EQ(Factor(state, 2), 288.0f / rx);
    EXPECT_EQ(Factor(state, 3), 4.5f / rx);
    EXPECT_EQ(Factor(state, 4), rx / 4.5f);
    EXPECT_EQ(Factor(state, 5), rx / 288.0f);
    EXPECT_EQ(Factor(state, 6), rx / 18432.0f);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(Factor(state, i + 6), Factor(state, i)) << "factor " << i + 6;
    EXPECT_EQ(state.VvpuToDevX(288), 96);  // one inch is 96 pixels
    EXPECT_EQ(state.DevToVvpuY(96), 288);
    EXPECT_EQ(state.Vvpu64ToDevX(18432), 96);
}

TEST(GStateScaleXY, AxisScalesApplyToTheirOwnAxis)
{
    GState state;
    state.SetScaleXY(100.0f, 200.0f, false, true);
    EXPECT_EQ(state.VvpuToDevX(288), 96);
    // 200 percent doubles the vertical axis only: 288 VVPU are 96 pixels at 100 percent and 192
    // here.
    EXPECT_EQ(state.VvpuToDevY(288), 192);
    EXPECT_EQ(state.GetHorizontalScale(), 100.0f);
    EXPECT_EQ(state.GetVerticalScale(), 200.0f);
}

// With a negative scale the screen resolution no longer counts: one device unit is one VVPU, so
// factor 5 is 1 and values pass through with their sign. Sixty-four sixty-fourths make one device
// unit.
TEST(GStateScaleXY, NegativeScaleMakesA288PerInchDevice)
{
    GState state;
    state.SetScaleXY(-1.0f, -1.0f, false, true);
    EXPECT_EQ(Factor(state, 5), 1.0f);
    EXPECT_EQ(Factor(state, 6), 1.0f / 64.0f);
    EXPECT_EQ(Factor(state, 11), 1.0f);
    EXPECT_EQ(state.VvpuToDevX(1), 1);
    EXPECT_EQ(state.VvpuToDevY(-250), -250);
    EXPECT_EQ(state.Vvpu64ToDevX(64), 1);
    EXPECT_EQ(state.DevToVvpu64Y(1), 64);
}

TEST(GStateScaleXY, OnlyAnExactlyEqualScaleNear100IsSkipped)
{
    GState state;
    state.SetScaleXY(100.0f, 100.0f, false, true);
    // The closest float above 100 is about 0.0000076 away. Even that smallest possible step counts
    // as a new scale and is stored without being forced.
    const float next = std::nextafter(100.0f, 200.0f);
    state.SetScaleXY(next, 100.0f, false, false);
    EXPECT_EQ(state.GetHorizontalScale(), next);
}

TEST(GStateScaleXY, NearZeroTheToleranceJoinsCloseValues)
{
    GState state;
    state.SetScaleXY(1e-8f, 1e-8f, false, true);
    // The two values differ by only 0.00000004, which is within the tolerance, so the unforced
    // call is skipped and the first value stays.
    state.SetScaleXY(5e-8f, 5e-8f, false, false);
    EXPECT_EQ(state.GetHorizontalScale(), 1e-8f);
}

TEST(GStateScale, ZeroIsIgnoredAndAnEqualScaleIsSkippedUnlessForced)
{
    GState state;
    // Zero is refused even when forced. Factor 5 still being 0 shows that nothing was computed.
    state.SetScale(0.0f, true, true);
    EXPECT_EQ(state.GetScale(), 100.0f);
    EXPECT_EQ(Factor(state, 5), 0.0f);
    state.SetScale(100.0f, false, true);
    EXPECT_EQ(Factor(state, 5), 0.0f);
    state.SetScale(100.0f, true, true);
    EXPECT_EQ(Factor(state, 5), 96.0f / 288.0f);
    // A scale that differs needs no forcing. At 200 percent an inch is 192 pixels.
    state.SetScale(200.0f, false, true);
    EXPECT_EQ(state.GetScale(), 200.0f);
    EXPECT_EQ(state.VvpuToDevX(288), 192);
}

TEST_F(GlobalGStateTest, FontScalingAtOrBelowZeroHasNoEffectEvenWhenForced)
{
    GState state;
    // Neither zero nor a negative value is accepted, forced or not, so the scaling stays at the
    // 100 it was constructed with.
    for (float value : {0.0f, -5.0f}) {
        state.SetFontScaling(value, true);
        state.SetFontScaling(value, false);
        EXPECT_EQ(state.GetFontScaling(), 100.0f) << value;
    }
}

TEST_F(GlobalGStateTest, FontScalingReappliesTheCurrentFont)
{
    CONTEXTFONTSTATE& font = ScreenGraphicsContext.fontState;
    font.SetFont(FONTSPEC{1, 12, 0});
    EXPECT_EQ(font.pointSize, 12.0f);
    // The effective size becomes 12 * 150 / 100 = 18 points without another SetFont call. The
    // requested size in the font specification stays 12.
    GlobalGState.SetFontScaling(150.0f, false);
    EXPECT_EQ(GlobalGState.GetFontScaling(), 150.0f);
    EXPECT_EQ(font.pointSize, 18.0f);
    EXPECT_EQ(font.font.size, 12);
}

TEST_F(GlobalGStateTest, AbsoluteSizeFontsFollowTheViewScale)
{
    // Set before the font is selected, because the effective size is checked right after SetFont:
    // 12 * 50 / 100 = 6 points.
    GlobalGState.SetViewScale(50.0f);
    ScreenGraphicsContext.fontState.SetFont(FONTSPEC{1, 12, kFontEffectAbsoluteSize});
    EXPECT_EQ(ScreenGraphicsContext.fontState.pointSize, 6.0f);
}

TEST(GStateOutputKind, OnlyKinds8And12SelectPostScript)
{
    struct Case {
        uint16_t kind;
        uint16_t flags;
    };
    const Case cases[] = {
        {kOutputScreen, kGStateScreenContextCurrent},
        {kOutputLayoutPass, kGStateScreenContextCurrent},
        {kOutputPrinter, kGStateScreenContextCurrent},
        {kOutputPostScript, kGStatePostScriptContextCurrent},
        {kOutputPostScriptPrinter, kGStatePostScriptContextCurrent},
        {kOutputOffscreen, kGStateScreenContextCurrent},
        {kOutputTrackerPage, kGStateScreenContextCurrent},
        {kOutputMusicSpacing, kGStateScreenContextCurrent},
        {24, kGStateScreenContextCurrent},  // bit 8 alone does not select PostScript
    };
    // One state runs through all the cases, so a kind that follows a PostScript one must also
    // switch the context back to the screen.
    GState state;
    for (const Case& c : cases) {
        state.SetOutputKind(c.kind);
        EXPECT_EQ(state.GetOutputKind(), c.kind);
        EXPECT_EQ(state.GetContextFlags(), c.flags) << "kind " << c.kind;
        // The two contexts are objects of different classes, so both branches are cast to the
        // common base to give the conditional one type.
        EGraphicsContext* expected = c.flags == kGStatePostScriptContextCurrent
                                         ? static_cast<EGraphicsContext*>(&PostScriptGraphicsContext)
                                         : static_cast<EGraphicsContext*>(&ScreenGraphicsContext);
        EXPECT_EQ(state.GetCurrentContext(), expected) << "kind " << c.kind;
    }
}

TEST(GStateDisplacement, SettersAndOffsetWork)
{
    GState state;
    state.SetHardDisplacement(10, -20);
    state.OffsetHardDisplacement(5, 5);
    EXPECT_EQ(state.GetHardDisplacementX(), 15);
    EXPECT_EQ(state.GetHardDisplacementY(), -15);
    // Each single setter replaces its own axis and leaves the other alone, and neither adds to the
    // earlier offset.
    state.SetHardDisplacementX(1);
    state.SetHardDisplacementY(2);
    state.SetDeviceYBase(300);
    EXPECT_EQ(state.GetHardDisplacementX(), 1);
    EXPECT_EQ(state.GetHardDisplacementY(), 2);
    EXPECT_EQ(state.GetDeviceYBase(), 300);
}

TEST(GStateViewMargins, AreAQuarterAndHalfInchOfScreenPixels)
{
    GState state;
    // No scale has been applied to this state, so its factors are still 0. The margins come
    // straight from the 96 pixels per inch: 96 / 4 = 24 and 96 / 2 = 48.
    state.SetDefaultViewMargins();
    EXPECT_EQ(state.verticalViewMargin, 24);
    EXPECT_EQ(state.horizontalViewMargin, 48);
}

// Two levels are saved with different values in each, so a pop that took the wrong entry would
// show in the scale, the font scaling, the view scale or the kind.
TEST_F(GlobalGStateTest, NestedPushAndPopRestoreInLastInFirstOutOrder)
{
    GState state;
    state.SetScale(150.0f, true, true);
    state.SetFontScaling(120.0f, true);
    state.SetOutputKind(kOutputPrinter);
    state.PushDeviceState();
    state.SetScale(300.0f, true, true);
    state.SetFontScaling(80.0f, true);
    state.SetViewScale(75.0f);
    state.SetOutputKind(kOutputOffscreen);
    state.PushDeviceState();
    state.SetScale(50.0f, true, true);
    state.SetOutputKind(kOutputPostScript);
    EXPECT_EQ(state.GetSaveDepth(), 2);

    state.PopDeviceState();
    EXPECT_EQ(state.GetScale(), 300.0f);
    EXPECT_EQ(state.GetHorizontalScale(), 300.0f);
    EXPECT_EQ(state.GetFontScaling(), 80.0f);
    EXPECT_EQ(state.GetViewScale(), 75.0f);
    EXPECT_EQ(state.GetOutputKind(), kOutputOffscreen);
    // The pop has to bring back the factors too, not only the percentages: an inch at 300 percent
    // is 96 * 3 = 288 pixels.
    EXPECT_EQ(state.VvpuToDevX(288), 288);

    state.PopDeviceState();
    EXPECT_EQ(state.GetScale(), 150.0f);
    EXPECT_EQ(state.GetFontScaling(), 120.0f);
    EXPECT_EQ(state.GetViewScale(), 100.0f);
    EXPECT_EQ(state.GetOutputKind(), kOutputPrinter);
    EXPECT_EQ(state.VvpuToDevX(288), 144);
    EXPECT_EQ(state.GetSaveDepth(), 0);

    state.PopDeviceState();  // an empty stack restores nothing
    EXPECT_EQ(state.GetScale(), 150.0f);
    EXPECT_EQ(state.GetOutputKind(), kOutputPrinter);
}

TEST_F(GlobalGStateTest, PopWithAZeroScaleRestoresOnlyTheKind)
{
    GState state;
    // SetViewScale stores the zero, so the entry pushed next carries it. Popping that entry leaves
    // the current scales at 200 and 100 and takes back only the output kind.
    state.SetViewScale(0.0f);
    state.PushDeviceState();
    state.SetViewScale(100.0f);
    state.SetScale(200.0f, true, true);
    state.SetOutputKind(kOutputOffscreen);
    state.PopDeviceState();
    EXPECT_EQ(state.GetScale(), 200.0f);
    EXPECT_EQ(state.GetViewScale(), 100.0f);
    EXPECT_EQ(state.GetOutputKind(), kOutputScreen);
}

TEST_F(GlobalGStateTest, CopiesTakeTheirOwnSaveStack)
{
    GState state;
    state.PushDeviceState();
    state.SetHardDisplacement(7, 8);
    GState copy(state);
    EXPECT_EQ(copy.GetSaveDepth(), 1);
    EXPECT_EQ(copy.GetHardDisplacementX(), 7);
    EXPECT_EQ(copy.GetCurrentContext(), state.GetCurrentContext());
    // Popping the copy must leave the original's entry in place, which would fail if both shared
    // one stack.
    copy.PopDeviceState();
    EXPECT_EQ(copy.GetSaveDepth(), 0);
    EXPECT_EQ(state.GetSaveDepth(), 1);

    GState assigned;
    assigned.PushDeviceState();
    assigned.PushDeviceState();
    // The target has two entries and the source one. Assignment replaces the stack and does not
    // append to it, so the depth becomes 1.
    assigned = state;
    EXPECT_EQ(assigned.GetSaveDepth(), 1);
    assigned = GState();  // a target with a stack takes a source without one
    EXPECT_EQ(assigned.GetSaveDepth(), 0);
    // Assigns the state to itself through a reference. An assignment that dropped its own stack
    // before copying would lose the saved entry.
    GState& self = state;
    state = self;
    EXPECT_EQ(state.GetSaveDepth(), 1);
}

// BeginOutput saves the state before switching to the new output, so a failure has to leave
// neither an extra entry nor the new kind behind.
TEST_F(GlobalGStateTest, AFailedBeginLeavesKindAndStackAsBefore)
{
    const int32_t depth = GlobalGState.GetSaveDepth();
    const uint16_t kind = GlobalGState.GetOutputKind();
    // No printer can be created here.
    EXPECT_FALSE(GlobalGState.BeginOutput(400.0f, kOutputPrinter, false));
    EXPECT_EQ(GlobalGState.GetSaveDepth(), depth);
    EXPECT_EQ(GlobalGState.GetOutputKind(), kind);

    // On success one entry is added, the scale is applied and the screen context has a device.
    // EndOutput undoes all three.
    ASSERT_TRUE(GlobalGState.BeginOutput(400.0f, kOutputScreen, false));
    EXPECT_EQ(GlobalGState.GetSaveDepth(), depth + 1);
    EXPECT_EQ(GlobalGState.GetScale(), 400.0f);
    EXPECT_TRUE(ScreenGraphicsContext.HasDevice());
    GlobalGState.EndOutput();
    EXPECT_EQ(GlobalGState.GetSaveDepth(), depth);
    EXPECT_EQ(GlobalGState.GetOutputKind(), kind);
    EXPECT_EQ(GlobalGState.GetScale(), 100.0f);
    EXPECT_FALSE(ScreenGraphicsContext.HasDevice());
}

TEST_F(GlobalGStateTest, EndOutputOnAnEmptyStackRestoresNothing)
{
    // The kind is changed without a matching BeginOutput, so there is no entry to go back to. It
    // stays as set, the depth does not fall below 0, and the fixture restores the kind afterwards.
    GlobalGState.SetOutputKind(kOutputOffscreen);
    GlobalGState.EndOutput();
    EXPECT_EQ(GlobalGState.GetOutputKind(), kOutputOffscreen);
    EXPECT_EQ(GlobalGState.GetSaveDepth(), 0);
}

}  // namespace gstate_test
