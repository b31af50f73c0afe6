/*
 * Walks the measure's expression assignments in index order and stops at the first one that sits
 * on the staff and names a text definition with the hiding flag.
 */
#include "velmar/expressions/number_suppressing_expression.h"

#include "velmar/records/expression_defs.h"
#include "velmar/layout/iulist.h"

bool StaffMeasureHidesNumber(int16_t staff, int32_t measure, const IULIST* system)
{
    // Above 0x7FFF the int16_t casts below would wrap to a negative measure, so such measures
    // answer false.
    if (staff <= 0 || measure <= 0 || measure > 0x7FFF)
        return false;
    const int16_t count = CountMeasExprAssigns(int16_t(measure));
    for (int16_t index = 0; index < count; ++index) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(int16_t(measure), index) || (assign.flag & kExprAssignShape) || assign.dynumber <= 0)
            continue;
        const int16_t placed =
            system ? assign.GetStaffInList(*system, false) : assign.GetPlacementStaff(0, false);
        if (placed != staff)
            continue;
        TextExprDef definition;
        if (definition.Load(uint16_t(assign.dynumber)) && (definition.flag & kTextExprHidesMeasureNumber))
            return true;
    }
    return false;
}
