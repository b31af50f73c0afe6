// The clef palette: eight cell controls on a dialog, cell i showing clef i,
// of which the user picks one (a double click may confirm the dialog); the
// switch that makes the cells show their metatool keys; the clef preview
// control of the option pages; and the position units of the mid-measure
// clef dialog. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/options/clef_definitions.h"
#include "win32/wintypes.h"

constexpr int16_t kClefPaletteCells = 8;
constexpr uint16_t kNoClefPreview = 0xFFFF;

struct ClefPaletteBlock;

struct ClefPaletteCell {
    ClefPaletteBlock* palette = nullptr;
    bool highlighted = false;
    int16_t index = 0;
    ClefDef definition{};
};

struct ClefPaletteBlock {
    ClefPaletteCell cells[kClefPaletteCells];
    int16_t selected = 0;
    int32_t firstItem = 0;
    bool doubleClickConfirms = true;
};

namespace ClefPalette {
// Every cell takes the document's definition of its clef; clef 0 selected,
// first item 0, a double click confirms.
void Init(ClefPaletteBlock* palette);
// Replaces the eight placeholders from `firstItem` by cell controls and
// checks the selected clef's cell.
void Attach(ClefPaletteBlock* palette, HWND dialog, int32_t firstItem, bool doubleClickConfirms);
void CheckSelected(const ClefPaletteBlock* palette, HWND dialog, int32_t firstItem);
}  // namespace ClefPalette

// The cell becomes the selected one (the previous one unchecked) and the
// dialog hears WM_COMMAND with the cell's item id.
void SelectClefCell(HWND cellWindow, ClefPaletteCell* cell, ClefPaletteBlock* palette);

// Where a cell of `client` draws: the staff with its clef in `picture`
// and, with the key shown, "(K)" in `key`, a band across the cell under the
// picture, so that neither covers the other. Without the key the picture
// fills the cell and `key` is empty at its bottom.
struct ClefCellPlaces {
    RECT picture{};
    RECT key{};
};
ClefCellPlaces ClefCellLayout(const RECT& client, bool withKey);

// Whether the cells show their metatool keys; answers the previous value.
bool SetShowClefMetatoolKeys(bool on);
bool GetShowClefMetatoolKeys();

namespace ClefPreview {
HWND Attach(HWND dialog, int item, int16_t clef);
void Set(HWND dialog, int item, int16_t clef);
// kNoClefPreview when the item or its data is missing.
uint16_t Get(HWND dialog, int item);
}  // namespace ClefPreview

// The mid-measure clef dialog's position units.
enum : int16_t {
    kClefPositionBeats = 1,
    kClefPositionVdu = 2,
};
// A position as the dialog shows it: the beat index from 1, or VDU.
double ClefPositionToUnit(int32_t vdu, int16_t unit, int16_t staff, int16_t measure);
int32_t ClefPositionFromUnit(double value, int16_t unit, int16_t staff, int16_t measure);
// A size of 0 or less typed into the dialog: the default clef-change size.
int16_t ClefSizeFromDialog(int32_t typed);
