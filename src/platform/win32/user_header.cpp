// The header control: see commctrl.h.
#include "win32/commctrl.h"
#include "win32/user_internal.h"

#include <algorithm>
#include <new>

namespace stvuser {

// Keeps a header's columns in the window's own `items` list, with a column's caption as the item
// text and its width as the item data. Counting, reading and inserting columns are answered here
// under the window lock; other messages go on to DefProc in the W form. Captions cross in the A
// form, so they are converted on the way in and on the way out.
LRESULT CALLBACK HeaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    switch (message) {
    case HDM_GETITEMCOUNT:
    case HDM_INSERTITEMA:
    case HDM_GETITEMA: {
        Guard guard(Lock());
        auto w = Find(window);
        if (!w)
            return -1;
        if (message == HDM_GETITEMCOUNT)
            return static_cast<LRESULT>(w->items.size());
        if (message == HDM_GETITEMA) {
            auto* item = reinterpret_cast<HDITEMA*>(lParam);
            if (!item || index < 0 || static_cast<size_t>(index) >= w->items.size())
                return FALSE;
            const ListItem& column = w->items[static_cast<size_t>(index)];
            if (item->mask & HDI_WIDTH)
                item->cxy = static_cast<int>(column.data);
            if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
                const std::string text = TextToAnsi(column.text);
                // One unit is left for the terminator: with cchTextMax 4 and the caption "Width",
                // n is 3 and the buffer receives "Wid" and a zero.
                const size_t n = std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1));
                std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), item->pszText);
                item->pszText[n] = 0;
            }
            return TRUE;
        }
        const auto* item = reinterpret_cast<const HDITEMA*>(lParam);
        if (!item || index < 0)
            return -1;
        try {
            ListItem column;
            if ((item->mask & HDI_TEXT) && item->pszText)
                column.text = AnsiToText(item->pszText);
            if (item->mask & HDI_WIDTH)
                column.data = static_cast<ULONG_PTR>(std::max(0, item->cxy));
            // An index past the end appends: with 2 columns, index 9 inserts at 2, and 2 is the
            // answer.
            const size_t pos = std::min(static_cast<size_t>(index), w->items.size());
            w->items.insert(w->items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(column));
            return static_cast<LRESULT>(pos);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    default:
        return DefProc(window, message, wParam, lParam, true);
    }
}

}  // namespace stvuser
