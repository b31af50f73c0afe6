// Integer rectangles of the engine and the Win32 rectangle helpers.
//
// ERECT holds left, top, right, bottom as signed 32-bit values. A page
// rectangle is in VVPU with y growing upwards (top >= bottom); PageToDevice
// turns it into a device rectangle with y growing downwards (top <= bottom),
// and the containment, inflation and overlap tests work on device rectangles.
// A default ERECT is empty: left INT_MAX, top INT_MIN, right INT_MIN, bottom
// INT_MAX, so that a union into it is a plain copy. FRECT is its float twin.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>

#include "win32/wintypes.h"

class GState;
class RectHighlighter;
class UpdateRectList;

struct ERECT {
    int32_t left = INT_MAX;
    int32_t top = INT_MIN;
    int32_t right = INT_MIN;
    int32_t bottom = INT_MAX;

    ERECT() = default;
    ERECT(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

    bool operator==(const ERECT& other) const = default;

    // All four coordinates hold their empty values.
    bool IsEmpty() const { return left == INT_MAX && top == INT_MIN && right == INT_MIN && bottom == INT_MAX; }
    void SetEmpty() { *this = ERECT(); }
    // All four coordinates 0 (the form some records store for "none").
    void SetZero() { left = top = right = bottom = 0; }
    // Every coordinate times new / old, rounded half away from zero (a result
    // outside the 32-bit range becomes INT_MIN); nothing when old is 0 or
    // equals new, or the rectangle is empty.
    void Scale(float newScale, float oldScale);
    // Left and right by newX / oldX, top and bottom by newY / oldY, each pair
    // under the conditions of Scale; nothing for an empty rectangle.
    void ScaleXY(float newX, float oldX, float newY, float oldY);
    // Left and top take the smaller and larger of each, right and bottom the
    // larger and smaller (y up): an empty side adds nothing.
    void Union(const ERECT& other);
    // Top becomes the larger y and right the larger x.
    void Normalize();
    // False for an empty rectangle; else normalises it and answers true.
    bool NormalizeIfNotEmpty();
    // This 1/64 VVPU page rectangle as a device rectangle (with the
    // displacement and the y flip), and as device lengths (without).
    void ToDevice(ERECT& out) const;
    void ToDeviceSize(ERECT& out) const;
    // This rectangle becomes the 1/64 VVPU page form of a device rectangle,
    // or of device lengths.
    void FromDevice(const ERECT& device);
    void FromDeviceSize(const ERECT& device);

    // This rectangle becomes the device form of a page rectangle under the
    // global drawing state (or the given one): x through VvpuToDevX plus the
    // hard displacement, y as the flip base minus VvpuToDevY plus the
    // displacement.
    ERECT& PageToDevice(const ERECT& page);
    ERECT& PageToDevice(const ERECT& page, const GState& state);

    // left <= x <= right and top <= y <= bottom: all four edges belong to it.
    bool ContainsPoint(int32_t x, int32_t y) const;
    // Moves every edge inwards by dx horizontally and dy vertically.
    void Deflate(int32_t dx, int32_t dy);
    // Moves the rectangle by (dx, dy); nothing for an empty rectangle.
    void Offset(int32_t dx, int32_t dy)
    {
        if (IsEmpty())
            return;
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void Inflate(int32_t dx, int32_t dy);
    // Every coordinate times 10000 / scale, rounded half away from zero;
    // nothing for scale 0.
    void DivideByScale(int32_t scale);
    // This rectangle becomes the common area of two page rectangles (y up).
    // False, this rectangle unchanged, when they do not meet; rectangles that
    // only touch at an edge do not meet. Defined with the rectangle lists.
    bool Intersect(const ERECT& a, const ERECT& b);
    // This 1/64 VVPU rectangle in whole VVPU: each coordinate (v + 32) / 64,
    // or (v - 32) / 64 below 0, truncated; a coordinate holding its own
    // empty value stays.
    ERECT FromVvpu64() const;
    // How far a point lies outside the rectangle (edges in either order),
    // truncated; 0 inside or on an edge.
    int32_t DistanceToPoint(int32_t x, int32_t y) const;
    // Intersect with this rectangle and the other one (y up); false, this
    // rectangle unchanged, when they share no area.
    bool IntersectWith(const ERECT& other);
    // The two page rectangles share an area of positive size (y up).
    bool Overlaps(const ERECT& other) const;
    // Left and right times xNum / denom, top and bottom times yNum / denom,
    // (the integer-ratio overload of the scale forms above),
    // each rounded half away from zero; nothing for denom 0. Defined in
    // erect_scale.cpp.
    void ScaleXY(int32_t xNum, int32_t yNum, int32_t denom);

    // Shows this 1/64 VVPU page rectangle highlighted in the music view in a
    // highlight mode (rect_highlighter.h) and appends its device rectangle to
    // the list when given; 0, touching neither, for an empty rectangle.
    // Defined with the highlighter.
    int32_t HighlightWith(int32_t mode, RectHighlighter* highlighter, const COLORREF* colour,
                          UpdateRectList* list) const;
    // The same with a highlighter of its own for the one rectangle.
    void Highlight(int32_t mode, const COLORREF* colour, UpdateRectList* list) const;
};
static_assert(sizeof(ERECT) == 16);

// Float rectangle in VVPU, y up. A single coordinate counts as unset while
// it holds its empty value; the rectangle is empty when all four do.
struct FRECT {
    float left = FLT_MAX;
    float top = -FLT_MAX;
    float right = -FLT_MAX;
    float bottom = FLT_MAX;

    FRECT() = default;
    FRECT(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    bool operator==(const FRECT& other) const = default;

    bool IsEmpty() const { return left == FLT_MAX && top == -FLT_MAX && right == -FLT_MAX && bottom == FLT_MAX; }
    void SetEmpty() { *this = FRECT(); }
    // Each coordinate is 0 or lies strictly inside the float tolerance:
    // such a rectangle draws nothing.
    bool IsZero() const
    {
        constexpr float tolerance = 1.1920929e-7f;
        auto nearZero = [](float v) { return v == 0.0f || (v > -tolerance && v < tolerance); };
        return nearZero(left) && nearZero(top) && nearZero(right) && nearZero(bottom);
    }
    // Swaps top and bottom when bottom is the greater, left and right when
    // left is the greater.
    void Normalize();
    // As the ERECT forms, in floats without rounding.
    void Scale(float newScale, float oldScale);
    void ScaleXY(float newX, float oldX, float newY, float oldY);
    // Each coordinate rounded half away from zero; unset ones become the
    // ERECT empty values.
    ERECT ToERECT() const;
    // Each coordinate times 64 (VVPU to 1/64 VVPU), rounded half away from
    // zero; unset ones become the ERECT empty values.
    ERECT ToVvpu64() const;
    // VVPU lengths to rounded device lengths, and device lengths back.
    void ToDeviceSize(ERECT& out) const;
    void FromDeviceSize(const ERECT& device);
};

// Four 32-bit words copied as a unit: the device rectangles that wait to be
// redrawn, in Windows RECT order.
struct EHRECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const EHRECT& other) const = default;
};
static_assert(sizeof(EHRECT) == 16);

// The device form of a page rectangle into out; answers out (null: nothing
// is converted, null is answered).
ERECT* MakeDeviceRect(ERECT* out, const ERECT& page);

// Whether two device rectangles share an area: touching edges do not.
bool ERectsOverlap(const ERECT& a, const ERECT& b);

// The window system's rectangle rules: the right and bottom edges lie
// outside, a rectangle with right <= left or bottom <= top is empty. A null
// rectangle or point answers false and nothing is written.
bool RectContainsPoint(const RECT* rect, POINT point);
bool RectContainsPoint(const RECT* rect, const POINT* point);
bool RectContainsXY(const RECT* rect, int32_t x, int32_t y);
void InflateRectBy(RECT* rect, int32_t dx, int32_t dy);
void DeflateRectBy(RECT* rect, int32_t dx, int32_t dy);
// The common area of a and b; out becomes all zero when there is none.
bool IntersectRects(RECT* out, const RECT* a, const RECT* b);
// The smallest rectangle holding both; an empty one adds nothing; out is all
// zero when both are empty.
void UnionRects(RECT* out, const RECT* a, const RECT* b);
