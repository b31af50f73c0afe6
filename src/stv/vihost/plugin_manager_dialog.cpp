/*
 * Fills the dialog's three list boxes from the plug-in manager and the audio driver engine, and
 * turns its buttons into calls on one PluginManagerCommands object. The dialog callback reads the
 * list boxes' selections, runs one command and refills the boxes, so a selection is an index into
 * the lists as they were last shown. A changed flag, cleared when the dialog opens, decides on
 * closing whether the plug-ins are scanned again. The last browsed folder is kept in an ini file
 * between runs.
 */
#include "stv/vihost/plugin_manager_dialog.h"

#include <algorithm>

#include "stv/vihost/audio_driver_engine.h"
#include "stv/vihost/plugin_file_list.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"
#include "zalib/ini_store.h"

namespace {

constexpr const char* kBrowseSection = "STAVIOAUDIO";
constexpr const char* kBrowseKey = "LastBrowsePath";
constexpr const char* kBrowseTitle = "Locate VST Directory";
// Counts the closing NUL, so a path has at most 259 characters.
constexpr size_t kBrowsePathSize = 260;
// The list box's horizontal scroll extent (the platform's list box may not
// scroll sideways; then the message is ignored).
constexpr UINT kListBoxSetHorizontalExtent = 0x0194;

// A null list gives no paths, which leaves its list box empty.
std::vector<std::string> EntryPaths(PluginListFile* list)
{
    std::vector<std::string> paths;
    if (list)
        for (const PluginFileEntry& e : list->Entries())
            paths.push_back(e.fullpath);
    return paths;
}

void FillListBox(HWND dialog, int32_t id, const std::vector<std::string>& items)
{
    SendDlgItemMessageA(dialog, id, LB_RESETCONTENT, 0, 0);
    int32_t widest = 0;
    HWND box = GetDlgItem(dialog, id);
    HDC dc = box ? GetDC(box) : nullptr;
    // Text widths depend on the font, so the box's own font is selected for measuring; the
    // previous one goes back before the DC is released.
    HGDIOBJ font = dc ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0))) : nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        // Inserted at an explicit index because LB_INSERTSTRING does not sort: row i of the box
        // stays entry i of the list behind it, which the commands rely on.
        SendDlgItemMessageA(dialog, id, LB_INSERTSTRING, WPARAM(i), LPARAM(items[i].c_str()));
        if (dc) {
            // The added X leaves a little room after the longest path when the box is scrolled
            // fully sideways.
            const std::string measured = items[i] + "X";
            SIZE size{};
            GetTextExtentPoint32A(dc, measured.c_str(), int(measured.size()), &size);
            widest = std::max<int32_t>(widest, size.cx);
        }
    }
    if (dc) {
        SelectObject(dc, font);
        ReleaseDC(box, dc);
    }
    SendDlgItemMessageA(dialog, id, kListBoxSetHorizontalExtent, WPARAM(widest), 0);
}

// LB_GETCURSEL answers LB_ERR, which is -1, when no row is selected: the same value the commands
// take for none.
int32_t Selection(HWND dialog, int32_t id)
{
    return int32_t(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0));
}

// Refilling drops the selections in all three boxes, so a second click on a button without a new
// pick passes -1.
void Refresh(HWND dialog, const PluginManagerCommands& commands)
{
    FillListBox(dialog, kValidatedListId, commands.ValidatedPaths());
    FillListBox(dialog, kIgnoredListId, commands.IgnoredPaths());
    FillListBox(dialog, kFolderListId, commands.FolderPaths());
}

}  // namespace

PluginManagerCommands::PluginManagerCommands()
{
    askRetryCrashed = [] {
        return MessageBoxA(nullptr,
                           "This plug-in stopped the program the last time it was loaded. Try loading it again?",
                           "StavioVistel", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    };
    browseForFolder = [](const std::string& start) {
        // The std::string copies the text while the temporary it comes from still lives.
        return std::string(BrowseForFolder(start.c_str(), int32_t(kBrowsePathSize), kBrowseTitle, nullptr).GetText());
    };
    tellRetryFailed = [] {
        MessageBoxA(nullptr, "The plug-in could not be loaded; it stays in the ignored list.", "StavioVistel",
                    MB_OK | MB_ICONEXCLAMATION);
    };
}

void PluginManagerCommands::MoveToIgnored(int32_t validatedSelection)
{
    if (validatedSelection < 0)
        return;
    GetVirtInstPluginManager()->MoveValidatedToIgnored(validatedSelection);
    changed = true;
}

// Takes the entry off the ignored list, test-loads its library and files it by the outcome. The
// entry is a local copy, so it outlives its removal from the list.
void PluginManagerCommands::RetryIgnored(int32_t ignoredSelection)
{
    VirtInstPluginManager* manager = GetVirtInstPluginManager();
    PluginFileEntry entry;
    if (ignoredSelection < 0 || !manager->GetIgnoredAt(ignoredSelection, entry))
        return;
    // Without a callback the answer counts as no, and the entry stays where it is.
    if (entry.crashAssociated && !(askRetryCrashed && askRetryCrashed()))
        return;
    // Both lists are on disk before the library is loaded.
    manager->RemoveIgnoredAt(ignoredSelection);
    manager->SaveAll();
    PluginDescriptor descriptor;
    descriptor.Clear();
    // The loading entry is set just around the test load, the step that runs the library's own
    // code, and is cleared whatever the outcome.
    manager->SetLoadingEntry(entry);
    const int32_t outcome = TestLoadPlugin(entry.parent, entry.filename, &descriptor);
    manager->ClearLoadingEntry();
    // Outcomes 1 and 2 both count as loaded; any other value puts the entry back on the ignored
    // list.
    if (outcome == 1 || outcome == 2) {
        entry.SetPluginInfo(descriptor);
        manager->AddValidated(entry);
        changed = true;
    } else {
        if (tellRetryFailed)
            tellRetryFailed();
        manager->AddIgnored(entry);
    }
}

// The two selections index separate lists, so a removal from one does not shift the other.
void PluginManagerCommands::Forget(int32_t validatedSelection, int32_t ignoredSelection)
{
    VirtInstPluginManager* manager = GetVirtInstPluginManager();
    if (validatedSelection >= 0) {
        manager->RemoveValidatedAt(validatedSelection);
        changed = true;
    }
    if (ignoredSelection >= 0) {
        manager->RemoveIgnoredAt(ignoredSelection);
        changed = true;
    }
}

void PluginManagerCommands::AddFolder()
{
    // The browser opens at the last chosen folder; a missing callback is treated like a cancelled
    // browse.
    const std::string chosen = browseForFolder ? browseForFolder(ReadLastBrowsePath()) : std::string();
    if (chosen.empty())
        return;
    GetAudioDriverEngine().AddPluginFolder(chosen);
    changed = true;
    WriteLastBrowsePath(chosen);
}

void PluginManagerCommands::RemoveFolder(int32_t folderSelection)
{
    GetAudioDriverEngine().RemovePluginFolderAt(folderSelection);
    changed = true;
}

// Leaves the changed flag alone, so closing after an earlier change still scans once more.
void PluginManagerCommands::RescanNow()
{
    RescanPlugins();
}

void PluginManagerCommands::Close()
{
    if (changed)
        RescanPlugins();
}

std::vector<std::string> PluginManagerCommands::ValidatedPaths() const
{
    return EntryPaths(GetVirtInstPluginManager()->Validated());
}

std::vector<std::string> PluginManagerCommands::IgnoredPaths() const
{
    return EntryPaths(GetVirtInstPluginManager()->Ignored());
}

std::vector<std::string> PluginManagerCommands::FolderPaths() const
{
    return GetAudioDriverEngine().GetPluginFolders();
}

std::string ReadLastBrowsePath()
{
    const std::string ini = GetAudioEngineIniPath();
    if (ini.empty())
        return std::string();
    zaLib::IniStore store(ini.c_str());
    std::string path = store.GetValue(kBrowseSection, kBrowseKey, "").GetText();
    // A longer value is cut to 259 characters, so that with its NUL it fits the size the folder
    // browser is given.
    if (path.size() >= kBrowsePathSize)
        path.resize(kBrowsePathSize - 1);
    return path;
}

void WriteLastBrowsePath(const std::string& path)
{
    const std::string ini = GetAudioEngineIniPath();
    if (ini.empty())
        return;
    zaLib::IniStore store(ini.c_str());
    store.SetValue(kBrowseSection, kBrowseKey, path.c_str());
    store.Save();
}

INT_PTR PluginManagerDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* commands = static_cast<PluginManagerCommands*>(userData);
    if (!commands)
        return FALSE;
    if (message == WM_INITDIALOG) {
        commands->Open();
        Refresh(dialog, *commands);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (int32_t(LOWORD(wParam))) {
    // Picking in one of these two lists clears the other. LB_SETCURSEL sends no selection
    // notification, so the two cases do not set each other off.
    case kValidatedListId: SendDlgItemMessageA(dialog, kIgnoredListId, LB_SETCURSEL, WPARAM(-1), 0); break;
    case kIgnoredListId: SendDlgItemMessageA(dialog, kValidatedListId, LB_SETCURSEL, WPARAM(-1), 0); break;
    case kMoveToIgnoredId:
        commands->MoveToIgnored(Selection(dialog, kValidatedListId));
        Refresh(dialog, *commands);
        break;
    case kRetryIgnoredId:
        commands->RetryIgnored(Selection(dialog, kIgnoredListId));
        Refresh(dialog, *commands);
        break;
    case kForgetEntryId:
        commands->Forget(Selection(dialog, kValidatedListId), Selection(dialog, kIgnoredListId));
        Refresh(dialog, *commands);
        break;
    case kAddFolderId:
        commands->AddFolder();
        Refresh(dialog, *commands);
        break;
    case kRemoveFolderId:
        commands->RemoveFolder(Selection(dialog, kFolderListId));
        Refresh(dialog, *commands);
        break;
    case kRescanNowId:
        commands->RescanNow();
        Refresh(dialog, *commands);
        break;
    case IDOK:
    case IDCANCEL:
        // The commands have already taken effect, so Cancel undoes nothing and rescans after a
        // change just as OK does; only the dialog's result differs.
        commands->Close();
        EndDialogBool(dialog, LOWORD(wParam) == IDOK);
        break;
    default: return FALSE;
    }
    return TRUE;
}

bool RunPluginManagerDialog(HWND owner)
{
    // Lives on this stack frame and reaches the callback by address, so it must outlast the
    // dialog's run.
    PluginManagerCommands commands;
    return RunDialogBoxBool(kPluginManagerDialogId, PluginManagerDialogCallback, owner, &commands, nullptr);
}
