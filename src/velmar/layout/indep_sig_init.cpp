/*
 * Walks a staff through a run of measures and brings its stored IndepSigRec of each one into line
 * with the staff spec. Where the staff follows the common signatures the record is deleted;
 * elsewhere it is loaded, its unset parts are filled from the measure's MSPEC, and it is saved
 * again. The Has bits decide what counts as unset, so a second run leaves signatures edited since
 * the first as they are.
 */
#include "velmar/layout/indep_sig_init.h"

#include <algorithm>

#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"

namespace {

// A copy of the value with composite lists of its own, so the record never
// shares a list with its measure.
TIMESIG OwnCopy(const TIMESIG& value)
{
    TIMESIG copy;
    copy.CopyWithComposites(value);
    return copy;
}

}  // namespace

void InitIndepSigsForStaff(int16_t staff, int16_t first, int16_t last)
{
    const int16_t end = std::min(last, GetMeasSpecCount());
    // Counted in 32 bits, so that a range ending at measure 32767 ends.
    for (int32_t at = first; at <= end; ++at) {
        const int16_t measure = int16_t(at);
        MSPEC spec;
        if (!spec.Load(measure))
            break;
        const StaffSpec staffSpec(staff, measure, 0);
        const bool ownKey = (staffSpec.record.flagsB & kStaffIndependentKey) != 0;
        const bool ownTime = (staffSpec.record.flagsB & kStaffIndependentTime) != 0;
        if (!ownKey && !ownTime) {
            DeleteIndepSigRec(staff, measure);
            continue;
        }
        IndepSigRec record;
        // A miss leaves flags at 0, so the result needs no test: each part the staff owns is then
        // filled below.
        record.Load(staff, measure);
        if (ownKey && !(record.flags & kIndepSigHasKey)) {
            record.key = spec.record.key;
            record.flags |= kIndepSigHasKey;
        }
        if (ownTime && !(record.flags & kIndepSigHasTime)) {
            TIMESIG value;
            spec.GetTimeSig(&value);
            record.SetTimeSig(OwnCopy(value));
            record.flags |= kIndepSigHasTime;
            if (spec.record.newflag & kNewflagDisplayUsed) {
                spec.GetDisplayTimeSig(&value);
                record.SetDisplayTimeSig(OwnCopy(value));
                record.flags |= kIndepSigHasDisplayTime;
            }
        }
        record.Save(staff, measure);
    }
}
