// The notation styles found in a region: each staff's style at the start of
// each measure, bit 5 for pitched staves when asked for, and an early stop
// once everything asked for is found.
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/util/eregion.h"

namespace notation_styles_test {

class NotationStyles : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // Staff 1 percussion, staff 2 tablature, staff 3 standard.
        const uint16_t flags[] = {kStaffFlagPercussion, kStaffFlagTablature, 0};
        IULIST list(kScoreIUList);
        for (int16_t staff = 1; staff <= 3; ++staff) {
            StaffSpec spec;
            spec.record.flagsA = uint16_t(spec.record.flagsA & ~(kStaffFlagPercussion | kStaffFlagTablature |
                                                                  kStaffFlagNoteShapes));
            spec.record.flagsA = uint16_t(spec.record.flagsA | flags[staff - 1]);
            ASSERT_TRUE(spec.record.Save(staff));
            INSTUSED slot;
            slot.inst = staff;
            slot.slotKind = kInstSlotStaff;
            ASSERT_TRUE(list.AppendSlot(slot));
        }
        region.SetIUList(kScoreIUList);
        region.SetStartSlot(1);
        region.SetEndSlot(3);
        region.SetStartMeas(1);
        region.SetEndMeas(1);
    }
    EREGION region;
};

TEST_F(NotationStyles, EachStaffGivesItsStyleAndPitchedStavesBitFive)
{
    EXPECT_EQ(NotationStyleAt(1, 1, 0), kNotationStylePercussion);
    EXPECT_EQ(NotationStyleAt(2, 1, 0), kNotationStyleTablature);
    EXPECT_EQ(NotationStyleAt(3, 1, 0), kNotationStyleStandard);
    BitVector wanted(kNotationStyleFlagCount);
    for (int16_t style = 1; style <= 5; ++style)
        wanted.Set(style);
    BitVector found(kNotationStyleFlagCount);
    CollectNotationStyles(region, wanted, found);
    EXPECT_TRUE(found.Test(kNotationStylePercussion));
    EXPECT_TRUE(found.Test(kNotationStyleTablature));
    EXPECT_TRUE(found.Test(kNotationStyleStandard));
    EXPECT_TRUE(found.Test(kNotationStylePitched));
    EXPECT_FALSE(found.Test(kNotationStyleNoteShapes));
}

TEST_F(NotationStyles, AskedOnlyForPercussionTheWalkStopsAtTheFirstPercussionStaff)
{
    BitVector wanted(kNotationStyleFlagCount);
    wanted.Set(kNotationStylePercussion);
    BitVector found(kNotationStyleFlagCount);
    CollectNotationStyles(region, wanted, found);
    EXPECT_TRUE(found.Test(kNotationStylePercussion));
    EXPECT_FALSE(found.Test(kNotationStyleTablature));
    EXPECT_FALSE(found.Test(kNotationStyleStandard));
    // Without bit 5 asked for, pitched staves do not set it.
    wanted.Set(kNotationStyleStandard);
    BitVector all(kNotationStyleFlagCount);
    CollectNotationStyles(region, wanted, all);
    EXPECT_TRUE(all.Test(kNotationStyleStandard));
    EXPECT_FALSE(all.Test(kNotationStylePitched));
}

}  // namespace notation_styles_test
