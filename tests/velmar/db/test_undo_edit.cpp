// The begin/end edit pair: nesting, the recording state, cancelling, hidden
// edits joined to the edit before them, empty edits, the description of an
// undo level and the undo and redo menu texts.
#include "velmar/db/undo_edit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "support/resource_text.h"
#include "undo_edit_document.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

namespace undo_edit_test {

namespace {

// Adds nothing to UndoEditDocument; the parameterised suites below derive from it so that they
// start from the same state as the plain tests.
class UndoEdit : public UndoEditDocument {};

// Documents 1 and 2 of the program's table and list, each with its history.
class UndoEditTwoDocuments : public UndoEditDocument {
protected:
    // This override does not call the base version, so the log setting is made here as well,
    // before the documents open.
    void SetUp() override
    {
        SetKeepUndoLog(false);
        ASSERT_TRUE(OpenFreshDocuments({1, 2}));
    }
    void TearDown() override { CloseFreshDocuments({1, 2}); }
    // Reaches a history by document number, whichever document is current. The record is
    // dereferenced unchecked, so the document must be open.
    static UndoTransactionList& HistoryOf(int16_t document)
    {
        return GetDocumentList().GetDocRec(document)->GetUndoTransactionList();
    }
};

TEST_F(UndoEdit, NestedPairsOpenOneTransactionAtTheFirstStartAndCloseItAtTheLastEnd)
{
    const uint32_t outer = StartUndoEdit(0, 0, kToolId, nullptr, 0, "outer");
    ASSERT_NE(outer, 0u);
    EXPECT_EQ(GetCurrentUndoTransaction(), outer);
    Append(1);
    EXPECT_EQ(StartUndoEdit(0, 0, kToolId, nullptr, 0, "inner"), outer) << "the inner level opens nothing";
    Append(2);
    // Depth counts started levels and not transactions: two levels are open here over a single
    // transaction.
    EXPECT_EQ(Depth(), 2);
    EXPECT_TRUE(EndUndoEdit(0, 0));
    EXPECT_EQ(GetCurrentUndoTransaction(), outer) << "the inner end leaves it open";
    EXPECT_TRUE(EndUndoEdit(0, 0));
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(History(), std::vector<uint32_t>{outer});
    // After a completed edit the undo level is the number of its transaction.
    EXPECT_EQ(uint32_t(GetUndoLevel()), outer);
    DocUndoInfo info(outer);
    EXPECT_STREQ(info.name.GetText(), "outer");
    // Level 0 asks for a single step back, not for a return to the start; a later test with two
    // steps in its history shows the difference.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(Count(), 0) << "one step undoes both levels' changes";
}

// One row of the table of recording states: what the state is and whether the start is forced,
// then what the start, the change and the end must each lead to.
struct RecordingCase {
    // Also becomes the name of the test case, so it must stay distinct after its punctuation is
    // replaced.
    const char* what;
    int32_t state;
    uint8_t force;
    bool opens;          // StartUndoEdit answers an open transaction
    // Stays 0 while recording is disabled, because the start then pushes no level. With recording
    // merely off a level is pushed even though no transaction opens.
    int32_t depthAfterStart;
    // Differs from the state at the start in one case only: a forced start with recording off
    // turns recording on until its level ends.
    int32_t stateInside;
    bool recorded;       // the change can be undone afterwards
    // An end with recording off still answers true although nothing was recorded; only the
    // disabled state answers false.
    bool endAnswer;
};

class UndoEditRecordingState : public UndoEdit, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(UndoEditRecordingState, StartAndEndFollowTheRecordingState)
{
    const RecordingCase& c = GetParam();
    // Made while recording is still on, so each case has one recorded step that must survive
    // unchanged, and the count is 2 after the second append.
    Edit(1);
    const std::vector<uint32_t> before = History();
    const int32_t levelBefore = GetUndoLevel();
    UndoRecordingState = c.state;

    const uint32_t number = StartUndoEdit(0, c.force, kToolId, nullptr, 0, "case");
    EXPECT_EQ(number != 0, c.opens);
    EXPECT_EQ(Depth(), c.depthAfterStart);
    EXPECT_EQ(UndoRecordingState, c.stateInside);
    // The record is added in every case; the recording state decides only whether the change can
    // be undone.
    Append(2);
    EXPECT_EQ(EndUndoEdit(0, 0), c.endAnswer);
    EXPECT_EQ(UndoRecordingState, c.state) << "the state the level found is back";
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(Count(), 2);

    if (c.recorded) {
        EXPECT_EQ(History().size(), before.size() + 1);
    } else {
        // This includes the forced case with recording off: a transaction was open during the
        // edit, yet it leaves no step behind.
        EXPECT_EQ(History(), before) << "the history is as it was";
        EXPECT_EQ(GetUndoLevel(), levelBefore);
    }
    // The state is a program-wide variable, so it is set back to on after each case and does not
    // reach the next test.
    UndoRecordingState = kUndoRecordingOn;
}

// Forcing makes a difference only when recording is off: with recording on the transaction opens
// anyway, and when it is disabled even a forced start answers 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndoEditRecordingState,
    ::testing::Values(RecordingCase{"on", kUndoRecordingOn, 0, true, 1, kUndoRecordingOn, true, true},
                      RecordingCase{"on, forced", kUndoRecordingOn, 1, true, 1, kUndoRecordingOn, true, true},
                      RecordingCase{"off", kUndoRecordingOff, 0, false, 1, kUndoRecordingOff, false, true},
                      RecordingCase{"off, forced", kUndoRecordingOff, 1, true, 1, kUndoRecordingOn, false, true},
                      RecordingCase{"disabled", kUndoRecordingDisabled, 0, false, 0, kUndoRecordingDisabled, false,
                                    false},
                      RecordingCase{"disabled, forced", kUndoRecordingDisabled, 1, false, 0,
                                    kUndoRecordingDisabled, false, false}),
    [](const ::testing::TestParamInfo<RecordingCase>& info) {
        // Googletest accepts only letters, digits and underscores in these names, so "on, forced"
        // becomes "on__forced". The cast to unsigned char is needed because isalnum is undefined
        // for negative values other than EOF.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Calls made while disabled neither push nor pop a level, so the start made before is still
// matched by the end made after recording is on again.
TEST_F(UndoEdit, WhileDisabledAnyMixOfCallsChangesNothing)
{
    const uint32_t open = StartUndoEdit(0, 0, kToolId, nullptr, 0, "open");
    ASSERT_NE(open, 0u);
    Append(1);
    UndoRecordingState = kUndoRecordingDisabled;
    EXPECT_EQ(StartUndoEdit(0, 1, kToolId, nullptr, 0, "ignored"), 0u);
    EXPECT_EQ(Depth(), 1);
    CancelUndoEdit();
    EXPECT_EQ(Depth(), 1);
    EXPECT_EQ(Count(), 1) << "cancel undid nothing";
    EXPECT_FALSE(EndUndoEdit(0, 0));
    EXPECT_EQ(Depth(), 1);
    EXPECT_EQ(GetCurrentUndoTransaction(), open);
    UndoRecordingState = kUndoRecordingOn;
    // The same transaction is still open and holds its one change, so the end closes it normally
    // and answers true.
    EXPECT_TRUE(EndUndoEdit(0, 0));
}

TEST_F(UndoEdit, CancelTakesBackTheOutermostEditAndLeavesTheLevel)
{
    const uint32_t kept = Edit(1);
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "cancelled");
    Append(2);
    Append(3);
    ASSERT_EQ(Count(), 3);
    // Both appended records go, taking the count from 3 to 1, and the cancelled transaction leaves
    // no entry in the history.
    CancelUndoEdit();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    EXPECT_EQ(History(), std::vector<uint32_t>{kept});
    EXPECT_EQ(uint32_t(GetUndoLevel()), kept);
    EXPECT_EQ(Depth(), 0);
}

TEST_F(UndoEdit, CancelOfAnInnerLevelOnlyPopsIt)
{
    const uint32_t outer = StartUndoEdit(0, 0, kToolId, nullptr, 0, "outer");
    Append(1);
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "inner");
    Append(2);
    // Only the level goes, from 2 to 1. The record appended inside it belongs to the outer
    // transaction and is kept or undone with that one, and the outer edit still needs its own end.
    CancelUndoEdit();
    EXPECT_EQ(Count(), 2) << "the inner level began no transaction to take back";
    EXPECT_EQ(GetCurrentUndoTransaction(), outer);
    EXPECT_TRUE(EndUndoEdit(0, 0));
    EXPECT_EQ(History(), std::vector<uint32_t>{outer});
}

// One way for a separate edit to finish inside an open one, crossed with whether the open one had
// already changed something.
struct SeparateCase {
    const char* what;
    bool outerChanges;   // the open edit changed something before
    bool cancel;         // the separate edit is cancelled
    // Edit(1) leaves one record, the open edit may add a second, and the separate edit adds one
    // more unless cancelled: 1 + 1 + 1 = 3 for the first case and 1 for the last.
    int16_t countAfter;  // records after the separate edit ends
};

class UndoEditSeparate : public UndoEdit, public ::testing::WithParamInterface<SeparateCase> {};

TEST_P(UndoEditSeparate, AnEditInsideAnOpenOneIsTakenBackAloneAndTheOpenOneGoesOn)
{
    const SeparateCase& c = GetParam();
    const uint32_t kept = Edit(1);
    const uint32_t outer = StartUndoEdit(0, 0, kToolId, nullptr, 0, "outer");
    ASSERT_NE(outer, 0u);
    if (c.outerChanges)
        Append(2);
    {
        // The block ends the object's life before the checks that follow. By then it has already
        // been ended or cancelled, so its destructor must not close the open edit as well.
        SeparateUndoEdit separate(0);
        EXPECT_EQ(separate.GetOuterTransaction(), outer);
        // While it lasts, the open edit's transaction is set aside, which is what lets a cancel
        // take back record 3 without touching record 2.
        EXPECT_NE(GetCurrentUndoTransaction(), outer) << "the separate edit records in one of its own";
        Append(3);
        if (c.cancel)
            separate.Cancel();
        else
            separate.End();
        EXPECT_EQ(GetCurrentUndoTransaction(), outer) << "the open edit is open again";
    }
    EXPECT_EQ(Count(), c.countAfter);
    EXPECT_EQ(uint32_t(GetUndoLevel()), kept) << "the level stays where the open edit began";
    // Gives the open edit a change in every case. Without it the last case would end an empty
    // edit, which is dropped, and the history would hold one step instead of two.
    Append(4);
    EXPECT_TRUE(EndUndoEdit(0, 0));
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(History(), (std::vector<uint32_t>{kept, outer})) << "one step for the open edit and what joined it";
    // Two steps are in the history and one call undoes only the later, so the record from Edit(1)
    // stays. What the separate edit kept goes with the open edit.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(UndoEdit, UndoEditSeparate,
                         ::testing::Values(SeparateCase{"kept into a changed edit", true, false, 3},
                                           SeparateCase{"cancelled in a changed edit", true, true, 2},
                                           SeparateCase{"kept into an edit with no change yet", false, false, 2},
                                           SeparateCase{"cancelled in an edit with no change yet", false, true, 1}));

TEST_F(UndoEdit, ASeparateEditWithNothingOpenIsThePlainPair)
{
    {
        // Neither End nor Cancel is called, so the destructor at the end of the block has to close
        // the edit and keep its change as a step.
        SeparateUndoEdit separate(0);
        // 0 tells that no transaction was open to be set aside.
        EXPECT_EQ(separate.GetOuterTransaction(), 0u);
        EXPECT_EQ(Depth(), 1);
        Append(1);
    }
    EXPECT_EQ(Depth(), 0) << "an edit not ended is ended when it goes";
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    EXPECT_EQ(History().size(), 1u);
}

TEST_F(UndoEdit, ForcedEditWithRecordingOffCanBeCancelled)
{
    Edit(1);
    const std::vector<uint32_t> before = History();
    UndoRecordingState = kUndoRecordingOff;
    // Forcing opens a real transaction even with recording off, and that is what gives the cancel
    // something to take back.
    ASSERT_NE(StartUndoEdit(0, 1, kToolId, nullptr, 0, "forced"), 0u);
    Append(2);
    CancelUndoEdit();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(History(), before);
    // Cancel restores the state its level found, as an end does, so recording is off again and not
    // left on.
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOff);
    UndoRecordingState = kUndoRecordingOn;
}

TEST_F(UndoEdit, EndAndCancelOnAnEmptyStackChangeNothing)
{
    Edit(1);
    // An end with no level open answers true, unlike the end of an empty edit, and must not touch
    // the finished step in the history.
    EXPECT_TRUE(EndUndoEdit(0, 0));
    CancelUndoEdit();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(History().size(), 1u);
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOn);
}

// What the keep argument of EndUndoEdit does to an outermost edit without changes: whether the end
// answers true and whether the step stays in the history.
struct EmptyEditCase {
    uint8_t keep;
    bool answer;
    bool kept;
};

class UndoEditEmpty : public UndoEdit, public ::testing::WithParamInterface<EmptyEditCase> {};

TEST_P(UndoEditEmpty, AnEmptyOutermostEditIsDroppedUnlessKept)
{
    const EmptyEditCase& c = GetParam();
    const uint32_t first = Edit(1);
    const uint32_t number = StartUndoEdit(0, 0, kToolId, nullptr, 0, "nothing");
    ASSERT_NE(number, 0u);
    // Nothing is appended between start and end, so the transaction is empty. A false answer goes
    // with the drop, a true one with the kept step.
    EXPECT_EQ(EndUndoEdit(c.keep, 0), c.answer);
    const std::vector<uint32_t> expected =
        c.kept ? std::vector<uint32_t>{first, number} : std::vector<uint32_t>{first};
    EXPECT_EQ(History(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoEditEmpty,
                         ::testing::Values(EmptyEditCase{0, false, false}, EmptyEditCase{1, true, true}));

// The parameter is the undo id that makes an edit hidden.
class UndoEditHidden : public UndoEdit, public ::testing::WithParamInterface<int32_t> {};

TEST_P(UndoEditHidden, AHiddenEditIsJoinedToTheVisibleEditBeforeIt)
{
    const int32_t hiddenId = GetParam();
    const uint32_t visible = Edit(1, 0, "visible");
    // The end of this edit joins its change to the step before it, so no number of its own remains
    // in the history and the level goes back to the visible one.
    Edit(2, hiddenId, nullptr);
    EXPECT_EQ(History(), std::vector<uint32_t>{visible});
    EXPECT_EQ(uint32_t(GetUndoLevel()), visible);
    DocUndoInfo joined(visible);
    EXPECT_EQ(joined.undoId, 0) << "the joined step keeps the visible edit's id";
    EXPECT_STREQ(joined.name.GetText(), "visible");
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(Count(), 0) << "one undo takes back both";
    // Redo takes one step as well, and that step brings back both records.
    ASSERT_TRUE(RedoToLevel(0));
    EXPECT_EQ(Count(), 2);
}

// 5708 lies between two of these ids but is not hidden; the next test uses it as a visible edit.
INSTANTIATE_TEST_SUITE_P(HiddenIds, UndoEditHidden, ::testing::Values(5279, 5399, 5707, 5709, 5714));

TEST_F(UndoEdit, VisibleEditsAndAFirstHiddenEditStandAlone)
{
    // A hidden edit with no step before it has nothing to join, so it keeps its own entry. The
    // visible edits after it are not joined to it either.
    const uint32_t hidden = Edit(1, 5707, nullptr);
    const uint32_t a = Edit(2, 5708, nullptr);
    const uint32_t b = Edit(3, 0, "b");
    EXPECT_EQ(History(), (std::vector<uint32_t>{hidden, a, b}));
}

TEST_F(UndoEdit, DescriptionCopiesOwnTheirDataBlock)
{
    const unsigned char block[4] = {1, 2, 3, 4};
    // The end stores the step with the id, the tool and the data block given to this start, and
    // the description loaded below has to return all of them.
    const uint32_t number = StartUndoEdit(77, 0, kToolId, block, 4, "with data");
    Append(1);
    EndUndoEdit(0, 0);

    DocUndoInfo info(number);
    EXPECT_EQ(info.number, number);
    EXPECT_EQ(info.undoId, 77);
    EXPECT_EQ(info.toolId, kToolId);
    ASSERT_EQ(info.dataLength, 4);
    EXPECT_EQ(std::memcmp(info.data, block, 4), 0);

    DocUndoInfo copy(info);
    ASSERT_EQ(copy.dataLength, 4);
    // Different pointers with equal bytes: each description holds a block of its own, so one can
    // go away without taking the other's data.
    EXPECT_NE(copy.data, info.data);
    EXPECT_EQ(std::memcmp(copy.data, block, 4), 0);
    EXPECT_STREQ(copy.name.GetText(), "with data");

    DocUndoInfo assigned;
    assigned = info;
    EXPECT_NE(assigned.data, info.data);
    EXPECT_EQ(assigned.number, number);
    // Assigning an empty description replaces the four bytes held before, leaving a null pointer
    // and length 0.
    assigned = DocUndoInfo();
    EXPECT_EQ(assigned.data, nullptr) << "an empty block is not copied";
    EXPECT_EQ(assigned.dataLength, 0);
    // The reference names the same object, so the assignment after it is a self-assignment.
    const DocUndoInfo& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.number, 0u);
}

TEST_F(UndoEdit, LoadFromAnswersAnEmptyDescriptionForWhatIsNotThere)
{
    const uint32_t number = Edit(1);
    DocUndoInfo info(number);
    ASSERT_EQ(info.number, number);
    // 0 is no transaction number, and number + 1 is one past the only step made.
    for (uint32_t missing : {0u, number + 1}) {
        EXPECT_FALSE(info.LoadFrom(missing)) << missing;
        EXPECT_EQ(info.number, 0u);
        EXPECT_EQ(info.toolId, 0);
        EXPECT_TRUE(info.name.IsEmpty());
        // Fills the description again so that the next round starts from real values; otherwise
        // its empty fields could be left over from the round before.
        ASSERT_TRUE(info.LoadFrom(number));
    }
    // With no current document there is no history to read, so even a number that exists is
    // refused.
    CurrentDocumentNumber = 0;
    EXPECT_FALSE(info.LoadFrom(number));
    EXPECT_FALSE(info.LoadCurrent(1));
    EXPECT_FALSE(info.LoadNext(1));
    CurrentDocumentNumber = 1;
}

TEST_F(UndoEdit, LoadFromTakesTheSavedLevelFromTheDocument)
{
    const uint32_t number = Edit(1);
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    row.savedUndoLevel = int32_t(number);
    // The saved level is kept in the document's row and not in the step, so setting it after the
    // edit still shows in a description loaded later.
    SetDocumentRecord(row, 1);
    DocUndoInfo info(number);
    EXPECT_EQ(info.savedUndoLevel, number);
}

// An edit that changed nothing is dropped and leaves the level where it was:
// the current step is the one before it, and with none before it there is
// no current step, hidden ones asked for or not (an answer of true always
// names a step of the history).
TEST_F(UndoEdit, AfterAnEmptyEditIsDroppedLoadCurrentAnswersTheStepBeforeOrNone)
{
    // The assertion inside leaves only the lambda when it fails, not the test. The lambda returns
    // nothing, as a fatal googletest assertion requires.
    const auto dropEmptyEdit = []() {
        ASSERT_NE(StartUndoEdit(0, 0, kToolId, nullptr, 0, "nothing"), 0u);
        EXPECT_FALSE(EndUndoEdit(0, 0));
    };
    DocUndoInfo info;
    dropEmptyEdit();
    for (uint8_t hidden : {uint8_t(0), uint8_t(1)}) {
        // The cast prints the flag as a number; a uint8_t would be written to the message as a
        // character.
        EXPECT_FALSE(info.LoadCurrent(hidden)) << "a fresh history, hidden " << int(hidden);
        EXPECT_EQ(info.number, 0u);
    }
    const uint32_t first = Edit(1);
    dropEmptyEdit();
    for (uint8_t hidden : {uint8_t(0), uint8_t(1)}) {
        ASSERT_TRUE(info.LoadCurrent(hidden)) << "hidden " << int(hidden);
        EXPECT_EQ(info.number, first);
        EXPECT_STREQ(info.name.GetText(), "edit");
    }
    // Undone back to the start, with a step left to redo.
    ASSERT_TRUE(UndoToLevel(0));
    // An empty edit made after an undo must not clear the steps waiting for redo, as an edit with
    // a change would; the check at the end finds the first step still there.
    dropEmptyEdit();
    for (uint8_t hidden : {uint8_t(0), uint8_t(1)}) {
        EXPECT_FALSE(info.LoadCurrent(hidden)) << "undone, hidden " << int(hidden);
        EXPECT_EQ(info.number, 0u);
    }
    ASSERT_TRUE(info.LoadNext(1)) << "the redo history stays";
    EXPECT_EQ(info.number, first);
}

TEST_F(UndoEdit, LoadCurrentAndLoadNextPassOverHiddenStepsUnlessAsked)
{
    const uint32_t visible = Edit(1, 0, "visible");
    // An implicit transaction stands alone: it is not ended through the pair.
    const uint32_t hidden = BeginImplicitUndoTransaction();
    Append(2);
    EndImplicitUndoTransaction(hidden);
    // The level counts hidden steps too, so it stands at the implicit one.
    ASSERT_EQ(uint32_t(GetUndoLevel()), hidden);

    DocUndoInfo info;
    // Looks back past the hidden step for the visible one before it, while the same call with 1
    // stops at the hidden step.
    ASSERT_TRUE(info.LoadCurrent(0));
    EXPECT_EQ(info.number, visible);
    ASSERT_TRUE(info.LoadCurrent(1));
    EXPECT_EQ(info.number, hidden);
    EXPECT_TRUE(info.IsHidden());

    // Two undos are needed: the first takes back the hidden step, the second the visible one.
    ASSERT_TRUE(UndoLastTransaction());
    ASSERT_TRUE(UndoLastTransaction());
    ASSERT_EQ(GetUndoLevel(), 0);
    EXPECT_FALSE(info.LoadCurrent(1));
    ASSERT_TRUE(info.LoadNext(0));
    EXPECT_EQ(info.number, visible);
    ASSERT_TRUE(RedoNextTransaction());
    // The search forward finds no visible step and answers false, although a redo is still
    // possible.
    EXPECT_FALSE(info.LoadNext(0)) << "only a hidden step is left to redo";
    ASSERT_TRUE(info.LoadNext(1));
    EXPECT_EQ(info.number, hidden);
}

TEST_F(UndoEdit, GetNameGivesTheUndoIdsTextOrTheNameCutToTheBuffer)
{
    // The overflow report is shared state, so it is cleared first; otherwise an earlier report
    // would fail the check below.
    ClearStringOverflowReported();
    char text[8];
    DocUndoInfo info;
    info.name = "Move notes";
    // Eight bytes hold seven characters and the terminator, so the ten characters of "Move notes"
    // are cut to "Move no" and 7 is returned.
    EXPECT_EQ(info.GetName(text, int32_t(sizeof text)), 7);
    EXPECT_STREQ(text, "Move no");
    EXPECT_FALSE(IsStringOverflowReported()) << "a name is cut, not refused";

    char big[64];
    // A nonzero undo id goes before the name: the name is still "Move notes", yet the id's
    // resource text is given.
    info.undoId = 5004;
    EXPECT_EQ(info.GetName(big, int32_t(sizeof big)), int32_t(ResText(5004).size()));
    EXPECT_EQ(std::string(big), ResText(5004));

    // A null buffer or a size of 0 gives length 0 and nothing is written.
    EXPECT_EQ(info.GetName(nullptr, 10), 0);
    EXPECT_EQ(info.GetName(big, 0), 0);
}

TEST_F(UndoEdit, MenuTextsWithAnEmptyHistorySayThereIsNothingToUndoOrRedo)
{
    char text[128];
    // The answer is false but the buffer is filled all the same, so a caller can show the text of
    // the unavailable item.
    EXPECT_FALSE(GetUndoMenuText(text, int32_t(sizeof text), 0));
    EXPECT_EQ(std::string(text), ResText(5004));
    EXPECT_FALSE(GetRedoMenuText(text, int32_t(sizeof text), 0));
    EXPECT_EQ(std::string(text), ResText(5005));
}

TEST_F(UndoEdit, MenuTextsNameTheStepWithTheShortcut)
{
    Edit(1, 0, "Move notes");
    char text[128];
    ASSERT_TRUE(GetUndoMenuText(text, int32_t(sizeof text), 0));
    // The text is built from three parts: the resource before the name, the step's name and the
    // resource with the shortcut.
    EXPECT_EQ(std::string(text), ResText(5002) + "Move notes" + ResText(7792));
    EXPECT_FALSE(GetUndoMenuText(text, int32_t(sizeof text), 1)) << "the caller says undo is unavailable";
    EXPECT_EQ(std::string(text), ResText(5004));
    EXPECT_FALSE(GetRedoMenuText(text, int32_t(sizeof text), 0));

    // The step moves from the undo side to the redo side, so the two answers change places and
    // redo uses resource texts of its own.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_FALSE(GetUndoMenuText(text, int32_t(sizeof text), 0));
    ASSERT_TRUE(GetRedoMenuText(text, int32_t(sizeof text), 0));
    EXPECT_EQ(std::string(text), ResText(5003) + "Move notes" + ResText(7799));
}

TEST_F(UndoEdit, MenuTextOfAStepWithoutAnyNameIsUnavailable)
{
    // With undo id 0 and no name there is nothing to call the step by, so the menu gives the
    // unavailable text even though the history holds a step.
    Edit(1, 0, nullptr);
    char text[128];
    EXPECT_FALSE(GetUndoMenuText(text, int32_t(sizeof text), 0));
    EXPECT_EQ(std::string(text), ResText(5004));
    EXPECT_FALSE(GetUndoMenuText(nullptr, 10, 0));
}

}  // namespace

TEST_F(UndoEditTwoDocuments, AChangeWhileAnotherDocumentsEditIsOpenIsMadeAndRecorded)
{
    CurrentDocumentNumber = 2;
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "in two");
    Append(1);
    // The user turns to document 1 with document 2's edit still open.
    CurrentDocumentNumber = 1;
    // Document 2's transaction cannot take a change to document 1. It is closed with what it
    // holds, and the record is filed as an implicit step in document 1.
    Append(7);
    EXPECT_EQ(Count(), 1) << "the change is made";
    ASSERT_EQ(HistoryOf(1).GetCount(), 1) << "and recorded in the current document's history";
    EXPECT_EQ(HistoryOf(1).GetItems()[0].undoId, kImplicitUndoId);
    EXPECT_EQ(HistoryOf(2).GetCount(), 1) << "the other edit was closed with its change";
    EXPECT_EQ(OpenUndoTransaction.number, 0u);

    // Undoes the implicit step in document 1 alone; the last check shows that document 2's record
    // is untouched.
    EXPECT_TRUE(UndoToLevel(0));
    EXPECT_EQ(Count(), 0);
    CurrentDocumentNumber = 2;
    // The transaction is already closed but the level pushed by its start is still on the stack,
    // so the matching end is needed to bring the depth back to 0.
    EndUndoEdit(0, 0);
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(Count(), 1) << "document 2 keeps its own change";
}

}  // namespace undo_edit_test
