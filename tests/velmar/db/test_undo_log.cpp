// The undo log: one line per ended or cancelled edit and per step of a walk
// to a level, the session header once per run, and names written as they
// are, in a text file whose lines end in CR LF. Each test runs in a fresh
// temporary current folder.
#include "velmar/db/undo_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/resource_text.h"
#include "undo_edit_document.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"

namespace undo_log_test {

namespace {

// Drives named edits, cancels and level walks, then compares the exact bytes the log received.
// SetUp enters the new folder before switching the log on, restarts the log session so that a
// header is due, and gives document 1 a known file name. Tests make edits through the base fixture
// and read the file back, whole with ReadLog or without its header with Lines. TearDown switches
// the log off first and then undoes the folder steps in reverse.
class UndoLog : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_NE(getcwd(previousFolder, sizeof previousFolder), nullptr);
        // mkdtemp overwrites the six X's in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/stv_undo_log_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        // Whether the header was written is remembered across tests in one process; without this
        // call a later test's log would start with no header.
        RestartUndoLogSession();
        SetKeepUndoLog(true);
        SetFileName("C:\\Scores\\Tessaline.stv");
    }
    void TearDown() override
    {
        SetKeepUndoLog(false);
        RestartUndoLogSession();
        // The log's name is relative, so it must go before the chdir back, and the folder itself
        // can be removed only once it is empty.
        std::remove(kUndoLogFileName);
        rmdir(kUndoLogFileName);  // when a test put a folder in its way
        EXPECT_EQ(chdir(previousFolder), 0);
        rmdir(folder.c_str());
        UndoEditDocument::TearDown();
    }

    static void SetFileName(const char* path)
    {
        // The whole record is read, changed in one field and written back, so the document's other
        // settings stay as they were.
        EDOCREC row;
        ASSERT_TRUE(GetDocumentRecord(row, 1));
        row.file = VELMARFILE(path);
        SetDocumentRecord(row, 1);
    }
    static std::string ReadLog()
    {
        // A missing file gives an empty string here, not a failure.
        std::ifstream in(kUndoLogFileName, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static size_t CountOf(const std::string& text, const std::string& piece)
    {
        size_t n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            ++n;
        return n;
    }
    // The log without its session header.
    static std::string Lines()
    {
        const std::string log = ReadLog();
        // The search starts at 1, past the start of the header's own leading CR LF, and finds the
        // blank line that closes it. Without one the whole log is returned; with two headers only
        // the first is cut.
        const size_t end = log.find("\r\n\r\n", 1);
        return end == std::string::npos ? log : log.substr(end + 4);
    }

    char previousFolder[PATH_MAX] = {};
    std::string folder;
};

TEST_F(UndoLog, TheSessionHeaderComesOnceBeforeTheFirstLine)
{
    Edit(1, 0, "First");
    Edit(2, 0, "Second");
    const std::string log = ReadLog();
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    ASSERT_EQ(log.rfind("\r\nSession Log ", 0), 0u) << log;
    EXPECT_EQ(CountOf(log, "Session Log"), 1u);
    EXPECT_EQ(Lines(), "Tessaline.stv:    First\r\nTessaline.stv:    Second\r\n") << "a text file's lines";

    RestartUndoLogSession();
    Edit(3, 0, "Third");
    EXPECT_EQ(CountOf(ReadLog(), "Session Log"), 2u) << "a new run writes its own header";
}

TEST_F(UndoLog, TheHeaderCarriesTheDateAndTime)
{
    Edit(1, 0, "First");
    const std::string log = ReadLog();
    const size_t end = log.find("\r\n\r\n", 1);
    ASSERT_NE(end, std::string::npos);
    // Cutting here keeps the colon after "Tessaline.stv" in the first log line out of the count
    // below.
    const std::string header = log.substr(0, end + 4);
    // "\r\nSession Log <date> <time>\r\n\r\n": the date has two slashes,
    // the time two colons.
    EXPECT_EQ(CountOf(header, "/"), 2u) << header;
    EXPECT_EQ(CountOf(header, ":"), 2u) << header;
}

TEST_F(UndoLog, NamesWithPerCentSignsAreWrittenAsTheyAre)
{
    SetFileName("C:\\Scores\\100% %s sure.stv");
    // Used as a printf format, either name would lose its %s or %d; the expected line keeps both.
    Edit(1, 0, "Raise by 5%d");
    EXPECT_EQ(Lines(), "100% %s sure.stv:    Raise by 5%d\r\n");
}

TEST_F(UndoLog, AnEditWithoutANameIsLoggedAsSuch)
{
    Edit(1, 0, nullptr);
    // With no name the text of resource 5004 stands in; the placeholder appears only when the ID
    // is 0 as well.
    Edit(2, 5004, nullptr);
    EXPECT_EQ(Lines(), "Tessaline.stv:    -- no undo ID --\r\nTessaline.stv:    " + ResText(5004) + "\r\n");
}

TEST_F(UndoLog, OnlyOutermostEditsThatBeganATransactionAreLogged)
{
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "outer");
    // The inner start and end only nest, so the pair yields one line, under the outer name.
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "inner");
    Append(1);
    EndUndoEdit(0, 0);
    EndUndoEdit(0, 0);
    UndoRecordingState = kUndoRecordingOff;
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "unrecorded");
    EndUndoEdit(0, 0);
    UndoRecordingState = kUndoRecordingOn;
    EXPECT_EQ(Lines(), "Tessaline.stv:    outer\r\n");
}

TEST_F(UndoLog, CancelledEditsAndWalkStepsAreLogged)
{
    Edit(1, 0, "kept");
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "dropped");
    Append(2);
    CancelUndoEdit();
    // The cancelled edit is gone: the line names the newest step left.
    ASSERT_TRUE(UndoToLevel(0));
    ASSERT_TRUE(RedoToLevel(0));
    // Four lines in order: the ended edit, the cancel, the undo step with text 5000 before the
    // name, and the redo step with text 5001.
    EXPECT_EQ(Lines(), "Tessaline.stv:    kept\r\nTessaline.stv:    kept\r\nTessaline.stv:    " + ResText(5000) +
                           "kept\r\nTessaline.stv:    " + ResText(5001) + "kept\r\n");
}

TEST_F(UndoLog, NothingIsWrittenWhileTheLogIsNotKept)
{
    SetKeepUndoLog(false);
    EXPECT_FALSE(GetKeepUndoLog());
    Edit(1, 0, "First");
    ASSERT_TRUE(UndoToLevel(0));
    struct stat info {};
    EXPECT_NE(stat(kUndoLogFileName, &info), 0) << "no file was made";
}

TEST_F(UndoLog, ALogThatCannotBeOpenedIsSkippedAndTheHeaderWaits)
{
    // A folder under the log's name makes opening the file fail. The first edit's line is dropped,
    // not queued, and the header still counts as unwritten, so the second edit brings it.
    ASSERT_EQ(mkdir(kUndoLogFileName, 0700), 0);
    Edit(1, 0, "lost");
    ASSERT_EQ(rmdir(kUndoLogFileName), 0);
    Edit(2, 0, "written");
    const std::string log = ReadLog();
    EXPECT_EQ(log.rfind("\r\nSession Log ", 0), 0u);
    EXPECT_EQ(Lines(), "Tessaline.stv:    written\r\n");
}

TEST_F(UndoLog, AnUntitledDocumentIsLoggedWithAnEmptyFileName)
{
    SetFileName("");
    Edit(1, 0, "First");
    EXPECT_EQ(Lines(), ":    First\r\n");
}

}  // namespace

}  // namespace undo_log_test
