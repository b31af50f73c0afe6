/*
 * Answers the tool manager's messages for placed graphics: activation, selection, nudging,
 * dragging, deletion, the context menu and the menu states. GraphicsToolProc is the entry point
 * and works on the document's GraphicToolState, which it fetches anew for each message and which
 * can be null. Edits act on the selection, so the item messages first select the graphic they
 * name. A drag and the attribute dialog each open an undo step with StartUndoEdit, which
 * EndGraphicsEdit closes.
 */
#include "stv/pagetools/graphic_tool.h"

#include <algorithm>
#include <vector>

#include "stv/pagetools/graphic_attributes_dialog.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/tool_registration.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/db/undo_edit.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_tool_state.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/reports/item_ref.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace {

// The low part is the Windows virtual key code, such as 0x25 for VK_LEFT. Codes are compared
// whole, so a key that arrives without the 0x10000 part matches none of these.
constexpr uint32_t kGraphicKeyLeft = 0x10025;
constexpr uint32_t kGraphicKeyUp = 0x10026;
constexpr uint32_t kGraphicKeyRight = 0x10027;
constexpr uint32_t kGraphicKeyDown = 0x10028;
constexpr uint32_t kGraphicKeyDelete = 0x1002E;

// Set by each activation message and read by the later item messages, which pass it on when they
// select.
bool graphicItemOwner = false;
bool graphicAttachToMeasures = false;
// While this is null, EditAttributesOfSelection uses RunGraphicAttributesDialog.
GraphicAttributesRunner graphicAttributesRunner = nullptr;

bool RunGraphicAttributesDialog(XGraphic& graphic, bool* changedFile)
{
    return EditGraphicAttributes(graphic, changedFile);
}

GraphicToolState* GraphicToolStateNow()
{
    return GetDocumentGraphicList();
}

void NudgeSelectedGraphicsByKey(GraphicToolState& state, uint32_t key, bool* answered)
{
    int32_t dx = 0, dy = 0;
    *answered = GraphicNudgeFromKey(key, &dx, &dy);
    if (*answered)
        state.NudgeSelected(dx, dy);
}

void ShowGraphicContextMenu(GraphicToolState& state, const TM_MOUSECLICK_DATA& click, bool* chosen)
{
    *chosen = false;
    XGraphic* graphic = nullptr;
    POINT point{click.x, click.y};
    // A menu opened from the keyboard goes to the middle of the first framed graphic: edges at 100
    // and 300 give 200. With the mouse, the graphic under the click is taken.
    if (click.fromKeyboard) {
        graphic = state.FirstFramed();
        if (graphic) {
            ERECT device;
            graphic->GetDeviceRect(device);
            point = POINT{device.left + (device.right - device.left) / 2, device.top + (device.bottom - device.top) / 2};
        }
    } else {
        graphic = state.FindGraphicAt(point);
    }
    if (!graphic)
        return;
    // Selected before the menu opens, because the delete command works on the selection and not on
    // the graphic passed to it.
    state.Select(graphic, false, false, false, true);
    ContextPopupMenu menu;
    if (!menu.Init(click.window, point, kGraphicContextMenu))
        return;
    const int32_t command = menu.Track(kItemContextMenuNone);
    // Both values mean that the menu was closed without a choice, and chosen then stays false.
    if (command == kItemContextMenuNone || command == 0)
        return;
    *chosen = true;
    RunGraphicCommand(command, graphic, false);
}

void ActivateGraphicTool(GraphicToolState& state)
{
    state.Recount();
    UpdateGraphicMenus();
}

void DeactivateGraphicTool(GraphicToolState& state)
{
    if (graphicAttachToMeasures)
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    state.DeselectAll();
}

}  // namespace

void SetGraphicAttributesRunner(GraphicAttributesRunner runner)
{
    graphicAttributesRunner = runner;
}

void SetAttachNewGraphicsToMeasures(bool attach)
{
    graphicAttachToMeasures = attach;
}

bool GetAttachNewGraphicsToMeasures()
{
    return graphicAttachToMeasures;
}

bool GraphicsToolIsItemOwner()
{
    return graphicItemOwner;
}

bool GraphicNudgeFromKey(uint32_t key, int32_t* dx, int32_t* dy)
{
    // A step setting of 0 or less still moves by 1. Device y grows downwards, so with a step of 4
    // the Up key gives dx 0 and dy -4.
    const int32_t step = std::max<int32_t>(1, GetArrowNudgeStep());
    *dx = 0;
    *dy = 0;
    switch (key) {
    case kGraphicKeyLeft:
        *dx = -step;
        return true;
    case kGraphicKeyRight:
        *dx = step;
        return true;
    case kGraphicKeyUp:
        *dy = -step;
        return true;
    case kGraphicKeyDown:
        *dy = step;
        return true;
    default:
        return false;
    }
}

bool SelectItemGraphic(const ITEMREF& item)
{
    GraphicToolState* state = GraphicToolStateNow();
    // The reported graphic only supplies a key and a page; what gets selected is the tool state's
    // own instance for them. A null report fails the cast and is refused below.
    const auto* reported = dynamic_cast<const XGraphic*>(item.report);
    if (!state || !reported || !reported->id)
        return false;
    XGraphic* graphic = state->FindInstance(*reported->id, reported->page);
    if (graphic)
        state->Select(graphic, false, graphicItemOwner, false, true);
    // True means that the item named a graphic, even when no instance of it was found to select.
    return true;
}

void UpdateGraphicMenus()
{
    GraphicToolState* state = GraphicToolStateNow();
    HWND window = MainWindowHandle;
    if (!state || !window)
        return;
    const bool pageView = GetCurrentViewMode() == 0;
    // Several frames still count as one graphic when they are all the instances of the first key:
    // 3 selected out of 3 instances pass, 4 selected against 3 don't.
    const bool one = state->selectedCount != 0 && state->selectedCount == state->CountInstancesOfFirstKey();
    EnableWindowMenuItem(window, kGraphicMenuBase, true);
    EnableWindowMenuItem(window, kGraphicMenuBase + 1, pageView);
    EnableWindowMenuItem(window, kGraphicMenuBase + 4, false);
    EnableWindowMenuItem(window, kGraphicMenuBase + 3, one);
    const bool attachChoice = pageView && state->selectedCount == 0;
    EnableWindowMenuItem(window, kGraphicMenuAttachToMeasures, attachChoice);
    EnableWindowMenuItem(window, kGraphicMenuAttachToPages, attachChoice);
    // Outside page view the two check marks are left as they were, while the items themselves are
    // disabled.
    if (pageView) {
        CheckWindowMenuItem(window, kGraphicMenuAttachToMeasures, graphicAttachToMeasures);
        CheckWindowMenuItem(window, kGraphicMenuAttachToPages, !graphicAttachToMeasures);
    }
    XGraphic* first = state->FirstFramed();
    const bool alignable = one && first && first->id && first->id->recordType == kPageGraphicType;
    for (int32_t offset = 6; offset <= 13; ++offset)
        EnableWindowMenuItem(window, UINT(kGraphicMenuBase + offset), alignable);
    if (!alignable)
        return;
    uint16_t word = first->record.placement;
    // The alternate word counts only when the lowest bit of side is set and the word isn't 0;
    // otherwise the normal placement is shown.
    if ((first->side & 1) && first->record.alternatePlacement != 0)
        word = first->record.alternatePlacement;
    // The menu order differs from the bit order, so entry n holds the bit that menu offset 6 + n
    // shows. A word of 5, with bits 0 and 2 set, checks offsets 6 and 7.
    const int32_t bits[8] = {0, 2, 1, 3, 5, 4, 7, 6};
    for (int32_t n = 0; n < 8; ++n)
        CheckWindowMenuItem(window, UINT(kGraphicMenuBase + 6 + n), (word >> bits[n]) & 1);
}

void EditAttributesOfSelection()
{
    GraphicToolState* state = GraphicToolStateNow();
    if (!state)
        return;
    // The dialog edits one graphic, so the selection must consist of exactly the instances of a
    // single key.
    if (state->selectedCount == 0 || state->selectedCount != state->CountInstancesOfFirstKey())
        return;
    // The step is opened before the dialog runs because file commands inside the dialog change the
    // document at once.
    StartUndoEdit(kUndoGraphicAttributes, 0, kGraphicsToolProcId, nullptr, 0, nullptr);
    XGraphic* graphic = state->FirstFramed();
    bool changedFile = false;
    GraphicAttributesRunner run = graphicAttributesRunner ? graphicAttributesRunner : &RunGraphicAttributesDialog;
    // Without a framed graphic this counts as a cancelled dialog.
    const bool confirmed = graphic && run(*graphic, &changedFile);
    if (confirmed) {
        // The confirmed edit may have put the graphic under a new key, so what was cached before
        // is dropped. The graphic pointer isn't used after this.
        state->ReleaseCaches();
        state->DropHiddenFrames();
    }
    UpdateGraphicMenus();
    // A cancelled dialog leaves no undo step: what its file commands changed
    // at once is taken back with the level kept for them.
    if (state->EndGraphicsEdit() && !confirmed)
        UndoKeptGraphicsEdit();
}

bool UndoKeptGraphicsEdit()
{
    if (UndoOneStepInActiveScoreWindow())
        return true;
    // Without a score window the level is undone directly.
    return UndoToLevel(0);
}

// False means only that the command isn't one of the two handled here; a known command answers
// true even without a tool state.
bool RunGraphicCommand(int32_t command, XGraphic* graphic, bool keepHandlesOff)
{
    if (command != kGraphicCommandDelete && command != kGraphicCommandAttributes)
        return false;
    GraphicToolState* state = GraphicToolStateNow();
    if (!state)
        return true;
    if (command == kGraphicCommandDelete) {
        // Deletes the whole selection and ignores the graphic argument, so callers select first.
        state->DeleteSelected();
    } else {
        // EditAttributesOfSelection refuses a selection of mixed graphics, so the old one is
        // dropped before this graphic is selected.
        state->DeselectAll();
        state->Select(graphic, false, false, keepHandlesOff, true);
        EditAttributesOfSelection();
    }
    return true;
}

bool GraphicDragHelper::BeginDrag(POINT)
{
    state.BeginDrag();
    return true;
}

bool GraphicDragHelper::EndDrag(POINT, POINT, bool moved)
{
    state.EndDrag(moved);
    return true;
}

bool GraphicDragHelper::Step(int32_t dx, int32_t dy)
{
    // A step without movement is answered but leaves the selected graphics alone.
    if (dx != 0 || dy != 0)
        state.TrackSelected(dx, dy, &secondList);
    return true;
}

// The message decides what data is: an ITEMREF, one of the TM_ structures or, on activation, a
// plain number. Each case may cast only to its own type. True means that the message was answered.
bool GraphicsToolProc(int32_t message, LPARAM data)
{
    GraphicToolState* state = GraphicToolStateNow();
    switch (message) {
    case kToolMsgAdjustMenus:
        UpdateGraphicMenus();
        return true;
    case kToolMsgDeactivate:
        if (state)
            DeactivateGraphicTool(*state);
        return true;
    case kToolMsgActivate:
        // Stored before the check below, so an activation of another kind also clears an ownership
        // set earlier.
        graphicItemOwner = int32_t(data) == kActivateItemEdit;
        if (!graphicItemOwner)
            return false;
        if (state)
            ActivateGraphicTool(*state);
        return true;
    case kToolMsgKeyDown: {
        if (!data || !state)
            return false;
        const auto& key = *reinterpret_cast<const TM_KEYDOWN_DATA*>(data);
        // Delete is answered even when nothing is selected; the other keys are answered only if
        // they are arrows.
        if (key.keyCode == kGraphicKeyDelete) {
            state->DeleteSelected();
            return true;
        }
        bool answered = false;
        NudgeSelectedGraphicsByKey(*state, key.keyCode, &answered);
        return answered;
    }
    case kToolMsgMenuCommand:
        return true;
    case kToolMsgContextMenu: {
        if (!data || !state)
            return false;
        bool chosen = false;
        ShowGraphicContextMenu(*state, *reinterpret_cast<const TM_MOUSECLICK_DATA*>(data), &chosen);
        return chosen;
    }
    case 37:  // the view moved
        if (!state)
            return true;
        // The handles belong to the positions before the move. In page view the reselect flag has
        // them rebuilt when kToolMsgEndItemRedraw arrives.
        state->EraseAllHandles();
        if (GetCurrentViewMode() == 0)
            state->reselect = 1;
        return true;
    case 39:  // edit the item
        if (data)
            SelectItemGraphic(*reinterpret_cast<const ITEMREF*>(data));
        return true;
    case kToolMsgItemDragBegin: {
        if (!data || !state)
            return false;
        auto& begin = *reinterpret_cast<TM_ITEM_DRAG_BEGIN_DATA*>(data);
        // Opened before anything moves and closed by kToolMsgItemDragEnd, so that the whole drag
        // becomes one undo step.
        StartUndoEdit(kUndoGraphicDrag, 0, kGraphicsToolProcId, nullptr, 0, nullptr);
        SelectItemGraphic(begin.item);
        if (const auto* reported = dynamic_cast<const XGraphic*>(begin.item.report)) {
            if (reported->id) {
                if (XGraphic* graphic = state->FindInstance(*reported->id, reported->page))
                    state->SelectWithInstances(graphic, false, false, graphicItemOwner, &begin.moreObjects);
            }
        }
        // Ownership leaves with the message; kToolMsgItemDragEnd deletes the helper and clears the
        // pointer.
        begin.dragStrategy = new GraphicDragHelper(*state);
        return true;
    }
    case kToolMsgItemDrag: {
        if (!data)
            return false;
        auto& drag = *reinterpret_cast<TM_ITEM_DRAG_DATA*>(data);
        // A strategy that is missing or of another type gives null here, and the step is refused.
        auto* helper = dynamic_cast<GraphicDragHelper*>(drag.dragStrategy);
        return helper && helper->Step(drag.deltaX, drag.deltaY);
    }
    case kToolMsgItemDragEnd: {
        bool moved = false;
        if (data) {
            auto& end = *reinterpret_cast<TM_ITEM_DRAG_END_DATA*>(data);
            // Deleting a null strategy does nothing, so an end without one is fine.
            delete end.dragStrategy;
            end.dragStrategy = nullptr;
            moved = end.moved != 0;
        }
        // The step is closed even when nothing moved or no data came, since the begin message had
        // opened it.
        if (state)
            state->EndGraphicsEdit();
        if (moved)
            UpdateDocumentViews(0);
        return true;
    }
    case kToolMsgItemNudge: {
        if (!data || !state)
            return false;
        const auto& nudge = *reinterpret_cast<const TM_ITEM_NUDGE_DATA*>(data);
        SelectItemGraphic(nudge.item);
        bool answered = false;
        NudgeSelectedGraphicsByKey(*state, uint32_t(nudge.key), &answered);
        return answered;
    }
    case 45: {  // delete the item
        if (!data || !state)
            return false;
        SelectItemGraphic(*reinterpret_cast<const ITEMREF*>(data));
        state->DeleteSelected();
        return true;
    }
    case kToolMsgItemContextMenuDisplay:
        return false;
    case kToolMsgItemContextMenuCommand: {
        if (!data || !state)
            return false;
        const auto& command = *reinterpret_cast<const TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(data);
        SelectItemGraphic(command.item);
        // The item carries only the reported graphic, so the tool state's instance is looked up
        // again by key and page before the command runs.
        XGraphic* graphic = nullptr;
        if (const auto* reported = dynamic_cast<const XGraphic*>(command.item.report)) {
            if (reported->id)
                graphic = state->FindInstance(*reported->id, reported->page);
        }
        RunGraphicCommand(command.command, graphic, graphicItemOwner);
        return true;
    }
    case kToolMsgMouseMove:
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return true;
    case kToolMsgEndItemRedraw:
        if (!state)
            return true;
        // Reselecting comes before ShowFrames, so that the frames shown belong to the selection
        // found after the redraw. Clearing the flag makes this happen once per view move.
        if (state->reselect) {
            state->ReselectAfterRedraw();
            state->reselect = 0;
        }
        state->ShowFrames();
        return true;
    case kToolMsgRightMouseDown: {
        if (!data || !state)
            return false;
        const auto& click = *reinterpret_cast<const TM_MOUSECLICK_DATA*>(data);
        // This only tells whether a graphic lies under the pointer; the selection changes later,
        // when the context menu message arrives.
        return state->FindGraphicAt(POINT{click.x, click.y}) != nullptr;
    }
    case kToolMsgPreTranslateMessage:
    default:
        return false;
    }
}

void RegisterGraphicsToolProc(SCStvToolManager& manager)
{
    manager.RegisterToolProc(kGraphicsToolProcId, &GraphicsToolProc);
}

// The macro turns this block into a registration function and supplies its manager.
STV_REGISTER_TOOL_PROCS(GraphicsToolProc, 50, kToolProcsWithMainFrame)
{
    RegisterGraphicsToolProc(manager);
}
