// The application object started and ended inside the test: the order of its
// start-up and exit steps, the resources those steps load by id, and the
// system profile left empty in the settings folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "saved_folders.h"
#include "velmar/datacheck/combined_data_check.h"
#include "stv/entrytools/simple_entry_tool_proc.h"
#include "stv/percussion/percussion_input_maps_dialog.h"
#include "stv/percussion/percussion_menus.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/midi_driver_start.h"
#include "stv/dialogs/sc_stv_tip_dlg.h"
#include "stv/shell/stavio_app.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/ui/sc_menu.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/playback/entry_midi_input.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"
#include "mfc/afxdisp.h"
#include "win32/commctrl.h"
#include "win32/mmsystem.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace application_start_test {
namespace {

namespace fs = std::filesystem;

// An environment variable set for the test and put back afterwards.
class ScopedEnvironment {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer hold it afterwards.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        // A variable that was not set before is removed again, not left behind as an empty one.
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; the tests pass
    // literals.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// Gives each test a settings folder and environment of its own, runs the application from start to
// exit in StartAndEnd, and keeps what could be seen while it ran, because windows, classes and
// driver are gone by the time the test makes its checks.
class ApplicationStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so it needs a string it may change.
        std::string pattern = (fs::temp_directory_path() / "stv-appstart-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The runtime folder is made here, while the config folder is left for the start to
        // create.
        fs::create_directories(root_ / "runtime");
        // The variables have to be in place before a test starts the application, or it would use
        // the real settings of the user.
        config_ = std::make_unique<ScopedEnvironment>("STV_CONFIG_HOME", (root_ / "config").string());
        runtime_ = std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", (root_ / "runtime").string());
        headless_ = std::make_unique<ScopedEnvironment>("STV_HEADLESS", "1");
        std::snprintf(savedIni_, sizeof savedIni_, "%s", ProgramIniPath);
        // The start installs the data check's merger of duplicate
        // definitions; a later test finds the one it found.
        keptMerger_ = SetDefinitionMerger(nullptr);
        // The setter hands back the previous merger, so the current one is read by setting null
        // and putting it straight back.
        SetDefinitionMerger(keptMerger_);
    }
    void TearDown() override
    {
        // The quit message of the closed frame is not left for other tests.
        MSG message;
        // A null window and an empty range take messages of any kind, and PeekMessageA returns at
        // once when the queue is empty, where GetMessageA would wait.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", savedIni_);
        SetDefinitionMerger(keptMerger_);
        // The exit has a step for the resource library, so it is loaded again and made the current
        // source of resources for the tests that follow.
        LoadResourceLibrary();
        AfxSetResourceHandle(ResourceLibraryHandle);
        headless_.reset();
        runtime_.reset();
        config_.reset();
        std::error_code ignored;
        // With an error code the removal does not throw, so a leftover file cannot fail a test
        // that passed.
        fs::remove_all(root_, ignored);
    }

    // Starts the application with the command line and closes its main
    // frame the way the user would, then ends it; answers the exit code.
    int StartAndEnd(SCStavioApp& app, const char* commandLine)
    {
        app.m_lpCmdLine = commandLine;
        // When either start-up call fails, the exit still runs but started_ stays false; that is
        // why the tests assert started_ before trusting the other values.
        if (!app.InitApplication())
            return app.ExitInstance();
        if (!app.InitInstance())
            return app.ExitInstance();
        started_ = true;
        // The hook runs before the values below are taken and before the frame closes, so it finds
        // the program fully started.
        if (whileRunning_)
            whileRunning_();
        // If the main window is missing or of another class this is null: nothing is closed, and
        // the menu count and key flag keep their earlier values.
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        WNDCLASSA record{};
        // The classes must be asked for now, since they are unregistered below. The record is
        // reused, so a handle is taken from it just when its class was found.
        if (GetClassInfoA(GetModuleHandleA(nullptr), "Stavio", &record))
            mainClassIcon_ = record.hIcon;
        if (GetClassInfoA(ResourceLibraryHandle, "StvPlayClass", &record))
            playClassIcon_ = record.hIcon;
        if (GetClassInfoA(GetModuleHandleA(nullptr), "StvSplit", &record))
            splitterCursor_ = record.hCursor;
        // Read before the window closes, because the driver stops with it.
        driverRunning_ = MidiDriverStarted;
        rulerClass_ = GetClassInfoA(nullptr, "StvRuler", &record) != FALSE;
        if (frame) {
            menuItems_ = CountMenuCommands(::GetMenu(frame->GetSafeHwnd()));
            frameKeys_ = frame->m_hAccelTable != nullptr;
            frame->CloseMainWindow(false);
        }
        // The handle is copied first because the exit has a step for the resource library, and the
        // classes registered under it are removed after that.
        HINSTANCE library = ResourceLibraryHandle;
        const int code = app.ExitInstance();
        // A later start in this process registers its classes anew.
        for (const char* name : {"Stavio", "SelHandle", "StvBeat", "StvSplt", "StvBase", "StvDisp", "StvMIDI",
                                 "StvSplit", "StvPlayClass", "StvInstListClass"}) {
            // Each name is tried under both modules; the call for a module that does not own the
            // class fails, and its result is ignored.
            UnregisterClassA(name, GetModuleHandleA(nullptr));
            UnregisterClassA(name, library);
        }
        return code;
    }

    // Adds up the entries of the popups directly under the bar. Separators count, and a nested
    // popup counts as one entry, so popups of 3 and 4 entries give 7. A null bar gives 0, as the
    // loop tests it before asking for a count.
    static int CountMenuCommands(HMENU bar)
    {
        int count = 0;
        for (int i = 0; bar && i < GetMenuItemCount(bar); ++i)
            if (HMENU popup = GetSubMenu(bar, i))
                count += GetMenuItemCount(popup);
        return count;
    }

    // What a test does with the program running, before its window closes.
    std::function<void()> whileRunning_;
    // As a member this is built before SetUp and destroyed after TearDown, so the paths are put
    // back last of all.
    SavedFolders savedFolders_;
    fs::path root_;
    // Held by pointer so that TearDown can end them itself, in reverse order and before the folder
    // they name is removed.
    std::unique_ptr<ScopedEnvironment> config_, runtime_, headless_;
    char savedIni_[260] = {};
    DefinitionMerger keptMerger_ = nullptr;
    bool started_ = false;
    int menuItems_ = 0;
    bool frameKeys_ = false;
    bool rulerClass_ = false;
    bool driverRunning_ = false;
    HICON mainClassIcon_ = nullptr;
    HICON playClassIcon_ = nullptr;
    HCURSOR splitterCursor_ = nullptr;
};

TEST_F(ApplicationStart, StartUpAndExitTakeTheirStepsInOrder)
{
    SCStavioApp app;
    EXPECT_EQ(StartAndEnd(app, "-x"), 0);
    ASSERT_TRUE(started_);
    // The whole list is compared, so a step that is missing, added or moved fails the test. A new
    // step in the application has to be entered here at its place.
    const std::vector<std::string> expected = {
        "single instance", "cursors and icons", "resource library", "window classes", "main window class",
        "common controls", "GDI+", "OLE", "command line", "folders", "recent files", "program options", "default printer", "chord style", "document template", "main frame",
        "housekeeping", "document table", "default fonts", "percussion library", "user folders", "percussion maps", "font annotations", "scrap clips", "dialog hook", "file dialogs", "MIDI driver",
        "plug-in folder", "internal plug-ins",
        "show main frame", "debug settings", "command line documents", "tip of the day", "release single instance",
        "exit: document table", "exit: default printer", "exit: scrap clips", "exit: resource library", "exit: GDI+"};
    EXPECT_EQ(app.Steps(), expected);
    // The mask limits the check to the low 16 bits, which must all be set.
    EXPECT_EQ(StvInitializedCommonControls() & 0xFFFF, 0xFFFFu);
    EXPECT_TRUE(StvAfxControlContainerEnabled());
    EXPECT_FALSE(StvAfxOleStarted());  // ended with the framework's exit
    // The frame carries its menu resource 128; the window classes their
    // icons and cursors.
    EXPECT_GT(menuItems_, 0);
    EXPECT_TRUE(frameKeys_) << "the frame's keys of the resource library";
    EXPECT_TRUE(rulerClass_) << "the plain ruler windows' class, from the start";
    WNDCLASSA gone{};
    EXPECT_FALSE(GetClassInfoA(nullptr, "StvRuler", &gone)) << "and gone at the exit";
    EXPECT_NE(mainClassIcon_, nullptr);
    EXPECT_NE(playClassIcon_, nullptr);
    EXPECT_EQ(StvModuleCursorId(splitterCursor_), 17);
}

TEST_F(ApplicationStart, StartUpReadsTheShippedPercussionLibraryAndBuildsTheNoteTypeMenu)
{
    // Emptied first, so that what is counted afterwards comes from this start and not from an
    // earlier test.
    ClearPercussionLibraryLists();
    SCStavioApp app;
    EXPECT_EQ(StartAndEnd(app, "-x"), 0);
    ASSERT_TRUE(started_);
    EXPECT_GT(CountPercNoteTypes(), 0);
    // One submenu per root group of the shipped file, each with items.
    SCMenu* menu = GetPercussionNoteTypeMenu();
    ASSERT_NE(menu, nullptr);
    // A root group is one that names itself as its parent, and each is expected to have one
    // submenu.
    int roots = 0;
    for (int32_t i = 0; i < CountPercGroupNodes(); ++i)
        roots += GetPercGroupNode(i).parent == GetPercGroupNode(i).code ? 1 : 0;
    EXPECT_EQ(menu->GetItemCount(), roots);
    HMENU drums = GetSubMenu(menu->GetHandle(), 0);
    ASSERT_NE(drums, nullptr);
    EXPECT_GT(GetMenuItemCount(drums), 0);
    // The default map plays the snare on key 38.
    const uint16_t snare = FindPercussionNoteTypeByName("Snare");
    // A name that is not found gives 0. Without this check, a key lookup that also gave 0 would
    // seem to agree with it.
    ASSERT_NE(snare, 0);
    EXPECT_EQ(LibraryTypeForKey(0, 38), snare);
    EXPECT_EQ(LibraryKeyForTypeOfRef(0, snare), 38);
}

namespace application_start_test {

// Runs while the dialog is open. The menu answer is queued before the click, because the click
// opens the popup menu, which has to find an answer waiting.
void ChooseDefaultMapForPortOne(HWND dialog, int, void*)
{
    StvPushPopupMenuAnswer(1);  // library index 0, the default map
    SendDlgItemMessageA(dialog, kPercussionInputMapFirstButton, BM_CLICK, 0, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

}  // namespace application_start_test

TEST_F(ApplicationStart, AKeyPlayedOnAPortSetToTheDefaultMapEntersTheNoteTypeOfThatKey)
{
    // Set before the start, so that the driver step already meets the ports held in memory.
    StvUseMemoryMidi("Cambrel Synth", "Cambrel Keys");
    ClearPercussionLibraryLists();
    // These live outside the hook because they are checked after the program has ended. An ASSERT
    // inside the hook leaves just the hook, and the flags then still hold false for the checks
    // below.
    std::string ini;
    std::string iniText;
    bool inputStarted = false;
    bool received = false;
    MIDIPACKET packet{};
    uint16_t entered = 0;
    const STVLIST<PercussionNoteInfo> keptNotes = LoadedPercussionNotes;
    whileRunning_ = [&] {
        // The shipped library is loaded and its note-type menu built.
        ASSERT_GT(CountPercNoteTypes(), 0);
        ASSERT_GT(GetPercussionNoteTypeMenu()->GetItemCount(), 0);
        // The first logged message box is fetched so that its text can explain a driver that did
        // not load.
        StvMessageBoxRecord box{};
        if (StvMessageBoxLogCount() > 0)
            StvGetMessageBoxLog(0, &box);
        ASSERT_TRUE(StvMidiBinding::IsLoaded()) << box.text;
        char path[260] = {};
        StvMidiBinding::StvGetMIDIIniFilePath(path, sizeof path);
        ini = path;
        ASSERT_FALSE(ini.empty());
        // The keyboard is the driver's first input port.
        ASSERT_TRUE(WritePrivateProfileStringA("MMEDRVR", "InName1", "Cambrel Keys", path));
        // The driver is restarted after the port name is written, so that it runs with the new
        // entry.
        ASSERT_TRUE(RestartMidiDriver());

        // Port 1 is given the default map in the dialog.
        StvSetModalDialogDriver(application_start_test::ChooseDefaultMapForPortOne, nullptr);
        ShowPercussionInputMapsDialog();
        StvSetModalDialogDriver(nullptr, nullptr);
        // Read after the dialog has closed, since the map entries checked at the end come from the
        // choice made in it.
        std::ifstream in(StvPosixPath(ini.c_str()), std::ios::binary);
        iniText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

        // A percussion staff's map shows the snare.
        const uint16_t snare = FindPercussionNoteTypeByName("Snare");
        PercussionNoteInfo shown;
        shown.percNoteType = snare;
        shown.hLev = 6;
        // With the list emptied first, the snare is the one note in the loaded map.
        LoadedPercussionNotes.SetCount(0);
        LoadedPercussionNotes.Add(shown);

        EntryMidiInputState state;
        inputStarted = StartEntryMidiInput(state);
        // The message is packed with its status in the lowest byte: 0x99 is a note-on for channel
        // 10, then key 38 and velocity 100, together 0x642699.
        ASSERT_TRUE(StvMemoryMidiInject(0, DWORD(0x99) | DWORD(38) << 8 | DWORD(100) << 16));
        received = StvMidiBinding::StvRcv(&packet, false);
        // The key is looked up just when a packet came, so entered stays 0 otherwise.
        if (received)
            entered = MapPercussionNote(packet.virtChannel, -1, packet.data[0]);
        StopEntryMidiInput(state);
    };
    SCStavioApp app;
    StartAndEnd(app, "-x");
    ASSERT_TRUE(started_);
    LoadedPercussionNotes = keptNotes;
    StvUseMemoryMidi(nullptr, nullptr);

    EXPECT_TRUE(inputStarted);
    ASSERT_TRUE(received);
    EXPECT_EQ(packet.data[0], 38);
    // Sixteen channels belong to a port: 0 to 15 divide to 0, the first port, and 16 to 31 to 1.
    EXPECT_EQ(packet.virtChannel / 16, 0) << "port 1";
    const uint16_t snare = FindPercussionNoteTypeByName("Snare");
    ASSERT_NE(snare, 0);
    EXPECT_EQ(GetPercNoteTypeData(snare).defaultKey, 38);
    EXPECT_EQ(entered, snare);
    // The INI file reads as text a person can follow.
    EXPECT_NE(iniText.find("[MMEDRVR]"), std::string::npos) << ini << ": " << iniText;
    EXPECT_NE(iniText.find("InPMMPath1="), std::string::npos) << iniText;
    EXPECT_NE(iniText.find("InPMMName1=General MIDI"), std::string::npos) << iniText;
    EXPECT_NE(iniText.find("InName1=Cambrel Keys"), std::string::npos) << iniText;
}

TEST_F(ApplicationStart, TheSimpleEntryToolsAnswerThroughTheirProcedureAfterStartUp)
{
    // The entries are cleared first, so a procedure found afterwards was registered by this start.
    for (int32_t id : {33006, 33100, 33105, 33128})
        GetToolManager().RegisterToolProc(id, nullptr);
    SCStavioApp app;
    EXPECT_EQ(StartAndEnd(app, "-x"), 0);
    ASSERT_TRUE(started_);
    for (int32_t id : {33006, 33100, 33105, 33128})
        EXPECT_EQ(GetToolManager().GetToolProc(id), &SimpleEntryToolProc) << id;
}

TEST_F(ApplicationStart, SwitchNpLeavesTheMidiDriverStepOut)
{
    SCStavioApp app;
    StartAndEnd(app, "-np");
    ASSERT_TRUE(started_);
    const std::vector<std::string>& steps = app.Steps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "MIDI driver"), 0);
    // The neighbouring step is counted too, to show that the switch took out the driver step and
    // not the steps around it.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "dialog hook"), 1);
    EXPECT_EQ(ProgramMidiTimeResolution, 1000);
}

TEST_F(ApplicationStart, TheDriverStartsFromTheDriverFolderUnlessSwitchNAndStopsWithTheMainWindow)
{
    {
        SCStavioApp app;
        // Cleared so that the count of 0 checked below speaks for this start alone.
        StvClearMessageBoxLog();
        StartAndEnd(app, "-x");
        ASSERT_TRUE(started_);
    }
    EXPECT_TRUE(driverRunning_);
    EXPECT_FALSE(MidiDriverStarted);
    char root[64] = {};
    // The default is empty, so a setting that was never written cannot pass for the expected name.
    GetSettingString(kSettingMIDIRoot, "", root, sizeof root);
    EXPECT_STREQ(root, "STVMIDI");
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    {
        SCStavioApp app;
        // Reset because the first run left it true, which would hide a second start that failed.
        started_ = false;
        StartAndEnd(app, "-n");
        ASSERT_TRUE(started_);
    }
    EXPECT_FALSE(driverRunning_);
}

TEST_F(ApplicationStart, AFirstStartLeavesAnEmptySystemProfileAndKeepsAFilledOne)
{
    {
        SCStavioApp app;
        StartAndEnd(app, "-x");
        ASSERT_TRUE(started_);
    }
    const fs::path profile = root_ / "config" / "win.ini";
    // An assertion, because file_size throws when the file does not exist.
    ASSERT_TRUE(fs::exists(profile));
    EXPECT_EQ(fs::file_size(profile), 0u);
    EXPECT_TRUE(fs::exists(root_ / "config" / "Vistel.ini"));

    // A profile that holds text is never emptied by a later start.
    std::ofstream(profile) << "[Other]\nKey=1\n";
    // The stream above is a temporary and closes at the end of its statement, so the 14 bytes
    // written are already counted here.
    const auto size = fs::file_size(profile);
    {
        SCStavioApp app;
        started_ = false;
        StartAndEnd(app, "-x");
        ASSERT_TRUE(started_);
    }
    EXPECT_EQ(fs::file_size(profile), size);
}

// What the tip dialog showed at start-up; the person unticks "show at
// start-up" and closes it.
struct StartUpTip {
    int shown = 0;
    std::string text;
};

// The driver may be called for other dialogs as well: the template id picks out the tip, while OK
// goes to whichever dialog is open. It is posted, so the dialog handles it after this function has
// returned.
void ReadTipAndUntick(HWND dialog, int templateId, void* user)
{
    auto* tip = static_cast<StartUpTip*>(user);
    if (templateId == int(kTipDialogTemplate)) {
        ++tip->shown;
        char text[1000] = "";
        GetDlgItemTextA(dialog, kTipTextItem, text, int(sizeof text));
        tip->text = text;
        CheckDlgButton(dialog, kTipShowAtStartupItem, BST_UNCHECKED);
    }
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(ApplicationStart, TheTipOfTheDayShowsAtStartUpUntilItsBoxIsUnticked)
{
    StartUpTip tip;
    // The driver keeps the address of tip, so tip must outlive both starts, and the driver is
    // taken out before the test ends.
    StvSetModalDialogDriver(ReadTipAndUntick, &tip);
    {
        SCStavioApp app;
        StartAndEnd(app, "-x");
        ASSERT_TRUE(started_);
        const std::vector<std::string>& steps = app.Steps();
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "tip of the day"), 1);
    }
    EXPECT_EQ(tip.shown, 1);
    EXPECT_FALSE(tip.text.empty());
    {
        // The unticked box is remembered: the next start shows no tip.
        SCStavioApp app;
        StartAndEnd(app, "-x");
        const std::vector<std::string>& steps = app.Steps();
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "tip of the day"), 0);
    }
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EQ(tip.shown, 1);
}

TEST_F(ApplicationStart, OpenAndSaveThroughTheEngineShowTheProgramsFileDialogsAfterStartUp)
{
    const VelmarFileServices saved = GetVelmarFileServices();
    // A copy of the present services with just the two dialogs removed: the start has to fill
    // these in, and the others stay usable.
    VelmarFileServices none = saved;
    none.openFileDialog = nullptr;
    none.saveFileDialog = nullptr;
    SetVelmarFileServices(none);
    {
        SCStavioApp app;
        StartAndEnd(app, "-x");
        ASSERT_TRUE(started_);
    }
    const VelmarFileServices after = GetVelmarFileServices();
    EXPECT_NE(after.openFileDialog, nullptr);
    EXPECT_NE(after.saveFileDialog, nullptr);
    SetVelmarFileServices(saved);
}

// Runs without the fixture and without starting the application, so it loads the resource library
// itself.
TEST(ApplicationResources, TheStepsFindTheirCursorsIconsAndMenusById)
{
    ASSERT_TRUE(LoadResourceLibrary());
    HINSTANCE program = GetModuleHandleA(nullptr);
    struct Image {
        bool library;
        bool cursor;
        int id;
    };
    // The program's cursors 1 and 17 and icons 41 and 42; the library's main
    // window icon 128 and hand cursor 127.
    const Image images[] = {{false, true, 1},   {false, true, 17},  {false, false, 41},
                            {false, false, 42}, {true, false, 128}, {true, true, 127}};
    for (const Image& image : images) {
        HINSTANCE module = image.library ? ResourceLibraryHandle : program;
        if (image.cursor) {
            HCURSOR cursor = LoadCursorA(module, MAKEINTRESOURCEA(image.id));
            // Asserted so that the comparisons below cannot succeed on two null handles.
            ASSERT_NE(cursor, nullptr) << image.id;
            EXPECT_EQ(StvModuleCursorId(cursor), image.id);
            EXPECT_EQ(LoadCursorA(module, MAKEINTRESOURCEA(image.id)), cursor) << "one handle per id";
        } else {
            HICON icon = LoadIconA(module, MAKEINTRESOURCEA(image.id));
            EXPECT_NE(icon, nullptr) << image.id;
            DestroyIcon(icon);
        }
    }
    // Ids that no module holds leave the item without one.
    EXPECT_EQ(LoadCursorA(program, MAKEINTRESOURCEA(9999)), nullptr);
    EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCEA(9999)), nullptr);
    EXPECT_EQ(LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(9999)), nullptr);

    // The frame's menu 128 and the document template's menu 129.
    struct MenuCase {
        int id;
        std::vector<std::string> popups;
        UINT command;  // one command it holds
    };
    const MenuCase menus[] = {{128, {"&File", "&Help"}, 57601},
                              {129, {"&File", "&Edit", "&Plug-ins", "&Document", "&Staff", "&Options", "&MIDI", "&Tools", "V&iew", "&Window", "&Help", "De&veloper"}, 57603}};
    for (const MenuCase& m : menus) {
        HMENU bar = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(m.id));
        ASSERT_NE(bar, nullptr) << m.id;
        // Asserted because the loop below reads the titles by position up to the expected number.
        ASSERT_EQ(GetMenuItemCount(bar), int(m.popups.size())) << m.id;
        for (size_t i = 0; i < m.popups.size(); ++i) {
            char title[64] = {};
            // The title comes with its ampersand, which marks the access key, so a changed key
            // fails the comparison too.
            GetMenuStringA(bar, UINT(i), title, sizeof title, MF_BYPOSITION);
            EXPECT_EQ(std::string(title), m.popups[i]) << m.id;
        }
        // GetMenuState answers -1 for a command it cannot find, and by command it searches the
        // popups as well as the bar.
        EXPECT_NE(GetMenuState(bar, m.command, MF_BYCOMMAND), UINT(-1)) << m.id;
        // The separator of the File popup is kept.
        HMENU file = GetSubMenu(bar, 0);
        // A separator has the id 0, whereas an entry that opens a submenu gives -1 and is not
        // mistaken for one.
        bool separator = false;
        for (int i = 0; i < GetMenuItemCount(file); ++i)
            separator = separator || GetMenuItemID(file, i) == 0;
        EXPECT_TRUE(separator) << m.id;
        // The menu was never attached to a window, so it has to be destroyed here; its popups go
        // with it.
        DestroyMenu(bar);
    }
}

}  // namespace
}  // namespace application_start_test
