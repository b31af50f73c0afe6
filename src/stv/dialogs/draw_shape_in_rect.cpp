#include "stv/dialogs/draw_shape_in_rect.h"

#include <algorithm>
#include <climits>

#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shapedef.h"

namespace {

// The scale the shape is measured at; fitting scales are percents of it.
constexpr double kShapeInRectBaseScale = 100.0;
// Bounds on the fitting scale, percent: a shape a single pixel wide would
// otherwise ask for absurd magnifications.
constexpr double kShapeInRectLeastScale = 1.0;
constexpr double kShapeInRectMostScale = 10000.0;

// Keeps the displacement and device y base of the global graphics state and
// puts them back at the end.
class ShapeInRectPlacementGuard {
public:
    ShapeInRectPlacementGuard()
        : x(GlobalGState.GetHardDisplacementX()), y(GlobalGState.GetHardDisplacementY()),
          base(GlobalGState.GetDeviceYBase())
    {
    }
    ~ShapeInRectPlacementGuard()
    {
        GlobalGState.SetHardDisplacement(x, y);
        GlobalGState.SetDeviceYBase(base);
    }
    ShapeInRectPlacementGuard(const ShapeInRectPlacementGuard&) = delete;
    ShapeInRectPlacementGuard& operator=(const ShapeInRectPlacementGuard&) = delete;

private:
    int32_t x;
    int32_t y;
    int32_t base;
};

bool ShapeInRectBoundsUsable(const ERECT& box)
{
    return box.left != INT_MAX && box.right != INT_MIN && box.top != INT_MIN && box.bottom != INT_MAX &&
           box.left <= box.right && box.bottom <= box.top;
}

}  // namespace

bool DrawShapeInRect(uint16_t shapeId, const RECT& rect)
{
    const int32_t areaWidth = rect.right - rect.left;
    const int32_t areaHeight = rect.bottom - rect.top;
    if (shapeId == 0 || areaWidth <= 0 || areaHeight <= 0 || !GlobalGState.GetCurrentContext())
        return false;
    SHAPEDEF shape;
    if (!shape.Load(shapeId))
        return false;

    StGStateScales keptScales{float(kShapeInRectBaseScale)};
    ShapeInRectPlacementGuard keptPlacement;
    // Measure at the base scale: the bounds come back in 1/64 VVPU, y up.
    shape.Draw(0, 0, false);
    const ERECT measured = shape.GetDrawnBounds();
    if (!ShapeInRectBoundsUsable(measured))
        return false;
    const double shapeWidth = GlobalGState.Vvpu64ToDevX(measured.right - measured.left);
    const double shapeHeight = GlobalGState.Vvpu64ToDevY(measured.top - measured.bottom);
    if (shapeWidth <= 0.0 && shapeHeight <= 0.0)
        return false;
    // The outline runs from the first pixel to the last one inside the
    // rectangle: the ink covers both ends, so the span is one pixel short of
    // the rectangle's size. The tighter of the two fits decides, so the whole
    // shape shows; a line without width or height is fitted along its length
    // only.
    const int32_t spanWidth = std::max(1, areaWidth - 1);
    const int32_t spanHeight = std::max(1, areaHeight - 1);
    double factor = 1e9;
    if (shapeWidth > 0.0)
        factor = std::min(factor, double(spanWidth) / shapeWidth);
    if (shapeHeight > 0.0)
        factor = std::min(factor, double(spanHeight) / shapeHeight);
    const double scale =
        std::clamp(kShapeInRectBaseScale * factor, kShapeInRectLeastScale, kShapeInRectMostScale);
    GlobalGState.SetScale(float(scale), true, true);
    GlobalGState.SetFontScaling(float(scale), false);

    // Centre the scaled bounds: device x = displacement + x, device y =
    // base - y (page y runs up).
    const int32_t drawnWidth = GlobalGState.Vvpu64ToDevX(measured.right - measured.left);
    const int32_t drawnHeight = GlobalGState.Vvpu64ToDevY(measured.top - measured.bottom);
    const int32_t left = rect.left + (spanWidth - drawnWidth) / 2;
    const int32_t top = rect.top + (spanHeight - drawnHeight) / 2;
    GlobalGState.SetHardDisplacement(left - GlobalGState.Vvpu64ToDevX(measured.left), 0);
    GlobalGState.SetDeviceYBase(top + GlobalGState.Vvpu64ToDevY(measured.top));
    shape.Draw(0, 0, true);
    return true;
}
