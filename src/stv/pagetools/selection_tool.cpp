/*
 * Lets the user pick, drag, nudge, edit and delete drawn items and passes most of that work to the
 * tool that owns the item. A mouse move first decides whether the point can be picked; a press
 * there collects the items, chooses one and tells its owner. The pick is shared state, a list and
 * an index, kept between events and looked up again after edits, undo and redo. While the item
 * tool word holds another tool's id, that tool gets the keys, clicks and menus instead. Presses
 * that hit no item fall to EditSelectTool.
 */
#include "stv/pagetools/selection_tool.h"
#include "stv/tools/tool_registration.h"

#include <cmath>
#include <typeinfo>

#include "stv/dialogs/audio_clip_edit.h"
#include "stv/measuretools/measure_tool_services.h"
#include "stv/pagetools/item_tool_routing.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/item_messages.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/context_popup_menu.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/audio_clip_report.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The submenus of the context-menu resource for the tool's own items.
constexpr int32_t kAudioClipSubmenu = 80;
constexpr int32_t kStaffCellSubmenu = 79;

// Codes carrying kVirtualKeyCodeBit are virtual keys; those without it are characters, so '=' and
// the digits in IsDigitSwallowed are compared as characters.
constexpr uint32_t kKeypadPlus = kVirtualKeyCodeBit | 0x6B;
constexpr uint32_t kKeypadMinus = kVirtualKeyCodeBit | 0x6D;
constexpr uint32_t kEqualsKey = 0x3D;
constexpr uint32_t kEnterKey = kVirtualKeyCodeBit | VK_RETURN;
constexpr uint32_t kBackspaceKey = kVirtualKeyCodeBit | VK_BACK;
constexpr uint32_t kDeleteKey = kVirtualKeyCodeBit | VK_DELETE;
// VK_LEFT, VK_UP, VK_RIGHT and VK_DOWN are consecutive, so one range test covers the four arrows.
constexpr uint32_t kFirstArrowKey = kVirtualKeyCodeBit | VK_LEFT;
constexpr uint32_t kLastArrowKey = kVirtualKeyCodeBit | VK_DOWN;
// The lyric tool's drags move text that other systems lay out around.
constexpr int32_t kLyricToolId = STID_Lyric;

// The index has meaning only together with the list: code that empties or refills the items must
// also reset the index or put the same items back.
struct PickState {
    PickedItemList items;
    // -1 means no pick; the list may still hold items then, since some paths reset the index
    // alone.
    int32_t index = -1;
    // The page that was current when the items were collected; OnViewMoved compares it to decide
    // whether the pick stays.
    int16_t collectionPage = 0;
    // Set by the last mouse move; while it is false, PickAtPoint refuses to pick.
    bool hover = false;
};

PickState& Pick()
{
    static PickState state;
    return state;
}

// Needs a valid index, so HasPick must have answered true, or the index must just have been chosen
// from a collected list.
ITEMREF& PickedItem()
{
    return Pick().items.ItemAt(Pick().index);
}

// The range checks come first because PickedItem would otherwise index the list with -1 or past
// its end.
bool HasPick()
{
    return Pick().index >= 0 && Pick().index < Pick().items.GetCount() && PickedItem().report != nullptr;
}

// A staff cell that is no notated staff: taken only when nothing else is
// under the point.
bool IsSelectionCell(const Report_Object* report)
{
    const auto* tracker = dynamic_cast<const IMTRACKER*>(report);
    return tracker && tracker->nonStaffSlot == 1;
}

bool IsTracker(const Report_Object* report)
{
    return dynamic_cast<const IMTRACKER*>(report) != nullptr;
}

// The same reported item: the same class and the same drawing.
bool SameReportedItem(const Report_Object& a, const Report_Object& b)
{
    return typeid(a) == typeid(b) && a == b;
}

bool IsRegionEmpty()
{
    return IsCurERegionEmpty();
}

// 0, 4 and 5 are left out, so they still reach EditSelectTool when no region is selected.
bool IsDigitSwallowed(uint32_t key)
{
    return key == '1' || key == '2' || key == '3' || key == '6' || key == '7' || key == '8' || key == '9';
}

// A window point in page units through the graphics state at the view's
// zoom (whole VVPU, half away from zero).
POINT WindowPointToPage(POINT point)
{
    POINT page{0, 0};
    GlobalGState.DevPointToPage(point, page);
    // At 150 percent a converted coordinate of 101 becomes 151.5 and rounds to 152.
    const double ratio = double(GetCurrentViewPercent()) / 100.0;
    return POINT{int32_t(std::lround(page.x * ratio)), int32_t(std::lround(page.y * ratio))};
}

// True means the item is an audio clip, even if the edit changed nothing, so callers do not go on
// to open an owner tool. The staff comes from the item's tracker when its index finds one, else
// from the clip's own track staff.
bool EditPickedAudioClip(const ITEMREF& item)
{
    const auto* clip = dynamic_cast<const AudioClip_Object*>(item.report);
    if (!clip)
        return false;
    IMTRACKER tracker;
    const int16_t staff = item.index >= 0 && GetTrackerAt(item.index, &tracker) ? tracker.staff : clip->trackStaff;
    if (EditAudioClip(nullptr, staff, clip->trackStaff, clip->clipMeasure))
        UpdateDocumentViews(0);
    return true;
}

}  // namespace

PickedItemList& GetPickedItems()
{
    return Pick().items;
}

int32_t GetPickedIndex()
{
    return Pick().index;
}

void SetPickedIndex(int32_t index)
{
    Pick().index = index;
}

int16_t GetPickCollectionPage()
{
    return Pick().collectionPage;
}

bool GetPickHoverFlag()
{
    return Pick().hover;
}

void SetPickHoverFlag(bool on)
{
    Pick().hover = on;
}

// Leaves the hover flag alone, so a drop does not keep the next press from picking.
void SelectionTool::DropPickedItem()
{
    Pick().index = -1;
    Pick().items.SetCount(0);
}

// A rectangle without extent turns the rectangle search into a point search. The page is noted
// even when nothing is found.
bool SelectionTool::CollectItemsAt(POINT point)
{
    Pick().collectionPage = int16_t(GetCurrentPageNumber());
    return CollectHitsInRect(RECT{point.x, point.y, point.x, point.y}, kSelectionPickKinds, kSelectionPickOptions,
                             Pick().items);
}

// Answers an index into the freshly collected list, which must not be empty, since 0 is the answer
// when nothing better is found. If the previous item is still under the point, the choice moves to
// the one after it, so repeated clicks step through a stack: among A, B and C, a previous B gives
// 2 and a previous C wraps to 0.
int32_t SelectionTool::ChooseItem(const Report_Object* previous) const
{
    const PickedItemList& list = Pick().items;
    const int32_t count = list.GetCount();
    int32_t result = 0;
    bool found = false;
    if (previous) {
        for (int32_t i = 0; i < count && !found; ++i) {
            const Report_Object* here = list.GetItems()[i].report;
            if (!here || !SameReportedItem(*here, *previous))
                continue;
            const int32_t next = i + 1 < count ? i + 1 : 0;
            // A step never lands on a selection cell; if no other match follows, the class search
            // below decides.
            if (IsSelectionCell(list.GetItems()[next].report))
                continue;
            result = next;
            found = true;
        }
        // No step was possible, so the first item of the same class is preferred. A previous
        // tracker is left out, as matching its class would only find a tracker again.
        if (!found && !IsTracker(previous)) {
            for (int32_t i = 0; i < count; ++i) {
                const Report_Object* here = list.GetItems()[i].report;
                if (here && typeid(*here) == typeid(*previous)) {
                    result = i;
                    break;
                }
            }
        }
    }
    // Without a step, a tracker gives way to the item after it: with a tracker at 0 and another
    // item at 1, the answer is 1. A lone tracker stays chosen.
    if (!found && count >= 2 && IsTracker(list.GetItems()[result].report))
        result = (result + 1) % count;
    return result;
}

// Replaces the pick with an item under the click and answers whether there is one now. Either mode
// clears the region once something is hit. A normal press then refuses trackers and tells the
// owner tool, while menuMode keeps trackers and sends no message. The consumed flag reports that
// the owner took the message, and OnMouseDown then starts no drag.
bool SelectionTool::PickAtPoint(const TM_MOUSECLICK_DATA& click, bool menuMode, bool* consumed)
{
    if (consumed)
        *consumed = false;
    if (!Pick().hover) {
        Pick().index = -1;
        return false;
    }
    // Cloned because the list is emptied next, and ChooseItem still needs the old report to find
    // its place in the new list.
    Report_Object* kept = HasPick() ? PickedItem().report->Clone() : nullptr;
    Pick().items.SetCount(0);
    bool taken = false;
    if (CollectItemsAt(POINT{click.x, click.y})) {
        ClearCurERegion();
        Pick().index = ChooseItem(kept);
        // Giving up the tracker makes the answer false, which lets OnMouseDown hand a click on a
        // bare staff to EditSelectTool.
        if (IsTracker(PickedItem().report) && !menuMode) {
            Pick().items.SetCount(0);
            Pick().index = -1;
        }
        if (!menuMode)
            taken = NotifyItemSelected();
    } else {
        Pick().index = -1;
    }
    delete kept;
    if (consumed)
        *consumed = menuMode ? false : taken;
    return Pick().index >= 0;
}

bool SelectionTool::HitTestPickedItem(POINT point) const
{
    if (!HasPick())
        return false;
    const POINT page = WindowPointToPage(point);
    return PickedItem().report->HitTest(page.x, page.y);
}

// The tracker is written to out only on success; a point over a notated staff answers false.
bool SelectionTool::HitSelectionTracker(const TM_MOUSECLICK_DATA& click, IMTRACKER* out) const
{
    IMTRACKER tracker;
    const int32_t index = FindLastTrackerAt(POINT{click.x, click.y});
    if (index < 0 || !GetTrackerAt(index, &tracker) || tracker.nonStaffSlot != 1)
        return false;
    if (out)
        *out = tracker;
    return true;
}

// Must follow anything that may change or remove the picked item, such as a drag, a delete or an
// undo: the kept report is replaced by the stored one, or the pick is dropped when none is found.
void SelectionTool::RefreshPickedItem()
{
    if (!HasPick())
        return;
    if (const Report_Object* stored = FindStoredReport(PickedItem()))
        PickedItem().SetReport(*stored);
    else
        DropPickedItem();
}

bool SelectionTool::NotifyItemSelected()
{
    if (!HasPick())
        return false;
    const ITEMREF copy(PickedItem());
    return SendItemSelectedToOwner(copy, copy.GetOwnerToolId());
}

// The flag goes both ways: true asks for an edit after the switch, and it comes back false when
// the switch failed. The owner gets the prepare message before the switch, while the edit message
// goes to whichever tool is current afterwards.
bool SelectionTool::OpenInOwnerTool(ITEMREF& item, bool* editFlag)
{
    const int32_t owner = item.GetOwnerToolId();
    ToolTable::FindTool(owner)->SendPrepareItemEdit(&item);
    const bool switched = SelectToolByID(owner);
    if (editFlag && *editFlag) {
        if (!switched) {
            *editFlag = false;
            return false;
        }
        return ToolTable::FindTool(GetCurrentToolID())->SendEditItem(&item);
    }
    return switched;
}

bool SelectionTool::EditItem(ITEMREF& item, bool* editFlag)
{
    bool flag = true;
    const bool answer = OpenInOwnerTool(item, &flag);
    if (editFlag)
        *editFlag = flag;
    return answer;
}

bool SelectionTool::SwitchToItemTool(ITEMREF& item)
{
    bool flag = false;
    return OpenInOwnerTool(item, &flag);
}

// Borrows the owner tool between BeginItemTool and EndItemTool. The drag works on its own ITEMREF,
// which replaces the pick only if RunItemDrag succeeds. The answer is whether the item moved, not
// whether the drag ran.
bool SelectionTool::DragPickedItem(const TM_MOUSECLICK_DATA& click)
{
    if (!HasPick())
        return false;
    const int32_t owner = BeginItemTool(PickedItem().GetOwnerToolId(), true);
    bool moved = false;
    if (owner != 0) {
        ITEMREF item(PickedItem());
        const uint32_t key = item.report ? item.report->displayObjectId : 0;
        if (RunItemDrag(*ToolTable::FindTool(owner), item, key, click.window, POINT{click.x, click.y}, &moved)) {
            if (moved && dynamic_cast<const Group_Bracket_Object*>(item.report))
                UpdateDocumentViews(0);
            PickedItem() = item;
            RefreshPickedItem();
        }
    }
    // Also runs with owner 0, when BeginItemTool gave no tool.
    EndItemTool(owner, true);
    if (moved && owner == kLyricToolId)
        UpdateDocumentViews(0);
    return moved;
}

// Unlike a drag, a nudge writes its item back whatever the answer, and the refresh waits until
// EndItemTool has run.
bool SelectionTool::NudgePickedItem(int32_t key)
{
    if (!HasPick())
        return false;
    const int32_t owner = BeginItemTool(PickedItem().GetOwnerToolId(), true);
    bool answer = false;
    if (owner != 0) {
        ITEMREF item(PickedItem());
        answer = RunItemNudge(*ToolTable::FindTool(owner), item, key);
        PickedItem() = item;
    }
    EndItemTool(owner, true);
    RefreshPickedItem();
    return answer;
}

// In this state keys and clicks are still handled here, but mouse moves no longer set the hover
// flag, so no new item can be picked, and OnDeactivate keeps the existing pick.
bool SelectionTool::OnSuspend()
{
    SetItemToolWord(kItemToolSuspended);
    return true;
}

bool SelectionTool::OnResume()
{
    SetItemToolWord(0);
    return true;
}

bool SelectionTool::OnPlaybackBegin()
{
    return true;
}

bool SelectionTool::OnPlaybackEnd()
{
    return true;
}

bool SelectionTool::OnActivate(int32_t kind)
{
    return EditSelectTool::OnActivate(kind);
}

// The pick is dropped only when the word is 0, so leaving the tool while another is borrowed does
// not lose the item being worked on.
bool SelectionTool::OnDeactivate(int32_t kind)
{
    const bool answer = EditSelectTool::OnDeactivate(kind);
    if (GetItemToolWord() == 0)
        DropPickedItem();
    return answer;
}

// Works in two passes. The first steps through the pick list, takes Enter on a region and swallows
// digits; the second, entered only with an empty region, acts on the pick. Keys that neither takes
// go to EditSelectTool.
bool SelectionTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    const int32_t itemTool = GetItemToolWord();
    if (itemTool != 0 && itemTool != kItemToolSuspended)
        return ToolTable::FindTool(itemTool)->SendKeyDown(key);
    const int32_t count = Pick().items.GetCount();
    int32_t newIndex = -1;
    bool handled = false;
    const uint32_t code = key.keyCode;
    if (code == kKeypadPlus || code == kEqualsKey) {
        if (HasPick()) {
            // Stepping wraps both ways: with three items, plus at 2 gives 0, and minus at 0 gives
            // 2.
            newIndex = Pick().index + 1 < count ? Pick().index + 1 : 0;
            handled = true;
        }
    } else if (code == kKeypadMinus) {
        if (HasPick()) {
            newIndex = Pick().index - 1 >= 0 ? Pick().index - 1 : count - 1;
            handled = true;
        }
    } else if (code == kEnterKey) {
        if (!IsRegionEmpty()) {
            KeepFirstMeasureHandle();
            handled = true;
        }
    } else if (IsDigitSwallowed(code)) {
        if (IsRegionEmpty() && !key.control)
            handled = true;
    }
    if (!handled && IsRegionEmpty()) {
        // Backspace, Delete and Enter count as handled even with nothing picked, and so does an
        // arrow with Shift. An arrow without Shift passes on when the nudge answers false.
        handled = true;
        if (code == kBackspaceKey || code == kDeleteKey) {
            if (HasPick()) {
                const int32_t owner = BeginItemTool(PickedItem().GetOwnerToolId(), true);
                ITEMREF copy(PickedItem());
                StavioTool* tool = ToolTable::FindTool(owner);
                if (code == kBackspaceKey)
                    tool->SendItemBackspace(&copy);
                else
                    tool->SendItemDelete(&copy);
                RefreshPickedItem();
                EndItemTool(owner, true);
            }
        } else if (code == kEnterKey) {
            // Windows posts a WM_CHAR for Enter after the key message; it is taken off the queue
            // so that it does not reach whatever the edit opens.
            MSG pending;
            PeekMessageA(&pending, key.window, WM_CHAR, WM_CHAR, PM_REMOVE);
            if (HasPick()) {
                ITEMREF copy(PickedItem());
                if (!EditPickedAudioClip(copy))
                    EditItem(copy);
            }
        } else if (code >= kFirstArrowKey && code <= kLastArrowKey) {
            if (!key.shift)
                handled = NudgePickedItem(int32_t(code));
        } else {
            handled = false;
        }
    }
    if (newIndex >= 0 && newIndex != Pick().index)
        Pick().index = newIndex;
    if (!handled)
        return EditSelectTool::OnKeyDown(key);
    return true;
}

// Entries, and items that carry an entry report, lose the pick on a layer change; other picks
// stay.
bool SelectionTool::OnLayerChanged(int16_t)
{
    if (HasPick() && (dynamic_cast<const ENTREPORT*>(PickedItem().report) || PickedItem().entryReport))
        DropPickedItem();
    return true;
}

// Chooses between editing, dragging, picking and region selection. The picked and handled flags
// are kept apart: a new pick whose drag did not move leaves handled false, yet picked still stops
// the fallback from dropping it.
bool SelectionTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const int32_t itemTool = GetItemToolWord();
    if (itemTool != 0 && itemTool != kItemToolSuspended)
        return ToolTable::FindTool(itemTool)->SendMouseDown(click);
    if (explodeMode)
        return EditSelectTool::OnMouseDown(click);
    const POINT point{click.x, click.y};
    bool fallbackAllowed = true;
    bool handled = false;
    bool picked = false;
    EREGION region;
    GetCurERegion(&region, false);
    const bool inRegion = RegionContainsCellAt(region, point);
    // A double-click outside the region opens the item picked earlier, normally by its own first
    // press.
    if (click.doubleClick && !inRegion) {
        if (HasPick()) {
            ITEMREF copy(PickedItem());
            if (EditPickedAudioClip(copy)) {
                handled = true;
            } else {
                bool editFlag = true;
                handled = EditItem(copy, &editFlag);
                // The owner tool could not be selected, so the click ends here and the pick stays.
                if (!editFlag)
                    fallbackAllowed = false;
            }
        }
    } else {
        // These clicks belong to the region: a double-click inside it, or, with a valid region, a
        // press on a tracker that lies in it or comes with Shift or Ctrl. They skip picking and
        // reach EditSelectTool below.
        const bool regionClick =
            click.doubleClick ||
            (IsCurERegionValid() && (inRegion || click.shift || click.control) && FindLastTrackerAt(point) >= 0);
        if (!regionClick) {
            bool consumed = false;
            if (!HitTestPickedItem(point)) {
                picked = PickAtPoint(click, false, &consumed);
                handled = picked;
            }
            if (HitTestPickedItem(point) && !consumed)
                handled = DragPickedItem(click);
            // When the press hit the existing pick but did not move it, this steps to the next
            // item under the point.
            if (!handled && !picked)
                handled = PickAtPoint(click, false, nullptr);
        }
    }
    // Widening the region at a double-click belongs to the region selection
    // of the selection-based tools, which takes the click below.
    if (!handled && !picked && fallbackAllowed) {
        DropPickedItem();
        handled = EditSelectTool::OnMouseDown(click);
    }
    return handled;
}

// Keeps the press point for OnContextMenu and picks in menu mode. Over a staff cell inside the
// region nothing is picked, because PickAtPoint would clear the region the menu is for.
bool SelectionTool::OnRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const int32_t itemTool = GetItemToolWord();
    if (itemTool != 0 && itemTool != kItemToolSuspended)
        return ToolTable::FindTool(itemTool)->SendRightMouseDown(click);
    if (click.doubleClick)
        return false;
    const POINT point{click.x, click.y};
    rightPress = point;
    const int32_t index = FindLastTrackerAt(point);
    if (index >= 0) {
        IMTRACKER tracker;
        EREGION region;
        GetCurERegion(&region, false);
        if (GetTrackerAt(index, &tracker) && !region.ContainsStaff(tracker.staff, tracker.measure))
            PickAtPoint(click, true, nullptr);
        return true;
    }
    if (HitSelectionTracker(click, nullptr))
        return true;
    if (!HitTestPickedItem(point))
        PickAtPoint(click, true, nullptr);
    return HitTestPickedItem(point);
}

// Looks for the menu's subject in a fixed order: the picked item, a selection cell, then the music
// under the point. The subject's owner tool is borrowed to show the menu and receives the chosen
// command.
bool SelectionTool::OnContextMenu(const TM_MOUSECLICK_DATA& click)
{
    const int32_t itemTool = GetItemToolWord();
    if (itemTool != 0 && itemTool != kItemToolSuspended)
        return ToolTable::FindTool(itemTool)->SendContextMenu(click);
    const POINT point{click.x, click.y};
    // No menu opens if the pointer is no longer where the right button went down.
    if (point.x != rightPress.x || point.y != rightPress.y)
        return true;
    bool handled = false;
    EREGION region;
    GetCurERegion(&region, false);
    if (!click.fromKeyboard && !click.doubleClick && !HitTestPickedItem(point) &&
        !RegionContainsCellAt(region, point))
        handled = PickAtPoint(click, true, nullptr);
    POINT menuPoint = point;
    bool found = false;
    if (HasPick()) {
        // From the keyboard the menu opens at the centre of the picked item instead of the
        // pointer: edges at 100 and 140 give 120.
        if (click.fromKeyboard) {
            const ERECT rect = PickedItem().report->GetDeviceRect(false);
            const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            GlobalGState.PagePointToDev(centre, menuPoint);
            found = true;
        } else {
            const POINT page = WindowPointToPage(point);
            found = PickedItem().report->HitTest(page.x, page.y);
        }
    }
    IMTRACKER tracker;
    bool trackerHit = false;
    if (!found) {
        trackerHit = HitSelectionTracker(click, &tracker);
        found = trackerHit;
    }
    // Over the music the menu is the selected measures': a press outside
    // the selection selects what lies under it first.
    if (!found)
        found = PrepareContextSelection(menuPoint, click.fromKeyboard != 0);
    if (!found)
        return handled;
    // Read again because picking or preparing the selection may have changed the region since the
    // first read.
    GetCurERegion(&region, false);
    ITEMREF menuItem;
    bool regionItem = false;
    if (trackerHit) {
        menuItem = ITEMREF(tracker);
    } else if (IsRegionEmpty()) {
        if (HasPick())
            menuItem = PickedItem();
    } else {
        IMTRACKER first;
        // The first tracker inside the region stands for the whole region as the menu's item.
        for (int32_t i = 0; GetTrackerAt(i, &first); ++i) {
            if (region.ContainsStaff(first.staff, first.measure)) {
                menuItem = ITEMREF(first);
                menuItem.SetIndex(i);
                regionItem = true;
                break;
            }
        }
    }
    const bool picked = HasPick();
    const int32_t owner = (picked || regionItem || trackerHit) ? BeginItemTool(menuItem.GetOwnerToolId(), true) : 0;
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA display;
    display.item = menuItem;
    display.window = click.window;
    display.x = menuPoint.x;
    display.y = menuPoint.y;
    display.chosenCommand = kItemContextMenuNone;
    handled = owner != 0 && ToolTable::FindTool(owner)->SendItemContextMenuDisplay(display);
    if (handled && display.chosenCommand != kItemContextMenuNone && display.chosenCommand != 0) {
        TM_ITEM_CONTEXTMENU_COMMAND_DATA command;
        command.item = menuItem;
        command.command = display.chosenCommand;
        command.x = menuPoint.x;
        command.y = menuPoint.y;
        // The borrowed tool is ended first; for a pick or a region item its owner is then
        // selected, so the command runs after the switch and without a pick.
        if (display.dropSelectionFirst) {
            EndItemTool(owner, true);
            if (picked || regionItem)
                SwitchToItemTool(menuItem);
            Pick().index = -1;
            handled = ToolTable::FindTool(owner)->SendItemContextMenuCommand(command);
        } else {
            handled = ToolTable::FindTool(owner)->SendItemContextMenuCommand(command);
            // The command may have changed or deleted the item. Without a region a tracker pick is
            // let go and another pick is refreshed; with a region the pick gives way to it.
            if (!IsCurERegionValid() || IsRegionEmpty()) {
                if (HasPick() && IsTracker(PickedItem().report))
                    Pick().index = -1;
                RefreshPickedItem();
            } else {
                Pick().index = -1;
            }
        }
    }
    // Closes the borrowing begun above; the branch that switches tools has ended it already.
    if (!display.dropSelectionFirst)
        EndItemTool(owner, true);
    return handled;
}

bool SelectionTool::OnAfterRedoCommand(int32_t)
{
    RefreshPickedItem();
    return true;
}

bool SelectionTool::OnAfterUndoCommand(int32_t)
{
    RefreshPickedItem();
    return true;
}

// The pick lasts only while page view shows the page it was collected on, so scrolling within that
// page keeps it, and a move in another view mode drops it.
bool SelectionTool::OnViewMoved(bool)
{
    if (GetCurrentViewMode() == kPageViewMode && GetCurrentPageNumber() == Pick().collectionPage)
        return true;
    DropPickedItem();
    return true;
}

// A clip answers true even if nothing was deleted, but the views are redrawn only when the
// deletion succeeded.
bool SelectionTool::OnItemDelete(ITEMREF* item)
{
    if (!item || !dynamic_cast<const AudioClip_Object*>(item->report))
        return false;
    if (DeleteAudioClip(*item))
        UpdateDocumentViews(0);
    return true;
}

// If the menu cannot be set up, chosenCommand stays kItemContextMenuNone, which OnContextMenu
// reads as no command.
bool SelectionTool::OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data)
{
    int32_t submenu = 0;
    if (dynamic_cast<const AudioClip_Object*>(data.item.report))
        submenu = kAudioClipSubmenu;
    else if (IsTracker(data.item.report))
        submenu = kStaffCellSubmenu;
    else
        return false;
    ContextPopupMenu menu;
    data.chosenCommand = kItemContextMenuNone;
    if (menu.Init(data.window, POINT{data.x, data.y}, submenu))
        data.chosenCommand = menu.Track(kItemContextMenuNone);
    return true;
}

bool SelectionTool::OnHideFeedback(int32_t reason)
{
    EditSelectTool::OnHideFeedback(reason);
    return true;
}

bool SelectionTool::OnShowFeedback()
{
    if (GetItemToolWord() == 0)
        RefreshPickedItem();
    EditSelectTool::OnShowSelection();
    return true;
}

// Probes the point with the shared pick list as scratch space, so the items and page are saved and
// put back. The index is not touched and fits again only because the same items return in the same
// order.
bool SelectionTool::OnMouseMove(POINT point)
{
    Pick().hover = false;
    if (GetItemToolWord() == 0) {
        PickedItemList saved;
        saved.AppendList(Pick().items);
        const int16_t keptPage = Pick().collectionPage;
        Pick().items.SetCount(0);
        if (CollectItemsAt(point)) {
            const ITEMREF chosen(Pick().items.ItemAt(ChooseItem(nullptr)));
            // The owner of the item that a first click would choose decides whether a press here
            // may pick.
            Pick().hover = SendHoverToOwner(chosen.GetOwnerToolId(), chosen);
        }
        Pick().items.SetCount(0);
        Pick().items.AppendList(saved);
        Pick().collectionPage = keptPage;
    }
    if (!Pick().hover)
        SetWindowCursor(GetMusicWindowItem(kMusicViewItem), LoadCursorA(nullptr, IDC_ARROW));
    return true;
}

STV_REGISTER_TOOL(SelectionTool, 180)
{
    return new SelectionTool(STID_Selection, 0);
}
