// The application-framework classes the program derives its windows and
// dialogs from, kept small: a CWnd wraps a window handle, a CDC a device
// context (mfc/cdc.h), a CDialog runs a dialog template. Messages reach C++ code through virtual functions
// (WindowProc, OnCommand, OnInitDialog, OnOK, OnCancel); message maps can
// be layered on WindowProc when they are needed.
#pragma once

#include <cstdarg>
#include <string>

#include "mfc/cdc.h"
#include "win32/windows.h"

// ---- Module state ------------------------------------------------------
// The module dialogs and strings are loaded from; the running program until
// set.
STVPLATFORM_API HINSTANCE AfxGetResourceHandle();
STVPLATFORM_API void AfxSetResourceHandle(HINSTANCE resources);
STVPLATFORM_API HINSTANCE AfxGetInstanceHandle();

class CWnd;
// Command routing codes of OnCmdMsg: a command runs, or its update object
// (a CCmdUI, in `extra`) is asked for the command's state.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// The framework's standard window procedure: the message goes to the
// window's permanent CWnd (WindowProc), or to DefWindowProc without one.
STVPLATFORM_API LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The main window of the current thread, or null; set by the application
// when its main frame exists and cleared when it goes.
STVPLATFORM_API CWnd* AfxGetMainWnd();
STVPLATFORM_API void AfxSetMainWnd(CWnd* window);

// ---- CWnd --------------------------------------------------------------
// A C++ object bound to a window handle. A CWnd attached with Attach (or
// bound by CDialog) is "permanent": FromHandle answers it for its window. For
// any other window FromHandle makes a temporary CWnd that lives until the
// window is destroyed or DeleteTempMap runs. When a window is destroyed its
// permanent CWnd lets go of the handle and gets PostNcDestroy.
class STVPLATFORM_API CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // FALSE when this object already has a window, the handle is not a
    // window, or the window already has a permanent CWnd.
    BOOL Attach(HWND window);
    HWND Detach();
    static CWnd* FromHandle(HWND window);
    static CWnd* FromHandlePermanent(HWND window);
    static void DeleteTempMap();

    // The window a dialog or box of `parent` is owned by: the top-level
    // window of `parent`; without one the main window's, or the window of
    // the main window's that the person is working in (the active one it
    // owns, a dialog over it). Null when there is neither.
    static HWND GetSafeOwner(CWnd* parent);
    // Centres this top-level window over `over` (null: its owner, else the
    // main window; the screen when that is hidden or minimised), kept on
    // the screen.
    void CenterWindow(CWnd* over = nullptr);

    // Creates a window of a registered class (a predefined control too)
    // bound to this object from its first message on, so WindowProc hears
    // WM_CREATE; what it leaves goes to the class's own procedure. FALSE
    // when this object has a window already or the creation fails.
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parentWnd, UINT id);
    // Binds this object to an existing window and routes its messages
    // through WindowProc; the window's former procedure answers what this
    // object leaves. UnsubclassWindow puts that procedure back.
    BOOL SubclassWindow(HWND window);
    HWND UnsubclassWindow();

    // A message on its way from the queue to its window, offered to the
    // window's object and those of its parents before it is translated and
    // dispatched: TRUE when this object took it. The default takes nothing.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Offers the message to the permanent objects from its window up to
    // (not including) `stop` or the first dialog, whichever comes first (a
    // dialog, page or sheet routes its own keys); TRUE when one took it.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

    // Messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Window state
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    DWORD GetStyle() const;
    CWnd* GetParent() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    int GetDlgCtrlID() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    virtual BOOL DestroyWindow();

    // Text (the char forms use the 8-bit code page)
    void SetWindowText(LPCWSTR text);
    void SetWindowText(const char* text);
    int GetWindowText(LPWSTR buffer, int size) const;
    int GetWindowText(char* buffer, int size) const;
    int GetWindowTextLength() const;

    // Dialog items
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, LPCWSTR text);
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, LPWSTR buffer, int size) const;
    int GetDlgItemText(int id, char* buffer, int size) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;

protected:
    // Every message for the window: WM_COMMAND goes to OnCommand, the rest
    // (and commands OnCommand leaves) to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // TRUE when the command was handled. A menu or shortcut command (no
    // control) is routed through OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
public:
    // Command routing: TRUE when this object (or one it routes to) ran the
    // command (CN_COMMAND) or updated its CCmdUI (CN_UPDATE_COMMAND_UI,
    // `extra`). With a non-null `handlerInfo` a CN_COMMAND only asks whether
    // a handler exists, and nothing runs. The default handles nothing.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);
protected:
    // After the window is gone; a CWnd made with new may delete itself here.
    virtual void PostNcDestroy();

    // The procedure of a subclassed window or of a window's own class.
    WNDPROC m_pfnSuper = nullptr;

private:
    friend struct CWndMapAccess;
    friend LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// ---- CEdit -------------------------------------------------------------
// An edit control ("EDIT") owned by a C++ object: made with Create, it
// hears every message of the control first.
class STVPLATFORM_API CEdit : public CWnd {
public:
    CEdit() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parentWnd, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
};

// ---- CCmdUI ------------------------------------------------------------
// The update object of one command: enabling, check mark and caption. With a
// menu it acts on the menu's item of the command id; without one it only
// keeps what it was told, for the caller to read.
class STVPLATFORM_API CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    HMENU m_hMenu = nullptr;
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    std::string m_text;

    virtual void Enable(BOOL enable = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetText(const char* text);

    // Routes the update through the target's OnCmdMsg; TRUE when a handler
    // took it. Without one, a command no handler runs is greyed when
    // `disableIfNoHandler` is set.
    BOOL DoUpdate(CWnd* target, BOOL disableIfNoHandler);
    // Set once a handler has taken the update.
    BOOL m_bHandled = FALSE;
};

// ---- CDialog -----------------------------------------------------------
// A dialog from template `templateId` of AfxGetResourceHandle(). Its dialog
// procedure sends WM_INITDIALOG to OnInitDialog, a clicked IDOK or IDCANCEL to
// OnOK or OnCancel, other commands to OnCommand and every other message to
// WindowProc; a message that reaches DefWindowProc is left to the dialog
// manager, any other answer becomes the message's result.
class STVPLATFORM_API CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally; answers the EndDialog value, -1 on failure.
    virtual INT_PTR DoModal();
    // Creates the dialog modeless; FALSE on failure.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    UINT GetTemplateId() const { return m_templateId; }

    // TRUE lets the dialog manager focus the first tab stop. A dialog that
    // runs modally and that its OnInitDialog neither moved nor showed opens
    // centred over its owner.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The template a later DoModal runs, from `instance` (null: the
    // resource handle).
    void SetTemplate(UINT templateId, HINSTANCE instance)
    {
        m_templateId = templateId;
        m_templateInstance = instance;
    }

    CWnd* m_pParentWnd;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // After OnInitDialog: centred unless it placed or showed itself (its
    // place when WM_INITDIALOG came is `before`).
    void CentreUnlessPlaced(const RECT& before);

    UINT m_templateId;
    HINSTANCE m_templateInstance = nullptr;
    bool m_runningModal = false;
};

// ---- CCommandLineInfo and CWinApp -----------------------------------------
// The command line is the program's arguments joined by blanks, an argument
// holding a blank in double quotes. ParseCommandLine splits such a text into
// items (double quotes group and are removed) and hands each to ParseParam:
// an item that starts with "-", or with "/" when it names no existing path,
// is a switch and comes without that character ("/" only when the item holds
// no further "/", so that POSIX paths stay paths).
class STVPLATFORM_API CCommandLineInfo {
public:
    virtual ~CCommandLineInfo() = default;
    virtual void ParseParam(const char* param, BOOL isFlag, BOOL isLast);
};
// Splits `text` as ParseCommandLine does and hands the items to `info`.
STVPLATFORM_API void AfxParseCommandLineText(const char* text, CCommandLineInfo& info);

// The application object: one per program, made before the entry point
// runs. AfxWinMain runs InitApplication, InitInstance and then Run (or
// ExitInstance when either refuses) and answers the exit code.
class STVPLATFORM_API CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    // The message loop: idle work while no message waits (OnIdle with a
    // growing count until it answers FALSE), then pumping; WM_QUIT ends it
    // with ExitInstance's answer.
    virtual int Run();
    // TRUE when the message was handled and must not be dispatched.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Answers the exit code: the WM_QUIT code.
    virtual int ExitInstance();
    virtual BOOL InitApplication();
    virtual BOOL OnIdle(LONG count);

    // The profile lives in the registry under
    // HKEY_CURRENT_USER\Software\<key>\<application name>.
    void SetRegistryKey(const char* key);
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
    BOOL WriteProfileInt(const char* section, const char* entry, int value);
    // Text values; a missing value (or one of another type) reads as the default.
    std::string GetProfileString(const char* section, const char* entry, const char* defaultValue = "");
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);
    // The recent-file list's length; the list itself is AfxGetRecentFileList
    // (mfc/afxdoc.h).
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    UINT GetMaxRecentFiles() const { return m_maxRecentFiles; }
    void ParseCommandLine(CCommandLineInfo& info);
    // One message through PreTranslateMessage and dispatch; FALSE on WM_QUIT.
    BOOL PumpMessage();

    CWnd* m_pMainWnd;
    HINSTANCE m_hInstance;
    const char* m_pszAppName;
    // The command-line text (the arguments after the program's name).
    const char* m_lpCmdLine;
    const char* m_pszRegistryKey;

private:
    std::string m_appName;
    std::string m_commandLine;
    std::string m_registryKey;
    UINT m_maxRecentFiles;
    int m_quitCode;
    MSG m_lastMessage{};
    friend STVPLATFORM_API int AfxWinMain(int argc, char** argv);
};

STVPLATFORM_API CWinApp* AfxGetApp();
// The command-line text of argv (the first item, the program, left out).
STVPLATFORM_API std::string AfxCommandLineFromArgs(int argc, char** argv);

// ---- Strings -------------------------------------------------------------
// printf-style formatting into the string, which is replaced whole (a text of
// any length fits). A null format is a caller's fault and throws
// std::invalid_argument, the string left as it was.
STVPLATFORM_API void FormatCString(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
STVPLATFORM_API void FormatCStringV(std::string& text, const char* format, va_list args);
STVPLATFORM_API int AfxWinMain(int argc, char** argv);
