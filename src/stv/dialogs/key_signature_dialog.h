// The key signature dialog (dialog 63598): a key chosen with the accidental
// bar and the mode list, previewed on a staff, with the transposition and the
// shift and simplify choices for the range it is written over; and the key
// change over a measure range that the key signature tool and command run
// with the dialog's answers. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kKeySignatureDialogId = IDD_KEY_SIGNATURE;
constexpr int32_t kKeySignatureUndoTextId = IDS_KEY_SIGNATURE_UNDO;

// Items of dialog 63598.
enum : int {
    kKeyDlgPreviewItem = 5,
    kKeyDlgAccidentalBar = 6,
    kKeyDlgModeCombo = 7,
    kKeyDlgRangeRadio = 8,
    kKeyDlgRangeFirst = 9,
    kKeyDlgRangeLast = 11,
    kKeyDlgSingleRadio = 12,
    kKeyDlgSingleMeasure = 13,
    kKeyDlgFromRadio = 15,
    kKeyDlgFromMeasure = 16,
    kKeyDlgTransposeListRadio = 19,
    kKeyDlgTransposeList = 20,
    kKeyDlgChromaticRadio = 21,
    kKeyDlgChromaticList = 22,
    kKeyDlgNoTransposeRadio = 23,
    kKeyDlgShiftBox = 24,
    kKeyDlgSimplifyBox = 25,
    kKeyDlgOptionsLabel = 26,
};

// String lists the dialog fills its combos from.
constexpr int32_t kKeyModeList = 1021;
constexpr int32_t kKeyTransposeList = 1016;
constexpr int32_t kKeyChromaticList = 1020;

// Mode choices of combo 7.
enum : int16_t {
    kKeyModeChoiceMajor = 1,
    kKeyModeChoiceMinor = 2,
    kKeyModeChoiceOther = 3,
};

// The most accidentals the bar offers either way.
constexpr int16_t kKeyDialogMaxAccidentals = 7;

// The dialog's data block, all zero at the start of a run.
struct KEYDIALOGDATA {
    HWND dialog = nullptr;
    uint16_t key = 0;
    int16_t modeChoice = 0;
    HWND preview = nullptr;
    HWND accidentalBar = nullptr;
    uint8_t doRange = 0;
    uint8_t offerOptions = 0;
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    int32_t transposeCode = 0;
    uint8_t shiftLaterKeys = 0;
    uint8_t simplifyKeys = 0;
    int32_t transposeRadio = 0;
    int16_t transposeListSel = 0;
    int16_t chromaticListSel = 0;
};

// Runs the dialog. `code`, `shift` and `simplify` may be null; the
// transposition choices are offered only when all three are given. With
// `callerValues` the three given values are the starting choices; without,
// the choices remembered for the program run are used and the ones chosen
// are remembered on OK. On OK the key, and with the options their choices
// (the two check boxes as they stand), are written back. `first` and `last`
// are passed through unedited. True for OK.
bool RunKeySignatureDialog(HWND parent, uint16_t* key, int16_t* first, int16_t* last, int32_t* code, bool* shift,
                           bool* simplify, bool callerValues);

// The range is not edited in the dialog: doRange off, first and last as given.
void SetInitialRange(KEYDIALOGDATA* data, int16_t first, int16_t last);

// Reads two measure items: a last measure of 0 or less, or past the
// document's measure count, becomes the count. The item that must take the
// focus, or 0 for a valid range (see the code for the order of the tests).
int ReadMeasureRangeItems(HWND dialog, int firstItem, int lastItem, int16_t* first, int16_t* last);
// The item when its measure is 0 or less or past the measure count, else 0.
int ReadMeasureItem(HWND dialog, int item, int16_t* measure);

// The transposition code of the radio and the two list selections (1-based):
// radio 19 gives list 20's selection + 2, radio 21 gives 5 for list 22's
// first item and 2 otherwise, any other radio 1.
int32_t KeyTranspositionCode(int32_t radio, int16_t transposeListSel, int16_t chromaticListSel);

// Writes the key over first..last: staff 0 the measures' keys, else that
// staff's independent keys. With shift, later standard keys move by the
// first measure's change (simplified with `simplify`); a code above 0
// updates the music of each measure from its old key to its new one. The
// frames of the range are saved again and multimeasure rests repaired at a
// boundary where the key now changes.
void ChangeKeySignatureInRegion(uint16_t key, int16_t first, int16_t last, bool shift, bool simplify, int32_t code,
                                int16_t staff, bool waitCursor);

// The remembered choices back to their start values (radio 19, simplify on,
// both lists on item 1): a new program run.
void ResetKeyDialogChoices();
