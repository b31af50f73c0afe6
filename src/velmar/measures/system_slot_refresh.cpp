/*
 * Walks the staff systems in number order and hands each to the installed refresher, or to
 * RestoreHiddenStaves when none is set. The walk ends at the first number whose spec does not
 * load.
 */
#include "velmar/measures/system_slot_refresh.h"

#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/layout/staff_system_spec.h"

namespace {

SystemSlotRefresher installedRefresher = nullptr;

}  // namespace

void SetSystemSlotRefresher(SystemSlotRefresher refresher)
{
    installedRefresher = refresher;
}

int32_t RestoreHiddenStavesInSystems(int16_t firstSystem, int16_t lastSystem, bool force, int16_t firstSlot,
                                     int16_t lastSlot)
{
    int32_t refreshed = 0;
    // Counted in 32 bits so that the counter can pass 0x7FFF and end the loop; 16 bits would wrap.
    for (int32_t system = firstSystem < 1 ? 1 : firstSystem; system <= 0x7FFF; ++system) {
        if (lastSystem != 0 && system > lastSystem)
            break;
        StaffSystemSpec spec;
        if (!spec.Load(int16_t(system)))
            break;
        if (installedRefresher)
            installedRefresher(int16_t(system), force, firstSlot, lastSlot);
        else
            RestoreHiddenStaves(spec, force, firstSlot, lastSlot);
        ++refreshed;
    }
    return refreshed;
}
