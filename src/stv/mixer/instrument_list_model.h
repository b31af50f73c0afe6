// The instrument list and mixer model of the current document. The database
// asks for a rebuild whenever another document becomes current.
#pragma once

#include <cstdint>

class InstrumentListModel {
public:
    // Rebuilds the rows from the current document's staves, play settings and
    // audio tracks.
    void Rebuild(int32_t flags);
    // The document the rows were last built for; 0 before the first rebuild.
    int16_t GetBuiltDocument() const { return builtDocument; }
    int32_t GetRebuildFlags() const { return rebuildFlags; }

private:
    int16_t builtDocument = 0;
    int32_t rebuildFlags = 0;
};

// The one model of the program.
InstrumentListModel& GetInstrumentListModel();
