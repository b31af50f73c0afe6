// Editing a fretboard diagram by pointing at it: the cell under a point,
// the editing tools, barres removed by a click or added by a drag, and the
// same on the current slot of a fret group.
#include <cmath>

#include "velmar/options/chord_options.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/chords/fretboard.h"
#include "velmar/graphics/gstate.h"

namespace {

// A length read at the document's fretboard percent, so that the cells
// match the diagram as drawn.
int32_t FretEditUnscaled(int32_t value, float percent)
{
    // A percentage of 0 can't be divided by and counts as unscaled, as Draw does. Otherwise 400 at
    // 80 percent reads as 500.
    if (percent == 0.0f)
        return value;
    return int32_t(std::trunc(100.0 / double(percent) * double(value) + 0.5));
}

// Removes the barres of the row that cover the string; whether any went.
bool FretEditRemoveBarres(Fretboard& board, int32_t string, int32_t row)
{
    bool removed = false;
    // Runs backwards so that a removal doesn't shift barres still to be looked at.
    for (int32_t i = board.barres.GetCount() - 1; i >= 0; --i) {
        const SCFretBarre& barre = board.barres.GetItems()[i];
        // The ends are put in order first, so a barre stored high to low is matched as well.
        const int32_t low = barre.LowString() < barre.HighString() ? barre.LowString() : barre.HighString();
        const int32_t high = barre.LowString() < barre.HighString() ? barre.HighString() : barre.LowString();
        if (barre.barreFret == row && string >= low && string <= high) {
            board.barres.RemoveAt(i);
            removed = true;
        }
    }
    // The record holds its own count, which has to follow the list.
    board.rec.numFretBarres = uint16_t(board.barres.GetCount());
    return removed;
}

}  // namespace

// Expects a point relative to the middle of the grid's top edge. Beside the strings it returns
// false but still sets the nearest outer string, which AddBarreByDrag relies on.
bool Fretboard::PointToCell(int32_t& string, int32_t& row, POINT point, const FretStyle& style,
                            const FretInstrument& instrument) const
{
    int32_t x = GlobalGState.DevToVvpu64X(point.x);
    // Device y grows downward and the diagram's upward, so below the top edge y is negative.
    int32_t y = GlobalGState.DevToVvpu64Y(-point.y);
    const float percent = GetFretboardPercent();
    x = FretEditUnscaled(x, percent);
    y = FretEditUnscaled(y, percent);

    if (y < 0) {
        // Takes the nut out of the distance. A point on the nut may turn positive, but the
        // division truncates towards zero, so it still gives row 1 while the nut is narrower than
        // a step.
        if (!IsNotAtNut())
            y += style.rec.nutWidth.Get();
        const int32_t step = style.rec.fretWidth.Get() + style.rec.fretGap.Get();
        if (step != 0) {
            // With a step of 640, y -700 gives 700 / 640 + 1 = row 2. Points further down end in
            // the row just below the grid, where finger numbers can stand.
            row = -y / step + 1;
            if (row > int32_t(rec.numFrets) + 1)
                row = int32_t(rec.numFrets) + 1;
        }
    } else {
        row = 0;
    }

    const int32_t strings = instrument.rec.noOfStrings;
    const int32_t width = style.rec.stringWidth.Get() + style.rec.stringGap.Get();
    // Moves the origin from the middle to the left edge, each string owning a column one gap and
    // one line wide.
    x += strings * width / 2;
    if (x >= 0 && width != 0) {
        if (x / width < strings) {
            // Columns count from the left but strings from the right: with six strings and a width
            // of 700, the middle falls in column 3 and gives string 3.
            string = strings - x / width;
            return true;
        }
        string = 1;
        return false;
    }
    string = strings;
    return false;
}

// Succeeds anywhere in the width of the strings, however far above or below the grid, because rows
// are clamped and not rejected.
bool Fretboard::HitTest(POINT point, const FretStyle& style, const FretInstrument& instrument) const
{
    int32_t string = 0;
    int32_t row = 0;
    return PointToCell(string, row, point, style, instrument);
}

// With what 0 the string loses its fingers and keeps its marks; any other value does the reverse.
// The rows above and below the grid are included, and cells left empty stay until purged.
void Fretboard::ClearStringItems(int32_t string, int32_t what)
{
    for (int32_t row = 0; row <= int32_t(rec.numFrets) + 1; ++row) {
        const int32_t index = FindCell(uint16_t(string), uint16_t(row), false);
        if (index < 0)
            continue;
        SCFretCell& cell = cells.GetItems()[index];
        if (what == 0)
            cell.cellFingItems &= kFretCellItemsMask;
        else
            cell.cellFingItems &= uint16_t(~kFretCellItemsMask);
    }
}

bool Fretboard::ApplyTool(POINT point, int32_t tool, const FretStyle& style, const FretInstrument& instrument)
{
    const bool fingerTool = tool >= kFretToolFinger1 && tool <= kFretToolFinger5;
    const bool itemTool = tool >= kFretToolDot && tool <= kFretToolCustom;
    // An unknown tool is turned away before a cell is looked up.
    if (tool != kFretToolEraser && !fingerTool && !itemTool)
        return false;
    int32_t string = 0;
    int32_t row = 0;
    if (!PointToCell(string, row, point, style, instrument))
        return false;
    bool changed = true;
    const int32_t index = FindCell(uint16_t(string), uint16_t(row), true);
    if (index < 0)
        return false;
    // Read before the string is cleared, since clearing also empties this cell and the toggles
    // below need its former content.
    const uint16_t before = cells.GetItems()[index].cellFingItems;
    uint16_t items = before & kFretCellItemsMask;
    uint16_t finger = uint16_t(before >> kFretCellFingerShift);

    if (tool == kFretToolEraser) {
        // Erasing an empty cell is no change, unless a barre covering it goes.
        if (items == 0 && finger == 0)
            changed = false;
        items = 0;
        finger = 0;
        if (FretEditRemoveBarres(*this, string, row))
            changed = true;
    } else if (fingerTool) {
        const uint16_t chosen = uint16_t(tool - 1);
        if (!GetMultiItemsPerString())
            ClearStringItems(string, 0);
        // Choosing the finger already there removes it; another one replaces it and leaves the
        // marks.
        finger = finger == chosen ? 0 : chosen;
    } else {
        // Mark bits follow the order of the tools: the dot gives bit 0, the tool after it bit 1.
        const uint16_t chosen = uint16_t(1u << (tool - kFretToolDot));
        if (!GetMultiItemsPerString())
            ClearStringItems(string, 1);
        items = items == chosen ? 0 : chosen;
    }
    // Must come before the purge, which can shift the cells and make index point to another one.
    cells.GetItems()[index].cellFingItems = uint16_t(items | (finger << kFretCellFingerShift));
    PurgeEmptyCells();
    if (changed)
        SetEdited(true);
    return changed;
}

bool Fretboard::RemoveBarreAt(POINT point, const FretStyle& style, const FretInstrument& instrument)
{
    int32_t string = 0;
    int32_t row = 0;
    if (!PointToCell(string, row, point, style, instrument))
        return false;
    if (!FretEditRemoveBarres(*this, string, row))
        return false;
    SetEdited(true);
    return true;
}

bool Fretboard::AddBarreByDrag(POINT start, POINT end, const FretStyle& style, const FretInstrument& instrument)
{
    int32_t string = 0;
    int32_t row = 0;
    // The drag has to start on the strings, and its row alone decides where the barre goes.
    if (!PointToCell(string, row, start, style, instrument))
        return false;
    int32_t endString = 0;
    int32_t endRow = 0;
    // The result is ignored on purpose: a drag ending beside the grid reaches to the outermost
    // string on that side.
    PointToCell(endString, endRow, end, style, instrument);
    // A barre needs two different strings, so a plain click adds none.
    if (endString == string)
        return false;
    if (AddBarre(uint16_t(string), uint16_t(endString), uint16_t(row)) < 0)
        return false;
    SetEdited(true);
    return true;
}

// ---- The current slot of a group ----------------------------------------------

bool FretGroup::HitTestCurrent(POINT point, uint16_t id)
{
    // The style comes first, since the position of the cells depends on its gaps and widths.
    UseStyle(id);
    if (currentSlot < 0 || currentSlot >= kFretGroupSlots || !IsSlotLoaded(currentSlot))
        return false;
    return Slot(currentSlot).HitTest(point, style, instrument);
}

bool FretGroup::ApplyToolToCurrent(POINT point, int32_t tool, uint16_t id)
{
    UseStyle(id);
    if (currentSlot < 0 || currentSlot >= kFretGroupSlots || !IsSlotLoaded(currentSlot))
        return false;
    return Slot(currentSlot).ApplyTool(point, tool, style, instrument);
}

bool FretGroup::RemoveBarreAtCurrent(POINT point, uint16_t id)
{
    UseStyle(id);
    if (currentSlot < 0 || currentSlot >= kFretGroupSlots || !IsSlotLoaded(currentSlot))
        return false;
    return Slot(currentSlot).RemoveBarreAt(point, style, instrument);
}

bool FretGroup::AddBarreByDragToCurrent(POINT start, POINT end, uint16_t id)
{
    UseStyle(id);
    if (currentSlot < 0 || currentSlot >= kFretGroupSlots)
        return false;
    return Slot(currentSlot).AddBarreByDrag(start, end, style, instrument);
}
