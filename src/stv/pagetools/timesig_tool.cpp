// The time signature tool's handles, clicks, keys, context menus and presets.
#include "stv/pagetools/timesig_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include "stv/pagetools/timesig_dialog.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/db/undo_edit.h"
#include "velmar/expressions/metatools.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measures/timesig_change.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/layout/layout_update.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/signature_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

constexpr int32_t kTsContextSubmenu = 69;
constexpr uint32_t kTsKeyReturn = 0x1000D;
// The largest 32-bit position, used as a region's end so that its last measure is covered to the
// barline.
constexpr int32_t kTsMeasureEnd = 0x7FFFFFFF;

bool TsRunDialog(TIMESIG* actual, TIMESIG* displayed, EREGION* region)
{
    return RunTimeSigDialog(nullptr, 0, actual, displayed, region);
}

// Never null, because SetTimeSigDialogRunner replaces null with the default; the calls below rely
// on that and don't test it.
TimeSigDialogRunner theTsDialogRunner = &TsRunDialog;

bool TsStaffKeepsOwnMeter(int16_t staff, int16_t measure)
{
    const StaffSpec spec(staff, measure, 0);
    return (spec.record.flagsB & kStaffIndependentTime) != 0;
}

// Looks the handle up by the keys RebuildHandles gave it: the staff in keyHigh and the measure in
// the first extra key word. Null when the staff has no handle of its own in that measure.
SELECTIONS* TsStaffHandle(int16_t staff, int16_t measure)
{
    const int32_t index =
        FindSelection(-1, uint16_t(staff), 0, kStaffTimeSigHandle, 0x7FFF, 0, nullptr, 2, measure);
    return index >= 0 ? GetSelectionAt(index) : nullptr;
}

// The measure itself is the key here; no staff takes part, since one handle stands for all staves
// that share the measure's meter.
SELECTIONS* TsMeasureHandle(int16_t measure)
{
    const int32_t index =
        FindSelection(-1, uint16_t(measure), 0, kMeasureTimeSigHandle, 0x7FFF, 0, nullptr, 2, 0x7FFF);
    return index >= 0 ? GetSelectionAt(index) : nullptr;
}

// The staff's own handle wins. A staff that keeps its own meter but has no record for this measure
// has none, so the lookup falls back to the measure's handle, if another staff produced one.
SELECTIONS* TsHandleFor(int16_t staff, int16_t measure)
{
    if (SELECTIONS* own = TsStaffHandle(staff, measure))
        return own;
    return TsMeasureHandle(measure);
}

// After a change that succeeded: respacing, layout, views, and the undo
// step closed; playback follows when the step was kept.
void TsFinishChange()
{
    // Data first, then layout, then views: views updated earlier would draw the old layout.
    AutoRespaceAllMeasures();
    UpdateLayoutFromMeasure(true, -1, -1, false, true);
    UpdateDocumentViews(0);
    if (EndUndoEdit(0, 1))
        RefreshAfterPlaybackDataChange(false);
}

}  // namespace

// A failure cancels the step, so that nothing of a half-done rebar remains.
bool ApplyTimeSigAndFinishStep(TIMESIG& actual, TIMESIG& displayed, const EREGION& region)
{
    if (!ApplyTimeSigToRegion(actual, displayed, region)) {
        CancelUndoEdit();
        return false;
    }
    TsFinishChange();
    return true;
}

void SetTimeSigDialogRunner(TimeSigDialogRunner runner)
{
    theTsDialogRunner = runner ? runner : &TsRunDialog;
}

int16_t TimeSigPresetForCommand(int32_t command)
{
    // Preset 0 is a real one (2/2), so callers must test for a negative result, not for zero.
    // Presets 2 and 5 have no command here.
    switch (command) {
    case CTX_TIMESIG_2_2: return 0;
    case CTX_TIMESIG_2_4: return 1;
    case CTX_TIMESIG_3_4: return 3;
    case CTX_TIMESIG_4_4: return 4;
    case CTX_TIMESIG_5_4: return 6;
    case CTX_TIMESIG_3_8: return 7;
    case CTX_TIMESIG_2_3_8: return 8;
    case CTX_TIMESIG_3_2_8: return 9;
    case CTX_TIMESIG_6_8: return 10;
    case CTX_TIMESIG_2_2_3_8: return 11;
    case CTX_TIMESIG_3_2_2_8: return 12;
    case CTX_TIMESIG_9_8: return 13;
    case CTX_TIMESIG_12_8: return 14;
    case CTX_TIMESIG_4_4_AS_2_2: return 15;
    case CTX_TIMESIG_4_4_AS_CUT_TIME: return 16;
    default: return -1;
    }
}

bool LoadMeasureTimeSigs(int16_t measure, TIMESIG* actual, TIMESIG* displayed)
{
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    spec.GetTimeSig(actual);
    // Displayed is filled in either case, so a caller can use both values after true. After false
    // neither has been written.
    if (spec.record.newflag & kNewflagDisplayUsed)
        spec.GetDisplayTimeSig(displayed);
    else
        *displayed = *actual;
    return true;
}

// Walks forward from the start measure and sets the end to the last measure that matches. With
// measures 3 to 6 in 3/4 and 7 in 4/4, a region at 3 ends at 6. The old end is not consulted, so
// this is meant for a region of one measure; if the start measure can't be loaded, the region
// stays as it was.
void ExtendRegionOverSameTimeSig(EREGION* region)
{
    const int16_t start = region->GetStartMeas();
    MSPEC first;
    if (!first.Load(start))
        return;
    TIMESIG actual;
    TIMESIG shown;
    first.GetTimeSig(&actual);
    first.GetDisplayTimeSig(&shown);
    const bool separate = (first.record.newflag & kNewflagDisplayUsed) != 0;
    int16_t end = start;
    const int16_t count = GetMeasureCount();
    // Counted in 32 bits: from measure 32767 a 16-bit count would wrap to
    // the negative measures, and a run reaching it would never end.
    for (int32_t at = start + 1; at <= count; ++at) {
        // The narrowing loses nothing: the loop stops at count, which is itself a 16-bit value.
        const int16_t m = int16_t(at);
        MSPEC next;
        if (!next.Load(m))
            break;
        TIMESIG nextActual;
        next.GetTimeSig(&nextActual);
        const bool nextSeparate = (next.record.newflag & kNewflagDisplayUsed) != 0;
        // A measure with a separate displayed value ends a run of measures without one, even if
        // both would look the same. The shown values are compared only when both have one.
        if (nextActual.NotEqual(actual) || nextSeparate != separate)
            break;
        if (separate) {
            TIMESIG nextShown;
            next.GetDisplayTimeSig(&nextShown);
            if (nextShown.NotEqual(shown))
                break;
        }
        end = m;
    }
    region->SetEndMeas(end);
}

// Null when the table's tool is missing or of another class, because the cast then fails.
TimeSignatureTool* TimeSignatureTool::Instance()
{
    return dynamic_cast<TimeSignatureTool*>(ToolTable::FindTool(STID_TimeSignature));
}

// Replaces the whole selection list with handles made from the staff trackers, so pointers to
// earlier handles must not be kept across this call.
bool TimeSignatureTool::RebuildHandles(bool redraw)
{
    const int32_t limit = -GlobalGState.GetHardDisplacementY();
    ClearSelections(true);
    int16_t previousMeasure = 0;
    bool measureMarked = false;
    IMTRACKER tracker;
    for (int32_t i = 0; GetTrackerAt(i, &tracker); ++i) {
        // One handle per measure relies on a measure's trackers following one another in the list.
        // If staff 1 keeps its own meter and staves 2 and 3 share the measure's, staff 1 may get
        // its own handle, staff 2 carries the measure's and staff 3 gets none.
        if (tracker.measure != previousMeasure)
            measureMarked = false;
        previousMeasure = tracker.measure;
        const int32_t top = tracker.GetDeviceTopY();
        // Skipped before the measure is marked, so the measure's handle goes to the next staff
        // that lies below the limit.
        if (top <= limit)
            continue;
        const POINT at{tracker.GetDeviceLeftX(), top};
        // A staff with its own meter but no record here gets no handle, and it doesn't serve as
        // the place for the measure's handle either.
        if (TsStaffKeepsOwnMeter(tracker.staff, tracker.measure)) {
            if (IndepSigRecExists(tracker.staff, tracker.measure)) {
                SELECTIONS* item = GetSelectionAt(NewSelection());
                if (!item)
                    break;
                // TsStaffHandle and EditTimeSigItem read these fields back, so the kind and the
                // key places must stay the same in all three.
                item->itemKind = kStaffTimeSigHandle;
                item->keyHigh = uint16_t(tracker.staff);
                item->extraKeyWords[0] = tracker.measure;
                item->point = at;
            }
        } else if (!measureMarked) {
            MSPEC spec;
            if (spec.Load(tracker.measure)) {
                SELECTIONS* item = GetSelectionAt(NewSelection());
                if (!item)
                    break;
                item->itemKind = kMeasureTimeSigHandle;
                item->keyHigh = uint16_t(tracker.measure);
                item->handleKind = 1;
                item->point = at;
                measureMarked = true;
            }
        }
    }
    if (redraw)
        DrawSelections();
    return true;
}

// The handle comes by value: a redraw or rebuild clears the selection list, and the item it was
// copied from may be gone before the edit is over.
void TimeSignatureTool::EditTimeSigItem(uint16_t metatoolKey, SELECTIONS handle)
{
    TIMESIG actual;
    TIMESIG displayed;
    int16_t measure = 0;
    int16_t staff = 0;
    if (handle.itemKind == kMeasureTimeSigHandle) {
        measure = int16_t(handle.keyHigh);
        if (!LoadMeasureTimeSigs(measure, &actual, &displayed))
            return;
    } else if (handle.itemKind == kStaffTimeSigHandle) {
        staff = int16_t(handle.keyHigh);
        measure = handle.extraKeyWords[0];
        IndepSigRec own;
        if (!own.Load(staff, measure))
            return;
        own.GetTimeSig(&actual);
        if (own.flags & kIndepSigHasDisplayTime)
            own.GetDisplayTimeSig(&displayed);
        else
            displayed = actual;
    } else {
        return;
    }

    int16_t first = measure;
    int16_t last = measure;
    // Only the measures come from the selection; the staves still follow from the handle. A handle
    // of staff 3 with measures 5 to 8 selected changes staff 3 alone, from 5 to 8.
    if (!IsCurERegionEmpty()) {
        EREGION selected;
        GetCurERegion(&selected, false);
        first = selected.GetStartMeas();
        last = selected.GetEndMeas();
    }
    EREGION region;
    region.SetIUList(0);
    // Staff is still 0 for a measure's handle, and then every slot of the list is covered, since
    // that meter is common to the staves.
    if (staff == 0) {
        region.SetStart(1, first, 0);
        region.SetEnd(CountInstSlots(0), last, kTsMeasureEnd);
    } else {
        const int16_t slot = GetSlotFromInst(0, staff);
        region.SetStart(slot, first, 0);
        region.SetEnd(slot, last, kTsMeasureEnd);
    }

    StartUndoEdit(kUndoTimeSigTool, 1, GetToolID(), nullptr, 0, nullptr);
    bool chosen = false;
    // A key without a stored metatool is no error: chosen stays false and the dialog is asked
    // instead.
    if (metatoolKey != 0) {
        METATIMESIG metatool;
        if (metatool.Load(metatoolKey)) {
            actual.CopyWithComposites(metatool.first);
            displayed.CopyWithComposites(metatool.second);
            chosen = true;
        }
    }
    if (!chosen)
        chosen = theTsDialogRunner(&actual, &displayed, &region);
    if (!chosen) {
        CancelUndoEdit();
        return;
    }
    // Closes or cancels the step opened above, so nothing may end it again after this.
    ApplyTimeSigAndFinishStep(actual, displayed, region);
}

// True even when there was no handle to edit.
bool TimeSignatureTool::EditTimeSigAtTracker(const IMTRACKER& tracker)
{
    if (SELECTIONS* handle = TsHandleFor(tracker.staff, tracker.measure))
        EditTimeSigItem(0, *handle);
    return true;
}

int32_t TimeSignatureTool::ShowTimeSigContextMenu(HWND window, POINT point)
{
    // A menu that can't be set up and one left without a choice give the same result, so callers
    // need not tell them apart.
    ContextPopupMenu menu;
    if (!menu.Init(window, point, kTsContextSubmenu))
        return kItemContextMenuNone;
    return menu.Track(kItemContextMenuNone);
}

bool TimeSignatureTool::HandleTimeSigMenuCommand(int32_t command, const IMTRACKER& tracker)
{
    if (command == kTimeSigEditCommand) {
        EditTimeSigAtTracker(tracker);
        return true;
    }
    const int16_t preset = TimeSigPresetForCommand(command);
    if (preset < 0)
        return false;

    EREGION region;
    GetCurERegion(&region, false);
    const bool empty = IsCurERegionEmpty();
    bool oneStaff = false;
    // A selection within one slot may concern a staff's own meter. The staff number must be
    // positive before its spec is read, and the start measure alone decides.
    if (!empty && region.GetStartSlot() == region.GetEndSlot()) {
        const int16_t staff = GetInstFromSlot(region.GetIUList(), region.GetStartSlot());
        oneStaff = staff > 0 && TsStaffKeepsOwnMeter(staff, region.GetStartMeas());
    }
    if (empty) {
        region.SetIUList(0);
        region.SetStart(1, tracker.measure, 0);
        region.SetEnd(CountInstSlots(0), tracker.measure, kTsMeasureEnd);
    } else if (!oneStaff) {
        // The measure's meter applies to all staves, so a partial selection is widened: slots 2 to
        // 3 over measures 4 to 6 become all slots over 4 to 6.
        region.SetStartSlot(1);
        region.SetEndSlot(CountInstSlots(region.GetIUList()));
    }
    // A single measure stands for its whole run of equal signatures; a longer selection is taken
    // as it is.
    if (region.GetStartMeas() == region.GetEndMeas())
        ExtendRegionOverSameTimeSig(&region);

    // Opened only after the command is known to be a preset, so the return for a foreign command
    // leaves no step open.
    StartUndoEdit(kUndoTimeSigTool, 1, GetToolID(), nullptr, 0, nullptr);
    TIMESIG actual;
    TIMESIG displayed;
    // The same preset number fills both values through separate calls, so that a command such as
    // CTX_TIMESIG_4_4_AS_2_2 can show a different signature from the one it counts.
    actual.SetPreset(preset);
    displayed.SetDisplayPreset(preset);
    ApplyTimeSigAndFinishStep(actual, displayed, region);
    return true;
}

bool TimeSignatureTool::DefineTimeSigMetatool(uint16_t metaKey)
{
    METATIMESIG metatool;
    const bool had = metatool.Load(metaKey);
    StartUndoEdit(had ? kUndoTimeSigMetatoolChanged : kUndoTimeSigMetatoolNew, 0, GetToolID(), nullptr, 0,
                  nullptr);
    TIMESIG actual;
    TIMESIG displayed;
    if (had) {
        // Copies with their own lists, because the loaded metatool keeps its lists until the
        // dialog is confirmed.
        actual.CopyWithComposites(metatool.first);
        displayed.CopyWithComposites(metatool.second);
    }
    // The null region leaves the dialog without measures to choose. On OK the search for the same
    // pair starts from 0 and goes on from each key found until it returns 0; metaKey itself is
    // skipped, as it is saved below.
    if (theTsDialogRunner(&actual, &displayed, nullptr)) {
        // One key per pair: every other key holding the same loses it.
        for (uint16_t other = FindTimeSigMetatool(actual, displayed, 0); other != 0;
             other = FindTimeSigMetatool(actual, displayed, other))
            if (other != metaKey)
                DeleteTimeSigMetatool(other);
        // The loaded lists are deleted before the assignments overwrite them. The dialog's lists
        // then pass to the metatool, so only the cancel branch deletes actual's and displayed's.
        if (had) {
            metatool.first.DeleteComposites();
            metatool.second.DeleteComposites();
        }
        metatool.first = actual;
        metatool.second = displayed;
        metatool.Save(metaKey);
    } else {
        actual.DeleteComposites();
        displayed.DeleteComposites();
    }
    EndUndoEdit(0, 1);
    return true;
}

bool TimeSignatureTool::OnActivate(int32_t kind)
{
    // The base class goes first, so the handles are built last and are what the selection list
    // holds afterwards.
    EditSelectTool::OnActivate(kind);
    return RebuildHandles(true);
}

bool TimeSignatureTool::OnDeactivate(int32_t kind)
{
    EditSelectTool::OnDeactivate(kind);
    ClearSelections(true);
    return true;
}

bool TimeSignatureTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    // Tested before the other keys: a metatool keystroke defines a metatool even while measures
    // are selected.
    if (IsMetatoolKeystroke(key)) {
        DefineTimeSigMetatool(MetatoolKeyFromMessage(key, true));
        return true;
    }
    // Return edits the selected region directly, without a handle and with the selection's own
    // slots. The dialog starts from the values of its first measure.
    if (key.keyCode == kTsKeyReturn && !IsCurERegionEmpty()) {
        EREGION region;
        GetCurERegion(&region, false);
        TIMESIG actual;
        TIMESIG displayed;
        if (!LoadMeasureTimeSigs(region.GetStartMeas(), &actual, &displayed))
            return true;
        StartUndoEdit(kUndoTimeSigTool, 1, GetToolID(), nullptr, 0, nullptr);
        if (!theTsDialogRunner(&actual, &displayed, &region)) {
            CancelUndoEdit();
            return true;
        }
        ApplyTimeSigAndFinishStep(actual, displayed, region);
        return true;
    }
    return EditSelectTool::OnKeyDown(key);
}

bool TimeSignatureTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const bool handled = EditSelectTool::OnMouseDown(click);
    const POINT point{click.x, click.y};
    SELECTIONS* handle = HitTestSelections(point, true);
    // A click that misses the handles still counts for the staff under it, through the handle that
    // staff or its measure has.
    if (!handle) {
        IMTRACKER tracker;
        if (HitTestStaffTrackers(point, &tracker, 0, true, false) >= 0)
            handle = TsHandleFor(tracker.staff, tracker.measure);
    }
    // A metatool key held during the double click applies its stored pair; key 0 leads to the
    // dialog. The result returned stays the base class's.
    if (click.doubleClick && handle)
        EditTimeSigItem(MetatoolKeyFromKeyState(click), *handle);
    return handled;
}

bool TimeSignatureTool::OnContextMenu(const TM_MOUSECLICK_DATA& click)
{
    POINT point{click.x, click.y};
    const bool fromKeyboard = click.fromKeyboard != 0;
    if (!PrepareContextSelection(point, fromKeyboard))
        return false;
    const int32_t command = ShowTimeSigContextMenu(click.window, point);
    IMTRACKER tracker;
    bool found = false;
    // From the keyboard the pointer says nothing about the place, so the selection's first measure
    // gives the tracker. If none is found, the chosen command is dropped.
    if (fromKeyboard) {
        EREGION region;
        GetCurERegion(&region, false);
        found = FindSystemTracker(region.GetStartMeas(), &tracker) >= 0;
    } else {
        found = HitTestStaffTrackers(point, &tracker, 0, true, false) >= 0;
    }
    if (found)
        HandleTimeSigMenuCommand(command, tracker);
    return true;
}

bool TimeSignatureTool::OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data)
{
    // Only records the choice; OnItemContextMenuCommand carries it out.
    data.chosenCommand = ShowTimeSigContextMenu(data.window, POINT{data.x, data.y});
    return true;
}

bool TimeSignatureTool::OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data)
{
    IMTRACKER tracker;
    if (!GetTrackerAt(data.item.index, &tracker))
        return false;
    // A signature object can name another measure, and the command then goes to that measure on
    // the same staff. If it has no tracker, the clicked one is kept.
    if (const auto* sig = dynamic_cast<const Time_Sig_Object*>(data.item.report))
        if (sig->previousMeasure >= 0) {
            IMTRACKER moved;
            if (FindStaffTracker(tracker.staff, sig->previousMeasure, &moved) >= 0)
                tracker = moved;
        }
    return HandleTimeSigMenuCommand(data.command, tracker);
}

bool TimeSignatureTool::OnEditItem(ITEMREF* item)
{
    IMTRACKER tracker;
    if (!item || !GetTrackerAt(item->index, &tracker))
        return true;
    int16_t measure = tracker.measure;
    // As for the menu command, the object's named measure takes the tracker's place, here only as
    // the key for finding the handle.
    if (const auto* sig = dynamic_cast<const Time_Sig_Object*>(item->report))
        if (sig->previousMeasure > 0)
            measure = sig->previousMeasure;
    if (SELECTIONS* handle = TsHandleFor(tracker.staff, measure))
        EditTimeSigItem(0, *handle);
    return true;
}

bool TimeSignatureTool::OnBeginItemRedraw()
{
    // Handle positions come from the trackers, so the old handles are dropped before the redraw
    // and OnEndItemRedraw builds them afresh.
    ClearSelections(false);
    return true;
}

bool TimeSignatureTool::OnEndItemRedraw()
{
    return RebuildHandles(true);
}

STV_REGISTER_TOOL(TimeSignatureTool, 260)
{
    return new TimeSignatureTool(STID_TimeSignature, 0);
}
