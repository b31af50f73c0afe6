#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "velmar/settings/settings_access.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

bool ClassNameIs(HWND window, int bufferSize, const char* name)
{
    std::vector<char> buffer(size_t(bufferSize), 0);
    if (!window || GetClassNameA(window, buffer.data(), bufferSize) <= 0)
        return false;
    return strcasecmp(buffer.data(), name) == 0;
}

// The ids of 16-bit dialog fields, as the remembered rectangles hold them.
int16_t RectField(const char* text) { return int16_t(std::atoi(text)); }

}  // namespace

uint32_t GetDlgItemULong(HWND dialog, int item)
{
    if (!dialog)
        return 0;
    return GetDlgItemInt(dialog, item, nullptr, FALSE);
}

void SetDlgItemULong(HWND dialog, int item, uint32_t value)
{
    if (dialog)
        SetDlgItemInt(dialog, item, value, FALSE);
}

void SetDlgItemCharString(HWND dialog, int item, const Tutorix::CharString& text)
{
    SetDlgItemTextA(dialog, item, text.GetText());
}

void SetDlgItemTextN(HWND dialog, int item, const char* text, int16_t length)
{
    if (length < 0)
        return;
    if (length == 0) {
        SetDlgItemTextA(dialog, item, text);
        return;
    }
    const Tutorix::CharString part(text, length);
    SetDlgItemCharString(dialog, item, part);
}

void GetDlgItemCharString(HWND dialog, int item, Tutorix::CharString& out)
{
    HWND control = GetDlgItem(dialog, item);
    const int length = control ? GetWindowTextLengthA(control) : 0;
    std::vector<char> text(size_t(length) + 1, 0);
    GetDlgItemTextA(dialog, item, text.data(), length + 1);
    out = text.data();
}

void SelectDlgItemText(HWND dialog, int item, int16_t start, int16_t end)
{
    SendDlgItemMessageA(dialog, item, EM_SETSEL, WPARAM(LONG_PTR(start)), LPARAM(end));
    FocusDlgItem(dialog, item);
}

void LimitDlgItemText(HWND dialog, int item, int16_t maximum)
{
    HWND control = GetDlgItem(dialog, item);
    if (IsEditWindow(control))
        SendMessageA(control, EM_LIMITTEXT, WPARAM(LONG_PTR(maximum)), 0);
    else if (IsComboBoxWindow(control))
        SendMessageA(control, CB_LIMITTEXT, WPARAM(LONG_PTR(maximum)), 0);
}

bool DisableWindowKeepFocus(HWND window)
{
    if (window && GetFocus() == window) {
        for (HWND next = GetWindow(window, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
            if (IsWindowEnabled(next)) {
                SetFocus(next);
                break;
            }
    }
    return EnableWindow(window, FALSE) != FALSE;
}

bool ShowDlgItem(HWND dialog, int item)
{
    HWND control = GetDlgItem(dialog, item);
    if (!control)
        return false;
    ShowWindow(control, SW_SHOW);
    EnableWindow(control, TRUE);
    return true;
}

bool ShowDlgItemIf(HWND dialog, int item, bool show)
{
    return show ? ShowDlgItem(dialog, item) : HideDlgItem(dialog, item);
}

bool IsDlgItemEnabled(HWND dialog, int item)
{
    HWND control = GetDlgItem(dialog, item);
    return control && IsWindowEnabled(control);
}

void DestroyDlgItem(HWND dialog, int item)
{
    if (HWND control = GetDlgItem(dialog, item))
        DestroyWindow(control);
}

void ShowWindowAndUpdate(HWND window, int16_t showCommand)
{
    if (!window)
        return;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
}

WNDPROC SubclassDlgItem(HWND dialog, int item, WNDPROC procedure)
{
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(GetDlgItem(dialog, item), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

bool ToggleDlgButton(HWND dialog, int item)
{
    const bool check = IsDlgButtonChecked(dialog, item) == BST_UNCHECKED;
    CheckDlgButton(dialog, item, check ? BST_CHECKED : BST_UNCHECKED);
    return check;
}

int GetCheckedRadioButton(HWND dialog, int first, int last)
{
    HWND start = GetDlgItem(dialog, first);
    if (!start)
        return 0;
    if (last == 0) {
        last = first;
        for (HWND next = GetWindow(start, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
            if (GetWindowLongA(next, GWL_STYLE) & WS_GROUP)
                break;
            last = GetDlgCtrlID(next);
        }
    }
    for (HWND button = start; button; button = GetWindow(button, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(button);
        if (IsDlgItemChecked(dialog, id))
            return id;
        if (id == last)
            return 0;
    }
    return 0;
}

void MoveWindowToRect(HWND window, const RECT& rect, bool repaint)
{
    MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint ? TRUE : FALSE);
}

void MoveDlgItemToRect(HWND dialog, int item, const RECT& rect, bool repaint)
{
    if (HWND control = GetDlgItem(dialog, item))
        MoveWindowToRect(control, rect, repaint);
}

HWND GetDlgItemClientRect(HWND dialog, int item, RECT* rect)
{
    HWND control = GetDlgItem(dialog, item);
    *rect = RECT{0, 0, 0, 0};
    if (control) {
        GetWindowRect(control, rect);
        ScreenRectToClient(dialog, rect);
    }
    return control;
}

void ClientRectToScreen(HWND window, RECT* rect)
{
    ClientToScreen(window, reinterpret_cast<POINT*>(&rect->left));
    ClientToScreen(window, reinterpret_cast<POINT*>(&rect->right));
}

void ScreenRectToClient(HWND window, RECT* rect)
{
    ScreenToClient(window, reinterpret_cast<POINT*>(&rect->left));
    ScreenToClient(window, reinterpret_cast<POINT*>(&rect->right));
}

int GetWindowLineHeight(HWND window, TEXTMETRICA* metrics)
{
    TEXTMETRICA tm{};
    HDC dc = GetDC(window);
    GetTextMetricsA(dc, &tm);
    ReleaseDC(window, dc);
    if (metrics)
        *metrics = tm;
    return tm.tmHeight + tm.tmExternalLeading;
}

bool SaveWindowRectSetting(HWND window, uint32_t settingId)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    char text[255];
    std::snprintf(text, sizeof text, "%d %d %d %d", int(rect.left), int(rect.top), int(rect.right), int(rect.bottom));
    return SetSettingString(SettingID(settingId), text);
}

bool RestoreWindowRectSetting(HWND window, uint32_t settingId)
{
    char text[255] = "";
    GetSettingString(SettingID(settingId), "", text, int(sizeof text));
    if (!text[0])
        return false;
    std::vector<std::string> fields;
    for (const char* p = text; *p;) {
        while (*p == ' ')
            ++p;
        const char* start = p;
        while (*p && *p != ' ')
            ++p;
        if (p > start)
            fields.emplace_back(start, p);
    }
    if (fields.size() < 2)
        return false;
    RECT current{};
    GetWindowRect(window, &current);
    int left = RectField(fields[0].c_str());
    int top = RectField(fields[1].c_str());
    int right = fields.size() > 2 ? RectField(fields[2].c_str()) : 0;
    int bottom = fields.size() > 3 ? RectField(fields[3].c_str()) : 0;
    if (right == 0)
        right = left + (current.right - current.left);
    if (bottom == 0)
        bottom = top + (current.bottom - current.top);
    if (bottom < top)
        std::swap(top, bottom);
    if (right < left)
        std::swap(left, right);
    const int height = bottom - top;
    const int width = right - left;
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    if (top > desk.bottom) {
        top = desk.bottom - height;
        bottom = desk.bottom;
    }
    if (top < desk.top) {
        top = desk.top;
        bottom = desk.top + height;
    }
    if (bottom > desk.bottom)
        bottom = desk.bottom;
    if (left > desk.right) {
        left = desk.right - width;
        right = desk.right;
    }
    if (left < desk.left) {
        left = desk.left;
        right = desk.left + width;
    }
    if (right > desk.right)
        right = desk.right;
    MoveWindow(window, left, top, right - left, bottom - top, FALSE);
    return true;
}

bool InvalidateDlgItem(HWND dialog, int item, bool erase, bool now)
{
    HWND control = GetDlgItem(dialog, item);
    if (!control)
        return false;
    InvalidateRect(control, nullptr, erase ? TRUE : FALSE);
    if (now)
        UpdateWindow(control);
    return true;
}

void EraseWindowBackground(HWND window)
{
    HDC dc = GetDC(window);
    SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(window, dc);
}

void InvertWindowRect(HWND window, const RECT* rect)
{
    RECT area{};
    if (rect)
        area = *rect;
    else
        GetClientRect(window, &area);
    HDC dc = GetDC(window);
    InvertRect(dc, &area);
    ReleaseDC(window, dc);
}

void GrayOutRect(HDC dc, const RECT& rect)
{
    constexpr DWORD kPatternOrDestination = 0x00FA0089;
    HGDIOBJ previous = SelectObject(dc, GetStockObject(GRAY_BRUSH));
    PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, kPatternOrDestination);
    SelectObject(dc, previous);
}

bool IsComboBoxWindow(HWND window) { return ClassNameIs(window, 12, "COMBOBOX"); }

bool IsEditWindow(HWND window) { return ClassNameIs(window, 255, "edit"); }

bool IsStaticWindow(HWND window) { return ClassNameIs(window, 255, "static"); }

StWaitAndSpinCursor::StWaitAndSpinCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}

StWaitAndSpinCursor::~StWaitAndSpinCursor() { SetCursor(previous_); }

// ---- Combo boxes -------------------------------------------------------------

bool FillComboFromStrings(HWND dialog, int combo, int firstStringId)
{
    HWND box = GetDlgItem(dialog, combo);
    if (!box)
        return false;
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    bool whole = true;
    for (int id = firstStringId;; ++id) {
        char text[128] = "";
        LoadResString(id, text, int(sizeof text));
        if (!text[0] || std::strcmp(text, "/") == 0)
            break;
        if (SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)) < 0) {
            whole = false;
            break;
        }
    }
    SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
    return whole;
}

void TruncateComboList(HWND dialog, int combo, int first)
{
    if (first <= 1) {
        SendDlgItemMessageA(dialog, combo, CB_RESETCONTENT, 0, 0);
        return;
    }
    for (int item = GetComboCount(dialog, combo); item >= first; --item)
        SendDlgItemMessageA(dialog, combo, CB_DELETESTRING, WPARAM(item - 1), 0);
}

void DeleteComboItem(HWND dialog, int combo, int item)
{
    if (item < 1 || item > GetComboCount(dialog, combo))
        return;
    const bool firstSelected = GetComboSel(dialog, combo) == 1;
    SendDlgItemMessageA(dialog, combo, CB_DELETESTRING, WPARAM(item - 1), 0);
    if (firstSelected && item == 1)
        SetComboSel(dialog, combo, 1);
}

int GetComboCount(HWND dialog, int combo)
{
    const LRESULT count = SendDlgItemMessageA(dialog, combo, CB_GETCOUNT, 0, 0);
    return count < 0 ? 0 : int(count);
}

int AddComboItem(HWND dialog, int combo, const char* text, uint32_t itemData)
{
    const LRESULT index = SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (index < 0)
        return 0;
    SendDlgItemMessageA(dialog, combo, CB_SETITEMDATA, WPARAM(index), LPARAM(itemData));
    return int(index) + 1;
}

int InsertComboItem(HWND dialog, int combo, const char* text, int position, uint32_t itemData)
{
    SendDlgItemMessageA(dialog, combo, CB_INSERTSTRING, WPARAM(position - 1), reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageA(dialog, combo, CB_SETITEMDATA, WPARAM(position - 1), LPARAM(itemData));
    return position;
}

bool FindComboItemByText(HWND dialog, int combo, const char* text)
{
    const int count = GetComboCount(dialog, combo);
    for (int item = 1; item <= count; ++item) {
        char buffer[1024] = "";
        if (GetComboItemText(dialog, combo, item, buffer, int(sizeof buffer)) <= 0)
            continue;
        if (std::strcmp(buffer, text) == 0) {
            SetComboSel(dialog, combo, item);
            return true;
        }
    }
    return false;
}

void ReplaceComboItemText(HWND dialog, int combo, int item, const char* text)
{
    const bool selected = GetComboSel(dialog, combo) == item;
    SendDlgItemMessageA(dialog, combo, CB_DELETESTRING, WPARAM(item - 1), 0);
    SendDlgItemMessageA(dialog, combo, CB_INSERTSTRING, WPARAM(item - 1), reinterpret_cast<LPARAM>(text));
    if (selected)
        SetComboSel(dialog, combo, item);
}

int GetComboItemText(HWND dialog, int combo, int item, char* buffer, int size)
{
    HWND box = GetDlgItem(dialog, combo);
    const LRESULT n = SendMessageA(box, CB_GETLBTEXTLEN, WPARAM(item - 1), 0);
    if (n < size)
        return int(SendMessageA(box, CB_GETLBTEXT, WPARAM(item - 1), reinterpret_cast<LPARAM>(buffer)));
    std::vector<char> scratch(size_t(n) + 1, 0);
    SendMessageA(box, CB_GETLBTEXT, WPARAM(item - 1), reinterpret_cast<LPARAM>(scratch.data()));
    CopyStringBounded(buffer, size_t(size), scratch.data(), size_t(size));
    return size;
}

int GetComboItemTextLength(HWND dialog, int combo, int item)
{
    return int(SendDlgItemMessageA(dialog, combo, CB_GETLBTEXTLEN, WPARAM(item - 1), 0));
}

int GetComboSelTextLength(HWND dialog, int combo)
{
    const int item = GetComboSel(dialog, combo);
    return item == 0 ? 0 : GetComboItemTextLength(dialog, combo, item);
}

bool GetComboItemNumber(HWND dialog, int combo, int item, int32_t* value)
{
    if (item == 0)
        return false;
    const int length = GetComboItemTextLength(dialog, combo, item);
    if (length < 0 || length >= 50)
        return false;
    char text[50] = "";
    if (SendDlgItemMessageA(dialog, combo, CB_GETLBTEXT, WPARAM(item - 1), reinterpret_cast<LPARAM>(text)) < 0)
        return false;
    *value = int32_t(std::atol(text));
    return true;
}
