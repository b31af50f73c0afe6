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

class KeySpec;
struct TIMESIG;

// The frames of the staff measure's four layers (with `currentLayerOnly`
// only the current layer's; the others are emptied), laid out over the
// cell as the page shows it: positioned over its tracker's width less the
// measure's front and back space, with note ids and the clef, and, for the
// layers other than the current one, their note positions. False when the
// cell has no tracker on the page or its measure does not exist.
bool LoadCellLayerFrames(LAYERFRAMES& set, int16_t staff, int16_t measure, const KeySpec& key,
                         const TIMESIG& timeSig, bool currentLayerOnly);
// Draws the current layer's frame of the set at the cell's place on the
// drawing in progress, prepared through the cell's staff-attribute ranges;
// the shown bit each entry got for drawing is copied back into the set.
void DrawCurrentLayerFrame(LAYERFRAMES& set, int16_t staff, int16_t measure, float scale);
// The other layers with entries, unless the view shows the current layer
// alone.
void DrawOtherLayerFrames(LAYERFRAMES& set, int16_t staff, int16_t measure, float scale);
