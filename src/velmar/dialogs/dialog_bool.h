// The program's own dialog layer over the platform's dialog manager: a
// dialog is a template id of the resource library, a callback and a user
// data pointer. One shared procedure adds what every dialog does: centring
// over the top-level window of its owner chain, the Help button, OK-all and
// Cancel-all through nested dialogs, wheel scrolling, the layout of its
// children on resize and the stack of running dialogs. Around it: modal and
// modeless runs, a message pump for long operations, the abort poll, the
// message-filter hook (F1 help, dialog accelerators) and display controls.
// UI thread only.
#pragma once

#include <cstdint>
#include <map>

#include "win32/winuser.h"

// The callback of every dialog: nonzero = handled (for WM_INITDIALOG,
// nonzero lets the dialog manager set the focus). `userData` is the value
// the dialog was run with, unchanged on every message.
using DialogCallback = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// Private numbers of the dialog layer.
constexpr int kDialogHelpCommand = 32000;
constexpr int kDialogOkAllCommand = 32020;
constexpr int kDialogCancelAllCommand = 32021;
// Posted to the main window: a help request; sent to a dialog with wParam 0:
// its accelerator table.
constexpr UINT kDialogHelpMessage = 0x7D00;
constexpr UINT kSetMessageStringMessage = 0x0362;
constexpr WPARAM kIdleMessageStringId = 0xE001;
// Help request kinds (wParam of kDialogHelpMessage).
constexpr WPARAM kHelpKindContext = 0;
constexpr WPARAM kHelpKindMenu = 2;
constexpr WPARAM kHelpKindCurrentTool = 0x1000;

// The layout entry of one dialog item: which edges of the dialog it follows
// (anchor bits 1 left, 2 top, 4 right, 8 bottom) and its distances from
// them, taken between window rectangles in screen coordinates.
class DlgItem {
public:
    static constexpr int16_t kNotRecorded = int16_t(-32768);
    DlgItem() = default;
    DlgItem(const DlgItem&) = default;
    DlgItem& operator=(const DlgItem&) = default;
    virtual ~DlgItem() = default;

    int32_t id = 0;
    uint16_t anchor = 0;
    int16_t left = kNotRecorded;
    int16_t top = kNotRecorded;
    int16_t right = kNotRecorded;
    int16_t bottom = kNotRecorded;
};

enum : uint16_t {
    kDlgAnchorLeft = 1,
    kDlgAnchorTop = 2,
    kDlgAnchorRight = 4,
    kDlgAnchorBottom = 8,
};

// The layout table of a running dialog, walked in ascending item id.
using DialogLayout = std::map<int32_t, DlgItem>;

struct DialogContext {
    DialogContext* next = nullptr;
    HWND window = nullptr;
    DialogCallback callback = nullptr;
    void* userData = nullptr;
    int32_t dialogId = 0;
    bool modeless = false;
    DialogLayout* layout = nullptr;
};

// Runs the template modally (no parent: the main window; no module: the
// resource library); the dialog's end result, 0 when it cannot be created.
int RunDialogBox(int32_t dialogId, DialogCallback callback, HWND parent, void* userData, HMODULE module);
// The same; true when the end result is nonzero.
bool RunDialogBoxBool(int32_t dialogId, DialogCallback callback, HWND parent, void* userData, HMODULE module);
// Ends a modal dialog with the low byte of `ok`, or with an int result.
void EndDialogBool(HWND dialog, int ok);
void EndDialogResult(HWND dialog, int result);
// A modeless dialog; none when it cannot be created (the reason is shown).
HWND CreateModelessDialog(HWND parent, int32_t dialogId, DialogCallback callback, void* userData, HMODULE module);
// Gives the focus to the parent and destroys the dialog; nothing for none.
void DestroyModelessDialog(HWND dialog);

// Ready-made callbacks: the default (any command but Help ends the dialog
// with its id) and the progress form (the command id goes into *(int*)data).
INT_PTR DefaultDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
INT_PTR StoreCommandCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// The shared procedure of every dialog of this layer.
INT_PTR CALLBACK CommonDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The context of a dialog window; binds the context still without a window
// (the newest run) to it when none matches.
DialogContext* FindDialogContext(HWND window);
void RemoveDialogContext(HWND window);
void UnlinkDialogContext(DialogContext* context);
bool IsDialogContextLinked(const DialogContext* context);
// The user data of a running dialog; none when the window is not one.
void* GetDialogUserData(HWND window);

// The number of modal dialogs running (this layer, printing, common dialogs).
void EnterModalDialog();
void LeaveModalDialog();
int16_t GetModalDialogCount();

// Offers the message to the running modeless dialogs; true when one took it.
bool IsModelessDialogMessage(MSG* msg);
// The current tool, the modeless dialogs, the frame's accelerators, then
// translation and dispatch: the first that takes the message ends it.
void DispatchMessageFiltered(MSG* msg);
void PumpPendingMessages();
// True while a left-button press waits for the current music window (it
// stays queued); else dispatches what is pending and answers false.
bool PollUserAbort();
// The end of the parent (or owner) chain.
HWND GetTopLevelWindow(HWND window);

// Every descendant with an id above 0 gets its entry: anchor 0 and its four
// distances from the dialog's edges.
void RecordDialogLayout(HWND dialog, DialogLayout* layout);
// ORs the bits (low four) into the item's entry of the running dialog
// (made when missing); nothing for a dialog without a context.
void SetDlgItemAnchor(HWND dialog, int item, uint16_t anchor);
// Moves and stretches every anchored item so that its anchored distances
// hold again, and invalidates what changed.
void RelayoutDialogItems(HWND dialog);

// The message-filter hook: F1 asks for help, keys of a modal dialog go
// through its accelerators. Installed once at start-up.
void InstallDialogMessageHook(uint8_t mode);
void RemoveDialogMessageHook();
LRESULT CALLBACK DialogMessageHookProc(int code, WPARAM wParam, LPARAM lParam);
// Asks the window for its accelerator table (message 0x7D00, wParam 0).
HACCEL QueryDialogAccelerators(HWND window);
// The help context some callers set around a standard dialog; 0 for none.
void SetTemporaryHelpContext(int32_t context);

// Whether the dialog's check box is checked.
bool IsDlgItemChecked(HWND dialog, int itemId);
