/*
 * Runs the print dialog in two variants, each inside one undo edit, copies the choices of a
 * confirmed dialog into CurrentPrintSettings and either hands its device context to the caller or
 * deletes it when no `dc` is given.
 */
#include "stv/shell/run_print_dialog.h"

#include "mfc/afxwin.h"
#include "stv/dialogs/print_settings.h"
#include "stv/shell/sc_print_score_dlg.h"
#include "velmar/db/undo_edit.h"

namespace {
constexpr int32_t kUndoPrintDialog = 5714;
}  // namespace

bool RunPrintDialog(HDC* dc, bool force)
{
    if (dc)
        *dc = nullptr;
    // What the dialog changes in the document (its page choices) is one
    // undoable step.
    StartUndoEdit(kUndoPrintDialog, force ? 1 : 0, 0, nullptr, 0, nullptr);
    SCPrintScoreDlg dialog(AfxGetMainWnd());
    const bool confirmed = dialog.DoModal() == IDOK;
    // The edit is closed before the answer is looked at, so here the print settings are stored
    // outside it; RunPrintScoreDialog stores them while its edit is still open.
    EndUndoEdit(0, 0);
    if (!confirmed)
        return false;
    dialog.StorePrintChoices(CurrentPrintSettings);
    if (dc)
        *dc = dialog.GetPrinterDC();
    else if (dialog.GetPrinterDC())
        DeleteDC(dialog.GetPrinterDC());
    return true;
}

bool RunPrintScoreDialog(HDC* dc)
{
    StartUndoEdit(kPrintScoreUndoTextId, 0, 0, nullptr, 0, nullptr);
    bool confirmed = false;
    {
        SCPrintScoreDlg dialog(nullptr);
        if (dc)
            *dc = nullptr;
        if (dialog.DoModal() == IDOK) {
            if (dc)
                *dc = dialog.GetPrinterDC();
            else if (dialog.GetPrinterDC())
                DeleteDC(dialog.GetPrinterDC());
            dialog.StorePrintChoices(CurrentPrintSettings);
            confirmed = true;
        }
    }
    EndUndoEdit(1, 0);
    return confirmed;
}
