// A score with a bar of notes, damaged as older versions could leave it (a
// chain link to a missing entry, an entry no frame reaches, a tie alteration
// of an entry that is gone): the check repairs it, the program's writer saves
// it, a second check of the reopened file finds nothing, and the program
// prints the repaired score exactly as it prints the undamaged one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "stv/dialogs/new_document_content.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/score_building.h"
#include "support/spawned_program.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_keys.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/frame_record.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"

namespace file_integrity_end_to_end_test {

namespace {

namespace fs = std::filesystem;

// These numbers must lie outside those the small score uses. The first becomes a real entry
// outside the frames, while the other two must stay unused, since the damage consists of
// references to entries that do not exist.
constexpr int32_t kLooseEntry = 900000;
constexpr int32_t kMissingEntry = 777777;
constexpr int32_t kGoneEntry = 888888;

class IntegrityEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // mkdtemp writes the final name over the X characters, so this has to be a writable array,
        // and root can be set only after the call.
        char folder[] = "/tmp/stv-integrity-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root = folder;
        for (const char* sub : {"config", "runtime", "out"})
            fs::create_directories(root / sub);
        kept = CurrentDocumentNumber;
    }
    void TearDown() override
    {
        if (kept > 0)
            SetCurrentDocument(kept);
        // With an error code the removal reports failure without throwing, so a failed cleanup
        // does not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The first staff of the new document, with four quarter notes in its
    // first measure; 0 when there is no staff.
    static int16_t ScoreWithOneBarOfNotes()
    {
        InitNewDocumentContent();
        int16_t staff = 0;
        // The search starts from 0, which makes the result the first staff.
        if (!NextStaffId(&staff))
            return 0;
        StoreScoreLayer(staff, 1, {{1024, {{0}}}, {1024, {{2}}}, {1024, {{4}}}, {1024, {{7}}}});
        return staff;
    }

    // Finds the entry that ends the chain of the first layer in measure 1, or 0 when the measure's
    // frame holder or its frame cannot be loaded.
    static int32_t LastEntryOfBar(int16_t staff)
    {
        GFHOLD holder;
        FrameRecord range;
        if (!holder.Load(uint16_t(staff), 1) || !LoadFrameRecord(&range, uint16_t(holder.frames[0]), 0, nullptr))
            return 0;
        // Record 0 of a frame can be a header without the entry range; the range is then in record
        // 1.
        if (range.IsHeader())
            LoadFrameRecord(&range, uint16_t(holder.frames[0]), 1, nullptr);
        return range.lastEntry;
    }

    // Walks the entry numbers themselves and not the frames, so an entry that no frame reaches is
    // counted too.
    static int32_t CountEntries()
    {
        int32_t count = 0;
        for (int32_t e = GetNextEntryNumber(0); e != 0; e = GetNextEntryNumber(e))
            ++count;
        return count;
    }

    // The file is read into a document created first. On failure that document is closed again and
    // 0 returned; on success the caller has to close it.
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

    // The program prints the file; the first page as an image.
    PageImage PrintedPage(const fs::path& score, const std::string& name)
    {
        // Inherited values are removed before the test's own are added, so each variable occurs
        // once. DISPLAY is not put back, as the program runs headless.
        std::vector<std::string> env =
            stvtest::EnvironmentWithout({"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=", "STV_PRINT_DIR="});
        env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
        env.push_back("STV_PRINT_DIR=" + (root / "out").string());
        env.push_back("STV_HEADLESS=1");
        // The program is expected in the same folder as the running test executable.
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
        stvtest::SpawnedProgram run = stvtest::SpawnProgram(program.string(), {"-p", score.string()}, env, root);
        EXPECT_GT(run.pid, 0);
        if (run.pid <= 0)
            return {};
        std::string output;
        // The output is read up to the printing message before the exit is awaited; the text also
        // explains a failure in the checks below.
        stvtest::WaitForOutput(run.output, output, "printed to", 60000);
        EXPECT_EQ(stvtest::WaitForExit(run.pid, 60000), 0) << output;
        stvtest::EndSpawnedProgram(run);
        const fs::path pdf = root / "out" / (score.stem().string() + ".pdf");
        EXPECT_TRUE(fs::exists(pdf)) << output;
        // A single page matters for the file name too: pdftoppm appends the page number, padded to
        // the width of the page count, so one page gives "before-1.png".
        EXPECT_EQ(PdfPageCount(pdf.string()), 1);
        CommandOutput("pdftoppm -png -r 72 -f 1 -l 1 '" + pdf.string() + "' '" + (root / "out" / name).string() +
                      "'");
        return ReadPngPage((root / "out" / (name + "-1.png")).string());
    }

    fs::path root;
    int16_t kept = 0;
};

}  // namespace

TEST_F(IntegrityEndToEnd, ADamagedScoreIsRepairedSavedFoundCleanAndPrintsAsBefore)
{
    const fs::path before = root / "before.stv";
    const fs::path repaired = root / "repaired.stv";
    int32_t notes = 0;
    {
        const int32_t document = NewDocument();
        ASSERT_GT(document, 0);
        const int16_t staff = ScoreWithOneBarOfNotes();
        ASSERT_GT(staff, 0);
        // Counted before the damage, as the number the reopened score must match.
        notes = CountEntries();
        ASSERT_GE(notes, 4);
        ASSERT_EQ(WriteBinaryDocumentToPath(before.string().c_str(), "before"), 0);

        const int32_t last = LastEntryOfBar(staff);
        ASSERT_NE(last, 0);
        EntryRecord lastEntry(last);
        // The last entry has no successor in its bar, so this link leads out of the chain to an
        // entry that does not exist.
        lastEntry.nextEntry = kMissingEntry;
        ASSERT_TRUE(SaveEntry(&lastEntry));
        ENTRYREC loose;
        // Marked valid and stored, but entered in no frame.
        loose.flags = kEntryValid;
        ASSERT_EQ(StoreEntry(kLooseEntry, &loose), kLooseEntry);
        TIEALTER tie;
        ASSERT_TRUE(tie.Save(kGoneEntry, 1, kTieAlterKindStart));

        IntegrityResults results;
        DoTestFileIntegrity(nullptr, false, false, false, &results);
        // The counts match the damage one to one: the broken link, the loose entry and the tie
        // alteration of entry 888888. A higher number would mean that the check also altered sound
        // data.
        EXPECT_EQ(results.linksRepaired, 1);
        EXPECT_EQ(results.entriesDeleted, 1);
        EXPECT_EQ(results.orphanDetails, 1);
        EXPECT_EQ(IntegrityReportSummaryId(results), kIntegrityReportRepairs);
        ASSERT_EQ(WriteBinaryDocumentToPath(repaired.string().c_str(), "repaired"), 0);
        CloseDocument(int16_t(document));
    }
    {
        const int32_t reopened = OpenScore(repaired);
        ASSERT_GT(reopened, 0);
        // Equality shows both that the loose entry is gone and that no entry of the music was lost
        // with it.
        EXPECT_EQ(CountEntries(), notes);
        IntegrityResults second;
        DoTestFileIntegrity(nullptr, false, false, false, &second);
        EXPECT_FALSE(second.HasProblems());
        CloseDocument(int16_t(reopened));
    }
    const PageImage expected = PrintedPage(before, "before");
    const PageImage printed = PrintedPage(repaired, "repaired");
    // PrintedPage returns an empty image when the program does not start, and two empty images
    // would compare as equal.
    ASSERT_GT(expected.width, 0);
    ASSERT_EQ(printed.width, expected.width);
    ASSERT_EQ(printed.height, expected.height);
    // Makes a pixel test for one page. It holds a reference, so the image must outlive it, as both
    // locals here do.
    const auto dark = [](const PageImage& page) { return [&page](int x, int y) { return page.Dark(x, y); }; };
    const int ink = PageInk(expected.width, expected.height, dark(expected));
    // Two blank pages would also match, so the undamaged print has to contain ink.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(PageInk(printed.width, printed.height, dark(printed)), ink);
    EXPECT_TRUE(printed.pixels == expected.pixels) << "the music prints as it did before the damage";
}

}  // namespace file_integrity_end_to_end_test
