#include "stv/measuretools/staff_tool.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "stv/measuretools/staff_style_bands.h"
#include "stv/measuretools/staff_tool_handles.h"
#include "stv/measuretools/staff_tool_moves.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "stv/measuretools/staff_group_dialog.h"
#include "stv/measuretools/staff_tool_staves.h"
#include "stv/tools/tool_messages.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/util/eregion.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/measures/staff_style_clearing.h"
#include "velmar/measures/staff_tool_marks.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/midifile/instrument_list_refresh.h"
#include "velmar/playback/page_view_staff_list.h"
#include "velmar/services/view_services.h"
#include "velmar/util/current_selection.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/view/view_list_ids.h"
#include "velmar/view/view_mode.h"
#include "win32/winuser.h"

namespace {

// Undo strings.
constexpr int32_t kDeleteNonStaffUndoId = 55076;
constexpr int32_t kDeleteStavesUndoId = 5104;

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

StaffAttributesEditor attributesEditor = nullptr;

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
    if (GetSelectionCount(kStaffHandleKind, true) != 1)
        return false;
    const SELECTIONS* handle = FirstMarked(kStaffHandleKind);
    return handle != nullptr && StaffHandleIsNonStaff(*handle);
}

bool AnyStaffStyleDefined()
{
    uint16_t id = 0;
    return NextStaffStyleId(&id);
}

bool AnyValidGroupHandle()
{
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (item != nullptr && item->valid && item->itemKind == kGroupHandleKind)
            return true;
    }
    return false;
}

void Enable(HMENU menu, int32_t command, bool on)
{
    EnableMenuItem(menu, UINT(command), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void Tick(HMENU menu, int32_t command, bool on)
{
    CheckMenuItem(menu, UINT(command), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void AfterStavesRemoved()
{
    RefreshViewAfterChange(4);
    UpdateDocumentViews(4096);
    RefreshInstrumentListModel();
}

void DeleteMarkedStavesCommand()
{
    if (GetSelectionCount(kStaffHandleKind, true) == 0)
        return;
    StartUndoEdit(OneNonStaffSlotMarked() ? kDeleteNonStaffUndoId : kDeleteStavesUndoId, 0, kStaffToolId, nullptr, 0,
                  nullptr);
    const bool removed = DeleteSelectedStaves(true);
    EndUndoEdit(0, 0);
    if (removed)
        AfterStavesRemoved();
}

}  // namespace

int16_t StaffScopeFromModifiers()
{
    return IsCurrentPartOnlyModifierDown() ? 4 : 3;
}

void SetStaffAttributesEditor(StaffAttributesEditor editor)
{
    attributesEditor = editor;
}

void EditStaffAttributes(void* context, uint16_t list, int16_t slot, bool* rebuild)
{
    if (CountInstSlots(kScoreIUList) == 0)
        return;
    int16_t position = 1;
    if (slot != 0)
        position = std::max<int16_t>(1, list == kScoreIUList ? slot : TranslateSlot(slot, list, kScoreIUList));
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
    const SELECTIONS* handle = FirstMarked(kStaffHandleKind);
    if (handle != nullptr)
        EditStaffAttributes(nullptr, StaffHandleList(*handle), StaffHandleSlot(*handle), &rebuild);
    else
        EditStaffAttributes(nullptr, CurrentStaffToolList(), 0, &rebuild);
}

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
    if (!(spareRegionGroups && region.IsValid() && !region.IsVelmarRegionEmpty()))
        removed = DeleteSelectedGroups(false, false) || removed;
    removed = DeleteSelectedStyleAssignments(StaffScopeFromModifiers()) || removed;
    EndUndoEdit(0, 0);
    if (stavesRemoved)
        RefreshViewAfterChange(4);
    if (removed) {
        ClearSelections(false);
        UpdateDocumentViews(4096);
        if (stavesRemoved)
            RefreshInstrumentListModel();
    }
    return removed;
}

bool DoStaffStyleMenuCommand(int32_t command)
{
    switch (command) {
    case 54010: {
        EREGION region;
        GetCurERegion(&region, false);
        if (RemoveStaffStylesInRegion(region, kStyleScopeScoreAndParts))
            UpdateDocumentViews(0);
        return true;
    }
    case 54033:
    case 54034:
    case 15136:
    case 54036:
    case 15132:
    case 15134:
        // Accepted; what they are to do is not settled yet.
        return true;
    case 54035:
    case 15135:
        ApplyStaffStyleToRegion(command == 54035, 0);
        return true;
    case 15133: {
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

bool DoStaffItemContextCommand(int32_t command, SELECTIONS& handle)
{
    switch (command) {
    case 15009:
    case 15020: {
        StartUndoEdit(OneNonStaffSlotMarked() ? kDeleteNonStaffUndoId : kDeleteStavesUndoId, 0, kStaffToolId,
                      nullptr, 0, nullptr);
        const bool removed = DeleteSelectedStaves(command == 15020);
        EndUndoEdit(0, 0);
        if (removed)
            AfterStavesRemoved();
        return true;
    }
    case 15010: {
        bool rebuild = false;
        NAMESTUFF stuff;
        if (handle.CopyAuxDataTo(stuff))
            EditStaffAttributes(nullptr, uint16_t(stuff.list), stuff.slot, &rebuild);
        else
            EditStaffAttributes(nullptr, StaffHandleList(handle), StaffHandleSlot(handle), &rebuild);
        return true;
    }
    case 15011:
    case 15207: {
        StartUndoEdit(command == 15011 ? 5278 : 5277, 0, kStaffToolId, nullptr, 0, nullptr);
        const bool changed = DeleteSelectedGroups(command == 15207, true);
        EndUndoEdit(0, 0);
        if (changed)
            UpdateDocumentViews(4096);
        return true;
    }
    case 15013:
        UnmarkAllSelections();
        handle.marked = true;
        UpdateSelectionItemInList(handle);
        if (EditStaffGroup(int16_t(handle.keyHigh), int16_t(handle.keyLow)))
            UpdateDocumentViews(0);
        return true;
    case 15012:
    case 54001:
    case 54002:
    case 54003:
    case 54037:
    case 54038:
    case 58518:
    case 58521:
        return true;
    default:
        return false;
    }
}

bool StaffTool::OnContextMenu(const TM_MOUSECLICK_DATA& click)
{
    POINT point{click.x, click.y};
    SELECTIONS* handle = nullptr;
    if (click.fromKeyboard) {
        handle = FirstMarked(0);
        if (handle != nullptr)
            point = handle->GetScreenPoint();
    } else {
        handle = HitTestSelections(point, false);
        if (handle != nullptr && !handle->marked) {
            handle->marked = true;
            SelectStavesInRegion(*handle, click.shift != 0, false, true);
            MarkStaffHandlesFromRegion();
            DrawSelections();
        }
    }
    if (handle != nullptr && handle->itemKind == kStaffHandleKind) {
        ContextPopupMenu menu;
        const bool nonStaff = StaffHandleIsNonStaff(*handle);
        if (!menu.Init(click.window, point, nonStaff ? 35 : 36))
            return false;
        if (nonStaff) {
            for (int32_t command : {15010, 58521, 15016, 15018})
                menu.DisableItem(command);
        }
        if (CurrentPartID != 0) {
            menu.RemoveItem(15009);
            menu.RemoveItem(15020);
        }
        EREGION region;
        GetCurERegion(&region, false);
        const bool regionUsable = region.IsValid() && !region.IsVelmarRegionEmpty();
        const int mode = GetCurrentViewMode();
        if (mode == kStudioViewMode)
            menu.RemoveItem(15012);
        for (int32_t command : {54037, 54038})
            menu.EnableItemIf(command, regionUsable && mode == kPageViewMode);
        const int32_t chosen = menu.Track(83);
        if (chosen == 83) {
            handle->marked = false;
            DrawSelections();
        } else {
            SELECTIONS copy = *handle;
            DoStaffItemContextCommand(chosen, copy);
        }
        return true;
    }
    if (handle != nullptr) {
        // The menus of names, groups and hidden staves are not offered yet.
        return false;
    }
    MeasRange range;
    uint16_t style = 0;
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
            menu.GetItemText(15132, format, sizeof format);
            std::string text = format;
            const size_t at = text.find("%s");
            if (at != std::string::npos)
                text.replace(at, 2, name);
            if (text.size() > 96)
                text.resize(96);
            menu.SetItemText(15132, text.c_str());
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
    for (uint16_t id = 0; NextStaffStyleId(&id);) {
        const StaffStyleRecord record(id);
        char name[68] = {};
        record.GetStyleName(name, sizeof name);
        if ((record.styleFlags & 4) != 0 && name[0] != 0)
            styles.push_back({id, name});
    }
    if (styles.empty()) {
        for (int32_t command : {15135, 54035, 15136, 54033, 54034})
            menu.DisableItem(command);
    } else {
        menu.AppendItem(0, nullptr);
        const auto folded = [](const std::string& text) {
            std::string lower = text;
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            return lower;
        };
        std::stable_sort(styles.begin(), styles.end(),
                         [&](const NamedStyle& a, const NamedStyle& b) { return folded(a.name) < folded(b.name); });
        for (size_t i = 0; i < styles.size(); ++i) {
            std::string text;
            for (char c : styles[i].name) {
                text += c;
                if (c == '&')
                    text += '&';
            }
            menu.AppendItem(int32_t(54011 + i), text.c_str());
        }
    }
    const int32_t chosen = menu.Track(83);
    if (chosen >= 54011 && chosen < int32_t(54011 + styles.size()))
        ApplyStaffStyleToRegion(IsCurrentPartOnlyModifierDown(), styles[size_t(chosen - 54011)].id);
    else if (chosen < 54011)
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
    StaffToolPassive = kind == 2;
    RefreshStaffToolHandles();
    if (ShowStaffStyleBands && !StaffToolPassive) {
        BuildStaffStyleBands();
        StaffStyleBandsShown = true;
    }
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
    if (kind == 0) {
        SetStaffToolRecording(false);
        GetStaffToolPositions().clear();
        StaffStyleBands.SetCount(0);
        StaffStyleBandsShown = false;
    }
    return EditSelectTool::OnDeactivate(kind);
}

bool StaffTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    const bool partOnly = key.control && key.shift;
    const bool shift = key.shift && !partOnly;
    const uint32_t code = key.keyCode;
    bool handled = false;
    bool nudged = false;
    const bool arrow = code == kKeyLeft || code == kKeyRight || code == kKeyUp || code == kKeyDown;
    if (arrow && !key.shift) {
        // One device unit in the key's direction, as page units (y up).
        const int32_t dx = code == kKeyLeft ? -1 : (code == kKeyRight ? 1 : 0);
        const int32_t dy = code == kKeyUp ? -1 : (code == kKeyDown ? 1 : 0);
        if (dx != 0 || dy != 0) {
            NudgeSelectedStaffItems(GlobalGState.DevToVvpu64X(dx), -GlobalGState.DevToVvpu64Y(dy), dx, dy,
                                    key.alt != 0);
            handled = true;
            nudged = true;
        }
    } else if (code == kKeyBackspace) {
        // With a region the key goes on to the selection tools.
        handled = IsCurERegionEmpty();
        if (handled)
            ResetSelectedNamePositions();
    } else if (code == kKeyReturn) {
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
        DeleteSelectedStaffItems(key.shift != 0, true);
        // Without Shift the selection tools' own Delete runs as well.
        handled = key.shift != 0;
    }
    if (!handled)
        handled = EditSelectTool::OnKeyDown(key);
    if (shift && (code == kKeyDown || code == kKeyUp || code == kKeyPageUp || code == kKeyPageDown ||
                  code == kKeyLeft || code == kKeyRight)) {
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
        if (SelectStaffStyleBandAt(point, click.shift != 0)) {
            UnmarkAllSelections();
            if (AnyStaffStyleBandSelected())
                ClearCurERegion();
            return true;
        }
        return EditSelectTool::OnMouseDown(click);
    }
    DeselectStaffStyleBands();
    const int16_t kind = hit->itemKind;
    if (kind != kStaffHandleKind && kind != kStaffPositionHandleKind)
        ClearCurERegion();
    const bool extend = click.shift != 0;
    if (!extend && !hit->marked)
        UnmarkAllSelections();
    if (kind == kStaffHandleKind) {
        ClickStaffHandle(click, *hit);
    } else if (kind == kStaffPositionHandleKind) {
        SelectStavesInRegion(*hit, extend, click.doubleClick != 0, true);
        if (GetCurrentViewMode() == kPageViewMode) {
            MarkStaffHandlesFromRegion();
        } else {
            hit->marked = extend ? !hit->marked : true;
        }
    } else {
        UnmarkNonGroupHandles();
        if (kind != kGroupHandleKind)
            UnmarkGroupHandles();
        hit->marked = true;
        if (kind == kGroupHandleKind)
            MarkPairedGroupHandles();
        else
            MarkPairedNameHandles();
    }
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
        ApplyStaffStyleToRegion(data.command == 53107, 0);
        return true;
    case 62004:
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
        if (GetScoreSpecialStaffFlag() != 1) {
            Enable(menu, 10511, false);
            if (mode == kScrollViewMode || (mode == kStudioViewMode && score))
                Enable(menu, 10511, staffMarked);
        }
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
