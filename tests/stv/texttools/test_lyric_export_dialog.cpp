// The lyric export dialog shows the document's lyrics as chosen, rebuilds
// them when the choice changes, and saves the shown text (edited or not)
// to the file the Save dialog names; a cancelled Save writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "../markingtools/scripted_dialogs.h"
#include "stv/texttools/lyric_export.h"
#include "stv/texttools/lyric_export_dialog.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_text.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace lyric_export_dialog_test {

namespace {

namespace fs = std::filesystem;

using scripted_dialogs::ScriptedDialogs;

// Path the replaced Save dialog hands back; empty means the user cancelled. It sits outside the
// fixture because the free function below has no access to fixture members.
std::string ChosenPath;

// On a cancel, returns false and leaves the caller's file untouched.
bool ChooseExportPath(HWND, VELMARFILE* file, int32_t, int32_t)
{
    if (ChosenPath.empty())
        return false;
    *file = VELMARFILE(ChosenPath.c_str());
    return true;
}

class LyricExportDialog : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        folder = fs::temp_directory_path() / ("lyric-export-dialog-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        keptServices = GetVelmarFileServices();
        // Works on a copy, so only the Save dialog is replaced and the other services stay as they
        // were.
        VelmarFileServices services = keptServices;
        services.saveFileDialog = ChooseExportPath;
        SetVelmarFileServices(services);
        // The gap between verses 1 and 3 makes position and stored number differ. A failed
        // assertion here skips the test body, but TearDown still runs and puts the services back.
        ASSERT_TRUE(SaveText(kVerseTextTag, 1, "hap-py day"));
        ASSERT_TRUE(SaveText(kVerseTextTag, 3, "third"));
        ASSERT_TRUE(SaveText(kChorusTextTag, 2, "cho_rus"));
    }
    void TearDown() override
    {
        // The services are shared by the whole program, so without this later tests would still
        // get the replaced Save dialog.
        SetVelmarFileServices(keptServices);
        ChosenPath.clear();
        fs::remove_all(folder);
        RecordAccessDocument::TearDown();
    }
    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Selecting a combo entry from code sends no CBN_SELCHANGE, so the message is sent by hand;
    // without it the dialog would not learn of the new choice.
    static void Choose(HWND dialog, int position)
    {
        SetComboSel(dialog, kExportLyricsBlocks, position);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kExportLyricsBlocks, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kExportLyricsBlocks)));
    }

    fs::path folder;
    VelmarFileServices keptServices;
};

}  // namespace

TEST_F(LyricExportDialog, TheShownTextFollowsTheChoiceAndTheSavedFileHoldsItsEdit)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    ChosenPath = (folder / "lyrics.txt").string();
    std::string opening;
    std::string verseThree;
    std::string kept;
    // Starts as true so that the check below fails if the script never runs.
    bool numberEnabledForAll = true;
    // DoModal blocks until the dialog closes, so the steps are queued first and store what they
    // see in locals, which are compared afterwards.
    dialogs.Then([&](HWND dialog) {
        opening = ReadItemText(dialog, kExportLyricsText);
        numberEnabledForAll = IsWindowEnabled(GetDlgItem(dialog, kExportLyricsNumber)) != FALSE;
        // The number is set while all blocks are still chosen; it counts once position 2, the
        // verses, is selected, and then picks the second stored verse, "third".
        SetDlgItemInt(dialog, kExportLyricsNumber, 2, TRUE);
        Choose(dialog, 2);
        verseThree = ReadItemText(dialog, kExportLyricsText);
        ScriptedDialogs::Check(dialog, kExportLyricsStrip, false);
        ScriptedDialogs::Press(dialog, kExportLyricsStrip);
        // Back to all blocks, now with stripping off: "happy day" from the opening text reads
        // "hap-py day" again, and "chorus" reads "cho_rus".
        Choose(dialog, 1);
        kept = ReadItemText(dialog, kExportLyricsText);
        // The edit comes after the last choice, since a rebuild would overwrite it.
        SetDlgItemTextA(dialog, kExportLyricsText, "my own words");
        ScriptedDialogs::Press(dialog, kExportLyricsSave);
    });
    // DoModal gives 1 only when a file was written; the cancelled, failed and closed runs below
    // give 0.
    EXPECT_EQ(ExportLyricsDlg(nullptr).DoModal(), 1);
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kExportLyricsDialogId}));
    EXPECT_EQ(opening, "happy day\n\nthird\n\nchorus");
    EXPECT_FALSE(numberEnabledForAll);
    EXPECT_EQ(verseThree, "third");
    EXPECT_EQ(kept, "hap-py day\n\nthird\n\ncho_rus");
    EXPECT_EQ(ReadFile(ChosenPath), "my own words");
}

TEST_F(LyricExportDialog, ACancelledSaveWritesNothingAndClosesTheDialog)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // ChosenPath is empty here, so the press on Save meets a cancel. No further press follows, so
    // DoModal returns only if the dialog closes itself.
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, kExportLyricsSave); });
    EXPECT_EQ(ExportLyricsDlg(nullptr).DoModal(), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0);
}

TEST_F(LyricExportDialog, AFileThatCannotBeWrittenIsReportedWithItsName)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // The folder "missing" is never created, so the write must fail.
    ChosenPath = (folder / "missing" / "lyrics.txt").string();
    StvClearMessageBoxLog();
    // The answer has to be queued before the dialog runs, because the failure message appears
    // inside DoModal.
    StvPushMessageBoxAnswer(IDOK);
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, kExportLyricsSave); });
    EXPECT_EQ(ExportLyricsDlg(nullptr).DoModal(), 0);
    EXPECT_FALSE(fs::exists(ChosenPath));
    // Fatal on a mismatch, as the next lines read record 0.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("lyrics.txt"), std::string::npos) << box.text;
    EXPECT_NE(std::string(box.text).find("could not be written"), std::string::npos) << box.text;
    // Drops any unused answer so that it cannot reach a later test's message box.
    StvClearMessageBoxScript();
    StvClearMessageBoxLog();
}

TEST_F(LyricExportDialog, ALongTextIsReadBackWhole)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string text;
    // Pieces of 9 bytes stop at 40005, above 32767, the largest signed 16-bit length.
    while (text.size() < 40000)
        text += "la la la ";
    std::string read;
    dialogs.Then([&](HWND dialog) {
        SetDlgItemTextA(dialog, kExportLyricsText, text.c_str());
        read = ReadItemText(dialog, kExportLyricsText);
        ScriptedDialogs::Press(dialog, kExportLyricsClose);
    });
    EXPECT_EQ(ExportLyricsDlg(nullptr).DoModal(), 0);
    EXPECT_EQ(read, text);
}

}  // namespace lyric_export_dialog_test
