// The plug-in manager dialog: the validated and the ignored plug-in
// libraries, moved between the lists, retried, forgotten; the plug-in
// folders added and removed; a rescan now, and one more when the dialog
// closes after a change. The commands work on PluginManagerCommands, which
// the dialog's callback feeds with the list boxes' selections; the two
// questions it asks the user (a yes/no and the folder browser) and its two
// messages can be answered by tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "velmar/dialogs/dialog_bool.h"
#include "resources/resource_ids.h"

constexpr int32_t kPluginManagerDialogId = IDD_PLUGIN_MANAGER;
constexpr int32_t kValidatedListId = 60016;
constexpr int32_t kIgnoredListId = 60017;
constexpr int32_t kFolderListId = 60018;
constexpr int32_t kMoveToIgnoredId = 60012;
constexpr int32_t kRetryIgnoredId = 60013;
constexpr int32_t kForgetEntryId = 50326;
constexpr int32_t kAddFolderId = 60014;
constexpr int32_t kRemoveFolderId = 63624;
constexpr int32_t kRescanNowId = 60015;
constexpr int kRetryCrashedStringId = 62563;
constexpr int kRetryFailedStringId = 62564;

class PluginManagerCommands {
public:
    // Yes/no on retrying a library that brought the process down.
    std::function<bool()> askRetryCrashed;
    // The folder the user picks (empty: cancelled), starting at the given one.
    std::function<std::string(const std::string& start)> browseForFolder;
    // The retried library failed again.
    std::function<void()> tellRetryFailed;

    PluginManagerCommands();

    void Open() { changed = false; }
    bool IsChanged() const { return changed; }
    // Selections are indices of the lists; -1 for none.
    void MoveToIgnored(int32_t validatedSelection);
    void RetryIgnored(int32_t ignoredSelection);
    void Forget(int32_t validatedSelection, int32_t ignoredSelection);
    void AddFolder();
    void RemoveFolder(int32_t folderSelection);
    void RescanNow();
    // OK and Cancel: a rescan when something changed.
    void Close();

    std::vector<std::string> ValidatedPaths() const;
    std::vector<std::string> IgnoredPaths() const;
    std::vector<std::string> FolderPaths() const;

private:
    bool changed = false;
};

// The last folder chosen in the browser, in the MIDI driver's settings
// (empty, and nothing written, without a settings path).
std::string ReadLastBrowsePath();
void WriteLastBrowsePath(const std::string& path);

INT_PTR PluginManagerDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// Runs the dialog; true when closed with OK.
bool RunPluginManagerDialog(HWND owner);
