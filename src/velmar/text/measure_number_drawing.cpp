#include "velmar/text/measure_number_drawing.h"

#include <cmath>
#include <cstring>

#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/text/measure_numbers.h"

namespace {

// The drawn text is bounded.
constexpr int32_t kNumberTextBytes = 101;

// Bits of a half's flags read here.
constexpr uint16_t kHalfStartSettings = 0x0040;
constexpr uint16_t kHalfMmRestSettings = 0x0200;
constexpr uint16_t kHalfStartEnclosed = 0x0800;
constexpr uint16_t kHalfMultipleEnclosed = 0x1000;

const FONTSPEC& ChooseFont(const MeasNumbRegionHalf& half, bool mmRest, bool secondPosition, bool atSystemStart,
                           bool multiple)
{
    if (mmRest && !secondPosition && (half.flags & kHalfMmRestSettings))
        return half.mmRestFont;
    const bool onlyMultipleEnclosed =
        !(half.flags & kHalfStartEnclosed) && (half.flags & kHalfMultipleEnclosed) && multiple;
    if (atSystemStart && (half.flags & kHalfStartSettings) && !onlyMultipleEnclosed)
        return half.startFont;
    return half.multipleFont;
}

}  // namespace

int32_t DrawMeasureNumber(const MeasNumbRegion& region, int16_t, int32_t measure, bool mmRest, bool secondPosition,
                          bool atSystemStart, bool multiple, int32_t x, int32_t y, bool hidden, bool, bool keepFont,
                          bool measureOnly, int32_t, bool, Enclosure*, const STVLIST<int16_t>*)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || hidden)
        return x;
    const FONTSPEC previous = context->fontState.font;
    const FONTSPEC& font = ChooseFont(region.GetActiveData(), mmRest, secondPosition, atSystemStart, multiple);
    if (!keepFont && font.size != 0)
        SetDrawFont(font);

    char text[kNumberTextBytes] = {};
    const int length = FormatMeasureNumberText(region, measure, text, int(sizeof(text)));
    int32_t right = x;
    if (length > 0) {
        const float end = context->DrawString(text, length, float(x), float(y), measureOnly);
        right = x + int32_t(std::lround(end - float(x)));
    }
    if (!(context->fontState.font == previous))
        previous.Apply();
    return right;
}
