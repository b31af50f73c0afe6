// The one decision measure drawing and multimeasure-rest creation ask of a
// region: does it show a regular number, a multimeasure-rest number, both or
// neither for a staff in a measure.
#include <cstring>

#include "velmar/graphics/drawing_hooks.h"
#include "velmar/reports/system_tracker.h"
#include "velmar/layout/view_mode.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/measure_number_indiv_pos.h"

namespace {

// Flag word A of a staff spec: measure numbers are hidden on the staff.
constexpr uint16_t kStaffFlagHideMeasureNumbers = 0x0400;

// Loads the measure's record anew on each call, so counting through a long region costs one load
// per measure passed.
bool MeasureIsNumbered(int32_t measure)
{
    MSPEC spec;
    spec.Load(measure);
    return (spec.record.meflag & kMeflagNotNumbered) == 0;
}

// The measure's position in the region: with a tracker, its index in the
// system less that of the first of the region's measures the system holds;
// without one, the numbered measures before it from the region's start.
int32_t CountPosition(const MeasNumbRegion& region, int32_t measure, const SystemTracker* tracker)
{
    // A difference of two indices, so the base of the index does not matter. If the system holds
    // measures 8 to 12 and the region starts at 9, measure 10 is at position 1; if the region
    // starts at 5, measures 5 to 7 give negative indices, 8 is the first one held, and measure 10
    // is at position 2.
    if (tracker) {
        const int32_t index = GetMeasureIndexInSystem(tracker, measure);
        for (int32_t m = region.startMeas; m <= measure; ++m) {
            const int32_t first = GetMeasureIndexInSystem(tracker, m);
            if (first >= 0)
                return index - first;
        }
        // Reached when not even the measure itself is in the system, so the position handed back
        // is negative.
        return index;
    }
    int32_t n = 0;
    // The measure itself is not counted, so the region's first measure has position 0. With a
    // start at 5 and measure 6 not numbered, measure 8 has position 2, from measures 5 and 7.
    for (int32_t m = region.startMeas; m < measure; ++m)
        if (MeasureIsNumbered(m))
            ++n;
    return n;
}

bool ViewHidesRegion(const MeasNumbRegion& region)
{
    // Page view has its own hide flag, scroll and studio view share one, and any other mode leaves
    // the region visible.
    const int mode = GetCurrentViewMode();
    if (mode == kPageViewMode)
        return (region.flag2 & kMeasNumbHideInPageView) != 0;
    if (mode == kScrollViewMode || mode == kStudioViewMode)
        return (region.flag2 & kMeasNumbHideInScrollView) != 0;
    return false;
}

// Whether the staff's slot may carry the number: the top and bottom
// allowances decide for staves that hide numbers, and for every staff when
// the half says so.
bool StaffAllowed(const MeasNumbRegionHalf& half, const IULIST& list, int16_t staff, const StaffSpec& staffSpec)
{
    // Slots count from 1; zero or less means the staff is not in this list and cannot carry a
    // number.
    const int16_t slot = list.GetSlotFromInst(staff);
    if (slot <= 0)
        return false;
    const bool top = (half.flags & kMeasNumbAllowTopStaff) != 0;
    const bool bottom = (half.flags & kMeasNumbAllowBottomStaff) != 0;
    // The flag takes effect only together with a top or bottom allowance; on its own it would make
    // the last test fail for every staff.
    const bool everyStaff = (half.flags & kMeasNumbAllowanceOnEveryStaff) != 0 && (top || bottom);
    if (!everyStaff && !(staffSpec.record.flagsA & kStaffFlagHideMeasureNumbers))
        return true;
    // The bottom staff is the one whose next slot is empty. In a system of one staff, slot 1 is
    // top and bottom at once, so either allowance admits it.
    return (top && slot == 1) || (bottom && list.GetInstFromSlot(slot + 1) == 0);
}

}  // namespace

int32_t MeasNumbRegion::GetNumberDisplay(const IULIST& list, int16_t staff, int32_t measure, bool mmRestStarts,
                                         bool systemStart, const MSPEC* mspec, const StaffSpec* staffSpec,
                                         bool showHidden, bool* ruleChose, const SystemTracker* tracker) const
{
    return ComputeNumberDisplay(list, staff, measure, mmRestStarts, systemStart, mspec, staffSpec, showHidden,
                                ruleChose, tracker, false);
}

// Asks with neither a system start nor a multimeasure rest, so only the every-N rule or an
// individually forced number can give a yes, and the half must also carry the restriction flag.
bool MeasNumbRegion::ShowsNumberAt(const IULIST& list, int16_t staff, int32_t measure, const MSPEC* mspec,
                                   const StaffSpec* staffSpec, const SystemTracker* tracker) const
{
    return ComputeNumberDisplay(list, staff, measure, false, false, mspec, staffSpec, false, nullptr, tracker,
                                true) != kMeasNumbShowNone;
}

int32_t MeasNumbRegion::ComputeNumberDisplay(const IULIST& list, int16_t staff, int32_t measure, bool mmRestStarts,
                                             bool systemStart, const MSPEC* mspec, const StaffSpec* staffSpec,
                                             bool showHidden, bool* ruleChose, const SystemTracker* tracker,
                                             bool restrict) const
{
    bool rule = false;
    // Cleared before the early returns, so the caller's variable is defined on those paths too.
    if (ruleChose)
        *ruleChose = false;
    // The region is half open: endMeas is the first measure after it.
    if (measure < startMeas || measure >= endMeas)
        return kMeasNumbShowNone;

    MSPEC loadedSpec;
    if (!mspec) {
        loadedSpec.Load(measure);
        mspec = &loadedSpec;
    }
    if (mspec->record.meflag & kMeflagNotNumbered)
        return kMeasNumbShowNone;
    if (ViewHidesRegion(*this))
        return kMeasNumbShowNone;

    const MeasNumbRegionHalf& half = GetActiveData();
    const int32_t n = CountPosition(*this, measure, tracker);

    bool regular = false;
    bool suppressed = false;
    // Skipping the first start also blocks the every-N rule below for that measure; otherwise
    // position 0 could get its number back there.
    if ((half.flags & kMeasNumbAtSystemStart) && systemStart && !restrict) {
        if ((half.flags & kMeasNumbSkipFirstStart) && n == 0)
            suppressed = true;
        else
            regular = true;
    }
    // With incidence 4 and startWith 2, positions 2, 6 and 10 match. The zero test has to stand
    // before the two modulo operations, which would otherwise divide by zero.
    if ((half.flags & kMeasNumbEveryN) && !suppressed && half.incidence != 0 && n >= half.startWith &&
        n % half.incidence == half.startWith % half.incidence) {
        regular = true;
        rule = true;
    }
    // Both results start from the same answer and part only in the steps below.
    bool mmRest = regular;

    // Individual numbers and number-suppressing expressions adjust each
    // result; a result is judged by its value before the adjustment.
    const bool lookUpIndividual = staff != 0 && (mspec->record.auxflag & kAuxflagHasIndivMeasNumbers);
    // Staff 0 stands for no particular staff, so individual positions, suppressing expressions and
    // staff allowances are all passed over for it.
    bool suppressing = staff != 0 && DrawnStaffMeasureHidesNumber(staff, measure, &list);
    if (mmRestStarts && (half.flags & kMeasNumbOnMmRests))
        suppressing = false;
    // The kinds index this array, so kIndivPosRegular has to be 0 and kIndivPosMmRest 1.
    bool* results[2] = {&regular, &mmRest};
    for (int16_t kind = kIndivPosRegular; kind <= kIndivPosMmRest; ++kind) {
        bool& result = *results[kind];
        uint16_t individual = 0;
        if (lookUpIndividual) {
            MeasNumbIndivPos pos;
            if (pos.Find(uint16_t(staff), uint16_t(measure), region, kind) >= 0)
                individual = pos.flag;
        }
        const bool hidden = (individual & kIndivPosHidden) != 0;
        const bool forced = (individual & kIndivPosForced) != 0;
        if (result) {
            if ((hidden && !showHidden) || suppressing)
                result = false;
        } else if (forced && !suppressing) {
            result = true;
            // The rule flag is shared by both kinds: a forced regular number also meets the
            // every-N condition for multimeasure rests further down.
            rule = true;
        } else if (showHidden && hidden) {
            // A hidden number brought up by showHidden does not count as chosen by a rule, so rule
            // stays as it was.
            result = true;
        } else if (mmRestStarts && (half.flags & kMeasNumbMmRestShowRegular)) {
            result = true;
        }
    }

    if (staff != 0 && (regular || mmRest)) {
        // The staff record is loaded only when the caller gave none; otherwise the default one
        // merely fills the variable.
        const StaffSpec loadedStaff = staffSpec ? StaffSpec() : StaffSpec(int16_t(staff), 0, 0);
        const bool allowed = StaffAllowed(half, list, staff, staffSpec ? *staffSpec : loadedStaff);
        regular = regular && allowed;
        mmRest = mmRest && allowed;
    }

    // A multimeasure-rest number needs a rest starting here, the half's general permission, and a
    // reason the half accepts: a rule that chose the measure, or the start of a system.
    const bool mmRestKept =
        mmRestStarts && (half.flags & kMeasNumbOnMmRests) &&
        ((rule && (half.flags & kMeasNumbMmRestEveryN)) || (systemStart && (half.flags & kMeasNumbMmRestAtSystemStart)));
    mmRest = mmRest && mmRestKept;

    if (restrict) {
        const bool allowed = (half.flags2 & kMeasNumbShowsRestriction) != 0;
        regular = regular && allowed;
        mmRest = mmRest && allowed;
    }
    if (ruleChose)
        *ruleChose = rule;
    // With both bits clear the result is 0, which has to equal kMeasNumbShowNone for the
    // comparison in ShowsNumberAt.
    return (regular ? kMeasNumbShowRegular : 0) | (mmRest ? kMeasNumbShowMmRest : 0);
}
