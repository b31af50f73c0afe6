/*
 * Formats numbers into local buffers and passes them to the current graphics context, which draws
 * or only measures them. A fraction goes out as two strings, the decimals starting where the whole
 * part's rounded advance ends.
 */
#include "velmar/text/number_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/text_options.h"

namespace {

// The text's advance, rounded to whole VVPU.
int32_t NumberDrawText(const char* text, int32_t length, int32_t x, int32_t y, bool measureOnly)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || length <= 0)
        return 0;
    const float end = context->DrawString(text, length, float(x), float(y), measureOnly);
    return int32_t(std::lround(end - float(x)));
}

// The most decimals a fraction is written with.
constexpr int32_t kNumberMaxDecimals = 32;

}  // namespace

int32_t DrawNumber(int32_t number, int32_t x, int32_t y, bool measureOnly)
{
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", number);
    return NumberDrawText(text, length, x, y, measureOnly);
}

int32_t DrawNumberWithFraction(int32_t whole, int32_t remainder, int32_t divisor, int32_t x, int32_t y,
                               bool measureOnly)
{
    if (divisor == 0)
        return x;
    long long w = whole;
    // Widened to 64 bits first, since the absolute value of the smallest int32_t does not fit in
    // 32 bits.
    long long r = std::llabs((long long)remainder);
    const long long d = std::llabs((long long)divisor);
    const bool negative = whole < 0 || (whole == 0 && remainder < 0);
    w += (negative ? -1 : 1) * (r / d);
    r %= d;
    char text[64];
    int length = std::snprintf(text, sizeof text, "%lld", w);
    // A plain zero would lose the sign: 0 with remainder -1 and divisor 2 gives "-0", then ".5".
    if (whole == 0 && remainder < 0 && w == 0)
        length = std::snprintf(text, sizeof text, "-0");
    x += NumberDrawText(text, length, x, y, measureOnly);
    const int32_t places = std::min<int32_t>(DocumentTextCaretOptions.decimalPlaces, kNumberMaxDecimals);
    if (r == 0 || places <= 0)
        return x;
    char digits[kNumberMaxDecimals + 2] = ".";
    int count = 1;
    // Long division, one digit a turn, cut off and not rounded: 2/3 with two places gives ".66".
    for (int32_t i = 0; i < places && r != 0; ++i) {
        r *= 10;
        digits[count++] = char('0' + r / d);
        r %= d;
    }
    return x + NumberDrawText(digits, count, x, y, measureOnly);
}
