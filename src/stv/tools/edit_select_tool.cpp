// The behaviour the selection-based tools share around their region of
// measures and staves: its highlight around activations and paints, select
// all, clicks and keys, the family's shortcut table, which commands the
// region enables, and the region edits behind the keys.
#include "stv/tools/edit_select_tool.h"

#include "stv/ui/music_view_services.h"
#include "stv/tools/region_option_passes.h"
#include "stv/tools/tool_classes.h"
#include "stv/tools/tool_messages.h"

#include "stv/measuretools/measure_select_mouse.h"
#include "stv/measuretools/region_commands.h"
#include "stv/clip/scrap_clip.h"
#include "velmar/db/undo_edit.h"
#include "velmar/clip/region_clearing.h"
#include "velmar/entry/region_edge_ties.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/util/bit_vector.h"
#include "velmar/view/cell_redraw.h"
#include "stv/entrytools/simple_entry_caret.h"
#include "velmar/dialogs/dialog_items.h"
#include "stv/dialogs/insert_measures_dialog.h"
#include "stv/dialogs/small_editing_dialogs.h"
#include "velmar/measures/measure_deletion.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/services/view_services.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_window.h"

#include "stv/measuretools/measure_selection.h"
#include "velmar/db/current_state.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/records/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/layout/view_mode.h"
#include "velmar/view/current_selection.h"
#include "win32/winuser.h"
#include "mfc/afxwin.h"

namespace {

constexpr UINT kEditSelectAccelerators = 50443;

// Tool commands enabled whenever the selection is usable.
constexpr int32_t kUsableSelectionCommands[] = {
    12106, 12120, 12122, 35426, 35428, 35430, 53180, 53181, 53182, 62001, 62042, 62043, 62044, 62045, 62046,
    62047, 62049, 62050, 62051, 62052, 64602, 64603, 64604, 64605, 64607, 64608, 64609, 64610, 64613, 64614,
    64617, 64618, 64620, 64621, 65004, 65005, 65060, 65070,
};

// The selection is usable: not empty, in a document with a measure.
bool SelectionUsable()
{
    return !IsCurERegionEmpty() && GetMeasureCount() > 0;
}

// A copy of the current region. Changes to it reach the selection only when MakeCurERegion is
// called on it, as ExtendOnClick does.
EREGION CurrentRegion()
{
    EREGION region;
    GetCurERegion(&region, false);
    return region;
}

bool InPageView()
{
    return GetCurrentViewMode() == kPageViewMode;
}

// While true, this disables commands 62069, 53104 and 62048 and makes OnKeyDown pass over the
// notation style digits.
bool g_linkedPartRestricted = false;

bool LinkedPartRestricts()
{
    return g_linkedPartRestricted;
}

// Both runners are null until their setters register one; until then RunNotationStyleMetatool and
// RunNotationStyleChange do nothing and return false.
NotationStyleMetatoolRunner g_metatoolRunner = nullptr;
NotationStyleChangeRunner g_styleChangeRunner = nullptr;

// Keys of the region edits and the metatool digits.
constexpr uint32_t kKeyBackspace = 0x10008;
constexpr uint32_t kKeyDelete = 0x1002E;
// Marks a key code that holds a virtual key; without it the value is a character. So 0x1002E is
// the Delete key, while a bare 0x2E is a full stop.
constexpr uint32_t kVirtualKeyBit = 0x10000;

// The digit a key stands for (the digit row, the keypad, or a character
// code); -1 for any other key.
int DigitOfKey(uint32_t keyCode)
{
    const uint32_t key = keyCode & ~kVirtualKeyBit;
    // The digit row's virtual key codes equal the characters '0' to '9', so one test serves both
    // forms.
    if (key >= '0' && key <= '9')
        return int(key - '0');
    // The keypad codes 0x60 to 0x69 are also the characters grave accent and a to i, so they count
    // as digits only with the virtual key bit set.
    if ((keyCode & kVirtualKeyBit) != 0 && key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return int(key - VK_NUMPAD0);
    return -1;
}

// Both ends count: measures 3 to 5 span 3.
int16_t MeasureSpan(const EREGION& region)
{
    return int16_t(region.GetEndMeas() - region.GetStartMeas() + 1);
}

// The end of a region edit that changed the document: playback data and
// every view follow.
void RefreshAfterRegionEdit()
{
    RefreshAfterPlaybackDataChange(0);
    UpdateDocumentViews(0);
}


}  // namespace

bool ProgramClipHoldsData()
{
    return !IsScrapClipEmpty();
}

bool IsLinkedPartEditRestricted()
{
    return g_linkedPartRestricted;
}

void SetLinkedPartEditRestricted(bool restricted)
{
    g_linkedPartRestricted = restricted;
}

// One table for the whole program, indexed by digit and writable through the returned pointer. A
// slot whose style is 0 counts as unassigned, and RunNotationStyleMetatool then takes the digit's
// default.
NotationStyleMetatool* GetNotationStyleMetatools()
{
    static NotationStyleMetatool stored[kNotationStyleMetatoolCount];
    return stored;
}

NotationStyleMetatool GetDefaultNotationStyleMetatool(int digit)
{
    // 6 standard notation, 7 percussion, 8 note shapes, 9 tablature.
    NotationStyleMetatool entry;
    // Digit 6 gives style 1 and digit 9 gives style 4; for any other digit the entry stays as
    // constructed.
    if (digit >= 6 && digit <= 9)
        entry.style = int16_t(digit - 5);
    return entry;
}

void SetNotationStyleMetatoolRunner(NotationStyleMetatoolRunner runner)
{
    g_metatoolRunner = runner;
}

// Runs the stored assignment or, where its style is 0, the default, and tells the runner which
// through isDefault. False means a digit out of range, no runner, or a runner that returned false.
bool RunNotationStyleMetatool(int digit)
{
    if (digit < 0 || digit >= kNotationStyleMetatoolCount)
        return false;
    const NotationStyleMetatool& stored = GetNotationStyleMetatools()[digit];
    const bool isDefault = stored.style == 0;
    const NotationStyleMetatool entry = isDefault ? GetDefaultNotationStyleMetatool(digit) : stored;
    return g_metatoolRunner && g_metatoolRunner(digit, entry, isDefault);
}

// Sets a single bit in the wanted set, lets CollectNotationStyles fill the found set and reads the
// same bit there. The style is a bit index, so it must lie below kNotationStyleFlagCount.
bool RegionHasNotationStyle(const EREGION& region, int16_t style)
{
    BitVector wanted(kNotationStyleFlagCount, false);
    BitVector found(kNotationStyleFlagCount, false);
    wanted.Set(style);
    CollectNotationStyles(region, wanted, found);
    return found.Test(style);
}

void SetNotationStyleChangeRunner(NotationStyleChangeRunner runner)
{
    g_styleChangeRunner = runner;
}

bool RunNotationStyleChange(const EREGION& region)
{
    return g_styleChangeRunner && g_styleChangeRunner(region);
}

// Empties the region's music but keeps its measures. An empty region returns before the undo step
// opens; the ties, music, lyric smart shapes and caret are then handled inside that one step, and
// the views refresh only once it has closed successfully.
bool ClearRegionContents(const EREGION& region)
{
    if (region.IsVelmarRegionEmpty())
        return false;
    StartUndoEdit(kUndoClearRegionContents, 0, 0, nullptr, 0, nullptr);
    // Notes outside the region must not stay tied into music that goes.
    DetachTiesAtRegionEdges(region);
    for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
        EREGION measure;
        // Each measure is cleared through its own clipped region, so a region that starts or ends
        // inside a measure needs no special case here. A measure that ClipToMeasure turns down is
        // skipped.
        if (measure.ClipToMeasure(region, m))
            ClearRegionMusic(measure, false, false, false);
        // Leaving here keeps the 16-bit counter from stepping past the last measure when the
        // region runs to it.
        if (m == kLastMeasure)
            break;
    }
    UpdateLyricSmartShapes(true, true, 0, false, false);
    RedrawRegionCells(region);
    // A caret inside the cleared measures waits at the start of the first.
    GetSimpleEntryCaret().AdjustForDeletedMeasures(region.GetStartMeas(), MeasureSpan(region), false);
    if (!EndUndoEdit(0, 0))
        return false;
    RefreshAfterRegionEdit();
    return true;
}

// Removes the measures themselves. The region keeps its old measure numbers after the deletion,
// which the caret adjustment relies on. The selection is not touched here, so callers such as
// OnKeyDown reset it afterwards.
bool DeleteRegionMeasures(const EREGION& region)
{
    if (region.IsVelmarRegionEmpty())
        return false;
    StartUndoEdit(kUndoDeleteRegionMeasures, 0, 0, nullptr, 0, nullptr);
    DetachTiesAtRegionEdges(region);
    // The undo step is already open and the ties are already detached, so a failed deletion has to
    // cancel the step rather than just return.
    if (!DeleteMeasuresWithProgress(region)) {
        CancelUndoEdit();
        return false;
    }
    UpdateLyricSmartShapes(true, true, 0, false, false);
    // The caret keeps its music: later measures moved back, inside the
    // deleted ones to the measure before them.
    GetSimpleEntryCaret().AdjustForDeletedMeasures(region.GetStartMeas(), MeasureSpan(region), true);
    if (!EndUndoEdit(0, 0))
        return false;
    RefreshAfterRegionEdit();
    return true;
}

// Clears only the kinds of items the flags name. ClearRegionItems receives the undo id, so no undo
// step is opened here; respacing and the view update follow only when it succeeds.
bool ClearRegionWithFlags(const EREGION& region)
{
    ItemSelectionFlags options;
    options.notes.entriesFlag = 0;
    options.entryDetailFlags[1] = 1;
    if (!ClearRegionItems(region, &options, kUndoClearRegionWithFlags, true, false))
        return false;
    AutoRespaceMeasures(region.GetStartMeas(), region.GetEndMeas(), 0);
    UpdateDocumentViews(4096);
    return true;
}

bool InsertMeasuresAtPoint(const STVMUSICPOINT& point)
{
    // Asked before the undo step opens, so a count of zero or less leaves no step behind.
    const int32_t count = AskInsertMeasureCount(nullptr);
    if (count <= 0)
        return false;
    StartUndoEdit(kUndoInsertMeasuresAtPoint, 0, 0, nullptr, 0, nullptr);
    // A point without a valid measure number, 0 or below, inserts before measure 1.
    const int16_t before = point.measure > 0 ? point.measure : 1;
    if (!InsertMeasures(int16_t(count), before, true)) {
        CancelUndoEdit();
        return false;
    }
    if (!EndUndoEdit(0, 0))
        return false;
    RefreshAfterRegionEdit();
    return true;
}

// Returns the number of the first new measure, or 0 when none was inserted. Unlike
// InsertMeasuresAtPoint, it does not refresh playback data or views itself.
int16_t InsertMeasureRecordsDialog()
{
    const int32_t count = InsertMeasuresDialog(nullptr);
    if (count <= 0)
        return 0;
    StartUndoEdit(kUndoInsertMeasureRecords, 0, 0, nullptr, 0, nullptr);
    int16_t first = 0;
    {
        // The inner scope ends the wait cursor as soon as the insertion is done, before the undo
        // step closes.
        StWaitAndSpinCursor wait;
        first = InsertMeasureRecords(int16_t(count), 0);
    }
    if (first <= 0) {
        CancelUndoEdit();
        return 0;
    }
    EndUndoEdit(0, 1);
    return first;
}

bool EditSelectTool::IsToolCommandEnabled(int32_t command)
{
    const bool usable = SelectionUsable();
    // A listed id is answered here and never reaches the switch, so a command that needs a further
    // condition must be taken out of the list.
    for (const int32_t id : kUsableSelectionCommands)
        if (id == command)
            return usable;
    switch (command) {
    case 35429:
        // The command deletes measures, so the region must cover them whole in all slots.
        return usable && CurrentRegion().IsWholeMeasuresAllSlots();
    case 62053:
    case 62054:
        return usable && InPageView();
    case 62060:
        return !IsCurERegionEmpty();
    case 62066: {
        if (!InPageView() || !usable)
            return false;
        // The search needs a usable region, so the view and selection are tested first. The null
        // arguments drop the found range, as only yes or no matters here.
        const EREGION region = CurrentRegion();
        return FindMultiMeasRestInRange(region.GetStartMeas(), region.GetEndMeas(), nullptr, nullptr);
    }
    case 62067:
        return InPageView() && usable;
    case 62068:
        return usable && MultiMeasRestExists(CurrentRegion().GetStartMeas());
    case 62069:
        return usable && !LinkedPartRestricts();
    case 64611:
    case 64615:
        return usable && CurrentPartID == 0;
    case 53104:
        return usable && !LinkedPartRestricts() && RegionHasNotationStyle(CurrentRegion(), kNotationStylePercussion);
    case 62048:
        return usable && !LinkedPartRestricts() && RegionHasNotationStyle(CurrentRegion(), kNotationStylePitched);
    case 64616:
        return usable && RegionHasNotationStyle(CurrentRegion(), kNotationStyleTablature);
    default:
        // 53196, 58565, 58566, 64612, 64619 and every other id are never
        // enabled.
        return false;
    }
}

bool EditSelectTool::IsEditCommandEnabled(int32_t command)
{
    const bool empty = IsCurERegionEmpty() || GetMeasureCount() <= 0;
    switch (command) {
    case 10504:
    case 10505:
    case 58515:
        return !empty;
    case 10506:
    case 10507:
        // A negative key state means Control is down; the paste commands are then enabled even
        // with an empty clip or selection.
        return (!empty && ProgramClipHoldsData()) || GetKeyState(VK_CONTROL) < 0;
    case 10515:
    case 10519:
        return true;
    case 35424:
        return ProgramClipHoldsData() && !IsCurERegionEmpty();
    default:
        return false;
    }
}

// Handles the region edits and Shift navigation, and leaves the rest to StavioTool. Control+Shift
// with 6 to 9 counts as handled whatever the metatool returns; digits 0 to 5, and all digits while
// linked parts restrict editing, fall through to the switch.
bool EditSelectTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    if (key.control && key.shift && !LinkedPartRestricts()) {
        const int digit = DigitOfKey(key.keyCode);
        if (digit >= 6 && digit <= 9) {
            RunNotationStyleMetatool(digit);
            return true;
        }
    }
    switch (key.keyCode) {
    case kKeyBackspace:
        ClearRegionContents(CurrentRegion());
        return true;
    case kKeyDelete: {
        const EREGION region = CurrentRegion();
        // Delete removes the measures only when the region covers them whole in all slots;
        // otherwise it clears the music as Backspace does. A region over one staff of several
        // therefore keeps its measures.
        if (!region.IsVelmarRegionEmpty() && region.IsWholeMeasuresAllSlots()) {
            DeleteRegionMeasures(region);
            ResetCurrentSelection();
        } else {
            ClearRegionContents(region);
        }
        return true;
    }
    case kSelectKeyPageUp:
    case kSelectKeyPageDown:
    case kSelectKeyEnd:
    case kSelectKeyHome:
    case kSelectKeyLeft:
    case kSelectKeyUp:
    case kSelectKeyRight:
    case kSelectKeyDown:
        if (!key.shift)
            return StavioTool::OnKeyDown(key);
        KeyboardExtendSelection(key);
        return true;
    default:
        // Every other key is the tool's own.
        return StavioTool::OnKeyDown(key);
    }
}

// A click does one of three things. In explode mode it names the destination of the explosion;
// otherwise it selects, and with optionFlag1 set the selection is then copied to the clicked
// place. A click that hits nothing returns false in either mode.
bool EditSelectTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    lastHitRect = RECT{0, 0, 0, 0};
    HWND dropWindow = nullptr;
    const POINT point{click.x, click.y};
    if (explodeMode) {
        // The selection stays as it is: the click only names the first
        // destination staff.
        STVMUSICPOINT target;
        // A miss leaves explodeMode on, so the next click can still name the staff. It is switched
        // off before the explosion runs, making the mode last for one successful click.
        if (!SelectOnClick(point, &target))
            return false;
        explodeMode = false;
        lastClick = target;
        ExplodeSelection(target);
        return true;
    }
    // The drop window is requested only with optionFlag2; without it dropWindow stays null and the
    // paste remains in the current window.
    const bool hit = SelectRegionAtPoint(&lastClick, point, click.shift != 0, click.control != 0, &lastHitRect,
                                         optionFlag2 ? &dropWindow : nullptr, false, false, false);
    if (!hit)
        return false;
    if (!optionFlag1)
        return true;

    // The selection copied to the clicked place through the second clip.
    const EREGION source = CurrentRegion();
    // The drag copy has its own clip, so whatever the user copied or cut into the first clip
    // survives it.
    constexpr int16_t kSecondClip = 1;
    CopyRegionToScrapClip(source, false, 0, kSecondClip);
    const int32_t length = source.CalcDuration();
    EREGION destination;
    // The destination starts at the click and takes the source's duration and number of slots. A
    // source over slots 2 to 4 dropped at slot 7 covers slots 7 to 9.
    destination.SetIUList(lastClick.iuList);
    destination.SetFromPointAndDuration(lastClick, length);
    destination.SetStartSlot(lastClick.slot);
    destination.SetEndSlot(int16_t(lastClick.slot + (source.GetEndSlot() - source.GetStartSlot())));
    if (click.control && GetModifierKeyState(7)) {
        // The destination takes the notation style of the dialog; refused,
        // the old region is the selection again.
        destination.MakeCurERegion();
        if (!RunNotationStyleChange(destination))
            source.MakeCurERegion();
        return true;
    }
    // A drop into another score window pastes into that window's document,
    // which stays the current one.
    if (dropWindow && dropWindow != GetMusicWindowItem(kMusicWindowFrameItem))
        SetCurrentMusicWindow(dropWindow);
    // Alt held inserts the copy at the drop place; otherwise it replaces
    // the music there.
    const uint8_t replace = GetModifierKeyState(7) ? 0 : 1;
    // Zero is the success result. Only then does the selection move to the copy; after any other
    // result the source region stays selected, and the click still counts as handled.
    if (PasteScrapClip(destination, replace, 0, 0, kSecondClip) == 0) {
        destination.MakeCurERegion();
        RefreshAfterRegionEdit();
    }
    return true;
}

// A right click inside the selection keeps it, so that a menu can act on all of it; outside, the
// clicked place is selected instead. Off the measures it returns false and changes nothing.
bool EditSelectTool::OnRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    if (FindLastMeasureHitAt(point, false, false) < 0)
        return false;
    if (!PointInSelection(CurrentRegion(), point))
        SelectRegionAtPoint(nullptr, point, false, false, nullptr, nullptr, false, false, true);
    return true;
}

// Answers whether there is a selection for a context menu to act on. From the keyboard an existing
// selection is accepted as it is, wherever the mouse stands; with the mouse, the selection is
// first made to fit the point.
bool EditSelectTool::PrepareContextSelection(POINT& point, bool fromKeyboard)
{
    if (fromKeyboard) {
        if (!IsCurERegionEmpty())
            return true;
        // With nothing selected, the keyboard case only moves the point to the mouse position in
        // view coordinates and still answers false. If the cursor or view cannot be had, the point
        // keeps its value.
        POINT cursor{0, 0};
        HWND view = GetMusicWindowItem(kMusicViewItem);
        if (GetCursorPos(&cursor) && view && ScreenToClient(view, &cursor))
            point = cursor;
        return false;
    }
    if (IsCurERegionEmpty()) {
        SelectRegionAtPoint(nullptr, point, false, false, nullptr, nullptr, false, false, true);
        UpdateDocumentViews(4096);
    }
    // This also accepts a selection just made above. A point outside an existing selection selects
    // anew, and the answer then depends on whether a measure lies there.
    if (PointInSelection(CurrentRegion(), point))
        return true;
    SelectRegionAtPoint(nullptr, point, false, false, nullptr, nullptr, false, false, true);
    UpdateDocumentViews(4096);
    return FindLastMeasureHitAt(point, false, false) >= 0;
}

// Only translates the point into a music position; the selection does not change. The output may
// be null and is not written on a miss.
bool EditSelectTool::SelectOnClick(POINT point, STVMUSICPOINT* out)
{
    STVMUSICPOINT hit;
    if (!MusicPointAtScreenPoint(point, &hit, false, false))
        return false;
    if (out)
        *out = hit;
    return true;
}

// Grows the selection in stages. A click inside a partial region extends it to whole measures, and
// a click inside whole measures extends it to full columns. A click on music outside goes straight
// to full columns, unless the region is empty or already covers all slots.
void EditSelectTool::ExtendOnClick(POINT point)
{
    STVMUSICPOINT hit;
    if (!SelectOnClick(point, &hit))
        return;
    EREGION region = CurrentRegion();
    if (PointInSelection(region, point)) {
        // The old highlight must go before MakeCurERegion replaces the region, since the erasing
        // works on the current selection; the new one is drawn afterwards.
        EraseRegionSelection();
        if (region.IsWholeMeasures())
            region.ExpandToFullColumns();
        else
            region.ExpandToWholeMeasures();
        region.MakeCurERegion();
        DrawRegionSelection();
    } else if (!region.IsVelmarRegionEmpty() && !region.IsWholeMeasuresAllSlots()) {
        EraseRegionSelection();
        region.ExpandToFullColumns();
        region.MakeCurERegion();
        DrawRegionSelection();
    }
}

// Takes the highlight off and draws nothing; OnShowSelection is what draws it.
bool EditSelectTool::RedrawSelection()
{
    EraseRegionSelection();
    return true;
}

bool EditSelectTool::OnActivate(int32_t kind)
{
    // Item editing leaves the highlight as it is. OnDeactivate makes the same exception, and the
    // two must agree or the highlight would be drawn or erased without its counterpart.
    if (kind != kActivateItemEdit)
        DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnDeactivate(int32_t kind)
{
    if (kind != kActivateItemEdit)
        EraseRegionSelection();
    return true;
}

bool EditSelectTool::OnHideSelection()
{
    EraseRegionSelection();
    return true;
}

bool EditSelectTool::OnShowSelection()
{
    DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnSelectAll()
{
    SelectAllCurERegion(keepsReservedListSelection);
    DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnHideFeedback(int32_t)
{
    // The paint copies its whole off-screen drawing over the window: the
    // highlight leaves with it and nothing needs painting here.
    return true;
}

bool EditSelectTool::OnShowFeedback()
{
    DrawRegionSelection();
    return true;
}

bool EditSelectTool::OnAfterPaint()
{
    // The paint has just covered the highlight, so the feedback is asked for again.
    SendShowFeedback();
    return true;
}

namespace {

// The loaded flag is separate from the handle so that a failed load, which leaves the table null,
// is not tried again on every message.
struct EditSelectShortcuts {
    bool loaded = false;
    HACCEL table = nullptr;
};

// Created on first use and shared by all instances of the tool class, so the table is loaded once
// for all of them.
EditSelectShortcuts& LoadedShortcuts()
{
    static EditSelectShortcuts shortcuts;
    return shortcuts;
}

}  // namespace

// Frees the table and clears the loaded flag along with the handle, so the next message passing
// through OnPreTranslateMessage loads it afresh.
void EditSelectTool::ForgetShortcutTable()
{
    EditSelectShortcuts& shortcuts = LoadedShortcuts();
    if (shortcuts.table)
        DestroyAcceleratorTable(shortcuts.table);
    shortcuts = EditSelectShortcuts();
}

// Returns true when the message was a shortcut and has been translated. The resulting command goes
// to the main frame window, not to the window that received the key.
bool EditSelectTool::OnPreTranslateMessage(MSG* msg)
{
    EditSelectShortcuts& shortcuts = LoadedShortcuts();
    if (!shortcuts.loaded) {
        // The table lives in the resource library, as the main window's does.
        shortcuts.table = LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kEditSelectAccelerators));
        shortcuts.loaded = true;
    }
    HACCEL table = shortcuts.table;
    CWnd* main = AfxGetMainWnd();
    HWND frame = main ? main->GetSafeHwnd() : nullptr;
    // The checks come first so that a missing message, table or frame ends in false without a call
    // to the translation.
    return msg && table && frame && TranslateAcceleratorA(frame, table, msg) != 0;
}
