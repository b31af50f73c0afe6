// A stand-in MIDI driver for tests of MIDI input: bound into the driver
// binding's table as if a driver were loaded, it hands out scripted packets,
// answers a clock the test sets, and counts the calls that open and close
// input. Attach in SetUp, Detach in TearDown.
#pragma once

#include <cstdint>
#include <deque>

#include "stvmidi/midi_packet.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/stv_midi_binding.h"

namespace fake_midi_input {

struct FakeMidiDriverState {
    std::deque<MIDIPACKET> packets;
    int32_t clock = 0;
    uint32_t resolution = 1000;
    bool allocOk = true;
    bool startOk = true;
    int allocCalls = 0;
    int freeCalls = 0;
    int startCalls = 0;
    int stopCalls = 0;
    int clockResets = 0;
    int16_t lastAllocCount = 0;
    int16_t lastSyncMode = -1;
    int16_t filterKinds = -1;
    int16_t filterSystem = -1;
};

inline FakeMidiDriverState& FakeMidi()
{
    static FakeMidiDriverState state;
    return state;
}

inline uint32_t FakeResoMIDI()
{
    return FakeMidi().resolution;
}
inline bool FakeAllocMIDI(int16_t, int16_t count)
{
    ++FakeMidi().allocCalls;
    FakeMidi().lastAllocCount = count;
    return FakeMidi().allocOk;
}
inline bool FakeFreeMIDI(int16_t)
{
    ++FakeMidi().freeCalls;
    return true;
}
inline int16_t FakeSyncMIDI(int16_t mode)
{
    FakeMidi().lastSyncMode = mode;
    return 0;
}
inline int16_t FakeFilterMIDI(int16_t kinds, int16_t system)
{
    FakeMidi().filterKinds = kinds;
    FakeMidi().filterSystem = system;
    return 0;
}
inline bool FakeRcv(MIDIPACKET* out, bool peek)
{
    auto& packets = FakeMidi().packets;
    if (packets.empty())
        return false;
    *out = packets.front();
    if (!peek)
        packets.pop_front();
    return true;
}
inline int32_t FakeTimeMIDI(bool reset)
{
    if (reset) {
        ++FakeMidi().clockResets;
        FakeMidi().clock = 0;
    }
    return FakeMidi().clock;
}
inline bool FakeStartMIDI(bool)
{
    ++FakeMidi().startCalls;
    return FakeMidi().startOk;
}
inline bool FakeStopMIDI()
{
    ++FakeMidi().stopCalls;
    return true;
}

inline void AttachFakeMidiDriver()
{
    FakeMidi() = FakeMidiDriverState();
    // A complete table (the binding accepts no other), with the input calls
    // answered from the script.
    StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
    procs.StvResoMIDI = FakeResoMIDI;
    procs.StvAllocMIDI = FakeAllocMIDI;
    procs.StvFreeMIDI = FakeFreeMIDI;
    procs.StvSyncMIDI = FakeSyncMIDI;
    procs.StvFilterMIDI = FakeFilterMIDI;
    procs.StvRcv = FakeRcv;
    procs.StvTimeMIDI = FakeTimeMIDI;
    procs.StvStartMIDI = FakeStartMIDI;
    procs.StvStopMIDI = FakeStopMIDI;
    static int moduleStandIn = 0;
    StvMidiBinding::Attach(reinterpret_cast<HMODULE>(&moduleStandIn), procs);
}

inline void DetachFakeMidiDriver()
{
    StvMidiBinding::Detach();
    FakeMidi() = FakeMidiDriverState();
}

// A channel message as received at `time`.
inline MIDIPACKET FakeMidiMessage(uint8_t status, uint8_t data1, uint8_t data2, int32_t time = 0)
{
    MIDIPACKET packet{};
    packet.time = time;
    packet.status = status;
    packet.dataBytes = 2;
    packet.data[0] = data1;
    packet.data[1] = data2;
    return packet;
}

inline void QueueFakeMidi(const MIDIPACKET& packet)
{
    FakeMidi().packets.push_back(packet);
}

}  // namespace fake_midi_input
