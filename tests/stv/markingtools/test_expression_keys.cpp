// Replacing placed expressions, rehearsal values, the tool's keys and the
// live drag: a replacement keeps the offsets that still apply and places
// again on another category's staff list; the same expression changes
// nothing; Enter with Shift or Ctrl edits like Enter; every nudge is its
// own undo step; a drag is one step that one undo takes back.
#include <gtest/gtest.h>

#include <algorithm>

#include "expression_editing_document.h"
#include "stv/markingtools/expression_dragging.h"
#include "stv/markingtools/expression_keys.h"
#include "stv/markingtools/expression_replacing.h"
#include "stv/markingtools/expression_tool.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/expressions/rehearsal_mark_text.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"

namespace expression_keys_test {

namespace {

constexpr int16_t kTempoCategory = 42;
constexpr int16_t kRehearsalCategory = 43;
constexpr uint16_t kTempoText = 8;
constexpr uint16_t kRehearsalText = 9;

ExpressionChoice DialogAnswer;
int32_t DialogRuns = 0;
int32_t FullRedraws = 0;
int32_t ViewUpdates = 0;

// Plays the user's answer. An expression id of 0 stands for a cancelled dialog: the run is
// counted, the caller's choice is left as it was and false comes back.
bool AnswerDialog(ExpressionChoice* choice)
{
    ++DialogRuns;
    if (DialogAnswer.expressionId == 0)
        return false;
    *choice = DialogAnswer;
    return true;
}

// A hint of 0 counts twice, as a view update and as a full redraw, so FullRedraws can never exceed
// ViewUpdates.
void CountUpdates(uint32_t hint)
{
    ++ViewUpdates;
    if (hint == 0)
        ++FullRedraws;
}

bool AnswerOffsetFive(int16_t* offset, int32_t)
{
    *offset = 5;
    return true;
}

class ExpressionReplacing : public ExpressionEditingDocument {
protected:
    void SetUp() override
    {
        ExpressionEditingDocument::SetUp();
        MarkingCategory tempo(kTempoCategory);
        tempo.SetName("Tempo");
        tempo.SetCategoryType(2);
        ASSERT_EQ(tempo.Save(kTempoCategory), kTempoCategory);
        StoreText(kTempoText, kTempoCategory, 0);
        MarkingCategory rehearsal(kRehearsalCategory);
        rehearsal.SetName("Rehearsal");
        rehearsal.SetCategoryType(6);
        ASSERT_EQ(rehearsal.Save(kRehearsalCategory), kRehearsalCategory);
        TextExprDef mark;
        mark.category = uint16_t(kRehearsalCategory);
        mark.measAlign = 3;
        mark.vertMeasAlign = 2;
        // The style must be in the definition before Save, or the stored mark would not count as a
        // rehearsal mark.
        ASSERT_TRUE(SetRehearsalStyle(mark, 1));
        ASSERT_TRUE(mark.Save(kRehearsalText));
        DialogAnswer = ExpressionChoice();
        DialogRuns = 0;
        FullRedraws = 0;
        ViewUpdates = 0;
        SetExpressionSelectionDialog(&AnswerDialog);
        // The services in use are copied and only the update entry is swapped, so the other calls
        // still reach the real ones. The copy is a member because it has to live as long as it is
        // installed; the found pointer is kept for TearDown.
        foundViews = &GetViewServices();
        views = *foundViews;
        views.updateDocumentViews = &CountUpdates;
        SetViewServices(&views);
    }
    void TearDown() override
    {
        SetViewServices(foundViews);
        SetExpressionSelectionDialog(nullptr);
        SetRehearsalMarkDialog(nullptr);
        ExpressionEditingDocument::TearDown();
    }
    // An assignment with both offsets set, its handle the marked one.
    void PlaceWithOffsets(uint16_t id)
    {
        // Measure 2 must hold no assignment yet: the Load and Save below address the new one as
        // number 0 of that measure.
        Drawn(1, 2, id, 800, 1024);
        MEASEXPRASSIGN assign;
        ASSERT_TRUE(assign.Load(2, 0));
        assign.horzVvpuOff = 12;
        assign.vertOff = 30;
        ASSERT_GE(assign.Save(2, 0), 0);
        // Marking comes last, since the replacing and editing calls in the tests work on the
        // marked handle.
        ASSERT_NE(MarkOnly(1, 2), nullptr);
    }
    static TM_KEYDOWN_DATA KeyWith(uint32_t code, bool ctrl, bool shift = false, bool alt = false)
    {
        TM_KEYDOWN_DATA key;
        key.keyCode = code;
        key.control = ctrl ? 1 : 0;
        key.shift = shift ? 1 : 0;
        key.alt = alt ? 1 : 0;
        return key;
    }
    ViewServices views;
    const ViewServices* foundViews = nullptr;
};

}  // namespace

TEST_F(ExpressionReplacing, AnotherDynamicOfTheSameCategoryKeepsBothOffsetsAndATempoMarkResetsTheHorizontal)
{
    struct Case {
        uint16_t replacement;
        int16_t horizontal;
        int32_t position;
        int16_t vertical;
    };
    // Both replacements start from offsets 12 and 30 at position 1024. The expression of the same
    // category keeps all three; the tempo mark goes to position 0 with horizontal offset 0 and
    // keeps only the vertical 30.
    const Case cases[] = {{kOtherBeatText, 12, 1024, 30}, {kTempoText, 0, 0, 30}};
    for (const Case& c : cases) {
        // The second case needs an empty start: selections, stored assignments and the cell's
        // drawn reports all go. A leftover assignment would take number 0, which PlaceWithOffsets
        // edits, and break the count of one below.
        ClearSelections();
        DeleteMeasExprAssigns(2);
        cells.GetCellReports(cells.FindStaffTracker(1, 2, nullptr))->expressions.SetCount(0);
        PlaceWithOffsets(kBeatText);
        EXPECT_TRUE(ReplaceExpressionOfSelection(int16_t(c.replacement), true, 0));
        const std::vector<MEASEXPRASSIGN> stored = Stored(2);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].dynumber, int16_t(c.replacement));
        EXPECT_EQ(stored[0].horzVvpuOff, c.horizontal) << "by " << c.replacement;
        EXPECT_EQ(stored[0].GetMeasurePos(), c.position) << "by " << c.replacement;
        EXPECT_EQ(stored[0].vertOff, c.vertical) << "the vertical modes agree";
    }
}

TEST_F(ExpressionReplacing, ACategoryWithAStaffListPlacesOneCopyPerStaffAtTheOldPosition)
{
    PlaceWithOffsets(kBeatText);
    EXPECT_TRUE(ReplaceExpressionOfSelection(int16_t(kGroupText), true, 0));
    const std::vector<MEASEXPRASSIGN> stored = Stored(2);
    ASSERT_EQ(stored.size(), 3u);
    std::vector<int16_t> staves;
    for (const MEASEXPRASSIGN& copy : stored) {
        EXPECT_EQ(copy.dynumber, int16_t(kGroupText));
        EXPECT_EQ(copy.GetMeasurePos(), 1024) << "at the old beat";
        // The copies carry one common staff group, which ties them together as a single placement.
        EXPECT_EQ(copy.staffGroup, stored[0].staffGroup);
        staves.push_back(copy.staffAssign);
    }
    // The order in which the copies are stored is not part of the promise, so the staves are
    // sorted before comparing.
    std::sort(staves.begin(), staves.end());
    EXPECT_EQ(staves, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(ExpressionReplacing, TheSameExpressionChangesNothingAndUpdatesNoView)
{
    PlaceWithOffsets(kBeatText);
    // The dialog is confirmed, not cancelled, with the id that is already placed. The run count of
    // 1 below shows that the command got as far as asking, so the unchanged history comes from the
    // comparison of ids.
    DialogAnswer.expressionId = int16_t(kBeatText);
    DialogAnswer.isText = true;
    const int32_t steps = HistorySize();
    EditSelectedExpressionCommand(GetSelectionIndex(HandleOf(1, 2)), false, false);
    EXPECT_EQ(DialogRuns, 1);
    EXPECT_EQ(ViewUpdates, 0);
    EXPECT_EQ(HistorySize(), steps);
    EXPECT_EQ(Stored(2)[0].horzVvpuOff, 12);
}

TEST_F(ExpressionReplacing, ARehearsalValueReachesEveryAssignmentOfItsMeasure)
{
    Drawn(1, 2, kRehearsalText, 800, 0);
    // This dynamic shares the measure but is no rehearsal mark. It still receives the value 5 in
    // the loop below, while starting the command from it is refused.
    Drawn(2, 2, kBeatText, 800, 1024);
    ASSERT_NE(MarkOnly(1, 2), nullptr);
    const int32_t index = GetSelectionIndex(HandleOf(1, 2));
    SetRehearsalMarkDialog(&AnswerOffsetFive);
    EXPECT_TRUE(SetRehearsalMarkValue(index));
    for (const MEASEXPRASSIGN& assign : Stored(2))
        EXPECT_EQ(assign.rehearsalMarkOffset, 5);
    EXPECT_FALSE(SetRehearsalMarkValue(GetSelectionIndex(HandleOf(2, 2)))) << "not a rehearsal mark";
}

TEST_F(ExpressionReplacing, EnterWithShiftOrCtrlEditsLikeEnterAndAltEnterCopiesToAllStaves)
{
    struct Case {
        bool shift;
        bool ctrl;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}};
    // Each pass must choose an expression other than the placed one, because choosing the same one
    // changes nothing. The placed beat text becomes the other text, then the beat text, then the
    // other text again.
    uint16_t next = kOtherBeatText;
    for (const Case& c : cases) {
        // Only the first pass draws; the later ones edit the assignment that the pass before left
        // behind.
        if (Stored(2).empty())
            Drawn(1, 2, kBeatText, 800, 1024);
        ASSERT_NE(MarkOnly(1, 2), nullptr);
        DialogAnswer.expressionId = int16_t(next);
        const int32_t runs = DialogRuns;
        bool doUpdate = true;
        EXPECT_TRUE(DoProcessNormalKey(KeyWith(kExprKeyEnter, c.ctrl, c.shift), &doUpdate));
        EXPECT_TRUE(doUpdate);
        EXPECT_EQ(DialogRuns, runs + 1) << "shift " << c.shift << " ctrl " << c.ctrl;
        EXPECT_EQ(Stored(2)[0].dynumber, int16_t(next));
        next = next == kOtherBeatText ? kBeatText : kOtherBeatText;
    }
    ASSERT_NE(MarkOnly(1, 2), nullptr);
    bool doUpdate = true;
    EXPECT_TRUE(DoProcessNormalKey(KeyWith(kExprKeyEnter, false, false, true), &doUpdate));
    // The total includes the original, so Alt+Enter adds kStaves - 1 copies.
    EXPECT_EQ(Stored(2).size(), size_t(kStaves)) << "a copy on every other staff";
}

TEST_F(ExpressionReplacing, CtrlHomeCopiesToEveryStaffAboveAndPlainHomeIsNotHandled)
{
    Drawn(3, 2, kBeatText, 800, 1024);
    ASSERT_NE(MarkOnly(3, 2), nullptr);
    // Set to true before each key so that a false afterwards must have been written by the key
    // handler.
    bool doUpdate = true;
    EXPECT_FALSE(DoProcessNormalKey(KeyWith(kExprKeyHome, false), &doUpdate));
    EXPECT_FALSE(doUpdate);
    EXPECT_EQ(Stored(2).size(), 1u);
    doUpdate = true;
    EXPECT_TRUE(DoProcessNormalKey(KeyWith(kExprKeyHome, true), &doUpdate));
    std::vector<int16_t> staves;
    for (const MEASEXPRASSIGN& assign : Stored(2))
        staves.push_back(assign.staffAssign);
    std::sort(staves.begin(), staves.end());
    // Staff 3 is the original; staves 1 and 2 are the copies.
    EXPECT_EQ(staves, (std::vector<int16_t>{1, 2, 3}));
}

TEST_F(ExpressionReplacing, DeleteWithoutASelectionAndBackspaceAreHandledWithoutChange)
{
    Drawn(1, 2, kBeatText, 800, 1024);
    // The handle exists but is not marked, so Delete has something it could remove and must still
    // leave it alone.
    RebuildExpressionHandles();
    UnmarkAllSelections();
    struct Case {
        uint32_t key;
        bool handled;
        bool update;
    };
    // Handled and update are separate answers: Delete with nothing marked is consumed without an
    // update, Backspace is consumed and leaves the update on, and a letter is passed on with the
    // update off.
    const Case cases[] = {{kExprKeyDelete, true, false}, {kExprKeyBackspace, true, true}, {'x', false, false}};
    for (const Case& c : cases) {
        bool doUpdate = true;
        EXPECT_EQ(DoProcessNormalKey(KeyWith(c.key, false), &doUpdate), c.handled) << c.key;
        EXPECT_EQ(doUpdate, c.update) << c.key;
    }
    EXPECT_EQ(Stored(2).size(), 1u);
    ASSERT_NE(MarkOnly(1, 2), nullptr);
    bool doUpdate = true;
    EXPECT_TRUE(DoProcessNormalKey(KeyWith(kExprKeyDelete, false), &doUpdate));
    EXPECT_TRUE(doUpdate);
    EXPECT_TRUE(Stored(2).empty());
}

TEST_F(ExpressionReplacing, FourRightNudgesAreFourUndoStepsOfAtLeastOneUnitEach)
{
    // The fixture's reports are not drawn again after a move: without
    // re-attaching the handle's place does not matter.
    SetReattachOnDragOption(false);
    Drawn(1, 2, kBeatText, 800, 1024);
    ASSERT_NE(MarkOnly(1, 2), nullptr);
    const int32_t steps = HistorySize();
    int16_t last = Stored(2)[0].horzVvpuOff;
    for (int i = 0; i < 4; ++i) {
        bool doUpdate = true;
        // The odd passes hold Ctrl, so two of the four nudges are plain and two are with Ctrl.
        EXPECT_TRUE(DoProcessNormalKey(KeyWith(kExprKeyRight, i % 2 == 1), &doUpdate)) << "Ctrl+Right nudges too";
        ASSERT_EQ(Stored(2).size(), 1u) << "nudge " << i;
        const int16_t now = Stored(2)[0].horzVvpuOff;
        // Only a lower bound is checked, as the size of a nudge is not fixed here. Comparing with
        // the previous offset shows that no single key press was lost.
        EXPECT_GE(now, last + 1) << "nudge " << i;
        last = now;
    }
    EXPECT_EQ(HistorySize(), steps + 4);
    EXPECT_EQ(Stored(2)[0].GetMeasurePos(), 1024) << "still at its beat";
}

TEST_F(ExpressionReplacing, ADragIsOneUndoStepAndADragThatDoesNotMoveRedrawsNothingWhole)
{
    Drawn(1, 2, kBeatText, 800, 1024);
    SELECTIONS* handle = MarkOnly(1, 2);
    ASSERT_NE(handle, nullptr);
    // Serves both halves of the test: the drag without a move leaves the offsets alone, so this is
    // also the state that the undo must bring back.
    const MEASEXPRASSIGN before = Stored(2)[0];
    TM_MOUSECLICK_DATA click = ClickData(handle->point);
    const int32_t stepsBefore = HistorySize();
    EXPECT_FALSE(DragSelectedExpressions(click)) << "no move queued";
    EXPECT_EQ(HistorySize(), stepsBefore + 1) << "still one undo step";
    EXPECT_EQ(FullRedraws, 0);
    EXPECT_EQ(Stored(2)[0].horzVvpuOff, before.horzVvpuOff);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);

    const int32_t steps = HistorySize();
    // The handle is looked up again instead of reusing the pointer from before the first drag,
    // which may have rebuilt the selection list.
    handle = MarkOnly(1, 2);
    ASSERT_NE(handle, nullptr);
    // The moves have to be queued first, because the drag call runs the whole drag before it
    // returns.
    QueueDrag(handle->point, POINT{60, -20});
    EXPECT_TRUE(DragSelectedExpressions(ClickData(handle->point)));
    EXPECT_EQ(HistorySize(), steps + 1) << "one step for the whole drag";
    const MEASEXPRASSIGN dragged = Stored(2)[0];
    EXPECT_NE(dragged.vertOff, before.vertOff);
    EXPECT_GT(FullRedraws, 0);
    ASSERT_TRUE(UndoLastTransaction());
    const MEASEXPRASSIGN undone = Stored(2)[0];
    EXPECT_EQ(undone.horzVvpuOff, before.horzVvpuOff);
    EXPECT_EQ(undone.vertOff, before.vertOff);
    // The position is compared as well, since re-attaching is not switched off here and a drag
    // could also change the beat.
    EXPECT_EQ(undone.GetMeasurePos(), before.GetMeasurePos());
}

TEST_F(ExpressionReplacing, ADraggedTempoMarkThatPlaysRefreshesThePlaybackDataAtEveryStep)
{
    TextExprDef loud;
    ASSERT_TRUE(loud.Load(kBeatText));
    // The old playback type is masked out before the tempo type goes in, otherwise the bits of
    // both would mix. The other flags stay.
    loud.flag = uint16_t((loud.flag & ~kExprPlaybackTypeMask) | kExprPlayTempo);
    ASSERT_TRUE(loud.Save(kBeatText));
    Drawn(1, 2, kBeatText, 800, 1024);
    ASSERT_NE(MarkOnly(1, 2), nullptr);
    ExpressionDragHelper helper;
    helper.BeginDrag(POINT{0, 0});
    EXPECT_TRUE(helper.affectsPlayback);
    helper.Track(3, 0);
    helper.Track(6, 0);
    // The end point is the one tracked last, (6, 0), yet ending the drag still adds its own
    // refresh to the two from Track.
    helper.EndDrag(POINT{0, 0}, POINT{6, 0}, true);
    EXPECT_EQ(helper.playbackRefreshes, 3) << "two steps and the end";
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

}  // namespace expression_keys_test

// The item messages of the selection tool reach the expression they name.
#include "stv/tools/tool_messages.h"
#include "velmar/reports/item_ref.h"

namespace expression_keys_test {

TEST_F(ExpressionReplacing, RoutedItemMessagesNudgeDragAndDeleteTheExpressionTheyName)
{
    SetReattachOnDragOption(false);
    Drawn(1, 2, kBeatText, 800, 1024);
    Drawn(2, 2, kOtherBeatText, 800, 1024);
    ExpressionTool tool{33012, 0};
    // The item is named by its report on staff 2 and no handle is marked, so the messages must
    // find their target from the reference alone.
    ITEMREF item(Reports(2, 2)[0]);

    TM_ITEM_NUDGE_DATA nudge;
    nudge.key = kArrowKeyRight;
    nudge.item = item;
    EXPECT_TRUE(tool.OnItemNudge(nudge));
    EXPECT_EQ(Stored(2)[1].horzVvpuOff, 1) << "the named one moved";
    EXPECT_EQ(Stored(2)[0].horzVvpuOff, 0) << "the other stayed";

    const int32_t steps = HistorySize();
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = item;
    begin.x = 500;
    begin.y = 500;
    ASSERT_TRUE(tool.OnItemDragBegin(begin));
    ASSERT_NE(begin.dragStrategy, nullptr);
    TM_ITEM_DRAG_DATA step;
    step.item = item;
    // The helper made at the beginning travels from message to message; each step and the end must
    // carry the same pointer.
    step.dragStrategy = begin.dragStrategy;
    step.startX = 500;
    step.startY = 500;
    step.currentX = 505;
    step.currentY = 500;
    EXPECT_TRUE(tool.OnItemDrag(step));
    TM_ITEM_DRAG_END_DATA end;
    end.item = item;
    end.dragStrategy = begin.dragStrategy;
    end.moved = 1;
    end.startX = 500;
    end.startY = 500;
    end.endX = 510;
    end.endY = 500;
    EXPECT_TRUE(tool.OnItemDragEnd(end));
    // Only the pointer in this message is cleared. The copies in begin and step still hold the old
    // address and must not be used from here on.
    EXPECT_EQ(end.dragStrategy, nullptr) << "the tool deleted its helper";
    // The nudge left 1 and the drag runs from 500 to 510, so 1 + 10 = 11. Adding the step at 505
    // on top would give 16.
    EXPECT_EQ(Stored(2)[1].horzVvpuOff, 11) << "moved by the whole drag from its snapshot";
    EXPECT_EQ(HistorySize(), steps + 1);

    EXPECT_TRUE(tool.OnItemDelete(&item));
    ASSERT_EQ(Stored(2).size(), 1u);
    EXPECT_EQ(Stored(2)[0].dynumber, int16_t(kBeatText));
    ITEMREF none;
    EXPECT_FALSE(tool.OnItemDelete(&none)) << "a reference without an expression";
}

}  // namespace expression_keys_test

namespace expression_keys_test {

TEST_F(ExpressionReplacing, TheToolsHandlesComeWithItFollowRedrawsAndGoWithIt)
{
    Drawn(1, 2, kBeatText, 800, 1024);
    // A second staff and measure, so the count of 2 covers handles beyond a single cell.
    Drawn(2, 3, kBeatText, 1400, 0);
    ExpressionTool tool{33012, 0};
    EXPECT_TRUE(tool.OnActivate(1));
    EXPECT_EQ(GetSelectionCount(kExpressionHandleKind), 2);
    EXPECT_TRUE(tool.OnDeactivate(1));
    EXPECT_EQ(GetSelectionCount(kExpressionHandleKind), 0);
    EXPECT_TRUE(tool.OnEndItemRedraw());
    EXPECT_EQ(GetSelectionCount(kExpressionHandleKind), 2);
    // A second redraw must replace the handles; appending them would give 4.
    EXPECT_TRUE(tool.OnEndItemRedraw());
    EXPECT_EQ(GetSelectionCount(kExpressionHandleKind), 2) << "one handle per drawn expression";
}

}  // namespace expression_keys_test
