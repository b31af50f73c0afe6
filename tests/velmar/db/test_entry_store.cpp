/*
 * Checks the entry store through the roads by which entries reach it: single records, whole runs,
 * 38-byte file blocks, the older block pool and undo replays. Edits made through StoreEntry,
 * SaveEntry, CreateEntry or DeleteEntry mark the document changed and file images in the history,
 * while the NoUndo, block and pool roads do neither. The answers depend on shared globals: the
 * open transaction, the recording switch, the dirty state and the playback serial. So a test first
 * builds its contents, then resets the history and the dirty state, and only then makes the call
 * whose effects it counts.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/stv_entry.h"
#include "velmar/playback/playback_data_change.h"
#include "support/packed_value.h"

namespace entry_store_test {

// The record of the access layer and the block of the document files are
// shared with plug-ins and files byte for byte.
static_assert(sizeof(ENOTE) == 6);
// Twelve notes of six bytes take 72 of the 96, which leaves 24 bytes for the other fields. Any
// padding or a widened field breaks this sum.
static_assert(sizeof(ENTRYREC) == 96);
static_assert(offsetof(ENTRYREC, notatedDuration) == 12);
static_assert(offsetof(ENTRYREC, flags2) == 20);
// Four bytes of entry number, two of block index and 32 of data make 38. That is no multiple of
// four, so in an array of blocks the entry numbers can lie at unaligned addresses.
static_assert(sizeof(NEWENTRY) == 38);
static_assert(offsetof(NEWENTRY, blockIndex) == 4);
static_assert(offsetof(NEWENTRY, data) == 6);

namespace {

// Bit 19 of an entry's flags. SaveEntry compares the old and new state of this bit to decide
// whether playback must be told.
constexpr uint32_t kTupletStart = 0x00080000;

// A note in use with the given pitch word and note id.
ENOTE Note(uint16_t pitch, uint32_t id = 1)
{
    // The id goes into the high half of the note word, so id 4 adds 0x00040000. It has to stay
    // small enough not to run into the in-use bit.
    return ENOTE{pitch, kNoteInUse | (id << 16)};
}

// Builds a record linked to the numbers on either side, so number 4 has 3 before it and 5 after
// it, whether or not those are stored. Note ids count up from 1 in the order of the pitches.
// Nothing here checks the number of pitches: more than kMaxEntryNotes would write past the
// record's note array. Counting up relies on a new ENTRYREC starting with a note count of 0.
ENTRYREC Record(int32_t number, std::initializer_list<uint16_t> pitches = {}, uint32_t flags = kEntryValid)
{
    ENTRYREC record;
    record.entryNumber = number;
    record.prevEntry = number - 1;
    record.nextEntry = number + 1;
    record.notatedDuration = 1024;
    record.posOffset = -12;
    record.flags = flags;
    record.flags2 = 0x0002;
    uint32_t id = 1;
    for (uint16_t pitch : pitches)
        record.notes[record.noteCount++] = Note(pitch, id++);
    return record;
}

// An entry with n notes whose pitch words count up from 0x10.
StvEntry EntryWithNotes(int32_t n, uint32_t flags = kEntryValid)
{
    StvEntry entry;
    entry.prevEntry = 3;
    entry.nextEntry = 4;
    entry.notatedDuration = 512;
    entry.posOffset = 7;
    entry.flags = flags;
    entry.flags2 = 0x0100;
    // The count has to be set before the loop, since it is what gives GetNotes() room for n notes.
    entry.SetNoteCount(n);
    // Note i gets pitch word 0x10 * (i + 1) and id i + 1, so a note found at the wrong place shows
    // by its value: the first is 0x10 and the twelfth 0xC0.
    for (int32_t i = 0; i < n; ++i)
        entry.GetNotes()[i] = Note(uint16_t(0x10 * (i + 1)), uint32_t(i + 1));
    return entry;
}

// Copies the bytes instead of casting the pointer, because fields in a block need not be aligned:
// the first note word, for example, is four bytes long and starts at offset 22. The value comes
// out in the byte order of the machine.
template <typename T>
T ReadAt(const uint8_t* data, size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

// Gives each test a new, empty store beside the history that the base class provides. The store is
// a plain member, so a test that runs through several cases must empty it itself with
// RemoveAllEntries.
class EntryStore : public OpenEditTest {
protected:
    // Fills the store by the unrecorded road, so Recorded() is still empty afterwards and a test
    // can count from zero.
    void Put(std::initializer_list<int32_t> numbers)
    {
        for (int32_t number : numbers)
            store.PutEntryNoUndo(number, EntryWithNotes(1));
    }

    // Reads the history anew on each call and returns a copy, so a result taken before a later
    // edit does not show that edit.
    std::vector<RecordedEntryChange> Recorded() const
    {
        return RecordedEntryChanges(history);
    }

    // Every block of the store, in the order the writers get them.
    std::vector<NEWENTRY> AllBlocks() const
    {
        std::vector<NEWENTRY> blocks;
        // The cursor is both the position and the result. Zeroed, it stands before the first
        // entry; each call moves it to the next block of the same entry or to block 0 of the next
        // entry, and a false answer ends the walk.
        NEWENTRY cursor{};
        while (store.NextEntryBlock(&cursor))
            blocks.push_back(cursor);
        return blocks;
    }

    EntryRecordList store;
};

}  // namespace

// The new number depends only on the highest one stored now, not on the highest ever used. With 3
// and 9 stored the next is 10; once 9 is deleted it is 4, while deleting 3 leaves it at 10. Above
// 0x7FFFFFFF an int32_t has no room, so the answer is 0.
TEST_F(EntryStore, CreateEntryTakesOneAboveTheHighestNumber)
{
    struct Case {
        std::vector<int32_t> stored;
        int32_t deleted;  // 0 = none
        int32_t expected;
    };
    const Case cases[] = {
        {{}, 0, 1},
        {{3, 9}, 0, 10},
        {{3, 9}, 9, 4},  // a freed number above every other is taken again
        {{3, 9}, 3, 10},  // one below is not
        {{0x7FFFFFFF}, 0, 0},  // no number left
    };
    for (const Case& c : cases) {
        store.RemoveAllEntries();
        for (int32_t number : c.stored)
            store.PutEntryNoUndo(number, StvEntry());
        if (c.deleted != 0)
            store.DeleteEntry(c.deleted, nullptr);
        // Putting and deleting were only preparation. The reset makes the history and the dirty
        // state below show the effect of CreateEntry alone.
        RestartEdit(history);
        CurrentDocumentDirtyState = kDocumentUnchanged;

        EXPECT_EQ(store.CreateEntry(&history), c.expected) << c.expected;
        // With no number left, the call must leave no trace: nothing filed and the document still
        // unchanged.
        if (c.expected == 0) {
            EXPECT_TRUE(Recorded().empty());
            EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
            continue;
        }
        const StvEntry* created = store.FindEntry(c.expected);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->flags, kEntryValid);
        EXPECT_EQ(created->GetNoteCount(), 0);
        ASSERT_EQ(Recorded().size(), 1u);
        EXPECT_EQ(Recorded()[0].kind, kUndoChangeCreated);
        EXPECT_EQ(Recorded()[0].entryNumber, c.expected);
        EXPECT_TRUE(Recorded()[0].first.Equals(*created));
        EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
    }
}

// The number asked for matters only if it is stored. Asking for 50 with 1 to 3 stored creates 4,
// not 50, so a caller must go on with the number returned and not with the one it passed.
TEST_F(EntryStore, GetOrCreateEntryAnswersAStoredNumberOrTheNextFreeOne)
{
    Put({1, 2, 3});
    EXPECT_EQ(store.GetOrCreateEntry(2, &history), 2);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(store.GetOrCreateEntry(50, &history), 4);
    EXPECT_TRUE(store.EntryExists(4));
    EXPECT_FALSE(store.EntryExists(50));
}

// The starting number need not be stored: forward from 3 gives 5, from -4 gives 2, and backward
// from 6 gives 5. Backward, 0x7FFFFFFF stands for the end and gives the highest number, 9, whereas
// 10, which is merely above the highest, gives 0. In both directions 0 means that there is nothing
// further.
TEST_F(EntryStore, NumbersStepInNumericOrder)
{
    struct Case {
        bool forward;
        int32_t from;
        int32_t expected;
    };
    const Case cases[] = {
        {true, 0, 2},           {true, 5, 9},  {true, 3, 5}, {true, 9, 0}, {true, -4, 2},
        {false, 0x7FFFFFFF, 9}, {false, 5, 2}, {false, 2, 0}, {false, 10, 0}, {false, 0, 0}, {false, 6, 5},
    };
    Put({2, 5, 9});
    for (const Case& c : cases) {
        const int32_t got = c.forward ? store.GetNextEntryNumber(c.from) : store.GetPreviousEntryNumber(c.from);
        EXPECT_EQ(got, c.expected) << (c.forward ? "next from " : "previous from ") << c.from;
    }
    const EntryRecordList empty;
    EXPECT_EQ(empty.GetNextEntryNumber(0), 0);
    EXPECT_EQ(empty.GetPreviousEntryNumber(0x7FFFFFFF), 0);
}

// Number 0 asks for a new entry, a stored number for a replacement. The replacement is compared
// with what is stored first, so an equal record neither files an image nor marks the document.
TEST_F(EntryStore, StoreEntryCreatesOrRecordsARealChange)
{
    ENTRYREC record = Record(0, {0x50, 0x52});
    EXPECT_EQ(store.StoreEntry(0, &record, &history), 1);
    EXPECT_EQ(record.entryNumber, 1);  // the number used goes back to the caller
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].kind, kUndoChangeCreated);
    EXPECT_FALSE(Recorded()[0].hasSecond);

    // The same record again changes nothing and is not recorded.
    RestartEdit(history);
    CurrentDocumentDirtyState = kDocumentUnchanged;
    EXPECT_EQ(store.StoreEntry(1, &record, &history), 1);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);

    record.notatedDuration = 2048;
    EXPECT_EQ(store.StoreEntry(1, &record, &history), 1);
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].kind, kUndoChangeChanged);
    // The first image is the entry before the change and the second the one after it. Undo and
    // redo each need their own.
    EXPECT_EQ(Recorded()[0].first.notatedDuration, 1024);
    EXPECT_EQ(Recorded()[0].second.notatedDuration, 2048);
    EXPECT_EQ(store.FindEntry(1)->notatedDuration, 2048);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);

    // A negative number and a null record are answered with 0, and the count afterwards shows that
    // neither added an entry.
    EXPECT_EQ(store.StoreEntry(-3, &record, &history), 0);
    EXPECT_EQ(store.StoreEntry(5, nullptr, &history), 0);
    EXPECT_EQ(store.CountEntries(), 1);
}

// Equality is judged on the entry a record would become, not on the bytes of the record.
// StoreEntry and SaveEntry must agree on this, so every variant goes through both.
TEST_F(EntryStore, ASaveOrStoreEqualAsAnEntryChangesNothingAndOneFieldOrNoteMoreIsAChange)
{
    ENTRYREC record = Record(3, {0x50, 0x52, 0x54});
    store.StoreEntry(3, &record, &history);
    // Twelve notes, one entry more: the last note is the one that differs.
    ENTRYREC full = Record(4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    store.StoreEntry(4, &full, &history);
    ENTRYREC rest = Record(5);
    store.StoreEntry(5, &rest, &history);

    // Equal as entries: the same record, one with other words in the note
    // slots past its count, a count beyond twelve of twelve equal notes and
    // a negative count for a rest.
    ENTRYREC junk = record;
    junk.notes[3] = Note(0x77, 9);
    junk.notes[kMaxEntryNotes - 1] = Note(0x78, 10);
    ENTRYREC over = full;
    over.noteCount = kMaxEntryNotes + 3;
    ENTRYREC negative = rest;
    negative.noteCount = -2;
    negative.notes[0] = Note(0x40);
    // Each of these would become the entry already stored under its number: the count is limited
    // to 0 to 12 first, so 15 counts as 12 and -2 as 0, and slots past the count are ignored.
    for (ENTRYREC* same : {&record, &junk, &full, &over, &rest, &negative}) {
        SCOPED_TRACE(same->entryNumber);
        for (bool save : {false, true}) {
            RestartEdit(history);
            CurrentDocumentDirtyState = kDocumentUnchanged;
            if (save)
                store.SaveEntry(same, &history);
            else
                EXPECT_EQ(store.StoreEntry(same->entryNumber, same, &history), same->entryNumber);
            EXPECT_TRUE(Recorded().empty());
            EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
        }
    }

    // Each field, the count and the last note's words: a change, recorded,
    // by either road.
    auto changes = std::vector<void (*)(ENTRYREC&)>{
        [](ENTRYREC& r) { r.prevEntry = 77; },
        [](ENTRYREC& r) { r.nextEntry = 78; },
        [](ENTRYREC& r) { r.notatedDuration = 512; },
        [](ENTRYREC& r) { r.posOffset = 5; },
        [](ENTRYREC& r) { r.flags ^= 0x00000100u; },
        [](ENTRYREC& r) { r.flags2 ^= 0x0400; },
        [](ENTRYREC& r) { r.noteCount = 11; },
        [](ENTRYREC& r) { r.notes[kMaxEntryNotes - 1].pitchWord = 0x99; },
        [](ENTRYREC& r) { r.notes[kMaxEntryNotes - 1].noteWord = r.notes[kMaxEntryNotes - 1].noteWord ^ 0x10u; },
    };
    // Each change is applied to a new copy of the twelve-note record, so exactly one field differs
    // from what is stored. Exactly one filed image is expected per change, whichever road is
    // taken.
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        for (bool save : {false, true}) {
            ENTRYREC changed = full;
            changes[i](changed);
            RestartEdit(history);
            CurrentDocumentDirtyState = kDocumentUnchanged;
            if (save)
                store.SaveEntry(&changed, &history);
            else
                store.StoreEntry(4, &changed, &history);
            ASSERT_EQ(Recorded().size(), 1u);
            EXPECT_EQ(Recorded()[0].kind, kUndoChangeChanged);
            EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
            ENTRYREC loaded;
            ASSERT_TRUE(store.LoadEntry(4, &loaded));
            ENTRYREC expected = changed;
            // LoadEntry zeroes the slots past the count, so the expected record must have them
            // zeroed too. This matters only for the change to 11 notes, where slot 11 is cleared;
            // with 12 notes the loop does not run.
            for (int32_t j = StvEntry::LimitNoteCount(changed.noteCount); j < kMaxEntryNotes; ++j)
                expected.notes[j] = ENOTE{0, 0};
            EXPECT_TRUE(loaded.IsEqual(expected));
            // Back as it was for the next change.
            store.PutEntryNoUndo(4, StvEntry(full));
        }
    }
}

// The history refuses to file into an edit that belongs to another document. StoreEntry and
// SaveEntry then drop a change to a stored entry, for it could not be undone, but creating and
// deleting go ahead without an image.
TEST_F(EntryStore, ADeclinedChangeIsNotMadeButACreationStands)
{
    ENTRYREC record = Record(4, {0x40});
    store.StoreEntry(4, &record, &history);
    RestartEdit(history);
    CurrentDocumentDirtyState = kDocumentUnchanged;
    OpenUndoTransaction = {7, 2};  // an edit of another document is open

    ENTRYREC changed = record;
    changed.flags |= kTupletStart;
    changed.notatedDuration = 256;
    store.StoreEntry(4, &changed, &history);
    store.SaveEntry(&changed, &history);
    // The old duration of 1024 shows that neither call stored the 256, and the document must not
    // count as changed either.
    EXPECT_EQ(store.FindEntry(4)->notatedDuration, 1024);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);

    // From here on the calls take effect although the history files nothing, so the document does
    // become changed.
    ENTRYREC fresh = Record(8);
    EXPECT_EQ(store.StoreEntry(8, &fresh, &history), 8);
    EXPECT_TRUE(store.EntryExists(8));
    EXPECT_TRUE(store.DeleteEntry(4, &history));
    EXPECT_FALSE(store.EntryExists(4));
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(EntryStore, LoadEntryFillsTheRecordAndClearsTheUnusedSlots)
{
    ENTRYREC stored = Record(6, {0x30, 0x40, 0x50});
    store.StoreEntry(6, &stored, nullptr);

    ENTRYREC loaded;
    // Filling the record with a pattern first makes any byte that LoadEntry leaves unwritten show
    // up. The comparison then covers all 96 bytes, including the nine note slots that a three-note
    // entry does not use.
    std::memset(static_cast<void*>(&loaded), 0xAB, sizeof(loaded));
    ASSERT_TRUE(store.LoadEntry(6, &loaded));
    EXPECT_EQ(std::memcmp(&loaded, &stored, sizeof(ENTRYREC)), 0);

    ENTRYREC untouched;
    std::memset(static_cast<void*>(&untouched), 0xAB, sizeof(untouched));
    const ENTRYREC before = untouched;
    // A number that is not stored must leave the caller's record exactly as it was, pattern
    // included, so a caller has to look at the answer before using the record.
    EXPECT_FALSE(store.LoadEntry(7, &untouched));
    EXPECT_EQ(std::memcmp(&untouched, &before, sizeof(ENTRYREC)), 0);
    EXPECT_FALSE(store.LoadEntry(6, nullptr));
}

// The peek must agree with LoadEntry wherever the entry is kept, so LoadEntry's record serves as
// the reference for each number.
TEST_F(EntryStore, APeekAtAnEntrysFlagsGivesWhatLoadEntryGivesWithoutARecord)
{
    // A rest, an entry of twelve notes, one replaced by fewer notes (its
    // notes stay where they were in the pool) and a number far beyond the
    // others, kept apart from the dense numbers.
    ENTRYREC rest = Record(2, {}, kEntryValid | 0x00001040u);
    rest.flags2 = 0x0401;
    store.StoreEntry(2, &rest, nullptr);
    StvEntry twelve = EntryWithNotes(kMaxEntryNotes, kEntryValid | kTupletStart);
    twelve.GetNotes()[kMaxEntryNotes - 1].noteWord = 0x10800000u | kNoteInUse;
    store.PutEntryNoUndo(3, twelve);
    store.PutEntryNoUndo(4, EntryWithNotes(5));
    ENTRYREC fewer = Record(4, {0x70, 0x60});
    store.SaveEntry(&fewer, nullptr);
    store.PutEntryNoUndo(0x7FFF0000, EntryWithNotes(2, kEntryValid | 0x00008000u));

    for (int32_t number : {2, 3, 4, 0x7FFF0000}) {
        SCOPED_TRACE(number);
        ENTRYREC loaded;
        ASSERT_TRUE(store.LoadEntry(number, &loaded));
        EntryRecordList::EntryFlagsView view;
        ASSERT_TRUE(store.PeekEntryFlags(number, &view));
        EXPECT_EQ(view.flags, loaded.flags);
        EXPECT_EQ(view.flags2, loaded.flags2);
        ASSERT_EQ(view.noteCount, loaded.noteCount);
        // The notes pointer is null exactly when the count is 0. Code that uses the view must go
        // by the count before it reads a note.
        EXPECT_EQ(view.notes == nullptr, loaded.noteCount == 0);
        for (int16_t i = 0; i < view.noteCount; ++i) {
            EXPECT_EQ(view.notes[i].pitchWord, loaded.notes[i].pitchWord) << i;
            EXPECT_EQ(view.notes[i].noteWord, loaded.notes[i].noteWord) << i;
        }
    }

    // These values are there to be found again: a failed peek, for number 5 or 0, writes nothing
    // into the view.
    EntryRecordList::EntryFlagsView untouched;
    untouched.flags = 0x1234;
    untouched.noteCount = 3;
    EXPECT_FALSE(store.PeekEntryFlags(5, &untouched));
    EXPECT_FALSE(store.PeekEntryFlags(0, &untouched));
    EXPECT_EQ(untouched.flags, 0x1234u);
    EXPECT_EQ(untouched.noteCount, 3);
    EXPECT_FALSE(store.PeekEntryFlags(3, nullptr));
}

// Deleting takes out one entry and relinks nothing: 1 still names 2 as its next entry and 3 still
// names 2 as its previous one. Code that wants a closed chain has to set those links itself.
TEST_F(EntryStore, DeleteEntryRecordsTheRemovedEntryAndLeavesItsNeighbours)
{
    for (int32_t number : {1, 2, 3}) {
        ENTRYREC record = Record(number, {uint16_t(0x10 * number)});
        store.StoreEntry(number, &record, nullptr);
    }
    RestartEdit(history);
    EXPECT_TRUE(store.DeleteEntry(2, &history));
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].kind, kUndoChangeDeleted);
    EXPECT_EQ(Recorded()[0].entryNumber, 2);
    // The filed image holds the notes as well as the fields; entry 2 was given pitch word 0x10 * 2
    // = 0x20. Without the notes, undo could not bring the entry back whole.
    EXPECT_EQ(Recorded()[0].first.GetNotes()[0].pitchWord, 0x20);
    EXPECT_EQ(store.FindEntry(1)->nextEntry, 2);
    EXPECT_EQ(store.FindEntry(3)->prevEntry, 2);
    // Nothing is left to delete, so the second call answers false and files no second image.
    EXPECT_FALSE(store.DeleteEntry(2, &history));
    EXPECT_EQ(Recorded().size(), 1u);
}

// What counts is the bit changing, not the bit being set: an entry that keeps its tuplet start
// while its duration changes sends no notice. The change is filed all the same, so notices and
// images are counted apart.
TEST_F(EntryStore, SaveEntryTellsPlaybackOnlyWhenTheTupletStartFlagChanges)
{
    struct Case {
        const char* name;
        uint32_t oldFlags;
        uint32_t newFlags;
        int16_t newDuration;
        uint32_t notices;
        size_t recorded;
    };
    const Case cases[] = {
        {"tuplet start set", kEntryValid, kEntryValid | kTupletStart, 1024, 1, 1},
        {"tuplet start cleared", kEntryValid | kTupletStart, kEntryValid, 1024, 1, 1},
        {"another flag", kEntryValid, kEntryValid | 0x1, 1024, 0, 1},
        {"duration only", kEntryValid | kTupletStart, kEntryValid | kTupletStart, 512, 0, 1},
        {"nothing", kEntryValid, kEntryValid, 1024, 0, 0},
    };
    for (const Case& c : cases) {
        store.RemoveAllEntries();
        ENTRYREC record = Record(5, {0x20}, c.oldFlags);
        store.StoreEntry(5, &record, nullptr);
        RestartEdit(history);

        record.flags = c.newFlags;
        record.notatedDuration = c.newDuration;
        // Notices are counted as the difference of two readings, because the serial keeps rising
        // across cases and tests. As the subtraction is unsigned, it holds even if the serial
        // wraps.
        const uint32_t before = GetPlaybackDataSerial();
        store.SaveEntry(&record, &history);
        EXPECT_EQ(GetPlaybackDataSerial() - before, c.notices) << c.name;
        EXPECT_EQ(Recorded().size(), c.recorded) << c.name;
        EXPECT_EQ(store.FindEntry(5)->flags, c.newFlags) << c.name;
    }
}

TEST_F(EntryStore, AnUnrecordedChangeStoresTheRecordsEntryMarksTheDocumentAndTellsPlaybackOfATupletStart)
{
    // Without a list, and with recording off or paused, nothing is filed;
    // the change lands as the record makes it (its count limited, the note
    // slots past it dropped) by either road.
    const int32_t saved = UndoRecordingState;
    struct Road {
        UndoTransactionList* undo;
        int32_t recording;
    };
    // In the first road the list is missing although recording is on; in the other two the list is
    // there but the recording state keeps it from filing.
    const Road roads[] = {{nullptr, kUndoRecordingOn}, {&history, kUndoRecordingDisabled}, {&history, kUndoRecordingOff}};
    for (const Road& road : roads) {
        for (bool save : {false, true}) {
            SCOPED_TRACE(testing::Message() << road.recording << (road.undo ? " list" : " none") << save);
            store.RemoveAllEntries();
            ENTRYREC record = Record(5, {0x20, 0x22, 0x24});
            store.StoreEntry(5, &record, nullptr);
            RestartEdit(history);
            CurrentDocumentDirtyState = kDocumentUnchanged;
            UndoRecordingState = road.recording;

            ENTRYREC changed = record;
            changed.flags |= kTupletStart;
            changed.noteCount = 2;
            changed.notes[1] = Note(0x31, 4);
            const uint32_t before = GetPlaybackDataSerial();
            if (save)
                store.SaveEntry(&changed, road.undo);
            else
                EXPECT_EQ(store.StoreEntry(5, &changed, road.undo), 5);
            // The recording state is a global, so it is put back before the first ASSERT below,
            // which could leave the test early and hand the changed state to the next one.
            UndoRecordingState = saved;

            // Only SaveEntry tells playback. StoreEntry sets the same tuplet-start bit without a
            // notice, so the two are not interchangeable for a caller that relies on playback
            // following.
            EXPECT_EQ(GetPlaybackDataSerial() - before, save ? 1u : 0u);
            EXPECT_TRUE(Recorded().empty());
            EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
            // The record names two notes but still carries a third in slot 2. That one is not
            // stored, so it must come back as zeros.
            ENTRYREC expected = changed;
            expected.notes[2] = ENOTE{0, 0};
            ENTRYREC loaded;
            ASSERT_TRUE(store.LoadEntry(5, &loaded));
            EXPECT_TRUE(loaded.IsEqual(expected));
            const StvEntry* found = store.FindEntry(5);
            ASSERT_NE(found, nullptr);
            EXPECT_TRUE(found->Equals(StvEntry(changed)));
        }
    }
}

// Saving under an unused number has to be filed as a creation, with one image and no second. Filed
// as a change, it would make undo put an earlier, empty entry back instead of removing the number.
TEST_F(EntryStore, SaveEntryOfANumberNotStoredRecordsACreationThatUndoTakesBack)
{
    ENTRYREC record = Record(12, {0x60}, kEntryValid | kTupletStart);
    const uint32_t before = GetPlaybackDataSerial();
    store.SaveEntry(&record, &history);
    ASSERT_TRUE(store.EntryExists(12));
    // The number had no entry before, so a record that starts a tuplet counts as a change of that
    // bit and sends one notice.
    EXPECT_EQ(GetPlaybackDataSerial() - before, 1u);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
    ASSERT_EQ(Recorded().size(), 1u);
    const auto change = Recorded()[0];
    EXPECT_EQ(change.kind, kUndoChangeCreated);
    EXPECT_FALSE(change.hasSecond);
    EXPECT_TRUE(change.first.Equals(*store.FindEntry(12)));

    // The undo record is built by hand from what was filed, which ties the two halves together:
    // what SaveEntry files must be enough for ApplyUndo and ApplyRedo.
    EntryUndoRecord undo;
    undo.kind = change.kind;
    undo.entryNumber = change.entryNumber;
    undo.savedImage = change.first;
    undo.ApplyUndo(&store);
    EXPECT_FALSE(store.EntryExists(12));  // no empty entry left behind
    undo.ApplyRedo(&store);
    EXPECT_TRUE(store.FindEntry(12)->Equals(StvEntry(record)));

    // Zero, negative numbers and a null record are ignored without an answer, since the tests use
    // no result of SaveEntry. The count and the history show that nothing happened.
    for (int32_t bad : {0, -3}) {
        ENTRYREC nowhere = Record(bad);
        store.SaveEntry(&nowhere, &history);
    }
    store.SaveEntry(nullptr, &history);
    EXPECT_EQ(store.CountEntries(), 1);
    EXPECT_EQ(Recorded().size(), 1u);
}

TEST_F(EntryStore, EntryUndoRecordsReplayWithoutRecordingOrMarking)
{
    const StvEntry oldEntry = EntryWithNotes(2);
    const StvEntry newEntry = EntryWithNotes(2, kEntryValid | kTupletStart);
    struct Case {
        int32_t kind;
        bool storedBefore;      // the state the edit started from
        const StvEntry* before;
        const StvEntry* after;  // null: absent after the edit
    };
    const Case cases[] = {
        {kUndoChangeCreated, false, nullptr, &newEntry},
        {kUndoChangeDeleted, true, &oldEntry, nullptr},
        {kUndoChangeChanged, true, &oldEntry, &newEntry},
    };
    for (const Case& c : cases) {
        EntryUndoRecord record;
        record.kind = c.kind;
        record.entryNumber = 30;
        // The saved image means different things by kind: for a creation it is the entry that was
        // made, for a deletion or a change it is the entry as it was before.
        record.savedImage = c.kind == kUndoChangeCreated ? newEntry : oldEntry;
        record.newImage = newEntry;
        store.RemoveAllEntries();
        // Undo runs on the state the edit left behind, so the store starts out with the entry as
        // it was after the edit, or without it for a deletion.
        if (c.after)
            store.PutEntryNoUndo(30, *c.after);
        CurrentDocumentDirtyState = kDocumentUnchanged;

        record.ApplyUndo(&store);
        EXPECT_EQ(store.EntryExists(30), c.storedBefore) << c.kind;
        if (c.before) {
            EXPECT_TRUE(store.FindEntry(30)->Equals(*c.before)) << c.kind;
        }
        record.ApplyRedo(&store);
        EXPECT_EQ(store.EntryExists(30), c.after != nullptr) << c.kind;
        if (c.after) {
            EXPECT_TRUE(store.FindEntry(30)->Equals(*c.after)) << c.kind;
        }
        EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged) << c.kind;
    }
    EXPECT_TRUE(Recorded().empty());

    // Replaying the change of the tuplet-start flag tells playback each way.
    const uint32_t before = GetPlaybackDataSerial();
    // The last case left the new entry, with its tuplet start, in the store. Replacing it by the
    // old one and then by the new one flips the bit twice, hence two notices. The final
    // PutEntryNoUndo flips it again but sends none.
    store.ReplaceEntryNoUndo(30, oldEntry);
    store.ReplaceEntryNoUndo(30, newEntry);
    store.PutEntryNoUndo(30, oldEntry);
    EXPECT_EQ(GetPlaybackDataSerial() - before, 2u);
}

// Block 0 has 32 bytes of data, of which the fields take 20, so two notes of six bytes fit. Each
// later block holds five. Two notes therefore need one block, 3 to 7 need two, and 8 to 12 need
// three.
TEST_F(EntryStore, EntriesTakeOneToThreeBlocksByTheirNoteCount)
{
    struct Case {
        int32_t notes;
        int16_t blocks;
    };
    const Case cases[] = {{0, 1}, {2, 1}, {3, 2}, {7, 2}, {8, 3}, {12, 3}};
    for (const Case& c : cases) {
        store.RemoveAllEntries();
        store.PutEntryNoUndo(40, EntryWithNotes(c.notes));
        // A second entry shows that the walk goes from the last block of 40 to block 0 of 41, with
        // the index starting again.
        store.PutEntryNoUndo(41, EntryWithNotes(0));
        const std::vector<NEWENTRY> blocks = AllBlocks();
        ASSERT_EQ(blocks.size(), size_t(c.blocks + 1)) << c.notes;
        for (int16_t b = 0; b < c.blocks; ++b) {
            EXPECT_EQ(PackedValue(blocks[size_t(b)].entryNumber), 40);
            EXPECT_EQ(blocks[size_t(b)].blockIndex, b);
        }
        EXPECT_EQ(PackedValue(blocks.back().entryNumber), 41);
        EXPECT_EQ(blocks.back().blockIndex, 0);
    }
    // A cursor that names an entry not in the store cannot be continued, so the walk answers
    // false, as it does for a null cursor.
    NEWENTRY lost{};
    lost.entryNumber = 99;
    EXPECT_FALSE(store.NextEntryBlock(&lost));
    EXPECT_FALSE(store.NextEntryBlock(nullptr));
}

// These offsets are the file format. Writing and reading could move a field together and still
// agree with each other, so the places are checked here against fixed numbers.
TEST_F(EntryStore, BlocksCarryTheEntryAtFixedPlaces)
{
    StvEntry entry = EntryWithNotes(8, 0x80080001);
    entry.prevEntry = -2;
    entry.nextEntry = 0x01020304;
    entry.notatedDuration = 3072;
    entry.posOffset = -40;
    entry.flags2 = 0xBEEF;
    store.PutEntryNoUndo(15, entry);
    const std::vector<NEWENTRY> blocks = AllBlocks();
    ASSERT_EQ(blocks.size(), 3u);

    const uint8_t* head = blocks[0].data;
    EXPECT_EQ(ReadAt<int32_t>(head, 0), -2);
    EXPECT_EQ(ReadAt<int32_t>(head, 4), 0x01020304);
    EXPECT_EQ(ReadAt<int16_t>(head, 8), 3072);
    EXPECT_EQ(ReadAt<int16_t>(head, 10), -40);
    EXPECT_EQ(ReadAt<uint32_t>(head, 12), 0x80080001u);
    EXPECT_EQ(ReadAt<uint16_t>(head, 16), 0xBEEF);
    EXPECT_EQ(ReadAt<int16_t>(head, 18), 8);
    EXPECT_EQ(ReadAt<uint16_t>(head, 20), 0x10);  // note 0: pitch word, then note word
    EXPECT_EQ(ReadAt<uint32_t>(head, 22), kNoteInUse | (1u << 16));
    EXPECT_EQ(ReadAt<uint16_t>(head, 26), 0x20);

    // Two notes went into block 0, so slot i of block 1 holds note i + 2, whose pitch word is 0x10
    // * (i + 3): 0x30 in the first slot and 0x70 in the fifth.
    for (int i = 0; i < 5; ++i)  // block 1: notes 2 to 6
        EXPECT_EQ(ReadAt<uint16_t>(blocks[1].data, size_t(i * 6)), 0x10 * (i + 3));

    // Block 2 carries note 7, then four zero note slots and the unused bytes.
    EXPECT_EQ(ReadAt<uint16_t>(blocks[2].data, 0), 0x80);
    EXPECT_EQ(ReadAt<uint32_t>(blocks[2].data, 2), kNoteInUse | (8u << 16));
    // Of eight notes one is left for block 2, taking bytes 0 to 5. The other 26 must be zero, so
    // that the same entry always gives the same file bytes.
    for (size_t i = 6; i < kEntryBlockDataSize; ++i)
        EXPECT_EQ(blocks[2].data[i], 0) << i;
}

// The counts pick out the limits of the blocks: none, a full block 0, part of block 1, part of
// block 2 and a full block 2. The blocks are handed over in the order they were written, since
// block 0 has to come before the others of its entry.
TEST_F(EntryStore, BlocksReadBackIntoEqualEntriesUnrecorded)
{
    const int32_t noteCounts[] = {0, 2, 5, 9, 12};
    for (int32_t i = 0; i < 5; ++i)
        store.PutEntryNoUndo(100 + i, EntryWithNotes(noteCounts[i], kEntryValid | uint32_t(i)));

    EntryRecordList copy;
    for (const NEWENTRY& block : AllBlocks())
        copy.SaveEntryBlock(&block);
    ASSERT_EQ(copy.CountEntries(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(copy.FindEntry(100 + i)->Equals(*store.FindEntry(100 + i))) << noteCounts[i];
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    EXPECT_TRUE(Recorded().empty());
}

// The count comes from a file and may be any 16-bit value, so it is limited to 0 to 12 on reading.
// 13 and 0x7FFF both become 12, and -1 becomes 0.
TEST_F(EntryStore, SaveEntryBlockLimitsTheNoteCountFromFileData)
{
    struct Case {
        int16_t inData;
        int16_t kept;
    };
    const Case cases[] = {{5, 5}, {12, 12}, {13, 12}, {100, 12}, {0x7FFF, 12}, {-1, 0}, {-32768, 0}};
    for (const Case& c : cases) {
        store.RemoveAllEntries();
        NEWENTRY block{};
        block.entryNumber = 20;
        EntryWithNotes(2).WriteBlock(0, block.data);
        // The head is written with a valid count of 2, then the count at offset 18 is overwritten
        // in place, which gives a block that WriteBlock itself would not write.
        std::memcpy(block.data + 18, &c.inData, sizeof(int16_t));
        store.SaveEntryBlock(&block);
        // Later blocks fill no more notes than the entry holds.
        block.blockIndex = 2;
        // Block 2 stands for notes 7 to 11. For an entry that kept 5 or 0 notes none of them has a
        // place, and the count must stay as block 0 set it.
        std::memset(block.data, 0x5A, sizeof(block.data));
        store.SaveEntryBlock(&block);

        const StvEntry* entry = store.FindEntry(20);
        ASSERT_NE(entry, nullptr) << c.inData;
        EXPECT_EQ(entry->GetNoteCount(), c.kept) << c.inData;
        ENTRYREC record;
        ASSERT_TRUE(store.LoadEntry(20, &record));
        EXPECT_EQ(record.noteCount, c.kept) << c.inData;
    }
}

TEST_F(EntryStore, SaveEntryBlockLeavesAloneWhatItCannotPlace)
{
    const StvEntry entry = EntryWithNotes(4);
    store.PutEntryNoUndo(9, entry);

    NEWENTRY block{};
    block.entryNumber = 9;
    std::memset(block.data, 0x77, sizeof(block.data));
    // Block 0 begins an entry only if its number is new. A second block 0 for a stored number is
    // dropped whole, so the entry that came first is kept.
    store.SaveEntryBlock(&block);  // block 0 of a stored entry
    EXPECT_TRUE(store.FindEntry(9)->Equals(entry));

    // Only block 0 carries the fields and the note count. A later block without it has nothing to
    // be added to and must not create an entry.
    for (int16_t later : {int16_t(1), int16_t(2)}) {  // later blocks of an entry never begun
        block.entryNumber = 10;
        block.blockIndex = later;
        store.SaveEntryBlock(&block);
        EXPECT_FALSE(store.EntryExists(10)) << later;
    }
    for (int32_t bad : {0, -5}) {
        block.entryNumber = bad;
        block.blockIndex = 0;
        store.SaveEntryBlock(&block);
    }
    store.SaveEntryBlock(nullptr);
    EXPECT_EQ(store.CountEntries(), 1);
}

namespace {

// One block of the old pool: its index and eight words. In a head block words 0 and 1 are the
// previous and next entry, word 2 is 0, word 3 the index of the continuation block or 0, word 4
// the position offset over the duration, word 5 the flags, and words 6 and 7 two notes. A
// continuation block has 1 in word 2 and uses only words 3, 6 and 7.
struct PoolBlock {
    int32_t index;
    uint32_t w[8];
};

void AddPool(EntryRecordList& store, std::initializer_list<PoolBlock> blocks)
{
    for (const PoolBlock& block : blocks)
        store.AddLegacyBlock(block.index, block.w);
}

// A pool note word: the note word's high half over the pitch word.
constexpr uint32_t PoolNote(uint16_t pitch, uint32_t id)
{
    // The pool packs a note into 32 bits, with the pitch in the low half, where an ENOTE keeps it
    // in a word of its own. Rebuilding must split the two, so the note words expected later have
    // an empty low half.
    return kNoteInUse | (id << 16) | pitch;
}

}  // namespace

TEST_F(EntryStore, RebuildTurnsTheOldPoolIntoSortedEntries)
{
    store.PutEntryNoUndo(50, EntryWithNotes(1));  // replaced by the pool's entries
    // Header (limit 20, first free 4), free block 4, head 7 with one
    // continuation block 9, whose notes come out of pitch order.
    AddPool(store, {
        {0, {20, 4, 0, 0, 0, 0, 0, 0}},
        {4, {0, 0, 0, 0, 0, 0, 0, 0}},
        {7, {6, 8, 0, 9, (uint32_t(0xFFF6) << 16) | 2048, 0x80010005, PoolNote(0x52, 1), PoolNote(0x59, 2)}},
        {9, {0, 0, 1, 0, 0, 0, PoolNote(0xFFD9, 3), PoolNote(0x50, 4)}},
    });
    // All blocks handed in are kept until the rebuild, the header and the free one included;
    // sorting them out is left to RebuildFromLegacyBlocks.
    EXPECT_EQ(store.CountLegacyBlocks(), 4);
    store.RebuildFromLegacyBlocks();

    EXPECT_EQ(store.CountLegacyBlocks(), 0);
    // One entry is left: the header and the free block make none, block 9 is part of 7, and entry
    // 50 is gone because the rebuild replaces the contents of the store.
    ASSERT_EQ(store.CountEntries(), 1);
    const StvEntry* entry = store.FindEntry(7);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->prevEntry, 6);
    EXPECT_EQ(entry->nextEntry, 8);
    EXPECT_EQ(entry->notatedDuration, 2048);
    // The upper half of word 4 is a signed 16-bit value, so 0xFFF6 is read as -10. Without the
    // sign it would be 65526.
    EXPECT_EQ(entry->posOffset, -10);
    EXPECT_EQ(entry->flags, 0x80000005u);  // the pool's own bit 16 goes
    ASSERT_EQ(entry->GetNoteCount(), 4);
    // Ascending: displacement -3, then 5 flat, 5 natural, 5 double sharp.
    const uint16_t sorted[] = {0xFFD9, 0x59, 0x50, 0x52};
    // The notes were numbered 1 to 4 in pool order, so these ids show that each note word moved
    // along with its pitch. Comparing the pitch words as plain numbers would not give this order:
    // 0x59 is larger than 0x50, but its low digit 9 means a flat, which belongs before the
    // natural.
    const uint32_t ids[] = {3, 2, 4, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entry->GetNotes()[i].pitchWord, sorted[i]) << i;
        EXPECT_EQ(PackedValue(entry->GetNotes()[i].noteWord), kNoteInUse | (ids[i] << 16)) << i;
    }
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(EntryStore, RebuildKeepsOnlyHeadsInUseAndTheirNotesInUse)
{
    uint32_t chain[6][8] = {};
    AddPool(store, {
        // Head 2 is not in use: no entry, and its continuation 3 goes with it.
        {2, {0, 0, 0, 3, 0, 0x00000001, PoolNote(0x10, 1), PoolNote(0x20, 2)}},
        {3, {0, 0, 1, 0, 0, 0, PoolNote(0x30, 3), PoolNote(0x40, 4)}},
        // Head 5's second continuation note is not in use: it ends the notes.
        {5, {0, 0, 0, 6, 0, kEntryValid, PoolNote(0x10, 1), PoolNote(0x20, 2)}},
        {6, {0, 0, 1, 0, 0, 0, PoolNote(0x30, 3), 0x00040040}},
        // A continuation block that no head reaches.
        {11, {0, 0, 1, 0, 0, 0, PoolNote(0x30, 1), PoolNote(0x40, 2)}},
    });
    // Head 20 with six continuation blocks: the sixth is not reached, twelve
    // notes are the most an entry holds.
    const uint32_t head[8] = {0, 0, 0, 21, 0, kEntryValid, PoolNote(0x10, 1), PoolNote(0x20, 2)};
    // The chain is 20, then 21 to 26. The head brings two notes and each continuation two more, so
    // blocks 21 to 25 fill the twelve, and 26 would bring the 13th and 14th.
    store.AddLegacyBlock(20, head);
    for (int i = 0; i < 6; ++i) {
        uint32_t* w = chain[i];
        w[2] = 1;
        // Block 21 + i points to 22 + i; the last one holds 0, which ends the chain.
        w[3] = i < 5 ? uint32_t(22 + i) : 0;
        w[6] = PoolNote(uint16_t(0x30 + 0x20 * i), uint32_t(3 + 2 * i));
        w[7] = PoolNote(uint16_t(0x40 + 0x20 * i), uint32_t(4 + 2 * i));
        store.AddLegacyBlock(21 + i, w);
    }
    store.RebuildFromLegacyBlocks();

    EXPECT_EQ(store.CountLegacyBlocks(), 0);
    // Only 5 and 20 become entries. All pool blocks are given up, even those that no entry used.
    EXPECT_EQ(store.CountEntries(), 2);
    EXPECT_FALSE(store.EntryExists(2));
    ASSERT_TRUE(store.EntryExists(5));
    // Two notes from the head and one from block 6. The note that is not in use ends the list, so
    // it is not counted.
    EXPECT_EQ(store.FindEntry(5)->GetNoteCount(), 3);
    ASSERT_TRUE(store.EntryExists(20));
    EXPECT_EQ(store.FindEntry(20)->GetNoteCount(), 12);
    // The twelfth note is the second of block 25, where i is 4: 0x40 + 0x20 * 4 = 0xC0. The
    // pitches already rise along the chain, so sorting leaves it last.
    EXPECT_EQ(store.FindEntry(20)->GetNotes()[11].pitchWord, 0xC0);
}

TEST_F(EntryStore, RecordEntryChangeFiltersLikeTheOtherRecorders)
{
    const StvEntry a = EntryWithNotes(1);
    const StvEntry b = EntryWithNotes(2);
    struct Case {
        const char* name;
        int32_t state;
        int16_t openDocument;  // the document whose edit is open; 0: none
        int32_t kind;
        const StvEntry* second;
        bool answer;
        bool recorded;
    };
    // The answer says whether the caller may go ahead, not whether something was filed. Without
    // recording or an open edit it is true and nothing is filed. The recording state is looked at
    // before the images: with recording off, even two equal images are answered with true.
    const Case cases[] = {
        {"recording off", kUndoRecordingOff, 1, kUndoChangeChanged, &a, true, false},
        {"recording disabled", kUndoRecordingDisabled, 1, kUndoChangeChanged, &a, true, false},
        {"no edit open", kUndoRecordingOn, 0, kUndoChangeChanged, &b, true, false},
        {"edit of another document", kUndoRecordingOn, 2, kUndoChangeCreated, nullptr, false, false},
        {"nothing changes", kUndoRecordingOn, 1, kUndoChangeChanged, &a, false, false},
        {"a change", kUndoRecordingOn, 1, kUndoChangeChanged, &b, true, true},
        {"a creation", kUndoRecordingOn, 1, kUndoChangeCreated, nullptr, true, true},
    };
    for (const Case& c : cases) {
        RestartEdit(history);
        // With no edit wanted, the one just started is closed. Otherwise only its document number
        // is set, so that the history sees an edit of document 1 or 2.
        if (c.openDocument == 0)
            history.End(false);  // nothing recorded: closed and dropped
        else
            OpenUndoTransaction.document = c.openDocument;
        UndoRecordingState = c.state;
        EXPECT_EQ(history.RecordEntryChange(c.kind, 3, &a, c.second), c.answer) << c.name;
        // Puts the edit back under document 1 if one is still open, so that the next round starts
        // from the usual state whatever this case had set.
        OpenUndoTransaction.document = OpenUndoTransaction.number ? 1 : 0;
        ASSERT_EQ(Recorded().size(), c.recorded ? 1u : 0u) << c.name;
        if (c.recorded) {
            EXPECT_EQ(Recorded()[0].kind, c.kind);
            EXPECT_EQ(Recorded()[0].entryNumber, 3);
            EXPECT_TRUE(Recorded()[0].first.Equals(a));
            EXPECT_EQ(Recorded()[0].hasSecond, c.second != nullptr);
            if (c.second) {
                EXPECT_TRUE(Recorded()[0].second.Equals(*c.second));
            }
        }
    }
}

TEST_F(EntryStore, StatisticsCountEntriesAndCopiesAreDeep)
{
    store.PutEntryNoUndo(1, EntryWithNotes(0));
    store.PutEntryNoUndo(2, EntryWithNotes(12));
    // The dense store: a slot per number up to the highest, six bytes a note.
    EXPECT_GE(store.GetMemorySize(), int32_t(sizeof(EntryRecordList) + 3 * sizeof(EntrySlots::Slot) + 12 * 6));
    EXPECT_EQ(store.CountObjects(), 3);
    EXPECT_EQ(store.CountRecords(), 2);
    EXPECT_EQ(store.GetUnusedMemory(), 0);
    // Twelve notes of six bytes are the 72 added to the size of the object itself.
    EXPECT_EQ(store.FindEntry(2)->GetMemorySize(), int32_t(sizeof(StvEntry)) + 72);

    // The copy is made before the original changes. It must still hold twelve notes after the
    // original is given one, and both entries after the original is emptied, so the two can share
    // no storage.
    EntryRecordList copy(store);
    store.PutEntryNoUndo(2, EntryWithNotes(1));
    EXPECT_EQ(copy.FindEntry(2)->GetNoteCount(), 12);
    EXPECT_TRUE(store.RemoveAllEntries());
    EXPECT_EQ(copy.CountEntries(), 2);
}

TEST_F(EntryStore, ARunSavedFromItsDescriptionStoresAndFilesWhatSavingItsRecordsDoes)
{
    // The entries stored before, the run (its model's notes and flags, its
    // first number and length), and whether it is stored straight from its
    // description or record by record (numbers already stored, a tuplet
    // start). After the run one of its entries is changed, which folds into
    // the image of its creation.
    struct Case {
        const char* name;
        int32_t storedUpTo;  // entries 1 to this stored before
        std::initializer_list<uint16_t> pitches;
        uint32_t flags;
        int32_t first;
        int32_t n;
    };
    const Case cases[] = {
        {"an empty store", 0, {0x40}, kEntryValid, 1, 600},
        {"after stored entries, twelve notes", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, kEntryValid, 11, 300},
        {"past a gap, no notes", 5, {}, kEntryValid, 40, 20},
        {"one entry", 3, {0x20}, kEntryValid, 4, 1},
        {"over stored numbers", 20, {0x40}, kEntryValid, 15, 30},
        {"starting a tuplet", 2, {0x40}, kEntryValid | kTupletStart, 3, 10},
    };
    for (const Case& c : cases) {
        const ENTRYREC model = Record(0, c.pitches, c.flags);
        std::vector<int16_t> durations;
        for (int32_t k = 0; k < c.n; ++k)
            durations.push_back(int16_t(256 + k));
        // The run only points to the model and the durations. Both have to stay alive and unmoved
        // while it is used, so the durations are filled completely before their address is taken.
        EntryRun run;
        run.model = &model;
        run.first = c.first;
        run.n = c.n;
        run.before = c.storedUpTo;
        run.after = 0;
        run.durations = durations.data();
        std::vector<ENTRYREC> records(size_t(c.n));
        // The records are written out by the run itself, so both ways start from the same values.
        // The checks that follow pin down the ends: the first record points back to run.before,
        // the last has run.after as its next entry, and record k lasts 256 + k.
        for (int32_t k = 0; k < c.n; ++k)
            run.RecordAt(k, &records[size_t(k)]);
        ASSERT_EQ(records.front().prevEntry, c.storedUpTo) << c.name;
        ASSERT_EQ(records.back().nextEntry, 0) << c.name;
        ASSERT_EQ(records.back().notatedDuration, int16_t(256 + c.n - 1)) << c.name;

        std::vector<NEWENTRY> blocks[2];
        std::vector<RecordedEntryChange> filed[2];
        for (int way = 0; way < 2; ++way) {
            // Both ways use the same store and history one after the other, so contents and
            // history are reset before each. Otherwise the second way would meet the numbers the
            // first had stored.
            store.RemoveAllEntries();
            for (int32_t number = 1; number <= c.storedUpTo; ++number)
                store.PutEntryNoUndo(number, EntryWithNotes(2));
            RestartEdit(history);
            if (way == 0)
                store.SaveEntryRun(run, &history);
            else
                store.SaveEntries(records.data(), c.n, &history);
            // An entry from the middle of the run, or the only one if n is 1. In the case over
            // stored numbers it is 15 + 15 = 30, above the stored 20, so it too was created by the
            // run.
            ENTRYREC changed = records[size_t(c.n / 2)];
            changed.posOffset = 99;
            store.SaveEntry(&changed, &history);
            blocks[way] = AllBlocks();
            filed[way] = Recorded();
        }
        ASSERT_EQ(blocks[0].size(), blocks[1].size()) << c.name;
        // Comparing raw bytes is possible because a block has no padding. It covers fields, notes,
        // block order and the zeroed rest at once.
        EXPECT_EQ(std::memcmp(blocks[0].data(), blocks[1].data(), blocks[0].size() * sizeof(NEWENTRY)), 0) << c.name;
        ASSERT_EQ(filed[0].size(), filed[1].size()) << c.name;
        for (size_t i = 0; i < filed[0].size(); ++i) {
            EXPECT_EQ(filed[0][i].kind, filed[1][i].kind) << c.name << ", image " << i;
            EXPECT_EQ(filed[0][i].entryNumber, filed[1][i].entryNumber) << c.name << ", image " << i;
            EXPECT_TRUE(filed[0][i].first.Equals(filed[1][i].first)) << c.name << ", image " << i;
            EXPECT_EQ(filed[0][i].hasSecond, filed[1][i].hasSecond) << c.name << ", image " << i;
        }
    }
}

}  // namespace entry_store_test
