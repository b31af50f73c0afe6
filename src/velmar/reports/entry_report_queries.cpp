#include "velmar/reports/entry_report_queries.h"

#include <algorithm>

#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/placed/position_helpers.h"

namespace {

DrawnEntryVDUsLookup drawnEntryLookup = nullptr;
constexpr int16_t kEntryQueryLayers = 4;

}  // namespace

void SetDrawnEntryVDUsLookup(DrawnEntryVDUsLookup lookup)
{
    drawnEntryLookup = lookup;
}

bool GetEntryVDUsInMeasure(const STVMUSICPOINT& point, STVLIST<int32_t>& out, int16_t layerFilter)
{
    const int16_t staff = GetStaffAtSlotPair(point);
    const bool found = staff != 0 && drawnEntryLookup && drawnEntryLookup(staff, point.measure, layerFilter, out);
    std::sort(out.GetItems(), out.GetItems() + out.GetCount());
    return found;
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
