// Naming MIDI things for people: General MIDI program and percussion kit
// names (resource texts), the output port that carries a virtual channel,
// and how many data bytes follow a status byte.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

namespace Tutorix {
class CharString;
}

constexpr int kGMPatchNameFirstString = IDS_GM_PATCH_NAME_FIRST;
constexpr int kGMKitNameFirstString = IDS_GM_KIT_NAME_FIRST;

// The name of a General MIDI program (taken as 0..255: ids 8000 + program).
char* GetGMPatchName(uint8_t program, char* buffer, int16_t size);
// The name of the General MIDI percussion kit a program selects; an empty
// text for programs 64 and above.
char* GetGMKitName(uint8_t program, char* buffer, int16_t size);
// The resource string of a kit's name; 0 for programs 64 and above.
int GetGMKitNameStringId(uint8_t program);
// The name of the first configured output port whose sixteen channels hold
// the virtual channel; false (the string untouched) when none does.
bool ExportMidiDeviceTrackNames(int16_t channel, Tutorix::CharString& name);
// The data bytes after a status byte: 0 for a data byte, 2 for notes, key
// pressure, controllers and pitch bend, 1 for programs, channel pressure and
// every system byte.
int16_t GetMidiStatusDataCount(uint8_t status);
