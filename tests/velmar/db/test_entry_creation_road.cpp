// A saved or stored entry whose number is new is put in the store and filed
// for undo straight from its record, and an image whose number sorts after
// the last one is filed at the end without a search. Both must leave what
// making an entry of the record first and creating that leaves: the same
// store, the same images in the same order (those of kind none included),
// the same dirty state, and the same undo and redo.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "entry_store_text.h"
#include "test_undo_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/entry_slots.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/stv_entry.h"

namespace entry_creation_road_test {

namespace {

ENTRYREC RecordFrom(int32_t number, int16_t notes, uint16_t seed)
{
    return entry_store_text::SeededRecord(number, notes, seed);
}

using entry_store_text::Text;

// Every entry image of every edit of the history, in list order.
std::string Text(const UndoTransactionList& history)
{
    std::string out;
    for (int32_t t = 0; t < history.GetCount(); ++t) {
        const EntryUndoRecordList& images = history.GetItems()[t].entryImages;
        out += "edit " + std::to_string(t) + "\n";
        for (int32_t i = 0; i < images.GetCount(); ++i) {
            const EntryUndoRecord& image = *images.ImageAt(i);
            out += std::to_string(image.entryNumber) + " k" + std::to_string(image.kind) + Text(image.savedImage) +
                   Text(image.newImage) + "\n";
        }
    }
    return out;
}

// One step of an edit.
struct Step {
    enum Kind { kSave, kStore, kStoreNext, kDelete } kind;
    int32_t number;
    int16_t notes;
    uint16_t seed;
};

// The road of a new number as it went before: an entry made of the record,
// recorded as a creation and put in the store. A stored number goes the way
// it always went.
void SaveTheLongWay(EntryRecordList& store, const ENTRYREC& record, UndoTransactionList* undo)
{
    if (store.EntryExists(record.entryNumber) || record.entryNumber < 1) {
        store.SaveEntry(&record, undo);
        return;
    }
    const StvEntry entry(record);
    if (undo)
        undo->RecordEntryChange(kUndoChangeCreated, record.entryNumber, &entry, nullptr);
    SetCurrentDocumentDirty(kDocumentChanged);
    store.PutEntryNoUndo(record.entryNumber, entry);
}

int32_t StoreTheLongWay(EntryRecordList& store, int32_t number, ENTRYREC& record, UndoTransactionList* undo)
{
    if (number == 0) {
        number = store.CountEntries() == 0 ? 1 : store.GetPreviousEntryNumber(0x7FFFFFFF) + 1;
    }
    record.entryNumber = number;
    if (store.EntryExists(number))
        return store.StoreEntry(number, &record, undo);
    SaveTheLongWay(store, record, undo);
    return number;
}

class EntryCreationRoad : public UndoTestBase {
protected:
    // Runs the steps in one edit, by the store's own roads or the long way,
    // and describes what they leave: after the steps (the edit still open,
    // images of kind none included), once the edit is closed, after undo and
    // after redo.
    std::vector<std::string> Run(const std::vector<Step>& steps, bool longWay)
    {
        Levels().clear();
        doc.entries.RemoveAllEntries();
        for (int32_t n : {2, 40})
            doc.entries.PutEntryNoUndo(n, StvEntry(RecordFrom(n, 2, uint16_t(n))));
        history.Clear();
        SetCurrentDocumentDirty(kDocumentUnchanged);
        std::vector<std::string> out;
        history.Begin(1, 0, nullptr, 0, nullptr);
        for (const Step& s : steps) {
            ENTRYREC record = RecordFrom(s.number, s.notes, s.seed);
            switch (s.kind) {
            case Step::kSave:
                if (longWay)
                    SaveTheLongWay(doc.entries, record, &history);
                else
                    doc.entries.SaveEntry(&record, &history);
                break;
            case Step::kStore:
            case Step::kStoreNext: {
                const int32_t number = s.kind == Step::kStoreNext ? 0 : s.number;
                const int32_t stored = longWay ? StoreTheLongWay(doc.entries, number, record, &history)
                                               : doc.entries.StoreEntry(number, &record, &history);
                out.push_back("stored " + std::to_string(stored) + " as " + std::to_string(record.entryNumber));
                break;
            }
            case Step::kDelete:
                doc.entries.DeleteEntry(s.number, &history);
                break;
            }
            out.push_back("dirty " + std::to_string(CurrentDocumentDirtyState));
        }
        out.push_back(Text(doc.entries) + Text(history));
        history.End(false);
        out.push_back(Text(doc.entries) + Text(history));
        history.Undo(&doc);
        out.push_back(Text(doc.entries));
        history.Redo(&doc);
        out.push_back(Text(doc.entries) + Text(history));
        return out;
    }

    void ExpectSameAsTheLongWay(const std::vector<Step>& steps, const char* name)
    {
        const std::vector<std::string> longWay = Run(steps, true);
        const std::vector<std::string> direct = Run(steps, false);
        ASSERT_EQ(direct.size(), longWay.size()) << name;
        for (size_t i = 0; i < direct.size(); ++i)
            EXPECT_EQ(direct[i], longWay[i]) << name << ", part " << i;
    }
};

}  // namespace

TEST(EntrySlotsFromARecord, PutFromARecordStoresWhatTheEntryOfTheRecordStores)
{
    for (int16_t notes : {int16_t(-3), int16_t(0), int16_t(1), int16_t(2), int16_t(7), int16_t(12), int16_t(13),
                          int16_t(400)}) {
        EntrySlots direct;
        EntrySlots viaEntry;
        // A new number, a number far past the array, and a stored number
        // replaced with more and with fewer notes.
        for (int32_t number : {5, 6, 1 << 20, 5}) {
            const ENTRYREC record = RecordFrom(number, notes, uint16_t(number + notes));
            ASSERT_TRUE(direct.Put(number, record));
            ASSERT_TRUE(viaEntry.Put(number, StvEntry(record)));
        }
        const ENTRYREC fewer = RecordFrom(6, 1, 9);
        direct.Put(6, fewer);
        viaEntry.Put(6, StvEntry(fewer));
        EXPECT_EQ(direct.Count(), viaEntry.Count()) << notes;
        EXPECT_EQ(direct.MemoryBytes(), viaEntry.MemoryBytes()) << notes;
        for (int32_t number : {5, 6, 1 << 20}) {
            StvEntry a;
            StvEntry b;
            ASSERT_TRUE(direct.Get(number, a)) << notes;
            ASSERT_TRUE(viaEntry.Get(number, b)) << notes;
            EXPECT_EQ(Text(a), Text(b)) << notes << " " << number;
            EXPECT_EQ(a.GetNoteCount(), StvEntry::LimitNoteCount(number == 6 ? 1 : notes));
        }
    }
}

TEST(EntryNotesInOneAssignment, AssignNotesLeavesWhatSettingTheCountAndCopyingLeaves)
{
    const ENTRYREC source = RecordFrom(1, 12, 5);
    for (int32_t had : {0, 1, 4, 12}) {
        for (int32_t n : {-2, 0, 1, 2, 6, 12, 13, 300}) {
            StvEntry assigned(RecordFrom(1, int16_t(had), 3));
            StvEntry copied(assigned);
            assigned.AssignNotes(source.notes, n);
            copied.SetNoteCount(n);
            for (int32_t i = 0; i < copied.GetNoteCount(); ++i)
                copied.GetNotes()[i] = source.notes[i];
            EXPECT_EQ(Text(assigned), Text(copied)) << had << " " << n;
            EXPECT_TRUE(assigned.Equals(copied)) << had << " " << n;
            EXPECT_EQ(assigned.GetMemorySize(), copied.GetMemorySize()) << had << " " << n;
            EXPECT_EQ(assigned.GetNotes() == nullptr, assigned.GetNoteCount() == 0);
        }
    }
    // The entry of a record takes the record's notes up to its count, the
    // count kept within 0..12.
    for (int16_t n : {int16_t(-1), int16_t(0), int16_t(3), int16_t(12), int16_t(20)}) {
        const ENTRYREC record = RecordFrom(4, n, 11);
        const StvEntry entry(record);
        ASSERT_EQ(entry.GetNoteCount(), StvEntry::LimitNoteCount(n));
        for (int32_t i = 0; i < entry.GetNoteCount(); ++i)
            EXPECT_TRUE(entry.GetNotes()[i] == record.notes[i]) << n << " " << i;
    }
}

TEST_F(EntryCreationRoad, NewNumbersInARunLeaveWhatTheLongWayLeaves)
{
    ExpectSameAsTheLongWay({{Step::kSave, 41, 1, 1},
                            {Step::kSave, 42, 0, 2},
                            {Step::kSave, 43, 12, 3},
                            {Step::kSave, 44, 30, 4},
                            {Step::kSave, 45, -1, 5}},
                           "a run after the highest");
    ExpectSameAsTheLongWay({{Step::kStoreNext, 0, 3, 1}, {Step::kStoreNext, 0, 2, 2}, {Step::kStore, 50, 1, 3}},
                           "stored under the next free number and a number of its own");
}

TEST_F(EntryCreationRoad, NewNumbersBelowTheLastImageLeaveWhatTheLongWayLeaves)
{
    ExpectSameAsTheLongWay({{Step::kSave, 30, 1, 1},
                            {Step::kSave, 10, 2, 2},
                            {Step::kSave, 20, 3, 3},
                            {Step::kSave, 31, 1, 4},
                            {Step::kSave, 1, 4, 5},
                            {Step::kStore, 15, 2, 6}},
                           "numbers that go between images filed before");
}

TEST_F(EntryCreationRoad, ANumberWithAnImageInTheEditFoldsLikeTheLongWay)
{
    // Deleted and saved again: the same entry cancels the image, another
    // turns it into a change.
    ExpectSameAsTheLongWay({{Step::kDelete, 2, 0, 0}, {Step::kSave, 2, 2, 2}}, "deleted and saved again as it was");
    ExpectSameAsTheLongWay({{Step::kDelete, 2, 0, 0}, {Step::kSave, 2, 5, 9}}, "deleted and saved as another");
    ExpectSameAsTheLongWay({{Step::kDelete, 40, 0, 0}, {Step::kSave, 41, 1, 1}, {Step::kSave, 40, 2, 40}},
                           "deleted below a newer image, then saved again");
    // Created and deleted leaves an image of kind none, which the next
    // creation takes whole.
    ExpectSameAsTheLongWay({{Step::kSave, 41, 3, 1},
                            {Step::kDelete, 41, 0, 0},
                            {Step::kSave, 41, 1, 7},
                            {Step::kSave, 42, 2, 8},
                            {Step::kDelete, 42, 0, 0},
                            {Step::kSave, 43, 0, 9},
                            {Step::kSave, 42, 12, 10}},
                           "created, deleted and created again");
    // A stored number goes the change road on both.
    ExpectSameAsTheLongWay({{Step::kSave, 41, 1, 1}, {Step::kSave, 41, 2, 3}, {Step::kSave, 40, 2, 40}},
                           "saved again, and saved unchanged");
}

TEST_F(EntryCreationRoad, WithoutAHistoryOrWithRecordingOffTheEntryIsStillMade)
{
    for (const int32_t state : {kUndoRecordingOff, kUndoRecordingDisabled}) {
        doc.entries.RemoveAllEntries();
        history.Clear();
        history.Begin(1, 0, nullptr, 0, nullptr);
        UndoRecordingState = state;
        SetCurrentDocumentDirty(kDocumentUnchanged);
        const ENTRYREC record = RecordFrom(3, 4, 3);
        doc.entries.SaveEntry(&record, &history);
        UndoRecordingState = kUndoRecordingOn;
        EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
        ASSERT_TRUE(doc.entries.EntryExists(3));
        EXPECT_EQ(Text(*doc.entries.FindEntry(3)), Text(StvEntry(record)));
        EXPECT_EQ(history.GetItems()[history.GetPosition()].entryImages.GetCount(), 0) << state;
        history.End(false);
    }
    doc.entries.RemoveAllEntries();
    SetCurrentDocumentDirty(kDocumentUnchanged);
    const ENTRYREC record = RecordFrom(8, 13, 1);
    doc.entries.SaveEntry(&record, nullptr);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
    ASSERT_TRUE(doc.entries.EntryExists(8));
    EXPECT_EQ(doc.entries.FindEntry(8)->GetNoteCount(), kMaxEntryNotes);
}

}  // namespace entry_creation_road_test
