/*
 * Holds the paper and background texture records and moves them between the registry and memory. A
 * getter loads its record on first use: the stored bytes are checked, their fields copied over,
 * and the picture made from the built-in resource. Saving writes the same byte layout and makes
 * the picture again. Pictures are replaced through SetTexturePicture, which frees the old one, so
 * a record owns at most one at a time.
 */
#include "velmar/settings/texture_settings.h"

#include <cstring>

#include "velmar/util/app_globals.h"
#include "win32/wingdi.h"
#include "win32/winreg.h"
#include "win32/winuser.h"

namespace {

// Freed when the program ends.
struct TextureSettingsRecord {
    TextureSettings settings;
    ~TextureSettingsRecord() { SetTexturePicture(settings, nullptr); }
};

TextureSettingsRecord g_paperSettings{{0, 0, {}, 0xFFFFFF, nullptr, kPaperTextureResource}};
TextureSettingsRecord g_backgroundSettings{{0, 0, {}, 0xC0C0C0, nullptr, kBackgroundTextureResource}};
bool g_paperLoaded = false;
bool g_backgroundLoaded = false;

bool LoadTextureSetting(TextureSettings& settings, const char* valueName)
{
    if (GetScreenColorCount() <= 256)
        settings.textureOn = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kInterfaceStyleKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        settings.LoadBitmap();
        return true;
    }
    uint8_t bytes[kTextureSettingsStoredSize] = {};
    // Goes in as the room in the buffer and comes back as the length of the stored value, which
    // ReadTextureSettings compares with 266. A longer value makes the query fail, and the record
    // keeps what it holds.
    DWORD size = sizeof bytes;
    DWORD type = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, bytes, &size) == ERROR_SUCCESS) {
        // The bytes go into a scratch record whose fields are then copied singly. Assigning it
        // whole would overwrite the record's resourceId and its texture pointer, and the picture
        // behind that pointer would never be freed.
        TextureSettings fresh{0, 0, {}, 0xFFFFFF, nullptr};
        if (ReadTextureSettings(bytes, size, fresh)) {
            settings.textureOn = fresh.textureOn;
            settings.tiled = fresh.tiled;
            std::memcpy(settings.fileName, fresh.fileName, sizeof settings.fileName);
            settings.colour = fresh.colour;
            SetTexturePicture(settings, nullptr);
        }
    }
    RegCloseKey(key);
    settings.LoadBitmap();
    return true;
}

void SaveTextureSetting(TextureSettings& settings, const char* valueName)
{
    HKEY key = nullptr;
    // Opens the key or creates it when absent, so the first save works where loading found
    // nothing.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kInterfaceStyleKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        uint8_t bytes[kTextureSettingsStoredSize];
        WriteTextureSettings(settings, bytes);
        RegSetValueExA(key, valueName, 0, REG_BINARY, bytes, sizeof bytes);
        RegCloseKey(key);
    }
    settings.LoadBitmap();
}

}  // namespace

TextureSettings& GetPaperSettings()
{
    if (!g_paperLoaded) {
        g_paperLoaded = true;
        LoadPaperSettings();
    }
    return g_paperSettings.settings;
}

TextureSettings& GetBackgroundSettings()
{
    if (!g_backgroundLoaded) {
        g_backgroundLoaded = true;
        LoadBackgroundSettings();
    }
    return g_backgroundSettings.settings;
}

void SetTexturePicture(TextureSettings& settings, GpBitmap* picture)
{
    // Handing in the picture already held must not free it, or the record would be left pointing
    // at a disposed image.
    if (settings.texture && settings.texture != picture)
        GdipDisposeImage(settings.texture);
    settings.texture = picture;
}

bool TextureSettings::LoadBitmap()
{
    // A resourceId of 0 stands for no built-in picture: the steps below are passed over and the
    // texture becomes null.
    HBITMAP picture = resourceId != 0 ? LoadBitmapA(ResourceLibraryHandle, MAKEINTRESOURCEA(resourceId)) : nullptr;
    GpBitmap* bitmap = nullptr;
    if (picture && GdipCreateBitmapFromHBITMAP(picture, nullptr, &bitmap) != Gdiplus::Ok)
        bitmap = nullptr;
    if (picture)
        DeleteObject(picture);
    // Also runs with null after a failure, so the earlier picture is freed and not shown on.
    SetTexturePicture(*this, bitmap);
    return bitmap != nullptr;
}

void WriteTextureSettings(const TextureSettings& settings, uint8_t (&bytes)[kTextureSettingsStoredSize])
{
    bytes[0] = settings.textureOn;
    bytes[1] = settings.tiled;
    std::memcpy(bytes + 2, settings.fileName, sizeof settings.fileName);
    const uint32_t colour = settings.colour;
    // The name fills bytes 2 to 261, so the colour starts at 262. It is written lowest byte first
    // whatever the machine's own order: 0x00C0A080 becomes 80 A0 C0 00.
    for (int i = 0; i < 4; ++i)
        bytes[262 + i] = uint8_t(colour >> (8 * i));
}

bool ReadTextureSettings(const uint8_t* bytes, uint32_t size, TextureSettings& settings)
{
    // The exact size is required before anything is read, because the reads below reach up to byte
    // 265.
    if (!bytes || size != kTextureSettingsStoredSize)
        return false;
    // A name without its terminator would overrun every reader of the name;
    // such a value is left out whole, so the program starts with its
    // defaults instead of failing at every start.
    if (!std::memchr(bytes + 2, 0, sizeof settings.fileName))
        return false;
    settings.textureOn = bytes[0];
    settings.tiled = bytes[1];
    std::memcpy(settings.fileName, bytes + 2, sizeof settings.fileName);
    // The reverse of WriteTextureSettings: 80 A0 C0 00 gives 0x00C0A080. Each byte is widened to
    // COLORREF before its shift, so the top byte is moved in unsigned arithmetic.
    settings.colour = COLORREF(bytes[262]) | COLORREF(bytes[263]) << 8 | COLORREF(bytes[264]) << 16 |
                      COLORREF(bytes[265]) << 24;
    return true;
}

bool LoadBackgroundSettings()
{
    g_backgroundLoaded = true;
    return LoadTextureSetting(g_backgroundSettings.settings, kBackgroundSettingsValue);
}

bool LoadPaperSettings()
{
    // Marked here as well as in the getter, so that after a direct call the next getter does not
    // read again and overwrite changes made in between.
    g_paperLoaded = true;
    return LoadTextureSetting(g_paperSettings.settings, kPaperSettingsValue);
}

void SaveBackgroundSettings()
{
    SaveTextureSetting(GetBackgroundSettings(), kBackgroundSettingsValue);
}

void SavePaperSettings()
{
    // Goes through the getter, so a record not used so far is first read from the registry. Saving
    // it directly would replace the stored value with the starting defaults.
    SaveTextureSetting(GetPaperSettings(), kPaperSettingsValue);
}

void ForgetLoadedTextureSettings()
{
    // Only the flags change. The records keep their contents, and a later load that finds no
    // stored value goes on from those.
    g_paperLoaded = false;
    g_backgroundLoaded = false;
}

int64_t GetScreenColorCount()
{
    HDC screen = GetDC(nullptr);
    const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    // An unknown depth answers 0 colours, which LoadTextureSetting treats like a screen of 256 or
    // fewer.
    if (bits <= 0)
        return 0;
    // One colour per bit pattern: 8 bits give 256 and 24 give 16777216. The shift is done in 64
    // bits because 2^32 does not fit in 32.
    return bits >= 32 ? (int64_t(1) << 32) : (int64_t(1) << bits);
}
