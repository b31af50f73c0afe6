/*
 * Builds a temporary StaffSpec, so staff styles at the point affect the answer.
 */
#include "velmar/records/staff_notation_kind.h"

#include "velmar/records/staff_spec.h"

bool GetStaffNotationKind(int16_t staff, int16_t measure, int32_t vdu)
{
    return StaffSpec(staff, measure, vdu).IsPercussionStyle();
}
