/*
 * Keeps the run flag, rate, volume, latency, device names and counters of an output, with no sound
 * hardware behind them. Setters store their value unchecked and return true. Start, Stop, Open and
 * Close are virtual, so calls among them here reach a derived device's own versions.
 */
#include "zalib/sound_out.h"

#include "velmar/util/zalib/ptr_array.h"

namespace zaLib {

namespace {

constexpr const char* kDefaultOutputName = "Default Output";

}  // namespace

SoundOut::SoundOut(void* ownerContext) : owner(ownerContext), deviceName(kDefaultOutputName) {}

SoundOut::~SoundOut() = default;

bool SoundOut::IsRunning()
{
    return running;
}

int32_t SoundOut::Open(float rate)
{
    SetSampleRate(rate);
    return 1;
}

bool SoundOut::Close()
{
    Stop();
    return true;
}

bool SoundOut::Start()
{
    // The counters go to 0 before the flag is raised, so a thread that sees the output running
    // finds the reset already done.
    counterA = 0;
    counterB = 0;
    running = true;
    return IsRunning();
}

bool SoundOut::Stop()
{
    running = false;
    return !IsRunning();
}

float SoundOut::GetSampleRate()
{
    return sampleRate;
}

bool SoundOut::SetSampleRate(float rate)
{
    sampleRate = rate;
    return true;
}

float SoundOut::GetVolume()
{
    return volume;
}

bool SoundOut::SetVolume(float gain)
{
    volume = gain;
    return true;
}

void SoundOut::GetDeviceName(CharString& name)
{
    name = deviceName;
}

void SoundOut::GetSelectedDeviceName(CharString& name)
{
    name = deviceName;
}

bool SoundOut::SelectDevice(const CharString& name)
{
    deviceName = name;
    return true;
}

int32_t SoundOut::GetDeviceList(PtrArray&)
{
    return 0;
}

int32_t SoundOut::GetLatency()
{
    return latencyMs;
}

bool SoundOut::SetLatency(int32_t ms)
{
    // The state is read before Stop clears it; otherwise the restart below would not happen. A
    // derived device thus picks up the new latency in its own Start.
    const bool wasRunning = IsRunning();
    Stop();
    latencyMs = ms;
    counterA = 0;
    counterB = 0;
    if (wasRunning)
        Start();
    return true;
}

bool SoundOut::HasCounterA()
{
    return counterA > 0;
}

int32_t SoundOut::GetCounterA()
{
    return counterA;
}

int32_t SoundOut::GetCounterB()
{
    return counterB;
}

int32_t SoundOut::GetUserValue()
{
    return userValue;
}

void SoundOut::SetUserValue(int32_t value)
{
    userValue = value;
}

void SoundOut::ResetCounterA()
{
    counterA = 0;
}

}  // namespace zaLib
