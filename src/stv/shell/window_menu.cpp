/*
 * Keeps the list of open windows at the end of the Window menu and carries out the commands of
 * that menu. An item's command number is the first list command plus the window's place in the
 * frame's opening order, and the same order turns a chosen command back into a window. The list is
 * rebuilt at each filling, while commands are looked up in the order of the moment.
 */
#include "stv/shell/window_menu.h"

#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT kCascadeCommand = ID_WINDOW_CASCADE;
constexpr UINT kTileCommand = ID_WINDOW_TILE;
constexpr UINT kNextCommand = ID_WINDOW_NEXT;
constexpr UINT kNewWindowCommand = ID_WINDOW_NEW_WINDOW;
constexpr int kTitleSize = 520;

// The range is half open: 0xFF00 up to and including 0xFFEF.
bool IsListCommand(UINT id)
{
    return id >= kFirstWindowListCommand && id < kFirstWindowListCommand + kWindowListCommandCount;
}

// Empty for a null child or one without a window; a title longer than 519 characters is cut.
std::string TitleOf(const CMDIChildWnd* child)
{
    char title[kTitleSize] = {};
    if (child && child->GetSafeHwnd())
        ::GetWindowTextA(child->GetSafeHwnd(), title, sizeof title);
    return title;
}

}  // namespace

// Position 0 gives "&1 " and the title, position 8 "&9 ", and position 9 plain "10 ", as a
// mnemonic is a single key.
std::string WindowListItemText(int position, const std::string& title)
{
    const std::string number = std::to_string(position + 1);
    return (position < 9 ? "&" + number : number) + " " + title;
}

bool IsWindowMenu(HMENU menu)
{
    return menu && ::GetMenuItemCount(menu) > 0 && ::GetMenuItemID(menu, 0) == kNewWindowCommand;
}

bool FillWindowMenu(HMENU menu, const CMDIFrameWnd& frame)
{
    if (!IsWindowMenu(menu))
        return false;
    // The list of the last opening goes, with the separator before it.
    bool removed = false;
    // Deletes from the end and counts again after each removal, stopping at the first item that is
    // not a list command.
    for (int count = ::GetMenuItemCount(menu); count > 0 && IsListCommand(::GetMenuItemID(menu, count - 1));
         count = ::GetMenuItemCount(menu)) {
        ::DeleteMenu(menu, UINT(count - 1), MF_BYPOSITION);
        removed = true;
    }
    // The separator, whose id reads as 0, goes only if list items were removed; otherwise it could
    // be one of the menu's own.
    if (const int count = ::GetMenuItemCount(menu); removed && count > 0 && ::GetMenuItemID(menu, count - 1) == 0)
        ::DeleteMenu(menu, UINT(count - 1), MF_BYPOSITION);
    const std::vector<CMDIChildWnd*>& windows = frame.MDIChildrenInOpeningOrder();
    // With no windows the old list is already gone, and no separator is left dangling.
    if (windows.empty())
        return true;
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    const CMDIChildWnd* active = frame.MDIGetActive();
    for (size_t i = 0; i < windows.size() && i < kWindowListCommandCount; ++i) {
        const std::string text = WindowListItemText(int(i), TitleOf(windows[i]));
        ::AppendMenuA(menu, MF_STRING | (windows[i] == active ? MF_CHECKED : MF_UNCHECKED),
                      kFirstWindowListCommand + UINT(i), text.c_str());
    }
    return true;
}

CMDIChildWnd* WindowOfListCommand(const CMDIFrameWnd& frame, UINT id)
{
    if (!IsListCommand(id))
        return nullptr;
    const std::vector<CMDIChildWnd*>& windows = frame.MDIChildrenInOpeningOrder();
    const size_t at = id - kFirstWindowListCommand;
    return at < windows.size() ? windows[at] : nullptr;
}

bool RouteWindowCommand(CMDIFrameWnd& frame, UINT id, int code, void* extra, void* handlerInfo)
{
    if (id != kCascadeCommand && id != kTileCommand && id != kNextCommand && !IsListCommand(id))
        return false;
    CMDIChildWnd* listed = WindowOfListCommand(frame, id);
    // A list command past the last open window is left for other handlers.
    if (IsListCommand(id) && !listed)
        return false;
    const bool any = !frame.MDIChildrenInOpeningOrder().empty();
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra)) {
            ui->Enable(any ? TRUE : FALSE);
            if (listed)
                ui->SetCheck(listed == frame.MDIGetActive() ? 1 : 0);
        }
        return true;
    }
    if (code != CN_COMMAND)
        return false;
    // A caller passing handlerInfo only asks whether the command has a handler, so it must not be
    // carried out.
    if (handlerInfo)
        return true;
    // The last branch can only be the next-window command, since the first test let nothing else
    // through.
    if (listed)
        frame.MDIActivate(listed);
    else if (id == kCascadeCommand)
        frame.MDICascade();
    else if (id == kTileCommand)
        frame.MDITile();
    else
        frame.MDINext();
    return true;
}
