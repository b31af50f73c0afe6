// The predefined "LISTBOX" control: a list of items (a text and a data value
// each) shown open, with one selected item or none. Nothing is drawn. Program
// messages change the selection silently; the user's keys and clicks move it
// and, with LBS_NOTIFY, tell the parent with LBN_SELCHANGE. With LBS_SORT an added
// string goes to its place in case-blind order.
#include "win32/user_internal.h"

#include <algorithm>
#include <new>

namespace stvuser {
namespace {

// Lists past this size are a caller running away; they get LB_ERRSPACE.
constexpr size_t kListBoxMaxItems = 0x7FFF;

// Tells which of two records holds the selection: with either style it is the `selected` flag of
// each item, otherwise the single index `curSel`.
bool IsMultipleSel(const Window& w)
{
    return (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// False for -1, which `curSel` uses for no selection, and for every index while the list is empty.
bool ListBoxValidIndex(const Window& w, int index)
{
    return index >= 0 && static_cast<size_t>(index) < w.items.size();
}

// Both tests are needed: an owner-drawn list that has LBS_HASSTRINGS still stores texts, so its
// LPARAM is read as a string pointer and not as a data value.
bool IsOwnerDataList(const Window& w)
{
    return (w.style & LBS_OWNERDRAWFIXED) != 0 && (w.style & LBS_HASSTRINGS) == 0;
}

// With `at` -1 the item goes to the end, or to its sorted place under LBS_SORT; any other position
// is taken as given, even in a sorted list. Answers the index the item got, LB_ERR for bad
// arguments or LB_ERRSPACE when the list is full or memory runs out.
LRESULT ListBoxInsert(HWND window, int at, LPARAM text)
{
    Guard guard(Lock());
    auto w = Find(window);
    // An owner-drawn list without strings keeps the value as the item's data.
    const bool ownerData = w && IsOwnerDataList(*w);
    // A zero LPARAM is an error only where it would be a string pointer; for an owner-data list it
    // is an ordinary value.
    if (!w || (!text && !ownerData))
        return LB_ERR;
    const size_t count = w->items.size();
    // A position equal to the count is allowed and appends: with 3 items, 0 to 3 are accepted and
    // 4 gives LB_ERR.
    if (at < -1 || (at >= 0 && static_cast<size_t>(at) > count))
        return LB_ERR;
    if (count >= kListBoxMaxItems)
        return LB_ERRSPACE;
    try {
        ListItem item;
        if (ownerData)
            item.data = static_cast<ULONG_PTR>(text);
        else
            item.text = WideToText(reinterpret_cast<LPCWSTR>(text));
        size_t pos = at < 0 ? count : static_cast<size_t>(at);
        // Owner-data items have empty texts and so nothing to sort by; they are appended.
        // Otherwise, adding "b" to "a", "B", "c" gives position 2, behind the equal "B".
        if (at < 0 && (w->style & LBS_SORT) && !ownerData) {
            // After the items that sort equal, so equal texts keep their order.
            auto after = std::upper_bound(w->items.begin(), w->items.end(), item,
                                          [](const ListItem& a, const ListItem& b) {
                                              return CompareCaseBlind(a.text, a.text.size(), b.text) < 0;
                                          });
            pos = static_cast<size_t>(after - w->items.begin());
        }
        w->items.insert(w->items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(item));
        // Keeps the selection on the same item: with `curSel` 2, an insertion at 1 or 2 makes it
        // 3, and one at 3 leaves it alone. No selection (-1) is below every position and stays -1.
        if (w->curSel >= static_cast<int>(pos))
            ++w->curSel;
        return static_cast<LRESULT>(pos);
    } catch (const std::bad_alloc&) {
        return LB_ERRSPACE;
    }
}

// The user's arrow keys: the selection moves one item and the parent hears
// of it when the list asks for notifications.
void ListBoxKey(HWND window, UINT key)
{
    // Carried out of the locked block, because NotifyParent leads to the parent's window procedure
    // and the lock must not be held while that runs.
    bool notify = false;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w || w->items.empty())
            return;
        const int last = static_cast<int>(w->items.size()) - 1;
        // With nothing selected, both Down and Up start at item 0.
        int target = w->curSel;
        switch (key) {
        case VK_DOWN: target = target < 0 ? 0 : std::min(target + 1, last); break;
        case VK_UP: target = target < 0 ? 0 : std::max(target - 1, 0); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = last; break;
        default: return;
        }
        // At either end the clamped target equals the old selection, so the parent hears nothing:
        // with last 4 and item 4 selected, Down gives min(5, 4) = 4.
        if (target == w->curSel)
            return;
        w->curSel = target;
        notify = (w->style & LBS_NOTIFY) != 0;
    }
    if (notify)
        NotifyParent(window, LBN_SELCHANGE);
}

// The user's click on a row of a single-selection list: the row becomes
// the selection, the list takes the focus, and the parent hears of a new
// selection as with the keys. A click below the last row changes nothing.
void ListBoxClick(HWND window, LPARAM at)
{
    bool changed = false;
    bool notify = false;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w || IsMultipleSel(*w))
            return;
        // The cast to short keeps the sign of a point above the client area: 0xFFFB is read as -5,
        // which then becomes row -1 and selects nothing.
        const int y = static_cast<short>(HIWORD(at));
        // With `topIndex` 3, rows 16 high and y 40, the row is 3 + 40 / 16 = 5. The lower bound of
        // 1 keeps the division from meeting a zero height.
        const int row = y < 0 ? -1 : w->topIndex + y / std::max(1, w->itemHeight);
        if (row >= 0 && row < static_cast<int>(w->items.size()) && row != w->curSel) {
            w->curSel = row;
            changed = true;
            notify = (w->style & LBS_NOTIFY) != 0;
        }
    }
    // Done after the lock is released, since a focus change runs window procedures. It also
    // happens when the click hit the selected row or the space below the last one.
    SetFocus(window);
    if (changed)
        InvalidateRect(window, nullptr, TRUE);
    if (notify)
        NotifyParent(window, LBN_SELCHANGE);
}

// An owner-drawn list asks its parent to draw each row in view, from the
// first visible item down to the bottom of the client area.
void ListBoxPaintOwnerDrawn(HWND window)
{
    struct Row {
        ULONG_PTR data;
        bool selected;
    };
    // A copy of what drawing needs, taken under the lock. The parent's WM_DRAWITEM handler runs
    // without the lock and may change the list; the loop below then still walks a stable set of
    // rows.
    std::vector<Row> rows;
    int top = 0;
    int height = STV_LISTBOX_ITEM_HEIGHT;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return;
        top = w->topIndex;
        height = std::max(1, w->itemHeight);
        // Every item is copied, including those above the top row, so that an index into `rows` is
        // also the item's index in the list.
        for (size_t i = 0; i < w->items.size(); ++i)
            rows.push_back({w->items[i].data, IsMultipleSel(*w) ? w->items[i].selected : int(i) == w->curSel});
    }
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HWND parent = GetParent(window);
    const UINT id = UINT(GetDlgCtrlID(window));
    for (int index = std::max(0, top); index < int(rows.size()); ++index) {
        const int y = (index - top) * height;
        // Only a row that starts at or below the bottom edge ends the loop, so a partly visible
        // last row is still drawn. With height 16 and a client area 40 high, rows at 0, 16 and 32
        // are drawn.
        if (y >= client.bottom)
            break;
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = id;
        item.itemID = UINT(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = rows[size_t(index)].selected ? ODS_SELECTED : 0;
        item.hwndItem = window;
        item.hDC = dc;
        item.rcItem = RECT{0, y, client.right, y + height};
        item.itemData = rows[size_t(index)].data;
        // The send returns only after the parent has handled the message, so a pointer to the
        // local `item` is enough.
        if (parent)
            SendMessageW(parent, WM_DRAWITEM, WPARAM(id), reinterpret_cast<LPARAM>(&item));
    }
    EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Going through LONG_PTR lets a wParam of -1 arrive as -1. Not every message means an item by
    // it: LB_SETSEL and LB_SELITEMRANGE read wParam as on or off, and LB_GETSELITEMS takes it as
    // the room in the caller's array.
    const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    switch (message) {
    case LB_ADDSTRING:
        return ListBoxInsert(window, -1, lParam);
    case LB_INSERTSTRING:
        return ListBoxInsert(window, index, lParam);
    case WM_KEYDOWN:
        ListBoxKey(window, static_cast<UINT>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        ListBoxClick(window, lParam);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: {
        bool ownerDrawn = false;
        {
            // The inner scope drops the lock before painting, which calls out to the parent's
            // procedure.
            Guard guard(Lock());
            auto w = Find(window);
            ownerDrawn = w && (w->style & LBS_OWNERDRAWFIXED) != 0;
        }
        if (!ownerDrawn)
            return DefProc(window, message, wParam, lParam, true);
        ListBoxPaintOwnerDrawn(window);
        return 0;
    }
    case LB_GETITEMRECT: {
        RECT client{};
        GetClientRect(window, &client);
        Guard guard(Lock());
        auto w = Find(window);
        if (!w || !lParam || !ListBoxValidIndex(*w, index))
            return LB_ERR;
        // Rows scrolled off the top get a negative y and are no error: with `topIndex` 3 and
        // height 16, item 1 starts at -32.
        const int y = (index - w->topIndex) * w->itemHeight;
        *reinterpret_cast<RECT*>(lParam) = RECT{0, y, client.right, y + w->itemHeight};
        return 1;
    }
    case LB_SETITEMHEIGHT: {
        Guard guard(Lock());
        auto w = Find(window);
        const int height = int(LOWORD(lParam));
        if (!w || height <= 0 || height > 255)
            return LB_ERR;
        w->itemHeight = height;
        return 0;
    }
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_GETCOUNT:
    case LB_GETCURSEL:
    case LB_SETCURSEL:
    case LB_GETSEL:
    case LB_SETSEL:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SELITEMRANGE:
    case LB_GETTOPINDEX:
    case LB_SETTOPINDEX:
    case LB_GETITEMHEIGHT:
    case LB_SETCARETINDEX:
    case LB_GETCARETINDEX: {
        // Held through the whole inner switch. These cases only read or change the record and send
        // no notification, so no window procedure is called under the lock.
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return LB_ERR;
        switch (message) {
        case LB_DELETESTRING:
            if (!ListBoxValidIndex(*w, index))
                return LB_ERR;
            w->items.erase(w->items.begin() + index);
            // Pulls the top row back when the list became shorter: with 5 items and `topIndex` 4,
            // a deletion leaves 4 items and `topIndex` 3. An emptied list gives 0.
            w->topIndex = std::clamp(w->topIndex, 0, std::max(0, int(w->items.size()) - 1));
            // Deleting the selected item leaves no selection; deleting one before it moves the
            // index down with its item, so `curSel` 3 becomes 2 when item 1 goes.
            if (w->curSel == index)
                w->curSel = -1;
            else if (w->curSel > index)
                --w->curSel;
            return static_cast<LRESULT>(w->items.size());
        case LB_RESETCONTENT:
            w->items.clear();
            w->curSel = -1;
            w->topIndex = 0;
            return 0;
        case LB_GETCOUNT:
            return static_cast<LRESULT>(w->items.size());
        case LB_GETCURSEL:
            return w->curSel;
        case LB_SETCURSEL:
            // -1 (or any index outside the list) leaves nothing selected.
            w->curSel = ListBoxValidIndex(*w, index) ? index : -1;
            return ListBoxValidIndex(*w, index) || index == -1 ? w->curSel : LB_ERR;
        case LB_GETSEL:
            if (!ListBoxValidIndex(*w, index))
                return LB_ERR;
            if (IsMultipleSel(*w))
                return w->items[size_t(index)].selected ? 1 : 0;
            return w->curSel == index ? 1 : 0;
        case LB_GETSELCOUNT:
            if (!IsMultipleSel(*w))
                return LB_ERR;
            return std::count_if(w->items.begin(), w->items.end(), [](const ListItem& i) { return i.selected; });
        case LB_GETSELITEMS: {
            if (!IsMultipleSel(*w))
                return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int n = 0;
            // `index` is the number of entries the array can take: with 3 selected items and room
            // for 2, the first two are written and 2 is answered. A null array gives 0.
            for (size_t i = 0; out && i < w->items.size() && n < index; ++i)
                if (w->items[i].selected)
                    out[n++] = int(i);
            return n;
        }
        case LB_SELITEMRANGE: {
            if (!IsMultipleSel(*w))
                return LB_ERR;
            const int first = std::max(0, int(LOWORD(lParam)));
            // The range includes both ends and is cut to the list: 2 to 9 in a list of 5 sets
            // items 2 to 4. For an empty list `last` is -1 and the loop does not run.
            const int last = std::min(int(HIWORD(lParam)), int(w->items.size()) - 1);
            for (int i = first; i <= last; ++i)
                w->items[size_t(i)].selected = wParam != 0;
            return 0;
        }
        case LB_GETTOPINDEX:
            return w->topIndex;
        case LB_SETTOPINDEX:
            // 0 is accepted even for an empty list, where it is not a valid item index.
            if (index < 0 || (index > 0 && !ListBoxValidIndex(*w, index)))
                return LB_ERR;
            w->topIndex = index;
            return 0;
        case LB_GETITEMHEIGHT:
            return w->itemHeight;
        // The item with the focus rectangle: in a one-selection list the
        // selection itself.
        case LB_SETCARETINDEX:
            if (!ListBoxValidIndex(*w, index))
                return LB_ERR;
            w->curSel = index;
            return 0;
        case LB_GETCARETINDEX:
            // Answers 0 when nothing is selected, unlike LB_GETCURSEL, which gives -1.
            return w->curSel < 0 ? 0 : w->curSel;
        case LB_SETSEL: {
            // A one-selection list: the item -1 stands for every item.
            const int item = static_cast<int>(lParam);
            if (IsMultipleSel(*w)) {
                if (item != -1 && !ListBoxValidIndex(*w, item))
                    return LB_ERR;
                for (size_t i = 0; i < w->items.size(); ++i)
                    if (item == -1 || int(i) == item)
                        w->items[i].selected = wParam != 0;
                return 0;
            }
            if (item == -1) {
                // One selection cannot cover every item, so -1 can only clear it; with a nonzero
                // wParam nothing changes.
                if (!wParam)
                    w->curSel = -1;
                return 0;
            }
            if (!ListBoxValidIndex(*w, item))
                return LB_ERR;
            // Switching off an item that is not the selected one leaves the selection as it is.
            if (wParam)
                w->curSel = item;
            else if (w->curSel == item)
                w->curSel = -1;
            return 0;
        }
        case LB_GETTEXT:
        case LB_GETTEXTLEN: {
            if (!ListBoxValidIndex(*w, index))
                return LB_ERR;
            const Text& text = w->items[static_cast<size_t>(index)].text;
            if (message == LB_GETTEXTLEN)
                return static_cast<LRESULT>(text.size());
            if (!lParam)
                return LB_ERR;
            // No buffer size comes with the message: the caller must provide room for the length
            // LB_GETTEXTLEN gives plus one unit for the terminator.
            auto* out = reinterpret_cast<WCHAR*>(lParam);
            std::copy(text.begin(), text.end(), out);
            out[text.size()] = 0;
            return static_cast<LRESULT>(text.size());
        }
        case LB_GETITEMDATA:
            // A stored value of -1 looks the same as LB_ERR to the caller.
            return ListBoxValidIndex(*w, index) ? static_cast<LRESULT>(w->items[static_cast<size_t>(index)].data)
                                                : LB_ERR;
        case LB_SETITEMDATA:
            if (!ListBoxValidIndex(*w, index))
                return LB_ERR;
            w->items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
            return TRUE;
        default:
            return LB_ERR;
        }
    }
    default:
        return DefProc(window, message, wParam, lParam, true);
    }
}

}  // namespace stvuser
