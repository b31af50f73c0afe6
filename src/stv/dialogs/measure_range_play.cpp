#include "stv/dialogs/measure_range_play.h"

#include "mfc/afxwin.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/mixer/mixer_window_controller.h"
#include "stv/movie/movie_sync.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/options/click_settings.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/run_state.h"
#include "velmar/services/progress_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/user_break.h"
#include "win32/winuser.h"

namespace {

// The floating mixer's window while it exists.
HWND MixerWindow()
{
    MixerDlgController* mixer = GetMixerDlgController();
    return mixer ? mixer->GetWindow() : nullptr;
}

void DropMouseMessagesOf(HWND window)
{
    MSG msg{};
    if (window)
        while (::PeekMessageA(&msg, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
}

// The break test that was in place when the run began; the run's own test
// hands the answer on to it.
UserBreakCallbackProc OuterBreakTest = nullptr;

// The engine asks this between the pieces it plays: the mixer's faders and
// buttons stay in the hand while the rest of the main window waits, so its
// mouse input is passed on at once. Whether to break off stays what it was
// before the run: the outer test, or a left click in the music view.
bool WhilePlayingRange()
{
    MSG msg{};
    if (HWND mixer = MixerWindow())
        while (::PeekMessageA(&msg, mixer, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
            ::DispatchMessageA(&msg);
    if (OuterBreakTest)
        return OuterBreakTest();
    return PeekUserBreak(kBreakOnMouseClick, false);
}

// Mouse input that waited while the music played: the main window still
// gets its clicks, one by one; what was meant for the mixer or the
// instrument list window in the last moments of the run is dropped, since
// it was aimed at values the run has since moved on from.
void SettleWaitingMouseInput()
{
    MSG msg{};
    if (MainWindowHandle)
        while (::PeekMessageA(&msg, MainWindowHandle, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
            ::DispatchMessageA(&msg);
    DropMouseMessagesOf(MixerWindow());
    DropMouseMessagesOf(GetInstrumentListWindow());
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
    // A plug-in may ask for playback while no tool is current.
    StavioTool* tool = ToolTable::FindCurrentTool();
    if (tool)
        tool->SendPlaybackBegin();
    StartUndoEdit(kMeasureRangePlayUndoId, 0, 0, nullptr, 0, nullptr);

    PlaybackOptions options;
    options.Load();
    const uint8_t keptClick = ClickSettings::GetByte20();
    if (!keepClick)
        ClickSettings::SetByte20(0);
    const bool sendPatches = PlaybackOptions::SendsPatchesAtStart(&options);
    // A run asked for by a plug-in or the MIDI tool is the score's alone: a
    // movie that follows playback would jump to wherever the range starts.
    // The movie window's sync box shows the switch while the run lasts.
    RunMovieSettings& movie = GetRunMovieSettings();
    const bool keptRunSync = movie.syncOn;
    const bool keptMovieSync = IsMovieSyncOn();
    SetMovieSyncOn(false);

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

    // A run inside a run keeps the outer run's test in place.
    const bool ownsBreakTest = UserBreakCallback != WhilePlayingRange;
    if (ownsBreakTest) {
        OuterBreakTest = UserBreakCallback;
        UserBreakCallback = WhilePlayingRange;
    }

    const ClickRequest click = ClickSettings::MakePlayRequest();
    const MeasPos start(firstMeasure, 0);
    const MeasPos end = endMeasure != 0 ? MeasPos(endMeasure, 0) : PlayRunEndOfPiece();
    const bool played =
        PlayRegion(start, 1, end, 0, playedList, (options.flags & kPlaybackRebuildRepeats) != 0,
                   uint16_t(options.flags & kPlaybackPerformanceOptions), 0, options.keptWord,
                   (options.flags & kPlaybackMidiExpressions) != 0, (options.flags & kPlaybackTempoScaling) != 0,
                   false, true, nullptr, &click, sendPatches, false, 0);

    if (ownsBreakTest) {
        UserBreakCallback = OuterBreakTest;
        OuterBreakTest = nullptr;
    }
    EnableMainWindowForPlayback(frame, true);
    savedStatus.Restore();
    SettleWaitingMouseInput();
    ::SetCursor(previousCursor);
    if (!keepClick)
        ClickSettings::SetByte20(keptClick);
    SetMovieSyncOn(keptMovieSync);
    movie.syncOn = keptRunSync;
    if (staff != 0)
        DeleteInstListAndPair(kSingleStaffPlayList);

    // A run that changed nothing leaves no undo step.
    EndUndoEdit(0, 0);
    if (tool)
        tool->SendPlaybackEnd();
    return played;
}

bool PlayFromMeasureRecord(const MeasurePlayRecord& record, bool keepClick)
{
    return PlayMeasureRange(record.staff, record.firstMeasure, 0, record.listId, keepClick);
}
