// The application object and its message loop.
#include "mfc/afxwin.h"
#include "mfc/afxdoc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "win32/path_map.h"
#include "win32/winreg.h"

namespace {

// The last application constructed; the constructor sets it and the destructor clears it only if
// it still names that object. AfxWinMain reads it through AfxGetApp, so an application must exist
// before then.
CWinApp* g_app = nullptr;

// True for a directory as well as a file. Any failure of stat, not only a missing name, counts as
// no path.
bool NamesExistingPath(const std::string& item)
{
    struct stat info;
    return stat(StvPosixPathFromAnsi(item.c_str()).c_str(), &info) == 0;
}

// Cuts at blanks and tabs outside quotes and drops the quotes: a "b c"d gives the items a and b
// cd. A quote left open runs to the end of the text, and null text gives no items.
std::vector<std::string> SplitCommandLine(const char* text)
{
    std::vector<std::string> items;
    std::string item;
    bool inItem = false;
    bool quoted = false;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '"') {
            quoted = !quoted;
            // A quote opens an item even before any character, so "" gives an empty item instead
            // of nothing.
            inItem = true;
        } else if ((*c == ' ' || *c == '\t') && !quoted) {
            // Only a begun item is stored, so a run of blanks makes no empty ones.
            if (inItem)
                items.push_back(item);
            item.clear();
            inItem = false;
        } else {
            item += *c;
            inItem = true;
        }
    }
    // The last item has no blank after it to store it.
    if (inItem)
        items.push_back(item);
    return items;
}

bool IsIdleMessage(const MSG& msg)
{
    // Mouse moves and the paint and timer messages that the loop makes
    // itself do not start a new round of idle work.
    return msg.message != WM_MOUSEMOVE && msg.message != WM_PAINT && msg.message != WM_TIMER;
}

// Key Acme, application Draw and section View give Software\Acme\Draw\View. A null section leaves
// the path ending in a backslash.
std::string ProfileKeyPath(const std::string& registryKey, const std::string& appName, const char* section)
{
    return "Software\\" + registryKey + "\\" + appName + "\\" + (section ? section : "");
}

}  // namespace

void CCommandLineInfo::ParseParam(const char*, BOOL, BOOL) {}

// Calls ParseParam once for each item, in order. The text "-x a.stv" gives ("x", TRUE, FALSE) and
// then ("a.stv", FALSE, TRUE); empty text gives no call.
void AfxParseCommandLineText(const char* text, CCommandLineInfo& info)
{
    const std::vector<std::string> items = SplitCommandLine(text);
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        const bool last = i + 1 == items.size();
        // "/np" is a switch; "/home/a.stv" and "/home/*.stv" are paths.
        const bool flag = !item.empty() && (item[0] == '-' || (item[0] == '/' && item.find('/', 1) == std::string::npos &&
                                                               !NamesExistingPath(item)));
        // Only one leading character is taken off, so "--x" arrives as "-x". The pointer is good
        // only during the call, since the items are local here.
        info.ParseParam(flag ? item.c_str() + 1 : item.c_str(), flag ? TRUE : FALSE, last ? TRUE : FALSE);
    }
}

// Joins the arguments after the program name into one text that SplitCommandLine can cut again: a
// b and c become "a b" c.
std::string AfxCommandLineFromArgs(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        // These are the two characters at which SplitCommandLine cuts, so an argument holding
        // either needs the quotes.
        const bool blank = std::strpbrk(argv[i], " \t") != nullptr;
        if (blank)
            text += '"';
        text += argv[i];
        if (blank)
            text += '"';
    }
    return text;
}

CWinApp::CWinApp(const char* appName)
    : m_pMainWnd(nullptr),
      m_hInstance(nullptr),
      m_pszAppName(nullptr),
      m_lpCmdLine(""),
      m_pszRegistryKey(nullptr),
      m_appName(appName ? appName : "StavioVistel"),
      m_maxRecentFiles(4),
      m_quitCode(0)
{
    // Points into the object's own copy, so the caller's string need not outlive this call.
    m_pszAppName = m_appName.c_str();
    g_app = this;
}

CWinApp::~CWinApp()
{
    // An older application destroyed after a newer one was made must not clear the newer one's
    // registration.
    if (g_app == this) {
        g_app = nullptr;
        // The recent-file list is the application's: it is written at every
        // change, and an application made later in the process reads its own.
        AfxLoadRecentFileList(0);
    }
}

CWinApp* AfxGetApp()
{
    return g_app;
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

// FALSE tells Run that no idle work is left. An override that returns TRUE is called again with a
// higher count while the queue stays empty.
BOOL CWinApp::OnIdle(LONG count)
{
    if (count == 0) {
        // The buttons of the main window's bars follow the commands' state
        // once the messages of a step are done.
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
            frame->UpdateControlBarsCmdUI();
        // Wrappers made by CWnd::FromHandle end here, so a pointer from it must not be kept beyond
        // the current message.
        CWnd::DeleteTempMap();
    }
    return FALSE;
}

// TRUE means the message is used up, and PumpMessage then neither translates nor dispatches it.
BOOL CWinApp::PreTranslateMessage(MSG* msg)
{
    if (!msg || !msg->hwnd)
        return FALSE;
    // The message's window and its parents, up to the first window that is
    // no child (a popup keeps its keys from its owner): each has its look
    // at it. A dialog routes its own keys, so the walk ends at it.
    for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
        // The permanent lookup makes no wrapper; a window without an object gives null and the
        // walk goes on to its parent.
        CWnd* wnd = CWnd::FromHandlePermanent(window);
        if (dynamic_cast<CDialog*>(wnd))
            return FALSE;
        if (wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
        if (!(::GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

int CWinApp::ExitInstance()
{
    return m_quitCode;
}

BOOL CWinApp::PumpMessage()
{
    MSG msg{};
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // GetMessageA has three results: 0 for WM_QUIT, -1 for an error, otherwise a message.
    // PostQuitMessage(3) thus leaves 3 as the exit code.
    if (got == 0 || got == -1) {
        m_quitCode = got == 0 ? int(msg.wParam) : -1;
        return FALSE;
    }
    // The main frame hears of the key first: whoever takes it, Alt let go
    // after it opens no menu bar.
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
        frame->NoteMessageBeforeRouting(msg);
    if (!PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    m_lastMessage = msg;
    return TRUE;
}

// Alternates idle work on an empty queue with pumping until the queue is empty again. It ends only
// when PumpMessage returns FALSE.
int CWinApp::Run()
{
    LONG idleCount = 0;
    for (;;) {
        MSG peeked{};
        // OnIdle runs only while no message waits. Once it returns FALSE, PumpMessage blocks in
        // GetMessageA, so an idle program uses no processor time.
        while (!PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idleCount++)) {
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            // After OnIdle(0) the count is 1. A mouse move leaves it there and the next round
            // calls OnIdle(1); a key message sets it back to 0.
            if (IsIdleMessage(m_lastMessage))
                idleCount = 0;
        } while (PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// An empty or null key turns the profile off: reads then give their defaults and writes return
// FALSE.
void CWinApp::SetRegistryKey(const char* key)
{
    m_registryKey = key ? key : "";
    m_pszRegistryKey = m_registryKey.c_str();
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    HKEY key = nullptr;
    if (m_registryKey.empty() ||
        RegOpenKeyExA(HKEY_CURRENT_USER, ProfileKeyPath(m_registryKey, m_appName, section).c_str(), 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return UINT(defaultValue);
    DWORD value = 0, type = 0, size = sizeof value;
    const LSTATUS status = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    // The type must match too: the string "abc" with its terminator also fills four bytes and
    // would otherwise pass as a number.
    return status == ERROR_SUCCESS && type == REG_DWORD ? UINT(value) : UINT(defaultValue);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value)
{
    HKEY key = nullptr;
    if (m_registryKey.empty() ||
        RegCreateKeyExA(HKEY_CURRENT_USER, ProfileKeyPath(m_registryKey, m_appName, section).c_str(), 0, nullptr,
                        0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    // A negative value keeps its bits: -1 is stored as 0xFFFFFFFF, and GetProfileInt's result cast
    // to int is -1 again.
    const DWORD word = DWORD(value);
    const LSTATUS status =
        RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word), sizeof word);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

std::string CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    const std::string fallback = defaultValue ? defaultValue : "";
    HKEY key = nullptr;
    if (m_registryKey.empty() ||
        RegOpenKeyExA(HKEY_CURRENT_USER, ProfileKeyPath(m_registryKey, m_appName, section).c_str(), 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return fallback;
    DWORD type = 0, size = 0;
    // The first query asks only for the size and type; the second fetches the data.
    LSTATUS status = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    std::string text;
    if (status == ERROR_SUCCESS && type == REG_SZ) {
        // The spare byte gives the query a real buffer even for a value of size zero.
        text.resize(size_t(size) + 1);
        DWORD got = size;
        status = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &got);
        // If the value grew between the queries, got holds the larger size needed, so the smaller
        // of the two is taken.
        text.resize(std::min<size_t>(got, size));
        // The stored size normally counts the terminator: "abc" comes as four bytes and is cut to
        // three.
        const size_t end = text.find('\0');
        if (end != std::string::npos)
            text.resize(end);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? text : fallback;
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value)
{
    HKEY key = nullptr;
    if (m_registryKey.empty() ||
        RegCreateKeyExA(HKEY_CURRENT_USER, ProfileKeyPath(m_registryKey, m_appName, section).c_str(), 0, nullptr,
                        0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const char* text = value ? value : "";
    // The size includes the terminator, four bytes for "abc". A null value is stored as an empty
    // string.
    const LSTATUS status = RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                          DWORD(std::strlen(text) + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles)
{
    m_maxRecentFiles = maxRecentFiles;
    AfxLoadRecentFileList(maxRecentFiles);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    AfxParseCommandLineText(m_lpCmdLine, info);
}

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    // Kept in the application because m_lpCmdLine points into it; both are set before
    // InitInstance, which may call ParseCommandLine.
    app->m_commandLine = AfxCommandLineFromArgs(argc, argv);
    app->m_lpCmdLine = app->m_commandLine.c_str();
    app->m_hInstance = GetModuleHandleA(nullptr);
    // A refused InitApplication ends the program before anything started;
    // ExitInstance says with which code.
    if (!app->InitApplication())
        return app->ExitInstance();
    // Run calls ExitInstance itself, so every way out of here after the null check passes through
    // it once.
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
