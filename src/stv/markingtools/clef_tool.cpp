#include "stv/markingtools/clef_tool.h"

#include <algorithm>
#include <climits>

#include "stv/tools/stv_track_mouse.h"
#include "stv/ui/context_popup_menu.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/expressions/metatools.h"
#include "velmar/layout/clef_change.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/timesig.h"
#include "velmar/measuredraw/shown_clef.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/util/current_selection.h"
#include "velmar/util/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"

namespace {

constexpr uint32_t kClefToolKeyEnter = kVirtualKeyCodeBit | 0x0D;
constexpr uint32_t kClefToolKeyLeft = kVirtualKeyCodeBit | 0x25;
constexpr uint32_t kClefToolKeyUp = kVirtualKeyCodeBit | 0x26;
constexpr uint32_t kClefToolKeyRight = kVirtualKeyCodeBit | 0x27;
constexpr uint32_t kClefToolKeyDown = kVirtualKeyCodeBit | 0x28;
constexpr uint32_t kClefToolKeyDelete = kVirtualKeyCodeBit | 0x2E;
constexpr uint32_t kClefToolFullUpdate = 4104;
constexpr uint32_t kClefToolLocalUpdate = 16;
constexpr int32_t kClefToolCommandSetMeasureClef = 15051;
constexpr int32_t kClefToolCommandDeleteClef = 15052;
constexpr int32_t kClefToolCommandChangeClef = 15053;

bool theClefToolForItem = false;

bool RunClefDialog(ClefChangeRequest& request)
{
    return RunChangeClefDialog(nullptr, request);
}
ClefDialogRunner theClefDialogRunner = RunClefDialog;

// The clef of a key's clef metatool, when it is one the tool places.
bool ClefOfMetatool(uint16_t metaKey, int16_t* clef)
{
    if (metaKey == 0)
        return false;
    METACLEF metatool;
    if (!metatool.Load(metaKey) || !IsPaletteClef(metatool.words[0]))
        return false;
    *clef = metatool.words[0];
    return true;
}

int16_t ClefToolStaffAtSlot(uint16_t list, int16_t slot)
{
    return IULIST(list).GetInstFromSlot(slot, kAnySlotKind);
}

bool IsClefHandle(const SELECTIONS& item)
{
    return item.itemKind == kClefHandleKind && item.keyHigh != 0;
}

// The page x of an entry in its cell.
int32_t ClefEntryPageX(const IMTRACKER& cell, const CLEFENUM& entry)
{
    return cell.left + VduToMeasPos(cell.staff, cell.measure, entry.clefVdu, cell.system, 0, 0) + entry.offset;
}

}  // namespace

bool IsPaletteClef(int16_t clef)
{
    return clef >= 0 && clef < kClefPaletteSize;
}

bool INSTMEASPOS::AssignFrom(const SELAUXDATA& other)
{
    const INSTMEASPOS* same = dynamic_cast<const INSTMEASPOS*>(&other);
    if (!same)
        return false;
    *this = *same;
    return true;
}

void SetClefDialogRunner(ClefDialogRunner runner)
{
    theClefDialogRunner = runner ? runner : RunClefDialog;
}

ClefTool* ClefTool::Instance()
{
    return dynamic_cast<ClefTool*>(ToolTable::FindTool(STID_Clef));
}

INSTMEASPOS* ClefTool::GetClefAux(SELECTIONS* item)
{
    if (!item)
        return nullptr;
    if (!dynamic_cast<INSTMEASPOS*>(item->GetAuxData()))
        item->SetAuxData(INSTMEASPOS());
    return dynamic_cast<INSTMEASPOS*>(item->GetAuxData());
}

bool ClefTool::RebuildClefHandles(bool draw)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false))
        item->valid = false;
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    for (int32_t t = 0; trackers && t < trackers->GetTrackerCount(); ++t) {
        const IMTRACKER* cell = trackers->GetTracker(t);
        if (!cell)
            continue;
        GFHOLD holder;
        if (!holder.Load(uint16_t(cell->staff), uint16_t(cell->measure)) || !holder.HasClefList())
            continue;
        const uint16_t listId = uint16_t(holder.clef);
        CLEFENUM entry;
        for (int16_t index = 1; holder.GetClefListEntry(index, &entry); ++index) {
            const int32_t found =
                FindSelection(-1, listId, uint16_t(index), kClefHandleKind, 0x7FFF, 0, nullptr, 0, 0x7FFF);
            SELECTIONS* item = nullptr;
            if (found >= 0) {
                item = GetSelectionAt(found);
                item->DeleteCachedBitmap();
            } else {
                const int32_t made = NewSelection();
                item = made >= 0 ? GetSelectionAt(made) : nullptr;
                if (item)
                    item->marked = false;
            }
            if (!item)
                continue;
            item->valid = true;
            item->handleKind = theClefToolForItem ? 1 : 0;
            item->keyHigh = listId;
            item->keyLow = uint16_t(index);
            item->itemKind = kClefHandleKind;
            item->staff = cell->staff;
            item->measure = cell->measure;
            const int32_t pageX = ClefEntryPageX(*cell, entry);
            const int32_t pageY = cell->topLineY + entry.yOffset;
            item->pagePoint = POINT{pageX, pageY};
            item->point = POINT{HandleVvpuToDevX(pageX), HandleVvpuToDevY(pageY)};
            INSTMEASPOS* aux = GetClefAux(item);
            aux->trackerIndex = t;
            aux->staffList = int16_t(cell->staffList);
            aux->slot = cell->slot;
            aux->staff = cell->staff;
            aux->measure = cell->measure;
            aux->position = entry.clefVdu;
            aux->measureClef = 0;
        }
    }
    const bool any = GetSelectionCount(kClefHandleKind, false) > 0;
    if (any && draw)
        DrawSelections();
    for (int32_t i = GetSelectionCount() - 1; i >= 0; --i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item && !item->valid)
            RemoveSelectionAt(i);
    }
    return any;
}

bool ClefTool::ChangeClefAtRegionStart(int16_t clef)
{
    EREGION region;
    GetCurERegion(&region, false);
    if (region.IsVelmarRegionEmpty())
        return false;
    ClefChangeRequest request;
    const int16_t staff = ClefToolStaffAtSlot(region.GetIUList(), region.GetStartSlot());
    const int16_t measure = region.GetStartMeas();
    GFHOLD holder;
    const bool hasHolder = holder.Load(uint16_t(staff), uint16_t(measure));
    int16_t showMode = 0;
    int16_t percent = ClefChangePercent;
    bool atStart = false;
    request.clef = GetClefAtPosition(staff, measure, region.GetStartVDU(), nullptr, -1, nullptr, &showMode,
                                     &percent, &atStart);
    if (hasHolder && !holder.HasClefList()) {
        request.clef = holder.clef;
        showMode = holder.GetClefShowMode();
        percent = holder.clefPercent;
        atStart = (holder.flag & kFrameHolderClefShown) != 0;
    }
    request.showMode = showMode;
    request.percent = percent;
    request.optionFlag = atStart;
    request.firstMeasure = measure;
    request.lastMeasure = std::max(region.GetEndMeas(), measure);
    const bool wholeMeasure = request.firstMeasure == request.lastMeasure && region.IsWholeMeasures();
    request.mode = wholeMeasure ? kClefChangeToNextChange : kClefChangeRegionOnly;
    const bool fromDialog = clef < 0;
    if (fromDialog) {
        if (!theClefDialogRunner(request))
            return false;
    } else {
        request.clef = clef;
    }
    StartUndoEdit(fromDialog ? kUndoClefDialog : kUndoClefDirect, 0, GetToolID(), nullptr, 0, nullptr);
    const int16_t last = std::min<int16_t>(request.lastMeasure, GetMeasureCount());
    EREGION target(region.GetIUList(), staff, request.firstMeasure, 0,
                   ClefToolStaffAtSlot(region.GetIUList(), region.GetEndSlot()), last, INT32_MAX);
    target.SetStartSlot(region.GetStartSlot());
    target.SetEndSlot(region.GetEndSlot());
    ApplyClefChange(target, request.mode, request.clef, request.showMode, request.percent, request.optionFlag,
                    kClefDefaultOffsetMarker, 0);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(0);
    ClearSelections(true);
    RebuildClefHandles(false);
    return true;
}

void ClefTool::OffsetSelectedClefs(int32_t dx, int32_t dy, bool commit, bool moveHandles)
{
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsClefHandle(*item) || !item->GetAuxData())
            continue;
        const INSTMEASPOS* aux = GetClefAux(item);
        IMTRACKER cell;
        if (!GetTrackerAt(aux->trackerIndex, &cell))
            continue;
        int32_t vvpuX = 0;
        int32_t vvpuY = 0;
        const int32_t usedX = SnapDeviceDeltaX(dx, &vvpuX);
        const int32_t usedY = SnapDeviceDeltaY(dy, &vvpuY);
        CLEFLIST list(item->keyHigh);
        if (item->keyLow >= list.GetCount())
            continue;
        CLEFENUM& entry = list[item->keyLow];
        int32_t movement = vvpuX;
        if (entry.offset != 0 && movement != 0) {
            const bool otherWay = (movement > 0) != (entry.offset > 0);
            if (otherWay && std::abs(movement) > std::abs(entry.offset)) {
                movement += entry.offset;
                entry.offset = 0;
            } else if (!otherWay && std::abs(movement) > std::abs(entry.offset)) {
                movement += entry.offset;
                entry.offset = 0;
            } else {
                entry.offset = int16_t(entry.offset + movement);
                movement = 0;
            }
        }
        if (entry.offset == 0 && movement != 0) {
            const int32_t x = VduToMeasPos(cell.staff, cell.measure, entry.clefVdu, cell.system, 0, 0) + movement;
            ClefPositioning positioning;
            positioning.width = cell.width;
            int32_t vdu = PositionToVdu(positioning, x, cell.staff, cell.measure);
            vdu = std::min(vdu, TIMESIG(cell.staff, cell.measure).GetMeasureDuration());
            entry.clefVdu = int16_t(std::clamp<int32_t>(vdu, 0, INT16_MAX));
        }
        bool movedVertically = false;
        if ((entry.flags & kClefEntryChangeOption) && vvpuY != 0) {
            entry.yOffset = int16_t(entry.yOffset + vvpuY);
            movedVertically = true;
        }
        if (commit) {
            list.Save(item->keyHigh);
            if (entry.clefVdu == 0)
                SaveFirstClefEntry(item->keyHigh, entry);
        }
        if (moveHandles)
            item->OffsetDevicePosition(usedX, movedVertically ? usedY : 0);
    }
}

void ClefTool::DeleteSelectedClefEntries()
{
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (!item || !item->marked || !IsClefHandle(*item) || item->keyLow == 0)
            continue;
        const uint16_t listId = item->keyHigh;
        const uint16_t index = item->keyLow;
        CLEFLIST list(listId);
        if (index < list.GetCount()) {
            list.RemoveAt(index);
            list.Save(listId);
        }
        // The item no longer names an entry.
        item->keyLow = 0;
        item->marked = false;
        for (SELECTIONS* other = NextSelection(nullptr, false, false); other;
             other = NextSelection(other, false, false))
            if (other != item && IsClefHandle(*other) && other->keyHigh == listId && other->staff == item->staff &&
                other->measure == item->measure && other->keyLow > index)
                --other->keyLow;
    }
}

void ClefTool::DeleteMidMeasureClef()
{
    const SELECTIONS* first = NextSelection(nullptr, true, true);
    if (!first || !IsClefHandle(*first))
        return;
    const int16_t staff = first->staff;
    const int16_t measure = first->measure;
    StartUndoEdit(kUndoClefDelete, 0, GetToolID(), nullptr, 0, nullptr);
    DeleteSelectedClefEntries();
    CollapseSingleClefList(staff, measure);
    EndUndoEdit(0, 0);
    ClearSelections(true);
    RedrawClefMeasures(staff, int16_t(measure - 1), measure);
    RebuildClefHandles(false);
}

void ClefTool::RedrawClefMeasures(int16_t, int16_t, int16_t)
{
    // The cells redraw through the view, which rebuilds the handles after.
    UpdateDocumentViews(kClefToolLocalUpdate);
}

void ClefTool::NudgeClefs(int32_t dx, int32_t dy)
{
    EraseSelections();
    StartUndoEdit(kUndoClefNudge, 0, GetToolID(), nullptr, 0, nullptr);
    OffsetSelectedClefs(dx, dy, true, true);
    int16_t staff = 0, first = 0, last = 0;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsClefHandle(*item))
            continue;
        NormalizeStoredClefList(item->keyHigh, false);
        CollapseSingleClefList(item->staff, item->measure);
        staff = item->staff;
        first = first == 0 ? int16_t(item->measure - 1) : std::min<int16_t>(first, int16_t(item->measure - 1));
        last = std::max(last, item->measure);
    }
    EndUndoEdit(0, 0);
    if (staff != 0)
        RedrawClefMeasures(staff, first, last);
    DrawSelections();
}

bool ClefTool::DoClefContextCommand(int32_t command)
{
    const SELECTIONS* first = NextSelection(nullptr, true, true);
    const bool measureClef = first && first->itemKind == kClefHandleKind && first->keyHigh == 0;
    if (command >= 1 && command <= 18) {
        if (!first)
            return ChangeClefAtRegionStart(int16_t(command - 1));
        // A measure's own clef changes through its measure-clef item.
        return measureClef;
    }
    if (command == kClefToolCommandSetMeasureClef)
        return measureClef;
    if (command == kClefToolCommandDeleteClef) {
        if (first) {
            DeleteMidMeasureClef();
            DrawSelections();
        }
        return true;
    }
    if (command == kClefToolCommandChangeClef)
        return ChangeClefAtRegionStart(-1);
    return false;
}

int32_t ClefTool::ShowClefContextMenu(HWND owner, POINT point, bool fromKeyboard)
{
    constexpr int32_t kNoCommand = 83;
    const SELECTIONS* first = NextSelection(nullptr, true, true);
    int32_t submenu = 0;
    if (first)
        submenu = first->keyHigh == 0 ? 48 : 49;
    else if (PrepareContextSelection(point, fromKeyboard))
        submenu = 50;
    if (submenu == 0)
        return kNoCommand;
    ContextPopupMenu menu;
    if (!menu.Init(owner, point, submenu))
        return kNoCommand;
    return menu.Track(kNoCommand);
}

bool ClefTool::OnContextMenu(const TM_MOUSECLICK_DATA& click)
{
    POINT point{click.x, click.y};
    if (click.fromKeyboard) {
        if (const SELECTIONS* first = NextSelection(nullptr, true, true))
            point = first->point;
    } else if (SELECTIONS* handle = HitTestSelections(point, false)) {
        EraseSelections();
        UnmarkAllSelections();
        handle->marked = true;
        DrawSelections();
    }
    DoClefContextCommand(ShowClefContextMenu(click.window, point, click.fromKeyboard != 0));
    return true;
}

bool ClefTool::OnRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    if (HitTestSelections(POINT{click.x, click.y}, false))
        return true;
    return EditSelectTool::OnRightMouseDown(click);
}

bool ClefTool::PlaceMetatoolClefOverRegion(uint16_t metaKey)
{
    int16_t clef = 0;
    if (!ClefOfMetatool(metaKey, &clef))
        return true;
    EREGION region;
    GetCurERegion(&region, false);
    GFHOLD holder;
    int16_t showMode = 0;
    int16_t percent = ClefChangePercent;
    bool optionFlag = false;
    const int16_t staff = ClefToolStaffAtSlot(region.GetIUList(), region.GetStartSlot());
    if (region.GetStartVDU() == 0 && holder.Load(uint16_t(staff), uint16_t(region.GetStartMeas()))) {
        showMode = holder.GetClefShowMode();
        percent = holder.clefPercent;
        optionFlag = (holder.flag & kFrameHolderClefShown) != 0;
    }
    StartUndoEdit(kUndoClefMetatool, 0, GetToolID(), nullptr, 0, nullptr);
    ApplyClefChange(region, kClefChangeRegionOnly, clef, showMode, percent, optionFlag, kClefDefaultOffsetMarker, 0);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(kClefToolFullUpdate);
    ClearSelections(true);
    RebuildClefHandles(false);
    return true;
}

bool ClefTool::PlaceMetatoolClefAtClick(uint16_t metaKey, const TM_MOUSECLICK_DATA& click)
{
    int16_t clef = 0;
    if (!ClefOfMetatool(metaKey, &clef))
        return true;
    IMTRACKER cell;
    if (HitTestStaffTrackers(POINT{click.x, click.y}, &cell, 0, false, false) < 0)
        return true;
    const int32_t x = HandleDevToVvpuX(click.x) - cell.left;
    ClefPositioning positioning;
    positioning.width = cell.width;
    const int32_t vdu = PositionToVdu(positioning, x, cell.staff, cell.measure);
    EREGION one(cell.staffList, cell.staff, cell.measure, vdu, cell.staff, cell.measure, INT32_MAX);
    StartUndoEdit(kUndoClefMetatool, 0, GetToolID(), nullptr, 0, nullptr);
    const int16_t reached = ApplyClefChange(one, kClefChangeToNextChange, clef, kClefShownWhenChanged,
                                            ClefChangePercent, false, kClefDefaultOffsetMarker, 0);
    EndUndoEdit(0, 0);
    ClearSelections(true);
    RedrawClefMeasures(cell.staff, int16_t(cell.measure - 1), reached);
    RebuildClefHandles(false);
    return true;
}

bool ClefTool::OnActivate(int32_t kind)
{
    theClefToolForItem = kind == 2;
    EditSelectTool::OnActivate(kind);
    ClearSelections(true);
    RebuildClefHandles(true);
    return true;
}

bool ClefTool::OnDeactivate(int32_t kind)
{
    ClearSelections(true);
    EditSelectTool::OnDeactivate(kind);
    SetCurrentTracker(-1);
    return true;
}

bool ClefTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    if (!(key.keyCode & kVirtualKeyCodeBit))
        return false;
    if (IsMetatoolKeystroke(key))
        return true;
    if (!IsCurERegionEmpty()) {
        if (key.shift)
            return EditSelectTool::OnKeyDown(key) || true;
        if (key.keyCode == kClefToolKeyEnter) {
            ChangeClefAtRegionStart(-1);
        } else if (IsMetatoolKeystrokeEx(key, true) && !key.alt) {
            return PlaceMetatoolClefOverRegion(MetatoolKeyFromMessage(key, true));
        }
    }
    const bool anyHandle = GetSelectionCount(kClefHandleKind, false) > 0;
    const bool anyMarked = GetSelectionCount(kClefHandleKind, true) > 0;
    if (anyHandle && anyMarked) {
        switch (key.keyCode) {
        case kClefToolKeyLeft:
            NudgeClefs(-1, 0);
            return true;
        case kClefToolKeyUp:
            NudgeClefs(0, -1);
            return true;
        case kClefToolKeyRight:
            NudgeClefs(1, 0);
            return true;
        case kClefToolKeyDown:
            NudgeClefs(0, 1);
            return true;
        case kClefToolKeyDelete:
            DeleteMidMeasureClef();
            return true;
        default:
            break;
        }
    }
    return EditSelectTool::OnKeyDown(key);
}

bool ClefTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    if (click.heldKey != 0)
        return PlaceMetatoolClefAtClick(uint16_t(click.heldKey), click);
    const POINT point{click.x, click.y};
    if (SELECTIONS* handle = HitTestSelections(point, false)) {
        if (!click.control && !click.doubleClick)
            SelectSelectionItem(handle, click.shift != 0);
        return true;
    }
    UnmarkAllSelections();
    IMTRACKER cell;
    const int32_t index = HitTestStaffTrackers(point, &cell, 0, false, false);
    if (index >= 0) {
        SetCurrentTracker(index);
        if (click.doubleClick)
            return ChangeClefAtRegionStart(-1);
    }
    EraseSelections();
    const bool handled = EditSelectTool::OnMouseDown(click);
    DrawSelections();
    return handled;
}

bool ClefTool::OnViewMoved(bool)
{
    SetCurrentTracker(-1);
    return true;
}

bool ClefTool::OnEndItemRedraw()
{
    RebuildClefHandles(true);
    return true;
}
