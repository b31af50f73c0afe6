// The save preferences page against the program's settings file, and the
// auto-save pass it controls, driven by a test tick count.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "option_page_sheet.h"
#include "stv/options/preferences_sheet.h"
#include "stv/options/save_options_page.h"
#include "stv/shell/auto_save.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/options/program_options.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/playback/playback_run_services.h"
#include "velmar/settings/folder_paths.h"
#include "win32/path_map.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "win32/winbase.h"

namespace save_options_page_test {
namespace {

namespace fs = std::filesystem;
using namespace option_page_sheet;

// Returns the whole file as one string, empty when there is no file. The tests search it for lines
// and also print it when a check on the file fails.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page and the pass over a settings file of the test's own, an
// auto-save folder of its own and a stopped tick count.
class SavePreferences : public OptionPageSheet {
protected:
    // The base class is set up first and torn down last. In between, each path is copied to a
    // buffer before it is overwritten, and the auto-save globals are set one by one because the
    // page and the timer change them directly.
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        folder_ = fs::temp_directory_path() / ("stv_save_prefs_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "autosave");
        ini_ = folder_ / "Vistel.ini";
        std::snprintf(keptIni_, sizeof keptIni_, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini_.string().c_str());
        std::snprintf(keptFolder_, sizeof keptFolder_, "%s", AutoSaveFolderPath);
        std::snprintf(AutoSaveFolderPath, sizeof AutoSaveFolderPath, "%s", autoSaveFolder().c_str());
        keptWindow_ = MainWindowHandle;
        // Kept and cleared, so the auto-save code runs without a main window unless a test makes
        // one of its own.
        MainWindowHandle = nullptr;
        ResetProgramOptions();
        AutoSaveOn = false;
        AutoSaveIntervalSeconds = 600;
        AutoSaveTimerRunning = false;
        AutoSaveDueTick = 0;
        AutoSaveBusy = false;
        // Time now moves only when a test sets a new count. A timer started here with 60 seconds
        // is due at 1000 + 60000 = 61000.
        StvSetTickCountOverride(1000);
    }
    void TearDown() override
    {
        StvSetTickCountOverride(0);
        // A test that ended early may have left playback marked as running, which would hold back
        // the passes of later tests.
        NotifyPlaybackRunning(false);
        AutoSaveOn = false;
        AutoSaveIntervalSeconds = 600;
        AutoSaveTimerRunning = false;
        ResetProgramOptions();
        MainWindowHandle = keptWindow_;
        std::snprintf(AutoSaveFolderPath, sizeof AutoSaveFolderPath, "%s", keptFolder_);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        OptionPageSheet::TearDown();
    }
    std::string autoSaveFolder() const { return (folder_ / "autosave").string(); }
    // Names a file in the auto-save folder without creating it, so tests can also use it to check
    // that no copy was made.
    fs::path copyOf(const char* name) const { return folder_ / "autosave" / name; }

    fs::path folder_;
    fs::path ini_;
    char keptIni_[260] = {};
    char keptFolder_[260] = {};
    HWND keptWindow_ = nullptr;
};

TEST_F(SavePreferences, TheIntervalTypedInMinutesIsStoredInWholeSecondsWithinTheLimits)
{
    struct Case {
        const char* typed;
        int32_t seconds;
    };
    // Minutes become seconds before the fraction is dropped: 1.999 gives 119.94 and so 119. 0.5
    // gives 30, which is raised to 60, and 1000 gives 60000, which is cut to the maximum.
    const Case cases[] = {
        {"0.5", 60},    // below a minute: the shortest interval
        {"1.999", 119}, // truncated, never rounded
        {"15", 900},
        {"1000", kAutoSaveMaximumSeconds},  // more than the options hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        AutoSaveOn = false;
        SCSaveOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND shown) {
            Type(shown, kSaveIntervalField, c.typed);
            PressOk(sheet);
        });
        // OK must leave the same number in the page's record and in the global that the timer
        // works from.
        EXPECT_EQ(page.m_record.intervalSeconds, c.seconds);
        EXPECT_EQ(AutoSaveIntervalSeconds, c.seconds);
    }
}

TEST_F(SavePreferences, ThePageShowsAndWritesBackItsSettingsAndOptions)
{
    // A settings file as an earlier run left it.
    SetSettingBool(kSettingSavePrefs, false);
    // The values are in place before the page is constructed, because it shows what it finds at
    // that point.
    AutoSaveOn = true;
    AutoSaveIntervalSeconds = 450;
    SetProgramOptionValue(kOptionBackupOnSave, 0);
    SetProgramOptionValue(kOptionSaveOptionsSwitch, 1);

    SCSaveOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_TRUE(Checked(shown, kSaveAutoSaveCheck));
        EXPECT_FALSE(Checked(shown, kSaveBackupCheck));
        EXPECT_FALSE(Checked(shown, kSavePrefsCheck));
        EXPECT_TRUE(Checked(shown, kSaveFurtherSwitchCheck));
        // The field is in minutes, so 450 seconds show as 7.5.
        EXPECT_EQ(Text(shown, kSaveIntervalField), "7.5");
        // Every box is flipped, so each value below is the opposite of the one stored at the
        // start. Saving preferences goes from off to on, and its key reaches the file although
        // saving was off until then.
        Click(shown, kSaveAutoSaveCheck);
        Click(shown, kSaveBackupCheck);
        Click(shown, kSavePrefsCheck);
        Click(shown, kSaveFurtherSwitchCheck);
        PressOk(sheet);
    });
    EXPECT_FALSE(AutoSaveOn);
    EXPECT_EQ(GetProgramOptionValue(kOptionBackupOnSave), 1);
    EXPECT_EQ(GetProgramOptionValue(kOptionSaveOptionsSwitch), 0);
    EXPECT_TRUE(GetSettingBool(kSettingSavePrefs, false));
    EXPECT_NE(FileText(ini_).find("SavePrefs=1"), std::string::npos) << FileText(ini_);
    EXPECT_FALSE(AutoSaveTimerRunning) << "auto-save turned off starts no timer";
}

TEST_F(SavePreferences, AnUnchangedPageWritesNothingButStillStartsTheTimer)
{
    // An older options file may hold an interval below the shortest one.
    AutoSaveOn = true;
    // Starting the timer raises 30 seconds to 60, so the due tick is 5000 + 60000 and not 5000 +
    // 30000. The global changes with it, but the settings file is not even created.
    AutoSaveIntervalSeconds = 30;
    StvSetTickCountOverride(5000);
    SCSaveOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND) {
        EXPECT_FALSE(AutoSaveTimerRunning) << "the timer rests while the page shows";
        PressOk(sheet);
    });
    EXPECT_FALSE(fs::exists(ini_)) << FileText(ini_);
    EXPECT_EQ(AutoSaveIntervalSeconds, 60);
    EXPECT_TRUE(AutoSaveTimerRunning);
    EXPECT_EQ(AutoSaveDueTick, 5000u + 60000u);
}

// Showing the page stops a running timer, so each way of leaving the sheet has to start it again.
// Cancel does that from the old options: the box was cleared on the page, yet auto-save stays on.
TEST_F(SavePreferences, CancelStartsTheTimerTheShownPageStopped)
{
    AutoSaveOn = true;
    StartAutoSaveTimer();
    ASSERT_TRUE(AutoSaveTimerRunning);
    SCSaveOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND shown) {
        EXPECT_FALSE(AutoSaveTimerRunning);
        Click(shown, kSaveAutoSaveCheck);
        PressCancel(sheet);
    });
    EXPECT_TRUE(AutoSaveOn) << "Cancel keeps the options";
    EXPECT_TRUE(AutoSaveTimerRunning) << "and auto-save goes on";
}

TEST_F(SavePreferences, ThePreferencesSheetHoldsTheSavePage)
{
    const auto pages = MakePreferencePages();
    bool found = false;
    for (const auto& page : pages) {
        // Looks for the page by the string number of its name, so its place in the sheet may
        // change.
        if (page->GetListNameStringID() == kSaveOptionsPageName) {
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

// Documents 1 to 3 of the table, 3 untitled and current.
class AutoSavePass : public SavePreferences {
protected:
    // Builds on the base fixture and leaves the timer running, due at tick 61000, with all three
    // documents unchanged. A test then has to change a document before a pass has anything to
    // copy.
    void SetUp() override
    {
        SavePreferences::SetUp();
        for (int16_t document = 2; document <= 3; ++document) {
            // Documents must be handed out as 2 and then 3. If an earlier test had left one of
            // them in use, the numbers in the tests below would be wrong, so the setup stops here.
            ASSERT_EQ(AllocateDocument(), document);
            GetDocumentList().GrowToDocument(document);
            GetDocumentList().ClearDocument(document);
        }
        EDOCREC row;
        // The row is a copy of the record; changes to it count only once SetDocumentRecord has
        // stored it.
        ASSERT_TRUE(GetDocumentRecord(row, 3));
        row.untitledNumber = 3;
        std::snprintf(row.title, sizeof row.title, "Untitled 3");
        SetDocumentRecord(row, 3);
        CurrentDocumentNumber = 3;
        LoadDocumentOptions();
        SaveDocumentOptions();
        SetDocumentDirty(1, kDocumentUnchanged);
        SetDocumentDirty(2, kDocumentUnchanged);
        // The current document's state is held in a global of its own, so document 3 is not set by
        // number as 1 and 2 are.
        CurrentDocumentDirtyState = kDocumentUnchanged;
        AutoSaveOn = true;
        AutoSaveIntervalSeconds = 60;
        StartAutoSaveTimer();
    }
    void TearDown() override
    {
        // The document list outlives the test, so documents 2 and 3 are cleared and 1 is made
        // current before the base class restores the paths.
        GetDocumentList().ClearDocument(2);
        GetDocumentList().ClearDocument(3);
        CurrentDocumentNumber = 1;
        SavePreferences::TearDown();
    }
    // Moves the clock and then calls the timer procedure directly, as a timer message would. The
    // count is absolute, not a step from the last one.
    static void Tick(uint32_t ticks)
    {
        StvSetTickCountOverride(ticks);
        AutoSaveTimerProc(nullptr, WM_TIMER, kAutoSaveTimerId, 0);
    }
};

TEST_F(AutoSavePass, NothingIsSavedBeforeTheIntervalHasGoneBy)
{
    Edit(7);
    // One tick before the due tick of 61000, then exactly on it: the pass runs as soon as the due
    // tick is reached. The next is due at 121000.
    Tick(1000 + 59999);
    EXPECT_FALSE(fs::exists(copyOf("untl3.asv")));
    Tick(1000 + 60000);
    EXPECT_TRUE(fs::exists(copyOf("untl3.asv")));
    EXPECT_EQ(AutoSaveDueTick, 1000u + 60000u + 60000u) << "the next pass is one interval later";
    EXPECT_EQ(GetDocumentDirty(3), kDocumentChanged) << "a copy leaves the document changed";
}

TEST_F(AutoSavePass, AnOpenEditOrAPlayRunPutsThePassOffToTheNextTick)
{
    Edit(7);
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "half made");
    // The pass has been due since 61000. A tick that finds an open edit or playback does not push
    // it a whole interval further, so it still runs at 72000, as soon as both are over.
    Tick(70000);
    EXPECT_FALSE(fs::exists(copyOf("untl3.asv")));
    EndUndoEdit(0, 0);
    NotifyPlaybackRunning(true);
    Tick(71000);
    EXPECT_FALSE(fs::exists(copyOf("untl3.asv")));
    NotifyPlaybackRunning(false);
    Tick(72000);
    EXPECT_TRUE(fs::exists(copyOf("untl3.asv")));
}

TEST_F(AutoSavePass, OnlyChangedDocumentsInUseAreCopied)
{
    Edit(7);
    // Document 1 is clean; document 2 changed but closed.
    SetDocumentDirty(2, kDocumentChanged);
    // The document is freed after it was marked changed. A pass that went by the changed mark
    // alone would try to copy it and return 2.
    ASSERT_TRUE(FreeDocumentRecord(2));
    EXPECT_EQ(RunAutoSavePass(), 1);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder_ / "autosave")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "untl3.asv");
    }
    EXPECT_EQ(files, 1);
}

TEST_F(AutoSavePass, ATitledDocumentIsCopiedUnderItsOwnNameAndKeepsItsFile)
{
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    // This path is given to the record but no such file is made, so finding it afterwards would
    // mean that the pass had written to it.
    const std::string own = (folder_ / "score.stv").string();
    row.file.SetPathFrom(own.c_str());
    SetDocumentRecord(row, 1);
    SetDocumentDirty(1, kDocumentChanged);
    // Document 1 is not current: the pass makes it current for the write
    // and goes back.
    EXPECT_EQ(RunAutoSavePass(), 1);
    EXPECT_EQ(CurrentDocumentNumber, 3);
    // The copy keeps the document's name with the ending .asv in place of .stv, and goes into the
    // auto-save folder, not beside the original.
    EXPECT_TRUE(fs::exists(copyOf("score.asv")));
    EXPECT_FALSE(fs::exists(own)) << "the document's own file is never written";
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    EXPECT_STREQ(row.file.GetPath(), own.c_str());
    EXPECT_EQ(GetDocumentDirty(1), kDocumentChanged);
}

TEST_F(AutoSavePass, AnOpenedAutoSaveCopyIsCopiedBesideItselfAndKeepsItsFile)
{
    // The copy a pass or an ended session wrote, opened again from the
    // auto-save folder and changed.
    const std::string own = copyOf("score.asv").string();
    // The document's own file is already called score.asv and lies in the auto-save folder, just
    // where its copy would go. The pass adds ~ to the name, and the known text shows that the file
    // itself was left alone.
    std::ofstream(own) << "as the user has it";
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    row.file.SetPathFrom(own.c_str());
    SetDocumentRecord(row, 1);
    SetDocumentDirty(1, kDocumentChanged);
    const std::vector<AutoSaveCopy> copies = CopyChangedDocuments();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].document, 1);
    EXPECT_EQ(copies[0].ownFile, own);
    EXPECT_EQ(copies[0].copyFile, copyOf("score~.asv").string());
    EXPECT_TRUE(copies[0].written);
    EXPECT_TRUE(fs::exists(copyOf("score~.asv")));
    std::ifstream kept(own);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "as the user has it") << "the document's own file is never written";
    EXPECT_EQ(GetDocumentDirty(1), kDocumentChanged);
}

TEST_F(AutoSavePass, WithoutAnAutoSaveFolderAnUntitledCopyGoesToTheUsersDataFolder)
{
    Edit(7);
    // An empty path stands for no auto-save folder.
    AutoSaveFolderPath[0] = 0;
    char kept[sizeof UserDataFolderPath];
    std::snprintf(kept, sizeof kept, "%s", UserDataFolderPath);
    // The test does not create this folder, so the copy can be there only if the pass made the
    // folder first.
    const fs::path user = folder_ / "user";
    std::snprintf(UserDataFolderPath, sizeof UserDataFolderPath, "%s", user.string().c_str());
    const std::vector<AutoSaveCopy> copies = CopyChangedDocuments();
    // Put back before the first check, because a failed ASSERT returns at once and would leave the
    // changed path to later tests.
    std::snprintf(UserDataFolderPath, sizeof UserDataFolderPath, "%s", kept);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].untitledNumber, 3);
    EXPECT_TRUE(copies[0].ownFile.empty());
    // copyFile is compared through StvPosixPath, so that it has the same form as the path built by
    // the test.
    EXPECT_EQ(fs::path(StvPosixPath(copies[0].copyFile.c_str())), user / "untl3.asv");
    EXPECT_TRUE(copies[0].written);
    EXPECT_TRUE(fs::exists(user / "untl3.asv")) << copies[0].copyFile;
}

TEST_F(AutoSavePass, AWrappedTickCountRunsThePassAtOnce)
{
    Edit(7);
    // The tick count has 32 bits: 0xFFFFFF00 + 60000 passes its end and leaves a due tick of
    // 59744. The count 16 ticks later is larger than that, so the pass runs without waiting for
    // the interval.
    StvSetTickCountOverride(0xFFFFFF00u);
    StartAutoSaveTimer();
    EXPECT_LT(AutoSaveDueTick, 0xFFFFFF00u) << "the due tick wrapped";
    Tick(0xFFFFFF10u);
    EXPECT_TRUE(fs::exists(copyOf("untl3.asv")));
}


// As a new user would: auto-save turned on in the Preferences, an edit made
// in an untitled document, the interval gone by; the copy is a document the
// program opens again, and the settings file keeps the choice.
TEST_F(AutoSavePass, AnEditedUntitledDocumentIsCopiedIntoTheAutoSaveFolderAndOpensAgain)
{
    // SetUp has already started the timer. It is stopped and auto-save turned off, so that only
    // the page can have turned both on.
    StopAutoSaveTimer();
    AutoSaveOn = false;
    AutoSaveIntervalSeconds = 900;
    ASSERT_TRUE(SetFolderSetting(kSettingAutoSaveDir, autoSaveFolder().c_str()));
    const HWND frame = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr,
                                       nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    // The message further down is posted to this window, so the timer is reached through the
    // message loop and not by a direct call.
    MainWindowHandle = frame;
    StvSetTickCountOverride(20000);

    // Runs while the sheet is open and acts as the user. It tries at most 16 pages and stops at
    // the first one that holds the auto-save box, so the order of the pages does not matter.
    Driver() = [](HWND sheet) {
        // The user picks the save page in the sheet's list.
        for (WPARAM index = 0; index < 16 && !GetDlgItem(ShownPage(sheet), kSaveAutoSaveCheck); ++index)
            SendMessageA(sheet, PSM_SETCURSEL, index, 0);
        const HWND shown = ShownPage(sheet);
        ASSERT_NE(GetDlgItem(shown, kSaveAutoSaveCheck), nullptr);
        Click(shown, kSaveAutoSaveCheck);
        Type(shown, kSaveIntervalField, "1");
        PressOk(sheet);
    };
    EXPECT_TRUE(RunPreferencesSheet());
    Driver() = nullptr;
    ASSERT_TRUE(AutoSaveOn);
    EXPECT_EQ(AutoSaveIntervalSeconds, 60);
    ASSERT_TRUE(AutoSaveTimerRunning);
    // Forced, so the options reach the file whatever SavePrefs says; their g190 line is checked at
    // the end.
    ASSERT_TRUE(SaveProgramOptions(true));

    Edit(5);
    ASSERT_EQ(GetDocumentDirty(3), kDocumentChanged);
    // The timer's message as the loop delivers it once the tick count is past due.
    StvSetTickCountOverride(20000 + 60000);
    // A timer message carries the address of its procedure in lParam, and DispatchMessageA calls
    // that procedure in place of the window's own. The page started the timer at 20000 with 60
    // seconds, so it is due at 80000, the count just set.
    PostMessageA(frame, WM_TIMER, kAutoSaveTimerId, reinterpret_cast<LPARAM>(&AutoSaveTimerProc));
    MSG msg{};
    while (PeekMessageA(&msg, frame, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);

    const fs::path copy = copyOf("untl3.asv");
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_GT(fs::file_size(copy), 0u);
    int16_t opened = 0;
    ASSERT_EQ(OpenDocumentPath(copy.string().c_str(), &opened, nullptr), 0);
    // Documents 1 to 3 are in use, so the copy must open under a new number and become the current
    // document. That is why the count and the record read next come from the copy.
    ASSERT_GT(opened, 3);
    EXPECT_EQ(CurrentDocumentNumber, opened);
    ASSERT_EQ(Count(), 1) << "the copy holds the edit";
    OTHERBLOCK read{};
    int16_t count = 0;
    ASSERT_TRUE(LoadOtherRecord(kEditTag, 1, 0, &read, &count));
    EXPECT_EQ(read.words[0], 5);
    // Document 3 is made current again before the copy is closed, so the current number does not
    // name a closed document.
    SetCurrentDocument(3);
    CloseDocument(opened);

    const std::string ini = FileText(ini_);
    EXPECT_NE(ini.find("AutoSaveDir=" + autoSaveFolder()), std::string::npos) << ini;
    // The line starts at entry 190, so its third value is entry 192, auto-save on, and its fifth
    // is entry 194, the interval. The space after 60 keeps 600 from matching.
    EXPECT_NE(ini.find("g190=0 0 1 1 60 "), std::string::npos) << ini;
    // The timer is stopped and the handle cleared before the window is destroyed, so neither
    // refers to a window that is gone.
    StopAutoSaveTimer();
    MainWindowHandle = nullptr;
    DestroyWindow(frame);
}

}  // namespace
}  // namespace save_options_page_test
