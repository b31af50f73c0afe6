/*
 * Finds the width of a text expression when its justification or enclosure needs one, shifts the
 * left edge to match, draws the enclosure and then the text.
 */
#include "velmar/expressions/expression_text_drawing.h"

#include "velmar/expressions/text_expression.h"
#include "velmar/util/engine_math.h"

int32_t DrawJustifiedExpressionText(TextExpression& expression, int32_t x, int32_t y, int32_t justification,
                                    bool applyScale, ERECT* enclosureOut, float scalePercent)
{
    const bool enclosed = (expression.flag & kTextExprHasEnclosure) != 0;
    const bool scaled = applyScale && scalePercent != 100.0f;
    int32_t width = 0;
    if (enclosed || justification != kExprTextJustifyLeft) {
        // This first call serves only for the end x it returns; taking x off gives the width.
        width = expression.DrawTextAt(x, y, false) - x;
        if (scaled)
            width = RoundHalfAwayToInt32(double(scalePercent) * double(width) / 100.0);
    }
    int32_t left = x;
    if (justification == kExprTextJustifyCentre)
        left = x - width / 2;
    else if (justification == kExprTextJustifyRight)
        left = x - width;
    if (enclosed) {
        // The frame is kept where the block's anchor is; the text is drawn
        // with its first baseline at y, the frame moves with it.
        const ERECT frame = expression.text.GetFrameRect();
        // Subtracting the anchor makes the frame's edges and the baseline relative to the block,
        // so adding y and taking off the baseline fits the frame to text whose first baseline is
        // at y.
        const int32_t anchorY = expression.text.GetPosition().y;
        const int32_t baseline = expression.text.GetFirstBaseline() - anchorY;
        const int32_t top = frame.top - anchorY;
        const int32_t bottom = frame.bottom - anchorY;
        const int32_t height = top - bottom;
        // Height is top minus bottom, so y grows upward. At 50 percent a height of 200 scales to
        // 100 and pad becomes 50, which lowers the top and raises the bottom by 50 each.
        int32_t pad = 0;
        if (scaled)
            pad = RoundHalfAwayToInt32(
                double(height - RoundHalfAwayToInt32(double(scalePercent) / 100.0 * double(height))) / 2.0);
        expression.enclosure.Draw(left, top + y - pad - baseline, left + width, bottom + pad + y - baseline,
                                  enclosureOut, true);
    }
    return expression.DrawTextAt(left, y, true);
}
