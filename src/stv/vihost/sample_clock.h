// SampleClock: relates the audio engine's running sample count to the MIDI
// driver's milliseconds, so that every event queued for a plug-in reaches
// the right sample of the right block. One program-wide clock at 44100 Hz.
#pragma once

#include <cstdint>

// Milliseconds since system start from the high-resolution counter.
int32_t GetMillisecondClock();

class SampleClock {
public:
    explicit SampleClock(double rate);

    // reference estimate := sampleCount − (now − reference time) × samples per ms.
    void Resync(uint32_t sampleCount);
    // MIDI time 0 is the current sample count from now on.
    void SetMidiZero(int32_t offsetMs);

    double sampleRate = 0.0;
    double samplesPerMs = 0.0;
    double msPerSample = 0.0;
    double referenceTime = 0.0;
    double referenceEstimate = 0.0;
    int32_t timeValue = 0;
    uint32_t midiZero = 0;
    uint32_t currentSampleCount = 0;
    uint8_t hold = 0;
};

SampleClock& GetSampleClock();
