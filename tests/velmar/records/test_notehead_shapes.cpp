// Notehead shape lists of staves and staff styles: loading from the stored
// columns with the document defaults, storing, accessors and comparison.
#include <gtest/gtest.h>

#include "records_fixture.h"
#include "velmar/records/notehead_options.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/records/notehead_shapes.h"

namespace notehead_shapes_test {

namespace {

constexpr uint16_t kStaff = 4;

// Writes one incidence directly, without going through NOTESHAPES_LIST::Save, so a test can store
// columns that Save would not write. An incidence has room for five words, and the caller must not
// pass more. A failed ASSERT leaves only this helper; the calling test goes on.
void StoreIncidence(uint16_t tag, uint16_t id, uint16_t column, int16_t incident, std::initializer_list<int16_t> words)
{
    // Cleared first, so words that are not given are 0, which means no character.
    DETAILBLOCK block{};
    int i = 0;
    for (int16_t w : words)
        block.words[i++] = w;
    ASSERT_TRUE(SaveDetailRecord(tag, id, column, incident, &block));
}

// The default characters are global options and not part of a list. They are reset before and
// after each test, because one test loads others from its document.
class NoteheadShapes : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        ResetNoteheadOptions();
    }
    void TearDown() override
    {
        ResetNoteheadOptions();
        HookedDocumentTest::TearDown();
    }
};

}  // namespace

// Each limit is tested at its value and just below: 8192 is still column 0, and 8191 is column 1.
// Below 2048 everything falls into column 3, including 0.
TEST(NoteShapesColumns, DurationPicksTheColumn)
{
    const struct {
        int32_t duration;
        uint16_t column;
    } cases[] = {{16384, 0}, {8192, 0}, {8191, 1}, {4096, 1}, {4095, 2}, {2048, 2}, {2047, 3}, {256, 3}, {0, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(NoteShapesColumnForDuration(c.duration), c.column) << c.duration;
}

TEST_F(NoteheadShapes, WithoutRecordsEveryEntryHoldsTheDefaultsAndTheFlagIsKept)
{
    NOTESHAPES_LIST list;
    // Set beforehand, because without a flag record Load must leave the flag as it was.
    list.SetFlag(true);
    ASSERT_TRUE(list.Load(kStaffNoteShapesTag, kStaff));
    ASSERT_EQ(list.GetCount(), 101);
    EXPECT_TRUE(list.GetFlag());
    for (int32_t i = 0; i < 101; ++i) {
        // The index into chars is the stored column: 0 double whole, 1 whole, 2 half, 3 quarter.
        EXPECT_EQ(list.GetItems()[i].chars[0], 87);
        EXPECT_EQ(list.GetItems()[i].chars[1], 119);
        EXPECT_EQ(list.GetItems()[i].chars[2], 250);
        EXPECT_EQ(list.GetItems()[i].chars[3], 207);
    }
}

TEST_F(NoteheadShapes, ColumnIncidencesFillConsecutiveEntries)
{
    StoreIncidence(kStaffNoteShapesTag, kStaff, 0, 0, {201, 202, 0, 0, 0});
    // Zero words take up no entry. The first incidence gives two characters, so 203 goes to entry
    // 2 and not to entry 5, where a fixed five per incidence would put it.
    StoreIncidence(kStaffNoteShapesTag, kStaff, 0, 1, {203, 0, 0, 0, 0});
    NOTESHAPES_LIST list;
    ASSERT_TRUE(list.Load(kStaffNoteShapesTag, kStaff));
    EXPECT_EQ(list.GetDwholeChar(0), 201);
    EXPECT_EQ(list.GetDwholeChar(1), 202);
    EXPECT_EQ(list.GetDwholeChar(2), 203);
    for (int32_t i = 3; i < 101; ++i)
        EXPECT_EQ(list.GetDwholeChar(i), 87) << i;
    // Columns are filled independently, so the entries with a stored double whole character keep
    // the defaults in the other three.
    for (int32_t i = 0; i <= 2; ++i) {
        EXPECT_EQ(list.GetWholeChar(i), 119);
        EXPECT_EQ(list.GetHalfChar(i), 250);
        EXPECT_EQ(list.GetQuarterChar(i), 207);
    }
}

TEST_F(NoteheadShapes, DefaultsFollowTheDocumentOptions)
{
    // The option record lists the characters from quarter to double whole, the reverse of the
    // column order, and starts at word 1.
    int16_t option[6] = {0, 301, 302, 303, 304, 0};
    ASSERT_TRUE(SaveOtherRecord(20, 0xFFFE, 0, option));
    // Saving the record does not change the options in use. They have to be loaded before the
    // list, which fills its entries from them.
    LoadNoteheadOptions();
    NOTESHAPES_LIST list;
    ASSERT_TRUE(list.Load(kStaffStyleNoteShapesTag, 2));
    EXPECT_EQ(list.GetQuarterChar(50), 301);
    EXPECT_EQ(list.GetHalfChar(50), 302);
    EXPECT_EQ(list.GetWholeChar(50), 303);
    EXPECT_EQ(list.GetDwholeChar(50), 304);
}

TEST_F(NoteheadShapes, CharactersBeyondTheLastEntryAreNotRead)
{
    // 21 full incidences: 105 characters, 1000 upward.
    for (int16_t e = 0; e < 21; ++e)
        StoreIncidence(kStaffNoteShapesTag, kStaff, 3, e,
                       {int16_t(1000 + 5 * e), int16_t(1001 + 5 * e), int16_t(1002 + 5 * e), int16_t(1003 + 5 * e),
                        int16_t(1004 + 5 * e)});
    // A list has 101 entries, 0 to 100. The last incidence holds 1100 to 1104, of which only 1100
    // still has a place; the other four are dropped.
    NOTESHAPES_LIST list;
    ASSERT_TRUE(list.Load(kStaffNoteShapesTag, kStaff));
    ASSERT_EQ(list.GetCount(), 101);
    EXPECT_EQ(list.GetQuarterChar(0), 1000);
    EXPECT_EQ(list.GetQuarterChar(100), 1100);
}

// The flag is the first word of column 4, and any non-zero value sets it. A stored 0 clears it,
// unlike a missing record, which leaves it alone.
TEST_F(NoteheadShapes, FlagRecordSetsTheFlag)
{
    const struct {
        int16_t stored;
        bool flag;
    } cases[] = {{0, false}, {1, true}, {5, true}};
    for (const auto& c : cases) {
        StoreIncidence(kStaffNoteShapesTag, kStaff, 4, 0, {c.stored, 0, 0, 0, 0});
        NOTESHAPES_LIST list;
        // Starting from the opposite value proves that the result comes from the record.
        list.SetFlag(!c.flag);
        ASSERT_TRUE(list.Load(kStaffNoteShapesTag, kStaff));
        EXPECT_EQ(list.GetFlag(), c.flag) << c.stored;
    }
}

TEST_F(NoteheadShapes, SaveStoresEachColumnUpToItsFirstZero)
{
    NOTESHAPES_LIST list;
    // A new list has no entries, and the setters do nothing without them, so it is loaded first
    // even though nothing is stored.
    ASSERT_TRUE(list.Load(kStaffNoteShapesTag, kStaff));
    for (int32_t i = 0; i < 101; ++i)
        list.SetDwholeChar(i, uint16_t(500 + i));
    // The 0 is written straight into the entry and ends column 0 there for Save. Seven characters
    // remain, which at five per incidence need two.
    list.GetItems()[7].chars[0] = 0;
    list.SetFlag(true);
    ASSERT_TRUE(list.Save(kStaffNoteShapesTag, kStaff));

    // Entries 0 to 6 of column 0: two incidences, the second holding 505, 506.
    EXPECT_EQ(CountDetailIncidents(kStaffNoteShapesTag, kStaff, 0), 2);
    DETAILBLOCK block{};
    ASSERT_TRUE(LoadDetailRecord(kStaffNoteShapesTag, kStaff, 0, 1, &block, nullptr));
    EXPECT_EQ(block.words[0], 505);
    EXPECT_EQ(block.words[1], 506);
    EXPECT_EQ(block.words[2], 0);
    // The other columns hold all 101 defaults: 21 incidences.
    EXPECT_EQ(CountDetailIncidents(kStaffNoteShapesTag, kStaff, 1), 21);
    EXPECT_EQ(CountDetailIncidents(kStaffNoteShapesTag, kStaff, 3), 21);
    ASSERT_TRUE(LoadDetailRecord(kStaffNoteShapesTag, kStaff, 4, 0, &block, nullptr));
    EXPECT_EQ(block.words[0], 1);

    NOTESHAPES_LIST reloaded;
    ASSERT_TRUE(reloaded.Load(kStaffNoteShapesTag, kStaff));
    EXPECT_TRUE(reloaded.GetFlag());
    EXPECT_EQ(reloaded.GetDwholeChar(6), 506);
    EXPECT_EQ(reloaded.GetDwholeChar(7), 87);
    // Entry 8 held 508 before saving, but it came after the 0 and falls back to the default.
    EXPECT_EQ(reloaded.GetDwholeChar(8), 87) << "entries after the first 0 are not stored";
}

TEST_F(NoteheadShapes, SavingAShorterColumnDeletesTheIncidencesBeyond)
{
    for (int16_t e = 0; e < 4; ++e)
        StoreIncidence(kStaffNoteShapesTag, kStaff, 2, e, {1, 2, 3, 4, 5});
    NOTESHAPES_LIST list;
    ASSERT_TRUE(list.Load(kStaffNoteShapesTag, kStaff));
    // Three characters remain in front of the 0, so one incidence is enough and the other three
    // must be deleted. If they stayed, the next Load would append their characters from entry 3
    // on.
    list.GetItems()[3].chars[2] = 0;
    ASSERT_TRUE(list.Save(kStaffNoteShapesTag, kStaff));
    EXPECT_EQ(CountDetailIncidents(kStaffNoteShapesTag, kStaff, 2), 1);
}

TEST_F(NoteheadShapes, EmptyListStoresNothing)
{
    NOTESHAPES_LIST list;
    // With no entries Save returns false and does not write the flag either, which is why the loop
    // includes column 4.
    EXPECT_FALSE(list.Save(kStaffNoteShapesTag, kStaff));
    for (uint16_t c = 0; c <= 4; ++c)
        EXPECT_EQ(CountDetailIncidents(kStaffNoteShapesTag, kStaff, c), 0) << c;
}

TEST_F(NoteheadShapes, AccessorsOutsideTheListAnswerTheDocumentDefault)
{
    NOTESHAPES_LIST empty;
    EXPECT_EQ(empty.GetQuarterChar(0), 207);
    empty.SetQuarterChar(0, 9);  // no storage: nothing happens
    EXPECT_EQ(empty.GetCount(), 0);

    NOTESHAPES_LIST list;
    ASSERT_TRUE(list.Load(kStaffNoteShapesTag, kStaff));
    // Entries run from 0 to 100, so 101 and -1 are both outside. Setting them is ignored and
    // reading them gives the default.
    list.SetQuarterChar(101, 9);
    list.SetQuarterChar(-1, 9);
    EXPECT_EQ(list.GetQuarterChar(101), 207);
    EXPECT_EQ(list.GetQuarterChar(-1), 207);
    list.SetHalfChar(10, 0);
    EXPECT_EQ(list.GetHalfChar(10), 250) << "a 0 word answers the default";
    list.SetHalfChar(10, 77);
    EXPECT_EQ(list.GetHalfChar(10), 77);
    // Column 4 exists in storage, where it holds the flag, but it is not a shape column and has no
    // default to answer.
    EXPECT_EQ(list.GetChar(10, 4), 0) << "no fifth column";
}

TEST_F(NoteheadShapes, DeleteRemovesColumnsAndFlagSoANewStyleStartsClear)
{
    NOTESHAPES_LIST list;
    ASSERT_TRUE(list.Load(kStaffStyleNoteShapesTag, 3));
    list.SetWholeChar(0, 333);
    list.SetFlag(true);
    ASSERT_TRUE(list.Save(kStaffStyleNoteShapesTag, 3));
    // The flag column has to go along with the shapes. A flag left behind would be picked up by
    // the next style stored under the same number.
    ASSERT_TRUE(DeleteNoteShapes(kStaffStyleNoteShapesTag, 3));
    for (uint16_t c = 0; c <= 4; ++c)
        EXPECT_EQ(CountDetailIncidents(kStaffStyleNoteShapesTag, 3, c), 0) << c;

    NOTESHAPES_LIST fresh;
    ASSERT_TRUE(fresh.Load(kStaffStyleNoteShapesTag, 3));
    EXPECT_FALSE(fresh.GetFlag());
    EXPECT_EQ(fresh.GetWholeChar(0), 119);
    EXPECT_FALSE(DeleteNoteShapes(kStaffStyleNoteShapesTag, 3)) << "nothing left to delete";
}

TEST_F(NoteheadShapes, EqualityComparesEntriesButNotTheFlag)
{
    NOTESHAPES_LIST a;
    NOTESHAPES_LIST b;
    EXPECT_TRUE(a.Equals(b)) << "two empty lists";
    ASSERT_TRUE(a.Load(kStaffNoteShapesTag, kStaff));
    EXPECT_FALSE(a.Equals(b)) << "entry counts differ";
    ASSERT_TRUE(b.Load(kStaffNoteShapesTag, kStaff));
    // The flags are made to differ on purpose, so the equality below can rest on the entries
    // alone.
    b.SetFlag(!a.GetFlag());
    EXPECT_TRUE(a.Equals(b));
    // Changing the very last entry shows that the comparison runs to the end of the list.
    b.SetQuarterChar(100, 1);
    EXPECT_FALSE(a.Equals(b));
}

TEST_F(NoteheadShapes, StaffAndStyleTagsAreKeptApart)
{
    // Number 1 and column 1 are the same for the staff and the style, so only the tag separates
    // the two records.
    StoreIncidence(kStaffNoteShapesTag, 1, 1, 0, {400, 0, 0, 0, 0});
    NOTESHAPES_LIST style;
    ASSERT_TRUE(style.Load(kStaffStyleNoteShapesTag, 1));
    EXPECT_EQ(style.GetWholeChar(0), 119);
    NOTESHAPES_LIST staff;
    ASSERT_TRUE(staff.Load(kStaffNoteShapesTag, 1));
    EXPECT_EQ(staff.GetWholeChar(0), 400);
}

}  // namespace notehead_shapes_test
