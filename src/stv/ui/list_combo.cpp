/*
 * Gives list boxes and combo boxes one set of calls, choosing the message by the control's class
 * at each call. Most forms that take a dialog and an item number find the control and pass on to
 * the form that takes the window. Functions that use LB_ messages directly are for list boxes
 * only. Indexes are 16-bit and are widened with their sign, so -1 keeps its special meaning.
 * Deleting several rows also relies on GetListVisibleRange to keep the list scrolled sensibly.
 */
#include "stv/ui/list_combo.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

HWND Item(HWND dialog, int item)
{
    return dialog ? GetDlgItem(dialog, item) : nullptr;
}

// The request in the control's own form.
UINT Pick(HWND control, UINT comboMessage, UINT listMessage)
{
    // The two classes use different message numbers for the same request, so sending the wrong one
    // would not do the job.
    return IsComboBoxWindow(control) ? comboMessage : listMessage;
}

}  // namespace

void ResetListOrCombo(HWND dialog, int item)
{
    HWND control = Item(dialog, item);
    SendMessageA(control, Pick(control, CB_RESETCONTENT, LB_RESETCONTENT), 0, 0);
}

// Meant for lists with multiple selection; a single-selection list answers -1.
int GetListSelCount(HWND dialog, int item)
{
    return int(SendDlgItemMessageA(dialog, item, LB_GETSELCOUNT, 0, 0));
}

// The buffer must have room for maxCount indexes; the answer is how many were stored, or -1 for a
// single-selection list.
int GetListSelItems(HWND dialog, int item, int maxCount, int* out)
{
    return int(SendDlgItemMessageA(dialog, item, LB_GETSELITEMS, WPARAM(maxCount), reinterpret_cast<LPARAM>(out)));
}

// CB_ERR and LB_ERR are both -1, so callers test one value for no selection.
int GetListOrComboSel(HWND control)
{
    return int(SendMessageA(control, Pick(control, CB_GETCURSEL, LB_GETCURSEL), 0, 0));
}

int GetListOrComboSel(HWND dialog, int item)
{
    return GetListOrComboSel(Item(dialog, item));
}

void SetListOrComboSel(HWND control, int16_t index)
{
    // Going through LONG_PTR keeps the sign: -1 clears the selection, where a plain 16-bit value
    // would ask for row 65535.
    SendMessageA(control, Pick(control, CB_SETCURSEL, LB_SETCURSEL), WPARAM(LONG_PTR(index)), 0);
}

void SetListOrComboSel(HWND dialog, int item, int16_t index)
{
    SetListOrComboSel(Item(dialog, item), index);
}

void SelectListItemRange(HWND dialog, int item, int16_t first, int16_t last, bool select)
{
    // The low word holds the first row and the high word the last, both included, so each must fit
    // in 16 bits.
    SendDlgItemMessageA(dialog, item, LB_SELITEMRANGE, select, MAKELPARAM(WORD(first), WORD(last)));
}

void SelectAllListItems(HWND control)
{
    const int count = GetListOrComboCount(control);
    // With five rows the range is 0 to 4. An empty list is left out because count - 1 would wrap
    // to 65535 as a WORD.
    if (count > 0)
        SendMessageA(control, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, WORD(count - 1)));
}

void SelectAllListItems(HWND dialog, int item)
{
    SelectAllListItems(Item(dialog, item));
}

void DeselectAllListItems(HWND control)
{
    const int count = GetListOrComboCount(control);
    if (count > 0)
        SendMessageA(control, LB_SELITEMRANGE, FALSE, MAKELPARAM(0, WORD(count - 1)));
}

void DeselectAllListItems(HWND dialog, int item)
{
    DeselectAllListItems(Item(dialog, item));
}

// Turning drawing off must be paired with a later call that turns it on again.
void SetListRedraw(HWND dialog, int item, bool on)
{
    SendDlgItemMessageA(dialog, item, WM_SETREDRAW, on, 0);
}

void SetListTopIndex(HWND control, int16_t index)
{
    SendMessageA(control, LB_SETTOPINDEX, WPARAM(LONG_PTR(index)), 0);
}

void SetListTopIndex(HWND dialog, int item, int16_t index)
{
    SetListTopIndex(Item(dialog, item), index);
}

// Returns the length the control reports even when the copy was cut, so a caller can see that its
// buffer was short: ten characters into a buffer of 4 copy three and return 10. A failed length
// request returns -1.
int GetListOrComboText(HWND control, int16_t index, char* buffer, int size)
{
    // Emptied before anything can fail, so that the caller has a terminated string even when -1 is
    // returned.
    if (buffer && size > 0)
        buffer[0] = 0;
    const bool combo = IsComboBoxWindow(control);
    const LRESULT length =
        SendMessageA(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, WPARAM(LONG_PTR(index)), 0);
    if (length < 0)
        return -1;
    // The whole text goes to a buffer of its own length first, so that a
    // caller's short buffer is never written past.
    std::string text(size_t(length) + 1, '\0');
    SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(LONG_PTR(index)),
                 reinterpret_cast<LPARAM>(text.data()));
    if (buffer && size > 0) {
        // strlen measures the text that arrived, because the reported length may be larger than
        // the real one. One byte is kept for the terminator.
        const size_t n = std::min(std::strlen(text.c_str()), size_t(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
    }
    return int(length);
}

int GetListOrComboText(HWND dialog, int item, int16_t index, char* buffer, int size)
{
    return GetListOrComboText(Item(dialog, item), index, buffer, size);
}

// An index of -1 appends at the end. The answer is the new row's index, or negative on failure.
int InsertListOrComboText(HWND control, int16_t index, const char* text)
{
    return int(SendMessageA(control, Pick(control, CB_INSERTSTRING, LB_INSERTSTRING), WPARAM(LONG_PTR(index)),
                            reinterpret_cast<LPARAM>(text)));
}

int InsertListOrComboText(HWND dialog, int item, int16_t index, const char* text)
{
    return InsertListOrComboText(Item(dialog, item), index, text);
}

int GetListOrComboCount(HWND control)
{
    return int(SendMessageA(control, Pick(control, CB_GETCOUNT, LB_GETCOUNT), 0, 0));
}

int GetListOrComboCount(HWND dialog, int item)
{
    return GetListOrComboCount(Item(dialog, item));
}

void DeleteListOrComboItems(HWND control, int16_t index, int16_t count)
{
    const bool combo = IsComboBoxWindow(control);
    // Drawing stays off until all rows are gone and the scroll position is set, which avoids
    // repainting for each row.
    SendMessageA(control, WM_SETREDRAW, FALSE, 0);
    RECT visible{};
    // Must be read before the deletions, since it depends on the rows and the top index of that
    // moment.
    if (!combo)
        GetListVisibleRange(control, &visible);
    // The same index is used each time because the rows below move up. The loop ends early when no
    // row is left there.
    for (int i = 0; i < count; ++i)
        if (SendMessageA(control, combo ? CB_DELETESTRING : LB_DELETESTRING, WPARAM(LONG_PTR(index)), 0) < 0)
            break;
    if (!combo) {
        int top = visible.top;
        const int rows = std::max(0, int(visible.bottom) - top);
        const int newCount = GetListOrComboCount(control);
        // Moves the top up if the old view would run past the end. With top 10 and 5 rows, 12
        // remaining rows give top 7, and 3 remaining rows give top 0.
        if (top > newCount - 1 || top + rows > newCount)
            top = newCount - rows > 0 ? newCount - rows : 0;
        SendMessageA(control, LB_SETTOPINDEX, WPARAM(top), 0);
    }
    SendMessageA(control, WM_SETREDRAW, TRUE, 0);
    UpdateWindow(control);
}

void DeleteListOrComboItems(HWND dialog, int item, int16_t index, int16_t count)
{
    DeleteListOrComboItems(Item(dialog, item), index, count);
}

int InsertEmptyListOrComboItems(HWND control, int16_t index, int16_t count)
{
    // Each new row pushes the previous one down, so they end up together from index on. On failure
    // the rows already inserted stay.
    for (int i = 0; i < count; ++i) {
        const int answer = InsertListOrComboText(control, index, "");
        if (answer < 0)
            return answer;
    }
    return 0;
}

int InsertEmptyListOrComboItems(HWND dialog, int item, int16_t index, int16_t count)
{
    return InsertEmptyListOrComboItems(Item(dialog, item), index, count);
}

void SetListOrComboItemData(HWND control, int16_t index, LPARAM value)
{
    SendMessageA(control, Pick(control, CB_SETITEMDATA, LB_SETITEMDATA), WPARAM(LONG_PTR(index)), value);
}

void SetListOrComboItemData(HWND dialog, int item, int16_t index, LPARAM value)
{
    SetListOrComboItemData(Item(dialog, item), index, value);
}

// A stored value of -1 looks the same as the error answer.
LRESULT GetListOrComboItemData(HWND control, int16_t index)
{
    return SendMessageA(control, Pick(control, CB_GETITEMDATA, LB_GETITEMDATA), WPARAM(LONG_PTR(index)), 0);
}

LRESULT GetListOrComboItemData(HWND dialog, int item, int16_t index)
{
    return GetListOrComboItemData(Item(dialog, item), index);
}

void GetListClientRect(HWND dialog, int item, RECT* out)
{
    if (out)
        GetClientRect(Item(dialog, item), out);
}

// A sorted control places the text by its order, so the returned index need not be the last; the
// insert functions do not sort.
int AddListOrComboString(HWND dialog, int item, const char* text)
{
    HWND control = Item(dialog, item);
    return int(SendMessageA(control, Pick(control, CB_ADDSTRING, LB_ADDSTRING), 0, reinterpret_cast<LPARAM>(text)));
}

int InsertListOrComboString(HWND dialog, int item, const char* text, int16_t index)
{
    return InsertListOrComboText(Item(dialog, item), index, text);
}

// Answers with the number of rows left, or a negative value on failure.
int DeleteListOrComboString(HWND dialog, int item, int16_t index)
{
    HWND control = Item(dialog, item);
    return int(SendMessageA(control, Pick(control, CB_DELETESTRING, LB_DELETESTRING), WPARAM(LONG_PTR(index)), 0));
}

// The range is given as a rectangle one column wide: top is the first row and bottom is one past
// the last.
void GetListVisibleRange(HWND control, RECT* out)
{
    if (!out)
        return;
    const int count = GetListOrComboCount(control);
    // A combo box has no scrolled view to measure here, so its range starts at 0 and depends on
    // the count alone.
    if (IsComboBoxWindow(control)) {
        *out = RECT{0, 0, 1, count + 1};
        return;
    }
    const int first = int(SendMessageA(control, LB_GETTOPINDEX, 0, 0));
    RECT client{};
    GetClientRect(control, &client);
    const int height = client.bottom - client.top;
    // Stands when the rows run out before the client height is filled; an empty list gives 0.
    int last = count > 0 ? count - 1 : 0;
    int sum = 0;
    for (int i = first; i < count; ++i) {
        if (sum > height) {
            last = i;
            break;
        }
        // Heights are asked for row by row, because an owner-drawn list may have rows of different
        // heights.
        sum += int(SendMessageA(control, LB_GETITEMHEIGHT, WPARAM(i), 0));
    }
    *out = RECT{0, first, 1, last + 1};
}
