// A player for the movie window's tests: its clock is whatever the test
// sets, its picture a plain colour of a chosen size.
#pragma once

#include <cstdint>

#include "stv/movie/movie_player.h"

// Holds the playback state in public fields that a test sets and reads directly. No time passes by
// itself: position changes only through SetPosition, Stop or the test, even while running is true.
class StandInMoviePlayer : public MoviePlayer {
public:
    StandInMoviePlayer(int32_t width, int32_t height, int64_t duration) : duration(duration)
    {
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(size_t(width) * size_t(height), 0x00C02010u);
        // Serial 0 means no picture. With serial 1, CopyFrameAfter(0) delivers the frame and
        // CopyFrameAfter(1) refuses; a test offers another by raising the serial.
        frame.serial = width > 0 ? 1 : 0;
    }
    void Run() override { running = true; ++runs; }
    void Pause() override { running = false; }
    // Stop goes back to the start, while Pause keeps the position.
    void Stop() override { running = false; position = 0; }
    bool IsRunning() const override { return running; }
    int64_t GetDuration() const override { return duration; }
    int64_t GetPosition() const override { return position; }
    void SetPosition(int64_t at) override { position = at; }
    void SetVolume(int32_t hundredthsDb) override { volume = hundredthsDb; }
    int32_t GetVolume() const override { return volume; }
    bool GetNativeSize(int32_t* width, int32_t* height) const override
    {
        // Without a picture the caller's width and height are left untouched.
        if (frame.width <= 0)
            return false;
        *width = frame.width;
        *height = frame.height;
        return true;
    }
    bool CopyFrameAfter(uint64_t serial, MovieFrame* out) const override
    {
        if (frame.serial <= serial)
            return false;
        *out = frame;
        return true;
    }

    bool running = false;
    int runs = 0;
    int64_t duration = 0;
    int64_t position = 0;
    int32_t volume = 0;
    MovieFrame frame;
};
