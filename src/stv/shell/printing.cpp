/*
 * Prints the current document: each copy is a print job of its own, whose pages are placed on
 * sheets, drawn and counted in the abort dialog. PrintCopies opens the output on the device, and
 * PrintPages takes its device from the current graphics context. They share PrintJobStatus with
 * the dialog procedure and the measure hook: a status of 0 or less reports failure, userAbort is
 * polled between pages, and abortDialog is null when there is nothing to update. The other
 * functions name the job and its default file, report the outcome and open Print Setup.
 */
#include "stv/shell/printing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "mfc/afxdoc.h"
#include "stv/dialogs/print_settings.h"
#include "stv/shell/print_setup_dialog.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/shell/status_bar.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/print_job.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/owner_windows.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The document name a print job hands to the spooler.
constexpr int kDocInfoSize = 20;

// Does nothing once Cancel has cleared the dialog handle: the page being drawn still reports its
// progress until the page loop sees the abort.
void SetAbortItemText(int item, const char* text)
{
    if (PrintJobStatus.abortDialog)
        SetDlgItemTextA(PrintJobStatus.abortDialog, item, text);
}

void SetAbortItemNumber(int item, int32_t value)
{
    if (PrintJobStatus.abortDialog)
        SetDlgItemInt(PrintJobStatus.abortDialog, item, UINT(value), TRUE);
}

// The printer of the current graphics context. The context lends its
// device handle only for a moment (its own drawing waits while it is lent);
// the handle itself stays the job's device context.
HDC CurrentPrinterDevice()
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    HDC dc = context ? context->GetDeviceHandle() : nullptr;
    if (dc)
        context->ReleaseDeviceHandle(dc);
    return dc;
}

// Converts a length between resolutions, rounding halves away from zero: 4801 dots at 600 per inch
// become 4801 * 96 / 600 = 768.16, so 768 at 96 per inch. A `from` of 0 returns the value
// unchanged instead of dividing by it.
int32_t RoundedRatio(int32_t value, int32_t to, int32_t from)
{
    if (from == 0)
        return value;
    const double scaled = double(value) * double(to) / double(from);
    return int32_t(scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5));
}

// The screen's dots per inch, which the drawing code measures in.
void ScreenResolution(int32_t* across, int32_t* down)
{
    HDC screen = GetDC(nullptr);
    *across = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    *down = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
}

void MeasurePrinted(int16_t measure)
{
    OnMeasurePrinted(measure);
}

}  // namespace

// ---- The program's printer ---------------------------------------------------

namespace {
// The main window and the instrument list window.
constexpr UINT kPageSetupOwnerWindows = kOwnerMainWindow | kOwnerInstrumentListWindow;
}  // namespace

void DoPageSetup()
{
    // The returned mask goes back to ReenableOwnerWindows below, so the two calls must stay paired
    // around the dialog.
    const UINT disabled = DisableOwnerWindows(MainWindowHandle, kPageSetupOwnerWindows);
    EnterModalDialog();
    {
        // The inner block destroys the dialog object before the modal state ends and the owner
        // windows come back.
        SCPrintSetupDlg dialog(AfxGetMainWnd());
        dialog.DoModal();
    }
    LeaveModalDialog();
    ReenableOwnerWindows(disabled);
}

// ---- Copies and pages --------------------------------------------------------

int32_t PrintCopies(PrintSettings& settings, HDC dc, bool printerFlag)
{
    // PrintPages moves the hard displacement for each page and doesn't put it back, so it is kept
    // here and restored after the last copy.
    const int32_t originX = GlobalGState.GetHardDisplacementX();
    const int32_t originY = GlobalGState.GetHardDisplacementY();
    const uint16_t keptFlags = SetDrawFlags(kPrintDrawFlags);
    int32_t printed = 0;
    for (int32_t copy = 1; copy <= settings.copies; ++copy) {
        // Output is begun and ended once per copy. Without a device context, or when this fails,
        // PrintPages still runs on whatever device the current context has, and reports SP_ERROR
        // if there is none.
        const bool begun = dc && GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputPrinter, printerFlag);
        SetAbortItemNumber(kAbortItemCopy, copy);
        SetAbortItemText(kAbortItemPage, "");
        SetAbortItemText(kAbortItemMeasure, "");
        PrintPages(settings, GetScoreSpecialStaffFlag());
        const bool failed = PrintJobStatus.status <= 0;
        // A failed copy takes one off the count and ends the loop: a failure on the first copy
        // returns -1, on the third 2 - 1 = 1.
        printed += failed ? -1 : 1;
        if (begun)
            GlobalGState.EndOutput();
        if (failed)
            break;
    }
    SetDrawFlags(keptFlags);
    GlobalGState.SetHardDisplacement(originX, originY);
    return printed;
}

void PrintPages(PrintSettings& settings, int32_t specialStaffFlag)
{
    HDC printer = CurrentPrinterDevice();
    const std::string title = GetPrintJobTitle();
    DOCINFOA info{};
    info.cbSize = kDocInfoSize;
    // Points into `title`, which must therefore outlive the StartDocA call.
    info.lpszDocName = title.c_str();
    PrintJobStatus.status = printer ? StartDocA(printer, &info) : SP_ERROR;
    if (PrintJobStatus.status <= 0) {
        PrintJobStatus.systemError = int32_t(GetLastError());
        // Leaves before the measure hook is set, so there is nothing to undo here.
        return;
    }
    // Covers all copies: pages 3 to 6 in two copies give (6 - 3 + 1) * 2 = 8. pagesDone isn't
    // reset here either, so the progress bar runs on from copy to copy.
    PrintJobStatus.pagesTotal = int16_t((settings.lastPage - settings.firstPage + 1) * settings.copies);

    const int32_t dpiX = GetDeviceCaps(printer, LOGPIXELSX);
    const int32_t dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    const int32_t printableWidth = GetDeviceCaps(printer, HORZRES);
    const int32_t printableHeight = GetDeviceCaps(printer, VERTRES);
    PrintSheetMetrics sheet;
    // The physical size is the whole sheet, while HORZRES and VERTRES above cover only the part
    // the printer can reach; the physical offsets are the gap at the left and top.
    sheet.sheetWidth = GetDeviceCaps(printer, PHYSICALWIDTH);
    sheet.sheetHeight = GetDeviceCaps(printer, PHYSICALHEIGHT);
    sheet.dpiX = dpiX;
    sheet.dpiY = dpiY;
    const int32_t offsetX = GetDeviceCaps(printer, PHYSICALOFFSETX);
    const int32_t offsetY = GetDeviceCaps(printer, PHYSICALOFFSETY);
    int32_t screenX = 0, screenY = 0;
    ScreenResolution(&screenX, &screenY);
    const int32_t printedWidth = RoundedRatio(printableWidth, screenX, dpiX);
    const int32_t printedHeight = RoundedRatio(printableHeight, screenY, dpiY);
    sheet.marginTop = -offsetY;
    sheet.marginLeft = -offsetX;
    sheet.marginBottom = sheet.sheetHeight - offsetY - printedHeight;
    sheet.marginRight = sheet.sheetWidth - offsetX - printedWidth;
    sheet.overlap = settings.tileOverlap;

    const char* cursor = settings.pageList[0] ? settings.pageList : nullptr;
    bool groupDone = true;
    // Starting from page 0 asks for the first page to print; a result of 0, here or later, ends
    // the loop.
    int16_t page = NextPrintPage(settings, 0, &cursor, &groupDone, settings.firstPage, settings.lastPage);
    int32_t tile = 0;
    int32_t subPage = 0;
    bool stop = false;
    // A sheet is open from the first page or tile placed on it until both
    // indexes come back to 0.
    bool sheetOpen = false;
    const MeasureDrawnHook keptHook = SetMeasureDrawnHook(MeasurePrinted);
    // Cancel takes effect only here, between pages or tiles; the one being drawn is finished
    // first.
    while (page != 0 && !stop && !PrintJobStatus.userAbort) {
        SetAbortItemNumber(kAbortItemPage, page);
        SetAbortItemText(kAbortItemMeasure, "");
        if (!sheetOpen) {
            if (StartPage(printer) < 1) {
                stop = true;
                break;
            }
            sheetOpen = true;
        }
        // The device's origin is the corner of the printable area, not of the sheet. With a left
        // offset of 50 dots, a displacement of -50 makes positions count from the sheet's edge. It
        // is set anew before each placement.
        GlobalGState.SetHardDisplacement(-offsetX, -offsetY);
        float scale = 100.0f;
        PlacePageOnSheet(page, &tile, &subPage, &scale, sheet, settings);
        // The placement measures from the sheet's top: the page's top edge
        // lies on the sheet's first row, its bottom edge as far down as the
        // page is high at its scale. (Held at the sheet's last row, a page
        // made smaller sank to the bottom, and the pages of the lower row
        // of four a sheet fell off the sheet.)
        int32_t pageWidth = 0;
        int32_t pageHeight = 0;
        GetPageSizeDevice(page, dpiX, dpiY, &pageWidth, &pageHeight);
        GlobalGState.SetDeviceYBase(ScalePercentRounded(pageHeight, int32_t(scale)));
        {
            // Keeps the scales, displacement and Y base as they stand after the placement and
            // restores them at the end of this block, once the page and its marks are drawn.
            EGraphic saved;
            GlobalGState.ReleaseContextDC();
            GlobalGState.SetScale(scale, true, true);
            GlobalGState.SetFontScaling(scale, true);
            BeginPostScriptJob(settings.printFlag != 0);
            // A list for this page alone. It lives on the stack, so the former list must be made
            // current again before the block ends, or the current pointer would dangle.
            IMTREPORTLIST trackers;
            IMTREPORTLIST* keptTrackers = GetCurrentTrackerList();
            SetCurrentTrackerList(&trackers);
            // Starts the count that OnMeasurePrinted advances while the page is drawn. A page
            // split into tiles counts its measures afresh for each tile.
            PrintJobStatus.measuresDone = 0;
            PrintJobStatus.measuresOnPage = GetMeasuresOnPage(page);
            const int32_t dirty = CurrentDocumentDirtyState;
            // Nor is it an edit to undo: the page's layout as it is drawn
            // would otherwise be folded into the user's last edit, page
            // after page, each fold sorting all the pages before it.
            const int32_t recording = UndoRecordingState;
            // Only the recording state is switched off; any other state is left alone and written
            // back as it was.
            if (recording == kUndoRecordingOn)
                UndoRecordingState = kUndoRecordingOff;
            PageDrawer drawer(trackers);
            drawer.DrawPage(page, specialStaffFlag, nullptr, true, kLayoutModeDraw, nullptr, false);
            UndoRecordingState = recording;
            GlobalGState.ReleaseContextDC();
            // The scale is set again after the page's drawing, so that the printer marks use the
            // same one as the page.
            GlobalGState.SetScale(scale, true, true);
            DrawPrinterMarks(settings.cropMarks != 0, settings.registrationMarks != 0, settings.labelLine != 0, page,
                             settings.title);
            // Printing is no change to the document.
            SetCurrentDocumentDirty(dirty);
            SetCurrentTrackerList(keptTrackers);
            EndPostScriptJob();
            ReleasePageFonts();
            AbortProc(printer, 0);
        }
        // Both indexes at 0 mean the sheet is complete. With two pages a sheet, the first page
        // leaves `subPage` nonzero, and the sheet stays open for the second.
        if (tile == 0 && subPage == 0) {
            sheetOpen = false;
            if (EndPage(printer) < 0)
                stop = true;
        }
        // While `tile` is nonzero the same page comes round again for its next tile, so it counts
        // as done only after the last one.
        if (tile == 0) {
            page = NextPrintPage(settings, page, &cursor, &groupDone, settings.firstPage, settings.lastPage);
            ++PrintJobStatus.pagesDone;
            UpdatePrintProgress(0, 0, PrintJobStatus.pagesDone, PrintJobStatus.pagesTotal);
        }
    }
    // The last sheet of pages a sheet may be only partly filled.
    if (sheetOpen && !stop && EndPage(printer) < 0)
        stop = true;
    // The former hook goes back on each path out of the loop, since `stop` and a cancel also pass
    // through here.
    SetMeasureDrawnHook(keptHook);
    ResetPostScriptFontList();
    if (stop) {
        // A sheet the printer refused ends the job unfinished: nothing
        // printed. (A cancel there has ended the job already.)
        if (!PrintJobStatus.userAbort) {
            AbortDoc(printer);
            PrintJobStatus.status = SP_ERROR;
        }
    } else if (PrintJobStatus.userAbort) {
        AbortDoc(printer);
    } else if (EndDoc(printer) <= 0) {
        // The document was drawn but did not reach its file or its printer.
        PrintJobStatus.status = SP_ERROR;
        ReportUnsentJob();
    }
}

namespace {

constexpr int kUnsentJobMessage = IDS_UNSENT_JOB_MESSAGE;
constexpr int kPrintedToFileMessage = IDS_PRINTED_TO_FILE_MESSAGE;
constexpr int kSentToPrinterMessage = IDS_SENT_TO_PRINTER_MESSAGE;
constexpr int kPrintedPathChars = 4096;
constexpr int kServiceErrorChars = 512;
constexpr int kDeviceNameChars = 256;

}  // namespace

void ReportUnsentJob()
{
    char device[kDeviceNameChars] = {};
    GetPrinterDeviceName(device, sizeof device);
    char reason[kServiceErrorChars] = {};
    StvGetPrintServiceError(reason, sizeof reason);
    if (!reason[0])
        std::snprintf(reason, sizeof reason, "%s", std::strerror(errno));
    StvMessageBox(MainWindowHandle, MB_ICONEXCLAMATION, kUnsentJobMessage, device, reason);
}

// `printed` holds the path of the last printed file or, failing that, the printer's name; the
// format loaded beside it takes that one string. If the format can't be loaded, the status bar
// keeps its text.
void ReportPrintedJob()
{
    char printed[kPrintedPathChars] = {};
    char text[kPrintedPathChars + 256] = {};
    char format[256] = {};
    if (StvGetLastPrintedFile(printed, sizeof printed) > 0) {
        LoadStringA(ResourceLibraryHandle, kPrintedToFileMessage, format, sizeof format);
    } else {
        GetPrinterDeviceName(printed, sizeof printed);
        LoadStringA(ResourceLibraryHandle, kSentToPrinterMessage, format, sizeof format);
    }
    if (!format[0])
        return;
    std::snprintf(text, sizeof text, format, printed);
    SetStatusBarText(text);
}

// Uses the document's path, else its title, else "print": a document at "/scores/trio.abc" gives
// "/scores/trio.pdf".
std::string DefaultPrintFilePath()
{
    EDOCREC row;
    std::string path;
    if (GetDocumentRecord(row, CurrentDocumentNumber)) {
        const char* file = row.file.GetPath();
        path = file && *file ? std::string(file) : std::string(row.title);
    }
    if (path.empty())
        path = "print";
    return WithPdfExtension(path);
}

std::string WithPdfExtension(std::string path)
{
    // The extension is what follows the last dot of the file's own name.
    const size_t name = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // A dot in a folder name is no extension: "a.b/score" has its dot at 1 and its slash at 3, so
    // it becomes "a.b/score.pdf". Of several dots in the name only the last counts: "trio.v2.abc"
    // becomes "trio.v2.pdf".
    if (dot != std::string::npos && (name == std::string::npos || dot > name))
        path.erase(dot);
    return path + ".pdf";
}

namespace {

std::string& NextUnaskedPrintFile()
{
    static std::string path;
    return path;
}

}  // namespace

void SetNextUnaskedPrintFile(const std::string& path)
{
    NextUnaskedPrintFile() = path;
}

std::string TakeNextUnaskedPrintFile()
{
    std::string path;
    // Swapping with an empty string clears the stored path, so it serves one print only; a second
    // call returns an empty string.
    path.swap(NextUnaskedPrintFile());
    return path;
}

// ---- Job title ---------------------------------------------------------------

std::string GetPrintJobTitle()
{
    EDOCREC row;
    std::string name;
    if (GetDocumentRecord(row, CurrentDocumentNumber)) {
        const char* path = row.file.GetPath();
        name = path && *path ? FindFileNamePart(path) : row.title;
    }
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    auto* child = dynamic_cast<CStavioChildFrame*>(frame ? frame->MDIGetActive() : nullptr);
    CStavioView* view = child ? child->GetStavioView() : nullptr;
    // A view was found only through `child`, so `child` isn't null past this line. Part 0 needs no
    // suffix.
    if (!view || GetViewPart(view) == 0)
        return name;
    char caption[512] = {};
    GetWindowTextA(child->GetSafeHwnd(), caption, sizeof caption);
    // The suffix keeps its separator: document name "Trio" and caption "Trio - Flute" give the
    // title "Trio - Flute".
    const char* suffix = std::strstr(caption, " - ");
    if (!suffix)
        return name;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.size() - dot - 1 >= 2 && name.size() - dot - 1 <= 5)
        name.erase(dot, 4);
    return name + suffix;
}

// ---- Abort dialog and progress -----------------------------------------------

INT_PTR CALLBACK AbortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // Only Cancel ends the job: the window menu's Close is greyed.
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        SendDlgItemMessageA(dialog, kAbortItemProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            // PrintPages polls this flag and ends the job itself; the dialog only asks for it.
            PrintJobStatus.userAbort = 1;
            // The parent must be enabled before the dialog is destroyed, or Windows would activate
            // some other window instead of it.
            if (HWND parent = GetParent(dialog))
                EnableWindow(parent, TRUE);
            DestroyWindow(dialog);
            // Clearing the handle stops later progress updates from reaching a destroyed window.
            PrintJobStatus.abortDialog = nullptr;
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void UpdatePrintProgress(int16_t measuresDone, int16_t measuresOnPage, int16_t pagesDone, int16_t pagesTotal)
{
    if (!PrintJobStatus.abortDialog || pagesTotal == 0)
        return;
    const double inPage = measuresOnPage != 0 ? double(measuresDone) / double(measuresOnPage) : 0.0;
    // The page in hand counts by its share of measures: 2 pages done of 8, with 5 of 10 measures
    // drawn, give (2 + 0.5) / 8 = 0.3125, shown as 31. The clamp keeps the bar in range if more is
    // drawn than was counted.
    const double fraction = std::clamp((double(pagesDone) + inPage) / double(pagesTotal), 0.0, 1.0);
    SendDlgItemMessageA(PrintJobStatus.abortDialog, kAbortItemProgress, PBM_SETPOS,
                        WPARAM(std::lround(fraction * 100.0)), 0);
}

void OnMeasurePrinted(int16_t measure)
{
    SetAbortItemNumber(kAbortItemMeasure, measure);
    ++PrintJobStatus.measuresDone;
    UpdatePrintProgress(PrintJobStatus.measuresDone, PrintJobStatus.measuresOnPage, PrintJobStatus.pagesDone,
                        PrintJobStatus.pagesTotal);
}

// Counts from the page's first measure to that of the next page that has music: starts of 17 and
// 25 give 8. After the last such page the document's measure count closes the range: a start of 41
// with 48 measures gives 48 - 41 + 1 = 8. A page that is blank, can't be loaded or has no system
// gives 0.
int16_t GetMeasuresOnPage(int16_t page)
{
    auto firstMeasure = [](int16_t p) -> int16_t {
        PageSpec spec;
        if (!spec.Load(p) || spec.IsBlankPage() || spec.stavestr <= 0)
            return 0;
        StaffSystemSpec system;
        return system.Load(spec.stavestr) ? system.mestart : 0;
    };
    const int16_t first = firstMeasure(page);
    if (first == 0)
        return 0;
    const int16_t pages = GetPageCount();
    // Blank pages in between are skipped. The test p > page also ends the loop if the 16-bit page
    // number wraps to a negative value.
    for (int16_t p = int16_t(page + 1); p > page && p <= pages; ++p)
        if (const int16_t next = firstMeasure(p))
            return int16_t(next - first);
    // A negative count means not counted yet; the result is kept for later pages.
    if (PrintJobStatus.measureCount < 0)
        PrintJobStatus.measureCount = GetMeasureCount();
    return int16_t(PrintJobStatus.measureCount - first + 1);
}

void ReleasePageFonts()
{
    // A font can't be deleted while a device context has it selected, so a stock font takes its
    // place. The context's font state is reset with it, as the device no longer holds the font
    // last drawn with.
    if (HDC device = CurrentPrinterDevice())
        SelectObject(device, GetStockObject(SYSTEM_FONT));
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->fontState.Reset();
}

// ---- Drawing state -------------------------------------------------------------

EGraphic::EGraphic()
    : x_(GlobalGState.GetHardDisplacementX()),
      y_(GlobalGState.GetHardDisplacementY()),
      base_(GlobalGState.GetDeviceYBase())
{
    scales_.CaptureCurrent();
}

// Puts back what the constructor captured, so objects of this type must be nested by scope, the
// innermost ending first.
EGraphic::~EGraphic()
{
    scales_.Restore();
    GlobalGState.SetHardDisplacement(x_, y_);
    GlobalGState.SetDeviceYBase(base_);
}
