// Shared inside the window manager (user_*.cpp) only: the window and class
// records, the handle table and the helpers the files call on each other.
#pragma once

#include "win32/winbase.h"
#include "win32/winuser.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stvuser {

using Text = std::u16string;

// ---- Text helpers (CP_ACP = Windows-1252) ------------------------------
Text AnsiToText(const char* text, int length = -1);
std::string TextToAnsi(const Text& text);
Text WideToText(const WCHAR* text);  // null reads as empty
std::string TextToUtf8(const Text& text);
Text Utf8ToText(const std::string& text);
// Copies into a caller buffer of `size` units, cut to size - 1 and terminated;
// answers the units copied (without the terminator).
int CopyOut(const Text& text, WCHAR* buffer, int size);
int CopyOut(const std::string& text, char* buffer, int size);
bool SameClassName(const Text& a, const Text& b);

// ---- Records -----------------------------------------------------------
struct WindowClass {
    Text name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    bool unicode = true;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ULONG_PTR menuId = 0;  // integer menu name
    std::string menuNameA;
    Text menuNameW;
    std::vector<BYTE> classExtra;
    bool system = false;
    int windows = 0;  // live windows of the class
};

struct ThreadQueue;

// How a dialog ended; shared with DialogBoxParam so that the answer
// outlives the window.
struct DialogOutcome {
    bool ended = false;
    INT_PTR result = 0;
};

// What the dialog manager keeps beside a dialog window.
struct DialogData {
    LRESULT msgResult = 0;
    DLGPROC proc = nullptr;
    LONG_PTR user = 0;
    bool unicode = true;  // the dialog procedure's text form
    bool modal = false;
    std::shared_ptr<DialogOutcome> outcome = std::make_shared<DialogOutcome>();
    HWND savedFocus = nullptr;
    WORD defId = IDOK;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // in the parent's client coordinates (screen for top-level)
    HWND parent = nullptr;  // the desktop for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children;  // z-order, top first
    Text text;
    UINT_PTR id = 0;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    WNDPROC proc = nullptr;
    bool unicode = true;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::unique_ptr<DialogData> dialog;
    RECT update{};  // client coordinates; empty = valid
    bool paintPending = false;  // the loop still owes a WM_PAINT
    bool erase = false;
    bool destroying = false;
    RECT restore{};  // rectangle before minimise or maximise
    std::shared_ptr<ThreadQueue> queue;
    HFONT font = nullptr;
    HANDLE image = nullptr;
    // Controls
    int check = BST_UNCHECKED;
    bool pushed = false;
    DWORD selStart = 0;
    DWORD selEnd = 0;
    UINT limit = 0x7FFFFFFE;
    bool modified = false;
};

// ---- Window classes ----------------------------------------------------
// A class named by text or by atom (MAKEINTATOM).
struct ClassName {
    ATOM atom = 0;
    Text name;
    bool valid = false;  // false for a null name
};
ClassName ClassNameFromA(LPCSTR name);
ClassName ClassNameFromW(LPCWSTR name);
// The class a window is created from: the instance's own class first, then
// any class of that name.
std::shared_ptr<WindowClass> FindClass(const ClassName& name, HINSTANCE instance);

// ---- The window table --------------------------------------------------
// One recursive lock guards windows, classes and menus. It is never held
// while a window procedure, hook or callback runs.
std::recursive_mutex& Lock();
using Guard = std::lock_guard<std::recursive_mutex>;
// The live window for a handle, or null (a destroyed or made-up handle).
std::shared_ptr<Window> Find(HWND window);
// As Find, and sets ERROR_INVALID_WINDOW_HANDLE when missing.
std::shared_ptr<Window> FindOrFail(HWND window);
HWND Desktop();
bool IsDescendant(HWND ancestor, HWND window);  // lock held or not
std::vector<HWND> ThreadWindowsNeedingPaint(const ThreadQueue* queue);
// Before a window tree goes: activation, focus and capture inside it are
// given up (with their messages).
void ReleaseStateOnDestroy(HWND window);

// ---- Message delivery --------------------------------------------------
// Calls the window's procedure, converting text messages between the
// caller's form and the procedure's.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicodeCaller);
LRESULT CallProc(WNDPROC proc, bool unicodeProc, HWND window, UINT message, WPARAM wParam,
                 LPARAM lParam, bool unicodeCaller);
std::shared_ptr<ThreadQueue> CurrentQueue();
void ForgetWindowTimers(HWND window);
// After a WM_PAINT reached the window: it is valid again.
void MarkPainted(HWND window);

// ---- Built-in window procedures (W forms) ------------------------------
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DefProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicode);
// The A face of a built-in procedure, for GetWindowLongPtrA/GetClassInfoA.
WNDPROC AnsiFaceOf(WNDPROC proc);
// The built-in procedure behind an A face (itself otherwise).
WNDPROC UnicodeBehind(WNDPROC proc);

// ---- Menus -------------------------------------------------------------
void DestroyMenuOfWindow(HMENU menu);

}  // namespace stvuser
