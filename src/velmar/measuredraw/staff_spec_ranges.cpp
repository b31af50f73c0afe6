#include "velmar/measuredraw/staff_spec_ranges.h"

namespace {

// The VDU bound of one end of a range inside the measure: a range reaching
// outside it is cut at the measure's edge.
int32_t StaffRangeVduInMeasure(const MeasPos& pos, int16_t measure, int32_t outside)
{
    return pos.measure == measure ? pos.position : outside;
}

}  // namespace

int32_t StaffSpecRangeList::Add(const StaffSpecRange& range, bool exact)
{
    const int32_t index = STVLIST<StaffSpecRange>::Add(range, exact);
    return index < 0 ? -1 : index;
}

bool StaffSpecRangeList::AddFromStaffSpec(const StaffSpec& spec, int16_t measure)
{
    StaffSpec current = spec;
    bool hiddenThroughout = true;
    int32_t added = 0;
    const MeasRange whole{MeasPos(measure, 0), MeasPos(measure, kEndOfMeasure)};
    while (current.validRange.start.measure <= measure) {
        StaffSpecRange range;
        range.spec = current;
        if (MeasRange::Intersect(whole, current.validRange, &range.span)) {
            range.from = StaffRangeVduInMeasure(range.span.start, measure, 0);
            range.to = StaffRangeVduInMeasure(range.span.end, measure, kEndOfMeasure);
            if (Add(range) < 0)
                break;
            ++added;
            if (!current.IsStaffHidden())
                hiddenThroughout = false;
        } else if (added == 0 && current.validRange == MeasRange{}) {
            // A spec without a validity range (not built from the styles)
            // holds for the whole measure.
            range.span = whole;
            range.from = 0;
            range.to = kEndOfMeasure;
            if (Add(range) < 0)
                break;
            if (!current.IsStaffHidden())
                hiddenThroughout = false;
            break;
        }
        const MeasRange before = current.validRange;
        if (!current.ReloadAfterPoint())
            break;
        // A reload that does not lead past the range just taken (a damaged
        // style assignment) would repeat it for ever: stop there. One that
        // reaches back into it is cut so that the ranges do not overlap.
        if (CompareMeasPos(&current.validRange.end, &before.end) <= 0)
            break;
        if (CompareMeasPos(&current.validRange.start, &before.end) <= 0) {
            MeasPos after = before.end;
            if (!after.StepForward())
                break;
            current.validRange.start = after;
        }
    }
    return hiddenThroughout;
}

bool StaffSpecRangeList::AddForStaff(int16_t staff, int16_t measure)
{
    const StaffSpec spec(staff, measure, 0);
    return AddFromStaffSpec(spec, measure);
}
