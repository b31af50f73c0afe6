/*
 * Routes the staff tool's mouse, key, menu and drag messages to operations on the marked handles,
 * the current region and the staff-style bands. A handler first settles what is marked or
 * selected, and the operation then reads that shared state, so selection has to come before the
 * command. Deletions of marked items run between StartUndoEdit and EndUndoEdit, and the document
 * views are updated once the edit is closed. What a handler leaves aside goes on to
 * EditSelectTool. Activation builds handles and bands; deactivation with kind 0 drops the bands
 * and the staff positions.
 */
#include "stv/measuretools/staff_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "stv/measuretools/measure_select_mouse.h"
#include "stv/measuretools/staff_name_drags.h"
#include "stv/measuretools/staff_style_bands.h"
#include "stv/measuretools/staff_tool_handles.h"
#include "stv/measuretools/staff_tool_moves.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "stv/measuretools/staff_group_dialog.h"
#include "stv/measuretools/staff_tool_staves.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_messages.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/eregion.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/expressions/metatools.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/measures/system_slot_refresh.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_clearing.h"
#include "velmar/measures/staff_style_selection.h"
#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/mixer/instrument_list_refresh.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/reports/report_objects.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace {

// Undo strings.
constexpr int32_t kDeleteNonStaffUndoId = IDS_DELETE_NON_STAFF_UNDO;
constexpr int32_t kDeleteStavesUndoId = IDS_DELETE_STAVES_UNDO;
constexpr int32_t kRestoreHiddenUndoId = IDS_RESTORE_HIDDEN_UNDO;
// The choice of a closed menu; the hidden-staff command (plus a slot).
constexpr int32_t kNoMenuChoice = 83;
// A rubber band smaller than this (device units) is a plain click.
constexpr int32_t kRubberBandSlack = 5;
// Base of a range of commands: the base alone stands for all hidden slots of a handle, base + 3
// for slot 3. DoStaffItemContextCommand subtracts the base again to get the choice.
constexpr int32_t kShowHiddenStavesCommand = CTX_STAFF_SHOW_HIDDEN;
constexpr int32_t kShowHiddenStaffString = IDS_SHOW_HIDDEN_STAFF;
// Flag word A of a staff record: its staff menu leaves out the hiding
// commands.
constexpr uint16_t kStaffMenuWithoutHiding = 0x2000;

// Keys as the tool messages carry them.
constexpr uint32_t kKeyBackspace = 0x10008;
constexpr uint32_t kKeyReturn = 0x1000D;
constexpr uint32_t kKeyPageUp = 0x10021;
constexpr uint32_t kKeyPageDown = 0x10022;
constexpr uint32_t kKeyLeft = 0x10025;
constexpr uint32_t kKeyUp = 0x10026;
constexpr uint32_t kKeyRight = 0x10027;
constexpr uint32_t kKeyDown = 0x10028;
constexpr uint32_t kKeyDelete = 0x1002E;

// Null until SetStaffAttributesEditor is called; as long as it is null, EditStaffAttributes
// returns without a change.
StaffAttributesEditor attributesEditor = nullptr;

// Walks the marked items from the start of the list (index -1) and returns the first of the wanted
// kind; kind 0 accepts whatever comes first. The result is null when nothing matches, so callers
// have to test it.
SELECTIONS* FirstMarked(int16_t kind)
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && (kind == 0 || item->itemKind == kind))
            return item;
    }
    return nullptr;
}

// Exactly one staff handle is marked and it stands for a non-staff slot.
bool OneNonStaffSlotMarked()
{
    // The count is asked first, so a mixed or multiple selection gives false. The deletions then
    // use the undo name for staves even if one of the marked slots is a non-staff one.
    if (GetSelectionCount(kStaffHandleKind, true) != 1)
        return false;
    const SELECTIONS* handle = FirstMarked(kStaffHandleKind);
    return handle != nullptr && StaffHandleIsNonStaff(*handle);
}

bool AnyStaffStyleDefined()
{
    // Id 0 is the starting point of the walk through the styles, so one successful step is proof
    // enough; the id found is not needed.
    uint16_t id = 0;
    return NextStaffStyleId(&id);
}

bool AnyValidGroupHandle()
{
    // Looks at the whole selection list, marked or not: a valid group handle counts even when
    // nothing is selected.
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->valid && item->itemKind == kGroupHandleKind)
            return true;
    }
    return false;
}

void Enable(HMENU menu, int32_t command, bool on)
{
    // A command that the menu does not hold is left alone: EnableMenuItem then merely returns -1.
    EnableMenuItem(menu, UINT(command), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void Tick(HMENU menu, int32_t command, bool on)
{
    CheckMenuItem(menu, UINT(command), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// To be called after EndUndoEdit, and when staves were really removed. DeleteSelectedStaffItems
// does not use it, because it clears the selections in between and also updates the views when
// just groups or style assignments went.
void AfterStavesRemoved()
{
    RefreshViewAfterChange(4);
    UpdateDocumentViews(4096);
    RefreshInstrumentListModel();
}

// Brings back hidden slot s of a staff-position handle (0: all of them) in
// its system, or in the systems of the region when there is one.
void RestoreHiddenStavesOfHandle(int32_t choice, SELECTIONS& handle)
{
    // The handle does not carry its slots but an index into the shared positions, which
    // OnDeactivate empties. An index outside the list, or a position without slots, ends the
    // command before an undo step is opened.
    const std::vector<StaffToolPosition>& positions = GetStaffToolPositions();
    const int32_t index = handle.staffWord;
    if (index < 0 || index >= int32_t(positions.size()) || positions[size_t(index)].slots.empty())
        return;
    const std::vector<int16_t>& slots = positions[size_t(index)].slots;
    // The choice is held within the lowest and highest hidden slot. With slots 3, 4 and 5, choice
    // 0 restores 3 to 5, choice 4 restores 4 alone, and choice 9 is brought down to 5.
    const int16_t first = *std::min_element(slots.begin(), slots.end());
    const int16_t last = *std::max_element(slots.begin(), slots.end());
    int16_t slotFrom = first, slotTo = last;
    if (choice != 0) {
        slotFrom = slotTo = int16_t(std::clamp<int32_t>(choice, first, last));
    }
    int16_t firstSystem = int16_t(handle.keyHigh), lastSystem = int16_t(handle.keyHigh);
    EREGION region;
    GetCurERegion(&region, false);
    if (!region.IsVelmarRegionEmpty())
        GetRegionSystems(region, &firstSystem, &lastSystem);
    StartUndoEdit(kRestoreHiddenUndoId, 0, kStaffToolId, nullptr, 0, nullptr);
    RestoreHiddenStavesInSystems(firstSystem, lastSystem, false, slotFrom, slotTo);
    // The layout is updated before EndUndoEdit, so that it belongs to the same undo step as the
    // restored staves.
    UpdateLayoutFromPage(1, -1);
    EndUndoEdit(0, 0);
    // With slots 3, 4 and 5, the choices 0 and 3 unmark the handle, while 4 and 5 leave it marked.
    // The callers pass a copy of the handle, so the flag reaches the list when they write the copy
    // back.
    if (choice == 0 || slotFrom == first)
        handle.marked = false;
    UpdateDocumentViews(8);
}

void DeleteMarkedStavesCommand()
{
    // Without a marked staff handle no undo step is opened, so the undo list gets no entry for a
    // command that did nothing.
    if (GetSelectionCount(kStaffHandleKind, true) == 0)
        return;
    // The undo name is chosen before the deletion, because it depends on the handles that are
    // marked now.
    StartUndoEdit(OneNonStaffSlotMarked() ? kDeleteNonStaffUndoId : kDeleteStavesUndoId, 0, kStaffToolId, nullptr, 0,
                  nullptr);
    const bool removed = DeleteSelectedStaves(true);
    EndUndoEdit(0, 0);
    if (removed)
        AfterStavesRemoved();
}

// Staff styles are not edited from the tool palette in this program: the
// palette's editor changes nothing and says so.
bool EditStaffStyleFromPalette()
{
    return false;
}

// One nudge step (device units, the program's arrow-key step) in the arrow
// key's direction, as page units (y up).
bool NudgeByKey(uint32_t code, bool alt)
{
    // A nudge setting of 0 or less still moves by one device unit.
    const int32_t step = std::max(1, GetArrowNudgeStep());
    const int32_t dx = code == kKeyLeft ? -step : (code == kKeyRight ? step : 0);
    const int32_t dy = code == kKeyUp ? -step : (code == kKeyDown ? step : 0);
    // Keys other than the four arrows end here without a move. OnItemNudge relies on this, as it
    // hands its key over unchecked.
    if (dx == 0 && dy == 0)
        return false;
    // Device y grows downwards and page y upwards, so the page distance changes its sign. With a
    // step of 4, the Up key gives dy = -4 in device units, and the negation makes it an upward
    // distance on the page. Both forms are passed on.
    return NudgeSelectedStaffItems(GlobalGState.DevToVvpu64X(dx), -GlobalGState.DevToVvpu64Y(dy), dx, dy, alt);
}

bool IsNameOrGroupReport(const Report_Object* report)
{
    // A null report gives false, since dynamic_cast of a null pointer is null; callers need no
    // test of their own.
    return dynamic_cast<const StaffName_Object*>(report) != nullptr ||
           dynamic_cast<const Group_Name_Object*>(report) != nullptr;
}

}  // namespace

int16_t StaffScopeFromModifiers()
{
    // The modifier is read at the moment of the call. The result is a scope for
    // DeleteSelectedStyleAssignments: 4 for the current part, 3 for score and parts.
    return IsCurrentPartOnlyModifierDown() ? 4 : 3;
}

void SetStaffAttributesEditor(StaffAttributesEditor editor)
{
    attributesEditor = editor;
}

// Edits one staff through the registered editor. The editor works with positions in the score's
// list, so a slot of another list is translated first. If the score has no slots, there is no
// editor or the editor returns false, nothing is refreshed and the caller's rebuild flag keeps its
// value.
void EditStaffAttributes(void* context, uint16_t list, int16_t slot, bool* rebuild)
{
    if (CountInstSlots(kScoreIUList) == 0)
        return;
    // Slot 0 names no particular staff and leads to position 1. A translation that ends below 1 is
    // raised to 1 as well, so the editor gets a position of at least 1.
    int16_t position = 1;
    if (slot != 0)
        position = std::max<int16_t>(1, list == kScoreIUList ? slot : TranslateSlot(slot, list, kScoreIUList));
    // The editor writes to a local flag, so rebuild may be null and a refused edit does not alter
    // the caller's value. The flag starts from that value, so a true passed in lasts unless the
    // editor resets it.
    bool localRebuild = rebuild != nullptr ? *rebuild : false;
    if (attributesEditor == nullptr || !attributesEditor(context, position, &localRebuild))
        return;
    if (rebuild != nullptr)
        *rebuild = localRebuild;
    UpdateDocumentViews(0);
    if (localRebuild)
        RefreshInstrumentListModel();
}

void EditSelectedStaffAttributes()
{
    bool rebuild = false;
    // The first marked staff handle decides, even when several are marked. Without one, slot 0
    // makes EditStaffAttributes open the first position.
    const SELECTIONS* handle = FirstMarked(kStaffHandleKind);
    if (handle != nullptr)
        EditStaffAttributes(nullptr, StaffHandleList(*handle), StaffHandleSlot(*handle), &rebuild);
    else
        EditStaffAttributes(nullptr, CurrentStaffToolList(), 0, &rebuild);
}

// Deletes staves (if asked), groups and style assignments in one undo step, so that a single undo
// brings them back together. The result tells whether something of the three kinds was removed.
bool DeleteSelectedStaffItems(bool deleteStaves, bool spareRegionGroups)
{
    StartUndoEdit(OneNonStaffSlotMarked() ? kDeleteNonStaffUndoId : kDeleteStavesUndoId, 0, kStaffToolId, nullptr, 0,
                  nullptr);
    bool stavesRemoved = false;
    if (deleteStaves)
        stavesRemoved = DeleteSelectedStaves(true);
    bool removed = stavesRemoved;
    EREGION region;
    GetCurERegion(&region, true);
    // Groups are kept when the caller asks for it and a valid region that is not empty exists;
    // without such a region spareRegionGroups has no effect.
    if (!(spareRegionGroups && region.IsValid() && !region.IsVelmarRegionEmpty()))
        removed = DeleteSelectedGroups(false, false) || removed;
    // The call stands before "|| removed" on purpose: the other way round, an earlier success
    // would short-circuit and the style assignments would not be deleted.
    removed = DeleteSelectedStyleAssignments(StaffScopeFromModifiers()) || removed;
    EndUndoEdit(0, 0);
    if (stavesRemoved)
        RefreshViewAfterChange(4);
    // The marks refer to items that may be gone now, so the selections are cleared before the
    // views are updated. The instrument list depends on the staves and is left alone when just
    // groups or assignments were removed.
    if (removed) {
        ClearSelections(false);
        UpdateDocumentViews(4096);
        if (stavesRemoved) {
            RefreshInstrumentListModel();
        }
    }
    return removed;
}

// The result tells whether the command is known here, not whether the document changed: clearing
// styles in a region without any still returns true.
bool DoStaffStyleMenuCommand(int32_t command)
{
    switch (command) {
    case CTX_STAFF_CLEAR_STYLES: {
        EREGION region;
        GetCurERegion(&region, false);
        if (RemoveStaffStylesInRegion(region, kStyleScopeScoreAndParts))
            UpdateDocumentViews(0);
        return true;
    }
    case CTX_STAFF_STYLE_OF_SCORE:
    case CTX_STAFF_STYLE_OF_PARTS:
    case CTX_STAFF_DEFINE_STYLE:
    case 54036:
    case CTX_STAFF_EDIT_STYLE:
    case CTX_STAFF_SELECT_STYLE_ASSIGNMENT:
        // Accepted; what they are to do is not settled yet.
        return true;
    case CTX_STAFF_APPLY_STYLE_TO_PART:
    case CTX_STAFF_APPLY_STYLE:
        ApplyStaffStyleToRegion(command == CTX_STAFF_APPLY_STYLE_TO_PART, 0);
        return true;
    case CTX_STAFF_DELETE_STYLE_ASSIGNMENT: {
        StartUndoEdit(5952, 0, kStaffToolId, nullptr, 0, nullptr);
        const bool deleted = DeleteSelectedStyleAssignments(StaffScopeFromModifiers());
        EndUndoEdit(0, 0);
        if (deleted) {
            RefreshStaffToolHandles();
            DrawSelections();
            UpdateDocumentViews(4096);
        }
        return true;
    }
    default:
        return false;
    }
}

// Runs a command chosen from a handle's context menu; true means that the command was recognised.
// Both callers pass a copy of the handle and write it back with UpdateSelectionItemInList, so a
// change to the handle here, such as its mark, takes effect through that call.
bool DoStaffItemContextCommand(int32_t command, SELECTIONS& handle)
{
    switch (command) {
    case CTX_STAFF_DELETE:
    case CTX_STAFF_DELETE_AND_CLOSE_GAP: {
        StartUndoEdit(OneNonStaffSlotMarked() ? kDeleteNonStaffUndoId : kDeleteStavesUndoId, 0, kStaffToolId,
                      nullptr, 0, nullptr);
        // The deletion works on the marked staves, not on the handle passed in. A right click
        // marks its handle beforehand, so that handle is among them. The argument is true when the
        // gap is to be closed.
        const bool removed = DeleteSelectedStaves(command == CTX_STAFF_DELETE_AND_CLOSE_GAP);
        EndUndoEdit(0, 0);
        if (removed)
            AfterStavesRemoved();
        return true;
    }
    case CTX_STAFF_ATTRIBUTES: {
        bool rebuild = false;
        NAMESTUFF stuff;
        // When the handle carries name data, list and slot are taken from there; otherwise they
        // are derived from the handle itself as a staff handle.
        if (handle.CopyAuxDataTo(stuff))
            EditStaffAttributes(nullptr, uint16_t(stuff.list), stuff.slot, &rebuild);
        else
            EditStaffAttributes(nullptr, StaffHandleList(handle), StaffHandleSlot(handle), &rebuild);
        return true;
    }
    case CTX_STAFF_DELETE_GROUP:
    case CTX_STAFF_REMOVE_BRACKET: {
        StartUndoEdit(command == CTX_STAFF_DELETE_GROUP ? 5278 : 5277, 0, kStaffToolId, nullptr, 0, nullptr);
        const bool changed = DeleteSelectedGroups(command == CTX_STAFF_REMOVE_BRACKET, true);
        EndUndoEdit(0, 0);
        if (changed)
            UpdateDocumentViews(4096);
        return true;
    }
    case CTX_STAFF_EDIT_GROUP:
        // Makes this group handle the one marked item. The handle is a copy, so its mark has to be
        // written to the list before the editor opens.
        UnmarkAllSelections();
        handle.marked = true;
        UpdateSelectionItemInList(handle);
        if (EditStaffGroup(int16_t(handle.keyHigh), int16_t(handle.keyLow)))
            UpdateDocumentViews(0);
        return true;
    case CTX_STAFF_SHOW_IN_STUDIO_VIEW:
    case CTX_STAFF_POSITION_FULL_NAME:
    case CTX_STAFF_POSITION_ABBREVIATED_NAME:
    case 54003:
    case CTX_STAFF_HIDE:
    case 58518:
    case 58521:
        return true;
    default:
        // A slot is a 16-bit signed number, so the range ends 0x7FFF above the base. Base + 6
        // becomes choice 6, the base itself choice 0. Commands with a case of their own are taken
        // before this test, and one in the range counts as handled even if the handle is of
        // another kind.
        if (command >= kShowHiddenStavesCommand && command <= kShowHiddenStavesCommand + 0x7FFF) {
            if (handle.itemKind == kStaffPositionHandleKind)
                RestoreHiddenStavesOfHandle(command - kShowHiddenStavesCommand, handle);
            return true;
        }
        return false;
    }
}

// Picks the menu that suits the kind of handle, adapts its items and returns the command chosen,
// without running it. A menu that cannot be set up, a handle of an unknown kind and a closed menu
// all give kNoMenuChoice, so callers need one test.
int32_t ShowStaffItemContextMenu(const SELECTIONS& handle, HWND window, POINT point)
{
    ContextPopupMenu menu;
    const int16_t kind = handle.itemKind;
    if (kind == kGroupHandleKind) {
        // staffWord is asked first, and extraKeyWords[1] counts just when it is 0: the pairs 0 and
        // 0 give submenu 37, 0 and 1 give 38, and a staffWord of 2 gives 39 whatever the other
        // word holds.
        const int32_t submenu = handle.staffWord != 0 ? 39 : (handle.extraKeyWords[1] == 0 ? 37 : 38);
        if (!menu.Init(window, point, submenu))
            return kNoMenuChoice;
        return menu.Track(kNoMenuChoice);
    }
    if (IsNamePosItem(kind)) {
        if (!menu.Init(window, point, IsFullNameItem(kind) ? 40 : 41))
            return kNoMenuChoice;
        return menu.Track(kNoMenuChoice);
    }
    if (kind == kStaffPositionHandleKind) {
        const std::vector<StaffToolPosition>& positions = GetStaffToolPositions();
        const int32_t index = handle.staffWord;
        if (index < 0 || index >= int32_t(positions.size()) || positions[size_t(index)].slots.empty())
            return kNoMenuChoice;
        if (!menu.Init(window, point, 82))
            return kNoMenuChoice;
        const std::vector<int16_t>& slots = positions[size_t(index)].slots;
        // With a single hidden slot, the command for all of them would do the same as that slot's
        // own item, so it goes. With slots 4 and 6 it stays, followed by an entry without text and
        // then the items base + 4 and base + 6.
        if (slots.size() == 1)
            menu.RemoveItem(kShowHiddenStavesCommand);
        else
            menu.AppendItem(0, nullptr);
        char prefix[97] = {};
        LoadResString(kShowHiddenStaffString, prefix, sizeof prefix);
        for (int16_t slot : slots) {
            char name[97] = {};
            GetStaffNameAt(GetInstFromSlot(kScoreIUList, slot), 0, name, sizeof name, true);
            const std::string text = std::string(prefix) + name;
            menu.AppendItem(kShowHiddenStavesCommand + slot, text.c_str());
        }
        return menu.Track(kNoMenuChoice);
    }
    if (kind != kStaffHandleKind)
        return kNoMenuChoice;
    const bool nonStaff = StaffHandleIsNonStaff(handle);
    int32_t submenu = 35;
    if (!nonStaff) {
        // The staff record is read just for a real staff; a non-staff slot keeps submenu 35 and
        // has commands disabled further down instead.
        const StaffSpec spec(StaffOfStaffHandle(handle), 1, 0);
        if ((spec.record.flagsA & kStaffMenuWithoutHiding) != 0)
            submenu = 36;
    }
    if (!menu.Init(window, point, submenu))
        return kNoMenuChoice;
    if (nonStaff) {
        for (int32_t command : {CTX_STAFF_ATTRIBUTES, 58521, 15016, 15018})
            menu.DisableItem(command);
    }
    // CurrentPartID is 0 in the score. In a part the two commands that delete staves are taken out
    // of the menu.
    if (CurrentPartID != 0) {
        menu.RemoveItem(CTX_STAFF_DELETE);
        menu.RemoveItem(CTX_STAFF_DELETE_AND_CLOSE_GAP);
    }
    EREGION region;
    GetCurERegion(&region, false);
    const bool regionUsable = region.IsValid() && !region.IsVelmarRegionEmpty();
    const int mode = GetCurrentViewMode();
    if (mode == kStudioViewMode)
        menu.RemoveItem(CTX_STAFF_SHOW_IN_STUDIO_VIEW);
    for (int32_t command : {CTX_STAFF_HIDE, CTX_STAFF_SHOW_HIDDEN})
        menu.EnableItemIf(command, regionUsable && mode == kPageViewMode);
    return menu.Track(kNoMenuChoice);
}

// Tries three targets in turn: a selection handle, a staff-style band, then the region. The first
// that applies shows its own menu, so a handle lying over a band wins. False is returned when a
// band or region menu cannot be set up or there is no selection to work on.
bool StaffTool::OnContextMenu(const TM_MOUSECLICK_DATA& click)
{
    POINT point{click.x, click.y};
    SELECTIONS* handle = nullptr;
    // From the keyboard there is no meaningful pointer position, so the first marked handle is the
    // target and the menu opens at its place.
    if (click.fromKeyboard) {
        handle = FirstMarked(0);
        if (handle != nullptr)
            point = handle->GetScreenPoint();
    } else {
        handle = HitTestSelections(point, false);
        // A handle that is already marked leaves the marks as they are, so the command can work on
        // the whole set. A handle not yet marked is marked first and the region and staff handles
        // are brought in line with it.
        if (handle != nullptr && !handle->marked) {
            handle->marked = true;
            SelectStavesInRegion(*handle, click.shift != 0, false, true);
            MarkStaffHandlesFromRegion();
            DrawSelections();
        }
    }
    if (handle != nullptr) {
        const int32_t chosen = ShowStaffItemContextMenu(*handle, click.window, point);
        if (chosen == kNoMenuChoice) {
            handle->marked = false;
            DrawSelections();
        } else {
            // The command gets a copy, so it does not depend on this pointer still being good
            // after the selection list has changed. The copy is written back afterwards to carry
            // over its mark.
            SELECTIONS copy = *handle;
            DoStaffItemContextCommand(chosen, copy);
            UpdateSelectionItemInList(copy);
        }
        return true;
    }
    MeasRange range;
    uint16_t style = 0;
    // A right click first selects the band under the pointer; the menu's delete command works on
    // selected bands and would otherwise miss it.
    if (!click.fromKeyboard)
        SelectStaffStyleBandAt(point, click.shift != 0);
    if (StaffStyleBandAtPoint(point, &range, &style) != 0 || (click.fromKeyboard && FirstSelectedBandStyle() > 0)) {
        ContextPopupMenu menu;
        if (!menu.Init(click.window, point, 42))
            return false;
        const StaffStyleRecord record(style);
        char name[49] = {};
        record.GetStyleName(name, sizeof name);
        if (name[0] != 0) {
            // The item's text holds one "%s" for the name; it is put in by
            // hand, so that no other character of the text is read as a
            // format.
            char format[97] = {};
            menu.GetItemText(CTX_STAFF_EDIT_STYLE, format, sizeof format);
            std::string text = format;
            // The first "%s" is replaced and text without one stays as it is. If the item read
            // "Edit %s", the name "Cue" would make it "Edit Cue".
            const size_t at = text.find("%s");
            if (at != std::string::npos)
                text.replace(at, 2, name);
            // Keeps the result as long as the buffer allowed for the item's text. A text of 96
            // characters with a name of 48 in place of the two of "%s" would come to 142 and is
            // cut to 96.
            if (text.size() > 96)
                text.resize(96);
            menu.SetItemText(CTX_STAFF_EDIT_STYLE, text.c_str());
        }
        DoStaffStyleMenuCommand(menu.Track(83));
        return true;
    }
    if (!PrepareContextSelection(point, click.fromKeyboard != 0))
        return false;
    ContextPopupMenu menu;
    if (!menu.Init(click.window, point, 43))
        return false;
    struct NamedStyle {
        uint16_t id;
        std::string name;
    };
    std::vector<NamedStyle> styles;
    // The call in the condition moves id on to the next style and ends the loop when there is
    // none; that is why the loop has no step of its own.
    for (uint16_t id = 0; NextStaffStyleId(&id);) {
        const StaffStyleRecord record(id);
        char name[68] = {};
        record.GetStyleName(name, sizeof name);
        // A style is listed when bit 4 of its flags is set and it has a name, so "no styles" below
        // can also mean that styles exist but none qualifies.
        if ((record.styleFlags & 4) != 0 && name[0] != 0)
            styles.push_back({id, name});
    }
    if (styles.empty()) {
        for (int32_t command : {CTX_STAFF_APPLY_STYLE, CTX_STAFF_APPLY_STYLE_TO_PART, CTX_STAFF_DEFINE_STYLE,
                                CTX_STAFF_STYLE_OF_SCORE, CTX_STAFF_STYLE_OF_PARTS})
            menu.DisableItem(command);
    } else {
        menu.AppendItem(0, nullptr);
        const auto folded = [](const std::string& text) {
            std::string lower = text;
            // The cast is needed because char may be signed, and tolower is undefined for negative
            // values other than EOF.
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            return lower;
        };
        // The sort ignores case. Being stable, it keeps names that differ just in case, such as
        // "Cue" and "cue", in the order of the id walk.
        std::stable_sort(styles.begin(), styles.end(),
                         [&](const NamedStyle& a, const NamedStyle& b) { return folded(a.name) < folded(b.name); });
        for (size_t i = 0; i < styles.size(); ++i) {
            std::string text;
            // A single ampersand in a menu text marks the next letter as the access key and is not
            // shown. Doubled, it appears as itself: "R&B" is passed as "R&&B".
            for (char c : styles[i].name) {
                text += c;
                if (c == '&')
                    text += '&';
            }
            // The command is the first style command plus the index in the sorted list, not the
            // style id. The list must therefore stay unchanged until the choice is turned back
            // into an index.
            menu.AppendItem(int32_t(CTX_STAFF_FIRST_STYLE + i), text.c_str());
        }
    }
    const int32_t chosen = menu.Track(83);
    // Choosing the first style command + 2 applies styles[2]. Lower numbers are the menu's fixed
    // commands, and a number beyond the listed styles is ignored.
    if (chosen >= CTX_STAFF_FIRST_STYLE && chosen < int32_t(CTX_STAFF_FIRST_STYLE + styles.size()))
        ApplyStaffStyleToRegion(IsCurrentPartOnlyModifierDown(), styles[size_t(chosen - CTX_STAFF_FIRST_STYLE)].id);
    else if (chosen < CTX_STAFF_FIRST_STYLE)
        DoStaffStyleMenuCommand(chosen);
    return true;
}

bool StaffTool::ClearStaffStyleBands()
{
    StaffStyleBands.SetCount(0);
    return true;
}

bool StaffTool::OnActivate(int32_t kind)
{
    EditSelectTool::OnActivate(kind);
    // The flag is set before the handles are refreshed, since passive activation locks them, and
    // before the bands are considered, since none are built then.
    StaffToolPassive = kind == 2;
    RefreshStaffToolHandles();
    if (ShowStaffStyleBands && !StaffToolPassive) {
        BuildStaffStyleBands();
        StaffStyleBandsShown = true;
    }
    // The marks are set on the handles just refreshed, so this has to follow
    // RefreshStaffToolHandles.
    MarkStaffHandlesFromRegion();
    DrawSelections();
    SetStaffToolRecording(true);
    UpdateDocumentViews(16);
    UpdateDocumentViews(8);
    return true;
}

bool StaffTool::OnDeactivate(int32_t kind)
{
    ClearSelections(true);
    // With another kind, the positions, the bands and the shown flag outlive the deactivation, and
    // just the selections are cleared.
    if (kind == 0) {
        SetStaffToolRecording(false);
        GetStaffToolPositions().clear();
        StaffStyleBands.SetCount(0);
        StaffStyleBandsShown = false;
    }
    return EditSelectTool::OnDeactivate(kind);
}

// Lets the user choose the style a metatool key is to apply. Key 0 or a choice of 0 ends it before
// anything is stored or deleted; otherwise the result is that of the save.
bool DefineStaffStyleMetatool(uint16_t metaKey)
{
    if (metaKey == 0)
        return false;
    METASTAFFSTYLE metatool;
    // If the key has a metatool, its present style is offered as the starting choice; a new key
    // starts with 0.
    const bool existed = metatool.Load(metaKey);
    const uint16_t chosen = ChooseStaffStyle(nullptr, uint16_t(existed ? metatool.words[0] : 0), 0);
    if (chosen == 0)
        return false;
    // The id is stored in a signed word and cast back when read, which loses nothing: 40000 is
    // kept as -25536 and comes back as 40000.
    metatool.words[0] = int16_t(chosen);
    // One key per style: another key holding the style gives it up.
    for (uint16_t other = FindStaffStyleMetatool(int16_t(chosen), 0); other != 0;
         other = FindStaffStyleMetatool(int16_t(chosen), other)) {
        if (other != metaKey)
            DeleteStaffStyleMetatool(other);
    }
    return metatool.Save(metaKey);
}

bool ApplyStaffStyleMetatool(uint16_t metaKey, bool currentPartOnly)
{
    METASTAFFSTYLE metatool;
    if (metaKey == 0 || !metatool.Load(metaKey))
        return false;
    ApplyStaffStyleToRegion(currentPartOnly, uint16_t(metatool.words[0]));
    return true;
}

// Deals with the tool's own keys and leaves the rest to the selection tools. The variable handled
// decides this: as long as it is false, EditSelectTool gets the original key message, even after
// this tool has done its own part, as with plain Delete.
bool StaffTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    // The metatool keys, asked as the system asks them (the keyboard routes
    // into metatools are off).
    if (IsMetatoolKeystroke(key))
        return DefineStaffStyleMetatool(MetatoolKeyFromMessage(key, false)) || true;
    // Ctrl and Shift together mean "current part only" and do not count as Shift, so this
    // combination does not lead to the marking from the region at the end.
    const bool partOnly = key.control && key.shift;
    const bool shift = key.shift && !partOnly;
    const uint32_t code = key.keyCode;
    bool handled = false;
    bool nudged = false;
    // The two modifiers are removed from a copy, so that the key is recognised as a metatool key
    // just as without them. The original still has them for the test of the part-only key.
    TM_KEYDOWN_DATA copy = key;
    if (partOnly) {
        copy.control = 0;
        copy.shift = 0;
    }
    const bool metatoolKey = IsMetatoolKeystrokeEx(copy, false) && !key.alt;
    if (metatoolKey)
        handled = ApplyStaffStyleMetatool(MetatoolKeyFromMessage(copy, false), IsCurrentPartOnlyKey(key.control != 0,
                                                                                                    key.shift != 0));
    const bool arrow = code == kKeyLeft || code == kKeyRight || code == kKeyUp || code == kKeyDown;
    if (metatoolKey) {
        // Handled above, or left to the selection tools below.
    } else if (arrow && !key.shift) {
        // A plain arrow counts as handled even when nothing could be moved, so it does not reach
        // the selection tools. Arrows with Shift do go there.
        NudgeByKey(code, key.alt != 0);
        handled = true;
        nudged = true;
    } else if (code == kKeyBackspace) {
        // With a region the key goes on to the selection tools.
        handled = IsCurERegionEmpty();
        if (handled)
            ResetSelectedNamePositions();
    } else if (code == kKeyReturn) {
        // Return edits the first marked handle according to its kind: staff, group or name. A
        // non-staff slot has no attributes to edit and gives a beep. The key counts as handled
        // even when nothing is marked.
        SELECTIONS* handle = FirstMarked(0);
        if (handle != nullptr && handle->itemKind == kStaffHandleKind) {
            if (StaffHandleIsNonStaff(*handle)) {
                WarningBeep();
            } else {
                bool rebuild = false;
                EditStaffAttributes(nullptr, StaffHandleList(*handle), StaffHandleSlot(*handle), &rebuild);
            }
        } else if (handle != nullptr && handle->itemKind == kGroupHandleKind) {
            if (EditStaffGroup(int16_t(handle->keyHigh), int16_t(handle->keyLow)))
                UpdateDocumentViews(0);
        } else if (handle != nullptr && IsNamePosItem(handle->itemKind)) {
            NAMESTUFF stuff;
            if (handle->CopyAuxDataTo(stuff)) {
                bool rebuild = false;
                EditStaffAttributes(nullptr, uint16_t(stuff.list), stuff.slot, &rebuild);
            }
        }
        handled = true;
    } else if (code == kKeyDelete) {
        // Shift+Delete removes the marked staves too. Plain Delete removes just groups and style
        // assignments here, and it spares the groups while there is a region, because the key then
        // goes on to the selection tools.
        DeleteSelectedStaffItems(key.shift != 0, true);
        // Without Shift the selection tools' own Delete runs as well.
        handled = key.shift != 0;
    }
    if (!handled)
        handled = EditSelectTool::OnKeyDown(key);
    if (shift && (code == kKeyDown || code == kKeyUp || code == kKeyPageUp || code == kKeyPageDown ||
                  code == kKeyLeft || code == kKeyRight)) {
        // Runs after the selection tools have had the key, so the staff handles are marked
        // according to the region as it is now.
        UnmarkAllSelections();
        MarkStaffHandlesFromRegion();
    }
    if (handled && !nudged)
        DrawSelections();
    return handled;
}

bool StaffTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    SELECTIONS* hit = HitTestSelections(point, false);
    if (hit == nullptr) {
        if (click.doubleClick) {
            // A double click beside the handles opens the attributes of the staff under it. A
            // negative tracker means no staff was hit; in that case, or if the staff has no
            // handle, the click is treated like one on an empty area.
            const int32_t tracker = HitTestStaffTrackers(point, nullptr, 0, false, true);
            if (const SELECTIONS* staff = tracker >= 0 ? StaffHandleOfTracker(tracker) : nullptr) {
                bool rebuild = false;
                EditStaffAttributes(nullptr, StaffHandleList(*staff), StaffHandleSlot(*staff), &rebuild);
                DrawSelections();
                return true;
            }
        }
        if (ClickEmptyArea(click))
            DrawSelections();
        return true;
    }
    // Handles and bands are not meant to be selected together by mouse: a click on a handle
    // deselects the bands, and ClickStaffStyleBand in turn unmarks the handles.
    DeselectStaffStyleBands();
    const int16_t kind = hit->itemKind;
    // Group and name handles have nothing to do with the region, so it is given up. It is taken
    // off the screen before it is cleared, while its extent is still known.
    if (kind != kStaffHandleKind && kind != kStaffPositionHandleKind) {
        EraseRegionSelection();
        ClearCurERegion();
    }
    const bool extend = click.shift != 0;
    // Clicking a handle that is already marked keeps the other marks, so a set of several stays
    // together.
    if (!extend && !hit->marked)
        UnmarkAllSelections();
    if (kind == kStaffHandleKind) {
        ClickStaffHandle(click, *hit);
    } else if (kind == kStaffPositionHandleKind) {
        SelectStavesInRegion(*hit, extend, click.doubleClick != 0, true);
        // In page view the marks are derived from the region just set. Elsewhere the handle is
        // marked directly: Shift toggles it, and a click without Shift marks it.
        if (GetCurrentViewMode() == kPageViewMode) {
            MarkStaffHandlesFromRegion();
        } else {
            hit->marked = extend ? !hit->marked : true;
        }
    } else if (kind == kGroupHandleKind) {
        ClickGroupHandle(click, *hit);
    } else {
        UnmarkNonGroupHandles();
        ClickStaffNameHandle(click, *hit);
    }
    DrawSelections();
    return true;
}

// Follows a successful band hit. The result tells ClickEmptyArea whether the click is used up: if
// no band is selected any more, it is false and the click is treated as one on the music below.
// The region is cleared once a band is selected.
bool StaffTool::ClickStaffStyleBand(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    if (click.doubleClick && StaffStyleAtPoint(point) >= 1) {
        if (EditStaffStyleFromPalette())
            UpdateDocumentViews(0);
        return true;
    }
    UnmarkAllSelections();
    bool handled = false;
    if (AnyStaffStyleBandSelected()) {
        ClearCurERegion();
        handled = true;
    }
    if (StaffStyleBandsShown)
        DrawStaffStyleBands(true, true);
    return handled;
}

// The result tells OnMouseDown whether it still has to draw the selections; after the default
// handling it is false, since that draws them itself.
bool StaffTool::ClickEmptyArea(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    if (SelectStaffStyleBandAt(point, click.shift != 0) && ClickStaffStyleBand(click))
        return true;
    // A negative index means no measure was hit. A double click there is swallowed, while a single
    // click, or a double click on a measure, gets the default handling.
    if (!click.doubleClick || FindLastMeasureHitAt(point, false, true) >= 0) {
        ClickEmptyAreaDefault(click);
        return false;
    }
    return true;
}

void StaffTool::ClickEmptyAreaDefault(const TM_MOUSECLICK_DATA& click)
{
    // The bands come off the screen before the selection tools follow the mouse and are painted
    // again further down, after the region has been settled.
    if (StaffStyleBandsShown)
        EraseStaffStyleBands(false, false);
    EditSelectTool::OnMouseDown(click);
    // The rectangle is valid just after EditSelectTool::OnMouseDown, which follows the mouse. One
    // 5 units wide and 3 high still counts as a click; 6 units in either direction make it a
    // rubber band.
    const RECT band = lastHitRect;
    const bool rubberBand = std::abs(band.right - band.left) > kRubberBandSlack ||
                            std::abs(band.bottom - band.top) > kRubberBandSlack;
    if (rubberBand && GetSelectionList() != nullptr) {
        bool changed = false;
        GetSelectionList()->SelectInRect(band, click.shift == 0, &changed);
        // Without Shift, the first staff or staff-position handle starts a new region and later
        // ones extend it. For a name followed by staves A and B, the extend argument is false,
        // false and then true. With Shift, it is true from the start.
        bool first = true;
        for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
            if (const SELECTIONS* item = GetSelectionAt(i)) {
                SelectStavesInRegion(*item, !first || click.shift != 0, false, false);
                first = first && item->itemKind != kStaffHandleKind && item->itemKind != kStaffPositionHandleKind;
            }
        }
        DrawRegionSelection();
    } else {
        UnmarkAllSelections();
        EREGION region;
        GetCurERegion(&region, false);
        if (region.IsValid() && !region.IsVelmarRegionEmpty())
            MarkStaffHandlesFromRegion();
    }
    if (StaffStyleBandsShown)
        DrawStaffStyleBands(true, true);
    MarkStaffHandlesFromRegion();
    MarkPairedNameHandles();
    MarkPairedGroupHandles();
    DrawSelections();
}

bool StaffTool::OnEditItem(ITEMREF* item)
{
    return item != nullptr && SelectHandleForItem(item->report, false);
}

bool StaffTool::OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data)
{
    // Cleared first, so that a report of another kind leaves with no helper. A helper created
    // below is owned by the drag data and freed in OnItemDragEnd, so a drag begun here has to be
    // ended there.
    data.dragStrategy = nullptr;
    const bool result = SelectHandleForItem(data.item.report, true);
    if (dynamic_cast<const StaffName_Object*>(data.item.report) != nullptr) {
        auto* helper = new StaffNameDragHelper();
        helper->BeginDrag(POINT{data.x, data.y});
        data.dragStrategy = helper;
    } else if (dynamic_cast<const Group_Name_Object*>(data.item.report) != nullptr) {
        auto* helper = new GroupDragHelper();
        helper->BeginDrag(POINT{data.x, data.y});
        data.dragStrategy = helper;
    }
    return result;
}

bool StaffTool::OnItemDrag(TM_ITEM_DRAG_DATA& data)
{
    // The report and the helper must belong together: a name with a group helper, or a null
    // helper, moves nothing and gives false.
    StvDragHelper* strategy = data.dragStrategy;
    if (dynamic_cast<const StaffName_Object*>(data.item.report) != nullptr) {
        if (auto* helper = dynamic_cast<StaffNameDragHelper*>(strategy))
            return helper->MoveBy(data.deltaX, data.deltaY, false);
    } else if (dynamic_cast<const Group_Name_Object*>(data.item.report) != nullptr) {
        if (auto* helper = dynamic_cast<GroupDragHelper*>(strategy))
            return helper->MoveBy(data.deltaX, data.deltaY, false);
    }
    return false;
}

bool StaffTool::OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data)
{
    if (IsNameOrGroupReport(data.item.report) && data.dragStrategy != nullptr) {
        // The helper finishes the drag before it is deleted, and the pointer is then set to null
        // so that a repeated end message cannot delete it twice.
        data.dragStrategy->EndDrag(POINT{data.startX, data.startY}, POINT{data.endX, data.endY}, data.moved != 0);
        delete data.dragStrategy;
        data.dragStrategy = nullptr;
    }
    return true;
}

bool StaffTool::OnItemNudge(TM_ITEM_NUDGE_DATA& data)
{
    // The result reports whether the item's handle could be selected, not whether the nudge moved
    // it.
    const bool result = SelectHandleForItem(data.item.report, true);
    bool alt = false;
    ReadModifierKeys(&alt, nullptr, nullptr, nullptr);
    NudgeByKey(uint32_t(data.key), alt);
    return result;
}

bool StaffTool::OnItemDelete(ITEMREF* item)
{
    // Staves are left alone on this path, and groups are deleted even while a region exists.
    if (item != nullptr && SelectHandleForItem(item->report, false))
        DeleteSelectedStaffItems(false, false);
    return true;
}

bool StaffTool::OnItemBackspace(ITEMREF* item)
{
    if (item != nullptr && SelectHandleForItem(item->report, false))
        ResetSelectedNamePositions();
    return true;
}

bool StaffTool::OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data)
{
    // Shows the menu and records the choice; the command itself is run by
    // OnItemContextMenuCommand. If the item has no handle, chosenCommand is left as it came.
    SELECTIONS* handle = nullptr;
    FindHandleForItem(data.item.report, &handle, false);
    if (handle != nullptr)
        data.chosenCommand = ShowStaffItemContextMenu(*handle, data.window, POINT{data.x, data.y});
    return true;
}

bool StaffTool::OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data)
{
    SELECTIONS* handle = nullptr;
    FindHandleForItem(data.item.report, &handle, false);
    if (handle == nullptr)
        return false;
    SELECTIONS copy = *handle;
    const bool handled = DoStaffItemContextCommand(data.command, copy);
    UpdateSelectionItemInList(copy);
    return handled;
}

bool StaffTool::OnHideFeedback(int32_t reason)
{
    // While a staff is being dragged, its feedback stays untouched. OnShowFeedback makes the same
    // test, so hiding and showing are skipped alike.
    if (StaffDragActive())
        return true;
    EditSelectTool::OnHideFeedback(reason);
    if (StaffStyleBandsShown) {
        EraseStaffStyleBands(false, false);
        // The shown flag stays, so the next show builds them again.
        StaffStyleBands.SetCount(0);
    }
    EraseSelections();
    return true;
}

bool StaffTool::OnShowFeedback()
{
    if (StaffDragActive())
        return true;
    if (StaffStyleBandsShown) {
        // The band list was emptied when the feedback was hidden, so it is built anew from the
        // current trackers. The handles are left out of this drawing, because they are refreshed
        // and drawn last.
        BuildStaffStyleBands();
        DrawStaffStyleBands(false, false);
    }
    EditSelectTool::OnShowSelection();
    RefreshStaffToolHandles();
    DrawSelections();
    return true;
}

bool StaffTool::OnMenuCommand(const TM_MENU_DATA& data)
{
    switch (data.command) {
    case 62003:
    case 62007:
    case 62010:
    case 62014:
    case 62015:
    case 62016:
    case 53114:
    case 53115:
    case 53122:
    case 53123:
    case 53124:
    case 62012:
    case 53105:
    case 53106:
    case 62011:
    case 62017:
        // Accepted; what they are to do is not settled yet.
        return true;
    case 62013:
    case 53107:
        // The first argument limits the assignment to the current part, which is the case for
        // 53107; 62013 passes false.
        ApplyStaffStyleToRegion(data.command == 53107, 0);
        return true;
    case 62004:
        // Also deletes groups and style assignments, but spares the groups while there is a
        // region. Command 62005 below removes just the marked staves.
        DeleteSelectedStaffItems(true, true);
        return true;
    case 62005:
        DeleteMarkedStavesCommand();
        return true;
    case 62006:
        EditSelectedStaffAttributes();
        return true;
    case 62080:
        UpdateDocumentViews(4096);
        RefreshInstrumentListModel();
        return true;
    case 53125: {
        EREGION region;
        GetCurERegion(&region, false);
        if (RemoveStaffStylesInRegion(region, kStyleScopeScoreAndParts))
            UpdateDocumentViews(0);
        return true;
    }
    default:
        return EditSelectTool::OnMenuCommand(data);
    }
}

bool StaffTool::OnAdjustMenus(HMENU menu)
{
    if (menu != nullptr) {
        const bool score = CurrentPartID == 0;
        const int mode = GetCurrentViewMode();
        const bool regionEmpty = IsCurERegionEmpty();
        const bool staffMarked = GetSelectionCount(kStaffHandleKind, true) > 0;
        Enable(menu, 62017, score);
        Enable(menu, 62003, score);
        Enable(menu, 62006, !OneNonStaffSlotMarked());
        Enable(menu, 62004, staffMarked && score);
        Enable(menu, 62005, staffMarked && score);
        for (int32_t command : {62007, 62010, 62014, 62016, 62015, 62018, 62019, 62040, 62041})
            Enable(menu, command, mode != kStudioViewMode);
        const bool groupMarked = GetSelectionCount(kGroupHandleKind, true) > 0;
        Enable(menu, 62015, groupMarked || !regionEmpty);
        Enable(menu, 62016, AnyValidGroupHandle());
        // The four commands are switched off first, and the walk through the marked handles then
        // switches on those that have a target. A marked group with extraKeyWords[1] of 0 enables
        // 62022, a marked full name 62020.
        for (int32_t command = 62020; command <= 62023; ++command)
            Enable(menu, command, false);
        for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
            const SELECTIONS* item = GetSelectionAt(i);
            if (item == nullptr)
                continue;
            if (item->itemKind == kGroupHandleKind)
                Enable(menu, item->extraKeyWords[1] != 0 ? 62023 : 62022, true);
            else if (IsFullNameItem(item->itemKind))
                Enable(menu, 62020, true);
            else if (IsAbbreviatedNameItem(item->itemKind))
                Enable(menu, 62021, true);
        }
        Tick(menu, 62024, ShowEmptyStaffNameHandles);
        Tick(menu, 62025, ShowEmptyGroupNameHandles);
        Tick(menu, 53116, ShowStaffDistances());
        // When the flag is 1, item 10511 keeps the state it came with. Otherwise it is off unless
        // a staff is marked in scroll view, or in studio view of the score.
        if (GetScoreSpecialStaffFlag() != 1) {
            Enable(menu, 10511, false);
            if (mode == kScrollViewMode || (mode == kStudioViewMode && score))
                Enable(menu, 10511, staffMarked);
        }
        // These commands need a region to work on and at least one style in the document; without
        // either of them they are greyed.
        const bool styles = AnyStaffStyleDefined() && !regionEmpty;
        for (int32_t command : {62012, 53105, 53106, 62013, 53107, 53125})
            Enable(menu, command, styles);
        Enable(menu, 62026, true);
        Tick(menu, 62027, ShowStaffStyleBands);
        if (ShowStaffStyleBands)
            Tick(menu, 62026, ShowStaffStyleNames);
        Enable(menu, 53114, mode == kPageViewMode && !regionEmpty);
        Enable(menu, 53115, mode == kPageViewMode && !regionEmpty);
    }
    return EditSelectTool::OnAdjustMenus(menu);
}

bool StaffTool::OnToolButtonClick(int16_t, int32_t flags)
{
    if (CurrentPartID != 0 || (flags & 8) == 0)
        return false;
    if (EditStaffStyleFromPalette())
        UpdateDocumentViews(0);
    return true;
}

bool StaffTool::OnToolButtonDoubleClick(int16_t, int32_t)
{
    return false;
}

bool StaffTool::OnUndoCommand(int32_t level)
{
    if (UndoToLevel(uint32_t(level)))
        UpdateDocumentViews(4096);
    return true;
}

bool StaffTool::OnRedoCommand(int32_t level)
{
    // The frame hands over the level of the step to redo; the redo runs up
    // to the last step numbered below the level after it.
    if (RedoToLevel(uint32_t(level) + 1))
        UpdateDocumentViews(4096);
    return true;
}

bool StaffTool::OnSelectAll()
{
    // The selection tools go first and the handles are marked afterwards, so their own select-all
    // cannot undo the marks.
    EditSelectTool::OnSelectAll();
    MarkAllSelections(false);
    DrawSelections();
    return true;
}

bool StaffTool::OnRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    // A press on a handle ends here without changing the marks; OnContextMenu does the marking. A
    // press on a band selects it and also ends here, so the selection tools do not see it.
    if (HitTestSelections(point, false) != nullptr)
        return true;
    SelectStaffStyleBandAt(point, click.shift != 0);
    if (StaffStyleAtPoint(point) >= 1)
        return true;
    return EditSelectTool::OnRightMouseDown(click);
}

bool StaffTool::OnPreTranslateMessage(MSG*)
{
    return false;
}

STV_REGISTER_TOOL(StaffTool, 230)
{
    return new StaffTool(STID_Staff, 28000);
}
