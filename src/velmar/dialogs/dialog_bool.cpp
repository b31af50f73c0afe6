/*
 * Runs modal and modeless dialogs through one shared dialog procedure, which finds the
 * DialogContext of a window and hands its messages to that dialog's callback. Contexts form a list
 * starting at g_top: each is pushed without a window before its dialog is created, and a lookup
 * for a window not yet known binds one. Modal contexts live on the stack of RunDialogBox, modeless
 * ones on the heap until WM_DESTROY. The rest moves anchored items on a resize, pumps messages
 * during long work, and serves F1 and accelerators through a message hook.
 */
#include "velmar/dialogs/dialog_bool.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "velmar/services/dialog_host_services.h"
#include "velmar/services/tool_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/dialog_number_fields.h"
#include "velmar/util/owner_windows.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"

namespace {

// Dialogs that keep the position of their template.
constexpr int32_t kUncentredDialogs[] = {57106, 61127, 63559, 63560};
// Messages one pump dispatches at most, so that a window that keeps posting
// to itself cannot hold a long operation forever.
constexpr int kPumpLimit = 10000;
constexpr const char* kCannotCreateText = "could not create dialog box";

// Head of the context list, newest first.
DialogContext* g_top = nullptr;
// Depth of nested modal dialogs; the message hook translates accelerators only while it is above
// zero.
int16_t g_modalCount = 0;
HHOOK g_hook = nullptr;
// Help topic F1 uses when no property page supplies one; zero means none.
int32_t g_temporaryHelpContext = 0;

void Push(DialogContext* context)
{
    context->next = g_top;
    g_top = context;
}

bool IsUncentred(int32_t id)
{
    for (int32_t excluded : kUncentredDialogs)
        if (excluded == id)
            return true;
    return false;
}

// Centres over the top-level window of the dialog's owner, or on the screen when it has no owner.
void CentreDialog(HWND dialog)
{
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = GetParent(dialog);
    if (owner) {
        HWND top = GetTopLevelWindow(owner);
        GetWindowRect(top, &area);
    }
    RECT own{};
    GetWindowRect(dialog, &own);
    const int w = own.right - own.left;
    const int h = own.bottom - own.top;
    // Adding 4 before rounding down to a multiple of 8 rounds to the nearest one: a width of 500
    // on a 1920 screen gives 710 + 4 = 714, then 712. The clamp comes before the remainder, which
    // would be negative for a negative x.
    int x = (area.left + area.right - w) / 2 + 4;
    if (x < 0)
        x = 0;
    x -= x % 8;
    int y = (area.top + area.bottom - h) / 2;
    if (y < 0)
        y = 0;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void ShowCannotCreate(const char* text)
{
    StvMessageBox(MainWindowHandle, MB_ICONEXCLAMATION, 0, "%s", text);
}

// Frees the layout of any context, but the context itself only when modeless, since a modal one is
// a local of RunDialogBox.
void FreeContext(DialogContext* context)
{
    delete context->layout;
    context->layout = nullptr;
    if (context->modeless)
        delete context;
}

bool IsChildWindow(HWND window)
{
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    return (style & WS_CHILD) && !(style & WS_POPUP);
}

}  // namespace

// Blocks until the dialog ends and returns the value given to EndDialog. A dialog that cannot be
// created shows a message and returns 0, which a caller cannot tell from a dialog ended with 0.
int RunDialogBox(int32_t dialogId, DialogCallback callback, HWND parent, void* userData, HMODULE module)
{
    DialogContext context;
    context.callback = callback ? callback : DefaultDialogCallback;
    context.userData = userData;
    context.dialogId = dialogId;
    // Linked before creation, because CommonDialogProc gets its first messages while
    // DialogBoxParamA is still building the window.
    Push(&context);
    if (!parent)
        parent = MainWindowHandle;
    const DialogHostServices& host = GetDialogHostServices();
    // Remembered from before the dialog, so the caret is shown again exactly when it was hidden,
    // even if the current tool changes meanwhile.
    const bool simpleEntry = host.isSimpleEntryTool(GetToolServices().currentToolId());
    if (simpleEntry)
        host.showSimpleEntryCaret(false);
    const UINT mask = DisableOwnerWindows(parent, kOwnerMainWindow | kOwnerInstrumentListWindow);
    EnterModalDialog();
    INT_PTR result = DialogBoxParamA(module ? module : ResourceLibraryHandle,
                                     MAKEINTRESOURCEA(static_cast<WORD>(dialogId)), parent, CommonDialogProc,
                                     reinterpret_cast<LPARAM>(userData));
    if (result == -1) {
        ShowCannotCreate(kCannotCreateText);
        result = 0;
    }
    // WM_DESTROY has normally unlinked the context already and this does nothing; after a failed
    // creation it keeps the list from pointing into a dead stack frame.
    UnlinkDialogContext(&context);
    LeaveModalDialog();
    ReenableOwnerWindows(mask);
    if (simpleEntry)
        host.showSimpleEntryCaret(true);
    // The main window may have gone while the dialog ran, hence the IsWindow test.
    if (MainWindowHandle && IsWindow(MainWindowHandle))
        SendMessageA(MainWindowHandle, kSetMessageStringMessage, kIdleMessageStringId, 0);
    // RemoveDialogContext leaves the layout of a modal context alone, so it is released here.
    delete context.layout;
    return static_cast<int>(result);
}

bool RunDialogBoxBool(int32_t dialogId, DialogCallback callback, HWND parent, void* userData, HMODULE module)
{
    return RunDialogBox(dialogId, callback, parent, userData, module) != 0;
}

// Only the low byte of ok is passed on, so -1 arrives as 255 and not as the -1 that RunDialogBox
// reads as a failed creation.
void EndDialogBool(HWND dialog, int ok)
{
    EndDialog(dialog, static_cast<uint8_t>(ok));
}

// Passes the whole value; -1 must not be used, as RunDialogBox takes it for a failed creation.
void EndDialogResult(HWND dialog, int result)
{
    EndDialog(dialog, result);
}

// Returns at once with the new window, or null on failure. The context of a created dialog belongs
// to the list and is freed when its WM_DESTROY arrives, so userData must stay valid until then.
HWND CreateModelessDialog(HWND parent, int32_t dialogId, DialogCallback callback, void* userData, HMODULE module)
{
    auto* context = new (std::nothrow) DialogContext;
    if (!context)
        return nullptr;
    context->callback = callback ? callback : DefaultDialogCallback;
    context->userData = userData;
    context->dialogId = static_cast<int16_t>(dialogId);
    context->modeless = true;
    Push(context);
    if (!parent)
        parent = MainWindowHandle;
    // Clears any older error, so that the text shown below describes this creation or falls back
    // to the general one.
    SetLastError(0);
    HWND dialog = CreateDialogParamA(module ? module : ResourceLibraryHandle,
                                     MAKEINTRESOURCEA(static_cast<WORD>(dialogId)), parent, CommonDialogProc,
                                     reinterpret_cast<LPARAM>(userData));
    if (dialog)
        return dialog;
    const DWORD error = GetLastError();
    char description[256] = "";
    if (error == 0 || FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                     description, sizeof description, nullptr) == 0)
        std::strcpy(description, kCannotCreateText);
    ShowCannotCreate(description);
    if (IsDialogContextLinked(context))
        UnlinkDialogContext(context);
    FreeContext(context);
    return nullptr;
}

// Focus moves to the parent while the dialog still exists. DestroyWindow sends WM_DESTROY before
// it returns, so the context is already freed afterwards.
void DestroyModelessDialog(HWND dialog)
{
    if (!dialog)
        return;
    if (HWND parent = GetParent(dialog))
        SetFocus(parent);
    DestroyWindow(dialog);
}

// Closes the dialog on any command except help, with the command id as the result. Suits
// RunDialogBox only, since EndDialog does not destroy a modeless dialog.
INT_PTR DefaultDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) != kDialogHelpCommand)
        EndDialog(dialog, LOWORD(wParam));
    return TRUE;
}

// Leaves the dialog open and only writes the latest command id to the int behind userData, which
// must outlive the dialog.
INT_PTR StoreCommandCallback(HWND, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    if (userData)
        *static_cast<int*>(userData) = LOWORD(wParam);
    return TRUE;
}

INT_PTR CALLBACK CommonDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogContext* context = FindDialogContext(dialog);
    if (!context)
        return 0;
    // Copied out first, because the callback may destroy a modeless dialog, which frees its
    // context.
    const DialogCallback callback = context->callback;
    void* const userData = context->userData;
    switch (message) {
    case WM_INITDIALOG: {
        const int32_t id = context->dialogId;
        if (!context->layout)
            context->layout = new DialogLayout;
        // Recording sets each anchor to 0 and measures the template's own positions, so it must
        // come before the callback, which may set anchors or move items.
        RecordDialogLayout(dialog, context->layout);
        ForgetDialogNumberFields(dialog);
        const INT_PTR answer = callback(dialog, message, wParam, lParam, userData);
        // The callback may have destroyed the dialog; the window must not be touched then.
        if (!IsWindow(dialog))
            return answer;
        if (!IsUncentred(id))
            CentreDialog(dialog);
        // Kept in the window for the help button and for F1 in DialogMessageHookProc, which read
        // it as the help topic.
        SetWindowLongPtrA(dialog, DWLP_USER, id);
        return answer;
    }
    case WM_COMMAND: {
        const WORD id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        // The callback sees the "all" commands as plain IDOK and IDCANCEL and needs no cases for
        // them.
        const WORD passed = id == kDialogOkAllCommand ? WORD(IDOK) : id == kDialogCancelAllCommand ? WORD(IDCANCEL) : id;
        // Parent and help topic are read before the callback, which may destroy the dialog.
        HWND parent = GetParent(dialog);
        const LONG_PTR helpTopic = GetWindowLongPtrA(dialog, DWLP_USER);
        // A number typed beyond its field's range keeps the dialog open.
        if (passed == IDOK && code == BN_CLICKED && !CheckDialogNumberFields(dialog))
            return TRUE;
        const INT_PTR answer = callback(dialog, message, MAKEWPARAM(passed, code), lParam, userData);
        const bool control = GetKeyState(VK_CONTROL) < 0;
        if (id == kDialogHelpCommand)
            GetDialogHostServices().showHelpTopic(1, int32_t(helpTopic));
        else if ((id == IDOK && control) || id == kDialogOkAllCommand) {
            // Passes the OK on to the parent, which, if it also uses CommonDialogProc, accepts and
            // passes it further up, closing nested dialogs in turn. Posted and not sent, so this
            // dialog can finish first.
            if (parent)
                PostMessageA(parent, WM_COMMAND, MAKEWPARAM(kDialogOkAllCommand, code), 0);
        } else if ((id == IDCANCEL && control) || id == kDialogCancelAllCommand) {
            if (parent)
                PostMessageA(parent, WM_COMMAND, MAKEWPARAM(kDialogCancelAllCommand, code), 0);
        }
        return answer;
    }
    case WM_SIZE: {
        // The callback runs first, so anchored items are placed last and win over any position it
        // gave them.
        const INT_PTR answer = callback(dialog, message, wParam, lParam, userData);
        RelayoutDialogItems(dialog);
        return answer;
    }
    // The callback still finds its context and user data; the context goes last, as a modeless one
    // is freed there.
    case WM_DESTROY: {
        const INT_PTR answer = callback(dialog, message, wParam, lParam, userData);
        ForgetDialogNumberFields(dialog);
        RemoveDialogContext(dialog);
        return answer;
    }
    case WM_MOUSEWHEEL: {
        const INT_PTR answer = callback(dialog, message, wParam, lParam, userData);
        if (answer)
            return answer;
        // An unhandled wheel turn becomes one line of scrolling, whatever its size. The cast
        // restores the sign: a high word of 65416 is -120 and scrolls down, 120 scrolls up.
        const short delta = static_cast<short>(HIWORD(wParam));
        return callback(dialog, WM_VSCROLL, delta <= 0 ? SB_LINEDOWN : SB_LINEUP, reinterpret_cast<LPARAM>(dialog),
                        userData);
    }
    default:
        return callback(dialog, message, wParam, lParam, userData);
    }
}

// Not a pure lookup: when no context has this window, one still without a window is bound to it.
// Returns null if there is none either.
DialogContext* FindDialogContext(HWND window)
{
    if (!window)
        return nullptr;
    DialogContext* unbound = nullptr;
    for (DialogContext* c = g_top; c; c = c->next) {
        if (c->window == window)
            return c;
        // Overwritten on each hit, so of several unbound contexts the oldest is taken, the list
        // being newest first.
        if (!c->window)
            unbound = c;
        if (c->next == c)
            break;
    }
    if (unbound)
        unbound->window = window;
    return unbound;
}

// Walks the links rather than the contexts, so the head needs no special case. A context that is
// not linked is left as it is.
void UnlinkDialogContext(DialogContext* context)
{
    for (DialogContext** link = &g_top; *link; link = &(*link)->next) {
        if (*link == context) {
            *link = context->next;
            context->next = nullptr;
            return;
        }
    }
}

void RemoveDialogContext(HWND window)
{
    for (DialogContext* c = g_top; c; c = c->next) {
        if (c->window == window) {
            UnlinkDialogContext(c);
            if (c->modeless)
                FreeContext(c);
            // Must leave the loop here, as the context may just have been freed.
            return;
        }
    }
}

bool IsDialogContextLinked(const DialogContext* context)
{
    for (const DialogContext* c = g_top; c; c = c->next)
        if (c == context)
            return true;
    return false;
}

// Unlike FindDialogContext this never binds. The test for a null window matters, since a null
// would match contexts not yet bound.
void* GetDialogUserData(HWND window)
{
    for (DialogContext* c = g_top; window && c; c = c->next)
        if (c->window == window)
            return c->userData;
    return nullptr;
}

void EnterModalDialog()
{
    ++g_modalCount;
}

void LeaveModalDialog()
{
    if (g_modalCount > 0)
        --g_modalCount;
}

int16_t GetModalDialogCount()
{
    return g_modalCount;
}

bool IsModelessDialogMessage(MSG* msg)
{
    for (DialogContext* c = g_top; c; c = c->next) {
        // IsDialogMessageA has already processed a message it returns true for, so the caller must
        // not dispatch it again.
        if (c->modeless && c->window && IsDialogMessageA(c->window, msg))
            return true;
        if (c->next == c)
            break;
    }
    return false;
}

// Offers the message to the tool, then the modeless dialogs, then the frame's accelerators; the
// first to take it ends its handling.
void DispatchMessageFiltered(MSG* msg)
{
    const DialogHostServices& host = GetDialogHostServices();
    if (host.toolPreTranslateMessage(msg) || IsModelessDialogMessage(msg) || host.translateFrameAccelerator(msg))
        return;
    TranslateMessage(msg);
    DispatchMessageA(msg);
}

void PumpPendingMessages()
{
    MSG msg{};
    for (int i = 0; i < kPumpLimit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) {
            // Posted again for the outer message loop, and the pump stops, since it would
            // otherwise take the same message out again.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchMessageFiltered(&msg);
    }
}

// Tells whether a left click waits for the music window; otherwise it handles pending messages and
// returns false.
bool PollUserAbort()
{
    MSG msg{};
    HWND music = GetDialogHostServices().currentMusicWindow();
    // Looked for before the pump, which would consume the click. PM_NOREMOVE leaves it queued, so
    // further polls return true until something removes it.
    if (music && PeekMessageA(&msg, music, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE))
        return true;
    for (int i = 0; i < kPumpLimit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (MainWindowHandle && msg.hwnd == MainWindowHandle)
            DispatchMessageA(&msg);
        else
            DispatchMessageFiltered(&msg);
    }
    return false;
}

HWND GetTopLevelWindow(HWND window)
{
    // A chain longer than this is a loop, not a window tree.
    constexpr int kChainLimit = 1000;
    for (int i = 0; window && i < kChainLimit; ++i) {
        HWND next = GetParent(window);
        if (!next)
            break;
        window = next;
    }
    return window;
}

namespace {

struct LayoutRecording {
    DialogLayout* layout;
    RECT dialog;
};

// Stores how far each edge of an item lies from the same edge of the dialog, in screen pixels. In
// a dialog from 100 to 500, a button from 400 to 480 gets left 300 and right 20.
BOOL CALLBACK RecordItemDistances(HWND child, LPARAM lParam)
{
    auto* recording = reinterpret_cast<LayoutRecording*>(lParam);
    const int id = GetDlgCtrlID(child);
    if (id <= 0)
        return TRUE;
    RECT rect{};
    GetWindowRect(child, &rect);
    const RECT& d = recording->dialog;
    DlgItem& entry = (*recording->layout)[id];
    entry.id = id;
    entry.anchor = 0;
    entry.left = int16_t(std::abs(rect.left - d.left));
    entry.top = int16_t(std::abs(rect.top - d.top));
    entry.right = int16_t(std::abs(d.right - rect.right));
    entry.bottom = int16_t(std::abs(d.bottom - rect.bottom));
    return TRUE;
}

RECT Inflated(RECT rect, int by)
{
    return RECT{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

RECT United(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

void RecordDialogLayout(HWND dialog, DialogLayout* layout)
{
    if (!layout)
        return;
    LayoutRecording recording{layout, {}};
    GetWindowRect(dialog, &recording.dialog);
    EnumChildWindows(dialog, RecordItemDistances, reinterpret_cast<LPARAM>(&recording));
}

// Adds anchors to those the item has; only a new recording clears them.
void SetDlgItemAnchor(HWND dialog, int item, uint16_t anchor)
{
    DialogContext* context = FindDialogContext(dialog);
    if (!context)
        return;
    if (!context->layout)
        context->layout = new DialogLayout;
    (*context->layout)[item].anchor |= uint16_t(anchor & 0xF);
}

// Moves anchored items so that each anchored edge regains its recorded distance. One anchor of an
// axis moves the item at its size; both stretch it.
void RelayoutDialogItems(HWND dialog)
{
    RECT d{};
    GetWindowRect(dialog, &d);
    DialogContext* context = FindDialogContext(dialog);
    if (!context || !context->layout)
        return;
    RECT dirty{0, 0, 0, 0};
    bool anyDirty = false;
    for (const auto& [key, entry] : *context->layout) {
        if (entry.id <= 0 || (entry.anchor & 0xF) == 0)
            continue;
        HWND item = GetDlgItem(dialog, entry.id);
        if (!item)
            continue;
        RECT r{};
        GetWindowRect(item, &r);
        RECT n = r;
        const uint16_t a = entry.anchor;
        if (a & kDlgAnchorLeft) {
            n.left = d.left + entry.left;
            if (!(a & kDlgAnchorRight))
                n.right = r.right + (n.left - r.left);
        }
        if (a & kDlgAnchorTop) {
            n.top = d.top + entry.top;
            if (!(a & kDlgAnchorBottom))
                n.bottom = r.bottom + (n.top - r.top);
        }
        if (a & kDlgAnchorRight) {
            // If the right edge of the dialog goes from 500 to 600, a button from 400 to 480
            // recorded 20 from it moves to 500 to 580; with a left anchor as well it becomes 400
            // to 580.
            n.right = d.right - entry.right;
            if (!(a & kDlgAnchorLeft))
                n.left = n.right - (r.right - r.left);
        }
        if (a & kDlgAnchorBottom) {
            n.bottom = d.bottom - entry.bottom;
            if (!(a & kDlgAnchorTop))
                n.top = n.bottom - (r.bottom - r.top);
        }
        if (n.left == r.left && n.top == r.top && n.right == r.right && n.bottom == r.bottom)
            continue;
        // Old and new place are united while both are still in screen coordinates; n is converted
        // next, because SetWindowPos wants client coordinates of the parent.
        const RECT both = United(Inflated(r, 4), Inflated(n, 4));
        dirty = anyDirty ? United(dirty, both) : both;
        anyDirty = true;
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&n), 2);
        SetWindowPos(item, nullptr, n.left, n.top, n.right - n.left, n.bottom - n.top,
                     SWP_NOZORDER | SWP_NOREDRAW);
    }
    // Items were moved without redrawing, so one invalidation covers them all.
    if (anyDirty) {
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&dirty), 2);
        InvalidateRect(dialog, &dirty, FALSE);
    }
}

// A second call does nothing, as overwriting g_hook would lose the handle needed to remove the
// first hook.
void InstallDialogMessageHook(uint8_t)
{
    if (g_hook)
        return;
    char name[16] = "";
    LoadResString(kProgramTitleStringId, name, sizeof name);
    HMODULE module = name[0] ? GetModuleHandleA(name) : nullptr;
    if (!module)
        module = GetModuleHandleA(nullptr);
    g_hook = SetWindowsHookExA(WH_MSGFILTER, DialogMessageHookProc, module, GetCurrentThreadId());
}

void RemoveDialogMessageHook()
{
    if (g_hook)
        UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
}

void SetTemporaryHelpContext(int32_t context)
{
    g_temporaryHelpContext = context;
}

// The message that carries help requests to the main window, sent with zero parameters, asks a
// window for its accelerator table; null means it has none.
HACCEL QueryDialogAccelerators(HWND window)
{
    return reinterpret_cast<HACCEL>(SendMessageA(window, kDialogHelpMessage, 0, 0));
}

// Sees key presses in dialogs and menus of this thread. A nonzero return marks the message as
// handled, zero lets it go on.
LRESULT CALLBACK DialogMessageHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code < 0)
        return CallNextHookEx(g_hook, code, wParam, lParam);
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if ((code != MSGF_DIALOGBOX && code != MSGF_MENU) || !msg || msg->message != WM_KEYDOWN)
        return 0;
    const DialogHostServices& host = GetDialogHostServices();
    if (msg->wParam == VK_F1 && code == MSGF_MENU) {
        PostMessageA(MainWindowHandle, kDialogHelpMessage, kHelpKindMenu, 0);
        return 1;
    }
    if (msg->wParam == VK_F1) {
        HWND top = msg->hwnd;
        while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
            top = GetParent(top);
        WPARAM kind = kHelpKindContext;
        if (!top && g_modalCount == 0) {
            kind = kHelpKindCurrentTool;
            for (DialogContext* c = g_top; c; c = c->next)
                if (c->modeless && !c->window)
                    kind = kHelpKindContext;
        }
        // The property page comes first, then the temporary context, then the id CommonDialogProc
        // stored in the dialog.
        LPARAM context = host.currentPropertyPageId();
        if (!context)
            context = g_temporaryHelpContext;
        if (!context && top)
            context = GetWindowLongPtrA(top, DWLP_USER);
        // Without a topic F1 is swallowed, so it does not reach the dialog.
        if (context == 0 || host.isCustomisingToolbar())
            return 1;
        host.setHelpFromDialog();
        PostMessageA(MainWindowHandle, kDialogHelpMessage, kind, context);
        return 1;
    }
    if (code != MSGF_DIALOGBOX || g_modalCount == 0)
        return 0;
    // The key goes to the focused control, so the table is asked of its parent; only one level is
    // climbed.
    HWND target = msg->hwnd;
    if (target && IsChildWindow(target))
        target = GetParent(target);
    HACCEL table = QueryDialogAccelerators(target);
    return table ? TranslateAcceleratorA(target, table, msg) : 0;
}

bool IsDlgItemChecked(HWND dialog, int itemId)
{
    // An indeterminate button counts as checked.
    return IsDlgButtonChecked(dialog, itemId) != BST_UNCHECKED;
}
