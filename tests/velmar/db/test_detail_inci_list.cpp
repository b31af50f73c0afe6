/*
 * Checks an ordered list of detail incidents: saving, inserting, deleting, stepping, bulk transfer
 * and storage growth. Changes made with an undo history are compared with the images kept in the
 * open edit, and the document's changed mark is checked beside them. Passing a null history makes
 * a change without recording it, which the helpers use to prepare a list. Incident numbers are
 * positions counted from 0, so inserting or deleting renumbers whatever follows, and -1 and 0x7FFF
 * stand for the places before the first and after the last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_inci_list.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/undo_transaction_list.h"
#include "win32/winbase.h"
#include "manager_test_support.h"

namespace detail_inci_list_test {

namespace {

// A tag whose changes are recorded and mark the document, unlike the working tags tested further
// down.
constexpr uint16_t kTag = 1050;

// Five words told apart by one number: Payload(9) holds 9, 10, 11, 12 and 109. The jump in the
// last word shows whether the whole payload was carried over.
DETAILBLOCK Payload(int16_t first)
{
    return DETAILBLOCK{{first, int16_t(first + 1), int16_t(first + 2), int16_t(first + 3), int16_t(first + 100)}};
}

// A clean current document 1 with an open edit, so that accepted changes
// are kept in the undo log; the previous state comes back afterwards.
class DetailIncidents : public OpenEditTest {
protected:
    std::vector<RecordedDetailChange> Changes() const
    {
        return RecordedDetailChanges(history);
    }
    static DetailRecKey Key(int16_t incident, uint16_t tag = kTag) { return DetailRecKey(tag, 3, 7, 0, incident); }
    // Gives 0 for an incident outside the list, because the load then leaves the zeroed block
    // untouched.
    int16_t FirstWord(int incident) const
    {
        DETAILBLOCK b{};
        list.LoadIncident(incident, &b, nullptr);
        return b.words[0];
    }
    // Overwrites incidents from 0 upward without undo. It does not shorten the list, so a longer
    // one would keep its tail.
    void Fill(std::initializer_list<int16_t> firsts)
    {
        int16_t i = 0;
        for (int16_t first : firsts) {
            const DETAILBLOCK p = Payload(first);
            list.SaveIncident(Key(i++), 0, &p, nullptr);
        }
        // Storing can mark the document changed, so the mark is cleared to let a test see only the
        // effect of its own calls.
        SetCurrentDocumentDirty(kDocumentUnchanged);
    }
    // A list of n zero incidents, made without undo.
    void FillZeros(int32_t n)
    {
        // The zeros go in as one block through ReplaceFrom, which sets the whole list at once, so
        // lists near the size limit need no save per incident.
        std::vector<uint8_t> bytes(size_t(n) * kDetailRecordSize, 0);
        DetailIncidentBlock block;
        block.SetContents(bytes.data(), nullptr, int32_t(bytes.size()));
        list.ReplaceFrom(block);
    }

    DetailInciList list;
};

}  // namespace

TEST_F(DetailIncidents, SavingBeyondTheEndCreatesZeroFillersAndRecordsThem)
{
    const DETAILBLOCK p = Payload(9);
    list.SaveIncident(Key(3), 0, &p, &history);

    ASSERT_EQ(list.CountIncidents(), 4);
    for (int i = 0; i < 3; ++i) {
        // Loaded over a nonzero payload, so the zeros must have come from the list.
        DETAILBLOCK b = Payload(1);
        ASSERT_TRUE(list.LoadIncident(i, &b, nullptr));
        EXPECT_EQ(std::vector<int16_t>(b.words, b.words + 5), std::vector<int16_t>(5, 0)) << i;
    }
    EXPECT_EQ(FirstWord(3), 9);
    // One image per new incident, fillers included, in incident order. For a created incident the
    // `first` payload holds the new contents.
    ASSERT_EQ(Changes().size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const DETAILBLOCK filler = Changes()[i].first;
        EXPECT_EQ(Changes()[i].kind, kUndoChangeCreated);
        EXPECT_EQ(Changes()[i].key.incident, i);
        EXPECT_EQ(std::vector<int16_t>(filler.words, filler.words + 5), std::vector<int16_t>(5, 0))
            << "a filler carries no payload";
    }
    EXPECT_EQ(Changes()[3].kind, kUndoChangeCreated);
    EXPECT_EQ(Changes()[3].key.incident, 3);
    EXPECT_EQ(Changes()[3].key.cmp1, 3);
    EXPECT_EQ(Changes()[3].key.cmp2, 7);
    EXPECT_EQ(Changes()[3].first.words[0], 9);
    EXPECT_EQ(Changes()[3].first.words[4], 109);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(DetailIncidents, SavingIdenticalBytesChangesNothing)
{
    Fill({4, 5});
    const DETAILBLOCK same = Payload(5);
    list.SaveIncident(Key(1), 0, &same, &history);
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);

    // Equal bytes are recognised without an undo history too, so the document stays unmarked on
    // either road.
    list.SaveIncident(Key(1), 0, &same, nullptr);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

TEST_F(DetailIncidents, ARefusedChangeIsNotWritten)
{
    Fill({4});
    OpenUndoTransaction = {1, 2};  // an edit of another document is open
    const DETAILBLOCK p = Payload(8);
    // The undo log refuses the change because the open edit belongs to document 2 while document 1
    // is current. The old payload must survive, since a write without its undo image could not be
    // taken back.
    list.SaveIncident(Key(0), 0, &p, &history);
    EXPECT_EQ(FirstWord(0), 4);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

TEST_F(DetailIncidents, SavingAtANegativeIncidentOrAt0x7FFFStoresNothing)
{
    const DETAILBLOCK p = Payload(1);
    // 0x7FFF is 32767; taken as a position, it would call for zero fillers at every place below
    // it. Both values are refused before anything is stored or recorded.
    for (int16_t incident : {int16_t(-1), int16_t(0x7FFF)}) {
        list.SaveIncident(Key(incident), 0, &p, &history);
        EXPECT_EQ(list.CountIncidents(), 0) << incident;
    }
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

TEST_F(DetailIncidents, WorkingTagsRecordNoUndoAndDirtyOnlyByGrowth)
{
    struct Case {
        uint16_t tag;
        bool recorded;
        bool dirtyAfterInsert;
    };
    // Tags 1001, 1003 and 1006 leave no undo images, while 1007 and 1050 do. The changed mark is
    // cleared before each step, so saving past the end, saving in place, inserting and deleting
    // are judged separately.
    const Case cases[] = {{1001, false, false}, {1003, false, false}, {1006, false, false},
                          {1007, true, true},   {1050, true, true}};
    for (const Case& c : cases) {
        DetailInciList fresh;
        // Starts the edit again for each tag, so the images counted below belong to this case
        // alone.
        RestartEdit(history);
        SetCurrentDocumentDirty(kDocumentUnchanged);
        const DETAILBLOCK p = Payload(2);
        fresh.SaveIncident(Key(1, c.tag), 0, &p, &history);
        EXPECT_EQ(!Changes().empty(), c.recorded) << c.tag;
        EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged) << "growth marks every tag " << c.tag;

        SetCurrentDocumentDirty(kDocumentUnchanged);
        const DETAILBLOCK q = Payload(3);
        fresh.SaveIncident(Key(1, c.tag), 0, &q, &history);
        EXPECT_EQ(CurrentDocumentDirtyState == kDocumentChanged, c.recorded)
            << "a change in place marks only persistent tags " << c.tag;

        SetCurrentDocumentDirty(kDocumentUnchanged);
        // This grows the list from two incidents to three, yet a working tag leaves the document
        // unmarked. Only growth by saving past the end marks it for every tag.
        fresh.InsertIncident(Key(0, c.tag), 0, &p, &history);
        EXPECT_EQ(CurrentDocumentDirtyState == kDocumentChanged, c.dirtyAfterInsert) << c.tag;
        SetCurrentDocumentDirty(kDocumentUnchanged);
        fresh.DeleteIncident(Key(0, c.tag), 0, &history);
        EXPECT_EQ(CurrentDocumentDirtyState == kDocumentChanged, c.dirtyAfterInsert) << c.tag;
    }
}

TEST_F(DetailIncidents, InsertMovesLaterIncidentsUpAndRecordsTheShift)
{
    Fill({1, 2, 3});  // P, Q, R
    const DETAILBLOCK x = Payload(9);
    // The list goes from 1, 2, 3 to 1, 9, 2, 3, and the result is the position where the payload
    // landed.
    EXPECT_EQ(list.InsertIncident(Key(1), 0, &x, &history), 1);
    EXPECT_EQ(list.CountIncidents(), 4);
    EXPECT_EQ(FirstWord(0), 1);
    EXPECT_EQ(FirstWord(1), 9);
    EXPECT_EQ(FirstWord(2), 2);
    EXPECT_EQ(FirstWord(3), 3);
    // One image per incident, in incident order: 1 and 2 changed, 3 created.
    ASSERT_EQ(Changes().size(), 3u);
    EXPECT_EQ(Changes()[2].kind, kUndoChangeCreated);
    EXPECT_EQ(Changes()[2].key.incident, 3);
    EXPECT_EQ(Changes()[2].first.words[0], 3);
    // The shift is logged as plain changes of contents, not as an insertion: incident 1 goes from
    // 2 to 9, incident 2 from 3 to 2, and incident 3 is created with 3. For a changed incident
    // `second` is the new payload.
    EXPECT_EQ(Changes()[1].kind, kUndoChangeChanged);
    EXPECT_EQ(Changes()[1].key.incident, 2);
    EXPECT_EQ(Changes()[0].key.incident, 1);
    EXPECT_EQ(Changes()[0].second.words[0], 9);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(DetailIncidents, DeletesCloseTheGap)
{
    Fill({1, 2, 3});
    EXPECT_TRUE(list.DeleteIncident(Key(1), 0, &history));
    EXPECT_EQ(list.CountIncidents(), 2);
    EXPECT_EQ(FirstWord(1), 3);
    // Removing 2 from 1, 2, 3 moves 3 down, so incident 1 is logged as changed and the last
    // position, 2, as deleted. The deleted image holds 3, the payload that stood at that position,
    // not the one the caller removed.
    ASSERT_EQ(Changes().size(), 2u);
    EXPECT_EQ(Changes()[0].kind, kUndoChangeChanged);
    EXPECT_EQ(Changes()[1].kind, kUndoChangeDeleted);
    EXPECT_EQ(Changes()[1].key.incident, 2);
    EXPECT_EQ(Changes()[1].first.words[0], 3);

    Fill({1, 2, 3});
    // A count larger than what remains deletes through to the end, here incidents 1 and 2.
    EXPECT_TRUE(list.DeleteIncidents(Key(1), 0, 0x7FFF, nullptr));
    EXPECT_EQ(list.CountIncidents(), 1);
    EXPECT_EQ(FirstWord(0), 1);

    // One incident is left, so position 1 is now outside the list. Position -1 is refused as well,
    // although an insert accepts it.
    EXPECT_FALSE(list.DeleteIncident(Key(1), 0, nullptr));
    EXPECT_FALSE(list.DeleteIncidents(Key(-1), 0, 1, nullptr));
}

TEST_F(DetailIncidents, InsertIsRefusedFrom32766Incidents)
{
    struct Case {
        int32_t held;
        int16_t expected;
    };
    // Inserting at -1 appends, so the result equals the old count: with 32765 held, the new
    // incident is number 32765 and the count becomes 32766. One more is refused with -1 and leaves
    // the count alone.
    const Case cases[] = {{32765, 32765}, {32766, -1}};
    for (const Case& c : cases) {
        FillZeros(c.held);
        ASSERT_EQ(list.CountIncidents(), c.held);
        const DETAILBLOCK p = Payload(5);
        EXPECT_EQ(list.InsertIncident(Key(-1), 0, &p, nullptr), c.expected) << c.held;
        EXPECT_EQ(list.CountIncidents(), c.expected < 0 ? c.held : c.held + 1);
    }
}

TEST_F(DetailIncidents, ABlockInsertStopsAtTheFirstRefusal)
{
    FillZeros(32764);
    const DETAILBLOCK payloads[3] = {Payload(1), Payload(2), Payload(3)};
    // Room remains for two of the three, 32764 to 32766. The result is -1 although the list has
    // changed, so a caller cannot read -1 as nothing inserted.
    EXPECT_EQ(list.InsertIncidents(Key(0), 0, 3, payloads, nullptr), -1);
    EXPECT_EQ(list.CountIncidents(), 32766) << "the two inserted before the refusal stay";
    EXPECT_EQ(FirstWord(0), 1);
    EXPECT_EQ(FirstWord(1), 2);

    DetailInciList fresh;
    // Appending a block returns the position of its first payload, 0 in an empty list.
    EXPECT_EQ(fresh.InsertIncidents(Key(-1), 0, 3, payloads, nullptr), 0);
    EXPECT_EQ(fresh.CountIncidents(), 3);
}

TEST_F(DetailIncidents, SteppingWalksBetweenTheSentinels)
{
    Fill({1, 2});
    DetailRecKey key = Key(-1);
    std::vector<int> forward;
    // A step past the last incident returns false and puts the key back to -1, the value it
    // started from. Calling again would begin a new walk, so the loop must test the result.
    while (list.NextIncident(key))
        forward.push_back(key.incident);
    EXPECT_EQ(forward, (std::vector<int>{0, 1}));
    EXPECT_EQ(key.incident, -1);

    key.incident = 0x7FFF;
    std::vector<int> backward;
    // The mirror walk starts from 0x7FFF and returns the key there after incident 0.
    while (list.PreviousIncident(key))
        backward.push_back(key.incident);
    EXPECT_EQ(backward, (std::vector<int>{1, 0}));
    EXPECT_EQ(key.incident, 0x7FFF);
}

TEST_F(DetailIncidents, ReadsOutsideTheListWriteNothing)
{
    Fill({1, 2});
    // Just outside both ends of a two-incident list. The values set beforehand, 77 and 99, show
    // that a failed read touches neither the payload nor the count.
    for (int incident : {-1, 2}) {
        DETAILBLOCK b = Payload(77);
        int16_t count = 99;
        EXPECT_FALSE(list.LoadIncident(incident, &b, &count));
        EXPECT_EQ(b.words[0], 77);
        EXPECT_EQ(count, 99);
        EXPECT_EQ(list.GetIncidentPointer(incident), nullptr);
        EXPECT_FALSE(list.HasIncident(incident));
    }
    DETAILBLOCK several[4]{};
    int16_t total = 0;
    // Four are asked for from position 1 but only one exists, so 1 is returned. The total still
    // reports the whole list, 2, and the output array fills from its own index 0.
    EXPECT_EQ(list.LoadIncidents(1, 4, several, &total), 1);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(several[0].words[0], 2);
    EXPECT_EQ(list.LoadIncidents(2, 4, several, &total), 0);
}

TEST_F(DetailIncidents, TheRecordWalkAndTheTransferForms)
{
    Fill({1, 2});
    DetailRecPre2007 record{};
    // The second argument is the incident to continue after, so -1 starts the walk. The result is
    // the number loaded, or -1 at the end.
    EXPECT_EQ(list.LoadNextIncidentInto(record, -1), 0);
    EXPECT_EQ(record.payload.words[0], 1);
    EXPECT_EQ(list.LoadNextIncidentInto(record, 0), 1);
    EXPECT_EQ(list.LoadNextIncidentInto(record, 1), -1);

    DetailIncidentBlock block;
    EXPECT_TRUE(list.ExportTo(block));
    // Two payloads of ten bytes each.
    EXPECT_EQ(block.byteCount, 20);
    EXPECT_FALSE(block.HasMasks());

    DetailInciList other;
    const DETAILBLOCK p = Payload(5);
    for (int16_t i = 0; i < 5; ++i)
        other.SaveIncident(Key(i), 0, &p, nullptr);
    // Replacing discards the old contents entirely: five incidents become the two in the block.
    other.ReplaceFrom(block);
    EXPECT_EQ(other.CountIncidents(), 2);

    STVLIST<DETAILBLOCK> all;
    other.CopyAllTo(all);
    ASSERT_EQ(all.GetCount(), 2);
    EXPECT_EQ(all.GetItems()[1].words[0], 2);

    DetailInciList empty;
    // The block still held 20 bytes from the earlier export, so an empty list must clear it as
    // well as return false.
    EXPECT_FALSE(empty.ExportTo(block));
    EXPECT_EQ(block.byteCount, 0);
}

TEST_F(DetailIncidents, StatisticsCountIncidents)
{
    Fill({1, 2, 3});
    EXPECT_EQ(list.CountRecords(), 3);
    EXPECT_EQ(list.CountObjects(), 4);
    // Three incidents use 30 bytes, and the rest of the allocation counts as unused.
    EXPECT_EQ(list.GetUnusedMemory(), list.GetAllocated() - 30);
    EXPECT_EQ(list.GetMemorySize(), int32_t(sizeof(DetailInciList)) + list.GetAllocated());
}

TEST(DetailIncidentBlock, SetContentsKeepsWholePayloadsUpToTheLimit)
{
    std::vector<uint8_t> bytes(400000, 1);
    std::vector<uint8_t> masks(400000, 2);
    DetailIncidentBlock block;
    // The size is capped at 32767 payloads of ten bytes, 327670 bytes, and the masks are cut to
    // the same length, which makes 327669 the last valid index.
    EXPECT_EQ(block.SetContents(bytes.data(), masks.data(), 400000), 327670);
    EXPECT_EQ(block.CountIncidents(), 32767);
    EXPECT_TRUE(block.HasMasks());
    EXPECT_EQ(block.GetMasks()[327669], 2);

    // A trailing part of a payload is dropped, 25 bytes becoming 20. Passing null masks removes
    // those of the earlier call.
    EXPECT_EQ(block.SetContents(bytes.data(), nullptr, 25), 20);
    EXPECT_FALSE(block.HasMasks());

    DetailIncidentBlock copy(block);
    EXPECT_EQ(copy.byteCount, 20);
    EXPECT_EQ(copy.GetPayloads()[19], 1);

    // A size of 0 releases the storage, and null contents give 0 whatever size is claimed.
    EXPECT_EQ(block.SetContents(bytes.data(), masks.data(), 0), 0);
    EXPECT_EQ(block.GetPayloads(), nullptr);
    EXPECT_EQ(block.capacity, 0);
    EXPECT_EQ(block.SetContents(nullptr, nullptr, 40), 0);
}

TEST_F(DetailIncidents, ARunSavedIntoANewListTakesABlockOfItsSize)
{
    const DETAILBLOCK run[2] = {Payload(1), Payload(2)};
    list.SaveIncidents(Key(0), 0, 2, run, nullptr);
    // The first allocation fits the run exactly, 20 bytes for two payloads, with no spare room.
    // The next save therefore has to grow the block, to 40 bytes.
    EXPECT_EQ(list.GetAllocated(), 2 * kDetailRecordSize);
    EXPECT_EQ(FirstWord(1), 2);

    const DETAILBLOCK more = Payload(4);
    list.SaveIncident(Key(2), 0, &more, nullptr);
    EXPECT_EQ(list.GetAllocated(), 4 * kDetailRecordSize) << "later growth doubles the block";
    EXPECT_EQ(FirstWord(0), 1);
    EXPECT_EQ(FirstWord(2), 4);

    DetailInciList atTwo;
    // Two zero fillers and the run of two are allocated together, so the block is exactly four
    // payloads.
    atTwo.SaveIncidents(Key(2), 0, 2, run, nullptr);
    EXPECT_EQ(atTwo.CountIncidents(), 4) << "the incidents before the run are created as zeros";
    EXPECT_EQ(atTwo.GetAllocated(), 4 * kDetailRecordSize);
}

TEST_F(DetailIncidents, ListsAndTheirCopiesKeepBareBlocksOfTheirOwn)
{
    // Counted before the list is filled, so a heap block taken by the list or by either copy would
    // show in the later comparison.
    const long before = StvHeapLiveBlocks();
    {
        Fill({1, 2});
        DetailInciList copy(list);
        DetailInciList assigned;
        assigned = list;
        const DETAILBLOCK changed = Payload(9);
        copy.SaveIncident(Key(0), 0, &changed, nullptr);
        // Saving at 5 makes this copy grow to six incidents while the source stays at two, so
        // growth in one list leaves the other's storage alone.
        assigned.SaveIncident(Key(5), 0, &changed, nullptr);
        EXPECT_EQ(FirstWord(0), 1);
        EXPECT_EQ(list.CountIncidents(), 2);
        EXPECT_EQ(copy.CountIncidents(), 2);
        EXPECT_EQ(assigned.CountIncidents(), 6);
        EXPECT_EQ(StvHeapLiveBlocks(), before) << "no block of the process heap";
        list.DeleteIncidents(Key(0), 0, kIncidentAfterLast, nullptr);
    }
    // Deleting the last incident gives up the storage too, instead of keeping it for later saves.
    EXPECT_EQ(list.GetAllocated(), 0);
}

}  // namespace detail_inci_list_test
