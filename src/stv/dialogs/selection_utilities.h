// Two utilities over the entries of a region (only the current layer while
// the view shows the active layer only), each one undoable edit that a user
// break cancels: one articulation put on every note entry, and the manual
// adjustments of the entry-attached smart shapes taken away. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/eregion.h"
#include "resources/resource_ids.h"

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

constexpr int32_t kResetSmartShapesUndoText = 5970;

// Resets the end-point and control-point adjustments of every
// entry-attached smart shape marked on an entry of the region, saving only
// the shapes that change; false after a user break (nothing kept).
bool ResetSmartShapeAdjustmentsInRegion(const EREGION& region);

// The Edit menu's ways to the two utilities over the current selection.
constexpr uint32_t kCommandApplyArticulation = ID_EDIT_APPLY_ARTICULATION_TO_SELECTION;
constexpr uint32_t kCommandResetSmartShapes = ID_EDIT_RESET_SMART_SHAPE_ADJUSTMENTS;
// Whether the command is one of the two and the current selection is not
// empty.
bool CanRunSelectionUtility(uint32_t command);
// Runs the command's utility over the current selection; false for another
// command or an empty selection.
bool RunSelectionUtility(uint32_t command);
