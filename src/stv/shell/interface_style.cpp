/*
 * Picks the toolbar's size and style from screen colours and area; GetToolBarSize keeps its first
 * answer until exit.
 */
#include "stv/shell/interface_style.h"

#include "velmar/settings/texture_settings.h"
#include "win32/winuser.h"

ToolBarSize ChooseToolBarSize(int64_t colours, int32_t width, int32_t height)
{
    // All three limits must be exceeded: 640 by 480 gives {0, 6} at any colour count.
    if (colours > 256 && width > 640 && height > 480)
        return ToolBarSize{1, 9};
    return ToolBarSize{0, 6};
}

ToolBarSize GetDefaultToolBarSize()
{
    return ChooseToolBarSize(GetScreenColorCount(), GetSystemMetrics(SM_CXFULLSCREEN),
                             GetSystemMetrics(SM_CYFULLSCREEN));
}

void GetToolBarSize(int32_t* size, int32_t* style)
{
    static const ToolBarSize fixed = GetDefaultToolBarSize();
    if (size)
        *size = fixed.size;
    if (style)
        *style = fixed.style;
}
