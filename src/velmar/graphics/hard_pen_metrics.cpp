/*
 * Turns a pen into device metrics with the inherited Compute and, when a device context is bound,
 * selects a matching pen on it. The metrics stay stored, so Get can hand them out later.
 */
#include "velmar/graphics/hard_pen_metrics.h"

#include <cmath>

#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/stavio_dc.h"
#include "velmar/util/engine_math.h"
#include "win32/wingdi.h"

bool HardPenMetrics::Realize(StavioDC* dc, const EPEN& pen, EGraphicsContextHard& context)
{
    int32_t style = PS_SOLID;
    // The gap is tested before the width, so a pen of zero width with the default gap is dotted
    // and not null.
    if (std::fabs(pen.dashGap - kPenGapDefaultDots) < kGraphicsFloatTolerance)
        style = PS_DOT;
    else if (std::fabs(pen.width) < kGraphicsFloatTolerance)
        style = PS_NULL;
    Compute(pen);
    // Compute can raise a tiny width to 1; a null pen must still report 0.
    if (style == PS_NULL)
        width = 0.0f;
    const COLORREF colour = context.GetShadedSysColor(pen.shade);
    if (dc && dc->GetSafeHdc())
        dc->SetCustomPen(style, RoundHalfAwayToInt32(double(width)), colour);
    return true;
}

void HardPenMetrics::Get(int32_t* roundedWidth, float* dash, float* gapOut, float* widthOut) const
{
    if (roundedWidth)
        *roundedWidth = RoundHalfAwayToInt32(double(width));
    if (dash)
        *dash = dashLength;
    if (gapOut)
        *gapOut = gap;
    if (widthOut)
        *widthOut = width;
}
