// The MIDI tool's keyboard strip: white-key heights, the black keys on their
// boundaries and nothing drawn for a strip outside the clipping rectangle.
#include <gtest/gtest.h>

#include <set>

#include "stv/pagetools/keyboard_strip.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 200;

class KeyboardStrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
        kept = SelectObject(dc, bitmap);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override
    {
        SelectObject(dc, kept);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    std::set<int> InkedRows(int x, int from, int to) const
    {
        std::set<int> rows;
        for (int y = from; y <= to; ++y)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255))
                rows.insert(y);
        return rows;
    }
    int InkedPixels() const
    {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
        return n;
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ kept = nullptr;
};

}  // namespace

TEST_F(KeyboardStrip, WhiteKeysMakeAnOctaveOf24Pixels)
{
    const int heights[] = {-3, -4, -3, -3, -4, -4, -3};
    int octave = 0;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(KeyboardStep(i), heights[i]) << i;
        octave += KeyboardStep(i);
    }
    EXPECT_EQ(octave, -24);
}

TEST_F(KeyboardStrip, AnOctaveHasFiveBlackKeysOnTheirBoundaries)
{
    const RECT keyboard{10, 0, 40, kHeight};
    const RECT clip{0, 0, kWidth, kHeight};
    DrawKeyboardStrip(dc, clip, keyboard, 100);
    // Boundaries of the octave above middle C, from index 0 at 101 upwards.
    const std::set<int> boundaries = {101, 98, 94, 91, 88, 84, 80};
    EXPECT_EQ(InkedRows(35, 78, 101), boundaries);  // right of the black keys
    // The black keys' edges beside the boundaries of indexes 1, 2, 4, 5 and 6.
    std::set<int> withBlack = boundaries;
    for (int y : {98, 94, 88, 84, 80}) {
        withBlack.insert(y - 1);
        withBlack.insert(y + 1);
    }
    withBlack.erase(78);
    EXPECT_EQ(InkedRows(11, 78, 101), withBlack);
    // The octave below repeats the pattern 24 pixels lower.
    std::set<int> below;
    for (int y : InkedRows(11, 78 + 24, 101 + 24))
        below.insert(y - 24);
    std::set<int> expectedBelow = withBlack;
    expectedBelow.erase(101);  // index 0's boundary is the octave's top edge here
    for (int y : expectedBelow)
        EXPECT_TRUE(below.count(y)) << y;
}

TEST_F(KeyboardStrip, AStripOutsideTheClipDrawsNothing)
{
    const RECT keyboard{10, 0, 40, kHeight};
    const RECT clip{45, 0, kWidth, kHeight};
    DrawKeyboardStrip(dc, clip, keyboard, 100);
    EXPECT_EQ(InkedPixels(), 0);
    const RECT touching{0, 0, 20, 10};
    DrawKeyboardStrip(dc, touching, keyboard, 100);
    EXPECT_GT(InkedPixels(), 0);
}
