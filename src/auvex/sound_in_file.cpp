#include "auvex/sound_in_file.h"

#include <algorithm>
#include <cmath>

#include "velmar/util/engine_math.h"
#include "velmar/util/zalib/ptr_array.h"
#include "zalib/system_helpers.h"

namespace zaLib {

namespace {

constexpr int32_t kStopEvent = 0;
constexpr int32_t kEndEvent = 1;
constexpr int32_t kChannelCount = 2;
// While the device is not running the reading waits at least this long
// between looks, rather than spin.
constexpr int32_t kIdleWaitMs = 5;

class LibraryClock : public SoundInFileClock {
public:
    int64_t NowMs() override { return GetPerformanceCounterMs(); }
    bool WaitForStop(WorkerThread& worker, int32_t ms) override
    {
        if (ms > 0)
            worker.WaitEvent(ms, kStopEvent);
        return worker.IsStopRequested();
    }
};

SoundInFileClock& TheLibraryClock()
{
    static LibraryClock clock;
    return clock;
}

}  // namespace

SoundInFile::SoundInFile(void* ownerContext, const zaFile& file)
    : SoundIn(ownerContext), source(file), block(0, kChannelCount, 0.0f)
{
    channelCount = kChannelCount;
}

SoundInFile::~SoundInFile()
{
    Stop();
}

bool SoundInFile::Open(float rate)
{
    SetSampleRate(rate);
    return true;
}

bool SoundInFile::Close()
{
    Stop();
    return true;
}

bool SoundInFile::Start()
{
    if (deviceName.IsEmpty())
        return false;
    if (IsRunning())
        return true;
    if (!(sampleRate > 0.0f))
        return false;
    // A reading that ended by itself may still be closing its file.
    worker.Stop(-1);
    nonRealTime = CharStringsEqual(deviceName, CharString(kNonRealTimeName));
    blockFrames = nonRealTime ? kNonRealTimeBlockFrames : kRealTimeBlockFrames;
    block.Reset(blockFrames, channelCount, sampleRate);
    chosenClock = clock ? clock : &TheLibraryClock();
    // Running before the worker starts, so that a file that fails at once
    // leaves the device stopped rather than be overtaken by this start.
    SoundIn::Start();
    // The answer is whether the reading began: a short file may be read to
    // its end before this returns, and the device is then already stopped.
    if (!worker.Start(ReadLoopThread, this)) {
        SoundIn::Stop();
        return false;
    }
    return true;
}

bool SoundInFile::Stop()
{
    if (IsRunning())
        SoundIn::Stop();
    worker.RequestStop();
    worker.SignalEvent(kStopEvent);
    worker.Stop(-1);
    return !IsRunning();
}

int32_t SoundInFile::GetDeviceList(PtrArray& list)
{
    list.DeleteAll();
    list.Add(0, new CharString(kNonRealTimeName));
    list.Add(0, new CharString(kRealTimeName));
    return 2;
}

void SoundInFile::SetClock(SoundInFileClock* newClock)
{
    clock = newClock;
}

bool SoundInFile::WaitForEnd(int32_t timeoutMs)
{
    return !worker.IsRunning() || worker.WaitEvent(timeoutMs, kEndEvent);
}

int32_t SoundInFile::ReadLoopThread(void* data)
{
    return static_cast<SoundInFile*>(data)->ReadLoop();
}

int32_t SoundInFile::ReadLoop()
{
    SoundInFileClock& timing = *chosenClock;
    if (!source.OpenRead()) {
        running = false;
        worker.SignalEvent(kEndEvent);
        return 0;
    }
    int64_t t = timing.NowMs();
    int32_t wait = 0;
    for (;;) {
        if (timing.WaitForStop(worker, wait)) {
            source.Close();
            running = false;
            break;
        }
        if (!IsRunning()) {
            wait = std::max(wait, kIdleWaitMs);
            continue;
        }
        const int32_t got = source.ReadFrames(block, blockFrames);
        block.timeStamp = int32_t(t);
        if (got < 1) {
            // The end of the file (or a read that failed): one block of
            // silence tells the clients, then the device stops.
            block.validFrames = blockFrames;
            block.ZeroAll();
            captureClients.Notify(reinterpret_cast<uintptr_t>(&block));
            source.Close();
            running = false;
            break;
        }
        block.validFrames = got;
        captureClients.Notify(reinterpret_cast<uintptr_t>(&block));
        t += RoundHalfAwayToInt32(double(got) * 1000.0 / double(sampleRate));
        // Behind the clock the next block goes at once: a wait never turns negative.
        wait = nonRealTime ? 0 : int32_t(std::clamp<int64_t>(t - timing.NowMs(), 0, INT32_MAX));
    }
    worker.SignalEvent(kEndEvent);
    return 0;
}

}  // namespace zaLib
