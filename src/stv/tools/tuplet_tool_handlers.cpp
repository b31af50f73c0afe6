#include "stv/tools/tuplet_tool_handlers.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "stv/pagetools/tuplet_editing.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entrydraw/entry_tuplets.h"
#include "velmar/records/entryrec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report_list.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/tuplet_report.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/selection_list.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/expressions/metatools.h"
#include "velmar/measuredraw/cell_draw_request.h"
#include "velmar/reports/staff_tracker_find.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

// Keys in the key-message encoding.
constexpr uint32_t kVirtualKey = 0x10000;
constexpr int32_t kKeyLeft = 65573;
constexpr int32_t kKeyUp = 65574;
constexpr int32_t kKeyRight = 65575;
constexpr int32_t kKeyDown = 65576;
constexpr uint32_t kKeyDelete = 0x1002E;
constexpr uint32_t kKeyBackspace = 0x10008;
constexpr uint32_t kKeyReturn = 0x1000D;
// The views' hint after a tuplet changed.
constexpr uint32_t kTupletRedrawHint = 16;

SelectionList& ToolList()
{
    return GetTupletToolGlobals().selection;
}

int16_t TupletIndexOf(const SELECTIONS& item)
{
    return int16_t(GetSelectedTupletWord(item));
}

int16_t HandleKindOf(const SELECTIONS& item)
{
    return item.extraKeyWords[1];
}

// What a redraw of the tool's entry keeps: the entry, the mode, the display
// keys of its tuplets and whether the last drawn tuplet lay below.
struct TupletRedrawState {
    int32_t entry = 0;
    int32_t mode = 0;
    std::vector<uint32_t> displayKeys;
    bool lastDrawnBelow = false;
};

TupletRedrawState& RedrawState()
{
    static TupletRedrawState state;
    return state;
}

// Makes room for the six handles of tuplet `index`; the items of tuplets
// not drawn yet stand as invalid hidden placeholders so that walks pass.
SELECTIONS* TupletHandleBlock(int32_t entry, int16_t index)
{
    SelectionList& list = ToolList();
    const int32_t need = kTupletHandlesPerTuplet * (int32_t(index) + 1);
    const int32_t had = list.GetCount();
    if (had < need) {
        if (!list.SetCount(need))
            return nullptr;
        for (int32_t i = had; i < need; ++i) {
            SELECTIONS& gap = *list.GetAt(i);
            gap = SELECTIONS();
            gap.SetKey(uint32_t(entry));
            gap.itemKind = kTupletHandleKind;
            gap.extraKeyWords[0] = int16_t(i / kTupletHandlesPerTuplet);
            gap.extraKeyWords[1] = int16_t(i % kTupletHandlesPerTuplet);
            gap.handleKind = kHandleHidden;
            gap.locked = true;
            gap.valid = false;
        }
    }
    return list.GetAt(kTupletHandlesPerTuplet * index);
}

// The six handles from a template; each keeps its own mark.
void FillTupletHandles(SELECTIONS* block, const SELECTIONS& model, const TUPLET_SEL_AUX_INFO& aux)
{
    const bool temporary = GetTupletToolGlobals().keptSelection;
    for (int16_t k = 0; k < kTupletHandlesPerTuplet; ++k) {
        SELECTIONS& item = block[k];
        const bool marked = item.valid && item.itemKind == kTupletHandleKind ? item.marked : false;
        item = model;
        item.marked = marked;
        item.extraKeyWords[1] = k;
        item.handleKind = k == kTupletHandleWhole ? (temporary ? kHandleHidden : kHandleSquare)
                                                  : (temporary ? kHandleHidden : kHandleDiamond);
        item.locked = false;
        item.valid = true;
        item.SetAuxData(aux);
    }
}

void HideTupletHandle(SELECTIONS& item)
{
    item.handleKind = kHandleHidden;
    item.locked = true;
    item.marked = false;
}

// Moves a handle with the part it stands for (VVPU).
void ShiftHandle(SELECTIONS& item, int32_t dx, int32_t dy)
{
    item.OffsetDevicePosition(GlobalGState.VvpuToDevX(dx), -GlobalGState.VvpuToDevY(dy));
    item.pagePoint.x += dx;
    item.pagePoint.y += dy;
}

// The device rectangle of a drawn tuplet (y down).
RECT DeviceRectOf(const Tuplet_Object& report)
{
    const ERECT r = report.GetRect();
    const int32_t x1 = HandleVvpu64ToDevX(r.left);
    const int32_t x2 = HandleVvpu64ToDevX(r.right);
    const int32_t y1 = HandleVvpu64ToDevY(r.top);
    const int32_t y2 = HandleVvpu64ToDevY(r.bottom);
    return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void RedrawViews()
{
    UpdateDocumentViews(kTupletRedrawHint);
}

// The first marked handle of the tool's list; null when none.
SELECTIONS* FirstMarkedHandle()
{
    SelectionList& list = ToolList();
    for (SELECTIONS* item = list.Next(nullptr, true, true); item; item = list.Next(item, true, true)) {
        if (item->itemKind == kTupletHandleKind)
            return item;
    }
    return nullptr;
}

// The measure of the cell whose drawing holds the tuplet's first entry on
// its staff; -1 when no tracker shows it.
int16_t TupletCellMeasure(const Tuplet_Object& report)
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return -1;
    for (int32_t i = 0; i < trackers->GetTrackerCount(); ++i) {
        const IMTRACKER* cell = trackers->GetTracker(i);
        if (!cell || cell->staff != report.firstStaff)
            continue;
        const EntryReportList* entries = trackers->GetCellEntryReportsAt(i);
        if (entries && entries->FindEntryReport(report.firstEntry))
            return cell->measure;
    }
    return -1;
}

// Redraws the tuplet's cell in handle mode when a tracker shows it.
void RedrawTupletCellOf(const Tuplet_Object& report)
{
    const int16_t measure = TupletCellMeasure(report);
    if (measure >= 0)
        RedrawTupletCell(report.firstEntry, report.firstStaff, measure, kTupletHandleMode, false);
}

// The cell and handle of a handle's tuplet, as the edits take them.
struct HandleTuplet {
    int32_t entry = 0;
    int16_t index = 0;
    int16_t staff = 0;
    int16_t measure = 0;
};

HandleTuplet TupletOfHandle(const SELECTIONS& handle)
{
    return HandleTuplet{int32_t(handle.GetKey()), TupletIndexOf(handle), GetTupletHandleStaff(handle),
                        GetTupletHandleMeasure(handle)};
}

// After an edit of a handle's tuplet: the cell drawn again with its
// handles where the handle knows its cell, else every view.
void RedrawAfterEdit(const HandleTuplet& tuplet)
{
    if (tuplet.measure > 0)
        RedrawTupletCell(tuplet.entry, tuplet.staff, tuplet.measure, kTupletHandleMode, true);
    else
        RedrawViews();
}

// The whole-tuplet handle of the entry's tuplet in the tool's list; null
// when none.
SELECTIONS* WholeHandleOf(int32_t entry, int16_t index)
{
    SelectionList& list = ToolList();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        SELECTIONS* item = list.GetAt(i);
        if (item->valid && item->GetKey() == uint32_t(entry) && TupletIndexOf(*item) == index &&
            HandleKindOf(*item) == kTupletHandleWhole)
            return item;
    }
    return nullptr;
}

// The handle under a device point: a drawn handle of the list, else the
// whole-tuplet handle of a reported tuplet there (its entry's handles made
// first, the previous entry's dropped). Null when there is none.
SELECTIONS* HandleAtPoint(POINT at)
{
    SelectionList& list = ToolList();
    if (SELECTIONS* hit = list.HitTest(at, true))
        return hit;
    Tuplet_Object report;
    if (!FindTupletAtPoint(at, &report))
        return nullptr;
    TupletToolGlobals& tool = GetTupletToolGlobals();
    if (tool.currentEntry != report.firstEntry) {
        list.Clear(false);
        tool.currentEntry = report.firstEntry;
        BuildTupletHandlesOfEntry(report.firstEntry);
        // The drawing of the cell gives every part its own handle.
        RedrawTupletCellOf(report);
    }
    return WholeHandleOf(report.firstEntry, report.tupletIndex);
}

// A device delta as whole VVPU (y up), at least one unit each way it moves.
POINT SnappedVvpuDelta(int32_t dx, int32_t dy)
{
    POINT vvpu{0, 0};
    SnapDeviceDeltaX(dx, &vvpu.x);
    SnapDeviceDeltaY(dy, &vvpu.y);
    return vvpu;
}

// The drag of one tuplet part from a press on its handle: the dragger
// keeps the page as backdrop and each step moves the part by the step.
class TupletDragger : public StvObjectDragger {
public:
    TupletDragger(HWND window, uint32_t displayKey, const HandleTuplet& tuplet)
        : StvObjectDragger(window, displayKey), helper(0, 0)
    {
        helper.entry = tuplet.entry;
        helper.staff = tuplet.staff;
        helper.measure = tuplet.measure;
        helper.tupletWord = uint16_t(tuplet.index);
        dragStrategy = &helper;
        restoreAtEnd = false;
    }

    TupletDragHelper helper;

protected:
    bool BeginTrack() override
    {
        helper.BeginDrag(startPoint);
        if (!StvObjectDragger::BeginTrack()) {
            helper.EndDrag(startPoint, startPoint, false);
            return false;
        }
        HandOver();
        return true;
    }
    bool TrackStep() override
    {
        StvObjectDragger::TrackStep();
        const int32_t dx = current.x - previous.x;
        const int32_t dy = current.y - previous.y;
        if (dx != 0 || dy != 0)
            helper.DragBy(dx, dy);
        HandOver();
        return true;
    }
    bool EndTrack() override
    {
        const bool ended = StvObjectDragger::EndTrack();
        helper.EndDrag(startPoint, current, moved != 0);
        HandOver();
        return ended;
    }

private:
    void HandOver()
    {
        AssignObjects(helper.updateList);
        InvalidateDraggedArea();
    }
};

// The cell's drawing is recorded afresh and its device rectangle, grown by
// two pixels, goes to the update list; then the marked handles'.
void CollectDragRects(TupletDragHelper& helper)
{
    helper.updateList.SetCount(0);
    if (helper.measure > 0) {
        TupletRedrawState& state = RedrawState();
        const int32_t keptMode = state.mode;
        state.mode = 0;
        RECT cell{0, 0, 0, 0};
        if (RecordCellBounds(helper.staff, helper.measure, GetCurrentViewPercent(), &cell) && cell.right > cell.left)
            helper.updateList.AddDeviceRect(EHRECT{cell.left - 2, cell.top - 2, cell.right + 2, cell.bottom + 2});
        state.mode = keptMode;
    }
    helper.handleList.SetCount(0);
    SelectionList& list = ToolList();
    const int32_t originX = GlobalGState.GetHardDisplacementX();
    const int32_t originY = GlobalGState.GetHardDisplacementY();
    for (SELECTIONS* item = list.Next(nullptr, true, true); item; item = list.Next(item, true, true)) {
        if (item->itemKind != kTupletHandleKind)
            continue;
        const RECT r = item->GetHandleRect(originX, originY);
        helper.handleList.Add16Default(EHRECT{r.left, r.top, r.right, r.bottom});
    }
    for (int32_t i = 0; i < helper.handleList.GetCount(); ++i)
        helper.updateList.AddDeviceRect(helper.handleList.GetItems()[i]);
}

bool DragBegin(TupletDragHelper& helper, POINT)
{
    CollectDragRects(helper);
    StartUndoEdit(kTupletDragUndoId, 0, kTupletToolId, nullptr, 0, nullptr);
    helper.undoOpen = true;
    return true;
}

bool DragEnd(TupletDragHelper& helper)
{
    helper.updateList.SetCount(0);
    for (int32_t i = 0; i < helper.handleList.GetCount(); ++i)
        helper.updateList.AddDeviceRect(helper.handleList.GetItems()[i]);
    if (helper.undoOpen)
        EndUndoEdit(0, 0);
    helper.undoOpen = false;
    return true;
}

// One step of a drag (device pixels): the marked handle's part of the
// tuplet moves; without a handle of the dragged entry, the tuplet itself.
bool DragBy(int32_t reportValue, uint16_t word, uint16_t, int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return false;
    const int32_t entry = reportValue != 0 ? reportValue : GetTupletToolGlobals().currentEntry;
    const POINT vvpu = SnappedVvpuDelta(dx, dy);
    const SELECTIONS* first = FirstMarkedHandle();
    bool moved = false;
    if (first && (entry == 0 || first->GetKey() == uint32_t(entry)))
        moved = MoveTupletPart(vvpu.x, vvpu.y);
    else if (entry != 0)
        moved = MoveTuplet(entry, int16_t(word), vvpu.x, vvpu.y);
    if (moved)
        RedrawViews();
    return true;
}

// A rubber band from the press over the tool's handles: only the first
// handle it takes stays marked. False when it took none.
bool SelectHandlesInBand(HWND window, POINT at)
{
    SelectionList& list = ToolList();
    if (!list.Next(nullptr, false, true))
        return false;
    StvDragRectHandles band(window, at);
    if (!band.Track(at, kTrackConstrainNone))
        return false;
    bool changed = false;
    list.SelectInRect(band.band, true, &changed);
    SELECTIONS* first = FirstMarkedHandle();
    if (!first)
        return false;
    list.UnmarkAll();
    first->marked = true;
    return true;
}

bool Activate(LPARAM)
{
    TupletToolGlobals& tool = GetTupletToolGlobals();
    if (!tool.keptSelection)
        ToolList().Clear(false);
    tool.currentEntry = 0;
    SetCurrentTracker(-1);
    return true;
}

// A press on a handle: a double-click opens the tuplet's dialog; a single
// click marks it (Shift toggles it) and drags its part.
void PressOnHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS* hit)
{
    TupletToolGlobals& tool = GetTupletToolGlobals();
    SelectionList& list = ToolList();
    const HandleTuplet tuplet = TupletOfHandle(*hit);
    if (click.doubleClick) {
        EditTupletDefinition(tuplet.entry, tuplet.index, tuplet.staff, tuplet.measure);
        return;
    }
    if (click.shift) {
        hit->marked = !hit->marked;
    } else if (!hit->marked) {
        list.UnmarkAll();
        hit->marked = true;
    }
    list.Draw(nullptr, nullptr, false);
    if (!hit->marked)
        return;
    tool.busy = true;
    {
        TupletDragger drag(click.window, uint32_t(hit->toolWords[6]), tuplet);
        drag.Track(POINT{click.x, click.y}, kTrackConstrainWithShift);
    }
    tool.busy = false;
    if (tuplet.measure > 0)
        RedrawTupletCell(tuplet.entry, tuplet.staff, tuplet.measure, kTupletHandleMode, true);
}

// A click beside every handle over a staff: the entry under it becomes
// current. A second click on the current entry makes a further tuplet on
// it; a first click shows the entry's tuplets and makes one when it has
// none, or at once with a metatool key held.
void ClickOnEntry(const TM_MOUSECLICK_DATA& click)
{
    const int32_t trackerIndex = GetCurrentTracker();
    IMTRACKER tracker;
    if (trackerIndex < 0 || !GetTrackerAt(trackerIndex, &tracker))
        return;
    TupletToolGlobals& tool = GetTupletToolGlobals();
    const int32_t previous = tool.currentEntry;
    CellProbeResult probe;
    const int32_t entry = int32_t(ProbeCellAtPoint(&probe, POINT{click.x, click.y}, click.shift != 0, trackerIndex));
    tool.currentEntry = entry;
    ENTRYREC record;
    if (entry == 0 || !LoadEntry(entry, &record))
        return;
    const uint16_t key = MetatoolKeyFromKeyState(click);
    if (entry == previous) {
        CreateTupletAtEntry(entry, key, tracker.staff, tracker.measure);
        return;
    }
    SelectionList& list = ToolList();
    list.Draw(nullptr, nullptr, false);
    RedrawTupletCell(entry, tracker.staff, tracker.measure, kTupletHandleMode, true);
    if (!list.Next(nullptr, false, true) || key != 0)
        CreateTupletAtEntry(entry, key, tracker.staff, tracker.measure);
}

bool MouseDown(const TM_MOUSECLICK_DATA& click)
{
    const POINT at{click.x, click.y};
    SelectionList& list = ToolList();
    if (SELECTIONS* hit = HandleAtPoint(at)) {
        PressOnHandle(click, hit);
    } else if (!SelectHandlesInBand(click.window, at)) {
        list.UnmarkAll();
        ClickOnEntry(click);
    }
    list.Draw(nullptr, nullptr, false);
    return true;
}

bool KeyDown(const TM_KEYDOWN_DATA& key)
{
    if (!(key.keyCode & kVirtualKey))
        return false;
    const int32_t code = int32_t(key.keyCode);
    const bool arrow = code >= kKeyLeft && code <= kKeyDown;
    if (!arrow && key.keyCode != kKeyDelete && key.keyCode != kKeyBackspace && key.keyCode != kKeyReturn)
        return false;
    if (const SELECTIONS* handle = FirstMarkedHandle()) {
        const HandleTuplet tuplet = TupletOfHandle(*handle);
        if (arrow)
            TupletHandleNudge(code);
        else if (key.keyCode == kKeyDelete)
            DeleteTuplet(uint32_t(tuplet.entry), 0, uint16_t(tuplet.index), 0);
        else if (key.keyCode == kKeyBackspace)
            ResetTupletToDefault(tuplet.entry, tuplet.index, tuplet.staff, tuplet.measure);
        else
            EditTupletDefinition(tuplet.entry, tuplet.index, tuplet.staff, tuplet.measure);
    }
    ToolList().Draw(nullptr, nullptr, false);
    return true;
}

bool MenuCommand(const TM_MENU_DATA& menu)
{
    return menu.command >= kFirstTupletMenuCommand && menu.command <= kLastTupletMenuCommand;
}

bool SelectItem(const ITEMREF& item, SELECTIONS* out)
{
    const auto* report = dynamic_cast<const Tuplet_Object*>(item.report);
    if (!report)
        return false;
    TupletToolGlobals& tool = GetTupletToolGlobals();
    if (tool.currentEntry != report->firstEntry) {
        ToolList().Clear(false);
        tool.currentEntry = report->firstEntry;
    }
    AddTupletHandle(*report);
    RedrawTupletCellOf(*report);
    // The redraw may have made the block again: find its whole handle.
    SELECTIONS* handle = WholeHandleOf(report->firstEntry, report->tupletIndex);
    if (!handle)
        return false;
    ToolList().UnmarkAll();
    handle->marked = true;
    if (out && out != handle)
        *out = *handle;
    return true;
}

// The menu of the first marked handle at the point; 0 when it or its
// tuplet does not load.
int32_t ContextMenuCommandFor(HWND window, int32_t x, int32_t y)
{
    const SELECTIONS* handle = FirstMarkedHandle();
    return handle ? ShowTupletMenu(window, *handle, POINT{x, y}) : 0;
}

bool ContextCommand(int32_t command)
{
    const SELECTIONS* handle = FirstMarkedHandle();
    if (!handle)
        return false;
    const HandleTuplet tuplet = TupletOfHandle(*handle);
    return TupletMenuCommand(command, tuplet.entry, tuplet.index, tuplet.staff, tuplet.measure);
}

bool ContextMenu(const TM_MOUSECLICK_DATA& click)
{
    SELECTIONS* handle = nullptr;
    POINT at{click.x, click.y};
    if (click.fromKeyboard) {
        handle = FirstMarkedHandle();
        if (handle)
            at = handle->GetScreenPoint();
    } else {
        handle = HandleAtPoint(at);
    }
    if (!handle) {
        // Beside every tuplet: the page's own menu, whose one command does
        // nothing here.
        POINT cursor{click.x, click.y};
        GetCursorPos(&cursor);
        RunContextPopupMenu(nullptr, cursor, kTupletPageSubmenu);
        return false;
    }
    SelectionList& list = ToolList();
    list.UnmarkAll();
    handle->marked = true;
    list.Draw(nullptr, nullptr, false);
    const HandleTuplet tuplet = TupletOfHandle(*handle);
    const int32_t command = ShowTupletMenu(click.window, *handle, at);
    TupletMenuCommand(command, tuplet.entry, tuplet.index, tuplet.staff, tuplet.measure);
    return true;
}

bool RightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // The button selects the tuplet under it; the menu follows as a
    // context-menu message.
    SELECTIONS* hit = HandleAtPoint(POINT{click.x, click.y});
    if (!hit)
        return false;
    if (!hit->marked) {
        ToolList().UnmarkAll();
        hit->marked = true;
    }
    return true;
}

}  // namespace

SELECTIONS* AddTupletHandle(const Tuplet_Object& report)
{
    if (report.tupletIndex < 0)
        return nullptr;
    SELECTIONS* block = TupletHandleBlock(report.firstEntry, report.tupletIndex);
    if (!block)
        return nullptr;
    // Handles already made from the drawing keep their places.
    if (block[0].valid && block[0].itemKind == kTupletHandleKind && TupletHandleHasGeometry(block[0]) &&
        block[0].GetKey() == uint32_t(report.firstEntry))
        return block;
    const ERECT r = report.GetRect();
    SELECTIONS model;
    model.SetKey(uint32_t(report.firstEntry));
    model.itemKind = kTupletHandleKind;
    model.staffWord = report.firstStaff;
    model.extraKeyWords[0] = report.tupletIndex;
    model.toolWords[6] = int32_t(report.displayObjectId);
    model.SetPosition((r.left + r.right) / 128, (r.top + r.bottom) / 128, 0, 0);
    TUPLET_SEL_AUX_INFO aux;
    aux.entry = report.firstEntry;
    aux.tupletBlock[0] = report.firstStaff;
    aux.tupletBlock[1] = report.tupletIndex;
    aux.tupletBlock[2] = report.firstStaff;
    aux.measure = std::max<int16_t>(TupletCellMeasure(report), 0);
    FillTupletHandles(block, model, aux);
    // Known only by its report: the parts have no places of their own.
    for (int32_t k = 1; k < kTupletHandlesPerTuplet; ++k)
        HideTupletHandle(block[k]);
    return block;
}

void BuildTupletHandles(const TupletDrawInfo& drawn)
{
    if (drawn.tupletIndex < 0)
        return;
    SELECTIONS* block = TupletHandleBlock(drawn.firstEntryNumber, drawn.tupletIndex);
    if (!block)
        return;
    TupletDef def;
    def.Load(drawn.firstEntryNumber, drawn.tupletIndex, nullptr);
    const bool bracket = drawn.shape != kTupletShapeNone;
    const bool number = (def.flag & kTupletStyleMask) != 0;
    SELECTIONS model;
    model.SetKey(uint32_t(drawn.firstEntryNumber));
    model.itemKind = kTupletHandleKind;
    model.staffWord = drawn.staff;
    model.extraKeyWords[0] = drawn.tupletIndex;
    model.extraKeyWords[2] = drawn.measure;
    model.toolWords[6] = drawn.reportReference;
    TUPLET_SEL_AUX_INFO aux;
    aux.entry = drawn.firstEntryNumber;
    aux.tupletBlock[0] = drawn.staff;
    aux.tupletBlock[1] = drawn.tupletIndex;
    aux.tupletBlock[2] = drawn.staff;
    aux.measure = drawn.measure;
    aux.hasGeometry = 1;
    FillTupletHandles(block, model, aux);
    const int32_t w = GetHandleWidth();
    const int32_t h = GetHandleHeight();
    const TupletBracket& b = drawn.bracket;
    const int32_t wholeX = bracket ? (b.leftCorner.x + b.rightCorner.x) / 2 : drawn.numberX;
    block[kTupletHandleWhole].SetPosition(wholeX, drawn.numberY, 0, 3 * h / 2);
    block[kTupletHandleNumber].SetPosition(drawn.numberX, drawn.numberY, 0, h / 2);
    block[kTupletHandleBracket].SetPosition(b.leftCorner.x, b.leftCorner.y, w, 0);
    block[kTupletHandleSlope].SetPosition(b.rightCorner.x, b.rightCorner.y, -w, 0);
    block[kTupletHandleLeftHook].SetPosition(b.leftHook.x, b.leftHook.y, 0, 0);
    block[kTupletHandleRightHook].SetPosition(b.rightHook.x, b.rightHook.y, 0, 0);
    if (!number) {
        HideTupletHandle(block[kTupletHandleNumber]);
        HideTupletHandle(block[kTupletHandleBracket]);
    }
    if (!bracket) {
        for (int32_t k = kTupletHandleNumber; k < kTupletHandlesPerTuplet; ++k)
            HideTupletHandle(block[k]);
    }
}

void TupletDrawn(const TupletDrawInfo& drawn)
{
    TupletRedrawState& state = RedrawState();
    if (drawn.firstEntryNumber == 0 || drawn.firstEntryNumber != state.entry)
        return;
    state.lastDrawnBelow = !drawn.above;
    if (state.mode == kTupletHandleMode)
        BuildTupletHandles(drawn);
}

uint32_t LookupTupletDisplayKey(int32_t entry, int16_t index)
{
    const TupletRedrawState& state = RedrawState();
    if (entry == 0 || entry != state.entry || index < 0 || size_t(index) >= state.displayKeys.size())
        return 0;
    return state.displayKeys[size_t(index)];
}

bool RedrawTupletCell(int32_t entry, int16_t staff, int16_t measure, int32_t mode, bool draw)
{
    TupletRedrawState& state = RedrawState();
    SelectionList& list = ToolList();
    state.displayKeys.clear();
    for (SELECTIONS* item = list.Next(nullptr, false, true); item; item = list.Next(item, false, true)) {
        if (item->GetKey() != uint32_t(entry)) {
            // Another entry's handles go before this one's are made.
            state.displayKeys.clear();
            list.Clear(false);
            break;
        }
        if (HandleKindOf(*item) != kTupletHandleWhole)
            continue;
        const int16_t index = TupletIndexOf(*item);
        if (index < 0)
            continue;
        if (state.displayKeys.size() <= size_t(index))
            state.displayKeys.resize(size_t(index) + 1, 0);
        state.displayKeys[size_t(index)] = uint32_t(item->toolWords[6]);
    }
    const int32_t keptMode = state.mode;
    state.entry = entry;
    state.mode = mode;
    RedrawCell(staff, measure);
    state.mode = keptMode;
    state.displayKeys.clear();
    state.entry = 0;
    if (!draw)
        return false;
    list.Draw(nullptr, nullptr, false);
    return true;
}

int16_t GetTupletHandleStaff(const SELECTIONS& handle)
{
    const auto* aux = dynamic_cast<const TUPLET_SEL_AUX_INFO*>(handle.GetAuxData());
    return aux ? aux->tupletBlock[0] : 0;
}

int16_t GetTupletHandleMeasure(const SELECTIONS& handle)
{
    const auto* aux = dynamic_cast<const TUPLET_SEL_AUX_INFO*>(handle.GetAuxData());
    return aux ? aux->measure : 0;
}

bool TupletHandleHasGeometry(const SELECTIONS& handle)
{
    const auto* aux = dynamic_cast<const TUPLET_SEL_AUX_INFO*>(handle.GetAuxData());
    return aux && aux->hasGeometry != 0;
}

void SetTupletHandleSlot(SELECTIONS& handle, int16_t slot)
{
    if (const auto* aux = dynamic_cast<const TUPLET_SEL_AUX_INFO*>(handle.GetAuxData())) {
        TUPLET_SEL_AUX_INFO copy = *aux;
        copy.slot = slot;
        handle.SetAuxData(copy);
    }
}

bool MoveTupletPart(int32_t dx, int32_t dy)
{
    SELECTIONS* first = FirstMarkedHandle();
    if (!first)
        return false;
    const int32_t entry = int32_t(first->GetKey());
    const int16_t index = TupletIndexOf(*first);
    const int16_t kind = HandleKindOf(*first);
    TupletDef def;
    if (!def.Load(entry, index, nullptr))
        return false;
    const TupletDef loaded = def;
    SelectionList& list = ToolList();
    const int32_t firstIndex = list.IndexOf(first);
    SELECTIONS* block = firstIndex >= kind ? list.GetAt(firstIndex - kind) : nullptr;
    if (!block || HandleKindOf(*block) != kTupletHandleWhole)
        return false;
    // Horizontal moves of the parts only where the definition allows them.
    // Below its notes a tuplet's vertical offsets grow downward (the drawing
    // subtracts them), so a move up the page lowers them there.
    const int32_t x = (def.flag & kTupletHorizontalMoves) ? dx : 0;
    int32_t y = dy;
    if (TupletHandleHasGeometry(*block) && RedrawState().lastDrawnBelow)
        y = -y;
    const auto word = [](int16_t& w, int32_t change) {
        w = int16_t(std::clamp<int32_t>(w + change, INT16_MIN, INT16_MAX));
    };
    const bool together = (def.flag & kTupletRightHookAsLeft) != 0;
    // The handles follow the pointer on the screen whatever the sign of
    // the offsets.
    switch (kind) {
    case kTupletHandleWhole:
        word(def.tupOffX, x);
        word(def.tupOffY, dy);
        for (int32_t k = 0; k < kTupletHandlesPerTuplet; ++k)
            ShiftHandle(block[k], x, dy);
        break;
    case kTupletHandleNumber:
        // The number moves; the bracket, which follows it, stays.
        word(def.tupOffX, x);
        word(def.brackOffX, -x);
        word(def.tupOffY, y);
        word(def.brackOffY, -y);
        ShiftHandle(block[kTupletHandleWhole], x, dy);
        ShiftHandle(block[kTupletHandleNumber], x, dy);
        break;
    case kTupletHandleBracket:
        word(def.brackOffX, x);
        word(def.brackOffY, y);
        for (int32_t k = kTupletHandleBracket; k < kTupletHandlesPerTuplet; ++k)
            ShiftHandle(block[k], x, dy);
        break;
    case kTupletHandleSlope:
        if (def.tuplFlag & kTupletLevel) {
            word(def.brackOffY, y);
        } else {
            word(def.slope, 2 * y);
            word(def.brackOffY, -y);
        }
        ShiftHandle(block[kTupletHandleBracket], 0, -dy);
        ShiftHandle(block[kTupletHandleSlope], 0, dy);
        break;
    case kTupletHandleLeftHook:
        word(def.leftHookExt, x);
        word(def.leftHookLen, y);
        ShiftHandle(block[kTupletHandleLeftHook], x, dy);
        if (together) {
            word(def.rightHookLen, y);
            ShiftHandle(block[kTupletHandleRightHook], 0, dy);
        }
        break;
    case kTupletHandleRightHook:
        word(def.rightHookExt, x);
        word(def.rightHookLen, y);
        ShiftHandle(block[kTupletHandleRightHook], x, dy);
        if (together) {
            word(def.leftHookLen, y);
            ShiftHandle(block[kTupletHandleLeftHook], 0, dy);
        }
        break;
    default:
        return false;
    }
    const bool changed = !(def == loaded);
    def.Save(entry, index, true, 0);
    return changed;
}

int32_t BuildTupletHandlesOfEntry(int32_t entry)
{
    int32_t made = 0;
    for (const Tuplet_Object& report : GetTrackerAuxList().tuplets) {
        if (report.firstEntry == entry && AddTupletHandle(report))
            ++made;
    }
    return made;
}

bool MoveTuplet(int32_t entry, int16_t index, int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return false;
    TupletDef def;
    if (!def.Load(entry, index, nullptr))
        return false;
    if (!(def.flag & kTupletHorizontalMoves))
        dx = 0;
    if (dx == 0 && dy == 0)
        return false;
    const auto clamp = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
    // The bracket is placed from the number's offset: moving that offset
    // moves both; adding the move to the bracket's own offset as well would
    // carry the bracket twice as far.
    def.tupOffX = clamp(def.tupOffX + dx);
    def.tupOffY = clamp(def.tupOffY + dy);
    return def.Save(entry, index, true, 0);
}

bool DeleteTuplet(uint32_t key, int16_t, uint16_t word, uint16_t)
{
    const int32_t entry = int32_t(key);
    const int16_t index = int16_t(word);
    if (!TupletExists(entry, index))
        return false;
    // The cell the tuplet's handles were drawn in, before they go.
    HandleTuplet cell{entry, index, 0, 0};
    if (const SELECTIONS* handle = WholeHandleOf(entry, index))
        cell = TupletOfHandle(*handle);
    ToolList().Clear(true);
    StartUndoEdit(kTupletDeleteUndoId, 0, kTupletToolId, nullptr, 0, nullptr);
    const bool deleted = DeleteEntryTuplet(entry, index);
    // Later tuplets move down one index, so the entry has one left exactly
    // when index 0 is still there.
    if (deleted && !TupletExists(entry, 0)) {
        ENTRYREC record;
        if (LoadEntry(entry, &record) && (record.flags & kEntryStartsTuplet)) {
            record.flags &= ~kEntryStartsTuplet;
            SaveEntry(&record);
        }
    }
    if (deleted && cell.measure > 0)
        RespaceTupletCell(cell.staff, cell.measure);
    EndUndoEdit(0, 0);
    if (deleted)
        RedrawAfterEdit(cell);
    return deleted;
}

bool TupletHandleNudge(int32_t key)
{
    int32_t dx = 0;
    int32_t dy = 0;
    switch (key) {
    case kKeyLeft:
        dx = -1;
        break;
    case kKeyUp:
        dy = 1;
        break;
    case kKeyRight:
        dx = 1;
        break;
    case kKeyDown:
        dy = -1;
        break;
    default:
        return false;
    }
    const SELECTIONS* first = FirstMarkedHandle();
    if (!first)
        return false;
    const HandleTuplet tuplet = TupletOfHandle(*first);
    StartUndoEdit(kTupletNudgeUndoId, 0, kTupletToolId, nullptr, 0, nullptr);
    const bool changed = MoveTupletPart(dx, dy);
    EndUndoEdit(0, 0);
    if (changed) {
        if (tuplet.measure > 0)
            RedrawCell(tuplet.staff, tuplet.measure);
        else
            RedrawViews();
    }
    return changed;
}

int32_t ShowTupletMenu(HWND window, const SELECTIONS& handle, POINT point)
{
    ContextPopupMenu menu;
    TupletDef def;
    if (!menu.Init(window, point, kTupletMenuSubmenu) ||
        !def.Load(int32_t(handle.GetKey()), TupletIndexOf(handle), nullptr))
        return 0;
    for (const TupletStyleItem& item : kTupletStyleItems)
        menu.CheckItem(item.command, TupletNumberStyle(def) == item.style);
    if (window)
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return menu.Track(kTupletContextNone);
}

bool FindTupletAtPoint(POINT point, Tuplet_Object* out)
{
    for (const Tuplet_Object& report : GetTrackerAuxList().tuplets) {
        const RECT r = DeviceRectOf(report);
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
            if (out)
                *out = report;
            return true;
        }
    }
    return false;
}

void InstallTupletToolHandlers()
{
    TupletToolHandlers handlers;
    handlers.activate = Activate;
    handlers.keyDown = KeyDown;
    handlers.menuCommand = MenuCommand;
    handlers.mouseDown = MouseDown;
    handlers.contextMenu = ContextMenu;
    handlers.rightMouseDown = RightMouseDown;
    handlers.selectItem = SelectItem;
    handlers.nudge = TupletHandleNudge;
    handlers.deleteTuplet = DeleteTuplet;
    handlers.contextMenuCommandFor = ContextMenuCommandFor;
    handlers.contextCommand = ContextCommand;
    handlers.dragBegin = DragBegin;
    handlers.dragBy = DragBy;
    handlers.dragEnd = DragEnd;
    SetTupletToolHandlers(handlers);
    TupletToolHooks hooks;
    hooks.itemReference = LookupTupletDisplayKey;
    hooks.drawn = TupletDrawn;
    SetTupletToolHooks(hooks);
}
