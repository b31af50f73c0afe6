#include "stv/percussion/percussion_menus.h"

#include <memory>
#include <string>

#include "stv/ui/sc_menu.h"
#include "velmar/maps/percussion_input_maps.h"
#include "velmar/maps/percussion_note_types.h"

namespace {

// Item styles of a group's submenu: with child groups, and without.
constexpr int32_t kGroupWithChildrenStyle = 1;
constexpr int32_t kGroupOfNoteTypesStyle = 4;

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
    static SharedMenus* menus = new SharedMenus;
    return *menus;
}

SCMenu* Created(std::unique_ptr<SCMenu>& menu)
{
    if (!menu) {
        menu = std::make_unique<SCMenu>();
        menu->CreatePopup();
    }
    return menu.get();
}

void AddGroup(uint16_t code, SCMenu& parent, std::vector<uint16_t>& path)
{
    int32_t index = -1;
    if (!FindPercGroupNode(code, &index))
        return;
    for (const uint16_t onPath : path)
        if (onPath == code)
            return;
    const PercGroupNode& node = GetPercGroupNode(index);
    SCMenu submenu(false, node.children.empty() ? kGroupOfNoteTypesStyle : kGroupWithChildrenStyle, true);
    submenu.CreatePopup();
    std::string title;
    GetPercussionGroupName(title, code);
    parent.AppendPopup(submenu.GetHandle(), title.c_str());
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

bool DiscardSharedPercussionMenus()
{
    SharedMenus& menus = Menus();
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
