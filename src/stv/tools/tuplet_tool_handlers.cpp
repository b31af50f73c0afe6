#include "stv/tools/tuplet_tool_handlers.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/entryrec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/tuplet_report.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_list.h"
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
// The views' hint after a tuplet changed.
constexpr uint32_t kTupletRedrawHint = 16;
// Texts of the context menu.
constexpr int kTupletEditText = 5268;
constexpr int kTupletDeleteText = 5269;

SelectionList& ToolList()
{
    return GetTupletToolGlobals().selection;
}

int16_t TupletIndexOf(const SELECTIONS& item)
{
    return int16_t(GetSelectedTupletWord(item));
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

// The marked tuplets of the tool's list, as (entry, index) pairs.
std::vector<std::pair<int32_t, int16_t>> MarkedTuplets()
{
    std::vector<std::pair<int32_t, int16_t>> marked;
    SelectionList& list = ToolList();
    for (SELECTIONS* item = list.Next(nullptr, true, true); item; item = list.Next(item, true, true)) {
        if (item->itemKind == kTupletHandleKind)
            marked.emplace_back(int32_t(item->GetKey()), TupletIndexOf(*item));
    }
    return marked;
}

// A device distance as VVPU (y turned upwards).
int32_t DeviceToVvpuX(int32_t dx)
{
    return GlobalGState.DevToVvpuX(dx) - GlobalGState.DevToVvpuX(0);
}

int32_t DeviceToVvpuY(int32_t dy)
{
    return -(GlobalGState.DevToVvpuY(dy) - GlobalGState.DevToVvpuY(0));
}

bool MoveMarkedTuplets(int32_t dx, int32_t dy, int32_t undoText)
{
    const auto marked = MarkedTuplets();
    if (marked.empty() || (dx == 0 && dy == 0))
        return false;
    StartUndoEdit(undoText, 0, kTupletToolId, nullptr, 0, nullptr);
    bool moved = false;
    for (const auto& [entry, index] : marked)
        moved = MoveTuplet(entry, index, dx, dy) || moved;
    EndUndoEdit(0, 0);
    if (moved) {
        // The handles follow their tuplets.
        SelectionList& list = ToolList();
        for (SELECTIONS* item = list.Next(nullptr, true, true); item; item = list.Next(item, true, true))
            item->SetPosition(item->pagePoint.x + dx, item->pagePoint.y + dy, 0, 0);
        RedrawViews();
    }
    return moved;
}

// A drag of the marked tuplets: the whole move is applied once, at the
// release, in one undo step.
class TupletMouseDrag : public StvTrackMouse {
public:
    explicit TupletMouseDrag(HWND window) : StvTrackMouse(window) {}

protected:
    bool EndTrack() override
    {
        const int32_t dx = DeviceToVvpuX(current.x - startPoint.x);
        const int32_t dy = DeviceToVvpuY(current.y - startPoint.y);
        MoveMarkedTuplets(dx, dy, kTupletMoveUndoId);
        return StvTrackMouse::EndTrack();
    }
};

bool Activate(LPARAM)
{
    TupletToolGlobals& tool = GetTupletToolGlobals();
    if (!tool.keptSelection)
        ToolList().Clear(false);
    tool.currentEntry = 0;
    SetCurrentTracker(-1);
    return true;
}

bool MouseDown(const TM_MOUSECLICK_DATA& click)
{
    TupletToolGlobals& tool = GetTupletToolGlobals();
    const POINT at{click.x, click.y};
    SelectionList& list = ToolList();
    tool.busy = true;
    SELECTIONS* hit = list.HitTest(at, true);
    if (!hit) {
        Tuplet_Object report;
        if (!FindTupletAtPoint(at, &report)) {
            list.UnmarkAll();
            tool.busy = false;
            return false;
        }
        if (tool.currentEntry != report.firstEntry) {
            list.Clear(false);
            tool.currentEntry = report.firstEntry;
            BuildTupletHandlesOfEntry(report.firstEntry);
        }
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            SELECTIONS* item = list.GetAt(i);
            if (item->GetKey() == uint32_t(report.firstEntry) && TupletIndexOf(*item) == report.tupletIndex)
                hit = item;
        }
        if (!hit) {
            tool.busy = false;
            return false;
        }
    }
    if (click.shift) {
        hit->marked = !hit->marked;
    } else if (!hit->marked) {
        list.UnmarkAll();
        hit->marked = true;
    }
    if (hit->marked) {
        TupletMouseDrag drag(click.window);
        drag.Track(at, 0);
    }
    tool.busy = false;
    return true;
}

bool KeyDown(const TM_KEYDOWN_DATA& key)
{
    if (!(key.keyCode & kVirtualKey))
        return false;
    if (key.keyCode == kKeyDelete) {
        const auto marked = MarkedTuplets();
        if (marked.empty())
            return false;
        for (const auto& [entry, index] : marked)
            DeleteTuplet(uint32_t(entry), 0, uint16_t(index), 0);
        return true;
    }
    const int32_t code = int32_t(key.keyCode);
    if (code >= kKeyLeft && code <= kKeyDown)
        return TupletHandleNudge(code);
    return false;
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
    SELECTIONS* handle = AddTupletHandle(*report);
    if (!handle)
        return false;
    ToolList().UnmarkAll();
    handle->marked = true;
    if (out && out != handle)
        *out = *handle;
    return true;
}

int32_t ContextMenuCommandFor(HWND window, int32_t x, int32_t y)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return kTupletContextNone;
    char text[128];
    AppendMenuA(menu, MF_STRING, kTupletContextEdit,
                LoadStringA(nullptr, kTupletEditText, text, sizeof text) > 0 ? text : "Edit Tuplet...");
    AppendMenuA(menu, MF_STRING, kTupletContextDelete,
                LoadStringA(nullptr, kTupletDeleteText, text, sizeof text) > 0 ? text : "Delete Tuplet");
    const int32_t chosen = int32_t(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, window, nullptr));
    DestroyMenu(menu);
    return chosen != 0 ? chosen : kTupletContextNone;
}

bool ContextCommand(int32_t command)
{
    const auto marked = MarkedTuplets();
    if (marked.empty())
        return false;
    switch (command) {
    case kTupletContextDelete:
        for (const auto& [entry, index] : marked)
            DeleteTuplet(uint32_t(entry), 0, uint16_t(index), 0);
        return true;
    case kTupletContextEdit: {
        const auto [entry, index] = marked.front();
        TupletDef def;
        if (!def.Load(entry, index, nullptr))
            return false;
        bool changed = false;
        if (!RunTupletDefinitionDialog(nullptr, &def, &changed))
            return false;
        if (changed) {
            StartUndoEdit(kTupletDefinitionUndoId, 0, kTupletToolId, nullptr, 0, nullptr);
            def.Save(entry, index, true, 0);
            EndUndoEdit(0, 0);
            RedrawViews();
        }
        return true;
    }
    default:
        return false;
    }
}

bool ContextMenu(const TM_MOUSECLICK_DATA& click)
{
    if (MarkedTuplets().empty())
        return false;
    const int32_t command = ContextMenuCommandFor(click.window, click.x, click.y);
    return command != kTupletContextNone && ContextCommand(command);
}

bool RightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // The button selects the tuplet under it; the menu follows as a
    // context-menu message.
    Tuplet_Object report;
    const POINT at{click.x, click.y};
    if (!ToolList().HitTest(at, true) && !FindTupletAtPoint(at, &report))
        return false;
    if (!ToolList().HitTest(at, true)) {
        TupletToolGlobals& tool = GetTupletToolGlobals();
        ToolList().Clear(false);
        tool.currentEntry = report.firstEntry;
        BuildTupletHandlesOfEntry(report.firstEntry);
    }
    if (SELECTIONS* hit = ToolList().HitTest(at, true)) {
        if (!hit->marked) {
            ToolList().UnmarkAll();
            hit->marked = true;
        }
    }
    return true;
}

bool DragBy(int32_t reportValue, uint16_t word, uint16_t, int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return false;
    const int32_t entry = reportValue != 0 ? reportValue : GetTupletToolGlobals().currentEntry;
    if (entry == 0)
        return false;
    StartUndoEdit(kTupletMoveUndoId, 0, kTupletToolId, nullptr, 0, nullptr);
    const bool moved = MoveTuplet(entry, int16_t(word), DeviceToVvpuX(dx), DeviceToVvpuY(dy));
    EndUndoEdit(0, 0);
    if (moved)
        RedrawViews();
    return true;
}

}  // namespace

SELECTIONS* AddTupletHandle(const Tuplet_Object& report)
{
    SelectionList& list = ToolList();
    SELECTIONS* item = nullptr;
    for (int32_t i = 0; i < list.GetCount() && !item; ++i) {
        SELECTIONS* candidate = list.GetAt(i);
        if (candidate->valid && candidate->itemKind == kTupletHandleKind &&
            candidate->GetKey() == uint32_t(report.firstEntry) && TupletIndexOf(*candidate) == report.tupletIndex)
            item = candidate;
    }
    if (!item)
        item = list.AddItems(1);
    if (!item)
        return nullptr;
    const ERECT r = report.GetRect();
    item->SetKey(uint32_t(report.firstEntry));
    item->itemKind = kTupletHandleKind;
    item->staffWord = report.firstStaff;
    item->extraKeyWords[0] = report.tupletIndex;
    item->extraKeyWords[1] = 0;  // the whole tuplet
    item->SetPosition((r.left + r.right) / 128, (r.top + r.bottom) / 128, 0, 0);
    TUPLET_SEL_AUX_INFO aux;
    aux.entry = report.firstEntry;
    aux.tupletBlock[0] = report.firstStaff;
    aux.tupletBlock[1] = report.tupletIndex;
    aux.tupletBlock[2] = report.firstStaff;
    item->SetAuxData(aux);
    return item;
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
    const auto clamp = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
    def.tupOffX = clamp(def.tupOffX + dx);
    def.tupOffY = clamp(def.tupOffY + dy);
    def.brackOffX = clamp(def.brackOffX + dx);
    def.brackOffY = clamp(def.brackOffY + dy);
    return def.Save(entry, index, true, 0);
}

bool DeleteTuplet(uint32_t key, int16_t, uint16_t word, uint16_t)
{
    const int32_t entry = int32_t(key);
    const int16_t index = int16_t(word);
    if (!TupletExists(entry, index))
        return false;
    StartUndoEdit(kTupletDeleteUndoId, 0, kTupletToolId, nullptr, 0, nullptr);
    const bool deleted = DeleteEntryTuplet(entry, index);
    int16_t next = -1;
    if (deleted && !NextEntryTuplet(entry, &next)) {
        ENTRYREC record;
        if (LoadEntry(entry, &record) && (record.flags & kEntryStartsTuplet)) {
            record.flags &= ~kEntryStartsTuplet;
            SaveEntry(&record);
        }
    }
    EndUndoEdit(0, 0);
    if (deleted) {
        // Later tuplets of the entry move down one index; the handles are
        // made again from the next drawing.
        SelectionList& list = ToolList();
        for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
            const SELECTIONS* item = list.GetAt(i);
            if (item && item->GetKey() == key)
                list.RemoveAt(i);
        }
        RedrawViews();
    }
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
    return MoveMarkedTuplets(dx, dy, kTupletNudgeUndoId);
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
    handlers.dragBy = DragBy;
    SetTupletToolHandlers(handlers);
}
