// System colours: one fixed light theme, and a brush per colour that belongs
// to the system (made on first use, never deleted).
#include "win32/gdi_internal.h"
#include "win32/winuser.h"

#include <memory>
#include <mutex>

namespace {

struct SysColour {
    int index;
    COLORREF colour;
};

// Index 25 has no colour.
constexpr SysColour kTheme[] = {
    {COLOR_SCROLLBAR, RGB(200, 200, 200)},
    {COLOR_BACKGROUND, RGB(58, 110, 165)},
    {COLOR_ACTIVECAPTION, RGB(153, 180, 209)},
    {COLOR_INACTIVECAPTION, RGB(191, 205, 219)},
    {COLOR_MENU, RGB(240, 240, 240)},
    {COLOR_WINDOW, RGB(255, 255, 255)},
    {COLOR_WINDOWFRAME, RGB(100, 100, 100)},
    {COLOR_MENUTEXT, RGB(0, 0, 0)},
    {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_CAPTIONTEXT, RGB(0, 0, 0)},
    {COLOR_ACTIVEBORDER, RGB(180, 180, 180)},
    {COLOR_INACTIVEBORDER, RGB(244, 247, 252)},
    {COLOR_APPWORKSPACE, RGB(171, 171, 171)},
    {COLOR_HIGHLIGHT, RGB(0, 120, 215)},
    {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, RGB(240, 240, 240)},
    {COLOR_BTNSHADOW, RGB(160, 160, 160)},
    {COLOR_GRAYTEXT, RGB(109, 109, 109)},
    {COLOR_BTNTEXT, RGB(0, 0, 0)},
    {COLOR_INACTIVECAPTIONTEXT, RGB(0, 0, 0)},
    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
    {COLOR_3DLIGHT, RGB(227, 227, 227)},
    {COLOR_INFOTEXT, RGB(0, 0, 0)},
    {COLOR_INFOBK, RGB(255, 255, 225)},
    {COLOR_HOTLIGHT, RGB(0, 102, 204)},
    {COLOR_GRADIENTACTIVECAPTION, RGB(185, 209, 234)},
    {COLOR_GRADIENTINACTIVECAPTION, RGB(215, 228, 242)},
    {COLOR_MENUHILIGHT, RGB(51, 153, 255)},
    {COLOR_MENUBAR, RGB(240, 240, 240)},
};
constexpr int kIndexCount = COLOR_MENUBAR + 1;

const SysColour* Lookup(int index)
{
    for (const SysColour& entry : kTheme)
        if (entry.index == index)
            return &entry;
    return nullptr;
}

}  // namespace

extern "C" {

DWORD WINAPI GetSysColor(int index)
{
    const SysColour* entry = Lookup(index);
    return entry ? entry->colour : 0;
}

HBRUSH WINAPI GetSysColorBrush(int index)
{
    const SysColour* entry = Lookup(index);
    if (!entry)
        return nullptr;
    std::lock_guard lock(stvgdi::Lock());
    static HBRUSH brushes[kIndexCount] = {};
    HBRUSH& brush = brushes[index];
    if (!brush) {
        // Marked stock, so that DeleteObject answers TRUE and keeps it.
        auto object = std::make_unique<stvgdi::BrushObject>();
        object->stock = true;
        object->brush.lbStyle = BS_SOLID;
        object->brush.lbColor = entry->colour;
        brush = static_cast<HBRUSH>(stvgdi::Insert(std::move(object)));
    }
    return brush;
}

}  // extern "C"
