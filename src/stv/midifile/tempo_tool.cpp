/*
 * Turns a single click on a staff measure into the tempo change dialog for that one measure, and
 * registers the procedure that passes tool presses on.
 */
#include "stv/midifile/tempo_tool.h"

#include "stv/dialogs/tempo_change_dialog.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_registration.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/util/tool_key_messages.h"

bool EditTemposAtClick(const TM_MOUSECLICK_DATA& click)
{
    IMTRACKER cell;
    // Staff and measure both count from 1 here, so a hit that reports 0 for either is refused like
    // a miss.
    if (click.doubleClick || FindTrackerAtDevicePoint(POINT{click.x, click.y}, &cell) < 0 || cell.staff <= 0 ||
        cell.measure <= 0)
        return false;
    EditTempoChanges(cell.staff, cell.measure, cell.measure);
    return true;
}

bool TempoToolProc(int32_t message, LPARAM data)
{
    return AnswerPressToolMessage(message, data, &EditTemposAtClick);
}

STV_REGISTER_TOOL_PROCS(TempoToolProc, 13, kToolProcsWithServices)
{
    manager.RegisterToolProc(STID_Tempo, &TempoToolProc);
}
