// The bookmark dialog's logic: reading and showing its fields, taking the
// current view, and adding, changing and deleting bookmarks of the current
// document together with its sorted bookmark list, the list box and the
// menu. The dialog's procedure hands its messages to these. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/bookmark_dialog_support.h"
#include "velmar/view/bookmark.h"
#include "win32/wintypes.h"

class DocumentBookmarkMenu;

constexpr int kBookmarkStaffSetList = 1060;

// Items of the dialog beyond the list's (bookmark_dialog_support.h).
enum : int {
    kBookmarkScrollRadio = 12,
    kBookmarkPageRadio = 13,
    kBookmarkScrollFirst = 14,
    kBookmarkMeasureField = 15,
    kBookmarkScrollZoomCheck = 16,
    kBookmarkScrollZoomField = 17,
    kBookmarkScrollBit1Check = 18,
    kBookmarkStaffSetCombo = 19,
    kBookmarkScrollBit0Check = 20,
    kBookmarkStaffCombo = 21,
    kBookmarkPageFirst = 22,
    kBookmarkPageField = 23,
    kBookmarkPageZoomCheck = 24,
    kBookmarkPageZoomField = 25,
    kBookmarkPageBit0Check = 26,
    kBookmarkHorizontalField = 27,
    kBookmarkPageBit1Check = 28,
    kBookmarkVerticalField = 29,
    kBookmarkScrollFrame = 40,
    kBookmarkPageFrame = 41,
};

// Where the current view is, as a bookmark keeps it.
struct BookmarkViewPosition {
    int32_t viewMode = 0;  // 0 page view, 1 and 3 scroll views
    int16_t zoom = 100;
    int16_t page = 1;
    int16_t offsetX = 0;  // VVPU on the page
    int16_t offsetY = 0;
    int16_t measure = 1;
    int16_t staffListId = 0;
    int16_t staff = 0;  // at the top of the scroll view; 0 when none
};
// The current music window's position.
BookmarkViewPosition GetCurrentBookmarkView();
// A bookmark of the view (no name): page view gives the page and the
// offsets, the scroll views the measure, staff set and staff; other modes a
// scroll-view bookmark without positions.
Bookmark CaptureBookmarkView(const BookmarkViewPosition& view);

// Combo 19: item 1 is staff set 0, items 2 to 9 staff sets -36 to -29.
int StaffSetComboItem(int16_t staffListId);
int16_t StaffSetOfComboItem(int item);

class BookmarkDialog {
public:
    explicit BookmarkDialog(DocumentBookmarkMenu* menu);

    // Fills the combos and the list and shows the view.
    void Init(HWND dialog, const BookmarkViewPosition& view);
    void ShowBookmark(const Bookmark& bookmark);
    void ShowView(const BookmarkViewPosition& view);
    // The group of the checked radio shown, the other hidden; with `enable`
    // their items are enabled and disabled as well.
    void UpdateGroups(bool enable);
    Bookmark ReadDialog() const;

    // The list entry (0-based) becomes the selection, loaded and shown.
    void SelectEntry(int32_t entry);
    // The selection takes what the dialog shows: a new name replaces it (a
    // new number, a new place in the list); other edits are saved under its
    // number. An empty name is never stored.
    void ChangeSelected();
    // The dialog's bookmark as a new one; its entry, -1 when not stored.
    int32_t Add();
    // Deletes the n-th bookmark (1-based) and selects its neighbour.
    void DeleteEntry(int32_t n);

    // The selected entry + 1, -1 without one.
    int32_t GetSelected() const { return m_selected; }

private:
    void Replace();
    int32_t SortedIndexFor(const char* name) const;

    HWND m_dialog = nullptr;
    int32_t m_selected = -1;
    bool m_refreshList = true;
    bool m_enableGroups = false;
    DocumentBookmarkMenu* m_menu = nullptr;
};

// The bookmark as last loaded, to tell edits from it.
Bookmark& LastLoadedBookmark();
