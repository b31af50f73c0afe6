/*
 * Handles the messages of the special tools: it settles which sub-tool is in force, which cell is
 * edited, and what a click or arrow key does to that cell's handles. SpecialToolsToolProc sends
 * each message to its handler, and the handlers share one SpecialToolsState holding the sub-tool
 * and the edited staff and measure. Activation or a click beside the handles chooses a cell. A
 * click on a handle toggles an entry setting, opens the symbol chooser or hands over to
 * SpecialToolsDragger. Toggles, head shapes and arrow moves open their own undo edit, and
 * RefreshEditedCell follows a change.
 */
#include "stv/entrytools/special_tools_proc.h"

#include <algorithm>

#include "stv/entrytools/edited_cell_view.h"
#include "stv/entrytools/special_tool_handles.h"
#include "stv/entrytools/special_tools_dragger.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/tool_classes.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_registration.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/note_alter.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/records/layers.h"
#include "velmar/util/main_window.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "resources/resource_ids.h"
#include "velmar/records/entry_flags.h"

namespace {

// The entry flags a toggle handle shows.
constexpr uint32_t kToggleStemUp = 0x0001;
// Frozen works together with the stem-up bit: 0x0101 is frozen up, 0x0100 frozen down. The
// reversed and double pairs below have one bit per side instead, so both sides can be on at once.
constexpr uint32_t kToggleFrozen = 0x0100;
constexpr uint32_t kToggleReversedUp = 0x0010;
constexpr uint32_t kToggleReversedDown = 0x0008;
constexpr uint32_t kToggleDoubleUp = 0x0004;
constexpr uint32_t kToggleDoubleDown = 0x0002;
// The secondary beam breaks before an entry: one byte per level from the
// sixteenth down; a break on the toggle breaks every level.
constexpr uint16_t kSecondaryBreakDetail = 1061;
constexpr int32_t kSecondaryBreakBytes = 10;
// The broken-beam direction: bit t of the third word sends the hook of
// the level of threshold t to the left.
constexpr uint16_t kBrokenBeamDetail = 1024;
// Nine bits, thresholds t = 0 to 8.
constexpr uint16_t kEveryHookLeft = 0x01FF;
// Arrow keys: the key code with the virtual-key bit.
constexpr uint32_t kVirtualBit = 0x10000;
constexpr uint32_t kKeyLeft = 0x25;
constexpr uint32_t kKeyUp = 0x26;
constexpr uint32_t kKeyRight = 0x27;
constexpr uint32_t kKeyDown = 0x28;

constexpr int32_t kNoteheadShapeToolId = STID_SpecialNoteheadShape;
constexpr int32_t kFlipStubToolId = STID_SpecialBrokenBeamDirection;

bool IsSpecialSubTool(int32_t id)
{
    return id >= kFirstSpecialSubToolId && id <= kLastSpecialSubToolId;
}

// The sub-tool in force: the current tool when it is one, else the one the
// manager remembers for the family.
int32_t ResolveSpecialSubTool()
{
    const int32_t current = GetCurrentToolID();
    if (IsSpecialSubTool(current))
        return current;
    SCStvToolManager& manager = GetToolManager();
    const int32_t remembered = manager.GetRememberedSpecialTool();
    // The remembered id is range-checked too, since the manager may hold none of this family; the
    // result is therefore always a valid sub-tool.
    return IsSpecialSubTool(remembered) ? remembered : kFirstSpecialSubToolId;
}

// The cell the tools start on: the current tracker, else the first one.
bool StartingTracker(IMTRACKER* out)
{
    // `out` is written only on success, and as a copy, so the caller keeps no pointer into the
    // tracker list.
    IMTREPORTLIST* list = GetTrackerList();
    if (!list || list->GetTrackerCount() == 0)
        return false;
    const IMTRACKER* current = list->GetTracker(GetCurrentTracker());
    if (!current)
        current = list->GetTracker(0);
    if (!current)
        return false;
    *out = *current;
    return true;
}

// Succeeds even when there is no tracker to start on. No cell is chosen then, and the edited staff
// and measure stay as they were, -1 after a Deactivate.
bool Activate()
{
    SpecialToolsState& state = GetSpecialToolsState();
    state.currentTool = ResolveSpecialSubTool();
    ClearSelections(false);
    IMTRACKER tracker;
    if (StartingTracker(&tracker))
        ChooseSpecialEditedCell(tracker);
    return true;
}

bool Deactivate()
{
    SpecialToolsState& state = GetSpecialToolsState();
    ArmSpecialToolHandles(false);
    ClearSelections(false);
    // With -1 here, the comparison in MouseDown sees a real cell as a new one, so the next click
    // beside the handles chooses it. The sub-tool itself is left in the state.
    state.editedStaff = -1;
    state.editedMeasure = -1;
    state.trackerIndex = -1;
    state.editedCellWidth = 0;
    GetEditedCellView().Bind(-1, -1, false);
    return true;
}

// The tests run in a fixed order: no handle hit, toggle handle, head shape, then marking and
// dragging. Returns false only when the click meets neither a handle nor a tracker; a toggle or
// chooser that changes nothing still counts as handled.
bool MouseDown(const TM_MOUSECLICK_DATA& click)
{
    SpecialToolsState& state = GetSpecialToolsState();
    const POINT at{click.x, click.y};
    SelectionList* list = GetSelectionList();
    SELECTIONS* hit = list ? list->HitTest(at, true) : nullptr;
    if (!hit) {
        // Beside the handles: the cell under the pointer becomes the edited one.
        IMTRACKER tracker;
        if (FindTrackerAtDevicePoint(at, &tracker) < 0)
            return false;
        // A click inside the cell already being edited leaves its marks alone.
        if (tracker.staff != state.editedStaff || tracker.measure != state.editedMeasure) {
            ClearSelections(false);
            ChooseSpecialEditedCell(tracker);
        }
        return true;
    }
    if (hit->itemKind == kSpecialToggleAbove || hit->itemKind == kSpecialToggleBelow) {
        // Under sub-tool 33300 handles of these kinds skip the toggle and go on to marking and
        // dragging below.
        if (state.currentTool != 33300) {
            // `marked` must still hold the state from before the click, because ApplySpecialToggle
            // takes the new setting as its opposite. Flipping it here first would turn each toggle
            // into a no-change.
            ApplySpecialToggle(*hit);
            RefreshEditedCell(false);
            return true;
        }
    }
    if (state.currentTool == kNoteheadShapeToolId) {
        // A head shape is chosen, never dragged.
        if (ApplySpecialNoteheadShape(click.window, *hit))
            RefreshEditedCell(false);
        return true;
    }
    // Shift adds to the marked handles or takes the handle out; a plain
    // click on an unmarked handle marks it alone.
    if (click.shift)
        hit->marked = !hit->marked;
    else if (!hit->marked) {
        // Unmarking comes first, or it would clear the clicked handle as well. A plain click on a
        // handle already marked skips this branch, which keeps the group together for the drag.
        UnmarkAllSelections();
        hit->marked = true;
    }
    const int32_t index = list->IndexOf(hit);
    // Reached with an unmarked handle only after Shift took it out, so there is nothing to drag.
    if (!hit->marked)
        return true;
    SpecialToolsDragger dragger(click.window, index);
    dragger.Track(at, 0);
    RefreshEditedCell(false);
    ShowSpecialToolStatus();
    return true;
}

bool KeyDown(const TM_KEYDOWN_DATA& key)
{
    // Left arrives as 0x10025; a plain 0x25 without the bit is not an arrow and stays unhandled.
    if (!(key.keyCode & kVirtualBit))
        return false;
    // Movement in 1/64 VVPU, up positive. Right gives dx64 = 64, so 64 / 64 = 1 unit goes into the
    // device conversion; if one VVPU is 2 pixels wide on screen, Left moves the handle by -2.
    int32_t dx64 = 0;
    int32_t dy64 = 0;
    switch (key.keyCode & 0xFFFF) {
    case kKeyLeft:
        dx64 = -64;
        break;
    case kKeyRight:
        dx64 = 64;
        break;
    case kKeyUp:
        dy64 = 64;
        break;
    case kKeyDown:
        dy64 = -64;
        break;
    default:
        return false;
    }
    const int32_t first = NextSelectionIndex(-1, true, true);
    if (first < 0)
        return false;
    // One VVPU at any zoom: the handles move by what one VVPU is on screen.
    const int32_t deviceDx = dx64 / 64 * (GlobalGState.VvpuToDevX(1) - GlobalGState.VvpuToDevX(0));
    const int32_t deviceDy = -dy64 / 64 * (GlobalGState.VvpuToDevY(1) - GlobalGState.VvpuToDevY(0));
    // ApplyDrag is called directly here, without Track, so the undo edit has to be opened and
    // closed around it. It comes after the checks above, so a key with nothing to move leaves no
    // undo step.
    StartUndoEdit(kSpecialDragUndoId, 0, GetSpecialToolsState().currentTool, nullptr, 0, nullptr);
    SpecialToolsDragger dragger(key.window, first);
    dragger.ApplyDrag(deviceDx, deviceDy, dx64, dy64, false);
    EndUndoEdit(0, 0);
    RefreshEditedCell(false);
    return true;
}

// The break toggle: on, every secondary level breaks before the entry; off,
// the breaks go with their flag.
bool ApplySecondaryBreakToggle(ENTRYREC& record, bool on)
{
    const int32_t entry = int32_t(record.entryNumber);
    const bool stored = EntryDetailRecordExists(kSecondaryBreakDetail, entry, 0);
    // The toggle counts as on only when both the detail record and the entry flag are there. With
    // the record stored but the flag clear it is off, so switching on writes both again, while
    // switching off stops here.
    if (on == (stored && (record.flags & kEntryHasSecondaryBreaks)))
        return false;
    StartUndoEdit(kSpecialDragUndoId, 0, GetSpecialToolsState().currentTool, nullptr, 0, nullptr);
    bool done = true;
    if (on) {
        uint8_t breaks[kSecondaryBreakBytes];
        std::fill(breaks, breaks + kSecondaryBreakBytes, uint8_t(1));
        done = SaveEntryDetailRecord(kSecondaryBreakDetail, entry, 0, breaks);
        record.flags |= kEntryHasSecondaryBreaks;
    } else {
        if (stored)
            done = DeleteEntryDetailRecord(kSecondaryBreakDetail, entry, 0);
        record.flags &= ~kEntryHasSecondaryBreaks;
    }
    // SaveEntry stands first so that the entry is saved even if the detail step failed; the result
    // is true only when both worked.
    done = SaveEntry(&record) && done;
    EndUndoEdit(0, 0);
    return done;
}

// The stub toggle: above sends the entry's beam stubs forward (right),
// below back (left); a click on the marked one gives the choice back to
// the layout.
bool ApplyFlipStubToggle(ENTRYREC& record, bool above, bool on)
{
    const int32_t entry = int32_t(record.entryNumber);
    const bool stored = EntryDetailRecordExists(kBrokenBeamDetail, entry, 0);
    // Giving the choice back needs a stored record to delete.
    if (!on && !stored)
        return false;
    StartUndoEdit(kSpecialDragUndoId, 0, GetSpecialToolsState().currentTool, nullptr, 0, nullptr);
    bool done = true;
    if (on) {
        int16_t words[5] = {};
        // A stored zero is not the same as no record: it fixes the stubs to the right, whereas
        // deleting the record leaves the direction to the layout.
        words[2] = int16_t(above ? 0 : kEveryHookLeft);
        done = SaveEntryDetailRecord(kBrokenBeamDetail, entry, 0, words);
        // The entry is written only when its flag was missing, and only after the detail record
        // was saved, so the flag is not set for a record that failed.
        if (done && !(record.flags & kEntryHasStemAlterations)) {
            record.flags |= kEntryHasStemAlterations;
            done = SaveEntry(&record);
        }
    } else {
        done = DeleteEntryDetailRecord(kBrokenBeamDetail, entry, 0);
    }
    EndUndoEdit(0, 0);
    return done;
}

}  // namespace

// RefreshEditedCell is not told the cell, so the state, the layer and the view binding must all be
// set before it runs. Marks are not cleared here; both callers in this code call ClearSelections
// first.
void ChooseSpecialEditedCell(const IMTRACKER& tracker)
{
    SpecialToolsState& state = GetSpecialToolsState();
    state.editedStaff = tracker.staff;
    state.editedMeasure = tracker.measure;
    state.trackerIndex = FindStaffTracker(tracker.staff, tracker.measure, nullptr);
    state.editedCellWidth = tracker.width;
    GetSpecialHandleHooks().editedLayer = GetCurrentLayer();
    GetEditedCellView().Bind(tracker.staff, tracker.measure, true);
    RefreshEditedCell(false);
}

// Works from the handle's side, its mark and the current toggle code to new entry flags. Returns
// true when something was changed and saved, false for other handle kinds, an entry that cannot be
// loaded, or no change.
bool ApplySpecialToggle(const SELECTIONS& item)
{
    const bool above = item.itemKind == kSpecialToggleAbove;
    if (!above && item.itemKind != kSpecialToggleBelow)
        return false;
    ENTRYREC record;
    if (!LoadEntry(int32_t(item.GetKey()), &record))
        return false;
    uint32_t flags = record.flags;
    // A marked toggle handle stands for a setting that is on, so clicking it switches the setting
    // off.
    const bool on = !item.marked;
    switch (GetSpecialToggleCode()) {
    case kToggleFreezeStem:
        if (!on) {
            // Only the frozen bit goes and the direction stays: 0x0101 becomes 0x0001.
            flags &= ~kToggleFrozen;
        } else {
            flags |= kToggleFrozen;
            // Freezing also sets the direction by side. From 0x0001, a click below gives 0x0100
            // and a click above gives 0x0101.
            flags = above ? (flags | kToggleStemUp) : (flags & ~kToggleStemUp);
        }
        break;
    case kToggleReverseStem: {
        // Each side changes its own bit: with 0x0008 set, switching on above gives 0x0018.
        const uint32_t bit = above ? kToggleReversedUp : kToggleReversedDown;
        flags = on ? (flags | bit) : (flags & ~bit);
        break;
    }
    case kToggleDoubleStem: {
        const uint32_t bit = above ? kToggleDoubleUp : kToggleDoubleDown;
        flags = on ? (flags | bit) : (flags & ~bit);
        break;
    }
    case kToggleSecondaryBreak:
        // Only the handle above acts. The helper saves the entry in its own undo edit, hence the
        // return instead of a break to the shared save below.
        return above && ApplySecondaryBreakToggle(record, on);
    default:
        // This toggle is recognised by the sub-tool id, not by a toggle code.
        if (GetSpecialToolsState().currentTool == kFlipStubToolId)
            return ApplyFlipStubToggle(record, above, on);
        return false;
    }
    // Unchanged flags end here, before an empty undo step could be opened.
    if (flags == record.flags)
        return false;
    StartUndoEdit(kSpecialDragUndoId, 0, GetSpecialToolsState().currentTool, nullptr, 0, nullptr);
    record.flags = flags;
    const bool saved = SaveEntry(&record);
    EndUndoEdit(0, 0);
    return saved;
}

bool ApplySpecialNoteheadShape(HWND window, const SELECTIONS& item)
{
    if (item.itemKind != kSpecialNotePlain && item.itemKind != kSpecialNoteAltered)
        return false;
    // The cast gives null when the handle carries no note data, and the function then gives up
    // before touching a record.
    const auto* note = dynamic_cast<const NoteSelectStuff*>(item.GetAuxData());
    const uint32_t entry = item.GetKey();
    if (!note || entry == 0)
        return false;
    NOTEALTER alter;
    alter.FindForNote(int32_t(entry), uint16_t(note->GetNoteIndex()));
    // The chooser starts on the head the note shows now, in its own font.
    uint32_t character = alter.fontChar;
    const bool ownFont = (alter.flag & kNoteAlterCustomFont) != 0;
    // The dialog runs before the undo edit is opened, so cancelling leaves no trace in the undo
    // list.
    if (!DoSymbolSelectDialogFont(window, &character, ownFont ? alter.fontID : 0, ownFont ? alter.fontSize : 0,
                                  ownFont ? alter.efx : 0))
        return false;
    // The head is stored in 16 bits, so a larger code is refused; 0x10041 would otherwise be cut
    // to 0x0041.
    if (character > 0xFFFF || uint16_t(character) == alter.fontChar)
        return false;
    StartUndoEdit(kSpecialDragUndoId, 0, GetSpecialToolsState().currentTool, nullptr, 0, nullptr);
    alter.fontChar = uint16_t(character);
    bool saved = alter.SaveForNote(int32_t(entry), true) >= 0;
    ENTRYREC record;
    // The entry's flag is added after the alteration is saved, within the same undo edit, so one
    // undo takes back both.
    if (saved && LoadEntry(int32_t(entry), &record) && !(record.flags & kEntryHasNoteDetails)) {
        record.flags |= kEntryHasNoteDetails;
        saved = SaveEntry(&record);
    }
    EndUndoEdit(0, 0);
    return saved;
}

// `data` is read as the structure belonging to the message, so a caller must pair the two
// correctly. A zero `data` makes a mouse or key message unhandled.
bool SpecialToolsToolProc(int32_t message, LPARAM data)
{
    switch (message) {
    case kToolMsgActivate:
        return Activate();
    case kToolMsgDeactivate:
        return Deactivate();
    case kToolMsgAdjustMenus:
    case kToolMsgToolButtonClick:
    case kToolMsgToolButtonDoubleClick:
        return true;
    case kToolMsgMouseDown:
        return data ? MouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(data)) : false;
    case kToolMsgKeyDown:
        return data ? KeyDown(*reinterpret_cast<const TM_KEYDOWN_DATA*>(data)) : false;
    // An undo can change records without passing through the handlers above, so the cell is
    // refreshed here too.
    case kToolMsgEndItemRedraw:
    case kToolMsgUndoApplied:
        RefreshEditedCell(false);
        return true;
    default:
        return false;
    }
}

void RegisterSpecialToolsToolProcs(SCStvToolManager& manager)
{
    manager.RegisterToolProc(kSpecialToolsToolId, &SpecialToolsToolProc);
}

// Goes through the manager's table, not straight to the function, so the id here must match the
// one used in RegisterSpecialToolsToolProcs. Without a main frame window the message is unhandled.
bool SpecialToolsTool::HandleMessage(int32_t message, LPARAM data)
{
    if (!IsMainFrameWindow(GetMainWindow()))
        return false;
    return GetToolManager().CallToolProc(kSpecialToolsToolId, message, data);
}

STV_REGISTER_TOOL_PROCS(SpecialToolsToolProcs, 30, kToolProcsWithMainFrame)
{
    RegisterSpecialToolsToolProcs(manager);
}
