// The page loop of a print job: every copy, and in each copy every page the
// print settings ask for, drawn by the page drawer through the printer
// graphics context, while the modeless abort dialog (dialog 101) shows the
// copy, page and measure going out with a progress bar and lets the user
// cancel. Also the page set-up of the program's printer and the job title.
// The abort state is the program-wide PrintJobStatus. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "stv/dialogs/print_settings.h"
#include "velmar/graphics/gstate_scales.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"


constexpr int kAbortDialogId = IDD_ABORT;
enum : int {
    kAbortItemCopy = 10,
    kAbortItemPage = 20,
    kAbortItemMeasure = 30,
    kAbortItemProgress = 60,
};
// The draw flags of printing and export.
constexpr uint16_t kPrintDrawFlags = 0xA617;

// Print Setup for the program's printer: the printer, its paper and the
// orientation; a confirmed choice becomes the program's printer.
void DoPageSetup();

// Prints every copy; with a device context each copy begins and ends
// printer output on it. The copies printed, one less for the copy whose job
// did not start (so -1 when the first did not).
int32_t PrintCopies(PrintSettings& settings, HDC dc, bool printerFlag);
// One copy onto the printer of the current graphics context.
void PrintPages(PrintSettings& settings, int32_t specialStaffFlag);

// The name the spooler gets: the current document's file name (its title
// when it has no file); a part shown in the active window adds its suffix
// in place of the name's extension.
std::string GetPrintJobTitle();

// Tells the user that a drawn job did not reach its printer or file, and
// why.
void ReportUnsentJob();
// Tells the user where a finished job went, on the status bar: the file's
// full path, or the printer that took it.
void ReportPrintedJob();
// Where a print to a file goes unless a person says otherwise: beside the
// current document, named after it with ".pdf" in place of its extension
// (its title in the current folder when it has no file).
std::string DefaultPrintFilePath();
// `path` with ".pdf" in place of the extension of its file's own name.
std::string WithPdfExtension(std::string path);
// The file the next print made without the dialog writes to a file printer,
// in place of the name of its job (the command line names it after the file
// it was given); taken once.
void SetNextUnaskedPrintFile(const std::string& path);
std::string TakeNextUnaskedPrintFile();

// The abort dialog's procedure: Cancel sets the abort flag.
INT_PTR CALLBACK AbortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The progress bar: (pages done + measures done / measures on page) / total.
void UpdatePrintProgress(int16_t measuresDone, int16_t measuresOnPage, int16_t pagesDone, int16_t pagesTotal);
// The page drawer's report of a drawn measure.
void OnMeasurePrinted(int16_t measure);
// The measures that start on a page; 0 for a page without a system.
int16_t GetMeasuresOnPage(int16_t page);
// After a page: the system font back into the output device, the context's
// font state emptied.
void ReleasePageFonts();

// Keeps the drawing state (origin, base and scales) of the graphics state
// and gives it back when it goes.
class EGraphic {
public:
    EGraphic();
    ~EGraphic();
    EGraphic(const EGraphic&) = delete;
    EGraphic& operator=(const EGraphic&) = delete;

private:
    int32_t x_;
    int32_t y_;
    int32_t base_;
    GSTATE_SCALES scales_;
};
