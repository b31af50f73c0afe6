/*
 * Runs the single lyric window: its Win32 controls, the storing of its text and the merging of its
 * undo steps. Messages reach the ULyricWindow object through LyricWindowProc, while other code
 * goes through the free functions at the end, which check TheLyricWindow for null. Notify loads
 * the current lyric into the editor and renews the tracking snapshot; Commit stores the text and
 * brings the score in step. Text has to be stored while its lyric is still the current one, so
 * TakeKindAndNumber commits before it switches.
 */
#include "stv/texttools/lyric_window.h"

#include <memory>

#include "stv/texttools/lyric_text_tracking.h"
#include "stv/texttools/lyric_tool.h"
#include "stv/texttools/lyric_typing.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/mspec.h"
#include "velmar/services/view_services.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr const char* kLyricWindowClass = "StvLyricWindow";
constexpr int32_t kLyricEditorStyleKind = 6;
constexpr int32_t kLyricToolId = STID_Lyric;
constexpr uint32_t kLyricRespaceHint = 4104;
// The timer only polls, so with a pause of 1000 ms a commit falls roughly 1000 to 1250 ms after
// the recorded change time.
constexpr UINT kIdleTimerPeriodMs = 250;
constexpr WPARAM kCloseCommand = 0xF060;

std::unique_ptr<ULyricWindow> TheLyricWindow;

// The user data is null until Create has stored the object and again once the destructor has
// cleared it; messages in those spans get the default handling.
LRESULT CALLBACK LyricWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* owner = reinterpret_cast<ULyricWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (owner && owner->WindowProc(message, wParam, lParam))
        return 0;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterLyricWindowClass()
{
    // The class stays registered after a window is closed, and registering the same name twice
    // fails, so a later window must stop here with success.
    WNDCLASSA existing{};
    if (::GetClassInfoA(nullptr, kLyricWindowClass, &existing))
        return true;
    WNDCLASSA record{};
    record.lpfnWndProc = LyricWindowProc;
    record.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    record.lpszClassName = kLyricWindowClass;
    return ::RegisterClassA(&record) != 0;
}

}  // namespace

ULyricWindow::ULyricWindow() = default;

ULyricWindow::~ULyricWindow()
{
    // DestroyWindow sends messages before it returns. The user data is cleared first so that none
    // of them reaches an object already being destroyed, and the rectangle is saved while the
    // window still has one.
    if (window) {
        SaveWindowRectSetting(window, kSettingLyricWindowPos);
        ::KillTimer(window, kLyricWindowTimer);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        ::DestroyWindow(window);
        window = nullptr;
    }
}

bool ULyricWindow::Create(HWND owner)
{
    if (window)
        return true;
    if (!RegisterLyricWindowClass())
        return false;
    window = ::CreateWindowExA(0, kLyricWindowClass, "Lyrics", WS_POPUP | WS_CAPTION | WS_SYSMENU, 40, 40, 520, 200,
                               owner, nullptr, nullptr, nullptr);
    // Messages sent during CreateWindowExA find no owner yet; only from the next statement on does
    // WindowProc see them.
    if (!window)
        return false;
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 8, 40, 480, 140, window,
                      HMENU(INT_PTR(kLyricWindowEditorItem)), nullptr, nullptr);
    editorWindow = CreateDispControl(window, kLyricWindowEditorItem, TextEditorWindowProc, nullptr);
    HWND bar = ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 492, 40, 16, 140, window,
                                 HMENU(INT_PTR(kLyricWindowScrollItem)), nullptr, nullptr);
    ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, window, HMENU(INT_PTR(kLyricWindowStyleItem)), nullptr,
                      nullptr);
    ::CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 210, 8, 120, 120, window,
                      HMENU(INT_PTR(kLyricWindowKindCombo)), nullptr, nullptr);
    ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_NUMBER, 340, 8, 60, 24, window,
                      HMENU(INT_PTR(kLyricWindowNumberEdit)), nullptr, nullptr);
    FillComboFromResource(window, kLyricWindowKindCombo, kLyricWindowKindList);
    for (int32_t id = kLyricWindowFirstModeButton; id <= kLyricWindowLastModeButton; ++id) {
        ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                          8 + (id - kLyricWindowFirstModeButton) * 32, 8, 28, 24, window, HMENU(INT_PTR(id)), nullptr,
                          nullptr);
    }
    // Init takes the editor control, the scroll bar and the style item, so it has to follow the
    // creation of all three.
    editor.Init(window, kLyricWindowEditorItem, kLyricWindowStyleItem, editorWindow, bar, true, 0, nullptr);
    return editorWindow != nullptr;
}

void ULyricWindow::Show(bool show, bool keepMode)
{
    if (!window)
        return;
    if (show) {
        // The saved rectangle is applied on the first showing only; later showings leave the
        // window where the user last had it.
        if (!shownBefore) {
            RestoreWindowRectSetting(window, kSettingLyricWindowPos);
            shownBefore = true;
        }
        ::ShowWindow(window, SW_SHOW);
        ::SetTimer(window, kLyricWindowTimer, kIdleTimerPeriodMs, nullptr);
        ::SetFocus(window);
        Notify(false);
        RefreshModeButtons();
    } else {
        ::ShowWindow(window, SW_HIDE);
        ::KillTimer(window, kLyricWindowTimer);
        // The timer is already stopped, so no idle commit will follow: typed text is stored here,
        // and the commits of the typing run are merged.
        editor.Deactivate();
        Commit(true);
        // Closing from the window itself turns mode 0 into mode 1. HideLyricWindow passes keepMode
        // and leaves the mode alone.
        if (GetLyricToolMode() == 0 && !keepMode)
            SetLyricToolMode(1);
    }
    active = show;
}

void ULyricWindow::SetActive(bool activate, bool hideCaret)
{
    if (activate) {
        // Reloading here would replace the editor's text in the middle of an editor command or of
        // typing on the score. The window still counts as active when the reload is skipped.
        if (!busy && !IsLyricTypingActive()) {
            Notify(false);
            editor.Activate();
        }
    } else if (hideCaret) {
        editor.Deactivate();
    } else {
        editor.Activate();
    }
    active = activate;
}

void ULyricWindow::ShowKindAndNumber()
{
    if (!window)
        return;
    const uint16_t kind = GetCurrentLyricKind();
    // Setting the number field sends EN_CHANGE at once, which leads to TakeKindAndNumber. The flag
    // makes that call return, or showing a lyric would commit and select it again.
    busy = true;
    SetComboSel(window, kLyricWindowKindCombo,
                kind == kLyricAssignChorusTag ? 2 : kind == kLyricAssignSectionTag ? 3 : 1);
    SetDlgItemInt(window, kLyricWindowNumberEdit, UINT(GetCurrentLyricNumber()), FALSE);
    busy = false;
}

void ULyricWindow::TakeKindAndNumber()
{
    if (!window || busy)
        return;
    // Commit looks up assignments by the current kind, so the old text has to be stored before
    // SetCurrentLyric changes it.
    Commit(true);
    const int position = GetComboSel(window, kLyricWindowKindCombo);
    const uint16_t kind = position == 2 ? kLyricAssignChorusTag
                          : position == 3 ? kLyricAssignSectionTag
                                          : kLyricAssignVerseTag;
    BOOL read = FALSE;
    const UINT number = GetDlgItemInt(window, kLyricWindowNumberEdit, &read, FALSE);
    // An empty field, as when a number is being retyped, clears read, and the current lyric stays.
    // Combo position 2 with the number 3 selects chorus 3, provided the limit is at least 3.
    if (!read || number < 1 || number > UINT(GetLyricNumberLimit()))
        return;
    SetCurrentLyric(int16_t(number), kind);
    Notify(false);
}

void ULyricWindow::Notify(bool snapshotOnly)
{
    if (!snapshotOnly)
        ShowKindAndNumber();
    if (!snapshotOnly)
        editor.SetUpText(uint16_t(GetCurrentLyricNumber()), int16_t(GetCurrentLyricTextTag()), kLyricEditorStyleKind,
                         nullptr, false);
    // The snapshot is renewed last, so that after a reload it is taken from the text just set up.
    TrackLyricTextChange(true);
}

void ULyricWindow::RefreshModeButtons()
{
    if (!window)
        return;
    // The table is indexed by mode, not by button order: mode 0 checks button 16 and mode 1 checks
    // button 15. At most one button ends up checked.
    for (int32_t mode = 0; mode < 6; ++mode)
        ::CheckDlgButton(window, kLyricModeButtons[mode], GetLyricToolMode() == mode ? BST_CHECKED : BST_UNCHECKED);
}

void ULyricWindow::Commit(bool merge)
{
    if (CurrentDocumentNumber == 0)
        return;
    // Both values are read before MarkTextChanged clears the change. A commit owed through
    // SetCommitPending counts as dirty even when nothing was typed.
    const bool dirty = IsTextChanged() || commitPending;
    const int32_t typingLevel = GetTextChangeUndoLevel();
    // The change is taken; the level the typing began at is kept until the
    // run's commits are merged.
    MarkTextChanged(false);
    if (dirty) {
        StartUndoEdit(kLyricWindowCommitUndoId, 0, 0, nullptr, 0, nullptr);
        editor.SaveText();
        // With assignments of this kind the tracking is run against the old snapshot first, then
        // smart shapes and the spacing of measure 1 to the last follow. Without them only the
        // snapshot is renewed.
        if (HasLyricAssignments(GetCurrentLyricKind())) {
            TrackLyricTextChange(false);
            UpdateLyricSmartShapes(true, true, 0, false, false);
            RespaceAfterLyricEdit(1, GetMeasureCount(), true, false);
            UpdateDocumentViews(kLyricRespaceHint);
        } else {
            TrackLyricTextChange(true);
        }
        EndUndoEdit(0, 0);
        commitPending = false;
    }
    // An idle commit ends here and leaves the run open, with unmergedEdit telling others so. A
    // level of 0 means no typing run, hence nothing to merge.
    if (!merge || typingLevel == 0) {
        unmergedEdit = typingLevel != 0;
        return;
    }
    // This part also runs when nothing is dirty, because earlier idle commits may have stored
    // everything. If typing began at level 40, the next transaction is 41 and the level is now 43,
    // then 41 to 43 become one step; a lone 41 needs no merge.
    const uint32_t now = uint32_t(GetUndoLevel());
    if (now != uint32_t(typingLevel)) {
        const uint32_t first = GetNextUndoTransactionNumber(uint32_t(typingLevel), 1);
        if (first != 0 && first != now)
            MergeUndoTransactions(first, now, kLyricWindowTypingUndoId);
    }
    // The run is over, so the level it began at is let go too; otherwise the next merge would
    // reach back into this run.
    MarkTextChanged(false, true);
    unmergedEdit = false;
}

void ULyricWindow::IdleCommit()
{
    const uint32_t now = uint32_t(::GetTickCount());
    const uint32_t changed = GetTextChangeTime();
    // With nothing to store, the idle time goes to saving the window's position, at most about
    // once a second.
    if (!commitPending && changed == 0) {
        if (now - rectSavedAt > kLyricWindowIdleMs) {
            if (window)
                SaveWindowRectSetting(window, kSettingLyricWindowPos);
            rectSavedAt = now;
        }
        return;
    }
    // The subtraction is unsigned and survives the wrap of the tick count: 0x300 minus 0xFFFFFF00
    // is 0x400, or 1024 ms, which is past the pause.
    if (commitPending || now - changed > kLyricWindowIdleMs)
        Commit(false);
}

void ULyricWindow::OnActivate(WPARAM state)
{
    switch (LOWORD(state)) {
    case WA_ACTIVE:
        SetActive(true, false);
        break;
    case WA_CLICKACTIVE:
        // A syllable being typed on the score is stored before the window's
        // text is taken up again.
        CommitLyricTyping(0, true, false, true);
        SetActive(true, false);
        break;
    default:
        SetActive(false, false);
        break;
    }
}

bool ULyricWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of this wParam itself, so they are masked off before
        // comparing. Closing hides the window and keeps the object for the next showing.
        if ((wParam & 0xFFF0) != kCloseCommand)
            return false;
        Show(false, false);
        return true;
    case WM_TIMER:
        if (wParam != kLyricWindowTimer)
            return false;
        IdleCommit();
        return true;
    case WM_ACTIVATE:
        OnActivate(wParam);
        return true;
    case WM_COMMAND: {
        const int32_t id = LOWORD(wParam);
        if (id == IDCANCEL) {
            Show(false, false);
            return false;
        }
        if (id >= kLyricWindowFirstModeButton && id <= kLyricWindowLastModeButton) {
            for (int32_t mode = 0; mode < 6; ++mode) {
                if (kLyricModeButtons[mode] != id)
                    continue;
                StavioTool* tool = ToolTable::FindTool(GetCurrentToolID());
                if (tool)
                    tool->SendMenuCommand(TM_MENU_DATA(kLyricModeCommands[mode], true));
            }
            // Auto check boxes toggle themselves when clicked, so the checks are set again from
            // the real mode, also when no tool took the command.
            RefreshModeButtons();
            return true;
        }
        if (id == kLyricWindowKindCombo || id == kLyricWindowNumberEdit) {
            const int code = HIWORD(wParam);
            if ((id == kLyricWindowKindCombo && code == CBN_SELCHANGE) ||
                (id == kLyricWindowNumberEdit && code == EN_CHANGE))
                TakeKindAndNumber();
            return true;
        }
        // While the editor runs a command, an activation does not reload its text and a change in
        // the fields is not taken as a choice.
        busy = true;
        const bool handled = editor.OnCommand(id);
        busy = false;
        if (handled)
            ::SetFocus(window);
        return handled;
    }
    default:
        (void)lParam;
        return false;
    }
}

ULyricWindow* OpenLyricWindow(HWND owner)
{
    // The object becomes the program's window only after Create succeeds. On failure its
    // destructor removes whatever was made, and the next call tries again. The owner matters only
    // when the window is made.
    if (!TheLyricWindow) {
        auto made = std::make_unique<ULyricWindow>();
        if (!made->Create(owner))
            return nullptr;
        TheLyricWindow = std::move(made);
    }
    return TheLyricWindow.get();
}

ULyricWindow* GetLyricWindow()
{
    return TheLyricWindow.get();
}

void CloseLyricWindow()
{
    TheLyricWindow.reset();
}

void RefreshLyricModeButtons()
{
    if (TheLyricWindow)
        TheLyricWindow->RefreshModeButtons();
}

void NotifyLyricWindow(bool snapshotOnly)
{
    if (TheLyricWindow)
        TheLyricWindow->Notify(snapshotOnly);
}

void ReloadLyricWindowText()
{
    if (TheLyricWindow)
        TheLyricWindow->Notify(false);
}

void CommitLyricWindow()
{
    if (TheLyricWindow)
        TheLyricWindow->Commit(true);
}

void CommitLyricWindowAfterClick()
{
    if (!TheLyricWindow)
        return;
    // The window is marked inactive before the commit, so IsLyricWindowActive already answers
    // false while the score is updated.
    TheLyricWindow->SetActive(false, false);
    TheLyricWindow->Commit(true);
}

bool IsLyricWindowActive()
{
    return TheLyricWindow && TheLyricWindow->IsActive();
}

bool LyricWindowHasUnmergedEdit()
{
    return TheLyricWindow && TheLyricWindow->HasUnmergedEdit();
}

void LyricWindowIdle()
{
    if (TheLyricWindow)
        TheLyricWindow->IdleCommit();
}

void ShowLyricWindowForTool(bool show)
{
    // A false flag does nothing here; hiding goes through HideLyricWindow. The window is not
    // created either if it does not exist yet.
    if (show && TheLyricWindow && GetCurrentToolID() == kLyricToolId)
        TheLyricWindow->Show(true, false);
}

void HideLyricWindow()
{
    if (!TheLyricWindow)
        return;
    if (TheLyricWindow->GetWindow())
        SaveWindowRectSetting(TheLyricWindow->GetWindow(), kSettingLyricWindowPos);
    TheLyricWindow->Show(false, true);
}

void StopLyricWindowTimer()
{
    // Timed commits stop until Show(true) sets the timer again; LyricWindowIdle can still commit
    // in the meantime.
    if (TheLyricWindow && TheLyricWindow->GetWindow())
        ::KillTimer(TheLyricWindow->GetWindow(), kLyricWindowTimer);
}
