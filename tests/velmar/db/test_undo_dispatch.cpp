/*
 * Drives the undo calls of the document list, which act on whichever document
 * CurrentDocumentNumber names, and checks that records, files, texts, undo level and dirty state
 * follow each step. Edit makes one complete step by opening a transaction, appending a record to
 * tag 40 and closing it; Count then tells how many such records the document holds. The current
 * document number, the document rows and the refresh flags are shared program state, so a test
 * that switches documents must set the number before the calls meant for that document.
 */
#include <gtest/gtest.h>

#include "fresh_documents.h"

#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/undo_transaction_list.h"

namespace undo_dispatch_test {

namespace {

// Documents 1 and 2 in the program's table and list, document 1 current.
class UndoDispatch : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test works on documents that
    // did not open; TearDown still runs.
    void SetUp() override { ASSERT_TRUE(OpenFreshDocuments({1, 2})); }
    void TearDown() override { CloseFreshDocuments({1, 2}); }
    static eDocList& list() { return GetDocumentList(); }
    // One edit of the current document appending a record to tag 40, cmper 1.
    static uint32_t Edit(int16_t value)
    {
        // The transaction must be open before the insert, which files its undo record through the
        // list handed to it. The first edit of a fresh document is number 1, the next 2, and tests
        // below rely on those numbers.
        const uint32_t number = list().BeginUndoTransaction(10, 0, nullptr, 0, "edit");
        const OTHERBLOCK b{{value, 0, 0, 0, 0, 0}};
        list().GetOtherClassicMgr(40)->Insert(OtherRecKey(40, 1, 0, -1), &b, list().GetCurrentUndoList());
        list().EndUndoTransaction(0, 0);
        return number;
    }
    static int16_t Count() { return list().GetOtherClassicMgr(40)->CountIncidents(1, 0); }
};

}  // namespace

// A step is made in document 1 first, so that a call falling back on that document would find
// something to answer or undo. Number 0 and the list's own count are both tried as numbers that
// name no usable document.
TEST_F(UndoDispatch, WithoutAUsableCurrentDocumentEveryFormAnswersItsAbsentValue)
{
    Edit(1);
    for (int16_t document : {int16_t(0), int16_t(list().GetCount())}) {
        CurrentDocumentNumber = document;
        DocUndoInfo info;
        EXPECT_EQ(list().BeginUndoTransaction(1, 0, nullptr, 0, nullptr), 0u) << document;
        EXPECT_FALSE(list().EndUndoTransaction(0, 0)) << document;
        EXPECT_FALSE(list().CancelUndoTransaction()) << document;
        EXPECT_FALSE(list().UndoLastTransaction()) << document;
        EXPECT_FALSE(list().RedoNextTransaction()) << document;
        EXPECT_EQ(list().GetLastUndoTransactionNumber(), 0u) << document;
        EXPECT_EQ(list().GetNextUndoTransactionNumber(0, 1), 0u) << document;
        EXPECT_EQ(list().GetPreviousUndoTransactionNumber(9, 1), 0u) << document;
        EXPECT_FALSE(list().MergeUndoTransactions(1, 2, 3)) << document;
        EXPECT_EQ(list().CountCurrentUndoChanges(), 0) << document;
        EXPECT_EQ(list().BeginImplicitUndoTransaction(), 0u) << document;
        // The absent answer here is true: a transaction that cannot be found counts as empty.
        EXPECT_TRUE(list().IsUndoTransactionEmpty(1)) << document;
        EXPECT_FALSE(list().GetCurrentUndoTransactionInfo(info)) << document;
        // This call and the next take the document as an argument, so the unusable number is
        // passed to them directly.
        EXPECT_EQ(list().CountUndoTransactionsUpTo(document, 9), 0) << document;
        EXPECT_FALSE(list().DeleteUndoTransactions(document, 1, 9)) << document;
    }
    // The last number is read through the current document, so document 1 has to be current again
    // before its history can be checked.
    CurrentDocumentNumber = 1;
    EXPECT_EQ(list().GetLastUndoTransactionNumber(), 1u) << "document 1 is untouched";
    EXPECT_EQ(list().CountUndoTransactionsUpTo(1, 9), 1);
}

TEST_F(UndoDispatch, UndoingBackToTheSavedLevelLeavesTheDocumentClean)
{
    Edit(1);
    Edit(2);
    Edit(3);
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, 1));
    // The row is a copy, so the new saved level counts only once it is written back. With three
    // edits made and 2 as the saved level, the document stands one step past its saved state.
    row.savedUndoLevel = 2;
    SetDocumentRecord(row, 1);
    EXPECT_EQ(GetUndoLevel(), 3);

    ASSERT_TRUE(list().UndoLastTransaction());
    EXPECT_EQ(GetUndoLevel(), 2);
    // The dirty state follows from comparing the undo level with the saved one: 2 against 2 is
    // unchanged, 1 against 2 is changed, and the redo back to 2 is unchanged again.
    EXPECT_EQ(GetDocumentDirty(1), kDocumentUnchanged);
    EXPECT_EQ(Count(), 2);
    ASSERT_TRUE(list().UndoLastTransaction());
    EXPECT_EQ(GetUndoLevel(), 1);
    EXPECT_EQ(GetDocumentDirty(1), kDocumentChanged);
    ASSERT_TRUE(list().RedoNextTransaction());
    EXPECT_EQ(GetUndoLevel(), 2);
    EXPECT_EQ(GetDocumentDirty(1), kDocumentUnchanged);
    EXPECT_EQ(Count(), 2);

    DocUndoInfo info;
    ASSERT_TRUE(list().GetCurrentUndoTransactionInfo(info));
    // After two undos and one redo the current step is 2, although step 3 is still there to redo.
    EXPECT_EQ(info.number, 2u);
    EXPECT_EQ(info.savedUndoLevel, 2u);
    EXPECT_STREQ(info.name.GetText(), "edit");
    DocUndoInfo first;
    ASSERT_TRUE(list().GetUndoTransactionInfo(1, first));
    EXPECT_EQ(first.number, 1u);
    EXPECT_FALSE(list().GetUndoTransactionInfo(7, first));
    // The index counts from 0 while step numbers start at 1, so number 2 of document 1 is at index
    // 1. An unknown number or an unknown document gives -1.
    EXPECT_EQ(list().FindUndoTransactionIndex(1, 2), 1);
    EXPECT_EQ(list().FindUndoTransactionIndex(1, 4), -1);
    EXPECT_EQ(list().FindUndoTransactionIndex(5, 1), -1);
}

TEST_F(UndoDispatch, TheOpenEditBelongsToOneDocumentOnly)
{
    CurrentDocumentNumber = 2;
    const uint32_t number = list().BeginUndoTransaction(1, 0, nullptr, 0, nullptr);
    ASSERT_NE(number, 0u);
    // The open transaction's number is answered only while the document that owns it is current;
    // from document 1 the same call gives 0.
    EXPECT_EQ(GetCurrentUndoTransaction(), number);
    CurrentDocumentNumber = 1;
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    EXPECT_FALSE(list().EndUndoTransaction(1, 0)) << "document 2's edit is not ours to close";
    EXPECT_FALSE(list().CancelUndoTransaction());
    CurrentDocumentNumber = 2;
    // The refused end and cancel left the edit open, so it can still be closed once its own
    // document is current.
    EXPECT_TRUE(list().EndUndoTransaction(1, 0));
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
}

TEST_F(UndoDispatch, CancelTakesTheEditBackInTheDocument)
{
    Edit(1);
    list().BeginUndoTransaction(1, 0, nullptr, 0, nullptr);
    const OTHERBLOCK b{{5, 0, 0, 0, 0, 0}};
    list().GetOtherClassicMgr(40)->Insert(OtherRecKey(40, 1, 0, -1), &b, list().GetCurrentUndoList());
    list().AddSpecialEdit(SpecialEditUndoRecord(kSpecialEditStaffSet));
    // The inserted record and the special edit are counted together, one change each.
    EXPECT_EQ(list().CountCurrentUndoChanges(), 2);
    ASSERT_EQ(Count(), 2);
    EXPECT_TRUE(list().CancelUndoTransaction());
    // Only the record from Edit(1) remains, and both the last transaction number and the undo
    // level are back at 1.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(list().GetLastUndoTransactionNumber(), 1u);
    EXPECT_EQ(GetUndoLevel(), 1);
}

TEST_F(UndoDispatch, ClearingAllHistoriesEmptiesEveryDocument)
{
    Edit(1);
    CurrentDocumentNumber = 2;
    Edit(2);
    // Called with document 2 current, yet document 1 must lose its history too, which is why the
    // number is switched before the second check.
    EXPECT_TRUE(list().ClearAllUndoHistories());
    EXPECT_EQ(list().GetLastUndoTransactionNumber(), 0u);
    CurrentDocumentNumber = 1;
    EXPECT_EQ(list().GetLastUndoTransactionNumber(), 0u);
    EXPECT_FALSE(list().UndoLastTransaction());
}

TEST_F(UndoDispatch, ImplicitEditsAndMergesReachTheCurrentHistory)
{
    const uint32_t implicit = list().BeginImplicitUndoTransaction();
    ASSERT_NE(implicit, 0u);
    EXPECT_EQ(list().BeginImplicitUndoTransaction(), 0u) << "one is open already";
    const OTHERBLOCK b{{5, 0, 0, 0, 0, 0}};
    list().GetOtherClassicMgr(40)->Insert(OtherRecKey(40, 1, 0, -1), &b, list().GetCurrentUndoList());
    // An implicit edit is closed with the number its begin returned.
    list().EndImplicitUndoTransaction(implicit);
    Edit(2);
    // The implicit edit is number 1 and the plain one 2. Searching back from 2 finds 1 only when
    // the last argument asks for hidden steps.
    EXPECT_EQ(list().GetPreviousUndoTransactionNumber(2, 0), 0u) << "the implicit edit is hidden";
    EXPECT_EQ(list().GetPreviousUndoTransactionNumber(2, 1), 1u);
    // Steps 1 and 2 become one that keeps the lower number, so the last number drops from 2 to 1.
    EXPECT_TRUE(list().MergeUndoTransactions(1, 2, 99));
    EXPECT_EQ(list().GetLastUndoTransactionNumber(), 1u);
    EXPECT_FALSE(list().IsUndoTransactionEmpty(1));
    EXPECT_TRUE(list().DeleteUndoTransactions(1, 1, 1));
    EXPECT_TRUE(list().IsUndoTransactionEmpty(1));
}

TEST_F(UndoDispatch, GraphicAndPresetFilesComeBackOnUndoAndGoAgainOnRedo)
{
    eDocRec* doc = list().GetCurrentDocRec();
    ASSERT_NE(doc, nullptr);
    const VELMARFILE kept("C:\\scores\\kept.png");
    const VELMARFILE later("C:\\scores\\later.png");
    // Set takes no undo list, so this file is the starting state and not part of the step.
    doc->GetGraphicList().Set(3, kept);

    list().BeginUndoTransaction(1, 0, nullptr, 0, nullptr);
    doc->GetGraphicList().SaveWithUndo(3, later, list().GetCurrentUndoList());
    doc->GetGraphicList().CreateWithUndo(4, kept, list().GetCurrentUndoList());
    doc->GetPresetList().CreateWithUndo(2, kept, list().GetCurrentUndoList());
    // Saving the same file again changes nothing and files nothing.
    doc->GetGraphicList().SaveWithUndo(4, kept, list().GetCurrentUndoList());
    ASSERT_TRUE(list().EndUndoTransaction(0, 0));
    const UndoTransaction* t = list().GetCurrentUndoList()->TransactionAt(0);
    ASSERT_NE(t, nullptr);
    // Two graphic images are the replaced slot 3 and the new slot 4; the repeated save of slot 4
    // would have made three.
    EXPECT_EQ(t->graphicImages.GetCount(), 2);
    EXPECT_EQ(t->presetImages.GetCount(), 1);

    // Undo treats the two kinds of change differently: slot 3 gets its earlier file back, while
    // the slots created in the step cease to exist.
    ASSERT_TRUE(list().UndoLastTransaction());
    VELMARFILE loaded;
    ASSERT_TRUE(doc->GetGraphicList().Load(3, &loaded));
    EXPECT_STREQ(loaded.GetPath(), kept.GetPath());
    EXPECT_FALSE(doc->GetGraphicList().Exists(4));
    EXPECT_FALSE(doc->GetPresetList().Exists(2));

    ASSERT_TRUE(list().RedoNextTransaction());
    ASSERT_TRUE(doc->GetGraphicList().Load(3, &loaded));
    EXPECT_STREQ(loaded.GetPath(), later.GetPath());
    EXPECT_TRUE(doc->GetGraphicList().Exists(4));
    EXPECT_TRUE(doc->GetPresetList().Exists(2));
}

TEST_F(UndoDispatch, TextsComeBackOnUndoAndGoAgainOnRedo)
{
    eDocRec* doc = list().GetCurrentDocRec();
    ASSERT_NE(doc, nullptr);
    TextTagList& texts = doc->GetTextTagList();
    // A null undo list saves the text without recording it, so "before" is the state undo has to
    // return to.
    texts.SaveText(2004, 1, "before", nullptr);

    list().BeginUndoTransaction(1, 0, nullptr, 0, nullptr);
    texts.SaveText(2004, 1, "after", list().GetCurrentUndoList());
    texts.SaveText(2001, 5, "verse", list().GetCurrentUndoList());
    ASSERT_TRUE(list().EndUndoTransaction(0, 0));

    // The flags are shared and stay set until cleared, so they are emptied first to show that the
    // undo itself raised them.
    TheUndoRefreshFlags.Clear();
    ASSERT_TRUE(list().UndoLastTransaction());
    EXPECT_STREQ(texts.GetData(2004, 1), "before");
    // This text did not exist before the step, so undo removes it and does not leave an empty one.
    EXPECT_FALSE(texts.Exists(2001, 5));
    EXPECT_TRUE(TheUndoRefreshFlags.InstrumentListAffected()) << "a text block changed";
    TheUndoRefreshFlags.Clear();

    ASSERT_TRUE(list().RedoNextTransaction());
    EXPECT_STREQ(texts.GetData(2004, 1), "after");
    EXPECT_STREQ(texts.GetData(2001, 5), "verse");
}

TEST_F(UndoDispatch, TextAndPresetFormsReachTheCurrentDocument)
{
    EXPECT_EQ(list().CreateText("first", 2004), 1u);
    EXPECT_TRUE(list().SaveText(2004, 2, "second"));
    EXPECT_TRUE(list().TextExists(2004, 2));
    EXPECT_STREQ(list().GetTextData(2004, 1), "first");
    // Stepping forward from 1 reaches 2. The first free number is then 3, and that is where the
    // duplicate lands.
    EXPECT_EQ(list().StepTextNumber(2004, 1, true), 2u);
    EXPECT_EQ(list().GetFreeTextNumber(2004), 3u);
    EXPECT_EQ(list().DuplicateText(2004, 1), 3u);
    EXPECT_TRUE(list().TextsEqual(2004, 1, 3));
    EXPECT_EQ(list().CountTextRecords(), 3);
    EXPECT_TRUE(list().DeleteText(2004, 3));
    // The four steps are the create, the save, the duplicate and the delete; the reading calls
    // between them add none.
    EXPECT_EQ(list().GetLastUndoTransactionNumber(), 4u) << "each change outside an edit is a step of its own";

    const VELMARFILE file("C:\\presets\\one.bin");
    EXPECT_TRUE(list().SavePreset(6, file));
    EXPECT_TRUE(list().HasPreset(6));
    EXPECT_TRUE(list().PresetExists(6));
    VELMARFILE out;
    uint16_t number = 0;
    EXPECT_TRUE(list().StepPreset(&out, &number));
    EXPECT_EQ(number, 6u);
    // With only preset 6 stored, the free number is 7, the one after it, and not the unused 1.
    EXPECT_EQ(list().GetFreePresetNumber(), 7u);
    EXPECT_EQ(list().CountPresets(), 1);
    EXPECT_TRUE(list().DeletePreset(6));
    EXPECT_FALSE(list().HasPreset(6));
    EXPECT_EQ(list().GetLastUndoTransactionNumber(), 4u) << "presets saved and deleted here are not recorded";
    // Unlike SavePreset, CreatePreset records its change, which takes the last number from 4 to 5.
    EXPECT_TRUE(list().CreatePreset(8, file));
    EXPECT_EQ(list().GetLastUndoTransactionNumber(), 5u);

    // Text 1 and preset 8 still exist in document 1, so the empty answers below show that nothing
    // falls back on it.
    CurrentDocumentNumber = 0;
    EXPECT_EQ(list().CreateText("x", 2004), 0u);
    EXPECT_FALSE(list().SaveText(2004, 1, "x"));
    EXPECT_EQ(list().GetTextData(2004, 1), nullptr);
    EXPECT_EQ(list().CountTextRecords(), 0);
    EXPECT_FALSE(list().SavePreset(6, file));
    EXPECT_FALSE(list().LoadPreset(8, &out));
    EXPECT_EQ(list().CountPresets(), 0);
}

}  // namespace undo_dispatch_test
