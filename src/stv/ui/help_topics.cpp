#include "stv/ui/help_topics.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "stv/dialogs/baseline_dialogs.h"
#include "stv/dialogs/quick_start_prompt.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/splash_window.h"
#include "stv/options/program_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "mfc/afxwin.h"
#include "win32/iphlpapi.h"
#include "win32/path_map.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr const char kFilePrefix[] = "file:///";
// The folder beside the program that holds the help page.
constexpr const char kHelpFolderName[] = "Help";

std::string HelpFileName()
{
    char name[64] = {};
    LoadStringA(GetModuleHandleA(nullptr), kHelpFileNameStringId, name, sizeof name);
    return name[0] ? name : "Vistel_CSH.htm";
}

std::string Joined(std::string folder, const std::string& name)
{
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder + name;
}

}  // namespace

bool HasDefaultRoute()
{
    ULONG size = 0;
    if (GetIpForwardTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return false;
    std::vector<unsigned char> bytes(size);
    auto* table = reinterpret_cast<MIB_IPFORWARDTABLE*>(bytes.data());
    if (GetIpForwardTable(table, &size, FALSE) != NO_ERROR)
        return false;
    for (DWORD i = 0; i < table->dwNumEntries; ++i)
        if (table->table[i].dwForwardDest == 0)
            return true;
    return false;
}

bool ShowOnlineHelp(int32_t topic)
{
    if (GetProgramOptionValue(kOptionOnlineHelp) == 0 || !HasDefaultRoute())
        return false;
    char address[512] = {};
    LoadResString(kOnlineHelpAddressText, address, sizeof address);
    if (!address[0])
        return false;
    const std::string target = std::string(address) + std::to_string(topic);
    return OpenWithShell(target.c_str(), false);
}

std::vector<std::string> HelpFileCandidates()
{
    const std::string name = HelpFileName();
    char program[260] = {};
    MakeProgramFolderPath(program, sizeof program, nullptr);
    char docs[260] = {};
    ResolveFolderSetting(kSettingDocuDir, docs, sizeof docs, 7797, nullptr);
    std::vector<std::string> candidates{Joined(Joined(program, kHelpFolderName), name), Joined(program, name),
                                        Joined(docs, name)};
    if (const char* list = std::getenv("HELPFILES")) {
        std::string folders(list);
        size_t start = 0;
        while (start <= folders.size()) {
            size_t end = folders.find(';', start);
            if (end == std::string::npos)
                end = folders.size();
            const std::string folder = folders.substr(start, end - start);
            start = end + 1;
            if (!folder.empty())
                candidates.push_back(folder + "\\" + name);
        }
    }
    return candidates;
}

std::string InstalledHelpFile()
{
    for (const std::string& candidate : HelpFileCandidates())
        if (FileExists(candidate.c_str()))
            return candidate;
    return std::string();
}

std::string InstalledHelpAddress(int32_t topic)
{
    std::string path = InstalledHelpFile();
    if (path.empty()) {
        char program[260] = {};
        MakeProgramFolderPath(program, sizeof program, nullptr);
        path = Joined(program, HelpFileName());
    }
    return HelpAddressOf(path, topic);
}

std::string HelpAddressOf(std::string path, int32_t topic)
{
    // Appended piece by piece, clear of a false overlap warning of the
    // compiler on a literal joined to a temporary string.
    if (path.compare(0, sizeof kFilePrefix - 1, kFilePrefix) != 0) {
        // The desktop opens the file the file layer stands for, so a path
        // the program keeps with a drive ("C:\\a\\b.htm") is handed on as
        // the POSIX file it names ("/a/b.htm").
        path = StvPosixPath(path.c_str());
        // A path from the root already brings the address's third slash.
        path.insert(0, path[0] == '/' ? "file://" : kFilePrefix);
    }
    path += '#';
    path += std::to_string(topic);
    return path;
}

void ShowHelpTopic(int, int32_t topic)
{
    if (ShowOnlineHelp(topic))
        return;
    // Nothing is handed to the desktop without a page to show: the opener
    // would fail where the user does not look.
    const std::string file = InstalledHelpFile();
    if (file.empty()) {
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONINFORMATION, kHelpNotInstalledText, HelpFileName().c_str());
        return;
    }
    const std::string address = HelpAddressOf(file, topic);
    if (!OpenWithShell(address.c_str(), false))
        StvMessageBox(MainWindowHandle, MB_OK | MB_ICONERROR, 8237);
}

void ShowDocumentation()
{
    if (!OpenNamedDocumentFile(kQuickStartDocumentName, 0, 0, false))
        ShowHelpTopic(0, 0);
}

void ShowHelpTopicFromText(int textId)
{
    char text[64] = {};
    LoadResString(textId, text, sizeof text);
    ShowHelpTopic(0, int32_t(std::strtol(text, nullptr, 10)));
}

// ---- Diagnostic commands --------------------------------------------------------

namespace {

constexpr UINT kDiagnosticScrollView = 14002;
constexpr UINT kDiagnosticLocaleReport = 14003;
constexpr UINT kDiagnosticCopyDocumentOption = 14006;
constexpr UINT kDiagnosticChordBaselines = 14007;
constexpr UINT kDiagnosticExpressionBaselines = 14008;
// The diagnostic view mode: the number between the scroll and studio views.
constexpr int32_t kDiagnosticViewMode = 2;

// The document option record the copy diagnostic hands round: other tag 25
// of the document options (cmper -2), incident 0.
constexpr uint16_t kCopiedOptionTag = 25;
constexpr uint16_t kDocumentOptionsCmper = 0xFFFE;
constexpr const char kCopyEditName[] = "testing 929338";

}  // namespace

bool CopyDocumentOptionToOtherDocuments()
{
    const int16_t first = CurrentDocumentNumber;
    if (first <= 0)
        return false;
    uint8_t record[12] = {};
    if (!LoadOtherRecord(kCopiedOptionTag, kDocumentOptionsCmper, 0, record, nullptr))
        return false;
    for (int16_t document = GetNextDocument(0); document != 0; document = GetNextDocument(document)) {
        if (document == first || SetCurrentDocument(document) < 0)
            continue;
        // Two nested edits, as a plug-in makes them: one undo step.
        StartUndoEdit(0, 0, 0, nullptr, 0, kCopyEditName);
        StartUndoEdit(0, 0, 0, nullptr, 0, kCopyEditName);
        if (!SaveOtherRecord(kCopiedOptionTag, kDocumentOptionsCmper, 0, record))
            InsertOtherRecord(kCopiedOptionTag, kDocumentOptionsCmper, 0, record);
        EndUndoEdit(1, 0);
        EndUndoEdit(1, 0);
    }
    SetCurrentDocument(first);
    return true;
}

std::string LocaleReportText()
{
    const HKL layout = GetKeyboardLayout(0);
    const DWORD layoutBits = DWORD(reinterpret_cast<uintptr_t>(layout));
    char layoutName[KL_NAMELENGTH] = {};
    GetKeyboardLayoutNameA(layoutName);
    const char* locale = std::setlocale(LC_ALL, nullptr);
    const LCID systemLocale = GetSystemDefaultLCID();
    const LCID userLocale = GetUserDefaultLCID();
    char text[1024] = {};
    std::snprintf(text, sizeof text,
                  "GetKeyboardLayout() returned 0x%lx\nlanguage ID: %d\nkeyboard layout name: %s\n"
                  "active code page: %u\nOEM code page: %u\nsetlocale() returned %s\n"
                  "GetSystemDefaultLangID(): %u\nGetSystemDefaultLCID(): %lu (0x%lx)\n"
                  "GetUserDefaultLangID(): %u\nGetUserDefaultLCID(): %lu (0x%lx)",
                  static_cast<unsigned long>(layoutBits), int(layoutBits & 0xFFFF), layoutName, GetACP(),
                  GetOEMCP(), locale ? locale : "NULL", unsigned(GetSystemDefaultLangID()),
                  static_cast<unsigned long>(systemLocale), static_cast<unsigned long>(systemLocale),
                  unsigned(GetUserDefaultLangID()), static_cast<unsigned long>(userLocale),
                  static_cast<unsigned long>(userLocale));
    return text;
}

bool DoDiagnosticCommand(UINT id)
{
    switch (id) {
    case kDiagnosticScrollView:
        SetCurrentViewMode(kDiagnosticViewMode, true);
        return true;
    case kDiagnosticLocaleReport:
        MessageBoxA(nullptr, LocaleReportText().c_str(), "", MB_OK);
        return true;
    case kDiagnosticCopyDocumentOption:
        CopyDocumentOptionToOtherDocuments();
        return true;
    case kDiagnosticChordBaselines:
        RunChordBaselineDialog(MainWindowHandle, 1, 1);
        return true;
    case kDiagnosticExpressionBaselines:
        RunExprBaselineDialog(MainWindowHandle, true, 1, 1);
        return true;
    default:
        return false;
    }
}

// ---- The Help menu ----------------------------------------------------------------

namespace {


// The web pages opened as they are, with nothing reported when the shell
// fails.
struct WebPageCommand {
    UINT id;
    int text;
};
constexpr WebPageCommand kWebPageCommands[] = {
    {kCommandNewsPage, 7900}, {kCommandGuidePage, 7901}, {kCommandSupportSite, 7911}};
// The same, with a failure reported.
constexpr WebPageCommand kReportedPageCommands[] = {
    {kCommandForumPage, 7923}, {kCommandHelpPage, 7924}, {kCommandSupportPage, 7911}};
constexpr UINT kCommandsWithoutEffect[] = {65150, 32916};

void OpenWebPageText(int text)
{
    char address[255] = {};
    LoadResString(text, address, sizeof address);
    ShellExecuteA(MainWindowHandle, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// Runs the command; false when it is none of the map's.
bool RunHelpMenuCommand(UINT id, bool run)
{
    for (const WebPageCommand& page : kWebPageCommands)
        if (page.id == id) {
            if (run)
                OpenWebPageText(page.text);
            return true;
        }
    for (const WebPageCommand& page : kReportedPageCommands)
        if (page.id == id) {
            if (run)
                OpenResourceStringTarget(page.text, true);
            return true;
        }
    for (UINT none : kCommandsWithoutEffect)
        if (none == id)
            return true;
    switch (id) {
    case kCommandHelpTopics:
        if (run)
            ShowHelpTopicFromText(7924);
        return true;
    case kCommandGettingStarted:
        if (run)
            ShowHelpTopicFromText(7931);
        return true;
    case kCommandHelpIndex:
        if (run)
            ShowHelpTopic(4, 0);
        return true;
    case kCommandHelpSearch:
        // The help has no search: the page opens at its start.
        if (run)
            ShowHelpTopic(261, 0);
        return true;
    case kCommandHelpDocumentation:
        if (run)
            ShowDocumentation();
        return true;
    case kCommandCheckForUpdates:
        if (run)
            CheckForUpdatesIfDue(0, true);
        return true;
    case kCommandAbout:
        if (run)
            ShowSplashWindow(MainWindowHandle, kAboutBox, 0);
        return true;
    default:
        return false;
    }
}

}  // namespace

BOOL RouteHelpMenuCommand(UINT id, int code, void* extra, void* handlerInfo)
{
    if (!RunHelpMenuCommand(id, false))
        return FALSE;
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra))
            ui->Enable(TRUE);
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    if (!handlerInfo)
        RunHelpMenuCommand(id, true);
    return TRUE;
}
