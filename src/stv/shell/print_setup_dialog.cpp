/*
 * Shows the program's printer, paper and orientation and, on OK, makes the selection the new one.
 * PrinterChoice runs the printer and paper combos; the dialog passes commands to it first and
 * deals itself only with the orientation buttons and Help.
 */
#include "stv/shell/print_setup_dialog.h"

#include "stv/shell/help_commands.h"
#include "stv/ui/dialog_check_boxes.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/util/app_globals.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"

namespace {

enum : int {
    kItemPrinter = 40,
    kItemStatus = 41,
    kItemPaper = 42,
    kItemPortrait = 44,
    kItemLandscape = 45,
    kItemHelp = 32000,
};

// Whether the program's printer turns its paper sideways.
bool PrinterIsLandscape()
{
    HGLOBAL devMode = nullptr;
    GetPrinterHandles(&devMode, nullptr);
    const auto* mode = devMode ? static_cast<const DEVMODEA*>(GlobalLock(devMode)) : nullptr;
    if (!mode)
        return false;
    // dmOrientation counts only when dmFields carries DM_ORIENTATION; without that bit the paper
    // is taken as portrait.
    const bool landscape = (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
    GlobalUnlock(devMode);
    return landscape;
}

}  // namespace

SCPrintSetupDlg::SCPrintSetupDlg(CWnd* parent) : CDialog(kPrintSetupTemplateId, parent)
{
    SetTemplate(kPrintSetupTemplateId, ResourceLibraryHandle);
}

BOOL SCPrintSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    char device[256] = {};
    GetPrinterDeviceName(device, sizeof device);
    int32_t width = 0, height = 0;
    char paper[64] = {};
    GetPrinterPaper(&width, &height, paper, sizeof paper);
    // Attach must come before Fill, which finds its controls through the stored dialog and item
    // ids.
    printers_.Attach(m_hWnd, kItemPrinter, kItemStatus, kItemPaper);
    // With preferQueue false, a printer that is no longer listed falls back to the PDF file
    // printer, not to the default queue.
    printers_.Fill(device, false, paper);
    ::CheckRadioButton(m_hWnd, kItemPortrait, kItemLandscape, PrinterIsLandscape() ? kItemLandscape : kItemPortrait);
    return TRUE;
}

LRESULT SCPrintSetupDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        if (printers_.HandleCommand(LOWORD(wParam), HIWORD(wParam)))
            return 0;
        if (LOWORD(wParam) == kItemHelp) {
            ShowHelpTopic(0, kPrintSetupTemplateId);
            return 0;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void SCPrintSetupDlg::OnOK()
{
    // Read the controls before the base OnOK ends the dialog.
    ApplyPrinterChoice(printers_, IsDlgItemChecked(m_hWnd, kItemLandscape));
    CDialog::OnOK();
}
