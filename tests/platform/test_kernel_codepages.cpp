// Code pages: Windows-1252, UTF-8 and the ICU-backed pages, with the buffer
// rules of the original platform.
#include "win32/text_convert.h"
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kernel_codepages_test {

namespace {

// Converts with a size query first, as callers do.
std::u16string ToWide(UINT codePage, const std::string& bytes, DWORD flags = 0)
{
    const int n = MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    std::u16string wide(size_t(std::max(n, 0)), u'\0');
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()), wide.data(), n),
                  n);
    }
    return wide;
}

std::string ToBytes(UINT codePage, const std::u16string& wide, BOOL* usedDefault = nullptr,
                    const char* defaultChar = nullptr)
{
    const int n = WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), nullptr, 0,
                                      defaultChar, usedDefault);
    std::string bytes(size_t(std::max(n, 0)), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), bytes.data(), n,
                                      defaultChar, usedDefault),
                  n);
    }
    return bytes;
}

}  // namespace

TEST(KernelCodePages, Windows1252MapsItsSpecialBytesBothWays)
{
    struct Case {
        unsigned char byte;
        char16_t unit;
    };
    const Case cases[] = {
        {0x41, u'A'},     {0x80, 0x20AC}, {0x82, 0x201A}, {0x85, 0x2026}, {0x8A, 0x0160},
        {0x91, 0x2018},   {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0},
        {0xE9, 0x00E9},   {0xFF, 0x00FF},
        // The five bytes the code page leaves open stand for C1 controls.
        {0x81, 0x0081},   {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        for (UINT codePage : {UINT(CP_ACP), UINT(CP_1252)}) {
            EXPECT_EQ(ToWide(codePage, std::string(1, char(c.byte))), std::u16string(1, c.unit));
            BOOL usedDefault = TRUE;
            EXPECT_EQ(ToBytes(codePage, std::u16string(1, c.unit), &usedDefault),
                      std::string(1, char(c.byte)));
            EXPECT_FALSE(usedDefault);
        }
    }
}

TEST(KernelCodePages, EveryWindows1252ByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(char(b));
    EXPECT_EQ(ToBytes(CP_ACP, ToWide(CP_ACP, all)), all);
}

TEST(KernelCodePages, CharactersWithoutAByteBecomeTheDefaultCharacter)
{
    BOOL usedDefault = FALSE;
    EXPECT_EQ(ToBytes(CP_ACP, u"A\u0100B", &usedDefault), "A?B");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(ToBytes(CP_ACP, u"\u4E2D", &usedDefault, "*"), "*");
    EXPECT_TRUE(usedDefault);
    // A character outside the basic plane is one character, so one '?'.
    EXPECT_EQ(ToBytes(CP_ACP, u"x\U0001F3B5y", &usedDefault), "x?y");
    // A lone surrogate has no byte form either.
    EXPECT_EQ(ToBytes(CP_ACP, std::u16string(1, char16_t(0xD800)), &usedDefault), "?");
    EXPECT_EQ(ToBytes(CP_ACP, u"plain", &usedDefault), "plain");
    EXPECT_FALSE(usedDefault);
}

TEST(KernelCodePages, Utf8CarriesCharactersOutsideTheBasicPlane)
{
    const std::string utf8 = "\xE2\x82\xAC \xF0\x9F\x8E\xB5 \xC3\xA9";
    const std::u16string wide = u"\u20AC \U0001F3B5 \u00E9";
    EXPECT_EQ(ToWide(CP_UTF8, utf8), wide);
    EXPECT_EQ(ToWide(CP_UTF8, utf8).size(), 6u);  // the note is a surrogate pair
    EXPECT_EQ(ToBytes(CP_UTF8, wide), utf8);
}

TEST(KernelCodePages, LengthMinusOneConvertsAndCountsTheTerminatingNul)
{
    WCHAR wide[8];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 8), 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    char bytes[8];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20AC1", -1, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20AC1", -1, bytes, 8, nullptr, nullptr), 3);
    EXPECT_STREQ(bytes, "\x80" "1");
    // An explicit length converts no NUL.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, wide, 8), 2);
}

TEST(KernelCodePages, TooSmallAnOutputFailsWithInsufficientBuffer)
{
    WCHAR wide[3];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    char bytes[3];
    SetLastError(0);
    // U+20AC takes three bytes in UTF-8; with the NUL four do not fit in three.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, bytes, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, bytes, 0, nullptr, nullptr), 4);
}

TEST(KernelCodePages, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case {
        const char* bytes;
        std::u16string wide;
    };
    const Case cases[] = {
        {"\x80", u"\uFFFD"},
        {"a\xC3", u"a\uFFFD"},
        {"\xE2\x82z", u"\uFFFDz"},            // a sequence that breaks off is one character
        {"\xC0\xAF", u"\uFFFD\uFFFD"},         // overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF" "ok", u"\uFFFDok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ToWide(CP_UTF8, c.bytes), c.wide);
        SetLastError(0);
        WCHAR out[8];
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes, -1, out, 8), 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    }
}

TEST(KernelCodePages, LoneSurrogateBecomesReplacementInUtf8)
{
    const std::u16string lone = std::u16string(u"a") + char16_t(0xDC00) + u"b";
    EXPECT_EQ(ToBytes(CP_UTF8, lone), "a\xEF\xBF\xBD" "b");
    char bytes[16];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), int(lone.size()),
                                  bytes, 16, nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(KernelCodePages, BadArgumentsFailWithInvalidParameter)
{
    WCHAR wide[4];
    char bytes[4];
    BOOL usedDefault = FALSE;
    const auto expectInvalid = [](int answer) {
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        SetLastError(0);
    };
    expectInvalid(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 4));
    expectInvalid(MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 4));
    expectInvalid(MultiByteToWideChar(CP_ACP, 0, "a", -2, wide, 4));
    expectInvalid(MultiByteToWideChar(CP_ACP, 0, "a", 1, wide, -1));
    expectInvalid(MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 4));
    expectInvalid(MultiByteToWideChar(12345, 0, "a", 1, wide, 4));
    expectInvalid(WideCharToMultiByte(CP_ACP, 0, nullptr, -1, bytes, 4, nullptr, nullptr));
    expectInvalid(WideCharToMultiByte(CP_ACP, 0, u"a", 0, bytes, 4, nullptr, nullptr));
    expectInvalid(WideCharToMultiByte(CP_ACP, 0, u"a", 1, nullptr, 4, nullptr, nullptr));
    // UTF-8 has a byte form for everything: asking about defaults is an error.
    expectInvalid(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 4, nullptr, &usedDefault));
    expectInvalid(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 4, "?", nullptr));
}

TEST(KernelCodePages, ShiftJisConvertsDoubleByteCharacters)
{
    const std::string sjis = "\x93\xFA\x96\x7B" "a\xB1";  // 日本, a, half-width katakana a
    const std::u16string wide = u"\u65E5\u672Ca\uFF71";
    EXPECT_EQ(ToWide(932, sjis), wide);
    BOOL usedDefault = TRUE;
    EXPECT_EQ(ToBytes(932, wide, &usedDefault), sjis);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(ToBytes(932, u"x\u0100", &usedDefault), "x?");
    EXPECT_TRUE(usedDefault);
}

TEST(KernelCodePages, OtherCodePagesGoThroughIcu)
{
    struct Case {
        UINT codePage;
        std::string bytes;
        std::u16string wide;
    };
    const Case cases[] = {
        {10000, "\x8E\xA5", u"\u00E9\u2022"},      // Mac Roman
        {CP_MACCP, "\x8E", u"\u00E9"},
        {1251, "\xC0\xFF", u"\u0410\u044F"},       // Cyrillic
        {437, "\x82\xB0", u"\u00E9\u2591"},        // the OEM page
        {CP_OEMCP, "\x9C", u"\u00A3"},
        {936, "\xD6\xD0", u"\u4E2D"},              // GBK
        {949, "\xB0\xA1", u"\uAC00"},              // Korean
        {950, "\xA4\xA4", u"\u4E2D"},              // Big5
        {28591, "\xE9", u"\u00E9"},                // ISO 8859-1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(ToWide(c.codePage, c.bytes), c.wide);
        EXPECT_EQ(ToBytes(c.codePage, c.wide), c.bytes);
    }
}

TEST(KernelCodePages, LeadBytesFollowTheDoubleBytePages)
{
    struct Case {
        UINT codePage;
        BYTE value;
        bool lead;
    };
    const Case cases[] = {
        {932, 0x80, false}, {932, 0x81, true},  {932, 0x9F, true},  {932, 0xA0, false},
        {932, 0xDF, false}, {932, 0xE0, true},  {932, 0xFC, true},  {932, 0xFD, false},
        {932, 0x41, false}, {936, 0x81, true},  {936, 0xFE, true},  {936, 0xFF, false},
        {949, 0x80, false}, {949, 0xB0, true},  {950, 0xA4, true},  {950, 0x7F, false},
        {1252, 0x81, false}, {CP_ACP, 0x81, false}, {CP_UTF8, 0xE2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " " << int(c.value));
        EXPECT_EQ(IsDBCSLeadByteEx(c.codePage, c.value) != FALSE, c.lead);
    }
    for (int b = 0; b < 256; ++b)
        EXPECT_FALSE(IsDBCSLeadByte(BYTE(b)));
}

TEST(KernelCodePages, CodePageInformation)
{
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_TRUE(IsValidCodePage(1252));
    EXPECT_TRUE(IsValidCodePage(65001));
    EXPECT_TRUE(IsValidCodePage(10000));
    EXPECT_TRUE(IsValidCodePage(932));
    EXPECT_FALSE(IsValidCodePage(12345));
    EXPECT_FALSE(IsValidCodePage(1200));  // UTF-16 is no byte encoding

    CPINFO info;
    ASSERT_TRUE(GetCPInfo(932, &info));
    EXPECT_EQ(info.MaxCharSize, 2u);
    EXPECT_EQ(info.DefaultChar[0], '?');
    const BYTE shiftJisLeads[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(shiftJisLeads), std::end(shiftJisLeads), info.LeadByte));
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    EXPECT_EQ(info.MaxCharSize, 1u);
    EXPECT_EQ(info.LeadByte[0], 0);
    ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
    EXPECT_EQ(info.MaxCharSize, 4u);
    EXPECT_FALSE(GetCPInfo(12345, &info));
    EXPECT_FALSE(GetCPInfo(1252, nullptr));
}

namespace {
std::vector<std::string> g_enumerated;
BOOL CALLBACK CollectCodePage(LPSTR text)
{
    g_enumerated.push_back(text);
    return TRUE;
}
BOOL CALLBACK StopAtOnce(LPSTR text)
{
    g_enumerated.push_back(text);
    return FALSE;
}
}  // namespace

TEST(KernelCodePages, EnumerationOffersTheConvertibleCodePages)
{
    g_enumerated.clear();
    EXPECT_TRUE(EnumSystemCodePagesA(CollectCodePage, CP_INSTALLED));
    for (const char* expected : {"1252", "65001", "10000", "932"}) {
        EXPECT_NE(std::find(g_enumerated.begin(), g_enumerated.end(), expected), g_enumerated.end())
            << expected;
    }
    g_enumerated.clear();
    EXPECT_TRUE(EnumSystemCodePagesA(StopAtOnce, CP_INSTALLED));
    EXPECT_EQ(g_enumerated.size(), 1u);
    EXPECT_FALSE(EnumSystemCodePagesA(nullptr, CP_INSTALLED));
}

TEST(KernelCodePages, SharedHelpersAgreeWithTheWin32Functions)
{
    EXPECT_EQ(StvAnsiToUtf8("\x80 caf\xE9"), "\xE2\x82\xAC caf\xC3\xA9");
    EXPECT_EQ(StvUtf16ToAnsi(u"\u20AC caf\u00E9"), "\x80 caf\xE9");
    bool invalid = true;
    EXPECT_EQ(StvUtf8ToUtf16("ok", &invalid), u"ok");
    EXPECT_FALSE(invalid);
    EXPECT_EQ(StvUtf16ToUtf8(u"\U0001F3B5"), "\xF0\x9F\x8E\xB5");
    EXPECT_EQ(StvWideLength(u"four"), 4u);
    EXPECT_EQ(StvWideLength(nullptr), 0u);
}

// The byte-by-byte conversion to UTF-8 gives what going through UTF-16 gives,
// for every byte, alone, after ASCII, in runs and with a NUL inside.
TEST(KernelCodePages, AnsiToUtf8MatchesTheWayThroughUtf16ForEveryByte)
{
    const auto throughUtf16 = [](std::string_view ansi) { return StvUtf16ToUtf8(StvAnsiToUtf16(ansi)); };
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const std::string alone(1, char(b));
        EXPECT_EQ(StvAnsiToUtf8(alone), throughUtf16(alone)) << b;
        const std::string afterAscii = "C:\\Temp\\stv" + alone + "x.tmp";
        EXPECT_EQ(StvAnsiToUtf8(afterAscii), throughUtf16(afterAscii)) << b;
        all.push_back(char(b));
    }
    EXPECT_EQ(StvAnsiToUtf8(all), throughUtf16(all));
    std::string reversed(all.rbegin(), all.rend());
    EXPECT_EQ(StvAnsiToUtf8(reversed), throughUtf16(reversed));
    EXPECT_EQ(StvAnsiToUtf8(""), "");
    EXPECT_EQ(StvAnsiToUtf8("/tmp/plain ascii path"), "/tmp/plain ascii path");
    const std::string withNul("a\0\x80" "b", 4);
    EXPECT_EQ(StvAnsiToUtf8(withNul), std::string("a\0\xE2\x82\xAC" "b", 6));
    EXPECT_EQ(StvAnsiToUtf8("\x81\x8D\x8F\x90\x9D\xFF"), throughUtf16("\x81\x8D\x8F\x90\x9D\xFF"));
}

TEST(KernelCodePages, SharedHelpersServeTheAAndWFormsAlike)
{
    EXPECT_EQ(StvToUtf16(std::string_view("caf\xE9")), u"caf\u00E9");
    EXPECT_EQ(StvToUtf16(std::u16string_view(u"caf\u00E9")), u"caf\u00E9");
    EXPECT_EQ(StvFromUtf16<char>(u"\u20AC"), "\x80");
    EXPECT_EQ(StvFromUtf16<WCHAR>(u"\u20AC"), u"\u20AC");
    EXPECT_TRUE(StvIsHighSurrogate(0xD83C));
    EXPECT_TRUE(StvIsLowSurrogate(0xDFB5));
    EXPECT_FALSE(StvIsHighSurrogate(0xDFB5));
    EXPECT_EQ(StvJoinSurrogates(0xD83C, 0xDFB5), char32_t(0x1F3B5));
}

TEST(KernelCodePages, CopyCutCutsToTheBufferAndTerminates)
{
    char bytes[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(StvCopyCut("abcdef", 6, bytes, sizeof bytes), 3u);
    EXPECT_STREQ(bytes, "abc");
    EXPECT_EQ(StvCopyCut("ab", 2, bytes, sizeof bytes), 2u);
    EXPECT_STREQ(bytes, "ab");
    WCHAR wide[1] = {u'x'};
    EXPECT_EQ(StvCopyCut(u"abc", 3, wide, 1), 0u);
    EXPECT_EQ(wide[0], u'\0');
}

}  // namespace kernel_codepages_test
