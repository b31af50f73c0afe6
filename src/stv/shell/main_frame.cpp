#include "stv/shell/main_frame_commands.h"
#include "stv/shell/dialog_commands.h"
#include "stv/ui/bookmark_commands.h"
#include "stv/dialogs/layout_margin_windows.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/mixer/mixer_window_controller.h"
#include "stv/shell/main_frame_transport.h"
#include "stv/options/program_options.h"
#include "stv/shell/main_frame.h"
#include "stv/ui/journey_report.h"
#include "stv/plugins/plugin_app_services.h"
#include "stv/shell/midi_driver_start.h"
#include "stv/shell/auto_save.h"
#include "stv/midifile/instrument_list_refresh.h"

#include "velmar/playback/playback_run_services.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/settings/texture_settings.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <cstring>
#include <iterator>

#include "stv/shell/command_line_info.h"
#include "win32/commdlg.h"
#include "win32/path_map.h"
#include "stv/shell/stavio_app.h"
#include "stv/shell/status_bar.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/shell/window_menu.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/version_names.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The transport commands that stay usable while playback runs.
constexpr UINT kTransportCommands[] = {9900, 9901, 9902, 9903, 9905, 9906, 9908};
constexpr size_t kPlacementTextSize = 68;
constexpr int kFrameTitleStringId = IDS_FRAME_TITLE;
constexpr DWORD kFrameAddToTitleStyle = 0x8000;  // FWS_ADDTOTITLE
constexpr DWORD kStatusBarStyle = 0x50008200;    // WS_CHILD | WS_VISIBLE | CBRS_BOTTOM
constexpr DWORD kPlaybackBarStyle = 0x50402830;  // top, bottom border, fly-by, tooltips
constexpr DWORD kPlaybackBarDocking = 0xA000;    // top or bottom
constexpr UINT kStatusIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_OVR};
constexpr UINT kProgressControlId = 1;
constexpr UINT kSetMessageString = 0x0362;  // WM_SETMESSAGESTRING
constexpr UINT kFileNewCommand = ID_FILE_NEW;
constexpr UINT kFileOpenCommand = ID_FILE_OPEN;
constexpr UINT kFileExitCommand = ID_FILE_EXIT;
constexpr UINT kWindowNewCommand = ID_WINDOW_NEW_WINDOW;
constexpr int kOpenPathSize = 260;

}  // namespace

bool HelpSuppressed = false;

bool ComputeFrameHelp(WPARAM kind, LPARAM value, int32_t lastMenuId, int32_t currentTool, bool suppressed,
                      FrameHelpRequest* out)
{
    constexpr int32_t kFirstMenuHelpId = 20;
    int32_t context = 0;
    if (kind == 0) {
        context = int32_t(value);
    } else {
        if (suppressed)
            return false;
        int32_t id = kind == 2 ? (lastMenuId < kFirstMenuHelpId ? 0 : lastMenuId) : currentTool;
        if (id < 0)
            id = 0;
        if (id >= 33200 && id <= 33218)
            id = 33200;
        else if (IsSimpleEntryToolId(id))
            id = 33105;
        else if (id >= 33300 && id <= 33317)
            id = 33300;
        context = id;
    }
    if (out) {
        out->mode = context == 0 ? 3 : 1;
        out->context = context;
    }
    return true;
}

std::string FormatWindowPlacement(const WINDOWPLACEMENT& p)
{
    char text[kPlacementTextSize];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, int(p.ptMinPosition.x),
                  int(p.ptMinPosition.y), int(p.ptMaxPosition.x), int(p.ptMaxPosition.y),
                  int(p.rcNormalPosition.left), int(p.rcNormalPosition.top), int(p.rcNormalPosition.right),
                  int(p.rcNormalPosition.bottom));
    return text;
}

bool ParseWindowPlacement(const char* text, WINDOWPLACEMENT* placement)
{
    if (!text || !*text || !placement)
        return false;
    unsigned flags = 0, show = 0;
    int v[8] = {};
    if (std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &flags, &show, &v[0], &v[1], &v[2], &v[3], &v[4],
                    &v[5], &v[6], &v[7]) < 10)
        return false;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = flags;
    placement->showCmd = show;
    placement->ptMinPosition = POINT{v[0], v[1]};
    placement->ptMaxPosition = POINT{v[2], v[3]};
    placement->rcNormalPosition = RECT{v[4], v[5], v[6], v[7]};
    return true;
}

bool FrameCommandRoutes(UINT id, bool playing, bool locked)
{
    if (locked)
        return false;
    if (!playing)
        return true;
    for (const UINT transport : kTransportCommands) {
        if (id == transport)
            return true;
    }
    return false;
}

BOOL CMainFrame::LoadFrame(UINT resourceId, DWORD style)
{
    char className[41] = {};
    LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
    HWND window = CreateWindowExA(0, className, "Stavio Vistel", style & ~kFrameAddToTitleStyle, 0, 0, 800, 600,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window)
        return FALSE;
    if (!Attach(window)) {
        ::DestroyWindow(window);
        return FALSE;
    }
    m_frameStyle = style;
    // The frame's menu of the resource library; without it the frame has none.
    if (HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId))) {
        ::SetMenu(window, menu);
        m_hMenuDefault = menu;
    }
    // The frame's keys of the resource library (zoom, view modes, files):
    // the score window's view hears them through the command routing.
    m_hAccelTable = LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId));
    if (!CreateClient() || !CreateBars()) {
        DestroyWindow();
        return FALSE;
    }
    PlaceAtStart();
    OnUpdateFrameTitle(TRUE);
    // Files dropped on the frame open through the document template.
    DragAcceptFiles(window, TRUE);
    RecalcLayout();
    return TRUE;
}

bool CMainFrame::CreateBars()
{
    if (!m_wndToolBar.Create(this, WS_CHILD | CBRS_TOP, kMainToolbarId))
        return false;
    if (!m_wndStatusBar.Create(this, kStatusBarStyle, kStatusBarId) ||
        !m_wndStatusBar.SetIndicators(kStatusIndicators, int(std::size(kStatusIndicators))))
        return false;
    if (!m_wndPlaybackBar.Create(this, kPlaybackBarStyle))
        return false;
    SetPlaybackControls(&m_wndPlaybackBar);
    // A run's end brings the bar's counter to the driver's last position.
    static const PlaybackRunServices runServices = [] {
        PlaybackRunServices services;
        services.enablePlaybackControls = [] {
            if (SCPlaybackControls* bar = GetPlaybackControls())
                bar->UpdateCounterFromDriver(true);
        };
        services.notifyPlaybackRunning = TellInstrumentListPlaybackRunning;
        return services;
    }();
    SetPlaybackRunServices(&runServices);
    EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndPlaybackBar.EnableDocking(kPlaybackBarDocking);
    // The tool palettes: without them no tool could be chosen with the mouse.
    if (!m_palettes.Create(this))
        return false;
    RefreshStatusBar();
    return true;
}

void CMainFrame::OnUpdateFrameTitle(BOOL)
{
    if (m_frameStyle & kFrameAddToTitleStyle)
        SetWindowText(FrameTitle().c_str());
}

void CMainFrame::RefreshStatusBar()
{
    if (!m_wndStatusBar.GetSafeHwnd())
        return;
    const int32_t range = GetStatusBarRange();
    if (range > 0) {
        // The progress bar covers the message pane, which shows no text.
        // The bar covers the right third of the message pane.
        RECT pane{};
        m_wndStatusBar.GetItemRect(0, &pane);
        pane.left += (2 * (pane.right - pane.left)) / 3;
        if (!m_progress) {
            m_progress = new CProgressCtrl;
            if (!m_progress->Create(WS_CHILD | WS_VISIBLE, pane, &m_wndStatusBar, kProgressControlId)) {
                delete m_progress;
                m_progress = nullptr;
            }
        }
        if (m_progress) {
            m_progress->MoveWindow(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top);
            m_progress->SetRange32(0, range);
            m_progress->SetPos(GetStatusBarPos());
        }
        m_wndStatusBar.SetPaneText(0, "", FALSE);
        return;
    }
    if (m_progress) {
        m_progress->DestroyWindow();
        delete m_progress;
        m_progress = nullptr;
    }
    m_wndStatusBar.SetPaneText(0, GetStatusPrompt(kIdleMessageId).c_str(), FALSE);
}

int CMainFrame::ToolMenuSlot(UINT menuId) const
{
    switch (menuId) {
    case 10000: return 1;
    case 25500: return 3;
    case 18500: return GetToolManager().GetCurrentToolID() == 33015 ? 3 : 0;
    case 9000: return 4;
    case 58569: return 5;
    case 53156: return 6;
    case 13000: return 7;
    case 14000: return 8;
    case 65155: return 9;
    case 11914: return 10;
    default: return 2;
    }
}

int CMainFrame::GetToolMenuPosition(HMENU menuBar, UINT menuId) const
{
    int s = 0;
    if (menuBar && ::GetMenuItemCount(menuBar) > 0) {
        char first[8] = {};
        ::GetMenuStringA(menuBar, 0, first, sizeof first, MF_BYPOSITION);
        s = first[0] == '\0' ? 1 : 0;
    }
    auto set = [this](std::initializer_list<int> slots) {
        int n = 0;
        for (const int slot : slots)
            n += IsToolMenuSlotSet(slot) ? 1 : 0;
        return n;
    };
    switch (menuId) {
    case 10000: return s;
    case 9000: return s + 5;
    case 58569: return s + 5 + set({4});
    case 53156: return s + 5 + set({4, 5});
    case 25500: return s + 5 + set({2, 4, 5, 6});
    case 13000: return s + 7 + set({2, 3, 4, 5, 6, 9, 10});
    case 14000: return s + 7 + set({2, 3, 4, 5, 6, 7, 9, 10});
    default: return s + 5 + set({4, 5, 6});
    }
}

HMENU CMainFrame::ToolMenuBar() const
{
    HMENU shown = ::GetMenu(m_hWnd);
    if (shown && shown != m_hMenuDefault)
        return shown;
    // A tool chosen while no score window shows (or while one is still being
    // made, before the frame changes bars) puts its menu where the score
    // windows will show it.
    if (SCStvMultiDocTemplate* documents = GetStavioDocTemplate())
        if (HMENU scoreBar = documents->GetSharedMenu())
            return scoreBar;
    return shown;
}

HMENU CMainFrame::AddToolMenu(UINT menuId)
{
    HMENU bar = menuId == 10000 ? ::GetMenu(m_hWnd) : ToolMenuBar();
    const int position = GetToolMenuPosition(bar, menuId);
    const int slot = ToolMenuSlot(menuId);
    if (slot > 0 && m_toolMenus[slot - 1])
        return nullptr;
    HMENU loaded = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuId));
    if (!loaded)
        return nullptr;
    HMENU popup = ::GetSubMenu(loaded, 0);
    char text[31] = {};
    ::GetMenuStringA(loaded, 0, text, sizeof text, MF_BYPOSITION);
    if (!popup) {
        ::DestroyMenu(loaded);
        return nullptr;
    }
    // A menu that could not be had takes no slot.
    if (slot > 0)
        m_toolMenus[slot - 1] = true;
    // The popup leaves the loaded menu and joins the menu bar.
    ::RemoveMenu(loaded, 0, MF_BYPOSITION);
    ::DestroyMenu(loaded);
    if (!bar) {
        bar = ::CreateMenu();
        ::SetMenu(m_hWnd, bar);
    }
    ::InsertMenuA(bar, UINT(position), MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text);
    m_toolMenuPopups[slot] = popup;
    if (bar == ::GetMenu(m_hWnd))
        ::DrawMenuBar(m_hWnd);
    return popup;
}

void CMainFrame::RemoveToolMenu(UINT menuId)
{
    const int slot = ToolMenuSlot(menuId);
    if (slot > 0) {
        if (!m_toolMenus[slot - 1])
            return;
        m_toolMenus[slot - 1] = false;
    }
    HMENU bar = ::GetMenu(m_hWnd);
    if (menuId == 10000) {
        ::SetMenu(m_hWnd, nullptr);
        if (bar)
            ::DestroyMenu(bar);
        return;
    }
    HMENU popup = m_toolMenuPopups[slot];
    m_toolMenuPopups[slot] = nullptr;
    if (!popup)
        return;
    // The bar may have changed since the menu went on (another window's
    // menu, a menu added before it, the score windows' bar while the frame
    // showed its own): only the popup itself goes, from whichever holds it.
    for (HMENU holder : {bar, ToolMenuBar()}) {
        if (!holder)
            continue;
        for (int i = ::GetMenuItemCount(holder) - 1; i >= 0; --i) {
            if (::GetSubMenu(holder, i) == popup) {
                ::DeleteMenu(holder, UINT(i), MF_BYPOSITION);
                if (holder == bar)
                    ::DrawMenuBar(m_hWnd);
                return;
            }
        }
    }
}

void CMainFrame::AskHelp(WPARAM kind, LPARAM value)
{
    FrameHelpRequest request;
    if (ComputeFrameHelp(kind, value, m_lastMenuId, GetToolManager().GetCurrentToolID(), HelpSuppressed, &request))
        m_helpRequests.push_back(request);
}

void CMainFrame::CloseAllScoreDocuments(bool forced)
{
    // The active document closes until none is left; a document never
    // refuses here.
    for (;;) {
        auto* document = dynamic_cast<CStavioDoc*>(GetActiveDocument());
        if (!document)
            break;
        document->Close(forced);
    }
    if (SCStvMultiDocTemplate* documents = GetStavioDocTemplate())
        documents->CloseAllDocuments();
}

std::string CMainFrame::FrameTitle()
{
    // Text 7795 and the program's version name, within 100 characters; the
    // active document's name is never added.
    char text[100] = {};
    LoadResString(kFrameTitleStringId, text, sizeof text);
    char version[64] = {};
    FormatVersionNamePlain(kProgramVersionWord, kVersionFamilyCurrent, kProgramProductKind, version,
                           sizeof version);
    char title[100];
    std::snprintf(title, sizeof title, "%s%s", text, version);
    return title;
}

bool CMainFrame::LoadWindowPlacement(WINDOWPLACEMENT* placement)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    const std::string text = app->GetProfileString(kFrameProfileSection, kFrameProfilePlacement, "");
    return ParseWindowPlacement(text.c_str(), placement);
}

void CMainFrame::SaveWindowPlacement(const WINDOWPLACEMENT& placement)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kFrameProfileSection, kFrameProfilePlacement,
                                FormatWindowPlacement(placement).c_str());
}

void CMainFrame::PlaceAtStart()
{
    const bool restore = GetSettingBool(kSettingLoadWinPos, false);
    WINDOWPLACEMENT placement{};
    if (!(restore && LoadWindowPlacement(&placement))) {
        // A first start (or an unreadable value) opens maximised.
        ::GetWindowPlacement(m_hWnd, &placement);
        placement.showCmd = SW_SHOWMAXIMIZED;
    }
    ::SetWindowPlacement(m_hWnd, &placement);
    // The bars: with "LoadWinPos" the toolbar keeps its last visibility and
    // the bar state is loaded; without it the toolbar shows.
    m_barStateLoaded = false;
    m_toolbarShown = true;
    if (restore) {
        CWinApp* app = AfxGetApp();
        if (app && app->GetProfileInt(kFrameProfileSection, kFrameProfileToolbarShowing, 1) != 1)
            m_toolbarShown = false;
        ShowControlBar(&m_wndToolBar, m_toolbarShown ? TRUE : FALSE, TRUE);
        LoadBarState(kFrameBarStateName);
        m_barStateLoaded = true;
    } else {
        ShowControlBar(&m_wndToolBar, TRUE, TRUE);
    }
    RecalcLayout();
}

void CMainFrame::SavePlacementAtClose()
{
    // The instrument list keeps its own place and shown flag.
    CloseInstrumentList();
    // The look of the score windows goes back to the settings, paper first.
    SavePaperSettings();
    SaveBackgroundSettings();
    if (GetSettingBool(kSettingSaveWinPos, true)) {
        if (::IsIconic(m_hWnd))
            ::ShowWindow(m_hWnd, SW_RESTORE);
        m_toolbarShown = (m_wndToolBar.GetStyle() & WS_VISIBLE) != 0;
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt(kFrameProfileSection, kFrameProfileToolbarShowing, m_toolbarShown ? 1 : 0);
        SaveBarState(kFrameBarStateName);
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (::GetWindowPlacement(m_hWnd, &placement)) {
            placement.flags = ::IsZoomed(m_hWnd) ? WPF_RESTORETOMAXIMIZED : 0;
            SaveWindowPlacement(placement);
        }
    }
    // After the first close the value exists and is on.
    SetSettingBool(kSettingLoadWinPos, GetSettingBool(kSettingLoadWinPos, true));
}

BOOL CMainFrame::FilterCommand(UINT id)
{
    if (FrameCommandRoutes(id, m_playbackRunning, m_interfaceLocked))
        return FALSE;
    if (HMENU menu = ::GetMenu(m_hWnd))
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
    return TRUE;
}

void CMainFrame::DisableInterface(bool greyAll)
{
    m_interfaceLocked = greyAll;
}

void CMainFrame::EnableInterface()
{
    m_interfaceLocked = false;
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menu and shortcut commands pass the playback and lock filter; control
    // notifications are left alone.
    if (lParam == 0 && FilterCommand(LOWORD(wParam))) {
        NoteFrameCommandHandled(LOWORD(wParam));
        return TRUE;
    }
    const BOOL handled = CMDIFrameWnd::OnCommand(wParam, lParam);
    if (lParam == 0)
        NoteFrameCommandHandled(LOWORD(wParam));
    return handled;
}

BOOL CMainFrame::OnFrameCommand(UINT id, int code, void*, void* handlerInfo)
{
    // The frame's own File and Window commands.
    if (id != kFileNewCommand && id != kFileOpenCommand && id != kFileExitCommand && id != kWindowNewCommand)
        return FALSE;
    if (code == CN_UPDATE_COMMAND_UI)
        return FALSE;  // enabled: the frame has a handler
    if (code != CN_COMMAND)
        return FALSE;
    if (id == kWindowNewCommand && !dynamic_cast<CStavioDoc*>(GetActiveDocument()))
        return FALSE;
    if (handlerInfo)
        return TRUE;
    SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
    switch (id) {
    case kFileNewCommand:
        // An untitled document from the default file.
        if (documents)
            documents->OpenDocumentFile(nullptr);
        break;
    case kFileOpenCommand: {
        char path[kOpenPathSize] = {};
        OPENFILENAMEA dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = m_hWnd;
        dialog.lpstrFile = path;
        dialog.nMaxFile = sizeof path;
        // A standard MIDI file chosen here opens as a new score: the
        // document road recognises it by its header and quantises it.
        dialog.lpstrFilter =
            "Stavio documents (*.stv)\0*.stv\0MIDI files (*.mid; *.midi)\0*.mid;*.midi\0All files\0*\0";
        dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        if (GetOpenFileNameA(&dialog))
            OpenDocumentByRoad(path);
        break;
    }
    case kFileExitCommand:
        PostMessage(WM_CLOSE);
        break;
    case kWindowNewCommand:
        NewWindowForDocument(documents, dynamic_cast<CStavioDoc*>(GetActiveDocument()));
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // Commands and their updates alike pass the filter.
    if (!FrameCommandRoutes(id, m_playbackRunning, m_interfaceLocked)) {
        if (HMENU menu = ::GetMenu(m_hWnd))
            ::EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
        if (code == CN_UPDATE_COMMAND_UI)
            if (auto* ui = static_cast<CCmdUI*>(extra))
                ui->Enable(FALSE);
        return TRUE;
    }
    if (OnFrameCommand(id, code, extra, handlerInfo))
        return TRUE;
    if (RouteWindowCommand(*this, id, code, extra, handlerInfo))
        return TRUE;
    if (m_palettes.OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (RoutePlugInMenuCommand(id, code, extra))
        return TRUE;
    if (RouteTransportCommand(*this, id, code, extra, handlerInfo))
        return TRUE;
    if (RouteMainFrameCommand(*this, id, code, extra, handlerInfo))
        return TRUE;
    if (CMDIFrameWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (RouteDialogCommand(id, code, extra))
        return TRUE;
    // The frame's own table comes after the active view, its document and
    // its child frame.
    return RouteFrameCommandTable(*this, id, code, extra, handlerInfo);
}

void CMainFrame::OnInitMenuPopup(HMENU menu)
{
    if (IsPlugInMenu(menu))
        FillPlugInMenu(menu);
    FillBookmarkMenu(menu);
    FillWindowMenu(menu, *this);
    CMDIFrameWnd::OnInitMenuPopup(menu);
}

LRESULT CMainFrame::OnCopyData(const COPYDATASTRUCT* data)
{
    if (::IsIconic(m_hWnd))
        ::ShowWindow(m_hWnd, SW_RESTORE);
    std::string text;
    // The block comes from another process: it is read no further than its
    // byte count, and a missing terminating zero costs nothing.
    if (data && data->lpData && data->cbData > 0) {
        const char* bytes = static_cast<const char*>(data->lpData);
        const void* end = std::memchr(bytes, '\0', data->cbData);
        text.assign(bytes, end ? size_t(static_cast<const char*>(end) - bytes) : size_t(data->cbData));
    }
    // With a modal dialog open the line is dropped.
    if (!::IsWindowEnabled(m_hWnd))
        return 0;
    m_forwarded.push_back(text);
    std::printf("StavioVistel: another start handed over %u bytes: \"%s\"\n", unsigned(data ? data->cbData : 0),
                text.c_str());
    std::fflush(stdout);
    if (!text.empty()) {
        SCCommandLineInfo info;
        SplitForwardedCommandLine(text, info);
        ReportMissingCommandLineFiles(info, false);
        // A print switch prints each document it opens, as the other start
        // would have, and closes it again.
        char path[260];
        for (int32_t i = 0; i < info.CountFileNames(); ++i) {
            if (info.GetFileName(i, path) && OpenDocumentByRoad(path) && info.m_print)
                PrintAndCloseActiveDocument(path, info.m_printOption != 0, info.m_printPart);
        }
    }
    return TRUE;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA)
        return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    if (message == WM_ACTIVATEAPP) {
        if (MixerDlgController* mixer = GetMixerDlgController())
            mixer->OnAppActivate(wParam != 0);
    }
    if (message == kFrameHelpMessage || message == kFrameMenuHelpMessage) {
        LPARAM value = lParam;
        // Kind 0 of WM_USER names a dialog: its id is in its user word.
        if (message == kFrameHelpMessage && wParam == 0)
            value = LPARAM(::GetWindowLongPtrA(reinterpret_cast<HWND>(lParam), DWLP_USER));
        AskHelp(wParam, value);
        return 0;
    }
    if (message == WM_HELP) {
        if (!m_helpPosted)
            AskHelp(0x1000, 0);
        m_helpPosted = false;
        return TRUE;
    }
    if (message == WM_MENUSELECT) {
        // The item's prompt shows while the menu is open; the idle message
        // comes back when it closes.
        const bool closed = HIWORD(wParam) == 0xFFFF && lParam == 0;
        m_lastMenuId = closed ? m_lastMenuId : int32_t(LOWORD(wParam));
        if (m_wndStatusBar.GetSafeHwnd())
            m_wndStatusBar.SetPaneText(0, GetStatusPrompt(closed ? kIdleMessageId : LOWORD(wParam)).c_str());
        return 0;
    }
    if (message == kSetMessageString) {
        if (m_wndStatusBar.GetSafeHwnd()) {
            if (wParam != 0)
                m_wndStatusBar.SetPaneText(0, GetStatusPrompt(UINT(wParam)).c_str());
            else
                m_wndStatusBar.SetPaneText(0, lParam ? reinterpret_cast<const char*>(lParam) : "");
        }
        return 0;
    }
    if (message == WM_ENDSESSION) {
        // The session ends (SIGTERM, SIGHUP, the screen gone): no person is
        // waited for.
        if (wParam) {
            const int signal = StvEndingSignal();
            EndSession(signal > 0 ? signal : SIGTERM);
        }
        return 0;
    }
    if (message == WM_CLOSE) {
        // A close that is asking its questions takes no second one.
        if (m_asking)
            return 0;
        SCStavioApp* app = dynamic_cast<SCStavioApp*>(AfxGetApp());
        // Another start is handing over its command line: close once it is
        // done.
        if (app && !app->BeginShutdown()) {
            PostMessage(WM_CLOSE);
            return 0;
        }
        CloseMainWindow(false);
        return 0;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

CMainFrame::~CMainFrame()
{
    if (GetPlaybackControls() == &m_wndPlaybackBar) {
        SetPlaybackControls(nullptr);
        SetPlaybackRunServices(nullptr);
    }
    delete m_progress;
}

void CMainFrame::PlaybackReturned()
{
    m_playbackRunning = false;
    m_playbackStopRequested = false;
    if (m_endPending) {
        m_endPending = false;
        PostMessage(WM_ENDSESSION, TRUE, 0);
        return;
    }
    if (m_closePending) {
        m_closePending = false;
        PostMessage(WM_CLOSE);
    }
}

void CMainFrame::CloseMainWindow(bool)
{
    if (m_closed)
        return;
    if (m_playbackRunning) {
        // Playback stops first; the close comes again when the play command
        // has returned.
        m_playbackStopRequested = true;
        m_wndPlaybackBar.Stop();
        if (SCStavioApp* app = dynamic_cast<SCStavioApp*>(AfxGetApp()))
            app->EndShutdown();
        m_closePending = true;
        return;
    }
    // A changed document may keep the program open (Cancel); only asked
    // while a person sees the windows.
    if (SCStvMultiDocTemplate* documents = GetStavioDocTemplate()) {
        const std::vector<CDocument*> open = documents->Documents();
        for (CDocument* document : open) {
            m_asking = true;
            const BOOL mayClose = document->SaveModified();
            m_asking = false;
            if (!mayClose) {
                if (SCStavioApp* app = dynamic_cast<SCStavioApp*>(AfxGetApp()))
                    app->EndShutdown();
                return;
            }
        }
    }
    TearDown();
    PostQuitMessage(0);
}

void CMainFrame::TearDown()
{
    m_closed = true;
    CloseAllScoreDocuments(false);
    HWND window = GetSafeHwnd();
    // The plug-ins' dialogs close, then every plug-in is terminated and its
    // library freed.
    UnloadAllPlugIns(window, true);
    if (window && IsWindow(window))
        SavePlacementAtClose();
    SaveProgramOptions(false);
    StopMidiDriver();
    // The page-layout tool's margin windows go while the frame is whole.
    DestroyLayoutMarginWindows();
    // The frame may be gone with its window: nothing of it is used after.
    if (window && IsWindow(window))
        ::DestroyWindow(window);
    if (MainWindowHandle == window)
        MainWindowHandle = nullptr;
}

void CMainFrame::EndSession(int signal)
{
    if (m_closed || m_ending)
        return;
    if (m_playbackRunning && !m_endPending) {
        // Playback stops first; the end comes again when the play command
        // has returned. Asked again meanwhile, it waits no longer.
        m_playbackStopRequested = true;
        m_wndPlaybackBar.Stop();
        m_endPending = true;
        return;
    }
    m_ending = true;
    // Nobody will answer from now on: a question takes its default answer
    // without showing, and no document asks whether to save.
    StvSetMessageBoxPresenter(nullptr);
    SetDocumentsCloseSilently(true);
    const char* name = sigabbrev_np(signal);
    const std::string ended = std::string("StavioVistel: ended by SIG") + (name ? name : "?");
    // What the user has not saved is kept as the auto-save copies are,
    // never over the documents' own files, which stay as last saved.
    // The files are named as the system names them, for whoever reads this.
    for (const AutoSaveCopy& copy : CopyChangedDocuments()) {
        const std::string document = copy.ownFile.empty()
                                         ? "untitled document " + std::to_string(copy.untitledNumber)
                                         : StvPosixPath(copy.ownFile.c_str());
        const std::string kept = StvPosixPath(copy.copyFile.c_str());
        if (copy.written)
            std::fprintf(stderr, "%s: the unsaved changes to %s are kept in %s\n", ended.c_str(), document.c_str(),
                         kept.c_str());
        else
            std::fprintf(stderr, "%s: the unsaved changes to %s could not be kept: %s could not be written\n",
                         ended.c_str(), document.c_str(), kept.c_str());
    }
    // The program's windows, plug-ins, MIDI ports and settings go as at a
    // close; the window shared with later starts goes with the frame.
    SCStavioApp* app = dynamic_cast<SCStavioApp*>(AfxGetApp());
    TearDown();
    if (app)
        app->ReleaseAtEnd();
    // Whatever loop this came from (a dialog's, a question's) is not
    // returned to: it would find its windows and documents gone.
    StvEndBySignal(signal);
}
