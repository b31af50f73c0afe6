// The toolbox's bitmap button with a transparent colour: the picture laid
// over the face and the pressed face that its window shows, the window fitted
// to the picture, and the faces taken back from the window before they go.
#include "mfc/oxbitmapbutton.h"

#include <gtest/gtest.h>

#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace user_mfc_bitmap_button_test {

namespace {

constexpr int kButtonId = 40;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(200, 0, 0);

// Gives each test a parent window, an owner-drawn button in it and a small picture with known
// pixels. The tests attach their own COXBitmapButton to the button.
class BitmapButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "BitmapButtonParent";
        ASSERT_NE(RegisterClassA(&wc), 0);
        parent = CreateWindowExA(0, "BitmapButtonParent", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        button = CreateWindowExA(0, "BUTTON", "caption", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 60, 50,
                                 parent, reinterpret_cast<HMENU>(INT_PTR(kButtonId)), nullptr, nullptr);
        ASSERT_NE(button, nullptr);
        // A 6 x 4 picture: white with a column of ink at x 2.
        picture = CreateBitmap(6, 4, 1, 32, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                SetPixel(dc, x, y, x == 2 ? kInk : kWhite);
        // The picture must be selected out again before the tests use it, since a bitmap can be in
        // only one memory context at a time.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    void TearDown() override
    {
        // Destroying the parent takes the button along, and must come first: a class can't be
        // unregistered while a window of it exists.
        DestroyWindow(parent);
        UnregisterClassA("BitmapButtonParent", nullptr);
        DeleteObject(picture);
    }
    // Reads one pixel through a context of its own, and leaves the bitmap unselected for the next
    // reader. The bitmap must not be selected elsewhere during the call.
    static COLORREF PixelOf(HBITMAP bitmap, int x, int y)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const COLORREF pixel = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return pixel;
    }
    HWND parent = nullptr;
    HWND button = nullptr;
    HBITMAP picture = nullptr;
};

}  // namespace

TEST_F(BitmapButton, TheTransparentColourShowsTheFaceAndThePressedFace)
{
    COXBitmapButton owner;
    ASSERT_TRUE(owner.SubclassDlgItem(kButtonId, parent));
    // Two faces are built from the picture, with white replaced by the button face colour in one
    // and by the shadow colour in the other. The ink column at x 2 is kept in both.
    owner.SetImage(picture, kWhite);
    EXPECT_EQ(owner.GetTransparentColor(), kWhite);
    HBITMAP face = reinterpret_cast<HBITMAP>(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
    HBITMAP pressed = StvGetButtonPressedImage(button);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(PixelOf(face, 0, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelOf(face, 2, 3), kInk);
    EXPECT_EQ(PixelOf(pressed, 5, 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelOf(pressed, 2, 0), kInk);
    EXPECT_EQ(PixelOf(picture, 0, 0), kWhite) << "the picture itself stays as it was";
}

TEST_F(BitmapButton, WithoutATransparentColourTheWindowKeepsItsOwnPicture)
{
    COXBitmapButton owner;
    ASSERT_TRUE(owner.SubclassDlgItem(kButtonId, parent));
    owner.SetImage(picture);
    EXPECT_EQ(owner.GetTransparentColor(), OXBB_NO_TRANSPARENT_COLOR);
    // Without a transparent colour no face is handed to the window, so it reports no image,
    // although the object still returns the picture.
    EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_EQ(owner.GetImage(), picture);
}

TEST_F(BitmapButton, TheWindowIsFittedToThePictureInsideItsFrame)
{
    COXBitmapButton owner;
    EXPECT_FALSE(owner.SizeToImage()) << "no window";
    ASSERT_TRUE(owner.SubclassDlgItem(kButtonId, parent));
    EXPECT_FALSE(owner.SizeToImage()) << "no picture";
    owner.SetImage(picture, kWhite);
    EXPECT_TRUE(owner.SizeToImage());
    RECT place{};
    GetWindowRect(button, &place);
    // The 6 x 4 picture gains two pixels each way for the frame, giving 8 x 6 in place of the
    // original 60 x 50.
    EXPECT_EQ(place.right - place.left, 8);
    EXPECT_EQ(place.bottom - place.top, 6);
}

TEST_F(BitmapButton, ANewPictureOrTheButtonsEndTakesTheFacesBackFromTheWindow)
{
    {
        COXBitmapButton owner;
        ASSERT_TRUE(owner.SubclassDlgItem(kButtonId, parent));
        owner.SetImage(picture, kWhite);
        // With ink as the transparent colour the roles swap: the column at x 2 now shows the face
        // colour and the white pixels stay white.
        owner.SetImage(picture, kInk);
        const LRESULT second = SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0);
        ASSERT_NE(second, 0);
        EXPECT_EQ(PixelOf(reinterpret_cast<HBITMAP>(second), 2, 0), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(PixelOf(reinterpret_cast<HBITMAP>(second), 0, 0), kWhite);
        owner.SetImage(picture);
        EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        // Set once more so that the destructor has faces to take back. The button window outlives
        // the object here, so it would otherwise be left holding them.
        owner.SetImage(picture, kWhite);
    }
    ASSERT_TRUE(IsWindow(button));
    EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_EQ(StvGetButtonPressedImage(button), nullptr);
}

}  // namespace user_mfc_bitmap_button_test
