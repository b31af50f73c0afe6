#include "velmar/settings/texture_settings.h"

namespace {

// Freed when the program ends.
struct TextureSettingsRecord {
    TextureSettings settings;
    ~TextureSettingsRecord() { SetTexturePicture(settings, nullptr); }
};

TextureSettingsRecord g_paperSettings{{0, 0, {}, 0xFFFFFF, nullptr}};
TextureSettingsRecord g_backgroundSettings{{0, 0, {}, 0xC0C0C0, nullptr}};

}  // namespace

TextureSettings& GetPaperSettings()
{
    return g_paperSettings.settings;
}

TextureSettings& GetBackgroundSettings()
{
    return g_backgroundSettings.settings;
}

void SetTexturePicture(TextureSettings& settings, GpBitmap* picture)
{
    if (settings.texture && settings.texture != picture)
        GdipDisposeImage(settings.texture);
    settings.texture = picture;
}
