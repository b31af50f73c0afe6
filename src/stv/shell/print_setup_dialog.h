// Print Setup (File > Print Setup): the program's printer among the
// system's print queues and the file printers, its paper among those the
// printer offers, and the paper's orientation. OK makes the choice the
// program's printer. UI thread only.
#pragma once

#include "mfc/afxwin.h"
#include "stv/shell/printer_choice.h"
#include "resources/resource_ids.h"

constexpr int kPrintSetupTemplateId = IDD_PRINT_SETUP;

class SCPrintSetupDlg : public CDialog {
public:
    explicit SCPrintSetupDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    PrinterChoice printers_;
};
