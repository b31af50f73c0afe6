// A run of entry saves handed over at once (SaveEntries) must leave what the
// same saves one after the other leave: the same store, the same images in
// the same order with the same room kept for them, the list filing later
// images at the same places, the same dirty state, and the same undo and redo.
// A run of new numbers rising past the last image is filed with one growth
// of the image list; every other run goes record by record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "entry_store_text.h"
#include "test_undo_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/records/enote.h"
#include "velmar/records/entry_flags.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/stv_entry.h"

namespace entry_run_creation_test {

namespace {

ENTRYREC RecordFrom(int32_t number, int16_t notes, uint16_t seed)
{
    ENTRYREC record = entry_store_text::SeededRecord(number, notes, seed);
    // Never the tuplet-start flag unless asked for.
    record.flags &= ~kEntryStartsTuplet;
    return record;
}

// A run of `n` records numbered from `first` upwards.
std::vector<ENTRYREC> RunOf(int32_t first, int32_t n, uint16_t seed)
{
    std::vector<ENTRYREC> run;
    for (int32_t i = 0; i < n; ++i)
        run.push_back(RecordFrom(first + i, int16_t((seed + i) % 14), uint16_t(seed + 3 * i)));
    return run;
}

using entry_store_text::Text;

// Every edit of the history with its entry images in list order and the
// room its image list keeps.
std::string Text(const UndoTransactionList& history)
{
    std::string out;
    for (int32_t t = 0; t < history.GetCount(); ++t) {
        const EntryUndoRecordList& images = history.GetItems()[t].entryImages;
        out += "edit " + std::to_string(t) + " #" + std::to_string(history.GetItems()[t].number) + " unused " +
               std::to_string(images.GetUnusedMemory()) + "\n";
        for (int32_t i = 0; i < images.GetCount(); ++i) {
            const EntryUndoRecord& image = *images.ImageAt(i);
            out += std::to_string(image.entryNumber) + " k" + std::to_string(image.kind) + Text(image.savedImage) +
                   Text(image.newImage) + "\n";
        }
    }
    return out;
}

class EntryRunCreation : public UndoTestBase {
protected:
    // The store holds 2 and 40; with `openEdit` the runs go into one edit,
    // else each save finds no edit open. `before` is saved one by one first,
    // then each run (by SaveEntries, or record by record), then `after` one
    // by one (where later images are filed).
    std::vector<std::string> Play(const std::vector<ENTRYREC>& before, const std::vector<std::vector<ENTRYREC>>& runs,
                                  const std::vector<ENTRYREC>& after, bool together, bool openEdit)
    {
        Levels().clear();
        doc.entries.RemoveAllEntries();
        for (int32_t n : {2, 40})
            doc.entries.PutEntryNoUndo(n, StvEntry(RecordFrom(n, 2, uint16_t(n))));
        history.Clear();
        SetCurrentDocumentDirty(kDocumentUnchanged);
        std::vector<std::string> out;
        if (openEdit)
            history.Begin(1, 0, nullptr, 0, nullptr);
        for (const ENTRYREC& record : before)
            doc.entries.SaveEntry(&record, &history);
        for (const std::vector<ENTRYREC>& run : runs) {
            if (together) {
                doc.entries.SaveEntries(run.data(), int32_t(run.size()), &history);
            } else {
                for (const ENTRYREC& record : run)
                    doc.entries.SaveEntry(&record, &history);
            }
            out.push_back("dirty " + std::to_string(CurrentDocumentDirtyState) + "\n" + Text(doc.entries) +
                          Text(history));
        }
        for (const ENTRYREC& record : after)
            doc.entries.SaveEntry(&record, &history);
        out.push_back(Text(doc.entries) + Text(history));
        if (openEdit)
            history.End(false);
        out.push_back(Text(doc.entries) + Text(history));
        while (history.Undo(&doc) != 0) {
        }
        out.push_back(Text(doc.entries));
        while (history.Redo(&doc) != 0) {
        }
        out.push_back(Text(doc.entries) + Text(history));
        return out;
    }

    void ExpectSameOneByOne(const std::vector<ENTRYREC>& before, const std::vector<std::vector<ENTRYREC>>& runs,
                            const std::vector<ENTRYREC>& after, const char* name, bool openEdit = true)
    {
        const std::vector<std::string> oneByOne = Play(before, runs, after, false, openEdit);
        const std::vector<std::string> together = Play(before, runs, after, true, openEdit);
        ASSERT_EQ(together.size(), oneByOne.size()) << name;
        for (size_t i = 0; i < together.size(); ++i)
            EXPECT_EQ(together[i], oneByOne[i]) << name << ", part " << i;
    }
};

}  // namespace

TEST_F(EntryRunCreation, ARisingRunOfNewNumbersLeavesWhatItsSavesOneByOneLeave)
{
    // Into an edit with no images, after images filed before (also runs
    // long enough to grow the image list more than once), and followed by
    // images filed after, between and before the run's.
    ExpectSameOneByOne({}, {RunOf(41, 1, 1)}, {}, "one record");
    ExpectSameOneByOne({}, {RunOf(41, 5, 1)}, {}, "into an empty edit");
    ExpectSameOneByOne({RecordFrom(41, 1, 1)}, {RunOf(42, 300, 2)}, {}, "after an image");
    ExpectSameOneByOne({RecordFrom(41, 1, 1), RecordFrom(2, 3, 5)}, {RunOf(42, 17, 2), RunOf(59, 40, 7)},
                       {RecordFrom(60, 2, 8), RecordFrom(30, 1, 9), RecordFrom(1000, 1, 10), RecordFrom(44, 4, 4)},
                       "two runs, then saves between and after");
    // Numbers with gaps between them still rise.
    std::vector<ENTRYREC> gaps = {RecordFrom(45, 1, 1), RecordFrom(47, 0, 2), RecordFrom(90, 12, 3)};
    ExpectSameOneByOne({}, {gaps}, {RecordFrom(46, 2, 2)}, "numbers with gaps");
}

TEST_F(EntryRunCreation, ARunThatIsNotAllNewAndRisingGoesRecordByRecord)
{
    std::vector<ENTRYREC> stored = RunOf(38, 5, 3);  // 40 is stored
    ExpectSameOneByOne({}, {stored}, {}, "a stored number inside");
    std::vector<ENTRYREC> falling = {RecordFrom(50, 1, 1), RecordFrom(49, 2, 2), RecordFrom(51, 3, 3)};
    ExpectSameOneByOne({}, {falling}, {}, "not rising");
    std::vector<ENTRYREC> twice = {RecordFrom(50, 1, 1), RecordFrom(50, 2, 2)};
    ExpectSameOneByOne({}, {twice}, {}, "a number twice");
    ExpectSameOneByOne({RecordFrom(60, 1, 1)}, {RunOf(50, 4, 2)}, {}, "below the last image");
    std::vector<ENTRYREC> tuplet = RunOf(41, 4, 5);
    tuplet[2].flags |= kEntryStartsTuplet;
    ExpectSameOneByOne({}, {tuplet}, {}, "one starts a tuplet");
    std::vector<ENTRYREC> zero = RunOf(41, 3, 5);
    zero[1].entryNumber = 0;
    ExpectSameOneByOne({}, {zero}, {}, "a number 0");
    // Created and deleted in the edit: images of kind none are taken whole.
    const ENTRYREC made = RecordFrom(41, 1, 1);
    ExpectSameOneByOne({made}, {RunOf(41, 3, 4)}, {}, "over an image of the edit");
}

TEST_F(EntryRunCreation, WithNoEditOpenEachSaveIsAnEditOfItsOwn)
{
    ExpectSameOneByOne({}, {RunOf(41, 4, 1)}, {}, "no edit open", false);
    const std::vector<std::string> together = Play({}, {RunOf(41, 4, 1)}, {}, true, false);
    EXPECT_FALSE(together.empty());
    EXPECT_EQ(history.GetCount(), 4);
}

TEST_F(EntryRunCreation, WithRecordingOffOrNoHistoryTheEntriesAreStillMade)
{
    for (const int32_t state : {kUndoRecordingOff, kUndoRecordingDisabled}) {
        doc.entries.RemoveAllEntries();
        history.Clear();
        history.Begin(1, 0, nullptr, 0, nullptr);
        UndoRecordingState = state;
        SetCurrentDocumentDirty(kDocumentUnchanged);
        const std::vector<ENTRYREC> run = RunOf(3, 6, 2);
        doc.entries.SaveEntries(run.data(), int32_t(run.size()), &history);
        UndoRecordingState = kUndoRecordingOn;
        EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
        for (const ENTRYREC& record : run) {
            ASSERT_TRUE(doc.entries.EntryExists(record.entryNumber));
            EXPECT_EQ(Text(*doc.entries.FindEntry(record.entryNumber)), Text(StvEntry(record)));
        }
        EXPECT_EQ(history.GetItems()[history.GetPosition()].entryImages.GetCount(), 0) << state;
        history.End(false);
    }
    doc.entries.RemoveAllEntries();
    SetCurrentDocumentDirty(kDocumentUnchanged);
    const std::vector<ENTRYREC> run = RunOf(8, 3, 1);
    doc.entries.SaveEntries(run.data(), int32_t(run.size()), nullptr);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
    EXPECT_EQ(doc.entries.CountEntries(), 3);
    // Nothing to save changes nothing.
    SetCurrentDocumentDirty(kDocumentUnchanged);
    doc.entries.SaveEntries(run.data(), 0, nullptr);
    doc.entries.SaveEntries(nullptr, 3, nullptr);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

TEST_F(EntryRunCreation, TheImageListFilesARunAfterItsLastAsItFilesEachInTurn)
{
    // The list's own road: a run after the last image, then a search near
    // the place filed last must find what it finds after one-by-one filing.
    for (int32_t had : {0, 1, 3, 16, 17}) {
        EntryUndoRecordList together;
        EntryUndoRecordList oneByOne;
        for (int32_t i = 0; i < had; ++i) {
            const ENTRYREC record = RecordFrom(10 + 2 * i, 1, uint16_t(i));
            together.RecordCreation(record.entryNumber, record);
            oneByOne.RecordCreation(record.entryNumber, record);
        }
        const std::vector<ENTRYREC> run = RunOf(100, 33, 4);
        together.RecordCreations(run.data(), int32_t(run.size()));
        for (const ENTRYREC& record : run)
            oneByOne.RecordCreation(record.entryNumber, record);
        for (int32_t number : {132, 99, 11, 133, 115}) {
            const ENTRYREC record = RecordFrom(number, 2, 9);
            const StvEntry entry(record);
            together.Record(kUndoChangeDeleted, number, &entry, nullptr);
            oneByOne.Record(kUndoChangeDeleted, number, &entry, nullptr);
        }
        ASSERT_EQ(together.GetCount(), oneByOne.GetCount()) << had;
        EXPECT_EQ(together.GetUnusedMemory(), oneByOne.GetUnusedMemory()) << had;
        for (int32_t i = 0; i < together.GetCount(); ++i) {
            EXPECT_EQ(together.ImageAt(i)->entryNumber, oneByOne.ImageAt(i)->entryNumber) << had << " " << i;
            EXPECT_EQ(together.ImageAt(i)->kind, oneByOne.ImageAt(i)->kind) << had << " " << i;
            EXPECT_EQ(Text(together.ImageAt(i)->savedImage), Text(oneByOne.ImageAt(i)->savedImage)) << had;
        }
    }
}

// The list's run filings, open to the tests.
struct OpenEntryImageList : EntryUndoRecordList {
    using EntryUndoRecordList::AddMadeRunAfterLast;
    using EntryUndoRecordList::AddRunAfterLast;
};

TEST_F(EntryRunCreation, AMadeRunHoldsTheImagesItsMakerBuiltAndFilesAsARunDoes)
{
    for (int32_t had : {0, 2, 5}) {
        OpenEntryImageList made;
        OpenEntryImageList plain;
        for (int32_t i = 0; i < had; ++i) {
            const ENTRYREC record = RecordFrom(10 + 2 * i, 1, uint16_t(i));
            made.RecordCreation(record.entryNumber, record);
            plain.RecordCreation(record.entryNumber, record);
        }
        const std::vector<ENTRYREC> run = RunOf(100, 40, 3);
        std::vector<const EntryUndoRecord*> built;
        ASSERT_TRUE(made.AddMadeRunAfterLast(int32_t(run.size()), [&](int32_t i) {
            built.push_back(new EntryUndoRecord(run[size_t(i)].entryNumber, run[size_t(i)]));
            return const_cast<EntryUndoRecord*>(built.back());
        }));
        ASSERT_NE(plain.AddRunAfterLast(int32_t(run.size())), nullptr);
        for (size_t i = 0; i < run.size(); ++i)
            plain.ImageAt(had + int32_t(i))->FillCreation(run[i].entryNumber, run[i]);
        ASSERT_EQ(made.GetCount(), had + int32_t(run.size()));
        EXPECT_EQ(made.GetUnusedMemory(), plain.GetUnusedMemory()) << had;
        EXPECT_EQ(made.GetMemorySize(), plain.GetMemorySize()) << had;
        // Each image is the very object its maker built, in order.
        for (size_t i = 0; i < run.size(); ++i)
            EXPECT_EQ(made.ImageAt(had + int32_t(i)), built[i]) << had << " " << i;
        // Later images are filed as after the plain run.
        for (int32_t number : {139, 101, 11, 140, 120}) {
            const ENTRYREC record = RecordFrom(number, 2, 9);
            const StvEntry entry(record);
            made.Record(kUndoChangeDeleted, number, &entry, nullptr);
            plain.Record(kUndoChangeDeleted, number, &entry, nullptr);
        }
        ASSERT_EQ(made.GetCount(), plain.GetCount()) << had;
        for (int32_t i = 0; i < made.GetCount(); ++i) {
            EXPECT_EQ(made.ImageAt(i)->entryNumber, plain.ImageAt(i)->entryNumber) << had << " " << i;
            EXPECT_EQ(made.ImageAt(i)->kind, plain.ImageAt(i)->kind) << had << " " << i;
            EXPECT_EQ(Text(made.ImageAt(i)->savedImage), Text(plain.ImageAt(i)->savedImage)) << had << " " << i;
            EXPECT_EQ(Text(made.ImageAt(i)->newImage), Text(plain.ImageAt(i)->newImage)) << had << " " << i;
        }
    }
    // Nothing to make: nothing added and the maker is never called.
    OpenEntryImageList empty;
    int calls = 0;
    EXPECT_FALSE(empty.AddMadeRunAfterLast(0, [&](int32_t) {
        ++calls;
        return new EntryUndoRecord();
    }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(empty.GetCount(), 0);
}

}  // namespace entry_run_creation_test
