/*
 * Runs the outside analysis library on a worker thread and passes what it finds to the host as
 * messages. ProcessBuffer queues samples through the base and wakes the worker, which takes whole
 * blocks, has them analysed, converts the results and posts them. The controlling side starts and
 * stops the worker and follows it through atomics and events, while the sample queues are guarded
 * by their locks. The parameters and the converter have no lock of their own, so the worker must
 * be stopped before the parameters change. Method 7 estimates overlapping frames one by one; the
 * others feed blocks and fetch records.
 */
#include "auvex/pitch_rec_analysis.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "auvex/pitch_rec_host.h"
#include "auvex/pitch_rec_instrument_table.h"
#include "auvex/pitch_rec_wave_in.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/ini_store.h"
#include "zalib/system_helpers.h"
#include "zalib/za_file.h"

namespace zaLib {

namespace {

using namespace AnalysisLibraryCalls;

// Records fetched at once, and the rounds of the closing drain: a library
// that never stops reporting records cannot hold the worker for ever.
constexpr int32_t kMostRecords = 4096;
constexpr int32_t kMostFinishRounds = 1024;
constexpr int32_t kWaitForSamplesMs = 100;
// Numbers of the worker's events: stop ends a wait in WaitForPosition, samples wakes the analysis
// loop, and drained tells WaitUntilDrained that the loop has run out of whole blocks.
constexpr int32_t kEventStop = 0;
constexpr int32_t kEventSamples = 1;
constexpr int32_t kEventDrained = 2;

}  // namespace

PitchRecAnalysisAnalyser::PitchRecAnalysisAnalyser(PitchRecHost* owner, int32_t kind)
    : PitchRecAnalyze(owner), method(kind)
{
    parameters = DefaultAnalysisParameters(method, AnalysisRange(), sampleRate, AnalysisParameters());
}

PitchRecAnalysisAnalyser::~PitchRecAnalysisAnalyser()
{
    // The thread works on this object's members, so it has to end before they are destroyed. The
    // flag is cleared before the signal, so a woken worker sees it and leaves its loop.
    running = false;
    runFlag = false;
    worker.SignalEvent(kEventSamples);
    worker.Stop(-1);
}

bool PitchRecAnalysisAnalyser::IsRunning()
{
    // Methods 3 and 4 set the library up on the worker, so that can fail after Start has answered;
    // initFailed then makes this false although the base still counts as running.
    return running && !initFailed.load();
}

bool PitchRecAnalysisAnalyser::IsBusy()
{
    return worker.IsRunning();
}

void PitchRecAnalysisAnalyser::ProcessBuffer(const AudioBufferSet& buffer)
{
    // The base takes the samples in first, so the worker finds them when the event wakes it.
    PitchRecAnalyze::ProcessBuffer(buffer);
    worker.SignalEvent(kEventSamples);
}

float PitchRecAnalysisAnalyser::ReferenceA() const
{
    return host ? host->GetReferenceA() : 440.0f;
}

bool PitchRecAnalysisAnalyser::SetInstrument(const InstrumentRecord* record)
{
    // No record counts as id 0; haveInstrument keeps the very first call with id 0 from being
    // taken for a repeat.
    const int32_t id = record ? record->id : 0;
    if (haveInstrument && id == instrumentId)
        return false;
    if (running || worker.IsRunning())
        Stop();
    // Settings are laid over each other: defaults for the instrument's range, then the method's
    // section, then the section with the id added, such as the prefix followed by _12 for id 12.
    // The more specific one is read last so that it can replace the general one, and the derived
    // values follow once all of them are in.
    parameters = DefaultAnalysisParameters(method, AnalysisRangeOf(record, sampleRate), sampleRate, parameters);
    zaFile file;
    if (host && host->GetSettingsFile(file)) {
        IniStore store(file);
        const std::string prefix = AnalysisSectionPrefix(method);
        ReadAnalysisParameters(store, prefix.c_str(), method, parameters);
        ReadAnalysisParameters(store, (prefix + "_" + std::to_string(id)).c_str(), method, parameters);
    }
    DeriveAnalysisParameters(method, sampleRate, parameters);
    frameSize = parameters.windowSize;
    haveInstrument = true;
    return PitchRecAnalyze::SetInstrument(record);
}

void PitchRecAnalysisAnalyser::Reset()
{
    Stop();
    PitchRecAnalyze::Reset();
    // A window of 0 leaves no block to take: TakeSamples refuses it, and AnalyzeFrames returns at
    // once.
    parameters.windowSize = 0;
    frameSize = 0;
}

bool PitchRecAnalysisAnalyser::InitialiseLibrary()
{
    const AnalysisParameters& p = parameters;
    const int32_t rate = int32_t(sampleRate);
    bool made = false;
    switch (method) {
    case kAnalysisPitchF0:
        made = library.InitF0Estimate(1, p.windowSize, p.fftOver, rate, p.oversamp, p.type, p.minF0, p.maxF0,
                                      p.maxAnaFreq, p.noiseLevel, p.weiSpecMatch, p.weiEnvDif,
                                      p.centerOfGravityNorm);
        break;
    case kAnalysisTransDetect:
        made = library.InitTransDetect(1, p.windowSize, p.fftOver, rate, p.oversamp, p.startThresh, p.minConf,
                                       p.minAttStrength, p.minOff, p.lowFreq, p.highFreq, p.numpeaks, p.mode,
                                       p.evmode, p.minLevel);
        break;
    case kAnalysisPitchPerc2:
        // The two variants take different arguments. The second gets 0.0 where the first gets the
        // attack strength; SetTdThresholds below hands over the real value, for both variants and
        // only after a successful set-up.
        if (p.pitchPercMethod == 2)
            made = library.InitPitchPerc2(1, p.windowSize, p.fftOver, rate, p.oversamp, p.startThresh, p.minConf,
                                          0.0, p.minOff, p.lowFreq, p.highFreq, p.numpeaks, p.mode, p.evmode,
                                          p.hoff, 0.0, p.histLen, p.evExpo, p.durFac, p.minF0, p.maxF0, p.anaFreq,
                                          p.avdur, p.avtoff, p.attenuateFac, p.firstPartials, p.secondPartials,
                                          p.bandW, p.comp);
        else
            made = library.InitPitchPerc(1, p.windowSize, p.fftOver, rate, p.oversamp, p.startThresh, p.minConf,
                                         p.minAttStrength, p.minOff, p.lowFreq, p.highFreq, p.numpeaks, p.mode,
                                         p.evmode, p.minF0, p.maxF0, p.durFac, p.attenuateFac, p.tuneFac,
                                         p.minLevel);
        break;
    default:
        break;
    }
    if (made && method == kAnalysisPitchPerc2)
        library.SetTdThresholds(p.minLevel, p.minAttStrength);
    return made;
}

bool PitchRecAnalysisAnalyser::Start()
{
    if (IsRunning())
        return true;
    if (!library.IsLoaded() || (method == kAnalysisFrameF0 && !library.EntryPoint(kMmf02)))
        return false;
    // All of this is reset before the thread exists, so the worker never sees values of an earlier
    // run. A position of -1 means nothing has been analysed yet. The overflow lock is taken inside
    // the sample lock; taking them the other way round elsewhere could deadlock.
    initFailed = false;
    samplesDone = 0;
    position = -1;
    nextBlock = 0;
    sampleLock.Lock();
    sampleQueue.clear();
    overflowLock.Lock();
    overflowQueue.clear();
    overflowLock.Unlock();
    sampleLock.Unlock();
    // Method 2 sets the library up on the calling thread, so a failure is known here at once, and
    // it must release it again if the thread does not start. Methods 3 and 4 do both on the
    // worker.
    if (method == kAnalysisPitchF0) {
        converter.sounding = AnalysisConverter::kNoNote;
        if (!InitialiseLibrary())
            return false;
    }
    // Set before the thread starts, or the worker could find it false and leave its loop at once.
    runFlag = true;
    if (!worker.Start(AnalyzeThread, 0, this)) {
        runFlag = false;
        if (method == kAnalysisPitchF0)
            library.Deinit();
        return false;
    }
    PitchRecAnalyze::Start();
    return IsRunning();
}

bool PitchRecAnalysisAnalyser::Stop()
{
    if (method == kAnalysisPitchF0 || method == kAnalysisFrameF0)
        worker.SetPriority(0);
    PitchRecAnalyze::Stop();
    runFlag = false;
    worker.SignalEvent(kEventStop);
    worker.SignalEvent(kEventSamples);
    worker.Stop(-1);
    // Only after the worker has ended, since it still calls Finish and fetches records once its
    // loop is over. The other methods leave nothing to release here.
    if (method == kAnalysisPitchF0)
        library.Deinit();
    return !worker.IsRunning();
}

bool PitchRecAnalysisAnalyser::WaitForPosition(int32_t timeMs)
{
    while (worker.IsRunning()) {
        const int64_t at = position.load();
        // True also while nothing has been analysed since the start, so a caller is not held up
        // before the first block. False means that the worker ended first.
        if (at < 0 || at >= timeMs)
            return true;
        worker.WaitEvent(kWaitForSamplesMs, kEventStop);
    }
    return false;
}

bool PitchRecAnalysisAnalyser::SetWorkerPriority(int32_t priority)
{
    if (method != kAnalysisPitchF0 && method != kAnalysisFrameF0)
        return false;
    return worker.SetPriority(priority);
}

bool PitchRecAnalysisAnalyser::WaitUntilDrained(int32_t timeoutMs)
{
    constexpr int32_t kStepMs = 50;
    // Counts rounds of up to 50 ms rather than measured time: a timeout of 100 allows three
    // rounds, and 0 still allows one.
    for (int32_t waited = 0; waited <= timeoutMs; waited += kStepMs) {
        if (!worker.IsRunning())
            return true;
        // Less than a whole block may remain queued and still count as drained. The least size of
        // 1 means that when no block size is known the queue must be empty.
        if (!working.load() && QueuedSamples() < std::max(1, nextBlock.load()))
            return true;
        worker.WaitEvent(kStepMs, kEventDrained);
    }
    return false;
}

int32_t PitchRecAnalysisAnalyser::AnalyzeThread(void* self)
{
    static_cast<PitchRecAnalysisAnalyser*>(self)->Analyze();
    return 0;
}

void PitchRecAnalysisAnalyser::Analyze()
{
    if (method == kAnalysisFrameF0) {
        AnalyzeFrames();
        return;
    }
    if (method != kAnalysisPitchF0) {
        converter.sounding = AnalysisConverter::kNoNote;
        if (!InitialiseLibrary()) {
            initFailed = true;
            return;
        }
    }
    AnalyzeBlocks();
}

int32_t PitchRecAnalysisAnalyser::BlockSize()
{
    // Method 2 asks the library before each block, as the size it needs may change; the others
    // always take a full window.
    return method == kAnalysisPitchF0 ? library.GetRequiredSampleFrames(0) : parameters.windowSize;
}

bool PitchRecAnalysisAnalyser::TakeSamples(int32_t count, std::vector<float>& block)
{
    if (count <= 0)
        return false;
    sampleLock.Lock();
    // Overflow samples are brought in before counting. It is all or nothing: with 1500 queued and
    // 1024 wanted, 1024 are taken, and the 476 left wait until more arrive.
    TakeOverflowLocked();
    const bool enough = sampleQueue.size() >= size_t(count);
    if (enough) {
        block.assign(sampleQueue.begin(), sampleQueue.begin() + count);
        sampleQueue.erase(sampleQueue.begin(), sampleQueue.begin() + count);
    }
    sampleLock.Unlock();
    return enough;
}

void PitchRecAnalysisAnalyser::Post(const std::vector<AnalysisMessage>& messages)
{
    if (!host)
        return;
    for (const AnalysisMessage& m : messages)
        host->PushMessage(int32_t(m.time), PitchRecHost::kAnalyserChannel, m.status, m.data1, m.data2);
}

void PitchRecAnalysisAnalyser::FetchAndConvert(int32_t records)
{
    const bool transients = method == kAnalysisTransDetect;
    const int32_t size = transients ? kTransientRecordBytes : kF0RecordBytes;
    const int32_t wanted = std::min(records, kMostRecords);
    std::vector<uint8_t> bytes(size_t(wanted) * size_t(size));
    int32_t got = transients ? library.GetTransientInfo(bytes.data(), wanted) : library.GetF0Info(bytes.data(), wanted);
    if (got <= 0) {
        // With no record to give a time, the position still moves on to the end of the samples
        // handed over, so WaitForPosition does not stall on silence.
        position = startTime + TrackerSamplesToMs(samplesDone, sampleRate);
        return;
    }
    // The buffer holds only the wanted number of records, so a larger answer must not be read.
    got = std::min(got, wanted);
    std::vector<AnalysisMessage> messages;
    const float referenceA = ReferenceA();
    for (int32_t i = 0; i < got; ++i) {
        const uint8_t* record = bytes.data() + size_t(i) * size_t(size);
        int64_t t = 0;
        bool taken = false;
        if (transients)
            taken = converter.Transient(DecodeTransientRecord(record), parameters, startTime, messages, t);
        else if (method == kAnalysisPitchF0)
            taken = converter.PitchF0(DecodeF0Record(record), parameters, startTime, referenceA, messages, t);
        else
            taken = converter.PitchPerc(DecodeF0Record(record), parameters, startTime, referenceA, messages, t);
        if (taken)
            position = t;
    }
    Post(messages);
}

void PitchRecAnalysisAnalyser::AnalyzeBlocks()
{
    std::vector<float> block;
    while (runFlag.load()) {
        worker.WaitEvent(kWaitForSamplesMs, kEventSamples);
        for (;;) {
            // Set before the samples leave the queue; otherwise WaitUntilDrained could find the
            // queue short and answer true while a block is still being analysed.
            working = true;
            const int32_t size = BlockSize();
            nextBlock = size;
            // The stop flag is not looked at in this inner loop, so whole blocks already queued
            // are still analysed after Stop.
            if (!TakeSamples(size, block))
                break;
            samplesDone += size;
            const int32_t ready = library.ProcessF(block.data(), size);
            if (ready <= 0)
                position = startTime + TrackerSamplesToMs(samplesDone, sampleRate);
            else
                FetchAndConvert(ready);
        }
        working = false;
        worker.SignalEvent(kEventDrained);
    }
    // Fetches what the library still holds back after the last block; this has to come before
    // Deinit.
    for (int32_t round = 0; round < kMostFinishRounds; ++round) {
        const int32_t ready = library.Finish(1);
        if (ready <= 0)
            break;
        FetchAndConvert(ready);
    }
    // Ends a note that is still sounding, at the present clock time, so none is left hanging at
    // the host. Transients hold no note.
    if (method != kAnalysisTransDetect) {
        std::vector<AnalysisMessage> messages;
        converter.EndNote(GetPerformanceCounterMs(), messages);
        Post(messages);
    }
    if (method != kAnalysisPitchF0)
        library.Deinit();
}

void PitchRecAnalysisAnalyser::AnalyzeFrames()
{
    const AnalysisParameters& p = parameters;
    const int32_t window = p.windowSize;
    const int32_t shift = std::max(1, p.windowShift);
    if (window <= 0)
        return;
    const int32_t rate = int32_t(sampleRate);
    std::vector<float> frames(size_t(window), 0.0f);
    float confidence = 0.0f;
    // One estimate on silence whose answer is dropped; the zeros are cleared so that they never
    // become part of a real frame.
    library.EstimateFrame(frames.data(), window, p.fftSize, p.type, rate, p.minF0, p.maxF0, p.maxAnaFreq,
                          p.noiseLevel, p.weiSpecMatch, p.weiEnvDif, confidence);
    frames.clear();
    converter.sounding = AnalysisConverter::kNoNote;
    std::vector<float> piece;
    std::vector<AnalysisMessage> messages;
    while (runFlag.load()) {
        worker.WaitEvent(kWaitForSamplesMs, kEventSamples);
        for (;;) {
            working = true;
            nextBlock = shift;
            if (!TakeSamples(shift, piece))
                break;
            frames.insert(frames.end(), piece.begin(), piece.end());
            // The window slides by one shift at a time: with 2048 and 512, the first frame needs
            // four pieces and each further piece gives another, sharing 1536 samples with the one
            // before.
            while (frames.size() >= size_t(window)) {
                // samplesDone counts only samples already dropped, so this is the time of the
                // frame's first sample. AnalyzeBlocks counts a block before analysing it and so
                // marks its end.
                const int64_t time = startTime + TrackerSamplesToMs(samplesDone, sampleRate);
                float peak = 0.0f;
                for (int32_t i = 0; i < window; ++i)
                    peak = std::max(peak, std::fabs(frames[size_t(i)]));
                const float hz = library.EstimateFrame(frames.data(), window, p.fftSize, p.type, rate, p.minF0,
                                                       p.maxF0, p.maxAnaFreq, p.noiseLevel, p.weiSpecMatch,
                                                       p.weiEnvDif, confidence);
                messages.clear();
                converter.Frame(hz, confidence, peak, p, time, ReferenceA(), messages);
                Post(messages);
                position = time;
                // The frame buffer grows by whole pieces of one shift, so it holds at least that
                // many here, even with a shift longer than the window.
                frames.erase(frames.begin(), frames.begin() + shift);
                samplesDone += shift;
            }
        }
        working = false;
        worker.SignalEvent(kEventDrained);
    }
    messages.clear();
    converter.EndNote(GetPerformanceCounterMs(), messages);
    Post(messages);
}

}  // namespace zaLib
