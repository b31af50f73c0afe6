// The expression tool as the painted page view shows it: while "f" is
// dragged the window shows it over a backdrop painted without it, at its
// place of the moment; and the selection window's grid draws each
// expression as it looks, the text in its font, the shape as a shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../dialogs/filled_box_shape.h"
#include "stv/markingtools/expression_dragging.h"
#include "stv/markingtools/expression_select_dialog.h"
#include "stv/markingtools/expression_selection.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "support/graphics_state_guard.h"
#include "support/page_view_window.h"
#include "support/screen_surface.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/expression_order_list.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/records/mspec.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/text_block.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/view/selection_list.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace expression_drag_feedback_test {

namespace {

// Checks by counting dark pixels what the expression tool shows while dragging and in its
// selection window. The drag test compares the page before and after an "f" is placed to find the
// ink box of the "f", then runs the dragger step by step and counts ink in that box on the
// backdrop, the work copy and the window. The grid test lets a driver paint the grid inside the
// modal window, copy its pixels and cancel, and measures the cells afterwards. Both tests use the
// same one-staff document, whose "f" sits on metatool key F.
constexpr int kWidth = 900;
constexpr int kHeight = 500;
constexpr uint16_t kForte = 1;

bool Dark(uint32_t rgb)
{
    // The weights add up to 100, so a grey keeps its own value: 127 counts as dark and 128 does
    // not. Pure green gives 255 * 59 / 100 = 150 and is light.
    return ((rgb >> 16 & 0xFF) * 30 + (rgb >> 8 & 0xFF) * 59 + (rgb & 0xFF) * 11) / 100 < 128;
}

// The drag's steps run one by one, and its backdrop can be looked at.
class SteppedDragger : public ExpressionDragger {
public:
    // The test calls the steps directly, so the strategy they work through has to be set before
    // the first BeginTrack.
    explicit SteppedDragger(HWND window) : ExpressionDragger(window) { dragStrategy = &helper; }
    using ExpressionDragger::BeginTrack;
    using ExpressionDragger::EndTrack;
    using ExpressionDragger::TrackStep;
    // The bitmap is dereferenced without a check, so ask for ink only after BeginTrack has
    // succeeded.
    int BackdropInk(const RECT& area) { return InkOf(*backdrop, area); }
    // The work copy: the backdrop with the feedback drawn over it.
    int WorkInk(const RECT& area) { return InkOf(*work, area); }

private:
    static int InkOf(OffscreenBitmap& bitmap, const RECT& area)
    {
        // A point outside the bitmap reads as CLR_INVALID, which has all bits set and therefore
        // counts as light.
        int ink = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                ink += Dark(uint32_t(GetPixel(bitmap.GetDC(), int(x), int(y)))) ? 1 : 0;
        return ink;
    }
};

// The document has one staff and three measures of four entries, 1024 each. The window is opened
// once the music is there, and the "f" is stored last.
class ExpressionOnScreen : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this one has to stop by
        // itself.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 3; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
        }
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        // "f" in the music font at 36 points, on metatool key F.
        const uint16_t number = GetFreeTextNumber(kExprTextKind);
        ASSERT_TRUE(SaveText(kExprTextKind, number, "^fontMus(Cambrel,8192)^size(36)f"));
        // The records are chained: the block names the raw text by its number, the definition
        // names the block by the id Save returns, and the metatool names the definition. Each one
        // therefore has to be saved before the next.
        TEXTBLOCK block(0, kExprTextKind);
        block.textID = number;
        TextExprDef forte;
        forte.textOrShapeId = block.Save(0);
        forte.measAlign = 3;
        forte.vertMeasAlign = 2;
        ASSERT_TRUE(forte.Save(kForte));
        ASSERT_TRUE(METADYNAM(int16_t(kForte), 1).Save('F'));
    }
    void TearDown() override
    {
        // The driver was given a pointer to a local of the grid test, so it must not stay set once
        // that test has ended.
        StvSetModalDialogDriver(nullptr, nullptr);
        PageViewWindowTest::TearDown();
    }
    int WindowInk(const RECT& area) const
    {
        int ink = 0;
        // The area is clipped to the window, so a box partly outside counts only its visible part
        // and an empty one counts 0.
        for (LONG y = std::max<LONG>(0, area.top); y < std::min<LONG>(kHeight, area.bottom); ++y)
            for (LONG x = std::max<LONG>(0, area.left); x < std::min<LONG>(kWidth, area.right); ++x)
                ink += Dark(WindowPixel(view, int(x), int(y), 0xFFFFFF)) ? 1 : 0;
        return ink;
    }
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(ExpressionOnScreen, ADraggedExpressionIsDrawnAtItsPlaceOverABackdropWithoutIt)
{
    ASSERT_TRUE(Paint());
    // This picture is taken before the "f" exists; whatever is dark later but light here belongs
    // to it.
    const std::vector<uint32_t> bare = Picture();
    // "f" on beat 1 of measure 2, 40 above the staff's top line.
    IMTRACKER cell;
    ASSERT_GE(TrackerOf(1, 2, &cell), 0);
    std::vector<const ENTREPORT*> entries = trackers.GetEntryReports(1, 2, kEveryReportLayer);
    ASSERT_FALSE(entries.empty());
    const ERECT first = entries.front()->GetRect().FromVvpu64();
    // The click goes to the middle of the first entry, so that its beat is the one hit. Page
    // heights grow upwards, so + 40 lies above the top line.
    const POINT onBeat = TrackerPageToDevice(cell, POINT{(first.left + first.right) / 2, cell.topLineY + 40});
    ExpressionTool tool{33012, 0};
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = onBeat.x;
    click.y = onBeat.y;
    click.heldKey = 'F';
    ASSERT_TRUE(tool.OnMouseDown(click));
    ASSERT_TRUE(Paint());
    // The f's ink: what the painting gained.
    const std::vector<uint32_t> painted = Picture();
    // The box starts inside out, so the first new pixel sets all four sides. If none is found it
    // stays that way, and the check of left against right fails.
    RECT before{kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = size_t(y) * kWidth + size_t(x);
            // Pixels that were dark before, such as staff lines, do not widen the box.
            if (Dark(painted[at]) && !Dark(bare[at])) {
                before.left = std::min<LONG>(before.left, x);
                before.top = std::min<LONG>(before.top, y);
                // The + 1 makes right and bottom exclusive, as the ink counters expect.
                before.right = std::max<LONG>(before.right, x + 1);
                before.bottom = std::max<LONG>(before.bottom, y + 1);
            }
        }
    ASSERT_LT(before.left, before.right) << "the f is painted";
    ASSERT_GT(WindowInk(before), 20);

    ClearSelections();
    RebuildExpressionHandles();
    // The "f" is the only expression in the document, so the first handle after the rebuild is its
    // handle.
    SELECTIONS* handle = NextSelection(nullptr, false, true);
    ASSERT_NE(handle, nullptr);
    // The dragged objects are collected from the marked handles, so the mark has to come first.
    handle->marked = true;
    STVLIST<uint32_t> objects;
    ASSERT_EQ(CollectDraggedExpressionObjects(objects, nullptr), 1) << "the f's drawing in the display list";

    SteppedDragger dragger(view);
    // With all three points equal the drag begins without any movement, and the "f" must appear
    // exactly in its painted box.
    dragger.startPoint = dragger.previous = dragger.current = handle->point;
    ASSERT_TRUE(dragger.BeginTrack());
    // Zero is possible because the box of the "f" lies clear of the staff lines, which stay in the
    // backdrop.
    EXPECT_EQ(dragger.BackdropInk(before), 0) << "the backdrop leaves the dragged f out";
    EXPECT_GT(dragger.WorkInk(before), 20) << "the feedback draws it at its place over the backdrop";
    EXPECT_GT(WindowInk(before), 20) << "and the window shows it";

    // 60 pixels up: the f is stored there and shown there alone.
    dragger.previous = dragger.current;
    dragger.current = POINT{handle->aux.x, handle->aux.y - 60};
    dragger.moved = 1;
    ASSERT_TRUE(dragger.TrackStep());
    const RECT raised{before.left, before.top - 60, before.right, before.bottom - 60};
    EXPECT_GT(dragger.WorkInk(raised), 20) << "drawn where the pointer took it";
    EXPECT_GT(WindowInk(raised), 20);
    // The old and the raised box are 60 pixels apart, so this holds as long as the "f" is no more
    // than 60 pixels high; a taller one would reach back into its old box.
    EXPECT_EQ(WindowInk(before), 0) << "and gone from where it was";
    EXPECT_EQ(dragger.BackdropInk(raised), 0);
    MEASEXPRASSIGN moved;
    // The record is read before EndTrack, which shows that TrackStep itself stored the new height.
    ASSERT_TRUE(moved.Load(2, 0));
    EXPECT_GT(moved.vertOff, 0) << "stored higher at every step";
    EXPECT_TRUE(dragger.EndTrack());
}

namespace {

// The driver fills this through its user pointer. If it finds no grid, columns stays 0, and the
// test stops before anything divides by it.
struct CellScript {
    std::vector<uint32_t> pixels;  // the grid's surface
    int width = 0, height = 0, columns = 0;
};

void PaintAndReadGrid(HWND dialog, int, void* user)
{
    auto* script = static_cast<CellScript*>(user);
    HWND grid = GetDlgItem(dialog, kExpressionSelectionGrid);
    if (grid) {
        RECT client{};
        GetClientRect(grid, &client);
        script->width = int(client.right);
        script->height = int(client.bottom);
        script->columns = int(SendMessageA(grid, kGridGetColumns, 0, 0));
        // The whole grid is invalidated and painted at once, because the pixels are read straight
        // afterwards.
        InvalidateRect(grid, nullptr, TRUE);
        UpdateWindow(grid);
        script->pixels = WindowPicture(grid, script->width, script->height, 0xFFFFFF);
    }
    // This is sent even when the grid is not found: the cancel ends the modal loop, and without it
    // the test would never get control back.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The ink box inside a cell (its frame and its fill left out: the fill is
// the colour just inside the frame) and the dark pixels in it.
struct CellInk {
    RECT box{0, 0, -1, -1};
    int dark = 0;
};

CellInk InkOfCell(const CellScript& script, int cell)
{
    CellInk ink;
    // Cells are numbered row by row: with 5 columns, cell 7 is in column 2 of row 1.
    const int left = (cell % script.columns) * kExpressionGridCell;
    const int top = (cell / script.columns) * kExpressionGridCell;
    const uint32_t background = script.pixels[size_t(top + 1) * size_t(script.width) + size_t(left + 1)];
    ink.box = RECT{LONG(left + kExpressionGridCell), LONG(top + kExpressionGridCell), LONG(left), LONG(top)};
    // Two pixels are left out on every side to skip the frame, and the bound on the height stops
    // at a last row that is cut off.
    for (int y = top + 2; y < top + kExpressionGridCell - 2 && y < script.height; ++y)
        for (int x = left + 2; x < left + kExpressionGridCell - 2 && x < script.width; ++x) {
            const uint32_t pixel = script.pixels[size_t(y) * size_t(script.width) + size_t(x)];
            // Comparing with the fill as well keeps a dark cell background from counting as ink.
            if (pixel == background || !Dark(pixel))
                continue;
            ++ink.dark;
            ink.box.left = std::min<LONG>(ink.box.left, x);
            ink.box.top = std::min<LONG>(ink.box.top, y);
            // Right and bottom are the last ink pixels themselves here, so a width is right - left
            // + 1.
            ink.box.right = std::max<LONG>(ink.box.right, x);
            ink.box.bottom = std::max<LONG>(ink.box.bottom, y);
        }
    return ink;
}

}  // namespace

TEST_F(ExpressionOnScreen, TheSelectionGridDrawsTheTextInItsFontAndTheShapeAsAShape)
{
    ASSERT_TRUE(LoadResourceLibrary());
    // A filled box 300 by 150 VVPU as shape expression 1.
    const uint16_t box = filled_box_shape::SaveFilledBoxShape(0, 0, 300, 150);
    ASSERT_NE(box, 0);
    ShapeExprDef shape;
    shape.textOrShapeId = box;
    ASSERT_TRUE(shape.Save(1));
    ExpressionOrderList order;
    // The list is built after the shape is saved, so that it contains both expressions; an item's
    // index then serves as its cell number in the grid.
    order.BuildExpressionItems();
    int textCell = -1, shapeCell = -1;
    for (int32_t i = 0; i < order.GetCount(); ++i) {
        const SelectionDialogItem& item = order.GetItems()[i];
        // The text and the shape both have id 1, so only the tag tells them apart.
        if (item.tag == kTextExprDefTag && item.id == kForte)
            textCell = i;
        else if (item.tag != kTextExprDefTag && item.id == 1)
            shapeCell = i;
    }
    ASSERT_GE(textCell, 0);
    ASSERT_GE(shapeCell, 0);

    CellScript script;
    StvSetModalDialogDriver(&PaintAndReadGrid, &script);
    ExpressionChoice choice;
    choice.expressionId = 0;
    // The driver cancels the window, so false is the expected result and not an error.
    EXPECT_FALSE(RunExpressionSelectionWindow(nullptr, &choice));
    FreeResourceLibrary();
    ASSERT_GT(script.columns, 0);
    // InkOfCell indexes the pixels by width and height without a check of its own, so the size has
    // to agree first.
    ASSERT_EQ(script.pixels.size(), size_t(script.width) * size_t(script.height));

    // The shape fills the cell's width at its ratio as a solid box, where
    // its label would be a line of small letters.
    const CellInk shaped = InkOfCell(script, shapeCell);
    const LONG shapeWidth = shaped.box.right - shaped.box.left + 1;
    const LONG shapeHeight = shaped.box.bottom - shaped.box.top + 1;
    EXPECT_GE(shapeWidth, kExpressionGridCell - 12);
    // The box is 300 by 150, a ratio of 2. The lower limit of 1 keeps an empty cell, whose height
    // comes out negative, from spoiling the division.
    EXPECT_NEAR(double(shapeWidth) / double(std::max<LONG>(1, shapeHeight)), 2.0, 0.3);
    // At least four fifths of the box must be dark: of 60 by 30 pixels more than 1440. An outline
    // or a line of letters stays far below that.
    EXPECT_GT(shaped.dark, int(shapeWidth * shapeHeight * 8 / 10)) << "filled";

    // The f at 36 points is far taller than a line of the window's text.
    const CellInk text = InkOfCell(script, textCell);
    // Without ink the box is inside out and its height means nothing.
    ASSERT_GT(text.dark, 0);
    EXPECT_GE(text.box.bottom - text.box.top + 1, 18) << "the text in its own font and size";
}

}  // namespace expression_drag_feedback_test
