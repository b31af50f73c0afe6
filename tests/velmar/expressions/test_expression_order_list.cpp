// The order of the expression selection: the stored list, its completion
// against the definitions that exist, and the item operations.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/expression_order_list.h"
#include "velmar/records/meas_expr_assign.h"

namespace expression_order_list_test {

namespace {

using OrderPairs = std::vector<std::pair<int, int>>;

// Exercises the ordered list of text and shape expressions, from its stored form through
// completion to editing. An order is stored as a count record and an items record; building loads
// it, drops expressions whose definitions are gone and appends those not listed. The fixture's
// helpers store definitions and an order first, and the tests compare the resulting id and tag
// pairs. The operation tests need no document, since they work on the list in memory.
SelectionDialogItem Text(uint16_t id)
{
    return SelectionDialogItem{id, kTextExprDefTag};
}
SelectionDialogItem Shape(uint16_t id)
{
    return SelectionDialogItem{id, kShapeExprDefTag};
}

// In the expected pairs the second number is the tag: 241 for a text, 235 for a shape.
OrderPairs PairsOf(const ExpressionOrderList& list)
{
    OrderPairs out;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        out.emplace_back(list.GetItems()[i].id, list.GetItems()[i].tag);
    return out;
}

class ExpressionOrder : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
    static void StoreDefinitions(int textCount, int shapeCount)
    {
        for (int id = 1; id <= textCount; ++id)
            ASSERT_TRUE(TextExprDef().Save(uint16_t(id)));
        for (int id = 1; id <= shapeCount; ++id)
            ASSERT_TRUE(ShapeExprDef().Save(uint16_t(id)));
    }
    // The unforced save writes only a changed list. Appending marks the change and saving clears
    // the mark, which the assertion confirms; an empty argument would therefore store nothing.
    static void StoreOrder(std::vector<SelectionDialogItem> items)
    {
        ExpressionOrderList list;
        for (const SelectionDialogItem& item : items)
            list.AppendItem(item);
        list.SaveExpressionItems(false);
        ASSERT_FALSE(list.IsChanged());
    }
};

}  // namespace

TEST(ExpressionOrderItems, OnlyTextAndShapeTagsAreExpressions)
{
    EXPECT_TRUE(SelectionDialogItem::IsExpression(Text(1)));
    EXPECT_TRUE(SelectionDialogItem::IsExpression(Shape(1)));
    EXPECT_FALSE(SelectionDialogItem::IsExpression(SelectionDialogItem{1, 177}));
}

TEST_F(ExpressionOrder, TheBuildKeepsTheStoredOrderAndAppendsTheRestById)
{
    StoreDefinitions(2, 2);
    StoreOrder({Shape(2), Text(1)});
    ExpressionOrderList list;
    EXPECT_TRUE(list.BuildExpressionItems());
    // Shape 2 and text 1 come from the stored order. The rest follow with texts before shapes:
    // text 2, then shape 1.
    EXPECT_EQ(PairsOf(list), (OrderPairs{{2, 235}, {1, 241}, {2, 241}, {1, 235}}));
    // Completing the list does not count as a change, so an unforced save afterwards would not
    // write the additions.
    EXPECT_FALSE(list.IsChanged());
}

TEST_F(ExpressionOrder, ItemsOfMissingIdsAreDroppedAndTheNextOneIsStillCounted)
{
    StoreDefinitions(3, 0);
    StoreOrder({Text(5), Text(2), SelectionDialogItem{9, 177}});
    ExpressionOrderList list;
    list.BuildExpressionItems();
    // Text 5 has no definition and goes, and text 2, which moves into its place, is still looked
    // at. The item with tag 177 is no expression and stays. Texts 1 and 3 are then appended.
    EXPECT_EQ(PairsOf(list), (OrderPairs{{2, 241}, {9, 177}, {1, 241}, {3, 241}}));
}

TEST_F(ExpressionOrder, WithoutAStoredOrderTextsComeFirstThenShapes)
{
    StoreDefinitions(2, 1);
    ExpressionOrderList list;
    EXPECT_FALSE(list.LoadExpressionItems());
    list.BuildExpressionItems();
    EXPECT_EQ(PairsOf(list), (OrderPairs{{1, 241}, {2, 241}, {1, 235}}));
}

TEST_F(ExpressionOrder, ACountWithoutItsItemsEmptiesTheLoadedList)
{
    const uint16_t count = 4;
    // The count promises four items of 4 bytes each, but the items record below holds only one.
    ASSERT_GT(SaveOtherArrayData(kExpressionOrderTag, kExpressionOrderCountCmper, 0, &count, 2, true), 0);
    const SelectionDialogItem one = Text(1);
    ASSERT_GT(SaveOtherArrayData(kExpressionOrderTag, kExpressionOrderItemsCmper, 0, &one, 4, true), 0);
    ExpressionOrderList list;
    // An item already in the list shows that the failed load empties it instead of leaving old
    // content.
    list.AppendItem(Text(7));
    EXPECT_FALSE(list.LoadExpressionItems());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ExpressionOrder, SavingOnlyWhenChangedOrForcedAndAnEmptyListStoresCountZero)
{
    StoreOrder({Text(1), Text(2), Shape(1), Shape(2)});
    ExpressionOrderList loaded;
    ASSERT_TRUE(loaded.LoadExpressionItems());
    EXPECT_EQ(PairsOf(loaded), (OrderPairs{{1, 241}, {2, 241}, {1, 235}, {2, 235}}));

    ExpressionOrderList empty;
    empty.SaveExpressionItems(false);  // unchanged: nothing stored
    ASSERT_TRUE(loaded.LoadExpressionItems());
    EXPECT_EQ(loaded.GetCount(), 4);
    // Forcing the save stores a count of zero and removes the items record, so the old four items
    // cannot come back.
    empty.SaveExpressionItems(true);
    // A stored count of zero loads successfully, unlike an order that was never stored, where
    // loading returns false.
    EXPECT_TRUE(loaded.LoadExpressionItems());
    EXPECT_EQ(loaded.GetCount(), 0);
    EXPECT_FALSE(OtherRecordExists(kExpressionOrderTag, kExpressionOrderItemsCmper, 0));
}

TEST(ExpressionOrderOperations, RemovingWithRenumberingMovesTheHigherIdsOfTheTagDown)
{
    ExpressionOrderList list;
    for (const SelectionDialogItem& item : {Text(1), Text(3), Text(4), Shape(4)})
        list.AppendItem(item);
    EXPECT_TRUE(list.RemoveItem(Text(3), true));
    // Text 4 becomes text 3 to fill the gap, while shape 4 keeps its id because the tag differs.
    EXPECT_EQ(PairsOf(list), (OrderPairs{{1, 241}, {3, 241}, {4, 235}}));
    // Renumbering happens whether or not the item is there.
    EXPECT_FALSE(list.RemoveItem(Text(2), true));
    // There is no text 2 to remove, yet text 3 still becomes text 2.
    EXPECT_EQ(PairsOf(list), (OrderPairs{{1, 241}, {2, 241}, {4, 235}}));
    EXPECT_FALSE(list.RemoveItem(Shape(9), false));
}

TEST(ExpressionOrderOperations, SwappingNeedsBothItemsAndMarksTheChange)
{
    ExpressionOrderList list;
    list.AppendItem(Text(1));
    list.AppendItem(Shape(1));
    list.InsertItem(0, Text(2));
    EXPECT_EQ(PairsOf(list), (OrderPairs{{2, 241}, {1, 241}, {1, 235}}));
    EXPECT_EQ(list.FindItem(Shape(1)), 2);
    EXPECT_EQ(list.FindItem(Shape(2)), -1);

    ExpressionOrderList fresh;
    // Neither item is in the empty list, so the swap fails and leaves the list unmarked.
    EXPECT_FALSE(fresh.SwapItems(Text(1), Text(2)));
    EXPECT_FALSE(fresh.IsChanged());
    EXPECT_TRUE(list.SwapItems(Text(2), Shape(1)));
    // Only the two ends trade places; text 1 stays in the middle.
    EXPECT_EQ(PairsOf(list), (OrderPairs{{1, 235}, {1, 241}, {2, 241}}));
    EXPECT_TRUE(list.IsChanged());
    list.ClearItems();
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace expression_order_list_test
