/*
 * These tests seed staff slot lists in a document, run one list operation on each, and read the
 * records back to compare staff numbers and distances. Distances run downward from 0 at the top,
 * so lower staves have more negative values. Many cases store list 0 together with its companion
 * 65400, which has a placeholder in front, and expect an edit of one to show in the other while
 * the companion keeps its own default spacing. Slot numbers start at 1 in lookups, insertion and
 * gap closing, but the indexes passed to Load, Save, InstSlotExists and DeleteInstSlot start at 0.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "layout_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"

namespace instruments_used_lists_test {

namespace {

// The companion of list 65500, as the id table below pairs them.
constexpr uint16_t kFirstStaffSetReserve = 65401;

class InstrumentLists : public LayoutDocument {
protected:
    // The order of the pairs is the order of the slots, so a test can store slots out of distance
    // order simply by listing them that way.
    static void StoreRaw(uint16_t list, std::initializer_list<std::pair<int16_t, int32_t>> slots)
    {
        for (const auto& [staff, distance] : slots)
            StoreSlot(list, staff, distance);
    }
    static std::vector<int16_t> Staves(uint16_t list) { return StoredStaves(list); }
    static std::vector<int32_t> Distances(const IULIST& list) { return SlotDistances(list); }
    // Staves are numbered from 1 in the order given, so a staff's number equals its slot number:
    // {0, -300, -700} gives staff 2 in slot 2 at -300. The list starts as a load of list 0, so a
    // test using this must not have stored list 0 first, or the new slots would follow the stored
    // ones. Nothing is saved.
    static IULIST InMemory(std::initializer_list<int32_t> distances)
    {
        IULIST list(kScoreIUList);
        int16_t staff = 1;
        for (const int32_t distance : distances) {
            INSTUSED slot;
            slot.inst = staff++;
            slot.separ = distance;
            list.Add(slot);
        }
        return list;
    }
};

}  // namespace

TEST(InstrumentListIds, DefaultDistancesAndReservedCompanions)
{
    // The first step down is 316 and each later one 420: -316 - 420 = -736, and -736 - 420 =
    // -1156.
    const struct {
        int32_t index;
        int32_t distance;
    } distances[] = {{0, 0}, {1, -316}, {2, -736}, {3, -1156}};
    for (const auto& c : distances)
        EXPECT_EQ(DefaultSlotDistance(c.index), c.distance) << c.index;

    // List 0 pairs with 65400, and the lists from 65500 to 65507 pair with the id 99 lower, as
    // 65503 - 99 = 65404. An id without a companion comes back unchanged, including 65508 just
    // past the range and 65400, which is itself a companion.
    const struct {
        uint16_t list;
        uint16_t reserved;
        bool hasReserved;
    } ids[] = {
        {0, 65400, true}, {65500, 65401, true}, {65503, 65404, true}, {65507, 65408, true},
        {7, 7, false},    {65508, 65508, false}, {65400, 65400, false},
    };
    for (const auto& c : ids) {
        EXPECT_EQ(SpecialInstListIdFor(c.list), c.reserved) << c.list;
        EXPECT_EQ(HasReservedInstList(c.list), c.hasReserved) << c.list;
        // The way back is checked for real pairs only. List 65400 maps to itself, yet its way back
        // leads to list 0, so an unconditional check would fail there.
        if (c.hasReserved) {
            EXPECT_EQ(ListIdForReservedList(c.reserved), c.list) << c.reserved;
        }
    }
}

TEST_F(InstrumentLists, SavingIntoAMissingReservedListMakesItsPlaceholderFirst)
{
    INSTUSED slot;
    slot.inst = 4;
    slot.separ = -999;
    // Index 1 is the second slot of a list that does not exist yet, so index 0 has to be filled
    // with the placeholder. The requested -999 is not kept either: the slot gets the default
    // distance for index 1, -316.
    ASSERT_TRUE(slot.Save(kFirstStaffSetReserve, 1, false));
    const IULIST saved(kFirstStaffSetReserve);
    ASSERT_EQ(saved.GetCount(), 2);
    EXPECT_EQ(saved.GetItems()[0].inst, kInstSlotPlaceholder);
    EXPECT_EQ(saved.GetItems()[0].separ, 0);
    EXPECT_EQ(saved.GetItems()[1].inst, 4);
    EXPECT_EQ(saved.GetItems()[1].separ, -316);
}

TEST_F(InstrumentLists, DistancesAreClampedBetweenTheNeighbours)
{
    // Slot 2 lies between 0 and -700, so -800 stops at -700 and 100 stops at 0, while -450 fits
    // and is kept. The top slot does not rise above 0, the bottom slot has no lower limit, and
    // slot 4, which does not exist, answers 0.
    const struct {
        int32_t slot;
        int32_t wanted;
        int32_t stored;
    } cases[] = {
        {2, -800, -700}, {2, 100, 0}, {2, -450, -450}, {1, 40, 0}, {3, -5000, -5000}, {4, -1, 0},
    };
    for (const auto& c : cases) {
        // Built anew for each case because the setter changes the list, and a moved slot would
        // shift the limits of the next case.
        IULIST list = InMemory({0, -300, -700});
        EXPECT_EQ(list.SetSlotDistanceClamped(c.slot, c.wanted), c.stored) << c.slot << " " << c.wanted;
        EXPECT_EQ(list.GetSlotDistance(c.slot), c.stored);
    }
}

TEST_F(InstrumentLists, NormalizingMovesTheTopStaffToZero)
{
    // The return value is the old top distance. Taking it off every slot keeps the spacing: -350 +
    // 50 = -300.
    IULIST list = InMemory({-50, -350});
    EXPECT_EQ(list.NormalizeDistances(0), -50);
    EXPECT_EQ(Distances(list), (std::vector<int32_t>{0, -300}));

    // The offset pushes down the staves below the top one only: -350 + 50 - 10 = -310, with the
    // top still at 0.
    IULIST withOffset = InMemory({-50, -350});
    EXPECT_EQ(withOffset.NormalizeDistances(10), -50);
    EXPECT_EQ(Distances(withOffset), (std::vector<int32_t>{0, -310}));

    // With the top already at 0 there is nothing to normalize, so the offset is not applied
    // either.
    IULIST atTop = InMemory({0, -350});
    EXPECT_EQ(atTop.NormalizeDistances(10), 0);
    EXPECT_EQ(Distances(atTop), (std::vector<int32_t>{0, -350}));
}

TEST_F(InstrumentLists, GapsBetweenSlots)
{
    // A slot's gap is its distance less that of the slot above, and the first slot measures from
    // 0: -20, then -300 + 20 = -280, then -700 + 300 = -400. The gap below is the next slot's gap,
    // or 0 under the last slot. Slots 0 and 4 are outside the list and give 0 for both, even
    // though slot 1 follows slot 0.
    const IULIST list = InMemory({-20, -300, -700});
    const struct {
        int32_t slot;
        int32_t gap;
        int32_t below;
    } cases[] = {{0, 0, 0}, {1, -20, -280}, {2, -280, -400}, {3, -400, 0}, {4, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(list.GetSlotGap(c.slot), c.gap) << c.slot;
        EXPECT_EQ(list.GetGapBelow(c.slot), c.below) << c.slot;
    }
    EXPECT_EQ(list.GetBottomInst(), 3);
    int16_t kind = -1;
    // The position -250 falls between staff 1 at -20 and staff 2 at -300 and yields the lower one.
    // Below the last slot, as at -800, there is no staff and the answer is 0.
    EXPECT_EQ(list.GetInstAtDistance(-250, &kind), 2);
    EXPECT_EQ(kind, kInstSlotStaff);
    EXPECT_EQ(list.GetInstAtDistance(-800, nullptr), 0);
    // An empty list cannot answer 0, which is a valid top distance.
    EXPECT_EQ(IULIST(9).GetTopDistance(), INT32_MIN);
}

TEST_F(InstrumentLists, SavingList65400DoesNotWriteIntoList0)
{
    StoreRaw(kScoreIUList, {{3, 0}, {1, -300}});
    StoreRaw(kFirstReservedIUList, {{kInstSlotPlaceholder, 0}, {3, -316}, {1, -736}});
    const IULIST reserved(kFirstReservedIUList);
    ASSERT_TRUE(reserved.SaveAs(kFirstReservedIUList, true));
    // The placeholder never becomes a staff of the score.
    EXPECT_EQ(Staves(kScoreIUList), (std::vector<int16_t>{3, 1}));
    EXPECT_EQ(Staves(kFirstReservedIUList), (std::vector<int16_t>{kInstSlotPlaceholder, 3, 1}));
}

TEST_F(InstrumentLists, SavingList0KeepsItsCompanionInStepPastNonStaffSlots)
{
    StoreRaw(kScoreIUList, {{3, 0}, {1, -300}});
    StoreRaw(kFirstReservedIUList, {{kInstSlotPlaceholder, 0}});
    // This slot is written as records directly because StoreRaw takes no slot kind. One slot fills
    // two incidences, hence the count of 2.
    INSTUSED nonStaff;
    nonStaff.inst = 31999;
    nonStaff.slotKind = kInstSlotNonStaff;
    ASSERT_GE(CreateOtherRecords(kInstUsedTag, kFirstReservedIUList, 2, &nonStaff), 0);

    IULIST score(kScoreIUList);
    INSTUSED added;
    added.inst = 2;
    added.separ = -600;
    score.Add(added);
    // The companion held no staves at all before this save. Its two leading slots stay where they
    // are, and all three staves of list 0 go in after them, not just the added one.
    ASSERT_TRUE(score.Save());
    EXPECT_EQ(Staves(kScoreIUList), (std::vector<int16_t>{3, 1, 2}));
    EXPECT_EQ(Staves(kFirstReservedIUList), (std::vector<int16_t>{kInstSlotPlaceholder, 31999, 3, 1, 2}));
}

TEST_F(InstrumentLists, AnUnpairedLastIncidenceIsNoSlot)
{
    StoreRaw(kScoreIUList, {{3, 0}});
    // One incidence is half a slot: two for staff 3 and this one make 3, which still counts as a
    // single slot.
    const OTHERBLOCK stray{};
    ASSERT_GE(CreateOtherRecord(kInstUsedTag, kScoreIUList, &stray), 0);
    ASSERT_EQ(CountOtherIncidents(kInstUsedTag, kScoreIUList), 3);

    EXPECT_EQ(IULIST(kScoreIUList).GetCount(), 1);
    EXPECT_TRUE(InstSlotExists(kScoreIUList, 0));
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 2), 0);

    // An appended slot takes the pair that the stray incidence began.
    INSTUSED appended;
    appended.inst = 8;
    appended.separ = -300;
    // Index -1 appends. The slot must land on incidences 2 and 3, giving 4 in total; written after
    // the stray one it would straddle two pairs and not load as index 1.
    ASSERT_TRUE(appended.Save(kScoreIUList, -1, false));
    EXPECT_EQ(CountOtherIncidents(kInstUsedTag, kScoreIUList), 4);
    INSTUSED loaded;
    ASSERT_TRUE(loaded.Load(kScoreIUList, 1));
    EXPECT_EQ(loaded.inst, 8);
    EXPECT_EQ(loaded.separ, -300);
}

TEST_F(InstrumentLists, AppendingToList0AppendsToItsCompanion)
{
    StoreRaw(kScoreIUList, {{3, 0}});
    StoreRaw(kFirstReservedIUList, {{kInstSlotPlaceholder, 0}, {3, -316}});
    IULIST score(kScoreIUList);
    INSTUSED added;
    added.inst = 5;
    added.separ = -280;
    // The append reaches the records of both lists without a separate Save.
    ASSERT_TRUE(score.AppendSlot(added));
    EXPECT_EQ(score.GetCount(), 2);
    EXPECT_EQ(Staves(kScoreIUList), (std::vector<int16_t>{3, 5}));
    EXPECT_EQ(Staves(kFirstReservedIUList), (std::vector<int16_t>{kInstSlotPlaceholder, 3, 5}));
    // The companion does not copy the -280: the new slot has index 2 there, behind the
    // placeholder, and takes the default -736.
    INSTUSED reserved;
    ASSERT_TRUE(reserved.Load(kFirstReservedIUList, 2));
    EXPECT_EQ(reserved.separ, -736);
}

TEST_F(InstrumentLists, InsertingIntoList0RipplesBothLists)
{
    StoreRaw(kScoreIUList, {{3, 0}, {1, -300}});
    StoreRaw(kFirstReservedIUList, {{kInstSlotPlaceholder, 0}, {3, -316}, {1, -736}});
    IULIST score(kScoreIUList);
    INSTUSED inserted;
    inserted.inst = 7;
    inserted.separ = -150;
    // Slot 2 of list 0 corresponds to slot 3 of the companion, because the placeholder shifts
    // every staff by one.
    ASSERT_TRUE(score.InsertSlot(2, inserted));
    EXPECT_EQ(score.GetInstFromSlot(2), 7);
    EXPECT_EQ(Staves(kScoreIUList), (std::vector<int16_t>{3, 7, 1}));
    EXPECT_EQ(Staves(kFirstReservedIUList), (std::vector<int16_t>{kInstSlotPlaceholder, 3, 7, 1}));
}

TEST_F(InstrumentLists, DeletingTheLastStaffOf65400DeletesItsPlaceholderToo)
{
    StoreRaw(kScoreIUList, {{3, 0}});
    StoreRaw(kFirstReservedIUList, {{kInstSlotPlaceholder, 0}, {3, -316}});
    // Index 1 is staff 3, the only staff in either list. A companion holding nothing but its
    // placeholder is not kept, and list 0 goes with it.
    ASSERT_TRUE(DeleteInstSlot(kFirstReservedIUList, 1, true));
    EXPECT_FALSE(InstListExists(kFirstReservedIUList));
    EXPECT_FALSE(InstListExists(kScoreIUList));
}

TEST_F(InstrumentLists, ClosingAGapPullsTheStavesBelowUp)
{
    StoreRaw(kScoreIUList, {{3, 0}, {1, -300}, {2, -700}, {4, -1000}});
    // Slot 2 is staff 1 at -300. The staves below rise by the 400 between it and the next one, so
    // -700 becomes -300 and -1000 becomes -600.
    ASSERT_TRUE(DeleteInstSlotClosingGap(kScoreIUList, 2, true));
    EXPECT_EQ(Distances(IULIST(kScoreIUList)), (std::vector<int32_t>{0, -300, -600}));
    EXPECT_EQ(Staves(kScoreIUList), (std::vector<int16_t>{3, 2, 4}));
    EXPECT_FALSE(DeleteInstSlotClosingGap(kScoreIUList, 9, true));
}

TEST_F(InstrumentLists, SlotsTranslateBetweenLists)
{
    StoreRaw(kScoreIUList, {{3, 0}, {1, -300}, {2, -600}});
    StoreRaw(4, {{2, 0}, {3, -300}});
    // A slot is translated through its staff: slot 1 of list 0 holds staff 3, which is in slot 2
    // of list 4. Staff 1 is missing from list 4 and gives 0, as do slots outside the source list.
    // Within one list the number is returned unchanged, even 9 in a list of two.
    const struct {
        int32_t slot;
        uint16_t from;
        uint16_t to;
        int16_t translated;
    } cases[] = {
        {1, 0, 4, 2}, {3, 0, 4, 1}, {2, 0, 4, 0}, {2, 4, 0, 1}, {0, 0, 4, 0}, {4, 0, 4, 0}, {9, 4, 4, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslateSlot(c.slot, c.from, c.to), c.translated) << c.slot << " " << c.from << "->" << c.to;
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 0, kAnySlotKind), 0);
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 4, kAnySlotKind), 0);
    EXPECT_EQ(CountInstSlots(4), 2);
}

TEST_F(InstrumentLists, StoredListIdsWalkInOrder)
{
    StoreRaw(3, {{1, 0}});
    StoreRaw(12, {{1, 0}});
    StoreRaw(kFirstReservedIUList, {{kInstSlotPlaceholder, 0}});
    uint16_t id = kBeforeFirstIUList;
    std::vector<uint16_t> walked;
    // The id is both input and output, so each call continues from the list found before.
    while (NextInstListId(&id))
        walked.push_back(id);
    EXPECT_EQ(walked, (std::vector<uint16_t>{3, 12, kFirstReservedIUList}));
    id = 12;
    ASSERT_TRUE(PrevInstListId(&id));
    EXPECT_EQ(id, 3);
    EXPECT_FALSE(PrevInstListId(&id));
}

TEST_F(InstrumentLists, ReorderReportsSystemsOutOfScoreOrderWithoutChangingThem)
{
    StoreRaw(kScoreIUList, {{1, 0}, {2, -300}});
    StoreRaw(5, {{2, 0}, {1, -300}});
    // True means that some list is out of score order; passing false leaves the records alone.
    EXPECT_TRUE(ReorderSystemStavesToScore(false));
    EXPECT_EQ(Staves(5), (std::vector<int16_t>{2, 1}));

    EXPECT_TRUE(ReorderSystemStavesToScore(true));
    EXPECT_EQ(Staves(5), (std::vector<int16_t>{1, 2}));
    // The distances stay with the positions.
    EXPECT_EQ(Distances(IULIST(5)), (std::vector<int32_t>{0, -300}));
    EXPECT_FALSE(ReorderSystemStavesToScore(false));
}

TEST_F(InstrumentLists, SortingOrdersSlotsTopDownOnlyWhenNeeded)
{
    StoreRaw(6, {{1, -300}, {2, 0}});
    StoreRaw(7, {{1, 0}, {2, -300}});
    // List 6 has its upper staff second and is rewritten, which makes the result true. A second
    // pass finds nothing to sort and returns false.
    EXPECT_TRUE(SortInstListsByDistance(6, 7));
    EXPECT_EQ(Staves(6), (std::vector<int16_t>{2, 1}));
    EXPECT_EQ(Staves(7), (std::vector<int16_t>{1, 2}));
    EXPECT_FALSE(SortInstListsByDistance(6, 7));
}

TEST_F(InstrumentLists, AStaffAddedInScoreOrderKeepsItsScoreGaps)
{
    StoreRaw(kScoreIUList, {{1, 0}, {2, -300}, {3, -700}});
    // The list is loaded from the score only to be emptied and renumbered, so it becomes list 8
    // without having been stored.
    IULIST system(kScoreIUList);
    system.SetCount(0);
    system.SetID(8);
    INSTUSED slot;
    slot.inst = 1;
    system.Add(slot);
    slot.inst = 3;
    slot.separ = -350;
    system.Add(slot);

    // Staff 3 has to move from -350 to -700 to make room. The second call fails because staff 2 is
    // already in the list.
    ASSERT_TRUE(system.InsertStaffAt(2, 0));
    EXPECT_EQ(system.GetInstFromSlot(2), 2);
    // Staff 2 lies 300 below staff 1, staff 3 400 below staff 2, as in the score.
    EXPECT_EQ(Distances(system), (std::vector<int32_t>{0, -300, -700}));
    EXPECT_FALSE(system.InsertStaffAt(2, 0));
}

TEST_F(InstrumentLists, CopyingAListReplacesTheDestination)
{
    StoreRaw(2, {{1, 0}, {2, -300}});
    StoreRaw(3, {{9, 0}});
    ASSERT_TRUE(CopyInstList(2, 3));
    EXPECT_EQ(Staves(3), (std::vector<int16_t>{1, 2}));
    ASSERT_TRUE(MoveInstList(3, 4));
    EXPECT_FALSE(InstListExists(3));
    EXPECT_EQ(Staves(4), (std::vector<int16_t>{1, 2}));
    EXPECT_TRUE(IULIST(4).IsEqual(IULIST(4)));
    // Holding the same staves does not make two lists equal: list 4 got its staves from list 2 by
    // way of list 3.
    EXPECT_FALSE(IULIST(4).IsEqual(IULIST(2)));
}

TEST(InstUsedSlot, KindAndMeasureRange)
{
    INSTUSED slot;
    slot.SetKind(kInstSlotNonStaff);
    EXPECT_TRUE(slot.IsNonStaffSlot());
    // Setting the staff kind does not overwrite a value of 5, whereas the non-staff kind above was
    // written.
    slot.slotKind = 5;
    slot.SetKind(kInstSlotStaff);
    EXPECT_EQ(slot.slotKind, 5);

    slot.range.start = MeasPos(3, 0);
    slot.range.end = MeasPos(6, 0);
    // Both ends belong to the range: measures 3 and 6 are inside, 2 and 7 outside.
    const struct {
        int16_t measure;
        bool inside;
    } cases[] = {{2, false}, {3, true}, {6, true}, {7, false}};
    for (const auto& c : cases)
        EXPECT_EQ(slot.IsInMeasureRange(c.measure), c.inside) << c.measure;
    // A default start position leaves the range open at the front, so measure 1 now counts as
    // inside.
    slot.range.start = MeasPos();
    EXPECT_TRUE(slot.IsInMeasureRange(1));

    INSTUSED swapped = slot;
    swapped.separ = 0x01020304;
    swapped.SwapBytes();
    EXPECT_EQ(swapped.separ, 0x04030201);
    swapped.SwapBytes();
    // Swapping twice restores 0x01020304, while the original slot still has distance 0, so both
    // sides of the comparison are false.
    EXPECT_TRUE(swapped.IsEqual(slot) == (swapped.separ == slot.separ));
}

TEST_F(InstrumentLists, TheReservedCopyOfAListFollowsItsPlaceholder)
{
    StoreRaw(kScoreIUList, {{3, 0}, {1, -280}});
    StoreRaw(kFirstReservedIUList, {{kInstSlotPlaceholder, 0}, {9, -316}});
    // Staff 9 is dropped, and the copied staves take the default distances by position, so -280
    // becomes -736 for the slot at index 2.
    ASSERT_TRUE(CopyInstListToReservedList(kScoreIUList));
    EXPECT_EQ(Staves(kFirstReservedIUList), (std::vector<int16_t>{kInstSlotPlaceholder, 3, 1}));
    EXPECT_EQ(Distances(IULIST(kFirstReservedIUList)), (std::vector<int32_t>{0, -316, -736}));
    EXPECT_FALSE(CopyInstListToReservedList(7));
}

TEST_F(InstrumentLists, RemovingAStaffOf65400WorksThroughList0)
{
    const struct {
        bool close;
        int32_t below;
    } cases[] = {{false, -600}, {true, -280}};
    for (const auto& c : cases) {
        DeleteInstList(kScoreIUList, true);
        StoreRaw(kScoreIUList, {{3, 0}, {1, -280}, {2, -600}});
        StoreRaw(kFirstReservedIUList, {{kInstSlotPlaceholder, 0}, {3, -316}, {1, -736}, {2, -1156}});
        // Slot 3 of the companion is staff 1, which is slot 2 in list 0. Without closing, staff 2
        // stays at -600 in list 0; with it, staff 2 rises by 320 to -280. The companion is spaced
        // by default either way.
        ASSERT_TRUE(DeleteInstSlotClosingGap(kFirstReservedIUList, 3, c.close));
        EXPECT_EQ(Staves(kScoreIUList), (std::vector<int16_t>{3, 2}));
        EXPECT_EQ(Distances(IULIST(kScoreIUList)), (std::vector<int32_t>{0, c.below})) << c.close;
        EXPECT_EQ(Staves(kFirstReservedIUList), (std::vector<int16_t>{kInstSlotPlaceholder, 3, 2}));
        EXPECT_EQ(Distances(IULIST(kFirstReservedIUList)), (std::vector<int32_t>{0, -316, -736}));
    }
}

TEST_F(InstrumentLists, TheBottomOfTheStavesLeavesHiddenStavesOut)
{
    StoreRaw(kScoreIUList, {{1, 0}, {2, -300}, {3, -600}});
    StaffRecord shown;
    ASSERT_GE(SaveOtherArrayData(231, 1, 0, &shown, sizeof(shown), true), 0);
    ASSERT_GE(SaveOtherArrayData(231, 2, 0, &shown, sizeof(shown), true), 0);
    StaffRecord hidden;
    hidden.flagsC = uint16_t(hidden.flagsC | 0xC000);  // hide mode 4: always hidden
    ASSERT_GE(SaveOtherArrayData(231, 3, 0, &hidden, sizeof(hidden), true), 0);

    const IULIST list(kScoreIUList);
    // Five lines enclose four spaces, 4 * 24 = 96, so the bottom is the lowest distance less 96:
    // -300 - 96 = -396, or -696 once the hidden staff 3 counts.
    const struct {
        bool includeHidden;
        int32_t lowest;
        int32_t bottom;
    } cases[] = {{false, -300, -396}, {true, -600, -696}};
    for (const auto& c : cases) {
        EXPECT_EQ(list.GetLowestDistance(c.includeHidden), c.lowest) << c.includeHidden;
        // Five lines 24 VVPU apart below each staff's top line.
        EXPECT_EQ(list.GetBottomOfStaves(1, c.includeHidden), c.bottom) << c.includeHidden;
    }

    // At half size in a system the staff reaches half as far down.
    StaffSystemSpec system;
    system.system = 1;
    // Only staff 2, the lowest visible one, is reduced: 96 / 2 = 48 and -300 - 48 = -348. The
    // full-size cases above ran before this system was stored.
    system.SetStaffPercent(2, 50);
    ASSERT_TRUE(system.Save(1));
    EXPECT_EQ(list.GetBottomOfStaves(1, false), -348);
}

TEST_F(InstrumentLists, ReorderKeepsTheReservedPlaceholderInPlace)
{
    StoreRaw(kScoreIUList, {{1, 0}, {2, -300}});
    // The placeholder has no position in the score's order, so it must be left out of the sorting
    // and stay first.
    StoreRaw(65401, {{kInstSlotPlaceholder, 0}, {2, -316}, {1, -736}});
    EXPECT_TRUE(ReorderSystemStavesToScore(true));
    EXPECT_EQ(Staves(65401), (std::vector<int16_t>{kInstSlotPlaceholder, 1, 2}));
}

}  // namespace instruments_used_lists_test
