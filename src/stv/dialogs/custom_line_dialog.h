// The custom line dialog (template 5036): one custom line's drawing (solid,
// dashed or a repeated character), its two ends, its five texts, its flags
// and four adjustments, with a live preview. The dialog works on a copy;
// the caller's line changes only on OK, and the caller saves it. UI thread
// only; works on the current document.
#pragma once

#include <cstdint>

#include "stv/dialogs/custom_line_sample.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/records/fontspec.h"
#include "win32/wintypes.h"

constexpr int32_t kCustomLineDialog = 5036;
// The line-type names: consecutive strings from here on.
constexpr int32_t kCustomLineTypeNames = 4095;
// The undo text of the edits made by the text slots.
constexpr int32_t kCustomLineTextUndoId = 5793;
// What a line gets when it first becomes dashed or a character line (1/64
// VVPU for the lengths).
constexpr int16_t kCustomLineFirstWidth = 224;
constexpr int16_t kCustomLineFirstDash = 1152;
constexpr int16_t kCustomLineFirstCharacter = 126;
constexpr int32_t kCustomLineFirstBaseline = -88;

// Items of dialog 5036.
enum : int {
    kCustomLineTypeCombo = 5,
    kCustomLineWidth = 7,
    kCustomLineDashLength = 9,
    kCustomLineDashSpace = 11,
    kCustomLineCharacterField = 13,
    kCustomLineCharacterChooser = 14,
    kCustomLineBaseline = 16,
    kCustomLineFontButton = 17,
    kCustomLineFontLabel = 18,
    // Start end: radios none, preset, custom, hook; the three value fields
    // and the two arrowhead choosers between them.
    kCustomLineStartRadioNone = 19,
    kCustomLineStartRadioPreset = 20,
    kCustomLineStartRadioCustom = 21,
    kCustomLineStartRadioHook = 22,
    kCustomLineStartPresetId = 23,
    kCustomLineStartPresetChooser = 24,
    kCustomLineStartCustomId = 25,
    kCustomLineStartCustomChooser = 26,
    kCustomLineStartHookLength = 27,
    kCustomLineEndRadioNone = 28,
    kCustomLineEndRadioPreset = 29,
    kCustomLineEndRadioCustom = 30,
    kCustomLineEndRadioHook = 31,
    kCustomLineEndPresetId = 32,
    kCustomLineEndPresetChooser = 33,
    kCustomLineEndCustomId = 34,
    kCustomLineEndCustomChooser = 35,
    kCustomLineEndHookLength = 36,
    // Text slot N (0 to 4): its field 38 + 3N and its edit button 39 + 3N;
    // its position button 54 + N.
    kCustomLineFirstTextField = 38,
    kCustomLineFirstTextEdit = 39,
    kCustomLineFirstTextPosition = 54,
    kCustomLinePreview = 59,
    kCustomLineLevelCheck = 62,
    kCustomLineStartAdjust = 64,
    kCustomLineAfterStartCheck = 65,
    kCustomLineContinueAdjust = 67,
    kCustomLineAfterContCheck = 68,
    kCustomLineEndAdjust = 70,
    kCustomLineBeforeEndCheck = 71,
    kCustomLineVerticalAdjust = 73,
};

// The dialog's working record: the copy of the line, and what survives a
// change of the line type.
struct CustomLineDialogRecord {
    CustomLine line;
    int16_t width = kCustomLineFirstWidth;
    int16_t dashLength = kCustomLineFirstDash;
    int16_t dashSpace = kCustomLineFirstDash;
    int16_t character = kCustomLineFirstCharacter;
    FONTSPEC font{};
    int32_t baseline = kCustomLineFirstBaseline;
    bool ready = false;
    HFONT characterFont = nullptr;
};

// The working record of a line as the dialog starts it.
CustomLineDialogRecord StartCustomLineRecord(const CustomLine& line);

// True on OK with the edited definition in `line`; the score views are
// redrawn either way.
bool EditCustomLine(HWND parent, CustomLine& line);

INT_PTR CustomLineDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
