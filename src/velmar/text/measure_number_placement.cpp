/*
 * Works out where a region's number goes and draws it there. DrawNumber runs the requested kinds
 * in turn; for each, DrawNumberCore sets the scale, measures the text and passes the width to
 * PlaceMeasureNumber, and the result is then drawn. The scale must be set before measuring and
 * stay set for the draw, because width, offsets and output have to share one unit.
 */
#include "velmar/text/measure_number_placement.h"

#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/text/measure_number_drawing.h"
#include "velmar/util/engine_math.h"

namespace {

// Bits of a region half's flags.
constexpr uint16_t kNumberStartFromSystemLeft = 0x0040;
constexpr uint16_t kNumberMmRestPlacement = 0x0200;
constexpr uint16_t kNumberStartKeepsStart = 0x0800;
constexpr uint16_t kNumberIntervalWinsAtStart = 0x1000;
constexpr int32_t kNumberRefLeft = 0;
constexpr int32_t kNumberRefRight = 1;
constexpr int32_t kNumberAlignEnd = 1;
constexpr int32_t kNumberAlignCentre = 2;
// The comparison answer of a record that matches its part copies.
constexpr int32_t kNumberSameInParts = 2;

int32_t NumberReferenceX(int32_t left, int32_t right, int32_t reference)
{
    if (reference == kNumberRefLeft)
        return left;
    if (reference == kNumberRefRight)
        return right;
    // Any other reference value means the middle. Halving the distance keeps the sum of two large
    // coordinates from overflowing.
    return left + (right - left) / 2;
}

}  // namespace

// Pieces are half open: in a measure 200 wide cut at 100, an item at 100 belongs to the second
// piece. An item at -20 goes to the piece starting at 0, one at 250 to the piece ending at 200.
bool ItemInDrawnPiece(int16_t measure, int32_t leftOffset, int32_t rightOffset, int32_t pieceStart, int32_t pieceEnd,
                      int32_t referencePoint)
{
    MSPEC spec;
    const int32_t width = spec.Load(measure) ? spec.record.measpace : 0;
    const int32_t at = NumberReferenceX(leftOffset, width + rightOffset, referencePoint);
    // Past the measure's ends an item belongs to the outer pieces.
    return (at >= pieceStart || pieceStart <= 0) && (at < pieceEnd || pieceEnd >= width);
}

// On false x and y are left untouched, but the two flags have already been written.
bool PlaceMeasureNumber(const MeasNumbRegion& region, const MeasureNumberPlace& place, int32_t width, int32_t* x,
                        int32_t* y, bool* individualHidden, bool* differsFromParts)
{
    const MeasNumbRegionHalf& half = region.GetActiveData();
    const bool fromSystemLeft = place.atSystemStart && (half.flags & kNumberStartFromSystemLeft);
    int32_t origin = place.measureLeft;
    int32_t offset = 0;
    int32_t rise = 0;
    int32_t reference = 0;
    int32_t alignment = 0;
    // The rest placement keeps its reference point in bits 4-5 of flags and its alignment in bits
    // 6-7 of flags2; the other two branches read their own bit pairs.
    if (place.kind == 1 && place.mmRest && (half.flags & kNumberMmRestPlacement)) {
        offset = half.mmRestXdisp;
        rise = half.mmRestYdisp;
        reference = (half.flags >> 4) & 3;
        alignment = (half.flags2 >> 6) & 3;
        // A centred rest number keeps the measure's left edge as its origin, so it stays in the
        // middle of the measure and is not pulled towards the system's start.
        if (fromSystemLeft && reference != 2)
            origin = place.systemLeft;
    } else if (fromSystemLeft && !(!(half.flags & kNumberStartKeepsStart) &&
                                   (half.flags & kNumberIntervalWinsAtStart) && place.dueByInterval)) {
        offset = half.startXdisp;
        rise = half.startYdisp;
        reference = half.flags & 3;
        alignment = (half.flags2 >> 2) & 3;
        origin = place.systemLeft;
    } else {
        offset = half.multipleXdisp;
        rise = half.multipleYdisp;
        reference = (half.flags >> 2) & 3;
        alignment = (half.flags2 >> 4) & 3;
    }
    // Both ends begin with the same offset and part only through an individual record, which adds
    // x1add on the left and x2add on the right. A centred number therefore moves by half of their
    // sum.
    int32_t left = offset;
    int32_t right = offset;
    if (individualHidden)
        *individualHidden = false;
    if (differsFromParts)
        *differsFromParts = false;
    if (place.hasIndividualPositions) {
        const int16_t kind = place.kind == 2 ? kIndivPosMmRest : kIndivPosRegular;
        MeasNumbIndivPos own;
        if (own.Find(uint16_t(place.staff), uint16_t(place.measure), region.region, kind) >= 0) {
            left += own.x1add;
            rise += own.add2;
            right += own.x2add;
            if (individualHidden)
                *individualHidden = (own.flag & kIndivPosHidden) != 0;
            if (differsFromParts)
                *differsFromParts = MeasNumbIndivPos::CompareWithParts(uint16_t(place.staff), uint16_t(place.measure),
                                                                       region.region, kind) != kNumberSameInParts;
        }
    }
    // Must run before the scaling below, because the piece bounds are in the measure's stored
    // width and so are the offsets at this point.
    if (place.split && !(half.flags & kNumberStartFromSystemLeft) &&
        !ItemInDrawnPiece(place.measure, left, right, place.pieceStart, place.pieceEnd, reference))
        return false;
    // Offsets from the measure stretch with the horizontal percentage; those from the system's
    // left edge do not.
    if (!fromSystemLeft) {
        left = RoundHalfAwayToInt32(double(left) * place.horizontalPercent / 100.0);
        right = RoundHalfAwayToInt32(double(right) * place.horizontalPercent / 100.0);
    }
    // Undoes the staff scale that DrawNumberCore sets: at 50 percent an offset of 40 becomes 80,
    // which comes out as 40 on the page.
    if (place.atSystemStart && place.staffPercent > 0 && place.staffPercent != 100) {
        left = RoundHalfAwayToInt32(double(left) * 100.0 / place.staffPercent);
        right = RoundHalfAwayToInt32(double(right) * 100.0 / place.staffPercent);
        if (fromSystemLeft)
            origin = RoundHalfAwayToInt32(double(origin) * 100.0 / place.staffPercent);
    }
    const int32_t leftPoint = origin + left;
    const int32_t rightPoint = place.measureRight + right;
    int32_t at = NumberReferenceX(leftPoint, rightPoint, reference);
    // For a width of 30 at point 100, end alignment starts the text at 70 and centre alignment at
    // 85.
    if (alignment == kNumberAlignEnd)
        at -= width;
    else if (alignment == kNumberAlignCentre)
        at -= width / 2;
    if (x)
        *x = at;
    if (y)
        *y = place.staffTop + rise;
    return true;
}

bool MeasNumbRegion::DrawNumberCore(const MeasureNumberPlace& place, int32_t* x, int32_t* y, bool* individual,
                                    bool* differsFromParts) const
{
    // A number at the start of a smaller staff is drawn at the staff's size;
    // its offsets keep their page size (PlaceMeasureNumber divides them).
    if (place.atSystemStart && place.staffPercent > 0 && place.staffPercent != 100)
        GlobalGState.SetScale(float(double(place.staffPercent) * place.baseScale / 100.0), false, true);
    // The second number is formatted as an ordinary one, without rest font, brackets or range.
    const bool second = place.kind == 2;
    const bool mmRest = second ? false : place.mmRest;
    // Measured from x = 0, so the answer is the width. Hidden is passed as false because it is not
    // known yet, and a hidden number could otherwise return early with width 0.
    const int32_t right = DrawMeasureNumber(*this, place.staff, place.measure, mmRest, second, place.atSystemStart,
                                            place.dueByInterval, 0, 0, false, false, false, true, 0, false, nullptr,
                                            nullptr);
    return PlaceMeasureNumber(*this, place, right, x, y, individual, differsFromParts);
}

void MeasNumbRegion::DrawNumber(const MeasureNumberPlace& place, int32_t kinds) const
{
    // Taken before the loop, since DrawNumberCore changes the scale and does not set it back
    // itself.
    StGStateScales kept;
    for (const int32_t kind : {1, 2}) {
        // `kinds` is a bit mask, so 3 draws both numbers.
        if (!(kinds & kind))
            continue;
        MeasureNumberPlace one = place;
        one.kind = kind;
        if (kind == 2)
            one.mmRest = false;
        int32_t x = 0;
        int32_t y = 0;
        bool hidden = false;
        bool differs = false;
        if (DrawNumberCore(one, &x, &y, &hidden, &differs))
            DrawMeasureNumber(*this, one.staff, one.measure, one.mmRest, kind == 2, one.atSystemStart,
                              one.dueByInterval, x, y, hidden, differs, false, false, 0, false, nullptr, nullptr);
    }
}
