// The kinds of entry attachments and the tuplet definitions kept on entries.
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/layout/tuplet_def.h"

namespace entry_detail_kinds_test {

// Checks how entry flag bits, detail record tags and selection bytes map to one another, and then
// how the records behave in a document. The first three tests work on the table and on plain
// tuplet arithmetic without a document; those on EntryDetailStore first store an entry, because
// its number is the key for every detail record they create, query or delete.
TEST(EntryDetailKinds, TagLooksUpTheSelectionByteOfItsKind)
{
    uint8_t selection[kEntryDetailKindCount] = {};
    for (int32_t k = 0; k < kEntryDetailKindCount; ++k)
        selection[k] = uint8_t(0x10 + k);
    struct Case {
        uint16_t tag;
        uint8_t expected;
    } cases[] = {{1072, 0x1A}, {1044, 1}, {1058, 0x10}, {1036, 0x16}, {1070, 0x1D}, {1037, 0x19}, {0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(DetailKindFlagForTag(selection, c.tag), c.expected) << c.tag;
}

TEST(EntryDetailKinds, TableEndsWithAZeroRow)
{
    const EntryDetailKind* rows = GetEntryDetailKinds();
    EXPECT_EQ(rows[kEntryDetailKindCount].entryFlagMask, 0u);
    EXPECT_EQ(rows[kEntryDetailKindCount].flags2Mask, 0u);
    uint32_t union_ = 0;
    // The union leaves out row 0 and the tuplet row. A mask that several rows share counts once,
    // so the total shows which bits are covered but not how many rows use each.
    for (int32_t k = 1; k < kEntryDetailKindCount; ++k) {
        if (k != kDetailKindTuplets)
            union_ |= rows[k].entryFlagMask;
    }
    EXPECT_EQ(union_, 0x3254C0u);
}

TEST(TupletDefinition, SetFromDurationsFindsTheUnits)
{
    // The two durations are split into a common unit: 1536 against 1024 gives 3 of 512 in the time
    // of 2 of 512. Zero durations give zero counts with a unit of 64, so the units never come out
    // as 0 here.
    struct Case {
        int32_t span, reference;
        int16_t tupNum, tupSymDur, refNum, refDur;
    } cases[] = {{1536, 1024, 3, 512, 2, 512}, {2560, 2048, 5, 512, 4, 512}, {0, 0, 0, 64, 0, 64}};
    for (const Case& c : cases) {
        TupletDef def;
        def.SetFromDurations(c.span, c.reference);
        EXPECT_EQ(def.tupNum, c.tupNum) << c.span;
        EXPECT_EQ(def.tupSymDur, c.tupSymDur) << c.span;
        EXPECT_EQ(def.refNum, c.refNum) << c.span;
        EXPECT_EQ(def.refDur, c.refDur) << c.span;
    }
}

class EntryDetailStore : public RecordAccessDocument {
protected:
    int32_t NewEntry()
    {
        ENTRYREC record;
        record.flags = kEntryValid;
        return StoreEntry(0, &record);
    }
};

TEST_F(EntryDetailStore, KindsAnswerFromTheStoredRecords)
{
    const int32_t entry = NewEntry();
    const int16_t payload[5] = {1, 0, 0, 0, 0};
    ASSERT_GE(CreateEntryDetailRecord(1051, entry, payload), 0);
    ASSERT_GE(CreateEntryDetailRecord(1036, entry, payload), 0);
    EXPECT_TRUE(EntryHasDetailsOfKind(kDetailKindLyrics, entry));
    EXPECT_TRUE(EntryHasDetailsOfKind(kDetailKindCrossStaff, entry));
    EXPECT_FALSE(EntryHasDetailsOfKind(7, entry));
    EXPECT_FALSE(EntryHasDetailsOfKind(kDetailKindTuplets, entry));
    EXPECT_FALSE(EntryHasDetailsOfKind(14, entry));
    int16_t note[5] = {};
    // The first payload word is the note id, 1 here, so note 1 is found at incident 0 and asking
    // for note 2 gives a negative result.
    EXPECT_EQ(LoadCrossStaffNote(entry, 1, note), 0);
    EXPECT_LT(LoadCrossStaffNote(entry, 2, note), 0);
}

TEST_F(EntryDetailStore, DeletingByTheSecondFlagWordRemovesEntryMarks)
{
    const int32_t entry = NewEntry();
    const int16_t payload[5] = {};
    ASSERT_GE(CreateEntryDetailRecord(1064, entry, payload), 0);
    ASSERT_GE(CreateEntryDetailRecord(1009, entry, payload), 0);
    // The first-word mask is 0, so only kinds chosen by the second flag word are deleted and tag
    // 1009 survives.
    DeleteEntryDetailsByFlags(entry, 0, 0x0020);
    EXPECT_FALSE(EntryDetailRecordExists(1064, entry, 0));
    EXPECT_TRUE(EntryDetailRecordExists(1009, entry, 0));
}

TEST_F(EntryDetailStore, TupletsOfAnEntryAreCountedAndReplaced)
{
    const int32_t entry = NewEntry();
    TupletDef first;
    first.SetFromDurations(1536, 1024);
    TupletDef second;
    second.SetFromDurations(2560, 2048);
    ASSERT_EQ(first.CreateForEntry(entry), 0);
    ASSERT_EQ(second.CreateForEntry(entry), 1);
    // One tuplet definition fills three incidents, so two make 6, while the count returned by Load
    // below is in definitions and gives 2.
    EXPECT_EQ(CountEntryDetailIncidents(kTupletDefTag, entry), 6);
    TupletDef loaded;
    int16_t count = 0;
    ASSERT_TRUE(loaded.Load(entry, 1, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(loaded, second);
    loaded.tupNum = 7;
    ASSERT_TRUE(loaded.Save(entry, 1, false, 0));
    EXPECT_EQ(TupletDef(entry, 1).tupNum, 7);
    EXPECT_FALSE(loaded.Save(entry, -1, false, 0));
    // Indexes 0 and 1 exist, so 2 is past the end; the count pointer may be null.
    EXPECT_FALSE(TupletDef().Load(entry, 2, nullptr));
    // Takes out all three incidents of definition 0, leaving the 3 that belong to the other.
    ASSERT_TRUE(DeleteEntryTuplet(entry, 0));
    EXPECT_EQ(CountEntryDetailIncidents(kTupletDefTag, entry), 3);
}

}  // namespace entry_detail_kinds_test
