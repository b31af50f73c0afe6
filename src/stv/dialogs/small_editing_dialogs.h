// The small dialogs of the selection-based editing commands: a count (how
// many measures to add or insert, or a plain number), the layer flags, the
// yes/no question before a region operation, and the transposition
// interval seeded from a caller's values. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The count dialogs and the item that holds the count.
constexpr int32_t kAddMeasuresCountDialog = IDD_INSERT_MEASURES;
constexpr int32_t kInsertMeasuresCountDialog = IDD_INSERT_MEASURE_COUNT;
constexpr int32_t kPlainNumberDialog = IDD_PLAIN_NUMBER;
constexpr int kNumberDialogField = 5;

// The procedure of the three: the field starts at 1, selected; OK answers
// the count typed, Cancel 0. A count below 1, or more than a measure
// number holds, answers 0 (after a warning beep for a negative one), so
// no command runs on it.
INT_PTR NumberDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
int32_t AskMeasureCount(HWND parent);
int32_t AskInsertMeasureCount(HWND parent);
int32_t AskNumber50426(HWND parent);

// Dialog 251: check boxes 5 to 9 stand for bits 0x4, 0x1, 0x2, 0x8 and 0x20
// of the flags word, check 10 for the option byte; both written on OK.
constexpr int32_t kLayerFlagsDialog = IDD_LAYER_FLAGS;
constexpr int kLayerFlagsOptionCheck = 10;
bool LayerFlagsDialog(HWND parent, uint16_t* flags, uint8_t* option);

// Message 7003 with the argument, Yes and No with the warning icon; true
// for Yes.
constexpr int32_t kRegionOperationQuestion = IDS_REGION_OPERATION_QUESTION;
bool ConfirmRegionOperation(const char* argument);

// The remembered transposition seeded from the caller (diatonic mode with
// the diatonic interval, else chromatic mode with the chromatic one, and
// the flag when given), then the interval dialog: its answer, with the
// outputs written from the remembered settings in every case.
bool TransposeIntervalDialogWith(HWND parent, int16_t* diatonic, int16_t* chromatic, uint8_t* flag,
                                 bool diatonicMode);
