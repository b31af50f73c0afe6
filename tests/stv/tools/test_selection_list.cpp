// The current selection list: walks that stop at an empty item, the hit test
// that answers the topmost handle, the refresh protocol, marking, the
// finders, the mark transfer between lists, aux data and the pitch sort.
#include <gtest/gtest.h>

#include <memory>

#include "stv/tools/selections.h"
#include "tool_test_frame.h"
#include "velmar/records/enote.h"

namespace selection_list_test {

namespace {

using tool_test_frame::ToolTestFrame;

// Exercises the current selection list without drawing: adding, walking, finding, marking,
// refreshing and sorting its items. Items are identified by kind and a two-part key, and may own a
// polymorphic data object, for which two small classes stand in here. The functions work on a
// shared current list, so tests build it up in order and check positions as well as contents. A
// test that replaces the list, the handle size or the sort's callback puts it back before it ends.
class NoteSlotAux : public SELAUXDATA {
public:
    // The default of 0 allows an empty object to be made as the target for reading an item's data
    // back.
    explicit NoteSlotAux(int16_t displacement = 0) : displacement(displacement) {}
    // Returns a new object of the same dynamic type, which the receiver has to delete. Copied
    // items rely on this to hold separate data.
    SELAUXDATA* Clone() const override { return new NoteSlotAux(*this); }
    // Accepts only its own type. Any other type gives false and leaves the displacement untouched.
    bool AssignFrom(const SELAUXDATA& other) override
    {
        const auto* same = dynamic_cast<const NoteSlotAux*>(&other);
        if (!same)
            return false;
        displacement = same->displacement;
        return true;
    }
    int16_t displacement;
};

// Refuses every assignment, which makes it possible to see what a caller reports when data exists
// but does not fit the target.
class OtherAux : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override { return new OtherAux(*this); }
    bool AssignFrom(const SELAUXDATA&) override { return false; }
};

class SelectionListTest : public ToolTestFrame {
protected:
    // Appends an item without going through the reporting protocol, so a test can choose its key
    // and position freely. Passing kind 0 makes an empty item.
    SELECTIONS* Add(int16_t kind, uint16_t first, uint16_t second, POINT point)
    {
        SELECTIONS* item = AddSelectionItems(1);
        item->itemKind = kind;
        item->keyHigh = first;
        item->keyLow = second;
        item->point = point;
        return item;
    }
};

// The empty item at index 1 hides the marked one at index 2 from walks and from FindSelection,
// although its key would match. Hit testing, indexing and the count still reach it, so these ways
// through the list are not interchangeable.
TEST_F(SelectionListTest, AnEmptyItemEndsWalksButNotHitTestsOrIndexing)
{
    Add(159, 1, 1, POINT{10, 10})->marked = true;
    Add(0, 0, 0, POINT{50, 50});
    Add(159, 1, 2, POINT{90, 90})->marked = true;
    EXPECT_EQ(NextSelectionIndex(-1, false, true), 0);
    EXPECT_EQ(NextSelectionIndex(0, false, true), -1) << "the empty item ends the walk";
    EXPECT_EQ(NextSelection(GetSelectionAt(0), true, true), nullptr);
    EXPECT_NE(GetSelectionAt(2), nullptr);
    EXPECT_EQ(HitTestSelections(POINT{90, 90}, false), GetSelectionAt(2));
    EXPECT_EQ(FindSelection(-1, 1, 2, 159, 0x7FFF, 0, nullptr, 0, 0x7FFF), -1);
    EXPECT_EQ(GetSelectionCount(), 3);
}

// The point (102,100) lies in both handles, around 100 and 104, and the later item is answered.
// The bottom edge counts as a hit, unlike the usual Win32 rectangle test, which leaves out the
// right and bottom edges.
TEST_F(SelectionListTest, OfTwoOverlappingHandlesTheLaterWinsAndEdgesHit)
{
    Add(159, 1, 1, POINT{100, 100});
    Add(159, 1, 2, POINT{104, 100});
    SELECTIONS* first = GetSelectionAt(0);
    SELECTIONS* second = GetSelectionAt(1);
    EXPECT_EQ(HitTestSelections(POINT{102, 100}, false), second);
    const RECT r = first->GetHandleRect(0, 0);
    EXPECT_EQ(HitTestSelections(POINT{r.left, r.bottom}, false), first) << "the bottom edge hits";
    second->locked = true;
    EXPECT_EQ(HitTestSelections(POINT{102, 100}, true), first) << "a locked handle is skipped when asked";
    EXPECT_EQ(HitTestSelections(POINT{500, 500}, false), nullptr);
    second->locked = false;
    EXPECT_EQ(HitTestSelections(POINT{102, 100}), 1) << "the index form";
}

// A size of 8 gives 8 pixels but a size of 4 gives 5. Offsets move a filled handle, so its left is
// 50 + 10 - 3 = 57 and its top 67. A rectangle handle returns its own rectangle and ignores point,
// size and offsets. The size is shared, so it is restored at the end.
TEST_F(SelectionListTest, HandleRectanglesOfTheSizesAndKinds)
{
    const int32_t keptW = GetHandleWidth(), keptH = GetHandleHeight();
    SELECTIONS item;
    item.point = POINT{50, 50};
    SetHandleSize(8, 8);
    RECT r = item.GetHandleRect(0, 0);
    EXPECT_EQ(r.right - r.left, 8);
    EXPECT_EQ(r.bottom - r.top, 8);
    SetHandleSize(4, 4);
    r = item.GetHandleRect(0, 0);
    EXPECT_EQ(r.right - r.left, 5) << "one extra pixel on the right";
    EXPECT_EQ(r.bottom - r.top, 5);
    SetHandleSize(8, 8);
    item.handleKind = kHandleFilled;
    r = item.GetHandleRect(10, 20);
    EXPECT_EQ(r.left, 50 + 10 - 3);
    EXPECT_EQ(r.top, 50 + 20 - 3);
    item.handleKind = kHandleRectangle;
    item.handleRect = RECT{1, 2, 3, 4};
    r = item.GetHandleRect(10, 20);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
    SetHandleSize(keptW, keptH);
}

// A refresh first invalidates the items, then reports the handles that still exist, then removes
// those left invalid. Key (3,4) is reported again and keeps its mark and data; (3,5) is not and
// disappears. Skipping the reports in between would make the removal take valid handles too.
TEST_F(SelectionListTest, TheRefreshProtocolKeepsMarksAndRemovesStaleItems)
{
    SELECTIONS* kept = ReportSelectionHandle(3, 4, 159, 0, 0);
    kept->marked = true;
    kept->SetAuxData(NoteSlotAux(7));
    ReportSelectionHandle(3, 5, 159, 0, 0);
    ASSERT_TRUE(BeginSelectionRefresh());
    EXPECT_FALSE(GetSelectionAt(0)->valid);
    SELECTIONS* again = ReportSelectionHandle(3, 4, 159, 0, 0);
    EXPECT_EQ(again, GetSelectionAt(0)) << "revalidated, not appended";
    EXPECT_TRUE(again->marked);
    ASSERT_TRUE(RemoveStaleSelections());
    ASSERT_EQ(GetSelectionCount(), 1);
    NoteSlotAux read;
    EXPECT_TRUE(GetSelectionAt(0)->CopyAuxDataTo(read));
    EXPECT_EQ(read.displacement, 7);
    // A key that already has a valid item gets a second one.
    ReportSelectionHandle(3, 4, 159, 0, 0);
    EXPECT_EQ(GetSelectionCount(), 2);
}

// Without toggle, a marked item is left alone along with the other marks, while an unmarked one
// becomes the only marked item. With toggle, only the item itself changes. MarkAllSelections
// passes over locked items when given true and includes them when given false.
TEST_F(SelectionListTest, SelectingWithAndWithoutToggle)
{
    Add(159, 1, 1, POINT{0, 0});
    Add(159, 1, 2, POINT{0, 0});
    SELECTIONS* a = GetSelectionAt(0);
    SELECTIONS* b = GetSelectionAt(1);
    a->marked = true;
    b->marked = true;
    EXPECT_FALSE(SelectSelectionItem(a, false)) << "already marked";
    EXPECT_TRUE(b->marked) << "the other marks stay";
    EXPECT_TRUE(SelectSelectionItem(a, true));
    EXPECT_FALSE(a->marked);
    EXPECT_TRUE(SelectSelectionItem(a, false));
    EXPECT_TRUE(a->marked);
    EXPECT_FALSE(b->marked);
    b->locked = true;
    MarkAllSelections(true);
    EXPECT_FALSE(b->marked);
    MarkAllSelections(false);
    EXPECT_TRUE(b->marked);
}

// 0x7FFF matches any value in the key, kind and staff positions. The sixth argument filters by
// mark: the marked item at index 1 is found with 2 but not with 1, while 0 accepts the unmarked
// item at index 0.
TEST_F(SelectionListTest, FindAndMatchFilters)
{
    Add(1041, 2, 5, POINT{0, 0})->staffWord = 3;
    Add(176, 9, 0, POINT{0, 0})->marked = true;
    EXPECT_EQ(FindSelection(-1, 0x7FFF, 0x7FFF, 176, 0x7FFF, 2, nullptr, 2, 0x7FFF), 1);
    EXPECT_EQ(FindSelection(-1, 0x7FFF, 0x7FFF, 176, 0x7FFF, 1, nullptr, 2, 0x7FFF), -1);
    EXPECT_EQ(FindSelection(-1, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 3, nullptr, 0, 0x7FFF), -1) << "filter 3 accepts none";
    SELECTIONS copy;
    EXPECT_EQ(FindSelection(-1, 2, 5, 0x7FFF, 3, 0, &copy, 0, 0x7FFF), 0);
    EXPECT_EQ(copy.itemKind, 1041);
    EXPECT_EQ(FindStaffMeasureSelection(2, 5), GetSelectionAt(0));
    EXPECT_EQ(FindMeasureSelection(9), GetSelectionAt(1));
    EXPECT_EQ(FindMeasureSelection(8), nullptr);
}

// The rebuilt item lies at (5,5) instead of (0,0), so the match is made by identity and not by
// position. The handle kind is carried over together with the mark.
TEST_F(SelectionListTest, MarksMoveToTheRebuiltCurrentList)
{
    SELECTIONS* item = Add(159, 1, 1, POINT{0, 0});
    item->marked = true;
    item->handleKind = kHandleDiamond;
    SelectionList saved;
    saved.CopyCurrentSelectionList();
    ASSERT_EQ(saved.GetCount(), 1);
    ClearSelections();
    Add(159, 1, 1, POINT{5, 5});
    saved.ApplyMarksToCurrentSelectionList();
    EXPECT_TRUE(GetSelectionAt(0)->marked);
    EXPECT_EQ(GetSelectionAt(0)->handleKind, kHandleDiamond);
}

// Sharing one data object between two items would delete it twice, so copying clones it and
// assigning an item without data clears the target's. The key packs both parts into 32 bits:
// 0x00020005 gives 2 high and 5 low.
TEST_F(SelectionListTest, CopiesOfItemsOwnTheirAuxData)
{
    SELECTIONS item;
    item.SetAuxData(NoteSlotAux(4));
    SELECTIONS copy(item);
    ASSERT_NE(copy.GetAuxData(), nullptr);
    EXPECT_NE(copy.GetAuxData(), item.GetAuxData());
    OtherAux other;
    EXPECT_TRUE(copy.CopyAuxDataTo(other)) << "there is aux data to offer";
    SELECTIONS none;
    EXPECT_FALSE(none.CopyAuxDataTo(other));
    copy = none;
    EXPECT_EQ(copy.GetAuxData(), nullptr);
    EXPECT_EQ(item.GetKey(), 0u);
    item.SetKey(0x00020005);
    EXPECT_EQ(item.keyHigh, 2);
    EXPECT_EQ(item.keyLow, 5);
}

// The defaults differ: the search hands back its start index, here 4 and not -1, and drawing
// counts as enabled. The changed flag is still written, so callers may read it without a list.
TEST_F(SelectionListTest, WithoutACurrentListEveryFunctionAnswersItsDefault)
{
    SelectionList* kept = GetSelectionList();
    SetSelectionList(nullptr);
    EXPECT_EQ(GetSelectionCount(), 0);
    EXPECT_EQ(AddSelectionItems(1), nullptr);
    EXPECT_EQ(ReportSelectionHandle(1, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(FindSelection(4, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0, nullptr, 0, 0x7FFF), 4);
    EXPECT_EQ(HitTestSelections(POINT{0, 0}, false), nullptr);
    EXPECT_TRUE(IsSelectionDrawingEnabled());
    bool changed = true;
    EXPECT_FALSE(SelectHandlesInRect(RECT{0, 0, 100, 100}, false, &changed));
    EXPECT_FALSE(changed);
    SetSelectionList(kept);
}

// Gives the sort a note built from the item's data, or false when there is none. The displacement
// goes above the low four bits: 5 becomes 0x50, and -1 becomes 0xFFF0 after truncation to 16 bits.
bool SlotOfItem(const SELECTIONS& item, ENOTE* slot)
{
    NoteSlotAux aux;
    if (!item.CopyAuxDataTo(aux))
        return false;
    *slot = ENOTE();
    slot->pitchWord = uint16_t(uint16_t(aux.displacement) << 4);
    slot->noteWord = uint32_t(aux.displacement & 0xFF);  // tells equal pitches apart
    return true;
}

// The fourteen items share one key and are sorted as a piece of 12 and a piece of 2. The first
// twelve become 0 to 11, while -1 and -2 are ordered only between themselves and stay at the end,
// although they are lower. Marks belong to positions: index 0 stays marked, but now holds 0
// instead of 5.
TEST_F(SelectionListTest, ThePitchSortOrdersEachRunAndKeepsTheMarksInPlace)
{
    SetSelectionNoteSlotOf(&SlotOfItem);
    // A run of 14 notes of one entry: sorted in pieces of 12, never past the
    // slot buffer (mended).
    const int16_t displacements[14] = {5, 3, 9, 1, 7, 2, 8, 0, 6, 4, 11, 10, -1, -2};
    for (int16_t d : displacements) {
        SELECTIONS* item = Add(159, 1, 1, POINT{0, 0});
        item->SetAuxData(NoteSlotAux(d));
    }
    Add(176, 1, 0, POINT{0, 0});  // a measure handle ends nothing but is passed over
    GetSelectionAt(0)->marked = true;
    SortSelectionNotesByPitch();
    std::vector<int16_t> order;
    for (int32_t i = 0; i < 14; ++i) {
        NoteSlotAux aux;
        GetSelectionAt(i)->CopyAuxDataTo(aux);
        order.push_back(aux.displacement);
    }
    EXPECT_EQ(order, (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -2, -1}));
    EXPECT_TRUE(GetSelectionAt(0)->marked) << "each position keeps its mark";
    EXPECT_FALSE(GetSelectionAt(7)->marked);
    // The callback is shared state, so it is cleared to keep later sorts from calling this test's
    // function.
    SetSelectionNoteSlotOf(nullptr);
}

}  // namespace

}  // namespace selection_list_test
