// The audio clip and clef reports and the view mode kept with the screen trackers.
#include "stv/reports/staff_tracker.h"

#include "stv/shell/view_mode.h"

// Keeps one report per item in a staff measure of a system. Adding the same item again overwrites
// the old report in place, so repeated drawing does not pile up duplicates.
void IMTREPORTLIST::AddAudioClipReport(int16_t system, int16_t staff, int16_t measure, const AudioClip_Object& report)
{
    for (ClipReport& kept : clipReports) {
        if (kept.system == system && kept.staff == staff && kept.measure == measure && kept.report.SameItem(report)) {
            kept.report = report;
            return;
        }
    }
    clipReports.push_back(ClipReport{system, staff, measure, report});
}

// Returns copies in the order the items were first added, an empty vector when there are none.
std::vector<AudioClip_Object> IMTREPORTLIST::GetAudioClipReports(int16_t system, int16_t staff, int16_t measure) const
{
    std::vector<AudioClip_Object> found;
    for (const ClipReport& kept : clipReports)
        if (kept.system == system && kept.staff == staff && kept.measure == measure)
            found.push_back(kept.report);
    return found;
}

// The index only serves to find the system, staff and measure, which are stored in its place.
// Reports are therefore matched by position in the score, and every tracker with the same three
// values sees the same clefs.
void IMTREPORTLIST::AddClefReport(int32_t trackerIndex, const Clef_Object& report)
{
    const IMTRACKER* tracker = GetTracker(trackerIndex);
    if (!tracker)
        return;
    for (ClefReport& kept : clefReports) {
        if (kept.system == tracker->system && kept.staff == tracker->staff && kept.measure == tracker->measure &&
            kept.report.SameItem(report)) {
            kept.report = report;
            return;
        }
    }
    clefReports.push_back(ClefReport{tracker->system, tracker->staff, tracker->measure, report});
}

std::vector<Clef_Object> IMTREPORTLIST::GetClefReports(int32_t trackerIndex) const
{
    std::vector<Clef_Object> found;
    const IMTRACKER* tracker = GetTracker(trackerIndex);
    // An index outside the list gives an empty result, the same as a tracker without clefs.
    if (!tracker)
        return found;
    for (const ClefReport& kept : clefReports)
        if (kept.system == tracker->system && kept.staff == tracker->staff && kept.measure == tracker->measure)
            found.push_back(kept.report);
    return found;
}

int16_t IMTREPORTLIST::GetViewMode() const
{
    // A stored mode wins; -1 means none is set, and the current view decides.
    return viewMode != -1 ? viewMode : int16_t(GetCurrentViewMode());
}
