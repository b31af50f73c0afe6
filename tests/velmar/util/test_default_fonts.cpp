// The standard fonts from the program settings, the default fonts of a new
// document, the FONTSPEC operations and the texts that describe a font.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/graphics/double_byte_fonts.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/smart_shape_defaults.h"
#include "velmar/settings/settings_access.h"
#include "velmar/chords/fret_style.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/util/bit_vector.h"
#include "velmar/options/default_fonts.h"
#include "velmar/graphics/font_descriptions.h"
#include "velmar/util/font_file_kind.h"
#include "velmar/records/font_table.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace default_fonts_test {

namespace {

std::string Text(int id)
{
    char text[256];
    text[0] = '\0';
    LoadResString(id, text, sizeof text);
    return text;
}

// A document of its own, an INI file of its own, and the program-wide font
// tables put back afterwards.
class FontDefaults : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ForgetDocumentFonts(kDocument);
        std::snprintf(iniPath, sizeof iniPath, "%s/stv_fonts_%d.ini", ::testing::TempDir().c_str(), int(getpid()));
        std::remove(iniPath);
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        ASSERT_LT(std::strlen(iniPath), sizeof ProgramIniPath);
        std::memcpy(ProgramIniPath, iniPath, std::strlen(iniPath) + 1);
        std::memcpy(savedDefaults, DefaultFonts, sizeof savedDefaults);
        std::memcpy(savedShapes, SmartShapeDefaults, sizeof savedShapes);
        std::memset(DefaultFonts, 0, sizeof savedDefaults);
    }
    void TearDown() override
    {
        std::memcpy(DefaultFonts, savedDefaults, sizeof savedDefaults);
        std::memcpy(SmartShapeDefaults, savedShapes, sizeof savedShapes);
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        std::remove(iniPath);
        ForgetDocumentFonts(kDocument);
        RecordAccessDocument::TearDown();
    }
    void Setting(const char* key, const char* value)
    {
        WritePrivateProfileStringA("Settings", key, value, iniPath);
    }
    static std::string Name(int16_t font)
    {
        char name[kFontNameBufferSize];
        return FontNumToName(font, name, sizeof name, nullptr) ? std::string(name) : std::string("<none>");
    }
    static void Store(int16_t font, const char* name, uint16_t encoding = 0x2001)
    {
        FONTINFO info;
        info.encoding = encoding;
        SaveOtherRecord(kFontTableTag, uint16_t(font), 0, &info);
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
        ForgetDocumentFont(font);
    }

    char iniPath[512];
    char savedIni[sizeof ProgramIniPath];
    FONTSPEC savedDefaults[kDefaultFontCount];
    SmartShapeDefaultRecord savedShapes[kSmartShapeDefaultCount];
};

// The graphics context's font put back after each test.
class ContextFont : public ::testing::Test {
protected:
    void SetUp() override { saved = Context().fontState.font; }
    void TearDown() override { Context().fontState.SetFont(saved); }
    static EGraphicsContext& Context() { return *GlobalGState.GetCurrentContext(); }
    FONTSPEC saved{};
};

}  // namespace

// ---- Style words and sizes --------------------------------------------------

TEST(FontStyleWords, EffectsBitsGiveTheirNamesInBitOrder)
{
    struct Case {
        uint16_t effects;
        const char* words;
    };
    const Case cases[] = {
        {0x00, "plain"},
        {0x03, "bold italic"},
        {0x40, "plain"},
        {0x18, ""},
        {0x43, "bold italic"},
        {0x04, "underline"},
        {0x25, "bold underline strikeout"},
        {0x80, "hidden"},
        {0xFF, "bold italic underline strikeout hidden"},
    };
    for (const Case& c : cases) {
        char words[128] = "junk";
        FormatStyleWords(c.effects, words, sizeof words);
        EXPECT_STREQ(words, c.words) << std::hex << c.effects;
    }
}

TEST(FontStyleWords, AShortBufferStopsAtAWholeWordOrCutsTheLast)
{
    char words[9];
    FormatStyleWords(0x03, words, sizeof words);
    EXPECT_EQ(std::string(words).rfind("bold", 0), 0u);
    EXPECT_LT(std::strlen(words), sizeof words);
}

TEST(FontStyleWords, StyleNamesOutsideTheTableAreEmpty)
{
    const int32_t empty[] = {0, 5, 6, 10, -1};
    for (int32_t index : empty) {
        char name[32] = "junk";
        GetStyleName(index, name, sizeof name);
        EXPECT_STREQ(name, "") << index;
    }
    char name[32];
    GetStyleName(8, name, sizeof name);
    EXPECT_STREQ(name, "absolute");
    GetStyleName(1, name, sizeof name);
    EXPECT_STREQ(name, "plain");
}

TEST(FontSizeText, AbsoluteSizeAddsItsMark)
{
    char text[64];
    FormatFontSize(12, 0x03, text, sizeof text);
    EXPECT_STREQ(text, "12");
    FormatFontSize(9, 0x40, text, sizeof text);
    EXPECT_EQ(std::string(text), "9 " + Text(7807));
}

// ---- Descriptions -----------------------------------------------------------

TEST_F(FontDefaults, DescribeGivesNameSizeAndStyle)
{
    Store(3, "Times New Roman");
    const FONTSPEC spec{3, 12, 0x01};
    char text[128];
    spec.Describe(text, sizeof text, true, true);
    EXPECT_STREQ(text, "Times New Roman 12 bold");
    spec.Describe(text, sizeof text, false, true);
    EXPECT_STREQ(text, "Times New Roman  bold");
    spec.Describe(text, sizeof text, true, false);
    EXPECT_STREQ(text, "Times New Roman 12 ");
}

TEST_F(FontDefaults, DescribeNamesTheScriptOfAnotherCharacterSet)
{
    Store(4, "MS Mincho", 0x2080);
    Store(5, "Symbol", 0x2002);
    // The name of a set is the one font enumeration reported for it.
    GetScriptNameList().AddIfAbsent(128, "Japanese", 8);
    char text[128];
    FONTSPEC{4, 10, 0}.Describe(text, sizeof text, true, true);
    EXPECT_STREQ(text, "MS Mincho Japanese 10 plain");
    FONTSPEC{5, 10, 0}.Describe(text, sizeof text, true, true);
    EXPECT_STREQ(text, "Symbol 10 plain");
}

TEST_F(FontDefaults, DescribeStopsWhenTheNameFillsTheBuffer)
{
    Store(3, "Times New Roman");
    char text[6];
    FONTSPEC{3, 12, 0}.Describe(text, sizeof text, true, true);
    EXPECT_STREQ(text, "Times");
}

TEST_F(FontDefaults, DescribeMixedMarksWhatDiffers)
{
    Store(3, "Arial");
    const FONTSPEC spec{3, 14, 0x43};
    char text[256];

    BitVector all(10, true);
    spec.DescribeMixed(text, sizeof text, all);
    EXPECT_EQ(std::string(text), "Arial 14 " + Text(7807) + " bold italic");

    BitVector mixedFontAndSize(10, true);
    mixedFontAndSize.Clear(0);
    mixedFontAndSize.Clear(1);
    spec.DescribeMixed(text, sizeof text, mixedFontAndSize);
    EXPECT_EQ(std::string(text), Text(7788) + " " + Text(7789) + " " + Text(7807) + " bold italic");

    // Italic differs: only bold is known, and the style is marked mixed.
    BitVector mixedItalic(10, true);
    mixedItalic.Clear(3);
    spec.DescribeMixed(text, sizeof text, mixedItalic);
    EXPECT_EQ(std::string(text), "Arial 14 " + Text(7807) + " bold" + Text(7790));

    // Nothing known of the style but the absolute size: no style words.
    const FONTSPEC absoluteOnly{3, 14, 0x40};
    absoluteOnly.DescribeMixed(text, sizeof text, mixedItalic);
    EXPECT_EQ(std::string(text), "Arial 14 " + Text(7807) + " " + Text(7790));
}

// ---- Standard fonts ---------------------------------------------------------

TEST_F(FontDefaults, StandardFontsAreAddedOnceAndFoundAgain)
{
    Store(0, "Cambrel");
    const int32_t added = InitStandardFonts();
    EXPECT_EQ(added, 3);  // serif, sans-serif (also the label font), fretboard
    EXPECT_EQ(Name(SerifFont), "Times New Roman");
    EXPECT_EQ(Name(SansSerifFont), "Arial");
    EXPECT_EQ(Name(FretboardFont), "Alcora");
    EXPECT_EQ(LabelFont, SansSerifFont);
    EXPECT_EQ(FretboardSize, 36);
    EXPECT_EQ(MenuFontSize, 9);
    EXPECT_EQ(MusicFontTwin, -1);
    // The system and menu fonts only draw the program's own windows: a
    // score that lacks them is not given them.
    EXPECT_EQ(SystemFont, -1);
    EXPECT_EQ(MenuFont, -1);

    const int16_t serif = SerifFont;
    EXPECT_EQ(InitStandardFonts(), 0);
    EXPECT_EQ(SerifFont, serif);
}

TEST_F(FontDefaults, TheSystemAndMenuFontsAreFoundInTheScoreButNeverAddedToIt)
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = 340;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0));
    const std::string menuFace = metrics.lfMenuFont.lfFaceName;
    ASSERT_FALSE(menuFace.empty());

    // A score that names neither: its table gains neither, whatever is
    // resolved, and a second run adds nothing more.
    Store(0, "Cambrel");
    Store(1, "Times New Roman");
    Store(2, "Arial");
    Store(3, "Alcora");
    EXPECT_EQ(InitStandardFonts(), 0);
    EXPECT_EQ(GetHighestFontNum(), 3);
    EXPECT_EQ(FindFontNumByName("System", 1), -1);
    EXPECT_EQ(FindFontNumByName(menuFace.c_str(), 1), -1);
    EXPECT_EQ(SystemFont, -1);
    EXPECT_EQ(MenuFont, -1);
    EXPECT_EQ(SerifFont, 1);
    EXPECT_EQ(SansSerifFont, 2);
    EXPECT_EQ(FretboardFont, 3);
    EXPECT_EQ(InitStandardFonts(), 0);
    EXPECT_EQ(GetHighestFontNum(), 3);

    // A score that has them keeps them under its own numbers.
    Store(7, "System");
    Store(9, menuFace.c_str());
    EXPECT_EQ(InitStandardFonts(), 0);
    EXPECT_EQ(SystemFont, 7);
    EXPECT_EQ(MenuFont, 9);
    EXPECT_EQ(Name(MenuFont), menuFace);
}

TEST_F(FontDefaults, StandardFontsFollowTheSettings)
{
    Setting("SerifFont", "Georgia");
    Setting("FretboardSize", "28");
    Store(0, "Cambrel");
    Store(6, "CAMBREL");
    InitStandardFonts();
    EXPECT_EQ(Name(SerifFont), "Georgia");
    EXPECT_EQ(FretboardSize, 28);
    EXPECT_EQ(MusicFontTwin, 6);

    FONTINFO serif;
    ASSERT_TRUE(serif.Load(SerifFont));
    // The definition took the realised font's pitch; the family word only
    // reaches fonts that cannot be realised.
    EXPECT_EQ(serif.pitchAndFamily, kFontPitchVariable);
}

TEST_F(FontDefaults, EachStandardFontTakesItsOwnSettingOrItsOwnDefault)
{
    // The label font's key has no name: a line with nothing before its "="
    // names it. An empty value is a setting of its own, not a missing one.
    Setting("SystemFont", "Verdana");
    Setting("SansSerifFont", "");
    Setting("FretboardFont", "Georgia");
    Setting("", "Tahoma");
    Store(0, "Cambrel");
    Store(30, "Verdana");  // the system font is found, never added
    InitStandardFonts();
    EXPECT_EQ(Name(SystemFont), "Verdana");
    EXPECT_EQ(Name(SerifFont), "Times New Roman");
    EXPECT_EQ(SansSerifFont, -1);
    EXPECT_EQ(Name(FretboardFont), "Georgia");
    EXPECT_EQ(Name(LabelFont), "Tahoma");
    EXPECT_EQ(FretboardSize, 36);

    // A changed file is read again by the next run; fonts defined before stay.
    const int16_t verdana = SystemFont;
    Setting("SystemFont", nullptr);
    Setting("SansSerifFont", "Verdana");
    Store(40, "System");
    EXPECT_EQ(InitStandardFonts(), 0);
    EXPECT_EQ(SystemFont, 40);
    EXPECT_EQ(SansSerifFont, verdana);
    EXPECT_EQ(Name(LabelFont), "Tahoma");
}

TEST_F(FontDefaults, WithinASettingsLookScopeTheFirstLookAnswersTheLaterRuns)
{
    Setting("SerifFont", "Georgia");
    Setting("FretboardSize", "28");
    Store(0, "Cambrel");
    {
        const SettingsLookScope look;
        InitStandardFonts();
        EXPECT_EQ(Name(SerifFont), "Georgia");
        const int16_t georgia = SerifFont;
        // Another program's change within the run of work is not looked at:
        // the standard fonts stay those of the first look.
        Setting("SerifFont", "Verdana");
        Setting("FretboardSize", "30");
        {
            const SettingsLookScope nested;
            EXPECT_EQ(InitStandardFonts(), 0);
        }
        EXPECT_EQ(SerifFont, georgia);
        EXPECT_EQ(FretboardSize, 28);
        // A write of this program through the settings is: the next run reads
        // the file again, and sees the other program's change with it.
        ASSERT_TRUE(SetSettingString(MakeSettingID(kSettingsSectionSettings, 198), "Tahoma"));
        InitStandardFonts();
        EXPECT_EQ(Name(SerifFont), "Verdana");
        EXPECT_EQ(Name(LabelFont), "Tahoma");
        EXPECT_EQ(FretboardSize, 30);
        Setting("SerifFont", "Georgia");
    }
    // The next run of work, or a run outside any, looks at the file again.
    {
        const SettingsLookScope look;
        InitStandardFonts();
        EXPECT_EQ(Name(SerifFont), "Georgia");
        Setting("SerifFont", "Verdana");
    }
    InitStandardFonts();
    EXPECT_EQ(Name(SerifFont), "Verdana");
    Setting("SerifFont", "Georgia");
    InitStandardFonts();
    EXPECT_EQ(Name(SerifFont), "Georgia");
}

TEST_F(FontDefaults, TheFretboardSizeIsTheNumberAReadOfItsSettingGives)
{
    // The size comes with the names from one look at the file; it is the
    // number a read of the setting as a number gives, for every form of
    // value, and the default when the key is missing or empty.
    const std::string longDigits(150, '7');
    const std::string values[] = {
        "28", " 28 ", "+28", "-5", "0x1C", "0X1c", "0x", "0xg", "abc", "", "\"31\"", "12abc", "-0x10", "+-3",
        "99999999999", "4294967296", "0xFFFFFFFF", std::string(95, '1'), std::string(96, '1'), std::string(97, '1'),
        "0x" + std::string(94, 'f'), longDigits, std::string(95, ' ') + "44", "36 ; note", "=12", "1\x01" "5"};
    Store(0, "Cambrel");
    for (const std::string& value : values) {
        SCOPED_TRACE("[" + value + "]");
        Setting("FretboardSize", value.c_str());
        InitStandardFonts();
        EXPECT_EQ(FretboardSize, int16_t(GetPrivateProfileIntA("Settings", "FretboardSize", 36, iniPath)));
    }
    Setting("FretboardSize", nullptr);
    InitStandardFonts();
    EXPECT_EQ(FretboardSize, 36);
    Setting("FretboardSize", "0x1C");
    InitStandardFonts();
    EXPECT_EQ(FretboardSize, 28);

    // A value holding zero bytes of its own, written as raw bytes.
    const std::string raws[] = {std::string("\0", 1), std::string("\0" "12", 3), std::string("3\0" "4", 3),
                                std::string("\x01\0", 2), std::string(96, '2') + std::string("\0", 1)};
    for (const std::string& raw : raws) {
        SCOPED_TRACE(raw.size());
        const std::string text = "[Settings]\r\nFretboardSize=" + raw + "\r\nSerifFont=Georgia\r\n";
        FILE* file = std::fopen(iniPath, "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        InitStandardFonts();
        EXPECT_EQ(FretboardSize, int16_t(GetPrivateProfileIntA("Settings", "FretboardSize", 36, iniPath)));
        EXPECT_EQ(Name(SerifFont), "Georgia");
    }
    std::remove(iniPath);
    InitStandardFonts();
    EXPECT_EQ(FretboardSize, 36);
}

TEST_F(FontDefaults, StandardFontsWithoutADocumentAreNone)
{
    CurrentDocumentNumber = 0;
    EXPECT_EQ(InitStandardFonts(), 0);
    EXPECT_EQ(SerifFont, -1);
    EXPECT_EQ(MenuFont, -1);
    EXPECT_EQ(MusicFontTwin, -1);
    CurrentDocumentNumber = kDocument;
}

// ---- Standard fonts of the documents a session opens -------------------------

// Documents made and closed as a session makes them, with the standard font
// numbers the test found put back afterwards.
class StandardFontsOfDocuments : public FontDefaults {
protected:
    void SetUp() override
    {
        FontDefaults::SetUp();
        ResetDocumentTable();
        // No document current, none resolved, as at start-up (a test before
        // may have set them with no document current).
        StandardFontNumbers::Forget();
    }
    void TearDown() override
    {
        ResetDocumentTable();
        FontDefaults::TearDown();
        kept.PutBack();
    }
    // A document whose standard fonts are resolved after `padding` fonts of
    // its own, so that its numbers are not those of another document.
    int16_t ScoreWithStandardFonts(int16_t padding)
    {
        const int32_t document = NewDocument();
        EXPECT_GT(document, 0);
        Store(0, "Cambrel");
        for (int16_t i = 1; i <= padding; ++i)
            Store(i, ("Padding " + std::to_string(i)).c_str());
        InitStandardFonts();
        EXPECT_GT(SerifFont, padding);
        EXPECT_EQ(Name(SerifFont), "Times New Roman");
        return int16_t(document);
    }
    static void ExpectNone(const char* where)
    {
        EXPECT_EQ(SystemFont, -1) << where;
        EXPECT_EQ(SerifFont, -1) << where;
        EXPECT_EQ(SansSerifFont, -1) << where;
        EXPECT_EQ(FretboardFont, -1) << where;
        EXPECT_EQ(FretboardSize, 0) << where;
        EXPECT_EQ(LabelFont, -1) << where;
        EXPECT_EQ(MenuFont, -1) << where;
        EXPECT_EQ(MenuFontSize, 0) << where;
        EXPECT_EQ(MusicFontTwin, -1) << where;
    }
    static void ExpectSame(const StandardFontNumbers& a, const StandardFontNumbers& b, const char* where)
    {
        EXPECT_EQ(a.system, b.system) << where;
        EXPECT_EQ(a.serif, b.serif) << where;
        EXPECT_EQ(a.sansSerif, b.sansSerif) << where;
        EXPECT_EQ(a.fretboard, b.fretboard) << where;
        EXPECT_EQ(a.fretboardSize, b.fretboardSize) << where;
        EXPECT_EQ(a.label, b.label) << where;
        EXPECT_EQ(a.menu, b.menu) << where;
        EXPECT_EQ(a.menuSize, b.menuSize) << where;
        EXPECT_EQ(a.musicTwin, b.musicTwin) << where;
    }

    const StandardFontNumbers kept;
};

TEST_F(StandardFontsOfDocuments, ANewDocumentAfterAClosedScoreTakesNoneOfTheScoresNumbers)
{
    const int16_t score = ScoreWithStandardFonts(7);
    const int16_t serif = SerifFont;
    CloseDocument(score);
    ExpectNone("no document is current");

    const int32_t fresh = NewDocument();
    ASSERT_GT(fresh, 0);
    EXPECT_FALSE(FontExists(serif)) << "the closed score's serif number is no font of the new document";
    ExpectNone("a new document has resolved none");
    // Resolved in the new document, they are numbers of its own table.
    Store(0, "Cambrel");
    InitStandardFonts();
    EXPECT_EQ(Name(SerifFont), "Times New Roman");
    EXPECT_LT(SerifFont, serif);
    EXPECT_EQ(Name(FretboardFont), "Alcora");
    CloseDocument(int16_t(fresh));
}

TEST_F(StandardFontsOfDocuments, EachOpenScoreKeepsItsOwnNumbersWhileAnotherIsCurrent)
{
    const int16_t first = ScoreWithStandardFonts(2);
    const StandardFontNumbers ofFirst;
    const int16_t second = ScoreWithStandardFonts(9);
    const StandardFontNumbers ofSecond;
    ASSERT_NE(ofFirst.serif, ofSecond.serif);

    SetCurrentDocument(first);
    ExpectSame(StandardFontNumbers(), ofFirst, "back in the first score");
    EXPECT_EQ(Name(SerifFont), "Times New Roman");
    SetCurrentDocument(second);
    ExpectSame(StandardFontNumbers(), ofSecond, "back in the second score");
    SetCurrentDocument(0);
    ExpectNone("no document is current");
    SetCurrentDocument(first);
    ExpectSame(StandardFontNumbers(), ofFirst, "the first score after none");

    // Closing the other score keeps the current one's; closing the current
    // one leaves none, and the number it had starts a later document clean.
    CloseDocument(second);
    ExpectSame(StandardFontNumbers(), ofFirst, "the second score closed");
    CloseDocument(first);
    ExpectNone("both closed");
    const int32_t again = NewDocument();
    EXPECT_EQ(again, first);
    ExpectNone("a new document under a closed score's number");
    CloseDocument(int16_t(again));
}

// What a score stores from them is a font of its own: a fretboard style made
// in the first score after the second was opened names the first score's
// serif font, in the style as saved and read back.
TEST_F(StandardFontsOfDocuments, AFretboardStyleMadeBackInTheFirstScoreNamesItsOwnSerifFont)
{
    const int16_t first = ScoreWithStandardFonts(2);
    const int16_t serif = SerifFont;
    const int16_t second = ScoreWithStandardFonts(9);
    ASSERT_NE(SerifFont, serif);
    SetCurrentDocument(first);

    FretStyle made;
    made.SetDefaults();
    ASSERT_TRUE(made.SaveAs(1, true));
    const FretStyle read(1);
    EXPECT_EQ(read.GetFretNumFont().fontId, serif);
    EXPECT_EQ(read.GetFingNumFont().fontId, serif);
    EXPECT_EQ(Name(read.GetFretNumFont().fontId), "Times New Roman");
    CloseDocument(second);
    CloseDocument(first);
}

// A table reset while a score had numbers kept gives the next document none.
TEST_F(StandardFontsOfDocuments, ADocumentAfterTheTableIsResetTakesNoNumbersKeptBefore)
{
    const int16_t first = ScoreWithStandardFonts(3);
    ScoreWithStandardFonts(5);
    ResetDocumentTable();
    const int32_t fresh = NewDocument();
    EXPECT_EQ(fresh, first);
    ExpectNone("the first number again, after a reset");
    CloseDocument(int16_t(fresh));
}

// ---- Default fonts of a new document ----------------------------------------

TEST_F(FontDefaults, NewDocumentGetsCambrelAndTheDefaultTable)
{
    DefaultFonts[13] = FONTSPEC{77, 7, 7};
    InitDefaultFonts();
    EXPECT_EQ(Name(0), "Cambrel");
    EXPECT_GE(SerifFont, 1);

    struct Case {
        int entry;
        FONTSPEC spec;
    };
    const Case cases[] = {
        {0, {0, 24, 0}},          {5, {0, 24, 0}},         {27, {0, 24, 0}},        {44, {0, 24, 0}},
        {4, {SerifFont, 12, 0}},  {42, {SerifFont, 12, 0}}, {16, {SerifFont, 12, 2}}, {6, {SerifFont, 10, 0}},
        {30, {SerifFont, 10, 0}}, {7, {SerifFont, 10, 3}},  {12, {SerifFont, 14, 0}}, {28, {SerifFont, 11, 0}},
        {17, {FretboardFont, 36, 0}}, {13, {77, 7, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultFonts[c.entry], c.spec) << c.entry;
    EXPECT_EQ(std::memcmp(SmartShapeDefaults, OwnMusicFontSmartShapeDefaults, sizeof SmartShapeDefaults), 0);
}

TEST_F(FontDefaults, ASonataMusicFontTakesTheSonataSet)
{
    Setting("MusicFontName", "SONATA Std");
    Setting("MusicFontSize", "20");
    InitDefaultFonts();
    EXPECT_EQ(Name(0), "SONATA Std");
    EXPECT_EQ(DefaultFonts[0], (FONTSPEC{0, 20, 0}));
    EXPECT_EQ(DefaultFonts[38], (FONTSPEC{0, 20, 0}));
    EXPECT_EQ(std::memcmp(SmartShapeDefaults, SonataSmartShapeDefaults, sizeof SmartShapeDefaults), 0);
    EXPECT_EQ(SmartShapeDefaults[0].baseAdjust, -1536);
}

// ---- Default fonts completed by an opened document ----------------------------

TEST_F(FontDefaults, AtStartUpWithoutADocumentTheMusicEntriesNameFontZeroAndTextEntriesNone)
{
    CurrentDocumentNumber = 0;
    InitDefaultFonts();
    CurrentDocumentNumber = kDocument;
    EXPECT_EQ(DefaultFonts[0], (FONTSPEC{0, 24, 0}));
    EXPECT_EQ(DefaultFonts[44], (FONTSPEC{0, 24, 0}));
    EXPECT_EQ(DefaultFonts[4], (FONTSPEC{-1, 12, 0}));
    EXPECT_EQ(DefaultFonts[17], (FONTSPEC{-1, 36, 0}));
    EXPECT_EQ(Name(0), "<none>");
}

TEST_F(FontDefaults, AnOpenedDocumentWithoutFontZeroGetsCambrelAndItsTextFontsFillTheTable)
{
    CurrentDocumentNumber = 0;
    InitDefaultFonts();
    CurrentDocumentNumber = kDocument;
    // Read from a file: the music font's name under another number, and the
    // standard fonts the reading adds.
    Store(1, "Cambrel");
    InitStandardFonts();
    EXPECT_EQ(MusicFontTwin, -1);

    EXPECT_GT(CompleteDefaultFontsForDocument(), 0);
    EXPECT_EQ(Name(0), "Cambrel");
    EXPECT_EQ(MusicFontTwin, 1);
    EXPECT_EQ(DefaultFonts[0], (FONTSPEC{0, 24, 0}));
    EXPECT_EQ(DefaultFonts[4], (FONTSPEC{SerifFont, 12, 0}));
    EXPECT_EQ(DefaultFonts[7], (FONTSPEC{SerifFont, 10, 3}));
    EXPECT_EQ(Name(DefaultFonts[12].fontId), "Times New Roman");
    EXPECT_EQ(DefaultFonts[17], (FONTSPEC{FretboardFont, 36, 0}));
    EXPECT_EQ(Name(FretboardFont), "Alcora");
    // Once complete, a second pass changes nothing.
    EXPECT_EQ(CompleteDefaultFontsForDocument(), 0);
}

TEST_F(FontDefaults, EntriesNamingFontsOfTheDocumentAreLeftAlone)
{
    InitDefaultFonts();
    Store(0, "Linden Inkhand");
    Store(50, "Georgia");
    DefaultFonts[4] = FONTSPEC{50, 9, 1};
    DefaultFonts[8] = FONTSPEC{51, 12, 0};  // no font 51 in the document
    DefaultFonts[9] = FONTSPEC{51, 0, 0};   // size 0: no font wanted
    DefaultFonts[13] = FONTSPEC{77, 7, 7};  // no entry a new document fills
    const FONTSPEC fretboard = DefaultFonts[17];

    EXPECT_EQ(CompleteDefaultFontsForDocument(), 1);
    EXPECT_EQ(Name(0), "Linden Inkhand");
    EXPECT_EQ(DefaultFonts[4], (FONTSPEC{50, 9, 1}));
    EXPECT_EQ(DefaultFonts[8], (FONTSPEC{SerifFont, 12, 0}));
    EXPECT_EQ(DefaultFonts[9], (FONTSPEC{51, 0, 0}));
    EXPECT_EQ(DefaultFonts[13], (FONTSPEC{77, 7, 7}));
    EXPECT_EQ(DefaultFonts[17], fretboard);
}

TEST_F(FontDefaults, ATableNeverFilledDefinesNoMusicFont)
{
    EXPECT_EQ(CompleteDefaultFontsForDocument(), 0);
    EXPECT_EQ(Name(0), "<none>");
}

// ---- FONTSPEC and the default table -------------------------------------------

TEST_F(FontDefaults, DefaultEntriesAreCopiedInAndOut)
{
    const FONTSPEC italic{5, 11, 0x02};
    italic.StoreAsDefault(9);
    FONTSPEC spec{};
    spec.SetFromDefault(9);
    EXPECT_EQ(spec, italic);
    spec = FONTSPEC{};
    spec.LoadDefault(9);
    EXPECT_EQ(spec, italic);

    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(9, &font, &size, &effects);
    EXPECT_EQ(font, 5);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(effects, 2);
    SetDefaultFontSpec(44, 1, 2, 3);
    EXPECT_EQ(DefaultFonts[44], (FONTSPEC{1, 2, 3}));

    // Entries outside the table change nothing.
    spec = italic;
    spec.SetFromDefault(45);
    EXPECT_EQ(spec, italic);
    italic.StoreAsDefault(-1);
    SetDefaultFontSpec(45, 9, 9, 9);
    font = -7;
    GetDefaultFontSpec(100, &font, nullptr, nullptr);
    EXPECT_EQ(font, -7);
}

TEST(FontSpecFile, WordsTravelInFieldOrderAndErrorsStopTheTransfer)
{
    const std::string path = ::testing::TempDir() + "/stv_fontspec_" + std::to_string(getpid()) + ".bin";
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    const FONTSPEC written{7, 18, 0x21};
    EXPECT_EQ(written.Write(file), 0);
    EXPECT_EQ(FONTSPEC({-1, 0, 0}).Write(file), 0);
    file.Close();

    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    int32_t size = 0;
    ASSERT_EQ(file.GetSize(&size), 0);
    EXPECT_EQ(size, 12);
    FONTSPEC read{};
    EXPECT_EQ(read.Read(file), 0);
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.Read(file), 0);
    EXPECT_EQ(read, (FONTSPEC{-1, 0, 0}));
    // At the end of the file: the read's error, the rest untouched.
    read = FONTSPEC{1, 2, 3};
    EXPECT_EQ(read.Read(file), -4);
    EXPECT_EQ(read, (FONTSPEC{1, 2, 3}));
    file.Close();
    std::remove(path.c_str());
}

TEST_F(ContextFont, SwitchFontKeepsTheFontToGoBackTo)
{
    Context().fontState.SetFont(FONTSPEC{2, 10, 0});
    FONTSPEC back{};
    back.SwitchFont(4, 16, 0x01);
    EXPECT_EQ(back, (FONTSPEC{2, 10, 0}));
    EXPECT_EQ(Context().fontState.font, (FONTSPEC{4, 16, 0x01}));
    back.Apply();
    EXPECT_EQ(Context().fontState.font, (FONTSPEC{2, 10, 0}));
}

TEST_F(ContextFont, ApplyOfSizeZeroResetsTheContextFont)
{
    Context().fontState.SetFont(FONTSPEC{3, 12, 0});
    FONTSPEC{5, 0, 0}.Apply();
    EXPECT_EQ(Context().fontState.font, (FONTSPEC{0, 0, 0}));
    EXPECT_EQ(Context().fontState.pointSize, 0.0f);
}

// ---- Font files -----------------------------------------------------------------

TEST(FontFileKind, LongNamesAndTheKindsOfFile)
{
    EXPECT_EQ(GetFontFileKind(std::string(32, 'A').c_str()), 0u);
    EXPECT_EQ(GetFontFileKind(nullptr), 0u);
    // The installed sans-serif face is a TrueType file.
    EXPECT_EQ(GetFontFileKind("DejaVu Sans"), kFontFileTrueType);
    EXPECT_EQ(GetFontFileKind(std::string(31, 'B').c_str()), kFontFileTrueType);
}

}  // namespace default_fonts_test
