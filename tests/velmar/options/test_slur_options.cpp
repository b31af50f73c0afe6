// The document's slur options: read from records 64, 65 and 67 with their
// stored forms (tolerance + 1, accidental avoidance 2/1, limits high word
// first), written back in those forms, and the default direction of new
// slurs kept in record 24 beside that record's other words.
#include "velmar/options/slur_options.h"

#include <gtest/gtest.h>

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"

namespace slur_options_test {

// Moves slur options between raw six-word records and the global SlurOptions, in both directions.
// StoreSlurWords changes only a record, so a load has to follow before the options show it; after
// a save, ReadSlurWords shows the words that were written. The default direction has its own set,
// get, load and save calls, though LoadDocumentOptions reads it as well. The globals outlive a
// test, so the fixture resets the options both before and after each one.
class SlurOptionRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetSlurOptions();
    }
    void TearDown() override
    {
        ResetSlurOptions();
        RecordAccessDocument::TearDown();
    }
    // The list may hold at most six values, the size of the array; words not given are stored as
    // zero. A failed assertion leaves only this helper, not the test that called it.
    static void StoreSlurWords(uint16_t tag, int16_t incident, std::initializer_list<int16_t> words)
    {
        int16_t w[6] = {};
        int i = 0;
        for (int16_t v : words)
            w[i++] = v;
        ASSERT_TRUE(SaveOtherRecord(tag, kOptionRecordCmper, incident, w));
    }
    // `w` must have room for six words.
    static void ReadSlurWords(uint16_t tag, int16_t incident, int16_t* w)
    {
        ASSERT_TRUE(LoadOtherRecord(tag, kOptionRecordCmper, incident, w, nullptr));
    }
};

TEST_F(SlurOptionRecords, ANewDocumentHasTheDefaults)
{
    const SlurOptionsData o = SlurOptions;
    EXPECT_EQ(o.leftThickness[1], 6);
    EXPECT_TRUE(o.avoidAccidentals);
    EXPECT_EQ(o.snapTolerance, 8);
    EXPECT_EQ(o.controlLimit, 1536);
    EXPECT_EQ(o.endRaiseLimit, 1536);
    EXPECT_EQ(o.symmetry, 8500);
    EXPECT_TRUE(o.avoidCollisions);
    EXPECT_EQ(o.clearance, 8);
    EXPECT_TRUE(o.snapToStaffLines);
    EXPECT_EQ(o.obstacleMargin, 18);
    EXPECT_EQ(o.angleLimit, 4500);
    EXPECT_EQ(o.accidentalMargin, 3);
    EXPECT_TRUE(o.reshapeFirst);
    EXPECT_TRUE(o.controlLimitBySpan);
    EXPECT_EQ(o.controlLimitPercent, 1500);
    EXPECT_EQ(GetDefaultSlurDirection(), 0);
}

TEST_F(SlurOptionRecords, StoredFormsAreReadAsTheirOptions)
{
    // Word 4 is the avoidance code and word 5 the tolerance plus one, so 5 reads as 4. The five
    // flags that are on by default are all stored as off in these records, so a load that left the
    // defaults standing would fail.
    StoreSlurWords(kSlurOptionsTag, 0, {1, 7, 2, 9, 1, 5});
    // Each limit is high word times 65536 plus low word: 1 and 2 give 65538, which is 0x10002, and
    // 0 and 640 give 640. The symmetry follows in word 4 and the collision flag in word 5.
    StoreSlurWords(kSlurLimitsTag, 0, {1, 2, 0, 640, 5000, 0});
    StoreSlurWords(kSlurPlacementTag, 0, {3, -4, 10, 0, 20, 3000});
    // The placement options go on in a second incident of the same tag: word 0 is the accidental
    // margin and word 3 the percentage.
    StoreSlurWords(kSlurPlacementTag, 1, {5, 0, 0, 1200, 0, 0});
    LoadDocumentOptions();
    const SlurOptionsData& o = SlurOptions;
    EXPECT_EQ(o.leftThickness[0], 1);
    EXPECT_EQ(o.rightThickness[1], 9);
    EXPECT_FALSE(o.avoidAccidentals) << "1 is off";
    EXPECT_EQ(o.snapTolerance, 4) << "stored as tolerance + 1";
    EXPECT_EQ(o.controlLimit, 0x10002) << "high word first";
    EXPECT_EQ(o.endRaiseLimit, 640);
    EXPECT_EQ(o.symmetry, 5000);
    EXPECT_FALSE(o.avoidCollisions);
    EXPECT_EQ(o.startOffsetX, 3);
    EXPECT_EQ(o.endOffsetX, -4);
    EXPECT_FALSE(o.snapToStaffLines);
    EXPECT_EQ(o.angleLimit, 3000);
    EXPECT_EQ(o.accidentalMargin, 5);
    EXPECT_FALSE(o.reshapeFirst);
    EXPECT_FALSE(o.controlLimitBySpan);
    EXPECT_EQ(o.controlLimitPercent, 1200);
}

TEST_F(SlurOptionRecords, OlderZeroWordsReadAsAvoidAccidentalsAndTheDefaultTolerance)
{
    StoreSlurWords(kSlurOptionsTag, 0, {0, 6, 0, 6, 0, 0});
    // Turned off first, so that the true expected below can only come from reading the record's 0
    // and not from the reset in SetUp.
    SlurOptions.avoidAccidentals = false;
    LoadSlurOptions();
    EXPECT_TRUE(SlurOptions.avoidAccidentals);
    EXPECT_EQ(SlurOptions.snapTolerance, 8);

    // Saving replaces the old zeros with the current forms: avoidance on becomes 2, and the
    // tolerance of 8 becomes 9.
    ASSERT_TRUE(SaveSlurOptions());
    int16_t w[6] = {};
    ReadSlurWords(kSlurOptionsTag, 0, w);
    EXPECT_EQ(w[4], 2) << "avoidance on is written as 2";
    EXPECT_EQ(w[5], 9);
}

TEST_F(SlurOptionRecords, SavedOptionsReadBackTheSame)
{
    SlurOptions.avoidAccidentals = false;
    SlurOptions.controlLimit = 0x12345;
    SlurOptions.endRaiseLimit = 2048;
    SlurOptions.reshapeFirst = false;
    SlurOptions.controlLimitPercent = 900;
    SlurOptions.clearance = 11;
    // This is a copy, so the reset further down does not alter it. That reset makes the load
    // supply the values; without it the comparison would hold even if nothing were read.
    const SlurOptionsData saved = SlurOptions;
    ASSERT_TRUE(SaveSlurOptions());
    int16_t w[6] = {};
    ReadSlurWords(kSlurOptionsTag, 0, w);
    EXPECT_EQ(w[4], 1);
    ReadSlurWords(kSlurLimitsTag, 0, w);
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(uint16_t(w[1]), 0x2345);
    ReadSlurWords(kSlurPlacementTag, 1, w);
    EXPECT_EQ(w[4], 0);
    EXPECT_EQ(w[5], 0);
    ResetSlurOptions();
    LoadSlurOptions();
    EXPECT_EQ(SlurOptions, saved);
}

TEST_F(SlurOptionRecords, TheDefaultDirectionStaysWithinMinusOneToOne)
{
    // A value out of range becomes 0, the automatic direction, and is not clamped to the nearer
    // end: 5 gives 0 rather than 1, and -2 gives 0 rather than -1.
    const struct {
        int32_t set;
        int32_t stored;
    } cases[] = {{-1, -1}, {0, 0}, {1, 1}, {5, 0}, {-2, 0}};
    for (const auto& c : cases) {
        SetDefaultSlurDirection(c.set);
        EXPECT_EQ(GetDefaultSlurDirection(), c.stored) << c.set;
    }
}

TEST_F(SlurOptionRecords, AutomaticNeedsNoRecord24)
{
    // Saving 0 with no record present succeeds without making one. A direction other than 0 then
    // creates the record and goes into its word 0.
    SetDefaultSlurDirection(0);
    ASSERT_TRUE(SaveDefaultSlurDirection());
    int16_t w[6] = {};
    EXPECT_FALSE(LoadOtherRecord(kDefaultSlurDirectionTag, kOptionRecordCmper, 0, w, nullptr));
    SetDefaultSlurDirection(1);
    ASSERT_TRUE(SaveDefaultSlurDirection());
    ReadSlurWords(kDefaultSlurDirectionTag, 0, w);
    EXPECT_EQ(w[0], 1);
}

TEST_F(SlurOptionRecords, TheDefaultDirectionIsKeptBesideRecord24sOtherWords)
{
    // 55 in word 3 is a marker that the later save must carry over, so that save has to change
    // word 0 of the existing record and not write a fresh one.
    StoreSlurWords(kDefaultSlurDirectionTag, 0, {7, 0, 0, 55, 0, 0});
    LoadDocumentOptions();
    EXPECT_EQ(GetDefaultSlurDirection(), 0) << "7 is out of range";

    SetDefaultSlurDirection(-1);
    ASSERT_TRUE(SaveDefaultSlurDirection());
    int16_t w[6] = {};
    ReadSlurWords(kDefaultSlurDirectionTag, 0, w);
    EXPECT_EQ(w[0], -1);
    EXPECT_EQ(w[3], 55) << "the record's other words are left alone";
    // Cleared in memory only, so the -1 that follows must have been read from the record.
    SetDefaultSlurDirection(0);
    LoadDefaultSlurDirection();
    EXPECT_EQ(GetDefaultSlurDirection(), -1);
}

}  // namespace slur_options_test
