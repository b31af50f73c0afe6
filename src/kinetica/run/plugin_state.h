// What the loaded library keeps between invocations: its own module, the
// host's version and window, message permissions, the progress window of a
// run, the playback style and the run's preference values.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"
#include "kinetica/settings/playback_styles.h"
#include "win32/wintypes.h"

namespace kinetica {

// The never-show-messages bit of the preference-set list's option bits.
constexpr uint32_t kNeverShowMessages = 0x20;
// Modes of the preference set: "KN (Ignore Data)", "KN (Incorporate Data)"
// and "No KN Effect".
constexpr int16_t kModeIgnoreData = 1;
constexpr int16_t kModeIncorporate = 2;
constexpr int16_t kModeNoEffect = 3;

// The preference values a run reads, and the list's option bits.
struct RunPreferences {
    int16_t tempoMode = 0;
    int16_t continuousMode = 0;
    int16_t startStopMode = 0;
    uint32_t listOptions = 0;
};

struct PluginState {
    HMODULE ownModule = nullptr;
    uint32_t hostVersion = 0;
    HWND hostWindow = nullptr;
    HWND settingsWindow = nullptr;
    uint16_t messagePermissions = 0;
    bool engineOnlyHost = false;
    HWND progressWindow = nullptr;
    float progressAccumulator = 0;
    float progressOpacity = 0;
    bool sharedChannelAsked = false;
    PlaybackStyleRecord style;
    RunPreferences preferences;
};

PluginState& State();

// The library's own module (its string table and dialog templates).
HMODULE OwnModule();
// Item `item` (1-based) of string `id` of the library's string table.
KnString StringItem(int32_t id, int32_t item);

}  // namespace kinetica
