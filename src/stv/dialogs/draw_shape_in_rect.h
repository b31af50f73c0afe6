// Drawing a stored shape into a device rectangle, as the dialogs that show
// a shape (the expression designer's preview among them) need it.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Loads shape `shapeId` of the current document and draws it on the current
// graphics context, scaled evenly so that its drawn bounds fill the device
// rectangle `rect` as far as they can, and centred in it. The caller has
// attached a device to the context. The graphics state's scales,
// displacement and device y base are as before afterwards. False, nothing
// drawn, for a shape that is missing or draws nothing, or for an empty
// rectangle.
bool DrawShapeInRect(uint16_t shapeId, const RECT& rect);
