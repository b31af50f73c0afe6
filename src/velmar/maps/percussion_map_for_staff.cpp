/*
 * Reads the staff's StaffSpec at the measure and prepares its percussion map.
 */
#include "velmar/records/staff_spec.h"
#include "velmar/maps/loaded_percussion_map.h"

void PreparePercussionMapForStaff(int16_t staff, int16_t measure, int32_t vdu)
{
    PreparePercussionMap(StaffSpec(staff, measure, vdu));
}
