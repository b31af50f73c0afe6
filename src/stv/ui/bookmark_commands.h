// The bookmark commands of a score window: the bookmark dialog (the list,
// the name, where the bookmark takes the view; Add, Change, Delete, Go To),
// a bookmark of the view as it is made at once, the jump to a bookmark of
// the Bookmarks submenu, and that submenu filled from the current
// document's bookmarks, sorted by name, whenever it opens. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kBookmarkDialogTemplate = IDD_BOOKMARK;
// The fixed items of the Bookmarks submenu.
constexpr UINT kCommandBookmarks = ID_WINDOW_BOOKMARKS;
constexpr UINT kCommandAddBookmark = ID_WINDOW_ADD_BOOKMARK;
// The dialog's Add button (its other buttons are those of the dialog logic).
constexpr int kBookmarkAddButton = 7;

// The dialog on the current document; when the user chose Go To, the view
// goes to that bookmark once the dialog is closed. False on Cancel.
bool RunBookmarksDialog(HWND parent);
// A bookmark of the current view under the next default name; its number,
// 0 when none was made.
uint16_t AddBookmarkOfView();
// The bookmark number of a jump command of the submenu; 0 when the id is
// none of the current document's.
int16_t BookmarkOfCommand(UINT id);
bool GoToBookmarkCommand(UINT id);
// When `menu` is the Bookmarks submenu: its items after the fixed ones
// become a separator and one item a bookmark. True when it was that menu.
bool FillBookmarkMenu(HMENU menu);
