// The measure tool's menu commands, the measures it appends, its context
// menus (on a measure-number handle, on the music, on its palette button)
// and its side of the two-step item context-menu protocol.
#include "resources/resource_ids.h"
#include "stv/measuretools/measure_tool.h"

#include "stv/tools/edit_select_tool.h"
#include "stv/tools/selections.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_point.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kMcMeasureNumberSubmenu = 52;
constexpr int32_t kMcPaletteSubmenu = 0;
constexpr int32_t kMcRegionSubmenu = 51;

// Returns a copy of the current selection, so a caller can change it freely; DoRegionCommand
// widens its copy and the real selection follows only when it is set back.
EREGION McCurrentRegion()
{
    EREGION region;
    GetCurERegion(&region, false);
    return region;
}

bool McInPageView()
{
    return GetCurrentViewMode() == kPageViewMode;
}

// Callers run this only after rests were really added or removed, and before UpdateDocumentViews,
// so the views are drawn from the new layout.
void McUpdateLayoutAfterRests()
{
    UpdateLayout(GetScoreSpecialStaffFlag(), int16_t(GetCurrentPageNumber()), false, -1, true, true, false);
}

// The barline handles a handle command acts on: the given one and every
// marked one, valid, in list order.
template <class Visit>
void McForEachCommandHandle(SELECTIONS* given, Visit visit)
{
    // The count is read again on each pass. A visitor ends the walk by returning false.
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        // The given handle takes part even when it is not marked, and one that is both given and
        // marked is visited once. With a null given handle only the marked ones remain.
        if (item && item->valid && IsMeasureHandle(item) && (item == given || item->marked))
            if (!visit(i, item))
                return;
    }
}

// The key or time signature tool edits the item of a measure for the
// measure tool: activated for the edit only.
void McEditSignatureThroughTool(int32_t command, int16_t measure, int32_t index)
{
    // Any command other than the key signature one is treated as a time signature edit, so callers
    // must pass one of the two.
    const bool key = command == CTX_MEASURE_KEY_SIGNATURE;
    Key_Sig_Object keyReport;
    Time_Sig_Object timeReport;
    // Both reports are filled in alike and the reference picks the one the command needs. They are
    // locals of this function, so they outlast the three calls to the other tool below.
    Report_Object& report = key ? static_cast<Report_Object&>(keyReport) : timeReport;
    keyReport.previousMeasure = -1;
    timeReport.previousMeasure = -1;
    keyReport.measure = timeReport.measure = measure;
    ITEMREF item(report);
    // A negative index means the caller knows no staff tracker for the measure, and it is looked
    // up by measure number instead.
    item.SetIndex(index >= 0 ? index : FindSystemTracker(measure, nullptr));
    StavioTool* tool = ToolTable::FindTool(key ? STID_KeySignature : STID_TimeSignature);
    if (!tool)
        return;
    // The order matters: the other tool is told first that it is activated for an item edit alone,
    // then gets the item, and is deactivated again before control returns to the measure tool.
    tool->SendActivate(kActivateItemEdit);
    tool->SendEditItem(&item);
    tool->SendDeactivate(0);
}

}  // namespace

// The values are kinds already standing in bits 4-7: 80 for the final barline is 5 times 16.
// SetBarline shifts them down before it compares or stores them.
int16_t BarlineKindForCommand(int32_t command)
{
    switch (command) {
    case CTX_MEASURE_SINGLE_BARLINE:
        return 16;
    case CTX_MEASURE_DOUBLE_BARLINE:
        return 32;
    case CTX_MEASURE_FINAL_BARLINE:
        return 80;
    case CTX_MEASURE_THICK_BARLINE:
        return 64;
    case CTX_MEASURE_NO_BARLINE:
        return 0;
    default:
        return 16;
    }
}

bool MeasureTool::OnMenuCommand(const TM_MENU_DATA& data)
{
    // This runs before the command is looked at, so with a margin window open the cases below work
    // on the selection list as it stands after the clearing, not on the marks the user had before.
    if (IsAnyMeasureMarginWindowOpen()) {
        RedrawSelection();
        Reactivate();
        ClearSelections(true);
    }
    bool handled = true;
    switch (data.command) {
    case ID_EDIT_SELECT_ALL:
        // The handles are marked here, but the command is still reported as not handled, so
        // EditSelectTool gets it too and can do its own part of selecting all.
        MarkAllSelections(false);
        DrawSelections();
        handled = false;
        break;
    // These commands are taken without any action, which keeps them from reaching the base class.
    case 53122:
    case 53123:
    case 62056:
        break;
    case 53124:
        // A toggle decided by the first number handle found: state 2 (hidden) asks for show, while
        // 0 (follows the region) and 1 (shown) both ask for hide. The loop ends there, so the
        // command is given once and later handles with another state do not flip it back.
        for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false))
            if (IsMeasureNumberHandle(item)) {
                const bool hidden = GetMeasureNumberVisibility(*item) == 2;
                SetMeasureNumberVisibility(hidden ? CTX_MEASURE_NUMBER_SHOW : CTX_MEASURE_NUMBER_HIDE, false);
                break;
            }
        break;
    case 62055:
        SetMeasureToolOption(!GetMeasureToolOption());
        // The tool is activated anew after the option changes, so that it starts over with the new
        // setting.
        Reactivate();
        break;
    case 62057:
        ShowRegionMeasureNumbers();
        break;
    case 62058:
        HideMarkedMeasureNumbers(true);
        break;
    case 62059:
        ResetMeasureNumberPositions();
        break;
    case 62060:
        KeepFirstMeasureHandle();
        break;
    default:
        handled = false;
        break;
    }
    if (handled)
        return true;
    return EditSelectTool::OnMenuCommand(data);
}

// Appends measures either through the dialog or, without asking, as a single measure in an undo
// step of its own. Both ways yield the number of the first new measure, which decides whether the
// views need drawing.
void MeasureTool::InsertMeasures(bool ask)
{
    int16_t first = 0;
    if (ask) {
        first = InsertMeasureRecordsDialog();
        // Zero or less means the dialog added nothing, so there is nothing to draw.
        if (first <= 0)
            return;
    } else {
        StartUndoEdit(kUndoInsertMeasures, 0, GetToolID(), nullptr, 0, nullptr);
        first = InsertMeasureRecords(1, 0);
        EndUndoEdit(0, 1);
    }
    // Measures appended after a part of the piece not on screen change
    // nothing that is shown.
    if (first >= 2 && FindSystemTracker(int16_t(first - 1), nullptr) < 0)
        return;
    UpdateDocumentViews(0);
}

bool MeasureTool::OnPaletteContextMenu(int32_t value)
{
    // The point comes packed, x in the low word and y in the high word. The casts to int16_t
    // restore the sign, so 0xFFF6 becomes -10, as happens on a monitor left of or above the
    // primary one.
    const POINT point{int16_t(value & 0xFFFF), int16_t((value >> 16) & 0xFFFF)};
    DoPaletteCommand(RunContextPopupMenu(nullptr, point, kMcPaletteSubmenu));
    return true;
}

bool MeasureTool::DoPaletteCommand(int32_t command)
{
    if (command != CTX_MEASURE_ADD_A_MEASURE && command != CTX_MEASURE_ADD_MEASURES)
        return false;
    // Only the command for several measures opens the dialog; the other one appends a single
    // measure at once.
    InsertMeasures(command == CTX_MEASURE_ADD_MEASURES);
    return true;
}

bool MeasureTool::OnEditItem(ITEMREF* item)
{
    if (!item)
        return false;
    // An item on a staff only has its measure handle looked up and is reported as not edited.
    // Everything else goes to MarkItemHandles, whose answer is true for measure numbers alone.
    if (const IMTRACKER* tracker = dynamic_cast<const IMTRACKER*>(item->report)) {
        FindTrackerMeasureHandle(*tracker);
        return false;
    }
    return MarkItemHandles(*item);
}

bool MeasureTool::OnContextMenu(const TM_MOUSECLICK_DATA& click)
{
    // The marks survive the rebuild of the handles.
    SelectionList kept;
    // The copy must be taken before Reactivate and RefreshHandles, which may replace the very
    // handles whose marks are wanted.
    kept.CopyCurrentSelectionList();
    Reactivate();
    RefreshHandles();
    for (const SELECTIONS& old : kept) {
        if (!old.marked || !old.valid)
            continue;
        // Old and new handles are paired by their keys and kind, since an old entry's place in the
        // list says nothing after the rebuild. The walk does not stop at the first match, so every
        // handle with the same four values gets the mark back.
        for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false))
            if (item->keyHigh == old.keyHigh && item->staffWord == old.staffWord && item->itemKind == old.itemKind &&
                item->keyLow == old.keyLow) {
                item->marked = true;
                item->handleKind = old.handleKind;
                item->locked = old.locked;
            }
    }
    POINT point{click.x, click.y};
    SELECTIONS* h = nullptr;
    // A menu opened from the keyboard has no meaningful mouse position, so it is placed at a
    // marked handle. Without one the point of the message is kept.
    if (click.fromKeyboard) {
        h = NextSelection(nullptr, true, true);
        if (h)
            point = h->GetScreenPoint();
    } else {
        h = HitTestSelections(point, false);
    }
    // A number handle has a menu of its own and ends the work here. The music menu and the palette
    // menu below are reached only for other handles or for none.
    if (IsMeasureNumberHandle(h)) {
        DoMeasureNumberCommand(RunMeasureNumberMenu(click.window, point, h));
        return true;
    }
    if (PrepareContextSelection(point, click.fromKeyboard != 0)) {
        ITEMREF item;
        if (!IsCurERegionEmpty()) {
            const EREGION region = McCurrentRegion();
            IMTRACKER tracker;
            const int32_t index = FindSystemTracker(region.GetStartMeas(), &tracker);
            if (index >= 0) {
                item = ITEMREF(tracker);
                item.SetIndex(index);
            }
        }
        TM_ITEM_CONTEXTMENU_DISPLAY_DATA display;
        // The item protocol has two steps: the display message shows a menu and brings back the
        // chosen command, and a second message with the same item and point carries it out.
        display.item = item;
        display.window = click.window;
        display.x = point.x;
        display.y = point.y;
        // Two answers mean that nothing was chosen: kItemContextMenuNone, and the 0 that
        // RunMeasureNumberMenu gives when its menu cannot be set up.
        if (SendItemContextMenuDisplay(display) && display.chosenCommand != kItemContextMenuNone &&
            display.chosenCommand != 0) {
            TM_ITEM_CONTEXTMENU_COMMAND_DATA command;
            command.item = item;
            command.command = display.chosenCommand;
            command.x = point.x;
            command.y = point.y;
            SendItemContextMenuCommand(command);
        }
        return false;
    }
    // Packs the point the way OnPaletteContextMenu unpacks it. The mask on x is needed because the
    // sign bits of a negative x would otherwise overwrite y.
    OnPaletteContextMenu(int32_t((point.x & 0xFFFF) | (point.y << 16)));
    return false;
}

int32_t MeasureTool::RunMeasureNumberMenu(HWND window, POINT point, SELECTIONS* handle)
{
    if (!handle)
        return kItemContextMenuNone;
    handle->marked = true;
    DrawSelections();
    ContextPopupMenu menu;
    if (!menu.Init(window, point, kMcMeasureNumberSubmenu))
        return 0;
    menu.PrepareLinkItems(GetPartsLinkState());
    const int32_t visibility = GetMeasureNumberVisibility(*handle);
    // The entry for the state already in force is disabled. A number that follows its region
    // (state 0) has both entries enabled, since either would give it a setting of its own.
    menu.EnableItemIf(CTX_MEASURE_NUMBER_SHOW, visibility != 1);
    menu.EnableItemIf(CTX_MEASURE_NUMBER_HIDE, visibility != 2);
    return menu.Track(kItemContextMenuNone);
}

// True says that the command belongs to this menu, not that a number changed: the results of the
// calls are not passed on.
bool MeasureTool::DoMeasureNumberCommand(int32_t command)
{
    switch (command) {
    case CTX_MEASURE_NUMBER_RESET_POSITION:
        ResetMarkedMeasureNumbers();
        return true;
    case 54008:
    case CTX_MEASURE_NUMBER_HIDE:
    case CTX_MEASURE_NUMBER_SHOW:
        SetMeasureNumberVisibility(command, true);
        return true;
    default:
        return false;
    }
}

int32_t MeasureTool::TrackerContextMenu(HWND window, POINT point, SELECTIONS* handle)
{
    if (handle) {
        // A locked handle is never marked, but its measure still counts in the region test below.
        if (!handle->locked)
            handle->marked = true;
        DrawSelections();
        const EREGION region = McCurrentRegion();
        const int16_t measure = int16_t(handle->keyHigh);
        // With measures 5 to 8 selected, a handle of measure 12 drops the selection. The test
        // after this block then finds no region and answers with no command, while a handle of
        // measure 6 leads on to the menu.
        if (measure < region.GetStartMeas() || measure > region.GetEndMeas()) {
            RedrawSelection();
            ClearCurERegion();
        }
    }
    // The selected measures' menu: the commands the region commands and the
    // tool's own menu carry out (DoTrackerItemCommand).
    if (IsCurERegionEmpty())
        return kItemContextMenuNone;
    ContextPopupMenu menu;
    if (!menu.Init(window, point, kMcRegionSubmenu))
        return kItemContextMenuNone;
    // The clipboard commands are checked through the program's edit commands, whereas clearing is
    // checked through the tool commands.
    for (const int32_t command : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE_INSERTING, ID_EDIT_PASTE})
        menu.EnableItemIf(command, IsEditCommandEnabled(command));
    menu.EnableItemIf(ID_EDIT_CLEAR, IsToolCommandEnabled(ID_EDIT_CLEAR));
    return menu.Track(kItemContextMenuNone);
}

bool MeasureTool::OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data)
{
    if (dynamic_cast<const IMTRACKER*>(data.item.report)) {
        data.chosenCommand = TrackerContextMenu(data.window, POINT{data.x, data.y}, nullptr);
        // For these two commands the sender is told, through the record, to drop the selection
        // before the command is carried out.
        if (data.chosenCommand == 15077 || data.chosenCommand == 15078)
            data.dropSelectionFirst = 1;
    } else if (dynamic_cast<const Meas_Number_Object*>(data.item.report)) {
        if (MarkItemHandles(data.item)) {
            // MarkItemHandles is true for a number item even when no handle matched, so the first
            // marked handle has to be checked before a menu is opened for it.
            SELECTIONS* first = NextSelection(nullptr, true, false);
            if (IsMeasureNumberHandle(first))
                data.chosenCommand = RunMeasureNumberMenu(data.window, POINT{data.x, data.y}, first);
        }
    }
    return true;
}

bool MeasureTool::OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data)
{
    // A selection of measures takes precedence: the command then acts on all of it, and the handle
    // found for the tracker matters only when no region is selected.
    if (const IMTRACKER* tracker = dynamic_cast<const IMTRACKER*>(data.item.report)) {
        SELECTIONS* h = FindTrackerMeasureHandle(*tracker);
        if (!IsCurERegionEmpty())
            DoTrackerItemCommand(data);
        else if (h)
            DoMeasureHandleCommand(data.command, h, data.item.index, tracker);
    } else if (dynamic_cast<const Meas_Number_Object*>(data.item.report)) {
        if (MarkItemHandles(data.item) && IsMeasureNumberHandle(NextSelection(nullptr, true, false)))
            DoMeasureNumberCommand(data.command);
    }
    return true;
}

// Offers the command in a fixed order and stops at the first taker: the region commands, this
// tool's own menu, then the other tools. A command that two of them know is thus carried out once.
bool MeasureTool::DoTrackerItemCommand(const TM_ITEM_CONTEXTMENU_COMMAND_DATA& record)
{
    if (DoRegionCommand(record.command, POINT{record.x, record.y}))
        return true;
    const TM_MENU_DATA menu(record.command, true);
    if (OnMenuCommand(menu))
        return true;
    if (!dynamic_cast<const IMTRACKER*>(record.item.report))
        return false;
    // The other selection tools' commands of the music menu.
    for (const int32_t toolId : {STID_KeySignature, STID_TimeSignature, STID_Clef, STID_Staff, STID_Repeat}) {
        StavioTool* tool = ToolTable::FindTool(toolId);
        // The tool found must also report the id that was asked for; otherwise it is passed over.
        if (tool && tool->GetToolID() == toolId) {
            // Each tool gets a fresh record, so nothing one tool writes into its record reaches
            // the next.
            TM_ITEM_CONTEXTMENU_COMMAND_DATA offered;
            offered.item = record.item;
            offered.command = record.command;
            offered.x = record.x;
            offered.y = record.y;
            if (tool->SendItemContextMenuCommand(offered))
                return true;
        }
    }
    return false;
}

// True means that the command is one of these, even when it changed nothing. The point is read
// only for inserting measures and for the two signatures; the other commands work from the
// selection.
bool MeasureTool::DoRegionCommand(int32_t command, POINT point)
{
    EREGION region = McCurrentRegion();
    switch (command) {
    case CTX_MEASURE_DELETE_MEASURES:
        DeleteRegionMeasures(region);
        // The deletion renumbers the measures behind it, so the old handles and the selection may
        // name the wrong measures or none; all of them are dropped.
        ClearSelections(true);
        InvalidateHandles();
        ClearCurERegion();
        return true;
    case CTX_MEASURE_INSERT_MEASURES: {
        IMTRACKER tracker;
        // The new measures go to the measure under the point, not to the start of the selection. A
        // point that hits no staff leaves the piece unchanged.
        if (HitTestStaffTrackers(point, &tracker, 0, false, false) >= 0) {
            STVMUSICPOINT at;
            at.measure = tracker.measure;
            InsertMeasuresAtPoint(at);
        }
        return true;
    }
    case CTX_MEASURE_REMOVE_MULTIMEASURE_RESTS: {
        StartUndoEdit(kUndoDeleteMultiRests, 0, GetToolID(), nullptr, 0, nullptr);
        if (DeleteMultiMeasRestsInRange(region.GetStartMeas(), region.GetEndMeas(), nullptr, nullptr)) {
            McUpdateLayoutAfterRests();
            UpdateDocumentViews(0);
        }
        EndUndoEdit(0, 1);
        return true;
    }
    case CTX_MEASURE_KEY_SIGNATURE:
    case CTX_MEASURE_TIME_SIGNATURE: {
        IMTRACKER tracker;
        const int32_t index = HitTestStaffTrackers(point, &tracker, 0, false, false);
        if (index >= 0) {
            // Passing the index on keeps the tracker that was hit, where a lookup by measure alone
            // could find another one. The feedback is reset afterwards because another tool was
            // active in between.
            McEditSignatureThroughTool(command, tracker.measure, index);
            ResetFeedback(true);
        }
        return true;
    }
    case CTX_MEASURE_CREATE_MULTIMEASURE_REST: {
        if (region.IsVelmarRegionEmpty())
            return true;
        // Counted in 32 bits: a 16-bit count wraps past measure 32767 and
        // the walk of a selection ending there never ends.
        for (int32_t measure = region.GetStartMeas(); measure <= region.GetEndMeas(); ++measure) {
            MultiMeasRest rest;
            // endMeasure is the measure after the rest. With 8 to 11 selected and a rest over 10
            // to 13, endMeasure is 14: at measure 10 the selection grows to 13 and the walk jumps
            // there. The maximum keeps a rest that ends earlier from shrinking the selection.
            if (rest.Load(int16_t(measure)) && rest.endMeasure - 1 > measure) {
                region.SetEndMeas(std::max<int16_t>(region.GetEndMeas(), int16_t(rest.endMeasure - 1)));
                measure = rest.endMeasure - 1;
            }
        }
        // The widened region becomes the visible selection first, so that it matches the measures
        // the new rests are made from.
        SetCurERegionForPart(region, -1);
        StartUndoEdit(kUndoCreateMultiRests, 0, GetToolID(), nullptr, 0, nullptr);
        if (CreateMultiMeasRestsInRange(int16_t(GetScoreSpecialStaffFlag()), region.GetStartMeas(),
                                        region.GetEndMeas())) {
            McUpdateLayoutAfterRests();
            EndUndoEdit(0, 1);
            UpdateDocumentViews(0);
        } else {
            EndUndoEdit(0, 1);
        }
        return true;
    }
    case CTX_MEASURE_EDIT_MULTIMEASURE_REST: {
        MultiMeasRest rest;
        if (!region.IsVelmarRegionEmpty() && rest.Load(region.GetStartMeas())) {
            // The rest's settings are edited in a dialog of their own that is
            // not offered yet: nothing is saved.
            StartUndoEdit(kUndoEditMultiRest, 0, GetToolID(), nullptr, 0, nullptr);
            EndUndoEdit(0, 1);
        }
        return true;
    }
    case CTX_MEASURE_SINGLE_BARLINE:
    case CTX_MEASURE_DOUBLE_BARLINE:
    case CTX_MEASURE_FINAL_BARLINE:
    case CTX_MEASURE_THICK_BARLINE:
    case CTX_MEASURE_NO_BARLINE: {
        StartUndoEdit(kUndoBarline, 0, GetToolID(), nullptr, 0, nullptr);
        // The test for a positive measure also ends the loop when the 16-bit count wraps from
        // 32767 to a negative number, which would otherwise still lie below the end.
        for (int16_t measure = region.GetStartMeas(); measure <= region.GetEndMeas() && measure > 0; ++measure) {
            int16_t target = measure;
            MultiMeasRest rest;
            // In page view a multimeasure rest stands as one bar, so only its last measure gets
            // the barline: for a rest over 5 to 8 (endMeasure 9) the target is 8 and the loop goes
            // on at 9. In the other views each measure is set by itself.
            if (McInPageView() && rest.Load(measure) && rest.endMeasure > measure) {
                target = int16_t(rest.endMeasure - 1);
                measure = target;
            }
            SetBarline(target, command, 0);
        }
        EndUndoEdit(0, 1);
        return true;
    }
    case CTX_LINK_TO_PARTS:
    case CTX_LINK_TO_SCORE:
        return true;
    case CTX_MEASURE_ADD_MEASURES_AT_END: {
        if (InsertMeasureRecordsDialog() > 0)
            UpdateDocumentViews(0);
        return true;
    }
    default:
        return false;
    }
}

bool MeasureTool::DoMeasureHandleCommand(int32_t command, SELECTIONS* handle, int32_t index,
                                         const IMTRACKER* tracker)
{
    switch (command) {
    case CTX_MEASURE_INSERT_MEASURES:
        if (IsMeasureHandle(handle)) {
            STVMUSICPOINT at;
            at.measure = int16_t(handle->keyHigh);
            InsertMeasuresAtPoint(at);
        }
        return true;
    case CTX_MEASURE_REMOVE_MULTIMEASURE_RESTS: {
        StartUndoEdit(kUndoDeleteMultiRests, 0, GetToolID(), nullptr, 0, nullptr);
        bool deleted = false;
        // The result is gathered with |=, which calls the deletion for every handle even after one
        // has succeeded. The layout and the views are then brought up to date once for all of
        // them.
        McForEachCommandHandle(handle, [&deleted](int32_t, SELECTIONS* item) {
            deleted |= DeleteMultiMeasRestsInRange(int16_t(item->keyHigh), int16_t(item->keyHigh), nullptr, nullptr);
            return true;
        });
        if (deleted) {
            McUpdateLayoutAfterRests();
            UpdateDocumentViews(0);
        }
        EndUndoEdit(0, 1);
        return true;
    }
    case CTX_MEASURE_KEY_SIGNATURE:
    case CTX_MEASURE_TIME_SIGNATURE:
        if (handle) {
            // The index belongs to the tracker; without a tracker, -1 makes the helper look the
            // measure up.
            McEditSignatureThroughTool(command, int16_t(handle->keyHigh), tracker ? index : -1);
            ResetFeedback(true);
        }
        return true;
    case CTX_MEASURE_CREATE_MULTIMEASURE_REST:
        return DoRegionCommand(command, POINT{0, 0});
    case CTX_MEASURE_EDIT_MULTIMEASURE_REST: {
        MultiMeasRest rest;
        if (IsMeasureHandle(handle) && rest.Load(int16_t(handle->keyHigh))) {
            StartUndoEdit(kUndoEditMultiRest, 0, GetToolID(), nullptr, 0, nullptr);
            EndUndoEdit(0, 1);
        }
        return true;
    }
    case CTX_MEASURE_DELETE_MEASURES: {
        StartUndoEdit(kUndoDeleteRegionMeasures, 0, GetToolID(), nullptr, 0, nullptr);
        // Each handle's measure is deleted by itself inside one undo step. Since every deletion
        // moves the later measures down by one, the list is renumbered as the loop goes on.
        for (int32_t i = 0; i < GetSelectionCount(); ++i) {
            SELECTIONS* item = GetSelectionAt(i);
            if (!item || !item->valid || !IsMeasureHandle(item) || (item != handle && !item->marked))
                continue;
            const int16_t measure = int16_t(item->keyHigh);
            EREGION one;
            one.SetIUList(0);
            // The region runs from position 0 to kEndOfMeasure and so covers the measure in full.
            one.SetStart(1, measure, 0);
            one.SetEnd(1, measure, kEndOfMeasure);
            DeleteRegionMeasures(one);
            // If the number is still valid, the following measure has moved into it, so the handle
            // stays but loses its mark. With 3 and 5 of eight measures marked, deleting 3 turns
            // the key 5 into 4, and the second pass deletes the right music.
            if (IsValidMeasure(measure)) {
                item->marked = false;
                for (int32_t j = i + 1; j < GetSelectionCount(); ++j) {
                    SELECTIONS* later = GetSelectionAt(j);
                    if (later && int16_t(later->keyHigh) > measure)
                        later->keyHigh = uint16_t(later->keyHigh - 1);
                }
            } else {
                // The last measure is gone, and its handle goes with it. The given pointer is
                // cleared so that no later entry is compared with a removed one, and the index
                // steps back because the next entry has moved into this place.
                if (item == handle)
                    handle = nullptr;
                RemoveSelectionAt(i);
                --i;
            }
        }
        EndUndoEdit(0, 1);
        ClearCurERegion();
        return true;
    }
    case CTX_MEASURE_SELECT:
        if (IsMeasureHandle(handle)) {
            // The handle's measure becomes the only marked one; a locked handle leaves nothing
            // marked.
            UnmarkAllSelections();
            if (!handle->locked)
                handle->marked = true;
        }
        return true;
    case CTX_MEASURE_SINGLE_BARLINE:
    case CTX_MEASURE_DOUBLE_BARLINE:
    case CTX_MEASURE_FINAL_BARLINE:
    case CTX_MEASURE_THICK_BARLINE:
    case CTX_MEASURE_NO_BARLINE: {
        StartUndoEdit(kUndoBarline, 0, GetToolID(), nullptr, 0, nullptr);
        McForEachCommandHandle(handle, [this, command](int32_t, SELECTIONS* item) {
            // For a multimeasure rest the barline's measure is taken from the handle's second
            // extra word; other handles name it in their key.
            const int16_t measure =
                item->itemKind == kMultiMeasRestHandle ? item->extraKeyWords[1] : int16_t(item->keyHigh);
            SetBarline(measure, command, 0);
            return true;
        });
        EndUndoEdit(0, 1);
        return true;
    }
    default:
        return false;
    }
}

// Returns true only when the record changed. An unknown measure or a barline that is already as
// asked leaves the record unsaved and the views untouched.
bool MeasureTool::SetBarline(int16_t measure, int32_t command, int16_t shapeId)
{
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    // The closing barline kind is the field the barline drawing reads; the
    // record keeps the bits that go with the kind beside it.
    const int16_t kind = int16_t(BarlineKindForCommand(command) >> kBarlineKindShift);
    const int16_t oldShape = spec.record.customBarShape;
    // The shape is compared as well as the kind: choosing a single barline for a measure that has
    // one with a custom shape still counts as a change, because the menu commands pass shape 0 and
    // so remove the custom one.
    if (kind == spec.GetBarlineKind() && shapeId == oldShape)
        return false;
    spec.SetClosingBarline(kind);
    spec.record.customBarShape = shapeId;
    // The record is saved before the views are updated, so that they draw the new barline.
    spec.Save();
    UpdateDocumentViews(0);
    return true;
}
