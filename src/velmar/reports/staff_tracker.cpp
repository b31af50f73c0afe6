/*
 * Gives access to the cells of a tracker list and keeps one list as the current one for the
 * program. Setting that list also switches the screen display list, and the nearest-tracker search
 * reads it. Redrawing a tracker goes through the shared current selection for the highlight kinds.
 */
#include "velmar/reports/staff_tracker.h"

#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/rect_highlighter.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"

namespace {

IMTREPORTLIST* currentTrackers = nullptr;

}  // namespace

const IMTRACKER* IMTREPORTLIST::GetTracker(int32_t index) const
{
    // The pointer leads into the cell storage, so it must not be kept while cells are added.
    if (index < 0 || index >= cells.GetCount())
        return nullptr;
    return &cells.GetItems()[index].tracker;
}

void IMTRACKER::Reset()
{
    *this = IMTRACKER();
    Report_Object::Reset();
}

void IMTRACKER::Redraw(int32_t kind) const
{
    // The whole staff measure: from its start to the end of the measure.
    constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;
    if (kind == kHighlightSelected) {
        const EREGION cell(staffList, staff, measure, 0, staff, measure, kEndOfMeasure);
        SetCurERegionForPart(cell, -1);
        DrawRegionSelection();
    } else if (kind == kHighlightNormal) {
        EraseRegionSelection();
        ClearCurERegion();
    } else {
        Report_Object::Redraw(kind);
    }
}

IMTREPORTLIST* GetCurrentTrackerList()
{
    return currentTrackers;
}

void SetCurrentTrackerList(IMTREPORTLIST* list)
{
    // Both pointers lead into the caller's list, so set another list or null before destroying it.
    currentTrackers = list;
    SetScreenDisplayList(list ? &list->screenDisplayList : nullptr);
}

int16_t FindNearestStaffTracker(int16_t system, int16_t measure, IMTRACKER* out)
{
    const IMTREPORTLIST* list = currentTrackers;
    if (!list)
        return 0;
    for (int32_t i = 0; i < list->GetTrackerCount(); ++i) {
        const IMTRACKER* tracker = list->GetTracker(i);
        // With measure 5 in systems 2 and 3, system 0 takes whichever cell comes first, system 3
        // skips the other.
        if (tracker->measure != measure || (system != 0 && tracker->system != system))
            continue;
        if (out)
            *out = *tracker;
        return 1;
    }
    return 0;
}
