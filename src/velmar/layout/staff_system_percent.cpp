// The size of a staff within a staff system.
#include "velmar/layout/staff_system_spec.h"

#include "velmar/db/record_access_detail.h"

int16_t StaffSystemSpec::GetStaffPercent(int16_t staff) const
{
    if ((staveflag & kStaffSystemIndividualSizes) == 0)
        return 100;
    int16_t words[8] = {};  // a 10-byte record, with room to spare
    if (!LoadDetailRecord(kStaffSizeTag, uint16_t(system), uint16_t(staff), 0, words, nullptr))
        return 100;
    return words[0];
}
