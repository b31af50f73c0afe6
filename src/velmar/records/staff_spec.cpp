/*
 * Answers from the flag word already held, without loading any record.
 */
#include "velmar/records/staff_spec.h"

bool StaffSpec::IsPercussionStyle() const
{
    return (record.flagsA & kStaffFlagPercussion) != 0;
}
