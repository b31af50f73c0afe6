/*
 * Pairs a bookmark list with one owned Win32 menu: copies take the bookmarks without the menu, and
 * replacing the handle, closing or destruction destroys it.
 */
#include "velmar/view/document_bookmark_menu.h"

#include "win32/winuser.h"

DocumentBookmarkMenu::DocumentBookmarkMenu(const DocumentBookmarkMenu& other) : bookmarks(other.bookmarks) {}

DocumentBookmarkMenu& DocumentBookmarkMenu::operator=(const DocumentBookmarkMenu& other)
{
    if (this != &other) {
        bookmarks = other.bookmarks;
        // The menu belongs to the object that built it.
        DestroyOwnMenu();
    }
    return *this;
}

DocumentBookmarkMenu::~DocumentBookmarkMenu()
{
    DestroyOwnMenu();
}

void DocumentBookmarkMenu::Close()
{
    DestroyOwnMenu();
    bookmarks.SetCount(0);
}

void DocumentBookmarkMenu::SetMenu(HMENU newMenu)
{
    // Setting the handle already held must not destroy the menu still in use.
    if (newMenu != menu) {
        DestroyOwnMenu();
        menu = newMenu;
    }
}

void DocumentBookmarkMenu::DestroyOwnMenu()
{
    if (menu) {
        DestroyMenu(menu);
        menu = nullptr;
    }
}
