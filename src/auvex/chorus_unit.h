// ChorusUnit: the synthesiser's chorus. The voices' chorus sends (CC 93 and
// the zones' chorus generator) feed a delay line; two taps whose delays the
// two LFOs sweep around the base delay are added, at the chorus level, to
// the left and to the right side. The settings (level, type, LFO rate,
// depth) size the line; it is bounded so that no depth asks for more than a
// second of samples.
#pragma once

#include <cstdint>
#include <vector>

#include "auvex/lfo.h"
#include "zalib/delay_line.h"

struct SynthBuses;

class ChorusUnit {
public:
    // The longest line kept, in seconds of samples.
    static constexpr float kMaxLineSeconds = 1.0f;

    // Base delay and depth in seconds, LFO rate in Hz.
    void SetUp(float baseDelay, float depth, float lfoRate, float rate);
    // Line zeroed, LFOs restarted.
    void Clear();
    // The synthesiser's chorus controls: 0 level (value x 0.01), 1 type,
    // 2 LFO rate (value x 0.122 Hz, from the next LFO start), 3 depth
    // ((value + 1) x 0.3125 s).
    void SetControl(int32_t parameter, int32_t value);
    // Base delay, depth and LFO rate of the type (an unknown type keeps the
    // base delay and takes a depth of 0.012 s at 0.1 Hz).
    void SetType(int32_t type);
    void SetLevel(float value) { level = value; }
    void SetDepth(float seconds);
    void SetLfoRate(float hz);
    // The chunk's chorus send through the line into the two sides.
    void Process(SynthBuses& buses, int32_t n);

    float GetLevel() const { return level; }
    float GetBaseDelay() const { return baseDelay; }
    float GetDepthA() const { return depthA; }
    float GetDepthB() const { return depthB; }
    int32_t GetLineLength() const { return line.GetLength(); }
    const Lfo& GetLfoA() const { return lfoA; }
    const Lfo& GetLfoB() const { return lfoB; }
    bool IsEnabled() const { return enabled != 0; }

private:
    void SizeLine(float depth);

    // The delay of a tap, in samples, held inside the ring.
    float TapDelay(float depth, const Lfo& lfo) const;

    DelayLine line;
    // The samples the taps read, a power of two long.
    std::vector<float> ring;
    int32_t writeAt = 0;
    // Frames of silence fed since the last sound: past the ring's length
    // the line holds only zeros and a silent chunk costs nothing.
    int64_t silentFrames = 0;
    Lfo lfoA;
    Lfo lfoB;
    float baseDelay = 0.0f;
    float depthA = 0.0f;
    float depthB = 0.0f;
    float samplePeriod = 0.0f;
    float level = 0.0f;
    uint8_t enabled = 0;
    float rate = 44100.0f;
};
