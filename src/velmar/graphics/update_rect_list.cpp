/*
 * Turns page rectangles into device rectangles and gathers them, joining two where one larger
 * rectangle covers no more area than both apart. AddRect and AppendRect share the conversion and
 * part only at the insertion, where the second skips the search for a merge. Scale and origin come
 * from the global graphics state at the time of the call.
 */
#include "velmar/graphics/update_rect_list.h"

#include <algorithm>

#include "velmar/graphics/gstate.h"

namespace {

constexpr int32_t kUpdateRectMargin = 2;  // pixels added on every side

// Wide enough that no rectangle overflows it.
int64_t Area(const EHRECT& r)
{
    return int64_t(r.right - int64_t(r.left)) * int64_t(r.bottom - int64_t(r.top));
}

bool IsEmptyDeviceRect(const EHRECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

bool Intersects(const EHRECT& a, const EHRECT& b)
{
    const EHRECT common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                        std::min(a.bottom, b.bottom)};
    // Edges that only touch do not meet: a right edge of 10 against a left edge of 10 leaves an
    // empty common part.
    return !IsEmptyDeviceRect(a) && !IsEmptyDeviceRect(b) && !IsEmptyDeviceRect(common);
}

EHRECT Union(const EHRECT& a, const EHRECT& b)
{
    return EHRECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}

// 1/64 VVPU to whole VVPU, halves away from zero; unset coordinates stay.
int32_t ToWholeVvpu(int32_t value, int32_t unset)
{
    if (value == unset)
        return value;
    // Division truncates toward zero, so each sign needs its own offset: 31 gives 0, 32 gives 1
    // and -32 gives -1.
    return value >= 0 ? (value + 32) / 64 : (value - 32) / 64;
}

}  // namespace

bool UpdateRectList::ToDeviceUpdateRect(const ERECT& rect, EHRECT& out)
{
    if (rect.IsEmpty())
        return false;
    const GState& g = GlobalGState;
    ERECT r = rect;
    r.Scale(100.0f, g.uniformScale);
    r.left = ToWholeVvpu(r.left, INT_MAX);
    r.top = ToWholeVvpu(r.top, INT_MIN);
    r.right = ToWholeVvpu(r.right, INT_MIN);
    r.bottom = ToWholeVvpu(r.bottom, INT_MAX);
    // Page y grows upward and device y downward, hence the subtraction from the origin.
    const int32_t originY = g.yBase + g.yDisplacement;
    out.left = g.VvpuToDevX(r.left) + g.xDisplacement - kUpdateRectMargin;
    out.right = g.VvpuToDevX(r.right) + g.xDisplacement + kUpdateRectMargin;
    out.top = originY - g.VvpuToDevY(r.top) - kUpdateRectMargin;
    out.bottom = originY - g.VvpuToDevY(r.bottom) + kUpdateRectMargin;
    return true;
}

void UpdateRectList::AddRect(const ERECT& rect)
{
    EHRECT device;
    if (ToDeviceUpdateRect(rect, device))
        AddDeviceRect(device);
}

void UpdateRectList::AppendRect(const ERECT& rect)
{
    EHRECT device;
    if (ToDeviceUpdateRect(rect, device))
        Add16Default(device);
}

void UpdateRectList::AddDeviceRect(const EHRECT& rect)
{
    EHRECT* items = GetItems();
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (!Intersects(items[i], rect))
            continue;
        const EHRECT merged = Union(items[i], rect);
        // Squares of side 10 shifted by 5 along x merge, 200 against 150; shifted by 5 along both
        // axes they stay apart, 200 against 225.
        if (Area(rect) + Area(items[i]) >= Area(merged)) {
            items[i] = merged;
            return;
        }
    }
    Add16Default(rect);
}

void UpdateRectList::Add16Default(const EHRECT& rect)
{
    Add(rect);
}

bool UpdateRectList::GetAt16(int32_t index, EHRECT* out) const
{
    if (!out || index < 0 || index >= GetCount())
        return false;
    *out = GetItems()[index];
    return true;
}
