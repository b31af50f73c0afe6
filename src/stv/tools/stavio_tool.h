// StavioTool: the base of every editing mode of the program. Other code never
// calls a tool's behaviour directly: it finds the tool by id (ToolTable) and
// calls one of its non-virtual senders, which asks the input check first and
// then the virtual operation that carries the message.
#pragma once

#include <cstdint>

#include "stv/tools/tool_messages.h"
#include "win32/wintypes.h"

class DocUndoInfo;

// The program-wide dispatch state of the tools (UI thread only).
struct ToolDispatchState {
    int32_t activatedToolId = 0;  // the tool that last passed the activation check; 0 = none
    bool toolActive = false;      // from an activation to the next deactivation
};
extern ToolDispatchState TheToolDispatchState;

class StavioTool {
public:
    // Stores both ids and clears the five flags.
    StavioTool(int32_t toolId, int32_t toolMenuId);
    virtual ~StavioTool() = default;
    StavioTool(const StavioTool&) = delete;
    StavioTool& operator=(const StavioTool&) = delete;

    int32_t GetToolID() const { return toolId; }
    int32_t GetToolMenuID() const { return toolMenuId; }

    // The input check: false without a main frame or while the tool manager
    // is disabled. For an activation, false when this tool is the activated
    // one (else it becomes the activated one when none is); otherwise false
    // when no tool is activated and `force` is not set.
    bool IsInputAllowed(bool forActivation, bool force);

    // Told after an undo or redo step of a transaction that this tool made;
    // the reports reach the tool even when no tool is activated.
    bool SendRedoApplied(const DocUndoInfo& info);
    bool SendUndoApplied(const DocUndoInfo& info);

    // The tool messages of the music view. Each sender asks the input check
    // (not for an activation, not forced) and then the operation; false when
    // refused or not handled.
    bool SendMouseDown(const TM_MOUSECLICK_DATA& click);
    bool SendRightMouseDown(const TM_MOUSECLICK_DATA& click);
    bool SendContextMenu(const TM_CONTEXTMENU_DATA& data);
    bool SendKeyDown(const TM_KEYDOWN_DATA& key);
    bool SendPreTranslateKey(const TM_KEYDOWN_DATA& key);
    bool SendMouseMove(POINT point);
    bool SendMenuCommand(const TM_MENU_DATA& data);
    bool SendAdjustMenus(HMENU menu);
    bool SendAfterPaint();
    bool SendActivate();
    // Takes the tool out of use around a command that changes the window
    // under it (the playback display, for one); SendActivate brings it back.
    bool SendDeactivate();
    bool SendShowFeedback(bool partners);
    bool SendItemDragBegin(TM_ITEMDRAG_BEGIN_DATA& data);
    bool SendItemDrag(TM_ITEMDRAG_DATA& data);
    bool SendItemDragEnd(TM_ITEMDRAG_END_DATA& data);

    // Whether an edit command (cut, copy, paste, select all ...) is enabled
    // while the tool is current; the base enables none.
    virtual bool IsEditCommandEnabled(int32_t command);

    bool expandsSelectionToMeasures = false;
    bool forcesFullViewUpdate = false;
    bool forcesPageDrawing = false;
    bool keepsSelection = false;
    bool keepsReservedListSelection = false;

protected:
    // The base operations do nothing and answer false.
    virtual bool OnRedoApplied(const DocUndoInfo& info);
    virtual bool OnUndoApplied(const DocUndoInfo& info);
    virtual bool OnMouseDown(const TM_MOUSECLICK_DATA& click);
    virtual bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click);
    virtual bool OnContextMenu(const TM_CONTEXTMENU_DATA& data);
    virtual bool OnKeyDown(const TM_KEYDOWN_DATA& key);
    virtual bool OnPreTranslateKey(const TM_KEYDOWN_DATA& key);
    virtual bool OnMouseMove(POINT point);
    virtual bool OnMenuCommand(const TM_MENU_DATA& data);
    virtual bool OnAdjustMenus(HMENU menu);
    virtual bool OnAfterPaint();
    virtual bool OnActivate();
    virtual bool OnDeactivate();
    virtual bool OnShowFeedback(bool partners);
    virtual bool OnItemDragBegin(TM_ITEMDRAG_BEGIN_DATA& data);
    virtual bool OnItemDrag(TM_ITEMDRAG_DATA& data);
    virtual bool OnItemDragEnd(TM_ITEMDRAG_END_DATA& data);

private:
    int32_t toolId;
    int32_t toolMenuId;
};
