// The Window menu's list of the open score windows, and the commands that
// arrange the windows or bring one to the front.
#pragma once

#include <string>

#include "mfc/afxdoc.h"
#include "win32/winuser.h"

// The list's items take consecutive commands from here, in the order the
// windows were opened.
constexpr UINT kFirstWindowListCommand = 0xFF00;
constexpr UINT kWindowListCommandCount = 0xF0;

// The text of the list's item at `position` (0 the first): its number, which
// is the item's mnemonic for the first nine, and the window's title.
std::string WindowListItemText(int position, const std::string& title);

// The Window menu is the popup whose first item makes a new window.
bool IsWindowMenu(HMENU menu);

// Puts the current list at the end of the Window menu (after a separator of
// its own), replacing the one added when it last opened; the active window's
// item is checked. False, and nothing done, for any other menu.
bool FillWindowMenu(HMENU menu, const CMDIFrameWnd& frame);

// The window a list command names; null when it names none.
CMDIChildWnd* WindowOfListCommand(const CMDIFrameWnd& frame, UINT id);

// Routes Cascade, Tile, the next-window key and the list's commands (their
// updates as well): true when it was one of them.
bool RouteWindowCommand(CMDIFrameWnd& frame, UINT id, int code, void* extra, void* handlerInfo);
