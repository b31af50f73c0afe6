// Drawing the text of a text expression at a horizontal justification, with
// its enclosure around the text when the expression has one.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

class TextExpression;

// Justifications of the text about its x.
enum : int32_t {
    kExprTextJustifyLeft = 0,
    kExprTextJustifyCentre = 1,
    kExprTextJustifyRight = 2,
};

// Draws the expression's laid-out text with its first baseline at y: at x
// (left), centred on x (1) or ending at x (2). With `applyScale` and a
// `scalePercent` other than 100 the width used to justify and the height of
// the enclosure follow that percentage (the enclosure stays centred on the
// text). The enclosure (expression flag 0x0800) is drawn around the text's
// frame and its rectangle goes to `enclosureOut` (may be null). Answers the
// end x of the drawn text.
int32_t DrawJustifiedExpressionText(TextExpression& expression, int32_t x, int32_t y, int32_t justification,
                                    bool applyScale, ERECT* enclosureOut, float scalePercent);
