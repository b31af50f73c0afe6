#include "stv/dialogs/measure_range_play.h"

#include "mfc/afxwin.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/shell/playback_window_lock.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/playback/click_settings.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/playback_options.h"
#include "velmar/services/progress_services.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

// Mouse input that waited while the music played: the main window still
// gets its clicks, one by one; what was meant for the instrument list
// window during the run is dropped.
void SettleWaitingMouseInput()
{
    MSG msg{};
    if (MainWindowHandle)
        while (::PeekMessageA(&msg, MainWindowHandle, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
            ::DispatchMessageA(&msg);
    if (HWND list = GetInstrumentListWindow())
        while (::PeekMessageA(&msg, list, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
}

// The one slot of the staff, as the list has it (a plain staff slot when
// the list does not hold the staff).
INSTUSED SlotOfStaff(uint16_t listId, int16_t staff)
{
    INSTUSED slot;
    if (GetSlotFromInst(listId, staff, kAnySlotKind, &slot) == 0) {
        slot = INSTUSED();
        slot.inst = staff;
        slot.slotKind = kInstSlotStaff;
    }
    return slot;
}

}  // namespace

bool PlayMeasureRange(int16_t staff, int16_t firstMeasure, int16_t endMeasure, uint16_t listId, bool keepClick)
{
    StavioTool* tool = ToolTable::FindCurrentTool();
    tool->SendPlaybackBegin();
    StartUndoEdit(kMeasureRangePlayUndoId, 0, 0, nullptr, 0, nullptr);

    PlaybackOptions options;
    options.Load();
    const uint8_t keptClick = ClickSettings::GetByte20();
    if (!keepClick)
        ClickSettings::SetByte20(0);
    const bool sendPatches = PlaybackOptions::SendsPatchesAtStart(&options);

    uint16_t playedList = listId;
    if (staff != 0) {
        const INSTUSED slot = SlotOfStaff(listId, staff);
        DeleteInstListAndPair(kSingleStaffPlayList);
        IULIST single(kSingleStaffPlayList);
        single.AppendSlot(slot);
        playedList = kSingleStaffPlayList;
    }

    const HCURSOR previousCursor = ::SetCursor(WaitCursor);
    StatusProgressState savedStatus;
    savedStatus.Save();
    SetStatusText(kMeasureRangePlayStatus);
    CWnd* frame = AfxGetMainWnd();
    EnableMainWindowForPlayback(frame, false);

    const ClickRequest click = ClickSettings::MakePlayRequest();
    const MeasPos start(firstMeasure, 0);
    const MeasPos end(endMeasure != 0 ? endMeasure : kPlayRunAfterLastMeasure, 0);
    const bool played =
        PlayRegion(start, 1, end, 0, playedList, (options.flags & kPlaybackRebuildRepeats) != 0,
                   uint16_t(options.flags & kPlaybackPerformanceOptions), 0, options.keptWord,
                   (options.flags & kPlaybackMidiExpressions) != 0, (options.flags & kPlaybackTempoScaling) != 0,
                   false, true, nullptr, &click, sendPatches, false, 0);

    EnableMainWindowForPlayback(frame, true);
    savedStatus.Restore();
    SettleWaitingMouseInput();
    ::SetCursor(previousCursor);
    if (!keepClick)
        ClickSettings::SetByte20(keptClick);
    if (staff != 0)
        DeleteInstListAndPair(kSingleStaffPlayList);

    // A run that changed nothing leaves no undo step.
    EndUndoEdit(0, 0);
    tool->SendPlaybackEnd();
    return played;
}

bool PlayFromMeasureRecord(const MeasurePlayRecord& record, bool keepClick)
{
    return PlayMeasureRange(record.staff, record.firstMeasure, 0, record.listId, keepClick);
}
