/*
 * Routes the tool manager's messages for the tuplet tool to a replaceable table of handlers, and
 * runs the dialog that edits a tuplet definition. Most item messages first run the item selector,
 * which turns the item into a selected handle; the step that follows works on that selection. A
 * drag spans three messages and is carried by one heap helper stored in the message record. The
 * selection list, current entry and flags sit in one global shared with the handlers. The dialog
 * works on a copy and writes to the caller's definition only after OK.
 */
#include "stv/tools/tuplet_tool_proc.h"

#include <new>

#include "stv/ui/music_view_services.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/tool_registration.h"
#include "stv/tools/tuplet_tool_handlers.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/tuplet_report.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/winuser.h"

namespace {

TupletToolGlobals g_tupletTool;
// Each entry is tested before it is called, so an empty one makes its message answer false or take
// a default path instead of crashing.
TupletToolHandlers g_tupletHandlers;

// The order must match the lines of kTupletUnitList, because a combo position is turned into a
// unit by its place here, counted from 1.
constexpr int16_t kTupletUnits[] = {2048, 1536, 1024, 768, 512, 384, 256, 192, 128, 64};
constexpr int kTupletUnitCount = int(sizeof kTupletUnits / sizeof kTupletUnits[0]);
constexpr int16_t kTupletUnitFallback = 512;
// Position 5 holds 512, the fallback unit, so the two fallbacks must be changed together.
constexpr int kTupletIndexFallback = 5;

// Items of dialog 63610.
constexpr int kTupletNotesItem = 5;
constexpr int kTupletNotesUnitItem = 6;
constexpr int kTupletReferenceItem = 8;
constexpr int kTupletReferenceUnitItem = 9;

// The callback changes only `edited`, which keeps the caller's definition untouched when the
// dialog is cancelled.
struct TupletDialogData {
    int16_t dialogId = kTupletDefinitionDialogId;
    TupletDef edited;
    TupletDef scratch;
    TupletDef documentDefault;
};

void ClearTupletSelection()
{
    g_tupletTool.selection.Clear(true);
    g_tupletTool.currentEntry = 0;
}

// A null `out` selects the item without handing back its handle. With no selector installed the
// answer is false and `out` stays as the caller made it.
bool RunTupletItemSelector(const ITEMREF& item, SELECTIONS* out)
{
    return g_tupletHandlers.selectItem ? g_tupletHandlers.selectItem(item, out) : false;
}

// Null when the handle carries no auxiliary data or data of another kind, so callers must test the
// result.
const TUPLET_SEL_AUX_INFO* TupletAuxOf(const SELECTIONS& item)
{
    return dynamic_cast<const TUPLET_SEL_AUX_INFO*>(item.GetAuxData());
}

// Leaves the new helper in the record, where the later drag messages find it; TupletItemDragEnd
// deletes it. If allocation fails the record holds null, drag steps answer false and the end has
// nothing to delete.
bool TupletItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& record)
{
    SELECTIONS selected;
    RunTupletItemSelector(record.item, &selected);
    auto* helper = new (std::nothrow) TupletDragHelper(GetSelectedTupletWord(selected), GetSelectedTupletWord2(selected));
    if (helper) {
        // A report of another type leaves reportValue at the helper's initial value.
        if (const auto* tuplet = dynamic_cast<const Tuplet_Object*>(record.item.report))
            helper->reportValue = tuplet->firstEntry;
        helper->entry = int32_t(selected.GetKey());
        if (const TUPLET_SEL_AUX_INFO* aux = TupletAuxOf(selected)) {
            helper->staff = aux->tupletBlock[0];
            helper->measure = aux->measure;
        }
        // Must come after the fields above are filled, since an installed dragBegin handler
        // receives the helper itself and may read them.
        helper->BeginDrag(POINT{record.x, record.y});
    }
    record.dragStrategy = helper;
    record.draggerFlag = 0;
    return true;
}

bool TupletItemDragEnd(TM_ITEM_DRAG_END_DATA& record)
{
    // The drag has to finish before the delete below, because EndDrag runs on the helper. Clearing
    // the record's pointer afterwards keeps a later message from reaching freed memory.
    if (auto* helper = dynamic_cast<TupletDragHelper*>(record.dragStrategy))
        helper->EndDrag(POINT{record.startX, record.startY}, POINT{record.endX, record.endY}, record.moved != 0);
    delete dynamic_cast<TupletDragHelper*>(record.dragStrategy);
    record.dragStrategy = nullptr;
    RunTupletItemSelector(record.item, nullptr);
    return true;
}

// The selector supplies the key and the two words that tell deleteTuplet which tuplet is meant, so
// an item it cannot select ends here with false.
bool TupletItemDelete(const ITEMREF& item)
{
    SELECTIONS selected;
    if (!RunTupletItemSelector(item, &selected))
        return false;
    if (g_tupletHandlers.deleteTuplet)
        g_tupletHandlers.deleteTuplet(selected.GetKey(), selected.staffWord, GetSelectedTupletWord(selected),
                                      GetSelectedTupletWord2(selected));
    return true;
}

INT_PTR TupletDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<TupletDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        // Both lists are filled before a position is set, as an empty combo has no line to select.
        FillComboFromResource(dialog, kTupletNotesUnitItem, kTupletUnitList);
        FillComboFromResource(dialog, kTupletReferenceUnitItem, kTupletUnitList);
        SetDlgItemUShort(dialog, kTupletNotesItem, uint16_t(data->edited.tupNum));
        SetComboSel(dialog, kTupletNotesUnitItem, TupletIndexFromUnit(data->edited.tupSymDur));
        SetDlgItemUShort(dialog, kTupletReferenceItem, uint16_t(data->edited.refNum));
        SetComboSel(dialog, kTupletReferenceUnitItem, TupletIndexFromUnit(data->edited.refDur));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        data->edited.tupNum = int16_t(GetDlgItemUShort(dialog, kTupletNotesItem));
        data->edited.refNum = int16_t(GetDlgItemUShort(dialog, kTupletReferenceItem));
        // Two zero counts leave the units as they were.
        if (data->edited.tupNum != 0 || data->edited.refNum != 0) {
            data->edited.tupSymDur = TupletUnitFromIndex(GetComboSel(dialog, kTupletNotesUnitItem));
            data->edited.refDur = TupletUnitFromIndex(GetComboSel(dialog, kTupletReferenceUnitItem));
        }
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

TupletToolGlobals& GetTupletToolGlobals()
{
    return g_tupletTool;
}

// The caller gets a separate heap copy to own, or null when memory runs out.
SELAUXDATA* TUPLET_SEL_AUX_INFO::Clone() const
{
    return new (std::nothrow) TUPLET_SEL_AUX_INFO(*this);
}

// Data of another kind is refused and leaves this object unchanged; assigning an object to itself
// succeeds without copying.
bool TUPLET_SEL_AUX_INFO::AssignFrom(const SELAUXDATA& other)
{
    const auto* source = dynamic_cast<const TUPLET_SEL_AUX_INFO*>(&other);
    if (!source)
        return false;
    if (source != this)
        *this = *source;
    return true;
}

// Answers 0 when the handle has no tuplet data, which a caller cannot tell from a stored 0.
uint16_t GetSelectedTupletWord(const SELECTIONS& item)
{
    const TUPLET_SEL_AUX_INFO* aux = TupletAuxOf(item);
    return aux ? uint16_t(aux->tupletBlock[1]) : 0;
}

uint16_t GetSelectedTupletWord2(const SELECTIONS& item)
{
    const TUPLET_SEL_AUX_INFO* aux = TupletAuxOf(item);
    return aux ? uint16_t(aux->tupletBlock[2]) : 0;
}

// Replaces the whole table, so a handler left empty in the new one is no longer called.
void SetTupletToolHandlers(const TupletToolHandlers& handlers)
{
    g_tupletHandlers = handlers;
}

const TupletToolHandlers& GetTupletToolHandlers()
{
    return g_tupletHandlers;
}

// An installed handler runs instead of the base class's start, not in addition to it.
bool TupletDragHelper::BeginDrag(POINT start)
{
    return g_tupletHandlers.dragBegin ? g_tupletHandlers.dragBegin(*this, start) : StvDragHelper::BeginDrag(start);
}

bool TupletDragHelper::EndDrag(POINT start, POINT end, bool moved)
{
    return g_tupletHandlers.dragEnd ? g_tupletHandlers.dragEnd(*this) : StvDragHelper::EndDrag(start, end, moved);
}

// A step without movement answers false before the handler is asked.
bool TupletDragHelper::DragBy(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return false;
    return g_tupletHandlers.dragBy ? g_tupletHandlers.dragBy(reportValue, tupletWord, tupletWord2, dx, dy) : false;
}

// `data` is a pointer to a record for most messages, and null then answers false. Activation and
// zoom changes pass a plain number in it instead.
bool TupletToolProc(int32_t message, LPARAM data)
{
    switch (message) {
    case kToolMsgDeactivate:
        // The keep flag spares the list for one deactivation only: it is read here and reset
        // below.
        if (!g_tupletTool.keptSelection)
            g_tupletTool.selection.Clear(true);
        ResetCursorForPoint();
        SetCurrentTracker(-1);
        g_tupletTool.keptSelection = false;
        return true;
    case kToolMsgActivate:
        // Set before the handler runs, so the handler already sees the flag for this activation.
        g_tupletTool.keptSelection = data == kTupletKeepSelectionActivation;
        return g_tupletHandlers.activate ? g_tupletHandlers.activate(data) : false;
    case kToolMsgKeyDown:
        return data && g_tupletHandlers.keyDown ? g_tupletHandlers.keyDown(*reinterpret_cast<const TM_KEYDOWN_DATA*>(data))
                                                : false;
    case kTupletMsgLayerChanged:
    case kTupletMsgViewMoved:
        ClearTupletSelection();
        return true;
    case kToolMsgMenuCommand:
        return data && g_tupletHandlers.menuCommand
                   ? g_tupletHandlers.menuCommand(*reinterpret_cast<const TM_MENU_DATA*>(data))
                   : false;
    case kToolMsgMouseDown:
        return data && g_tupletHandlers.mouseDown
                   ? g_tupletHandlers.mouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(data))
                   : false;
    case kToolMsgContextMenu:
        return data && g_tupletHandlers.contextMenu
                   ? g_tupletHandlers.contextMenu(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(data))
                   : false;
    case kTupletMsgEditItem:
        return data ? RunTupletItemSelector(*reinterpret_cast<const ITEMREF*>(data), nullptr) : false;
    case kToolMsgItemDragBegin:
        return data ? TupletItemDragBegin(*reinterpret_cast<TM_ITEM_DRAG_BEGIN_DATA*>(data)) : false;
    case kToolMsgItemDrag: {
        if (!data)
            return false;
        const auto& record = *reinterpret_cast<const TM_ITEM_DRAG_DATA*>(data);
        auto* helper = dynamic_cast<TupletDragHelper*>(record.dragStrategy);
        return helper ? helper->DragBy(record.deltaX, record.deltaY) : false;
    }
    case kToolMsgItemDragEnd:
        return data ? TupletItemDragEnd(*reinterpret_cast<TM_ITEM_DRAG_END_DATA*>(data)) : false;
    case kToolMsgItemNudge: {
        if (!data)
            return false;
        const auto& record = *reinterpret_cast<const TM_ITEM_NUDGE_DATA*>(data);
        // The selector goes first because the nudge handler is given only the key and must find
        // its target in the selection.
        const bool found = RunTupletItemSelector(record.item, nullptr);
        if (g_tupletHandlers.nudge)
            g_tupletHandlers.nudge(record.key);
        return found;
    }
    case kTupletMsgItemDelete:
        return data ? TupletItemDelete(*reinterpret_cast<const ITEMREF*>(data)) : false;
    case kToolMsgItemContextMenuDisplay: {
        if (!data)
            return false;
        auto& record = *reinterpret_cast<TM_ITEM_CONTEXTMENU_DISPLAY_DATA*>(data);
        // Selecting first matters here too: the menu handler receives a window and a point, but no
        // item.
        if (!RunTupletItemSelector(record.item, nullptr))
            return false;
        record.chosenCommand = g_tupletHandlers.contextMenuCommandFor
                                   ? g_tupletHandlers.contextMenuCommandFor(record.window, record.x, record.y)
                                   : kItemContextMenuNone;
        return true;
    }
    case kToolMsgItemContextMenuCommand: {
        if (!data)
            return false;
        const auto& record = *reinterpret_cast<const TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(data);
        if (!RunTupletItemSelector(record.item, nullptr))
            return false;
        if (g_tupletHandlers.contextCommand)
            g_tupletHandlers.contextCommand(record.command);
        return true;
    }
    case kToolMsgMouseMove: {
        if (!data)
            return false;
        const POINT point = *reinterpret_cast<const POINT*>(data);
        return SetCursorForPoint(point, true, &g_tupletTool.selection, false);
    }
    case kToolMsgEndItemRedraw:
        if (!g_tupletTool.busy)
            g_tupletTool.selection.Draw(nullptr, nullptr, false);
        return true;
    case kTupletMsgZoomChanged:
        // Adding 0.5 rounds the view's percentage to the nearest whole number: 99.6 counts as 100,
        // so a message carrying 100 keeps the selection while 150 clears it.
        if (int32_t(GetCurrentViewPercent() + 0.5f) != int32_t(data))
            ClearTupletSelection();
        return true;
    case kToolMsgRightMouseDown:
        return data && g_tupletHandlers.rightMouseDown
                   ? g_tupletHandlers.rightMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(data))
                   : false;
    default:
        return false;
    }
}

void RegisterTupletToolProc(SCStvToolManager& manager)
{
    manager.RegisterToolProc(kTupletToolId, &TupletToolProc);
    InstallTupletToolHandlers();
}

int16_t TupletUnitFromIndex(int index)
{
    if (index < 1 || index > kTupletUnitCount)
        return kTupletUnitFallback;
    return kTupletUnits[index - 1];
}

// The inverse of TupletUnitFromIndex for listed units: 384 gives 6, and 6 gives 384. An unlisted
// unit such as 96 gives 5, which reads back as 512.
int TupletIndexFromUnit(int16_t unit)
{
    for (int i = 0; i < kTupletUnitCount; ++i)
        if (kTupletUnits[i] == unit)
            return i + 1;
    return kTupletIndexFallback;
}

bool RunTupletDefinitionDialog(HWND parent, TupletDef* def, bool* changed)
{
    // Set at once so that every early return leaves a defined answer.
    if (changed)
        *changed = false;
    if (!def)
        return false;
    TupletDialogData data;
    data.edited = *def;
    data.scratch.Clear();
    data.documentDefault = DefaultTupletDef;
    const bool ok = RunDialogBoxBool(kTupletDefinitionDialogId, TupletDialogCallback, parent, &data, nullptr);
    if (!ok)
        return false;
    // Compared before the copy below overwrites `*def`, after which both sides would be equal.
    // Only the four values the dialog edits count.
    if (changed)
        *changed = data.edited.tupNum != def->tupNum || data.edited.tupSymDur != def->tupSymDur ||
                   data.edited.refNum != def->refNum || data.edited.refDur != def->refDur;
    *def = data.edited;
    SaveDocumentOptions();
    // Reached only after OK, so cancelling adds no undo step. A return placed between here and
    // EndUndoEdit would leave the step open.
    StartUndoEdit(kTupletDefinitionUndoId, 0, 0, nullptr, 0, nullptr);
    SetDefaultTupletDef(data.documentDefault);
    SaveDocumentOptions();
    EndUndoEdit(1, 0);
    return true;
}

STV_REGISTER_TOOL_PROCS(TupletToolProc, 20, kToolProcsWithMainFrame)
{
    RegisterTupletToolProc(manager);
}
