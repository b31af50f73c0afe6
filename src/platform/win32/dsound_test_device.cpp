// The test devices of the DirectSound stand-in: a clock that moves only when
// the test moves it, a record of what each playback device played and a
// source of frames for each capture device.
#include "win32/dsound_internal.h"
#include "win32/wave_pcm_reader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Simulates sound devices on a clock that StvTestSoundAdvance moves in steps of at most this many
// milliseconds. Buffers join the running list when they start; each step takes the due frames from
// the playback buffers into a record per device name, or fills the capture buffers from a source
// per device name. After a step it waits for clients that poll from other threads to read the
// cursor again. The shared state is one TestSound under its mutex, apart from an atomic counter of
// lock failures. Where both locks are held, the TestSound mutex is taken before the buffer's.
constexpr int kPeriodMs = 5;
// How long a moved clock waits for a client that polls; a client that has
// stopped polling ends the wait this late, never a healthy one.
constexpr int kCatchUpTimeoutMs = 5000;
// The first read lets the client see the moved cursor; the second shows that it has come round
// again after that.
constexpr uint64_t kReadsToCatchUp = 2;

// What one playback device has played, as interleaved 16-bit samples. Zero channels means that no
// format has been taken yet; the volume may be set before that.
struct PlayedRecord {
    std::vector<int16_t> samples;
    int channels = 0;
    int rate = 0;
    LONG volume = 0;
};

// Interleaved frames for one capture device. The position counts frames, not floats, so it is
// multiplied by the channels to index.
struct CaptureSource {
    std::vector<float> frames;
    int channels = 1;
    size_t next = 0;  // frames already captured
};

struct TestSound {
    std::mutex mutex;
    std::condition_variable changed;  // a buffer started
    bool active = false;
    std::vector<std::string> playback;
    std::vector<std::string> capture;
    int clockMs = 0;
    std::map<std::string, PlayedRecord> played;
    std::map<std::string, CaptureSource> sources;
    // Shared ownership keeps a buffer alive for as long as it is registered.
    std::vector<std::shared_ptr<StvLoopBuffer>> running;
    // Atomic because it is set and counted down without the mutex.
    std::atomic<int> failLocks{0};
    // Index 0 counts playback enumerations, index 1 capture.
    int enumerations[2] = {0, 0};
};

TestSound& Test()
{
    // Created on first use and never deleted, so that threads or static destructors still running
    // at exit find it intact.
    static auto* test = new TestSound;
    return *test;
}

// Splits at newlines and drops empty names: "A\n\nB\n" gives A and B. Null gives an empty list.
std::vector<std::string> SplitNames(LPCSTR names)
{
    std::vector<std::string> list;
    if (!names)
        return list;
    std::string rest = names;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string name = rest.substr(0, end);
        if (!name.empty())
            list.push_back(name);
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
    }
    return list;
}

void Record(PlayedRecord& record, const StvLoopBuffer& buffer, const std::vector<uint8_t>& bytes)
{
    // The first call fixes the format of the record, until StvTestSoundClearPlayed sets the
    // channels back to 0.
    if (record.channels == 0) {
        record.channels = buffer.format.nChannels;
        record.rate = int(buffer.format.nSamplesPerSec);
    }
    const bool eight = buffer.format.wBitsPerSample == 8;
    const size_t sampleBytes = eight ? 1 : 2;
    for (size_t i = 0; i + sampleBytes <= bytes.size(); i += sampleBytes) {
        // 8-bit PCM is unsigned around 128, so 128 becomes 0 and 0 becomes -32768. 16-bit PCM is
        // little-endian, and the cast restores the sign: bytes 00 80 give -32768.
        const int16_t v = eight ? int16_t((int(bytes[i]) - 128) << 8) : int16_t(bytes[i] | (bytes[i + 1] << 8));
        record.samples.push_back(v);
    }
}

int16_t ToSample(float x)
{
    // The upper limit is one step below 1.0, because 1.0 would scale to 32768, which an int16_t
    // cannot hold. So 1.0 gives 32767 and -1.0 gives -32768.
    const float limited = std::max(-1.0f, std::min(x, 32767.0f / 32768.0f));
    return int16_t(std::lround(limited * 32768.0f));
}

// The period's frames of the source, in the buffer's format.
void TakeSource(CaptureSource* source, const StvLoopBuffer& buffer, DWORD frames, std::vector<uint8_t>& out)
{
    const int channels = buffer.format.nChannels;
    const bool eight = buffer.format.wBitsPerSample == 8;
    out.clear();
    for (DWORD f = 0; f < frames; ++f) {
        // Without a source, or once it is used up, the frames are silence, so a capture buffer
        // keeps moving with the clock. The division ignores an incomplete last frame.
        const bool have = source && source->next < source->frames.size() / size_t(source->channels);
        for (int c = 0; c < channels; ++c) {
            float x = 0.0f;
            if (have) {
                // Channels the source lacks repeat its last one, so a mono source fills both sides
                // of a stereo buffer. Surplus source channels are dropped.
                const int from = std::min(c, source->channels - 1);
                x = source->frames[source->next * size_t(source->channels) + size_t(from)];
            }
            const int16_t v = ToSample(x);
            if (eight) {
                // Back to unsigned 8-bit: -32768 gives 0, 0 gives 128 and 32767 gives 255.
                out.push_back(uint8_t((v >> 8) + 128));
            } else {
                out.push_back(uint8_t(v & 0xFF));
                out.push_back(uint8_t((v >> 8) & 0xFF));
            }
        }
        // Moves once per frame, after all channels have been written. One source frame serves one
        // buffer frame, with no rate conversion, and the next period goes on from here.
        if (have)
            ++source->next;
    }
}

// Also returns true when the buffer has stopped, so a caller who cares must check running
// afterwards. False means that the deadline passed.
bool WaitReads(StvLoopBuffer& buffer, uint64_t reads, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(buffer.mutex);
    return buffer.changed.wait_until(lock, deadline, [&] { return buffer.cursorReads >= reads || !buffer.running; });
}

// Waits first for a non-primary buffer of the device to be registered, then for its client to have
// read the cursor twice since the start. Both waits share one deadline, so the timeout covers them
// together.
BOOL WaitStarted(LPCSTR deviceName, bool capture, int timeoutMs)
{
    if (!deviceName)
        return FALSE;
    TestSound& t = Test();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::shared_ptr<StvLoopBuffer> found;
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        const bool seen = t.changed.wait_until(lock, deadline, [&] {
            for (const auto& buffer : t.running) {
                if (buffer->capture == capture && !buffer->primary && buffer->device.description == deviceName) {
                    // The shared pointer keeps the buffer valid after the list's lock is released.
                    found = buffer;
                    return true;
                }
            }
            return false;
        });
        if (!seen)
            return FALSE;
    }
    uint64_t reads = 0;
    {
        std::lock_guard<std::mutex> lock(found->mutex);
        // Counted from the start of this run, as cursorReads is not reset on a restart: with 7
        // reads at the start, it waits for 9.
        reads = found->startReads + kReadsToCatchUp;
    }
    if (!WaitReads(*found, reads, deadline))
        return FALSE;
    std::lock_guard<std::mutex> lock(found->mutex);
    // Checked again because the wait above also ends when the buffer stops.
    return found->running ? TRUE : FALSE;
}

}  // namespace

bool StvTestSoundActive()
{
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.active;
}

std::vector<std::string> StvTestSoundNames(bool capture)
{
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    return capture ? t.capture : t.playback;
}

// Uses up one armed failure per true result. A failed exchange reloads n, so threads that race
// here cannot take the same failure twice or bring the count below zero.
bool StvTestSoundTakeLockFailure()
{
    std::atomic<int>& left = Test().failLocks;
    int n = left.load();
    while (n > 0) {
        if (left.compare_exchange_weak(n, n - 1))
            return true;
    }
    return false;
}

void StvTestSoundNoteEnumeration(bool capture)
{
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    ++t.enumerations[capture ? 1 : 0];
}

void StvTestSoundNoteVolume(const std::string& device, LONG volume)
{
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Creates the record if there is none. With its channels still 0, StvTestSoundPlayed then
    // reports 0 frames for the name.
    t.played[device].volume = volume;
}

// Also serves a restart: the buffer's clock, frame count and read count start afresh, and a buffer
// already in the list is not added again. Takes the buffer's lock itself, so the caller must not
// hold it.
void StvRegisterTestBuffer(const std::shared_ptr<StvLoopBuffer>& buffer)
{
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    {
        std::lock_guard<std::mutex> hold(buffer->mutex);
        buffer->startClockMs = t.clockMs;
        buffer->clockFrames = 0;
        buffer->startReads = buffer->cursorReads;
    }
    if (std::find(t.running.begin(), t.running.end(), buffer) == t.running.end())
        t.running.push_back(buffer);
    t.changed.notify_all();
}

// StvTestSoundAdvance moves buffers under this same mutex, so once this returns the clock no
// longer moves the buffer.
void StvUnregisterTestBuffer(const StvLoopBuffer& buffer)
{
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.running.erase(std::remove_if(t.running.begin(), t.running.end(),
                                   [&](const auto& entry) { return entry.get() == &buffer; }),
                    t.running.end());
}

extern "C" {

// Either list being non-null makes the test devices active; two nulls turn them off. Changing the
// names while active keeps the clock, the records and the sources.
void StvUseTestSoundDevices(LPCSTR playbackNames, LPCSTR captureNames)
{
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    const bool wasActive = t.active;
    t.active = playbackNames || captureNames;
    t.playback = SplitNames(playbackNames);
    t.capture = SplitNames(captureNames);
    if (!wasActive) {
        // A fresh set of devices starts at clock 0 with nothing played.
        t.clockMs = 0;
        t.played.clear();
        t.sources.clear();
        t.failLocks = 0;
        t.enumerations[0] = t.enumerations[1] = 0;
    }
}

int StvTestSoundEnumerations(BOOL capture)
{
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.enumerations[capture ? 1 : 0];
}

// Returns the milliseconds moved. 12 ms go in steps of 5, 5 and 2; zero or less makes one pass
// with a step of 0, which moves no time but still waits for polling clients.
int StvTestSoundAdvance(int ms)
{
    TestSound& t = Test();
    int moved = 0;
    std::vector<uint8_t> bytes;
    do {
        const int step = std::min(kPeriodMs, std::max(ms - moved, 0));
        std::vector<std::pair<std::shared_ptr<StvLoopBuffer>, uint64_t>> waits;
        {
            std::lock_guard<std::mutex> lock(t.mutex);
            t.clockMs += step;
            for (const auto& buffer : t.running) {
                std::lock_guard<std::mutex> hold(buffer->mutex);
                if (!buffer->running || buffer->primary)
                    continue;
                // Computed from the whole time since the start, so that rounding does not add up.
                // At 44100 Hz, 5 ms are 220 frames and 10 ms are 441, so the second step moves
                // 221.
                const uint64_t due = uint64_t(t.clockMs - buffer->startClockMs) * buffer->format.nSamplesPerSec / 1000;
                const DWORD frames = DWORD(due - buffer->clockFrames);
                buffer->clockFrames = due;
                if (buffer->capture) {
                    auto source = t.sources.find(buffer->device.description);
                    TakeSource(source == t.sources.end() ? nullptr : &source->second, *buffer, frames, bytes);
                    buffer->ProduceLocked(bytes.data(), DWORD(bytes.size()));
                } else {
                    buffer->ConsumeLocked(frames, bytes);
                    Record(t.played[buffer->device.description], *buffer, bytes);
                }
                // Only a client that polls from a thread of its own is waited for.
                if (buffer->cursorReads > buffer->startReads && buffer->lastReader != std::this_thread::get_id())
                    waits.emplace_back(buffer, buffer->cursorReads + kReadsToCatchUp);
            }
        }
        // The waiting is done after the mutex is released, because clients need it to start or
        // stop buffers. All buffers of the step share this deadline, and running into it does not
        // end the advance.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCatchUpTimeoutMs);
        for (auto& [buffer, reads] : waits)
            WaitReads(*buffer, reads, deadline);
        moved += step;
    } while (moved < ms);
    return moved;
}

int StvTestSoundClock()
{
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.clockMs;
}

BOOL StvTestSoundWaitPlaying(LPCSTR deviceName, int timeoutMs)
{
    return WaitStarted(deviceName, false, timeoutMs);
}

BOOL StvTestSoundWaitCapturing(LPCSTR deviceName, int timeoutMs)
{
    return WaitStarted(deviceName, true, timeoutMs);
}

// Returns the number of frames, while maxSamples counts single samples: 960 stereo samples are 480
// frames. The count covers the whole record even if fewer were copied, so a call without a buffer
// can ask for the size. A name with no record gives 0 if it is a listed playback device and -1
// otherwise, with the outputs left unset.
int StvTestSoundPlayed(LPCSTR deviceName, int16_t* samples, int maxSamples, int* channels, int* rate)
{
    if (!deviceName)
        return -1;
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    const bool known = std::find(t.playback.begin(), t.playback.end(), deviceName) != t.playback.end();
    auto found = t.played.find(deviceName);
    if (found == t.played.end())
        return known ? 0 : -1;
    const PlayedRecord& record = found->second;
    if (channels)
        *channels = record.channels;
    if (rate)
        *rate = record.rate;
    if (samples && maxSamples > 0)
        std::copy_n(record.samples.begin(), std::min<size_t>(size_t(maxSamples), record.samples.size()), samples);
    return record.channels ? int(record.samples.size() / size_t(record.channels)) : 0;
}

void StvTestSoundClearPlayed(LPCSTR deviceName)
{
    if (!deviceName)
        return;
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto found = t.played.find(deviceName);
    if (found != t.played.end()) {
        // Only the samples and the format are forgotten; the volume stays, as it belongs to the
        // device and not to what was played.
        found->second.samples.clear();
        found->second.channels = 0;
    }
}

// Gives 0 for an unknown device too, which is also DirectSound's full volume.
LONG StvTestSoundVolume(LPCSTR deviceName)
{
    if (!deviceName)
        return 0;
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto found = t.played.find(deviceName);
    return found == t.played.end() ? 0 : found->second.volume;
}

// Replaces the device's source and starts it from its first frame. Null frames or a count of zero
// or less leave it empty, which captures as silence.
void StvTestSoundSetCapture(LPCSTR deviceName, const float* frames, int frameCount, int channels)
{
    if (!deviceName)
        return;
    TestSound& t = Test();
    std::lock_guard<std::mutex> lock(t.mutex);
    CaptureSource source;
    source.channels = std::max(channels, 1);
    // The count is in frames: 3 frames of 2 channels copy 6 floats, so the caller's array can go
    // afterwards.
    if (frames && frameCount > 0)
        source.frames.assign(frames, frames + size_t(frameCount) * size_t(source.channels));
    t.sources[deviceName] = std::move(source);
}

// The file is read and parsed before anything is replaced, so on failure the device keeps its
// earlier source. StvTestSoundSetCapture takes the mutex itself, so it must not be held here.
BOOL StvTestSoundSetCaptureWav(LPCSTR deviceName, LPCSTR path)
{
    if (!deviceName || !path)
        return FALSE;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FALSE;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    StvWavePcm wave;
    if (!StvReadWavePcm(bytes.data(), bytes.size(), &wave))
        return FALSE;
    StvTestSoundSetCapture(deviceName, wave.frames.data(), int(wave.frames.size() / size_t(wave.channels)),
                           wave.channels);
    return TRUE;
}

// Sets the number of failures still to come, replacing what is left of an earlier count; a
// negative count becomes 0.
void StvTestSoundFailLocks(int count)
{
    Test().failLocks = std::max(count, 0);
}

}  // extern "C"
