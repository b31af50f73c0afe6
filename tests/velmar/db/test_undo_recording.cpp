/*
 * Checks what becomes of a reported change: kept in the open edit, refused, let through
 * unrecorded, or wrapped in a transaction of its own. The outcome depends on the history and on
 * the globals for the current document, recording state and open transaction, so the fixture
 * resets those before and after each test. SetUp opens an edit for document 1, and tests report
 * changes and read the edit back through the support helpers. A true result means the caller may
 * go ahead, not that something was stored.
 */
#include <gtest/gtest.h>

#include "velmar/db/current_state.h"
#include "velmar/db/undo_transaction_list.h"
#include "test_undo_support.h"

namespace undo_recording_test {

namespace {

class UndoRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentDocumentNumber = 1;
        UndoRecordingState = kUndoRecordingOn;
        OpenUndoTransaction = {0, 0};
        OpenTestEdit(history);
    }
    void TearDown() override
    {
        // MakeCurrentTestHistory leaves the services pointing at this fixture's history, so they
        // must be replaced before that member is destroyed.
        SetUndoDocumentServices(nullptr);
        CurrentDocumentNumber = 0;
        UndoRecordingState = kUndoRecordingOn;
        OpenUndoTransaction = {0, 0};
    }
    UndoTransactionList history;
};

// The two images differ only in the last byte, 12 against 13, so a comparison that stopped short
// would take them for equal.
const uint8_t kOld[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const uint8_t kNew[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};

}  // namespace

TEST_F(UndoRecording, ChangesGoIntoTheOpenEdit)
{
    EXPECT_TRUE(history.RecordOtherChangeAt(kUndoChangeChanged, 40, 3, 0, 0, 0, 12, kOld, kNew));
    EXPECT_TRUE(history.RecordOtherChange(kUndoChangeCreated, OtherRecKey(40, 4, 0, 0), 1, 12, kNew, nullptr));
    ASSERT_EQ(RecordedOtherChanges(history).size(), 2u);
    const auto first = RecordedOtherChanges(history)[0];
    EXPECT_EQ(first.kind, kUndoChangeChanged);
    EXPECT_EQ(first.key.cmp1, 3);
    // The caller passes no document number; the key takes it from CurrentDocumentNumber.
    EXPECT_EQ(first.key.document, 1);
    EXPECT_EQ(first.firstImage[11], 12);
    EXPECT_EQ(first.secondImage[11], 13);
    EXPECT_EQ(RecordedOtherChanges(history)[1].maskFlag, 1);
    EXPECT_TRUE(RecordedOtherChanges(history)[1].secondImage.empty());
}

TEST_F(UndoRecording, EqualImagesAreRefused)
{
    EXPECT_FALSE(history.RecordOtherChangeAt(kUndoChangeChanged, 40, 3, 0, 0, 0, 12, kOld, kOld));
    DETAILBLOCK a{{1, 2, 3, 4, 5}};
    // The same block passed as both payloads is a change that changes nothing, so it is refused
    // just like equal byte images.
    EXPECT_FALSE(history.RecordDetailChangeAt(kUndoChangeChanged, 1050, 0, 2, 0, 0, 0, &a, &a));
    EXPECT_TRUE(RecordedOtherChanges(history).empty());
    EXPECT_TRUE(RecordedDetailChanges(history).empty());
}

TEST_F(UndoRecording, UnrecordedTagsAndRecordingOffGoAheadUnrecorded)
{
    struct Case {
        uint16_t tag;
        int32_t state;
    };
    // The first three tags go unrecorded even with recording on. Tag 40 is recorded in the other
    // tests, so in the last two rows only the state can be what stops it.
    const Case cases[] = {{5, kUndoRecordingOn}, {287, kUndoRecordingOn}, {296, kUndoRecordingOn},
                          {40, kUndoRecordingOff}, {40, kUndoRecordingDisabled}};
    for (const Case& c : cases) {
        UndoRecordingState = c.state;
        // Even equal images are accepted: nothing is checked when nothing is recorded.
        EXPECT_TRUE(history.RecordOtherChangeAt(kUndoChangeChanged, c.tag, 1, 0, 0, 0, 12, kOld, kOld)) << c.tag;
    }
    UndoRecordingState = kUndoRecordingOn;
    DETAILBLOCK a{};
    // Detail tag 1003 is skipped too, though recording is on again; tag 1050 is the recorded one
    // used elsewhere.
    EXPECT_TRUE(history.RecordDetailChangeAt(kUndoChangeCreated, 1003, 0, 1, 0, 0, 0, &a, nullptr));
    EXPECT_TRUE(RecordedOtherChanges(history).empty());
    EXPECT_TRUE(RecordedDetailChanges(history).empty());
}

TEST_F(UndoRecording, TheHistoryHoldingAnotherDocumentsEditRefusesTheChange)
{
    // The edit of document 1 is open in this history; document 2 is current.
    MakeCurrentTestHistory(history);
    // The services return this history whatever document is current, so a change for document 2
    // meets document 1's edit. It is refused rather than mixed into that edit.
    CurrentDocumentNumber = 2;
    EXPECT_FALSE(history.RecordOtherChangeAt(kUndoChangeCreated, 40, 3, 0, 0, 0, 12, kOld, nullptr));
    EXPECT_FALSE(history.RecordDetailChangeAt(kUndoChangeDeleted, 1050, 0, 2, 0, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(RecordedOtherChanges(history).empty());
    EXPECT_TRUE(RecordedDetailChanges(history).empty());
    EXPECT_EQ(OpenUndoTransaction.document, 1) << "the edit stays open";
}

TEST_F(UndoRecording, WithoutAnOpenEditAChangeBecomesAHiddenTransactionOfItsOwn)
{
    // This history stands for the current document's.
    MakeCurrentTestHistory(history);
    history.End(false);  // nothing recorded: the edit is dropped
    ASSERT_EQ(history.GetCount(), 0);
    // The call begins and ends a transaction by itself, marked with kImplicitUndoId, which leaves
    // the count and the position both at 1.
    EXPECT_TRUE(history.RecordOtherChangeAt(kUndoChangeChanged, 40, 3, 0, 0, 0, 12, kOld, kNew));
    EXPECT_TRUE(RecordedOtherChanges(history).empty()) << "no edit is left open";
    ASSERT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetItems()[0].undoId, kImplicitUndoId);
    EXPECT_EQ(history.GetItems()[0].otherImages.GetCount(), 1);
    EXPECT_EQ(history.GetPosition(), 1);
}

TEST_F(UndoRecording, DetailChangesKeepTheirPayloadsAndMaskFlag)
{
    DETAILBLOCK before{{1, 2, 3, 4, 5}};
    DETAILBLOCK after{{1, 2, 3, 4, 6}};
    EXPECT_TRUE(history.RecordDetailChangeAt(kUndoChangeChanged, 1050, 0, 2, 1, 3, 1, &before, &after));
    // A created detail may come without a payload; it is still recorded, and its first image reads
    // as zeros.
    EXPECT_TRUE(history.RecordDetailChangeAt(kUndoChangeCreated, 1050, 0, 2, 2, 3, 0, nullptr, nullptr));
    ASSERT_EQ(RecordedDetailChanges(history).size(), 2u);
    const auto change = RecordedDetailChanges(history)[0];
    EXPECT_EQ(change.key.partId, 3);
    EXPECT_EQ(change.maskFlag, 1);
    EXPECT_EQ(change.second.words[4], 6);
    EXPECT_EQ(RecordedDetailChanges(history)[1].first.words[0], 0) << "a filler is created as zeros";
}

}  // namespace undo_recording_test
