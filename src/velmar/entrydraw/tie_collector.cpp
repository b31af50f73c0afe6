#include "velmar/entrydraw/tie_collector.h"

#include "stv/reports/staff_tracker.h"
#include "velmar/entrydraw/tie_alter.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/util/engine_math.h"

TieCollector* CurrentTieCollector = nullptr;

namespace {

TieHandleLayerFilter tieHandleFilter = nullptr;
TieHandleDrawer tieHandleDrawer = nullptr;

int32_t TieCollectorVvpuFrom64(int32_t v)
{
    return v >= 0 ? (v + 32) / 64 : (v - 32) / 64;
}

// The measure spacing amount that a second half starts before the measure.
int32_t TieSecondHalfLead()
{
    return GetMeasSpacingOpts().KeySpace2;
}

}  // namespace

void SetTieHandleHooks(TieHandleLayerFilter filter, TieHandleDrawer drawer)
{
    tieHandleFilter = filter;
    tieHandleDrawer = drawer;
}

TieCollector::TieCollector() = default;

TieCollector::TieCollector(const TieOrigin& origin)
    : measuring(true), scaleX(origin.scaleX), scaleY(origin.scaleY), originLeft(origin.left),
      originWidth(int16_t(origin.width))
{
}

int32_t TieCollector::AddTie(const TIEINFO& tie)
{
    if (tie.kind == kTieIntoNextMeasure) {
        if (tie.measure != pendingMeasure) {
            pendingCount = 0;
            pendingMeasure = tie.measure;
        }
        ++pendingCount;
    }
    const int32_t before = GetCount();
    Add(tie);
    return GetCount() > before ? before : -1;
}

void TieCollector::AddEntryReport(int16_t systemId, int16_t staffId, int16_t measure, const ENTREPORT& report)
{
    if (measuring)
        keptReports.push_back(TEMP_ENTREPORT{systemId, staffId, measure, report});
}

const ENTREPORT* TieCollector::FindEntryReport(int32_t entryNumber) const
{
    for (const TEMP_ENTREPORT& kept : keptReports) {
        if (kept.report.entryNumber == entryNumber)
            return &kept.report;
    }
    return nullptr;
}

const ENTREPORT* TieCollector::FindStoredReport(int16_t staffId, int16_t measure, int32_t entryNumber) const
{
    if (measuring)
        return FindEntryReport(entryNumber);
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->FindEntryReport(staffId, measure, entryNumber) : nullptr;
}

const ENTREPORT* TieCollector::GetEntryReport(int16_t staffId, int16_t measure, int32_t entryNumber,
                                              ENTREPORT* out) const
{
    const ENTREPORT* found = FindStoredReport(staffId, measure, entryNumber);
    if (found && found->IsHidden() && out) {
        *out = *found;
        out->DropNotesIfHidden();
        return out;
    }
    return found;
}

bool TieCollector::CopyEntryReport(int16_t staffId, int16_t measure, int32_t entryNumber, ENTREPORT* out) const
{
    const ENTREPORT* found = FindStoredReport(staffId, measure, entryNumber);
    if (!found || !out)
        return false;
    *out = *found;
    out->DropNotesIfHidden();
    return true;
}

void TieCollector::GetTieScale(const TIEINFO& tie, float* outX, float* outY) const
{
    if (measuring) {
        *outX = scaleX;
        *outY = scaleY;
        return;
    }
    if (const IMTREPORTLIST* list = GetCurrentTrackerList()) {
        for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
            const IMTRACKER* tracker = list->GetTracker(i);
            if (tracker->system == tie.systemId && tracker->staff == tie.staffId) {
                *outX = tracker->scaleX;
                *outY = tracker->scaleY;
                return;
            }
        }
    }
    *outX = *outY = GlobalGState.GetViewScale();
}

void TieCollector::GetBreakPoint(const TIEINFO& tie, const TIEALTER* alter, TiePoint* point, int16_t side,
                                 float pairX, float, int16_t* code, const ENTREPORT& anchor) const
{
    const bool start = side == kTieSideStart;
    point->y = tie.noteKey;
    if (measuring) {
        point->x = start ? originLeft : originLeft + originWidth;
        *code = start ? 16 : 15;
        return;
    }
    IMTRACKER tracker;
    if (FindTrackerInRange(tie.systemId, tie.staffId, tie.measure, &tracker) < 0) {
        *point = TiePoint{};
        *code = 0;
        return;
    }
    if (!start) {
        point->x = tracker.measureX + tracker.measureWidth;
        *code = 15;
        return;
    }
    *code = 16;
    point->x = tracker.measureX - TieSecondHalfLead();
    if (alter && (alter->flag & kTieAlterKeepsOut)) {
        const ERECT rect = anchor.GetRectCopy();
        const int32_t stemLine = TieCollectorVvpuFrom64(rect.left) + anchor.stemOffset;
        point->x = RoundHalfAwayToInt32(double(stemLine) * 100.0 / pairX) -
                   RoundHalfAwayToInt32(double(tie.noteWidth) / 2.0) -
                   GetMeasSpacingOpts().GetFrontSpaceOfMeasure(tie.measure);
    }
}

void PassEntryReportToTieCollector(int16_t systemId, int16_t staffId, int16_t measure, const ENTREPORT& report)
{
    if (CurrentTieCollector && CurrentTieCollector->IsMeasuring())
        CurrentTieCollector->AddEntryReport(systemId, staffId, measure, report);
}
