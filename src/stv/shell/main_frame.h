// The application's main frame window.
#pragma once

#include <string>
#include <vector>

#include "mfc/afxdoc.h"
#include "mfc/afxext.h"
#include "mfc/afxwin.h"
#include "stv/mixer/sc_playback_controls.h"
#include "stv/shell/forwarded_command_line.h"
#include "stv/shell/sc_tool_bar.h"
#include "stv/shell/sc_tool_palettes.h"
#include "velmar/settings/settings_access.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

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
constexpr UINT kPlaybackBarTemplate = IDD_PLAYBACK_BAR;

// The frame's help: a request's kind and value become the help mode and
// context the application's help is called with (mode 3 and context 0 for
// no context, else mode 1). Kind 0: the value is the context. Other kinds:
// nothing while help is suppressed (false); kind 2 takes the menu item
// selected last (ids below 20 count as 0), every other kind the current
// tool, a negative id counting as 0 and the tool families folding to 33200,
// 33105 and 33300.
struct FrameHelpRequest {
    int mode = 0;
    int32_t context = 0;
};
bool ComputeFrameHelp(WPARAM kind, LPARAM value, int32_t lastMenuId, int32_t currentTool, bool suppressed,
                      FrameHelpRequest* out);
// The private help messages the frame answers.
constexpr UINT kFrameHelpMessage = 0x0400;        // WM_USER: value a dialog for kind 0
constexpr UINT kFrameMenuHelpMessage = 0x7D00;  // value as it is
// Whether help is held back (the dialog framework and the toolbars set it).
extern bool HelpSuppressed;

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame() = default;
    ~CMainFrame() override;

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
    // The session ends by the signal (WM_ENDSESSION): the changed documents
    // are kept as auto-save copies, nothing is asked, what the program holds
    // is released and the process ends by the signal. Does not return, but
    // while playback winds down first (the end comes again after it).
    void EndSession(int signal);

    // The frame's title: text 7795 followed by the program's version name.
    static std::string FrameTitle();

    // A tool's own menu on the menu bar (menu resource `menuId`, its first
    // popup): inserted at its slot's place when the slot is free; the popup,
    // or null when nothing was inserted. A tool menu belongs to the score
    // windows' menu bar: while the frame shows its own bar (no score window
    // yet, or one still being made) it goes onto the score windows' bar, to
    // show with them. Removing takes that popup off the bar wherever it now
    // stands; a bar that no longer holds it is left as it is.
    HMENU AddToolMenu(UINT menuId);
    void RemoveToolMenu(UINT menuId);
    // The zero-based menu-bar place of a tool menu, from the slots in use.
    int GetToolMenuPosition(HMENU menuBar, UINT menuId) const;
    bool IsToolMenuSlotSet(int slot) const { return slot >= 1 && slot <= 10 && m_toolMenus[slot - 1]; }
    // The help requests the frame made, in order (the help viewer itself
    // comes with the help commands).
    const std::vector<FrameHelpRequest>& HelpRequests() const { return m_helpRequests; }
    int32_t LastSelectedMenuId() const { return m_lastMenuId; }

    // The closing of every open document, one by one, without asking.
    void CloseAllScoreDocuments(bool forced);

    CToolBar& MainToolbar() { return m_wndToolBar; }
    CStatusBar& StatusBar() { return m_wndStatusBar; }
    SCPlaybackControls& PlaybackBar() { return m_wndPlaybackBar; }
    // The tool palettes (Window > Palettes).
    SCToolPalettes& ToolPalettes() { return m_palettes; }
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
    // The Plug-ins menu is filled from the loaded plug-ins each time it opens.
    void OnInitMenuPopup(HMENU menu) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;

private:
    // New (57600), Open (57601), Exit (57665) and New Window (57648).
    BOOL OnFrameCommand(UINT id, int code, void* extra, void* handlerInfo);
    bool CreateBars();
    void PlaceAtStart();
    void SavePlacementAtClose();
    // What a close and an end of the session both do once no question is
    // left: documents, plug-ins, placement and options, the MIDI driver, the
    // frame's window (the frame may be deleted with it).
    void TearDown();
    LRESULT OnCopyData(const COPYDATASTRUCT* data);

    bool m_closed = false;
    bool m_interfaceLocked = false;
    bool m_playbackRunning = false;
    bool m_playbackStopRequested = false;
    bool m_closePending = false;
    // An end of the session waits for playback to stop.
    bool m_endPending = false;
    bool m_ending = false;
    bool m_toolbarShown = true;
    bool m_barStateLoaded = false;
    std::vector<std::string> m_forwarded;
    SCFileMenuToolbar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    SCPlaybackControls m_wndPlaybackBar;
    SCToolPalettes m_palettes;
    CProgressCtrl* m_progress = nullptr;
    DWORD m_frameStyle = 0;
    bool m_toolMenus[10] = {};
    // The popups the tool menus put on the bar, by slot (0 for a menu that
    // takes no slot), so that a removal takes out that popup and no other.
    HMENU m_toolMenuPopups[11] = {};
    bool m_helpPosted = false;
    bool m_asking = false;
    int32_t m_lastMenuId = 0;
    std::vector<FrameHelpRequest> m_helpRequests;
    void AskHelp(WPARAM kind, LPARAM value);
    int ToolMenuSlot(UINT menuId) const;
    // The bar a tool menu goes onto: the one shown, or the score windows'
    // bar while the frame shows its own.
    HMENU ToolMenuBar() const;
};

// The main window class's name: string 2000 of the program's string table.
constexpr int kMainWindowClassStringId = 2000;
