#include "stv/ui/help_topics.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "stv/dialogs/baseline_dialogs.h"
#include "stv/dialogs/quick_start_prompt.h"
#include "stv/options/program_options.h"
#include "stv/ui/update_check.h"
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
