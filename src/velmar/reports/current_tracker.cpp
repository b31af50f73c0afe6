#include "velmar/reports/current_tracker.h"

#include <algorithm>
#include <cstdlib>

#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/chords/chord_position.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/timesig.h"
#include "velmar/view/grid_and_guides.h"

namespace {

// Sets the uniform scale to the tracker's, or to the tracker's in the view,
// for the life of the object.
class TrackerScaleScope {
public:
    TrackerScaleScope(const IMTRACKER& tracker, bool atViewZoom) : kept(GlobalGState.GetScale())
    {
        GlobalGState.SetScale(atViewZoom ? TrackerViewSystemScale(tracker) : tracker.systemScale, false, true);
    }
    ~TrackerScaleScope() { GlobalGState.SetScale(kept, false, true); }
    TrackerScaleScope(const TrackerScaleScope&) = delete;
    TrackerScaleScope& operator=(const TrackerScaleScope&) = delete;

private:
    float kept;
};

}  // namespace

float ScaleAtViewZoom(float scale)
{
    // The zoom of the view the user works in: the graphics state's own view
    // scale is the last drawing's, which need not be the view's.
    const float view = GetGridViewPercent();
    return view > 0.0f && view != 100.0f ? scale * view / 100.0f : scale;
}

// A tracker keeps its system's scale in page terms; the view draws it at
// its zoom on top, so a click and a drawn place meet only at both.
float TrackerViewSystemScale(const IMTRACKER& tracker)
{
    return ScaleAtViewZoom(tracker.systemScale);
}

float TrackerViewStaffScale(const IMTRACKER& tracker)
{
    return ScaleAtViewZoom(tracker.staffScale);
}

int32_t GetCurrentTracker()
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->GetCurrentTracker(nullptr) : -1;
}

void SetCurrentTracker(int32_t index)
{
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        list->SetCurrentTracker(index);
}

POINT TrackerPageToDevice(const IMTRACKER& tracker, POINT page)
{
    TrackerScaleScope scale(tracker, false);
    POINT device{0, 0};
    GlobalGState.PagePointToDev(page, device);
    return device;
}

POINT TrackerDeviceToPage(const IMTRACKER& tracker, POINT device)
{
    TrackerScaleScope scale(tracker, false);
    POINT page{0, 0};
    GlobalGState.DevPointToPage(device, page);
    return page;
}

POINT TrackerLayoutToDevice(const IMTRACKER& tracker, POINT page)
{
    TrackerScaleScope scale(tracker, true);
    POINT device{0, 0};
    GlobalGState.PagePointToDev(page, device);
    return device;
}

POINT TrackerDeviceToLayout(const IMTRACKER& tracker, POINT device)
{
    TrackerScaleScope scale(tracker, true);
    POINT page{0, 0};
    GlobalGState.DevPointToPage(device, page);
    return page;
}

bool GetTrackerDeviceRect(const IMTRACKER& tracker, RECT* out)
{
    if (!out)
        return false;
    const POINT a = TrackerLayoutToDevice(tracker, POINT{tracker.left, tracker.topLineY});
    const POINT b = TrackerLayoutToDevice(tracker, POINT{tracker.left + tracker.width, tracker.bottomLineY});
    *out = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return true;
}

std::vector<int32_t> CollectCellPositions(int16_t staff, int16_t measure)
{
    std::vector<int32_t> positions;
    if (const IMTREPORTLIST* list = GetCurrentTrackerList())
        for (const ENTREPORT* report : list->GetEntryReports(staff, measure, kEveryReportLayer))
            positions.push_back(report->elapsed);
    TIMESIG time;
    if (time.SetForStaffMeasure(staff, measure)) {
        const int32_t duration = time.GetMeasureDuration();
        for (int32_t beat = 0;; ++beat) {
            const int32_t at = time.GetVduOfBeat(beat);
            if (at >= duration || (beat > 0 && at <= time.GetVduOfBeat(beat - 1)))
                break;
            positions.push_back(at);
        }
    } else {
        positions.push_back(0);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

int32_t GetNearestAttachmentPoint(int32_t trackerIndex, int32_t pageX)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    const IMTRACKER* tracker = list ? list->GetTracker(trackerIndex) : nullptr;
    if (!tracker)
        return 0;
    int32_t best = 0;
    int64_t bestDistance = -1;
    for (int32_t position : CollectCellPositions(tracker->staff, tracker->measure)) {
        const int64_t distance = std::llabs(int64_t(GetChordPositionX(position, *tracker)) - pageX);
        if (bestDistance < 0 || distance < bestDistance) {
            best = position;
            bestDistance = distance;
        }
    }
    return best;
}
