/*
 * Captures audio input, optionally adds an effect, writes the blocks to a WAVE file and tracks a
 * level, and keeps one shared sound output for the program. A recording goes through
 * StartMonitoring, OpenRecordingFile, StartRecording and StopRecording in that order, because
 * StartMonitoring clears the request that OpenRecordingFile sets and StartRecording needs. Blocks
 * arrive through BlockCallback or InputConsumer and take the same path in ProcessCapturedBlock.
 * The recording file is swapped and written under one recursive lock, which lets StartRecording
 * and StopRecording nest inside other holders. The shared output has its own mutex and is
 * independent of recording.
 */
#include "velmar/vihost/audio_recording_mech.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "velmar/util/velmarfile.h"
#include "velmar/util/zalib/ptr_array.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/frame_time.h"
#include "zalib/sound_in_dx.h"
#include "zalib/sound_out_dx.h"
#include "zalib/stereo_effect.h"

namespace {

// The room added to the monitored signal: kind 4 at the host rate.
constexpr int32_t kRecordingEffectKind = 4;
// The dry copy the effect step works from.
constexpr int32_t kDryBlockFrames = 588;
// 16-bit little-endian, as every file the program makes.
constexpr uint32_t kRecordingFormatFlags = zaLib::SAMPLE_LITTLE_ENDIAN | 2;

bool IsPrimaryInput(const zaLib::CharString& name)
{
    return std::strcmp(name.GetText(), kPrimaryInputDeviceName) == 0;
}

// Halves round away from zero: a peak of 0.5 gives 127 x 0.5 = 63.5, so 64.
int32_t RoundLevel(float x)
{
    return int32_t(std::lround(x));
}

}  // namespace

AudioRecordingMech::AudioRecordingMech(zaLib::SoundIn* inputDevice) : device(inputDevice)
{
    if (device) {
        device->captureClients.Add(BlockCallback, this);
        ChooseDefaultDevice();
    }
    delete effect;
    effect = new StereoEffect();
    effect->Init(kRecordingEffectKind, kHostAudioRate);
}

AudioRecordingMech::~AudioRecordingMech()
{
    // The device stops and leaves the callback list before the file and the effect are freed,
    // since a captured block uses both.
    if (device) {
        device->Stop();
        device->Close();
        device->captureClients.Remove(BlockCallback, this);
        delete device;
        device = nullptr;
    }
    // A recording still open keeps what it wrote: its header is brought up to date.
    if (recordingFile) {
        recordingFile->Close();
        delete recordingFile;
        recordingFile = nullptr;
    }
    delete effect;
    effect = nullptr;
}

// Acts only when both the device's name and its selected name are the generic input, so a real
// device already chosen stays. The first other entry in the list is tried and the search ends
// there, whatever SelectDevice answers; if there is none, the generic input remains.
void AudioRecordingMech::ChooseDefaultDevice()
{
    zaLib::CharString name;
    device->GetDeviceName(name);
    if (!IsPrimaryInput(name))
        return;
    device->GetSelectedDeviceName(name);
    if (!IsPrimaryInput(name))
        return;
    PtrArray names(true);
    device->GetDeviceList(names);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        const zaLib::CharString* entry = names.At(i);
        if (entry && !IsPrimaryInput(*entry)) {
            device->SelectDevice(*entry);
            return;
        }
    }
}

bool AudioRecordingMech::GetDeviceName(zaLib::CharString& name)
{
    name = "";
    if (!device)
        return false;
    device->GetDeviceName(name);
    return true;
}

// The name is stored before the device test, so without a device it is kept although the answer is
// false.
bool AudioRecordingMech::SetDeviceName(const zaLib::CharString& name)
{
    if (IsPrimaryInput(name))
        return false;
    deviceName = name;
    if (!device)
        return false;
    const zaLib::CharString chosen(deviceName);
    const bool selected = device->SelectDevice(chosen);
    deviceRunning = device->IsRunning() ? 1 : 0;
    return selected;
}

// ---- Monitoring and recording ------------------------------------------------

bool AudioRecordingMech::StartMonitoring(float rate)
{
    SetDeviceRunning(false);
    if (!device)
        return false;
    device->Close();
    if (!device->Open(rate))
        return false;
    zaLib::LockGuard hold(lock);
    // The rate is read back from the device, which need not run at the rate asked for;
    // SetDeviceRunning opens it again at this value.
    recordingRate = device->GetSampleRate();
    startMs = -1;
    endMs = -1;
    monitoring = 1;
    recordingActive = 0;
    recordingRequested = 0;
    level = 0;
    return true;
}

bool AudioRecordingMech::OpenRecordingFile(const VELMARFILE& file, float rate, int32_t channels)
{
    // This ends only an active recording. A file opened but never started survives it and is
    // replaced under the lock below, once the new file exists; if creation fails, that older file
    // stays in place.
    StopRecording();
    if (channels == 0)
        channels = mono ? 1 : 2;
    auto* created = new (std::nothrow) zaLib::AudioFile(zaLib::zaFile(file.GetPath() ? file.GetPath() : ""));
    if (!created)
        return false;
    if (!created->Create(zaLib::AUDIOFILE_WAVE, channels, rate, kRecordingFormatFlags)) {
        delete created;
        return false;
    }
    zaLib::LockGuard hold(lock);
    if (recordingFile) {
        recordingFile->Close();
        delete recordingFile;
    }
    recordingFile = created;
    recordingFile->SetWriteBehind(true, kRecordingWriteBehindBytes);
    recordingRequested = 1;
    return true;
}

// Makes the open file again with 1 or 2 channels after the mono flag, overriding a count given to
// OpenRecordingFile. Kind, rate and flags are carried over, and write-behind is set again as for a
// new file.
void AudioRecordingMech::MatchFileChannels()
{
    zaLib::LockGuard hold(lock);
    if (!recordingFile)
        return;
    const int32_t wanted = mono ? 1 : 2;
    if (recordingFile->GetChannelCount() == wanted)
        return;
    const int32_t kind = recordingFile->GetKind();
    const float rate = recordingFile->GetSampleRate();
    const uint32_t flags = recordingFile->GetFormatFlags();
    if (recordingFile->Create(kind, wanted, rate, flags))
        recordingFile->SetWriteBehind(true, kRecordingWriteBehindBytes);
}

// Also answers true when a recording is already running, and then leaves its times untouched. Both
// times go back to -1 so that the first block written sets the start.
bool AudioRecordingMech::StartRecording()
{
    zaLib::LockGuard hold(lock);
    if (monitoring && recordingRequested && !recordingActive) {
        SetDeviceRunning(true);
        startMs = -1;
        endMs = -1;
        recordingActive = 1;
    }
    return recordingActive != 0;
}

// Clearing the request means each recording needs its own OpenRecordingFile. The device is stopped
// with the lock held; FileStep only tries the lock, so a block in progress cannot block on it.
bool AudioRecordingMech::StopRecording()
{
    zaLib::LockGuard hold(lock);
    if (recordingActive) {
        recordingRequested = 0;
        recordingActive = 0;
        if (recordingFile) {
            recordingFile->Close();
            delete recordingFile;
            recordingFile = nullptr;
        }
        SetDeviceRunning(false);
    }
    return true;
}

// While startHeld is set, turning on neither opens nor starts the device and just reports its
// state; turning off always stops it.
bool AudioRecordingMech::SetDeviceRunning(bool on)
{
    if (!device)
        return deviceRunning != 0;
    if (on) {
        if (!startHeld) {
            device->Open(recordingRate);
            device->Start();
        }
    } else {
        device->Stop();
    }
    deviceRunning = device->IsRunning() ? 1 : 0;
    return deviceRunning != 0;
}

// Unlike SetDeviceName, this neither stores the name nor tests for the generic input.
bool AudioRecordingMech::SelectDeviceByName(const char* name)
{
    if (!device || !name || !*name)
        return false;
    const bool selected = device->SelectDevice(zaLib::CharString(name));
    deviceRunning = device->IsRunning() ? 1 : 0;
    return selected;
}

// Either pointer may be null. The start is -1 until a block has been written, and the rate is the
// device's current one, 0 without a device.
void AudioRecordingMech::GetRecordingStart(int32_t* start, float* rate)
{
    if (start)
        *start = startMs;
    if (rate)
        *rate = GetInputSampleRate();
}

float AudioRecordingMech::GetInputSampleRate()
{
    return device ? device->GetSampleRate() : 0.0f;
}

bool AudioRecordingMech::IsEffectActive()
{
    return effect && effectEnabled && effect->IsActive();
}

void AudioRecordingMech::SetEffectPreset(int32_t kind, float rate)
{
    if (effect)
        effect->SetPreset(kind, rate);
}

void AudioRecordingMech::SetEffectLevel(float value)
{
    if (effect)
        effect->SetLevel(value);
}

// ---- The capture callback ------------------------------------------------------

int32_t AudioRecordingMech::BlockCallback(uintptr_t event, void* context)
{
    auto* mech = static_cast<AudioRecordingMech*>(context);
    auto* block = reinterpret_cast<AudioBufferSet*>(event);
    if (mech && block)
        mech->ProcessCapturedBlock(*block);
    return 0;
}

void AudioRecordingMech::InputConsumer(AudioBufferSet* block, intptr_t context)
{
    auto* mech = reinterpret_cast<AudioRecordingMech*>(context);
    if (mech && block)
        mech->ProcessCapturedBlock(*block);
}

// The effect adds to the signal and can push it past full scale, so the limit follows it; the file
// and the level then both see the limited block, effect included.
void AudioRecordingMech::ProcessCapturedBlock(AudioBufferSet& block)
{
    if (effectEnabled)
        EffectStep(block);
    block.HardLimit(1.0f);
    FileStep(block);
    LevelStep(block);
}

void AudioRecordingMech::EffectStep(AudioBufferSet& block)
{
    if (!effect)
        return;
    // The step mixes the first two channels; a block of one channel has no
    // second one to read, so it is left as captured.
    if (block.GetChannelCount() < 2)
        return;
    // Kept between calls so that it is not built for each block; the samples are read from this
    // copy while the block is written.
    static AudioBufferSet dry(kDryBlockFrames, 2, kHostAudioRate);
    dry.Assign(block);
    if (!dry.HasFrames())
        return;
    const int32_t channels = block.GetChannelCount();
    for (int32_t i = 0; i < block.validFrames; ++i) {
        float t[2] = {dry.Channel(0)[i], dry.Channel(1)[i]};
        // The effect is fed the mean of both channels: 0.5 and -0.1 give 0.2. Its two outputs are
        // added to the captured samples, not put in their place.
        const float x = (t[0] + t[1]) * 0.5f;
        effect->Process(x, t[0], t[1]);
        for (int32_t c = 0; c < channels; ++c)
            block.Channel(c)[i] += c < 2 ? t[c] : dry.Channel(c)[i];
    }
}

void AudioRecordingMech::FileStep(AudioBufferSet& block)
{
    // When another thread holds the lock, this block is left out of the file instead of delaying
    // the capture thread.
    if (!lock.TryLock())
        return;
    if (recordingFile && monitoring && recordingRequested && recordingActive) {
        recordingFile->WriteFrames(block, block.validFrames);
        // Only the first block sets the start, while each block moves the end: 441 frames at 44100
        // Hz stamped 1000 end at 1010.
        if (startMs < 0)
            startMs = block.timeStamp;
        endMs = block.timeStamp + FramesToMs(block.validFrames, block.sampleRate);
    }
    lock.Unlock();
}

void AudioRecordingMech::LevelStep(const AudioBufferSet& block)
{
    if (!monitoring || block.GetChannelCount() < 1)
        return;
    const SampleBuffer& channel = block.Channel(0);
    if (channel.GetCount() == 0)
        return;
    // The negated minimum makes a strong negative swing count as much as a positive one.
    const float peak = std::max(channel.Max(), -channel.Min());
    // Averaging with the previous level smooths the display. From 0, steady full scale gives 63,
    // 95, 111 and so on; integer division settles it at 126.
    level = (RoundLevel(127.0f * peak) + level) / 2;
}

// ---- Program-wide objects --------------------------------------------------------

AudioRecordingMech* GetRecordingMech()
{
    // If the input device cannot be allocated, the mechanism is still made, with a null device
    // that its methods test for.
    static std::unique_ptr<AudioRecordingMech> mech(
        new AudioRecordingMech(new (std::nothrow) zaLib::SoundInDx(GetModuleHandleA(nullptr))));
    return mech.get();
}

namespace {

struct SharedSoundOutHolder {
    std::mutex mutex;
    std::shared_ptr<zaLib::SoundOutDx> device;
    bool ready = false;
};

SharedSoundOutHolder& SoundOutHolder()
{
    static SharedSoundOutHolder holder;
    return holder;
}

}  // namespace

// A device that fails to open is still kept and handed out, with ready false. Later calls do not
// try it again, since reopening needs ready to be true; only ReleaseSharedSoundOut leads to a
// fresh attempt.
std::shared_ptr<zaLib::SoundOutDx> GetSharedSoundOut()
{
    SharedSoundOutHolder& holder = SoundOutHolder();
    std::lock_guard<std::mutex> hold(holder.mutex);
    if (!holder.device) {
        auto* made = new (std::nothrow) zaLib::SoundOutDx(GetModuleHandleA(nullptr));
        if (!made)
            return nullptr;
        holder.device.reset(made);
        holder.ready = made->Open(kHostAudioRate) != 0;
    } else if (holder.ready && !holder.device->IsOpen()) {
        // A holder closed the device (the audio engine does when it closes
        // its outputs): the next request opens it again, on the same devices.
        holder.ready = holder.device->Open(kHostAudioRate) != 0;
    }
    return holder.device;
}

bool IsSharedSoundOutReady()
{
    SharedSoundOutHolder& holder = SoundOutHolder();
    std::lock_guard<std::mutex> hold(holder.mutex);
    // The open state is asked as well, because another holder may have closed the device while
    // ready is still true.
    return holder.ready && holder.device && holder.device->IsOpen();
}

void ReleaseSharedSoundOut()
{
    SharedSoundOutHolder& holder = SoundOutHolder();
    std::lock_guard<std::mutex> hold(holder.mutex);
    holder.device.reset();
    holder.ready = false;
}
