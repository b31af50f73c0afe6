// zaLib::SoundOut: the abstract stereo output device. Render clients fill
// each block of float audio the device is about to play; device listeners
// hear of devices coming and going (0 a device not in use went away, 1 a
// device was added, 2 the device in use went away and the output was
// reopened). The base only keeps its settings; zaLib::SoundOutDx plays.
#pragma once

#include <atomic>
#include <cstdint>

#include "velmar/util/zalib/char_string.h"
#include "zalib/callback_registry.h"

class PtrArray;

namespace zaLib {

class SoundOut {
public:
    explicit SoundOut(void* owner);
    virtual ~SoundOut();
    SoundOut(const SoundOut&) = delete;
    SoundOut& operator=(const SoundOut&) = delete;

    virtual bool IsRunning();
    // 1 when open; the base only takes the rate.
    virtual int32_t Open(float rate);
    virtual bool Close();
    // Counters A and B to 0, then playing is requested.
    virtual bool Start();
    virtual bool Stop();
    virtual float GetSampleRate();
    virtual bool SetSampleRate(float rate);
    virtual float GetVolume();
    virtual bool SetVolume(float gain);
    virtual void GetDeviceName(CharString& name);
    virtual void GetSelectedDeviceName(CharString& name);
    virtual bool SelectDevice(const CharString& name);
    // The base lists nothing and leaves the list as it is.
    virtual int32_t GetDeviceList(PtrArray& list);
    virtual int32_t GetLatency();
    // Stops, takes the latency, resets both counters and starts again when
    // it was running.
    virtual bool SetLatency(int32_t ms);
    virtual bool HasCounterA();
    virtual int32_t GetCounterA();
    virtual int32_t GetCounterB();
    virtual int32_t GetUserValue();
    virtual void SetUserValue(int32_t value);
    virtual void ResetCounterA();

    // Render clients get each block (an AudioBufferSet*) as their event;
    // device listeners the event code.
    CallbackRegistry renderClients;
    CallbackRegistry deviceListeners;

protected:
    std::atomic<bool> running{false};
    int32_t channelCount = 2;
    int32_t latencyMs = 50;
    float volume = 1.0f;
    float sampleRate = 44100.0f;
    int32_t counterA = 0;
    int32_t counterB = 0;
    int32_t userValue = 50;
    void* owner = nullptr;
    CharString deviceName;
};

}  // namespace zaLib
