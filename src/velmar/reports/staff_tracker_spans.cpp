// What smart-shape placement asks of the staff trackers: positions inside a
// cell, the span of a system and the scale pair of a staff on it.
#include "velmar/reports/staff_tracker.h"

#include <algorithm>

#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"

namespace {

// Tested as a bit of a tracker's flags; GetLastPosition also needs a positive splitWidth before it
// acts on it.
constexpr uint16_t kTrackerSpanSplitAtEnd = 0x0001;

// The stored width of the measure, the scale split offsets count in.
int32_t TrackerSpanStoredWidth(int16_t measure)
{
    // A measure that does not load counts as width 0, and the position conversions below then
    // receive that 0.
    MSPEC spec;
    if (!spec.Load(measure))
        return 0;
    return spec.record.measpace;
}

}  // namespace

// The conversion counts from the start of the whole measure. Taking continuedOffset away makes the
// result relative to the piece this cell shows: a converted 500 with an offset of 300 gives 200.
int32_t IMTRACKER::XOfPosition(int32_t position) const
{
    return VduToMeasPos(staff, measure, position, system, kMeasPosBeforeMusic, 0) - continuedOffset;
}

int32_t IMTRACKER::GetFirstPosition() const
{
    // With no offset the cell begins where the measure begins, so the answer is known without
    // loading the measure.
    if (continuedOffset == 0)
        return 0;
    return MeasPosToVdu(TrackerSpanStoredWidth(measure), continuedOffset, staff, measure, 0, 0);
}

int32_t IMTRACKER::GetLastPosition() const
{
    // The end of a split piece lies at its own offset plus its width: offset 300 and width 400
    // convert stored position 700. Otherwise the piece runs to the end of the measure as its time
    // signature gives it.
    if ((flags & kTrackerSpanSplitAtEnd) && splitWidth > 0)
        return MeasPosToVdu(TrackerSpanStoredWidth(measure), continuedOffset + splitWidth, staff, measure, 0, 0);
    return TIMESIG(staff, measure).GetMeasureDuration();
}

// The trackers settle the first and last measure and provisional edges, then a matching systems
// entry replaces both edges. With no tracker in the system the answer is false and out stays
// untouched; a null out just asks whether there is one.
bool IMTREPORTLIST::GetSystemSpan(int16_t system, SmartShapeSystemSpan* out) const
{
    const IMTRACKER* first = nullptr;
    const IMTRACKER* last = nullptr;
    int32_t left = 0;
    int32_t right = 0;
    for (int32_t i = 0; i < GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = GetTracker(i);
        if (tracker->system != system)
            continue;
        // The edges start from a real tracker, because a starting 0 would win the minimum over a
        // left of 50.
        if (!first) {
            first = tracker;
            left = tracker->left;
            right = tracker->left + tracker->width;
        }
        // Last means latest in list order, not the highest measure number.
        last = tracker;
        left = std::min(left, tracker->left);
        right = std::max(right, tracker->left + int32_t(tracker->width));
    }
    if (!first)
        return false;
    for (const StaffSystemInfo& info : systems) {
        if (info.system == system) {
            left = info.left;
            right = info.right;
            break;
        }
    }
    if (out) {
        *out = SmartShapeSystemSpan();
        out->system = system;
        out->firstMeasure = first->measure;
        out->lastMeasure = last->measure;
        out->firstSplit = first->continuedOffset != 0 ? 1 : 0;
        out->lastSplit = (last->flags & kTrackerSpanSplitAtEnd) ? 1 : 0;
        out->left = left;
        out->right = right;
    }
    return true;
}

int16_t IMTREPORTLIST::FindEntryReportSystem(int16_t staff, int16_t measure, int32_t entry) const
{
    for (const SystemEntryReport& found : GetSystemEntryReports(staff, measure, kEveryReportLayer)) {
        if (found.report && found.report->entryNumber == entry)
            return found.system;
    }
    return 0;
}

bool GetTrackerScales(const SmartShapeSystemSpan& span, int16_t staff, float scales[2])
{
    // Set ahead of the lookup, so both scales read 100 percent even when the answer is false.
    scales[0] = 100.0f;
    scales[1] = 100.0f;
    IMTRACKER tracker;
    if (FindTrackerInRange(span.system, staff, span.firstMeasure, &tracker) < 0)
        return false;
    scales[0] = tracker.systemScale;
    scales[1] = tracker.staffScale;
    return true;
}
