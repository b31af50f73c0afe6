/*
 * Answers from the system number where that is enough, and otherwise loads the spec and reads the
 * flag of its first measure.
 */
#include "velmar/layout/system_full_names.h"

#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_system_spec.h"

namespace {

constexpr uint16_t kAuxflagFullNames = 0x0800;

}  // namespace

bool SystemSpecShowsFullNames(int16_t system, const StaffSystemSpec& spec)
{
    if (system == 1 || system < 0)
        return true;
    if (spec.mestart <= 0)
        return false;
    MSPEC measure;
    return measure.Load(spec.mestart) && (measure.record.auxflag & kAuxflagFullNames) != 0;
}

bool SystemShowsFullNames(int16_t system)
{
    if (system == 1 || system < 0)
        return true;
    StaffSystemSpec spec;
    // The result can be ignored: a failed load resets the spec, and its mestart of 0 gives false.
    spec.Load(system);
    return SystemSpecShowsFullNames(system, spec);
}
