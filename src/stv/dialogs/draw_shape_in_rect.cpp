#include "stv/dialogs/draw_shape_in_rect.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shapedef.h"

namespace {

// The scale a shape is measured at, and the percentage a direction without
// extent allows.
constexpr float kShapeCellBaseScale = 100.0f;
constexpr int32_t kShapeCellUnboundedPercent = 32767;

bool ShapeCellBoundsUsable(const ERECT& box)
{
    return box.left != INT_MAX && box.right != INT_MIN && box.top != INT_MIN && box.bottom != INT_MAX &&
           box.left <= box.right && box.bottom <= box.top;
}

// The rectangle in page units with the origin at the device's corner (page
// y runs up).
struct PageCell {
    int32_t left, top, width, height;
};
PageCell CellInPageUnits(const RECT& rect)
{
    const int32_t left = GlobalGState.DevToVvpuX(rect.left);
    const int32_t right = GlobalGState.DevToVvpuX(rect.right);
    const int32_t top = -GlobalGState.DevToVvpuY(rect.top);
    const int32_t bottom = -GlobalGState.DevToVvpuY(rect.bottom);
    return {left, top, std::abs(right - left), std::abs(top - bottom)};
}

int32_t FitPercent(int32_t cell, int32_t extent)
{
    if (extent == 0)
        return kShapeCellUnboundedPercent;
    // The nearest whole percent, halves away from zero.
    return int32_t(std::lround(double(cell) * 100.0 / double(extent)));
}

}  // namespace

int32_t DrawShapeFitted(SHAPEDEF& shape, const RECT& cellRect)
{
    // The whole cell is the room the shape is fitted into.
    const RECT rect = cellRect;
    StGStateScales keptScales{kShapeCellBaseScale};
    StGStatePlacement keptPlacement;
    GlobalGState.SetHardDisplacement(0, 0);
    GlobalGState.SetDeviceYBase(0);

    const PageCell cell = CellInPageUnits(rect);
    // The shape's bounds, measured by a run that draws nothing.
    shape.Draw(0, 0, false);
    const ERECT measured = shape.GetDrawnBounds();
    int32_t shapeLeft = 0, shapeTop = 0, shapeWidth = 0, shapeHeight = 0;
    if (ShapeCellBoundsUsable(measured)) {
        shapeLeft = measured.left / 64;
        shapeTop = measured.top / 64;
        shapeWidth = (measured.right - measured.left) / 64;
        shapeHeight = (measured.top - measured.bottom) / 64;
    }
    int32_t percent = 100;
    if (shapeWidth != 0 || shapeHeight != 0)
        percent = std::max(1, std::min(FitPercent(cell.width, shapeWidth), FitPercent(cell.height, shapeHeight)));

    GlobalGState.SetScale(float(percent), true, true);
    GlobalGState.SetFontScaling(float(percent), false);
    const PageCell scaled = CellInPageUnits(rect);
    const int32_t x = (scaled.width - shapeWidth) / 2 + scaled.left - shapeLeft;
    const int32_t y = scaled.top - ((scaled.height - shapeHeight) / 2 + shapeTop);
    shape.Draw(x, y, true);
    return percent;
}

bool DrawShapeInCell(uint16_t shapeId, const RECT& rect)
{
    // A cell without area has nothing to fit the shape into.
    if (shapeId == 0 || rect.right <= rect.left || rect.bottom <= rect.top || !GlobalGState.GetCurrentContext())
        return false;
    SHAPEDEF shape;
    if (!shape.Load(shapeId))
        return false;
    DrawShapeFitted(shape, rect);
    return true;
}
