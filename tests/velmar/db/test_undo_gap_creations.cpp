// A record saved past a cmper's last incident creates every incident up to
// it, each reported created as an empty record. The reports of such a gap
// are handed over together; the history must end exactly as with one report
// per incident: the same images in the same order (of kind none too), the
// same memory figures, the same implicit edits when none is open, and the
// same undo and redo.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "test_undo_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_transaction_list.h"

namespace undo_gap_creations_test {

namespace {

constexpr uint16_t kOtherTag = 40;
constexpr uint16_t kDetailTag = 1040;

std::string Bytes(const UndoBuffer& buffer)
{
    std::string out = std::to_string(buffer.GetCount()) + ":";
    for (int32_t i = 0; i < buffer.GetCount(); ++i)
        out += std::to_string(int(buffer.Bytes()[i])) + ",";
    return out;
}

std::string Words(const DETAILBLOCK& block)
{
    std::string out;
    for (int16_t w : block.words)
        out += std::to_string(w) + ",";
    return out;
}

// Every transaction of the history with its figures and every image in list
// order, kind none included.
std::string Text(const UndoTransactionList& history)
{
    std::string out = "count " + std::to_string(history.GetCount()) + " at " + std::to_string(history.GetPosition()) +
                      " mem " + std::to_string(history.GetMemorySize()) + " unused " +
                      std::to_string(history.GetUnusedMemory()) + "\n";
    for (int32_t t = 0; t < history.GetCount(); ++t) {
        const UndoTransaction& edit = history.GetItems()[t];
        out += "edit " + std::to_string(edit.number) + " id " + std::to_string(edit.undoId) + " changes " +
               std::to_string(edit.CountChanges()) + " mem " + std::to_string(edit.GetMemorySize()) + " unused " +
               std::to_string(edit.GetUnusedMemory()) + "\n";
        for (int32_t i = 0; i < edit.otherImages.GetCount(); ++i) {
            const OtherUndoRecord& r = *edit.otherImages.ImageAt(i);
            out += " o " + std::to_string(r.kind) + " " + std::to_string(r.key.document) + " " +
                   std::to_string(r.key.tag) + " " + std::to_string(r.key.cmp1) + " " +
                   std::to_string(r.key.incident) + " " + std::to_string(r.key.partId) + " " +
                   std::to_string(r.maskFlag) + " " + std::to_string(r.imageLength) + " " + Bytes(r.savedImage) +
                   " " + Bytes(r.newImage) + "\n";
        }
        for (int32_t i = 0; i < edit.detailImages.GetCount(); ++i) {
            const DetailUndoRecord& r = *edit.detailImages.ImageAt(i);
            out += " d " + std::to_string(r.kind) + " " + std::to_string(r.key.document) + " " +
                   std::to_string(r.key.tag) + " " + std::to_string(r.key.cmp1) + " " + std::to_string(r.key.cmp2) +
                   " " + std::to_string(r.key.incident) + " " + std::to_string(r.key.partId) + " " +
                   std::to_string(r.maskFlag) + " " + Words(r.savedImage) + " " + Words(r.newImage) + "\n";
        }
    }
    return out;
}

// The gap from `from` up to `to` of one cmper, handed over at once or one
// report per incident.
void OtherGap(UndoTransactionList& history, bool atOnce, uint16_t cmper, int32_t from, int32_t to,
              uint8_t mask = 0, uint16_t tag = kOtherTag, int16_t part = 0)
{
    if (atOnce) {
        history.RecordOtherGapCreations(tag, cmper, part, mask, kOtherRecordSize, from, to);
        return;
    }
    for (int32_t i = from; i < to; ++i)
        history.RecordOtherChangeAt(kUndoChangeCreated, tag, cmper, int16_t(i), part, mask, kOtherRecordSize,
                                    nullptr, nullptr);
}

void DetailGap(UndoTransactionList& history, bool atOnce, uint16_t cmp1, uint16_t cmp2, int32_t from, int32_t to,
               uint8_t mask = 0)
{
    if (atOnce) {
        history.RecordDetailGapCreations(kDetailTag, cmp1, cmp2, 0, mask, from, to);
        return;
    }
    for (int32_t i = from; i < to; ++i)
        history.RecordDetailChangeAt(kUndoChangeCreated, kDetailTag, cmp1, cmp2, int16_t(i), 0, mask, nullptr,
                                     nullptr);
}

OTHERBLOCK Other(int16_t first)
{
    return OTHERBLOCK{{first, 2, 3, 4, 5, int16_t(first + 1)}};
}

DETAILBLOCK Detail(int16_t first)
{
    return DETAILBLOCK{{first, 7, 8, 9, int16_t(first + 2)}};
}

}  // namespace

class UndoGapCreations : public UndoTestBase {
protected:
    // The scenario run twice, each time in a history of its own: the gaps
    // handed over at once, then one report per incident. Both histories
    // must read alike, also once their last edit is closed.
    void ExpectSameAsOneByOne(const std::function<void(UndoTransactionList&, bool)>& scenario,
                              const char* what)
    {
        std::string texts[2];
        for (int pass = 0; pass < 2; ++pass) {
            UndoTransactionList own;
            OpenUndoTransaction = {0, 0};
            MakeCurrentTestHistory(own);
            scenario(own, pass == 0);
            texts[pass] = Text(own);
            if (own.HoldsOpenTransaction()) {
                own.End(false);
                texts[pass] += "closed\n" + Text(own);
            }
        }
        EXPECT_EQ(texts[0], texts[1]) << what;
        EXPECT_NE(texts[0].find(" o "), std::string::npos);
    }
};

TEST_F(UndoGapCreations, AGapAfterTheLastImageLeavesWhatOneReportPerIncidentLeaves)
{
    for (int32_t n : {1, 2, 3, 17, 300}) {
        ExpectSameAsOneByOne(
            [&](UndoTransactionList& h, bool atOnce) {
                h.Begin(5, 0, nullptr, 0, nullptr);
                OtherGap(h, atOnce, 2, 4, 4 + n);
                // Later reports are filed where the gap left the list.
                const OTHERBLOCK b = Other(9);
                h.RecordOtherChangeAt(kUndoChangeCreated, kOtherTag, 2, int16_t(4 + n), 0, 0, kOtherRecordSize,
                                      &b, nullptr);
                h.RecordOtherChangeAt(kUndoChangeChanged, kOtherTag, 2, 5, 0, 0, kOtherRecordSize, nullptr, &b);
                h.RecordOtherChangeAt(kUndoChangeCreated, kOtherTag, 1, 0, 0, 0, kOtherRecordSize, &b, nullptr);
            },
            "after nothing");
        ExpectSameAsOneByOne(
            [&](UndoTransactionList& h, bool atOnce) {
                h.Begin(5, 0, nullptr, 0, nullptr);
                const OTHERBLOCK b = Other(3);
                h.RecordOtherChangeAt(kUndoChangeChanged, kOtherTag, 1, 0, 0, 0, kOtherRecordSize, &b, nullptr);
                h.RecordOtherChangeAt(kUndoChangeCreated, kOtherTag, 2, 1, 0, 1, kOtherRecordSize, &b, nullptr);
                OtherGap(h, atOnce, 2, 2, 2 + n);
                OtherGap(h, atOnce, 2, 2 + n, 2 + 2 * n, 1);
            },
            "after lower keys");
    }
}

TEST_F(UndoGapCreations, AGapAmongOrBeforeImagesFoldsIntoThemAsOneReportPerIncidentDoes)
{
    // Images of the gap's own incidents (a deletion and a creation earlier
    // in the edit), and images of later keys: the gap goes among them.
    ExpectSameAsOneByOne(
        [](UndoTransactionList& h, bool atOnce) {
            h.Begin(5, 0, nullptr, 0, nullptr);
            const OTHERBLOCK b = Other(4);
            h.RecordOtherChangeAt(kUndoChangeDeleted, kOtherTag, 3, 6, 0, 0, kOtherRecordSize, &b, nullptr);
            h.RecordOtherChangeAt(kUndoChangeCreated, kOtherTag, 3, 8, 0, 0, kOtherRecordSize, &b, nullptr);
            h.RecordOtherChangeAt(kUndoChangeCreated, kOtherTag, 3, 12, 0, 0, kOtherRecordSize, &b, nullptr);
            h.RecordOtherChangeAt(kUndoChangeCreated, 41, 1, 0, 0, 0, kOtherRecordSize, &b, nullptr);
            OtherGap(h, atOnce, 3, 5, 10);
            OtherGap(h, atOnce, 3, 0, 4);
            OtherGap(h, atOnce, 3, 20, 40);
        },
        "among");
    // A gap whose first key equals the last image's.
    ExpectSameAsOneByOne(
        [](UndoTransactionList& h, bool atOnce) {
            h.Begin(5, 0, nullptr, 0, nullptr);
            const OTHERBLOCK b = Other(4);
            h.RecordOtherChangeAt(kUndoChangeDeleted, kOtherTag, 3, 6, 0, 0, kOtherRecordSize, &b, nullptr);
            OtherGap(h, atOnce, 3, 6, 30);
        },
        "at the last");
}

TEST_F(UndoGapCreations, WithoutAnOpenEditEachIncidentIsAnEditOfItsOwnAndRecordingOffFilesNothing)
{
    ExpectSameAsOneByOne([](UndoTransactionList& h, bool atOnce) { OtherGap(h, atOnce, 2, 0, 6); }, "no edit");
    ExpectSameAsOneByOne(
        [](UndoTransactionList& h, bool atOnce) {
            h.Begin(5, 0, nullptr, 0, nullptr);
            const OTHERBLOCK b = Other(1);
            h.RecordOtherChangeAt(kUndoChangeCreated, kOtherTag, 1, 0, 0, 0, kOtherRecordSize, &b, nullptr);
            for (int32_t state : {int32_t(kUndoRecordingDisabled), 0}) {
                UndoRecordingState = state;
                OtherGap(h, atOnce, 2, 0, 50);
                DetailGap(h, atOnce, 1, 1, 0, 50);
            }
            UndoRecordingState = kUndoRecordingOn;
            // Nothing either for a gap of no incident.
            OtherGap(h, atOnce, 2, 7, 7);
            OtherGap(h, atOnce, 2, 9, 3);
        },
        "recording off");
    // An edit of another document open: nothing is filed anywhere.
    ExpectSameAsOneByOne(
        [](UndoTransactionList& h, bool atOnce) {
            h.Begin(5, 0, nullptr, 0, nullptr);
            const OTHERBLOCK b = Other(1);
            h.RecordOtherChangeAt(kUndoChangeCreated, kOtherTag, 1, 0, 0, 0, kOtherRecordSize, &b, nullptr);
            CurrentDocumentNumber = 2;
            OtherGap(h, atOnce, 2, 0, 30);
            DetailGap(h, atOnce, 1, 1, 0, 30);
            CurrentDocumentNumber = 1;
        },
        "another document");
}

TEST_F(UndoGapCreations, DetailGapsLeaveWhatOneReportPerIncidentLeaves)
{
    for (int32_t n : {1, 2, 40}) {
        ExpectSameAsOneByOne(
            [&](UndoTransactionList& h, bool atOnce) {
                h.Begin(5, 0, nullptr, 0, nullptr);
                const OTHERBLOCK o = Other(1);
                h.RecordOtherChangeAt(kUndoChangeCreated, kOtherTag, 1, 0, 0, 0, kOtherRecordSize, &o, nullptr);
                const DETAILBLOCK b = Detail(5);
                h.RecordDetailChangeAt(kUndoChangeCreated, kDetailTag, 1, 2, 0, 0, 0, &b, nullptr);
                DetailGap(h, atOnce, 1, 2, 1, 1 + n);
                DetailGap(h, atOnce, 1, 3, 0, n);
                // Among images of the same pair: folded in one by one.
                h.RecordDetailChangeAt(kUndoChangeDeleted, kDetailTag, 1, 4, 3, 0, 0, &b, nullptr);
                DetailGap(h, atOnce, 1, 4, 0, n + 5);
                DetailGap(h, atOnce, 1, 1, 0, n, 1);
            },
            "detail");
    }
    ExpectSameAsOneByOne([](UndoTransactionList& h, bool atOnce) {
        DetailGap(h, atOnce, 1, 1, 0, 4);
        OtherGap(h, atOnce, 1, 0, 1);
    }, "detail, no edit");
}

TEST_F(UndoGapCreations, ARecordSavedFarPastTheLastIncidentIsUndoneAndRedoneWhole)
{
    MakeCurrentTestHistory(history);
    const OTHERBLOCK first = Block(3);
    Mgr(kOtherTag)->Save(OtherRecKey(kOtherTag, 1, 0, 0), &first, nullptr);
    history.Begin(5, 0, nullptr, 0, nullptr);
    const OTHERBLOCK far = Block(8);
    Mgr(kOtherTag)->Save(OtherRecKey(kOtherTag, 1, 0, 400), &far, &history);
    // The edit holds the 399 empty incidents in between and the record.
    const UndoTransaction& edit = history.GetItems()[history.GetPosition()];
    ASSERT_EQ(edit.otherImages.GetCount(), 400);
    for (int32_t i = 0; i < 399; ++i) {
        const OtherUndoRecord& r = *edit.otherImages.ImageAt(i);
        EXPECT_EQ(r.kind, kUndoChangeCreated);
        EXPECT_EQ(r.key.incident, i + 1);
        EXPECT_EQ(r.savedImage.GetCount(), 0);
        EXPECT_EQ(r.newImage.GetCount(), 0);
    }
    EXPECT_EQ(edit.otherImages.ImageAt(399)->key.incident, 400);
    history.End(false);
    EXPECT_EQ(CountIncidents(kOtherTag, 1), 401);
    ASSERT_NE(history.Undo(&doc), 0u);
    EXPECT_EQ(CountIncidents(kOtherTag, 1), 1);
    EXPECT_EQ(Word(kOtherTag, 1, 0), 3);
    ASSERT_NE(history.Redo(&doc), 0u);
    EXPECT_EQ(CountIncidents(kOtherTag, 1), 401);
    EXPECT_EQ(Word(kOtherTag, 1, 400), 8);
    EXPECT_EQ(Word(kOtherTag, 1, 200), 0);
}

}  // namespace undo_gap_creations_test
