// The DirectSound devices and the entry points of the module "DSOUND.DLL":
// the PCM devices of ALSA's name hints (or the test devices), each with a
// GUID made from its name so that it keeps it from one enumeration to the next.
#include "win32/dsound_internal.h"
#include "win32/module_table.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <cstring>

// Lists the sound devices of one direction, finds the one a GUID names and offers both through a
// module's export table. Each request builds the list anew in StvSoundDeviceList, from the test
// names or from ALSA, and no list is kept between calls. A GUID therefore matches later only
// because it is computed from the name, the direction and the test flag. The create functions and
// GetDeviceID resolve their GUID through StvFindSoundDevice, and the create functions pass the
// device on to the COM objects.
const GUID DSDEVID_DefaultPlayback = {0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
const GUID DSDEVID_DefaultCapture = {0xDEF00001, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
const GUID DSDEVID_DefaultVoicePlayback = {0xDEF00002, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
const GUID DSDEVID_DefaultVoiceCapture = {0xDEF00003, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
const GUID IID_IDirectSoundNotify = {0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};

namespace {

constexpr const char* kNullPcm = "null";
constexpr const char* kDefaultPcm = "default";
constexpr const char* kNullPlaybackDescription = "Null Output";
constexpr const char* kNullCaptureDescription = "Null Input";
constexpr const char* kDefaultPlaybackDescription = "Default Output";
constexpr const char* kDefaultCaptureDescription = "Default Input";

// A GUID of the name's FNV-1a hashes; the direction and the test marker
// keep the devices of different kinds apart.
GUID GuidOfName(const std::string& name, bool capture, bool test)
{
    // Works byte by byte, XOR before multiply, with unsigned wraparound as part of the hash. Any
    // change here changes the GUIDs, so one that a client has stored would no longer be found.
    auto hash = [&](uint64_t seed) {
        uint64_t h = seed;
        for (unsigned char c : name) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    };
    const uint64_t a = hash(14695981039346656037ull);
    // The second pass is seeded from the first, so the last eight bytes depend on the whole name
    // too without repeating the first ones.
    const uint64_t b = hash(a ^ 0x5bd1e995u);
    GUID guid{};
    guid.Data1 = DWORD(a);
    guid.Data2 = WORD(a >> 32);
    // Bit 0 is the direction and bit 1 the test flag: a test capture device gets 0x5703, and an
    // ALSA playback device of the same name 0x5700.
    guid.Data3 = WORD(0x5700 | (capture ? 1 : 0) | (test ? 2 : 0));
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = BYTE(b >> (8 * i));
    return guid;
}

// The hint's description on one line ("Card, Device, What it is").
std::string OneLine(const char* text)
{
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            line += ", ";
            continue;
        }
        line += *p;
    }
    return line;
}

bool HasSoundCard()
{
    // Starting from -1 asks ALSA for the first card; the index stays -1 when there is none, so the
    // status alone would not tell.
    int card = -1;
    return snd_card_next(&card) == 0 && card >= 0;
}

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Whether ALSA's default PCM opens without a card: a configuration of the
// user's own (a sound server, a file, a network sink) may define it. The
// probe keeps ALSA's complaints about a missing card off the terminal.
bool DefaultPcmOpens(bool capture)
{
    snd_lib_error_set_handler(&IgnoreAlsaMessage);
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so that a PCM in use by someone else makes the open fail at once instead of
    // waiting for it to come free.
    const int status = snd_pcm_open(&pcm, kDefaultPcm, capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                                    SND_PCM_NONBLOCK);
    if (status == 0)
        snd_pcm_close(pcm);
    snd_lib_error_set_handler(nullptr);
    return status == 0;
}

// Never returns an empty list: the hinted PCMs come first, then ALSA's default PCM if it opens,
// then the null PCM. The later two are tried only while the list is still empty, so the probe does
// not open a device when hints were usable.
std::vector<StvSoundDevice> AlsaDevices(bool capture)
{
    std::vector<StvSoundDevice> devices;
    const bool cards = HasSoundCard();
    void** hints = nullptr;
    if (cards && snd_device_name_hint(-1, "pcm", &hints) == 0 && hints) {
        for (void** hint = hints; *hint; ++hint) {
            char* name = snd_device_name_get_hint(*hint, "NAME");
            char* description = snd_device_name_get_hint(*hint, "DESC");
            char* direction = snd_device_name_get_hint(*hint, "IOID");
            // ALSA gives no IOID for a PCM that works in both directions, so a null here fits
            // playback and capture alike.
            const bool fits = !direction || std::strcmp(direction, capture ? "Input" : "Output") == 0;
            if (name && fits && std::strcmp(name, kNullPcm) != 0) {
                StvSoundDevice device;
                device.module = name;
                device.description = OneLine(description ? description : name);
                device.capture = capture;
                device.guid = GuidOfName(device.module, capture, false);
                // Of several PCMs with the same description only the first hinted is kept, so the
                // order of the hints decides which PCM name stands behind that text.
                bool seen = false;
                for (const StvSoundDevice& other : devices)
                    seen = seen || other.description == device.description;
                if (!seen)
                    devices.push_back(device);
            }
            // The hint strings are allocated for the caller, who frees them whether or not the
            // device was taken; free accepts the null ones.
            std::free(name);
            std::free(description);
            std::free(direction);
        }
        snd_device_name_free_hint(hints);
    }
    if (devices.empty() && DefaultPcmOpens(capture)) {
        StvSoundDevice device;
        device.module = kDefaultPcm;
        device.description = capture ? kDefaultCaptureDescription : kDefaultPlaybackDescription;
        device.capture = capture;
        device.guid = GuidOfName(device.module, capture, false);
        devices.push_back(device);
    }
    if (devices.empty()) {
        // No sound card: ALSA's null device, which takes and gives silence.
        StvSoundDevice device;
        device.module = kNullPcm;
        device.description = capture ? kNullCaptureDescription : kNullPlaybackDescription;
        device.capture = capture;
        device.guid = GuidOfName(device.module, capture, false);
        devices.push_back(device);
    }
    return devices;
}

// The voice default is treated just like the ordinary default of its direction. The defaults of
// the other direction do not count.
bool IsDefaultGuid(const GUID& guid, bool capture)
{
    if (capture)
        return StvSameGuid(guid, DSDEVID_DefaultCapture) || StvSameGuid(guid, DSDEVID_DefaultVoiceCapture);
    return StvSameGuid(guid, DSDEVID_DefaultPlayback) || StvSameGuid(guid, DSDEVID_DefaultVoicePlayback);
}

// Writes the direction only when it returns true.
bool IsAnyDefaultGuid(const GUID& guid, bool* capture)
{
    if (IsDefaultGuid(guid, false)) {
        *capture = false;
        return true;
    }
    if (IsDefaultGuid(guid, true)) {
        *capture = true;
        return true;
    }
    return false;
}

// Reports the primary driver first, with a null GUID, then each listed device. The list is
// complete before the first callback, so what the callback does cannot disturb the loop. A
// callback that returns FALSE ends the enumeration early, which still counts as DS_OK.
HRESULT Enumerate(LPDSENUMCALLBACKA callback, LPVOID context, bool capture)
{
    if (!callback)
        return DSERR_INVALIDPARAM;
    const std::vector<StvSoundDevice> devices = StvSoundDeviceList(capture);
    if (StvTestSoundActive())
        StvTestSoundNoteEnumeration(capture);
    if (!callback(nullptr, capture ? "Primary Sound Capture Driver" : "Primary Sound Driver", "", context))
        return DS_OK;
    for (const StvSoundDevice& device : devices) {
        // The callback takes a pointer to a non-const GUID, so it gets a copy. That copy and both
        // strings last only for the call or the enumeration; a client that keeps them must copy
        // them.
        GUID guid = device.guid;
        if (!callback(&guid, device.description.c_str(), device.module.c_str(), context))
            break;
    }
    return DS_OK;
}

HRESULT WINAPI DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context)
{
    return Enumerate(callback, context, false);
}

HRESULT WINAPI DirectSoundCaptureEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context)
{
    return Enumerate(callback, context, true);
}

HRESULT WINAPI DirectSoundCreate(LPCGUID guid, LPDIRECTSOUND* out, LPUNKNOWN outer)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    // A null GUID is valid here and selects the default playback device. The output pointer has
    // already been cleared, so a failure leaves null behind.
    StvSoundDevice device;
    if (!StvFindSoundDevice(guid, false, &device))
        return DSERR_NODRIVER;
    return StvCreateDirectSound(device, out);
}

HRESULT WINAPI DirectSoundCaptureCreate(LPCGUID guid, LPDIRECTSOUNDCAPTURE* out, LPUNKNOWN outer)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    StvSoundDevice device;
    if (!StvFindSoundDevice(guid, true, &device))
        return DSERR_NODRIVER;
    return StvCreateDirectSoundCapture(device, out);
}

// Turns a default GUID into that of the device it stands for now. A default GUID carries its own
// direction; any other is looked up among the playback devices first and then among the capture
// devices.
HRESULT WINAPI GetDeviceID(LPCGUID source, LPGUID dest)
{
    if (!source || !dest)
        return DSERR_INVALIDPARAM;
    bool capture = false;
    StvSoundDevice device;
    if (IsAnyDefaultGuid(*source, &capture)) {
        if (!StvFindSoundDevice(source, capture, &device))
            return DSERR_NODRIVER;
    } else if (!StvFindSoundDevice(source, false, &device) && !StvFindSoundDevice(source, true, &device)) {
        return DSERR_NODRIVER;
    }
    *dest = device.guid;
    return DS_OK;
}

// The table carries no count, so the pair of nulls must stay last, after any entry that is added.
const StvBuiltinExport kDsoundExports[] = {
    {"DirectSoundEnumerateA", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&DirectSoundEnumerateA))},
    {"DirectSoundCaptureEnumerateA", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&DirectSoundCaptureEnumerateA))},
    {"DirectSoundCreate", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&DirectSoundCreate))},
    {"DirectSoundCaptureCreate", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&DirectSoundCaptureCreate))},
    {"GetDeviceID", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GetDeviceID))},
    {nullptr, nullptr},
};
const StvBuiltinModule kDsoundModule = {"DSOUND.DLL", kDsoundExports};
// Registration happens as this constant is initialised, during static initialisation. It passes on
// a pointer, so the module and its table need static storage.
const bool kDsoundRegistered = StvRegisterBuiltinModule(&kDsoundModule);

}  // namespace

// Comparing raw bytes works because a GUID has no padding: 4 + 2 + 2 + 8 bytes make up its 16.
bool StvSameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The test names replace ALSA's devices entirely while they are active. The list can then be
// empty, when no name was given for this direction.
std::vector<StvSoundDevice> StvSoundDeviceList(bool capture)
{
    if (!StvTestSoundActive())
        return AlsaDevices(capture);
    std::vector<StvSoundDevice> devices;
    for (const std::string& name : StvTestSoundNames(capture)) {
        StvSoundDevice device;
        device.description = name;
        device.module = name;
        device.capture = capture;
        device.test = true;
        device.guid = GuidOfName(name, capture, true);
        devices.push_back(device);
    }
    return devices;
}

// True only if the null PCM is the sole playback device. The test flag is checked as well, since a
// test device may carry the same name. Each call builds the whole list again.
BOOL StvSoundOutputIsSilent()
{
    const std::vector<StvSoundDevice> devices = StvSoundDeviceList(false);
    return devices.size() == 1 && !devices.front().test && devices.front().module == kNullPcm ? TRUE : FALSE;
}

// Leaves *out untouched when it returns false.
bool StvFindSoundDevice(LPCGUID guid, bool capture, StvSoundDevice* out)
{
    const std::vector<StvSoundDevice> devices = StvSoundDeviceList(capture);
    if (devices.empty())
        return false;
    // A default request prefers the PCM called "default" wherever it is listed, and takes the
    // first device otherwise.
    if (!guid || IsDefaultGuid(*guid, capture)) {
        for (const StvSoundDevice& device : devices) {
            if (device.module == kDefaultPcm) {
                *out = device;
                return true;
            }
        }
        *out = devices.front();
        return true;
    }
    // An explicit GUID must match exactly. If its device is no longer listed the search fails and
    // does not fall back to the default.
    for (const StvSoundDevice& device : devices) {
        if (StvSameGuid(device.guid, *guid)) {
            *out = device;
            return true;
        }
    }
    return false;
}
