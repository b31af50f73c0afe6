// AudioRecordingMech: the program's one holder of the audio input device.
// It replaces the generic "Primary Input Device" by a real device when it
// can, lends the device to the host's device and level queries, and runs
// the monitoring and recording path: the input opened at a rate, captured
// blocks written behind into a WAVE file with their start and end times, an
// input level of 0-127 and a small room added to the monitored signal.
//
// The shared sound output: the one output device the audio engine plays
// through, made and opened at 44100 Hz on first request and handed out as
// a shared pointer.
//
// The UI thread calls every operation; the block callback runs on the
// device's capture thread and only tries the mechanism's lock, so the
// capture thread never waits for the UI.
#pragma once

#include <cstdint>
#include <memory>

#include "velmar/util/zalib/char_string.h"
#include "zalib/recursive_lock.h"

class AudioBufferSet;
class PtrArray;
class StereoEffect;
class VELMARFILE;
namespace zaLib {
class AudioFile;
class SoundIn;
class SoundOutDx;
}  // namespace zaLib

// The generic system input, never selected by name.
constexpr const char* kPrimaryInputDeviceName = "Primary Input Device";
// The rate the recording starts at and the shared output opens at.
constexpr float kHostAudioRate = 44100.0f;
// The write-behind block of a recording file.
constexpr int32_t kRecordingWriteBehindBytes = 32768;

class AudioRecordingMech {
public:
    // Takes the device (null: none) and owns it.
    explicit AudioRecordingMech(zaLib::SoundIn* device);
    virtual ~AudioRecordingMech();
    AudioRecordingMech(const AudioRecordingMech&) = delete;
    AudioRecordingMech& operator=(const AudioRecordingMech&) = delete;

    // Empties the name; false without a device, else the device's name.
    bool GetDeviceName(zaLib::CharString& name);
    // "Primary Input Device" is refused; any other name is stored and, with
    // a device, selected (the selection's answer).
    bool SetDeviceName(const zaLib::CharString& name);

    // Monitoring and recording.
    bool StartMonitoring(float rate);
    // channels 0: 1 when mono, else 2. The file is written behind.
    bool OpenRecordingFile(const VELMARFILE& file, float rate, int32_t channels);
    void MatchFileChannels();
    bool StartRecording();
    bool StopRecording();
    bool SetDeviceRunning(bool on);
    bool SelectDeviceByName(const char* name);
    void GetRecordingStart(int32_t* startMs, float* rate);
    float GetInputSampleRate();
    bool IsEffectActive();
    void SetEffectPreset(int32_t kind, float rate);
    void SetEffectLevel(float level);

    // What the capture callback does with one block: effect, limit, file, level.
    void ProcessCapturedBlock(AudioBufferSet& block);
    // The ASIO output's consumer of its selected input pair (context: the
    // mechanism): the pair's block goes the way of a captured block.
    static void InputConsumer(AudioBufferSet* block, intptr_t context);

    zaLib::SoundIn* GetInputDevice() const { return device; }
    StereoEffect* GetEffect() const { return effect; }
    int32_t GetLevel() const { return level; }
    int32_t GetRecordingEnd() const { return endMs; }
    bool IsMonitoring() const { return monitoring != 0; }
    bool IsRecordingActive() const { return recordingActive != 0; }
    bool IsRecordingRequested() const { return recordingRequested != 0; }
    bool IsDeviceRunning() const { return deviceRunning != 0; }
    float GetRecordingRate() const { return recordingRate; }
    zaLib::AudioFile* GetRecordingFile() const { return recordingFile; }
    // The flags nothing in the program changes; the recording tests set them.
    void SetMono(bool on) { mono = on ? 1 : 0; }
    bool IsMono() const { return mono != 0; }
    void SetStartHeld(bool on) { startHeld = on ? 1 : 0; }
    bool IsStartHeld() const { return startHeld != 0; }
    void SetEffectEnabled(bool on) { effectEnabled = on ? 1 : 0; }

private:
    static int32_t BlockCallback(uintptr_t event, void* context);
    void ChooseDefaultDevice();
    void EffectStep(AudioBufferSet& block);
    void FileStep(AudioBufferSet& block);
    void LevelStep(const AudioBufferSet& block);

    zaLib::SoundIn* device = nullptr;
    zaLib::RecursiveLock lock;
    zaLib::AudioFile* recordingFile = nullptr;
    uint8_t monitoring = 0;
    uint8_t recordingActive = 0;
    uint8_t recordingRequested = 0;
    int32_t startMs = -1;
    int32_t endMs = -1;
    float recordingRate = kHostAudioRate;
    zaLib::CharString deviceName;
    uint8_t deviceRunning = 0;
    int32_t level = 0;
    uint8_t effectEnabled = 0;
    StereoEffect* effect = nullptr;
    uint8_t mono = 1;
    uint8_t startHeld = 1;
};

// The program-wide mechanism on the program's input device, made on first use.
AudioRecordingMech* GetRecordingMech();

// The shared output device, made and opened on first request; every call
// answers a new reference to the same device (null when it cannot be made).
std::shared_ptr<zaLib::SoundOutDx> GetSharedSoundOut();
// Whether the shared output opened; false before the first request.
bool IsSharedSoundOutReady();
// Lets the shared output go, so that the next request makes and opens it
// afresh on the devices there then (those who hold it keep their reference).
void ReleaseSharedSoundOut();
