/*
 * Places and draws the signs attached to one entry, either as single symbols or as runs of copies.
 * DrawEntryArticulations derives the outer note heights and the stem side, then hands the
 * assignments one by one to DrawArticulationById, which loads the definition for DrawArticulation.
 * A single symbol gets its place from CalcArticulationPosition, which may pass y on to
 * ApplyArticulationStaffRules; copied runs skip both and step from the entry's own position.
 * Context, scale and measure origin come from the shared GlobalGState, so font and colour are
 * saved before drawing and put back afterwards.
 */
#include "velmar/entrydraw/entry_articulations.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "velmar/view/view_position.h"
#include "velmar/entry/tentry.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/reports/entry_report.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/spacing/column_info.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr uint16_t kArticDrawOptionShown = 0x0010;
constexpr uint16_t kArticEntryShown = 0x0008;
constexpr uint32_t kArticStaffStemsUp = 0x20;
constexpr uint32_t kArticStaffStemsDown = 0x40;
constexpr int32_t kArticBoundsKind = 11;
constexpr int32_t kArticRestPointBoundsKind = 17;
// The unlinked colour: an assignment that differs from the part's copy.
constexpr int32_t kArticUnlinkedColorKind = 24;
// VVPU a copied run moves per character that does not advance it, and per
// vertical copy at full size.
constexpr int32_t kArticCopyAdvance = 24;
constexpr int32_t kArticCopyStepAtFullSize = 24;
// No copied run draws more characters than this, whatever its offsets say.
constexpr int32_t kArticMaxCopies = 4096;

// Tests the low bit of the output kind. Both screen-only definitions and hidden assignments depend
// on it: they are left out when the bit is clear.
bool ArticScreenOutput()
{
    return (GlobalGState.GetOutputKind() & 1) != 0;
}

// One rectangle side from 1/64 VVPU to VVPU at full size; empty sides stay.
int32_t ArticRectSide(int32_t value64, int32_t emptyValue)
{
    // The sentinel of an empty side must not be scaled, or it would turn into an ordinary
    // coordinate.
    if (value64 == emptyValue)
        return value64;
    const int32_t vvpu = Vvpu64ToVvpu(value64);
    const float scale = GlobalGState.GetScale();
    // The scale is a percentage, so dividing by it undoes the reduction: 6400 is 100 VVPU, which
    // at scale 50 becomes 200. A zero scale skips the division.
    return scale != 0.0f ? RoundHalfAwayToInt32(double(vvpu) * 100.0 / double(scale)) : vvpu;
}

float ArticDrawChar(uint8_t character, int32_t x, int32_t y)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // Without a context the answer is the start x, so a horizontal run has to rely on its fallback
    // advance to end.
    if (!context)
        return float(x);
    return context->DrawCharColored(uint32_t(character), float(x), float(y), true, 0, 0.0f);
}

}  // namespace

int32_t ApplyArticulationStaffRules(int32_t y, int32_t rectTop, int32_t rectBottom, int32_t upperLimit,
                                    int32_t lowerLimit, int32_t referenceLine, int32_t space, bool keepOutside)
{
    // Both comparisons are strict, so a y exactly on a limit stays where it is. The test on space
    // also protects the divisions by it further down.
    if (space <= 0 || !(lowerLimit < y && y < upperLimit))
        return y;
    if (keepOutside) {
        // The sum is taken in 64 bits because two large sides of equal sign could overflow 32. A y
        // exactly on the middle goes below.
        const int32_t middle = int32_t((int64_t(rectTop) + rectBottom) / 2);
        // With rectTop 40, space 24 and upperLimit 60 the candidates are 52 and 60, so the symbol
        // goes to 60; a rectTop of 70 would push it to 82.
        if (middle < y)
            return std::max(rectTop + space / 2, upperLimit);
        return std::min(rectBottom - space / 2, lowerLimit);
    }
    // Integer division truncates towards zero, so negative offsets are first moved down one space.
    // With space 24 and reference 0, y = 30 gives 24 + 12 = 36, and y = -5 becomes -29, giving -24
    // + 12 = -12. Without the shift -5 would land at 12, in the space above the line.
    int32_t offset = y - referenceLine;
    if (offset < 0)
        offset -= space;
    return (offset / space) * space + referenceLine + space / 2;
}

bool CalcArticulationPosition(const ArticDef& def, const ArticAssign& assign, int32_t x, int32_t topY,
                              int32_t bottomY, int32_t staffY, bool stemUp, int16_t staff, int16_t measure,
                              int32_t elapsed, int32_t* outX, int32_t* outY, const ERECT* entryRect,
                              int32_t stemSide)
{
    ERECT rect;
    if (entryRect) {
        rect.left = ArticRectSide(entryRect->left, INT_MAX);
        rect.top = ArticRectSide(entryRect->top, INT_MIN);
        rect.right = ArticRectSide(entryRect->right, INT_MIN);
        rect.bottom = ArticRectSide(entryRect->bottom, INT_MAX);
    }
    // This note height stays the yardstick for choosing the flipped symbol below, even when
    // automatic placement replaces y.
    const int32_t reference = (def.flag & kArticDefFromTopNote) ? topY : bottomY;
    int32_t y = reference + assign.noteadd;
    if (def.flag & kArticDefAutoPlace) {
        // Here noteadd counts away from the rectangle on both sides: with top 100, bottom 20 and
        // noteadd 12, above is 112 and below is 8.
        const int32_t above = rect.top + assign.noteadd;
        const int32_t below = rect.bottom - assign.noteadd;
        const int32_t noteheadSide = stemUp ? below : above;
        switch (def.flag & kArticDefAutoRuleMask) {
        case 0:
            y = noteheadSide;
            break;
        case 1:
            y = stemUp ? above : below;
            break;
        case 2:
            y = above;
            break;
        case 3:
            // Unlike the other rules below the entry, this one adds noteadd upwards: bottom 20 and
            // noteadd 12 give 32, so a negative value is needed to get clear of the rectangle.
            y = rect.bottom + assign.noteadd;
            break;
        default:
            // A fixed stem side decides alone, up meaning above and down meaning below. With a
            // free side the symbol goes opposite the stem, as in rule 0.
            y = stemSide == kArticStemSideUp ? above : (stemSide == kArticStemSideDown ? below : noteheadSide);
            break;
        }
    }
    x += assign.posadd;

    const bool keepOutside = (def.flag & kArticDefOutsideStaff) != 0;
    if (keepOutside || (def.flag2 & kArticDefCentreInSpace)) {
        StaffSpec spec;
        // If the staff record can't be loaded, y keeps the value found so far. The limits passed
        // on lie half a space beyond the outer staff lines.
        if (spec.LoadAt(staff, measure, elapsed, kStaffVersionWord)) {
            const int32_t space = spec.GetLineSpacing();
            y = ApplyArticulationStaffRules(y, rect.top, rect.bottom, spec.TopLinePos(staffY) + space / 2,
                                            spec.BottomLinePos(staffY) - space / 2, staffY, space, keepOutside);
        }
    }

    // The side is judged after the staff rules, since they can move y across the reference note.
    // The symbol offsets are added last and so affect neither the staff rules nor this choice.
    const bool flipped = (def.flag & (y < reference ? kArticDefFlipBelow : kArticDefFlipAtOrAbove)) != 0;
    *outX = x + (flipped ? def.x2offset : def.xoffset);
    *outY = y + (flipped ? def.y2offset : def.yoffset);
    return flipped;
}

uint8_t DrawArticulation(const ArticDef& def, const ArticAssign& assign, int32_t entryX, int32_t topY,
                         int32_t bottomY, bool stemUp, int16_t staff, int16_t measure, int16_t /*layer*/,
                         int32_t entryNumber, int16_t assignIndex, int32_t elapsed, const ERECT* entryRect,
                         STVLIST<ERECT>* rects, ENTREPORT* report, Report_Object* displayObject,
                         int32_t stemSide)
{
    // This exit comes before the marker, bounds and colour are touched, so there is nothing to
    // undo.
    if ((def.flag & kArticDefScreenOnly) && !ArticScreenOutput())
        return 0;

    std::optional<StObjectMarker> marker;
    if (displayObject)
        marker.emplace(kObjectMarkerArticulation, displayObject);
    else
        marker.emplace(kObjectMarkerArticulation, 0u);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const FONTSPEC keptFont = context ? context->fontState.font : FONTSPEC{0, 0, 0};
    DrawBounds frame;
    frame.Begin(kArticBoundsKind);
    COLORREF keptColour = 0;
    GetDrawColor(&keptColour);
    const int32_t link = ArticAssign::CompareWithPart(entryNumber, assignIndex);
    // Having nothing to compare with counts as not differing, so such an assignment keeps the
    // layer colour.
    const bool differs = link != kLinkStateLinked && link != kLinkStateNothingToCompare;
    SetElementColor(differs ? kArticUnlinkedColorKind : kElementColorLayerFrame, assign.IsHidden(), 0);

    const int32_t origin = GlobalGState.measureOrigin;
    const uint16_t copyMode = def.flag & kArticDefCopyMask;
    // How it is drawn, for its report.
    ReportPlacement placement;
    // The scales are captured before drawing so that the report holds the state the symbol was
    // drawn with.
    placement.scales.CaptureCurrent();
    bool drawnFlipped = false;
    const bool copiedRun = copyMode == kArticDefCopyVertical || copyMode == kArticDefCopyHorizontal;
    if (copiedRun) {
        if (context)
            SetDrawFont(def.GetMainFont());
        // A run uses the main symbol and its offsets throughout; flipping and the staff rules
        // don't apply to it.
        int32_t x = entryX + assign.posadd;
        int32_t y = topY + assign.noteadd;
        placement.x = (def.xoffset + x + origin) * 64;
        placement.y = (y + def.yoffset) * 64;
        if (copyMode == kArticDefCopyHorizontal) {
            // In this mode posadder is the length of the run. A zero or negative length draws
            // nothing, and the last character may reach past the end because only its start is
            // tested.
            const int32_t end = x + assign.posadder;
            for (int32_t n = 0; x < end && n < kArticMaxCopies; ++n) {
                const float right = ArticDrawChar(def.GetMainSymbol(), def.xoffset + x + origin, y + def.yoffset);
                // The drawn position included the measure origin; taking it off again makes the
                // result comparable with x and end.
                const int32_t next = RoundHalfAwayToInt32(double(right)) - origin;
                // A character that does not advance the run still ends it.
                x = next > x ? next : x + kArticCopyAdvance;
            }
        } else {
            const float scale = GlobalGState.GetScale();
            // The step follows the ratio of font scaling to scale: 50 against 100 halves 24 to 12.
            const double ratio = scale != 0.0f ? double(GlobalGState.fontScaling) / double(scale) : 1.0;
            // A step that rounds to 0 would never reach the bottom note.
            const int32_t step =
                std::max(kArticMinCopyStep, RoundHalfAwayToInt32(kArticCopyStepAtFullSize * ratio));
            // Copies go down from the top note while y is above the lower end. From 100 to 0 in
            // steps of 24 they stand at 100, 76, 52, 28 and 4. Here posadder is the sideways shift
            // between copies, not a length.
            for (int32_t n = 0; bottomY + assign.lonoadd < y && n < kArticMaxCopies; ++n) {
                ArticDrawChar(def.GetMainSymbol(), def.xoffset + x + origin, y + def.yoffset);
                x += assign.posadder;
                y -= step;
            }
        }
    } else {
        int32_t x = 0;
        int32_t y = 0;
        // The origin is added before the call, so x comes back ready for the context and must not
        // get it a second time.
        const bool flipped = CalcArticulationPosition(def, assign, entryX + origin, topY, bottomY,
                                                      GetCursorStaffVPos(), stemUp, staff, measure, elapsed, &x,
                                                      &y, entryRect, stemSide);
        const bool shape = flipped ? def.FlippedIsShape() : def.MainIsShape();
        placement.x = x * 64;
        placement.y = y * 64;
        drawnFlipped = flipped;
        if (shape) {
            DrawShapeAtScale(nullptr, x, y, flipped ? def.flipShape : def.mainShape, nullptr, 1, 100.0f, 100.0f);
        } else {
            if (context)
                SetDrawFont(flipped ? def.GetFlippedFont() : def.GetMainFont());
            ArticDrawChar(flipped ? def.GetFlippedSymbol() : def.GetMainSymbol(), x, y);
        }
    }

    // The frame has to be closed before its rectangle is read for the report and the list.
    EndDrawBounds(frame, true);
    if (report && (def.flag & kArticDefReported)) {
        // The entry's report keeps the articulation, so that tools find it
        // and slurs keep clear of it.
        Articulation_Object drawn;
        drawn.staff = staff;
        drawn.measure = measure;
        drawn.recordWord = assign.imrkdef;
        drawn.drawState = placement;
        drawn.shown = assign.IsHidden() ? 0 : 1;
        drawn.flipped = drawnFlipped ? 1 : 0;
        drawn.copiedRun = copiedRun ? 1 : 0;
        drawn.rect = frame.GetRect();
        drawn.articulationIndex = assignIndex;
        drawn.SetBoundsFromFixedRect(drawn.rect);
        // The id must be read while the marker still exists; the reset below ends it.
        drawn.displayObjectId = marker->GetObjectId();
        report->noteTable.AddOrUpdateAttached(drawn);
    }
    marker.reset();
    // The rectangle is added whether or not the definition is reported, so the list can hold more
    // entries than the report.
    if (rects)
        rects->Add(frame.GetRect());
    SetDrawColor(keptColour);
    if (context)
        SetDrawFont(keptFont);
    return (def.flag & kArticDefReported) ? 1 : 0;
}

uint8_t DrawArticulationById(const ArticAssign& assign, int32_t entryX, int32_t topY, int32_t bottomY, bool stemUp,
                             int16_t staff, int16_t measure, int16_t layer, int32_t entryNumber,
                             int16_t assignIndex, int32_t elapsed, const ERECT* entryRect, STVLIST<ERECT>* rects,
                             ENTREPORT* report, Report_Object* displayObject, int32_t stemSide)
{
    ArticDef def;
    // A failed load returns before any drawing state has changed.
    if (!def.Load(uint16_t(assign.imrkdef)))
        return 0;
    return DrawArticulation(def, assign, entryX, topY, bottomY, stemUp, staff, measure, layer, entryNumber,
                            assignIndex, elapsed, entryRect, rects, report, displayObject, stemSide);
}

void DrawEntryArticulations(const ViewPosition& position, const TENTRY& entry, const ERECT* entryRect,
                            STVLIST<ERECT>* rects, ENTREPORT* report)
{
    if (!(GetDrawFlags() & kArticDrawOptionShown) || !(entry.flags & kEntryHasArticulations) ||
        !(entry.layoutFlags & kArticEntryShown))
        return;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const FONTSPEC keptFont = context ? context->fontState.font : FONTSPEC{0, 0, 0};

    // Clamping the count keeps the index notes - 1 within the first kMaxEntryNotes heights, even
    // if the stored count is out of range.
    const int32_t notes = std::clamp<int32_t>(entry.noteCount, 0, kMaxEntryNotes);
    // The first height is read even when there are no notes; top and bottom then coincide.
    const int32_t bottomY = entry.staffRefY + entry.noteY[0];
    const int32_t topY = notes > 0 ? entry.staffRefY + entry.noteY[notes - 1] : bottomY;
    const bool stemUp = (entry.flags & kEntryStemUp) != 0;
    int32_t stemSide = kArticStemSideFree;
    // A frozen stem outranks the staff's setting, and if both staff bits are set, up wins. An
    // ordinary stem direction leaves the side free.
    if (entry.flags & kEntryFrozenStem)
        stemSide = stemUp ? kArticStemSideUp : kArticStemSideDown;
    else if (entry.staffFlags & kArticStaffStemsUp)
        stemSide = kArticStemSideUp;
    else if (entry.staffFlags & kArticStaffStemsDown)
        stemSide = kArticStemSideDown;

    int16_t count = 0;
    ArticAssign assign;
    // Load fills in count, so it must run before n is compared with it. The loop ends at the first
    // assignment that fails to load.
    for (int16_t n = 0; assign.Load(entry.entryNumber, n, &count) && n < count; ++n) {
        // Skipping still advances n, so later assignments keep their own index for the part
        // comparison and the report.
        if (assign.IsHidden() && !ArticScreenOutput())
            continue;
        ERECT rect;
        if (entry.flags & kEntryIsNote) {
            if (entryRect)
                rect = *entryRect;
        } else {
            // A rest is placed against the point of its x and rest position.
            DrawBounds point;
            point.Begin(kArticRestPointBoundsKind);
            const int32_t x = entry.xPos + GlobalGState.measureOrigin;
            // The point already includes the measure origin, whereas the call below passes the
            // plain xPos because DrawArticulation adds the origin itself.
            AddRectToDrawBounds(bottomY, x, bottomY, x);
            EndDrawBounds(point, false);
            rect = point.GetRect();
        }
        DrawArticulationById(assign, entry.xPos, topY, bottomY, stemUp, position.staffId, position.measure,
                             position.layer, entry.entryNumber, n, entry.elapsed, &rect, rects, report, nullptr,
                             stemSide);
    }
    if (context)
        SetDrawFont(keptFont);
}
