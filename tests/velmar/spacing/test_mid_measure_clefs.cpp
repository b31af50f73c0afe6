// Room for clef changes: which clefs of a staff measure are fitted in, and
// how they widen the columns before which they stand.
#include <gtest/gtest.h>

#include <vector>

#include "../entry/measures_document.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/spacing/column_info.h"
#include "velmar/spacing/mid_measure_clefs.h"

namespace mid_measure_clefs_test {

namespace {

constexpr int16_t kStaff = 1;
// Number of the stored clef list. A holder's clef field holds this number when
// kFrameHolderHasClefList is set, and a clef index otherwise.
constexpr int16_t kListId = 5;

// Clef 1 is drawn as a stored shape 20 wide at full size.
void MakeClefOneTwentyWide()
{
    // The outline is one relative line of 20 to the right, which gives the clef its width and
    // makes the room in the later cases easy to compute.
    SHAPEDEF line;
    line.AppendInstruction(kPathStartObject, {0, 0, 0, 0, 0, 0, 1000, 1000, 0, 0, 0});
    line.AppendInstruction(kPathRelLine, {20, 0});
    // Filled: no pen widens the bounds.
    line.AppendInstruction(kPathClosePath, {});
    line.AppendInstruction(kPathFill, {});
    line.AppendEnd();
    const uint16_t shape = line.Save(0);
    ASSERT_NE(shape, 0);
    // This changes the clef definitions shared by the whole program, so TearDown has to reset
    // them.
    ClefDef* def = GetClefDefToChange(1);
    def->shapeID = int16_t(shape);
    def->flag = kClefDefShape;
}

// Builds a clef change at full size, so clef 1 keeps its width of 20. Of the show modes used here,
// 0 shows the clef when it changes, 1 hides it and 2 shows it in every case.
CLEFENUM ClefChange(int16_t clef, int16_t vdu, int16_t mode)
{
    CLEFENUM c;
    c.clef = clef;
    c.clefVdu = vdu;
    c.percent = 100;
    c.SetShowMode(mode);
    return c;
}

// Three measures are appended because collecting the clefs of one measure also looks at the start
// of the next. The shape for clef 1 is saved after the base SetUp has prepared the document.
class ClefRoom : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        MakeClefOneTwentyWide();
        AppendMeasure();
        AppendMeasure();
        AppendMeasure();
        spec.Load(1);
    }
    void TearDown() override
    {
        ResetClefDefinitions();
        MeasuresDocument::TearDown();
    }
    // Saves the entries under consecutive numbers from 0, then a holder pointing at the list.
    // These numbers are what MIDCLEFDATA reports as index and what a later load must ask for.
    static void StoreListHolder(int16_t measure, std::initializer_list<CLEFENUM> entries)
    {
        int16_t i = 0;
        for (const CLEFENUM& c : entries)
            ASSERT_TRUE(SaveOtherRecord(kClefListTag, kListId, i++, &c));
        GFHOLD holder;
        holder.clef = kListId;
        holder.flag = kFrameHolderHasClefList;
        ASSERT_TRUE(holder.Save(kStaff, measure));
    }
    static void StoreHolder(int16_t measure, int16_t clef, uint16_t flag = 0)
    {
        GFHOLD holder;
        holder.clef = clef;
        holder.flag = flag;
        ASSERT_TRUE(holder.Save(kStaff, measure));
    }
    static std::vector<int16_t> Positions(const STVLIST<MIDCLEFDATA>& items)
    {
        std::vector<int16_t> out;
        for (int32_t i = 0; i < items.GetCount(); ++i)
            out.push_back(items.GetItems()[i].clef.clefVdu);
        return out;
    }
    MSPEC spec;
};

struct ListCase {
    const char* name;
    std::vector<int16_t> modes;          // show mode of list entries 0, 1, 2 (at 0, 1024, 2048)
    std::vector<int16_t> fittedIndices;  // the entries collected
};

class ClefListEntries : public ClefRoom, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ClefListEntries, HiddenEntriesAreNeverFittedAndEntryZeroOnlyWhenAlwaysShown)
{
    // Measure 1 has clef 0, the same clef the list of measure 2 begins with, so entry 0 is no
    // change and needs mode 2 to be collected. The following entries switch to clef 1 and back to
    // 0, so each is a real change.
    StoreHolder(1, 0);
    const std::vector<int16_t>& modes = GetParam().modes;
    StoreListHolder(2, {ClefChange(0, 0, modes[0]), ClefChange(1, 1024, modes[1]), ClefChange(0, 2048, modes[2])});
    STVLIST<MIDCLEFDATA> items;
    ASSERT_TRUE(CollectMidMeasureClefs(kStaff, 2, 4096, items));
    std::vector<int16_t> indices;
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        // Clefs collected for the start or end of the measure do not come from the list and are
        // left out of the comparison.
        if (items.GetItems()[i].fromList)
            indices.push_back(items.GetItems()[i].index);
    }
    EXPECT_EQ(indices, GetParam().fittedIndices);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClefListEntries,
    ::testing::Values(ListCase{"ShownWhenChanged", {0, 0, 0}, {1, 2}}, ListCase{"MiddleHidden", {0, 1, 0}, {2}},
                      ListCase{"FirstAlwaysShown", {2, 0, 1}, {0, 1}}, ListCase{"FirstHidden", {1, 2, 0}, {1, 2}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(ClefRoom, NoStartClefInMeasureOneAndChangedStartClefLater)
{
    StoreHolder(1, 0, kFrameHolderClefShown);
    StoreHolder(2, 3, kFrameHolderClefShown);  // a different clef drawn at the start of measure 2
    StoreHolder(3, 3);
    STVLIST<MIDCLEFDATA> items;
    ASSERT_TRUE(CollectMidMeasureClefs(kStaff, 1, 4096, items));
    // Measure 1: no start clef; the next measure starts with clef 3: room at the end.
    EXPECT_EQ(Positions(items), std::vector<int16_t>{4096});
    // The list still holds the item from measure 1. Expecting position 0 alone also checks that
    // collecting replaces the earlier contents instead of adding to them.
    ASSERT_TRUE(CollectMidMeasureClefs(kStaff, 2, 4096, items));
    // Measure 2: its changed clef at the start; the next measure keeps it.
    EXPECT_EQ(Positions(items), std::vector<int16_t>{0});
    EXPECT_EQ(items.GetItems()[0].clef.percent, 75);  // the clef-change size
}

TEST_F(ClefRoom, StaffMeasureWithoutHolderFitsNothing)
{
    STVLIST<MIDCLEFDATA> items;
    EXPECT_FALSE(CollectMidMeasureClefs(kStaff, 2, 4096, items));
    EXPECT_EQ(items.GetCount(), 0);
}

struct FitCase {
    const char* name;
    int16_t position;
    // Scales the added room. At 0 the room is 0, but columns at the same position still get the
    // same left extent.
    int32_t percent;
    std::vector<int16_t> left;
    std::vector<int16_t> tightX;
};

class ClefFitting : public ClefRoom, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ClefFitting, ColumnsAtTheTargetTakeTheRoomAndTheirRunsMoveRight)
{
    // Two runs; columns at 1024 in both, the second with the smaller extent.
    ColInfoList list(1, spec, 6);
    const struct {
        int32_t vdu;
        int16_t tightX;
        int16_t left;
        bool end;
    } cols[] = {{0, 0, 0, false}, {1024, 40, -4, false}, {4096, 80, 0, true},
                {0, 0, 0, false}, {1024, 40, -10, false}, {4096, 80, 0, true}};
    // An end column closes a run and the positions start again from 0. Position 500 has no column,
    // so its target is the next one, 1024, in both runs.
    for (const auto& c : cols) {
        COLINFO info;
        info.vdu = c.vdu;
        info.tightX = c.tightX;
        info.left = c.left;
        info.end = c.end ? 1 : 0;
        list.Add(info);
    }
    STVLIST<MIDCLEFDATA> items;
    MIDCLEFDATA item;
    item.clef = ClefChange(1, GetParam().position, 0);
    items.Add(item);
    // The smallest extent at the target is -10, so at 100 percent both columns get -10 - 32 = -42.
    // The first run grows by 38 from -4 and its tight positions go from 40 and 80 to 78 and 118;
    // the second grows by 32 from -10, giving 72 and 112.
    FitMidMeasureClefs(list, 0, list.GetCount(), items, 6, GetParam().percent);
    std::vector<int16_t> left;
    std::vector<int16_t> tightX;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        left.push_back(list.At(i).left);
        tightX.push_back(list.At(i).tightX);
    }
    EXPECT_EQ(left, GetParam().left);
    EXPECT_EQ(tightX, GetParam().tightX);
}

// Room = 6 + 20 + 6 = 32 at 100 percent, before the smaller extent -10.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClefFitting,
    ::testing::Values(FitCase{"BetweenEntries", 500, 100, {0, -42, 0, 0, -42, 0}, {0, 78, 118, 0, 72, 112}},
                      FitCase{"ZeroPercentStillEvensTheExtents", 500, 0, {0, -10, 0, 0, -10, 0},
                              {0, 46, 86, 0, 40, 80}},
                      FitCase{"AfterTheLastColumnNothing", 5000, 100, {0, -4, 0, 0, -10, 0}, {0, 40, 80, 0, 40, 80}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST_F(ClefRoom, FittedListEntryTakesTheColumnPositionAndOffset)
{
    StoreHolder(1, 0);
    StoreListHolder(2, {ClefChange(0, 0, 0), ClefChange(1, 500, 0)});
    ColInfoList list(2, spec, 6);
    COLINFO a;
    a.vdu = 0;
    list.Add(a);
    COLINFO b;
    b.vdu = 1024;
    b.left = -5;
    b.tightX = 30;
    list.Add(b);
    // Here the clefs are collected from the stored holder, fitted into the columns and written
    // back to their list in one call. Entry 1 at 500 has no column of its own and goes to the
    // column at 1024.
    AddMidMeasureClefs(list, 0, list.GetCount(), kStaff, 2, 6, 4096, 100);
    CLEFENUM stored;
    ASSERT_TRUE(LoadOtherRecord(kClefListTag, kListId, 1, &stored, nullptr));
    EXPECT_EQ(stored.clefVdu, 1024);
    // The offset counts from the column's extent before widening: 6 of space and the clef's 20 to
    // the left of -5 give -31. The remaining 6 of the room of 32 lies left of the clef.
    EXPECT_EQ(stored.offset, -5 - 20 - 6);
}

}  // namespace

}  // namespace mid_measure_clefs_test
