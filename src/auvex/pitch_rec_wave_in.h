// The library's own analysers on the captured samples, run on the capture
// thread: zaLib::PitchRecWaveIn, a time-domain pitch tracker that finds a
// monophonic signal's period from the marks of its upward zero crossings,
// and zaLib::PitchRecWaveIn_Clap, which reports every loud, short sound as a
// note. NoteFrame, the note and cents conversion and the window constants
// are shared with the second tracker.
#pragma once

#include <cstdint>
#include <vector>

#include "auvex/pitch_rec_analyze.h"

namespace zaLib {

// One analysis window's result.
struct NoteFrame {
    uint32_t time = 0;
    float period = 0.0f;
    float frequency = 0.0f;
    float octaveDistance = 0.0f;
    float peak = 0.0f;
    int32_t note = 255;
    int32_t soundingNote = 255;
    int32_t bend = 0;
    int32_t count = 0;
};

constexpr int32_t kNoNote = 255;

// Cents above MIDI note 0 of a frequency, with the A of note 69 at `referenceA`;
// 0 for a frequency not above 1e-10.
int32_t CentsOfFrequency(float frequency, float referenceA);
// Nearest note and the deviation from it (-50..49 cents).
void NoteOfFrequency(float frequency, float referenceA, int32_t& note, int32_t& bend);

// The constants an instrument gives the time-domain trackers.
struct TrackerConstants {
    float dominantFactor = 0.667f;
    float otherFactor = 0.5f;
    float onsetThreshold = 0.157f;
    float holdThreshold = 0.142f;
};
TrackerConstants TrackerConstantsFor(int32_t instrumentId);
// The hop of the trackers (512 at 44100 Hz) and the lowest frequency the
// record's first note range asks for (at least 22.05 Hz).
int32_t TrackerHop(float sampleRate);
// The milliseconds `samples` last at `rate`, rounded; 0 for a rate of 0 or less.
int64_t TrackerSamplesToMs(int64_t samples, float rate);
float TrackerLowestFrequency(const InstrumentRecord* record);
// The period (samples) of a window by its zero-crossing marks; 0 when no
// cluster of two periods agrees. `count` and `sum` answer the chosen cluster.
bool EstimatePeriod(const float* window, int32_t length, float dominantFactor, float otherFactor,
                    int32_t& count, int32_t& sum);

class PitchRecWaveIn : public PitchRecAnalyze {
public:
    explicit PitchRecWaveIn(PitchRecHost* host);
    ~PitchRecWaveIn() override;

    void ProcessBuffer(const AudioBufferSet& buffer) override;
    bool SetInstrument(const InstrumentRecord* record) override;
    bool Start() override;
    bool Stop() override;

    int32_t GetWindowLength() const { return window; }

private:
    void AnalyseWindow();
    void DecideNote();
    void Report();

    TrackerConstants constants;
    float frequencyHistory[6] = {};
    float octaveHistory[6] = {};
    std::vector<float> buffer;
    int32_t fill = 0;
    int32_t hop = 512;
    NoteFrame current;
    NoteFrame previous;
    float jumpFraction = 0.0015f;
    float changeLimit = 0.25f;
    int32_t window = 512;
    int32_t historyDepth = 2;
    int32_t confirmations = 1;
    int64_t windowStart = 0;
    bool haveInstrument = false;
};

class PitchRecWaveIn_Clap : public PitchRecAnalyze {
public:
    explicit PitchRecWaveIn_Clap(PitchRecHost* host);

    void ProcessBuffer(const AudioBufferSet& buffer) override;
    bool SetInstrument(const InstrumentRecord* record) override;

private:
    struct Clap {
        int64_t time = 0;
        float peak = 0.0f;
    };
    Clap piece;
    Clap sounding;
    float threshold = 0.63f;
};

}  // namespace zaLib
