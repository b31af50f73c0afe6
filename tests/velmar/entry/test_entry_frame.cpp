// The entry list of a frame: sizing, insertion, deletion, voices, queries,
// transposition and the temporary stored entries a frame owns.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/entry/deferred_entry_deletion.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "tuplet_defs.h"
#include "support/packed_value.h"
#include "win32/winbase.h"

namespace entry_frame_test {

namespace {

constexpr uint32_t kNote = kEntryValid | kEntryIsNote;

// A frame of entries with the given flag words and durations.
TGRAF MakeFrame(std::initializer_list<uint32_t> flagWords, int16_t duration = 1024)
{
    TGRAF frame;
    for (uint32_t flags : flagWords) {
        TENTRY entry;
        entry.flags = flags;
        entry.notatedDuration = duration;
        frame.AppendEntryCopy(entry);
    }
    return frame;
}

int32_t StoreLinkedEntry(int32_t prev, int32_t next, uint32_t flags = kNote)
{
    ENTRYREC record;
    record.prevEntry = prev;
    record.nextEntry = next;
    record.flags = flags;
    return StoreEntry(0, &record);
}

}  // namespace

TEST(EntryFrame, NewFrameIsEmpty)
{
    TGRAF frame;
    EXPECT_EQ(frame.GetEntryCount(), 0);
    EXPECT_EQ(frame.GetDuration(), 0);
    EXPECT_EQ(frame.GetLastEntry(), nullptr);
    EXPECT_FALSE(frame.scratch);
    EXPECT_FALSE(frame.hasSplitSources);
}

TEST(EntryFrame, SetEntryCountShrinksToAFreshEndEntry)
{
    TGRAF frame = MakeFrame({kNote, kNote, kNote, kNote, kNote});
    ASSERT_TRUE(frame.SetEntryCount(3));
    EXPECT_EQ(frame.GetEntryCount(), 3);
    // The new end entry is a constructed one, not the old fourth entry.
    const TENTRY* end = frame.GetEntry(2) + 1;
    EXPECT_EQ(end->flags, 0u);
    EXPECT_EQ(end->notatedDuration, 0);
    EXPECT_TRUE(frame.SetEntryCount(3));
    EXPECT_EQ(frame.GetEntryCount(), 3);
}

TEST(EntryFrame, AnEmptiedFrameKeepsItsRoomForTheNextLoad)
{
    TGRAF frame = MakeFrame({kNote, kNote, kNote, kNote, kNote});
    frame.GetEntry(4)[1].flags = kNote;  // marks the old end entry
    const TENTRY* block = frame.GetEntry(0);
    frame.Empty();
    EXPECT_EQ(frame.GetEntryCount(), 0);
    TENTRY entry;
    entry.flags = kNote;
    entry.notatedDuration = 512;
    // Filled again up to its former size, the frame asks the heap for nothing.
    StvHeapFailNextAllocations(1);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(frame.AppendEntryCopy(entry), i);
    StvHeapFailNextAllocations(0);
    EXPECT_EQ(frame.GetEntry(0), block);
    EXPECT_EQ(frame.GetEntryCount(), 5);
    EXPECT_EQ(frame.GetEntry(4)->notatedDuration, 512);
    const TENTRY* fresh = frame.GetEntry(4) + 1;
    EXPECT_EQ(fresh->flags, 0u);
    EXPECT_EQ(fresh->notatedDuration, 0);
    // Shrinking keeps the block too and still ends on a fresh end entry.
    ASSERT_TRUE(frame.SetEntryCount(2));
    EXPECT_EQ(frame.GetEntry(0), block);
    EXPECT_EQ((frame.GetEntry(1) + 1)->flags, 0u);
    EXPECT_EQ(frame.GetEntry(1)->notatedDuration, 512);
}

// Entries taken out (a run, one entry, a chosen few) leave the frame in the
// block it had, the others closed up with their buffers and the frame's end
// entry after them; filled again to its former size the frame asks the heap
// for nothing, and the new entries are the copies asked for.
TEST(EntryFrame, AFrameGivingUpEntriesKeepsItsRoomForTheEntriesToCome)
{
    auto numbered = [] {
        TGRAF frame = MakeFrame({kNote, kNote, kNote, kNote, kNote, kNote, kNote, kNote, kNote});
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            frame.GetEntry(i)->notatedDuration = int16_t(100 + i);
            frame.GetEntry(i)->SetNoteCount(int16_t(1 + i % 3));
            if (i % 2 == 1)
                EXPECT_TRUE(frame.GetEntry(i)->EnsureCarriedDetails());
        }
        frame.GetEntry(8)[1].flags = kNote;  // marks the end entry
        return frame;
    };
    auto expectLeft = [](TGRAF& frame, const std::vector<int32_t>& left, const TENTRY* block, const char* what) {
        ASSERT_EQ(frame.GetEntryCount(), int32_t(left.size())) << what;
        EXPECT_EQ(frame.GetEntry(0), block) << what;
        for (size_t k = 0; k < left.size(); ++k) {
            const TENTRY& entry = *frame.GetEntry(int32_t(k));
            EXPECT_EQ(entry.notatedDuration, 100 + left[k]) << what << " entry " << k;
            EXPECT_EQ(entry.noteCount, 1 + left[k] % 3) << what << " entry " << k;
            EXPECT_EQ(entry.carriedDetails != nullptr, left[k] % 2 == 1) << what << " entry " << k;
        }
        // The end entry closes up with the others.
        const TENTRY& end = frame.GetEntry(0)[left.size()];
        EXPECT_EQ(end.flags, kNote) << what;
        EXPECT_EQ(end.notatedDuration, 0) << what;
        EXPECT_EQ(end.noteCount, 0) << what;
        EXPECT_EQ(end.carriedDetails, nullptr) << what;
        // Filled again up to its former size, the frame asks the heap for nothing.
        TENTRY added;
        added.flags = kNote;
        added.notatedDuration = 512;
        StvHeapFailNextAllocations(1);
        for (int32_t i = frame.GetEntryCount(); i < 9; ++i)
            EXPECT_EQ(frame.AppendEntryCopy(added), i) << what;
        StvHeapFailNextAllocations(0);
        EXPECT_EQ(frame.GetEntry(0), block) << what;
        ASSERT_EQ(frame.GetEntryCount(), 9) << what;
        for (size_t k = left.size(); k < 9; ++k) {
            EXPECT_EQ(frame.GetEntry(int32_t(k))->notatedDuration, 512) << what << " entry " << k;
            EXPECT_EQ(frame.GetEntry(int32_t(k))->noteCount, 0) << what << " entry " << k;
            EXPECT_EQ(frame.GetEntry(int32_t(k))->carriedDetails, nullptr) << what << " entry " << k;
        }
        EXPECT_EQ(frame.GetEntry(8)[1].flags, kNote) << what;
    };

    TGRAF run = numbered();
    const TENTRY* block = run.GetEntry(0);
    ASSERT_TRUE(run.RemoveEntries(2, 3));
    expectLeft(run, {0, 1, 5, 6, 7, 8}, block, "a run");

    TGRAF first = numbered();
    block = first.GetEntry(0);
    ASSERT_TRUE(first.RemoveEntries(0, 7));
    expectLeft(first, {7, 8}, block, "the first seven");

    // A count past the entries takes them all but leaves the end entry.
    TGRAF all = numbered();
    block = all.GetEntry(0);
    ASSERT_TRUE(all.RemoveEntries(3, 100));
    expectLeft(all, {0, 1, 2}, block, "the rest");

    TGRAF none = numbered();
    block = none.GetEntry(0);
    EXPECT_TRUE(none.RemoveEntries(4, 0));
    EXPECT_FALSE(none.RemoveEntries(9, 1));
    EXPECT_FALSE(none.RemoveEntries(-1, 1));
    EXPECT_FALSE(none.RemoveEntries(0, -1));
    EXPECT_EQ(none.GetEntryCount(), 9);
    EXPECT_EQ(none.GetEntry(0), block);

    TGRAF one = numbered();
    block = one.GetEntry(0);
    for (int32_t k = 0; k < 5; ++k) {
        const TENTRY* next = one.DeleteEntry(3, false, false, false);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next, one.GetEntry(0) + 3);
    }
    expectLeft(one, {0, 1, 2, 8}, block, "one at a time");

    TGRAF chosen = numbered();
    block = chosen.GetEntry(0);
    chosen.DeleteChosenEntries({true, false, true, true, false, true, true, true, false}, false, false);
    expectLeft(chosen, {1, 4, 8}, block, "a chosen few");
}

TEST(EntryFrame, InsertEntriesAnswersTheFormerEndIndex)
{
    TGRAF frame = MakeFrame({kNote, kNote, kNote, kNote});
    EXPECT_EQ(frame.InsertEntries(2), 4);
    EXPECT_EQ(frame.GetEntryCount(), 6);
}

TEST(EntryFrame, InsertingPastTheEndFillsTheGapWithEmptyEntries)
{
    TGRAF frame = MakeFrame({kNote, kNote});
    TENTRY source;
    source.flags = kNote;
    source.notatedDuration = 512;
    TENTRY* inserted = frame.InsertEntryCopyAt(4, source);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(frame.GetEntryCount(), 5);
    EXPECT_EQ(frame.GetEntry(2)->flags, 0u);
    EXPECT_EQ(frame.GetEntry(3)->flags, 0u);
    EXPECT_EQ(frame.GetEntry(4)->notatedDuration, 512);
    EXPECT_EQ(frame.InsertEntryAt(-1), nullptr);
}

TEST(EntryFrame, InsertingInsideMovesLaterEntriesUp)
{
    TGRAF frame = MakeFrame({kNote, kNote});
    frame.GetEntry(1)->entryNumber = 7;
    ASSERT_NE(frame.InsertEntryAt(1), nullptr);
    EXPECT_EQ(frame.GetEntryCount(), 3);
    EXPECT_EQ(frame.GetEntry(1)->entryNumber, 0);
    EXPECT_EQ(frame.GetEntry(2)->entryNumber, 7);
}

// Room made for several entries at once, inside, at the end or past it,
// leaves the frame that as many insertions of one at the index leave.
TEST(EntryFrame, InsertingSeveralAtOnceLeavesWhatOneAtATimeLeaves)
{
    for (const int32_t index : {0, 1, 2, 4}) {
        TGRAF once = MakeFrame({kNote, kNote});
        once.GetEntry(0)->entryNumber = 5;
        once.GetEntry(1)->entryNumber = 6;
        TGRAF oneByOne(once);
        TENTRY* first = once.InsertEntriesAt(index, 3);
        ASSERT_NE(first, nullptr) << "at " << index;
        EXPECT_EQ(first, once.GetEntry(index)) << "at " << index;
        for (int n = 0; n < 3; ++n)
            ASSERT_NE(oneByOne.InsertEntryAt(index), nullptr) << "at " << index;
        ASSERT_EQ(once.GetEntryCount(), oneByOne.GetEntryCount()) << "at " << index;
        // The end entry after the real ones is there in both.
        for (int32_t i = 0; i <= once.GetEntryCount(); ++i) {
            EXPECT_EQ(once.GetEntry(0)[i].flags, oneByOne.GetEntry(0)[i].flags) << "at " << index << " entry " << i;
            EXPECT_EQ(once.GetEntry(0)[i].entryNumber, oneByOne.GetEntry(0)[i].entryNumber)
                << "at " << index << " entry " << i;
            EXPECT_EQ(once.GetEntry(0)[i].notatedDuration, oneByOne.GetEntry(0)[i].notatedDuration)
                << "at " << index << " entry " << i;
        }
        EXPECT_EQ(once.GetEntry(0)[once.GetEntryCount()].flags, 0u) << "at " << index;
    }
    TGRAF frame = MakeFrame({kNote, kNote});
    EXPECT_EQ(frame.InsertEntriesAt(-1, 2), nullptr);
    EXPECT_EQ(frame.InsertEntriesAt(1, 0), nullptr);
    EXPECT_EQ(frame.GetEntryCount(), 2);
}

TEST(EntryFrame, DeleteEntryWithVoiceFixTurnsTheRunIntoVoiceOne)
{
    TGRAF frame = MakeFrame({kNote | kEntryLaunchesVoice2, kNote | kEntryInVoice2, kNote | kEntryInVoice2, kNote});
    frame.GetEntry(3)->entryNumber = 9;
    TENTRY* next = frame.DeleteEntry(0, false, false, true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(frame.GetEntryCount(), 3);
    EXPECT_EQ(next, frame.GetEntry(0));
    EXPECT_EQ(frame.GetEntry(0)->flags & kEntryInVoice2, 0u);
    EXPECT_EQ(frame.GetEntry(1)->flags & kEntryInVoice2, 0u);
    EXPECT_EQ(frame.GetEntry(2)->entryNumber, 9);
    EXPECT_EQ(frame.DeleteEntry(3, false, false, false), nullptr);
    EXPECT_EQ(frame.DeleteEntry(-1, false, false, false), nullptr);
}

TEST(EntryFrame, NavigationFollowsTheVoices)
{
    // 0 launches a voice-2 run of three entries; 4 and 5 are voice 1.
    TGRAF frame = MakeFrame({kNote | kEntryLaunchesVoice2, kNote | kEntryInVoice2, kNote | kEntryInVoice2,
                             kNote | kEntryInVoice2, kNote, kNote});
    struct Case {
        int32_t index, next, prev;
    } cases[] = {
        {-1, 0, -1}, {0, 4, -1}, {1, 2, -1}, {2, 3, 1}, {3, -1, 2}, {4, 5, 0}, {5, -1, 4}, {6, -1, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame.NextEntryIndex(c.index), c.next) << c.index;
        EXPECT_EQ(frame.PrevEntryIndex(c.index), c.prev) << c.index;
    }
    EXPECT_EQ(frame.NextValidEntryIndex(-3), 0);
    EXPECT_EQ(frame.NextValidEntryIndex(4), 5);
    EXPECT_EQ(frame.NextValidEntryIndex(5), -1);
    EXPECT_EQ(frame.PrevValidEntryIndex(1), 0);
    EXPECT_EQ(frame.PrevValidEntryIndex(0), -1);
}

TEST(EntryFrame, QueriesAndClearing)
{
    TGRAF frame = MakeFrame({kNote, kNote, 0});
    frame.GetEntry(0)->entryNumber = 4;
    frame.GetEntry(1)->entryNumber = 5;
    frame.GetEntry(2)->entryNumber = 6;
    frame.GetEntry(0)->notes[0].noteWord = kNoteInUse | 0x00030000;
    frame.GetEntry(2)->notes[0].noteWord = kNoteInUse | 0x00020000;
    EXPECT_EQ(frame.FindEntryByNumber(6), frame.GetEntry(2));  // invalid entries are found too
    EXPECT_EQ(frame.FindEntryByNumber(8), nullptr);
    EXPECT_EQ(frame.GetLastEntry(), frame.GetEntry(2));

    frame.ClearNoteIds();
    EXPECT_EQ(PackedValue(frame.GetEntry(0)->notes[0].noteWord), kNoteInUse);
    EXPECT_EQ(PackedValue(frame.GetEntry(2)->notes[0].noteWord), kNoteInUse | 0x00020000);  // the walk stops at it
    frame.ClearEntryNumbers();
    EXPECT_EQ(frame.GetEntry(1)->entryNumber, 0);
    EXPECT_EQ(frame.GetEntry(2)->entryNumber, 6);
}

TEST(EntryFrame, TransposeRangeByIntervalZeroDoesNothing)
{
    TGRAF frame = MakeFrame({kNote});
    frame.GetEntry(0)->noteCount = 1;
    frame.GetEntry(0)->notes[0] = {DisplacementToPitchWord(3, 0), kNoteInUse};
    EXPECT_FALSE(frame.TransposeRange(0, 0x7FFFFFFF, 0, true, nullptr, nullptr, false, false));
    EXPECT_EQ(frame.GetEntry(0)->notes[0].pitchWord, DisplacementToPitchWord(3, 0));
}

TEST(EntryFrame, TransposeReadsStepsAndAlterationFromTheChromaticInterval)
{
    struct Case {
        int16_t interval;
        bool chromatic, downward, result;
        int16_t displacement, alteration;
    } cases[] = {
        {int16_t(0xFF02), true, false, true, 2, -1},
        // Downward the interval is a minor third down: C to A natural.
        {int16_t(0xFF02), true, true, true, -2, 0},
        {3, false, false, false, 3, 0},
        {3, false, true, false, -3, 0},
    };
    for (const Case& c : cases) {
        TGRAF frame = MakeFrame({kNote});
        frame.GetEntry(0)->noteCount = 1;
        frame.GetEntry(0)->notes[0] = {DisplacementToPitchWord(0, 0), kNoteInUse};
        EXPECT_EQ(frame.Transpose(c.interval, c.chromatic, nullptr, nullptr, c.downward, false), c.result);
        int16_t alteration = 0;
        EXPECT_EQ(PitchWordToDisplacement(frame.GetEntry(0)->notes[0].pitchWord, &alteration), c.displacement)
            << c.interval;
        EXPECT_EQ(alteration, c.alteration) << c.interval;
    }
}

TEST(EntryFrame, AssignedEntryGetsAsManyLayoutItemsAsTheSourceHasNotes)
{
    TENTRY source;
    source.noteCount = 4;
    ASSERT_TRUE(source.EnsureNoteLayouts());
    TENTRY target;
    target.noteCount = 1;
    ASSERT_TRUE(target.EnsureNoteLayouts());
    target = source;
    EXPECT_EQ(target.GetNoteLayoutCapacity(), 4);
}

class EntryFrameStore : public RecordAccessDocument {};

TEST_F(EntryFrameStore, DeleteEntryUnlinksAndDeletesTheStoredEntryWithItsDetails)
{
    const int32_t a = StoreLinkedEntry(0, 0);
    const int32_t b = StoreLinkedEntry(a, 0, kNote | 0x80000);
    const int32_t c = StoreLinkedEntry(b, 0);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(a, &record));
    record.nextEntry = b;
    ASSERT_TRUE(SaveEntry(&record));
    ASSERT_TRUE(LoadEntry(b, &record));
    record.nextEntry = c;
    ASSERT_TRUE(SaveEntry(&record));
    TupletDef def;
    def.tupNum = 3;
    ASSERT_EQ(def.CreateForEntry(b), 0);

    TGRAF frame = MakeFrame({kNote, kNote | 0x80000, kNote});
    frame.GetEntry(1)->entryNumber = b;
    ASSERT_NE(frame.DeleteEntry(1, true, true, false), nullptr);
    EXPECT_FALSE(EntryExists(b));
    EXPECT_FALSE(TupletExists(b, 0));
    ASSERT_TRUE(LoadEntry(a, &record));
    EXPECT_EQ(record.nextEntry, c);
    ASSERT_TRUE(LoadEntry(c, &record));
    EXPECT_EQ(record.prevEntry, a);
}

// Deleting the chosen entries at once leaves the list that deleting each of
// them from the last to the first leaves, buffers with their entries; their
// stored entries go and the chain closes up around them.
TEST_F(EntryFrameStore, DeletingChosenEntriesAtOnceIsDeletingEachFromTheLast)
{
    const std::vector<bool> chosen{false, true, true, false, true, false};
    TGRAF once = MakeFrame({kNote, kNote, kNote, kNote, kNote, kNote});
    for (int32_t i = 0; i < once.GetEntryCount(); ++i) {
        once.GetEntry(i)->notatedDuration = int16_t(100 + i);
        if (i % 2 == 0)
            ASSERT_TRUE(once.GetEntry(i)->EnsureCarriedDetails());
    }
    TGRAF eachOne(once);
    once.DeleteChosenEntries(chosen, false, false);
    for (int32_t i = eachOne.GetEntryCount() - 1; i >= 0; --i)
        if (chosen[size_t(i)])
            ASSERT_NE(eachOne.DeleteEntry(i, false, false, false), nullptr);
    ASSERT_EQ(once.GetEntryCount(), 3);
    ASSERT_EQ(once.GetEntryCount(), eachOne.GetEntryCount());
    for (int32_t i = 0; i <= once.GetEntryCount(); ++i) {
        const TENTRY& a = once.GetEntry(0)[i];
        const TENTRY& b = eachOne.GetEntry(0)[i];
        EXPECT_EQ(a.flags, b.flags) << "entry " << i;
        EXPECT_EQ(a.notatedDuration, b.notatedDuration) << "entry " << i;
        EXPECT_EQ(a.carriedDetails != nullptr, b.carriedDetails != nullptr) << "entry " << i;
    }
    EXPECT_EQ(once.GetEntry(0)[once.GetEntryCount()].flags, 0u);

    // With their stored entries: a - b - c - d, b and c chosen.
    const int32_t a = StoreLinkedEntry(0, 0);
    const int32_t b = StoreLinkedEntry(a, 0);
    const int32_t c = StoreLinkedEntry(b, 0);
    const int32_t d = StoreLinkedEntry(c, 0);
    ENTRYREC record;
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}}) {
        ASSERT_TRUE(LoadEntry(from, &record));
        record.nextEntry = to;
        ASSERT_TRUE(SaveEntry(&record));
    }
    TGRAF stored = MakeFrame({kNote, kNote, kNote, kNote});
    const int32_t numbers[] = {a, b, c, d};
    for (int32_t i = 0; i < 4; ++i)
        stored.GetEntry(i)->entryNumber = numbers[i];
    stored.DeleteChosenEntries({false, true, true, false}, true, true);
    ASSERT_EQ(stored.GetEntryCount(), 2);
    EXPECT_EQ(stored.GetEntry(0)->entryNumber, a);
    EXPECT_EQ(stored.GetEntry(1)->entryNumber, d);
    EXPECT_FALSE(EntryExists(b));
    EXPECT_FALSE(EntryExists(c));
    ASSERT_TRUE(LoadEntry(a, &record));
    EXPECT_EQ(record.nextEntry, d);
    ASSERT_TRUE(LoadEntry(d, &record));
    EXPECT_EQ(record.prevEntry, a);

    // Nothing chosen, or a shorter choice, leaves the rest as it is.
    TGRAF untouched = MakeFrame({kNote, kNote});
    untouched.DeleteChosenEntries({}, true, true);
    untouched.DeleteChosenEntries({false}, true, true);
    EXPECT_EQ(untouched.GetEntryCount(), 2);
}

TEST_F(EntryFrameStore, DeferredDeletionKeepsTheStoredEntry)
{
    const int32_t a = StoreLinkedEntry(0, 0);
    BeginDeferredEntryDeletes();
    TGRAF frame = MakeFrame({kNote});
    frame.GetEntry(0)->entryNumber = a;
    frame.DeleteEntry(0, true, true, false);
    EXPECT_TRUE(EntryExists(a));
    const auto& pending = GetPendingEntryDeletes();
    ASSERT_EQ(pending.size(), 1u);
    const DeferredEntryDeletion& deferred = pending.begin()->second;
    EXPECT_EQ(deferred.entryNumber, a);
    EXPECT_EQ(deferred.flags, kNote);
    EXPECT_TRUE(deferred.deleteDetails);
    // The outermost end deletes it.
    EndDeferredEntryDeletes();
    EXPECT_FALSE(EntryExists(a));
}

TEST_F(EntryFrameStore, TemporaryEntriesAreDeletedOnceWhenTheLastCopyGoes)
{
    const int32_t a = StoreLinkedEntry(0, 0);
    const int32_t b = StoreLinkedEntry(0, 0);
    TupletDef def;
    ASSERT_EQ(def.CreateForEntry(a), 0);
    {
        auto frame = std::make_unique<TGRAF>();
        ASSERT_TRUE(frame->AddTemporaryEntry(a));
        ASSERT_TRUE(frame->AddTemporaryEntry(b));
        EXPECT_TRUE(frame->scratch);
        TGRAF copy(*frame);
        TGRAF assigned;
        assigned = *frame;
        EXPECT_TRUE(copy.scratch);
        frame.reset();
        EXPECT_TRUE(EntryExists(a));
        EXPECT_TRUE(EntryExists(b));
    }
    EXPECT_FALSE(EntryExists(a));
    EXPECT_FALSE(EntryExists(b));
    EXPECT_FALSE(TupletExists(a, 0));
    // A new entry may now take one of the numbers; nothing deletes it.
    const int32_t reused = StoreLinkedEntry(0, 0);
    EXPECT_TRUE(EntryExists(reused));
}

// A renewed frame is a new frame in everything but its block: only a fresh
// end entry, no tuplets, no temporary entries, neither flag, staff, measure
// and layer 0; filled again it takes its old room without asking the heap.
TEST_F(EntryFrameStore, ARenewedFrameIsANewFrameThatKeepsItsRoom)
{
    const int32_t a = StoreLinkedEntry(0, 0);
    const TupletDef def = MakeTupletDef(3, 512, 2, 512);
    ASSERT_GE(def.CreateForEntry(a), 0);
    TGRAF frame = MakeFrame({kNote, kNote, kNote, kNote, kNote}, 512);
    frame.GetEntry(0)->entryNumber = a;
    frame.GetEntry(0)->flags |= kEntryStartsTuplet;
    frame.GetEntry(4)[1].flags = kNote;  // marks the old end entry
    frame.CalcElapsedAndDurations(0);
    ASSERT_EQ(frame.GetTupletCount(), 1);
    frame.hasSplitSources = true;
    frame.staff = 3;
    frame.measure = 7;
    frame.layer = 2;
    const TENTRY* block = frame.GetEntry(0);

    frame.Renew();
    EXPECT_EQ(frame.GetEntryCount(), 0);
    EXPECT_EQ(frame.GetTupletCount(), 0);
    EXPECT_FALSE(frame.scratch);
    EXPECT_FALSE(frame.hasSplitSources);
    EXPECT_EQ(frame.GetTemporaryEntries(), nullptr);
    EXPECT_EQ(frame.staff, 0);
    EXPECT_EQ(frame.measure, 0);
    EXPECT_EQ(frame.layer, 0);
    // The end entry is built afresh, as a new frame's is.
    TENTRY entry;
    entry.flags = kNote;
    entry.notatedDuration = 256;
    ASSERT_EQ(frame.AppendEntryCopy(entry), 0);
    EXPECT_EQ(frame.GetEntry(0), block);
    const TENTRY* end = frame.GetEntry(0) + 1;
    EXPECT_EQ(end->flags, 0u);
    EXPECT_EQ(end->notatedDuration, 0);
    EXPECT_EQ(end->entryNumber, 0);
    // Filled again up to its former size, the frame asks the heap for nothing.
    StvHeapFailNextAllocations(1);
    for (int32_t i = 1; i < 5; ++i)
        EXPECT_EQ(frame.AppendEntryCopy(entry), i);
    StvHeapFailNextAllocations(0);
    EXPECT_EQ(frame.GetEntry(0), block);
    frame.CalcElapsedAndDurations(0);
    TGRAF same = MakeFrame({kNote, kNote, kNote, kNote, kNote}, 256);
    same.CalcElapsedAndDurations(0);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(frame.GetEntry(i)->elapsed, same.GetEntry(i)->elapsed) << i;
        EXPECT_EQ(frame.GetEntry(i)->actualDuration, same.GetEntry(i)->actualDuration) << i;
    }
    EXPECT_EQ(frame.GetDuration(), same.GetDuration());
    EXPECT_EQ(frame.GetTupletCount(), 0);
}

// Renewing lets the temporary entries go where destroying the frame would:
// the last copy's renewal deletes them; a copy still holding them keeps them.
TEST_F(EntryFrameStore, RenewingReleasesTheTemporaryEntriesAsDestructionWould)
{
    const int32_t a = StoreLinkedEntry(0, 0);
    const int32_t b = StoreLinkedEntry(0, 0);
    TGRAF frame;
    ASSERT_TRUE(frame.AddTemporaryEntry(a));
    ASSERT_TRUE(frame.AddTemporaryEntry(b));
    ASSERT_TRUE(frame.scratch);
    {
        TGRAF copy(frame);
        frame.Renew();
        EXPECT_FALSE(frame.scratch);
        EXPECT_EQ(frame.GetTemporaryEntries(), nullptr);
        EXPECT_TRUE(EntryExists(a));
        EXPECT_TRUE(EntryExists(b));
        copy.Renew();
        EXPECT_FALSE(EntryExists(a));
        EXPECT_FALSE(EntryExists(b));
    }
    // A renewed frame takes new temporary entries of its own.
    const int32_t c = StoreLinkedEntry(0, 0);
    ASSERT_TRUE(frame.AddTemporaryEntry(c));
    EXPECT_TRUE(frame.scratch);
    frame.Renew();
    EXPECT_FALSE(EntryExists(c));
}

// A loop body's guard renews the frame as the body's own frame would be
// destroyed: at the end of each turn, also one left early.
TEST_F(EntryFrameStore, TheScopeGuardRenewsAtTheEndOfEachTurn)
{
    TGRAF frame;
    std::vector<int32_t> seen;
    for (int32_t turn = 0; turn < 3; ++turn) {
        const RenewAtScopeEnd renewal(frame);
        seen.push_back(frame.GetEntryCount());
        const int32_t temporary = StoreLinkedEntry(0, 0);
        ASSERT_TRUE(frame.AddTemporaryEntry(temporary));
        TENTRY entry;
        entry.flags = kNote;
        entry.notatedDuration = 1024;
        for (int32_t i = 0; i <= turn; ++i)
            frame.AppendEntryCopy(entry);
        frame.staff = uint16_t(turn + 1);
        if (turn == 1)
            continue;
        EXPECT_EQ(frame.GetEntryCount(), turn + 1);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(frame.GetEntryCount(), 0);
    EXPECT_FALSE(frame.scratch);
    EXPECT_EQ(frame.staff, 0);
}

}  // namespace entry_frame_test
