// The clock words of the driver: written by the exports, the input thread
// and the timer thread, read by all of them. Each word is atomic, so a
// reader on another thread sees a whole value, never a torn one.
#pragma once

#include <atomic>
#include <cstdint>

#include "stvmidi/driver_exports.h"

namespace stvmidi {

// The host's sync options (MidiSyncOptions), each word atomic: the host sets
// them while the timer and input threads read them.
struct SyncOptionWords {
    std::atomic<int16_t> version{0};
    std::atomic<int16_t> tapSource{-1};
    std::atomic<uint8_t> spaceBarTaps{1};
    std::atomic<int16_t> countInTaps{4};
    std::atomic<int32_t> msPerUnit{0};
    std::atomic<uint8_t> movieSync{0};
    std::atomic<uint8_t> offlineTime{0};
};

struct MidiClockState {
    std::atomic<int16_t> syncMode{0};      // 0, 1 milliseconds; 2 MIDI clock; 3 none; 4 tap tempo
    std::atomic<int32_t> clockStart{0};    // modes 0, 1, 3: system time of clock 0; 2, 4: start position
    std::atomic<int16_t> syncState{0};     // modes 2 and 4: 0 waiting, 1 started or counting in, 2 running
    std::atomic<int32_t> clockCount{0};    // mode 2: MIDI clocks counted
    std::atomic<int32_t> lastClockTime{0};
    std::atomic<int32_t> clockInterval{0};
    std::atomic<int32_t> lastTapTime{0};
    std::atomic<int32_t> prevTapTime{0};
    std::atomic<int32_t> curTapLen{0};
    std::atomic<int32_t> tapUnits{0};
    std::atomic<int32_t> tapTotal{0};
    std::atomic<int16_t> countIn{0};
    std::atomic<uint16_t> period{4};
    std::atomic<uint32_t> timerId{0};
    std::atomic<bool> inDrain{false};
    // While the timer's drain sends a packet that has come due: its time is
    // on the playback clock, and it is to sound now.
    std::atomic<bool> sendingDuePacket{false};
    std::atomic<bool> spaceWasDown{false};
    SyncOptionWords options;
    std::atomic<uint16_t> kindMask{0};
    std::atomic<uint16_t> systemMask{0};
    std::atomic<int32_t> midiInLatency{0};   // ms taken off MIDI input times
    std::atomic<int32_t> pitchInLatency{30}; // ms taken off pitch-recognition times
};

MidiClockState& Clock();

// The system's millisecond clock.
int32_t SystemTime();
// a - b on the wrapping 32-bit millisecond clock.
int32_t ClockDifference(int32_t a, int32_t b);
// Sets the MIDI clock count from clocks plus a position in engine units.
void SetClockPosition(int32_t clocks, int32_t position);

}  // namespace stvmidi
