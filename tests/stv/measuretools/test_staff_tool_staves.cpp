// The staff tool removing and adding staves: marked staff handles name
// their staves before anything moves, groups and parts follow the staves,
// new staves go into the score's list and every system list; and the small
// lookups the tool's handlers share.
#include <gtest/gtest.h>

#include <vector>

#include "measure_tool_document.h"
#include "support/score_building.h"
#include "velmar/entry/tgraf.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "stv/measuretools/staff_tool_staves.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/mixer/instrument_list_refresh.h"
#include "velmar/vihost/instrument_slot_sync.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "support/measure_growth.h"

namespace staff_tool_staves_test {

namespace {

using measure_tool_document::MeasureToolDocument;
using Staves = std::vector<int16_t>;

// Distance from one new staff to the next; negative is down, as in the lists.
constexpr int32_t kStep = -420;

// Only the score's list is filled here. Tests that need system lists store them themselves, often
// with a staff left out, to show how a list that differs from the score is treated.
class StaffToolStaves : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        // A false result is accepted when there was no list to delete. A list that survived would
        // keep its old slots in front of the new ones.
        ASSERT_TRUE(DeleteInstListAndPair(kScoreIUList) || !InstListExists(kScoreIUList));
        StoreList(kScoreIUList, {1, 2, 3});
        for (int16_t staff = 1; staff <= 3; ++staff)
            ASSERT_TRUE(StaffSpec::ForSlotKind(kInstSlotStaff).SaveStaff(staff));
        SetWindowViewMode(frame, kPageViewMode);
        ClearSelections();
    }
    void TearDown() override
    {
        // Resets the global active list, which some tests set, before the document goes.
        SetActiveIUListID(0);
        MeasureToolDocument::TearDown();
    }

    // The list holds the staves top to bottom at the default distances.
    static void StoreList(uint16_t list, const Staves& staves)
    {
        int32_t index = 0;
        // Appends in the given order and never clears the list. The list is stored for the part
        // that is current at the time, which the part test makes use of.
        for (int16_t staff : staves) {
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = DefaultSlotDistance(index++);
            ASSERT_TRUE(slot.Save(list, -1, false));
        }
    }
    // Slot numbers start at 1 and a staff of 0 ends the walk. The list is loaded on each call, so
    // the result shows what is stored now.
    static Staves ListStaves(uint16_t list)
    {
        const IULIST loaded(list);
        Staves staves;
        for (int32_t slot = 1; loaded.GetInstFromSlot(slot) != 0; ++slot)
            staves.push_back(loaded.GetInstFromSlot(slot));
        return staves;
    }
    static std::vector<int32_t> ListDistances(uint16_t list)
    {
        const IULIST loaded(list);
        std::vector<int32_t> distances;
        for (int32_t slot = 1; loaded.GetInstFromSlot(slot) != 0; ++slot)
            distances.push_back(loaded.GetSlotDistance(slot));
        return distances;
    }
    // The handle names a list and a slot, not a staff. Which staff it means depends on what the
    // list holds at the time, and the removal tests turn on this.
    static void MarkStaffHandle(uint16_t list, bool pageView, int16_t slot, bool nonStaff = false)
    {
        const int32_t index = NewSelection();
        // A negative index would mean that no selection was made, and GetSelectionAt must not be
        // asked for it.
        ASSERT_GE(index, 0);
        SELECTIONS* item = GetSelectionAt(index);
        SetStaffHandleKeys(*item, list, pageView, slot, 1, nonStaff);
        item->marked = true;
    }
    static void MarkGroupHandle(int16_t group, int16_t part)
    {
        const int32_t index = NewSelection();
        ASSERT_GE(index, 0);
        SELECTIONS* item = GetSelectionAt(index);
        item->itemKind = kGroupHandleKind;
        item->keyHigh = 0;
        item->keyLow = uint16_t(group);
        // 0 is the group's name and 1 an end of its bracket.
        item->staffWord = part;
        item->marked = true;
    }
    static void StoreGroup(int16_t id, int16_t first, int16_t last)
    {
        GroupSpec group;
        group.startInst = first;
        group.endInst = last;
        // Any value but 0 would do: the tests see a cleared bracket by bracID becoming 0.
        group.bracID = 7;
        ASSERT_TRUE(group.Save(id, kScoreIUList));
    }
    static bool LoadGroup(int16_t id, GroupSpec* group) { return group->Load(id, kScoreIUList); }
};

TEST_F(StaffToolStaves, TwoMarkedHandlesOfOneListRemoveTheirOwnTwoStavesInAnyOrder)
{
    SetWindowViewMode(frame, kScrollViewMode);
    SetActiveIUListID(0);
    // Marked bottom first: the second handle's slot number still speaks of
    // the list before the first removal.
    MarkStaffHandle(kScoreIUList, false, 3);
    MarkStaffHandle(kScoreIUList, false, 1);
    // Slots 3 and 1 stand for staves 3 and 1. Once one staff is out, a slot below it means another
    // staff or none, so all handles are turned into staff numbers before the first removal.
    EXPECT_TRUE(DeleteSelectedStaves(true));
    EXPECT_EQ(ListStaves(kScoreIUList), Staves({2}));
    EXPECT_EQ(GetSelectionCount(kStaffHandleKind, false), 0);
    // The staves' own records go too, not just their slots in the list.
    EXPECT_FALSE(StaffExists(1));
    EXPECT_TRUE(StaffExists(2));
    EXPECT_FALSE(StaffExists(3));
}

TEST_F(StaffToolStaves, AStaffRemovedFromAScoreOfTheMostMeasuresItCanHaveLosesItsMusicToTheEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure, CommonTimeMeasureRecord(300)));
    StoreScoreLayer(2, kLastMeasure, {{4096, {{0}}}});
    // Staff 3 gets music in the same measure, to show that only the removed staff's measure is
    // cleared.
    StoreScoreLayer(3, kLastMeasure, {{4096, {{1}}}});
    TGRAF stored;
    // Proves that the layer is there before the removal; otherwise its absence afterwards would
    // mean nothing.
    ASSERT_TRUE(stored.LoadLayer(2, uint16_t(kLastMeasure), 0));
    SetWindowViewMode(frame, kScrollViewMode);
    SetActiveIUListID(0);
    MarkStaffHandle(kScoreIUList, false, 2);
    EXPECT_TRUE(DeleteSelectedStaves(true));
    EXPECT_EQ(ListStaves(kScoreIUList), Staves({1, 3}));
    TGRAF gone;
    EXPECT_FALSE(gone.LoadLayer(2, uint16_t(kLastMeasure), 0)) << "the removed staff's last measure is cleared";
    TGRAF kept;
    EXPECT_TRUE(kept.LoadLayer(3, uint16_t(kLastMeasure), 0));
}

TEST_F(StaffToolStaves, HandlesOfSeveralSystemsEachRemoveTheStaffTheyShow)
{
    StoreList(1, {1, 2, 3});
    StoreList(2, {1, 2, 3});
    // Slot 2 of list 1 is staff 2 and slot 3 of list 2 is staff 3. Each handle is read in its own
    // list, but the removal works on the whole score, so all three lists end with staff 1 alone.
    MarkStaffHandle(1, true, 2);
    MarkStaffHandle(2, true, 3);
    EXPECT_TRUE(DeleteSelectedStaves(true));
    EXPECT_EQ(ListStaves(kScoreIUList), Staves({1}));
    EXPECT_EQ(ListStaves(1), Staves({1}));
    EXPECT_EQ(ListStaves(2), Staves({1}));
}

TEST_F(StaffToolStaves, RemovingAStaffClosesTheGapInEverySystemBelowIt)
{
    StoreList(1, {1, 2, 3});
    // Read before the removal, because the expected distance is worked out from the old ones.
    const std::vector<int32_t> before = ListDistances(1);
    MarkStaffHandle(1, true, 2);
    EXPECT_TRUE(DeleteSelectedStaves(true));
    EXPECT_EQ(ListStaves(1), Staves({1, 3}));
    // Staff 3 rises by the room staff 2 took below staff 1.
    EXPECT_EQ(ListDistances(1), std::vector<int32_t>({before[0], before[2] - (before[1] - before[0])}));
}

TEST_F(StaffToolStaves, AHandleWhoseSlotHoldsNoStaffIsDroppedWithoutEffect)
{
    MarkStaffHandle(kScoreIUList, true, 9);
    // Slot 9 lies past the three slots of the list. Nothing is removed, so the result is false,
    // yet the handle leaves the selection.
    EXPECT_FALSE(DeleteSelectedStaves(true));
    EXPECT_EQ(ListStaves(kScoreIUList), Staves({1, 2, 3}));
    EXPECT_EQ(GetSelectionCount(kStaffHandleKind, false), 0);
}

TEST_F(StaffToolStaves, GroupsFollowTheRemovedStaff)
{
    struct Case {
        int16_t first, last, removed;
        bool kept;
        int16_t newFirst, newLast;
    };
    const Case cases[] = {
        {2, 2, 2, false, 0, 0},  // a group of that staff alone goes
        {1, 3, 1, true, 2, 3},   // a removed first staff: the next one starts it
        {1, 3, 3, true, 1, 2},   // a removed last staff: the one above ends it
        {1, 2, 3, true, 1, 2},   // a staff outside leaves it alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        // Each case removes a staff and may change or delete the group, so groups and list are
        // built again before the next one.
        DeleteAllGroups();
        ASSERT_TRUE(DeleteInstListAndPair(kScoreIUList) || !InstListExists(kScoreIUList));
        StoreList(kScoreIUList, {1, 2, 3});
        StoreGroup(1, c.first, c.last);
        // The slot is looked up from the staff, since the removal takes both and they have to
        // agree.
        const int16_t slot = GetSlotFromInst(kScoreIUList, c.removed);
        RemoveStaffFromList(kScoreIUList, slot, c.removed, kInstSlotStaff, true);
        GroupSpec group;
        const bool kept = LoadGroup(1, &group);
        EXPECT_EQ(kept, c.kept);
        // The group's fields hold loaded values only if the load succeeded, so they are compared
        // in that case alone.
        if (kept) {
            EXPECT_EQ(group.startInst, c.newFirst);
            EXPECT_EQ(group.endInst, c.newLast);
        }
    }
}

TEST_F(StaffToolStaves, AStaffRemovedFromTheScoreLeavesEveryPartAndAnEmptyPartIsDeleted)
{
    for (int16_t part : {1, 2}) {
        SCPartDefinition definition;
        definition.partID = part;
        ASSERT_TRUE(definition.Save());
    }
    // Lists belong to the current part, so the same list number stores a separate list for part 1,
    // part 2 and the score. Part 0 is the score.
    SetCurrentPartID(1, false);
    StoreList(kScoreIUList, {2});
    SetCurrentPartID(2, false);
    StoreList(kScoreIUList, {1, 2});
    // The removal has to start from the score: it is the score's removal that spreads to the
    // parts.
    SetCurrentPartID(0, false);

    RemoveStaffFromList(kScoreIUList, 2, 2, kInstSlotStaff, true);
    // Part 1 held only staff 2, so its list runs empty and its definition goes. Part 2 still has
    // staff 1 and stays.
    EXPECT_EQ(ListStaves(kScoreIUList), Staves({1, 3}));
    EXPECT_FALSE(OtherRecordExists(kPartDefinitionTag, 1, 0)) << "part 1 had staff 2 alone";
    EXPECT_TRUE(OtherRecordExists(kPartDefinitionTag, 2, 0));
    SetCurrentPartID(2, false);
    EXPECT_EQ(ListStaves(kScoreIUList), Staves({1}));
    // The current part is global, so the test goes back to the score before the document is taken
    // down.
    SetCurrentPartID(0, false);
    EXPECT_EQ(CurrentPartID, 0);
}

TEST_F(StaffToolStaves, MarkedGroupHandlesDeleteTheirGroupsOrClearTheBracketWord)
{
    StoreGroup(1, 1, 2);
    StoreGroup(2, 2, 3);
    MarkGroupHandle(1, 0);
    MarkGroupHandle(1, 1);  // the bracket end of the same group
    // With true as the first argument only the bracket word is cleared, and the group keeps its
    // staves. Two handles name group 1, so the same group is met twice.
    EXPECT_TRUE(DeleteSelectedGroups(true, false));
    GroupSpec group;
    ASSERT_TRUE(LoadGroup(1, &group));
    EXPECT_EQ(group.bracID, 0);
    EXPECT_EQ(group.startInst, 1);

    // The handles are still selected after the first call, so they are not marked again. With
    // false the whole group goes; group 2 has no handle and stays.
    EXPECT_TRUE(DeleteSelectedGroups(false, false));
    EXPECT_FALSE(LoadGroup(1, &group));
    EXPECT_TRUE(LoadGroup(2, &group));

    ClearSelections();
    EXPECT_FALSE(DeleteSelectedGroups(false, true)) << "no group handle";
}

TEST_F(StaffToolStaves, InsertingAtTheEndAppendsToTheScoreListAndEverySystem)
{
    StoreList(1, {1, 2, 3});
    StoreList(2, {1, 3});
    const std::vector<int32_t> score = ListDistances(kScoreIUList);
    const std::vector<int32_t> system2 = ListDistances(2);
    // Position 0 means the end. Both staves are added, and the result is the number of the last
    // one.
    const int16_t last = InsertStaves(2, kStep, 0, false);
    ASSERT_NE(last, 0);
    const Staves staves = ListStaves(kScoreIUList);
    ASSERT_EQ(staves.size(), 5u);
    // Only the last staff is returned, so the first is read from the list. The size check above
    // keeps the index 3 valid.
    const int16_t first = int16_t(staves[3]);
    EXPECT_EQ(staves, Staves({1, 2, 3, first, last}));
    EXPECT_EQ(ListDistances(kScoreIUList),
              std::vector<int32_t>({score[0], score[1], score[2], score[2] + kStep, score[2] + 2 * kStep}));
    EXPECT_EQ(ListStaves(1), Staves({1, 2, 3, first, last}));
    EXPECT_EQ(ListStaves(2), Staves({1, 3, first, last}));
    // System 2 has two staves, and the new ones follow its own last staff, not the distance they
    // have in the score.
    EXPECT_EQ(ListDistances(2),
              std::vector<int32_t>({system2[0], system2[1], system2[1] + kStep, system2[1] + 2 * kStep}));
    EXPECT_TRUE(StaffExists(first));
    EXPECT_TRUE(StaffExists(last));
}

TEST_F(StaffToolStaves, InsertingAtAPositionGoesIntoEverySystemAndMovesTheStavesBelow)
{
    StoreList(1, {1, 2, 3});
    StoreList(2, {1, 3});
    const std::vector<int32_t> score = ListDistances(kScoreIUList);
    const std::vector<int32_t> system2 = ListDistances(2);
    // The new staff takes over slot 2 and its distance, and the staves from there down sink by one
    // step. Distances of 0, -300 and -600 would become 0, -300, -720 and -1020.
    const int16_t staff = InsertStaves(1, kStep, 2, false);
    ASSERT_NE(staff, 0);
    EXPECT_EQ(ListStaves(kScoreIUList), Staves({1, staff, 2, 3}));
    EXPECT_EQ(ListDistances(kScoreIUList),
              std::vector<int32_t>({score[0], score[1], score[1] + kStep, score[2] + kStep}));
    EXPECT_EQ(ListStaves(1), Staves({1, staff, 2, 3}));
    // System 2 lacks staff 2: the new staff goes before the next score staff
    // it holds.
    EXPECT_EQ(ListStaves(2), Staves({1, staff, 3}));
    // The same rule with the system's own numbers: the new staff takes the place staff 3 had, and
    // staff 3 sinks by kStep.
    EXPECT_EQ(ListDistances(2), std::vector<int32_t>({system2[0], system2[1], system2[1] + kStep}));
}

TEST_F(StaffToolStaves, TwoStavesInsertedTogetherTakeTwoFreeIdsInOrder)
{
    const int16_t last = InsertStaves(2, kStep, 0, false);
    const Staves staves = ListStaves(kScoreIUList);
    ASSERT_EQ(staves.size(), 5u);
    EXPECT_EQ(staves[4], last);
    // The ids rise from top to bottom, and the higher one is the one returned.
    EXPECT_LT(staves[3], staves[4]);
    EXPECT_EQ(ListDistances(kScoreIUList)[4], ListDistances(kScoreIUList)[3] + kStep);
}

// The chooser is a plain function pointer and cannot carry data, so it leaves the row it was asked
// for in this variable. -1 means that it was not called.
int32_t lastChooserRow = -1;
int32_t ChooseRouteSeven(int32_t row)
{
    lastChooserRow = row;
    return 7;
}
// Answers as if the user had closed the list without choosing.
int32_t ChooseNone(int32_t row)
{
    lastChooserRow = row;
    return -1;
}

TEST_F(StaffToolStaves, ANewStaffPlaysTheInstrumentChosenForItsRowOrTheFirst)
{
    SetInstrumentListChooser(&ChooseRouteSeven);
    const int16_t chosen = InsertStaves(1, kStep, 0, false);
    ASSERT_NE(chosen, 0);
    // Rows count from 0 and staves from 1, so staff 4 asks for row 3.
    EXPECT_EQ(lastChooserRow, chosen - 1);
    SC_StaffPlaySpec play;
    ASSERT_TRUE(play.Load(chosen));
    EXPECT_EQ(play.GetRouteId(0), 7);

    SetInstrumentListChooser(&ChooseNone);
    const int16_t unchosen = InsertStaves(1, kStep, 0, false);
    ASSERT_NE(unchosen, 0);
    EXPECT_EQ(lastChooserRow, unchosen - 1);
    ASSERT_TRUE(play.Load(unchosen));
    // The -1 of the chooser must not be stored as a route; route 0 takes its place.
    EXPECT_EQ(play.GetRouteId(0), 0) << "nothing chosen: the first instrument";
    // The chooser stays set beyond this test unless it is taken out here.
    SetInstrumentListChooser(nullptr);
    EXPECT_EQ(RunInstrumentListChildDialog(0), -1) << "no chooser, no instrument";
}

// The hook takes no arguments, so a counter outside the tests is the only way to see its calls.
int slotSyncs = 0;
void CountSlotSync()
{
    ++slotSyncs;
}

TEST_F(StaffToolStaves, TheInstrumentSlotsFollowEveryStaffAddedOrRemoved)
{
    // Set to 0 before the hook goes in, so only calls made by this test are counted.
    slotSyncs = 0;
    SetInstrumentSlotSync(&CountSlotSync);
    const int16_t staff = InsertStaves(2, kStep, 0, false);
    ASSERT_NE(staff, 0);
    EXPECT_EQ(slotSyncs, 2) << "once per new staff";
    // The slot is looked up from the staff, and removing one staff adds one call, from 2 to 3.
    RemoveStaffFromList(kScoreIUList, GetSlotFromInst(kScoreIUList, staff), staff, kInstSlotStaff, true);
    EXPECT_EQ(slotSyncs, 3);
    // Takes the hook out, both to check the case without one and to keep it from the next tests.
    SetInstrumentSlotSync(nullptr);
    SyncInstrumentSlotsWithStaves();
    EXPECT_EQ(slotSyncs, 3) << "without a host nothing is reached";
}

TEST_F(StaffToolStaves, AStaffListMadeFromTheSelectionKeepsTheSeparations)
{
    // Nothing is marked yet, so there is nothing to make a list from.
    EXPECT_FALSE(MakeStaffListFromSelection(kScoreIUList));
    EXPECT_FALSE(MakeStaffListFromSelection(kFirstReservedIUList));
    MarkStaffHandle(kScoreIUList, true, 1);
    MarkStaffHandle(kScoreIUList, true, 3);
    // Two staves are marked now, and the call still refuses: the score's own list cannot be the
    // target.
    EXPECT_FALSE(MakeStaffListFromSelection(kScoreIUList));
    ASSERT_TRUE(MakeStaffListFromSelection(7));
    EXPECT_EQ(ListStaves(7), Staves({1, 3}));
    const std::vector<int32_t> score = ListDistances(kScoreIUList);
    // Staff 3 follows staff 1 at a single gap, not at the distance it had in the score. With 0,
    // -300 and -600 it would stand at -300, so leaving out staff 2 leaves no hole.
    EXPECT_EQ(ListDistances(7), std::vector<int32_t>({score[0], score[0] + (score[1] - score[0])}));
}

TEST_F(StaffToolStaves, TheScoreSlotIsFoundInAListThatLacksTheStaff)
{
    StoreList(1, {1, 3});
    EXPECT_EQ(FindScoreSlotInList(1, 1), 1);
    // The second argument is a slot of the score's list. When its staff is missing, the next score
    // staff that the list does hold gives the slot; 0 means that there is none.
    EXPECT_EQ(FindScoreSlotInList(1, 2), 2) << "staff 2 is missing: staff 3's slot";
    EXPECT_EQ(FindScoreSlotInList(1, 3), 2);
    EXPECT_EQ(FindScoreSlotInList(1, 4), 0);
}

TEST_F(StaffToolStaves, TheSelectedStaffSlotIsTranslatedIntoTheScoreList)
{
    EXPECT_EQ(GetSelectedStaffScoreSlot(), 0);
    StoreList(1, {2, 3});
    MarkStaffHandle(1, true, 2);
    // Slot 2 of list 1 is staff 3, and staff 3 has slot 3 in the score. Returning the handle's own
    // slot would give 2. Without a marked handle the result is 0.
    EXPECT_EQ(GetSelectedStaffScoreSlot(), 3);
}

TEST_F(StaffToolStaves, ANonStaffSlotGoesIntoTheScrollList)
{
    const int16_t staff = InsertStaffIntoScrollList(0);
    ASSERT_NE(staff, 0);
    EXPECT_GT(staff, 3) << "taken from the top of the free ids";
    INSTUSED slot;
    // Asks for any kind of slot, so that a slot which is no staff can be found too.
    const int16_t at = GetSlotFromInst(kFirstReservedIUList, staff, kAnySlotKind, &slot);
    ASSERT_NE(at, 0);
    EXPECT_TRUE(slot.IsNonStaffSlot());
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadStaff(staff));
    // The slot in the list and the staff's own record both carry the kind, and the two have to
    // agree.
    EXPECT_TRUE(spec.IsNonStaffSlot());
}

TEST_F(StaffToolStaves, TheNewStaffCommandAddsANonStaffSlotAndTakesItOutAgain)
{
    // The command works on the reserved list, so that list first gets a copy of the score's
    // staves. The score's own list is checked below to be unchanged.
    ASSERT_TRUE(CopyInstListToReservedList(kScoreIUList));
    const int16_t before = CountInstSlots(kFirstReservedIUList);
    // The argument allows a removal. With no non-staff slot in the list there is nothing to
    // remove, so this call adds one.
    NewStaffCommand(true);
    EXPECT_EQ(CountInstSlots(kFirstReservedIUList, kInstSlotNonStaff), 1);
    EXPECT_EQ(CountInstSlots(kFirstReservedIUList), before + 1);
    INSTUSED slot;
    const int16_t staff = GetInstFromSlot(kFirstReservedIUList, 2, kAnySlotKind, &slot);
    EXPECT_TRUE(slot.IsNonStaffSlot());
    EXPECT_EQ(ListStaves(kScoreIUList), Staves({1, 2, 3})) << "the score's list keeps its staves";

    // A non-staff slot is there now, and false forbids taking it out, so the list stays as it is
    // and no second one is added.
    NewStaffCommand(false);
    EXPECT_EQ(CountInstSlots(kFirstReservedIUList, kInstSlotNonStaff), 1) << "without remove nothing goes";
    NewStaffCommand(true);
    EXPECT_EQ(CountInstSlots(kFirstReservedIUList, kInstSlotNonStaff), 0);
    EXPECT_EQ(CountInstSlots(kFirstReservedIUList), before);
    // The staff's record goes along with its slot, so its number is free again.
    EXPECT_FALSE(StaffExists(staff));
}

TEST(StaffToolNumbers, TheTopFreeBitAndTheRoundedScale)
{
    // Sets the highest clear bit below the highest set bit: 8 is 1000 and becomes 1100, or 12; 11
    // is 1011 and becomes 1111, or 15. 0 and masks without a gap, such as 1 and 0x7FFF, come back
    // unchanged.
    const int32_t masks[][2] = {{0, 0}, {1, 1}, {8, 12}, {11, 15}, {0x4000, 0x6000}, {0x7FFF, 0x7FFF}};
    for (const auto& m : masks)
        EXPECT_EQ(SetTopFreeBit(m[0]), m[1]) << m[0];
    // 7 * 1 / 2 is 3.5, and halves are rounded away from zero, to 4 and to -4. A divisor of 0
    // gives the value back unscaled instead of dividing.
    EXPECT_EQ(ScaleRounded(7, 1, 2), 4);
    EXPECT_EQ(ScaleRounded(-7, 1, 2), -4);
    EXPECT_EQ(ScaleRounded(9, 3, 0), 9);
}

TEST(StaffToolNumbers, APositionsLastStaffAndTheNameHandleKinds)
{
    StaffToolPosition position;
    EXPECT_EQ(position.LastStaff(), 0);
    // The last entry counts, not the highest number: 4 and 2 give 2. An empty position gives 0.
    position.slots = {4, 2};
    EXPECT_EQ(position.LastStaff(), 2);
    EXPECT_TRUE(IsAbbreviatedNameItem(180));
    EXPECT_FALSE(IsAbbreviatedNameItem(181));
    EXPECT_TRUE(IsFullNameItem(182));
    EXPECT_TRUE(IsNamePosItem(179));
    EXPECT_FALSE(IsNamePosItem(159));
    EXPECT_TRUE(IsCurrentPartOnlyKey(true, true));
    EXPECT_FALSE(IsCurrentPartOnlyKey(true, false));
}

}  // namespace

}  // namespace staff_tool_staves_test
