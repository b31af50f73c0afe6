// The upgrade steps for lyric-tied smart shapes, lyric assignments, repeat
// placements, document options and baselines of the 2003-2010 layouts, each
// run on records stored straight into an empty document, and the version
// thresholds that choose them in a whole upgrade.
#include <gtest/gtest.h>

#include <cstring>

#include "document_fixture.h"
#include "whole_upgrade_fixture.h"
#include "velmar/records/baseline_records.h"
#include "velmar/util/app_globals.h"
#include "support/status_line_fake.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/document_upgrade.h"
#include "velmar/docload/upgrade_smart_shapes_lyrics.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/separates.h"
#include "velmar/records/repeat_records.h"
#include "velmar/entry/smart_shape.h"
#include "win32/winuser.h"

namespace upgrade_shapes_lyrics_options_test {

namespace {

// The tests on this fixture call one upgrade step at a time, while those on the versions fixture
// further down run a whole upgrade from a chosen file version. Lyric links use the older tags
// 1048, 1049 and 1050 and move to 1106, 1107 and 1108. Cleaning the links of smart shapes accepts
// only the older tags, so it has to run before the tags are moved; afterwards it would clear good
// links. Most checks read the stored records again, because the steps work on the document and not
// on objects the test holds.
class UpgradeShapeLyricSteps : public document_fixture::UnrecordedDocumentTest {};

struct OptionTriple {
    int16_t w[3];
};

// Option array 69 as stored: nine entries of three words.
void LoadLyricPlacements(OptionTriple out[9])
{
    // Cleared first, so that entries the load doesn't fill read as 0 and not as whatever was on
    // the stack.
    std::memset(out, 0, sizeof(OptionTriple) * 9);
    LoadUpgradeOptionArray(69, kUpgradeOptionCmper, out, sizeof(OptionTriple) * 9);
}

SMARTSHAPE LyricShape(int16_t type, int16_t left, uint16_t leftTag, int16_t right, uint16_t rightTag)
{
    // Only the two lyric ends are filled in. The shape exists in memory alone until the test saves
    // it.
    SMARTSHAPE shape(type, 0);
    shape.startLyricNum = left;
    shape.startLyricTag = leftTag;
    shape.endLyricNum = right;
    shape.endLyricTag = rightTag;
    return shape;
}

}  // namespace

TEST_F(UpgradeShapeLyricSteps, LyricEndsWithoutOldTagOrSyllableAreCleared)
{
    // Numbers and tags are listed pairwise, left before right, first as stored and then as
    // expected. The last field is the expected return value.
    struct Case {
        const char* what;
        int16_t type;
        int16_t left, right;
        uint16_t leftTag, rightTag;
        int16_t leftAfter, rightAfter;
        uint16_t leftTagAfter, rightTagAfter;
        bool changed;
    };
    // Each end is judged by itself. With 3 and 4 under tags 1106 and 1049, the left end loses
    // number and tag because 1106 isn't an older tag, while the right end keeps 4 and 1049. The
    // special right end -1 is the exception to clearing both: it loses its tag but keeps its
    // number. Slurs keep no lyric link.
    const Case cases[] = {
        {"hyphen with a tag but no syllable", 38, 0, 0, 1050, 0, 0, 0, 0, 0, true},
        {"extension to a special right end", 39, 2, -1, 1050, 1048, 2, -1, 1050, 0, true},
        {"slur with a leftover tag", kSmartShapeSlurUp, 0, 0, 1049, 0, 0, 0, 0, 0, true},
        {"slur with leftover numbers", kSmartShapeSlurUp, 4, 5, 0, 0, 0, 0, 0, 0, true},
        {"hyphen with a current tag", 38, 3, 4, 1106, 1049, 0, 4, 0, 1049, true},
        {"number without a tag", 39, 3, 0, 0, 0, 0, 0, 0, 0, true},
        {"sound hyphen", 38, 1, 1, 1050, 1049, 1, 1, 1050, 1049, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SMARTSHAPE shape = LyricShape(c.type, c.left, c.leftTag, c.right, c.rightTag);
        // The shape is changed in place and the result tells whether anything was changed, so the
        // sound hyphen has to give false.
        EXPECT_EQ(CleanSmartShapeLyricEnds(shape), c.changed);
        EXPECT_EQ(shape.startLyricNum, c.leftAfter);
        EXPECT_EQ(shape.endLyricNum, c.rightAfter);
        EXPECT_EQ(shape.startLyricTag, c.leftTagAfter);
        EXPECT_EQ(shape.endLyricTag, c.rightTagAfter);
    }
}

TEST_F(UpgradeShapeLyricSteps, CleanedLyricLinksAreStored)
{
    ASSERT_TRUE(LyricShape(39, 2, 1050, -1, 1048).Save(1, false, 0));
    ASSERT_TRUE(LyricShape(kSmartShapeSlurDown, 0, 1049, 0, 0).Save(2, false, 0));
    // Goes through the stored shapes and has to write the changed ones back, which is why both are
    // loaded again below.
    CleanSmartShapeLyricLinks();
    SMARTSHAPE extension;
    ASSERT_TRUE(extension.Load(1));
    EXPECT_EQ(extension.endLyricTag, 0);
    // The number -1 marks the special right end and has to outlast its tag, or the extension would
    // lose where it ends.
    EXPECT_EQ(extension.endLyricNum, -1);
    EXPECT_EQ(extension.startLyricTag, 1050);
    SMARTSHAPE slur;
    ASSERT_TRUE(slur.Load(2));
    EXPECT_EQ(slur.startLyricTag, 0);
}

TEST_F(UpgradeShapeLyricSteps, LyricTagsOfShapesMoveToCurrentTags)
{
    // The two ends carry different tags, so each has to be converted from its own: 1050 gives 1108
    // and 1049 gives 1107.
    ASSERT_TRUE(LyricShape(38, 1, 1050, 1, 1049).Save(1, false, 0));
    // A negative syllable number on the right doesn't keep the tag from being converted; this step
    // looks at tags and leaves removing links to the cleaning step.
    ASSERT_TRUE(LyricShape(39, 2, 1048, -2, 1048).Save(2, false, 0));
    UpdateSmartShapeLyricTags();
    SMARTSHAPE hyphen;
    ASSERT_TRUE(hyphen.Load(1));
    EXPECT_EQ(hyphen.startLyricTag, 1108);
    EXPECT_EQ(hyphen.endLyricTag, 1107);
    SMARTSHAPE extension;
    ASSERT_TRUE(extension.Load(2));
    EXPECT_EQ(extension.startLyricTag, 1106);
    EXPECT_EQ(extension.endLyricTag, 1106);
}

TEST_F(UpgradeShapeLyricSteps, NewLyricTagOfEachOldKind)
{
    // The last two inputs aren't older tags, and both come out as 1107. The result for 0 is
    // therefore the same as for 1049, and a caller has to test for an end without a link before
    // asking.
    const std::pair<uint16_t, uint16_t> cases[] = {{1050, 1108}, {1048, 1106}, {1049, 1107}, {1107, 1107}, {0, 1107}};
    for (const auto& [old, current] : cases)
        EXPECT_EQ(NewLyricAssignTag(old), current) << old;
}

TEST_F(UpgradeShapeLyricSteps, LyricAssignsBecomeTwoIncidentRecords)
{
    constexpr int32_t kEntry = 5;
    // The two assignments differ in their first and last words, so a changed order or a lost last
    // word would show.
    const int16_t first[5] = {3, 1, 2, 0, 7};
    const int16_t second[5] = {4, 0, 0, 0, 9};
    ASSERT_GE(CreateEntryDetailRecord(1048, kEntry, first), 0);
    ASSERT_GE(CreateEntryDetailRecord(1048, kEntry, second), 0);
    ASSERT_GE(CreateEntryDetailRecord(1050, 6, first), 0);
    MoveLyricAssigns();
    EXPECT_EQ(CountEntryDetailIncidents(1048, kEntry), 0);
    EXPECT_EQ(CountEntryDetailIncidents(1050, 6), 0);
    // Each older assignment of one incident becomes a pair: two under entry 5 make four, and the
    // single one under entry 6 makes two.
    ASSERT_EQ(CountEntryDetailIncidents(1106, kEntry), 4);
    ASSERT_EQ(CountEntryDetailIncidents(1108, 6), 2);
    int16_t words[10] = {};
    // Reads the first pair as ten words. The first five are the older assignment unchanged and the
    // other five are the added incident, all zero.
    ASSERT_EQ(LoadEntryDetailRecords(1106, kEntry, 0, 2, words, nullptr), 2);
    EXPECT_EQ(std::memcmp(words, first, sizeof(first)), 0);
    for (int i = 5; i < 10; ++i)
        EXPECT_EQ(words[i], 0);
    // The second assignment starts at incident 2, not 1, because each one now takes up two.
    ASSERT_EQ(LoadEntryDetailRecords(1106, kEntry, 2, 2, words, nullptr), 2);
    EXPECT_EQ(std::memcmp(words, second, sizeof(second)), 0);
}

TEST_F(UpgradeShapeLyricSteps, EntriesWithShapeMarksGetTheirFlag)
{
    const int32_t marked = CreateEntry();
    // An entry without a mark, to show that the flag isn't simply set on all entries.
    const int32_t plain = CreateEntry();
    ASSERT_GT(marked, 0);
    ASSERT_GT(plain, 0);
    const int16_t mark[5] = {3, 0, 0, 0, 0};
    ASSERT_GE(CreateEntryDetailRecord(kSmartShapeEntMarkTag, marked, mark), 0);
    ASSERT_GE(CreateEntryDetailRecord(kSmartShapeEntMarkTag, 999, mark), 0);  // no such entry
    SetEntrySmartShapeFlags();
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(marked, &record));
    EXPECT_NE(record.flags2 & kEntryFlags2HasEntryMarks, 0);
    ASSERT_TRUE(LoadEntry(plain, &record));
    EXPECT_EQ(record.flags2 & kEntryFlags2HasEntryMarks, 0);
    // The mark under 999 has no entry to flag, and the step must pass over it without creating
    // one.
    EXPECT_FALSE(EntryExists(999));
}

TEST_F(UpgradeShapeLyricSteps, ExpressionBaselinesKeepSignedOffsets)
{
    SetExpressionBaselineDefaults();
    // Read as raw unsigned words to check the stored form: the low word comes first, then the high
    // word that carries the sign.
    uint16_t words[5] = {};
    ASSERT_TRUE(LoadDetailRecord(1012, 0, 0, 0, words, nullptr));
    // One signed 32-bit offset: -144 is 0xFFFFFF70, not the words -144, 0.
    EXPECT_EQ(words[0], 0xFF70);
    EXPECT_EQ(words[1], 0xFFFF);
    Baseline above;
    ASSERT_TRUE(LoadBaseline(&above, kBaselineExprAbove, 0, 0));
    EXPECT_EQ(above.offset, 144);
    Baseline below;
    ASSERT_TRUE(LoadBaseline(&below, kBaselineExprBelow, 0, 0));
    // Had the offset been stored as the words -144 and 0, it would read here as 0x0000FF70, which
    // is 65392.
    EXPECT_EQ(below.offset, -144);
}

TEST_F(UpgradeShapeLyricSteps, PerStaffBaselinesMoveToTheirOwnTags)
{
    const int16_t staffValue[5] = {60, 0, 0, 0, 0};
    const int16_t defaultValue[5] = {144, 0, 0, 0, 0};
    ASSERT_GE(CreateDetailRecord(1011, 3, 2, staffValue), 0);
    // The record under 0, 0 holds the default for all staves. It has to stay under 1011, while the
    // record under 3, 2 moves to 1092.
    ASSERT_GE(CreateDetailRecord(1011, 0, 0, defaultValue), 0);
    ASSERT_GE(CreateDetailRecord(1014, 1, 4, staffValue), 0);
    MoveStaffBaselines();
    int16_t words[5] = {};
    ASSERT_TRUE(LoadDetailRecord(1092, 3, 2, 0, words, nullptr));
    EXPECT_EQ(words[0], 60);
    // The record is moved, not copied; nothing may remain under the older tag.
    EXPECT_FALSE(DetailRecordExists(1011, 3, 2, 0));
    ASSERT_TRUE(LoadDetailRecord(1011, 0, 0, 0, words, nullptr));
    EXPECT_EQ(words[0], 144);
    EXPECT_TRUE(DetailRecordExists(1095, 1, 4, 0));
    EXPECT_FALSE(DetailRecordExists(1014, 1, 4, 0));
}

TEST_F(UpgradeShapeLyricSteps, ScrollViewSettingsFromOptions)
{
    struct Case {
        const char* what;
        bool store26;
        int16_t option26Word0;
        int16_t option37Word4;
        int16_t flag;
    };
    // A missing option 26 counts as set, and a stored word is reduced to 0 or 1, so 2 gives 1.
    // Word 4 of option 37 is carried over as it is, whatever the flag.
    const Case cases[] = {
        {"option 26 missing", false, 0, 7, 1},
        {"option 26 set", true, 2, 0, 1},
        {"option 26 clear", true, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetDocumentList().ClearDocument(kDocument);
        // Nothing is stored in the first case, because a missing option and one stored as 0 give
        // opposite flags.
        if (c.store26)
            ChangeOptionStored(26, [&](OptionWords& o) { o.w[0] = c.option26Word0; });
        ChangeOptionStored(37, [&](OptionWords& o) { o.w[4] = c.option37Word4; });
        CreateScrollViewSettings();
        // Unsigned, so that 65400 compares as written.
        uint16_t words[6] = {};
        ASSERT_TRUE(LoadOtherRecord(288, kUpgradeOptionCmper, 0, words, nullptr));
        EXPECT_EQ(words[0], c.flag);
        EXPECT_EQ(words[1], 0);
        EXPECT_EQ(words[2], 65400);
        EXPECT_EQ(words[3], uint16_t(c.option37Word4));
    }
}

TEST_F(UpgradeShapeLyricSteps, Option108GrowsToItsLongerLayout)
{
    uint8_t stored[20];
    // The bytes run from 1 to 20 with no zero among them, so a shifted or dropped byte can't be
    // mistaken for the cleared part after them.
    for (int i = 0; i < 20; ++i)
        stored[i] = uint8_t(i + 1);
    SaveUpgradeOptionArray(108, kUpgradeOptionCmper, stored, sizeof(stored));
    ExtendOption108();
    // Room for three incidents of 12 bytes; the 20 bytes stored above need only two.
    uint8_t bytes[36] = {};
    LoadUpgradeOptionArray(108, kUpgradeOptionCmper, bytes, sizeof(bytes));
    EXPECT_EQ(std::memcmp(bytes, stored, sizeof(stored)), 0);
    for (int i = 20; i < 26; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    int16_t tail[4];
    // The four added words start at byte 26, after six cleared bytes, and are copied out because
    // the buffer is an array of bytes.
    std::memcpy(tail, bytes + 26, sizeof(tail));
    EXPECT_EQ(tail[0], 84);
    EXPECT_EQ(tail[1], 12);
    EXPECT_EQ(tail[2], 0);
    EXPECT_EQ(tail[3], 2);
    EXPECT_EQ(CountOtherIncidents(108, kUpgradeOptionCmper), 3);
}

TEST_F(UpgradeShapeLyricSteps, ScoreOptionsCopiedForParts)
{
    // Nearly all the values hint at their source, and no two are alike, so each copied word can be
    // traced to the option it came from.
    ChangeOptionStored(32, [](OptionWords& o) {
        o.w[3] = 13;
        o.w[4] = 14;
        o.w[5] = 15;
    });
    ChangeOptionStored(33, [](OptionWords& o) {
        o.w[4] = 34;
        o.w[5] = 35;
    });
    ChangeOptionStored(56, [](OptionWords& o) { o.w[5] = 56; });
    ChangeOptionStored(81, [](OptionWords& o) {
        o.w[0] = 80;
        o.w[1] = 81;
    });
    CopyScoreOptionsToParts();
    int16_t first[6] = {};
    // The copies are stored as incidents 1 and 2 of option 32. Incident 0 remains the option
    // itself.
    ASSERT_TRUE(LoadOtherRecord(32, kUpgradeOptionCmper, 1, first, nullptr));
    // In order: word 5 of option 32, words 0 and 1 of option 81, words 3 and 4 of option 32, and
    // word 5 of option 56.
    const int16_t expectFirst[6] = {15, 80, 81, 13, 14, 56};
    EXPECT_EQ(std::memcmp(first, expectFirst, sizeof(first)), 0);
    int16_t second[6] = {};
    ASSERT_TRUE(LoadOtherRecord(32, kUpgradeOptionCmper, 2, second, nullptr));
    // Words 4 and 5 of option 33, with the rest of the incident cleared.
    const int16_t expectSecond[6] = {34, 35, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(second, expectSecond, sizeof(second)), 0);
}

TEST_F(UpgradeShapeLyricSteps, HiddenRepeatPlacementIsShownAgain)
{
    SEPARATES_RepeatBack placement;
    placement.words[0] = 2;  // the staff
    placement.words[1] = 1;  // hidden
    // Gives the incidence under which the placement was stored, or a negative number on failure;
    // both loads below need it.
    const int16_t at = placement.UpdateSeparates(4, -1, nullptr, 4, 0, false, 0);
    ASSERT_GE(at, 0);
    SEPARATES_RepeatBack stored;
    ASSERT_TRUE(stored.LoadIncidence(4, at));
    // Makes sure the hidden mark really was stored, since otherwise the 0 found after the step
    // would prove nothing.
    ASSERT_EQ(stored.words[1], 1);
    ResetSeparatePlacements();
    SEPARATES_RepeatBack after;
    ASSERT_TRUE(after.LoadIncidence(4, at));
    EXPECT_EQ(after.words[1], 0);
    // Only the hidden mark is reset; the placement still belongs to staff 2.
    EXPECT_EQ(after.words[0], 2);
}

// ---- The version thresholds in a whole upgrade ----------------------------

class UpgradeShapeLyricVersions : public document_fixture::WholeUpgradeTest {
protected:
    UpgradeShapeLyricVersions() : WholeUpgradeTest("C:\\scores\\lyric options.stv") {}
};

TEST_F(UpgradeShapeLyricVersions, LyricPlacementOptionsByFileVersion)
{
    struct Case {
        uint32_t version;
        bool olderPlacements;
    };
    // Neighbouring versions on either side of the threshold: 0x09000205 is the last to get the
    // older placements and 0x09000206 the first that doesn't.
    const Case cases[] = {{0x09000205, true}, {0x09000206, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        GetDocumentList().ClearDocument(kDocument);
        // Stored alike for both versions, so that any difference in the results comes from the
        // version alone.
        ChangeOptionStored(44, [](OptionWords& o) { o.w[5] = 10; });
        ASSERT_EQ(UpgradeFrom(c.version), 0);
        OptionTriple placements[9];
        LoadLyricPlacements(placements);
        EXPECT_EQ(OtherRecordExists(112, kUpgradeOptionCmper, 0), c.olderPlacements);
        OptionWords option71;
        LoadUpgradeOption(71, option71);
        EXPECT_EQ(option71.w[2], c.olderPlacements ? 38 : 0);
        EXPECT_EQ(placements[5].w[0], c.olderPlacements ? 19 : 0);
        EXPECT_EQ(placements[5].w[1], c.olderPlacements ? -8 : 0);
        EXPECT_EQ(placements[6].w[1], c.olderPlacements ? 48 : 0);
        // Entries 7 and 8 are filled for both versions, so they don't depend on this threshold.
        EXPECT_EQ(placements[7].w[0], 16);
        EXPECT_EQ(placements[8].w[0], 17);
    }
}

TEST_F(UpgradeShapeLyricVersions, StaffListsOfRepeatsClearedFromTheirVersion)
{
    struct Case {
        uint32_t version;
        int16_t staffListAfter;
    };
    // The staff list is cleared up to 0x0A000109 and kept from 0x0A00010A on, where the 5 stored
    // below has to come through the whole upgrade.
    const Case cases[] = {{0x0A000109, 0}, {0x0A00010A, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        GetDocumentList().ClearDocument(kDocument);
        RepeatBack repeat;
        repeat.SetStaffList(5);
        repeat.SetTarget(1);
        ASSERT_TRUE(repeat.Save(3));
        ASSERT_EQ(UpgradeFrom(c.version), 0);
        RepeatBack after;
        ASSERT_TRUE(after.Load(3));
        EXPECT_EQ(after.GetStaffList(), c.staffListAfter);
    }
}

}  // namespace upgrade_shapes_lyrics_options_test
