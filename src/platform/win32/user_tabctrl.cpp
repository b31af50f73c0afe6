// The tab control: see commctrl.h.
#include "win32/commctrl.h"
#include "win32/user_internal.h"

#include <algorithm>
#include <new>

namespace stvuser {
namespace {

bool TabValidIndex(const Window& w, int index)
{
    return index >= 0 && static_cast<size_t>(index) < w.items.size();
}

LRESULT TabSendNotify(HWND window, UINT code)
{
    HWND parent = nullptr;
    UINT_PTR id = 0;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w || !(w->style & WS_CHILD))
            return 0;
        parent = w->parent;
        id = w->id;
    }
    if (!IsWindow(parent))
        return 0;
    NMHDR header{window, id, code};
    return Deliver(parent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header), true);
}

// The user's Left and Right keys: the parent may keep the tab.
void TabKey(HWND window, UINT key)
{
    int target = -1;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w || w->items.empty())
            return;
        const int last = static_cast<int>(w->items.size()) - 1;
        if (key == VK_LEFT)
            target = std::max(0, w->curSel - 1);
        else if (key == VK_RIGHT)
            target = std::min(last, w->curSel + 1);
        else
            return;
        if (target == w->curSel)
            return;
    }
    if (TabSendNotify(window, TCN_SELCHANGING))
        return;
    {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w || !TabValidIndex(*w, target))
            return;
        w->curSel = target;
    }
    TabSendNotify(window, TCN_SELCHANGE);
}

}  // namespace

LRESULT CALLBACK TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    switch (message) {
    case WM_KEYDOWN:
        TabKey(window, static_cast<UINT>(wParam));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case TCM_GETITEMCOUNT:
    case TCM_GETITEMA:
    case TCM_SETITEMA:
    case TCM_INSERTITEMA:
    case TCM_DELETEITEM:
    case TCM_DELETEALLITEMS:
    case TCM_GETCURSEL:
    case TCM_SETCURSEL:
    case TCM_GETITEMRECT: {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return -1;
        switch (message) {
        case TCM_GETITEMCOUNT:
            return static_cast<LRESULT>(w->items.size());
        case TCM_GETITEMA: {
            auto* item = reinterpret_cast<TCITEMA*>(lParam);
            if (!item || !TabValidIndex(*w, index))
                return FALSE;
            const ListItem& tab = w->items[static_cast<size_t>(index)];
            if ((item->mask & TCIF_PARAM))
                item->lParam = static_cast<LPARAM>(tab.data);
            if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
                const std::string text = TextToAnsi(tab.text);
                const size_t n = std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1));
                std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), item->pszText);
                item->pszText[n] = 0;
            }
            return TRUE;
        }
        case TCM_SETITEMA: {
            const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
            if (!item || !TabValidIndex(*w, index))
                return FALSE;
            try {
                ListItem& tab = w->items[static_cast<size_t>(index)];
                if (item->mask & TCIF_TEXT)
                    tab.text = AnsiToText(item->pszText ? item->pszText : "");
                if (item->mask & TCIF_PARAM)
                    tab.data = static_cast<ULONG_PTR>(item->lParam);
                return TRUE;
            } catch (const std::bad_alloc&) {
                return FALSE;
            }
        }
        case TCM_INSERTITEMA: {
            const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
            if (!item || index < 0)
                return -1;
            try {
                ListItem tab;
                if ((item->mask & TCIF_TEXT) && item->pszText)
                    tab.text = AnsiToText(item->pszText);
                if (item->mask & TCIF_PARAM)
                    tab.data = static_cast<ULONG_PTR>(item->lParam);
                const size_t pos = std::min(static_cast<size_t>(index), w->items.size());
                w->items.insert(w->items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(tab));
                // The first tab is selected; later ones keep the selection on its tab.
                if (w->curSel < 0)
                    w->curSel = 0;
                else if (w->curSel >= static_cast<int>(pos) && w->items.size() > 1)
                    ++w->curSel;
                return static_cast<LRESULT>(pos);
            } catch (const std::bad_alloc&) {
                return -1;
            }
        }
        case TCM_DELETEITEM:
            if (!TabValidIndex(*w, index))
                return FALSE;
            w->items.erase(w->items.begin() + index);
            if (w->curSel == index)
                w->curSel = -1;
            else if (w->curSel > index)
                --w->curSel;
            return TRUE;
        case TCM_DELETEALLITEMS:
            w->items.clear();
            w->curSel = -1;
            return TRUE;
        case TCM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || !TabValidIndex(*w, index))
                return FALSE;
            int left = 0;
            for (int i = 0;; ++i) {
                const int width = 2 * STV_TAB_PADDING +
                                  STV_TAB_CHAR_WIDTH * static_cast<int>(w->items[static_cast<size_t>(i)].text.size());
                if (i == index) {
                    *rect = RECT{left, 0, left + width, STV_TAB_HEIGHT};
                    return TRUE;
                }
                left += width;
            }
        }
        case TCM_GETCURSEL:
            return w->curSel;
        case TCM_SETCURSEL: {
            const int previous = w->curSel;
            if (!TabValidIndex(*w, index))
                return -1;
            w->curSel = index;
            return previous;
        }
        default:
            return -1;
        }
    }
    default:
        return DefProc(window, message, wParam, lParam, true);
    }
}

}  // namespace stvuser
