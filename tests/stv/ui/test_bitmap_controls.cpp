// The bitmap button and bitmap control classes in a dialog of the window
// model: options read from the window text, clicks by mouse and keys with
// their notices, auto radio groups of the class, and a bitmap control that
// shows its caption without ampersands and paints nothing without a bitmap.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "stv/ui/bitmap_controls.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace bitmap_controls_test {

constexpr int kTemplate = 61985;
// 10 a push button with a bitmap of the resource library and a caption;
// 20-22 auto radio buttons of the class (a group), 23 a plain radio of the
// system class in the same group, 24 another group; 30 a bitmap control.
const char kTemplateText[] =
    "DIALOG 0 0 400 300 Bitmap controls\n"
    "10 KOBmpBtn 0x50010000 300 10 80 90 \"-M 64500 -t &Open\"\n"
    "20 KOBmpBtn 0x50030009 10 80 80 30 \"-t One\"\n"
    "21 KOBmpBtn 0x50010009 100 80 80 30 \"-t Two\"\n"
    "22 KOBmpBtn 0x50010009 190 80 80 30 \"-t Three\"\n"
    "23 BUTTON 0x50010009 280 80 80 30 Plain\n"
    "24 KOBmpBtn 0x50030009 10 120 80 30 \"-t Other\"\n"
    "30 KOBmpCtl 0x50000000 10 160 80 40 \"-x skipped -t Sa&ve && go\"\n"
    "31 KOBmpCtl 0x50000000 100 160 80 60 \"-M 64500\"\n";

std::vector<std::pair<int, int>> g_notices;

INT_PTR CALLBACK RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND) {
        g_notices.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class BitmapControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        ASSERT_TRUE(RegisterBitmapControlClasses(GetModuleHandleA(nullptr)));
        StvRegisterDialogTemplate(nullptr, kTemplate, kTemplateText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, RecordingProc, 0);
        ASSERT_NE(dialog, nullptr);
        g_notices.clear();
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kTemplate, nullptr);
        UnregisterBitmapControlClasses(GetModuleHandleA(nullptr));
        FreeResourceLibrary();
    }
    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    static void Mouse(HWND window, UINT message, int x, int y) { SendMessageA(window, message, 0, MAKELPARAM(x, y)); }
    HWND dialog = nullptr;
};

TEST(BitmapControlText, OptionsNameTheBitmapAndTheCaptionAndStopAtTheTextsEnd)
{
    const struct {
        const char* text;
        bool hasBitmap;
        bool library;
        int id;
        const char* name;
        const char* caption;
        int mnemonic;
    } cases[] = {
        {"-M 501 -t &Open", true, true, 501, "", "Open", 'O'},
        {"-m:clef -t Tre&ble", true, false, 0, "clef", "Treble", 'B'},
        {"-t Save && &quit", false, false, 0, "", "Save  quit", 'Q'},
        {"other -M", false, false, 0, "", "", 0},   // a last "-M" holds no value
        {"-M 7 -t", true, true, 7, "", "", 0},       // nor a last "-t" a caption
        {"-t a&", false, false, 0, "", "a", 0},
        {"", false, false, 0, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const BitmapControlText parsed = ParseBitmapControlText(c.text);
        EXPECT_EQ(parsed.hasBitmap, c.hasBitmap);
        if (c.hasBitmap) {
            EXPECT_EQ(parsed.fromResourceLibrary, c.library);
            EXPECT_EQ(parsed.bitmapId, c.id);
            EXPECT_EQ(parsed.bitmapName, c.name);
        }
        EXPECT_EQ(parsed.caption, c.caption);
        EXPECT_EQ(parsed.mnemonic, c.mnemonic);
    }
    const std::string longCaption = "-t " + std::string(100, 'x');
    EXPECT_EQ(ParseBitmapControlText(longCaption.c_str()).caption.size(), 63u);
    EXPECT_EQ(BlendedWindowColour(0), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(BlendedWindowColour(150), GetSysColor(COLOR_WINDOW));
}

TEST_F(BitmapControls, AClickCountsOnlyWhenTheButtonIsLetGoInsideIt)
{
    HWND button = Item(10);
    ASSERT_NE(button, nullptr);
    // Pressed, moved out, let go: nothing.
    Mouse(button, WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ(GetCapture(), button);
    Mouse(button, WM_MOUSEMOVE, 200, 20);
    Mouse(button, WM_LBUTTONUP, 200, 20);
    EXPECT_TRUE(g_notices.empty());
    EXPECT_NE(GetCapture(), button);
    // Let go inside: BN_CLICKED; a double click: BN_DOUBLECLICKED.
    Mouse(button, WM_LBUTTONDOWN, 20, 20);
    Mouse(button, WM_MOUSEMOVE, 200, 20);
    Mouse(button, WM_MOUSEMOVE, 30, 20);
    Mouse(button, WM_LBUTTONUP, 30, 20);
    Mouse(button, WM_LBUTTONDBLCLK, 20, 20);
    Mouse(button, WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(g_notices, (std::vector<std::pair<int, int>>{{10, BN_CLICKED}, {10, BN_DOUBLECLICKED}}));
    // The edge pixel is outside the button's live area.
    g_notices.clear();
    Mouse(button, WM_LBUTTONDOWN, 0, 0);
    Mouse(button, WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(g_notices.empty());
    // Keys: space pressed and let go clicks; the pressed state answers 1.
    SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), 1);
    SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), 0);
    SendMessageA(button, WM_KEYDOWN, 'O', 0);
    EXPECT_EQ(g_notices, (std::vector<std::pair<int, int>>{{10, BN_CLICKED}, {10, BN_CLICKED}}));
}

TEST_F(BitmapControls, TheMnemonicHeldWhileTheFocusArrivesClicks)
{
    HWND other = Item(24);
    SetFocus(other);
    g_notices.clear();
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE kept = keys['O'];
    keys['O'] = 0x80;
    SetKeyboardState(keys);
    SetFocus(Item(10));
    keys['O'] = kept;
    SetKeyboardState(keys);
    EXPECT_EQ(g_notices, (std::vector<std::pair<int, int>>{{10, BN_CLICKED}}));
    EXPECT_EQ(SendMessageA(Item(10), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(SendMessageA(Item(20), WM_GETDLGCODE, 0, 0), DLGC_RADIOBUTTON);
}

TEST_F(BitmapControls, AnAutoRadioTakesTheTabStopFromItsGroupsButtonsOfItsClass)
{
    SendMessageA(Item(23), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(Item(24), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(Item(20), BM_SETCHECK, BST_CHECKED, 0);
    Mouse(Item(21), WM_LBUTTONDOWN, 10, 10);
    Mouse(Item(21), WM_LBUTTONUP, 10, 10);
    const auto checked = [&](int id) { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
    const auto tabStop = [&](int id) { return (GetWindowLongA(Item(id), GWL_STYLE) & WS_TABSTOP) != 0; };
    EXPECT_TRUE(checked(21));
    EXPECT_TRUE(tabStop(21));
    EXPECT_FALSE(checked(20));
    EXPECT_FALSE(tabStop(20));
    EXPECT_FALSE(checked(22));
    EXPECT_TRUE(checked(23)) << "a button of another class keeps its check";
    EXPECT_TRUE(checked(24)) << "another group keeps its check";
    EXPECT_EQ(g_notices.back(), std::make_pair(21, int(BN_CLICKED)));
}

// How many pixels of the window's own surface differ from its first one
// after it painted (none without a surface).
int InkedPixels(HWND window)
{
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    HDC dc = GetDC(window);
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
    int inked = 0;
    for (int y = 0; pixels && y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride))[x];
            inked += (p & 0xFFFFFF) != (reinterpret_cast<const uint32_t*>(pixels)[0] & 0xFFFFFF);
        }
    ReleaseDC(window, dc);
    return inked;
}

TEST_F(BitmapControls, ABitmapControlWithoutABitmapPaintsNothingAndShowsItsCaptionPlain)
{
    HWND control = Item(30);
    ASSERT_NE(control, nullptr);
    char text[64] = "";
    GetWindowTextA(control, text, int(sizeof text));
    EXPECT_STREQ(text, "Save  go");
    EXPECT_EQ(InkedPixels(control), 0);
    EXPECT_GT(InkedPixels(Item(31)), 0) << "with a bitmap it shows";
}

TEST_F(BitmapControls, TheButtonDrawsItsBitmapAboveItsCaption)
{
    HWND button = Item(10);
    InvalidateRect(button, nullptr, TRUE);
    UpdateWindow(button);
    HDC dc = GetDC(button);
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    const auto at = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride))[x] & 0xFFFFFF;
    };
    const uint32_t face = at(5, height / 2);
    // Inside the bevel: the caption's ink in the lowest band, the bitmap's above.
    int captionInk = 0, pictureInk = 0;
    for (int y = 4; y < height - 4; ++y)
        for (int x = 4; x < width - 4; ++x)
            if (at(x, y) != face)
                (y >= height - 18 ? captionInk : pictureInk) += 1;
    ReleaseDC(button, dc);
    EXPECT_GT(captionInk, 0);
    EXPECT_GT(pictureInk, 0);
}

}  // namespace bitmap_controls_test
