// The paper appearance the GDI context paints under a page: a texture
// picture (tiled at its size or stretched over the page) or a plain colour.
// Least form of the interface-style paper settings as the GDI context reads
// them: one program-wide record in memory, white paper without texture at
// start.
#pragma once

#include <cstdint>

#include "win32/gdiplus_flat.h"

struct GdiPaperAppearance {
    uint8_t textureOn = 0;  // not 0: paint the texture picture
    uint8_t tiled = 0;      // not 0: tiles at the picture's size; 0: one copy over the page
    COLORREF colour = RGB(255, 255, 255);
    GpBitmap* texture = nullptr;  // not owned
};

GdiPaperAppearance& GetGdiPaperAppearance();
