/*
 * Fills a modal dialog from the results of an integrity check and handles its few buttons.
 * RunIntegrityReportDialog passes the results as user data, and the procedure reads them once, at
 * initialisation. They stay owned by the caller.
 */
#include "stv/datacheck/integrity_report_dialog.h"

#include "stv/ui/dialog_expand.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

std::string IntegrityReportText(const IntegrityResults& results)
{
    std::string text;
    for (const std::string& line : IntegrityReportLines(results)) {
        // Breaks go between lines with none at the end: "A" and "B" give "A\r\nB".
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

INT_PTR IntegrityReportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    const auto* results = static_cast<const IntegrityResults*>(userData);
    switch (message) {
    case WM_INITDIALOG: {
        if (!results)
            return TRUE;
        if (results->file) {
            char path[kVelmarPathSize] = "";
            results->file->CopyPathTo(path);
            SetDlgItemTextA(dialog, kIntegrityReportPathItem, path);
        }
        SetDlgItemTextA(dialog, kIntegrityReportDetailItem, IntegrityReportText(*results).c_str());
        // The dialog opens in its short form; the expand and shrink buttons later pass their own
        // id here to switch between the two forms.
        SetDialogExpandState(dialog, kDialogShrinkButton, false);
        char summary[256] = "";
        LoadResString(IntegrityReportSummaryId(*results), summary, int(sizeof summary));
        SetDlgItemTextA(dialog, kIntegrityReportSummaryItem, summary);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kDialogExpandButton:
        case kDialogShrinkButton:
            SetDialogExpandState(dialog, LOWORD(wParam), true);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            EndDialogBool(dialog, TRUE);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

void RunIntegrityReportDialog(HWND owner, const IntegrityResults& results)
{
    // The dialog call takes a plain pointer, hence the cast; the procedure turns it back into a
    // const pointer and never writes through it.
    RunDialogBox(kIntegrityReportDialog, IntegrityReportProc, owner, const_cast<IntegrityResults*>(&results),
                 nullptr);
}
