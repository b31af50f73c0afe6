// A stored desk or paper setting on any bytes: a value that is taken holds a
// texture name that ends within its field, and one that is refused leaves
// the setting as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "velmar/settings/texture_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    TextureSettings settings{0, 0, {}, 0xFFFFFF, nullptr};
    std::memset(settings.fileName, 'k', sizeof settings.fileName - 1);
    settings.fileName[sizeof settings.fileName - 1] = '\0';
    const bool taken = ReadTextureSettings(data, uint32_t(size), settings);
    if (!std::memchr(settings.fileName, 0, sizeof settings.fileName))
        __builtin_trap();
    if (!taken && (settings.fileName[0] != 'k' || settings.colour != 0xFFFFFF))
        __builtin_trap();
    if (taken && size != kTextureSettingsStoredSize)
        __builtin_trap();
    return 0;
}
