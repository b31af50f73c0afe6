#include "stv/shell/sc_print_score_dlg.h"

#include <cstdio>
#include <cstring>

#include "stv/dialogs/print_settings.h"
#include "stv/shell/help_commands.h"
#include "stv/shell/stavio_app.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"
#include "stv/ui/dialog_check_boxes.h"

namespace {

enum : int {
    kItemBothSides = 13,
    kItemLeftPages = 14,
    kItemRightPages = 15,
    kItemReverse = 16,
    kItemAsTheyAre = 17,
    kItemTwoUp = 18,
    kItemFourUp = 19,
    kItemTile = 20,
    kItemCropMarks = 22,
    kItemRegistrationMarks = 23,
    kItemPageList = 24,
    kItemOverlap = 25,
    kItemPrinterFlag = 26,
    kItemLabelLine = 27,
    kItemWholeSheet = 28,
    kItemKeepChoices = 171,
    kItemHelp = 32000,
};

void Tick(HWND dialog, int item, bool on)
{
    ::CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

SCPrintScoreDlg::SCPrintScoreDlg(CWnd* parent)
    : CPrintDialog(FALSE, PD_ENABLEPRINTTEMPLATE | PD_RETURNDC | PD_NOSELECTION, parent)
{
    const PrintSettings& settings = CurrentPrintSettings;
    m_pd.hInstance = ResourceLibraryHandle;
    m_pd.lpPrintTemplateName = MAKEINTRESOURCEA(kPrintScoreTemplateId);
    m_pd.nFromPage = m_pd.nMinPage = WORD(settings.firstPage);
    m_pd.nToPage = m_pd.nMaxPage = WORD(settings.lastPage);
    m_pd.nCopies = WORD(settings.copies);
    GetPrinterHandles(&m_pd.hDevMode, &m_pd.hDevNames);
    std::memcpy(pageList, settings.pageList, sizeof pageList - 1);
    pageList[sizeof pageList - 1] = 0;
    reverseOrder = settings.reverseOrder != 0;
    printerFlag = settings.printFlag != 0;
    keepChoices = settings.useLayout != 0;
    firstChoice = settings.parity == 1 || settings.parity == 2 ? settings.parity : 0;
    secondChoice = settings.pagesPerSheet == 2 || settings.pagesPerSheet == 4 ? settings.pagesPerSheet : 1;
    tilePages = settings.tile != 0;
    overlap = settings.tileOverlap;
    cropMarks = settings.cropMarks != 0;
    registrationMarks = settings.registrationMarks != 0;
    labelLine = settings.labelLine != 0;
    keepPrinterMargins = settings.keepPrinterMargins != 0;
}

BOOL SCPrintScoreDlg::OnInitDialog()
{
    CPrintDialog::OnInitDialog();
    ::CheckRadioButton(m_hWnd, kItemBothSides, kItemRightPages,
                     firstChoice == 1 ? kItemRightPages : firstChoice == 2 ? kItemLeftPages : kItemBothSides);
    ::CheckRadioButton(m_hWnd, kItemAsTheyAre, kItemFourUp,
                     secondChoice == 2 ? kItemTwoUp : secondChoice == 4 ? kItemFourUp : kItemAsTheyAre);
    static const int layout[] = {kItemAsTheyAre, kItemTwoUp, kItemFourUp};
    if (tilePages)
        EnableGroup(layout, 3, false);
    Tick(m_hWnd, kItemReverse, reverseOrder);
    Tick(m_hWnd, kItemTile, tilePages);
    Tick(m_hWnd, kItemKeepChoices, keepChoices);
    Tick(m_hWnd, kItemCropMarks, cropMarks);
    Tick(m_hWnd, kItemRegistrationMarks, registrationMarks);
    Tick(m_hWnd, kItemLabelLine, labelLine);
    Tick(m_hWnd, kItemWholeSheet, !keepPrinterMargins);
    ::SetDlgItemInt(m_hWnd, kItemOverlap, UINT(overlap), TRUE);
    Tick(m_hWnd, kItemPrinterFlag, printerFlag);
    ::SetDlgItemTextA(m_hWnd, kItemPageList, pageList);
    return TRUE;
}

void SCPrintScoreDlg::EnableGroup(const int* items, int count, bool enable)
{
    for (int i = 0; i < count; ++i)
        if (HWND item = ::GetDlgItem(m_hWnd, items[i]))
            ::EnableWindow(item, enable ? TRUE : FALSE);
}

LRESULT SCPrintScoreDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        static const int tileAndKeep[] = {kItemTile, kItemKeepChoices};
        static const int layout[] = {kItemAsTheyAre, kItemTwoUp, kItemFourUp};
        switch (LOWORD(wParam)) {
        case kItemAsTheyAre:
            EnableGroup(tileAndKeep, 2, true);
            return 0;
        case kItemTwoUp:
        case kItemFourUp:
            EnableGroup(tileAndKeep, 2, false);
            return 0;
        case kItemTile:
            EnableGroup(layout, 3, !IsDlgItemChecked(m_hWnd, kItemTile));
            return 0;
        case kItemHelp:
            ShowHelpTopic(0, kPrintScoreTemplateId);
            return 0;
        default:
            break;
        }
    }
    return CPrintDialog::WindowProc(message, wParam, lParam);
}

void SCPrintScoreDlg::OnOK()
{
    firstChoice = IsDlgItemChecked(m_hWnd, kItemRightPages) ? 1 : IsDlgItemChecked(m_hWnd, kItemLeftPages) ? 2 : 0;
    secondChoice = IsDlgItemChecked(m_hWnd, kItemTwoUp) ? 2 : IsDlgItemChecked(m_hWnd, kItemFourUp) ? 4 : 1;
    reverseOrder = IsDlgItemChecked(m_hWnd, kItemReverse);
    tilePages = IsDlgItemChecked(m_hWnd, kItemTile);
    keepChoices = IsDlgItemChecked(m_hWnd, kItemKeepChoices);
    cropMarks = IsDlgItemChecked(m_hWnd, kItemCropMarks);
    registrationMarks = IsDlgItemChecked(m_hWnd, kItemRegistrationMarks);
    labelLine = IsDlgItemChecked(m_hWnd, kItemLabelLine);
    keepPrinterMargins = !IsDlgItemChecked(m_hWnd, kItemWholeSheet);
    printerFlag = IsDlgItemChecked(m_hWnd, kItemPrinterFlag);
    BOOL read = FALSE;
    overlap = int32_t(::GetDlgItemInt(m_hWnd, kItemOverlap, &read, TRUE));
    if (!read)
        overlap = 0;
    if (::GetDlgItemTextA(m_hWnd, kItemPageList, pageList, sizeof pageList) <= 0)
        pageList[0] = 0;
    // The program prints the copies itself: the driver makes one of each.
    if (IsWindowsVistaOrLater()) {
        BOOL ok = FALSE;
        const UINT copies = ::GetDlgItemInt(m_hWnd, IDC_PRINT_COPIES, &ok, FALSE);
        programCopies = ok ? int32_t(copies) : 0;
        ::SetDlgItemInt(m_hWnd, IDC_PRINT_COPIES, 1, FALSE);
    }
    CPrintDialog::OnOK();
}

void SCPrintScoreDlg::StorePrintChoices(PrintSettings& settings) const
{
    settings.firstPage = int16_t(GetFromPage());
    settings.lastPage = int16_t(GetToPage());
    settings.copies = int16_t(programCopies > 0 ? programCopies : GetCopies());
    settings.reverseOrder = reverseOrder ? 1 : 0;
    settings.printFlag = printerFlag ? 1 : 0;
    settings.parity = firstChoice;
    // Pages as they are print at their own size, one a sheet.
    settings.pagesPerSheet = secondChoice == 1 ? 0 : secondChoice;
    settings.tile = tilePages ? 1 : 0;
    settings.tileOverlap = overlap;
    std::memcpy(settings.pageList, pageList, sizeof settings.pageList);
    settings.cropMarks = cropMarks ? 1 : 0;
    settings.registrationMarks = registrationMarks ? 1 : 0;
    settings.labelLine = labelLine ? 1 : 0;
    settings.keepPrinterMargins = keepPrinterMargins ? 1 : 0;
    // Tiles are placed outside the pages-a-sheet layout.
    settings.useLayout = tilePages ? 0 : 1;
}
