/*
 * Checks the selection grid's logic mostly without a window: ListGrid supplies a fixed list of
 * items, and the tests click, press keys, scroll, zoom and send commands by calling methods
 * directly. A test sets the zoom fields first, then calls Init with a client size, which builds
 * the list and lays out rows and columns, and only then acts on the grid. Further tests cover the
 * symbol and articulation grids with their size and zoom arithmetic. The last one paints a grid
 * into memory, saves it as a PNG and looks at single pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "stv/dialogs/select_dialog.h"
#include "stv/dialogs/symbol_grids.h"
#include "support/page_ink.h"
#include "support/screen_surface.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// A grid over a fixed list of identifiers, with a settable zoom range and
// stored level.
class ListGrid : public SelectDialog {
public:
    // The parameter hides the member of the same name, so std::move takes from the argument. The
    // incoming selection carries tag 7, like the items built below, so that it can match one of
    // them.
    ListGrid(std::vector<uint16_t> ids, uint16_t selected, bool singleSelect = false)
        : SelectDialog(SelectionDialogItem{selected, 7}, singleSelect), ids(std::move(ids))
    {
    }
    // Reports an empty list with false, the case that GridCount covers with a count of 0.
    bool BuildItemList() override
    {
        for (uint16_t id : ids)
            items.Add(SelectionDialogItem{id, 7});
        return !ids.empty();
    }
    bool IsItemValid(const SelectionDialogItem& item) const override { return item.id != kNoSelectionItem; }
    int32_t GetRecordKind() const override { return 7; }
    // A small black mark in the middle of each item's cell.
    bool DrawItem(HDC dc, int32_t, const SelectionDialogItem& item, const RECT& cell) override
    {
        if (item.id == kNoSelectionItem)
            return false;
        const RECT mark{cell.left + 8, cell.top + 12, cell.left + 12, cell.top + 18};
        FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return true;
    }
    // With both limits left at 0 the zoom is fixed at 0, which gives most tests the plain grid of
    // 12 by 9.
    void SetupZoomRange() override
    {
        zoomMinimum = rangeMinimum;
        zoomMaximum = rangeMaximum;
    }
    int32_t LoadZoomSetting() override { return storedZoom; }
    // The identifiers in their present order, for checking what a move changed or left alone.
    std::vector<uint16_t> Order() const
    {
        std::vector<uint16_t> order;
        for (int32_t i = 0; i < GetItemCount(); ++i)
            order.push_back(GetItemAt(i).id);
        return order;
    }

    std::vector<uint16_t> ids;
    // These three have to be set before Init, which reads them through the overrides above.
    int32_t rangeMinimum = 0;
    int32_t rangeMaximum = 0;
    int32_t storedZoom = 0;
};

// Identifiers start at 1 while indexes start at 0, so the item at index i has identifier i + 1.
// Many expected values below depend on this shift.
std::vector<uint16_t> Ids(int32_t count)
{
    std::vector<uint16_t> ids;
    for (int32_t i = 1; i <= count; ++i)
        ids.push_back(static_cast<uint16_t>(i));
    return ids;
}

// The grid client area in tests: 12 columns of 30 and 9 rows of 20 pixels
// at zoom 0.
constexpr int32_t kWidth = 360;
// A page at zoom 0 holds 12 * 9 = 108 items, the boundary that the scroll cases turn on.
constexpr int32_t kHeight = 180;

// The centre of the cell of an index on the visible page.
POINT CellCentre(const SelectDialog& grid, int32_t index)
{
    RECT cell{};
    // The rectangle belongs to a place on the page and not to an item, so a cell past the last
    // item has a centre too.
    EXPECT_TRUE(grid.GetCellRect(index, &cell));
    return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

}  // namespace

// One item count and zoom, with the scroll range and button states that should follow from them.
struct GridCountCase {
    int32_t count;
    int32_t zoom;
    int32_t maximumScroll;
    bool barEnabled;
    bool okEnabled;
};

class GridCount : public ::testing::TestWithParam<GridCountCase> {};

TEST_P(GridCount, ScrollRangeAndButtonsFollowTheItemCount)
{
    const GridCountCase c = GetParam();
    ListGrid grid(Ids(c.count), 1);
    grid.rangeMinimum = -3;
    grid.rangeMaximum = 3;
    grid.storedZoom = c.zoom;
    grid.Init(kWidth, kHeight, true);
    // A zoom step adds or removes one row and one column, so zoom -2 gives 7 rows of 10.
    EXPECT_EQ(grid.GetRows(), 9 + c.zoom);
    EXPECT_EQ(grid.GetColumns(), 12 + c.zoom);
    EXPECT_EQ(grid.GetMaximumScroll(), c.maximumScroll);
    EXPECT_EQ(grid.GetButtons().scrollBarEnabled, c.barEnabled);
    EXPECT_EQ(grid.GetButtons().ok, c.okEnabled);
    EXPECT_EQ(grid.GetButtons().edit, c.okEnabled);
    EXPECT_TRUE(grid.GetButtons().zoomShown);
    // An empty grid has no current index, and reading an item gives the kNoSelectionItem marker.
    // An arrow key still counts as handled but moves nothing.
    if (c.count == 0) {
        EXPECT_EQ(grid.GetCurrentIndex(), -1);
        EXPECT_EQ(grid.GetItemAt(0).id, kNoSelectionItem);
        EXPECT_TRUE(grid.OnKeyDown(VK_RIGHT));
        EXPECT_EQ(grid.GetCurrentIndex(), -1);
    }
}

// The maximum scroll is the rows needed minus the rows shown. 109 items need 10 rows of 12 and 9
// are shown, which gives 1. At zoom 1, 500 items need 39 rows of 13 and 10 are shown, which gives
// 29.
INSTANTIATE_TEST_SUITE_P(SelectDialog, GridCount,
                         ::testing::Values(GridCountCase{0, 0, 0, false, false},
                                           GridCountCase{108, 0, 0, false, true},
                                           GridCountCase{109, 0, 1, true, true},
                                           GridCountCase{70, -2, 0, false, true},
                                           GridCountCase{71, -2, 1, true, true},
                                           GridCountCase{500, 1, 29, true, true}));

TEST(SelectDialog, AnIncomingItemPastTheFirstPageSitsOnTheBottomRow)
{
    ListGrid grid(Ids(300), 201);
    grid.Init(kWidth, kHeight, true);
    ASSERT_EQ(grid.GetCurrentIndex(), 200);
    // Index 200 is in row 200 / 12 = 16. It sits on the last of 9 rows, row 8, so the scroll
    // position is 8.
    EXPECT_EQ(200 / grid.GetColumns() - grid.GetScrollPosition(), grid.GetRows() - 1);
    RECT cell{};
    EXPECT_TRUE(grid.GetCellRect(200, &cell));
    // The cell rectangle ends one pixel short of the row's height, 179 and not 180, which leaves
    // room for the grid line.
    EXPECT_EQ(cell.bottom, grid.GetRows() * grid.GetCellHeight() - 1);
}

// The third argument of Click is Shift and the fourth is Ctrl. The range covers both ends, and the
// current index stays on the first click whichever side the second one falls on.
TEST(SelectDialog, ShiftClickSelectsTheRangeEitherWayAndKeepsTheAnchorCurrent)
{
    for (int32_t anchor : {2, 9}) {
        ListGrid grid(Ids(40), 1);
        grid.Init(kWidth, kHeight, false);
        POINT p = CellCentre(grid, anchor);
        ASSERT_TRUE(grid.Click(p.x, p.y, false, false));
        const int32_t other = anchor == 2 ? 9 : 2;
        p = CellCentre(grid, other);
        ASSERT_TRUE(grid.Click(p.x, p.y, true, false));
        for (int32_t i = 0; i < 12; ++i) {
            EXPECT_EQ(grid.IsSelected(i), i >= 2 && i <= 9) << "anchor " << anchor << " index " << i;
        }
        EXPECT_EQ(grid.GetCurrentIndex(), anchor);
        // With eight items selected OK is off, since it returns a single item, while duplicating
        // several is allowed.
        EXPECT_FALSE(grid.GetButtons().ok);
        EXPECT_TRUE(grid.GetButtons().duplicate);
    }
}

// The grid keeps two things apart: which cells are marked, and the selection item. The second
// click unmarks index 6, yet GetSelection still gives its identifier 7. Index 3 stays marked, and
// with one marked cell OK is enabled.
TEST(SelectDialog, CtrlClickOnASelectedCellDeselectsItButKeepsTheSelectionItem)
{
    ListGrid grid(Ids(40), 4);
    grid.Init(kWidth, kHeight, false);
    POINT p = CellCentre(grid, 6);
    ASSERT_TRUE(grid.Click(p.x, p.y, false, true));
    EXPECT_EQ(grid.GetSelection().id, 7);
    EXPECT_EQ(grid.CountSelected(false), 2);
    p = CellCentre(grid, 6);
    ASSERT_TRUE(grid.Click(p.x, p.y, false, true));
    EXPECT_FALSE(grid.IsSelected(6));
    EXPECT_EQ(grid.GetSelection().id, 7);
    EXPECT_TRUE(grid.GetButtons().ok);
}

// With singleSelect on, a Shift click acts like a plain one: index 5 replaces the incoming
// selection and no range is made.
TEST(SelectDialog, ModifiedClicksSelectOneCellWhenMultipleSelectionIsOff)
{
    ListGrid grid(Ids(40), 1, true);
    grid.Init(kWidth, kHeight, false);
    const POINT p = CellCentre(grid, 5);
    ASSERT_TRUE(grid.Click(p.x, p.y, true, false));
    EXPECT_EQ(grid.CountSelected(false), 1);
    EXPECT_EQ(grid.GetSelection().id, 6);
}

// Index 30 lies on the page but past the five items, so Click reports false and both the current
// index and the selection stay.
TEST(SelectDialog, AClickOnAnEmptyCellChangesNothing)
{
    ListGrid grid(Ids(5), 2);
    grid.Init(kWidth, kHeight, false);
    const POINT p = CellCentre(grid, 30);
    EXPECT_FALSE(grid.Click(p.x, p.y, false, false));
    EXPECT_EQ(grid.GetCurrentIndex(), 1);
    EXPECT_EQ(grid.GetSelection().id, 2);
}

// A command with Shift held returns true, meaning it is recognised, but has no effect. Only an
// unknown number such as 999 returns false.
TEST(SelectDialog, ACommandPressedWithShiftHeldDoesNothing)
{
    ListGrid grid(Ids(5), 1);
    grid.Init(kWidth, kHeight, false);
    EXPECT_TRUE(grid.HandleCommand(kSelectOk, true));
    EXPECT_FALSE(grid.IsClosed());
    EXPECT_TRUE(grid.HandleCommand(kSelectMoveTowardEnd, true));
    EXPECT_EQ(grid.Order(), Ids(5));
    EXPECT_TRUE(grid.HandleCommand(kSelectOk, false));
    EXPECT_TRUE(grid.ClosedWithOk());
    EXPECT_FALSE(grid.HandleCommand(999, false));
}

// Insertion keeps the list ordered by identifier and goes ahead of equal ones. The new item is
// told from the old ones by its tag 8, and the list becomes 2, 5 (tag 8), 5, 5, 9. Identifier 1
// then goes to the front.
TEST(SelectDialog, ANewItemWithAnExistingIdentifierGoesBeforeIt)
{
    ListGrid grid({2, 5, 5, 9}, 2);
    grid.Init(kWidth, kHeight, false);
    grid.AddItem(SelectionDialogItem{5, 8});
    EXPECT_EQ(grid.GetItemAt(1).id, 5);
    EXPECT_EQ(grid.GetItemAt(1).tag, 8);
    EXPECT_EQ(grid.GetItemAt(2).tag, 7);
    grid.AddItem(SelectionDialogItem{1, 7});
    EXPECT_EQ(grid.GetItemAt(0).id, 1);
    EXPECT_EQ(grid.GetItemCount(), 6);
}

// The argument is true for moving toward the start and false for moving toward the end. A
// selection already at the end cannot move, so the call returns false and its button is off.
TEST(SelectDialog, MovingTowardTheEndWithTheLastItemSelectedDoesNothing)
{
    ListGrid grid(Ids(4), 4);
    grid.Init(kWidth, kHeight, false);
    EXPECT_FALSE(grid.MoveSelectedItems(false));
    EXPECT_EQ(grid.Order(), Ids(4));
    EXPECT_FALSE(grid.GetButtons().moveTowardEnd);
    EXPECT_TRUE(grid.GetButtons().moveTowardStart);
}

// Identifier 3 goes from index 2 to index 1, and the mark moves with the item instead of staying
// on the old cell.
TEST(SelectDialog, MovingSelectedItemsKeepsThemSelected)
{
    ListGrid grid(Ids(5), 3);
    grid.Init(kWidth, kHeight, false);
    EXPECT_TRUE(grid.MoveSelectedItems(true));
    EXPECT_EQ(grid.Order(), (std::vector<uint16_t>{1, 3, 2, 4, 5}));
    EXPECT_TRUE(grid.IsSelected(1));
    EXPECT_EQ(grid.CountSelected(false), 1);
    EXPECT_EQ(grid.GetSelection().id, 3);
}

// LimitSizing returns true when it had to change the rectangle. The first one is 190 wide, so
// right becomes 10 + 400 = 410, while its height of 390 is above 300 and bottom stays.
TEST(SelectDialog, SizingBelowTheFirstSizeIsRefused)
{
    ListGrid grid(Ids(5), 1);
    grid.SetMinimumSize(400, 300);
    RECT smaller{10, 10, 200, 400};
    EXPECT_TRUE(grid.LimitSizing(&smaller));
    EXPECT_EQ(smaller.right, 410);
    EXPECT_EQ(smaller.bottom, 400);
    RECT larger{0, 0, 500, 350};
    EXPECT_FALSE(grid.LimitSizing(&larger));
    EXPECT_EQ(larger.right, 500);
}

// A key with the index before and after it. Equal indexes mean that the key must not move the
// selection.
struct KeyCase {
    uint32_t key;
    int32_t from;
    int32_t to;
};

class GridKey : public ::testing::TestWithParam<KeyCase> {};

// A key that cannot move still counts as handled, and one item stays selected in either case.
TEST_P(GridKey, KeysMoveTheSelectionWithinTheItems)
{
    const KeyCase c = GetParam();
    ListGrid grid(Ids(250), static_cast<uint16_t>(c.from + 1));
    grid.Init(kWidth, kHeight, false);
    EXPECT_TRUE(grid.OnKeyDown(c.key));
    EXPECT_EQ(grid.GetCurrentIndex(), c.to);
    EXPECT_EQ(grid.GetSelection().id, c.to + 1);
    EXPECT_EQ(grid.CountSelected(false), 1);
    RECT cell{};
    EXPECT_TRUE(grid.GetCellRect(c.to, &cell));
}

// Left and right stop at the row's edge instead of going on to the next row, and down from 245
// stays because 257 is past the last index, 249. The page keys move 8 rows, one fewer than shown,
// so 120 goes to 120 - 96 = 24. Where that would leave the list, they stop at its first or last
// item.
INSTANTIATE_TEST_SUITE_P(SelectDialog, GridKey,
                         ::testing::Values(KeyCase{VK_LEFT, 12, 12}, KeyCase{VK_LEFT, 13, 12},
                                           KeyCase{VK_RIGHT, 11, 11}, KeyCase{VK_RIGHT, 10, 11},
                                           KeyCase{VK_UP, 5, 5}, KeyCase{VK_UP, 20, 8},
                                           KeyCase{VK_DOWN, 245, 245}, KeyCase{VK_DOWN, 100, 112},
                                           KeyCase{VK_PRIOR, 50, 0}, KeyCase{VK_PRIOR, 120, 24},
                                           KeyCase{VK_NEXT, 200, 249}, KeyCase{VK_NEXT, 0, 96},
                                           KeyCase{VK_HOME, 77, 0}, KeyCase{VK_END, 3, 249}));

TEST(SelectDialog, OtherKeysAreNotHandled)
{
    ListGrid grid(Ids(5), 1);
    grid.Init(kWidth, kHeight, false);
    EXPECT_FALSE(grid.OnKeyDown('A'));
}

// OnVScroll returns whether the position changed. 250 items need 21 rows and 9 are shown, so 12 is
// the maximum. A page moves 9 rows, and the second one is cut from 18 to 12. At the top, -5 is
// clamped to 0, which is no change.
TEST(SelectDialog, ScrollingStaysWithinTheRange)
{
    ListGrid grid(Ids(250), 1);
    grid.Init(kWidth, kHeight, false);
    ASSERT_EQ(grid.GetMaximumScroll(), 12);
    EXPECT_FALSE(grid.OnVScroll(SB_LINEUP, 0));
    EXPECT_TRUE(grid.OnVScroll(SB_PAGEDOWN, 0));
    EXPECT_EQ(grid.GetScrollPosition(), 9);
    EXPECT_TRUE(grid.OnVScroll(SB_PAGEDOWN, 0));
    EXPECT_EQ(grid.GetScrollPosition(), 12);
    EXPECT_TRUE(grid.OnVScroll(SB_THUMBTRACK, 4));
    EXPECT_EQ(grid.GetScrollPosition(), 4);
    EXPECT_TRUE(grid.OnVScroll(SB_TOP, 0));
    EXPECT_FALSE(grid.OnVScroll(SB_THUMBPOSITION, -5));
}

// Zoom -12 would take the 12 columns to 0 and the rows below 0, and the window has no size at all.
// Rows, columns and cell sizes are held at 1 or more, so divisions by them stay possible. The
// point (0, 0) then gives the first index of the scrolled page.
TEST(SelectDialog, ASmallWindowOrALowZoomStillGivesOneRowColumnAndPixel)
{
    for (int32_t zoom : {-12, -20}) {
        ListGrid grid(Ids(30), 3);
        grid.rangeMinimum = -20;
        grid.rangeMaximum = 0;
        grid.storedZoom = zoom;
        grid.Init(0, 0, true);
        EXPECT_GE(grid.GetRows(), 1);
        EXPECT_GE(grid.GetColumns(), 1);
        EXPECT_EQ(grid.GetCellWidth(), 1);
        EXPECT_EQ(grid.GetCellHeight(), 1);
        EXPECT_EQ(grid.SelectCellAtPoint(0, 0), grid.GetScrollPosition() * grid.GetColumns());
    }
}

// A stored 99 becomes the maximum of 4, where zooming in further is off. SetZoom clamps in the
// same way, so -50 gives -3.
TEST(SelectDialog, TheStoredZoomIsClampedIntoTheRange)
{
    ListGrid grid(Ids(30), 3);
    grid.rangeMinimum = -3;
    grid.rangeMaximum = 4;
    grid.storedZoom = 99;
    grid.Init(kWidth, kHeight, true);
    EXPECT_EQ(grid.GetZoom(), 4);
    EXPECT_FALSE(grid.GetButtons().zoomIn);
    EXPECT_TRUE(grid.GetButtons().zoomOut);
    grid.SetZoom(-50);
    EXPECT_EQ(grid.GetZoom(), -3);
}

// A font size with the lowest and highest zoom it should allow.
struct ZoomRangeCase {
    int32_t size;
    int32_t minimum;
    int32_t maximum;
};

class SymbolZoom : public ::testing::TestWithParam<ZoomRangeCase> {};

TEST_P(SymbolZoom, TheRangeKeepsTheDisplayedSizeReadable)
{
    const ZoomRangeCase c = GetParam();
    // Starting both at 99 shows that the function writes its outputs even when the range is 0 to
    // 0.
    int32_t minimum = 99;
    int32_t maximum = 99;
    SymbolZoomRange(c.size, &minimum, &maximum);
    EXPECT_EQ(minimum, c.minimum);
    EXPECT_EQ(maximum, c.maximum);
}

// For 40 points the range runs from 80 points displayed at zoom -1 to 10 at zoom 3. A size of zero
// or below has nothing to scale, so its zoom is fixed at 0.
INSTANTIATE_TEST_SUITE_P(SymbolSelectDialog, SymbolZoom,
                         ::testing::Values(ZoomRangeCase{40, -1, 3}, ZoomRangeCase{24, -2, 2},
                                           ZoomRangeCase{0, 0, 0}, ZoomRangeCase{-5, 0, 0}));

// Here a negative zoom enlarges: -2 gives a factor of 1 + 2 = 3, and 3 gives 1 / (1 + 3) = 0.25.
TEST(SymbolSelectDialog, TheFactorAndDisplayedSizeFollowTheZoom)
{
    EXPECT_DOUBLE_EQ(SymbolSizeFactor(0), 1.0);
    EXPECT_DOUBLE_EQ(SymbolSizeFactor(-2), 3.0);
    EXPECT_DOUBLE_EQ(SymbolSizeFactor(3), 0.25);
    EXPECT_EQ(SymbolDisplayedPointSize(40, -1), 80);
    EXPECT_EQ(SymbolDisplayedPointSize(40, 3), 10);
    EXPECT_EQ(SymbolDisplayedPointSize(10, 2), 4);
    // Small sizes do not follow the factor alone: half of 6 is 3, but 5 is displayed.
    EXPECT_EQ(SymbolDisplayedPointSize(6, 1), 5);
}

// A window and cell size in pixels with the rows and columns expected for them.
struct SymbolGridCase {
    int32_t width;
    int32_t height;
    int32_t cellWidth;
    int32_t cellHeight;
    int16_t rows;
    int16_t columns;
};

class SymbolGrid : public ::testing::TestWithParam<SymbolGridCase> {};

TEST_P(SymbolGrid, RowsAndColumnsFitAtMost256Codes)
{
    const SymbolGridCase c = GetParam();
    int16_t rows = 0;
    int16_t columns = 0;
    SymbolGridSize(c.width, c.height, c.cellWidth, c.cellHeight, &rows, &columns);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(columns, c.columns);
}

// 20 by 20 cells on 360 by 320 would give 16 rows of 18, or 288. One row goes, and the remaining
// 270 places still hold 256 codes, while 14 rows would hold 252. A cell larger than the window
// still gives 1 by 1, and a cell size of 0 gives 16 by 16 instead of a division by zero.
INSTANTIATE_TEST_SUITE_P(SymbolSelectDialog, SymbolGrid,
                         ::testing::Values(SymbolGridCase{400, 300, 40, 30, 10, 10},
                                           SymbolGridCase{100, 80, 500, 400, 1, 1},
                                           SymbolGridCase{400, 400, 20, 20, 16, 16},
                                           SymbolGridCase{360, 320, 20, 20, 15, 18},
                                           SymbolGridCase{4000, 10, 10, 10, 1, 256},
                                           SymbolGridCase{50, 50, 0, 0, 16, 16}));

TEST(SymbolSelectDialog, TheDialogOffersTheCodesOfTheFontOnly)
{
    // The lambda stands in for measuring the font and reports a square symbol as large as the
    // point size, so the layout does not depend on an installed font.
    SymbolSelectDialog dialog(65, 40, [](int32_t points, int32_t* w, int32_t* h) {
        *w = points;
        *h = points;
    });
    dialog.SetLabelSize(20, 12);
    dialog.Init(600, 400, true);
    EXPECT_EQ(dialog.GetZoomMinimum(), -1);
    EXPECT_EQ(dialog.GetZoomMaximum(), 3);
    // Codes run from 0 to 255 and serve as indexes too, so code 65 is at index 65. Index 256 gives
    // the kNoSelectionItem marker, and code 300 is not found.
    EXPECT_EQ(dialog.GetCurrentIndex(), 65);
    EXPECT_EQ(dialog.GetItemCount(), 256);
    EXPECT_EQ(dialog.GetItemAt(256).id, kNoSelectionItem);
    EXPECT_EQ(dialog.FindItem(SelectionDialogItem{300, 1}), -1);
    EXPECT_LE(dialog.GetRows() * dialog.GetColumns(), 256);
    // Cells 62 wide and 53 high on 600 x 400.
    EXPECT_EQ(dialog.GetColumns(), 9);
    EXPECT_EQ(dialog.GetRows(), 7);
    // Even with Shift and Ctrl both held, this dialog selects a single symbol.
    EXPECT_TRUE(dialog.Click(5, 5, true, true));
    EXPECT_EQ(dialog.CountSelected(false), 1);
}

struct ArticCase {
    uint16_t flags;
    bool main;
    bool flipped;
    int32_t mainBaseline;
    int32_t flippedBaseline;
};

class ArticCell : public ::testing::TestWithParam<ArticCase> {};

// A baseline is compared only for a symbol that is shown, so the 0 in a case without that symbol
// is not an expected value.
TEST_P(ArticCell, TheFlagBitsChooseTheSymbolsShown)
{
    const ArticCase c = GetParam();
    const ArticCellSymbols shown = ArticCellLayout(c.flags, RECT{0, 0, 60, 60});
    EXPECT_EQ(shown.main, c.main);
    EXPECT_EQ(shown.flipped, c.flipped);
    if (shown.main) {
        EXPECT_EQ(shown.mainBaseline, c.mainBaseline);
    }
    if (shown.flipped) {
        EXPECT_EQ(shown.flippedBaseline, c.flippedBaseline);
    }
}

// In a cell 60 high, a symbol shown alone has its baseline at 40, and a pair uses 20 and 50.
// Either of the bits 0x2000 and 0x4000 alone shows both symbols, and the two together leave only
// the flipped one. The low bit in 0x4001 makes no difference.
INSTANTIATE_TEST_SUITE_P(ArticSelectDialog, ArticCell,
                         ::testing::Values(ArticCase{0x0000, true, false, 40, 0},
                                           ArticCase{0x2000, true, true, 20, 50},
                                           ArticCase{0x4001, true, true, 20, 50},
                                           ArticCase{0x6000, false, true, 0, 40}));

// Zoom 0 gives 4 by 4, and each step down takes one row and one column, so -3 is the step that
// reaches 1 by 1.
TEST(ArticSelectDialog, TheGridIsSquareByZoomAndNeverEmpty)
{
    ArticSelectDialog dialog(SelectionDialogItem{1, 121}, false);
    dialog.Init(300, 300, false);
    EXPECT_EQ(dialog.GetRows(), 4);
    EXPECT_EQ(dialog.GetColumns(), 4);
    dialog.SetZoom(-3);
    EXPECT_EQ(dialog.GetRows(), 1);
    EXPECT_EQ(dialog.GetColumns(), 1);
}

TEST(SelectDialog, ThePaintedGridSavedAsAPngShowsItsCellsLinesAndSelection)
{
    ListGrid grid(Ids(10), 3);
    grid.rangeMinimum = -6;
    grid.storedZoom = -6;
    grid.rangeMaximum = 0;
    // Zoom -6 leaves 6 columns and 3 rows, so on 120 by 90 pixels a cell is 20 wide and 30 high.
    // The pixel positions below follow from that.
    grid.Init(120, 90, true);
    ASSERT_EQ(grid.GetRows(), 3);
    ASSERT_EQ(grid.GetColumns(), 6);
    MemorySurface surface(120, 90);
    // The result counts the items drawn, 10, and not the 18 cells of the page.
    EXPECT_EQ(grid.PaintGrid(surface.dc, 0, grid.GetRows()), 10);
    char path[] = "/tmp/select_grid_XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    close(file);
    const std::string png = std::string(path) + ".png";
    // mkstemp creates a file with a unique name but no extension, so it is renamed to end in .png.
    // The descriptor is closed first because the picture is written by name.
    std::rename(path, png.c_str());
    ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
    const PageImage image = ReadPngPage(png);
    // The picture is in memory by now, so the file can go before the pixel checks, and a failing
    // check leaves nothing behind.
    std::remove(png.c_str());
    ASSERT_EQ(image.width, 120);
    ASSERT_EQ(image.height, 90);
    constexpr uint32_t kLine = 0xC1DFE9;
    EXPECT_EQ(image.Pixel(4, 5), 0xFFFFFFu) << "a cell is white";
    EXPECT_TRUE(image.Dark(10, 14)) << "the item is drawn in its cell";
    EXPECT_EQ(image.Pixel(20, 15), kLine) << "the line right of the first cell";
    EXPECT_EQ(image.Pixel(5, 29), kLine) << "the line below the first row";
    // The last item, index 9, is in row 1 and column 3, so it ends at x = 80. Columns 4 and 5 of
    // that row and all of row 2 have neither items nor lines.
    EXPECT_EQ(image.Pixel(80, 45), kLine) << "the line right of the last item";
    // Identifier 3 is in column 2, which starts at x = 40. Its mark begins at x = 48, so a dark
    // pixel at 44 comes from the inversion.
    EXPECT_TRUE(image.Dark(44, 5)) << "the selected cell is inverted";
    EXPECT_EQ(image.Pixel(90, 45), 0xFFFFFFu) << "no item past the last";
    EXPECT_EQ(image.Pixel(100, 45), 0xFFFFFFu) << "no line past the last item";
    EXPECT_EQ(image.Pixel(20, 75), 0xFFFFFFu) << "an empty row has no lines";
}
