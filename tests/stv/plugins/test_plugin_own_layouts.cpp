// Pages, staff groups, shape definitions, clef definitions and measure
// number regions as plug-ins exchange them, in each interface layout.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "stv/plugins/edata.h"
#include "stv/plugins/plugin_records.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/page_format.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/shapes/shapedef.h"

namespace plugin_own_layouts_test {
namespace {

// The version given with each call selects the layout of the exchanged bytes: a group takes 40
// bytes for the current version and 38 for the oldest.
constexpr uint32_t kCurrent = 0x10000000;
constexpr uint32_t kOldest = 0x05000005;
const uint32_t kPageTag = MakeEDataTag('S', 'O', 'P', 'S');
const uint32_t kGroupTag = MakeEDataTag('S', 'D', 'N', 'G');
const uint32_t kShapeTag = MakeEDataTag('S', 'O', 'S', 'D');
const uint32_t kClefTag = MakeEDataTag('g', 'b', 'c', 'f');
const uint32_t kRegionTag = MakeEDataTag('S', 'O', 'M', 'N');

// A record key is a run of 16-bit words at bytes 0, 2 and 4, with the rest zero. Create, next and
// previous write the number they found back into it, so a test that needs the answer keeps a named
// Key.
struct Key {
    uint8_t bytes[8] = {};
    explicit Key(uint16_t a, uint16_t b = 0, uint16_t c = 0)
    {
        std::memcpy(bytes, &a, 2);
        std::memcpy(bytes + 2, &b, 2);
        std::memcpy(bytes + 4, &c, 2);
    }
    // The argument is a byte offset, not an index: the second word is Word(2).
    uint16_t Word(int at) const
    {
        uint16_t word;
        std::memcpy(&word, bytes + at, 2);
        return word;
    }
};

// Copies the value out because the packed layouts put 32-bit fields at offsets such as 50, where a
// direct read would be misaligned. The caller must make sure that the value lies within the
// buffer.
template <typename T>
T ValueAt(const std::vector<uint8_t>& bytes, size_t at)
{
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

class PlugInOwnLayouts : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // Clef definitions sit in a global table that the tests write to, so the whole table is
        // copied here and put back before the base class tears down.
        std::memcpy(savedClefs, ClefDefData, sizeof(savedClefs));
    }
    void TearDown() override
    {
        std::memcpy(ClefDefData, savedClefs, sizeof(savedClefs));
        RecordAccessDocument::TearDown();
    }
    ClefDef savedClefs[kClefDefinitionCount] = {};
};

void StorePage(int16_t page)
{
    PageSpec spec;
    spec.height = 3000;
    spec.width = 2000;
    spec.percent = 90;
    ASSERT_TRUE(spec.Save(page));
}

}  // namespace

TEST_F(PlugInOwnLayouts, APageCreatedForNoNumberFollowsTheRunOfPagesWithTheDefaults)
{
    for (int16_t page = 1; page <= 4; ++page)
        StorePage(page);
    // 0xFFFF stands for no number: the host picks one and writes it into the key, here 5 after
    // pages 1 to 4.
    Key key(0xFFFF);
    ASSERT_EQ(SX_CreateEData(kPageTag, key.bytes, nullptr, 0, kCurrent), 1);
    EXPECT_EQ(key.Word(0), 5);
    PageSpec created;
    ASSERT_TRUE(created.Load(5));
    EXPECT_EQ(created.pageflag, 0x0002);
    EXPECT_EQ(created.percent, CurrentPageFormat().PagePercent);

    // Without a buffer the call just reports the size needed, which the caller then allocates.
    uint32_t size = 0;
    ASSERT_EQ(SX_LoadEData(kPageTag, Key(2).bytes, nullptr, &size, kCurrent), 1);
    EXPECT_EQ(size, 22u);
    std::vector<uint8_t> bytes(22, 0);
    ASSERT_EQ(SX_LoadEData(kPageTag, Key(2).bytes, bytes.data(), &size, kCurrent), 1);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 0), 3000);
    EXPECT_EQ(ValueAt<int16_t>(bytes, 20), 90);
    // Only the exchanged flag bit is stored.
    const uint16_t every = 0xFFFF;
    std::memcpy(bytes.data() + 10, &every, 2);
    ASSERT_EQ(SX_SaveEData(kPageTag, Key(2).bytes, bytes.data(), 22, kCurrent), 1);
    PageSpec saved;
    ASSERT_TRUE(saved.Load(2));
    // All sixteen bits were sent for the flag word at byte 10, and just 0x0002 got through.
    EXPECT_EQ(saved.pageflag, 0x0002);
    EXPECT_EQ(saved.width, 2000);

    // The failed step past page 5 leaves the key at 5, since the step back from there arrives at
    // 4.
    Key walk(4);
    ASSERT_EQ(SX_NextEData(kPageTag, walk.bytes, nullptr, 0, kCurrent), 1);
    EXPECT_EQ(walk.Word(0), 5);
    EXPECT_EQ(SX_NextEData(kPageTag, walk.bytes, nullptr, 0, kCurrent), 0);
    ASSERT_EQ(SX_PreviousEData(kPageTag, walk.bytes, nullptr, 0, kCurrent), 1);
    EXPECT_EQ(walk.Word(0), 4);
}

TEST_F(PlugInOwnLayouts, AShapePacksItsListsAfterTheFixedFieldsAndComesBack)
{
    SHAPEDEF shape;
    const PATHINST instructions[2] = {{0x7374, 2, 2, 0, 0}, {0x6C74, 2, 3, 2, 0}};
    PATHDATA data[5] = {};
    for (int i = 0; i < 5; ++i)
        data[i].l = 10 * (i + 1);
    ASSERT_TRUE(shape.SetLists(instructions, 2, data, 5));
    ASSERT_EQ(shape.Save(7), 7);

    uint32_t size = 0;
    ASSERT_EQ(SX_LoadEData(kShapeTag, Key(7).bytes, nullptr, &size, kCurrent), 1);
    // 66 bytes of fixed fields, two instructions of 8 bytes and five data items of 9 bytes make
    // 127.
    ASSERT_EQ(size, 127u);
    std::vector<uint8_t> bytes(size, 0xEE);
    ASSERT_EQ(SX_LoadEData(kShapeTag, Key(7).bytes, bytes.data(), &size, kCurrent), 1);
    // Bytes 50 and 54 hold the offsets of the two lists, bytes 58 and 62 their counts. The data
    // begins where the instructions end: 66 + 2 * 8 = 82.
    EXPECT_EQ(ValueAt<int32_t>(bytes, 50), 66);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 54), 82);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 58), 2);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 62), 5);
    EXPECT_EQ(ValueAt<uint16_t>(bytes, 66 + 8), 0x6C74);
    // The last data item starts at 82 + 4 * 9 = 118 and its value lies 4 bytes into it, at 122.
    EXPECT_EQ(ValueAt<int32_t>(bytes, 82 + 4 * 9 + 4), 50);

    // Saved under another number, the same lists come back.
    ASSERT_EQ(SX_SaveEData(kShapeTag, Key(8).bytes, bytes.data(), 127, kCurrent), 1);
    SHAPEDEF copy(8);
    EXPECT_EQ(copy.CountInstructions(), 2);
    EXPECT_EQ(copy.GetDataCount(), 5);
    EXPECT_EQ(copy.GetData()[4].l, 50);
    // Counts that run past the buffer are refused, and shapes are not
    // deleted through this record.
    EXPECT_EQ(SX_SaveEData(kShapeTag, Key(9).bytes, bytes.data(), 126, kCurrent), 0);
    // With 126 bytes the last data item is one byte short. The save is refused before any record
    // is written under number 9.
    EXPECT_FALSE(OtherRecordExists(kShapeHeaderTag, 9, 0));
    EXPECT_EQ(SX_DeleteEData(kShapeTag, Key(7).bytes, kCurrent), 0);
    Key fresh(0xFFFF);
    ASSERT_EQ(SX_CreateEData(kShapeTag, fresh.bytes, nullptr, 0, kCurrent), 1);
    EXPECT_NE(fresh.Word(0), 0);
    EXPECT_TRUE(OtherRecordExists(kShapeHeaderTag, fresh.Word(0), 0));
}

TEST_F(PlugInOwnLayouts, OldestCallersSeeTheClefOffsetIn768ths)
{
    // 1152 / 768 is 1.5, which the oldest layout can only show as 2. Saving that back gives 2 *
    // 768 = 1536, so a load and save by such a caller moves the clef.
    ClefDefData[0].baseAdjust = 1152;
    ClefDefData[0].flag = 0x1234;
    std::vector<uint8_t> bytes(18, 0xEE);
    uint32_t size = 18;
    ASSERT_EQ(SX_LoadEData(kClefTag, Key(0).bytes, bytes.data(), &size, kOldest), 1);
    EXPECT_EQ(ValueAt<int16_t>(bytes, 6), 2);
    // Although 18 bytes were offered, the old layout fills 8 and leaves the rest of the buffer
    // alone.
    EXPECT_EQ(bytes[8], 0xEE);
    ASSERT_EQ(SX_SaveEData(kClefTag, Key(0).bytes, bytes.data(), 8, kOldest), 1);
    EXPECT_EQ(ClefDefData[0].baseAdjust, 1536);
    // The flag is at byte 16 of the current layout, beyond the 8 bytes saved, so it keeps its
    // value.
    EXPECT_EQ(ClefDefData[0].flag, 0x1234);
    size = 0;
    ASSERT_EQ(SX_LoadEData(kClefTag, Key(0).bytes, nullptr, &size, kOldest), 1);
    EXPECT_EQ(size, 8u);
    // The size is both input and output and was set to 8 by the query above, so it has to be
    // raised again for the longer layout.
    size = 18;
    ASSERT_EQ(SX_LoadEData(kClefTag, Key(0).bytes, bytes.data(), &size, kCurrent), 1);
    EXPECT_EQ(ValueAt<uint16_t>(bytes, 16), 0x1234);
    EXPECT_EQ(SX_LoadEData(kClefTag, Key(18).bytes, bytes.data(), &size, kCurrent), 0);
}

TEST_F(PlugInOwnLayouts, ANewRegionTakesTheWordAfterTheHighestAndOlderCallersNeedTheWholeLayout)
{
    // The highest word is neither the last one nor equal to the number of regions, so the expected
    // 5 can come from nothing but 4 + 1.
    const int16_t words[3] = {1, 4, 2};
    for (uint16_t number = 1; number <= 3; ++number) {
        MeasNumbRegion region;
        region.startMeas = 1;
        region.endMeas = 10;
        region.region = words[number - 1];
        std::strcpy(region.prefix, "m.");
        // The record's index counts from 0, its number from 1.
        ASSERT_TRUE(region.Save(number - 1));
    }
    Key key(0xFFFF);
    ASSERT_EQ(SX_CreateEData(kRegionTag, key.bytes, nullptr, 0, kCurrent), 1);
    EXPECT_EQ(key.Word(0), 4);
    // The new region has number 4, which is index 3 here.
    EXPECT_EQ(MeasNumbRegion(3).region, 5);

    std::vector<uint8_t> bytes(88, 0xEE);
    // One byte less than the layout needs is refused outright: the buffer keeps its fill and no
    // partial record is delivered. Saving follows the same rule below.
    uint32_t size = 87;
    EXPECT_EQ(SX_LoadEData(kRegionTag, Key(1).bytes, bytes.data(), &size, 0x0E000000), 0);
    EXPECT_EQ(bytes, std::vector<uint8_t>(88, 0xEE));
    size = 88;
    ASSERT_EQ(SX_LoadEData(kRegionTag, Key(1).bytes, bytes.data(), &size, 0x0E000000), 1);
    EXPECT_EQ(ValueAt<int16_t>(bytes, 6), 1);
    EXPECT_EQ(ValueAt<int16_t>(bytes, 8), 10);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 22), "m.");
    EXPECT_EQ(ValueAt<int16_t>(bytes, 86), 1);
    EXPECT_EQ(SX_SaveEData(kRegionTag, Key(1).bytes, bytes.data(), 87, 0x0E000000), 0);
    const int16_t later = 20;
    std::memcpy(bytes.data() + 8, &later, 2);
    ASSERT_EQ(SX_SaveEData(kRegionTag, Key(1).bytes, bytes.data(), 88, 0x0E000000), 1);
    EXPECT_EQ(MeasNumbRegion(0).endMeas, 20);
}

TEST_F(PlugInOwnLayouts, AGroupWithoutMeasuresSpansThemAllAndOneOfASystemGetsANewId)
{
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    group.startMeas = 0;
    group.endMeas = 0;
    // The first key word is a system, 0 for none, and the second is the group's id. The measures 0
    // and 0 sent here are stored as 1 up to kGroupToTheEnd.
    ASSERT_EQ(SX_SaveEData(kGroupTag, Key(0, 1).bytes, &group, 40, kCurrent), 1);
    GroupSpec stored;
    ASSERT_TRUE(stored.Load(1, 0));
    EXPECT_EQ(stored.startMeas, 1);
    EXPECT_EQ(stored.endMeas, kGroupToTheEnd);

    StaffSystemSpec system;
    system.mestart = 5;
    // The end is exclusive: the system holds measures 5 to 8, and that is what the group saved for
    // it is limited to.
    system.mend = 9;
    ASSERT_TRUE(system.Save(3));
    group.startMeas = 1;
    // Naming system 3 does not overwrite group 1. The limited group is stored under the next free
    // id, 2, and group 1 still runs to the end.
    ASSERT_EQ(SX_SaveEData(kGroupTag, Key(3, 1).bytes, &group, 40, kCurrent), 1);
    GroupSpec limited;
    ASSERT_TRUE(limited.Load(2, 0));
    EXPECT_EQ(limited.startMeas, 5);
    EXPECT_EQ(limited.endMeas, 8);
    ASSERT_TRUE(stored.Load(1, 0));
    EXPECT_EQ(stored.endMeas, kGroupToTheEnd);
    // A blank group: a new id, the name offset, the bracket where the staff
    // tool puts brackets back, and the default bar and barline settings.
    Key blank(0, 0xFFFF);
    ASSERT_EQ(SX_CreateEData(kGroupTag, blank.bytes, nullptr, 0, kCurrent), 1);
    EXPECT_EQ(blank.Word(2), 3);
    GroupSpec made;
    ASSERT_TRUE(made.Load(3, 0));
    EXPECT_EQ(made.fullNameXadj, -48);
    EXPECT_EQ(made.bracPos, DefaultBracketOffset);
    EXPECT_EQ(made.flag, 0x0440);
    uint32_t size = 0;
    // Saving accepted a key with system 3, but loading with the same key finds nothing; the group
    // has to be read with 0 as its first word.
    EXPECT_EQ(SX_LoadEData(kGroupTag, Key(3, 1).bytes, nullptr, &size, kCurrent), 0);
    ASSERT_EQ(SX_LoadEData(kGroupTag, Key(0, 1).bytes, nullptr, &size, kOldest), 1);
    EXPECT_EQ(size, 38u);
}

TEST_F(PlugInOwnLayouts, EachKindSavesWhatItLoadedAndLoadsItBackTheSame)
{
    StorePage(1);
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 3;
    group.bracID = 2;
    ASSERT_TRUE(group.Save(1, 0));
    MeasNumbRegion region;
    region.startMeas = 1;
    region.endMeas = 9;
    region.region = 1;
    region.scoreData.flags = 0x0040;
    region.scoreData.incidence = 4;
    std::strcpy(region.suffix, ".");
    ASSERT_TRUE(region.Save(0));
    SHAPEDEF shape;
    const PATHINST instruction{0x7374, 2, 2, 0, 0};
    PATHDATA words[2] = {};
    words[1].l = 5;
    ASSERT_TRUE(shape.SetLists(&instruction, 1, words, 2));
    ASSERT_EQ(shape.Save(3), 3);
    struct Case {
        const char* name;
        uint32_t tag;
        Key key;
        uint32_t version;
    } cases[] = {
        {"page", kPageTag, Key(1), kCurrent},
        {"group", kGroupTag, Key(0, 1), kCurrent},
        {"oldest group", kGroupTag, Key(0, 1), kOldest},
        {"clef", kClefTag, Key(3), kCurrent},
        {"region", kRegionTag, Key(1), kCurrent},
        {"shape", kShapeTag, Key(3), kCurrent},
    };
    // The loop variable is not const because the calls take the key's bytes as writable memory.
    for (Case& c : cases) {
        uint32_t size = 0;
        ASSERT_EQ(SX_LoadEData(c.tag, c.key.bytes, nullptr, &size, c.version), 1) << c.name;
        std::vector<uint8_t> first(size, 0xEE);
        ASSERT_EQ(SX_LoadEData(c.tag, c.key.bytes, first.data(), &size, c.version), 1) << c.name;
        ASSERT_EQ(SX_SaveEData(c.tag, c.key.bytes, first.data(), size, c.version), 1) << c.name;
        // The two buffers start with different fills, 0xEE and 0x11. They can only end up equal if
        // each load writes every byte of the size it reported, so gaps in a layout fail here as
        // well as lost values.
        std::vector<uint8_t> second(size, 0x11);
        ASSERT_EQ(SX_LoadEData(c.tag, c.key.bytes, second.data(), &size, c.version), 1) << c.name;
        EXPECT_EQ(first, second) << c.name;
    }
}

}  // namespace plugin_own_layouts_test
