/*
 * Drives UndoTransactionList through begin, record, end, cancel, undo, redo, merge and delete, and
 * checks the transaction numbers, the position and the document's entry in Levels() afterwards.
 * The position counts the applied transactions from the oldest on, so those behind it form the
 * redo history. Begin, the record calls and End work on one program-wide OpenUndoTransaction,
 * which is why a second list or another CurrentDocumentNumber changes what a call does. An open
 * edit has to be ended or cancelled before Undo or Redo will act again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "test_undo_fixture.h"
#include "velmar/db/undo_refresh_flags.h"
#include "velmar/util/engine_errors.h"
#include "win32/winuser.h"

namespace undo_transactions_test {

namespace {

using UndoTransactions = UndoTestBase;

// An edit of another document left open, with or without changes.
struct AbandonedEdit {
    // Streamed into the failure messages, so that a failing round of a loop can be told from the
    // other.
    const char* name;
    // Decides what closing the edit leaves behind: one transaction when true, none when false.
    bool recorded;
};
constexpr AbandonedEdit kAbandonedEdits[] = {{"with changes", true}, {"empty", false}};

// Makes `document` current and opens an edit of it in the history, which
// records one created record when `recorded`; the edit's number.
uint32_t OpenEditOf(UndoTransactionList& history, int16_t document, bool recorded)
{
    // Has to precede Begin, because the edit is opened for the document that is current at that
    // moment. The helper does not switch back, so the caller sets the number it needs next.
    CurrentDocumentNumber = document;
    const uint32_t number = history.Begin(1, 0, nullptr, 0, nullptr);
    if (recorded) {
        // EXPECT instead of ASSERT: a fatal assertion needs a function that returns void, and this
        // one returns the number. The 12 matches the twelve characters of data.
        EXPECT_TRUE(history.RecordOtherChangeAt(kUndoChangeCreated, 40, 1, 0, 0, 0, 12, "abcdefghijkl", nullptr));
    }
    return number;
}

}  // namespace

// After two undos, 1 is applied and 2 and 3 are redo history. The next edit drops both but is
// numbered 4, since the number follows the newest transaction held when the edit begins, not the
// newest applied one.
TEST_F(UndoTransactions, NumbersFollowTheNewestTransactionAfterUndo)
{
    EXPECT_EQ(EditAppending(1), 1u);
    EXPECT_EQ(EditAppending(2), 2u);
    EXPECT_EQ(EditAppending(3), 3u);
    EXPECT_EQ(history.Undo(&doc), 3u);
    EXPECT_EQ(history.Undo(&doc), 2u);
    EXPECT_EQ(CountIncidents(40, 1), 1);

    EXPECT_EQ(EditAppending(4), 4u);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 4}));
    EXPECT_EQ(history.GetPosition(), 2);
    EXPECT_EQ(Levels()[1], 4u);
    // Value 4 now sits in incident 1, the place that value 2 had before it was undone.
    EXPECT_EQ(Word(40, 1, 1), 4);
}

// Begin alone must not cut the redo history: that may happen only once End keeps the transaction.
// Here End discards it, so 2 stays available for redo.
TEST_F(UndoTransactions, AnEditWithoutRecordsLeavesHistoryAndRedoAsTheyWere)
{
    struct Case {
        const char* name;
        int32_t specialEdit;  // 0: none
    };
    const Case cases[] = {{"nothing recorded", 0}, {"only a special edit", kSpecialEditPlayback}};
    for (const Case& c : cases) {
        // Each round starts from an empty history and level 0; otherwise the second case would not
        // find the numbers 1 and 2 again.
        history.Clear();
        Levels()[1] = 0;
        EditAppending(1);
        EditAppending(2);
        history.Undo(&doc);
        // Puts the level on the applied transaction, the value that must still be there after the
        // discarded edit.
        Levels()[1] = 1;
        EXPECT_NE(history.Begin(9, 0, nullptr, 0, nullptr), 0u) << c.name;
        if (c.specialEdit)
            history.RecordSpecialEdit(SpecialEditUndoRecord(c.specialEdit));
        // False says that no transaction was kept. The playback special edit alone does not count
        // as a reason to keep one.
        EXPECT_FALSE(history.End(false)) << c.name;
        EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 2})) << c.name;
        EXPECT_EQ(history.GetPosition(), 1) << c.name;
        EXPECT_EQ(Levels()[1], 1u) << c.name;
        EXPECT_EQ(OpenUndoTransaction.number, 0u) << c.name;
    }
}

// With true, End keeps a transaction that holds no record, and it then acts like any other edit: 2
// leaves the redo history. The new number is 3 because 2 was still held at Begin.
TEST_F(UndoTransactions, KeepingAnEmptyEditCutsTheRedoHistory)
{
    EditAppending(1);
    EditAppending(2);
    history.Undo(&doc);
    const uint32_t number = history.Begin(9, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(history.End(true));
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, number}));
    EXPECT_EQ(number, 3u);
    EXPECT_EQ(history.GetPosition(), 2);
    EXPECT_EQ(Levels()[1], 3u);
}

TEST_F(UndoTransactions, CancelTakesBackEveryChangeAndKeepsTheRedoHistory)
{
    EditAppending(1);
    EditAppending(2);
    history.Undo(&doc);  // redo history: transaction 2
    // The level to which Cancel has to return, set to match the one transaction still applied.
    Levels()[1] = 1;
    const OTHERBLOCK changed = Block(50);
    history.Begin(9, 0, nullptr, 0, nullptr);
    // Changes a record that existed before the edit, so Cancel has to bring back the old value 1
    // and not just remove something.
    Mgr(40)->Save(OtherRecKey(40, 1, 0, 0), &changed, &history);
    const OTHERBLOCK created = Block(60);
    // Incident -1 appends. Two appends to the same cmper show that Cancel takes back the whole
    // series and not the last change alone.
    Mgr(41)->Insert(OtherRecKey(41, 3, 0, -1), &created, &history);
    Mgr(41)->Insert(OtherRecKey(41, 3, 0, -1), &created, &history);
    // Proves that the change had reached the record; without it, the check for 1 after Cancel
    // could pass with nothing taken back.
    ASSERT_EQ(Word(40, 1, 0), 50);
    history.Cancel(&doc);

    EXPECT_EQ(Word(40, 1, 0), 1);
    EXPECT_EQ(CountIncidents(41, 3), 0);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(history.GetPosition(), 1);
    EXPECT_EQ(Levels()[1], 1u);
    EXPECT_EQ(OpenUndoTransaction.number, 0u);
    // Redo still finds 2 and appends its record as incident 1, so the cancelled edit left both the
    // history and the data fit for it.
    EXPECT_EQ(history.Redo(&doc), 2u);
    EXPECT_EQ(Word(40, 1, 1), 2);
}

// Undo and Redo return the number of the transaction they applied. They return 0 and leave the
// position alone at either end of the history, while an edit is open, and, for Undo as checked
// here, when the document is null.
TEST_F(UndoTransactions, UndoAndRedoStopAtTheEndsAndWhileAnEditIsOpen)
{
    EXPECT_EQ(history.Undo(&doc), 0u);
    EXPECT_EQ(history.Redo(&doc), 0u);
    EditAppending(1);
    EXPECT_EQ(history.Redo(&doc), 0u);
    EXPECT_EQ(history.GetPosition(), 1);
    history.Begin(9, 0, nullptr, 0, nullptr);
    EXPECT_EQ(history.Undo(&doc), 0u);
    EXPECT_EQ(history.Redo(&doc), 0u);
    // The empty edit must be closed first, or the 0 for the null document would only show that an
    // edit is open.
    history.End(false);
    EXPECT_EQ(history.Undo(nullptr), 0u) << "no document to apply to";
    EXPECT_EQ(history.GetPosition(), 1);
    EXPECT_EQ(history.Undo(&doc), 1u);
    EXPECT_EQ(history.Undo(&doc), 0u);
    EXPECT_EQ(history.GetPosition(), 0);
}

// A change reported with no edit open gets a transaction of its own, opened and closed around that
// one change. It takes number 2 here and is recognised by kImplicitUndoId.
TEST_F(UndoTransactions, AChangeOutsideAnEditBecomesAHiddenTransaction)
{
    EditAppending(1);
    const OTHERBLOCK b = Block(5);
    Mgr(40)->Save(OtherRecKey(40, 1, 0, 0), &b, &history);  // no edit open
    EditAppending(3);
    ASSERT_EQ(Numbers(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(history.GetItems()[1].undoId, kImplicitUndoId);
    EXPECT_EQ(history.GetItems()[1].otherImages.GetCount(), 1);
    EXPECT_EQ(OpenUndoTransaction.number, 0u);
    // The second argument says whether hidden transactions count: going back from 3 gives 1
    // without them and 2 with them.
    EXPECT_EQ(history.GetPreviousNumber(3, false), 1u);
    EXPECT_EQ(history.GetPreviousNumber(3, true), 2u);
    EXPECT_EQ(history.GetNextNumber(1, false), 3u);
    EXPECT_EQ(history.GetNextNumber(1, true), 2u);
    EXPECT_EQ(history.GetLastNumber(), 3u);
    // Counts transactions 1 and 2, the hidden one included.
    EXPECT_EQ(history.CountUpTo(2), 2);
    EXPECT_EQ(history.IndexOf(7), -1);
    // A number that is not held counts as empty, so true does not prove that the transaction
    // exists.
    EXPECT_TRUE(history.IsEmpty(7u));
    EXPECT_FALSE(history.IsEmpty(2u));
}

// Both levels, 3 and 4, lie inside the merged range 2 to 4 and must move to 2, the number that
// survives. A level left on 3 or 4 would name a transaction that is gone.
TEST_F(UndoTransactions, MergeLeavesOneTransactionAndMovesTheUndoLevelOntoIt)
{
    for (uint32_t level : {3u, 4u}) {
        history.Clear();
        for (int16_t i = 1; i <= 5; ++i)
            EditAppending(i);
        // One undo leaves position 4 for level 4; the second, for level 3, leaves position 3, so
        // level and position agree before the merge.
        history.Undo(&doc);
        if (level == 3)
            history.Undo(&doc);
        Levels()[1] = level;
        // Three transactions with one image each become one with three images, which takes the
        // undo id 777 and keeps its place behind transaction 1.
        history.Merge(2, 4, 777);
        EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 2, 5})) << level;
        EXPECT_EQ(history.GetItems()[1].undoId, 777) << level;
        EXPECT_EQ(history.GetItems()[1].otherImages.GetCount(), 3) << level;
        EXPECT_EQ(Levels()[1], 2u) << level;
        EXPECT_EQ(history.GetPosition(), 2) << level;
    }
}

// The creation in 2 and the deletion in 3 cancel each other out. The merged transaction would be
// empty, so it is removed, and level and position fall back to 1.
TEST_F(UndoTransactions, MergingACreationWithItsDeletionRemovesTheTransaction)
{
    EditAppending(1);
    EditAppending(2);  // creates incident 1
    history.Begin(9, 0, nullptr, 0, nullptr);
    Mgr(40)->Delete(OtherRecKey(40, 1, 0, 1), &history);
    history.End(false);
    ASSERT_EQ(Numbers(), (std::vector<uint32_t>{1, 2, 3}));
    history.Merge(2, 3, 5);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(Levels()[1], 1u);
    EXPECT_EQ(history.GetPosition(), 1);
}

TEST_F(UndoTransactions, MergeOfNumbersThatAreNotThereChangesNothing)
{
    EditAppending(1);
    EditAppending(2);
    // A range with a single transaction in it leaves nothing to merge; even the undo id is not the
    // point of the call then.
    history.Merge(2, 2, 5);
    history.Merge(2, 9, 5);  // nothing above 2
    history.Merge(7, 9, 5);
    // The target 9 is not held, although the range 1 to 2 is.
    history.MergeInto(9, 1, 2, 5);
    // The target is held, but the range runs backwards, from 2 to 1.
    history.MergeInto(1, 2, 1, 5);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(history.DeleteRange(5, 9));
}

// The range need not adjoin its target: 3 and 4 go into 1 past transaction 2, which stays as it
// was. Transaction 1 ends with its own image plus two, three in all, and takes the undo id 55.
TEST_F(UndoTransactions, MergeIntoFoldsARangeIntoAnotherTransaction)
{
    for (int16_t i = 1; i <= 4; ++i)
        EditAppending(i);
    Levels()[1] = 4;
    history.MergeInto(1, 3, 4, 55);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(history.GetItems()[0].otherImages.GetCount(), 3);
    EXPECT_EQ(history.GetItems()[0].undoId, 55);
}

// A merge whose document keeps no level of its own (the level is outside the
// merged range) still leaves the position on the history, so undo goes on.
TEST_F(UndoTransactions, MergingAppliedTransactionsKeepsThePositionInsideTheHistory)
{
    struct Case {
        const char* name;
        bool into;
    };
    for (const Case& c : {Case{"merge", false}, Case{"merge into", true}}) {
        history.Clear();
        for (int16_t i = 1; i <= 4; ++i)
            EditAppending(i);
        // Level 0 lies outside either merged range, so the position cannot be taken from the level
        // and has to be corrected by itself.
        Levels()[1] = 0;
        ASSERT_EQ(history.GetPosition(), 4) << c.name;
        if (c.into)
            history.MergeInto(1, 2, 3, 55);
        else
            history.Merge(2, 3, 55);
        EXPECT_EQ(Numbers(), (c.into ? std::vector<uint32_t>{1, 4} : std::vector<uint32_t>{1, 2, 4})) << c.name;
        // All four were applied, so the position must equal the new count: 3 after Merge, 2 after
        // MergeInto. A position left at 4 would point past the end.
        EXPECT_EQ(history.GetPosition(), history.GetCount()) << c.name;
        EXPECT_EQ(history.Undo(&doc), 4u) << c.name;
    }
}

// Only deleted transactions that were applied lower the position. Removing 1 and 2 takes it from 3
// to 1; removing 3 and 4 takes off one more, since 4 had been undone.
TEST_F(UndoTransactions, DeletingTransactionsBelowThePositionLowersIt)
{
    for (int16_t i = 1; i <= 4; ++i)
        EditAppending(i);
    history.Undo(&doc);
    ASSERT_EQ(history.GetPosition(), 3);
    EXPECT_TRUE(history.DeleteRange(1, 2));
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(history.GetPosition(), 1);
    EXPECT_TRUE(history.DeleteRange(3, 4));
    EXPECT_EQ(history.GetPosition(), 0);
}

TEST_F(UndoTransactions, ALevelLimitDropsTheOldestTransactions)
{
    // A static member, so the limit holds for every history and not just for this one.
    UndoTransactionList::maxUndoLevels = 2;
    for (int16_t i = 1; i <= 3; ++i)
        EditAppending(i);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(history.GetPosition(), 2);
    // The mark is kept under the negated document number, beside the document's own entry 1.
    EXPECT_EQ(Levels()[-1], 1u) << "the history is marked as trimmed";
}

TEST_F(UndoTransactions, DescribeCopiesTheDescriptionAndItsDataBlock)
{
    const unsigned char block[3] = {9, 8, 7};
    const uint32_t number = history.Begin(1234, 56, block, 3, "Move notes");
    const OTHERBLOCK b = Block(1);
    Mgr(40)->Insert(OtherRecKey(40, 1, 0, -1), &b, &history);
    history.End(false);

    DocUndoInfo info;
    // A number that is not held gives false, so the result must be tested before info is read.
    EXPECT_FALSE(history.Describe(number + 1, info));
    ASSERT_TRUE(history.Describe(number, info));
    EXPECT_EQ(info.number, number);
    EXPECT_EQ(info.undoId, 1234);
    EXPECT_EQ(info.toolId, 56);
    EXPECT_STREQ(info.name.GetText(), "Move notes");
    ASSERT_EQ(info.dataLength, 3);
    EXPECT_EQ(std::memcmp(info.data, block, 3), 0);
    EXPECT_NE(info.data, history.GetItems()[0].data) << "a copy of its own";

    // The copy constructor must duplicate the data block too. With a shared pointer, the data of
    // one list would depend on the lifetime of the other.
    const UndoTransactionList copy(history);
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_EQ(copy.GetPosition(), 1);
    EXPECT_NE(copy.GetItems()[0].data, history.GetItems()[0].data);
    EXPECT_EQ(copy.GetItems()[0].otherImages.GetCount(), 1);
}

TEST_F(UndoTransactions, RunningOutOfNumbersReportsAndRestartsAtOne)
{
    EditAppending(1);
    // Puts the newest number at the top of the 32-bit range. The next one would wrap to 0, which
    // Begin returns when it opens nothing.
    history.TransactionAt(0)->number = 0xFFFFFFFFu;
    StvClearMessageBoxLog();
    EXPECT_EQ(history.Begin(1, 0, nullptr, 0, nullptr), 1u);
    // The user is told once, with the engine error's text.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    char text[kVelmarErrorTextSize];
    EXPECT_STREQ(box.text, GetVelmarErrorText(kUndoNumbersExhaustedError, text, sizeof text));
    StvClearMessageBoxLog();
    // The one transaction is the edit just opened; the old history is gone. An open edit is in the
    // list but not yet counted in the position, hence 0.
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetPosition(), 0);
    history.End(true);
}

TEST_F(UndoTransactions, UndoAndRedoShowTheirProgressEveryTenthImageAndRestoreTheBar)
{
    // Eight other records, then fourteen texts: one count runs over both lists.
    history.Begin(1, 0, nullptr, 0, nullptr);
    for (uint16_t cmper = 1; cmper <= 8; ++cmper) {
        const OTHERBLOCK b = Block(int16_t(cmper));
        Mgr(40)->Insert(OtherRecKey(40, cmper, 0, -1), &b, &history);
    }
    for (int16_t number = 1; number <= 14; ++number)
        ASSERT_TRUE(history.RecordTextChange(kUndoChangeCreated, 2001, number, "text", nullptr));
    ASSERT_TRUE(history.End(false));

    // A bar already in use, at 3 of 7. The run sets a range of 22, so the old values can be back
    // afterwards only if they were restored.
    SetStatusProgressRange(7);
    SetStatusProgressPos(3);
    // Texts come after the eight other images: the 3rd to 12th text see the
    // position moved at the tenth image, the last two at the twentieth.
    std::vector<std::pair<int32_t, int32_t>> expected;
    // Each pair is range and position. Index 1 gives 9 and so position 0, index 2 gives 10 and so
    // 10, index 12 gives 20 and so 20.
    for (int32_t text = 0; text < 14; ++text)
        expected.emplace_back(22, 8 + text < 10 ? 0 : (8 + text < 20 ? 10 : 20));
    // Undo must come first, since redo has nothing to apply before it. Both directions are held to
    // the same pairs.
    for (const bool redo : {false, true}) {
        doc.textProgress.clear();
        EXPECT_EQ(redo ? history.Redo(&doc) : history.Undo(&doc), 1u);
        EXPECT_EQ(doc.textProgress, expected) << (redo ? "redo" : "undo");
        EXPECT_EQ(GetStatusProgressRange(), 7) << "the bar is given back as it was";
        EXPECT_EQ(GetStatusProgressPos(), 3);
    }
    SetStatusProgressRange(0);
}

// A 0 from Begin or BeginImplicit means that no edit was opened. The insert then leaves no
// transaction, and End has nothing to close.
TEST_F(UndoTransactions, RecordingOffOpensNothing)
{
    UndoRecordingState = kUndoRecordingOff;
    EXPECT_EQ(history.Begin(1, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(history.BeginImplicit(), 0u);
    const OTHERBLOCK b = Block(1);
    Mgr(40)->Insert(OtherRecKey(40, 1, 0, -1), &b, &history);
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_FALSE(history.End(false));
}

// Two documents, each with its own history.
TEST_F(UndoTransactions, BeginInAnotherDocumentClosesTheAbandonedEdit)
{
    for (const AbandonedEdit& c : kAbandonedEdits) {
        UndoTransactionList first;
        UndoTransactionList second;
        // Left open on purpose: the Begin on the second list has to close it, keeping it as a
        // transaction only if it holds a record.
        const uint32_t number = OpenEditOf(first, 1, c.recorded);
        CurrentDocumentNumber = 2;
        EXPECT_NE(second.Begin(1, 0, nullptr, 0, nullptr), 0u) << c.name;
        EXPECT_EQ(OpenUndoTransaction.document, 2) << c.name;
        EXPECT_FALSE(first.HoldsOpenTransaction()) << c.name;
        EXPECT_EQ(first.GetCount(), c.recorded ? 1 : 0) << c.name;
        EXPECT_EQ(first.GetPosition(), c.recorded ? 1 : 0) << c.name;
        if (c.recorded) {
            EXPECT_EQ(Levels()[1], number) << c.name;
            CurrentDocumentNumber = 1;
            EXPECT_EQ(first.Undo(&doc), 0u) << "the second document's edit is still open";
        }
        CurrentDocumentNumber = 2;
        EXPECT_FALSE(second.End(false)) << c.name;
        CurrentDocumentNumber = 1;
        // Ending the second edit makes undo available again. The recorded change is still there to
        // be undone; the empty edit left nothing.
        EXPECT_EQ(first.Undo(&doc), c.recorded ? number : 0u) << c.name;
    }
}

TEST_F(UndoTransactions, AChangeWhileAnotherDocumentsEditIsOpenClosesThatEditAndIsRecorded)
{
    for (const AbandonedEdit& c : kAbandonedEdits) {
        history.Clear();
        // Without this, the second round would still find document 2's level from the first and
        // fail the check for 0.
        Levels().clear();
        // Makes this the list of the current document, the one that may open an implicit edit.
        MakeCurrentTestHistory(history);
        UndoTransactionList other;
        const uint32_t otherNumber = OpenEditOf(other, 2, c.recorded);
        // Document 1 becomes current with document 2's edit still open; a
        // stray history is still refused.
        CurrentDocumentNumber = 1;
        UndoTransactionList stray;
        // The refused list must not close document 2's edit either; that is left to the insert
        // below.
        EXPECT_FALSE(stray.RecordOtherChangeAt(kUndoChangeCreated, 40, 1, 0, 0, 0, 12, "abcdefghijkl", nullptr))
            << c.name;
        EXPECT_TRUE(other.HoldsOpenTransaction()) << c.name;

        const OTHERBLOCK b = Block(5);
        // Reported to the current document's own list, the insert first closes document 2's edit
        // and then becomes an implicit transaction.
        Mgr(40)->Insert(OtherRecKey(40, 1, 0, -1), &b, &history);
        EXPECT_EQ(Word(40, 1, 0), 5) << c.name << ": the change is made";
        ASSERT_EQ(history.GetCount(), 1) << c.name;
        EXPECT_EQ(history.GetItems()[0].undoId, kImplicitUndoId) << c.name;
        EXPECT_EQ(OpenUndoTransaction.number, 0u) << c.name << ": no edit is left open";
        EXPECT_FALSE(other.HoldsOpenTransaction()) << c.name;
        EXPECT_EQ(other.GetCount(), c.recorded ? 1 : 0) << c.name << ": the other edit was closed, not lost";
        EXPECT_EQ(Levels()[2], c.recorded ? otherNumber : 0u) << c.name;

        EXPECT_EQ(history.Undo(&doc), 1u) << c.name;
        EXPECT_EQ(CountIncidents(40, 1), 0) << c.name;
    }
}

TEST_F(UndoTransactions, AReportToAHistoryThatDoesNotHoldTheEditIsRefused)
{
    UndoTransactionList stray;
    history.Begin(1, 0, nullptr, 0, nullptr);
    EXPECT_FALSE(stray.RecordOtherChangeAt(kUndoChangeCreated, 40, 1, 0, 0, 0, 12, "abcdefghijkl", nullptr));
    DETAILBLOCK d{{1, 2, 3, 4, 5}};
    EXPECT_FALSE(stray.RecordDetailChangeAt(kUndoChangeCreated, 1050, 1, 1, 0, 0, 0, &d, nullptr));
    EXPECT_EQ(stray.GetCount(), 0);
    // The refused changes must not slip into the open edit of the other list either.
    EXPECT_EQ(history.GetOpenTransaction()->CountRecords(), 0);
    EXPECT_FALSE(stray.End(false)) << "only the history that holds the edit closes it";
    EXPECT_TRUE(history.HoldsOpenTransaction());
    history.End(false);

    // With no edit open, the history of a document that is not current opens
    // no implicit edit: the change goes ahead unrecorded.
    MakeCurrentTestHistory(history);
    // True here means that the change may go ahead, not that it was recorded: the count stays 0.
    // While another list held an open edit, the same call returned false.
    EXPECT_TRUE(stray.RecordOtherChangeAt(kUndoChangeCreated, 40, 1, 0, 0, 0, 12, "abcdefghijkl", nullptr));
    EXPECT_EQ(stray.GetCount(), 0);
    EXPECT_EQ(OpenUndoTransaction.number, 0u);
}

// The end of the inner scope destroys the list that holds the open edit. Its destructor must reset
// OpenUndoTransaction, which would otherwise go on naming an edit of a list that no longer exists.
TEST_F(UndoTransactions, DestroyingTheHistoryOfTheOpenEditClosesIt)
{
    {
        UndoTransactionList gone;
        gone.Begin(1, 0, nullptr, 0, nullptr);
        ASSERT_NE(OpenUndoTransaction.number, 0u);
    }
    EXPECT_EQ(OpenUndoTransaction.number, 0u);
    EXPECT_NE(history.Begin(1, 0, nullptr, 0, nullptr), 0u);
    history.End(false);
}

TEST_F(UndoTransactions, CountCurrentChangesReadsTheOpenEditOrTheUndoLevel)
{
    EXPECT_EQ(history.CountCurrentChanges(), 0);
    EditAppending(1);
    // With no edit open, the count comes from the transaction at the undo level, which holds one
    // record.
    EXPECT_EQ(history.CountCurrentChanges(), 1);
    history.Begin(1, 0, nullptr, 0, nullptr);
    history.RecordSpecialEdit(SpecialEditUndoRecord(kSpecialEditStaffSet));
    EXPECT_EQ(history.CountCurrentChanges(), 1) << "special edits count as changes";
    // Drops the edit, as it holds nothing but the special edit, so the totals below cover the
    // first transaction alone.
    history.End(false);
    EXPECT_GT(history.GetMemorySize(), 0);
    EXPECT_EQ(history.CountRecords(), 1);
    EXPECT_EQ(history.CountObjects(), 1 + 1 + 7 + 1) << "history, transaction, its seven lists, one image";
}

}  // namespace undo_transactions_test
