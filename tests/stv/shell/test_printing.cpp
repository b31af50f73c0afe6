// Printing: the next-page rule of the print settings, the copy and page loop
// with its abort dialog and progress, cancelling, the job title, printing
// from a score window with and without the print dialog (the window keeps
// its part, zoom and scroll positions), the dialog's item states, and the
// print switch of the program end to end: PDF files read with pdfinfo and
// pdftoppm.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mfc/afxdoc.h"
#include "saved_folders.h"
#include "stv/dialogs/new_document_content.h"
#include "stv/dialogs/print_settings.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/printing.h"
#include "stv/shell/sc_print_score_dlg.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/view_state.h"
#include "support/graphics_state_guard.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/scoped_environment.h"
#include "support/spawned_program.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/print_job.h"
#include "velmar/layout/page_spec.h"
#include "velmar/settings/settings_access.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/db/edoc_list.h"
#include "velmar/util/velmarfile.h"
#include "velmar/docload/document_open.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/music_window.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "support/opened_score_state.h"

namespace printing_test {
namespace {

namespace fs = std::filesystem;

// mkdtemp overwrites the six X characters in place, so it needs the string's own writable buffer.
// On failure the answer is an empty path, which callers assert on before they create or remove
// anything below it.
fs::path MakeFolder(const char* stem)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

// Sets an environment variable for the scope of a test.
class ScopedPrintFolder {
public:
    explicit ScopedPrintFolder(const fs::path& folder)
    {
        // The old value is copied into a string at once, because the pointer from getenv need not
        // stay valid after the setenv below.
        if (const char* old = std::getenv("STV_PRINT_DIR")) {
            had_ = true;
            old_ = old;
        }
        setenv("STV_PRINT_DIR", folder.c_str(), 1);
    }
    ~ScopedPrintFolder()
    {
        // A variable that was unset has to be unset again, not set to an empty text, since a
        // program can tell the two apart with getenv.
        if (had_)
            setenv("STV_PRINT_DIR", old_.c_str(), 1);
        else
            unsetenv("STV_PRINT_DIR");
    }

private:
    // Records that the variable existed at all. The old text alone could not tell an empty value
    // from a missing one.
    bool had_ = false;
    std::string old_;
};

// The file a job writes: its title, "print" for a job without one.
std::string JobName()
{
    // The title is read at the time of the call, so a path built from it follows the current job.
    // Build the path again after a title change instead of keeping an old one.
    const std::string title = GetPrintJobTitle();
    return title.empty() ? "print" : title;
}

PrintSettings Pages(int16_t first, int16_t last, int16_t copies = 1)
{
    // The remaining fields keep the defaults of PrintSettings, so a test sets just what it is
    // about. With one or more copies these settings already pass IsPrintable.
    PrintSettings settings;
    settings.firstPage = first;
    settings.lastPage = last;
    settings.copies = copies;
    return settings;
}

// Collects the pages by asking for the next one until the answer is 0. The first call passes page
// 0 as the previous page, and later calls pass the page just answered. The range text "1,3-4"
// gives 1, 3, 4 and then 0.
std::vector<int16_t> PagesPrinted(const PrintSettings& settings)
{
    std::vector<int16_t> pages;
    // A null cursor stands for settings without a range text. The cursor and the group flag carry
    // the reading position from call to call, so they must live outside the loop and not be set
    // afresh for each page.
    const char* cursor = settings.pageList[0] ? settings.pageList : nullptr;
    bool groupDone = true;
    // The limit of 100 pages ends the loop even if the rule keeps answering a page, so such a
    // failure shows up as a wrong list and not as a test that hangs.
    for (int16_t page = NextPrintPage(settings, 0, &cursor, &groupDone, settings.firstPage, settings.lastPage);
         page != 0 && pages.size() < 100;
         page = NextPrintPage(settings, page, &cursor, &groupDone, settings.firstPage, settings.lastPage))
        pages.push_back(page);
    return pages;
}

int ProgressPosition()
{
    // The bar is read through the handle in PrintJobStatus, as the job itself knows the dialog.
    // The -1 for a missing dialog cannot be mistaken for a bar that stands at 0.
    return PrintJobStatus.abortDialog
               ? int(SendDlgItemMessageA(PrintJobStatus.abortDialog, kAbortItemProgress, PBM_GETPOS, 0, 0))
               : -1;
}

// What Print Setup listed, and the printer a script chooses there.
struct PrintSetupScript {
    // Compared with the whole text of a list entry, which is the printer's label in the dialog and
    // need not be its device name.
    std::string choose;
    bool cancel = false;
    // Counts the times the dialog came up, so a test can tell a dialog that did not appear from
    // one that appeared and did nothing.
    int shown = 0;
    std::vector<std::string> printers;
};

void DrivePrintSetup(HWND dialog, int templateId, void* user)
{
    // The driver passes back the pointer given when it was installed, so that object must be a
    // PrintSetupScript and must outlive the dialog. Dialogs of another template are left alone and
    // do not count as shown.
    auto* script = static_cast<PrintSetupScript*>(user);
    if (templateId != 354)
        return;
    ++script->shown;
    HWND combo = GetDlgItem(dialog, 40);
    const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        script->printers.push_back(text);
        if (script->choose == text) {
            // CB_SETCURSEL does not notify the parent window when a program sends it. The
            // CBN_SELCHANGE is therefore sent by hand. Without it the list would show the new
            // printer while the dialog's code had heard of no change.
            SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(40, CBN_SELCHANGE), LPARAM(combo));
        }
    }
    // The button comes last because it ends the dialog: the list has to be read and the choice
    // made while the controls still exist. Cancel goes the same way, so a cancelled run has made
    // its choice too.
    const int button = script->cancel ? IDCANCEL : IDOK;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(dialog, button)));
}

// ---- A print job on an empty document -------------------------------------

// Gives the current document `pages` pages, each a copy of page 1; the
// pages after it are inserted blank pages, which the layout keeps.
bool GiveDocumentPages(int16_t pages)
{
    // When page 1 cannot be loaded a page is made up for it: 2448 x 3168 VVPU, which at 288 to the
    // inch is 8.5 x 11 inches. The loop below then saves it as page 1 as well as using it as the
    // pattern for the others.
    PageSpec first;
    if (!first.Load(1)) {
        first.height = 3168;
        first.width = 2448;
        first.percent = 100;
    }
    for (int16_t page = 1; page <= pages; ++page) {
        PageSpec spec = first;
        spec.stavestr = page == 1 ? first.stavestr : int16_t(kBlankPageBit);
        if (!spec.Save(page))
            return false;
    }
    // The test is "at least", because pages past the requested number are not removed. Asking for
    // 3 pages in a document that has 4 succeeds and leaves the fourth in place.
    return GetPageCount() >= pages;
}

// Calls the print loop directly, without a score window. SetUp provides by hand what the loop
// relies on: a current document with four pages, an abort dialog registered in PrintJobStatus, and
// a printer DC opened as the graphics state's output. The job's file lands in a folder made for
// the test.
class PrintJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        // The folder must exist and be named in the environment before a job starts, since the
        // job's file is looked for there.
        folder_ = MakeFolder("stv-printing");
        ASSERT_FALSE(folder_.empty());
        printFolder_ = std::make_unique<ScopedPrintFolder>(folder_);
        document_ = int16_t(NewDocument());
        ASSERT_GT(document_, 0);
        ASSERT_TRUE(GiveDocumentPages(4));
        // The status is reset before the dialog is made known to it. In the other order the reset
        // would wipe the handle, and progress and cancelling would have no dialog to work on.
        PrintJobStatus = PRINTJOBSTATUS();
        // CreateDialogParam makes a modeless dialog and returns at once, so the test goes on and
        // can read the dialog's items while or after a job runs.
        dialog_ = CreateDialogParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kAbortDialogId), nullptr,
                                     AbortDialogProc, 0);
        ASSERT_NE(dialog_, nullptr);
        PrintJobStatus.abortDialog = dialog_;
        printer_ = CreateDCA("winspool", "PDF", nullptr, nullptr);
        ASSERT_NE(printer_, nullptr);
        ASSERT_TRUE(GlobalGState.BeginOutputToDC(printer_, 100.0f, kOutputPrinter, false));
    }
    void TearDown() override
    {
        // The output is ended while its DC still exists. The DC is deleted after that, so the
        // graphics state is not left drawing to a deleted one.
        GlobalGState.EndOutput();
        if (printer_)
            DeleteDC(printer_);
        // A cancelled job has already destroyed the dialog and cleared the handle, so both are
        // checked before the window is destroyed here.
        if (PrintJobStatus.abortDialog && IsWindow(PrintJobStatus.abortDialog))
            DestroyWindow(PrintJobStatus.abortDialog);
        PrintJobStatus = PRINTJOBSTATUS();
        if (document_ > 0)
            CloseDocument(document_);
        // The environment is put back before the folder goes. The error code overload of
        // remove_all keeps a failed removal from throwing out of TearDown.
        printFolder_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path JobFile() const { return folder_ / (JobName() + ".pdf"); }

    GraphicsStateGuard graphics_;
    fs::path folder_;
    std::unique_ptr<ScopedPrintFolder> printFolder_;
    // The zero and the null handles below mean "not made yet". TearDown also runs after a SetUp
    // that stopped halfway, and releases a document or a DC only if it was made.
    int16_t document_ = 0;
    HWND dialog_ = nullptr;
    HDC printer_ = nullptr;
};

// Cancels the job the moment the first sheet has ended: the click waits in
// the queue until the abort procedure runs during the second page.
BOOL CALLBACK CancelAfterFirstSheet(HDC dc, int error)
{
    // An abort procedure gets no user pointer, so its count lives in a static and outlasts a job.
    // A test must call it once with -100 first, which is this function's own signal to start
    // counting again.
    static int sheets = 0;
    if (error == -100) {
        sheets = 0;
        return TRUE;
    }
    // The click is posted, not sent, and this call returns TRUE without going through AbortProc.
    // The job therefore carries on into page two with the message still unread, and the next call
    // hands over to AbortProc.
    if (++sheets == 1 && PrintJobStatus.abortDialog) {
        PostMessageA(PrintJobStatus.abortDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    return AbortProc(dc, error);
}

}  // namespace
}  // namespace printing_test

using printing_test::PrintJob;

// ---- The next-page rule -----------------------------------------------------

TEST_F(PrintJob, TheNextPageRuleFollowsRangeTextOrderAndParity)
{
    ASSERT_GE(GetPageCount(), 4);
    // The expected lists for the open range and the countdown are built from the real count,
    // because the fixture promises at least four pages and not exactly four.
    const int16_t count = GetPageCount();
    struct Case {
        const char* name;
        const char* range;
        int16_t first, last;
        int16_t reverse;
        int32_t parity;
        std::vector<int16_t> expected;
    };
    std::vector<int16_t> countdown;
    for (int16_t p = count; p >= 1; --p)
        countdown.push_back(p);
    std::vector<int16_t> toCount;
    for (int16_t p = 3; p <= count; ++p)
        toCount.push_back(p);
    // A range text takes precedence over first and last, which stay at 1 and 9999 in those rows.
    // Pages past the count are dropped, so "3-9000" ends at the last page. Parity 1 keeps odd
    // pages and 2 even ones: 2 to 4 with parity 1 leaves 3. A text without numbers prints nothing
    // and does not fall back to first and last.
    const Case cases[] = {
        {"range text", "2-4", 1, 9999, 0, 0, {2, 3, 4}},
        {"one page", "2", 1, 9999, 0, 0, {2}},
        {"groups", "1,3-4", 1, 9999, 0, 0, {1, 3, 4}},
        {"past the page count", "3-9000", 1, 9999, 0, 0, toCount},
        {"first to last", "", 2, 4, 0, 0, {2, 3, 4}},
        {"reverse without text", "", 1, count, 1, 0, countdown},
        {"odd from page two", "", 2, 4, 0, 1, {3}},
        {"even", "", 1, 4, 0, 2, {2, 4}},
        {"text without numbers", "x-,,", 1, 9999, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are made afresh for each row, so a range text, order or parity from one row
        // cannot leak into the next.
        PrintSettings settings = printing_test::Pages(c.first, c.last);
        std::snprintf(settings.pageList, sizeof settings.pageList, "%s", c.range);
        settings.reverseOrder = c.reverse;
        settings.parity = c.parity;
        EXPECT_EQ(printing_test::PagesPrinted(settings), c.expected);
    }
}

TEST(PrintSettingsPages, SettingsNeedCopiesAndToBeMarkedValid)
{
    EXPECT_TRUE(printing_test::Pages(1, 5).IsPrintable());
    // Zero copies and a cleared valid mark are tried one at a time, so either of them alone must
    // be enough to refuse the print.
    EXPECT_FALSE(printing_test::Pages(1, 5, 0).IsPrintable());
    PrintSettings invalid = printing_test::Pages(1, 5);
    invalid.settingsValid = 0;
    EXPECT_FALSE(invalid.IsPrintable());
}

// ---- The default printer ----------------------------------------------------

TEST(DefaultPrinter, TheSystemDefaultIsThePdfPrinterAndPageSetUpReplacesIt)
{
    // Print Setup's template is in the resource library.
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    ASSERT_TRUE(GetDefaultPrinter());
    HGLOBAL mode = nullptr, names = nullptr;
    GetPrinterHandles(&mode, &names);
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(names, nullptr);
    // A DEVNAMES block holds its texts behind the header and gives their places as offsets from
    // its own start. The offset is therefore added to the header's address as characters, and the
    // block has to stay locked while the text is read.
    const auto* header = static_cast<const DEVNAMES*>(GlobalLock(names));
    ASSERT_NE(header, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(header) + header->wDeviceOffset, "PDF");
    EXPECT_EQ(header->wDefault, DN_DEFAULTPRN);
    GlobalUnlock(names);
    HDC dc = CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    // The size in dots follows from the resolution: 8.5 inches x 600 = 5100 across and 11 x 600 =
    // 6600 down.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 5100);  // Letter at 600 dots per inch
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 6600);
    int escape = POSTSCRIPT_PASSTHROUGH;
    // QUERYESCSUPPORT takes the address of the escape number as its input and answers 0 when the
    // device lacks that escape. The same question is put again below, once the PostScript printer
    // is chosen, and must then answer 1.
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr), 0);
    DeleteDC(dc);

    // Print Setup's choice becomes the printer, and a PostScript printer
    // takes PostScript whole.
    printing_test::PrintSetupScript script;
    script.choose = "PostScript file";
    // The driver has to be installed before the call, because the set-up dialog is modal and would
    // otherwise wait for a user. It is removed right afterwards, since it holds a pointer to a
    // script that lives on this test's stack.
    StvSetModalDialogDriver(printing_test::DrivePrintSetup, &script);
    DoPageSetup();
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(script.shown, 1);
    // The list shows "PDF file" and "PostScript file", while the device names are "PDF" and
    // "PostScript". A script has to choose by the first form, and a check of the chosen device
    // needs the second.
    EXPECT_NE(std::find(script.printers.begin(), script.printers.end(), "PDF file"), script.printers.end());
    char device[64] = {};
    EXPECT_TRUE(GetPrinterDeviceName(device, sizeof device));
    EXPECT_STREQ(device, "PostScript");
    // A new DC is made for this check, as the earlier one belonged to the PDF printer and has been
    // deleted.
    dc = CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr), 1);
    DeleteDC(dc);
    FreeDefaultPrinter();
    // Both variables still hold the old handles here, so the nulls below show that the call
    // overwrites them once the printer has been freed. Without a printer no DC can be made either.
    GetPrinterHandles(&mode, &names);
    EXPECT_EQ(mode, nullptr);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(CreatePrinterDC(), nullptr);
}

TEST_F(PrintJob, TheAbortDialogEndsOnlyByCancelItsWindowMenusCloseIsGreyed)
{
    HMENU menu = GetSystemMenu(dialog_, FALSE);
    ASSERT_NE(menu, nullptr);
    // GetMenuState answers a set of flags, so the grey bit is masked out. The Move item serves as
    // a control: a menu greyed as a whole would pass the first check and fail the second.
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(menu, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The same menu is handed out again until the window goes.
    EXPECT_EQ(GetSystemMenu(dialog_, FALSE), menu);
}

TEST(PageSetup, TheSetUpLeavesTheModalLevelAndTheMainWindowAsItFoundThem)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    ASSERT_TRUE(GetDefaultPrinter());
    // The level is compared with its value before the call and not with zero, so the check holds
    // whatever ran earlier in the same process.
    const int16_t level = GetModalDialogCount();
    printing_test::PrintSetupScript script;
    // The script selects another printer and then cancels. A set-up that took over the choice at
    // the moment of selection would fail the device name check at the end.
    script.choose = "PostScript file";
    script.cancel = true;
    StvSetModalDialogDriver(printing_test::DrivePrintSetup, &script);
    DoPageSetup();
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(GetModalDialogCount(), level);
    // A cancel keeps the printer.
    char device[64] = {};
    EXPECT_TRUE(GetPrinterDeviceName(device, sizeof device));
    EXPECT_STREQ(device, "PDF");
    FreeDefaultPrinter();
}

// ---- Copies, pages and progress ----------------------------------------------

TEST_F(PrintJob, ThreeCopiesOfPagesTwoToFourCountNinePagesAndTheBarReachesAHundred)
{
    // Pages 2 to 4 are three pages, and three copies make 3 x 3 = 9 in the total and in the count
    // of pages done, so the bar ends at 9/9. The return value counts copies, not pages.
    PrintSettings settings = printing_test::Pages(2, 4, 3);
    EXPECT_EQ(PrintCopies(settings, printer_, false), 3);
    EXPECT_EQ(PrintJobStatus.pagesTotal, 3 * 3);
    EXPECT_EQ(PrintJobStatus.pagesDone, 9);
    EXPECT_EQ(printing_test::ProgressPosition(), 100);
    // Each copy is a job of its own under the job's name: the last one
    // holds its three pages.
    EXPECT_EQ(PdfPageCount(JobFile().string()), 3);
}

// The images the undo history of the current document holds, over all its
// transactions.
int32_t UndoHistoryRecords()
{
    // Counts records and not just transactions, because a change folded into the last transaction
    // adds a record there and leaves the number of transactions as it was.
    UndoTransactionList& history = GetDocumentList().GetCurrentDocRec()->GetUndoTransactionList();
    int32_t records = 0;
    for (int32_t i = 0; i < history.GetCount(); ++i)
        records += history.TransactionAt(i)->CountRecords();
    return records;
}

// A print lays out each page as it draws it. That is no edit to undo: folded
// into the last edit page after page, it made printing a long score slow in
// the pages squared.
TEST_F(PrintJob, PrintingAScoreLeavesItsUndoHistoryAsItWas)
{
    VELMARFILE file;
    file.SetPathFrom((std::filesystem::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv").c_str());
    int32_t kind = 0;
    // An answer of 0 means the file opened. It is asserted because the history read below belongs
    // to the current document, which has to be the opened score.
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    const int32_t recording = UndoRecordingState;
    // Recording is switched on for the print, since with recording off the history would stay the
    // same whatever the print did. The earlier state is put back after the checks, and the check
    // just before that shows the print left recording on.
    UndoRecordingState = kUndoRecordingOn;
    const int32_t transactions = GetDocumentList().GetCurrentDocRec()->GetUndoTransactionList().GetCount();
    const int32_t records = UndoHistoryRecords();
    PrintSettings settings = printing_test::Pages(1, 1);
    EXPECT_EQ(PrintCopies(settings, printer_, false), 1);
    EXPECT_EQ(GetDocumentList().GetCurrentDocRec()->GetUndoTransactionList().GetCount(), transactions);
    EXPECT_EQ(UndoHistoryRecords(), records);
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOn);
    UndoRecordingState = recording;
    EXPECT_GT(PdfPageCount(JobFile().string()), 0);
}

TEST_F(PrintJob, APageListChoosesThePagesButNotTheTotal)
{
    // The total is worked out from first and last: 4 pages x 2 copies = 8. The list prints page 3
    // alone in either copy, so 2 pages are done and the bar stops at 2/8 = 25 percent.
    PrintSettings settings = printing_test::Pages(1, 4, 2);
    std::snprintf(settings.pageList, sizeof settings.pageList, "%s", "3");
    EXPECT_EQ(PrintCopies(settings, printer_, false), 2);
    EXPECT_EQ(PrintJobStatus.pagesTotal, 8);
    EXPECT_EQ(PrintJobStatus.pagesDone, 2);
    EXPECT_EQ(printing_test::ProgressPosition(), 25);
    EXPECT_EQ(PdfPageCount(JobFile().string()), 1);
}

TEST_F(PrintJob, CancelDuringPageTwoAbortsAfterItAndLaterCopiesAbortAtOnce)
{
    // This call does not belong to the job. It sets the procedure's static count back to zero
    // before the procedure is installed on the DC.
    printing_test::CancelAfterFirstSheet(nullptr, -100);
    SetAbortProc(printer_, printing_test::CancelAfterFirstSheet);
    PrintSettings settings = printing_test::Pages(1, 4, 3);
    EXPECT_EQ(PrintCopies(settings, printer_, false), 3);  // every copy started its document
    // The cancel takes effect after page two, so the first copy counts 2 pages. The later copies
    // add none, although they still count in the answer of PrintCopies.
    EXPECT_EQ(PrintJobStatus.userAbort, 1);
    EXPECT_EQ(PrintJobStatus.pagesDone, 2);
    EXPECT_EQ(PrintJobStatus.abortDialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog_));
    EXPECT_FALSE(std::filesystem::exists(JobFile())) << "an aborted job leaves no file";
}

// ---- Sheets: pages a sheet, tiles and marks -----------------------------------

namespace printing_test {
namespace {

// Sheet `sheet` of a printed PDF as pixels, rendered by pdftoppm.
PageImage RenderSheet(const fs::path& pdf, int sheet, const fs::path& stem)
{
    // The -singlefile switch makes pdftoppm write exactly stem.png, without a page number in the
    // name, so the file can be read back by the same stem. At 36 dots per inch a letter sheet is
    // 306 x 396 pixels, enough to place marks while keeping pixel loops short.
    const std::string n = std::to_string(sheet);
    CommandOutput("pdftoppm -png -r 36 -f " + n + " -l " + n + " -singlefile '" + pdf.string() + "' '" +
                  stem.string() + "' 2>/dev/null");
    return ReadPngPage(stem.string() + ".png");
}

// Pixels dark with the marks and light without, in a rectangle.
int MarkInk(const PageImage& marked, const PageImage& plain, int x0, int y0, int x1, int y1)
{
    // The rectangle includes x0 and y0 and excludes x1 and y1, and is cut to the marked picture,
    // so corner boxes may reach past the edge. The bounds come from the marked picture alone, so
    // both pictures must be of one size. The tests compare the widths before they count.
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(y1, marked.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, marked.width); ++x)
            if (marked.Dark(x, y) && !plain.Dark(x, y))
                ++count;
    return count;
}

// The mark ink at the four corners of the marked area of one half of a
// sheet: how many corners have some.
int InkedCorners(const PageImage& marked, const PageImage& plain, int left, int right)
{
    // The box starts inside out, so the first differing pixel sets all four sides, and a half
    // without marks leaves it inside out and answers 0. An answer of -1 means ink in the middle of
    // the box, which cannot be taken for a count of corners.
    int x0 = right, x1 = left, y0 = marked.height, y1 = 0;
    for (int y = 0; y < marked.height; ++y)
        for (int x = left; x < right; ++x)
            if (marked.Dark(x, y) && !plain.Dark(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0 || y1 <= y0)
        return 0;
    // A corner is an eighth of the box, but at least 2 pixels, so a very small box still has
    // corners to look into. A box 144 pixels wide gives corners of 18.
    const int w = std::max(2, (x1 - x0) / 8);
    const int h = std::max(2, (y1 - y0) / 8);
    // Each comparison adds 0 or 1, so a corner counts once however much ink it holds.
    int corners = 0;
    corners += MarkInk(marked, plain, x0, y0, x0 + w, y0 + h) > 0;
    corners += MarkInk(marked, plain, x1 - w, y0, x1, y0 + h) > 0;
    corners += MarkInk(marked, plain, x0, y1 - h, x0 + w, y1) > 0;
    corners += MarkInk(marked, plain, x1 - w, y1 - h, x1, y1) > 0;
    // Nothing in the middle: the marks stand outside the page.
    if (MarkInk(marked, plain, x0 + w, y0 + h, x1 - w, y1 - h) > 0)
        return -1;
    return corners;
}

}  // namespace
}  // namespace printing_test

TEST_F(PrintJob, ThreePagesTwoASheetWithCropMarksMakeTwoSheetsWithMarksAtEveryPageCorner)
{
    // SetUp has already made four pages and this call removes none. It is the range 1 to 3 in the
    // settings that limits the job to three pages.
    ASSERT_TRUE(printing_test::GiveDocumentPages(3));
    PrintSettings settings = printing_test::Pages(1, 3);
    settings.pagesPerSheet = 2;
    settings.useLayout = 1;
    EXPECT_EQ(PrintCopies(settings, printer_, false), 1);
    ASSERT_TRUE(std::filesystem::exists(JobFile()));
    const std::filesystem::path plainPdf = folder_ / "plain.pdf";
    // Both jobs write a file of the same name, so the first one is moved away before the second
    // starts. Otherwise the comparison would have no sheet without marks.
    std::filesystem::rename(JobFile(), plainPdf);
    settings.cropMarks = 1;
    // Both jobs share one PrintJobStatus, so the count of the first is cleared before the second
    // runs.
    PrintJobStatus.pagesDone = 0;
    EXPECT_EQ(PrintCopies(settings, printer_, false), 1);
    ASSERT_TRUE(std::filesystem::exists(JobFile()));
    EXPECT_EQ(PdfPageCount(JobFile().string()), 2);
    EXPECT_EQ(PdfPageCount(plainPdf.string()), 2);

    const PageImage marked1 = printing_test::RenderSheet(JobFile(), 1, folder_ / "marked1");
    const PageImage plain1 = printing_test::RenderSheet(plainPdf, 1, folder_ / "plain1");
    const PageImage marked2 = printing_test::RenderSheet(JobFile(), 2, folder_ / "marked2");
    const PageImage plain2 = printing_test::RenderSheet(plainPdf, 2, folder_ / "plain2");
    ASSERT_GT(marked1.width, 0);
    ASSERT_EQ(marked1.width, plain1.width);
    ASSERT_EQ(marked2.width, plain2.width);
    // Two pages a sheet stand side by side, so either half holds one page. Pages 1 and 2 fill the
    // first sheet and page 3 takes the left half of the second, whose right half must show no
    // marks at all: 4, 4, 4 and 0 corners.
    const int half = marked1.width / 2;
    EXPECT_EQ(printing_test::InkedCorners(marked1, plain1, 0, half), 4);
    EXPECT_EQ(printing_test::InkedCorners(marked1, plain1, half, marked1.width), 4);
    EXPECT_EQ(printing_test::InkedCorners(marked2, plain2, 0, half), 4);
    EXPECT_EQ(printing_test::InkedCorners(marked2, plain2, half, marked2.width), 0);
}

TEST_F(PrintJob, FourPagesASheetKeepTheirLowerRowOnTheSheet)
{
    ASSERT_TRUE(printing_test::GiveDocumentPages(4));
    PrintSettings settings = printing_test::Pages(1, 4);
    settings.pagesPerSheet = 4;
    settings.useLayout = 1;
    settings.cropMarks = 1;
    EXPECT_EQ(PrintCopies(settings, printer_, false), 1);
    ASSERT_TRUE(std::filesystem::exists(JobFile()));
    EXPECT_EQ(PdfPageCount(JobFile().string()), 1);
    const PageImage sheet = printing_test::RenderSheet(JobFile(), 1, folder_ / "four");
    ASSERT_GT(sheet.width, 0);
    // The crop marks at the outer corners of the four cells: the lower
    // row's bottom marks stand near the sheet's foot, not below it.
    const auto inkIn = [&sheet](int x0, int x1, int y0, int y1) {
        // Dark pixels are counted outright, without a sheet to compare with. That works because
        // the pages of this document carry no music, and it would not on pages with content near
        // the edges.
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                dark += sheet.Dark(x, y) ? 1 : 0;
        return dark;
    };
    // The strips are a sixteenth of the width. In a picture 396 rows high the upper ones cover
    // rows 0 to 10 and the lower ones rows 336 to 395, so marks that slipped below the sheet would
    // leave the lower strips empty.
    const int w = sheet.width / 16;
    const int h = sheet.height;
    EXPECT_GT(inkIn(0, w, 0, h * 3 / 100), 0) << "top left";
    EXPECT_GT(inkIn(sheet.width - w, sheet.width, 0, h * 3 / 100), 0) << "top right";
    EXPECT_GT(inkIn(0, w, h * 85 / 100, h), 0) << "bottom left";
    EXPECT_GT(inkIn(sheet.width - w, sheet.width, h * 85 / 100, h), 0) << "bottom right";
}

TEST_F(PrintJob, AJobThatDoesNotStartCountsMinusOne)
{
    // The mend: the caller of PrintCopies sees -1 and answers 0 copies.
    setenv("STV_PRINT_DIR", (folder_ / "missing" / "folder").c_str(), 1);
    PrintSettings settings = printing_test::Pages(1, 2, 2);
    // The -1 is distinct from 0 copies, so a caller can tell a job that failed to start. The
    // changed variable needs no clean-up here, because the fixture's ScopedPrintFolder puts back
    // the value from before SetUp.
    EXPECT_EQ(PrintCopies(settings, printer_, false), -1);
    EXPECT_LE(PrintJobStatus.status, 0);
    EXPECT_EQ(PrintJobStatus.pagesDone, 0);
}

TEST_F(PrintJob, APageWithoutASystemCountsNoMeasuresAndKeepsTheProgressAtItsStart)
{
    // Page 1 exists but holds no measures, and page 40 lies beyond the four pages made in SetUp.
    // Both answer 0, so a caller can ask without checking first that the page is there.
    EXPECT_EQ(GetMeasuresOnPage(1), 0);
    EXPECT_EQ(GetMeasuresOnPage(40), 0);
    // With no measures on the page there is nothing to divide by, and the share within the page
    // has to count as 0. One finished page of four gives (1 + 0) / 4 = 25 percent.
    UpdatePrintProgress(0, 0, 1, 4);
    EXPECT_EQ(printing_test::ProgressPosition(), 25);
    UpdatePrintProgress(3, 4, 1, 4);
    EXPECT_EQ(printing_test::ProgressPosition(), 44);  // (1 + 3/4) / 4, rounded
    // Nine pages done out of four would come to more than 200 percent, so this call shows the
    // upper limit of the bar.
    UpdatePrintProgress(9, 4, 9, 4);
    EXPECT_EQ(printing_test::ProgressPosition(), 100);  // clamped
    // The function gets just the number. It reaches the text item through the dialog that SetUp
    // registered in PrintJobStatus.
    OnMeasurePrinted(12);
    char text[16] = {};
    GetDlgItemTextA(dialog_, kAbortItemMeasure, text, sizeof text);
    EXPECT_STREQ(text, "12");
}

// ---- Printing from a score window ------------------------------------------------

namespace printing_test {
namespace {

// Prints through the view, as the program does, so it needs the surroundings of a running program:
// a main frame, a document template, a default printer and an ini file. Many of these are
// process-wide globals, so TearDown clears or puts back what later tests could otherwise pick up.
class ViewPrinting : public ::testing::Test {
protected:
    OpenedScoreState keptScoreState_;
    SavedFolders savedFolders_;

    void SetUp() override
    {
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        root_ = MakeFolder("stv-view-printing");
        ASSERT_FALSE(root_.empty());
        printFolder_ = std::make_unique<ScopedPrintFolder>(root_);
        // The ini path points into the test's own folder, so settings written while a test runs
        // stay there and go with the folder.
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root_ / "Vistel.ini").c_str());
        // The name is copied out before it is overwritten, and TearDown copies it back. The
        // buffers have a fixed size, so snprintf cuts a longer text and still ends it with a null.
        std::snprintf(savedDefaultFileName_, sizeof savedDefaultFileName_, "%s", DefaultFileName);
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", "none.stv");
        char className[41] = {};
        // The window class has to be registered under the name from the string table before
        // LoadFrame creates the main window. The name is also kept in a member, so the pointer
        // handed over stays valid beyond SetUp.
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        className_ = className;
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className_.c_str();
        RegisterClassA(&record);
        // The pointer is stored before LoadFrame is tried, so TearDown can still destroy and
        // delete the frame when the ASSERT ends SetUp early.
        frame_ = new CMainFrame;
        ASSERT_TRUE(frame_->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(frame_);
        // MFC's main window and the raw handle must name the same frame, as the program keeps
        // both. TearDown clears the two together once the frame is gone.
        MainWindowHandle = frame_->GetSafeHwnd();
        template_ = new SCStvMultiDocTemplate;
        AfxSetDocTemplate(template_);
        ASSERT_TRUE(GetDefaultPrinter());
        // Clearing the log here lets a test expect exactly one record for the one dialog it opens.
        StvClearModalDialogLog();
    }
    void TearDown() override
    {
        // The driver goes first, because its user pointer leads to a script on the stack of a test
        // body that has already returned. Closing the documents must not bring up a dialog that
        // would use it.
        StvSetModalDialogDriver(nullptr, nullptr);
        if (frame_) {
            // The documents are closed while the frame that holds their windows still exists.
            // Destroying and deleting the frame follows.
            frame_->CloseAllScoreDocuments(false);
            frame_->DestroyWindow();
            delete frame_;
        }
        // The score windows are gone by now, so the globals that named them are cleared, along
        // with the scroll positions set by a test.
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        AfxSetMainWnd(nullptr);
        MainWindowHandle = nullptr;
        AfxSetDocTemplate(nullptr);
        delete template_;
        FreeDefaultPrinter();
        // A confirmed dialog leaves its choices in this global, and the next dialog starts from
        // them. Resetting it keeps one test's marks or copies out of the next.
        CurrentPrintSettings = PrintSettings();
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", savedDefaultFileName_);
        printFolder_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
        keptScoreState_.PutBack();
    }

    CStavioView* OpenUntitledView()
    {
        // In MFC a null file name asks the template for a new, untitled document. A failure at
        // this step or a document without a view answers null, which the tests assert on before
        // they use the view.
        auto* document = dynamic_cast<CStavioDoc*>(template_->OpenDocumentFile(nullptr));
        if (!document || document->Views().empty())
            return nullptr;
        auto* view = dynamic_cast<CStavioView*>(document->Views().front());
        // The child frame is activated because calls such as ZoomCurrentView take no view and act
        // on the current one. Without this a test that opens several views could zoom or print
        // another.
        if (auto* child = view ? dynamic_cast<CStavioChildFrame*>(view->GetParentFrame()) : nullptr)
            child->MDIActivate();
        return view;
    }
    static bool GivePages(int16_t pages) { return GiveDocumentPages(pages); }
    fs::path JobFile() const { return root_ / (JobName() + ".pdf"); }

    fs::path root_;
    std::unique_ptr<ScopedPrintFolder> printFolder_;
    char savedDefaultFileName_[260] = {};
    std::string className_;
    CMainFrame* frame_ = nullptr;
    SCStvMultiDocTemplate* template_ = nullptr;
};

// What the print dialog's driver saw and did.
struct DialogScript {
    bool cancel = false;
    bool tickTile = false;
    bool clickTwoUp = false;
    std::vector<int> enabled;  // items 17, 18, 19, 20, 171
    // With 0 the driver leaves the copies field as the dialog filled it. A positive number is
    // typed over it.
    int copies = 0;
    // The printer's marks (items 22, 23, 27) ticked, and the whole sheet
    // (item 28) as given.
    bool cropMarks = false;
    bool registrationMarks = false;
    bool labelLine = false;
    // On by default because the driver writes this box on every run of the print dialog. A script
    // that does not mention the sheet therefore ticks it, and one that mentions no marks clears
    // them.
    bool wholeSheet = true;
    // What the boxes showed when the dialog came up: 22, 23, 27, 28.
    std::vector<int> shown;
};

// Works in a fixed order: make the clicks that enable or disable items, record what the dialog
// shows, set the boxes, then press the button. Recording has to come before the boxes are set and
// before the button, which ends the dialog.
void DrivePrintDialog(HWND dialog, int templateId, void* user)
{
    auto* script = static_cast<DialogScript*>(user);
    if (templateId != kPrintScoreTemplateId)
        return;
    if (script->tickTile) {
        // CheckDlgButton changes the box without telling the dialog, so the click is sent as well.
        // The dialog's handler needs it to enable and disable the other items.
        CheckDlgButton(dialog, 20, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(20, BN_CLICKED), LPARAM(GetDlgItem(dialog, 20)));
    }
    if (script->clickTwoUp) {
        // CheckRadioButton ticks 18 and clears the rest of the group 17 to 19, but it also sends
        // no notification, so the click follows by hand.
        CheckRadioButton(dialog, 17, 19, 18);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(18, BN_CLICKED), LPARAM(GetDlgItem(dialog, 18)));
    }
    for (int item : {17, 18, 19, 20, 171})
        script->enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, item)) ? 1 : 0);
    // Read before the calls below overwrite the same boxes, so this holds what the dialog took
    // from the current settings and not what the script is about to choose.
    for (int item : {22, 23, 27, 28})
        script->shown.push_back(IsDlgButtonChecked(dialog, item) == BST_CHECKED ? 1 : 0);
    CheckDlgButton(dialog, 22, script->cropMarks ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, 23, script->registrationMarks ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, 27, script->labelLine ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, 28, script->wholeSheet ? BST_CHECKED : BST_UNCHECKED);
    if (script->copies > 0)
        SetDlgItemInt(dialog, IDC_PRINT_COPIES, UINT(script->copies), FALSE);
    const int button = script->cancel ? IDCANCEL : IDOK;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(dialog, button)));
}

}  // namespace
}  // namespace printing_test

using printing_test::ViewPrinting;

TEST_F(ViewPrinting, FivePagesWithoutTheDialogPrintPagesOneToFiveAndTheWindowKeepsItsView)
{
    // A new document's pages are on the system's paper; the file printer
    // prints them at that size.
    ScopedEnvironment paper("PAPERSIZE", "a4");
    CStavioView* view = OpenUntitledView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(GivePages(5));
    ASSERT_TRUE(ZoomCurrentView(200));
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    // The positions are set straight in the shared state to values the program would hardly arrive
    // at by itself. A print that reset or recomputed them would not end on 321 and 45 again.
    scroll.vertScrollPos = 321;
    scroll.pageBarScrollPos = 45;
    const int16_t zoom = view->GetViewState()->Zoom();

    // A second argument of 1 prints without the dialog, while 0 brings it up. The answer is the
    // number of copies printed. No driver is installed here, so a dialog would have nobody to
    // answer it.
    EXPECT_EQ(view->PrintView(nullptr, 1), 1);
    EXPECT_EQ(CurrentPrintSettings.firstPage, 1);
    EXPECT_EQ(CurrentPrintSettings.lastPage, 5);
    EXPECT_EQ(PdfPageCount(JobFile().string()), 5);
    const std::string info = CommandOutput("pdfinfo '" + JobFile().string() + "'");
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;

    // The print state exists for the length of the job and must be gone afterwards. The checks
    // that follow cover what a print changes on its way and has to put back: zoom, part, scroll
    // positions, current window and the abort dialog's handle.
    EXPECT_EQ(view->GetPrintState(), nullptr);
    EXPECT_EQ(view->GetViewState()->Zoom(), zoom);
    EXPECT_EQ(GetViewPart(view), 0);
    EXPECT_EQ(GetMusicViewScrollState().vertScrollPos, 321);
    EXPECT_EQ(GetMusicViewScrollState().pageBarScrollPos, 45);
    EXPECT_EQ(GetMusicWindowItem(kMusicWindowFrameItem), view->GetParentFrame()->GetSafeHwnd());
    EXPECT_TRUE(IsWindowEnabled(MainWindowHandle));
    EXPECT_EQ(PrintJobStatus.abortDialog, nullptr);
}

TEST_F(ViewPrinting, ACancelledDialogAnswersNothingPrintedAndRestoresTheView)
{
    CStavioView* view = OpenUntitledView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ZoomCurrentView(75));
    printing_test::DialogScript script;
    script.cancel = true;
    StvSetModalDialogDriver(printing_test::DrivePrintDialog, &script);
    // A cancel answers 0 copies. The missing file and the single record in the log show that the
    // dialog did come up and that no job ran after it.
    EXPECT_EQ(view->PrintView(nullptr, 0), 0);
    EXPECT_EQ(view->GetPrintState(), nullptr);
    EXPECT_EQ(view->GetViewState()->Zoom(), 75);
    EXPECT_FALSE(std::filesystem::exists(JobFile()));
    ASSERT_EQ(StvModalDialogLogCount(), 1);
    StvModalDialogRecord record{};
    StvGetModalDialogLog(0, &record);
    EXPECT_EQ(record.templateId, kPrintScoreTemplateId);
    EXPECT_EQ(record.result, IDCANCEL);
}

TEST_F(ViewPrinting, TheDialogsItemsEnableEachOtherAndItsCopiesArePrintedByTheProgram)
{
    struct Case {
        bool tile;
        bool twoUp;
        std::vector<int> enabled;  // 17, 18, 19, 20, 171
    };
    // Tiling shuts off the pages-a-sheet items 17 to 19, and two pages a sheet shuts off the tile
    // items 20 and 171. Each row cancels its dialog, so the choice of the first does not reach the
    // second.
    for (const Case& c : {Case{true, false, {0, 0, 0, 1, 1}}, Case{false, true, {1, 1, 1, 0, 0}}}) {
        SCOPED_TRACE(c.tile ? "tile" : "two up");
        CStavioView* view = OpenUntitledView();
        ASSERT_NE(view, nullptr);
        printing_test::DialogScript script;
        script.cancel = true;
        script.tickTile = c.tile;
        script.clickTwoUp = c.twoUp;
        StvSetModalDialogDriver(printing_test::DrivePrintDialog, &script);
        EXPECT_EQ(view->PrintView(nullptr, 0), 0);
        EXPECT_EQ(script.enabled, c.enabled);
    }
    // OK with 3 copies: the program prints three copies of one driver copy.
    CStavioView* view = OpenUntitledView();
    ASSERT_NE(view, nullptr);
    printing_test::DialogScript script;
    // This dialog is confirmed, so its number must arrive both in the answer of PrintView and in
    // the current settings.
    script.copies = 3;
    StvSetModalDialogDriver(printing_test::DrivePrintDialog, &script);
    EXPECT_EQ(view->PrintView(nullptr, 0), 3);
    EXPECT_EQ(CurrentPrintSettings.copies, 3);
    EXPECT_EQ(CurrentPrintSettings.useLayout, 1);
}

TEST_F(ViewPrinting, TheDialogsMarkAndSheetBoxesGoIntoTheSettingsAndComeBackTicked)
{
    struct Case {
        bool crop;
        bool registration;
        bool label;
        bool wholeSheet;
    };
    // The two rows are opposites, so each box is seen ticked once and clear once. A box that was
    // ignored or wired to another setting would fail in one of them.
    for (const Case& c : {Case{true, false, true, false}, Case{false, true, false, true}}) {
        CStavioView* view = OpenUntitledView();
        ASSERT_NE(view, nullptr);
        printing_test::DialogScript script;
        script.cropMarks = c.crop;
        script.registrationMarks = c.registration;
        script.labelLine = c.label;
        script.wholeSheet = c.wholeSheet;
        StvSetModalDialogDriver(printing_test::DrivePrintDialog, &script);
        EXPECT_EQ(view->PrintView(nullptr, 0), 1);
        EXPECT_EQ(CurrentPrintSettings.cropMarks, c.crop ? 1 : 0);
        EXPECT_EQ(CurrentPrintSettings.registrationMarks, c.registration ? 1 : 0);
        EXPECT_EQ(CurrentPrintSettings.labelLine, c.label ? 1 : 0);
        // The box and the setting mean opposite things: a ticked whole sheet stores 0 for keeping
        // the printer's margins, and a clear box stores 1.
        EXPECT_EQ(CurrentPrintSettings.keepPrinterMargins, c.wholeSheet ? 0 : 1);
        // The next dialog starts from what this one chose.
        printing_test::DialogScript again;
        // The second dialog is there just to be read. It is cancelled, so the boxes the driver
        // writes after reading them do not change the settings under test.
        again.cancel = true;
        StvSetModalDialogDriver(printing_test::DrivePrintDialog, &again);
        EXPECT_EQ(view->PrintView(nullptr, 0), 0);
        const std::vector<int> shown = {c.crop, c.registration, c.label, c.wholeSheet};
        EXPECT_EQ(again.shown, shown);
    }
    CurrentPrintSettings = PrintSettings();
}

TEST_F(ViewPrinting, CropMarksTickedInTheDialogMarkEveryPageCornerOfTwoPagesASheet)
{
    CStavioView* view = OpenUntitledView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(GivePages(3));
    printing_test::DialogScript plainScript;
    // Both runs choose two pages a sheet and differ in the crop marks alone, so ink found in one
    // and not in the other comes from the marks.
    plainScript.clickTwoUp = true;
    StvSetModalDialogDriver(printing_test::DrivePrintDialog, &plainScript);
    ASSERT_EQ(view->PrintView(nullptr, 0), 1);
    ASSERT_TRUE(std::filesystem::exists(JobFile()));
    const std::filesystem::path plainPdf = JobFile().parent_path() / "dialog_plain.pdf";
    // The second job writes the same file name, so the plain print is moved aside before it
    // starts.
    std::filesystem::rename(JobFile(), plainPdf);

    printing_test::DialogScript markedScript;
    markedScript.clickTwoUp = true;
    markedScript.cropMarks = true;
    StvSetModalDialogDriver(printing_test::DrivePrintDialog, &markedScript);
    ASSERT_EQ(view->PrintView(nullptr, 0), 1);
    ASSERT_TRUE(std::filesystem::exists(JobFile()));
    EXPECT_EQ(PdfPageCount(JobFile().string()), 2);
    EXPECT_EQ(PdfPageCount(plainPdf.string()), 2);
    const std::filesystem::path stem = JobFile().parent_path();
    const PageImage marked1 = printing_test::RenderSheet(JobFile(), 1, stem / "dialog_marked1");
    const PageImage plain1 = printing_test::RenderSheet(plainPdf, 1, stem / "dialog_plain1");
    const PageImage marked2 = printing_test::RenderSheet(JobFile(), 2, stem / "dialog_marked2");
    const PageImage plain2 = printing_test::RenderSheet(plainPdf, 2, stem / "dialog_plain2");
    ASSERT_GT(marked1.width, 0);
    ASSERT_EQ(marked1.width, plain1.width);
    ASSERT_EQ(marked2.width, plain2.width);
    // The pages fill the sheet's upper half from its top; the marks stand
    // in the blank border round each page: ink there that the sheet
    // without marks does not have, in the four corners of each page's
    // cell. The second sheet holds only a left page.
    const auto inkNear = [](const PageImage& image, int column, bool bottom) {
        // The four strips start at the outer and inner edges of the two cells. In a picture 306 x
        // 396 a strip is 19 pixels wide and the strips start at 0, 134, 153 and 287. The upper
        // rows are 0 to 10 and the lower ones 174 to 197, just above the middle of the sheet.
        const int w = image.width / 16;
        const int top = bottom ? image.height * 44 / 100 : 0;
        const int end = bottom ? image.height / 2 : image.height * 3 / 100;
        const int edges[] = {0, image.width / 2 - w, image.width / 2, image.width - w};
        int dark = 0;
        for (int y = top; y < end; ++y)
            for (int x = edges[column]; x < edges[column] + w; ++x)
                dark += image.Dark(x, y) ? 1 : 0;
        return dark;
    };
    // Columns: the left page's left and right edge, the right page's.
    for (bool bottom : {false, true}) {
        for (int column : {0, 1, 2, 3}) {
            EXPECT_GT(inkNear(marked1, column, bottom), 0) << column << bottom;
            // The plain sheet must be blank in the same strips. Without this check, music or a
            // page edge inside a strip could pass for a mark.
            EXPECT_EQ(inkNear(plain1, column, bottom), 0) << column << bottom;
            // Three pages leave the right half of the second sheet empty, so marks are expected in
            // columns 0 and 1 and in neither 2 nor 3.
            EXPECT_EQ(inkNear(marked2, column, bottom) > 0, column < 2) << column << bottom;
        }
    }
    std::filesystem::remove(plainPdf);
    CurrentPrintSettings = PrintSettings();
}

TEST_F(ViewPrinting, ThePrintDialogRunsInsideOneUndoLevelThatIsClosedWhetherConfirmedOrNot)
{
    CStavioView* view = OpenUntitledView();
    ASSERT_NE(view, nullptr);
    // The driver passes on a single user pointer, so the script and the measured depth travel
    // together in one object.
    struct Watch {
        printing_test::DialogScript script;
        size_t levelsWhileShown = 0;
    } watch;
    StvSetModalDialogDriver(
        [](HWND dialog, int templateId, void* user) {
            auto* w = static_cast<Watch*>(user);
            // The depth is read before the script runs, because the script presses the button that
            // ends the dialog.
            if (templateId == kPrintScoreTemplateId)
                w->levelsWhileShown = size_t(UndoNestingStack.GetCount());
            printing_test::DrivePrintDialog(dialog, templateId, &w->script);
        },
        &watch);
    // Taken once, outside the loop, so the confirmed run is also measured against the depth from
    // before the cancelled one. A level left open by the first run would show in the second.
    const size_t before = size_t(UndoNestingStack.GetCount());
    for (bool cancel : {true, false}) {
        watch.script.cancel = cancel;
        // Cleared for each run, so a dialog that failed to appear the second time cannot pass on
        // the first run's number. Zero can never equal the expected depth, which is at least 1.
        watch.levelsWhileShown = 0;
        view->PrintView(nullptr, 0);
        EXPECT_EQ(watch.levelsWhileShown, before + 1) << cancel;
        EXPECT_EQ(size_t(UndoNestingStack.GetCount()), before) << cancel;
    }
}

TEST_F(ViewPrinting, AJobThatDoesNotStartPrintsNoCopies)
{
    CStavioView* view = OpenUntitledView();
    ASSERT_NE(view, nullptr);
    // The folder does not exist, so the job cannot create its file. The print state must be taken
    // down on this path too, not just after a job that ran.
    setenv("STV_PRINT_DIR", (root_ / "no" / "such" / "folder").c_str(), 1);
    EXPECT_EQ(view->PrintView(nullptr, 1), 0);
    EXPECT_EQ(view->GetPrintState(), nullptr);
}

// ---- The print switch, end to end ----------------------------------------------------

namespace printing_test {
namespace {

// Rows of a PGM picture whose pixels are mostly dark: staff lines.
int CountDarkRows(const fs::path& pgm)
{
    // Reads the binary PGM form that pdftoppm writes with -gray. An unreadable file or another
    // format answers -1, which fails a test for a minimum number of rows.
    std::ifstream in(pgm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // The formatted reads stop right after the maximum value. The one whitespace character that
    // follows belongs to the header and has to be taken out, or every pixel would move along by
    // one.
    in.get();
    if (magic != "P5" || width <= 0 || height <= 0)
        return -1;
    // The sizes are widened before they are multiplied, so the product is not worked out in int.
    std::vector<unsigned char> pixels(size_t(width) * size_t(height));
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    int rows = 0;
    for (int y = 0; y < height; ++y) {
        int dark = 0;
        // A value below 192 counts as dark, so the grey of a thin line that was smoothed in
        // rendering counts too. A row needs more than half its width: in a picture 595 pixels wide
        // that is 298 dark pixels, which words and noteheads hardly reach.
        for (int x = 0; x < width; ++x)
            dark += pixels[size_t(y) * size_t(width) + size_t(x)] < 192 ? 1 : 0;
        rows += dark > width / 2 ? 1 : 0;
    }
    return rows;
}

}  // namespace
}  // namespace printing_test

TEST(PrintSwitch, TheProgramPrintsEachScoreOfItsCommandLineToAPdfNamedByItsTitle)
{
    namespace fs = std::filesystem;
    const fs::path root = printing_test::MakeFolder("stv-print-switch");
    ASSERT_FALSE(root.empty());
    for (const char* folder : {"config", "runtime", "out"})
        fs::create_directories(root / folder);
    const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
    fs::copy_file(sample, root / "a.stv");
    fs::copy_file(sample, root / "b.stv");
    // The old values are taken out before new ones are added, so no name stands in the list twice.
    // DISPLAY is not put back, which leaves the spawned program without a screen to open windows
    // on.
    std::vector<std::string> env = stvtest::EnvironmentWithout(
        {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR=", "PAPERSIZE="});
    env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    env.push_back("STV_PRINT_DIR=" + (root / "out").string());
    env.push_back("STV_HEADLESS=1");
    // A score prints on its own pages (the sample's are A4), whatever the
    // system's paper.
    env.push_back("PAPERSIZE=letter");
    ASSERT_TRUE(stvtest::PrepareProgramSettings(root / "config"));
    // The link /proc/self/exe leads to the running test, and the program is expected in the same
    // folder. This does not depend on the directory the tests are started from.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";

    stvtest::SpawnedProgram run = stvtest::SpawnProgram(program.string(), {"-p", "a.stv", "b.stv"}, env, root);
    ASSERT_GT(run.pid, 0);
    std::string output;
    // The scores are named in the order a, b, so the message for b is the one to wait for. The
    // collected output is also shown with a failed check, as the spawned program has no other way
    // to explain itself.
    stvtest::WaitForOutput(run.output, output, "b.stv: printed to", 60000);
    EXPECT_EQ(stvtest::WaitForExit(run.pid, 60000), 0) << output;
    stvtest::EndSpawnedProgram(run);
    for (const char* name : {"a.pdf", "b.pdf"}) {
        SCOPED_TRACE(name);
        const fs::path pdf = root / "out" / name;
        ASSERT_TRUE(fs::exists(pdf)) << output;
        EXPECT_EQ(PdfPageCount(pdf.string()), 1);
        EXPECT_NE(CommandOutput("pdfinfo '" + pdf.string() + "'").find("(A4)"), std::string::npos);
    }
    // Page 1 at 72 dots per inch: staff lines are rows of dark pixels.
    ASSERT_FALSE(CommandOutput("pdftoppm -gray -r 72 -f 1 -l 1 '" + (root / "out" / "a.pdf").string() + "' '" +
                               (root / "out" / "page").string() + "' && echo done")
                     .empty());
    // pdftoppm without -singlefile adds the page number to the stem, hence page-1. Four staves of
    // five lines make 20 rows, and the check accepts 15, so a few lines may fall short of the
    // darkness limit at this low resolution.
    const int rows = printing_test::CountDarkRows(root / "out" / "page-1.pgm");
    EXPECT_GE(rows, 15) << "four staves of five lines";

    // Without a print folder the print goes beside its file, named after it;
    // a file of that name is replaced whole.
    std::ofstream(root / "a.pdf") << "an older print";
    std::vector<std::string> beside = env;
    // An rfind that may match at position 0 alone is a test for the beginning of the text. The
    // entry is removed and not emptied, because the case under test is a run without the variable.
    beside.erase(std::remove_if(beside.begin(), beside.end(),
                                [](const std::string& v) { return v.rfind("STV_PRINT_DIR=", 0) == 0; }),
                 beside.end());
    stvtest::SpawnedProgram besideRun = stvtest::SpawnProgram(program.string(), {"-p", "a.stv"}, beside, root);
    ASSERT_GT(besideRun.pid, 0);
    std::string besideOutput;
    stvtest::WaitForOutput(besideRun.output, besideOutput, "a.stv: printed to", 60000);
    EXPECT_EQ(stvtest::WaitForExit(besideRun.pid, 60000), 0) << besideOutput;
    stvtest::EndSpawnedProgram(besideRun);
    // The path is compared in its canonical form, with links resolved, because the temporary
    // folder may itself be reached through a link.
    EXPECT_NE(besideOutput.find((fs::canonical(root) / "a.pdf").string()), std::string::npos) << besideOutput;
    // The placeholder written above is plain text and not a PDF, so a page count of 1 shows that
    // the print took its place.
    EXPECT_EQ(PdfPageCount((root / "a.pdf").string()), 1);

    // A file that does not open makes the run fail; the others still print.
    std::ofstream(root / "bad.stv") << "no score here";
    // The bad file comes first, so the wait for the message about a.stv shows that the run went on
    // after the failure. The exit code still has to report it.
    stvtest::SpawnedProgram failing = stvtest::SpawnProgram(program.string(), {"-p", "bad.stv", "a.stv"}, env, root);
    ASSERT_GT(failing.pid, 0);
    std::string failingOutput;
    stvtest::WaitForOutput(failing.output, failingOutput, "a.stv: printed to", 60000);
    EXPECT_EQ(stvtest::WaitForExit(failing.pid, 60000), 1) << failingOutput;
    stvtest::EndSpawnedProgram(failing);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

TEST(PrintSwitch, TheSampleScorePrintsItsMusicInTheMusicFontCambrel)
{
    namespace fs = std::filesystem;
    const fs::path root = printing_test::MakeFolder("stv-print-music-font");
    ASSERT_FALSE(root.empty());
    for (const char* folder : {"config", "runtime", "out"})
        fs::create_directories(root / folder);
    const fs::path sample = fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv";
    std::vector<std::string> env =
        stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR="});
    env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    env.push_back("STV_PRINT_DIR=" + (root / "out").string());
    env.push_back("STV_HEADLESS=1");
    ASSERT_TRUE(stvtest::PrepareProgramSettings(root / "config"));
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";

    stvtest::SpawnedProgram run = stvtest::SpawnProgram(program.string(), {"-p", sample.string()}, env, root);
    ASSERT_GT(run.pid, 0);
    std::string output;
    stvtest::WaitForOutput(run.output, output, "printed to", 60000);
    EXPECT_EQ(stvtest::WaitForExit(run.pid, 60000), 0) << output;
    stvtest::EndSpawnedProgram(run);
    // The score was named by its full path in the source tree, yet the PDF stands in the print
    // folder under the score's own name.
    const fs::path pdf = root / "out" / "sample.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << output;

    // The music font is embedded beside the text font.
    const std::string fonts = CommandOutput("pdffonts '" + pdf.string() + "'");
    ASSERT_FALSE(fonts.empty());
    // An embedded subset of a font is listed in a PDF with a tag and a plus sign before its name.
    // Searching for the plus as well therefore asks for embedded glyphs and not just for a mention
    // of the font.
    EXPECT_NE(fonts.find("+Cambrel"), std::string::npos) << fonts;

    // At 144 dots per inch a staff space is about 12 pixels: noteheads, clefs
    // and signatures are solid blobs between the lines, which stems, beams
    // and barlines alone never make.
    ASSERT_FALSE(CommandOutput("pdftoppm -png -r 144 -f 1 -l 1 '" + pdf.string() + "' '" +
                               (root / "out" / "page").string() + "' && echo done")
                     .empty());
    const PageImage page = ReadPngPage((root / "out" / "page-1.png").string());
    ASSERT_GT(page.width, 0);
    const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
    // The staves are worked out from the rows of the staff lines, and the ink is then measured
    // between those lines. The number of staves is asserted first, because the loop below would
    // pass without a single check if none were found.
    const std::vector<int> lineRows = PageStaffLineRows(page.width, page.height, dark);
    const auto staves = PageStaves(lineRows, 40);
    ASSERT_EQ(staves.size(), 4u) << "two systems of two staves";
    for (const auto& staff : staves) {
        // The limit applies to each staff by itself, so plenty of music on one staff cannot make
        // up for another that printed without its noteheads.
        EXPECT_GT(PageSolidInkBetweenLines(page.width, page.height, staff, lineRows, dark, 9, 20, 8, 16), 150)
            << "staff at row " << staff.first;
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

TEST(PrintSwitch, ANewDocumentTakesTheSystemsPaperAndPrintsOnePageOfItWithItsStaff)
{
    namespace fs = std::filesystem;
    struct Paper {
        const char* system;  // $PAPERSIZE
        const char* pdfinfo;
    };
    // The expected texts are in points of 1/72 inch: letter is 8.5 x 72 = 612 by 11 x 72 = 792.
    // For A4 the name that pdfinfo adds is enough.
    for (const Paper& paper : {Paper{"letter", "612 x 792 pts (letter)"}, Paper{"a4", "(A4)"}}) {
        SCOPED_TRACE(paper.system);
        const fs::path root = printing_test::MakeFolder("stv-print-new-document");
        ASSERT_FALSE(root.empty());
        for (const char* folder : {"config", "runtime", "out"})
            fs::create_directories(root / folder);

        // A new document as the program makes one on this system's paper,
        // saved as a user saves it.
        const int16_t kept = CurrentDocumentNumber;
        // NewDocument makes the new document current. It is closed again once it is saved, and the
        // document that was current before, if there was one, is made current again.
        const int32_t document = NewDocument();
        ASSERT_GT(document, 0);
        {
            // The paper is set just while the content is made, so the size has to travel inside
            // the saved file. The variable is back at its earlier value when the printing program
            // starts.
            ScopedEnvironment system("PAPERSIZE", paper.system);
            InitNewDocumentContent();
        }
        const fs::path saved = root / "new.stv";
        // The answer is stored and checked after the document is closed. An ASSERT returns from
        // the test at once, so checking here would leave the document open for the tests that
        // follow.
        const int32_t written = WriteBinaryDocumentToPath(saved.string().c_str(), "new document");
        CloseDocument(int16_t(document));
        if (kept > 0)
            SetCurrentDocument(kept);
        ASSERT_EQ(written, 0);

        std::vector<std::string> env =
            stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR="});
        env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
        ASSERT_TRUE(stvtest::PrepareProgramSettings(root / "config"));
        const stvtest::HeadlessPrint run =
            stvtest::PrintHeadless(stvtest::BuiltProgram(), {"-p", saved.string()}, env, root / "out", root);
        EXPECT_EQ(run.exitCode, 0) << run.output;

        // Opened without a message: one page of the paper, with one staff of
        // five lines.
        ASSERT_FALSE(run.pdf.empty()) << run.output;
        EXPECT_EQ(PdfPageCount(run.pdf.string()), 1);
        const std::string info = CommandOutput("pdfinfo '" + run.pdf.string() + "'");
        EXPECT_NE(info.find(paper.pdfinfo), std::string::npos) << info;
        ASSERT_FALSE(CommandOutput("pdftoppm -png -r 96 -f 1 -l 1 '" + run.pdf.string() + "' '" +
                                   (root / "out" / "page").string() + "' && echo done")
                         .empty());
        const PageImage page = ReadPngPage((root / "out" / "page-1.png").string());
        ASSERT_GT(page.width, 0);
        const auto dark = [&page](int x, int y) { return page.Dark(x, y); };
        const std::vector<int> lineRows = PageStaffLineRows(page.width, page.height, dark);
        // The staff count and the row count are checked together: one staff and exactly five rows
        // mean that no line is missing and that none is rendered two rows thick.
        EXPECT_EQ(PageStaves(lineRows).size(), 1u);
        EXPECT_EQ(lineRows.size(), 5u);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
}

// ---- Tiles and pages a sheet --------------------------------------------------

namespace sheet_layout_test {
namespace {

// A sheet of 1000 x 1400 device units at 288 dots per inch (one device
// unit a VVPU), without margins.
PrintSheetMetrics Sheet(int32_t pageWidth, int32_t pageHeight)
{
    // Margins and overlap stay at their defaults. With 288 dots per inch in both directions the
    // expected displacements can be read straight from the page and sheet sizes, without a
    // conversion.
    PrintSheetMetrics sheet;
    sheet.sheetWidth = 1000;
    sheet.sheetHeight = 1400;
    sheet.pageWidth = pageWidth;
    sheet.pageHeight = pageHeight;
    sheet.dpiX = 288;
    sheet.dpiY = 288;
    return sheet;
}

class SheetLayout : public ::testing::Test {
protected:
    // The placing functions report where a page goes by moving the displacement in GlobalGState.
    // Each test starts from 0, 0, and those that place several pages set it back before the calls
    // whose displacement they read.
    void SetUp() override { GlobalGState.SetHardDisplacement(0, 0); }
    GraphicsStateGuard graphics_;
};

}  // namespace
}  // namespace sheet_layout_test

using sheet_layout_test::Sheet;
using sheet_layout_test::SheetLayout;

TEST_F(SheetLayout, APageSmallerThanTheSheetIsOneTile)
{
    PrintSettings settings;
    settings.tile = 1;
    // The page of 800 x 1000 fits the sheet of 1000 x 1400 in both directions. The answer is the
    // number of the next tile, and 0 means that there is none.
    EXPECT_EQ(PlaceTile(0, Sheet(800, 1000), settings), 0);
    EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 0);
    EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 0);
}

TEST_F(SheetLayout, ALargePageIsCutIntoTilesThatStepAcrossThenDown)
{
    PrintSettings settings;
    settings.tile = 1;
    const PrintSheetMetrics sheet = Sheet(1800, 2000);  // two across, two down
    struct Step {
        int32_t tile, next, x, y;
    };
    // The displacement is negative because the page is moved left and up to bring the tile onto
    // the sheet. Tile 1 is the second column, 1000 to the left. Tile 2 starts the second row, 1400
    // up and back at the left edge. Tile 3 is the last and answers 0.
    const Step steps[] = {{0, 1, 0, 0}, {1, 2, -1000, 0}, {2, 3, 0, -1400}, {3, 0, -1000, -1400}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tile);
        GlobalGState.SetHardDisplacement(0, 0);
        EXPECT_EQ(PlaceTile(s.tile, sheet, settings), s.next);
        EXPECT_EQ(GlobalGState.GetHardDisplacementX(), s.x);
        EXPECT_EQ(GlobalGState.GetHardDisplacementY(), s.y);
    }
    // A number past the last tile answers 0 as well, so a loop that runs until 0 also ends when it
    // starts too far.
    EXPECT_EQ(PlaceTile(4, sheet, settings), 0);
}

TEST_F(SheetLayout, MarginsAndOverlapThatFillTheSheetLeaveOneTile)
{
    PrintSettings settings;
    settings.tile = 1;
    struct Case {
        const char* name;
        int32_t margin, overlap;
    };
    // In each row no width is left for a tile to advance by: 1000 - 2 x 500 = 0, 1000 - 1400 =
    // -400 and 1000 - 2 x 900 = -800. The number of tiles cannot be worked out from such a step,
    // so the page must come out as one tile without a displacement.
    const Case cases[] = {{"margins fill it", 500, 0}, {"overlap fills it", 0, 1400}, {"more than the sheet", 900, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintSheetMetrics sheet = Sheet(3000, 3000);
        sheet.marginLeft = sheet.marginRight = sheet.marginTop = sheet.marginBottom = c.margin;
        sheet.overlap = c.overlap;
        GlobalGState.SetHardDisplacement(0, 0);
        EXPECT_EQ(PlaceTile(0, sheet, settings), 0);
        EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 0);
    }
}

TEST_F(SheetLayout, TwoPagesASheetNeverEnlargeOnePageMay)
{
    PrintSettings settings;
    settings.pagesPerSheet = 1;
    float scale = 0.0f;
    // A single page may grow to fill the sheet: 1000 / 500 and 1400 / 700 are both 2, which makes
    // 200 percent. The answer 0 says that the sheet is full after this page.
    EXPECT_EQ(PlaceNUp(0, &scale, Sheet(500, 700), settings), 0);
    EXPECT_FLOAT_EQ(scale, 200.0f);

    settings.pagesPerSheet = 2;
    // Each half is 500 wide, so a page of 100 x 100 could grow fivefold, but the scale stops at
    // 100. The answer 1 is the next place on the same sheet.
    EXPECT_EQ(PlaceNUp(0, &scale, Sheet(100, 100), settings), 1);
    EXPECT_FLOAT_EQ(scale, 100.0f);
    GlobalGState.SetHardDisplacement(0, 0);
    EXPECT_EQ(PlaceNUp(1, &scale, Sheet(1000, 1400), settings), 0);
    // The width decides here: a page 1000 wide in a half of 500 gives 50 percent, although its
    // height of 1400 would fit at full size.
    EXPECT_FLOAT_EQ(scale, 50.0f);
    EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 500);  // the second page's half

    settings.pagesPerSheet = 4;
    GlobalGState.SetHardDisplacement(0, 0);
    // Four pages a sheet make cells of 500 x 700, so the page shrinks to 50 percent. Places count
    // across and then down, which puts place 3 in the right column of the lower row.
    EXPECT_EQ(PlaceNUp(3, &scale, Sheet(1000, 1400), settings), 0);
    EXPECT_FLOAT_EQ(scale, 50.0f);
    EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 500);
    EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 700);
}

TEST_F(SheetLayout, WithMarksTwoPagesASheetLeaveTheMarkBorderOnBothSidesOfEachPage)
{
    PrintSettings settings;
    settings.pagesPerSheet = 2;
    settings.cropMarks = 1;
    float scale = 0.0f;
    // Cells of 140 + 2 x 180 = 500 across: two fit at full size.
    EXPECT_EQ(PlaceNUp(0, &scale, Sheet(140, 600), settings), 1);
    EXPECT_FLOAT_EQ(scale, 100.0f);
    EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 180);
    EXPECT_EQ(GlobalGState.GetHardDisplacementY(), 180);
    GlobalGState.SetHardDisplacement(0, 0);
    EXPECT_EQ(PlaceNUp(1, &scale, Sheet(140, 600), settings), 0);
    EXPECT_EQ(GlobalGState.GetHardDisplacementX(), 500 + 180);
}

TEST(PrintSettingsRecord, ThePlugInFormIsPackedAndCarriesEveryFieldBothWays)
{
    // The offsets fix the layout that plug-ins read: the range text takes 256 bytes from 6 to 262,
    // and the last setting starts at 282 and ends the record at 284. A change of order, type or
    // packing in the record shows up here first.
    EXPECT_EQ(sizeof(PrintSettingsRecord), 284u);
    EXPECT_EQ(offsetof(PrintSettingsRecord, pageRange), 6u);
    EXPECT_EQ(offsetof(PrintSettingsRecord, oddEven), 262u);
    EXPECT_EQ(offsetof(PrintSettingsRecord, tileOverlap), 276u);
    EXPECT_EQ(offsetof(PrintSettingsRecord, keepPrinterMargins), 282u);

    PrintSettings settings;
    settings.copies = 3;
    settings.lastPage = 7;
    std::snprintf(settings.pageList, sizeof settings.pageList, "%s", "2-4,6");
    settings.parity = 2;
    settings.cropMarks = 1;
    settings.pagesPerSheet = 4;
    settings.tileOverlap = 144;
    settings.keepPrinterMargins = 1;
    PrintSettingsRecord record{};
    settings.CopyToRecord(record);
    PrintSettings back;
    // Cleared beforehand, so the 1 expected below must come from SetFromRecord, which marks
    // settings taken from a record as valid.
    back.settingsValid = 0;
    back.SetFromRecord(record);
    EXPECT_EQ(back.copies, 3);
    EXPECT_EQ(back.lastPage, 7);
    EXPECT_STREQ(back.pageList, "2-4,6");
    EXPECT_EQ(back.parity, 2);
    EXPECT_EQ(back.cropMarks, 1);
    EXPECT_EQ(back.pagesPerSheet, 4);
    EXPECT_EQ(back.tileOverlap, 144);
    EXPECT_EQ(back.keepPrinterMargins, 1);
    EXPECT_EQ(back.settingsValid, 1);

    // A range text without its end is cut at the record's size.
    for (char& c : record.pageRange)
        c = '7';
    // All 256 characters of the range are now filled without a closing null. The copy has to stop
    // after 255 of them and end the text itself, or later reads of the list would run past its
    // buffer.
    back.SetFromRecord(record);
    EXPECT_EQ(back.pageList[255], 0);
}
