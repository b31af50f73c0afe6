/*
 * Checks which refresh flags an undo raises for the instrument list, playback and the staff set,
 * judged by the tags of the undone images and by the special edits recorded with them.
 * TheUndoRefreshFlags is a single global, so the fixture clears it around each test. Most tests
 * record into the history, end the edit, undo it on doc and then query the flags. The later ones
 * cover the special edits themselves: how repeats are stored, when document options reload, and
 * how a record finds the current history.
 */
#include <gtest/gtest.h>

#include <vector>

#include "test_undo_fixture.h"
#include "velmar/db/undo_refresh_flags.h"

namespace undo_refresh_flags_test {

namespace {

class UndoRefresh : public UndoTestBase {
protected:
    void SetUp() override
    {
        UndoTestBase::SetUp();
        TheUndoRefreshFlags.Clear();
    }
    void TearDown() override
    {
        TheUndoRefreshFlags.Clear();
        UndoTestBase::TearDown();
    }
    // One edit changing a record of the tag (cmper as given), then undone.
    void UndoAChange(uint16_t tag, uint16_t cmper, int32_t kind = kUndoChangeChanged,
                     int32_t specialEdit = 0)
    {
        history.Begin(1, 0, nullptr, 0, nullptr);
        // The size of 12 leaves out the literal's terminating zero. The second image differs in
        // its last letter because equal images would be refused, and only a changed record has
        // one.
        history.RecordOtherChangeAt(kind, tag, cmper, 0, 0, 0, 12, "abcdefghijkl",
                                    kind == kUndoChangeChanged ? "abcdefghijkm" : nullptr);
        if (specialEdit)
            history.RecordSpecialEdit(SpecialEditUndoRecord(specialEdit));
        history.End(false);
        // Clearing after the edit has ended means that the flags read later come from the undo
        // alone.
        TheUndoRefreshFlags.Clear();
        history.Undo(&doc);
    }
};

}  // namespace

TEST_F(UndoRefresh, ImagesOfCachedRecordsSetTheirFlags)
{
    struct Case {
        uint16_t tag;
        uint16_t cmper;
        int32_t kind;
        bool instruments;
        bool playback;
        uint8_t reason;
        bool staffSet;
    };
    // Tag 231 counts when a record is created or deleted, not when it is changed. Tags 34 and 27
    // count for cmper 0xFFFE but not for 5. Tags 176, 243 and 34 give playback reason 1, while
    // 177, 27 and 53 raise playback with reason 0. Tag 40 raises nothing.
    const Case cases[] = {
        {231, 1, kUndoChangeCreated, true, false, 0, true},
        {231, 1, kUndoChangeDeleted, true, false, 0, true},
        {231, 1, kUndoChangeChanged, false, false, 0, false},
        {124, 1, kUndoChangeChanged, true, false, 0, false},
        {185, 1, kUndoChangeDeleted, true, false, 0, false},
        {176, 1, kUndoChangeChanged, false, true, 1, false},
        {243, 1, kUndoChangeCreated, false, true, 1, false},
        {34, 0xFFFE, kUndoChangeChanged, false, true, 1, false},
        {34, 5, kUndoChangeChanged, false, false, 0, false},
        {177, 1, kUndoChangeChanged, false, true, 0, false},
        {27, 0xFFFE, kUndoChangeChanged, false, true, 0, false},
        {27, 5, kUndoChangeChanged, false, false, 0, false},
        {53, 0xFFFE, kUndoChangeChanged, false, true, 0, false},
        {40, 1, kUndoChangeChanged, false, false, 0, false},
    };
    for (const Case& c : cases) {
        history.Clear();
        UndoAChange(c.tag, c.cmper, c.kind);
        // No row expects 9, so the check on reason also proves that PlaybackAffected writes it
        // when the answer is false.
        uint8_t reason = 9;
        EXPECT_EQ(TheUndoRefreshFlags.InstrumentListAffected(), c.instruments) << c.tag << " " << c.cmper;
        EXPECT_EQ(TheUndoRefreshFlags.PlaybackAffected(&reason), c.playback) << c.tag << " " << c.cmper;
        EXPECT_EQ(reason, c.reason) << c.tag << " " << c.cmper;
        EXPECT_EQ(TheUndoRefreshFlags.StaffSetAffected(), c.staffSet) << c.tag << " " << c.cmper;
    }
}

TEST_F(UndoRefresh, ASpecialPlaybackEditDecidesTheReason)
{
    UndoAChange(176, 1);
    uint8_t reason = 0;
    EXPECT_TRUE(TheUndoRefreshFlags.PlaybackAffected(&reason));
    EXPECT_EQ(reason, 1);

    history.Clear();
    // Tag 176 alone gave reason 1; the special edit beside it turns that into 0. The variable
    // still holds 1 from before, so a call that left it untouched would fail.
    UndoAChange(176, 1, kUndoChangeChanged, kSpecialEditPlayback);
    EXPECT_TRUE(TheUndoRefreshFlags.PlaybackAffected(&reason));
    EXPECT_EQ(reason, 0);

    history.Clear();
    // Tag 40 does not touch playback, so both the flag and reason 1 come from the special edit.
    UndoAChange(40, 1, kUndoChangeChanged, kSpecialEditPlaybackWithReason);
    EXPECT_TRUE(TheUndoRefreshFlags.PlaybackAffected(&reason));
    EXPECT_EQ(reason, 1);
}

TEST_F(UndoRefresh, DetailAndTextImagesOfCachedTags)
{
    const DETAILBLOCK d{{1, 2, 3, 4, 5}};
    history.Begin(1, 0, nullptr, 0, nullptr);
    history.RecordDetailChangeAt(kUndoChangeCreated, 1100, 1, 1, 0, 0, 0, &d, nullptr);
    // The detail image and the text image share one transaction, so the checks after the undo
    // cover their joint effect.
    history.RecordTextChange(kUndoChangeCreated, int16_t(2004), int16_t(1), "text", nullptr);
    history.End(false);
    history.Undo(&doc);
    EXPECT_TRUE(TheUndoRefreshFlags.StaffSetAffected());
    EXPECT_TRUE(TheUndoRefreshFlags.InstrumentListAffected());
    TheUndoRefreshFlags.Clear();
    EXPECT_FALSE(TheUndoRefreshFlags.StaffSetAffected());
    EXPECT_FALSE(TheUndoRefreshFlags.InstrumentListAffected());
    uint8_t reason = 7;
    EXPECT_FALSE(TheUndoRefreshFlags.PlaybackAffected(&reason));
    EXPECT_EQ(reason, 0);
}

TEST_F(UndoRefresh, EachPlaybackAndStaffEditKindIsKeptOncePerTransaction)
{
    history.Begin(1, 0, nullptr, 0, nullptr);
    // Fourteen special edits go in and four stay: one for playback, one for the staff set and both
    // for document options.
    for (int i = 0; i < 10; ++i)
        history.RecordSpecialEdit(SpecialEditUndoRecord(kSpecialEditPlayback));
    history.RecordSpecialEdit(SpecialEditUndoRecord(kSpecialEditStaffSet));
    history.RecordSpecialEdit(SpecialEditUndoRecord(kSpecialEditStaffSet));
    history.RecordSpecialEdit(SpecialEditUndoRecord(kSpecialEditDocumentOptions));
    history.RecordSpecialEdit(SpecialEditUndoRecord(kSpecialEditDocumentOptions));
    // This refers into the open transaction, so it is read before End.
    const SpecialEditUndoRecordList& edits = history.GetOpenTransaction()->specialEdits;
    EXPECT_EQ(edits.GetCount(), 4) << "3 and 5 once each, 1 every time";
    // Special edits do not count as records, which is why an edit holding nothing else is dropped
    // as empty.
    EXPECT_EQ(edits.CountRecords(), 0);
    history.End(true);
}

TEST_F(UndoRefresh, DocumentOptionsReloadOnUndoAndOnRedo)
{
    history.Begin(1, 0, nullptr, 0, nullptr);
    // A real change is needed beside the special edit; otherwise End would drop the transaction
    // and leave nothing to undo.
    history.RecordOtherChangeAt(kUndoChangeChanged, 40, 1, 0, 0, 0, 12, "abcdefghijkl", "abcdefghijkm");
    history.RecordSpecialEdit(SpecialEditUndoRecord(kSpecialEditDocumentOptions));
    history.End(false);
    history.Undo(&doc);
    EXPECT_EQ(doc.optionReloads, 1);
    history.Redo(&doc);
    // The counter runs on, so 2 means one reload for the undo and one more for the redo.
    EXPECT_EQ(doc.optionReloads, 2);
}

TEST_F(UndoRefresh, AddToCurrentTransactionReachesTheCurrentDocumentsHistory)
{
    // AddToCurrentTransaction takes no history argument and finds it through the document
    // services, so this history must be installed there first.
    MakeCurrentTestHistory(history);

    history.Begin(1, 0, nullptr, 0, nullptr);
    SpecialEditUndoRecord(kSpecialEditStaffSet).AddToCurrentTransaction();
    EXPECT_EQ(history.GetOpenTransaction()->specialEdits.GetCount(), 1);
    UndoRecordingState = kUndoRecordingOff;
    // With recording off the record is not added, and the count stays at 1 although the edit is
    // still open.
    SpecialEditUndoRecord(kSpecialEditDocumentOptions).AddToCurrentTransaction();
    EXPECT_EQ(history.GetOpenTransaction()->specialEdits.GetCount(), 1);
    UndoRecordingState = kUndoRecordingOn;
    history.End(false);
    EXPECT_EQ(history.GetCount(), 0) << "special edits alone make an empty edit";
}

}  // namespace undo_refresh_flags_test
