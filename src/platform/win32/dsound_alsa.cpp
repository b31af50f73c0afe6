// The feeder of a DirectSound buffer on an ALSA PCM device: a thread that,
// every 5 ms of the monotonic clock, hands the period's frames from the
// looping buffer to the device (or puts the device's frames into a capture
// buffer). A device that keeps time blocks the thread itself; one that does
// not (the null PCM) is held to the clock by the periods' deadlines.
#include "win32/dsound_internal.h"

#include <alsa/asoundlib.h>

#include <chrono>

namespace {

constexpr int kPeriodMs = 5;
// What the device may hold ahead of the cursor, in microseconds.
constexpr unsigned kDeviceLatencyUs = 20000;
// Silence the device starts with, so that the first periods do not run dry.
constexpr int kPrimeMs = 10;

snd_pcm_t* OpenPcm(const StvLoopBuffer& buffer)
{
    snd_pcm_t* pcm = nullptr;
    const snd_pcm_stream_t stream = buffer.capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
    if (snd_pcm_open(&pcm, buffer.device.module.c_str(), stream, 0) < 0)
        return nullptr;
    const snd_pcm_format_t format = buffer.format.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, buffer.format.nChannels,
                           buffer.format.nSamplesPerSec, 1, kDeviceLatencyUs) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

void Feed(std::shared_ptr<StvLoopBuffer> buffer)
{
    snd_pcm_t* pcm = OpenPcm(*buffer);
    const DWORD rate = buffer->format.nSamplesPerSec;
    const DWORD align = buffer->BlockAlign();
    std::vector<uint8_t> period;
    if (pcm && !buffer->capture) {
        std::vector<uint8_t> silence(size_t(rate) * kPrimeMs / 1000 * align, buffer->format.wBitsPerSample == 8 ? 0x80 : 0);
        snd_pcm_writei(pcm, silence.data(), silence.size() / align);
    }
    const auto start = std::chrono::steady_clock::now();
    uint64_t framesDone = 0;
    for (uint64_t tick = 1;; ++tick) {
        const auto deadline = start + std::chrono::milliseconds(kPeriodMs * tick);
        const uint64_t due = uint64_t(rate) * kPeriodMs * tick / 1000;
        const DWORD frames = DWORD(due - framesDone);
        framesDone = due;
        {
            std::unique_lock<std::mutex> lock(buffer->mutex);
            // Waiting on the buffer's condition lets Stop end the wait at once.
            buffer->changed.wait_until(lock, deadline, [&] { return buffer->stopFeeder; });
            if (buffer->stopFeeder || !buffer->running)
                break;
            if (!buffer->capture)
                buffer->ConsumeLocked(frames, period);
        }
        if (buffer->capture) {
            period.assign(size_t(frames) * align, buffer->format.wBitsPerSample == 8 ? 0x80 : 0);
            if (pcm) {
                const snd_pcm_sframes_t got = snd_pcm_readi(pcm, period.data(), frames);
                if (got < 0)
                    snd_pcm_recover(pcm, int(got), 1);
            }
            std::lock_guard<std::mutex> lock(buffer->mutex);
            if (buffer->stopFeeder)
                break;
            buffer->ProduceLocked(period.data(), DWORD(period.size()));
        } else if (pcm) {
            const snd_pcm_sframes_t put = snd_pcm_writei(pcm, period.data(), frames);
            if (put < 0)
                snd_pcm_recover(pcm, int(put), 1);
        }
    }
    if (pcm) {
        snd_pcm_drop(pcm);
        snd_pcm_close(pcm);
    }
}

}  // namespace

void StvStartAlsaFeeder(const std::shared_ptr<StvLoopBuffer>& buffer)
{
    StvStopAlsaFeeder(*buffer);
    std::lock_guard<std::mutex> lock(buffer->mutex);
    buffer->stopFeeder = false;
    buffer->running = true;
    buffer->feeder = std::thread(Feed, buffer);
}

void StvStopAlsaFeeder(StvLoopBuffer& buffer)
{
    std::thread feeder;
    {
        std::lock_guard<std::mutex> lock(buffer.mutex);
        buffer.stopFeeder = true;
        buffer.running = false;
        buffer.changed.notify_all();
        feeder = std::move(buffer.feeder);
    }
    if (feeder.joinable())
        feeder.join();
}
