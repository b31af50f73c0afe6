// Staff groups: their field accessors, their slot range in a staff list,
// the walks over them, and the edits that keep measure ranges right when
// measures are inserted, deleted or cut out, and that merge equal groups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/db/current_state.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/measuredraw/fill_groups.h"
#include "velmar/measuredraw/page_drawer_staves.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/eregion.h"
#include "velmar/records/text_block.h"

namespace group_spec_test {

namespace {

using Ranges = std::vector<std::pair<int16_t, int16_t>>;

// Builds a group in memory only; a test has to call Save before the walks and edits can meet it.
// Fields not set here keep the values of a new GroupSpec, so two groups from this helper differ at
// most in staves and measures, which is what lets the merge tests treat them as equal.
GroupSpec Range(int16_t start, int16_t end, int16_t first = 1, int16_t last = 2)
{
    GroupSpec group;
    group.startInst = first;
    group.endInst = last;
    group.startMeas = start;
    group.endMeas = end;
    return group;
}

// Stores the text first, because the text block is built around the id that CreateText returns,
// and then hands back the id from saving the block. That id is unsigned while the name fields of
// GroupSpec are int16_t, hence the casts where the two meet.
uint16_t MakeBlock(const char* text)
{
    return TEXTBLOCK(CreateText(text, kTextBlockTextTag), kTextBlockTextTag).Save(0);
}

// Gives every test a piece of twenty measures. Several expectations rest on that number: a range
// ending at 20 spans the piece, and one starting at 25 lies beyond it.
class StaffGroups : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        records_fixture::AddMeasures(20);
    }

    // Stores a staff list one slot per staff, in the order given. A slot is wider than one
    // OTHERBLOCK, so it goes in as two consecutive records, and the first half must be created
    // before the second for a load to put the slot together again. Records are added after those
    // already there, so a second call for the same list lengthens it.
    void AppendSlots(uint16_t list, std::initializer_list<int16_t> staves)
    {
        for (int16_t staff : staves) {
            INSTUSED slot;
            slot.inst = staff;
            OTHERBLOCK halves[2];
            std::memcpy(static_cast<void*>(halves), &slot, sizeof halves);
            CreateOtherRecord(kInstUsedTag, list, &halves[0]);
            CreateOtherRecord(kInstUsedTag, list, &halves[1]);
        }
    }

    // Reads back the ranges under list 0 in rising order of id, which is the order the expected
    // values are written in. The walk can also return an id that exists only under another list;
    // its load from list 0 fails and it is left out.
    static std::vector<std::pair<int16_t, int16_t>> StoredRanges()
    {
        std::vector<std::pair<int16_t, int16_t>> ranges;
        int16_t id = 0;
        while (NextGroupId(&id)) {
            GroupSpec group;
            if (group.Load(id, 0))
                ranges.emplace_back(group.startMeas, group.endMeas);
        }
        return ranges;
    }
};

}  // namespace

TEST(GroupSpecFields, ANewGroupSpansTheWholePiece)
{
    // 32767 is the largest int16_t and serves as an open end: the insertion and deletion tests
    // below show that it stays put while real end measures move.
    const GroupSpec group;
    EXPECT_EQ(group.startMeas, 1);
    EXPECT_EQ(group.endMeas, 32767);
    EXPECT_EQ(group.bracID, 0);
    EXPECT_TRUE(group.IsFlagBit15Clear());
}

TEST(GroupSpecFields, TheBarlineStyleRoundTripsThroughItsSetter)
{
    // The style is handed out as (bits 6-9) x 16; every style stores and
    // reads back, and the other bits of the word stay.
    for (int32_t style = 0; style < 16; ++style) {
        GroupSpec group;
        // The starting word has bits 6 to 9 clear and others on both sides of them set, so a
        // setter that spilled over would change the masked comparison. Style 5, for instance, is
        // passed as 80, is stored as 5 << 6 = 0x140 and turns the word into 0x8D7F.
        group.flag = 0x8C3F;
        group.SetNameWordBits6to9(style * 16);
        EXPECT_EQ(group.GetNameWordBits6to9(), style * 16) << style;
        EXPECT_EQ(group.flag & ~kGroupBarStyleMask, 0x8C3F) << style;
    }
}

TEST(GroupSpecFields, SettersMaskToTheirFields)
{
    // Most values passed are too large for their field, so the getters show what is left after
    // masking: 9 & 7 = 1, 10 & 7 = 2, 5 & 3 = 1 and 6 & 3 = 2.
    GroupSpec group;
    group.SetNameWordBits0to2(9);
    group.SetNameWordBits3to5(10);
    group.SetFlagField10(7);
    group.SetFlagField0(5);
    group.SetFlagField2(6);
    group.SetFlagField11(5);
    group.SetNameWordBit13(true);
    // Hiding the name sets bit 15, so the bit has the opposite sense to the argument.
    group.SetNameShown(false);
    group.SetFlagBit14(true);
    EXPECT_EQ(group.GetNameWordBits0to2(), 1);
    EXPECT_EQ(group.GetNameWordBits3to5(), 2);
    EXPECT_EQ(group.GetFlagField10(), 3);
    EXPECT_EQ(group.GetFlagField0(), 1);
    EXPECT_EQ(group.GetFlagField2(), 2);
    EXPECT_EQ(group.GetFlagField11(), 1);
    EXPECT_TRUE(group.GetNameWordBit13());
    EXPECT_FALSE(group.GetNameWordBit14());
    EXPECT_FALSE(group.IsFlagBit15Clear());
    EXPECT_TRUE(group.GetFlagBit14());
    EXPECT_FALSE(group.GetFlagBit15());
    // The whole word comes to 0xAC11. The values given to SetFlagField0, SetFlagField2,
    // SetFlagField11 and SetFlagBit14 do not show up in it, so those fields are kept outside this
    // word and may be changed without disturbing it.
    EXPECT_EQ(group.flag, 0x8000 | 0x2000 | 0x0C00 | (2 << 3) | 1);
}

TEST(GroupSpecFields, CopiesClearTheTwoLastWords)
{
    GroupSpec source = Range(3, 9);
    // Nonzero values are put in the source so that a plain copy of the whole structure would be
    // noticed.
    source.unused[0] = 5;
    source.unused[1] = 6;
    GroupSpec copy;
    copy.Assign(source);
    EXPECT_EQ(copy.startMeas, 3);
    EXPECT_EQ(copy.unused[0], 0);
    EXPECT_EQ(copy.unused[1], 0);
}

TEST_F(StaffGroups, SlotRangesAreFoundThroughTheScoresList)
{
    // List 0 supplies the order of staves that a search steps through; the other lists are shorter
    // ones in which some staves are absent.
    AppendSlots(0, {1, 2, 3, 4, 5});
    AppendSlots(10, {1, 2});
    AppendSlots(11, {2, 4});
    AppendSlots(12, {5});
    // Slots count from 1 and 0 means none. In list 11, which holds staves 2 and 4, a group on
    // staves 1 to 3 starts at staff 2 after stepping down and ends at staff 2 after stepping up,
    // so both ends are slot 1. Without the search, a missing end gives 0 for both.
    struct Case {
        uint16_t list;
        int16_t startInst;
        int16_t endInst;
        bool search;
        int16_t startSlot;
        int16_t endSlot;
    } const cases[] = {
        {10, 2, 1, false, 1, 2},  // reversed staves: the slots come out in order
        {10, 1, 2, false, 1, 2},
        {11, 1, 3, false, 0, 0},
        {11, 1, 3, true, 1, 1},   // staff 1 missing: the next one down; staff 3: the next one up
        {11, 3, 5, true, 2, 2},
        {12, 1, 3, true, 0, 0},   // none of the group's staves in the list
        {10, 3, 4, true, 0, 0},
    };
    for (const Case& c : cases) {
        const IULIST list(c.list);
        // Starting from -1 proves that both results are written even when no slot is found, since
        // 0 is then expected.
        int16_t startSlot = -1, endSlot = -1;
        Range(1, 10, c.startInst, c.endInst).GetSlotRange(list, &startSlot, &endSlot, c.search);
        EXPECT_EQ(startSlot, c.startSlot) << "list " << c.list << " staves " << c.startInst << "-" << c.endInst;
        EXPECT_EQ(endSlot, c.endSlot) << "list " << c.list << " staves " << c.startInst << "-" << c.endInst;
    }
}

TEST_F(StaffGroups, ASlotSearchGivenTheScoresListAsksForItOnlyWhenAnEndIsMissingAndGivesWhatLoadingItGives)
{
    AppendSlots(0, {1, 2, 3, 4, 5});
    AppendSlots(10, {1, 2});
    AppendSlots(11, {2, 4});
    AppendSlots(12, {5});
    const IULIST score(0);
    // The count of asks is 1 even where both ends are missing, as for staves 1 to 3 in list 11, so
    // one search fetches the score's list once and uses it for both ends.
    struct Case {
        uint16_t list;
        int16_t startInst;
        int16_t endInst;
        bool search;
        int asks;
    } const cases[] = {
        {10, 1, 2, true, 0},   // both ends in the list: no search
        {10, 2, 1, true, 0},
        {11, 1, 3, false, 0},  // no search asked for
        {11, 1, 3, true, 1},
        {11, 3, 5, true, 1},
        {12, 1, 3, true, 1},
        {10, 3, 4, true, 1},
    };
    for (const Case& c : cases) {
        const IULIST list(c.list);
        // The overload without a callback supplies the expected slots, which ties the two forms
        // together: a change to the search in one must be made in the other.
        int16_t wantStart = -1, wantEnd = -1;
        Range(1, 10, c.startInst, c.endInst).GetSlotRange(list, &wantStart, &wantEnd, c.search);
        int asks = 0;
        int16_t startSlot = -1, endSlot = -1;
        Range(1, 10, c.startInst, c.endInst)
            .GetSlotRange(list, &startSlot, &endSlot, c.search, [&]() -> const IULIST& {
                ++asks;
                return score;
            });
        EXPECT_EQ(startSlot, wantStart) << "list " << c.list << " staves " << c.startInst << "-" << c.endInst;
        EXPECT_EQ(endSlot, wantEnd) << "list " << c.list << " staves " << c.startInst << "-" << c.endInst;
        EXPECT_EQ(asks, c.asks) << "list " << c.list << " staves " << c.startInst << "-" << c.endInst;
    }
}

TEST_F(StaffGroups, InsertionsMoveAndStretchRanges)
{
    // The end moves when the insertion is at or before the measure after it, so 1-10 with three
    // measures inserted at 11 becomes 1-13, while 5-10 with an insertion at 12 is untouched. An
    // insertion before the start moves both ends, and an end of 32767 does not move, which also
    // keeps it from overflowing.
    struct Case {
        int16_t start;
        int16_t end;
        int16_t measure;
        int16_t count;
        std::pair<int16_t, int16_t> want;
    } const cases[] = {
        {1, 10, 11, 3, {1, 13}},  // right after the group: it grows
        {1, 32767, 11, 3, {1, 32767}},
        {5, 10, 2, 3, {8, 13}},
        {5, 10, 7, 2, {5, 12}},
        {5, 32767, 2, 3, {8, 32767}},
        {5, 10, 12, 3, {5, 10}},
    };
    for (const Case& c : cases) {
        // Clearing the groups first leaves exactly one stored range to compare.
        DeleteAllGroups();
        ASSERT_TRUE(Range(c.start, c.end).Save(NewGroupId(), 0));
        ShiftGroupMeasures(c.measure, true, c.count);
        EXPECT_EQ(StoredRanges(), Ranges{c.want}) << c.start << "-" << c.end << " at " << c.measure;
    }
}

TEST_F(StaffGroups, DeletionsNeverMoveARangeBelowMeasureOne)
{
    // Measures that go are counted from the given one. Deleting five at 1 removes 1 to 5, so of
    // 3-10 the measures 6 to 10 survive and become 1-5. Deleting three at 2 removes 2 to 4, so
    // 4-10 keeps 5 to 10, now 2-7. A group left with no measure is removed from the list.
    struct Case {
        int16_t start;
        int16_t end;
        int16_t measure;
        int16_t count;
        Ranges want;
    } const cases[] = {
        {3, 10, 1, 5, {{1, 5}}},
        {4, 10, 2, 3, {{2, 7}}},
        {1, 10, 4, 3, {{1, 7}}},
        {1, 10, 11, 3, {{1, 10}}},  // the deletion starts after the group
        {1, 32767, 1, 5, {{1, 32767}}},
        {3, 4, 2, 5, {}},           // the whole group deleted
    };
    for (const Case& c : cases) {
        DeleteAllGroups();
        ASSERT_TRUE(Range(c.start, c.end).Save(NewGroupId(), 0));
        ShiftGroupMeasures(c.measure, false, c.count);
        EXPECT_EQ(StoredRanges(), c.want) << c.start << "-" << c.end << " deleting " << c.count << " at " << c.measure;
    }
}

TEST_F(StaffGroups, CuttingTheMiddleOfARangeLeavesTwoGroupsWithTheirOwnNames)
{
    GroupSpec group = Range(1, 10);
    group.fullNameID = int16_t(MakeBlock("Strings"));
    group.abrvNameID = int16_t(MakeBlock("Str."));
    ASSERT_TRUE(group.Save(1, 0));
    // Both ends of the cut are included. The front part keeps id 1 and the rest is saved under a
    // new id, 2. The measures themselves stay, so the rest begins at 7 and is not renumbered,
    // unlike in ShiftGroupMeasures.
    ASSERT_TRUE(RemoveMeasuresFromGroup(1, 4, 6));
    EXPECT_EQ(StoredRanges(), (Ranges{{1, 3}, {7, 10}}));
    const GroupSpec rest(2);
    // The second group must have name blocks of its own: deleting a group also deletes name blocks
    // that no other group uses, and separate blocks let either name be edited alone.
    EXPECT_NE(rest.fullNameID, group.fullNameID);
    EXPECT_NE(rest.abrvNameID, group.abrvNameID);
    EXPECT_EQ(GetTextBlockPlainText(uint16_t(rest.fullNameID)), "Strings");
    EXPECT_EQ(GetTextBlockPlainText(uint16_t(rest.abrvNameID)), "Str.");
}

TEST_F(StaffGroups, CutsAtTheEdgesShortenOrDelete)
{
    // The result says whether the cut met the group's range, not whether a group is left: cutting
    // 1-12 out of 2-10 returns true and deletes the group, while 11-12 returns false and changes
    // nothing. A cut may reach past either end.
    struct Case {
        int16_t first;
        int16_t last;
        bool met;
        Ranges want;
    } const cases[] = {
        {1, 3, true, {{4, 10}}},
        {8, 12, true, {{2, 7}}},
        {1, 12, true, {}},
        {11, 12, false, {{2, 10}}},
        {2, 2, true, {{3, 10}}},
    };
    for (const Case& c : cases) {
        DeleteAllGroups();
        ASSERT_TRUE(Range(2, 10).Save(1, 0));
        EXPECT_EQ(RemoveMeasuresFromGroup(1, c.first, c.last), c.met) << c.first << "-" << c.last;
        EXPECT_EQ(StoredRanges(), c.want) << c.first << "-" << c.last;
    }
}

TEST_F(StaffGroups, EqualGroupsWithTouchingRangesMerge)
{
    // Ranges touch when one starts at the measure after the other ends: 8 and 9 join, but 8 and 10
    // leave measure 9 uncovered and stay apart. Overlapping ranges join too, the open end winning,
    // and it does not matter which group has the lower id.
    struct Case {
        std::pair<int16_t, int16_t> a;
        std::pair<int16_t, int16_t> b;
        Ranges want;
    } const cases[] = {
        {{1, 8}, {9, 16}, {{1, 16}}},
        {{1, 8}, {10, 16}, {{1, 8}, {10, 16}}},
        {{9, 16}, {1, 8}, {{1, 16}}},
        {{1, 8}, {4, 32767}, {{1, 32767}}},
    };
    for (const Case& c : cases) {
        DeleteAllGroups();
        ASSERT_TRUE(Range(c.a.first, c.a.second).Save(1, 0));
        ASSERT_TRUE(Range(c.b.first, c.b.second).Save(2, 0));
        // Merging happens as part of renumbering, so a caller that renumbers must expect ids it
        // holds to refer to other groups or to none.
        RenumberGroups(false);
        EXPECT_EQ(StoredRanges(), c.want) << c.a.first << "-" << c.a.second << " and " << c.b.first;
    }
    // Different brackets keep groups apart.
    DeleteAllGroups();
    // The ranges 1-8 and 9-16 touch as in the first case above, so the bracket alone is what keeps
    // these two apart.
    GroupSpec braced = Range(9, 16);
    braced.bracID = 3;
    ASSERT_TRUE(Range(1, 8).Save(1, 0));
    ASSERT_TRUE(braced.Save(2, 0));
    RenumberGroups(false);
    EXPECT_EQ(StoredRanges(), (Ranges{{1, 8}, {9, 16}}));
}

TEST_F(StaffGroups, GroupsWithDifferentNameTextsDoNotMerge)
{
    // The name is compared by its text, so two blocks made separately from the same word count as
    // equal. The ranges touch throughout, which leaves the changed word as the one reason not to
    // merge.
    GroupSpec a = Range(1, 8);
    GroupSpec b = Range(9, 16);
    a.fullNameID = int16_t(MakeBlock("Winds"));
    b.fullNameID = int16_t(MakeBlock("Winds"));
    ASSERT_TRUE(a.Save(1, 0));
    ASSERT_TRUE(b.Save(2, 0));
    EXPECT_TRUE(a.IsEqualTo(b, false, true));
    b.fullNameID = int16_t(MakeBlock("Brass"));
    ASSERT_TRUE(b.Save(2, 0));
    RenumberGroups(false);
    EXPECT_EQ(StoredRanges().size(), 2u);
}

TEST_F(StaffGroups, DeletingAGroupKeepsNameBlocksOthersUse)
{
    // One block is named by both groups and the other by the first alone. Deleting the first group
    // must leave the shared block for the second, and the block goes when the last group using it
    // does.
    const int16_t shared = int16_t(MakeBlock("Vc."));
    const int16_t own = int16_t(MakeBlock("Cello"));
    GroupSpec a = Range(1, 5);
    a.abrvNameID = shared;
    a.fullNameID = own;
    GroupSpec b = Range(6, 10);
    b.abrvNameID = shared;
    ASSERT_TRUE(a.Save(1, 0));
    ASSERT_TRUE(b.Save(2, 0));
    ASSERT_TRUE(DeleteGroup(1));
    EXPECT_TRUE(TextBlockExists(uint16_t(shared)));
    EXPECT_FALSE(TextBlockExists(uint16_t(own)));
    EXPECT_FALSE(GroupSpec().Load(1, 0));
    ASSERT_TRUE(DeleteGroup(2));
    EXPECT_FALSE(TextBlockExists(uint16_t(shared)));
}

TEST_F(StaffGroups, WalksStepThroughListsAndTheMeasureWalkStopsAtTheFirstOtherList)
{
    ASSERT_TRUE(Range(1, 5).Save(1, 0));
    ASSERT_TRUE(Range(6, 10).Save(3, 0));
    ASSERT_TRUE(Range(1, 32767).Save(2, 5));  // an older list, a lower id
    ASSERT_TRUE(Range(1, 32767).Save(4, 5));  // an older list, a higher id
    // Id 2 is passed over and id 4 is returned although neither has a record in list 0. A caller
    // therefore has to check that an id loads before it uses the group.
    std::vector<int16_t> ids;
    int16_t id = 0;
    while (NextGroupId(&id))
        ids.push_back(id);
    // Each id once, in rising order: the walk cannot lead back.
    EXPECT_EQ(ids, (std::vector<int16_t>{1, 3, 4}));
    id = 3;
    ASSERT_TRUE(PrevGroupId(&id));
    EXPECT_EQ(id, 1);

    // The id is both the starting point and the result, so a walk begins at 0 and continues from
    // the last group found. Measure 7 lies outside 1-5 and inside 6-10; the next step comes to id
    // 4, which has no record in list 0, and the walk ends.
    id = 0;
    GroupSpec found;
    ASSERT_TRUE(NextGroupAtMeasure(7, &id, &found));
    EXPECT_EQ(id, 3);
    EXPECT_FALSE(NextGroupAtMeasure(7, &id, &found));
    // A new id is the lowest one free in list 0, even though list 5 has a group with that id.
    EXPECT_EQ(NewGroupId(), 2);
}

TEST_F(StaffGroups, EditsLeaveIdsWithoutAListZeroRecordAlone)
{
    ASSERT_TRUE(Range(4, 10).Save(1, 0));
    ASSERT_TRUE(Range(4, 10).Save(7, 5));  // only under an older list
    // Traced for id 1: two measures inserted at 1 move 4-10 to 6-12, and deleting one at 1 moves
    // it back to 5-11. Id 7 can turn up in the same walks, and saving a group that failed to load
    // would create a default group for it in list 0.
    ShiftGroupMeasures(1, true, 2);
    ShiftGroupMeasures(1, false, 1);
    ValidateGroupRanges();
    EXPECT_FALSE(RemoveMeasuresFromGroup(7, 1, 20));
    // The group that did load was shifted; nothing was saved for id 7.
    EXPECT_EQ(StoredRanges(), (Ranges{{5, 11}}));
    EXPECT_FALSE(DetailRecordExists(kGroupSpecTag, 0, 7, 0));
    GroupSpec older;
    ASSERT_TRUE(older.Load(7, 5));
    EXPECT_EQ(older.startMeas, 4);
    EXPECT_EQ(older.endMeas, 10);
}

TEST_F(StaffGroups, ValidationDropsGroupsBeyondThePieceAndTurnsReversedRanges)
{
    // The piece has twenty measures. A group starting at 25 has nothing to cover and is dropped,
    // whereas 15-25 starts inside the piece and is kept with its end untrimmed. The range 9-3 is
    // swapped to 3-9.
    ASSERT_TRUE(Range(25, 30).Save(1, 0));
    ASSERT_TRUE(Range(9, 3).Save(2, 0));
    ASSERT_TRUE(Range(15, 25).Save(3, 0));
    ValidateGroupRanges();
    EXPECT_EQ(StoredRanges(), (Ranges{{3, 9}, {15, 25}}));
}

TEST_F(StaffGroups, QueriesOfRanges)
{
    // Spanning everything holds for the open end as well as for an end at the last measure, so the
    // answer can change when measures are added.
    EXPECT_TRUE(Range(1, 32767).SpansAllMeasures());
    EXPECT_TRUE(Range(1, 20).SpansAllMeasures());
    EXPECT_FALSE(Range(1, 19).SpansAllMeasures());
    // Both ranges include their ends: 1-5 and 10-12 each share a single measure with 5-10 and
    // count as overlapping.
    struct Case {
        int16_t first;
        int16_t last;
        bool overlaps;
    } const cases[] = {{1, 4, false}, {1, 5, true}, {6, 8, true}, {10, 12, true}, {11, 12, false}, {2, 20, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Range(5, 10).OverlapsMeasures(c.first, c.last), c.overlaps) << c.first << "-" << c.last;

    // Two groups cover the same staves and measures, and the one with field 11 set is found
    // although its id is higher. The answer is 0 when the staff lies outside the group, as 5 does
    // for staves 2 to 4, or when the measures do.
    GroupSpec optimized = Range(1, 10, 2, 4);
    optimized.SetFlagField11(1);
    ASSERT_TRUE(Range(1, 10, 2, 4).Save(1, 0));
    ASSERT_TRUE(optimized.Save(2, 0));
    EXPECT_EQ(FindOptGroupOfStaff(3, 5, 6), 2);
    EXPECT_EQ(FindOptGroupOfStaff(5, 5, 6), 0);
    EXPECT_EQ(FindOptGroupOfStaff(3, 11, 12), 0);
}

TEST_F(StaffGroups, AGroupWithoutAFullNameGetsABlockHoldingItsPlaceholder)
{
    GroupSpec group = Range(1, 5);
    ASSERT_TRUE(group.Save(4, 0));
    int16_t block = -1;
    // With the last argument false nothing is made: the call returns false and writes 0 over the
    // -1.
    EXPECT_FALSE(group.GetOrMakeFullNameBlock(&block, 4, false));
    EXPECT_EQ(block, 0);
    ASSERT_TRUE(group.GetOrMakeFullNameBlock(&block, 4, true));
    EXPECT_NE(block, 0);
    EXPECT_EQ(GetTextBlockPlainText(uint16_t(block)), "Group 4");
    // The stored group is not given the new block. A caller that wants the name kept has to set
    // fullNameID and save the group itself.
    EXPECT_EQ(GroupSpec(4).fullNameID, 0);
}

TEST_F(StaffGroups, ARegionCutsOnlyTheGroupsWhoseStavesItMeets)
{
    // The region is met by staff order, which comes from list 0, so that list is stored before the
    // groups are cut.
    AppendSlots(0, {1, 2, 3, 4});
    ASSERT_TRUE(Range(1, 10, 1, 2).Save(1, 0));
    ASSERT_TRUE(Range(1, 10, 3, 4).Save(2, 0));
    // The region takes in staves 1 to 2 and measures 4 to 6. Group 1 is cut to 1-3 and its
    // remainder, from 7 on, goes to id 3 because 2 is in use; the remainder keeps the staves of
    // the group it came from. Group 2 lies on staves 3 and 4 and is left whole.
    const EREGION region(0, 1, 4, 0, 2, 6, 0x7FFFFFFF);
    ASSERT_TRUE(RemoveRegionFromGroups(region));
    GroupSpec first(1), second(2), rest(3);
    EXPECT_EQ(first.endMeas, 3);
    EXPECT_EQ(second.startMeas, 1);
    EXPECT_EQ(second.endMeas, 10);
    EXPECT_EQ(rest.startMeas, 7);
    EXPECT_EQ(rest.startInst, 1);
}

TEST_F(StaffGroups, SystemRangesBecomeTheSystemsMeasuresAndThenMerge)
{
    StaffSystemSpec spec;
    // The end measure of a system is the first one after it, so 5 and 9 stand for measures 5 to 8.
    spec.mestart = 5;
    spec.mend = 9;
    // The spec is stored as three records. The blocks are zeroed first so that bytes beyond those
    // copied have a known value.
    OTHERBLOCK blocks[3]{};
    std::memcpy(static_cast<void*>(blocks), &spec, kStaffSystemSpecBytes);
    for (int16_t incident = 0; incident < 3; ++incident)
        ASSERT_TRUE(SaveOtherRecord(kStaffSystemSpecTag, 2, incident, &blocks[incident]));
    // A negative start names a system instead of a measure: -2 with end 0 means the whole of
    // system 2.
    ASSERT_TRUE(Range(-2, 0).Save(1, 0));
    ASSERT_TRUE(Range(-3, 0).Save(2, 0));  // a system without a spec stays as it is
    ASSERT_TRUE(Range(1, 4).Save(3, 0));
    ConvertSystemGroupRanges(2, false, false);
    EXPECT_EQ(StoredRanges(), (Ranges{{5, 8}, {-3, 0}, {1, 4}}));
    // With the last argument true, merging follows the conversion. 5-8 and 1-4 now touch and
    // become 1-8, which could not be seen while the first was still written as a system.
    ConvertSystemGroupRanges(0, false, true);
    EXPECT_EQ(StoredRanges(), (Ranges{{1, 8}, {-3, 0}}));
}

TEST_F(StaffGroups, DrawingAGroupCutShortBySystemConvertsTheSystemsOwnGroupsOnlyWhileUndoRecords)
{
    AppendSlots(0, {1, 2, 3});
    AppendSlots(1, {1, 2});
    StaffSystemSpec spec;
    spec.mestart = 5;
    spec.mend = 9;
    OTHERBLOCK blocks[3]{};
    std::memcpy(static_cast<void*>(blocks), &spec, kStaffSystemSpecBytes);
    for (int16_t incident = 0; incident < 3; ++incident)
        ASSERT_TRUE(SaveOtherRecord(kStaffSystemSpecTag, 1, incident, &blocks[incident]));
    ASSERT_TRUE(Range(1, 20, 1, 3).Save(1, 0));  // reaches staff 3, which the system leaves out
    ASSERT_TRUE(Range(-1, 0).Save(2, 0));        // the system's own group

    StaffSystemInfo system;
    system.system = 1;
    system.firstMeasure = 5;
    // The system shows staves 1 and 2 only, so the group on staves 1 to 3 loses its last staff
    // here.
    system.staffList.Load(1);
    for (int16_t slot = 1; slot <= 2; ++slot) {
        IMTStaffInfo info;
        info.slot = slot;
        info.inst.inst = slot;
        // Heights fall as the slot rises: slot 1 has its top line at 0 and slot 2 at -18432, with
        // each barline ending 6144 further down.
        info.topLineY = -288 * 64 * (slot - 1);
        info.barlineBottomY = info.topLineY - 96 * 64;
        system.staffInfos.push_back(info);
    }
    // The recording state is shared by the whole program, so it is put back before the last check.
    // No check in between returns early, so the restore is reached.
    const int32_t savedRecording = UndoRecordingState;
    // Drawing can rewrite stored groups, and the recording state decides it: the same call is made
    // twice and only the second turns the system's -1 into 5-8.
    UndoRecordingState = kUndoRecordingOff;
    DrawSystemGroups(system, 0, 0);
    EXPECT_EQ(StoredRanges(), (Ranges{{1, 20}, {-1, 0}}));
    UndoRecordingState = kUndoRecordingOn;
    DrawSystemGroups(system, 0, 0);
    UndoRecordingState = savedRecording;
    EXPECT_EQ(StoredRanges(), (Ranges{{1, 20}, {5, 8}}));  // up to the last measure of the system
}

TEST_F(StaffGroups, AFillsGroupsAreTheGroupsTheWalkAtEachMeasureMeets)
{
    // Groups over every measure, over ranges, one over no measure, one of
    // another list and a gap in the ids: what a fill holds, taken at each
    // measure as the fill takes it, is the walk's answer there, in order.
    GroupSpec whole = Range(1, 20);
    whole.SetAllMeasures();
    ASSERT_TRUE(whole.Save(1, 0));
    ASSERT_TRUE(Range(3, 5).Save(2, 0));
    ASSERT_TRUE(Range(5, 12, 2, 3).Save(4, 0));
    // A range with its end before its start covers no measure. The fill still holds the group, and
    // the test at each measure leaves it out.
    ASSERT_TRUE(Range(9, 8).Save(5, 0));
    ASSERT_TRUE(Range(1, 20).Save(6, 7));
    ASSERT_TRUE(Range(18, 30).Save(7, 0));

    const std::vector<FillGroup> held = CollectFillGroups();
    std::vector<int16_t> heldIds;
    for (const FillGroup& fill : held) {
        heldIds.push_back(fill.id);
        EXPECT_FALSE(fill.slotsKnown) << "the slots are found when a measure needs them";
    }
    EXPECT_EQ(heldIds, (std::vector<int16_t>{1, 2, 4, 5, 7}));
    // The loop runs from before the first measure to beyond the last, where the group over all
    // measures is still met. At measure 5 both sides give ids 1, 2 and 4; at measure 21 they give
    // 1 and 7.
    for (int16_t measure = 0; measure <= 22; ++measure) {
        std::vector<int16_t> walked;
        int16_t id = 0;
        GroupSpec group;
        while (NextGroupAtMeasure(measure, &id, &group)) {
            walked.push_back(id);
            // Five groups are held, so more than eight steps means the walk is repeating itself.
            // Stopping turns an endless loop into a failed comparison.
            if (walked.size() > 8)
                break;
        }
        std::vector<int16_t> taken;
        for (const FillGroup& fill : held) {
            const GroupSpec& g = fill.group;
            if (g.SpansAllMeasures() || (g.startMeas <= measure && measure <= g.endMeas)) {
                taken.push_back(fill.id);
            }
        }
        EXPECT_EQ(taken, walked) << "measure " << measure;
    }
}

TEST_F(StaffGroups, AFillHoldsTheGroupsAsTheyAreStored)
{
    GroupSpec stored = Range(2, 6, 1, 3);
    // Values other than the defaults are stored so that a field dropped on the way would show in
    // the byte comparison.
    stored.customBarShape = 9;
    stored.SetNameWordBits6to9(3 * 16);
    ASSERT_TRUE(stored.Save(3, 0));
    const std::vector<FillGroup> held = CollectFillGroups();
    ASSERT_EQ(held.size(), 1u);
    GroupSpec loaded;
    ASSERT_TRUE(loaded.Load(3, 0));
    EXPECT_EQ(held[0].id, 3);
    EXPECT_EQ(std::memcmp(&held[0].group, &loaded, sizeof loaded), 0);
}

TEST_F(StaffGroups, ALayoutsGroupsAreThoseOfItsFirstFillEachFillGivenThemWithTheirSlotsUnknown)
{
    ASSERT_TRUE(Range(2, 6, 1, 3).Save(3, 0));
    // The first call to ForFill collects the stored groups and later calls hand out copies of that
    // result. A group saved in between is missed by this layout and found by a new one.
    LayoutGroups layout;
    std::vector<FillGroup> first = layout.ForFill();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].id, 3);
    EXPECT_FALSE(first[0].slotsKnown);
    // A fill finds the group's slots in its own system's staff list.
    first[0].slotsKnown = true;
    first[0].firstSlot = 1;
    first[0].lastSlot = 2;
    // What the first fill found stands for the layout's later fills.
    ASSERT_TRUE(Range(1, 2, 4, 9).Save(5, 0));
    const std::vector<FillGroup> later = layout.ForFill();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].id, 3);
    EXPECT_FALSE(later[0].slotsKnown) << "each fill finds the slots in its own list";
    EXPECT_EQ(std::memcmp(&later[0].group, &first[0].group, sizeof(GroupSpec)), 0);
    // Another layout loads the groups as they are then.
    LayoutGroups next;
    const std::vector<FillGroup> again = next.ForFill();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].id, 3);
    EXPECT_EQ(again[1].id, 5);
}

TEST_F(StaffGroups, ALayoutsGroupsShareOneScoreListLoadedAtTheFirstSearchThatNeedsIt)
{
    AppendSlots(0, {1, 2, 3});
    ASSERT_TRUE(Range(2, 6, 1, 3).Save(3, 0));
    ASSERT_TRUE(Range(2, 6, 2, 3).Save(4, 0));
    LayoutGroups layout;
    const std::vector<FillGroup> first = layout.ForFill();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_NE(first[0].scoreList, nullptr);
    EXPECT_EQ(first[0].scoreList, first[1].scoreList);
    // Nothing is loaded until a search asks for the list: a list 0 stored
    // before then is the one the searches read.
    AppendSlots(0, {4});
    const IULIST& held = first[0].scoreList->Get();
    ASSERT_EQ(held.GetCount(), 4);
    EXPECT_EQ(held.GetItems()[3].inst, 4);
    // Later fills are handed the same list, which is not loaded again.
    const std::vector<FillGroup> later = layout.ForFill();
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].scoreList, first[0].scoreList);
    EXPECT_EQ(&later[1].scoreList->Get(), &held);
    // Slot searches through it give what searches loading the list give.
    AppendSlots(11, {2});
    const IULIST system(11);
    for (const FillGroup& group : later) {
        int16_t wantStart = -1, wantEnd = -1;
        group.group.GetSlotRange(system, &wantStart, &wantEnd, true);
        int16_t startSlot = -1, endSlot = -1;
        HeldScoreList* score = group.scoreList;
        group.group.GetSlotRange(system, &startSlot, &endSlot, true,
                                 [score]() -> const IULIST& { return score->Get(); });
        EXPECT_EQ(startSlot, wantStart) << group.id;
        EXPECT_EQ(endSlot, wantEnd) << group.id;
    }
    // Groups collected without a held list load it at each search.
    const std::vector<FillGroup> alone = CollectFillGroups();
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[0].scoreList, nullptr);
}

}  // namespace group_spec_test
