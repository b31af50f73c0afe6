#include "velmar/text/number_drawing.h"

#include <cmath>
#include <cstdio>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

namespace {

int32_t DrawText(const char* text, int32_t length, int32_t x, int32_t y, bool measureOnly)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || length <= 0)
        return 0;
    const float end = context->DrawString(text, length, float(x), float(y), measureOnly);
    return int32_t(std::lround(end - float(x)));
}

}  // namespace

int32_t DrawNumber(int32_t number, int32_t x, int32_t y, bool measureOnly)
{
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", number);
    return DrawText(text, length, x, y, measureOnly);
}

int32_t DrawMixedNumber(int32_t whole, int32_t numerator, int32_t denominator, int32_t x, int32_t y,
                        bool measureOnly)
{
    if (denominator <= 0)
        return DrawNumber(whole, x, y, measureOnly);
    char text[40];
    const int length = whole == 0 ? std::snprintf(text, sizeof text, "%d/%d", numerator, denominator)
                                  : std::snprintf(text, sizeof text, "%d %d/%d", whole, numerator, denominator);
    return DrawText(text, length, x, y, measureOnly);
}
