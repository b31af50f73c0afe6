#include "stv/options/program_options.h"
#include "stv/shell/stavio_app.h"

#include "stv/clip/scrap_clip.h"
#include "stv/shell/dialog_commands.h"
#include "stv/plugins/plugin_clips.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "stv/dialogs/shape_grid.h"
#include "stv/library/definition_management.h"
#include "stv/library/duplicate_definitions.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "stv/dialogs/worksheet_conflicts_dialog.h"
#include "stv/markingtools/base_line_window.h"
#include "stv/measuretools/beat_chart_window.h"
#include "stv/measuretools/split_point_window.h"
#include "stv/midifile/midi_window.h"
#include "stv/mixer/mixer_window_controller.h"
#include "stv/shell/auto_save.h"
#include "stv/shell/command_line_info.h"
#include "stv/shell/debug_menu.h"
#include "stv/shell/first_run_housekeeping.h"
#include "stv/shell/key_pretranslation.h"
#include "stv/shell/main_frame.h"
#include "stv/dialogs/sc_stv_tip_dlg.h"
#include "stv/shell/midi_driver_start.h"
#include "stv/shell/ruler_window.h"
#include "stv/shell/splash_window.h"
#include "stv/ui/update_check.h"
#include "stv/percussion/percussion_menus.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/view_refresh.h"
#include "stv/tools/startup_globals.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_registration.h"
#include "stv/ui/bitmap_controls.h"
#include "stv/ui/debug_settings_file.h"
#include "stv/ui/file_dialogs.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/services/progress_services.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/settings_access.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/db/document_table.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/format_time_text.h"
#include "velmar/options/default_fonts.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/locale_helpers.h"
#include "velmar/util/platform_services.h"
#include "mfc/afxdisp.h"
#include "win32/commctrl.h"
#include "win32/gdiplus_flat.h"
#include "win32/path_map.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

int32_t ChordSymbolStyle = 0;

namespace {

constexpr int kCopyDataClassNameLength = 40;
constexpr int kChordRegionGermany = 3;
constexpr int kChordStyleGermanNames = 3;
constexpr UINT kStartFlagTimingCommand = 49022;
constexpr UINT kStartFlagSecondCommand = 18;
constexpr int kMusicFontNameStringId = 2107;
constexpr int kMusicFontMissingText = IDS_MUSIC_FONT_MISSING_TEXT;
constexpr int kMainFrameResource = 128;
constexpr DWORD kFrameAddToTitle = 0x8000;  // FWS_ADDTOTITLE
constexpr const char* kRunUnitTestsSetting = "DebugOpts.RunUnitTestsAtLaunch";

constexpr DWORD kAllCommonControlClasses = 0xFFFF;
constexpr UINT kSystemApplicationIcon = 32512;  // IDI_APPLICATION
constexpr int kMainWindowIcon = 128;            // of the resource library
constexpr int kInstrumentListIcon = 41;
constexpr int kPlaybackIcon = 42;

HCURSOR g_programCursor1 = nullptr;
HCURSOR g_programCursor17 = nullptr;
HICON g_applicationIcon = nullptr;
HICON g_instrumentListIcon = nullptr;
HICON g_playbackIcon = nullptr;

// The system's own profile file is there, empty, before anything reads it,
// as on a system that keeps its settings elsewhere.
void EnsureSystemProfileFile()
{
    const std::filesystem::path folder(StvSettingsFolder());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / "win.ini";
    if (!std::filesystem::exists(file, error))
        std::ofstream(file, std::ios::binary | std::ios::app);
}

std::string AppString(int id, int size = 260)
{
    std::string text(size_t(size) + 1, '\0');
    const int length = LoadStringA(GetModuleHandleA(nullptr), UINT(id), text.data(), size + 1);
    text.resize(size_t(length > 0 ? length : 0));
    return text;
}

bool VersionRecord(OSVERSIONINFOA* info)
{
    std::memset(info, 0, sizeof *info);
    info->dwOSVersionInfoSize = sizeof *info;
    return GetVersionExA(info) != FALSE;
}

struct WindowClassRow {
    int nameId;
    UINT style;
    int extraBytes;
    bool programCursor1;
    bool programCursor17;
    int brush;
    WNDPROC procedure = nullptr;  // the default procedure when none
};

// The windows of the measure, display and MIDI tools. The MIDI window keeps
// its data's address in a pointer-sized window word.
constexpr WindowClassRow kWindowClasses[] = {
    {2004, CS_SAVEBITS | CS_DBLCLKS, 4, true, false, 6, BeatChartWindowProc},
    {2005, CS_SAVEBITS | CS_DBLCLKS, 0, true, false, 6, SplitPointWindowProc},
    {2006, CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 8, false, false, 6, BaseLineWindowProc},
    {2010, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, int(sizeof(LONG_PTR)), false, false, 6, MidiWindowProc},
    {2011, CS_HREDRAW | CS_VREDRAW, 0, false, true, 11, MidiSplitterProc},
};

void RegisterProgramWindowClasses(HINSTANCE program)
{
    for (const WindowClassRow& row : kWindowClasses) {
        const std::string name = AppString(row.nameId);
        WNDCLASSA record{};
        record.style = row.style;
        record.lpfnWndProc = row.procedure ? row.procedure : DefWindowProcA;
        record.cbWndExtra = row.extraBytes;
        record.hInstance = program;
        record.hIcon = g_applicationIcon;
        record.hCursor = row.programCursor1   ? g_programCursor1
                         : row.programCursor17 ? g_programCursor17
                                               : LoadCursorA(nullptr, IDC_ARROW);
        record.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(row.brush));
        record.lpszClassName = name.c_str();
        RegisterClassA(&record);
    }
    // The display controls' class (string 2007) runs their own procedure.
    RegisterDisplayControlClass(program);
    for (const int id : {2017, 2018}) {
        WNDCLASSA record{};
        if (!GetClassInfoA(nullptr, "#32770", &record))
            continue;
        const std::string name = AppString(id);
        record.style &= ~UINT(CS_GLOBALCLASS);
        record.hIcon = id == 2017 ? g_playbackIcon : g_instrumentListIcon;
        if (id == 2018)
            record.style |= CS_HREDRAW | CS_VREDRAW;
        record.hInstance = ResourceLibraryHandle;
        record.lpszClassName = name.c_str();
        RegisterClassA(&record);
    }
}

}  // namespace

bool IsWindowsNT()
{
    OSVERSIONINFOA info;
    return VersionRecord(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool IsWindowsNT4OrOlder()
{
    OSVERSIONINFOA info;
    return VersionRecord(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion <= 4;
}

bool IsWindowsVistaOrLater()
{
    OSVERSIONINFOA info;
    return VersionRecord(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6;
}

SCStavioApp::SCStavioApp() : CWinApp("StavioVistel") {}

SCStavioApp::~SCStavioApp()
{
    EndShutdown();
    if (m_mainMutex)
        CloseHandle(m_mainMutex);
    m_mainMutex = nullptr;
}

void SCStavioApp::SetMainWindow(CWnd* window)
{
    m_pMainWnd = window;
    AfxSetMainWnd(window);
    MainWindowHandle = window ? window->GetSafeHwnd() : nullptr;
    // The options were applied before there was a window to own the timer.
    if (MainWindowHandle && AutoSaveOn && AutoSaveTimerRunning)
        StartAutoSaveTimer();
}

bool SCStavioApp::CheckSingleInstance(const char* commandLine)
{
    m_mainMutex = CreateMutexA(nullptr, TRUE, kMainMutexName);
    if (!m_mainMutex)
        return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // The first instance holds the lock until it has started, its tip of
    // the day closed. A person starting the program again waits for that; a
    // run without a screen ends by itself and may not wait on a window
    // elsewhere that nobody closes: after a while it goes on alone.
    if (WaitForSingleObject(m_mainMutex, m_endAfterCommandLineDocuments ? kHeadlessHandOverWaitMs : INFINITE) !=
        WAIT_OBJECT_0) {
        m_runAlone = true;
        return false;
    }
    m_shutdownMutex = CreateMutexA(nullptr, TRUE, kShutdownMutexName);
    if (m_shutdownMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        // The running instance is closing: start anew once it has gone. Its
        // close may be asking its person whether to save, for as long as
        // they take; a run without a screen does not wait on that and goes
        // on alone after a while.
        if (WaitForSingleObject(m_shutdownMutex, m_endAfterCommandLineDocuments ? kHeadlessHandOverWaitMs : INFINITE) !=
            WAIT_OBJECT_0) {
            CloseHandle(m_shutdownMutex);
            m_shutdownMutex = nullptr;
            ReleaseMutex(m_mainMutex);
            m_runAlone = true;
            return false;
        }
        EndShutdown();
        return false;
    }
    const std::string className = AppString(kMainWindowClassStringId, kCopyDataClassNameLength);
    if (HWND running = FindWindowA(className.c_str(), nullptr)) {
        const char* text = commandLine ? commandLine : "";
        COPYDATASTRUCT data{};
        data.dwData = 0;
        data.cbData = DWORD(std::strlen(text) + 1);
        data.lpData = const_cast<char*>(text);
        m_handOverTaken = SendMessageA(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) != 0;
    }
    EndShutdown();
    ReleaseMutex(m_mainMutex);
    return true;
}

bool SCStavioApp::BeginShutdown()
{
    // Nothing is handed over to a run alone, so its close waits for no
    // hand-over; the shutdown lock it would find is another instance's,
    // held while that one asks its own questions.
    if (m_runAlone)
        return true;
    HANDLE mutex = CreateMutexA(nullptr, TRUE, kShutdownMutexName);
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS) {
        if (m_shutdownMutex && m_shutdownMutex != mutex)
            CloseHandle(m_shutdownMutex);
        m_shutdownMutex = mutex;
        return true;
    }
    CloseHandle(mutex);
    return false;
}

void SCStavioApp::EndShutdown()
{
    if (!m_shutdownMutex)
        return;
    ReleaseMutex(m_shutdownMutex);
    CloseHandle(m_shutdownMutex);
    m_shutdownMutex = nullptr;
}

void SCStavioApp::ReleaseAtEnd()
{
    DeleteScrapClipFiles();
    DeletePlugInClipFiles();
    EndShutdown();
    if (m_mainMutex)
        CloseHandle(m_mainMutex);
    m_mainMutex = nullptr;
}

void SCStavioApp::SetChordStyleFromLocale(int regionCode)
{
    ChordSymbolStyle = regionCode == kChordRegionGermany ? kChordStyleGermanNames : 0;
}

BOOL SCStavioApp::InitApplication()
{
    m_hInstance = GetModuleHandleA(nullptr);
    if (!m_runAlone && CheckSingleInstance(m_lpCmdLine)) {
        m_handedOver = true;
        return FALSE;
    }
    if (m_nothingToDo) {
        ReleaseMutex(m_mainMutex);
        return FALSE;
    }
    Step("single instance");
    // A missing cursor or icon leaves the window class without it.
    g_programCursor17 = LoadCursorA(m_hInstance, MAKEINTRESOURCEA(17));
    g_programCursor1 = LoadCursorA(m_hInstance, MAKEINTRESOURCEA(1));
    g_applicationIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(kSystemApplicationIcon));
    g_instrumentListIcon = LoadIconA(m_hInstance, MAKEINTRESOURCEA(kInstrumentListIcon));
    g_playbackIcon = LoadIconA(m_hInstance, MAKEINTRESOURCEA(kPlaybackIcon));
    Step("cursors and icons");
    if (!LoadResourceLibrary()) {
        ReportVelmarError(kResourceLibraryMissingError, kResourceLibraryName);
        m_startFailed = true;
        return FALSE;
    }
    AfxSetResourceHandle(ResourceLibraryHandle);
    Step("resource library");
    RegisterProgramWindowClasses(m_hInstance);
    RegisterBitmapControlClasses(m_hInstance);
    // The plain ruler windows share their digit strips from here to the exit.
    RegisterRulerClass();
    Step("window classes");
    WNDCLASSA handle{};
    handle.lpfnWndProc = DefWindowProcA;
    handle.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    handle.lpszClassName = "SelHandle";
    RegisterClassA(&handle);
    const std::string mainClass = AppString(kMainWindowClassStringId, kCopyDataClassNameLength);
    WNDCLASSA main{};
    main.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    main.lpfnWndProc = AfxWndProc;
    main.hInstance = m_hInstance;
    main.hIcon = LoadIconA(ResourceLibraryHandle, MAKEINTRESOURCEA(kMainWindowIcon));
    main.hCursor = g_programCursor1;
    main.lpszClassName = mainClass.c_str();
    if (!RegisterClassA(&main)) {
        MessageBoxA(nullptr, "Failed to register main window class!", nullptr, MB_OK | MB_ICONERROR);
        m_startFailed = true;
        return FALSE;
    }
    Step("main window class");
    return CWinApp::InitApplication();
}

BOOL SCStavioApp::InitInstance()
{
    SetStartupGlobals();
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), kAllCommonControlClasses};
    InitCommonControlsEx(&controls);
    Step("common controls");
    Gdiplus::GdiplusStartupInput input;
    m_gdiplusStarted = GdiplusStartup(&m_gdiplusToken, &input, nullptr) == Gdiplus::Ok;
    Step("GDI+");
    if (!AfxOleInit()) {
        m_startFailed = true;
        return FALSE;
    }
    AfxEnableControlContainer();
    Step("OLE");
    SetRegistryKey("Tessitron\\StavioVistel");
    WaitCursor = LoadCursorA(nullptr, IDC_WAIT);
    auto info = std::make_unique<SCCommandLineInfo>();
    ParseCommandLine(*info);
    Step("command line");
    EnsureSystemProfileFile();
    InitFolderPaths(*info);
    Step("folders");
    LoadStdProfileSettings(UINT(GetSettingInt(kSettingMaxPrevFiles, 4)));
    Step("recent files");
    LoadProgramOptions();
    Step("program options");
    GetDefaultPrinter();
    Step("default printer");
    HCURSOR previous = SetCursor(WaitCursor);
    auto fail = [&] {
        if (SplashWindow)
            ShowSplashWindow(nullptr, kSplashClose, m_mode);
        SetCursor(previous);
        m_startFailed = true;
        return FALSE;
    };
    SetChordStyleFromLocale(GetLocaleRegionCode(true));
    Step("chord style");
    // Every document opens through the one template, into its own window.
    m_mode = 0;
    if (!m_documentTemplate)
        m_documentTemplate = new SCStvMultiDocTemplate;
    AfxSetDocTemplate(m_documentTemplate);
    SetDocumentsCloseSilently(info->m_print != 0);
    Step("document template");
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(kMainFrameResource, WS_OVERLAPPEDWINDOW | kFrameAddToTitle)) {
        delete frame;
        return fail();
    }
    SetMainWindow(frame);
    // The developer menu is on the score windows' menu bar only when the
    // developer setting asks for it.
    RemoveDeveloperMenuUnlessWanted(m_documentTemplate->GetSharedMenu());
    // The tools' procedures that reach the frame's windows (each registered
    // from its tool's own file) answer from the first message on.
    RegisterProgramToolProcs(GetToolManager(), kToolProcsWithMainFrame);
    // Every question for a shape (the custom line's arrowheads among them)
    // is answered by the shape grid.
    SetShapeSelectChooser(&RunShapeSelectGrid);
    // So is the question for a replacement executable shape or custom line.
    RegisterDefinitionInUsePickers();
    Step("main frame");
    // Signals are taken over before other processes can reach the window:
    // whoever can reach it may also end the program with a signal.
    StvCloseWindowOnTerminationSignals(frame->GetSafeHwnd());
    if (!m_runAlone)
        StvShareWindowWithOtherProcesses(frame->GetSafeHwnd());
    // The splash window shows while the program starts.
    ShowSplashWindow(frame->GetSafeHwnd(), kSplashOpen, m_mode);
    bool ok = FirstRunHousekeeping();
    Step("housekeeping");
    const bool engine = InitEngineAndOptions();
    ok = ok && engine;
    if (ok) {
        // The installation's copies of the program folders lie beside the
        // program; the user's own copies are filled from them.
        if (AllUsersDataFolderPath[0] == 0)
            MakeProgramFolderPath(AllUsersDataFolderPath, kFolderPathSize, nullptr);
        LoadFontAnnotations();
        Step("font annotations");
        ok = StartPluginsAndDriver(*info);
        if (!frame->GetSafeHwnd() || !IsWindow(frame->GetSafeHwnd()))
            return fail();
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        Step("show main frame");
        const std::string fontName = AppString(kMusicFontNameStringId, 32);
        (void)fontName;  // the installed-font check arrives with the font services
        // Looking for a newer version, when a check is due.
        CheckForUpdatesIfDue(0, false);
        // From here on the tools take input.
        GetToolManager().SetEnabled(true);
        RunUnitTestsAtLaunch = GetDebugSettingBool(kRunUnitTestsSetting, RunUnitTestsAtLaunch);
        // A developer finds the switch in the debug settings file from the
        // first run on.
        if (GetDebugSettingInt(kRunUnitTestsSetting, -1) == -1)
            WriteDebugSettingBool(kRunUnitTestsSetting, RunUnitTestsAtLaunch);
        NoteDeveloperMenuSetting();
        // No developer unit tests are built into the program.
        if (RunUnitTestsAtLaunch && QuitAfterUnitTests)
            return fail();
        Step("debug settings");
    }
    if (ok) {
        OpenCommandLineFiles(*info);
        // A score opened from the command line gets its current tool ready.
        InitCurrentTool();
        SetSettingInt(kSettingInit, 1);
        Step("command line documents");
    }
    ShowSplashWindow(frame->GetSafeHwnd(), kSplashClose, m_mode);
    if (ok && !info->m_skipFiles)
        ReportMissingCommandLineFiles(*info);
    TellWhatTheDriverSaidAtStartUp(frame->GetSafeHwnd());
    // The plug-ins that did not load are named once the program shows.
    TellPlugInFolderProblems(frame->GetSafeHwnd());
    // Documents named, whether or not they were found.
    const bool openedDocuments =
        !info->m_skipFiles && info->CountFileNames() + info->CountMissingFiles() > 0;
    // The tip of the day greets a person who stays; a printing run ends
    // without one. A later start hands its command line over
    // once the tip is closed.
    if (ok && !info->m_print && !(m_endAfterCommandLineDocuments && openedDocuments) &&
        SCStvTipDlg::ShowAtStartup(frame))
        Step("tip of the day");
    ReleaseMutex(m_mainMutex);
    Step("release single instance");
    // Without a screen and without documents (-x) nothing shows that the
    // program runs on: it says so, and from here later starts reach it.
    if (ok && m_endAfterCommandLineDocuments && !info->m_print && !openedDocuments) {
        std::printf("StavioVistel: no display: running on as the single instance, for later starts to hand "
                    "their scores to (Ctrl+C ends it)\n");
        std::fflush(stdout);
    }
    if (info->m_print || (m_endAfterCommandLineDocuments && openedDocuments))
        frame->PostMessage(WM_CLOSE);
    SetCursor(previous);
    if (!ok)
        m_startFailed = true;
    return ok ? TRUE : FALSE;
}

bool SCStavioApp::InitEngineAndOptions()
{
    // The engine's document table starts empty with its placeholder row.
    ResetDocumentTable();
    Step("document table");
    // The default-font table is program-wide: filled once from the settings
    // (the music font as font 0), completed by each document opened.
    InitDefaultFonts();
    KeepProgramDefaultFonts();
    Step("default fonts");
    // The screen resolution and the program options arrive with the screen
    // context and the options dialog; meanwhile their steps answer success.
    // Without its percussion note-type library the program cannot start.
    InstallSharedPercussionMenus();
    // Command 35440 makes and shows the floating mixer.
    InstallMixerWindow();
    // The engine's Resize Pages asks its dialog.
    InstallResizePagesDialog();
    // The staff tool opens the Staff Attributes dialog on a staff.
    InstallStaffAttributesEditor();
    // The worksheet check shows what keeps a worksheet from being graded.
    InstallWorksheetConflictsDialog();
    // The engine's combined data check merges duplicate definitions through
    // the library files' merger.
    InstallDefinitionMerger();
    if (!LoadPercussionLibraryFile())
        return false;
    Step("percussion library");
    EnsureUserLevelFolder(21, false, false);
    EnsureUserLevelFolder(11, true, false);
    Step("user folders");
    // The default MIDI map is made from the note types' default keys.
    ResetPercussionMIDIMaps();
    Step("percussion maps");
    return true;
}

bool SCStavioApp::StartPluginsAndDriver(SCCommandLineInfo& info)
{
    // The scrap clips that copy and paste go through; without them the
    // paste commands stay disabled.
    CreateScrapClipFiles();
    Step("scrap clips");
    InstallDialogMessageHook(m_mode);
    Step("dialog hook");
    // Open and Save through the engine show the program's own dialogs.
    InstallFileDialogServices();
    Step("file dialogs");
    // The driver's resolution answers 1000 while none is loaded.
    if (info.m_startMidiDriver && !info.m_print) {
        StartMidiDriver();
        ProgramMidiTimeResolution = int32_t(StvMidiBinding::StvResoMIDI());
        SetTimeTextUnitsPerSecond(ProgramMidiTimeResolution);
        Step("MIDI driver");
    } else {
        ProgramMidiTimeResolution = 1000;
        SetTimeTextUnitsPerSecond(ProgramMidiTimeResolution);
    }
    // The plug-in folder loads unless the command line keeps it unloaded;
    // the internal plug-ins the program relies on load after it.
    HWND mainWindow = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    if (info.m_loadPluginFolder) {
        LoadPlugInFolder(mainWindow, ExtensionFolderPath);
        Step("plug-in folder");
    }
    InitializeInternalPlugins(mainWindow);
    Step("internal plug-ins");
    return true;
}

int SCStavioApp::Run()
{
    if (GetAutoTimingFlag() && m_pMainWnd) {
        m_pMainWnd->PostMessage(WM_COMMAND, kStartFlagTimingCommand);
        m_pMainWnd->PostMessage(WM_COMMAND, kStartFlagSecondCommand);
    }
    return CWinApp::Run();
}

BOOL SCStavioApp::PreTranslateMessage(MSG* msg)
{
    switch (PretranslateProgramMessage(msg)) {
    case KeyRoute::kTaken:
        return TRUE;
    case KeyRoute::kDispatch:
        return FALSE;
    default:
        // A modeless window of the dialog layer (the Capturio run's, ...)
        // answers its own keys: Escape its Cancel button, Tab its controls.
        if (IsModelessDialogMessage(msg))
            return TRUE;
        return CWinApp::PreTranslateMessage(msg);
    }
}

int SCStavioApp::ExitInstance()
{
    // The documents went with the main frame; the template goes now. The
    // engine: no playback runs once the main frame has closed, so the
    // document table is emptied.
    DestroyMixerController();
    AfxSetDocTemplate(nullptr);
    delete m_documentTemplate;
    m_documentTemplate = nullptr;
    // The main window unloaded them; nothing is loaded any more by now.
    UnloadInternalPlugins(nullptr);
    ResetDocumentTable();
    Step("exit: document table");
    FreeDefaultPrinter();
    Step("exit: default printer");
    UnregisterRulerClass();
    UnregisterBitmapControlClasses(m_hInstance);
    DeleteScrapClipFiles();
    DeletePlugInClipFiles();
    Step("exit: scrap clips");
    // The selection's cached items arrive with their subsystem and leave
    // with it.
    if (ResourceLibraryHandle && ResourceLibraryHandle != GetModuleHandleA(nullptr))
        FreeResourceLibrary();
    AfxSetResourceHandle(nullptr);
    g_programCursor1 = nullptr;
    g_programCursor17 = nullptr;
    Step("exit: resource library");
    if (m_gdiplusStarted)
        GdiplusShutdown(m_gdiplusToken);
    m_gdiplusStarted = false;
    Step("exit: GDI+");
    AfxOleTerm();
    const int code = CWinApp::ExitInstance();
    return m_startFailed ? 1 : code;
}
