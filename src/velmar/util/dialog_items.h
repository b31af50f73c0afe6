// Numbers, combo boxes, lengths and enabling of dialog items: the small
// helpers every dialog procedure reads and writes its items through.
#pragma once

#include <cstdint>

#include "velmar/util/format_measurement.h"
#include "win32/winuser.h"

// The item's text as a number held to -32768..32767 (0 when it holds none).
int16_t GetDlgItemShort(HWND dialog, int item);
// The item's text as a number held to 0..65535; 0 for a null dialog or no
// number.
uint16_t GetDlgItemUShort(HWND dialog, int item);
void SetDlgItemShort(HWND dialog, int item, int16_t value);
void SetDlgItemUShort(HWND dialog, int item, uint16_t value);
void SetDlgItemLong(HWND dialog, int item, int32_t value);
// The item's text as a signed 32-bit number (held to the range).
int32_t GetDlgItemLong(HWND dialog, int item);

void EnableDlgItem(HWND dialog, int item);
// Moves the focus on first when the item has it.
void DisableDlgItem(HWND dialog, int item);
void EnableDlgItemIf(HWND dialog, int item, bool enable);
void HideDlgItem(HWND dialog, int item);
void FocusDlgItem(HWND dialog, int item);
// Repaints the window at once (erasing first when asked).
void RedrawWindowNow(HWND window, bool erase);

// Fills the combo box with the entries of a list resource of the resource
// library (one entry a line); false when the resource is missing.
bool FillComboFromResource(HWND dialog, int combo, int resourceId);
// The selection as a 1-based position; 0 selects nothing.
void SetComboSel(HWND dialog, int combo, int position);
// The 1-based position of the selection, 0 when none.
int GetComboSel(HWND dialog, int combo);
// The number in the selected entry's text (0 when none is selected).
int32_t GetComboNumber(HWND dialog, int combo);
// Selects the entry that shows the number; when there is none it is added
// in numeric order (when asked) and selected. False when not found nor added.
bool SelectComboItemByNumber(HWND dialog, int combo, int32_t value, bool addWhenMissing);

// Measurement fields: a length in VVPU shown in a unit (0 the current one)
// with 5 decimals, and read back from at most 49 typed characters, a unit
// letter overriding the unit. Long and Short are whole VVPU, Fixed and
// FixedShort 1/64 VVPU; reading clamps to the form's range first.
void SetDlgItemMeasurement(HWND dialog, int item, double value, int32_t unit);
double GetDlgItemMeasurement(HWND dialog, int item, int32_t unit);
void SetDlgItemMeasurementLong(HWND dialog, int item, int32_t value, int32_t unit);
int32_t GetDlgItemMeasurementLong(HWND dialog, int item, int32_t unit);
void SetDlgItemMeasurementShort(HWND dialog, int item, int16_t value, int32_t unit);
int16_t GetDlgItemMeasurementShort(HWND dialog, int item, int32_t unit);
void SetDlgItemMeasurementFixed(HWND dialog, int item, int32_t value64, int32_t unit);
int32_t GetDlgItemMeasurementFixed(HWND dialog, int item, int32_t unit);
void SetDlgItemMeasurementFixedShort(HWND dialog, int item, int16_t value64, int32_t unit);
int16_t GetDlgItemMeasurementFixedShort(HWND dialog, int item, int32_t unit);

// Plain decimal fields in the locale's decimal separator: trailing zeros
// and a trailing separator dropped; reading takes the leading number of at
// most 48 characters.
void SetDlgItemDouble(HWND dialog, int item, double value, int decimals);
double GetDlgItemDouble(HWND dialog, int item);
void SetDlgItemFloat(HWND dialog, int item, float value, int16_t decimals);
float GetDlgItemFloat(HWND dialog, int item);

// A timing offset in VDU shown as percent of a quarter note with two
// decimals, and read back to VDU.
void SetDlgItemDisplayUnits(HWND dialog, int item, int16_t vdu);
int16_t GetDlgItemDisplayUnits(HWND dialog, int item);

// Shows a font, its size and effects as text in the item.
void SetDlgItemFontValues(HWND dialog, int item, int16_t fontId, int16_t size, uint16_t effects);
// Turns a placeholder item into a child window of the same place and id
// that runs the procedure; `data` is kept as its user data. Null when the
// item is missing.
HWND CreateDispControl(HWND dialog, int item, WNDPROC procedure, void* data);
