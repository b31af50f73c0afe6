// The layout options in their option records: saving writes only their own
// words, loading takes them back, and a document without the records gets
// the defaults of a new document.
#include "velmar/options/layout_option_records.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/options/tuplet_options.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/meas_spacing_opts.h"

namespace layout_option_records_test {

namespace {

// The page formats, spacing, time signature and staff options are globals shared by all tests
// here. The reset in TearDown lets each test start from defaults whatever the one before it
// loaded.
class LayoutOptionRecords : public RecordAccessDocument {
protected:
    void TearDown() override
    {
        ResetLayoutOptions();
        RecordAccessDocument::TearDown();
    }
};

TEST_F(LayoutOptionRecords, ADocumentWithoutRecordsGetsTheDefaults)
{
    // Off-default values in three separate groups, so a loader that merely skipped its missing
    // record would leave them standing and fail below.
    ScorePageFormat.PageHeight = 1;
    GetMeasSpacingOpts().FrontSpace = 1;
    SetDefaultStaffDistance(-1);
    LoadLayoutOptions();
    EXPECT_EQ(ScorePageFormat.PageHeight, 3168);
    EXPECT_EQ(ScorePageFormat.StaffHeight, 1536);
    EXPECT_EQ(GetMeasSpacingOpts().GetFrontSpace(), 36);
    EXPECT_EQ(GetDefaultStaffDistance(), -320);
    EXPECT_EQ(GetStaffOption2(), 50);
    EXPECT_EQ(GetStaffOption3(), 1);
    // The parts' format starts as the score's with its own further words.
    EXPECT_EQ(PartsPageFormat.format.PageWidth, 2448);
    EXPECT_EQ(PartsPageFormat.format.SystemPercent, 100);
    // The further words belong to the parts' format alone and have defaults of their own, checked
    // here at both ends of the array and in between.
    EXPECT_EQ(PartsPageFormat.further[0], 2);
    EXPECT_EQ(PartsPageFormat.further[2], -216);
    EXPECT_EQ(PartsPageFormat.further[13], 1);
    EXPECT_EQ(PartsPageFormat.further[14], 200);
}

TEST_F(LayoutOptionRecords, SavedOptionsLoadBackAndOtherWordsStay)
{
    // Record 53 holds layout words next to a foreign one. Saving must therefore read the record,
    // replace its own words and write it back; building it from scratch would lose the 14 in word
    // 3.
    const int16_t shared[6] = {11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(SaveOtherRecord(53, kOptionRecordCmper, 0, shared));

    // Too large for one word: 100000 is 1 * 65536 + 34464, and 34464 reads as -31072 in a signed
    // word. The loader has to join the low word as unsigned to get 100000 back.
    ScorePageFormat.PageHeight = 100000;
    // Negative margins and distances check that single words keep their sign on the way out and
    // back.
    ScorePageFormat.TopMargin = -99;
    ScorePageFormat.SystemValueC = -250;
    ScorePageFormat.PagePercent = 80;
    ScorePageFormat.StaffHeight = 1200;
    PartsPageFormat.format.LeftMargin = 77;
    PartsPageFormat.format.SystemPercent = 90;
    PartsPageFormat.further[0] = 5;
    GetMeasSpacingOpts().SetFrontSpace(40);
    GetMeasSpacingOpts().SetThirdSpace(8);
    AbbreviateCutTime = false;
    SetDefaultStaffDistance(-400);
    SaveLayoutOptions();

    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(53, kOptionRecordCmper, 0, words, nullptr));
    EXPECT_EQ(words[3], 14);  // not a layout word

    // Puts the defaults back in memory, so that the values expected below can come from the
    // records and not from the assignments above.
    ResetLayoutOptions();
    LoadLayoutOptions();
    // The table is filled after the load and copies each option at that moment. Switches widen to
    // 0 or 1. Common time was not changed above, so its 1 shows that saving the cut time switch
    // leaves its neighbour alone.
    const struct {
        const char* what;
        int32_t value;
        int32_t expected;
    } cases[] = {
        {"page height", ScorePageFormat.PageHeight, 100000},
        {"top margin", ScorePageFormat.TopMargin, -99},
        {"system bottom", ScorePageFormat.SystemValueC, -250},
        {"page percent", ScorePageFormat.PagePercent, 80},
        {"staff height", ScorePageFormat.StaffHeight, 1200},
        {"parts left margin", PartsPageFormat.format.LeftMargin, 77},
        {"parts system percent", PartsPageFormat.format.SystemPercent, 90},
        {"parts further word", PartsPageFormat.further[0], 5},
        {"front space", GetMeasSpacingOpts().GetFrontSpace(), 40},
        {"third space", GetMeasSpacingOpts().GetThirdSpace(), 8},
        {"cut time", AbbreviateCutTime, 0},
        {"common time", AbbreviateCommonTime, 1},
        {"staff distance", GetDefaultStaffDistance(), -400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
}

namespace {

// Every option record of the document, tag by tag and incidence by incidence.
std::vector<std::array<int16_t, 6>> OptionRecords()
{
    // Snapshot of the records as a flat list with a fixed place for each: tag t and incidence i
    // are at (t - 1) * 4 + i, so 16/0 is at index 60. Two snapshots can then be compared element
    // by element.
    std::vector<std::array<int16_t, 6>> records;
    for (uint16_t tag = 1; tag <= 321; ++tag) {
        // Incidences 0 to 3 are looked at; a record stored at a higher one would not show up in
        // the comparison.
        for (int16_t incidence = 0; incidence < 4; ++incidence) {
            std::array<int16_t, 6> words{};
            // A missing record gets a row of -1 instead of being left out, which would shift all
            // later entries. A stored record of six -1 words would look the same as a missing one.
            if (LoadOtherRecord(tag, kOptionRecordCmper, incidence, words.data(), nullptr))
                records.push_back(words);
            else
                records.push_back({-1, -1, -1, -1, -1, -1});
        }
    }
    return records;
}

}  // namespace

TEST_F(LayoutOptionRecords, EveryRoundStoresTheSameRecordsAndLoadsThemBackWhole)
{
    ScorePageFormat.PageHeight = 90000;
    ScorePageFormat.FacingTopMargin = -37;
    ScorePageFormat.UseFacingMargins = 1;
    ScorePageFormat.StaffHeight = 1300;
    PartsPageFormat.format.SystemPercent = 85;
    GetMeasSpacingOpts().SetFrontSpace(44);
    AbbreviateCommonTime = false;
    SetDefaultStaffDistance(-350);
    SetStaffOption2(60);
    SaveLayoutOptions();
    // The reference for the rest of the test: each later save is compared with this snapshot.
    const auto first = OptionRecords();

    // A second round with the same options changes no record.
    SaveLayoutOptions();
    EXPECT_EQ(OptionRecords(), first);

    // The options loaded from the records save back into the same records.
    ResetLayoutOptions();
    // The reset before this line removed the changed options from memory, so the save below can
    // reproduce the first snapshot only if this load brought every changed value back.
    LoadLayoutOptions();
    EXPECT_EQ(ScorePageFormat.FacingTopMargin, -37);
    EXPECT_EQ(ScorePageFormat.UseFacingMargins, 1);
    EXPECT_EQ(ScorePageFormat.StaffHeight, 1300);
    EXPECT_EQ(GetStaffOption2(), 60);
    SaveLayoutOptions();
    EXPECT_EQ(OptionRecords(), first);

    // One option changed changes one word of one record.
    ScorePageFormat.FacingTopMargin = -38;
    SaveLayoutOptions();
    const auto changed = OptionRecords();
    // Counts words, not records. A record that appeared or vanished would be compared with the -1
    // placeholders and could add up to six, so a result of 1 also means that no extra record was
    // written.
    int differing = 0;
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t w = 0; w < 6; ++w)
            differing += first[i][w] != changed[i][w] ? 1 : 0;
    EXPECT_EQ(differing, 1);
}

// Several loaders take words of one record (the table's words, the page
// sizes, the abbreviated times, the parts' percent and height); each gets
// the record's words, and a missing record leaves each its default.
TEST_F(LayoutOptionRecords, EachWordOfARecordReadByTwoLoadersIsTaken)
{
    // Words 0 and 1 are the page height, 1 * 65536 + 2 = 65538; words 4 and 5 go to two tuplet
    // options.
    const int16_t sizes[6] = {1, 2, 3, 4, 21, 22};
    ASSERT_TRUE(SaveOtherRecord(28, kOptionRecordCmper, 0, sizes));
    // Four kinds of option share this record: clef spaces in words 0 and 1, the common and cut
    // time switches in words 2 and 3, and their symbols in words 4 and 5. The switches are 0 and 1
    // so that exchanging them would be noticed.
    const int16_t times[6] = {31, 32, 0, 1, 35, 36};
    ASSERT_TRUE(SaveOtherRecord(33, kOptionRecordCmper, 0, times));
    // Word 3 is the score's system percent and word 4 the parts'. Record 107 below splits the
    // staff heights likewise between words 2 and 4.
    const int16_t percent[6] = {0, 0, 0, 70, 60, 0};
    ASSERT_TRUE(SaveOtherRecord(90, kOptionRecordCmper, 0, percent));
    const int16_t height[6] = {0, 0, 1400, 0, 1100, 0};
    ASSERT_TRUE(SaveOtherRecord(107, kOptionRecordCmper, 0, height));

    // The second round loads over options that are already set. It must give the same result, so
    // loading may neither use up a record nor build on the values found in memory.
    for (int round = 0; round < 2; ++round) {
        LoadLayoutOptions();
        EXPECT_EQ(ScorePageFormat.PageHeight, (1 << 16) | 2);
        EXPECT_EQ(TupletOption28e, 21);
        EXPECT_EQ(TupletOption28f, 22);
        EXPECT_EQ(ScorePageFormat.PageWidth, 2448) << "record 29 is missing";
        EXPECT_EQ(GetMeasSpacingOpts().ClefSpace1, 31);
        EXPECT_EQ(GetMeasSpacingOpts().ClefSpace2, 32);
        EXPECT_FALSE(AbbreviateCommonTime);
        EXPECT_TRUE(AbbreviateCutTime);
        EXPECT_EQ(ScoreTimeSigOptions.timeSymCommon, 35);
        EXPECT_EQ(ScoreTimeSigOptions.timeSymCut, 36);
        EXPECT_EQ(ScorePageFormat.SystemPercent, 70);
        EXPECT_EQ(ScorePageFormat.StaffHeight, 1400);
        EXPECT_EQ(PartsPageFormat.format.SystemPercent, 60);
        EXPECT_EQ(PartsPageFormat.format.StaffHeight, 1100);
        EXPECT_EQ(GetDefaultStaffDistance(), -320) << "record 111 is missing";
    }
}

// Every record word the layout options load from, each a value of its own:
// each option takes its record's word (the words of a record read together,
// the page height and the abbreviated times with the table's words of their
// records), and a second record of a tag is not mistaken for the first.
TEST_F(LayoutOptionRecords, EachOptionTakesItsOwnWordOfItsOwnRecord)
{
    // Encodes the place of a word in its value: 32/1 word 4 is 32 * 16 + 8 + 4 + 1 = 525. Within
    // one tag the step of 8 keeps the six words of each incidence apart. The added 1 keeps the
    // value from being 0, which some words treat as a request for the default. The largest, 111/2
    // word 5, is 1798 and fits a word.
    const auto value = [](uint16_t tag, int16_t incidence, int word) {
        return int16_t(tag * 16 + incidence * 8 + word + 1);
    };
    // Tags 32, 55 and 111 are stored at incidences 0 to 2, so a loader that reads the wrong
    // incidence gets a wrong number instead of a missing record.
    const struct {
        uint16_t tag;
        int16_t incidence;
    } records[] = {{15, 0}, {16, 0}, {17, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 0}, {31, 0},  {32, 0},
                   {32, 1}, {32, 2}, {33, 0}, {37, 0}, {52, 0}, {53, 0}, {55, 0}, {55, 1},  {55, 2},
                   {56, 0}, {58, 0}, {81, 0}, {83, 0}, {90, 0}, {107, 0}, {111, 0}, {111, 1}, {111, 2}};
    for (const auto& record : records) {
        int16_t words[6];
        for (int w = 0; w < 6; ++w)
            words[w] = value(record.tag, record.incidence, w);
        ASSERT_TRUE(SaveOtherRecord(record.tag, kOptionRecordCmper, record.incidence, words));
    }
    LoadLayoutOptions();
    // Expected values go through the same narrowing as the option. The page height joins 449 and
    // 450 into 29426114. The switch at 33/0 word 2 turns 531 into 1, bit 1 of 932 at 58/0 word 3
    // is clear and gives 0, and 111/2 word 2 keeps the low byte of 1795, which is 3.
    const struct {
        const char* what;
        int32_t value;
        int32_t expected;
    } cases[] = {
        {"15/0 word 4", ScorePageFormat.SystemValueE, value(15, 0, 4)},
        {"16/0 word 0", ScorePageFormat.FacingTopMargin, value(16, 0, 0)},
        {"16/0 word 5", ScorePageFormat.FirstPageTopMargin, value(16, 0, 5)},
        {"17/0 word 1", ScorePageFormat.FirstSystemValueB, value(17, 0, 1)},
        {"27/0 word 5", ScorePageFormat.FirstSystemOwnValues, value(27, 0, 5)},
        // Set by 27/0 word 4 and then by 30/0 word 4: the later load wins.
        {"30/0 word 4", ScorePageFormat.FirstPageOwnTopMargin, value(30, 0, 4)},
        {"31/0 word 3", ScorePageFormat.SystemValueC, value(31, 0, 3)},
        {"28/0 word 4", TupletOption28e, value(28, 0, 4)},
        {"28/0 words 0 and 1", ScorePageFormat.PageHeight,
         int32_t((uint32_t(uint16_t(value(28, 0, 0))) << 16) | uint16_t(value(28, 0, 1)))},
        {"29/0 words 2 and 3", ScorePageFormat.PageWidth,
         int32_t((uint32_t(uint16_t(value(29, 0, 2))) << 16) | uint16_t(value(29, 0, 3)))},
        {"32/0 word 3", ScoreTimeSigOptions.timeSpaceBefore, value(32, 0, 3)},
        {"32/1 word 0", TimeSigOption32g, value(32, 1, 0)},
        {"32/1 word 4", PartTimeSigOptions.timeSpaceAfter, value(32, 1, 4)},
        {"32/2 word 1", PartTimeSigOptions.timeSymCut, value(32, 2, 1)},
        {"33/0 word 1", GetMeasSpacingOpts().ClefSpace2, value(33, 0, 1)},
        {"33/0 word 5", ScoreTimeSigOptions.timeSymCut, value(33, 0, 5)},
        {"33/0 word 2", AbbreviateCommonTime, 1},
        {"37/0 word 5", TupletOption37f, value(37, 0, 5)},
        {"52/0 word 5", GetMeasSpacingOpts().ClefSpace3, value(52, 0, 5)},
        {"53/0 word 2", ScorePageFormat.PagePercent, value(53, 0, 2)},
        {"53/0 word 5", GetMeasSpacingOpts().KeySpace4, value(53, 0, 5)},
        {"55/2 word 2", GetMeasSpacingOpts().ThirdSpace, value(55, 2, 2)},
        {"55/2 word 3", GetMeasSpacingOpts().LastSpace, value(55, 2, 3)},
        {"56/0 word 5", ScoreTimeSigOptions.symPlusForTimeSig, uint16_t(value(56, 0, 5))},
        {"58/0 word 3 bit 1", CourtesyTimeSig, (value(58, 0, 3) & 2) != 0 ? 1 : 0},
        {"81/0 word 1", TimeSigOption81b, value(81, 0, 1)},
        {"83/0 word 0", TupletLineWidth, value(83, 0, 0)},
        {"90/0 word 3", ScorePageFormat.SystemPercent, value(90, 0, 3)},
        {"90/0 word 4", PartsPageFormat.format.SystemPercent, value(90, 0, 4)},
        {"107/0 word 2", ScorePageFormat.StaffHeight, value(107, 0, 2)},
        {"107/0 word 4", PartsPageFormat.format.StaffHeight, value(107, 0, 4)},
        {"111/2 word 0", GetDefaultStaffDistance(), value(111, 2, 0)},
        {"111/2 word 1", GetStaffOption2(), value(111, 2, 1)},
        {"111/2 word 2", GetStaffOption3(), uint8_t(value(111, 2, 2))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
}

// A stored zero: most words take it, the percents keep their defaults and
// the staff height loads as the standard one.
TEST_F(LayoutOptionRecords, AStoredZeroLoadsByItsWordsRule)
{
    const int16_t zeros[6] = {};
    // One zero record for each tag whose rule is checked. Saving them matters: without a record
    // the defaults would appear anyway and say nothing about a stored zero.
    for (const uint16_t tag : {16, 53, 56, 90, 107})
        ASSERT_TRUE(SaveOtherRecord(tag, kOptionRecordCmper, 0, zeros));
    // None of these is a default or a zero, so each expectation below needs the load to write the
    // field.
    ScorePageFormat.PagePercent = 1;
    ScorePageFormat.SystemPercent = 2;
    ScorePageFormat.StaffHeight = 3;
    ScorePageFormat.FacingTopMargin = 4;
    LoadLayoutOptions();
    // The percents are compared with a freshly made PAGEFORMAT, so the test follows the defaults
    // of the type instead of repeating their numbers.
    const PAGEFORMAT defaults{};
    EXPECT_EQ(ScorePageFormat.FacingTopMargin, 0);
    EXPECT_EQ(GetMeasSpacingOpts().FrontSpace, 0);
    EXPECT_EQ(ScorePageFormat.PagePercent, defaults.PagePercent);
    EXPECT_EQ(ScorePageFormat.SystemPercent, defaults.SystemPercent);
    // The plus sign for time signatures also treats 0 as not set and falls back to the '+'
    // character.
    EXPECT_EQ(ScoreTimeSigOptions.symPlusForTimeSig, uint16_t('+'));
    EXPECT_EQ(ScorePageFormat.StaffHeight, 1536);

    // Non-zero values of the same words are taken as they are.
    const int16_t percent[6] = {0, 0, 75, 0, 0, 0};
    // Replaces the zero record stored above under the same tag. Word 2 is the page percent, and in
    // record 107 below word 2 is the score's staff height.
    ASSERT_TRUE(SaveOtherRecord(53, kOptionRecordCmper, 0, percent));
    const int16_t height[6] = {0, 0, 1280, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(107, kOptionRecordCmper, 0, height));
    LoadLayoutOptions();
    EXPECT_EQ(ScorePageFormat.PagePercent, 75);
    EXPECT_EQ(ScorePageFormat.StaffHeight, 1280);
}

// Works on a local PAGEFORMAT and needs no document, hence TEST without the fixture.
TEST(PageFormatValues, StaffHeightFromSixtyFourths)
{
    // The stored height is a quarter of the given one, rounded to nearest with halves away from
    // zero: 6146 / 4 = 1536.5 gives 1537, 6145 / 4 = 1536.25 gives 1536, and -1536.5 gives -1537.
    // Zero stays 0 here; turning it into the standard height happens on loading, not in this
    // setter.
    const struct {
        int32_t height64;
        int16_t stored;
    } cases[] = {{6144, 1536}, {6146, 1537}, {6145, 1536}, {-6146, -1537}, {0, 0}};
    for (const auto& c : cases) {
        PAGEFORMAT format;
        format.SetStaffHeight(c.height64);
        EXPECT_EQ(format.StaffHeight, c.stored) << c.height64;
    }
}

}  // namespace

}  // namespace layout_option_records_test
