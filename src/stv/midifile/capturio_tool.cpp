// The Capturio tool in the score window: a click on a staff measure makes
// that staff the record target and its measure the place where the run
// begins, then starts a run. The run's own window takes the mouse from
// there, and a click or its Stop button ends it.
#include "stv/midifile/capturio_tool.h"

#include "stv/midifile/capturio_options.h"
#include "stv/midifile/capturio_run.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_registration.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/util/tool_key_messages.h"

bool StartCapturioRunAtClick(const TM_MOUSECLICK_DATA& click)
{
    if (GetCapturioRun().running)
        return true;
    IMTRACKER cell;
    const int32_t index = FindTrackerAtDevicePoint(POINT{click.x, click.y}, &cell);
    // Beside the music, or on a row that is not a notated staff: nothing to
    // record into there.
    if (index < 0 || cell.staff <= 0 || cell.nonStaffSlot == 1)
        return false;
    SetCurrentTracker(index);
    // Recording by channel takes its staves from the staves' own inputs;
    // every other mode records into the clicked staff, in the current layer.
    if (GetTranscriptionRecordMode() != kCaptureModeByChannel)
        SetCaptureTarget(cell.staff, -1);
    StartCapturioRun(false);
    return true;
}

bool CapturioToolProc(int32_t message, LPARAM data)
{
    return AnswerPressToolMessage(message, data, &StartCapturioRunAtClick);
}

STV_REGISTER_TOOL_PROCS(CapturioToolProc, 8, kToolProcsWithServices)
{
    manager.RegisterToolProc(STID_Capturio, &CapturioToolProc);
}
