// The paper and desk appearance of the interface-style settings: a texture
// picture or a plain colour. Program-wide records, white paper and a light
// grey desk without texture until the settings store says otherwise; read
// on first use, written when the program closes.
#pragma once

#include <cstdint>

#include "win32/gdiplus_flat.h"

struct TextureSettings {
    uint8_t textureOn;   // not 0: draw the texture picture; 0: fill with the colour
    uint8_t tiled;       // not 0: lay the picture as tiles at its size; 0: one copy over the area
    char fileName[260];  // the texture file, kept with the setting
    COLORREF colour;
    GpBitmap* texture;   // the loaded texture picture, owned; null until loaded
    int32_t resourceId = 0;  // the built-in picture of the setting

    // The built-in picture becomes the texture picture (the one held is
    // freed); false, and no picture, when the resources lack it.
    bool LoadBitmap();
};

// The program-wide paper and desk settings.
TextureSettings& GetPaperSettings();
TextureSettings& GetBackgroundSettings();
// Makes the bitmap the setting's texture picture (taking it over; null
// drops it) and frees the one it held.
void SetTexturePicture(TextureSettings& settings, GpBitmap* picture);

// ---- Stored settings ----
// The bytes of a setting as the settings store keeps them: switch, tiled
// flag, the 260-byte file name and the colour (COLORREF, low byte red) at
// offset 262.
constexpr uint32_t kTextureSettingsStoredSize = 266;
// The key under the current user's settings.
constexpr const char* kInterfaceStyleKey = "Software\\Tessitron\\StavioVistel\\StavioVistel\\InterfaceStyle";
constexpr const char* kBackgroundSettingsValue = "BackgroundSettings";
constexpr const char* kPaperSettingsValue = "PaperSettings";
// Built-in pictures of the two settings.
constexpr int32_t kBackgroundTextureResource = 1580;
constexpr int32_t kPaperTextureResource = 1663;

// The stored form of a setting, field by field.
void WriteTextureSettings(const TextureSettings& settings, uint8_t (&bytes)[kTextureSettingsStoredSize]);
// Takes a stored value into the setting: false (the setting unchanged) when
// it is not exactly the stored size or its file name has no terminator
// within its 260 bytes.
bool ReadTextureSettings(const uint8_t* bytes, uint32_t size, TextureSettings& settings);

// Reads each setting from the settings store (once per run through the
// getters; again when called). The texture switch goes off first on a
// screen of 256 colours or fewer; a stored value still decides. A missing
// key or value, or a damaged one, keeps what the setting holds. Then the
// built-in picture is loaded. True.
bool LoadBackgroundSettings();
bool LoadPaperSettings();
// Writes each setting to the settings store (write failures are ignored)
// and loads its built-in picture again.
void SaveBackgroundSettings();
void SavePaperSettings();
// Forgets that the settings were read, so the next getter reads them again
// (start-up of a run in tests).
void ForgetLoadedTextureSettings();

// The number of colours the screen shows (bits per pixel of the screen's
// device context; 32 bits and more count as 2^24 and more).
int64_t GetScreenColorCount();
