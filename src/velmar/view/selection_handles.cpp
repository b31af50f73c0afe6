/*
 * Draws and erases the selection handles of placed items, keeping the pixels under a handle so
 * that an erase can put them back without redrawing the page. The free functions forward to the
 * current SelectionList when there is one; the list finds a window and device context and walks
 * its items, and an item works out its rectangle, saves its background and paints itself through
 * GDI+. The two handle images and the view percent source are shared by all of them. A background
 * must be captured before its handle is painted, and overlapping handles must come off in reverse
 * order.
 */
#include "velmar/view/selection_handles.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/handle_size.h"
#include "velmar/util/music_window.h"
#include "win32/gdiplus_flat.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

bool selectionHandlesShown = true;
GpImage* primaryImage = nullptr;
GpImage* secondaryImage = nullptr;
float (*viewPercentSource)() = nullptr;

// The selection colour of element kind 18 with the handle alpha.
Gdiplus::ARGB SelectionArgb()
{
    COLORREF colour = 0;
    GetElementColor(&colour, 18, false, 0);
    // An alpha of 0.4 gives 102, or 0x66. COLORREF keeps red in the low byte and ARGB keeps blue
    // there, so the two swap places: 0x0000FF (red) becomes 0x66FF0000.
    const uint32_t alpha = uint32_t(GetHandleAlpha() * 255.0f);
    return (alpha << 24) | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

RECT Grown(RECT r, int32_t by)
{
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// The rectangle the background of a handle covers.
RECT BackgroundRect(const RECT& handle)
{
    return HandleImagesLoaded() ? handle : Grown(handle, 2);
}

bool Intersects(const RECT& a, const RECT& b)
{
    // The strict comparison makes rectangles that merely touch count as apart: a right edge of 10
    // and a left edge of 10 share no pixel.
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Copies a rectangle of the source into a new bitmap that the caller then owns. An empty or
// inverted rectangle gives null.
HBITMAP SavePixels(HDC source, const RECT& r)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, source, r.left, r.top, SRCCOPY);
        // The bitmap has to leave this context before it can be selected into another one, as
        // RestorePixels does later.
        SelectObject(memory, old);
    }
    if (memory)
        DeleteDC(memory);
    return bitmap;
}

// Copies the saved pixels back to the rectangle's place; the bitmap stays with the caller, which
// still has to free it.
void RestorePixels(HDC target, const RECT& r, HBITMAP bitmap)
{
    HDC memory = CreateCompatibleDC(target);
    if (!memory)
        return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// A null window stands for the music view. The result can still be null when there is no such
// view, so callers test it.
HWND WindowOr(HWND window)
{
    return window ? window : GetMusicWindowItem(kMusicViewItem);
}

// Builds the path from the handles folder setting and a name that brings its own leading
// backslash. The caller owns the image; null means it could not be loaded.
GpImage* LoadHandleImage(const char* name)
{
    char folder[260] = {};
    GetSettingString(kSettingHandlesDir, "", folder, int(sizeof folder));
    const std::string path = std::string(folder) + name;
    // The wide path holds at most 260 characters; a longer one is empty.
    std::u16string wide;
    // Reading the bytes as unsigned keeps those above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9. The bytes are widened one by one, with no code page conversion.
    if (path.size() < 260)
        for (unsigned char c : path)
            wide.push_back(char16_t(c));
    GpImage* image = nullptr;
    const GpStatus status = GdipLoadImageFromFile(wide.c_str(), &image);
    if (status != Gdiplus::Ok) {
        if (image)
            GdipDisposeImage(image);
        return nullptr;
    }
    return image;
}

SelectionList* Current()
{
    return GetSelectionList();
}

}  // namespace

void ShowSelectionHandles(bool show)
{
    selectionHandlesShown = show;
}

bool AreSelectionHandlesShown()
{
    return selectionHandlesShown;
}

// ---- One handle ----

RECT SELECTIONS::GetHandleRect(int32_t originX, int32_t originY) const
{
    // This kind carries its own finished rectangle, so the origin passed in is not added to it.
    if (handleKind == kHandleRectangle)
        return handleRect;
    const int32_t x = point.x + originX, y = point.y + originY;
    RECT r{x, y, x, y};
    // Halving loses the odd pixel: a width of 9 gives 4 on each side of the point, 8 in all. A
    // width of 4 gives 2 on each side, and the extra pixel below makes it 5, so that small handles
    // keep a centre pixel.
    int32_t hw = GetHandleWidth() / 2, hh = GetHandleHeight() / 2;
    if (hw <= 2)
        ++r.right;
    if (hh <= 2)
        ++r.bottom;
    // Filled handles are a pixel smaller on each side, so a width of 9 gives 6 instead of 8. Icons
    // ignore the handle size and take the system icon size.
    if (handleKind == kHandleFilled || handleKind == kHandleFilledAlt) {
        --hw;
        --hh;
    } else if (handleKind == kHandleIcon) {
        hw = GetSystemMetrics(SM_CXICON) / 2;
        hh = GetSystemMetrics(SM_CYICON) / 2;
    }
    return RECT{r.left - hw, r.top - hh, r.right + hw, r.bottom + hh};
}

// Paints one handle at its place in the current view, saving what lies below it first. The steps
// must keep this order, because a background taken after painting would contain the handle itself.
void SELECTIONS::DrawHandle(HDC dc)
{
    if (!IsVisible() || !dc)
        return;
    const RECT r = GetHandleRect(GlobalGState.GetHardDisplacementX(), GlobalGState.GetHardDisplacementY());
    // A background already held is kept, which lets SelectionList::Draw supply one taken from a
    // page without handles. Nothing is saved when the rectangle lies outside the clip box, since
    // those pixels cannot be read usefully.
    if (!savedBackground) {
        const RECT saved = BackgroundRect(r);
        RECT clip{0, 0, 0, 0};
        if (GetClipBox(dc, &clip) != 0 && Intersects(saved, clip))
            savedBackground = SavePixels(dc, saved);
    }
    // Images are loaded on first need. If either cannot be loaded, the handles are drawn as plain
    // shapes, and the next handle drawn tries again.
    if (!HandleImagesLoaded())
        LoadHandleImages();
    const bool images = HandleImagesLoaded() && UseHandleImages();
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok || !graphics) {
        // The handle counts as drawn even without a graphics object, so a later EraseHandle still
        // goes through its restore step.
        drawn = true;
        return;
    }
    GpPen* pen = nullptr;
    GdipCreatePen1(0xFF000000u, 1.0f, Gdiplus::UnitPixel, &pen);
    GpSolidFill* white = nullptr;
    GdipCreateSolidFill(0xFFFFFFFFu, &white);
    GpSolidFill* selection = nullptr;
    GdipCreateSolidFill(SelectionArgb(), &selection);
    const INT w = r.right - r.left, h = r.bottom - r.top;
    const INT midX = r.left + w / 2, midY = r.top + h / 2;
    switch (handleKind) {
    case kHandleSquare:
        if (images) {
            GdipDrawImageRectI(graphics, primaryImage, r.left, r.top, w, h);
            // The selection colour is translucent, so the image still shows through the tint of a
            // marked handle.
            if (marked)
                GdipFillRectangleI(graphics, selection, r.left, r.top, w, h);
        } else {
            GdipFillRectangleI(graphics, marked ? selection : white, r.left, r.top, w, h);
            // GDI+ outlines reach one pixel past the given width and height, so 1 is taken off
            // both to keep the frame inside the rectangle the fill covers.
            GdipDrawRectangleI(graphics, pen, r.left, r.top, w - 1, h - 1);
        }
        break;
    case kHandleFilled:
    case kHandleFilledAlt:
        GdipFillRectangleI(graphics, selection, r.left, r.top, w, h);
        break;
    case kHandleIcon: {
        // The program's own icons first, then those of the resource library.
        HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(uint16_t(extraKeyWords[0])));
        if (!icon && ResourceLibraryHandle)
            icon = LoadIconA(ResourceLibraryHandle, MAKEINTRESOURCEA(uint16_t(extraKeyWords[0])));
        if (icon) {
            // The icon is placed from the item's screen point and drawn with plain GDI straight
            // into the device context, not through the GDI+ object.
            const POINT p = GetScreenPoint();
            DrawIcon(dc, p.x - GetSystemMetrics(SM_CXICON) / 2, p.y - GetSystemMetrics(SM_CYICON) / 2, icon);
        }
        break;
    }
    case kHandleDiamond:
        if (images) {
            GdipDrawImageRectI(graphics, secondaryImage, r.left, r.top, w, h);
            if (marked) {
                const GpPoint diamond[4] = {{midX, r.top}, {r.right, midY}, {midX, r.bottom}, {r.left, midY}};
                GdipFillPolygonI(graphics, selection, diamond, 4, Gdiplus::FillModeAlternate);
            }
        } else {
            // The corners are pulled in by one pixel so that the outline stays within the handle
            // rectangle.
            const GpPointF diamond[4] = {{Gdiplus::REAL(midX), Gdiplus::REAL(r.top + 1)},
                                         {Gdiplus::REAL(r.right - 1), Gdiplus::REAL(midY)},
                                         {Gdiplus::REAL(midX), Gdiplus::REAL(r.bottom - 1)},
                                         {Gdiplus::REAL(r.left + 1), Gdiplus::REAL(midY)}};
            GdipFillPolygon(graphics, marked ? selection : white, diamond, 4, Gdiplus::FillModeAlternate);
            GdipDrawPolygon(graphics, pen, diamond, 4);
        }
        break;
    // Kinds without a case, kHandleRectangle among them, paint nothing here but are still flagged
    // as drawn below.
    default:
        break;
    }
    GdipDeleteBrush(selection);
    GdipDeleteBrush(white);
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);
    drawn = true;
}

// Puts the saved pixels back and then drops them, so the next DrawHandle captures the background
// anew. With a null context the handle is just flagged as not drawn and the screen keeps its
// pixels.
void SELECTIONS::EraseHandle(HDC dc)
{
    if (IsVisible() && drawn) {
        if (savedBackground && dc) {
            // The rectangle is worked out again from the current displacement, so the handle must
            // be erased before the view scrolls, or the pixels land in the wrong place.
            const RECT r = GetHandleRect(GlobalGState.GetHardDisplacementX(), GlobalGState.GetHardDisplacementY());
            RestorePixels(dc, BackgroundRect(r), savedBackground);
        }
        drawn = false;
    }
    DeleteCachedBitmap();
}

// With a null context, one is borrowed from the music view for this single handle and released
// again.
void SELECTIONS::DrawInMusicWindow(HDC dc)
{
    if (dc) {
        DrawHandle(dc);
        return;
    }
    HWND view = GetMusicWindowItem(kMusicViewItem);
    if (!view)
        return;
    HDC own = GetDC(view);
    DrawHandle(own);
    ReleaseDC(view, own);
}

// ---- The list ----

bool SelectionList::SelectInRect(const RECT& rect, bool unmarkFirst, bool* changed)
{
    // The unmarking comes before the size test, so a rectangle too small to select anything still
    // clears the old selection.
    if (unmarkFirst)
        UnmarkAll();
    if (changed)
        *changed = false;
    // One side longer than 5 pixels is enough: 6 by 1 selects, 5 by 5 returns false. This keeps a
    // click with a slight movement from counting as a drag.
    if (!(rect.bottom - rect.top > 5 || rect.right - rect.left > 5))
        return false;
    for (SELECTIONS& item : *this) {
        if (!item.valid || item.locked)
            continue;
        const POINT p = item.GetScreenPoint();
        // Left and top edges belong to the rectangle, right and bottom ones do not. An item that
        // was marked already also sets the changed flag.
        if (p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom) {
            item.marked = true;
            if (changed)
                *changed = true;
        }
    }
    // True means the rectangle was large enough, not that something was marked; the changed flag
    // tells that.
    return true;
}

// Draws the valid items' handles, each over its own saved background. A context passed in stays
// with the caller; one obtained here is released at the end.
void SelectionList::Draw(HWND window, HDC dc, bool refreshBackgrounds)
{
    if (IsEmpty())
        return;
    window = WindowOr(window);
    HDC own = nullptr;
    if (!dc) {
        if (!window)
            return;
        dc = own = GetDC(window);
    }
    if (refreshBackgrounds && window) {
        // The page without handles, drawn off screen, gives the backgrounds.
        OffscreenBitmap page(window, kOffscreenScreenFormat);
        if (page.IsValid()) {
            // Without an installed source the page is drawn at 100 percent.
            const float percent = viewPercentSource ? viewPercentSource() : 100.0f;
            if (page.BeginDrawing(percent)) {
                page.DrawViewBackground();
                PlayScreenDisplayList(kPlayAll, false, percent, nullptr, false);
                if (GlobalGState.GetCurrentContext())
                    GlobalGState.GetCurrentContext()->ReleaseScreenDC();
            }
            page.ApplyViewportOrigin();
            // Items that still hold a background keep it, so a refresh fills just the empty ones.
            // The rectangles use a zero origin here, because the offscreen context has had its own
            // viewport origin applied.
            for (SELECTIONS& item : *this)
                if (item.valid && !item.savedBackground && item.IsVisible())
                    item.savedBackground = SavePixels(page.GetDC(), BackgroundRect(item.GetHandleRect(0, 0)));
        }
    }
    for (SELECTIONS& item : *this) {
        if (!item.valid)
            continue;
        // The erase would drop a background just refreshed: only a drawn
        // handle is erased first.
        if (item.drawn)
            item.EraseHandle(dc);
        item.DrawHandle(dc);
    }
    if (own)
        ReleaseDC(window, own);
}

void SelectionList::Erase(HWND window, bool onlyMarked)
{
    // An empty list passes 0 and -1, which the range check in EraseRange turns into no action.
    EraseRange(WindowOr(window), 0, GetCount() - 1, onlyMarked);
}

void SelectionList::EraseRange(HWND window, int32_t from, int32_t to, bool onlyMarked)
{
    // Both ends are inclusive and may come in either order. An index outside the list cancels the
    // whole call; it is not clamped.
    if (from < 0 || from >= GetCount() || to < 0 || to >= GetCount() || !window)
        return;
    HDC dc = GetDC(window);
    // Going from the last item to the first undoes the drawing order. Where handle 2 overlaps
    // handle 1, its background contains part of handle 1, so restoring 1 before 2 would bring that
    // part back.
    for (int32_t i = std::max(from, to); i >= std::min(from, to); --i) {
        SELECTIONS& item = GetItems()[i];
        if (!onlyMarked || item.marked)
            item.EraseHandle(dc);
    }
    ReleaseDC(window, dc);
}

void SelectionList::EraseRangeInMusicWindow(int32_t from, int32_t to)
{
    EraseRange(GetMusicWindowItem(kMusicViewItem), from, to, false);
}

void SelectionList::DrawCrosslines(HWND window, bool invert, STVLIST<RECT>* rects, bool includeMarked)
{
    window = WindowOr(window);
    RECT client{0, 0, 0, 0};
    if (!window || !GetClientRect(window, &client))
        return;
    // Lines are drawn for items that ask for them and, on request, for marked ones as well;
    // invalid items are passed over.
    for (const SELECTIONS& item : *this)
        if (item.valid && (item.showGuideLines || (includeMarked && item.marked)))
            DrawCrosslinesAt(window, item.GetScreenPoint(), client, invert, rects);
}

// ---- Free functions on the current list ----

bool SelectHandlesInRect(const RECT& rect, bool unmarkFirst, bool* changed)
{
    // With no current list the out flag is still written, so the caller never reads a stale value.
    if (!Current()) {
        if (changed)
            *changed = false;
        return false;
    }
    return Current()->SelectInRect(rect, unmarkFirst, changed);
}

void DrawSelections(HWND window, HDC dc, bool refreshBackgrounds)
{
    if (Current())
        Current()->Draw(window, dc, refreshBackgrounds);
}

void EraseSelections(HWND window, bool onlyMarked)
{
    if (Current())
        Current()->Erase(window, onlyMarked);
}

// Unlike EraseSelections, this does not replace a null window with the music view; a null window
// erases nothing.
void EraseSelectionRange(HWND window, int32_t from, int32_t to, bool onlyMarked)
{
    if (Current())
        Current()->EraseRange(window, from, to, onlyMarked);
}

void EraseSelectionRangeInMusicWindow(int32_t from, int32_t to)
{
    if (Current())
        Current()->EraseRangeInMusicWindow(from, to);
}

void DrawSelectionCrosslines(HWND window, bool invert, STVLIST<RECT>* rects, bool includeMarked)
{
    if (Current())
        Current()->DrawCrosslines(window, invert, rects, includeMarked);
}

// Draws a dotted vertical and horizontal line through the point across the rectangle, and reports
// the strips they occupy so that the caller can repaint them.
void DrawCrosslinesAt(HWND window, POINT point, const RECT& rect, bool invert, STVLIST<RECT>* rects)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    HDC device = context ? context->GetDeviceHandle() : nullptr;
    // The current graphics context's device is preferred over the window's. Which one was taken
    // decides how it is released below.
    HDC dc = device ? device : (window ? GetDC(window) : nullptr);
    if (dc) {
        HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        // R2_NOT inverts the pixels beneath, so drawing the same lines a second time restores
        // them. The transparent mode leaves the gaps between the dots untouched.
        const int oldRop = invert ? SetROP2(dc, R2_NOT) : 0;
        // The lines stay inside the rectangle, and LineTo leaves out its end point: for 0 to 100
        // the pixels run from 1 to 98.
        MoveToEx(dc, point.x, rect.top + 1, nullptr);
        LineTo(dc, point.x, rect.bottom - 1);
        MoveToEx(dc, rect.left + 1, point.y, nullptr);
        LineTo(dc, rect.right - 1, point.y);
        if (invert)
            SetROP2(dc, oldRop);
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        if (device)
            context->ReleaseDeviceHandle(device);
        else
            ReleaseDC(window, dc);
    }
    // The strips are one pixel thick, span the whole rectangle and are added even when no context
    // was available to draw in.
    if (rects) {
        rects->Add(RECT{point.x, rect.top, point.x + 1, rect.bottom});
        rects->Add(RECT{rect.left, point.y, rect.right, point.y + 1});
    }
}

void DropSelectionBitmaps()
{
    // While drawing is disabled for the list, the saved backgrounds are kept.
    SelectionList* list = Current();
    if (!list || !list->drawingEnabled)
        return;
    for (SELECTIONS& item : *list)
        if (item.valid)
            item.DeleteCachedBitmap();
}

bool IsSelectionDrawingEnabled()
{
    // Having no list counts as enabled. The flag belongs to the list, so setting it without one
    // has no effect.
    return !Current() || Current()->drawingEnabled;
}

void SetSelectionDrawingEnabled(bool enabled)
{
    if (Current())
        Current()->drawingEnabled = enabled;
}

void FrameRectNullBrush(HDC dc, const RECT& rect)
{
    // The null brush leaves the inside untouched; the frame takes the pen already selected into
    // the context.
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, old);
}

// ---- Settings ----

bool UseHandleImages()
{
    // This one answer governs both the image branch in DrawHandle and the alpha from
    // GetHandleAlpha.
    return true;
}

void LoadHandleImages()
{
    if (HandleImagesLoaded())
        return;
    // The images are tested one by one, so after a partial failure the next call loads just the
    // missing one.
    if (!primaryImage)
        primaryImage = LoadHandleImage("\\handle_primary.png");
    if (!secondaryImage)
        secondaryImage = LoadHandleImage("\\handle_secondary.png");
}

bool HandleImagesLoaded()
{
    return primaryImage && secondaryImage;
}

void FreeHandleImages()
{
    if (!HandleImagesLoaded())
        return;
    GdipDisposeImage(primaryImage);
    GdipDisposeImage(secondaryImage);
    // Clearing the pointers prevents use of the disposed images and lets the next DrawHandle load
    // them again.
    primaryImage = secondaryImage = nullptr;
}

float GetHandleAlpha()
{
    return UseHandleImages() ? 0.4f : 1.0f;
}

void SetHandleViewPercentSource(float (*source)())
{
    // The function is called during a background refresh, so it must stay callable while
    // installed. Null brings back 100 percent.
    viewPercentSource = source;
}
