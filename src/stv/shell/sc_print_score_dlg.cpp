/*
 * Fills the print dialog from the print settings, keeps its items consistent while it is open and
 * reads them back on OK. The constructor copies CurrentPrintSettings into the members and m_pd,
 * OnInitDialog shows them, and WindowProc sees clicks before the base class does. OnOK reads the
 * items while the window still exists, lets CPrintDialog finish and then replaces the device
 * context for a file printer. StorePrintChoices belongs after a confirmed OnOK, since it also asks
 * the base class for pages and copies.
 */
#include "stv/shell/sc_print_score_dlg.h"

#include <cstdio>
#include <cctype>
#include <cstring>

#include "screen/screen.h"
#include "stv/dialogs/print_settings.h"
#include "stv/shell/help_commands.h"
#include "stv/shell/printing.h"
#include "stv/shell/stavio_app.h"
#include "stv/ui/dialog_check_boxes.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/util/app_globals.h"
#include "win32/commdlg.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Control ids of the dialog template. The radio groups 13 to 15 and 17 to 19 must stay
// consecutive, since CheckRadioButton clears everything between the first and last id it is given.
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
    kItemPrinterChoice = 40,
    kItemPrinterStatus = 41,
    kItemPaperChoice = 42,
    kItemPrintToFile = 43,
    kItemKeepChoices = 171,
    kItemHelpButton = 32000,
};

void Tick(HWND dialog, int item, bool on)
{
    ::CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

constexpr int kPathChars = 4096;

// Only the text is lowered, so the tail must be given in lower case: "SCORE.PDF" ends with ".pdf",
// its characters being compared from index 5 on. A text shorter than the tail never matches, which
// also keeps the subtraction below from wrapping.
bool EndsWithNoCase(const std::string& text, const char* tail)
{
    const size_t length = std::strlen(tail);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - length + i])) != tail[i])
            return false;
    return true;
}

}  // namespace

// PD_RETURNDC makes the base class deliver a device context in m_pd.hDC, which OnOK may replace
// and whoever runs the dialog must delete.
SCPrintScoreDlg::SCPrintScoreDlg(CWnd* parent)
    : CPrintDialog(FALSE, PD_ENABLEPRINTTEMPLATE | PD_RETURNDC | PD_NOSELECTION, parent)
{
    const PrintSettings& settings = CurrentPrintSettings;
    m_pd.hInstance = ResourceLibraryHandle;
    m_pd.lpPrintTemplateName = MAKEINTRESOURCEA(kPrintScoreTemplateId);
    // The settings' page range is both the preset and the limit: with pages 3 to 8 the boxes start
    // at 3 and 8 and accept nothing outside.
    m_pd.nFromPage = m_pd.nMinPage = WORD(settings.firstPage);
    m_pd.nToPage = m_pd.nMaxPage = WORD(settings.lastPage);
    m_pd.nCopies = WORD(settings.copies);
    GetPrinterHandles(&m_pd.hDevMode, &m_pd.hDevNames);
    // One byte less than the buffer is copied and the last byte set to zero, so the list ends even
    // when the setting fills its field.
    std::memcpy(pageList, settings.pageList, sizeof pageList - 1);
    pageList[sizeof pageList - 1] = 0;
    reverseOrder = settings.reverseOrder != 0;
    printerFlag = settings.printFlag != 0;
    keepChoices = settings.useLayout != 0;
    // Unknown values fall back to the plain choice: a parity of 7 becomes 0, and a pagesPerSheet
    // of 0, which StorePrintChoices writes for one page a sheet, becomes 1.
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
    // The same rule as a click on the tile item in WindowProc. Ticking a box by code sends no
    // WM_COMMAND, so it has to be applied here.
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

    // The printer: the program's, except that a person who has not chosen
    // one yet is offered the system's default queue over the PDF file.
    char device[256] = {};
    GetPrinterDeviceName(device, sizeof device);
    int32_t width = 0, height = 0;
    char paper[64] = {};
    GetPrinterPaper(&width, &height, paper, sizeof paper);
    const bool offerQueue = !PrinterChosenByUser() && StvScreenIsReal() && std::strcmp(device, kPdfFilePrinter) == 0;
    printers_.Attach(m_hWnd, kItemPrinterChoice, kItemPrinterStatus, kItemPaperChoice);
    printers_.Fill(offerQueue ? std::string() : std::string(device), offerQueue, paper);
    SyncPrintToFile();
    // What a person types first is the page to print from, as before the
    // printer list came above it.
    if (HWND from = ::GetDlgItem(m_hWnd, IDC_PRINT_FROM_PAGE)) {
        ::SetFocus(from);
        ::SendMessageA(from, EM_SETSEL, 0, -1);
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
        // focus to its default item.
        return FALSE;
    }
    return TRUE;
}

void SCPrintScoreDlg::SyncPrintToFile()
{
    Tick(m_hWnd, kItemPrintToFile, printers_.IsFilePrinter());
    // Without a queue there is only the file to print to.
    if (HWND box = ::GetDlgItem(m_hWnd, kItemPrintToFile))
        ::EnableWindow(box, printers_.HasQueues() ? TRUE : FALSE);
}

// The name typed wins over the printer picked: with the PostScript printer chosen, "score.pdf"
// switches printers_ to the PDF one, and any ending but ".ps" counts as PDF.
bool SCPrintScoreDlg::AskForOutputFile()
{
    char path[kPathChars] = {};
    std::string name = DefaultPrintFilePath();
    const bool postscript = printers_.Device() == kPostScriptFilePrinter;
    // The last four characters give way to three: "score.pdf" becomes "score.ps".
    if (postscript && EndsWithNoCase(name, ".pdf"))
        name.replace(name.size() - 4, 4, ".ps");
    std::snprintf(path, sizeof path, "%s", name.c_str());
    // The filter is a list of zero-ended pairs closed by an empty string; the literal's own final
    // zero supplies that end. nFilterIndex counts the pairs from 1.
    static const char kFilter[] = "PDF files (*.pdf)\0*.pdf\0PostScript files (*.ps)\0*.ps\0";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hWnd;
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = postscript ? 2 : 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrDefExt = postscript ? "ps" : "pdf";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetSaveFileNameA(&dialog))
        return false;
    outputFile = path;
    // The file's kind goes by its name.
    printers_.Select(EndsWithNoCase(outputFile, ".ps") ? kPostScriptFilePrinter : kPdfFilePrinter);
    return true;
}

void SCPrintScoreDlg::EnableGroup(const int* items, int count, bool enable)
{
    for (int i = 0; i < count; ++i)
        if (HWND item = ::GetDlgItem(m_hWnd, items[i]))
            ::EnableWindow(item, enable ? TRUE : FALSE);
}

// Handled items return 0 and do not reach the base class; other commands and messages go on to it.
// Tiling and several pages a sheet exclude each other, so choosing one greys the other's items.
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
        case kItemHelpButton:
            ShowHelpTopic(0, kPrintScoreTemplateId);
            return 0;
        case kItemPrinterChoice:
            printers_.HandleCommand(kItemPrinterChoice, HIWORD(wParam));
            SyncPrintToFile();
            return 0;
        // Ticking the box while a queue is chosen selects the PDF printer; clearing it while a
        // file printer is chosen refills the list with no device name, as OnInitDialog does when
        // it offers a queue. The change is then reported as if the list itself had been used, and
        // the tick is set again from the printer that results.
        case kItemPrintToFile:
            if (IsDlgItemChecked(m_hWnd, kItemPrintToFile) && !printers_.IsFilePrinter())
                printers_.Select(kPdfFilePrinter);
            else if (!IsDlgItemChecked(m_hWnd, kItemPrintToFile) && printers_.IsFilePrinter())
                printers_.Fill("", true, "");
            printers_.HandleCommand(kItemPrinterChoice, CBN_SELCHANGE);
            SyncPrintToFile();
            return 0;
        default:
            break;
        }
    }
    return CPrintDialog::WindowProc(message, wParam, lParam);
}

void SCPrintScoreDlg::OnOK()
{
    // A file printer asks where the file goes when a person is there to
    // answer; a cancel there leaves the print dialog open.
    outputFile.clear();
    if (printers_.IsFilePrinter() && StvScreenIsReal() && !AskForOutputFile())
        return;
    // 1 stands for the right pages and 2 for the left, against the order of the items 14 and 15;
    // OnInitDialog maps them the same way.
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
        // With 3 in the box programCopies becomes 3 and the box is set to 1 before the base class
        // finishes, so the driver makes one copy while StorePrintChoices still stores 3.
        BOOL ok = FALSE;
        const UINT copies = ::GetDlgItemInt(m_hWnd, IDC_PRINT_COPIES, &ok, FALSE);
        programCopies = ok ? int32_t(copies) : 0;
        ::SetDlgItemInt(m_hWnd, IDC_PRINT_COPIES, 1, FALSE);
    }
    // The printer chosen becomes the program's, in the orientation it had.
    bool landscape = false;
    if (const auto* mode = m_pd.hDevMode ? static_cast<const DEVMODEA*>(GlobalLock(m_pd.hDevMode)) : nullptr) {
        landscape = (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
        GlobalUnlock(m_pd.hDevMode);
    }
    // The handles have to be renewed before CPrintDialog::OnOK, so that the base class works with
    // the printer now chosen and not the one the dialog opened with.
    if (ApplyPrinterChoice(printers_, landscape))
        GetPrinterHandles(&m_pd.hDevMode, &m_pd.hDevNames);
    CPrintDialog::OnOK();
    // A file's sheets are the score's pages, in the file named.
    if (m_pd.hDC && printers_.IsFilePrinter()) {
        ::DeleteDC(m_pd.hDC);
        // The replacement context takes its size from the first page, in points, and is given
        // outputFile, which is empty when nobody was asked.
        float width = 0, height = 0;
        GetFirstPageSizePoints(&width, &height);
        m_pd.hDC = CreateJobPrinterDC(m_pd.hDevMode, m_pd.hDevNames, width, height, outputFile.c_str());
    }
}

void SCPrintScoreDlg::StorePrintChoices(PrintSettings& settings) const
{
    settings.firstPage = int16_t(GetFromPage());
    settings.lastPage = int16_t(GetToPage());
    // programCopies is 0 where the copies were left to the driver or the box could not be read;
    // then the base class's count is stored.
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
