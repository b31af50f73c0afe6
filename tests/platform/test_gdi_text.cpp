// Text output of the graphics stand-in: TextOut and ExtTextOut with alignment,
// colours and background modes, and DrawText's formatting.
#include "win32/wingdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace gdi_text_test {

namespace {

// Draws text into a small in-memory bitmap and judges the outcome from pixels, return values and
// measured extents. The fixture hands a test a fresh white surface; the test draws, then reads the
// surface back as the box around its ink or as a full copy. Where glyph shapes can't be written
// down, the same text is drawn by two routes, with a clear in between, and the copies are
// compared. Expected positions often come from Extent and the font metrics, so measuring and
// drawing must agree. Alignment, colours and background mode persist on the device context between
// draws within a test.
constexpr int kWidth = 240;
constexpr int kHeight = 80;

// A white bitmap in a memory device context, 12-pixel DejaVu Sans in black,
// background mode transparent.
class GdiTextTest : public ::testing::Test {
protected:
    // The order matters: the bitmap must be selected before PatBlt can whiten it, and the font
    // before its metrics are read.
    void SetUp() override
    {
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(dc_, kWidth, kHeight);
        oldBitmap_ = SelectObject(dc_, bitmap_);
        PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
        // A negative height asks for a character height of 12, not a cell height. The line height
        // is therefore whatever tmHeight says, and the tests use that instead of 12.
        font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
        oldFont_ = SelectObject(dc_, font_);
        SetBkMode(dc_, TRANSPARENT);
        SetTextColor(dc_, RGB(0, 0, 0));
        GetTextMetricsW(dc_, &metrics_);
    }
    // The previous objects go back first, because GDI does not delete a font or bitmap properly
    // while it is selected. The deletes are expectations, so a test also fails if its handles
    // can't be released at the end.
    void TearDown() override
    {
        SelectObject(dc_, oldFont_);
        SelectObject(dc_, oldBitmap_);
        EXPECT_TRUE(DeleteObject(font_));
        EXPECT_TRUE(DeleteObject(bitmap_));
        EXPECT_TRUE(DeleteDC(dc_));
    }

    // Resets pixels only. Text alignment, colours, background mode and the current position stay
    // as the last draw left them.
    void Clear() { PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS); }

    // Reads four bytes at y * stride + x * 4, so (3, 2) is 12 bytes into the third row. The
    // coordinates are not checked: x must stay within 0 to 239 and y within 0 to 79. The result
    // has red in bits 16 to 23 and blue in the low byte, the reverse of a COLORREF.
    uint32_t Pixel(int x, int y) const
    {
        int width = 0, height = 0, stride = 0;
        const BYTE* data = StvGdiGetSurfacePixels(dc_, &width, &height, &stride);
        uint32_t value = 0;
        std::memcpy(&value, data + y * stride + x * 4, 4);
        return value;
    }
    // All three channels must be below half, so a strong red such as 0xFF0000 is not dark. The top
    // byte is ignored.
    static bool Dark(uint32_t pixel)
    {
        return ((pixel >> 16) & 0xFF) < 128 && ((pixel >> 8) & 0xFF) < 128 && (pixel & 0xFF) < 128;
    }
    // The box around every pixel that is not white; empty when there is none.
    RECT InkBox() const
    {
        // Starts inside out, so the first inked pixel sets all four edges and a blank surface
        // leaves left 240 beyond right 0. Right and bottom are exclusive: a lone pixel at (5, 7)
        // gives {5, 7, 6, 8}.
        RECT box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    // Looking at the width is enough for a box from InkBox, whose four edges are updated together.
    static bool Empty(const RECT& box) { return box.right <= box.left; }
    // Copies all 19200 pixels row by row with the top byte unmasked, so comparing two copies
    // compares that byte as well.
    std::vector<uint32_t> Snapshot() const
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }
    // Measures with the font selected at the time of the call, which matters in tests that swap
    // fonts.
    SIZE Extent(const std::u16string& text) const
    {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(dc_, text.data(), int(text.size()), &size));
        return size;
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    // What the device context held before SetUp; it has to be selected again before bitmap_ is
    // deleted.
    HGDIOBJ oldBitmap_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    // Describes font_ alone; it is not refreshed when a test selects another font.
    TEXTMETRICW metrics_{};
};

TEST_F(GdiTextTest, TextOutInksOnlyInsideTheTextCell)
{
    SIZE size = Extent(u"Hello");
    ASSERT_TRUE(TextOutW(dc_, 20, 15, u"Hello", 5));
    RECT ink = InkBox();
    ASSERT_FALSE(Empty(ink));
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 20 + size.cx);
    EXPECT_GE(ink.top, 15);
    EXPECT_LE(ink.bottom, 15 + size.cy);
    // The ink spans most of the measured width: drawing and measuring agree.
    EXPECT_GE(ink.right - ink.left, size.cx - 4);
    // Without this search, text drawn in a faint grey would pass the box checks above.
    bool dark = false;
    for (int y = ink.top; y < ink.bottom && !dark; ++y)
        for (int x = ink.left; x < ink.right && !dark; ++x)
            dark = Dark(Pixel(x, y));
    EXPECT_TRUE(dark);
}

// The accented letter is one UTF-16 unit in the wide string and one byte, 0xE9, in the ANSI
// string, so both calls pass a count of 4.
TEST_F(GdiTextTest, AnsiAndWideTextOutDrawTheSame)
{
    ASSERT_TRUE(TextOutW(dc_, 10, 10, u"caf\u00E9", 4));
    std::vector<uint32_t> wide = Snapshot();
    Clear();
    ASSERT_TRUE(TextOutA(dc_, 10, 10, "caf\xE9", 4));
    EXPECT_EQ(Snapshot(), wide);
}

TEST_F(GdiTextTest, OpaqueModeFillsTheTextCell)
{
    SIZE size = Extent(u"Hi");
    SetBkMode(dc_, OPAQUE);
    SetBkColor(dc_, RGB(255, 0, 0));
    ASSERT_TRUE(TextOutW(dc_, 30, 20, u"Hi", 2));
    // The surface holds red as 0xFF0000, although RGB(255, 0, 0) is 0x0000FF as a COLORREF.
    EXPECT_EQ(Pixel(30, 20) & 0xFFFFFF, 0xFF0000u);  // top-left of the cell
    EXPECT_EQ(Pixel(30 + size.cx - 1, 20 + size.cy - 1) & 0xFFFFFF, 0xFF0000u);
    // The next three probes sit one pixel outside the left, right and bottom edges and must still
    // be white.
    EXPECT_EQ(Pixel(29, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Pixel(30 + size.cx, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Pixel(30, 20 + size.cy) & 0xFFFFFF, 0xFFFFFFu);
    // The filled background counts as ink, so the box must equal the measured cell exactly, not
    // just lie inside it.
    RECT ink = InkBox();
    EXPECT_EQ(ink.left, 30);
    EXPECT_EQ(ink.top, 20);
    EXPECT_EQ(ink.right, 30 + size.cx);
    EXPECT_EQ(ink.bottom, 20 + size.cy);
}

TEST_F(GdiTextTest, TextColourIsUsed)
{
    SetTextColor(dc_, RGB(200, 0, 0));
    ASSERT_TRUE(TextOutW(dc_, 10, 10, u"MMM", 3));
    // Edges blend with the white ground; every inked pixel leans to red.
    int inked = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint32_t pixel = Pixel(x, y) & 0xFFFFFF;
            if (pixel == 0xFFFFFF)
                continue;
            ++inked;
            EXPECT_GE((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF);
            // Green equals blue in both the text colour and the white ground, so any blend keeps
            // them equal: half way is about (228, 128, 128). Coloured subpixel smoothing would
            // break this.
            EXPECT_EQ((pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    // Keeps the loop above from passing on a surface where nothing was drawn.
    EXPECT_GT(inked, 20);
    // Red is masked off, since it is high in text and ground alike. Pure text colour then gives 0
    // and white gives 0xFFFF.
    uint32_t darkest = 0xFFFFFF;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            darkest = std::min(darkest, Pixel(x, y) & 0xFFFF);
    EXPECT_LT(darkest, 0x4040u);  // some pixel is nearly pure text colour
}

TEST_F(GdiTextTest, VerticalAlignmentShiftsByAscentAndDescent)
{
    SetTextAlign(dc_, TA_TOP | TA_LEFT);
    TextOutW(dc_, 10, 10, u"Hg", 2);
    std::vector<uint32_t> top = Snapshot();
    struct Case {
        UINT align;
        int y;
    };
    // Each y puts the top of the cell back at 10. With an ascent of 12 and a height of 15, the
    // baseline case would draw at 22 and the bottom case at 25, and both must match the
    // top-aligned copy.
    const Case cases[] = {{TA_BASELINE, 10 + int(metrics_.tmAscent)}, {TA_BOTTOM, 10 + int(metrics_.tmHeight)}};
    for (const Case& c : cases) {
        Clear();
        SetTextAlign(dc_, c.align);
        TextOutW(dc_, 10, c.y, u"Hg", 2);
        EXPECT_EQ(Snapshot(), top) << c.align;
    }
}

TEST_F(GdiTextTest, HorizontalAlignmentPlacesTheRun)
{
    SIZE size = Extent(u"Hello");
    TextOutW(dc_, 20, 10, u"Hello", 5);
    std::vector<uint32_t> left = Snapshot();
    struct Case {
        UINT align;
        int x;
    };
    // Each x is chosen so that the run starts at 20 again. The centre case halves with integer
    // division, so an odd width of 27 gives x = 33, and the drawing code has to round the same way
    // to match.
    const Case cases[] = {{TA_RIGHT, 20 + int(size.cx)}, {TA_CENTER, 20 + int(size.cx) / 2}};
    for (const Case& c : cases) {
        Clear();
        SetTextAlign(dc_, c.align);
        TextOutW(dc_, c.x, 10, u"Hello", 5);
        EXPECT_EQ(Snapshot(), left) << c.align;
    }
}

TEST_F(GdiTextTest, SetTextAlignAnswersThePreviousValue)
{
    EXPECT_EQ(GetTextAlign(dc_), UINT(TA_LEFT | TA_TOP));
    // Combined flags check that the horizontal, vertical and position-updating parts are stored
    // together and read back whole.
    const UINT sequence[] = {TA_RIGHT | TA_BASELINE, TA_CENTER | TA_BOTTOM | TA_UPDATECP, TA_LEFT | TA_TOP};
    UINT previous = TA_LEFT | TA_TOP;
    for (UINT align : sequence) {
        EXPECT_EQ(SetTextAlign(dc_, align), previous);
        EXPECT_EQ(GetTextAlign(dc_), align);
        previous = align;
    }
    // Both a null handle and a made-up one are answered with GDI_ERROR instead of a previous
    // alignment.
    EXPECT_EQ(SetTextAlign(nullptr, TA_RIGHT), GDI_ERROR);
    EXPECT_EQ(GetTextAlign(reinterpret_cast<HDC>(0x1234)), GDI_ERROR);
}

TEST_F(GdiTextTest, UpdateCpDrawsAtAndAdvancesTheCurrentPosition)
{
    TextOutW(dc_, 15, 12, u"ab", 2);
    std::vector<uint32_t> expected = Snapshot();
    Clear();
    SetTextAlign(dc_, TA_UPDATECP);
    MoveToEx(dc_, 15, 12, nullptr);
    ASSERT_TRUE(TextOutW(dc_, 100, 50, u"ab", 2));  // the position given is ignored
    EXPECT_EQ(Snapshot(), expected);
    POINT position{};
    GetCurrentPositionEx(dc_, &position);
    // The position moves right by the width of the text, and its y is unchanged.
    EXPECT_EQ(position.x, 15 + Extent(u"ab").cx);
    EXPECT_EQ(position.y, 12);

    // Continues from the position the first draw left. Right-aligned text ends there and moves the
    // position back by its width: 15 + w - w = 15.
    SetTextAlign(dc_, TA_UPDATECP | TA_RIGHT);
    TextOutW(dc_, 0, 0, u"ab", 2);
    GetCurrentPositionEx(dc_, &position);
    EXPECT_EQ(position.x, 15);
}

TEST_F(GdiTextTest, ExtTextOutOpaqueFillsTheRectangle)
{
    SetBkColor(dc_, RGB(0, 0, 255));
    RECT rect{5, 6, 25, 16};
    // With no string and a count of 0, the call just fills the rectangle. Right and bottom are
    // exclusive, so 20 by 10 pixels turn blue.
    ASSERT_TRUE(ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr));
    RECT ink = InkBox();
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 6);
    EXPECT_EQ(ink.right, 25);
    EXPECT_EQ(ink.bottom, 16);
    EXPECT_EQ(Pixel(10, 10) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(GdiTextTest, ExtTextOutClippedKeepsInkInTheRectangle)
{
    RECT rect{20, 10, 30, 20};
    // The text starts left of and above the rectangle, so unclipped ink could fall outside it.
    ASSERT_TRUE(ExtTextOutW(dc_, 15, 8, ETO_CLIPPED, &rect, u"WWWWW", 5, nullptr));
    RECT ink = InkBox();
    // Needed before the edge checks: the inverted box of a blank surface, {240, 80, 0, 0}, would
    // satisfy all four.
    ASSERT_FALSE(Empty(ink));
    EXPECT_GE(ink.left, rect.left);
    EXPECT_GE(ink.top, rect.top);
    EXPECT_LE(ink.right, rect.right);
    EXPECT_LE(ink.bottom, rect.bottom);
}

TEST_F(GdiTextTest, ExtTextOutHonoursAdvances)
{
    // Replaces the natural advances, putting the letters at x = 10, 50 and 90.
    const INT dx[] = {40, 40, 40};
    ASSERT_TRUE(ExtTextOutW(dc_, 10, 10, 0, nullptr, u"lll", 3, dx));
    // Looks through the full height of the column, so the vertical position of the text does not
    // matter.
    auto columnInked = [&](int x) {
        for (int y = 0; y < kHeight; ++y)
            if ((Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
        return false;
    };
    auto anyInked = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            if (columnInked(x))
                return true;
        return false;
    };
    EXPECT_TRUE(anyInked(10, 18));
    // This gap must be bare, which depends on the transparent background from SetUp. With natural
    // advances the later letters would sit close to the first, and the checks at 50 and 90 would
    // fail.
    EXPECT_FALSE(anyInked(20, 48));
    EXPECT_TRUE(anyInked(50, 58));
    EXPECT_TRUE(anyInked(90, 98));
}

TEST_F(GdiTextTest, UnderlinedFontDrawsBelowTheBaseline)
{
    HFONT underlined = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, TRUE, 0, 0, 0, 0, 0, 0, u"DejaVu Sans");
    SelectObject(dc_, underlined);
    // Taken while the underlined font is still selected, because the width locates the far end of
    // the underline.
    SIZE size = Extent(u"ooo");
    TextOutW(dc_, 10, 10, u"ooo", 3);
    // The fixture's font goes back before the other one is deleted, since a selected font must not
    // be deleted.
    SelectObject(dc_, font_);
    DeleteObject(underlined);
    // An 'o' leaves the baseline's left end bare; the underline does not.
    int row = -1;
    // Searches from the baseline down to the bottom of the cell for a row that is dark at both the
    // first and the last column. If there is none, row stays -1 and the check below fails.
    for (int y = 10 + metrics_.tmAscent; y < 10 + metrics_.tmHeight; ++y)
        if (Dark(Pixel(10, y)) && Dark(Pixel(10 + size.cx - 1, y)))
            row = y;
    EXPECT_GE(row, 10 + metrics_.tmAscent);
}

TEST_F(GdiTextTest, TextOutRefusesBadInput)
{
    EXPECT_FALSE(TextOutW(nullptr, 0, 0, u"a", 1));
    // A font handle passed as a device context must be told apart by its kind, not merely by being
    // non-null.
    EXPECT_FALSE(TextOutA(reinterpret_cast<HDC>(font_), 0, 0, "a", 1));
    EXPECT_FALSE(TextOutW(dc_, 0, 0, nullptr, 2));
    // A count of -1 is an error here; it does not mean NUL-terminated as it does for DrawText.
    EXPECT_FALSE(TextOutA(dc_, 0, 0, "a", -1));
    // Empty text with a count of 0 succeeds, though it draws nothing.
    EXPECT_TRUE(TextOutW(dc_, 0, 0, u"", 0));
    EXPECT_FALSE(ExtTextOutW(dc_, 0, 0, 0, nullptr, nullptr, 3, nullptr));
    EXPECT_TRUE(Empty(InkBox()));
}

// ---- DrawText -------------------------------------------------------------

TEST_F(GdiTextTest, EndEllipsisFitsTheRectangle)
{
    std::u16string text = u"The quick brown fox jumps over the lazy dog";
    // DT_MODIFYSTRING may write up to four characters beyond the text, so the buffer has four
    // spare places. The zeros also end the string for calls that pass -1.
    std::u16string buffer = text + std::u16string(4, u'\0');
    RECT rect{10, 10, 90, 40};
    int height = DrawTextW(dc_, buffer.data(), int(text.size()), &rect,
                           DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_NOPREFIX);
    EXPECT_EQ(height, metrics_.tmHeight);
    // Reads up to the first NUL, so the shortened text must have been terminated in the buffer.
    std::u16string shown(buffer.c_str());
    // Guards the subtraction below, which would wrap round for a shorter string.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
    EXPECT_EQ(shown.substr(0, 3), u"The");
    EXPECT_LE(Extent(shown).cx, 80);
    // One more character would not have fitted.
    std::u16string longer = text.substr(0, shown.size() - 3 + 1) + u"...";
    // If 12 characters were shown, nine came from the text, and longer takes ten plus the dots.
    // Exceeding 80 shows that the cut was not made too early.
    EXPECT_GT(Extent(longer).cx, 80);
    RECT ink = InkBox();
    EXPECT_LE(ink.right, 90);
}

TEST_F(GdiTextTest, EllipsisLeavesTextThatFitsAlone)
{
    std::u16string buffer = u"Short" + std::u16string(4, u'\0');
    RECT rect{0, 0, 200, 20};
    DrawTextW(dc_, buffer.data(), 5, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(std::u16string(buffer.c_str()), u"Short");
}

TEST_F(GdiTextTest, PathEllipsisKeepsTheFileName)
{
    std::u16string text = u"C:\\Program Files\\Some Folder\\Deeper Still\\score.stv";
    std::u16string buffer = text + std::u16string(4, u'\0');
    RECT rect{0, 0, 150, 20};
    DrawTextW(dc_, buffer.data(), -1, &rect, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    std::u16string shown(buffer.c_str());
    // The backslash is included, so the cut must fall before the separator and leave the last
    // component whole.
    const std::u16string name = u"\\score.stv";
    ASSERT_GT(shown.size(), name.size());
    EXPECT_EQ(shown.substr(shown.size() - name.size()), name);
    EXPECT_NE(shown.find(u"..."), std::u16string::npos);
    EXPECT_EQ(shown.substr(0, 2), u"C:");
    EXPECT_LE(Extent(shown).cx, 150);
}

TEST_F(GdiTextTest, PathEllipsisInARectTooNarrowForTheNameStillFits)
{
    std::u16string text = u"C:\\folder\\a very long file name indeed.stv";
    std::u16string buffer = text + std::u16string(4, u'\0');
    RECT rect{0, 0, 60, 20};
    DrawTextW(dc_, buffer.data(), -1, &rect, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    std::u16string shown(buffer.c_str());
    // When even the file name is too wide, the folders collapse to this prefix. How the name after
    // it is shortened is left open, apart from the width.
    EXPECT_EQ(shown.substr(0, 4), u"...\\");
    EXPECT_LE(Extent(shown).cx, 60);
}

TEST_F(GdiTextTest, WordEllipsisCutsAfterAWholeWord)
{
    std::u16string text = u"alpha beta gamma delta epsilon";
    std::u16string buffer = text + std::u16string(4, u'\0');
    // Leaves room for part of the third word. A cut by characters would show "gam...", whereas a
    // cut by words has to fall back to "beta".
    int width = Extent(u"alpha beta gam...").cx;
    RECT rect{0, 0, width, 20};
    DrawTextW(dc_, buffer.data(), -1, &rect, DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(std::u16string(buffer.c_str()), u"alpha beta...");
}

TEST_F(GdiTextTest, AnsiModifyStringWritesBytes)
{
    // The array is longer than its text and zero-filled behind it, which leaves space for the
    // modified string.
    char buffer[64] = "Caf\xE9 au lait with a long tail of words";
    RECT rect{0, 0, 70, 20};
    DrawTextA(dc_, buffer, -1, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    std::string shown(buffer);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    // The accented letter must come back as the single byte 0xE9 after shortening.
    EXPECT_EQ(shown.substr(0, 4), "Caf\xE9");
}

TEST_F(GdiTextTest, CalcRectMeasuresWithoutDrawing)
{
    // Starts as one pixel, so the checks show that right and bottom were rewritten while left and
    // top stayed.
    RECT rect{10, 20, 11, 21};
    int height = DrawTextW(dc_, u"Hello", -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(height, metrics_.tmHeight);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right - rect.left, Extent(u"Hello").cx);
    EXPECT_EQ(rect.bottom - rect.top, metrics_.tmHeight);
    EXPECT_TRUE(Empty(InkBox()));

    RECT lines{0, 0, 500, 0};
    // The pair \r\n counts as one break, as does \n alone, which makes three lines. The width
    // shrinks from 500 to that of the widest line.
    EXPECT_EQ(DrawTextW(dc_, u"one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * metrics_.tmHeight);
    EXPECT_EQ(lines.right, Extent(u"three").cx);
    EXPECT_EQ(lines.bottom, 3 * metrics_.tmHeight);
}

TEST_F(GdiTextTest, PrefixMarksAreDroppedUnlessNoPrefix)
{
    struct Case {
        std::u16string text;
        UINT format;
        std::u16string measuredAs;
    };
    // One mark vanishes, a doubled mark stands for a literal one, and a mark at the end leaves
    // nothing. With DT_NOPREFIX they are all ordinary characters.
    const std::vector<Case> cases = {
        {u"&File", 0, u"File"},
        {u"Save &As...", 0, u"Save As..."},
        {u"A&&B", 0, u"A&B"},
        {u"trailing&", 0, u"trailing"},
        {u"&File", DT_NOPREFIX, u"&File"},
        {u"A&&B", DT_NOPREFIX, u"A&&B"},
    };
    for (const Case& c : cases) {
        // Left is 0, so after measuring, right is the width itself.
        RECT rect{0, 0, 1, 1};
        DrawTextW(dc_, c.text.data(), int(c.text.size()), &rect, DT_CALCRECT | DT_SINGLELINE | c.format);
        EXPECT_EQ(rect.right, Extent(c.measuredAs).cx) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(GdiTextTest, PrefixUnderlinesItsCharacter)
{
    RECT rect{10, 10, 200, 40};
    DrawTextW(dc_, u"&o", -1, &rect, DT_SINGLELINE);
    std::vector<uint32_t> marked = Snapshot();
    Clear();
    // DT_HIDEPREFIX drops the mark without underlining, so this must match a plain "o". The
    // rectangle can be reused because drawing without DT_CALCRECT leaves it alone.
    DrawTextW(dc_, u"&o", -1, &rect, DT_SINGLELINE | DT_HIDEPREFIX);
    std::vector<uint32_t> hidden = Snapshot();
    Clear();
    DrawTextW(dc_, u"o", -1, &rect, DT_SINGLELINE);
    EXPECT_EQ(Snapshot(), hidden);
    EXPECT_NE(marked, hidden);
}

TEST_F(GdiTextTest, NulTerminatedCountMatchesExplicitCount)
{
    // Measuring overwrites the rectangle, so each call needs its own.
    RECT a{0, 0, 100, 30}, b{0, 0, 100, 30};
    EXPECT_EQ(DrawTextW(dc_, u"Measure me", -1, &a, DT_CALCRECT | DT_SINGLELINE),
              DrawTextW(dc_, u"Measure me", 10, &b, DT_CALCRECT | DT_SINGLELINE));
    EXPECT_EQ(a.right, b.right);
    RECT c{0, 0, 100, 30};
    DrawTextA(dc_, "Measure me", -1, &c, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(c.right, a.right);
}

TEST_F(GdiTextTest, WordBreakWrapsAtSpaces)
{
    // Two spare pixels let the first two words fit while the third wraps.
    int width = Extent(u"aaa bbb").cx + 2;
    RECT rect{0, 0, width, 0};
    int height = DrawTextW(dc_, u"aaa bbb ccc", -1, &rect, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, 2 * metrics_.tmHeight);
    // The rectangle shrinks to the widest line; neither the spare pixels nor the space at the
    // break count.
    EXPECT_EQ(rect.right, Extent(u"aaa bbb").cx);
    RECT narrow{0, 0, 1, 0};
    EXPECT_EQ(DrawTextW(dc_, u"aaa bbb ccc", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 3 * metrics_.tmHeight);
    // A word wider than the line stays whole on its own line.
    EXPECT_EQ(narrow.right, std::max({Extent(u"aaa").cx, Extent(u"bbb").cx, Extent(u"ccc").cx}));
}

TEST_F(GdiTextTest, AlignmentPlacesTheLineInTheRectangle)
{
    SIZE size = Extent(u"Hi");
    RECT rect{20, 10, 220, 70};
    int height = DrawTextW(dc_, u"Hi", -1, &rect, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    // For bottom-aligned text the result is the distance from the top of the rectangle to the end
    // of the text, 70 - 10, not the line height.
    EXPECT_EQ(height, 60);
    std::vector<uint32_t> placed = Snapshot();
    Clear();
    TextOutW(dc_, 220 - size.cx, 70 - metrics_.tmHeight, u"Hi", 2);
    EXPECT_EQ(Snapshot(), placed);

    Clear();
    height = DrawTextW(dc_, u"Hi", -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // With a line height of 14, top would be 10 + 23 = 33 and the returned height 23 + 14 = 37.
    int top = 10 + (60 - metrics_.tmHeight) / 2;
    EXPECT_EQ(height, top - 10 + metrics_.tmHeight);
    placed = Snapshot();
    Clear();
    TextOutW(dc_, 20 + (200 - size.cx) / 2, top, u"Hi", 2);
    EXPECT_EQ(Snapshot(), placed);
}

TEST_F(GdiTextTest, DrawTextClipsUnlessNoClip)
{
    RECT rect{10, 10, 20, 30};
    DrawTextW(dc_, u"WWWWWW", -1, &rect, DT_SINGLELINE);
    RECT ink = InkBox();
    EXPECT_LE(ink.right, 20);
    Clear();
    DrawTextW(dc_, u"WWWWWW", -1, &rect, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(InkBox().right, 20);
}

TEST_F(GdiTextTest, ExpandTabsUsesEightAverageCharacters)
{
    RECT rect{0, 0, 1, 1};
    DrawTextW(dc_, u"a\tb", -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    // The "a" is narrower than the first tab stop, so "b" begins exactly at the stop.
    EXPECT_EQ(rect.right, 8 * metrics_.tmAveCharWidth + Extent(u"b").cx);
}

TEST_F(GdiTextTest, EmptyTextDrawsNothing)
{
    RECT rect{5, 5, 50, 50};
    EXPECT_EQ(DrawTextW(dc_, u"", -1, &rect, DT_CALCRECT), 0);
    // Measuring empty text collapses the rectangle onto its top-left corner.
    EXPECT_EQ(rect.right, 5);
    EXPECT_EQ(rect.bottom, 5);
    RECT box{5, 5, 50, 50};
    // The result is 0 even with DT_VCENTER, which for real text adds the offset from the top.
    EXPECT_EQ(DrawTextA(dc_, "", 0, &box, DT_SINGLELINE | DT_VCENTER), 0);
    EXPECT_TRUE(Empty(InkBox()));
}

TEST_F(GdiTextTest, DrawTextRefusesBadInput)
{
    RECT rect{0, 0, 100, 20};
    EXPECT_EQ(DrawTextW(nullptr, u"a", 1, &rect, 0), 0);
    EXPECT_EQ(DrawTextW(dc_, u"a", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawTextW(dc_, nullptr, 1, &rect, 0), 0);
    // Of the negative counts, -1 asks for the length to be found; -5 is refused.
    EXPECT_EQ(DrawTextA(dc_, "a", -5, &rect, 0), 0);
    EXPECT_EQ(DrawTextA(reinterpret_cast<HDC>(bitmap_), "a", 1, &rect, 0), 0);
    EXPECT_TRUE(Empty(InkBox()));
}

}  // namespace

}  // namespace gdi_text_test
