// The items of the score window's menu as the resource library carries them
// (the build gives the file's named commands their ids), each with the path
// of popups it sits in: tests that send every command read the
// ids from the file itself, so items added to it are covered too.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "win32/wintypes.h"

struct MenuLine {
    UINT id;
    std::string popup;
    std::string text;
};

// The items of menu resource 129 as the resource file lists them.
inline std::vector<MenuLine> MenuFileItems()
{
    std::vector<MenuLine> items;
    std::ifstream file(std::filesystem::path(STV_RESOURCE_BUILD_DIR) / "menus" / "129.txt");
    std::string line;
    // The open popups, outermost first: a submenu's items are indented as
    // its POPUP line is, and a line indented less goes back to its parent.
    std::vector<std::pair<size_t, std::string>> open;
    const auto popupName = [&open] {
        std::string name;
        for (const auto& [indent, text] : open)
            name += (name.empty() ? "" : " > ") + text;
        return name;
    };
    while (std::getline(file, line)) {
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos)
            continue;
        const std::string body = line.substr(indent);
        if (body[0] == '#' || body == "MENU" || body == "SEPARATOR")
            continue;
        const bool popup = body.rfind("POPUP ", 0) == 0;
        if (popup && indent == 0)
            open.clear();
        while (open.size() > 1 && (open.back().first > indent || (popup && open.back().first == indent)))
            open.pop_back();
        if (popup) {
            open.emplace_back(indent, body.substr(6));
            continue;
        }
        char* end = nullptr;
        const unsigned long id = std::strtoul(body.c_str(), &end, 10);
        if (end != body.c_str() && id != 0)
            items.push_back({UINT(id), popupName(), std::string(end + 1)});
    }
    return items;
}


// The commands of an accelerator table as its resource file lists them
// ("<command> <keys>" a line), each once, in the file's order.
inline std::vector<UINT> AcceleratorFileCommands(const std::string& table)
{
    std::vector<UINT> commands;
    std::ifstream file(std::filesystem::path(STV_RESOURCE_BUILD_DIR) / "accelerators" / (table + ".txt"));
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        char* end = nullptr;
        const unsigned long id = std::strtoul(line.c_str(), &end, 10);
        if (end == line.c_str() || id == 0)
            continue;
        bool seen = false;
        for (const UINT known : commands)
            seen = seen || known == UINT(id);
        if (!seen)
            commands.push_back(UINT(id));
    }
    return commands;
}
