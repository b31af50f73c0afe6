// SampleOscillator: plays a stretch of a bank's float samples at a pitch
// ratio, linearly interpolated, looping between the loop points while the
// zone's loop mode asks for it. Addresses are kept inside the sample data,
// so no read falls outside it whatever the zone's generators say.
#pragma once

#include <cstdint>

class SampleOscillator {
public:
    enum Mode : int32_t { kFinished = 0, kLooping, kToEnd, kStopping };

    void Prepare(float outputRate);
    // The zone's sample data and addresses. End is held to the data, start
    // to 0..end and the loop to 0..end; a loop that ends at or before
    // its start plays as no loop. Loop modes: 0 and 2 play to the end, 1
    // loops, 3 loops until released.
    void Configure(const float* data, int32_t count, float sampleRate, int32_t start, int32_t end,
                   int32_t loopStart, int32_t loopEnd, int32_t loopMode);
    // The step per output sample for a pitch ratio.
    void SetPitchRatio(double ratio);
    // From the start: looping or to the end (finished at once when there is
    // nothing to play).
    void Start();
    // A loop that the release ends plays on to the end of the sample.
    void Release();
    // Ends at the next zero crossing.
    void StopAtZeroCrossing();
    // Back to the start; the mode stays.
    void Reset();
    // Writes n samples.
    void Render(float* out, int32_t n);

    int32_t GetMode() const { return mode; }
    int32_t GetPosition() const { return position; }
    int32_t GetStart() const { return start; }
    int32_t GetEnd() const { return end; }
    int32_t GetLoopEnd() const { return loopEnd; }
    int32_t GetLoopLength() const { return loopLength; }
    bool Loops() const { return loops != 0; }
    int32_t GetStepInteger() const { return stepInteger; }
    float GetStepFraction() const { return stepFraction; }

private:
    float Sample(int32_t index) const { return index >= 0 && index < end ? data[index] : 0.0f; }
    void Step();
    // Render's loop inside the sample, its checks made once for the block.
    template <bool kInterpolate>
    void RenderLoop(float* out, int32_t n);

    const float* data = nullptr;
    float sampleRate = 0.0f;
    float outputRate = 44100.0f;
    int32_t start = 0;
    int32_t end = 0;
    int32_t loopEnd = 0;
    int32_t loopLength = 0;
    int32_t position = 0;
    float fraction = 0.0f;
    int32_t stepInteger = 0;
    float stepFraction = 0.0f;
    uint8_t interpolate = 0;
    int32_t mode = kFinished;
    uint8_t loops = 0;
    uint8_t releaseEndsLoop = 1;
};
