/*
 * Maps program numbers to resource string ids and loads their texts, finds the device whose
 * channel block holds a channel, and sorts status bytes by their high nibble. Both name functions
 * go through MidiNamingLoad, which returns the caller's buffer so that a call can stand directly
 * where a text is wanted.
 */
#include "velmar/playback/midi_naming.h"

#include <cstring>

#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"

namespace {

// The last program of each kit, with its string offset from the first kit.
struct MidiNamingKitRange {
    uint8_t lastProgram;
    int offset;
};
// Must stay in ascending order, since the first range that reaches the program wins: program 30
// passes over 8, 16, 24 and 25 and stops at 32, offset 4.
constexpr MidiNamingKitRange kMidiNamingKits[] = {{8, 0},   {16, 1}, {24, 2}, {25, 3}, {32, 4},
                                                  {40, 5},  {48, 6}, {56, 7}, {63, 8}};

char* MidiNamingLoad(int id, char* buffer, int16_t size)
{
    if (!buffer || size <= 0)
        return buffer;
    // Emptied first so that id 0 yields an empty text instead of the buffer's old contents.
    buffer[0] = 0;
    if (id != 0)
        LoadResString(id, buffer, size);
    return buffer;
}

}  // namespace

char* GetGMPatchName(uint8_t program, char* buffer, int16_t size)
{
    return MidiNamingLoad(kGMPatchNameFirstString + program, buffer, size);
}

int GetGMKitNameStringId(uint8_t program)
{
    for (const MidiNamingKitRange& kit : kMidiNamingKits)
        if (program <= kit.lastProgram)
            return kGMKitNameFirstString + kit.offset;
    return 0;
}

char* GetGMKitName(uint8_t program, char* buffer, int16_t size)
{
    return MidiNamingLoad(GetGMKitNameStringId(program), buffer, size);
}

bool ExportMidiDeviceTrackNames(int16_t channel, Tutorix::CharString& name)
{
    const int32_t ports = StvMidiBinding::StvCountMIDIDevices();
    for (int32_t port = 0; port < ports; ++port) {
        MIDIDEVICEINFO info;
        std::memset(&info, 0, sizeof info);
        StvMidiBinding::StvGetMIDIDeviceInfo(port, &info);
        if (info.baseChannel <= channel && channel < info.baseChannel + 16) {
            // Ends the name within its array before it is read as a C string.
            info.portName[sizeof info.portName - 1] = 0;
            name = info.portName;
            return true;
        }
    }
    return false;
}

int16_t GetMidiStatusDataCount(uint8_t status)
{
    if (status < 0x80)
        return 0;
    switch (status & 0xF0) {
    case MIDI_PATCH_CHANGE:
    case MIDI_PRESSURE:
    case 0xF0:
        return 1;
    default:
        return 2;
    }
}
