// Font file bytes behind a selected font, the system's non-client fonts and
// the screen resolution.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace gdi_font_data_test {

namespace {

// A table tag as callers pass it: the four characters in memory order.
constexpr DWORD Tag(char a, char b, char c, char d)
{
    // The casts through uint8_t keep a char above 0x7F from sign-extending over the higher bytes.
    // 'h', 'e', 'a', 'd' gives 0x64616568: the first character lands in the lowest byte.
    return DWORD(uint8_t(a)) | DWORD(uint8_t(b)) << 8 | DWORD(uint8_t(c)) << 16 | DWORD(uint8_t(d)) << 24;
}

class FontData : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        LOGFONTA logFont{};
        logFont.lfHeight = -16;
        logFont.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(logFont.lfFaceName, "DejaVu Sans");
        font = CreateFontIndirectA(&logFont);
        ASSERT_NE(font, nullptr);
        // The object displaced here must go back before the font is deleted, so it is kept for
        // TearDown.
        previous = SelectObject(dc, font);
    }
    void TearDown() override
    {
        // A font still selected into a context must not be deleted, hence restore, delete font,
        // delete context.
        SelectObject(dc, previous);
        DeleteObject(font);
        DeleteDC(dc);
    }

    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previous = nullptr;
};

}  // namespace

TEST_F(FontData, WholeFileStartsWithTheSfntVersion)
{
    // Table 0 means the whole font file, and a null buffer of size 0 asks only for the length.
    const DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
    // GDI_ERROR is the largest DWORD and would pass the size check below, so it has to be ruled
    // out first.
    ASSERT_NE(size, GDI_ERROR);
    ASSERT_GT(size, 1000u);
    std::vector<uint8_t> bytes(size);
    EXPECT_EQ(GetFontData(dc, 0, 0, bytes.data(), size), size);
    const uint8_t trueType[4] = {0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), trueType, 4), 0);
    // A larger buffer takes only what there is.
    std::vector<uint8_t> larger(size + 16);
    EXPECT_EQ(GetFontData(dc, 0, 0, larger.data(), size + 16), size);
}

TEST_F(FontData, OneTableByTagFromAnOffset)
{
    const DWORD head = Tag('h', 'e', 'a', 'd');
    // The 'head' table has a fixed length of 54 bytes.
    EXPECT_EQ(GetFontData(dc, head, 0, nullptr, 0), 54u);
    uint8_t magic[4] = {};
    // Offset 12 of 'head' holds the magic number 0x5F0F3CF5, stored high byte first.
    EXPECT_EQ(GetFontData(dc, head, 12, magic, sizeof magic), 4u);
    const uint8_t expected[4] = {0x5F, 0x0F, 0x3C, 0xF5};
    EXPECT_EQ(std::memcmp(magic, expected, 4), 0);
    uint8_t tail[8] = {};
    // Eight bytes are asked for at offset 50, but 54 - 50 leaves 4.
    EXPECT_EQ(GetFontData(dc, head, 50, tail, sizeof tail), 4u);
}

TEST_F(FontData, FailuresAnswerGdiError)
{
    uint8_t byte = 0;
    EXPECT_EQ(GetFontData(dc, Tag('z', 'z', 'z', 'z'), 0, &byte, 1), GDI_ERROR);
    // An offset equal to the table's length leaves nothing to copy and counts as an error, not as
    // a read of 0 bytes.
    EXPECT_EQ(GetFontData(dc, Tag('h', 'e', 'a', 'd'), 54, &byte, 1), GDI_ERROR);
    EXPECT_EQ(GetFontData(nullptr, 0, 0, &byte, 1), GDI_ERROR);
    // A live handle of the wrong kind is refused just as a null one is.
    EXPECT_EQ(GetFontData(reinterpret_cast<HDC>(font), 0, 0, &byte, 1), GDI_ERROR);
}

TEST(SystemParameters, MenuFontIsTheSystemSansSerifAtNinePoints)
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_NE(metrics.lfMenuFont.lfFaceName[0], '\0');
    // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels; the minus sign makes it the em
    // height.
    EXPECT_EQ(metrics.lfMenuFont.lfHeight, -12);
    EXPECT_EQ(metrics.lfMenuFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(metrics.lfMenuFont.lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(metrics.lfMessageFont.lfFaceName, metrics.lfMenuFont.lfFaceName);
    EXPECT_GT(metrics.iMenuHeight, 0);
}

TEST(SystemParameters, TheShortStructureIsFilledUpToItsSize)
{
    NONCLIENTMETRICSA metrics{};
    // 340 bytes is the structure without its last member, iPaddedBorderWidth.
    metrics.cbSize = 340;
    // This marker lies just past the declared size and shows up a write beyond it.
    metrics.iPaddedBorderWidth = 0x5A5A;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0));
    EXPECT_NE(metrics.lfMenuFont.lfFaceName[0], '\0');
    EXPECT_EQ(metrics.iPaddedBorderWidth, 0x5A5A);
}

TEST(SystemParameters, OtherSizesAndActionsAreRefused)
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = 100;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 100, &metrics, 0));
    metrics.cbSize = sizeof metrics;
    // cbSize and the size argument disagree here, though each is accepted when both match.
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0));
    EXPECT_FALSE(SystemParametersInfoA(0x0030, sizeof metrics, &metrics, 0));
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, nullptr, 0));
}

TEST(ScreenResolution, EveryDeviceContextHasNinetySixDotsPerInch)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    ReleaseDC(nullptr, screen);
}

}  // namespace gdi_font_data_test
