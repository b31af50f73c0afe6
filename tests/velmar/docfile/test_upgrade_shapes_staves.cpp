// The conversions of older shapes, shape expressions, staff records,
// instruments-used lists and staff groups that a document of an early
// release goes through when it is opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/old_staff_spec.h"
#include "document_fixture.h"

namespace upgrade_shapes_staves_test {

// Puts twelve-byte records in their old layouts under numeric tags, runs a single conversion on
// them and checks what the record store then holds. State passes between the steps through that
// store, so the input records must exist before the conversion is called. The staff tests share
// helpers that write and read the slots of tag 184 lists, where the record number is the list and
// the incidence is the slot.
class UpgradeShapesStaves : public document_fixture::UnrecordedDocumentTest {
protected:
    static void StoreSlot(uint16_t list, int16_t staff, int16_t group, int32_t y)
    {
        // The vertical position is a 32-bit value laid over words 4 and 5, so it is copied as
        // bytes rather than assigned to a word.
        int16_t words[6] = {staff, group, 0, 0, 0, 0};
        std::memcpy(&words[4], &y, 4);
        CreateOtherRecord(184, list, words);
    }
    // Slots count from 1 here, while incidences in LoadOtherRecord count from 0.
    static int32_t SlotPosition(uint16_t list, int16_t slot)
    {
        int16_t words[6] = {};
        GetIUListSlot(list, slot, words);
        int32_t y = 0;
        std::memcpy(&y, &words[4], 4);
        return y;
    }
    static void StoreStaff(uint16_t staff)
    {
        const int16_t words[6] = {};
        CreateOtherRecord(231, staff, words);
    }
};

TEST_F(UpgradeShapesStaves, ShapeWithoutInstructionsGetsARectangle)
{
    // The first two words are the numbers of the instruction and data lists. Zero in both means
    // the shape has none yet, and the conversion writes the new numbers back into this array.
    int16_t header[6] = {0, 0, 100, 10, 20, 50};  // top, left, bottom, right
    MakeDefaultRectShape(header);
    ASSERT_NE(header[0], 0);
    ASSERT_NE(header[1], 0);
    int32_t first[3] = {};
    int32_t last[3] = {};
    ASSERT_TRUE(LoadOtherRecord(213, uint16_t(header[1]), 0, first, nullptr));
    ASSERT_TRUE(LoadOtherRecord(213, uint16_t(header[1]), 4, last, nullptr));
    // The data starts at the corner (left, top) = (10, 100). Incidence 4 is relative to it: 50 -
    // 10 = 40 across, 20 - 100 = -80 down.
    EXPECT_EQ(first[0], 10);
    EXPECT_EQ(first[1], 100);
    EXPECT_EQ(last[0], 40);
    EXPECT_EQ(last[1], -80);
    EXPECT_EQ(last[2], 0);
    uint32_t instructions[3] = {};
    ASSERT_TRUE(LoadOtherRecord(215, uint16_t(header[0]), 0, instructions, nullptr));
    EXPECT_EQ(instructions[0], 0x020B736Fu);
}

TEST_F(UpgradeShapesStaves, ShapeWithEmptyBoundsGetsNothing)
{
    // Left and right are both 10, so the width is zero. That alone stops the rectangle, although
    // the height is still 80.
    int16_t header[6] = {0, 0, 100, 10, 20, 10};
    MakeDefaultRectShape(header);
    EXPECT_EQ(header[0], 0);
    EXPECT_FALSE(OtherRecordExists(215, 1, 0));
}

TEST_F(UpgradeShapesStaves, OldShapeListsMoveToTheirCurrentTags)
{
    // Words 0 and 1 point at lists 7 and 8 under the old tags 265 and 264. The lists are
    // renumbered as they move: both become number 1 under tags 215 and 213, and the header has to
    // follow or it would point at nothing.
    const int16_t header[6] = {7, 8, 100, 0, 0, 100};
    CreateOtherRecord(214, 3, header);
    const uint32_t instruction[3] = {0x02007374u, 0, 0};
    const uint32_t data[3] = {1, 2, 3};
    CreateOtherRecord(265, 7, instruction);
    CreateOtherRecord(264, 8, data);
    UpgradeShapeRecordsPre30();
    int16_t stored[6] = {};
    ASSERT_TRUE(LoadOtherRecord(214, 3, 0, stored, nullptr));
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(stored[1], 1);
    EXPECT_TRUE(OtherRecordExists(215, 1, 0));
    EXPECT_TRUE(OtherRecordExists(213, 1, 0));
    EXPECT_FALSE(OtherRecordExists(265, 7, 0));
    EXPECT_FALSE(OtherRecordExists(264, 8, 0));
}

TEST_F(UpgradeShapesStaves, FilledShapeExpressionStrokesBecomeFills)
{
    const int16_t header[6] = {4, 0, 100, 0, 0, 100};
    CreateOtherRecord(214, 2, header);
    const uint32_t instructions[3] = {0x02007374u, 0x02006376u, 0x02007374u};
    CreateOtherRecord(215, 4, instructions);
    // Word 0 leads to shape 2, whose header leads to instruction list 4. Of the two flags, 0x0400
    // is used up by the conversion and 0x0800 survives.
    int16_t definition[6] = {2, 0, 0, 0, 0, int16_t(0x0800 | 0x0400)};
    CreateOtherRecord(235, 9, definition);
    UpgradeShapeExprDef(definition, 9, false);
    uint32_t converted[3] = {};
    ASSERT_TRUE(LoadOtherRecord(215, 4, 0, converted, nullptr));
    // The top bit is masked off here and tested on its own below, because the first converted
    // stroke gains it. The third instruction is compared whole, so it must not carry that bit.
    EXPECT_EQ(converted[0] & 0x7FFFFFFFu, 0x02006673u);
    EXPECT_TRUE(converted[0] & 0x80000000u);
    EXPECT_EQ(converted[1], 0x02006376u);  // not a curved definition
    EXPECT_EQ(converted[2], 0x02006673u);
    int16_t stored[6] = {};
    ASSERT_TRUE(LoadOtherRecord(235, 9, 0, stored, nullptr));
    EXPECT_EQ(stored[0], 2);
    EXPECT_EQ(uint16_t(stored[5]), 0x0800);
}

TEST_F(UpgradeShapesStaves, DefinitionOfAnotherKindIsLeftAlone)
{
    // Word 5 holds 0x0200 without the 0x0400 of the test above, and the stored record must come
    // through with its first and last words unchanged.
    int16_t definition[6] = {5, 1, 2, 3, 4, 0x0200};
    CreateOtherRecord(235, 4, definition);
    UpgradeShapeExprDef(definition, 4, false);
    int16_t stored[6] = {};
    ASSERT_TRUE(LoadOtherRecord(235, 4, 0, stored, nullptr));
    EXPECT_EQ(stored[0], 5);
    EXPECT_EQ(stored[5], 0x0200);
}

TEST_F(UpgradeShapesStaves, OssiaStavesMissingFromTheScoreListGoBelowItsLastSlot)
{
    for (uint16_t staff = 1; staff <= 4; ++staff)
        StoreStaff(staff);
    // Score list 0 ends at -200 with staff 2. Staves 3 and 4 appear in list 3 alone, so they are
    // appended to list 0 in steps of 320: -520 and then -840.
    StoreSlot(0, 1, 0, 0);
    StoreSlot(0, 2, 0, -200);
    StoreSlot(3, 3, 0, 0);
    StoreSlot(3, 4, 0, 0);
    StoreSlot(3, 9, 0, 0);  // no staff record: the slot goes
    UpgradeOssiaStaves();
    EXPECT_EQ(FindIUListSlot(0, 3), 3);
    EXPECT_EQ(FindIUListSlot(0, 4), 4);
    EXPECT_EQ(SlotPosition(0, 3), -200 - 320);
    EXPECT_EQ(SlotPosition(0, 4), -200 - 640);
    // FindIUListSlot returns 0 for a staff that is not in the list, which is unambiguous because
    // slots start at 1.
    EXPECT_EQ(FindIUListSlot(3, 9), 0);
    int16_t staff3[6] = {};
    LoadOtherRecord(231, 3, 0, staff3, nullptr);
    EXPECT_TRUE(staff3[5] & 0x0004);
}

TEST_F(UpgradeShapesStaves, OldListIncidenceWithTwoSlotsIsSplitAndEndsAtAZeroStaff)
{
    // One old incidence packs two slots of three words: (3, 1, 2) and (0, 5, 6). The zero staff of
    // the second ends the list, so staff 7 in the next incidence is dropped too and one slot
    // remains.
    const int16_t packed[6] = {3, 1, 2, 0, 5, 6};
    const int16_t after[6] = {7, 0, 0, 0, 0, 0};
    CreateOtherRecord(184, 0, packed);
    CreateOtherRecord(184, 0, after);
    RepackIULists();
    EXPECT_EQ(CountOtherIncidents(184, 0), 1);
    int16_t slot[6] = {};
    ASSERT_EQ(GetIUListSlot(0, 1, slot), 3);
    // The old third word, 2, becomes the 32-bit position in words 4 and 5, hence 2 followed by a
    // zero high half.
    const int16_t expected[6] = {3, 1, 0, 0, 2, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(slot[i], expected[i]) << i;
}

TEST_F(UpgradeShapesStaves, NegativeLineCountBecomesOneCustomLine)
{
    const int16_t old[6] = {0, 0, 0, 0, 0, 0};
    // The line count of -2 sits in the companion record under tag 256, which shares the staff's
    // number. Its contents are merged into record 231 and it is then deleted.
    const int16_t extra[6] = {0, 0, -2, 0, 0, 0x0040};
    CreateOtherRecord(231, 1, old);
    CreateOtherRecord(256, 1, extra);
    UpgradeStaffRecordsPre35();
    OldStaffSpec spec;
    ASSERT_TRUE(spec.LoadRaw(1));
    StaffSpec lines = spec.ToStaffSpec();
    EXPECT_TRUE(lines.IsCustomLines());
    // A single bit, number 12, is set in the mask, so the staff ends up with exactly one line.
    EXPECT_EQ(lines.GetCustomLineMask(), 1u << 12);
    EXPECT_EQ(spec.record.topBarlineOffset, 24);
    EXPECT_EQ(spec.record.flagsA & 0x0040, 0);
    EXPECT_FALSE(OtherRecordExists(256, 1, 0));
}

TEST_F(UpgradeShapesStaves, GroupIdsOfListSlotsBecomeGroupSpecs)
{
    // Slots 1 and 2 share id 5 and become one group from 1 to 2. Slot 3 has id 0 and belongs to no
    // group. Slot 4 has id 7, which has no record 252, yet still becomes a group of its own from 4
    // to 4.
    const int16_t bracket[6] = {1, 2, 3, 4, 0, 0};
    CreateOtherRecord(252, 5, bracket);
    StoreSlot(0, 1, 5, 0);
    StoreSlot(0, 2, 5, 0);
    StoreSlot(0, 3, 0, 0);
    StoreSlot(0, 4, 7, 0);
    UpgradeStaffGroupsPre36();
    GroupSpec first;
    GroupSpec second;
    // The new groups are numbered 1 and 2 in list order; the old ids 5 and 7 are not carried over.
    ASSERT_TRUE(first.Load(1, 0));
    ASSERT_TRUE(second.Load(2, 0));
    EXPECT_EQ(first.startInst, 1);
    EXPECT_EQ(first.endInst, 2);
    EXPECT_EQ(first.bracID, 1);
    EXPECT_EQ(first.bracBot, 4);
    EXPECT_EQ(first.bracFlag, 19);
    EXPECT_EQ(second.startInst, 4);
    EXPECT_EQ(second.endInst, 4);
    for (int16_t slot = 1; slot <= 4; ++slot) {
        int16_t words[6] = {};
        GetIUListSlot(0, slot, words);
        // The group word is cleared in the slots once the specs exist, so the grouping is held in
        // one place.
        EXPECT_EQ(words[1], 0);
    }
    EXPECT_FALSE(OtherRecordExists(252, 5, 0));
}

}  // namespace upgrade_shapes_staves_test
