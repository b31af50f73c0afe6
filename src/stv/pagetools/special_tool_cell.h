// The special tools' working cell: the layer frames of the staff measure the
// note-adjustment tools edit, with the entry and the note they point at.
// One process-wide instance. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/reports/layer_frames.h"

class TENTRY;
struct ENOTE;

class SpecialToolCell {
public:
    SpecialToolCell() = default;
    SpecialToolCell(const SpecialToolCell&) = delete;
    SpecialToolCell& operator=(const SpecialToolCell&) = delete;

    // The entry at the entry index in the current layer's frame; null for a
    // negative index or one past its last entry.
    TENTRY* GetCurrentEntry();
    // The note at the note index of the current entry; null for a negative
    // or too large note index, or without a current entry.
    ENOTE* GetCurrentNote();
    // The last entry of the current layer's frame; null when it has none.
    TENTRY* GetLastEntry();

    LAYERFRAMES frames;
    int16_t entryIndex = -1;  // -1: none
    int16_t noteIndex = -1;   // -1: none
    int16_t flags = 0;
};

SpecialToolCell& GetSpecialToolCell();
