// The smart-shape edit lists: the storage rule of 14-byte lists, the sort
// that leaves an ordered range alone, the 32-bit append, and the Tab order
// of centre handles.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "stv/shapetools/smart_shape_edit_lists.h"
#include "stv/shapetools/smart_shape_handle_item.h"
#include "stv/tools/smart_shape_edit.h"
#include "stv/tools/stv_edit_scopes.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/view/selection_list.h"

namespace {

// The comparison under test ignores index, so a test can put the add order in it and read from it
// afterwards where each record ended up.
TabListRec Rec(int16_t index, int16_t system, int16_t staff, int32_t x, int32_t y)
{
    TabListRec rec;
    rec.index = index;
    rec.system = system;
    rec.staff = staff;
    rec.x = x;
    rec.y = y;
    return rec;
}

}  // namespace

TEST(SmartShapeEditLists, FourteenByteListsGrowAndShrinkByTheirOwnRule)
{
    // All steps run on one list, so each expected allocation depends on the step before it. For
    // example, 9 items need 126 bytes: the 28-byte block left by the step before doubles to 56,
    // 112 and then 224. The exact request for 4 items then cuts that to 4 * 14 = 56, and 7 items
    // (98 bytes) double it once to 112.
    struct Step {
        int32_t count;
        bool exact;
        int32_t allocated;
    };
    // From empty: two items first, then doubling from the block; shrinking
    // starts again from two items; an exact size is taken as asked.
    const Step steps[] = {{1, false, 28},  {3, false, 56},  {5, false, 112}, {1, false, 28}, {0, false, 0},
                          {2, false, 28},  {2, false, 28},  {9, false, 224}, {4, true, 56},  {7, false, 112},
                          {20, true, 280}, {21, false, 560}};
    TabRecList list;
    for (const Step& s : steps) {
        ASSERT_TRUE(list.ResizeStorage14(s.count, s.exact)) << s.count;
        EXPECT_EQ(list.GetCount(), s.count);
        EXPECT_EQ(list.GetAllocated(), s.allocated) << "count " << s.count << (s.exact ? " exact" : "");
    }
    EXPECT_FALSE(list.ResizeStorage14(-1, false));
    // INT32_MAX / 7 is 306783378, and times 14 that makes 4294967292 bytes, well above INT32_MAX.
    // In 32-bit signed arithmetic the product would wrap to -4, so the size has to be refused
    // before it is used.
    EXPECT_FALSE(list.ResizeStorage14(INT32_MAX / 7, false)) << "more bytes than a block may hold";
    EXPECT_EQ(list.GetCount(), 21) << "a refused size changes nothing";
}

TEST(SmartShapeEditLists, AddedTabRecordsReadAsZeroAndAppendCopies)
{
    TabRecList list;
    ASSERT_EQ(list.Add(Rec(4, 1, 2, 30, 40)), 0);
    // Growing from one item to three needs 42 bytes, so the block goes from 28 to 56. The two new
    // records must read as zero although nothing was written to them.
    ASSERT_TRUE(list.SetCount(3));
    for (int32_t i = 1; i < 3; ++i) {
        const TabListRec& rec = list.GetItems()[i];
        EXPECT_EQ(rec.index, 0);
        EXPECT_EQ(rec.system, 0);
        EXPECT_EQ(rec.x, 0);
        EXPECT_EQ(rec.y, 0);
    }
    EXPECT_EQ(list.GetItems()[0].x, 30);
    EXPECT_EQ(list.Add(Rec(5, 1, 1, 1, 1)), 3);
    // Four records fill 4 * 14 = 56 bytes exactly, so the last Add fits into the block that
    // SetCount made.
    EXPECT_EQ(list.GetAllocated(), 56);
    // One record needs 14 bytes, which brings the block back to the two-item minimum of 28. The
    // first record must survive that shrink.
    ASSERT_TRUE(list.SetCountNoInit(1));
    EXPECT_EQ(list.GetAllocated(), 28);
    EXPECT_EQ(list.GetItems()[0].index, 4);
}

TEST(SmartShapeEditLists, SortingAnOrderedRangeAnswersFalseAndLeavesItAlone)
{
    TabRecList list;
    EXPECT_FALSE(list.SortIfNeeded()) << "no items";
    list.Add(Rec(0, 2, 1, 10, 0));
    EXPECT_FALSE(list.SortIfNeeded()) << "one item";
    list.Add(Rec(1, 2, 1, 20, 0));
    list.Add(Rec(2, 3, 1, 5, 0));
    // The snapshot covers whole records, index included, so even a swap of two records that
    // compare as equal would show up in the memcmp.
    unsigned char before[3 * 14];
    std::memcpy(before, list.GetItems(), sizeof(before));
    EXPECT_FALSE(list.SortIfNeeded());
    EXPECT_EQ(std::memcmp(before, list.GetItems(), sizeof(before)), 0);

    // System 1 sorts before the systems 2, 2 and 3 already there, so the list must change. By
    // index it becomes 3, 0, 1, 2.
    list.Add(Rec(3, 1, 1, 0, 0));
    EXPECT_TRUE(list.SortIfNeeded());
    EXPECT_EQ(list.GetItems()[0].index, 3);
    EXPECT_EQ(list.GetItems()[3].index, 2);
    // Only the given range is looked at.
    list.Add(Rec(4, 0, 0, 0, 0));
    // The new record has system 0 but stands at position 4, and the range 0 to 4 stops before it.
    // The four records inside are in order, so the answer is false.
    EXPECT_FALSE(STVLIST_BASE::SortRangeIfNeeded14(list, &CompareTabListRec, 0, 4));
    // An end of -1 means up to the last item. Positions 2 to 4 hold the indexes 1, 2, 4 with
    // systems 2, 3, 0, so record 4 moves to position 2, not to the front of the list.
    EXPECT_TRUE(STVLIST_BASE::SortRangeIfNeeded14(list, &CompareTabListRec, 2, -1));
    EXPECT_EQ(list.GetItems()[2].index, 4);
}

TEST(SmartShapeEditLists, TabRecordsOrderBySystemStaffXThenYEvenWhenFarApart)
{
    const struct {
        TabListRec a;
        TabListRec b;
        int sign;
    } cases[] = {
        {Rec(0, 1, 9, 900, 900), Rec(0, 2, 1, 0, 0), -1},
        {Rec(0, 2, 1, 500, 0), Rec(0, 2, 2, 0, 0), -1},
        {Rec(0, 2, 2, 10, 99), Rec(0, 2, 2, 20, 0), -1},
        {Rec(0, 2, 2, 10, 30), Rec(0, 2, 2, 10, 20), 1},
        {Rec(0, 2, 2, 10, 20), Rec(9, 2, 2, 10, 20), 0},
        // A difference of these would wrap around and give the wrong sign.
        {Rec(0, 1, 1, INT32_MAX, 0), Rec(0, 1, 1, INT32_MIN, 0), 1},
        {Rec(0, 1, 1, 0, INT32_MIN), Rec(0, 1, 1, 0, INT32_MAX), -1},
        {Rec(0, INT16_MIN, 1, 0, 0), Rec(0, INT16_MAX, 1, 0, 0), -1},
    };
    for (const auto& c : cases) {
        const int result = CompareTabListRec(&c.a, &c.b);
        // Reducing the result to -1, 0 or 1 lets the comparison answer with any magnitude.
        // INT32_MAX against INT32_MIN must give 1, while a wrapped 32-bit subtraction would give
        // -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a.x << " " << c.b.x;
        // The swapped call must give the opposite sign, because a sort needs a comparison that
        // agrees with itself in both directions.
        const int reverse = CompareTabListRec(&c.b, &c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
    }
}

TEST(SmartShapeEditLists, FourByteAppendAnswersTheIndex)
{
    STVLIST<CENTERINFO> centres;
    EXPECT_EQ(centres.Add4(0x00050003u), 0);
    // The 32-bit value is two 16-bit fields packed together: the low word 4 lands in measure and
    // the high word 6 in centerShape.
    EXPECT_EQ(centres.Add4(0x00060004u), 1);
    ASSERT_EQ(centres.GetCount(), 2);
    EXPECT_EQ(centres.GetItems()[1].measure, 4);
    EXPECT_EQ(centres.GetItems()[1].centerShape, 6);
    STVLIST<SYSDRAW> systems;
    ASSERT_TRUE(systems.SetCount(2));
    EXPECT_EQ(systems.GetItems()[1], SYSDRAW{}) << "added system items read as zero";
    STVLIST<SegDragInfo> drags;
    ASSERT_TRUE(drags.SetCount(1));
    EXPECT_EQ(drags.GetItems()[0].reportEntry, nullptr);
    EXPECT_EQ(drags.GetItems()[0].scaleX, 0.0f);
}

namespace {

// Makes its own list the current selection list while a test runs. TearDown puts the previous one
// back, since this list dies with the fixture and the global pointer must not outlive it.
class TabOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = GetSelectionList();
        SetSelectionList(&list);
    }
    void TearDown() override { SetSelectionList(previous); }
    // Appends one item laid out like a smart-shape handle: the kind in staffWord, the system in
    // extraKeyWords[1] and the staff in extraKeyWords[4]. Passing another itemKind makes an item
    // that the Tab order must leave out.
    SELECTIONS& Handle(int16_t kind, int16_t system, int16_t staff, int32_t x, int32_t y, int16_t itemKind = 2)
    {
        SELECTIONS* item = list.AddItems(1);
        item->itemKind = itemKind;
        item->keyHigh = 1;
        item->staffWord = kind;
        item->extraKeyWords[1] = system;
        item->extraKeyWords[4] = staff;
        item->point = POINT{x, y};
        return *item;
    }
    // Gives the index of the marked item, or -1 when none is marked. A second mark fails the test
    // at this point, so each caller also checks that the old mark was cleared.
    int32_t Marked() const
    {
        int32_t found = -1;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            if (list.GetItems()[i].marked) {
                EXPECT_EQ(found, -1) << "only one item stays marked";
                found = i;
            }
        }
        return found;
    }
    SelectionList list;
    SelectionList* previous = nullptr;
};

}  // namespace

TEST_F(TabOrder, TabWalksCentreHandlesBySystemStaffXAndYWrappingBothWays)
{
    Handle(kSsKindCentre, 2, 1, 10, 0);      // 0: fifth
    Handle(kSsKindCentre, 1, 2, 0, 0);       // 1: fourth
    Handle(kSsKindEnd, 1, 1, 0, 0);          // 2: a side handle, never visited
    Handle(kSsKindCentre, 1, 1, 50, 7);      // 3: third
    Handle(kSsKindCentre, 1, 1, 50, 3);      // 4: second (same x, smaller y)
    Handle(kSsKindCentre, 1, 1, 20, 0);      // 5: first
    Handle(kSsKindCentre, 1, 1, 0, 0, 176);  // 6: not a smart-shape handle
    // Two marks are set on purpose. The side handle at 2 is not in the Tab order, so the walk
    // starts from item 4, and the first Tab must clear both marks.
    list[2].marked = true;
    list[4].marked = true;
    TabRecList order;
    CollectTabOrder(list, order);
    ASSERT_EQ(order.GetCount(), 5);
    const int16_t expected[] = {5, 4, 3, 1, 0};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(order.GetItems()[i].index, expected[i]);

    // The order is 5, 4, 3, 1, 0. Starting from 4, Tab goes to 3, then 1, then 0 and wraps to 5;
    // shift+Tab goes back to 0 and then to 1.
    ASSERT_TRUE(TabToNextCentreHandle(list, false));
    EXPECT_EQ(Marked(), 3);
    ASSERT_TRUE(TabToNextCentreHandle(list, false));
    ASSERT_TRUE(TabToNextCentreHandle(list, false));
    EXPECT_EQ(Marked(), 0) << "the last in Tab order";
    ASSERT_TRUE(TabToNextCentreHandle(list, false));
    EXPECT_EQ(Marked(), 5) << "Tab on the last wraps to the first";
    ASSERT_TRUE(TabToNextCentreHandle(list, true));
    EXPECT_EQ(Marked(), 0) << "shift+Tab on the first wraps to the last";
    ASSERT_TRUE(TabToNextCentreHandle(list, true));
    EXPECT_EQ(Marked(), 1);
}

TEST_F(TabOrder, WithNothingMarkedTabStartsAtAnEndAndWithoutCentreHandlesDoesNothing)
{
    EXPECT_FALSE(TabToNextCentreHandle(list, false));
    Handle(kSsKindStart, 1, 1, 0, 0).marked = true;
    EXPECT_FALSE(TabToNextCentreHandle(list, false));
    EXPECT_EQ(Marked(), 0) << "a list without centre handles keeps its marks";
    Handle(kSsKindCentre, 1, 1, 40, 0);
    Handle(kSsKindCentre, 1, 1, 30, 0);
    // The marked start handle does not count as a position. The centre handles order as item 2 (x
    // 30) and item 1 (x 40), so Tab takes item 2 and shift+Tab, after the marks are cleared, takes
    // item 1.
    ASSERT_TRUE(TabToNextCentreHandle(list, false));
    EXPECT_EQ(Marked(), 2);
    list.UnmarkAll();
    ASSERT_TRUE(TabToNextCentreHandle(list, true));
    EXPECT_EQ(Marked(), 1);
}

TEST(SmartShapeUpdater, BothPassesOpenTheirFrameWithTheGivenKind)
{
    StvUpdater updater(kDrawBoundsSmartShape);
    EXPECT_EQ(updater.GetBoundsKind(), 33);
    updater.BeginOldArea();
    DrawBounds* open = GetInnermostDrawBounds();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->kind, kDrawBoundsSmartShape);
    // The rectangle is added while the old-area frame is open, so it is collected there and gives
    // the old area its one entry after EndOldArea.
    AddRectToDrawBounds(100, 10, 50, 60);
    updater.EndOldArea();
    EXPECT_EQ(GetInnermostDrawBounds(), nullptr);
    EXPECT_EQ(updater.GetOldArea().GetCount(), 1) << "the old drawing is measured";
    updater.BeginNewArea();
    ASSERT_NE(GetInnermostDrawBounds(), nullptr);
    EXPECT_EQ(GetInnermostDrawBounds()->kind, kDrawBoundsSmartShape);
    updater.EndNewArea();
    EXPECT_EQ(GetInnermostDrawBounds(), nullptr);
    EXPECT_EQ(StvUpdater().GetBoundsKind(), 0);
}
