/*
 * Converts a pen's width, dash length and gap to screen pixels, and copies pens from and to the
 * current context. Compute loads the raw pen values, picks a percentage by the pen's mode, lets
 * Update overwrite what has to be scaled and then applies the one-pixel minimums.
 */
#include <cmath>
#include <cstring>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"

namespace {

// 288 VVPU per inch times 100 percent.
constexpr float kVvpuPercentPerInch = 28800.0f;

bool NearZero(float value)
{
    return std::fabs(value) < kGraphicsFloatTolerance;
}

}  // namespace

void EPEN::SaveCurrent()
{
    *this = EPEN();
    // Without a current context the pen keeps its default values.
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        *this = context->pen;
}

void EPEN::RestoreCurrent() const
{
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->pen = *this;
}

void EPEN::GetExtraWords(uint16_t out[6]) const
{
    if (out)
        std::memcpy(out, extraWords, sizeof(extraWords));
}

void PenMetrics::Update(const EPEN& pen, float percent)
{
    // Device pixels are those of the screen, whichever context is current.
    const float r = float(ScreenGraphicsContext.deviceResolutionX);
    // At 96 pixels per inch and 100 percent a width of 3 gives 100 * 96 * 3 / 28800 = 1 pixel. A
    // negative width only loses its sign and is not scaled; zero leaves width as Compute set it.
    if (pen.width > 0.0f)
        width = percent * r * pen.width / kVvpuPercentPerInch;
    else if (pen.width < 0.0f)
        width = -pen.width;
    // These two gaps are markers, not lengths, so gap keeps the raw value and is not scaled.
    if (pen.dashGap == kPenGapDefaultDots || pen.dashGap == kPenGapSolid) {
        dashLength = 0.0f;
        return;
    }
    const bool postScript = (GlobalGState.contextFlags & kGStatePostScriptContextCurrent) != 0;
    const float f = r * (postScript ? 100.0f : percent);
    dashLength = pen.dashLength * f / kVvpuPercentPerInch;
    gap = pen.dashGap * f / kVvpuPercentPerInch;
}

void PenMetrics::Compute(const EPEN& pen)
{
    width = pen.width;
    dashLength = pen.dashLength;
    gap = pen.dashGap;
    float percent = 100.0f;
    if (pen.mode == kPenScalesWithFont)
        percent = GlobalGState.fontScaling;
    else if (pen.mode == kPenScalesWithUniform)
        percent = GlobalGState.uniformScale;
    Update(pen, percent);
    // Tests the pen's own width, so a pen of width 0 stays at 0. PostScript output may go below
    // one pixel.
    if (pen.width != 0.0f && width < 1.0f && (GlobalGState.outputKind & kOutputPostScript) == 0)
        width = 1.0f;
    if (NearZero(pen.dashGap) || pen.dashGap == kPenGapDefaultDots)
        return;
    // A dash or gap that scales to nothing becomes one pixel, so the pattern does not vanish.
    if (NearZero(dashLength))
        dashLength = 1.0f;
    if (NearZero(gap))
        gap = 1.0f;
}
