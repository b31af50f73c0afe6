#include "stv/ui/help_topics.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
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
#include "velmar/maps/midnam_document.h"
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

// The file the browser is handed for a topic; one file, written anew for
// each topic asked for.
constexpr const char kTopicPageName[] = "Help_Topic.htm";

// A POSIX path as the path of a file address: every byte but the letters,
// digits, "-._~" and the slashes as "%XX", so that a space, "#", "?", "%"
// or "&" in a folder's name stays part of the path.
std::string EscapedForAddress(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}


// The address of a file: an address is kept as it is; a path the program
// keeps with a drive ("C:\\a\\b.htm") stands for the POSIX file it names
// ("/a/b.htm").
std::string FileAddressOf(std::string path)
{
    if (path.compare(0, sizeof kFilePrefix - 1, kFilePrefix) == 0)
        return path;
    path = StvPosixPath(path.c_str());
    // A path from the root already brings the address's third slash.
    std::string address(path[0] == '/' ? "file://" : kFilePrefix);
    address += EscapedForAddress(path);
    return address;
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
    std::string address = FileAddressOf(std::move(path));
    address += '#';
    address += std::to_string(topic);
    return address;
}

std::string HelpTopicPageText(const std::string& helpFile, int32_t topic)
{
    const std::string address = EscapeXmlText(HelpAddressOf(helpFile, topic));
    const std::string shown = EscapeXmlText(StvPosixPath(helpFile.c_str()));
    std::string page;
    page += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta http-equiv=\"refresh\" content=\"0; url=" + address + "\">\n";
    page += "<title>Stavio Vistel Help</title>\n</head>\n<body>\n";
    page += "<p>The help opens at topic " + std::to_string(topic) + ". If it does not, follow this link: ";
    page += "<a href=\"" + address + "\">" + shown + "</a></p>\n</body>\n</html>\n";
    return page;
}

std::string HelpTopicPageFolder()
{
    return UserDataFolderPath[0] != '\0' ? std::string(UserDataFolderPath) : StvSettingsFolder();
}

std::string WriteHelpTopicPage(const std::string& folder, const std::string& helpFile, int32_t topic)
{
    if (folder.empty())
        return std::string();
    CreateDirectoryA(folder.c_str(), nullptr);
    // The folder's own kind of separator: a POSIX folder gets no backslash.
    const bool slashes = folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos;
    const std::string page = slashes ? (folder.back() == '/' ? folder : folder + '/') + kTopicPageName
                                     : Joined(folder, kTopicPageName);
    // Written beside the page and renamed over it once on the disk: a browser
    // still reading the last topic's page, or a write that fails part-way,
    // never meets half a page.
    char beside[MAX_PATH] = {};
    if (GetTempFileNameA(folder.c_str(), "hlp", 0, beside) == 0)
        return std::string();
    const std::string text = HelpTopicPageText(helpFile, topic);
    const HANDLE file = CreateFileA(beside, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool written = file != INVALID_HANDLE_VALUE;
    if (written) {
        DWORD count = 0;
        written = WriteFile(file, text.data(), DWORD(text.size()), &count, nullptr) && count == DWORD(text.size());
        written = FlushFileBuffers(file) && written;
        written = CloseHandle(file) && written;
    }
    if (!written || !MoveFileExA(beside, page.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(beside);
        return std::string();
    }
    return page;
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
    // An opener that chooses by the file's type hands its program the bare
    // path and drops the "#topic" of an address, so the browser gets a page
    // of ours that sends it on to the topic. Without that page the help
    // still opens, at its start.
    const std::string page = WriteHelpTopicPage(HelpTopicPageFolder(), file, topic);
    const std::string address = page.empty() ? HelpAddressOf(file, topic) : FileAddressOf(page);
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
