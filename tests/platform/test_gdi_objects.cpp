// Graphics objects and device contexts of the stand-in: selection, deletion,
// stock objects, saved states, device capabilities, the screen and window
// device contexts, and bad handles.
#include "win32/wingdi.h"
#include "win32/winuser.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gdi_objects_test {

namespace {

// The caller owns the font and must delete it once no device context holds it.
HFONT SomeFont(LONG height = -12)
{
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
}

TEST(GdiObjects, SelectObjectAnswersThePreviousObjectOfItsKind)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT first = SomeFont(-12);
    HFONT second = SomeFont(-14);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));

    // A new memory context already holds a system font, a black pen and a white brush. Each kind
    // has its own place, so selecting a pen answers the earlier pen and leaves the font alone.
    EXPECT_EQ(SelectObject(dc, first), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, second), first);
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    // Choosing the same object again answers it.
    EXPECT_EQ(SelectObject(dc, second), second);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), second);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);

    EXPECT_TRUE(DeleteObject(first));  // no longer selected
    EXPECT_TRUE(DeleteDC(dc));         // gives back what it held
    // These three were still selected when the context was deleted. That their deletion now
    // succeeds shows that the context released them.
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiObjects, DeletingASelectedObjectFails)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = SomeFont();
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ oldFont = SelectObject(dc, font);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // A refused deletion must leave the object usable, as the context still refers to it; the same
    // calls succeed below once the old objects are back.
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteObject(bitmap));
    // The handles are stale now.
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(GetObjectType(font), 0u);
    // Selecting a stale handle answers null, and the context keeps its current font.
    EXPECT_EQ(SelectObject(dc, font), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, StaleHandlesStayInvalidWhenTheirSlotIsReused)
{
    HFONT font = SomeFont();
    ASSERT_TRUE(DeleteObject(font));
    // Created straight after the deletion so that it can take the place the font left. The handle
    // must still differ, or the old font handle would now name a brush.
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    // The two handle types are distinct, so both are cast to the common type for the comparison.
    EXPECT_NE(static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(font));
    LOGFONTA log{};
    EXPECT_EQ(GetObjectA(font, sizeof log, &log), 0);
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiObjects, StockObjectsStayWhenDeleted)
{
    struct Case {
        int index;
        DWORD type;
    };
    const Case cases[] = {
        {WHITE_BRUSH, OBJ_BRUSH},     {LTGRAY_BRUSH, OBJ_BRUSH},    {GRAY_BRUSH, OBJ_BRUSH},
        {DKGRAY_BRUSH, OBJ_BRUSH},    {BLACK_BRUSH, OBJ_BRUSH},     {NULL_BRUSH, OBJ_BRUSH},
        {WHITE_PEN, OBJ_PEN},         {BLACK_PEN, OBJ_PEN},         {NULL_PEN, OBJ_PEN},
        {OEM_FIXED_FONT, OBJ_FONT},   {ANSI_FIXED_FONT, OBJ_FONT},  {ANSI_VAR_FONT, OBJ_FONT},
        {SYSTEM_FONT, OBJ_FONT},      {DEVICE_DEFAULT_FONT, OBJ_FONT},
        {SYSTEM_FIXED_FONT, OBJ_FONT}, {DEFAULT_GUI_FONT, OBJ_FONT},
    };
    for (const Case& c : cases) {
        HGDIOBJ object = GetStockObject(c.index);
        ASSERT_NE(object, nullptr) << c.index;
        EXPECT_EQ(GetObjectType(object), c.type) << c.index;
        // Deleting a stock object reports success but does nothing: the type and the handle are
        // the same afterwards, which the next two checks confirm.
        EXPECT_TRUE(DeleteObject(object)) << c.index;
        EXPECT_EQ(GetObjectType(object), c.type) << c.index;
        EXPECT_EQ(GetStockObject(c.index), object) << c.index;
    }
    // Numbers below, between and above the table's indices answer null and not a neighbouring
    // object.
    for (int index : {-1, 9, 15, 18, 1000})
        EXPECT_EQ(GetStockObject(index), nullptr) << index;
}

TEST(GdiObjects, StockObjectsDescribeThemselves)
{
    LOGBRUSH brush{};
    ASSERT_EQ(GetObjectA(GetStockObject(GRAY_BRUSH), sizeof brush, &brush), int(sizeof brush));
    EXPECT_EQ(brush.lbStyle, UINT(BS_SOLID));
    EXPECT_EQ(brush.lbColor, RGB(128, 128, 128));
    // Reuses the structure filled for the gray brush, so BS_NULL can only come from this call. A
    // null brush paints nothing, so its colour is not checked.
    ASSERT_EQ(GetObjectA(GetStockObject(NULL_BRUSH), sizeof brush, &brush), int(sizeof brush));
    EXPECT_EQ(brush.lbStyle, UINT(BS_NULL));
    LOGPEN pen{};
    ASSERT_EQ(GetObjectW(GetStockObject(WHITE_PEN), sizeof pen, &pen), int(sizeof pen));
    EXPECT_EQ(pen.lopnStyle, UINT(PS_SOLID));
    EXPECT_EQ(pen.lopnColor, RGB(255, 255, 255));
    LOGFONTW font{};
    ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font), int(sizeof font));
    // Negative, so the font is described by its em size and not by its cell height.
    EXPECT_LT(font.lfHeight, 0);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_EQ(GetObjectA(GetStockObject(SYSTEM_FONT), 0, nullptr), int(sizeof(LOGFONTA)));
}

TEST(GdiObjects, PensAndBrushesDescribeThemselves)
{
    HPEN pen = CreatePen(PS_DASH, 3, RGB(9, 8, 7));
    LOGPEN log{};
    ASSERT_EQ(GetObjectA(pen, sizeof log, &log), int(sizeof log));
    EXPECT_EQ(log.lopnStyle, UINT(PS_DASH));
    // The pen width is stored in a POINT, of which only x carries a value.
    EXPECT_EQ(log.lopnWidth.x, 3);
    EXPECT_EQ(log.lopnColor, RGB(9, 8, 7));
    // An unknown pen style is refused with null and not replaced by a solid one.
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
    EXPECT_EQ(GetObjectType(CreatePen(PS_NULL, 1, 0)), DWORD(OBJ_PEN));
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiObjects, BitmapGoesIntoOneDeviceContextAtATime)
{
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(first, 8, 8);
    HGDIOBJ old = SelectObject(first, bitmap);
    ASSERT_NE(old, nullptr);
    // Refused while the first context holds the bitmap. Null here means failure, since a
    // successful selection answers the previous bitmap.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    // Selecting the old bitmap again answers the one it replaces and frees it for the second
    // context.
    EXPECT_EQ(SelectObject(first, old), bitmap);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    EXPECT_TRUE(DeleteDC(second));  // frees the bitmap
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(first));
}

TEST(GdiObjects, MemoryDeviceContextStartsOnAMonochromePixel)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
    int width = 0, height = 0, stride = 0;
    // Even the one-pixel starting bitmap has pixels that can be reached, so drawing works before
    // any bitmap is selected.
    EXPECT_NE(StvGdiGetSurfacePixels(dc, &width, &height, &stride), nullptr);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    // The stock bitmap serves every new memory device context at once.
    HDC other = CreateCompatibleDC(dc);
    // This shared bitmap is the exception to the rule that a bitmap goes into one context at a
    // time.
    EXPECT_EQ(GetCurrentObject(other, OBJ_BITMAP), bitmap);
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, SavedStatesComeBack)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = SomeFont();
    SetTextColor(dc, RGB(1, 0, 0));
    SetTextAlign(dc, TA_RIGHT);
    // SaveDC answers the depth of the stack, counted from 1. Level 1 holds colour 1, right
    // alignment, the system font and the opaque mode; level 2 below holds colour 2, the new font
    // and the transparent mode.
    EXPECT_EQ(SaveDC(dc), 1);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(2, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    IntersectClipRect(dc, 0, 0, 1, 1);
    EXPECT_EQ(SaveDC(dc), 2);
    SetTextColor(dc, RGB(3, 0, 0));

    // A negative number counts back from the latest save, so -1 takes level 2 and turns colour 3
    // into colour 2.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), RGB(2, 0, 0));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    // A positive number names a level directly. Restoring level 1 also removes it from the stack,
    // which is why the same call fails further down.
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 0, 0));
    EXPECT_EQ(GetTextAlign(dc), UINT(TA_RIGHT));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    RECT clip{};
    GetClipBox(dc, &clip);
    EXPECT_EQ(clip.right, 1);  // the whole 1x1 surface again
    EXPECT_TRUE(DeleteObject(font));  // restoring released it

    EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
    // Levels start at 1, so 0 names none of them.
    EXPECT_FALSE(RestoreDC(dc, 0));
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_EQ(SaveDC(nullptr), 0);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, RestoringAStateWhoseObjectIsGoneTakesTheDefault)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = SomeFont();
    SelectObject(dc, font);
    SaveDC(dc);
    // Takes the font out of the current state so that it can be deleted. The saved state still
    // names it but does not keep it from being deleted.
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    ASSERT_TRUE(DeleteObject(font));
    EXPECT_TRUE(RestoreDC(dc, -1));
    // The default font takes the place of the deleted one, not the font that was current just
    // before the restore.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, u"ok", 2, &size));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, TextAttributesAnswerThePreviousValue)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, RGB(7, 8, 9)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(7, 8, 9));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // An unknown mode answers 0 and changes nothing, as the next check shows. 0 is free to mean
    // failure because both valid modes are nonzero.
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_TRUE(DeleteDC(dc));

    // The context is deleted, so the handle is stale from here on. The colour calls answer
    // CLR_INVALID because 0 is a valid colour, black; the mode calls can use 0.
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(GetTextColor(dc), CLR_INVALID);
    EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(GetBkColor(dc), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
    EXPECT_EQ(GetBkMode(dc), 0);
}

TEST(GdiObjects, DeviceCapsDescribeA96DpiDisplay)
{
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        int index;
        int value;
    };
    // The sizes in millimetres follow from the resolution: 1920 / 96 * 25.4 = 508, and 1080 / 96 *
    // 25.4 = 285.75, rounded to 286.
    const Case cases[] = {
        {LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {HORZRES, 1920}, {VERTRES, 1080}, {BITSPIXEL, 32},
        {PLANES, 1},      {TECHNOLOGY, DT_RASDISPLAY},       {HORZSIZE, 508}, {VERTSIZE, 286},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
    // An unknown index and a bad handle both answer 0.
    EXPECT_EQ(GetDeviceCaps(dc, 9999), 0);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, ScreenDeviceContext)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetObjectType(screen), DWORD(OBJ_DC));
    int width = 0, height = 0, stride = 0;
    ASSERT_NE(StvGdiGetSurfacePixels(screen, &width, &height, &stride), nullptr);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    // The last pixel of a 1920 by 1080 surface, as coordinates start at 0. SetPixel answers the
    // colour it stored.
    EXPECT_EQ(SetPixel(screen, 1919, 1079, RGB(1, 2, 3)), RGB(1, 2, 3));
    HDC again = GetDC(nullptr);
    EXPECT_EQ(GetPixel(again, 1919, 1079), RGB(1, 2, 3));  // one screen
    // Only memory device contexts take bitmaps.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(ReleaseDC(nullptr, again), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // A screen context can be released once; after that its handle is stale and the answer is 0.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    HDC memory = CreateCompatibleDC(nullptr);
    // Memory contexts end with DeleteDC. ReleaseDC refuses them and leaves them valid, so the
    // deletion below still succeeds.
    EXPECT_EQ(ReleaseDC(nullptr, memory), 0);
    EXPECT_TRUE(DeleteDC(memory));
}

TEST(GdiObjects, ScreenDeviceContextMeasuresTextWithoutMakingTheScreenSurface)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    HFONT font = SomeFont();
    HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    EXPECT_TRUE(GetTextMetricsW(screen, &metrics));
    EXPECT_GT(metrics.tmHeight, 0);
    SIZE size{0, 0};
    EXPECT_TRUE(GetTextExtentPoint32W(screen, u"Cambrel", 7, &size));
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1920);
    RECT clip{0, 0, 0, 0};
    // The clip box covers the full screen although no pixels exist yet, so its size cannot depend
    // on the surface.
    EXPECT_EQ(GetClipBox(screen, &clip), SIMPLEREGION);
    EXPECT_EQ(clip.right, 1920);
    EXPECT_EQ(clip.bottom, 1080);
    // Selecting a font, measuring, reading capabilities and asking for the clip box must all work
    // without the pixel memory, which at four bytes a pixel would be about 8 MB.
    EXPECT_FALSE(StvGdiHasSurface(screen));

    // The first drawing call gives it the screen, which draws as before.
    EXPECT_EQ(SetPixel(screen, 3, 4, RGB(9, 8, 7)), RGB(9, 8, 7));
    EXPECT_TRUE(StvGdiHasSurface(screen));
    EXPECT_EQ(GetPixel(screen, 3, 4), RGB(9, 8, 7));
    HDC other = GetDC(nullptr);
    EXPECT_EQ(GetPixel(other, 3, 4), RGB(9, 8, 7));  // one screen
    int width = 0, height = 0, stride = 0;
    ASSERT_NE(StvGdiGetSurfacePixels(other, &width, &height, &stride), nullptr);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(ReleaseDC(nullptr, other), 1);
    // The font has to leave the context before it can be deleted.
    SelectObject(screen, previous);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_FALSE(StvGdiHasSurface(nullptr));
}

TEST(GdiObjects, WindowDeviceContextDrawsIntoTheWindowsSurface)
{
    HWND window = CreateWindowExW(0, u"STATIC", u"canvas", WS_POPUP, 10, 10, 120, 50, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // A window has no pixels until a device context needs them. The three outputs are optional and
    // may be null.
    EXPECT_EQ(StvGdiGetWindowPixels(window, nullptr, nullptr, nullptr), nullptr);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    int width = 0, height = 0, stride = 0;
    ASSERT_NE(StvGdiGetSurfacePixels(dc, &width, &height, &stride), nullptr);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 50);
    SetPixel(dc, 5, 6, RGB(0, 0, 255));
    // Releasing the context leaves the pixels with the window.
    EXPECT_EQ(ReleaseDC(window, dc), 1);

    // The surface lasts between device contexts.
    HDC next = GetDC(window);
    EXPECT_EQ(GetPixel(next, 5, 6), RGB(0, 0, 255));
    EXPECT_EQ(ReleaseDC(window, next), 1);
    const BYTE* pixels = StvGdiGetWindowPixels(window, &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    uint32_t pixel = 0;
    // The stride is in bytes and a pixel takes four, so x = 5, y = 6 lies at 6 * stride + 20.
    // Copying the bytes avoids reading them through a pointer of another type.
    std::memcpy(&pixel, pixels + 6 * stride + 5 * 4, 4);
    // Alpha is in the top byte and blue in the lowest, so opaque blue is 0xFF0000FF. A COLORREF
    // has red in the lowest byte, so the value drawn with RGB(0, 0, 255) is stored with its colour
    // bytes swapped.
    EXPECT_EQ(pixel, 0xFF0000FFu);

    // A resized window gets a surface of the new size that keeps the old pixels.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 200, 80, SWP_NOMOVE | SWP_NOZORDER));
    HDC resized = GetDC(window);
    ASSERT_NE(StvGdiGetSurfacePixels(resized, &width, &height, &stride), nullptr);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 80);
    EXPECT_EQ(GetPixel(resized, 5, 6), RGB(0, 0, 255));

    // Destroying the window drops its surface; an open device context still draws.
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(StvGdiGetWindowPixels(window, nullptr, nullptr, nullptr), nullptr);
    // This context was opened before the window was destroyed and keeps its surface usable until
    // it is released.
    EXPECT_EQ(SetPixel(resized, 1, 1, RGB(1, 1, 1)), RGB(1, 1, 1));
    EXPECT_EQ(ReleaseDC(window, resized), 1);
    EXPECT_EQ(GetDC(window), nullptr);
}

TEST(GdiObjects, BadHandlesAnswerErrors)
{
    HDC deleted = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteDC(deleted));
    HFONT font = SomeFont();
    // One handle of each bad kind: null, an invented value, all bits set, a deleted context, and a
    // live object that is not a context.
    const HDC bad[] = {nullptr, reinterpret_cast<HDC>(0x1234), reinterpret_cast<HDC>(~uintptr_t(0)),
                       deleted, reinterpret_cast<HDC>(font)};
    for (HDC dc : bad) {
        // Set anew for each handle, because some of these calls write to their rectangle.
        RECT rect{0, 0, 10, 10};
        SIZE size{};
        POINT point{};
        EXPECT_EQ(SelectObject(dc, font), nullptr);
        EXPECT_FALSE(DeleteDC(dc));
        // Null is left out because CreateCompatibleDC accepts it and makes a context for the
        // screen.
        if (dc) {
            EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
        }
        EXPECT_EQ(CreateCompatibleBitmap(dc, 2, 2), nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
        EXPECT_EQ(SaveDC(dc), 0);
        EXPECT_FALSE(RestoreDC(dc, -1));
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), nullptr);
        EXPECT_FALSE(MoveToEx(dc, 0, 0, nullptr));
        EXPECT_FALSE(LineTo(dc, 1, 1));
        EXPECT_FALSE(GetCurrentPositionEx(dc, &point));
        EXPECT_FALSE(Rectangle(dc, 0, 0, 3, 3));
        EXPECT_EQ(FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
        // BLACKNESS needs no source, so the null source is allowed and the failure comes from the
        // destination alone.
        EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
        EXPECT_FALSE(TextOutW(dc, 0, 0, u"x", 1));
        // With ETO_OPAQUE an empty text would still fill the rectangle, so the refusal must come
        // from the handle and not from the zero length.
        EXPECT_FALSE(ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr));
        EXPECT_FALSE(GetTextExtentPoint32A(dc, "x", 1, &size));
        EXPECT_EQ(DrawTextA(dc, "x", 1, &rect, 0), 0);
        EXPECT_EQ(GetClipBox(dc, &rect), RGN_ERROR);
        EXPECT_EQ(SelectClipRgn(dc, nullptr), RGN_ERROR);
        EXPECT_EQ(StvGdiGetSurfacePixels(dc, nullptr, nullptr, nullptr), nullptr);
        EXPECT_FALSE(StvGdiWritePng(dc, "/tmp/never-written.png"));
        EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    }
    const HGDIOBJ badObjects[] = {nullptr, reinterpret_cast<HGDIOBJ>(0x40000000),
                                  reinterpret_cast<HGDIOBJ>(0x12345678), deleted};
    // The object calls get the same treatment, and a deleted device context counts as a bad object
    // too.
    for (HGDIOBJ object : badObjects) {
        LOGFONTA log{};
        EXPECT_FALSE(DeleteObject(object));
        EXPECT_EQ(GetObjectA(object, sizeof log, &log), 0);
        EXPECT_EQ(GetObjectType(object), 0u);
    }
    // A device context is not deleted as an object.
    HDC dc = CreateCompatibleDC(nullptr);
    // The refusal must leave the context alive: DeleteDC succeeds on it below.
    EXPECT_FALSE(DeleteObject(dc));
    EXPECT_EQ(GetObjectA(dc, 0, nullptr), 0);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x5678)), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    // Succeeds only because none of the failed selections in the loop left the font marked as in
    // use.
    EXPECT_TRUE(DeleteObject(font));
}

}  // namespace

}  // namespace gdi_objects_test
