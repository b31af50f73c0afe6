// A staff spec built for a staff reads the staff's own settings records.
#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/drum_staff_rec.h"

namespace staff_spec_keys_test {

namespace {

constexpr uint16_t kStaffRecordTag = 231;

using StaffSpecKeys = records_fixture::HookedDocumentTest;

TEST_F(StaffSpecKeys, LoadingAStaffKeysEverySettingByTheStaff)
{
    StaffRecord record;
    record.flagsA = kStaffFlagPercussion;
    ASSERT_TRUE(SaveOtherArrayData(kStaffRecordTag, 3, 0, &record, sizeof record, true));
    const StaffSpec spec(3, 1, 0);
    EXPECT_EQ(spec.staffId, 3);
    EXPECT_EQ(spec.noteShapeKey.tag, kStaffNoteShapeTag);
    EXPECT_EQ(spec.noteShapeKey.id, 3);
    EXPECT_EQ(spec.percussionKey.tag, kStaffPercussionTag);
    EXPECT_EQ(spec.percussionKey.id, 3);
    EXPECT_EQ(spec.fullNamePosKey.id, 3);
    EXPECT_EQ(spec.abbrevNamePosKey.id, 3);
    // So the staff finds its own percussion map, not staff 0's.
    DrumStaffRec drums;
    drums.whichDrumLib = 5;
    ASSERT_TRUE(drums.Save(false, 3));
    EXPECT_EQ(DrumStaffRec(spec).whichDrumLib, 5);
}

}  // namespace

}  // namespace staff_spec_keys_test
