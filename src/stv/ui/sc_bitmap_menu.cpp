/*
 * Shows a popup menu of pictures with labels and puts the chosen picture on a dialog button.
 * Loading turns the menu's commands into owner-drawn items, which MeasureItem and DrawItem size
 * and paint from the bitmap and string that share the command's id. TrackAtButton runs the menu
 * and passes the choice to the virtual SetButtonPicture, which composes a new bitmap and sends it
 * to the button. The tempo variant also records the choice in its button object, which picks the
 * strip cell to draw from it. The menu owns the composed bitmap, and the button object owns its
 * strips.
 */
#include "stv/ui/sc_bitmap_menu.h"

#include <algorithm>
#include <string>

#include "stv/ui/interface_style.h"
#include "velmar/util/app_globals.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kClassicToolBarStyle = 6;
// A disabled picture: black shows as grey and that grey as white.
constexpr COLORREF kDisabledGrey = RGB(192, 192, 192);

// The buffer starts zeroed, so an id without a string gives an empty text; longer strings are cut
// at 255 characters.
std::string ItemText(int32_t id)
{
    char text[256] = {};
    LoadStringA(ResourceLibraryHandle, UINT(id), text, sizeof text);
    return text;
}

// A null bitmap counts as 0 by 0, so callers can add and compare sizes without testing for a
// missing picture.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) == 0)
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y)
{
    const SIZE size = BitmapSize(bitmap);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ kept = SelectObject(source, bitmap);
    BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before the DC goes, as callers delete the bitmap
    // afterwards and GDI does not delete one that is still selected.
    SelectObject(source, kept);
    DeleteDC(source);
}

// A picture of the resource library loaded with the mapping of its state.
HBITMAP LoadMappedPicture(int32_t id, bool enabled)
{
    COLORMAP disabled[] = {{RGB(0, 0, 0), kDisabledGrey}, {kDisabledGrey, RGB(255, 255, 255)}};
    // Without a map of its own, CreateMappedBitmap replaces the standard button colours with the
    // current system colours.
    return CreateMappedBitmap(ResourceLibraryHandle, id, 0, enabled ? nullptr : disabled, enabled ? 0 : 2);
}

}  // namespace

// A virtual call made here runs this class's SetButtonPicture even while a derived object is being
// built. SCTempoMenu therefore passes 0 as the initial item and sets its picture in its own
// constructor.
SCBitmapMenu::SCBitmapMenu(HWND dialog, int32_t button, int32_t initialItem, int32_t menuResourceId, int32_t prefix)
    : ownerDialog(dialog), buttonId(button), initialItemId(initialItem), prefixPictureId(prefix), pictureSwitch(true)
{
    if (initialItemId != 0)
        SetButtonPicture(initialItemId, true);
    LoadOwnerDrawMenu(menuResourceId);
}

// pictureSwitch stays false, so SetButtonPicture returns at once and a choice leaves the button's
// look alone.
SCBitmapMenu::SCBitmapMenu(HWND dialog, int32_t button, int32_t menuResourceId)
    : ownerDialog(dialog), buttonId(button)
{
    LoadOwnerDrawMenu(menuResourceId);
}

SCBitmapMenu::~SCBitmapMenu()
{
    if (buttonPicture)
        DeleteObject(buttonPicture);
}

bool SCBitmapMenu::LoadOwnerDrawMenu(int32_t menuResourceId)
{
    DestroyMenu();
    HMENU menu = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(menuResourceId));
    if (!menu)
        return false;
    Attach(menu);
    HMENU popup = ::GetSubMenu(menu, 0);
    const int count = popup ? GetMenuItemCount(popup) : 0;
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(popup, i);
        // Separators report id 0 and items that open a submenu report -1; both keep their normal
        // drawing.
        if (id != 0 && id != UINT(-1))
            ModifyMenuA(popup, UINT(i), MF_BYPOSITION | MF_OWNERDRAW, id, nullptr);
    }
    return true;
}

int32_t SCBitmapMenu::TrackAtButton()
{
    HWND button = ::GetDlgItem(ownerDialog, buttonId);
    HMENU popup = GetPopup();
    if (!button || !popup)
        return 0;
    RECT area{};
    ::GetWindowRect(button, &area);
    // TPM_RETURNCMD makes the call return the chosen id, and TPM_NONOTIFY keeps WM_COMMAND from
    // being sent, so the caller has to act on the result.
    const int32_t chosen = int32_t(TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, area.left,
                                                  area.bottom, 0, ownerDialog, nullptr));
    if (chosen != 0) {
        SetButtonPicture(chosen, true);
    } else {
        // The click that closed the menu on the button must not press it
        // again.
        MSG pending;
        PeekMessageA(&pending, button, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
    }
    return chosen;
}

// Places the prefix on the left and the item on the right, each centred vertically. A 16 by 16
// prefix and a 24 by 20 item give a 40 by 20 picture, with the prefix at (0, 2) and the item at
// (16, 0). When neither picture loads, the button keeps the one it has.
void SCBitmapMenu::SetButtonPicture(int32_t itemId, bool enabled)
{
    if (itemId == 0 || !pictureSwitch)
        return;
    // The disabled mapping turns the pictures' grey into white, so the space around them is white
    // as well.
    const COLORREF background = enabled ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255);
    HBITMAP item = LoadMappedPicture(itemId, enabled);
    HBITMAP prefix = prefixPictureId != 0 ? LoadMappedPicture(prefixPictureId, enabled) : nullptr;
    const SIZE itemSize = BitmapSize(item);
    const SIZE prefixSize = BitmapSize(prefix);
    const int width = itemSize.cx + prefixSize.cx;
    const int height = std::max(itemSize.cy, prefixSize.cy);
    HBITMAP picture = nullptr;
    if (width > 0 && height > 0) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap
        // compatible with it would have no colours.
        picture = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        HGDIOBJ kept = SelectObject(dc, picture);
        HBRUSH fill = CreateSolidBrush(background);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, fill);
        DeleteObject(fill);
        if (prefix)
            DrawBitmapAt(dc, prefix, 0, (height - prefixSize.cy) / 2);
        if (item)
            DrawBitmapAt(dc, item, prefixSize.cx, (height - itemSize.cy) / 2);
        SelectObject(dc, kept);
        DeleteDC(dc);
    }
    if (item)
        DeleteObject(item);
    if (prefix)
        DeleteObject(prefix);
    if (!picture)
        return;
    if (buttonPicture)
        DeleteObject(buttonPicture);
    // The button only displays the bitmap; this object keeps the handle and deletes it at the next
    // change or in the destructor.
    buttonPicture = picture;
    SendDlgItemMessageA(ownerDialog, buttonId, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
}

void SCBitmapMenu::SetEnabled(bool enabled)
{
    // With an initial item of 0 the picture stays as it is and only the window's enabled state
    // changes.
    SetButtonPicture(initialItemId, enabled);
    if (HWND button = ::GetDlgItem(ownerDialog, buttonId))
        EnableWindow(button, enabled ? TRUE : FALSE);
}

void SCBitmapMenu::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (!item)
        return;
    const std::string text = ItemText(int32_t(item->itemID));
    HBITMAP picture = LoadBitmapA(ResourceLibraryHandle, MAKEINTRESOURCEA(item->itemID));
    const SIZE pictureSize = BitmapSize(picture);
    if (picture)
        DeleteObject(picture);
    HDC dc = GetDC(MainWindowHandle);
    // DrawItem writes with the same font; measuring with another would make the item too wide or
    // too narrow for its text.
    HGDIOBJ kept = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE textSize{0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &textSize);
    SelectObject(dc, kept);
    ReleaseDC(MainWindowHandle, dc);
    // DrawItem starts the text 4 pixels after the picture, which leaves 4 on the right. A 16 pixel
    // picture and a 60 pixel text give 84.
    item->itemWidth = UINT(textSize.cx + pictureSize.cx + 8);
    item->itemHeight = UINT(std::max(textSize.cy, pictureSize.cy));
}

void SCBitmapMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item || !item->hDC)
        return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    const COLORREF foreground = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    HDC dc = item->hDC;
    const RECT area = item->rcItem;
    // Sizes of 0 without LR_DEFAULTSIZE load the bitmap at its own size, and LR_LOADMAP3DCOLORS
    // turns its standard greys into the system's 3D colours.
    HBITMAP picture = static_cast<HBITMAP>(
        LoadImageA(ResourceLibraryHandle, MAKEINTRESOURCEA(item->itemID), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    const SIZE pictureSize = BitmapSize(picture);
    if (picture) {
        DrawBitmapAt(dc, picture, area.left, area.top + (area.bottom - area.top - pictureSize.cy) / 2);
        DeleteObject(picture);
    }
    // The fill starts to the right of the picture, so the highlight of a selected item does not
    // cover it.
    RECT rest{area.left + pictureSize.cx, area.top, area.right, area.bottom};
    HBRUSH fill = CreateSolidBrush(background);
    FillRect(dc, &rest, fill);
    DeleteObject(fill);
    const std::string text = ItemText(int32_t(item->itemID));
    RECT textArea{area.left + pictureSize.cx + 4, area.top, area.right, area.bottom};
    HGDIOBJ kept = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, foreground);
    DrawTextA(dc, text.c_str(), int(text.size()), &textArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, kept);
}

// ---- The tempo button --------------------------------------------------------

SCPlaybackControlButton::~SCPlaybackControlButton()
{
    for (HBITMAP& strip : strips)
        if (strip)
            DeleteObject(strip);
}

// Takes ownership and deletes the strips held so far, so the handles passed in must not be those
// already held.
void SCPlaybackControlButton::SetStrips(HBITMAP normal, HBITMAP pressed, HBITMAP disabled)
{
    for (HBITMAP& strip : strips)
        if (strip)
            DeleteObject(strip);
    strips[0] = normal;
    strips[1] = pressed;
    strips[2] = disabled;
}

// Item 29103 gives cell 2. An id outside the range falls back to the first cell, which keeps the
// blit inside the strip.
int32_t SCTempoMenuButton::CellOf(int32_t itemId)
{
    return itemId >= kFirstTempoItem && itemId <= kLastTempoItem ? itemId - kFirstTempoItem : 0;
}

void SCTempoMenuButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (useBaseDrawing || !item || !item->hDC) {
        COXBitmapButton::DrawItem(item);
        return;
    }
    HBITMAP strip = strips[0];
    // Disabled is tested first and so wins when an item is both disabled and pressed.
    if (item->itemState & ODS_DISABLED)
        strip = strips[2];
    else if (item->itemState & ODS_SELECTED)
        strip = strips[1];
    if (!strip)
        return;
    const SIZE size = BitmapSize(strip);
    // With cells of 24 pixels and no offset, item 29103 is copied from x = 48.
    const int x = stripOffset + CellOf(currentTempoItem) * cellWidth;
    HDC source = CreateCompatibleDC(item->hDC);
    HGDIOBJ kept = SelectObject(source, strip);
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, cellWidth, size.cy, source, x, 0, SRCCOPY);
    SelectObject(source, kept);
    DeleteDC(source);
}

SCTempoMenu::SCTempoMenu(HWND dialog, int32_t button, int32_t initialItem, int32_t menuResourceId)
    : SCBitmapMenu(dialog, button, 0, menuResourceId, 0)
{
    int32_t style = 0;
    GetToolBarSize(nullptr, &style);
    classicStyle = style == kClassicToolBarStyle;
    // The base was given 0, so the real item is stored here for SetEnabled, which repaints from
    // it.
    initialItemId = initialItem;
    if (initialItem != 0)
        SetButtonPicture(initialItem, true);
}

// Reached through the virtual call from TrackAtButton and SetEnabled too, so the menu and its
// button object agree on the tempo. An id of 0 keeps the last one.
void SCTempoMenu::SetButtonPicture(int32_t itemId, bool enabled)
{
    if (itemId != 0) {
        currentTempoItem = itemId;
        tempoButton.currentTempoItem = itemId;
    }
    SCBitmapMenu::SetButtonPicture(itemId, enabled);
}
