/*
 * Turns a notification kind into paint calls for the open shape designer, adding a coordinate
 * update when a point has moved.
 */
#include "stv/dialogs/shape_designer_notify.h"

#include "stv/shapetools/shape_designer_window.h"

namespace {

// The designer's paint modes.
constexpr int32_t kPaintSelection = 1;
constexpr int32_t kPaintBackground = 2;
constexpr int32_t kPaintAll = 3;

}  // namespace

void ShapeDesignerNotify(int32_t kind, ShapeDesignerState* designer)
{
    // The paint calls below take no designer argument, so a notification from another designer has
    // to be stopped here.
    if (!designer || designer != TheShapeDesigner)
        return;
    switch (kind) {
    case kDesignerNotifyShapeChanged:
        PaintShapeDesigner(kPaintBackground, false);
        PaintShapeDesigner(kPaintSelection, false);
        break;
    case kDesignerNotifyPointMoved:
        PaintShapeDesigner(kPaintSelection, false);
        SetDesignerCoordinates(designer->current.lastPoint.x, designer->current.lastPoint.y);
        break;
    case kDesignerNotifyRepaint:
        PaintShapeDesigner(kPaintAll, true);
        break;
    default:
        break;
    }
}
