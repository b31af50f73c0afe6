// A stand-in for the outside analysis library, built by the tests under its
// module name: it exports the 26 entry points, and what it reports comes
// from a plain look at the samples, so that a test's tone or burst gives
// records a test can predict:
// - fundamental-frequency analysis: one record per window of samples (the
//   window the initialisation names), its frequency from the upward passes
//   through a band of a quarter of the window's peak, amplitude the peak,
//   confidence and coefficient 0.9 for a steady tone and 0 otherwise, time
//   the window's start;
// - transient and percussive-pitch analysis: a window whose peak reaches
//   the minimum level and is more than the start threshold times the
//   previous window's is an attack at its first sample of that level,
//   strength its peak, confidence 1; the percussive kind reports it as a
//   fundamental-frequency record with the window's frequency;
// - the frame estimate: the frame's frequency, confidence 0.9 for a steady
//   tone.
// The last initialisation's arguments are kept for the tests
// (StandInLastInit).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "auvex/analysis_library_calls.h"

#define STANDIN_API extern "C" __attribute__((visibility("default")))

namespace {

using namespace AnalysisLibraryCalls;

enum Kind : int32_t { kF0 = 1, kTransients = 2, kPitchPerc = 3, kPitchPerc2 = 4 };

struct Analysis {
    Kind kind = kF0;
    int32_t window = 0;
    int32_t rate = 44100;
    double minLevel = 0.0;
    double startThresh = 1.0;
    std::vector<float> held;
    int64_t consumed = 0;
    float previousPeak = 0.0f;
    std::vector<uint8_t> records;  // ready, in the library's layout
    int32_t recordBytes = kF0RecordBytes;
};

}  // namespace

// What the last initialisation was given.
struct StandInInit {
    int32_t kind;
    int32_t channels;
    int32_t windowSize;
    int32_t fftOver;
    int32_t sampleRate;
    double oversamp;
    double minF0;
    double maxF0;
    double maxAnaFreq;
    double minLevel;
    double minAttStrength;
    double thresholdA;
    double thresholdB;
    int32_t partials;
    double firstPartials[8];
    double secondPartials[8];
};

namespace {

std::mutex g_mutex;
StandInInit g_last{};

template <typename T>
void Put(std::vector<uint8_t>& out, size_t at, T value)
{
    std::memcpy(out.data() + at, &value, sizeof value);
}

float PeakOf(const float* x, int32_t n)
{
    float peak = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

// The tone's frequency by its upward passes through a band around zero;
// 0 without at least three passes.
float FrequencyOf(const float* x, int32_t n, int32_t rate)
{
    const float band = 0.25f * PeakOf(x, n);
    if (band <= 0.0f)
        return 0.0f;
    bool below = false;
    int32_t passes = 0;
    double first = -1.0, last = -1.0;
    for (int32_t i = 1; i < n; ++i) {
        if (x[i] < -band)
            below = true;
        if (below && x[i] > band) {
            below = false;
            // Where the rise crossed the band's top, between the samples.
            const double at = double(i - 1) + double(band - x[i - 1]) / double(x[i] - x[i - 1]);
            if (first < 0.0)
                first = at;
            last = at;
            ++passes;
        }
    }
    return passes >= 3 ? float(double(passes - 1) * rate / (last - first)) : 0.0f;
}

void AddF0Record(Analysis& a, double seconds, float hz, float amplitude)
{
    const size_t at = a.records.size();
    a.records.resize(at + kF0RecordBytes, 0);
    const float sure = hz > 0.0f ? 0.9f : 0.0f;
    Put<int32_t>(a.records, at + kF0FlagAt, 0);
    Put<double>(a.records, at + kF0TimeAt, seconds);
    Put<float>(a.records, at + kF0FrequencyAt, hz);
    Put<float>(a.records, at + kF0ConfidenceAt, sure);
    Put<float>(a.records, at + kF0AmplitudeAt, amplitude);
    Put<float>(a.records, at + kF0CoefficientAt, sure);
}

void AddTransientRecord(Analysis& a, double seconds, float strength)
{
    const size_t at = a.records.size();
    a.records.resize(at + kTransientRecordBytes, 0);
    Put<int32_t>(a.records, at + kTransientFlagAt, 0);
    Put<double>(a.records, at + kTransientTimeAt, seconds);
    Put<float>(a.records, at + kTransientConfidenceAt, 1.0f);
    Put<float>(a.records, at + kTransientStrengthAt, strength);
}

void AnalyseWindow(Analysis& a, const float* x, int32_t n)
{
    const double start = double(a.consumed) / a.rate;
    const float peak = PeakOf(x, n);
    if (a.kind == kF0) {
        AddF0Record(a, start, FrequencyOf(x, n, a.rate), peak);
    } else if (peak >= a.minLevel && peak > float(a.startThresh) * a.previousPeak) {
        int32_t onset = 0;
        while (onset < n && std::fabs(x[onset]) < a.minLevel)
            ++onset;
        const double seconds = start + double(onset) / a.rate;
        if (a.kind == kTransients)
            AddTransientRecord(a, seconds, peak);
        else
            AddF0Record(a, seconds, FrequencyOf(x + onset, n - onset, a.rate), peak);
    }
    a.previousPeak = peak;
    a.consumed += n;
}

int32_t Ready(const Analysis& a)
{
    return int32_t(a.records.size() / size_t(a.recordBytes));
}

Analysis* Make(Kind kind, int32_t channels, int32_t window, int32_t fftOver, int32_t rate, double oversamp,
               double minF0, double maxF0, double maxAnaFreq, double minLevel, double minAttStrength)
{
    if (channels != 1 || window <= 0 || rate <= 0)
        return nullptr;
    auto* a = new Analysis;
    a->kind = kind;
    a->window = window;
    a->rate = rate;
    a->minLevel = minLevel;
    a->recordBytes = kind == kTransients ? kTransientRecordBytes : kF0RecordBytes;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_last = StandInInit{};
    g_last.kind = kind;
    g_last.channels = channels;
    g_last.windowSize = window;
    g_last.fftOver = fftOver;
    g_last.sampleRate = rate;
    g_last.oversamp = oversamp;
    g_last.minF0 = minF0;
    g_last.maxF0 = maxF0;
    g_last.maxAnaFreq = maxAnaFreq;
    g_last.minLevel = minLevel;
    g_last.minAttStrength = minAttStrength;
    return a;
}

}  // namespace

STANDIN_API void StandInLastInit(StandInInit* out)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (out)
        *out = g_last;
}

STANDIN_API void* SVP_INIT_F0ESTIMATE(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                      double oversamp, int32_t, double minF0, double maxF0, double maxAnaFreq,
                                      double, double, double, double)
{
    return Make(kF0, channels, windowSize, fftOver, sampleRate, oversamp, minF0, maxF0, maxAnaFreq, 0.0, 0.0);
}

STANDIN_API void* SVP_INIT_TRANSDETECT(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                       double oversamp, double startThresh, double, double minAttStrength, double,
                                       double, double, int32_t, int32_t, int32_t, double minLevel)
{
    Analysis* a = Make(kTransients, channels, windowSize, fftOver, sampleRate, oversamp, 0.0, 0.0, 0.0, minLevel,
                       minAttStrength);
    if (a)
        a->startThresh = startThresh;
    return a;
}

STANDIN_API void* SVP_INIT_PITCHPERC(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                     double oversamp, double startThresh, double, double minAttStrength, double,
                                     double, double, int32_t, int32_t, int32_t, double minF0, double maxF0, double,
                                     double, double, double minLevel)
{
    Analysis* a = Make(kPitchPerc, channels, windowSize, fftOver, sampleRate, oversamp, minF0, maxF0, 0.0, minLevel,
                       minAttStrength);
    if (a)
        a->startThresh = startThresh;
    return a;
}

STANDIN_API void* SVP_INIT_PITCHPERC2(int32_t channels, int32_t windowSize, int32_t fftOver, int32_t sampleRate,
                                      double oversamp, double startThresh, double, double minAttStrength, double,
                                      double, double, int32_t, int32_t, int32_t, double, double, double, double,
                                      double, double minF0, double maxF0, double anaFreq, double, double, double,
                                      const double* firstBegin, const double* firstEnd, const double* secondBegin,
                                      const double* secondEnd, double, double)
{
    // The percussive analysis reads its level from its thresholds (below).
    Analysis* a = Make(kPitchPerc2, channels, windowSize, fftOver, sampleRate, oversamp, minF0, maxF0, anaFreq,
                       0.0, minAttStrength);
    if (!a)
        return nullptr;
    a->startThresh = startThresh;
    std::lock_guard<std::mutex> lock(g_mutex);
    const int32_t n = int32_t(std::min<ptrdiff_t>(firstEnd - firstBegin, 8));
    g_last.partials = secondEnd - secondBegin == firstEnd - firstBegin ? n : -1;
    for (int32_t i = 0; i < n; ++i) {
        g_last.firstPartials[i] = firstBegin[i];
        g_last.secondPartials[i] = i < secondEnd - secondBegin ? secondBegin[i] : 0.0;
    }
    return a;
}

STANDIN_API int32_t SVP_SET_TD_THRESHOLDS(void* handle, double a, double b)
{
    if (!handle)
        return -1;
    auto* analysis = static_cast<Analysis*>(handle);
    analysis->minLevel = a;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_last.thresholdA = a;
    g_last.thresholdB = b;
    return 0;
}

STANDIN_API void SVP_DEINIT(void* handle)
{
    delete static_cast<Analysis*>(handle);
}

STANDIN_API int32_t SVP_GETREQUIREDSAMPLEFRAMES(void* handle, int32_t)
{
    return handle ? static_cast<Analysis*>(handle)->window : 0;
}

STANDIN_API int32_t SVP_PROCESS_F(void* handle, const float* samples, int32_t count)
{
    if (!handle || !samples || count < 0)
        return -1;
    Analysis& a = *static_cast<Analysis*>(handle);
    a.held.insert(a.held.end(), samples, samples + count);
    size_t at = 0;
    while (a.held.size() - at >= size_t(a.window)) {
        AnalyseWindow(a, a.held.data() + at, a.window);
        at += size_t(a.window);
    }
    a.held.erase(a.held.begin(), a.held.begin() + ptrdiff_t(at));
    return Ready(a);
}

STANDIN_API int32_t SVP_FINISH(void* handle, int32_t)
{
    if (!handle)
        return -1;
    Analysis& a = *static_cast<Analysis*>(handle);
    // What is left of a window counts when it is at least half of one.
    if (a.held.size() * 2 >= size_t(a.window) && !a.held.empty())
        AnalyseWindow(a, a.held.data(), int32_t(a.held.size()));
    a.held.clear();
    return Ready(a);
}

namespace {

int32_t Output(void* handle, void* records, int32_t count, Kind wantedKind)
{
    if (!handle || !records || count <= 0)
        return -1;
    Analysis& a = *static_cast<Analysis*>(handle);
    if ((wantedKind == kTransients) != (a.kind == kTransients))
        return -1;
    const int32_t n = std::min(count, Ready(a));
    const size_t bytes = size_t(n) * size_t(a.recordBytes);
    std::memcpy(records, a.records.data(), bytes);
    a.records.erase(a.records.begin(), a.records.begin() + ptrdiff_t(bytes));
    return n;
}

}  // namespace

STANDIN_API int32_t SVP_GETOUTPUT_F0INFO(void* handle, void* records, int32_t count)
{
    return Output(handle, records, count, kF0);
}

STANDIN_API int32_t SVP_GETOUTPUT_TRANSIENTINFO(void* handle, void* records, int32_t count)
{
    return Output(handle, records, count, kTransients);
}

STANDIN_API float MMF02(const float* frame, int32_t windowSize, int32_t, int32_t, int32_t sampleRate, double minF0,
                        double maxF0, double, double, double, double, float* confidence)
{
    const float hz = frame && windowSize > 0 ? FrequencyOf(frame, windowSize, sampleRate) : 0.0f;
    if (confidence)
        *confidence = hz > 0.0f && hz >= minF0 && hz <= maxF0 ? 0.9f : 0.0f;
    return hz;
}

// The entry points the audio library resolves but does not call.
STANDIN_API float MMF0(const float*, int32_t, int32_t, float*) { return 0.0f; }
STANDIN_API void* SVP_INIT_CLEAN(int32_t, int32_t, int32_t) { return nullptr; }
STANDIN_API void* SVP_INIT_TRANSFORM(int32_t, int32_t, int32_t) { return nullptr; }
STANDIN_API int32_t SVP_PROCESS(void*, const int16_t*, int32_t) { return -1; }
STANDIN_API int32_t SVP_PROCESS2(void*, const int16_t*, const int16_t*, int32_t) { return -1; }
STANDIN_API int32_t SVP_PROCESS2_F(void*, const float*, const float*, int32_t) { return -1; }
STANDIN_API int32_t SVP_PROCESS_CLEAN(void*, const float*, int32_t) { return -1; }
STANDIN_API int32_t SVP_GETFRAMESIZE(void*) { return 0; }
STANDIN_API int32_t SVP_GETDELAY(void*) { return 0; }
STANDIN_API int32_t SVP_GETOBUFSIZE(void*) { return 0; }
STANDIN_API int32_t SVP_GETOUTPUT(void*, int16_t*, int32_t) { return -1; }
STANDIN_API int32_t SVP_GETOUTPUT_F(void*, float*, int32_t) { return -1; }
STANDIN_API int32_t SVP_SET_TRANSPOSE(void*, double) { return -1; }
STANDIN_API int32_t SVP_SET_STRETCH(void*, double) { return -1; }
