// The bookmark menu of one document: its bookmarks sorted by name and the
// popup menu built from them. A copy takes the bookmarks but never the menu,
// so two rows never destroy the same menu.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/tutorix/char_string.h"

struct BookmarkSortInfo {
    int16_t bookmarkId = 0;
    Tutorix::CharString name;
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(BookmarkSortInfo);

class DocumentBookmarkMenu {
public:
    DocumentBookmarkMenu() = default;
    DocumentBookmarkMenu(const DocumentBookmarkMenu& other);
    DocumentBookmarkMenu& operator=(const DocumentBookmarkMenu& other);
    ~DocumentBookmarkMenu();

    // Destroys the menu and empties the list.
    void Close();

    STVLIST<BookmarkSortInfo>& GetBookmarks() { return bookmarks; }
    const STVLIST<BookmarkSortInfo>& GetBookmarks() const { return bookmarks; }
    HMENU GetMenu() const { return menu; }
    // Takes ownership of a menu built from the bookmarks.
    void SetMenu(HMENU newMenu);

    // The bookmark number of the n-th entry (1-based); false out of range.
    bool GetBookmarkNumber(int32_t n, int16_t* number) const;
    // Removes the n-th entry (1-based); a beep and false when there is none.
    bool RemoveBookmarkEntry(int32_t n);
    // Inserts the entry before the 0-based index (a negative index appends);
    // a beep and false when the list cannot take it.
    bool InsertBookmarkEntry(int32_t index, const BookmarkSortInfo& entry);

private:
    void DestroyOwnMenu();

    STVLIST<BookmarkSortInfo> bookmarks;
    HMENU menu = nullptr;
};
