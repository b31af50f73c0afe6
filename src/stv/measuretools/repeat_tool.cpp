// The repeat tool's message slots, keys, clicks, drags and commands.
#include "stv/measuretools/repeat_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include "velmar/playback/repeat_play_list.h"

#include "stv/measuretools/measure_tool.h"
#include "stv/measuretools/repeat_chooser.h"
#include "stv/measuretools/repeat_commands.h"
#include "stv/measuretools/repeat_handles.h"
#include "stv/measuretools/repeat_items.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/selections.h"
#include "stv/tools/stv_edit_scopes.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/expressions/metatools.h"
#include "velmar/graphics/gstate.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/util/erect.h"
#include "win32/winuser.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

// The low word of each value is the Windows virtual-key code (0x08 Backspace, 0x25 to 0x28 the
// arrows) and bit 16 is set in each. The four arrow values must stay consecutive, since OnKeyDown
// tests them as one range from Left to Down.
constexpr uint32_t kRtKeyBackspace = 0x10008;
constexpr uint32_t kRtKeyReturn = 0x1000D;
constexpr uint32_t kRtKeyLeft = 0x10025;
constexpr uint32_t kRtKeyUp = 0x10026;
constexpr uint32_t kRtKeyRight = 0x10027;
constexpr uint32_t kRtKeyDown = 0x10028;
constexpr uint32_t kRtKeyDelete = 0x1002E;
constexpr int32_t kRtFirstRegionCommand = 29755;
constexpr int32_t kRtLastRegionCommand = 29762;

bool RtAnyHandleMarked()
{
    return NextSelection(nullptr, true, true) != nullptr;
}

// The drawn marks redrawn into the screen display list; their rectangles
// go to the list when given.
void RtRedrawMarks(UpdateRectList* list)
{
    STVLIST<ERECT> bounds;
    RedrawSelectedRepeatItems(true, list ? &bounds : nullptr);
    // The bounds come in page VVPU and the update list takes them at 64 times that: a left edge of
    // 10 is added as 640.
    if (list)
        for (const ERECT& r : bounds)
            list->AddRect(ERECT(r.left * 64, r.top * 64, r.right * 64, r.bottom * 64));
}

// The drag of the marks under the mouse: per-step deltas, the anchor moving
// on every step.
class RtRepeatDragger : public StvObjectDragger {
public:
    explicit RtRepeatDragger(const STVLIST<uint32_t>& keys) : StvObjectDragger(nullptr, keys) {}

protected:
    // The base class goes first, so when it refuses the track the helper has not yet opened its
    // undo step. Once helper.BeginDrag has run, EndTrack must follow to close that step.
    bool BeginTrack() override
    {
        if (RepeatTool* tool = RepeatTool::Instance())
            tool->RedrawSelection();
        if (!StvObjectDragger::BeginTrack())
            return false;
        const bool begun = helper.BeginDrag(startPoint);
        SetStepRects(helper.updateList);
        ShowStep();
        return begun;
    }
    bool TrackStep() override
    {
        StvObjectDragger::TrackStep();
        // The delta is the movement since the previous step, not since the start, because DragStep
        // adds it to offsets that have already moved. An empty step leaves the last rectangles
        // alone.
        if (delta.x != 0 || delta.y != 0) {
            helper.DragStep(delta.x, delta.y);
            SetStepRects(helper.updateList);
            ShowStep();
        }
        return true;
    }
    bool EndTrack() override
    {
        helper.EndDrag(startPoint, current, moved != 0);
        SetStepRects(helper.updateList);
        ShowStep();
        const bool ended = StvObjectDragger::EndTrack();
        if (RepeatTool* tool = RepeatTool::Instance())
            tool->SendShowSelection();
        return ended;
    }

private:
    RepeatDragHelper helper;
};

}  // namespace

// Walks all handles, marked or not, and marks those that belong to the drawn report. It never
// unmarks, so handles marked earlier stay in the selection that later operations work on. False
// when the item is no repeat report or no handle matches; `first` is then left untouched.
bool MarkRepeatItemHandles(const ITEMREF& item, bool sameOnAllStaves, SELECTIONS* first)
{
    const Repeat_Object* report = dynamic_cast<const Repeat_Object*>(item.report);
    if (!report)
        return false;
    bool marked = false;
    for (SELECTIONS* handle = NextSelection(nullptr, false, true); handle;
         handle = NextSelection(handle, false, true)) {
        const RepeatItemFields f = ReadRepeatItem(*handle);
        // The display object id is the direct match; an id of 0 counts as none, so two marks
        // without an id do not match through it.
        bool same = report->displayObjectId != 0 && handle->drawnObject == report->displayObjectId;
        // Otherwise staff, measure and report kind decide. Kind 4, a text repeat, must also match
        // definition and assignment index, because one measure can hold several: assignments 0 and
        // 1 of measure 7 have the same staff, measure and kind.
        if (!same && f.staff == report->staff && f.measure == report->measure &&
            RepeatReportKindOfHandle(*handle) == report->kind)
            same = report->kind != 4 || (f.key == report->definitionId && f.index == report->assignmentIndex);
        if (!same)
            continue;
        // The copy is taken before the flag is set, so its own `marked` shows the state before
        // this call.
        if (!marked && first)
            *first = *handle;
        handle->marked = true;
        if (sameOnAllStaves)
            MarkSameItemHandles(*handle);
        marked = true;
    }
    return marked;
}

RepeatTool* RepeatTool::Instance()
{
    return dynamic_cast<RepeatTool*>(ToolTable::FindTool(STID_Repeat));
}

void RepeatTool::RebuildHandles(bool draw)
{
    RebuildRepeatHandles(draw, itemEditActivation);
}

bool RepeatTool::OnAdjustMenus(HMENU menu)
{
    if (menu) {
        EnableMenuItem(menu, 10515, MF_BYCOMMAND | MF_ENABLED);
        EnableMenuItem(menu, 10519, MF_BYCOMMAND | MF_ENABLED);
        const UINT state = IsCurERegionEmpty() ? MF_GRAYED : MF_ENABLED;
        for (int32_t command = kRtFirstRegionCommand; command <= kRtLastRegionCommand; ++command)
            EnableMenuItem(menu, UINT(command), MF_BYCOMMAND | state);
    }
    return EditSelectTool::OnAdjustMenus(menu);
}

bool RepeatTool::OnActivate(int32_t kind)
{
    // Stored before the handles are built, because RebuildHandles passes it on. The handles come
    // last, after the tracker is reset and the base class has activated.
    itemEditActivation = kind == kActivateItemEdit;
    SetCurrentTracker(-1);
    EditSelectTool::OnActivate(kind);
    RebuildHandles(true);
    return true;
}

bool RepeatTool::OnDeactivate(int32_t kind)
{
    ClearSelections(true);
    EditSelectTool::OnDeactivate(kind);
    ResetCursorForPoint();
    return true;
}

// Moves the marked handles one device unit in an undo step of its own. Any key but the four arrows
// returns before that step opens and before anything is erased.
bool RepeatTool::NudgeHandles(uint32_t key)
{
    int32_t dx = 0;
    int32_t dy = 0;
    switch (key) {
    case kRtKeyLeft:
        dx = -1;
        break;
    case kRtKeyUp:
        dy = -1;
        break;
    case kRtKeyRight:
        dx = 1;
        break;
    case kRtKeyDown:
        dy = 1;
        break;
    default:
        return false;
    }
    EraseSelections();
    StartUndoEdit(kUndoRepeatNudge, 0, GetToolID(), nullptr, 0, nullptr);
    MoveSelectedRepeatHandles(dx, dy, false);
    EndUndoEdit(0, 1);
    StvEditor editor;
    editor.Begin(true);
    editor.ClearUpdateRects();
    UpdateRectList local;
    RtRedrawMarks(&local);
    editor.AddUpdateRectList(local);
    editor.End(false, false);
    UpdateDocumentViews(16);
    return true;
}

// Two flags steer the end: `stepRan` redraws the handles when a branch for the key was entered,
// `handled` stops the key there. Backspace with no marked handle sets only the first, so the
// handles are redrawn and the base class still gets the key.
bool RepeatTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    bool handled = false;
    bool stepRan = true;
    const uint32_t code = key.keyCode;
    if (IsMetatoolKeystroke(key)) {
        const uint16_t metaKey = MetatoolKeyFromMessage(key, true);
        METAREPEAT metatool;
        metatool.Load(metaKey);
        const int16_t chosen = RunRepeatChooser(nullptr, metatool.words[0]);
        if (chosen != 0) {
            metatool.words[0] = chosen;
            // A chosen repeat keeps one metatool key: the other keys that hold it are deleted
            // before this one is saved. If keys A and B both held repeat 7 and 7 is chosen for B,
            // A is deleted. A choice of 0 changes nothing.
            for (uint16_t other = FindRepeatMetatool(chosen, 0); other != 0; other = FindRepeatMetatool(chosen, other))
                if (other != metaKey)
                    DeleteRepeatMetatool(other);
            metatool.Save(metaKey);
        }
        handled = true;
    } else if (code == kRtKeyBackspace) {
        if (RtAnyHandleMarked() && IsCurERegionEmpty()) {
            StartUndoEdit(kUndoResetRepeats, 0, GetToolID(), nullptr, 0, nullptr);
            const bool changed = ResetSelectedRepeatItems();
            EndUndoEdit(0, 1);
            if (changed)
                UpdateDocumentViews(0);
            handled = true;
        }
    } else if (code == kRtKeyReturn) {
        AddRepeatAtSelection();
        handled = true;
    } else if (code >= kRtKeyLeft && code <= kRtKeyDown) {
        // With Shift the arrows belong to the base class, and its answer does not matter: the key
        // counts as handled either way.
        if (key.shift)
            EditSelectTool::OnKeyDown(key);
        else
            NudgeHandles(code);
        handled = true;
    } else if (code == kRtKeyDelete) {
        if (RtAnyHandleMarked() && IsCurERegionEmpty()) {
            // No undo step is opened here, unlike for the reset above, because
            // DeleteSelectedRepeatItems makes its own.
            DeleteSelectedRepeatItems();
            RefreshAfterPlaybackDataChange(true);
            handled = true;
        }
    } else {
        stepRan = false;
    }
    if (stepRan)
        DrawSelections();
    if (handled)
        return true;
    if (EditSelectTool::OnKeyDown(key)) {
        EraseSelections();
        RebuildHandles(true);
        return true;
    }
    return false;
}

bool RepeatTool::OnMenuCommand(const TM_MENU_DATA& data)
{
    switch (data.command) {
    case 29755:
        CreateSimpleRepeat();
        return true;
    case 29756:
        CreateFirstAndSecondEndings();
        return true;
    case 29757:
        AddRepeatAtSelection();
        return true;
    case 29758:
        CreateForwardRepeat();
        return true;
    case 29759:
        CreateBackwardRepeat();
        return true;
    case 29760:
        AlignRepeatItemsInSelection();
        return true;
    case 29761:
        ResetRepeatPositionsCommand();
        return true;
    case 29762: {
        StartUndoEdit(kUndoClearRepeats, 0, GetToolID(), nullptr, 0, nullptr);
        const bool deleted = ClearRepeatsInSelection();
        EndUndoEdit(0, 1);
        if (deleted) {
            UpdateDocumentViews(0);
            RefreshAfterPlaybackDataChange(false);
        }
        return true;
    }
    case 29763:
        ShowRepeatPlaybackOrder();
        return true;
    case 29764:
    case 53122:
    case 53123:
    case 53124:
        // Nothing stands behind these.
        return true;
    default:
        return EditSelectTool::OnMenuCommand(data);
    }
}

// A press on a handle selects it and may drag it; a double-click there edits the mark. Off the
// handles, a double-click adds a repeat, and a single press goes to the base class first and then
// marks the handles in the rectangle.
bool RepeatTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    SELECTIONS* h = HitTestSelections(point, true);
    if (h) {
        if (click.doubleClick) {
            EditRepeatItem(*h);
        } else {
            if (SelectSelectionItem(h, click.shift != 0))
                DrawSelections();
            MarkSameItemHandles(*h);
            if (GetSelectionCount(0, true) > 0) {
                STVLIST<uint32_t> keys;
                CollectMarkedReportIds(keys);
                CollectRepeatDragKeys(keys, false);
                // Repeat barlines are not dragged as drawn objects.
                for (SELECTIONS* item = NextSelection(nullptr, true, true); item;
                     item = NextSelection(item, true, true)) {
                    // A backward repeat counts as a barline only while staffWord is 0; its other
                    // handles leave the drawn object draggable.
                    const bool barline = item->itemKind == kRepeatHandleForward ||
                                         (item->itemKind == kRepeatHandleBackward && item->staffWord == 0);
                    if (!barline || item->drawnObject == 0)
                        continue;
                    // Runs backwards because a removal shifts the later entries down: after index
                    // 3 is removed, the old entry 4 sits at 3 and has already been checked.
                    for (int32_t i = keys.GetCount() - 1; i >= 0; --i)
                        if (keys[i] == item->drawnObject)
                            keys.RemoveAt(i, 1);
                }
                EraseSelections();
                RtRepeatDragger dragger(keys);
                dragger.Track(point, kTrackConstrainWithShift);
            }
        }
    } else if (click.doubleClick) {
        if (!click.shift) {
            UnmarkAllSelections();
            DrawSelections();
        }
        const int32_t index = GetCurrentTracker();
        IMTRACKER tracker;
        if (index >= 0 && GetTrackerAt(index, &tracker)) {
            EREGION region;
            GetCurERegion(&region, false);
            const bool empty = IsCurERegionEmpty();
            // With a region of measures 5 to 8 the new repeat gets 5 and 8; with none, a click in
            // measure 12 gives 12 and 12.
            AddRepeatAtClick(index, empty ? tracker.measure : region.GetStartMeas(),
                             empty ? tracker.measure : region.GetEndMeas(), click);
        }
    } else {
        EditSelectTool::OnMouseDown(click);
        bool changed = false;
        SelectHandlesInRect(lastHitRect, click.shift == 0, &changed);
        for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
            MarkSameItemHandles(*item);
    }
    DrawSelections();
    return true;
}

bool RepeatTool::OnContextMenu(const TM_MOUSECLICK_DATA& click)
{
    POINT point{click.x, click.y};
    SELECTIONS* h = nullptr;
    if (click.fromKeyboard) {
        h = NextSelection(nullptr, true, true);
        if (h)
            point = h->GetScreenPoint();
    } else {
        h = HitTestSelections(point, true);
        if (h) {
            h->marked = true;
            DrawSelections();
        }
    }
    if (h) {
        // A copy, because h points into the selection list and the menu's commands can change that
        // list.
        SELECTIONS copy = *h;
        DoRepeatItemContextCommand(copy, ShowRepeatItemContextMenu(copy, click.window, point));
        DrawSelections();
        return true;
    }
    if (PrepareContextSelection(point, click.fromKeyboard != 0)) {
        DoRepeatContextCommand(ShowRepeatContextMenu(click.window, point));
        return true;
    }
    return false;
}

bool RepeatTool::OnViewMoved(bool)
{
    ClearSelections(true);
    return true;
}

bool RepeatTool::OnEditItem(ITEMREF* item)
{
    // Marks the item's handles on its own staff only; no dialog is opened here.
    return item && MarkRepeatItemHandles(*item, false, nullptr);
}

bool RepeatTool::OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data)
{
    MarkRepeatItemHandles(data.item, true, nullptr);
    CollectRepeatDragKeys(data.moreObjects, false);
    RepeatDragHelper* helper = new RepeatDragHelper();
    // The helper leaves through the strategy pointer, and OnItemDrag gets it back from there. It
    // is set for every kind of item, before the kind is tested.
    data.dragStrategy = helper;
    const Repeat_Object* report = dynamic_cast<const Repeat_Object*>(data.item.report);
    // Only these kinds can be dragged as drawn items; a repeat barline gives false.
    if (report && (report->kind == kRepeatReportEnding || report->kind == kRepeatReportBackBracket ||
                   report->kind == kRepeatReportTextRepeat)) {
        IMTRACKER tracker;
        if (GetTrackerAt(data.item.index, &tracker))
            helper->scale = tracker.staffScale;
        return true;
    }
    return false;
}

bool RepeatTool::OnItemDrag(TM_ITEM_DRAG_DATA& data)
{
    if (RepeatDragHelper* helper = dynamic_cast<RepeatDragHelper*>(data.dragStrategy))
        helper->DragStep(data.deltaX, data.deltaY);
    return true;
}

bool RepeatTool::OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data)
{
    return MeasureToolItemDragEnd(data);
}

bool RepeatTool::OnItemNudge(TM_ITEM_NUDGE_DATA& data)
{
    const bool marked = MarkRepeatItemHandles(data.item, true, nullptr);
    NudgeHandles(uint32_t(data.key));
    return marked;
}

bool RepeatTool::OnItemDelete(ITEMREF* item)
{
    const bool marked = item && MarkRepeatItemHandles(*item, false, nullptr);
    if (marked)
        DeleteSelectedRepeatItems();
    return marked;
}

bool RepeatTool::OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data)
{
    // The item is found again here and in OnItemContextMenuCommand, so no handle pointer is kept
    // while the menu's choice travels back through the caller.
    SELECTIONS first;
    const bool marked = MarkRepeatItemHandles(data.item, false, &first);
    data.chosenCommand = marked ? ShowRepeatItemContextMenu(first, data.window, POINT{data.x, data.y}) : 0;
    return marked;
}

bool RepeatTool::OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data)
{
    SELECTIONS first;
    const bool marked = MarkRepeatItemHandles(data.item, false, &first);
    if (marked)
        DoRepeatItemContextCommand(first, data.command);
    return marked;
}

bool RepeatTool::OnMouseMove(POINT point)
{
    return MeasureToolMouseMove(point);
}

bool RepeatTool::OnEndItemRedraw()
{
    RebuildHandles(true);
    return true;
}

bool RepeatTool::OnRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // A right press on a handle is swallowed so the base class cannot act on it; OnContextMenu
    // marks the handle and shows the menu.
    if (HitTestSelections(POINT{click.x, click.y}, true))
        return true;
    return EditSelectTool::OnRightMouseDown(click);
}

// ---- The drag of marks ----

bool RepeatDragHelper::BeginDrag(POINT)
{
    updateList.SetCount(0);
    RtRedrawMarks(&updateList);
    // Decided once for the whole drag: a lone repeat barline handle cannot move, so it is not
    // drawn again at each step.
    draggableHandles = CanDragRepeatSelection();
    if (draggableHandles) {
        handleList.SetCount(0);
        DrawSelectionsInWindow(handleList);
        for (const EHRECT& r : handleList)
            updateList.AddDeviceRect(r);
    }
    GlobalGState.SetScale(scale, false, true);
    // Opened even if the mouse never moves; EndDrag closes it in either case.
    StartUndoEdit(kUndoRepeatDrag, 0, STID_Repeat, nullptr, 0, nullptr);
    return true;
}

bool RepeatDragHelper::DragStep(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return false;
    updateList.SetCount(0);
    // Steps move without snapping, since a delta smaller than half the grid spacing could be
    // pulled back each time; EndDrag snaps once, with a move of zero.
    MoveSelectedRepeatHandles(dx, dy, false);
    RtRedrawMarks(&updateList);
    if (draggableHandles) {
        handleList.SetCount(0);
        DrawSelectionsInWindow(handleList);
        for (const EHRECT& r : handleList)
            updateList.AddDeviceRect(r);
    }
    return true;
}

bool RepeatDragHelper::EndDrag(POINT, POINT, bool moved)
{
    // Starts from the rectangles of the last drawn handles, so their area is refreshed too;
    // RtRedrawMarks then adds to the list. It is empty when the handles were not drawn.
    updateList = handleList;
    if (moved)
        MoveSelectedRepeatHandles(0, 0, true);
    RtRedrawMarks(&updateList);
    EndUndoEdit(0, 1);
    if (moved)
        UpdateDocumentViews(16);
    return true;
}

STV_REGISTER_TOOL(RepeatTool, 160)
{
    return new RepeatTool(STID_Repeat, 0);
}
