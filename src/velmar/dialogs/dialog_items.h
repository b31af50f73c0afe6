// Numbers, combo boxes, lengths and enabling of dialog items: the small
// helpers every dialog procedure reads and writes its items through.
#pragma once

#include <cstdint>

#include "velmar/util/format_measurement.h"
#include "win32/wingdi.h"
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

// True when the item was enabled already.
bool EnableDlgItem(HWND dialog, int item);
// Moves the focus on first when the item has it (DisableWindowKeepFocus);
// true when the item was enabled before.
bool DisableDlgItem(HWND dialog, int item);
void EnableDlgItemIf(HWND dialog, int item, bool enable);
// False for a missing item; hides it and disables it keeping the focus.
bool HideDlgItem(HWND dialog, int item);
// Posts WM_NEXTDLGCTL, so the focus moves when the dialog processes it.
void FocusDlgItem(HWND dialog, int item);
// Repaints the window at once (erasing first when asked).
void RedrawWindowNow(HWND window, bool erase);

// Fills the combo box with the entries of a list resource of the resource
// library (one entry a line); false when the resource is missing.
bool FillComboFromResource(HWND dialog, int combo, int resourceId);
// The selection as a 1-based position; 0 clears it. False for a missing
// combo or when the box answers CB_ERR (so clearing answers false).
bool SetComboSel(HWND dialog, int combo, int position);
// The 1-based position of the selection, 0 when none.
int GetComboSel(HWND dialog, int combo);
// The number in the selected entry's text; without a readable selection the
// box's edit text read as a short number.
int32_t GetComboNumber(HWND dialog, int combo);
// Selects the last entry that reads as the number; when none does and
// `writeText` is set, the edit field shows the number. True when selected.
bool SelectComboItemByNumber(HWND dialog, int combo, int32_t value, bool writeText);
// The zoom lists' form: selects the first entry that reads as the number;
// when none does, the number is inserted before the first larger entry and
// selected. False when it could not be added.
bool SelectOrInsertComboNumber(HWND dialog, int combo, int32_t value);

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
// A value in hundredths shown with two decimals, and read back x 100 rounded
// half away from zero.
void SetDlgItemPercent(HWND dialog, int item, int32_t hundredths);
int32_t GetDlgItemPercent(HWND dialog, int item);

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
// A counter time in milliseconds as hours, minutes and seconds with
// `precision` decimals (1 tenths, 2 hundredths, else thousandths), read
// back by ParseClockTime.
void SetDlgItemCounterTime(HWND dialog, int item, int32_t milliseconds, int precision);
int32_t GetDlgItemCounterTime(HWND dialog, int item);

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

// ---- Item helpers: numbers, texts, showing, buttons, geometry -------------
// A null dialog reads 0 and writes nothing.
uint32_t GetDlgItemULong(HWND dialog, int item);
void SetDlgItemULong(HWND dialog, int item, uint32_t value);

namespace Tutorix {
class CharString;
}
void SetDlgItemCharString(HWND dialog, int item, const Tutorix::CharString& text);
// length > 0: the first length bytes; 0: the whole terminated text; a
// negative length leaves the item as it is.
void SetDlgItemTextN(HWND dialog, int item, const char* text, int16_t length);
void GetDlgItemCharString(HWND dialog, int item, Tutorix::CharString& out);
// EM_SETSEL from start to end, then the focus.
void SelectDlgItemText(HWND dialog, int item, int16_t start, int16_t end);
// EM_LIMITTEXT on an edit, CB_LIMITTEXT on a combo box; other items alone.
void LimitDlgItemText(HWND dialog, int item, int16_t maximum);

// When the window has the focus, the first enabled following sibling takes
// it; then the window is disabled. True when it was disabled already.
bool DisableWindowKeepFocus(HWND window);
// False for a missing item; shown, then enabled.
bool ShowDlgItem(HWND dialog, int item);
bool ShowDlgItemIf(HWND dialog, int item, bool show);
bool IsDlgItemEnabled(HWND dialog, int item);
void DestroyDlgItem(HWND dialog, int item);
void ShowWindowAndUpdate(HWND window, int16_t showCommand);
// The item's previous window procedure.
WNDPROC SubclassDlgItem(HWND dialog, int item, WNDPROC procedure);

// Unchecked becomes checked, checked or indeterminate unchecked; the new
// state.
bool ToggleDlgButton(HWND dialog, int item);
// The id of the first checked button of the group from `first` to `last`
// (last 0: up to the item before the next WS_GROUP item); 0 when none.
int GetCheckedRadioButton(HWND dialog, int first, int last);

void MoveWindowToRect(HWND window, const RECT& rect, bool repaint);
void MoveDlgItemToRect(HWND dialog, int item, const RECT& rect, bool repaint);
// The item's window rectangle in the dialog's client coordinates (empty for
// a missing item); answers the item's window.
HWND GetDlgItemClientRect(HWND dialog, int item, RECT* rect);
void ClientRectToScreen(HWND window, RECT* rect);
void ScreenRectToClient(HWND window, RECT* rect);
// tmHeight + tmExternalLeading of the window's DC font.
int GetWindowLineHeight(HWND window, TEXTMETRICA* metrics = nullptr);
// The window rectangle as "left top right bottom" under the packed setting
// id (section << 16 | key); the setter's answer.
bool SaveWindowRectSetting(HWND window, uint32_t settingId);
// Moves the window to the remembered rectangle kept on the desktop; left
// and top are required, a missing or zero right or bottom keeps the size.
// False when nothing usable is remembered: the window stays where it is.
bool RestoreWindowRectSetting(HWND window, uint32_t settingId);

// False for a missing item; with `now` the item is painted at once.
bool InvalidateDlgItem(HWND dialog, int item, bool erase, bool now);
void EraseWindowBackground(HWND window);
// Null: the client rectangle.
void InvertWindowRect(HWND window, const RECT* rect);
// The grey pattern ORed over the rectangle (raster operation 0x00FA0089).
void GrayOutRect(HDC dc, const RECT& rect);

// Class-name tests, case-blind; false when the name cannot be read.
bool IsComboBoxWindow(HWND window);
bool IsEditWindow(HWND window);
bool IsStaticWindow(HWND window);

// The wait cursor for the life of the object; the replaced cursor comes back.
class StWaitAndSpinCursor {
public:
    StWaitAndSpinCursor();
    virtual ~StWaitAndSpinCursor();
    StWaitAndSpinCursor(const StWaitAndSpinCursor&) = delete;
    StWaitAndSpinCursor& operator=(const StWaitAndSpinCursor&) = delete;

private:
    HCURSOR previous_;
};

// ---- Combo boxes, items counted from 1 (0: no item) ------------------------
// Items from string `firstStringId` on, up to a missing string or "/".
bool FillComboFromStrings(HWND dialog, int combo, int firstStringId);
// From item `first` to the end deleted (1: the box emptied).
void TruncateComboList(HWND dialog, int combo, int first);
// Deleting the selected item 1 selects the new item 1.
void DeleteComboItem(HWND dialog, int combo, int item);
int GetComboCount(HWND dialog, int combo);
// The new item's number (where a sorted box put it); 0 when it failed.
int AddComboItem(HWND dialog, int combo, const char* text, uint32_t itemData);
int InsertComboItem(HWND dialog, int combo, const char* text, int position, uint32_t itemData);
// Byte for byte (case matters); the first equal item is selected.
bool FindComboItemByText(HWND dialog, int combo, const char* text);
// The selection follows the replaced item; its data is not kept.
void ReplaceComboItemText(HWND dialog, int combo, int item, const char* text);
// CB_GETLBTEXT's answer when the text fits; else a string overflow of the
// program, the buffer left as it was and the size answered.
int GetComboItemText(HWND dialog, int combo, int item, char* buffer, int size);
int GetComboItemTextLength(HWND dialog, int combo, int item);
int GetComboSelTextLength(HWND dialog, int combo);
// atol of an item text of 0..49 characters; false for item 0 or no text.
bool GetComboItemNumber(HWND dialog, int combo, int item, int32_t* value);
