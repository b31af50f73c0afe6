/*
 * Keeps a bookmark list together with a popup menu handle it owns. Replacing the menu, assigning,
 * closing and destruction end the old handle through one helper, while inserting or removing
 * entries changes only the list.
 */
#include "velmar/db/document_bookmark_menu.h"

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
    // Setting the handle already held must not destroy it, or the member would keep a dead handle.
    if (newMenu != menu) {
        DestroyOwnMenu();
        menu = newMenu;
    }
}

void DocumentBookmarkMenu::DestroyOwnMenu()
{
    if (menu) {
        DestroyMenu(menu);
        // Nulled so that Close followed by the destructor destroys the menu once.
        menu = nullptr;
    }
}

bool DocumentBookmarkMenu::GetBookmarkNumber(int32_t n, int16_t* number) const
{
    if (n < 1 || n > bookmarks.GetCount())
        return false;
    if (number)
        *number = bookmarks.GetItems()[n - 1].bookmarkId;
    return true;
}

bool DocumentBookmarkMenu::RemoveBookmarkEntry(int32_t n)
{
    // Entry 1 is index 0; the first test keeps n = 0 from reaching RemoveAt as -1.
    if (n >= 1 && bookmarks.RemoveAt(n - 1))
        return true;
    MessageBeep(MB_OK);
    return false;
}

bool DocumentBookmarkMenu::InsertBookmarkEntry(int32_t index, const BookmarkSortInfo& entry)
{
    if (bookmarks.InsertAt(index, 1, &entry))
        return true;
    MessageBeep(MB_OK);
    return false;
}
