#include <algorithm>
#include <cfloat>
#include <climits>
#include <functional>
#include <vector>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shape_path_walker.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"

namespace {

// Curves are followed as this many straight pieces.
constexpr int32_t kCurvePieces = 16;

using PathPoint = DPOINT;

// The outline of a path as straight segments, in path order: each run of
// connected points is one run.
using PointRun = std::vector<PathPoint>;

// One character of a path, in the font the path set last, with its origin.
struct PathGlyph {
    FONTSPEC font;
    uint8_t character;
    double x;
    double y;
};
// Draws or measures a character; answers its advance.
using PathGlyphDrawer = std::function<double(const PathGlyph&)>;

// Collects the outline of a whole path as runs of points; characters go to
// the drawer when there is one.
class OutlineCollector : public ShapePathSink {
public:
    explicit OutlineCollector(const PathGlyphDrawer& glyphs) : glyphs(glyphs) {}

    void StartGroup(int32_t, const ShapeWalkState&) override { open = false; }
    void Move(int32_t, const DPOINT&, const DPOINT&, bool) override { open = false; }
    void Line(int32_t, const DPOINT& from, const DPOINT& to) override { LineTo(from, to); }
    void Curve(int32_t, const FBezier& curve) override
    {
        const DPOINT* p = curve.points;
        for (int32_t k = 1; k <= kCurvePieces; ++k) {
            const double t = double(k) / kCurvePieces;
            const double u = 1.0 - t;
            LineTo(p[0], PathPoint{u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x +
                                       t * t * t * p[3].x,
                                   u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y +
                                       t * t * t * p[3].y});
        }
    }
    void Close(int32_t, const DPOINT& from, const DPOINT& start, bool closes) override
    {
        if (closes && open)
            LineTo(from, start);
        open = false;
    }
    double Character(int32_t, const FONTSPEC& font, uint16_t character, const DPOINT& at) override
    {
        // Characters are not part of the outline; only a drawer sees them.
        open = false;
        if (!glyphs)
            return at.x;
        return at.x + glyphs(PathGlyph{font, uint8_t(character & 0xFF), at.x, at.y});
    }
    void EndGroup(int32_t) override { open = false; }

    std::vector<PointRun> lines;

private:
    void LineTo(const PathPoint& from, const PathPoint& to)
    {
        if (!open) {
            lines.push_back(PointRun{from});
            open = true;
        }
        lines.back().push_back(to);
    }

    PathGlyphDrawer glyphs;
    bool open = false;
};

std::vector<PointRun> Flatten(const SHAPEDEF& shape, double dx, double dy, const PathGlyphDrawer& glyphs = nullptr)
{
    ShapeWalkParams params;
    params.startObject = DPOINT{dx, dy};
    params.groupOrigin = params.startObject;
    params.groupsFromWords = true;
    params.allRevisions = true;
    OutlineCollector collector(glyphs);
    WalkShapePath(shape, 0, shape.CountInstructions(), params, collector);
    return std::move(collector.lines);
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

}  // namespace

ERECT SHAPEDEF::ComputeBounds() const
{
    return BoundsOf(Flatten(*this, 0.0, 0.0));
}

int32_t SHAPEDEF::GetWidth() const
{
    // Each side in VVPU (the empty markers kept), right minus left; a
    // definition never drawn answers 0.
    if (boundRect.left == INT_MAX || boundRect.right == INT_MIN)
        return 0;
    return EdgeToVvpu(boundRect.right) - EdgeToVvpu(boundRect.left);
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
    // The line test runs the path and keeps runner state: run it on a copy.
    SHAPEDEF probe(*this);
    STVLIST<int32_t> hits;
    probe.CollectLineHits(hits, y);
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


ERECT SHAPEDEF::GetCachedBoundsRect() const
{
    return ERECT(VvpuFrom64(boundRect.left), VvpuFrom64(boundRect.top), VvpuFrom64(boundRect.right),
                 VvpuFrom64(boundRect.bottom));
}

void SHAPEDEF::SetInstFlag(uint16_t flag)
{
    for (int32_t i = 0; i < pathInst.GetCount(); ++i)
        pathInst.GetItems()[i].flag = flag;
}
