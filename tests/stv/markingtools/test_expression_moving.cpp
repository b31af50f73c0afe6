// Moving placed expressions: a drag re-attaches them to another measure
// only past the middle of the new cell, the moved assignment takes the next
// incidence there and the old measure's later incidences move down in the
// handles and reports; a group leader takes a fresh group id and its copies
// follow it; a copy without its leader only moves; a part view changes only
// the offset; the layer an assignment takes in its new measure.
#include <gtest/gtest.h>

#include "expression_editing_document.h"
#include "stv/markingtools/expression_moving.h"
#include "velmar/layout/gfhold.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/db/record_access.h"
#include "velmar/graphics/gstate.h"
#include "velmar/view/grid_and_guides.h"

namespace expression_moving_test {

namespace {

// Drives MoveExpressionSelection and the helpers behind it, then checks that the stored
// assignments, the selection handle and the tracker reports still agree. A drag test draws
// expressions, marks one handle, takes a snapshot and moves; the amounts passed to the move count
// from that snapshot, not from the previous move. A handle names its assignment by measure and
// incidence, so a change of measure has to renumber both. For a group, the leader moves first and
// MoveGroupCopies brings the copies after it. The last tests call the target, layer and nudge
// helpers directly, with tables of cases.
class ExpressionMoves : public ExpressionEditingDocument {};

// Makes layers count as used by giving their slots a nonzero frame number: {1, 3} stores 101 and
// 103 and leaves slots 0 and 2 at their defaults. An empty list still saves a holder. The ASSERT
// returns from this helper alone, so the calling test is marked failed but goes on.
void UseLayers(int16_t staff, int16_t measure, std::initializer_list<int16_t> layers)
{
    GFHOLD holder;
    for (const int16_t layer : layers)
        holder.frames[layer] = int16_t(100 + layer);
    ASSERT_TRUE(holder.Save(uint16_t(staff), uint16_t(measure)));
}

}  // namespace

TEST_F(ExpressionMoves, ALeftEdgeExpressionEntersThePreviousMeasureOnlyPastTheMiddleOfItsCell)
{
    Drawn(1, 4, kBeatText, 2000);
    // Drawn before the beat expression, so it is incidence 0 of measure 5. Taking it away forces
    // the beat expression down from incidence 1 to 0, which the later checks rely on.
    Drawn(1, 5, kLeftEdgeText, 2550);
    Drawn(1, 5, kBeatText, 2700, 1024);
    SELECTIONS* handle = MarkOnly(1, 5, 0);
    ASSERT_NE(handle, nullptr);
    // Both moves below start from here: 2550 - 340 = 2210 and 2550 - 360 = 2190, on either side of
    // 2200. If the amounts added up, the second move would end at 1850 instead.
    SnapshotExpressionSelection();
    // Measure 4 spans 1900 to 2500: its middle is at 2200.
    MoveExpressionSelection(-340, 0, false, false, nullptr);
    EXPECT_EQ(handle->measure, 5) << "10 short of the middle";
    EXPECT_EQ(Stored(5).size(), 2u);
    MoveExpressionSelection(-360, 0, false, false, nullptr);
    ASSERT_EQ(handle->measure, 4) << "10 past the middle";
    EXPECT_EQ(handle->staffWord, 1) << "the next free incidence of measure 4";
    ASSERT_EQ(Stored(4).size(), 2u);
    EXPECT_EQ(Stored(4)[1].dynumber, int16_t(kLeftEdgeText));
    ASSERT_EQ(Stored(5).size(), 1u);
    EXPECT_EQ(Stored(5)[0].dynumber, int16_t(kBeatText));
    // This handle was not selected, yet it held incidence 1 of measure 5. Left alone it would
    // point past the one assignment that remains there.
    const SELECTIONS* later = HandleOf(1, 5);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->staffWord, 0) << "the old measure's later handle moved down";
    const std::vector<Expression_Object> left = Reports(1, 5);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].assignmentInci, 0);
    EXPECT_EQ(left[0].expressionId, int16_t(kBeatText));
    // The order of the reports is not assumed, so the search asks for one report with both the new
    // incidence and the moved expression's id.
    bool movedReport = false;
    for (const Expression_Object& report : Reports(1, 4))
        movedReport = movedReport || (report.assignmentInci == 1 && report.expressionId == int16_t(kLeftEdgeText));
    EXPECT_TRUE(movedReport) << "the report went with the assignment";
}

TEST_F(ExpressionMoves, ARightEdgeExpressionChangesMeasureOnlyAtTheMiddleOfTheNext)
{
    Drawn(1, 4, kRightEdgeText, 2450);
    SELECTIONS* handle = MarkOnly(1, 4);
    ASSERT_NE(handle, nullptr);
    // From 2450 the two moves reach 2590, already inside measure 5, and 2810, just past its
    // middle. The same two points come back in the table for ChooseTargetTracker.
    SnapshotExpressionSelection();
    // Measure 5 spans 2500 to 3100: its middle is at 2800.
    MoveExpressionSelection(140, 0, false, false, nullptr);
    EXPECT_EQ(handle->measure, 4) << "past the cell's right edge, short of the middle";
    MoveExpressionSelection(360, 0, false, false, nullptr);
    EXPECT_EQ(handle->measure, 5);
    EXPECT_TRUE(Stored(4).empty());
    EXPECT_FALSE(HasExpressionFlag(4)) << "the emptied measure loses its flag";
    EXPECT_EQ(Stored(5).size(), 1u);
}

TEST_F(ExpressionMoves, InAPartViewADragChangesOnlyTheHorizontalOffset)
{
    Drawn(1, 2, kBeatText, 900, 1024);
    // The part needs a definition record before CurrentPartID can name it.
    ASSERT_GE(CreateOtherRecord(kPartDefinitionTag, 1, nullptr), 0);
    CurrentPartID = 1;
    SELECTIONS* handle = MarkOnly(1, 2);
    ASSERT_NE(handle, nullptr);
    MEASEXPRASSIGN before;
    ASSERT_TRUE(before.Load(2, 0));
    // The offsets are refreshed before the snapshot in the tests that compare an exact horizontal
    // offset afterwards.
    RefreshExpressionOffsets();
    SnapshotExpressionSelection();
    MoveExpressionSelection(1, 0, false, false, nullptr);
    MEASEXPRASSIGN after;
    ASSERT_TRUE(after.Load(2, 0));
    EXPECT_EQ(after.horzVvpuOff, before.horzVvpuOff + 1);
    EXPECT_EQ(after.GetMeasurePos(), before.GetMeasurePos());
    EXPECT_EQ(after.vertOff, before.vertOff);
    EXPECT_EQ(handle->measure, 2);
}

TEST_F(ExpressionMoves, ALeaderDraggedIntoTheNextMeasureTakesAFreshGroupAndItsCopiesFollow)
{
    for (int16_t staff : {1, 2, 3})
        Drawn(staff, 1, kGroupText, 650, 0, 0, 4);
    Drawn(1, 2, kBeatText, 1200);  // measure 2 has group numbers of its own to avoid
    // The copy on staff 1 is the group's leader, which the assertion below confirms. The outcome
    // differs when a copy on another staff is marked, as the next test does.
    SELECTIONS* leader = MarkOnly(1, 1);
    ASSERT_NE(leader, nullptr);
    ASSERT_TRUE(IsGroupLeader(*leader));
    SnapshotExpressionSelection();
    MoveExpressionSelection(100, 0, false, false, nullptr);
    ASSERT_EQ(leader->measure, 2);
    // The handle carries the group id in extraKey6. It has to be read after the move, because the
    // leader gets a new id on entering measure 2. GetNextGroupNumber gives the next unused id, so
    // the one just handed out is one lower.
    const int16_t group = leader->extraKey6;
    EXPECT_EQ(group, GetNextGroupNumber(2) - 1) << "a fresh id of measure 2";
    MoveGroupCopies();
    EXPECT_TRUE(Stored(1).empty()) << "every copy left measure 1";
    const std::vector<MEASEXPRASSIGN> moved = Stored(2);
    // The beat expression already in measure 2 keeps incidence 0, and the three group members
    // follow it. That makes moved[1] the leader, whose position the copies are compared with.
    ASSERT_EQ(moved.size(), 4u);
    std::vector<int16_t> staves;
    for (const MEASEXPRASSIGN& assign : moved)
        if (assign.dynumber == int16_t(kGroupText)) {
            EXPECT_EQ(assign.staffGroup, group);
            EXPECT_EQ(assign.GetMeasurePos(), moved[1].GetMeasurePos()) << "at the leader's position";
            staves.push_back(assign.staffAssign);
        }
    EXPECT_EQ(staves, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_TRUE(Reports(2, 1).empty()) << "no copy is reported in the old measure";
}

TEST_F(ExpressionMoves, ACopyWhoseLeaderIsNotSelectedMovesButKeepsItsAttachment)
{
    for (int16_t staff : {1, 2, 3})
        Drawn(staff, 1, kGroupText, 650, 0, 0, 4);
    SELECTIONS* copy = MarkOnly(2, 1);
    ASSERT_NE(copy, nullptr);
    RefreshExpressionOffsets();
    SnapshotExpressionSelection();
    MoveExpressionSelection(100, 0, false, false, nullptr);
    EXPECT_EQ(copy->measure, 1) << "not re-attached";
    MEASEXPRASSIGN moved;
    ASSERT_TRUE(moved.Load(1, copy->staffWord));
    EXPECT_EQ(moved.staffAssign, 2);
    // The same drag of 100 took the leader into measure 2 in the test before. Here the whole
    // distance goes into the offset, while measure and position stay as they were.
    EXPECT_EQ(moved.horzVvpuOff, 100) << "moved by the delta";
    EXPECT_EQ(moved.GetMeasurePos(), 0);
}

// The view zoomed: a drag moves the expression as far as the mouse went on
// the page at the view's zoom, so the same 40 pixels go four times as far
// on the page at 50 % as at 200 % (in a part view the drag only changes
// the offset).
TEST_F(ExpressionMoves, AtTheViewsZoomADragMovesAsFarAsTheMouseWentOnThePage)
{
    Drawn(1, 2, kBeatText, 900, 1024);
    ASSERT_GE(CreateOtherRecord(kPartDefinitionTag, 1, nullptr), 0);
    CurrentPartID = 1;
    // Static, so that the lambda given to the grid can read it with an empty capture list.
    static float viewZoom = 100.0f;
    // The application's own source goes back afterwards: later tests in
    // this process draw at the view's zoom through it.
    const GridViewPercentSource keptSource = GetGridViewPercentSource();
    SetGridViewPercentSource([] { return viewZoom; });
    // Runs one drag of 40 at a given zoom and returns how much the offset changed. Returning the
    // change keeps the second run independent of where the first one left the expression. The
    // checks are EXPECTs because a fatal assertion cannot be used in a function that returns a
    // value.
    const auto dragAt = [&](float zoom) {
        viewZoom = zoom;
        GlobalGState.SetViewScale(zoom);
        EXPECT_NE(MarkOnly(1, 2), nullptr);
        MEASEXPRASSIGN before;
        EXPECT_TRUE(before.Load(2, 0));
        RefreshExpressionOffsets();
        SnapshotExpressionSelection();
        MoveExpressionSelection(40, 0, false, false, nullptr);
        MEASEXPRASSIGN after;
        EXPECT_TRUE(after.Load(2, 0));
        EXPECT_EQ(after.vertOff, before.vertOff) << zoom << " %";
        return after.horzVvpuOff - before.horzVvpuOff;
    };
    const int32_t at200 = dragAt(200.0f);
    const int32_t at50 = dragAt(50.0f);
    // Without this the comparison below would also pass if neither drag moved anything. Its
    // tolerance of 2 leaves room for rounding: half a unit lost at 200 % counts four times.
    ASSERT_GT(at200, 0);
    // Four times the zoom: the same 40 pixels a quarter of the page distance.
    EXPECT_NEAR(at50, 4 * at200, 2) << "as far as the mouse went on the page";
    SetGridViewPercentSource(keptSource);
    GlobalGState.SetViewScale(100.0f);
}

TEST_F(ExpressionMoves, ANudgeDownLeavesTheStoredHorizontalOffset)
{
    Drawn(1, 2, kBeatText, 900, 1024);
    MEASEXPRASSIGN before;
    ASSERT_TRUE(before.Load(2, 0));
    // A nonzero offset, so that a purely vertical nudge which cleared or recomputed it would be
    // noticed.
    before.horzVvpuOff = 7;
    ASSERT_GE(before.Save(2, 0), 0);
    ASSERT_NE(MarkOnly(1, 2), nullptr);
    RefreshExpressionOffsets();
    SnapshotExpressionSelection();
    MoveExpressionSelection(0, 1, true, false, nullptr);
    MEASEXPRASSIGN after;
    ASSERT_TRUE(after.Load(2, 0));
    EXPECT_EQ(after.horzVvpuOff, 7);
    EXPECT_EQ(after.vertOff, before.vertOff - 1) << "one unit down";
}

TEST_F(ExpressionMoves, AnAssignmentMovedToAnotherMeasureTakesALayerItsStaffUsesThere)
{
    struct Case {
        int16_t layer;
        std::initializer_list<int16_t> used;
        int16_t expected;
    };
    // An assignment keeps its layer if the staff uses it in the new measure: 1 with {1, 3} stays
    // 1. Otherwise it takes the sole layer in use, so 1 with {0} becomes 0, and with two others or
    // none it ends with -1, no layer.
    const Case cases[] = {{1, {0}, 0}, {1, {0, 2}, -1}, {1, {1, 3}, 1}, {-1, {2}, 2}, {-1, {}, -1}};
    // Every case gets a measure of its own, 2 to 6, so the frames stored for one case cannot
    // affect another.
    int16_t measure = 2;
    for (const Case& c : cases) {
        UseLayers(1, measure, c.used);
        MEASEXPRASSIGN assign;
        assign.dynumber = int16_t(kBeatText);
        assign.staffAssign = 1;
        // The flag's layer bits hold the layer plus one, which leaves 0 for no layer: layer 1 is
        // stored as 2 and -1 as 0.
        assign.flag = uint16_t(c.layer + 1);
        const int16_t inci = assign.SaveNew(1);
        ASSERT_GE(inci, 0);
        ExprMovePosition place;
        place.vdu = 1024;
        const int16_t moved = UpdateAssignmentForMove(assign, 1, inci, 1, measure, place, true);
        ASSERT_GE(moved, 0);
        MEASEXPRASSIGN stored;
        ASSERT_TRUE(stored.Load(measure, moved));
        EXPECT_EQ(int16_t((stored.flag & kExprAssignLayerMask)) - 1, c.expected)
            << "layer " << c.layer << " into measure " << measure;
        EXPECT_EQ(stored.GetMeasurePos(), 1024);
        ++measure;
    }
}

}  // namespace expression_moving_test

namespace expression_moving_test {

TEST_F(ExpressionMoves, ANudgeKeepsThePageOffsetInStepWithItsOwnMove)
{
    MEASEXPRASSIGN assign;
    assign.horzVvpuOff = 30;
    struct Case {
        int32_t dx;
        int16_t computed;
        int16_t expected;
    };
    // With 30 stored, a computed 30 means the nudge was lost, so dx is added: 1 gives 31 and -2
    // gives 28. A computed 45 has already changed and stands. With dx 0 the stored 30 wins
    // whatever was computed.
    const Case cases[] = {{1, 30, 31}, {1, 45, 45}, {0, 45, 30}, {0, 30, 30}, {-2, 30, 28}};
    for (const Case& c : cases) {
        ExprMovePosition position;
        position.page = c.computed;
        KeepPageOffsetOnNudge(assign, c.dx, &position);
        EXPECT_EQ(position.page, c.expected) << "dx " << c.dx << " computed " << c.computed;
    }
}

TEST_F(ExpressionMoves, TheTargetStaysWithTheOldMeasureUntilTheNewCellsMiddle)
{
    const int32_t four = cells.FindStaffTracker(1, 4, nullptr);
    const int32_t five = cells.FindStaffTracker(1, 5, nullptr);
    struct Case {
        int32_t from;
        int32_t to;
        int32_t x;
        int32_t mode;
        int32_t expected;
    };
    // Measure 4 spans 1900-2500 (middle 2200), measure 5 2500-3100 (2800).
    const Case cases[] = {
        {five, four, 2210, 0, five}, {five, four, 2190, 0, four}, {five, four, 2210, 7, five},
        {five, four, 2210, 3, four}, {four, five, 2590, 6, four}, {four, five, 2810, 6, five},
        {four, five, 2590, 0, five},
    };
    for (const Case& c : cases) {
        int32_t to = c.to;
        // The second argument goes in as the proposed tracker and comes back as the chosen one,
        // hence the copy of the table's value.
        ChooseTargetTracker(c.from, &to, c.x, c.mode);
        EXPECT_EQ(to, c.expected) << "x " << c.x << " mode " << c.mode;
    }
}

}  // namespace expression_moving_test
