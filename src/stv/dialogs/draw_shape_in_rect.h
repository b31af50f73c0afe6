// Drawing a stored shape into a cell of a dialog (a selection grid's cell,
// a designer's preview): scaled to fit the cell, enlarged as well as
// reduced, and centred, whatever page scale is in force.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class SHAPEDEF;

// Loads shape `shapeId` of the current document and draws it fitted into
// the device rectangle; false, nothing drawn, when it does not load, the
// rectangle has no area or no graphics context is attached.
bool DrawShapeInCell(uint16_t shapeId, const RECT& rect);
// Draws a loaded shape fitted into the device rectangle on the current
// graphics context: at 100 percent when it has neither width nor height,
// else at the largest whole percentage (at least 1) at which it fits. The
// graphics state's scales, displacement and device y base are as before
// afterwards. The percentage used.
int32_t DrawShapeFitted(SHAPEDEF& shape, const RECT& rect);
