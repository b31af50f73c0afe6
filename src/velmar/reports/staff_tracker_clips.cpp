// The audio clip, clef and signature reports and the view mode kept with the screen trackers.
#include "velmar/reports/staff_tracker.h"

#include <algorithm>

#include "velmar/view/view_mode.h"

void IMTREPORTLIST::AddAudioClipReport(int16_t system, int16_t staff, int16_t measure, const AudioClip_Object& report)
{
    for (ClipReport& kept : clipReports) {
        if (kept.system == system && kept.staff == staff && kept.measure == measure && kept.report.IsSameItem(report)) {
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

void IMTREPORTLIST::AddClefReport(int32_t trackerIndex, const Clef_Object& report)
{
    const IMTRACKER* tracker = GetTracker(trackerIndex);
    if (!tracker)
        return;
    for (ClefReport& kept : clefReports) {
        if (kept.system == tracker->system && kept.staff == tracker->staff && kept.measure == tracker->measure &&
            kept.report.IsSameItem(report)) {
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
    if (!tracker)
        return found;
    for (const ClefReport& kept : clefReports)
        if (kept.system == tracker->system && kept.staff == tracker->staff && kept.measure == tracker->measure)
            found.push_back(kept.report);
    return found;
}

namespace {

template <typename Report, typename Kept>
void AddTrackerSigReport(const IMTRACKER* tracker, std::vector<Kept>& reports, const Report& report)
{
    if (!tracker)
        return;
    for (Kept& kept : reports) {
        if (kept.system == tracker->system && kept.staff == tracker->staff && kept.measure == tracker->measure &&
            kept.report.IsSameItem(report)) {
            kept.report = report;
            return;
        }
    }
    reports.push_back(Kept{tracker->system, tracker->staff, tracker->measure, report});
}

template <typename Report, typename Kept>
std::vector<Report> GetTrackerSigReports(const IMTRACKER* tracker, const std::vector<Kept>& reports)
{
    std::vector<Report> found;
    if (!tracker)
        return found;
    for (const Kept& kept : reports)
        if (kept.system == tracker->system && kept.staff == tracker->staff && kept.measure == tracker->measure)
            found.push_back(kept.report);
    return found;
}

}  // namespace

void IMTREPORTLIST::AddKeySigReport(int32_t trackerIndex, const Key_Sig_Object& report)
{
    AddTrackerSigReport(GetTracker(trackerIndex), keySigReports, report);
}

std::vector<Key_Sig_Object> IMTREPORTLIST::GetKeySigReports(int32_t trackerIndex) const
{
    return GetTrackerSigReports<Key_Sig_Object>(GetTracker(trackerIndex), keySigReports);
}

void IMTREPORTLIST::AddTimeSigReport(int32_t trackerIndex, const Time_Sig_Object& report)
{
    AddTrackerSigReport(GetTracker(trackerIndex), timeSigReports, report);
}

std::vector<Time_Sig_Object> IMTREPORTLIST::GetTimeSigReports(int32_t trackerIndex) const
{
    return GetTrackerSigReports<Time_Sig_Object>(GetTracker(trackerIndex), timeSigReports);
}

void IMTREPORTLIST::AddExpressionReport(int32_t trackerIndex, const Expression_Object& report)
{
    AddTrackerSigReport(GetTracker(trackerIndex), expressionReports, report);
}

std::vector<Expression_Object> IMTREPORTLIST::GetExpressionReports(int32_t trackerIndex) const
{
    return GetTrackerSigReports<Expression_Object>(GetTracker(trackerIndex), expressionReports);
}

void IMTREPORTLIST::RemoveExpressionReport(int32_t trackerIndex, int16_t index, int16_t expressionId)
{
    const IMTRACKER* tracker = GetTracker(trackerIndex);
    if (!tracker)
        return;
    std::erase_if(expressionReports, [&](const SigReport<Expression_Object>& kept) {
        return kept.system == tracker->system && kept.staff == tracker->staff &&
               kept.measure == tracker->measure && kept.report.assignmentInci == index &&
               kept.report.expressionId == expressionId;
    });
}

void IMTREPORTLIST::AddRepeatReport(int32_t trackerIndex, const Repeat_Object& report)
{
    AddTrackerSigReport(GetTracker(trackerIndex), repeatReports, report);
}

std::vector<Repeat_Object> IMTREPORTLIST::GetRepeatReports(int32_t trackerIndex) const
{
    return GetTrackerSigReports<Repeat_Object>(GetTracker(trackerIndex), repeatReports);
}

int16_t IMTREPORTLIST::GetViewMode() const
{
    return viewMode != -1 ? viewMode : int16_t(GetCurrentViewMode());
}

void IMTREPORTLIST::AddMeasTextReport(int32_t trackerIndex, const Meas_Att_Text_Object& report)
{
    AddTrackerSigReport(GetTracker(trackerIndex), measTextReports, report);
}

std::vector<Meas_Att_Text_Object> IMTREPORTLIST::GetMeasTextReports(int32_t trackerIndex) const
{
    return GetTrackerSigReports<Meas_Att_Text_Object>(GetTracker(trackerIndex), measTextReports);
}

void IMTREPORTLIST::AddMeasOssiaReport(int32_t trackerIndex, const Meas_Att_Ossia_Object& report)
{
    AddTrackerSigReport(GetTracker(trackerIndex), measOssiaReports, report);
}

std::vector<Meas_Att_Ossia_Object> IMTREPORTLIST::GetMeasOssiaReports(int32_t trackerIndex) const
{
    return GetTrackerSigReports<Meas_Att_Ossia_Object>(GetTracker(trackerIndex), measOssiaReports);
}

void IMTREPORTLIST::AddChordReport(int32_t trackerIndex, const Chord_Object& report)
{
    AddTrackerSigReport(GetTracker(trackerIndex), chordReports, report);
}

std::vector<Chord_Object> IMTREPORTLIST::GetChordReports(int32_t trackerIndex) const
{
    return GetTrackerSigReports<Chord_Object>(GetTracker(trackerIndex), chordReports);
}

void IMTREPORTLIST::AddFretboardReport(int32_t trackerIndex, const Fretboard_Object& report)
{
    AddTrackerSigReport(GetTracker(trackerIndex), fretboardReports, report);
}

std::vector<Fretboard_Object> IMTREPORTLIST::GetFretboardReports(int32_t trackerIndex) const
{
    return GetTrackerSigReports<Fretboard_Object>(GetTracker(trackerIndex), fretboardReports);
}

namespace {

// Drops the reports of one chord of the tracker's staff measure and moves
// the later chords' reports down by one index.
template <typename Report, typename Cell>
void RemoveTrackerChordReports(const IMTRACKER* tracker, std::vector<Cell>& cells, int16_t chordIndex)
{
    if (!tracker)
        return;
    auto sameCell = [tracker](const Cell& c) {
        return c.system == tracker->system && c.staff == tracker->staff && c.measure == tracker->measure;
    };
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [&](const Cell& c) { return sameCell(c) && c.report.assignmentInci == chordIndex; }),
                cells.end());
    for (Cell& c : cells)
        if (sameCell(c) && c.report.assignmentInci > chordIndex)
            --c.report.assignmentInci;
}

}  // namespace

void IMTREPORTLIST::RemoveChordReports(int32_t trackerIndex, int16_t chordIndex)
{
    RemoveTrackerChordReports<Chord_Object>(GetTracker(trackerIndex), chordReports, chordIndex);
    RemoveTrackerChordReports<Fretboard_Object>(GetTracker(trackerIndex), fretboardReports, chordIndex);
}
