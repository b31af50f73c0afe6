/*
 * Keeps the state of running plug-in code in file-wide variables, with no locking. Each call scope
 * stores the previous plug-in, item and directory in itself and puts them back on leaving. If no
 * plug-in is current after that, the call was the outermost one, and the edit session ends: the
 * undo step is closed and the tool re-entered. Exports only begin the session, so several edits in
 * one run share one undo step. Open dialogs form a linked list threaded through their records, and
 * their messages run inside scopes too.
 */
#include "velmar/plugins/plugin_call_guard.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_refresh_flags.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/options/document_options.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/layout/view_mode.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

// Null means that no plug-in call is under way; PlugInCallScope tells the outermost call by it.
StvPlugIn* TheCurrentPlugIn = nullptr;
int16_t TheCurrentItem = 0;
// Taken once, on entry to the outermost call, so that edits made during the session do not change
// the selection the plug-in is told of.
EREGION TheSavedSelection;
// 0 or 1, read on entry to the outermost call and copied to TheToolActivationKind when that call
// leaves.
int32_t TheNestedActivation = 0;
int32_t TheToolActivationKind = 0;
bool TheEditSessionActive = false;
bool TheUndoStepOpen = false;
// Counts the open BeginPlugInUndo calls. It can be above 0 with no step open, when there was no
// document at the time.
int16_t TheUndoNesting = 0;
PlugInDialogRecord* TheOpenDialogs = nullptr;

void NoToolKind(int32_t) {}
bool NoActivationNesting()
{
    return false;
}
// Stands in until real services are installed, so callers go through the pointers without testing
// for null.
const PlugInToolServices kHeadlessToolServices = {NoToolKind, NoToolKind, NoActivationNesting, NoActivationNesting};
const PlugInToolServices* TheToolServices = &kHeadlessToolServices;

void SaveCallState(PlugInCallState* state)
{
    state->directory[0] = 0;
    const DWORD length = GetCurrentDirectoryA(sizeof(state->directory), state->directory);
    // For a buffer that is too small, GetCurrentDirectoryA returns the size it needs. A path of
    // 259 characters still fits; a longer one is stored as empty, and Restore then leaves the
    // directory alone.
    if (length == 0 || length >= sizeof(state->directory))
        state->directory[0] = 0;
    state->plugIn = TheCurrentPlugIn;
    state->item = TheCurrentItem;
}

// Whether the dialog's plug-in has an item that cannot run without a
// document.
bool DialogNeedsDocument(const PlugInDialogRecord* record)
{
    if (!record->plugIn)
        return false;
    StvPlugInMenuItem item;
    for (int16_t index = 0; record->plugIn->GetMenuItem(index, &item); ++index) {
        // One item without the flag is enough to make the dialog depend on a document.
        if ((item.record.itemFlags & kPlugInItemWithoutDocument) == 0)
            return true;
        // Another step would take the 16-bit index past 32767 and into negative values.
        if (index == INT16_MAX)
            break;
    }
    return false;
}

// Compares addresses only and never reads through the argument, so it may be asked about a record
// that has been freed. Null is never found.
bool IsRegisteredDialog(const PlugInDialogRecord* wanted)
{
    for (PlugInDialogRecord* record = TheOpenDialogs; record; record = record->next) {
        if (record == wanted)
            return true;
    }
    return false;
}

void CloseDialog(PlugInDialogRecord* record)
{
    if (record->modal)
        EndDialogResult(record->dialog, 0);
    else
        DestroyModelessDialog(record->dialog);
}

}  // namespace

// ---- Call state and scopes ---------------------------------------------------

void StvPlugIn::EnterCall(PlugInCallState* state, int16_t item)
{
    SaveCallState(state);
    TheCurrentPlugIn = this;
    TheCurrentItem = item;
}

void PlugInCallState::Save(PlugInCallState* state)
{
    SaveCallState(state);
}

void PlugInCallState::Restore(const PlugInCallState& state)
{
    TheCurrentPlugIn = state.plugIn;
    TheCurrentItem = state.item;
    if (state.directory[0])
        SetCurrentDirectoryA(state.directory);
}

void PlugInCallScope::Enter(StvPlugIn* plugIn, int16_t item)
{
    // Must come before the plug-in is made current, because afterwards the outermost call can no
    // longer be told from a nested one.
    if (!TheCurrentPlugIn) {
        GetCurERegion(&TheSavedSelection, false);
        TheNestedActivation = TheToolServices->isActivationNested() ? 1 : 0;
    }
    if (plugIn) {
        plugIn->EnterCall(&state, item);
    } else {
        // Without a plug-in only the item changes; whichever plug-in was current stays so.
        SaveCallState(&state);
        TheCurrentItem = item;
    }
}

void PlugInCallScope::Leave()
{
    // Restoring first shows whose call remains. If plug-in A calls into B, leaving B makes A
    // current again and the session goes on; leaving A gives null and the session ends.
    PlugInCallState::Restore(state);
    if (TheCurrentPlugIn)
        return;
    EndPlugInEditSession(true);
    TheToolActivationKind = TheNestedActivation;
}

StvPlugIn* GetCurrentPlugIn()
{
    return TheCurrentPlugIn;
}

StvPlugIn* GetRunningPlugIn()
{
    return TheCurrentPlugIn;
}

int16_t GetCurrentPlugInItem()
{
    return TheCurrentItem;
}

void SetCurrentPlugIn(StvPlugIn* plugIn, int16_t item)
{
    TheCurrentPlugIn = plugIn;
    TheCurrentItem = item;
}

void EnterPlugInApiCall(PlugInCallState* state, bool editing, bool save)
{
    // The blank state names no plug-in, so restoring it would leave none current. A caller that
    // passes false here has to pass false for restore as well.
    if (!save) {
        *state = PlugInCallState{};
        return;
    }
    PlugInCallState::Save(state);
    if (editing)
        BeginPlugInEditSession(true);
}

void LeavePlugInApiCall(const PlugInCallState& state, bool restore)
{
    // The edit session is left open on purpose: it lasts until the outermost call scope leaves.
    if (restore)
        PlugInCallState::Restore(state);
}

// ---- The edit session ------------------------------------------------------------

bool BeginPlugInEditSession(bool withUndo)
{
    if (TheEditSessionActive)
        return false;
    // Set before the tool is told to leave, so a Begin made from within that callback returns at
    // once.
    TheEditSessionActive = true;
    TheToolServices->leaveTool(TheToolActivationKind);
    GetPlugInTrackerList().Reset();
    if (withUndo)
        BeginPlugInUndo();
    return true;
}

bool EndPlugInEditSession(bool withUndo)
{
    if (!TheEditSessionActive)
        return false;
    TheEditSessionActive = false;
    if (withUndo)
        EndPlugInUndo();
    // The undo step is already closed here, and the tool comes back last, after the session's own
    // state is gone.
    GetPlugInTrackerList().Reset();
    TheToolServices->reenterTool(TheToolActivationKind);
    return true;
}

bool IsPlugInEditSessionActive()
{
    return TheEditSessionActive;
}

namespace {

// The document whose undo step the plug-in opened: the step ends there even
// when the plug-in made another document current meanwhile.
int16_t TheUndoDocument = 0;

}  // namespace

void BeginPlugInUndo()
{
    // Only the step from 0 to 1 can open an undo step; deeper calls just count. Without a document
    // the count stays raised but no step is opened.
    const int16_t previous = TheUndoNesting;
    if (TheUndoNesting < INT16_MAX)
        ++TheUndoNesting;
    if (previous != 0 || !HasCurrentDocument())
        return;
    // Some other code has a transaction open, so the plug-in's edits join it. The count is taken
    // back because there is no step of its own to close.
    if (GetCurrentUndoTransaction() != 0) {
        --TheUndoNesting;
        return;
    }
    SaveDocumentOptions();
    StvPlugInMenuItem item;
    if (TheCurrentPlugIn && TheCurrentPlugIn->GetMenuItem(TheCurrentItem, &item) && item.record.undoText[0]) {
        // The record's text may fill its whole array without a terminator; the extra zero byte
        // supplies one.
        char name[sizeof(item.record.undoText) + 1] = {};
        std::memcpy(name, item.record.undoText, sizeof(item.record.undoText));
        StartUndoEdit(0, 0, 0, nullptr, 0, name);
    } else {
        StartUndoEdit(kPlugInUndoName, 0, 0, nullptr, 0, nullptr);
    }
    TheUndoStepOpen = true;
    TheUndoDocument = CurrentDocumentNumber;
}

void EndPlugInUndo()
{
    // Only the outermost End closes the step: a count going from 2 to 1 does nothing, from 1 to 0
    // it finishes.
    --TheUndoNesting;
    if (TheUndoNesting == 0 && TheUndoStepOpen) {
        const int16_t chosen = CurrentDocumentNumber;
        const bool switched = TheUndoDocument != 0 && chosen != TheUndoDocument;
        // The step has to end in the document where it was opened. The one the plug-in chose is
        // made current again afterwards.
        if (switched)
            SetCurrentDocument(TheUndoDocument);
        if (GetCurrentUndoTransaction() != 0) {
            SpecialEditUndoRecord record;
            record.kind = 1;
            record.AddToCurrentTransaction();
        }
        EndUndoEdit(1, 0);
        LoadDocumentOptions();
        if (switched)
            SetCurrentDocument(chosen);
        TheUndoStepOpen = false;
        TheUndoDocument = 0;
    }
    // A Begin that joined another transaction left the count at 0, so its End reaches -1. Left
    // there, the next Begin would find a count other than 0 and open no step.
    if (TheUndoNesting < 0)
        TheUndoNesting = 0;
}

void RestartPlugInUndo()
{
    if (!TheUndoStepOpen)
        return;
    // The nesting count and TheUndoDocument stay as they are, so the same outer EndPlugInUndo
    // closes the new step.
    CancelUndoEdit();
    StartUndoEdit(kPlugInUndoName, 0, 0, nullptr, 0, nullptr);
}

bool IsPlugInUndoStepOpen()
{
    return TheUndoStepOpen;
}

int16_t GetPlugInUndoNesting()
{
    return TheUndoNesting;
}

void SetPlugInToolActivationKind(int32_t kind)
{
    TheToolActivationKind = kind;
}

int32_t GetPlugInToolActivationKind()
{
    return TheToolActivationKind;
}

bool IsPlugInToolActive()
{
    return TheToolServices->isToolActive();
}

bool GetSelectionForPlugIn(HWND* window, EREGION* region, EREGION* wholeDocument)
{
    EREGION source;
    if (TheEditSessionActive)
        source = TheSavedSelection;
    else
        GetCurERegion(&source, false);
    source.AdjustForReservedList(true);
    // Each of the three output pointers may be null, and is then skipped.
    if (region)
        region->CopyFrom(source);
    EREGION all;
    if (GetCurrentViewMode() == kStudioViewMode)
        all.SelectAllInIUList(0, false);
    else
        all.SelectAll(false);
    if (wholeDocument)
        wholeDocument->CopyFrom(all);
    if (window)
        *window = MainWindowHandle;
    // Measure 0 at both ends stands for an empty selection.
    return source.start.measure != 0 || source.end.measure != 0;
}

// ---- Dialogs -------------------------------------------------------------------------

INT_PTR PlugInDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* record = static_cast<PlugInDialogRecord*>(data);
    if (!record)
        return 0;
    // Registering first means that record->dialog is already set when the plug-in handles
    // WM_INITDIALOG.
    if (message == WM_INITDIALOG)
        RegisterPlugInDialog(dialog, record);
    INT_PTR result = 0;
    if (record->procedure) {
        PlugInCallScope scope(record->plugIn, 0);
        result = record->procedure(dialog, message, wParam, lParam, record->userData);
    }
    // Comes after the plug-in has seen WM_DESTROY, since its procedure still needs the record. A
    // modeless record must not be touched after the delete.
    if (message == WM_DESTROY) {
        UnregisterPlugInDialog(record);
        // A modal dialog's record goes when its run returns (also when the
        // dialog could not be made and no WM_DESTROY ever comes).
        if (!record->modal)
            delete record;
    }
    return result;
}

void RegisterPlugInDialog(HWND dialog, PlugInDialogRecord* record)
{
    record->dialog = dialog;
    // New records go in at the head, so the list runs from the newest dialog to the oldest.
    record->next = TheOpenDialogs;
    record->previous = nullptr;
    if (TheOpenDialogs)
        TheOpenDialogs->previous = record;
    TheOpenDialogs = record;
}

void UnregisterPlugInDialog(PlugInDialogRecord* record)
{
    if (record->previous)
        record->previous->next = record->next;
    if (record->next)
        record->next->previous = record->previous;
    if (TheOpenDialogs == record)
        TheOpenDialogs = record->next;
    // Clearing the links makes a second call for the same record do nothing.
    record->next = nullptr;
    record->previous = nullptr;
}

PlugInDialogRecord* GetOpenPlugInDialogs()
{
    return TheOpenDialogs;
}

void ClosePlugInDialogsNeedingDocument(CDocument* document)
{
    if (document)
        return;
    for (PlugInDialogRecord* record = TheOpenDialogs; record;) {
        // Read before closing, because closing a modeless dialog frees its record. Closing may
        // also take other dialogs along, so next is looked up in the list before the walk goes on
        // to it.
        PlugInDialogRecord* next = record->next;
        if (DialogNeedsDocument(record))
            SendMessageA(record->dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        record = IsRegisteredDialog(next) ? next : nullptr;
    }
    for (PlugInDialogRecord* record = TheOpenDialogs; record;) {
        PlugInDialogRecord* next = record->next;
        if (DialogNeedsDocument(record))
            CloseDialog(record);
        record = IsRegisteredDialog(next) ? next : nullptr;
    }
}

void CloseAllPlugInDialogs()
{
    for (PlugInDialogRecord* record = TheOpenDialogs; record;) {
        PlugInDialogRecord* next = record->next;
        CloseDialog(record);
        record = IsRegisteredDialog(next) ? next : nullptr;
    }
}

void SetPlugInToolServices(const PlugInToolServices* services)
{
    // Only the pointer is kept, so the table must live as long as it is installed.
    TheToolServices = services ? services : &kHeadlessToolServices;
}

IMTREPORTLIST& GetPlugInTrackerList()
{
    static IMTREPORTLIST list;
    return list;
}

namespace {

PlugInAlertHold* g_alertHold = nullptr;

}  // namespace

// Holds form a stack linked through outer, so they must be destroyed in the reverse order of their
// making, as local variables are.
PlugInAlertHold::PlugInAlertHold() : outer(g_alertHold)
{
    g_alertHold = this;
}

PlugInAlertHold::~PlugInAlertHold()
{
    g_alertHold = outer;
}

bool HoldPlugInAlert(const char* text)
{
    if (!g_alertHold)
        return false;
    // An empty alert adds no line but still counts as taken. Alerts "A" and "B" are kept as "A", a
    // newline, then "B".
    if (text && *text) {
        if (!g_alertHold->text.empty())
            g_alertHold->text += '\n';
        g_alertHold->text += text;
    }
    return true;
}
