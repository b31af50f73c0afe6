/*
 * Runs the print dialog modally and, on OK, stores its choices in CurrentPrintSettings, then
 * passes the printer's device context on or deletes it.
 */
#include "stv/tools/run_print_dialog.h"

#include "mfc/afxwin.h"
#include "stv/dialogs/print_settings.h"
#include "stv/shell/sc_print_score_dlg.h"

bool RunPrintDialog(HDC* dc, bool)
{
    if (dc)
        *dc = nullptr;
    SCPrintScoreDlg dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.StorePrintChoices(CurrentPrintSettings);
    if (dc)
        *dc = dialog.GetPrinterDC();
    else if (dialog.GetPrinterDC())
        DeleteDC(dialog.GetPrinterDC());
    return true;
}
