/*
 * Supplies what two selection grids need on top of SelectDialog: which items exist, how a cell is
 * drawn, how far the zoom goes and what must follow when items are swapped, copied or deleted. The
 * suffix grid's items carry suffix ids, while the fretboard grid's carry one-based diagram numbers
 * that become zero-based in calls on the chord. The two launchers build a dialog, run it and pass
 * the outcome through Finish. The title string id also selects the mode of each grid, so it must
 * be set before the items are built or drawn.
 */
#include "stv/dialogs/chord_select_dialog.h"

#include <algorithm>
#include <cstring>

#include "velmar/chords/chord_naming.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/fret_group.h"
#include "velmar/chords/fretboard_draw.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/key_spec.h"
#include "velmar/expressions/metatools.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/gstate.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kChordZoomMinimum = -5;
constexpr int32_t kChordZoomMaximum = 6;
// The default-font entry of chord suffixes, and the effect the grid leaves
// out of it.
constexpr int32_t kChordSuffixFontEntry = 14;
constexpr uint16_t kSuffixCellClearedEffect = 0x40;
// Bytes for a chord symbol or a button text, terminator included.
constexpr int32_t kTitleSize = 64;

// The diagram group of a suffix item: the two groups without a suffix are
// kept as -2 and -3 in the item's 16 bits.
int16_t GroupOfItem(const SelectionDialogItem& item)
{
    // The cast brings the sign back: 65534 reads as -2, while an ordinary suffix id such as 7
    // stays 7.
    return int16_t(item.id);
}

// The item is written on OK alone, but the changed flag is reported on Cancel too, because
// definitions may have been edited in the grid before it was cancelled.
bool Finish(SelectDialog& dialog, bool ok, SelectionDialogItem* item, bool* changed)
{
    if (ok)
        *item = dialog.GetSelection();
    if (changed)
        *changed = dialog.WasChanged();
    return ok;
}

}  // namespace

ChordSelectDialog::ChordSelectDialog(const SelectionDialogItem& initial, bool single, int32_t titleId)
    : SelectDialog(initial, single)
{
    titleStringId = titleId;
}

ChordSelectDialog::ChordSelectDialog(HWND parent, int32_t titleId, const SelectionDialogItem& initial, bool single)
    : SelectDialog(parent, titleId, 0, initial, single)
{
}

// Clamps the saved zoom, since the grid size is computed from it: a saved 9 becomes 6, a saved -8
// becomes -5.
void ChordSelectDialog::SetupZoomRange()
{
    zoomMinimum = kChordZoomMinimum;
    zoomMaximum = kChordZoomMaximum;
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

// Over the zoom range -5 to 6 this gives 4 to 15 rows and 1 to 12 columns. The lower bound of 1
// keeps the grid from having no cells.
void ChordSelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
    *outRows = int16_t(std::max(1, zoom + 9));
    *outColumns = int16_t(std::max(1, zoom + 6));
}

bool ChordSelectDialog::BuildItemList()
{
    SelectDialog::BuildItemList();
    if (!IsFretboardMode())
        return items.GetCount() > 0;
    // Runs from the end because RemoveAt moves the later items down; counting upward would skip
    // the item after each one removed.
    for (int32_t i = items.GetCount() - 1; i >= 0; --i) {
        if (!FretboardExists(GroupOfItem(items[i])))
            items.RemoveAt(i);
    }
    // Each goes in front, so the upper-case group ends up first.
    for (const int16_t group : {kChordGroupLowerNoSuffix, kChordGroupUpperNoSuffix}) {
        if (FretboardExists(group)) {
            const SelectionDialogItem special{uint16_t(group), kChordSuffixItemKind};
            items.InsertAt(0, 1, &special);
        }
    }
    return items.GetCount() > 0;
}

bool ChordSelectDialog::IsItemValid(const SelectionDialogItem& item) const
{
    if (item.id == kNoSelectionItem)
        return false;
    // The fretboard form accepts its items without looking up a suffix element, as the two groups
    // without a suffix have none.
    return IsFretboardMode() || ChordSuffixElementExists(item.id, 0);
}

bool ChordSelectDialog::DrawItem(HDC dc, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    if (item.id == kNoSelectionItem)
        return false;
    const int16_t group = GroupOfItem(item);
    // Without a graphics context the drawing is left out, but the answer still tells whether the
    // item exists.
    const bool context = GlobalGState.GetCurrentContext() != nullptr;
    if (IsFretboardMode() && (group == kChordGroupUpperNoSuffix || group == kChordGroupLowerNoSuffix)) {
        if (context)
            DrawNoSuffixCell(cell, group);
        return true;
    }
    // Ids of zero or below have no suffix to draw; the two special groups have been dealt with
    // above.
    if (group <= 0 || !ChordSuffixElementExists(item.id, 0))
        return false;
    // The current font is saved and put back around the drawing, so the suffix font does not carry
    // over into the number label or the next cell.
    if (context) {
        FONTSPEC kept{};
        kept.SaveCurrent();
        if (!IsFretboardMode()) {
            FONTSPEC font{};
            font.SetFromDefault(kChordSuffixFontEntry);
            font.effects = uint16_t(font.effects & ~kSuffixCellClearedEffect);
            SetDrawFont(font);
        }
        // A cell 60 wide and 90 high with its corner at 0, 0 gives the device point 10, 60. The
        // drawing call wants page units and takes y before x.
        POINT page{};
        GlobalGState.DevPointToPage(POINT{cell.left + (cell.right - cell.left) / 6,
                                          cell.top + (cell.bottom - cell.top) * 2 / 3},
                                    page);
        DrawChordSuffixById(item.id, page.y, page.x, true, nullptr, false);
        kept.RestoreCurrent();
    }
    DrawNumberLabel(dc, item.id, cell);
    return true;
}

// The arguments are places in the list, so the suffix ids are looked up first; the metatools refer
// to suffixes by id.
void ChordSelectDialog::SwapItemReferences(int32_t a, int32_t b)
{
    SwapChordMetatoolSuffixes(int16_t(GetItemAt(a).id), int16_t(GetItemAt(b).id));
}

void ChordSelectDialog::RemoveItemReferences(const SelectionDialogItem& item, int32_t index)
{
    DeleteChordMetatoolsOfSuffix(int16_t(item.id));
    SelectDialog::RemoveItemReferences(item, index);
}

FretboardSelectDialog::FretboardSelectDialog(const SelectionDialogItem& initial, bool single, int32_t titleId,
                                             const ChordAssign& assign, uint16_t key)
    : SelectDialog(initial, single), chord(assign), keyCode(key)
{
    titleStringId = titleId;
}

FretboardSelectDialog::FretboardSelectDialog(HWND parent, int32_t titleId, const SelectionDialogItem& initial,
                                             bool single, const ChordAssign& assign, uint16_t key)
    : SelectDialog(parent, titleId, 0, initial, single), chord(assign), keyCode(key)
{
    char symbol[kTitleSize] = {};
    const KeySpec keySpec(keyCode);
    // The symbol is appended only if it fits whole with its terminator; otherwise the title stays
    // as the base class loaded it.
    if (GetChordSymbolText(chord, symbol, kTitleSize, false, keySpec) &&
        std::strlen(title) + std::strlen(symbol) < sizeof title)
        std::strcat(title, symbol);
}

// The base class sets the dialog up first, then controls that do not apply to this title are
// destroyed. If the view-only text is missing or empty, the OK button keeps its template caption.
void FretboardSelectDialog::Init(HWND dialog, bool restoreZoom)
{
    SelectDialog::Init(dialog, restoreZoom);
    if (IsViewOnly()) {
        DestroyDlgItem(dialog, kSelectCancel);
        char text[kTitleSize] = {};
        if (LoadResString(kFretboardViewOnlyOkText, text, kTitleSize) && text[0])
            SetDlgItemTextA(dialog, kSelectOk, text);
    }
    if (titleStringId != kFretboardChooseTitle) {
        DestroyDlgItem(dialog, kFretboardChooseButton);
        DestroyDlgItem(dialog, kFretboardChooseLabel);
    }
}

bool FretboardSelectDialog::HandleCommand(int32_t controlId, bool shiftDown)
{
    if (controlId == kFretboardChooseButton) {
        // Nothing in the program chooses a fretboard from here yet: the
        // grid is only shown again.
        RepaintGrid();
        return true;
    }
    return SelectDialog::HandleCommand(controlId, shiftDown);
}

void FretboardSelectDialog::SetupZoomRange()
{
    zoomMinimum = kChordZoomMinimum;
    zoomMaximum = kChordZoomMaximum;
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

void FretboardSelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
    *outRows = int16_t(std::max(1, zoom + 6));
    *outColumns = int16_t(std::max(1, zoom + 6));
}

// The items are just the numbers 1 to count; the diagrams themselves are loaded when a cell is
// drawn. A chord without diagrams gives an empty list and false.
bool FretboardSelectDialog::BuildItemList()
{
    const int16_t count = CountChordFretGroups(chord);
    for (int16_t n = 1; n <= count; ++n)
        items.Add(SelectionDialogItem{uint16_t(n), kFretboardItemKind});
    return count > 0;
}

// In the view-only form -1 reports that no cell was hit, so a click leaves the selection alone.
int32_t FretboardSelectDialog::SelectCellAtPoint(int32_t x, int32_t y)
{
    return IsViewOnly() ? -1 : SelectDialog::SelectCellAtPoint(x, y);
}

void FretboardSelectDialog::InvertCell(HDC dc, int32_t index)
{
    if (!IsViewOnly())
        SelectDialog::InvertCell(dc, index);
}

bool FretboardSelectDialog::DrawItem(HDC, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    if (item.id == kNoSelectionItem || item.id == 0 || !GlobalGState.GetCurrentContext())
        return true;
    // The diagram number is set on a copy, so drawing the grid does not alter the chord the dialog
    // was opened for. Item 3 shows diagram 2.
    ChordAssign shown = chord;
    shown.SetDiagramNumber(int32_t(item.id) - 1);
    const KeySpec keySpec(keyCode);
    FretGroup group;
    if (group.LoadForChord(shown, true, keySpec))
        group.DrawForChordFitted(cell, shown, keySpec, false);
    return true;
}

bool FretboardSelectDialog::DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem* copy)
{
    if (item.id == 0 || item.id == kNoSelectionItem)
        return false;
    // A negative result means nothing was added. Otherwise the new diagram's zero-based number
    // becomes an item again: diagram 4 is item 5.
    const int16_t added = DuplicateFretGroup(chord, int16_t(item.id - 1));
    if (added < 0)
        return false;
    *copy = SelectionDialogItem{uint16_t(added + 1), kFretboardItemKind};
    changed = true;
    return true;
}

bool FretboardSelectDialog::DeleteItem(HWND, const SelectionDialogItem& item, bool* itemChanged, uint32_t*)
{
    if (itemChanged)
        *itemChanged = true;
    if (item.id == 0 || item.id == kNoSelectionItem)
        return false;
    return DeleteChordFretGroup(chord, int16_t(item.id - 1), true);
}

// List places serve directly as diagram numbers, since item n sits at place n - 1. The metatools
// are exchanged along with the diagrams so that each still calls up the same one, and the
// selection moves to place b.
void FretboardSelectDialog::SwapItems(int32_t a, int32_t b)
{
    SwapFretGroups(chord, int16_t(a), int16_t(b));
    SwapItemReferences(a, b);
    changed = true;
    currentIndex = FindItem(GetItemAt(b));
}

void FretboardSelectDialog::SwapItemReferences(int32_t a, int32_t b)
{
    SwapChordMetatoolFretboards(chord.suffix, uint16_t(a), uint16_t(b));
}

// Metatools of the deleted diagram are removed by its zero-based number, then the base class does
// its own part.
void FretboardSelectDialog::RemoveItemReferences(const SelectionDialogItem& item, int32_t index)
{
    DeleteChordMetatoolsOfFretboard(chord.suffix, uint16_t(item.id - 1));
    SelectDialog::RemoveItemReferences(item, index);
}

bool DoChordSelectDialog(HWND parent, int16_t* suffixId, bool* changed, bool singleSelect)
{
    if (!suffixId)
        return false;
    // A suffix id of zero or below opens the grid with nothing selected.
    SelectionDialogItem item{*suffixId > 0 ? uint16_t(*suffixId) : kNoSelectionItem, kChordSuffixItemKind};
    ChordSelectDialog dialog(parent, kChordSelectTitle, item, singleSelect);
    // Also false when OK is pressed with nothing selected; *suffixId then keeps its value, while
    // *changed has been filled in.
    if (!Finish(dialog, dialog.Run(), &item, changed) || item.id == kNoSelectionItem)
        return false;
    *suffixId = int16_t(item.id);
    return true;
}

bool DoFretboardSelectDialog(HWND parent, int32_t titleStringId, SelectionDialogItem* item, bool* changed,
                             bool singleSelect, const ChordAssign* chord, uint16_t keyCode)
{
    if (!item)
        return false;
    // The dialog gets its own copy of the chord, so the caller's is not modified through it.
    const ChordAssign assign = chord ? *chord : ChordAssign();
    FretboardSelectDialog dialog(parent, titleStringId, *item, singleSelect, assign, keyCode);
    return Finish(dialog, dialog.Run(), item, changed);
}
