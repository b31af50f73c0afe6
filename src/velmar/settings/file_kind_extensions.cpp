#include "velmar/settings/file_kind_extensions.h"

#include <cstdio>
#include <cstring>

#include "velmar/settings/settings_access.h"

namespace {

constexpr const char* kDefaultExtensions[kExtensionKindCount] = {
    ".stv",  ".vtf", ".mid", ".ply", ".not",  ".ps ", ".lib", ".clp", ".bak", ".eps", ".trk", ".asv", ".stm",
    ".tif",  ".wmf", ".sxt", ".fan", ".htm",  ".lsn", ".txp", ".swm", ".bmp", ".qpa", ".xml", ".wav", ".mov",
    ".wmv",  ".wma", ".avi", ".mpg", ".m4v",  ".qt",  ".aif", ".mpeg", ".mp3", ".aifc", ".aiff", ".asf", ".wax",
    ".wm",   ".wmd", ".wmp", ".wmx", ".wpl",  ".wvx", ".m1v", ".mp2", ".mpa", ".mpe", ".mpv2", ".au", ".snd",
    ".m3u",  ".swf", ".exe", ".bmp", ".gif",  ".jpg", ".png", ".txt", ".xml",
};
constexpr int kFirstKindWithoutKey = 55;

char g_extensions[kExtensionKindCount][kExtensionTextSize];
bool g_loaded = false;

void EnsureDefaults()
{
    if (g_loaded)
        return;
    for (int kind = 0; kind < kExtensionKindCount; ++kind)
        std::snprintf(g_extensions[kind], kExtensionTextSize, "%s", kDefaultExtensions[kind]);
    g_loaded = true;
}

// The key of kinds 44 and 45: the string ids 444 and 445 name other keys of
// the program, so these two keys have ids of their own.
uint16_t KeyStringIdOf(int kind)
{
    if (kind == 44)
        return 3444;
    if (kind == 45)
        return 3445;
    return uint16_t(400 + kind);
}

}  // namespace

const char* GetFileKindExtension(int kind)
{
    EnsureDefaults();
    return kind >= 0 && kind < kExtensionKindCount ? g_extensions[kind] : "";
}

void ResetFileKindExtensions()
{
    g_loaded = false;
    EnsureDefaults();
}

void LoadFileKindExtensionOverrides()
{
    EnsureDefaults();
    for (int kind = 0; kind < kFirstKindWithoutKey; ++kind) {
        const char* current = g_extensions[kind];
        char value[259] = {};
        const SettingID id = MakeSettingID(kSettingsSectionExtensions, KeyStringIdOf(kind));
        if (GetSettingString(id, current[0] == '.' ? current + 1 : current, value, sizeof value) <= 0)
            continue;
        const char* lastDot = std::strrchr(value, '.');
        const char* after = lastDot ? lastDot + 1 : value;
        if (after[0] == 0)
            g_extensions[kind][0] = 0;
        else
            std::snprintf(g_extensions[kind], kExtensionTextSize, ".%s", value);
    }
}
