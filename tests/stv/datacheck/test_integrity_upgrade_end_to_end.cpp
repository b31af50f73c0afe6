// A damaged score saved by an older version of the program (a broken chain,
// a frame nothing holds, a tie of an entry that is gone) is opened: the
// check runs under its progress dialog, the report shows what it repaired
// (painted to a PNG), the repaired score saved and reopened checks clean,
// and the program prints it exactly as it prints the undamaged score.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "stv/datacheck/integrity_report_dialog.h"
#include "stv/dialogs/new_document_content.h"
#include "stv/ui/dialog_expand.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/score_building.h"
#include "support/screen_picture_png.h"
#include "support/spawned_program.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/frame_record.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace integrity_upgrade_end_to_end_test {

namespace {

namespace fs = std::filesystem;

// Takes one score through damage, opening, repair and printing. It is written once intact and once
// with three faults, and the version in the damaged file is patched so that opening it starts the
// check. DriveReport reads, expands, paints and confirms the report while the opening call is
// still running. The repaired document is saved, reopened and checked again, then the intact and
// the repaired file are printed by a separate process and compared pixel by pixel. The hook and
// the driver leave their findings in globals that SetUp resets.
constexpr int32_t kMissingEntry = 777777;
constexpr int32_t kGoneEntry = 888888;
constexpr uint16_t kStrayFrame = 4000;
// A version of the program whose files are checked when they are opened.
constexpr uint32_t kOlderProgram = 0x06000200;

// Holds the first top-level window created while the hook is in place. The handle stays after the
// window is destroyed, so the test can ask both whether the dialog was made and whether it went
// away.
HWND ProgressDialog = nullptr;

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && !ProgressDialog) {
        const auto* cbt = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        if (cbt && cbt->lpcs && (cbt->lpcs->style & WS_CHILD) == 0)
            ProgressDialog = reinterpret_cast<HWND>(wParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct SeenReport {
    // Counts over the whole test and is not reset between the two openings: it must reach 1 at the
    // first and still be 1 after the second.
    int shown = 0;
    std::string summary;
    std::string detail;
    std::string path;
    int ink = 0;
};
SeenReport Report;
// The driver is a plain function with no access to the fixture, so SetUp leaves the path of the
// picture here.
fs::path ReportPng;

std::string ItemText(HWND dialog, int item)
{
    char text[4096] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

// The report in its long form, painted and written as a PNG that is read
// back; its dark pixels.
int PaintedInk(HWND dialog)
{
    RECT client{};
    GetClientRect(dialog, &client);
    HDC windowDc = GetDC(dialog);
    HDC dc = CreateCompatibleDC(windowDc);
    // Compatible with the window's DC and not with the memory DC, whose initial bitmap is
    // monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    StvScreenImage picture;
    if (StvPaintWindowPicture(dialog, dc)) {
        int stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &picture.width, &picture.height, &stride);
        for (int y = 0; pixels && y < picture.height; ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(line[x] & 0xFFFFFFu);
        }
    }
    // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, windowDc);
    StvScreenImage back;
    // A failed painting, a failed write and a blank dialog all end as 0, so one check for ink
    // above 0 covers the three.
    if (picture.pixels.empty() || !stvtest::WritePngAndReadBack(picture, ReportPng, &back))
        return 0;
    int ink = 0;
    // Counted on the picture read back, so the PNG itself is shown to hold the report. A pixel is
    // dark below a channel sum of 384: grey 100 gives 300 and counts, grey 200 gives 600 and does
    // not.
    for (uint32_t rgb : back.pixels)
        ink += ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 128 ? 1 : 0;
    return ink;
}

// Acts as the person reading the report. The texts are taken first, then the dialog is expanded so
// that the picture shows the long form, and OK comes last because the window must still exist
// while it is painted.
void DriveReport(HWND dialog, int templateId, void*)
{
    if (templateId != kIntegrityReportDialog)
        return;
    ++Report.shown;
    Report.summary = ItemText(dialog, kIntegrityReportSummaryItem);
    Report.detail = ItemText(dialog, kIntegrityReportDetailItem);
    Report.path = ItemText(dialog, kIntegrityReportPathItem);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDialogExpandButton, BN_CLICKED), 0);
    Report.ink = PaintedInk(dialog);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

std::string ResText(int id)
{
    char text[256] = "";
    return LoadResString(id, text, int(sizeof text));
}

// The last-save stamp of the file says an older program wrote it.
bool StampAsOlderProgram(const fs::path& path)
{
    // Read in a scope of its own, so the input stream is closed before the same path is opened for
    // truncation.
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The application code, platform code and version of a stamp stand
    // together: "STV", "WIN", then the version, least significant byte first.
    const char pattern[] = {'S', 'T', 'V', 0, 'W', 'I', 'N', 0};
    std::vector<size_t> found;
    // The pattern is 8 bytes and the version after it 4, so a match needs 12 bytes left in the
    // file; this keeps the patch below inside the buffer. Each position kept is that of the
    // version, just past the pattern. Only matches starting in the first 1024 bytes count.
    for (size_t at = 0; at + sizeof pattern + 4 <= bytes.size() && at < 1024; ++at)
        if (std::memcmp(&bytes[at], pattern, sizeof pattern) == 0)
            found.push_back(at + sizeof pattern);
    // The second stamp is the one patched. With fewer than two the file is left untouched and the
    // caller's assertion fails.
    if (found.size() < 2)
        return false;
    const size_t version = found[1];
    // Written least significant byte first: 0x06000200 becomes 00 02 00 06.
    for (int i = 0; i < 4; ++i)
        bytes[version + size_t(i)] = char((kOlderProgram >> (8 * i)) & 0xFF);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

class IntegrityUpgradeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char folder[] = "/tmp/stv-integrity-upgrade-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root = folder;
        for (const char* sub : {"config", "runtime", "out"})
            fs::create_directories(root / sub);
        kept = CurrentDocumentNumber;
        Report = SeenReport{};
        ReportPng = root / "out" / "report.png";
        ProgressDialog = nullptr;
        StvSetModalDialogDriver(DriveReport, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        if (kept > 0)
            SetCurrentDocument(kept);
        // The overload with an error code does not throw on a file system error, so a failed
        // cleanup cannot disturb the test result.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Finds the last entry of bar 1 in the first layer of the staff, through the holder and its
    // frame. Returns 0 when either cannot be loaded, which the test rejects before it damages
    // anything.
    static int32_t LastEntryOfBar(int16_t staff)
    {
        GFHOLD holder;
        FrameRecord range;
        if (!holder.Load(uint16_t(staff), 1) || !LoadFrameRecord(&range, uint16_t(holder.frames[0]), 0, nullptr))
            return 0;
        // A header record carries no entry range of its own here; the range is then read from the
        // next record of the same frame.
        if (range.IsHeader())
            LoadFrameRecord(&range, uint16_t(holder.frames[0]), 1, nullptr);
        return range.lastEntry;
    }

    static int32_t CountEntries()
    {
        int32_t count = 0;
        // The walk starts from 0 and ends when 0 comes back, so 0 is never counted as an entry.
        for (int32_t e = GetNextEntryNumber(0); e != 0; e = GetNextEntryNumber(e))
            ++count;
        return count;
    }

    // Opens the file into a new document and returns its number, which the caller must close.
    // Returns 0 on failure, after closing the document it made, so a failed opening leaves none
    // behind.
    static int32_t OpenScore(const fs::path& path)
    {
        const int32_t document = NewDocument();
        if (document <= 0)
            return 0;
        VELMARFILE file;
        file.SetPathFrom(path.string().c_str());
        int32_t kind = 0;
        if (OpenDocumentFile(nullptr, file, &kind, false, false, false) != 0) {
            CloseDocument(int16_t(document));
            return 0;
        }
        return document;
    }

    // Prints the score with the program in its own process and returns the first page as a
    // picture. The functions of the fixture return a value, so it uses EXPECT checks and leaves
    // early with an empty page when the process did not start.
    PageImage PrintedPage(const fs::path& score, const std::string& name)
    {
        // Inherited values are dropped before the new ones are added, so no variable stands in the
        // list twice. DISPLAY is not put back, and the run is headless.
        std::vector<std::string> env =
            stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR="});
        env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
        env.push_back("STV_PRINT_DIR=" + (root / "out").string());
        env.push_back("STV_HEADLESS=1");
        // The program is looked for beside the running test binary, whatever the working directory
        // is.
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
        stvtest::SpawnedProgram run = stvtest::SpawnProgram(program.string(), {"-p", score.string()}, env, root);
        EXPECT_GT(run.pid, 0);
        if (run.pid <= 0)
            return {};
        std::string output;
        stvtest::WaitForOutput(run.output, output, "printed to", 60000);
        EXPECT_EQ(stvtest::WaitForExit(run.pid, 60000), 0) << output;
        stvtest::EndSpawnedProgram(run);
        // The PDF takes its name from the score: before.stv gives before.pdf. The two scores
        // therefore do not overwrite each other in the shared folder.
        const fs::path pdf = root / "out" / (score.stem().string() + ".pdf");
        EXPECT_TRUE(fs::exists(pdf)) << output;
        EXPECT_EQ(PdfPageCount(pdf.string()), 1);
        // At 72 dots per inch one pixel is one point. pdftoppm adds the page number to the name,
        // so before becomes before-1.png, which is the file read next.
        CommandOutput("pdftoppm -png -r 72 -f 1 -l 1 '" + pdf.string() + "' '" + (root / "out" / name).string() +
                      "'");
        return ReadPngPage((root / "out" / (name + "-1.png")).string());
    }

    fs::path root;
    int16_t kept = 0;
};

}  // namespace

TEST_F(IntegrityUpgradeEndToEnd, AnOlderDamagedScoreIsCheckedOnOpeningReportedAndSavedClean)
{
    const fs::path before = root / "before.stv";
    const fs::path damaged = root / "damaged.stv";
    const fs::path repaired = root / "repaired.stv";
    int32_t notes = 0;
    {
        const int32_t document = NewDocument();
        ASSERT_GT(document, 0);
        InitNewDocumentContent();
        int16_t staff = 0;
        ASSERT_TRUE(NextStaffId(&staff));
        StoreScoreLayer(staff, 1, {{1024, {{0}}}, {1024, {{2}}}, {1024, {{4}}}, {1024, {{7}}}});
        notes = CountEntries();
        ASSERT_GE(notes, 4);
        // Written before any damage is done; this file is the standard for the printed comparison
        // at the end.
        ASSERT_EQ(WriteBinaryDocumentToPath(before.string().c_str(), "before"), 0);

        const int32_t last = LastEntryOfBar(staff);
        ASSERT_NE(last, 0);
        EntryRecord lastEntry(last);
        // First fault: the last note of the bar names a following entry that does not exist, which
        // breaks the chain.
        lastEntry.nextEntry = kMissingEntry;
        ASSERT_TRUE(SaveEntry(&lastEntry));
        FrameRecord stray;
        stray.firstEntry = last;
        stray.lastEntry = last;
        // Second fault: a frame under a number that nothing in this test puts into a holder,
        // although the entry it names is real.
        ASSERT_GE(stray.Save(kStrayFrame, 0), 0);
        TIEALTER tie;
        // Third fault: a tie alteration that belongs to an entry number not in the score.
        ASSERT_TRUE(tie.Save(kGoneEntry, 1, kTieAlterKindStart));
        ASSERT_EQ(WriteBinaryDocumentToPath(damaged.string().c_str(), "damaged"), 0);
        CloseDocument(int16_t(document));
    }
    // Without the older stamp the file would count as one of this version and open without the
    // check, as the second opening below shows.
    ASSERT_TRUE(StampAsOlderProgram(damaged));
    {
        // The hook is in place only during the opening, so the window it catches was created by
        // that call.
        HHOOK hook = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
        const int32_t opened = OpenScore(damaged);
        UnhookWindowsHookEx(hook);
        ASSERT_GT(opened, 0);
        EXPECT_NE(ProgressDialog, nullptr) << "the check runs under its progress dialog";
        EXPECT_FALSE(IsWindow(ProgressDialog));
        ASSERT_EQ(Report.shown, 1) << "the problems found are reported";
        EXPECT_EQ(Report.summary, ResText(kIntegrityReportRepairs));
        EXPECT_NE(Report.path.find("damaged.stv"), std::string::npos) << Report.path;
        char links[256] = "";
        // The expected line is built from the resource text with a count of 1, for the one broken
        // chain.
        snprintf(links, sizeof links, ResText(7953).c_str(), 1);
        EXPECT_NE(Report.detail.find(links), std::string::npos) << Report.detail;
        char details[256] = "";
        snprintf(details, sizeof details, ResText(7952).c_str(), 1);
        EXPECT_NE(Report.detail.find(details), std::string::npos) << Report.detail;
        EXPECT_GT(Report.ink, 0);
        EXPECT_TRUE(fs::exists(ReportPng));
        FrameRecord gone;
        EXPECT_FALSE(LoadFrameRecord(&gone, kStrayFrame, 0, nullptr)) << "the frame nothing held is gone";
        // The chain was mended without losing a note, which fits the summary speaking of repairs.
        EXPECT_EQ(CountEntries(), notes);
        ASSERT_EQ(WriteBinaryDocumentToPath(repaired.string().c_str(), "repaired"), 0);
        CloseDocument(int16_t(opened));
    }
    {
        const int32_t reopened = OpenScore(repaired);
        ASSERT_GT(reopened, 0);
        EXPECT_EQ(Report.shown, 1) << "a file of this version is not checked on opening";
        IntegrityResults second;
        // Called directly, because opening did not check this file. All flags are off, so the
        // outcome is read from the results alone.
        DoTestFileIntegrity(nullptr, false, false, false, &second);
        EXPECT_FALSE(second.HasProblems());
        CloseDocument(int16_t(reopened));
    }
    const PageImage expected = PrintedPage(before, "before");
    const PageImage printed = PrintedPage(repaired, "repaired");
    // A width of 0 would mean that no page was read, and two empty pictures would pass the
    // comparisons that follow.
    ASSERT_GT(expected.width, 0);
    ASSERT_EQ(printed.width, expected.width);
    ASSERT_EQ(printed.height, expected.height);
    const auto dark = [](const PageImage& page) { return [&page](int x, int y) { return page.Dark(x, y); }; };
    // Two blank pages would also be equal, so the intact score must show some ink before the match
    // means anything.
    const int ink = PageInk(expected.width, expected.height, dark(expected));
    EXPECT_GT(ink, 0);
    EXPECT_EQ(PageInk(printed.width, printed.height, dark(printed)), ink);
    EXPECT_TRUE(printed.pixels == expected.pixels) << "the music prints as it did before the damage";
}

}  // namespace integrity_upgrade_end_to_end_test
