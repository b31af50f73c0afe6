// Resource texts, message boxes, debug output, window menus and the
// selection-handle window.
#include "velmar/util/platform_services.h"

#include "velmar/services/dialog_services.h"
#include "velmar/util/platform_services_wide.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unicode/unistr.h>

#include "velmar/util/app_globals.h"
#include "velmar/util/music_window.h"
#include "velmar/util/owner_windows.h"
#include "velmar/util/resource_text.h"
#include "velmar/util/resource_text_wide.h"
#include "velmar/util/wide_format.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr const char* kEmptyTextMarker = "<0>";
constexpr int kMessageTextSize = 350;
constexpr int kTitleSize = 20;
constexpr UINT kMessageBoxOwnerFlags = kOwnerMainWindow | kOwnerInstrumentListWindow;
constexpr const char* kErrorBoxTitle = "Stavio";
constexpr const char* kOutOfMemoryText = "Out of global memory";

HMODULE ModuleOfString(int id)
{
    return id >= kFirstResourceLibraryStringId ? ResourceLibraryHandle : GetModuleHandleA(nullptr);
}

HWND MenuWindow(HWND window)
{
    return window ? window : MainWindowHandle;
}

HMENU MenuOf(HWND window)
{
    HWND w = MenuWindow(window);
    return w ? GetMenu(w) : nullptr;
}

// Restores the owner windows and the focus however the box ends.
class MessageBoxScope {
public:
    MessageBoxScope(HWND owner, HWND focus) : m_focus(focus), m_mask(DisableOwnerWindows(owner, kMessageBoxOwnerFlags)) {}
    ~MessageBoxScope()
    {
        ReenableOwnerWindows(m_mask);
        if (m_focus && IsWindow(m_focus) && GetFocus() != m_focus)
            SetFocus(m_focus);
    }
    MessageBoxScope(const MessageBoxScope&) = delete;
    MessageBoxScope& operator=(const MessageBoxScope&) = delete;

private:
    HWND m_focus;
    UINT m_mask;
};

}  // namespace

char* LoadResString(int id, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = 0;
    HMODULE module = ModuleOfString(id);
    if (!module || size < 2)
        return buffer;
    LoadStringA(module, UINT(id), buffer, size - 1);
    if (std::strcmp(buffer, kEmptyTextMarker) == 0)
        buffer[0] = 0;
    ExpandAppMacros(buffer, size);
    return buffer;
}

void LoadResUnicodeString(icu::UnicodeString& out, int id, WCHAR* work, int size)
{
    out.remove();
    if (!work || size < 2)
        return;
    work[0] = 0;
    HMODULE module = ModuleOfString(id);
    if (!module)
        return;
    const int n = LoadStringW(module, UINT(id), work, size - 1);
    if (n <= 0)
        return;
    out.setTo(work, n);
    if (out == icu::UnicodeString(kEmptyTextMarker, -1, icu::UnicodeString::kInvariant)) {
        out.remove();
        return;
    }
    ExpandAppMacrosW(out);
}

int LoadResStringW(int id, icu::UnicodeString& out)
{
    WCHAR work[kMessageTextSize];
    LoadResUnicodeString(out, id, work, kMessageTextSize);
    return out.length();
}

void LoadModuleString(HMODULE module, int id, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    if (module && LoadStringA(module, UINT(id), buffer, size) <= 0)
        buffer[0] = 0;
}

const void* LoadResLibraryData(int id, DWORD* size)
{
    if (size)
        *size = 0;
    if (!ResourceLibraryHandle)
        return nullptr;
    HRSRC resource = FindResourceA(ResourceLibraryHandle, MAKEINTRESOURCEA(id), RT_RCDATA);
    if (!resource)
        return nullptr;
    HGLOBAL data = LoadResource(ResourceLibraryHandle, resource);
    if (!data)
        return nullptr;
    if (size)
        *size = SizeofResource(ResourceLibraryHandle, resource);
    return LockResource(data);
}

int StvMessageBoxV(HWND owner, UINT type, int formatId, va_list args)
{
    if ((type & MB_TYPEMASK) == kContinueRetryBoxType)
        return ShowContinueRetryBox(formatId);
    HWND focus = GetFocus();
    if (!owner)
        owner = focus;
    MessageBeep(type & MB_ICONMASK);
    char formatBuffer[kMessageTextSize];
    const char* format = nullptr;
    if (formatId != 0)
        format = LoadResString(formatId, formatBuffer, sizeof formatBuffer);
    else
        format = va_arg(args, const char*);
    if (!format)
        return 0;
    char title[kTitleSize];
    LoadResString(kProgramTitleStringId, title, sizeof title);
    MessageBoxScope scope(owner, focus);
    // Texts of any length are shown whole: measure first, then format.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return 0;
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(length));
    return MessageBoxA(owner, text.c_str(), title, (type & 0xFFFF) | MB_SETFOREGROUND);
}

int StvMessageBox(HWND owner, UINT type, int formatId, ...)
{
    va_list args;
    va_start(args, formatId);
    const int answer = StvMessageBoxV(owner, type, formatId, args);
    va_end(args);
    return answer;
}

int StvMessageBoxW(HWND owner, UINT type, int formatId, ...)
{
    va_list args;
    va_start(args, formatId);
    HWND focus = GetFocus();
    if (!owner)
        owner = focus;
    MessageBeep(type & MB_ICONMASK);
    icu::UnicodeString format;
    if (formatId != 0) {
        LoadResStringW(formatId, format);
    } else {
        const icu::UnicodeString* given = va_arg(args, const icu::UnicodeString*);
        if (given)
            format = *given;
    }
    if (format.isEmpty()) {
        va_end(args);
        return 0;
    }
    icu::UnicodeString title;
    LoadResStringW(kProgramTitleStringId, title);
    std::u16string text = FormatWideV(format.getTerminatedBuffer(), args);
    va_end(args);
    if (text.size() > size_t(kMessageTextSize - 1))
        text.resize(size_t(kMessageTextSize - 1));
    MessageBoxScope scope(owner, focus);
    return MessageBoxW(owner, text.c_str(), title.getTerminatedBuffer(), (type & 0xFFFF) | MB_SETFOREGROUND);
}

void ShowErrorBox(HWND owner, const char* text)
{
    MessageBoxA(owner ? owner : GetFocus(), text ? text : "", kErrorBoxTitle, MB_OK | MB_ICONERROR);
}

void ShowOutOfMemory()
{
    ShowErrorBox(nullptr, kOutOfMemoryText);
}

void WarningBeep()
{
    MessageBeep(MB_ICONWARNING);
}

void DebugPrintf(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length >= 0) {
        std::string text(size_t(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        OutputDebugStringA(text.c_str());
    }
    va_end(args);
}

void DebugPrintW(const icu::UnicodeString& text)
{
    icu::UnicodeString copy(text);
    OutputDebugStringW(copy.getTerminatedBuffer());
}

void CheckWindowMenuItem(HWND window, UINT commandId, bool checked)
{
    if (HMENU menu = MenuOf(window))
        CheckMenuItem(menu, commandId, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void EnableWindowMenuItem(HWND window, UINT commandId, bool enabled)
{
    if (HMENU menu = MenuOf(window))
        EnableMenuItem(menu, commandId, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void EnableWindowMenuItemInt(HWND window, UINT commandId, int enabled)
{
    EnableWindowMenuItem(window, commandId, enabled != 0);
}

bool IsWindowMenuItemChecked(HWND window, UINT commandId)
{
    HMENU menu = MenuOf(window);
    if (!menu)
        return false;
    const UINT state = GetMenuState(menu, commandId, MF_BYCOMMAND);
    return state != UINT(-1) && (state & MF_CHECKED) != 0;
}

namespace {

// Replaces an item's text and keeps its checked and enabled state.
void SetMenuItemTextKeepingState(HMENU menu, UINT commandId, const char* text)
{
    const UINT state = GetMenuState(menu, commandId, MF_BYCOMMAND);
    if (state == UINT(-1))
        return;
    const UINT keep = state & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    ModifyMenuA(menu, commandId, MF_BYCOMMAND | MF_STRING | keep, commandId, text);
}

}  // namespace

void SetWindowMenuItemText(HWND window, UINT commandId, int stringId)
{
    HMENU menu = MenuOf(window);
    if (!menu)
        return;
    char text[256];
    LoadResString(stringId, text, sizeof text);
    SetMenuItemTextKeepingState(menu, commandId, text);
}

bool IsMainMenuItemEnabled(UINT commandId)
{
    HMENU menu = MenuOf(nullptr);
    if (!menu)
        return false;
    const UINT state = GetMenuState(menu, commandId, MF_BYCOMMAND);
    return state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

void ModifyMainMenuItem(UINT commandId, const char* text)
{
    if (HMENU menu = MenuOf(nullptr))
        SetMenuItemTextKeepingState(menu, commandId, text ? text : "");
}

void SetMainMenuItemText(UINT commandId, int stringId)
{
    char text[128];
    LoadResString(stringId, text, sizeof text);
    ModifyMainMenuItem(commandId, text);
}

int CountMenuItems(HMENU menu)
{
    if (!menu)
        return 0;
    const int n = GetMenuItemCount(menu);
    return n < 0 ? 0 : n;
}

HWND CreateSelHandleWindow(HWND parent)
{
    if (!parent)
        parent = GetMusicWindowItem(kMusicViewItem);
    if (!parent)
        return nullptr;
    RECT client{};
    GetClientRect(parent, &client);
    return CreateWindowExA(WS_EX_TRANSPARENT, kSelHandleWindowClass, "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0,
                           client.right - client.left, client.bottom - client.top, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}
