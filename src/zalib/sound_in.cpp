/*
 * Holds the state of a microphone input and gives default answers that need no hardware, in two
 * alternative classes of which the preprocessor keeps one. Open stores the rate, Start raises the
 * running flag and Stop clears it, and a derived device calls these bodies around its own work.
 * Captured blocks reach this state through TakeLevel, whose smoothed value the level getters
 * report. In the newer class both gain setters go through GainOf and then refresh effectiveGain,
 * which GetLevel multiplies by.
 */
#include "zalib/sound_in.h"

#include <algorithm>
#include <cmath>

#include "velmar/util/zalib/ptr_array.h"
#include "zalib/sound_device_entry.h"
#include "zalib/system_helpers.h"

namespace zaLib {

namespace {

constexpr const char* kDefaultMicrophoneName = "Default Microphone";
#ifndef ZALIB_AUVEX_BUILD
// 10^(1/200) in single precision: one tenth of a decibel of gain.
constexpr float kTenthDbStep = 1.0115795f;
constexpr float kDcFilterQ = 1.0f;
#endif

}  // namespace

#ifndef ZALIB_AUVEX_BUILD

SoundIn::SoundIn(void* ownerContext) : owner(ownerContext), deviceName(kDefaultMicrophoneName) {}

SoundIn::~SoundIn() = default;

bool SoundIn::IsRunning()
{
    return running;
}

bool SoundIn::IsRecording()
{
    return recording;
}

int32_t SoundIn::GetRecordStartTime()
{
    return recordStartMs;
}

int32_t SoundIn::GetRecordStopTime()
{
    return recordStopMs;
}

float SoundIn::GetLevel()
{
    return level * effectiveGain;
}

float SoundIn::GetRawLevel()
{
    return level;
}

void SoundIn::LoadMicrophoneSettings(const CharString&) {}

bool SoundIn::Open(float rate)
{
    SetSampleRate(rate);
    return true;
}

bool SoundIn::Close()
{
    Stop();
    return true;
}

bool SoundIn::Start()
{
    // The filters take their rate and cutoff here, so a change to sampleRate or dcOffsetCutoffHz
    // reaches them at the next Start. They are ready before running goes up, because a capture
    // thread may act on that flag at once.
    for (HighPassFilter* filter : {&dcFilter1, &dcFilter2}) {
        filter->SetSampleRate(sampleRate);
        filter->SetParams(dcOffsetCutoffHz, kDcFilterQ);
        filter->Reset();
    }
    level = 0.0f;
    running = true;
    return IsRunning();
}

bool SoundIn::Stop()
{
    StopRecording();
    running = false;
    level = 0.0f;
    return !IsRunning();
}

bool SoundIn::StartRecording()
{
    recording = true;
    // -1 means that no time is known yet. A capture loop that finds a negative start time puts the
    // time of its next block there.
    recordStartMs = -1;
    recordStopMs = -1;
    return IsRecording();
}

bool SoundIn::StopRecording()
{
    recordStopMs = int32_t(GetPerformanceCounterMs());
    recording = false;
    return !IsRecording();
}

float SoundIn::GetMeasuredSampleRate()
{
    return measuredRate;
}

float SoundIn::GetSampleRate()
{
    return sampleRate;
}

bool SoundIn::SetSampleRate(float rate)
{
    sampleRate = rate;
    // The nominal rate stands in as the measured one until a capture loop has enough frames to
    // work out its own figure.
    measuredRate = rate;
    return true;
}

float SoundIn::GetInputVolume()
{
    return inputVolume;
}

bool SoundIn::SetInputVolume(float value)
{
    inputVolume = value;
    return true;
}

bool SoundIn::Reserved(const CharString&)
{
    return false;
}

void SoundIn::GetDeviceName(CharString& name)
{
    name = deviceName;
}

void SoundIn::GetSelectedDeviceName(CharString& name)
{
    name = deviceName;
}

bool SoundIn::SelectDevice(const CharString& name)
{
    deviceName = name;
    return true;
}

int32_t SoundIn::GetDeviceList(PtrArray&)
{
    return 0;
}

int32_t SoundIn::GetMixerSwitch()
{
    return mixerSwitch;
}

bool SoundIn::SetMixerSwitch(int32_t on)
{
    mixerSwitch = on;
    return true;
}

bool SoundIn::HasMixerSwitch()
{
    return false;
}

float SoundIn::GainOf(float gain, bool inDb)
{
    // A decibel value is cut to whole tenths and negative ones count as 0: 6.04 dB becomes 60
    // tenths, and 1.0115795^60 is about 1.995.
    if (inDb) {
        const float tenths = std::trunc(std::max(gain, 0.0f) * 10.0f);
        gain = std::pow(kTenthDbStep, tenths);
    }
    // The negated test turns NaN, zero and every gain up to 1 into exactly 1, so neither gain can
    // lower the level.
    if (!(gain > 1.0f))
        return 1.0f;
    return std::min(gain, kMaxGain);
}

float SoundIn::GainInDb(float gain)
{
    // Adding 0.5 before the cut rounds to the nearest whole decibel. A gain of 2 is 60 tenths, so
    // 6.0 + 0.5 is cut to 6. This works because stored gains are at least 1 and the tenths are not
    // negative.
    return std::trunc(float(GainToTenthsDb(gain)) / 10.0f + 0.5f);
}

void SoundIn::UpdateEffectiveGain()
{
    // The gains do not multiply: 2 and 3 give 3, not 6. Each setter must call this, since GetLevel
    // reads only the stored result.
    effectiveGain = std::max(inputGain, inputGain2);
}

float SoundIn::GetInputGain(bool inDb)
{
    return inDb ? GainInDb(inputGain) : inputGain;
}

bool SoundIn::SetInputGain(float gain, bool inDb)
{
    inputGain = GainOf(gain, inDb);
    UpdateEffectiveGain();
    return true;
}

float SoundIn::GetInputGain2(bool inDb)
{
    return inDb ? GainInDb(inputGain2) : inputGain2;
}

bool SoundIn::SetInputGain2(float gain, bool inDb)
{
    inputGain2 = GainOf(gain, inDb);
    UpdateEffectiveGain();
    return true;
}

void SoundIn::TakeLevel(float peak)
{
    // Each block moves the level halfway to its peak: from 0, two blocks peaking at 1.0 give 0.5
    // and then 0.75, and a silent block halves it.
    level = (level + peak) / 2.0f;
}

#else  // the audio library's older build

inline namespace auvex_build {

SoundIn::SoundIn(void* ownerContext) : owner(ownerContext), deviceName(kDefaultMicrophoneName) {}

SoundIn::~SoundIn() = default;

bool SoundIn::IsRunning()
{
    return running;
}

bool SoundIn::Open(float rate)
{
    SetSampleRate(rate);
    return true;
}

bool SoundIn::Close()
{
    Stop();
    return true;
}

bool SoundIn::Start()
{
    level = 0;
    running = true;
    return IsRunning();
}

bool SoundIn::Stop()
{
    running = false;
    level = 0;
    return !IsRunning();
}

float SoundIn::GetSampleRate()
{
    return sampleRate;
}

bool SoundIn::SetSampleRate(float rate)
{
    sampleRate = rate;
    return true;
}

float SoundIn::GetInputVolume()
{
    return inputVolume;
}

bool SoundIn::SetInputVolume(float value)
{
    inputVolume = value;
    return true;
}

int32_t SoundIn::GetLevel()
{
    return level;
}

void SoundIn::GetDeviceName(CharString& name)
{
    name = deviceName;
}

void SoundIn::GetSelectedDeviceName(CharString& name)
{
    name = deviceName;
}

bool SoundIn::SelectDevice(const CharString& name)
{
    deviceName = name;
    return true;
}

int32_t SoundIn::GetDeviceList(PtrArray&)
{
    return 0;
}

int32_t SoundIn::GetMixerSwitch()
{
    return mixerSwitch;
}

bool SoundIn::SetMixerSwitch(int32_t on)
{
    mixerSwitch = on;
    return true;
}

bool SoundIn::HasMixerSwitch()
{
    return false;
}

bool SoundIn::IsBoostOn()
{
    // With equal on and off factors, as by default, this stays false even after SetBoost(true).
    return boostFactor > boostOffFactor;
}

bool SoundIn::SetBoost(bool on)
{
    boostFactor = on ? boostOnFactor : boostOffFactor;
    return true;
}

bool SoundIn::IsAvailable()
{
    return true;
}

void SoundIn::TakeLevel(float peak)
{
    // A boosted block may peak above full scale: the level stays within 0-127.
    const int32_t scaled = int32_t(std::min<long>(std::lround(double(std::fabs(peak)) * kMaxLevel), kMaxLevel));
    // Integer halving drops the fraction. From 0, two full-scale blocks give 63 and then 95, and
    // in silence a level of 1 falls to 0 instead of lingering.
    level = (level + scaled) / 2;
}

}  // namespace auvex_build

#endif

}  // namespace zaLib
