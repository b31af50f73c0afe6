// The part-voicing record of a staff: its bit fields, loading and storing
// in the current part, and the voicing state it gives the part.
#include <gtest/gtest.h>

#include "../../velmar/db/record_access_document.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/parts/part_voicing.h"

namespace part_voicing_test {

namespace {

class PartVoicingRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
    // The voicing state is worked out for the current part and kept. Going back to the score and
    // updating turns it off, while the document is still there, so no test inherits an active
    // state.
    void TearDown() override
    {
        CurrentPartID = 0;
        UpdatePartVoicingState();
        RecordAccessDocument::TearDown();
    }
    // Staff 1 in list 0 of the part.
    static void ShowStaffOneInPart(uint16_t part)
    {
        // Records are kept for each part, so the part is made current just for the write and the
        // caller's part is put back afterwards.
        const uint16_t kept = CurrentPartID;
        CurrentPartID = part;
        INSTUSED slot;
        slot.inst = 1;
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
        CurrentPartID = kept;
    }
};

}  // namespace

TEST(PartVoicingFields, SelectionsAreStoredAsMultiplesOfEightAndOddPatternsReadZero)
{
    PartVoicing record;
    // The field begins at bit 3, so choice 2 is stored as 2 * 8 = 16 and choice 3 as 24. Bit 5
    // counts as part of the field: 40 reads as 40 / 8 = 5, outside 0..3, and gives 0.
    record.SetSelection(2);
    EXPECT_EQ(record.flags, 16);
    EXPECT_EQ(record.GetSelection(), 2);
    record.flags = 40;  // bits 3 and 5
    EXPECT_EQ(record.GetSelection(), 0);
    record.SetSelection(3);
    EXPECT_EQ(record.flags, 24);
    // The old choice is cleared before the new one is checked, so a bad choice ends as 0 and does
    // not keep the 24 from before.
    record.SetSelection(4);
    EXPECT_EQ(record.flags, 0) << "a choice outside 0..3 leaves the field 0";
    record.SetSelection(-1);
    EXPECT_EQ(record.flags, 0);
}

TEST(PartVoicingFields, EachSwitchHasItsOwnBit)
{
    struct Case {
        void (*set)(PartVoicing&);
        uint16_t bit;
    };
    // Options 1 to 5 take bits 6 to 10, so option 1 is 0x0040 and option 5 is 0x0400. By the same
    // count 0 would land on bit 5, inside the selection field, and 6 on bit 11; both are ignored.
    const Case cases[] = {
        {[](PartVoicing& r) { r.SetVoicingOn(true); }, 0x0004},
        {[](PartVoicing& r) { r.SetMode(3); }, 0x0003},
        {[](PartVoicing& r) { r.SetOption(1, true); }, 0x0040},
        {[](PartVoicing& r) { r.SetOption(5, true); }, 0x0400},
        {[](PartVoicing& r) { r.SetOption(6, true); }, 0x0000},
        {[](PartVoicing& r) { r.SetOption(0, true); }, 0x0000},
        {[](PartVoicing& r) { r.SetFlag12(true); }, 0x1000},
        {[](PartVoicing& r) { r.SetFlag13(true); }, 0x2000},
    };
    for (const Case& c : cases) {
        PartVoicing record;
        c.set(record);
        EXPECT_EQ(record.flags, c.bit);
    }
    PartVoicing record;
    // With all bits set, a false answer for option 6 must come from the check of its number and
    // not from a clear bit.
    record.flags = 0xFFFF;
    EXPECT_TRUE(record.GetOption(3));
    EXPECT_FALSE(record.GetOption(6)) << "no sixth switch";
    record.SetOption(3, false);
    EXPECT_EQ(record.flags, 0xFFFF & ~0x0100);
    // The two mode bits are 3 at this point. Only replacing them gives 1; just setting bits would
    // leave 3.
    record.SetMode(1);
    EXPECT_EQ(record.GetMode(), 1);
}

TEST_F(PartVoicingRecords, StoredRecordsLoadBackPerPartAndStaffZeroStoresNothing)
{
    CurrentPartID = 2;
    PartVoicing record;
    record.SetVoicingOn(true);
    record.SetValue1(3);
    // A negative value checks that the sign survives storing and loading.
    record.SetValue2(-1);
    record.SetSelection(1);
    EXPECT_TRUE(record.SaveAs(4));
    EXPECT_EQ(record.staff, 4);

    const PartVoicing loaded(4);
    EXPECT_EQ(loaded.staff, 4);
    EXPECT_TRUE(loaded.IsVoicingOn());
    EXPECT_EQ(loaded.GetValue1(), 3);
    EXPECT_EQ(loaded.GetValue2(), -1);
    EXPECT_EQ(loaded.GetSelection(), 1);

    PartVoicing missing;
    // Leftover content that a failed load has to clear, so the caller is left with an empty record
    // and not with stale data.
    missing.flags = 9;
    missing.staff = 9;
    EXPECT_FALSE(missing.Load(5));
    EXPECT_EQ(missing.flags, 0);
    EXPECT_EQ(missing.staff, 0);

    PartVoicing none;
    // The refused save still sets the staff to 0, and the raw lookup below confirms that no record
    // was written under that number.
    none.staff = 4;
    EXPECT_FALSE(none.SaveAs(0));
    EXPECT_EQ(none.staff, 0);
    OTHERBLOCK raw{};
    EXPECT_FALSE(LoadOtherRecord(kPartVoicingTag, 0, 0, &raw, nullptr));

    CurrentPartID = 0;
    EXPECT_FALSE(PartVoicing(4).IsVoicingOn()) << "each part has its own records";
}

TEST_F(PartVoicingRecords, TheStateFollowsTheSwitchInTheShownPartOnly)
{
    ShowStaffOneInPart(0);
    ShowStaffOneInPart(3);
    PartVoicing record;
    record.SetVoicingOn(true);
    // The switch is on and staff 1 is in the score's list, so the inactive state that follows is
    // due to the score alone.
    ASSERT_TRUE(record.SaveAs(1));  // in the score
    UpdatePartVoicingState();
    EXPECT_FALSE(IsPartVoicingActive()) << "the score never has voicing";

    CurrentPartID = 3;
    // Starts the part's own record from zero; otherwise the switch set for the score would be
    // carried along and the next check would mean nothing.
    record.Clear();
    record.SetSelection(2);
    ASSERT_TRUE(record.SaveAs(1));
    UpdatePartVoicingState();
    EXPECT_FALSE(IsPartVoicingActive()) << "a record with the switch off";

    record.SetVoicingOn(true);
    // Save() needs no staff number because SaveAs(1) has left it in the record.
    ASSERT_TRUE(record.Save());
    UpdatePartVoicingState();
    EXPECT_TRUE(IsPartVoicingActive());

    CurrentPartID = 0;
    // The state does not follow CurrentPartID by itself; it has to be updated after a change of
    // part, just as after a change of the record.
    UpdatePartVoicingState();
    EXPECT_FALSE(IsPartVoicingActive());
}

}  // namespace part_voicing_test
