// The colour of a kind of score element: drawing code asks for it before it
// draws an item, with whether the item is hidden and whether a linked part
// has changed it on its own.
//
// Least form: the element colour table and the colour-display switch wait
// for the graphics options. Until then an explicit colour is made current,
// a hidden item is drawn in light grey, an unlinked one in a muted orange,
// and every other item keeps the current colour.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Element kinds the typed records use.
enum : int32_t {
    kElementColorPageOssia = 14,
    kElementColorMeasureOssia = 15,
};

constexpr COLORREF kHiddenElementColor = 0x00C0C0C0;    // light grey
constexpr COLORREF kUnlinkedElementColor = 0x000080FF;  // orange (red in the low byte)

// `colour` -1 asks for the element's own colour.
void SetElementColor(int32_t kind, bool hidden, bool unlinked, int32_t colour);
