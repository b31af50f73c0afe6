/*
 * Drives the lyric tool: clicks, keys, item drags and menu commands are sent to the handler for
 * the current lyric mode. The mode, staff, measure, current lyric and syllable are state shared
 * with the other lyric modules, so handlers set the cell before they call anything that reads it.
 * Most edits follow one pattern: open an undo step, change assignments, respace or update the
 * lyric shapes, close the step, then redraw the views. Syllables and extensions are edited through
 * the marked handles, while typing runs in a text block that must be committed before the lyric,
 * note or mode changes.
 */
#include "stv/texttools/lyric_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include "stv/entrytools/simple_entry_click.h"
#include "stv/measuretools/measure_select_mouse.h"
#include "stv/texttools/lyric_assignment_edits.h"
#include "stv/texttools/edit_text_block_session.h"
#include "velmar/util/music_window.h"
#include "stv/texttools/lyric_baseline_access.h"
#include "stv/texttools/lyric_dialogs.h"
#include "stv/texttools/lyric_export_dialog.h"
#include "stv/texttools/lyric_extension_editing.h"
#include "stv/texttools/lyric_drag.h"
#include "stv/texttools/lyric_handles.h"
#include "stv/texttools/lyric_text_tracking.h"
#include "stv/texttools/lyric_typing.h"
#include "stv/texttools/lyric_window.h"
#include "stv/texttools/text_menu.h"
#include "stv/ui/context_popup_menu.h"
#include "stv/tools/selections.h"
#include "stv/tools/tool_messages.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/smart_shape_edit_options.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/lyric_report.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/text/lyric_syllable_text.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/text/text_style.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/fontspec.h"
#include "velmar/records/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

// The added bit keeps key-downs apart from typed characters with the same low byte: Delete is
// 0x2E, which as a character is a full stop, and Right is 0x27, an apostrophe. KeyType receives
// both sorts and compares whole codes.
constexpr uint32_t kLyricKeyBackspace = kVirtualKeyCodeBit | 0x08;
constexpr uint32_t kLyricKeyEnter = kVirtualKeyCodeBit | 0x0D;
constexpr uint32_t kLyricKeyEscape = kVirtualKeyCodeBit | 0x1B;
// The characters the Enter and Escape keys type after their key-downs.
constexpr uint32_t kLyricCharEnter = 0x0D;
constexpr uint32_t kLyricCharEscape = 0x1B;
constexpr uint32_t kLyricKeyLeft = kVirtualKeyCodeBit | 0x25;
constexpr uint32_t kLyricKeyUp = kVirtualKeyCodeBit | 0x26;
constexpr uint32_t kLyricKeyRight = kVirtualKeyCodeBit | 0x27;
constexpr uint32_t kLyricKeyDown = kVirtualKeyCodeBit | 0x28;
constexpr uint32_t kLyricKeyDelete = kVirtualKeyCodeBit | 0x2E;

constexpr uint32_t kLyricAssignRedrawHint = 8;

bool IsLyricArrowKey(uint32_t code)
{
    return code == kLyricKeyLeft || code == kLyricKeyUp || code == kLyricKeyRight || code == kLyricKeyDown;
}

// The current staff and measure are forgotten when their cell is gone.
void ForgetVanishedCell()
{
    if (FindStaffTracker(GetLyricStaff(), GetLyricMeasure(), nullptr) < 0) {
        SetLyricStaff(0);
        SetLyricMeasure(0);
    }
}

// The cell under a click; -1 when none.
int32_t CellUnderClick(const TM_MOUSECLICK_DATA& click, IMTRACKER* cell)
{
    int32_t code = 0;
    return LocateTrackerForItem(POINT{click.x, click.y}, 0, 0, false, &code, cell, false, false, -1);
}

int32_t EntryUnderClick(const TM_MOUSECLICK_DATA& click, int32_t cellIndex)
{
    // The snapshot is needed for the call but not used afterwards; callers work with the entry
    // number and take 0 as no entry.
    EntrySnapshot snapshot;
    return FindEntryAtPoint(&snapshot, POINT{click.x, click.y}, click.shift != 0, cellIndex);
}

// The clicked cell becomes the tool's: the baseline strip follows a change
// of staff or system.
void TakeCell(const IMTRACKER& cell, int32_t cellIndex)
{
    IMTRACKER current;
    const bool hadCell = FindStaffTracker(GetLyricStaff(), GetLyricMeasure(), &current) >= 0;
    // This comparison must come before the staff and measure are set, or the cell would be
    // compared with itself. `current` is filled only when the old cell was found, so its system is
    // looked at last.
    if (cell.staff != GetLyricStaff() || !hadCell || cell.system != current.system)
        AttachBaselineWindow(cellIndex);
    SetLyricStaff(cell.staff);
    SetLyricMeasure(cell.measure);
}

// True when the lyric lines are drawn as smart shapes that have to move with the syllables, in
// which case a plain cell redraw is not enough after a move.
bool LyricShapesFollow()
{
    return GetWordExtensionOption() != 0 || GetLyricShapesOption();
}

}  // namespace

namespace {

// The marked syllables' entries get the placement; one undo step.
bool SetMarkedLyricPlacement(int32_t alignment, int32_t justification)
{
    // Tested before the undo step is opened, so a command without marked syllables leaves no empty
    // step behind.
    if (LyricSelectionCount(true) == 0)
        return false;
    StartUndoEdit(kUndoLyricPlacement, 0, 0, nullptr, 0, nullptr);
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsLyricItemKind(item->itemKind))
            continue;
        const int32_t entry = int32_t(item->GetKey());
        LyricEntryInfo info;
        // The stored placement is loaded first because a negative argument means "leave this half
        // alone": (2, -1) changes the alignment and keeps the justification. The placement belongs
        // to the entry, so other syllables on the same note follow, and two marked syllables of
        // one entry just write the same values twice.
        LoadLyricEntryInfo(&info, entry);
        if (alignment >= 0)
            info.SetAlignment(int16_t(alignment));
        if (justification >= 0)
            info.SetJustification(int16_t(justification));
        SaveLyricEntryInfo(info, entry, true);
    }
    EndUndoEdit(0, 0);
    UpdateDocumentViews(kCellFullUpdateHint);
    return true;
}

void EnableCommand(HMENU menu, int32_t command, bool enabled)
{
    EnableMenuItem(menu, UINT(command), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void CheckCommand(HMENU menu, int32_t command, bool checked)
{
    CheckMenuItem(menu, UINT(command), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

bool TakeLyricItemReference(const ITEMREF& item, bool* isWordExtension, bool* isHyphen, int32_t mode,
                            SELECTIONS* copy)
{
    // Both flags are cleared before anything can fail, so the caller may read them after a false
    // return.
    if (isWordExtension)
        *isWordExtension = false;
    if (isHyphen)
        *isHyphen = false;
    // The mode is switched even if the item turns out to be unusable. Callers that borrow a mode
    // must save the old one beforehand and restore it themselves.
    if (mode != GetLyricToolMode())
        SetLyricToolMode(mode);
    // A negative index stands for a drawn smart shape, which has no cell of its own here; its id
    // becomes the current lyric shape. With an index of 0 or more the item has to be a syllable
    // with its entry.
    if (item.index < 0) {
        const auto* shape = dynamic_cast<const Smartshape_Object*>(item.report);
        if (!shape)
            return false;
        if (isWordExtension)
            *isWordExtension = shape->shapeType == kLyricWordExtensionShapeType;
        if (isHyphen)
            *isHyphen = shape->shapeType == kLyricHyphenShapeType;
        SetCurrentLyricShapeId(int16_t(shape->shapeId));
        return true;
    }
    const auto* syllable = dynamic_cast<const Lyric_Object*>(item.report);
    if (!syllable || !item.entryReport)
        return false;
    IMTRACKER cell;
    if (GetTrackerAt(item.index, &cell)) {
        SetLyricStaff(cell.staff);
        SetLyricMeasure(cell.measure);
    }
    if (mode == kLyricModeType) {
        SetCurrentLyric(syllable->lyricNumber, syllable->lyricTag);
        AttachBaselineWindow(item.index);
        return true;
    }
    if (mode == kLyricModeSyllables || mode == kLyricModeExtensions) {
        const int32_t entry = item.entryReport->entryNumber;
        SELECTIONS* handle = FindLyricSelection(entry, syllable->lyricTag, syllable->lyricNumber);
        // The handle may not exist yet, for instance because the mode was just switched, so the
        // handles are rebuilt and searched a second time. If that finds nothing either, the
        // reference still counts as taken, but nothing is marked and `copy` stays untouched.
        if (!handle) {
            RefreshLyricHandles();
            handle = FindLyricSelection(entry, syllable->lyricTag, syllable->lyricNumber);
        }
        if (handle) {
            handle->marked = true;
            if (copy)
                *copy = *handle;
        }
        DrawSelections();
    }
    return true;
}

void GetLyricTextMenuStyle(TEXTSTYLE* style, TEXT_STYLE_MASK* mask)
{
    TEXTSTYLE taken;
    TEXT_STYLE_MASK uniform;
    // The order of the three sources must match DoLyricTextStyleCommand, or the menu would tick
    // the style of one text and the command change another.
    if (EDIT_TEXT_BLOCK_SESSION* typing = IsLyricTypingActive() ? GetLyricTypingBlock() : nullptr) {
        typing->GetSelectionStyle(&taken, &uniform);
    } else if (ULyricWindow* window = GetLyricWindow()) {
        window->GetEditor().GetSelectionStyle(&taken, &uniform);
    } else {
        FONTSPEC font;
        font.SetFromDefault(GetLyricFontIndex());
        taken = TEXTSTYLE(font, kDefaultTextColor);
        // One font throughout: its font, size and effects are uniform.
        uniform.Set(TEXT_STYLE_MASK::kFont);
        uniform.Set(TEXT_STYLE_MASK::kSize);
        uniform.Set(TEXT_STYLE_MASK::kFirstEffect + 6);
        uniform.SetStyleBits(true);
    }
    if (style)
        *style = taken;
    if (mask)
        *mask = uniform;
}

void LyricAdjustTextMenu(HMENU menu)
{
    if (!menu)
        return;
    for (const int32_t command : kLyricTextStyleCommands)
        EnableCommand(menu, command, true);
    TEXTSTYLE style;
    TEXT_STYLE_MASK mask;
    GetLyricTextMenuStyle(&style, &mask);
    ContextPopupMenu ticks;
    ticks.Borrow(menu);
    CheckSizeMenuItems(nullptr, style, mask, &ticks);
    CheckStyleMenuItems(nullptr, style, mask, &ticks);
}

bool IsLyricTextStyleCommand(int32_t command)
{
    for (const int32_t known : kLyricTextStyleCommands) {
        if (known == command)
            return true;
    }
    return false;
}

bool DoLyricTextStyleCommand(int32_t command)
{
    if (!IsLyricTextStyleCommand(command))
        return false;
    // The same target the menu's ticks were taken from: the syllable being
    // typed, else the lyric window's text, else the lyric kind's default font.
    if (EDIT_TEXT_BLOCK_SESSION* typing = IsLyricTypingActive() ? GetLyricTypingBlock() : nullptr)
        return DoTextMenuCommand(nullptr, command, typing, GetLyricFontIndex());
    if (ULyricWindow* window = GetLyricWindow()) {
        EDIT_TEXT_SCROLLER& editor = window->GetEditor();
        // A window whose editor has no block falls through to the default font below.
        if (EDIT_TEXT_BLOCK* block = editor.GetBlock()) {
            const bool handled = DoTextMenuCommand(nullptr, command, block, GetLyricFontIndex());
            // The command changed the block directly, so the editor's style display and window
            // have to be refreshed here.
            editor.UpdateStyleDisplay(false);
            if (HWND shown = editor.GetEditorWindow())
                InvalidateRect(shown, nullptr, FALSE);
            return handled;
        }
    }
    return DoTextMenuCommand(nullptr, command, nullptr, GetLyricFontIndex());
}

// A command's place in kLyricModeCommands is its mode number, so the table must keep the order of
// the mode constants. -1 means that the command is not a mode command.
int32_t LyricModeOfCommand(int32_t command)
{
    for (int32_t mode = 0; mode < 6; ++mode) {
        if (kLyricModeCommands[mode] == command)
            return mode;
    }
    return -1;
}

LyricTool::LyricTool(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId) {}

bool LyricTool::IsEditCommandEnabled(int32_t command)
{
    const int32_t mode = GetLyricToolMode();
    switch (command) {
    case kLyricEditCut:
    case kLyricEditCopy:
        return mode == kLyricModeType && LyricTypingHasSelection();
    case kLyricEditPaste:
        return mode == kLyricModeType && LyricTypingCanPaste();
    case kLyricEditSelectAll:
        return (mode == kLyricModeType && IsLyricTypingActive()) || mode == kLyricModeSyllables ||
               mode == kLyricModeExtensions;
    default:
        return false;
    }
}

bool LyricTool::RunLyricCommand(int32_t command)
{
    HWND parent = MainWindowHandle;
    switch (command) {
    case kLyricWindowCommand: {
        ULyricWindow* window = OpenLyricWindow(parent);
        if (!window)
            return false;
        window->Show(true, false);
        return true;
    }
    case kLyricShiftOptionsCommand:
        RunShiftLyricsDialog(parent);
        return true;
    case kLyricChooseCommand: {
        uint16_t kind = GetCurrentLyricKind();
        uint16_t number = uint16_t(GetCurrentLyricNumber());
        // A cancelled dialog or a number outside 1 to kLyricNumberLimit changes nothing, yet the
        // command still counts as handled.
        if (RunChooseLyricDialog(parent, &kind, &number) && number >= 1 && number <= kLyricNumberLimit) {
            // The syllable being typed belongs to the old lyric, so it is committed before the
            // current lyric changes.
            CommitLyricTyping(0, true, false, true);
            SetCurrentLyric(int16_t(number), kind);
            NotifyLyricWindow(false);
        }
        return true;
    }
    case kLyricWindowOptionsCommand:
        RunLyricWindowOptionsDialog(parent);
        return true;
    case kLyricExportCommand:
        // The lyric window's text is committed before the export dialog opens.
        CommitLyricWindow();
        ExportLyricsDlg(parent).DoModal();
        return true;
    default:
        return false;
    }
}

// The groups are tried in turn, and the first that knows the command decides the result. Cut,
// Paste and Select All stand last because they apply here only to typed text; in the other modes
// they are reported as not handled.
bool LyricTool::OnMenuCommand(const TM_MENU_DATA& data)
{
    if (RunLyricCommand(data.command))
        return true;
    if (IsLyricTextStyleCommand(data.command))
        return DoLyricTextStyleCommand(data.command);
    const int32_t mode = LyricModeOfCommand(data.command);
    if (mode >= 0) {
        // The typing is committed while the mode is still the typing one. Choosing that mode again
        // leaves an open syllable open.
        if (GetLyricToolMode() == kLyricModeType && mode != kLyricModeType)
            CommitLyricTyping(0, true, false, true);
        SetLyricToolMode(mode);
        // RefreshLyricHandles reads the current mode, so it has to follow SetLyricToolMode.
        if (mode == kLyricModeSyllables || mode == kLyricModeExtensions)
            RefreshLyricHandles();
        return true;
    }
    for (int32_t i = 0; i < 4; ++i) {
        // The place in the table is the value that gets stored: the third alignment command sets
        // alignment 2 and passes -1 to keep the justification. Outside syllable mode the command
        // is refused.
        if (data.command == kLyricAlignCommands[i])
            return GetLyricToolMode() == kLyricModeSyllables && SetMarkedLyricPlacement(i, -1);
        if (data.command == kLyricJustifyCommands[i])
            return GetLyricToolMode() == kLyricModeSyllables && SetMarkedLyricPlacement(-1, i);
    }
    switch (data.command) {
    case kLyricVerseNumbersCommand:
        SetVerseNumberFlag(!GetVerseNumberFlag(), true);
        return true;
    case kLyricChorusNumbersCommand:
        SetChorusNumberFlag(!GetChorusNumberFlag(), true);
        return true;
    case kLyricSectionNumbersCommand:
        SetSectionNumberFlag(!GetSectionNumberFlag(), true);
        return true;
    default:
        break;
    }
    if (GetLyricToolMode() != kLyricModeType)
        return false;
    switch (data.command) {
    case kLyricEditCut:
        return LyricTypingCut();
    case kLyricEditPaste:
        return LyricTypingPaste();
    case kLyricEditSelectAll:
        return LyricTypingSelectAll();
    default:
        return false;
    }
}

bool LyricTool::OnAdjustMenus(HMENU menu)
{
    // The tool manager names no menu: the main window's is meant.
    if (!menu)
        menu = MainWindowHandle ? GetMenu(MainWindowHandle) : nullptr;
    if (!menu)
        return false;
    const int32_t mode = GetLyricToolMode();
    const bool typing = IsLyricTypingActive();
    EnableCommand(menu, kLyricEditSelectAll,
                  mode == kLyricModeSyllables || mode == kLyricModeExtensions || typing);
    EnableCommand(menu, kLyricEditCut, typing && LyricTypingHasSelection());
    EnableCommand(menu, kLyricEditCopy, typing && LyricTypingHasSelection());
    EnableCommand(menu, kLyricEditPaste, typing && LyricTypingCanPaste());
    // The ticks are cleared first and set again below only if the marked syllables agree;
    // otherwise ticks from an earlier opening of the menu would remain.
    for (int32_t i = 0; i < 4; ++i) {
        CheckCommand(menu, kLyricAlignCommands[i], false);
        CheckCommand(menu, kLyricJustifyCommands[i], false);
    }
    CheckCommand(menu, kLyricVerseNumbersCommand, GetVerseNumberFlag());
    CheckCommand(menu, kLyricChorusNumbersCommand, GetChorusNumberFlag());
    CheckCommand(menu, kLyricSectionNumbersCommand, GetSectionNumberFlag());
    const bool placing = mode == kLyricModeSyllables && LyricSelectionCount(true) > 0;
    for (int32_t i = 0; i < 4; ++i) {
        EnableCommand(menu, kLyricAlignCommands[i], placing);
        EnableCommand(menu, kLyricJustifyCommands[i], placing);
    }
    if (placing) {
        // Checked only when every marked syllable's entry agrees with the first's.
        int32_t alignment = -1;
        int32_t justification = -1;
        bool agree = true;
        for (SELECTIONS* item = NextSelection(nullptr, true, true); item && agree;
             item = NextSelection(item, true, true)) {
            if (!IsLyricItemKind(item->itemKind))
                continue;
            LyricEntryInfo info;
            LoadLyricEntryInfo(&info, int32_t(item->GetKey()));
            // A negative alignment shows that no syllable has been read yet, so the first one sets
            // the values to compare with. Alignments 1, 1, 2 end the loop with no tick, and a
            // differing justification alone also removes both.
            if (alignment < 0) {
                alignment = info.GetAlignment();
                justification = info.GetJustification();
            } else {
                agree = alignment == info.GetAlignment() && justification == info.GetJustification();
            }
        }
        if (agree && alignment >= 0) {
            CheckCommand(menu, kLyricAlignCommands[alignment], true);
            CheckCommand(menu, kLyricJustifyCommands[justification], true);
        }
    }
    EnableCommand(menu, kLyricAlwaysEnabledCommand, true);
    for (int32_t m = 0; m < 6; ++m)
        CheckCommand(menu, kLyricModeCommands[m], m == mode);
    const ULyricWindow* window = GetLyricWindow();
    // A lyric window that exists but is hidden is not ticked.
    CheckCommand(menu, kLyricWindowCommand, window && window->GetWindow() && IsWindowVisible(window->GetWindow()));
    LyricAdjustTextMenu(menu);
    return true;
}

// In typing mode the typed text is selected, in the two handle modes the handles; the remaining
// modes have nothing to select and return false.
bool LyricTool::OnSelectAll()
{
    if (GetLyricToolMode() == kLyricModeType)
        return LyricTypingSelectAll();
    if (GetLyricToolMode() == kLyricModeSyllables || GetLyricToolMode() == kLyricModeExtensions) {
        MarkAllSelections();
        DrawSelections();
        return true;
    }
    return false;
}

bool LyricTool::OnActivate(int32_t kind)
{
    // The Lyrics menu stands on the menu bar while the tool is the chosen
    // one, not while another tool borrows it for an item.
    if (kind == kActivateToolChange)
        InstallTextMenu(kLyricToolMenuId);
    return true;
}

bool LyricTool::OnDeactivate(int32_t kind)
{
    // Typing is committed on every deactivation, also when another tool merely borrows the place,
    // while the menu goes only on a real tool change.
    CommitLyricTyping(0, true, false, true);
    if (kind == kActivateToolChange)
        RemoveTextMenu(kLyricToolMenuId);
    return StavioTool::OnDeactivate(kind);
}

// A paint of the current view covers the syllable being typed: it is taken
// off before and drawn again after, as the typing left it.
bool LyricTool::OnHideFeedback(int32_t reason)
{
    StavioTool::OnHideFeedback(reason);
    if (EDIT_TEXT_BLOCK_SESSION* block = GetLyricTypingBlock(); block && block->IsEditing())
        block->HideCaret();
    return true;
}

bool LyricTool::OnShowFeedback()
{
    StavioTool::OnShowFeedback();
    if (EDIT_TEXT_BLOCK_SESSION* block = GetLyricTypingBlock()) {
        // The text is drawn before the caret is shown, the reverse of hiding, so that the caret
        // lands on the finished drawing.
        block->Redraw(1, nullptr);
        block->ShowCaret(GetMusicWindowItem(kMusicViewItem));
    }
    return true;
}

bool LyricTool::OnAfterUndoCommand(int32_t)
{
    NotifyLyricWindow(false);
    // True renews the snapshot without renumbering: the text changed through the undo, not by an
    // edit. The next edit is then compared with the text as it stands now.
    TrackLyricTextChange(true);
    return true;
}

bool LyricTool::OnAfterRedoCommand(int32_t)
{
    NotifyLyricWindow(false);
    TrackLyricTextChange(true);
    return true;
}

// Runs one key on an item although the tool may be in another mode. The reference switches to
// syllable mode and marks the item's handle, so OnKeyDown reaches KeySyllables, which works on
// marked handles.
bool LyricTool::ItemKey(const ITEMREF& item, uint32_t key)
{
    const int32_t mode = GetLyricToolMode();
    bool handled = false;
    if (TakeLyricItemReference(item, nullptr, nullptr, kLyricModeSyllables, nullptr)) {
        TM_KEYDOWN_DATA down;
        down.keyCode = key;
        handled = OnKeyDown(down);
    }
    // Restored after a failed reference as well, since the mode is switched before the item is
    // examined.
    SetLyricToolMode(mode);
    return handled;
}

bool LyricTool::OnItemDelete(ITEMREF* item)
{
    return item && ItemKey(*item, kLyricKeyDelete);
}

bool LyricTool::OnItemBackspace(ITEMREF* item)
{
    return item && ItemKey(*item, kLyricKeyBackspace);
}

bool LyricTool::OnItemNudge(TM_ITEM_NUDGE_DATA& data)
{
    return ItemKey(data.item, uint32_t(data.key));
}

bool LyricTool::OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data)
{
    // Remembered before the reference switches the mode; OnItemDragEnd puts it back.
    modeBeforeDrag = GetLyricToolMode();
    bool isExtension = false;
    if (!TakeLyricItemReference(data.item, &isExtension, nullptr, kLyricModeSyllables, nullptr))
        return false;
    if (data.item.index >= 0) {
        IMTRACKER cell;
        if (GetTrackerAt(data.item.index, &cell))
            GlobalGState.SetScale(ScaleAtViewZoom(cell.systemScale * cell.staffScale / 100.0f), false, true);
        // This step stays open over the whole drag and is closed in OnItemDragEnd, so all moves of
        // one drag are undone together.
        StartUndoEdit(kUndoLyricDrag, 0, 0, nullptr, 0, nullptr);
        auto* helper = new LyricDragHelper();
        helper->BeginDrag(POINT{data.x, data.y});
        // From here the drag data carries the helper from call to call; OnItemDragEnd deletes it
        // and clears the pointer.
        data.dragStrategy = helper;
        // The picked syllable and every marked one are left out of the
        // drag's backdrop: the helper draws them at their moving place.
        if (const auto* syllable = dynamic_cast<const Lyric_Object*>(data.item.report)) {
            // An id of 0 means that the syllable has no drawn object to leave out.
            if (syllable->displayObjectId != 0) {
                const uint32_t key = syllable->displayObjectId;
                data.moreObjects.Append(1, &key);
            }
        }
        for (const uint32_t object : helper->GetObjects())
            data.moreObjects.Append(1, &object);
        DrawSelections();
        return true;
    }
    // A smart shape gets no helper and opens no undo step. False is returned for it, after a word
    // extension has switched the tool to extension mode.
    if (isExtension)
        SetLyricToolMode(kLyricModeExtensions);
    return false;
}

bool LyricTool::OnItemDrag(TM_ITEM_DRAG_DATA& data)
{
    // The cast yields null for a missing strategy as well as for one that another drag put there,
    // so both are refused.
    auto* helper = dynamic_cast<LyricDragHelper*>(data.dragStrategy);
    if (!helper)
        return false;
    return data.dragger ? helper->Step(*data.dragger, data.deltaX, data.deltaY)
                        : helper->MoveBy(data.deltaX, data.deltaY);
}

bool LyricTool::OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data)
{
    auto* helper = dynamic_cast<LyricDragHelper*>(data.dragStrategy);
    if (!helper)
        return false;
    // The helper finishes its work before it is deleted, and the pointer is cleared so that later
    // calls of this drag find none.
    helper->EndDrag(POINT{data.startX, data.startY}, POINT{data.endX, data.endY}, data.moved != 0);
    delete helper;
    data.dragStrategy = nullptr;
    DrawSelections();
    IMTRACKER cell;
    if (data.item.index >= 0 && GetTrackerAt(data.item.index, &cell))
        RedrawCell(cell.staff, cell.measure);
    // The mode is restored after the cell is redrawn, and the undo step opened at the start of the
    // drag is closed last.
    SetLyricToolMode(modeBeforeDrag);
    EndUndoEdit(0, 0);
    return true;
}

bool LyricTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // Edits in the lyric window are committed before the click is handled, so that the handlers
    // below work with the text as the user sees it.
    CommitLyricWindowAfterClick();
    switch (GetLyricToolMode()) {
    case kLyricModeAssign:
        ClickAssign(click);
        break;
    case kLyricModeType:
        ClickType(click);
        break;
    case kLyricModeCopy:
        ClickCopy(click);
        break;
    case kLyricModeSyllables:
    case kLyricModeExtensions:
        ClickSelect(click);
        break;
    case kLyricModeShift:
        if (!click.control)
            ClickShift(click);
        break;
    default:
        break;
    }
    // The click counts as handled in each mode, whatever the handler found under it.
    return true;
}

bool LyricTool::ClickAssign(const TM_MOUSECLICK_DATA& click)
{
    ForgetVanishedCell();
    IMTRACKER cell;
    const int32_t cellIndex = CellUnderClick(click, &cell);
    if (cellIndex < 0)
        return false;
    const int32_t entry = EntryUnderClick(click, cellIndex);
    // The cell must be taken before the lines below, which read the staff and measure back from
    // the shared state.
    TakeCell(cell, cellIndex);
    StartUndoEdit(kUndoLyricAssign, 0, 0, nullptr, 0, nullptr);
    const int16_t first = GetLyricMeasure();
    int16_t last = first;
    if (click.control) {
        // With Control the following syllables are assigned as well and the measure reached is
        // returned. A click in measure 5 that runs to 8 respaces 5 to 8, a plain click just 5.
        last = AssignSuccessiveSyllables(GetLyricStaff(), GetLyricMeasure(), entry);
    } else {
        UpdateDocumentViews(kLyricAssignRedrawHint);
        AssignCurrentSyllable(entry, true);
    }
    // Respacing is done inside the undo step, so that undoing the assignment takes the new spacing
    // back with it.
    RespaceAfterLyricEdit(first, last, false, true);
    EndUndoEdit(0, 0);
    return true;
}

bool LyricTool::ClickType(const TM_MOUSECLICK_DATA& click)
{
    ForgetVanishedCell();
    IMTRACKER typingCell;
    // A click inside the syllable being typed places the caret or, doubled, is passed on as two
    // clicks. The point is first converted from the device to the layout of the typing cell; if
    // the block takes it, typing goes on undisturbed.
    if (IsLyricTypingActive() && FindStaffTracker(GetLyricStaff(), GetLyricMeasure(), &typingCell) >= 0 &&
        LyricTypingMouse(TrackerDeviceToLayout(typingCell, POINT{click.x, click.y}), click.doubleClick ? 2 : 1))
        return true;
    // The click fell outside the typed text, so the syllable is committed before TakeCell moves
    // the tool to another cell.
    CommitLyricTyping(0, true, false, true);
    IMTRACKER cell;
    const int32_t cellIndex = CellUnderClick(click, &cell);
    if (cellIndex < 0)
        return false;
    // The cell is taken even when no note is hit: such a click ends the typing and moves the tool,
    // but starts nothing new.
    TakeCell(cell, cellIndex);
    const int32_t entry = EntryUnderClick(click, cellIndex);
    if (entry == 0)
        return false;
    // Typing starts at the scale of the clicked cell, so this has to precede BeginLyricTyping.
    GlobalGState.SetScale(ScaleAtViewZoom(cell.systemScale * cell.staffScale / 100.0f), false, true);
    // A note that carries a syllable of the lyric is typed over with it,
    // whichever syllable the lyric stood at.
    if (const int16_t carried = GetLyricSyllableOnEntry(entry); carried != 0)
        SetCurrentSyllable(carried, true);
    return BeginLyricTyping(entry);
}

bool LyricTool::ClickCopy(const TM_MOUSECLICK_DATA& click)
{
    STVMUSICPOINT target;
    // The click may select a source region or name the place to copy to; false means that there is
    // no target, and nothing is copied.
    if (!SelectRegionAtPoint(&target, POINT{click.x, click.y}, click.shift != 0, click.control != 0, nullptr, nullptr,
                             false, false, true))
        return false;
    EREGION source;
    GetCurERegion(&source, false);
    StartUndoEdit(kUndoLyricCopy, 0, 0, nullptr, 0, nullptr);
    CopyLyricsToPoint(source, LyricCopyTarget{target.iuList, target.slot, target.measure}, GetCurrentLyricKind(),
                      GetCurrentLyricNumber());
    // The lyric shapes are updated before the undo step closes, so they are undone along with the
    // copied syllables.
    UpdateLyricSmartShapes(true, true, 0, false, false);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(kCellFullUpdateHint);
    return true;
}

bool LyricTool::ClickSelect(const TM_MOUSECLICK_DATA& click)
{
    // Word extensions drawn as smart shapes have no handles of the lyric tool, so there is nothing
    // of its own to hit here.
    if (GetLyricToolMode() == kLyricModeExtensions && GetWordExtensionOption() != 0) {
        ForwardClickToShapeTool(click);
        return true;
    }
    SELECTIONS* hit = HitTestSelections(POINT{click.x, click.y}, false);
    if (hit) {
        // The hit handle is selected before the drag starts, because the drag moves whatever is
        // marked.
        SelectSelectionItem(hit, click.shift != 0);
        DrawSelections();
        if (GetLyricToolMode() != kLyricModeSyllables)
            return true;
        StartUndoEdit(kUndoLyricDrag, 0, 0, nullptr, 0, nullptr);
        LyricDragHelper helper;
        LyricDragger dragger(helper, click.window);
        // The tracking runs to its end within this call, which is why the helper can be a local
        // object and the undo step can be closed right after it.
        const bool moved = dragger.Track(POINT{click.x, click.y}, 0);
        EndUndoEdit(0, 0);
        // A click without movement, or a drag back to its start, needs no redraw. If lyric shapes
        // follow the syllables, they may reach into other cells, so the full hint is used.
        if (moved && (helper.GetOffsetX() != 0 || helper.GetOffsetY() != 0))
            UpdateDocumentViews(LyricShapesFollow() ? kCellFullUpdateHint : kCellUpdateHint);
        return true;
    }
    // A rubber band over the handles; a click that marks none selects the
    // syllables of the entry under it.
    bool changed = false;
    if (TrackSelectionHandles(click.window, POINT{click.x, click.y}, click.shift == 0, nullptr, &changed) &&
        LyricSelectionCount(true) > 0) {
        DrawSelections();
        return true;
    }
    IMTRACKER cell;
    const int32_t cellIndex = CellUnderClick(click, &cell);
    if (cellIndex < 0)
        return false;
    const int32_t entry = EntryUnderClick(click, cellIndex);
    SetLyricEntry(entry);
    ENTRYREC record;
    // The flags are read only after the entry was found and loaded. A note without lyrics is
    // refused, and the marks set so far stay as they are.
    if (entry == 0 || !LoadEntry(entry, &record) || (record.flags & kEntryHasLyrics) == 0)
        return false;
    SetLyricStaff(cell.staff);
    SetLyricMeasure(cell.measure);
    // Shift adds this entry's syllables to the marked ones; without it the earlier marks go first.
    if (click.shift == 0)
        UnmarkAllSelections();
    if (GetLyricToolMode() == kLyricModeSyllables)
        MarkLyricSelections(entry);
    else
        RefreshLyricHandles();
    DrawSelections();
    return true;
}

bool LyricTool::ClickShift(const TM_MOUSECLICK_DATA& click)
{
    // Clicks on a handle are refused, so a shift starts from a note and not from a selected
    // syllable.
    if (HitTestSelections(POINT{click.x, click.y}, false))
        return false;
    IMTRACKER cell;
    const int32_t cellIndex = CellUnderClick(click, &cell);
    if (cellIndex < 0)
        return false;
    const int32_t entry = EntryUnderClick(click, cellIndex);
    if (entry == 0)
        return false;
    const uint16_t tag = GetCurrentLyricKind();
    const int16_t number = GetCurrentLyricNumber();
    // Opened after the last refusal, so no return above can leave the step open.
    StartUndoEdit(kUndoLyricShift, 0, 0, nullptr, 0, nullptr);
    SetLyricStaff(cell.staff);
    SetLyricMeasure(cell.measure);
    const int32_t method = GetShiftLyricsMethod();
    // Methods 0 and 1 shift syllables from note to note and differ in one flag. Any other method
    // renumbers the syllables instead, starting from the one on the clicked note.
    if (method == 0 || method == 1) {
        ShiftSyllables(method == 1, entry, tag, number, IsShiftLyricsRight() ? +1 : -1);
    } else {
        const int16_t count = CountLyricAssigns(tag, entry);
        for (int16_t n = 0; n < count; ++n) {
            LyricAssign assign;
            if (LoadLyricAssign(&assign, tag, entry, n, nullptr) && assign.TextNumber() == number) {
                AdjustSyllableAssignments(tag, number, assign.syll,
                                          IsShiftLyricsRight() ? SyllableAdjust::kRenumberDown
                                                               : SyllableAdjust::kRenumberUp,
                                          true);
                // The first assignment of the current lyric on this note settles where the
                // renumbering starts; going on would renumber again for a second one. If the note
                // has none, nothing is changed.
                break;
            }
        }
    }
    UpdateLyricSmartShapes(true, true, 0, false, false);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(kCellFullUpdateHint);
    return true;
}

bool LyricTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    switch (GetLyricToolMode()) {
    case kLyricModeType:
        return KeyType(key);
    case kLyricModeSyllables:
        return KeySyllables(key);
    case kLyricModeExtensions:
        return KeyExtensions(key);
    default:
        return false;
    }
}

bool LyricTool::KeyType(const TM_KEYDOWN_DATA& key)
{
    if (!IsLyricTypingActive())
        return false;
    const uint32_t code = key.keyCode;
    const int32_t typed = GetLyricTypingLength();
    // Escape means stop: the syllable stays as typed, and the typing ends
    // at this note instead of going on to the next.
    if (code == kLyricKeyEscape || code == kLyricCharEscape) {
        StopLyricTyping();
        return true;
    }
    if (code == kLyricKeyEnter) {
        AdvanceLyricEntry(0, +1);
        return true;
    }
    // The character Enter types after its key-down, which has moved on
    // already: taken, so that one press moves one note.
    if (code == kLyricCharEnter)
        return true;
    // In an empty syllable there is nothing to erase, so the key goes back to the previous note.
    // With text left, it is handled further down as ordinary editing.
    if ((code == kLyricKeyDelete || code == kLyricKeyBackspace) && typed == 0) {
        AdvanceLyricEntry(0, -1);
        return true;
    }
    if (code == kLyricKeyLeft) {
        // Both ends of the selection are compared, so a caret at the start leaves the note, while
        // a selection that starts there is first handled within the text.
        if (GetLyricTypingSelStart() == 0 && GetLyricTypingSelEnd() == 0)
            AdvanceLyricEntry(0, -1);
        else
            LyricTypingKeyDown(key);
        return true;
    }
    if (code == kLyricKeyRight) {
        // In a syllable of 4 characters a caret at 4 moves on to the next note; a selection from 2
        // to 4 still belongs to the text, since its start lies before the end.
        if (GetLyricTypingSelStart() >= typed && GetLyricTypingSelEnd() >= typed)
            AdvanceLyricEntry(0, +1);
        else
            LyricTypingKeyDown(key);
        return true;
    }
    if (code == kLyricKeyDown || code == kLyricKeyUp) {
        ShowSelectionHandles(code == kLyricKeyDown);
        return true;
    }
    // Virtual keys count as above 32 here because of their extra bit. Space, Tab and the remaining
    // control characters fall through to the advance below, while 8 is the character that
    // Backspace types.
    if (code > 32 || code == 8 || code == kLyricKeyDelete || code == kLyricKeyBackspace) {
        // The whole key code is compared: a virtual key whose low byte is a
        // hyphen is no terminator.
        if (code == '-' || (code == '_' && IsUnderscoreBreak('_', true)))
            AdvanceLyricEntry(uint16_t(code), +1);
        else
            LyricTypingKeyDown(key);
        return true;
    }
    // Space is handed on as the character that ended the syllable, the others as 0. Shift turns
    // the direction round, so Shift and Tab go back one note.
    AdvanceLyricEntry(code == 32 ? uint16_t(32) : uint16_t(0), key.shift ? -1 : +1);
    return true;
}

bool LyricTool::KeySyllables(const TM_KEYDOWN_DATA& key)
{
    const uint32_t code = key.keyCode;
    if (code == kLyricKeyBackspace || code == kLyricKeyDelete) {
        const bool deleting = code == kLyricKeyDelete;
        StartUndoEdit(deleting ? kUndoLyricDelete : kUndoLyricResetOffset, 0, 0, nullptr, 0, nullptr);
        bool changed = false;
        // The drawing of each deleted syllable, to be taken off the view at once.
        STVLIST<uint32_t> gone;
        const IMTREPORTLIST* trackers = GetCurrentTrackerList();
        for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
            if (!IsLyricItemKind(item->itemKind))
                continue;
            const uint16_t tag = uint16_t(item->itemKind);
            const int32_t entry = int32_t(item->GetKey());
            const int16_t index = GetLyricHandleIndex(*item);
            LyricAssign assign;
            // The assignment is loaded before anything is deleted, because
            // DeleteSyllableAssignment takes its old contents. A handle whose assignment no longer
            // loads is passed over.
            if (!LoadLyricAssign(&assign, tag, entry, index, nullptr))
                continue;
            if (!deleting) {
                const LyricAssign before = assign;
                // Only horzOff is cleared, floatingHorzOff is left as it is. Offsets that cancel
                // out, such as 8 and -8, already place the syllable at no offset and are therefore
                // kept.
                if (assign.horzOff + assign.floatingHorzOff != 0)
                    assign.horzOff = 0;
                assign.vertOff = 0;
                // Saving just real changes lets the undo step be cancelled when every marked
                // syllable already had its default place.
                if (!(assign == before)) {
                    SaveLyricAssign(assign, tag, entry, index, false);
                    changed = true;
                }
                continue;
            }
            LYRIC_SEL_AUX_INFO info;
            GetLyricHandleInfo(*item, &info);
            // The drawn syllable is looked up while its assignment still exists; its id is
            // collected so that the drawing can be removed after the undo step.
            if (const Lyric_Object* drawn =
                    trackers ? trackers->FindLyricReport(info.staff, info.measure, entry, item->staffWord, tag)
                             : nullptr) {
                if (drawn->displayObjectId != 0)
                    gone.Add(drawn->displayObjectId);
            }
            DeleteSyllableAssignment(tag, entry, index, assign, info.staff, info.measure);
            changed = true;
            // The later assignments of the entry moved down one place.
            for (SELECTIONS* other = NextSelection(nullptr, false, true); other;
                 other = NextSelection(other, false, true)) {
                if (other == item || other->GetKey() != uint32_t(entry))
                    continue;
                // Indexes count within one kind: after deleting verse index 1, verse index 2
                // becomes 1, while 0 and the chorus handles stay. Unmarked handles are corrected
                // too, and without this a later turn of the outer loop would delete the wrong
                // assignment.
                if (other->itemKind == item->itemKind && GetLyricHandleIndex(*other) > index)
                    --other->extraKeyWords[1];
                LYRIC_SEL_AUX_INFO later;
                // The ordinal counts over the entry's drawn syllables of the three kinds together,
                // so it is lowered without comparing the kind.
                if (GetLyricHandleInfo(*other, &later) && later.ordinal > info.ordinal) {
                    --later.ordinal;
                    other->SetAuxData(later);
                }
            }
            // The handle no longer stands for an assignment, so it must not be taken for a marked
            // syllable by the next command.
            item->marked = false;
        }
        if (!changed) {
            // Nothing was written, so the step is dropped instead of leaving an undo entry that
            // does nothing. The key still counts as handled.
            CancelUndoEdit();
            return true;
        }
        // Deleting can change the spacing, so the measure is respaced inside the undo step and the
        // result decides about the full redraw. Resetting offsets needs no respacing but does need
        // the redraw.
        const bool redraw = deleting ? RespaceAfterLyricEdit(GetLyricMeasure(), GetLyricMeasure(), false, true) : true;
        EndUndoEdit(0, 0);
        if (gone.GetCount() > 0)
            RedrawScreenObjects(gone.GetItems(), gone.GetCount(), 0, nullptr, nullptr);
        if (redraw)
            UpdateDocumentViews(kCellFullUpdateHint);
        return true;
    }
    if (IsLyricArrowKey(code)) {
        // One press is one device step. Up is negative because device coordinates grow downwards.
        const int32_t dx = code == kLyricKeyLeft ? -1 : code == kLyricKeyRight ? 1 : 0;
        const int32_t dy = code == kLyricKeyUp ? -1 : code == kLyricKeyDown ? 1 : 0;
        // Tells OnKeyUp that a move is waiting for its final redraw.
        nudgePending = true;
        StartUndoEdit(kUndoLyricNudge, 0, 0, nullptr, 0, nullptr);
        NudgeSelectedSyllables(dx, dy);
        EndUndoEdit(0, 0);
        RedrawCell(GetLyricStaff(), GetLyricMeasure());
        UpdateDocumentViews(kCellFullUpdateHint);
        return true;
    }
    return false;
}

bool LyricTool::KeyExtensions(const TM_KEYDOWN_DATA& key)
{
    // While a key is being passed to the smart-shape tool this handler refuses it, so a key that
    // comes back cannot be forwarded again without end.
    if (IsForwardingToShapeTool() || GetSelectionCount(0, true) == 0)
        return false;
    const uint32_t code = key.keyCode;
    if (GetWordExtensionOption() != 0) {
        // Drawn word extensions are the smart-shape tool's to move; the
        // lyric tool keeps their syllables in step.
        if (code == kLyricKeyBackspace) {
            ConvertOrUpdateExtension();
        } else if (code == kLyricKeyLeft || code == kLyricKeyRight) {
            // The step encloses both the syllable's flag and the move made by the smart-shape
            // tool, so one undo takes both back.
            StartUndoEdit(kUndoMoveExtensionEnd, 0, 0, nullptr, 0, nullptr);
            SMARTSHAPE shape;
            // The flag is set only if the current shape loads and really is a word extension; the
            // key is passed on in either case.
            if (shape.Load(uint16_t(GetCurrentLyricShapeId())) &&
                shape.GetShapeType() == kLyricWordExtensionShapeType)
                SetAssignmentExtensionFlag(shape.startLyricTag, shape.startTermSeg.endPt.davOrEntry,
                                           shape.startLyricNum);
            ForwardKeyToShapeTool(key);
            nudgePending = true;
            EndUndoEdit(0, 0);
        } else if (code == kLyricKeyDelete) {
            DeleteCurrentExtension(0);
        } else {
            // Other keys leave before the refresh, as nothing has changed.
            return false;
        }
        RefreshLyricHandles();
        return true;
    }
    // The test at the top counts selections of any kind; from here on marked lyric handles are
    // needed.
    if (LyricSelectionCount(true) == 0)
        return false;
    if (code == kLyricKeyLeft || code == kLyricKeyRight) {
        nudgePending = true;
        StartUndoEdit(kUndoLyricExtensionNudge, 0, 0, nullptr, 0, nullptr);
        NudgeSelectedExtensions(code == kLyricKeyLeft ? -1 : 1);
        EndUndoEdit(0, 0);
        UpdateDocumentViews(kCellFullUpdateHint);
        RefreshLyricHandles();
        return true;
    }
    if (code == kLyricKeyDelete) {
        StartUndoEdit(kUndoLyricExtensionDelete, 0, 0, nullptr, 0, nullptr);
        bool changed = false;
        for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
            if (!IsLyricItemKind(item->itemKind))
                continue;
            const uint16_t tag = uint16_t(item->itemKind);
            const int32_t entry = int32_t(item->GetKey());
            const int16_t index = GetLyricHandleIndex(*item);
            LyricAssign assign;
            // A length of 0 means that there is nothing to remove. Such assignments are not saved
            // again, and without a real change the views are not redrawn.
            if (LoadLyricAssign(&assign, tag, entry, index, nullptr) && assign.wext != 0) {
                assign.wext = 0;
                SaveLyricAssign(assign, tag, entry, index, false);
                changed = true;
            }
        }
        EndUndoEdit(0, 0);
        if (changed)
            UpdateDocumentViews(kCellFullUpdateHint);
        // The handles are rebuilt from the current reports, because a changed length puts the end
        // of the extension, and with it the handle, somewhere else.
        RefreshLyricHandles();
        return true;
    }
    return false;
}

bool LyricTool::OnKeyUp(const TM_KEYDOWN_DATA& key)
{
    const int32_t mode = GetLyricToolMode();
    // Handled only for arrow keys in the two handle modes, and only when lyric shapes have to
    // follow the moved syllables.
    if ((mode != kLyricModeSyllables && mode != kLyricModeExtensions) || !IsLyricArrowKey(key.keyCode) ||
        !LyricShapesFollow())
        return false;
    // The flag makes one release redraw once, however many repeated key-downs came before it; a
    // release without a move redraws nothing.
    if (nudgePending) {
        UpdateDocumentViews(kCellFullUpdateHint);
        nudgePending = false;
    }
    return true;
}

STV_REGISTER_TOOL(LyricTool, 90)
{
    LyricTool* tool = new LyricTool(STID_Lyric, 0);
    // Set before the tool is handed to the registration, so it is in force from the tool's first
    // use.
    tool->keepsSelection = true;
    return tool;
}
