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

// The driver's entry points, bound by export ordinal when it loads.
struct StvMidiProcTable {
    typedef uint32_t (*ResoMIDIProc)();

    // True when every required entry point is bound.
    bool IsComplete() const;
    // Every slot null.
    void Clear();

    ResoMIDIProc StvResoMIDI = nullptr;  // ordinal 12, required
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
};
