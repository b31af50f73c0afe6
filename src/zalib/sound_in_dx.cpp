/*
 * Captures microphone sound through DirectSound and hands it, block by block, to the capture
 * clients. Opening picks an entry from the device list, creates the capture object, loads the
 * microphone's calibration and finds its mixer controls. A capture thread then polls a looping
 * buffer of one second, decodes what is new, corrects it, updates the level and notifies. In the
 * newer build that thread lives as long as the device is open and follows the running flag; in the
 * older one each Start opens the device and creates the thread. Device changes are handled on a
 * further thread, with listLock guarding the list and deviceLock the entry in use.
 */
#include "zalib/sound_in_dx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "velmar/util/zalib/ptr_array.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/device_change_notifier.h"
#include "zalib/dx_sound_buffer.h"
#include "zalib/mixer_line_control.h"
#include "zalib/pref_store.h"
#include "zalib/pro_audio_task.h"
#include "zalib/sample_format_converter.h"
#include "zalib/system_helpers.h"

namespace zaLib {

namespace {

constexpr const char* kDsoundModule = "DSOUND.DLL";
constexpr const char* kVoiceModule = "AEADICom.dll";
constexpr const char* kEnumerateName = "DirectSoundCaptureEnumerateA";
constexpr const char* kGetDeviceIdName = "GetDeviceID";
constexpr const char* kCreateName = "DirectSoundCaptureCreate";
constexpr const char* kProductName = "Tutorix";
constexpr const char* kMicrophoneWord = "Microphone";
constexpr const char* kDefaultSection = "Microphone_Default";
constexpr const char* kProductSection = "Microphone_Tutorix USB Microphone";
constexpr const char* kSectionPrefix = "Microphone_";
constexpr int32_t kDeviceChangeAttempts = 3;
constexpr int32_t kAcknowledgeWaitMs = 100;
constexpr int32_t kAcknowledgeEvent = 1;
constexpr DWORD kPollMs = 5;
// What GetMixerSwitch reports for an unmuted microphone; callers should test for nonzero, since
// SetMixerSwitch also takes any nonzero value as on.
constexpr int32_t kMicSwitchOn = 7;
constexpr DWORD kSourceMicrophone = 0x1003;
constexpr int32_t kSampleFlags = kSampleFormatLittleEndian | 2;
#ifdef ZALIB_AUVEX_BUILD
constexpr int32_t kStopWaitMs = 5000;
constexpr int32_t kStopEvent = 0;
constexpr DWORD kOnOffControl = 0x20010001;  // MIXERCONTROL_CONTROLTYPE_ONOFF
#endif

const GUID kDefaultVoiceCaptureGuid = {0xDEF00003, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};

template <typename Function>
Function Entry(const LibraryLoader& library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(library.GetSymbol(name)));
}

// Entries are matched by name and not by GUID; the device change pass uses this to tell which
// devices came and which went.
bool ContainsName(const std::vector<SoundDeviceEntry>& list, const SoundDeviceEntry& entry)
{
    for (const SoundDeviceEntry& other : list) {
        if (SameDeviceName(other, entry))
            return true;
    }
    return false;
}

bool IsProductMicrophone(const CharString& name)
{
    return name.Find(kProductName) >= 0 && name.Find(kMicrophoneWord) >= 0;
}

// 16-bit PCM of the device's channels at its whole rate.
WAVEFORMATEX CaptureFormat(int32_t channelCount, float sampleRate)
{
    // At 44100 Hz and 2 channels a frame is 4 bytes and a second 176400 bytes. The buffer size and
    // the frame arithmetic of the capture loops rest on these figures.
    const DWORD rate = DWORD(std::trunc(sampleRate));
    const WORD channels = WORD(channelCount);
    const WORD align = WORD(2 * channels);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, 16, 0};
}

}  // namespace

#ifdef ZALIB_AUVEX_BUILD
inline namespace auvex_build {

// Sorts out a line's on/off controls by name: the first boost switch and every automatic gain
// switch, as indexes into the given array. A negative boost index means none was found, and a null
// array yields an empty result. Names such as "Mic Boost" and "+20 dB" both count as boost. One
// control can land in both results, since the AGC test is made separately.
MicrophoneSwitches FindMicrophoneSwitches(const MIXERCONTROLA* controls, int32_t count)
{
    MicrophoneSwitches found;
    for (int32_t i = 0; controls && i < count; ++i) {
        if (controls[i].dwControlType != kOnOffControl)
            continue;
        const char* name = controls[i].szName;
        // A name that fills its field without an end is not read past it.
        if (strnlen(name, sizeof controls[i].szName) == sizeof controls[i].szName)
            continue;
        const bool boost = (std::strstr(name, "Mic") && std::strstr(name, "Boost")) || std::strstr(name, "dB");
        if (boost && found.boost < 0)
            found.boost = i;
        if (std::strstr(name, "AGC"))
            found.agc.push_back(i);
    }
    return found;
}

#endif

SoundInDx::SoundInDx(void* ownerContext) : SoundIn(ownerContext)
{
    noMicrophoneEntry.name = "No Microphone";
    defaultEntry.guid = kDefaultVoiceCaptureGuid;
    defaultEntry.name = "Default Microphone";
    dsoundLibrary.Load(kDsoundModule);
    // The outside voice component, when the system has it, is told to leave
    // the signal unfiltered.
    if (voiceLibrary.Load(kVoiceModule)) {
        typedef int(WINAPI * IsAvailable)();
        typedef int(WINAPI * SetFilter)(int);
        auto available = Entry<IsAvailable>(voiceLibrary, "AEIsVoiceRecordingAvailable");
        if (available && available()) {
            if (auto setFilter = Entry<SetFilter>(voiceLibrary, "AESetFilter"))
                setFilter(0);
        }
    }
    {
        WriteLocked hold(listLock);
        EnumerateDevices(devices);
    }
    // The name is copied out and the read lock released before SelectDevice runs, because opening
    // a device locks the same list again.
    CharString product;
    bool found = false;
    {
        ReadLocked hold(listLock);
        for (const SoundDeviceEntry& entry : devices) {
            if (IsProductMicrophone(entry.name)) {
                product = entry.name;
                found = true;
                break;
            }
        }
    }
    if (found)
        SelectDevice(product);
    // Registered last, since a notification may start a pass on another thread, and that pass uses
    // the list and the libraries set up above.
    AddDeviceChangeCallback(OnInputDeviceChange, this);
}

SoundInDx::~SoundInDx()
{
    // Unregistering comes first, so that the pass joined below is not followed by another. The
    // rest of the teardown then has the device to itself.
    RemoveDeviceChangeCallback(OnInputDeviceChange, this);
    {
        // Joining with passMutex held does not block the pass, because InputDeviceChangePass and
        // the lambda around it do not lock that mutex themselves.
        std::lock_guard<std::mutex> hold(passMutex);
        if (changePass.joinable())
            changePass.join();
    }
#ifdef ZALIB_AUVEX_BUILD
    Stop();
#endif
    // The capture thread uses directSoundCapture, so it must have ended before the object is
    // released.
    captureThread.Stop(-1);
    if (directSoundCapture) {
        directSoundCapture->Release();
        directSoundCapture = nullptr;
    }
    CloseMixer();
}

// The caller must hold listLock for writing when it passes the shared list. If the DirectSound
// entry point is missing, the list stays as it was and the answer is false. Otherwise the two
// fixed entries come first, so a list that was filled once is not empty even with no hardware
// present.
bool SoundInDx::EnumerateDevices(std::vector<SoundDeviceEntry>& list)
{
    auto enumerate = Entry<LPDIRECTSOUNDCAPTUREENUMERATEA>(dsoundLibrary, kEnumerateName);
    if (!enumerate)
        return false;
    list.clear();
    list.push_back(noMicrophoneEntry);
    list.push_back(defaultEntry);
    enumerate(AddEnumeratedDevice, &list);
    return true;
}

#ifdef ZALIB_AUVEX_BUILD
void SoundInDx::LoadMicrophoneSettings(const CharString& name)
{
    float boostOn = 1.0f;
    float boostOff = 1.0f;
    correctForDCOffset = false;
    const CharString own = name.Find(kProductName) >= 0 ? CharString(kProductSection) : kSectionPrefix + name;
    // The default section is read first and the microphone's own second, each read passing the
    // value so far as its fallback. If the default section sets a factor of 2 and the own section
    // lacks that key, 2 stays. All product microphones share one section, whatever their exact
    // names.
    for (const CharString& section : {CharString(kDefaultSection), own}) {
        PrefStore store(kPrefKindCalibration, section, kPrefRead);
        if (!store.HasStore())
            continue;
        boostOn = store.GetFloat("BoostOnFactor", boostOn);
        boostOff = store.GetFloat("BoostOffFactor", boostOff);
        correctForDCOffset = store.GetBool("CorrectForDCOffset", correctForDCOffset);
    }
    boostOnFactor = boostOn;
    boostOffFactor = boostOff;
    // The hardware boost is switched off with the mixer; the samples start unboosted too.
    boostFactor = boostOffFactor;
}

// Only stores the rate; Start opens the device. A different rate first closes a running capture,
// whose format and buffer were made for the old one.
bool SoundInDx::Open(float rate)
{
    if (rate != sampleRate)
        Close();
    SetSampleRate(rate);
    return true;
}

bool SoundInDx::Close()
{
    Stop();
    ReleaseCaptureDevice();
    return true;
}

bool SoundInDx::Start()
{
    if (IsRunning())
        return true;
    // A buffer of no frames would capture nothing: a rate must be set first.
    if (!(sampleRate >= 1.0f) || !OpenCaptureDevice())
        return false;
    const WAVEFORMATEX format = CaptureFormat(channelCount, sampleRate);
    // Bytes per frame times frames per second: the buffer holds exactly one second, against a poll
    // every 5 ms.
    captureBuffer = std::make_unique<DxCaptureBuffer>(directSoundCapture, format.nBlockAlign * format.nSamplesPerSec,
                                                      &format);
    DWORD read = 0;
    if (!captureBuffer->IsValid() || FAILED(captureBuffer->GetCurrentPosition(nullptr, &read)) ||
        FAILED(captureBuffer->Start(DSCBSTART_LOOPING))) {
        captureBuffer.reset();
        ReleaseCaptureDevice();
        return false;
    }
    // The start position, the start time and the buffer must all be in place before the thread
    // starts, because Capture reads them without waiting for anything.
    startReadPos = read;
    captureStartMs = GetPerformanceCounterMs();
    // The base version sets only the flag and the level. It runs before the thread exists, so the
    // first block cannot have its level cleared, and it is undone if the thread fails to start.
    SoundIn::Start();
    if (!captureThread.Start(CaptureThread, 0, this)) {
        SoundIn::Stop();
        captureBuffer.reset();
        ReleaseCaptureDevice();
        return false;
    }
    return IsRunning();
}

bool SoundInDx::Stop()
{
    SoundIn::Stop();
    // The stop event ends the thread's 5 ms wait at once.
    captureThread.RequestStop();
    captureThread.SignalEvent(kStopEvent);
    captureThread.Stop(kStopWaitMs);
    // A thread that is still not done is waited for all the same, so that its
    // buffer never goes from under it.
    captureThread.Stop(-1);
    // Only now may the buffer go, as the thread has ended. The device goes with it, so the next
    // Start opens it afresh.
    captureBuffer.reset();
    ReleaseCaptureDevice();
    return !IsRunning();
}

#else

void SoundInDx::LoadMicrophoneSettings(const CharString& name)
{
    float boostOff = 1.0f;
    dcOffsetCutoffHz = kMinCutoffHz;
    correctForDCOffset = false;
    correctForDCPeak = false;
    const CharString own = name.Find(kProductName) >= 0 ? CharString(kProductSection) : kSectionPrefix + name;
    for (const CharString& section : {CharString(kDefaultSection), own}) {
        PrefStore store(kPrefKindCalibration, section, kPrefRead);
        if (!store.HasStore())
            continue;
        boostOff = store.GetFloat("BoostOffFactor", boostOff);
        correctForDCOffset = store.GetBool("CorrectForDCOffset", correctForDCOffset);
        correctForDCPeak = store.GetBool("CorrectForDCPeak", correctForDCPeak);
        dcOffsetCutoffHz = store.GetFloat("DCOffsetCutoffFreq", dcOffsetCutoffHz);
    }
    // The calibration factor becomes the second gain, as a linear value. GainOf clamps it, so a
    // stored 0.5 acts as 1. SetInputGain keeps its own value, and the larger of the two counts.
    SetInputGain2(boostOff, false);
    // A stored cutoff below 5 Hz is raised to 5. The filters pick it up at the next Start.
    dcOffsetCutoffHz = std::max(dcOffsetCutoffHz, kMinCutoffHz);
}

// Opens the device and starts the capture thread at once, but that thread only idles until Start
// raises the running flag. A changed rate needs the Close first: the thread works out its format
// once, when it begins.
bool SoundInDx::Open(float rate)
{
    if (rate != sampleRate)
        Close();
    SetSampleRate(rate);
    return OpenCaptureDevice();
}

bool SoundInDx::Close()
{
    Stop();
    ReleaseCaptureDevice();
    return true;
}

bool SoundInDx::Start()
{
    // An acknowledgement that came after an earlier wait gave up must not answer this one.
    captureThread.WaitEvent(0, kAcknowledgeEvent);
    // The flag is the request itself: the capture thread sees it at its next poll, builds and
    // starts a buffer, then signals. The wait is limited to 100 ms and its outcome is not looked
    // at, so the return value says that capture is wanted, not that sound is flowing.
    SoundIn::Start();
    captureThread.WaitEvent(kAcknowledgeWaitMs, kAcknowledgeEvent);
    return IsRunning();
}

bool SoundInDx::Stop()
{
    captureThread.WaitEvent(0, kAcknowledgeEvent);
    // Lowering the flag makes the thread drop its buffer and signal. If it was not capturing no
    // signal comes, and the wait below runs its full 100 ms. The thread itself goes on until the
    // device is released.
    SoundIn::Stop();
    captureThread.WaitEvent(kAcknowledgeWaitMs, kAcknowledgeEvent);
    return !IsRunning();
}

#endif

float SoundInDx::GetInputVolume()
{
    // Without an open mixer, a volume control or a range there is nothing to report. The last test
    // also keeps the division below from dividing by zero.
    if (!mixer || !micVolumeControl.dwControlID || micVolumeControl.Bounds.dwMaximum == 0)
        return 0.0f;
    return float(GetControlValue(mixer, DWORD(mixerChannels), micVolumeControl)) /
           float(micVolumeControl.Bounds.dwMaximum);
}

bool SoundInDx::SetInputVolume(float value)
{
    if (!mixer || !micVolumeControl.dwControlID || micVolumeControl.Bounds.dwMaximum == 0)
        return false;
    // Maps 0 to 1 onto the control's own range: with a maximum of 65535, a value of 0.5 gives
    // 32767.5, rounded to 32768.
    const DWORD level = DWORD(std::lround(double(micVolumeControl.Bounds.dwMaximum) * value));
    return SetControlValue(mixer, DWORD(mixerChannels), micVolumeControl, level);
}

void SoundInDx::GetDeviceName(CharString& name)
{
    // While a device is open this is the entry really in use, which is the default entry when the
    // requested name was not in the list. With no device open it is the requested name.
    if (directSoundCapture) {
        ReadLocked hold(deviceLock);
        name = current.name;
        return;
    }
    name = deviceName;
}

// Switches to the named device and starts capturing from it, also when capture was stopped before.
// Naming the entry already in use changes nothing. The answer is true even if the new device does
// not open, so callers who need to know should ask IsRunning.
bool SoundInDx::SelectDevice(const CharString& name)
{
    CharString inUse;
    {
        // Held for the copy alone, because OpenCaptureDevice further down takes deviceLock for
        // writing.
        ReadLocked hold(deviceLock);
        inUse = current.name;
    }
    if (CharStringsEqual(name, inUse))
        return true;
    Close();
    deviceName = name;
    if (Open(sampleRate))
        Start();
    return true;
}

int32_t SoundInDx::GetDeviceList(PtrArray& list)
{
    list.DeleteAll();
    ReadLocked hold(listLock);
    // The list receives fresh copies of the names, so it stays valid when a device change rebuilds
    // the entries.
    for (const SoundDeviceEntry& entry : devices)
        list.Add(0, new CharString(entry.name));
    return int32_t(devices.size());
}

int32_t SoundInDx::GetMixerSwitch()
{
    if (!mixer || !micMuteControl.dwControlID)
        return 0;
    // The hardware control is a mute, so its sense is turned round here and in SetMixerSwitch:
    // mute 0 reads as switch on.
    return GetControlValue(mixer, DWORD(mixerChannels), micMuteControl) == 0 ? kMicSwitchOn : 0;
}

bool SoundInDx::SetMixerSwitch(int32_t on)
{
    if (!mixer || !micMuteControl.dwControlID)
        return false;
    return SetControlValue(mixer, DWORD(mixerChannels), micMuteControl, on == 0 ? 1 : 0);
}

bool SoundInDx::HasMixerSwitch()
{
    return micMuteControl.dwControlID != 0;
}

#ifndef ZALIB_AUVEX_BUILD
zaCoInitialize* SoundInDx::AsCoInitialize()
{
    return this;
}
#endif

// Does nothing if a device is already open. Otherwise it ends with the device ready and true, or
// with the capture object and the mixer released and false. No lock is held while the drivers are
// called.
bool SoundInDx::OpenCaptureDevice()
{
    if (directSoundCapture)
        return true;
    // Any earlier capture thread must have ended before directSoundCapture is written again.
    captureThread.Stop(-1);
    GUID target{};
    {
        // The one place where both locks are held together: list first, then device. New code that
        // needs both must keep this order, or two threads could each wait for the other.
        ReadLocked list(listLock);
        WriteLocked device(deviceLock);
        // An unknown name falls back to the default entry. The "No Microphone" entry was given no
        // GUID, so choosing it skips the creation below and the open answers false.
        current = defaultEntry;
        for (const SoundDeviceEntry& entry : devices) {
            if (CharStringsEqual(entry.name, deviceName)) {
                current = entry;
                break;
            }
        }
        if (devices.empty())
            current = noMicrophoneEntry;
        target = current.guid;
    }
    bool created = false;
    if (!IsNullGuid(target)) {
        // Turns the GUID of the default role into that of the real device behind it. If the
        // function is missing or fails, the GUID is used as it is.
        if (auto getDeviceId = Entry<LPGETDEVICEID>(dsoundLibrary, kGetDeviceIdName)) {
            GUID mapped{};
            if (SUCCEEDED(getDeviceId(&target, &mapped)))
                target = mapped;
        }
        if (auto create = Entry<LPDIRECTSOUNDCAPTURECREATE>(dsoundLibrary, kCreateName))
            created = SUCCEEDED(create(&target, &directSoundCapture, nullptr)) && directSoundCapture;
    }
    if (created) {
        // The real device is looked up by its final GUID, so that the default entry too gets the
        // calibration and mixer of the actual microphone and not those of the words "Default
        // Microphone". If no entry matches, settings and controls stay as they were.
        CharString found;
        bool haveName = false;
        {
            ReadLocked list(listLock);
            for (const SoundDeviceEntry& entry : devices) {
                if (SameGuid(entry.guid, target)) {
                    found = entry.name;
                    haveName = true;
                    break;
                }
            }
        }
        if (haveName) {
            LoadMicrophoneSettings(found);
            FindInputMixer(found);
        }
#ifdef ZALIB_AUVEX_BUILD
        // The older device starts its capture thread with each Start.
        return true;
#else
        // Started last, so that the thread finds the capture object and the calibration in place.
        // If it does not start, control falls through to the cleanup below.
        if (captureThread.Start(CaptureThread, 0, this))
            return true;
#endif
    }
    if (directSoundCapture) {
        directSoundCapture->Release();
        directSoundCapture = nullptr;
    }
    CloseMixer();
    return false;
}

void SoundInDx::ReleaseCaptureDevice()
{
    // The thread makes its buffers from directSoundCapture, so it has to end before the release.
    captureThread.Stop(-1);
    if (directSoundCapture) {
        directSoundCapture->Release();
        directSoundCapture = nullptr;
    }
    CloseMixer();
}

void SoundInDx::CloseMixer()
{
    if (mixer) {
        mixerClose(mixer);
        mixer = nullptr;
    }
}

// Finds the microphone's volume and mute controls and makes the microphone the recording source.
// Each step is optional: a sound card that lacks a control leaves its structure zeroed, and the
// volume and switch methods read a control ID of 0 as absent.
void SoundInDx::FindInputMixer(const CharString& description)
{
    CloseMixer();
    mixer = OpenDeviceMixer(description, true);
    if (!mixer)
        return;

    // The microphone can appear twice: under the recording destination (lineA) and under the
    // speakers (lineB), where it is played back. A line that is not found is zeroed again, so it
    // adds no channels and no controls.
    MIXERLINEA lineA{};
    MIXERLINEA lineB{};
    lineA.cbStruct = lineB.cbStruct = sizeof(MIXERLINEA);
    const bool haveA =
        GetMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, kSourceMicrophone, &lineA) == MMSYSERR_NOERROR;
    const bool haveB =
        GetMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, kSourceMicrophone, &lineB) == MMSYSERR_NOERROR;
    if (!haveA)
        lineA = MIXERLINEA{};
    if (!haveB)
        lineB = MIXERLINEA{};
    mixerChannels = 0;
    micVolumeControl = {};
    micMuteControl = {};
    sourceSelectControl = {};
#ifdef ZALIB_AUVEX_BUILD
    boostSwitchControl = {};
#endif
    // The recording line goes first and the first control found is kept, so a speaker-side control
    // serves only where the recording side has none.
    for (const MIXERLINEA* line : {&lineA, &lineB}) {
        mixerChannels = std::max(mixerChannels, int32_t(line->cChannels));
        if (line->cControls == 0)
            continue;
        std::vector<MIXERCONTROLA> controls(line->cControls);
        if (GetLineControls(mixer, *line, controls.data()) != MMSYSERR_NOERROR)
            continue;
        for (const MIXERCONTROLA& control : controls) {
            if (control.dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE && !micMuteControl.dwControlID)
                micMuteControl = control;
            if (control.dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME && !micVolumeControl.dwControlID)
                micVolumeControl = control;
        }
#ifdef ZALIB_AUVEX_BUILD
        // The older device boosts in software: the hardware's boost and its
        // automatic gain controls are switched off.
        const MicrophoneSwitches switches = FindMicrophoneSwitches(controls.data(), int32_t(controls.size()));
        if (switches.boost >= 0 && !boostSwitchControl.dwControlID)
            boostSwitchControl = controls[size_t(switches.boost)];
        for (int32_t index : switches.agc)
            SetControlValue(mixer, std::max<DWORD>(line->cChannels, 1), controls[size_t(index)], 0);
#endif
    }
#ifdef ZALIB_AUVEX_BUILD
    // Done after both lines are read, when mixerChannels has its final value; a count of 0 is
    // raised to 1.
    if (boostSwitchControl.dwControlID)
        SetControlValue(mixer, DWORD(std::max(mixerChannels, 1)), boostSwitchControl, 0);
#endif
    MIXERLINEA destination{};
    destination.cbStruct = sizeof destination;
    if (GetMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, &destination) != MMSYSERR_NOERROR)
        return;
    // Without a volume on the microphone's own lines, the master volume of the recording
    // destination takes its place.
    if (!micVolumeControl.dwControlID)
        GetMixerLineControl(mixer, destination.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, &micVolumeControl);
    // A sound card chooses its recording source with either a mixer or a multiplexer control, so
    // the second is tried when the first is absent.
    if (GetMixerLineControl(mixer, destination.dwLineID, kMixerControlMixer, &sourceSelectControl) != MMSYSERR_NOERROR &&
        GetMixerLineControl(mixer, destination.dwLineID, kMixerControlMux, &sourceSelectControl) != MMSYSERR_NOERROR) {
        sourceSelectControl = {};
        return;
    }
    const DWORD items = sourceSelectControl.cMultipleItems;
    if (items == 0)
        return;
    std::vector<MIXERCONTROLDETAILS_LISTTEXTA> texts(items);
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = sourceSelectControl.dwControlID;
    // One channel keeps the answer to one text per item, which is exactly what the vector has room
    // for.
    details.cChannels = 1;
    details.cMultipleItems = items;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_LISTTEXTA);
    details.paDetails = texts.data();
    // Item 0 is the one selected below if the texts cannot be read or none of them matches the
    // microphone line.
    micItemIndex = 0;
    if (mixerGetControlDetailsA(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT) == MMSYSERR_NOERROR) {
        for (DWORD i = 0; i < items; ++i) {
            if (texts[i].dwParam1 == lineA.dwLineID || std::strncmp(texts[i].szName, lineA.szName, sizeof lineA.szName) == 0) {
                micItemIndex = int32_t(i);
                break;
            }
        }
    }
    SetListItemValue(mixer, sourceSelectControl, DWORD(micItemIndex), 1);
}

int32_t SoundInDx::CaptureThread(void* data)
{
    // The thread function is static, so the device travels as the data pointer given to
    // captureThread.Start.
    return static_cast<SoundInDx*>(data)->Capture();
}

#ifdef ZALIB_AUVEX_BUILD

int32_t SoundInDx::Capture()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    ProAudioTask audioTask;
    const WAVEFORMATEX format = CaptureFormat(channelCount, sampleRate);
    const DWORD align = format.nBlockAlign;
    const DWORD bufferBytes = captureBuffer->GetBytes();
    AudioBufferSet block(int32_t(format.nSamplesPerSec), channelCount, sampleRate);
    SampleFormatConverter converter;
    converter.Init(kSampleFlags, channelCount, sampleRate, 0.0f);
    std::vector<float> offsets(size_t(block.GetChannelCount()), 0.0f);
    bool offsetTaken = false;
    int64_t captured = 0;
    DWORD lastPos = startReadPos;
    const int64_t startMs = captureStartMs;

    while (!captureThread.IsStopRequested()) {
        // Sleeps for up to 5 ms, yet wakes at once when Stop signals. A signal without a stop
        // request just leads to an early poll.
        if (captureThread.WaitEvent(int32_t(kPollMs), kStopEvent) && captureThread.IsStopRequested())
            break;
        DWORD read = 0;
        if (bufferBytes == 0 || FAILED(captureBuffer->GetCurrentPosition(nullptr, &read)))
            continue;
        // The distance from the last position to the new one round the ring. With 176400 bytes, a
        // last position of 176000 and a read position of 400, it is 176800 - 176000 = 800. Equal
        // positions give 0, meaning nothing new.
        const DWORD avail = (read + bufferBytes - lastPos) % bufferBytes;
        if (avail < 1)
            continue;
        if (int32_t(avail / align) > block.GetFrameCapacity())
            block.SetFrameCapacity(int32_t(avail / align));
        void* part1 = nullptr;
        void* part2 = nullptr;
        DWORD bytes1 = 0, bytes2 = 0;
        // A range that crosses the end of the ring comes back in two parts. In the case of 800
        // bytes from 176000, each part has 400 bytes, or 100 stereo frames, and the second is
        // decoded from frame 100 on. If the lock fails, lastPos stays put and the next poll asks
        // for the same bytes again.
        if (FAILED(captureBuffer->Lock(lastPos, avail, &part1, &bytes1, &part2, &bytes2)))
            continue;
        int32_t frames = converter.DecodeFrames(block, static_cast<const uint8_t*>(part1), int32_t(bytes1), 0, -1);
        if (part2 && bytes2)
            frames += converter.DecodeFrames(block, static_cast<const uint8_t*>(part2), int32_t(bytes2), frames, -1);
        captureBuffer->Unlock(part1, bytes1, part2, bytes2);
        // Time comes from the number of frames delivered and not from the clock, so uneven polling
        // does not show: after 22050 frames at 44100 Hz the stamp is 500 ms past the start.
        block.timeStamp = int32_t(std::llround(double(startMs) + double(captured) * 1000.0 / double(sampleRate)));
        block.validFrames = frames;
        if (correctForDCOffset && frames > 0) {
            // The offset is the middle of the first block's span, channel by channel.
            for (int32_t c = 0; c < block.GetChannelCount(); ++c) {
                float* samples = block.GetChannel(c).GetData();
                if (!offsetTaken) {
                    const auto span = std::minmax_element(samples, samples + frames);
                    offsets[size_t(c)] = (*span.first + *span.second) / 2.0f;
                }
                for (int32_t f = 0; f < frames; ++f)
                    samples[f] -= offsets[size_t(c)];
            }
            // Set after the channel loop, so that each channel measures its own offset; a first
            // block from -0.02 to 0.06 gives 0.02. The values then hold until the next Start.
            offsetTaken = true;
        }
        // The atomic factor is read once, so one block is scaled evenly and a SetBoost in between
        // applies from the next block. It must follow the offset correction, whose offsets are
        // measured on unboosted samples.
        const float boost = boostFactor;
        if (boost != 1.0f) {
            for (int32_t c = 0; c < block.GetChannelCount(); ++c) {
                float* samples = block.GetChannel(c).GetData();
                for (int32_t f = 0; f < frames; ++f)
                    samples[f] *= boost;
            }
        }
        TakeLevel(block.GetChannelPeak(0, false));
        // Clients get the address of the block as an integer. The same block is refilled at a
        // later poll, so samples needed longer have to be copied.
        captureClients.Notify(reinterpret_cast<uintptr_t>(&block));
        captured += frames;
        lastPos = read;
    }
    // The buffer is only stopped here; Stop destroys it once this thread has ended.
    captureBuffer->Stop();
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    return 0;
}

#else

// Runs while the device is open and alone owns the capture buffer, creating and dropping it as the
// running flag changes. Start and Stop therefore need no lock around the buffer; they change the
// flag and wait for the signal.
int32_t SoundInDx::Capture()
{
    const WAVEFORMATEX format = CaptureFormat(channelCount, sampleRate);
    const DWORD rate = format.nSamplesPerSec;
    const WORD align = format.nBlockAlign;
    const DWORD bufferBytes = DWORD(align) * rate;
    AudioBufferSet block(int32_t(rate), channelCount, sampleRate);
    SampleFormatConverter converter;
    converter.Init(kSampleFlags, channelCount, sampleRate, 0.0f);

    std::unique_ptr<DxCaptureBuffer> buffer;
    bool capturing = false;
    int64_t captured = 0;
    DWORD lastPos = 0;
    int64_t startMs = 0;

    while (!captureThread.IsStopRequested()) {
        Sleep(kPollMs);
        // Read once per pass, so that the start and stop branches judge the same value even if the
        // flag changes meanwhile.
        const bool wanted = IsRunning();
        if (wanted && !capturing) {
            buffer.reset();  // a buffer that would not start goes before the next
            captured = 0;
            recordStartMs = -1;
            measuredRate = sampleRate;
            buffer = std::make_unique<DxCaptureBuffer>(directSoundCapture, bufferBytes, &format);
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
            DWORD read = 0;
            // The position is taken before the buffer starts, so that the first block begins where
            // capture does.
            buffer->GetCurrentPosition(nullptr, &read);
            lastPos = read;
            // If the buffer does not start, capturing stays false and the next pass, 5 ms later,
            // tries again with a new one. The signal is given either way, so Start is not held up
            // by a failing device.
            capturing = SUCCEEDED(buffer->Start(DSCBSTART_LOOPING));
            startMs = GetPerformanceCounterMs();
            captureThread.SignalEvent(kAcknowledgeEvent);
            continue;
        }
        if (!wanted && capturing) {
            capturing = false;
            buffer->Stop();
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
            buffer.reset();
            captureThread.SignalEvent(kAcknowledgeEvent);
            continue;
        }
        if (!capturing)
            continue;

        DWORD read = 0;
        if (FAILED(buffer->GetCurrentPosition(nullptr, &read)))
            continue;
        const DWORD avail = (read + bufferBytes - lastPos) % bufferBytes;
        if (avail < 1)
            continue;
        const int32_t blockTime = int32_t(std::llround(double(startMs) + double(captured) * 1000.0 / double(sampleRate)));
        // Holds for the first block after a start and for the first one after StartRecording has
        // set the time back to -1.
        if (recordStartMs < 0)
            recordStartMs = blockTime;
        // The block holds a second, more than one poll ever brings; it only
        // grows should a poll bring more.
        if (int32_t(avail / align) > block.GetFrameCapacity())
            block.SetFrameCapacity(int32_t(avail / align));
        void* part1 = nullptr;
        void* part2 = nullptr;
        DWORD bytes1 = 0, bytes2 = 0;
        if (FAILED(buffer->Lock(lastPos, avail, &part1, &bytes1, &part2, &bytes2)))
            continue;
        int32_t frames = converter.DecodeFrames(block, static_cast<const uint8_t*>(part1), int32_t(bytes1), 0, -1);
        if (part2 && bytes2)
            frames += converter.DecodeFrames(block, static_cast<const uint8_t*>(part2), int32_t(bytes2), frames, -1);
        buffer->Unlock(part1, bytes1, part2, bytes2);
        block.timeStamp = blockTime;
        block.validFrames = frames;
        // Runs before the peak is taken and the clients are told, so both see corrected samples.
        // There are two filters, so channels beyond the second pass through unchanged.
        if (correctForDCOffset) {
            dcFilter1.ProcessBlock(block.GetChannel(0), frames);
            if (block.GetChannelCount() >= 2)
                dcFilter2.ProcessBlock(block.GetChannel(1), frames);
        }
        TakeLevel(block.GetChannelPeak(0, correctForDCPeak));
        captureClients.Notify(reinterpret_cast<uintptr_t>(&block));
        captured += frames;
        // The rate is measured only after more than a second of sound, since a short span would
        // make the clock's whole milliseconds weigh heavily. For example, 96000 frames in 2010 ms
        // give about 47761 Hz.
        if (captured > int64_t(sampleRate)) {
            const int64_t elapsed = GetPerformanceCounterMs() - startMs;
            if (elapsed > 0)
                measuredRate = float(double(captured) * 1000.0 / double(elapsed));
        }
        lastPos = read;
    }

    // Reached with capturing still true when the thread is told to end without a Stop first, as
    // when the device is released.
    if (buffer && capturing) {
        buffer->Stop();
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    }
    buffer.reset();
    return 0;
}

#endif

// Hands the work to a thread of its own, because the pass sleeps and reopens devices and would
// hold up the notifier. A notification that arrives during a pass starts no second one.
int32_t SoundInDx::OnInputDeviceChange(uintptr_t, void* context)
{
    auto* device = static_cast<SoundInDx*>(context);
    std::lock_guard<std::mutex> hold(device->passMutex);
    if (device->changePassRunning)
        return 0;
    // A finished thread still has to be joined: assigning to a joinable std::thread would end the
    // program.
    if (device->changePass.joinable())
        device->changePass.join();
    // Set before the thread is created; set afterwards, it could overwrite the false of a pass
    // that had already finished and shut out all later ones.
    device->changePassRunning = true;
    device->changePass = std::thread([device] {
        device->InputDeviceChangePass();
        device->changePassRunning = false;
    });
    return 0;
}

void SoundInDx::InputDeviceChangePass()
{
    // The new list may lag behind the notification, so the comparison is made up to three times.
    // The first attempt that finds a difference acts on it and ends the pass; if none does, the
    // listeners hear nothing.
    for (int32_t attempt = 0; attempt < kDeviceChangeAttempts; ++attempt) {
        std::vector<SoundDeviceEntry> before;
        {
            ReadLocked hold(listLock);
            before = devices;
        }
        // The old list is copied before this wait and the new one read after it, which gives the
        // system time to settle. A negative setting counts as no wait.
        Sleep(DWORD(std::max(settleMs, 0)));
        bool listed = false;
        {
            WriteLocked hold(listLock);
            listed = EnumerateDevices(devices);
        }
        if (!listed)
            continue;
        std::vector<SoundDeviceEntry> added, removed;
        {
            ReadLocked hold(listLock);
            for (const SoundDeviceEntry& entry : devices) {
                if (!ContainsName(before, entry))
                    added.push_back(entry);
            }
            for (const SoundDeviceEntry& entry : before) {
                if (!ContainsName(devices, entry))
                    removed.push_back(entry);
            }
        }
        // Arrivals are handled before departures: if one device replaces another within an
        // attempt, the listeners get code 1 alone.
        if (!added.empty()) {
            for (const SoundDeviceEntry& entry : added) {
                if (IsProductMicrophone(entry.name))
                    SelectDevice(entry.name);
                bool usingDefault = false;
                {
                    ReadLocked hold(deviceLock);
                    usingDefault = SameDeviceName(current, defaultEntry);
                }
                // Reopens when the requested device has come back, or when the default entry is in
                // use, since the default role may now point to the new device.
                if (CharStringsEqual(entry.name, deviceName) || usingDefault) {
                    Close();
                    if (Open(sampleRate))
                        Start();
                }
            }
            deviceListeners.Notify(1);
            return;
        }
        if (!removed.empty()) {
            bool reopen = false;
            {
                ReadLocked hold(deviceLock);
                // The entry in use keeps the GUID of the default role, not the mapped one, so a
                // removed device cannot be matched against it. For that reason the default entry
                // reopens whatever was removed.
                reopen = SameGuid(removed.front().guid, current.guid) || SameGuid(current.guid, defaultEntry.guid);
            }
            if (reopen) {
                Close();
                if (Open(sampleRate))
                    Start();
                // Code 2 says that the input was reopened after a removal, code 0 that the removed
                // device did not concern it.
                deviceListeners.Notify(2);
            } else {
                deviceListeners.Notify(0);
            }
            return;
        }
    }
}

#ifdef ZALIB_AUVEX_BUILD
}  // namespace auvex_build
#endif

}  // namespace zaLib
