// zaLib::EchoFilter: an offline echo canceller fed two inputs block by block
// and read back from a queue. The base is a filter that does nothing: every
// operation answers a harmless default, so a caller needs no checks for a
// filter without a processor behind it.
#pragma once

#include <cstdint>

class AudioBufferSet;

namespace zaLib {

class EchoFilter {
public:
    EchoFilter() = default;
    virtual ~EchoFilter() = default;
    EchoFilter(const EchoFilter&) = delete;
    EchoFilter& operator=(const EchoFilter&) = delete;

    virtual bool IsRunning() const { return running; }
    virtual bool SetRunning(bool) { return false; }
    virtual void SetRecording(bool) {}
    virtual bool Open(int32_t) { return true; }
    virtual bool Close() { return true; }
    virtual float GetParameter(int32_t) const { return 0.0f; }
    virtual void SetParameter(int32_t, float) {}
    virtual int32_t GetLatency() const { return 0; }
    virtual bool NeedsPriming() const { return false; }
    virtual int32_t GetPrimingBlock() const { return 1; }
    virtual int32_t GetBlockSize() const { return 1024; }
    virtual int32_t Prime(const float*, const float*, int32_t) { return 0; }
    virtual int32_t Process(const float*, const float*, int32_t) { return 0; }
    virtual int32_t GetAvailable() const { return 0; }
    virtual int32_t ReadMono(float*, int32_t) { return 0; }
    virtual int32_t ReadBuffer(AudioBufferSet&) { return 0; }
    virtual int32_t ReadStereo(float*, float*, int32_t) { return 0; }
    virtual int32_t ReadInterleaved(float*, int32_t, int32_t) { return 0; }

    float GetSampleRate() const { return sampleRate; }
    void SetSampleRate(float rate) { sampleRate = rate; }

protected:
    bool running = false;
    float sampleRate = 44100.0f;
};

}  // namespace zaLib
