// Regions of the vector graphics library, kept as whole device pixels with
// the region arithmetic of the GDI layer, and their exchange with GDI regions.
#include "win32/gdiplus_internal.h"

#include <algorithm>
#include <cmath>

namespace stvgdip {

namespace {

// Far beyond any surface, yet clear of overflow in the region arithmetic.
constexpr LONG kFar = 4194304;

// Zero is not a GDI region mode, so it can mark a mode with no direct equivalent. Replace and
// complement also give 0 here, but CombineRegion deals with them before asking.
int GdiModeOf(CombineMode mode)
{
    switch (mode) {
    case CombineModeIntersect:
        return RGN_AND;
    case CombineModeUnion:
        return RGN_OR;
    case CombineModeXor:
        return RGN_XOR;
    case CombineModeExclude:
        return RGN_DIFF;
    default:
        return 0;
    }
}

// Rounds up for both sides of a half-open range: edges 0.5 and 2.5 become 1 and 3, covering pixels
// 1 and 2. The clamp comes before the cast because converting a double outside LONG's range is
// undefined.
LONG Edge(double value)
{
    // A pixel belongs to the area when its centre, at whole coordinates, does.
    return static_cast<LONG>(std::clamp<double>(std::ceil(value), -kFar, kFar));
}

// The caller must hold the lock, since AddObject writes to the shared table. A null result pointer
// is refused here, so the callers need not test it.
GpStatus MakeRegion(RegionData data, GpRegion** region)
{
    if (!region)
        return InvalidParameter;
    auto object = std::make_unique<RegionObject>();
    object->data = std::move(data);
    *region = static_cast<GpRegion*>(AddObject(std::move(object)));
    return Ok;
}

RegionData FromRect(const RECT& rect)
{
    return RegionData{stvgdi::RectsOf(rect)};
}

}  // namespace

// Being an ordinary rectangle, it goes through the region arithmetic without a special case;
// excluding a small rectangle from it simply leaves a list that no longer counts as infinite.
RegionData RegionData::Infinite()
{
    return RegionData{{RECT{-kFar, -kFar, kFar, kFar}}};
}

// Recognised by exact coordinates alone. Edge clamps to the same limits, so a rectangle reaching
// past them on all four sides also gives these coordinates.
bool RegionData::IsInfinite() const
{
    return rects.size() == 1 && rects[0].left == -kFar && rects[0].top == -kFar && rects[0].right == kFar &&
           rects[0].bottom == kFar;
}

RECT PixelRect(REAL x, REAL y, REAL width, REAL height)
{
    // Adds in double so that a small extent is not lost to float rounding beside a large position.
    double left = x, top = y, right = double(x) + width, bottom = double(y) + height;
    // Negative extents run the other way: x = 10 with width -4 covers 6 to 10.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return {Edge(left), Edge(top), Edge(right), Edge(bottom)};
}

// Returns false for an unknown mode and then leaves the target as it was.
bool CombineRegion(RegionData& target, const RegionData& other, CombineMode mode)
{
    switch (mode) {
    case CombineModeReplace:
        target = other;
        return true;
    case CombineModeComplement:
        // Complement is exclude with the operands swapped. For a target of 0 to 10 and an other of
        // 5 to 15, complement leaves 10 to 15, where exclude leaves 0 to 5.
        target.rects = stvgdi::CombineRects(other.rects, target.rects, RGN_DIFF);
        return true;
    default:
        break;
    }
    int gdiMode = GdiModeOf(mode);
    if (!gdiMode)
        return false;
    target.rects = stvgdi::CombineRects(target.rects, other.rects, gdiMode);
    return true;
}

}  // namespace stvgdip

using namespace stvgdip;

extern "C" {

GpStatus WINAPI GdipCreateRegion(GpRegion** region)
{
    std::lock_guard lock(stvgdi::Lock());
    return MakeRegion(RegionData::Infinite(), region);
}

GpStatus WINAPI GdipCreateRegionRect(const GpRectF* rect, GpRegion** region)
{
    if (!rect)
        return InvalidParameter;
    std::lock_guard lock(stvgdi::Lock());
    return MakeRegion(FromRect(PixelRect(rect->X, rect->Y, rect->Width, rect->Height)), region);
}

GpStatus WINAPI GdipCreateRegionRectI(const GpRect* rect, GpRegion** region)
{
    if (!rect)
        return InvalidParameter;
    // REAL holds whole numbers exactly up to 16777216, which is beyond kFar, so coordinates within
    // the clamped range lose nothing here.
    GpRectF f{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
    return GdipCreateRegionRect(&f, region);
}

GpStatus WINAPI GdipCreateRegionHrgn(HRGN hrgn, GpRegion** region)
{
    std::lock_guard lock(stvgdi::Lock());
    auto* source = stvgdi::FindAs<stvgdi::RegionObject>(hrgn, stvgdi::Kind::Region);
    if (!source)
        return InvalidParameter;
    // Copies the rectangles, so the new region and the GDI region can change or be deleted
    // independently.
    return MakeRegion(RegionData{source->rects}, region);
}

GpStatus WINAPI GdipCloneRegion(GpRegion* region, GpRegion** clone)
{
    std::lock_guard lock(stvgdi::Lock());
    auto* source = Get<RegionObject>(region, GpKind::Region);
    if (!source)
        return InvalidParameter;
    // Passing by value makes the copy that the clone then owns.
    return MakeRegion(source->data, clone);
}

GpStatus WINAPI GdipDeleteRegion(GpRegion* region)
{
    std::lock_guard lock(stvgdi::Lock());
    if (!Get<RegionObject>(region, GpKind::Region))
        return InvalidParameter;
    RemoveObject(region);
    return Ok;
}

GpStatus WINAPI GdipSetInfinite(GpRegion* region)
{
    return WithObject<RegionObject>(region, GpKind::Region, true,
                                    [](RegionObject& r) { r.data = RegionData::Infinite(); });
}

GpStatus WINAPI GdipSetEmpty(GpRegion* region)
{
    // An empty region is a list with no rectangles, which is the form GdipIsEmptyRegion tests for.
    return WithObject<RegionObject>(region, GpKind::Region, true, [](RegionObject& r) { r.data.rects.clear(); });
}

GpStatus WINAPI GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, Gdiplus::CombineMode mode)
{
    std::lock_guard lock(stvgdi::Lock());
    auto* target = Get<RegionObject>(region, GpKind::Region);
    if (!target || !rect)
        return InvalidParameter;
    // Rounded to whole pixels before combining, so fractions of a pixel do not build up over
    // several calls.
    RegionData other = FromRect(PixelRect(rect->X, rect->Y, rect->Width, rect->Height));
    return CombineRegion(target->data, other, mode) ? Ok : InvalidParameter;
}

GpStatus WINAPI GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, Gdiplus::CombineMode mode)
{
    if (!rect)
        return InvalidParameter;
    GpRectF f{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
    return GdipCombineRegionRect(region, &f, mode);
}

GpStatus WINAPI GdipCombineRegionRegion(GpRegion* region, GpRegion* other, Gdiplus::CombineMode mode)
{
    std::lock_guard lock(stvgdi::Lock());
    auto* target = Get<RegionObject>(region, GpKind::Region);
    auto* source = Get<RegionObject>(other, GpKind::Region);
    if (!target || !source)
        return InvalidParameter;
    // Both handles may name the same region. The copy keeps the second operand intact while the
    // target is written, so a region combined with itself by xor has its full old area on both
    // sides.
    RegionData copy = source->data;
    return CombineRegion(target->data, copy, mode) ? Ok : InvalidParameter;
}

GpStatus WINAPI GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hrgn)
{
    (void)graphics;  // regions are in device pixels already
    std::lock_guard lock(stvgdi::Lock());
    auto* source = Get<RegionObject>(region, GpKind::Region);
    if (!source || !hrgn)
        return InvalidParameter;
    // Null together with Ok stands for no limit at all, so a caller must look at the status, not
    // the handle, to notice a failure. An empty region does not take this path.
    if (source->data.IsInfinite()) {
        *hrgn = nullptr;
        return Ok;
    }
    *hrgn = stvgdi::NewRegion(source->data.rects);
    return *hrgn ? Ok : OutOfMemory;
}

GpStatus WINAPI GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, GpRectF* rect)
{
    (void)graphics;
    return WithObject<RegionObject>(region, GpKind::Region, rect != nullptr, [&](RegionObject& r) {
        // Coordinates stay within kFar either way, so even the infinite region's width of 8388608
        // is exact in REAL.
        RECT box = stvgdi::BoxOf(r.data.rects);
        *rect = {REAL(box.left), REAL(box.top), REAL(box.right - box.left), REAL(box.bottom - box.top)};
    });
}

GpStatus WINAPI GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result)
{
    (void)graphics;
    return WithObject<RegionObject>(region, GpKind::Region, result != nullptr,
                                    [&](RegionObject& r) { *result = r.data.rects.empty(); });
}

GpStatus WINAPI GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result)
{
    (void)graphics;
    return WithObject<RegionObject>(region, GpKind::Region, result != nullptr,
                                    [&](RegionObject& r) { *result = r.data.IsInfinite(); });
}

GpStatus WINAPI GdipIsEqualRegion(GpRegion* region, GpRegion* other, GpGraphics* graphics, BOOL* result)
{
    (void)graphics;
    // One lock covers both lookups and the comparison, so neither region can change or vanish in
    // between.
    std::lock_guard lock(stvgdi::Lock());
    auto* a = Get<RegionObject>(region, GpKind::Region);
    auto* b = Get<RegionObject>(other, GpKind::Region);
    if (!a || !b || !result)
        return InvalidParameter;
    // Both lists are in the one canonical form of the region arithmetic.
    *result = stvgdi::SameRects(a->data.rects, b->data.rects);
    return Ok;
}

GpStatus WINAPI GdipIsVisibleRegionPointI(GpRegion* region, INT x, INT y, GpGraphics* graphics, BOOL* result)
{
    (void)graphics;
    // Whole coordinates are pixel centres, as in Edge, so the point is tested without rounding.
    return WithObject<RegionObject>(region, GpKind::Region, result != nullptr,
                                    [&](RegionObject& r) { *result = stvgdi::RectsContain(r.data.rects, x, y); });
}

}  // extern "C"
