// The screen backend without a display: the headless screen keeps a record
// of each visible top-level window, composed pictures show a window with its
// children, keys and clicks translate as the window procedures expect, and
// the message loop gives the screen its turn.
#include "screen/screen.h"

#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace screen_test {
namespace {

// A window that fills itself with the colour in its user data.
LRESULT CALLBACK FilledProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        // The brush colour is read from the window's user data at each paint, so a test that
        // changes the user data sees the new colour only after another WM_PAINT. BeginPaint also
        // validates the update region; without it the window would stay due for painting and
        // WM_PAINT would keep coming.
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(COLORREF(GetWindowLongPtrW(window, GWLP_USERDATA)));
        FillRect(dc, &client, brush);
        // FillRect does not take ownership of the brush, so it is freed here, on each paint.
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Fixture for the tests that need windows. It registers one class that paints itself and one that
// leaves everything to DefWindowProcW, and it destroys what a test leaves behind, so no window
// reaches the next test's stacking or screen records.
class Screen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before each test and nothing unregisters the classes, so later runs register
        // the same names again; the result is ignored for that reason.
        WNDCLASSW filled{};
        filled.lpfnWndProc = FilledProc;
        filled.lpszClassName = u"ScreenTestFilled";
        RegisterClassW(&filled);
        WNDCLASSW plain{};
        plain.lpfnWndProc = DefWindowProcW;
        // A class background may be a system colour index plus one in place of a brush handle. The
        // one is added so that colour index 0 does not look like a null brush.
        plain.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(COLOR_APPWORKSPACE + 1));
        plain.lpszClassName = u"ScreenTestPlain";
        RegisterClassW(&plain);
    }
    void TearDown() override
    {
        // The IsWindow check is needed because some tests destroy windows themselves, and because
        // destroying a parent or owner takes its children and owned windows with it. The list is
        // in creation order, so parents come first and their children are usually gone when their
        // turn comes.
        for (HWND window : made_)
            if (IsWindow(window))
                DestroyWindow(window);
    }
    // Takes the place as edges, while CreateWindowExW wants a size: RECT{10, 20, 40, 50} becomes a
    // 30 by 30 window at (10, 20). For a WS_CHILD window the place is relative to the parent's
    // client area; for a popup, `parent` is the owner and the place is on the screen.
    HWND Make(const char16_t* cls, DWORD style, RECT r, HWND parent, COLORREF colour)
    {
        HWND window = CreateWindowExW(0, cls, u"Picture", style, int(r.left), int(r.top), int(r.right - r.left),
                                      int(r.bottom - r.top), parent, nullptr, nullptr, nullptr);
        // The colour is stored only after creation, so a paint during CreateWindowExW would still
        // find 0 in the user data. Tests paint explicitly after this call.
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(colour));
        // Windows created without Make must be added to this list by the test itself, as the combo
        // box tests do, to be cleaned up on the same terms.
        made_.push_back(window);
        return window;
    }
    std::vector<HWND> made_;
};

TEST_F(Screen, UnitTestsGetTheHeadlessScreen)
{
    // The tests below that cast StvGetScreen() to HeadlessScreen depend on this.
    EXPECT_EQ(StvGetScreen()->Kind(), StvScreenKind::Headless);
    EXPECT_FALSE(StvScreenIsReal());
}

TEST_F(Screen, APictureIsTheWindowWithItsVisibleChildrenOverIt)
{
    HWND top = Make(u"ScreenTestFilled", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 80}, nullptr, RGB(255, 0, 0));
    HWND child = Make(u"ScreenTestFilled", WS_CHILD | WS_VISIBLE, RECT{10, 20, 40, 50}, top, RGB(0, 0, 255));
    // Lies wholly over bare parent area, so the pixel at (70, 20) is red if the child is skipped
    // and green if it is drawn by mistake.
    HWND hidden = Make(u"ScreenTestFilled", WS_CHILD, RECT{60, 10, 90, 30}, top, RGB(0, 255, 0));
    // Unpainted, a window shows its class background.
    HWND plain = Make(u"ScreenTestPlain", WS_CHILD | WS_VISIBLE, RECT{50, 50, 100, 80}, top, 0);
    UpdateWindow(top);
    StvScreenImage picture;
    ASSERT_TRUE(StvComposeWindow(top, &picture));
    ASSERT_EQ(picture.width, 100);
    ASSERT_EQ(picture.height, 80);
    // Pictures hold 0xRRGGBB, while a COLORREF has red in its lowest byte. RGB(255, 0, 0) is
    // 0x0000FF as a number and must arrive here as 0xFF0000, so a missing swap would show as blue.
    EXPECT_EQ(picture.At(2, 2), 0xFF0000u);
    EXPECT_EQ(picture.At(15, 25), 0x0000FFu);
    // Right and bottom edges are exclusive: (39, 49) is the child's last pixel, and (40, 50) is
    // already its parent's.
    EXPECT_EQ(picture.At(39, 49), 0x0000FFu);
    EXPECT_EQ(picture.At(40, 50), 0xFF0000u);
    EXPECT_EQ(picture.At(70, 20), 0xFF0000u) << "a hidden child is not drawn";
    // The plain child covers x 50 to 99 and y 50 to 79. The system colour is a COLORREF, so it is
    // converted to the picture's order before comparing.
    EXPECT_EQ(picture.At(75, 70), StvRgbOfColorref(GetSysColor(COLOR_APPWORKSPACE)));
    // Counting the child's whole rectangle, 900 pixels, catches gaps that the single probes above
    // would miss.
    EXPECT_EQ(picture.CountColour(RECT{10, 20, 40, 50}, 0x0000FF), 30 * 30);
    (void)hidden;
    (void)plain;
    (void)child;
}

TEST_F(Screen, AShownCaretInvertsItsPlaceInThePictureOfItsWindow)
{
    // White is the background because its inverse is black, a colour that nothing else in this
    // window has; the count of black pixels is then the caret's area.
    HWND top = Make(u"ScreenTestFilled", WS_POPUP | WS_VISIBLE, RECT{0, 0, 60, 40}, nullptr, RGB(255, 255, 255));
    UpdateWindow(top);
    ASSERT_TRUE(CreateCaret(top, nullptr, 2, 12));
    ASSERT_TRUE(SetCaretPos(20, 10));
    StvScreenImage hidden;
    ASSERT_TRUE(StvComposeWindow(top, &hidden));
    EXPECT_EQ(hidden.At(20, 10), 0xFFFFFFu) << "a new caret is hidden";
    ASSERT_TRUE(ShowCaret(top));
    StvScreenImage shown;
    ASSERT_TRUE(StvComposeWindow(top, &shown));
    EXPECT_EQ(shown.At(20, 10), 0x000000u);
    // The caret starts at (20, 10) and is 2 by 12, so it covers x 20 to 21 and y 10 to 21. This is
    // its last pixel, and x 22 is the first column outside.
    EXPECT_EQ(shown.At(21, 21), 0x000000u);
    EXPECT_EQ(shown.CountColour(RECT{0, 0, 60, 40}, 0x000000), 2 * 12) << "two pixels wide, twelve high";
    EXPECT_EQ(shown.At(22, 10), 0xFFFFFFu);
    EXPECT_TRUE(DestroyCaret());
    StvScreenImage gone;
    ASSERT_TRUE(StvComposeWindow(top, &gone));
    EXPECT_EQ(gone.At(20, 10), 0xFFFFFFu);
}

TEST_F(Screen, TheUpdateKeepsAScreenWindowPerVisibleTopLevelWindow)
{
    // The cast gives null for any other kind of screen, and the ASSERT then ends the test before
    // the pointer is used.
    HeadlessScreen* screen = dynamic_cast<HeadlessScreen*>(StvGetScreen());
    ASSERT_NE(screen, nullptr);
    HWND top = Make(u"ScreenTestFilled", WS_POPUP | WS_VISIBLE, RECT{0, 0, 64, 32}, nullptr, RGB(0, 128, 0));
    HWND unseen = Make(u"ScreenTestFilled", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
    // The accented letter is one UTF-16 unit here and two UTF-8 bytes, C3 A9, in the title the
    // screen keeps.
    SetWindowTextW(top, u"Sonat\u00e9");
    StvUpdateScreen();
    EXPECT_TRUE(screen->HasScreenWindow(top));
    EXPECT_TRUE(screen->IsShown(top));
    EXPECT_EQ(screen->TitleOf(top), "Sonat\xc3\xa9");
    EXPECT_FALSE(screen->HasScreenWindow(unseen));
    StvScreenImage shown;
    ASSERT_TRUE(screen->Capture(top, &shown));
    EXPECT_EQ(shown.CountColour(RECT{0, 0, 64, 32}, 0x008000), 64 * 32);
    // A new picture reaches the screen once the window painted again.
    SetWindowLongPtrW(top, GWLP_USERDATA, LONG_PTR(RGB(0, 0, 0)));
    // Changing the user data does not make the window due for painting. Without this call the
    // update would have no reason to paint it, and the picture would stay green.
    InvalidateRect(top, nullptr, TRUE);
    StvUpdateScreen();
    ASSERT_TRUE(screen->Capture(top, &shown));
    EXPECT_EQ(shown.At(5, 5), 0u);
    ShowWindow(top, SW_HIDE);
    StvUpdateScreen();
    EXPECT_FALSE(screen->IsShown(top));
    // Hiding only clears the shown state checked above; the record itself is expected to go once
    // the window is destroyed and an update has run.
    DestroyWindow(top);
    StvUpdateScreen();
    EXPECT_FALSE(screen->HasScreenWindow(top));
}

TEST_F(Screen, AnOwnedWindowKeepsItsScreenWindowAcrossUpdates)
{
    HeadlessScreen* screen = dynamic_cast<HeadlessScreen*>(StvGetScreen());
    ASSERT_NE(screen, nullptr);
    HWND owner = Make(u"ScreenTestPlain", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, nullptr, 0);
    // WS_POPUP without WS_CHILD makes the fourth argument an owner, not a parent, so this is a
    // top-level window and needs a screen window of its own.
    HWND owned = Make(u"ScreenTestPlain", WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{10, 10, 40, 40}, owner, 0);
    SetWindowTextW(owned, u"Question");
    StvUpdateScreen();
    ASSERT_TRUE(screen->HasScreenWindow(owned));
    ShowWindow(owned, SW_HIDE);
    StvUpdateScreen();
    EXPECT_TRUE(screen->HasScreenWindow(owned)) << "hidden, not gone";
    EXPECT_FALSE(screen->IsShown(owned));
    ShowWindow(owned, SW_SHOW);
    StvUpdateScreen();
    EXPECT_TRUE(screen->IsShown(owned));
    EXPECT_EQ(screen->TitleOf(owned), "Question");
}

TEST_F(Screen, TheScreenStacksTheShownWindowsAsTheTableDoesAndTheActiveOneHasTheKeys)
{
    HeadlessScreen* screen = dynamic_cast<HeadlessScreen*>(StvGetScreen());
    ASSERT_NE(screen, nullptr);
    HWND main = Make(u"ScreenTestPlain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0);
    HWND hidden = Make(u"ScreenTestPlain", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
    // Created without WS_VISIBLE and shown separately, because ShowWindow with SW_SHOW also
    // activates the window. That activation is what the keyboard check after the first update
    // expects.
    HWND dialog = Make(u"ScreenTestPlain", WS_POPUP | WS_CAPTION, RECT{50, 50, 150, 100}, main, 0);
    ShowWindow(dialog, SW_SHOW);
    StvUpdateScreen();
    // Reads the stack afresh at each call, topmost first, and keeps only this test's windows. The
    // hidden one is let through the filter on purpose: if the screen ever stacked it, the
    // comparisons would fail.
    auto shownOf = [&] {
        std::vector<HWND> mine;
        for (HWND window : screen->StackOrder())
            if (window == main || window == dialog || window == hidden)
                mine.push_back(window);
        return mine;
    };
    EXPECT_EQ(shownOf(), (std::vector<HWND>{dialog, main}));
    EXPECT_EQ(screen->KeyboardWindow(), dialog);
    // The owner activated: the dialog stays above it and the owner has the keys.
    SetActiveWindow(main);
    StvUpdateScreen();
    EXPECT_EQ(shownOf(), (std::vector<HWND>{dialog, main}));
    EXPECT_EQ(screen->KeyboardWindow(), main);
    // The main window is already active here, so this checks that losing an owned window leaves
    // both its place and the keys alone.
    DestroyWindow(dialog);
    StvUpdateScreen();
    EXPECT_EQ(shownOf(), (std::vector<HWND>{main}));
    EXPECT_EQ(screen->KeyboardWindow(), main);
}

TEST_F(Screen, ThePointFindsTheDeepestVisibleEnabledWindow)
{
    HWND top = Make(u"ScreenTestPlain", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300}, nullptr, 0);
    HWND panel = Make(u"ScreenTestPlain", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 110}, top, 0);
    HWND button = Make(u"ScreenTestPlain", WS_CHILD | WS_VISIBLE, RECT{5, 5, 25, 25}, panel, 0);
    HWND off = Make(u"ScreenTestPlain", WS_CHILD | WS_VISIBLE | WS_DISABLED, RECT{150, 150, 190, 190}, top, 0);
    // Points are relative to the top window, not the screen, where it stands at (100, 100). Here
    // (20, 20) is (10, 10) inside the panel, which falls in the button's 5 to 25; (50, 50) is (40,
    // 40) in the panel, past the button.
    EXPECT_EQ(StvWindowAtPoint(top, POINT{20, 20}), button);
    EXPECT_EQ(StvWindowAtPoint(top, POINT{50, 50}), panel);
    EXPECT_EQ(StvWindowAtPoint(top, POINT{5, 5}), top);
    // The result is null and not the top window: a disabled child does not let the click fall
    // through to what lies behind it.
    EXPECT_EQ(StvWindowAtPoint(top, POINT{160, 160}), nullptr) << "a disabled child keeps the click";
    (void)off;
}

// A drop-down combo box's window reaches down as far as its list drops;
// closed, it takes clicks on its field only, and a button under its list
// gets its own. Dropped, the whole height is the combo box's.
TEST_F(Screen, AClosedComboBoxLeavesTheClickBelowItsFieldToTheButtonThere)
{
    HWND top = Make(u"ScreenTestPlain", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 400}, nullptr, 0);
    // The window spans (10, 10) to (210, 210) with its drop height, so the button at (10, 60) to
    // (90, 84) lies entirely inside it.
    HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 200, 200, top,
                                 nullptr, nullptr, nullptr);
    made_.push_back(combo);
    HWND button = CreateWindowExW(0, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE, 10, 60, 80, 24, top, nullptr, nullptr,
                                  nullptr);
    made_.push_back(button);
    // With the button at the bottom of the order, a search that went by window rectangles alone
    // would always find the combo box first. The button is found only if the closed combo box
    // gives up the area below its field.
    SetWindowPos(button, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(StvWindowAtPoint(top, POINT{50, 20}), combo) << "the field";
    EXPECT_EQ(StvWindowAtPoint(top, POINT{50, 70}), button) << "under the closed list";
    EXPECT_EQ(StvWindowAtPoint(top, POINT{150, 150}), top) << "nothing under the closed list there";
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(StvWindowAtPoint(top, POINT{50, 70}), combo) << "the dropped list";
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    HWND simple = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_SIMPLE, 250, 10, 40, 200, top,
                                  nullptr, nullptr, nullptr);
    made_.push_back(simple);
    EXPECT_EQ(StvWindowAtPoint(top, POINT{260, 150}), simple) << "a simple combo box's list always shows";
}

TEST_F(Screen, ADroppedListTakesTheClicksOverItsSiblingsWhateverTheirOrder)
{
    HWND top = Make(u"ScreenTestPlain", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 400}, nullptr, 0);
    HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 200, 200, top,
                                 nullptr, nullptr, nullptr);
    made_.push_back(combo);
    HWND button = CreateWindowExW(0, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE, 10, 60, 80, 24, top, nullptr, nullptr,
                                  nullptr);
    made_.push_back(button);
    // The opposite order to the test above: the button is over the combo box, so plain stacking
    // would give it the click even with the list dropped.
    SetWindowPos(button, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(StvWindowAtPoint(top, POINT{50, 70}), button);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(StvWindowAtPoint(top, POINT{50, 70}), combo) << "the list is drawn over the button and takes its click";
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Closing the list must give the button its click back, so the precedence lasts only while the
    // list is down.
    EXPECT_EQ(StvWindowAtPoint(top, POINT{50, 70}), button);
}

TEST(ScreenInput, KeysymsBecomeVirtualKeysAndCharacters)
{
    // The character is checked only in rows whose virtual key is 0. In the other rows the 0 in `c`
    // is a filler and says nothing about the character.
    struct Case {
        unsigned long keysym;
        UINT vk;
        WCHAR c;
    };
    // Both letter cases give the capital's code, as virtual keys name keys and not characters.
    // Latin-1 keysyms equal their character code, so XK_eacute gives 0xE9; keysyms from 0x01000000
    // up carry a Unicode code point, so 0x01000101 gives 0x0101. The last row has neither a key
    // nor a character.
    const Case cases[] = {
        {XK_a, 'A', 0},          {XK_Z, 'Z', 0},           {XK_7, '7', 0},
        {XK_F5, VK_F5, 0},       {XK_Return, VK_RETURN, 0}, {XK_Escape, VK_ESCAPE, 0},
        {XK_Left, VK_LEFT, 0},   {XK_KP_3, VK_NUMPAD3, 0},  {XK_Shift_L, VK_SHIFT, 0},
        {XK_comma, VK_OEM_COMMA, 0}, {XK_eacute, 0, 0xE9}, {0x01000101UL, 0, 0x0101},
        {0xFFFFFFUL, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(StvVirtualKeyOfKeysym(c.keysym), c.vk);
        if (!c.vk) {
            EXPECT_EQ(StvCharOfKeysym(c.keysym), c.c);
        }
    }
}

TEST(ScreenInput, DoubleClicksGoByTimeAndPlace)
{
    // Made-up handles with no windows behind them; they only need to differ from each other.
    HWND a = reinterpret_cast<HWND>(0x10);
    HWND b = reinterpret_cast<HWND>(0x20);
    // The tracker remembers earlier presses, so the calls below depend on their order. The second
    // press comes 300 ms after the first and a pixel or two away, and makes the pair.
    StvClickTracker clicks;
    EXPECT_FALSE(clicks.Press(a, 1, POINT{10, 10}, 1000));
    EXPECT_TRUE(clicks.Press(a, 1, POINT{11, 12}, 1300));
    EXPECT_FALSE(clicks.Press(a, 1, POINT{11, 12}, 1400)) << "a third press starts a new pair";
    // From here each press breaks one condition against the press before it: 600 ms later, then
    // another button, another window, and 29 pixels to the side. The other gaps are 100 ms, so
    // time does not explain those refusals.
    EXPECT_FALSE(clicks.Press(a, 1, POINT{11, 12}, 2000)) << "too late";
    EXPECT_FALSE(clicks.Press(a, 3, POINT{11, 12}, 2100)) << "another button";
    EXPECT_FALSE(clicks.Press(b, 3, POINT{11, 12}, 2200)) << "another window";
    EXPECT_FALSE(clicks.Press(b, 3, POINT{40, 12}, 2300)) << "too far";
}

TEST(ScreenCursors, SystemCursorsStandForTheXCursorFontsGlyphs)
{
    struct Case {
        UINT id;
        const char* name;
    };
    const Case cases[] = {
        {32512, "left_ptr"}, {32513, "xterm"},       {32514, "watch"},           {32515, "crosshair"},
        {32644, "sb_h_double_arrow"}, {32645, "sb_v_double_arrow"}, {32646, "fleur"}, {32649, "hand2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(StvXCursorShapeName(c.id), nullptr);
        EXPECT_STREQ(StvXCursorShapeName(c.id), c.name);
        EXPECT_GE(StvXCursorShape(c.id), 0);
        EXPECT_EQ(StvXCursorShape(c.id) % 2, 0) << "a glyph with its mask after it";
    }
    EXPECT_NE(StvXCursorShape(32644), StvXCursorShape(32646));
    // For an id it does not know, the shape is -1, since 0 is a valid glyph number, and the name
    // is null.
    EXPECT_EQ(StvXCursorShape(1), -1) << "a program cursor is no system cursor";
    EXPECT_EQ(StvXCursorShapeName(0), nullptr);
}

TEST(ScreenCursors, AProgramCursorsPictureBecomesInkAndMaskBitsInXBitmapOrder)
{
    // A 10 x 3 picture: the left four columns black, the rest white.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 3);
    ReleaseDC(nullptr, screen);
    // The bitmap the DC came with is kept so it can be selected again before the cleanup: a bitmap
    // cannot be deleted while it is selected into a DC.
    HGDIOBJ kept = SelectObject(dc, bitmap);
    RECT all{0, 0, 10, 3};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT left{0, 0, 4, 3};
    FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const std::string path = "screen-cursor-picture.png";
    ASSERT_TRUE(StvGdiWritePng(dc, path.c_str()));
    SelectObject(dc, kept);
    DeleteObject(bitmap);
    DeleteDC(dc);
    std::ifstream in(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // Eight bytes is the length of the PNG signature alone, so a usable file must be longer.
    ASSERT_GT(png.size(), 8u);

    constexpr int kCursorId = 4711;
    // The number in the resource name must match kCursorId, as the cursor is loaded by the number
    // and its image is found by the name.
    StvRegisterResourceData(nullptr, "cursor/4711", png.data(), DWORD(png.size()));
    HCURSOR cursor = StvLoadModuleCursor(nullptr, kCursorId);
    ASSERT_NE(cursor, nullptr);
    StvCursorPicture picture;
    ASSERT_TRUE(StvGetCursorPicture(cursor, &picture));
    EXPECT_EQ(picture.width, 10);
    EXPECT_EQ(picture.height, 3);
    // One bit per pixel in whole bytes: 10 columns need 2 bytes, with 6 bits left over.
    EXPECT_EQ(picture.RowBytes(), 2);
    EXPECT_EQ(picture.hotSpot.x, 0);
    EXPECT_EQ(picture.hotSpot.y, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) {
            SCOPED_TRACE(x);
            EXPECT_TRUE(picture.Bit(picture.mask, x, y)) << "an opaque picture";
            EXPECT_EQ(picture.Bit(picture.ink, x, y), x < 4);
        }
    // Columns 0 to 3 are black and set bits 0 to 3, which makes 0x0F. With the highest bit first
    // the same row would give 0xF0.
    EXPECT_EQ(picture.ink[0], 0x0F) << "the leftmost pixel in the lowest bit";

    // The system cursors and unknown handles have no picture.
    EXPECT_FALSE(StvGetCursorPicture(LoadCursorA(nullptr, IDC_ARROW), &picture));
    EXPECT_FALSE(StvGetCursorPicture(nullptr, &picture));
    // A cursor whose image is missing or damaged has none either.
    HCURSOR missing = StvLoadModuleCursor(nullptr, kCursorId + 1);
    EXPECT_FALSE(StvGetCursorPicture(missing, &picture));
    // Keeps the start of a real PNG, so the data begins like a picture and fails only further in.
    const std::string cut = png.substr(0, png.size() / 2);
    StvRegisterResourceData(nullptr, "cursor/4713", cut.data(), DWORD(cut.size()));
    EXPECT_FALSE(StvGetCursorPicture(StvLoadModuleCursor(nullptr, kCursorId + 2), &picture));
    // Clears both entries while the strings holding their bytes are still alive, so later tests do
    // not find these cursors.
    StvRegisterResourceData(nullptr, "cursor/4711", nullptr, 0);
    StvRegisterResourceData(nullptr, "cursor/4713", nullptr, 0);

    // A header asking for more than a cursor's size is refused before the
    // picture is decoded.
    std::string wide = png;
    // In a PNG the width follows the 8-byte signature and the 4-byte length and 4-byte type of the
    // first chunk, so it fills bytes 16 to 19, highest byte first: 0x0000012C is 300.
    wide[16] = 0;
    wide[17] = 0;
    wide[18] = 0x01;
    wide[19] = 0x2C;  // 300 pixels
    EXPECT_FALSE(StvCursorPictureFromPng(reinterpret_cast<const uint8_t*>(wide.data()), wide.size(), &picture));
    EXPECT_TRUE(StvCursorPictureFromPng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &picture));
    // Twenty bytes end right after the width, before the height, so the header itself is
    // incomplete.
    EXPECT_FALSE(StvCursorPictureFromPng(reinterpret_cast<const uint8_t*>(png.data()), 20, &picture));
}

TEST_F(Screen, TheUpdateShowsTheCurrentCursor)
{
    HeadlessScreen* screen = dynamic_cast<HeadlessScreen*>(StvGetScreen());
    ASSERT_NE(screen, nullptr);
    // The current cursor outlives the test, so the old one is kept and set again at the end.
    HCURSOR kept = SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
    StvUpdateScreen();
    EXPECT_EQ(screen->PointerCursor(), LoadCursorA(nullptr, IDC_SIZEALL));
    SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
    StvUpdateScreen();
    EXPECT_EQ(screen->PointerCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
    EXPECT_FALSE(screen->PointerHidden());
    // Below 0 the display counter hides the pointer; back at 0 it shows.
    const int shown = StvCursorDisplayCount();
    ShowCursor(FALSE);
    EXPECT_EQ(StvCursorDisplayCount(), shown - 1);
    while (StvCursorDisplayCount() >= 0)
        ShowCursor(FALSE);
    StvUpdateScreen();
    EXPECT_TRUE(screen->PointerHidden());
    // Each ShowCursor call moves the count by one, so this loop brings it back exactly to where
    // the test found it.
    while (StvCursorDisplayCount() < shown)
        ShowCursor(TRUE);
    StvUpdateScreen();
    EXPECT_FALSE(screen->PointerHidden());
    SetCursor(kept);
}

// These are globals because the poll hook is a plain function and has no argument to carry a
// test's state.
int g_idleTurns = 0;
int g_inputTurns = 0;
HWND g_postTo = nullptr;

// Poll hook that counts its idle and non-idle calls apart. It posts on the first idle turn only,
// so however often the loop polls, just one message is queued.
BOOL PostOnIdle(BOOL idle)
{
    if (!idle) {
        ++g_inputTurns;
        return TRUE;
    }
    // The screen's input arrives while the loop waits.
    if (++g_idleTurns == 1)
        PostMessageW(g_postTo, WM_USER + 7, 0, 0);
    return TRUE;
}

TEST_F(Screen, TheMessageLoopGivesTheScreenItsTurn)
{
    // The target window and the counters must be set before the hook is installed, because the
    // hook uses them as soon as the loop polls.
    g_postTo = Make(u"ScreenTestPlain", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
    g_idleTurns = g_inputTurns = 0;
    StvSetMessagePollHook(PostOnIdle);
    MSG msg{};
    // Nothing was posted for this window beforehand; the message comes from the hook, so the loop
    // has to call the hook while it waits in order to return with it.
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // Removed before the checks and before TearDown destroys the target window, so no later
    // message loop runs this hook.
    StvSetMessagePollHook(nullptr);
    EXPECT_EQ(got, TRUE);
    EXPECT_EQ(msg.message, UINT(WM_USER + 7));
    // How often the loop polls is not fixed, so only a lower bound is checked for each kind of
    // turn.
    EXPECT_GE(g_idleTurns, 1);
    EXPECT_GE(g_inputTurns, 1);
}

}  // namespace
}  // namespace screen_test
