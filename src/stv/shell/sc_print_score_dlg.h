// The program's print dialog: the printer dialog with the program's own
// template (353) holding, besides the printer, its paper, pages and copies,
// the page list, the order, two three-way choices, the printer's marks and
// whether the whole sheet is used. A file printer (or "Print to file")
// writes PDF or PostScript into a file whose name the dialog asks for when
// a person sees it. On OK it reads every item back, the printer chosen
// becomes the program's and the device context is the job's;
// `StorePrintChoices` keeps the rest in the print settings. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "mfc/afxdlgs.h"
#include "stv/shell/printer_choice.h"
#include "resources/resource_ids.h"

struct PrintSettings;

constexpr int kPrintScoreTemplateId = IDD_PRINT_SCORE;

class SCPrintScoreDlg : public CPrintDialog {
public:
    explicit SCPrintScoreDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // After OK: pages, copies, order, parity, layout, marks and margins into
    // the settings.
    void StorePrintChoices(PrintSettings& settings) const;

    int32_t firstChoice = 0;   // 0, 1 or 2
    int32_t secondChoice = 1;  // 1, 2 or 4
    bool reverseOrder = false;
    bool tilePages = false;    // item 20
    bool keepChoices = false;  // item 171
    bool cropMarks = false;          // item 22
    bool registrationMarks = false;  // item 23
    bool labelLine = false;          // item 27
    // Item 28 ticks the use of the whole sheet: pages a sheet leave the
    // printer's margins free when it is clear.
    bool keepPrinterMargins = false;
    bool printerFlag = false;  // item 26
    int32_t overlap = 0;       // item 25, VVPU
    char pageList[256] = {};
    // The copies read from the Copies box where the program prints the
    // copies itself (the driver is asked for one); 0 otherwise.
    int32_t programCopies = 0;
    // The file a file printer writes ("" for a print queue, or when nobody
    // was asked: the printer names it).
    std::string outputFile;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void EnableGroup(const int* items, int count, bool enable);
    // "Print to file" follows the printer chosen, and choosing it chooses
    // the PDF file printer.
    void SyncPrintToFile();
    // Asks where the file goes; false when the person cancels.
    bool AskForOutputFile();

    PrinterChoice printers_;
};
