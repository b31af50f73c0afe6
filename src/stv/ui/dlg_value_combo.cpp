/*
 * Reads and writes a dialog's combo box through window messages, looking the window up afresh on
 * each call from the dialog handle and item id that Attach stored. Positions run from 1, with 0
 * for none, and the messages get position - 1. The staff and bookmark fillings and SortItems add
 * their items through AddItemWithValue, so text and value go in together. Attach must come first:
 * until then GetCombo answers null and the methods do nothing or answer 0 or false.
 */
#include "stv/ui/dlg_value_combo.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "velmar/db/record_access_other.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "velmar/view/bookmark.h"
#include "win32/winuser.h"

void DlgValueCombo::Attach(HWND dialog, int item, int resourceId)
{
    // With resourceId 0 the items already in the box stay, so a second object can bind to a filled
    // combo. m_extra is left alone.
    m_dialog = dialog;
    m_item = item;
    if (resourceId != 0)
        FillComboFromResource(dialog, item, resourceId);
}

HWND DlgValueCombo::GetCombo() const
{
    return m_dialog ? GetDlgItem(m_dialog, m_item) : nullptr;
}

void DlgValueCombo::Clear()
{
    if (HWND combo = GetCombo())
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
}

int DlgValueCombo::GetCount() const
{
    HWND combo = GetCombo();
    // A failed count comes back negative and is answered as 0, so loops from 1 to GetCount() do
    // not run at all.
    const LRESULT count = combo ? SendMessageA(combo, CB_GETCOUNT, 0, 0) : 0;
    return count > 0 ? int(count) : 0;
}

int DlgValueCombo::AddItemWithValue(const char* text, int32_t value)
{
    HWND combo = GetCombo();
    if (!combo)
        return 0;
    // Inserted at the end so that a sorted style does not move it.
    const LRESULT index = SendMessageA(combo, CB_INSERTSTRING, WPARAM(-1), LPARAM(text ? text : ""));
    if (index < 0)
        return 0;
    SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(value));
    return int(index) + 1;
}

int DlgValueCombo::AddStringItemWithValue(int stringId, int32_t value)
{
    char text[256] = "";
    LoadResString(stringId, text, int(sizeof text));
    return AddItemWithValue(text, value);
}

bool DlgValueCombo::SetItemValue(int position, int32_t value)
{
    HWND combo = GetCombo();
    if (!combo || position < 1 || position > GetCount())
        return false;
    return SendMessageA(combo, CB_SETITEMDATA, WPARAM(position - 1), LPARAM(value)) != CB_ERR;
}

int32_t DlgValueCombo::GetItemValue(int position) const
{
    HWND combo = GetCombo();
    // The 0 for a position outside the list looks the same as a stored 0; a caller that stores 0
    // has to check the position itself.
    if (!combo || position < 1 || position > GetCount())
        return 0;
    return int32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(position - 1), 0));
}

int DlgValueCombo::SelectValue(int32_t value)
{
    const int count = GetCount();
    for (int position = 1; position <= count; ++position) {
        if (GetItemValue(position) == value) {
            SetSel(position);
            return position;
        }
    }
    // SetSel(0) sends index -1, which clears the selection, so an unknown value does not leave the
    // former item selected.
    SetSel(0);
    return 0;
}

int32_t DlgValueCombo::GetSelValue() const
{
    const int position = GetSel();
    return position > 0 ? GetItemValue(position) : 0;
}

int DlgValueCombo::GetSel() const
{
    HWND combo = GetCombo();
    const LRESULT index = combo ? SendMessageA(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    return index >= 0 ? int(index) + 1 : 0;
}

void DlgValueCombo::SetSel(int position)
{
    if (HWND combo = GetCombo())
        SendMessageA(combo, CB_SETCURSEL, WPARAM(position - 1), 0);
}

void DlgValueCombo::SortItems(int first, int mode)
{
    HWND combo = GetCombo();
    const int count = GetCount();
    // With `first` at the last item or beyond there is at most one item to order, so the list is
    // left alone.
    if (!combo || first < 1 || first >= count)
        return;
    // One sort record per item: the text (at most 127 characters) and its
    // value.
    constexpr size_t kSortTextLength = 127;
    struct PopSortEntry {
        std::string text;
        int32_t value;
    };
    const int selected = GetSel();
    const int32_t selectedValue = GetSelValue();
    std::vector<PopSortEntry> entries;
    for (int position = first; position <= count; ++position) {
        const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(position - 1), 0);
        // CB_GETLBTEXTLEN leaves out the NUL and may answer more than the real length, so the
        // buffer gets one byte more and the text is then cut at its NUL.
        std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(position - 1), LPARAM(text.data()));
        text.resize(std::min(std::char_traits<char>::length(text.c_str()), kSortTextLength));
        entries.push_back({text, GetItemValue(position)});
    }
    if (mode == kSortByValue)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const PopSortEntry& a, const PopSortEntry& b) { return a.value < b.value; });
    else
        std::stable_sort(entries.begin(), entries.end(), [](const PopSortEntry& a, const PopSortEntry& b) {
            return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
        });
    // Deleting from the back keeps the positions still to be deleted valid. With first = 2 and
    // count = 4 the items 4, 3 and 2 go, item 1 stays, and the sorted entries are appended as 2 to
    // 4.
    for (int position = count; position >= first; --position)
        SendMessageA(combo, CB_DELETESTRING, WPARAM(position - 1), 0);
    for (const PopSortEntry& entry : entries)
        AddItemWithValue(entry.text.c_str(), entry.value);
    // The item holding the selected value is selected again.
    if (selected > 0)
        SelectValue(selectedValue);
}

void DlgValueCombo::AttachStaffList(HWND dialog, int item, uint16_t listId, bool includeNonStaff)
{
    Attach(dialog, item);
    Clear();
    m_extra = listId;
    // The list ends at the first slot that does not load or has staff number 0; the slots passed
    // over below do not end it.
    for (int32_t slot = 0;; ++slot) {
        INSTUSED entry;
        if (!entry.Load(listId, slot) || entry.inst == 0)
            break;
        if (entry.inst == kInstSlotPlaceholder || (entry.IsNonStaffSlot() && !includeNonStaff))
            continue;
        char name[97] = "";
        // A staff without a name is listed by its number, so it can still
        // be picked.
        if (GetStaffNameAt(entry.inst, 0, name, int32_t(sizeof name), true) <= 0)
            std::snprintf(name, sizeof name, "%d", int(entry.inst));
        AddItemWithValue(name, entry.inst);
    }
}

void DlgValueCombo::AttachBookmarks(HWND dialog, int item, int32_t value)
{
    m_extra = value;
    Attach(dialog, item);
    STVLIST<uint16_t> ids;
    CollectOtherCmpers(kBookmarkRecordTag, 1, 0xFFFF, ids);
    for (int32_t i = 0; i < ids.GetCount(); ++i) {
        Bookmark bookmark;
        if (!bookmark.Load(ids[i]) || bookmark.kind != kBookmarkScrollView)
            continue;
        char text[128] = "";
        // A bookmark at 12 named Coda reads "12 : Coda". The sort below compares these texts, so
        // an entry starting "10 :" comes before one starting "2 :".
        std::snprintf(text, sizeof text, "%d : %s", int(bookmark.position1), bookmark.name);
        AddItemWithValue(text, bookmark.position1);
    }
    SortItems(1, kSortByText);
    // With no bookmark listed this selects nothing.
    SetSel(1);
}

void DlgValueCombo::AttachEditable(HWND dialog, int item)
{
    Attach(dialog, item);
    // The combo's own id is kept as the id of the text item, so CommitEditText reads the combo's
    // window text, which is what its edit field shows.
    m_extra = item;
}

void DlgValueCombo::CommitEditText()
{
    HWND combo = GetCombo();
    const int selected = GetSel();
    if (!combo || selected < 1)
        return;
    HWND textItem = GetDlgItem(m_dialog, int(m_extra));
    const int length = textItem ? GetWindowTextLengthA(textItem) : 0;
    std::string text(size_t(length) + 1, '\0');
    if (textItem)
        GetWindowTextA(textItem, text.data(), length + 1);
    text.resize(std::char_traits<char>::length(text.c_str()));
    // Read before the delete, which discards the item together with its data; the new item at the
    // same index gets the value back.
    const int32_t value = GetItemValue(selected);
    SendMessageA(combo, CB_DELETESTRING, WPARAM(selected - 1), 0);
    const LRESULT index = SendMessageA(combo, CB_INSERTSTRING, WPARAM(selected - 1), LPARAM(text.c_str()));
    if (index >= 0)
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(value));
    // Deleting the selected item clears the selection, so it has to be set again.
    SetSel(selected);
}
