// The instrument list and mixer model of the current document: one object
// for the program, with a row list per kind. The database asks for a rebuild
// whenever another document becomes current.
#pragma once

#include <cstdint>

#include "velmar/mixer/staff_info.h"
#include "velmar/util/stvlist.h"

class InstrumentListModel {
public:
    // Rebuilds the rows from the current document's staves, play settings and
    // audio tracks.
    void Rebuild(int32_t flags);
    // The document the rows were last built for; 0 before the first rebuild.
    int16_t GetBuiltDocument() const { return builtDocument; }
    int32_t GetRebuildFlags() const { return rebuildFlags; }

    uint8_t GetState() const { return state; }
    STVLIST<STAFFINFO>& GetStaffRows() { return staffRows; }
    const STVLIST<STAFFINFO>& GetStaffRows() const { return staffRows; }
    int32_t GetPercent() const { return percent; }
    // The document's master volume. Setting it while the host sends its
    // master gain back goes to the mixer's host link and stores nothing.
    uint16_t GetMasterVolume() const { return masterVolume; }
    void SetMasterVolume(uint16_t value);

private:
    int16_t builtDocument = 0;
    int32_t rebuildFlags = 0;
    uint8_t state = 0;
    STVLIST<STAFFINFO> staffRows;
    int32_t percent = 100;
    uint16_t masterVolume = 127;
};

// The one model of the program.
InstrumentListModel& GetInstrumentListModel();
