/*
 * These tests put the same questions to a loaded staff list and to its stored records, which must
 * agree on slots, staves and counts. The fixture fills an in-memory document before each test, and
 * tests without one show that lists then read as empty. The last test covers stored system
 * records. Throughout, a failed lookup answers 0 and a failed load resets the object, so no
 * earlier values survive.
 */
#include <gtest/gtest.h>

#include "velmar/layout/document_in_memory.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_system_spec.h"

namespace iulist_test {

namespace {

constexpr int16_t kNonStaffStaff = 31999;

// List 0 shows staves 3, 1, 2; list 65400 its placeholder, a non-staff slot,
// then the same staves.
class StaffLists : public ::testing::Test {
protected:
    // The order of the calls fixes the slot numbers: in list 65400 the placeholder is slot 1, the
    // non-staff slot 2, and staves 3, 1 and 2 are slots 3 to 5.
    void SetUp() override
    {
        document.AppendSlots(kScoreIUList, {3, 1, 2});
        document.AppendSlot(kFirstReservedIUList, kInstSlotPlaceholder);
        document.AppendSlot(kFirstReservedIUList, kNonStaffStaff, kInstSlotNonStaff);
        document.AppendSlots(kFirstReservedIUList, {3, 1, 2});
    }
    DocumentInMemory document;
};

}  // namespace

TEST(InstUsed, ANewSlotCoversTheWholePiece)
{
    // Unlike the zeroed fields, the range starts out filled, from the start of measure 1 to the
    // last possible position.
    const INSTUSED slot;
    EXPECT_EQ(slot.inst, 0);
    EXPECT_EQ(slot.slotKind, 0);
    EXPECT_EQ(slot.separ, 0);
    EXPECT_EQ(slot.range.start, MeasPos(1, 0));
    EXPECT_EQ(slot.range.end, MeasPos(kLastMeasure, kEndOfMeasure));
}

TEST_F(StaffLists, LoadedListAnswersSlotAndStaffLookups)
{
    const IULIST list(kFirstReservedIUList);
    EXPECT_EQ(list.GetID(), kFirstReservedIUList);
    EXPECT_EQ(list.GetCount(), 5);
    // A slot is found only if its kind matches: slot 2 answers as any kind or as non-staff, but
    // gives 0 when a staff is asked for. Slots 6, 0 and -1 lie outside the five and give 0 too.
    struct Case {
        int32_t slot;
        int16_t kind;
        int16_t staff;
    } const cases[] = {
        {1, kAnySlotKind, kInstSlotPlaceholder},
        {2, kAnySlotKind, kNonStaffStaff},
        {2, kInstSlotNonStaff, kNonStaffStaff},
        {2, kInstSlotStaff, 0},
        {3, kInstSlotStaff, 3},
        {5, kAnySlotKind, 2},
        {6, kAnySlotKind, 0},
        {0, kAnySlotKind, 0},
        {-1, kAnySlotKind, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.GetInstFromSlot(c.slot, c.kind), c.staff) << "slot " << c.slot << " kind " << c.kind;
        EXPECT_EQ(GetInstFromSlot(kFirstReservedIUList, c.slot, c.kind), c.staff)
            << "stored slot " << c.slot << " kind " << c.kind;
    }
    // The optional last argument receives the whole slot, so the caller can learn its kind even
    // when asking for any.
    INSTUSED out;
    EXPECT_EQ(list.GetInstFromSlot(2, kAnySlotKind, &out), kNonStaffStaff);
    EXPECT_TRUE(out.IsNonStaffSlot());

    // Slot numbers include the two leading slots: staff 1 is slot 4 here but slot 2 in list 0.
    EXPECT_EQ(list.GetSlotFromInst(1), 4);
    EXPECT_EQ(list.GetSlotFromInst(kNonStaffStaff, kInstSlotStaff), 0);
    EXPECT_EQ(list.GetSlotFromInst(kNonStaffStaff, kInstSlotNonStaff), 2);
    EXPECT_EQ(GetSlotFromInst(kScoreIUList, 2, kInstSlotStaff), 3);
    EXPECT_EQ(GetSlotFromInst(kScoreIUList, 7), 0);

    EXPECT_EQ(list.CountSlots(), 5);
    EXPECT_EQ(list.CountSlots(kInstSlotNonStaff), 1);
    EXPECT_EQ(CountInstSlots(kScoreIUList, kAnySlotKind), 3);
    // A list that was never stored counts as empty rather than failing.
    EXPECT_EQ(CountInstSlots(44, kAnySlotKind), 0);
}

TEST_F(StaffLists, ListsAreReadInTheCurrentPart)
{
    // The part is a global consulted when a list loads, so each list is constructed after the
    // assignment.
    CurrentPartID = 1;  // a linked part with no lists of its own
    EXPECT_EQ(IULIST(kScoreIUList).GetCount(), 0);
    CurrentPartID = 0x8001;  // names no part: the score
    EXPECT_EQ(IULIST(kScoreIUList).GetCount(), 3);
}

TEST(StaffListsWithoutDocument, EveryListIsEmpty)
{
    EXPECT_EQ(IULIST(kScoreIUList).GetCount(), 0);
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 1), 0);
    INSTUSED slot;
    // Set beforehand to show that a failed load clears the slot instead of leaving the 5 in it.
    slot.inst = 5;
    EXPECT_FALSE(slot.Load(kScoreIUList, 0));
    EXPECT_EQ(slot.inst, 0);
}

TEST(ReservedLists, AreTheNineViewLists)
{
    // The range includes both ends, 65400 and 65408; the ids on either side are ordinary.
    struct Case {
        uint16_t id;
        bool special;
    } const cases[] = {{0, false}, {65399, false}, {65400, true}, {65404, true}, {65408, true}, {65409, false},
                       {65528, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSpecialInstListId(c.id), c.special) << c.id;
}

TEST(StaffSystemSpecs, LoadReadsTheStoredSystemOrResets)
{
    const StaffSystemSpec fresh;
    EXPECT_EQ(fresh.staveflag, 1);
    EXPECT_EQ(fresh.staffHeight, 1536);
    EXPECT_EQ(fresh.system, 0);

    DocumentInMemory document;
    // The end measure is exclusive: 5 to 9 holds measures 5 through 8.
    document.StoreSystem(3, 5, 9);
    const StaffSystemSpec system(3);
    EXPECT_EQ(system.system, 3);
    EXPECT_EQ(system.mestart, 5);
    EXPECT_EQ(system.mend, 9);
    EXPECT_TRUE(system.ContainsMeasure(5));
    EXPECT_TRUE(system.ContainsMeasure(8));
    EXPECT_FALSE(system.ContainsMeasure(9));

    // Loaded from system 3 first, so that the failed load of system 4 has real values to clear. It
    // returns to the defaults of a new object, with 1536 and 1 rather than zeros, and contains no
    // measure, not even its start of 0.
    StaffSystemSpec missing(3);
    EXPECT_FALSE(missing.Load(4));
    EXPECT_EQ(missing.system, 0);
    EXPECT_EQ(missing.mestart, 0);
    EXPECT_EQ(missing.staffHeight, 1536);
    EXPECT_EQ(missing.staveflag, 1);
    EXPECT_FALSE(missing.ContainsMeasure(0));
}

}  // namespace iulist_test
