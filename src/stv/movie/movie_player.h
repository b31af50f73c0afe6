// The player behind the movie window: one GStreamer playbin whose pictures
// arrive at an app sink as BGRx frames, so that every accepted movie kind
// plays through the same code. Times are in 100-ns units, volumes in
// hundredths of a decibel (0 full, -10000 silent). The window owns the
// player on the UI thread; the MIDI driver's timer thread reads its position
// and starts it, which GStreamer allows from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One picture of the movie: rows of 0x00RRGGBB pixels, top row first.
struct MovieFrame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    uint64_t serial = 0;  // grows with each new picture
};

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    virtual void Run() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual int64_t GetDuration() const = 0;
    virtual int64_t GetPosition() const = 0;
    virtual void SetPosition(int64_t position) = 0;
    virtual void SetVolume(int32_t hundredthsDb) = 0;
    virtual int32_t GetVolume() const = 0;
    // The picture's own size; false for a movie without pictures.
    virtual bool GetNativeSize(int32_t* width, int32_t* height) const = 0;
    // The newest picture when it is newer than `serial`.
    virtual bool CopyFrameAfter(uint64_t serial, MovieFrame* frame) const = 0;
};

// The linear gain of a volume in hundredths of a decibel: 10^(h/2000), and
// nothing at all at -10000 or below.
double MovieVolumeGain(int32_t hundredthsDb);

class GstMoviePlayer : public MoviePlayer {
public:
    // Opens the file and waits (a few seconds at most) for its first
    // picture; null when GStreamer cannot play it.
    static std::shared_ptr<GstMoviePlayer> Open(const std::string& path);
    ~GstMoviePlayer() override;

    void Run() override;
    void Pause() override;
    void Stop() override;
    bool IsRunning() const override;
    int64_t GetDuration() const override;
    int64_t GetPosition() const override;
    void SetPosition(int64_t position) override;
    void SetVolume(int32_t hundredthsDb) override;
    int32_t GetVolume() const override;
    bool GetNativeSize(int32_t* width, int32_t* height) const override;
    bool CopyFrameAfter(uint64_t serial, MovieFrame* frame) const override;
    // Waits at most `ms` for a picture newer than `serial`; true when one came.
    bool WaitForFrameAfter(uint64_t serial, int ms) const;

    struct Pipeline;

private:
    GstMoviePlayer() = default;
    std::unique_ptr<Pipeline> pipeline;
};
