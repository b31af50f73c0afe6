// What the bookmark dialog's list needs beyond the dialog itself: the list
// box remembers which entry a delete took, a selection makes its bookmark
// current and shown (or leaves none current and greys the buttons that need
// one), the fields are cleared and greyed while no bookmark is current, and
// after a delete the entry now in the deleted one's place is selected. The
// dialog supplies the loading, showing and refreshing. UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "win32/wintypes.h"
#include "win32/winuser.h"

// Items of the bookmark dialog.
enum : int {
    kBookmarkDialogFirstButton = 4,   // needs a current bookmark
    kBookmarkDialogSecondButton = 5,  // greyed without a selection
    kBookmarkDialogThirdButton = 6,   // needs a current bookmark
    kBookmarkDialogName = 8,
    kBookmarkDialogList = 10,
    kBookmarkDialogFirstField = 12,   // the kind's radio buttons 12 and 13, then the fields
    kBookmarkDialogLastField = 29,
};
// Kinds of bookmark, as the fields show them.
constexpr int32_t kBookmarkPageKind = 0;
constexpr int32_t kBookmarkScrollKind = 1;

class BookmarkDialogSupport {
public:
    struct Hooks {
        // Loads the bookmark of a list entry (0-based); whether it loaded.
        std::function<bool(int32_t entry)> load;
        // Shows the current bookmark in the fields.
        std::function<void()> show;
        // Fills the fields again once they are enabled.
        std::function<void()> refresh;
        // Redraws the dialog's display window after a load.
        std::function<void()> redrawDisplay;
        // The kind whose fields are on show.
        std::function<int32_t()> kind;
    };

    BookmarkDialogSupport(HWND dialog, Hooks hooks);
    ~BookmarkDialogSupport();
    BookmarkDialogSupport(const BookmarkDialogSupport&) = delete;
    BookmarkDialogSupport& operator=(const BookmarkDialogSupport&) = delete;

    // Puts the filter in front of the list box's own procedure.
    bool FilterList();
    void OnBookmarkSelected();
    void UpdateBookmarkFields();
    void OnBookmarkDeleted();

    // -1 without one; else the list entry + 1.
    int32_t GetCurrentBookmark() const { return m_current; }
    // The entry the last delete request named (-1 before any).
    int32_t GetDeletedIndex() const { return m_deletedIndex; }
    bool AreFieldsEnabled() const { return m_fieldsEnabled; }

private:
    static LRESULT CALLBACK ListFilterProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    HWND Item(int id) const;
    void EnableItem(int id, bool enable) const;

    HWND m_dialog = nullptr;
    HWND m_list = nullptr;
    Hooks m_hooks;
    WNDPROC m_listProc = nullptr;
    int32_t m_current = -1;
    int32_t m_deletedIndex = -1;
    bool m_fieldsEnabled = true;
};
