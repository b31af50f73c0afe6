#include "kinetica/toolkit/controls.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "win32/commctrl.h"
#include "win32/richedit.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"

namespace kinetica {

namespace {

constexpr int32_t kStringBufferSize = 32767;
constexpr UINT kJapaneseCodePage = 932;
constexpr int32_t kFitMargin = 20;

bool Is(const char* name, const char* other)
{
    return strcasecmp(name, other) == 0;
}

bool Has(const char* name, const char* part)
{
    return std::strstr(name, part) != nullptr;
}

uint32_t StyleOf(HWND window)
{
    return uint32_t(GetWindowLongA(window, GWL_STYLE));
}

KnString ClassNameOf(HWND window, int32_t size)
{
    std::vector<char> name(size_t(size) + 1, 0);
    if (window)
        GetClassNameA(window, name.data(), size + 1);
    return KnString(name.data());
}

// Edit fields and static texts speak the plain window text; every other
// class holding text is taken for a rich-edit field.
bool IsPlainTextClass(HWND window)
{
    const KnString name = ClassNameOf(window, 16);
    return Is(name.CStr(), "Edit") || Is(name.CStr(), "Static");
}

char SeparatorFor(KnString& text)
{
    if (LooksLikeShiftJis(text))
        return '=';
    for (int32_t i = 0; i < text.Length(); ++i) {
        if (text.CStr()[i] == 0x1F)
            text.CStr()[i] = char(0x8D);
    }
    return '|';
}

KnString LoadWholeString(int32_t stringId, HMODULE module)
{
    std::vector<char> buffer(kStringBufferSize + 1, 0);
    if (stringId <= 0 || LoadStringA(module, UINT(stringId), buffer.data(), kStringBufferSize) <= 0)
        return KnString();
    return KnString(buffer.data());
}

int32_t Truncated(float value)
{
    return int32_t(value);
}

void MeasureFit(HDC dc, const KnString& text, int32_t maxExtent, int32_t* fit, SIZE* size)
{
    *fit = 0;
    *size = SIZE{0, 0};
    if (text.Length() > 0)
        GetTextExtentExPointA(dc, text.CStr(), text.Length(), maxExtent, fit, nullptr, size);
}

}  // namespace

ControlKind KindOfClass(const char* className, uint32_t style)
{
    const char* name = className ? className : "";
    if (Is(name, "Button")) {
        switch (style & 0xF) {
        case 2:
        case 3:
        case 5:
        case 6:
            return kKindCheckBox;
        case 4:
        case 9:
            return kKindRadioButton;
        case 7:
            return kKindGroupBox;
        default:
            return kKindPushButton;
        }
    }
    if (Is(name, "ListBox"))
        return kKindListBox;
    if (Is(name, "ComboBox") || Is(name, "ComboBoxEx"))
        return kKindComboBox;
    if (Is(name, "SysTreeView32") || Is(name, "TTreeview"))
        return kKindTreeView;
    if (Is(name, "Static") || Is(name, "TStaticText") || Is(name, "TStaticLabel"))
        return kKindStaticText;
    if (Is(name, "Edit") || Is(name, "TMyEdit") || Is(name, "RICHEDIT"))
        return kKindEditText;
    if (Has(name, "TLMD")) {
        if (Has(name, "RadioGroupButton"))
            return kKindRadioButton;
        if (Has(name, "Button"))
            return kKindPushButton;
        if (Has(name, "RadioGroup"))
            return kKindGroupBox;
        if (Has(name, "CheckBox"))
            return kKindCheckBox;
        return 0;
    }
    if (Is(name, "TPageControl") || Is(name, "SysTabControl32"))
        return kKindTabs;
    if (Is(name, "msctls_trackbar32"))
        return kKindSlider;
    if (Is(name, "SysListView32"))
        return kKindListBox;
    if (Is(name, "ToolbarWindow32"))
        return kKindToolbar;
    if (Is(name, "SysHeader32"))
        return kKindHeader;
    return 0;
}

ControlKind ClassifyControl(HWND window)
{
    if (!window)
        return 0;
    return KindOfClass(ClassNameOf(window, 127).CStr(), StyleOf(window));
}

float GetControlValue(HWND window)
{
    switch (ClassifyControl(window)) {
    case kKindCheckBox:
    case kKindRadioButton:
        return float(SendMessageA(window, BM_GETCHECK, 0, 0));
    case kKindEditText:
        return GetControlText(window, false).FirstNumber();
    case kKindComboBox:
        return float(int32_t(SendMessageA(window, CB_GETCURSEL, 0, 0)) + 1);
    case kKindListBox:
        return float(int32_t(SendMessageA(window, LB_GETCURSEL, 0, 0)) + 1);
    case kKindSlider:
        return float(SendMessageA(window, TBM_GETPOS, 0, 0));
    default:
        return 0;
    }
}

float GetItemValue(int32_t itemId, HWND dialog)
{
    HWND item = GetItemWindow(dialog, itemId);
    return item ? GetControlValue(item) : 0;
}

bool SetControlValue(HWND window, float value)
{
    switch (ClassifyControl(window)) {
    case kKindCheckBox:
    case kKindRadioButton:
        SendMessageA(window, BM_SETCHECK, WPARAM(Truncated(value)), 0);
        return true;
    case kKindEditText: {
        char text[64];
        std::snprintf(text, sizeof text, "%g", double(value));
        SetControlText(window, KnString(text));
        return true;
    }
    case kKindListBox:
        SendMessageA(window, LB_SETCURSEL, WPARAM(Truncated(value) - 1), 0);
        return true;
    case kKindComboBox:
        SendMessageA(window, CB_SETCURSEL, WPARAM(Truncated(value) - 1), 0);
        return true;
    case kKindSlider:
        SendMessageA(window, TBM_SETPOS, TRUE, LPARAM(Truncated(value)));
        return true;
    default:
        return false;
    }
}

void SetItemNumberText(int32_t itemId, float value, HWND dialog)
{
    HWND item = GetItemWindow(dialog, itemId);
    if (!item)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%g", double(value));
    SetControlText(item, KnString(text));
}

KnString GetControlText(HWND window, bool tryJapanese)
{
    if (!window)
        return KnString();
    if (IsPlainTextClass(window)) {
        const int32_t length = int32_t(GetWindowTextLengthA(window));
        std::vector<char> text(size_t(length) + 1, 0);
        GetWindowTextA(window, text.data(), length + 1);
        return KnString(text.data());
    }
    auto fetch = [window](UINT codePage) {
        GETTEXTLENGTHEX ask{GTL_PRECISE | GTL_NUMBYTES, codePage};
        const int32_t bytes = int32_t(SendMessageA(window, EM_GETTEXTLENGTHEX, WPARAM(&ask), 0));
        const int32_t size = (bytes > 0 ? bytes : 0) + 1;
        std::vector<char> text(size_t(size), 0);
        GETTEXTEX get{DWORD(size), GT_DEFAULT, codePage, nullptr, nullptr};
        SendMessageA(window, EM_GETTEXTEX, WPARAM(&get), LPARAM(text.data()));
        text.back() = 0;
        return KnString(text.data());
    };
    KnString result;
    if (tryJapanese)
        result = fetch(kJapaneseCodePage);
    if (!LooksLikeShiftJis(result))
        result = fetch(CP_ACP);
    return result;
}

void SetControlText(HWND window, const KnString& text)
{
    if (!window)
        return;
    if (LooksLikeShiftJis(text) && !IsPlainTextClass(window)) {
        SETTEXTEX how{ST_DEFAULT, kJapaneseCodePage};
        SendMessageA(window, EM_SETTEXTEX, WPARAM(&how), LPARAM(text.CStr()));
        return;
    }
    SetWindowTextA(window, text.CStr());
    SendMessageA(window, EM_SETSEL, 0, LPARAM(-1));
}

void SetItemText(int32_t itemId, const KnString& text, HWND dialog)
{
    SetControlText(GetItemWindow(dialog, itemId), text);
}

void SetItemTextPlain(int32_t itemId, const KnString& text, HWND dialog)
{
    if (HWND item = GetItemWindow(dialog, itemId))
        SetWindowTextA(item, text.CStr());
}

int32_t GetItemTextLength(int32_t itemId, HWND dialog)
{
    HWND item = GetItemWindow(dialog, itemId);
    return item ? int32_t(GetWindowTextLengthA(item)) : 0;
}

KnString GetWindowTextString(HWND window)
{
    char text[128] = {};
    if (window)
        GetWindowTextA(window, text, int(sizeof text));
    return KnString(text);
}

void SetWindowTextString(HWND window, const KnString& text)
{
    if (window)
        SetWindowTextA(window, text.CStr());
}

int32_t IsItemChecked(HWND dialog, int32_t itemId)
{
    HWND item = GetItemWindow(dialog, itemId);
    return item ? int32_t(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

void EnableControl(HWND window, bool on)
{
    if (window)
        EnableWindow(window, on ? TRUE : FALSE);
}

void ShowControl(HWND window, bool show)
{
    if (window)
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

void EnableItem(int32_t itemId, bool on, HWND dialog, bool showToo)
{
    HWND item = GetItemWindow(dialog, itemId);
    if (!item)
        return;
    const bool enabled = IsWindowEnabled(item) != FALSE;
    if (on) {
        if (!enabled)
            EnableWindow(item, TRUE);
        if (showToo)
            ShowWindow(item, SW_SHOW);
    } else if (enabled) {
        EnableWindow(item, FALSE);
    }
}

int32_t ShowItem(int32_t itemId, HWND dialog, bool show, bool enableToo)
{
    HWND item = GetItemWindow(dialog, itemId);
    if (!item)
        return 0;
    const int32_t shown = int32_t(ShowWindow(item, show ? SW_SHOW : SW_HIDE));
    if (!enableToo)
        return shown;
    return int32_t(EnableWindow(item, show ? TRUE : FALSE));
}

bool EnableAndFocusWindow(HWND window, bool on)
{
    if (!window)
        return false;
    const bool enabled = IsWindowEnabled(window) != FALSE;
    if (on && !enabled) {
        EnableWindow(window, TRUE);
        SetFocus(window);
        return true;
    }
    if (!on && enabled) {
        EnableWindow(window, FALSE);
        return true;
    }
    return false;
}

void EnableAndFocus(HWND window, bool on)
{
    EnableAndFocusWindow(window, on);
}

void FocusItem(int32_t itemId, HWND dialog)
{
    if (HWND item = GetItemWindow(dialog, itemId))
        SetFocus(item);
}

void FocusWindow(HWND window)
{
    if (window)
        SetFocus(window);
}

bool IsWindowFocused(HWND window)
{
    return window && GetFocus() == window;
}

bool SetSliderPosition(HWND slider, int32_t position)
{
    if (!slider)
        return false;
    const int32_t maximum = int32_t(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0));
    const int32_t current = int32_t(SendMessageA(slider, TBM_GETPOS, 0, 0));
    if (position > maximum || position == current)
        return false;
    SendMessageA(slider, TBM_SETPOS, TRUE, LPARAM(position));
    return true;
}

bool SetItemSliderPosition(int32_t itemId, HWND dialog, int32_t position)
{
    return SetSliderPosition(GetItemWindow(dialog, itemId), position);
}

int32_t GetItemSliderPosition(int32_t itemId, HWND dialog)
{
    HWND slider = GetItemWindow(dialog, itemId);
    return slider ? int32_t(SendMessageA(slider, TBM_GETPOS, 0, 0)) : 0;
}

int32_t FillListFromStringParts(int32_t listId, int32_t stringId, HWND dialog, HMODULE module)
{
    const int32_t count = CountStringParts(stringId, module);
    HWND list = GetItemWindow(dialog, listId);
    if (!list)
        return count;
    SendMessageA(list, LB_SETITEMHEIGHT, 0, 16);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int32_t part = 1; part <= count; ++part)
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(LoadStringPart(stringId, part, module).CStr()));
    return count;
}

void SelectListItem(int32_t listId, HWND dialog, int32_t index)
{
    HWND list = GetItemWindow(dialog, listId);
    if (!list)
        return;
    SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
    SetFocus(list);
}

int16_t GetListSelection(int32_t listId, HWND dialog)
{
    HWND list = GetItemWindow(dialog, listId);
    return list ? int16_t(SendMessageA(list, LB_GETCURSEL, 0, 0)) : int16_t(-1);
}

void FillComboFromStringParts(int32_t comboId, int32_t stringId, HWND dialog, HMODULE module)
{
    HWND combo = GetItemWindow(dialog, comboId);
    if (!combo)
        return;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (stringId == 0)
        return;
    KnString whole = LoadWholeString(stringId, module);
    const char separator = SeparatorFor(whole);
    const int32_t count = CountTextParts(whole, separator);
    for (int32_t part = 1; part <= count; ++part) {
        KnString entry = TextPart(whole, part, separator);
        DecodeCharEscapes(entry);
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(entry.CStr()));
    }
}

void ClearCombo(int32_t comboId, HWND dialog)
{
    if (HWND combo = GetItemWindow(dialog, comboId))
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
}

void AddComboText(int32_t comboId, HWND dialog, const KnString& text)
{
    if (HWND combo = GetItemWindow(dialog, comboId))
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text.CStr()));
}

int32_t CountTextParts(const KnString& text, char separator)
{
    return text.CountFields(separator);
}

KnString TextPart(const KnString& text, int32_t part, char separator)
{
    return part <= 0 ? text : text.Field(part, separator);
}

KnString LoadStringPart(int32_t stringId, int32_t part, HMODULE module)
{
    KnString whole = LoadWholeString(stringId, module);
    const char separator = SeparatorFor(whole);
    KnString result = TextPart(whole, part, separator);
    DecodeCharEscapes(result);
    return result;
}

int16_t CountStringParts(int32_t stringId, HMODULE module)
{
    KnString whole = LoadWholeString(stringId, module);
    const char separator = SeparatorFor(whole);
    return int16_t(CountTextParts(whole, separator));
}

bool LoadStringParts(int32_t stringId, KnStringList& list, HMODULE module)
{
    const int32_t count = CountStringParts(stringId, module);
    for (int32_t part = 1; part <= count; ++part)
        list.Add(LoadStringPart(stringId, part, module));
    return count > 0;
}

KnString JoinStringParts(int32_t stringId, HMODULE module)
{
    KnStringList parts;
    LoadStringParts(stringId, parts, module);
    KnString joined;
    for (int32_t i = 0; i < parts.Count(); ++i) {
        if (i > 0)
            joined.Append(":");
        joined.Append(parts.At(i));
    }
    return joined;
}

int32_t FitTextToWidth(KnString& text, int32_t width, HWND window)
{
    HDC dc = GetDC(window);
    if (!dc)
        return 0;
    HGDIOBJ font = window ? reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0)) : nullptr;
    HGDIOBJ kept = font ? SelectObject(dc, font) : nullptr;
    int32_t fit = 0;
    SIZE size{};
    MeasureFit(dc, text, width - kFitMargin, &fit, &size);
    if (fit < text.Length()) {
        text = text.Left(fit);
        text.Append("...");
    }
    MeasureFit(dc, text, 0x7FFF, &fit, &size);
    const int16_t measured = int16_t(size.cx);
    if (measured < width) {
        SIZE blank{};
        GetTextExtentPoint32A(dc, " ", 1, &blank);
        if (blank.cx > 0) {
            for (int32_t n = (width - measured) / blank.cx; n > 0; --n)
                text.Append(" ");
        }
    }
    if (kept)
        SelectObject(dc, kept);
    ReleaseDC(window, dc);
    return measured;
}

void SetWindowAlpha(HWND window, float alpha)
{
    if (!window)
        return;
    SetWindowLongA(window, GWL_EXSTYLE, LONG(uint32_t(GetWindowLongA(window, GWL_EXSTYLE)) | WS_EX_LAYERED));
    SetLayeredWindowAttributes(window, 0, BYTE(int32_t(alpha * 255.0f)), LWA_ALPHA);
}

INT_PTR CALLBACK EmptyDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

int32_t EmbedDialogTemplate(HWND target, int32_t templateId, HMODULE module, int32_t keepFontId)
{
    if (!target)
        return 0;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(target, WM_GETFONT, 0, 0));
    HWND temporary = CreateDialogParamA(module, MAKEINTRESOURCEA(templateId), target, EmptyDialogProc, 0);
    if (!temporary)
        return 0;
    int32_t count = 0;
    HWND first = GetNextDlgTabItem(temporary, nullptr, FALSE);
    HWND current = first;
    while (current) {
        uint32_t style = StyleOf(current);
        const uint32_t exStyle = uint32_t(GetWindowLongA(current, GWL_EXSTYLE));
        RECT client{};
        GetClientRect(current, &client);
        POINT corner{client.left, client.top};
        ClientToScreen(current, &corner);
        ScreenToClient(temporary, &corner);
        char text[257] = {};
        GetWindowTextA(current, text, 256);
        char className[257] = {};
        GetClassNameA(current, className, 256);
        if (Is(className, "Static") || (style & 0xF) == 7)
            style &= ~uint32_t(WS_TABSTOP);
        if (Is(className, "ComboBox"))
            style |= WS_VSCROLL;
        style &= ~uint32_t(WS_VISIBLE);
        if (Is(className, "ListBox"))
            style |= WS_VSCROLL | LBS_DISABLENOSCROLL;
        const int32_t id = GetDlgCtrlID(current);
        HWND made = CreateWindowExA(exStyle & 0xFFFFF, className, text, style | WS_CHILD, corner.x, corner.y,
                                    client.right - client.left, client.bottom - client.top, target,
                                    reinterpret_cast<HMENU>(intptr_t(id)), module, nullptr);
        if (!made)
            break;
        if (id != keepFontId && font)
            SendMessageA(made, WM_SETFONT, WPARAM(font), FALSE);
        if (Is(className, "ComboBox"))
            MoveSizeControl(made, 0, 0, int16_t(client.right - client.left), 200);
        ShowWindow(made, SW_SHOW);
        ++count;
        HWND next = GetNextDlgTabItem(temporary, current, FALSE);
        if (!next || next == first || next == current)
            break;
        current = next;
    }
    EndDialog(temporary, 0);
    return count;
}

void GetControlRect(HWND window, RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    if (window)
        GetWindowRect(window, &rect);
}

int32_t GetControlHeight(HWND window)
{
    RECT rect;
    GetControlRect(window, rect);
    return rect.bottom - rect.top;
}

void GetItemRect(HWND dialog, int32_t itemId, RECT& rect)
{
    GetControlRect(GetItemWindow(dialog, itemId), rect);
}

HWND GetItemWindow(HWND dialog, int32_t itemId)
{
    return dialog ? GetDlgItem(dialog, itemId) : nullptr;
}

HWND GetItemWindow(int32_t itemId, HWND dialog)
{
    return GetItemWindow(dialog, itemId);
}

int32_t GetControlId(HWND window)
{
    return window ? int32_t(GetDlgCtrlID(window)) : 0;
}

void MoveSizeControl(HWND window, int16_t x, int16_t y, int16_t width, int16_t height)
{
    if (!window)
        return;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (x == 0 && y == 0)
        flags |= SWP_NOMOVE;
    if (width == 0 && height == 0)
        flags |= SWP_NOSIZE;
    SetWindowPos(window, nullptr, x, y, width, height, flags);
}

void MoveSizeItem(HWND dialog, int32_t itemId, int16_t x, int16_t y, int16_t width, int16_t height)
{
    MoveSizeControl(GetItemWindow(dialog, itemId), x, y, width, height);
}

bool StartWindowTimer(UINT_PTR& slot, TIMERPROC callback, UINT periodMs, HWND window)
{
    StopWindowTimer(slot, window);
    // The slot's own address names the timer, so two slots never collide.
    const UINT_PTR id = SetTimer(window, reinterpret_cast<UINT_PTR>(&slot), periodMs, callback);
    slot = id;
    return id != 0;
}

void StopWindowTimer(UINT_PTR& slot, HWND window)
{
    if (slot == 0)
        return;
    KillTimer(window, slot);
    slot = 0;
}

bool IsShiftKeyDown()
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    return (keys[VK_SHIFT] & 0x80) != 0;
}

char CharOfVirtualKey(UINT virtualKey)
{
    return char(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_CHAR));
}

}  // namespace kinetica
