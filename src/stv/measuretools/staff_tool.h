// The staff tool (tool 33001): the editing mode for whole staves. It shows
// a handle for every staff of every system on screen and for the staff
// names, selects staves (and with them their measures), deletes and
// inserts staves, and shows staff-style bands on request. Its handles are
// in staff_tool_handles.h, the bands in staff_style_bands.h, removal and
// insertion in staff_tool_staves.h.
#pragma once

#include <cstdint>

#include "stv/tools/tool_classes.h"

struct SELECTIONS;

class StaffTool : public EditSelectTool {
public:
    StaffTool(int32_t toolId, int32_t toolMenuId) : EditSelectTool(toolId, toolMenuId) {}

    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
    bool OnAdjustMenus(HMENU menu) override;
    bool OnContextMenu(const TM_MOUSECLICK_DATA& click) override;
    bool OnEditItem(ITEMREF* item) override;
    bool OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data) override;
    bool OnItemDrag(TM_ITEM_DRAG_DATA& data) override;
    bool OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data) override;
    bool OnItemNudge(TM_ITEM_NUDGE_DATA& data) override;
    bool OnItemDelete(ITEMREF* item) override;
    bool OnItemBackspace(ITEMREF* item) override;
    bool OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data) override;
    bool OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data) override;
    bool OnHideFeedback(int32_t reason) override;
    bool OnShowFeedback() override;
    bool OnToolButtonClick(int16_t button, int32_t flags) override;
    bool OnToolButtonDoubleClick(int16_t button, int32_t flags) override;
    bool OnUndoCommand(int32_t level) override;
    bool OnRedoCommand(int32_t level) override;
    bool OnSelectAll() override;
    bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click) override;
    // The staff tool translates no keys through the selection tools' table.
    bool OnPreTranslateMessage(MSG* msg) override;

    // A click on empty space: a band it selects, or the selection tools'
    // region selection (a rubber band marks the handles inside it). True
    // when handled here.
    bool ClickEmptyArea(const TM_MOUSECLICK_DATA& click);
    bool ClickStaffStyleBand(const TM_MOUSECLICK_DATA& click);
    void ClickEmptyAreaDefault(const TM_MOUSECLICK_DATA& click);

    // Empties the band list; its shown flag stays.
    virtual bool ClearStaffStyleBands();
};

// The staff-style metatool of a key ("0"-"9", "A"-"Z"): defining it asks
// for the style with the chooser (the key's own style preselected), takes
// the style away from any other key and stores it; applying it assigns its
// style to the region. False when nothing was stored (nothing applied).
bool DefineStaffStyleMetatool(uint16_t metaKey);
bool ApplyStaffStyleMetatool(uint16_t metaKey, bool currentPartOnly);
// The staff tool's delete: with deleteStaves the staves of the marked
// staff handles, then (unless a non-empty region spares them) the marked
// groups, then the assignments of the selected bands, in one undoable
// edit. True when anything went.
bool DeleteSelectedStaffItems(bool deleteStaves, bool spareRegionGroups);
// The commands of the band and empty-area menus; false for others.
bool DoStaffStyleMenuCommand(int32_t command);
// The menu of a handle (its kind's submenu of the context menus, adjusted
// to the handle); the choice, 83 when none.
int32_t ShowStaffItemContextMenu(const SELECTIONS& handle, HWND window, POINT point);
// The commands of a handle's menu; false for others.
bool DoStaffItemContextCommand(int32_t command, SELECTIONS& handle);
// The band deletion's scope from the held keys: 4 (the current part) with
// Ctrl and Shift, else 3.
int16_t StaffScopeFromModifiers();
// The staff attributes editor: answers whether the staff's attributes
// changed and may ask for the instrument list to be rebuilt. Without an
// editor nothing changes.
using StaffAttributesEditor = bool (*)(void* context, int16_t scoreSlot, bool* rebuild);
void SetStaffAttributesEditor(StaffAttributesEditor editor);
void EditStaffAttributes(void* context, uint16_t list, int16_t slot, bool* rebuild);
void EditSelectedStaffAttributes();
