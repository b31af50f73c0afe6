// Attaching the screen context to devices, nested output, the paper, images
// and icons, and the table cursor of the font converter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "velmar/graphics/current_printer.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/music_window.h"
#include "velmar/settings/texture_settings.h"
#include "support/screen_surface.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/ttto_t1.h"
#include "win32/gdiplus_flat.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace gdiplus_context_test {

namespace {

constexpr int kContextWidth = 120;
constexpr int kContextHeight = 100;
constexpr int16_t kContextFont = 7;

class GdiplusContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(surface.DefineFont());
        // This puts page (0, 0) at device (0, 90) and leaves an output open on the shared screen
        // context. The tests nest further outputs inside it.
        ASSERT_TRUE(surface.BeginOutput(0, 90));
    }
    void TearDown() override
    {
        // A printer chosen by a test is cleared here, even when the test stopped early, so later
        // tests start with none.
        SetCurrentPrinter(nullptr, nullptr, nullptr);
        surface.EndOutput();
    }

    ScreenSurface surface{kContextWidth, kContextHeight, kContextFont};
};

}  // namespace

TEST_F(GdiplusContext, APrinterInsideTheScreenOutputGivesEverythingBackWhenDetached)
{
    EGraphicsContextHardGDIplus& context = ScreenGraphicsContext;
    context.fontState.SetFont(FONTSPEC{kContextFont, 24, 0});
    // Font, scale and depth are copied before the nested output begins. A reference to the font
    // would follow the change made inside and compare equal to itself.
    const FONTSPEC font = context.fontState.font;
    const float scale = GlobalGState.GetScale();
    const int32_t depth = context.GetStateDepth();

    // No printer chosen: the job cannot begin and nothing changes.
    EXPECT_FALSE(GlobalGState.BeginOutput(400.0f, kOutputPrinter, false));
    // A job that can't begin must not leave a saved state behind, or the next EndOutput would take
    // back the wrong one.
    EXPECT_EQ(context.GetStateDepth(), depth);

    SetCurrentPrinter(nullptr, "Test Printer", nullptr);
    ASSERT_TRUE(GlobalGState.BeginOutput(400.0f, kOutputPrinter, false));
    EXPECT_EQ(context.GetStateDepth(), depth + 1);
    // The resolution is now the printer's 600 in place of the screen's 96, which must return at
    // the end of the output.
    EXPECT_EQ(context.deviceResolutionX, 600);
    EXPECT_EQ(GlobalGState.GetOutputKind(), kOutputPrinter);
    EXPECT_EQ(GlobalGState.GetScale(), 400.0f);
    // The font is changed inside the printer output on purpose: if it were left alone, its return
    // afterwards would prove nothing.
    context.fontState.SetFont(FONTSPEC{kContextFont, 10, 1});
    GlobalGState.EndOutput();

    EXPECT_EQ(context.GetStateDepth(), depth);
    EXPECT_EQ(context.fontState.font, font);
    EXPECT_EQ(GlobalGState.GetOutputKind(), kOutputOffscreen);
    EXPECT_EQ(GlobalGState.GetScale(), scale);
    EXPECT_EQ(context.deviceResolutionX, 96);
    // The screen state draws again.
    HDC lent = context.GetDeviceHandle();
    EXPECT_EQ(lent, surface.dc);
    // A handle taken with GetDeviceHandle is paired with a release throughout these tests before
    // the context is used for other work.
    context.ReleaseDeviceHandle(lent);
}

TEST_F(GdiplusContext, ACallersDeviceContextIsLeftAloneAtThePop)
{
    // The surface is local to the test and outlives the nested output, so its device context is
    // valid until EndOutput has let go of it.
    MemorySurface inner(20, 20);
    ASSERT_TRUE(GlobalGState.BeginOutputToDC(inner.dc, 50.0f, kOutputOffscreen, false));
    HDC lent = ScreenGraphicsContext.GetDeviceHandle();
    EXPECT_EQ(lent, inner.dc);
    ScreenGraphicsContext.ReleaseDeviceHandle(lent);
    GlobalGState.EndOutput();
    // GetObjectType answers 0 for a deleted handle, so getting OBJ_MEMDC shows that ending the
    // output didn't delete the caller's device context.
    EXPECT_EQ(GetObjectType(inner.dc), DWORD(OBJ_MEMDC));
}

TEST_F(GdiplusContext, PrintJobCallsReachTheAttachedDevice)
{
    // A memory device prints nothing: the platform's answer comes back.
    DOCINFOA info{};
    info.cbSize = int(sizeof info);
    // Zero or less is how GDI reports a failed print call. The check accepts any such value,
    // because the exact one is up to the platform.
    EXPECT_LE(ScreenGraphicsContext.StartDoc(&info), 0);
    EXPECT_LE(ScreenGraphicsContext.EndDoc(), 0);
    // With the output ended there is no device to ask, and the page calls answer 0. TearDown calls
    // EndOutput once more after this.
    surface.EndOutput();
    EXPECT_EQ(ScreenGraphicsContext.StartPage(), 0);
    EXPECT_EQ(ScreenGraphicsContext.EndPage(), 0);
}

TEST_F(GdiplusContext, ImagesFillTheirPageRectangleAndAMissingIconDrawsNothing)
{
    uint32_t pixels[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    GpBitmap* image = nullptr;
    // The stride of 8 is two pixels of four bytes. GDI+ uses this buffer without copying it, so
    // the array has to outlive the image, which is disposed of before the test returns.
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels), &image),
              Gdiplus::Ok);
    // Bottom-left corner at page (30, 30): device (10, 80); 60 VVPU are 20 pixels.
    ScreenGraphicsContext.DrawImage(image, 30, 30, 60, 60);
    const RECT ink = surface.InkBox();
    // Twenty pixels from device (10, 80), right and upwards, fill columns 10 to 29 and rows 60 to
    // 79. The far edges are exclusive.
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 29);
    EXPECT_EQ(ink.top, 60);
    EXPECT_EQ(ink.bottom, 79);
    EXPECT_EQ(surface.Pixel(15, 70), 0xFF0000u);
    surface.Clear();
    // An image with no width covers nothing and must leave the surface blank, not be raised to a
    // single pixel.
    ScreenGraphicsContext.DrawImage(image, 30, 30, 0, 60);
    EXPECT_TRUE(surface.IsBlank());
    GdipDisposeImage(image);

    EXPECT_FALSE(ScreenGraphicsContext.DrawIcon(30, 30, 54321));
    EXPECT_TRUE(surface.IsBlank());
}

TEST_F(GdiplusContext, PaperFillsTheViewAndThePageInTheirColour)
{
    ASSERT_TRUE(RegisterProgramWindowClasses());
    HWND frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 100, 80, frame, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(view, nullptr);
    SetMusicWindowItems(frame, view);
    TextureSettings& paper = GetPaperSettings();
    // The paper settings are shared, so the colour is kept here and written back at the end of the
    // test.
    const COLORREF white = paper.colour;
    paper.colour = 0x00FF00;

    // Page view: the page within the client area. Page (0, 0)-(60, -60) is
    // device (0, 90)-(20, 110); the client area is 100 x 80.
    const RECT area{0, 0, 120, 100};
    EXPECT_TRUE(ScreenGraphicsContext.DrawPaper(area, ERECT(0, 0, 60, -60)));
    // The page begins at device row 90, below the view's 80 rows. It stays unpainted although the
    // surface has 100 rows and the area passed in would allow it.
    EXPECT_TRUE(surface.IsBlank());
    EXPECT_TRUE(ScreenGraphicsContext.DrawPaper(area, ERECT(0, 210, 60, 150)));  // device (0, 20)-(20, 40)
    const RECT ink = surface.InkBox();
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 20);
    EXPECT_EQ(ink.right, 19);
    EXPECT_EQ(ink.bottom, 39);
    // Pure green reads the same as a COLORREF and as a surface pixel, so no byte swap is needed in
    // the comparison.
    EXPECT_EQ(surface.Pixel(5, 25), 0x00FF00u);

    paper.colour = white;
    SetMusicWindowItems(nullptr, nullptr);
    DestroyWindow(frame);
}

TEST(GdiplusScreenOutput, AWindowlessAttachAcquiresTheMusicViewAndGivesItBack)
{
    ASSERT_TRUE(RegisterProgramWindowClasses());
    HWND frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 60, 40, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 60, 40, frame, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(view, nullptr);
    SetMusicWindowItems(frame, view);
    // This test runs without the fixture, so it saves the global state itself and puts it back at
    // the end.
    const GState saved = GlobalGState;

    // No window is named, so the attach falls back on the registered music view. That is why the
    // window items are set first.
    ASSERT_TRUE(ScreenGraphicsContext.AttachWindowDC(nullptr, 100.0f));
    HDC acquired = ScreenGraphicsContext.GetDeviceHandle();
    ASSERT_NE(acquired, nullptr);
    const RECT all{0, 0, 60, 40};
    // Filling through the lent handle and then reading the view's own pixels shows that the handle
    // really draws into that window.
    FillRect(acquired, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ScreenGraphicsContext.ReleaseDeviceHandle(acquired);
    int width = 0;
    int height = 0;
    int stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(view, &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    // The mask drops the top byte, which carries no colour, so the comparison tests black alone.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(pixels)[0] & 0xFFFFFFu, 0u);  // drawn into the view

    ScreenGraphicsContext.ReleaseScreenDC();
    EXPECT_FALSE(ScreenGraphicsContext.HasDevice());
    // The handle is kept just as a value to probe with: GetDeviceCaps answers 0 for one that is no
    // longer valid.
    EXPECT_EQ(GetDeviceCaps(acquired, LOGPIXELSX), 0) << "the view's device context was given back";

    GlobalGState = saved;
    SetMusicWindowItems(nullptr, nullptr);
    DestroyWindow(frame);
}

// Without a main window, the resolution a release leaves is the one a fresh
// screen device answers, whether the device given back was the screen's or a
// window's; a window's device counts one paint as it goes.
TEST(GdiplusScreenOutput, AReleaseWithoutAMainWindowLeavesTheScreensResolution)
{
    // The expected resolution depends on there being no main window, so a handle left over from
    // another test has to stop this one here.
    ASSERT_EQ(MainWindowHandle, nullptr);
    HDC fresh = GetDC(nullptr);
    ASSERT_NE(fresh, nullptr);
    // The value is cut to 16 unsigned bits before it is widened, so that the expectation has the
    // same form as the number compared with it.
    const int32_t screenX = int32_t(uint16_t(GetDeviceCaps(fresh, LOGPIXELSX)));
    const int32_t screenY = int32_t(uint16_t(GetDeviceCaps(fresh, LOGPIXELSY)));
    ReleaseDC(nullptr, fresh);
    const GState saved = GlobalGState;
    EGraphicsContextHardGDIplus& context = ScreenGraphicsContext;

    // No music view is registered yet, so this acquires the screen's device; after
    // SetMusicWindowItems below, the same call acquires the view's.
    ASSERT_TRUE(context.AcquireScreenDC(0.0f));
    HDC acquired = context.GetDeviceHandle();
    ASSERT_NE(acquired, nullptr);
    context.ReleaseDeviceHandle(acquired);
    // Both resolutions are overwritten with unequal values foreign to the screen, so the checks
    // pass only if the release writes them anew and keeps x and y apart.
    context.deviceResolutionX = 600;
    context.deviceResolutionY = 300;
    const unsigned paints = StvGdiWindowPaintSerial();
    context.ReleaseScreenDC();
    EXPECT_FALSE(context.HasDevice());
    EXPECT_EQ(GetDeviceCaps(acquired, LOGPIXELSX), 0) << "the screen's device context was given back";
    EXPECT_EQ(context.deviceResolutionX, screenX);
    EXPECT_EQ(context.deviceResolutionY, screenY);
    // Giving back the screen's device counts no paint, whereas giving back the view's adds exactly
    // one below.
    EXPECT_EQ(StvGdiWindowPaintSerial(), paints);

    ASSERT_TRUE(RegisterProgramWindowClasses());
    HWND frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 60, 40, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 60, 40, frame, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(view, nullptr);
    SetMusicWindowItems(frame, view);
    ASSERT_TRUE(context.AcquireScreenDC(0.0f));
    acquired = context.GetDeviceHandle();
    ASSERT_NE(acquired, nullptr);
    context.ReleaseDeviceHandle(acquired);
    context.deviceResolutionX = 600;
    context.deviceResolutionY = 300;
    const unsigned viewPaints = StvGdiWindowPaintSerial();
    context.ReleaseScreenDC();
    EXPECT_FALSE(context.HasDevice());
    EXPECT_EQ(GetDeviceCaps(acquired, LOGPIXELSX), 0) << "the view's device context was given back";
    EXPECT_EQ(context.deviceResolutionX, screenX);
    EXPECT_EQ(context.deviceResolutionY, screenY);
    EXPECT_EQ(StvGdiWindowPaintSerial(), viewPaints + 1);

    GlobalGState = saved;
    SetMusicWindowItems(nullptr, nullptr);
    DestroyWindow(frame);
}

TEST(TrueTypeTables, TheCursorReadsBigEndianAndStopsAtTheEnd)
{
    const uint8_t bytes[7] = {0x12, 0x34, 0x80, 0x00, 0x00, 0x01, 0xFF};
    BigEndianCursor cursor(bytes, sizeof bytes);
    EXPECT_EQ(cursor.ReadU16(), 0x1234);
    EXPECT_EQ(cursor.ReadU32(), 0x80000001u);
    EXPECT_TRUE(cursor.IsGood());
    // A read that doesn't fit answers zero, clears the good state and consumes nothing, so the
    // position stays at 6.
    EXPECT_EQ(cursor.ReadU16(), 0);  // one byte left
    EXPECT_FALSE(cursor.IsGood());
    EXPECT_EQ(cursor.GetPosition(), 6u);
    EXPECT_TRUE(cursor.Seek(2));
    // Seeking works again after a failed read. The bytes 0x80 0x00 are 0x8000, which is -32768 as
    // a signed value, and the cursor is then at 4.
    EXPECT_EQ(cursor.ReadS16(), int16_t(-32768));
    EXPECT_FALSE(cursor.Seek(8));
    EXPECT_FALSE(cursor.Skip(5));
    // Neither the seek to 8 nor the skip of 5 fits into 7 bytes, and both leave the position at 4.
    // Skipping 3 then lands exactly on the end, which is allowed.
    EXPECT_TRUE(cursor.Skip(3));
    EXPECT_EQ(cursor.Remaining(), 0u);
}

TEST(TrueTypeTables, AFontWithoutTheTableAnswersFalse)
{
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTA log{};
    log.lfHeight = -16;
    std::strcpy(log.lfFaceName, "DejaVu Sans");
    HFONT font = CreateFontIndirectA(&log);
    HGDIOBJ previous = SelectObject(dc, font);
    CTTtoT1 converter;
    // The converter reads its tables from whatever font is selected into this device context, so
    // the font must be selected first and stay so until the last read.
    converter.SetDeviceContext(dc);
    EXPECT_FALSE(converter.LoadTable("zzzz"));
    // The failed lookup just before must not spoil this one. The head table of a TrueType font has
    // a fixed size of 54 bytes, which the cursor reports.
    EXPECT_TRUE(converter.LoadTable("head"));
    EXPECT_EQ(converter.GetCursor().GetSize(), 54u);
    std::string name;
    EXPECT_TRUE(converter.GetPostScriptName(&name));
    EXPECT_EQ(name, "DejaVuSans");
    TTNameRecord family;
    EXPECT_TRUE(converter.FindNameRecord(1, 0, 0, 1, &family));
    // Name ID 1 in a font's name table is the family name and keeps its space, unlike the
    // PostScript name above.
    EXPECT_EQ(family.text, "DejaVu Sans");
    // A font mustn't be deleted while it is selected into a device context, so the earlier one
    // goes back first.
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
}

}  // namespace gdiplus_context_test
