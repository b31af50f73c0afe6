// What a person running Test File Integrity sees: the progress dialog with
// the file and the pass running, whose button stops the run; the report with
// its summary and, in the long form, the counts; and the message when the
// progress dialog cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "screen/screen.h"
#include "stv/datacheck/integrity_report_dialog.h"
#include "stv/dialogs/new_document_content.h"
#include "stv/ui/dialog_expand.h"
#include "support/score_building.h"
#include "support/screen_picture_png.h"
#include "velmar/datacheck/data_check_progress.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace integrity_dialogs_test {

namespace {

// Runs the integrity check as a person would meet it, with hooks and a modal dialog driver acting
// for that person. CreationHook catches the progress dialog in Watch and can refuse it or post to
// it, PollHook reads its texts at the first message addressed to it, and DriveDialog hands the
// report to the ReportDriver of the running test. SetUp stores a short layer in a new document.
// Tests that need damage add a loose entry, then compare the result code, the dialogs shown and
// whether the entry is still there.
constexpr int32_t kLooseEntry = 900000;

// The first top-level window made while the hook listens is the progress
// dialog: it may be refused, or get a message posted that its first poll
// dispatches.
struct ProgressWatch {
    // Filled by the first top-level window and then left alone, so later windows such as the
    // report are ignored. It keeps the handle after the window is gone, which lets a test ask
    // IsWindow about it.
    HWND dialog = nullptr;
    bool refuse = false;
    UINT post = 0;
    WPARAM postParam = 0;
    std::string statusAtPoll;
    std::string pathAtPoll;
    // Closes PollHook after its first hit, so the texts kept are those of the first message and
    // later passes do not overwrite them.
    bool sawPoll = false;
};
ProgressWatch Watch;

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && !Watch.dialog) {
        const auto* cbt = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        if (cbt && cbt->lpcs && (cbt->lpcs->style & WS_CHILD) == 0) {
            Watch.dialog = reinterpret_cast<HWND>(wParam);
            // A nonzero result for HCBT_CREATEWND makes the system destroy the window, and the
            // creating call returns null. The handle is recorded before this, so Watch.dialog is
            // set even for a refused dialog.
            if (Watch.refuse)
                return 1;
            // Posted and not sent, because the window is not finished yet. The message waits in
            // the queue until the check polls.
            if (Watch.post)
                PostMessageA(Watch.dialog, Watch.post, Watch.postParam, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::string ItemText(HWND dialog, int item)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

// The poll offers each message to the dialog first: what the dialog shows
// then is what a person sees while the pass runs.
LRESULT CALLBACK PollHook(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    // IsDialogMessage calls this kind of hook with MSGF_DIALOGBOX before it handles the message.
    // Messages for the controls inside the dialog carry another window handle and do not count.
    if (code == MSGF_DIALOGBOX && message && Watch.dialog && message->hwnd == Watch.dialog && !Watch.sawPoll) {
        Watch.sawPoll = true;
        Watch.statusAtPoll = ItemText(Watch.dialog, kDataCheckStatusItem);
        Watch.pathAtPoll = ItemText(Watch.dialog, kDataCheckPathItem);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The tests assign lambdas that capture their locals by reference, so TearDown empties this before
// the next test could call one.
std::function<void(HWND)> ReportDriver;

void DriveDialog(HWND dialog, int templateId, void*)
{
    // Modal dialogs of other templates are left undriven, and so is the report when a test has set
    // no driver.
    if (templateId == kIntegrityReportDialog && ReportDriver)
        ReportDriver(dialog);
}

int ReportsShown()
{
    int shown = 0;
    // SetUp clears the log, so the count covers the running test alone.
    for (int i = 0; i < StvModalDialogLogCount(); ++i) {
        StvModalDialogRecord record{};
        if (StvGetModalDialogLog(i, &record) && record.templateId == kIntegrityReportDialog)
            ++shown;
    }
    return shown;
}

std::string ResText(int id)
{
    char text[256] = "";
    return LoadResString(id, text, int(sizeof text));
}

// The window painted as a person would see it, written to a PNG and read
// back.
StvScreenImage PaintedPng(HWND window, const std::string& file)
{
    RECT client{};
    GetClientRect(window, &client);
    HDC windowDc = GetDC(window);
    HDC dc = CreateCompatibleDC(windowDc);
    // Made from the window's DC: a new memory DC holds a one-pixel monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    StvScreenImage picture;
    if (StvPaintWindowPicture(window, dc)) {
        int stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &picture.width, &picture.height, &stride);
        for (int y = 0; pixels && y < picture.height; ++y) {
            // Rows are stepped by the stride in bytes, which need not equal the width times four.
            const auto* line = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(line[x] & 0xFFFFFFu);
        }
    }
    // The bitmap has to leave the DC before it is deleted, since a selected bitmap cannot be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, windowDc);
    // When nothing was painted this is returned as constructed, so the caller has no painted
    // pixels to find.
    StvScreenImage back;
    if (!picture.pixels.empty())
        stvtest::WritePngAndReadBack(picture, std::filesystem::current_path() / file, &back);
    return back;
}

// Dark pixels inside the rectangle (dialog client coordinates).
int InkIn(const StvScreenImage& picture, const RECT& area)
{
    int ink = 0;
    // The rectangle is cut to the picture, so an item reaching past the edge counts only its
    // visible part and no pixel outside is read.
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, picture.height); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, picture.width); ++x) {
            const uint32_t rgb = picture.At(x, y);
            // The three channels together must stay below 384. Grey 127 sums to 381 and counts as
            // ink, grey 128 sums to 384 and does not.
            ink += ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 128 ? 1 : 0;
        }
    return ink;
}

// Gives the rectangle in client coordinates, because the painted picture has its origin at the
// client corner of the dialog while GetWindowRect answers in screen coordinates.
RECT ItemRect(HWND dialog, int item)
{
    RECT rect{};
    HWND window = GetDlgItem(dialog, item);
    GetWindowRect(window, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Order matters in SetUp: the document is built before the hooks go in, so no window made during
// the building can be taken for the progress dialog. The logs are cleared last, so each test
// counts its own dialogs and message boxes from zero.
class IntegrityDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        kept = CurrentDocumentNumber;
        document = NewDocument();
        ASSERT_GT(document, 0);
        InitNewDocumentContent();
        int16_t staff = 0;
        ASSERT_TRUE(NextStaffId(&staff));
        StoreScoreLayer(staff, 1, {{1024, {{0}}}, {1024, {{2}}}});
        Watch = ProgressWatch{};
        creation = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
        poll = SetWindowsHookExA(WH_MSGFILTER, PollHook, nullptr, GetCurrentThreadId());
        StvSetModalDialogDriver(DriveDialog, nullptr);
        StvClearModalDialogLog();
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        UnhookWindowsHookEx(creation);
        UnhookWindowsHookEx(poll);
        StvSetModalDialogDriver(nullptr, nullptr);
        ReportDriver = nullptr;
        if (document > 0)
            CloseDocument(int16_t(document));
        if (kept > 0)
            SetCurrentDocument(kept);
    }

    // Stores a valid entry with a number of its own and links it to nothing: neither the layer
    // from SetUp nor any frame made here refers to it. That is the one problem the check is
    // expected to find. StoreEntry must return the number asked for, since the tests look the
    // entry up by it.
    static void PutLooseEntry()
    {
        ENTRYREC loose;
        loose.flags = kEntryValid;
        ASSERT_EQ(StoreEntry(kLooseEntry, &loose), kLooseEntry);
    }

    int32_t document = 0;
    int16_t kept = 0;
    HHOOK creation = nullptr;
    HHOOK poll = nullptr;
};

}  // namespace

TEST_F(IntegrityDialogs, TheProgressItemsShowAndHideAsEachCallAsks)
{
    // The dialog reports its button through this cell: PollDataCheckCancel returns true once the
    // click is dispatched, and the cell then holds IDCANCEL.
    int32_t cell = 0;
    HWND dialog = CreateDataCheckProgressDialog(nullptr, &cell);
    ASSERT_NE(dialog, nullptr);
    // IsWindowVisible is true only if the parents are visible too, so a shown label also proves
    // that the dialog itself is on screen.
    const auto visible = [&](int item) { return IsWindowVisible(GetDlgItem(dialog, item)) != FALSE; };
    SetDataCheckStatus(dialog, kCheckEntriesStatus);
    EXPECT_EQ(ItemText(dialog, kDataCheckStatusItem), ResText(kCheckEntriesStatus));
    struct Row {
        const char* name;
        std::function<void()> call;
        int textItem;
        const char* text;
        // 0 means that the row checks the text alone, as the count has no label that comes and
        // goes.
        int shownItem;
        bool shown;
    };
    // The rows run in order on one dialog, so each hiding row follows the one that showed the same
    // label and proves a change. Total and count use -1 for nothing to show, which leaves 0 as a
    // real count, while for the step 0 itself means none.
    const Row rows[] = {
        {"a total shows its label", [&] { SetDataCheckTotal(dialog, 57); }, kDataCheckTotalItem, "57",
         kDataCheckOfItem, true},
        {"no total hides it", [&] { SetDataCheckTotal(dialog, -1); }, kDataCheckTotalItem, "", kDataCheckOfItem,
         false},
        {"a count of 0 is shown", [&] { SetDataCheckCount(dialog, 0); }, kDataCheckCountItem, "0", 0, false},
        {"a cleared count is empty", [&] { SetDataCheckCount(dialog, -1); }, kDataCheckCountItem, "", 0, false},
        {"a step shows its label", [&] { SetDataCheckStep(dialog, 2); }, kDataCheckStepItem, "2",
         kDataCheckStepLabelItem, true},
        {"step 0 hides it", [&] { SetDataCheckStep(dialog, 0); }, kDataCheckStepItem, "", kDataCheckStepLabelItem,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.call();
        EXPECT_EQ(ItemText(dialog, row.textItem), row.text);
        if (row.shownItem != 0) {
            EXPECT_EQ(visible(row.shownItem), row.shown);
        }
    }
    // With no click waiting the poll must say no, or the yes after the click would prove nothing.
    EXPECT_FALSE(PollDataCheckCancel(dialog, &cell));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(PollDataCheckCancel(dialog, &cell)) << "the button counts once its message is dispatched";
    EXPECT_EQ(cell, IDCANCEL);
    DestroyDataCheckProgressDialog(dialog);
}

TEST_F(IntegrityDialogs, TheProgressDialogShowsTheFileAndThePassThenGoesAway)
{
    PutLooseEntry();
    Watch.post = WM_NULL;
    VELMARFILE file;
    file.SetPathFrom("C:\\Scores\\Damaged.stv");
    IntegrityResults results;
    // Only the progress flag is on. The result is OD_STAT_CONTINUE although an entry was deleted,
    // so the deletion is read from results.
    EXPECT_EQ(DoTestFileIntegrity(&file, true, false, false, &results), OD_STAT_CONTINUE);
    ASSERT_NE(Watch.dialog, nullptr);
    EXPECT_TRUE(Watch.sawPoll);
    EXPECT_NE(Watch.pathAtPoll.find("Damaged.stv"), std::string::npos) << Watch.pathAtPoll;
    EXPECT_FALSE(Watch.statusAtPoll.empty());
    EXPECT_FALSE(IsWindow(Watch.dialog)) << "the dialog is destroyed after the last pass";
    EXPECT_EQ(results.entriesDeleted, 1);
    EXPECT_FALSE(EntryExists(kLooseEntry));
}

TEST_F(IntegrityDialogs, StopInTheProgressDialogCancelsTheCheckWithNoReportAndNoChange)
{
    PutLooseEntry();
    // The click is posted as the dialog is created, the first poll dispatches it, and the run ends
    // as cancelled. PollHook sees the same message on its way, which sets sawPoll.
    Watch.post = WM_COMMAND;
    Watch.postParam = MAKEWPARAM(IDCANCEL, BN_CLICKED);
    EXPECT_EQ(TestFileIntegrityWithUndo(true), OD_STAT_CANCELLED);
    EXPECT_TRUE(Watch.sawPoll);
    EXPECT_EQ(ReportsShown(), 0);
    EXPECT_TRUE(EntryExists(kLooseEntry)) << "the cancelled edit takes back what the check did";
    EXPECT_FALSE(IsWindow(Watch.dialog));
}

TEST_F(IntegrityDialogs, AProgressDialogThatCannotBeMadeStopsTheCheckWithAMessage)
{
    PutLooseEntry();
    Watch.refuse = true;
    // Both report flags are on, so the absence of a report further down shows that the run ended
    // before reporting.
    EXPECT_EQ(DoTestFileIntegrity(nullptr, true, true, true), OD_STAT_CANCELLED);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_STREQ(box.text, "Could not create Test File Integrity dialog.");
    // The mask separates the icon from the button bits that share the type value.
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_TRUE(EntryExists(kLooseEntry)) << "no pass ran";
    EXPECT_EQ(ReportsShown(), 0);
}

TEST_F(IntegrityDialogs, TheReportStartsShortWithItsSummaryAndOpensToTheCounts)
{
    PutLooseEntry();
    VELMARFILE file;
    file.SetPathFrom("C:\\Scores\\Damaged.stv");
    std::string summary;
    std::string path;
    std::string detail;
    bool startedShort = false;
    bool expanded = false;
    int shortHeight = 0;
    int longHeight = 0;
    int detailInk = 0;
    // Runs while DoTestFileIntegrity is still inside the modal dialog, so it only gathers values;
    // the expectations follow after the call returns.
    ReportDriver = [&](HWND dialog) {
        summary = ItemText(dialog, kIntegrityReportSummaryItem);
        path = ItemText(dialog, kIntegrityReportPathItem);
        // The detail text can exceed the 512 bytes that ItemText reads, and a cut text could miss
        // the lines searched for below.
        char text[4096] = "";
        GetDlgItemTextA(dialog, kIntegrityReportDetailItem, text, int(sizeof text));
        detail = text;
        RECT client{};
        GetClientRect(dialog, &client);
        shortHeight = client.bottom;
        startedShort = !IsDialogExpanded(dialog);
        // SendMessageA returns after the dialog has handled the click, so the state and height
        // read next belong to the long form.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDialogExpandButton, BN_CLICKED), 0);
        expanded = IsDialogExpanded(dialog);
        GetClientRect(dialog, &client);
        longHeight = client.bottom;
        // Painted after the expansion, because the ink is looked for in the detail item of the
        // long form.
        const StvScreenImage png = PaintedPng(dialog, "integrity_report.png");
        detailInk = InkIn(png, ItemRect(dialog, kIntegrityReportDetailItem));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    EXPECT_EQ(DoTestFileIntegrity(&file, false, false, true), OD_STAT_ERRORS_FOUND);
    EXPECT_EQ(ReportsShown(), 1);
    EXPECT_EQ(summary, ResText(kIntegrityReportDeletions));
    EXPECT_NE(path.find("Damaged.stv"), std::string::npos);
    EXPECT_TRUE(startedShort);
    EXPECT_TRUE(expanded);
    EXPECT_GT(longHeight, shortHeight);
    EXPECT_NE(detail.find(ResText(7950)), std::string::npos) << detail;
    char line[256] = "";
    // The resource text serves as a format string. The count is 1 for the one loose entry stored
    // above.
    snprintf(line, sizeof line, ResText(7951).c_str(), 1);
    EXPECT_NE(detail.find(line), std::string::npos) << detail;
    EXPECT_GT(detailInk, 0) << "the counts are painted in the long form";
}

TEST_F(IntegrityDialogs, ACleanDocumentIsReportedOnlyWhenAsked)
{
    // The last flag asks for a report of problems, so a clean document stays silent. The flag
    // before it, used in the second call, brings the report even when nothing was found.
    EXPECT_EQ(DoTestFileIntegrity(nullptr, false, false, true), OD_STAT_CONTINUE);
    EXPECT_EQ(ReportsShown(), 0);
    std::string summary;
    ReportDriver = [&](HWND dialog) { summary = ItemText(dialog, kIntegrityReportSummaryItem); };
    EXPECT_EQ(DoTestFileIntegrity(nullptr, false, true, false), OD_STAT_CONTINUE);
    EXPECT_EQ(ReportsShown(), 1);
    EXPECT_EQ(summary, ResText(kIntegrityReportClean));
}

}  // namespace integrity_dialogs_test
