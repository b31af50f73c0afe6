/*
 * Keeps what the placement dialog is working on: the selected kind and row, the list's scroll
 * place, offsets typed but not yet applied, and backups of the connection tables. Open takes the
 * backups and must come before Cancel, which copies them back; in between, changes go straight
 * into the live tables. Typed values belong to the selected pair, so they are applied before the
 * selection moves. After a move SetDrawContext has to rebuild the context the preview draws with.
 * Ok and Cancel both leave the selection in a global memo for the next Open.
 */
#include "stv/tools/smart_shape_placement_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

SmartShapePlacementMemory SmartShapePlacementMemo;

namespace {

// Live and factory rows share one order, since RestoreFactory copies between them by index.
struct KindTables {
    SSCONNECTROW* live;
    const SSCONNECTROW* factory;
    int32_t rows;
};

// An unknown kind gives null tables, which callers must test for.
KindTables TablesOf(int32_t kind)
{
    switch (kind) {
    case kStylePairSlur: return {SlurConnectionTable, DefaultSlurConnectionTable, kSlurConnectionRows};
    case kStylePairTabSlide:
        return {TabSlideConnectionTable, DefaultTabSlideConnectionTable, kTabSlideConnectionRows};
    case kStylePairGlissando:
        return {GlissandoConnectionTable, DefaultGlissandoConnectionTable, kGlissandoConnectionRows};
    case kStylePairBendCurve:
        return {BendCurveConnectionTable, DefaultBendCurveConnectionTable, kBendCurveConnectionRows};
    default: return {nullptr, nullptr, 0};
    }
}

// Even slots are x and odd slots y; 0 and 1 belong to the start, 2 and 3 to the end. StyleOfItem
// and ApplyEdit rely on this layout.
int32_t TypedSlot(int32_t item)
{
    switch (item) {
    case kPlacementStartX: return 0;
    case kPlacementStartY: return 1;
    case kPlacementEndX: return 2;
    case kPlacementEndY: return 3;
    default: return -1;
    }
}

// A measured value in whole VVPU, held to 16 bits.
int16_t ToOffset(double vvpu)
{
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3. The clamp comes before the narrowing,
    // so large values stop at the limit instead of wrapping.
    const double rounded = vvpu < 0 ? std::ceil(vvpu - 0.5) : std::floor(vvpu + 0.5);
    return int16_t(std::clamp(rounded, -32768.0, 32767.0));
}

int16_t AddOffset(int16_t value, int32_t delta)
{
    // Added in 32 bits and then held: 32760 + 10 gives 32767.
    return int16_t(std::clamp(int32_t(value) + delta, -32768, 32767));
}

}  // namespace

// The last top row that still fills the four-row list: 12 for 15 rows. Short lists give 1.
int32_t SmartShapePlacementState::ScrollMax() const
{
    return std::max(1, rowCount - 3);
}

// The row count is set first because the limits depend on it; a remembered row that is out of
// range is pulled back in. Typed values are dropped here, so a caller that wants them applies them
// beforehand.
void SmartShapePlacementState::ResetList(int32_t newKind, int32_t row, int32_t top)
{
    kind = newKind;
    rowCount = GetStylePairCount(newKind);
    selectedRow = std::clamp(row, 1, std::max(1, rowCount));
    topRow = std::clamp(top, 1, ScrollMax());
    cursorRow = std::clamp(selectedRow - topRow + 1, 1, kPlacementVisibleRows);
    for (Typed& t : typed)
        t = Typed();
}

// The backups must be taken before any edit, since they are all that Cancel can return to.
void SmartShapePlacementState::Open()
{
    closing = 0;
    ResetList(SmartShapePlacementMemo.kind, SmartShapePlacementMemo.row, SmartShapePlacementMemo.topRow);
    SetDrawContext();
    std::memcpy(slurBackup, SlurConnectionTable, sizeof(slurBackup));
    std::memcpy(tabSlideBackup, TabSlideConnectionTable, sizeof(tabSlideBackup));
    std::memcpy(glissandoBackup, GlissandoConnectionTable, sizeof(glissandoBackup));
    std::memcpy(bendCurveBackup, BendCurveConnectionTable, sizeof(bendCurveBackup));
}

void SmartShapePlacementState::SetDrawContext()
{
    // Without a pair the earlier context stays as it was.
    const STYLE_PAIR* pair = Pair();
    if (!pair)
        return;
    switch (kind) {
    case kStylePairSlur:
        slurContext = SSDRAWCONTEXT_SLUR(pair->direction, pair->startStyle, pair->endStyle);
        break;
    case kStylePairTabSlide:
        tabSlideContext = SSDRAWCONTEXT_TABSLIDE(pair->direction, pair->startStyle, pair->endStyle);
        break;
    case kStylePairGlissando:
        glissandoContext = SSDRAWCONTEXT_GLISSANDO(pair->direction, pair->startStyle, pair->endStyle);
        break;
    case kStylePairBendCurve:
        bendCurveContext = SSDRAWCONTEXT_BENDCURVE(pair->direction, pair->startStyle, pair->endStyle);
        break;
    default: break;
    }
}

void SmartShapePlacementState::SelectKind(int32_t newKind)
{
    // Has to come before the reset, which would discard the typed values.
    ApplyEdits();
    ResetList(newKind, 1, 1);
    SetDrawContext();
}

bool SmartShapePlacementState::SelectRow(int32_t row)
{
    // A refused row leaves the typed values pending and the selection untouched.
    if (row < 1 || row > rowCount)
        return false;
    ApplyEdits();
    selectedRow = row;
    // Scrolls just far enough to show the row: with four visible rows and top row 1, choosing row
    // 6 makes the top row 3 and the cursor row 4.
    if (selectedRow < topRow)
        topRow = selectedRow;
    else if (selectedRow >= topRow + kPlacementVisibleRows)
        topRow = std::min(ScrollMax(), selectedRow - kPlacementVisibleRows + 1);
    cursorRow = selectedRow - topRow + 1;
    SetDrawContext();
    return true;
}

void SmartShapePlacementState::MoveSelection(int32_t step)
{
    // Steps beyond either end stop at the first or last row.
    SelectRow(std::clamp(selectedRow + step, 1, std::max(1, rowCount)));
}

// Moves only the view, not the selection. True means that the top row really changed; an unknown
// code or a move against the limit gives false.
bool SmartShapePlacementState::Scroll(int32_t code, int32_t position)
{
    int32_t top = topRow;
    switch (code) {
    case 0: top -= 1; break;
    case 1: top += 1; break;
    case 2: top -= kPlacementVisibleRows; break;
    case 3: top += kPlacementVisibleRows; break;
    case 4: top = position; break;
    default: return false;
    }
    top = std::clamp(top, 1, ScrollMax());
    if (top == topRow)
        return false;
    topRow = top;
    return true;
}

const STYLE_PAIR* SmartShapePlacementState::Pair() const
{
    // List rows count from 1, style pairs from 0.
    return GetStylePair(selectedRow - 1, kind);
}

bool SmartShapePlacementState::StartEditable() const
{
    const STYLE_PAIR* pair = Pair();
    return pair && pair->startEditable && pair->IsValidIndex(pair->startStyle);
}

bool SmartShapePlacementState::EndEditable() const
{
    const STYLE_PAIR* pair = Pair();
    return pair && pair->endEditable && pair->IsValidIndex(pair->endStyle);
}

// Null for an unknown item and for an end that may not be edited, so callers can write to any row
// they get.
SSCONNECTROW* SmartShapePlacementState::StyleOfItem(int32_t item) const
{
    const STYLE_PAIR* pair = Pair();
    const int32_t slot = TypedSlot(item);
    if (!pair || slot < 0)
        return nullptr;
    const bool end = slot >= 2;
    if (end ? !EndEditable() : !StartEditable())
        return nullptr;
    return pair->GetStyle(pair->GetStyleIndex(end ? 1 : 0));
}

void SmartShapePlacementState::TypeValue(int32_t item, double vvpu)
{
    const int32_t slot = TypedSlot(item);
    if (slot >= 0)
        typed[slot] = Typed{true, vvpu};
}

bool SmartShapePlacementState::ApplyEdit(int32_t item)
{
    const int32_t slot = TypedSlot(item);
    if (slot < 0 || !typed[slot].pending)
        return false;
    const double value = typed[slot].value;
    // Cleared before the style is looked up, so a value typed for an end that cannot be edited is
    // dropped rather than kept for a later pair.
    typed[slot] = Typed();
    SSCONNECTROW* style = StyleOfItem(item);
    if (!style)
        return false;
    int16_t& field = (slot % 2 == 0) ? style->x : style->y;
    const int16_t stored = ToOffset(value);
    // True is returned only when the table really changes; retyping the same value does not count.
    if (field == stored)
        return false;
    field = stored;
    return true;
}

void SmartShapePlacementState::ApplyEdits()
{
    for (int32_t item : {kPlacementStartX, kPlacementStartY, kPlacementEndX, kPlacementEndY})
        ApplyEdit(item);
}

void SmartShapePlacementState::Remember()
{
    SmartShapePlacementMemo.kind = kind;
    SmartShapePlacementMemo.row = selectedRow;
    SmartShapePlacementMemo.topRow = topRow;
}

bool SmartShapePlacementState::Ok()
{
    ApplyEdits();
    closing = 1;
    Remember();
    return true;
}

// The selection is remembered even though the edits are undone. The copy sizes come from the
// backups, so each backup must be as large as its live table.
bool SmartShapePlacementState::Cancel()
{
    closing = 1;
    Remember();
    std::memcpy(SlurConnectionTable, slurBackup, sizeof(slurBackup));
    std::memcpy(TabSlideConnectionTable, tabSlideBackup, sizeof(tabSlideBackup));
    std::memcpy(GlissandoConnectionTable, glissandoBackup, sizeof(glissandoBackup));
    std::memcpy(BendCurveConnectionTable, bendCurveBackup, sizeof(bendCurveBackup));
    return false;
}

void SmartShapePlacementState::RestoreFactory()
{
    const STYLE_PAIR* pair = Pair();
    const KindTables tables = TablesOf(kind);
    if (!pair || !tables.live)
        return;
    // Only editable ends are reset. The rows are found by style index, so another pair of this
    // kind that uses the same index is reset with them.
    if (StartEditable())
        tables.live[pair->startStyle] = tables.factory[pair->startStyle];
    if (EndEditable())
        tables.live[pair->endStyle] = tables.factory[pair->endStyle];
}

// False only for a step of zero; an end that cannot be edited stays put but still gives true.
bool SmartShapePlacementState::StepEnd(bool end, int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return false;
    SSCONNECTROW* style = StyleOfItem(end ? kPlacementEndX : kPlacementStartX);
    if (!style)
        return true;
    style->x = AddOffset(style->x, dx);
    style->y = AddOffset(style->y, dy);
    return true;
}

bool SmartShapePlacementState::StepStart(int32_t dx, int32_t dy)
{
    return StepEnd(false, dx, dy);
}

bool SmartShapePlacementState::StepEnd(int32_t dx, int32_t dy)
{
    return StepEnd(true, dx, dy);
}

bool SmartShapePlacementState::StepBoth(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return false;
    // Both ends must be editable, otherwise neither moves.
    if (!StartEditable() || !EndEditable())
        return true;
    SSCONNECTROW* start = StyleOfItem(kPlacementStartY);
    SSCONNECTROW* finish = StyleOfItem(kPlacementEndY);
    if (!start || !finish)
        return true;
    start->y = AddOffset(start->y, dy);
    finish->y = AddOffset(finish->y, dy);
    return true;
}

// Splits the client area into three strips at the middle third between the ends. Ends at 100 and
// 400 with factor 1 give a middle of 250 and a third of 100, so the strips meet at 200 and 300.
// The factor divides only the end positions, not the width or height.
void SmartShapePlacementState::ComputeRegions(int32_t startX, int32_t endX, int32_t width, int32_t height,
                                              double factor)
{
    if (factor <= 0)
        factor = 1.0;
    const double middle = (startX + endX) / 2.0 / factor;
    const double third = std::abs(endX - startX) / 3.0 / factor;
    const auto midLeft = int32_t(std::lround(middle - third / 2));
    const auto midRight = int32_t(std::lround(middle + third / 2));
    regions[0] = {0, 0, midLeft, height};
    regions[1] = {midLeft, 0, midRight, height};
    regions[2] = {midRight, 0, width, height};
    // With one end fixed, the other end's strip also takes the middle one, and the remaining
    // strips become empty.
    if (!StartEditable()) {
        regions[2].left = midLeft;
        regions[0] = regions[1] = PlacementRegion();
    } else if (!EndEditable()) {
        regions[0].right = midRight;
        regions[1] = regions[2] = PlacementRegion();
    }
}

int32_t PlacementPreviewNoteX(int32_t usableWidth, int32_t headWidth, int32_t notes, int32_t index)
{
    // A one-note example has no spacing to divide by: its note goes in the middle.
    if (notes <= 1)
        return (usableWidth - headWidth) / 2;
    // The first head starts at 0 and the last one ends at the usable width: 700 wide with a head
    // of 24 gives 0 and 676.
    return (usableWidth - headWidth) * index / (notes - 1);
}
