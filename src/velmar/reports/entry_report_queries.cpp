#include "velmar/reports/entry_report_queries.h"

#include <algorithm>

#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/timesig.h"
#include "velmar/placed/position_helpers.h"

namespace {

DrawnEntryVDUsLookup drawnEntryLookup = nullptr;
constexpr int16_t kEntryQueryLayers = 4;

}  // namespace

void SetDrawnEntryVDUsLookup(DrawnEntryVDUsLookup lookup)
{
    drawnEntryLookup = lookup;
}

namespace {

bool EntryQueryLayerPasses(int16_t layerFilter, int16_t layer)
{
    return layerFilter < 0 || layerFilter == layer;
}

// The drawn entry positions of a staff's cell in the current tracker list.
bool EntryQueryCellVDUs(int16_t staff, int16_t measure, int16_t layerFilter, STVLIST<int32_t>& out)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const int32_t cell = list ? list->FindStaffTracker(staff, measure, nullptr) : -1;
    if (cell < 0)
        return false;
    if (const EntryReportList* entries = list->GetCellEntryReportsAt(cell))
        for (int32_t i = 0; i < entries->GetCount(); ++i)
            if (EntryQueryLayerPasses(layerFilter, entries->GetItems()[i].layer))
                out.Add(entries->GetItems()[i].elapsed);
    return true;
}

void EntryQuerySort(STVLIST<int32_t>& out)
{
    std::sort(out.GetItems(), out.GetItems() + out.GetCount());
}

}  // namespace

bool GetEntryVDUsInMeasure(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter)
{
    const int16_t staff = GetStaffAtSlotPair(point);
    bool found = false;
    if (staff != 0)
        found = drawnEntryLookup ? drawnEntryLookup(staff, point.measure, layerFilter, out)
                                 : EntryQueryCellVDUs(staff, point.measure, layerFilter, out);
    EntryQuerySort(out);
    return found;
}

void CollectAttachmentVDUs(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter, bool addEnd)
{
    GetEntryVDUsInMeasure(point, out, layerFilter);
    const int16_t staff = GetStaffAtSlotPair(point);
    const TIMESIG time(staff, point.measure);
    const int32_t duration = time.GetMeasureDuration();
    // The beats by the beat-duration word as it stands (for a composite
    // signature that is the composite record's id); a step of 0 or less
    // would never reach the measure's end: no beats then.
    const int32_t step = time.beatDuration;
    if (step > 0)
        for (int32_t at = 0; at < duration; at += step)
            out.Add(at);
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const int32_t cell = (addEnd && list && staff != 0) ? list->FindStaffTracker(staff, point.measure, nullptr) : -1;
    if (cell >= 0) {
        const EntryReportList* entries = list->GetCellEntryReportsAt(cell);
        if (!entries || entries->GetCount() == 0) {
            out.Add(duration);
        } else {
            const ENTREPORT& last = entries->GetItems()[entries->GetCount() - 1];
            out.Add(last.elapsed + last.duration);
        }
    }
    EntryQuerySort(out);
}

// ---- Entry reports on and off the drawn page ----------------------------

namespace {

// The reports of a stored layer's entries, built as if drawn without
// geometry: identity, flags and notes only.
std::vector<ENTREPORT> EntryQueryBuildLayerReports(int16_t staff, int16_t measure, int16_t layer)
{
    std::vector<ENTREPORT> built;
    TGRAF frame;
    if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, false, true, nullptr) == 0)
        return built;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (!entry)
            continue;
        DrawnEntryReportArgs args;
        args.staff = staff;
        args.measure = measure;
        args.layer = layer;
        args.stemUp = (entry->flags & kEntryReportStemUp) != 0;
        built.push_back(MakeDrawnEntryReport(*entry, args));
    }
    return built;
}

}  // namespace

int32_t GetEntryReportAnywhere(int16_t staff, int16_t measure, int32_t entry, ENTREPORT* out)
{
    if (GetEntryReport(staff, measure, entry, out))
        return 1;
    for (int16_t layer = 0; layer < kEntryQueryLayers; ++layer) {
        for (const ENTREPORT& report : EntryQueryBuildLayerReports(staff, measure, layer)) {
            if (report.entryNumber != entry)
                continue;
            if (out)
                *out = report;
            return 2;
        }
    }
    return 0;
}

bool ForEachEntryReportInRange(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int16_t layer, bool voice2,
                               bool includeHidden, bool throughRests, EntryReportWalkCallback callback,
                               void* context)
{
    if (!callback)
        return true;
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    for (int16_t measure = firstMeasure; measure <= lastMeasure; ++measure) {
        struct Step {
            int16_t system;
            const ENTREPORT* report;
        };
        std::vector<Step> steps;
        std::vector<ENTREPORT> built;
        if (list) {
            for (const auto& drawn : list->GetSystemEntryReports(staff, measure, layer))
                steps.push_back(Step{drawn.system, drawn.report});
        }
        const bool fromPage = !steps.empty();
        if (!fromPage) {
            built = EntryQueryBuildLayerReports(staff, measure, layer);
            for (const ENTREPORT& report : built)
                steps.push_back(Step{0, &report});
        }
        for (const Step& step : steps) {
            const ENTREPORT& report = *step.report;
            if (((report.entryFlags & kEntryReportVoiceTwo) != 0) != voice2)
                continue;
            if (!includeHidden && report.IsHidden())
                continue;
            if (!throughRests && !report.IsNoteEntry())
                return true;
            float scales[2] = {100.0f, 100.0f};
            int32_t origin = 0;
            IMTRACKER tracker;
            if (fromPage && list && list->FindTrackerInRange(step.system, staff, measure, &tracker) >= 0) {
                scales[0] = tracker.systemScale;
                scales[1] = tracker.staffScale;
                origin = tracker.staffY;
            }
            if (!callback(report, step.system, measure, scales, fromPage, origin, context))
                return false;
        }
    }
    return true;
}
