// The predefined "COMBOBOX" control: a list of items (a text and a data
// value each), the current selection and, for CBS_SIMPLE and CBS_DROPDOWN,
// an edit part whose text is the window text. The mouse, F4 and Alt+Up/Down
// drop the list down and close it (owners see CBN_DROPDOWN and CBN_CLOSEUP);
// the dropped list is drawn below the field, inside the combo box's window,
// by whoever paints the controls, and a click on one of its rows chooses it.
//
// Selections made by program messages (CB_SETCURSEL, CB_SELECTSTRING) are
// silent; a selection the user makes with the keys or the wheel notifies the
// parent with CBN_SELCHANGE.
#include "win32/user_internal.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string_view>

namespace stvuser {

int CompareCaseBlind(const Text& a, size_t length, std::u16string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    const int order = u_strCaseCompare(a.data(), static_cast<int32_t>(length), b.data(),
                                       static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) ? order : a.compare(0, length, b);
}

namespace {

constexpr char16_t kClassName[] = u"COMBOBOX";
// Lists past this size are a caller running away; they get CB_ERRSPACE as a
// full list does.
constexpr size_t kMaxItems = 0x7FFF;
constexpr DWORD kKindMask = 0x3;
// A smaller capacity tests set to see a full list (0: none).
std::atomic<size_t> g_testCapacity{0};

bool HasEdit(DWORD style)
{
    return (style & kKindMask) != CBS_DROPDOWNLIST;
}

// An owner-drawn list without CBS_HASSTRINGS keeps the caller's value as
// item data and has no texts.
bool HoldsStrings(DWORD style)
{
    return !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS);
}

bool Matches(const ListItem& item, bool strings, LPARAM key, bool exact)
{
    if (!strings)
        return item.data == static_cast<ULONG_PTR>(key);
    const std::u16string_view text(reinterpret_cast<LPCWSTR>(key));
    if (exact)
        return CompareCaseBlind(item.text, item.text.size(), text) == 0;
    return item.text.size() >= text.size() && CompareCaseBlind(item.text, text.size(), text) == 0;
}

// The first item after `after` (-1 or out of range: from the top) that
// matches, wrapping round to `after` itself; CB_ERR when none does.
LRESULT FindItem(const Window& w, int after, LPARAM key, bool exact)
{
    const bool strings = HoldsStrings(w.style);
    if (strings && !key)
        return CB_ERR;
    const int count = static_cast<int>(w.items.size());
    const int first = (after < 0 || after >= count) ? 0 : (after + 1) % std::max(count, 1);
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        if (Matches(w.items[static_cast<size_t>(i)], strings, key, exact))
            return i;
    }
    return CB_ERR;
}

int FieldHeight(const Window& w)
{
    return std::min<int>(w.rect.bottom - w.rect.top, STV_COMBOBOX_FIELD_HEIGHT);
}

// How many rows the dropped list shows at once.
int ShownRows(const Window& w)
{
    const RECT list = DroppedListRect(w);
    return std::max(1, static_cast<int>(list.bottom - list.top - 2) / STV_LISTBOX_ITEM_HEIGHT);
}

// Scrolls the dropped list so that the selection is in sight.
void KeepSelectionShown(Window& w)
{
    const int rows = ShownRows(w);
    const int count = static_cast<int>(w.items.size());
    if (w.curSel >= 0 && w.curSel < w.topIndex)
        w.topIndex = w.curSel;
    else if (w.curSel >= w.topIndex + rows)
        w.topIndex = w.curSel - rows + 1;
    w.topIndex = std::clamp(w.topIndex, 0, std::max(0, count - rows));
}

// Selects `index` (-1 for none); the edit part, or the window text of a
// drop-down list, shows the selected item's text, all of it selected.
void Select(Window& w, int index)
{
    w.curSel = index;
    const bool shown = index >= 0 && HoldsStrings(w.style);
    w.text = shown ? w.items[static_cast<size_t>(index)].text : Text();
    w.selStart = 0;
    w.selEnd = static_cast<DWORD>(w.text.size());
    KeepSelectionShown(w);
}

bool ValidIndex(const Window& w, int index)
{
    return index >= 0 && static_cast<size_t>(index) < w.items.size();
}

int IndexOf(WPARAM wParam)
{
    return static_cast<int>(wParam);
}

// CB_ADDSTRING (at = -1, sorted when the style asks) and CB_INSERTSTRING.
LRESULT AddItem(HWND window, int at, bool add, LPARAM lParam)
{
    bool full = false;
    LRESULT result = CB_ERR;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return CB_ERR;
        const bool strings = HoldsStrings(w->style);
        const size_t count = w->items.size();
        if ((strings && !lParam) || at < -1 || (at >= 0 && static_cast<size_t>(at) > count))
            return CB_ERR;
        const size_t test = g_testCapacity.load();
        if (count >= kMaxItems || (test != 0 && count >= test)) {
            full = true;
        } else {
            try {
                ListItem item;
                if (strings)
                    item.text = WideToText(reinterpret_cast<LPCWSTR>(lParam));
                else
                    item.data = static_cast<ULONG_PTR>(lParam);
                size_t pos = at < 0 ? count : static_cast<size_t>(at);
                if (add && strings && (w->style & CBS_SORT)) {
                    // After the items that sort equal, so equal texts keep the
                    // order they came in.
                    auto after = std::upper_bound(w->items.begin(), w->items.end(), item,
                                                  [](const ListItem& a, const ListItem& b) {
                                                      return CompareCaseBlind(a.text, a.text.size(), b.text) < 0;
                                                  });
                    pos = static_cast<size_t>(after - w->items.begin());
                }
                w->items.insert(w->items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(item));
                if (w->curSel >= static_cast<int>(pos))
                    ++w->curSel;
                result = static_cast<LRESULT>(pos);
            } catch (const std::bad_alloc&) {
                full = true;
            }
        }
    }
    if (full) {
        NotifyParent(window, static_cast<WORD>(CBN_ERRSPACE));
        return CB_ERRSPACE;
    }
    return result;
}

LRESULT DeleteItem(HWND window, int index)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w || !ValidIndex(*w, index))
        return CB_ERR;
    w->items.erase(w->items.begin() + index);
    if (w->curSel == index) {
        // The edit part keeps what it shows; a drop-down list shows nothing.
        w->curSel = -1;
        if (!HasEdit(w->style))
            Select(*w, -1);
    } else if (w->curSel > index) {
        --w->curSel;
    }
    return static_cast<LRESULT>(w->items.size());
}

LRESULT ItemText(HWND window, int index, LPARAM buffer, bool lengthOnly)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w || !ValidIndex(*w, index))
        return CB_ERR;
    const ListItem& item = w->items[static_cast<size_t>(index)];
    if (!HoldsStrings(w->style)) {
        // A list without texts hands out the item data instead.
        if (lengthOnly)
            return sizeof(ULONG_PTR);
        if (!buffer)
            return CB_ERR;
        *reinterpret_cast<ULONG_PTR*>(buffer) = item.data;
        return sizeof(ULONG_PTR);
    }
    if (lengthOnly)
        return static_cast<LRESULT>(item.text.size());
    if (!buffer)
        return CB_ERR;
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    std::copy(item.text.begin(), item.text.end(), out);
    out[item.text.size()] = 0;
    return static_cast<LRESULT>(item.text.size());
}

// The selection the user moves to with `key`, or the current one.
int Step(int current, int count, UINT key)
{
    if (count == 0)
        return current;
    switch (key) {
    case VK_DOWN:
    case VK_RIGHT: return current < 0 ? 0 : std::min(current + 1, count - 1);
    case VK_UP:
    case VK_LEFT: return current < 0 ? 0 : std::max(current - 1, 0);
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return current;
    }
}

// A selection the user made: notifies only when it changed.
void UserSelect(HWND window, int index)
{
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w || !ValidIndex(*w, index) || w->curSel == index)
            return;
        Select(*w, index);
    }
    NotifyParent(window, CBN_SELCHANGE);
}

void UserStep(HWND window, UINT key)
{
    int target = -1;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return;
        target = Step(w->curSel, static_cast<int>(w->items.size()), key);
    }
    UserSelect(window, target);
}

// A CBS_SIMPLE list is always shown and never drops down.
// The parent paints the list: where it drops or closes is painted again,
// its background erased, so that a closed list leaves nothing behind.
void RepaintListArea(HWND window)
{
    HWND parent = nullptr;
    RECT area{};
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w || !(w->style & WS_CHILD))
            return;
        parent = w->parent;
        area = w->rect;
    }
    InvalidateRect(parent, &area, TRUE);
}

void ShowDropDown(HWND window, bool show)
{
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w || (w->style & kKindMask) == CBS_SIMPLE || w->dropped == show)
            return;
        if (!show)
            w->dropped = false;
    }
    if (!show) {
        RepaintListArea(window);
        NotifyParent(window, CBN_CLOSEUP);
        return;
    }
    // The owner fills the list on CBN_DROPDOWN, before it shows.
    NotifyParent(window, CBN_DROPDOWN);
    {
        Guard guard(Lock());
        if (auto w = Find(window)) {
            w->dropped = true;
            KeepSelectionShown(*w);
        }
    }
    RepaintListArea(window);
}

// The item of the dropped list at a point of the combo box (its client
// coordinates); -1 for none, -2 for a point outside the list.
int DroppedRowAt(HWND window, POINT at)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w || !w->dropped || (w->style & kKindMask) == CBS_SIMPLE)
        return -2;
    const RECT list = DroppedListRect(*w);
    if (at.x < list.left || at.x >= list.right || at.y < list.top || at.y >= list.bottom)
        return -2;
    const int row = w->topIndex + static_cast<int>(at.y - list.top - 1) / STV_LISTBOX_ITEM_HEIGHT;
    return at.y > list.top && ValidIndex(*w, row) ? row : -1;
}

// The wheel over the dropped list scrolls it.
void ScrollDroppedList(HWND window, int rows)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w)
        return;
    const int count = static_cast<int>(w->items.size());
    w->topIndex = std::clamp(w->topIndex + rows, 0, std::max(0, count - ShownRows(*w)));
}

bool IsDropped(HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    return w && w->dropped;
}

// Typing into the edit part: the character replaces the selected text as
// long as the limit leaves room; Backspace removes the selection or the
// character before the caret.
void EditPartChar(HWND window, WCHAR c)
{
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return;
        const size_t size = w->text.size();
        size_t start = std::min<size_t>(std::min(w->selStart, w->selEnd), size);
        const size_t end = std::min<size_t>(std::max(w->selStart, w->selEnd), size);
        Text insert;
        if (c == u'\b') {
            if (start == end) {
                if (start == 0)
                    return;
                --start;
            }
        } else if (c < 0x20) {
            return;
        } else {
            if (size - (end - start) + 1 > w->limit)
                return;
            insert.assign(1, c);
        }
        w->text = w->text.substr(0, start) + insert + w->text.substr(end);
        w->selStart = w->selEnd = static_cast<DWORD>(start + insert.size());
    }
    NotifyParent(window, CBN_EDITUPDATE);
    NotifyParent(window, CBN_EDITCHANGE);
}

// Caret keys of the edit part.
void EditPartKey(HWND window, UINT key)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w)
        return;
    const DWORD size = static_cast<DWORD>(w->text.size());
    const DWORD start = std::min({w->selStart, w->selEnd, size});
    const DWORD end = std::min(std::max(w->selStart, w->selEnd), size);
    DWORD caret = end;
    switch (key) {
    case VK_LEFT: caret = start == end ? (start ? start - 1 : 0) : start; break;
    case VK_RIGHT: caret = start == end ? std::min(end + 1, size) : end; break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = size; break;
    default: return;
    }
    w->selStart = w->selEnd = caret;
}

// A character typed into a drop-down list selects the next item that starts
// with it, round from the top.
void ListChar(HWND window, WCHAR c)
{
    if (c < 0x20)
        return;
    LRESULT found = CB_ERR;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w || !HoldsStrings(w->style))
            return;
        const WCHAR key[2] = {c, 0};
        found = FindItem(*w, w->curSel, reinterpret_cast<LPARAM>(key), false);
    }
    if (found != CB_ERR)
        UserSelect(window, static_cast<int>(found));
}

void KeyDown(HWND window, UINT key)
{
    DWORD style = 0;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return;
        style = w->style;
    }
    if (key == VK_F4) {
        ShowDropDown(window, !IsDropped(window));
        return;
    }
    if ((key == VK_RETURN || key == VK_ESCAPE) && IsDropped(window)) {
        ShowDropDown(window, false);
        return;
    }
    // With an edit part, the keys along the line move its caret.
    if (HasEdit(style) && (key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END)) {
        EditPartKey(window, key);
        return;
    }
    UserStep(window, key);
}

LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD style = 0;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return 0;
        style = w->style;
        switch (message) {
        case WM_SETFONT:
            w->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w->font);
        case CB_GETCOUNT:
            return static_cast<LRESULT>(w->items.size());
        case WM_SETREDRAW:
            if (!wParam)
                ++w->redrawOffCount;
            return 0;
        case CB_GETCURSEL:
            return w->curSel;
        case CB_SETCURSEL: {
            const int index = IndexOf(wParam);
            Select(*w, ValidIndex(*w, index) ? index : -1);
            return ValidIndex(*w, index) ? index : CB_ERR;
        }
        case CB_RESETCONTENT:
            w->items.clear();
            Select(*w, -1);
            return CB_OKAY;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            return FindItem(*w, IndexOf(wParam), lParam, message == CB_FINDSTRINGEXACT);
        case CB_SELECTSTRING: {
            const LRESULT found = FindItem(*w, IndexOf(wParam), lParam, false);
            if (found != CB_ERR)
                Select(*w, static_cast<int>(found));
            return found;
        }
        case CB_GETITEMDATA: {
            const int index = IndexOf(wParam);
            return ValidIndex(*w, index) ? static_cast<LRESULT>(w->items[static_cast<size_t>(index)].data) : CB_ERR;
        }
        case CB_SETITEMDATA: {
            const int index = IndexOf(wParam);
            if (!ValidIndex(*w, index))
                return CB_ERR;
            w->items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
            return TRUE;
        }
        case CB_LIMITTEXT: {
            // 0, or a limit past the largest, means the largest.
            const auto limit = static_cast<LONG_PTR>(wParam);
            w->limit = limit <= 0 || limit > 0x7FFFFFFE ? 0x7FFFFFFE : static_cast<UINT>(limit);
            return TRUE;
        }
        case CB_GETDROPPEDSTATE:
            return w->dropped ? TRUE : FALSE;
        case CB_GETTOPINDEX:
            return w->topIndex;
        case WM_GETDLGCODE:
            // While the list is down, Return and Escape close it rather than
            // the dialog.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (w->dropped ? DLGC_WANTALLKEYS : 0);
        default:
            break;
        }
    }
    switch (message) {
    case CB_ADDSTRING:
        return AddItem(window, -1, true, lParam);
    case CB_INSERTSTRING:
        return AddItem(window, IndexOf(wParam), false, lParam);
    case CB_DELETESTRING:
        return DeleteItem(window, IndexOf(wParam));
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
        return ItemText(window, IndexOf(wParam), lParam, message == CB_GETLBTEXTLEN);
    case CB_SHOWDROPDOWN:
        ShowDropDown(window, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDCONTROLRECT: {
        // Where the list shows when dropped, on the screen.
        if (!lParam)
            return CB_ERR;
        RECT list{};
        {
            Guard guard(Lock());
            auto w = Find(window);
            if (!w)
                return CB_ERR;
            list = DroppedListRect(*w);
        }
        POINT corner{0, 0};
        ClientToScreen(window, &corner);
        list.left += corner.x;
        list.right += corner.x;
        list.top += corner.y;
        list.bottom += corner.y;
        *reinterpret_cast<RECT*>(lParam) = list;
        return TRUE;
    }
    case WM_SETTEXT: {
        if (!HasEdit(style))
            return CB_ERR;
        DefProc(window, message, wParam, lParam, true);
        Guard guard(Lock());
        if (auto w = Find(window)) {
            w->selStart = 0;
            w->selEnd = static_cast<DWORD>(w->text.size());
        }
        return TRUE;
    }
    case WM_KEYDOWN:
        KeyDown(window, static_cast<UINT>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_DOWN || wParam == VK_UP) {
            ShowDropDown(window, !IsDropped(window));
            return 0;
        }
        return DefProc(window, message, wParam, lParam, true);
    case WM_CHAR:
        if (HasEdit(style))
            EditPartChar(window, static_cast<WCHAR>(wParam));
        else
            ListChar(window, static_cast<WCHAR>(wParam));
        return 0;
    case WM_LBUTTONDOWN: {
        if (style & WS_DISABLED)
            return 0;
        // A row of the dropped list is chosen and the list closes; the
        // list's frame does nothing; the field opens or closes the list.
        const int row = DroppedRowAt(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (row == -1)
            return 0;
        if (row >= 0) {
            UserSelect(window, row);
            ShowDropDown(window, false);
            return 0;
        }
        SetFocus(window);
        ShowDropDown(window, !IsDropped(window));
        return 0;
    }
    case WM_MOUSEWHEEL:
        if (IsDropped(window)) {
            ScrollDroppedList(window, static_cast<SHORT>(HIWORD(wParam)) > 0 ? -1 : 1);
            return 0;
        }
        // The wheel over a focused, closed list steps through it; otherwise
        // the parent scrolls.
        if (GetFocus() == window) {
            UserStep(window, static_cast<SHORT>(HIWORD(wParam)) > 0 ? VK_UP : VK_DOWN);
            return 0;
        }
        return DefProc(window, message, wParam, lParam, true);
    case WM_SETFOCUS:
        NotifyParent(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        ShowDropDown(window, false);
        NotifyParent(window, CBN_KILLFOCUS);
        return 0;
    default:
        return DefProc(window, message, wParam, lParam, true);
    }
}

// ---- Crossing between the A and W forms --------------------------------

bool IsItemTextIn(UINT message)
{
    return message == CB_ADDSTRING || message == CB_INSERTSTRING || message == CB_FINDSTRING ||
           message == CB_FINDSTRINGEXACT || message == CB_SELECTSTRING;
}

// The list box's own text messages, which cross the same way.
bool IsListBoxWindow(HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    return w && w->cls && w->cls->system && SameClassName(w->cls->name, u"LISTBOX");
}

// An owner-drawn list box without LBS_HASSTRINGS keeps item data in place
// of texts.
bool ListBoxTakesText(HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    return !w || !(w->style & LBS_OWNERDRAWFIXED) || (w->style & LBS_HASSTRINGS);
}

bool IsListBoxTextIn(UINT message)
{
    return message == LB_ADDSTRING || message == LB_INSERTSTRING;
}

// False only for a combo box of ours that keeps item data instead of texts.
bool TakesText(HWND window)
{
    Guard guard(Lock());
    auto w = Find(window);
    if (!w || !w->cls || !w->cls->system || !SameClassName(w->cls->name, kClassName))
        return true;
    return HoldsStrings(w->style);
}

// An item's text as the procedure (of units `ProcChar`) gives it, in the
// caller's form; CB_GETLBTEXTLEN answers that text's length.
template <class ProcChar, class CallerChar>
LRESULT ItemTextAcross(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool listBox = message == LB_GETTEXT || message == LB_GETTEXTLEN;
    const UINT lengthMessage = listBox ? LB_GETTEXTLEN : CB_GETLBTEXTLEN;
    const UINT textMessage = listBox ? LB_GETTEXT : CB_GETLBTEXT;
    const LRESULT length = proc(window, lengthMessage, wParam, 0);
    if (length < 0)
        return length;
    std::basic_string<CallerChar> text;
    try {
        std::vector<ProcChar> buffer(static_cast<size_t>(length) + 1, 0);
        const LRESULT got = proc(window, textMessage, wParam, reinterpret_cast<LPARAM>(buffer.data()));
        if (got < 0)
            return got;
        const std::basic_string_view<ProcChar> procText(buffer.data(),
                                                        static_cast<size_t>(std::min(got, length)));
        text = StvFromUtf16<CallerChar>(StvToUtf16(procText));
    } catch (const std::bad_alloc&) {
        return CB_ERRSPACE;
    }
    if (message == lengthMessage)
        return static_cast<LRESULT>(text.size());
    if (!lParam)
        return CB_ERR;
    auto* out = reinterpret_cast<CallerChar*>(lParam);
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

}  // namespace

RECT DroppedListRect(const Window& combo)
{
    const int field = FieldHeight(combo);
    int room = static_cast<int>(combo.rect.bottom - combo.rect.top) - field;
    // Drawn by the parent, the list shows no further than the parent's
    // client area: it scrolls within what shows.
    RECT client{};
    if ((combo.style & WS_CHILD) && GetClientRect(combo.parent, &client))
        room = std::min(room, static_cast<int>(client.bottom - combo.rect.top) - field);
    const int wanted = static_cast<int>(combo.items.size()) * STV_LISTBOX_ITEM_HEIGHT + 2;
    return RECT{0, field, combo.rect.right - combo.rect.left, field + std::max(0, std::min(room, wanted))};
}

void NotifyParent(HWND control, WORD code)
{
    HWND parent = nullptr;
    UINT_PTR id = 0;
    {
        Guard guard(Lock());
        auto w = Find(control);
        if (!w || !(w->style & WS_CHILD))
            return;
        parent = w->parent;
        id = w->id;
    }
    if (IsWindow(parent))
        Deliver(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(control),
                true);
}

bool CallListAcross(WNDPROC proc, bool unicodeProc, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT* result)
{
    const bool listBoxMessage =
        IsListBoxTextIn(message) || message == LB_GETTEXT || message == LB_GETTEXTLEN;
    if (listBoxMessage && (!IsListBoxWindow(window) || !ListBoxTakesText(window)))
        return false;
    const bool textIn = IsItemTextIn(message) || IsListBoxTextIn(message);
    if (!textIn && !listBoxMessage && message != CB_GETLBTEXT && message != CB_GETLBTEXTLEN)
        return false;
    // Item data and null texts go through as they are.
    if ((!listBoxMessage && !TakesText(window)) || (textIn && !lParam))
        return false;
    if (textIn) {
        if (unicodeProc) {
            const Text text = AnsiToText(reinterpret_cast<LPCSTR>(lParam));
            *result = proc(window, message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
        } else {
            const std::string text = TextToAnsi(WideToText(reinterpret_cast<LPCWSTR>(lParam)));
            *result = proc(window, message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
        }
        return true;
    }
    *result = unicodeProc ? ItemTextAcross<WCHAR, char>(proc, window, message, wParam, lParam)
                          : ItemTextAcross<char, WCHAR>(proc, window, message, wParam, lParam);
    return true;
}

LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Dispatch(window, message, wParam, lParam);
}

}  // namespace stvuser

void StvSetComboTestCapacity(int items)
{
    stvuser::g_testCapacity.store(items > 0 ? static_cast<size_t>(items) : 0);
}

int StvGetRedrawOffCount(HWND window)
{
    stvuser::Guard guard(stvuser::Lock());
    auto w = stvuser::Find(window);
    return w ? w->redrawOffCount : 0;
}
