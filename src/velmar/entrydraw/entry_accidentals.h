// Accidental placement: the accidentals of one chord stacked in columns to
// the left of its noteheads, so that two signs of one column keep a
// document-set distance. With cross-layer placement the accidentals of the
// other layers' entries at the same time take part in the column layout
// (they are only measured here; each layer draws its own). Accidentals the
// user moved keep their own place.
//
// The drawing itself is EntryDrawCtx::PlaceAccidentals (entry_draw_ctx.h);
// the column assignment is kept apart so that it can be checked alone.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

class TENTRY;

// One accidental of the working list.
struct AcciPosInfo {
    int16_t displacement = 0;  // diatonic step in its entry's pitch context
    int16_t column = 0;        // 0 nearest the noteheads; -1 placed by its own offsets
    uint8_t placed = 0;
    uint8_t ownEntry = 0;      // of the entry being drawn
    int32_t noteIndex = 0;
    int32_t notePos = 0;       // VVPU, y up
    uint8_t manuallyPlaced = 0;
    TENTRY* entry = nullptr;   // not owned
};

// The least vertical distance (VVPU) between two accidentals of one column:
// the entry's line spacing (1/64 VVPU) rounded to VVPU, scaled by font
// scaling / uniform scale and rounded, halved (one staff step), times the
// clearance in steps.
int32_t AccidentalColumnGap(int32_t lineSpace64, float fontScaling, float uniformScale, int16_t clearance);

// Gives every element a column. Passes run over the list (sorted by
// notePos, lowest first), first from the highest note down; each pass fills
// one column with whatever fits and a pass that placed a single accidental
// turns the scan round for the next. Without cross-layer placement a
// manually placed element gets column -1; with it, an element fits only
// together with its octaves in any layer, which then share its column (a
// unison does not).
void AssignAccidentalColumns(STVLIST<AcciPosInfo>& list, int32_t minGap, bool crossLayer, int32_t diatonicSteps);
