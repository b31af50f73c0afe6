// Frame holders in their three layouts, clef lists and the shared-list repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/db/record_access.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold_blocks.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/db/record_access_other.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/gfhold_pre2k4v14.h"
#include "velmar/layout/gfhold_pre98b5.h"
#include "velmar/layout/gfhold_repair.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/shown_clef.h"
#include "win32/winuser.h"

namespace frame_holders_test {

namespace {

// The 14 stored bytes of the current layout as seven words.
void StoreWords(uint16_t staff, uint16_t measure, std::initializer_list<int16_t> words)
{
    // The holder's seven words are spread over two incidences of five words, so the buffer holds
    // ten: words 0 to 4 go to incidence 0, words 5 and 6 open incidence 1, and the last three stay
    // zero. A list longer than ten values would overrun the buffer.
    int16_t w[10] = {};
    int i = 0;
    for (int16_t v : words)
        w[i++] = v;
    // A failed ASSERT returns from this helper alone; the calling test runs on with whatever was
    // stored so far.
    ASSERT_TRUE(SaveDetailRecord(kFrameHolderTag, staff, measure, 0, w));
    ASSERT_TRUE(SaveDetailRecord(kFrameHolderTag, staff, measure, 1, w + 5));
}

std::vector<int16_t> StoredWords(uint16_t staff, uint16_t measure)
{
    int16_t w[10] = {};
    LoadDetailRecord(kFrameHolderTag, staff, measure, 0, w, nullptr);
    LoadDetailRecord(kFrameHolderTag, staff, measure, 1, w + 5, nullptr);
    // Words 7 to 9 pad the second incidence and are cut off, so expected vectors have seven
    // entries in stored order: clef, flags, clef size, four frames.
    return std::vector<int16_t>(w, w + 7);
}

CLEFENUM Change(int16_t clef, int16_t vdu, uint16_t flags = 0)
{
    CLEFENUM entry;
    entry.clef = clef;
    entry.clefVdu = vdu;
    entry.flags = flags;
    return entry;
}

void StoreList(uint16_t id, std::initializer_list<CLEFENUM> entries)
{
    // Entries are saved in the order given, without Normalize, so a caller that needs them sorted
    // by position must pass them that way.
    CLEFLIST list;
    for (const CLEFENUM& e : entries)
        list.Add(e);
    list.Save(id);
}

// A holder with a clef list, saved at the key.
void StoreHolderWithList(uint16_t staff, uint16_t measure, int16_t listId)
{
    GFHOLD holder;
    // With this bit set the clef word is read as the id of a clef list, not as a clef.
    holder.flag = kFrameHolderHasClefList;
    holder.clef = listId;
    // Gives each key its own frame number, for example 203 for staff 2, measure 3, so that holders
    // sharing a list still differ from each other.
    holder.frames[0] = int16_t(staff * 100 + measure);
    ASSERT_TRUE(holder.Save(staff, measure));
}

// The clef options, the scripted message box answers and the message box log are global state that
// outlives a test. They are therefore reset on both sides of each test, inside the lifetime of the
// base class's document.
class FrameHolders : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetClefAndTabOptions();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        ResetClefAndTabOptions();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        RecordAccessDocument::TearDown();
    }
};

}  // namespace

TEST_F(FrameHolders, StoredClefSizeZeroLoadsAsTheDocumentOption)
{
    struct Case {
        int16_t stored;
        int16_t option;
        int16_t loaded;
    };
    // A stored 0 means that no size was given and the option fills in: the default gives 75, an
    // option of 60 gives 60. A stored 80 wins over the option.
    const Case cases[] = {{0, kDefaultClefChangePercent, 75}, {80, kDefaultClefChangePercent, 80}, {0, 60, 60}};
    for (const Case& c : cases) {
        // The option has to be set before the holder is built and loaded, because both the
        // constructor and Load read it.
        ClefChangePercent = c.option;
        StoreWords(1, 2, {3, 0x0001, c.stored, 11, 0, 13, 0});
        GFHOLD holder;
        ASSERT_TRUE(holder.Load(1, 2));
        EXPECT_EQ(holder.clefPercent, c.loaded);
        EXPECT_EQ(holder.clef, 3);
        // frames[2] is word 5, the first word of the second incidence, so this also proves that
        // both incidences were read. Frames 11, 0, 13, 0 count as two, since a zero frame is an
        // empty layer.
        EXPECT_EQ(holder.frames[2], 13);
        EXPECT_EQ(holder.CountFrames(), 2);
        GFHOLD_pre2K4v14 older;  // the clef size is the last word there
        ASSERT_TRUE(older.Load(1, 2));
        // The older layout has its frames straight after the flags, so the word that is the clef
        // size now is its frames[0]. Its own size is word 6, stored as 0 here, and so becomes the
        // option.
        EXPECT_EQ(older.frames[0], c.stored);
        EXPECT_EQ(older.clefPercent, c.option);
    }
    // The last case left the option at 60, and a fresh holder takes its size from the option
    // rather than from a constant.
    EXPECT_EQ(GFHOLD().clefPercent, 60);
    ResetClefAndTabOptions();
    EXPECT_EQ(GFHOLD().clefPercent, kDefaultClefChangePercent);
}

TEST_F(FrameHolders, AShortOrMissingRecordLoadsAsTheEmptyHolder)
{
    int16_t w[5] = {4, 1, 80, 7, 0};
    ASSERT_TRUE(SaveDetailRecord(kFrameHolderTag, 1, 2, 0, w));  // incidence 1 missing
    GFHOLD holder;
    // A leftover value in the holder shows that a failed Load resets it to the empty state instead
    // of leaving the old contents.
    holder.frames[3] = 9;
    EXPECT_FALSE(holder.Load(1, 2));
    EXPECT_TRUE(holder.IsEqual(GFHOLD()));
    EXPECT_FALSE(holder.Load(5, 5));
    EXPECT_FALSE(holder.LoadForPart(1, 2, GetFrameHolderMgr()));
    // A null manager gives the same plain failure for this incomplete record.
    EXPECT_FALSE(holder.LoadForPart(1, 2, nullptr));
}

TEST_F(FrameHolders, HolderBytesAreWhatTheArrayReadOfTheirTwoIncidencesGives)
{
    // No incidence, the first alone, the second alone, both, and more than
    // both, in the score and in a part: the bytes come out as the array read
    // answers them (cleared first, what was there copied), and only a holder
    // with both incidences loads.
    const OTHERBLOCK definition{};
    // Part 1 gets its definition record before CurrentPartID is switched to it below.
    ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, 1, 0, &definition));
    for (int16_t part : {0, 1}) {
        CurrentPartID = uint16_t(part);
        for (int16_t measure = 1; measure <= 4; ++measure) {
            for (int16_t incident = 0; incident < 4; ++incident) {
                // Measure 1 has the first incidence alone, measure 2 the second alone, measure 3
                // both and measure 4 all four. Measures 0 and 5 stay without records and cover the
                // empty case in the read loop.
                const bool stored = (measure == 1 && incident == 0) || (measure == 2 && incident == 1) ||
                                    (measure == 3 && incident < 2) || measure == 4;
                if (!stored)
                    continue;
                // Each word encodes where it was written: part 1, measure 4, incidence 1, first
                // word gives 1000 + 400 + 10 + 1 = 1411. A word read from the wrong place can thus
                // be recognised.
                int16_t w[5];
                for (int16_t k = 0; k < 5; ++k)
                    w[k] = int16_t(1000 * part + 100 * measure + 10 * incident + k + 1);
                ASSERT_TRUE(SaveDetailRecord(kFrameHolderTag, 7, uint16_t(measure), incident, w));
            }
        }
    }
    for (int16_t part : {0, 1}) {
        CurrentPartID = uint16_t(part);
        for (int16_t measure = 0; measure <= 5; ++measure) {
            uint8_t bytes[kFrameHolderSize];
            uint8_t expected[kFrameHolderSize];
            // The fill pattern would survive in any byte that the holder read leaves untouched,
            // and the comparison with the array read would then fail.
            std::memset(bytes, 0xA5, sizeof bytes);
            // The array read answers with the number of bytes it found, so a holder is whole when
            // that equals the full holder size.
            const bool whole = LoadDetailArrayData(kFrameHolderTag, 7, uint16_t(measure), 0, expected,
                                                   kFrameHolderSize) == kFrameHolderSize;
            EXPECT_EQ(LoadFrameHolderBytes(7, uint16_t(measure), bytes), whole) << part << " " << measure;
            EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0) << part << " " << measure;
            if (measure != 2)  // a lone second incidence may be stored as the first
                EXPECT_EQ(whole, measure == 3 || measure == 4) << part << " " << measure;
        }
    }
    CurrentPartID = 0;
    uint8_t bytes[kFrameHolderSize];
    ASSERT_TRUE(LoadFrameHolderBytes(7, 4, bytes));
    int16_t words[7];
    std::memcpy(words, bytes, sizeof words);
    EXPECT_EQ(std::vector<int16_t>(words, words + 7), StoredWords(7, 4));
    // The remainder drops the part's 1000, leaving measure and incidence: 401 is the first word of
    // incidence 0 in measure 4, and 411 is the first word of incidence 1.
    EXPECT_EQ(words[0] % 1000, 401);
    EXPECT_EQ(words[5] % 1000, 411);
}

TEST_F(FrameHolders, HolderBytesReadAsTheArrayReadReadsThem)
{
    // Zero to three stored incidences: the holder's bytes, the answer and
    // what is left in the rest of the buffer match the general array read of
    // the same 14 bytes.
    for (int16_t stored = 0; stored <= 3; ++stored) {
        SCOPED_TRACE(stored);
        const uint16_t measure = uint16_t(10 + stored);
        for (int16_t incident = 0; incident < stored; ++incident) {
            // Incidence 0 holds 100 to 104, incidence 1 holds 200 to 204 and incidence 2 holds 300
            // to 304. The third must not reach the holder's bytes.
            int16_t w[5];
            for (int16_t i = 0; i < 5; ++i)
                w[i] = int16_t(100 * (incident + 1) + i);
            ASSERT_TRUE(SaveDetailRecord(kFrameHolderTag, 1, measure, incident, w));
        }
        // Both buffers are six bytes longer than a holder and start with the same pattern.
        // Comparing all 20 bytes also checks that the two reads treat the space behind the holder
        // alike.
        uint8_t expected[20];
        uint8_t bytes[20];
        std::memset(expected, 0xA5, sizeof expected);
        std::memset(bytes, 0xA5, sizeof bytes);
        const int32_t read = LoadDetailArrayData(kFrameHolderTag, 1, measure, 0, expected, kFrameHolderSize);
        EXPECT_EQ(LoadFrameHolderBytes(1, measure, bytes), read == kFrameHolderSize);
        EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
        // Two incidences are enough and a third does no harm. Reading again into the used buffer
        // gives the same answer.
        EXPECT_EQ(LoadFrameHolderBytes(1, measure, bytes), stored >= 2);
    }
}

TEST_F(FrameHolders, SaveWritesTwoIncidencesAndLoadForPartReadsThem)
{
    // Stale incidences from a longer record are put at the key first, so that Save has to cut the
    // record down to two as well as write its own.
    SaveDetailRecords(kFrameHolderTag, 4, 6, 0, 4, nullptr);  // four incidences of zeros
    GFHOLD holder;
    holder.clef = 2;
    holder.flag = 0x0041;
    holder.clefPercent = 90;
    holder.frames[1] = 17;
    ASSERT_TRUE(holder.Save(4, 6));
    EXPECT_EQ(CountDetailIncidents(kFrameHolderTag, 4, 6), 2);
    // frames[1] lands in word 4, the last word of incidence 0, which puts the 17 just before the
    // incidence boundary.
    EXPECT_EQ(StoredWords(4, 6), (std::vector<int16_t>{2, 0x41, 90, 0, 17, 0, 0}));
    GFHOLD back;
    ASSERT_TRUE(back.LoadForPart(4, 6, GetFrameHolderMgr()));
    EXPECT_TRUE(back.IsEqual(holder));
    EXPECT_TRUE(GFHOLD(4, 6).IsEqual(holder));
}

TEST_F(FrameHolders, SaveReplacingWritesOnlyChanges)
{
    GFHOLD holder;
    holder.frames[0] = 5;
    ASSERT_TRUE(holder.Save(1, 1));
    // Storing the holder marks the document as changed, so the state is put back before the check
    // that saving an identical holder writes nothing.
    CurrentDocumentDirtyState = kDocumentUnchanged;
    EXPECT_FALSE(holder.SaveReplacing(1, 1));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    holder.frames[1] = 6;
    EXPECT_TRUE(holder.SaveReplacing(1, 1));
    EXPECT_EQ(GFHOLD(1, 1).frames[1], 6);
}

TEST_F(FrameHolders, SaveReplacingDeletesADroppedOrReplacedClefList)
{
    struct Case {
        bool keepBit;
        int16_t newId;
        bool oldListRemains;
    };
    // The old list goes when the holder drops its list bit or names another id (8), and stays when
    // the id is still 5. List 8 is not stored; the ids alone decide.
    const Case cases[] = {{false, 0, false}, {true, 8, false}, {true, 5, true}};
    for (const Case& c : cases) {
        // The list and its holder are stored anew for each case, because the case before may have
        // deleted list 5.
        StoreList(5, {Change(0, 0), Change(3, 1024)});
        StoreHolderWithList(2, 3, 5);
        GFHOLD holder(2, 3);
        if (!c.keepBit)
            holder.flag &= uint16_t(~kFrameHolderHasClefList);
        holder.clef = c.newId;
        holder.frames[2] = 44;  // a change besides the list
        EXPECT_TRUE(holder.SaveReplacing(2, 3));
        EXPECT_EQ(ClefListExists(5), c.oldListRemains) << c.newId;
        const GFHOLD stored(2, 3);
        EXPECT_EQ(stored.clef, c.newId);
        EXPECT_EQ(stored.frames[2], 44);
    }
    // A holder that only gives up its list is written as well.
    StoreList(5, {Change(0, 0)});
    StoreHolderWithList(2, 3, 5);
    GFHOLD holder(2, 3);
    // Deleting the list through the holder also clears the bit in memory, while the record at 2/3
    // still has it. The two differ from here until SaveReplacing runs.
    ASSERT_TRUE(holder.DeleteClefList());
    EXPECT_FALSE(ClefListExists(5));
    // List 5 is put back while the stored holder still names it. SaveReplacing compares with that
    // stored holder, finds the list given up and deletes it again.
    StoreList(5, {Change(0, 0)});
    EXPECT_TRUE(holder.SaveReplacing(2, 3));
    EXPECT_FALSE(ClefListExists(5));
    EXPECT_EQ(GFHOLD(2, 3).flag & kFrameHolderHasClefList, 0);
}

TEST_F(FrameHolders, ShowModesUseBitsFourAndFive)
{
    struct Case {
        uint16_t flags;
        int16_t mode;
    };
    // The mode is 0x10 for 1 and 0x20 for 2. Both bits together count as mode 0, and other bits
    // such as those in 0x41 have no effect.
    const Case read[] = {{0x00, 0}, {0x10, 1}, {0x20, 2}, {0x30, 0}, {0x41, 0}};
    for (const Case& c : read) {
        GFHOLD holder;
        holder.flag = c.flags;
        EXPECT_EQ(holder.GetClefShowMode(), c.mode) << c.flags;
    }
    struct Set {
        int16_t mode;
        uint16_t flags;
    };
    // Starting from 0x0431, both mode bits are cleared and one is set at most, so mode 1 gives
    // 0x0411. Values outside 0 to 2 act as mode 0, and bits 0 and 10 must survive.
    const Set set[] = {{0, 0x0401}, {1, 0x0411}, {2, 0x0421}, {3, 0x0401}, {-1, 0x0401}};
    for (const Set& c : set) {
        GFHOLD holder;
        holder.flag = 0x0431;
        holder.SetClefShowMode(c.mode);
        EXPECT_EQ(holder.flag, c.flags) << c.mode;
    }
    GFHOLD holder;
    holder.SetClefShowMode(1);
    EXPECT_TRUE(holder.IsClefHidden());
    holder.SetClefShowMode(2);
    EXPECT_TRUE(holder.IsClefAlwaysShown());
    holder.SetClefShowMode(3);
    EXPECT_TRUE(holder.IsClefShownWhenChanged());

    // List entries keep the same three modes in other places: 0x2 is mode 1 and 0x8 is mode 2. The
    // two together again give 0.
    const Case entries[] = {{0x0, 0}, {0x2, 1}, {0x8, 2}, {0xA, 0}, {0x14, 0}};
    for (const Case& c : entries)
        EXPECT_EQ(Change(0, 0, c.flags).GetShowMode(), c.mode) << c.flags;
    // 0x1E has both mode bits and the unrelated bits 0x4 and 0x10. Mode 3 clears 0x2 and 0x8 and
    // leaves 0x14.
    CLEFENUM entry = Change(0, 0, 0x1E);
    entry.SetShowMode(3);
    EXPECT_EQ(entry.flags, 0x14);
    entry.SetShowMode(2);
    EXPECT_TRUE(entry.IsAlwaysShown());
}

TEST_F(FrameHolders, ClefListEntriesLoadThroughTheHolder)
{
    StoreList(9, {Change(1, 0), Change(3, 2048)});
    StoreHolderWithList(1, 4, 9);
    const GFHOLD holder(1, 4);
    EXPECT_TRUE(holder.HasClefList());
    CLEFENUM entry;
    ASSERT_TRUE(holder.GetClefListEntry(1, &entry));
    EXPECT_EQ(entry.clef, 3);
    EXPECT_EQ(entry.clefVdu, 2048);
    // Indexes count from 0, so with two entries index 2 is the first one past the end and fails.
    EXPECT_FALSE(holder.GetClefListEntry(2, &entry));
    const CLEFLIST list(9);
    EXPECT_EQ(list.GetCount(), 2);
    // This holder has the number 9 in its clef word but not the list bit, so 9 is a clef here.
    // DeleteClefList must then leave the stored list 9 alone.
    GFHOLD plain;
    plain.clef = 9;
    EXPECT_FALSE(plain.HasClefList());
    EXPECT_FALSE(plain.GetClefListEntry(0, &entry));
    EXPECT_FALSE(plain.DeleteClefList());
    EXPECT_TRUE(ClefListExists(9));
    EXPECT_TRUE(DeleteStoredClefList(9));
    EXPECT_FALSE(DeleteStoredClefList(9));
    // The holder in memory still has the bit and the id. HasClefList also asks whether the list is
    // stored, so its answer changes once the list is gone.
    EXPECT_FALSE(holder.HasClefList());
}

TEST_F(FrameHolders, ClefListSaveReplacesTheWholeList)
{
    StoreList(3, {Change(0, 0), Change(1, 100), Change(2, 200)});
    // Saving a shorter list has to remove the old second and third incidences. Otherwise they
    // would be read as entries of the new list.
    StoreList(3, {Change(4, 50)});
    const CLEFLIST list(3);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItems()[0].clef, 4);
    EXPECT_EQ(CountOtherIncidents(kClefListTag, 3), 1);
}

TEST_F(FrameHolders, NormalizeSortsAndDropsSamePositionsAndRepeats)
{
    struct Case {
        std::vector<CLEFENUM> in;
        bool dropRepeats;
        std::vector<int16_t> clefs;  // kept, in order
    };
    // Entries are ordered by position and the first one given at a position stays: of clefs 2, 3
    // and 2 at 512, the first 2 is kept. With dropRepeats an entry equal in clef to the kept one
    // before it goes too, unless its flags differ, as with kClefEntryAlways.
    const Case cases[] = {
        {{Change(1, 0), Change(2, 0), Change(3, 512)}, false, {1, 3}},
        {{Change(3, 512), Change(1, 0)}, false, {1, 3}},
        {{Change(1, 0), Change(1, 512), Change(2, 1024)}, false, {1, 1, 2}},
        {{Change(1, 0), Change(1, 512), Change(2, 1024)}, true, {1, 2}},
        {{Change(1, 0), Change(1, 512, kClefEntryAlways), Change(2, 1024)}, true, {1, 1, 2}},
        // After a removal the next entry is compared with the same kept one.
        {{Change(1, 0), Change(1, 512), Change(1, 1024), Change(2, 1024)}, true, {1, 2}},
        {{Change(1, 0), Change(2, 512), Change(3, 512), Change(2, 512)}, false, {1, 2}},
        {{}, true, {}},
    };
    for (const Case& c : cases) {
        CLEFLIST list;
        for (const CLEFENUM& e : c.in)
            list.Add(e);
        list.Normalize(c.dropRepeats);
        std::vector<int16_t> clefs;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            clefs.push_back(list.GetItems()[i].clef);
        EXPECT_EQ(clefs, c.clefs);
    }
}

TEST_F(FrameHolders, NewClefListIdTakesTheFirstGapAfterTheRunFromOne)
{
    EXPECT_EQ(NewClefListId(), 1);
    StoreList(1, {Change(0, 0)});
    StoreList(2, {Change(0, 0)});
    StoreList(4, {Change(0, 0)});
    // Ids 1 and 2 are in use and 3 is free, so 3 is taken although 4 exists; the search does not
    // go on from the highest id.
    EXPECT_EQ(NewClefListId(), 3);
}

TEST_F(FrameHolders, WalksFollowStaffThenMeasure)
{
    for (auto key : {std::pair<uint16_t, uint16_t>{1, 3}, {1, 7}, {2, 1}, {2, 9}})
        StoreWords(key.first, key.second, {0, 0, 0, 1, 0, 0, 0});
    // The walk starts from 0/0, which lies before every stored key. Each call moves both values on
    // to the next holder, and the false at the end stops the loop.
    uint16_t staff = 0, measure = 0;
    std::vector<std::pair<uint16_t, uint16_t>> seen;
    while (NextGFHOLD(&staff, &measure))
        seen.emplace_back(staff, measure);
    EXPECT_EQ(seen, (std::vector<std::pair<uint16_t, uint16_t>>{{1, 3}, {1, 7}, {2, 1}, {2, 9}}));
    // Going back from staff 2's first holder crosses into staff 1 and lands on its last holder,
    // measure 7.
    staff = 2;
    measure = 1;
    ASSERT_TRUE(PrevGFHOLD(&staff, &measure));
    EXPECT_EQ(staff, 1);
    EXPECT_EQ(measure, 7);

    struct Case {
        uint16_t staff;
        uint16_t from;
        bool next;
        bool found;
        uint16_t measure;
    };
    // The walks within a staff do not cross to a neighbour: after 1/7 there is nothing, though 2/1
    // exists. A failed step leaves the measure as it was. The start need not hold a holder itself,
    // so back from 1/5 gives 3.
    const Case cases[] = {
        {1, 3, true, true, 7}, {1, 7, true, false, 7}, {1, 0, true, true, 3}, {2, 1, false, false, 1},
        {2, 9, false, true, 1}, {1, 5, false, true, 3}, {2, 9, true, false, 9},
    };
    for (const Case& c : cases) {
        uint16_t m = c.from;
        EXPECT_EQ(c.next ? NextFrameHolderOfStaff(c.staff, &m) : PrevFrameHolderOfStaff(c.staff, &m), c.found)
            << c.staff << "/" << c.from;
        EXPECT_EQ(m, c.measure) << c.staff << "/" << c.from;
    }
}

TEST_F(FrameHolders, MoveTakesTheHolderToItsNewKey)
{
    StoreWords(1, 2, {4, 0, 70, 8, 0, 0, 0});
    EXPECT_TRUE(MoveGFHOLD(1, 2, 3, 4));
    EXPECT_FALSE(GFHOLDExists(1, 2));
    EXPECT_EQ(StoredWords(3, 4), (std::vector<int16_t>{4, 0, 70, 8, 0, 0, 0}));
    // The source is gone after the first move, so the second one fails and must not create a
    // holder at its target.
    EXPECT_FALSE(MoveGFHOLD(1, 2, 5, 5));
    EXPECT_FALSE(GFHOLDExists(5, 5));
    EXPECT_TRUE(DeleteGFHOLD(3, 4));
    EXPECT_FALSE(GFHOLDExists(3, 4));
}

TEST_F(FrameHolders, OldestLayoutTakesFurtherLayersFromTheirOwnRecords)
{
    struct Case {
        uint16_t flags;
        std::vector<int16_t> frames;
        uint16_t loadedFlags;
    };
    // Bit 0x0200 says that further layers exist and is taken out of the flags on loading. Without
    // it the layer records are not used, so the second case has one frame although records for id
    // 6 exist. 0x0020 is dropped as well, while 0x0410 is kept.
    const Case cases[] = {
        {0x0201, {21, 22, 0, 24}, 0x0001},  // layer 3 record missing
        {0x0021, {21, 0, 0, 0}, 0x0001},
        {0x0410, {21, 0, 0, 0}, 0x0410},
    };
    // Further layers are keyed by the holder's layer record id and the layer index from 0: 6/1 is
    // layer 2 and 6/3 is layer 4. Nothing is stored at 6/2, which leaves frames[2] at 0.
    int16_t layer2[5] = {22};
    int16_t layer4[5] = {24};
    SaveDetailRecord(kOldLayerFramesTag, 6, 1, 0, layer2);
    SaveDetailRecord(kOldLayerFramesTag, 6, 3, 0, layer4);
    for (const Case& c : cases) {
        // This layout is a single incidence: first frame, clef, a zero word, layer record id,
        // flags. It has no clef size, so the loaded holder takes the default.
        const int16_t stored[5] = {21, 2, 0, 6, int16_t(c.flags)};
        ASSERT_TRUE(SaveDetailRecord(kFrameHolderTag, 1, 1, 0, stored));
        GFHOLD_pre98b5 holder(1, 1);
        EXPECT_EQ(std::vector<int16_t>(holder.frames, holder.frames + 4), c.frames) << c.flags;
        EXPECT_EQ(holder.flag, c.loadedFlags) << c.flags;
        EXPECT_EQ(holder.clef, 2);
        EXPECT_EQ(holder.clefPercent, kDefaultClefChangePercent);
        EXPECT_EQ(holder.layerRecordId, 6);
        // Saved back: bit 9 follows the further-layers flag.
        holder.flag |= 0x0200;
        // The bit was just forced on in the flags, so furtherLayers alone has to decide what is
        // stored. In the second case it is 0 and the stored flags are 0x0001, without 0x0200.
        holder.furtherLayers = (c.flags & 0x0200) ? 1 : 0;
        ASSERT_TRUE(holder.Save(1, 1));
        int16_t back[5] = {};
        LoadDetailRecord(kFrameHolderTag, 1, 1, 0, back, nullptr);
        EXPECT_EQ(uint16_t(back[4]), uint16_t((c.loadedFlags & ~0x0200) | (c.flags & 0x0200)));
        EXPECT_EQ(back[2], 0);
    }
    EXPECT_FALSE(GFHOLD_pre98b5().Load(9, 9));
}

TEST_F(FrameHolders, UpgradeConvertsIntermediateHoldersToTheCurrentLayout)
{
    // Intermediate: clef, flags, four frames, clef size.
    StoreWords(1, 1, {2, 0x0001, 31, 32, 0, 0, 90});
    StoreWords(2, 5, {0, 0x0040, 41, 0, 0, 44, 0});
    // One call converts the holders of both staves. The size moves from word 6 to word 2 and the
    // frames shift up by one, so 31 goes from word 2 to word 3. A stored size of 0 is written out
    // as the option's 75.
    UpgradeFrameHoldersToCurrent();
    EXPECT_EQ(StoredWords(1, 1), (std::vector<int16_t>{2, 0x0001, 90, 31, 32, 0, 0}));
    EXPECT_EQ(StoredWords(2, 5), (std::vector<int16_t>{0, 0x0040, 75, 41, 0, 0, 44}));
}

TEST_F(FrameHolders, SharedClefListsGetCopiesUnderNewIds)
{
    StoreList(5, {Change(1, 0), Change(3, 1024)});
    StoreList(6, {Change(2, 512)});
    StoreHolderWithList(1, 1, 5);
    StoreHolderWithList(1, 2, 5);
    StoreHolderWithList(2, 1, 5);
    StoreHolderWithList(2, 2, 6);
    int32_t count = -1;
    // False means that no sharing is left to deal with. Three holders name list 5 and one of them
    // keeps it, which makes two copies. The count starts at -1 to prove that it is written.
    EXPECT_FALSE(FixSharedClefLists(false, true, &count));
    EXPECT_EQ(count, 2);
    std::vector<int16_t> ids;
    for (auto key : {std::pair<uint16_t, uint16_t>{1, 1}, {1, 2}, {2, 1}})
        ids.push_back(GFHOLD(key.first, key.second).clef);
    // Which holder keeps the original id is left open; exactly one must.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 5), 1);
    for (int16_t id : ids) {
        // Each holder's list must have both entries, so a new id comes with a full copy of the
        // shared list.
        const CLEFLIST list{uint16_t(id)};
        ASSERT_EQ(list.GetCount(), 2) << id;
        EXPECT_EQ(list.GetItems()[1].clef, 3);
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(ids[0], ids[2]);
    EXPECT_EQ(GFHOLD(2, 2).clef, 6);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    // Nothing is shared any more.
    EXPECT_FALSE(FixSharedClefLists(false, true, &count));
    EXPECT_EQ(count, 0);
}

TEST_F(FrameHolders, SharedClefListsAreLeftWhenNotRepairing)
{
    struct Case {
        bool interactive;
        bool repair;
        int answer;       // scripted, 0 = none
        UINT boxType;     // 0 = no box
        bool result;
        int32_t count;
    };
    // A true result means that shared lists were found and left alone. The repair runs when it is
    // asked for and, in interactive mode, when the user answers yes; then one of the two holders
    // gets a copy.
    const Case cases[] = {
        {false, false, 0, 0, true, 0},
        {true, false, 0, MB_OK | MB_ICONEXCLAMATION, true, 0},
        {true, true, IDNO, MB_YESNO | MB_ICONSTOP, true, 0},
        {true, true, IDYES, MB_YESNO | MB_ICONSTOP, false, 1},
    };
    for (const Case& c : cases) {
        // The fourth case changes holders and adds a list, and each case counts its own boxes, so
        // document and log start empty every time.
        GetDocumentList().ClearDocument(kDocument);
        StvClearMessageBoxLog();
        StoreList(5, {Change(1, 0)});
        StoreHolderWithList(1, 1, 5);
        StoreHolderWithList(1, 2, 5);
        if (c.answer)
            StvPushMessageBoxAnswer(c.answer);
        int32_t count = -1;
        EXPECT_EQ(FixSharedClefLists(c.interactive, c.repair, &count), c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(GFHOLD(1, 1).clef == 5 && GFHOLD(1, 2).clef == 5, c.count == 0);
        ASSERT_EQ(StvMessageBoxLogCount(), c.boxType ? 1 : 0);
        if (c.boxType) {
            StvMessageBoxRecord box;
            ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
            // The low byte of a box type holds the button set and the icon, which is what the
            // cases compare; higher style bits are ignored.
            EXPECT_EQ(box.type & 0xFF, c.boxType);
        }
    }
}

TEST_F(FrameHolders, FewerThanTwoListsNeedNoRepair)
{
    StoreList(5, {Change(1, 0)});
    StoreHolderWithList(1, 1, 5);
    // Interactive mode is on, yet no box may appear, because a single holder with a list cannot
    // share it.
    int32_t count = -1;
    EXPECT_FALSE(FixSharedClefLists(true, true, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(FrameHolders, RepairWithoutAFreeIdLeavesTheHolderAsItIs)
{
    // Every list id from 1 to 32766 in use.
    CLEFENUM entry = Change(1, 0);
    // The records are written directly, one entry per id, to fill the whole range up to the limit.
    for (uint16_t id = 1; id < kClefListIdLimit; ++id)
        ASSERT_TRUE(SaveOtherRecord(kClefListTag, id, 0, &entry));
    // 0 is the answer for no free id and not a usable id itself; the repair must not store a list
    // under it, as the last check confirms.
    EXPECT_EQ(NewClefListId(), 0);
    StoreHolderWithList(1, 1, 5);
    StoreHolderWithList(1, 2, 5);
    int32_t count = -1;
    // The result is false here too, though both holders still share list 5. The count of 0 tells
    // that no copy was made.
    EXPECT_FALSE(FixSharedClefLists(false, true, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GFHOLD(1, 1).clef, 5);
    EXPECT_EQ(GFHOLD(1, 2).clef, 5);
    EXPECT_FALSE(ClefListExists(0));
}

TEST_F(FrameHolders, TheShownClefComesFromTheListTheHolderOrAnEarlierMeasure)
{
    // Measure 1: clef 2 always shown, size 80, drawn at the start.
    StoreWords(1, 1, {2, 0x0021, 80, 11, 0, 0, 0});
    // Measure 3: a list with changes at 512 (clef 4, hidden) and 1536 (clef 5).
    StoreList(7, {Change(4, 512, kClefEntryHidden | kClefEntryShownAtStart), Change(5, 1536)});
    StoreHolderWithList(1, 3, 7);
    StaffSpec spec;
    spec.record.clefWord = 0x0306;  // own clef 6, transposition clef 3
    struct Case {
        uint16_t measure;
        int32_t vdu;
        int16_t clef;
        int16_t mode;
        int16_t percent;
        bool atStart;
    };
    // Entries apply from their own position on, so 600 falls under the change at 512 and 1536
    // already under the second. At 100 no entry applies yet, and the search passes the empty
    // measure 2 back to measure 1, keeping its size of 80 but turning its mode 2 into 0.
    const Case cases[] = {
        {1, 0, 2, 2, 80, true},     // the holder's own clef
        {2, 0, 2, 0, 80, true},     // no holder: measure 1's clef, always shown counts as on change
        {3, 600, 4, 1, 100, true},  // the list entry at or before the position
        {3, 1536, 5, 0, 100, false},
        {3, 100, 2, 0, 80, true},   // before the list's first change: the earlier measure's clef
        {4, 0, 5, 0, 100, false},   // the end of measure 3's list
    };
    for (const Case& c : cases) {
        int16_t mode = -1;
        int16_t percent = -1;
        // Starts as the opposite of the expected value, just as mode and percent start at -1, so
        // an output that is not written fails the check.
        bool atStart = !c.atStart;
        EXPECT_EQ(GetShownClefAt(1, c.measure, c.vdu, 0, &spec, &mode, &percent, &atStart, nullptr), c.clef)
            << c.measure << "/" << c.vdu;
        EXPECT_EQ(mode, c.mode) << c.measure << "/" << c.vdu;
        EXPECT_EQ(percent, c.percent) << c.measure << "/" << c.vdu;
        EXPECT_EQ(atStart, c.atStart) << c.measure << "/" << c.vdu;
    }
    // No holder anywhere before: the staff's first clef.
    int16_t mode = -1;
    EXPECT_EQ(GetShownClefAt(2, 5, 0, 0, &spec, &mode, nullptr, nullptr, nullptr), 6);
    EXPECT_EQ(mode, 0);
    // Without a staff spec there is no first clef to fall back on and the answer is 0. The output
    // pointers are optional.
    EXPECT_EQ(GetShownClefAt(2, 5, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // A holder handed in is used instead of the stored one.
    GFHOLD given;
    given.clef = 9;
    // Measure 1 has clef 2 stored, so the 9 can come from nowhere but the holder passed in.
    EXPECT_EQ(GetShownClefAt(1, 1, 0, 0, &spec, nullptr, nullptr, nullptr, &given), 9);
}

}  // namespace frame_holders_test
