// The lookups into the loaded percussion note table: by type (the first, the
// highest, entry of a type wins), by index, and the notehead of a duration
// with the document's default noteheads for types the table lacks.
#include <gtest/gtest.h>

#include "velmar/maps/percussion_note_info.h"
#include "velmar/maps/percussion_note_lookups.h"
#include "velmar/records/notehead_options.h"
#include "velmar/maps/loaded_percussion_map.h"

namespace percussion_note_lookups_test {

namespace {

class PercussionLookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetNoteheadOptions();
        LoadedPercussionNotes.SetCount(0);
        // Ordered by staff position, highest first; type 7 twice.
        for (const PercussionNoteInfo& info : {PercussionNoteInfo{7, 6, 71, 72, 73, 74},
                                               PercussionNoteInfo{0x1003, 4, 31, 32, 33, 34},
                                               PercussionNoteInfo{7, 2, 75, 76, 77, 78}})
            LoadedPercussionNotes.Add(info);
    }
    void TearDown() override { LoadedPercussionNotes.SetCount(0); }
};

}  // namespace

TEST_F(PercussionLookups, ATypeIsFoundAtItsFirstEntry)
{
    int32_t index = -1;
    EXPECT_TRUE(FindPercNoteType(7, &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(FindPercNoteType(0x1003, &index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(FindPercNoteType(0x1003, nullptr));
    index = 9;
    EXPECT_FALSE(FindPercNoteType(3, &index));  // the copy number counts
    EXPECT_EQ(index, 9);

    int16_t position = -99;
    EXPECT_TRUE(GetPercNoteStaffPos(7, &position));
    EXPECT_EQ(position, 6);
    position = -99;
    EXPECT_FALSE(GetPercNoteStaffPos(8, &position));
    EXPECT_EQ(position, -99);
}

TEST_F(PercussionLookups, TheNoteheadFollowsTheDurationClassAndFallsBackToTheDefaults)
{
    struct Case {
        uint16_t type;
        int32_t duration;
        uint16_t character;
    };
    const Case cases[] = {
        {7, 512, 71},          {7, 2048, 72},          {7, 3072, 72},          {7, 4096, 73},
        {7, 8191, 73},         {7, 8192, 74},          {7, 16384, 74},         {0x1003, 1024, 31},
        {5, 1024, symQuartHead}, {5, 3072, symHalfHead}, {5, 4096, symWholeHead}, {0, 8192, symDwholeHead},
    };
    for (const Case& c : cases) {
        uint16_t character = 0;
        GetPercNoteheadChar(c.type, c.duration, &character);
        EXPECT_EQ(character, c.character) << c.type << " " << c.duration;
    }
}

TEST_F(PercussionLookups, EntriesAreCopiedByIndexWithinTheTable)
{
    PercussionNoteInfo info;
    EXPECT_TRUE(GetPercNoteInfoAt(2, &info));
    EXPECT_EQ(info, (PercussionNoteInfo{7, 2, 75, 76, 77, 78}));
    EXPECT_FALSE(GetPercNoteInfoAt(3, &info));
    EXPECT_FALSE(GetPercNoteInfoAt(-1, &info));
    EXPECT_EQ(info.hLev, 2);
}

}  // namespace percussion_note_lookups_test
