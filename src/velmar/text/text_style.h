// TEXTSTYLE: the style in effect at a point of a styled text: its font, its
// colour and the spacing values the caret commands set.
#pragma once

#include <cstdint>

#include "velmar/util/fontspec.h"

// The program's default text colour: black.
constexpr uint32_t kDefaultTextColor = 0x000000;

struct TEXTSTYLE {
    int16_t font = 0;       // number in the document's font table
    int16_t size = 0;       // points
    uint16_t efx = 0;       // kFontEffect* bits
    uint32_t color = kDefaultTextColor;  // 0x00BBGGRR
    int32_t tracking = 0;
    int32_t baselineShiftVVPU = 0;
    int32_t superscript = 0;
    int32_t fontKind = 0;   // 0 ^font, 1 ^fontTxt, 2 ^fontMus, 3 ^fontNum
    int16_t url = 0;
    int16_t dbcsCache = -1; // -1 until the double-byte test of `font` is made

    TEXTSTYLE() = default;
    // The font and colour; the double-byte test is made at once.
    TEXTSTYLE(const FONTSPEC& spec, uint32_t colour);

    // The first three fields.
    FONTSPEC GetFontSpec() const { return FONTSPEC{font, size, efx}; }
    // Every field but the double-byte cache.
    bool IsEqual(const TEXTSTYLE& other) const;
};
static_assert(sizeof(TEXTSTYLE) == 32);
