// The drawing members of CompositeTimeSig: its numbers and plus signs in the
// current graphics context.
#include "velmar/records/composite_time_sig.h"

#include <cmath>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/records/fontspec.h"
#include "velmar/text/number_drawing.h"

namespace {

// One character in the current font at whole VVPU; the x after it.
int32_t DrawCharacter(uint16_t character, int32_t x, int32_t y, bool measureOnly)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // Without a context, or for character code 0, x comes back unchanged, so what follows is
    // placed as if the character were not there.
    if (!context || character == 0)
        return x;
    float end;
    if (character <= 0xFF) {
        const char byte = char(character);
        end = context->DrawString(&byte, 1, float(x), float(y), measureOnly);
    } else {
        const WCHAR wide = WCHAR(character);
        end = context->DrawStringW(&wide, 1, float(x), float(y), measureOnly, 1);
    }
    // The end is rounded for this one character, so whatever comes next starts on a whole VVPU.
    return int32_t(std::lround(end));
}

}  // namespace

int32_t CompositeTimeSig::DrawPlus(int32_t x, int32_t y, bool draw)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;
    const TimeSigOptions& options = CurrentTimeSigOptions();
    FONTSPEC plusFont = context->fontState.font;
    plusFont.SetFromDefault(options.plusFontKind);
    // This second copy of the current font is taken before the switch; applying it after the
    // character lets the numbers behind a plus go on in the font they began with.
    FONTSPEC callerFont = context->fontState.font;
    callerFont.SwitchFont(plusFont.fontId, plusFont.size, plusFont.effects);
    x = DrawCharacter(options.symPlusForTimeSig, x, y, !draw);
    callerFont.Apply();
    return x;
}

int32_t CompositeTimeSig::DrawUpperGroup(int32_t group, int32_t x, int32_t y, bool draw) const
{
    const int32_t count = CountUpperElements(group);
    const int32_t multiplier = EffectiveMultiplier(group);
    for (int32_t i = 0; i < count; ++i) {
        const CompositeTimeUpperElement& element = upper[upperStarts[group] + i];
        if (i > 0)
            x = DrawPlus(x, y, draw);
        // The multiplier scales the whole part and the fraction's numerator but not its
        // denominator: main 2 with fraction 1/2 and multiplier 3 is passed on as whole 6 and
        // fraction 3/2.
        const int32_t whole = int32_t(element.main) * multiplier;
        int32_t numerator = 0;
        int32_t denominator = 0;
        // DrawNumberWithFraction answers the x after the number and replaces x, while DrawNumber
        // answers a width that has to be added.
        if (SplitCompositeFraction(element.fraction, &numerator, &denominator))
            x = DrawNumberWithFraction(whole, numerator * multiplier, denominator, x, y, !draw);
        else
            x += DrawNumber(whole, x, y, !draw);
    }
    return x;
}

int32_t CompositeTimeSig::DrawLowerGroup(int32_t group, int32_t x, int32_t y, bool draw) const
{
    const int32_t count = CountLowerElements(group);
    const int32_t multiplier = EffectiveMultiplier(group);
    for (int32_t i = 0; i < count; ++i) {
        const CompositeTimeLowerElement& element = lower[lowerStarts[group] + i];
        // A zero main part ends the group even when the count goes on.
        if (element.main == 0)
            break;
        // A stored duration too small or negative for its multiplier has no
        // written value: the group ends there.
        const int32_t number = LowerElementNumber(element.main, multiplier);
        if (number <= 0)
            break;
        // The plus waits until its number has passed both tests, so a group cut short does not end
        // in a plus.
        if (i > 0)
            x = DrawPlus(x, y, draw);
        x += DrawNumber(number, x, y, !draw);
    }
    return x;
}
