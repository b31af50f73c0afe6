// The paper and desk appearance of the interface-style settings: a texture
// picture or a plain colour. Least form: the program-wide records in memory,
// white paper and light grey desk without texture at start; reading and
// writing them as settings arrives with the interface-style options.
#pragma once

#include <cstdint>

#include "win32/gdiplus_flat.h"

struct TextureSettings {
    uint8_t textureOn;   // not 0: draw the texture picture; 0: fill with the colour
    uint8_t tiled;       // not 0: lay the picture as tiles at its size; 0: one copy over the area
    char fileName[260];  // the texture file, kept with the setting
    COLORREF colour;
    GpBitmap* texture;   // the loaded texture picture, owned; null until loaded
};

// The program-wide paper and desk settings.
TextureSettings& GetPaperSettings();
TextureSettings& GetBackgroundSettings();
// Makes the bitmap the setting's texture picture (taking it over; null
// drops it) and frees the one it held.
void SetTexturePicture(TextureSettings& settings, GpBitmap* picture);
