/*
 * Gates printing behind a confirmation dialog: the run function asks the enabled check first and
 * opens the dialog only when that says yes. The dialog procedure's two end codes become the
 * printing decision.
 */
#include "velmar/entrydraw/concert_pitch_warning.h"

#include "velmar/util/app_globals.h"
#include "velmar/settings/settings_access.h"
#include "win32/winuser.h"

namespace {

constexpr SettingID kConcertPitchWarningSetting = MakeSettingID(kSettingsSectionSettings, 338);

}  // namespace

bool IsPrePrintCheckEnabled()
{
    return false;
}

void SetPrePrintCheckEnabled(bool enabled)
{
    SetSettingBool(kConcertPitchWarningSetting, enabled);
}

bool RunPrePrintCheck(HWND owner)
{
    if (!IsPrePrintCheckEnabled())
        return true;
    // DialogBoxParamA answers -1 when the dialog cannot be created, so the test against 0 below
    // lets printing go on.
    const INT_PTR answer = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kConcertPitchWarningDialog), owner,
                                           ConcertPitchWarningProc, 0);
    // A warning that cannot be shown keeps nobody from printing.
    return answer != 0;
}

INT_PTR CALLBACK ConcertPitchWarningProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // The box means "not again", so a tick stores false. It is read before EndDialog, while
        // the control still exists; Cancel leaves the setting untouched.
        SetPrePrintCheckEnabled(IsDlgButtonChecked(dialog, kConcertPitchWarningNoMore) != BST_CHECKED);
        EndDialog(dialog, TRUE);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, FALSE);
        return TRUE;
    default:
        return FALSE;
    }
}
