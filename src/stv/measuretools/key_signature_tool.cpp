// The key signature tool's handles, clicks, keys, context menus and key
// commands.
#include "stv/measuretools/key_signature_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include "stv/dialogs/key_signature_dialog.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/db/undo_edit.h"
#include "velmar/measures/key_change_notes.h"
#include "velmar/expressions/metatools.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/layout/layout_update.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

constexpr int32_t kKtKeyContextSubmenu = 70;
constexpr uint32_t kKtKeyReturn = 0x1000D;

// Adapts the dialog's separate in and out arguments to one request. Range, mode and flags go
// through locals and are written back only on confirmation; the key is handed over by its own
// address.
bool KtRunDialogForRequest(KeyEditRequest& request)
{
    int16_t first = request.first;
    int16_t last = request.last;
    bool shift = request.shift;
    bool simplify = request.simplify;
    int32_t mode = request.mode;
    if (!RunKeySignatureDialog(nullptr, &request.key, &first, &last, &mode, &shift, &simplify, true))
        return false;
    request.first = first;
    request.last = last;
    request.shift = shift;
    request.simplify = simplify;
    request.mode = mode;
    return true;
}

// Not null at any time, because SetKeyDialogRunner turns null into the real dialog; the callers
// therefore call it without a check.
KeyDialogRunner theKtDialogRunner = &KtRunDialogForRequest;

// Whether the dialog's answer asks for another key or other measures than
// it was offered. The dialog offers the whole piece with the key of the
// measure asked about; written back unchanged, that key would replace every
// later key change, so an answer that changes neither writes nothing. (How
// the music follows a key change, its other choices, has nothing to follow
// while the key stays.)
bool KtRequestChanged(const KeyEditRequest& offered, const KeyEditRequest& answered)
{
    return offered.key != answered.key || offered.first != answered.first || offered.last != answered.last;
}

// Runs the dialog for the request; true when it was confirmed with a change.
bool KtAskForChangedRequest(KeyEditRequest& request)
{
    // The copy must be taken before the runner is called, since the runner changes the request in
    // place and there would be nothing left to compare with.
    const KeyEditRequest offered = request;
    return theKtDialogRunner(request) && KtRequestChanged(offered, request);
}

// Making the tool current opens the dialog for the whole piece, also when
// it already was current.
const bool KtstartInstalled = [] {
    // Runs during static initialization, for its side effect alone. The services are read, changed
    // in one member and set again, so whatever else is already installed there is kept.
    ToolManagerServices services = GetToolManagerServices();
    services.startKeySignatureTool = &KeySignatureTool::EditRegionKeyOnSelect;
    SetToolManagerServices(services);
    return true;
}();

// Writes the request's key inside the caller's undo step, then lays the
// score out from the changed measures and redraws it.
void KtApplyKeyRequest(const KeyEditRequest& request)
{
    // The key has to be in the records before the layout runs, and the layout has to be done
    // before the views are redrawn from it.
    ChangeKeySignatureInRegion(request.key, request.first, request.last, request.shift, request.simplify, request.mode,
                               request.staff, true);
    UpdateLayoutFromMeasure(true, -1, -1, false, true);
    UpdateDocumentViews(0);
}

// The whole piece becomes the current selection.
void KtSelectWholePiece()
{
    EREGION all;
    all.SelectAllInIUList(0, false);
    SetCurERegionForPart(all, -1);
}

// The selection as it stood before the dialog for the whole piece took it
// over: a dialog that writes nothing (cancelled, or closed with nothing
// changed) leaves the user's selection as it was.
class KtKeptSelection {
public:
    // Must be constructed before KtSelectWholePiece, or it would keep the whole piece instead of
    // the user's selection. The part id is kept too, because the region is put back for that part.
    KtKeptSelection()
    {
        GetCurERegion(&region, true);
        part = GetCurERegionPartID();
    }
    void PutBack() const
    {
        // The erase comes before the region is replaced and the draw after it, so that each works
        // with the region that is current at that moment.
        EraseRegionSelection();
        SetCurERegionForPart(region, part);
        DrawRegionSelection();
    }

private:
    EREGION region;
    int16_t part = 0;
};

// Gives the measures of the current selection, or the fallback as both ends when the selection is
// empty, so the outputs are set on either path.
void KtCurrentRange(int16_t fallback, int16_t* first, int16_t* last)
{
    EREGION region;
    GetCurERegion(&region, false);
    if (IsCurERegionEmpty()) {
        *first = *last = fallback;
        return;
    }
    *first = region.GetStartMeas();
    *last = region.GetEndMeas();
}

// The staff's attributes are looked up at the measure, so the same staff may answer differently in
// different measures.
bool KtStaffHasIndependentKeys(int16_t staff, int16_t measure)
{
    const StaffSpec spec(staff, measure, 0);
    return (spec.record.flagsB & kStaffIndependentKey) != 0;
}

// The handle of a cell: its staff's own key handle, else its measure's.
SELECTIONS* KtCellKeyHandle(const IMTRACKER& cell)
{
    const int32_t own = FindSelection(-1, uint16_t(cell.staff), 0, kIndependentKeyHandle, 0x7FFF, 0, nullptr, 2,
                                      cell.measure);
    if (own >= 0)
        return GetSelectionAt(own);
    const int32_t measure =
        FindSelection(-1, uint16_t(cell.measure), 0, kMeasureKeyHandle, 0x7FFF, 0, nullptr, 2, 0x7FFF);
    return measure >= 0 ? GetSelectionAt(measure) : nullptr;
}

}  // namespace

void SetKeyDialogRunner(KeyDialogRunner runner)
{
    theKtDialogRunner = runner ? runner : &KtRunDialogForRequest;
}

int32_t KeyWordForCommand(int32_t command)
{
    // Indexed by the distance from the first command, so the order of the entries must follow the
    // order of the command ids. The last command, CTX_KEY_F_MINOR, has index 17 and gives 508; an
    // id added to the range needs an entry here as well.
    static const int32_t words[] = {0,   1,   2,   3,   4,   255, 254, 253, 252,
                                    256, 257, 258, 259, 260, 511, 510, 509, 508};
    if (command < CTX_KEY_C_MAJOR || command > CTX_KEY_F_MINOR)
        return -1;
    return words[command - CTX_KEY_C_MAJOR];
}

KeySignatureTool* KeySignatureTool::Instance()
{
    // Null when the table holds no tool under this id or one of another class, so callers have to
    // check.
    return dynamic_cast<KeySignatureTool*>(ToolTable::FindTool(STID_KeySignature));
}

// Throws the list away and walks the shown cells once. A staff with keys of its own gets a handle
// per cell that has a record; the other staves of a measure share one handle, on the first of them
// that passes the position check.
bool KeySignatureTool::RebuildKeyHandles(bool draw)
{
    const int32_t limit = -GlobalGState.GetHardDisplacementY();
    ClearSelections(true);
    int16_t previousMeasure = 0;
    bool measureMarked = false;
    IMTRACKER cell;
    for (int32_t i = 0; GetTrackerAt(i, &cell); ++i) {
        // Only the cell just before is compared, so the cells of a measure must follow one another
        // in the tracker list. If a measure came back after another one, it would get a second
        // handle.
        if (cell.measure != previousMeasure)
            measureMarked = false;
        previousMeasure = cell.measure;
        const int32_t top = cell.GetDeviceTopY();
        // Tested before any marking, so a cell skipped here does not use up its measure's handle;
        // the next lower staff can still carry it.
        if (top <= limit)
            continue;
        const POINT at{cell.GetDeviceLeftX(), top};
        // An independent staff does not touch measureMarked. With staff 1 independent and staves 2
        // and 3 not, the measure's handle sits on staff 2 and staff 3 gets none.
        if (KtStaffHasIndependentKeys(cell.staff, cell.measure)) {
            if (IndepSigRecExists(cell.staff, cell.measure)) {
                const int32_t index = NewSelection();
                SELECTIONS* item = GetSelectionAt(index);
                if (!item)
                    break;
                item->itemKind = kIndependentKeyHandle;
                item->keyHigh = uint16_t(cell.staff);
                item->extraKeyWords[0] = cell.measure;
                item->point = at;
            }
        } else if (!measureMarked) {
            measureMarked = true;
            MSPEC spec;
            if (spec.Load(cell.measure)) {
                const int32_t index = NewSelection();
                SELECTIONS* item = GetSelectionAt(index);
                if (!item)
                    break;
                item->itemKind = kMeasureKeyHandle;
                item->keyHigh = uint16_t(cell.measure);
                item->handleKind = 1;
                item->point = at;
            }
        }
    }
    if (draw)
        DrawSelections();
    return true;
}

// Takes the handle by value because the list it came from is cleared and refilled by
// RebuildKeyHandles and the redraw hooks. A metatool key that loads is applied without asking;
// with 0, or a key that holds no metatool, the dialog runs.
void KeySignatureTool::EditKeyHandle(uint16_t metatoolKey, SELECTIONS handle)
{
    KeyEditRequest request;
    int16_t measure = 0;
    if (handle.itemKind == kIndependentKeyHandle) {
        measure = handle.extraKeyWords[0];
        IndepSigRec own;
        own.Load(int16_t(handle.keyHigh), measure);
        request.key = uint16_t(own.key);
        // Set for a staff's own key alone. For a measure's handle the staff stays 0, which makes
        // the edit write to the measures.
        request.staff = int16_t(handle.keyHigh);
    } else {
        measure = int16_t(handle.keyHigh);
        MSPEC spec;
        spec.Load(measure);
        request.key = uint16_t(spec.record.key);
    }
    // From here the order matters: keep the selection, select the whole piece, then read the range
    // from it. The handle's own measure serves as the range only if that selection turns out
    // empty.
    const KtKeptSelection before;
    KtSelectWholePiece();
    KtCurrentRange(measure, &request.first, &request.last);
    bool fromMetatool = false;
    if (metatoolKey != 0) {
        METAKEYSIG metatool;
        if (metatool.Load(metatoolKey)) {
            request.key = uint16_t(metatool.words[0]);
            request.mode = metatool.words[1];
            request.shift = metatool.words[2] != 0;
            request.simplify = metatool.words[3] != 0;
            fromMetatool = true;
        }
    }
    // The undo step is open while the dialog runs and is closed on both paths; a return added
    // between the two calls would leave it open.
    StartUndoEdit(kUndoKeySignatureTool, 0, GetToolID(), nullptr, 0, nullptr);
    // A metatool counts as written without a comparison, so it is applied over the whole range
    // even if its key equals the one offered.
    const bool written = fromMetatool || KtAskForChangedRequest(request);
    if (written)
        KtApplyKeyRequest(request);
    EndUndoEdit(0, 1);
    if (!written)
        before.PutBack();
}

// Unlike EditKeyHandle it offers the key of the range's first measure, or 0 when that measure does
// not load, and it has no metatool path.
void KeySignatureTool::EditRegionKey()
{
    const KtKeptSelection before;
    KtSelectWholePiece();
    KeyEditRequest request;
    KtCurrentRange(1, &request.first, &request.last);
    MSPEC spec;
    if (spec.Load(request.first))
        request.key = uint16_t(spec.record.key);
    StartUndoEdit(kUndoKeySignatureTool, 0, GetToolID(), nullptr, 0, nullptr);
    const bool written = KtAskForChangedRequest(request);
    if (written) {
        // Set again after the runner, which had the whole request in its hands: this edit is for
        // the measures, not for one staff.
        request.staff = 0;
        KtApplyKeyRequest(request);
    }
    EndUndoEdit(0, 1);
    if (!written)
        before.PutBack();
}

// Static so that it fits the plain function pointer in the tool manager's services; does nothing
// while the tool table has no such tool.
void KeySignatureTool::EditRegionKeyOnSelect()
{
    if (KeySignatureTool* tool = Instance())
        tool->EditRegionKey();
}

bool KeySignatureTool::EditTrackerKey(const IMTRACKER& cell)
{
    if (SELECTIONS* handle = KtCellKeyHandle(cell))
        EditKeyHandle(0, *handle);
    return true;
}

int32_t KeySignatureTool::ShowKeyContextMenu(HWND window, POINT point)
{
    ContextPopupMenu menu;
    if (!menu.Init(window, point, kKtKeyContextSubmenu))
        return kItemContextMenuNone;
    return menu.Track(kItemContextMenuNone);
}

// Answers false, with nothing written, for a command that is neither the dialog nor one of the
// quick keys. A quick key is written without asking, in its own undo step, over the selection's
// measures or, with nothing selected, from the cell's measure on.
bool KeySignatureTool::DoKeyCommand(int32_t command, const IMTRACKER& cell)
{
    if (command == CTX_KEY_DIALOG) {
        EditTrackerKey(cell);
        return true;
    }
    const int32_t word = KeyWordForCommand(command);
    if (word < 0)
        return false;
    EREGION region;
    GetCurERegion(&region, false);
    const bool empty = IsCurERegionEmpty();
    int16_t first = empty ? cell.measure : region.GetStartMeas();
    int16_t last = empty ? cell.measure : region.GetEndMeas();
    // A selection of several measures is taken exactly as it stands; a single measure is extended.
    // With the same key in measures 5 to 8 and another in 9, a change at 5 covers 5 to 8, and the
    // key at 9 stays. A measure that does not load does not end the search.
    if (first == last) {
        // The change runs to the next key change or to the end.
        MSPEC at;
        at.Load(first);
        last = GetMeasSpecCount();
        // Counted in 32 bits, so that a change at measure 32767 (or one
        // running to it) stops at the last measure instead of wrapping.
        for (int32_t m = first + 1; m <= GetMeasSpecCount(); ++m) {
            MSPEC next;
            if (next.Load(int16_t(m)) && next.record.key != at.record.key) {
                last = int16_t(m - 1);
                break;
            }
        }
    }
    KeyEditRequest request;
    request.key = uint16_t(word);
    request.first = first;
    request.last = last;
    // A key chosen straight from the menu changes the signature, not the
    // music: the notes keep their pitches and are spelled for the new key.
    request.mode = kKeyChangeRespell;
    // One staff's own keys are changed only when the selection covers a single slot and that staff
    // is independent in the first measure. Otherwise staff stays 0 and the measures' keys are
    // written.
    if (!empty && region.GetStartSlot() == region.GetEndSlot()) {
        const int16_t staff = GetInstFromSlot(region.GetIUList(), region.GetStartSlot());
        if (staff > 0 && KtStaffHasIndependentKeys(staff, first))
            request.staff = staff;
    }
    StartUndoEdit(kUndoKeySignatureTool, 0, GetToolID(), nullptr, 0, nullptr);
    KtApplyKeyRequest(request);
    EndUndoEdit(0, 1);
    return true;
}

bool KeySignatureTool::OnActivate(int32_t kind)
{
    // The base class goes first; the handles are then built for the cells now shown.
    EditSelectTool::OnActivate(kind);
    return RebuildKeyHandles(true);
}

bool KeySignatureTool::OnDeactivate(int32_t kind)
{
    EditSelectTool::OnDeactivate(kind);
    ClearSelections(true);
    return true;
}

bool KeySignatureTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    // A metatool keystroke edits the stored metatool and leaves the score alone, so no undo step
    // is opened and the request's measures stay 0.
    if (IsMetatoolKeystroke(key)) {
        const uint16_t metaKey = MetatoolKeyFromMessage(key, true);
        METAKEYSIG metatool;
        metatool.Load(metaKey);
        KeyEditRequest request;
        request.key = uint16_t(metatool.words[0]);
        request.mode = metatool.words[1];
        request.shift = metatool.words[2] != 0;
        request.simplify = metatool.words[3] != 0;
        // The runner is called directly, not through KtAskForChangedRequest: confirming the
        // offered values unchanged must still store them under this key.
        if (theKtDialogRunner(request)) {
            metatool.words[0] = int16_t(request.key);
            metatool.words[1] = int16_t(request.mode);
            metatool.words[2] = request.shift ? 1 : 0;
            metatool.words[3] = request.simplify ? 1 : 0;
            // One key per set of values: another key holding the same goes.
            for (uint16_t other = FindKeySigMetatool(metatool.words[0], metatool.words[1], request.shift,
                                                      request.simplify, 0);
                 other != 0;
                 other = FindKeySigMetatool(metatool.words[0], metatool.words[1], request.shift, request.simplify,
                                            other))
                if (other != metaKey)
                    DeleteKeySigMetatool(other);
            metatool.Save(metaKey);
        }
        return true;
    }
    // Enter opens the dialog for the whole piece, though the selection must not be empty; the key
    // still goes on to the base class afterwards.
    if (key.keyCode == kKtKeyReturn && !IsCurERegionEmpty())
        EditRegionKey();
    return EditSelectTool::OnKeyDown(key);
}

bool KeySignatureTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const bool handled = EditSelectTool::OnMouseDown(click);
    const POINT point{click.x, click.y};
    // A handle under the mouse wins. Failing that, a click anywhere in a staff's cell stands for
    // the handle that belongs to the cell, so the small handle need not be hit exactly.
    SELECTIONS* handle = HitTestSelections(point, true);
    if (!handle) {
        IMTRACKER cell;
        if (HitTestStaffTrackers(point, &cell, 0, false, false) >= 0)
            handle = KtCellKeyHandle(cell);
    }
    // A metatool key held during the double click applies that metatool; with none held the key is
    // 0 and the dialog opens.
    if (click.doubleClick && handle)
        EditKeyHandle(MetatoolKeyFromKeyState(click), *handle);
    return handled;
}

bool KeySignatureTool::OnContextMenu(const TM_MOUSECLICK_DATA& click)
{
    POINT point{click.x, click.y};
    if (!PrepareContextSelection(point, click.fromKeyboard != 0))
        return false;
    const int32_t command = ShowKeyContextMenu(click.window, point);
    IMTRACKER cell;
    // The command needs a cell, so a choice made from a menu opened away from the staves is
    // dropped. The click counts as handled either way.
    if (HitTestStaffTrackers(point, &cell, 0, false, false) >= 0)
        DoKeyCommand(command, cell);
    return true;
}

bool KeySignatureTool::OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data)
{
    // Only records the choice; OnItemContextMenuCommand carries it out when the command comes back
    // with the item.
    data.chosenCommand = ShowKeyContextMenu(data.window, POINT{data.x, data.y});
    return true;
}

bool KeySignatureTool::OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data)
{
    IMTRACKER cell;
    if (!GetTrackerAt(data.item.index, &cell))
        return false;
    if (const Key_Sig_Object* key = dynamic_cast<const Key_Sig_Object*>(data.item.report))
        if (key->previousMeasure >= 0) {
            // The key signature object can name another measure to edit. The cell is replaced only
            // if that measure has a tracker on the same staff; otherwise the item's own cell is
            // used.
            IMTRACKER changed;
            if (FindStaffTracker(cell.staff, key->previousMeasure, &changed) >= 0)
                cell = changed;
        }
    return DoKeyCommand(data.command, cell);
}

bool KeySignatureTool::OnEditItem(ITEMREF* item)
{
    IMTRACKER cell;
    if (!item || !GetTrackerAt(item->index, &cell))
        return true;
    int16_t measure = cell.measure;
    if (const Key_Sig_Object* key = dynamic_cast<const Key_Sig_Object*>(item->report))
        if (key->previousMeasure > 0)
            measure = key->previousMeasure;
    // Changing the measure in the copied cell is enough here, since KtCellKeyHandle reads nothing
    // but staff and measure. If that measure has no handle, nothing is opened.
    cell.measure = measure;
    if (SELECTIONS* handle = KtCellKeyHandle(cell))
        EditKeyHandle(0, *handle);
    return true;
}

bool KeySignatureTool::OnBeginItemRedraw()
{
    // The handles hold device positions of the layout about to be redrawn; OnEndItemRedraw makes
    // new ones from the new trackers.
    ClearSelections(false);
    return true;
}

bool KeySignatureTool::OnEndItemRedraw()
{
    return RebuildKeyHandles(true);
}

// Instance() looks the tool up under the same id that is given to the constructor here.
STV_REGISTER_TOOL(KeySignatureTool, 80)
{
    return new KeySignatureTool(STID_KeySignature, 0);
}
