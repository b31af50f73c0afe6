// Notation info in both notation-word layouts, the tablature set-up of a
// staff and of a tablature style, and which notehead table a staff prepares.
#include <gtest/gtest.h>

#include <string>

#include "layout_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/note_shape_options.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/notehead_shapes.h"
#include "velmar/records/font_table.h"

namespace staff_tablature_test {

namespace {

// The two dot positions share one word as signed bytes, upper in the high byte. The cast to int8_t
// restores the sign: 0xFDF9 gives -3 here and -7 from the low byte.
int8_t UpperDot(const StaffSpec& spec)
{
    return int8_t(spec.record.repeatDotSteps >> 8);
}

int8_t LowerDot(const StaffSpec& spec)
{
    return int8_t(spec.record.repeatDotSteps & 0xFF);
}

// ---- Notation info ----

TEST(NotationInfo, DefaultInfoOnAFreshRecordSetsOptionTwoAndLeavesTheInvertedBitsClear)
{
    StaffSpec spec;
    ASSERT_EQ(spec.record.notationWord, 0xE700);
    spec.SetNotationInfo(StaffAttrMask());
    EXPECT_EQ(spec.record.notationWord, 0xF700);
    EXPECT_EQ(spec.record.flagsD & 0x0007, 0x0007);
    EXPECT_EQ(spec.record.flagsB & 0x0002, 0);
    EXPECT_EQ(spec.record.flagsA & 0x0800, 0);
    EXPECT_TRUE(NotationInfoEqual(spec.GetNotationInfo(), StaffAttrMask()));
}

// In 0x0F31 the low byte holds kind 1 and layer 3, and bits 8 to 11 hold options 1 to 4. Bits 12
// and 15 are clear, so options 5 and 6 are off.
TEST(NotationInfo, OlderWordConvertsOptionByOption)
{
    OldStaffSpec old;
    old.record.notationWord = 0x0F31;
    StaffAttrMask info;
    old.GetNotationInfo(&info);
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.layer, 3);
    for (int32_t n = 1; n <= 4; ++n)
        EXPECT_EQ(info.GetOption(n), 1) << n;
    EXPECT_EQ(info.GetOption(5), 0);
    EXPECT_EQ(info.GetOption(6), 0);
    // The current layout keeps the low byte but moves the option bits, so copying the older word
    // across unchanged would switch the wrong options. The conversion has to pass through the info
    // struct.
    StaffSpec current;
    current.SetNotationInfo(info);
    const uint16_t w = current.record.notationWord;
    EXPECT_EQ(w & 0x00FF, 0x31);
    EXPECT_NE(w & 0x0800, 0);
    EXPECT_NE(w & 0x1000, 0);
    EXPECT_NE(w & 0x0100, 0);
    EXPECT_NE(w & 0x0200, 0);
    EXPECT_EQ(w & 0x0400, 0);
}

// The older word has no room for the later options, so reading it must leave them as the caller
// set them. Options 7 and 11 stay at 0 and option 12 keeps its default of 1, while option 6 is
// overwritten from bit 15.
TEST(NotationInfo, OlderLayoutReadKeepsTheCallersLaterOptions)
{
    OldStaffSpec old;
    old.record.notationWord = 0x0000;
    StaffAttrMask info;
    info.option7 = 0;
    info.option11 = 0;
    old.GetNotationInfo(&info);
    EXPECT_EQ(info.option7, 0);
    EXPECT_EQ(info.option11, 0);
    EXPECT_EQ(info.option12, 1);
    EXPECT_EQ(info.option6, 0);
}

// Writing the older layout touches only the bits that layout defines. Starting at 0x6000 the word
// becomes 0x7D24: 0x6000 is kept, 0x1D00 holds options 1, 3, 4 and 5, and 0x24 is layer 2 with
// kind 4. flagsD is not part of this layout and must not change.
TEST(NotationInfo, OlderLayoutWriteLeavesBitsThirteenAndFourteen)
{
    StaffAttrMask info;
    info.kind = 4;
    info.layer = 2;
    info.option1 = 1;
    info.option2 = 0;
    info.option6 = 0;
    StaffSpec spec;
    spec.record.notationWord = 0x6000;
    const uint16_t flagsD = spec.record.flagsD;
    spec.SetNotationInfoOldLayout(info);
    // Options 1, 3, 4, 5 at bits 8, 10, 11, 12; bit 15 (option 6) clear.
    EXPECT_EQ(spec.record.notationWord, 0x6000 | 0x0100 | 0x0400 | 0x0800 | 0x1000 | 0x0024);
    EXPECT_EQ(spec.record.flagsD, flagsD);

    // The comparison ignores the same two bits that the write preserves, so 0x7D24 equals 0x1D24.
    // Bit 15 carries option 6 and does make the words differ.
    OldStaffSpec a;
    OldStaffSpec b;
    a.record.notationWord = spec.record.notationWord;
    b.record.notationWord = uint16_t(spec.record.notationWord & ~0x6000);
    EXPECT_TRUE(a.NotationWordEqual(b));
    b.record.notationWord ^= 0x8000;
    EXPECT_FALSE(a.NotationWordEqual(b));
}

// Equality here is looser than comparing the whole notation info: options 12 and 13 may differ,
// but the 0x0004 bit of flagsD still counts, although it lies outside the notation word itself.
TEST(NotationInfo, CurrentWordComparisonIgnoresOptionsTwelveAndThirteen)
{
    StaffSpec a;
    StaffSpec b;
    b.SetNotationOption12(false);
    b.SetNotationOption13(false);
    EXPECT_TRUE(a.NotationWordEqual(b));
    b.record.flagsD = uint16_t(b.record.flagsD & ~0x0004);
    EXPECT_FALSE(a.NotationWordEqual(b));
}

// ---- Tablature set-up ----

class Tablature : public LayoutDocument {
protected:
    // Save fills in the id that the staff then refers to. This helper returns a value, so it has
    // to use EXPECT, as a fatal ASSERT would not compile here.
    static uint16_t StoreInstrument(int32_t strings)
    {
        FretInstrument instrument;
        instrument.SetNumStrings(strings);
        EXPECT_TRUE(instrument.Save(true));
        return instrument.id;
    }
    static void StoreFont(int16_t font, const char* name)
    {
        FONTINFO info;
        info.encoding = 0x2001;
        ASSERT_TRUE(SaveOtherRecord(kFontTableTag, uint16_t(font), 0, &info));
        SaveOtherString(kFontTableTag, uint16_t(font), 1, name);
        // Comes last, once the record and the name under incident 1 are both stored, so the next
        // lookup of this font number starts from the new name.
        ForgetDocumentFont(font);
    }
    static StaffSpec SetUp(int32_t strings, bool keepClef, int16_t font = 0)
    {
        StaffSpec spec;
        spec.record.fretInstId = StoreInstrument(strings);
        spec.record.fontId = font;
        spec.SetUpTablature(keepClef);
        return spec;
    }
};

// Steps count down from the top line at 0, two per line. With an odd number of lines the dots sit
// on either side of the middle line: 5 lines have it at -4, giving -3 and -5. With an even number
// the middle space is left empty: 6 lines have spaces at -1, -3, -5, -7 and -9, and the dots take
// -3 and -7.
TEST_F(Tablature, RepeatDotsSitInTheMiddleSpacesOfTheStrings)
{
    // An instrument stored without strings is damaged data and loads as the
    // default six-string instrument.
    const struct {
        int32_t strings;
        int32_t lines;
        int8_t upper;
        int8_t lower;
    } cases[] = {{4, 4, -1, -5}, {5, 5, -3, -5}, {6, 6, -3, -7}, {0, 6, -3, -7}, {1, 1, 1, -1}, {7, 7, -5, -7}};
    for (const auto& c : cases) {
        const StaffSpec spec = SetUp(c.strings, false);
        EXPECT_EQ(spec.CountStaffLines(), c.lines) << c.strings;
        EXPECT_EQ(UpperDot(spec), c.upper) << c.strings;
        EXPECT_EQ(LowerDot(spec), c.lower) << c.strings;
    }
}

TEST_F(Tablature, WithoutKeepingTheClefTheTablatureClefAndFlagsAreSet)
{
    // The fields are first filled with values opposite to the expected ones, so the checks prove
    // that the set-up clears them and does not just find them at their defaults.
    StaffSpec spec;
    spec.record.fretInstId = StoreInstrument(6);
    spec.record.flagsC = uint16_t(0x0010 | 0x0008);  // flag C 0x0001 clear
    spec.record.flagsA = uint16_t(spec.record.flagsA | 0x0040 | 0x8000);
    spec.record.transposition = 0x1234;
    spec.record.tabMetrics[0] = 5;
    spec.SetUpTablature(false);
    EXPECT_EQ(spec.record.clefWord & 0xFF, 16);
    EXPECT_EQ(spec.record.flagsC & (0x0010 | 0x0008 | 0x0002 | 0x0004), 0);
    EXPECT_EQ(spec.record.flagsA & (0x0040 | 0x8000), 0);
    EXPECT_NE(spec.record.flagsA & 0x0100, 0);
    EXPECT_EQ(spec.record.flagsB & 0x0030, 0x0030);
    // Flag C 0x0001 was clear, so flag B 0x0008 is set.
    EXPECT_NE(spec.record.flagsB & 0x0008, 0);
    EXPECT_EQ(spec.GetStemMode(), 2);
    EXPECT_EQ(spec.record.flagsC & (0x0400 | 0x1000 | 0x0080 | 0x0100), 0x0400 | 0x1000 | 0x0080 | 0x0100);
    EXPECT_EQ(spec.record.transposition, 0);
    EXPECT_EQ(spec.record.tabMetrics[0], 0);
    EXPECT_EQ(spec.record.topBarlineOffset, 0);
    EXPECT_TRUE(NotationInfoEqual(spec.GetNotationInfo(), StaffAttrMask()));
    // The tablature offset is only set when the clef is kept.
    EXPECT_EQ(spec.record.tabOffset, -1024);
}

// With the clef kept, the font comes from entry 28 of the default fonts, its size in the high byte
// and its effects in the low one: 10 and 0x02 give 0x0A02. The clef word itself must survive,
// while tabBytes is cleared.
TEST_F(Tablature, KeepingTheClefTakesTheTablatureFontAndCopiesTheMetricsFlag)
{
    DefaultFonts[28] = FONTSPEC{3, 10, 0x02};
    for (bool metricsInUse : {false, true}) {
        StaffSpec spec;
        spec.record.fretInstId = StoreInstrument(6);
        spec.record.clefWord = 0x0005;
        spec.record.tabBytes = 0x1234;
        // Bit 0x0010 is the source of the copy. When it is set, 0x2000, 0x0008, 0x0002 and 0x0004
        // all become set; when it is clear they are all cleared, which is why 0x2000 and 0x0008
        // are set beforehand in that case. 0x0800 is cleared either way.
        spec.record.flagsC = uint16_t(metricsInUse ? 0x0010 | 0x0800 : 0x2000 | 0x0008 | 0x0800);
        spec.SetUpTablature(true);
        EXPECT_EQ(spec.record.clefWord, 0x0005);
        EXPECT_EQ(spec.record.tabBytes, 0);
        EXPECT_EQ(spec.record.fontId, 3);
        EXPECT_EQ(spec.record.fontSizeEffects, 0x0A02);
        EXPECT_NE(spec.record.flagsC & 0x0001, 0);
        EXPECT_EQ(spec.record.flagsC & 0x0800, 0);
        const uint16_t copied = metricsInUse ? uint16_t(0x2000 | 0x0008 | 0x0002 | 0x0004) : uint16_t(0);
        EXPECT_EQ(spec.record.flagsC & (0x2000 | 0x0008 | 0x0002 | 0x0004), copied) << metricsInUse;
        // Flag C 0x0001 is set now, so flag B 0x0008 stays clear.
        EXPECT_EQ(spec.record.flagsB & 0x0008, 0);
    }
    // The font table is global, so the entry is put back to stop later tests from picking up font
    // 3.
    DefaultFonts[28] = FONTSPEC{};
}

// The name must match exactly, including case and length: the row with a trailing space and the
// lower-case row both get the ordinary spacing.
TEST_F(Tablature, OnlyTheExactTallFontNameTakesItsSpacing)
{
    const struct {
        const char* name;
        bool tall;
    } cases[] = {{"BoplineText", true}, {"BoplineText ", false}, {"boplinetext", false}, {"Cambrel", false}};
    int16_t font = 1;
    for (const auto& c : cases) {
        StoreFont(font, c.name);
        for (bool smallOffset : {false, true}) {
            StaffSpec spec;
            spec.record.fretInstId = StoreInstrument(6);
            spec.record.fontId = font;
            spec.record.flagsC = uint16_t(smallOffset ? 0x0200 : 0);
            // Has to name the font under test, because keeping the clef replaces the staff's font
            // with this entry before the name matters.
            DefaultFonts[28] = FONTSPEC{font, 12, 0};
            spec.SetUpTablature(true);
            const std::string name = c.name;
            // The outer metrics follow the spacing. Half the height of six lines plus 1600 gives
            // 2304 * 5 / 2 + 1600 = 7360, and 2816 * 5 / 2 + 1600 = 8640. The inner ones are 1600
            // and 1792.
            EXPECT_EQ(spec.record.lineSpacing, c.tall ? 2816 : 2304) << name;
            const int32_t* m = spec.record.tabMetrics;
            if (c.tall) {
                EXPECT_EQ(m[2], 1792);
                EXPECT_EQ(m[3], -1792);
                EXPECT_EQ(m[4], 8640);
                EXPECT_EQ(m[5], -8640);
                // Flag C 0x0200 raises the offset by 256 for either kind of font, and the tall
                // font lowers it by 128: -1024 becomes -768, and -1152 becomes -896.
                EXPECT_EQ(spec.record.tabOffset, smallOffset ? -896 : -1152);
            } else {
                EXPECT_EQ(m[2], 1600) << name;
                EXPECT_EQ(m[3], -1600);
                EXPECT_EQ(m[4], 7360);
                EXPECT_EQ(m[5], -7360);
                EXPECT_EQ(spec.record.tabOffset, smallOffset ? -768 : -1024) << name;
            }
        }
        ++font;
    }
    DefaultFonts[28] = FONTSPEC{};
}

// A style records which attributes it overrides as well as their values, so both sides are
// checked. The transposition starts at 7 to show that it is really reset to 0, and the four lines
// come from the four-string instrument.
TEST_F(Tablature, TablatureStyleSetsLinesTranspositionNotationAndClearsItsDisplayOptions)
{
    StaffStyleRecord style;
    style.record.fretInstId = StoreInstrument(4);
    style.record.transposition = 7;
    style.InitTablatureStyle();
    EXPECT_EQ(style.maskA & 0x0180, 0x0180);
    EXPECT_EQ(style.record.transposition, 0);
    EXPECT_EQ(style.AsSpec().CountStaffLines(), 4);
    StaffAttrMask info;
    // Starts false so that only GetNotationInfoEx can make it true; without the override the
    // style's notation would not count as its own.
    bool overridden = false;
    style.GetNotationInfoEx(&info, &overridden);
    EXPECT_TRUE(overridden);
    EXPECT_TRUE(NotationInfoEqual(info, StaffAttrMask()));
    // The default info sets options 12 and 13, so their overrides are set to 1.
    EXPECT_EQ(style.GetOverride('C', 0x0002), 1);
    EXPECT_EQ(style.GetOverride('C', 0x0004), 1);
    const struct {
        char mask;
        uint16_t bit;
    } cleared[] = {{'A', 0x0010}, {'B', 0x4000}, {'B', 0x0080}, {'B', 0x0020},
                   {'B', 0x8000}, {'C', 0x0001}, {'B', 0x2000}, {'B', 0x0040}};
    for (const auto& one : cleared)
        EXPECT_EQ(style.GetOverride(one.mask, one.bit), 0) << one.mask << std::hex << one.bit;
}

// ---- Note shapes ----

TEST_F(Tablature, NoteShapesComeFromTheStaffKeyOrTheDocumentsOwnSet)
{
    NOTESHAPES_LIST staffSet;
    ASSERT_TRUE(staffSet.Load(kStaffNoteShapeTag, 4));
    staffSet.SetQuarterChar(0, 111);
    ASSERT_TRUE(staffSet.Save(kStaffNoteShapeTag, 4));
    NOTESHAPES_LIST documentSet;
    ASSERT_TRUE(documentSet.Load(kStaffNoteShapeTag, 0));
    documentSet.SetQuarterChar(0, 222);
    ASSERT_TRUE(documentSet.Save(kStaffNoteShapeTag, 0));

    StaffSpec shaped;
    shaped.SetNotationStyleFlags(3);
    shaped.noteShapeKey = {kStaffNoteShapeTag, 4};
    StaffSpec plain;

    UseNoteShapes = false;
    // Emptying the shared table makes a call that loads nothing visible: the plain staff returns
    // false and the count is still 0.
    GetCurrentNoteShapes().SetCount(0);
    EXPECT_FALSE(plain.PrepareNoteShapes());
    EXPECT_EQ(GetCurrentNoteShapes().GetCount(), 0);
    // A staff with its own shapes uses them whatever the document option says. The option only
    // decides whether a plain staff gets the document's set or none.
    EXPECT_TRUE(shaped.PrepareNoteShapes());
    EXPECT_EQ(GetCurrentNoteShapes().GetQuarterChar(0), 111);

    UseNoteShapes = true;
    EXPECT_TRUE(plain.PrepareNoteShapes());
    EXPECT_EQ(GetCurrentNoteShapes().GetQuarterChar(0), 222);
    EXPECT_TRUE(shaped.PrepareNoteShapes());
    EXPECT_EQ(GetCurrentNoteShapes().GetQuarterChar(0), 111);
    // Document-wide state outside the fixture's records, so it is switched off again for the tests
    // that follow.
    UseNoteShapes = false;
}

TEST_F(Tablature, TheNoteShapeOptionIsReadFromItsOptionRecord)
{
    // Only the second word is varied between the two loads, and it alone decides the option here.
    int16_t words[6] = {0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(15, 0xFFFE, 0, words));
    ResetNoteShapeOptions();
    LoadNoteShapeOptions();
    EXPECT_TRUE(UseNoteShapes);
    words[1] = 0;
    ASSERT_TRUE(SaveOtherRecord(15, 0xFFFE, 0, words));
    // Loaded again without a reset in between, so a stored 0 must overwrite the earlier true
    // rather than leave it standing.
    LoadNoteShapeOptions();
    EXPECT_FALSE(UseNoteShapes);
}

}  // namespace

}  // namespace staff_tablature_test
