// Menus kept as resources and the popup menu loop. A menu resource is a
// template the program registers by id (its texts come from the program's
// own resource library), or a text resource "menu/<id>" of the module
// (lines "POPUP <title>", "<command> <text>" and "SEPARATOR" after a first
// line "MENU"; "SUBMENU <title>" opens a popup inside the current one, up
// to its line "END"; "#" starts a comment); LoadMenu builds a fresh menu
// bar from it. There is
// no user to choose from a popup, so TrackPopupMenu answers the next
// scripted command when the menu holds it enabled, else 0 (dismissed).
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "windows.h"

namespace {

struct PopupMenuTemplateItem {
    int submenu;
    UINT command;  // 0: a separator, or with `nested` a nested popup's start or end
    std::string text;
    // +1 opens a popup inside the current one (its title in `text`), -1
    // closes the innermost one.
    int nested = 0;
};

struct PopupMenuState {
    std::mutex lock;
    std::map<UINT, std::vector<PopupMenuTemplateItem>> templates;
    std::map<UINT, std::vector<std::string>> submenuTitles;
    std::deque<UINT> answers;
    std::vector<StvPopupMenuRecord> log;
    std::vector<std::vector<StvPopupMenuLogItem>> logItems;
    StvPopupMenuPresenter presenter = nullptr;
};

PopupMenuState& PopupMenus()
{
    static PopupMenuState state;
    return state;
}

bool PopupMenuHoldsEnabled(HMENU menu, UINT command)
{
    const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    return state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

// The items of a popup as shown, depth first.
void SnapshotMenuItems(HMENU menu, int depth, std::vector<StvPopupMenuLogItem>& out)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth < 16; ++i) {
        StvPopupMenuLogItem item{};
        const UINT id = GetMenuItemID(menu, i);
        item.command = id == UINT(-1) ? 0 : id;
        item.state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        item.depth = depth;
        GetMenuStringA(menu, UINT(i), item.text, int(sizeof item.text), MF_BYPOSITION);
        out.push_back(item);
        if (HMENU sub = GetSubMenu(menu, i))
            SnapshotMenuItems(sub, depth + 1, out);
    }
}

}  // namespace

void StvRegisterMenuItem(UINT menuId, int submenu, UINT command, const char* text)
{
    PopupMenuState& s = PopupMenus();
    std::lock_guard<std::mutex> guard(s.lock);
    if (submenu < 0)
        return;
    s.templates[menuId].push_back({submenu, command, text ? text : ""});
}

void StvClearMenuResource(UINT menuId)
{
    PopupMenuState& s = PopupMenus();
    std::lock_guard<std::mutex> guard(s.lock);
    s.templates.erase(menuId);
}

namespace {

// The items and popup titles of a menu text resource; false when the module
// holds none of that id or its first line is not "MENU".
bool ReadMenuResource(HINSTANCE instance, UINT id, std::vector<PopupMenuTemplateItem>& items,
                      std::vector<std::string>& titles)
{
    SIZE_T size = 0;
    const BYTE* data = StvFindModuleResource(reinterpret_cast<HMODULE>(instance),
                                             ("menu/" + std::to_string(id)).c_str(), &size);
    if (!data)
        return false;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    bool header = false;
    int open = 0;  // nested popups not closed yet
    constexpr int kMostNested = 8;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (!header) {
            if (line != "MENU")
                return false;
            header = true;
        } else if (line.rfind("POPUP ", 0) == 0) {
            if (open != 0)
                return false;  // a nested popup left open
            titles.push_back(line.substr(6));
        } else if (titles.empty()) {
            return false;  // an item before its popup
        } else if (line.rfind("SUBMENU ", 0) == 0) {
            if (++open > kMostNested)
                return false;
            items.push_back({int(titles.size()) - 1, 0, line.substr(8), +1});
        } else if (line == "END") {
            if (open-- == 0)
                return false;  // nothing to close
            items.push_back({int(titles.size()) - 1, 0, "", -1});
        } else if (line == "SEPARATOR") {
            items.push_back({int(titles.size()) - 1, 0, ""});
        } else {
            char* end = nullptr;
            const unsigned long command = std::strtoul(line.c_str(), &end, 10);
            if (end == line.c_str() || command == 0 || command > 0xFFFF || *end != ' ')
                return false;
            items.push_back({int(titles.size()) - 1, UINT(command), std::string(end + 1)});
        }
    }
    return header && open == 0;
}

}  // namespace

HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    const UINT id = UINT(reinterpret_cast<ULONG_PTR>(name));
    if (id > 0xFFFF)
        return nullptr;  // menus are named by number only
    std::vector<PopupMenuTemplateItem> items;
    std::vector<std::string> titles;
    bool registered = false;
    {
        PopupMenuState& s = PopupMenus();
        std::lock_guard<std::mutex> guard(s.lock);
        const auto found = s.templates.find(id);
        if (found != s.templates.end()) {
            items = found->second;
            registered = true;
        }
    }
    if (!registered && !ReadMenuResource(instance, id, items, titles)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    int last = -1;
    for (const PopupMenuTemplateItem& item : items)
        last = item.submenu > last ? item.submenu : last;
    if (int(titles.size()) - 1 > last)
        last = int(titles.size()) - 1;
    HMENU bar = CreateMenu();
    if (!bar)
        return nullptr;
    for (int sub = 0; sub <= last; ++sub) {
        HMENU popup = CreatePopupMenu();
        // The popups being filled, the innermost last.
        std::vector<HMENU> filling{popup};
        for (const PopupMenuTemplateItem& item : items) {
            if (item.submenu != sub)
                continue;
            if (item.nested > 0) {
                HMENU inner = CreatePopupMenu();
                AppendMenuA(filling.back(), MF_POPUP, reinterpret_cast<UINT_PTR>(inner), item.text.c_str());
                filling.push_back(inner);
            } else if (item.nested < 0) {
                if (filling.size() > 1)
                    filling.pop_back();
            } else if (item.command == 0) {
                AppendMenuA(filling.back(), MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuA(filling.back(), MF_STRING, item.command, item.text.c_str());
            }
        }
        const char* title = sub < int(titles.size()) ? titles[size_t(sub)].c_str() : "";
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    }
    return bar;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (!IsMenu(menu))
        return FALSE;
    UINT answer = 0;
    StvPopupMenuPresenter presenter = nullptr;
    bool scripted = false;
    {
        PopupMenuState& s = PopupMenus();
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.answers.empty()) {
            answer = s.answers.front();
            s.answers.pop_front();
            scripted = true;
        }
        presenter = s.presenter;
    }
    // Without a scripted answer a screen may show the popup to its user.
    if (!scripted && presenter)
        answer = presenter(menu, x, y, owner);
    std::vector<StvPopupMenuLogItem> shown;
    SnapshotMenuItems(menu, 0, shown);
    {
        PopupMenuState& s = PopupMenus();
        std::lock_guard<std::mutex> guard(s.lock);
        StvPopupMenuRecord record{};
        record.menu = menu;
        record.owner = owner;
        record.x = x;
        record.y = y;
        record.itemCount = int(shown.size());
        s.log.push_back(record);
        s.logItems.push_back(std::move(shown));
    }
    if (answer != 0 && !PopupMenuHoldsEnabled(menu, answer))
        answer = 0;
    {
        PopupMenuState& s = PopupMenus();
        std::lock_guard<std::mutex> guard(s.lock);
        s.log.back().answer = answer;
    }
    if (flags & TPM_RETURNCMD)
        return BOOL(answer);
    if (answer != 0 && owner)
        PostMessageA(owner, WM_COMMAND, WPARAM(answer), 0);
    return answer != 0;
}

void StvSetPopupMenuPresenter(StvPopupMenuPresenter presenter)
{
    PopupMenuState& s = PopupMenus();
    std::lock_guard<std::mutex> guard(s.lock);
    s.presenter = presenter;
}

void StvPushPopupMenuAnswer(UINT command)
{
    PopupMenuState& s = PopupMenus();
    std::lock_guard<std::mutex> guard(s.lock);
    s.answers.push_back(command);
}

void StvClearPopupMenuScript()
{
    PopupMenuState& s = PopupMenus();
    std::lock_guard<std::mutex> guard(s.lock);
    s.answers.clear();
    s.log.clear();
    s.logItems.clear();
}

int StvPopupMenuLogCount()
{
    PopupMenuState& s = PopupMenus();
    std::lock_guard<std::mutex> guard(s.lock);
    return int(s.log.size());
}

BOOL StvGetPopupMenuLog(int index, StvPopupMenuRecord* out)
{
    PopupMenuState& s = PopupMenus();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!out || index < 0 || index >= int(s.log.size()))
        return FALSE;
    *out = s.log[size_t(index)];
    return TRUE;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT)
{
    return FALSE;
}

BOOL StvGetPopupMenuLogItem(int index, int item, StvPopupMenuLogItem* out)
{
    PopupMenuState& s = PopupMenus();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!out || index < 0 || index >= int(s.logItems.size()))
        return FALSE;
    const std::vector<StvPopupMenuLogItem>& items = s.logItems[size_t(index)];
    if (item < 0 || item >= int(items.size()))
        return FALSE;
    *out = items[size_t(item)];
    return TRUE;
}
