// zaLib::SoundInFile: a recorded sound file that passes for a microphone, so
// that pitch recognition can listen to a recording. Its two devices are
// "WaveFile - NonRealTime", which hands the file's frames to the capture
// clients in blocks of 4096 as fast as they are read, and
// "WaveFile - RealTime" (as any other name), which hands them in blocks of
// 512 at the pace of the clock, as a live input would. Every block carries
// the time of its first frame on the library's millisecond clock, counted
// from the moment the reading began and grown by each block's length in
// whole milliseconds; after the last frames one silent block goes out and
// the device stops by itself. Blocks are stamped and paced at the rate given
// to Open, whatever the file's own.
#pragma once

#ifndef ZALIB_AUVEX_BUILD
#error "SoundInFile stands on the audio library's build of the utility library (ZALIB_AUVEX_BUILD)"
#endif

#include <cstdint>

#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/sound_in.h"
#include "zalib/worker_thread.h"

namespace zaLib {

// The clock the reading is stamped and paced by, and its wait for a stop.
// The library's answers the performance-counter milliseconds and waits on
// the worker's stop event; a test gives one of its own, so that time moves
// without anyone sleeping.
class SoundInFileClock {
public:
    virtual ~SoundInFileClock() = default;
    virtual int64_t NowMs() = 0;
    // Waits up to `ms` (0: not at all) for the worker to be asked to stop;
    // true when it was.
    virtual bool WaitForStop(WorkerThread& worker, int32_t ms) = 0;
};

class SoundInFile : public SoundIn {
public:
    // The file is not opened until the reading starts.
    SoundInFile(void* owner, const zaFile& file);
    ~SoundInFile() override;

    bool Open(float rate) override;
    bool Close() override;
    // True when the reading began (or goes on). False for an empty device
    // name and without a positive rate (nothing could be stamped or paced).
    // A file that cannot be opened still starts: the reading then ends at
    // once and IsRunning turns false.
    bool Start() override;
    // Ends the reading and waits for it; the file is closed.
    bool Stop() override;
    // The two devices, whatever the file holds.
    int32_t GetDeviceList(PtrArray& list) override;

    // The clock stays the caller's; null returns to the library's. Taken at Start.
    void SetClock(SoundInFileClock* clock);
    // Waits up to timeoutMs for the reading to have ended (by itself or by
    // Stop); true when it has, or when it never began.
    bool WaitForEnd(int32_t timeoutMs);

    static constexpr const char* kNonRealTimeName = "WaveFile - NonRealTime";
    static constexpr const char* kRealTimeName = "WaveFile - RealTime";
    static constexpr int32_t kNonRealTimeBlockFrames = 4096;
    static constexpr int32_t kRealTimeBlockFrames = 512;

private:
    static int32_t ReadLoopThread(void* data);
    int32_t ReadLoop();

    WorkerThread worker;
    AudioFile source;
    AudioBufferSet block;
    int32_t blockFrames = kNonRealTimeBlockFrames;
    bool nonRealTime = false;
    SoundInFileClock* clock = nullptr;
    SoundInFileClock* chosenClock = nullptr;
};

}  // namespace zaLib
