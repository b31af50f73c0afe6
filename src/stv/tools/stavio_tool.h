// StavioTool: the base of every editing mode of the program. Other code never
// calls a tool's behaviour directly: it finds the tool by id (ToolTable) and
// calls one of its non-virtual senders, which asks the input check first and
// then the virtual operation that carries the message. A tool either
// overrides that operation or leaves the default, which packs the argument
// into a data word and hands (message number, data word) to the tool
// procedure the tool manager keeps for the tool's id.
#pragma once

#include <cstdint>

#include "stv/tools/tool_messages.h"
#include "win32/winuser.h"

class DocUndoInfo;

// A tool procedure: (message 0-71, data word) → handled. The data word is
// pointer-sized because it carries the address of a message record.
typedef bool (*ToolProc)(int32_t message, LPARAM data);

// The tool message numbers.
enum : int32_t {
    kToolMsgAppActivate = 0,
    kToolMsgAdjustMenus = 2,
    kToolMsgSuspend = 3,
    kToolMsgResume = 4,
    kToolMsgBeforeDrawView = 7,
    kToolMsgViewModeChange = 9,
    kToolMsgDeactivate = 12,
    kToolMsgActivate = 13,
    kToolMsgKeyDown = 14,
    kToolMsgKeyUp = 15,
    kToolMsgPreTranslateKey = 17,
    kToolMsgMenuCommand = 20,
    kToolMsgMouseDown = 24,
    kToolMsgContextMenu = 26,
    kToolMsgToolButtonClick = 29,
    kToolMsgToolButtonDoubleClick = 30,
    kToolMsgItemDragBegin = 41,
    kToolMsgItemDrag = 42,
    kToolMsgItemDragEnd = 43,
    kToolMsgItemNudge = 44,
    kToolMsgItemContextMenuDisplay = 47,
    kToolMsgItemContextMenuCommand = 48,
    kToolMsgMouseMove = 53,
    kToolMsgUndoApplied = 58,
    kToolMsgAfterPaint = 61,
    kToolMsgEndItemRedraw = 62,
    kToolMsgModifierKey = 68,
    kToolMsgRightMouseDown = 70,
    kToolMsgPreTranslateMessage = 71,
};

// Activation kinds: a real tool change; a bracket around a command or
// dialog that works outside the tool (nested brackets reach the tool once);
// an item edited with its own tool (no selection housekeeping, no menu).
enum : int32_t {
    kActivateToolChange = 0,
    kActivateAroundCommand = 1,
    kActivateItemEdit = 2,
};

// The program-wide dispatch state of the tools (UI thread only).
struct ToolDispatchState {
    int32_t activatedToolId = 0;  // the tool that last passed the activation check; 0 = none
    bool toolActive = false;      // from an activation to the next deactivation
    int32_t nestingDepth = 0;     // open kind-1 brackets
    int32_t nestingState = 0;     // 0 none, 1 outermost deactivation, 2 outermost activation, 3 inner
};
extern ToolDispatchState TheToolDispatchState;

// The nesting of kind-1 brackets: the state of this message (3 for an inner
// pair, which the dispatchers drop).
int32_t TrackActivationNesting(int32_t message, int32_t kind);
void ResetActivationNesting();
bool IsActivationNested();

// The procedure of a tool that acts on a mouse press alone: it accepts its
// activation and deactivation (a tool that declines its activation gets no
// input at all), hands each press to `onPress` and declines every other
// message.
bool AnswerPressToolMessage(int32_t message, LPARAM data, bool (*onPress)(const TM_MOUSECLICK_DATA& click));

class StavioTool {
public:
    // Stores both ids and clears the five flags.
    StavioTool(int32_t toolId, int32_t toolMenuId);
    virtual ~StavioTool() = default;
    StavioTool(const StavioTool&) = delete;
    StavioTool& operator=(const StavioTool&) = delete;

    int32_t GetToolID() const { return toolId; }
    int32_t GetToolMenuID() const { return toolMenuId; }

    // The default of every message operation: the tool manager's procedure
    // for this tool's id; false without a main frame or a procedure.
    virtual bool HandleMessage(int32_t message, LPARAM data);

    // The input check: false without a main frame or while the tool manager
    // is disabled. For an activation, false when this tool is the activated
    // one (else it becomes the activated one when none is); otherwise false
    // when no tool is activated and `force` is not set.
    bool IsInputAllowed(bool forActivation, bool force);

    bool SendActivate(int32_t kind = kActivateAroundCommand);
    bool SendDeactivate(int32_t kind = kActivateAroundCommand);
    // Around a temporary tool: set or clear the manager's suspended flag.
    bool SendSuspend();
    bool SendResume();
    // A kind-1 deactivation and activation; true when both answered true.
    bool Reactivate();

    bool SendAppActivate();
    bool SendAppDeactivate();
    bool SendAdjustMenus(HMENU menu);
    bool SendBaselineDragBegin();
    bool SendBaselineDragEnd();
    bool SendBeforeDrawView(int32_t value);
    bool SendAfterDrawView(int32_t value);
    bool SendViewModeChange(int32_t mode);
    bool SendPlaybackBegin();
    bool SendPlaybackEnd();
    bool SendKeyDown(const TM_KEYDOWN_DATA& key);
    bool SendKeyUp(const TM_KEYDOWN_DATA& key);
    bool SendPreTranslateKey(const TM_KEYDOWN_DATA& key);
    bool SendLayerChanging(int16_t layer);
    bool SendLayerChanged(int16_t layer);
    bool SendMenuCommand(const TM_MENU_DATA& data);
    bool SendAfterModalCommand();
    bool SendBeforeModalCommand();
    bool SendMouseDown(const TM_MOUSECLICK_DATA& click);
    bool SendItemSelected(ITEMREF* item);
    bool SendContextMenu(const TM_MOUSECLICK_DATA& click);
    bool SendRedoCommand(int32_t value);
    bool SendAfterRedoCommand(int32_t value);
    // Told after an undo or redo step of a transaction that this tool made;
    // the reports reach the tool even when no tool is activated.
    bool SendRedoApplied(const DocUndoInfo& info);
    bool SendUndoApplied(const DocUndoInfo& info);
    bool SendHideSelection();
    bool SendShowSelection();
    bool SendViewMoved(bool moved);
    bool SendSelectAll();
    bool SendEditItem(ITEMREF* item);
    bool SendPrepareItemEdit(ITEMREF* item);
    bool SendItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data);
    bool SendItemDrag(TM_ITEM_DRAG_DATA& data);
    bool SendItemDragEnd(TM_ITEM_DRAG_END_DATA& data);
    bool SendItemNudge(TM_ITEM_NUDGE_DATA& data);
    bool SendItemDelete(ITEMREF* item);
    bool SendItemBackspace(ITEMREF* item);
    bool SendItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data);
    bool SendItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data);
    bool SendAttachToLyricWindow();
    bool SendResumeInLyricWindow();
    bool SendHideFeedback(int32_t reason);
    bool SendShowFeedback();
    bool SendMouseMove(POINT point);
    bool SendItemHover(ITEMREF* item);
    bool SendTimer(int32_t timerId);
    bool SendUndoCommand(int32_t value);
    bool SendAfterUndoCommand(int32_t value);
    bool SendMeasurementUnitChanged();
    bool SendBeginItemRedraw();
    bool SendEndItemRedraw();
    bool SendAfterPaint();
    bool SendZoomChanging(int16_t percent);
    bool SendZoomChanged(int16_t percent);
    bool SendQueryDrawOption();
    bool SendViewSetFocus();
    bool SendViewKillFocus();
    bool SendModifierKey(const TM_MODKEY_DATA& data);
    bool SendPaletteContextMenu(int32_t value);
    bool SendRightMouseDown(const TM_MOUSECLICK_DATA& click);
    bool SendPreTranslateMessage(MSG* msg);

    // The tool palettes and the tool manager run the input check and call
    // these two themselves (there is no sender).
    virtual bool OnToolButtonClick(int16_t a, int32_t b);
    virtual bool OnToolButtonDoubleClick(int16_t a, int32_t b);

    // Whether a tool command or an edit command (cut, copy, paste, select
    // all ...) is enabled while the tool is current; the base enables none.
    virtual bool IsToolCommandEnabled(int32_t command);
    virtual bool IsEditCommandEnabled(int32_t command);
    // Asked by no part of the program; false.
    virtual bool QueryUnused();

    bool expandsSelectionToMeasures = false;
    bool forcesFullViewUpdate = false;
    bool forcesPageDrawing = false;
    bool keepsSelection = false;
    bool keepsReservedListSelection = false;

protected:
    // Each default answers HandleMessage with its message number and the
    // argument as the data word.
    virtual bool OnAppActivate();
    virtual bool OnAppDeactivate();
    virtual bool OnAdjustMenus(HMENU menu);
    virtual bool OnSuspend();
    virtual bool OnResume();
    virtual bool OnBaselineDragBegin();
    virtual bool OnBaselineDragEnd();
    virtual bool OnBeforeDrawView(int32_t value);  // data: the argument's address
    virtual bool OnAfterDrawView(int32_t value);   // data: the argument's address
    virtual bool OnViewModeChange(int32_t mode);
    virtual bool OnPlaybackBegin();
    virtual bool OnPlaybackEnd();
    virtual bool OnActivate(int32_t kind);
    virtual bool OnDeactivate(int32_t kind);
    virtual bool OnKeyDown(const TM_KEYDOWN_DATA& key);
    virtual bool OnKeyUp(const TM_KEYDOWN_DATA& key);
    virtual bool OnReservedMessage16(const int32_t* value);  // data: the value pointed to
    virtual bool OnPreTranslateKey(const TM_KEYDOWN_DATA& key);
    virtual bool OnLayerChanging(int16_t layer);
    virtual bool OnLayerChanged(int16_t layer);
    virtual bool OnMenuCommand(const TM_MENU_DATA& data);
    virtual bool OnReservedMessage21(int32_t value);
    virtual bool OnAfterModalCommand();
    virtual bool OnBeforeModalCommand();
    virtual bool OnMouseDown(const TM_MOUSECLICK_DATA& click);
    virtual bool OnItemSelected(ITEMREF* item);
    virtual bool OnContextMenu(const TM_MOUSECLICK_DATA& click);
    virtual bool OnReservedMessage27();
    virtual bool OnReservedMessage28();
    virtual bool OnRedoCommand(int32_t value);
    virtual bool OnAfterRedoCommand(int32_t value);
    virtual bool OnRedoApplied(const DocUndoInfo& info);
    virtual bool OnHideSelection();
    virtual bool OnShowSelection();
    virtual bool OnReservedMessage36();
    virtual bool OnViewMoved(bool moved);
    virtual bool OnSelectAll();
    virtual bool OnEditItem(ITEMREF* item);
    virtual bool OnPrepareItemEdit(ITEMREF* item);
    virtual bool OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data);
    virtual bool OnItemDrag(TM_ITEM_DRAG_DATA& data);
    virtual bool OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data);
    virtual bool OnItemNudge(TM_ITEM_NUDGE_DATA& data);
    virtual bool OnItemDelete(ITEMREF* item);
    virtual bool OnItemBackspace(ITEMREF* item);
    virtual bool OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data);
    virtual bool OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data);
    virtual bool OnAttachToLyricWindow();
    virtual bool OnResumeInLyricWindow();
    virtual bool OnHideFeedback(int32_t reason);
    virtual bool OnShowFeedback();
    virtual bool OnMouseMove(POINT point);  // data: the point's address
    virtual bool OnItemHover(ITEMREF* item);
    virtual bool OnTimer(int32_t timerId);
    virtual bool OnUndoCommand(int32_t value);
    virtual bool OnAfterUndoCommand(int32_t value);
    virtual bool OnUndoApplied(const DocUndoInfo& info);
    virtual bool OnMeasurementUnitChanged();
    virtual bool OnBeginItemRedraw();
    virtual bool OnEndItemRedraw();
    virtual bool OnAfterPaint();
    virtual bool OnZoomChanging(int16_t percent);
    virtual bool OnZoomChanged(int16_t percent);
    virtual bool OnQueryDrawOption();
    virtual bool OnViewSetFocus();
    virtual bool OnViewKillFocus();
    virtual bool OnModifierKey(const TM_MODKEY_DATA& data);
    virtual bool OnPaletteContextMenu(int32_t value);
    virtual bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click);
    virtual bool OnPreTranslateMessage(MSG* msg);

private:
    bool Allowed() { return IsInputAllowed(false, false); }

    int32_t toolId;
    int32_t toolMenuId;
};
