// The slur contour dialog: the fields of a span kind, typed insets, the
// handle's geometry and a drag, Default for one kind, Cancel for all four,
// OK keeping the table as document options, the unit change, and the
// editor's and preview's pictures.
#include "stv/dialogs/slur_contour_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "support/screen_surface.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/font_table.h"
#include "velmar/options/document_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace slur_contour_dialog_test {

// Borrowed pointer to the callback that Run holds as its parameter. It is good only while Run is
// on the stack, so a dialog has to be opened through Run and not by a direct call.
std::function<void(HWND)>* g_person = nullptr;

// Adapter from the plain function pointer that the modal hook takes to the callback, which can
// capture a test's locals. It dereferences g_person without a check, so Run sets the pointer
// before it installs this function.
void Driver(HWND dialog, int, void*)
{
    (*g_person)(dialog);
}

// The span table, the dialog's remembered kind and unit, and the measurement unit outlive a test.
// SetUp therefore keeps the last three and starts from known values, and TearDown puts them back
// and resets the table to its defaults.
class SlurContourDialog : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        ResetSlurShapeBySpanTable();
        // Read before the next lines overwrite them; TearDown has no other source for these
        // values.
        keptDialogKind = GetSlurContourDialogKind();
        keptDialogUnit = GetSlurContourDialogUnit();
        // Kind 0 is what the dialog opens on when a test sets nothing else. A remembered unit of 0
        // makes it take the program's measurement unit, which becomes inches two lines below.
        SetSlurContourDialogMemory(0, 0);
        keptUnit = GetMeasurementUnit();
        SetMeasurementUnit(kUnitInches);
    }
    void TearDown() override
    {
        // The hook goes first, so that no dialog can reach Driver once g_person is null.
        StvSetModalDialogDriver(nullptr, nullptr);
        g_person = nullptr;
        SetMeasurementUnit(keptUnit);
        SetSlurContourDialogMemory(keptDialogKind, keptDialogUnit);
        ResetSlurShapeBySpanTable();
        FreeResourceLibrary();
        UndoEditDocument::TearDown();
    }
    // Returns what the dialog returns: true after OK, false after Cancel. The run is modal, so the
    // callback's work is finished and its captured locals are filled when this returns. The
    // parameter is taken by value and outlives the dialog it serves.
    bool Run(std::function<void(HWND)> person)
    {
        g_person = &person;
        StvSetModalDialogDriver(Driver, nullptr);
        return RunSlurContourDialog();
    }
    static void SelectKind(HWND dialog, int kind)
    {
        // Combo items count from 1 and kinds from 0, so kind 2 is item 3.
        SetComboSel(dialog, kSlurContourKindCombo, kind + 1);
        // Setting a selection from code sends no CBN_SELCHANGE, so the notification is sent by
        // hand. Without it the dialog would go on showing the previous kind.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSlurContourKindCombo, CBN_SELCHANGE), 0);
    }
    // Stands for typing into a field and leaving it. SetDlgItemTextA does not move the focus, so
    // the EN_KILLFOCUS on which the dialog takes the value has to be sent as well.
    static void Type(HWND dialog, int item, const char* text)
    {
        SetDlgItemTextA(dialog, item, text);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, EN_KILLFOCUS), 0);
    }
    static std::string Text(HWND dialog, int item)
    {
        char text[80] = "";
        GetDlgItemTextA(dialog, item, text, int(sizeof text));
        return text;
    }

    MeasurementUnit keptUnit = kUnitInches;
    int32_t keptDialogKind = 0;
    int32_t keptDialogUnit = 0;
};

TEST_F(SlurContourDialog, KindOneShowsTwentyFivePercentAndASpanOfOneInch)
{
    // Kind 1 is 288 VVPU wide, which is 1 inch or 72 points; the label checks here and in the unit
    // test rest on that.
    SetSlurContourDialogMemory(1, 0);
    double inset = 0;
    std::string label;
    ASSERT_FALSE(Run([&](HWND dialog) {
        inset = GetDlgItemDouble(dialog, kSlurContourInset);
        label = Text(dialog, kSlurContourSpanLabel);
        // Posted and not sent, so the dialog closes from its own message loop after this callback
        // has returned. The other callbacks of this fixture end in the same way.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_DOUBLE_EQ(inset, 25.0);
    EXPECT_EQ(label, "(1 inch)");
    EXPECT_EQ(GetSlurContourDialogUnit(), kUnitInches) << "the first run takes the program's unit";
}

TEST_F(SlurContourDialog, TypingThirtyStoresSixHundredFourteenAndOkKeepsItAsADocumentOption)
{
    SetSlurContourDialogMemory(1, 0);
    int16_t stored = 0;
    ASSERT_TRUE(Run([&](HWND dialog) {
        Type(dialog, kSlurContourInset, "30");
        // Read while the dialog is still open: the table takes the value as soon as the field is
        // left, not at OK.
        stored = SlurShapeBySpanTable[1].inset;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(stored, 614) << "30 x 2048 / 100 = 614.4";
    EXPECT_EQ(SlurShapeBySpanTable[1].inset, 614);
    // Wipes the table in memory, so that the 614 found after loading can only have come from the
    // document's options.
    ResetSlurShapeBySpanTable();
    ASSERT_TRUE(LoadSlurShapeBySpanTable());
    EXPECT_EQ(SlurShapeBySpanTable[1].inset, 614);
    EXPECT_EQ(GetSlurContourDialogKind(), 1) << "the kind is remembered";
}

TEST_F(SlurContourDialog, DefaultRestoresOneKindAndCancelRestoresAllFour)
{
    ASSERT_TRUE(Run([&](HWND dialog) {
        // No kind is selected yet, so this goes to kind 0, the one set in SetUp. 10 x 2048 / 100 =
        // 204.8 is stored as 205, which shows rounding to the nearest whole number.
        Type(dialog, kSlurContourInset, "10");
        SelectKind(dialog, 2);
        Type(dialog, kSlurContourInset, "40");
        // Acts on the selected kind alone: row 2 loses its 40 percent while row 0 keeps the 10
        // typed before.
        SendMessageA(dialog, WM_COMMAND, kSlurContourDefault, 0);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(SlurShapeBySpanTable[0].inset, 205) << "10 percent of 2048";
    EXPECT_EQ(SlurShapeBySpanTable[2], DefaultSlurShapeBySpanTable[2]);

    // Taken after the first run, so row 0 holds 205 here. Cancel has to bring back the values from
    // the dialog's opening, which a reset to the defaults would not do.
    const SlurSpanRow before[4] = {SlurShapeBySpanTable[0], SlurShapeBySpanTable[1], SlurShapeBySpanTable[2],
                                   SlurShapeBySpanTable[3]};
    EXPECT_FALSE(Run([&](HWND dialog) {
        // Every row is changed before Cancel, so restoring just the kind on show would leave three
        // rows wrong.
        for (int kind = 0; kind < 4; ++kind) {
            SelectKind(dialog, kind);
            Type(dialog, kSlurContourInset, "50");
            Type(dialog, kSlurContourHeight, "0.5");
        }
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(SlurShapeBySpanTable[kind], before[kind]) << kind;
}

TEST_F(SlurContourDialog, ChangingTheUnitConvertsTheTextButNotTheValues)
{
    SetSlurContourDialogMemory(1, kUnitInches);
    std::string inches, points, label;
    ASSERT_TRUE(Run([&](HWND dialog) {
        // The height of 60 VVPU is 60 / 288 inch, about 0.208, which a short text can't hold
        // exactly.
        inches = Text(dialog, kSlurContourHeight);
        SetComboSel(dialog, kSlurContourUnitCombo, kUnitPoints);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSlurContourUnitCombo, CBN_SELCHANGE), 0);
        points = Text(dialog, kSlurContourHeight);
        label = Text(dialog, kSlurContourSpanLabel);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_NE(inches, points);
    // Compares two characters only, so decimals or a unit name after the 15 do not matter.
    EXPECT_EQ(points.substr(0, 2), "15") << "60 VVPU are 15 points";
    EXPECT_EQ(label, "(72 points)");
    // The whole row must be unchanged. Reading the converted text back could shift it: 0.208 inch
    // would be 59.9 VVPU and not 60.
    EXPECT_EQ(SlurShapeBySpanTable[1], DefaultSlurShapeBySpanTable[1]);
    EXPECT_EQ(GetSlurContourDialogUnit(), kUnitPoints);
}

// Pure arithmetic on the layout, with no window or document, hence TEST and not the fixture.
TEST(SlurEditorGeometry, TheHandleStraightAboveTheRightEndIsAFullInset)
{
    const SlurSpanRow row = DefaultSlurShapeBySpanTable[1];
    // The first two arguments are the editor's size in VVPU at 100 percent. Width and height each
    // allow a zoom, and the smaller one wins so that the contour fits both ways.
    const SlurEditorLayout layout = LayOutSlurEditor(1000, 300, 1, row);
    // x: 1000 x 7/8 x 100 / 288 = 304; y: 150 x 100 / 60 = 250.
    EXPECT_EQ(layout.zoom, 250);
    EXPECT_EQ(layout.rightX - layout.leftX, 288);
    int32_t x = 0, y = 0;
    SlurHandlePosition(layout, row, &x, &y);
    // The inset is a share of the span in 2048ths: 25 percent of 288 is 72. The handle's y counts
    // upward from the ends, so the height of 60 is added.
    EXPECT_EQ(x, layout.leftX + 72);
    EXPECT_EQ(y, layout.endY + 60);
    SlurSpanRow moved = row;
    // The inverse of SlurHandlePosition. The handle is 288 of 288 units from the left end, giving
    // 2048, and 90 units above the ends, giving a height of 90.
    SlurRowFromHandle(layout, layout.rightX, layout.endY + 90, &moved);
    EXPECT_EQ(moved.inset, 2048);
    EXPECT_EQ(moved.height, 90);
    // A huge editor would allow a far larger zoom; the result stops at the upper limit.
    EXPECT_EQ(LayOutSlurEditor(100000, 100000, 0, DefaultSlurShapeBySpanTable[0]).zoom, kSlurEditorMaxZoom);
}

TEST_F(SlurContourDialog, DraggingTheHandleChangesTheFieldsAndBothControlsShowTheContour)
{
    // With VVPU as the dialog's unit, the height field shows the number that the table stores.
    SetSlurContourDialogMemory(1, kUnitVvpu);
    double insetBefore = 0, insetAfter = 0;
    int16_t heightAfter = 0;
    RECT editorInk{}, previewInk{};
    ASSERT_TRUE(Run([&](HWND dialog) {
        HWND editor = GetDlgItem(dialog, kSlurContourEditor);
        // Both pictures are measured before the drag, so they show the contour as the dialog
        // opened with it.
        editorInk = WindowInkBox(editor);
        previewInk = WindowInkBox(GetDlgItem(dialog, kSlurContourPreview));
        insetBefore = GetDlgItemDouble(dialog, kSlurContourInset);
        // The handle lies where the layout puts it: find it as the darkest
        // small box, here by pressing on its expected device point.
        RECT client{};
        GetClientRect(editor, &client);
        int32_t w100 = 0, h100 = 0;
        HDC dc = GetDC(editor);
        ASSERT_TRUE(GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false));
        // The layout needs the client size at 100 percent in order to choose its zoom, so the size
        // is measured in a first output, and the handle is converted in a second one at the chosen
        // zoom.
        w100 = GlobalGState.DevToVvpuX(client.right);
        h100 = GlobalGState.DevToVvpuY(client.bottom);
        GlobalGState.EndOutput();
        const SlurEditorLayout layout = LayOutSlurEditor(w100, h100, 1, SlurShapeBySpanTable[1]);
        int32_t hx = 0, hy = 0;
        SlurHandlePosition(layout, SlurShapeBySpanTable[1], &hx, &hy);
        ASSERT_TRUE(GlobalGState.BeginOutputToDC(dc, float(layout.zoom), kOutputScreen, false));
        // VVPU y grows upward and device y downward, hence the minus sign.
        const POINT handle{GlobalGState.VvpuToDevX(hx), -GlobalGState.VvpuToDevY(hy)};
        GlobalGState.EndOutput();
        ReleaseDC(editor, dc);
        // The press runs the drag over the mouse messages waiting for the editor.
        PostMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(handle.x + 20, handle.y - 10));
        PostMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(handle.x + 20, handle.y - 10));
        // Sent and not posted, so it returns when the drag is over and the fields can be read at
        // once. The move and the release must already be queued, because nothing else here would
        // supply them to the drag.
        SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(handle.x, handle.y));
        insetAfter = GetDlgItemDouble(dialog, kSlurContourInset);
        heightAfter = GetDlgItemMeasurementShort(dialog, kSlurContourHeight, kUnitVvpu);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_LE(editorInk.left, editorInk.right) << "the editor draws the contour";
    EXPECT_LE(previewInk.left, previewInk.right) << "the preview draws its passage";
    EXPECT_DOUBLE_EQ(insetBefore, 25.0);
    EXPECT_GT(insetAfter, insetBefore) << "moved right: a larger inset";
    EXPECT_GT(heightAfter, 60) << "moved up: a higher contour";
    EXPECT_EQ(SlurShapeBySpanTable[1].height, heightAfter);
}

// Where the editor draws the handle of a kind's row, in its device pixels.
POINT EditorHandlePoint(HWND editor, int kind)
{
    RECT client{};
    GetClientRect(editor, &client);
    HDC dc = GetDC(editor);
    // Stays at 0, 0 when either output can't begin; the device context is released on that path
    // too.
    POINT handle{};
    if (GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
        const int32_t w100 = GlobalGState.DevToVvpuX(client.right);
        const int32_t h100 = GlobalGState.DevToVvpuY(client.bottom);
        GlobalGState.EndOutput();
        const SlurEditorLayout layout = LayOutSlurEditor(w100, h100, kind, SlurShapeBySpanTable[kind]);
        int32_t hx = 0, hy = 0;
        SlurHandlePosition(layout, SlurShapeBySpanTable[kind], &hx, &hy);
        if (GlobalGState.BeginOutputToDC(dc, float(layout.zoom), kOutputScreen, false)) {
            // Valid only for the zoom of this output. Any change to the row or to the editor's
            // size moves the handle, so the point has to be computed again.
            handle = POINT{GlobalGState.VvpuToDevX(hx), -GlobalGState.VvpuToDevY(hy)};
            GlobalGState.EndOutput();
        }
    }
    ReleaseDC(editor, dc);
    return handle;
}

TEST_F(SlurContourDialog, ShiftKeepsTheDragToOneAxisAndAPressBesideTheHandleDragsNothing)
{
    SetSlurContourDialogMemory(1, kUnitVvpu);
    double insetAfterMiss = 0, insetAfterDrag = 0;
    int16_t heightAfterDrag = 0;
    ASSERT_TRUE(Run([&](HWND dialog) {
        HWND editor = GetDlgItem(dialog, kSlurContourEditor);
        const POINT handle = EditorHandlePoint(editor, 1);
        // 30 pixels left of the handle and 30 below it. No move or release is queued, so the press
        // has to return without starting a drag.
        SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(handle.x - 30, handle.y + 30));
        insetAfterMiss = GetDlgItemDouble(dialog, kSlurContourInset);
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        // The thread's own Shift state is kept, because the change would otherwise last beyond
        // this test.
        const BYTE keptShift = keys[VK_SHIFT];
        // The high bit marks a key as down. The mouse messages carry MK_SHIFT as well, so both
        // ways of asking about Shift agree.
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        // 20 pixels across against 4 up: the larger movement chooses the axis, so only the inset
        // may follow.
        PostMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(handle.x + 20, handle.y - 4));
        PostMessageA(editor, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(handle.x + 20, handle.y - 4));
        SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(handle.x, handle.y));
        // The sent press has run the whole drag by now, so Shift can be released.
        keys[VK_SHIFT] = keptShift;
        SetKeyboardState(keys);
        insetAfterDrag = GetDlgItemDouble(dialog, kSlurContourInset);
        heightAfterDrag = GetDlgItemMeasurementShort(dialog, kSlurContourHeight, kUnitVvpu);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_DOUBLE_EQ(insetAfterMiss, 25.0) << "no handle there";
    EXPECT_GT(insetAfterDrag, 25.0);
    EXPECT_EQ(heightAfterDrag, 60) << "mostly sideways with Shift: the height stays";
    EXPECT_EQ(SlurShapeBySpanTable[1].height, 60);
}

TEST(SlurPreviewPassages, EachKindSlursFromItsFirstToItsLastSlurredNote)
{
    // Widths in VVPU over all measures of a passage: 288 is 1 inch, 432 is 1.5 inches and 1152 is
    // 4 inches.
    const int widths[4] = {288, 432, 1152, 1152};
    for (int kind = 0; kind < 4; ++kind) {
        const SlurPreviewPassage& passage = GetSlurPreviewPassage(kind);
        int total = 0, starts = 0, ends = 0;
        for (int32_t m = 0; m < passage.count; ++m) {
            total += passage.measures[m].width;
            for (int32_t n = 0; n < passage.measures[m].count; ++n) {
                // Role 1 marks the note where the slur starts and role 2 the one where it ends.
                // Each comparison adds 1 or 0, so a second start in any measure would show in the
                // count.
                starts += passage.measures[m].notes[n].role == 1;
                ends += passage.measures[m].notes[n].role == 2;
            }
        }
        EXPECT_EQ(total, widths[kind]) << kind;
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(ends, 1);
    }
}

// With the music font, the preview's notes are drawn by entry drawing, and
// the slur spans the two notes drawing reported, over the higher one.
TEST_F(SlurContourDialog, ThePreviewDrawsItsNotesThroughEntryDrawingAndSlursTheReportedOnes)
{
    constexpr int16_t kPreviewMusicFont = 42;
    // The font is registered for the current document before the default font names its number.
    ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kPreviewMusicFont, MakeEncoding(SYMBOL_CHARSET),
                                               0, "Cambrel"));
    const FONTSPEC kept = DefaultFonts[0];
    DefaultFonts[0] = FONTSPEC{kPreviewMusicFont, 24, 0};
    SetSlurContourDialogMemory(1, kUnitVvpu);
    RECT ink{};
    SlurPreviewEnds ends;
    ASSERT_TRUE(Run([&](HWND dialog) {
        HWND preview = GetDlgItem(dialog, kSlurContourPreview);
        // Draws at once, so that the ends read next come from a drawing with the font set above.
        RedrawWindowNow(preview, true);
        ends = GetLastSlurPreviewEnds();
        ink = WindowInkBox(preview);
        HDC dc = GetDC(preview);
        StvGdiWritePng(dc, "slur_preview.png");
        ReleaseDC(preview, dc);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    // Put back before the checks below, because a failed ASSERT leaves the test at once and later
    // tests would inherit the font.
    DefaultFonts[0] = kept;
    WindowsFontCache.ForgetDocumentFont(CurrentDocumentNumber, kPreviewMusicFont);
    ASSERT_TRUE(ends.drawn) << "both slurred notes were reported";
    // 348 - 60 = 288, the same 1 inch span that the editor uses for kind 1.
    EXPECT_EQ(ends.endX - ends.startX, 348 - 60) << "the first and the last note of kind 1";
    EXPECT_LE(ink.left, ink.right);
    FILE* png = std::fopen("slur_preview.png", "rb");
    ASSERT_NE(png, nullptr) << "the picture a person would look at";
    // Closed before the removal, since Windows does not delete a file that is still open this way.
    std::fclose(png);
    std::remove("slur_preview.png");
}

}  // namespace slur_contour_dialog_test
