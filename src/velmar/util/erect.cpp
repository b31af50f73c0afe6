/*
 * Tests and edits device rectangles, both ERECT and RECT. The two types follow different edge
 * rules: a point on the right or bottom edge is inside an ERECT but outside a RECT. Growing and
 * shrinking are one operation with the signs reversed, so each pair keeps its arithmetic in one
 * function. IntersectRects and UnionRects share one test for emptiness.
 */
#include "velmar/util/erect.h"

#include <algorithm>

#include "velmar/util/engine_math.h"

namespace {

// DivideByScale keeps scales as ten-thousandths: 10000 is actual size.
constexpr double kScaleUnit = 10000.0;

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

bool ERECT::ContainsPoint(int32_t x, int32_t y) const
{
    return left <= x && x <= right && top <= y && y <= bottom;
}

void ERECT::Deflate(int32_t dx, int32_t dy)
{
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
}

void ERECT::Inflate(int32_t dx, int32_t dy)
{
    Deflate(-dx, -dy);
}

void ERECT::DivideByScale(int32_t scale)
{
    if (scale == 0)
        return;
    // A scale of 20000 gives factor 0.5, so 101 becomes 50.5 and rounds to 51, and -101 becomes
    // -51.
    const double factor = kScaleUnit / double(scale);
    left = RoundHalfAwayToInt32(double(left) * factor);
    top = RoundHalfAwayToInt32(double(top) * factor);
    right = RoundHalfAwayToInt32(double(right) * factor);
    bottom = RoundHalfAwayToInt32(double(bottom) * factor);
}

bool ERectsOverlap(const ERECT& a, const ERECT& b)
{
    // Strict comparison keeps touching edges apart: right 10 against left 10 asks 10 < 10.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool RectContainsXY(const RECT* rect, int32_t x, int32_t y)
{
    if (!rect)
        return false;
    return rect->left <= x && x < rect->right && rect->top <= y && y < rect->bottom;
}

bool RectContainsPoint(const RECT* rect, POINT point)
{
    return RectContainsXY(rect, point.x, point.y);
}

bool RectContainsPoint(const RECT* rect, const POINT* point)
{
    return point && RectContainsXY(rect, point->x, point->y);
}

void InflateRectBy(RECT* rect, int32_t dx, int32_t dy)
{
    if (!rect)
        return;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
}

void DeflateRectBy(RECT* rect, int32_t dx, int32_t dy)
{
    InflateRectBy(rect, -dx, -dy);
}

bool IntersectRects(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return false;
    RECT result{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom)};
    // Rectangles that merely touch end here too, with left equal to right. Working in a local lets
    // out be a or b.
    if (IsEmptyRect(result)) {
        *out = RECT{0, 0, 0, 0};
        return false;
    }
    *out = result;
    return true;
}

void UnionRects(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return;
    const bool aEmpty = IsEmptyRect(*a);
    const bool bEmpty = IsEmptyRect(*b);
    if (aEmpty && bEmpty) {
        *out = RECT{0, 0, 0, 0};
        return;
    }
    // Min and max must not see an empty rectangle: joining {10, 10, 20, 20} with all zeros would
    // give {0, 0, 20, 20}.
    if (aEmpty) {
        *out = *b;
        return;
    }
    if (bEmpty) {
        *out = *a;
        return;
    }
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
}
