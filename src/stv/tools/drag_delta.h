// A drag's move in 1/64 of a device pixel turned into the page move that
// the records take (1/64 VVPU, y up) and the device move that goes with it
// (1/64 device pixel, y down), at the graphics state's current scale. A
// nonzero move that comes to less than half a VVPU moves one whole VVPU, so
// that a nudge at a low zoom still moves the item.
#pragma once

#include <cstdint>

struct DragDelta {
    int32_t pageX = 0;
    int32_t pageY = 0;
    int32_t deviceX = 0;
    int32_t deviceY = 0;
};

DragDelta GetDragDelta(int32_t dx, int32_t dy);
