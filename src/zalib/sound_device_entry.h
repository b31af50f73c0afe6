// The pieces both sound devices share: the entry of one selectable device,
// the DirectSound enumeration callback that fills a list of them, and the
// decibel view of a linear gain.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/util/zalib/char_string.h"
#include "win32/dsound.h"
#include "win32/mmsystem.h"

namespace zaLib {

struct SoundDeviceEntry {
    GUID guid{};
    CharString name;    // the DirectSound description
    CharString module;  // the driver module's name
};

// Two entries are the same device when their names are equal.
bool SameDeviceName(const SoundDeviceEntry& a, const SoundDeviceEntry& b);
bool SameGuid(const GUID& a, const GUID& b);
bool IsNullGuid(const GUID& guid);

// trunc(200 x log10(gain)) for a gain above 1e-10, else -2000: tenths of a decibel.
int32_t GainToTenthsDb(float gain);

// The enumeration callback of both devices; `list` is a
// std::vector<SoundDeviceEntry>. The primary driver (null GUID) is skipped;
// 0 (stop) without a list, else 1.
BOOL CALLBACK AddEnumeratedDevice(LPGUID guid, LPCSTR description, LPCSTR module, LPVOID list);

// The mixer of the device a DirectSound description names: a mixer whose
// name the description holds, else the mixer of such a wave device (input
// devices when `capture`, else output), else mixer 0; null when none opens.
HMIXER OpenDeviceMixer(const CharString& description, bool capture);

}  // namespace zaLib
