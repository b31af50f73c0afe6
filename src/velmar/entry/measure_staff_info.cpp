/*
 * Gathers clef, key, time signature and length for one staff at one measure in a single Load,
 * which first resets the object so that nothing from an earlier call remains.
 */
#include "velmar/entry/measure_staff_info.h"

#include "velmar/layout/fret_instrument.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/util/program_option_flags.h"

void MeasureStaffInfo::Load(int16_t staff, int16_t measure)
{
    *this = MeasureStaffInfo();
    const StaffSpec spec(staff, measure, 0);
    actualClef = GetClefAtPosition(staff, measure, 0);
    shownClef = IsPercussionStaffMode() ? int16_t(0) : actualClef;
    // Runs after the percussion choice and overrides it, so such a tablature staff shows its
    // instrument's clef even in percussion-staff mode.
    if (spec.GetNotationStyle() == kTablatureStyle && GetProgramOption(kOptionTablatureAsStandard) != 0) {
        const FretInstrument instrument(spec.record.fretInstId);
        shownClef = actualClef = instrument.rec.rapidClef;
    }
    MSPEC measureSpec;
    measureSpec.Load(measure);
    // The key as the staff shows it: transposed while the score is shown
    // transposed, with what its notes gain from that.
    int16_t shift = 0;
    int16_t chromatic = 0;
    key = GetKeyAtStaffMeas(staff, measure, true, &shift, &measureSpec, &spec, &chromatic);
    transposition = shift;
    // Set from the same key lookup that filled shift, so the flag and transposition must be read
    // together.
    isTransposed = chromatic != 0 ? 1 : 0;
    timeSig = TIMESIG(staff, measure, measureSpec);
    const int32_t pickup = GetPickupValue(measure);
    // A pickup replaces the time signature's length entirely; only a pickup of 0 leaves the full
    // measure.
    measureDuration = pickup != 0 ? pickup : timeSig.GetMeasureDuration();
}
