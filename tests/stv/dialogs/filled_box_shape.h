// A stored shape for tests of the dialogs that show shapes: a filled
// rectangle, whose ink box is easy to predict on a memory surface.
#pragma once

#include <climits>
#include <cstdint>

#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

namespace filled_box_shape {

// Saves a filled rectangle `width` by `height` VVPU with its lower left
// corner at (x, y) as a new shape of the current document; answers its
// number (0 when none was free).
inline uint16_t SaveFilledBoxShape(int32_t x, int32_t y, int32_t width, int32_t height)
{
    SHAPEDEF shape;
    shape.AppendInstruction(kPathStartObject, {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0});
    shape.AppendInstruction(kPathRelMove, {x, y});
    shape.AppendInstruction(kPathRelLine, {width, 0});
    shape.AppendInstruction(kPathRelLine, {0, height});
    shape.AppendInstruction(kPathRelLine, {-width, 0});
    shape.AppendInstruction(kPathClosePath, {});
    shape.AppendInstruction(kPathFill, {});
    shape.AppendEnd();
    return shape.Save(0);
}

}  // namespace filled_box_shape
