// zaLib::SoundIn: the abstract microphone input. Capture clients get every
// captured block; device listeners hear of devices coming and going (codes
// as for the output). The device keeps a smoothed peak level of channel 0,
// a pair of gains that scale the level it reports (never the samples), and
// the DC filters of the captured channels. zaLib::SoundInDx captures.
//
// The audio library's build (ZALIB_AUVEX_BUILD) is the older input: 21
// slots in its own order, an integer level of 0-127, and a boost factor that
// multiplies the captured samples (the boost on and off factors of the
// microphone's calibration) in place of the gain pair and the DC filters.
// Its classes live in an inline namespace of their own, so that both builds
// link into one program without taking each other's definitions.
#pragma once

#include <atomic>
#include <cstdint>

#include "velmar/util/zalib/char_string.h"
#include "zalib/callback_registry.h"
#ifndef ZALIB_AUVEX_BUILD
#include "zalib/sf_filter.h"
#endif

class PtrArray;

namespace zaLib {

#ifndef ZALIB_AUVEX_BUILD

class SoundIn {
public:
    explicit SoundIn(void* owner);
    virtual ~SoundIn();
    SoundIn(const SoundIn&) = delete;
    SoundIn& operator=(const SoundIn&) = delete;

    virtual bool IsRunning();
    virtual bool IsRecording();
    virtual int32_t GetRecordStartTime();
    virtual int32_t GetRecordStopTime();
    // The level times the larger of the two gains.
    virtual float GetLevel();
    virtual float GetRawLevel();
    // The calibration of the named microphone: "Microphone_Default", then
    // the device's own section, key by key.
    virtual void LoadMicrophoneSettings(const CharString& name);
    virtual bool Open(float rate);
    virtual bool Close();
    // Prepares the DC filters, clears the level, requests capture.
    virtual bool Start();
    virtual bool Stop();
    virtual bool StartRecording();
    virtual bool StopRecording();
    virtual float GetMeasuredSampleRate();
    virtual float GetSampleRate();
    virtual bool SetSampleRate(float rate);
    virtual float GetInputVolume();
    virtual bool SetInputVolume(float value);
    virtual bool Reserved(const CharString& name);
    virtual void GetDeviceName(CharString& name);
    virtual void GetSelectedDeviceName(CharString& name);
    virtual bool SelectDevice(const CharString& name);
    virtual int32_t GetDeviceList(PtrArray& list);
    virtual int32_t GetMixerSwitch();
    virtual bool SetMixerSwitch(int32_t on);
    virtual bool HasMixerSwitch();
    // In decibels: trunc(GainToTenthsDb(gain) / 10 + 0.5).
    virtual float GetInputGain(bool inDb);
    // In decibels the gain is 10^(tenths / 200) of the whole tenths of a
    // decibel given; the gain is kept within 1 (0 dB) and 316.22775 (50 dB).
    virtual bool SetInputGain(float gain, bool inDb);
    virtual float GetInputGain2(bool inDb);
    virtual bool SetInputGain2(float gain, bool inDb);

    bool GetCorrectForDCOffset() const { return correctForDCOffset; }
    bool GetCorrectForDCPeak() const { return correctForDCPeak; }
    float GetDCOffsetCutoff() const { return dcOffsetCutoffHz; }

    CallbackRegistry captureClients;
    CallbackRegistry deviceListeners;

    static constexpr float kMaxGain = 316.22775f;
    static constexpr float kMinCutoffHz = 5.0f;

protected:
    // The gain a decibel or linear value stands for, clamped.
    static float GainOf(float gain, bool inDb);
    static float GainInDb(float gain);
    void UpdateEffectiveGain();
    // The smoothed level takes the block's peak of channel 0.
    void TakeLevel(float peak);

    std::atomic<bool> running{false};
    std::atomic<bool> recording{false};
    std::atomic<int32_t> recordStartMs{-1};
    std::atomic<int32_t> recordStopMs{-1};
    int32_t channelCount = 2;
    int32_t mixerSwitch = 0;
    std::atomic<float> level{0.0f};
    void* owner = nullptr;
    float inputVolume = 0.0f;
    float sampleRate = 0.0f;
    std::atomic<float> measuredRate{0.0f};
    float inputGain = 1.0f;
    float inputGain2 = 1.0f;
    float effectiveGain = 1.0f;
    CharString deviceName;
    bool correctForDCOffset = false;
    bool correctForDCPeak = false;
    float dcOffsetCutoffHz = kMinCutoffHz;
    HighPassFilter dcFilter1;
    HighPassFilter dcFilter2;
};

#else  // the audio library's older build

inline namespace auvex_build {

class SoundIn {
public:
    explicit SoundIn(void* owner);
    virtual ~SoundIn();
    SoundIn(const SoundIn&) = delete;
    SoundIn& operator=(const SoundIn&) = delete;

    virtual bool IsRunning();
    // The base only takes the rate.
    virtual bool Open(float rate);
    virtual bool Close();
    // Running, with the level back at 0.
    virtual bool Start();
    virtual bool Stop();
    virtual float GetSampleRate();
    virtual bool SetSampleRate(float rate);
    virtual float GetInputVolume();
    virtual bool SetInputVolume(float value);
    // The smoothed peak of channel 0, 0 to 127.
    virtual int32_t GetLevel();
    virtual void GetDeviceName(CharString& name);
    virtual void GetSelectedDeviceName(CharString& name);
    virtual bool SelectDevice(const CharString& name);
    // The base lists nothing and leaves the list as it is.
    virtual int32_t GetDeviceList(PtrArray& list);
    virtual int32_t GetMixerSwitch();
    virtual bool SetMixerSwitch(int32_t on);
    virtual bool HasMixerSwitch();
    // Whether the factor the samples are multiplied by is above the boost-off factor.
    virtual bool IsBoostOn();
    // The factor becomes the boost-on or the boost-off factor.
    virtual bool SetBoost(bool on);
    // The last slot answers true, whatever the device.
    virtual bool IsAvailable();

    float GetBoostFactor() const { return boostFactor; }
    bool GetCorrectForDCOffset() const { return correctForDCOffset; }

    CallbackRegistry captureClients;
    CallbackRegistry deviceListeners;

    static constexpr int32_t kMaxLevel = 127;

protected:
    // The smoothed level takes the block's peak magnitude of channel 0.
    void TakeLevel(float peak);

    std::atomic<bool> running{false};
    int32_t channelCount = 2;
    int32_t mixerSwitch = 0;
    std::atomic<int32_t> level{0};
    void* owner = nullptr;
    float inputVolume = 0.0f;
    float sampleRate = 0.0f;
    CharString deviceName;
    std::atomic<float> boostFactor{1.0f};
    float boostOnFactor = 1.0f;
    float boostOffFactor = 1.0f;
    bool correctForDCOffset = false;
};

}  // namespace auvex_build

#endif

}  // namespace zaLib
