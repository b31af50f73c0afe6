// What the outside analysis library's analysers share apart from the
// library: their parameter set and how it is read from the settings file,
// the library's output records decoded from their bytes, and the turning
// of records (and of frame estimates) into channel messages. Kept free of
// the host and the worker thread, so that it can be tested and fuzzed alone.
#pragma once

#ifndef ZALIB_AUVEX_BUILD
#error "the pitch-recognition analysers stand on the audio library's build of the utility library"
#endif

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct InstrumentRecord;

namespace zaLib {

class IniStore;

// Method numbers of the four analysers (as PitchRecMethods names them).
constexpr int32_t kAnalysisPitchF0 = 2;
constexpr int32_t kAnalysisPitchPerc2 = 3;
constexpr int32_t kAnalysisTransDetect = 4;
constexpr int32_t kAnalysisFrameF0 = 7;

// The longest analysis window in samples (about 24 seconds at 44100 Hz).
constexpr int32_t kMostAnalysisWindow = 1 << 20;

struct AnalysisParameters {
    int32_t windowSize = 0;
    int32_t windowShift = 0;
    int32_t fftSize = 512;
    int32_t fftOver = 0;
    int32_t type = 2;
    int32_t numpeaks = 0;
    int32_t mode = 0;
    int32_t evmode = 0;
    int32_t pitchPercMethod = 2;
    double oversamp = 4.0;
    double minF0 = 22.05;
    double maxF0 = 4410.0;
    double maxAnaFreq = 8820.0;
    double noiseLevel = 50.0;
    double weiSpecMatch = 0.26;
    double weiEnvDif = 0.14;
    double centerOfGravityNorm = -1.0;
    double confidence = 0.7;
    double amplConfidence = 0.25;
    double coefConfidence = 0.7;
    double amplOffConfidence = 0.1;
    double coefOffConfidence = 0.4;
    double startThresh = 0.0;
    double minConf = 0.0;
    double minAttStrength = 0.0;
    double minOff = 0.0;
    double lowFreq = 0.0;
    double highFreq = 0.0;
    double minLevel = 0.0;
    double hoff = 0.0;
    double histLen = 0.0;
    double evExpo = 0.0;
    double durFac = 0.0;
    double anaFreq = 0.0;
    double avdur = 0.0;
    double avtoff = 0.0;
    double attenuateFac = 0.0;
    double bandW = 0.0;
    double comp = 0.0;
    double tuneFac = 1.0;
    std::string partialList;
    std::vector<double> firstPartials;
    std::vector<double> secondPartials;
};

// The lowest and highest frequencies an instrument's first note range asks
// for, and the highest analysed one at the rate.
struct AnalysisRange {
    double lowest = 22.05;
    double highest = 4410.0;
    double highestAnalysed = 8820.0;
};
AnalysisRange AnalysisRangeOf(const InstrumentRecord* record, float sampleRate);

// The method's defaults for the range (tuneFac is carried over from
// `previous`, as an analyser keeps it from one instrument to the next).
AnalysisParameters DefaultAnalysisParameters(int32_t method, const AnalysisRange& range, float sampleRate,
                                             const AnalysisParameters& previous);
// The section of the settings file the method's keys are read from first.
const char* AnalysisSectionPrefix(int32_t method);
// Reads the method's keys from the section, each with the value so far as
// its default.
void ReadAnalysisParameters(const IniStore& store, const char* section, int32_t method, AnalysisParameters& p);
// The values derived after reading: the window from minF0 for methods 2
// and 7 (when 0), every window within 0..kMostAnalysisWindow, method 7's
// shift kept within its window, method 3's partial lists from its text.
void DeriveAnalysisParameters(int32_t method, float sampleRate, AnalysisParameters& p);
// Pairs "a,b" separated by "/"; a pair with fewer than two numbers is
// skipped; the first numbers in `first`, the second in `second`.
void ParsePartialList(const std::string& text, std::vector<double>& first, std::vector<double>& second);

struct F0Record {
    int32_t flag = 0;
    double time = 0.0;
    float frequency = 0.0f;
    float confidence = 0.0f;
    float amplitude = 0.0f;
    float coefficient = 0.0f;
};
struct TransientRecord {
    int32_t flag = 0;
    double time = 0.0;
    float confidence = 0.0f;
    float strength = 0.0f;
};
// From exactly the record's bytes (32 and 40), little-endian.
F0Record DecodeF0Record(const uint8_t* bytes);
TransientRecord DecodeTransientRecord(const uint8_t* bytes);

struct AnalysisMessage {
    int64_t time = 0;
    int32_t status = 0;
    int32_t data1 = 0;
    int32_t data2 = 0;
};

// Turns what the library reports into messages, keeping the note that
// sounds. Record times are seconds from the start time (ms). A record whose
// time is not a finite number of a sensible size is skipped; a frequency
// that is not finite or gives no MIDI note is no estimate.
class AnalysisConverter {
public:
    static constexpr int32_t kNoNote = 255;
    static constexpr int32_t kTransientLengthMs = 30;

    // Each answers whether the record was taken; `t` is then its time.
    bool PitchF0(const F0Record& record, const AnalysisParameters& p, int64_t startTime, float referenceA,
                 std::vector<AnalysisMessage>& out, int64_t& t);
    bool PitchPerc(const F0Record& record, const AnalysisParameters& p, int64_t startTime, float referenceA,
                   std::vector<AnalysisMessage>& out, int64_t& t);
    bool Transient(const TransientRecord& record, const AnalysisParameters& p, int64_t startTime,
                   std::vector<AnalysisMessage>& out, int64_t& t);
    // Method 7's window: its estimate and confidence, and its peak.
    void Frame(float frequency, float confidence, float peak, const AnalysisParameters& p, int64_t time,
               float referenceA, std::vector<AnalysisMessage>& out);
    // The sounding note's end, when one sounds.
    void EndNote(int64_t time, std::vector<AnalysisMessage>& out);

    int32_t sounding = kNoNote;

private:
    void Sound(int32_t cents, int32_t velocity, int64_t t, std::vector<AnalysisMessage>& out);
};

}  // namespace zaLib
