/*
 * Draws or measures a text repeat's text, replacing a number placeholder in it with another text,
 * a measure number, a pass list or a count. DrawTextRepeatText moves one x through the part before
 * the placeholder, the insert and the part after it, and returns the final x. Text inserted from
 * the target goes through the same function one level deeper. Measuring takes the same path with
 * measureOnly passed down, so both give positions by the same steps.
 */
#include "velmar/measuredraw/text_repeat_layout.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/text_repeat_pass_list.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/repeat_conversions.h"
#include "velmar/records/repeat_records.h"
#include "velmar/text/caret_commands.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/text/measure_number_drawing.h"
#include "velmar/text/number_drawing.h"

namespace {

// Draws (or measures) `length` bytes at x; the x after them, advanced by
// the rounded advance.
int32_t DrawPiece(EGraphicsContext& context, const char* text, int32_t length, int32_t x, int32_t y,
                  bool measureOnly)
{
    // Reached with 0 when the placeholder is the first or last byte of the text.
    if (length <= 0)
        return x;
    const float end = context.DrawString(text, length, float(x), float(y), measureOnly);
    // Rounding each advance keeps x whole between pieces.
    return x + int32_t(std::lround(end - float(x)));
}

FONTSPEC FontOf(const TextRepeatDef& def)
{
    return FONTSPEC{def.font, def.size, def.efx};
}

// The target measure's number as its region writes it (the defaults when no
// region holds it), in the text's own font.
int32_t DrawTargetMeasureNumber(int32_t measure, int32_t x, int32_t y, bool measureOnly)
{
    MeasNumbRegion region;
    if (region.FindForMeasure(measure, true) < 0)
        region.SetDefaults();
    return DrawMeasureNumber(region, 0, measure, false, false, false, false, x, y, false, false, true, measureOnly,
                             0, false, nullptr, nullptr);
}

}  // namespace

int32_t DrawTextRepeatText(const TextRepeatAssign& assign, uint16_t definitionId, int32_t x, int32_t y,
                           const FONTSPEC& font, bool useOwnFont, bool measureOnly, int32_t depth)
{
    // The depth limit is what ends the recursion: assign is handed on unchanged, so a target text
    // that itself inserts the target text names itself again.
    if (depth >= kTextRepeatTextMaxDepth || depth < 0)
        return x;
    TextRepeatDef def;
    if (!def.Load(definitionId))
        return x;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;

    char text[kTextRepeatTextBytes] = {};
    LoadTextRepeatText(definitionId, text, sizeof(text));
    int32_t length = int32_t(strnlen(text, sizeof(text) - 1));
    // The position is one-based, 0 for none: marker 4 in 9 bytes sends bytes 0 to 2 before the
    // insert and bytes 4 to 8 after it. The length goes in by address, so the pieces below use its
    // value after this call.
    const int32_t marker = FindNumberPlaceholder(text, &length, font.fontId);

    const FONTSPEC previous = context->fontState.font;
    SetDrawFont(font);

    if (marker == 0) {
        x = DrawPiece(*context, text, length, x, y, measureOnly);
    } else {
        x = DrawPiece(*context, text, marker - 1, x, y, measureOnly);
        switch (def.GetInsertMode()) {
        case kTextRepeatInsertTargetText: {
            const uint16_t target = uint16_t(assign.GetTarget());
            FONTSPEC innerFont = font;
            bool innerOwnFont = useOwnFont;
            // With useOwnFont set, the font passed in carries on into the target's text; otherwise
            // the target's definition supplies its font, and its flag decides for the next level.
            if (!useOwnFont) {
                TextRepeatDef targetDef;
                if (targetDef.Load(target)) {
                    innerFont = FontOf(targetDef);
                    innerOwnFont = targetDef.TestFlag0x20();
                } else {
                    innerFont = context->fontState.font;
                }
            }
            x = DrawTextRepeatText(assign, target, x, y, innerFont, innerOwnFont, measureOnly, depth + 1);
            // The part after the insert must use this text's font again.
            SetDrawFont(font);
            break;
        }
        case kTextRepeatInsertMeasure:
            // DrawNumber's result is an advance added to x, while the measure number and target
            // list return the new x itself. A relative target of -3 shows as 3.
            if (assign.GetFlagField4to6() == kRepeatActionRelative)
                x += DrawNumber(std::abs(int32_t(assign.GetTarget())), x, y, measureOnly);
            else
                x = DrawTargetMeasureNumber(assign.GetTarget(), x, y, measureOnly);
            break;
        default:
            if (IsSeparateUserFlag3(assign))
                x = DrawTextRepeatTargetList(x, y, definitionId, measureOnly);
            else
                x += DrawNumber(assign.GetActuate(), x, y, measureOnly);
            break;
        }
        x = DrawPiece(*context, text + marker, length - marker, x, y, measureOnly);
    }

    // Puts back the font found on entry, so a nested call or the caller does not inherit this one.
    if (!(context->fontState.font == previous))
        previous.Apply();
    return x;
}

int32_t MeasureTextRepeatTextPre2K5a10(const TextRepeatAssignPre2K5a10& old, uint16_t definitionId, int32_t x,
                                       int32_t y, const FONTSPEC& font, bool useOwnFont, bool measureOnly,
                                       int32_t depth)
{
    // The older record is converted first so that both forms share one layout path; it still draws
    // when measureOnly is false.
    const TextRepeatAssign assign = MakeTextRepeatAssign(old);
    return DrawTextRepeatText(assign, definitionId, x, y, font, useOwnFont, measureOnly, depth);
}
