// The application's main frame window.
#pragma once

#include <string>
#include <vector>

#include "mfc/afxdoc.h"
#include "mfc/afxext.h"
#include "mfc/afxwin.h"
#include "stv/shell/forwarded_command_line.h"
#include "velmar/settings/settings_access.h"
#include "win32/winuser.h"

// Program INI settings of the frame's placement: restore it at start-up,
// save it at the close.
constexpr SettingID kSettingLoadWinPos = MakeSettingID(kSettingsSectionSettings, 162);
constexpr SettingID kSettingSaveWinPos = MakeSettingID(kSettingsSectionSettings, 163);

// The application profile's section and values of the frame.
constexpr const char* kFrameProfileSection = "Settings";
constexpr const char* kFrameProfilePlacement = "WindowPos";
constexpr const char* kFrameProfileToolbarShowing = "Toolbar Showing";
constexpr const char* kFrameBarStateName = "ToolBarStates";

// The "WindowPos" text: the ten numbers of a placement in structure order
// (flags, show command, minimised x and y, maximised x and y, normal left,
// top, right, bottom).
std::string FormatWindowPlacement(const WINDOWPLACEMENT& placement);
// False when the text is missing, empty or holds fewer than ten numbers;
// otherwise the placement is filled and its length set.
bool ParseWindowPlacement(const char* text, WINDOWPLACEMENT* placement);

// Whether a command reaches its handler: while the interface is locked no
// command does; while playback runs only the transport commands 9900-9903,
// 9905, 9906 and 9908 do.
bool FrameCommandRoutes(UINT id, bool playing, bool locked);

// The frame's bars: the main toolbar, the status bar (message pane and the
// three key indicators) and the playback control bar (from dialog template
// 288).
constexpr UINT kMainToolbarId = 0xE800;
constexpr UINT kStatusBarId = 0xE801;
constexpr UINT kPlaybackBarId = 0xE828;
constexpr UINT kPlaybackBarTemplate = 288;

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame() = default;
    ~CMainFrame() override = default;

    // Creates the frame's window of the main window class (string 2000) with
    // the menu of that resource id and places it: the saved placement when
    // "LoadWinPos" is on and one can be read, else maximised. FALSE when the
    // window cannot be made.
    BOOL LoadFrame(UINT resourceId, DWORD style);

    // The closing path of the main window, as at program exit; the forced flag
    // is set when the program must end (a buffer overflow). Closing the frame
    // saves the placement (when "SaveWinPos" is on), writes "LoadWinPos" and
    // ends the program's message loop.
    virtual void CloseMainWindow(bool forced);

    // The frame's title: text 7795 followed by the program's version name.
    static std::string FrameTitle();

    // The closing of every open document, one by one, without asking.
    void CloseAllScoreDocuments(bool forced);

    CToolBar& MainToolbar() { return m_wndToolBar; }
    CStatusBar& StatusBar() { return m_wndStatusBar; }
    CDialogBar& PlaybackBar() { return m_wndPlaybackBar; }
    // The progress bar in the status bar's message pane; null while none
    // shows.
    CProgressCtrl* Progress() const { return m_progress; }
    // Shows the status text (pane 0) and the progress bar as the status
    // services hold them.
    void RefreshStatusBar();

    bool LoadWindowPlacement(WINDOWPLACEMENT* placement);
    void SaveWindowPlacement(const WINDOWPLACEMENT& placement);

    // Command routing with the playback and lock filter: a command that may
    // not route is greyed in the frame's menu and counts as handled (TRUE);
    // FALSE lets it route on.
    BOOL FilterCommand(UINT id);
    void DisableInterface(bool greyAll);
    void EnableInterface();
    bool IsInterfaceLocked() const { return m_interfaceLocked; }
    // Whether playback runs; the playback control bar tells the frame.
    void SetPlaybackRunning(bool running) { m_playbackRunning = running; }
    bool IsPlaybackRunning() const { return m_playbackRunning; }
    // A close while playback runs asks playback to stop and waits: once the
    // play command returns (PlaybackReturned) the close is posted again.
    bool IsClosePending() const { return m_closePending; }
    bool IsPlaybackStopRequested() const { return m_playbackStopRequested; }
    void PlaybackReturned();

    bool IsClosed() const { return m_closed; }
    bool IsToolbarShown() const { return m_toolbarShown; }
    bool BarStateLoaded() const { return m_barStateLoaded; }
    // The command lines other starts of the program handed over, in order
    // (the text without its terminating zero); a line that arrives while the
    // frame is disabled (a modal dialog is open) is dropped. Each file the
    // line names opens through the application's open-document road.
    const std::vector<std::string>& ForwardedCommandLines() const { return m_forwarded; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;

private:
    bool CreateBars();
    void PlaceAtStart();
    void SavePlacementAtClose();
    LRESULT OnCopyData(const COPYDATASTRUCT* data);

    bool m_closed = false;
    bool m_interfaceLocked = false;
    bool m_playbackRunning = false;
    bool m_playbackStopRequested = false;
    bool m_closePending = false;
    bool m_toolbarShown = true;
    bool m_barStateLoaded = false;
    std::vector<std::string> m_forwarded;
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CDialogBar m_wndPlaybackBar;
    CProgressCtrl* m_progress = nullptr;
    DWORD m_frameStyle = 0;
};

// The main window class's name: string 2000 of the program's string table.
constexpr int kMainWindowClassStringId = 2000;
