#include "stv/pagetools/document_count_dialog.h"
#include "screen/screen.h"

#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

void ShowStatus(HWND dialog, uint32_t text)
{
    char buffer[256] = "";
    LoadResString(int(text), buffer, int(sizeof buffer));
    SetDlgItemTextA(dialog, kCountStatusItem, buffer);
}

void ShowCount(HWND dialog, int item, int32_t value)
{
    SetDlgItemInt(dialog, item, UINT(value), TRUE);
}

void ShowItem(HWND dialog, int item, bool shown)
{
    if (HWND control = GetDlgItem(dialog, item))
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// True when the counting is to stop: a command came, or the window is gone.
// The dialog is painted and the screen shows it after each turn (the loop
// never goes idle while counting), so that the counts are seen as they
// rise.
bool Pump(HWND dialog, const int32_t& stop)
{
    PumpPendingMessages();
    if (!IsWindow(dialog))
        return true;
    UpdateWindow(dialog);
    StvPresentScreenNow();
    return stop != 0;
}

// Steps 5: the systems of the current part that have measures. False when
// stopped.
bool CountSystems(HWND dialog, const int32_t& stop)
{
    int32_t systems = 0;
    int16_t number = 0;
    while (NextSystemNum(&number)) {
        if (Pump(dialog, stop))
            return false;
        StaffSystemSpec spec;
        if (spec.Load(number) && spec.mestart != 0) {
            ++systems;
            ShowCount(dialog, kCountSystemsItem, systems);
        }
    }
    return true;
}

void CountStaffMeasures(HWND dialog, const int32_t& stop)
{
    ShowStatus(dialog, kCountingMeasuresText);
    const int16_t measures = GetMeasureCount();
    ShowCount(dialog, kCountMeasuresItem, measures);
    ShowStatus(dialog, kCountingStaffMeasuresText);
    ShowCount(dialog, kCountStaffMeasuresUsedItem, 0);
    ShowCount(dialog, kCountStaffMeasuresWithMusicItem, 0);
    int32_t used = 0;
    int32_t withMusic = 0;
    const IULIST list(0);
    for (int32_t slot = 1;; ++slot) {
        const int16_t staff = list.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        // Counted in 32 bits, so that a score of 32767 measures ends.
        for (int32_t at = 1; at <= measures; ++at) {
            const int16_t measure = int16_t(at);
            if (Pump(dialog, stop))
                return;
            bool wholeRest = true;
            bool changed = true;
            if (StaffMeasureHasShownEntries(staff, measure, &wholeRest)) {
                ++used;
                ++withMusic;
            } else if (wholeRest) {
                ++used;
            } else {
                changed = false;
            }
            if (!changed)
                continue;
            if (used % kCountShowEvery == 0)
                ShowCount(dialog, kCountStaffMeasuresUsedItem, used);
            if (withMusic % kCountShowEvery == 0)
                ShowCount(dialog, kCountStaffMeasuresWithMusicItem, withMusic);
        }
    }
    ShowCount(dialog, kCountStaffMeasuresUsedItem, used);
    ShowCount(dialog, kCountStaffMeasuresWithMusicItem, withMusic);
    ShowStatus(dialog, kCountingDoneText);
}

// Waits for a command without spinning: the wait sleeps until a message
// comes, and ends when the window is gone or the program is quitting.
void WaitForClose(HWND dialog, const int32_t& stop)
{
    while (stop == 0 && IsWindow(dialog)) {
        MSG msg{};
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(int(msg.wParam));
            return;
        }
        if (got < 0)
            return;
        DispatchMessageFiltered(&msg);
    }
}

}  // namespace

INT_PTR DocumentCountProc(HWND, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    if (userData)
        *static_cast<int32_t*>(userData) = LOWORD(wParam);
    return TRUE;
}

void ShowDocumentCounts(HWND parent)
{
    int32_t stop = 0;
    HWND dialog = CreateModelessDialog(parent, kDocumentCountDialogId, DocumentCountProc, &stop, nullptr);
    if (!dialog)
        return;
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (parent)
        EnableWindow(parent, FALSE);
    ShowItem(dialog, IDOK, false);
    ShowItem(dialog, IDCANCEL, true);
    if (HWND cancel = GetDlgItem(dialog, IDCANCEL)) {
        RedrawWindowNow(cancel, true);
        SetFocus(cancel);
    }
    HCURSOR kept = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    ShowCount(dialog, kCountPagesItem, GetPageCount());
    ShowStatus(dialog, kCountingSystemsText);
    ShowCount(dialog, kCountSystemsItem, 0);
    if (LayoutUpdatePending) {
        StartUndoEdit(kUndoCountLayoutUpdate, 0, 0, nullptr, 0, nullptr);
        UpdateLayoutFromMeasure(true, -1, -1, false, true);
        EndUndoEdit(true, 0);
    }
    if (CountSystems(dialog, stop) && !Pump(dialog, stop))
        CountStaffMeasures(dialog, stop);
    SetCursor(kept);
    if (stop == 0 && IsWindow(dialog)) {
        ShowItem(dialog, IDCANCEL, false);
        ShowItem(dialog, IDOK, true);
        // The focus leaves the hidden Cancel, so that the keys still reach
        // the dialog: Enter takes OK, Escape still cancels.
        if (HWND ok = GetDlgItem(dialog, IDOK))
            SetFocus(ok);
        // Without a screen nobody can close it: what is already queued for
        // it is delivered, then it ends at once, as a modal dialog without
        // a user does.
        if (StvScreenIsReal())
            WaitForClose(dialog, stop);
        else
            Pump(dialog, stop);
    }
    if (parent)
        EnableWindow(parent, TRUE);
    if (IsWindow(dialog))
        DestroyModelessDialog(dialog);
}
