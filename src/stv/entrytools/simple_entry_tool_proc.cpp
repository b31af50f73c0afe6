/*
 * Runs simple entry as a tool procedure: window, menu and undo messages come in as numbers, and
 * each is answered true when handled. Keys are looked up as commands, and a command passes through
 * a chain of handlers until one takes it. Activation, deactivation, mouse, redraw and undo
 * messages steer the one shared caret, and small flags carry facts from one message to a later
 * one. These flags live in a single process-wide state, so the order of messages matters: a
 * suspend before a deactivation keeps caret and selection, and a begin of item redraw is balanced
 * by an end.
 */
#include "stv/entrytools/simple_entry_tool_proc.h"

#include "stv/entrytools/simple_entry_caret.h"
#include "stv/entrytools/simple_entry_click.h"
#include "stv/entrytools/simple_entry_commands.h"
#include "stv/entrytools/simple_entry_editing.h"
#include "stv/entrytools/simple_entry_keys.h"
#include "stv/entrytools/simple_entry_menu.h"
#include "stv/entrytools/simple_entry_state.h"
#include "stv/tools/music_window_input.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_messages.h"
#include "stv/tools/tool_classes.h"
#include "stv/tools/tool_registration.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/records/entryrec.h"
#include "velmar/services/view_services.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/windows.h"
#include "resources/resource_ids.h"

namespace {

SimpleEntryProcState SeTheProcState;
// Null until registration puts in the default handler.
SimpleMouseEntryHandler SeMouseEntry = nullptr;

constexpr int32_t kSeSimpleFamily = STID_SimpleEntry;
// The virtual-key bit is part of the value because key codes are compared whole, without masking.
constexpr uint32_t kSeEscapeKey = kVirtualKeyCodeBit | 0x1B;
// Every view of the score redrawn at once.
constexpr uint32_t kSeRedrawViewsNow = 0x1000;

const TM_KEYDOWN_DATA* SeKeyOf(LPARAM value)
{
    return reinterpret_cast<const TM_KEYDOWN_DATA*>(value);
}

// May be null, so callers test the result before they send to it.
StavioTool* SeCurrentSimpleTool()
{
    return ToolTable::FindTool(GetToolManager().GetCurrentTool());
}

// The current entry still holds its selection: a note entry a note bit
// below its note count, a rest the whole-entry bit.
bool SeSelectionStillHolds(int32_t entryNumber, uint32_t mask)
{
    if (entryNumber == 0 || mask == 0)
        return false;
    ENTRYREC stored;
    if (!LoadEntry(entryNumber, &stored))
        return false;
    const TENTRY entry = TENTRY::InitFromStoredEntry(stored);
    if (entry.flags & kEntryIsNote) {
        // The mask of existing notes: 3 notes give 0x7, so a selection of 0x8 alone no longer
        // holds. A count of 32 is handled apart because shifting a 32-bit value by 32 is
        // undefined.
        const uint32_t notes = entry.noteCount >= 32 ? 0xFFFFFFFFu : ((1u << entry.noteCount) - 1);
        return (mask & notes) != 0;
    }
    return (mask & kSelectWholeEntry) != 0;
}

void SeActivate(int32_t kind)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.Activate();
    if (GetSimpleUseCaret()) {
        // The view-mode flag is used up here: the first activation after such a change leaves the
        // caret's staff as it is, and later ones bring it to a visible staff again.
        if (SeTheProcState.viewModeChanged)
            SeTheProcState.viewModeChanged = false;
        else
            caret.EnsureVisibleStaff();
        caret.Validate();
        caret.visible = 1;
        if (caret.staff > 0 && caret.measure > 0)
            GetSimpleEntryState().notationKind = GetSimpleNotationKind(caret.staff, caret.measure, caret.position);
        // An activation for an item edit, or one with an item edit pending, draws nothing here.
        // One around a command only redraws the caret, while the others set its entry mode anew.
        if (kind != kActivateItemEdit && !SeTheProcState.itemEditPending) {
            if (kind == kActivateAroundCommand)
                caret.Redraw(2, true, false);
            else
                caret.SetCaretEntryMode(false, false, true);
        }
    }
    // At nesting state 3 the redraw depth and the pending item edit keep their values; below, they
    // are also kept while suspended.
    if (TheToolDispatchState.nestingState == 3)
        return;
    if (!SeTheProcState.suspended) {
        SeTheProcState.itemRedrawDepth = 0;
        SeTheProcState.itemEditPending = false;
    }
}

void SeDeactivate()
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.Deactivate();
    // Stands before the nesting test, so note input stops at nesting state 3 too, but not while
    // suspended.
    if (!SeTheProcState.suspended)
        StopSimpleMidiNoteInput();
    if (TheToolDispatchState.nestingState == 3)
        return;
    if (!SeTheProcState.suspended) {
        // The caret is erased first, while the areas saved for it still exist.
        caret.EraseCaret();
        caret.FreeSaveAreas(true, true);
        caret.visible = 0;
        GetSimpleEntryState().articulationId = 0;
        // The cell must be read and its measure finished before the selection is cleared: clearing
        // with remember false forgets the current cell.
        const SimpleCurrentCell cell = GetSimpleCurrentCell();
        FinishMeasureEntry(cell.staff, cell.measure, true);
        ClearSimpleSelection(false, true);
    }
}

bool SeKeyDown(const TM_KEYDOWN_DATA& key)
{
    // Answering true swallows the key, so no command can start in the middle of a mouse entry.
    if (SeTheProcState.busy)
        return true;
    if (!(key.keyCode & kVirtualKeyCodeBit))
        return true;
    // Escape skips the shortcut lookup and leaves the respell counter alone.
    if (key.keyCode == kSeEscapeKey)
        return DispatchSimpleCommand(10061, false);
    const int32_t command = SimpleKeyToCommand(key);
    if (command == 0)
        return false;
    // The counter lives on only through a run of command 13056. A key without a command has
    // already returned and does not reset it.
    if (command != 13056)
        SeTheProcState.respellCounter = 0;
    return DispatchSimpleCommand(command, true);
}

bool SeKeyUp(const TM_KEYDOWN_DATA& key)
{
    const uint32_t code = key.keyCode & ~kVirtualKeyCodeBit;
    switch (code) {
    // Home, Up, Page Up, Left, Clear, Right, End, Down and Page Down: what the keypad digits 7 8 9
    // 4 5 6 1 2 3 send with NumLock off.
    case 0x24: case 0x26: case 0x21: case 0x25: case 0x0C: case 0x27: case 0x23: case 0x28: case 0x22: {
        // A keypad navigation key leaves no keypad digit held, NumLock or not.
        BYTE keys[256];
        GetKeyboardState(keys);
        // Codes 96 to 105 are the keypad digits 0 to 9. The table is read, changed and written
        // back whole, so the other keys keep their state.
        for (int k = 96; k <= 105; ++k)
            keys[k] = 0;
        SetKeyboardState(keys);
        return true;
    }
    case 0x20:
        GetSimpleEntryCaret().Redraw(0, true, false);
        return true;
    default:
        return false;
    }
}

// Undoes or redoes to a level and then brings caret and selection into line with the records.
// Steps of simple entry carry their own caret image; for other steps the tool is deactivated and
// activated around the change, and selections that no longer hold are dropped.
void SeUndoOrRedo(bool redo, int32_t level)
{
    DocUndoInfo step;
    // Read before the level moves, since the step's tool id decides what happens on both sides of
    // the change.
    step.LoadFrom(uint32_t(level));
    const bool ours = step.toolId == kSeSimpleFamily;
    StavioTool* tool = SeCurrentSimpleTool();
    if (!ours && tool)
        tool->SendDeactivate(kActivateAroundCommand);
    // With level 2, undo goes to level 2 and redo to level 3.
    if (redo)
        RedoToLevel(uint32_t(level) + 1);
    else
        UndoToLevel(uint32_t(level));
    if (ours) {
        SimpleCaretStateRecord record;
        // Loaded only after the level has moved. Cmper 1 holds the image after the edit, which
        // redo wants; undo takes the one at cmper 0. If an incidence is missing, caret and
        // selection stay as they are.
        if (record.Load(redo ? 1 : 0)) {
            record.Restore();
            const SimpleCurrentCell& cell = GetSimpleCurrentCell();
            ScrollSimpleEntryToMeasure(cell.staff, cell.measure);
        }
    } else {
        if (tool)
            tool->SendActivate(kActivateAroundCommand);
        NoteSelection& selection = GetNoteSelection();
        // The step may have removed the entry or the selected notes. Entry, mask, cell and
        // notation kind are reset together so that none refers to music that is gone.
        if (!SeSelectionStillHolds(selection.entryNumber, selection.mask)) {
            selection.entryNumber = 0;
            selection.mask = 0;
            GetSimpleCurrentCell() = SimpleCurrentCell();
            GetSimpleEntryState().notationKind = 1;
        }
        SimpleRememberedSelection& remembered = GetSimpleRememberedSelection();
        // Tested apart from the current selection: either can survive without the other.
        if (!SeSelectionStillHolds(remembered.entry, remembered.mask))
            remembered = SimpleRememberedSelection();
    }
    // The steps changed the records only: the views show the music they
    // hold now, and the caret is drawn again over that, not over the old
    // pixels it kept.
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.FreeSaveAreas(true, true);
    UpdateDocumentViews(kSeRedrawViewsNow);
    caret.Redraw(0, true, false);
}

}  // namespace

SimpleEntryProcState& GetSimpleEntryProcState()
{
    return SeTheProcState;
}

// With a null handler a mouse-down answers false. Registration fills in the default only when none
// is set, so a handler given earlier stays.
void SetSimpleMouseEntryHandler(SimpleMouseEntryHandler handler)
{
    SeMouseEntry = handler;
}

// Answers 0 when the key has no command. Both the pre-translate query and the key-down go through
// here, so they agree on which keys the tool takes.
int32_t SimpleKeyToCommand(const TM_KEYDOWN_DATA& key)
{
    if (!(key.keyCode & kVirtualKeyCodeBit))
        return 0;
    // The list of the staff being entered: the caret's, else the current
    // cell's.
    const SimpleEntryCaret& caret = GetSimpleEntryCaret();
    // With the caret on, the kind is worked out afresh at the caret's position, as the stored one
    // may belong to another place.
    const int32_t kind = GetSimpleUseCaret() ? GetSimpleNotationKind(caret.staff, caret.measure, caret.position)
                                             : GetSimpleEntryState().notationKind;
    // Alt counts from the message or from the live key state, where a negative value means the key
    // is down.
    const bool alt = key.alt != 0 || GetKeyState(VK_MENU) < 0;
    return SimpleShortcutCommand(kKeyDownForm + (key.keyCode & 0xFFFF), key.control != 0, alt, key.shift != 0,
                                 kind == 4);
}

bool DispatchSimpleCommand(int32_t command, bool fromKey)
{
    // Read once, before a handler can change the selection; the edit branch below relies on this
    // value.
    const bool selected = GetNoteSelection().mask != 0;
    if (command == 10061) {
        // Escape: a free caret or a selection is given up.
        if (selected) {
            ClearSimpleSelection(true, true);
            return true;
        }
        return false;
    }
    // The first handler that answers true ends the chain. A caret command that is refused goes on
    // to the next tests, but a selection command stops here even when it answers false.
    // SimpleFallbackCommand is called for its side effect, saving the caret state, and its false
    // lets the note/rest toggle and the palette commands follow.
    bool handled = false;
    bool edited = false;
    if (GetSimpleUseCaret() && IsCaretCommand(command) && SimpleCaretCommand(command)) {
        handled = true;
    } else if (IsSelectionCommand(command)) {
        handled = SimpleSelectionCommand(command);
    } else if (selected && SimpleEditCommand(command, fromKey, 0)) {
        handled = true;
        edited = true;
    } else if (SimpleFallbackCommand(command)) {
        handled = true;
    } else if (command == 10044 || command == 10045) {
        GetSimpleEntryState().ToggleNoteRest();
        handled = true;
    } else if (const int32_t subTool = SimpleCommandToSubTool(command)) {
        GetSimpleEntryState().SelectSubTool(subTool, false, false, true, true);
        // The tool manager is told as well, so that it remembers the same palette tool.
        GetToolManager().SetRememberedSimpleTool(subTool);
        handled = true;
    }
    // A pending fret digit outlives a command only if SimpleEditCommand took it. Escape returns
    // earlier and leaves the digit pending.
    if (!edited)
        SeTheProcState.fretDigitPending = false;
    return handled;
}

bool SimpleEntryIsEditCommandEnabled(int32_t command)
{
    // Command 10515 is the only one enabled here, and only while something is selected.
    return command == 10515 && GetNoteSelection().mask != 0;
}

bool SimpleEntryTool::IsEditCommandEnabled(int32_t command)
{
    return SimpleEntryIsEditCommandEnabled(command);
}

bool SimpleEntryToolProc(int32_t message, LPARAM value)
{
    // The MIDI player sees each message first, including those this procedure answers with false.
    SimpleMidiPlayerOnToolMessage(message, int32_t(value));
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    switch (message) {
    case kToolMsgAppActivate:
        return true;
    case kSimpleMsgAppDeactivate:
        StopSimpleMidiNoteInput();
        return true;
    case kToolMsgAdjustMenus:
        if (value)
            AdjustSimpleMenu(reinterpret_cast<HMENU>(value));
        return true;
    case kToolMsgMenuCommand:
        return value ? SimpleMenuCommand(reinterpret_cast<const TM_MENU_DATA*>(value)->command) : false;
    case kToolMsgSuspend:
        // Until the resume, a deactivation keeps the caret, the selection and MIDI note input, and
        // an activation keeps the item-redraw state.
        SeTheProcState.suspended = true;
        return true;
    case kToolMsgResume:
        SeTheProcState.suspended = false;
        return true;
    case kToolMsgViewModeChange:
        SeTheProcState.viewModeChanged = true;
        return true;
    case kToolMsgDeactivate:
        SeDeactivate();
        return true;
    case kToolMsgActivate:
        SeActivate(int32_t(value));
        return true;
    case kToolMsgKeyDown:
        return value ? SeKeyDown(*SeKeyOf(value)) : false;
    case kToolMsgKeyUp:
        return value ? SeKeyUp(*SeKeyOf(value)) : false;
    case kSimpleMsgCommand:
        return DispatchSimpleCommand(int32_t(value), false);
    case kToolMsgPreTranslateKey: {
        if (!value)
            return false;
        const TM_KEYDOWN_DATA& key = *SeKeyOf(value);
        // Only tells whether the key is wanted; the command itself runs on the key-down.
        if (key.keyCode == kSeEscapeKey)
            return (caret.visible && !caret.followSelection) || GetNoteSelection().mask != 0;
        return SimpleKeyToCommand(key) != 0;
    }
    case kSimpleMsgSelectAll:
        // Edit > Select All (greyed without a selection): the whole chord of
        // the selected entry, as Ctrl+A selects it.
        caret.Hide(false);
        SimpleSelectionCommand(10060);
        caret.Show();
        return true;
    case kSimpleMsgLayerChanging: {
        // The caret stays hidden until the layer-changed message shows it again. The measure is
        // finished now, before the layer switches.
        caret.Hide(false);
        const SimpleCurrentCell cell = GetSimpleCurrentCell();
        FinishMeasureEntry(cell.staff, cell.measure, true);
        return true;
    }
    case kSimpleMsgLayerChanged:
        if (GetSimpleUseCaret())
            SelectEntryAtCaret(int16_t(value));
        else
            ClearSimpleSelection(false, true);
        caret.Show();
        return true;
    case kSimpleMsgAfterModalCommand:
    case kSimpleMsgBeforeModalCommand:
        return true;
    case kToolMsgMouseDown: {
        // Keys that arrive while the mouse entry runs are swallowed.
        SeTheProcState.busy = true;
        const bool result = SeMouseEntry ? SeMouseEntry(reinterpret_cast<const void*>(value)) : false;
        SeTheProcState.busy = false;
        SeTheProcState.fretDigitPending = false;
        return result;
    }
    case kToolMsgContextMenu:
        return value ? SimpleContextMenu(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(value)) : false;
    case kToolMsgRightMouseDown: {
        // Keys are swallowed during a right click too, but a pending fret digit is kept.
        SeTheProcState.busy = true;
        const bool result = value ? SimpleRightMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(value)) : false;
        SeTheProcState.busy = false;
        return result;
    }
    case kToolMsgToolButtonClick:
    case 51:
        return true;
    case kSimpleMsgRedo:
        SeUndoOrRedo(true, int32_t(value));
        return true;
    case kSimpleMsgViewMoved:
        caret.Erase(2);
        caret.FreeSaveAreas(true, true);
        return true;
    case 40:
        // Makes the next activation skip its caret drawing; that activation then clears the flag,
        // unless it is nested at state 3 or suspended.
        SeTheProcState.itemEditPending = true;
        return true;
    case kSimpleMsgShowFeedback:
        // Nothing is drawn during an item redraw. The label comes first and the caret after it.
        if (SeTheProcState.itemRedrawDepth == 0) {
            DrawPercussionNoteLabel();
            caret.Redraw(0, false, false);
        }
        return true;
    case kToolMsgMouseMove: {
        if (!value)
            return true;
        const POINT point = *reinterpret_cast<const POINT*>(value);
        if (caret.IsFrozenAt(point))
            return true;
        if (SeTheProcState.itemRedrawDepth > 0)
            SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)));
        else
            caret.OnMouseMove(point);
        return true;
    }
    case kSimpleMsgUndo:
        SeUndoOrRedo(false, int32_t(value));
        return true;
    case kSimpleMsgBeginItemRedraw:
        // Only the outermost begin frees the saved areas: going from depth 0 to 1 does, from 1 to
        // 2 does not.
        if (SeTheProcState.itemRedrawDepth == 0)
            caret.FreeSaveAreas(true, true);
        ++SeTheProcState.itemRedrawDepth;
        return true;
    case kToolMsgEndItemRedraw:
        // Kept from going below zero, because an activation may have reset the depth between a
        // begin and its end.
        if (SeTheProcState.itemRedrawDepth > 0)
            --SeTheProcState.itemRedrawDepth;
        // A zoom change only sets a flag; the caret is moved to a visible staff here, at the next
        // end of an item redraw, whatever depth remains.
        if (SeTheProcState.zoomChanged) {
            caret.EnsureVisibleStaff();
            SeTheProcState.zoomChanged = false;
        }
        return true;
    case kSimpleMsgZoomChanged:
        SeTheProcState.zoomChanged = true;
        return true;
    case kToolMsgModifierKey:
        caret.Redraw(1, true, false);
        return true;
    case kToolMsgPreTranslateMessage:
        caret.OnPreTranslateMessage(reinterpret_cast<const MSG*>(value));
        // The caret only looks at the message; false lets it go on its normal way.
        return false;
    default:
        return false;
    }
}

void RegisterSimpleEntryToolProcs(SCStvToolManager& manager)
{
    manager.RegisterToolProc(kSeSimpleFamily, &SimpleEntryToolProc);
    if (!SeMouseEntry)
        SeMouseEntry = &SimpleMouseEntryFromMessage;
    // Relies on the palette ids running without foreign ids from the eraser to the last rest:
    // every number between them gets this procedure.
    for (int32_t id = kSimpleEraserTool; id <= kSimpleLastRestTool; ++id)
        manager.RegisterToolProc(id, &SimpleEntryToolProc);
    // The services are fetched, changed in two places and set again, so the ones already installed
    // by others are kept.
    ToolManagerServices services = GetToolManagerServices();
    services.selectSimpleSubTool = [](int32_t id, bool a, bool b, bool c, bool d) {
        GetSimpleEntryState().SelectSubTool(id, a, b, c, d);
    };
    services.isSimpleSubToolOn = [](int32_t id) { return GetSimpleEntryState().IsSubToolOn(id); };
    SetToolManagerServices(services);
}

STV_REGISTER_TOOL_PROCS(SimpleEntryToolProcs, 10, kToolProcsWithMainFrame)
{
    RegisterSimpleEntryToolProcs(manager);
}
