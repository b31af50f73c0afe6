/*
 * Checks how a list of 12-byte incident records grows, shifts, shrinks and loads, and what each
 * change leaves in the undo log and the document's dirty state. The list tests share a fixture
 * whose open edit lets changes reach the history; passing a null history sets up contents without
 * logging them. Separate tests cover the sort order of undo records, a byte swap that must keep
 * within its length, and smart pointers that copy what they are given.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velmar/db/current_state.h"
#include "velmar/db/other_inci_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/stv_smart_ptr.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace other_inci_list_test {

namespace {

// Sets the first and the last of the six words, so a whole-record compare also notices a record
// that was moved only in part. Block(7) holds 7 in word 0 and 107 in word 5.
OTHERBLOCK Block(int16_t first)
{
    OTHERBLOCK b{};
    b.words[0] = first;
    b.words[5] = int16_t(first + 100);
    return b;
}

// The result of Load is dropped and the buffer starts at zero, so an incident that is not held
// reads 0 as well. A zero from here proves nothing about existence; check CountIncidents for that.
int16_t FirstWord(const OtherInciList& list, int incident)
{
    OTHERBLOCK b{};
    list.Load(incident, &b, nullptr);
    return b.words[0];
}

// A clean current document with an open edit, so that accepted changes are
// kept in the undo log.
class OtherIncidents : public OpenEditTest {
protected:
    // Rebuilds the list from the history on each call, so it reflects the log at that moment. The
    // result is a temporary: do not keep a reference to one of its elements beyond the expression.
    std::vector<RecordedOtherChange> Changes() const
    {
        return RecordedOtherChanges(history);
    }

    OtherInciList list;
};

}  // namespace

TEST_F(OtherIncidents, SaveBeyondTheEndCreatesZeroIncidents)
{
    const OTHERBLOCK r = Block(9);
    list.Save(OtherRecKey(40, 3, 0, 5), 0, &r, &history);
    ASSERT_EQ(list.CountIncidents(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FirstWord(list, i), 0);
    EXPECT_EQ(FirstWord(list, 5), 9);
    ASSERT_EQ(Changes().size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Changes()[i].kind, kUndoChangeCreated);
        EXPECT_EQ(Changes()[i].key.incident, i);
        // An incident created only to fill the gap is logged without an image, while the one that
        // was given a record carries its 12 bytes.
        EXPECT_TRUE(Changes()[i].firstImage.empty());
    }
    EXPECT_EQ(Changes()[5].firstImage.size(), 12u);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(OtherIncidents, SavingTheSameBytesRecordsNothingAndStaysClean)
{
    const OTHERBLOCK r = Block(4);
    list.Save(OtherRecKey(40, 3, 0, 0), 0, &r, nullptr);
    // Reset after the first store, so that only the identical saves below could mark the document.
    SetCurrentDocumentDirty(kDocumentUnchanged);
    list.Save(OtherRecKey(40, 3, 0, 0), 0, &r, &history);
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    // Without an undo list the same holds for a persistent tag.
    list.Save(OtherRecKey(40, 3, 0, 0), 0, &r, nullptr);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
}

TEST_F(OtherIncidents, InsertMovesLaterIncidentsUpAndRecordsEachChange)
{
    const OTHERBLOCK records[] = {Block(1), Block(2), Block(3)};  // X, Y, Z
    list.SaveMultiple(OtherRecKey(40, 3, 0, 0), 0, 3, records, nullptr);
    const OTHERBLOCK n = Block(7);
    // Insert returns the incident at which the record landed. Here 1, 2, 3 becomes 1, 7, 2, 3.
    EXPECT_EQ(list.Insert(OtherRecKey(40, 3, 0, 1), 0, &n, &history), 1);
    const int16_t expected[] = {1, 7, 2, 3};
    ASSERT_EQ(list.CountIncidents(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FirstWord(list, i), expected[i]);
    // One image per incident, in incident order: 1 and 2 changed, 3 created.
    ASSERT_EQ(Changes().size(), 3u);
    EXPECT_EQ(Changes()[2].kind, kUndoChangeCreated);
    EXPECT_EQ(Changes()[2].key.incident, 3);
    ASSERT_EQ(Changes()[2].firstImage.size(), 12u);
    // For a created incident the first image holds the new contents. For a changed one the first
    // image is the old record and the second the new, so incident 1 goes from 2 to 7.
    EXPECT_EQ(Changes()[2].firstImage[0], 3);  // Z
    EXPECT_EQ(Changes()[1].kind, kUndoChangeChanged);
    EXPECT_EQ(Changes()[1].key.incident, 2);
    EXPECT_EQ(Changes()[0].kind, kUndoChangeChanged);
    EXPECT_EQ(Changes()[0].key.incident, 1);
    ASSERT_EQ(Changes()[0].secondImage.size(), 12u);
    EXPECT_EQ(Changes()[0].secondImage[0], 7);
}

TEST_F(OtherIncidents, DeleteShiftsDownAndRecordsTheLastAsDeleted)
{
    const OTHERBLOCK records[] = {Block(1), Block(2), Block(3)};
    list.SaveMultiple(OtherRecKey(40, 3, 0, 0), 0, 3, records, nullptr);
    EXPECT_TRUE(list.Delete(OtherRecKey(40, 3, 0, 0), 0, &history));
    ASSERT_EQ(list.CountIncidents(), 2);
    EXPECT_EQ(FirstWord(list, 0), 2);
    ASSERT_EQ(Changes().size(), 3u);
    struct Expected {
        int32_t kind;
        int16_t incident;
        int first;
        int second;
    };
    // Deleting incident 0 turns 1, 2, 3 into 2, 3. Incidents 0 and 1 are logged as changed to
    // their successor's record, and the vacated last place as deleted with its old contents, 3. A
    // second of -1 means that no second image is compared.
    const Expected expected[] = {{kUndoChangeChanged, 0, 1, 2}, {kUndoChangeChanged, 1, 2, 3}, {kUndoChangeDeleted, 2, 3, -1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Changes()[i].kind, expected[i].kind);
        EXPECT_EQ(Changes()[i].key.incident, expected[i].incident);
        EXPECT_EQ(Changes()[i].firstImage[0], expected[i].first);
        if (expected[i].second >= 0) {
            EXPECT_EQ(Changes()[i].secondImage[0], expected[i].second);
        }
    }
    // Two incidents are left, so incident 2 is now past the end and the delete reports false.
    EXPECT_FALSE(list.Delete(OtherRecKey(40, 3, 0, 2), 0, &history));
    // A count larger than what is held is cut to the end of the list and still succeeds.
    EXPECT_TRUE(list.DeleteMultiple(OtherRecKey(40, 3, 0, 0), 0, 0x7FFF, nullptr));
    EXPECT_EQ(list.CountIncidents(), 0);
}

TEST_F(OtherIncidents, WorkingTagsNeverDirtyOnInsertOrDelete)
{
    for (uint16_t tag : {1, 14, 157, 287, 296}) {
        // A new list for each tag, so that the counts start from zero again.
        OtherInciList working;
        SetCurrentDocumentDirty(kDocumentUnchanged);
        // Incident -1 appends. The two inserts and the delete leave one incident, so the save at 4
        // further down has to create incidents 1 to 4.
        working.Insert(OtherRecKey(tag, 1, 0, -1), 0, nullptr, nullptr);
        working.Insert(OtherRecKey(tag, 1, 0, 0), 0, nullptr, nullptr);
        working.Delete(OtherRecKey(tag, 1, 0, 0), 0, nullptr);
        EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged) << tag;
        // A save that has to create incidents does mark it.
        working.Save(OtherRecKey(tag, 1, 0, 4), 0, nullptr, nullptr);
        EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged) << tag;
    }
}

TEST_F(OtherIncidents, IncidentCountsStayWithinSixteenBits)
{
    // Incident 0x7FFF would need a count of 32768, which does not fit in sixteen signed bits. The
    // save is dropped whole: no incidents and no undo entries.
    list.Save(OtherRecKey(40, 3, 0, 0x7FFF), 0, nullptr, &history);
    EXPECT_EQ(list.CountIncidents(), 0);
    EXPECT_TRUE(Changes().empty());
    // Unlike Insert, Save does not take a negative incident as an append; it stores nothing.
    list.Save(OtherRecKey(40, 3, 0, -3), 0, nullptr, &history);
    EXPECT_EQ(list.CountIncidents(), 0);
    // SetCount of this list takes bytes, hence the factor 12. At 32766 incidents an append is
    // refused with -1; at 32765 one more fits and lands at incident 32765.
    ASSERT_TRUE(list.SetCount(32766 * 12, false));
    EXPECT_EQ(list.Insert(OtherRecKey(40, 3, 0, -1), 0, nullptr, nullptr), -1);
    ASSERT_TRUE(list.SetCount(32765 * 12, false));
    EXPECT_EQ(list.Insert(OtherRecKey(40, 3, 0, -1), 0, nullptr, nullptr), 32765);
}

TEST_F(OtherIncidents, RegrownIncidentsReadZero)
{
    const OTHERBLOCK records[] = {Block(1), Block(2), Block(3), Block(4)};
    list.SaveMultiple(OtherRecKey(40, 3, 0, 0), 0, 4, records, nullptr);
    // The count goes from 4 to 1 and back to 4. If growing only raised the count, the old words 2,
    // 3 and 4 could reappear in incidents 1 to 3.
    list.DeleteMultiple(OtherRecKey(40, 3, 0, 1), 0, 3, nullptr);
    list.Save(OtherRecKey(40, 3, 0, 3), 0, nullptr, nullptr);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(FirstWord(list, i), 0) << i;
}

// Every road that grows a list over room its removed incidents left in the
// block: the incidents it creates without a record of their own read zero,
// with and without an undo history, and the record it was given is kept.
TEST_F(OtherIncidents, EveryGrowingStoreZeroesTheRoomRemovedIncidentsLeft)
{
    const OTHERBLOCK given = Block(7);
    // The lambdas capture nothing, which lets them convert to a plain function pointer; whatever a
    // road needs must come in through the parameters.
    struct Road {
        const char* name;
        void (*grow)(OtherInciList& list, const OTHERBLOCK& given, UndoTransactionList* undo);
        int16_t givenAt;  // where the given record lands; -1 for none
    };
    const Road roads[] = {
        {"one record past the end",
         [](OtherInciList& l, const OTHERBLOCK& r, UndoTransactionList* u) { l.Save(OtherRecKey(40, 3, 0, 5), 0, &r, u); },
         5},
        {"a run past the end",
         [](OtherInciList& l, const OTHERBLOCK& r, UndoTransactionList* u) {
             const OTHERBLOCK run[] = {r, r};
             l.SaveMultiple(OtherRecKey(40, 3, 0, 4), 0, 2, run, u);
         },
         4},
        {"an empty run past the end",
         [](OtherInciList& l, const OTHERBLOCK&, UndoTransactionList* u) {
             l.SaveMultiple(OtherRecKey(40, 3, 0, 4), 0, 2, nullptr, u);
         },
         -1},
        {"an insert past the end",
         [](OtherInciList& l, const OTHERBLOCK& r, UndoTransactionList* u) { l.Insert(OtherRecKey(40, 3, 0, 5), 0, &r, u); },
         5},
        {"an appended run",
         [](OtherInciList& l, const OTHERBLOCK&, UndoTransactionList* u) {
             l.InsertMultiple(OtherRecKey(40, 3, 0, -1), 0, 5, nullptr, u);
         },
         -1},
    };
    for (const Road& road : roads) {
        // The cast gives both elements the same type; a bare nullptr beside &history would leave
        // the type of the braced list undeducible.
        for (UndoTransactionList* undo : {static_cast<UndoTransactionList*>(nullptr), &history}) {
            SCOPED_TRACE(std::string(road.name) + (undo ? " with history" : " without history"));
            OtherInciList grown;
            const OTHERBLOCK records[] = {Block(1), Block(2), Block(3), Block(4), Block(5), Block(6)};
            grown.SaveMultiple(OtherRecKey(40, 3, 0, 0), 0, 6, records, nullptr);
            // Keeps incident 0 and leaves the bytes of five nonzero records behind it, which is
            // the room each road then grows over.
            grown.DeleteMultiple(OtherRecKey(40, 3, 0, 1), 0, 5, nullptr);
            ASSERT_EQ(grown.CountIncidents(), 1);
            road.grow(grown, given, undo);
            ASSERT_GE(grown.CountIncidents(), 5);
            EXPECT_EQ(FirstWord(grown, 0), 1);
            for (int i = 1; i < grown.CountIncidents(); ++i) {
                OTHERBLOCK read{};
                ASSERT_TRUE(grown.Load(i, &read, nullptr)) << i;
                // givenAt names only the first place. The run stored at 4 also fills 5, which is
                // added here by hand, so a new road that puts a single record at 4 would need this
                // condition changed.
                const OTHERBLOCK expected = i == road.givenAt || (road.givenAt == 4 && i == 5) ? given : OTHERBLOCK{};
                EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << "incident " << i;
            }
        }
    }
}

TEST_F(OtherIncidents, StepsThroughIncidentsBetweenTheSentinels)
{
    list.SaveMultiple(OtherRecKey(40, 3, 0, 0), 0, 2, nullptr, nullptr);
    // -1 stands before the first incident and 0x7FFF after the last. A step that finds nothing
    // leaves the key on the sentinel where a new pass in the same direction starts: -1 for
    // NextIncident, 0x7FFF for PreviousIncident.
    OtherRecKey key(40, 3, 0, -1);
    EXPECT_TRUE(list.NextIncident(key));
    EXPECT_EQ(key.incident, 0);
    EXPECT_TRUE(list.NextIncident(key));
    EXPECT_EQ(key.incident, 1);
    EXPECT_FALSE(list.NextIncident(key));
    EXPECT_EQ(key.incident, -1);
    key.incident = 0x7FFF;
    // Stepping forward from the end sentinel does not wrap to incident 0 in the same call; it
    // fails and resets the key.
    EXPECT_FALSE(list.NextIncident(key));
    EXPECT_EQ(key.incident, -1);
    key.incident = 0x7FFF;
    EXPECT_TRUE(list.PreviousIncident(key));
    EXPECT_EQ(key.incident, 1);
    EXPECT_TRUE(list.PreviousIncident(key));
    EXPECT_FALSE(list.PreviousIncident(key));
    EXPECT_EQ(key.incident, 0x7FFF);
}

TEST_F(OtherIncidents, LoadsAndImages)
{
    const OTHERBLOCK records[] = {Block(1), Block(2), Block(3)};
    list.SaveMultiple(OtherRecKey(40, 3, 0, 0), 0, 3, records, nullptr);
    OTHERBLOCK out[4];
    std::memset(out, 0x55, sizeof out);
    int16_t total = 0;
    // Four are asked for from incident 1, but only 1 and 2 exist, so two are copied. The total
    // reports the three held, not the number copied.
    EXPECT_EQ(list.LoadMultiple(1, 4, out, &total), 2);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(out[0].words[0], 2);
    EXPECT_EQ(list.LoadMultiple(3, 1, out, &total), 0);
    OTHERBLOCK untouched = Block(55);
    // A failed load must leave the caller's buffer as it was.
    EXPECT_FALSE(list.Load(-1, &untouched, nullptr));
    EXPECT_EQ(untouched.words[0], 55);

    OtherSearchRecord search{};
    // Returns the incident found after the given one, so -1 starts the walk as well as reporting
    // its end.
    EXPECT_EQ(list.LoadNextIncident(search, -1), 0);
    EXPECT_EQ(search.record.words[0], 1);
    EXPECT_EQ(list.LoadNextIncident(search, 2), -1);

    STVLIST<OTHERBLOCK> all;
    list.LoadAll(all);
    ASSERT_EQ(all.GetCount(), 3);
    EXPECT_EQ(all.ElementAt(2).words[0], 3);

    OtherCmperImage image;
    // The image is filled beforehand, so LoadAllInto has to cope with one already in use, and it
    // must come out without masks.
    image.SetContents(records, records, 12 * 3);
    EXPECT_TRUE(list.LoadAllInto(image));
    EXPECT_FALSE(image.HasMasks());
    OtherInciList copy;
    copy.AssignFromImage(image);
    EXPECT_EQ(copy.CountIncidents(), 3);
    EXPECT_EQ(FirstWord(copy, 1), 2);
}

namespace {

// The tag is fixed at 40, so these records test the order within one tag.
OtherUndoRecord UndoRecord(uint16_t cmper, int16_t part, uint8_t mask, int16_t incident, int32_t kind)
{
    OtherUndoRecord r;
    r.key = OtherRecKey(40, cmper, part, incident);
    r.maskFlag = mask;
    r.kind = kind;
    return r;
}

}  // namespace

TEST(OtherRecordOrder, UndoRecordsSortByCmperPartMaskThenIncident)
{
    struct Case {
        OtherUndoRecord a;
        OtherUndoRecord b;
        int sign;
    };
    // In the first three rows the later fields point the other way, so the earlier field must
    // decide alone. Cmpers compare unsigned, or 0xFFFF would sort as -1 before 1; parts compare
    // signed, with -1 before 0. The last row shows that one deletion is not enough to reverse the
    // incident order.
    const Case cases[] = {
        {UndoRecord(1, 5, 1, 9, 3), UndoRecord(0xFFFF, 0, 0, 0, 3), -1},
        {UndoRecord(3, -1, 1, 9, 3), UndoRecord(3, 0, 0, 0, 3), -1},
        {UndoRecord(3, 0, 0, 9, 3), UndoRecord(3, 0, 1, 0, 3), -1},
        {UndoRecord(3, 0, 0, 2, 3), UndoRecord(3, 0, 0, 5, 3), -1},
        {UndoRecord(3, 0, 0, 5, 2), UndoRecord(3, 0, 0, 2, 2), -1},  // two deletions: descending
        {UndoRecord(3, 0, 0, 2, 2), UndoRecord(3, 0, 0, 5, 1), -1},
    };
    for (const Case& c : cases) {
        // With sign -1 the factor is 1, so the product keeps the comparison's own sign. Swapping
        // the arguments must flip it, as a sort relies on that.
        EXPECT_LT(CompareOtherUndoRecords(c.a, c.b) * -c.sign, 0) << c.a.key.cmp1 << "/" << c.a.key.incident;
        EXPECT_GT(CompareOtherUndoRecords(c.b, c.a) * -c.sign, 0);
    }
    EXPECT_EQ(CompareOtherUndoRecords(cases[0].a, cases[0].a), 0);
}

TEST(OtherRecordOrder, Tag164SwapStaysInsideTheRecords)
{
    // Two records (24 bytes) followed by bytes that are not the image's.
    uint8_t bytes[200];
    // Each byte holds its own index, so a swapped pair reads 1, 0 and an untouched byte equals its
    // position.
    for (int i = 0; i < 200; ++i)
        bytes[i] = uint8_t(i);
    SwapTag164Block(bytes, 24);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    for (int i = 24; i < 200; ++i)
        ASSERT_EQ(bytes[i], uint8_t(i)) << i;
    // A whole block of 98 words: word 28 and words 71 to 94 stay.
    uint8_t block[196];
    for (int i = 0; i < 196; ++i)
        block[i] = uint8_t(i);
    SwapTag164Block(block, 196);
    EXPECT_EQ(block[56], 56);    // word 28
    EXPECT_EQ(block[57], 57);
    EXPECT_EQ(block[58], 59);    // word 29 swapped
    // Word n lies at bytes 2n and 2n + 1. The second half starts at byte 66, which is word 33, and
    // 33 + 28 gives word 61 at byte 122.
    EXPECT_EQ(block[66 + 56], 66 + 56);  // word 61 (28 of the second half) stays
    EXPECT_EQ(block[142], 142);  // word 71 stays
    EXPECT_EQ(block[132], 133);  // word 66 swapped
    EXPECT_EQ(block[190], 191);  // word 95 swapped
}

namespace {

// Counts living objects through both constructors and the destructor. No move constructor is
// generated, so a move runs the counted copy constructor too.
struct Counted {
    static int alive;
    int value = 0;
    Counted() { ++alive; }
    Counted(const Counted& o) : value(o.value) { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

}  // namespace

TEST(SmartPointers, CopiesOwnTheirOwnObjects)
{
    {
        // The inner block ends the life of everything in it before the final count is checked.
        Counted original;
        original.value = 3;
        // Copies the object rather than adopting it. The original lives on the stack, so a pointer
        // that took it over would delete memory it must not.
        StvSmartPtr<Counted> a(&original);
        StvSmartPtr<Counted>* copy = new StvSmartPtr<Counted>(a);
        EXPECT_NE(copy->Get(), a.Get());
        delete copy;
        EXPECT_EQ(a->value, 3);
        StvSmartPtr<Counted> empty;
        EXPECT_FALSE(empty);
        StvStrictSmartPtr<Counted> strict;
        // A default strict pointer makes its own object, where the plain one above starts empty.
        EXPECT_TRUE(strict);
        STVLIST<StvStrictSmartPtr<Counted>> list;
        list.SetCount(3, false);  // each new slot holds a new object
        // Two are the original and the copy held by a, three the list slots, one the strict
        // pointer; empty adds none. Here SetCount counts elements, not bytes.
        EXPECT_EQ(Counted::alive, 2 + 3 + 1);
        list.SetCount(1, false);
        // Shrinking must destroy the objects of the two dropped slots at once, not when the list
        // goes away.
        EXPECT_EQ(Counted::alive, 2 + 1 + 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace other_inci_list_test
