// zaLib::PitchRecWaveIn2: the second time-domain pitch tracker and the
// analyser a new recogniser starts on. Each analysis starts at a quiet
// zero crossing, watches hop-long segments for attacks and decays, places
// its crossing marks between samples, keeps to the instrument's range,
// prefers the period of the note already sounding, and reports a note one
// window late, with the earlier window's time, once two windows agree.
#pragma once

#include <cstdint>
#include <vector>

#include "auvex/pitch_rec_analyze.h"
#include "auvex/pitch_rec_wave_in.h"

namespace zaLib {

class PitchRecWaveIn2 : public PitchRecAnalyze {
public:
    explicit PitchRecWaveIn2(PitchRecHost* host);
    ~PitchRecWaveIn2() override;

    void ProcessBuffer(const AudioBufferSet& buffer) override;
    bool SetInstrument(const InstrumentRecord* record) override;
    bool Start() override;

    int32_t GetWindowLength() const { return window; }

private:
    // How far to move on from the window at the buffer's front.
    int32_t StepWindow(NoteFrame& frame);
    int32_t Analyse(int32_t start, NoteFrame& frame);
    void Decide(NoteFrame frame);
    void Report(const NoteFrame& frame);
    void PushRing(const NoteFrame& frame);
    NoteFrame& Newest() { return ring[ringIndex]; }
    bool Sounding() const { return voice.note != kNoNote; }

    int32_t window = 512;
    int32_t confirmationsNeeded = 2;
    float periodTolerance = 0.08f;
    float jumpFraction = 0.0015f;
    float changeLimit = 0.25f;
    float lowest = 20.0f;
    float highest = 2000.0f;
    TrackerConstants constants;
    std::vector<float> buffer;
    int32_t fill = 0;
    int32_t hop = 512;
    int32_t longestGap = 1024;
    int32_t ringIndex = 0;
    NoteFrame ring[6];
    NoteFrame voice;        // what was last reported on the analysers' channel
    NoteFrame secondVoice;  // followed, never reported
    int32_t confirmations = 0;
    int32_t lastBend = 0;
    int64_t windowStart = 0;
    bool haveInstrument = false;
};

}  // namespace zaLib
