// Putting one articulation on every note of the selection: the user picks
// the definition, and each note entry of the region (only the current
// layer while the view shows the active layer only) gets one assignment of
// it, all in one undoable edit that a user break cancels. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/eregion.h"

constexpr int32_t kApplyArticulationUndoText = 5213;

// What the walk puts on the entries and which entries it takes.
struct ArticulationApplication {
    int16_t definition = 0;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    // 0: an entry whose marked notes are not all also of the second kind is
    // passed over.
    uint8_t takeMarkedNotes = 1;
    // 0: an entry whose every note is of the second kind is passed over.
    uint8_t takeSecondKindOnly = 0;
    int32_t shortest = 1;
    int32_t longest = 0x7FFFFFFF;
};

// Applies the articulation over the region; false when the definition does
// not load (nothing opened) or the user broke off (the edit cancelled).
bool ApplyArticulationToRegion(const EREGION& region, const ArticulationApplication& application);
// The selection dialog, then ApplyArticulationToRegion; choosing nothing
// changes nothing and opens no edit.
void ApplyArticulationToSelection(const EREGION& region);
