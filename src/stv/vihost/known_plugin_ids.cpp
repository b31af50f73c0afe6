#include "stv/vihost/known_plugin_ids.h"

#include "velmar/playback/host_playback_events.h"
#include "velmar/vihost/instrument_slots.h"

namespace {

// Zero-terminated: the program's own synthesiser, the default master
// effect and the sample libraries' players the program talks to.
constexpr int32_t kKnownPluginIds[] = {
    MakePluginCode('T', 'X', 'S', 'S'), MakePluginCode('g', 'b', 'n', 'c'), 0x07C0BCD2,
    MakePluginCode('S', 'P', 'N', 'P'), MakePluginCode('S', 'P', 'N', 'S'), MakePluginCode('S', 'P', 'N', 'O'),
    0,
};

}  // namespace

bool IsKnownPluginId(int32_t id)
{
    if (IsLyraPlayerCode(id))
        return true;
    for (const int32_t* known = kKnownPluginIds; *known != 0; ++known)
        if (*known == id)
            return true;
    return false;
}

int32_t FirstKnownPluginId()
{
    return kKnownPluginIds[0];
}
