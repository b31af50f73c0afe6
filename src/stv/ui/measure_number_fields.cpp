/*
 * Reads and writes measure numbers in dialog items and gives those items a right-button menu.
 * Setting a number also puts a filter procedure in front of the control's own. The filter takes
 * the right button down, offers the edit commands and the scroll-view bookmarks, and hands on
 * whatever it does not take to the procedure saved for the control's class. A bookmark chosen
 * there goes back through the same setter, so its number is formatted like any other. The range
 * functions read one or two items and answer with the item at fault.
 */
#include "stv/ui/measure_number_fields.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "stv/ui/context_popup_menu.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/mspec.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/view/bookmark.h"
#include "win32/winuser.h"

namespace {

// The edit commands ride above the bookmark ids: 0xFFFF + the message.
constexpr UINT kMenuMessageBase = 0xFFFF;
// A number of this menu's own that is not sent to the control; ShowEditContextMenu turns it into
// EM_SETSEL.
constexpr UINT kSelectAllMessage = 0x7400;

// Remembered from the first item of each class that gets a filter.
WNDPROC g_savedEditProc = nullptr;
WNDPROC g_savedStaticProc = nullptr;

// Case is ignored because the system reports its classes as "Edit" and "Static". The buffer starts
// empty, so a window whose class cannot be read matches neither.
bool HasClass(HWND window, const char* name)
{
    char className[32] = "";
    GetClassNameA(window, className, int(sizeof className));
    return strcasecmp(className, name) == 0;
}

// Recognizes a control that is already filtered. If a filter were saved as the original procedure,
// PassOn would call the filter again without end.
bool IsFilterProc(WNDPROC procedure)
{
    return procedure == MeasureFieldFilterProc || procedure == MeasureEndFieldFilterProc;
}

// One saved procedure serves all filtered controls of a class, so the class is looked up again for
// each message. CallWindowProcA is needed because the saved value may be a handle and not a plain
// function address.
LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC saved = nullptr;
    if (HasClass(window, "edit"))
        saved = g_savedEditProc;
    else if (HasClass(window, "static"))
        saved = g_savedStaticProc;
    return saved ? CallWindowProcA(saved, window, message, wParam, lParam) : 0;
}

LRESULT FilterMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t kind)
{
    if (message == WM_RBUTTONDOWN) {
        // The halves are signed: -5 arrives as 0xFFFB and would read as 65531 without the cast.
        const POINT point{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
        // A nonzero answer ends the message here; 0 lets the click reach the control's own
        // procedure.
        if (const LRESULT taken = ShowEditContextMenu(window, point, kind))
            return taken;
    }
    return PassOn(window, message, wParam, lParam);
}

// The states are fixed when the menu is built. With the text "123" wholly selected (start 0, end
// 3, length 3), Cut, Copy and Clear are enabled and Select All is grayed.
void AppendEditItems(HMENU menu, HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    const int length = GetWindowTextLengthA(edit);
    const bool selection = end > start;
    const UINT canUndo = SendMessageA(edit, EM_CANUNDO, 0, 0) ? MF_ENABLED : MF_GRAYED;
    const UINT withSelection = selection ? MF_ENABLED : MF_GRAYED;
    const UINT canPaste = IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED;
    const bool allSelected = start == 0 && int(end) >= length;
    const UINT canSelectAll = length > 0 && !allSelected ? MF_ENABLED : MF_GRAYED;
    // The base keeps commands apart from 16-bit bookmark ids: WM_CUT (0x0300) becomes 0x102FF.
    AppendMenuA(menu, MF_STRING | canUndo, kMenuMessageBase + EM_UNDO, "Undo");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | withSelection, kMenuMessageBase + WM_CUT, "Cut");
    AppendMenuA(menu, MF_STRING | withSelection, kMenuMessageBase + WM_COPY, "Copy");
    AppendMenuA(menu, MF_STRING | canPaste, kMenuMessageBase + WM_PASTE, "Paste");
    AppendMenuA(menu, MF_STRING | withSelection, kMenuMessageBase + WM_CLEAR, "Clear");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | canSelectAll, kMenuMessageBase + kSelectAllMessage, "Select All");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
}

}  // namespace

int GetDlgItemMeasureNumber(HWND dialog, int item)
{
    return GetDlgItemMeasureNumberAs(dialog, item, GetUseDisplayedMeasureNumbers());
}

int GetDlgItemMeasureNumberAs(HWND dialog, int item, bool displayed)
{
    char text[50] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return ParseMeasureNumber(text, displayed);
}

void SetDlgItemMeasureNumber(HWND dialog, int item, int measure, int32_t filterKind)
{
    SetDlgItemMeasureNumberAs(dialog, item, measure, filterKind, GetUseDisplayedMeasureNumbers());
}

void SetDlgItemMeasureNumberAs(HWND dialog, int item, int measure, int32_t filterKind, bool displayed)
{
    char text[128] = "";
    FormatMeasureNumber(measure, text, int(sizeof text), displayed);
    SetDlgItemTextA(dialog, item, text);
    InstallEditFilter(dialog, item, filterKind);
}

bool InstallEditFilter(HWND dialog, int item, int32_t kind)
{
    WNDPROC filter = nullptr;
    if (kind == 0 || kind == 2)
        filter = MeasureFieldFilterProc;
    else if (kind == 1)
        filter = MeasureEndFieldFilterProc;
    HWND control = dialog ? GetDlgItem(dialog, item) : nullptr;
    if (!filter || !control)
        return false;
    const bool isEdit = HasClass(control, "edit");
    // An item of any other class would lose its own procedure (the filter
    // passes on only to edits and statics), so it is left as it is.
    if (!isEdit && !HasClass(control, "static"))
        return false;
    const auto previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(filter)));
    // On a second call the previous procedure is one of the filters, so the saved one stays. The
    // new filter is in place by then, which lets an item change from kind 0 to kind 1.
    if (!IsFilterProc(previous))
        (isEdit ? g_savedEditProc : g_savedStaticProc) = previous;
    return true;
}

LRESULT CALLBACK MeasureFieldFilterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return FilterMessage(window, message, wParam, lParam, 0);
}

LRESULT CALLBACK MeasureEndFieldFilterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return FilterMessage(window, message, wParam, lParam, 1);
}

LRESULT ShowEditContextMenu(HWND edit, POINT point, int32_t kind)
{
    POINT screen = point;
    ClientToScreen(edit, &screen);
    ContextPopupMenu menu;
    if (!menu.Init(edit, screen, kMeasureFieldSubmenu))
        return 1;
    HMENU popup = menu.GetMenu();
    RemoveMenu(popup, 0, MF_BYPOSITION);

    STVLIST<uint16_t> ids;
    CollectOtherCmpers(kBookmarkRecordTag, 1, 0xFFFF, ids);
    bool any = false;
    for (int32_t i = 0; i < ids.GetCount(); i++) {
        Bookmark bookmark;
        if (!bookmark.Load(ids[i]) || bookmark.kind != kBookmarkScrollView)
            continue;
        // The edit commands go in just before the first bookmark that qualifies, so they stand
        // above the bookmarks and are left out when there are none.
        if (!any)
            AppendEditItems(popup, edit);
        any = true;
        char measure[128] = "";
        FormatMeasureNumber(bookmark.position1, measure, int(sizeof measure), GetUseDisplayedMeasureNumbers());
        char text[128] = "";
        std::snprintf(text, sizeof text, "%s : %s", measure, bookmark.name);
        AppendMenuA(popup, MF_STRING, ids[i], text);
    }
    if (!any)
        return 0;

    SetFocus(edit);
    const UINT chosen = UINT(menu.Track(83));
    if (chosen == 83)
        return 1;
    if (chosen > kMenuMessageBase) {
        const UINT message = chosen - kMenuMessageBase;
        // Only the messages the menu offers are sent on; WM_CUT, WM_COPY, WM_PASTE and WM_CLEAR
        // are consecutive, so a range test covers them.
        if (message == EM_UNDO || (message >= WM_CUT && message <= WM_CLEAR))
            return SendMessageA(edit, message, 0, 0);
        if (message == kSelectAllMessage) {
            SendMessageA(edit, EM_SETSEL, 0, 32767);
            return 1;
        }
        return 0;
    }
    // The loop's bookmark is gone, so the chosen one is read again by its id. If that fails, the
    // field stays as it was.
    Bookmark bookmark;
    if (bookmark.Load(uint16_t(chosen))) {
        int measure = bookmark.position1;
        // A bookmark at measure 9 writes 8 into a through field; one at measure 1 writes 1, as
        // there is no measure 0.
        if (kind == 1)
            measure = measure - 1 < 1 ? 1 : measure - 1;
        SetDlgItemMeasureNumber(GetParent(edit), GetDlgCtrlID(edit), measure, kind);
    }
    return 1;
}

// Both outputs are written before the checks, so they are set on a fault too. With 100 measures, 5
// and 0 give 5 to 100 and answer 0; 20 and 10 answer the last item; 120 and 0 answer the first
// item, because the last has become 100. The clamp keeps 40000 from wrapping to -25536, while the
// checks use the unclamped numbers.
int GetDlgMeasureRange(HWND dialog, int firstItem, int lastItem, int16_t* first, int16_t* last)
{
    const int count = GetMeasureCount();
    const int a = GetDlgItemMeasureNumber(dialog, firstItem);
    int b = GetDlgItemMeasureNumber(dialog, lastItem);
    if (b <= 0 || b > count)
        b = count;
    *first = int16_t(std::clamp(a, -32768, 32767));
    *last = int16_t(std::clamp(b, -32768, 32767));
    if (a <= 0)
        return firstItem;
    if (b < a)
        return b == count ? firstItem : lastItem;
    return 0;
}

int GetDlgMeasureToEnd(HWND dialog, int item, int16_t* first)
{
    const int a = GetDlgItemMeasureNumber(dialog, item);
    *first = int16_t(std::clamp(a, -32768, 32767));
    return a <= 0 || a > GetMeasureCount() ? item : 0;
}
