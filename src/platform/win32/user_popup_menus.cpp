// Menus kept as resources and the popup menu loop. A menu resource is a
// template the program registers by id (its texts come from the program's
// own resource library), or a text resource "menu/<id>" of the module
// (lines "POPUP <title>", "<command> <text>" and "SEPARATOR" after a first
// line "MENU"; "#" starts a comment; "\t" in a text stands for the tab
// before its accelerator text); LoadMenu builds a fresh menu bar from it.
// A line's indentation (in spaces) says where it goes: a "POPUP" line at
// the left edge starts a popup of the bar, an indented one a submenu of the
// popup above it that is less indented; an item belongs to the popup whose
// "POPUP" line is indented as much as the item itself:
//     POPUP &Window
//     57648 &New Window
//       POPUP &Palettes
//       35001 &Main Tools
//     57650 &Cascade
// Without a user to choose from a popup, TrackPopupMenu answers the next
// scripted command when the menu holds it enabled, else 0 (dismissed); a
// screen may show the popup to its user instead (the presenters).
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
    UINT command;  // 0: a separator
    std::string text;
};

struct PopupMenuState {
    std::mutex lock;
    std::map<UINT, std::vector<PopupMenuTemplateItem>> templates;
    std::deque<UINT> answers;
    std::vector<StvPopupMenuRecord> log;
    std::vector<std::vector<StvPopupMenuLogItem>> logItems;
    StvPopupMenuPresenter presenter = nullptr;
    StvMenuLoopPresenter loopPresenter = nullptr;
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

// One item of a menu being built: a command, a separator or a popup.
struct MenuNode {
    UINT command = 0;
    bool separator = false;
    bool popup = false;
    std::string text;
    std::vector<MenuNode> items;
};

std::string Unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 't' || text[i + 1] == '\\')) {
            out += text[i + 1] == 't' ? '\t' : '\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The bar's popups of a menu text; false when its first line is not "MENU"
// or a line is out of place.
bool ParseMenuText(const char* text, size_t size, std::vector<MenuNode>& bar)
{
    std::istringstream lines(std::string(text, size));
    std::string line;
    bool header = false;
    // The popups open at this line, with their indentation. A node's items
    // only grow while no deeper popup is open, so these stay valid.
    struct Open {
        size_t indent;
        MenuNode* node;
    };
    std::vector<Open> open;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] == '#')
            continue;
        const std::string content = line.substr(indent);
        if (!header) {
            if (content != "MENU" || indent != 0)
                return false;
            header = true;
            continue;
        }
        if (content.rfind("POPUP ", 0) == 0) {
            MenuNode popup;
            popup.popup = true;
            popup.text = Unescaped(content.substr(6));
            if (indent == 0) {
                bar.push_back(std::move(popup));
                open.assign(1, Open{0, &bar.back()});
                continue;
            }
            while (!open.empty() && open.back().indent >= indent)
                open.pop_back();
            if (open.empty())
                return false;
            MenuNode* parent = open.back().node;
            parent->items.push_back(std::move(popup));
            open.push_back(Open{indent, &parent->items.back()});
            continue;
        }
        while (!open.empty() && open.back().indent > indent)
            open.pop_back();
        if (open.empty() || open.back().indent != indent)
            return false;  // an item before its popup, or between two levels
        MenuNode item;
        if (content == "SEPARATOR") {
            item.separator = true;
        } else {
            char* end = nullptr;
            const unsigned long command = std::strtoul(content.c_str(), &end, 10);
            if (end == content.c_str() || command == 0 || command > 0xFFFF || *end != ' ')
                return false;
            item.command = UINT(command);
            item.text = Unescaped(std::string(end + 1));
        }
        open.back().node->items.push_back(std::move(item));
    }
    return header;
}

// The same of a module's menu text resource; false also when there is none.
bool ReadMenuResource(HINSTANCE instance, UINT id, std::vector<MenuNode>& bar)
{
    SIZE_T size = 0;
    const BYTE* data = StvFindModuleResource(reinterpret_cast<HMODULE>(instance),
                                             ("menu/" + std::to_string(id)).c_str(), &size);
    return data && ParseMenuText(reinterpret_cast<const char*>(data), size, bar);
}

void AppendNodes(HMENU menu, const std::vector<MenuNode>& items)
{
    for (const MenuNode& item : items) {
        if (item.separator) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else if (item.popup) {
            HMENU popup = CreatePopupMenu();
            AppendNodes(popup, item.items);
            AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), item.text.c_str());
        } else {
            AppendMenuA(menu, MF_STRING, item.command, item.text.c_str());
        }
    }
}

}  // namespace

HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    const UINT id = UINT(reinterpret_cast<ULONG_PTR>(name));
    if (id > 0xFFFF)
        return nullptr;  // menus are named by number only
    std::vector<MenuNode> popups;
    bool registered = false;
    {
        PopupMenuState& s = PopupMenus();
        std::lock_guard<std::mutex> guard(s.lock);
        const auto found = s.templates.find(id);
        if (found != s.templates.end()) {
            // A registered template: one untitled popup per submenu index.
            for (const PopupMenuTemplateItem& item : found->second) {
                if (item.submenu >= int(popups.size()))
                    popups.resize(size_t(item.submenu) + 1, MenuNode{0, false, true, "", {}});
                MenuNode node;
                node.command = item.command;
                node.separator = item.command == 0;
                node.text = item.text;
                popups[size_t(item.submenu)].items.push_back(std::move(node));
            }
            registered = true;
        }
    }
    if (!registered && !ReadMenuResource(instance, id, popups)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HMENU bar = CreateMenu();
    if (!bar)
        return nullptr;
    AppendNodes(bar, popups);
    return bar;
}

HMENU StvLoadMenuText(const char* text, size_t size)
{
    std::vector<MenuNode> popups;
    if (!text || !ParseMenuText(text, size, popups))
        return nullptr;
    HMENU bar = CreateMenu();
    if (bar)
        AppendNodes(bar, popups);
    return bar;
}

namespace {

// Without a person the popup's submenus are opened by no one: before a
// scripted answer is checked, the owner hears of each one as if it opened,
// so that its items' states are current.
void InitSubmenus(HMENU menu, HWND owner, int depth)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth < 16; ++i)
        if (HMENU sub = GetSubMenu(menu, i)) {
            SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(WORD(i), 0));
            InitSubmenus(sub, owner, depth + 1);
        }
}

UINT TrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner, StvMenuBarPopup* bar)
{
    if (!IsMenu(menu))
        return 0;
    UINT answer = 0;
    StvPopupMenuPresenter presenter = nullptr;
    StvMenuLoopPresenter loopPresenter = nullptr;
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
        loopPresenter = s.loopPresenter;
    }
    if (bar) {
        bar->end = STV_MENU_DISMISSED;
        bar->nextItem = -1;
    }
    // Without a scripted answer a screen may show the popup to its user.
    if (scripted) {
        if (owner && !(flags & TPM_NONOTIFY))
            InitSubmenus(menu, owner, 0);
    } else if (presenter) {
        answer = presenter(menu, x, y, owner);
    } else if (loopPresenter) {
        answer = loopPresenter(menu, flags, x, y, owner, bar);
    }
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
    if (bar && answer != 0)
        bar->end = STV_MENU_CHOSEN;
    else if (bar && bar->end == STV_MENU_CHOSEN)
        bar->end = STV_MENU_DISMISSED;
    {
        PopupMenuState& s = PopupMenus();
        std::lock_guard<std::mutex> guard(s.lock);
        s.log.back().answer = answer;
    }
    return answer;
}

}  // namespace

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (!IsMenu(menu))
        return FALSE;
    const UINT answer = TrackPopup(menu, flags, x, y, owner, nullptr);
    if (flags & TPM_RETURNCMD)
        return BOOL(answer);
    if (answer != 0 && owner)
        PostMessageA(owner, WM_COMMAND, WPARAM(answer), 0);
    return answer != 0;
}

UINT StvTrackMenuBarPopup(HMENU menu, UINT flags, int x, int y, HWND owner, StvMenuBarPopup* bar)
{
    return TrackPopup(menu, flags | TPM_RETURNCMD, x, y, owner, bar);
}

void StvSetMenuLoopPresenter(StvMenuLoopPresenter presenter)
{
    PopupMenuState& s = PopupMenus();
    std::lock_guard<std::mutex> guard(s.lock);
    s.loopPresenter = presenter;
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
