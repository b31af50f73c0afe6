// The main window's own commands: the measurement units, the control bars,
// save all and the assessment program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "stv/measuretools/measure_number_styles.h"
#include "stv/measuretools/region_command_dialogs.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/help_commands.h"
#include "stv/shell/main_frame_commands.h"
#include "stv/plugins/notexio_commands.h"
#include "win32/commdlg.h"
#include "velmar/settings/derived_file_names.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/util/music_window.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/app_globals.h"
#include "win32/shellapi.h"
#include "win32/winreg.h"
#include "win32/winuser.h"

namespace main_frame_commands_test {
namespace {

namespace fs = std::filesystem;

// The index counts from 0. The tests here check that the log holds a box before they ask for its
// text.
std::string BoxText(int index)
{
    StvMessageBoxRecord box{};
    StvGetMessageBoxLog(index, &box);
    return box.text;
}

TEST(MainFrameCommands, EachUnitCommandStoresItsUnitAndRefreshesTheRulers)
{
    // The unit is program-wide, so it is put back at the end. The checks between are EXPECTs,
    // which carry on after a failure, so the restoring line is still reached.
    const MeasurementUnit saved = GetMeasurementUnit();
    struct Case {
        UINT id;
        MeasurementUnit unit;
    };
    for (const Case& c : {Case{64623, kUnitVvpu}, Case{11702, kUnitInches}, Case{11703, kUnitCentimetres},
                          Case{58520, kUnitPoints}, Case{58519, kUnitPicas}, Case{64624, kUnitSpaces}}) {
        // Read afresh for each command, so that every one must refresh the rulers exactly once; a
        // total over all six would let a double refresh hide a missing one.
        const int32_t refreshes = RulerRefreshCount;
        EXPECT_TRUE(RunMeasurementUnitCommand(c.id)) << c.id;
        EXPECT_EQ(GetMeasurementUnit(), c.unit) << c.id;
        EXPECT_EQ(RulerRefreshCount, refreshes + 1) << c.id;
    }
    // An id that is no unit command is declined with false. This one is a palette switch, tested
    // below.
    EXPECT_FALSE(RunMeasurementUnitCommand(30001));
    SetMeasurementUnit(saved);
}

TEST(MainFrameCommands, PaletteSwitchesRouteOnToThePalettes)
{
    CMainFrame frame;  // no window: the palette switches never reach it
    for (UINT id : {30001u, 30002u, 34029u, 35293u, 58576u}) {
        // These ids count as control bar commands, yet running them answers false, so the frame's
        // routing answers false too and leaves them to another handler.
        EXPECT_TRUE(IsControlBarCommand(id)) << id;
        EXPECT_FALSE(RunControlBarCommand(frame, id)) << id;
        EXPECT_FALSE(RouteMainFrameCommand(frame, id, CN_COMMAND, nullptr, nullptr)) << id;
    }
    // The frame's own two bars are answered with true even though this frame has no window.
    EXPECT_TRUE(RunControlBarCommand(frame, kCommandMainToolbar));
    EXPECT_TRUE(RunControlBarCommand(frame, kCommandPlaybackBar));
    EXPECT_FALSE(IsControlBarCommand(30005));
}

TEST(MainFrameCommands, WhilePlayingOnlyTheTransportRoutes)
{
    for (UINT id : {9900u, 9901u, 9902u, 9903u, 9905u, 9906u, 9908u})
        EXPECT_TRUE(FrameCommandRoutes(id, true, false)) << id;
    // 9904 and 9907 lie among the transport's numbers and are still refused, so a plain range test
    // from 9900 to 9908 would be wrong here.
    for (UINT id : {9904u, 64623u, 30015u, 58530u, 9907u})
        EXPECT_FALSE(FrameCommandRoutes(id, true, false)) << id;
    // The same unit command that was refused above routes again once the second argument, playing,
    // is false.
    EXPECT_TRUE(FrameCommandRoutes(64623, false, false));
}

TEST(MainFrameCommands, SaveAllReportsUnsavableKindsOnceAndSavesTheRest)
{
    // The library handle is shared by the whole test process, so it is loaded only when no earlier
    // test has done so.
    if (!ResourceLibraryHandle) {
        ASSERT_TRUE(LoadResourceLibrary());
    }
    StvClearMessageBoxLog();
    int saves = 0;
    // Each callback raises the same counter by reference. Of the four documents only one may be
    // saved: kind 29 comes twice, so a box for each refused document would show up as more than
    // one below.
    const std::vector<SaveAllDocument> documents = {
        {29, [&] { ++saves; }}, {0, [&] { ++saves; }}, {29, [&] { ++saves; }}, {31, [&] { ++saves; }}};
    // The result is the number of documents saved, and must agree with the callbacks that really
    // ran.
    EXPECT_EQ(SaveAllDocuments(documents), 1);
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_NE(BoxText(0).find("Save All"), std::string::npos);
}

// Fixture for starting the assessment program. Install writes the registry value that names its
// folder, and Driver attaches a fake MIDI driver of a chosen version. The message box log, the
// shell log, the registry value and the driver binding are all process-wide, so SetUp empties the
// logs and TearDown undoes the rest.
class AssessmentProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("stv_assessment_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        // The tests compare the logs with absolute counts, so entries left by earlier tests would
        // break them. A leftover scripted answer could likewise reply to the wrong box.
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        StvClearShellExecuteLog();
    }
    void TearDown() override
    {
        // Runs after every test of the fixture, also after one that attached no driver.
        StvMidiBinding::Detach();
        HKEY key = nullptr;
        // Opened, not created: a test that never got as far as Install leaves no key to tidy. Only
        // the value is deleted; the key itself stays.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessitron\\QPA", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "InstallPath");
            RegCloseKey(key);
        }
        StvClearMessageBoxScript();
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(folder_, ignored);
    }
    // Registers the folder as the install path. Without withFile the registry names a folder that
    // holds no program, which is the half-installed case.
    void Install(bool withFile)
    {
        // The stored path ends in a slash; the launch test expects the folder and QPA.exe joined
        // by just one.
        const std::string path = folder_.string() + "/";
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessitron\\QPA", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The length of a REG_SZ value includes the terminating zero, hence the size plus one.
        RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       DWORD(path.size() + 1));
        RegCloseKey(key);
        if (withFile)
            std::ofstream(folder_ / "QPA.exe") << "program";
    }
    // Takes plain function pointers, so the lambdas passed in must capture nothing. A null
    // vocatrix keeps the answer of the complete fake table.
    void Driver(uint32_t (*version)(char*, unsigned), bool (*vocatrix)())
    {
        StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
        procs.StvMIDIDriverVersion = version;
        if (vocatrix)
            procs.StvGetUseVocatrix = vocatrix;
        // The fixture's address serves only as a non-null module handle; no library is loaded.
        ASSERT_TRUE(StvMidiBinding::Attach(reinterpret_cast<HMODULE>(this), procs));
    }
    fs::path folder_;
};

TEST_F(AssessmentProgram, AMissingProgramFileIsReportedAndNothingStarts)
{
    Install(false);
    EXPECT_FALSE(LaunchAssessmentProgram());
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_NE(BoxText(0).find("not installed"), std::string::npos);
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
}

TEST_F(AssessmentProgram, ADriverOlderThanItNeedsKeepsItFromStartingEvenWhenItsFileExists)
{
    // With the path and the file both in place, only the driver's version is left as a reason to
    // refuse.
    Install(true);
    // One below the version the next test accepts: 0x09000201 is refused and 0x09000202 passes,
    // which pins the limit exactly.
    Driver([](char*, unsigned) -> uint32_t { return 0x09000201; }, nullptr);
    EXPECT_FALSE(LaunchAssessmentProgram());
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_NE(BoxText(0).find("too old"), std::string::npos);
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
}

TEST_F(AssessmentProgram, ADriverRecentEnoughStartsItAfterTheMicrophoneQuestion)
{
    Install(true);
    Driver([](char*, unsigned) -> uint32_t { return 0x09000202; }, [] { return true; });
    // Cancel at the microphone question must stop the launch before the shell is called; OK in the
    // second round lets it go on.
    StvPushMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(LaunchAssessmentProgram());
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
    StvPushMessageBoxAnswer(IDOK);
    EXPECT_TRUE(LaunchAssessmentProgram());
    // The log is not cleared between the two launches, so one entry covers both: none from the
    // cancelled one, one from the accepted one.
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    StvShellExecuteRecord record{};
    StvGetShellExecuteLog(0, &record);
    EXPECT_EQ(std::string(record.file), (folder_ / "QPA.exe").string());
}

// The state a command's menu item gets from the frame's table.
CCmdUI StateOf(CMainFrame& frame, UINT id, BOOL* handled)
{
    CCmdUI ui;
    ui.m_nID = id;
    // A value no handler sets for an unticked item, so a 0 read back shows that the table really
    // wrote it.
    ui.m_nCheck = -1;
    *handled = RouteFrameCommandTable(frame, id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
}

TEST(MainFrameCommandTable, MidiThruSwitchesBetweenOffAndModeThreeAndIsTickedWhileOn)
{
    const int32_t saved = GetThruChannelMode();
    CMainFrame frame;
    BOOL handled = FALSE;
    // Starts from a known mode, since the saved one may be any; the last line puts that one back.
    SetThruChannelMode(kThruOff);
    EXPECT_EQ(StateOf(frame, kCommandMidiThru, &handled).m_nCheck, 0);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(RouteFrameCommandTable(frame, kCommandMidiThru, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(GetThruChannelMode(), 3);
    EXPECT_EQ(StateOf(frame, kCommandMidiThru, &handled).m_nCheck, 1);
    // From any other mode thru goes off; the next switch gives mode 3 again.
    SetThruChannelMode(kThruFixedChannel);
    ToggleMidiThru();
    EXPECT_EQ(GetThruChannelMode(), kThruOff);
    ToggleMidiThru();
    EXPECT_EQ(GetThruChannelMode(), 3);
    SetThruChannelMode(saved);
}

TEST(MainFrameCommandTable, OptionSwitchesInvertTheirOptionAndTickTheItem)
{
    CMainFrame frame;
    for (const auto& [id, option] : {std::pair<UINT, int32_t>{kCommandOption266, 266},
                                     std::pair<UINT, int32_t>{kCommandOption221, 221}}) {
        const int32_t saved = GetProgramOptionValue(option);
        // Forced to 0 so that the two commands below give 0, 1, 0 whatever the option was before.
        SetProgramOptionValue(option, 0);
        BOOL handled = FALSE;
        EXPECT_EQ(StateOf(frame, id, &handled).m_nCheck, 0) << id;
        EXPECT_TRUE(RouteFrameCommandTable(frame, id, CN_COMMAND, nullptr, nullptr)) << id;
        EXPECT_EQ(GetProgramOptionValue(option), 1) << id;
        EXPECT_EQ(StateOf(frame, id, &handled).m_nCheck, 1) << id;
        RouteFrameCommandTable(frame, id, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(GetProgramOptionValue(option), 0) << id;
        SetProgramOptionValue(option, saved);
    }
}

TEST(MainFrameCommandTable, DocumentCommandsWaitForADocumentAndIdsWithoutEffectStayEnabled)
{
    CMainFrame frame;
    BOOL handled = FALSE;
    for (UINT id : {UINT(kCommandSaveAll), UINT(kCommandCloseAll), UINT(kCommandItemSelectionSwitch), UINT(kNotexioExportCommand)}) {
        // Handled and disabled are separate answers: the table takes the update request itself,
        // and greys the item because no document is open.
        EXPECT_FALSE(StateOf(frame, id, &handled).m_bEnabled) << id;
        EXPECT_TRUE(handled) << id;
    }
    for (UINT id : {11712u, 11739u, 35017u, 60304u, 58573u}) {
        const CCmdUI ui = StateOf(frame, id, &handled);
        EXPECT_TRUE(handled) << id;
        EXPECT_TRUE(ui.m_bEnabled) << id;
        // The command is reported as handled although it has no effect, so it is not routed any
        // further.
        EXPECT_TRUE(RouteFrameCommandTable(frame, id, CN_COMMAND, nullptr, nullptr)) << id;
    }
    // Ids of other owners route on: the palettes' switches and the unknown.
    for (UINT id : {30001u, 30015u, 12345u, 49005u})
        EXPECT_FALSE(RouteFrameCommandTable(frame, id, CN_COMMAND, nullptr, nullptr)) << id;
}

TEST(MainFrameCommandTable, HelpMenuPagesReportAFailingShellOnlyWhereTheyShouldAndEveryItemIsEnabled)
{
    if (!ResourceLibraryHandle) {
        ASSERT_TRUE(LoadResourceLibrary());
    }
    CMainFrame frame;
    struct Case {
        UINT id;
        bool reported;
    };
    for (const Case& c : {Case{kCommandNewsPage, false}, Case{kCommandGuidePage, false},
                          Case{kCommandSupportSite, false}, Case{kCommandForumPage, true},
                          Case{kCommandHelpPage, true}, Case{kCommandSupportPage, true}}) {
        StvClearMessageBoxLog();
        StvClearShellExecuteLog();
        StvClearShellExecuteScript();
        // Every case gets a shell that fails. All six pages must try to open once, but only those
        // marked as reported may show a box.
        StvPushShellExecuteAnswer(SE_ERR_NOASSOC);
        CCmdUI ui;
        // Starts disabled, so the TRUE checked below can only come from the handler.
        ui.m_bEnabled = FALSE;
        EXPECT_TRUE(RouteMainFrameCommand(frame, c.id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << c.id;
        EXPECT_TRUE(ui.m_bEnabled) << c.id;
        EXPECT_TRUE(RouteMainFrameCommand(frame, c.id, CN_COMMAND, nullptr, nullptr)) << c.id;
        EXPECT_EQ(StvShellExecuteLogCount(), 1) << c.id;
        EXPECT_EQ(StvMessageBoxLogCount(), c.reported ? 1 : 0) << c.id;
    }
    StvClearShellExecuteScript();
    StvClearShellExecuteLog();
    // A handler probe runs nothing.
    int probe = 0;
    // A non-null last argument asks only whether a handler exists. The answer is still TRUE, and
    // the shell log emptied just above must stay empty.
    EXPECT_TRUE(RouteMainFrameCommand(frame, kCommandNewsPage, CN_COMMAND, nullptr, &probe));
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
}

// A tool that notes what it is told.
class NotingTool : public StavioTool {
public:
    NotingTool() : StavioTool(STID_Text, 0) {}
    bool OnBeforeModalCommand() override { return Note("before modal"); }
    bool OnAfterModalCommand() override { return Note("after modal"); }
    bool OnDeactivate(int32_t) override { return Note("deactivate"); }
    bool OnActivate(int32_t) override { return Note("activate"); }
    std::vector<std::string> told;

private:
    // Keeps the calls in order and returns true, so each override can record and answer in one
    // statement.
    bool Note(const char* what)
    {
        told.push_back(what);
        return true;
    }
};

TEST(MainFrameCommandTable, CommandsOutsideTheToolTellTheCurrentToolBeforeAndAfterWhileAScoreWindowIsCurrent)
{
    const int32_t savedThru = GetThruChannelMode();
    const int32_t savedTool = GetToolManager().GetCurrentToolID();
    const bool savedEnabled = GetToolManager().IsEnabled();
    CMainFrame frame;
    CWnd* savedMain = AfxGetMainWnd();
    AfxSetMainWnd(&frame);
    NotingTool tool;
    // The table is given the address of a local object, so the tool has to be removed again before
    // this test returns.
    ToolTable::AddTool(&tool);
    GetToolManager().SetCurrentToolID(STID_Text);
    GetToolManager().SetEnabled(true);
    TheToolDispatchState.activatedToolId = STID_Text;

    // Without a score window the tool hears nothing.
    RouteFrameCommandTable(frame, kCommandMidiThru, CN_COMMAND, nullptr, nullptr);
    // Also shows that the set-up above left no note of its own, so the later comparisons start
    // from an empty list.
    EXPECT_TRUE(tool.told.empty());

    // A plain window that is never shown is enough: what matters is that the music window items
    // are not null.
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetMusicWindowItems(window, window);
    RouteFrameCommandTable(frame, kCommandMidiThru, CN_COMMAND, nullptr, nullptr);
    // The whole list is compared, which proves the order and also that this command does not
    // deactivate the tool.
    EXPECT_EQ(tool.told, (std::vector<std::string>{"before modal", "after modal"}));
    tool.told.clear();
    // The input set-up is the driver's own dialog: it runs with one loaded.
    int driver = 0;
    ASSERT_TRUE(StvMidiBinding::Attach(reinterpret_cast<HMODULE>(&driver), fake_midi_procs::MakeCompleteFakeMidiProcs()));
    RouteFrameCommandTable(frame, kCommandMidiInputSetup, CN_COMMAND, nullptr, nullptr);
    StvMidiBinding::Detach();
    // This command uses the other pair of calls: the tool is deactivated and activated again, and
    // hears nothing of a modal command.
    EXPECT_EQ(tool.told, (std::vector<std::string>{"deactivate", "activate"}));

    // Cleared before the window is destroyed, so that the shared state never holds a dead handle.
    SetMusicWindowItems(nullptr, nullptr);
    DestroyWindow(window);
    TheToolDispatchState = ToolDispatchState();
    ToolTable::RemoveTool(&tool);
    GetToolManager().SetEnabled(savedEnabled);
    GetToolManager().SetCurrentToolID(savedTool);
    AfxSetMainWnd(savedMain);
    SetThruChannelMode(savedThru);
}

TEST(MainFrameCommandTable, TheNewDocumentItemsNameTheDefaultAndAMissingDefaultFileIsNoError)
{
    if (!ResourceLibraryHandle) {
        ASSERT_TRUE(LoadResourceLibrary());
    }
    const int32_t saved = GetProgramOptionValue(267);
    char savedName[260] = {};
    std::snprintf(savedName, sizeof savedName, "%s", DefaultFileName);
    // A name with no file behind it, so that the command has to cope with a missing default. The
    // old name was copied first because this buffer is overwritten in place.
    std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", "no-such-default.stv");
    SCStvMultiDocTemplate documents;
    AfxSetDocTemplate(&documents);
    CMainFrame frame;

    // Option 267 decides which of the two items carries "(default)": 0 marks the default document,
    // 1 the template.
    SetProgramOptionValue(267, 0);
    EXPECT_EQ(NewFromDefaultMenuText(), "&New Default Document (default)");
    EXPECT_EQ(NewFromTemplateMenuText(), "New from &Template...");
    BOOL handled = FALSE;
    EXPECT_EQ(StateOf(frame, kCommandNewFromDefault, &handled).m_text, NewFromDefaultMenuText());
    SetProgramOptionValue(267, 1);
    EXPECT_EQ(NewFromDefaultMenuText(), "&New Default Document");
    EXPECT_EQ(NewFromTemplateMenuText(), "New from &Template... (default)");

    // With templates first, 32615 does nothing; 32771 without its default
    // file makes the new score File > New makes, and says nothing of the file.
    StvClearMessageBoxLog();
    // Handled all the same: the command returns TRUE while no document and no box appears.
    EXPECT_TRUE(RouteFrameCommandTable(frame, kCommandNewFromDefaultUnlessTemplates, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_TRUE(documents.Documents().empty());
    EXPECT_TRUE(RouteFrameCommandTable(frame, kCommandNewFromDefault, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << (StvMessageBoxLogCount() > 0 ? BoxText(0) : "");
    // Leaves no document open, so the empty list checked after the cancelled dialog means that
    // nothing was opened there.
    documents.CloseAllDocuments();

    // A cancelled open dialog opens nothing.
    StvClearOpenFileScript();
    // A null answer stands for Cancel in the scripted open dialog.
    StvPushOpenFileAnswer(nullptr);
    EXPECT_TRUE(RouteFrameCommandTable(frame, kCommandOpenFiles, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(documents.Documents().empty());
    StvClearOpenFileScript();

    // The template is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    AfxSetDocTemplate(nullptr);
    std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", savedName);
    SetProgramOptionValue(267, saved);
}

}  // namespace
}  // namespace main_frame_commands_test

namespace main_frame_commands_test {
namespace {

// Plays the user in the modal dialog: inverts the check box, then presses OK. The user pointer is
// the caller's run counter; other dialogs are neither answered nor counted.
void AnswerNudgeOptions(HWND dialog, int templateId, void* user)
{
    if (templateId != kNudgeOptionsDialog)
        return;
    ++*static_cast<int*>(user);
    // Inverted, not simply ticked, so the result depends on what the dialog loaded: a stored false
    // shows an empty box, which is ticked here and stored as true.
    CheckDlgButton(dialog, kNudgeInvertCheck,
                   IsDlgButtonChecked(dialog, kNudgeInvertCheck) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
}

}  // namespace

TEST(MainFrameCommandTable, TheEditMenusNudgeOptionsOpenTheirDialogWithoutAScore)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    const bool kept = GetInvertShiftConstraint();
    SetInvertShiftConstraint(false);
    CMainFrame frame;
    BOOL handled = FALSE;
    EXPECT_TRUE(StateOf(frame, kNudgeOptionsCommand, &handled).m_bEnabled);
    EXPECT_TRUE(handled);
    int runs = 0;
    StvSetModalDialogDriver(AnswerNudgeOptions, &runs);
    EXPECT_TRUE(RouteFrameCommandTable(frame, kNudgeOptionsCommand, CN_COMMAND, nullptr, nullptr));
    // Taken out as soon as the command returns, since the driver holds the address of the local
    // counter.
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(GetInvertShiftConstraint()) << "the dialog's OK stored its box";
    SetInvertShiftConstraint(kept);
}

}  // namespace main_frame_commands_test
