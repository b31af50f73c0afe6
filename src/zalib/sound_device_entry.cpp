/*
 * Keeps the name, GUID and gain helpers for choosing a sound device, and opens the mixer that
 * belongs to one. DirectSound calls AddEnumeratedDevice for each device it finds, and the entries
 * collect in the vector passed as the context pointer. A device's name can then go to
 * OpenDeviceMixer, whose returned handle is the caller's to close.
 */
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
    // Written as a negated test so that NaN takes the silent branch along with zero and negative
    // gains, and log10 never sees them. A gain of 0.5 gives 200 x -0.30103 = -60.2, cut to -60.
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

HMIXER OpenDeviceMixer(const CharString& description, bool capture)
{
    HMIXER mixer = nullptr;
    for (UINT id = 0; id < mixerGetNumDevs() && !mixer; ++id) {
        MIXERCAPSA caps{};
        // The search looks for the mixer's name inside the description, not the reverse, because
        // szPname has room for only MAXPNAMELEN characters and may hold a shortened name.
        if (mixerGetDevCapsA(id, &caps, sizeof caps) == MMSYSERR_NOERROR && description.Find(caps.szPname) >= 0)
            mixerOpen(&mixer, id, 0, 0, MIXER_OBJECTF_MIXER);
    }
    const UINT waveDevices = capture ? waveInGetNumDevs() : waveOutGetNumDevs();
    for (UINT id = 0; id < waveDevices && !mixer; ++id) {
        char name[MAXPNAMELEN] = {};
        MMRESULT result;
        if (capture) {
            WAVEINCAPSA caps{};
            result = waveInGetDevCapsA(id, &caps, sizeof caps);
            std::memcpy(name, caps.szPname, sizeof name);
        } else {
            WAVEOUTCAPSA caps{};
            result = waveOutGetDevCapsA(id, &caps, sizeof caps);
            std::memcpy(name, caps.szPname, sizeof name);
        }
        name[sizeof name - 1] = 0;
        if (result == MMSYSERR_NOERROR && description.Find(name) >= 0)
            mixerOpen(&mixer, id, 0, 0, capture ? MIXER_OBJECTF_WAVEIN : MIXER_OBJECTF_WAVEOUT);
    }
    if (!mixer && mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR)
        mixer = nullptr;
    return mixer;
}

}  // namespace zaLib
