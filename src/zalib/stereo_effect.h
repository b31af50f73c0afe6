// StereoEffect: a small room added to a mono or stereo signal. Two all-pass
// stages in series feed two feedback combs, the first for the left output
// and the second for the right; a level scales what is added. The audio
// recording adds it to the monitored input, and the synthesiser's reverb is
// the same network over its reverb-send bus.
#pragma once

#include <cstdint>

#include "zalib/delay_line.h"

class AudioBufferSet;

class StereoEffect {
public:
    // The network's delay lines.
    static constexpr int32_t kLineCount = 4;

    // An effect of kind 0 (inactive) at 44100 Hz until `Init`.
    StereoEffect() { Init(0, 44100.0f); }

    // The kind stored, the coefficients and level at their defaults, then
    // `SetPreset`.
    void Init(int32_t newKind, float sampleRate);
    // Line lengths for the kind's base time at the rate (1: 10 ms, 2: 50 ms,
    // 3: 80 ms, 5: 200 ms, any other: 100 ms), then `Reset`.
    void SetPreset(int32_t newKind, float sampleRate);
    // Silences the lines; active again unless the kind is 0.
    void Reset();
    // Adds the effect's answer to one input sample into left and right.
    void Process(float x, float& left, float& right);
    // `Process` for each of `count` frames: input from `input`, added into
    // `left` and `right`.
    void ProcessBuffers(const float* input, float* left, float* right, int32_t count);
    // `ProcessBuffers` over the block's valid frames: channel 0 left,
    // channel 1 right, channel 2 the mono input. A block of fewer than three
    // channels is left alone.
    void ProcessBlock(AudioBufferSet& block);
    // Over a stereo block's valid frames: each channel moves toward the
    // effect's answer by the level, the network fed the mean of the two dry
    // samples. A block of fewer than two channels is left alone.
    void ProcessStereoBlock(AudioBufferSet& block);

    int32_t GetKind() const { return kind; }
    bool IsActive() const { return active; }
    float GetLevel() const { return level; }
    void SetLevel(float newLevel) { level = newLevel; }
    int32_t GetLineLength(int32_t line) const { return lines[line].GetLength(); }

private:
    // One step of the network on input x, after its outputs were read.
    void Step(float x);

    int32_t kind = 0;
    DelayLine lines[kLineCount];
    float g = 0.7f;
    float c3 = 0.62f;
    float c4 = -0.71f;
    float level = 0.1f;
    float s1 = 0.0f;
    float s2 = 0.0f;
    float s3 = 0.0f;
    float s4 = 0.0f;
    bool active = false;
};
