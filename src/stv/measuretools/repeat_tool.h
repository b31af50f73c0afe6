// The repeat tool: the editing mode for repeat marks. It shows a handle on
// every mark in every shown staff cell and lets the user select, drag,
// nudge, delete and edit the marks through them, add marks to the selected
// region or at a double-clicked cell, and run the repeat menu commands.
// One instance lives in the tool table. UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_classes.h"
#include "velmar/graphics/update_rect_list.h"

class ITEMREF;
struct SELECTIONS;

// Undo texts of the repeat tool.
enum : int32_t {
    kUndoRepeatDrag = 5361,
    kUndoRepeatNudge = 5364,
};

class RepeatTool : public EditSelectTool {
public:
    RepeatTool(int32_t toolId, int32_t toolMenuId) : EditSelectTool(toolId, toolMenuId) {}

    static RepeatTool* Instance();

    void RebuildHandles(bool draw);
    bool NudgeHandles(uint32_t key);

    bool itemEditActivation = false;

    bool OnAdjustMenus(HMENU menu) override;
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnContextMenu(const TM_MOUSECLICK_DATA& click) override;
    bool OnViewMoved(bool moved) override;
    bool OnEditItem(ITEMREF* item) override;
    bool OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data) override;
    bool OnItemDrag(TM_ITEM_DRAG_DATA& data) override;
    bool OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data) override;
    bool OnItemNudge(TM_ITEM_NUDGE_DATA& data) override;
    bool OnItemDelete(ITEMREF* item) override;
    bool OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data) override;
    bool OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data) override;
    bool OnMouseMove(POINT point) override;
    bool OnEndItemRedraw() override;
    bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click) override;
};

// Marks the handles of a drawn repeat mark (and, unless it is placed per
// staff, of the same mark on the other staves, with `sameOnAllStaves`); the
// first marked handle is copied to `first` when given. True when one was
// marked.
bool MarkRepeatItemHandles(const ITEMREF& item, bool sameOnAllStaves, SELECTIONS* first);

// The drag of repeat marks: their records move at every step and the marks
// are drawn again at their new places.
class RepeatDragHelper : public StvDragHelper {
public:
    bool BeginDrag(POINT start) override;
    bool DragStep(int32_t dx, int32_t dy);
    bool EndDrag(POINT start, POINT end, bool moved) override;

    UpdateRectList handleList;
    float scale = 100.0f;
    bool draggableHandles = false;
};
