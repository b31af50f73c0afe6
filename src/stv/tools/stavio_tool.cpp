/*
 * Carries events of the program to the editing tool they concern and keeps track of which tool is
 * activated. An event enters through a Send method, which checks whether input is allowed and then
 * calls the matching On operation. The default On operations pack their arguments into one data
 * word and pass it with a message number to HandleMessage, which has the tool manager call the
 * procedure registered for the tool's id. Activation and deactivation also update the shared
 * dispatch state, on which the input check rests. A deactivation and activation around a command
 * must come as a pair, since their nesting is counted and only the outermost pair reaches the
 * tool.
 */
#include "stv/tools/stavio_tool.h"

#include "stv/ui/music_view_services.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/view/current_selection.h"
#include "velmar/util/main_window.h"

// One record serves all tools: the activated tool's id (0 for none), the active flag, and the
// depth and state of the pairs around commands. A change made through one tool object therefore
// decides what the senders of the others let through.
ToolDispatchState TheToolDispatchState;

namespace {

// Asks for the main window afresh at each call, so the answer follows a change of main window at
// once.
bool ToolMainFrame()
{
    return IsMainFrameWindow(GetMainWindow());
}

// Only the address travels, not the data. Whatever it points to must stay alive until the
// procedure returns, and a null pointer arrives as data word 0.
template <typename T>
LPARAM Word(T* pointer)
{
    return reinterpret_cast<LPARAM>(pointer);
}

// The number itself is the data word, so the receiver reads it without a dereference. The
// conversion keeps the sign: -1 arrives as -1 in a wider LPARAM too.
LPARAM Word(int32_t value)
{
    return LPARAM(value);
}

// Slots 30 and 31: (a << 16) | b in a 32-bit word.
LPARAM PairWord(int16_t a, int32_t b)
{
    // The shift is done unsigned so that a negative a is well defined. b is not masked: it has to
    // lie in 0 to 65535, or its upper bits mix with those of a. With a = 2 and b = 5 the word is
    // 131077, from which the upper half gives 2 and the lower half 5.
    return LPARAM(int32_t((uint32_t(int32_t(a)) << 16) | uint32_t(b)));
}

}  // namespace

// Gives the place of a call among nested pairs: 0 not around a command, 1 the outermost
// deactivation, 2 the outermost activation, 3 an inner call that the tool must not see. Two nested
// pairs give 1, 3, 3, 2 while the depth goes 1, 2, 1, 0.
int32_t TrackActivationNesting(int32_t message, int32_t kind)
{
    ToolDispatchState& s = TheToolDispatchState;
    // Another kind of activation ends the nested state but leaves the depth alone, so the
    // activations still due for open pairs are counted correctly.
    if (kind != kActivateAroundCommand) {
        s.nestingState = 0;
    } else if (message == kToolMsgDeactivate) {
        // The state is chosen from the depth before the increment, as depth 0 marks the outermost
        // deactivation. The activation below does the reverse and looks after its decrement.
        s.nestingState = s.nestingDepth == 0 ? 1 : 3;
        ++s.nestingDepth;
    } else if (message == kToolMsgActivate) {
        // An activation without its deactivation would drive the depth below
        // 0 and every later pair would count as inner: the outermost
        // activation leaves the depth at 0.
        if (s.nestingDepth > 0)
            --s.nestingDepth;
        s.nestingState = s.nestingDepth == 0 ? 2 : 3;
    }
    return s.nestingState;
}

// Clears the state only. The depth belongs to the pairs still open and changes through
// TrackActivationNesting alone.
void ResetActivationNesting()
{
    TheToolDispatchState.nestingState = 0;
}

// True for the outermost pair as well as for inner ones: the state stays at 1 between the outer
// deactivation and its activation. A tool can thus tell a short interruption by a command from a
// real change of tool.
bool IsActivationNested()
{
    return TheToolDispatchState.nestingState != 0;
}

// A complete answer for a tool that acts on a press alone. Activation and deactivation succeed
// without any work, as a false answer to an activation would make SendActivate drop the tool's id.
bool AnswerPressToolMessage(int32_t message, LPARAM data, bool (*onPress)(const TM_MOUSECLICK_DATA& click))
{
    switch (message) {
    case kToolMsgActivate:
    case kToolMsgDeactivate:
        return true;
    case kToolMsgMouseDown:
        // The word must be the address of a click record, the form in which OnMouseDown sends it.
        // A zero word is answered with false and onPress is not called.
        return data && onPress(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(data));
    default:
        return false;
    }
}

// The id picks the procedure in HandleMessage and marks the tool in the dispatch state. It must
// not be 0, which stands there for no tool: IsInputAllowed would take such a tool for already
// activated and refuse it.
StavioTool::StavioTool(int32_t toolId, int32_t toolMenuId) : toolId(toolId), toolMenuId(toolMenuId) {}

// The answer is the procedure's own. Without a main frame it is false and the tool manager is not
// asked for at all.
bool StavioTool::HandleMessage(int32_t message, LPARAM data)
{
    if (!ToolMainFrame())
        return false;
    return GetToolManager().CallToolProc(toolId, message, data);
}

// Not a pure question: with forActivation it also enters the tool's id in the dispatch state, so
// call it that way only when an activation follows. Both uses need a main frame and an enabled
// tool manager, which force does not override.
bool StavioTool::IsInputAllowed(bool forActivation, bool force)
{
    if (!ToolMainFrame() || !GetToolManager().IsEnabled())
        return false;
    ToolDispatchState& s = TheToolDispatchState;
    if (forActivation) {
        // A tool already on record is refused, so a repeated activation does not run its
        // OnActivate a second time.
        if (s.activatedToolId == toolId)
            return false;
        // The id is entered before OnActivate runs, so events sent during the activation already
        // pass the check. An id that is present is not overwritten.
        if (s.activatedToolId == 0)
            s.activatedToolId = toolId;
        return true;
    }
    // Any activated tool will do; the id is not compared with this tool's. force lets a message
    // through while none is activated.
    return s.activatedToolId != 0 || force;
}

bool StavioTool::SendActivate(int32_t kind)
{
    // The nesting must be counted before any refusal, or a refused call would leave the depth out
    // of step with its partner. Inner activations end here with false.
    if (TrackActivationNesting(kToolMsgActivate, kind) == 3)
        return false;
    bool result = false;
    if (IsInputAllowed(true, false)) {
        // The selection is adapted only on a real change of tool and before OnActivate, so the
        // tool starts with a region it can handle. Around a command the user's selection stays as
        // it is.
        if (kind == kActivateToolChange) {
            if (!keepsSelection)
                ClearCurERegion();
            else if (!keepsReservedListSelection)
                AdjustCurERegionForReservedList(false);
            // Runs after the clearing or adjustment above, so it widens only what that left of the
            // region.
            if (expandsSelectionToMeasures)
                ExpandCurERegionToWholeMeasures();
            // The frame's tool menus add nothing in this program.
        }
        result = OnActivate(kind);
        // A failed activation gives up the id, so the ordinary input check fails until a tool is
        // activated.
        if (!result)
            TheToolDispatchState.activatedToolId = 0;
        TheToolDispatchState.toolActive = true;
    }
    // The state is cleared only after OnActivate, which can therefore still see through
    // IsActivationNested that it runs around a command. It is cleared after a refused activation
    // too.
    if (kind == kActivateAroundCommand)
        ResetActivationNesting();
    return result;
}

bool StavioTool::SendDeactivate(int32_t kind)
{
    // Counted even when the input check below refuses the call, because the matching activation
    // lowers the depth in any case.
    if (TrackActivationNesting(kToolMsgDeactivate, kind) == 3)
        return false;
    if (!IsInputAllowed(false, false))
        return false;
    // The tool is told while its id is still on record, so events it causes during its own closing
    // still pass the input check.
    const bool result = OnDeactivate(kind);
    // Only the tool's own id is removed. With 5 on record, the deactivation of tool 7 leaves the
    // 5.
    if (TheToolDispatchState.activatedToolId == toolId)
        TheToolDispatchState.activatedToolId = 0;
    TheToolDispatchState.toolActive = false;
    return result;
}

bool StavioTool::SendSuspend()
{
    if (!Allowed())
        return false;
    // The manager is marked before the tool is told, so OnSuspend already runs in the suspended
    // state. SendResume likewise lifts the mark before OnResume.
    GetToolManager().SetSuspended(true);
    return OnSuspend();
}

bool StavioTool::SendResume()
{
    if (!Allowed())
        return false;
    GetToolManager().SetSuspended(false);
    return OnResume();
}

// Lets the tool close and open again without touching the selection. Inside an open pair around a
// command both halves count as inner, so the tool is not called and the result is false.
bool StavioTool::Reactivate()
{
    const bool off = SendDeactivate(kActivateAroundCommand);
    // Runs even if the deactivation failed, and so must not be folded into the && below: a skipped
    // activation would leave the depth one too high and make later pairs count as inner.
    const bool on = SendActivate(kActivateAroundCommand);
    return off && on;
}

// ---- The senders ----

bool StavioTool::SendAppActivate() { return Allowed() && OnAppActivate(); }
// In these senders a refused check skips the operation. False therefore means either that the
// input was not allowed or that the tool did not handle it, and the caller cannot tell which.
bool StavioTool::SendAppDeactivate() { return Allowed() && OnAppDeactivate(); }
bool StavioTool::SendAdjustMenus(HMENU menu) { return Allowed() && OnAdjustMenus(menu); }
bool StavioTool::SendBaselineDragBegin() { return Allowed() && OnBaselineDragBegin(); }
bool StavioTool::SendBaselineDragEnd() { return Allowed() && OnBaselineDragEnd(); }
bool StavioTool::SendBeforeDrawView(int32_t value) { return Allowed() && OnBeforeDrawView(value); }
bool StavioTool::SendAfterDrawView(int32_t value) { return Allowed() && OnAfterDrawView(value); }
bool StavioTool::SendViewModeChange(int32_t mode) { return Allowed() && OnViewModeChange(mode); }
bool StavioTool::SendPlaybackBegin() { return Allowed() && OnPlaybackBegin(); }
bool StavioTool::SendPlaybackEnd() { return Allowed() && OnPlaybackEnd(); }
bool StavioTool::SendKeyDown(const TM_KEYDOWN_DATA& key) { return Allowed() && OnKeyDown(key); }
bool StavioTool::SendKeyUp(const TM_KEYDOWN_DATA& key) { return Allowed() && OnKeyUp(key); }
bool StavioTool::SendPreTranslateKey(const TM_KEYDOWN_DATA& key) { return Allowed() && OnPreTranslateKey(key); }
bool StavioTool::SendLayerChanging(int16_t layer) { return Allowed() && OnLayerChanging(layer); }
bool StavioTool::SendLayerChanged(int16_t layer) { return Allowed() && OnLayerChanged(layer); }
bool StavioTool::SendMenuCommand(const TM_MENU_DATA& data) { return Allowed() && OnMenuCommand(data); }
bool StavioTool::SendAfterModalCommand() { return Allowed() && OnAfterModalCommand(); }
bool StavioTool::SendBeforeModalCommand() { return Allowed() && OnBeforeModalCommand(); }
bool StavioTool::SendMouseDown(const TM_MOUSECLICK_DATA& click) { return Allowed() && OnMouseDown(click); }
bool StavioTool::SendItemSelected(ITEMREF* item) { return Allowed() && OnItemSelected(item); }
bool StavioTool::SendContextMenu(const TM_MOUSECLICK_DATA& click) { return Allowed() && OnContextMenu(click); }
bool StavioTool::SendRedoCommand(int32_t value) { return Allowed() && OnRedoCommand(value); }
bool StavioTool::SendAfterRedoCommand(int32_t value) { return Allowed() && OnAfterRedoCommand(value); }
// Forced, as is the undo notice below: a tool must learn that the document changed under it even
// when no tool is activated.
bool StavioTool::SendRedoApplied(const DocUndoInfo& info) { return IsInputAllowed(false, true) && OnRedoApplied(info); }
bool StavioTool::SendUndoApplied(const DocUndoInfo& info) { return IsInputAllowed(false, true) && OnUndoApplied(info); }
bool StavioTool::SendHideSelection() { return Allowed() && OnHideSelection(); }
bool StavioTool::SendShowSelection() { return Allowed() && OnShowSelection(); }
bool StavioTool::SendViewMoved(bool moved) { return Allowed() && OnViewMoved(moved); }
bool StavioTool::SendSelectAll() { return Allowed() && OnSelectAll(); }
bool StavioTool::SendEditItem(ITEMREF* item) { return Allowed() && OnEditItem(item); }
bool StavioTool::SendPrepareItemEdit(ITEMREF* item) { return Allowed() && OnPrepareItemEdit(item); }
bool StavioTool::SendItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data) { return Allowed() && OnItemDragBegin(data); }
bool StavioTool::SendItemDrag(TM_ITEM_DRAG_DATA& data) { return Allowed() && OnItemDrag(data); }
bool StavioTool::SendItemDragEnd(TM_ITEM_DRAG_END_DATA& data) { return Allowed() && OnItemDragEnd(data); }
bool StavioTool::SendItemNudge(TM_ITEM_NUDGE_DATA& data) { return Allowed() && OnItemNudge(data); }
bool StavioTool::SendItemDelete(ITEMREF* item) { return Allowed() && OnItemDelete(item); }
bool StavioTool::SendItemBackspace(ITEMREF* item) { return Allowed() && OnItemBackspace(item); }
bool StavioTool::SendItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data)
{
    return Allowed() && OnItemContextMenuDisplay(data);
}
bool StavioTool::SendItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data)
{
    return Allowed() && OnItemContextMenuCommand(data);
}
bool StavioTool::SendAttachToLyricWindow() { return Allowed() && OnAttachToLyricWindow(); }
bool StavioTool::SendResumeInLyricWindow() { return Allowed() && OnResumeInLyricWindow(); }
bool StavioTool::SendHideFeedback(int32_t reason) { return Allowed() && OnHideFeedback(reason); }
bool StavioTool::SendShowFeedback() { return Allowed() && OnShowFeedback(); }
bool StavioTool::SendMouseMove(POINT point) { return Allowed() && OnMouseMove(point); }
bool StavioTool::SendItemHover(ITEMREF* item) { return Allowed() && OnItemHover(item); }
bool StavioTool::SendTimer(int32_t timerId) { return Allowed() && OnTimer(timerId); }
bool StavioTool::SendUndoCommand(int32_t value) { return Allowed() && OnUndoCommand(value); }
bool StavioTool::SendAfterUndoCommand(int32_t value) { return Allowed() && OnAfterUndoCommand(value); }
bool StavioTool::SendMeasurementUnitChanged() { return Allowed() && OnMeasurementUnitChanged(); }
bool StavioTool::SendBeginItemRedraw() { return Allowed() && OnBeginItemRedraw(); }
bool StavioTool::SendEndItemRedraw() { return Allowed() && OnEndItemRedraw(); }
bool StavioTool::SendAfterPaint() { return Allowed() && OnAfterPaint(); }
bool StavioTool::SendZoomChanging(int16_t percent) { return Allowed() && OnZoomChanging(percent); }
bool StavioTool::SendZoomChanged(int16_t percent) { return Allowed() && OnZoomChanged(percent); }
bool StavioTool::SendQueryDrawOption() { return Allowed() && OnQueryDrawOption(); }
bool StavioTool::SendViewSetFocus() { return Allowed() && OnViewSetFocus(); }
bool StavioTool::SendViewKillFocus() { return Allowed() && OnViewKillFocus(); }
bool StavioTool::SendModifierKey(const TM_MODKEY_DATA& data) { return Allowed() && OnModifierKey(data); }
bool StavioTool::SendPaletteContextMenu(int32_t value) { return Allowed() && OnPaletteContextMenu(value); }
bool StavioTool::SendRightMouseDown(const TM_MOUSECLICK_DATA& click) { return Allowed() && OnRightMouseDown(click); }
bool StavioTool::SendPreTranslateMessage(MSG* msg) { return Allowed() && OnPreTranslateMessage(msg); }

// ---- The default operations: (message, data word) to the procedure ----

bool StavioTool::OnAppActivate() { return HandleMessage(0, 0); }
// The number in each of these calls is the contract with the tool procedures, which tell the
// messages apart by it alone. Changing one here means changing it in the procedures too.
bool StavioTool::OnAppDeactivate() { return HandleMessage(1, 0); }
bool StavioTool::OnAdjustMenus(HMENU menu) { return HandleMessage(2, Word(menu)); }
bool StavioTool::OnSuspend() { return HandleMessage(3, 0); }
bool StavioTool::OnResume() { return HandleMessage(4, 0); }
bool StavioTool::OnBaselineDragBegin() { return HandleMessage(5, 0); }
bool StavioTool::OnBaselineDragEnd() { return HandleMessage(6, 0); }
// Unlike most plain numbers, the draw value goes by address, here and in the next operation. The
// address is that of the parameter, so the procedure must read it during the call and not keep it.
bool StavioTool::OnBeforeDrawView(int32_t value) { return HandleMessage(7, Word(&value)); }
bool StavioTool::OnAfterDrawView(int32_t value) { return HandleMessage(8, Word(&value)); }
bool StavioTool::OnViewModeChange(int32_t mode) { return HandleMessage(9, Word(mode)); }
bool StavioTool::OnPlaybackBegin() { return HandleMessage(10, 0); }
bool StavioTool::OnPlaybackEnd() { return HandleMessage(11, 0); }
// Activation is 13 and deactivation 12, the reverse of the order in which the two stand here.
bool StavioTool::OnActivate(int32_t kind) { return HandleMessage(13, Word(kind)); }
bool StavioTool::OnDeactivate(int32_t kind) { return HandleMessage(12, Word(kind)); }
bool StavioTool::OnKeyDown(const TM_KEYDOWN_DATA& key) { return HandleMessage(14, Word(&key)); }
bool StavioTool::OnKeyUp(const TM_KEYDOWN_DATA& key) { return HandleMessage(15, Word(&key)); }
// The number is sent, not its address, so the procedure cannot tell a null pointer from a value of
// 0.
bool StavioTool::OnReservedMessage16(const int32_t* value) { return HandleMessage(16, value ? Word(*value) : 0); }
bool StavioTool::OnPreTranslateKey(const TM_KEYDOWN_DATA& key) { return HandleMessage(17, Word(&key)); }
bool StavioTool::OnLayerChanging(int16_t layer) { return HandleMessage(18, Word(int32_t(layer))); }
bool StavioTool::OnLayerChanged(int16_t layer) { return HandleMessage(19, Word(int32_t(layer))); }
bool StavioTool::OnMenuCommand(const TM_MENU_DATA& data) { return HandleMessage(20, Word(&data)); }
bool StavioTool::OnReservedMessage21(int32_t value) { return HandleMessage(21, Word(value)); }
bool StavioTool::OnAfterModalCommand() { return HandleMessage(22, 0); }
bool StavioTool::OnBeforeModalCommand() { return HandleMessage(23, 0); }
bool StavioTool::OnMouseDown(const TM_MOUSECLICK_DATA& click) { return HandleMessage(24, Word(&click)); }
bool StavioTool::OnItemSelected(ITEMREF* item) { return HandleMessage(25, Word(item)); }
bool StavioTool::OnContextMenu(const TM_MOUSECLICK_DATA& click) { return HandleMessage(26, Word(&click)); }
bool StavioTool::OnReservedMessage27() { return HandleMessage(27, 0); }
bool StavioTool::OnReservedMessage28() { return HandleMessage(28, 0); }
// Both numbers share one data word: a = 1 and b = 3 arrive as 65539.
bool StavioTool::OnToolButtonClick(int16_t a, int32_t b) { return HandleMessage(29, PairWord(a, b)); }
bool StavioTool::OnToolButtonDoubleClick(int16_t a, int32_t b) { return HandleMessage(30, PairWord(a, b)); }
bool StavioTool::OnRedoCommand(int32_t value) { return HandleMessage(31, Word(value)); }
bool StavioTool::OnAfterRedoCommand(int32_t value) { return HandleMessage(32, Word(value)); }
bool StavioTool::OnRedoApplied(const DocUndoInfo& info) { return HandleMessage(33, Word(&info)); }
bool StavioTool::OnHideSelection() { return HandleMessage(34, 0); }
bool StavioTool::OnShowSelection() { return HandleMessage(35, 0); }
bool StavioTool::OnReservedMessage36() { return HandleMessage(36, 0); }
bool StavioTool::OnViewMoved(bool moved) { return HandleMessage(37, moved ? 1 : 0); }
bool StavioTool::OnSelectAll() { return HandleMessage(38, 0); }
bool StavioTool::OnEditItem(ITEMREF* item) { return HandleMessage(39, Word(item)); }
bool StavioTool::OnPrepareItemEdit(ITEMREF* item) { return HandleMessage(40, Word(item)); }
// The drag and nudge records are the caller's own, passed by address. What a procedure writes into
// them is there for the caller when the call returns.
bool StavioTool::OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data) { return HandleMessage(41, Word(&data)); }
bool StavioTool::OnItemDrag(TM_ITEM_DRAG_DATA& data) { return HandleMessage(42, Word(&data)); }
bool StavioTool::OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data) { return HandleMessage(43, Word(&data)); }
bool StavioTool::OnItemNudge(TM_ITEM_NUDGE_DATA& data) { return HandleMessage(44, Word(&data)); }
bool StavioTool::OnItemDelete(ITEMREF* item) { return HandleMessage(45, Word(item)); }
bool StavioTool::OnItemBackspace(ITEMREF* item) { return HandleMessage(46, Word(item)); }
bool StavioTool::OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data)
{
    return HandleMessage(47, Word(&data));
}
bool StavioTool::OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data)
{
    return HandleMessage(48, Word(&data));
}
bool StavioTool::OnAttachToLyricWindow() { return HandleMessage(49, 0); }
bool StavioTool::OnResumeInLyricWindow() { return HandleMessage(50, 0); }
bool StavioTool::OnHideFeedback(int32_t reason) { return HandleMessage(51, Word(reason)); }
bool StavioTool::OnShowFeedback() { return HandleMessage(52, 0); }
// The point goes by the address of the parameter and ends with the call; a procedure that needs it
// later has to copy it.
bool StavioTool::OnMouseMove(POINT point) { return HandleMessage(53, Word(&point)); }
bool StavioTool::OnItemHover(ITEMREF* item) { return HandleMessage(54, Word(item)); }
bool StavioTool::OnTimer(int32_t timerId) { return HandleMessage(55, Word(timerId)); }
bool StavioTool::OnUndoCommand(int32_t value) { return HandleMessage(56, Word(value)); }
bool StavioTool::OnAfterUndoCommand(int32_t value) { return HandleMessage(57, Word(value)); }
bool StavioTool::OnUndoApplied(const DocUndoInfo& info) { return HandleMessage(58, Word(&info)); }
bool StavioTool::OnMeasurementUnitChanged() { return HandleMessage(59, 0); }
bool StavioTool::OnBeginItemRedraw() { return HandleMessage(60, 0); }
// The two swapped numbers: the end of an item redraw is 62, the notice after
// painting 61.
bool StavioTool::OnEndItemRedraw() { return HandleMessage(62, 0); }
bool StavioTool::OnAfterPaint() { return HandleMessage(61, 0); }
bool StavioTool::OnZoomChanging(int16_t percent) { return HandleMessage(63, Word(int32_t(percent))); }
bool StavioTool::OnZoomChanged(int16_t percent) { return HandleMessage(64, Word(int32_t(percent))); }
bool StavioTool::OnQueryDrawOption() { return HandleMessage(65, 0); }
bool StavioTool::OnViewSetFocus() { return HandleMessage(66, 0); }
bool StavioTool::OnViewKillFocus() { return HandleMessage(67, 0); }
bool StavioTool::OnModifierKey(const TM_MODKEY_DATA& data) { return HandleMessage(68, Word(&data)); }
bool StavioTool::OnPaletteContextMenu(int32_t value) { return HandleMessage(69, Word(value)); }
bool StavioTool::OnRightMouseDown(const TM_MOUSECLICK_DATA& click) { return HandleMessage(70, Word(&click)); }
// The word is the address of the caller's message, not a copy, so changes made by the procedure
// reach the caller.
bool StavioTool::OnPreTranslateMessage(MSG* msg) { return HandleMessage(71, Word(msg)); }

// The command number is not looked at: the answer is no for every command, here and in the next
// query.
bool StavioTool::IsToolCommandEnabled(int32_t) { return false; }
bool StavioTool::IsEditCommandEnabled(int32_t) { return false; }
bool StavioTool::QueryUnused() { return false; }
