/*
 * Integer arithmetic for one drag step, free of records and shared state; scaled widths go through
 * 64-bit products, so a large thickness cannot overflow before the division.
 */
#include "stv/entrytools/special_tool_adjust.h"

#include <algorithm>
#include <cstdlib>

namespace {

int64_t WidthRoundDiv(int64_t value, int64_t by)
{
    if (by < 0) {
        value = -value;
        by = -by;
    }
    // Adding half the divisor to the magnitude rounds halves away from zero on both sides: 7 by 2
    // gives 4, -7 by 2 gives -4.
    return value >= 0 ? (value + by / 2) / by : -((-value + by / 2) / by);
}

}  // namespace

int32_t SpecialMoveToVvpu(int32_t delta64)
{
    return delta64 >= 0 ? (delta64 + 32) / 64 : (delta64 - 32) / 64;
}

int32_t SpecialDefaultBeamWidth(int32_t documentThickness, int32_t firstScale, int32_t secondScale)
{
    // The factors come from the drawing state; a state never set up gives
    // 0, and dividing by it would wreck the width, so the thickness stays.
    if (firstScale == 0)
        return documentThickness;
    return int32_t(WidthRoundDiv(int64_t(documentThickness) * secondScale, firstScale));
}

int32_t SpecialDraggedBeamWidth(int32_t width, int32_t dy64, int32_t documentThickness, int32_t firstScale,
                                int32_t secondScale)
{
    if (dy64 == 0)
        return width;
    if (width < 0)
        width = SpecialDefaultBeamWidth(documentThickness, firstScale, secondScale);
    const int64_t result = int64_t(width) - dy64;
    return int32_t(std::clamp<int64_t>(result, 0, INT32_MAX));
}

DotSpacingStep SpecialDotSpacingStep(int32_t dxVvpu, int32_t dotCount)
{
    DotSpacingStep step;
    step.adjusted = dxVvpu;
    if (dotCount <= 0)
        return step;
    // Without this the division below would truncate to 0. With 3 dots, -2 becomes -3 and changes
    // the spacing by -1; 7 stays 7 and gives 2.
    if (dxVvpu != 0 && std::abs(dxVvpu) < dotCount) {
        step.adjusted = dxVvpu < 0 ? -dotCount : dotCount;
        step.widened = true;
    }
    step.spacingChange = step.adjusted / dotCount;
    return step;
}

int32_t SpecialClampStemOffset(int32_t offset)
{
    return std::clamp(offset, -128, 127);
}
