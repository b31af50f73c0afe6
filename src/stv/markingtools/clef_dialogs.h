// The clef dialogs of the clef tool: the mid-measure clef dialog that edits
// one clef-list entry (or hands it on as a clef change), the chooser of one
// of the palette clefs, and the editor of the document's clef definitions
// working on eight copies. UI thread only.
#pragma once

#include <cstdint>

#include "stv/markingtools/clef_palette.h"
#include "velmar/layout/clef_list.h"
#include "velmar/options/clef_definitions.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kMidMeasureClefDialogId = IDD_MID_MEASURE_CLEF;

// Items of the mid-measure clef dialog.
enum : int {
    kMidClefFirstCell = 5,
    kMidClefSize = 23,
    kMidClefMovable = 25,
    kMidClefShowChanged = 26,  // show mode 0, 1 (27), 2 (28)
    kMidClefPosition = 31,
    kMidClefUnit = 32,
    kMidClefHorizontal = 34,
    kMidClefVertical = 36,
    kMidClefOption = 37,
    kMidClefAsChange = 39,
};
// The combo list of the position units: beats, then VDU.
constexpr int kClefPositionUnitList = 1012;

// What the mid-measure clef dialog edits.
struct MidMeasureClefDialogData {
    CLEFENUM entry;
    int16_t staff = 0;
    int16_t measure = 0;
    bool applyAsClefChange = false;
    int16_t positionUnit = kClefPositionBeats;
    ClefPaletteBlock palette;
};

INT_PTR MidMeasureClefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// Runs dialog 434 on the entry of the staff measure; on OK the edited entry
// and whether the user asked to apply it as a clef change come back.
bool EditMidMeasureClefEntry(CLEFENUM* entry, bool* applyAsClefChange, int16_t staff, int16_t measure);

// The clef chooser: the eight palette clefs, one of which is picked (a
// double click picks and confirms).
constexpr int32_t kClefChooserDialogId = IDD_CLEF_CHOOSER;
constexpr int kClefChooserFirstCell = 5;  // the eight cells, 5 to 12
// Runs the chooser over `parent` with `*clef` picked (a clef outside the
// palette as clef 0); true on OK with the picked clef in `*clef`.
bool ChooseClef(HWND parent, int16_t* clef);

// Items of the clef definition editor.
enum : int {
    kClefDefCharacterLabel = 23,
    kClefDefCharacter = 24,
    kClefDefMiddleC = 25,
    kClefDefBaseline = 27,
    kClefDefFineOffset = 29,
    kClefDefDocumentFont = 30,
    kClefDefFontButton = 31,
    kClefDefEditShape = 32,
    kClefDefShapeId = 33,
    kClefDefSelectShape = 34,
    kClefDefAsCharacter = 35,
    kClefDefAsShape = 36,
    kClefDefResetOne = 37,
    kClefDefResetAll = 38,
};

// The editor of the definitions of the eight palette clefs, on a dialog
// window the caller made. Its working copies go back to the document only
// when the caller stores them.
class ClefDefEditor {
public:
    explicit ClefDefEditor(HWND window = nullptr);

    // The current working definition into the items.
    void ShowCurrent();
    // Character, shape id, middle C, baseline and fine offset back from the
    // items; the flag word is the radios' and check box's business.
    void ReadCurrent();
    // Enables the items that apply to the current definition's form.
    void UpdateButtons();

    HWND window = nullptr;
    int16_t current = 0;
    ClefDef working[kClefPaletteCells]{};

private:
    bool updating = false;
};
