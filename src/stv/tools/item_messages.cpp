/*
 * Each function here fills a message record, sends it to the owning tool and reads the answer out
 * of the same record. A drag spans several records: the begin record supplies the extra objects,
 * the flag and the strategy for the tracker, the tracker sends one record per step while it runs,
 * and the end record reports where the drag finished. Nothing is kept between calls.
 */
#include "stv/tools/item_messages.h"

#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_messages.h"

namespace {

// The object dragger of an item drag: each step is offered to the owner.
class ItemDragTracker : public StvObjectDragger {
public:
    // Holds references only, so the owner and the item must outlive the tracker; RunItemDrag
    // passes its local begin record's item.
    ItemDragTracker(HWND window, StavioTool& owner, const ITEMREF& item)
        : StvObjectDragger(window), owner(owner), item(item)
    {
    }

protected:
    bool TrackStep() override
    {
        // The base step runs first, because the record below is filled from the base's members.
        StvObjectDragger::TrackStep();
        TM_ITEM_DRAG_DATA step;
        step.item = item;
        step.dragger = this;
        step.startX = startPoint.x;
        step.startY = startPoint.y;
        step.window = window;
        step.previousX = previous.x;
        step.previousY = previous.y;
        step.currentX = current.x;
        step.currentY = current.y;
        step.deltaX = delta.x;
        step.deltaY = delta.y;
        step.vvpuDeltaX = vvpuDelta.x;
        step.vvpuDeltaY = vvpuDelta.y;
        step.fineDeltaX = fineDelta.x;
        step.fineDeltaY = fineDelta.y;
        step.client = client;
        step.dragStrategy = dragStrategy;
        step.stepCount = stepCount;
        return owner.SendItemDrag(step);
    }

private:
    StavioTool& owner;
    const ITEMREF& item;
};

}  // namespace

// When the begin is declined, `item` keeps its old value and `moved` is already false.
bool RunItemDrag(StavioTool& owner, ITEMREF& item, uint32_t objectKey, HWND window, POINT click, bool* moved)
{
    if (moved)
        *moved = false;
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = item;
    begin.x = click.x;
    begin.y = click.y;
    if (!owner.SendItemDragBegin(begin))
        return false;
    STVLIST<uint32_t> keys;
    if (objectKey)
        keys.Add(objectKey);
    // The item's own key, if not 0, comes ahead of the owner's additions.
    keys.AppendList(begin.moreObjects);
    ItemDragTracker tracker(window, owner, begin.item);
    tracker.AssignObjects(keys);
    tracker.flag = begin.draggerFlag;
    tracker.dragStrategy = begin.dragStrategy;
    tracker.Track(click, kTrackConstrainWithShift);
    TM_ITEM_DRAG_END_DATA end;
    // Starts from the begin record's item, so a replacement made at the begin reaches the end and
    // then the caller.
    end.item = begin.item;
    end.moved = tracker.moved;
    end.dragStrategy = begin.dragStrategy;
    end.startX = click.x;
    end.startY = click.y;
    end.endX = tracker.current.x;
    end.endY = tracker.current.y;
    owner.SendItemDragEnd(end);
    item = end.item;
    if (moved)
        *moved = end.moved != 0;
    return true;
}

bool RunItemNudge(StavioTool& owner, ITEMREF& item, int32_t key)
{
    TM_ITEM_NUDGE_DATA nudge;
    nudge.key = key;
    nudge.item = item;
    // The item is copied back even when the nudge is refused.
    const bool handled = owner.SendItemNudge(nudge);
    item = nudge.item;
    return handled;
}

bool RunItemContextMenu(StavioTool& owner, ITEMREF& item, HWND window, POINT point, int32_t* command)
{
    if (command)
        *command = 0;
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA display;
    display.item = item;
    display.window = window;
    display.x = point.x;
    display.y = point.y;
    if (!owner.SendItemContextMenuDisplay(display))
        return false;
    if (display.chosenCommand != kItemContextMenuNone && display.chosenCommand != 0) {
        TM_ITEM_CONTEXTMENU_COMMAND_DATA run;
        // Uses the item as the display message left it, not the caller's.
        run.item = display.item;
        run.command = display.chosenCommand;
        run.x = point.x;
        run.y = point.y;
        owner.SendItemContextMenuCommand(run);
        if (command)
            *command = run.command;
    }
    return true;
}
