/*
 * Keeps one set of popup menus for the percussion dialogs, in a single shared structure. The
 * note-type menu is rebuilt as a whole by walking the library's group tree, while the other three
 * are created empty on request and filled by their users or by the map file scan. Rebuilding or
 * discarding deletes the old menu objects, so a pointer fetched earlier must not be used after
 * either.
 */
#include "stv/percussion/percussion_menus.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "stv/ui/sc_menu.h"
#include "velmar/settings/standard_folders.h"
#include "velmar/util/velmarfile.h"
#include "win32/path_map.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_note_types.h"

namespace {

// Item styles of a group's submenu: with child groups, and without.
constexpr int32_t kGroupWithChildrenStyle = 1;
constexpr int32_t kGroupOfNoteTypesStyle = 4;

// fileNames and filePaths run in parallel: the same index names one file in both, and its command
// in the map file menu is that index + 1.
struct SharedMenus {
    std::unique_ptr<SCMenu> noteTypes;
    std::unique_ptr<SCMenu> mapFiles;
    std::unique_ptr<SCMenu> midiMaps;
    std::unique_ptr<SCMenu> inputMaps;
    std::vector<Tutorix::CharString> fileNames;
    std::vector<Tutorix::CharString> filePaths;
};

SharedMenus& Menus()
{
    // Allocated once and kept for the life of the process, so no destructor touches the menus at
    // exit.
    static SharedMenus* menus = new SharedMenus;
    return *menus;
}

// Creates the popup on the first request; later requests get the same object until it is reset.
SCMenu* Created(std::unique_ptr<SCMenu>& menu)
{
    if (!menu) {
        menu = std::make_unique<SCMenu>();
        menu->CreatePopup();
    }
    return menu.get();
}

// Adds one group with everything below it to the parent menu. `path` holds the codes from the root
// down to the group being filled.
void AddGroup(uint16_t code, SCMenu& parent, std::vector<uint16_t>& path)
{
    int32_t index = -1;
    // A code without a node in the library adds nothing.
    if (!FindPercGroupNode(code, &index))
        return;
    // With A above B and B naming A as a child, the second visit to A finds it on the path and
    // returns, which ends the recursion.
    for (const uint16_t onPath : path)
        if (onPath == code)
            return;
    const PercGroupNode& node = GetPercGroupNode(index);
    SCMenu submenu(false, node.children.empty() ? kGroupOfNoteTypesStyle : kGroupWithChildrenStyle, true);
    submenu.CreatePopup();
    std::string title;
    GetPercussionGroupName(title, code);
    parent.AppendPopup(submenu.GetHandle(), title.c_str());
    // The parent menu now holds the handle and destroys it with itself. Without the release the
    // local object would destroy it at the end of this call; items can still be appended through
    // it until then.
    submenu.ReleaseOwnership();
    path.push_back(code);
    // The node is read by reference; its lists are copied before the
    // recursion so that nothing depends on the reference staying valid.
    const std::vector<uint16_t> children = node.children;
    const std::vector<uint16_t> noteTypes = node.noteTypes;
    for (const uint16_t child : children)
        AddGroup(child, submenu, path);
    for (const uint16_t type : noteTypes) {
        std::string name;
        GetPercussionNoteTypeName(name, type, -1, 0, nullptr, nullptr);
        submenu.AppendItem(type, name.c_str());
    }
    // Taken off again, so the same group may still appear under another branch.
    path.pop_back();
}

}  // namespace

void BuildPercussionNoteTypeMenu()
{
    SharedMenus& menus = Menus();
    menus.noteTypes = std::make_unique<SCMenu>();
    menus.noteTypes->CreatePopup();
    std::vector<uint16_t> path;
    for (int32_t i = 0; i < CountPercGroupNodes(); ++i) {
        const PercGroupNode& node = GetPercGroupNode(i);
        // A root is a node that names itself as its parent; the others are reached through their
        // parents.
        if (node.parent == node.code)
            AddGroup(node.code, *menus.noteTypes, path);
    }
}

SCMenu* GetPercussionNoteTypeMenu()
{
    return Created(Menus().noteTypes);
}

SCMenu* GetMapFileMenu()
{
    return Created(Menus().mapFiles);
}

SCMenu* GetPercMidiMapMenu()
{
    return Created(Menus().midiMaps);
}

SCMenu* GetPercInputMapMenu()
{
    return Created(Menus().inputMaps);
}

void CopyMapFileNames(std::vector<Tutorix::CharString>& out)
{
    out = Menus().fileNames;
}

void CopyMapFilePaths(std::vector<Tutorix::CharString>& out)
{
    out = Menus().filePaths;
}

void RefreshMapFileLists()
{
    SharedMenus& menus = Menus();
    // Both lists start with the entry for no file, which keeps their indexes in step.
    menus.fileNames.assign(1, Tutorix::CharString("(none)"));
    menus.filePaths.assign(1, Tutorix::CharString(""));
    char folder[kVelmarPathSize] = {};
    GetStandardFolderPath(kStandardFolderUserSubfolder, folder);
    std::vector<std::string> relative;
    const std::string hostFolder = StvPosixPath(folder);
    std::error_code error;
    // An empty or absent folder leaves just the first entry. The calls taking `error` report
    // trouble there instead of throwing, and an error while advancing ends the scan.
    if (folder[0] != 0 && std::filesystem::is_directory(hostFolder, error)) {
        for (auto it = std::filesystem::recursive_directory_iterator(hostFolder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file(error))
                continue;
            std::string extension = it->path().extension().string();
            // Lower-cased so that ".MIDNAM" is found as well.
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            if (extension == ".midnam")
                relative.push_back(std::filesystem::relative(it->path(), hostFolder, error).generic_string());
        }
    }
    // Directory iteration has no defined order; sorting makes the menu's order repeatable.
    std::sort(relative.begin(), relative.end());
    std::string base = folder;
    // Trailing separators go, so that exactly one is put between folder and file below.
    while (!base.empty() && (base.back() == '\\' || base.back() == '/'))
        base.pop_back();
    for (std::string path : relative) {
        // "Kits/Jazz.midnam" is shown as "Kits\Jazz", and its stored path is the base folder
        // followed by "\Kits\Jazz.midnam".
        std::string shown = path.substr(0, path.size() - std::string(".midnam").size());
        std::replace(path.begin(), path.end(), '/', '\\');
        std::replace(shown.begin(), shown.end(), '/', '\\');
        menus.fileNames.emplace_back(shown.c_str());
        menus.filePaths.emplace_back((base + "\\" + path).c_str());
    }
    // A fresh menu: buttons showing the old one are attached to it again.
    menus.mapFiles.reset();
    SCMenu* menu = Created(menus.mapFiles);
    for (size_t i = 0; i < menus.fileNames.size(); ++i)
        menu->AppendItem(UINT(i + 1), menus.fileNames[i].GetText());
}

bool DiscardSharedPercussionMenus()
{
    SharedMenus& menus = Menus();
    // Read before the resets. The note-type menu is left out, since it depends on the library and
    // not on the MIDI maps.
    const bool existed = menus.mapFiles || menus.midiMaps || menus.inputMaps;
    menus.mapFiles.reset();
    menus.midiMaps.reset();
    menus.inputMaps.reset();
    menus.fileNames.clear();
    menus.filePaths.clear();
    return existed;
}

void InstallSharedPercussionMenus()
{
    SetPercussionLibraryLoadedHook(&BuildPercussionNoteTypeMenu);
    DropSharedPercussionMenusHook = &DiscardSharedPercussionMenus;
}
