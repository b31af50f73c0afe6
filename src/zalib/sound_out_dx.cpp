/*
 * Plays float audio through DirectSound: a render thread asks the render clients for block after
 * block, converts each to 16-bit PCM and writes it into a looping one-second buffer, a set latency
 * ahead of the play cursor. Open creates the device; Start and Stop change the run flag and wait a
 * limited time for the thread, which makes and drops the secondary buffer itself. Device changes
 * run on a thread of their own that lists the devices again and reopens the output when needed.
 * deviceLock guards the entry in use, listLock the list, and rendering must end before the
 * DirectSound object is released.
 */
#include "zalib/sound_out_dx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "velmar/util/zalib/ptr_array.h"
#include "win32/objbase.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/device_change_notifier.h"
#include "zalib/dx_sound_buffer.h"
#include "zalib/frame_time.h"
#include "zalib/mixer_line_control.h"
#include "zalib/pro_audio_task.h"
#include "zalib/sample_format_converter.h"
#include "zalib/system_helpers.h"

namespace zaLib {

namespace {

constexpr const char* kDsoundModule = "DSOUND.DLL";
constexpr const char* kEnumerateName = "DirectSoundEnumerateA";
constexpr const char* kGetDeviceIdName = "GetDeviceID";
constexpr const char* kCreateName = "DirectSoundCreate";
constexpr int32_t kDeviceChangeAttempts = 3;
// As long as the render thread's own pause after Play (kSecondaryStartMs), so Start's wait can run
// out just before the acknowledgement comes. The next Start or Stop then discards the late one.
constexpr int32_t kAcknowledgeWaitMs = 100;
constexpr int32_t kAcknowledgeEvent = 1;
constexpr DWORD kPollMs = 5;
constexpr DWORD kPrimaryStartMs = 10;
constexpr DWORD kSecondaryStartMs = 100;
constexpr int32_t kSilencedChunks = 8;
constexpr int32_t kSlowProcessorMHz = 1200;
constexpr int32_t kSlowLatencyMs = 80;
// How far ahead of the sound the synthesiser renders: what a note played
// now waits before it is heard. The render thread polls every 5 ms and
// renders 10 ms chunks, so this leaves it a chunk and a poll in hand.
constexpr int32_t kFastLatencyMs = 20;
constexpr int32_t kSilentAttenuation = -10000;
constexpr int32_t kSampleFlags = kSampleFormatLittleEndian | 2;  // 16-bit signed little-endian
#ifdef ZALIB_AUVEX_BUILD
constexpr int32_t kChunksPerSecond = 75;
constexpr DWORD kSecondaryFlags = DSBCAPS_CTRLVOLUME;
constexpr DWORD kStopWaitMs = 5000;
#else
// GLOBALFOCUS keeps the buffer audible when another application's window has the focus, and
// CTRLVOLUME is what lets SetVolume work on it.
constexpr DWORD kSecondaryFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME;
#endif

// DirectSound's identifier for the default playback device. It names a role, not a piece of
// hardware; GetDeviceID turns it into the GUID of the real device.
const GUID kDefaultPlaybackGuid = {0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};

template <typename Function>
Function Entry(const LibraryLoader& library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(library.GetSymbol(name)));
}

// Rounded half away from zero, as the block stamps are.
int32_t RoundMs(double ms)
{
    return int32_t(std::llround(ms));
}

// Entries are matched by name, which is how a device-change pass tells new and vanished devices
// apart.
bool ContainsName(const std::vector<SoundDeviceEntry>& list, const SoundDeviceEntry& entry)
{
    for (const SoundDeviceEntry& other : list) {
        if (SameDeviceName(other, entry))
            return true;
    }
    return false;
}

}  // namespace

#ifdef ZALIB_AUVEX_BUILD
inline namespace auvex_build {
#endif

SoundOutDx::SoundOutDx(void* ownerContext) : SoundOut(ownerContext)
{
#ifdef ZALIB_AUVEX_BUILD
    CoInitialize(nullptr);
#endif
    noOutputEntry.name = "No Output";
    defaultEntry.guid = kDefaultPlaybackGuid;
    defaultEntry.name = "Default Output";
    // The library must be loaded before the first enumeration, which looks its entry point up
    // there.
    dsoundLibrary.Load(kDsoundModule);
    {
        WriteLocked hold(listLock);
        EnumerateDevices(devices);
    }
    AddDeviceChangeCallback(OnOutputDeviceChange, this);
}

SoundOutDx::~SoundOutDx()
{
    // Unregistered before the join below, so that a later change does not start another pass on an
    // object that is going away.
    RemoveDeviceChangeCallback(OnOutputDeviceChange, this);
    // A pass still running holds this device: let it finish first.
    {
        // The pass itself does not take passMutex, so joining it while the mutex is held cannot
        // deadlock.
        std::lock_guard<std::mutex> hold(passMutex);
        if (changePass.joinable())
            changePass.join();
    }
#ifdef ZALIB_AUVEX_BUILD
    Stop();
#endif
    renderThread.Stop(-1);
    if (directSound) {
        directSound->Release();
        directSound = nullptr;
    }
    CloseMixer();
}

bool SoundOutDx::EnumerateDevices(std::vector<SoundDeviceEntry>& list)
{
    auto enumerate = Entry<LPDIRECTSOUNDENUMERATEA>(dsoundLibrary, kEnumerateName);
    // Without the entry point the list is left as it was, not emptied. After a success it holds at
    // least the default entry, since that is added before the enumeration.
    if (!enumerate)
        return false;
    list.clear();
    list.push_back(defaultEntry);
    enumerate(AddEnumeratedDevice, &list);
    return true;
}

int32_t SoundOutDx::Open(float rate)
{
    // OpenDevice returns at once when a device exists, so a new rate only takes effect if the old
    // device is closed first.
    if (rate != sampleRate)
        Close();
    return OpenDevice(rate);
}

bool SoundOutDx::Close()
{
    Stop();
    ReleaseDevice();
    return true;
}

bool SoundOutDx::IsOpen()
{
    ReadLocked hold(deviceLock);
    return directSound != nullptr;
}

bool SoundOutDx::Start()
{
    // An acknowledgement that came after an earlier wait gave up must not
    // answer this one; each start is told apart from the last, so a stop and
    // start quicker than a poll still restart the buffer.
    renderThread.WaitEvent(0, kAcknowledgeEvent);
    // Raised before the run flag. Render reads the flag first and the count second, so once it
    // sees this start it also has its number; the other way round it could start with the old
    // number and restart at the next poll.
    ++startCount;
    SoundOut::Start();
#ifdef ZALIB_AUVEX_BUILD
    // The older device makes its render thread for each start.
    if (directSound && !renderThread.IsRunning())
        renderThread.Start(RenderThread, 0, this);
#endif
    renderThread.WaitEvent(kAcknowledgeWaitMs, kAcknowledgeEvent);
    return IsRunning();
}

bool SoundOutDx::Stop()
{
    // Clears a leftover acknowledgement, so that the wait further down is not answered by an
    // earlier start.
    renderThread.WaitEvent(0, kAcknowledgeEvent);
    SoundOut::Stop();
#ifdef ZALIB_AUVEX_BUILD
    renderThread.Stop(int32_t(kStopWaitMs));
#else
    renderThread.WaitEvent(kAcknowledgeWaitMs, kAcknowledgeEvent);
#endif
    return !IsRunning();
}

bool SoundOutDx::SetVolume(float gain)
{
    SoundOut::SetVolume(gain);
    // DirectSound counts in hundredths of a decibel, hence the factor of 10 on tenths: -60 tenths
    // (-6 dB) become -600. A gain of 0 has no finite decibel value, so it and negative gains take
    // the fixed minimum of -100 dB. The render thread applies the result at its next poll.
    attenuation = gain <= 0.0f ? kSilentAttenuation : 10 * GainToTenthsDb(gain);
    return true;
}

void SoundOutDx::GetDeviceName(CharString& name)
{
    // With a device open this is the entry really in use, which may be the default when the wanted
    // name was not listed; otherwise it is the wanted name.
    if (directSound) {
        ReadLocked hold(deviceLock);
        name = current.name;
        return;
    }
    name = deviceName;
}

bool SoundOutDx::SelectDevice(const CharString& name)
{
    CharString inUse;
    {
        ReadLocked hold(deviceLock);
        inUse = current.name;
    }
    // Compared with the entry in use, not with the wanted name. Any other name closes the device,
    // and a successful open then starts playing even if the output was stopped before.
    if (CharStringsEqual(name, inUse))
        return true;
    Close();
    deviceName = name;
    if (Open(sampleRate) == 1)
        Start();
    return true;
}

int32_t SoundOutDx::GetDeviceList(PtrArray& list)
{
    list.DeleteAll();
    ReadLocked hold(listLock);
    // The names are new objects, not pointers into the entries, so they stay valid when a later
    // pass fills the device list anew.
    for (const SoundDeviceEntry& entry : devices)
        list.Add(0, new CharString(entry.name));
    return int32_t(devices.size());
}

#ifndef ZALIB_AUVEX_BUILD
zaCoInitialize* SoundOutDx::AsCoInitialize()
{
    return this;
}
#endif

// Returns 1 when a device is open, 0 when no device has been listed, and -1 when it could not be
// made. An unlisted name falls back to the default entry while deviceName keeps the wish, so a
// device-change pass can switch over once that device arrives.
int32_t SoundOutDx::OpenDevice(float rate)
{
    if (directSound)
        return 1;
    renderThread.Stop(-1);
    bool listed = false;
    {
        ReadLocked list(listLock);
        WriteLocked device(deviceLock);
        current = defaultEntry;
        for (const SoundDeviceEntry& entry : devices) {
            if (CharStringsEqual(entry.name, deviceName)) {
                current = entry;
                break;
            }
        }
        listed = !devices.empty();
    }
    if (!listed)
        return 0;

    GUID target{};
    bool created = false;
    {
        ReadLocked device(deviceLock);
        target = current.guid;
    }
    // A null GUID is not passed on to DirectSoundCreate; created stays false and the call ends in
    // the clean-up with -1.
    if (!IsNullGuid(target)) {
        if (auto getDeviceId = Entry<LPGETDEVICEID>(dsoundLibrary, kGetDeviceIdName)) {
            GUID mapped{};
            // The mapped GUID lets the search below find the real device's name, and with it the
            // matching mixer. If the mapping fails, the GUID stays as it was.
            if (SUCCEEDED(getDeviceId(&target, &mapped)))
                target = mapped;
        }
        if (auto create = Entry<LPDIRECTSOUNDCREATE>(dsoundLibrary, kCreateName))
            created = SUCCEEDED(create(&target, &directSound, nullptr)) && directSound;
    }
    if (created) {
        HWND window = GetForegroundWindow();
        // DirectSound wants a window here, so the desktop stands in when none is in the
        // foreground. Priority level is needed for setting the primary buffer's format in Render.
        directSound->SetCooperativeLevel(window ? window : GetDesktopWindow(), DSSCL_PRIORITY);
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
            FindOutputMixer(found);
            // Unmutes the wave line so that the output can be heard. A control ID of 0 means
            // FindOutputMixer found no mute control.
            if (mixer && waveMuteControl.dwControlID)
                SetControlValue(mixer, DWORD(mixerChannels), waveMuteControl, 0);
        }
        SetSampleRate(rate);
        // Set on every successful creation, so a latency chosen through SetLatency lasts only
        // until the device is next opened.
        latencyMs = GetProcessorSpeedMHz() < kSlowProcessorMHz ? kSlowLatencyMs : kFastLatencyMs;
#ifdef ZALIB_AUVEX_BUILD
        // The older device starts its render thread with each Start.
        return 1;
#else
        if (renderThread.Start(RenderThread, 0, this))
            return 1;
#endif
    }
    if (directSound) {
        directSound->Release();
        directSound = nullptr;
    }
    CloseMixer();
    return -1;
}

void SoundOutDx::ReleaseDevice()
{
    // Render uses directSound and holds buffers made from it, so the thread has to end before the
    // object is released.
    renderThread.Stop(-1);
    if (directSound) {
        directSound->Release();
        directSound = nullptr;
    }
    CloseMixer();
}

void SoundOutDx::CloseMixer()
{
    if (mixer) {
        mixerClose(mixer);
        mixer = nullptr;
    }
}

void SoundOutDx::FindOutputMixer(const CharString& description)
{
    CloseMixer();
    mixer = OpenDeviceMixer(description, false);
    if (!mixer)
        return;
    // Cleared before the search so that a control that is not found keeps ID 0 and does not point
    // at one from the previous device. The channel count becomes the larger of the speaker and
    // wave line's.
    mixerChannels = 0;
    speakerVolumeControl = {};
    waveVolumeControl = {};
    waveMuteControl = {};
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    if (GetMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 0, &line) == MMSYSERR_NOERROR) {
        mixerChannels = std::max(mixerChannels, int32_t(line.cChannels));
        GetMixerLineControl(mixer, line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, &speakerVolumeControl);
    }
    MIXERLINEA wave{};
    wave.cbStruct = sizeof wave;
    constexpr DWORD kSourceWaveOut = 0x1008;
    if (GetMixerLine(mixer, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, kSourceWaveOut, &wave) != MMSYSERR_NOERROR)
        return;
    mixerChannels = std::max(mixerChannels, int32_t(wave.cChannels));
    GetMixerLineControl(mixer, wave.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, &waveVolumeControl);
    GetMixerLineControl(mixer, wave.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE, &waveMuteControl);
}

void SoundOutDx::StopPlaying(DxSoundBuffer& secondary, DWORD chunkBytes)
{
    // Silence ahead of the write cursor, so the last chunks do not sound again.
    DWORD play = 0, write = 0;
    secondary.GetCurrentPosition(&play, &write);
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (SUCCEEDED(secondary.Lock(write, kSilencedChunks * chunkBytes, &part1, &bytes1, &part2, &bytes2))) {
        // The lock comes back in two parts when the region runs past the end of the looping
        // buffer; the second part is null when it does not.
        if (part1)
            std::memset(part1, 0, bytes1);
        if (part2)
            std::memset(part2, 0, bytes2);
        secondary.Unlock(part1, bytes1, part2, bytes2);
    }
    secondary.Stop();
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
}

int32_t SoundOutDx::RenderThread(void* data)
{
    return static_cast<SoundOutDx*>(data)->Render();
}

// Body of the render thread. Each poll compares the wanted state with the playing one: it makes
// and starts a secondary buffer, ends it, or tops it up. The buffers are made, used and released
// on this thread alone, so they need no lock.
int32_t SoundOutDx::Render()
{
    const DWORD rate = DWORD(std::trunc(sampleRate));
    const WORD channels = WORD(channelCount);
    const WORD align = WORD(2 * channels);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, channels, rate, rate * align, align, 16, 0};
    // One second of audio: stereo at 44100 Hz has 4 bytes a frame, so 176400 bytes. All positions
    // below are byte offsets that wrap at this size.
    const DWORD bufferBytes = DWORD(align) * rate;
#ifdef ZALIB_AUVEX_BUILD
    // Dividing by align last gives whole frames: 176400 / 75 = 2352 bytes, / 4 = 588 frames.
    const DWORD chunkFrames = bufferBytes / kChunksPerSecond / align;
#else
    const DWORD chunkFrames = kChunkFrames;
#endif
    const DWORD chunkBytes = chunkFrames * align;

    DxSoundBuffer primary(directSound, DSBCAPS_PRIMARYBUFFER, 0, nullptr);
    primary.SetFormat(&format);
    AudioBufferSet block(int32_t(rate), channelCount, sampleRate);
    SampleFormatConverter converter;
    converter.Init(kSampleFlags, channelCount, sampleRate, 0.0f);
    // The primary buffer loops for the thread's whole life, which keeps the mixer running while
    // secondary buffers come and go.
    primary.Play(DSBPLAY_LOOPING);

    std::unique_ptr<DxSoundBuffer> secondary;
    bool playing = false;
    uint32_t playingStart = 0;
    int64_t written = 0;
    int64_t target = 0;
    DWORD lastPlay = 0;
    DWORD writePos = 0;
    int64_t startMs = 0;
    int32_t applied = 0;

#ifdef ZALIB_AUVEX_BUILD
    // The older device plays from the start of its thread, raised at once,
    // and joins the scheduler's audio class when its library is loaded.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    ProAudioTask audioTask;
#else
    Sleep(kPrimaryStartMs);
#endif

    while (!renderThread.IsStopRequested()) {
#ifdef ZALIB_AUVEX_BUILD
        // The stop request ends the wait at once.
        if (renderThread.WaitEvent(int32_t(kPollMs), 0) && renderThread.IsStopRequested())
            break;
#else
        Sleep(kPollMs);
#endif
        const bool wanted = IsRunning();
        const uint32_t requested = startCount;
        if (playing && requested != playingStart) {
            // Stopped and started again between two polls: end this buffer
            // first, then start anew at once.
            StopPlaying(*secondary, chunkBytes);
            playing = false;
            secondary.reset();
        }
        if (wanted && !playing) {
            playingStart = requested;
            secondary.reset();  // a buffer whose Play failed goes before the next
            written = 0;
            target = kChunkFrames;
#ifdef ZALIB_AUVEX_BUILD
            target = chunkFrames;
#endif
            secondary = std::make_unique<DxSoundBuffer>(directSound, kSecondaryFlags, bufferBytes, &format);
            secondary->FillWithSilence();
#ifdef ZALIB_AUVEX_BUILD
            secondary->SetNotifications(chunkBytes);
#endif
            applied = attenuation;
            secondary->SetVolume(applied);
#ifndef ZALIB_AUVEX_BUILD
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
#endif
            playing = SUCCEEDED(secondary->Play(DSBPLAY_LOOPING));
            DWORD play = 0, write = 0;
            secondary->GetCurrentPosition(&play, &write);
            // Only the position read after this pause is used; the write position and the time of
            // the first frame are both derived from it.
            Sleep(kSecondaryStartMs);
            secondary->GetCurrentPosition(&play, &write);
            lastPlay = play;
            // Taken at each start, so that a latency set while open moves the
            // writer as well as the stamps.
            const int32_t latency = latencyMs;
            const int64_t latencyFrames = MsToFrames(latency, sampleRate);
            // Frame 0 is written one latency ahead of the play cursor, so it is stamped one
            // latency after now. With 20 ms at 44100 Hz that is 882 frames, or 3528 bytes, and a
            // play position of 17640 gives a write position of 21168.
            startMs = GetPerformanceCounterMs() + latency;
            writePos = DWORD((int64_t(lastPlay) + latencyFrames * align) % bufferBytes);
            renderThread.SignalEvent(kAcknowledgeEvent);
            continue;
        }
        if (!wanted && playing) {
            playing = false;
            StopPlaying(*secondary, chunkBytes);
            secondary.reset();
            renderThread.SignalEvent(kAcknowledgeEvent);
            continue;
        }
        if (!playing)
            continue;

        const int32_t wantedAttenuation = attenuation;
        if (wantedAttenuation != applied) {
            secondary->SetVolume(wantedAttenuation);
            applied = wantedAttenuation;
        }
        DWORD play = 0, write = 0;
        // lastPlay stays untouched on failure, so the next successful poll counts the whole
        // movement, as long as that is less than one buffer length.
        if (FAILED(secondary->GetCurrentPosition(&play, &write)))
            continue;
        // Adding the buffer size before the modulo handles the wrap: from 176000 to 1000 in 176400
        // bytes is 1400 bytes, or 350 frames. As target began at one chunk, it stays one chunk
        // ahead of the frames played since the start.
        target += int64_t((play + bufferBytes - lastPlay) % bufferBytes) / align;
        lastPlay = play;
        while (written < target) {
            // In double: a float stamp would lose whole milliseconds after
            // a few hours of the clock.
            block.timeStamp = RoundMs(double(startMs) + double(written) * 1000.0 / double(sampleRate));
            block.validFrames = int32_t(chunkFrames);
            // The clients fill the block during this call, and it is encoded right after. The same
            // block object serves every chunk.
            renderClients.Notify(reinterpret_cast<uintptr_t>(&block));
            void* part1 = nullptr;
            void* part2 = nullptr;
            DWORD bytes1 = 0, bytes2 = 0;
            if (FAILED(secondary->Lock(writePos, chunkBytes, &part1, &bytes1, &part2, &bytes2))) {
                // The writer jumps to the hardware's write cursor, and tries
                // again at the next poll rather than spin on a lost buffer.
                written += int64_t((write + bufferBytes - writePos) % bufferBytes) / align;
                writePos = write;
                break;
            }
            int32_t frames = converter.EncodeFrames(block, static_cast<uint8_t*>(part1), int32_t(bytes1), 0, -1);
            // When the chunk wraps, the second part goes on from the frame where the first part
            // stopped.
            if (part2 && bytes2)
                frames += converter.EncodeFrames(block, static_cast<uint8_t*>(part2), int32_t(bytes2), frames, -1);
            secondary->Unlock(part1, bytes1, part2, bytes2);
            written += frames;
            writePos = (writePos + chunkBytes) % bufferBytes;
        }
    }

    if (secondary) {
        secondary->Stop();
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
        secondary.reset();
    }
    primary.Release();
    return 0;
}

int32_t SoundOutDx::OnOutputDeviceChange(uintptr_t, void* context)
{
    auto* device = static_cast<SoundOutDx*>(context);
    std::lock_guard<std::mutex> hold(device->passMutex);
    if (device->changePassRunning)
        return 0;
    // Assigning to a std::thread that is still joinable would terminate the process, so the
    // finished pass is joined first. A change reported while a pass runs starts no second one.
    if (device->changePass.joinable())
        device->changePass.join();  // it has ended: its flag is clear
    // Set before the thread exists; set afterwards, it could overwrite the false of a pass that
    // had already ended and block all later ones.
    device->changePassRunning = true;
    device->changePass = std::thread([device] {
        device->OutputDeviceChangePass();
        device->changePassRunning = false;
    });
    return 0;
}

// Lists the devices up to three times, since a change may show up late, and compares each listing
// with the one before. Additions are handled and the loop goes on; the first removal ends the
// pass.
void SoundOutDx::OutputDeviceChangePass()
{
    for (int32_t attempt = 0; attempt < kDeviceChangeAttempts; ++attempt) {
        std::vector<SoundDeviceEntry> before;
        {
            ReadLocked hold(listLock);
            before = devices;
        }
        // A negative time is raised to 0, because as a DWORD -1 would mean an endless sleep.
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
        for (const SoundDeviceEntry& entry : added) {
            bool usingDefault = false;
            {
                ReadLocked hold(deviceLock);
                usingDefault = SameDeviceName(current, defaultEntry);
            }
            // Reopens when the wanted device has come back, or when the default is in use, since
            // the default may now stand for the new device.
            if (CharStringsEqual(entry.name, deviceName) || usingDefault) {
                Close();
                if (Open(sampleRate) == 1)
                    Start();
            }
            deviceListeners.Notify(1);
        }
        if (!removed.empty()) {
            bool reopen = false;
            {
                ReadLocked hold(deviceLock);
                // With the default in use any removal reopens the output, as its GUID does not
                // tell which real device was behind it.
                reopen = SameGuid(removed.front().guid, current.guid) || SameGuid(current.guid, defaultEntry.guid);
            }
            if (reopen) {
                Close();
                if (Open(sampleRate) == 1)
                    Start();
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
