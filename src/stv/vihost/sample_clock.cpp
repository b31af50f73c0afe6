/*
 * Reads the performance counter as milliseconds and ties them to sample counts through one shared
 * clock, created on first use.
 */
#include "stv/vihost/sample_clock.h"

#include "win32/winbase.h"

int32_t GetMillisecondClock()
{
    static const double divisor = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return double(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // Going through int64_t keeps the double's conversion in range; the narrowing to 32 bits comes
    // after it.
    return divisor > 0.0 ? int32_t(int64_t(double(counter.QuadPart) / divisor)) : 0;
}

SampleClock::SampleClock(double rate) : sampleRate(rate)
{
    if (rate > 0.0) {
        samplesPerMs = rate / 1000.0;
        msPerSample = 1.0 / samplesPerMs;
    }
}

void SampleClock::Resync(uint32_t sampleCount)
{
    referenceEstimate = double(sampleCount) - (double(GetMillisecondClock()) - referenceTime) * samplesPerMs;
}

void SampleClock::SetMidiZero(int32_t offsetMs)
{
    // Taken from the last count stored in the clock, not from the time of this call.
    midiZero = currentSampleCount;
    timeValue = GetMillisecondClock() + offsetMs;
}

SampleClock& GetSampleClock()
{
    static SampleClock clock(44100.0);
    return clock;
}
