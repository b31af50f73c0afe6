// Tried as a person would, with the shape grid installed as the program
// installs it: Options > Smart Line Styles opens the line grid, New opens
// the custom line dialog, the end's custom arrowhead chooser opens the
// shape grid of arrowhead shapes, whose second cell is clicked and OK
// pressed in all three. A custom line smart shape in that style over the
// first measure is painted, the page written to "shape-grid-page-1.png"
// and read back: the arrowhead puts ink at the line's end that the same
// line without it does not have.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../markingtools/scripted_dialogs.h"
#include "filled_box_shape.h"
#include "mfc/afxwin.h"
#include "stv/dialogs/custom_line_dialog.h"
#include "stv/dialogs/line_style_grid.h"
#include "stv/dialogs/shape_grid.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/main_frame_commands.h"
#include "support/graphics_state_guard.h"
#include "support/page_ink.h"
#include "support/page_view_window.h"
#include "support/score_building.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/records/mspec.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace shape_grid_end_to_end_test {

namespace {

// The window, the PNG and the pixel vector built from it share this size, and a pixel is found at
// y * kWidth + x.
constexpr int kWidth = 900;
constexpr int kHeight = 500;

using scripted_dialogs::ScriptedDialogs;

// Gives the test a score with one staff and two measures, notes in the first, and an open page
// window. The shape chooser is installed for the length of the test.
class ArrowheadOnThePage : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        // A fatal failure in the base SetUp ends that function alone, so it has to be asked for
        // here before the score is built on it.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
        }
        // Four entries of 1024 follow one another from 0 to 4096, so the last starts at 3072,
        // which is where the line's right end is put later.
        StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{2}}}, {1024, {{4}}}, {1024, {{2}}}});
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        SetShapeSelectChooser(&RunShapeSelectGrid);
    }
    void TearDown() override
    {
        // The chooser is set through a free function and does not go away with the fixture, so it
        // is cleared here for the tests that run afterwards.
        SetShapeSelectChooser(nullptr);
        PageViewWindowTest::TearDown();
    }
    // Saves a filled box, then loads its header and saves it again with the arrowhead kind, so
    // that the shape counts as an arrowhead. A size of 90 passes -90, -45, 90, 90 to the box.
    // Failures are recorded with EXPECT, because ASSERT cannot be used in a function that returns
    // a value.
    static uint16_t StoreArrowheadShape(int32_t size)
    {
        const uint16_t number = filled_box_shape::SaveFilledBoxShape(-size, -size / 2, size, size);
        ShapeHeader header;
        EXPECT_TRUE(LoadShapeHeader(&header, number));
        header.shapeKind = kShapeListArrowheads;
        EXPECT_TRUE(SaveShapeHeader(header, number));
        return number;
    }
    GraphicsStateGuard guard;
};

// Clicks through the grid object kept in the dialog's user data, two pixels inside the cell's top
// left corner. A failed ASSERT leaves just this helper; the caller goes on, and its own checks
// must notice that nothing was chosen.
void ClickItem(HWND dialog, const SelectionDialogItem& item)
{
    auto* grid = static_cast<SelectDialog*>(GetDialogUserData(dialog));
    ASSERT_NE(grid, nullptr);
    RECT cell{};
    ASSERT_TRUE(grid->GetCellRect(grid->FindItem(item), &cell));
    grid->Click(cell.left + 2, cell.top + 2, false, false);
}

}  // namespace

TEST_F(ArrowheadOnThePage, ACustomLineWithTheArrowheadChosenInTheShapeGridShowsItAtItsEnd)
{
    // A smaller arrowhead comes first, so that a grid which ignored the click and returned its
    // first shape would give the wrong number.
    StoreArrowheadShape(30);
    const uint16_t arrowhead = StoreArrowheadShape(90);
    const int32_t lineWidth = 512;  // 1/64 VVPU: 8 VVPU

    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    SelectionDialogItem chosenLine{kNoSelectionItem, kCustomLineTag};
    std::string shownArrowhead;
    // The three steps nest. Pressing New opens the line dialog, and the press comes back once that
    // dialog is closed; the line dialog's chooser opens the shape grid in the same way. The steps
    // are queued in the order in which the dialogs open.
    dialogs.Then([&](HWND lines) {
        ScriptedDialogs::Press(lines, kSelectNew);
        // The selection is read after New has come back and before OK closes the grid. Without a
        // grid object chosenLine keeps kNoSelectionItem, which the test catches further down.
        auto* grid = static_cast<SelectDialog*>(GetDialogUserData(lines));
        if (grid)
            chosenLine = grid->GetSelection();
        ScriptedDialogs::Press(lines, IDOK);
    });
    dialogs.Then([&](HWND line) {
        SetDlgItemMeasurementFixed(line, kCustomLineWidth, int16_t(lineWidth), GetMeasurementUnit());
        // Setting the text from code does not move the focus, so the notification for leaving the
        // field is sent by hand.
        SendMessageA(line, WM_COMMAND, MAKEWPARAM(kCustomLineWidth, EN_KILLFOCUS), 0);
        ScriptedDialogs::Press(line, kCustomLineEndCustomChooser);
        // By now the shape grid has been opened and closed inside the press above, so the field
        // can show the number chosen there.
        shownArrowhead = ScriptedDialogs::Text(line, kCustomLineEndCustomId);
        ScriptedDialogs::Press(line, IDOK);
    });
    dialogs.Then([&](HWND shapes) {
        ClickItem(shapes, SelectionDialogItem{arrowhead, kShapeItemKind});
        ScriptedDialogs::Press(shapes, IDOK);
    });
    CMainFrame frame;
    CCmdUI ui;
    ui.m_nID = kCommandSmartLineStyles;
    ui.m_nCheck = -1;
    // The update handler is asked first, as a menu does before it lets the command be picked.
    ASSERT_TRUE(RouteFrameCommandTable(frame, kCommandSmartLineStyles, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    ASSERT_TRUE(ui.m_bEnabled);
    // All three dialogs run inside this call, so the values their steps collected can be checked
    // as soon as it returns.
    ASSERT_TRUE(RouteFrameCommandTable(frame, kCommandSmartLineStyles, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[1], kCustomLineDialog);
    EXPECT_EQ(shownArrowhead, std::to_string(arrowhead));
    ASSERT_NE(chosenLine.id, kNoSelectionItem);
    CustomLine line;
    // The line is loaded again by its id, which shows that OK stored the arrowhead and did not
    // merely display it.
    ASSERT_TRUE(line.Load(chosenLine.id));
    ASSERT_EQ(line.GetEndPointStyle(false), kCustomLineEndShapeArrow);
    ASSERT_EQ(line.GetEndPointData(false), arrowhead);

    ASSERT_TRUE(Paint());
    // Three pictures are compared: this one without the line, one with line and arrowhead, and one
    // with the line alone.
    const std::vector<uint32_t> bare = Picture();
    ASSERT_EQ(EntriesInTimeOrder(1, 1).size(), 4u);
    UndoRecordingState = kUndoRecordingOff;
    // Across the first measure, from its start to its last beat.
    SMARTSHAPE made(kSmartShapeCustomLine, int16_t(chosenLine.id));
    made.SetLeftEnd(SsEndPt{1, 1, 0});
    made.SetRightEnd(SsEndPt{1, 1, 3072});
    ASSERT_NE(made.CreateWithMarks(), 0);
    UndoRecordingState = kUndoRecordingOn;

    ASSERT_TRUE(Paint());
    const std::string png = "shape-grid-page-1.png";
    // A picture left by an earlier run must not be read back if writing the new one fails.
    std::remove(png.c_str());
    ASSERT_TRUE(WritePng(png));
    const PageImage page = ReadPngPage(png);
    ASSERT_EQ(page.width, kWidth);
    ASSERT_EQ(page.height, kHeight);
    // The PNG is turned into plain black and white pixels in the same layout as Picture() gives,
    // so that NewInk can compare the two.
    std::vector<uint32_t> withArrowhead(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            withArrowhead[size_t(y) * kWidth + size_t(x)] = page.Dark(x, y) ? 0 : 0xFFFFFF;
    }

    // The smart shape refers to the line by its id, so changing the stored definition and painting
    // again shows the same line without its arrowhead.
    line.SetEndPointStyle(false, kCustomLineEndNone);
    line.SetEndPointData(false, 0);
    UndoRecordingState = kUndoRecordingOff;
    line.Save(chosenLine.id);
    UndoRecordingState = kUndoRecordingOn;
    ASSERT_TRUE(Paint());
    const std::vector<uint32_t> plain = Picture();

    EXPECT_GT(NewInk(bare, plain, 0, 0, kWidth - 1, kHeight - 1), 40) << "the line itself is drawn";
    // The picture without the arrowhead comes first, so what counts as new is the ink that the
    // arrowhead adds.
    const int arrowInk = NewInk(plain, withArrowhead, 0, 0, kWidth - 1, kHeight - 1);
    EXPECT_GT(arrowInk, 200) << "the arrowhead's filled box adds its ink";
    std::remove(png.c_str());
}

}  // namespace shape_grid_end_to_end_test
