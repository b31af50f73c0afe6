#include "velmar/maps/percussion_input_maps.h"

#include <cstdio>

#include "velmar/playback/stv_midi_binding.h"
#include "win32/winbase.h"

namespace {

int32_t PercussionInputSlots[kPercussionInputPortCount] = {-2, -2, -2, -2, -2, -2, -2, -2};
int32_t PercussionInputLoads = 0;

}  // namespace

void LoadPercussionInputMaps()
{
    ++PercussionInputLoads;
    for (int32_t& slot : PercussionInputSlots)
        slot = kNoPercussionInputMap;
    char iniPath[260] = {};
    StvMidiBinding::StvGetMIDIIniFilePath(iniPath, sizeof iniPath);
    if (iniPath[0] == 0)
        return;
    for (int32_t port = 0; port < kPercussionInputPortCount; ++port) {
        char key[16];
        std::snprintf(key, sizeof key, "InPMMName%d", int(port + 1));
        char name[260] = {};
        GetPrivateProfileStringA("MMEDRVR", key, "", name, sizeof name, iniPath);
        // The library of percussion map files is not read by this program
        // yet, so a named map is never among the loaded ones: the port keeps
        // no input map and a keyboard plays the target map's own keys.
        (void)name;
    }
}

int32_t GetPercussionLibrarySlot(int32_t port)
{
    if (port < 0 || port >= kPercussionInputPortCount)
        return kNoPercussionInputMap;
    return PercussionInputSlots[port];
}

int32_t CountPercussionInputMapLoads()
{
    return PercussionInputLoads;
}
