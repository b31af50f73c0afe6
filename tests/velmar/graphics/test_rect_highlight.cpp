// Rectangle highlighting in the music view: inversion, frames, repainting
// from an off-screen copy in the selection look, the collected device
// rectangles, and the scales of the graphics state around a highlighter.
#include "velmar/graphics/rect_highlighter.h"

#include <gtest/gtest.h>

#include <vector>

#include "velmar/util/app_globals.h"
#include "velmar/services/view_services.h"
#include "velmar/util/music_window.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/graphics/update_rect_list.h"
#include "support/graphics_state_guard.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/erect.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace rect_highlight_test {

namespace {

constexpr int kViewWidth = 120;
constexpr int kViewHeight = 80;
constexpr int32_t kYBase = 80;
// At 100 percent and 96 pixels per inch a pixel is 3 VVPU, 192 in 1/64 VVPU.
constexpr int32_t kPixel64 = 192;
constexpr COLORREF kRed = RGB(255, 0, 0);

// A COLORREF keeps red in its low byte, while a window pixel keeps blue there, so the outer bytes
// change places and green stays. RGB(0x20, 0x40, 0x60) is 0x604020 as a COLORREF and 0x204060 as a
// pixel.
uint32_t PixelOf(COLORREF colour)
{
    return (uint32_t(colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// A main window with a music window whose view is a white 120 x 80 surface
// with a red band, the graphics state at 100 percent with device y 80 at
// page y 0, and no screen display list.
class RectHighlighting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CreateWindowExA fails for an unregistered class, so registration has to come first.
        ASSERT_TRUE(RegisterProgramWindowClasses());
        mainFrame = CreateWindowExA(0, kSelHandleWindowClass, "main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                    nullptr, nullptr, nullptr);
        musicFrame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_CHILD, 0, 0, kViewWidth, kViewHeight,
                                     mainFrame, nullptr, nullptr, nullptr);
        // The three windows are nested, view inside music window inside main window, so destroying
        // the main window at the end takes the other two with it.
        view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, kViewWidth, kViewHeight, musicFrame,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(view, nullptr);
        // The main window handle and the screen display list are global. Their old values are kept
        // and put back after each test.
        savedMain = MainWindowHandle;
        MainWindowHandle = mainFrame;
        SetMusicWindowItems(musicFrame, view);
        savedList = GetScreenDisplayList();
        SetScreenDisplayList(nullptr);

        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.viewScale = 100.0f;
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(kYBase);

        HDC dc = GetDC(view);
        RECT client{0, 0, kViewWidth, kViewHeight};
        // The tests work with the client size the window really has, not with the size that was
        // asked for.
        GetClientRect(view, &client);
        viewWidth = client.right;
        viewHeight = client.bottom;
        PatBlt(dc, 0, 0, viewWidth, viewHeight, WHITENESS);
        HBRUSH red = CreateSolidBrush(kRed);
        // FillRect leaves out the bottom edge, so the red band covers rows 10 to 19. Row 8 is
        // white and row 15 is red in the checks of the tests.
        const RECT band{0, 10, viewWidth, 20};
        FillRect(dc, &band, red);
        DeleteObject(red);
        ReleaseDC(view, dc);
    }
    void TearDown() override
    {
        // The globals stop referring to the windows of this test before those windows are
        // destroyed.
        SetScreenDisplayList(savedList);
        SetMusicWindowItems(nullptr, nullptr);
        MainWindowHandle = savedMain;
        DestroyWindow(mainFrame);
    }

    // The page rectangle (1/64 VVPU) of a device rectangle of the view.
    static ERECT PageRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        // Page y grows upwards from device row 80, so the top edge gets the larger value. The
        // device rectangle 5, 5, 40, 30 becomes left 960, top 14400, right 7680, bottom 9600.
        return ERECT(left * kPixel64, (kYBase - top) * kPixel64, right * kPixel64, (kYBase - bottom) * kPixel64);
    }
    uint32_t ViewPixel(int x, int y) const
    {
        int w = 0, h = 0, stride = 0;
        const BYTE* pixels = StvGdiGetWindowPixels(view, &w, &h, &stride);
        if (!pixels || x >= w || y >= h)
            return 0xDEADBEEF;
        // The stride is in bytes, so the row is found on the byte pointer before the cast to
        // 32-bit pixels.
        return reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0x00FFFFFFu;
    }
    // A row by row copy of the whole view, used to prove that a call left every pixel as it was.
    std::vector<uint32_t> ViewPixels() const
    {
        std::vector<uint32_t> all;
        for (int y = 0; y < viewHeight; ++y)
            for (int x = 0; x < viewWidth; ++x)
                all.push_back(ViewPixel(x, y));
        return all;
    }

    GraphicsStateGuard guard;
    HWND mainFrame = nullptr;
    HWND musicFrame = nullptr;
    HWND view = nullptr;
    HWND savedMain = nullptr;
    DISPLIST* savedList = nullptr;
    int viewWidth = 0;
    int viewHeight = 0;
};

}  // namespace

TEST_F(RectHighlighting, InvertingTwiceRestoresTheView)
{
    const std::vector<uint32_t> before = ViewPixels();
    const ERECT rect = PageRect(5, 5, 40, 30);
    rect.Highlight(kHighlightInvert, nullptr, nullptr);
    EXPECT_EQ(ViewPixel(10, 8), 0x000000u) << "white inverts to black";
    EXPECT_EQ(ViewPixel(10, 15), 0x00FFFFu) << "red inverts to cyan";
    EXPECT_EQ(ViewPixel(50, 8), 0xFFFFFFu) << "outside the rectangle";
    // Inversion undoes itself: red 0xFF0000 becomes 0x00FFFF and then 0xFF0000 again. This lets a
    // caller remove a highlight without having saved what was below it.
    rect.Highlight(kHighlightInvert, nullptr, nullptr);
    EXPECT_EQ(ViewPixels(), before);
}

TEST_F(RectHighlighting, AFrameWithoutColourDrawsNothingButIsCollected)
{
    const std::vector<uint32_t> before = ViewPixels();
    UpdateRectList list;
    const ERECT rect = PageRect(5, 5, 40, 30);
    RectHighlighter frame(kHighlightFrame);
    // The answer of 1 says that the rectangle was handled, not that something was drawn. Without a
    // colour the view stays as it is.
    EXPECT_EQ(rect.HighlightWith(kHighlightFrame, &frame, nullptr, &list), 1);
    EXPECT_EQ(ViewPixels(), before);
    ASSERT_EQ(list.GetCount(), 1);
    // The list holds device pixels, not page units: top 14400 / 192 = 75 rows above the base, and
    // 80 - 75 = 5.
    EXPECT_EQ(list[0], (EHRECT{5, 5, 40, 30}));

    const COLORREF blue = RGB(0, 0, 255);
    rect.HighlightWith(kHighlightFrame, &frame, &blue, &list);
    // This point lies on the left edge, x 5, below the red band, where the view was white before.
    // The point checked next has the same row but lies inside.
    EXPECT_EQ(ViewPixel(5, 25), 0x0000FFu);
    EXPECT_EQ(ViewPixel(20, 25), 0xFFFFFFu) << "a frame, not a fill";
    EXPECT_EQ(list.GetCount(), 2) << "appended, not merged";
}

TEST_F(RectHighlighting, AnEmptyRectangleTouchesNeitherViewNorList)
{
    const std::vector<uint32_t> before = ViewPixels();
    UpdateRectList list;
    RectHighlighter invert(kHighlightInvert);
    // A default rectangle is empty, and the answer is 0 instead of 1, which tells the caller that
    // nothing was added to the list.
    EXPECT_EQ(ERECT().HighlightWith(kHighlightInvert, &invert, nullptr, &list), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(ViewPixels(), before);
}

TEST_F(RectHighlighting, OneSelectedLookHighlighterRepaintsManyRectanglesAndTheScalesComeBack)
{
    // Two different values, neither of them 100, so the checks at the end would notice a scale
    // that was not put back or was mixed up with the other.
    GlobalGState.SetScale(150.0f, true, true);
    GlobalGState.SetFontScaling(80.0f, true);
    const ERECT first = PageRect(5, 5, 30, 30);
    const ERECT second = PageRect(60, 40, 90, 70);
    const uint32_t highlight = PixelOf(GetSysColor(COLOR_HIGHLIGHT));
    {
        // The highlighter switches both scales to 100 for as long as it lives. The inner block
        // ends that life before the old scales are checked.
        RectHighlighter selected(kHighlightSelected);
        EXPECT_EQ(GlobalGState.GetScale(), 100.0f);
        EXPECT_EQ(GlobalGState.GetFontScaling(), 100.0f);
        ASSERT_NE(selected.GetSurface(), nullptr);
        UpdateRectList list;
        // Both calls use one highlighter and so one off-screen surface. The second rectangle must
        // come out right although the first has already been painted.
        EXPECT_EQ(first.HighlightWith(kHighlightSelected, &selected, nullptr, &list), 1);
        EXPECT_EQ(second.HighlightWith(kHighlightSelected, &selected, nullptr, &list), 1);
        EXPECT_EQ(list.GetCount(), 2);
    }
    EXPECT_EQ(ViewPixel(10, 10), highlight);
    EXPECT_EQ(ViewPixel(10, 15), highlight) << "the red band is repainted too";
    EXPECT_EQ(ViewPixel(70, 50), highlight);
    EXPECT_EQ(ViewPixel(45, 50), 0xFFFFFFu) << "between the rectangles";
    // The red band crosses the gap between the rectangles, which end at x 30 and start at x 60,
    // and must still be red there.
    EXPECT_EQ(ViewPixel(45, 15), 0xFF0000u);
    EXPECT_EQ(GlobalGState.GetScale(), 150.0f);
    EXPECT_EQ(GlobalGState.GetFontScaling(), 80.0f);
}

TEST_F(RectHighlighting, WithoutAMusicViewTheRepaintingModesDrawNothing)
{
    // The view window itself still exists and can be read; it is just no longer registered as the
    // music view.
    SetMusicWindowItems(nullptr, nullptr);
    const std::vector<uint32_t> before = ViewPixels();
    UpdateRectList list;
    for (int32_t mode : {kHighlightSelected, kHighlightNormal}) {
        RectHighlighter highlighter(mode);
        ASSERT_NE(highlighter.GetSurface(), nullptr);
        // The surface object exists even without a view, so a caller has to ask whether it is
        // valid and not just test the pointer.
        EXPECT_FALSE(highlighter.GetSurface()->IsValid());
        EXPECT_EQ(PageRect(5, 5, 30, 30).HighlightWith(mode, &highlighter, nullptr, &list), 1);
    }
    EXPECT_EQ(ViewPixels(), before);
    // One entry for each of the two modes: a rectangle is collected even where nothing could be
    // painted.
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(RectHighlighting, TheNormalLookRepaintsTheViewAsDrawn)
{
    // The view's paper, as the application's windows would draw it: one
    // colour over the whole copy.
    static const COLORREF kPaper = RGB(0x20, 0x40, 0x60);
    // Starts from the current services and replaces one function, so the others stay as they were.
    ViewServices views = GetViewServices();
    views.drawCurrentViewBackground = []() {
        // The device is looked up at the time of the call, because the highlighter has made its
        // off-screen copy the current output by then.
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        HDC dc = context ? context->GetDeviceHandle() : nullptr;
        ASSERT_NE(dc, nullptr);
        HBRUSH brush = CreateSolidBrush(kPaper);
        // Far larger than the view on every side, so the fill covers the copy wherever its origin
        // lies; the device clips the rest.
        const RECT all{-10000, -10000, 10000, 10000};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    };
    SetViewServices(&views);
    const ERECT rect = PageRect(5, 5, 40, 30);
    // Inverting first leaves visible changes in the view, so a repaint that did nothing would be
    // noticed.
    rect.Highlight(kHighlightInvert, nullptr, nullptr);
    ASSERT_EQ(ViewPixel(10, 8), 0x000000u);
    rect.Highlight(kHighlightNormal, nullptr, nullptr);
    SetViewServices(nullptr);
    // An empty display list draws nothing on the copy of the view, which
    // starts from the view's paper.
    EXPECT_EQ(ViewPixel(10, 8), PixelOf(kPaper));
    // The band was red in the view before. Paper here shows that the repaint is built from the
    // drawing function and not from the pixels already on the window.
    EXPECT_EQ(ViewPixel(10, 15), PixelOf(kPaper));
    EXPECT_EQ(ViewPixel(50, 15), 0xFF0000u) << "outside the rectangle";
}

}  // namespace rect_highlight_test
