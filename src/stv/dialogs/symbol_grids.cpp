/*
 * Lays out, measures and draws the cells of two selection grids, one for the codes of a font and
 * one for articulation definitions. The free functions hold the arithmetic for zoom, grid size and
 * cell layout, and the dialog classes feed them from their state through overrides of
 * SelectDialog. In the symbol grid the zoom sets the displayed point size, which sets the cell
 * size and so the rows and columns; in the articulation grid the zoom gives the rows and columns
 * directly. Drawing needs a current graphics context, and without one the cells get their number
 * labels alone. The articulation grid also keeps metatools in step when definitions are swapped or
 * removed.
 */
#include "stv/dialogs/symbol_grids.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stv/dialogs/draw_shape_in_rect.h"
#include "stv/library/definition_management.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/expressions/metatools.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/platform_text.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {
constexpr int32_t kSymbolCells = 256;
constexpr int32_t kSmallestSymbolPoints = 8;
constexpr int32_t kLargestSymbolPoints = 80;
// Fitted shapes keep this far from the cell's edges.
constexpr int32_t kShapeCellInset = 6;
constexpr int32_t kFontNameLength = 129;

// Every metatool key that names the articulation.
std::vector<uint16_t> ArticMetatoolKeys(uint16_t id)
{
    std::vector<uint16_t> keys;
    // Key 0 both starts the search and reports its end; a found key is handed back as the place to
    // go on from. The keys are gathered first because callers then repoint or delete those
    // metatools, which would disturb a running search.
    for (uint16_t key = FindArticMetatool(int16_t(id), 0); key != 0; key = FindArticMetatool(int16_t(id), key))
        keys.push_back(key);
    return keys;
}

// Word 0 of a metatool holds the articulation id. The record is loaded before it is saved so that
// its other words are kept, and a key that does not load is skipped.
void PointArticMetatools(const std::vector<uint16_t>& keys, uint16_t id)
{
    for (const uint16_t key : keys) {
        METAARTIC metatool;
        if (!metatool.Load(key))
            continue;
        metatool.words[0] = int16_t(id);
        metatool.Save(key);
    }
}
}

// Draws one character with its baseline at a device point on the current
// graphics context.
void DrawCharacterAt(const FONTSPEC& font, uint8_t character, int32_t x, int32_t baseline)
{
    if (!GlobalGState.GetCurrentContext() || font.size <= 0)
        return;
    // The effect is cleared on a copy, leaving the caller's font as it was.
    FONTSPEC shown = font;
    shown.effects = static_cast<uint16_t>(shown.effects & ~kFontEffectAbsoluteSize);
    SetDrawFont(shown);
    const char text = static_cast<char>(character);
    DrawStringAt(x, baseline, &text, 1, 0, 0, false, true);
}

// The device ascent of a font realised on the current graphics context.
int32_t RealisedAscent(const FONTSPEC& font)
{
    TEXTMETRICA metrics{};
    if (!QueryRealisedFontMetrics(font.fontId, font.size, &metrics))
        return 0;
    return GlobalGState.VvpuToDevY(metrics.tmAscent);
}

// The factor falls as zoom rises: zoom -1 gives 2, 0 gives 1, 1 gives 0.75 and 2 gives 0.375.
// SymbolZoomRange depends on this steady fall to end its searches.
double SymbolSizeFactor(int32_t zoom)
{
    return zoom > 0 ? 0.75 / zoom : 1.0 - zoom;
}

// A 10 point font at zoom 1 comes to 7.5 and is shown at 8.
int32_t SymbolDisplayedPointSize(int32_t fontSize, int32_t zoom)
{
    return static_cast<int32_t>(std::lround(fontSize * SymbolSizeFactor(zoom)));
}

void SymbolZoomRange(int32_t fontSize, int32_t* minimum, int32_t* maximum)
{
    *minimum = *maximum = 0;
    // Without a size neither search would ever end.
    if (fontSize <= 0)
        return;
    // Both searches start at 0 and step back once from the first level that fails. For size 24,
    // levels -1 and -2 give 48 and 72 while -3 gives 96, so the minimum is -2; levels 1 and 2 give
    // 18 and 9 while 3 gives 6, so the maximum is 2. For size 100 level 0 already fails the first
    // search, and the minimum is 1.
    int32_t z = 0;
    while (SymbolSizeFactor(z) * fontSize <= kLargestSymbolPoints)
        --z;
    *minimum = z + 1;
    z = 0;
    while (SymbolSizeFactor(z) * fontSize >= kSmallestSymbolPoints)
        ++z;
    *maximum = z - 1;
}

void SymbolGridSize(int32_t clientWidth, int32_t clientHeight, int32_t cellWidth, int32_t cellHeight,
                    int16_t* rows, int16_t* columns)
{
    // The inner max keeps a cell size of 0 from dividing by zero; the outer one leaves one row or
    // column when a cell is larger than the client area.
    int32_t c = std::max(1, clientWidth / std::max(1, cellWidth));
    int32_t r = std::max(1, clientHeight / std::max(1, cellHeight));
    // Shrinking stops at one row or one column, so a tall thin grid still
    // comes down to the 256 codes.
    const bool tooMany = c * r > kSymbolCells;
    // An area of 800 by 600 with cells of 20 by 20 starts at 40 columns and 30 rows. After 19
    // steps it is 21 by 11, which is 231 cells, and the extra column below makes it 22 by 11. A
    // grid that fitted from the start gets no extra column.
    while (c * r > kSymbolCells) {
        if (c > 1)
            --c;
        if (r > 1)
            --r;
    }
    if (tooMany && c * r < kSymbolCells)
        ++c;
    *rows = static_cast<int16_t>(std::min(r, 0x7FFF));
    *columns = static_cast<int16_t>(std::min(c, 0x7FFF));
}

// Leaves the font zeroed; GetGridSize takes its glyph sizes from the callback instead of a device
// context.
SymbolSelectDialog::SymbolSelectDialog(uint8_t character, int16_t size, SymbolGlyphMeasure glyphMeasure)
    : SelectDialog(SelectionDialogItem{character, 1}, true), fontSize(size), measure(glyphMeasure)
{
}

// The null measure makes GetGridSize measure the real font on the grid window.
SymbolSelectDialog::SymbolSelectDialog(HWND parent, uint8_t character, const FONTSPEC& spec)
    : SelectDialog(parent, kSymbolSelectTitle, 0, SelectionDialogItem{character, 1}, false),
      font(spec),
      fontSize(spec.size),
      measure(nullptr)
{
    // One character is chosen, never several.
    multiSelect = false;
}

FONTSPEC SymbolSelectDialog::DisplayedFont() const
{
    FONTSPEC shown = font;
    shown.size = static_cast<int16_t>(SymbolDisplayedPointSize(fontSize, zoom));
    shown.effects = static_cast<uint16_t>(shown.effects & ~kFontEffectAbsoluteSize);
    return shown;
}

// Both results stay 0 when there is no grid window, device context or output; the cell size then
// comes from the label and the margins alone.
void SymbolSelectDialog::MeasureOnScreen(int32_t* glyphWidth, int32_t* glyphHeight) const
{
    *glyphWidth = *glyphHeight = 0;
    if (!grid)
        return;
    HDC dc = GetDC(grid);
    if (!dc)
        return;
    StGStatePlacement placement;
    if (GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
        const FONTSPEC shown = DisplayedFont();
        TEXTMETRICA metrics{};
        // Asked for while the output is open, because the conversion to device units goes through
        // the current graphics state.
        if (QueryRealisedFontMetrics(shown.fontId, shown.size, &metrics))
            *glyphHeight = GlobalGState.VvpuToDevY(metrics.tmHeight);
        SetDrawFont(shown);
        if (EGraphicsContext* context = GlobalGState.GetCurrentContext()) {
            // Cells are all the same size, so the widest of the 256 codes decides. Its width is
            // rounded up before the conversion so that a fraction is not cut off.
            float widest = 0.0f;
            for (uint32_t code = 0; code < uint32_t(kSymbolCells); ++code)
                widest = std::max(widest, context->CharWidth(code));
            *glyphWidth = GlobalGState.VvpuToDevX(int32_t(std::ceil(widest)));
        }
        // The output is ended before the device context under it is released.
        GlobalGState.EndOutput();
    }
    ReleaseDC(grid, dc);
}

void SymbolSelectDialog::Init(HWND dialog, bool restoreZoom)
{
    SelectDialog::Init(dialog, restoreZoom);
    // Characters of a font are never deleted; the check box has no use here.
    for (const int item : {int(kSelectDelete), int(kSymbolSelectCheck)}) {
        if (HWND control = GetDlgItem(dialog, item))
            DestroyWindow(control);
    }
    char name[kFontNameLength] = {};
    if (FontNumToName(font.fontId, name, sizeof name, nullptr))
        SetDlgItemTextA(dialog, kSymbolSelectFontName, name);
}

void SymbolSelectDialog::SetupAnchors()
{
    SelectDialog::SetupAnchors();
    for (const int item : {int(kSymbolSelectFontName), int(kSymbolSelectCheck), int(kSymbolSelectExtra)})
        SetDlgItemAnchor(window, item, kDlgAnchorLeft | kDlgAnchorBottom);
}

bool SymbolSelectDialog::HandleCommand(int32_t controlId, bool shiftDown)
{
    if (controlId == kSymbolSelectCheck && !shiftDown) {
        checked = IsDlgButtonChecked(window, kSymbolSelectCheck) == BST_CHECKED;
        RepaintGrid();
        return true;
    }
    return SelectDialog::HandleCommand(controlId, shiftDown);
}

bool SymbolSelectDialog::DrawItem(HDC dc, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    if (item.id == kNoSelectionItem)
        return false;
    const FONTSPEC shown = DisplayedFont();
    if (GlobalGState.GetCurrentContext() && shown.size > 0) {
        // Adding the ascent to the bottom of the label puts the top of the font, rather than its
        // baseline, just below the label. The 2 pixels added to the label width are the same 2
        // that GetGridSize reserves.
        const int32_t baseline = cell.top + labelHeight + RealisedAscent(shown);
        DrawCharacterAt(shown, uint8_t(item.id & 0xFF), cell.left + labelWidth + 2, baseline);
    }
    DrawNumberLabel(dc, item.id, cell);
    return true;
}

// The caller's character is written after OK and stays as it was on Cancel.
bool DoSymbolSelectDialog(HWND parent, uint8_t* character, const FONTSPEC& font)
{
    if (!character)
        return false;
    SymbolSelectDialog dialog(parent, *character, font);
    if (!dialog.Run())
        return false;
    *character = uint8_t(dialog.GetSelection().id & 0xFF);
    return true;
}

void SymbolSelectDialog::SetupZoomRange()
{
    SymbolZoomRange(fontSize, &zoomMinimum, &zoomMaximum);
    // The saved zoom may lie outside the range of this font size, so it is clamped: a saved 4
    // becomes 2 for a 24 point font. The range never comes out reversed, which std::clamp
    // requires.
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

void SymbolSelectDialog::SetLabelSize(int32_t width, int32_t height)
{
    labelWidth = width;
    labelHeight = height;
}

// Index and character code are the same number, so no list has to be built; FindItem is the
// reverse.
SelectionDialogItem SymbolSelectDialog::GetItemAt(int32_t index) const
{
    if (index < 0 || index >= kSymbolCells)
        return SelectionDialogItem{kNoSelectionItem, 1};
    return SelectionDialogItem{static_cast<uint16_t>(index), 1};
}

int32_t SymbolSelectDialog::FindItem(const SelectionDialogItem& item) const
{
    return item.id < kSymbolCells ? item.id : -1;
}

void SymbolSelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
    int32_t glyphWidth = 0;
    int32_t glyphHeight = 0;
    if (measure)
        measure(SymbolDisplayedPointSize(fontSize, zoom), &glyphWidth, &glyphHeight);
    else
        MeasureOnScreen(&glyphWidth, &glyphHeight);
    // A glyph of 20 by 24 with a label of 18 by 12 gives a cell of 40 by 37. Negative measurements
    // count as 0.
    const int32_t width = std::max(0, glyphWidth) + labelWidth + 2;
    const int32_t height = std::max(0, glyphHeight) + labelHeight + 1;
    SymbolGridSize(clientWidth, clientHeight, width, height, outRows, outColumns);
}

// With neither bit set the main symbol stands alone, with one bit both are shown, and with both
// bits the flipped one stands alone. In a cell 60 high a lone symbol has its baseline 40 below the
// top; a pair has them at 20 and 50.
ArticCellSymbols ArticCellLayout(uint16_t flags, const RECT& cell)
{
    ArticCellSymbols shown;
    const bool first = (flags & 0x2000) != 0;
    const bool second = (flags & 0x4000) != 0;
    shown.main = !(first && second);
    shown.flipped = first || second;
    const int32_t height = cell.bottom - cell.top;
    const bool both = shown.main && shown.flipped;
    shown.mainBaseline = cell.top + (both ? height / 3 : height * 2 / 3);
    shown.flippedBaseline = cell.top + (both ? height * 5 / 6 : height * 2 / 3);
    return shown;
}

ArticSelectDialog::ArticSelectDialog(const SelectionDialogItem& selection, bool singleSelect)
    : SelectDialog(selection, singleSelect)
{
}

ArticSelectDialog::ArticSelectDialog(HWND parent, const SelectionDialogItem& selection, bool singleSelect)
    : SelectDialog(parent, kArticSelectTitle, 0, selection, singleSelect)
{
}

bool ArticSelectDialog::DrawItem(HDC dc, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    if (item.id == kNoSelectionItem)
        return false;
    DrawNumberLabel(dc, item.id, cell);
    ArticDef definition;
    // The label is already drawn here, so the item counts as drawn even when its definition cannot
    // be loaded.
    if (!definition.Load(item.id) || !GlobalGState.GetCurrentContext())
        return true;
    const ArticCellSymbols shown = ArticCellLayout(definition.flag, cell);
    const bool both = shown.main && shown.flipped;
    const int32_t middle = (cell.top + cell.bottom) / 2;
    const int32_t x = cell.left + (cell.right - cell.left) / 4;
    // With both symbols shown, the main shape gets the upper half of the cell and the flipped one
    // the lower; a lone shape gets the whole inset cell, whatever the argument.
    auto shapeRect = [&](bool upper) {
        RECT area{cell.left + kShapeCellInset, cell.top + kShapeCellInset, cell.right - kShapeCellInset,
                  cell.bottom - kShapeCellInset};
        if (both) {
            if (upper)
                area.bottom = middle;
            else
                area.top = middle;
        }
        return area;
    };
    if (shown.main) {
        if (definition.MainIsShape())
            DrawShapeInCell(definition.mainShape, shapeRect(true));
        else
            DrawCharacterAt(definition.GetMainFontSpec(), definition.GetMainSymbol(), x, shown.mainBaseline);
    }
    if (shown.flipped) {
        if (definition.FlippedIsShape())
            DrawShapeInCell(definition.flipShape, shapeRect(false));
        else
            DrawCharacterAt(definition.GetFlippedFont(), definition.GetFlippedSymbol(), x, shown.flippedBaseline);
    }
    return true;
}

void ArticSelectDialog::SwapItemReferences(int32_t a, int32_t b)
{
    const uint16_t first = GetItemAt(a).id;
    const uint16_t second = GetItemAt(b).id;
    // Both sets of keys are found before either moves, or the first move
    // would be found again by the second search.
    const std::vector<uint16_t> firstKeys = ArticMetatoolKeys(first);
    const std::vector<uint16_t> secondKeys = ArticMetatoolKeys(second);
    // Keys move only to an id that has a definition. For ids 5 and 9, if 9 has none, the keys of 5
    // stay on 5 while those of 9 still move to 5, provided 5 exists.
    if (ArticDefExists(second))
        PointArticMetatools(firstKeys, second);
    if (ArticDefExists(first))
        PointArticMetatools(secondKeys, first);
}

// Deletes the metatools that name the item, then lets the base class do its own part.
void ArticSelectDialog::RemoveItemReferences(const SelectionDialogItem& item, int32_t index)
{
    for (const uint16_t key : ArticMetatoolKeys(item.id))
        DeleteArticMetatool(key);
    SelectDialog::RemoveItemReferences(item, index);
}

bool DoArticSelectDialog(HWND parent, SelectionDialogItem* item, bool* changed, bool singleSelect)
{
    if (!item)
        return false;
    ArticSelectDialog dialog(parent, *item, singleSelect);
    const bool ok = dialog.Run();
    if (ok)
        *item = dialog.GetSelection();
    // Reported after Cancel too, since changes to definitions are tracked apart from the choice. A
    // null item returns before this is written.
    if (changed)
        *changed = dialog.WasChanged();
    return ok;
}
void ArticSelectDialog::SetupZoomRange()
{
    zoomMinimum = -3;
    zoomMaximum = 4;
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

// The grid is square and its side is the zoom plus 4: zoom -3 shows a single cell and zoom 4 shows
// 8 by 8. As in the symbol grid, a higher zoom means smaller symbols.
void ArticSelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
    *outRows = *outColumns = static_cast<int16_t>(std::max(1, zoom + 4));
}
