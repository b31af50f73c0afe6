// Placing measure expressions: one assignment for a category without a
// staff list, a group of copies over its staff list with the copies' view
// flags, the layer an assignment takes, and shape expressions from a
// metatool that get definitions of their own.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/layout/layout_document.h"
#include "stv/markingtools/expression_placing.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/layout/gfhold.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/shapedef.h"

namespace expression_placing_test {

namespace {

// Turns clicks on staff cells into stored measure expressions and compares what PlaceExpression
// reports with what the document then holds. The expression's category decides the path: without a
// staff list one assignment is stored, and with a list a group of copies goes over the listed
// staves. The fixture prepares a category and a text expression for either path, plus the tracker
// cells that the clicks refer to. ExprPlaceResult leads back to the stored record through its
// measure, incidence, group and expression id.
constexpr int16_t kPlainCategory = 40;
constexpr int16_t kListCategory = 41;
// The number under which the fixture saves the staff list. Category 41 refers to it, and the
// copies are expected to carry it in their staffList field.
constexpr int16_t kList = 2;
constexpr uint16_t kPlainText = 3;
constexpr uint16_t kListText = 4;

// Builds a score of three staves and two measures whose tracker cells match its layout by hand:
// staves 300 apart, measures 600 wide. If one side changes, the other has to follow, since the
// expected offsets are worked out from the cells.
class PlacingExpressions : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        for (int16_t staff = 1; staff <= 3; ++staff)
            StoreSlot(kScoreIUList, staff, -300 * (staff - 1));
        for (int m = 0; m < 2; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 600;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        // First sub-list {1, 2}, second {2, 3}.
        ShowStaffList list(SL_TYPE_CATEGORY);
        for (int16_t staff : {1, 2})
            list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), staff);
        for (int16_t staff : {2, 3})
            list.AddStaffToSubList(ShowStaffList::PartListTag(SL_TYPE_CATEGORY), staff);
        ASSERT_EQ(list.Save(kList), kList);
        MarkingCategory plain(kPlainCategory);
        plain.SetName("Plain");
        plain.SetUsesStaffList(false);
        ASSERT_EQ(plain.Save(kPlainCategory), kPlainCategory);
        MarkingCategory listed(kListCategory);
        listed.SetName("Listed");
        listed.SetUsesStaffList(true);
        listed.SetStaffList(kList);
        ASSERT_EQ(listed.Save(kListCategory), kListCategory);
        StoreText(kPlainText, kPlainCategory);
        StoreText(kListText, kListCategory);
        for (int16_t staff = 1; staff <= 3; ++staff)
            for (int16_t measure = 1; measure <= 2; ++measure) {
                // The cell of staff 2 in measure 2, for example, has its top line at 700, its
                // bottom line at 604 and its left edge at 700.
                IMTRACKER t;
                t.system = 1;
                t.staff = staff;
                t.slot = staff;
                t.measure = measure;
                t.topLineY = 1000 - 300 * (staff - 1);
                t.bottomLineY = t.topLineY - 96;
                t.left = 100 + (measure - 1) * 600;
                t.width = 600;
                trackers.InsertTracker(t);
            }
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        // The current list is a pointer to a member of this fixture, so it has to be cleared
        // before the fixture is destroyed.
        SetCurrentTrackerList(nullptr);
        LayoutDocument::TearDown();
    }
    static void StoreText(uint16_t id, int16_t category)
    {
        TextExprDef definition;
        definition.category = uint16_t(category);
        definition.measAlign = 3;
        definition.vertMeasAlign = 2;
        ASSERT_TRUE(definition.Save(id));
    }
    // Returns a reference into the fixture's own list. Cells exist for staves 1 to 3 and measures
    // 1 to 2, and a caller has to stay within them.
    const IMTRACKER& Tracker(int16_t staff, int16_t measure) const
    {
        return *trackers.GetTracker(trackers.FindTracker(1, staff, measure, nullptr));
    }
    // Reads incidences from 0 up to the first that fails to load, so it relies on a measure's
    // incidences having no gaps. It stops after 20 in any case.
    static std::vector<MEASEXPRASSIGN> Stored(int16_t measure)
    {
        std::vector<MEASEXPRASSIGN> found;
        for (int16_t i = 0; i < 20; ++i) {
            MEASEXPRASSIGN assign;
            if (!assign.Load(measure, i))
                break;
            found.push_back(assign);
        }
        return found;
    }

    IMTREPORTLIST trackers;
};

}  // namespace

TEST_F(PlacingExpressions, ACategoryWithoutAStaffListPlacesOneAssignmentAndNoGroup)
{
    // Staff 1 has its top line at 1000, so a click at 1040 has to give a vertical offset of 40.
    // The measure in the result is that of the tracker passed in.
    ExprPlaceResult result;
    ASSERT_TRUE(PlaceExpression(0, 300, 1040, Tracker(1, 2), kPlainText, false, true, 0, 0, &result, false));
    const std::vector<MEASEXPRASSIGN> stored = Stored(2);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].staffGroup, 0);
    EXPECT_EQ(stored[0].staffAssign, 1);
    EXPECT_EQ(stored[0].dynumber, int16_t(kPlainText));
    EXPECT_EQ(stored[0].vertOff, 40) << "the click 40 above the top line";
    EXPECT_EQ(result.group, 0);
    EXPECT_EQ(result.inci, 0);
    EXPECT_EQ(result.measure, 2);
    // Expression 0 places nothing.
    EXPECT_FALSE(PlaceExpression(0, 300, 1040, Tracker(1, 2), 0, false, true, 0, 0, &result, false));
    EXPECT_EQ(Stored(2).size(), 1u);
}

TEST_F(PlacingExpressions, AStaffListPlacesOneGroupWithTheCopiesViewFlagsAndNoLayers)
{
    // A layer used on staff 1: a single placement would take it, a copy never.
    ExprPlaceResult result;
    ASSERT_TRUE(PlaceExpression(0, 300, 1040, Tracker(1, 1), kListText, false, true, 0, 0, &result, false));
    const std::vector<MEASEXPRASSIGN> stored = Stored(1);
    // The two sub-lists name four staves between them, but staff 2 is in both and gets one copy,
    // not two.
    ASSERT_EQ(stored.size(), 3u);
    struct Expect {
        int16_t staff;
        uint16_t viewFlags;
    };
    // A copy is hidden where its sub-list does not name the staff: staff 1 is missing from the
    // part list, staff 3 from the score list, and staff 2 from neither.
    const Expect expected[] = {{1, kExprAssignHiddenInParts}, {2, 0}, {3, kExprAssignHiddenInScore}};
    for (size_t i = 0; i < 3; ++i) {
        const MEASEXPRASSIGN& copy = stored[i];
        EXPECT_EQ(copy.staffAssign, expected[i].staff);
        EXPECT_EQ(copy.flag & (kExprAssignHiddenInParts | kExprAssignHiddenInScore), expected[i].viewFlags)
            << "staff " << copy.staffAssign;
        EXPECT_EQ(copy.flag & kExprAssignLayerMask, 0) << "copies of a group have no layer";
        EXPECT_EQ(copy.staffGroup, stored[0].staffGroup);
        EXPECT_EQ(copy.staffList, kList);
        EXPECT_EQ(copy.GetMeasurePos(), stored[0].GetMeasurePos()) << "the first one's horizontal values";
        EXPECT_EQ(copy.horzVvpuOff, stored[0].horzVvpuOff);
    }
    // Group 0 is what a single placement stores, so a real group needs a number above it.
    EXPECT_GT(stored[0].staffGroup, 0);
    EXPECT_EQ(result.group, stored[0].staffGroup);
}

// A category set to use a staff list whose list names no staff (a score
// whose list was never set up): the click is not lost, the expression goes
// on the clicked staff alone.
TEST_F(PlacingExpressions, AStaffListThatNamesNoStaffPlacesOnTheClickedStaff)
{
    // No staff list is saved under this number. Saving category 41 again makes kListText, which
    // names that category, lead to the missing list.
    constexpr int16_t kEmptyList = 7;
    MarkingCategory listed(kListCategory);
    listed.SetStaffList(kEmptyList);
    ASSERT_EQ(listed.Save(kListCategory), kListCategory);
    ExprPlaceResult result;
    ASSERT_TRUE(PlaceExpression(0, 300, 1040, Tracker(2, 1), kListText, false, true, 0, 0, &result, false));
    const std::vector<MEASEXPRASSIGN> stored = Stored(1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].staffAssign, 2);
    EXPECT_EQ(stored[0].staffGroup, 0);
    EXPECT_EQ(stored[0].dynumber, int16_t(kListText));
    EXPECT_EQ(result.group, 0);
}

TEST_F(PlacingExpressions, TheLayerIsTheOneLayerTheStaffUsesInTheMeasure)
{
    // With the first argument true the answer is -1 both before and after a layer is in use. These
    // two calls have to come before the save below, which gives the measure its first layer.
    EXPECT_EQ(ChooseExpressionLayer(true, 1, 1), -1);
    EXPECT_EQ(ChooseExpressionLayer(false, 1, 1), -1) << "an empty measure uses no layer";
    GFHOLD one;
    // The slot's index is the layer: a nonzero frame number in slot 2 makes layer 2 the one in
    // use.
    one.frames[2] = 5;
    ASSERT_TRUE(one.Save(1, 1));
    EXPECT_EQ(ChooseExpressionLayer(false, 1, 1), 2) << "the one layer used";
    EXPECT_EQ(ChooseExpressionLayer(true, 1, 1), -1);
    GFHOLD two;
    two.frames[0] = 6;
    two.frames[3] = 7;
    ASSERT_TRUE(two.Save(1, 2));
    EXPECT_EQ(ChooseExpressionLayer(false, 1, 2), -1) << "two layers used";
    ExprPlaceResult result;
    ASSERT_TRUE(PlaceExpression(0, 300, 1040, Tracker(1, 1), kPlainText, false, true, 0, 0, &result, false));
    MEASEXPRASSIGN placed;
    ASSERT_TRUE(placed.Load(1, result.inci));
    // The flag stores the layer index plus one, since 0 already means no layer.
    EXPECT_EQ(placed.flag & kExprAssignLayerMask, 3) << "layer index 2 stored as 3";
}

TEST_F(PlacingExpressions, AShapeFromAMetatoolPlacedTwiceMakesTwoDefinitionsAndTwoShapes)
{
    SHAPEDEF shape;
    ASSERT_EQ(shape.Save(1), 1);
    ShapeExprDef definition;
    // Definition 1 draws shape 1, and both carry the number 1. The checks below can therefore tell
    // a new definition and a new shape from the originals by comparing with 1.
    definition.textOrShapeId = 1;
    definition.category = uint16_t(kPlainCategory);
    definition.flag = 0x0800;
    ASSERT_TRUE(definition.Save(1));
    ExprPlaceResult first;
    ExprPlaceResult second;
    // The two flags after the expression number say that it comes from a metatool and that it is
    // not a text. The text placements in the other tests pass the opposite pair.
    ASSERT_TRUE(PlaceExpression(0, 200, 1040, Tracker(1, 1), 1, true, false, 0, 0, &first, false));
    ASSERT_TRUE(PlaceExpression(0, 400, 1040, Tracker(1, 1), 1, true, false, 0, 0, &second, false));
    EXPECT_NE(first.expressionId, 1);
    EXPECT_NE(second.expressionId, 1);
    EXPECT_NE(first.expressionId, second.expressionId);
    // The result names the new definition but not its shape, so the definitions are loaded again
    // to compare their shape numbers.
    const ShapeExprDef a(uint16_t(first.expressionId));
    const ShapeExprDef b(uint16_t(second.expressionId));
    EXPECT_NE(a.textOrShapeId, 1);
    EXPECT_NE(b.textOrShapeId, 1);
    EXPECT_NE(a.textOrShapeId, b.textOrShapeId);
    EXPECT_EQ(a.flag & 0x0800, 0) << "the copy is no longer score only";
    const std::vector<MEASEXPRASSIGN> stored = Stored(1);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NE(stored[0].flag & kExprAssignShape, 0);
    EXPECT_EQ(stored[0].dynumber, first.expressionId);
}

}  // namespace expression_placing_test

namespace expression_placing_test {

TEST_F(PlacingExpressions, AnAutomaticallyPlacedExpressionIsCorrectedForTheOtherEntriesAtItsPosition)
{
    // Placed over the top of the entries at the position.
    constexpr uint16_t kOverEntry = 7;
    TextExprDef definition;
    definition.category = uint16_t(kPlainCategory);
    definition.measAlign = 3;
    definition.vertMeasAlign = 6;
    ASSERT_TRUE(definition.Save(kOverEntry));
    const IMTRACKER& cell = Tracker(1, 2);
    // Reports an entry at the start of the measure, 20 wide and 30 high. The rectangle is in 64ths
    // of a page unit, hence the factors. The elapsed time is 0 for both entries, which puts them
    // at one position even though their layers differ.
    auto addEntry = [&](int32_t number, int16_t layer, int32_t top) {
        ENTREPORT report;
        report.staff = 1;
        report.measure = 2;
        report.entryNumber = number;
        report.elapsed = 0;
        report.layer = layer;
        report.noteTable.resize(1);
        report.noteCount = 1;
        report.SetBoundsFromFixedRect(ERECT{(cell.left + 20) * 64, top * 64, (cell.left + 40) * 64, (top - 30) * 64});
        trackers.AddEntryReport(cell.system, 1, 2, report);
    };
    addEntry(31, 0, cell.topLineY + 40);
    ExprPlaceResult alone;
    ASSERT_TRUE(PlaceExpression(0, 30, 0, cell, kOverEntry, false, true, 0, 0, &alone, false));
    // The newest assignment has the highest incidence, so it is the last one read. The values are
    // copied now because the second placement will add another after it.
    const int16_t withOne = Stored(2).back().vertOff;
    const int16_t horizontal = Stored(2).back().horzVvpuOff;

    // A second entry at the position, 60 higher, in another layer: the
    // expression is kept clear of both.
    addEntry(32, 1, cell.topLineY + 100);
    ExprPlaceResult both;
    ASSERT_TRUE(PlaceExpression(0, 30, 0, cell, kOverEntry, false, true, 0, 0, &both, false));
    const MEASEXPRASSIGN placed = Stored(2).back();
    // The tops of the two entries lie 40 and 100 above the staff, and the offset has to rise by
    // exactly the difference. Both calls pass the same y of 0, so the entries account for the
    // change.
    EXPECT_EQ(placed.vertOff - withOne, 60) << "raised over the higher entry";
    EXPECT_EQ(placed.horzVvpuOff, horizontal) << "the entry of the position alone decides the x";
    EXPECT_EQ(placed.GetMeasurePos(), 0);
}

}  // namespace expression_placing_test
