#include "stv/pagetools/resize_tool.h"

#include "stv/dialogs/resize_dialogs.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_registration.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/layout_update.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/view_mode.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/tool_key_messages.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kUndoResizeSystems = ID_DOCUMENT_RESIZE_SYSTEMS;
// The layout and every view drawn again, the page layout included.
constexpr uint32_t kResizedViewsHint = 0x1008;

StaffSystemSpec FirstSystemOf(int16_t* first, int16_t* last)
{
    if (*first <= 0)
        *first = 1;
    if (*last <= 0)
        *last = 0x7FFF;
    StaffSystemSpec spec;
    spec.Load(*first);
    return spec;
}

}  // namespace

void ResizeSystemRange(int16_t first, int16_t last, int16_t percent, const int32_t* staffHeight64)
{
    StartUndoEdit(kUndoResizeSystems, 0, 0, nullptr, 0, nullptr);
    for (int16_t system = first < 1 ? int16_t(1) : first; system <= last; ++system) {
        StaffSystemSpec spec;
        if (!spec.Load(system))
            break;
        spec.ssysPercent = percent;
        if (staffHeight64)
            spec.SetScaling(*staffHeight64);
        spec.Save(system);
    }
    UpdateLayoutFromPage(1, -1);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(kResizedViewsHint);
}

bool AskResizeSystems(int16_t first, int16_t last)
{
    const StaffSystemSpec spec = FirstSystemOf(&first, &last);
    int16_t percent = spec.ssysPercent > 0 ? spec.ssysPercent : int16_t(100);
    uint8_t range = 1;
    if (!RunResizeSystemsDialog(MainWindowHandle, &percent, &first, &last, &range))
        return false;
    // The dialog answers the range it checked: last is the last system
    // when the range runs to the end.
    ResizeSystemRange(first, last, percent, nullptr);
    return true;
}

bool AskResizeStaffSystems(int16_t first, int16_t last)
{
    const StaffSystemSpec spec = FirstSystemOf(&first, &last);
    int16_t percent = spec.ssysPercent > 0 ? spec.ssysPercent : int16_t(100);
    // Stored in 1/16 VVPU; 0 is the standard height of 96 VVPU.
    int32_t height64 = (spec.staffHeight > 0 ? spec.staffHeight : 96 * 16) * 4;
    uint8_t firstOption = 0, secondOption = 0, thirdOption = 0, range = 1;
    if (!RunResizeStaffDialog(MainWindowHandle, &percent, &height64, &first, &last, &firstOption, &secondOption,
                              &thirdOption, &range))
        return false;
    // Here the range mode tells the "from" choice, whose last system the
    // dialog has filled in already: the range it answers is the one to use.
    ResizeSystemRange(first, last, percent, &height64);
    return true;
}

bool ResizeAtClick(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    IMTRACKER cell;
    if (FindTrackerAtDevicePoint(point, &cell) >= 0 && cell.system > 0) {
        AskResizeStaffSystems(cell.system, cell.system);
        return true;
    }
    // Pages are drawn at their own size only in page view.
    const int16_t page = GetCurrentViewMode() == kPageViewMode ? GetPageAtPoint(point) : int16_t(0);
    if (page <= 0)
        return false;
    if (ResizePages(page))
        UpdateDocumentViews(kResizedViewsHint);
    return true;
}

bool ResizeToolProc(int32_t message, LPARAM data)
{
    return AnswerPressToolMessage(message, data, &ResizeAtClick);
}

STV_REGISTER_TOOL_PROCS(ResizeToolProc, 9, kToolProcsWithServices)
{
    manager.RegisterToolProc(STID_Resize, &ResizeToolProc);
}
