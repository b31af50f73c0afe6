// System colours: the fixed light theme, the unknown indices, and the brushes
// that belong to the system.
#include "win32/windows.h"

#include <gtest/gtest.h>

namespace user_syscolors_test {

namespace {

TEST(UserSysColors, TheLightThemeHasDarkTextOnWhiteAndABlueSelection)
{
    struct Case {
        int index;
        COLORREF colour;
    };
    const Case cases[] = {
        {COLOR_WINDOW, RGB(255, 255, 255)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_HIGHLIGHT, RGB(0, 120, 215)},
        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_BTNFACE, RGB(240, 240, 240)},
        {COLOR_3DFACE, RGB(240, 240, 240)},
        {COLOR_BTNTEXT, RGB(0, 0, 0)},
        {COLOR_GRAYTEXT, RGB(109, 109, 109)},
        {COLOR_BTNSHADOW, RGB(160, 160, 160)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
        {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
        {COLOR_3DLIGHT, RGB(227, 227, 227)},
        {COLOR_INFOBK, RGB(255, 255, 225)},
        {COLOR_MENUBAR, RGB(240, 240, 240)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSysColor(c.index), c.colour) << "index " << c.index;
}

TEST(UserSysColors, EveryKnownIndexHasAColourAndABrushOfIt)
{
    for (int index = COLOR_SCROLLBAR; index <= COLOR_MENUBAR; ++index) {
        // 25 is a gap inside the range: UnknownIndicesAnswerZeroAndNoBrush expects no colour and
        // no brush for it.
        if (index == 25)
            continue;
        HBRUSH brush = GetSysColorBrush(index);
        ASSERT_NE(brush, nullptr) << "index " << index;
        LOGBRUSH logBrush{};
        // GetObjectW answers the number of bytes it wrote. BS_SOLID is 0, the same as the cleared
        // structure, so this check is what shows that the style below was really filled in.
        ASSERT_EQ(GetObjectW(brush, sizeof logBrush, &logBrush), static_cast<int>(sizeof logBrush)) << index;
        EXPECT_EQ(logBrush.lbStyle, static_cast<UINT>(BS_SOLID)) << index;
        EXPECT_EQ(logBrush.lbColor, GetSysColor(index)) << index;
    }
    // Text on the window and on faces must stay readable.
    EXPECT_NE(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_NE(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_NE(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT));
}

TEST(UserSysColors, UnknownIndicesAnswerZeroAndNoBrush)
{
    // The values sit just below the range, in its gap, just above it and far outside. The smallest
    // int is written as a subtraction because 2147483648 does not fit an int, and its negation
    // would give the list a second type.
    for (int index : {-1, 25, COLOR_MENUBAR + 1, 1000, -2147483647 - 1}) {
        // Zero is also black, the colour of COLOR_WINDOWTEXT, so the null brush is what tells an
        // unknown index from a black one.
        EXPECT_EQ(GetSysColor(index), 0u) << index;
        EXPECT_EQ(GetSysColorBrush(index), nullptr) << index;
    }
}

TEST(UserSysColors, ABrushIsTheSystemsToKeep)
{
    HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(GetSysColorBrush(COLOR_3DFACE), brush) << "the same colour index, the same brush";
    EXPECT_NE(GetSysColorBrush(COLOR_WINDOW), brush);
    // The call reports success although the brush lives on; the lines after it check that the
    // handle still describes a brush and is still the one handed out.
    EXPECT_TRUE(DeleteObject(brush));
    LOGBRUSH logBrush{};
    EXPECT_EQ(GetObjectW(brush, sizeof logBrush, &logBrush), static_cast<int>(sizeof logBrush))
        << "still alive after DeleteObject";
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), brush);

    // It paints like any solid brush.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 4, 4};
    EXPECT_NE(FillRect(dc, &all, GetSysColorBrush(COLOR_HIGHLIGHT)), 0);
    // GetPixel answers a COLORREF as GetSysColor does, so the two compare without reordering
    // channels.
    EXPECT_EQ(GetPixel(dc, 2, 2), GetSysColor(COLOR_HIGHLIGHT));
    // The bitmap must leave the DC before it is deleted, since GDI does not delete a selected one.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace

}  // namespace user_syscolors_test
