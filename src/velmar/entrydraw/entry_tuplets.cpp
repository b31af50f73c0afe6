// Tuplet numbers and brackets of an entry frame.
#include "velmar/entrydraw/entry_tuplets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "velmar/options/entry_draw_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/tuplet_report.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/beam_group.h"
#include "velmar/records/duration_dots.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_frame_options.h"
#include "velmar/entrydraw/stem_flags.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/spacing/column_info.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/interpolate.h"
#include "velmar/records/entry_flags.h"

namespace {

// Replaced as a whole by SetTupletToolHooks; DrawTuplet tests each of its two hooks before calling
// it, so either may stay unset.
TupletToolHooks TupletTool;

// Font kind of tuplet numbers, and the element colours of tuplets.
constexpr int32_t kTupletNumberFontKind = 7;
constexpr int32_t kTupletColorKind = 22;
constexpr int32_t kTupletColorAllStaves = 23;
// The staff value that makes DrawTuplet choose kTupletColorAllStaves in place of kTupletColorKind.
constexpr int16_t kTupletAllStavesStaff = 0x7FFF;
constexpr int32_t kTupletBoundsKind = 16;
// Entries that take part in stem counts and slopes are shorter than a whole.
constexpr int32_t kTupletCountedDuration = 4096;
// Gap around a broken bracket's number, VVPU.
constexpr int32_t kTupletGapBefore = 9;
constexpr int32_t kTupletGapAfter = 8;
// Note-value symbols: notehead line, stem start and length (1/64 VVPU), and
// their size in percent of the current font scaling. The notehead line lies
// half the notehead's height (a staff space at 40 percent) above the given
// line, so that the head stands on it and the stem begins inside the head.
constexpr int32_t kTupletSymbolHeadRise = 1536 * 2 / 5 / 2;
// Lies below the notehead line, which the rise above puts at 307 (1536 * 2 / 5 is 614, halved).
constexpr int32_t kTupletSymbolStemStart = 100;
// About 31 VVPU (1980 / 64), before the extra length that symbols with more flags get.
constexpr int32_t kTupletSymbolStemLength = 1980;
constexpr float kTupletSymbolPercent = 40.0f;

int32_t TupletRound(double v)
{
    return RoundHalfAwayToInt32(v);
}

// A ratio of zero or less counts as 1, so that lengths scaled by it neither vanish nor change
// sign.
double TupletSizeRatio()
{
    const double r = EntrySizeRatio();
    return r > 0.0 ? r : 1.0;
}

// The highest and lowest note y of an entry (VVPU).
int32_t TupletHighestNote(const TENTRY& e)
{
    // At least one note is read, so an entry with a count of 0 answers the y in noteY[0]; the
    // upper limit keeps the loop within kMaxEntryNotes.
    const int32_t n = std::clamp<int32_t>(e.noteCount, 1, kMaxEntryNotes);
    int32_t y = e.noteY[0];
    for (int32_t i = 1; i < n; ++i)
        y = std::max(y, e.noteY[i]);
    return e.staffRefY + y;
}

int32_t TupletLowestNote(const TENTRY& e)
{
    // Same limits as in TupletHighestNote; y grows upwards, so the lowest note has the smallest y.
    const int32_t n = std::clamp<int32_t>(e.noteCount, 1, kMaxEntryNotes);
    int32_t y = e.noteY[0];
    for (int32_t i = 1; i < n; ++i)
        y = std::min(y, e.noteY[i]);
    return e.staffRefY + y;
}

// The drawn rectangle of an entry in VVPU (page x): its stored bounds at the
// base font scaling; the note point when nothing was stored.
ERECT TupletEntryRect(const TENTRY& e, int32_t xOrigin)
{
    ERECT r;
    r.left = e.bounds[0];
    r.top = e.bounds[1];
    r.right = e.bounds[2];
    r.bottom = e.bounds[3];
    // The fallback is a rectangle without size at the first note. It adds xOrigin because xPos is
    // relative to the frame, while the stored bounds are page positions already.
    if (r.IsEmpty() || r.left > r.right) {
        const int32_t y = e.staffRefY + e.noteY[0];
        return ERECT(e.xPos + xOrigin, y, e.xPos + xOrigin, y);
    }
    const float base = GlobalGState.viewScale > 0.0f ? GlobalGState.viewScale : 100.0f;
    // Bounds are kept in 1/64 VVPU at 100 percent: a stored 6400 at a view scale of 50 becomes
    // 3200, which is 50 VVPU.
    auto toVvpu = [base](int32_t v) { return Vvpu64ToVvpu(TupletRound(double(v) * base / 100.0)); };
    return ERECT(toVvpu(r.left), toVvpu(r.top), toVvpu(r.right), toVvpu(r.bottom));
}

// The x of a moment of the measure: an entry starting there, else the
// measure's own conversion.
int32_t TupletXOfTime(const LTGRAF& frame, int32_t vdu, const TupletDrawRequest& request)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* e = frame.GetEntry(i);
        // Grace notes are passed over, as they can share the moment of the note they precede and
        // stand at another x.
        if (e && e->elapsed == vdu && !(e->flags & kEntryGraceNote))
            return e->xPos;
    }
    const TENTRY* last = frame.GetEntryCount() > 0 ? frame.GetEntry(frame.GetEntryCount() - 1) : nullptr;
    const int32_t x = VduToMeasPos(request.staff, request.measure, vdu, request.system, 0, 0);
    // An x of 0 is taken as no answer from the conversion, and the last entry's x stands in for
    // it.
    if (x == 0 && last)
        return last->xPos;
    return x;
}

// One piece of a tuplet number: a text, or a note-value symbol.
struct TupletTextPiece {
    std::string text;
    // 0 marks a text piece; any other value makes the piece a note symbol and its text is ignored.
    int32_t duration = 0;
};

// Splits the number into pieces to be drawn from left to right. Three in the time of two gives "3"
// in style 1 and "3", ":", "2" in style 2; styles 3 and 4 add note symbols. Style 0 gives an empty
// list, which DrawTuplet takes as no number.
std::vector<TupletTextPiece> TupletNumberPieces(const TupletDef& def)
{
    std::vector<TupletTextPiece> pieces;
    auto number = [&pieces](int32_t n) { pieces.push_back({std::to_string(n), 0}); };
    auto symbol = [&pieces](int32_t d) { pieces.push_back({std::string(), d}); };
    const bool differ = def.tupSymDur != def.refDur;
    switch (TupletNumberStyle(def)) {
    case 1:
        number(def.tupNum);
        break;
    case 2:
        number(def.tupNum);
        pieces.push_back({":", 0});
        number(def.refNum);
        break;
    case 3:
        // A count of 1 is dropped only when a symbol follows it; with equal durations the left
        // side would otherwise be blank.
        if (!(def.tupNum == 1 && differ))
            number(def.tupNum);
        if (differ)
            symbol(def.tupSymDur);
        pieces.push_back({":", 0});
        // Here a 1 can always be dropped, because the reference symbol follows in either case.
        if (def.refNum != 1)
            number(def.refNum);
        symbol(def.refDur);
        break;
    case 4:
        if (def.tupNum != 1)
            number(def.tupNum);
        symbol(def.tupSymDur);
        pieces.push_back({":", 0});
        if (def.refNum != 1)
            number(def.refNum);
        symbol(def.refDur);
        break;
    default:
        break;
    }
    return pieces;
}

// Draws or measures the number at (x, y), VVPU; the x after it.
int32_t TupletDrawNumber(const std::vector<TupletTextPiece>& pieces, int32_t x, int32_t y, bool draw)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;
    // The position is carried in 1/64 VVPU from piece to piece and converted to VVPU once at the
    // end, so rounding does not add up along the number.
    int32_t x64 = x * 64;
    const bool measure = !draw || GlobalGState.measureOnly != 0;
    for (const TupletTextPiece& piece : pieces) {
        if (piece.duration != 0) {
            x64 = DrawTupletNoteSymbol(piece.duration, x64, y * 64, draw);
            continue;
        }
        // DrawString answers the x after the text in VVPU, which becomes the start of the next
        // piece.
        const float after = context->DrawString(piece.text.data(), int32_t(piece.text.size()), float(x64) / 64.0f,
                                                float(y), measure, 0, 0.0f, 0.0f, false, 0.0f, nullptr, true);
        x64 = TupletRound(double(after) * 64.0);
    }
    return Vvpu64ToVvpu(x64);
}

// The y of the line through two points at x.
int32_t TupletLineY(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x)
{
    // Ends at the same x have no slope to follow; the first y is used and the division by zero
    // avoided.
    if (x1 == x0)
        return y0;
    // The line from (0, 10) to (100, 30) gives 15 at x 25. The product is formed in double, so
    // long spans cannot overflow it.
    return y0 + TupletRound(double(y1 - y0) * double(x - x0) / double(x1 - x0));
}

// A filled crescent from a through two inner control points to d, `t` thick.
void TupletDrawCurve(const DPOINT& a, const DPOINT& b, const DPOINT& c, const DPOINT& d, double t, bool above)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    // The way back from d to a has its inner control points shifted towards the notes, down for a
    // curve above and up for one below. The end points are shared, so the crescent is thickest in
    // the middle and tapers to nothing at both ends.
    const double s = above ? t : -t;
    ePolyCurve path;
    path.MoveTo(a);
    path.CurveTo(b, c, d);
    path.CurveTo(DPOINT{c.x, c.y - s}, DPOINT{b.x, b.y - s}, a);
    context->PolyCurve(path, true, true, 0);
}

// The clip of a gap: the curve's box cut at x on one side.
void TupletClipSide(const TupletBracket& b, int32_t cutX, bool keepLeft)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    // 64 VVPU of room is left on the three sides that are not cut, so that the clip cuts the curve
    // at cutX and nowhere else near the bracket.
    const int32_t top = std::max({b.leftHook.y, b.leftCorner.y, b.rightCorner.y, b.rightHook.y}) + 64;
    const int32_t bottom = std::min({b.leftHook.y, b.leftCorner.y, b.rightCorner.y, b.rightHook.y}) - 64;
    ERECT clip(keepLeft ? b.leftHook.x - 64 : cutX, top, keepLeft ? cutX : b.rightHook.x + 64, bottom);
    // The caller must pair this with ClipRestore after drawing its side.
    context->ClipSet(clip);
}

// Where a staff's limits lie for staff avoidance: top line + sp / 2 and
// bottom line - sp / 2.
void TupletStaffLimits(const TENTRY& first, const TupletDrawRequest& request, int32_t* upper, int32_t* lower)
{
    int32_t space = TupletRound(double(first.staffSpace) / 64.0);
    // Rounded up to an even number of at least 2, so that half a space is a whole number: 23
    // becomes 24.
    space = std::max<int32_t>(2, (space + 1) / 2 * 2);
    // Two spaces either side of the middle serve a staff of five lines. With the middle at 0 and a
    // space of 24 the lines lie at 48 and -48 and the limits at 60 and -60.
    int32_t top = first.middleY + 2 * space;
    int32_t bottom = first.middleY - 2 * space;
    StaffSpec spec;
    // A loaded staff definition replaces the assumed lines; staff 0 or a failed load keeps them.
    if (request.staff != 0 && spec.LoadAt(request.staff, request.measure, first.elapsed, 0)) {
        top = spec.TopLinePos(first.staffRefY);
        bottom = spec.BottomLinePos(first.staffRefY);
    }
    *upper = top + space / 2;
    *lower = bottom - space / 2;
}

bool TupletEndInside(int32_t corner, int32_t hook, int32_t upper, int32_t lower)
{
    // An end is clear only when corner and hook are both beyond the same limit, so with the limit
    // at 60 a corner at 70 with its hook at 50 still counts as inside. Lying exactly on the limit
    // counts as clear, which is where TupletMoveEnd puts the nearer point.
    return !((corner >= upper && hook >= upper) || (corner <= lower && hook <= lower));
}

// Moves an end (corner and hook together) up so that the lower of both
// meets the upper limit, or down so that the higher meets the lower limit.
void TupletMoveEnd(TupletPoint& corner, TupletPoint& hook, bool up, int32_t upper, int32_t lower)
{
    // With the upper limit at 60, a corner at 70 and a hook at 50 both rise by 10, to 80 and 60,
    // and the hook keeps its length.
    const int32_t d = up ? upper - std::min(corner.y, hook.y) : lower - std::max(corner.y, hook.y);
    corner.y += d;
    hook.y += d;
}

}  // namespace

void SetTupletToolHooks(const TupletToolHooks& hooks)
{
    TupletTool = hooks;
}

int32_t TupletNumberStyle(const TupletDef& def)
{
    const int32_t style = def.flag & kTupletStyleMask;
    // Values above 4 read as style 0, for which no number is drawn.
    return style <= 4 ? style : 0;
}

int32_t TupletPlacement(const TupletDef& def)
{
    const int32_t placement = (def.flag & kTupletPlacementMask) >> 4;
    // Out of range placements read as 0, which DrawTuplet treats as above.
    return placement >= 1 && placement <= 4 ? placement : 0;
}

int32_t TupletShape(const TupletDef& def)
{
    // Passed on unchecked; a value without a branch in DrawTuplet draws no bracket.
    return (def.flag & kTupletShapeMask) >> 12;
}

// Splits the work between the two drawing passes: DrawTupletsStartingAt leaves these tuplets out
// and DrawFrameLevelTuplets draws them. Their placement reads the rectangles or the beam of the
// whole span and not just the first entry.
bool IsFrameLevelTuplet(const TupletDef& def)
{
    const int32_t placement = TupletPlacement(def);
    return (def.flag & kTupletFrameLevel) || placement == kTupletPlaceAbove || placement == kTupletPlaceBelow;
}

// Flattens a bracket that is steeper than the document allows by bringing its outer end in towards
// the notes: the higher end above, the lower end below. The number follows by as much as the line
// moved at its centre. Clearance from the notes is not looked at here; DrawTuplet restores it
// afterwards.
void TupletBracket::LimitSlope(bool above, int32_t xOrigin, int32_t numberWidth, int32_t numberX, int32_t* numberY,
                               int32_t* leftChange, int32_t* rightChange)
{
    *leftChange = 0;
    *rightChange = 0;
    const int32_t dx = rightCorner.x - leftCorner.x;
    const int32_t dy = rightCorner.y - leftCorner.y;
    if (dx == 0 && dy == 0)
        return;
    const double angle = NormalizeDegrees(std::atan2(double(dy), double(dx)) * kDegreesPerHalfTurn / kEnginePi);
    // Stored in tenths of a degree: 100 means 10 degrees.
    const double maximum = DocFrameDrawOptions.tupletMaxAngle / 10.0;
    const double limit = std::tan(maximum * kEnginePi / kDegreesPerHalfTurn) * double(dx);
    const int32_t centre = numberX + xOrigin + numberWidth / 2;
    // Must be read before a corner moves, as the number is shifted by the difference between this
    // and the line afterwards.
    const int32_t before = TupletLineY(leftCorner.x, leftCorner.y, rightCorner.x, rightCorner.y, centre);
    if (angle > maximum && angle <= 90.0) {
        // Rising to the right. With corners 100 apart, a rise of 50 and a maximum of 10 degrees
        // the limit is 18, so above the notes the right corner drops by 32; below them the left
        // corner rises by 32.
        if (above) {
            *rightChange = leftCorner.y + TupletRound(limit) - rightCorner.y;
            rightCorner.y += *rightChange;
        } else {
            *leftChange = rightCorner.y - TupletRound(limit) - leftCorner.y;
            leftCorner.y += *leftChange;
        }
    } else if (angle >= 270.0 && angle < 360.0 - maximum) {
        // Falling to the right, where the normalized angle lies just under 360 degrees; the two
        // sides swap roles.
        if (above) {
            *leftChange = rightCorner.y + TupletRound(limit) - leftCorner.y;
            leftCorner.y += *leftChange;
        } else {
            *rightChange = leftCorner.y - TupletRound(limit) - rightCorner.y;
            rightCorner.y += *rightChange;
        }
    } else {
        // The slope is within the limit, or the right corner lies left of the left one; the
        // bracket stays as it is.
        return;
    }
    // The hooks shift with their corners, so their lengths do not change.
    leftHook.y += *leftChange;
    rightHook.y += *rightChange;
    const int32_t after = TupletLineY(leftCorner.x, leftCorner.y, rightCorner.x, rightCorner.y, centre);
    *numberY += after - before;
}

// Draws or measures one small note symbol at x, y (1/64 VVPU) and answers the x after it. A
// duration outside the table answers x unchanged, before the graphics state has been touched.
int32_t DrawTupletNoteSymbol(int32_t duration, int32_t x, int32_t y, bool draw)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;
    uint16_t head = 0;
    bool stem = false;
    bool flagged = false;
    int32_t lengthen = 0;
    // The base duration picks head, stem and flags, and the dots are added at the end. Each
    // further flag needs a longer stem, from 40 extra at 256 up to 1760 at 32.
    switch (GetBaseDuration(duration)) {
    case 8192:
        head = symDwholeHead;
        break;
    case 4096:
        head = symWholeHead;
        break;
    case 2048:
        head = symHalfHead;
        stem = true;
        break;
    case 1024:
        head = symQuartHead;
        stem = true;
        break;
    case 512:
        head = symQuartHead;
        stem = flagged = true;
        break;
    case 256:
        head = symQuartHead;
        stem = flagged = true;
        lengthen = 40;
        break;
    case 128:
        head = symQuartHead;
        stem = flagged = true;
        lengthen = 760;
        break;
    case 64:
        head = symQuartHead;
        stem = flagged = true;
        lengthen = 1260;
        break;
    case 32:
        head = symQuartHead;
        stem = flagged = true;
        lengthen = 1760;
        break;
    default:
        return x;
    }
    // Taken before the font scaling is changed below. A cached width of 20 gives a gap of 512, of
    // which unflagged symbols and dots use a third, 170.
    const int32_t gap = TupletRound(0.4 * double(context->GetCachedSymbolWidth()) * 64.0);
    const int32_t headY = y + kTupletSymbolHeadRise;
    // Scaling, font and pen are changed for the symbol and put back at the end; a return added in
    // between would have to restore all three.
    const float keptScaling = GlobalGState.GetFontScaling();
    const FONTSPEC keptFont = context->fontState.font;
    const EPEN keptPen = context->pen;
    GlobalGState.SetFontScaling(keptScaling * kTupletSymbolPercent / 100.0f, true);
    SetDrawFontOfKind(kNoteMusicFontKind);
    // Half the document's stem width, converted from 1/64 VVPU: 128 gives a pen of 1 VVPU.
    context->SetPen(3, float(DocStemBeamOptions.stemLineWidth) / 2.0f / 64.0f, 0.0f, 0.0f, 0);
    const int32_t advance = context->DrawCharVVPU64(head, x, headY, !draw, 0, 0);
    // Accepts both an end position and a bare width: at x 1000 an answer of 1400 is taken as it
    // stands, and an answer of 400 is added to x, giving 1400 as well.
    int32_t after = advance > x ? advance : x + advance;
    if (stem) {
        // The stem stands at the right edge of the head.
        const float stemX = float(after) / 64.0f;
        const float y1 = float(y + kTupletSymbolStemStart) / 64.0f;
        const float y2 = float(y + kTupletSymbolStemStart + kTupletSymbolStemLength + lengthen) / 64.0f;
        if (draw)
            context->Stem(stemX, y1, y2, 0);
        if (flagged)
            DrawStemFlags(duration, draw, stemX, y2, 0.0f);
    }
    // Flags reach out to the right of the stem, so a flagged symbol needs the full gap before a
    // dot or the next piece.
    after += flagged ? gap : gap / 3;
    for (int32_t d = CountDurationDots(duration); d > 0; --d) {
        const int32_t dotAfter = context->DrawCharVVPU64(DocEntryDrawOptions.symDot, after, headY, !draw, 0, 0);
        after = (dotAfter > after ? dotAfter : after + dotAfter) + gap / 3;
    }
    context->pen = keptPen;
    SetDrawFont(keptFont);
    GlobalGState.SetFontScaling(keptScaling, true);
    return after;
}

// Chooses the side, measures the number, places it and the bracket ends, moves them clear of the
// staff on request, then draws, calls the hook and files the report. The caller must have set the
// tuplet number font, since the number is measured and drawn with the current one. Up to the
// bracket ends x is relative to the frame; the bracket itself is in page x.
void DrawTuplet(const TupletDrawRequest& request, LTGRAF& frame)
{
    const TupletDef& def = request.def;
    // A hidden tuplet is still drawn on screen, with the hidden state passed on to the element
    // colour.
    const bool hidden = (def.tuplFlag & kTupletHidden) != 0;
    if (hidden && !(GlobalGState.GetOutputKind() & kOutputScreen))
        return;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    const TENTRY* first = frame.GetEntry(request.firstIndex);
    if (!first)
        return;
    // Keeps the span inside the frame and never before its first entry, so the loops below visit
    // at least one index.
    const int32_t lastIndex = std::clamp<int32_t>(request.lastIndex, request.firstIndex,
                                                  std::max(request.firstIndex, frame.GetEntryCount() - 1));
    // The early returns lie before the colour changes, so the single restore at the end is enough.
    COLORREF keptColour = 0;
    context->GetColor(&keptColour);
    SetElementColor(request.staff == kTupletAllStavesStaff ? kTupletColorAllStaves : kTupletColorKind, hidden, 0);

    const int32_t placement = TupletPlacement(def);
    int32_t shape = TupletShape(def);
    const bool frameLevel = IsFrameLevelTuplet(def);
    const bool stemUp = request.stemUp;
    const int32_t nhw = request.noteheadWidth;
    const double r = TupletSizeRatio();
    const BeamGroup* group = request.group;
    if (def.flag & kTupletAutoBracket) {
        // The beam may reach beyond the tuplet: a group over entries 0 to 5 spans a tuplet over 3
        // to 5.
        const bool spans = group && group->firstIndex <= request.firstIndex && group->lastIndex >= lastIndex;
        bool applies = true;
        // Under this rule the beam replaces the bracket only when the tuplet lies on the stem
        // side, where the beam can be seen next to the number.
        if (def.tuplFlag & kTupletAutoRule2)
            applies = placement == kTupletPlaceStemSide || (placement == kTupletPlaceAbove && stemUp) ||
                      (placement == kTupletPlaceBelow && !stemUp);
        if (spans && applies)
            shape = kTupletShapeNone;
    }

    // Above or below.
    bool above = true;
    if (placement == kTupletPlaceBelow) {
        above = false;
    } else if (placement == kTupletPlaceStemSide || placement == kTupletPlaceNoteSide) {
        bool up = stemUp;
        // A tuplet placed for the whole frame follows the majority of its stems, and a tie keeps
        // the direction of the first entry. Rests, grace notes and notes of a whole or longer have
        // no vote.
        if (def.flag & kTupletFrameLevel) {
            int32_t ups = 0;
            int32_t downs = 0;
            for (int32_t i = request.firstIndex; i <= lastIndex; ++i) {
                const TENTRY* e = frame.GetEntry(i);
                if (!e || !(e->flags & kEntryIsNote) || e->notatedDuration >= kTupletCountedDuration ||
                    (e->flags & kEntryGraceNote))
                    continue;
                ((e->flags & kEntryStemUp) ? ups : downs) += 1;
            }
            if (ups != downs)
                up = ups > downs;
        }
        above = placement == kTupletPlaceStemSide ? up : !up;
    }

    // The beam line of the first entry's direction.
    const bool beamPlaced = placement == kTupletPlaceStemSide && group != nullptr;
    int32_t beamX = 0;
    int32_t beamY = 0;
    int32_t beamRun = 1;
    int32_t beamRise = 0;
    if (beamPlaced) {
        const BeamLine& line = stemUp ? group->upBeam : group->downBeam;
        // The beam is chosen by the first entry's stem direction, not by the majority counted
        // above.
        beamX = Vvpu64ToVvpu(line.x);
        beamY = Vvpu64ToVvpu(line.y);
        // A run of 0 is replaced by 1, so that the interpolation has a horizontal extent to work
        // with.
        beamRun = line.run != 0 ? line.run : 1;
        beamRise = line.rise;
        if (!stemUp) {
            // Under the notes the tuplet is placed from the outer edge of the beam, so the
            // thickness is taken off; a negative width stands for the document's thickness at the
            // entry size.
            const int32_t thick =
                line.width >= 0 ? line.width : ScaleBySizeRatio(DocStemBeamOptions.beamThickness, r);
            beamY -= Vvpu64ToVvpu(thick);
        }
    }
    const int32_t xOrigin = EntryDrawXOrigin();
    // Takes a page x and removes the origin, because the beam's own x is relative to the frame.
    auto beamAt = [&](int32_t pageX) { return Interpolate(beamRun, beamRise, beamX, beamY, pageX - xOrigin); };

    // Horizontal span.
    const int32_t startX = request.startX + def.tupOffX;
    int32_t endX = request.endX;
    // Stretches the bracket to the moment the tuplet ends, less half a notehead. The maximum
    // ensures that it is never shortened by this.
    if (def.tuplFlag & kTupletReachSpanEnd)
        endX = std::max(endX, TupletXOfTime(frame, request.firstElapsed + request.span, request) - nhw / 2);
    endX += def.tupOffX;

    // The number, measured.
    const std::vector<TupletTextPiece> pieces = TupletNumberPieces(def);
    // Width, ink height and ink bottom relative to the baseline; all stay 0 without a number. With
    // its baseline at numY the ink reaches from numY + bot to numY + bot + h.
    int32_t width = 0;
    int32_t h = 0;
    int32_t bot = 0;
    if (!pieces.empty()) {
        DrawBounds measured;
        measured.Begin(kTupletBoundsKind);
        // The number is run through at the origin with output off. The previous mode is put back
        // at once, as the caller may itself be measuring.
        const uint8_t keptMeasure = GlobalGState.measureOnly;
        GlobalGState.measureOnly = 1;
        width = TupletDrawNumber(pieces, 0, 0, false);
        GlobalGState.measureOnly = keptMeasure;
        EndDrawBounds(measured, false);
        ERECT box = measured.GetRect();
        if (!box.IsEmpty() && box.top >= box.bottom) {
            h = Vvpu64ToVvpu(box.top - box.bottom);
            bot = Vvpu64ToVvpu(box.bottom);
        }
    }

    // Number x.
    int32_t numX = (startX + endX - width) / 2;
    if ((def.tuplFlag & kTupletMetricCentre) && def.tupNum > 0) {
        // A definition without a note count keeps the geometric centre.
        const int32_t unit = request.span / def.tupNum;
        const int32_t mid = request.firstElapsed + (def.tupNum / 2) * unit;
        const int32_t xm = TupletXOfTime(frame, mid, request);
        if (def.tupNum % 2)
            numX = xm - width / 2;
        else
            numX = (xm + TupletXOfTime(frame, mid - unit, request) - width) / 2;
        // The x found so far belongs to the left of a note, so the number moves right by a whole
        // or half notehead, depending on beam and stem.
        if (beamPlaced) {
            numX += nhw;
        } else if (group) {
            numX += nhw / 2;
        } else {
            // Without a beam the stem of the entry closest to the middle decides; on a tie the
            // earlier one stays.
            const TENTRY* nearest = first;
            for (int32_t i = request.firstIndex; i <= lastIndex; ++i) {
                const TENTRY* e = frame.GetEntry(i);
                if (e && std::abs(e->elapsed - mid) < std::abs(nearest->elapsed - mid))
                    nearest = e;
            }
            numX += (nearest->flags & kEntryStemUp) ? nhw : nhw / 2;
        }
        // The geometric centre had this offset through startX and endX; the metric centre replaced
        // it and needs it added again.
        numX += def.tupOffX;
    }
    if (!(def.flag & kTupletNoNudge)) {
        if (stemUp && def.tupOffY >= 0)
            numX += ScaleBySizeRatio(DocFrameDrawOptions.tupletNudgeUp, r);
        else if (!stemUp && (def.tupOffY < 0 || beamPlaced))
            numX += ScaleBySizeRatio(DocFrameDrawOptions.tupletNudgeDown, r);
    }

    // Bracket ends.
    TupletBracket b;
    // Corner and hook share their x, so hooks are vertical. brackOffX shifts both ends, while each
    // hook extension moves its own end only.
    b.leftCorner.x = b.leftHook.x = startX + xOrigin + def.brackOffX + def.leftHookExt;
    b.rightCorner.x = b.rightHook.x = endX + xOrigin + def.brackOffX + def.rightHookExt;
    const bool level = (def.tuplFlag & kTupletLevel) != 0;
    const int32_t rightHookLen = (def.flag & kTupletRightHookAsLeft) ? def.leftHookLen : def.rightHookLen;
    const int32_t numCentre = numX + xOrigin + width / 2;
    int32_t numY = 0;
    int32_t slopeLeft = 0;
    int32_t slopeRight = 0;

    if (frameLevel) {
        int32_t firstNote = -1;
        int32_t lastNote = -1;
        for (int32_t i = request.firstIndex; i <= lastIndex; ++i) {
            const TENTRY* e = frame.GetEntry(i);
            if (!e || !(e->flags & kEntryIsNote))
                continue;
            if (firstNote < 0)
                firstNote = i;
            lastNote = i;
        }
        // With fewer than two notes there is no slope to take from them, so the bracket starts
        // from the highest top or lowest bottom of the entries, rests included.
        if (firstNote < 0 || firstNote >= lastNote) {
            int32_t top = INT32_MIN;
            int32_t bottom = INT32_MAX;
            for (int32_t i = request.firstIndex; i <= lastIndex; ++i) {
                if (const TENTRY* e = frame.GetEntry(i)) {
                    const ERECT rect = TupletEntryRect(*e, xOrigin);
                    top = std::max(top, rect.top);
                    bottom = std::min(bottom, rect.bottom);
                }
            }
            if (above) {
                // Centres the ink on the line: with top 100, h 20 and bot -2 the baseline is 92
                // and the ink covers 90 to 110.
                numY = top + def.tupOffY - h / 2 - bot;
                b.leftCorner.y = top + def.tupOffY + def.brackOffY;
                b.rightCorner.y = b.leftCorner.y + (level ? 0 : 2 * def.slope);
            } else {
                numY = bottom - def.tupOffY - h / 2 - bot;
                b.leftCorner.y = bottom - def.tupOffY - def.brackOffY;
                b.rightCorner.y = b.leftCorner.y - (level ? 0 : 2 * def.slope);
            }
        } else if (beamPlaced) {
            // A positive tupOffY moves away from the notes on either side, so its sign turns with
            // the stem direction.
            b.leftCorner.y = beamAt(b.leftCorner.x) + (stemUp ? def.tupOffY : -def.tupOffY);
            if (level)
                b.rightCorner.y = b.leftCorner.y;
            else
                b.rightCorner.y = b.leftCorner.y + beamAt(b.rightCorner.x) - beamAt(b.leftCorner.x) +
                                  (above ? 2 * def.slope : 0);
            // Read off the line before brackOffY is applied, so that offset moves the bracket
            // without its number.
            numY = TupletLineY(b.leftCorner.x, b.leftCorner.y, b.rightCorner.x, b.rightCorner.y, numCentre) - h / 2 -
                   bot;
            const int32_t d = stemUp ? def.brackOffY : -def.brackOffY;
            b.leftCorner.y += d;
            b.rightCorner.y += d;
        } else {
            const TENTRY* fn = frame.GetEntry(firstNote);
            const TENTRY* ln = frame.GetEntry(lastNote);
            const int32_t run = ln->xPos - fn->xPos;
            // The slope follows the top notes of the first and last note entries, also when the
            // bracket lies below.
            const int32_t rise = TupletHighestNote(*ln) - TupletHighestNote(*fn);
            const ERECT ref = TupletEntryRect(*first, xOrigin);
            const int32_t refX = (ref.left + ref.right) / 2;
            const int32_t refY = above ? ref.top : ref.bottom;
            // A line through the middle of the first entry's rectangle with the slope of the
            // notes; a level bracket or notes at the same x make it flat.
            auto lineAt = [&](int32_t x) {
                if (level || run == 0)
                    return refY;
                return refY + TupletRound(double(rise) * double(x - refX) / double(run));
            };
            numY = lineAt(numCentre) + (above ? def.tupOffY : -def.tupOffY) - h / 2 - bot;
            b.leftCorner.y = refY;
            b.rightCorner.y = lineAt(b.rightCorner.x) - lineAt(b.leftCorner.x) + refY;
            // Limits the slope before the clearance is worked out, since the corner it brings in
            // may now cut through an entry.
            b.LimitSlope(above, xOrigin, width, numX, &numY, &slopeLeft, &slopeRight);
            int32_t need = 0;
            const int32_t numLeft = numX + xOrigin;
            const int32_t numRight = numLeft + width;
            for (int32_t i = request.firstIndex; i <= lastIndex; ++i) {
                const TENTRY* e = frame.GetEntry(i);
                if (!e)
                    continue;
                const ERECT rect = TupletEntryRect(*e, xOrigin);
                for (int32_t x : {rect.left, rect.right}) {
                    const int32_t y = TupletLineY(b.leftCorner.x, b.leftCorner.y, b.rightCorner.x, b.rightCorner.y, x);
                    // The largest amount by which an entry sticks out past the bracket: a top of
                    // 120 where the line is at 105 needs 15. Starting from 0, it can push the
                    // bracket away from the notes but not pull it closer.
                    need = std::max(need, above ? rect.top - y : y - rect.bottom);
                }
                // The number is held clear of just those entries that it overlaps horizontally.
                if (width > 0 && rect.right >= numLeft && rect.left <= numRight)
                    need = std::max(need, above ? rect.top - (numY + bot) : (numY + bot + h) - rect.bottom);
            }
            // The corners still lack both offsets, whereas numY already contains tupOffY and is
            // moved by the clearance alone.
            const int32_t move = def.brackOffY + def.tupOffY + need;
            b.leftCorner.y += above ? move : -move;
            b.rightCorner.y += above ? move : -move;
            numY += above ? need : -need;
            if (!level)
                b.rightCorner.y += above ? def.slope : -def.slope;
        }
        // Above, the hook length is added to the corner, so a hook pointing down at the notes has
        // a negative length: corner 100 and length -12 end at 88. Below, the same length is
        // mirrored and points up.
        const int32_t hl = above ? -def.leftHookLen : def.leftHookLen;
        const int32_t hr = above ? -rightHookLen : rightHookLen;
        b.leftHook.y = b.leftCorner.y - hl;
        b.rightHook.y = b.rightCorner.y - hr;
    } else {
        if (beamPlaced) {
            const int32_t mid = (startX + endX) / 2 + xOrigin;
            const int32_t fontSize = context->fontState.font.size;
            // Below the beam the baseline drops by the font size as well, so that the number hangs
            // under the beam instead of standing on it.
            numY = beamAt(mid) + (stemUp ? def.tupOffY : -def.tupOffY - fontSize);
            const int32_t off = def.tupOffY + def.brackOffY;
            b.leftCorner.y = beamAt(b.leftCorner.x) + (stemUp ? off : -off);
            b.rightCorner.y = b.leftCorner.y + def.slope + beamAt(b.rightCorner.x) - beamAt(b.leftCorner.x);
        } else {
            // Number and bracket both start from the reference that DrawTupletsStartingAt took
            // from the first entry.
            numY = request.referenceY + def.tupOffY;
            b.leftCorner.y = request.referenceY + def.tupOffY + def.brackOffY;
            b.rightCorner.y = b.leftCorner.y + def.slope;
        }
        // Comes after both branches, so a level bracket discards the beam's slope and the stored
        // one alike.
        if (level)
            b.rightCorner.y = b.leftCorner.y;
        // Hook lengths are mirrored only under a beam; measured from the reference y they keep
        // their stored sign.
        const int32_t sign = (beamPlaced && !stemUp) ? -1 : 1;
        b.leftHook.y = b.leftCorner.y + sign * def.leftHookLen;
        b.rightHook.y = b.rightCorner.y + sign * rightHookLen;
    }

    // Staff avoidance.
    if (def.tuplFlag & kTupletAvoidStaff) {
        int32_t upper = 0;
        int32_t lower = 0;
        TupletStaffLimits(*first, request, &upper, &lower);
        // Both ends are tested before either moves, because the left end's direction depends on
        // where the right one stood at first.
        const bool leftInside = TupletEndInside(b.leftCorner.y, b.leftHook.y, upper, lower);
        const bool rightInside = TupletEndInside(b.rightCorner.y, b.rightHook.y, upper, lower);
        if (leftInside) {
            bool up = above;
            // If the right end is already clear, the left end joins it on its side, which keeps
            // the bracket from crossing the staff.
            if (!rightInside)
                up = b.rightCorner.y >= upper;
            TupletMoveEnd(b.leftCorner, b.leftHook, up, upper, lower);
        }
        // The right end then follows the left, which is clear of the staff by now.
        if (TupletEndInside(b.rightCorner.y, b.rightHook.y, upper, lower))
            TupletMoveEnd(b.rightCorner, b.rightHook, b.leftCorner.y >= upper, upper, lower);
        const int32_t boxBottom = numY + bot;
        const int32_t boxTop = boxBottom + h;
        // A number of a frame-level tuplet counts as inside when its box touches the zone between
        // the limits, otherwise when the bottom of its ink lies there.
        const bool inStaff = frameLevel ? (boxTop > lower && boxBottom < upper)
                                        : (boxBottom > lower && boxBottom < upper);
        if (width > 0 && inStaff) {
            // The number goes to the side of the left corner: its top to the lower limit, or its
            // bottom to the upper one.
            if (b.leftCorner.y < upper)
                numY += lower - boxTop;
            else
                numY += upper - boxBottom;
        }
    }

    // The gap around the number.
    const bool gap = (def.flag & kTupletBreakBracket) && shape != kTupletShapeNone;
    // Offsets and hook extensions can put the right corner left of the left one, and std::clamp
    // requires ordered limits.
    const int32_t lo = std::min(b.leftCorner.x, b.rightCorner.x);
    const int32_t hi = std::max(b.leftCorner.x, b.rightCorner.x);
    // A number from 140 to 160 opens the gap from 131 to 168. A gap wider than the bracket ends at
    // the corners, leaving just the hooks.
    b.gapStart.x = std::clamp(numX + xOrigin - kTupletGapBefore, lo, hi);
    b.gapEnd.x = std::clamp(numX + xOrigin + width + kTupletGapAfter, lo, hi);
    // The gap ends lie on the sloped line, so the two arms stay in line with each other.
    b.gapStart.y = TupletLineY(b.leftCorner.x, b.leftCorner.y, b.rightCorner.x, b.rightCorner.y, b.gapStart.x);
    b.gapEnd.y = TupletLineY(b.leftCorner.x, b.leftCorner.y, b.rightCorner.x, b.rightCorner.y, b.gapEnd.x);

    // Draw.
    const uint32_t itemReference =
        TupletTool.itemReference ? TupletTool.itemReference(request.firstEntryNumber, request.tupletIndex) : 0;
    Tuplet_Object report(request.staff, request.firstEntryNumber, request.staff, request.lastEntryNumber);
    report.tupletIndex = request.tupletIndex;
    {
        // The marker and the bounds belong to this block; the report takes its object id and
        // rectangle from them before they go out of scope.
        StObjectMarker marker(kObjectMarkerTuplet, itemReference);
        DrawBounds bounds;
        bounds.Begin(kTupletBoundsKind);
        if (!pieces.empty())
            TupletDrawNumber(pieces, numX + xOrigin, numY, true);
        const EPEN keptPen = context->pen;
        const double lineWidth = double(DocFrameDrawOptions.tupletBracketWidth) / 64.0;
        if (shape == kTupletShapeCurved) {
            // The ends are set in by a quarter of a notehead and the control points by half: 6 and
            // 12 for a width of 24.
            const DPOINT a{double(b.leftHook.x) + nhw / 4.0, double(b.leftHook.y)};
            const DPOINT c1{double(b.leftCorner.x) + nhw / 2.0, double(b.leftCorner.y)};
            const DPOINT c2{double(b.rightCorner.x) - nhw / 2.0, double(b.rightCorner.y)};
            const DPOINT d{double(b.rightHook.x) - nhw / 4.0, double(b.rightHook.y)};
            if (gap) {
                // The whole curve is drawn twice under opposite clips, so both halves lie on the
                // same arc and simply stop at the gap.
                TupletClipSide(b, b.gapStart.x, true);
                TupletDrawCurve(a, c1, c2, d, lineWidth, above);
                context->ClipRestore();
                TupletClipSide(b, b.gapEnd.x, false);
                TupletDrawCurve(a, c1, c2, d, lineWidth, above);
                context->ClipRestore();
            } else {
                TupletDrawCurve(a, c1, c2, d, lineWidth, above);
            }
        } else if (shape == kTupletShapeBracket) {
            context->SetPen(3, float(lineWidth), 0.0f, 0.0f, 0);
            auto pt = [](const TupletPoint& p) { return DPOINT{double(p.x), double(p.y)}; };
            STVLIST<DPOINT> line;
            if (gap) {
                line.Add(pt(b.leftHook));
                line.Add(pt(b.leftCorner));
                line.Add(pt(b.gapStart));
                context->Polyline(line);
                // Emptied before the second arm, otherwise the polyline would be joined across the
                // gap.
                line.SetCount(0);
                line.Add(pt(b.gapEnd));
                line.Add(pt(b.rightCorner));
                line.Add(pt(b.rightHook));
                context->Polyline(line);
            } else {
                line.Add(pt(b.leftHook));
                line.Add(pt(b.leftCorner));
                line.Add(pt(b.rightCorner));
                line.Add(pt(b.rightHook));
                context->Polyline(line);
            }
        } else if (shape == kTupletShapeArc && !pieces.empty()) {
            // This shape spans the number alone and ignores the bracket corners. It starts a
            // notehead left of the number, ends a notehead right of it and arches upwards on
            // either side of the notes.
            const double sx = double(numX + xOrigin - nhw);
            const double sy = double(numY + request.space);
            const DPOINT a{sx, sy};
            const DPOINT c1{sx + nhw, sy + request.space / 2.0};
            const DPOINT c2{c1.x + width, c1.y};
            const DPOINT d{c2.x + nhw, sy};
            TupletDrawCurve(a, c1, c2, d, lineWidth, true);
        }
        context->pen = keptPen;
        EndDrawBounds(bounds, true);
        report.displayObjectId = marker.GetObjectId();
        report.SetBoundsFromFixedRect(bounds.GetRect());

        // Hands the final geometry to the hook. startX and endX are relative to the frame, while
        // the bracket and the number's centre are in page x; lastIndex is the clamped one.
        TupletDrawInfo info;
        info.tupletIndex = request.tupletIndex;
        info.referenceY = request.referenceY;
        info.startX = startX;
        info.endX = endX;
        info.firstEntryNumber = request.firstEntryNumber;
        info.lastEntryNumber = request.lastEntryNumber;
        info.firstElapsed = request.firstElapsed;
        info.system = request.system;
        info.staff = request.staff;
        info.measure = request.measure;
        info.noteheadWidth = nhw;
        info.bracket = b;
        info.numberX = numX + xOrigin + width / 2;
        info.numberY = numY + bot + h / 2;
        info.firstIndex = request.firstIndex;
        info.lastIndex = lastIndex;
        info.group = group;
        info.shape = shape;
        info.beamPlaced = beamPlaced;
        info.reportReference = int32_t(report.displayObjectId);
        info.above = above;
        info.slopeAdjustLeft = slopeLeft;
        info.slopeAdjustRight = slopeRight;
        info.stemUp = stemUp;
        if (TupletTool.drawn)
            TupletTool.drawn(info);
        if (request.report) {
            std::vector<Tuplet_Object>& list = GetTrackerAuxList().tuplets;
            // An item that was reported before is replaced, so drawing the same tuplet again does
            // not list it twice.
            auto same = std::find_if(list.begin(), list.end(),
                                     [&report](const Tuplet_Object& o) { return o.IsSameItem(report); });
            if (same != list.end())
                *same = report;
            else
                list.push_back(report);
        }
    }
    context->SetColor(keptColour);
}

// Handles the tuplets whose first entry is `index`. It stores the beam group and the report flag
// with each of them, then draws those that are not frame-level. DrawFrameLevelTuplets reads the
// stored values later, so this has to run for the entries first.
void LTGRAF::DrawTupletsStartingAt(int16_t system, int16_t staff, int16_t measure, int32_t noteheadWidth,
                                   int32_t index, const BeamGroup* group, bool report)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const TENTRY* first = GetEntry(index);
    if (!context || !first)
        return;
    const FONTSPEC keptFont = context->fontState.font;
    SetDrawFontOfKind(kTupletNumberFontKind);
    const double r = TupletSizeRatio();
    // Half a staff space at the entry size: a staffSpace of 1536 is 24 VVPU and gives 12, so the
    // stem allowance of 7 half spaces below is 84.
    const int32_t halfSpace = TupletRound(double(TupletRound(double(first->staffSpace) / 64.0)) * r) / 2;
    for (int32_t t = 0; t < tuplets.GetCount(); ++t) {
        // A reference, because the beam group and report flag must stay in the frame's list.
        TupletRec& rec = tuplets.GetItems()[t];
        if (rec.firstEntry != index)
            continue;
        if (group) {
            // Copied into the record, so the later pass does not depend on the caller's group
            // still existing.
            rec.beamGroup = *group;
            rec.beamGroupValid = 1;
        } else {
            rec.beamGroupValid = 0;
        }
        rec.report = report ? 1 : 0;
        // Skipped only after the record has been filled in.
        if (IsFrameLevelTuplet(rec.def))
            continue;
        const bool split = (first->flags & kEntryStemSides) != 0;
        const bool up = (first->flags & kEntryStemUp) != 0;
        int32_t refY;
        // Starts from the lowest note and leaves room for a stem when one points down; the other
        // case mirrors this above the highest note. Stems on both sides count for either.
        if (rec.def.flag & kTupletReferenceBelow)
            refY = TupletLowestNote(*first) - ((!up || split) ? 7 * halfSpace : 0);
        else
            refY = TupletHighestNote(*first) + ((up || split) ? 7 * halfSpace : 0);
        // Null for a tuplet of a single entry, whose span then ends two noteheads right of the
        // entry's x.
        const TENTRY* last = rec.lastEntry > index ? GetEntry(rec.lastEntry) : nullptr;
        TupletDrawRequest request;
        request.def = rec.def;
        request.tupletIndex = rec.tupletNumber;
        request.referenceY = refY;
        request.startX = first->xPos;
        request.endX = (last ? last->xPos : first->xPos + noteheadWidth) + noteheadWidth;
        request.firstEntryNumber = first->entryNumber;
        request.lastEntryNumber = last ? last->entryNumber : first->entryNumber;
        request.firstElapsed = first->elapsed;
        request.system = system;
        request.staff = staff;
        request.measure = measure;
        request.stemUp = up;
        request.noteheadWidth = noteheadWidth;
        request.firstIndex = index;
        request.lastIndex = last ? rec.lastEntry : index;
        request.group = group;
        request.report = report;
        // The plain staff space, without the entry size that halfSpace includes.
        request.space = TupletRound(double(first->staffSpace) / 64.0);
        request.span = rec.actualSpan;
        DrawTuplet(request, *this);
    }
    SetDrawFont(keptFont);
}

// Draws the tuplets left out by DrawTupletsStartingAt. They are placed from entry rectangles and
// beams, so the entries' stored bounds and the tuplets' beam groups must be in place by now.
void LTGRAF::DrawFrameLevelTuplets(int16_t system, int16_t staff, int16_t measure)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || !(GetDrawFlags() & kGlobalDrawEntries))
        return;
    const FONTSPEC keptFont = context->fontState.font;
    SetDrawFontOfKind(kTupletNumberFontKind);
    const int32_t noteheadWidth = TupletRound(context->GetCachedSymbolWidth());
    for (int32_t t = 0; t < tuplets.GetCount(); ++t) {
        const TupletRec rec = tuplets.GetItems()[t];
        if (!IsFrameLevelTuplet(rec.def))
            continue;
        const TENTRY* first = GetEntry(rec.firstEntry);
        // The first entry decides for the whole tuplet: unless it is shown or greyed, nothing is
        // drawn.
        if (!first || !(first->layoutFlags & (kEntryShown | kEntryShownGreyed)))
            continue;
        if (first->notationKind == 1 && !(first->staffFlags & 0x10))
            continue;
        const float keptScaling = GlobalGState.GetFontScaling();
        int16_t size = 100;
        // The number takes the size of the first entry: a view scale of 100 and a size of 75
        // percent give a font scaling of 75.
        if (EntrySizePercent(*first, &size))
            GlobalGState.SetFontScaling(GlobalGState.viewScale * size / 100.0f, true);
        const TENTRY* last = rec.lastEntry > rec.firstEntry ? GetEntry(rec.lastEntry) : nullptr;
        TupletDrawRequest request;
        request.def = rec.def;
        request.tupletIndex = rec.tupletNumber;
        // The frame-level branch of DrawTuplet does not place anything from this value; it is just
        // passed on to the hook.
        request.referenceY = 0;
        request.startX = first->xPos;
        request.endX = (last ? last->xPos : first->xPos + noteheadWidth) + noteheadWidth;
        request.firstEntryNumber = first->entryNumber;
        request.lastEntryNumber = last ? last->entryNumber : first->entryNumber;
        request.firstElapsed = first->elapsed;
        request.system = system;
        request.staff = staff;
        request.measure = measure;
        request.stemUp = (first->flags & kEntryStemUp) != 0;
        request.noteheadWidth = noteheadWidth;
        request.firstIndex = rec.firstEntry;
        request.lastIndex = last ? rec.lastEntry : rec.firstEntry;
        // Points into the frame's list and not at the local copy `rec`, so the group handed to the
        // hook does not end with this loop step.
        request.group = rec.beamGroupValid ? &tuplets.GetItems()[t].beamGroup : nullptr;
        request.report = rec.report != 0;
        request.space = TupletRound(double(first->staffSpace) / 64.0);
        request.span = rec.actualSpan;
        DrawTuplet(request, *this);
        // Restored for each tuplet, so one tuplet's entry size does not carry over to the next.
        GlobalGState.SetFontScaling(keptScaling, true);
    }
    SetDrawFont(keptFont);
}
