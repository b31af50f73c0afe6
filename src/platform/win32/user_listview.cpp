// The list view control in its report form: columns and rows of text cells,
// each row with a state (selection, focus, state image), an image and a
// data word. Cells keep Unicode text, so that a W text reads back unchanged
// and an A text goes through the ANSI code page.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "win32/commctrl.h"
#include "win32/user_internal.h"

namespace stvuser {
namespace {

// A column's place in ListViewData::columns is its sub-item number, so inserting one renumbers
// those to its right.
struct ListViewColumn {
    Text title;
    int width = 0;
    int format = LVCFMT_LEFT;
};

// The cells need not match the columns in number: ListViewCell makes absent ones on demand, so
// read a cell by sub-item through it and not by direct index.
struct ListViewRow {
    std::vector<Text> cells;
    LPARAM data = 0;
    // Holds the LVIS bits in one word with the state image number, which sits in bits 12 to 15;
    // image 2 is therefore 0x2000.
    UINT state = 0;
    int image = 0;
};

// The per-window state. The fields depend on one another: removing or inserting rows must also
// correct selectionMark and topIndex, which are plain row indices.
struct ListViewData {
    std::vector<ListViewColumn> columns;
    std::vector<ListViewRow> rows;
    DWORD extendedStyle = 0;
    // A row index, or -1 when no row holds the mark.
    int selectionMark = -1;
    // The first row shown. Hit testing and item rectangles count from it, so it is kept at 0 when
    // the table is empty.
    int topIndex = 0;
    int scrollX = 0;  // pixels the columns are scrolled to the left
};

// Guards the map and the data in it. A std::mutex is not recursive, so a handler must let go of it
// before it sends a message that may come back to ListViewProc on the same thread.
std::mutex& ListViewLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Indexing the map by window makes an empty entry on first use, so no creation message has to be
// handled. References into it may be used just while ListViewLock is held, since WM_NCDESTROY
// erases the entry.
std::map<HWND, ListViewData>& ListViews()
{
    static auto* views = new std::map<HWND, ListViewData>;  // outlives static destruction
    return *views;
}

// The row and column a client point lies in; false outside the cells.
bool ListViewHit(const ListViewData& data, POINT point, int* row, int* column)
{
    // Integer division rounds toward zero, so without this test a y just above the client area
    // would count as the top row.
    if (point.y < 0 || point.x < 0)
        return false;
    // With rows 20 pixels high and topIndex 3, y 45 gives 3 + 45 / 20 = row 5.
    const int r = data.topIndex + point.y / STV_LISTVIEW_ROW_HEIGHT;
    if (r >= int(data.rows.size()))
        return false;
    // Walks the columns from the scrolled left edge. With widths 100 and 50 and scrollX 30, column
    // 0 covers -30 to 69 and column 1 covers 70 to 119, so x 75 hits column 1. The right edge is
    // exclusive, which means a column of width 0 can't be hit.
    int left = -data.scrollX;
    for (size_t c = 0; c < data.columns.size(); ++c) {
        if (point.x >= left && point.x < left + data.columns[c].width) {
            *row = r;
            *column = int(c);
            return true;
        }
        left += data.columns[c].width;
    }
    return false;
}

// The cell of a row, made when the row is shorter; null for a sub-item
// outside the columns.
Text* ListViewCell(ListViewData& data, ListViewRow& row, int subItem)
{
    // Sub-item 0 is valid even without columns, so a row's main text can be stored before the
    // first column is made.
    if (subItem < 0 || size_t(subItem) >= std::max<size_t>(data.columns.size(), 1))
        return nullptr;
    // Growing the vector may move the cells, so the pointer returned holds until the row's cells
    // next change in number.
    if (row.cells.size() <= size_t(subItem))
        row.cells.resize(size_t(subItem) + 1);
    return &row.cells[size_t(subItem)];
}

// The type of pszText, narrow or wide, picks the ToText overload, which lets one template serve
// both LVITEMA and LVITEMW.
template <class Item>
Text ItemText(const Item& item)
{
    return ToText(item.pszText);
}

// Derives the character type from the item, so the stored Unicode text is converted to the form
// the caller's buffer has before it is copied out.
template <class Item>
void ItemTextOut(const Text& text, Item& item)
{
    using Char = std::remove_pointer_t<decltype(item.pszText)>;
    CopyOut(FromText<Char>(text), item.pszText, item.cchTextMax);
}

// Changes just the bits in mask. State 0x1003 with state 0 and mask LVIS_SELECTED (2) becomes
// 0x1001: the focus bit and state image 1 stay.
void ApplyState(ListViewRow& row, UINT state, UINT mask)
{
    row.state = (row.state & ~mask) | (state & mask);
}

// The row state a new row starts with: state image 1 (unchecked) in a table
// with check boxes.
UINT NewRowState(const ListViewData& data)
{
    return (data.extendedStyle & LVS_EX_CHECKBOXES) ? INDEXTOSTATEIMAGEMASK(1) : 0;
}

// Returns the index the row really got, or -1 for a null item or a negative index. The item's
// sub-item is not looked at: the text goes to cell 0.
template <class Item>
LRESULT InsertItem(ListViewData& data, const Item* item)
{
    if (!item || item->iItem < 0)
        return -1;
    // An index past the end appends: iItem 1000 in a table of 3 rows gives index 3.
    const size_t at = std::min(size_t(item->iItem), data.rows.size());
    ListViewRow row;
    // At least one cell is made, so the write to cells[0] below is valid in a table without
    // columns.
    row.cells.resize(std::max<size_t>(data.columns.size(), 1));
    row.state = NewRowState(data);
    if ((item->mask & LVIF_TEXT) && item->pszText)
        row.cells[0] = ItemText(*item);
    if (item->mask & LVIF_PARAM)
        row.data = item->lParam;
    if (item->mask & LVIF_IMAGE)
        row.image = item->iImage;
    // Applied after the default state, so a caller whose mask covers the state image can insert a
    // row already checked, while a mask without it keeps the unchecked image.
    if (item->mask & LVIF_STATE)
        ApplyState(row, item->state, item->stateMask);
    data.rows.insert(data.rows.begin() + ptrdiff_t(at), row);
    // Keeps the mark on the same row: with the mark at 3, inserting at 2 moves it to 4. A mark of
    // -1 is below every index and stays.
    if (data.selectionMark >= int(at))
        ++data.selectionMark;
    return LRESULT(at);
}

// Changes the fields named in the mask and leaves the rest. The text comes first, so an invalid
// sub-item fails before the data word, image or state is touched.
template <class Item>
LRESULT SetItem(ListViewData& data, const Item* item)
{
    if (!item || item->iItem < 0 || size_t(item->iItem) >= data.rows.size())
        return FALSE;
    ListViewRow& row = data.rows[size_t(item->iItem)];
    if (item->mask & LVIF_TEXT) {
        Text* cell = ListViewCell(data, row, item->iSubItem);
        if (!cell)
            return FALSE;
        *cell = ItemText(*item);
    }
    // The row's own values belong to sub-item 0 alone.
    if (item->iSubItem == 0) {
        if (item->mask & LVIF_PARAM)
            row.data = item->lParam;
        if (item->mask & LVIF_IMAGE)
            row.image = item->iImage;
        if (item->mask & LVIF_STATE)
            ApplyState(row, item->state, item->stateMask);
    }
    return TRUE;
}

// Takes the data as non-const because asking for a cell the row lacks creates it empty. Unlike
// SetItem, it returns the row's data, image and state for whichever sub-item is asked.
template <class Item>
LRESULT GetItem(ListViewData& data, Item* item)
{
    if (!item || item->iItem < 0 || size_t(item->iItem) >= data.rows.size())
        return FALSE;
    ListViewRow& row = data.rows[size_t(item->iItem)];
    if (item->mask & LVIF_TEXT) {
        Text* cell = ListViewCell(data, row, item->iSubItem);
        if (!cell)
            return FALSE;
        ItemTextOut(*cell, *item);
    }
    if (item->mask & LVIF_PARAM)
        item->lParam = row.data;
    if (item->mask & LVIF_IMAGE)
        item->iImage = row.image;
    // Just the bits the caller put in stateMask are reported; a mask of 0 yields 0.
    if (item->mask & LVIF_STATE)
        item->state = row.state & item->stateMask;
    return TRUE;
}

// Adds a column and opens a matching gap in the rows. Fields absent from the mask keep their
// defaults: empty title, width 0, left aligned. Returns the column's index, or -1 for null.
template <class Column>
LRESULT InsertColumn(ListViewData& data, WPARAM index, const Column* column)
{
    if (!column)
        return -1;
    ListViewColumn made;
    if ((column->mask & LVCF_TEXT) && column->pszText)
        made.title = ToText(column->pszText);
    if (column->mask & LVCF_WIDTH)
        made.width = column->cx;
    if (column->mask & LVCF_FMT)
        made.format = column->fmt;
    // The index is unsigned, so one beyond the end, a converted -1 included, adds the column at
    // the right.
    const size_t at = std::min(size_t(index), data.columns.size());
    data.columns.insert(data.columns.begin() + ptrdiff_t(at), made);
    // Shifts the cells along with the columns, or texts would appear under the wrong titles:
    // inserting at 1 turns cell 1 into cell 2. A row too short to reach the index gets its blank
    // cell at the end, as inserting past end() would be undefined.
    for (auto& row : data.rows)
        row.cells.insert(row.cells.begin() + ptrdiff_t(std::min(at, row.cells.size())), Text());
    return LRESULT(at);
}

// Updates the masked fields of an existing column; the row cells stay as they are. A negative
// index fails the range test, since WPARAM is unsigned.
template <class Column>
LRESULT SetColumn(ListViewData& data, WPARAM index, const Column* column)
{
    if (!column || index >= data.columns.size())
        return FALSE;
    ListViewColumn& c = data.columns[index];
    if ((column->mask & LVCF_TEXT) && column->pszText)
        c.title = ToText(column->pszText);
    if (column->mask & LVCF_WIDTH)
        c.width = column->cx;
    if (column->mask & LVCF_FMT)
        c.format = column->fmt;
    return TRUE;
}

// Serves the set and get item text messages. The row comes from the message's wParam and not from
// iItem, and the item's mask is ignored. A set answers TRUE or FALSE; a get answers what CopyOut
// returns, or 0 for a bad row or sub-item.
template <class Item>
LRESULT CellText(ListViewData& data, UINT message, bool set, WPARAM rowIndex, Item* item)
{
    (void)message;
    if (!item || rowIndex >= data.rows.size())
        return set ? FALSE : 0;
    Text* cell = ListViewCell(data, data.rows[rowIndex], item->iSubItem);
    if (!cell)
        return set ? FALSE : 0;
    if (set) {
        *cell = ItemText(*item);
        return TRUE;
    }
    using Char = std::remove_pointer_t<decltype(item->pszText)>;
    return CopyOut(FromText<Char>(*cell), item->pszText, item->cchTextMax);
}

}  // namespace

// Copies what is needed to picture the rows while the lock is held, so the caller works on its own
// copy. The entries of rows and checks run in parallel and are appended to what the vectors
// already hold. For a window without data it returns false and leaves the outputs untouched.
bool ListViewPictureRows(HWND window, std::vector<Text>* rows, std::vector<int>* checks, int* selected,
                         int* topIndex)
{
    std::lock_guard<std::mutex> guard(ListViewLock());
    // Uses find and not indexing, so asking about a window that has no data doesn't create an
    // entry.
    auto found = ListViews().find(window);
    if (found == ListViews().end())
        return false;
    const ListViewData& data = found->second;
    const bool boxes = (data.extendedStyle & LVS_EX_CHECKBOXES) != 0;
    *selected = -1;
    *topIndex = data.topIndex;
    for (size_t r = 0; r < data.rows.size(); ++r) {
        Text line;
        // Joins a row's cells into one line with three spaces between them; the column widths play
        // no part here.
        for (size_t c = 0; c < data.rows[r].cells.size(); ++c) {
            if (c > 0)
                line += u"   ";
            line += data.rows[r].cells[c];
        }
        rows->push_back(line);
        // Brings the state image number down from bits 12 to 15: 0x2000 gives 2, a checked box.
        // Without the check box style 0 is reported, even if the row still carries an image.
        const UINT image = (data.rows[r].state & LVIS_STATEIMAGEMASK) >> 12;
        checks->push_back(boxes ? int(image) : 0);
        // The first selected row wins when several are selected; with none the result stays -1.
        if (*selected < 0 && (data.rows[r].state & LVIS_SELECTED))
            *selected = int(r);
    }
    return true;
}

// Handlers take the lock for their own message and drop it on return. Those that call other window
// functions do so before taking it or after a narrower scope has ended.
LRESULT CALLBACK ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The last message a window gets, so its data can go here. It then breaks out of the switch so
    // that DefWindowProcA still does its own cleanup.
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViews().erase(window);
        break;
    }
    case LVM_GETITEMCOUNT: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        return LRESULT(ListViews()[window].rows.size());
    }
    case LVM_GETCOLUMNCOUNT_STV: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        return LRESULT(ListViews()[window].columns.size());
    }
    case LVM_GETHEADER:
        return 0;
    // Empties the rows but keeps the columns, the extended style and the horizontal scroll
    // position. The mark and top index are reset because they would point at rows that are gone.
    case LVM_DELETEALLITEMS: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        data.rows.clear();
        data.selectionMark = -1;
        data.topIndex = 0;
        return TRUE;
    }
    case LVM_DELETEITEM: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        if (wParam >= data.rows.size())
            return FALSE;
        data.rows.erase(data.rows.begin() + ptrdiff_t(wParam));
        // Follows the row that was marked: with the mark at 4, deleting row 2 moves it to 3, and
        // deleting row 4 clears it to -1.
        if (data.selectionMark == int(wParam))
            data.selectionMark = -1;
        else if (data.selectionMark > int(wParam))
            --data.selectionMark;
        // Keeps the top index on an existing row. With 10 rows and top 9, deleting one gives
        // min(9, 8) = 8; an empty table gives 0.
        data.topIndex = std::min(data.topIndex, std::max(0, int(data.rows.size()) - 1));
        return TRUE;
    }
    case LVM_INSERTCOLUMNA:
    case LVM_INSERTCOLUMNW: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        return message == LVM_INSERTCOLUMNA ? InsertColumn(data, wParam, reinterpret_cast<const LVCOLUMNA*>(lParam))
                                            : InsertColumn(data, wParam, reinterpret_cast<const LVCOLUMNW*>(lParam));
    }
    case LVM_SETCOLUMNA:
    case LVM_SETCOLUMNW: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        return message == LVM_SETCOLUMNA ? SetColumn(data, wParam, reinterpret_cast<const LVCOLUMNA*>(lParam))
                                         : SetColumn(data, wParam, reinterpret_cast<const LVCOLUMNW*>(lParam));
    }
    case LVM_GETCOLUMNA: {
        auto* column = reinterpret_cast<LVCOLUMNA*>(lParam);
        std::lock_guard<std::mutex> guard(ListViewLock());
        const ListViewData& data = ListViews()[window];
        if (!column || wParam >= data.columns.size())
            return FALSE;
        const ListViewColumn& c = data.columns[wParam];
        if (column->mask & LVCF_TEXT)
            CopyOut(TextToAnsi(c.title), column->pszText, column->cchTextMax);
        if (column->mask & LVCF_WIDTH)
            column->cx = c.width;
        if (column->mask & LVCF_FMT)
            column->fmt = c.format;
        return TRUE;
    }
    // An invalid index answers 0, which a caller can't tell from a column of width 0.
    case LVM_GETCOLUMNWIDTH: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        const ListViewData& data = ListViews()[window];
        return wParam < data.columns.size() ? data.columns[wParam].width : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        if (wParam >= data.columns.size())
            return FALSE;
        data.columns[wParam].width = int(lParam);
        return TRUE;
    }
    case LVM_INSERTITEMA:
    case LVM_INSERTITEMW: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        return message == LVM_INSERTITEMA ? InsertItem(data, reinterpret_cast<const LVITEMA*>(lParam))
                                          : InsertItem(data, reinterpret_cast<const LVITEMW*>(lParam));
    }
    case LVM_SETITEMA:
    case LVM_SETITEMW: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        return message == LVM_SETITEMA ? SetItem(data, reinterpret_cast<const LVITEMA*>(lParam))
                                       : SetItem(data, reinterpret_cast<const LVITEMW*>(lParam));
    }
    case LVM_GETITEMA:
    case LVM_GETITEMW: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        return message == LVM_GETITEMA ? GetItem(data, reinterpret_cast<LVITEMA*>(lParam))
                                       : GetItem(data, reinterpret_cast<LVITEMW*>(lParam));
    }
    case LVM_SETITEMTEXTA:
    case LVM_GETITEMTEXTA: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        return CellText(ListViews()[window], message, message == LVM_SETITEMTEXTA, wParam,
                        reinterpret_cast<LVITEMA*>(lParam));
    }
    case LVM_SETITEMTEXTW:
    case LVM_GETITEMTEXTW: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        return CellText(ListViews()[window], message, message == LVM_SETITEMTEXTW, wParam,
                        reinterpret_cast<LVITEMW*>(lParam));
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        if (!item)
            return FALSE;
        // Index -1 means every row, for example to clear the selection with state 0 and mask
        // LVIS_SELECTED. It must be tested before the range check, where -1 as an unsigned value
        // would be refused.
        if (int(wParam) == -1) {
            for (ListViewRow& row : data.rows)
                ApplyState(row, item->state, item->stateMask);
            return TRUE;
        }
        if (wParam >= data.rows.size())
            return FALSE;
        ApplyState(data.rows[wParam], item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        const ListViewData& data = ListViews()[window];
        if (wParam >= data.rows.size())
            return 0;
        // Here lParam is a mask of the state bits wanted.
        return LRESULT(data.rows[wParam].state & UINT(lParam));
    }
    case LVM_GETNEXTITEM: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        const ListViewData& data = ListViews()[window];
        // A row must have both bits when both flags are given. With neither flag, want is 0 and
        // matches whatever row comes next.
        UINT want = 0;
        if (lParam & LVNI_SELECTED)
            want |= LVIS_SELECTED;
        if (lParam & LVNI_FOCUSED)
            want |= LVIS_FOCUSED;
        // The search starts after the given row, so wParam -1 begins at row 0 and passing the last
        // result back walks through the matches.
        for (int r = int(wParam) + 1; r < int(data.rows.size()); ++r)
            if ((data.rows[size_t(r)].state & want) == want)
                return r;
        return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        const ListViewData& data = ListViews()[window];
        LRESULT count = 0;
        for (const ListViewRow& row : data.rows)
            if (row.state & LVIS_SELECTED)
                ++count;
        return count;
    }
    case LVM_GETSELECTIONMARK: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        return ListViews()[window].selectionMark;
    }
    case LVM_SETSELECTIONMARK: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        const int previous = data.selectionMark;
        // An index outside the rows, -1 included, clears the mark. The former mark is the answer.
        data.selectionMark = lParam >= 0 && size_t(lParam) < data.rows.size() ? int(lParam) : -1;
        return previous;
    }
    case LVM_ENSUREVISIBLE: {
        RECT client{};
        GetClientRect(window, &client);
        // Counts whole rows that fit, so a row cut off at the bottom is not taken as visible. The
        // minimum of 1 keeps the sums below valid in a tiny window.
        const int shown = std::max(1, int(client.bottom - client.top) / STV_LISTVIEW_ROW_HEIGHT);
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        const int row = int(wParam);
        if (row < 0 || row >= int(data.rows.size()))
            return FALSE;
        // Scrolls no further than needed. With 5 rows shown from top 0, row 7 gives 7 - 5 + 1 = 3,
        // so rows 3 to 7 are shown; a row already in view changes nothing.
        if (row < data.topIndex)
            data.topIndex = row;
        else if (row >= data.topIndex + shown)
            data.topIndex = row - shown + 1;
        return TRUE;
    }
    case LVM_GETTOPINDEX: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        return ListViews()[window].topIndex;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        const DWORD previous = data.extendedStyle;
        // A mask of 0 stands for all the bits, so the whole style is replaced; otherwise bits
        // outside the mask survive.
        const DWORD mask = wParam ? DWORD(wParam) : 0xFFFFFFFFu;
        // Turning the check boxes off leaves the state images in the rows, so rows checked earlier
        // are checked again when the style returns.
        data.extendedStyle = (previous & ~mask) | (DWORD(lParam) & mask);
        // Rows made before the check boxes came get their unchecked image.
        if ((data.extendedStyle & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES))
            for (ListViewRow& row : data.rows)
                if ((row.state & LVIS_STATEIMAGEMASK) == 0)
                    row.state |= INDEXTOSTATEIMAGEMASK(1);
        return LRESULT(previous);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: {
        std::lock_guard<std::mutex> guard(ListViewLock());
        return LRESULT(ListViews()[window].extendedStyle);
    }
    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        std::lock_guard<std::mutex> guard(ListViewLock());
        const ListViewData& data = ListViews()[window];
        if (!rect || wParam >= data.rows.size())
            return FALSE;
        int width = 0;
        for (const ListViewColumn& column : data.columns)
            width += column.width;
        rect->left = -data.scrollX;
        rect->right = rect->left + width;
        // Relative to the first row shown, so rows scrolled off above get negative values: with 20
        // pixel rows and top 3, row 1 runs from -40 to -20.
        rect->top = (int(wParam) - data.topIndex) * STV_LISTVIEW_ROW_HEIGHT;
        rect->bottom = rect->top + STV_LISTVIEW_ROW_HEIGHT;
        return TRUE;
    }
    case LVM_SCROLL: {
        RECT client{};
        GetClientRect(window, &client);
        {
            // This inner scope ends the lock before InvalidateRect is called.
            std::lock_guard<std::mutex> guard(ListViewLock());
            ListViewData& data = ListViews()[window];
            int width = 0;
            for (const ListViewColumn& column : data.columns)
                width += column.width;
            const int widest = std::max(0, width - int(client.right - client.left));
            // The sideways offset stops where the last column meets the right edge. When the
            // columns fit the window widest is 0, so there is no scrolling.
            data.scrollX = std::clamp(data.scrollX + int(wParam), 0, widest);
            // The vertical amount comes in pixels and is cut to whole rows: -50 with 20 pixel rows
            // moves up by 2.
            const int rows = int(lParam) / STV_LISTVIEW_ROW_HEIGHT;
            data.topIndex = std::clamp(data.topIndex + rows, 0, std::max(0, int(data.rows.size()) - 1));
        }
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETCOLUMNORDERARRAY: {
        auto* order = reinterpret_cast<int*>(lParam);
        std::lock_guard<std::mutex> guard(ListViewLock());
        const ListViewData& data = ListViews()[window];
        // Here wParam is a count and not an index, so a value equal to the number of columns is
        // valid. Columns are shown in index order, so the answer is 0, 1, 2 and so on.
        if (!order || wParam > data.columns.size())
            return FALSE;
        for (size_t c = 0; c < size_t(wParam); ++c)
            order[c] = int(c);
        return TRUE;
    }
    case WM_VSCROLL: {
        RECT client{};
        GetClientRect(window, &client);
        const int page = std::max(1, int(client.bottom - client.top) / STV_LISTVIEW_ROW_HEIGHT);
        std::lock_guard<std::mutex> guard(ListViewLock());
        ListViewData& data = ListViews()[window];
        // The highest top index that still fills the page: 12 rows with 5 to a page give 7. Fewer
        // rows than a page give 0.
        const int last = std::max(0, int(data.rows.size()) - page);
        int top = data.topIndex;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = last; break;
        default: break;
        }
        // Clamping once after the switch lets the cases step past either end without checks of
        // their own.
        data.topIndex = std::clamp(top, 0, last);
        return 0;
    }
    case LVM_SUBITEMHITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!hit)
            return -1;
        std::lock_guard<std::mutex> guard(ListViewLock());
        int row = -1, column = -1;
        if (!ListViewHit(ListViews()[window], hit->pt, &row, &column)) {
            hit->flags = LVHT_NOWHERE;
            // On a miss both indices are set to -1, which the mouse handlers rely on to tell a row
            // from empty space.
            hit->iItem = -1;
            hit->iSubItem = -1;
            return -1;
        }
        hit->flags = LVHT_ONITEMLABEL;
        hit->iItem = row;
        hit->iSubItem = column;
        return row;
    }
    case WM_LBUTTONDOWN: {
        LVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Sent before the lock is taken, because the hit test handler locks for itself.
        SendMessageA(window, LVM_SUBITEMHITTEST, 0, LPARAM(&hit));
        // A click on a row's check box (the start of its first cell) turns
        // its state image over and tells the parent of the change.
        UINT oldState = 0, newState = 0;
        // Carries the change out of the locked scope, so that the parent is told after the lock is
        // released.
        bool toggled = false;
        {
            std::lock_guard<std::mutex> guard(ListViewLock());
            ListViewData& data = ListViews()[window];
            // The row is checked against the table again, since the lock was free between the hit
            // test and this point.
            if ((data.extendedStyle & LVS_EX_CHECKBOXES) && hit.iItem >= 0 && hit.iSubItem == 0 &&
                hit.pt.x < STV_LISTVIEW_CHECK_WIDTH && size_t(hit.iItem) < data.rows.size()) {
                ListViewRow& row = data.rows[size_t(hit.iItem)];
                oldState = row.state;
                const UINT image = (row.state & LVIS_STATEIMAGEMASK) >> 12;
                // Image 2 becomes 1; anything else, no image included, becomes 2. The mask leaves
                // selection and focus alone.
                ApplyState(row, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
                newState = row.state;
                toggled = true;
            }
        }
        // The row clicked becomes the one selected and focused row.
        if (hit.iItem >= 0) {
            std::lock_guard<std::mutex> guard(ListViewLock());
            ListViewData& data = ListViews()[window];
            // Goes over the whole table so that rows selected before lose both bits. The state
            // image is outside the mask, so a box just toggled keeps its new image.
            for (size_t r = 0; r < data.rows.size(); ++r)
                ApplyState(data.rows[r], r == size_t(hit.iItem) ? (LVIS_SELECTED | LVIS_FOCUSED) : 0u,
                           LVIS_SELECTED | LVIS_FOCUSED);
            data.selectionMark = hit.iItem;
        }
        // Moving the focus sends messages, which is why the locked scopes have ended by now.
        if (hit.iItem >= 0 && GetFocus() != window)
            SetFocus(window);
        HWND parent = GetParent(window);
        if (toggled && parent) {
            NMLISTVIEW changed{};
            changed.hdr.hwndFrom = window;
            changed.hdr.idFrom = UINT_PTR(GetDlgCtrlID(window));
            changed.hdr.code = LVN_ITEMCHANGED;
            changed.iItem = hit.iItem;
            changed.uChanged = LVIF_STATE;
            changed.uOldState = oldState;
            changed.uNewState = newState;
            SendMessageA(parent, WM_NOTIFY, WPARAM(changed.hdr.idFrom), LPARAM(&changed));
        }
        NMLISTVIEW notice{};
        notice.hdr.hwndFrom = window;
        notice.hdr.idFrom = UINT_PTR(GetDlgCtrlID(window));
        notice.hdr.code = NM_CLICK;
        // The click is reported even when it missed the rows, with iItem and iSubItem -1, and
        // comes after the state change notice.
        notice.iItem = hit.iItem;
        notice.iSubItem = hit.iSubItem;
        notice.ptAction = hit.pt;
        if (HWND parent = GetParent(window))
            SendMessageA(parent, WM_NOTIFY, WPARAM(notice.hdr.idFrom), LPARAM(&notice));
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        // The second click of a double click: the row was selected by the
        // first; the parent hears of the double click.
        LVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Looks up the cell and changes no state, so a double click on a check box toggles it
        // once, by its first click.
        SendMessageA(window, LVM_SUBITEMHITTEST, 0, LPARAM(&hit));
        NMLISTVIEW notice{};
        notice.hdr.hwndFrom = window;
        notice.hdr.idFrom = UINT_PTR(GetDlgCtrlID(window));
        notice.hdr.code = NM_DBLCLK;
        notice.iItem = hit.iItem;
        notice.iSubItem = hit.iSubItem;
        notice.ptAction = hit.pt;
        if (HWND parent = GetParent(window))
            SendMessageA(parent, WM_NOTIFY, WPARAM(notice.hdr.idFrom), LPARAM(&notice));
        return 0;
    }
    default:
        break;
    }
    // Reached by messages without a case above and by WM_NCDESTROY.
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace stvuser
