/*
 * Picks a toolbar size and style pair from the screen's measures and hands it out unless an
 * override is set.
 */
#include "stv/ui/interface_style.h"

#include "velmar/settings/texture_settings.h"
#include "win32/winuser.h"

ToolBarSize ChooseToolBarSize(int64_t colours, int32_t width, int32_t height)
{
    // Each bound is exclusive: 1024 x 480 at 65536 colours still gives {0, 6}.
    if (colours > 256 && width > 640 && height > 480)
        return ToolBarSize{1, 9};
    return ToolBarSize{0, 6};
}

ToolBarSize GetDefaultToolBarSize()
{
    return ChooseToolBarSize(GetScreenColorCount(), GetSystemMetrics(SM_CXFULLSCREEN),
                             GetSystemMetrics(SM_CYFULLSCREEN));
}

namespace {
bool g_sizeOverridden = false;
ToolBarSize g_overriddenSize{0, 0};
}  // namespace

void OverrideToolBarSize(const ToolBarSize* size)
{
    g_sizeOverridden = size != nullptr;
    if (size)
        g_overriddenSize = *size;
}

void GetToolBarSize(int32_t* size, int32_t* style)
{
    // Measured on the first call even under an override, so lifting the override brings back this
    // pair.
    static const ToolBarSize fixed = GetDefaultToolBarSize();
    const ToolBarSize& used = g_sizeOverridden ? g_overriddenSize : fixed;
    if (size)
        *size = used.size;
    if (style)
        *style = used.style;
}
