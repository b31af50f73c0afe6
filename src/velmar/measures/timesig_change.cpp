/*
 * Writes a time signature into a run of measures or into one staff's own records, then brings what
 * depends on the meter into line. The old durations and the beat items are gathered before the
 * first write, since the rebar needs the state that the write destroys. After the loop come the
 * scratch frames, the optional rebar and the multi-measure rests at the two edges. The edge step
 * is skipped when the rebar fails.
 */
#include "velmar/measures/timesig_change.h"

#include "velmar/entry/beat_chart_record.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/timesig.h"
#include "velmar/measures/beat_items.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/records/eregion.h"
#include "velmar/util/stvlist.h"

bool rebarWhenTimeSigChanged = true;
uint16_t rebarStopFlags = kRebarStopAtRegionEnd;
bool rebeamOnRebar = true;

namespace {

// Measures whose notes are placed by their own beat chart.
bool SpacedByBeatChart(int16_t mode)
{
    return mode == 2 || mode == 6;
}

// The actual time signature in effect before or after the range: the
// staff's own record when it keeps one there, else nothing (staff mode); the
// measure's own otherwise.
TIMESIG NeighbourTimeSig(int16_t staff, int16_t measure)
{
    TIMESIG out;
    if (staff != 0) {
        IndepSigRec record;
        if (record.Load(staff, measure) && (record.flags & kIndepSigHasTime))
            record.GetTimeSig(&out);
        return out;
    }
    MSPEC spec;
    if (spec.Load(measure))
        spec.GetTimeSig(&out);
    return out;
}

}  // namespace

bool ApplyTimeSigToRegion(TIMESIG& actual, TIMESIG& displayed, const EREGION& region)
{
    EREGION work = region;
    BeatObjectList anchored;
    const bool rebar = rebarWhenTimeSigChanged;
    if (rebar) {
        // The region grows first, so that the beat items are collected from the full range that
        // the rebar will touch. From here on work, not region, sets the measures and slots.
        ExtendRegionForRebar(work, rebarStopFlags);
        CollectBeatItems(anchored, work);
    }

    int16_t staff = 0;
    // Staff mode needs a region of a single slot whose staff has its own time at the start
    // measure. That first measure decides for the whole range; otherwise staff stays 0 and the
    // measures themselves are written.
    if (work.GetStartSlot() == work.GetEndSlot()) {
        const int16_t candidate = GetInstFromSlot(work.GetIUList(), work.GetStartSlot());
        IndepSigRec record;
        if (candidate > 0 && record.Load(candidate, work.GetStartMeas()) && (record.flags & kIndepSigHasTime))
            staff = candidate;
    }

    const bool differ = actual.NotEqual(displayed);
    STVLIST<SaveMeasDur> saved;
    TIMESIG firstWritten;
    TIMESIG lastWritten;
    const int16_t first = work.GetStartMeas();
    const int16_t last = work.GetEndMeas();
    // Counted in 32 bits, so that a range ending at measure 32767 ends.
    for (int32_t at = first; at <= last; ++at) {
        const int16_t m = int16_t(at);
        TIMESIG written;
        bool wrote = false;
        if (staff != 0) {
            IndepSigRec record;
            // In staff mode a measure without a record for this staff is passed over: no record is
            // created, and no old duration is saved for it.
            if (record.Load(staff, m)) {
                TIMESIG old;
                record.GetTimeSig(&old);
                // The old duration must be taken before the record is overwritten. RebarRegion
                // gets the list through options.savedDurations, where staff 0 stands for the
                // measure's own time signature.
                if (rebar)
                    saved.Add(SaveMeasDur{staff, m, old.GetMeasureDuration()});
                record.DeleteTimeSigComposites();
                // Each measure gets composite lists of its own. Were they shared, deleting one
                // measure's lists on a later change would pull them from under the others.
                written.CopyWithComposites(actual);
                record.SetTimeSig(written);
                record.DeleteDisplayComposites();
                if (differ) {
                    TIMESIG shown;
                    shown.CopyWithComposites(displayed);
                    record.SetDisplayTimeSig(shown);
                    record.flags = uint16_t(record.flags | kIndepSigHasDisplayTime);
                } else {
                    record.flags = uint16_t(record.flags & ~kIndepSigHasDisplayTime);
                }
                record.Save(staff, m);
                wrote = true;
            }
        } else {
            MSPEC spec;
            if (spec.Load(m)) {
                TIMESIG old;
                spec.GetTimeSig(&old);
                if (rebar)
                    saved.Add(SaveMeasDur{0, m, old.GetMeasureDuration()});
                spec.DeleteTimeSigComposites();
                written.CopyWithComposites(actual);
                spec.SetTimeSig(written);
                spec.DeleteDisplayTimeSigComposites();
                if (differ) {
                    TIMESIG shown;
                    shown.CopyWithComposites(displayed);
                    spec.SetDisplayTimeSig(shown);
                    spec.record.newflag = uint16_t(spec.record.newflag | kNewflagDisplayUsed);
                } else {
                    spec.record.newflag = uint16_t(spec.record.newflag & ~kNewflagDisplayUsed);
                }
                spec.Save();
                wrote = true;
            }
        }
        if (wrote) {
            // These copies outlive the loop because the edge comparison below runs after the
            // composites of actual are deleted. They stay at their default when the first or last
            // measure was not written.
            if (m == first)
                firstWritten = written;
            lastWritten = written;
        }
        // The measure is loaded afresh, so the chart is built from what was just saved. It follows
        // the measure's own time signature even in staff mode, because the chart belongs to the
        // measure and not to one staff.
        MSPEC again;
        if (again.Load(m) && SpacedByBeatChart(again.GetPositioningMode())) {
            TIMESIG now;
            again.GetTimeSig(&now);
            ResetMeasureBeatChart(m);
            BuildBeatChartFromTimeSig(m, again.record.measpace, now);
        }
    }
    RebuildScratchStaffFrames(first, last);

    actual.DeleteComposites();
    if (staff == 0)
        displayed.DeleteComposites();

    bool result = true;
    if (rebar) {
        RebarOptions options;
        options.stopFlags = rebarStopFlags;
        options.rebeam = rebeamOnRebar;
        options.fillEmptyMeasures = true;
        options.reduceOption1 = true;
        options.reduceOption2 = true;
        options.recalculateAccidentals = false;
        options.trackClefs = true;
        options.savedDurations = &saved;
        options.keepOverfullMeasures = false;
        options.wholeRestRule = true;
        options.keepBeatItems = 0;
        options.reduceOption3 = false;
        result = RebarRegion(work, options);
        PlaceBeatItems(anchored, work);
    }

    if (result) {
        // The rest runs at the range's edges are rebuilt where the meter now
        // changes there; a range ending at the last measure has no edge after it.
        const bool output = GlobalGState.BeginOutput(100.0f, kOutputScreen, false);
        const int16_t flag = int16_t(GetScoreSpecialStaffFlag());
        // Only a real change of meter at an edge matters. For measures 5 to 8 the pairs looked at
        // are 4 with 5 and 8 with 9; a range that starts at measure 1 has no pair before it.
        if (first > 1 && NeighbourTimeSig(staff, int16_t(first - 1)).NotEqual(firstWritten))
            EnsureMultiMeasRestsAt(flag, int16_t(first - 1), first, true, nullptr);
        if (last < GetMeasureCount() && NeighbourTimeSig(staff, int16_t(last + 1)).NotEqual(lastWritten))
            EnsureMultiMeasRestsAt(flag, last, int16_t(last + 1), true, nullptr);
        if (output)
            GlobalGState.EndOutput();
    }
    return result;
}
