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

// Display controls: custom-painted areas in place of a placeholder item.
// The control keeps its callback in window word 0 and its data in window
// word 8 (pointer-sized words, 16 extra bytes); every message goes to the
// callback as (control, message, wParam, lParam, data), which does its own
// default processing.
using DisplayControlCallback = INT_PTR (*)(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data);
constexpr int kDispControlCallbackWord = 0;
constexpr int kDispControlDataWord = 8;
constexpr int kDispControlExtraBytes = 16;
constexpr int kDispControlClassStringId = 2007;
// The class (named by string 2007 of the program, "StvDispControl" where the
// program's strings are not loaded); registered once, true when it exists.
bool RegisterDisplayControlClass(HINSTANCE program);
LRESULT CALLBACK DisplayControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// The placeholder's place, id and style (a static frame style gets a
// border); a missing placeholder gives a one-pixel control at the dialog's
// origin. Null only when the window cannot be made.
HWND CreateDispControl(HWND dialog, int item, DisplayControlCallback callback, void* data);
// The data word of a display control.
void* GetWindowUserWord(HWND control);
void SetWindowUserWord(HWND control, void* value);
DisplayControlCallback GetDispControlCallback(HWND control);

// ---- Typed item fields -----------------------------------------------------
void ClearDlgItemText(HWND dialog, int item);
bool IsDlgItemTextEmpty(HWND dialog, int item);
void CheckDlgItem(HWND dialog, int item);
void UncheckDlgItem(HWND dialog, int item);
// Unchecks `other`, checks `checked`; answers `checked`.
int SelectRadioOfPair(HWND dialog, int checked, int other);
// 1 checked, 2 indeterminate, anything else unchecked (and 0 when read).
void SetDlgItemTriState(HWND dialog, int item, int state);
int GetDlgItemTriState(HWND dialog, int item);

// "$" and at least `minDigits` (0..31) upper-case hexadecimal digits.
void SetDlgItemHex(HWND dialog, int item, uint32_t value, int minDigits);
// "$", "0x" or "0X" read hexadecimal (a top-bit value comes back negative),
// "-" a negative decimal, else decimal; up to the end or a blank. Any other
// character makes the text read as 0.
int32_t GetDlgItemHexOrDecimal(HWND dialog, int item);
// The integer at the start of a text; valid when a blank or the end follows
// its digits. A "-" without `allowMinus` is invalid (0).
int32_t ParseSignedDecimal(const char* text, bool* valid, bool allowMinus);

// Channel and program numbers 0..127 shown as 1..128.
void SetDlgItemOneBased(HWND dialog, int item, uint8_t value);
// Typed 1..128 give 0..127; 0, an empty item and anything above give 127
// (the low byte less one, modulo 256).
uint8_t GetDlgItemOneBased(HWND dialog, int item);
void SetDlgItemByte(HWND dialog, int item, uint8_t value);
uint8_t GetDlgItemMidiByte(HWND dialog, int item);
void SetDlgItemOneBasedShort(HWND dialog, int item, int16_t value);
// The typed value less one; with `allowNone` an empty item is -1 (none).
int16_t GetDlgItemOneBasedOrNone(HWND dialog, int item, bool allowNone);
// Pitch wheel 0..16383 shown as -8192..8191.
void SetDlgItemPitchWheel(HWND dialog, int item, uint16_t value);
uint16_t GetDlgItemPitchWheel(HWND dialog, int item);
// A value in hundredths shown with at most two decimals, read back rounded.
void SetDlgItemHundredths(HWND dialog, int item, int32_t value);
int32_t GetDlgItemHundredths(HWND dialog, int item);

// "hours:minutes:seconds.fraction" in milliseconds (absent fields 0),
// clamped to the 32-bit range.
int32_t ParseClockTime(const char* text);
int32_t GetDlgItemClockTime(HWND dialog, int item);

// Windows-1252 bytes 0x80..0x9F and their Unicode characters.
uint16_t Cp1252ToUnicode(uint8_t byte);
bool UnicodeToCp1252(uint16_t codePoint, uint8_t* byte);
// One character: bytes 0x80..0x9F shown as their Unicode characters and
// mapped back; other characters read as their low 8 bits.
uint8_t GetDlgItemChar(HWND dialog, int item, uint8_t out[2]);
void SetDlgItemChar(HWND dialog, int item, const uint8_t* byte);
uint16_t GetDlgItemCharWord(HWND dialog, int item);
void SetDlgItemCharWord(HWND dialog, int item, uint16_t word);
uint8_t GetDlgItemCharByte(HWND dialog, int item);
void SetDlgItemCharByte(HWND dialog, int item, uint8_t byte);

// When not valid: selects the item's whole text (and focuses it) and beeps.
bool RequireDlgItemValid(HWND dialog, int item, bool valid);

// A progress field updated from a long operation: after the first update,
// at most one per 100 ms of the tick count.
class ThrottledDlgItem {
public:
    ThrottledDlgItem(HWND dialog, int itemId) : dialog_(dialog), itemId_(itemId) {}
    bool AllowUpdate();
    void Reset();
    void SetNumber(uint16_t value);
    void SetText(const char* text);
    void SetStringID(int32_t stringId);

private:
    int32_t nextTick_ = 0;
    bool shown_ = false;
    HWND dialog_;
    int32_t itemId_;
    uint16_t lastNumber_ = 0;
    int32_t lastStringId_ = 0;
    char lastText_[256] = {};
};

// ---- Layout, validation, times and fonts -----------------------------------
// Moves each listed item by (dx, dy); the list ends at the first 0.
void OffsetDlgItems(HWND dialog, int dx, int dy, bool repaint, int firstItem, ...);
// The first page is valid when it is 1 or a page of the current part; the
// second when it is 0 (empty) or not below the first. Each invalid item is
// marked (the second only when the first was valid); true when both are valid.
bool ValidatePageRangeItems(HWND dialog, int fromItem, int toItem);

struct TimeCodeValue;
// "%d:%d:%d:%d" (hours, minutes, seconds, frames; absent fields 0), each a
// byte, with the document's time-code rate.
void GetDlgItemTimecode(HWND dialog, int item, TimeCodeValue* out);
// "h:mm:ss:ff".
void SetDlgItemTimecode(HWND dialog, int item, const TimeCodeValue& value);
// The playback time in the given format kind of the time texts.
void SetDlgItemClockTime(HWND dialog, int item, int32_t time, int32_t formatKind);

// A duration in VDU shown in the user's timing unit with two decimals, and
// read back to VDU.
void SetDlgItemTimingValue(HWND dialog, int item, int16_t vdu);
int16_t GetDlgItemTimingValue(HWND dialog, int item);

class FONTSPEC;
class BitVector;
// The font's description (name, the size when asked, the style words when
// asked), at most 127 characters.
void SetDlgItemFontDescription(HWND dialog, int item, const FONTSPEC& font, bool withSize, bool withStyle);
// A font, its size and effects as text in the item.
void SetDlgItemFontValues(HWND dialog, int item, int16_t fontId, int16_t size, uint16_t effects,
                          bool withSize = true, bool withStyle = true);
// The description with every part the mask marks as differing shown as mixed.
void SetDlgItemFontDescriptionMixed(HWND dialog, int item, const FONTSPEC& font, const BitVector& mask);
