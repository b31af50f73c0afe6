// SelectionTool: the tool that works on whatever is drawn under the pointer.
// It collects the items under a point, keeps one of them as the picked item
// and hands every operation on it (selection, hover, drag, nudge, delete,
// edit, context menu) to the tool that owns the item; over the measure
// region it selects measures as every selection-based tool does.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/tool_classes.h"
#include "velmar/reports/item_ref.h"

struct IMTRACKER;

class SelectionTool : public EditSelectTool {
public:
    SelectionTool(int32_t toolId, int32_t toolMenuId) : EditSelectTool(toolId, toolMenuId) {}

    // Fills the picked-item list with the items under a window point; true
    // when at least one was found.
    bool CollectItemsAt(POINT point);
    // The index of the item to pick in the list, given the report of the
    // item picked before (or null): the next one after it, so that repeated
    // clicks cycle; else one of the same class; a staff cell only when
    // nothing else is there.
    int32_t ChooseItem(const Report_Object* previous) const;
    // True when an item is picked afterwards; `consumed` gets whether its
    // owner took the selection message (false in menu mode).
    bool PickAtPoint(const TM_MOUSECLICK_DATA& click, bool menuMode, bool* consumed);
    bool HitTestPickedItem(POINT point) const;
    bool HitSelectionTracker(const TM_MOUSECLICK_DATA& click, IMTRACKER* out) const;
    // The picked item's report brought up to date from the tracker list, or
    // the pick dropped when its item is gone.
    void RefreshPickedItem();
    bool NotifyItemSelected();
    bool OpenInOwnerTool(ITEMREF& item, bool* editFlag);
    bool EditItem(ITEMREF& item, bool* editFlag = nullptr);
    bool SwitchToItemTool(ITEMREF& item);
    bool DragPickedItem(const TM_MOUSECLICK_DATA& click);
    bool NudgePickedItem(int32_t key);

    // Drops the picked item: index -1, list emptied.
    void DropPickedItem();
    POINT GetRightPressPoint() const { return rightPress; }

protected:
    bool OnSuspend() override;
    bool OnResume() override;
    bool OnPlaybackBegin() override;
    bool OnPlaybackEnd() override;
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnLayerChanged(int16_t layer) override;
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnContextMenu(const TM_MOUSECLICK_DATA& click) override;
    bool OnAfterRedoCommand(int32_t value) override;
    bool OnAfterUndoCommand(int32_t value) override;
    bool OnViewMoved(bool moved) override;
    bool OnItemDelete(ITEMREF* item) override;
    bool OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data) override;
    bool OnHideFeedback(int32_t reason) override;
    bool OnShowFeedback() override;
    bool OnMouseMove(POINT point) override;
    bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click) override;

private:
    POINT rightPress{0, 0};
};

// The program-wide pick of the selection tool.
PickedItemList& GetPickedItems();
int32_t GetPickedIndex();
void SetPickedIndex(int32_t index);
// The page shown when the items were last collected.
int16_t GetPickCollectionPage();
// Whether the item under the pointer at the last move was taken by its tool.
bool GetPickHoverFlag();
void SetPickHoverFlag(bool on);

// The collection of CollectItemsAt: every kind but bits 1, 19 and 23.
constexpr uint32_t kSelectionPickKinds = 0xFF77FFFDu;
constexpr uint32_t kSelectionPickOptions = 0x0CB0u;
