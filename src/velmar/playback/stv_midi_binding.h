// The host side of the MIDI driver. The program never links the driver: it
// loads it at start-up, binds its entry points into one table and calls it
// only through the guarded wrappers here. A wrapper answers a fixed default
// while no driver is loaded, so the program runs silently without one.
//
// For now the binding carries what the play list and the time arithmetic
// need: the driver's time resolution. Loading by ordinal and the other
// wrappers join the table and the class as the driver's users arrive.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct MIDIPACKET;

// The driver's entry points, bound by export ordinal when it loads.
struct StvMidiProcTable {
    typedef uint32_t (*ResoMIDIProc)();
    typedef bool (*AllocMIDIProc)(int16_t queue, int16_t count);
    typedef bool (*FreeMIDIProc)(int16_t queue);
    typedef int16_t (*SyncMIDIProc)(int16_t mode);
    typedef int16_t (*FilterMIDIProc)(int16_t kindMask, int16_t systemMask);
    typedef bool (*RcvProc)(MIDIPACKET* out, bool peek);
    typedef int32_t (*TimeMIDIProc)(bool reset);
    typedef bool (*StartMIDIProc)(bool startTimer);
    typedef bool (*StopMIDIProc)();

    // True when every required entry point is bound.
    bool IsComplete() const;
    // Every slot null.
    void Clear();

    AllocMIDIProc StvAllocMIDI = nullptr;    // ordinal 6
    FreeMIDIProc StvFreeMIDI = nullptr;      // ordinal 7
    SyncMIDIProc StvSyncMIDI = nullptr;      // ordinal 11
    ResoMIDIProc StvResoMIDI = nullptr;      // ordinal 12, required
    FilterMIDIProc StvFilterMIDI = nullptr;  // ordinal 14
    RcvProc StvRcv = nullptr;                // ordinal 17
    TimeMIDIProc StvTimeMIDI = nullptr;      // ordinal 21
    StartMIDIProc StvStartMIDI = nullptr;    // ordinal 23
    StopMIDIProc StvStopMIDI = nullptr;      // ordinal 24
};

// Ticks per second when no driver answers.
constexpr uint32_t kDefaultMidiResolution = 1000;

class StvMidiBinding {
public:
    // Clears the table without touching the module handle.
    static void ResetProcs();
    // True while a driver module is held.
    static bool IsLoaded();
    // The last step of a successful load: keeps the module and its bound
    // table. A null module or an incomplete table leaves the binding
    // unloaded (table cleared) and answers false.
    static bool Attach(HMODULE module, const StvMidiProcTable& procs);
    // Forgets the module and clears the table; the caller frees the library.
    static void Detach();

    // The driver's time resolution in ticks per second; 1000 without a
    // driver and when the driver answers 0, so time arithmetic never
    // divides by zero.
    static uint32_t StvResoMIDI();

    // MIDI input. Without a driver (or without the entry) each answers false,
    // 0 or nothing, so listening never starts and reads nothing.
    static bool StvAllocMIDI(int16_t queue, int16_t count);
    static bool StvFreeMIDI(int16_t queue);
    static void StvSyncMIDI(int16_t mode);
    static void StvFilterMIDI(int16_t kindMask, int16_t systemMask);
    static bool StvStartMIDI(bool startTimer);
    static bool StvStopMIDI();
    // The next received packet (left in the queue with `peek`); false when
    // none is waiting.
    static bool StvRcv(MIDIPACKET* out, bool peek);
    // The driver's clock; `reset` starts it again from 0.
    static uint32_t StvTimeMIDI(bool reset);
};
