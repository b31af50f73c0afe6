// The printer and paper controls the print dialog and Print Setup share: a
// combo of the system's print queues and the two file printers ("PDF file",
// "PostScript file"), a line saying what the print service answered, and a
// combo of the chosen printer's papers (a file printer has none: its sheets
// are the score's pages). UI thread only.
#pragma once

#include <string>
#include <vector>

#include "win32/commdlg.h"
#include "win32/wintypes.h"

// The device names of the two file printers.
constexpr const char* kPdfFilePrinter = "PDF";
constexpr const char* kPostScriptFilePrinter = "PostScript";

class PrinterChoice {
public:
    // Binds the three controls of a dialog.
    void Attach(HWND dialog, int printerCombo, int statusText, int paperCombo);
    // Fills the printer combo and selects `device` when it is listed, else
    // the system's default queue when `preferQueue`, else the PDF file
    // printer; then the papers, with `paperName` selected when the printer
    // offers it (else its default).
    void Fill(const std::string& device, bool preferQueue, const std::string& paperName);
    // A selection change of the printer combo fills the papers again; true
    // when the command was the combo's.
    bool HandleCommand(int item, int code);
    // Selects a printer by device name; false when it is not listed.
    bool Select(const std::string& device);

    std::string Device() const;
    bool IsFilePrinter() const;
    // The chosen paper; false for a file printer or without papers.
    bool Paper(StvPaper* paper) const;
    // Whether any print queue is listed.
    bool HasQueues() const { return queues_ > 0; }

private:
    void FillPapers(const std::string& paperName);
    int Selection(int combo) const;

    HWND dialog_ = nullptr;
    int printerCombo_ = 0;
    int statusText_ = 0;
    int paperCombo_ = 0;
    int queues_ = 0;
    std::vector<std::string> devices_;
    std::vector<StvPaper> papers_;
};

// Whether a person chose the program's printer in a dialog of this run
// (until then the print dialog offers the system's default queue).
bool PrinterChosenByUser();
void SetPrinterChosenByUser(bool chosen);
// The program's printer becomes the choice, on its paper and orientation.
bool ApplyPrinterChoice(const PrinterChoice& choice, bool landscape);
