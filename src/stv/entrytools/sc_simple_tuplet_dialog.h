// The simple tuplet dialog: the four words of the simple-entry tuplet ratio
// (number of notes, their unit, in the space of, its unit) and whether the
// choice becomes the default that a plain tuplet click uses. A unit of 0
// stands for the duration of the entry the tuplet starts on. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/layout/tuplet_def.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kSimpleTupletDialogId = IDD_SIMPLE_TUPLET;
constexpr int32_t kSimpleTupletUnitList = 1115;

class SCSimpleTupletDialog {
public:
    explicit SCSimpleTupletDialog(HWND parent) : parent(parent) {}
    // Runs the dialog on the ratio: OK (1) writes the four words back and
    // reads the save-as-default box; Cancel (0) leaves both alone.
    int32_t DoModal();

    TupletDef def;
    bool saveAsDefault = false;

private:
    HWND parent = nullptr;
};

// The unit of a list position of the dialog (1-based, 1 the entry's own
// duration: 0) and the position of a unit; a unit not in the list shows as
// the dotted eighth (position 5), a position outside it reads as 0.
int16_t SimpleTupletUnitFromIndex(int32_t index);
int32_t SimpleTupletIndexFromUnit(int16_t unit);
