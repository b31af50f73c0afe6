#include "zalib/sound_device_entry.h"

#include <cmath>
#include <cstring>

namespace zaLib {

namespace {

constexpr float kSmallestGain = 1e-10f;
constexpr int32_t kSilentTenthsDb = -2000;

}  // namespace

bool SameDeviceName(const SoundDeviceEntry& a, const SoundDeviceEntry& b)
{
    return CharStringsEqual(a.name, b.name);
}

bool SameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool IsNullGuid(const GUID& guid)
{
    return SameGuid(guid, GUID{});
}

int32_t GainToTenthsDb(float gain)
{
    if (!(gain > kSmallestGain))
        return kSilentTenthsDb;
    return int32_t(std::trunc(200.0f * std::log10(gain)));
}

BOOL CALLBACK AddEnumeratedDevice(LPGUID guid, LPCSTR description, LPCSTR module, LPVOID list)
{
    auto* devices = static_cast<std::vector<SoundDeviceEntry>*>(list);
    if (!devices)
        return 0;
    if (!guid)
        return 1;
    SoundDeviceEntry entry;
    entry.guid = *guid;
    entry.name = description;
    entry.module = module;
    devices->push_back(entry);
    return 1;
}

}  // namespace zaLib
