// Deleting definitions from the selection grid: one question for several
// cells, the in-use dialog for one, and a run that stays one undo step of
// its own or of the edit that is still open around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "stv/dialogs/select_dialog.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace select_dialog_deletion_test {

// Serves both as the tag of the starting item and as the record kind the grid reports, so the two
// agree.
constexpr uint16_t kShapeTag = 214;
// An arbitrary mark for the surrounding edit. The first test reads it back from the last history
// entry to show that the deletion did not put its own identifier on the step.
constexpr int32_t kOuterUndoId = 5804;
constexpr int kInUseTemplate = 57012;

// The document's shapes, in a grid laid out without a window.
class ShapeGrid : public SelectDialog {
public:
    ShapeGrid() : SelectDialog(nullptr, 0, 0, SelectionDialogItem{1, kShapeTag}, false) { Init(360, 270, false); }
    int32_t GetRecordKind() const override { return kShapeTag; }
    // Selects the cells as Ctrl-clicks do, the first alone.
    void SelectCells(const std::vector<int32_t>& indices)
    {
        // The first click carries no Ctrl and so replaces the selection the grid opened with; the
        // later ones add to it. A failed assertion leaves only this helper, which is why a test
        // may check CountSelected afterwards.
        bool first = true;
        for (const int32_t index : indices) {
            RECT cell{};
            ASSERT_TRUE(GetCellRect(index, &cell));
            ASSERT_TRUE(Click((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, false, !first));
            first = false;
        }
    }
};

// Walks the transaction numbers from 0 until 0 comes back. Tests compare the count with one taken
// earlier, so steps already in the history do not matter.
int32_t HistorySize()
{
    int32_t count = 0;
    for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
        ++count;
    return count;
}

std::vector<int> g_templatesRun;

// Stands in for the user at each modal dialog: it notes the template and presses Cancel, so a
// question asked this way is refused.
void CancelEveryDialog(HWND dialog, int templateId, void*)
{
    g_templatesRun.push_back(templateId);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

class GridDeletion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptRecording = UndoRecordingState;
        document = NewDocument();
        ASSERT_GT(document, 0);
        // The three starting shapes are saved with recording off, so they leave no step and an
        // undo in a test cannot take them away.
        UndoRecordingState = kUndoRecordingDisabled;
        for (uint16_t n = 1; n <= 3; ++n)
            AddShape(n);
        UndoRecordingState = kUndoRecordingOn;
        g_templatesRun.clear();
        StvSetModalDialogDriver(CancelEveryDialog, nullptr);
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its edit open. Such edits are closed
        // while their document still exists.
        while (!UndoNestingStack.IsEmpty())
            EndUndoEdit(0, 0);
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        CloseDocument(int16_t(document));
        UndoRecordingState = keptRecording;
    }

    // Shape n sets font 10 + n, which tells the shapes apart after they
    // moved down.
    static void AddShape(uint16_t number)
    {
        SHAPEDEF shape;
        shape.AddSetFont(10 + number, 12, 0);
        shape.AddDrawChar('a');
        shape.AppendEnd();
        ASSERT_EQ(shape.Save(number), number);
    }
    // The fonts of the shapes there are, in number order.
    static std::vector<int32_t> ShapeFonts()
    {
        std::vector<int32_t> fonts;
        // Numbers without a shape are skipped, so the list shows order and content but no gaps.
        // The font is read through the first instruction's data offset, which works because
        // AddShape sets the font before anything else.
        for (uint16_t n = 1; n < 10; ++n) {
            SHAPEDEF shape;
            if (shape.Load(n))
                fonts.push_back(shape.GetData()[shape.GetInstructions()[0].dataOff].l);
        }
        return fonts;
    }
    static void UseShapeAsBarline(uint16_t number)
    {
        // The measure is saved with recording off, so making the shape "in use" adds nothing to
        // the history the tests count, and undo does not release the shape.
        const int32_t keptState = UndoRecordingState;
        UndoRecordingState = kUndoRecordingDisabled;
        MeasSpecData spec;
        spec.customBarShape = int16_t(number);
        ASSERT_TRUE(spec.SaveAsMeasure(1));
        UndoRecordingState = keptState;
    }

    int32_t document = 0;
    int32_t keptRecording = 0;
};

TEST_F(GridDeletion, DeletingInsideAnOpenEditJoinsItsStepAndOneUndoRestoresEverything)
{
    const int32_t before = HistorySize();
    const uint32_t outer = StartUndoEdit(kOuterUndoId, 0, 0, nullptr, 0, nullptr);
    ASSERT_NE(outer, 0u);
    AddShape(4);
    ShapeGrid grid;
    ASSERT_EQ(grid.GetItemCount(), 4);
    // Cell indices count from 0 and shape numbers from 1, so cells 1 and 2 are shapes 2 and 3,
    // with fonts 12 and 13. Fonts 11 and 14 are left.
    grid.SelectCells({1, 2});
    ASSERT_EQ(grid.CountSelected(false), 2);

    EXPECT_TRUE(grid.DeleteSelected());
    EXPECT_EQ(ShapeFonts(), (std::vector<int32_t>{11, 14})) << "the fourth moved down behind the first";
    EXPECT_EQ(GetCurrentUndoTransaction(), outer) << "the edit around it is open again";
    EXPECT_EQ(grid.GetItemCount(), 2);
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << "nothing was in use";

    EXPECT_TRUE(EndUndoEdit(0, 0));
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    EXPECT_TRUE(UndoNestingStack.IsEmpty());
    EXPECT_EQ(HistorySize(), before + 1) << "one step holds the edit and the deletion";
    EXPECT_EQ(DocUndoInfo(GetLastUndoTransactionNumber()).undoId, kOuterUndoId);

    // A single undo must bring back shapes 2 and 3 and also remove shape 4, which was added in the
    // same step before the deletion.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(ShapeFonts(), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
}

TEST_F(GridDeletion, ARunRefusedInsideAnOpenEditIsTakenBackAloneAndTheEditStaysOpen)
{
    UseShapeAsBarline(2);
    const int32_t before = HistorySize();
    const uint32_t outer = StartUndoEdit(kOuterUndoId, 0, 0, nullptr, 0, nullptr);
    ASSERT_NE(outer, 0u);
    AddShape(4);
    ShapeGrid grid;
    grid.SelectCells({1, 2});
    // The third goes first; the second is in use and the question about it
    // is cancelled.
    StvPushMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(grid.DeleteSelected());

    EXPECT_EQ(ShapeFonts(), (std::vector<int32_t>{11, 12, 13, 14})) << "the third is back";
    EXPECT_EQ(GetCurrentUndoTransaction(), outer);
    EXPECT_EQ(grid.GetItemCount(), 4);
    EXPECT_TRUE(g_templatesRun.empty()) << "several cells ask one question, not the in-use dialog";
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    // The low four bits of a message box type hold the button set; the mask drops icon and default
    // button flags.
    EXPECT_EQ(box.type & 0x0F, UINT(MB_YESNOCANCEL));

    EXPECT_TRUE(EndUndoEdit(0, 0));
    EXPECT_EQ(HistorySize(), before + 1);
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(ShapeFonts(), (std::vector<int32_t>{11, 12, 13})) << "the edit's own shape went with it";
}

TEST_F(GridDeletion, OneCellInUseAsksWithTheInUseDialogAndARefusalLeavesNoStep)
{
    UseShapeAsBarline(2);
    const int32_t before = HistorySize();
    ShapeGrid grid;
    // Cell 1 is shape 2, the one the barline uses. With one cell selected the refusal comes from
    // CancelEveryDialog, not from a scripted message box answer.
    grid.SelectCells({1});
    EXPECT_FALSE(grid.DeleteSelected());
    EXPECT_EQ(g_templatesRun, (std::vector<int>{kInUseTemplate}));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(ShapeFonts(), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(HistorySize(), before);
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    EXPECT_TRUE(UndoNestingStack.IsEmpty());
}

TEST_F(GridDeletion, SeveralCellsDeletedWithNoEditOpenMakeOneStepOfTheirOwn)
{
    const int32_t before = HistorySize();
    ShapeGrid grid;
    // Shapes 1 and 3 go, so the survivor with font 12 is the old second shape.
    grid.SelectCells({0, 2});
    EXPECT_TRUE(grid.DeleteSelected());
    EXPECT_EQ(ShapeFonts(), (std::vector<int32_t>{12}));
    EXPECT_EQ(HistorySize(), before + 1);
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(ShapeFonts(), (std::vector<int32_t>{11, 12, 13}));
}

}  // namespace select_dialog_deletion_test
