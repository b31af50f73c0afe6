#include "stv/markingtools/beat_attachment.h"

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/records/baseline_records.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/chords/chord_position.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"

namespace {

bool reattachOnDrag = true;
int32_t beatFeedbackDepth = 0;

const IMTRACKER* BeatAttachTracker(int32_t index)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->GetTracker(index) : nullptr;
}

}  // namespace

bool GetReattachOnDragOption()
{
    return reattachOnDrag;
}

void SetReattachOnDragOption(bool on)
{
    reattachOnDrag = on;
}

bool IsBeatAttachOptionOn()
{
    return CurrentPartID == 0 && reattachOnDrag;
}

bool ComputeBeatAttachment(POINT device, int32_t trackerIndex, int32_t* position, int32_t* xOffset)
{
    const IMTRACKER* tracker = BeatAttachTracker(trackerIndex);
    if (!tracker)
        return false;
    const POINT page = TrackerDeviceToPage(*tracker, device);
    const int32_t nearest = GetNearestAttachmentPoint(trackerIndex, page.x);
    if (position)
        *position = nearest;
    if (xOffset)
        *xOffset = page.x - GetChordPositionX(nearest, *tracker);
    return true;
}

void CheckHorzBounds(int32_t* trackerIndex, int32_t deviceX)
{
    const IMTRACKER* tracker = trackerIndex ? BeatAttachTracker(*trackerIndex) : nullptr;
    RECT rect;
    if (!tracker || !GetTrackerDeviceRect(*tracker, &rect))
        return;
    int32_t step = 0;
    if (deviceX < rect.left)
        step = -1;
    else if (deviceX >= rect.right)
        step = 1;
    if (step == 0 || tracker->measure + step < 1)
        return;
    const int32_t neighbour = FindStaffTracker(tracker->staff, int16_t(tracker->measure + step), nullptr);
    if (neighbour >= 0)
        *trackerIndex = neighbour;
}

bool IsPointOnOtherStaff(int32_t oldTracker, int32_t newTracker)
{
    const IMTRACKER* a = BeatAttachTracker(oldTracker);
    const IMTRACKER* b = BeatAttachTracker(newTracker);
    return a && b && (a->staff != b->staff || a->system != b->system);
}

int32_t ConvertLineOffsetForStaff(int32_t lineOffset, int32_t oldTracker, int32_t newTracker, int32_t position)
{
    const IMTRACKER* a = BeatAttachTracker(oldTracker);
    const IMTRACKER* b = BeatAttachTracker(newTracker);
    if (!a || !b)
        return lineOffset;
    return lineOffset + GetChordBaselineY(*a, position, kChordBaselineTag) -
           GetChordBaselineY(*b, position, kChordBaselineTag);
}

void BeginBeatAttachmentFeedback()
{
    ++beatFeedbackDepth;
}

void EndBeatAttachmentFeedback()
{
    if (beatFeedbackDepth > 0)
        --beatFeedbackDepth;
}

bool IsBeatAttachmentFeedbackOn()
{
    return beatFeedbackDepth > 0;
}

