// The audio clip reports and the view mode kept with the screen trackers.
#include "stv/reports/staff_tracker.h"

#include "stv/shell/view_mode.h"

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

std::vector<AudioClip_Object> IMTREPORTLIST::GetAudioClipReports(int16_t system, int16_t staff, int16_t measure) const
{
    std::vector<AudioClip_Object> found;
    for (const ClipReport& kept : clipReports)
        if (kept.system == system && kept.staff == staff && kept.measure == measure)
            found.push_back(kept.report);
    return found;
}

int16_t IMTREPORTLIST::GetViewMode() const
{
    return viewMode != -1 ? viewMode : int16_t(GetCurrentViewMode());
}
