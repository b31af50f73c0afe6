// The GDI context's device-context wrapper: pens and brushes made only when
// asked for, nested bindings of window, screen and printer device contexts
// with what they give back, and nested paths.
#include "velmar/graphics/stavio_dc.h"

#include <gtest/gtest.h>

#include "velmar/util/app_globals.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/util/music_window.h"
#include "support/graphics_state_guard.h"
#include "support/screen_surface.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace stavio_dc_test {

namespace {

// COLORREF keeps red in its lowest byte, so kRed is 0x0000FF; the surface's Pixel() answers with
// red in the highest of three bytes, which is why the same red is compared there as 0xFF0000.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A wrapper bound to a white memory device of the test's own.
class WrapperOnMemory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wrapper.AttachDevice(surface.dc, false)); }
    void TearDown() override
    {
        // Unwinds to depth 0 however many bindings a test leaves, including none when it stops
        // early. The loop ends only if each detach lowers the depth.
        while (wrapper.GetBindingDepth() > 0)
            wrapper.DetachDevice();
    }
    HGDIOBJ SelectedPen() const { return GetCurrentObject(surface.dc, OBJ_PEN); }
    HGDIOBJ SelectedBrush() const { return GetCurrentObject(surface.dc, OBJ_BRUSH); }

    // Members are destroyed in reverse order: the wrapper goes first, while the surface's device
    // still exists, and the guard last. Keep this order when adding members.
    GraphicsStateGuard guard;
    MemorySurface surface{60, 40};
    StavioDC wrapper;
};

// A main window and a current music window whose view the screen binding takes.
class WrapperOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterProgramWindowClasses());
        mainFrame = CreateWindowExA(0, kSelHandleWindowClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                    nullptr, nullptr, nullptr);
        musicFrame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_CHILD, 0, 0, 100, 80, mainFrame, nullptr,
                                     nullptr, nullptr);
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 100, 80, musicFrame, nullptr,
                               nullptr, nullptr);
        SetMusicWindowItems(musicFrame, view);
    }
    void TearDown() override
    {
        // The global window items are cleared before the windows they name are destroyed.
        // Destroying the main frame takes its child and grandchild windows with it, so musicFrame
        // and view need no call of their own.
        SetMusicWindowItems(nullptr, nullptr);
        DestroyWindow(mainFrame);
        ScreenGraphicsContext.fontState.Reset();
    }

    GraphicsStateGuard guard;
    HWND mainFrame = nullptr;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
};

}  // namespace

TEST_F(WrapperOnMemory, TheSameCustomPenIsMadeOnceAndBrushesAtEverySetting)
{
    wrapper.SetCustomPen(PS_SOLID, 3, kRed);
    const HGDIOBJ pen = SelectedPen();
    LOGPEN description{};
    ASSERT_EQ(GetObjectA(pen, int(sizeof description), &description), int(sizeof description));
    EXPECT_EQ(description.lopnColor, kRed);
    wrapper.SetCustomPen(PS_SOLID, 3, kRed);
    EXPECT_EQ(SelectedPen(), pen) << "an equal pen is not made again";
    wrapper.SetCustomPen(PS_SOLID, 4, kRed);
    EXPECT_NE(SelectedPen(), pen);

    wrapper.SetSolidBrush(kBlue);
    const HGDIOBJ brush = SelectedBrush();
    wrapper.SetSolidBrush(kBlue);
    EXPECT_NE(SelectedBrush(), brush) << "brushes are made at every setting";
    // GetObjectType gives 0 for a handle that no longer names an object; later tests use the same
    // check for deleted and released device contexts.
    EXPECT_EQ(GetObjectType(brush), 0u) << "the replaced brush is deleted";
}

TEST_F(WrapperOnMemory, APenColourMakesAStockPenASolidPenOnePixelWide)
{
    wrapper.SetStockPen(WHITE_PEN);
    EXPECT_EQ(SelectedPen(), GetStockObject(WHITE_PEN));
    wrapper.SetPenColor(kGreen);
    const PenRecord& solid = wrapper.GetPen();
    // Stock number 0 stands for no stock pen here. WHITE_PEN is 6, so the record cannot be
    // mistaken for the pen set before.
    EXPECT_EQ(solid.stock, 0);
    EXPECT_EQ(solid.style, PS_SOLID);
    EXPECT_EQ(solid.width, 1);
    EXPECT_EQ(solid.colour, kGreen);
    wrapper.SetCustomPen(PS_DOT, 5, kRed);
    wrapper.SetPenColor(kBlue);
    EXPECT_EQ(wrapper.GetPen().style, PS_DOT);
    EXPECT_EQ(wrapper.GetPen().width, 5);
    EXPECT_EQ(wrapper.GetPen().colour, kBlue);
}

TEST_F(WrapperOnMemory, TheTextColourReachesTheDeviceOnlyWhenRealised)
{
    EXPECT_EQ(GetTextColor(surface.dc), RGB(0, 0, 0));
    wrapper.SetWantedTextColor(kRed);
    EXPECT_EQ(GetTextColor(surface.dc), RGB(0, 0, 0));
    EXPECT_EQ(wrapper.GetTextColor(), kRed);
    wrapper.RealizeTextColor();
    EXPECT_EQ(GetTextColor(surface.dc), kRed);
    wrapper.SetTextColorNow(kBlue);
    EXPECT_EQ(GetTextColor(surface.dc), kBlue);
}

TEST_F(WrapperOnMemory, NestedPathsOpenAndCloseOneGdiPath)
{
    wrapper.SetCustomPen(PS_SOLID, 1, kRed);
    EXPECT_TRUE(wrapper.BeginPathNested());
    wrapper.MoveTo(5, 5);
    wrapper.LineTo(50, 5);
    // GDI's BeginPath discards a path already open on the device, so the inner call may only
    // count; a second real BeginPath would lose the line at y 5.
    EXPECT_TRUE(wrapper.BeginPathNested());
    wrapper.MoveTo(5, 15);
    wrapper.LineTo(50, 15);
    EXPECT_TRUE(wrapper.EndPathNested());
    EXPECT_EQ(wrapper.GetPathDepth(), 1);
    // This line is recorded after the inner end. It reaches the stroke only if that end lowered
    // the depth from 2 to 1 and left the GDI path open.
    wrapper.MoveTo(5, 25);
    wrapper.LineTo(50, 25);
    EXPECT_TRUE(wrapper.EndPathNested());
    EXPECT_EQ(wrapper.GetPathDepth(), 0);
    EXPECT_TRUE(surface.IsBlank()) << "figures of a path are drawn when it is stroked";
    EXPECT_TRUE(wrapper.StrokePath());
    // x 20 lies inside all three lines, which run from 5 to 50, and the pen is one pixel wide, so
    // a red pixel on each row shows that its figure was kept.
    for (int y : {5, 15, 25})
        EXPECT_EQ(surface.Pixel(20, y), 0xFF0000u) << y;
}

TEST_F(WrapperOnMemory, ACallersDeviceIsRestoredAndKeptAtDetach)
{
    // SetUp() has already bound the device; it is detached so that the colour and alignment set
    // next are the caller's own at the time of binding.
    wrapper.DetachDevice();
    SetTextColor(surface.dc, kGreen);
    SetTextAlign(surface.dc, TA_TOP);
    const HGDIOBJ callersPen = GetCurrentObject(surface.dc, OBJ_PEN);
    ASSERT_TRUE(wrapper.AttachDevice(surface.dc, true));
    EXPECT_EQ(GetTextAlign(surface.dc), UINT(TA_BASELINE));
    wrapper.SetCustomPen(PS_SOLID, 2, kRed);
    wrapper.SetTextColorNow(kRed);
    wrapper.DetachDevice();
    EXPECT_EQ(wrapper.GetSafeHdc(), nullptr);
    EXPECT_EQ(GetObjectType(surface.dc), DWORD(OBJ_MEMDC)) << "the caller's device is not deleted";
    EXPECT_EQ(GetTextColor(surface.dc), kGreen);
    EXPECT_EQ(GetTextAlign(surface.dc), UINT(TA_TOP));
    EXPECT_EQ(GetCurrentObject(surface.dc, OBJ_PEN), callersPen);
    ASSERT_TRUE(wrapper.AttachDevice(surface.dc, false));
}

TEST(StavioDCPrinter, APrinterDeviceMadeHereIsDeletedAtDetach)
{
    GraphicsStateGuard guard;
    StavioDC wrapper;
    SetCurrentPrinter(nullptr, nullptr, nullptr);
    // A binding that fails must not add an entry: after both refusals the depth is still 0, so no
    // detach is owed.
    EXPECT_FALSE(wrapper.CreatePrinterDC(false)) << "no printer chosen";
    EXPECT_FALSE(wrapper.AttachDevice(nullptr, false));
    EXPECT_EQ(wrapper.GetBindingDepth(), 0);

    SetCurrentPrinter("winspool", "Stavio Test Printer", nullptr);
    ASSERT_TRUE(wrapper.CreatePrinterDC(false));
    HDC printer = wrapper.GetSafeHdc();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetTextAlign(printer), UINT(TA_BASELINE));
    wrapper.DetachDevice();
    EXPECT_EQ(GetObjectType(printer), 0u);
    EXPECT_EQ(wrapper.GetBindingDepth(), 0);
    SetCurrentPrinter(nullptr, nullptr, nullptr);
}

TEST(StavioDCStack, PoppingAnEmptyStackChangesNothing)
{
    GraphicsStateGuard guard;
    StavioDC wrapper;
    const float scale = GlobalGState.GetScale();
    EXPECT_EQ(wrapper.PopContext(), nullptr);
    EXPECT_EQ(wrapper.ReleaseScreen(), 0);
    EXPECT_EQ(GlobalGState.GetScale(), scale);
    EXPECT_FALSE(wrapper.PushContext(nullptr, nullptr));
}

TEST_F(WrapperOnScreen, NestedScreenBindingsGiveBackScalesKindAndFontState)
{
    // 125 and 90 differ from each other and from the 200 and 50 used by the bindings, so a value
    // that comes back can have only one source.
    GlobalGState.SetScale(125.0f, true, true);
    GlobalGState.SetFontScaling(90.0f, true);
    GlobalGState.SetOutputKind(kOutputScreen);
    ScreenGraphicsContext.fontState.SetFont(FONTSPEC{3, 12, 0});
    const CONTEXTFONTSTATE before = ScreenGraphicsContext.fontState;

    StavioDC wrapper;
    ASSERT_TRUE(wrapper.AcquireScreen(200.0f));
    HDC outer = wrapper.GetSafeHdc();
    EXPECT_EQ(GlobalGState.GetScale(), 200.0f);
    EXPECT_EQ(GlobalGState.GetFontScaling(), 200.0f);
    EXPECT_EQ(ScreenGraphicsContext.fontState.font.fontId, 0) << "the screen font state starts afresh";
    // Changed between the two bindings so that each level has its own kind to give back: offscreen
    // for the inner release, screen for the outer.
    GlobalGState.SetOutputKind(kOutputOffscreen);
    ASSERT_TRUE(wrapper.AcquireScreen(50.0f));
    HDC inner = wrapper.GetSafeHdc();
    EXPECT_NE(inner, outer);
    EXPECT_EQ(wrapper.GetBindingDepth(), 2);

    EXPECT_EQ(wrapper.ReleaseScreen(), 1);
    EXPECT_EQ(GetObjectType(inner), 0u) << "the inner device context is released first";
    EXPECT_NE(GetObjectType(outer), 0u);
    EXPECT_EQ(wrapper.GetSafeHdc(), outer);
    // The inner release returns to the outer binding's 200, not to the 125 from before both.
    EXPECT_EQ(GlobalGState.GetScale(), 200.0f);
    EXPECT_EQ(GlobalGState.GetOutputKind(), kOutputOffscreen);

    EXPECT_EQ(wrapper.ReleaseScreen(), 1);
    EXPECT_EQ(GetObjectType(outer), 0u);
    EXPECT_EQ(wrapper.GetSafeHdc(), nullptr);
    EXPECT_EQ(GlobalGState.GetScale(), 125.0f);
    EXPECT_EQ(GlobalGState.GetFontScaling(), 90.0f);
    EXPECT_EQ(GlobalGState.GetOutputKind(), kOutputScreen);
    EXPECT_EQ(ScreenGraphicsContext.fontState.font, before.font);
    EXPECT_EQ(ScreenGraphicsContext.fontState.pointSize, before.pointSize);
}

TEST_F(WrapperOnScreen, AWindowBindingSetsUpTheDeviceForScreenOutput)
{
    // A memory device is passed as the window's device context, so that what the binding sets can
    // be read back from it.
    MemorySurface window{40, 30};
    StavioDC wrapper;
    const float scale = GlobalGState.GetScale();
    ASSERT_TRUE(wrapper.AttachWindow(window.dc, 0.0f));
    EXPECT_EQ(GlobalGState.GetScale(), scale) << "scale 0 keeps the scales";
    EXPECT_EQ(GetBkMode(window.dc), TRANSPARENT);
    EXPECT_EQ(GetTextAlign(window.dc), UINT(TA_BASELINE));
    EXPECT_EQ(GetTextColor(window.dc), COLORREF(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_EQ(GetCurrentObject(window.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    // The result tells whether a device context was released: 1 for those AcquireScreen() got, 0
    // here and on an empty stack.
    EXPECT_EQ(wrapper.ReleaseScreen(), 0) << "the caller's device context is not released";
    EXPECT_EQ(GetObjectType(window.dc), DWORD(OBJ_MEMDC));
}

}  // namespace stavio_dc_test
