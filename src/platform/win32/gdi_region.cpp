// Regions: sets of whole pixels kept as disjoint rectangles in bands, and
// the region calls on them. Every region is kept in one canonical form (bands
// from top to bottom, each band's rectangles from left to right, touching
// rectangles of a band joined, equal neighbouring bands joined), so that two
// regions of the same area hold the same list and EqualRgn compares lists.
#include "win32/gdi_internal.h"

#include <algorithm>
#include <utility>

namespace stvgdi {

namespace {

// A half-open span [left, right). The defaulted == lets CombineRects compare two whole bands with
// one test.
struct Interval {
    LONG left;
    LONG right;
    bool operator==(const Interval&) const = default;
};

// The x intervals of the rectangles that cover the band [top, bottom).
std::vector<Interval> BandOf(const std::vector<RECT>& rects, LONG top, LONG bottom)
{
    // A rectangle counts only when it spans the whole band. CombineRects cuts at every top and
    // bottom edge, so a rectangle either covers a band fully or misses it; with a coarser cut,
    // partly covering rectangles would be lost.
    std::vector<Interval> band;
    for (const RECT& r : rects)
        if (r.top <= top && r.bottom >= bottom)
            band.push_back({r.left, r.right});
    std::sort(band.begin(), band.end(), [](const Interval& a, const Interval& b) { return a.left < b.left; });
    return band;
}

// The right edge lies outside, so of the touching spans [0, 5) and [5, 9) only the second covers x
// = 5.
bool Covers(const std::vector<Interval>& band, LONG x)
{
    for (const Interval& i : band)
        if (x >= i.left && x < i.right)
            return true;
    return false;
}

// Decides from membership in the two operands whether a piece belongs to the result. A mode
// without a case of its own keeps the area of the first operand.
bool Keep(int mode, bool inA, bool inB)
{
    switch (mode) {
    case RGN_AND:
        return inA && inB;
    case RGN_OR:
        return inA || inB;
    case RGN_XOR:
        return inA != inB;
    case RGN_DIFF:
        return inA && !inB;
    default:
        return inA;
    }
}

// Cuts the x axis at every edge of both bands. Membership cannot change between neighbouring cuts,
// so testing the left end of a piece settles all of it. With a = [0, 10), b = [4, 6) and RGN_DIFF
// the cuts are 0, 4, 6, 10, and the result is [0, 4) and [6, 10).
std::vector<Interval> CombineBands(const std::vector<Interval>& a, const std::vector<Interval>& b, int mode)
{
    std::vector<LONG> xs;
    for (const auto* band : {&a, &b})
        for (const Interval& i : *band) {
            xs.push_back(i.left);
            xs.push_back(i.right);
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Interval> out;
    // Written as k + 1 < size() because size() - 1 would wrap around for two empty bands.
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        if (!Keep(mode, Covers(a, xs[k]), Covers(b, xs[k])))
            continue;
        // Joins a kept piece to the one it touches: RGN_OR of [0, 4) and [4, 9) must give the
        // single span [0, 9), or equal areas could have different lists.
        if (!out.empty() && out.back().right == xs[k])
            out.back().right = xs[k + 1];
        else
            out.push_back({xs[k], xs[k + 1]});
    }
    return out;
}

RegionObject* FindRegion(HRGN handle)
{
    return FindAs<RegionObject>(handle, Kind::Region);
}

// Reversed edges are swapped, not rejected. Equal edges stay equal, and RectsOf then turns the
// rectangle into an empty list.
RECT Ordered(int left, int top, int right, int bottom)
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

// Does for y what CombineBands does for x, then stacks the resulting bands. The inputs are only
// read and the result is a new list, so a caller may assign it back to one of the operands.
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode)
{
    std::vector<LONG> ys;
    for (const auto* rects : {&a, &b})
        for (const RECT& r : *rects) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<RECT> out;
    std::vector<Interval> previous;
    // Read only while previous holds a band, so this starting value never takes part in a
    // decision.
    LONG previousBottom = 0;
    size_t previousStart = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        LONG top = ys[k], bottom = ys[k + 1];
        // A copy is an OR with an empty band, which brings the first operand into canonical form.
        // The edges of b still cut the y axis, but the equal bands this makes are joined again
        // below.
        std::vector<Interval> band =
            mode == RGN_COPY ? CombineBands(BandOf(a, top, bottom), {}, RGN_OR)
                             : CombineBands(BandOf(a, top, bottom), BandOf(b, top, bottom), mode);
        // A gap ends the run, so equal bands above and below it stay separate rectangles.
        if (band.empty()) {
            previous.clear();
            continue;
        }
        // For (0, 0, 10, 5) OR (0, 5, 10, 8) the cuts are 0, 5, 8 and both bands are [0, 10). The
        // second adds no rectangle but moves the first one's bottom from 5 to 8.
        if (!previous.empty() && previousBottom == top && band == previous) {
            // The same band again just below: the rectangles grow down.
            for (size_t i = previousStart; i < out.size(); ++i)
                out[i].bottom = bottom;
        } else {
            // Marks where this band's rectangles begin in out, so that a later equal band can
            // lengthen exactly these.
            previousStart = out.size();
            for (const Interval& i : band)
                out.push_back({i.left, top, i.right, bottom});
            previous = std::move(band);
        }
        previousBottom = bottom;
    }
    return out;
}

std::vector<RECT> RectsOf(const RECT& rect)
{
    // An empty area is an empty list, never a rectangle without pixels; ComplexityOf counts on
    // this when it judges by the number of rectangles.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return {};
    return {rect};
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    // The four-iterator form also compares the lengths. Equal lists mean equal areas only because
    // both are canonical.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& x, const RECT& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    });
}

RECT BoxOf(const std::vector<RECT>& rects)
{
    // Needed before front(), which must not be called on an empty list.
    if (rects.empty())
        return {0, 0, 0, 0};
    RECT box = rects.front();
    for (const RECT& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

int ComplexityOf(const std::vector<RECT>& rects)
{
    // In canonical form a rectangular area is always one entry, so the count alone tells simple
    // from complex.
    return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool RectsContain(const std::vector<RECT>& rects, long long x, long long y)
{
    for (const RECT& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

// An empty list still sets clipped: a clip region without pixels differs from having no clip
// region. The box must be taken before the list is moved away.
void SetClipRects(DcState& state, std::vector<RECT> rects)
{
    state.clipped = true;
    state.clip = BoxOf(rects);
    state.clipRects = std::move(rects);
}

// Without a clip region the drawable bounds stand in, which gives ExtSelectClipRgn a first operand
// for modes such as RGN_DIFF.
std::vector<RECT> ClipRectsOf(const DcObject& dc)
{
    if (dc.state.clipped)
        return dc.state.clipRects;
    RECT whole = DrawableBounds(dc);
    return RectsOf(whole);
}

HRGN NewRegion(std::vector<RECT> rects)
{
    auto region = std::make_unique<RegionObject>();
    region->rects = std::move(rects);
    return static_cast<HRGN>(Insert(std::move(region)));
}

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom)
{
    std::lock_guard lock(Lock());
    // A rectangle without area still gets a handle, to an empty region. Corners (10, 10) and (0,
    // 0) give the region (0, 0, 10, 10).
    return NewRegion(RectsOf(Ordered(left, top, right, bottom)));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL WINAPI SetRectRgn(HRGN handle, int left, int top, int right, int bottom)
{
    std::lock_guard lock(Lock());
    RegionObject* region = FindRegion(handle);
    if (!region)
        return FALSE;
    region->rects = RectsOf(Ordered(left, top, right, bottom));
    return TRUE;
}

int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode)
{
    std::lock_guard lock(Lock());
    RegionObject* to = FindRegion(dest);
    RegionObject* a = FindRegion(source1);
    // RGN_COPY ignores source2, so a null handle there is no error; b is set to a only to pass the
    // check below.
    RegionObject* b = mode == RGN_COPY ? a : FindRegion(source2);
    if (!to || !a || !b || mode < RGN_AND || mode > RGN_COPY)
        return RGN_ERROR;
    // dest may be the same region as a source, since the new list is complete before it replaces
    // the old one.
    to->rects = CombineRects(a->rects, b->rects, mode);
    return ComplexityOf(to->rects);
}

BOOL WINAPI EqualRgn(HRGN region1, HRGN region2)
{
    std::lock_guard lock(Lock());
    RegionObject* a = FindRegion(region1);
    RegionObject* b = FindRegion(region2);
    if (!a || !b)
        return RGN_ERROR;
    return SameRects(a->rects, b->rects);
}

int WINAPI GetRgnBox(HRGN handle, LPRECT rect)
{
    std::lock_guard lock(Lock());
    RegionObject* region = FindRegion(handle);
    if (!region || !rect)
        return RGN_ERROR;
    *rect = BoxOf(region->rects);
    return ComplexityOf(region->rects);
}

int WINAPI OffsetRgn(HRGN handle, int x, int y)
{
    std::lock_guard lock(Lock());
    RegionObject* region = FindRegion(handle);
    if (!region)
        return RGN_ERROR;
    // Moving every rectangle by the same amount keeps bands, order and gaps, so the list needs no
    // recombining.
    for (RECT& r : region->rects)
        r = {r.left + x, r.top + y, r.right + x, r.bottom + y};
    return ComplexityOf(region->rects);
}

BOOL WINAPI PtInRegion(HRGN handle, int x, int y)
{
    std::lock_guard lock(Lock());
    RegionObject* region = FindRegion(handle);
    return region && RectsContain(region->rects, x, y);
}

int WINAPI GetClipRgn(HDC handle, HRGN region)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    RegionObject* to = FindRegion(region);
    // -1 reports a bad handle, 0 that no clip region is set, with the target left as it was, and 1
    // that the clip was copied.
    if (!dc || !to)
        return -1;
    if (!dc->state.clipped)
        return 0;
    to->rects = dc->state.clipRects;
    return 1;
}

int WINAPI ExtSelectClipRgn(HDC handle, HRGN region, int mode)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || mode < RGN_AND || mode > RGN_COPY)
        return RGN_ERROR;
    // A null region removes the clip, which only RGN_COPY allows. The box in state.clip is left
    // alone, so it has meaning only while clipped is true.
    if (!region) {
        if (mode != RGN_COPY)
            return RGN_ERROR;
        dc->state.clipped = false;
        dc->state.clipRects.clear();
        return SIMPLEREGION;
    }
    RegionObject* from = FindRegion(region);
    if (!from)
        return RGN_ERROR;
    // The current clip is the first operand, so RGN_DIFF takes the region out of it. Unlike in
    // IntersectClipRect, the viewport origin is not added to the region.
    std::vector<RECT> rects = mode == RGN_COPY ? from->rects : CombineRects(ClipRectsOf(*dc), from->rects, mode);
    SetClipRects(dc->state, std::move(rects));
    return ComplexityOf(dc->state.clipRects);
}

int WINAPI SelectClipRgn(HDC dc, HRGN region)
{
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int WINAPI IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return RGN_ERROR;
    // Far beyond any surface; keeps the arithmetic on the edges in range.
    auto clamp = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, -0x40000000LL, 0x40000000LL)); };
    // The viewport origin is added to each edge. Adding 0LL first makes the sum 64 bits wide: left
    // = 0x7FFFFFFF with an origin of 10 does not overflow and is then clamped to 0x40000000.
    const POINT& o = dc->state.viewportOrg;
    RECT rect = Ordered(clamp(left + 0LL + o.x), clamp(top + 0LL + o.y), clamp(right + 0LL + o.x),
                        clamp(bottom + 0LL + o.y));
    std::vector<RECT> rects = RectsOf(rect);
    // Without a clip region the rectangle itself becomes the clip, and is not cut to the drawable
    // bounds.
    if (dc->state.clipped)
        rects = CombineRects(dc->state.clipRects, rects, RGN_AND);
    SetClipRects(dc->state, std::move(rects));
    return ComplexityOf(dc->state.clipRects);
}

int WINAPI GetClipBox(HDC handle, LPRECT rect)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || !rect)
        return RGN_ERROR;
    RECT box = DrawableBounds(*dc);
    // Reverses the shift of IntersectClipRect: with an origin of 10, edges 0 and 100 are reported
    // as -10 and 90. The box is written even when it is empty.
    const POINT& o = dc->state.viewportOrg;
    *rect = {box.left - o.x, box.top - o.y, box.right - o.x, box.bottom - o.y};
    if (box.right <= box.left || box.bottom <= box.top)
        return NULLREGION;
    return dc->state.clipped && dc->state.clipRects.size() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

BOOL WINAPI FillRgn(HDC handle, HRGN region, HBRUSH brush)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    RegionObject* from = FindRegion(region);
    BrushObject* fill = FindAs<BrushObject>(brush, Kind::Brush);
    if (!dc || !from || !fill)
        return FALSE;
    // A brush that is not solid paints nothing here, and the call still succeeds.
    if (fill->brush.lbStyle != BS_SOLID)
        return TRUE;
    for (const RECT& r : from->rects)
        FillDeviceRect(*dc, r, fill->brush.lbColor);
    return TRUE;
}

BOOL WINAPI InvertRgn(HDC handle, HRGN region)
{
    // The list is copied under the lock and used after its release, so InvertRect runs without the
    // lock held here, and a change to the region meanwhile cannot disturb the loop. The rectangles
    // must be disjoint, as a pixel inverted twice would be back at its old colour.
    std::vector<RECT> rects;
    {
        std::lock_guard lock(Lock());
        RegionObject* from = FindRegion(region);
        if (!FindDc(handle) || !from)
            return FALSE;
        rects = from->rects;
    }
    for (const RECT& r : rects)
        if (!InvertRect(handle, &r))
            return FALSE;
    return TRUE;
}

}  // extern "C"
