// Custom-line segment paths, preset arrowheads, the measuring of a line's
// texts and the drawing of a segment path.
#include "velmar/shapes/custom_line_path.h"

#include <cmath>

#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/shapes/slur_drawing.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/text/raw_text.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"

namespace {

// The default-font entry the texts of smart shapes are set in.
constexpr int32_t kCustomLinePathTextFontEntry = 8;

// Text kinds of a custom line.
enum : int32_t {
    // These numbers go straight into GetTextRef and GetTextOffset, which read any kind outside 0
    // to 4 as kind 0, so renumbering one would quietly pick another text.
    kCustomLinePathStartText = 0,
    kCustomLinePathContText = 1,
    kCustomLinePathEndText = 2,
    kCustomLinePathCentreFull = 3,
    kCustomLinePathCentreShort = 4,
};

// Segment kind 1 holds both ends of the line, 2 only its start and 3 only its end; any other value
// holds neither and is handled as a continuation in the middle.
bool CustomLinePathHoldsStart(int32_t kind)
{
    return kind == 1 || kind == 2;
}

bool CustomLinePathHoldsEnd(int32_t kind)
{
    return kind == 1 || kind == 3;
}

// A placed text: 'rm' to its offset, 'tb' with the alignment triple, 'st'
// (the group has been opened by the caller).
void CustomLinePathPlaceText(SHAPEDEF& shape, const CustomLine& line, int32_t textKind, int32_t alignment)
{
    const TextOffset offset = line.GetTextOffset(textKind);
    shape.AddRelMoveF(float(offset.horizontal), float(offset.vertical));
    shape.AddTextBlock(kCustomLineRawTextKind, line.GetTextRef(textKind), alignment, 0, alignment);
    shape.AppendInstruction(kPathStroke, {});
}

// The outline runs from the tip to one barb, along the back edge to the other and home to the tip,
// so its steps must add up to zero: (-20, 10), (0, -20) and (20, 10) for style 1. The back
// therefore has to drop by twice barb[1]. A curved back is three steps with that same sum, as in
// style 3, where -7 - 6 - 7 makes -20.
struct PresetArrowheadForm {
    int32_t shade;
    bool penWidth;      // the smart-shape line width, else 0
    float barb[2];      // to the upper barb
    bool curvedBack;    // a curved back edge
    float back[6];      // the back edge: 'rl' (back[4..5]) or 'cv'
};

// Tip at the origin, pointing along +x; the back edge of styles 3 to 5
// curves towards the tip.
constexpr PresetArrowheadForm kPresetArrowheads[kPresetArrowheadCount] = {
    {0, false, {-20.0f, 10.0f}, false, {0, 0, 0, 0, 0.0f, -20.0f}},
    {100, true, {-20.0f, 10.0f}, false, {0, 0, 0, 0, 0.0f, -20.0f}},
    {0, false, {-20.0f, 10.0f}, true, {4.0f, -7.0f, 0.0f, -6.0f, -4.0f, -7.0f}},
    {0, false, {-100.0f, 50.0f}, true, {20.0f, -35.0f, 0.0f, -30.0f, -20.0f, -35.0f}},
    {0, false, {-60.0f, 30.0f}, true, {12.0f, -21.0f, 0.0f, -18.0f, -12.0f, -21.0f}},
};

}  // namespace

// Returns the width AppendCustomLinePath gives to hooks, which set their own pen. A character line
// has only a font, so its hooks take the smart-shape line width. A type not listed here is drawn
// as a solid line.
int32_t AppendCustomLinePen(SHAPEDEF& shape, const CustomLine& line)
{
    switch (line.lineType) {
    case kCustomLineDashed: {
        const DashedLineInfo dashed = line.GetDashed();
        shape.AddLineWidthF(float(dashed.width));
        // Dash and gap are divided by 64 here, so a stored 96 becomes 1.5, whereas the width above
        // goes on undivided.
        shape.AddDashF(float(dashed.dashLength) / 64.0f, float(dashed.dashGap) / 64.0f);
        return dashed.width;
    }
    case kCustomLineCharacter: {
        const CharacterLineInfo character = line.GetCharacter();
        shape.AddSetFont(character.fontId, character.fontSize, character.fontEffects);
        return SmartShapeLineWidth;
    }
    default:
        shape.AddLineWidthF(float(line.GetSolidWidth()));
        return line.GetSolidWidth();
    }
}

// An end the segment does not hold is dropped, so a line broken into several segments shows its
// arrowheads only at its true ends. Hooks are dropped too, because AppendCustomLinePath strokes
// them itself. When neither end is left, nothing is appended.
void AppendCustomLineEnds(SHAPEDEF& shape, const CustomLine& line, bool holdsStart, bool holdsEnd)
{
    uint16_t startStyle = line.GetEndPointStyle(true);
    uint16_t endStyle = line.GetEndPointStyle(false);
    int32_t startData = line.GetEndPointData(true);
    int32_t endData = line.GetEndPointData(false);
    if (!holdsStart || startStyle == kCustomLineEndHook) {
        startStyle = kCustomLineEndNone;
        startData = 0;
    }
    if (!holdsEnd || endStyle == kCustomLineEndHook) {
        endStyle = kCustomLineEndNone;
        endData = 0;
    }
    if (startStyle == kCustomLineEndNone && endStyle == kCustomLineEndNone)
        return;
    // Start style in the low half of the first word, end style in the high.
    const int32_t record[3] = {int32_t(uint32_t(startStyle) | (uint32_t(endStyle) << 16)), startData, endData};
    // A preset arrow (1) at the start and a shape arrow (2) at the end pack into 1 + 2 * 65536 =
    // 131073.
    shape.AddLineEnds(record);
}

// Turns the given ends p and q into the ends of the drawn stroke, first clearing the texts whose
// flags ask for it and then applying the line's own adjustments. With p.x = 100, a start text 40
// wide and lineAdjustStartHoriz = 6, the stroke starts at 146. A segment without the line's end
// keeps q.x. Either result pointer may be null.
void AdjustCustomLineEnds(EPOINT* s, EPOINT* e, const EPOINT& p, const EPOINT& q, int32_t kind,
                          const CustomLine& line)
{
    const bool holdsStart = CustomLinePathHoldsStart(kind);
    const bool holdsEnd = CustomLinePathHoldsEnd(kind);
    EPOINT start = p;
    EPOINT end = q;
    const int32_t leftKind = holdsStart ? kCustomLinePathStartText : kCustomLinePathContText;
    const uint16_t leftId = line.GetTextRef(leftKind);
    const int16_t leftFlag = holdsStart ? kCustomLineAfterStartText : kCustomLineAfterContText;
    if (leftId != 0 && (line.flag & leftFlag) != 0) {
        const int32_t width = GetRawTextWidth(kCustomLineRawTextKind, leftId);
        // A width of -1 means the text could not be measured; adding it would shift the end by one
        // unit the wrong way.
        if (width != -1)
            start.x += width;
    }
    const uint16_t endId = line.GetTextRef(kCustomLinePathEndText);
    if (holdsEnd && endId != 0 && (line.flag & kCustomLineBeforeEndText) != 0) {
        const int32_t width = GetRawTextWidth(kCustomLineRawTextKind, endId);
        if (width != -1)
            end.x -= width;
    }
    // Both ends follow the start's vertical adjustment.
    start.y += line.lineAdjustStartVert;
    end.y += line.lineAdjustStartVert;
    start.x += holdsStart ? line.lineAdjustStartHoriz : line.lineAdjustContinueHoriz;
    if (holdsEnd)
        end.x += line.lineAdjustEndHoriz;
    if (s)
        *s = start;
    if (e)
        *e = end;
}

// Tries the full text before the short one and answers with the text kind. For a length of 100, a
// full text 120 wide and a short one 60 wide give kind 4; a text exactly 100 wide still fits. The
// answer -1 means that no centre text is drawn.
int32_t ChooseCenterText(int32_t length, uint16_t full, uint16_t abbreviated)
{
    const auto fits = [length](uint16_t id) {
        if (id == 0)
            return false;
        const int32_t width = GetRawTextWidth(kCustomLineRawTextKind, id);
        return width != -1 && width <= length;
    };
    if (fits(full))
        return kCustomLinePathCentreFull;
    if (fits(abbreviated))
        return kCustomLinePathCentreShort;
    return -1;
}

// Lays the text out in the default smart-shape font and takes the width of its bounds. The answer
// -1 covers a missing entry, a null string and a failed layout, so callers test for it before they
// calculate with the width.
int32_t GetRawTextWidth(uint16_t kind, uint16_t id)
{
    const char* text = nullptr;
    RawTextCacheEntry* entry = LockRawTextString(kind, id, &text);
    if (!entry)
        return -1;
    int32_t width = -1;
    if (text) {
        FONTSPEC font{};
        font.SetFromDefault(kCustomLinePathTextFontEntry);
        ALIGNED_TEXT_BLOCK block;
        if (block.SetTextAndFrame(text, 0, 0, kAnchorCentreX, kAnchorTop, font, kTextAlignCentre, 0)) {
            ERECT bounds{};
            block.GetTextBounds(bounds);
            width = bounds.right - bounds.left;
        }
    }
    // Every path that took the lock comes through here, also after a failed layout; a return added
    // above would leave the entry locked.
    UnlockRawText(entry);
    return width;
}

// Positions in the path are relative to p. The stroke and its hooks use the adjusted ends s and e,
// while the texts are placed from p and q, so moving the line clear of a text does not move the
// text with it.
void AppendCustomLinePath(SHAPEDEF& shape, const EPOINT& p, const EPOINT& qGiven, int32_t kind,
                          const float scales[2], const CustomLine& line, bool level)
{
    EPOINT q = qGiven;
    if (level)
        q.y = p.y;
    double length = std::hypot(double(q.x) - double(p.x), double(q.y) - double(p.y));
    // The length only decides which centre text fits, and is taken between the unadjusted ends.
    // The negated comparison turns a NaN into 1 as well.
    if (!(length > 1.0))
        length = 1.0;
    const bool holdsStart = CustomLinePathHoldsStart(kind);
    const bool holdsEnd = CustomLinePathHoldsEnd(kind);

    shape.AppendGroupAtF(kPathStartGroup, 0.0f, 0.0f, 0);
    shape.AppendPlainGroup();
    const int32_t hookWidth = AppendCustomLinePen(shape, line);
    AppendCustomLineEnds(shape, line, holdsStart, holdsEnd);

    EPOINT s{}, e{};
    AdjustCustomLineEnds(&s, &e, p, q, kind, line);

    // The angle on the page: the vertical run in the staff's proportions.
    const double dx = double(e.x) - double(s.x);
    double dy = double(e.y) - double(s.y);
    // The angle has to match what is seen when the axes are scaled differently: with scales 1.0
    // and 0.5 a rise of 40 counts as 20. Null scales or a zero horizontal scale leave the rise as
    // it is.
    if (scales && scales[0] != 0.0f)
        dy = double(RoundHalfAwayToInt32(dy * double(scales[1]) / double(scales[0])));
    EANGLE angle;
    angle.SetFromVectorD(dy, dx);

    if (s.x != p.x || s.y != p.y)
        shape.AddRelMoveF(float(s.x - p.x), float(s.y - p.y));
    if (line.lineType == kCustomLineCharacter) {
        const CharacterLineInfo character = line.GetCharacter();
        shape.AddCharLine(float(e.x - s.x), float(e.y - s.y), 0.0f, character.baselineAdjust,
                          int32_t(int8_t(character.character)));
    } else {
        shape.AddRelLineF(float(e.x - s.x), float(e.y - s.y));
    }
    if (e.x != q.x || e.y != q.y)
        shape.AddRelMoveF(float(e.x - q.x), float(e.y - q.y));
    shape.AppendInstruction(kPathStroke, {});

    // Hooks: their own stroked groups, turned with the line; positive data
    // draws the hook upwards in the line's frame.
    const auto hook = [&](bool start) {
        if (line.GetEndPointStyle(start) != kCustomLineEndHook || !(start ? holdsStart : holdsEnd))
            return;
        const EPOINT& at = start ? s : e;
        shape.AppendGroupAtF(kPathStartObject, float(at.x - p.x), float(at.y - p.y), angle.GetRaw());
        shape.AddLineWidthF(float(hookWidth));
        if (line.lineType == kCustomLineDashed)
            shape.AddDashF(0.0f, 0.0f);
        // The group is already turned, so a purely vertical step stands square to the line. End
        // data of 1152 gives a hook 18 long, and negative data points it the other way.
        shape.AddRelLineF(0.0f, float(line.GetEndPointData(start)) / 64.0f);
        shape.AppendInstruction(kPathStroke, {});
    };
    hook(true);
    hook(false);
    shape.AppendInstruction(kPathEndGroup, {});

    // The left text and the end text stay level; the centre text turns
    // with the line.
    const int32_t leftKind = holdsStart ? kCustomLinePathStartText : kCustomLinePathContText;
    if (line.GetTextRef(leftKind) != 0) {
        shape.AppendPlainGroup();
        CustomLinePathPlaceText(shape, line, leftKind, kTextAlignLeft);
    }
    if (holdsEnd && line.GetTextRef(kCustomLinePathEndText) != 0) {
        shape.AppendGroupAtF(kPathStartObject, float(q.x - p.x), float(q.y - p.y), 0);
        CustomLinePathPlaceText(shape, line, kCustomLinePathEndText, kTextAlignRight);
    }
    const uint16_t full = line.GetTextRef(kCustomLinePathCentreFull);
    const uint16_t abbreviated = line.GetTextRef(kCustomLinePathCentreShort);
    if (full != 0 || abbreviated != 0) {
        const int32_t centre = ChooseCenterText(RoundHalfAwayToInt32(length), full, abbreviated);
        if (centre != -1) {
            // The group opens halfway between the unadjusted ends: p at (100, 50) and q at (300,
            // 90) put it at (100, 20) from p.
            shape.AppendGroupAtF(kPathStartObject, float(q.x - p.x) / 2.0f, float(q.y - p.y) / 2.0f,
                                 angle.GetRaw());
            CustomLinePathPlaceText(shape, line, centre, kTextAlignCentre);
        }
    }
    shape.AppendEnd();
}

// Styles count from 1, hence the style - 1 in the table lookup. The shape is cleared before the
// style is checked, so a false answer leaves it without its former contents.
bool BuildPresetArrowhead(SHAPEDEF& shape, uint32_t style, float x, float y, EANGLE angle)
{
    shape.ClearLists();
    shape.SetFloatData(true);
    if (style < 1 || style > kPresetArrowheadCount)
        return false;
    const PresetArrowheadForm& form = kPresetArrowheads[style - 1];
    shape.AppendGroupAtF(kPathStartGroup, x, y, angle.GetRaw());
    shape.AppendPlainGroup();
    shape.AddShade(form.shade);
    shape.AddLineWidthF(form.penWidth ? float(SmartShapeLineWidth) : 0.0f);
    shape.AddRelMoveF(0.0f, 0.0f);
    shape.AddRelLineF(form.barb[0], form.barb[1]);
    if (form.curvedBack)
        shape.AddCurveF(form.back[0], form.back[1], form.back[2], form.back[3], form.back[4], form.back[5]);
    else
        shape.AddRelLineF(form.back[4], form.back[5]);
    shape.AddRelLineF(-form.barb[0], form.barb[1]);
    shape.AddClosePath();
    shape.AppendInstruction(kPathFill, {});
    shape.AppendInstruction(kPathEndGroup, {});
    shape.AppendEnd();
    return true;
}

// The scales are captured before the three calls that change them and the colour before
// SetElementColor; read any later, the segment's own settings would be put back. `scales` must
// point at two values, the second of which also scales the fonts.
bool DrawSegmentPath(SHAPEDEF& shape, const EPOINT& position, const float scales[2], uint8_t draw, bool hidden,
                     bool differs)
{
    GSTATE_SCALES kept;
    kept.CaptureCurrent();
    GlobalGState.SetScale(scales[1], false, true);
    GlobalGState.SetFontScaling(scales[1], false);
    GlobalGState.SetScaleXY(scales[0], scales[1], true, false);
    COLORREF keptColour = 0;
    GetDrawColor(&keptColour);
    SetElementColor(kSmartShapeElementColour, hidden, differs ? 1 : 0);
    shape.Draw(position.x, position.y, draw != 0);
    SetDrawColor(keptColour);
    return kept.ApplyTo(GlobalGState);
}
