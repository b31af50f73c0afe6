// The dark pixels (every channel below 0x60) of a picture read back from an
// X screen inside an area: how much text or outline a window drew there.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace stvtest {

inline bool IsDarkScreenPixel(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
}

inline int DarkScreenPixels(const StvScreenImage& picture, const RECT& area)
{
    int dark = 0;
    for (int y = area.top; y < area.bottom && y < picture.height; ++y)
        for (int x = area.left; x < area.right && x < picture.width; ++x)
            dark += IsDarkScreenPixel(picture.At(x, y)) ? 1 : 0;
    return dark;
}

}  // namespace stvtest
