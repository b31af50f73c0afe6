/*
 * Handles the MIDI tool's input: menu commands, keys, clicks and undo steps arrive at the MIDITool
 * handlers, which act on the current region, on the marked selection items or on spans, and then
 * invalidate the data window's panes. One shared state object holds the view, the top staff and
 * measure, and the spans, so a command, a menu update and a click see the same values. Many
 * handlers first ask whether the data window is open and otherwise fall back on EditSelectTool.
 * Activation and deactivation form a pair around measure drawing mode, and the spans are freed on
 * deactivation.
 */
#include "stv/midifile/midi_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cmath>

#include "stv/dialogs/tempo_change_dialog.h"
#include "stv/entrytools/special_tool_handles.h"
#include "stv/measuretools/measure_select_mouse.h"
#include "stv/midifile/midi_tool_commands.h"
#include "stv/midifile/midi_value_dialogs.h"
#include "stv/midifile/midi_window.h"
#include "stv/pagetools/page_tool_modes.h"
#include "stv/tools/selections.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/measure_draw_options.h"
#include "velmar/records/tempo_records.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_point.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace {

constexpr uint32_t kKeyBackspace = kVirtualKeyCodeBit | 0x08;
constexpr uint32_t kKeyEnter = kVirtualKeyCodeBit | 0x0D;
constexpr uint32_t kKeyDelete = kVirtualKeyCodeBit | 0x2E;

bool IsViewCommand(int32_t command)
{
    return command == int32_t(kMidiViewTempo) || command == int32_t(kMidiViewDurations) ||
           command == int32_t(kMidiViewContinuous) || command == int32_t(kMidiViewVelocity);
}

// Climbs the parent chain, so the data window itself and anything nested inside it count. With no
// data window the comparison is against null, which the loop never reaches, and the answer is
// false.
bool IsMidiPane(HWND window)
{
    if (!window)
        return false;
    for (HWND pane = window; pane; pane = GetParent(pane)) {
        if (pane == GetMidiWindowChild(kMidiWindowItem))
            return true;
    }
    return false;
}

EREGION CurrentRegion()
{
    EREGION region;
    GetCurERegion(&region, false);
    return region;
}

int16_t StaffOfSlot(const EREGION& region, int16_t slot)
{
    return GetInstFromSlot(region.GetIUList(), slot);
}

bool HasMarkedValidItem()
{
    return NextSelection(nullptr, true, true) != nullptr;
}

// Puts the tempo axis so that the top measure's first tempo lies 240
// pixels below the pane's top, as far as the scroll limits allow.
void ScrollTempoAxisToTopMeasure()
{
    const MidiToolState& state = GetMidiToolState();
    TempoDef record;
    if (!LoadTempoRecord(&record, state.topMeasure, 0))
        return;
    TIMESIG timeSig;
    // The placeholder staff is replaced by staff 0 for the time signature lookup, which the beat
    // rate of the tempo record depends on.
    timeSig.SetForStaffMeasure(state.topStaff == int16_t(kPlaceholderStaff) ? int16_t(0) : state.topStaff, state.topMeasure);
    const int32_t rate = TempoRecordBeatRate(record, timeSig);
    const int32_t bpm = int32_t(std::lround(double(rate) / 100.0));
    RECT axis{0, 0, 0, 0};
    GetClientRect(GetDlgItem(GetMidiWindowChild(kMidiWindowItem), kMidiAxisPane), &axis);
    // The rate is in hundredths, so 12000 gives 120 bpm and a wanted scroll of 240. The upper
    // limit is applied first and the pane-height bound last, so the latter wins if the two
    // conflict.
    SetTempoScroll(std::max(std::min(2 * bpm, kTempoScrollLimit), int32_t(axis.bottom) - kTempoScrollReserve));
}

// Changes the view and redraws for the change from old to new. Returns true even when the user
// cancels the data choice, because the command was still this tool's; the view then stays as it
// was.
bool SwitchMidiView(int32_t command, bool interactive)
{
    MidiToolState& state = GetMidiToolState();
    // The dialog works on local copies, so cancelling leaves the stored status and controller
    // untouched. They are written back only for the continuous view.
    int16_t status = state.continuousStatus;
    int16_t controller = state.controller;
    if (command == int32_t(kMidiViewContinuous) && interactive &&
        !ChooseContinuousData(MainWindowHandle, &status, &controller))
        return true;
    if (command == int32_t(kMidiViewTempo) && IsMidiWindowOpen())
        ScrollTempoAxisToTopMeasure();
    const uint32_t old = state.view;
    // Only the old view's check mark is removed here; UpdateMidiToolMenu sets the mark of the new
    // one from state.view.
    if (MainWindowHandle)
        CheckWindowMenuItem(MainWindowHandle, UINT(old), false);
    state.view = uint32_t(command);
    if (command == int32_t(kMidiViewContinuous)) {
        state.continuousStatus = status;
        state.controller = controller;
    }
    RedrawForViewChange(old, state.view);
    return true;
}

constexpr SettingID kSettingShowKNWarning = MakeSettingID(kSettingsSectionSettings, 306);
constexpr int kWarningDialog = IDD_WARNING;
constexpr int kWarningNotAgain = 1373;

INT_PTR WarningProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG)
        return 1;
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL))
        return 0;
    // The setting means "show the warning", hence the inversion: a ticked box stores false. Cancel
    // closes the dialog without touching the setting.
    if (LOWORD(wParam) == IDOK)
        SetSettingBool(kSettingShowKNWarning, IsDlgButtonChecked(dialog, kWarningNotAgain) != BST_CHECKED);
    EndDialogBool(dialog, LOWORD(wParam) == IDOK);
    return 1;
}

void PlayCurrentRegion()
{
    const EREGION region = CurrentRegion();
    if (region.IsVelmarRegionEmpty())
        return;
    PlayMidiToolRegion(region);
}

}  // namespace

// The state is built on the first call and lives until the program ends. A reset assigns into the
// same object, so references held by callers stay valid and see the new values.
MidiToolState& GetMidiToolState()
{
    static MidiToolState state;
    return state;
}

void ResetMidiToolState()
{
    GetMidiToolState() = MidiToolState();
    SetMidiToolMode(kMIDIToolModeSecond);
}

// Null until AllocateMidiToolSpans has run and again after FreeMidiToolSpans, so callers must test
// it. The pointer goes stale when the spans are allocated anew or freed; don't keep it across
// either call.
SpanRange* GetMidiToolSpans()
{
    auto& spans = GetMidiToolState().spans;
    return spans ? spans->data() : nullptr;
}

void AllocateMidiToolSpans()
{
    GetMidiToolState().spans.emplace();
}

void FreeMidiToolSpans()
{
    GetMidiToolState().spans.reset();
}

// Shows the warning at most once each time it is made due. If the plugin is absent or the
// activation is nested, it returns early and leaves the flag set, so a later activation can still
// warn.
void ShowPlaybackInterpretationWarning()
{
    MidiToolState& state = GetMidiToolState();
    if (!GetInternalPlugin(kKineticaPluginKey) || IsActivationNested() || !state.warningDue)
        return;
    uint8_t style[36] = {};
    const bool whole = LoadOtherArrayData(kPlaybackStyleTag, 1, 0, style, int32_t(sizeof style), nullptr) ==
                       int32_t(sizeof style);
    // Bytes 12 and 13 are joined low byte first: 01 00 gives 1, which suppresses the dialog. A
    // record that could not be read in full counts as not being 1, whatever the buffer holds.
    const int16_t styleWord = int16_t(style[12] | (style[13] << 8));
    if ((!whole || styleWord != 1) && GetSettingBool(kSettingShowKNWarning, true))
        RunDialogBoxBool(kWarningDialog, WarningProc, MainWindowHandle, nullptr, nullptr);
    // Cleared even when the style or the user's setting kept the dialog from appearing, so the
    // check is not repeated until the warning is made due again.
    state.warningDue = false;
}

void MakePlaybackInterpretationWarningDue()
{
    GetMidiToolState().warningDue = true;
}

bool IsPlaceholderRegion()
{
    const EREGION region = CurrentRegion();
    return StaffOfSlot(region, region.GetStartSlot()) == kPlaceholderStaff &&
           StaffOfSlot(region, region.GetEndSlot()) == kPlaceholderStaff;
}

// True means that the command belongs to this tool, not that it changed anything: a randomize
// outside the note views is swallowed. False lets OnMenuCommand offer the command to
// EditSelectTool.
bool DoMidiToolCommand(int32_t command, bool interactive)
{
    MidiToolState& state = GetMidiToolState();
    if (IsViewCommand(command))
        return SwitchMidiView(command, interactive);
    switch (command) {
    case kMidiCmdClear:
        ClearMidiToolData(CurrentRegion(), IsMidiWindowClosed());
        InvalidateMidiPane(kMidiGraphPane);
        return true;
    case kMidiCmdClickCopies:
    case kMidiCmdClickSelects:
        SetMidiToolMode(command);
        return true;
    case kMidiCmdBeatAccent:
    case kMidiCmdRandomize:
        // Offsets and velocities of notes only.
        if (IsMidiNoteView(state.view))
            RunMidiToolOperation(command);
        return true;
    case kMidiCmdAdd:
    case kMidiCmdLimit:
    case kMidiCmdScale:
    case kMidiCmdRamp:
    case kMidiCmdSet:
        RunMidiToolOperation(command);
        return true;
    case kMidiCmdEditNote:
        EditFirstMarkedNote();
        return true;
    case kMidiCmdPlayRegion:
        PlayCurrentRegion();
        return true;
    case kMidiCmdMarkedOnly:
        state.markedOnly = !state.markedOnly;
        // The old and new view are the same on purpose: the view stays, but the graph must be
        // redrawn with the other set of notes.
        RedrawForViewChange(state.view, state.view);
        return true;
    case kMidiCmdTempoDialog:
        RunTempoChangesCommand();
        return true;
    default:
        return false;
    }
}

// Derives the menu's check marks and enabled items from the current state. What counts as a
// selection depends on the data window: open, it is a first span or a marked item; closed, it is a
// region whose start measure is above 0.
void UpdateMidiToolMenu()
{
    HWND window = MainWindowHandle;
    if (!window)
        return;
    const MidiToolState& state = GetMidiToolState();
    const auto check = [window](int32_t command, bool on) { CheckWindowMenuItem(window, UINT(command), on); };
    const auto enable = [window](int32_t command, bool on) { EnableWindowMenuItem(window, UINT(command), on); };
    const int32_t mode = GetMidiToolMode();
    check(kMidiCmdClickSelects, mode == kMidiCmdClickSelects);
    check(kMidiCmdClickCopies, mode == kMidiCmdClickCopies);

    const bool open = IsMidiWindowOpen();
    const EREGION region = CurrentRegion();
    bool hasSelection = false;
    bool placeholder = false;
    if (open) {
        const SpanRange* spans = GetMidiToolSpans();
        hasSelection = (spans && !spans[0].IsEmpty()) || HasMarkedValidItem();
        placeholder = state.topStaff == kPlaceholderStaff;
    } else {
        hasSelection = region.GetStartMeas() > 0;
        placeholder = IsPlaceholderRegion();
        // With the window closed, a region wholly on the placeholder staff offers only tempo data,
        // so in the other views it counts as no selection and the editing commands are disabled.
        if (placeholder && state.view != kMidiViewTempo)
            hasSelection = false;
    }
    for (int32_t command : {kMidiCmdSet, kMidiCmdRamp, kMidiCmdAdd, kMidiCmdScale, kMidiCmdLimit, kMidiCmdClear})
        enable(command, hasSelection);
    const bool noteView = IsMidiNoteView(state.view);
    enable(kMidiCmdBeatAccent, hasSelection && noteView);
    enable(kMidiCmdRandomize, hasSelection && noteView);
    enable(kMidiCmdPlayRegion, !region.IsVelmarRegionEmpty() && !placeholder);
    enable(kMidiCmdMarkedOnly, open && noteView);
    check(kMidiCmdMarkedOnly, state.markedOnly);
    for (uint32_t view : {kMidiViewTempo, kMidiViewDurations, kMidiViewContinuous, kMidiViewVelocity})
        check(int32_t(view), state.view == view);
    enable(kMidiCmdEditNote, HasMarkedValidItem() && !placeholder);
    enable(kMidiCmdTempoDialog, hasSelection && !open && state.view == kMidiViewTempo);
    // When the open window shows the placeholder staff, the three other views are disabled and the
    // tempo view remains reachable.
    const bool onlyTempo = open && placeholder;
    for (uint32_t view : {kMidiViewVelocity, kMidiViewDurations, kMidiViewContinuous})
        enable(int32_t(view), !onlyTempo);
    enable(int32_t(kMidiViewTempo), true);
}

// Serves both undo and redo while the data window is open; with it closed, returns false and
// changes nothing.
bool MIDITool::StepUndo(int32_t level, bool redo)
{
    if (!IsMidiWindowOpen())
        return false;
    // Redo is asked for one level above the given one, undo for the level itself: level 2 leads to
    // RedoToLevel(3) or UndoToLevel(2).
    if (redo)
        RedoToLevel(uint32_t(level) + 1);
    else
        UndoToLevel(uint32_t(level));
    // The spans are x ranges in the music view, which may no longer match the measures after the
    // step, so they are dropped before the panes and views are redrawn.
    ClearSpans();
    InvalidateMidiPane(kMidiGraphPane);
    InvalidateMidiPane(kMidiRulerPane);
    UpdateDocumentViews(0);
    return true;
}

bool MIDITool::OnAdjustMenus(HMENU menu)
{
    UpdateMidiToolMenu();
    return EditSelectTool::OnAdjustMenus(menu);
}

// Runs before the music view is drawn, and OnAfterDrawView afterwards; together they keep the data
// window in step with the measures just drawn.
bool MIDITool::OnBeforeDrawView(int32_t)
{
    if (IsMidiWindowOpen())
        PrepareMidiViewDrawing();
    return true;
}

bool MIDITool::OnAfterDrawView(int32_t)
{
    if (IsMidiWindowOpen())
        FollowMusicView();
    return true;
}

// The warning comes before the base activation. The cleared selections and measure drawing mode
// set here are the counterpart of what OnDeactivate does with false.
bool MIDITool::OnActivate(int32_t kind)
{
    ShowPlaybackInterpretationWarning();
    const bool answer = EditSelectTool::OnActivate(kind);
    ClearSelections(true);
    SetMeasureDrawingMode(true);
    return answer;
}

// With the data window open, closing it takes the place of the base handler and the answer is
// true; otherwise the base decides. The spans, selections and drawing mode are cleaned up on both
// paths.
bool MIDITool::OnDeactivate(int32_t kind)
{
    bool answer = true;
    if (IsMidiWindowOpen())
        CloseMidiWindow();
    else
        answer = EditSelectTool::OnDeactivate(kind);
    FreeMidiToolSpans();
    ClearSelections(false);
    SetMeasureDrawingMode(false);
    return answer;
}

// Three cases by focus and window: in a pane, Backspace clears; in the score with the window open,
// Backspace or Delete clears; with it closed, Enter opens it at the region's first staff and
// measure. Other keys go to EditSelectTool.
bool MIDITool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    if (IsMidiPane(key.window)) {
        if (key.keyCode == kKeyBackspace) {
            ClearMidiToolData(CurrentRegion(), false);
            InvalidateMidiPane(kMidiGraphPane);
            return true;
        }
    } else if (IsMidiWindowOpen()) {
        if (key.keyCode == kKeyBackspace || key.keyCode == kKeyDelete) {
            ClearMidiToolData(CurrentRegion(), false);
            InvalidateMidiPane(kMidiGraphPane);
            return true;
        }
    } else if (key.keyCode == kKeyEnter) {
        const EREGION region = CurrentRegion();
        if (!region.IsVelmarRegionEmpty()) {
            IMTRACKER tracker;
            const int32_t index =
                FindStaffTracker(StaffOfSlot(region, region.GetStartSlot()), region.GetStartMeas(), &tracker);
            if (index >= 0)
                OpenMidiWindow(index);
        }
        // Enter is consumed even when the region is empty or its measure has no tracker on view.
        return true;
    }
    return EditSelectTool::OnKeyDown(key);
}

bool MIDITool::OnLayerChanged(int16_t)
{
    UpdateDocumentViews(0);
    return true;
}

bool MIDITool::OnMenuCommand(const TM_MENU_DATA& data)
{
    return DoMidiToolCommand(data.command, true) || EditSelectTool::OnMenuCommand(data);
}

bool MIDITool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // Panes are tested first: a pane click also finds the window open and would otherwise be
    // treated as a score click.
    if (IsMidiPane(click.window))
        return HandleMidiPaneClick(click);
    if (IsMidiWindowOpen())
        return HandleScoreClickWithWindow(click);
    return HandleScoreClick(click) || EditSelectTool::OnMouseDown(click);
}

// Handles score clicks on selection items while the data window is open. A click beside every item
// unmarks all unless shift is held, then tracks a band to mark items, except on a double click. A
// double click on an item makes it the sole selection and opens its data for editing.
bool MIDITool::HandleScoreClickWithWindow(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    const int32_t hit = HitTestSelections(point);
    if (hit < 0) {
        if (!click.shift) {
            UnmarkAllSelections();
            DrawSelections();
            InvalidateMidiPane(kMidiGraphPane);
        }
        if (!click.doubleClick) {
            RECT band{0, 0, 0, 0};
            TrackSelectionHandles(click.window, point, &band);
            DrawSelections();
            InvalidateMidiPane(kMidiGraphPane);
        }
        return true;
    }
    if (click.doubleClick) {
        UnmarkAllSelections();
        SelectSelectionItem(hit, false);
        DrawSelections();
        if (EditNoteMidiData(GetMidiToolState().view, CurrentRegion(), hit))
            InvalidateMidiPane(kMidiGraphPane);
        return true;
    }
    // The mark must be read before SelectSelectionItem changes it; read afterwards, the comparison
    // below could never see a difference.
    const bool wasMarked = GetSelectionAt(hit) && GetSelectionAt(hit)->marked;
    const bool marked = SelectSelectionItem(hit, click.shift != 0);
    if (marked != wasMarked || click.shift) {
        DrawSelections();
        InvalidateMidiPane(kMidiGraphPane);
    }
    return true;
}

// Handles score clicks while the data window is closed. False passes the click on to
// EditSelectTool, which happens outside copy mode unless a double click inside the region opened
// the window.
bool MIDITool::HandleScoreClick(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    // Read before SelectRegionAtPoint runs, so the copy takes its source from the region as it was
    // at the click.
    const EREGION region = CurrentRegion();
    if (click.doubleClick) {
        IMTRACKER tracker;
        const int32_t index = HitTestStaffTrackers(point, &tracker, 0, false, false);
        if (index >= 0 && region.ContainsStaff(tracker.staff, tracker.measure)) {
            OpenMidiWindow(index);
            return true;
        }
    }
    if (GetMidiToolMode() != kMidiCmdClickCopies)
        return false;
    STVMUSICPOINT destination;
    RECT band{0, 0, 0, 0};
    HWND window = click.window;
    if (SelectRegionAtPoint(&destination, point, click.shift != 0, click.control != 0, &band, &window, true, true,
                            false) &&
        destination.measure > 0)
        CopyMidiToolData(region, destination);
    // In copy mode the click is consumed even if no valid destination was found and nothing was
    // copied.
    return true;
}

bool MIDITool::OnToolButtonClick(int16_t, int32_t)
{
    CloseMidiWindow();
    return true;
}

bool MIDITool::OnRedoCommand(int32_t value)
{
    return StepUndo(value, true);
}

bool MIDITool::OnUndoCommand(int32_t value)
{
    return StepUndo(value, false);
}

// Spans hold music-view x positions, so a scroll would leave them over other measures; they are
// cleared rather than shifted.
bool MIDITool::OnViewMoved(bool)
{
    ClearSpans();
    InvalidateMidiPane(kMidiGraphPane);
    InvalidateMidiPane(kMidiRulerPane);
    return true;
}

// In the note views, marks every selection item. In the others there are no notes to mark, so one
// span covering the graph's full width stands for the selection.
bool MIDITool::OnSelectAll()
{
    if (!IsMidiWindowOpen())
        return EditSelectTool::OnSelectAll();
    const MidiToolState& state = GetMidiToolState();
    if (!IsMidiNoteView(state.view)) {
        SpanRange* spans = GetMidiToolSpans();
        HWND graph = GetDlgItem(GetMidiWindowChild(kMidiWindowItem), kMidiGraphPane);
        HWND view = GetMusicWindowItem(kMusicViewItem);
        if (spans && graph && view) {
            RECT place{0, 0, 0, 0};
            GetWindowRect(graph, &place);
            POINT left{place.left, place.top};
            POINT right{place.right, place.top};
            // Converts the graph's screen edges to music-view x, the unit of the spans. With edges
            // at 100 and 900 and the view's client area starting at 80, the span is 20 to 820.
            ScreenToClient(view, &left);
            ScreenToClient(view, &right);
            spans[0] = {int32_t(left.x), int32_t(right.x)};
            spans[1] = {};
        }
    } else {
        MarkAllSelections();
        DrawSelections();
    }
    InvalidateMidiPane(kMidiGraphPane);
    return true;
}

// While the data window is open, the base tool's region feedback is neither hidden nor shown;
// OnShowFeedback follows the same rule.
bool MIDITool::OnHideFeedback(int32_t reason)
{
    return IsMidiWindowOpen() ? true : EditSelectTool::OnHideFeedback(reason);
}

bool MIDITool::OnShowFeedback()
{
    return IsMidiWindowOpen() ? true : EditSelectTool::OnShowFeedback();
}

bool MIDITool::OnMouseMove(POINT point)
{
    // The move message names no window: a move belongs to the graph pane
    // when the pointer is over it, and only then is its point the pane's.
    HWND graph = GetDlgItem(GetMidiWindowChild(kMidiWindowItem), kMidiGraphPane);
    // Cursor and window rectangle are both in screen coordinates, so they compare directly; point
    // is passed on unchanged.
    POINT cursor{0, 0};
    RECT place{0, 0, 0, 0};
    const bool overGraph = graph && GetCursorPos(&cursor) && GetWindowRect(graph, &place) && PtInRect(&place, cursor);
    TrackHoverLine(overGraph ? graph : GetMusicWindowItem(kMusicViewItem), point);
    return true;
}

// Redrawing items can paint over the selection handles, so they are drawn again while the data
// window is open.
bool MIDITool::OnEndItemRedraw()
{
    if (IsMidiWindowOpen())
        DrawSelections();
    return true;
}

bool MIDITool::OnQueryDrawOption()
{
    return true;
}

STV_REGISTER_TOOL(MIDITool, 110)
{
    MIDITool* tool = new MIDITool(STID_MIDI, 21000);
    tool->keepsSelection = true;
    tool->keepsReservedListSelection = true;
    return tool;
}
