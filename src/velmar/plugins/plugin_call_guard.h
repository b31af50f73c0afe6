// What keeps the program consistent while plug-in code runs: which plug-in
// and item are current (so that callbacks find the plug-in's resources and
// name undo steps after its items), the process's current directory that a
// plug-in may change, the current tool taken out of the way while a plug-in
// edits, one undo step around a plug-in's edits, and the dialogs plug-ins
// open.
//
// The host opens a call scope around every call into a plug-in; the SX_
// exports open the API guard around their work. The edit session begins at
// the first editing export and ends when the outermost call into the
// plug-in returns. UI thread only: correctness rests on strict nesting.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/records/eregion.h"
#include "win32/wintypes.h"

class IMTREPORTLIST;
class StvPlugIn;
class CDocument;

struct PlugInCallState {
    char directory[260] = {};  // empty: nothing to restore
    StvPlugIn* plugIn = nullptr;
    int16_t item = 0;

    // The current directory, plug-in and item, without changing them.
    static void Save(PlugInCallState* state);
    static void Restore(const PlugInCallState& state);
};

class PlugInCallScope {
public:
    PlugInCallScope(StvPlugIn* plugIn, int16_t item) { Enter(plugIn, item); }
    ~PlugInCallScope() { Leave(); }
    PlugInCallScope(const PlugInCallScope&) = delete;
    PlugInCallScope& operator=(const PlugInCallScope&) = delete;

private:
    void Enter(StvPlugIn* plugIn, int16_t item);
    void Leave();
    PlugInCallState state;
};

StvPlugIn* GetCurrentPlugIn();
StvPlugIn* GetRunningPlugIn();
int16_t GetCurrentPlugInItem();
// Makes the plug-in and item current without a scope (the destructor of a
// current plug-in clears it).
void SetCurrentPlugIn(StvPlugIn* plugIn, int16_t item);

// The guard of the exports: with save, the call state is saved and, when
// editing, the edit session begins. Every export passes true for both.
void EnterPlugInApiCall(PlugInCallState* state, bool editing, bool save);
void LeavePlugInApiCall(const PlugInCallState& state, bool restore);

class PlugInApiGuard {
public:
    explicit PlugInApiGuard(bool editing) { EnterPlugInApiCall(&state, editing, true); }
    ~PlugInApiGuard() { LeavePlugInApiCall(state, true); }
    PlugInApiGuard(const PlugInApiGuard&) = delete;
    PlugInApiGuard& operator=(const PlugInApiGuard&) = delete;

private:
    PlugInCallState state;
};

bool BeginPlugInEditSession(bool withUndo);
bool EndPlugInEditSession(bool withUndo);
bool IsPlugInEditSessionActive();
void BeginPlugInUndo();
void EndPlugInUndo();
void RestartPlugInUndo();
bool IsPlugInUndoStepOpen();
int16_t GetPlugInUndoNesting();
// The kind the edit session passes when it leaves and re-enters the tool.
void SetPlugInToolActivationKind(int32_t kind);
int32_t GetPlugInToolActivationKind();
// Whether a tool is active (through the installed tool services).
bool IsPlugInToolActive();

// The selection for a plug-in call (the one saved at the outermost call
// while an edit session runs) and a region of the whole document; window =
// the main window. True when the selection is not empty.
bool GetSelectionForPlugIn(HWND* window, EREGION* region, EREGION* wholeDocument);

// ---- Dialogs of plug-ins ---------------------------------------------------

// The plug-in's dialog procedure: (dialog, message, wParam, lParam, user
// data), the user data pointer-sized so that plug-ins can pass pointers.
using PlugInDialogProcedure = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                          LONG_PTR userData);

struct PlugInDialogRecord {
    PlugInDialogProcedure procedure = nullptr;
    HWND parent = nullptr;
    HWND dialog = nullptr;
    LONG_PTR userData = 0;
    StvPlugIn* plugIn = nullptr;
    uint8_t modal = 0;
    int16_t dialogId = 0;
    uint32_t interfaceVersion = 0;
    PlugInDialogRecord* next = nullptr;
    PlugInDialogRecord* previous = nullptr;
};

// The host's dialog procedure for plug-in dialogs (the record is the user
// data): registers at WM_INITDIALOG, calls the plug-in inside a call scope,
// unregisters at WM_DESTROY and then frees a modeless dialog's record (a
// modal one is freed when its run returns).
INT_PTR PlugInDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* record);
void RegisterPlugInDialog(HWND dialog, PlugInDialogRecord* record);
void UnregisterPlugInDialog(PlugInDialogRecord* record);
PlugInDialogRecord* GetOpenPlugInDialogs();
// With no document (the last one closed): the dialogs of plug-ins that
// cannot run without one get SC_CLOSE, and those still open are ended or
// destroyed. With a document nothing happens.
void ClosePlugInDialogsNeedingDocument(CDocument* document);
// Every open plug-in dialog: modal ones ended with 0, modeless destroyed.
void CloseAllPlugInDialogs();

// The plug-in interface's own tracker list, emptied when an edit session
// begins and ends.
IMTREPORTLIST& GetPlugInTrackerList();

// ---- What the edit session asks of the application -------------------------

// The current tool leaves before a plug-in edits and comes back after; the
// tool activation nesting and whether a tool is active. With nothing
// installed there is no tool.
struct PlugInToolServices {
    void (*leaveTool)(int32_t kind);
    void (*reenterTool)(int32_t kind);
    bool (*isActivationNested)();
    bool (*isToolActive)();
};
// Null restores the headless services.
void SetPlugInToolServices(const PlugInToolServices* services);

// While a hold stands, what the plug-ins would say in alert boxes is kept
// (one line per alert) instead of shown, so that the host can give it as the
// detail of its own message about the operation it ran. Holds nest; the
// innermost takes the alerts.
class PlugInAlertHold {
public:
    PlugInAlertHold();
    ~PlugInAlertHold();
    PlugInAlertHold(const PlugInAlertHold&) = delete;
    PlugInAlertHold& operator=(const PlugInAlertHold&) = delete;
    const std::string& Text() const { return text; }

private:
    friend bool HoldPlugInAlert(const char* text);
    PlugInAlertHold* outer;
    std::string text;
};

// True when a hold took the alert's text (it is then not to be shown).
bool HoldPlugInAlert(const char* text);
