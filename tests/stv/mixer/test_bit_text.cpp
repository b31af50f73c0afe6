// The mixer's text labels as a person sees them: drawn into the mixer's
// window in their style's colour, a name too wide for the label shortened
// once, and no label without its style's font.
#include "stv/mixer/bit_controls.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../../support/screen_surface.h"
#include "win32/winuser.h"

namespace bit_text_test {
namespace {

// Makes text labels inside a real window and checks the text they keep and the pixels they draw.
// The drawing goes into the parent's window, so pixels are read from parent_ and not from the
// label. A test creates the label, initialises it with a style and a width, sets its origin, and
// dispatches the waiting messages before it looks at the result. Creating the mixer fonts is left
// to each test, because one of them has to start without any.
class MixerLabelWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_TRUE(host_.Attach(parent_));
    }
    void TearDown() override
    {
        DeleteMixerFonts();
        host_.Detach();
        DestroyWindow(parent_);
    }
    static void DispatchPending()
    {
        MSG message{};
        // Runs until no message is left. A window that is never validated gets WM_PAINT again and
        // again, so painting must validate it or this loop does not end.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    int StyleWidth(int style, const char* text)
    {
        HDC dc = GetDC(parent_);
        // The mixer fonts must have been created, or the width would come from the DC's default
        // font.
        HGDIOBJ kept = SelectObject(dc, GetMixerFont(style));
        SIZE size{};
        GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
        SelectObject(dc, kept);
        ReleaseDC(parent_, dc);
        return size.cx;
    }
    HWND parent_ = nullptr;
    CWnd host_;
};

TEST_F(MixerLabelWindow, ALabelWithoutItsStylesFontIsNotMade)
{
    CBitText label;
    ASSERT_TRUE(label.Create(&host_));
    EXPECT_FALSE(label.Init(&host_, 22, 3, 40, "Piano"));
    ASSERT_TRUE(CreateMixerFonts());
    EXPECT_FALSE(label.Init(&host_, 22, 5, 40, "Piano")) << "no sixth style";
    // The same label succeeds now, so the two refusals left it usable.
    EXPECT_TRUE(label.Init(&host_, 22, 3, 40, "Piano"));
}

TEST_F(MixerLabelWindow, ATooWideNameIsShortenedOnceAndDrawnInTheStylesColour)
{
    ASSERT_TRUE(CreateMixerFonts());
    // Exactly the short form's width: the full name does not fit, the abbreviation does.
    const int width = StyleWidth(3, "Aco Grd Pno");
    CBitText label;
    ASSERT_TRUE(label.Create(&host_));
    ASSERT_TRUE(label.Init(&host_, 22, 3, width, "Acoustic Grand Piano"));
    label.SetTextOrigin(10, 20);
    DispatchPending();
    EXPECT_STREQ(label.Text(), "Aco Grd Pno");
    // Ink of the style's colour family (blue above red) inside the label's
    // rectangle on the mixer's window.
    const RECT box = label.TextRect();
    ASSERT_GT(box.bottom, box.top);
    int coloured = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const uint32_t pixel = WindowPixel(parent_, x, y);
            // Blue is the low byte and red is bits 16 to 23. Black, white and grey have equal
            // parts and cannot pass both tests.
            if ((pixel & 0xFF) > 0x80 && ((pixel >> 16) & 0xFF) < 0x80) {
                ++coloured;
            }
        }
    }
    EXPECT_GT(coloured, 0);
}

TEST_F(MixerLabelWindow, ANameThatFitsIsDrawnWhole)
{
    ASSERT_TRUE(CreateMixerFonts());
    CBitText label;
    ASSERT_TRUE(label.Create(&host_));
    ASSERT_TRUE(label.Init(&host_, 22, 3, StyleWidth(3, "Acoustic Grand Piano") + 2, "Acoustic Grand Piano"));
    label.SetTextOrigin(0, 0);
    DispatchPending();
    EXPECT_STREQ(label.Text(), "Acoustic Grand Piano");
}

}  // namespace
}  // namespace bit_text_test
