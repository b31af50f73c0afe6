// The custom line dialog answered from a script: the line type's values
// surviving a change of type, the start of a new character line, a typed
// arrowhead number choosing its radio, the one vertical adjustment, a text
// slot emptied in the text editor, and the preview's picture as a PNG file.
#include "stv/dialogs/custom_line_dialog.h"
#include "stv/dialogs/select_dialog.h"
#include "stv/dialogs/line_style_grid.h"
#include "stv/dialogs/shape_select_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../../support/page_ink.h"
#include "../../velmar/db/undo_edit_document.h"
#include "../markingtools/scripted_dialogs.h"
#include "stv/texttools/edit_text_scroller.h"
#include "stv/texttools/raw_text_dialogs.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/options/default_font_table.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/raw_text_stream.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace custom_line_dialog_test {

using scripted_dialogs::ScriptedDialogs;

// Opens the custom line dialog through EditCustomLine on a CustomLine and compares the line before
// and after. A script queued with Then fills fields and sends the notifications a control would
// send, and OK writes the result into the caller's line. Where the dialog opens another one, a
// second script is queued behind the first and runs while the first waits inside its button press.
// The shape grid is answered by a function set as its chooser instead. Numbers are typed and shown
// in the one measurement unit the fixture sets, and the previous unit returns in TearDown.
class CustomLineDialog : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        keptUnit = GetMeasurementUnit();
        // The unit decides how typed lengths are read. With this one "20" in the dash length field
        // becomes 20 * 64 = 1280 in the line, which the tests count on.
        SetMeasurementUnit(kUnitVvpu);
    }
    void TearDown() override
    {
        SetMeasurementUnit(keptUnit);
        UndoEditDocument::TearDown();
    }
    // A field typed into and left, as a person tabbing on would.
    static void Type(HWND dialog, int item, const char* text)
    {
        SetDlgItemTextA(dialog, item, text);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, EN_CHANGE), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, EN_KILLFOCUS), 0);
    }
    static void SelectType(HWND dialog, int16_t type)
    {
        // The selection handed over is one higher than the line type, so type 0 goes in as 1.
        // Selecting from code does not notify the dialog, hence the message that follows.
        SetComboSel(dialog, kCustomLineTypeCombo, type + 1);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCustomLineTypeCombo, CBN_SELCHANGE), 0);
    }
    // Takes the values as the line stores them, 64 to the unit: a width of 128 is shown as 2.
    static CustomLine Dashed(int16_t width, int16_t length, int16_t space)
    {
        CustomLine line;
        line.SetDashed(DashedLineInfo{width, length, space});
        return line;
    }

    MeasurementUnit keptUnit = kUnitInches;
};

TEST_F(CustomLineDialog, DashedThenSolidThenDashedBringsBackTheTypedDashLengthAndSpace)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool dashFieldsOffWhenSolid = false;
    dialogs.Then([&](HWND dialog) {
        Type(dialog, kCustomLineDashLength, "20");
        Type(dialog, kCustomLineDashSpace, "5");
        SelectType(dialog, kCustomLineSolid);
        // The width stays enabled because solid and dashed lines both have one, while the dash
        // length and space belong to dashed lines alone.
        dashFieldsOffWhenSolid = !IsDlgItemEnabled(dialog, kCustomLineDashLength) &&
                                 !IsDlgItemEnabled(dialog, kCustomLineDashSpace) &&
                                 IsDlgItemEnabled(dialog, kCustomLineWidth);
        SelectType(dialog, kCustomLineDashed);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // The line comes in with a dash length of 640, which is 10 units. The 1280 expected afterwards
    // can therefore come only from the "20" typed before the change to solid and back.
    CustomLine line = Dashed(128, 640, 320);
    ASSERT_TRUE(EditCustomLine(nullptr, line));
    EXPECT_TRUE(dashFieldsOffWhenSolid);
    ASSERT_EQ(line.lineType, kCustomLineDashed);
    EXPECT_EQ(line.GetDashed().width, 128);
    EXPECT_EQ(line.GetDashed().dashLength, 20 * 64);
    EXPECT_EQ(line.GetDashed().dashGap, 5 * 64);
}

TEST_F(CustomLineDialog, ANewCharacterLineStartsWithCharacter126Baseline88BelowAndTheFirstDefaultFont)
{
    // The default fonts are shared by the whole program. The first entry is replaced with values
    // the checks can recognise: 7, 24 and 2.
    const FONTSPEC kept = DefaultFonts[0];
    DefaultFonts[0] = FONTSPEC{7, 24, 2};
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool characterItemsOn = false;
    dialogs.Then([&](HWND dialog) {
        SelectType(dialog, kCustomLineCharacter);
        characterItemsOn = IsDlgItemEnabled(dialog, kCustomLineCharacterField) &&
                           IsDlgItemEnabled(dialog, kCustomLineFontButton) &&
                           !IsDlgItemEnabled(dialog, kCustomLineWidth);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    CustomLine line;
    // A solid line carries no character values, so those found after OK were filled in by the
    // change of type.
    line.SetSolid(100);
    // The result is kept in a variable so that the default font is put back before an assertion
    // can leave the test.
    const bool confirmed = EditCustomLine(nullptr, line);
    DefaultFonts[0] = kept;
    ASSERT_TRUE(confirmed);
    EXPECT_TRUE(characterItemsOn);
    ASSERT_EQ(line.lineType, kCustomLineCharacter);
    const CharacterLineInfo character = line.GetCharacter();
    EXPECT_EQ(character.character, 126);
    // The distance below the line is stored as a negative number, and without the factor of 64
    // that lengths have.
    EXPECT_EQ(character.baselineAdjust, -88);
    EXPECT_EQ(character.fontId, 7);
    EXPECT_EQ(character.fontSize, 24);
    EXPECT_EQ(character.fontEffects, 2);
}

// A value typed into an end's field picks that field's style; OK stores
// the style with the value.
TEST_F(CustomLineDialog, TypingAnEndsValueChecksItsStyleAndOkStoresBoth)
{
    struct Case {
        int field;
        int radio;
        bool start;
        const char* typed;
        uint16_t style;
        int32_t data;
    };
    // The two arrowhead ids are stored as typed, 12 and 3. The hook field holds a length, so its
    // "6" is stored as 6 * 64 = 384.
    const Case cases[] = {
        {kCustomLineStartCustomId, kCustomLineStartRadioCustom, true, "12", kCustomLineEndShapeArrow, 12},
        {kCustomLineStartPresetId, kCustomLineStartRadioPreset, true, "3", kCustomLineEndPresetArrow, 3},
        {kCustomLineEndHookLength, kCustomLineEndRadioHook, false, "6", kCustomLineEndHook, 6 * 64},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        ASSERT_TRUE(dialogs.Loaded());
        bool radioChecked = false;
        dialogs.Then([&](HWND dialog) {
            SetDlgItemTextA(dialog, c.field, c.typed);
            // Sends the change without the loss of focus that Type adds: the radio has to follow
            // while the field is still being typed in.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(c.field, EN_CHANGE), 0);
            radioChecked = IsDlgButtonChecked(dialog, c.radio) == BST_CHECKED;
            ScriptedDialogs::Press(dialog, IDOK);
        });
        CustomLine line;
        ASSERT_TRUE(EditCustomLine(nullptr, line)) << c.field;
        EXPECT_TRUE(radioChecked) << c.field;
        EXPECT_EQ(line.GetEndPointStyle(c.start), c.style) << c.field;
        EXPECT_EQ(line.GetEndPointData(c.start), c.data) << c.field;
        // The opposite end keeps no style, which shows that an end's fields write to their own
        // end.
        EXPECT_EQ(line.GetEndPointStyle(!c.start), kCustomLineEndNone) << c.field;
    }
}

TEST_F(CustomLineDialog, ThePresetChooserOpensTheArrowheadGridAndOkMakesTheChoiceTheEndsPreset)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shownAfter;
    bool radioChecked = false;
    dialogs.Then([&](HWND dialog) {
        // The grid opens on the arrowhead the field holds, so this "2" is the cell the arrow key
        // starts from.
        SetDlgItemTextA(dialog, kCustomLineEndPresetId, "2");
        // Opens the grid, where the second script runs, and returns once the grid has closed. The
        // field read next already shows the choice.
        ScriptedDialogs::Press(dialog, kCustomLineEndPresetChooser);
        shownAfter = ScriptedDialogs::Text(dialog, kCustomLineEndPresetId);
        radioChecked = IsDlgButtonChecked(dialog, kCustomLineEndRadioPreset) == BST_CHECKED;
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([&](HWND grid) {
        // One step to the right goes from arrowhead 2 to 3.
        SendMessageA(GetDlgItem(grid, kSelectGrid), WM_KEYDOWN, VK_RIGHT, 0);
        ScriptedDialogs::Press(grid, IDOK);
    });
    CustomLine line;
    ASSERT_TRUE(EditCustomLine(nullptr, line));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(shownAfter, "3") << "the cell after arrowhead 2";
    EXPECT_TRUE(radioChecked);
    EXPECT_EQ(line.GetEndPointStyle(false), kCustomLineEndPresetArrow);
    EXPECT_EQ(line.GetEndPointData(false), 3);
}

// What the shape grid was asked for and what it answers.
struct ArrowheadShapeGrid {
    int32_t titleId = 0;
    int32_t kind = 0;
    uint16_t offered = 0;
    // The test sets ok and chosen before the dialog opens. The other members are filled in by the
    // answering function and read by the test afterwards.
    bool ok = true;
    uint16_t chosen = 0;
    int32_t opened = 0;
};
// The answering function has no parameter through which a test could pass its own state, so the
// two meet in this variable. It has to be reset before each case.
ArrowheadShapeGrid arrowheadShapeGrid;

// Stands in for the person at the shape grid. The first element of pair carries the offered shape
// in and the chosen one out, so it is noted before it is overwritten. On a cancel it is left
// alone.
bool AnswerArrowheadShapeGrid(HWND, int32_t titleId, int32_t mode, uint16_t pair[2])
{
    ArrowheadShapeGrid& grid = arrowheadShapeGrid;
    ++grid.opened;
    grid.titleId = titleId;
    grid.kind = mode;
    grid.offered = pair[0];
    if (grid.ok)
        pair[0] = grid.chosen;
    return grid.ok;
}

TEST_F(CustomLineDialog, TheCustomChoosersOpenTheArrowheadShapeGridOnTheirEnd)
{
    struct Case {
        int chooser;
        int field;
        int radio;
        bool start;
        bool ok;
        uint16_t style;
        int32_t data;
    };
    const Case cases[] = {
        {kCustomLineStartCustomChooser, kCustomLineStartCustomId, kCustomLineStartRadioCustom, true, true,
         kCustomLineEndShapeArrow, 12},
        {kCustomLineEndCustomChooser, kCustomLineEndCustomId, kCustomLineEndRadioCustom, false, true,
         kCustomLineEndShapeArrow, 12},
        // Cancelled: the typed number stays, and typing it chose its radio.
        {kCustomLineEndCustomChooser, kCustomLineEndCustomId, kCustomLineEndRadioCustom, false, false,
         kCustomLineEndShapeArrow, 4},
    };
    SetShapeSelectChooser(AnswerArrowheadShapeGrid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chooser);
        // Starts the count of openings again from zero, so the expected 1 belongs to this case and
        // not to the sum of those before.
        arrowheadShapeGrid = ArrowheadShapeGrid{};
        arrowheadShapeGrid.ok = c.ok;
        arrowheadShapeGrid.chosen = 12;
        ScriptedDialogs dialogs;
        ASSERT_TRUE(dialogs.Loaded());
        std::string shownAfter;
        bool radioChecked = false;
        dialogs.Then([&](HWND dialog) {
            // This 4 does two jobs: it is the shape the grid must be offered, and the one that
            // must still be there when the grid is cancelled. The chosen 12 is set in the
            // cancelled case too, so taking it over by mistake would show.
            SetDlgItemTextA(dialog, c.field, "4");
            ScriptedDialogs::Press(dialog, c.chooser);
            shownAfter = ScriptedDialogs::Text(dialog, c.field);
            radioChecked = IsDlgButtonChecked(dialog, c.radio) == BST_CHECKED;
            ScriptedDialogs::Press(dialog, IDOK);
        });
        CustomLine line;
        ASSERT_TRUE(EditCustomLine(nullptr, line));
        EXPECT_EQ(arrowheadShapeGrid.opened, 1);
        EXPECT_EQ(arrowheadShapeGrid.titleId, kCustomArrowheadSelectTitle);
        EXPECT_EQ(arrowheadShapeGrid.kind, kCustomArrowheadShapeKind);
        EXPECT_EQ(arrowheadShapeGrid.offered, 4) << "the shape the field held";
        EXPECT_EQ(shownAfter, c.ok ? "12" : "4");
        EXPECT_TRUE(radioChecked);
        EXPECT_EQ(line.GetEndPointStyle(c.start), c.style);
        EXPECT_EQ(line.GetEndPointData(c.start), c.data);
        EXPECT_EQ(line.GetEndPointStyle(!c.start), kCustomLineEndNone);
    }
    // Takes the answering function out again, so that tests run later do not get its answers.
    SetShapeSelectChooser(nullptr);
}

TEST_F(CustomLineDialog, TheVerticalFieldShowsTheStartAdjustmentAndSetsBoth)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shown;
    dialogs.Then([&](HWND dialog) {
        shown = ScriptedDialogs::Text(dialog, kCustomLineVerticalAdjust);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    CustomLine line;
    // The two ends differ so that the field can be seen to show the start. OK without any typing
    // still writes the 5 to both, and the end's 9 is lost.
    line.lineAdjustStartVert = 5;
    line.lineAdjustEndVert = 9;
    ASSERT_TRUE(EditCustomLine(nullptr, line));
    EXPECT_EQ(shown, "5");
    EXPECT_EQ(line.lineAdjustStartVert, 5);
    EXPECT_EQ(line.lineAdjustEndVert, 5);

    // Queues a further script on the same object for a second dialog, which opens on the line the
    // first one left at 5 and 5. The typed "-7" is stored as it stands, without the factor of 64.
    dialogs.Then([&](HWND dialog) {
        Type(dialog, kCustomLineVerticalAdjust, "-7");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_TRUE(EditCustomLine(nullptr, line));
    EXPECT_EQ(line.lineAdjustStartVert, -7);
    EXPECT_EQ(line.lineAdjustEndVert, -7);
}

TEST_F(CustomLineDialog, CancelLeavesTheCallersLineAsItWas)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        SelectType(dialog, kCustomLineCharacter);
        // CheckDlgButton sets the state of the box without telling the dialog. The press after it
        // lets the dialog act on the change.
        CheckDlgButton(dialog, kCustomLineLevelCheck, BST_CHECKED);
        ScriptedDialogs::Press(dialog, kCustomLineLevelCheck);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    // Given as dashed with no flags set, so a type or a flag reaching the caller's line despite
    // the cancel would show.
    CustomLine line = Dashed(100, 200, 300);
    EXPECT_FALSE(EditCustomLine(nullptr, line));
    EXPECT_EQ(line.lineType, kCustomLineDashed);
    EXPECT_EQ(line.flag, 0);
}

// Setting "level" clears the flag bit that goes with it; the other boxes
// keep to their own bits.
TEST_F(CustomLineDialog, TheCheckBoxesSetTheirOwnFlagBits)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        CheckDlgButton(dialog, kCustomLineLevelCheck, BST_CHECKED);
        ScriptedDialogs::Press(dialog, kCustomLineLevelCheck);
        CheckDlgButton(dialog, kCustomLineAfterContCheck, BST_UNCHECKED);
        ScriptedDialogs::Press(dialog, kCustomLineAfterContCheck);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    CustomLine line;
    // Of the three bits given, 0x0010 goes when level is checked, the after-continuation bit goes
    // because its box is unchecked, and the before-end bit has its box untouched and stays. With
    // the level bit added, two remain.
    line.flag = 0x0010 | kCustomLineAfterContText | kCustomLineBeforeEndText;
    ASSERT_TRUE(EditCustomLine(nullptr, line));
    EXPECT_EQ(line.flag, kCustomLineLevel | kCustomLineBeforeEndText);
}

TEST_F(CustomLineDialog, ASlotWhoseTextIsClearedLosesItsTextRecordAndStoresZero)
{
    constexpr uint16_t kText = 4;
    RAW_TEXT_STREAM stored;
    stored.SetText("poco");
    bool saved = false;
    ASSERT_TRUE(stored.SaveStreamText(kCustomLineRawTextKind, kText, &saved));
    InvalidateRawText(kCustomLineRawTextKind, kText);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shownBefore;
    std::string shownAfter;
    dialogs.Then([&](HWND dialog) {
        // The items of neighbouring text slots are 3 ids apart, so 3 * 2 reaches slot 2, the one
        // that SetTextRef fills below.
        shownBefore = ScriptedDialogs::Text(dialog, kCustomLineFirstTextField + 3 * 2);
        ScriptedDialogs::Press(dialog, kCustomLineFirstTextEdit + 3 * 2);
        shownAfter = ScriptedDialogs::Text(dialog, kCustomLineFirstTextField + 3 * 2);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // Runs in the text editor, which the edit button pressed in the first script opens. Selecting
    // everything and pressing Delete leaves the text empty, and OK hands that back to the custom
    // line dialog.
    dialogs.Then([&](HWND editorDialog) {
        auto* editor =
            static_cast<EDIT_TEXT_SCROLLER*>(GetWindowUserWord(GetDlgItem(editorDialog, kRawTextEditorItem)));
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->GetBlock(), nullptr);
        editor->GetBlock()->SelectAll();
        SendMessageA(GetDlgItem(editorDialog, kRawTextEditorItem), WM_KEYDOWN, VK_DELETE, 0);
        ScriptedDialogs::Press(editorDialog, IDOK);
    });
    CustomLine line;
    line.SetTextRef(2, kText);
    // The dialog changes a text record, so the caller opens an undo edit around it. It is closed
    // before the assertions, as a failing one would leave the test with the edit still open.
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "lines");
    const bool confirmed = EditCustomLine(nullptr, line);
    EndUndoEdit(0, 0);
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(shownBefore, "poco");
    EXPECT_EQ(shownAfter, "");
    // Zero stands for a slot without text. The reference and the record have to go together, or
    // one would be left without the other.
    EXPECT_EQ(line.GetTextRef(2), 0);
    EXPECT_EQ(GetTextData(kCustomLineRawTextKind, kText), nullptr);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0) << "the caller's level is open once more and closed by the caller";
}

// The preview a person looks at: a dashed line with hooks at both ends,
// painted into its window, saved as PNG and read back by cairo. Along the
// middle row, ink and white take turns.
TEST_F(CustomLineDialog, ThePreviewOfADashedLineWithHooksAlternatesInkAndGapsAlongItsMiddle)
{
    const std::string path = "custom_line_preview.png";
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool written = false;
    dialogs.Then([&](HWND dialog) {
        HWND preview = GetDlgItem(dialog, kCustomLinePreview);
        // The picture is taken from the window's device context, so the preview has to be painted
        // first, and both must happen while the dialog is still open.
        RedrawWindowNow(preview, true);
        HDC dc = GetDC(preview);
        written = StvGdiWritePng(dc, path.c_str());
        ReleaseDC(preview, dc);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    // Dashes and gaps are 1536 / 64 = 24 units long, the same as the hooks set below, and the pen
    // is 192 / 64 = 3 units wide.
    CustomLine line = Dashed(192, 1536, 1536);
    line.SetEndPointStyle(true, kCustomLineEndHook);
    line.SetEndPointData(true, 24 * 64);
    line.SetEndPointStyle(false, kCustomLineEndHook);
    line.SetEndPointData(false, 24 * 64);
    EditCustomLine(nullptr, line);
    ASSERT_TRUE(written);
    const PageImage image = ReadPngPage(path);
    // The picture is in memory by now, so the file can go before an assertion has a chance to end
    // the test.
    std::remove(path.c_str());
    // Leaves at least one column between the insets for the scan to look at.
    ASSERT_GT(image.width, 2 * kCustomLinePreviewInset);
    // The middle row of the line, wherever the pen's width rounds it to.
    int bestRow = -1;
    int bestChanges = 0;
    // Tries five rows, two on either side of the middle. For a height of 40 these are rows 18 to
    // 22.
    for (int y = image.height / 2 - 2; y <= image.height / 2 + 2; ++y) {
        int changes = 0;
        // Compares a pixel with its left neighbour, so the scan starts one column inside the
        // inset. Crossing a whole dash adds two changes, one into the ink and one out, so ten
        // changes amount to about five dashes.
        for (int x = kCustomLinePreviewInset + 1; x < image.width - kCustomLinePreviewInset; ++x)
            changes += image.Dark(x, y) != image.Dark(x - 1, y);
        // A row without changes does not beat the starting 0, so bestRow stays -1 when no row has
        // any. Between equal rows the upper one is kept.
        if (changes > bestChanges) {
            bestChanges = changes;
            bestRow = y;
        }
    }
    ASSERT_GE(bestRow, 0) << "no ink along the middle";
    EXPECT_GE(bestChanges, 10) << "dashes and gaps take turns along row " << bestRow;
    // The hooks reach away from the line at its ends.
    const PageBox box = PageDarkBox(image.width, image.height, [&](int x, int y) { return image.Dark(x, y); });
    // Without hooks the ink would be no taller than the pen's width, so the height of the dark
    // area shows that they were drawn.
    EXPECT_GE(box.bottom - box.top, 6) << "the hooks give the ink height";
}

}  // namespace custom_line_dialog_test
