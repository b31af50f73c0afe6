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
    // The document's master volume: the volume of its master channel spec
    // (the master defaults when it stores none). Setting it while the host
    // sends its master gain back goes to the mixer's host link and stores
    // nothing; otherwise the value is switched on and stored in one undoable
    // edit, a running playback hears it and the mixer's master fader follows
    // when the volume had been off.
    uint16_t GetMasterVolume() const;
    void SetMasterVolume(uint16_t value);

private:
    int16_t builtDocument = 0;
    int32_t rebuildFlags = 0;
    uint8_t state = 0;
    STVLIST<STAFFINFO> staffRows;
    int32_t percent = 100;
};

// The undo text of a volume change.
constexpr int32_t kVolumeUndoId = 64839;

// The one model of the program.
InstrumentListModel& GetInstrumentListModel();
