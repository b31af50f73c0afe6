#include "stv/dialogs/symbol_grids.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kSymbolCells = 256;
constexpr int32_t kSmallestSymbolPoints = 8;
constexpr int32_t kLargestSymbolPoints = 80;
}

double SymbolSizeFactor(int32_t zoom)
{
    return zoom > 0 ? 0.75 / zoom : 1.0 - zoom;
}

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
    int32_t c = std::max(1, clientWidth / std::max(1, cellWidth));
    int32_t r = std::max(1, clientHeight / std::max(1, cellHeight));
    // Shrinking stops at one row or one column, so a tall thin grid still
    // comes down to the 256 codes.
    const bool tooMany = c * r > kSymbolCells;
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

SymbolSelectDialog::SymbolSelectDialog(uint8_t character, int16_t size, SymbolGlyphMeasure glyphMeasure)
    : SelectDialog(SelectionDialogItem{character, 1}, true), fontSize(size), measure(glyphMeasure)
{
}

void SymbolSelectDialog::SetupZoomRange()
{
    SymbolZoomRange(fontSize, &zoomMinimum, &zoomMaximum);
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

void SymbolSelectDialog::SetLabelSize(int32_t width, int32_t height)
{
    labelWidth = width;
    labelHeight = height;
}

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
    const int32_t width = std::max(0, glyphWidth) + labelWidth + 2;
    const int32_t height = std::max(0, glyphHeight) + labelHeight + 1;
    SymbolGridSize(clientWidth, clientHeight, width, height, outRows, outColumns);
}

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

void ArticSelectDialog::SetupZoomRange()
{
    zoomMinimum = -3;
    zoomMaximum = 4;
    zoom = std::clamp(LoadZoomSetting(), zoomMinimum, zoomMaximum);
}

void ArticSelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
    *outRows = *outColumns = static_cast<int16_t>(std::max(1, zoom + 4));
}
