/*
 * Checks the conversion of document texts between Mac Roman and Windows characters, from single
 * strings up to the run made after a document is read. The plain tests call the conversion
 * functions directly; the others store fonts and texts in a small document, run a conversion and
 * read the records back. A text is judged by the font in force, so the fonts have to be defined
 * before a conversion runs. The settings path, the symbol font list and the converted-on-open
 * marker are shared state, which the fixture sets before each test and puts back or clears after
 * it.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/datacheck/text_encoding_passes.h"
#include "velmar/settings/settings_access.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/font_table.h"
#include "velmar/db/record_access_document.h"

namespace text_encoding_test {

namespace {

// The font commands in the texts write these values in decimal: 4096 is 0x1000, and 8194 is
// 0x2002.
constexpr uint16_t kMacRoman = 0x1000;
constexpr uint16_t kWinAnsi = 0x2000;

// A document and a settings file of its own; fonts 1 "Roman" (Mac Roman),
// 2 "Sonata" (Mac Roman, a listed symbol font), 3 "Alcora" (Mac Roman),
// 4 "Arial" (Windows ANSI).
class TextEncodingDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ForgetDocumentFonts(kDocument);
        // The process number keeps test programs that run side by side from sharing one settings
        // file.
        std::snprintf(iniPath, sizeof iniPath, "%s/stv_encoding_%d.ini", ::testing::TempDir().c_str(),
                      int(getpid()));
        std::remove(iniPath);
        // Saved before the assertion below, because TearDown runs even when SetUp fails and copies
        // this back.
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        // Strictly less, as the copy that follows also takes the terminating null.
        ASSERT_LT(std::strlen(iniPath), sizeof ProgramIniPath);
        std::memcpy(ProgramIniPath, iniPath, std::strlen(iniPath) + 1);
        // Preferences are set only after the path has been switched, so they go to the test's own
        // file.
        SetShowConversionResultsPref(false);
        const char* const symbols[] = {"Sonata"};
        SetSymbolFontList(symbols, 1);
        SetTextConvertedOnOpen(0);
        DefineFontWithEncoding(1, "Roman", kMacRoman);
        DefineFontWithEncoding(2, "Sonata", kMacRoman);
        DefineFontWithEncoding(3, "Alcora", kMacRoman);
        DefineFontWithEncoding(4, "Arial", kWinAnsi);
    }
    // Undoes the shared state first and leaves the document to the base class last. The settings
    // path is restored before the temporary file is removed.
    void TearDown() override
    {
        ClearSymbolFontList();
        SetTextConvertedOnOpen(0);
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        std::remove(iniPath);
        ForgetDocumentFonts(kDocument);
        RecordAccessDocument::TearDown();
    }
    // A font is two records under one number: the FONTINFO with the encoding word, and the name as
    // a string under the font table tag.
    static void DefineFontWithEncoding(int16_t font, const char* name, uint16_t encoding)
    {
        FONTINFO info;
        info.encoding = encoding;
        info.Save(font);
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
    }
    // Uses EXPECT because a fatal assertion can only stand in a function that returns void.
    static uint16_t EncodingOf(int16_t font)
    {
        FONTINFO info;
        EXPECT_TRUE(info.Load(font));
        return info.encoding;
    }
    // A missing text reads as an empty string, since a std::string must not be built from a null
    // pointer.
    static std::string Text(uint16_t tag, uint16_t number)
    {
        const char* text = GetTextData(tag, number);
        return text ? text : "";
    }

    char iniPath[200] = {};
    char savedIni[sizeof ProgramIniPath] = {};
};

struct CodePageCase {
    const char* mac;
    const char* windows;
};

// Accented letters and signs: Mac Roman bytes and the Windows-1252 bytes of
// the same characters.
const CodePageCase kCodePageCases[] = {
    {"caf\x8e", "caf\xe9"},
    {"\x80\x81\x82\x83\x84\x85\x86", "\xc4\xc5\xc7\xc9\xd1\xd6\xdc"},
    {"Dvo\x9ar\xa0k \xa9 2001", "Dvo\xf6r\x86k \xa9 2001"},
    {"plain ascii", "plain ascii"},
    {"\xd2quoted\xd3", "\x93quoted\x94"},
};

// The way back starts from the result of the way there, so both directions must agree: 0x8e
// becomes 0xe9 and then 0x8e again.
TEST(TextEncodingConversion, MacRomanAndWindowsTextsRoundTrip)
{
    // Checked first, so a system without the Mac Roman code page fails here with a plain cause and
    // not in every case below.
    ASSERT_TRUE(IsMacRomanCodePageInstalled());
    for (const CodePageCase& c : kCodePageCases) {
        std::string windows, mac;
        ConvertTextEncoding(kMacRomanCodePage, kWindowsAnsiCodePage, c.mac, &windows);
        EXPECT_EQ(windows, c.windows) << c.mac;
        ConvertTextEncoding(kWindowsAnsiCodePage, kMacRomanCodePage, windows.c_str(), &mac);
        EXPECT_EQ(mac, c.mac);
    }
}

TEST(TextEncodingConversion, NullTextThrowsAndEmptyTextGivesEmpty)
{
    // Starts filled, so the last check proves that an empty text clears the output and does not
    // just leave it alone.
    std::string out = "x";
    EXPECT_THROW(ConvertTextEncoding(kMacRomanCodePage, 0, nullptr, &out), CharEncodeException);
    ConvertTextEncoding(kMacRomanCodePage, 0, "", &out);
    EXPECT_EQ(out, "");
}

TEST(TextEncodingConversion, ChordSymbolMappingMovesOnlyBytes17To20)
{
    std::string out;
    // The mapping adds 0xeb: 0x11 becomes 0xfc and 0x14 becomes 0xff. The next byte, 0x15, lies
    // outside the range and stays.
    MapChordSymbolFontText(0, 1, "a\x11\x12\x13\x14\x15", &out);
    EXPECT_EQ(out, "a\xfc\xfd\xfe\xff\x15");
    // With the same value for both of the first arguments there is nothing to map, so 0x12 stays.
    MapChordSymbolFontText(1, 1, "a\x12", &out);
    EXPECT_EQ(out, "a\x12");
}

TEST(TextEncodingConversion, SlotLabelsAndCounterSums)
{
    EXPECT_STREQ(GetTextKindSlotLabel(kSlotTextBlocks), "Text Blocks");
    // A slot without a label and a number outside the slots both give an empty string, never null,
    // so callers can print the result as it is.
    EXPECT_STREQ(GetTextKindSlotLabel(kSlotDocumentOptionText), "");
    EXPECT_STREQ(GetTextKindSlotLabel(99), "");
    FileConversionState state;
    EXPECT_EQ(state.mode, -1);
    EXPECT_EQ(state.applyChanges, 1);
    EXPECT_EQ(state.onlyFont, -1);
    // Two slots far apart show that the sum runs over the whole array: 2 + 3 gives 5.
    state.found[0] = 2;
    state.found[31] = 3;
    state.converted[5] = 1;
    int32_t found = 0, converted = 0, overflows = 0;
    state.SumCounts(&found, &converted, &overflows);
    EXPECT_EQ(found, 5);
    EXPECT_EQ(converted, 1);
    EXPECT_EQ(overflows, 0);
}

TEST_F(TextEncodingDocument, TextsConvertByTheirFontsAndKeepCaretCommands)
{
    struct Case {
        int32_t mode;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // A Roman font of the other platform: converted.
        {1, "^font(Roman,4096)^size(12)caf\x8e ^^ ^nfx(1)\x8a", "^font(Roman,4096)^size(12)caf\xe9 ^^ ^nfx(1)\xe4"},
        // No font: converted as Roman text with mode 1, left alone with mode 0.
        {1, "caf\x8e", "caf\xe9"},
        {0, "caf\x8e", "caf\x8e"},
        // A symbol-charset Windows font and runs after it stay.
        {1, "^font(Pictures,8194)\x8e", "^font(Pictures,8194)\x8e"},
        // The chord-symbol font gets its own mapping.
        {1, "^font(Alcora,4096)\x12", "^font(Alcora,4096)\xfd"},
        {0, "^font(Alcora,4096)\x12", "^font(Alcora,4096)\x12"},
        // Legacy font command (font 1) with its nibble bytes kept.
        {1, "^\x85\x01\x01\x01\x02\x8e", "^\x85\x01\x01\x01\x02\xe9"},
    };
    // The command in the symbol case names this font and its encoding, 8194 or 0x2002, so it has
    // to be defined before the loop.
    DefineFontWithEncoding(5, "Pictures", 0x2002);
    for (const Case& c : cases) {
        // A fresh state for each case keeps the mode and counts of one text from reaching the
        // next.
        FileConversionState state;
        state.mode = c.mode;
        std::string out;
        ConvertStyledTextEncoding(c.text, &out, state);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST_F(TextEncodingDocument, ConversionAnswersTheNewFlag)
{
    struct Case {
        int32_t mode;
        int32_t answer;
    };
    // The answer is the flag that the document carries afterwards: converting from Mac (1) gives
    // 0, converting from Windows (0) gives 1, and -1 stays -1.
    const Case cases[] = {{1, 0}, {0, 1}, {-1, -1}};
    for (const Case& c : cases) {
        DocumentFileHeader header;
        EXPECT_EQ(ConvertDocumentTextEncoding(c.mode, &header), c.answer) << c.mode;
    }
}

TEST_F(TextEncodingDocument, DocumentRunConvertsAndCountsEveryKind)
{
    // The counters below follow the tag: both texts under 2004 count as text blocks, the one under
    // 2001 as a verse, and the string under 186 as an instrument name.
    SaveText(2004, 1, "^font(Roman,4096)Caf\x8e");
    SaveText(2001, 1, "^font(Roman,4096)\x8a-ri");
    SaveText(2004, 2, "^font(Sonata,4096)\x8e");
    SaveOtherString(186, 1, 0, "Fl\x9ate");
    DocumentFileHeader header;
    FileConversionState state;
    state.mode = 1;
    ASSERT_TRUE(RunTextEncodingConversion(1, &header, state));
    EXPECT_EQ(Text(2004, 1), "^font(Roman,4096)Caf\xe9");
    EXPECT_EQ(Text(2001, 1), "^font(Roman,4096)\xe4-ri");
    EXPECT_EQ(state.found[kSlotTextBlocks], 2);
    EXPECT_EQ(state.converted[kSlotTextBlocks], 2);  // mode 1 converts Sonata as Roman until it is marked
    EXPECT_EQ(state.found[kSlotLyricsVerse], 1);
    char name[32] = {};
    LoadOtherString(186, 1, 0, name, sizeof name, nullptr);
    EXPECT_STREQ(name, "Fl\xf6te");
    EXPECT_EQ(state.converted[kSlotInstrumentNames], 1);
}

TEST_F(TextEncodingDocument, DryRunCountsButStoresNothing)
{
    // With the fixture's fonts alone the answer is 2, nothing to convert; one Mac text changes it
    // to 1. The stored text must still hold 0x8e afterwards.
    EXPECT_EQ(ConvertTextEncodingAfterOpen(), 2);
    SaveText(2004, 1, "^font(Roman,4096)Caf\x8e");
    EXPECT_EQ(ConvertTextEncodingAfterOpen(), 1);
    EXPECT_EQ(Text(2004, 1), "^font(Roman,4096)Caf\x8e");
}

TEST_F(TextEncodingDocument, OptionOffLeavesTextsAndFlag)
{
    SaveText(2004, 1, "^font(Roman,4096)Caf\x8e");
    // With the option off both calls hand the flag back as 1, so the document still counts as Mac
    // text and can be converted later.
    SetConvertTextOnOpenPref(false);
    DocumentFileHeader header;
    header.SetOptionFlag(1);
    EXPECT_EQ(AutoConvertTextEncodingOnOpen(1, &header), 1);
    EXPECT_EQ(ConvertDocumentTextAfterRead(header), 1);
    EXPECT_EQ(header.GetOptionFlag(), 1);
    EXPECT_EQ(Text(2004, 1), "^font(Roman,4096)Caf\x8e");
    EXPECT_EQ(WasTextConvertedOnOpen(), 0);
}

TEST_F(TextEncodingDocument, AfterReadConvertsMarksSymbolFontsAndSetsTheMarker)
{
    SaveText(2004, 1, "^font(Roman,4096)Caf\x8e");
    SaveText(2004, 2, "^font(Sonata,4096)\x8e");
    SetConvertTextOnOpenPref(true);
    DocumentFileHeader header;
    header.SetOptionFlag(1);
    EXPECT_EQ(ConvertDocumentTextAfterRead(header), 0);
    EXPECT_EQ(header.GetOptionFlag(), 0);
    EXPECT_EQ(WasTextConvertedOnOpen(), 1);
    EXPECT_EQ(Text(2004, 1), "^font(Roman,4096)Caf\xe9");
    // Sonata is on the symbol list, so its encoding word changes from Mac Roman and its text is
    // left alone. A bare run with mode 1, as in the test of the whole document, converts the same
    // text.
    EXPECT_EQ(EncodingOf(2), kEncodingMacUninterpreted);
    // The symbol font's characters are left as they were.
    EXPECT_EQ(Text(2004, 2).back(), '\x8e');
}

TEST_F(TextEncodingDocument, WindowsFlagIsNotConverted)
{
    // Already a Windows character. Converting it a second time would turn it into another one.
    SaveText(2004, 1, "caf\xe9");
    DocumentFileHeader header;
    header.SetOptionFlag(0);
    EXPECT_EQ(ConvertDocumentTextAfterRead(header), 0);
    EXPECT_EQ(Text(2004, 1), "caf\xe9");
}

TEST_F(TextEncodingDocument, FontEncodingWordsFixedForListedNames)
{
    struct Case {
        int16_t font;
        uint16_t expected;
    };
    // Starts true, so the false below shows that the check wrote it. The check itself answers true
    // because Sonata's word had to be changed.
    bool unlisted = true;
    EXPECT_TRUE(CheckFontDefinitionEncodings(true, 0, false, &unlisted));
    EXPECT_FALSE(unlisted);
    const Case cases[] = {{1, kMacRoman}, {2, kEncodingMacUninterpreted}, {3, kMacRoman}, {4, kWinAnsi}};
    for (const Case& c : cases)
        EXPECT_EQ(EncodingOf(c.font), c.expected) << c.font;
    // A second check finds nothing to change.
    EXPECT_FALSE(CheckFontDefinitionEncodings(true, 0, false, nullptr));
}

TEST_F(TextEncodingDocument, UninterpretedFontMissingFromTheListIsReported)
{
    // The encoding already says uninterpreted, but the fixture lists only Sonata, so this font is
    // the unlisted one.
    DefineFontWithEncoding(6, "Oddity", kEncodingMacUninterpreted);
    bool unlisted = false;
    CheckFontDefinitionEncodings(true, 0, false, &unlisted);
    EXPECT_TRUE(unlisted);
}

TEST_F(TextEncodingDocument, StringTextsAreCutAndCountedAtTheirLimit)
{
    FileConversionState state;
    state.mode = 1;
    std::string text(30, 'a');
    text[0] = '\x8e';
    // The limit is 24, so six of the 30 characters are cut. The text still counts once as found,
    // once as converted and once as overflowing. Without a font it is converted as Roman text
    // because the mode is 1.
    EXPECT_TRUE(ConvertStringText(&text, kNoFontNumber, 24, 24, kSlotInstrumentNames, state));
    EXPECT_EQ(text.size(), 24u);
    EXPECT_EQ(state.overflows[kSlotInstrumentNames], 1);
    EXPECT_EQ(state.found[kSlotInstrumentNames], 1);
    EXPECT_EQ(state.converted[kSlotInstrumentNames], 1);
}

}  // namespace

}  // namespace text_encoding_test
