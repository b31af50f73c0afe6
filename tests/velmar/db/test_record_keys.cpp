/*
 * Checks that new record keys pick up the current document and part, that keys and cmper pairs
 * sort in a fixed order, and that entry numbers, working tags and the dirty state follow their
 * rules. The current document and part are variables that outlive a test, so the fixture saves
 * them before each test body and writes them back afterwards. The ordering tests build pairs of
 * keys that differ in chosen fields and look at the sign of the comparison.
 */
#include <gtest/gtest.h>

#include "velmar/db/current_state.h"
#include "velmar/db/record_keys.h"

namespace record_keys_test {

namespace {

// Puts the current document and part back after each test.
class RecordKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedDocument = CurrentDocumentNumber;
        savedPart = CurrentPartID;
    }
    void TearDown() override
    {
        CurrentDocumentNumber = savedDocument;
        CurrentPartID = savedPart;
    }
    int16_t savedDocument = 0;
    uint16_t savedPart = 0;
};

// Reduces a comparison result to -1, 0 or 1, so the tables fix the direction of Compare and leave
// its magnitude free.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

}  // namespace

TEST_F(RecordKeys, KeysTakeTheCurrentDocumentAndPart)
{
    CurrentDocumentNumber = 3;
    CurrentPartID = 2;
    OtherRecKey other;
    EXPECT_EQ(other.document, 3);
    EXPECT_EQ(other.partId, 2);
    EXPECT_TRUE(other.IsEmpty());
    DetailRecKey detail;
    EXPECT_EQ(detail.document, 3);
    EXPECT_EQ(detail.partId, 2);
    EXPECT_TRUE(detail.IsEmpty());

    // Part id comes before incident in the constructor.
    OtherRecKey made(12, 40, 5, 7);
    EXPECT_EQ(made.tag, 12);
    EXPECT_EQ(made.cmp1, 40);
    EXPECT_EQ(made.partId, 5);
    EXPECT_EQ(made.incident, 7);
    EXPECT_EQ(made.document, 3);

    // Reset reads both variables again: the key built for document 3 and part 5 moves to document
    // 4 and part 0, and its tag, cmper and incident no longer count.
    CurrentDocumentNumber = 4;
    CurrentPartID = 0;
    made.Reset();
    EXPECT_EQ(made.document, 4);
    EXPECT_EQ(made.partId, 0);
    EXPECT_TRUE(made.IsEmpty());
}

TEST_F(RecordKeys, EmptinessIgnoresTheIncident)
{
    OtherRecKey other(0, 0, 0, 9);
    EXPECT_TRUE(other.IsEmpty());
    // A second cmper of 1 is enough to make a detail key non-empty, even with tag and first cmper
    // 0.
    DetailRecKey detail(0, 0, 1, 0, 0);
    EXPECT_FALSE(detail.IsEmpty());
}

TEST_F(RecordKeys, OtherKeyOrder)
{
    CurrentDocumentNumber = 1;
    struct Case {
        OtherRecKey a;
        OtherRecKey b;
        int sign;
    };
    // Read as signed, 0xFFFF would be -1 and sort before 1, so the first row fails if the cmper
    // loses its unsigned type. The third row gives the smaller tag the larger cmper and incident,
    // which shows that the tag decides before either.
    const Case cases[] = {
        {OtherRecKey(10, 1, 0, 0), OtherRecKey(10, 0xFFFF, 0, 0), -1},  // cmper unsigned
        {OtherRecKey(10, 5, 0, -1), OtherRecKey(10, 5, 0, 0), -1},      // incident signed
        {OtherRecKey(9, 0xFFFF, 0, 0x7FFF), OtherRecKey(10, 0, 0, 0), -1},
        {OtherRecKey(10, 5, 3, 2), OtherRecKey(10, 5, 8, 2), 0},        // part not compared
        {OtherRecKey(10, 6, 0, 0), OtherRecKey(10, 5, 0, 9), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(OtherRecKey::Compare(c.a, c.b)), c.sign) << c.a.tag << "/" << c.a.cmp1 << "/" << c.a.incident;
        // Swapping the operands must flip the sign, and equal keys must stay at 0, or a sort using
        // Compare would be inconsistent.
        EXPECT_EQ(Sign(OtherRecKey::Compare(c.b, c.a)), -c.sign);
    }
    OtherRecKey other = OtherRecKey(1, 1, 0, 0);
    other.document = 2;
    EXPECT_GT(OtherRecKey::Compare(other, OtherRecKey(300, 1, 0, 0)), 0);  // document first
}

TEST_F(RecordKeys, DetailKeyOrder)
{
    struct Case {
        DetailRecKey a;
        DetailRecKey b;
        int sign;
    };
    // The first row has the larger second cmper on the smaller first cmper, so the first must
    // decide. The last row differs in part id alone and compares equal.
    const Case cases[] = {
        {DetailRecKey(1050, 1, 0xFFFF, 0, 0), DetailRecKey(1050, 2, 0, 0, 0), -1},
        {DetailRecKey(1050, 1, 1, 0, 0), DetailRecKey(1050, 1, 0xFFFF, 0, 0), -1},
        {DetailRecKey(1050, 1, 1, 0, -1), DetailRecKey(1050, 1, 1, 0, 0), -1},
        {DetailRecKey(1050, 1, 1, 4, 3), DetailRecKey(1050, 1, 1, 9, 3), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(DetailRecKey::Compare(c.a, c.b)), c.sign);
}

TEST_F(RecordKeys, CmperPairsOrderUnsigned)
{
    // The first number outranks the second: (1, 0xFFFF) comes before (2, 0).
    EXPECT_TRUE(CmperPair(1, 0xFFFF) < CmperPair(2, 0));
    EXPECT_TRUE(CmperPair(1, 1) < CmperPair(1, 0xFFFF));
    EXPECT_FALSE(CmperPair(0xFFFF, 0) < CmperPair(1, 0));
    CmperPair copy(CmperPair(7, 8));
    EXPECT_TRUE(copy == CmperPair(7, 8));
}

TEST_F(RecordKeys, EntryNumbersSplitIntoCmperPairs)
{
    // The high word counts whole blocks of 65536: 0x10000 splits into 1 and 0, and the pair (1, 0)
    // joins back to 0x10000.
    EXPECT_EQ(EntryNumberHigh(2), 0);
    EXPECT_EQ(EntryNumberLow(2), 2);
    EXPECT_EQ(EntryNumberHigh(0x10000), 1);
    EXPECT_EQ(EntryNumberLow(0x10000), 0);
    EXPECT_EQ(EntryNumberFromPair(1, 0), 0x10000);
}

TEST_F(RecordKeys, WorkingTags)
{
    // The values sit on edges of the accepted ranges: 14 is in and 15 is out, 156 is out and 157
    // is in.
    for (uint16_t tag : {1, 14, 157, 287, 296})
        EXPECT_TRUE(IsWorkingOtherTag(tag)) << tag;
    for (uint16_t tag : {15, 156, 176, 321})
        EXPECT_FALSE(IsWorkingOtherTag(tag)) << tag;
    EXPECT_TRUE(IsWorkingDetailTag(1006));
    EXPECT_FALSE(IsWorkingDetailTag(1007));
}

TEST_F(RecordKeys, SettingTheDirtyStateAnswersIt)
{
    // The setter returns the state it has just stored. The fixture does not save this state, so
    // the test puts the unchanged value back itself.
    EXPECT_EQ(SetCurrentDocumentDirty(kDocumentChanged), 2);
    EXPECT_EQ(CurrentDocumentDirtyState, 2);
    SetCurrentDocumentDirty(kDocumentUnchanged);
}

}  // namespace record_keys_test
