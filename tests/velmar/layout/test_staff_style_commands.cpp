// The commands over staff styles: assigning in the score and the parts with
// the whole-measure question and undo, removing and copying assignments,
// clearing a stretch, and the upkeep of the style definitions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "staff_style_assign_document.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/staff_style_commands.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/records/timesig.h"
#include "velmar/records/eregion.h"
#include "win32/winuser.h"

namespace staff_style_commands_test {

namespace {

// Boolean setting that decides whether the whole-measure question is put. It reads false once the
// question has been answered with the don't-ask box ticked, and setting it to true makes the
// question possible again.
constexpr SettingID kAskWholeMeasures = 131396;

// How the modal driver answers the whole-measure question.
struct WholeMeasureAnswer {
    // ok picks between IDOK and IDCANCEL. shown is never reset within a test, so the expected
    // counts are running totals and not counts per call.
    bool ok = true;
    bool dontAskAgain = false;
    int shown = 0;
};

// Stands in for the user while a modal dialog is up. user must point to a WholeMeasureAnswer, and
// a dialog with another template id is left unanswered and uncounted.
void AnswerWholeMeasureQuestion(HWND dialog, int templateId, void* user)
{
    auto* answer = static_cast<WholeMeasureAnswer*>(user);
    if (templateId != kWholeMeasureStyleDialogId)
        return;
    ++answer->shown;
    // The box is set before the button is sent because SendMessageA returns only after the dialog
    // procedure has handled the click. A tick made afterwards would come too late to be read.
    CheckDlgButton(dialog, kWholeMeasureStyleDontAskItem, answer->dontAskAgain ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(answer->ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
}

// Adds undo recording, one defined part and a scripted dialog answer to the assignment document.
// The undo state and the dialog driver are globals, so SetUp saves or installs them and TearDown
// puts them back.
class StaffStyleCommands : public StaffStyleAssignDocument {
protected:
    void SetUp() override
    {
        StaffStyleAssignDocument::SetUp();
        recording = UndoRecordingState;
        open = OpenUndoTransaction;
        // Recording is on and no transaction is open at the start, so the nesting counts the tests
        // check come from their own edits.
        UndoRecordingState = kUndoRecordingOn;
        OpenUndoTransaction = {0, 0};
        StvSetModalDialogDriver(AnswerWholeMeasureQuestion, &answer);
        DefinePart(kPart);
    }
    void TearDown() override
    {
        // The driver holds a pointer to this fixture's answer member, so it has to be taken off
        // before the fixture is destroyed.
        StvSetModalDialogDriver(nullptr, nullptr);
        // A test that stops at a failed assertion may leave edits open. They are closed while
        // recording is still on, before the saved globals return.
        while (UndoNestingStack.GetCount() > 0)
            EndUndoEdit(0, 0);
        UndoRecordingState = recording;
        OpenUndoTransaction = open;
        StaffStyleAssignDocument::TearDown();
    }
    static StaffStyleAssignRequest Request(const MeasRange& range, int16_t scope, bool undo = false)
    {
        StaffStyleAssignRequest request;
        request.range = range;
        request.scope = scope;
        request.undo = undo;
        return request;
    }
    // Store writes to whichever part is current, so the part is switched around the call. It
    // always ends on the score (0) and not on the part that was current before, so a test that
    // needs a part current must select it after this call.
    void StoreInPart(std::initializer_list<StaffStyleAssignRec> items)
    {
        CurrentPartID = kPart;
        Store(items);
        CurrentPartID = 0;
    }

    WholeMeasureAnswer answer;
    int32_t recording = 0;
    OpenUndoTransactionState open{};
};

// A request with score scope is made while a part is current. The command has to write to part 0
// and come back to the caller's part on both the success and the refusal path.
TEST_F(StaffStyleCommands, ScoreScopeFromAPartLeavesThatPartCurrentWhetherAddedOrRefused)
{
    struct Case {
        int32_t option;
        bool added;
        std::vector<Stored> score;
    };
    // Three lines over bars 3 to 4 cut the one-line stretch 1 to 8 into 1 to 2 and 5 to 8. With
    // the refusing option the same request returns false and the stretch stays whole.
    const Case cases[] = {
        {0, true, {{kOneLine, Bars(1, 2)}, {kThreeLines, Bars(3, 4)}, {kOneLine, Bars(5, 8)}}},
        {kRefuseConflictingStaffStyles, false, {{kOneLine, Bars(1, 8)}}},
    };
    for (const Case& c : cases) {
        Store({Item(kOneLine, Bars(1, 8))});
        ConflictingStaffStyleOption = c.option;
        CurrentPartID = kPart;
        EXPECT_EQ(AssignStaffStyle(kThreeLines, kStaff, Request(Bars(3, 4), kStaffStyleScopeScore)), c.added);
        EXPECT_EQ(CurrentPartID, kPart) << c.option;
        // StoredSet reads the current part, so the score has to be selected again before its set
        // is compared.
        CurrentPartID = 0;
        EXPECT_EQ(StoredSet(), c.score) << c.option;
        EXPECT_TRUE(StoredSetIn(kPart).empty()) << c.option;
    }
}

TEST_F(StaffStyleCommands, ARefusalInAPartCancelsTheWholeUndoableEdit)
{
    // The score is empty and would accept the style, while the part already holds a conflicting
    // stretch. The refusal therefore comes from the part, and the undo edit is what takes the
    // score's new assignment back.
    StoreInPart({Item(kOneLine, Bars(1, 8))});
    ConflictingStaffStyleOption = kRefuseConflictingStaffStyles;
    EXPECT_FALSE(AssignStaffStyle(kThreeLines, kStaff, Request(Bars(3, 4), kStaffStyleScopeScoreAndParts, true)));
    EXPECT_TRUE(StoredSet().empty()) << "the score's assignment was taken back with the edit";
    EXPECT_EQ(StoredSetIn(kPart), (std::vector<Stored>{{kOneLine, Bars(1, 8)}}));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    EXPECT_EQ(CurrentPartID, 0);

    // With refusal switched off, the same request goes through in both places. The empty score
    // gets just bars 3 to 4, while the part's 1 to 8 is cut around them.
    ConflictingStaffStyleOption = 0;
    EXPECT_TRUE(AssignStaffStyle(kThreeLines, kStaff, Request(Bars(3, 4), kStaffStyleScopeScoreAndParts, true)));
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kThreeLines, Bars(3, 4)}}));
    EXPECT_EQ(StoredSetIn(kPart),
              (std::vector<Stored>{{kOneLine, Bars(1, 2)}, {kThreeLines, Bars(3, 4)}, {kOneLine, Bars(5, 8)}}));
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
}

TEST_F(StaffStyleCommands, ThePartsScopeClosesOnlyTheEditsItOpened)
{
    // An edit opened by the caller brings the nesting count to 1. The command opens and closes its
    // own edits above it, so the count must be 1 again afterwards and the caller's EndUndoEdit
    // must still succeed.
    StartUndoEdit(0, 0, 0, nullptr, 0, "caller");
    ASSERT_EQ(UndoNestingStack.GetCount(), 1);
    EXPECT_TRUE(AssignStaffStyle(kFlagStyle, kStaff, Request(Bars(2, 3), kStaffStyleScopeParts, true)));
    EXPECT_EQ(UndoNestingStack.GetCount(), 1) << "the caller's edit is still open";
    EXPECT_TRUE(EndUndoEdit(0, 0));
    EXPECT_TRUE(StoredSet().empty());
    EXPECT_EQ(StoredSetIn(kPart), (std::vector<Stored>{{kFlagStyle, Bars(2, 3)}}));
}

TEST_F(StaffStyleCommands, AStyleThatMovesNotesAsksBeforeTakingWholeMeasures)
{
    // Partial at both ends: it starts at 512 in measure 3 and stops at 100 in measure 4. Accepting
    // the question widens it to the whole of bars 3 and 4, and cancelling stores nothing.
    const MeasRange partial = Range(3, 512, 4, 100);
    answer.ok = false;
    EXPECT_FALSE(AssignStaffStyle(kClefStyle, kStaff, Request(partial, kStaffStyleScopeScore)));
    EXPECT_EQ(answer.shown, 1);
    EXPECT_TRUE(StoredSet().empty());

    answer.ok = true;
    answer.dontAskAgain = true;
    EXPECT_TRUE(AssignStaffStyle(kClefStyle, kStaff, Request(partial, kStaffStyleScopeScore)));
    EXPECT_EQ(answer.shown, 2);
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kClefStyle, Bars(3, 4)}}));
    // The tick is kept as a setting and not just for the one call, so the partial range in measure
    // 7 is assigned without a third question.
    EXPECT_FALSE(GetSettingBool(kAskWholeMeasures, true));

    EXPECT_TRUE(AssignStaffStyle(kClefStyle, kStaff, Request(Range(7, 10, 7, 20), kStaffStyleScopeScore)));
    EXPECT_EQ(answer.shown, 2) << "not asked again";
    // The question is enabled again here, so the unchanged count has to come from the requests
    // themselves: the first already covers whole measures, and the second uses a style that moves
    // no notes.
    SetSettingBool(kAskWholeMeasures, true);
    EXPECT_TRUE(AssignStaffStyle(kClefStyle, kStaff, Request(Bars(9, 9), kStaffStyleScopeScore)));
    EXPECT_TRUE(AssignStaffStyle(kFlagStyle, kStaff, Request(Range(10, 5, 10, 9), kStaffStyleScopeScore)));
    EXPECT_EQ(answer.shown, 2) << "whole measures, and a style that moves no notes, are not asked about";
}

TEST_F(StaffStyleCommands, AStyleOverridingIndependentTimeStartsTheStaffsOwnSignatures)
{
    constexpr uint16_t kOwnTime = 8;
    StaffStyleRecord own;
    // The mask bit says that the style sets this group, and the flag bit is the value it gives. A
    // flag without its mask bit would not be laid over the staff.
    own.maskB = 0x0008;
    own.record.flagsB = 0x4000;
    ASSERT_TRUE(own.Save(kOwnTime));
    ASSERT_TRUE(AssignStaffStyle(kOwnTime, kStaff, Request(Bars(2, 3), kStaffStyleScopeScore)));
    // Assigning the style creates the staff's own signature records for measures 2 and 3, the ones
    // it covers. Measures 1 and 4 on either side get none.
    EXPECT_FALSE(IndepSigRecExists(kStaff, 1));
    EXPECT_TRUE(IndepSigRecExists(kStaff, 2));
    EXPECT_TRUE(IndepSigRecExists(kStaff, 3));
    EXPECT_FALSE(IndepSigRecExists(kStaff, 4));

    // The staff's time signature follows its own record where the style
    // allows one.
    IndepSigRec record;
    // The record made by the assignment is changed to three beats. Measure 2 then gives 3 for this
    // staff but 4 for staff 0, and measure 4, which the style does not reach, still gives 4.
    ASSERT_TRUE(record.Load(kStaff, 2));
    TIMESIG threeFour;
    threeFour.Set(3, 1024, false, false);
    record.SetTimeSig(threeFour);
    ASSERT_TRUE(record.Save(kStaff, 2));
    EXPECT_EQ(TIMESIG(kStaff, int16_t(2)).beats, 3);
    EXPECT_EQ(TIMESIG(int16_t(0), int16_t(2)).beats, 4) << "staff 0 reads the measure";
    EXPECT_EQ(TIMESIG(kStaff, int16_t(4)).beats, 4);
}

TEST_F(StaffStyleCommands, RemovingTakesOutEqualAssignmentsOnly)
{
    Store({Item(kOneLine, Bars(1, 2)), Item(kFlagStyle, Bars(1, 2)), Item(kOneLine, Bars(5, 6))});
    StoreInPart({Item(kOneLine, Bars(1, 2)), Item(kThreeLines, Bars(8, 9))});
    // Style and range must both match. Bars 1 to 3 do not equal the stored 1 to 2, so nothing
    // goes, and the flag style over the same bars survives the removal that follows.
    EXPECT_FALSE(RemoveStaffStyleAssign(kStaff, Item(kOneLine, Bars(1, 3))));
    EXPECT_TRUE(RemoveStaffStyleAssign(kStaff, Item(kOneLine, Bars(1, 2))));
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kFlagStyle, Bars(1, 2)}, {kOneLine, Bars(5, 6)}}));
    EXPECT_EQ(StoredSetIn(kPart).size(), 2u);

    Store({Item(kOneLine, Bars(1, 2)), Item(kFlagStyle, Bars(1, 2))});
    // The opposite reach of the call above: the part loses its equal assignment and the score
    // keeps its copy. The score is current before and after.
    RemoveStaffStyleAssignFromParts(Item(kOneLine, Bars(1, 2)), kStaff);
    EXPECT_EQ(CurrentPartID, 0);
    EXPECT_EQ(StoredSetIn(kPart), (std::vector<Stored>{{kThreeLines, Bars(8, 9)}}));
    EXPECT_EQ(StoredSet().size(), 2u) << "the score is left alone";

    // Removal by index goes by position in the stored set. Index 0 is the one-line item, which
    // leaves the flag style over the same bars.
    EXPECT_TRUE(RemoveStaffStyleAssignAt(kStaff, 0));
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kFlagStyle, Bars(1, 2)}}));
    EXPECT_TRUE(DeleteAllStaffStyleAssigns(kStaff));
    EXPECT_TRUE(StoredSet().empty());
}

// Runs over one starting set: a long stretch 1 to 8, a short one 3 to 4 inside it, and a separate
// one 10 to 11.
TEST_F(StaffStyleCommands, ClearingAStretchRemovesCutsAndSplits)
{
    struct Case {
        const char* what;
        MeasRange cleared;
        bool changed;
        std::vector<Stored> after;
    };
    // Clearing 3 to 5 drops the inner 3 to 4 and splits 1 to 8 into 1 to 2 and 6 to 8. Clearing 9
    // to 10 finds nothing in bar 9 and trims 10 to 11 down to bar 11. Bar 12 is empty, so the
    // result is false.
    const Case cases[] = {
        {"inside goes, across is cut", Bars(3, 5), true,
         {{kOneLine, Bars(1, 2)}, {kOneLine, Bars(6, 8)}, {kFlagStyle, Bars(10, 11)}}},
        {"the head of one", Bars(9, 10), true,
         {{kOneLine, Bars(1, 8)}, {kFlagStyle, Bars(3, 4)}, {kFlagStyle, Bars(11, 11)}}},
        {"nothing there", Bars(12, 12), false,
         {{kOneLine, Bars(1, 8)}, {kFlagStyle, Bars(3, 4)}, {kFlagStyle, Bars(10, 11)}}},
    };
    for (const Case& c : cases) {
        Store({Item(kOneLine, Bars(1, 8)), Item(kFlagStyle, Bars(3, 4)), Item(kFlagStyle, Bars(10, 11))});
        EXPECT_EQ(RemoveStaffStylesInRange(kStaff, c.cleared, 0), c.changed) << c.what;
        EXPECT_EQ(StoredSet(), c.after) << c.what;
    }
}

// Inside the copied stretch the destination's own styles give way to the source's, and outside it
// they stay.
TEST_F(StaffStyleCommands, CopyingBetweenPartsReplacesTheDestinationsStretch)
{
    Store({Item(kOneLine, Bars(1, 8))});
    StoreInPart({Item(kFlagStyle, Bars(2, 5)), Item(kThreeLines, Bars(10, 11))});
    // The score's 1 to 8 is clipped to bars 3 to 4, and the part's 2 to 5 is cut to bar 2 and bar
    // 5 to make room. Its 10 to 11 lies outside and is untouched.
    EXPECT_TRUE(CopyStaffStylesBetweenParts(0, kPart, kStaff, Bars(3, 4), nullptr));
    EXPECT_EQ(CurrentPartID, kPart) << "the destination stays current";
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kFlagStyle, Bars(2, 2)},
                                                {kOneLine, Bars(3, 4)},
                                                {kFlagStyle, Bars(5, 5)},
                                                {kThreeLines, Bars(10, 11)}}));
    // From the part back to the score (and every other part).
    EXPECT_TRUE(CopyStaffStylesToOtherParts(kPart, kStaff, Bars(10, 11), nullptr));
    // Here the source stays current, unlike the copy above, where the destination did. The score
    // had nothing at bars 10 to 11, so it just gains the part's stretch there.
    EXPECT_EQ(CurrentPartID, kPart);
    EXPECT_EQ(StoredSetIn(0), (std::vector<Stored>{{kOneLine, Bars(1, 8)}, {kThreeLines, Bars(10, 11)}}));
}

TEST_F(StaffStyleCommands, ARegionCopiesEveryStaffOfItsListInOneEdit)
{
    constexpr int16_t kOther = 3;
    // The second staff needs a stored record of its own before it can be listed and given styles.
    ASSERT_TRUE(StaffSpec().record.Save(kOther));
    // Staff lists are kept apart in the score and in each part.
    for (const uint16_t part : {uint16_t(0), uint16_t(kPart)}) {
        CurrentPartID = part;
        StoreSlot(0, kStaff, 0);
        StoreSlot(0, kOther, -300);
    }
    CurrentPartID = 0;
    Store({Item(kOneLine, Bars(2, 3))});
    Store({Item(kFlagStyle, Bars(3, 6))}, kOther);
    // Covers the two slots of list 0 from measure 3 to the end of measure 4. The one-line stretch
    // 2 to 3 is therefore copied as bar 3 alone, and the flag style 3 to 6 as bars 3 to 4.
    EREGION region;
    region.SetIUList(0);
    region.SetStart(1, 3, 0);
    region.SetEnd(2, 4, kEndOfMeasure);
    CopyRegionStaffStylesToOtherParts(region);
    EXPECT_EQ(CurrentPartID, 0);
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    EXPECT_EQ(StoredSetIn(kPart), (std::vector<Stored>{{kOneLine, Bars(3, 3)}}));
    EXPECT_EQ(StoredSetIn(kPart, kOther), (std::vector<Stored>{{kFlagStyle, Bars(3, 4)}}));

    // A part takes the score's whole sets; the score has no part to take from.
    EXPECT_FALSE(CopyScoreStaffStylesToPart());
    // The whole-set copy fills the current part and is refused while the score is current. It
    // replaces the clipped stretches from the region copy with the full 2 to 3 and 3 to 6.
    CurrentPartID = kPart;
    EXPECT_TRUE(CopyScoreStaffStylesToPart());
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kOneLine, Bars(2, 3)}}));
    EXPECT_EQ(StoredSet(kOther), (std::vector<Stored>{{kFlagStyle, Bars(3, 6)}}));
}

// ---- Style definitions ----

TEST_F(StaffStyleCommands, StyleIdsStepAndTheFirstGapIsNew)
{
    // Style 5 is the first unused id, with 4 and 6 defined around it, so stepping from 4 lands on
    // 6 and stepping back from 6 lands on 4. Running off the upper end returns false and sets the
    // id to 0.
    EXPECT_EQ(NewStaffStyleId(), 5);
    uint16_t id = 4;
    ASSERT_TRUE(NextStaffStyleId(&id));
    EXPECT_EQ(id, 6);
    EXPECT_FALSE(NextStaffStyleId(&id));
    EXPECT_EQ(id, 0);
    id = 6;
    ASSERT_TRUE(PreviousStaffStyleId(&id));
    EXPECT_EQ(id, 4);
    id = 1;
    EXPECT_FALSE(PreviousStaffStyleId(&id));
    EXPECT_TRUE(StaffStyleExists(kFlagStyle));
    EXPECT_FALSE(StaffStyleExists(5));
}

TEST_F(StaffStyleCommands, DeletingAStyleLeavesItsAssignments)
{
    // Only the definition is deleted. The freed id is then the first gap and is handed out again,
    // so a caller that also wants the assignments gone uses DeleteStaffStyleEverywhere.
    Store({Item(kFlagStyle, Bars(1, 2))});
    EXPECT_TRUE(DeleteStaffStyle(kFlagStyle));
    EXPECT_FALSE(StaffStyleExists(kFlagStyle));
    EXPECT_EQ(StoredSet().size(), 1u);
    EXPECT_EQ(NewStaffStyleId(), kFlagStyle);
}

TEST_F(StaffStyleCommands, DeletingAStyleEverywhereTakesItsAssignmentsOffScoreAndParts)
{
    Store({Item(kOneLine, Bars(1, 2)), Item(kFlagStyle, Bars(3, 4)), Item(kOneLine, Bars(5, 6))});
    StoreInPart({Item(kFlagStyle, Bars(7, 8))});
    // A part is made current first to show that the walk over score and parts comes back to it.
    CurrentPartID = kPart;
    EXPECT_TRUE(DeleteStaffStyleEverywhere(kFlagStyle));
    EXPECT_EQ(CurrentPartID, kPart);
    EXPECT_FALSE(StaffStyleExists(kFlagStyle));
    // The two stretches either side of the removed one are kept apart: they
    // do not touch.
    CurrentPartID = 0;
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kOneLine, Bars(1, 2)}, {kOneLine, Bars(5, 6)}}));
    EXPECT_TRUE(StoredSetIn(kPart).empty());
    EXPECT_FALSE(IsStaffStyleUsed(kFlagStyle));
}

TEST_F(StaffStyleCommands, UnusedDefaultStylesGoAndNamedOrSettingOnesStay)
{
    char defaultName[kStaffStyleNameBytes + 1] = {};
    LoadDefaultStaffStyleName(defaultName, sizeof defaultName);
    EXPECT_STREQ(defaultName, "Staff Style");
    char numbered[64] = {};
    FormatNumberedStaffStyleName(numbered, sizeof numbered, 3);
    EXPECT_STREQ(numbered, "Staff Style 3");

    // Three unassigned styles separate the conditions. Style 10 has the default name and no
    // settings and is deleted. Style 11 has the default name but sets lines, and style 12 sets
    // nothing but has a numbered name, so both stay.
    StaffStyleRecord empty;
    empty.SetStyleName(defaultName);
    ASSERT_TRUE(empty.Save(10));
    StaffStyleRecord setting = LineStyle(2);
    setting.SetStyleName(defaultName);
    ASSERT_TRUE(setting.Save(11));
    StaffStyleRecord named;
    named.SetStyleName(numbered);
    ASSERT_TRUE(named.Save(12));
    EXPECT_TRUE(DeleteUnusedDefaultStaffStyles());
    EXPECT_FALSE(StaffStyleExists(10));
    EXPECT_TRUE(StaffStyleExists(11));
    EXPECT_TRUE(StaffStyleExists(12));
    // The second pass finds nothing left to delete, and the result says so.
    EXPECT_FALSE(DeleteUnusedDefaultStaffStyles());
}

TEST_F(StaffStyleCommands, DuplicateStylesJoinAndTheirAssignmentsFollowInScoreAndParts)
{
    constexpr uint16_t kTwin = 13;
    // Has the same content as kOneLine under another id. Merging keeps kOneLine and moves the
    // twin's assignments to it.
    ASSERT_TRUE(LineStyle(1).Save(kTwin));
    Store({Item(kTwin, Bars(1, 2)), Item(kOneLine, Bars(3, 4))});
    StoreInPart({Item(kTwin, Bars(7, 8))});
    EXPECT_TRUE(IsStaffStyleUsed(kTwin));

    EXPECT_TRUE(MergeDuplicateStaffStyles());
    EXPECT_FALSE(StaffStyleExists(kTwin));
    // Once both stretches carry the same style, bars 1 to 2 and 3 to 4 touch and are joined into 1
    // to 4. A merge that rewrote the ids alone would leave two.
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kOneLine, Bars(1, 4)}}));
    EXPECT_EQ(StoredSetIn(kPart), (std::vector<Stored>{{kOneLine, Bars(7, 8)}}));
    EXPECT_FALSE(IsStaffStyleUsed(kTwin));
    EXPECT_FALSE(MergeDuplicateStaffStyles());
}

// The score holds no assignment here, so the answer depends on looking into the parts. That search
// changes the current part and has to restore it.
TEST_F(StaffStyleCommands, AStyleUsedOnlyInAPartIsUsedAndThePartComesBack)
{
    StoreInPart({Item(kFlagStyle, Bars(7, 8))});
    CurrentPartID = kPart;
    EXPECT_TRUE(IsStaffStyleUsed(kFlagStyle));
    EXPECT_EQ(CurrentPartID, kPart);
    EXPECT_FALSE(IsStaffStyleUsed(kOneLine));
}

}  // namespace

}  // namespace staff_style_commands_test
