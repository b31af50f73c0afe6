/*
 * Reads and writes dialog items as ranged integers, decimals, lengths and 1-based combo positions,
 * and hosts custom-painted controls in place of placeholder items. Whole-number getters go through
 * one parser that clamps to the width they return, and their setters note the same bounds for the
 * field before filling it. Measurement and decimal getters bound the value while it is still a
 * double, so the final cast stays in range. For display controls, CreateDispControl hands a
 * callback and data pointer to the window procedure, which stores them in the window's extra words
 * at WM_CREATE and dispatches later messages from there.
 */
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/dialog_number_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmar/util/format_measurement.h"
#include "velmar/options/beat_units.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/locale_helpers.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

// The item's text as a whole number, held to [low, high]; 0 when the text
// starts with no number.
int64_t DialogItemNumber(HWND dialog, int item, int64_t low, int64_t high)
{
    if (!dialog)
        return 0;
    // Starts empty, so a read that delivers nothing parses as no digits and gives 0.
    char text[64] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    // Takes a single sign; in "--5" the second dash stops the digit loop and the result is 0.
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        // The cap at 2^40 is applied after each digit, so a field full of digits cannot overflow
        // 64 bits. It lies beyond the callers' ranges, so the final clamp still lands on the right
        // bound: "99999" read as a short gives 32767.
        value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t(1) << 40);
        ++p;
    }
    // The sign goes on before the clamp, so "-5" read into 0..65535 gives 0, not 5.
    if (negative)
        value = -value;
    return std::clamp(value, low, high);
}

// The item's text as a decimal number in either decimal separator; 0 when
// it holds none.
double DialogItemDecimal(HWND dialog, int item)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    UnlocalizeDecimalPoint(text);
    // A comma left after the locale step counts as a decimal point too, never as a thousands
    // separator: "12,5" reads as 12.5.
    for (char* c = text; *c; ++c)
        if (*c == ',')
            *c = '.';
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod also accepts words such as "inf" and "nan"; these become 0.
    return std::isfinite(value) ? value : 0.0;
}

// Shows a number with at most `decimals` decimals, trailing zeros dropped,
// in the user's decimal separator.
void SetDialogItemDecimal(HWND dialog, int item, double value, int decimals, bool keepZeros)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // Trimming needs the '.' check, or "100" would shrink to "1". It must also run before
    // LocalizeDecimalPoint, because it looks for a plain point.
    if (!keepZeros && std::strchr(text, '.')) {
        size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == '0')
            text[--n] = 0;
        if (n > 0 && text[n - 1] == '.')
            text[--n] = 0;
    }
    // A tiny negative such as -0.001 at two decimals prints "-0.00" and trims to "-0"; the sign is
    // dropped here.
    if (std::strcmp(text, "-0") == 0)
        std::strcpy(text, "0");
    LocalizeDecimalPoint(text);
    SetDlgItemTextA(dialog, item, text);
}

}  // namespace

int16_t GetDlgItemShort(HWND dialog, int item)
{
    return int16_t(DialogItemNumber(dialog, item, INT16_MIN, INT16_MAX));
}

uint16_t GetDlgItemUShort(HWND dialog, int item)
{
    return uint16_t(DialogItemNumber(dialog, item, 0, UINT16_MAX));
}

void SetDlgItemShort(HWND dialog, int item, int16_t value)
{
    NoteDialogWholeNumberField(dialog, item, INT16_MIN, INT16_MAX);
    // Widened with its sign first, so -1 reaches SetDlgItemInt as 0xFFFFFFFF and the signed flag
    // shows it as "-1".
    SetDlgItemInt(dialog, item, UINT(int32_t(value)), TRUE);
}

void SetDlgItemUShort(HWND dialog, int item, uint16_t value)
{
    NoteDialogWholeNumberField(dialog, item, 0, UINT16_MAX);
    SetDlgItemInt(dialog, item, value, FALSE);
}

void SetDlgItemLong(HWND dialog, int item, int32_t value)
{
    NoteDialogWholeNumberField(dialog, item, INT32_MIN, INT32_MAX);
    SetDlgItemInt(dialog, item, UINT(value), TRUE);
}

int32_t GetDlgItemLong(HWND dialog, int item)
{
    return int32_t(DialogItemNumber(dialog, item, INT32_MIN, INT32_MAX));
}

bool EnableDlgItem(HWND dialog, int item)
{
    // EnableWindow answers whether the window was disabled before, so FALSE means it was already
    // enabled.
    return EnableWindow(GetDlgItem(dialog, item), TRUE) == FALSE;
}

bool DisableDlgItem(HWND dialog, int item)
{
    // The helper answers true for a window that was already disabled, hence the negation.
    return !DisableWindowKeepFocus(GetDlgItem(dialog, item));
}

void EnableDlgItemIf(HWND dialog, int item, bool enable)
{
    HWND control = GetDlgItem(dialog, item);
    if (!control)
        return;
    if (enable)
        EnableWindow(control, TRUE);
    else
        DisableWindowKeepFocus(control);
}

bool HideDlgItem(HWND dialog, int item)
{
    HWND control = GetDlgItem(dialog, item);
    if (!control)
        return false;
    ShowWindow(control, SW_HIDE);
    // Hiding alone would leave the control's mnemonic key working, so it is disabled as well.
    DisableWindowKeepFocus(control);
    return true;
}

void FocusDlgItem(HWND dialog, int item)
{
    // TRUE marks the first parameter as a window handle; with FALSE it would be taken as a
    // next/previous direction. Going through the dialog manager rather than SetFocus keeps its
    // default-button state in step.
    PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, item)), TRUE);
}

void RedrawWindowNow(HWND window, bool erase)
{
    InvalidateRect(window, nullptr, erase ? TRUE : FALSE);
    UpdateWindow(window);
    // Drops whatever is still marked invalid after the immediate paint, so no second WM_PAINT
    // follows for it.
    ValidateRect(window, nullptr);
}

bool FillComboFromResource(HWND dialog, int combo, int resourceId)
{
    HWND box = GetDlgItem(dialog, combo);
    if (!box)
        return false;
    // Emptied first, so a missing resource leaves an empty box.
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    DWORD size = 0;
    const char* data = static_cast<const char*>(LoadResLibraryData(resourceId, &size));
    if (!data)
        return false;
    // Painting is off while entries are added. The loop therefore leaves by break, not return, so
    // that redraw is switched on again on the failure path too.
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    // Entries end at a NUL (an empty one ends the list) or at a line end
    // (blank and "#" lines skipped), so both list forms of the resource
    // library read the same way.
    bool whole = true;
    std::string line;
    for (DWORD i = 0; i <= size; ++i) {
        // The step past the last byte acts as a line end, so a final entry without a terminator is
        // still added.
        const char c = i < size ? data[i] : '\n';
        if (c == '\r')
            continue;
        if (c != '\n' && c != '\0') {
            line.push_back(c);
            continue;
        }
        // Two NULs in a row end the list: "A\0B\0\0" gives A and B, and bytes after that are
        // ignored.
        if (c == '\0' && line.empty())
            break;
        // CB_ERR and CB_ERRSPACE are both negative. On either one filling stops, the entries
        // already added stay in the box and the function answers false.
        if (!line.empty() && line[0] != '#'
            && SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())) < 0) {
            whole = false;
            break;
        }
        line.clear();
    }
    SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
    return whole;
}

bool SetComboSel(HWND dialog, int combo, int position)
{
    HWND box = GetDlgItem(dialog, combo);
    if (!box)
        return false;
    // Position 3 selects index 2, and 0 becomes -1, which clears the selection.
    return SendMessageA(box, CB_SETCURSEL, WPARAM(position - 1), 0) != CB_ERR;
}

int GetComboSel(HWND dialog, int combo)
{
    const LRESULT index = SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? 0 : int(index) + 1;
}

int32_t GetComboNumber(HWND dialog, int combo)
{
    int32_t value = 0;
    // With no selection the position is 0, which GetComboItemNumber refuses, so the typed text is
    // read instead. Only that path is limited to 16 bits.
    if (GetComboItemNumber(dialog, combo, GetComboSel(dialog, combo), &value))
        return value;
    return GetDlgItemShort(dialog, combo);
}

bool SelectComboItemByNumber(HWND dialog, int combo, int32_t value, bool writeText)
{
    // Counting down makes the last of several equal entries win, whereas SelectOrInsertComboNumber
    // picks the first.
    for (int item = GetComboCount(dialog, combo); item >= 1; --item) {
        int32_t number = 0;
        if (GetComboItemNumber(dialog, combo, item, &number) && number == value) {
            SetComboSel(dialog, combo, item);
            return true;
        }
    }
    // Writing the text selects nothing, so the answer remains false.
    if (writeText)
        SetDlgItemLong(dialog, combo, value);
    return false;
}

bool SelectOrInsertComboNumber(HWND dialog, int combo, int32_t value)
{
    HWND box = GetDlgItem(dialog, combo);
    if (!box)
        return false;
    const int count = GetComboCount(dialog, combo);
    // The value count doubles as "no larger entry yet"; if it stays so, the number is appended.
    int insertAt = count;
    for (int i = 0; i < count; ++i) {
        int32_t number = 0;
        GetComboItemNumber(dialog, combo, i + 1, &number);
        if (number == value) {
            SendMessageA(box, CB_SETCURSEL, WPARAM(i), 0);
            return true;
        }
        // Only the first larger entry counts, which keeps an ascending list ascending: 150 in 50,
        // 100, 200 goes to index 2. The loop runs on, since an equal entry further down still
        // takes precedence over inserting.
        if (number > value && insertAt == count)
            insertAt = i;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(value));
    // CB_INSERTSTRING puts the text at the given index even in a sorted box, where CB_ADDSTRING
    // would sort by text.
    const LRESULT index = SendMessageA(box, CB_INSERTSTRING, WPARAM(insertAt), reinterpret_cast<LPARAM>(text));
    if (index < 0)
        return false;
    SendMessageA(box, CB_SETCURSEL, WPARAM(index), 0);
    return true;
}

void SetDlgItemMeasurement(HWND dialog, int item, double value, int32_t unit)
{
    std::string text;
    FormatMeasurement(unit, &text, value, 5, false);
    SetDlgItemTextA(dialog, item, text.c_str());
}

double GetDlgItemMeasurement(HWND dialog, int item, int32_t unit)
{
    char text[50] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return ParseMeasurement(text, unit);
}

void SetDlgItemMeasurementLong(HWND dialog, int item, int32_t value, int32_t unit)
{
    // Lengths are stored in 16-bit record fields (beyond them lies more than
    // a hundred inches), whichever width the dialog reads them in.
    NoteDialogLengthField(dialog, item, INT16_MIN, INT16_MAX, unit);
    SetDlgItemMeasurement(dialog, item, double(value), unit);
}

int32_t GetDlgItemMeasurementLong(HWND dialog, int item, int32_t unit)
{
    const double value = std::clamp(GetDlgItemMeasurement(dialog, item, unit), -2147483648.0, 2147483647.0);
    // Clamped again after rounding, because converting a double outside the integer's range is
    // undefined.
    return int32_t(std::clamp(RoundToStep(value, 1.0), -2147483648.0, 2147483647.0));
}

void SetDlgItemMeasurementShort(HWND dialog, int item, int16_t value, int32_t unit)
{
    NoteDialogLengthField(dialog, item, INT16_MIN, INT16_MAX, unit);
    SetDlgItemMeasurement(dialog, item, double(value), unit);
}

int16_t GetDlgItemMeasurementShort(HWND dialog, int item, int32_t unit)
{
    const double value = std::clamp(GetDlgItemMeasurement(dialog, item, unit), -32768.0, 32767.0);
    // Same double clamp at 16-bit bounds: a parsed 40000 ends as 32767.
    return int16_t(std::clamp(RoundToStep(value, 1.0), -32768.0, 32767.0));
}

void SetDlgItemMeasurementFixed(HWND dialog, int item, int32_t value64, int32_t unit)
{
    // Held as 64ths, yet a length beyond a 16-bit field's is none a page has.
    NoteDialogLengthField(dialog, item, INT16_MIN, INT16_MAX, unit);
    // 96 gives 1.5. A float holds 24 significant bits, so 64ths convert exactly up to 16777216,
    // well past the 2097088 that the noted upper bound amounts to.
    SetDlgItemMeasurement(dialog, item, double(float(value64) / 64.0f), unit);
}

int32_t GetDlgItemMeasurementFixed(HWND dialog, int item, int32_t unit)
{
    // The bounds are the 32-bit limits divided by 64, so the multiplication below cannot leave the
    // range: 33554431 x 64 is 2147483584.
    const double value = std::clamp(GetDlgItemMeasurement(dialog, item, unit), -33554432.0, 33554431.0);
    return int32_t(std::round(value * 64.0));
}

void SetDlgItemMeasurementFixedShort(HWND dialog, int item, int16_t value64, int32_t unit)
{
    // 64ths in 16 bits: a length of -512 to 511.
    NoteDialogLengthField(dialog, item, INT16_MIN / 64, INT16_MAX / 64, unit);
    SetDlgItemMeasurement(dialog, item, double(float(value64) / 64.0f), unit);
}

int16_t GetDlgItemMeasurementFixedShort(HWND dialog, int item, int32_t unit)
{
    // The limit applies in 64ths: a length of 600 becomes 38400 and is held to 32767, just under
    // 512.
    return int16_t(std::clamp<int32_t>(GetDlgItemMeasurementFixed(dialog, item, unit), INT16_MIN, INT16_MAX));
}

void SetDlgItemDouble(HWND dialog, int item, double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 15), value);
    // Whole numbers skip the trimming, so "100" keeps its zeros while "2.50" becomes "2.5".
    if (std::strchr(text, '.')) {
        size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == '0')
            text[--n] = 0;
        if (n > 0 && text[n - 1] == '.')
            text[--n] = 0;
    }
    LocalizeDecimalPoint(text);
    SetDlgItemTextA(dialog, item, text);
}

double GetDlgItemDouble(HWND dialog, int item)
{
    char text[49] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    // Only the locale's separator is converted here, unlike DialogItemDecimal, which also takes a
    // comma.
    UnlocalizeDecimalPoint(text);
    const double value = std::strtod(text, nullptr);
    return std::isfinite(value) ? value : 0.0;
}

void SetDlgItemFloat(HWND dialog, int item, float value, int16_t decimals)
{
    // Widening exposes the float's own error at high precision: 0.1f with 10 decimals shows
    // 0.1000000015.
    SetDlgItemDouble(dialog, item, double(value), decimals);
}

void SetDlgItemPercent(HWND dialog, int item, int32_t hundredths)
{
    NoteDialogDecimalField(dialog, item, INT32_MIN, INT32_MAX, 100);
    // Two decimals at most, since SetDlgItemDouble trims zeros: 1250 shows as 12.5.
    SetDlgItemDouble(dialog, item, hundredths / 100.0, 2);
}

int32_t GetDlgItemPercent(HWND dialog, int item)
{
    // Rounding matters because 0.29 x 100 comes out just below 29 in binary, and a plain cast
    // would give 28.
    const double scaled = std::round(GetDlgItemDouble(dialog, item) * 100.0);
    return int32_t(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX)));
}

float GetDlgItemFloat(HWND dialog, int item)
{
    return float(GetDlgItemDouble(dialog, item));
}

void SetDlgItemDisplayUnits(HWND dialog, int item, int16_t vdu)
{
    // Zeros are kept, so 25 shows as "25.00".
    SetDialogItemDecimal(dialog, item, VduToDisplayUnits(vdu), 2, true);
}

int16_t GetDlgItemDisplayUnits(HWND dialog, int item)
{
    return DisplayUnitsToVdu(DialogItemDecimal(dialog, item));
}

namespace {

// Carries two pointers through the single creation parameter of CreateWindowExA. It lives on
// CreateDispControl's stack, so the window procedure copies both out during WM_CREATE and must not
// keep its address.
struct DispControlCreation {
    DisplayControlCallback callback;
    void* data;
};

// Registration and creation both take the name from here, so they agree even when the string is
// missing or cut to 19 characters.
std::string DispControlClassName()
{
    char name[20] = "";
    if (LoadStringA(GetModuleHandleA(nullptr), kDispControlClassStringId, name, int(sizeof name)) <= 0)
        return "StvDispControl";
    return name;
}

}  // namespace

bool RegisterDisplayControlClass(HINSTANCE program)
{
    const std::string name = DispControlClassName();
    WNDCLASSA existing{};
    // Registering an existing class would fail, so finding it counts as success and
    // CreateDispControl can call this each time.
    if (GetClassInfoA(program, name.c_str(), &existing))
        return true;
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DisplayControlProc;
    // Reserves the callback and data words. Windows zeroes them, which is how a control without a
    // callback is recognised.
    windowClass.cbWndExtra = kDispControlExtraBytes;
    windowClass.hInstance = program;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour stands in for a brush only when passed as its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(COLOR_WINDOW + 1));
    windowClass.lpszClassName = name.c_str();
    return RegisterClassA(&windowClass) != 0;
}

LRESULT CALLBACK DisplayControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that precede WM_CREATE, such as WM_NCCREATE, find no callback and get default
    // handling. Storing the pair before the dispatch below makes WM_CREATE the first message the
    // callback sees, with its data already in place.
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (const auto* pair = create ? static_cast<const DispControlCreation*>(create->lpCreateParams) : nullptr) {
            SetWindowLongPtrA(control, kDispControlCallbackWord, reinterpret_cast<LONG_PTR>(pair->callback));
            SetWindowLongPtrA(control, kDispControlDataWord, reinterpret_cast<LONG_PTR>(pair->data));
        }
    }
    if (DisplayControlCallback callback = GetDispControlCallback(control)) {
        // The data word is read afresh for each message, so a SetWindowUserWord call takes effect
        // from the next one.
        const LRESULT answer = LRESULT(callback(control, message, wParam, lParam, GetWindowUserWord(control)));
        // An answer of 0 means the callback chose no cursor, so the arrow is set; a nonzero answer
        // leaves its cursor alone.
        if (message == WM_SETCURSOR && answer == 0)
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return answer;
    }
    if (message == WM_SETCURSOR) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return 0;
    }
    return DefWindowProcA(control, message, wParam, lParam);
}

HWND CreateDispControl(HWND dialog, int item, DisplayControlCallback callback, void* data)
{
    RegisterDisplayControlClass(GetModuleHandleA(nullptr));
    DWORD style = WS_CHILD | WS_VISIBLE;
    RECT rect{0, 0, 1, 1};
    if (HWND placeholder = dialog ? GetDlgItem(dialog, item) : nullptr) {
        GetWindowRect(placeholder, &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(dialog, &corner);
        // Converts the screen rectangle to client coordinates and keeps its size:
        // (210,120)-(310,150) with the client origin at (200,100) becomes (10,20)-(110,50).
        rect = {corner.x, corner.y, corner.x + (rect.right - rect.left), corner.y + (rect.bottom - rect.top)};
        style = DWORD(GetWindowLongA(placeholder, GWL_STYLE));
        // A static frame style (7 and up in the low four bits) keeps a
        // visible frame.
        if ((style & 0xF) >= 7)
            style |= WS_BORDER;
        // Forced on, so a hidden placeholder still yields a visible control.
        style |= WS_CHILD | WS_VISIBLE;
        // Its rectangle and style must be read before this. Removing it first leaves the id to the
        // new control, so GetDlgItem finds that one.
        DestroyWindow(placeholder);
    }
    DispControlCreation pair{callback, data};
    // For a child window the menu argument carries the control id. WM_CREATE runs inside this
    // call, while the pair is still alive.
    return CreateWindowExA(0, DispControlClassName().c_str(), "", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, dialog, reinterpret_cast<HMENU>(intptr_t(item)),
                           GetModuleHandleA(nullptr), &pair);
}

void* GetWindowUserWord(HWND control)
{
    return control ? reinterpret_cast<void*>(GetWindowLongPtrA(control, kDispControlDataWord)) : nullptr;
}

// Stores the pointer as it is; the previous one is neither returned nor freed, so its owner must
// keep track of it.
void SetWindowUserWord(HWND control, void* value)
{
    if (control)
        SetWindowLongPtrA(control, kDispControlDataWord, reinterpret_cast<LONG_PTR>(value));
}

DisplayControlCallback GetDispControlCallback(HWND control)
{
    return control ? reinterpret_cast<DisplayControlCallback>(GetWindowLongPtrA(control, kDispControlCallbackWord))
                   : nullptr;
}
