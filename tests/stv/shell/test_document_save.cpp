// Save and Save As write the document through the binary document writer:
// a document with a file of its own goes back to that file, an untitled one
// asks for the name first, and a failed write leaves it changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "stv/shell/document_commands.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"

namespace document_save_test {
namespace {

namespace fs = std::filesystem;

// Saves a document through the command dispatcher and through SaveCurrentDocument, with scripted
// answers in place of the Save dialog. SetUp rewrites the new document's table row so that each
// test starts from an untitled document, number 3, with an empty path and a changed state of 2.
// The tests then check the dialog log, the files in the temporary folder, and the row and changed
// state in the document table. The answer script and the log outlive a single test, so SetUp
// empties them before use.
class DocumentSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "stv-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        StvClearOpenFileScript();
        StvClearOpenFileLog();
        StvClearMessageBoxScript();
        document_ = int16_t(NewDocument());
        ASSERT_GT(document_, 0);
        EDOCREC row;
        ASSERT_TRUE(GetDocumentRecord(row, document_));
        row.untitledNumber = 3;
        std::snprintf(row.title, sizeof row.title, "Untitled3");
        row.file.SetPathFrom("");
        SetDocumentRecord(row, document_);
        SetDocumentDirty(document_, 2);
    }
    void TearDown() override
    {
        if (document_ > 0)
            CloseDocument(document_);
        StvClearOpenFileScript();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Reads the row afresh on each call, so a test sees what a save has stored.
    EDOCREC Row() const
    {
        EDOCREC row;
        GetDocumentRecord(row, document_);
        return row;
    }
    static std::string Bytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root_;
    int16_t document_ = 0;
};

TEST_F(DocumentSave, AnUntitledDocumentAsksForTheNameAndTakesTheFile)
{
    const fs::path target = root_ / "song.stv";
    StvPushOpenFileAnswer(target.c_str());
    EXPECT_TRUE(DispatchDocumentCommand(kSaveDocumentCommand));
    ASSERT_EQ(StvOpenFileLogCount(), 1);
    StvOpenFileRecord asked{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &asked));
    EXPECT_TRUE(asked.save);
    ASSERT_TRUE(fs::exists(target));
    EXPECT_GT(fs::file_size(target), 0u);
    const EDOCREC row = Row();
    EXPECT_STREQ(row.file.GetPath(), target.c_str());
    EXPECT_STREQ(row.title, "song.stv");
    EXPECT_EQ(row.untitledNumber, 0);
    EXPECT_EQ(GetDocumentDirty(document_), 0);
}

TEST_F(DocumentSave, SaveGoesBackToTheOwnFileWithoutAskingAndReplacesIt)
{
    const fs::path target = root_ / "own.stv";
    StvPushOpenFileAnswer(target.c_str());
    // The true argument asks for a name; this first save gives the document its own file. The log
    // is cleared after it, so the later count of 0 speaks for the second save alone.
    ASSERT_EQ(SaveCurrentDocument(true), 0);
    StvClearOpenFileLog();
    { std::ofstream(target, std::ios::binary | std::ios::trunc) << "old bytes"; }
    SetDocumentDirty(document_, 2);
    ASSERT_EQ(SaveCurrentDocument(false), 0);
    EXPECT_EQ(StvOpenFileLogCount(), 0);
    EXPECT_NE(Bytes(target), "old bytes");
    EXPECT_EQ(GetDocumentDirty(document_), 0);
    // Nothing is left beside it.
    int files = 0;
    // The target alone gives 1; a temporary or backup file left in the folder would raise the
    // count.
    for (const auto& entry : fs::directory_iterator(root_))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(DocumentSave, ACancelledDialogOrAFailedWriteLeavesTheDocumentChanged)
{
    StvPushOpenFileAnswer(nullptr);
    // A null answer stands for a cancelled dialog, and the save reports it as 1.
    EXPECT_EQ(SaveCurrentDocument(false), 1);
    EXPECT_EQ(GetDocumentDirty(document_), 2);
    // A folder is never replaced.
    const fs::path folder = root_ / "folder.stv";
    fs::create_directories(folder);
    StvPushOpenFileAnswer(folder.c_str());
    EXPECT_NE(SaveCurrentDocument(true), 0);
    EXPECT_EQ(GetDocumentDirty(document_), 2);
    EXPECT_TRUE(fs::is_directory(folder));
    // Number 3 is the one from SetUp: neither attempt has turned the document into one with a
    // name.
    EXPECT_EQ(Row().untitledNumber, 3);
}

}  // namespace
}  // namespace document_save_test
