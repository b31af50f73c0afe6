// The staff commands' states: 53149 wants exactly one non-staff slot in the
// score's companion list, 53150 and 53154 the score itself (not a linked
// part), with the caption telling whether a non-staff slot exists.
#include <gtest/gtest.h>

#include "stv/ui/command_ui_state.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/view_mode.h"

namespace staff_command_states_test {
namespace {

class StaffCommandStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        document_ = int16_t(NewDocument());
        ASSERT_GT(document_, 0);
    }
    void TearDown() override
    {
        CurrentPartID = 0;
        CloseDocument(document_);
    }
    void AddSlot(int16_t staff, int16_t kind)
    {
        INSTUSED slot;
        slot.inst = staff;
        slot.slotKind = kind;
        ASSERT_TRUE(slot.Save(kFirstReservedIUList, -1, false));
    }
    static CommandUIState State(unsigned id) { return EvaluateCommandUIState(id, kPageViewMode, 0); }
    int16_t document_ = 0;
};

TEST_F(StaffCommandStates, FollowTheNonStaffSlotsOfTheCompanionList)
{
    // No non-staff slot: 53149 grey, 53150 and 53154 enabled with the first
    // caption; 53148 finds no record.
    AddSlot(1, kInstSlotStaff);
    EXPECT_FALSE(State(53149).enable);
    EXPECT_FALSE(State(53148).enable);
    for (const unsigned id : {53150u, 53154u}) {
        const CommandUIState state = State(id);
        EXPECT_TRUE(state.setEnable);
        EXPECT_TRUE(state.enable);
        EXPECT_FALSE(state.setCheck);
        EXPECT_EQ(state.captionStringId, 55034);
    }
    AddSlot(2, kInstSlotNonStaff);
    EXPECT_TRUE(State(53149).enable);
    EXPECT_EQ(State(53150).captionStringId, 55036);
    AddSlot(3, kInstSlotNonStaff);
    EXPECT_FALSE(State(53149).enable) << "exactly one";
}

TEST_F(StaffCommandStates, ALinkedPartGreysTheTrackCommandsButKeepsTheirCaption)
{
    CurrentPartID = 2;
    for (const unsigned id : {53150u, 53154u}) {
        const CommandUIState state = State(id);
        EXPECT_TRUE(state.setEnable);
        EXPECT_FALSE(state.enable);
        EXPECT_EQ(state.captionStringId, 55034);
    }
}

}  // namespace
}  // namespace staff_command_states_test
