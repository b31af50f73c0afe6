// Pens in device pixels: width by the width scaling mode, dashes and gaps,
// at least one pixel except in PostScript.
#include <gtest/gtest.h>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"

namespace pen_metrics_test {

namespace {

// Compute takes only the pen and reads output kind and scales from GlobalGState, so a test sets
// those first. At the 96 set here positive lengths shrink to a third: 30 becomes 10.
class PenMetricsTest : public ::testing::Test {
protected:
    void SetUp() override { ScreenGraphicsContext.deviceResolutionX = 96; }
    static EPEN Pen(uint32_t mode, float width, float dash, float gap)
    {
        EPEN pen;
        pen.mode = mode;
        pen.width = width;
        pen.dashLength = dash;
        pen.dashGap = gap;
        return pen;
    }
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(PenMetricsTest, WidthsFollowTheModeAndAreAtLeastOnePixelOffPostScript)
{
    // A negative width is in device pixels and skips the scaling, so -0.5 stays 0.5 at font
    // scaling 50, while 30 gives 30 / 3 * 0.5 = 5. Zero stays zero and is not raised to one pixel.
    const struct {
        const char* name;
        uint16_t kind;
        EPEN pen;
        float fontScaling;
        float width;
    } cases[] = {
        {"default pen on the PostScript file", kOutputPostScript, EPEN(), 100, 0.61458333f},
        {"default pen on the screen", kOutputScreen, EPEN(), 100, 1.0f},
        {"device pixels as given", kOutputScreen, Pen(3, -3.0f, 0, 0), 100, 3.0f},
        {"device pixels on PostScript", kOutputPostScript, Pen(2, -0.5f, 0, 0), 50, 0.5f},
        {"with the font scaling", kOutputScreen, Pen(2, 30.0f, 0, 0), 50, 5.0f},
        {"no stroke", kOutputScreen, Pen(0, 0.0f, 0, 0), 100, 0.0f},
    };
    for (const auto& c : cases) {
        GlobalGState.SetOutputKind(c.kind);
        GlobalGState.fontScaling = c.fontScaling;
        PenMetrics metrics;
        metrics.Compute(c.pen);
        EXPECT_NEAR(metrics.width, c.width, 1e-5) << c.name;
    }
}

TEST_F(PenMetricsTest, DashesScaleAndOnlyNearZeroOnesBecomeOnePixel)
{
    PenMetrics dotted;
    // A negative gap passes through unchanged and makes the dash length 0 instead of 5 / 3.
    dotted.Compute(Pen(0, 1.0f, 5.0f, -1.0f));
    EXPECT_EQ(dotted.dashLength, 0.0f);
    EXPECT_EQ(dotted.gap, -1.0f);

    PenMetrics tiny;
    tiny.Compute(Pen(0, 1.0f, 0.001f, 2.0f));
    EXPECT_NEAR(tiny.dashLength, 0.00033333f, 1e-7);
    EXPECT_NEAR(tiny.gap, 0.6666667f, 1e-6);

    PenMetrics none;
    // A dash of exactly 0 with a real gap becomes one pixel, whereas the 0.001 above is merely
    // scaled.
    none.Compute(Pen(0, 1.0f, 0.0f, 2.0f));
    EXPECT_EQ(none.dashLength, 1.0f);
}

TEST_F(PenMetricsTest, PostScriptDashesStayAtFullSize)
{
    GlobalGState.SetOutputKind(kOutputPostScript);
    GlobalGState.uniformScale = 50.0f;
    PenMetrics metrics;
    // The uniform scale of 50 halves the width, 300 / 3 * 0.5 = 50, but leaves the dash at 300 / 3
    // = 100.
    metrics.Compute(Pen(3, 300.0f, 300.0f, 150.0f));
    EXPECT_NEAR(metrics.width, 50.0f, 1e-4);
    EXPECT_NEAR(metrics.dashLength, 100.0f, 1e-4);
    EXPECT_NEAR(metrics.gap, 50.0f, 1e-4);
}

TEST_F(PenMetricsTest, SaveAndRestoreCopyTheWholeCurrentPen)
{
    EPEN changed = Pen(2, 7.0f, 1.0f, 2.0f);
    changed.shade = 40;
    changed.extraWords[5] = 9;
    ScreenGraphicsContext.pen = changed;
    EPEN kept;
    kept.SaveCurrent();
    EXPECT_EQ(kept, changed);
    // Changes the current pen in between, so the equality below can hold only if RestoreCurrent
    // really wrote it back.
    ScreenGraphicsContext.ResetPen();
    kept.RestoreCurrent();
    EXPECT_EQ(ScreenGraphicsContext.pen, changed);
    uint16_t words[6] = {};
    kept.GetExtraWords(words);
    EXPECT_EQ(words[5], 9);
}

}  // namespace pen_metrics_test
