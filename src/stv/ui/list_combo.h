// One set of functions for list boxes and combo boxes: each looks at the
// control's class ("COMBOBOX" in any case is a combo box, anything else a
// list box) and sends that control's form of the request. Indexes are
// 0-based. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

void ResetListOrCombo(HWND dialog, int item);
int GetListSelCount(HWND dialog, int item);
int GetListSelItems(HWND dialog, int item, int maxCount, int* out);
int GetListOrComboSel(HWND control);
int GetListOrComboSel(HWND dialog, int item);
void SetListOrComboSel(HWND control, int16_t index);
void SetListOrComboSel(HWND dialog, int item, int16_t index);
void SelectListItemRange(HWND dialog, int item, int16_t first, int16_t last, bool select);
void SelectAllListItems(HWND control);
void SelectAllListItems(HWND dialog, int item);
void DeselectAllListItems(HWND control);
void DeselectAllListItems(HWND dialog, int item);
void SetListRedraw(HWND dialog, int item, bool on);
void SetListTopIndex(HWND control, int16_t index);
void SetListTopIndex(HWND dialog, int item, int16_t index);
// The item's text cut to the buffer (`size` bytes with the terminator);
// the text's whole length, or -1 for no such item (the buffer then empty).
int GetListOrComboText(HWND control, int16_t index, char* buffer, int size);
int GetListOrComboText(HWND dialog, int item, int16_t index, char* buffer, int size);
int InsertListOrComboText(HWND control, int16_t index, const char* text);
int InsertListOrComboText(HWND dialog, int item, int16_t index, const char* text);
int GetListOrComboCount(HWND control);
int GetListOrComboCount(HWND dialog, int item);
// Deletes up to `count` items at the index (stopping at the first failure)
// with redrawing off; a list box keeps its scroll position and, when items
// went at its end, shows a full last page.
void DeleteListOrComboItems(HWND control, int16_t index, int16_t count);
void DeleteListOrComboItems(HWND dialog, int item, int16_t index, int16_t count);
// 0, or the code of the first insert that failed.
int InsertEmptyListOrComboItems(HWND control, int16_t index, int16_t count);
int InsertEmptyListOrComboItems(HWND dialog, int item, int16_t index, int16_t count);
void SetListOrComboItemData(HWND control, int16_t index, LPARAM value);
void SetListOrComboItemData(HWND dialog, int item, int16_t index, LPARAM value);
LRESULT GetListOrComboItemData(HWND control, int16_t index);
LRESULT GetListOrComboItemData(HWND dialog, int item, int16_t index);
void GetListClientRect(HWND dialog, int item, RECT* out);
int AddListOrComboString(HWND dialog, int item, const char* text);
int InsertListOrComboString(HWND dialog, int item, const char* text, int16_t index);
int DeleteListOrComboString(HWND dialog, int item, int16_t index);
// (0, first visible index, 1, last visible index + 1); a combo box answers
// (0, 0, 1, count + 1).
void GetListVisibleRange(HWND control, RECT* out);

// A dialog's list remembered once, with the same operations.
class ListBinding {
public:
    void Bind(HWND dialog, int itemId)
    {
        m_dialog = dialog;
        m_itemId = itemId;
    }
    int AddString(const char* text) { return AddListOrComboString(m_dialog, m_itemId, text); }
    int16_t GetCount() const { return int16_t(GetListOrComboCount(m_dialog, m_itemId)); }
    LRESULT GetItemData(int16_t index) const { return GetListOrComboItemData(m_dialog, m_itemId, index); }
    int16_t GetSelItems(int maxCount, int* out) const
    {
        return int16_t(GetListSelItems(m_dialog, m_itemId, maxCount, out));
    }
    int16_t GetSel() const { return int16_t(GetListOrComboSel(m_dialog, m_itemId)); }
    int GetText(int16_t index, char* buffer, int size) const
    {
        return GetListOrComboText(m_dialog, m_itemId, index, buffer, size);
    }
    void SelectRange(int16_t first, int16_t last, bool select)
    {
        SelectListItemRange(m_dialog, m_itemId, first, last, select);
    }
    void SetRedraw(bool on) { SetListRedraw(m_dialog, m_itemId, on); }
    void Reset() { ResetListOrCombo(m_dialog, m_itemId); }
    void SetItemData(int16_t index, LPARAM value) { SetListOrComboItemData(m_dialog, m_itemId, index, value); }
    void SetSel(int16_t index) { SetListOrComboSel(m_dialog, m_itemId, index); }
    void DeleteItems(int16_t index, int16_t count) { DeleteListOrComboItems(m_dialog, m_itemId, index, count); }
    int InsertString(const char* text, int16_t index)
    {
        return InsertListOrComboString(m_dialog, m_itemId, text, index);
    }
    int16_t GetSelCount() const { return int16_t(GetListSelCount(m_dialog, m_itemId)); }
    void SelectAll() { SelectAllListItems(m_dialog, m_itemId); }
    void DeselectAll() { DeselectAllListItems(m_dialog, m_itemId); }
    void SetTopIndex(int16_t index) { SetListTopIndex(m_dialog, m_itemId, index); }

private:
    HWND m_dialog = nullptr;
    int32_t m_itemId = 0;
};
