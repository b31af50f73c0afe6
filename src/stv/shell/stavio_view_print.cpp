// Printing from a score window: the window's view state is swapped for a
// default one while the job runs, the print dialog (or the settings given)
// chooses the pages and copies, and the page loop prints them under the
// abort dialog. Every path gives the window its own state back.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "mfc/afxdoc.h"
#include "stv/dialogs/page_format_dialog.h"
#include "stv/dialogs/print_settings.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/printing.h"
#include "stv/shell/stavio_view.h"
#include "stv/shell/run_print_dialog.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/print_job.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/view_services.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr SettingID kSettingIncludeFonts = MakeSettingID(kSettingsSectionSettings, 172);
constexpr int kPrinterUnavailableMessage = IDS_EXPORT_NO_POST_SCRIPT;

}  // namespace

bool CStavioView::GetPrintFlag() const
{
    return CurrentPrintSettings.printFlag != 0;
}

// Covers the whole document. The last page is at least 1, so a document with no pages yet still
// has a valid range, and clearing the first element empties the page list.
void CStavioView::ResetPrintRange()
{
    CurrentPrintSettings.firstPage = 1;
    CurrentPrintSettings.lastPage = std::max<int16_t>(1, GetPageCount());
    CurrentPrintSettings.pageList[0] = 0;
}

void CStavioView::SavePrintState()
{
    CFrameWnd* frame = GetParentFrame();
    // The globals belong to this view only while its window is current. Otherwise the saved
    // positions and the view state already hold the right values, and capturing would overwrite
    // them with another window's.
    if (m_viewState && frame && frame->GetSafeHwnd() == GetMusicWindowItem(kMusicWindowFrameItem)) {
        const MusicViewScrollState& scroll = GetMusicViewScrollState();
        savedVertScrollPos = scroll.vertScrollPos;
        savedPageBarScrollPos = scroll.pageBarScrollPos;
        savedScrollViewMeasure = scroll.scrollViewMeasure;
        m_viewState->CaptureGlobals();
    }
    // The new state is applied only after the capture above, because ApplyGlobals overwrites the
    // globals the window was using. Only the document and the layer carry over; zoom and the rest
    // are defaults.
    m_printState = std::make_unique<ViewState>();
    m_printState->InitDefaults();
    if (m_viewState) {
        m_printState->document = m_viewState->document;
        m_printState->layer = m_viewState->layer;
    }
    m_printState->ApplyGlobals();
}

void CStavioView::RestorePrintState(bool redraw)
{
    m_printState.reset();
    ActivateViewState(this);
    if (redraw)
        UpdateDocumentViews(0);
}

int32_t CStavioView::PrintView(const PrintSettings* settings, int32_t kind)
{
    const int16_t part = GetViewPart(this);
    const PrintSettings kept = CurrentPrintSettings;
    // The copy in kept is taken first, so that finish can undo this. With no settings given, what
    // the dialog changes stays for the next print.
    if (settings)
        CurrentPrintSettings = *settings;
    SavePrintState();
    // Whatever ends the request, the window, its part, its scroll positions
    // and (for given settings) the program's print settings come back.
    const int32_t vertical = savedVertScrollPos;
    // Read after SavePrintState, which has just refreshed these members if the window is current.
    const int32_t pageBar = savedPageBarScrollPos;
    // Each return from here on goes through finish. It reactivates the window's state first and
    // then sets the part and scroll positions on top, before the views are updated.
    auto finish = [&](int32_t copies) {
        RestorePrintState(false);
        if (settings)
            CurrentPrintSettings = kept;
        SetCurrentPartID(part, true);
        MusicViewScrollState& scroll = GetMusicViewScrollState();
        scroll.vertScrollPos = vertical;
        scroll.pageBarScrollPos = pageBar;
        UpdateDocumentViews(0);
        // A job that did not start printed nothing: never fewer than none.
        return std::max<int32_t>(0, copies);
    };
    {
        HCURSOR previous = ::SetCursor(WaitCursor);
        // Must come before ResetPrintRange, which takes the last page from the page count.
        EnsurePagesLaidOut();
        ::SetCursor(previous);
    }
    if (CDocument* document = GetDocument())
        std::snprintf(CurrentPrintSettings.title, sizeof CurrentPrintSettings.title, "%s",
                      document->GetTitle().c_str());
    // Given settings keep the page range they came with.
    if (!settings)
        ResetPrintRange();
    // Comes after the given settings are copied in, so the program's font setting wins over their
    // flag.
    CurrentPrintSettings.printFlag = GetSettingBool(kSettingIncludeFonts, true) ? 1 : 0;
    PrintJobStatus = PRINTJOBSTATUS();
    HDC dc = nullptr;
    // A dialog that returns false ends the request with nothing printed.
    if (kind == 0 && !RunPrintDialog(&dc, false))
        return finish(0);
    // Without the dialog the job goes to the program's printer.
    if (!dc) {
        float width = 0, height = 0;
        GetFirstPageSizePoints(&width, &height);
        // An empty name is passed on as null.
        const std::string output = TakeNextUnaskedPrintFile();
        dc = CreateJobPrinterDC(nullptr, nullptr, width, height, output.empty() ? nullptr : output.c_str());
    }
    CurrentPrintSettings.fitToSheet = 0;
    if (!CurrentPrintSettings.IsPrintable() || !CheckPaperSizeBeforePrinting(dc)) {
        if (dc)
            DeleteDC(dc);
        return finish(0);
    }
    // RunPrintJob does not delete a device context handed to it, so this function deletes it on
    // both ways out.
    const int32_t copies = RunPrintJob(dc);
    if (dc)
        DeleteDC(dc);
    if (copies > 0)
        ReportPrintedJob();
    return finish(copies);
}

int32_t CStavioView::RunPrintJob(HDC dc)
{
    PrintJobStatus = PRINTJOBSTATUS();
    HWND main = MainWindowHandle;
    HWND dialog = CreateDialogParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kAbortDialogId), main,
                                     AbortDialogProc, 0);
    if (!dialog)
        return 0;
    PrintJobStatus.abortDialog = dialog;
    // The window is tested before it is destroyed, as the dialog may have gone during the job.
    auto dropDialog = [&] {
        if (PrintJobStatus.abortDialog && ::IsWindow(PrintJobStatus.abortDialog))
            ::DestroyWindow(PrintJobStatus.abortDialog);
        PrintJobStatus.abortDialog = nullptr;
    };
    // Without a device context the job goes to the program's printer; the
    // device context made for it is the job's to delete.
    HDC own = nullptr;
    if (!dc) {
        float width = 0, height = 0;
        GetFirstPageSizePoints(&width, &height);
        dc = own = CreateJobPrinterDC(nullptr, nullptr, width, height, nullptr);
    }
    if (!dc || !GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputPrinter, GetPrintFlag())) {
        // The dialog and any device context made here go before the message box opens.
        dropDialog();
        if (own)
            DeleteDC(own);
        StvMessageBox(main, MB_ICONEXCLAMATION, kPrinterUnavailableMessage);
        return 0;
    }
    HCURSOR previous = ::SetCursor(WaitCursor);
    ::ShowWindow(dialog, SW_SHOW);
    // The abort dialog is modeless, so the main window is disabled by hand to keep the user from
    // changing the score during the job.
    if (main)
        ::EnableWindow(main, FALSE);
    // GDI calls this procedure while the job is spooling, which is what lets the dialog stop it.
    SetAbortProc(dc, AbortProc);
    PrintJobStatus.pagesDone = 0;
    const int32_t copies = PrintDocumentCopies(dc);
    // Enabled before the dialog is destroyed: with its owner still disabled, Windows would
    // activate some other program's window instead.
    if (main)
        ::EnableWindow(main, TRUE);
    dropDialog();
    // Ends the output begun on the device context before that context can be deleted below.
    GlobalGState.EndOutput();
    ::SetCursor(previous);
    if (own)
        DeleteDC(own);
    return copies;
}

int32_t CStavioView::PrintDocumentCopies(HDC dc)
{
    // Kept because the settings are handed to PrintCopies, and put back afterwards so the job
    // leaves the count as it found it.
    const int16_t copies = CurrentPrintSettings.copies;
    int32_t printed = 0;
    // A document without part definitions prints its score.
    int16_t part = -1;
    // Starting from -1 makes the walk look for the first part there is. If definitions exist but
    // the walk finds none, nothing is printed and the result is 0.
    if (GetNextPartID(part) || CountPartDefinitions() == 0) {
        // EndOutput is called only if this call began an output, so the caller's own pair stays
        // balanced.
        const bool begun = dc && GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputPrinter, GetPrintFlag());
        printed = PrintCopies(CurrentPrintSettings, dc, GetPrintFlag());
        if (begun)
            GlobalGState.EndOutput();
    }
    CurrentPrintSettings.copies = copies;
    return printed;
}

bool HandleViewPrintCommand(CStavioView* view, UINT id, int code, void* extra)
{
    // The view's own print command and the framework's (the File menu's).
    constexpr UINT kPrintCommand = 10028;
    constexpr UINT kFilePrintCommand = ID_FILE_PRINT;
    if ((id != kPrintCommand && id != kFilePrintCommand) || !view)
        return false;
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra))
            ui->Enable(TRUE);
        return true;
    }
    // Other notification codes are left to the normal routing.
    if (code != CN_COMMAND)
        return false;
    StavioTool* tool = ToolTable::FindTool(GetCurrentToolID());
    // The tool lets go before printing swaps the view state. Afterwards the current tool is looked
    // up again, so the one activated is whichever is current by then.
    if (tool)
        tool->SendDeactivate(0);
    view->PrintView(nullptr, 0);
    if (StavioTool* current = ToolTable::FindTool(GetCurrentToolID()))
        current->SendActivate(0);
    return true;
}
