// The audio mixer on the ALSA simple mixer. Mixer n is sound card n. Its
// lines: destination 0, the speakers (the card's playback volume element,
// "Master" when there is one), and destination 1, the recording input, whose
// sources are the card's capture elements. Volumes read and write as
// 0-65535 over the element's own range; mute is the element's switch turned off.
// The wave devices' names (their cards') are answered here too.
#include "win32/mmsystem.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// The ALSA mixer is not safe between threads; every call here holds this.
std::mutex g_mixerMutex;

// These double as destination indexes and line ids, so FindLine can hand a destination index back
// as the line id unchanged.
constexpr DWORD kMixerSpeakers = 0;
constexpr DWORD kMixerRecording = 1;
constexpr DWORD kMixerDestinations = 2;
// The kind is the low bit of a control id (line id * 2 + kind), so the values must stay 0 and 1. A
// third kind would need another id scheme in FillControl, ControlDetails and
// mixerGetLineControlsA.
constexpr DWORD kMixerVolumeKind = 0;
constexpr DWORD kMixerMuteKind = 1;
constexpr DWORD kMixerMaxVolume = 0xFFFF;

// An ALSA element with the direction it is used in. One element can have both playback and capture
// controls, so `capture` picks which family of ALSA calls the helpers below use. A null element
// means a line without controls.
struct StvMixerLineElement {
    snd_mixer_elem_t* element = nullptr;
    bool capture = false;
};

// One opened card mixer; its address is the HMIXER given to callers. The element pointers belong
// to `mixer` and die with it, so they must not be kept after CloseDevice.
struct StvMixerDevice {
    snd_mixer_t* mixer = nullptr;
    int card = 0;
    std::string cardName;
    snd_mixer_elem_t* playback = nullptr;   // the speakers' element, may be null
    // The position here is the source number that line and control ids are built from, so the
    // order must not change while the device is open.
    std::vector<snd_mixer_elem_t*> capture; // the recording input's sources
};

// The devices opened through mixerOpen, used to tell live handles from stale ones. Callers must
// hold g_mixerMutex. Devices opened for a single call are never put in it.
std::set<StvMixerDevice*>& OpenMixers()
{
    // The set is allocated once and never freed, so it outlives static destruction and a call made
    // late in process exit still finds it.
    static auto* mixers = new std::set<StvMixerDevice*>;
    return *mixers;
}

// Lists ALSA card numbers in ascending order, read afresh on each call. Mixer ids are positions in
// this list, not card numbers: with cards 0 and 2 present, mixer 1 is card 2.
std::vector<int> SoundCards()
{
    std::vector<int> cards;
    // Passing -1 asks ALSA for the first card, and ALSA sets -1 again after the last one, which
    // ends the loop.
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0)
        cards.push_back(card);
    return cards;
}

// Returns an empty string when ALSA can't name the card, so callers need no error path.
std::string CardName(int card)
{
    std::string name;
    char* cardName = nullptr;
    if (snd_card_get_name(card, &cardName) == 0 && cardName) {
        name = cardName;
        // ALSA allocates the name with malloc and leaves it to the caller to free.
        std::free(cardName);
    }
    return name;
}

// Whether the card has a PCM device of the direction.
bool CardHasStream(int card, bool capture)
{
    char name[32];
    std::snprintf(name, sizeof name, "hw:%d", card);
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, name, 0) < 0)
        return false;
    snd_pcm_info_t* info = nullptr;
    // This memory comes from the stack frame, so it needs no free and must not be used after the
    // function returns.
    snd_pcm_info_alloca(&info);
    bool found = false;
    int device = -1;
    // Walks the card's PCM devices, -1 again meaning before the first and after the last, and
    // stops at the first that has the direction.
    while (!found && snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
        snd_pcm_info_set_device(info, unsigned(device));
        snd_pcm_info_set_subdevice(info, 0);
        snd_pcm_info_set_stream(info, capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK);
        // The info query fails when the device has no stream of the chosen direction, so success
        // alone is the answer.
        found = snd_ctl_pcm_info(ctl, info) == 0;
    }
    snd_ctl_close(ctl);
    return found;
}

// The mixer ids (card indexes) of the wave devices of one direction, in order.
std::vector<UINT> WaveDevices(bool capture)
{
    std::vector<UINT> devices;
    const std::vector<int> cards = SoundCards();
    for (size_t i = 0; i < cards.size(); ++i) {
        // The position in the card list is stored, not the card number, because OpenDevice expects
        // positions. With cards 0, 2 and 3, of which 0 and 3 can record, the capture result is {0,
        // 2}.
        if (CardHasStream(cards[i], capture))
            devices.push_back(UINT(i));
    }
    return devices;
}

// Opens the card at position `deviceId` and sorts its elements into the speakers' one and the
// recording sources. On success the caller owns `*out` and must end it with CloseDevice; on
// failure everything is released and `*out` is left untouched.
MMRESULT OpenDevice(UINT deviceId, StvMixerDevice** out)
{
    const std::vector<int> cards = SoundCards();
    if (cards.empty())
        return MMSYSERR_NODRIVER;
    if (deviceId >= cards.size())
        return MMSYSERR_BADDEVICEID;
    auto* device = new StvMixerDevice;
    device->card = cards[deviceId];
    char name[32];
    std::snprintf(name, sizeof name, "hw:%d", device->card);
    if (snd_mixer_open(&device->mixer, 0) < 0) {
        delete device;
        return MMSYSERR_NOMEM;
    }
    // Attach, register and load must run in this order: the elements walked below exist only after
    // the load. From here on a failure also has to close the mixer handle.
    if (snd_mixer_attach(device->mixer, name) < 0 || snd_mixer_selem_register(device->mixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(device->mixer) < 0) {
        snd_mixer_close(device->mixer);
        delete device;
        return MMSYSERR_NODRIVER;
    }
    device->cardName = CardName(device->card);
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(device->mixer); element;
         element = snd_mixer_elem_next(element)) {
        if (!snd_mixer_selem_is_active(element))
            continue;
        if (snd_mixer_selem_has_playback_volume(element)) {
            const bool master = std::strcmp(snd_mixer_selem_get_name(element), "Master") == 0;
            // The first element with a playback volume is the fallback, and one named "Master"
            // replaces it wherever it comes in the list. Once "Master" is chosen, no element of
            // another name can displace it.
            if (!device->playback || master)
                device->playback = element;
        }
        // Not an else branch: an element with both directions can be the speakers' element and a
        // recording source too. A capture switch without a volume is enough, and such a source
        // offers only a mute control.
        if (snd_mixer_selem_has_capture_volume(element) || snd_mixer_selem_has_capture_switch(element))
            device->capture.push_back(element);
    }
    *out = device;
    return MMSYSERR_NOERROR;
}

// Closing the mixer also frees its elements. A device that is in OpenMixers must be taken out of
// the set first, or a dead handle would still pass the check in DeviceOf.
void CloseDevice(StvMixerDevice* device)
{
    snd_mixer_close(device->mixer);
    delete device;
}

// The device an object argument names; `temporary` is set when it was opened
// for this one call (a device id) and must be closed after it.
MMRESULT DeviceOf(HMIXEROBJ object, DWORD flags, StvMixerDevice** device, bool* temporary)
{
    *temporary = false;
    // A handle is only compared with the open set and not dereferenced until it is found there, so
    // a closed or made-up handle yields MMSYSERR_INVALHANDLE.
    if ((flags & MIXER_OBJECTF_TYPEMASK) == MIXER_OBJECTF_HMIXER) {
        auto* open = reinterpret_cast<StvMixerDevice*>(object);
        if (!OpenMixers().count(open))
            return MMSYSERR_INVALHANDLE;
        *device = open;
        return MMSYSERR_NOERROR;
    }
    // For the remaining object types the pointer-sized argument carries a number, not an address.
    const MMRESULT result = OpenDevice(UINT(reinterpret_cast<uintptr_t>(object)), device);
    *temporary = result == MMSYSERR_NOERROR;
    return result;
}

// Runs `work` on the device an object argument names, under the mixer lock,
// and closes a device that was opened only for it.
template <typename Work>
MMRESULT WithMixerDevice(HMIXEROBJ object, DWORD flags, Work work)
{
    // The lock is held through `work` and the close. The mutex is not recursive, so `work` must
    // not call the exported functions, which take it themselves.
    std::lock_guard<std::mutex> hold(g_mixerMutex);
    StvMixerDevice* device = nullptr;
    bool temporary = false;
    MMRESULT result = DeviceOf(object, flags, &device, &temporary);
    if (result != MMSYSERR_NOERROR)
        return result;
    // `work` must not keep the device or its elements, as a temporary device is gone when this
    // function returns.
    result = work(*device);
    if (temporary)
        CloseDevice(device);
    return result;
}

// Line ids: a destination is its index; a source is (source + 1) << 16 plus
// its destination.
DWORD SourceLineId(DWORD source)
{
    // Source 0 gets 0x10001 and source 1 gets 0x20001. Adding one keeps the high half nonzero,
    // which sets sources apart from the plain destination ids 0 and 1.
    return ((source + 1) << 16) | kMixerRecording;
}

// The element behind a line, null for the recording destination (it only
// gathers its sources) and for an unknown line; false for an unknown line.
bool ElementOfLine(const StvMixerDevice& device, DWORD lineId, StvMixerLineElement* out)
{
    // The speakers' line exists even on a card without a playback volume. Its element is then null
    // and it reports no controls.
    if (lineId == kMixerSpeakers) {
        *out = {device.playback, false};
        return true;
    }
    if (lineId == kMixerRecording) {
        *out = {nullptr, true};
        return true;
    }
    // Undoes SourceLineId: 0x20001 gives source 1. A high half of zero wraps to a huge unsigned
    // number, and the next check turns it away along with a wrong destination or a source past the
    // end.
    const DWORD source = (lineId >> 16) - 1;
    if ((lineId & 0xFFFF) != kMixerRecording || (lineId >> 16) == 0 || source >= device.capture.size())
        return false;
    *out = {device.capture[source], true};
    return true;
}

// Guesses the type from the element's name, case-sensitively. "Mic" is tested first, so a name
// holding both words counts as a microphone, and a name with neither, such as "Capture", is
// undefined.
DWORD SourceComponentType(snd_mixer_elem_t* element)
{
    const char* name = snd_mixer_selem_get_name(element);
    if (std::strstr(name, "Mic"))
        return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    if (std::strstr(name, "Line"))
        return MIXERLINE_COMPONENTTYPE_SRC_LINE;
    return MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED;
}

// False for a null element, which is how the recording destination ends up with no volume control;
// HasSwitch does the same for mute.
bool HasVolume(const StvMixerLineElement& line)
{
    return line.element && (line.capture ? snd_mixer_selem_has_capture_volume(line.element)
                                         : snd_mixer_selem_has_playback_volume(line.element));
}

bool HasSwitch(const StvMixerLineElement& line)
{
    return line.element && (line.capture ? snd_mixer_selem_has_capture_switch(line.element)
                                         : snd_mixer_selem_has_playback_switch(line.element));
}

// Reports 1 or 2 only: an element with more than two channels counts as stereo, matching the two
// channels AlsaChannel can address. A line without an element reports 2.
DWORD ChannelsOf(const StvMixerLineElement& line)
{
    if (!line.element)
        return 2;
    const bool mono = line.capture ? snd_mixer_selem_is_capture_mono(line.element)
                                   : snd_mixer_selem_is_playback_mono(line.element);
    return mono ? 1 : 2;
}

// Cuts a long name to fit and always ends it with a zero. `size` must be that of the destination
// array, so callers pass sizeof on the array member itself.
void CopyName(char* out, size_t size, const std::string& name)
{
    std::snprintf(out, size, "%s", name.c_str());
}

// Describes a line whose id FindLine has already accepted, which is why the lookup result isn't
// checked. A source line therefore has a non-null element for the name and type calls below.
void FillLine(const StvMixerDevice& device, DWORD lineId, LPMIXERLINEA line)
{
    StvMixerLineElement element;
    ElementOfLine(device, lineId, &element);
    // The caller's own two fields are saved before the struct is cleared and put back after. The
    // clearing also wipes the query fields, so FindLine must have read them before.
    const DWORD_PTR user = line->dwUser;
    const DWORD size = line->cbStruct;
    std::memset(line, 0, sizeof *line);
    line->cbStruct = size;
    line->dwUser = user;
    line->dwLineID = lineId;
    line->fdwLine = MIXERLINE_LINEF_ACTIVE;
    line->cChannels = ChannelsOf(element);
    // Must agree with what mixerGetLineControlsA returns, since callers can size their control
    // array by it. Both rest on HasVolume and HasSwitch.
    line->cControls = (HasVolume(element) ? 1 : 0) + (HasSwitch(element) ? 1 : 0);
    std::string name;
    if (lineId == kMixerSpeakers) {
        line->dwDestination = kMixerSpeakers;
        line->dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
        name = "Speakers";
    } else if (lineId == kMixerRecording) {
        line->dwDestination = kMixerRecording;
        line->dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
        line->cConnections = DWORD(device.capture.size());
        name = "Recording";
    } else {
        line->dwDestination = kMixerRecording;
        line->dwSource = (lineId >> 16) - 1;
        line->fdwLine |= MIXERLINE_LINEF_SOURCE;
        line->dwComponentType = SourceComponentType(element.element);
        name = snd_mixer_selem_get_name(element.element);
    }
    CopyName(line->szShortName, sizeof line->szShortName, name);
    CopyName(line->szName, sizeof line->szName, name);
    CopyName(line->Target.szPname, sizeof line->Target.szPname, device.cardName);
}

// Turns one of the four ways of asking for a line into a line id. It only reads `line`, and
// `*lineId` is set only on success.
MMRESULT FindLine(const StvMixerDevice& device, LPMIXERLINEA line, DWORD query, DWORD* lineId)
{
    switch (query) {
    case MIXER_GETLINEINFOF_DESTINATION:
        if (line->dwDestination >= kMixerDestinations)
            return MMSYSERR_INVALPARAM;
        *lineId = line->dwDestination;
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_SOURCE:
        // The speakers have no sources here, so a source query on destination 0 is refused.
        if (line->dwDestination != kMixerRecording || line->dwSource >= device.capture.size())
            return MMSYSERR_INVALPARAM;
        *lineId = SourceLineId(line->dwSource);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_LINEID: {
        StvMixerLineElement element;
        if (!ElementOfLine(device, line->dwLineID, &element))
            return MIXERR_INVALLINE;
        *lineId = line->dwLineID;
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS) {
            *lineId = kMixerSpeakers;
            return MMSYSERR_NOERROR;
        }
        if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_DST_WAVEIN) {
            *lineId = kMixerRecording;
            return MMSYSERR_NOERROR;
        }
        // Several sources can share a type, in which case the first one in element order is
        // returned.
        for (DWORD s = 0; s < device.capture.size(); ++s) {
            if (SourceComponentType(device.capture[s]) == line->dwComponentType) {
                *lineId = SourceLineId(s);
                return MMSYSERR_NOERROR;
            }
        }
        return MIXERR_INVALLINE;
    default:
        return MMSYSERR_INVALFLAG;
    }
}

// Describes one control of a line. The caller must have checked with ControlExists that the line
// has it, and must have set `cbStruct`, which is kept through the clearing.
void FillControl(const StvMixerLineElement& element, DWORD lineId, DWORD kind, LPMIXERCONTROLA control)
{
    const DWORD size = control->cbStruct;
    std::memset(control, 0, sizeof *control);
    control->cbStruct = size;
    // ControlDetails splits this again by dividing by 2. Source 0 has line id 0x10001, so its
    // volume is 0x20002 and its mute 0x20003; the speakers have 0 and 1.
    control->dwControlID = lineId * 2 + kind;
    if (ChannelsOf(element) == 1)
        control->fdwControl = MIXERCONTROL_CONTROLF_UNIFORM;
    if (kind == kMixerVolumeKind) {
        control->dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
        control->Bounds.dwMinimum = 0;
        control->Bounds.dwMaximum = kMixerMaxVolume;
        // Both ends of the range count, so 0 to 65535 makes 65536 steps.
        control->Metrics.cSteps = kMixerMaxVolume + 1;
        CopyName(control->szShortName, sizeof control->szShortName, "Volume");
        CopyName(control->szName, sizeof control->szName, "Volume");
    } else {
        control->dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
        // The minimum is already 0 from the clearing above.
        control->Bounds.dwMaximum = 1;
        CopyName(control->szShortName, sizeof control->szShortName, "Mute");
        CopyName(control->szName, sizeof control->szName, "Mute");
    }
}

// An unknown kind is false, so a caller can pass a number outside the two kinds to mean "no such
// control".
bool ControlExists(const StvMixerLineElement& element, DWORD kind)
{
    return kind == kMixerVolumeKind ? HasVolume(element) : kind == kMixerMuteKind && HasSwitch(element);
}

// ALSA's mono channel is the same id as front left, so channel 0 also serves mono elements.
snd_mixer_selem_channel_id_t AlsaChannel(DWORD channel)
{
    return channel == 0 ? SND_MIXER_SCHN_FRONT_LEFT : SND_MIXER_SCHN_FRONT_RIGHT;
}

// Reads one channel as the caller sees it. The control must exist on the line, because the element
// is used here without a null check.
DWORD ReadValue(const StvMixerLineElement& line, DWORD kind, DWORD channel)
{
    const snd_mixer_selem_channel_id_t id = AlsaChannel(channel);
    if (kind == kMixerMuteKind) {
        // Starts as on, so a switch that can't be read is reported as not muted.
        int on = 1;
        if (line.capture)
            snd_mixer_selem_get_capture_switch(line.element, id, &on);
        else
            snd_mixer_selem_get_playback_switch(line.element, id, &on);
        // Mute is the inverse of the ALSA switch: on reads as 0, off as 1.
        return on ? 0 : 1;
    }
    long minimum = 0, maximum = 0, value = 0;
    if (line.capture) {
        snd_mixer_selem_get_capture_volume_range(line.element, &minimum, &maximum);
        snd_mixer_selem_get_capture_volume(line.element, id, &value);
    } else {
        snd_mixer_selem_get_playback_volume_range(line.element, &minimum, &maximum);
        snd_mixer_selem_get_playback_volume(line.element, id, &value);
    }
    // An empty range has no scale, and the division below would be by zero.
    if (maximum <= minimum)
        return 0;
    // Adding half the divisor rounds to nearest, and the 64-bit product can't overflow where long
    // has 32 bits. On a range of 0-64, level 32 gives (32 * 65535 + 32) / 64 = 32768.
    return DWORD((int64_t(value - minimum) * kMixerMaxVolume + (maximum - minimum) / 2) / (maximum - minimum));
}

// The reverse of ReadValue for one channel; returns false when ALSA refuses the value. Any nonzero
// mute value switches the element off.
bool WriteValue(const StvMixerLineElement& line, DWORD kind, DWORD channel, DWORD value)
{
    const snd_mixer_selem_channel_id_t id = AlsaChannel(channel);
    if (kind == kMixerMuteKind) {
        const int on = value ? 0 : 1;
        return (line.capture ? snd_mixer_selem_set_capture_switch(line.element, id, on)
                             : snd_mixer_selem_set_playback_switch(line.element, id, on)) >= 0;
    }
    long minimum = 0, maximum = 0;
    if (line.capture)
        snd_mixer_selem_get_capture_volume_range(line.element, &minimum, &maximum);
    else
        snd_mixer_selem_get_playback_volume_range(line.element, &minimum, &maximum);
    // Values over 65535 are clamped first, so the level stays inside the element's range. Rounding
    // mirrors ReadValue: on 0-64, 32768 gives (32768 * 64 + 32767) / 65535 = 32, the level that
    // reads back as 32768.
    const long level =
        minimum + long((int64_t(std::min<DWORD>(value, kMixerMaxVolume)) * (maximum - minimum) + kMixerMaxVolume / 2) /
                       kMixerMaxVolume);
    return (line.capture ? snd_mixer_selem_set_capture_volume(line.element, id, level)
                         : snd_mixer_selem_set_playback_volume(line.element, id, level)) >= 0;
}

// Reads or writes a control's values, one per channel asked for.
MMRESULT ControlDetails(HMIXEROBJ object, LPMIXERCONTROLDETAILS details, DWORD flags, bool write)
{
    // Each entry must have room for a DWORD, since that many bytes are copied per channel whatever
    // `cbDetails` says beyond that.
    if (!details || !details->paDetails || details->cChannels == 0 || details->cbDetails < sizeof(DWORD))
        return MMSYSERR_INVALPARAM;
    return WithMixerDevice(object, flags, [&](StvMixerDevice& device) -> MMRESULT {
        const DWORD lineId = details->dwControlID / 2;
        const DWORD kind = details->dwControlID % 2;
        StvMixerLineElement element;
        if (!ElementOfLine(device, lineId, &element) || !ControlExists(element, kind))
            return MIXERR_INVALCONTROL;
        // Entries beyond the element's channels are left alone: asking for two on a mono element
        // handles only the first.
        const DWORD channels = std::min(details->cChannels, ChannelsOf(element));
        auto* values = static_cast<BYTE*>(details->paDetails);
        for (DWORD c = 0; c < channels; ++c) {
            DWORD value = 0;
            if (!write) {
                value = ReadValue(element, kind, c);
                // `cbDetails` is the distance between entries, so larger entries work and only
                // their first DWORD is used. Copying bytes avoids assuming the caller's buffer is
                // aligned.
                std::memcpy(values + c * details->cbDetails, &value, sizeof value);
                continue;
            }
            std::memcpy(&value, values + c * details->cbDetails, sizeof value);
            // Channels are written one after another without undo, so an error on the second
            // leaves the first changed.
            if (!WriteValue(element, kind, c, value))
                return MMSYSERR_ERROR;
            // One value for a uniform control sets every channel.
            if (details->cChannels == 1 && ChannelsOf(element) > 1 && !WriteValue(element, kind, 1, value))
                return MMSYSERR_ERROR;
        }
        return MMSYSERR_NOERROR;
    });
}

}  // namespace

extern "C" {

// Counts cards whether or not they have usable mixer elements, so an id below this number can
// still fail to open.
UINT WINAPI mixerGetNumDevs()
{
    std::lock_guard<std::mutex> hold(g_mixerMutex);
    return UINT(SoundCards().size());
}

// Opens a card's mixer and gives out a handle that stays valid until mixerClose. The two unnamed
// callback arguments are ignored. After the null check, each failure also sets `*mixer` to null.
MMRESULT WINAPI mixerOpen(LPHMIXER mixer, UINT deviceId, DWORD_PTR, DWORD_PTR, DWORD flags)
{
    if (!mixer)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> hold(g_mixerMutex);
    const DWORD kind = flags & MIXER_OBJECTF_TYPEMASK;
    if (kind == MIXER_OBJECTF_WAVEOUT || kind == MIXER_OBJECTF_WAVEIN) {
        // The mixer of a wave device is its card's.
        const std::vector<UINT> wave = WaveDevices(kind == MIXER_OBJECTF_WAVEIN);
        if (deviceId >= wave.size()) {
            *mixer = nullptr;
            return wave.empty() ? MMRESULT(MMSYSERR_NODRIVER) : MMRESULT(MMSYSERR_BADDEVICEID);
        }
        // From here the id is a mixer id. If only the third card can record, wave input 0 becomes
        // mixer 2.
        deviceId = wave[deviceId];
    } else if (kind != MIXER_OBJECTF_MIXER) {
        *mixer = nullptr;
        return MMSYSERR_INVALFLAG;
    }
    StvMixerDevice* device = nullptr;
    const MMRESULT result = OpenDevice(deviceId, &device);
    if (result != MMSYSERR_NOERROR) {
        *mixer = nullptr;
        return result;
    }
    // Registering is what makes the handle acceptable to DeviceOf and mixerClose, so it happens
    // only once the device is fully open.
    OpenMixers().insert(device);
    *mixer = reinterpret_cast<HMIXER>(device);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerGetDevCapsA(UINT_PTR deviceId, LPMIXERCAPSA caps, UINT size)
{
    if (!caps || size < sizeof *caps)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> hold(g_mixerMutex);
    const std::vector<int> cards = SoundCards();
    if (cards.empty())
        return MMSYSERR_NODRIVER;
    if (deviceId >= cards.size())
        return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof *caps);
    CopyName(caps->szPname, sizeof caps->szPname, CardName(cards[deviceId]));
    caps->cDestinations = kMixerDestinations;
    return MMSYSERR_NOERROR;
}

// Counts cards with at least one playback PCM device, not the PCM devices themselves, so a card
// with several counts once.
UINT WINAPI waveOutGetNumDevs()
{
    std::lock_guard<std::mutex> hold(g_mixerMutex);
    return UINT(WaveDevices(false).size());
}

UINT WINAPI waveInGetNumDevs()
{
    std::lock_guard<std::mutex> hold(g_mixerMutex);
    return UINT(WaveDevices(true).size());
}

MMRESULT WINAPI waveOutGetDevCapsA(UINT_PTR deviceId, LPWAVEOUTCAPSA caps, UINT size)
{
    if (!caps || size < sizeof *caps)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> hold(g_mixerMutex);
    const std::vector<UINT> wave = WaveDevices(false);
    if (deviceId >= wave.size())
        return wave.empty() ? MMRESULT(MMSYSERR_NODRIVER) : MMRESULT(MMSYSERR_BADDEVICEID);
    std::memset(caps, 0, sizeof *caps);
    // Two steps: the wave id gives a position in the card list, and that position gives the ALSA
    // card number CardName needs.
    CopyName(caps->szPname, sizeof caps->szPname, CardName(SoundCards()[wave[deviceId]]));
    // A fixed answer, not queried from the card; fields not set here stay zero.
    caps->wChannels = 2;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInGetDevCapsA(UINT_PTR deviceId, LPWAVEINCAPSA caps, UINT size)
{
    if (!caps || size < sizeof *caps)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> hold(g_mixerMutex);
    const std::vector<UINT> wave = WaveDevices(true);
    if (deviceId >= wave.size())
        return wave.empty() ? MMRESULT(MMSYSERR_NODRIVER) : MMRESULT(MMSYSERR_BADDEVICEID);
    std::memset(caps, 0, sizeof *caps);
    // The same two-step lookup as for wave output, but over the cards that can record, so one card
    // can have different wave ids in the two directions.
    CopyName(caps->szPname, sizeof caps->szPname, CardName(SoundCards()[wave[deviceId]]));
    caps->wChannels = 2;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerClose(HMIXER mixer)
{
    std::lock_guard<std::mutex> hold(g_mixerMutex);
    auto* device = reinterpret_cast<StvMixerDevice*>(mixer);
    // Erasing doubles as the validity check and comes before the close, so closing the same handle
    // twice gives MMSYSERR_INVALHANDLE instead of freeing the device again.
    if (!OpenMixers().erase(device))
        return MMSYSERR_INVALHANDLE;
    CloseDevice(device);
    return MMSYSERR_NOERROR;
}

// `line` is both the question and the answer: FindLine reads the fields the query needs, then
// FillLine overwrites them. On an error the struct is left as it was.
MMRESULT WINAPI mixerGetLineInfoA(HMIXEROBJ object, LPMIXERLINEA line, DWORD flags)
{
    if (!line)
        return MMSYSERR_INVALPARAM;
    return WithMixerDevice(object, flags, [&](StvMixerDevice& device) {
        DWORD lineId = 0;
        const MMRESULT result = FindLine(device, line, flags & MIXER_GETLINEINFOF_QUERYMASK, &lineId);
        if (result == MMSYSERR_NOERROR)
            FillLine(device, lineId, line);
        return result;
    });
}

// Describes one control, chosen by type or id, or all controls of a line. The caller supplies the
// array at `pamxctrl` with `cbStruct` set in the entries to be filled.
MMRESULT WINAPI mixerGetLineControlsA(HMIXEROBJ object, LPMIXERLINECONTROLSA controls, DWORD flags)
{
    if (!controls || !controls->pamxctrl || controls->cControls == 0)
        return MMSYSERR_INVALPARAM;
    return WithMixerDevice(object, flags, [&](StvMixerDevice& device) -> MMRESULT {
        const DWORD query = flags & MIXER_GETLINECONTROLSF_QUERYMASK;
        const DWORD lineId = query == MIXER_GETLINECONTROLSF_ONEBYID ? controls->dwControlID / 2 : controls->dwLineID;
        StvMixerLineElement element;
        if (!ElementOfLine(device, lineId, &element))
            return MIXERR_INVALLINE;
        if (query == MIXER_GETLINECONTROLSF_ONEBYTYPE || query == MIXER_GETLINECONTROLSF_ONEBYID) {
            DWORD kind = controls->dwControlID % 2;
            // A type other than volume or mute becomes 2, which the next check rejects.
            if (query == MIXER_GETLINECONTROLSF_ONEBYTYPE)
                kind = controls->dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME ? kMixerVolumeKind
                     : controls->dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE   ? kMixerMuteKind
                                                                                  : 2;
            if (kind > kMixerMuteKind || !ControlExists(element, kind))
                return MIXERR_INVALCONTROL;
            controls->dwLineID = lineId;
            FillControl(element, lineId, kind, controls->pamxctrl);
            return MMSYSERR_NOERROR;
        }
        if (query != MIXER_GETLINECONTROLSF_ALL)
            return MMSYSERR_INVALFLAG;
        DWORD filled = 0;
        for (DWORD kind = kMixerVolumeKind; kind <= kMixerMuteKind; ++kind) {
            // Volume comes before mute, and a short array gets as many as fit without an error. A
            // line with no controls, such as the recording destination, ends in
            // MIXERR_INVALCONTROL.
            if (ControlExists(element, kind) && filled < controls->cControls)
                FillControl(element, lineId, kind, &controls->pamxctrl[filled++]);
        }
        return filled == 0 ? MMRESULT(MIXERR_INVALCONTROL) : MMRESULT(MMSYSERR_NOERROR);
    });
}

MMRESULT WINAPI mixerGetControlDetailsA(HMIXEROBJ object, LPMIXERCONTROLDETAILS details, DWORD flags)
{
    return ControlDetails(object, details, flags, false);
}

MMRESULT WINAPI mixerSetControlDetails(HMIXEROBJ object, LPMIXERCONTROLDETAILS details, DWORD flags)
{
    return ControlDetails(object, details, flags, true);
}

}  // extern "C"
