// The pitch-recognition analysers that hand the captured samples to the
// outside analysis library (analysis_library.h) on a worker thread of their
// own, fed through the base's sample queue, and turn what it reports into
// the host's channel messages: zaLib::PitchRecWaveIn_PitchF0 (method 2,
// fundamental frequency per block), zaLib::PitchRecWaveIn_PitchPerc2
// (method 3, pitched attacks of percussive sounds),
// zaLib::PitchRecWaveIn_TransDetect (method 4, transients only) and
// zaLib::PitchRecWaveInf0 (method 7, the frequency frame by frame). Their
// parameters come from the settings file: the method's section, then the
// section of the instrument's id. Without the library none of them starts.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "auvex/analysis_library.h"
#include "auvex/pitch_rec_analysis_records.h"
#include "auvex/pitch_rec_analyze.h"
#include "zalib/worker_thread.h"

namespace zaLib {

class PitchRecAnalysisAnalyser : public PitchRecAnalyze {
public:
    PitchRecAnalysisAnalyser(PitchRecHost* host, int32_t method);
    ~PitchRecAnalysisAnalyser() override;

    bool IsRunning() override;
    bool IsBusy() override;
    void ProcessBuffer(const AudioBufferSet& buffer) override;
    // A record whose id is already set is ignored (false).
    bool SetInstrument(const InstrumentRecord* record) override;
    void Reset() override;
    bool Start() override;
    bool Stop() override;
    bool WaitForPosition(int32_t timeMs) override;
    // Methods 2 and 7 only.
    bool SetWorkerPriority(int32_t priority) override;
    void Analyze() override;

    int32_t GetMethod() const { return method; }
    const AnalysisParameters& GetParameters() const { return parameters; }
    const AnalysisLibrary& GetLibrary() const { return library; }
    int64_t GetReadPosition() const { return position.load(); }
    // Waits (up to timeoutMs) until the worker has taken every whole block
    // the queue holds and waits for more; true when it has.
    bool WaitUntilDrained(int32_t timeoutMs);

private:
    static int32_t AnalyzeThread(void* self);
    bool InitialiseLibrary();
    // The block the worker takes next (0 when there is none to take).
    int32_t BlockSize();
    bool TakeSamples(int32_t count, std::vector<float>& block);
    void FetchAndConvert(int32_t records);
    void AnalyzeBlocks();
    void AnalyzeFrames();
    void Post(const std::vector<AnalysisMessage>& messages);
    float ReferenceA() const;

    const int32_t method;
    AnalysisLibrary library;
    WorkerThread worker;
    AnalysisParameters parameters;
    AnalysisConverter converter;
    std::atomic<bool> runFlag{false};
    std::atomic<bool> initFailed{false};
    std::atomic<bool> working{false};
    std::atomic<int32_t> nextBlock{0};
    std::atomic<int64_t> position{-1};
    int64_t samplesDone = 0;
    bool haveInstrument = false;
};

class PitchRecWaveIn_PitchF0 : public PitchRecAnalysisAnalyser {
public:
    explicit PitchRecWaveIn_PitchF0(PitchRecHost* host) : PitchRecAnalysisAnalyser(host, kAnalysisPitchF0) {}
};
class PitchRecWaveIn_PitchPerc2 : public PitchRecAnalysisAnalyser {
public:
    explicit PitchRecWaveIn_PitchPerc2(PitchRecHost* host) : PitchRecAnalysisAnalyser(host, kAnalysisPitchPerc2) {}
};
class PitchRecWaveIn_TransDetect : public PitchRecAnalysisAnalyser {
public:
    explicit PitchRecWaveIn_TransDetect(PitchRecHost* host)
        : PitchRecAnalysisAnalyser(host, kAnalysisTransDetect)
    {
    }
};
class PitchRecWaveInf0 : public PitchRecAnalysisAnalyser {
public:
    explicit PitchRecWaveInf0(PitchRecHost* host) : PitchRecAnalysisAnalyser(host, kAnalysisFrameF0) {}
};

}  // namespace zaLib
