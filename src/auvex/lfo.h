// Lfo: the synthesiser's low-frequency triangle, 0 rising to +1, down to -1
// and back, one period per 1/frequency seconds, starting after its delay.
// Advanced once per rendered chunk.
#pragma once

#include <cstdint>

class Lfo {
public:
    enum Stage : int32_t { kIdle = 0, kDelay, kRising, kFalling };

    // Delay in timecents, frequency in absolute cents.
    void Set(int32_t delayTimecents, int32_t frequencyCents);
    // Delay in seconds, frequency in Hz.
    void SetSeconds(float delaySeconds, float hz);
    void SetFrequency(float hz) { frequency = hz; }
    // From the delay at value 0; the new frequency takes effect here.
    void Start();
    void Advance(float seconds);

    float GetValue() const { return value; }
    float GetFrequency() const { return frequency; }
    float GetDelay() const { return delay; }
    int32_t GetStage() const { return stage; }

private:
    int32_t stage = kIdle;
    float delay = 0.0f;
    float frequency = 0.0f;
    float elapsed = 0.0f;
    float slope = 0.0f;
    float value = 0.0f;
};
