// Baselines of the document level shared with the linked parts: a part that
// moves one keeps its own offset, the score's stays.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../../velmar/records/records_fixture.h"
#include "velmar/records/baseline_records.h"
#include "velmar/db/current_state.h"
#include "velmar/records/typed_record.h"

namespace baseline_records_test {

constexpr int16_t kStaff = 2;
constexpr int16_t kPart = 1;
// Chord baselines are stored under a tag equal to their kind, while the verse kind below maps to
// tag 1016.
constexpr int16_t kChordKind = 1010;
constexpr int16_t kVerseKind = 1108;

class SharedBaselines : public records_fixture::HookedDocumentTest {
protected:
    // The part number is a global. A failed ASSERT can leave a test while a part is still
    // selected, so the score is selected again before the base class cleans up.
    void TearDown() override
    {
        CurrentPartID = 0;
        HookedDocumentTest::TearDown();
    }
    // Reads the shared baseline as one part sees it, with 0 standing for the score. The score is
    // selected again before returning, so the tests can mix calls for different parts without
    // setting the global themselves.
    static int32_t OffsetIn(int16_t part)
    {
        CurrentPartID = part;
        Baseline record;
        LoadBaseline(&record, kChordKind, 0, kStaff);
        CurrentPartID = 0;
        return record.offset;
    }
    // Saves at system 0, the level shared by the score and its parts. With noUnlink left false, a
    // save made in a part gives that part its own offset; with true it writes through to the
    // score.
    static void Store(int16_t part, int32_t offset, bool noUnlink = false)
    {
        CurrentPartID = part;
        Baseline record;
        record.offset = offset;
        ASSERT_TRUE(SaveBaseline(record, kChordKind, 0, kStaff, noUnlink));
        CurrentPartID = 0;
    }
};

TEST_F(SharedBaselines, APartThatMovesABaselineKeepsItsOwnAndTheScoreKeepsItsOwn)
{
    // The score's record has to exist first: the part then has something to be linked to and reads
    // -144 from it.
    Store(0, -144);
    EXPECT_EQ(OffsetIn(kPart), -144) << "linked at first";
    CurrentPartID = kPart;
    EXPECT_EQ(CompareBaselineWithParts(kChordKind, 0, kStaff, 0), kLinkStateLinked);
    CurrentPartID = 0;

    Store(kPart, 60);
    EXPECT_EQ(OffsetIn(kPart), 60);
    EXPECT_EQ(OffsetIn(0), -144);
    CurrentPartID = kPart;
    EXPECT_EQ(CompareBaselineWithParts(kChordKind, 0, kStaff, 0), kLinkStateUnlinked);
    // Nothing is stored for system 3, which is reported as its own state and not as linked or
    // unlinked.
    EXPECT_EQ(CompareBaselineWithParts(kChordKind, 3, kStaff, 0), kLinkStateNothingToCompare);
}

TEST_F(SharedBaselines, WithoutUnlinkingAPartsSaveReachesTheScore)
{
    Store(0, 24);
    Store(kPart, 36, true);
    EXPECT_EQ(OffsetIn(0), 36);
    EXPECT_EQ(OffsetIn(kPart), 36);
}

TEST_F(SharedBaselines, ABaselineFirstMadeInAPartStartsBlankInTheScore)
{
    Store(kPart, 90);
    EXPECT_EQ(OffsetIn(kPart), 90);
    // The score does get a record, but with a zero offset: the 90 belongs to the part alone.
    EXPECT_EQ(OffsetIn(0), 0);

    CurrentPartID = kPart;
    LyricBaseline verse;
    verse.offset = -48;
    ASSERT_TRUE(SaveLyricBaseline(verse, kVerseKind, 0, kStaff, 3, false));
    LyricBaseline seen;
    EXPECT_GE(FindLyricBaseline(&seen, kVerseKind, 0, kStaff, 3), 0);
    EXPECT_EQ(seen.offset, -48);
    CurrentPartID = 0;
    // Find returns a negative index when there is no record, so this shows that the verse exists
    // for the score, while the next check shows that its offset is blank.
    ASSERT_GE(FindLyricBaseline(&seen, kVerseKind, 0, kStaff, 3), 0) << "the score finds the verse too";
    EXPECT_EQ(seen.offset, 0);
}

TEST_F(SharedBaselines, TheWalkVisitsEveryStoredRecordOfAKindSharedLevelsFirst)
{
    Store(0, 10);
    Baseline perSystem;
    perSystem.offset = 30;
    ASSERT_TRUE(SaveBaseline(perSystem, kChordKind, 3, 1, false));
    ASSERT_TRUE(SaveBaseline(perSystem, kChordKind, 4, kStaff, false));
    Baseline other;
    // A record of another kind must not appear in the walk below.
    ASSERT_TRUE(SaveBaseline(other, 1011, 0, 1, false));
    // The three values are both the position and the result: -1 starts before the first record,
    // and each call continues from what the last one left in them.
    int16_t system = -1, staff = -1, incident = -1;
    std::vector<std::array<int16_t, 3>> seen;
    while (NextBaseline(kChordKind, &system, &staff, &incident))
        seen.push_back({system, staff, incident});
    // The order goes by system before staff, so staff 2 at system 0 comes ahead of staff 1 at
    // system 3.
    EXPECT_EQ(seen, (std::vector<std::array<int16_t, 3>>{{0, kStaff, 0}, {3, 1, 0}, {4, kStaff, 0}}));
    // A kind without a tag has nothing to walk.
    system = staff = incident = -1;
    EXPECT_FALSE(NextBaseline(1014, &system, &staff, &incident));
}

TEST(BaselineTags, EachLyricKindReadsTheBaselineOfItsOwnKind)
{
    const struct {
        int16_t kind;
        uint16_t tag;
    } cases[] = {
        {1106, 1014},  // chorus
        {1107, 1015},  // section
        {1108, 1016},  // verse
        {1010, 1010},
        {1013, 1013},
        {1014, 0},
        {1109, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetBaselineTag(c.kind, 0), c.tag) << c.kind;
        // A non-zero system adds the shift to the tag. A kind without a tag must stay at 0; adding
        // the shift there would produce a tag that looks valid.
        EXPECT_EQ(GetBaselineTag(c.kind, 2), c.tag ? uint16_t(c.tag + kBaselinePerSystemTagShift) : 0) << c.kind;
    }
}

TEST_F(SharedBaselines, PerSystemRecordsAreNeverUnlinkedAndAnswerState3)
{
    Baseline perSystem;
    perSystem.offset = 30;
    ASSERT_TRUE(SaveBaseline(perSystem, kChordKind, 2, kStaff, false));
    CurrentPartID = kPart;
    perSystem.offset = 50;
    // This save is made in a part with unlinking allowed, yet it changes the one shared record, as
    // records of a single system have no version per part.
    ASSERT_TRUE(SaveBaseline(perSystem, kChordKind, 2, kStaff, false));
    Baseline read;
    ASSERT_TRUE(LoadBaseline(&read, kChordKind, 2, kStaff));
    EXPECT_EQ(read.offset, 50);
    EXPECT_EQ(CompareBaselineWithParts(kChordKind, 2, kStaff, 0), 3);
    CurrentPartID = 0;
    EXPECT_EQ(CompareBaselineWithParts(kChordKind, 2, kStaff, 0), 3);
}

TEST(BaselineUnlinkMasks, TheMaskUnlinksTheOffsetUnlessLinkedAndAllUnlinkedKeepsTheOffset)
{
    BaselineUnlinkMask mask;
    mask.Init(1);
    EXPECT_EQ(mask.offset, 0);
    mask.Init(0);
    EXPECT_EQ(mask.offset, -1);
    // The OR of the three words is 0 only if each is 0, and the AND further down is -1 only if
    // each has all its bits set.
    EXPECT_EQ(mask.words[0] | mask.words[1] | mask.words[2], 0);
    mask.InitAllUnlinked();
    // Setting everything unlinked fills the other words but leaves the offset at 0, the opposite
    // of Init(0).
    EXPECT_EQ(mask.offset, 0);
    EXPECT_EQ(mask.words[0] & mask.words[1] & mask.words[2], -1);
}

}  // namespace baseline_records_test
