/*
 * Offers to open the guide that ships with the program, finds the document and hands it to the
 * shell. OK in the prompt runs OpenQuickStartDocument, which goes through OpenNamedDocumentFile:
 * first the program's folder, then either a walk below the install prefix or the roots of the
 * present drives. Names are compared with letter case, so a file spelled otherwise is passed over.
 * The "don't show again" answer is one setting, stored inverted, that ShowQuickStartPrompt reads
 * before it runs the dialog.
 */
#include "stv/dialogs/quick_start_prompt.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/settings/folder_paths.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/platform_services.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"

namespace {

constexpr int kPathSize = 260;
constexpr int kNameSize = 256;
constexpr const char* kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kProgramFilesValue = "ProgramFilesDir";

bool IsFolderEntry(const WIN32_FIND_DATAA& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The file at `path` exists with exactly that last name, letter case
// included (the platform's search ignores case).
bool ExactFileExists(const char* path)
{
    WIN32_FIND_DATAA entry = {};
    HANDLE search = FindFirstFileA(path, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    // The search entry holds a bare name without folders, so only the part after the last
    // backslash is compared: "guide.pdf" for "c:\guide.pdf".
    const char* last = std::strrchr(path, '\\');
    last = last ? last + 1 : path;
    return !IsFolderEntry(entry) && std::strcmp(entry.cFileName, last) == 0;
}

bool OpenWithShellVerb(const char* path)
{
    const HINSTANCE answer = ShellExecuteA(nullptr, "open", path, "", "", SW_SHOWNORMAL);
    // ShellExecute answers a number dressed as a handle: above 32 means success, 32 or less is an
    // error code.
    return reinterpret_cast<INT_PTR>(answer) > 32;
}

// The folder the program is installed below: the registry's answer, or the
// folder that holds the program's folder.
std::string ProgramFilesFolder()
{
    char value[kNameSize] = {};
    ReadRegistryString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, kProgramFilesValue, nullptr, value);
    if (value[0])
        return value;
    char program[kPathSize] = {};
    MakeProgramFolderPath(program, kPathSize, nullptr);
    std::string folder = program;
    // With a trailing backslash the cut below would remove nothing but that backslash.
    // "C:\Apps\Prog\" first becomes "C:\Apps\Prog" and is then cut to "C:\Apps".
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    const size_t cut = folder.rfind('\\');
    return cut == std::string::npos ? folder : folder.substr(0, cut);
}

bool FindFileBelowAt(const std::string& folder, const char* name, char* outPath, int depth)
{
    // The start folder is depth 0, so with a limit of 24 the walk still searches folders 24 levels
    // below it.
    if (depth > kFindFileBelowDepthLimit)
        return false;
    std::string base = folder;
    while (!base.empty() && (base.back() == '\\' || base.back() == '/'))
        base.pop_back();
    const std::string pattern = base + "\\*.*";
    WIN32_FIND_DATAA entry = {};
    HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    do {
        const std::string path = base + "\\" + entry.cFileName;
        if (IsFolderEntry(entry)) {
            // These two entries would lead back to the same folder or its parent. The continue
            // jumps to the loop condition, so the search still advances to the next entry.
            if (std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0)
                continue;
            // A linked folder may lead back up the tree.
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                continue;
            found = FindFileBelowAt(path, name, outPath, depth + 1);
        } else if (std::strcmp(entry.cFileName, name) == 0) {
            // The path and its terminator must fit in 260 characters. A match that is too long is
            // skipped and the walk goes on to look for another.
            if (path.size() < size_t(kPathSize)) {
                CopyStringBounded(outPath, kPathSize, path.c_str(), path.size());
                found = true;
            }
        }
    } while (!found && FindNextFileA(search, &entry));
    FindClose(search);
    return found;
}

}  // namespace

bool IsQuickStartPromptWanted()
{
    return !GetSettingBool(kSettingDontShowQuickStart, false);
}

void SetQuickStartPromptWanted(bool on)
{
    SetSettingBool(kSettingDontShowQuickStart, !on);
}

bool ShowQuickStartPrompt(HWND parent)
{
    if (!IsQuickStartPromptWanted())
        return false;
    return RunDialogBoxBool(kQuickStartPromptTemplate, QuickStartPromptProc, parent, nullptr, nullptr);
}

INT_PTR QuickStartPromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item != IDOK && item != IDCANCEL)
        return FALSE;
    // Returning without ending the dialog keeps the prompt open after a failed open, and the check
    // box is not stored yet either.
    if (item == IDOK && !OpenQuickStartDocument())
        return TRUE;
    if (IsDlgButtonChecked(dialog, kQuickStartDontShowCheck) == BST_CHECKED)
        SetQuickStartPromptWanted(false);
    EndDialogBool(dialog, item == IDOK ? 1 : 0);
    return TRUE;
}

bool OpenQuickStartDocument()
{
    return OpenNamedDocumentFile(kQuickStartDocumentName, 0, kQuickStartDocumentMissing, false);
}

bool OpenNamedDocumentFile(int nameId, int, int notFoundId, bool searchProgramFiles)
{
    char name[kNameSize] = {};
    LoadResString(nameId, name, kNameSize);
    char folderText[kPathSize] = {};
    LoadResString(kQuickStartDocumentFolder, folderText, kPathSize);
    char path[kPathSize] = {};
    MakeProgramFolderPath(path, kPathSize, folderText);
    char* last = std::strrchr(path, '\\');
    char* namePart = last ? last + 1 : path;
    // The strict comparison leaves room for the terminator: after 250 characters of folder a name
    // of 9 fits, one of 10 does not.
    if (size_t(namePart - path) + std::strlen(name) < size_t(kPathSize))
        CopyStringBounded(namePart, size_t(kPathSize) - size_t(namePart - path), name, std::strlen(name));
    else
        ReportStringOverflow();
    if (name[0] && ExactFileExists(path))
        return OpenWithShellVerb(path);
    if (searchProgramFiles) {
        char found[kPathSize] = {};
        return name[0] && FindFileBelow("", name, found, false) && OpenWithShellVerb(found);
    }
    bool opened = false;
    // Keeps the system from showing its own error box for a drive without a disk; the previous
    // mode is put back after the loop.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const DWORD drives = GetLogicalDrives();
    for (int drive = 0; drive < 26 && !opened && name[0]; ++drive) {
        if (!(drives & (DWORD(1) << drive)))
            continue;
        char root[8] = {};
        std::snprintf(root, sizeof root, "%c:\\", 'a' + drive);
        char candidate[kPathSize] = {};
        std::snprintf(candidate, sizeof candidate, "%s%s", root, name);
        // When the shell refuses the file, opened stays false and the next drive is tried.
        if (ExactFileExists(candidate))
            opened = OpenWithShellVerb(candidate);
    }
    SetErrorMode(previousMode);
    if (!opened && notFoundId)
        StvMessageBox(nullptr, MB_OK, notFoundId);
    return opened;
}

bool FindFileBelow(const char* folder, const char* name, char* outPath, bool recurse)
{
    if (!name || !name[0] || !outPath)
        return false;
    // The flag picks the starting folder and nothing else; both choices search the folders below
    // it.
    const std::string start = recurse ? std::string(folder ? folder : "") : ProgramFilesFolder();
    if (start.empty())
        return false;
    return FindFileBelowAt(start, name, outPath, 0);
}

void ReadRegistryString(HKEY root, const char* subKey, const char* valueName, const char* machine, char* out)
{
    out[0] = 0;
    if (machine && machine[0])
        return;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    char value[kNameSize] = {};
    // One byte is held back because registry strings may be stored without a terminator. A longer
    // value makes the query fail, which leaves the output empty.
    DWORD size = kNameSize - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        value[kNameSize - 1] = 0;
        CopyStringBounded(out, kNameSize, value, std::strlen(value));
    }
    RegCloseKey(key);
}
