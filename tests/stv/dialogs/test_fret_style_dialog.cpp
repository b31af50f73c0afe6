// The fretboard style dialog and its items dialog: styles created,
// switched, duplicated, deleted (the default repaired) and edited field by
// field with a preview whose origin follows the handle offsets; the zoom is
// kept on OK and Cancel; the items dialog works on a copy.
#include <gtest/gtest.h>

#include <string>

#include "fret_dialog_fixture.h"
#include "stv/dialogs/fret_style_dialog.h"
#include "stv/dialogs/shape_select_dialog.h"
#include "velmar/dialogs/dialog_items.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/util/format_measurement.h"
#include "stv/ui/mouse_drag.h"
#include "support/graphics_state_guard.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/fret_style.h"

namespace fret_style_dialog_test {

using namespace fret_dialog_fixture;

// What the scripted shape dialog answers: 0 cancels.
uint16_t g_fretStyleShapeAnswer = 0;
// These three keep what the dialog passed to the most recent shape chooser call; a further call
// overwrites them.
int32_t g_fretStyleShapeTitle = 0;
int32_t g_fretStyleShapeMode = 0;
uint16_t g_fretStyleShapeKind = 0;

// Stands in for the shape dialog. The arguments are recorded before the answer is looked at, so a
// cancelled call can be checked too. pair[1] comes in as the kind of shape and is only read, while
// pair[0] carries the chosen shape out and stays untouched on cancel.
bool FretStyleTestShapeChooser(HWND, int32_t titleId, int32_t mode, uint16_t pair[2])
{
    g_fretStyleShapeTitle = titleId;
    g_fretStyleShapeMode = mode;
    g_fretStyleShapeKind = pair[1];
    if (g_fretStyleShapeAnswer == 0)
        return false;
    pair[0] = g_fretStyleShapeAnswer;
    return true;
}

// Always accepts, with font 7 at size 14, and leaves the remaining arguments alone.
bool FretStyleTestFontChooser(HWND, int16_t* fontId, int16_t* size, uint16_t*, int32_t)
{
    *fontId = 7;
    *size = 14;
    return true;
}

// The shape and font choosers, the preview zoom and the measurement unit outlive a single dialog,
// so the fixture sets them for each test and puts them back afterwards. Without that, a test that
// changes the zoom or works in inches would alter the results of the next one.
class FretStyleDialog : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        SetShapeSelectChooser(FretStyleTestShapeChooser);
        SetFontDialogChooser(FretStyleTestFontChooser);
        g_fretStyleShapeAnswer = 0;
        keptZoom = GetFretStylePreviewZoom();
        keptUnit = GetMeasurementUnit();
        // A fixed unit gives typed numbers a known meaning: in this one, 20 is stored as 20 * 64.
        // The user's unit has to be read before this line replaces it.
        SetMeasurementUnit(kUnitVvpu);
    }
    void TearDown() override
    {
        SetShapeSelectChooser(nullptr);
        SetFontDialogChooser(nullptr);
        SetFretStylePreviewZoom(keptZoom);
        SetMeasurementUnit(keptUnit);
        FretDialogDocument::TearDown();
    }
    // The string gap depends on the id, 601 for style 1 and 602 for style 2, so a test can tell
    // which style a copy was made from.
    static void StoreStyle(uint16_t id, const char* name)
    {
        FretStyle style;
        style.SetName(name);
        style.rec.stringGap.Set(600 + id);
        ASSERT_TRUE(style.SaveAs(id, true));
    }
    // Marks the undo history after the test's own storing, then files the script and blocks until
    // the dialog has ended.
    INT_PTR Run(SCFretStyleDlg& dialog, std::function<void(HWND)> steps)
    {
        MarkUndoHistory();
        FretDialogSteps()[kFretStyleDialogTemplate] = std::move(steps);
        return dialog.DoModal();
    }

    GraphicsStateGuard guard;
    int16_t keptZoom = 0;
    MeasurementUnit keptUnit = kUnitInches;
};

// OK stores the default style unchanged, as the comparison of whole styles shows, and adds a
// single undo step.
TEST_F(FretStyleDialog, ADocumentWithoutStylesShowsOneDefaultItemAndOkStoresStyleOne)
{
    SCFretStyleDlg dialog;
    std::vector<std::string> names;
    Run(dialog, [&](HWND hwnd) {
        names = ComboTexts(hwnd, kFretStyleNameCombo);
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(names, std::vector<std::string>{"Standard"});
    ASSERT_TRUE(FretStyleExists(1));
    EXPECT_FALSE(FretStyleExists(2));
    EXPECT_EQ(FretStyle(1), FretStyle()) << "the default style";
    EXPECT_EQ(NewUndoSteps(), std::vector<int32_t>{kFretStyleUndoId});
}

// Style 2 goes without a question, since no chord uses it. The default would then point at
// nothing, so it is set to 1 as a second undo step after the deletion. Both stay in force although
// the dialog is cancelled.
TEST_F(FretStyleDialog, DeletingTheDefaultMakesStyleOneTheDefaultInItsOwnStep)
{
    StoreStyle(1, "Small");
    StoreStyle(2, "Large");
    SetDefaultFretStyleID(2, false);
    SCFretStyleDlg dialog;
    std::string shownAfter;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretStyleDeleteButton);
        shownAfter = ItemText(hwnd, kFretStyleNameCombo);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_FALSE(FretStyleExists(2));
    EXPECT_EQ(GetDefaultFretStyleID(), 1);
    EXPECT_EQ(shownAfter, "Small");
    EXPECT_EQ(dialog.GetCurrentId(), 1);
    EXPECT_EQ(NewUndoSteps(), (std::vector<int32_t>{kFretStyleUndoId, kDefaultFretStyleUndoId}));
}

// Ids close up after a deletion: with style 1 gone, Medium moves from 2 to 1 and Large from 3 to
// 2. The default must follow Large to 2. The chord on Large is renumbered with it, and the chord
// on the deleted style is given the default. That must be the new number 2, because 3 no longer
// exists.
TEST_F(FretStyleDialog, DeletingAStyleBelowTheDefaultKeepsTheDefaultOnItsStyle)
{
    StoreStyle(1, "Small");
    StoreStyle(2, "Medium");
    StoreStyle(3, "Large");
    SetDefaultFretStyleID(3, false);
    ChordAssign onDeleted;
    onDeleted.fbStyleID = 1;
    ASSERT_TRUE(onDeleted.Save(1, 1, 0));
    ChordAssign onDefault;
    onDefault.fbStyleID = 3;
    ASSERT_TRUE(onDefault.Save(1, 2, 0));
    StvPushMessageBoxAnswer(IDYES);
    SCFretStyleDlg dialog;
    // Without this the dialog would open on the default style, as it does in the test before, and
    // delete that one.
    dialog.OpenOn(1);
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretStyleDeleteButton);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(StvMessageBoxLogCount(), 1) << "a style that chords use is deleted only when the user agrees";
    EXPECT_FALSE(FretStyleExists(3));
    EXPECT_EQ(GetDefaultFretStyleID(), 2) << "the default follows its style down";
    ChordAssign chord;
    ASSERT_TRUE(chord.Load(1, 1, 0));
    EXPECT_EQ(chord.fbStyleID, 2) << "chords of the deleted style take the default as it is now numbered";
    ASSERT_TRUE(chord.Load(1, 2, 0));
    EXPECT_EQ(chord.fbStyleID, 2);
    EXPECT_STREQ(FretStyle(2).rec.name, "Large");
    EXPECT_EQ(dialog.GetCurrentId(), 2);
}

// The zoom is a setting of the preview and not part of a style, so it outlasts Cancel while the 6
// typed as number of frets is dropped.
TEST_F(FretStyleDialog, CancelKeepsTheZoomAndStoresNothing)
{
    SetFretStylePreviewZoom(300);
    SCFretStyleDlg dialog;
    const INT_PTR result = Run(dialog, [&](HWND hwnd) {
        SendDlgItemMessageA(hwnd, kFretStyleZoomCombo, CB_SELECTSTRING, WPARAM(-1), LPARAM("150"));
        // Windows sends no CBN_SELCHANGE when a program selects an item, so the script has to send
        // it.
        Notify(hwnd, kFretStyleZoomCombo, CBN_SELCHANGE);
        SetDlgItemTextA(hwnd, kFretStyleDefFretsField, "6");
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(GetFretStylePreviewZoom(), 150);
    EXPECT_FALSE(FretStyleExists(1));
    EXPECT_TRUE(NewUndoSteps().empty());
}

// The fields take effect as their text changes, without being left first. The number of frets is
// cut from 90 to 63, and the gap typed as 20 is held as 20 * 64 = 1280.
TEST_F(FretStyleDialog, FieldsChangeTheWorkingStyleAndOkStoresIt)
{
    StoreStyle(1, "Small");
    SCFretStyleDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        SetDlgItemTextA(hwnd, kFretStyleDefFretsField, "90");
        SetDlgItemTextA(hwnd, kFretStyleNumTextField, "fret");
        SetDlgItemTextA(hwnd, kFretStyleFretGapField, "20");
        SetCheck(hwnd, kFretStyleLastFretCheck, false);
        SetWindowTextA(GetDlgItem(hwnd, kFretStyleNameCombo), "Tiny");
        Notify(hwnd, kFretStyleNameCombo, CBN_EDITCHANGE);
        Click(hwnd, IDOK);
    });
    const FretStyle stored(1);
    EXPECT_EQ(stored.rec.defNumFrets, 63);
    EXPECT_STREQ(stored.rec.fretNumText, "fret");
    EXPECT_EQ(stored.rec.fretGap.Get(), 20 * 64);
    EXPECT_EQ(stored.rec.showLastFret, 0);
    EXPECT_STREQ(stored.rec.name, "Tiny");
}

// 12345 is 192 * 64 + 57 and -777 is -(12 * 64 + 9), so neither is a round number in any displayed
// unit. Filling the fields, and filling them again after the change of unit, must not be taken for
// typing: reading the rounded text back would shift the stored values.
TEST_F(FretStyleDialog, ShowingAStyleInAnotherUnitDoesNotChangeIt)
{
    FretStyle odd;
    odd.rec.stringGap.Set(12345);
    odd.rec.horzHandleOff.Set(-777);
    ASSERT_TRUE(odd.SaveAs(1, true));
    SetMeasurementUnit(kUnitInches);
    SCFretStyleDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        SetComboSel(hwnd, kFretStyleUnitCombo, kUnitCentimetres);
        Notify(hwnd, kFretStyleUnitCombo, CBN_SELCHANGE);
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(FretStyle(1).rec.stringGap.Get(), 12345);
    EXPECT_EQ(FretStyle(1).rec.horzHandleOff.Get(), -777);
}

// The origin the dialog holds after an edit must equal the one computed afresh from the same
// style. Each offset is changed and compared on its own, with a positive and a negative value, so
// an error in one direction cannot be hidden by the other.
TEST_F(FretStyleDialog, ChangingTheHandleOffsetsMovesThePreviewOriginAsAFreshResetWould)
{
    SCFretStyleDlg dialog;
    POINT moved{}, fresh{};
    POINT movedY{}, freshY{};
    Run(dialog, [&](HWND hwnd) {
        SetDlgItemTextA(hwnd, kFretStyleHorzHandleField, "40");
        moved = dialog.GetPreviewOrigin();
        fresh = dialog.ComputePreviewOrigin();
        SetDlgItemTextA(hwnd, kFretStyleVertHandleField, "-25");
        movedY = dialog.GetPreviewOrigin();
        freshY = dialog.ComputePreviewOrigin();
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(moved.x, fresh.x);
    EXPECT_EQ(moved.y, fresh.y);
    EXPECT_EQ(movedY.x, freshY.x);
    EXPECT_EQ(movedY.y, freshY.y);
}

TEST_F(FretStyleDialog, DraggingThePreviewMovesItsOriginWithTheHandCursor)
{
    SCFretStyleDlg dialog;
    POINT before{}, after{};
    int cursor = 0;
    Run(dialog, [&](HWND hwnd) {
        HWND preview = GetDlgItem(hwnd, kFretStylePreview);
        SendMessageA(preview, WM_SETCURSOR, WPARAM(preview), 0);
        cursor = StvModuleCursorId(GetCursor());
        before = dialog.GetPreviewOrigin();
        // The move and the release are posted before the button goes down, because the drag takes
        // its mouse messages from the queue while the button press is still being handled. The
        // SendMessageA below therefore returns only when the drag is over. From 20,20 to the
        // release at 35,40 the origin moves by 15 and 20.
        PostMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 25));
        PostMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(35, 40));
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
        after = dialog.GetPreviewOrigin();
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(cursor, kHandCursorId);
    EXPECT_EQ(after.x - before.x, 15);
    EXPECT_EQ(after.y - before.y, 20);
}

// Choosing another style stores the one being left, so the 7 survives. The 9 was typed after the
// switch and goes with Cancel, which leaves Large with the default number of frets it was stored
// with.
TEST_F(FretStyleDialog, SwitchingStoresTheStyleLeftAndCancelKeepsIt)
{
    StoreStyle(1, "Small");
    StoreStyle(2, "Large");
    SCFretStyleDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        SetDlgItemTextA(hwnd, kFretStyleDefFretsField, "7");
        ChooseComboValue(hwnd, kFretStyleNameCombo, 2);
        SetDlgItemTextA(hwnd, kFretStyleDefFretsField, "9");
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(FretStyle(1).rec.defNumFrets, 7);
    EXPECT_EQ(FretStyle(2).rec.defNumFrets, FretStyle().rec.defNumFrets);
}

// Each button first stores the style being left, so the copy gets id 2 and the new one id 3. The
// default button stores the new style before pointing the default at it, which is why style 3
// exists in spite of the Cancel.
TEST_F(FretStyleDialog, DuplicateAndNewAreStoredUnderTheNextIds)
{
    StoreStyle(1, "Small");
    SCFretStyleDlg dialog;
    std::string duplicateName;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretStyleDuplicateButton);
        duplicateName = ItemText(hwnd, kFretStyleNameCombo);
        Click(hwnd, kFretStyleNewButton);
        Click(hwnd, kFretStyleDefaultButton);
        Click(hwnd, IDCANCEL);
    });
    EXPECT_EQ(duplicateName, "Small (copy)");
    EXPECT_STREQ(FretStyle(2).rec.name, "Small (copy)");
    // 601 is the gap of style 1, so the copy took its contents and not only its name.
    EXPECT_EQ(FretStyle(2).rec.stringGap.Get(), 601);
    EXPECT_STREQ(FretStyle(3).rec.name, "Standard");
    EXPECT_EQ(GetDefaultFretStyleID(), 3);
}

// The items dialog edits a copy, so its Cancel drops both the accepted shape 42 and the ticked
// box. The outer OK then stores a style without them.
TEST_F(FretStyleDialog, CancellingTheItemsDialogLeavesTheStyle)
{
    StoreStyle(1, "Small");
    g_fretStyleShapeAnswer = 42;
    FretDialogSteps()[kFretItemsDialogTemplate] = [](HWND items) {
        Click(items, kFretItemsBarreShape);
        SetCheck(items, kFretItemsWhiteCheck, true);
        Click(items, IDCANCEL);
    };
    SCFretStyleDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretStyleItemsButton);
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(FretStyle(1).rec.barreShapeID, FretStyle().rec.barreShapeID);
    EXPECT_EQ(FretStyle(1).rec.fingNumWhite, FretStyle().rec.fingNumWhite);
}

// Changes from the items dialog reach the document in two steps: its OK hands the copy to the
// style dialog, and the OK there stores the style. The first shape choice is cancelled and must
// keep the 9; the second one answers 42 for the open string.
TEST_F(FretStyleDialog, TheItemsDialogChoosesShapesFontsAndWhiteNumbers)
{
    StoreStyle(1, "Small");
    FretStyle start(1);
    start.rec.customShapeID = 9;
    ASSERT_TRUE(start.SaveAs(1, true));
    bool hiddenGone = false;
    FretDialogSteps()[kFretItemsDialogTemplate] = [&](HWND items) {
        hiddenGone = !ItemShown(items, kFretItemsHiddenA) && !ItemShown(items, kFretItemsHiddenE);
        // The answer is switched between the clicks, because the chooser reads it anew on each
        // call.
        g_fretStyleShapeAnswer = 0;
        Click(items, kFretItemsCustomShape);
        g_fretStyleShapeAnswer = 42;
        Click(items, kFretItemsOpenShape);
        Click(items, kFretItemsFingFontButton);
        SetCheck(items, kFretItemsWhiteCheck, true);
        Click(items, IDOK);
    };
    SCFretStyleDlg dialog;
    Run(dialog, [&](HWND hwnd) {
        Click(hwnd, kFretStyleItemsButton);
        Click(hwnd, IDOK);
    });
    const FretStyle stored(1);
    EXPECT_TRUE(hiddenGone);
    EXPECT_EQ(stored.rec.customShapeID, 9) << "a cancelled shape choice keeps the shape";
    EXPECT_EQ(stored.rec.openStrShapeID, 42);
    // The recorded title, mode and kind belong to the open string shape, the last one chosen.
    EXPECT_EQ(g_fretStyleShapeTitle, 64814);
    EXPECT_EQ(g_fretStyleShapeMode, kFretItemShapeMode);
    EXPECT_EQ(g_fretStyleShapeKind, kFretItemShapeKind);
    EXPECT_EQ(stored.GetFingNumFont().fontId, 7);
    EXPECT_EQ(stored.GetFingNumFont().size, 14);
    EXPECT_EQ(stored.rec.fingNumWhite, 1);
}

// Sorted by name, Alpha with id 2 comes before zeta with id 1. Asking for id 1 therefore gives 2,
// the place of zeta in the list counted from one, which is not its id.
TEST_F(FretStyleDialog, TheStyleComboOfOtherDialogsListsEveryStyleByName)
{
    StoreStyle(1, "zeta");
    StoreStyle(2, "Alpha");
    StvRegisterDialogTemplate(nullptr, 61991,
                              "DIALOG 0 0 200 80 Host\n10 COMBOBOX 0x50210003 10 10 150 100 \"\"\n"
                              "1 BUTTON 0x50010001 10 40 60 20 OK\n");
    std::vector<std::string> names;
    int selected = 0;
    FretDialogSteps()[61991] = [&](HWND host) {
        DlgValueCombo combo;
        combo.Attach(host, 10);
        selected = FillFretStyleCombo(combo, 1);
        names = ComboTexts(host, 10);
    };
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(61991), nullptr,
                    [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; }, 0);
    StvRegisterDialogTemplate(nullptr, 61991, nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "zeta"}));
    EXPECT_EQ(selected, 2);
}

}  // namespace fret_style_dialog_test
