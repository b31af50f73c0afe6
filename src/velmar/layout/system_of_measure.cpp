/*
 * Tries systems upward from 1, reusing one spec for each load.
 */
#include "velmar/layout/system_of_measure.h"

#include "velmar/layout/staff_system_spec.h"

namespace {

// Below the int16_t maximum, so the loop counter can pass it without overflowing.
constexpr int16_t kLastSystem = 32765;

}  // namespace

int16_t GetSystemOfMeasure(int16_t measure)
{
    StaffSystemSpec spec;
    for (int16_t system = 1; system <= kLastSystem; ++system) {
        if (!spec.Load(system))
            return 0;
        if (spec.ContainsMeasure(measure))
            return system;
    }
    return 0;
}
