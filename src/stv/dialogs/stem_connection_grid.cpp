/*
 * Shows the used entries of the document's stem-connection table as a single-choice grid and
 * changes that table on request. An item's id is its table index, so an id may name another entry
 * after a move or deletion, and the item count is taken afresh from the table. Changes go through
 * ChangeStemConnections, which encloses them in an undo edit. Editing hands over to
 * RunStemConnectionEditor; the other changes call the table functions directly.
 */
#include "stv/dialogs/stem_connection_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "stv/dialogs/stem_connection_editor.h"
#include "stv/dialogs/stem_connection_table.h"
#include "stv/dialogs/symbol_grids.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/document_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/fontspec.h"
#include "win32/windows.h"

namespace {

constexpr int32_t kZoomMinimum = -2;
constexpr int32_t kZoomMaximum = 1;
constexpr int32_t kGridColumns = 4;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kFontNameGap = 6;

// This is the document's own table, not a copy, so a change made through the pointer takes effect
// at once.
StemConnection* Table()
{
    return GetMusicCharsPrefs().stemConnections;
}

int32_t UsedEntries()
{
    return StemConnectionCount(Table(), kStemConnectionCount);
}

// The entry's font at the given size: font 0 is the document's music font.
FONTSPEC EntryFont(const StemConnection& entry, int32_t points)
{
    FONTSPEC font{};
    font.SetFromDefault(0);
    if (entry.font != 0)
        font.fontId = entry.font;
    font.size = int16_t(points);
    return font;
}

// A change of the table as one undoable edit: the options are stored
// before it, so the edit's records start from what the document holds, and
// after it, so undo and the next load both see the change.
template <typename Change>
bool ChangeStemConnections(int32_t undoId, Change change)
{
    SaveDocumentOptions();
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
    // The change runs while the edit is open, for the editor as long as its dialog is up. The
    // closing steps follow whether it returns true or false.
    const bool changed = change();
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
    return changed;
}


}  // namespace

StemConnectionSelectDialog::StemConnectionSelectDialog(const SelectionDialogItem& initial)
    : SelectDialog(initial, true)
{
    multiSelect = false;
}

StemConnectionSelectDialog::StemConnectionSelectDialog(HWND parent, const SelectionDialogItem& initial)
    : SelectDialog(parent, kStemConnectionSelectTitle, kStemConnectionItemKind, initial, true)
{
    multiSelect = false;
}

void StemConnectionSelectDialog::Init(HWND dialog, bool restoreZoom)
{
    SelectDialog::Init(dialog, restoreZoom);
    char text[64] = {};
    // Comes after the base Init, whose button text stays if the string cannot be loaded.
    if (LoadStringA(ResourceLibraryHandle, UINT(kStemConnectionOkText), text, int(sizeof text)) > 0)
        SetDlgItemTextA(dialog, kSelectOk, text);
}

void StemConnectionSelectDialog::SetupZoomRange()
{
    zoomMinimum = kZoomMinimum;
    zoomMaximum = kZoomMaximum;
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

// The columns are fixed and the rows follow from the character size. At zoom level 0 and 96 pixels
// per inch, 24 points are 32 pixels; with a label height of 14 a cell takes 47, so a client height
// of 300 gives 6 rows.
void StemConnectionSelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
    const int32_t points = int32_t(std::lround(kStemConnectionCharacterPoints * SymbolSizeFactor(zoom)));
    const int32_t glyphHeight = std::max(1, points * ScreenPixelsPerInch() / kPointsPerInch);
    const int32_t cell = glyphHeight + labelHeight + 1;
    *outRows = int16_t(std::max(1, clientHeight / std::max(1, cell)));
    *outColumns = int16_t(kGridColumns);
}

SelectionDialogItem StemConnectionSelectDialog::GetItemAt(int32_t index) const
{
    if (index < 0 || index >= GetItemCount())
        return SelectionDialogItem{kNoSelectionItem, kStemConnectionItemKind};
    return SelectionDialogItem{uint16_t(index), kStemConnectionItemKind};
}

int32_t StemConnectionSelectDialog::FindItem(const SelectionDialogItem& item) const
{
    return item.id < kStemConnectionCount ? int32_t(item.id) : -1;
}

int32_t StemConnectionSelectDialog::GetItemCount() const
{
    return UsedEntries();
}

bool StemConnectionSelectDialog::DrawItem(HDC dc, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    // An id beyond the table reads entry 0 here, which keeps the access in bounds before the next
    // test turns away kNoSelectionItem.
    const StemConnection& entry = Table()[item.id < kStemConnectionCount ? item.id : 0];
    if (item.id == kNoSelectionItem || entry.character == 0)
        return false;
    const int32_t points = int32_t(std::lround(kStemConnectionCharacterPoints * SymbolSizeFactor(zoom)));
    const FONTSPEC font = EntryFont(entry, points);
    if (GlobalGState.GetCurrentContext()) {
        const int32_t height = cell.bottom - cell.top;
        // Centres the character's ascent in the space below the label. For a cell 47 high, a label
        // of 14 and an ascent of 25 the baseline lies (47 + 14 + 25) / 2 = 43 below the cell's
        // top.
        const int32_t baseline = cell.top + (height + labelHeight + RealisedAscent(font)) / 2;
        DrawCharacterAt(font, uint8_t(entry.character & 0xFF), cell.left + labelWidth + 2, baseline);
    }
    const int32_t labelRight = DrawNumberLabel(dc, item.id + 1, cell);
    char name[160] = {};
    EntryFont(entry, kStemConnectionFontNamePoints).Describe(name, int32_t(sizeof name), false, false);
    if (dc && name[0]) {
        HGDIOBJ kept = labelFont ? SelectObject(dc, labelFont) : nullptr;
        const int keptMode = SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, cell.left + labelRight + kFontNameGap, cell.top + (cell.bottom - cell.top) / 4, name,
                 int(std::strlen(name)));
        SetBkMode(dc, keptMode);
        if (kept)
            SelectObject(dc, kept);
    }
    return true;
}

bool StemConnectionSelectDialog::EditItem(SelectionDialogItem* item, bool isNew)
{
    if (!item)
        return false;
    if (isNew && UsedEntries() >= kStemConnectionCount)
        return false;
    // A new entry takes the first index after the used ones: with 5 in use it is index 5, labelled
    // 6. The full-table test above keeps this inside the table.
    const int32_t index = isNew ? UsedEntries() : int32_t(item->id);
    const bool confirmed = ChangeStemConnections(isNew ? kStemConnectionNewUndoId : kStemConnectionEditUndoId,
                                                 [&] { return RunStemConnectionEditor(window, index, isNew); });
    if (confirmed) {
        *item = SelectionDialogItem{uint16_t(index), kStemConnectionItemKind};
        changed = true;
    }
    return confirmed;
}

bool StemConnectionSelectDialog::DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem* copy)
{
    // Filled in by the lambda, because ChangeStemConnections hands back only a bool; it stays
    // negative when no copy was made, and then copy is not written.
    int32_t added = -1;
    ChangeStemConnections(0, [&] {
        added = DuplicateStemConnection(Table(), kStemConnectionCount, item.id);
        return added >= 0;
    });
    if (added < 0)
        return false;
    *copy = SelectionDialogItem{uint16_t(added), kStemConnectionItemKind};
    changed = true;
    return true;
}

bool StemConnectionSelectDialog::DeleteItem(HWND, const SelectionDialogItem& item, bool* itemChanged, uint32_t*)
{
    const bool removed = ChangeStemConnections(
        0, [&] { return RemoveStemConnection(Table(), kStemConnectionCount, item.id); });
    if (itemChanged)
        *itemChanged = true;
    return removed;
}

void StemConnectionSelectDialog::SwapItems(int32_t a, int32_t b)
{
    ChangeStemConnections(kStemConnectionMoveUndoId,
                          [&] { return SwapStemConnections(Table(), kStemConnectionCount, a, b); });
    changed = true;
    // The selection follows the moved entry to its new position b.
    currentIndex = FindItem(GetItemAt(b));
}

bool DoStemConnectionSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool)
{
    if (!item)
        return false;
    StemConnectionSelectDialog dialog(parent, *item);
    const bool ok = dialog.Run();
    if (ok)
        *item = dialog.GetSelection();
    // Reported after Cancel too: changes made from the grid are already stored in the document by
    // then, and only the choice of an item depends on OK.
    if (changed)
        *changed = dialog.WasChanged();
    return ok;
}
