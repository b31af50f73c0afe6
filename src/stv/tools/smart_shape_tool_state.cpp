/*
 * Runs the smart shape tool from the messages the tool manager sends it. SmartShapeToolProc routes
 * keys, menu commands, mouse moves, drags and redraws to the functions above it, which work on the
 * single SmartShapeToolState in SmartShapeTool.state and on the shared selection list. Activation
 * creates that state and deactivation ends any open edit and deletes it, so other messages are
 * refused in between. Several operations split on editMode: with a shape open they act on its
 * working copy, otherwise on the marked handles. Messages about a page item first open the item's
 * shape through SelectShapeOfItem.
 */
#include "stv/tools/smart_shape_tool_state.h"

#include <algorithm>
#include <new>
#include <vector>

#include "stv/shapetools/smart_shape_edit_drawing.h"
#include "stv/shapetools/smart_shape_edit_lists.h"
#include "stv/shapetools/whole_shape_drag.h"
#include "velmar/services/view_services.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/smart_shape_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/tool_registration.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/expressions/metatools.h"
#include "velmar/options/slur_options.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/music_window.h"
#include "mfc/afxwin.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

SmartShapeToolGlobals SmartShapeTool;

namespace {

// The key constants carry kVirtualKeyCodeBit because they are compared whole with the message's
// keyCode; a bare virtual key number would not match.
constexpr uint32_t kSsToolKeyBackspace = kVirtualKeyCodeBit | 0x08;
constexpr uint32_t kSsToolKeyTab = kVirtualKeyCodeBit | 0x09;
constexpr int32_t kSsToolResetUndoId = IDS_SS_TOOL_RESET_UNDO;
constexpr int32_t kSsToolLyricResetUndoId = IDS_LYRIC_SHAPE_RESET_UNDO;
constexpr uint32_t kSsToolKeyEscape = kVirtualKeyCodeBit | 0x1B;
constexpr uint32_t kSsToolKeyDelete = kVirtualKeyCodeBit | 0x2E;
constexpr uint32_t kSsToolKeyEnter = kVirtualKeyCodeBit | 0x0D;
// Tool messages of the lyric window.
constexpr int32_t kSsToolMsgAttachToLyricWindow = 49;
constexpr int32_t kSsToolMsgResumeInLyricWindow = 50;
constexpr int32_t kSsToolMsgHideFeedback = 51;
constexpr int32_t kSsToolMsgBeginItemRedraw = 60;
constexpr int32_t kSsToolActivateHosted = 2;
constexpr int32_t kSsToolMsgSelectAll = 38;
constexpr int32_t kSsToolMsgItemDelete = 45;
constexpr int32_t kSsToolNudgeUndoId = IDS_SS_NUDGE_UNDO;
constexpr uint32_t kSsToolNudgeViewsHint = 16;

// A smart-shape handle's fields as the tool reads them.
int32_t ItemShape(const SELECTIONS& item) { return item.keyHigh; }
// The selection record's general fields are reused here: staffWord holds the handle kind, not a
// staff, and the second extra key word holds the system. The first extra key word is the centre
// shape number that BeginEdit takes.
int32_t ItemHandleKind(const SELECTIONS& item) { return item.staffWord; }
int32_t ItemSystem(const SELECTIONS& item) { return item.extraKeyWords[1]; }

SelectionList* Selections()
{
    return GetSelectionList();
}

constexpr int32_t kSsToolMsgEditItem = 39;
// The context command that asks for the handles afresh.
constexpr int32_t kSsRefreshHandlesCommand = 15153;
// The tool's own accelerator table and the keys it holds.
constexpr UINT kSsAcceleratorTable = 0x646;

HACCEL SsAccelerators()
{
    // The static initialiser runs on the first call only, and the registrations come before the
    // load so that the table contains them. A failed load stays null, which the message handler
    // tests for.
    static HACCEL table = [] {
        // The slur placement choices on Ctrl+Shift: Up over, Down under,
        // A automatic.
        StvRegisterAccelerator(kSsAcceleratorTable, FVIRTKEY | FCONTROL | FSHIFT, VK_UP, 24009);
        StvRegisterAccelerator(kSsAcceleratorTable, FVIRTKEY | FCONTROL | FSHIFT, VK_DOWN, 24010);
        StvRegisterAccelerator(kSsAcceleratorTable, FVIRTKEY | FCONTROL | FSHIFT, 'A', 24008);
        return LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kSsAcceleratorTable));
    }();
    return table;
}

// The drag strategy of a record when it is the tool's.
SegmentDragHelper* SsSegmentHelper(StvDragHelper* strategy)
{
    // Null for a null strategy and for one of another type, so callers need just one test.
    return dynamic_cast<SegmentDragHelper*>(strategy);
}

}  // namespace

void RememberShape(int16_t shape, int16_t centerShape, int16_t system)
{
    SmartShapeTool.resume.shape = shape;
    SmartShapeTool.resume.centerShape = centerShape;
    // A negative system means the caller has none to give, and the one remembered earlier stays.
    if (system >= 0)
        SmartShapeTool.resume.system = system;
}

int16_t GetRememberedShapeId()
{
    return SmartShapeTool.resume.shape;
}

void ForgetRememberedShape()
{
    SmartShapeTool.resume = SmartShapeResumeRecord{};
}

bool ActivateSmartShapeTool()
{
    // A repeated activation starts from a fresh state; on the first one the pointer is null and
    // the delete does nothing.
    delete SmartShapeTool.state;
    SmartShapeTool.state = new (std::nothrow) SmartShapeToolState();
    if (!SmartShapeTool.state)
        return false;
    if (SelectionList* list = Selections())
        list->Clear(!SmartShapeTool.hosted);
    // Back in the lyric window of another document (or of one given the
    // number of the closed one it was left in), the shape to resume is no
    // longer there.
    if (SmartShapeTool.lyricWindow && SmartShapeTool.savedDocument != CurrentDocumentIdentity())
        SmartShapeTool.resume = SmartShapeResumeRecord();
    SetCurrentTracker(-1);
    // The rectangle is zeroed first so that it is empty, not stale, when there is no music view.
    SmartShapeTool.clientRect = RECT{0, 0, 0, 0};
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        GetClientRect(view, &SmartShapeTool.clientRect);
    return true;
}

bool DeactivateSmartShapeTool()
{
    // Already inactive counts as success, so a second call does no harm.
    if (!SmartShapeTool.state)
        return true;
    // The edit is ended first, while the state and the selection list it works with still exist.
    SmartShapeTool.state->EndEdit(true);
    if (SmartShapeTool.lyricWindow) {
        // In the lyric window the list is left alone and the document is noted instead. The next
        // activation compares the two identities and drops the resume record when they differ.
        SmartShapeTool.savedDocument = CurrentDocumentIdentity();
    } else if (SelectionList* list = Selections()) {
        list->Clear(!SmartShapeTool.hosted);
    }
    // The tool's cursor goes: the arrow, and no staff cell is current.
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        SetWindowCursor(view, LoadCursorA(nullptr, IDC_ARROW));
    SetCurrentTracker(-1);
    ResetCursorForPoint();
    delete SmartShapeTool.state;
    // The null pointer is what makes SmartShapeToolProc refuse further messages until the next
    // activation.
    SmartShapeTool.state = nullptr;
    return true;
}

void RemoveShapeSelections(SelectionList& list, int32_t shape)
{
    // Walks from the end because RemoveAt shifts the later items down; going forward would skip
    // the item after each one removed. A `shape` of -1 removes the handles of all shapes.
    for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
        const SELECTIONS& item = list[i];
        if (shape == -1 || ItemShape(item) == shape)
            list.RemoveAt(i);
    }
}

bool TabToNextSmartShapeItem(SelectionList& list, bool backwards)
{
    SmartShapeToolState* state = SmartShapeTool.state;
    if (!state || !state->editMode)
        return TabToNextCentreHandle(list, backwards);
    // While a shape is open, Tab walks the handles of its segment in list
    // order and makes the chosen one the active handle.
    std::vector<int32_t> order;
    // `at` is a position in `order`, not in the list: the first marked handle of the segment, or
    // -1 when none is marked.
    int32_t at = -1;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const SELECTIONS& item = list[i];
        // An item of kind 0 ends the walk, here and in the other loops over the list.
        if (item.itemKind == 0)
            break;
        if (!item.valid || ItemShape(item) != state->current.shapeNumber ||
            ItemSystem(item) != state->current.systemRecord.system)
            continue;
        if (item.marked && at < 0)
            at = int32_t(order.size());
        order.push_back(i);
    }
    // A segment without handles leaves the marks and the active end as they were.
    if (order.empty())
        return false;
    const auto n = int32_t(order.size());
    // Wraps at both ends. With four handles, forward from 3 gives (3 + 1) % 4 = 0 and backwards
    // from 0 gives (0 + 3) % 4 = 3; adding n - 1 instead of subtracting 1 keeps the left side from
    // going negative. With none marked, Tab starts at the first handle and its reverse at the
    // last.
    const int32_t next = at < 0 ? (backwards ? n - 1 : 0) : (at + (backwards ? n - 1 : 1)) % n;
    for (const int32_t index : order)
        list[index].marked = false;
    list[order[size_t(next)]].marked = true;
    // The state keeps its own note of the active handle, which has to agree with the mark just
    // set.
    state->current.activeEnd = ItemHandleKind(list[order[size_t(next)]]);
    return true;
}

bool ResetSmartShapeAdjustments()
{
    SmartShapeToolState* state = SmartShapeTool.state;
    bool changed = false;
    // Both branches run inside this one undo edit, so no path may return before EndUndoEdit.
    StartUndoEdit(SmartShapeTool.lyricWindow ? kSsToolLyricResetUndoId : kSsToolResetUndoId, 0, kSmartShapeToolFamily, nullptr, 0,
                  nullptr);
    if (state && state->editMode) {
        SSEDIT& working = state->current;
        // The record is saved only when ResetAdjustments reports a change, and the result tells
        // the caller whether anything was reset.
        if (working.record.ResetAdjustments()) {
            working.record.Save(working.shapeNumber, false, 0);
            changed = true;
        }
    } else if (SelectionList* list = Selections()) {
        // A shape can have a marked body handle in more than one system; this list makes sure its
        // record is loaded and reset once.
        std::vector<int32_t> done;
        for (const SELECTIONS& item : *list) {
            if (item.itemKind == 0)
                break;
            if (!item.valid || !item.marked || ItemHandleKind(item) != kSsHandleBody)
                continue;
            const int32_t shape = ItemShape(item);
            if (std::find(done.begin(), done.end(), shape) != done.end())
                continue;
            done.push_back(shape);
            SMARTSHAPE record;
            // A record that fails to load is passed over, and the remaining shapes are still
            // handled.
            if (record.Load(uint16_t(shape)) && record.ResetAdjustments()) {
                record.Save(uint16_t(shape), false, 0);
                changed = true;
            }
        }
    }
    EndUndoEdit(0, 0);
    return changed;
}

// True means the key was taken, even when it had nothing to act on; Backspace returns true whether
// or not a shape was reset. Arrow keys go on to NudgeSmartShapes, and other keys are left to the
// caller.
bool SmartShapeToolKeyDown(const TM_KEYDOWN_DATA& key)
{
    // A keystroke that defines a metatool is taken; the tool keeps no
    // metatools of its own, so nothing changes.
    if (IsMetatoolKeystroke(key))
        return true;
    SmartShapeToolState* state = SmartShapeTool.state;
    switch (key.keyCode) {
    case kSsToolKeyBackspace:
        ResetSmartShapeAdjustments();
        return true;
    case kSsToolKeyTab: {
        SelectionList* list = Selections();
        if (list)
            TabToNextSmartShapeItem(*list, key.shift != 0);
        return true;
    }
    case kSsToolKeyDelete:
        if (state)
            state->DeleteSelectedShapes();
        return true;
    case kSsToolKeyEnter:
        // The first marked handle's shape is opened in its system.
        if (state && !state->editMode) {
            if (SelectionList* list = Selections()) {
                // The loop leaves exactly one mark: the first valid marked handle keeps its own,
                // and the items around it lose theirs.
                SELECTIONS* first = nullptr;
                for (SELECTIONS& item : *list) {
                    if (item.itemKind == 0)
                        break;
                    if (item.valid && item.marked && !first)
                        first = &item;
                    else
                        item.marked = false;
                }
                if (first) {
                    // The numbers are copied out before EndEdit and BeginEdit run, so nothing
                    // relies on the pointer into the list across those calls. Whichever handle was
                    // marked, the edit opens on the body handle.
                    const auto shape = int16_t(ItemShape(*first));
                    const auto centre = first->extraKeyWords[0];
                    const auto system = int16_t(ItemSystem(*first));
                    state->EndEdit(true);
                    state->BeginEdit(shape, centre, system, kSsHandleBody);
                    state->MarkActiveHandle();
                }
            }
        }
        return true;
    case kSsToolKeyEscape:
        if (state && state->editMode) {
            if (SelectionList* list = Selections()) {
                // Only the body handle of the edited segment stays marked.
                for (SELECTIONS& item : *list) {
                    if (item.itemKind == 0)
                        break;
                    item.marked = ItemShape(item) == state->current.shapeNumber &&
                                  ItemSystem(item) == state->current.systemRecord.system &&
                                  ItemHandleKind(item) == kSsHandleBody;
                }
            }
            // This follows the marking loop because the loop compares items with state->current,
            // the edit that is being ended.
            state->EndEdit(true);
        }
        return true;
    default:
        if (IsArrowKeyCode(int32_t(key.keyCode)))
            return NudgeSmartShapes(int32_t(key.keyCode));
        return false;
    }
}

// With a shape open, one handle of it moves; otherwise each marked body handle moves its shape in
// its own system. False is returned only when the state or the list is absent.
bool NudgeSmartShapes(int32_t key)
{
    SmartShapeToolState* state = SmartShapeTool.state;
    SelectionList* list = Selections();
    if (!state || !list)
        return false;
    if (state->editMode) {
        // A word extension moves by its right end.
        if (state->current.record.GetShapeType() == kSmartShapeWordExtension) {
            state->NudgeHandle(kSsHandleRightEnd, key, nullptr);
            return true;
        }
        // The first marked handle of the shape says what moves; with none
        // marked nothing does.
        SmartShapeAuxData aux;
        // 0 stands for no marked handle found. The aux data is copied along with the kind, since
        // NudgeHandle takes the handle's direction and scales from it.
        int32_t kind = 0;
        for (const SELECTIONS& item : *list) {
            if (item.itemKind == 0)
                break;
            if (item.valid && item.marked && ItemShape(item) == state->current.shapeNumber) {
                kind = ItemHandleKind(item);
                item.CopyAuxDataTo(aux);
                break;
            }
        }
        // The arrow key still counts as taken, so it does not reach the default handling while a
        // shape is open.
        if (kind == 0)
            return true;
        StartUndoEdit(kSsToolNudgeUndoId, 0, kSmartShapeToolFamily, nullptr, 0, nullptr);
        state->NudgeHandle(kind, key, &aux);
        EndUndoEdit(0, 0);
        return true;
    }
    StartUndoEdit(kSsToolNudgeUndoId, 0, kSmartShapeToolFamily, nullptr, 0, nullptr);
    {
        const NUDGEDELTA step = NUDGEDELTA::FromArrowKey(key);
        // The targets are gathered before the first move, so the walk does not depend on what
        // moving a shape does to the list. Pairs are kept per system: a shape with marked body
        // handles in systems 2 and 3 is moved once in each.
        std::vector<std::pair<int32_t, int32_t>> moved;
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            const SELECTIONS item = (*list)[i];
            if (item.itemKind == 0)
                break;
            if (!item.valid || !item.marked || ItemHandleKind(item) != kSsHandleBody)
                continue;
            moved.emplace_back(ItemShape(item), ItemSystem(item));
        }
        for (const auto& [shape, system] : moved)
            MoveShapeInSystem(int16_t(shape), int16_t(system), step, true);
    }
    // All the moves share one undo edit, so a single undo takes back the whole step.
    EndUndoEdit(0, 0);
    UpdateDocumentViews(kSsToolNudgeViewsHint);
    return true;
}

// Codes -1 and 1 leave the cursor alone and 0 gives the arrow. The two system cursor numbers are
// loaded from Windows, and any other code is taken as a cursor id in the program's resource
// library.
void SetSmartShapeCursor(int32_t code)
{
    // The move cursors are the system's; the others are the program's own.
    constexpr int32_t kWestEastCursor = 32644;
    constexpr int32_t kMoveAllCursor = 32646;
    HCURSOR cursor = nullptr;
    switch (code) {
    case -1:
    case 1:
        // The tool keeps no default cursor of its own.
        return;
    case 0:
        cursor = LoadCursorA(nullptr, IDC_ARROW);
        break;
    case kWestEastCursor:
    case kMoveAllCursor:
        cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(code));
        break;
    default:
        cursor = StvLoadModuleCursor(ResourceLibraryHandle, code);
        break;
    }
    // When loading fails, the present cursor stays.
    if (cursor)
        SetCursor(cursor);
}

// True means a cursor was chosen here; on false the mouse-move handler falls back to
// SetCursorForPoint.
bool UpdateSmartShapeCursor(POINT point)
{
    const SmartShapeToolState* state = SmartShapeTool.state;
    if (!state)
        return false;
    int32_t extra = -1;
    const int32_t kind = state->HandleCursorAt(point, GetModifierKeyState(1), GetModifierKeyState(7), &extra);
    if (kind != 0) {
        const int32_t id = SmartShapeToolState::CursorIdForHandle(kind, extra);
        // A handle without a cursor of its own ends the search here, without trying the attachment
        // cursors.
        if (id == -1)
            return false;
        SetSmartShapeCursor(id);
        return true;
    }
    // Over no handle: the cursor says what a click would attach the current
    // sub-tool's shape to.
    constexpr int32_t kEntryAttachCursor = 30;
    constexpr int32_t kNoteAttachCursor = 31;
    ShapeKindChoice choice;
    // Tool 0 asks for the current sub-tool, or a held key's kind, as a click would. The side is
    // fixed because only the attachment mode is taken from the choice.
    GetShapeKindForTool(choice, true, 0, 0);
    const int32_t mode = GetAttachMode(choice);
    if (mode == kSsAttachEntry) {
        SetSmartShapeCursor(kEntryAttachCursor);
        return true;
    }
    if (mode == kSsAttachNote) {
        SetSmartShapeCursor(kNoteAttachCursor);
        return true;
    }
    // Measure and lyric attachment have no special cursor.
    return false;
}

bool SmartShapeToolMouseMove(POINT point)
{
    if (UpdateSmartShapeCursor(point))
        return true;
    return SetCursorForPoint(point, false, nullptr, false);
}

bool HandleSmartShapeMenuCommand(int32_t command)
{
    // These three commands are taken without doing anything.
    if (command == 53122 || command == 53123 || command == 53124)
        return true;
    const int32_t choice = SlurPlacementFromCommand(command);
    // The range test narrows what SlurPlacementFromCommand accepts: 15165 maps to choice 2 there
    // but is refused here, because it lies outside 24008 to 24011.
    if (command < 24008 || command > 24011 || choice == 0)
        return false;
    const SmartShapeToolState* state = SmartShapeTool.state;
    SelectionList* list = Selections();
    const bool anyMarked = list && list->GetSelectionCount(0, true) > 0;
    // The default setting changes only when there is nothing to apply the command to: no open
    // shape and no marked item.
    if (state && !state->editMode && !anyMarked) {
        // The setting new slurs are made with.
        StartUndoEdit(kSsSlurSettingUndoId, 0, kSmartShapeToolFamily, nullptr, 0, nullptr);
        // Menu choices and stored directions are numbered differently: 2 (over) becomes 1, 3
        // (under) becomes -1 and 1 (automatic) becomes 0. Choice 4 has no stored direction and
        // leaves the setting as it is.
        if (choice == 2)
            SetDefaultSlurDirection(1);
        else if (choice == 3)
            SetDefaultSlurDirection(-1);
        else if (choice == 1)
            SetDefaultSlurDirection(0);
        SaveDefaultSlurDirection();
        EndUndoEdit(0, 0);
        return true;
    }
    // The direction of the open shape, or of every marked shape.
    StartUndoEdit(kSsDragUndoId, 0, kSmartShapeToolFamily, nullptr, 0, nullptr);
    if (state && state->editMode) {
        SmartShapeTool.state->SetEditedShapeDirection(choice);
    } else if (list) {
        // Collected first, so that changing a shape's direction cannot disturb the walk over the
        // list.
        std::vector<std::pair<int32_t, int32_t>> marked;
        for (const SELECTIONS& item : *list) {
            if (item.itemKind == 0)
                break;
            if (item.valid && item.marked && ItemHandleKind(item) == kSsHandleBody)
                marked.emplace_back(ItemShape(item), ItemSystem(item));
        }
        for (const auto& [shape, system] : marked)
            SetShapeDirection(int16_t(shape), int16_t(system), choice);
    }
    EndUndoEdit(0, 0);
    UpdateDocumentViews(0);
    return true;
}

// Closes any open edit and opens the item's shape on its body handle. The result is true in every
// case, even when nothing was opened, so callers look at editMode instead.
bool SelectShapeOfItem(const ITEMREF& item, SELECTIONS* out)
{
    SmartShapeToolState* state = SmartShapeTool.state;
    const auto* shape = dynamic_cast<const Smartshape_Object*>(item.report);
    // The cast gives null for a null report and for an item that is not a smart shape; either way
    // the present edit stays as it is.
    if (!state || !shape)
        return true;
    state->EndEdit(true);
    state->BeginEdit(int16_t(shape->shapeId), shape->centreKey, shape->system, kSsHandleBody);
    state->MarkActiveHandle();
    if (out) {
        if (SelectionList* list = Selections())
            for (const SELECTIONS& candidate : *list) {
                if (candidate.itemKind == 0)
                    break;
                // `out` receives a copy of the first marked handle of the shape and is left
                // untouched when there is none.
                if (candidate.valid && candidate.marked && ItemShape(candidate) == shape->shapeId) {
                    *out = candidate;
                    break;
                }
            }
    }
    return true;
}

bool SmartShapeItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& record)
{
    SelectShapeOfItem(record.item, nullptr);
    SmartShapeToolState* state = SmartShapeTool.state;
    if (!state || !state->editMode)
        return false;
    // The break records are set up before the helper is made, so the drag starts with them in
    // place.
    state->current.InitBreakRecords();
    auto* helper = new (std::nothrow) SegmentDragHelper(state);
    if (!helper)
        return false;
    // Until BeginDrag succeeds the helper belongs to this function and is deleted on failure.
    // Afterwards record.dragStrategy carries it until SmartShapeItemDragEnd deletes it.
    if (!helper->BeginDrag(POINT{record.x, record.y})) {
        delete helper;
        return false;
    }
    record.dragStrategy = helper;
    return true;
}

bool SmartShapeItemDrag(const TM_ITEM_DRAG_DATA& record, StvDragHelper* strategy)
{
    SegmentDragHelper* helper = SsSegmentHelper(strategy);
    if (!helper)
        return false;
    // A step that moves nothing is taken as done.
    if (record.deltaX == 0 && record.deltaY == 0)
        return true;
    // The deltas count from the helper's last point, not from where the drag began: at (100, 50) a
    // step of (3, -2) goes to (103, 48).
    const POINT to{helper->currentPoint.x + record.deltaX, helper->currentPoint.y + record.deltaY};
    return helper->Drag(to);
}

bool SmartShapeItemDragEnd(TM_ITEM_DRAG_END_DATA& record)
{
    if (SegmentDragHelper* helper = SsSegmentHelper(record.dragStrategy)) {
        // Both must agree that something moved; a drag that ends without movement is not
        // committed, and EndDrag is told so.
        const bool moved = helper->changed && record.moved != 0;
        if (moved && SmartShapeTool.state)
            SmartShapeTool.state->current.Commit(false);
        helper->EndDrag(POINT{record.startX, record.startY}, POINT{record.endX, record.endY}, moved);
        delete helper;
    }
    // Cleared so the record does not keep a pointer to the deleted helper.
    record.dragStrategy = nullptr;
    return true;
}

namespace {

// How deep the tool is in handling a press of the mouse. The view may be
// painted from inside the press's drag loops; the handles are the press's
// to show then, and a paint leaves them as they are.
int32_t pressDepth = 0;

// Counts the press for as long as it lives, so every way out of the handler lowers the depth
// again. A counter, unlike a flag, stays right if one press is handled inside another.
struct PressScope {
    PressScope() { ++pressDepth; }
    ~PressScope() { --pressDepth; }
    PressScope(const PressScope&) = delete;
    PressScope& operator=(const PressScope&) = delete;
};

}  // namespace

bool SmartShapeToolProc(int32_t message, LPARAM value)
{
    // These three messages create the state, so they alone may arrive without one. The cases below
    // can therefore use SmartShapeTool.state without testing it.
    if (!SmartShapeTool.state && message != kToolMsgActivate && message != kSsToolMsgAttachToLyricWindow &&
        message != kSsToolMsgResumeInLyricWindow)
        return false;
    switch (message) {
    case kToolMsgAdjustMenus:
    case kToolMsgToolButtonClick:
    case kToolMsgToolButtonDoubleClick:
    case kSsToolMsgHideFeedback:
        return true;
    case kSsToolMsgBeginItemRedraw:
        // The view's paint draws the page without handles, and its end
        // shows them again where they are then: they go from the window
        // first, what they hid put back where the paint does not reach.
        if (pressDepth == 0)
            EraseSelections();
        return true;
    case kToolMsgDeactivate:
        return DeactivateSmartShapeTool();
    case kToolMsgActivate:
        // Both flags are set before activation because ActivateSmartShapeTool reads them: `hosted`
        // when it clears the list, `lyricWindow` when it decides whether the shape to resume still
        // applies.
        SmartShapeTool.hosted = value == kSsToolActivateHosted ? 1 : 0;
        SmartShapeTool.lyricWindow = 0;
        return ActivateSmartShapeTool();
    case kSsToolMsgAttachToLyricWindow:
    case kSsToolMsgResumeInLyricWindow:
        // The lyric window always counts as hosting the tool, whatever value the message carries.
        SmartShapeTool.hosted = 1;
        SmartShapeTool.lyricWindow = 1;
        return ActivateSmartShapeTool();
    case kToolMsgKeyDown:
        return value ? SmartShapeToolKeyDown(*reinterpret_cast<const TM_KEYDOWN_DATA*>(value)) : false;
    case kToolMsgPreTranslateKey: {
        if (!value)
            return false;
        const auto& key = *reinterpret_cast<const TM_KEYDOWN_DATA*>(value);
        // Escape is claimed only while a shape is open, so otherwise it keeps its usual meaning
        // for the window.
        return key.keyCode == kSsToolKeyEscape && SmartShapeTool.state->editMode != 0;
    }
    case kToolMsgMenuCommand:
        return value ? HandleSmartShapeMenuCommand(reinterpret_cast<const TM_MENU_DATA*>(value)->command) : false;
    case kToolMsgMouseDown: {
        // The scope outlasts OnMouseDown, so a paint arriving from inside its drag loops finds
        // pressDepth above 0 and neither erases nor draws the handles.
        const PressScope press;
        return value ? SmartShapeTool.state->OnMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(value)) : false;
    }
    case kToolMsgRightMouseDown:
        return value ? SmartShapeTool.state->OnRightMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(value))
                     : false;
    case kToolMsgContextMenu:
        return SmartShapeTool.state->OnContextMenu(reinterpret_cast<const void*>(value));
    case kToolMsgItemContextMenuDisplay:
        return SmartShapeTool.state->OnItemContextMenuDisplay(reinterpret_cast<const void*>(value)) != kSsNoCommand;
    case kSsToolMsgSelectAll:
        SmartShapeTool.state->SelectAll();
        return true;
    case kSsToolMsgItemDelete:
        // The item's shape is the one deleted; an item that names no smart
        // shape leaves the message to the default handling.
        if (value)
            SelectShapeOfItem(*reinterpret_cast<const ITEMREF*>(value), nullptr);
        if (!SmartShapeTool.state->editMode)
            return false;
        SmartShapeTool.state->DeleteSelectedShapes();
        return true;
    case kToolMsgEndItemRedraw:
        // Handles are refreshed before they are drawn, so the ones shown match the page just
        // painted.
        SmartShapeTool.state->RefreshAllHandles();
        // The shape being edited is drawn again as it is now, over what the
        // view drew of its stored record, with its handles and its mark.
        if (SmartShapeTool.state->editMode) {
            DrawInAllSystems(SmartShapeTool.state->current, !SmartShapeTool.hosted);
            SmartShapeTool.state->MarkActiveHandle();
        }
        // The view's paint drew the page without handles: they are shown
        // again over it, as an edit shows them.
        if (pressDepth == 0)
            DrawSelections();
        return true;
    case kToolMsgMouseMove:
        return value ? SmartShapeToolMouseMove(*reinterpret_cast<const POINT*>(value)) : false;
    case kSsToolMsgEditItem:
        if (value) {
            SelectShapeOfItem(*reinterpret_cast<const ITEMREF*>(value), nullptr);
            if (!SmartShapeTool.hosted)
                SmartShapeTool.state->MarkActiveHandle();
        }
        return true;
    case kToolMsgItemDragBegin:
        return value ? SmartShapeItemDragBegin(*reinterpret_cast<TM_ITEM_DRAG_BEGIN_DATA*>(value)) : false;
    case kToolMsgItemDrag: {
        if (!value)
            return false;
        const auto& record = *reinterpret_cast<const TM_ITEM_DRAG_DATA*>(value);
        // Without a dragger the strategy is null, and SmartShapeItemDrag then returns false.
        return SmartShapeItemDrag(record, record.dragger ? record.dragger->dragStrategy : nullptr);
    }
    case kToolMsgItemDragEnd:
        return value ? SmartShapeItemDragEnd(*reinterpret_cast<TM_ITEM_DRAG_END_DATA*>(value)) : true;
    case kToolMsgItemNudge: {
        if (!value)
            return true;
        const auto& record = *reinterpret_cast<const TM_ITEM_NUDGE_DATA*>(value);
        SelectShapeOfItem(record.item, nullptr);
        if (SmartShapeTool.state->editMode) {
            // `start` takes a copy of the edit before the nudge changes `current`, so it holds the
            // shape as it was before the step.
            SmartShapeTool.state->start = SmartShapeTool.state->current;
            SmartShapeTool.state->NudgeHandle(kSsHandleBody, record.key, nullptr);
        }
        return true;
    }
    case kToolMsgItemContextMenuCommand: {
        if (!value)
            return false;
        const auto& record = *reinterpret_cast<const TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(value);
        SelectShapeOfItem(record.item, nullptr);
        // The refresh comes before the edit test, so it happens even when the item opened no
        // shape. The command then goes to the menu handler, whose result is not passed on.
        if (record.command == kSsRefreshHandlesCommand)
            SmartShapeTool.state->RefreshAllHandles();
        if (!SmartShapeTool.state->editMode)
            return false;
        HandleSmartShapeMenuCommand(record.command);
        return true;
    }
    case kToolMsgModifierKey: {
        POINT point{0, 0};
        // The message brings no position, so the pointer is read from the system and converted
        // from screen to view coordinates. Pressing or releasing a modifier can then change the
        // cursor without a mouse move.
        GetCursorPos(&point);
        if (HWND view = GetMusicWindowItem(kMusicViewItem))
            ScreenToClient(view, &point);
        UpdateSmartShapeCursor(point);
        return true;
    }
    case kToolMsgPreTranslateMessage: {
        const MSG* msg = reinterpret_cast<const MSG*>(value);
        CWnd* main = AfxGetMainWnd();
        HWND frame = main ? main->GetSafeHwnd() : nullptr;
        HACCEL table = SsAccelerators();
        // A null message, table or frame leaves the message untranslated. A matching key is sent
        // to the main frame as its menu command, and true tells the caller that the message is
        // used up.
        return msg && table && frame && TranslateAcceleratorA(frame, table, msg) != 0;
    }
    default:
        return false;
    }
}

void RegisterSmartShapeToolProcs(SCStvToolManager& manager)
{
    manager.RegisterToolProc(kSmartShapeToolFamily, &SmartShapeToolProc);
    // The family and each sub-tool id share one procedure. The range includes its last id, so a
    // sub-tool numbered outside it would need its own registration.
    for (int32_t id = kFirstSmartShapeSubTool; id <= kLastSmartShapeSubTool; ++id)
        manager.RegisterToolProc(id, &SmartShapeToolProc);
}

STV_REGISTER_TOOL_PROCS(SmartShapeToolProcs, 70, kToolProcsWithMainFrame)
{
    RegisterSmartShapeToolProcs(manager);
}
