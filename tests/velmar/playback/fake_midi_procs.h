// A complete driver table of in-process stand-ins, for tests that give the
// binding a driver without loading a library. The stand-ins record what the
// host sent; each test replaces the slots it wants to answer differently.
#pragma once

#include <vector>

#include "velmar/playback/stv_midi_binding.h"

namespace fake_midi_procs {

struct FakeMidiSent {
    int16_t queue;
    MIDIPACKET packet;
};

inline std::vector<FakeMidiSent>& SentPackets()
{
    static std::vector<FakeMidiSent> sent;
    return sent;
}

inline int32_t& FakeMidiTimeResets()
{
    static int32_t resets = 0;
    return resets;
}

inline StvMidiProcTable MakeCompleteFakeMidiProcs()
{
    StvMidiProcTable t;
    t.StvMIDIDriverVersion = [](char*, unsigned) -> uint32_t { return 0x0F010000; };
    t.MIDISysInit = [](bool, bool, bool, bool, const char*) -> int16_t { return -1; };
    t.MIDISysTerm = []() { return true; };
    t.StvConfigMIDIDriver = [](HWND, int16_t) {};
    t.StvMIDIStatus = [](bool*, bool*) {};
    t.StvAllocMIDI = [](int16_t, int16_t) { return true; };
    t.StvFreeMIDI = [](int16_t) { return true; };
    t.StvRestoreMIDI = []() { return true; };
    t.StvSyncMIDI = [](int16_t) -> int16_t { return 0; };
    t.StvResoMIDI = []() -> uint32_t { return 1000; };
    t.StvErrorMIDI = [](int16_t*) -> int32_t { return 0; };
    t.StvFilterMIDI = [](int16_t, int16_t) -> int16_t { return 0; };
    t.StvEchoMIDI = [](bool, const void*) { return true; };
    t.StvReportMQ = [](int16_t, int16_t*, int16_t*) { return true; };
    t.StvRcv = [](MIDIPACKET*, bool) { return false; };
    t.StvXmit = [](int16_t queue, const MIDIPACKET* packet) {
        SentPackets().push_back(FakeMidiSent{queue, *packet});
        return true;
    };
    t.StvXmitEmpty = [](bool) { return true; };
    t.StvKillMIDIPlain = []() { return true; };
    t.StvKillMIDI = [](bool) { return true; };
    t.StvTimeMIDI = [](bool reset) -> int32_t {
        FakeMidiTimeResets() += reset ? 1 : 0;
        return 0;
    };
    t.StvSetMIDITimer = [](int32_t time) { return time; };
    t.StvStartMIDI = [](bool) { return true; };
    t.StvStopMIDI = []() { return true; };
    t.StvEtimeMIDI = [](int16_t, int16_t*, int32_t*, int32_t*, int32_t*, int16_t*) -> int32_t { return 0; };
    t.StvZeroQueue = [](int16_t) {};
    return t;
}

// A module handle that names no library: the binding only keeps it.
inline HMODULE FakeMidiModule()
{
    static int module = 0;
    return reinterpret_cast<HMODULE>(&module);
}

}  // namespace fake_midi_procs
