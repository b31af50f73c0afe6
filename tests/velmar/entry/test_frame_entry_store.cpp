// Storing a frame's entries: a run of new entries is stored with one save
// each, and leaves the store, the links and the edit's undo images exactly
// as storing the entries one by one does.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/stv_entry.h"

namespace frame_entry_store_test {

namespace {

// An entry of the frame: `number` 0 is a new one.
struct Planned {
    int32_t number = 0;
    int16_t duration = 1024;
    int16_t notes = 1;
    bool tuplet = false;
};

void StoreLinked(int32_t number, int32_t prev, int32_t next)
{
    ENTRYREC e;
    e.entryNumber = number;
    e.prevEntry = prev;
    e.nextEntry = next;
    e.flags = kEntryValid;
    e.notatedDuration = 512;
    ASSERT_EQ(StoreEntry(number, &e), number);
}

void Fill(LTGRAF& frame, const std::vector<Planned>& plan)
{
    int16_t pitch = 10;
    for (const Planned& p : plan) {
        TENTRY entry;
        entry.entryNumber = p.number;
        entry.notatedDuration = p.duration;
        entry.flags = uint32_t(kEntryValid) | uint32_t(kEntryIsNote) | (p.tuplet ? uint32_t(kEntryStartsTuplet) : 0u);
        entry.SetNoteCount(p.notes);
        for (int16_t n = 0; n < p.notes; ++n)
            entry.notes[n].pitchWord = uint16_t(pitch++ << 4);
        frame.AppendEntryCopy(entry);
    }
}

// The entries as the chain was stored before runs were saved in one go:
// each entry stored on its own between the one before and its successor.
bool StoreOneByOne(LTGRAF& frame, int32_t prev, int32_t next)
{
    frame.AssignNoteIds(false, nullptr);
    int32_t previous = prev;
    for (int32_t i = 0; i < frame.GetEntryCount() && (frame.GetEntry(i)->flags & kEntryValid); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        const TENTRY* following = frame.GetEntry(i + 1);
        const int32_t successor = following && (following->flags & kEntryValid) ? following->entryNumber : next;
        const int32_t stored = entry.StoreEntry(entry.entryNumber, previous, successor);
        if (stored == 0)
            return false;
        entry.entryNumber = stored;
        previous = stored;
    }
    return true;
}

std::string Hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string RecordText(const ENTRYREC& record)
{
    std::string out = std::to_string(record.entryNumber) + " " + std::to_string(record.prevEntry) + "<>" +
                      std::to_string(record.nextEntry) + " d" + std::to_string(record.notatedDuration) + " f" +
                      std::to_string(record.flags) + "/" + std::to_string(record.flags2) + " n" +
                      std::to_string(record.noteCount);
    for (int16_t n = 0; n < kMaxEntryNotes; ++n)
        out += " " + Hex(&record.notes[n], sizeof record.notes[n]);
    return out;
}

std::string ImageText(const StvEntry& image)
{
    ENTRYREC record;
    image.CopyToRecord(0, &record);
    return RecordText(record) + " c" + std::to_string(image.GetNoteCount());
}

// Every stored entry, then every transaction of the history with its entry
// images, their memory figures and the frame's entry numbers.
std::string Snapshot(const LTGRAF& frame, bool answer)
{
    std::string out = answer ? "stored\n" : "refused\n";
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        out += std::to_string(frame.GetEntry(i)->entryNumber) + " ";
    out += "\n";
    for (int32_t number = GetNextEntryNumber(0); number != 0; number = GetNextEntryNumber(number)) {
        ENTRYREC record;
        EXPECT_TRUE(LoadEntry(number, &record));
        out += RecordText(record) + "\n";
    }
    UndoTransactionList* history = GetDocumentList().GetCurrentUndoList();
    if (!history)
        return out + "no history\n";
    out += "transactions " + std::to_string(history->GetCount()) + " position " +
           std::to_string(history->GetPosition()) + " memory " + std::to_string(history->GetMemorySize()) +
           " unused " + std::to_string(history->GetUnusedMemory()) + "\n";
    for (int32_t t = 0; t < history->GetCount(); ++t) {
        const UndoTransaction* transaction = history->TransactionAt(t);
        out += "T " + std::to_string(transaction->undoId) + " changes " +
               std::to_string(transaction->CountChanges()) + "\n";
        for (int32_t i = 0; i < transaction->entryImages.GetCount(); ++i) {
            const EntryUndoRecord* image = transaction->entryImages.ImageAt(i);
            out += " E " + std::to_string(image->entryNumber) + " k" + std::to_string(image->kind) + " | " +
                   ImageText(image->savedImage) + " | " + ImageText(image->newImage) + "\n";
        }
    }
    return out;
}

enum class Recording { InOneEdit, EditPerChange, Off };

class FrameEntryStore : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        keptRecording = UndoRecordingState;
    }
    void TearDown() override
    {
        UndoRecordingState = keptRecording;
        RecordAccessDocument::TearDown();
    }

    // The document made by `prepare` (not recorded), then the frame stored
    // by `store` as `recording` says; what that leaves.
    std::string Run(const std::function<void()>& prepare, const std::vector<Planned>& plan, int32_t prev,
                    int32_t next, Recording recording, bool oneByOne)
    {
        GetDocumentList().ClearDocument(kDocument);
        UndoRecordingState = kUndoRecordingOff;
        prepare();
        UndoRecordingState = recording == Recording::Off ? kUndoRecordingOff : kUndoRecordingOn;
        LTGRAF frame;
        Fill(frame, plan);
        if (recording == Recording::InOneEdit) {
            EXPECT_NE(BeginUndoTransaction(4000, 0, nullptr, 0, "store"), 0u);
        }
        const bool answer = oneByOne ? StoreOneByOne(frame, prev, next) : frame.StoreEntries(prev, next);
        if (recording == Recording::InOneEdit)
            EndUndoTransaction(0, 0);
        std::string out = Snapshot(frame, answer);
        if (recording != Recording::Off) {
            // Taken back and made again, the edit gives the same store.
            while (UndoLastTransaction()) {
            }
            out += "undone\n" + Snapshot(frame, answer);
        }
        UndoRecordingState = keptRecording;
        return out;
    }

    void ExpectSameAsOneByOne(const std::function<void()>& prepare, const std::vector<Planned>& plan, int32_t prev,
                              int32_t next)
    {
        for (Recording recording : {Recording::InOneEdit, Recording::EditPerChange, Recording::Off}) {
            const std::string expected = Run(prepare, plan, prev, next, recording, true);
            const std::string stored = Run(prepare, plan, prev, next, recording, false);
            EXPECT_EQ(stored, expected) << "recording " << int(recording);
        }
    }

    int32_t keptRecording = kUndoRecordingOff;
};

std::vector<Planned> NewEntries(int count)
{
    std::vector<Planned> plan(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        plan[size_t(i)].notes = int16_t(1 + i % 3);
    return plan;
}

}  // namespace

TEST_F(FrameEntryStore, NewEntriesAfterAnEntryWithALaterNeighbour)
{
    // 1 <> 2 <> 3 stored; the frame goes after 1, so 2 loses its link back.
    const auto prepare = [] {
        StoreLinked(1, 0, 2);
        StoreLinked(2, 1, 3);
        StoreLinked(3, 2, 0);
    };
    ExpectSameAsOneByOne(prepare, NewEntries(6), 1, 0);
}

TEST_F(FrameEntryStore, NewEntriesBeforeALaterFrame)
{
    // The run ends on the first entry of a later frame, as a measure saved
    // before the frames after it.
    const auto prepare = [] {
        StoreLinked(7, 0, 8);
        StoreLinked(8, 7, 0);
    };
    ExpectSameAsOneByOne(prepare, NewEntries(5), 0, 7);
    ExpectSameAsOneByOne(prepare, NewEntries(1), 0, 7);
}

TEST_F(FrameEntryStore, RunsOfNewEntriesAroundStoredOnes)
{
    const auto prepare = [] {
        StoreLinked(4, 0, 5);
        StoreLinked(5, 4, 6);
        StoreLinked(6, 5, 0);
    };
    std::vector<Planned> plan = NewEntries(9);
    plan[3].number = 5;    // a stored entry inside the frame
    plan[4].tuplet = true;  // a new one starting a tuplet
    plan[8].number = 6;
    ExpectSameAsOneByOne(prepare, plan, 4, 0);
    ExpectSameAsOneByOne(prepare, plan, 0, 0);
}

TEST_F(FrameEntryStore, AFrameOfOnlyNewEntriesInAnEmptyStore)
{
    ExpectSameAsOneByOne([] {}, NewEntries(12), 0, 0);
}

TEST_F(FrameEntryStore, ARunReachingTheHighestNumberStopsWhereTheStoreIsFull)
{
    // No number is left after the highest: the entry that would need one is
    // not stored, and the storing reports it.
    const auto prepare = [] { StoreLinked(INT32_MAX - 2, 0, 0); };
    const std::string stored = Run(prepare, NewEntries(4), INT32_MAX - 2, 0, Recording::InOneEdit, false);
    EXPECT_NE(stored.find("refused"), std::string::npos);
    ExpectSameAsOneByOne(prepare, NewEntries(4), INT32_MAX - 2, 0);
}

TEST_F(FrameEntryStore, LongRunsOfNewEntriesHandedOverInPartsLeaveWhatOneByOneLeaves)
{
    // Runs of hundreds of new entries are created a few hundred at a time:
    // runs just short of, at and past those parts, alone, between stored
    // entries and before a later frame.
    ExpectSameAsOneByOne([] {}, NewEntries(700), 0, 0);
    ExpectSameAsOneByOne([] {}, NewEntries(257), 0, 0);
    ExpectSameAsOneByOne([] {}, NewEntries(258), 0, 0);
    const auto prepare = [] {
        StoreLinked(4, 0, 5);
        StoreLinked(5, 4, 6);
        StoreLinked(6, 5, 0);
    };
    std::vector<Planned> plan = NewEntries(600);
    plan[255].number = 5;
    plan[300].tuplet = true;
    plan[599].number = 6;
    ExpectSameAsOneByOne(prepare, plan, 4, 0);
    const auto later = [] {
        StoreLinked(7, 0, 8);
        StoreLinked(8, 7, 0);
    };
    ExpectSameAsOneByOne(later, NewEntries(520), 0, 7);
}

TEST_F(FrameEntryStore, ChangesFoldIntoAnOpenEditOfTheCurrentDocumentOnly)
{
    UndoRecordingState = kUndoRecordingOff;
    EXPECT_TRUE(EntryChangesFoldIntoOpenEdit());
    UndoRecordingState = kUndoRecordingOn;
    EXPECT_FALSE(EntryChangesFoldIntoOpenEdit()) << "each change would be an edit of its own";
    ASSERT_NE(BeginUndoTransaction(4000, 0, nullptr, 0, "store"), 0u);
    EXPECT_TRUE(EntryChangesFoldIntoOpenEdit());
    EndUndoTransaction(0, 0);
    EXPECT_FALSE(EntryChangesFoldIntoOpenEdit());
}

}  // namespace frame_entry_store_test
