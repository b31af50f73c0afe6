// Upgrade steps of older documents on records stored straight into an empty
// document: texts restyled in their starting style, the lyric shape options
// set from what the lyrics need, the playback options read, the lyric
// alignment table replaced, the practice settings reset, and system groups
// taken after a fresh layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../entry/score_slots.h"
#include "document_fixture.h"
#include "velmar/options/document_options.h"
#include "velmar/options/lyric_options.h"
#include "velmar/options/smart_shape_line_styles.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/playback/practice_settings.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_options_baselines.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/options/playback_options.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/options/default_fonts.h"

namespace upgrade_restyle_lyrics_practice_test {

namespace {

// Each test puts its own records into the document, runs one upgrade step by a direct call and
// reads the result back through the ordinary loading functions. Some steps also use values held
// outside the document: the default font entry, the default line style numbers and the scroll view
// settings. The tests set these to known values first, and the fixture or the end of the test puts
// the font and line styles back. Loops over cases clear the document at the start of each pass, so
// that no case sees another's records.
constexpr uint16_t kRestyleVerseKind = 2001;
constexpr uint16_t kRestyleBlockKind = 2004;
constexpr uint16_t kRestyleFileInfoKind = 2007;
// This default font entry supplies the starting style of verse texts: size 14 set here is the size
// later read from the restyled verse.
constexpr int32_t kRestyleVerseFontEntry = 9;
constexpr uint16_t kRestyleOlderVerseTag = 1050;

// The default font entry outlives a single test, so the fixture saves it and puts it back. The
// static helpers store older-style input or read results, and leave the checking to the tests.
class UpgradeRestyleLyricsPractice : public document_fixture::UnrecordedDocumentTest {
protected:
    // The base fixture is set up first, so the saved font is the one in effect once the document
    // is ready.
    void SetUp() override
    {
        UnrecordedDocumentTest::SetUp();
        GetDefaultFontSpec(kRestyleVerseFontEntry, &savedFont, &savedSize, &savedEffects);
    }
    // Undoes SetUp in reverse order: the font goes back before the base fixture is torn down.
    void TearDown() override
    {
        SetDefaultFontSpec(kRestyleVerseFontEntry, savedFont, savedSize, savedEffects);
        UnrecordedDocumentTest::TearDown();
    }

    // The style in effect at the start of the stored text, and its
    // visible characters.
    static TEXTSTYLE StyleAtStart(uint16_t kind, uint16_t number, std::string* visible)
    {
        // The stream gets the text alone and no default style, so whatever style it reports has to
        // come from commands written in the text.
        STYLED_TEXT_STREAM stream;
        stream.SetText(GetTextData(kind, number));
        TEXTSTYLE style;
        stream.GetStyleAt(0, &style);
        visible->clear();
        // Items are narrowed to char, which is enough for the plain ASCII texts used here. Command
        // characters don't appear, since the stream has already taken them out.
        for (int32_t i = 0; i < stream.GetCount(); ++i)
            visible->push_back(char(stream.GetItems()[i]));
        return style;
    }
    static void StoreTextSpacing(int32_t tracking, int32_t shift, int32_t superscript)
    {
        // Three 32-bit values fill the six 16-bit words of option 95, two words each. Copying the
        // bytes keeps the sign: a shift of -12 is 0xFFFFFFF4, so word 2 holds 0xFFF4 and word 3
        // holds 0xFFFF.
        OptionWords words;
        std::memcpy(&words.w[0], &tracking, 4);
        std::memcpy(&words.w[2], &shift, 4);
        std::memcpy(&words.w[4], &superscript, 4);
        SaveUpgradeOption(95, words);
    }
    // A measure of quarter notes that carry lyrics; their entry numbers.
    static std::vector<int32_t> StoreLyricNotes(int16_t staff, int16_t measure, int count)
    {
        TGRAF frame;
        for (int i = 0; i < count; ++i) {
            TENTRY entry;
            // Four of these quarter notes, 4 x 1024 = 4096, fill one common time measure.
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote | 0x00100000;
            entry.SetNoteCount(1);
            entry.notes[0] = {0x10, kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        // Positions are worked out after the last note is appended and before saving, so the
        // stored frame has them for all its notes.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, measure, 0, nullptr, 0, false, false, 0);
        // The entry numbers are taken from a second frame loaded from the document, not from the
        // one built above. If loading fails, the list stays empty and the caller's size check
        // stops the test.
        TGRAF stored;
        std::vector<int32_t> numbers;
        if (stored.LoadLayerFrame(uint16_t(staff), uint16_t(measure), 0, true, nullptr, false, false, nullptr) != 0)
            for (int32_t i = 0; i < stored.GetEntryCount(); ++i)
                numbers.push_back(stored.GetEntry(i)->entryNumber);
        return numbers;
    }
    // Reads the word in which options 48 and 49 keep their on or off state for the lyric shape
    // test.
    static int16_t OptionWord5(uint16_t tag)
    {
        OptionWords words;
        LoadUpgradeOption(tag, words);
        return words.w[5];
    }

    int16_t savedFont = 0;
    int16_t savedSize = 0;
    uint16_t savedEffects = 0;
};

}  // namespace

// ---- Texts ----------------------------------------------------------------

TEST_F(UpgradeRestyleLyricsPractice, ATextSpellsOutTheStyleItStartedIn)
{
    SetDefaultFontSpec(kRestyleVerseFontEntry, 0, 14, 0);
    // Three different values, one of them negative, so that a swapped field or a lost sign would
    // show when the style is read back.
    StoreTextSpacing(50, -12, 6);
    ASSERT_TRUE(SaveText(kRestyleVerseKind, 1, "la la"));

    RestyleAllTexts();

    const std::string stored = GetTextData(kRestyleVerseKind, 1);
    // Written back whole, in the one-byte command form.
    EXPECT_TRUE(stored.starts_with("^\x85")) << stored;
    // The commands go in front of the text, and the words themselves stay unchanged.
    EXPECT_TRUE(stored.ends_with("la la")) << stored;
    // Read without any starting style, the text shows as it showed before.
    std::string visible;
    const TEXTSTYLE style = StyleAtStart(kRestyleVerseKind, 1, &visible);
    EXPECT_EQ(visible, "la la");
    EXPECT_EQ(style.size, 14);
    EXPECT_EQ(style.tracking, 50);
    EXPECT_EQ(style.baselineShiftVVPU, -12);
    EXPECT_EQ(style.superscript, 6);
}

TEST_F(UpgradeRestyleLyricsPractice, ALaterStyleCommandOfTheTextIsKept)
{
    SetDefaultFontSpec(kRestyleVerseFontEntry, 0, 14, 0);
    ASSERT_TRUE(SaveText(kRestyleVerseKind, 2, "one ^size(20)two"));
    RestyleAllTexts();
    STYLED_TEXT_STREAM stream;
    stream.SetText(GetTextData(kRestyleVerseKind, 2));
    TEXTSTYLE first;
    TEXTSTYLE later;
    ASSERT_TRUE(stream.GetStyleAt(0, &first));
    // The size command takes up no visible position. The visible text is "one two", so position 4
    // is the "t" and position 5 lies inside the word that the command enlarges.
    ASSERT_TRUE(stream.GetStyleAt(5, &later));
    EXPECT_EQ(first.size, 14);
    EXPECT_EQ(later.size, 20);
}

TEST_F(UpgradeRestyleLyricsPractice, RestylingTwiceChangesNothingAndOtherKindsAreLeftAlone)
{
    // A block text is restyled and a file info text is not, so one run shows both sides of the
    // choice by kind.
    ASSERT_TRUE(SaveText(kRestyleBlockKind, 3, "block"));
    ASSERT_TRUE(SaveText(kRestyleFileInfoKind, 0x746C, "Title"));
    RestyleAllTexts();
    // Kept as a copy, because the second run may write the stored text again.
    const std::string once = GetTextData(kRestyleBlockKind, 3);
    // Without this check, a step that did nothing at all would also pass the comparison of the two
    // runs.
    EXPECT_NE(once, "block");
    RestyleAllTexts();
    EXPECT_EQ(std::string(GetTextData(kRestyleBlockKind, 3)), once);
    EXPECT_STREQ(GetTextData(kRestyleFileInfoKind, 0x746C), "Title");
}

// ---- Lyric shape options -----------------------------------------------------

TEST_F(UpgradeRestyleLyricsPractice, LyricShapeOptionsAreOffWhereTheOldLyricsNeedShapes)
{
    struct Case {
        const char* name;
        const char* text;
        int syllables;  // assigned to the first entries, in order
        // Expected word 5 of option 48 and of option 49, where 1 is on and 0 is off.
        int16_t extensionsWord, hyphensWord;
    };
    // An assigned syllable that ends a word turns the extension option off. A syllable followed by
    // a hyphen turns the hyphen option off as well: "Hel-lo" ends a word at "lo" and has a hyphen
    // after "Hel", so both become 0, while "one two" has no hyphen and keeps 1 there.
    const Case cases[] = {
        {"no lyrics", nullptr, 0, 1, 1},
        {"word ends only", "one two", 2, 0, 1},
        {"a hyphenated word", "Hel-lo", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetDocumentList().ClearDocument(kDocument);
        // The staff and the measure are made before the notes, which are stored on staff 1 in
        // measure 1.
        MakeScoreSlots({1});
        AppendCommonTimeMeasures(1);
        const std::vector<int32_t> entries = StoreLyricNotes(1, 1, 4);
        ASSERT_EQ(entries.size(), 4u);
        if (c.text) {
            ASSERT_TRUE(SaveText(kRestyleVerseKind, 1, c.text));
        }
        for (int i = 0; i < c.syllables; ++i) {
            // Older documents keep one incidence per assignment.
            const int16_t words[5] = {1, int16_t(i + 1), 0, 0, 0};
            // The words hold the verse number and then the syllable, counted from 1. For "Hel-lo"
            // the first note gets {1, 1, 0, 0, 0} and the second {1, 2, 0, 0, 0}; the third and
            // fourth notes stay without a syllable.
            ASSERT_GE(CreateEntryDetailRecord(kRestyleOlderVerseTag, entries[size_t(i)], words), 0);
        }
        SetLyricAutoAdjustOptions();
        EXPECT_EQ(OptionWord5(48), c.extensionsWord);
        EXPECT_EQ(OptionWord5(49), c.hyphensWord);
    }
}

// ---- Playback options --------------------------------------------------------

TEST_F(UpgradeRestyleLyricsPractice, ReadingThePlaybackOptionsStoresNothing)
{
    // The first call finds no record, so it has to manage without one and must not create it.
    ReadPlaybackOptions();
    EXPECT_FALSE(OtherRecordExists(kPlaybackOptionsTag, 0, 0)) << "no record is made";

    const int16_t stored[6] = {100, 0, 7, 3, 0, 0x0001};
    ASSERT_GE(CreateOtherRecord(kPlaybackOptionsTag, 0, stored), 0);
    ReadPlaybackOptions();
    int16_t after[6] = {};
    // All six words are compared with what was stored, so a value that is adjusted in memory
    // during reading must not find its way back into the document.
    ASSERT_TRUE(LoadOtherRecord(kPlaybackOptionsTag, 0, 0, after, nullptr));
    EXPECT_EQ(std::memcmp(after, stored, sizeof stored), 0) << "the word cleared on load stays stored";
    // Still one incident: the second read neither replaced the record nor added another beside it.
    EXPECT_EQ(CountOtherIncidents(kPlaybackOptionsTag, 0), 1);
}

// ---- Lyric alignment table ------------------------------------------------------

TEST_F(UpgradeRestyleLyricsPractice, TheOldAlignmentRecordsGiveWayToTheProgramsTableWithItsSituationsOff)
{
    // Three incidents of six words are 36 bytes, more than the new table needs. Overwriting in
    // place would leave the third one behind, and the count of 2 below rules that out.
    const int16_t stale[6] = {9, 9, 9, 9, 9, 9};
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(CreateOtherRecord(kLyricAlignTableTag, kUpgradeOptionCmper, stale), 0);

    RebuildLyricAlignTable();

    EXPECT_EQ(CountOtherIncidents(kLyricAlignTableTag, kUpgradeOptionCmper), 2) << "24 bytes";
    const LyricAlignTable defaults = DefaultLyricAlignTable();
    const LyricAlignTable table = LoadLyricAlignTable();
    for (int32_t row = 0; row < kLyricAlignRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table.rows[row].alignment, defaults.rows[row].alignment);
        EXPECT_EQ(table.rows[row].justification, defaults.rows[row].justification);
        // Row 0 is left out of the flag check. For the other rows only the enabled bit is tested,
        // since that is where the rebuilt table departs from the defaults.
        if (row > 0) {
            EXPECT_EQ(table.rows[row].flags & kLyricAlignRowEnabled, 0);
        }
    }
    EXPECT_NE(defaults.rows[1].flags & kLyricAlignRowEnabled, 0) << "a new document has them on";
}

// ---- Practice settings ---------------------------------------------------------

TEST_F(UpgradeRestyleLyricsPractice, PracticeSettingsGoBackToAssessingWithTheirShownTextsCleared)
{
    // Apart from the solo staff and the instrument label, each value set here differs from the one
    // expected after the reset, so a field the step skips would be noticed.
    TXPSettings before;
    before.words.SoloStaff = 4;
    before.words.SoloMode = 1;
    before.words.SoloOption = 0;
    before.words.AssessMode = 0;
    before.words.MultipleParts = 1;
    before.words.ChosenPart = 2;
    before.InstrumentLabel = "Oboe:3";
    before.Title = "Old title";
    before.Composer = "Old composer";
    before.Copyright = "Old copyright";
    ASSERT_TRUE(before.Save());

    ResetPracticeSettingsAndParts();

    // Loaded into a new object, so the checks see what was stored and not what is left in memory.
    TXPSettings after;
    ASSERT_TRUE(after.Load());
    EXPECT_EQ(after.words.SoloStaff, 4);
    EXPECT_EQ(after.words.SoloMode, 0);
    EXPECT_EQ(after.words.SoloOption, 1);
    EXPECT_EQ(after.words.AssessMode, 1);
    EXPECT_EQ(after.words.MultipleParts, 0);
    EXPECT_EQ(after.words.ChosenPart, 0);
    EXPECT_TRUE(after.Title.IsEmpty());
    EXPECT_TRUE(after.Composer.IsEmpty());
    EXPECT_TRUE(after.Copyright.IsEmpty());
    EXPECT_STREQ(after.InstrumentLabel.GetText(), "Oboe:3");
}

// ---- System groups ----------------------------------------------------------------

TEST_F(UpgradeRestyleLyricsPractice, SystemGroupsAreTakenAfterTheLayoutIsBroughtUpToDate)
{
    SCPartDefinition score;
    score.LoadPartDefinition(0);
    // The result of the load isn't tested, so the part number is set explicitly to make sure the
    // flag is stored for part 0, the score.
    score.partID = 0;
    // The layout is marked out of date first; the cleared flag at the end can then only come from
    // the layout done during the conversion.
    ASSERT_TRUE(score.SetNeedsUpdateLayout(true));
    ConvertSystemGroups();
    SCPartDefinition after;
    ASSERT_TRUE(after.LoadPartDefinition(0));
    EXPECT_FALSE(after.GetNeedsUpdateLayout()) << "the score was laid out";
}

TEST_F(UpgradeRestyleLyricsPractice, OptimizedSystemsAreJudgedWithTheScrollViewSettingsRead)
{
    CreateScrollViewSettings();
    OTHERBLOCK stored{};
    ASSERT_TRUE(LoadOtherRecord(kPartViewSettingsTag, kOptionRecordCmper, 0, &stored, nullptr));
    // The settings in memory are emptied after the record is stored, so a match below proves that
    // the step itself read them from the document.
    PartViewSettings = OTHERBLOCK{};
    UpgradeOptimizedSystems();
    EXPECT_EQ(std::memcmp(&PartViewSettings, &stored, sizeof stored), 0);
    // The cast is needed for the comparison: in a signed 16-bit word 65400 reads as -136.
    EXPECT_EQ(uint16_t(PartViewSettings.words[2]), 65400u) << "the scroll view's list";
}

// ---- Default custom lines -----------------------------------------------------------

TEST_F(UpgradeRestyleLyricsPractice, GlissandoAndSlideLinesAreMadeOnlyWithoutLineOne)
{
    // The style numbers start at 0, so the 1 and 2 found below are known to be set by the step.
    ResetDefaultLineStyles();
    CreateDefaultGlissandoAndSlideLines();
    EXPECT_TRUE(CustomLineExists(1));
    EXPECT_TRUE(CustomLineExists(2));
    EXPECT_EQ(CustomLine(1).GetSolidWidth(), kCustomLineDefaultWidth);
    EXPECT_EQ(GlissandoLineStyle, 1);
    EXPECT_EQ(TabSlideLineStyle, 2);

    GetDocumentList().ClearDocument(kDocument);
    // Clearing the document removes the lines, while the style numbers are reset by a call of
    // their own. Without it, the glissando style would still be 1 from the first half.
    ResetDefaultLineStyles();
    CustomLine own;
    // A width of 40 marks the line as the document's own, to be told apart from one made with the
    // default width.
    own.SetSolid(40);
    own.Save(1);
    CreateDefaultGlissandoAndSlideLines();
    EXPECT_EQ(CustomLine(1).GetSolidWidth(), 40) << "an existing line 1 is kept";
    EXPECT_FALSE(CustomLineExists(2));
    EXPECT_EQ(GlissandoLineStyle, 0);
    ResetDefaultLineStyles();
}

TEST_F(UpgradeRestyleLyricsPractice, TheCustomLineStyleIsMadeWhenTheOptionsNameNoLine)
{
    struct Case {
        const char* name;
        int16_t named;
        bool lineThere;
        int16_t expected;
    };
    const Case cases[] = {
        {"none named", 0, false, 2},
        {"named but missing", 5, false, 2},
        {"named and there", 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetDocumentList().ClearDocument(kDocument);
        // Line 1 is in use for something else.
        CustomLine().Save(1);
        ResetDefaultLineStyles();
        // Set after the reset, which would otherwise wipe out the number under test.
        CustomLineLineStyle = c.named;
        CreateDefaultCustomLineStyle();
        EXPECT_EQ(CustomLineLineStyle, c.expected);
        EXPECT_TRUE(CustomLineExists(uint16_t(CustomLineLineStyle)));
    }
    // Leaves no style number behind for tests that run later.
    ResetDefaultLineStyles();
}

}  // namespace upgrade_restyle_lyrics_practice_test
