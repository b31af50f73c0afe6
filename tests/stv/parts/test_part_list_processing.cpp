// The part list: built from the document's linked parts in part order, a
// part's staves split into nodes by its groups, and the list written back
// with definitions in list order and dropped parts returned to the score.
#include <gtest/gtest.h>

#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/measures/part_list_processing.h"
#include "velmar/parts/part_voicing.h"

namespace part_list_processing_test {

using namespace fret_dialog_fixture;

namespace {

// The fixture gives each test a two-staff score and a stored score definition. MakePart writes a
// linked part with its staves. MakeGroup writes a group into whichever part CurrentPartID names at
// that moment, so a test must set CurrentPartID before calling it. The tests then read the list,
// or the records after processing it, through the same global.
class PartLists : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
        SCPartDefinition score;
        ASSERT_TRUE(score.SaveAs(SCORE_PART_ID));
    }
    void TearDown() override
    {
        // The tests leave this global on part 1, 2 or 3, so it goes back to the score before the
        // next test starts.
        CurrentPartID = 0;
        FretDialogDocument::TearDown();
    }
    static void MakePart(int16_t id, uint16_t position, std::initializer_list<int16_t> staves = {})
    {
        // The definition is saved under an explicit id, but the staff records go to the current
        // part, so CurrentPartID is switched while they are written and put back afterwards.
        SCPartDefinition part;
        part.position = position;
        ASSERT_TRUE(part.SaveAs(id));
        const uint16_t kept = CurrentPartID;
        CurrentPartID = uint16_t(id);
        // Separations count downward from the first staff: {1, 2} is stored at 0 and -300.
        int32_t distance = 0;
        for (int16_t staff : staves) {
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = distance;
            distance -= 300;
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
        }
        CurrentPartID = kept;
    }
    static void MakeGroup(int16_t id, int16_t first, int16_t last)
    {
        // The bounds are staff numbers, not slots: 5 to 6 in a part with staves {4, 5, 6, 7}
        // covers its second and third slot.
        GroupSpec group;
        group.startInst = first;
        group.endInst = last;
        group.SetAllMeasures();
        ASSERT_TRUE(group.Save(id, kScoreIUList));
    }
    static std::vector<int16_t> Ids(const std::vector<SCPartSpec>& list)
    {
        std::vector<int16_t> ids;
        for (const SCPartSpec& spec : list)
            ids.push_back(spec.partDef.partID);
        return ids;
    }
};

}  // namespace

TEST_F(PartLists, TheListFollowsThePositionsAndTiesKeepThePartOrder)
{
    // Position 1 puts part 2 first. Parts 1 and 3 share position 2, so the lower id comes first:
    // 2, 1, 3.
    MakePart(1, 2, {1});
    MakePart(2, 1, {2});
    MakePart(3, 2, {1, 2});
    // A part other than the score is current, so a build that merely fell back to the score would
    // fail the checks below.
    CurrentPartID = 2;
    std::vector<SCPartSpec> list;
    BuildPartSpecList(list, true);
    EXPECT_EQ(Ids(list), (std::vector<int16_t>{2, 1, 3}));
    for (const SCPartSpec& spec : list) {
        EXPECT_TRUE(spec.nodes.empty()) << "definitions only";
    }
    EXPECT_EQ(CurrentPartID, 2);

    std::vector<SCPartSpec> full;
    BuildPartSpecList(full, false);
    ASSERT_EQ(full.size(), 3u);
    // full[2] is part 3 with staves {1, 2}. No group was saved, so each staff gets a node of its
    // own.
    EXPECT_EQ(full[2].nodes.size(), 2u) << "two staves without groups";
    EXPECT_EQ(CurrentPartID, 2) << "restored";
}

TEST_F(PartLists, EachSlotBelongsToTheWidestGroupHoldingIt)
{
    // The staves start at 4, so a mix-up of staff numbers and slot numbers shows in the nodes.
    MakePart(1, 1, {4, 5, 6, 7});
    CurrentPartID = 1;
    MakeGroup(1, 5, 6);  // slots 2-3
    MakeGroup(2, 4, 6);  // slots 1-3, the wider
    MakeGroup(3, 7, 7);  // one slot: no group of its own
    SCPartSpec spec;
    CopyPartDefinition(spec, SCPartDefinition(1), false);
    ASSERT_EQ(spec.nodes.size(), 2u);
    EXPECT_EQ(spec.nodes[0].staves, (std::vector<int16_t>{4, 5, 6}));
    // Group 1 lies wholly inside group 2 and leaves no trace in the node.
    ASSERT_EQ(spec.nodes[0].groupDefs.size(), 1u);
    EXPECT_EQ(spec.nodes[0].groupDefs[0].groupID, 2);
    EXPECT_EQ(spec.nodes[1].staves, (std::vector<int16_t>{7}));
    EXPECT_TRUE(spec.nodes[1].groupDefs.empty());
    // A staff counts as used even when its node has no group, as with 7. Staff 3 is in no node.
    EXPECT_TRUE(spec.UsesStaffInGroups(7));
    EXPECT_FALSE(spec.UsesStaffInGroups(3));
}

TEST_F(PartLists, StavesAppendedToAListStepDownByTheSeparation)
{
    SCPartNode node;
    // The order is deliberately unsorted: first and last must come from the node's order (3 and
    // 2), not from the smallest and largest staff.
    node.staves = {3, 1, 2};
    IULIST list(kScoreIUList);
    list.SetCount(0);
    int16_t first = 0;
    int16_t last = 0;
    int32_t counter = 0;
    AddStavesToIUList(node, list, first, last, counter);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(counter, 3);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItems()[0].separ, 0);
    EXPECT_EQ(list.GetItems()[1].separ, -240);
    EXPECT_EQ(list.GetItems()[2].separ, -480);
}

TEST_F(PartLists, ProcessingRenumbersTheListAndReturnsALeftOutPartToTheScore)
{
    MakePart(1, 1, {1});
    MakePart(2, 2, {2});
    MakePart(3, 3, {1, 2});
    // The part about to be dropped is the current one, so processing also has to move
    // CurrentPartID off it.
    CurrentPartID = 2;
    // The voicing gives part 2 a record besides its definition and staves, which has to go as
    // well.
    PartVoicing voicing;
    voicing.SetVoicingOn(true);
    ASSERT_TRUE(voicing.SaveAs(2));
    std::vector<SCPartSpec> list;
    BuildPartSpecList(list, false);
    ASSERT_EQ(list.size(), 3u);
    // 3 first, then 1; 2 is left out.
    const std::vector<SCPartSpec> reordered = {list[2], list[0]};
    // Positions come from the place in the list while ids stay: part 3 moves from position 3 to 1,
    // part 1 from 1 to 2.
    EXPECT_TRUE(ProcessPartSpecList(reordered, false, true, false));
    EXPECT_EQ(SCPartDefinition(3).position, 1);
    EXPECT_EQ(SCPartDefinition(1).position, 2);
    EXPECT_FALSE(PartDefinitionExists(2));
    EXPECT_EQ(CurrentPartID, 0) << "the part shown was dropped";
    // Part 2 is made current again only to look for leftovers: its staff slots are read through
    // CurrentPartID.
    CurrentPartID = 2;
    EXPECT_FALSE(PartVoicing(2).IsVoicingOn());
    EXPECT_EQ(CountInstSlots(kScoreIUList), 0);
    CurrentPartID = 3;
    EXPECT_EQ(CountInstSlots(kScoreIUList), 2) << "a kept part keeps its staves";
}

TEST_F(PartLists, AtMostFiveHundredTwelvePartsAreStored)
{
    std::vector<SCPartSpec> list(600);
    // Ids run from 1 to 600 and none exists yet, so each stored definition comes from the list
    // alone. Entries 513 to 600 are dropped without making the call fail.
    for (size_t i = 0; i < list.size(); ++i)
        list[i].partDef.partID = int16_t(i + 1);
    EXPECT_TRUE(ProcessPartSpecList(list, false, true, false));
    EXPECT_TRUE(PartDefinitionExists(512));
    EXPECT_EQ(SCPartDefinition(512).position, 512);
    EXPECT_FALSE(PartDefinitionExists(513));
}

TEST_F(PartLists, DeletingAllLinkedPartsLeavesTheScoreCurrentAndAlone)
{
    MakePart(1, 1, {1});
    MakePart(2, 2, {2});
    // A part that is about to be deleted is current, so the 0 expected at the end shows the switch
    // to the score.
    CurrentPartID = 1;
    EXPECT_TRUE(DeleteAllLinkedParts(false));
    EXPECT_TRUE(PartDefinitionExists(0));
    EXPECT_FALSE(PartDefinitionExists(1));
    EXPECT_FALSE(PartDefinitionExists(2));
    EXPECT_EQ(CurrentPartID, 0);
}

}  // namespace part_list_processing_test
