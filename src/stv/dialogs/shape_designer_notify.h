// The notification the shape designer window hears from the code that edits
// its shape: which parts of the canvas to paint again and, after a point
// moved, the coordinate fields. UI thread only.
#pragma once

#include <cstdint>

struct ShapeDesignerState;

// Kinds of notification.
enum : int32_t {
    kDesignerNotifyShapeChanged = 0,  // the background, then the selection
    kDesignerNotifyPointMoved = 2,    // the selection and the current point's fields
    kDesignerNotifyRepaint = 3,       // everything, with the handles
};

// Acts on the open designer only; other kinds, a null designer or one that
// is not open do nothing.
void ShapeDesignerNotify(int32_t kind, ShapeDesignerState* designer);
