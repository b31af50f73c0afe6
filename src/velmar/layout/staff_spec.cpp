/*
 * Tells percussion staves by one bit of flag word A.
 */
#include "velmar/layout/staff_spec.h"

bool StaffSpec::IsPercussionStyle() const
{
    return (record.flagsA & kStaffFlagPercussion) != 0;
}
