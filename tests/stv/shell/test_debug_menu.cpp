// The developer menu: built once in front of its placeholder, the update
// pass's enable and check marks, the commands' effects, the saved setting,
// the database report and the number prompt (played through the resource
// library's dialog template).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/midifile/midi_window_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/settings/settings_access.h"
#include "stv/clip/scrap_clip.h"
#include "stv/shell/view_refresh.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/diagnostic_switches.h"
#include "velmar/util/assertion_report.h"
#include "stv/shell/debug_browsers.h"
#include "stv/shell/debug_menu.h"
#include "stv/ui/debug_settings_file.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace debug_menu_test {

namespace fs = std::filesystem;

namespace {

// This item stands for a host entry that the developer menu does not own. The order test expects
// it to stay in front of the inserted commands, and the test without a placeholder counts it as
// the one item left.
constexpr UINT kOtherMenuItem = 40000;  // an item of the host menu before the placeholder

// Each test gets a real window whose menu bar holds one popup with a host item and the
// placeholder. The code under test works on process-wide switches and paths, so SetUp puts them in
// a known state and TearDown resets them; a new switch used by a test belongs in both lists.
class DebugMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder,
        // which TearDown deletes whole.
        folder = fs::temp_directory_path() / ("stv_debug_menu_" + std::to_string(getpid()));
        fs::create_directories(folder);
        // The settings path is a global character buffer, so its text is copied out before it is
        // overwritten. With the path in the temporary folder, the commands that save a setting
        // write there and not into the ini file used so far.
        std::snprintf(savedIni, sizeof savedIni, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (folder / "Vistel.ini").string().c_str());

        window = CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        bar = CreateMenu();
        debugPopup = CreatePopupMenu();
        AppendMenuA(debugPopup, MF_STRING, kOtherMenuItem, "Something Else");
        AppendMenuA(debugPopup, MF_STRING, kDebugMenuAnchor, "(placeholder)");
        // The popup now belongs to the bar, and the bar to the window. Lookups with MF_BYCOMMAND
        // on the bar search its popups too, so the tests can pass the bar for an item at either
        // depth.
        AppendMenuA(bar, MF_POPUP, UINT_PTR(debugPopup), "Debug");
        SetMenu(window, bar);
        savedMain = MainWindowHandle;
        // UpdateDebugMenu and BuildDebugMenu take no window; they reach the menu through this
        // global, and with null in it BuildDebugMenu answers false.
        MainWindowHandle = window;

        ResetAssertSettings();
        RunUnitTestsAtLaunch = false;
        DebugServerChoice = 0;
        ShowBoundingRects = RedrawClipping = MidiShowDataAsText = false;
        SetDisplayListLogging(false);
        SetKeepUndoLog(false);
        // True is the quiet state, in which the timing runs show no message box. Tests that expect
        // their box switch it to false first.
        SetAutoTimingFlag(true);
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        // The global goes back before the window is destroyed, so it does not keep the handle of a
        // window that is gone.
        MainWindowHandle = savedMain;
        if (IsWindow(window))
            DestroyWindow(window);
        DestroyMenu(bar);
        ResetAssertSettings();
        RunUnitTestsAtLaunch = false;
        DebugServerChoice = 0;
        ShowBoundingRects = RedrawClipping = MidiShowDataAsText = false;
        SetDisplayListLogging(false);
        SetKeepUndoLog(false);
        SetAutoTimingFlag(false);
        // Takes out the runner a test may have installed, so that a later test starts without one.
        SetDeveloperTestRunner(nullptr);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", savedIni);
        // The overload with an error code does not throw when a file cannot be removed, so a
        // failed cleanup does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The id must be in the menu. For a missing one GetMenuState returns UINT(-1), which has every
    // bit set, so both helpers would answer true.
    bool Checked(UINT id) const { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    bool Grayed(UINT id) const { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

    // The ids of a popup's items in order (0 for separators).
    static std::vector<UINT> Ids(HMENU menu)
    {
        std::vector<UINT> ids;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            // GetMenuItemInfoA requires cbSize to be filled in, and TRUE makes it take the index
            // as a position. It is used in place of GetMenuItemID because that one returns -1 for
            // an item that opens a popup, and the submenu entries are compared by id here.
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_ID;
            GetMenuItemInfoA(menu, UINT(i), TRUE, &info);
            ids.push_back(info.wID);
        }
        return ids;
    }

    // The table's ids for one parent, in order.
    static std::vector<UINT> TableIds(UINT parent)
    {
        // One flat table describes the whole menu and each entry names its parent: 0 for the top
        // level, otherwise the id of the submenu item. Separators are kept as id 0, so the result
        // can be compared directly with what Ids reads from a menu.
        int count = 0;
        const DebugMenuItem* table = GetDebugMenuTable(&count);
        std::vector<UINT> ids;
        for (int i = 0; i < count; ++i)
            if (table[i].parent == parent)
                ids.push_back(table[i].id);
        return ids;
    }

    fs::path folder;
    char savedIni[260] = "";
    HWND savedMain = nullptr;
    HWND window = nullptr;
    HMENU bar = nullptr;
    HMENU debugPopup = nullptr;
};

TEST_F(DebugMenu, ItemsAppearInTableOrderInFrontOfThePlaceholder)
{
    UpdateDebugMenu();
    // The expected popup is the host item, the table's top level in order, then the placeholder.
    // Comparing whole lists also catches an item that is doubled, lost or put behind the
    // placeholder.
    std::vector<UINT> expected{kOtherMenuItem};
    const std::vector<UINT> top = TableIds(0);
    expected.insert(expected.end(), top.begin(), top.end());
    expected.push_back(kDebugMenuAnchor);
    EXPECT_EQ(Ids(debugPopup), expected);

    char text[80] = "";
    // The returned text keeps its ampersand, the mark for the underlined letter, so the expected
    // string has to contain it.
    GetMenuStringA(bar, kDebugCommand1, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Debug &1");
    GetMenuStringA(bar, kDebugShapeDatabase, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Shape Database... (Mac only)");
}

TEST_F(DebugMenu, AScoreWindowsMenuBarGivesTheDeveloperCommandsAPopupOfTheirOwn)
{
    // The resource library is shared by the process, so the test frees it at the end only if it
    // was not loaded before.
    const bool libraryWasLoaded = ResourceLibraryHandle != nullptr;
    ASSERT_TRUE(LoadResourceLibrary());
    HMENU scoreBar = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(129));
    ASSERT_NE(scoreBar, nullptr);
    // SetMenu replaces the fixture's bar without destroying it. It is put back before the score
    // bar is destroyed, so TearDown finds the window as SetUp left it.
    SetMenu(window, scoreBar);
    UpdateDebugMenu();
    HMENU last = GetSubMenu(scoreBar, GetMenuItemCount(scoreBar) - 1);
    char title[64] = "";
    GetMenuStringA(scoreBar, UINT(GetMenuItemCount(scoreBar) - 1), title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, "De&veloper");
    const std::vector<UINT> ids = Ids(last);
    // The wizards no other command opens are reached from here.
    for (UINT id : {UINT(kDebugSetupWizard), UINT(kDebugFitSystems), UINT(kDebugPracticeFileWizard),
                    UINT(kDebugAccompSplash), UINT(kDebugExerciseWizard), UINT(kDebugDocumentStylePage)})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    // Calling back() on an empty vector is undefined, so the test has to stop here if the popup
    // has no items.
    ASSERT_FALSE(ids.empty());
    // The placeholder is still the last item, which shows that the commands went in ahead of it
    // here too.
    EXPECT_EQ(ids.back(), kDebugMenuAnchor);
    SetMenu(window, bar);
    DestroyMenu(scoreBar);
    if (!libraryWasLoaded)
        FreeResourceLibrary();
}

TEST_F(DebugMenu, TheScoreWindowsMenuBarHasTheMenuOnlyWhenTheDeveloperSettingAsksForIt)
{
    const bool libraryWasLoaded = ResourceLibraryHandle != nullptr;
    ASSERT_TRUE(LoadResourceLibrary());
    char savedDebug[260] = "";
    // This second settings file has a global path of its own that the fixture does not redirect,
    // so the test saves it, points it into the temporary folder and puts it back at the end.
    std::snprintf(savedDebug, sizeof savedDebug, "%s", DebugSettingsPath);
    std::snprintf(DebugSettingsPath, sizeof DebugSettingsPath, "%s", (folder / "VistelDebug.ini").string().c_str());
    auto titles = [](HMENU menu) {
        std::vector<std::string> found;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char title[64] = "";
            GetMenuStringA(menu, UINT(i), title, sizeof title, MF_BYPOSITION);
            found.push_back(title);
        }
        return found;
    };
    auto has = [](const std::vector<std::string>& all, const char* title) {
        return std::find(all.begin(), all.end(), title) != all.end();
    };
    struct Case {
        const char* name;
        int setting;  // -1: the file has none
        bool shown;
    };
    const Case cases[] = {{"no setting: a user's menu bar", -1, false},
                          {"the setting off", 0, false},
                          {"the setting on", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file, so a value written by the case before cannot leak
        // into it. Removing a file that does not exist is no error for fs::remove.
        fs::remove(folder / "VistelDebug.ini");
        if (c.setting >= 0) {
            ASSERT_TRUE(WriteDebugSettingInt(kShowDeveloperMenuSetting, c.setting));
        }
        HMENU scoreBar = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(129));
        ASSERT_NE(scoreBar, nullptr);
        const int before = GetMenuItemCount(scoreBar);
        // The function answers true when it took the menu out. A bar of n popups must then have n
        // - 1, and still n when the setting is 1.
        EXPECT_EQ(RemoveDeveloperMenuUnlessWanted(scoreBar), !c.shown);
        EXPECT_EQ(has(titles(scoreBar), "De&veloper"), c.shown);
        EXPECT_EQ(GetMenuItemCount(scoreBar), before - (c.shown ? 0 : 1));
        EXPECT_TRUE(has(titles(scoreBar), "&Help")) << "the other popups stay";
        // UINT(-1) is the answer for an id found nowhere in the bar or its popups. This shows that
        // the placeholder went together with the popup and not just the title.
        EXPECT_EQ(GetMenuState(scoreBar, kDebugMenuAnchor, MF_BYCOMMAND) != UINT(-1), c.shown);
        DestroyMenu(scoreBar);
    }
    // The first run writes the setting off, where a developer finds it; a
    // setting that is there stays.
    fs::remove(folder / "VistelDebug.ini");
    NoteDeveloperMenuSetting();
    // The default of -1 tells a stored 0 from a setting that was not written at all; a default of
    // 0 would hide the difference.
    EXPECT_EQ(GetDebugSettingInt(kShowDeveloperMenuSetting, -1), 0);
    ASSERT_TRUE(WriteDebugSettingInt(kShowDeveloperMenuSetting, 1));
    NoteDeveloperMenuSetting();
    EXPECT_TRUE(IsDeveloperMenuWanted());
    std::snprintf(DebugSettingsPath, sizeof DebugSettingsPath, "%s", savedDebug);
    if (!libraryWasLoaded)
        FreeResourceLibrary();
}

TEST_F(DebugMenu, SubmenusHoldTheirItemsInOrder)
{
    UpdateDebugMenu();
    const std::vector<UINT> items = Ids(debugPopup);
    for (UINT submenu : {kDebugAssertsMenu, kDebugServersMenu, kDebugPerformanceMenu}) {
        SCOPED_TRACE(submenu);
        // GetSubMenu wants a position, not an id, so the submenu's entry is first searched for in
        // the list. It stays at -1, and the test stops, when the entry is missing.
        int position = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == submenu)
                position = int(i);
        ASSERT_GE(position, 0);
        HMENU popup = GetSubMenu(debugPopup, position);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Ids(popup), TableIds(submenu));
    }
    // The loop above compares the menu with the table, so a changed table would still pass. The
    // literal numbers here pin down the ids and their order, with 0 as the separator.
    EXPECT_EQ(TableIds(kDebugAssertsMenu),
              (std::vector<UINT>{49011, 49012, 49013, 49014, 49015, 49016, 0, 49017, 49018}));
    EXPECT_EQ(TableIds(kDebugServersMenu), (std::vector<UINT>{49050, 49051, 49052}));
    EXPECT_EQ(TableIds(kDebugPerformanceMenu), (std::vector<UINT>{49025, 49026, 49027, 49028}));
}

TEST_F(DebugMenu, OpeningTheMenuTwiceBuildsItOnce)
{
    UpdateDebugMenu();
    const int once = GetMenuItemCount(debugPopup);
    UpdateDebugMenu();
    EXPECT_EQ(GetMenuItemCount(debugPopup), once);
    // The two extra items are the host item and the placeholder, which are in the popup but not in
    // the table.
    EXPECT_EQ(once, int(TableIds(0).size()) + 2);
}

TEST_F(DebugMenu, WithoutThePlaceholderNothingIsBuilt)
{
    // Only the host item is left after this. With no placeholder to mark the spot, BuildDebugMenu
    // answers false, and the update pass has to leave that count of one unchanged.
    DeleteMenu(debugPopup, kDebugMenuAnchor, MF_BYCOMMAND);
    EXPECT_FALSE(BuildDebugMenu());
    UpdateDebugMenu();
    EXPECT_EQ(GetMenuItemCount(debugPopup), 1);
    MainWindowHandle = nullptr;
    EXPECT_FALSE(BuildDebugMenu());
}

TEST_F(DebugMenu, ShapeDatabaseIsAlwaysDisabledAndTheOthersEnabled)
{
    UpdateDebugMenu();
    // The gray state is set after the menu was built, so the second pass starts from a state the
    // build did not leave. This tests that the pass sets the enable states again each time it
    // runs.
    EnableMenuItem(bar, kDebugLiveDragThreshold, MF_BYCOMMAND | MF_GRAYED);
    UpdateDebugMenu();
    EXPECT_TRUE(Grayed(kDebugShapeDatabase));
    for (UINT id : {49039u, 49011u, 49016u, 49017u, 49018u, 49019u, 49020u, 49023u, 49031u, 49032u, 49035u,
                    49038u, 49050u, 49052u, 49053u, 49054u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Grayed(id));
    }
}

TEST_F(DebugMenu, SeverityCheckMarkFollowsTheMinimumSeverity)
{
    struct Case {
        int severity;
        UINT checked;
    };
    // From -3 to 1 the marked id is 49014 plus the severity, so -3 gives 49011 and 1 gives 49015.
    // Each other value tried marks 49016, whether above the range like 5 or below it like -4 and
    // -100.
    const Case cases[] = {{-3, 49011}, {-2, 49012}, {-1, 49013}, {0, 49014}, {1, 49015},
                          {2, 49016},  {-4, 49016}, {5, 49016},  {-100, 49016}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.severity);
        SetAssertMinSeverity(c.severity);
        UpdateDebugMenu();
        // All six items are looked at, so a mark left over from the case before fails as surely as
        // a missing one.
        for (UINT id = 49011; id <= 49016; ++id)
            EXPECT_EQ(Checked(id), id == c.checked) << id;
    }
}

TEST_F(DebugMenu, ShowItemsSetTheMinimumSeverity)
{
    // The reverse of the check marks above: the severity is the id minus 49014, so 49011 sets -3
    // and 49016 sets 2.
    const std::pair<UINT, int> cases[] = {{49011, -3}, {49012, -2}, {49013, -1}, {49014, 0}, {49015, 1}, {49016, 2}};
    for (const auto& [id, severity] : cases) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(DoDebugMenuCommand(id));
        EXPECT_EQ(GetAssertMinSeverity(), severity);
        UpdateDebugMenu();
        EXPECT_TRUE(Checked(id));
    }
}

TEST_F(DebugMenu, ToggleCheckMarksFollowTheFlags)
{
    // The state is read through a function because some switches are plain globals and others sit
    // behind a getter. Lambdas without a capture convert to this pointer type.
    struct Case {
        UINT id;
        bool (*state)();
    };
    const Case cases[] = {
        {kDebugShowBoundingRects, [] { return ShowBoundingRects; }},
        {kDebugRedrawClipping, [] { return RedrawClipping; }},
        {kDebugAssertAlwaysBreak, [] { return GetAssertAlwaysBreak(); }},
        {kDebugKeepUndoLog, [] { return GetKeepUndoLog(); }},
        {kDebugLogDisplist, [] { return IsDisplayListLogging(); }},
        {kDebugMidiDataAsText, [] { return MidiShowDataAsText; }},
        {kDebugRunUnitTestsAtLaunch, [] { return RunUnitTestsAtLaunch; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The marks are brought up to date by the update pass, so it runs before each look at one.
        // Every switch goes from off to on and back to off, which shows that the command toggles
        // and does not just set.
        UpdateDebugMenu();
        EXPECT_FALSE(c.state());
        EXPECT_FALSE(Checked(c.id));
        EXPECT_TRUE(DoDebugMenuCommand(c.id));
        EXPECT_TRUE(c.state());
        UpdateDebugMenu();
        EXPECT_TRUE(Checked(c.id));
        EXPECT_TRUE(DoDebugMenuCommand(c.id));
        EXPECT_FALSE(c.state());
        UpdateDebugMenu();
        EXPECT_FALSE(Checked(c.id));
    }
}

TEST_F(DebugMenu, ServerChoiceIsRememberedForItsCheckMarks)
{
    UpdateDebugMenu();
    EXPECT_TRUE(Checked(kDebugProductionServer));
    // The production server comes last, so that its choice of 0 is reached from another value and
    // is not just the one SetUp stored.
    for (UINT id : {kDebugQAServer, kDebugStagingServer, kDebugProductionServer}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(DoDebugMenuCommand(id));
        // The choice is stored as the distance from the production item's id. The three ids must
        // therefore stay in one row, or the stored number and the check marks drift apart.
        EXPECT_EQ(DebugServerChoice, int32_t(id - kDebugProductionServer));
        UpdateDebugMenu();
        for (UINT other : {kDebugProductionServer, kDebugStagingServer, kDebugQAServer})
            EXPECT_EQ(Checked(other), other == id);
    }
}

TEST_F(DebugMenu, UnknownIdsAreNotCommands)
{
    // The list holds 0, which is the id the separators carry, and the placeholder, which is in the
    // menu without being a command.
    for (UINT id : {0u, 1u, 48999u, kDebugMenuAnchor, 49040u, 49055u, 50000u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(DoDebugMenuCommand(id));
    }
}

TEST_F(DebugMenu, ItemsWithoutEffectAreStillCommands)
{
    for (UINT id : {kDebugDebugger, kDebugDumpClipfileLog, kDebugShapeDatabase, kDebugShowHiddenStaves,
                    kDebugRetainKineticaEdits, kDebugInsertMeasure20x, kDebugDumpDisplist}) {
        SCOPED_TRACE(id);
        // True means that the id belongs to the developer menu, not that something happened. The
        // caller can thus tell these items from ids that someone else has to handle.
        EXPECT_TRUE(DoDebugMenuCommand(id));
    }
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(DebugMenu, RestoreHiddenAssertsEmptiesTheIgnoreList)
{
    HideAssert(12, "a.cpp");
    HideAssert(13, "b.cpp");
    ASSERT_EQ(AssertHiddenCount(), 2);
    EXPECT_TRUE(DoDebugMenuCommand(kDebugRestoreHiddenAsserts));
    EXPECT_EQ(AssertHiddenCount(), 0);
}

TEST_F(DebugMenu, RunTestsCommandsCallTheDeveloperTests)
{
    // Static storage lets the lambda below count without a capture. The value outlives the test,
    // so it is set to 0 first for the case that the test is repeated in one process.
    static int runs;
    runs = 0;
    EXPECT_TRUE(DoDebugMenuCommand(kDebugRunUnitTests));  // no runner: nothing happens
    SetDeveloperTestRunner([] { ++runs; });
    EXPECT_TRUE(DoDebugMenuCommand(kDebugRunUnitTests));
    EXPECT_TRUE(DoDebugMenuCommand(kDebugCommand1));
    // The first command ran before there was a runner and is not counted, which leaves one run for
    // each of the two later commands.
    EXPECT_EQ(runs, 2);
}

TEST_F(DebugMenu, RunTestsAtLaunchIsSavedAsNumberInDebugOpts)
{
    char text[16] = "";
    EXPECT_TRUE(DoDebugMenuCommand(kDebugRunUnitTestsAtLaunch));
    // The file is read directly and not through LoadRunUnitTestsAtLaunch, so the section, the key
    // and the form of the number are tested themselves. The empty default keeps a missing key from
    // passing as "1" or "0".
    GetPrivateProfileStringA("DebugOpts", "RunUnitTestsAtLaunch", "", text, sizeof text, ProgramIniPath);
    EXPECT_STREQ(text, "1");
    EXPECT_TRUE(DoDebugMenuCommand(kDebugRunUnitTestsAtLaunch));
    GetPrivateProfileStringA("DebugOpts", "RunUnitTestsAtLaunch", "", text, sizeof text, ProgramIniPath);
    EXPECT_STREQ(text, "0");
}

TEST_F(DebugMenu, RunTestsAtLaunchIsReadBackUnlessTimingIsQuiet)
{
    WritePrivateProfileStringA("DebugOpts", "RunUnitTestsAtLaunch", "1", ProgramIniPath);
    SetAutoTimingFlag(false);
    LoadRunUnitTestsAtLaunch();
    EXPECT_TRUE(RunUnitTestsAtLaunch);
    // The file still says 1 and the flag is still true from the first load. The quiet state must
    // therefore set it to false, not just skip the reading.
    SetAutoTimingFlag(true);
    LoadRunUnitTestsAtLaunch();
    EXPECT_FALSE(RunUnitTestsAtLaunch);
}

TEST_F(DebugMenu, DatabaseReportText)
{
    struct Case {
        int32_t size;
        int32_t slack;
        const char* text;
    };
    // The percentage is 100 times slack over size with six decimals: 250 of 1000 gives 25.000000
    // and 1 of 3 gives 33.333333. A size of 0 has to give 0.000000 and not the result of a
    // division by zero.
    const Case cases[] = {
        {1000, 250, "Database size:  1000\nDatabase slack: 250\nPercent slack:  25.000000"},
        {3, 1, "Database size:  3\nDatabase slack: 1\nPercent slack:  33.333333"},
        {0, 0, "Database size:  0\nDatabase slack: 0\nPercent slack:  0.000000"},
    };
    for (const Case& c : cases) {
        char text[160];
        FormatDatabaseReport(text, sizeof text, c.size, c.slack);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(DebugMenu, DatabaseReportCommandShowsTheReport)
{
    EXPECT_TRUE(DoDebugMenuCommand(kDebugDatabaseReport));
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    StvGetMessageBoxLog(0, &box);
    // rfind with position 0 asks whether the text starts with the label. The numbers depend on the
    // database of the moment, so only the fixed parts are compared.
    EXPECT_EQ(std::string(box.text).rfind("Database size:  ", 0), 0u) << box.text;
    EXPECT_NE(std::string(box.text).find("\nPercent slack:  "), std::string::npos);
}

TEST_F(DebugMenu, TimingRunsShowTheirTimeUnlessQuiet)
{
    // The copy timing goes through the scrap clips the program makes at start.
    ASSERT_TRUE(CreateScrapClipFiles());
    for (UINT id : {kDebugDrawPage20x, kDebugDraw20Pages, kDebugCopyMeasure20x}) {
        SCOPED_TRACE(id);
        StvClearMessageBoxLog();
        SetAutoTimingFlag(true);
        EXPECT_TRUE(DoDebugMenuCommand(id));
        EXPECT_EQ(StvMessageBoxLogCount(), 0);
        // The same command runs again with the quiet state off. The log was still empty after the
        // first run, so the one box found now must come from this one.
        SetAutoTimingFlag(false);
        EXPECT_TRUE(DoDebugMenuCommand(id));
        ASSERT_EQ(StvMessageBoxLogCount(), 1);
        StvMessageBoxRecord box{};
        StvGetMessageBoxLog(0, &box);
        EXPECT_EQ(std::string(box.text).rfind("total time = ", 0), 0u) << box.text;
    }
    DeleteScrapClipFiles();
}

TEST_F(DebugMenu, DrawingThisPageRedrawsTwentyTimes)
{
    // The counter is a running total that earlier tests may have raised, so the difference is what
    // counts.
    const int32_t before = CountViewRefreshRequests();
    TimeDrawThisPage();
    EXPECT_EQ(CountViewRefreshRequests() - before, 20);
}

TEST_F(DebugMenu, DatabaseTimingShowsFourTimes)
{
    EXPECT_TRUE(DoDebugMenuCommand(kDebugCommand3));
    // The box is expected although SetUp left the quiet state on; unlike the timing runs above,
    // this command shows its result either way.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    StvGetMessageBoxLog(0, &box);
    // The values start at -1, so a time that was not read fails the check for at least 0. The scan
    // answers 4 only when the labels match in this order with a number after each.
    int t[4] = {-1, -1, -1, -1};
    EXPECT_EQ(std::sscanf(box.text, "insert time 1 = %d\ninsert time 2 = %d\ndelete time 1 = %d\ndelete time 2 = %d\n",
                          &t[0], &t[1], &t[2], &t[3]),
              4)
        << box.text;
    for (int v : t)
        EXPECT_GE(v, 0);
}

// ---- The number prompt, through the resource library's template -------------

struct PromptPlayer {
    bool ok = true;
    const char* type = nullptr;  // typed into the field; null leaves it
    // Filled in by PlayPrompt with what the field held when the dialog opened, before anything was
    // typed.
    std::string shown;
};

// Plays the user while the modal dialog is open. The pointer given to StvSetModalDialogDriver
// comes back as user and leads to the script. The field is read before the typed text replaces it,
// and the click goes last because it ends the dialog.
void PlayPrompt(HWND dialog, int templateId, void* user)
{
    auto* p = static_cast<PromptPlayer*>(user);
    EXPECT_EQ(templateId, kNumberPromptDialog);
    char text[64] = "";
    GetDlgItemTextA(dialog, kPromptEditItem, text, sizeof text);
    p->shown = text;
    if (p->type)
        SetDlgItemTextA(dialog, kPromptEditItem, p->type);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(p->ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
}

// Adds what the prompt needs to the menu fixture: the library with the dialog template and a
// driver that answers the dialog. TearDown undoes this in reverse before the base class cleans up.
class DebugMenuPrompt : public DebugMenu {
protected:
    void SetUp() override
    {
        DebugMenu::SetUp();
        ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        // The driver keeps the address of the player member, so it is removed in TearDown while
        // the fixture still exists.
        StvSetModalDialogDriver(PlayPrompt, &player);
        savedThreshold = StaffDrawLimit;
    }
    void TearDown() override
    {
        StaffDrawLimit = savedThreshold;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = nullptr;
        DebugMenu::TearDown();
    }
    PromptPlayer player;
    uint32_t savedThreshold = 0;
};

TEST_F(DebugMenuPrompt, NumberPromptAnswersTypedNumberOnOkAndInitialOnCancel)
{
    struct Case {
        int32_t initial;
        const char* type;
        bool ok;
        const char* shown;
        int32_t answer;
    };
    // A starting number above 0 is shown in the field, while 0 and -3 leave it empty. OK on an
    // empty field answers 0, not the starting -3. Cancel answers the starting number whatever was
    // typed, so 7 stays 7 after "42". A typed minus sign counts: "-5" gives -5.
    const Case cases[] = {
        {7, "42", true, "7", 42},   {7, "42", false, "7", 7},   {0, "15", true, "", 15},
        {-3, nullptr, true, "", 0}, {-3, "9", false, "", -3},   {12, "-5", true, "12", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        // Assigned in place, because the driver still holds the address of this same object.
        player = PromptPlayer{c.ok, c.type, ""};
        EXPECT_EQ(AskDebugNumber(c.initial), c.answer);
        EXPECT_EQ(player.shown, c.shown);
    }
}

TEST_F(DebugMenuPrompt, TheStaffDrawLimitIsAskedForAndStored)
{
    StaffDrawLimit = 6;
    player = PromptPlayer{true, "11", ""};
    EXPECT_TRUE(DoDebugMenuCommand(kDebugLiveDragThreshold));
    EXPECT_EQ(player.shown, "6");
    EXPECT_EQ(StaffDrawLimit, 11u);
    // Typing 99 and cancelling leaves the 11 from before, since the prompt then answers the number
    // it started with. The command still reports true, as it was handled.
    player = PromptPlayer{false, "99", ""};
    EXPECT_TRUE(DoDebugMenuCommand(kDebugLiveDragThreshold));
    EXPECT_EQ(StaffDrawLimit, 11u);
}

}  // namespace

}  // namespace debug_menu_test
