/*
 * Looks up the measure's key and the staff's clef in stored records; the clef search walks back
 * one measure at a time and ends at measure 1.
 */
#include "velmar/measuredraw/staff_measure_state.h"

#include "velmar/layout/gfhold.h"
#include "velmar/layout/mspec.h"

int16_t GetKeyAtStaffMeas(int16_t, int16_t measure, uint8_t, int32_t, int32_t, int32_t, int32_t)
{
    MSPEC spec;
    return spec.Load(measure) ? spec.record.key : int16_t(0);
}

int16_t GetClefAtPosition(int16_t staff, int16_t measure, int32_t)
{
    for (int16_t m = measure; m >= 1; --m) {
        GFHOLD holder;
        if (holder.Load(uint16_t(staff), uint16_t(m)))
            return holder.clef;
    }
    return 0;
}
