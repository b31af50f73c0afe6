// The expression tool's handles: one per drawn expression however often
// they are rebuilt, shown in the score or the parts as the assignment asks,
// and the copies of a staff-list group with their leader.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/layout/layout_document.h"
#include "stv/markingtools/base_line_window.h"
#include "stv/markingtools/beat_attachment.h"
#include "stv/markingtools/expression_selection.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/db/record_access.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/layers.h"
#include "velmar/view/selection_list.h"

namespace expression_selection_test {

namespace {

constexpr int16_t kList = 3;

// Fixture with one system of three staves and two measures. Drawn() stores an assignment and its
// report but builds no handle, so a test must call RebuildExpressionHandles() before HandleOf()
// can find anything.
class ExpressionHandles : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        // Staves 1 to 3 get slots at 0, -300 and -600. The trackers below use the same 300
        // spacing, so both describe one layout.
        for (int16_t staff = 1; staff <= 3; ++staff)
            StoreSlot(kScoreIUList, staff, -300 * (staff - 1));
        for (int m = 0; m < 2; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 600;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        ShowStaffList list(SL_TYPE_CATEGORY);
        for (int16_t staff : {1, 2, 3})
            list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), staff);
        // Drawn() names this list in its grouped assignments. A failed save is fatal here, so no
        // test body runs without the list.
        ASSERT_EQ(list.Save(kList), kList);
        // The nesting fixes the tracker indexes that Cell() computes: measure 1 fills 0 to 2 and
        // measure 2 fills 3 to 5. Swapping the loops would attach reports to the wrong staff
        // measure.
        for (int16_t measure = 1; measure <= 2; ++measure)
            for (int16_t staff = 1; staff <= 3; ++staff) {
                IMTRACKER t;
                t.system = 1;
                t.staff = staff;
                t.slot = staff;
                t.measure = measure;
                t.staffList = kScoreIUList;
                // Top lines fall at 1000, 700 and 400, and the measures start at 100 and 700.
                t.topLineY = 1000 - 300 * (staff - 1);
                t.bottomLineY = t.topLineY - 96;
                t.left = 100 + (measure - 1) * 600;
                t.width = 600;
                trackers.AddTracker(t);
            }
        SetCurrentTrackerList(&trackers);
        ClearSelections();
    }
    // These settings outlive a single test, so each is put back here, even if the test stopped at
    // a failed assertion.
    void TearDown() override
    {
        ClearSelections();
        // The current list was set to the address of a member of this fixture, so it must be
        // dropped before the fixture is destroyed.
        SetCurrentTrackerList(nullptr);
        CurrentPartID = 0;
        SetShowActiveLayerOnly(false);
        SetCurrentLayer(0);
        SetOpenBaselineKind(0);
        LayoutDocument::TearDown();
    }
    // Index of a tracker in the order SetUp() added them, for example staff 2 in measure 2 gives 3
    // + 1 = 4. The 3 is the number of staves and must change with the loops there.
    int32_t Cell(int16_t staff, int16_t measure) const { return (measure - 1) * 3 + (staff - 1); }
    // A stored assignment with its drawn report in the staff measure.
    int16_t Drawn(int16_t staff, int16_t measure, uint16_t flag = 0, int16_t group = 0, int16_t layer = -1)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = 5;
        assign.staffAssign = staff;
        assign.flag = flag;
        assign.staffGroup = group;
        // Only a grouped assignment names the staff list; with group 0 it belongs to its staff
        // alone.
        assign.staffList = group != 0 ? kList : 0;
        const int16_t inci = assign.SaveNew(measure);
        // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_GE(inci, 0);
        Expression_Object report(staff, measure, 0, 0, 0);
        // The incidence ties the report to the record just saved. Flag and group are repeated in
        // the report and must agree with the record.
        report.assignmentInci = inci;
        report.expressionId = 5;
        report.flag = flag;
        report.staffGroup = group;
        report.layerIndex = layer;
        // The incidence spreads expressions that share a cell: incidence 0 lies at 200 * 64 and
        // incidence 1 at 250 * 64. Vertically each sits 100 above its staff's top line, before the
        // factor 64.
        report.placement.x = (200 + 50 * inci) * 64;
        report.placement.y = (1100 - 300 * (staff - 1)) * 64;
        trackers.AddExpressionReport(Cell(staff, measure), report);
        return inci;
    }
    // Returns the first expression handle in the cell, or null. Where two expressions share a cell
    // the second is never returned, so such a test must walk the list itself.
    static SELECTIONS* HandleOf(int16_t staff, int16_t measure)
    {
        for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
            if (item->itemKind == kExpressionHandleKind && item->staff == staff && item->measure == measure)
                return item;
        return nullptr;
    }

    IMTREPORTLIST trackers;
};

}  // namespace

TEST_F(ExpressionHandles, RebuildingTwiceLeavesOneHandlePerDrawnExpression)
{
    Drawn(1, 1);
    Drawn(2, 1);
    Drawn(1, 2);
    RebuildExpressionHandles();
    EXPECT_EQ(GetSelectionCount(kExpressionHandleKind), 3);
    GetSelectionAt(0)->marked = true;
    RebuildExpressionHandles();
    EXPECT_EQ(GetSelectionCount(kExpressionHandleKind), 3) << "the second pass reuses the first's items";
    EXPECT_TRUE(GetSelectionAt(0)->marked) << "a reused handle keeps its mark";
    const SELECTIONS* handle = HandleOf(2, 1);
    ASSERT_NE(handle, nullptr);
    // Measure 1 and staff 2 differ, so exchanged key words would fail here.
    EXPECT_EQ(handle->keyHigh, 1);
    EXPECT_EQ(handle->keyLow, 2);
    EXPECT_EQ(handle->extraKey7, 1) << "the system of the tracker";
}

TEST_F(ExpressionHandles, ScoreOnlyAndPartsOnlyExpressionsGetHandlesOnlyInTheirView)
{
    struct Case {
        uint16_t flag;
        bool inScore;
        bool inPart;
    };
    const Case cases[] = {{0, true, true}, {kExprAssignHiddenInParts, true, false},
                          {kExprAssignHiddenInScore, false, true}};
    // One staff per case.
    for (int16_t i = 0; i < 3; ++i)
        Drawn(int16_t(i + 1), 1, cases[i].flag);
    // Part 0 stands for the score. The list is emptied for each view so that handles from the
    // previous one cannot satisfy the check; staves 1 and 2 are expected in the score, 1 and 3 in
    // the part.
    for (const int16_t part : {int16_t(0), int16_t(1)}) {
        CurrentPartID = part;
        ClearSelections();
        RebuildExpressionHandles();
        for (int16_t i = 0; i < 3; ++i)
            EXPECT_EQ(HandleOf(int16_t(i + 1), 1) != nullptr, part == 0 ? cases[i].inScore : cases[i].inPart)
                << "flag " << cases[i].flag << " part " << part;
    }
}

TEST_F(ExpressionHandles, WithTheActiveLayerOnlyOtherLayersGetNoHandle)
{
    Drawn(1, 1, 0, 0, 1);   // layer 2
    Drawn(2, 1, 0, 0, -1);  // no layer
    SetShowActiveLayerOnly(true);
    // Layers count from 0, so the current layer is layer 1 and the expression on staff 1 lies
    // outside it.
    SetCurrentLayer(0);
    RebuildExpressionHandles();
    EXPECT_EQ(HandleOf(1, 1), nullptr);
    EXPECT_NE(HandleOf(2, 1), nullptr) << "an expression without a layer always has one";
}

TEST_F(ExpressionHandles, TheCopyInTheLowestSlotLeadsInTheScoreAndTheLastPresentInAPart)
{
    for (int16_t staff : {1, 2, 3})
        Drawn(staff, 1, 0, 4);
    RebuildExpressionHandles();
    SELECTIONS* first = HandleOf(1, 1);
    SELECTIONS* second = HandleOf(2, 1);
    SELECTIONS* third = HandleOf(3, 1);
    ASSERT_TRUE(first && second && third);
    EXPECT_TRUE(IsGroupLeader(*first));
    EXPECT_FALSE(IsGroupLeader(*second));
    EXPECT_EQ(FindGroupLeader(*third, false), first);
    EXPECT_EQ(FindGroupLeader(*first, false), nullptr) << "a leader has no leader";
    // A copy whose leader is marked moves directly; one whose leader is not, not.
    first->marked = true;
    second->marked = true;
    SnapshotExpressionSelection();
    EXPECT_TRUE(IsMovedDirectly(*second));
    // No new snapshot is taken, so the copy's answer has to follow its leader's present mark. The
    // leader itself still moves directly though it is now unmarked.
    first->marked = false;
    EXPECT_FALSE(IsMovedDirectly(*second));
    EXPECT_TRUE(IsMovedDirectly(*first));
    ASSERT_GE(CreateOtherRecord(kPartDefinitionTag, 1, nullptr), 0);
    // Set before the slots are stored, so that they go to the part and not to the score. The
    // handles are not rebuilt: leadership is worked out at each call, and the pointers stay
    // usable.
    CurrentPartID = 1;
    // The part's system holds its own slots.
    for (int16_t staff = 1; staff <= 3; ++staff)
        StoreSlot(kScoreIUList, staff, -300 * (staff - 1));
    EXPECT_TRUE(IsGroupLeader(*third)) << "in a part the last staff present leads";
    EXPECT_FALSE(IsGroupLeader(*first));
}

TEST_F(ExpressionHandles, SelectingGroupCopiesMarksOnlyTheSameMeasuresCopies)
{
    for (int16_t staff : {1, 2, 3})
        Drawn(staff, 1, 0, 4);
    for (int16_t staff : {1, 2})
        Drawn(staff, 2, 0, 4);  // the same id in another measure
    RebuildExpressionHandles();
    HandleOf(2, 1)->marked = true;
    STVLIST<uint32_t> references;
    SelectGroupCopies(false, &references);
    EXPECT_TRUE(HandleOf(1, 1)->marked);
    EXPECT_TRUE(HandleOf(3, 1)->marked);
    EXPECT_FALSE(HandleOf(1, 2)->marked);
    EXPECT_FALSE(HandleOf(2, 2)->marked);
    // Staves 1 and 3 were added; the copy on staff 2 was marked beforehand and is not counted.
    EXPECT_EQ(references.GetCount(), 2);
    UnmarkGroupFollowers();
    EXPECT_TRUE(HandleOf(1, 1)->marked) << "the leader stays marked";
    EXPECT_FALSE(HandleOf(2, 1)->marked);
    EXPECT_FALSE(HandleOf(3, 1)->marked);
}

TEST_F(ExpressionHandles, ClosingTheActiveBaselineWithoutOneClosesNothing)
{
    SetOpenBaselineKind(0);
    CloseActiveBaseline();
    EXPECT_EQ(GetOpenBaselineKind(), 0);
    // With a kind set but no window open, closing must leave the kind alone.
    SetOpenBaselineKind(2);
    CloseActiveBaseline();
    EXPECT_EQ(GetOpenBaselineKind(), 2) << "the kind is remembered";
    EXPECT_FALSE(ExprBelowBaseLineWindow.IsOpen());
}

}  // namespace expression_selection_test

namespace expression_selection_test {

TEST_F(ExpressionHandles, TheOffsetWordsOfEveryHandleAreRefreshedFromItsStoredAssignment)
{
    const int16_t first = Drawn(1, 1);
    Drawn(2, 2);
    RebuildExpressionHandles();
    MEASEXPRASSIGN assign;
    // Loaded first so that saving changes just the three offsets. Their values all differ, so a
    // mixed-up word would show.
    ASSERT_TRUE(assign.Load(1, first));
    assign.horzVduOffLo = 512;
    assign.horzVvpuOff = 33;
    assign.vertOff = -12;
    ASSERT_GE(assign.Save(1, first), 0);
    // The handles are not rebuilt after the save, so the new values can only arrive through this
    // call.
    RefreshExpressionOffsets();
    const SELECTIONS* handle = HandleOf(1, 1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->position, 512);
    EXPECT_EQ(handle->xOrigin, 33);
    EXPECT_EQ(handle->yOrigin, -12);
    const SELECTIONS* other = HandleOf(2, 2);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->xOrigin, 0) << "the other handle's assignment is unchanged";
}

TEST_F(ExpressionHandles, AReferenceSetToTheFirstMarkedHandleTakesItsIncidenceAndCell)
{
    Drawn(1, 1);
    Drawn(1, 1);
    Drawn(2, 2);
    RebuildExpressionHandles();
    std::vector<SELECTIONS*> marked;
    // Two expressions share staff 1, measure 1, so the one with incidence 1 is picked by its
    // staffWord. The marked handles are collected in list order, which makes front() the first
    // marked one.
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if (item->staffWord == 1 || (item->staff == 2 && item->measure == 2)) {
            item->marked = true;
            marked.push_back(item);
        }
    ASSERT_EQ(marked.size(), 2u);
    // Staff 3 and incidence 7 match no marked handle, so a reference left unchanged would be
    // noticed.
    Expression_Object report(3, 1, 0, 0, 0);
    report.assignmentInci = 7;
    ITEMREF reference(report);
    SetItemRefToFirstMarked(reference);
    const auto* held = dynamic_cast<const Beat_Attached_Object*>(reference.report);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->assignmentInci, marked.front()->staffWord) << "the first marked handle's values remain";
    EXPECT_EQ(reference.index, trackers.FindStaffTracker(marked.front()->staff, marked.front()->measure, nullptr));

    // Nothing marked: the reference stays as it is.
    ClearSelections();
    ITEMREF untouched(report);
    untouched.index = 4;
    SetItemRefToFirstMarked(untouched);
    EXPECT_EQ(untouched.index, 4);
    // The 7 also shows that the earlier call changed its reference without writing back into the
    // local report.
    EXPECT_EQ(dynamic_cast<const Beat_Attached_Object*>(untouched.report)->assignmentInci, 7);
}

}  // namespace expression_selection_test
