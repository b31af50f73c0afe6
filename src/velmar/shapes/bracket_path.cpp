/*
 * Turns a bracket kind and its vertical extent into path instructions appended to a SHAPEDEF.
 * BuildBracketPath switches on the kind: the straight and curved forms are written directly with
 * integer data, while braces go through Brace, which scales the geometry and has BraceHalf write
 * two filled outlines inside one group. Mirrored kinds share their partner's code with a direction
 * factor of -1. The shape's floatData is both input and shared state: its entry value decides
 * whether brace points are rounded, the drawing branches overwrite it, and it is restored at the
 * end.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "velmar/options/bracket_name_options.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"

namespace {

// Bracket kinds.
enum : int32_t {
    // These numbers are written into the shape as the data of kPathBracket, so renumbering a kind
    // changes the path data.
    kThickLine = 1,
    kStraightHooks = 2,
    kBrace = 3,
    kStraightHooksMirrored = 4,
    kBraceMirrored = 5,
    kCurvedHooks = 6,
    kCurvedHooksMirrored = 7,
    kThinSquare = 8,
    kThinSquareMirrored = 9,
};

// The full brace stands this high; lower braces shrink in proportion.
constexpr double kFullBraceHeight = 360.0;
// 768 / 64 = 12, the width given to the thick line's start box.
constexpr int32_t kThickLineWidth = 768;  // 1/64 VVPU
constexpr int32_t kBoxUnit = 1000;

int32_t Direction(int32_t kind)
{
    const bool mirrored = kind == kStraightHooksMirrored || kind == kBraceMirrored || kind == kCurvedHooksMirrored ||
                          kind == kThinSquareMirrored;
    return mirrored ? -1 : 1;
}

// 'so' with integer data: the empty box of a new shape.
void StartObject(SHAPEDEF& shape, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The four limits start inside out (INT_MAX against INT_MIN), so they enclose nothing until
    // real points replace them.
    shape.AppendInstruction(kPathStartObject,
                            {x, y, INT_MAX, INT_MIN, INT_MIN, INT_MAX, kBoxUnit, kBoxUnit, 0, width, height});
}

void StartF(SHAPEDEF& shape, uint16_t tag, float x, float y, float width, float height)
{
    shape.AppendInstructionF(tag, {x, y, float(INT_MAX), float(INT_MIN), float(INT_MIN), float(INT_MAX),
                                   float(kBoxUnit), float(kBoxUnit), 0.0f, width, height});
}

struct Pt {
    double x;
    double y;
};

double Round(double value)
{
    return double(RoundHalfAwayToInt32(value));
}

// The points the path uses: whole numbers when the shape was built with
// instruction flag 0.
void Settle(Pt* points, int32_t count, bool whole)
{
    if (!whole)
        return;
    // Rounding the points rather than the steps between them keeps errors from adding up: 0, 0.4,
    // 0.8 become 0, 0, 1, while two rounded steps of 0.4 would never leave 0.
    for (int32_t i = 0; i < count; ++i)
        points[i] = Pt{Round(points[i].x), Round(points[i].y)};
}

// Each pair is relative to the point before it, not to `a`. The pen must already stand at `a`,
// which is not written.
void CurveThrough(SHAPEDEF& shape, const Pt& a, const Pt& b, const Pt& c, const Pt& d)
{
    shape.AppendInstructionF(kPathRelCurve, {float(b.x - a.x), float(b.y - a.y), float(c.x - b.x), float(c.y - b.y),
                                             float(d.x - c.x), float(d.y - c.y)});
}

// One half of the brace, from its end at `endY` to the middle; `side` is
// +1 for the upper half (curves run down from the end), -1 for the lower.
void BraceHalf(SHAPEDEF& shape, int32_t kind, int32_t x, int32_t endY, int32_t mid, double scale, double x0,
               double r48, int32_t u, int32_t side, double width, const BraceShapeParams& params, bool whole)
{
    // Entries 1 to 4 shift the outer control points, 5 to 8 set the inner ones off from them, 9 is
    // the horizontal gap at the middle and 10 the vertical gap at the end.
    const float* p = params.p;
    const Pt outer[4] = {
        {double(x), double(endY)},
        {x - r48 + p[1] * scale, endY - side * (48.0 + p[2])},
        {x0 + r48 + p[3] * scale, mid + side * (24.0 + p[4])},
        {x0, double(mid)},
    };
    // A separate copy is rounded, because the inner curve is derived from the unrounded outer
    // points below.
    Pt used[4] = {outer[0], outer[1], outer[2], outer[3]};
    Settle(used, 4, whole);
    StartF(shape, kPathStartObject, float(used[0].x), float(used[0].y), float(width), float(side * (endY - mid)));
    // The kind is recorded once per brace, in the upper half, which is written first.
    if (side > 0)
        shape.AppendInstruction(kPathBracket, {kind});
    CurveThrough(shape, used[0], used[1], used[2], used[3]);
    shape.AppendInstructionF(kPathRelLine, {float(u * p[9]), 0.0f});
    Pt inner[4] = {outer[0], outer[1], outer[2], outer[3]};
    inner[0].y -= side * p[10];
    inner[1].x += u * p[5] * scale;
    inner[1].y += side * u * p[6] * scale;
    inner[2].x += u * p[7] * scale;
    inner[2].y += side * u * p[8] * scale;
    inner[3].x += u * p[9];
    Settle(inner, 4, whole);
    // The inner curve runs back from the middle to the end; closing the path then joins it to the
    // starting point.
    CurveThrough(shape, inner[3], inner[2], inner[1], inner[0]);
    shape.AppendInstruction(kPathClosePath, {});
    shape.AppendInstruction(kPathFill, {});
}

void Brace(SHAPEDEF& shape, int32_t kind, int32_t top, int32_t bottom, int32_t x, int32_t u,
           const BraceShapeParams& params, bool whole)
{
    const int32_t h = top - bottom;
    const double scale = std::min(std::abs(double(h)) / kFullBraceHeight, 1.0);
    // Integer division drops a half: top 0 and bottom -361 give -180, so the halves are 180 and
    // 181 high.
    const int32_t mid = (top + bottom) / 2;
    const double tip = Round(scale * params.p[0]);
    const double x0 = x - u * tip;
    // The direction is already in r48 (24 or -24 at half scale), so later lines use it without u.
    const double r48 = Round(u * 48.0 * scale);
    // The width of the upper outer curve's four points, unrounded.
    const double xs[4] = {double(x), x - r48 + params.p[1] * scale, x0 + r48 + params.p[3] * scale, x0};
    const double width = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);

    shape.SetFloatData(true);
    StartF(shape, kPathStartGroup, 0.0f, 0.0f, float(width), float(h));
    BraceHalf(shape, kind, x, top, mid, scale, x0, r48, u, +1, width, params, whole);
    BraceHalf(shape, kind, x, bottom, mid, scale, x0, r48, u, -1, width, params, whole);
    shape.AppendInstruction(kPathEndGroup, {});
}

}  // namespace

void SHAPEDEF::AppendBracket(int32_t kind, int32_t top, int32_t bottom, int32_t x)
{
    BuildBracketPath(kind, top, bottom, x, DocBraceShapeParams);
}

void SHAPEDEF::BuildBracketPath(int32_t kind, int32_t top, int32_t bottom, int32_t x,
                                const BraceShapeParams& params)
{
    const int32_t h = top - bottom;
    const int32_t u = Direction(kind);
    // Must be read before the switch, since Brace and the other branches change floatData.
    const uint8_t entryFlag = floatData;
    switch (kind) {
    case kThickLine:
        SetFloatData(false);
        StartObject(*this, x, top, 12, h);
        AppendInstruction(kPathBracket, {kind});
        AppendInstruction(kPathLineWidth, {kThickLineWidth});
        AppendInstruction(kPathRelLine, {0, -h});
        AppendInstruction(kPathStroke, {});
        break;
    case kStraightHooks:
    case kStraightHooksMirrored:
        SetFloatData(false);
        // For the unmirrored kind the bar runs from x - 3 to x + 6, and the hooks reach x + 24, 12
        // above top and 12 below bottom; hence the box width of 27 and the extra height of 24.
        StartObject(*this, x - 3 * u, top, 27, h + 24);
        AppendInstruction(kPathBracket, {kind});
        AppendInstruction(kPathRelLine, {27 * u, 12});
        AppendInstruction(kPathRelLine, {-18 * u, -12});
        AppendInstruction(kPathRelLine, {0, -h});
        AppendInstruction(kPathRelLine, {18 * u, -12});
        AppendInstruction(kPathRelLine, {-27 * u, 12});
        AppendInstruction(kPathClosePath, {});
        AppendInstruction(kPathFill, {});
        break;
    case kCurvedHooks:
    case kCurvedHooksMirrored:
        SetFloatData(false);
        StartObject(*this, x - 3 * u, top + 12, 27, h + 66);
        AppendInstruction(kPathBracket, {kind});
        AppendInstruction(kPathRelCurve, {30 * u, 0, 6 * u, 4, 8 * u, 8});
        AppendInstruction(kPathRelCurve, {-5 * u, -14, -12 * u, -4, -18 * u, 0});
        AppendInstruction(kPathRelLine, {0, -h - 12});
        AppendInstruction(kPathRelCurve, {18 * u, 0, 12 * u, -4, 5 * u, -14});
        AppendInstruction(kPathRelCurve, {-8 * u, 8, -6 * u, 4, -30 * u, 0});
        AppendInstruction(kPathClosePath, {});
        AppendInstruction(kPathFill, {});
        break;
    case kThinSquare:
    case kThinSquareMirrored: {
        SetFloatData(false);
        // An open stroke of three lines: the two arms take the staff line width and the upright
        // the barline width. Equal widths need no switching.
        const bool differ = DocBarlineWidth != DocStaffLineWidth;
        StartObject(*this, x + 24 * u, top, 24, h);
        AppendInstruction(kPathBracket, {kind});
        AppendInstruction(kPathVm, {kind == kThinSquare ? 3 : 2});
        AppendInstruction(kPathLineWidth, {DocStaffLineWidth});
        AppendInstruction(kPathRelLine, {-24 * u, 0});
        if (differ)
            AppendInstruction(kPathLineWidth, {DocBarlineWidth});
        AppendInstruction(kPathRelLine, {0, -h});
        if (differ)
            AppendInstruction(kPathLineWidth, {DocStaffLineWidth});
        AppendInstruction(kPathRelLine, {24 * u, 0});
        AppendInstruction(kPathStroke, {});
        break;
    }
    case kBrace:
    case kBraceMirrored:
        Brace(*this, kind, top, bottom, x, u, params, entryFlag == 0);
        break;
    default:
        break;
    }
    // An unknown kind also gets here, so it still appends an end instruction.
    AppendEnd();
    SetFloatData(entryFlag != 0);
}
