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

// A number whose entry is missing reads as none.
int32_t LoadedOrNone(int32_t number, ENTRYREC* out)
{
    return number != 0 && LoadEntry(number, out) ? number : 0;
}

void RelinkIfNaming(int32_t number, bool nextLink, int32_t expected, int32_t value)
{
    ENTRYREC stored;
    if (!LoadedOrNone(number, &stored))
        return;
    int32_t& link = nextLink ? stored.nextEntry : stored.prevEntry;
    if (expected != 0 && link != expected)
        return;
    link = value;
    SaveEntry(&stored);
}

// One stored entry put between two others the long way: unlinked from
// where it stood, its neighbours linked to it, then saved with its content.
int32_t StoreByRelinking(const TENTRY& entry, int32_t e, int32_t prevEntry, int32_t nextEntry)
{
    ENTRYREC stored;
    if (!LoadEntry(e, &stored))
        return 0;
    ENTRYREC before;
    ENTRYREC after;
    const int32_t p = LoadedOrNone(prevEntry, &before);
    const int32_t n = LoadedOrNone(nextEntry, &after);
    const bool linked = stored.prevEntry == p && stored.nextEntry == n && (p == 0 || before.nextEntry == e) &&
                        (n == 0 || after.prevEntry == e);
    if (!linked) {
        const bool unlinked = stored.prevEntry != 0 || stored.nextEntry != 0;
        if (unlinked)
            UnlinkStoredEntry(e);
        stored.prevEntry = p;
        stored.nextEntry = n;
        int32_t oldNext = 0;
        int32_t oldPrev = 0;
        if (p != 0 && (!unlinked || LoadEntry(p, &before))) {
            oldNext = before.nextEntry;
            before.nextEntry = e;
            SaveEntry(&before);
        }
        if (n != 0 && ((!unlinked && n != p) || LoadEntry(n, &after))) {
            oldPrev = after.prevEntry;
            after.prevEntry = e;
            SaveEntry(&after);
        }
        if (n == 0 && oldNext != 0 && oldNext != e)
            RelinkIfNaming(oldNext, false, p, 0);
        if (p == 0 && oldPrev != 0 && oldPrev != e)
            RelinkIfNaming(oldPrev, true, n, 0);
    }
    CopyEntryContent(entry, &stored);
    SaveEntry(&stored);
    return e;
}

// The stored entries of the frame, each put in its place the long way.
bool StoreByRelinkingOneByOne(LTGRAF& frame, int32_t prev, int32_t next)
{
    frame.AssignNoteIds(false, nullptr);
    int32_t previous = prev;
    for (int32_t i = 0; i < frame.GetEntryCount() && (frame.GetEntry(i)->flags & kEntryValid); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        const TENTRY* following = frame.GetEntry(i + 1);
        const int32_t successor = following && (following->flags & kEntryValid) ? following->entryNumber : next;
        if (entry.entryNumber == 0 || StoreByRelinking(entry, entry.entryNumber, previous, successor) == 0)
            return false;
        previous = entry.entryNumber;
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
                    int32_t next, Recording recording, bool oneByOne, bool relinking = false)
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
        const bool answer = relinking  ? StoreByRelinkingOneByOne(frame, prev, next)
                            : oneByOne ? StoreOneByOne(frame, prev, next)
                                       : frame.StoreEntries(prev, next);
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

    // Stored entries of the frame put in place the long way, then the same
    // through the frame's store.
    void ExpectSameAsRelinking(const std::function<void()>& prepare, const std::vector<Planned>& plan, int32_t prev,
                               int32_t next)
    {
        for (Recording recording : {Recording::InOneEdit, Recording::EditPerChange, Recording::Off}) {
            const std::string expected = Run(prepare, plan, prev, next, recording, false, true);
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

// The entries a paste numbers before it builds its frame: stored already,
// empty and linked to nothing.
void StoreBlank(int32_t first, int32_t last)
{
    for (int32_t number = first; number <= last; ++number) {
        ENTRYREC e;
        e.entryNumber = number;
        ASSERT_EQ(StoreEntry(number, &e), number);
    }
}

std::vector<Planned> Numbered(int32_t first, int32_t last)
{
    std::vector<Planned> plan = NewEntries(last - first + 1);
    for (int32_t number = first; number <= last; ++number)
        plan[size_t(number - first)].number = number;
    return plan;
}

TEST_F(FrameEntryStore, NumberedEntriesStoredFrontToBackLeaveWhatRelinkingEachLeaves)
{
    // Alone, after a stored entry with a later neighbour, before a later
    // frame, and with an entry after the run that links back elsewhere.
    ExpectSameAsRelinking([] { StoreBlank(10, 15); }, Numbered(10, 15), 0, 0);
    ExpectSameAsRelinking([] { StoreBlank(10, 11); }, Numbered(10, 11), 0, 0);
    const auto between = [] {
        StoreLinked(1, 0, 2);
        StoreLinked(2, 1, 3);
        StoreLinked(3, 2, 0);
        StoreBlank(10, 14);
    };
    ExpectSameAsRelinking(between, Numbered(10, 14), 1, 0);
    ExpectSameAsRelinking(between, Numbered(10, 14), 1, 3);
    ExpectSameAsRelinking(between, Numbered(10, 14), 0, 2);
    const auto linkedElsewhere = [] {
        StoreLinked(1, 0, 12);
        StoreBlank(10, 11);
        StoreLinked(12, 1, 0);
        StoreBlank(13, 14);
    };
    ExpectSameAsRelinking(linkedElsewhere, Numbered(10, 14), 0, 0);
    // A stored entry inside the run, and a run that ends on an entry of
    // the run itself, as a frame of a cycle.
    std::vector<Planned> mixed = Numbered(10, 14);
    mixed[2].number = 2;
    ExpectSameAsRelinking(between, mixed, 1, 0);
    ExpectSameAsRelinking([] { StoreBlank(10, 13); }, Numbered(10, 13), 0, 10);
}

TEST_F(FrameEntryStore, StoredEntriesMovedFrontToBackLeaveWhatRelinkingEachLeaves)
{
    // Entries stored in a chain of their own go into a frame in another
    // order: each still names the entry it followed there, which links
    // back to it, names another entry, or is gone.
    const auto chains = [] {
        StoreLinked(1, 0, 2);
        StoreLinked(2, 1, 3);
        StoreLinked(3, 2, 0);
        StoreLinked(10, 0, 11);
        StoreLinked(11, 10, 12);
        StoreLinked(12, 11, 13);
        StoreLinked(13, 12, 14);
        StoreLinked(14, 13, 0);
    };
    std::vector<Planned> skipping = Numbered(10, 12);
    skipping[2].number = 13;
    ExpectSameAsRelinking(chains, skipping, 0, 0);
    std::vector<Planned> across = Numbered(10, 11);
    across.push_back(Planned{2});
    across.push_back(Planned{3});
    ExpectSameAsRelinking(chains, across, 0, 0);
    ExpectSameAsRelinking(chains, across, 1, 14);
    const auto strays = [] {
        StoreLinked(10, 0, 11);
        StoreLinked(11, 10, 99);  // names an entry that is gone
        StoreLinked(12, 5, 13);   // links back to another
        StoreLinked(13, 12, 0);
        StoreLinked(20, 0, 21);
        StoreLinked(21, 20, 12);
    };
    std::vector<Planned> mixed = Numbered(10, 11);
    mixed.push_back(Planned{20});
    mixed.push_back(Planned{21});
    mixed.push_back(Planned{13});
    ExpectSameAsRelinking(strays, mixed, 0, 0);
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
