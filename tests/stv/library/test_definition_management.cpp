// Whole definitions deleted with their references handled (asked once for a
// batch), duplicated and exchanged, with the numbers of each kind dense.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "stv/dialogs/line_style_grid.h"
#include "stv/dialogs/select_dialog.h"
#include "stv/dialogs/shape_grid.h"
#include "stv/library/definition_management.h"
#include "stv/library/definition_refs.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/fret_group.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_fixture.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/expression_order_list.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace definition_management_test {

// Each test works on its own document, with the resources loaded and the message box script and
// log empty. Some tests loop over cases and call TearDown and SetUp themselves to start each case
// afresh. The two must therefore stay a matching pair that can be repeated.
class DefinitionManagement : public document_fixture::UnrecordedDocumentTest {
protected:
    void SetUp() override
    {
        document_fixture::UnrecordedDocumentTest::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        // The driver is dropped here because it may still hold a pointer to a script that was
        // local to the test body.
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        FreeResourceLibrary();
        document_fixture::UnrecordedDocumentTest::TearDown();
    }

    // A shape that sets font `font` and draws one character: the font tells
    // the shapes apart after they moved.
    static void AddShape(uint16_t number, int32_t font)
    {
        // An ASSERT in a helper like this leaves only the helper: the failure is recorded, but the
        // test body runs on.
        SHAPEDEF shape;
        shape.AddSetFont(font, 12, 0);
        shape.AddDrawChar('a');
        shape.AppendEnd();
        ASSERT_EQ(shape.Save(number), number);
    }
    // Finds the font as the first data word of the first instruction, which works because AddShape
    // writes the font instruction first. Gives -1 if the shape does not exist.
    static int32_t ShapeFont(uint16_t number)
    {
        SHAPEDEF shape;
        if (!shape.Load(number))
            return -1;
        const PATHINST* inst = shape.GetInstructions();
        return shape.GetData()[inst[0].dataOff].l;
    }
    // The measure's custom bar is a reference to a shape by number. It is the reference that most
    // shape tests follow when shapes are deleted or moved.
    static void AddMeasureBar(int32_t measure, int16_t bar)
    {
        MeasSpecData spec;
        spec.customBarShape = bar;
        ASSERT_TRUE(spec.SaveAsMeasure(measure));
    }
    // Uses EXPECT, since ASSERT can't be used in a function that returns a value.
    static int16_t MeasureBar(int32_t measure)
    {
        MeasSpecData spec;
        EXPECT_TRUE(spec.Load(measure));
        return spec.customBarShape;
    }
    // The first word holds the font's own number, so a copy can still be traced to its source
    // after it got another number.
    static void AddFont(uint16_t number)
    {
        const int16_t words[6] = {int16_t(number), 0, 0, 0, 0, 0};
        ASSERT_GE(CreateOtherRecord(144, number, words), 0);
    }
    // A suffix consists of two records under the same id, the symbol and its playback keys.
    // Different values in both let a test see whether they moved together.
    static void AddSuffix(uint16_t id, char symbol, int16_t key)
    {
        ASSERT_GE(SaveChordSuffixRecord(CHSUFFIX{uint8_t(symbol), 0, 0, 0, 0, 0}, id, kChordSuffixAppend), 0);
        ChordSuffixPlayback playback;
        playback.keys[0] = key;
        ASSERT_GE(CreateOtherRecord(kChordSuffixPlaybackTag, id, &playback), 0);
    }
    // Gives 0 for a missing suffix; SuffixKey below gives -1 in that case.
    static char SuffixSymbol(uint16_t id)
    {
        CHSUFFIX element;
        if (!LoadChordSuffixRecord(&element, id, 0))
            return 0;
        return char(element.symbol);
    }
    static int16_t SuffixKey(uint16_t id)
    {
        ChordSuffixPlayback playback;
        if (!LoadOtherRecord(kChordSuffixPlaybackTag, id, 0, &playback, nullptr))
            return -1;
        return playback.keys[0];
    }
    // Stores a chord that names its suffix by number. Suffix 0 stands for a chord without one, so
    // it must never be renumbered.
    static void AddChord(int16_t measure, int16_t suffix)
    {
        ChordAssign chord;
        chord.suffix = suffix;
        ASSERT_TRUE(chord.Save(1, measure, 0));
    }
    static int16_t ChordSuffixAt(int16_t measure)
    {
        ChordAssign chord;
        EXPECT_TRUE(chord.Load(1, measure, 0));
        return chord.suffix;
    }
    // Tries the numbers 1 to 19 one by one, so a gap shows up as a missing number in the list.
    // Shapes from 20 on would not be seen.
    static std::vector<uint16_t> ShapeNumbers()
    {
        std::vector<uint16_t> out;
        for (uint16_t n = 1; n < 20; ++n)
            if (ShapeHeaderExists(n))
                out.push_back(n);
        return out;
    }
};

TEST_F(DefinitionManagement, TheRecordsOfAKindAreItsOwnThenThoseKeptUnderItsNumber)
{
    struct Case {
        uint16_t tag;
        std::vector<uint16_t> tags;
    };
    // Kind 125 brings 148 with it but not 1043, while 148 walked as a kind of its own does bring
    // 1043. So the records of a dependent kind are not followed a second level down.
    const Case cases[] = {{125, {125, 126, 148}}, {148, {148, 1043}}, {214, {214}}, {144, {144}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<uint16_t> seen;
        // The walk begins at -1; the function advances the position by reference and ends with tag
        // 0. The family starts at 9, a value that is not expected for any tag, so the check fails
        // if a call does not write it.
        int32_t position = -1;
        uint32_t family = 9;
        for (uint16_t t = NextDefinitionRecordTag(c.tag, position, family); t != 0;
             t = NextDefinitionRecordTag(c.tag, position, family)) {
            seen.push_back(t);
            EXPECT_EQ(family, t == 1043 ? 1u : 0u) << t;
        }
        EXPECT_EQ(seen, c.tags);
    }
}

TEST_F(DefinitionManagement, DeletingAShapeMovesTheLaterOnesDownAndTheirReferencesFollow)
{
    // Shape n gets font 10 + n, so the fonts are 11 to 17 and name the original shape wherever it
    // ends up.
    for (uint16_t n = 1; n <= 7; ++n)
        AddShape(n, 10 + n);
    ArticDef artic;
    artic.mainShape = 6;
    ASSERT_TRUE(artic.Save(1));
    // The references go to shapes 6, 7 and 4, on both sides of the deleted shape 5 but not to it.
    // That is why no question is asked.
    AddMeasureBar(1, 7);
    AddMeasureBar(2, 4);
    bool changed = true;
    EXPECT_TRUE(DeleteSingleDefinition(nullptr, 214, 5, 0, &changed, 0, false));
    // The flag is about references to the deleted definition. Renumbering references to later ones
    // does not set it, and the call clears the true it was given.
    EXPECT_FALSE(changed);
    EXPECT_EQ(ShapeNumbers(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    // The old shape 6 with font 16 is now 5, and the old 7 with font 17 is now 6. Shape 4 lies
    // below the gap and stays.
    EXPECT_EQ(ShapeFont(5), 16);
    EXPECT_EQ(ShapeFont(6), 17);
    EXPECT_EQ(ShapeFont(4), 14);
    // The references went down by one with their shapes: 6 became 5 and 7 became 6, while 4 is
    // unchanged.
    EXPECT_EQ(ArticDef(1).mainShape, 5);
    EXPECT_EQ(MeasureBar(1), 6);
    EXPECT_EQ(MeasureBar(2), 4);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(DefinitionManagement, ABatchOfReferencedDefinitionsAsksOnceAndAnUnreferencedOneStillGoes)
{
    struct Case {
        const char* name;
        int reply;
        std::vector<uint16_t> shapesLeft;
        std::vector<int16_t> barsLeft;  // measures 1..3
        uint32_t answerAfter;
    };
    // Measures 1 to 3 use shapes 2 to 4, and shape 1 is unused. After No, deleting shape 1 moves
    // 2, 3 and 4 to 1, 2 and 3, and the bars change from 2, 3, 4 to 1, 2, 3. After Yes the bars
    // hold 0, which means no shape.
    const Case cases[] = {
        {"yes removes every reference", IDYES, {}, {0, 0, 0}, kDefinitionAnswerRemove},
        // The unreferenced shape 1 goes; the kept ones close up behind it.
        {"no keeps the referenced ones", IDNO, {1, 2, 3}, {1, 2, 3}, kDefinitionAnswerKeep},
        {"cancel keeps them and ends the batch", IDCANCEL, {1, 2, 3, 4}, {2, 3, 4}, kDefinitionAnswerCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case; the last SetUp is matched by the fixture's own TearDown
        // at the end of the test.
        TearDown();
        SetUp();
        for (uint16_t n = 1; n <= 4; ++n)
            AddShape(n, 10 + n);
        for (int16_t m = 1; m <= 3; ++m)
            AddMeasureBar(m, int16_t(m + 1));
        // One reply is enough for the whole batch, because the first call leaves the decision in
        // `answer` and the later calls read it from there. The log count of 1 below checks this.
        StvPushMessageBoxAnswer(c.reply);
        // The selection deletes from the last cell to the first and stops
        // at the first refusal.
        uint32_t answer = kDefinitionAnswerAsk;
        // Deleting moves the later numbers down, so going from 4 to 1 keeps the numbers still to
        // come valid. A definition kept after No is not a refusal: the call must return true for
        // 4, 3 and 2, or the loop would never reach shape 1. Cancel returns false at 4, and all
        // four shapes stay.
        for (uint16_t n = 4; n >= 1; --n)
            if (!DeleteDefinition(nullptr, 214, n, 7160, answer, nullptr, kDefinitionReplaceQuestion, false))
                break;
        EXPECT_EQ(StvMessageBoxLogCount(), 1);
        StvMessageBoxRecord box{};
        ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
        // The low four bits of the type select the buttons and MB_ICONMASK selects the icon, so
        // the two are compared separately.
        EXPECT_EQ(box.type & 0x0F, UINT(MB_YESNOCANCEL));
        EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONQUESTION));
        EXPECT_EQ(ShapeNumbers(), c.shapesLeft);
        for (int16_t m = 1; m <= 3; ++m)
            EXPECT_EQ(MeasureBar(m), c.barsLeft[size_t(m - 1)]) << m;
        EXPECT_EQ(answer, c.answerAfter);
    }
}

TEST_F(DefinitionManagement, AFontUsedOnlyByAShapePathCannotLoseItsUse)
{
    AddFont(3);
    AddShape(1, 3);
    bool changed = true;
    // The font's use lies inside a shape's path, where it can't simply be removed. The call
    // refuses with a warning, clears the flag, and leaves both the font record and the shape as
    // they were.
    EXPECT_FALSE(DeleteSingleDefinition(nullptr, 144, 3, 0, &changed, 0, false));
    EXPECT_FALSE(changed);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_TRUE(OtherRecordExists(144, 3, 0));
    EXPECT_EQ(ShapeFont(1), 3);
    // A replacement for a font does not help either, and asks nothing.
    StvClearMessageBoxLog();
    EXPECT_FALSE(DeleteSingleDefinition(nullptr, 144, 3, 0, &changed, 2, false));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_TRUE(OtherRecordExists(144, 3, 0));
}

TEST_F(DefinitionManagement, AShapeUsedAsAnArrowheadTakesAReplacementButNeverLosesItsUse)
{
    // Shape 1 draws a line whose start arrowhead is the custom shape 5.
    SHAPEDEF path;
    // The second data word, here 5, is the number of the arrowhead shape. The check at the end
    // reads the same word at dataOff + 1.
    path.AppendInstruction(uint16_t(0x7361), {int32_t(0x00010002), 5, 0});
    path.AppendEnd();
    ASSERT_EQ(path.Save(1), 1);
    for (uint16_t n = 2; n <= 6; ++n)
        AddShape(n, 10 + n);
    struct Case {
        const char* name;
        uint16_t replacement;
        bool result;
        int messages;
    };
    // Both forms that would put the choice to the user are refused with one message, and no shape
    // is deleted or moved. The log is cleared for each case so that the count starts at zero.
    const Case refused[] = {{"the dialog form", 0, false, 1}, {"the question form", 0xFFFF, false, 1}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        StvClearMessageBoxLog();
        EXPECT_EQ(DeleteSingleDefinition(nullptr, 214, 5, 0, nullptr, c.replacement, false), c.result);
        EXPECT_EQ(StvMessageBoxLogCount(), c.messages);
        EXPECT_EQ(ShapeNumbers(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    }
    StvClearMessageBoxLog();
    bool changed = false;
    // With a real replacement the arrowhead changes from 5 to 3, so the flag is set and no message
    // appears. Then shape 5 goes and the old shape 6, with font 16, takes its number.
    EXPECT_TRUE(DeleteSingleDefinition(nullptr, 214, 5, 0, &changed, 3, false));
    EXPECT_TRUE(changed);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(ShapeNumbers(), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ShapeFont(5), 16);
    SHAPEDEF loaded;
    ASSERT_TRUE(loaded.Load(1));
    // The replacement 3 lies below the deleted number, so closing the gap does not change it
    // again.
    EXPECT_EQ(loaded.GetData()[loaded.GetInstructions()[0].dataOff + 1].l, 3);
}

TEST_F(DefinitionManagement, FretboardGroupsAndMissingDefinitionsAreNeverDeleted)
{
    AddShape(1, 11);
    // Removal is already agreed to, so the refusals below come from the kind and the missing
    // number and not from an answer.
    uint32_t answer = kDefinitionAnswerRemove;
    bool changed = true;
    EXPECT_FALSE(DeleteDefinition(nullptr, 148, 1, 0, answer, &changed, 0, false));
    EXPECT_FALSE(DeleteSingleDefinition(nullptr, 214, 9, 0, nullptr, 0, false));
    EXPECT_EQ(ShapeNumbers(), (std::vector<uint16_t>{1}));
    EXPECT_FALSE(SwapDefinitions(148, 1, 2));
}

TEST_F(DefinitionManagement, AReplacementTakesOverTheReferencesBeforeTheDefinitionGoes)
{
    for (uint16_t n = 1; n <= 4; ++n)
        AddShape(n, 10 + n);
    AddMeasureBar(1, 3);
    AddMeasureBar(2, 4);
    bool changed = false;
    // Bar 1 is switched from shape 3 to shape 1. Bar 2 named shape 4, which moves down to 3 when
    // the gap closes, so it now holds 3 but still shows the shape with font 14.
    EXPECT_TRUE(DeleteSingleDefinition(nullptr, 214, 3, 0, &changed, 1, false));
    EXPECT_TRUE(changed);
    EXPECT_EQ(MeasureBar(1), 1);
    EXPECT_EQ(MeasureBar(2), 3);
    EXPECT_EQ(ShapeFont(3), 14);
}

TEST_F(DefinitionManagement, ADefinitionReplacedByItselfStopsInsteadOfLoopingForEver)
{
    AddShape(1, 11);
    AddShape(2, 12);
    AddMeasureBar(1, 2);
    uint32_t answer = kDefinitionAnswerAsk;
    bool changed = true;
    // Replacing 2 by 2 would leave the reference where it was, so the definition would stay in use
    // however often this was repeated. The call gives up, reports no change and keeps both shapes.
    EXPECT_FALSE(DeleteDefinition(nullptr, 214, 2, 0, answer, &changed, 2, false));
    EXPECT_FALSE(changed);
    EXPECT_EQ(MeasureBar(1), 2);
    EXPECT_EQ(ShapeNumbers(), (std::vector<uint16_t>{1, 2}));
}

namespace {

// The first two fields tell the driver what to do in the dialog, and the last two report what it
// saw.
struct InUseScript {
    int radio = 6;          // 6 replace, 10 remove, 0 cancel
    UINT number = 0;
    bool chooseEnabled = true;
    int runs = 0;
};

// Plays the user in the in-use dialog: notes the state it opens with, makes the choice from the
// script, then presses OK or Cancel. Other dialogs are ignored, so they don't count as runs.
void DriveInUseDialog(HWND dialog, int templateId, void* user)
{
    auto* script = static_cast<InUseScript*>(user);
    if (templateId != 57012)
        return;
    ++script->runs;
    // Read before any radio button is changed, since it is the opening state that depends on the
    // selection context.
    script->chooseEnabled = IsWindowEnabled(GetDlgItem(dialog, 9)) != FALSE;
    EXPECT_EQ(IsDlgButtonChecked(dialog, 6), UINT(BST_CHECKED));
    if (script->radio == 0) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    if (script->radio == 10) {
        // CheckRadioButton only sets the marks and does not notify the dialog. The click message
        // has to be sent as well, so that the dialog reacts and disables the number field.
        CheckRadioButton(dialog, 6, 10, 10);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 8)));
    } else {
        SetDlgItemInt(dialog, 8, script->number, FALSE);
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

TEST_F(DefinitionManagement, TheInUseDialogReplacesRemovesOrCancels)
{
    struct Case {
        const char* name;
        InUseScript script;
        int32_t selectContext;
        bool result;
        int16_t bar;
        std::vector<uint16_t> shapes;
        uint32_t answerAfter;
        bool chooseEnabled;
    };
    // Shape 2 of three is deleted while bar 1 uses it. Replacing with 1 sets the bar to 1,
    // removing sets it to 0, and in both cases shape 3 closes up to 2. The Choose button is
    // enabled where a selection context is given and disabled for context 0.
    const Case cases[] = {
        {"replace with 1", {6, 1}, 7154, true, 1, {1, 2}, kDefinitionAnswerRemove, true},
        {"remove the references", {10, 0}, 0, true, 0, {1, 2}, kDefinitionAnswerRemove, false},
        {"cancel", {0, 0}, 7154, false, 2, {1, 2, 3}, kDefinitionAnswerCancel, true},
        // Replacing with 0 means no definition: refused.
        {"replace with nothing", {6, 0}, 7154, false, 2, {1, 2, 3}, kDefinitionAnswerRemove, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (uint16_t n = 1; n <= 3; ++n)
            AddShape(n, 10 + n);
        AddMeasureBar(1, 2);
        InUseScript script = c.script;
        StvSetModalDialogDriver(DriveInUseDialog, &script);
        uint32_t answer = kDefinitionAnswerAsk;
        // A replacement of 0 with the answer still open brings up the dialog instead of the
        // message box question. The result has to be looked at as well as `answer`: replacing with
        // nothing returns false although `answer` ends as remove.
        EXPECT_EQ(DeleteDefinition(nullptr, 214, 2, c.selectContext, answer, nullptr, 0, false), c.result);
        EXPECT_EQ(script.runs, 1);
        EXPECT_EQ(script.chooseEnabled, c.chooseEnabled);
        EXPECT_EQ(MeasureBar(1), c.bar);
        EXPECT_EQ(ShapeNumbers(), c.shapes);
        EXPECT_EQ(answer, c.answerAfter);
    }
}

namespace {

// The in-use question's Choose button runs the kind's grid, where the item
// `pick` is clicked and OK pressed; the number the grid wrote is kept.
struct PickScript {
    uint16_t pick = 0;
    UINT written = 0;
    int grids = 0;
};

// Handles two dialogs, one inside the other: the in-use question and the grid that its Choose
// button opens.
void DrivePicker(HWND dialog, int templateId, void* user)
{
    auto* script = static_cast<PickScript*>(user);
    if (templateId == 57012) {
        // This message does not return until the grid is closed, and meanwhile the driver is
        // called again for the grid. The number field therefore already holds the picked number
        // when it is read next.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), 0);
        BOOL read = FALSE;
        script->written = GetDlgItemInt(dialog, 8, &read, FALSE);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
    if (templateId != kSelectDialogTemplate)
        return;
    ++script->grids;
    auto* grid = static_cast<SelectDialog*>(GetDialogUserData(dialog));
    ASSERT_NE(grid, nullptr);
    // The cell is looked up by number and record kind together, so the test does not depend on how
    // the grid sorts its items.
    const int32_t index = grid->FindItem(SelectionDialogItem{script->pick, uint16_t(grid->GetRecordKind())});
    RECT cell{};
    ASSERT_TRUE(grid->GetCellRect(index, &cell));
    // Clicks two pixels inside the cell's top left corner, so that the point surely belongs to
    // this cell and not to a neighbour.
    grid->Click(cell.left + 2, cell.top + 2, false, false);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

TEST_F(DefinitionManagement, ExecutableShapesAndCustomLinesArePickedInTheirGrids)
{
    struct Case {
        const char* name;
        uint16_t tag;
        int32_t context;
    };
    const Case cases[] = {{"executable shape", kExecShapeItemKind, 7153}, {"custom line", kCustomLineTag, 7161}};
    // The pickers are registered globally, once for both cases, and the two entries used here are
    // taken out again at the end.
    RegisterDefinitionInUsePickers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (uint16_t n = 1; n <= 3; ++n) {
            // The two kinds are stored by different functions, but each gets the numbers 1 to 3,
            // so picking 2 is neither the first nor the last item.
            if (c.tag == kCustomLineTag) {
                CustomLine line;
                line.SetSolid(int16_t(60 + 10 * n));
                line.Save(n);
            } else {
                ExecShapeRecord record;
                record.repeatCount = int16_t(n);
                ASSERT_TRUE(SaveExecShape(record, n));
            }
        }
        PickScript script;
        script.pick = 2;
        StvSetModalDialogDriver(DrivePicker, &script);
        // Both go in by reference because the dialog can write them. Here the chosen number
        // becomes 2 and the kind must come back unchanged.
        uint16_t tag = c.tag;
        uint16_t chosen = 0;
        EXPECT_EQ(RunDefinitionInUseDialog(nullptr, tag, c.context, chosen), kDefinitionInUseReplace);
        // Removed before `script` goes out of scope at the end of this turn of the loop.
        StvSetModalDialogDriver(nullptr, nullptr);
        EXPECT_EQ(script.grids, 1);
        EXPECT_EQ(script.written, 2u);
        EXPECT_EQ(chosen, 2);
        EXPECT_EQ(tag, c.tag);
    }
    SetDefinitionInUsePicker(kExecShapeItemKind, nullptr);
    SetDefinitionInUsePicker(kCustomLineTag, nullptr);
}

TEST_F(DefinitionManagement, ADuplicatedTextExpressionFollowsItsSourceInTheSelectionList)
{
    TextExprDef definition;
    for (uint16_t id = 1; id <= 5; ++id)
        ASSERT_TRUE(definition.Save(id));
    ExpressionOrderList before;
    before.BuildExpressionItems();
    // A stored order has to exist before the duplicate is made, so that there is a list to insert
    // the copy into. It starts as 1 to 5.
    before.SaveExpressionItems(true);
    uint16_t copy = 0;
    ASSERT_TRUE(DuplicateDefinition(241, 4, &copy, true));
    EXPECT_EQ(copy, 6);
    ExpressionOrderList after;
    ASSERT_TRUE(after.LoadExpressionItems());
    std::vector<uint16_t> ids;
    for (int32_t i = 0; i < after.GetCount(); ++i) {
        EXPECT_EQ(after[i].tag, 241);
        ids.push_back(after[i].id);
    }
    // The copy gets the next free number, 6, but its place in the list is right behind its source
    // 4, so number and position differ.
    EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 3, 4, 6, 5}));
    // Deleting with the flag takes the item out and renumbers the later ones.
    DeleteDefinitionRecords(241, 2, true);
    ExpressionOrderList deleted;
    ASSERT_TRUE(deleted.LoadExpressionItems());
    ids.clear();
    for (int32_t i = 0; i < deleted.GetCount(); ++i)
        ids.push_back(deleted[i].id);
    // Taking 2 out of 1, 2, 3, 4, 6, 5 leaves 1, 3, 4, 6, 5. The ids above 2 then drop by one,
    // which gives 1, 2, 3, 5, 4, with the copy still behind its source.
    EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 3, 5, 4}));
    // Kinds without a duplicate make nothing.
    EXPECT_FALSE(DuplicateDefinition(144, 1, &copy, false));
    // A failed duplicate also resets the number, which still held 6 from the earlier call.
    EXPECT_EQ(copy, 0);
}

TEST_F(DefinitionManagement, SwappingTwoChordSuffixesMovesTheirRecordsAndDiagramsAndLeavesNoGap)
{
    AddSuffix(1, 'm', 3);
    AddSuffix(2, '7', 10);
    // Only suffix 1 has a diagram, so after the swap it must be found under 2 and no longer under
    // 1.
    FretGroup group;
    group.SetName("minor");
    ASSERT_TRUE(group.SaveAs(1, 0));
    AddChord(1, 1);
    AddChord(2, 2);
    AddChord(3, 0);
    ASSERT_TRUE(SwapDefinitions(125, 1, 2));
    EXPECT_EQ(SuffixSymbol(1), '7');
    EXPECT_EQ(SuffixSymbol(2), 'm');
    EXPECT_EQ(SuffixKey(1), 10);
    EXPECT_EQ(SuffixKey(2), 3);
    EXPECT_FALSE(FretboardExists(1));
    EXPECT_TRUE(FretboardExists(2));
    // The chords are renumbered along with the suffixes, so measure 1 still shows 'm' and measure
    // 2 still shows '7'. The chord without a suffix keeps its 0.
    EXPECT_EQ(ChordSuffixAt(1), 2);
    EXPECT_EQ(ChordSuffixAt(2), 1);
    EXPECT_EQ(ChordSuffixAt(3), 0);
    // The exchange passes through a temporary number, and nothing may be left there. The last
    // suffix is still 2, and there is no playback record under 3 either.
    EXPECT_EQ(GetLastChordSuffixID(), 2);
    EXPECT_FALSE(OtherRecordExists(kChordSuffixPlaybackTag, 3, 0));
}

TEST_F(DefinitionManagement, AGeneralSwapWithAMissingSecondDefinitionChangesNothing)
{
    // Without b the temporary number would be 0, and the step "temporary to
    // a" would make every chord without a suffix name a.
    AddSuffix(1, 'm', 3);
    AddChord(1, 1);
    AddChord(2, 0);
    EXPECT_FALSE(SwapDefinitions(125, 1, 5));
    EXPECT_EQ(ChordSuffixAt(1), 1);
    EXPECT_EQ(ChordSuffixAt(2), 0);
    EXPECT_EQ(SuffixSymbol(1), 'm');
    EXPECT_EQ(GetLastChordSuffixID(), 1);
}

TEST_F(DefinitionManagement, DeletingAChordSuffixClosesTheGapWithItsDiagramsAndChords)
{
    AddSuffix(1, 'm', 3);
    AddSuffix(2, '7', 10);
    AddSuffix(3, '9', 14);
    FretGroup group;
    group.SetName("ninth");
    ASSERT_TRUE(group.SaveAs(3, 0));
    AddChord(1, 3);
    uint32_t answer = kDefinitionAnswerRemove;
    // No chord uses suffix 2, so it goes without a question. Suffix 3 becomes 2 along with its
    // playback keys, its diagram and the reference in measure 1.
    EXPECT_TRUE(DeleteDefinition(nullptr, 125, 2, 0, answer, nullptr, 0, false));
    EXPECT_EQ(SuffixSymbol(2), '9');
    EXPECT_EQ(SuffixKey(2), 14);
    EXPECT_EQ(GetLastChordSuffixID(), 2);
    EXPECT_TRUE(FretboardExists(2));
    EXPECT_FALSE(FretboardExists(3));
    EXPECT_EQ(ChordSuffixAt(1), 2);
}

TEST_F(DefinitionManagement, SwappingATextRepeatWithAFreeNumberMovesItThere)
{
    TextRepeatDef first;
    first.font = 4;
    ASSERT_TRUE(first.Save(1));
    TextRepeatDef second;
    second.font = 7;
    ASSERT_TRUE(second.Save(2));
    // For this kind the second number may be free, unlike the chord suffixes above. The definition
    // moves from 2 to 9, and the numbers between are not closed up.
    ASSERT_TRUE(SwapDefinitions(244, 2, 9));
    EXPECT_FALSE(TextRepeatDefExists(2));
    ASSERT_TRUE(TextRepeatDefExists(9));
    EXPECT_EQ(TextRepeatDef(9).font, 7);
    EXPECT_EQ(TextRepeatDef(1).font, 4);
    // Swapping a number with itself succeeds and changes nothing.
    EXPECT_TRUE(SwapDefinitions(244, 1, 1));
    EXPECT_EQ(TextRepeatDef(1).font, 4);
}

TEST_F(DefinitionManagement, SwappingTextExpressionsCarriesTheirAssignments)
{
    TextExprDef definition;
    definition.value = 11;
    ASSERT_TRUE(definition.Save(1));
    definition.value = 22;
    ASSERT_TRUE(definition.Save(2));
    MEASEXPRASSIGN assign;
    // The assignment names expression 1, the one with value 11. After the swap it must name 2, so
    // that the measure still shows the same expression.
    assign.dynumber = 1;
    ASSERT_GE(assign.SaveNew(1), 0);
    ASSERT_TRUE(SwapDefinitions(241, 1, 2));
    EXPECT_EQ(TextExprDef(1).value, 22);
    EXPECT_EQ(TextExprDef(2).value, 11);
    MEASEXPRASSIGN loaded;
    ASSERT_TRUE(loaded.Load(1, 0));
    EXPECT_EQ(loaded.dynumber, 2);
    // Number 3 is the first free one above the pair, and it must be empty after the exchange.
    EXPECT_FALSE(TextExprDefExists(3));
}

TEST_F(DefinitionManagement, AFontDuplicatedToAFreeNumberLandsInTheFirstGapAboveItsRun)
{
    AddFont(1);
    AddFont(2);
    AddFont(4);
    uint16_t copy = 0;
    ASSERT_TRUE(DuplicateDefinitionToFreeNumber(144, 1, &copy));
    // Fonts 1 and 2 form the run that holds the source, so the first free number above it is 3,
    // although 4 is taken. Its first word is still 1, which shows that the content came from font
    // 1.
    EXPECT_EQ(copy, 3);
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(144, 3, 0, words, nullptr));
    EXPECT_EQ(words[0], 1);
    // Font 7 does not exist, so there is nothing to copy: the call fails and sets the number back
    // to 0.
    EXPECT_FALSE(DuplicateDefinitionToFreeNumber(144, 7, &copy));
    EXPECT_EQ(copy, 0);
}

}  // namespace definition_management_test

namespace definition_management_test {

TEST_F(DefinitionManagement, DeletingAPercussionMapMovesTheLaterMapsDownWithTheStavesNamingThem)
{
    for (uint16_t id = 1; id <= 3; ++id)
        ASSERT_TRUE(SavePercussionMapName(id, id == 3 ? "Hand drums" : "Kit"));
    DrumStaffRec staff;
    // The staff uses map 3 and the style map 1, on either side of the map 2 that is deleted.
    // Neither uses map 2 itself, so no question comes up.
    staff.whichDrumLib = 3;
    ASSERT_TRUE(staff.Save(false, 1));
    DrumStaffRec style;
    style.whichDrumLib = 1;
    ASSERT_TRUE(style.Save(true, 4));
    EXPECT_TRUE(DeleteSingleDefinition(nullptr, 131, 2, 0, nullptr, 0, false));
    // The first argument tells staff styles from staves, and both are checked. The staff follows
    // its map from 3 to 2, while the style's map 1 lies below the gap and keeps its number.
    EXPECT_EQ(GetDrumStaffMap(false, 1), 2);
    EXPECT_EQ(GetDrumStaffMap(true, 4), 1);
    char name[64] = {};
    LoadPercussionMapName(2, name);
    EXPECT_STREQ(name, "Hand drums");
    // A length of 0 shows that no name is left under the old last number once the maps have moved
    // down.
    EXPECT_EQ(LoadPercussionMapName(3, name), 0);
}

}  // namespace definition_management_test
