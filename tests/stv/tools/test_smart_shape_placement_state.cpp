// The placement dialog's state: kinds, rows and scrolling, remembered
// choices, typed and dragged offsets, Cancel and the factory restore.
#include <gtest/gtest.h>

#include <string>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "../../velmar/db/fresh_documents.h"
#include "stv/tools/smart_shape_placement_dialog.h"
#include "stv/tools/smart_shape_placement_preview.h"
#include "mfc/afxwin.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/main_frame_commands.h"
#include "velmar/options/curve_resolution.h"
#include "velmar/options/slur_options.h"
#include "stv/tools/smart_shape_placement_state.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace {

// Both the remembered dialog choices and the four connection tables are globals that outlive a
// test. The fixture puts them back to their defaults before and after each test, so a test may
// write to them freely and may compare them with the Default tables.
class PlacementStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SmartShapePlacementMemo = SmartShapePlacementMemory();
        ResetSmartShapeConnectionTables();
    }
    void TearDown() override
    {
        SmartShapePlacementMemo = SmartShapePlacementMemory();
        ResetSmartShapeConnectionTables();
    }
};

}  // namespace

TEST_F(PlacementStateTest, SwitchingTheKindSelectsTheFirstRowAndReopeningReturnsToTheLastChoice)
{
    SmartShapePlacementState state;
    state.Open();
    EXPECT_EQ(state.kind, kStylePairSlur);
    // Four rows are visible at a time, so the last useful top row is the row count minus 3: 15
    // slur rows give 12.
    EXPECT_EQ(state.rowCount, 15);
    EXPECT_EQ(state.ScrollMax(), 12);
    ASSERT_TRUE(state.SelectRow(9));
    // Selecting a row outside the visible four scrolls just far enough to show it. Row 9 lands on
    // the fourth visible line, so the top row is 6 and the cursor row is 4 (6 + 4 - 1 = 9).
    EXPECT_EQ(state.topRow, 6);
    EXPECT_EQ(state.cursorRow, 4);
    // The first argument takes the Win32 scroll codes: 0 is a line up, 1 a line down, 3 a page
    // down and 4 a thumb position, the one code here that comes with a position in the second
    // argument.
    EXPECT_TRUE(state.Scroll(0, 0));
    EXPECT_EQ(state.topRow, 5);

    // A change of kind starts over at row 1. The scroll position left from the slurs must not
    // survive, as the new kind may have fewer rows than the old top row.
    state.SelectKind(kStylePairTabSlide);
    EXPECT_EQ(state.selectedRow, 1);
    EXPECT_EQ(state.topRow, 1);
    EXPECT_EQ(state.cursorRow, 1);
    EXPECT_EQ(state.rowCount, 9);
    state.SelectKind(kStylePairSlur);
    ASSERT_TRUE(state.SelectRow(11));
    // By the rule above, selecting row 11 would leave row 8 on top. Moving the thumb to 9 makes
    // the two differ, so the check on the reopened state shows that the scroll position is
    // remembered itself and not worked out again from the row.
    state.Scroll(4, 9);
    EXPECT_TRUE(state.Ok());

    SmartShapePlacementState again;
    again.Open();
    EXPECT_EQ(again.kind, kStylePairSlur);
    EXPECT_EQ(again.selectedRow, 11);
    EXPECT_EQ(again.topRow, 9);
    // Opening on a remembered row must also rebuild the slur context that belongs to it, not just
    // restore the row numbers.
    EXPECT_EQ(again.slurContext.direction, -1);
    EXPECT_EQ(again.slurContext.startConnection, 14);
}

TEST_F(PlacementStateTest, TheScrollRangeIsHeldToTheRowsThatExist)
{
    // The expected maximum is the row count minus 3, but at least 1: 9 tab slide rows give 6, 6
    // bend curve rows give 3, and the single glissando row gives 1. Scrolling is disabled where
    // that maximum is 1, since the top row then has nowhere to go.
    struct Case {
        int32_t kind;
        int32_t max;
        bool enabled;
    };
    for (const Case c : {Case{kStylePairSlur, 12, true}, Case{kStylePairTabSlide, 6, true},
                         Case{kStylePairGlissando, 1, false}, Case{kStylePairBendCurve, 3, true}}) {
        SmartShapePlacementState state;
        state.Open();
        state.SelectKind(c.kind);
        EXPECT_EQ(state.ScrollMax(), c.max) << c.kind;
        EXPECT_EQ(state.ScrollEnabled(), c.enabled) << c.kind;
        // Four page-downs are enough to run into the end of even the longest list, so the top row
        // has to stop at the maximum.
        state.Scroll(3, 0);
        state.Scroll(3, 0);
        state.Scroll(3, 0);
        state.Scroll(3, 0);
        EXPECT_EQ(state.topRow, c.max) << c.kind;
        // The return value tells whether the list moved; at the end a line down changes nothing
        // and gives false.
        EXPECT_FALSE(state.Scroll(1, 0)) << c.kind;
        // A thumb position below the first row is held to 1, because rows are numbered from 1.
        state.Scroll(4, -5);
        EXPECT_EQ(state.topRow, 1) << c.kind;
    }
    SmartShapePlacementState gliss;
    gliss.Open();
    gliss.SelectKind(kStylePairGlissando);
    // A row the kind does not have is refused and the selection stays as it was; stepping past the
    // last row is held in the same way.
    EXPECT_FALSE(gliss.SelectRow(2));
    gliss.MoveSelection(1);
    EXPECT_EQ(gliss.selectedRow, 1);
    EXPECT_EQ(gliss.topRow, 1);
}

TEST_F(PlacementStateTest, SlurRowsSixToEightEditTheStartOnly)
{
    SmartShapePlacementState state;
    state.Open();
    for (int32_t row : {6, 7, 8}) {
        ASSERT_TRUE(state.SelectRow(row));
        EXPECT_TRUE(state.StartEditable()) << row;
        EXPECT_FALSE(state.EndEditable()) << row;
        // An end that cannot be edited has no style behind its fields, so the lookup gives null
        // and callers have to check for it before they write.
        EXPECT_EQ(state.StyleOfItem(kPlacementEndX), nullptr);
        ASSERT_NE(state.StyleOfItem(kPlacementStartX), nullptr);
        // The start region covers the start and middle columns.
        state.ComputeRegions(100, 400, 500, 80, 1.0);
        EXPECT_EQ(state.regions[0].left, 0);
        EXPECT_EQ(state.regions[0].right, 300);
        EXPECT_TRUE(state.regions[1].IsEmpty());
        EXPECT_TRUE(state.regions[2].IsEmpty());
    }
    // Row 1 has two editable ends and so gets three regions. Between 100 and 400 the borders fall
    // at 200 and 300, and the outer regions reach on to the edges of the 500 wide area. With a
    // fixed end the first region instead runs from 0 to 300 and the other two are empty.
    ASSERT_TRUE(state.SelectRow(1));
    state.ComputeRegions(100, 400, 500, 80, 1.0);
    EXPECT_EQ(state.regions[0].right, 200);
    EXPECT_EQ(state.regions[1].left, 200);
    EXPECT_EQ(state.regions[1].right, 300);
    EXPECT_EQ(state.regions[2].right, 500);
    EXPECT_TRUE(state.regions[1].Contains(250, 10));
}

TEST_F(PlacementStateTest, ATypedValueIsStoredByOkWithoutLeavingTheField)
{
    SmartShapePlacementState state;
    state.Open();
    // Typed values wait in the state until something applies them. Two fields are typed in turn
    // here, and the table still holds its default after both.
    state.TypeValue(kPlacementEndY, 12.6);
    state.TypeValue(kPlacementStartX, -3.5);
    EXPECT_EQ(SlurConnectionTable[1].y, DefaultSlurConnectionTable[1].y);
    EXPECT_TRUE(state.Ok());
    // The tables hold whole numbers, so typed values are rounded, with halves going away from
    // zero: 12.6 becomes 13 and -3.5 becomes -4. Row 1 uses style 0 for its start and style 1 for
    // its end, which is why the two values land in different table rows.
    EXPECT_EQ(SlurConnectionTable[1].y, 13);
    EXPECT_EQ(SlurConnectionTable[0].x, -4);
    EXPECT_EQ(state.closing, 1);
}

TEST_F(PlacementStateTest, CancelRestoresAllFourTables)
{
    SmartShapePlacementState state;
    state.Open();
    state.TypeValue(kPlacementStartY, 40);
    // The waiting value has to go into the slur table before the kind changes; applied afterwards
    // it would be written to a style of the new kind.
    state.SelectKind(kStylePairTabSlide);  // the typed value is applied first
    EXPECT_EQ(SlurConnectionTable[0].y, 40);
    EXPECT_TRUE(state.StepEnd(5, 6));
    state.SelectKind(kStylePairGlissando);
    EXPECT_TRUE(state.StepBoth(0, 9));
    state.SelectKind(kStylePairBendCurve);
    ASSERT_TRUE(state.SelectRow(5));
    EXPECT_TRUE(state.StepStart(2, 0));
    // Cancel returns false where Ok returns true, and the dialog's run function reports the same
    // to its caller. One edit has been made under each kind by now, so all four tables have to be
    // put back, not just the one on show.
    EXPECT_FALSE(state.Cancel());
    // The defaults are the expected contents only because the tables held them when Open ran.
    // Cancel goes back to the values found on opening, as the dialog test that starts from 9
    // shows.
    EXPECT_EQ(std::memcmp(SlurConnectionTable, DefaultSlurConnectionTable, sizeof(SlurConnectionTable)), 0);
    EXPECT_EQ(std::memcmp(TabSlideConnectionTable, DefaultTabSlideConnectionTable, sizeof(TabSlideConnectionTable)),
              0);
    EXPECT_EQ(
        std::memcmp(GlissandoConnectionTable, DefaultGlissandoConnectionTable, sizeof(GlissandoConnectionTable)), 0);
    EXPECT_EQ(
        std::memcmp(BendCurveConnectionTable, DefaultBendCurveConnectionTable, sizeof(BendCurveConnectionTable)), 0);
    // Cancel undoes the offsets but not the navigation: the kind and row last looked at are
    // remembered for the next opening.
    EXPECT_EQ(SmartShapePlacementMemo.kind, kStylePairBendCurve);
    EXPECT_EQ(SmartShapePlacementMemo.row, 5);
}

TEST_F(PlacementStateTest, TheFactoryRestoreTouchesOnlyTheEditableEnds)
{
    SmartShapePlacementState state;
    state.Open();
    ASSERT_TRUE(state.SelectRow(6));  // start style 22, end style 9 not editable
    // The three values are written straight into the table to cover the three cases: the editable
    // start of the selected row, its fixed end, and a style that belongs to another row. Only the
    // first may return to its factory value.
    SlurConnectionTable[22].x = 99;
    SlurConnectionTable[9].x = 98;
    SlurConnectionTable[0].x = 97;
    state.RestoreFactory();
    EXPECT_EQ(SlurConnectionTable[22], DefaultSlurConnectionTable[22]);
    EXPECT_EQ(SlurConnectionTable[9].x, 98);
    EXPECT_EQ(SlurConnectionTable[0].x, 97);
}

TEST_F(PlacementStateTest, DragStepsRefuseAZeroStepAndMoveOnlyEditableEnds)
{
    SmartShapePlacementState state;
    state.Open();
    const SSCONNECTROW before = SlurConnectionTable[0];
    // A step of zero in both directions reports false, so a mouse move that goes nowhere is not
    // taken for a change.
    EXPECT_FALSE(state.StepStart(0, 0));
    EXPECT_FALSE(state.StepBoth(0, 0));
    EXPECT_EQ(SlurConnectionTable[0], before);
    EXPECT_TRUE(state.StepStart(3, -2));
    EXPECT_EQ(SlurConnectionTable[0].x, before.x + 3);
    EXPECT_EQ(SlurConnectionTable[0].y, before.y - 2);
    // Moving both ends together is vertical only: the 7 is dropped and x stays at +3 from the step
    // before, while y goes from -2 to +2 and the end's y rises by the same 4.
    EXPECT_TRUE(state.StepBoth(7, 4));
    EXPECT_EQ(SlurConnectionTable[0].x, before.x + 3);
    EXPECT_EQ(SlurConnectionTable[0].y, before.y + 2);
    EXPECT_EQ(SlurConnectionTable[1].y, DefaultSlurConnectionTable[1].y + 4);
    // A row whose end is fixed: the end step is accepted and changes nothing.
    ASSERT_TRUE(state.SelectRow(7));
    // Style 3 is the fixed end of row 7. The whole row is copied so that a change to either
    // coordinate would show.
    const SSCONNECTROW fixedEnd = SlurConnectionTable[3];
    EXPECT_TRUE(state.StepEnd(5, 5));
    EXPECT_TRUE(state.StepBoth(0, 5));
    EXPECT_EQ(SlurConnectionTable[3], fixedEnd);
}

TEST(PlacementPreview, NotesAreSpacedEvenlyAndASingleNoteIsCentred)
{
    // The notes share the width left over beside one note: 400 - 20 = 380, divided by the count
    // minus 1. The second of three is at 380 / 2 = 190. With one note or none that divisor would
    // be zero or negative, so those cases give the centre, also 190.
    EXPECT_EQ(PlacementPreviewNoteX(400, 20, 2, 0), 0);
    EXPECT_EQ(PlacementPreviewNoteX(400, 20, 2, 1), 380);
    EXPECT_EQ(PlacementPreviewNoteX(400, 20, 3, 1), 190);
    EXPECT_EQ(PlacementPreviewNoteX(400, 20, 1, 0), 190);
    EXPECT_EQ(PlacementPreviewNoteX(400, 20, 0, 0), 190);
}

namespace smart_shape_placement_dialog_test {

// The script of the current test. It is called while the modal dialog is up, and has to end with a
// press of OK or Cancel so that the run can return.
std::function<void(HWND)> Driver;
// The hook takes a plain function pointer, which cannot hold a lambda with captures, so this
// function passes the call on to Driver. An empty Driver leaves the dialog alone.
void Drive(HWND dialog, int, void*)
{
    if (Driver)
        Driver(dialog);
}

// The dialog window over the state, run with a scripted user.
class PlacementDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        // The library handle is a global that other code shares, so the old value is kept here and
        // put back by TearDown once the test's own library has been freed.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        SmartShapePlacementMemo = SmartShapePlacementMemory();
        // This has to follow the reset of the memory, which would overwrite it. In this unit the
        // fields hold the table's own numbers, so a test can type 17 and expect 17 in the table.
        SmartShapePlacementMemo.unit = kUnitVvpu;
        ResetSmartShapeConnectionTables();
        StvSetModalDialogDriver(&Drive, nullptr);
    }
    void TearDown() override
    {
        // The script may hold references to locals of the test body, which are gone by now, so it
        // is dropped before anything else.
        Driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        SmartShapePlacementMemo = SmartShapePlacementMemory();
        ResetSmartShapeConnectionTables();
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        CloseFreshDocuments({1});
    }
    // Sends the dialog the message a clicked button would send. SendMessage returns after the
    // message has been handled, so a test can check the effect on the next line.
    static void Press(HWND dialog, int item)
    {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
    }
    // CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
    // hand. Kinds count from 1 and combo box entries from 0: kind 3, the glissando, is entry 2.
    static void ChooseKind(HWND dialog, int kind)
    {
        SendDlgItemMessageA(dialog, 19, CB_SETCURSEL, WPARAM(kind - 1), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(19, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 19)));
    }
    static bool Shown(HWND dialog, int item) { return IsWindowVisible(GetDlgItem(dialog, item)) != FALSE; }
    static bool Enabled(HWND dialog, int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE; }
    HMODULE keptLibrary = nullptr;
};

TEST_F(PlacementDialogTest, TheWindowShowsTheKindAndItsValuesAndOkStoresATypedValueInOneStep)
{
    Driver = [](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageA(dialog, 19, CB_GETCURSEL, 0, 0), 0) << "the slur";
        EXPECT_TRUE(Enabled(dialog, 16)) << "fifteen rows scroll";
        // GetDlgItemInt returns an unsigned value even when it reads a signed number. The expected
        // value is cast the same way so that a negative offset still compares equal.
        EXPECT_EQ(GetDlgItemInt(dialog, 5, nullptr, TRUE), UINT(DefaultSlurConnectionTable[0].x));
        // Typed, then OK without leaving the field.
        SetDlgItemTextA(dialog, 7, "17");
        Press(dialog, IDOK);
    };
    const uint32_t before = GetLastUndoTransactionNumber();
    ASSERT_TRUE(RunSmartShapePlacementDialog(nullptr));
    EXPECT_EQ(SlurConnectionTable[0].y, 17);
    // OK records an undo transaction of its own, recognised by a new number and by the placement
    // dialog's undo id.
    EXPECT_NE(GetLastUndoTransactionNumber(), before);
    EXPECT_EQ(DocUndoInfo(GetLastUndoTransactionNumber()).undoId, kSmartShapePlacementUndoId);
    // The current state exists only while the dialog runs, so pointers and references to it must
    // not be kept beyond the script.
    EXPECT_EQ(GetCurrentPlacementState(), nullptr);
}

TEST_F(PlacementDialogTest, TheGlissandoHasOneRowAndSlurRowSixEditsTheStartOnly)
{
    Driver = [](HWND dialog) {
        ChooseKind(dialog, 3);
        EXPECT_FALSE(Enabled(dialog, 16));
        ASSERT_NE(GetCurrentPlacementState(), nullptr);
        EXPECT_EQ(GetCurrentPlacementState()->selectedRow, 1);
        ChooseKind(dialog, 1);
        // A click on the second row of the list once it shows rows 5-8.
        HWND list = GetDlgItem(dialog, 15);
        // Scroll code 4 with position 5 puts row 5 on top.
        SendMessageA(list, WM_VSCROLL, MAKEWPARAM(4, 5), 0);
        RECT client{};
        GetClientRect(list, &client);
        // Four rows share the height, so the middle of the second is at 3/8 of it. With row 5 on
        // top, a click there selects row 6.
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, client.bottom * 3 / 8));
        EXPECT_EQ(GetCurrentPlacementState()->selectedRow, 6);
        EXPECT_TRUE(Shown(dialog, 5));
        // Row 6 has a fixed end, so its end controls are hidden or disabled while the start field
        // stays in view.
        EXPECT_FALSE(Shown(dialog, 9));
        EXPECT_FALSE(Enabled(dialog, 11));
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunSmartShapePlacementDialog(nullptr));
    // Reopened: the last kind, row and scroll position.
    Driver = [](HWND dialog) {
        ASSERT_NE(GetCurrentPlacementState(), nullptr);
        EXPECT_EQ(GetCurrentPlacementState()->selectedRow, 6);
        EXPECT_EQ(GetCurrentPlacementState()->topRow, 5);
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunSmartShapePlacementDialog(nullptr));
}

TEST_F(PlacementDialogTest, ATabSlideRowIsDescribedByItsTextFromTheResourceLibrary)
{
    std::string first, other, slur;
    // The texts are copied into strings of the test body, because the dialog's controls are gone
    // by the time they are compared.
    Driver = [&](HWND dialog) {
        char text[256] = "";
        GetDlgItemTextA(dialog, 20, text, int(sizeof text));
        slur = text;
        ChooseKind(dialog, 2);
        GetDlgItemTextA(dialog, 20, text, int(sizeof text));
        first = text;
        HWND list = GetDlgItem(dialog, 15);
        RECT client{};
        GetClientRect(list, &client);
        // The third row of four.
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, client.bottom * 5 / 8));
        GetDlgItemTextA(dialog, 20, text, int(sizeof text));
        other = text;
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunSmartShapePlacementDialog(nullptr));
    EXPECT_EQ(slur, "") << "only tab slides are described";
    EXPECT_EQ(first, "Slide up from below, ending above");
    EXPECT_EQ(other, "Slide down from above, ending above");
}

TEST_F(PlacementDialogTest, CancelPutsBackWhatWasTypedDraggedAndRestored)
{
    // A value set before the dialog opens separates the two ways back: the factory button gives
    // the default, while Cancel has to return to this 9.
    SlurConnectionTable[0].x = 9;
    Driver = [](HWND dialog) {
        SetDlgItemTextA(dialog, 5, "30");
        // Leaving the field is played by sending EN_KILLFOCUS by hand. Unlike a value still being
        // typed, this one goes into the table at once, with the dialog open.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 5)));
        EXPECT_EQ(SlurConnectionTable[0].x, 30);
        Press(dialog, 3);  // the factory values of the editable ends
        EXPECT_EQ(SlurConnectionTable[0].x, DefaultSlurConnectionTable[0].x);
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunSmartShapePlacementDialog(nullptr));
    EXPECT_EQ(SlurConnectionTable[0].x, 9);
}

// The preview of slur row 1 is written as a picture: white ground with the
// notes and the slur in ink; dragging its start moves the start style.
TEST_F(PlacementDialogTest, ThePreviewShowsTheNotesAndTheShapeAndItsStartIsDragged)
{
    Driver = [](HWND dialog) {
        HWND preview = GetDlgItem(dialog, 14);
        RECT client{};
        GetClientRect(preview, &client);
        HDC dc = GetDC(preview);
        // Painting straight into the window's device context leaves the pixels ready to read,
        // without waiting for a paint message.
        PaintPlacementPreview(*GetCurrentPlacementState(), dc, client.right, client.bottom);
        int dark = 0;
        for (int y = 0; y < client.bottom; y += 2)
            for (int x = 0; x < client.right; x += 2)
                dark += GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
        EXPECT_GT(dark, 20);
        EXPECT_TRUE(StvGdiWritePng(dc, "smart-shape-placement-preview.png"));
        ReleaseDC(preview, dc);

        POINT start{};
        POINT end{};
        ASSERT_TRUE(PlacementPreviewEnds(*GetCurrentPlacementState(), client.right, client.bottom, &start, &end));
        const int16_t before = SlurConnectionTable[0].x;
        // Press, move and release form one drag of 40 pixels to the right. The test asks only that
        // x grows, since the pixels are converted to table units on the way.
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
        SendMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 40, start.y));
        SendMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(start.x + 40, start.y));
        EXPECT_GT(SlurConnectionTable[0].x, before);
        // The start field has to follow the drag. The cast to int16_t brings a negative number
        // back from the unsigned result.
        EXPECT_EQ(int16_t(GetDlgItemInt(dialog, 5, nullptr, TRUE)), SlurConnectionTable[0].x);
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunSmartShapePlacementDialog(nullptr));
    std::FILE* file = std::fopen("smart-shape-placement-preview.png", "rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    // A PNG file begins with an eight byte signature whose second to fourth bytes are the letters
    // PNG.
    EXPECT_EQ(signature[1], 'P');
    EXPECT_EQ(signature[2], 'N');
    EXPECT_EQ(signature[3], 'G');
}

// The preview's notes are drawn by entry drawing: their reports are caught
// for the first and last example note (entry numbers 1 and 2), the only
// note of a one-note bend curve (4) stands for both, and the shape's ends
// sit on them.
TEST_F(PlacementDialogTest, ThePreviewCatchesTheReportsOfItsExampleNotes)
{
    Driver = [](HWND dialog) {
        SmartShapePlacementState& state = *GetCurrentPlacementState();
        HWND preview = GetDlgItem(dialog, 14);
        RECT client{};
        GetClientRect(preview, &client);
        HDC dc = GetDC(preview);
        PlacementPreviewLayout layout;
        ASSERT_TRUE(DrawPlacementPreview(state, dc, client.right, client.bottom, &layout));
        ASSERT_TRUE(layout.reported[0]);
        ASSERT_TRUE(layout.reported[1]);
        EXPECT_EQ(layout.reports[0].entryNumber, 1);
        EXPECT_EQ(layout.reports[1].entryNumber, 2);
        ASSERT_TRUE(layout.ends);
        EXPECT_LT(layout.start.x, layout.end.x) << "from the first note to the last";
        EXPECT_GT(layout.start.x, 0);
        EXPECT_LT(layout.end.x, client.right);
        // The bend curve's single note.
        ChooseKind(dialog, 4);
        // The row is changed on the state, not through the list. That is enough here, since the
        // drawing function is given the state directly.
        ASSERT_TRUE(state.SelectRow(5));
        ASSERT_TRUE(DrawPlacementPreview(state, dc, client.right, client.bottom, &layout));
        EXPECT_EQ(layout.reports[0].entryNumber, 4);
        EXPECT_EQ(layout.reports[1].entryNumber, 4);
        // A row the kind does not have draws the ground only.
        state.selectedRow = 7;
        EXPECT_FALSE(DrawPlacementPreview(state, dc, client.right, client.bottom, &layout));
        // The same layout is used for each call and still held the ends of the last drawing, so a
        // refused drawing has to clear them.
        EXPECT_FALSE(layout.ends);
        ReleaseDC(preview, dc);
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunSmartShapePlacementDialog(nullptr));
}

// The tablature situations show fret numbers where the notes stand: the
// first tablature slur row's preview holds ink in a band around each of its
// two notes, the fret is the example's pitch value, and the picture is
// written beside the test. The bend curves' notes carry their markings:
// counted down from the end for the rows numbered from the end, and a
// single note of its own.
TEST_F(PlacementDialogTest, TheTablatureRowsShowFretNumbersAndTheBendCurvesTheirMarkings)
{
    // The numbers' font slot names a text font the test registers.
    constexpr int16_t kFretTestFont = 31021;
    ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kFretTestFont, 0x2001, 0, "DejaVu Sans"));
    // The fixture does not reset the default fonts, so this slot is saved here and put back after
    // the run.
    const FONTSPEC keptFont = DefaultFonts[28];
    DefaultFonts[28] = FONTSPEC{kFretTestFont, 11, 0};
    Driver = [](HWND dialog) {
        SmartShapePlacementState& state = *GetCurrentPlacementState();
        HWND preview = GetDlgItem(dialog, 14);
        RECT client{};
        GetClientRect(preview, &client);
        HDC dc = GetDC(preview);
        ASSERT_TRUE(state.SelectRow(14));
        const PlacementExample* example = GetPlacementExample(1, 14);
        ASSERT_NE(example, nullptr);
        ASSERT_TRUE(example->notes[0].tablature);
        EXPECT_EQ(PlacementExampleFret(example->notes[0]), 5);
        EXPECT_EQ(PlacementExampleFret(GetPlacementExample(1, 15)->notes[0]), 0);
        PlacementPreviewLayout layout;
        ASSERT_TRUE(DrawPlacementPreview(state, dc, client.right, client.bottom, &layout));
        ASSERT_TRUE(layout.ends);
        EXPECT_EQ(layout.bends[0].kind, 0) << "slurs carry no bend marking";
        // Below the shape's ends, where only the numbers stand.
        const auto inkAround = [&](int32_t centre) {
            int dark = 0;
            for (int y = std::max<int>(0, layout.start.y + 8); y < client.bottom; ++y)
                for (int x = std::max(0, centre - 40); x < std::min<int>(client.right, centre + 40); ++x)
                    dark += (GetPixel(dc, x, y) & 0xFF) < 0x80 ? 1 : 0;
            return dark;
        };
        EXPECT_GT(inkAround(layout.start.x), 20) << "the first fret number";
        EXPECT_GT(inkAround(layout.end.x), 20) << "the last fret number";
        EXPECT_TRUE(StvGdiWritePng(dc, "smart-shape-placement-tablature-row.png"));

        ChooseKind(dialog, 4);
        struct {
            int32_t row;
            int32_t counts[2];
        } const bends[] = {{1, {1, 2}}, {3, {2, 1}}, {5, {1, 0}}};
        for (const auto& b : bends) {
            ASSERT_TRUE(state.SelectRow(b.row));
            ASSERT_TRUE(DrawPlacementPreview(state, dc, client.right, client.bottom, &layout));
            const STYLE_PAIR* pair = state.Pair();
            ASSERT_NE(pair, nullptr);
            const int32_t endStyle = pair->GetStyleIndex(1);
            // The expected marking follows from the row's style pair: kind 1 if the end style is 5
            // or 7 or the start style is 4, and kind 4 otherwise. The conditions are joined before
            // the choice is made, so a start style of 4 gives 1 whatever the end style is.
            const int32_t kind = endStyle == 5 || endStyle == 7 || pair->GetStyleIndex(0) == 4 ? 1 : 4;
            EXPECT_EQ(layout.bends[0].kind, kind) << b.row;
            EXPECT_EQ(layout.bends[0].count, b.counts[0]) << b.row;
            EXPECT_EQ(layout.bends[1].count, b.counts[1]) << b.row;
        }
        ReleaseDC(preview, dc);
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunSmartShapePlacementDialog(nullptr));
    DefaultFonts[28] = keptFont;
    std::FILE* file = std::fopen("smart-shape-placement-tablature-row.png", "rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[4] = {};
    EXPECT_EQ(std::fread(signature, 1, 4, file), 4u);
    std::fclose(file);
    EXPECT_EQ(signature[1], 'P');
}

// Every row of every kind has its example, and no kind more.
TEST(PlacementExamples, EachRowHasItsExampleNotes)
{
    const struct {
        int32_t kind;
        int32_t rows;
    } kinds[] = {{1, 15}, {2, 9}, {3, 1}, {4, 6}};
    for (const auto& k : kinds) {
        for (int32_t row = 1; row <= k.rows; ++row) {
            EXPECT_NE(GetPlacementExample(k.kind, row), nullptr) << k.kind << " " << row;
        }
        // Rows count from 1, so both the row after the last and row 0 have to give null instead of
        // a neighbouring example.
        EXPECT_EQ(GetPlacementExample(k.kind, k.rows + 1), nullptr) << k.kind;
        EXPECT_EQ(GetPlacementExample(k.kind, 0), nullptr) << k.kind;
    }
    // Slur rows 11 and 12 start on a grace note; bend curves 3 and 4 count
    // from the end, 5 and 6 bend one note.
    EXPECT_TRUE(GetPlacementExample(1, 11)->notes[0].flags & 0x800000u);
    EXPECT_EQ(GetPlacementExample(4, 3)->count, -1);
    EXPECT_EQ(GetPlacementExample(4, 5)->count, 1);
    EXPECT_TRUE(GetPlacementExample(2, 1)->staff);
    EXPECT_FALSE(GetPlacementExample(1, 1)->staff);
    EXPECT_EQ(GetPlacementExample(2, 5)->notes[0].alteration, -1);
}

// Each row of the list shows its situation picture from the resource
// library (160-174 slurs, 180-188 slides, 200 the glissando, 210-215 bend
// curves).
TEST_F(PlacementDialogTest, EachListRowShowsItsSituationPicture)
{
    // Each entry is the first picture number of a kind and its number of rows. The pictures run on
    // without a gap, so 160 with 15 rows covers 160 to 174.
    const struct {
        int32_t first;
        int32_t rows;
    } pictures[] = {{160, 15}, {180, 9}, {200, 1}, {210, 6}};
    for (const auto& kind : pictures) {
        for (int32_t id = kind.first; id < kind.first + kind.rows; ++id) {
            HBITMAP picture = LoadBitmapA(reinterpret_cast<HINSTANCE>(ResourceLibraryHandle), MAKEINTRESOURCEA(id));
            EXPECT_NE(picture, nullptr) << id;
            // The caller owns a bitmap from LoadBitmapA and has to delete it.
            if (picture)
                DeleteObject(picture);
        }
    }
    Driver = [](HWND dialog) {
        HWND list = GetDlgItem(dialog, 15);
        // RDW_UPDATENOW makes the list paint before the call returns; otherwise the pixels read
        // below could be from before the pictures were drawn.
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT client{};
        GetClientRect(list, &client);
        HDC dc = GetDC(list);
        // Ink inside the second row, away from the selection frame of the
        // first.
        const int32_t rowHeight = client.bottom / 4;
        int ink = 0;
        // The 5 pixel margin on each side keeps the row's borders out of the count, so the ink
        // comes from the picture.
        for (int y = rowHeight + 5; y < 2 * rowHeight - 5; ++y)
            for (int x = 5; x < client.right - 5; ++x)
                ink += (GetPixel(dc, x, y) & 0xFF) < 0x80 ? 1 : 0;
        EXPECT_GT(ink, 10) << "the second row's picture";
        ReleaseDC(list, dc);
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunSmartShapePlacementDialog(nullptr));
}

// For the run curves are flattened at the finest resolution and slurs do not
// bend round obstacles; both are back before OK stores the options.
TEST_F(PlacementDialogTest, TheRunsOwnSettingsAreGoneBeforeTheOptionsAreStored)
{
    // Both settings start out different from what the dialog uses during its run, so the checks
    // inside the script and after it can tell the two apart.
    SetCurveResolution(16);
    SlurOptions.avoidCollisions = true;
    Driver = [](HWND dialog) {
        EXPECT_EQ(GetCurveResolution(), 128);
        EXPECT_FALSE(SlurOptions.avoidCollisions);
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(RunSmartShapePlacementDialog(nullptr));
    EXPECT_EQ(GetCurveResolution(), 16);
    EXPECT_TRUE(SlurOptions.avoidCollisions);
    // A second run ends with Cancel, as the settings have to come back on that way out too. 100 is
    // still below 128, so it is raised for the run and returns afterwards.
    SetCurveResolution(100);
    Driver = [](HWND dialog) {
        EXPECT_EQ(GetCurveResolution(), 128) << "raised to at least 128";
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunSmartShapePlacementDialog(nullptr));
    EXPECT_EQ(GetCurveResolution(), 100);
    // The fixture leaves these two globals alone, so the test puts them back to their defaults
    // itself.
    ResetSlurOptions();
    SetCurveResolution(kDefaultCurveResolution);
}

// The score window's Edit menu opens the dialog while a score is open.
TEST_F(PlacementDialogTest, TheMenuCommandOpensTheDialog)
{
    CMainFrame frame;
    CCmdUI ui;
    ui.m_nID = kSmartShapePlacementCommand;
    ui.m_nCheck = -1;
    // The update request asks whether the command is available, with the CCmdUI carrying the
    // answer back. It comes out enabled here because the fixture has opened a document.
    EXPECT_TRUE(RouteFrameCommandTable(frame, kSmartShapePlacementCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_TRUE(ui.m_bEnabled);
    int runs = 0;
    Driver = [&runs](HWND dialog) {
        ++runs;
        Press(dialog, IDCANCEL);
    };
    // The dialog is modal and runs inside this call, so the script has finished and the counter
    // stands at 1 when the call returns.
    EXPECT_TRUE(RouteFrameCommandTable(frame, kSmartShapePlacementCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(runs, 1);
}

}  // namespace smart_shape_placement_dialog_test
