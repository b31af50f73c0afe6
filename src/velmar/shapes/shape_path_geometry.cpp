#include <algorithm>
#include <cfloat>
#include <climits>
#include <functional>
#include <vector>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"
#include "win32/wingdi.h"

namespace {

// Curves are followed as this many straight pieces.
constexpr int32_t kCurvePieces = 16;

struct PathPoint {
    double x;
    double y;
};

// The outline of a path as straight segments, in path order: each run of
// connected points is one run.
using PointRun = std::vector<PathPoint>;

double Word(const PATHDATA* data, int32_t count, int32_t index)
{
    if (!data || index < 0 || index >= count)
        return 0.0;
    return data[index].floatData ? double(data[index].f) : double(data[index].l);
}

// One character of a path, in the font the path set last, with its origin.
struct PathGlyph {
    FONTSPEC font;
    uint8_t character;
    double x;
    double y;
};
// Draws or measures a character; answers its advance.
using PathGlyphDrawer = std::function<double(const PathGlyph&)>;

std::vector<PointRun> Flatten(const SHAPEDEF& shape, double dx, double dy, const PathGlyphDrawer& glyphs = nullptr)
{
    FONTSPEC font{0, 0, 0};
    std::vector<PointRun> lines;
    const PATHINST* insts = shape.GetInstructions();
    const PATHDATA* data = shape.GetData();
    const int32_t words = shape.GetDataCount();
    const int32_t count = shape.CountInstructions();
    PathPoint current{dx, dy};
    PathPoint start = current;
    bool open = false;
    const auto lineTo = [&](PathPoint to) {
        if (!open) {
            lines.push_back(PointRun{current});
            open = true;
        }
        lines.back().push_back(to);
        current = to;
    };
    for (int32_t i = 0; insts && i < count; ++i) {
        const PATHINST& inst = insts[i];
        const auto v = [&](int32_t k) { return Word(data, words, inst.dataOff + k); };
        switch (inst.tag) {
        case kPathStartObject:
            current = PathPoint{dx + v(0), dy + v(1)};
            start = current;
            open = false;
            break;
        case kPathRelLine:
            lineTo(PathPoint{current.x + v(0), current.y + v(1)});
            break;
        case kPathRelCurve: {
            const PathPoint p0 = current;
            const PathPoint p1{p0.x + v(0), p0.y + v(1)};
            const PathPoint p2{p1.x + v(2), p1.y + v(3)};
            const PathPoint p3{p2.x + v(4), p2.y + v(5)};
            for (int32_t k = 1; k <= kCurvePieces; ++k) {
                const double t = double(k) / kCurvePieces;
                const double s = 1.0 - t;
                lineTo(PathPoint{s * s * s * p0.x + 3 * s * s * t * p1.x + 3 * s * t * t * p2.x + t * t * t * p3.x,
                                 s * s * s * p0.y + 3 * s * s * t * p1.y + 3 * s * t * t * p2.y + t * t * t * p3.y});
            }
            break;
        }
        case kPathClosePath:
            if (open)
                lineTo(start);
            open = false;
            current = start;
            break;
        case kPathFill:
        case kPathStroke:
            open = false;
            break;
        case kPathSetFont:
            font = FONTSPEC{int16_t(v(0)), int16_t(v(1)), uint16_t(int32_t(v(2)))};
            break;
        case kPathDrawChar:
            // Characters are not part of the outline; only a drawer sees them.
            if (glyphs) {
                const uint8_t character = uint8_t(int32_t(v(0)) & 0xFF);
                current.x += glyphs(PathGlyph{font, character, current.x, current.y});
            }
            open = false;
            break;
        default:
            break;
        }
    }
    return lines;
}

// A box in 1/64 VVPU joined to another; the empty markers count as nothing.
void ShapeGlyphBoxUnion(ERECT& into, const ERECT& box)
{
    if (box.left == INT_MAX || box.left > box.right)
        return;
    if (into.left == INT_MAX || into.left > into.right) {
        into = box;
        return;
    }
    into.left = std::min(into.left, box.left);
    into.right = std::max(into.right, box.right);
    into.top = std::max(into.top, box.top);
    into.bottom = std::min(into.bottom, box.bottom);
}

ERECT BoundsOf(const std::vector<PointRun>& lines)
{
    double left = DBL_MAX, right = -DBL_MAX, top = -DBL_MAX, bottom = DBL_MAX;
    for (const PointRun& line : lines) {
        for (const PathPoint& p : line) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
    }
    if (left > right)
        return EmptyDrawRect();
    return ERECT(RoundHalfAwayToInt32(left * 64.0), RoundHalfAwayToInt32(top * 64.0),
                 RoundHalfAwayToInt32(right * 64.0), RoundHalfAwayToInt32(bottom * 64.0));
}

// A 1/64 VVPU edge in VVPU; the empty markers stay as they are.
int32_t EdgeToVvpu(int32_t edge)
{
    if (edge == INT_MIN || edge == INT_MAX)
        return edge;
    return RoundHalfAwayToInt32(double(edge) / 64.0);
}

void StrokeOnDevice(const std::vector<PointRun>& lines)
{
    StDrawEDC device;
    HDC dc = device.GetHDC();
    if (!dc)
        return;
    const GState& state = GlobalGState;
    const auto devX = [&](double x) { return int(state.VvpuToDevXf(float(x))) + state.xDisplacement; };
    const auto devY = [&](double y) { return int(state.PageToDevYf(float(y))); };
    for (const PointRun& line : lines) {
        if (line.size() < 2)
            continue;
        MoveToEx(dc, devX(line[0].x), devY(line[0].y), nullptr);
        for (size_t k = 1; k < line.size(); ++k)
            LineTo(dc, devX(line[k].x), devY(line[k].y));
    }
}

}  // namespace

ERECT SHAPEDEF::ComputeBounds() const
{
    return BoundsOf(Flatten(*this, 0.0, 0.0));
}

int32_t SHAPEDEF::Draw(int32_t x, int32_t y, int32_t flag)
{
    // Characters go through the current context in their own font, each in a
    // frame of its own so that its box joins the shape's; measuring draws
    // nothing but gives the same boxes.
    ERECT glyphBounds = EmptyDrawRect();
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const auto drawGlyph = [&](const PathGlyph& glyph) -> double {
        if (!context || glyph.character == 0)
            return 0.0;
        const FONTSPEC saved = context->fontState.font;
        SetDrawFont(glyph.font);
        const uint8_t keptMeasureOnly = GlobalGState.measureOnly;
        if (flag == 0)
            GlobalGState.measureOnly = 1;
        DrawBounds frame;
        frame.Begin(0);
        const float after = context->DrawCharColored(glyph.character, float(glyph.x), float(glyph.y), true, 0, 0.0f);
        // Read while open: in drawing units, as the outline's box is.
        ShapeGlyphBoxUnion(glyphBounds, frame.GetRect());
        EndDrawBounds(frame, flag != 0);
        GlobalGState.measureOnly = keptMeasureOnly;
        SetDrawFont(saved);
        return double(after) - glyph.x;
    };
    const std::vector<PointRun> lines = Flatten(*this, x, y, drawGlyph);
    drawnBounds = BoundsOf(lines);
    const bool outlineEmpty = drawnBounds.left == INT_MAX;
    ShapeGlyphBoxUnion(drawnBounds, glyphBounds);
    if (outlineEmpty) {
        // Only characters: their frames have grown the drawn bounds already.
        return GetWidth();
    }
    if (flag != 0 && drawnBounds.left != INT_MAX) {
        // Fills are drawn as their outlines until the shape renderer exists.
        if (!GlobalGState.measureOnly)
            StrokeOnDevice(lines);
        GrowDrawBoundsVvpu64(drawnBounds.top, drawnBounds.left, drawnBounds.bottom, drawnBounds.right);
    }
    return GetWidth();
}

int32_t SHAPEDEF::GetWidth() const
{
    if (drawnBounds.left == INT_MAX || drawnBounds.left > drawnBounds.right)
        return 0;
    return RoundHalfAwayToInt32(double(drawnBounds.right - drawnBounds.left) / 64.0);
}

void SHAPEDEF::CollectLineHits(STVLIST<int32_t>& out, int32_t y) const
{
    for (const PointRun& line : Flatten(*this, 0.0, 0.0)) {
        for (size_t k = 1; k < line.size(); ++k) {
            const PathPoint& a = line[k - 1];
            const PathPoint& b = line[k];
            // Half-open in y, so a vertex on the line counts once.
            const bool crosses = (a.y <= y && y < b.y) || (b.y <= y && y < a.y);
            if (!crosses)
                continue;
            const double x = a.x + (double(y) - a.y) * (b.x - a.x) / (b.y - a.y);
            out.Add(RoundHalfAwayToInt32(x));
        }
    }
}

int32_t SHAPEDEF::GetSpansAtHeight(int32_t y, int32_t inset, STVLIST<int32_t>& out) const
{
    if (CountInstructions() == 0)
        return 0;
    const ERECT box = ComputeBounds();
    const int32_t top = EdgeToVvpu(box.top);
    const int32_t bottom = EdgeToVvpu(box.bottom);
    if (y > top || y <= bottom)
        return 0;
    STVLIST<int32_t> hits;
    CollectLineHits(hits, y);
    if (hits.IsEmpty())
        return 0;
    // Spans run left to right whatever way the outline was drawn.
    std::vector<int32_t> xs(hits.GetItems(), hits.GetItems() + hits.GetCount());
    std::sort(xs.begin(), xs.end());
    const int32_t d = RoundHalfAwayToInt32(double(inset) / 64.0);
    int32_t spans = 0;
    size_t i = 0;
    while (i < xs.size()) {
        const int32_t startHit = xs[i];
        size_t j = i + 1;
        while (j < xs.size() && xs[j] == startHit)
            ++j;
        // An unpaired last crossing opens no span.
        if (j >= xs.size())
            break;
        const int32_t endHit = xs[j];
        const int32_t start = startHit + d;
        const int32_t end = endHit - d;
        if (start < end) {
            out.Add(start);
            out.Add(end);
            ++spans;
        }
        i = j + 1;
        while (i < xs.size() && xs[i] == endHit)
            ++i;
    }
    return spans;
}

int32_t DrawShapeAt(ERECT* bounds, int32_t x, int32_t y, uint16_t number, int32_t flag, float horizontalPercent,
                    float verticalPercent)
{
    SHAPEDEF shape;
    if (!shape.Load(number)) {
        if (bounds)
            *bounds = ERECT(0, 0, 0, 0);
        return 0;
    }
    GState& state = GlobalGState;
    const float oldH = state.horizontalScale;
    const float oldV = state.verticalScale;
    const float newH = oldH * horizontalPercent / 100.0f;
    const float newV = oldV * verticalPercent / 100.0f;
    const bool rescale = newH > 0.0f && newV > 0.0f && (newH != oldH || newV != oldV);
    if (rescale) {
        state.SetScaleXY(newH, newV, true, false);
        x = RoundHalfAwayToInt32(double(x) * oldH / newH);
        y = RoundHalfAwayToInt32(double(y) * oldV / newV);
    }
    const int32_t width = shape.Draw(x, y, flag);
    if (rescale)
        state.SetScaleXY(oldH, oldV, true, false);
    if (bounds)
        *bounds = shape.GetDrawnBounds();
    return width;
}
