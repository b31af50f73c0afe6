// The library's own dialogs: one static object per dialog resource that owns
// the window while it is open, knows some of its controls as records, and
// turns the window's messages into events for one handler per dialog. The
// modal runner binds the new window to its object through a creation hook
// before the dialog's first message, so the handler hears the opening too.
// Events, records and handlers hold window handles and message parameters:
// pointer-sized, never stored.
#pragma once

#include <cstdint>
#include <vector>

#include "kinetica/toolkit/controls.h"

namespace kinetica {

// Flags of a dialog object.
constexpr uint32_t kDialogInstallFilterHook = 0x1;
constexpr uint32_t kDialogManagerKeyboard = 0x2;
constexpr uint32_t kDialogDestroyOnClose = 0x10;
constexpr uint32_t kDialogDragging = 0x100;
constexpr uint32_t kDialogDragFoldersOnly = 0x200;

// Flags of a control record (and of its items, where they apply).
constexpr uint32_t kRecordHidden = 0x1;
constexpr uint32_t kRecordDisabled = 0x2;
constexpr uint32_t kRecordToolbar = 0x4;
constexpr uint32_t kRecordThreeState = 0x8;
constexpr uint32_t kRecordMultiMark = 0x10;
constexpr uint32_t kRecordNoMixedDrag = 0x20;
constexpr uint32_t kRecordHasHeader = 0x40;
constexpr uint32_t kRecordEllipsis = 0x100;
constexpr uint32_t kRecordRichEdit = 0x400;
constexpr uint32_t kRecordStretchWidth = 1u << 20;
constexpr uint32_t kRecordAnchorRight = 1u << 21;
constexpr uint32_t kRecordStretchHeight = 1u << 22;
constexpr uint32_t kRecordAnchorBottom = 1u << 23;

// The widest and highest a resizable dialog's frame may be dragged.
constexpr int32_t kMaxDialogWidth = 900;
constexpr int32_t kMaxDialogHeight = 1000;

// Event kinds, classes and editing commands.
constexpr int32_t kEventNone = 0;
constexpr int32_t kEventHit = 1;
constexpr int32_t kEventContextClick = 12;
constexpr int32_t kEventOpened = 1004;
constexpr int32_t kEventDestroyed = 1005;
constexpr uint32_t kClassWindow = FourChar("wind");
constexpr uint32_t kClassControl = FourChar("cntl");
constexpr uint32_t kClassCommand = FourChar("cmds");
constexpr uint32_t kCommandSelectAll = FourChar("sall");
constexpr uint32_t kCommandCopy = FourChar("copy");
constexpr uint32_t kCommandPaste = FourChar("past");
constexpr uint32_t kCommandRedo = FourChar("redo");
constexpr uint32_t kCommandUndo = FourChar("undo");
constexpr uint32_t kCommandSpace = FourChar("spce");

struct ControlItem {
    HWND window = nullptr;
    RECT rect{0, 0, 0, 0};
    KnString text;
    KnString rawText;
    KnString tipText;
    int32_t id = 0;
    ControlKind kind = 0;
    uint32_t flags = 0;

    // Before each tab of a tab control is read: all but the window and the
    // tip text.
    void Clear();
};

struct ControlRecord {
    HWND window = nullptr;
    int32_t id = 0;
    uint32_t flags = 0;
    ControlKind kind = 0;
    // Item 0 is the control itself; then its entries.
    std::vector<ControlItem> items = std::vector<ControlItem>(1);

    void Reset();
};

// What a tree event carries; the tree lists fill it in.
struct TreeEventInfo;
struct PluginDialog;

struct DialogEvent {
    MSG message{};
    PluginDialog* dialog = nullptr;
    TreeEventInfo* detail = nullptr;
    int32_t kind = kEventNone;
    uint32_t eventClass = 0;
    uint32_t command = 0;
    ControlRecord target;
};

// Answers what the dialog procedure answers (non-zero: handled).
using DialogEventHandler = INT_PTR (*)(DialogEvent& event);

struct PluginDialog {
    HWND window = nullptr;
    DialogEventHandler handler = nullptr;
    HMODULE module = nullptr;
    uint32_t flags = 0;
    std::vector<ControlRecord> controls;
    // Set by the caller before the run; the toolkit never reads it.
    void* userData = nullptr;
    HWND parentWindow = nullptr;
    HWND dragTree = nullptr;
    LPARAM dragData = 0;
};

// Running and closing.
// Runs the template modally over the parent; returns once the window is gone.
void RunPluginDialog(PluginDialog& dialog, int32_t templateId, DialogEventHandler handler, HMODULE module,
                     HWND parent);
void ClosePluginDialog(PluginDialog& dialog);
void ResetPluginDialog(PluginDialog& dialog);
// The end of the library's life: an open window goes, the hooks come off.
void ReleasePluginDialog(PluginDialog& dialog);
void ShowPluginDialog(PluginDialog& dialog);
void SetDialogWindow(PluginDialog& dialog, HWND window);
HWND DialogWindowOf(const PluginDialog& dialog);
void SetDialogTitle(PluginDialog& dialog, const KnString& text);
PluginDialog* DialogForWindow(HWND window);

// Items of an open dialog; a missing item does nothing or answers 0.
HWND GetDialogItem(const PluginDialog& dialog, int32_t id);
float GetDialogItemValue(const PluginDialog& dialog, int32_t id);
void SetDialogItemValue(const PluginDialog& dialog, int32_t id, float value);
void SetDialogSliderPosition(const PluginDialog& dialog, int32_t id, int32_t position);
KnString GetDialogItemText(const PluginDialog& dialog, int32_t id, bool tryJapanese);
void SetDialogItemText(const PluginDialog& dialog, int32_t id, const KnString& text);
void SetDialogItemText(const PluginDialog& dialog, int32_t id, const char* text);
void FocusDialogItem(const PluginDialog& dialog, int32_t id);
bool IsDialogItemFocused(const PluginDialog& dialog, int32_t id);
void ShowAndEnableDialogItem(const PluginDialog& dialog, int32_t id, bool on);
// A window with the id, else a button of the dialog's toolbar.
void EnableDialogItem(PluginDialog& dialog, int32_t id, bool on);
int32_t EventControlId(const DialogEvent& event);

// Records.
bool CaptureControl(ControlRecord& record, HWND window);
// Captures the item and keeps its record with the dialog; false when the
// item is missing or of no known kind.
bool RegisterDialogItem(PluginDialog& dialog, int32_t id, uint32_t flags);
ControlRecord* FindControlRecord(PluginDialog& dialog, int32_t id);
ControlRecord* FindControlRecordByWindow(PluginDialog& dialog, HWND window);
int32_t ControlRecordIndex(const PluginDialog& dialog, int32_t id);
ControlRecord* ControlRecordAt(PluginDialog& dialog, int32_t index);
int32_t FindToolbarRecord(const PluginDialog& dialog);
ControlItem* FindItemById(ControlRecord& record, int32_t id);
ControlItem* FindItemByKind(ControlRecord& record, ControlKind kind);
void StoreControlRect(ControlRecord& record);

// The window side: the procedure every plug-in dialog runs with, the
// message translation, and the frame drag of a resizable dialog.
INT_PTR CALLBACK PluginDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True when the message is handled and the handler is not to hear it.
bool TranslateDialogMessage(DialogEvent& event);
// The proposed frame comes back capped at the largest size.
void ResizeDialogControls(PluginDialog& dialog, RECT& proposed);

}  // namespace kinetica
