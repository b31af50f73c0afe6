// A combo box of a dialog whose items each carry a 32-bit value (an id, a
// number), addressed by 1-based item positions as the dialogs count them.
// The texts and values live in the combo box itself (its item data), so a
// combo refilled by one binding reads the same through another.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class DlgValueCombo {
public:
    DlgValueCombo() = default;

    // Binds the combo box `item` of the dialog; with a list resource id
    // (not 0) it is filled from that resource, each entry with value 0.
    void Attach(HWND dialog, int item, int resourceId = 0);
    HWND GetDialog() const { return m_dialog; }
    int GetItemId() const { return m_item; }
    HWND GetCombo() const;

    void Clear();
    int GetCount() const;
    // The new item's 1-based position; 0 when it could not be added.
    int AddItemWithValue(const char* text, int32_t value);
    // The text of a resource string as the item's text.
    int AddStringItemWithValue(int stringId, int32_t value);
    // False for a position outside the list.
    bool SetItemValue(int position, int32_t value);
    int32_t GetItemValue(int position) const;
    // Selects the first item of the value; nothing is selected when no
    // item has it. The position selected, 0 when none.
    int SelectValue(int32_t value);
    // The selected item's value, 0 when nothing is selected.
    int32_t GetSelValue() const;
    // 1-based, 0 none.
    int GetSel() const;
    void SetSel(int position);
    // Sorts the items from item `first` on, by value (mode kSortByValue) or
    // else by text without regard to case; the items before it stay where
    // they are and every item keeps its value. The item holding the value
    // that was selected is selected again.
    static constexpr int kSortByValue = 2;
    static constexpr int kSortByText = 1;
    void SortItems(int first, int mode);

    // The staves of an instruments-used list, each by its name at measure 0
    // with its staff number as value; the placeholder slot is left out, and
    // so are non-staff slots unless `includeNonStaff`. The list id is kept.
    void AttachStaffList(HWND dialog, int item, uint16_t listId, bool includeNonStaff);
    int32_t GetSelStaff() const { return GetSelValue(); }
    int SelectStaff(int32_t staff) { return SelectValue(staff); }
    // The document's scroll-view bookmarks as "measure : name", the measure
    // as value, sorted by text; item 1 is selected. `value` is kept.
    void AttachBookmarks(HWND dialog, int item, int32_t value);
    // A combo whose edit text replaces the selected item's text on commit.
    void AttachEditable(HWND dialog, int item);
    void CommitEditText();
    // The list id, the bookmark value or the editable item id.
    int32_t GetExtra() const { return m_extra; }

private:
    HWND m_dialog = nullptr;
    int m_item = 0;
    int32_t m_extra = 0;
};
