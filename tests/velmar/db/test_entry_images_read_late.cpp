// The images of an edit's entries are the same whether the list is read after
// every filing or only once the edit is over: the counts, the memory figures,
// the room the list holds and every image, in order.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "velmar/db/undo_records.h"

namespace entry_images_read_late_test {

namespace {

ENTRYREC Made(int32_t number, int16_t notes)
{
    ENTRYREC record;
    record.entryNumber = number;
    record.prevEntry = number - 1;
    record.nextEntry = number + 1;
    record.notatedDuration = int16_t(128 * (1 + number % 5));
    record.flags = 0x80000000u | uint32_t(number & 0xFFFF);
    record.noteCount = notes;
    for (int16_t n = 0; n < notes; ++n)
        record.notes[n] = ENOTE{uint16_t(0x200 + number % 7 + n), uint32_t(0x40000000u | uint32_t(n))};
    return record;
}

StvEntry EntryOf(int32_t number, int16_t notes)
{
    return StvEntry(Made(number, notes));
}

std::vector<ENTRYREC> RunOf(int32_t first, int32_t n)
{
    std::vector<ENTRYREC> records;
    for (int32_t i = 0; i < n; ++i)
        records.push_back(Made(first + i, int16_t(i % 6)));
    return records;
}

struct Reading {
    std::vector<int32_t> figures;
    std::vector<int32_t> numbers;
    std::vector<int32_t> kinds;
    std::vector<StvEntry> saved;
    std::vector<StvEntry> after;

    bool operator==(const Reading& other) const
    {
        if (figures != other.figures || numbers != other.numbers || kinds != other.kinds ||
            saved.size() != other.saved.size())
            return false;
        for (size_t i = 0; i < saved.size(); ++i)
            if (!saved[i].Equals(other.saved[i]) || !after[i].Equals(other.after[i]))
                return false;
        return true;
    }
};

Reading Read(const EntryUndoRecordList& list)
{
    Reading reading;
    reading.figures = {list.GetCount(),      list.CountChanges(), list.CountRecords(), list.CountObjects(),
                       list.GetMemorySize(), list.GetUnusedMemory(), list.GetAllocated(), int32_t(list.IsEmpty())};
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const EntryUndoRecord* image = list.ImageAt(i);
        reading.numbers.push_back(image->entryNumber);
        reading.kinds.push_back(image->kind);
        reading.saved.push_back(image->savedImage);
        reading.after.push_back(image->newImage);
    }
    return reading;
}

// The counts alone, which a list answers without making its images.
std::vector<int32_t> Counts(const EntryUndoRecordList& list)
{
    return {list.GetCount(), list.CountChanges(), list.CountRecords(), list.CountObjects(), list.GetMemorySize()};
}

using Filing = std::function<void(EntryUndoRecordList&)>;

// An edit that makes a long run of new entries and touches entries before,
// inside and after it, in every way the history is told of a change.
std::vector<Filing> Edit()
{
    static const std::vector<ENTRYREC> first = RunOf(20, 300);
    static const std::vector<ENTRYREC> second = RunOf(330, 1000);
    static const std::vector<ENTRYREC> third = RunOf(1400, 40);
    static const std::vector<ENTRYREC> falling = {Made(2000, 1), Made(1990, 2)};
    static const StvEntry a = EntryOf(3, 1), b = EntryOf(3, 2), c = EntryOf(150, 5), d = EntryOf(7, 0);
    std::vector<Filing> edit;
    // Images made before the run: a change, a creation.
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeChanged, 3, &a, &b); });
    edit.push_back([](EntryUndoRecordList& l) { l.RecordCreation(10, Made(10, 2)); });
    edit.push_back([](EntryUndoRecordList& l) { l.RecordCreations(first.data(), int32_t(first.size())); });
    // A change inside the run, and one that changes it back to the created entry.
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeChanged, 150, &c, &a); });
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeChanged, 150, &a, &c); });
    // Entries made past the run one at a time, either way.
    edit.push_back([](EntryUndoRecordList& l) { l.RecordCreation(320, Made(320, 3)); });
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeCreated, 321, &d, nullptr); });
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeChanged, 321, &d, &b); });
    // Entries before the run: one with an image, one without, then again.
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeChanged, 3, &b, &c); });
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeChanged, 5, &a, &d); });
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeChanged, 5, &d, &b); });
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeDeleted, 6, &c, nullptr); });
    edit.push_back([](EntryUndoRecordList& l) { l.RecordCreations(second.data(), int32_t(second.size())); });
    edit.push_back([](EntryUndoRecordList& l) { l.Finalize(); });
    // After the edit closed: an image before the run changed back to what
    // it was, a created entry deleted again, a closing with images of kind
    // none, a run past the end and one that does not rise.
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeChanged, 3, &c, &a); });
    edit.push_back([](EntryUndoRecordList& l) { l.RecordCreations(third.data(), int32_t(third.size())); });
    edit.push_back([](EntryUndoRecordList& l) { l.Record(kUndoChangeDeleted, 25, &d, nullptr); });
    edit.push_back([](EntryUndoRecordList& l) { l.Finalize(); });
    edit.push_back([](EntryUndoRecordList& l) { l.RecordCreations(falling.data(), int32_t(falling.size())); });
    edit.push_back([](EntryUndoRecordList& l) { l.Finalize(); });
    return edit;
}

}  // namespace

TEST(EntryImagesReadLate, EveryFilingGivesWhatTheImagesMadeAtOnceGive)
{
    const std::vector<Filing> edit = Edit();
    for (size_t stop = 1; stop <= edit.size(); ++stop) {
        EntryUndoRecordList eachRead;
        EntryUndoRecordList readAtTheEnd;
        for (size_t i = 0; i < stop; ++i) {
            edit[i](eachRead);
            Read(eachRead);
            edit[i](readAtTheEnd);
            EXPECT_EQ(Counts(readAtTheEnd), Counts(eachRead)) << "after filing " << i;
        }
        EXPECT_TRUE(Read(readAtTheEnd) == Read(eachRead)) << "the edit stopped after filing " << stop - 1;
    }
}

TEST(EntryImagesReadLate, TheRunIsFiledInOrderWithItsCreatedKind)
{
    const std::vector<ENTRYREC> run = RunOf(1, 500);
    EntryUndoRecordList list;
    list.RecordCreations(run.data(), 200);
    list.RecordCreations(run.data() + 200, 300);
    const StvEntry changed = EntryOf(77, 4);
    list.Record(kUndoChangeChanged, 77, nullptr, &changed);
    list.Finalize();
    EXPECT_EQ(list.CountChanges(), 500);
    const Reading reading = Read(list);
    ASSERT_EQ(reading.numbers.size(), 500u);
    for (int32_t i = 0; i < 500; ++i) {
        EXPECT_EQ(reading.numbers[size_t(i)], i + 1);
        EXPECT_EQ(reading.kinds[size_t(i)], kUndoChangeCreated);
        EXPECT_TRUE(reading.saved[size_t(i)].Equals(i == 76 ? changed : StvEntry(run[size_t(i)]))) << i;
        EXPECT_TRUE(reading.after[size_t(i)].Equals(StvEntry()));
    }
    // The closing gave back the spare room.
    EXPECT_EQ(reading.figures[5], 0);
}

TEST(EntryImagesReadLate, ACopyAndAMergeOfAListStillFilingAreThoseOfItsImages)
{
    const std::vector<Filing> edit = Edit();
    EntryUndoRecordList waiting;
    EntryUndoRecordList made;
    for (const Filing& filing : edit) {
        filing(waiting);
        filing(made);
        Read(made);
    }
    const EntryUndoRecordList copy(waiting);
    EXPECT_TRUE(Read(copy) == Read(made));
    EntryUndoRecordList assigned;
    edit[0](assigned);
    edit[2](assigned);
    assigned = copy;
    EXPECT_TRUE(Read(assigned) == Read(made));

    EntryUndoRecordList intoWaiting;
    EntryUndoRecordList intoMade;
    const std::vector<ENTRYREC> run = RunOf(5000, 100);
    intoWaiting.RecordCreations(run.data(), int32_t(run.size()));
    intoMade.RecordCreations(run.data(), int32_t(run.size()));
    Read(intoMade);
    EntryUndoRecordList source;
    for (const Filing& filing : edit)
        filing(source);
    intoWaiting.MergeFrom(source);
    intoMade.MergeFrom(made);
    EXPECT_TRUE(Read(intoWaiting) == Read(intoMade));
}

}  // namespace entry_images_read_late_test
