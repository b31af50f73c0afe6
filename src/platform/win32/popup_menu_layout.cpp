/*
 * Turns a menu into pixel rectangles in two passes: the first measures the texts of all items that
 * are not separators, the second stacks the rows with the width and row height found. Rows are
 * stored by menu position, separators included, so the index that hit testing returns is also the
 * item's position in the menu. A layout is a snapshot and must be built again when the menu's
 * items or the font change.
 */
#include "win32/popup_menu_layout.h"

#include <algorithm>

#include "win32/menu_item_text.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// The popup's frame and the room inside it around the rows.
constexpr int kBorder = 2;
// Room for the check mark before the labels.
constexpr int kCheckRoom = 22;
// Between the longest label and the longest accelerator text.
constexpr int kAcceleratorGap = 28;
// Room for the submenu arrow after the accelerators (and the labels' end).
constexpr int kArrowRoom = 20;
constexpr int kMinimumItemHeight = 20;
constexpr int kTextPadding = 6;
constexpr int kSeparatorHeight = 8;
constexpr int kMinimumWidth = 120;

SIZE TextSize(HDC dc, const std::u16string& text, UINT format)
{
    // Without a DC every text measures zero, and the minimum sizes below shape the popup.
    if (text.empty() || !dc)
        return SIZE{0, 0};
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &r, format | DT_CALCRECT | DT_SINGLELINE);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

StvPopupMenuLayout StvLayoutPopupMenu(HMENU menu, HDC dc)
{
    StvPopupMenuLayout layout;
    // GetMenuItemCount answers -1 on failure, which is laid out like an empty menu: 120 wide and 4
    // high.
    const int count = std::max(0, GetMenuItemCount(menu));
    int labels = 0, accelerators = 0, textHeight = 0;
    for (int i = 0; i < count; ++i) {
        if (StvIsMenuSeparator(menu, i))
            continue;
        const StvMenuItemText text = StvMenuItemTextAt(menu, i);
        const SIZE label = TextSize(dc, text.label, 0);
        // An '&' in a label marks the underlined letter and takes no room; DT_NOPREFIX measures it
        // in an accelerator as an ordinary character.
        const SIZE accelerator = TextSize(dc, text.accelerator, DT_NOPREFIX);
        labels = std::max(labels, int(label.cx));
        accelerators = std::max(accelerators, int(accelerator.cx));
        textHeight = std::max({textHeight, int(label.cy), int(accelerator.cy)});
    }
    const int itemHeight = std::max(kMinimumItemHeight, textHeight + kTextPadding);
    layout.labelLeft = kBorder + kCheckRoom;
    layout.acceleratorRight = layout.labelLeft + labels + (accelerators ? kAcceleratorGap + accelerators : 0);
    layout.width = std::max(kMinimumWidth, layout.acceleratorRight + kArrowRoom + kBorder);
    // Worked back from the final width, since the minimum may have widened the popup: a 30 pixel
    // label alone ends at 54, the width becomes 120, and the right edge moves to 98.
    layout.acceleratorRight = layout.width - kBorder - kArrowRoom;
    int top = kBorder;
    for (int i = 0; i < count; ++i) {
        const bool separator = StvIsMenuSeparator(menu, i);
        const int height = separator ? kSeparatorHeight : itemHeight;
        layout.items.push_back(RECT{kBorder, top, layout.width - kBorder, top + height});
        top += height;
    }
    layout.height = top + kBorder;
    return layout;
}

int StvPopupMenuItemAt(const StvPopupMenuLayout& layout, POINT point)
{
    // PtInRect leaves out the right and bottom edges, so neighbouring rows never both claim a
    // point; the frame belongs to no row.
    for (size_t i = 0; i < layout.items.size(); ++i)
        if (PtInRect(&layout.items[i], point))
            return int(i);
    return -1;
}
