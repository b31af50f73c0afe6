// HardPenMetrics: the pen of the GDI context in device units (width, dash
// length, gap), filled when a pen is realised and read by the drawing slots.
#pragma once

#include <cstdint>

#include "velmar/graphics/epen.h"

class EGraphicsContextHard;
class StavioDC;

struct HardPenMetrics : PenMetrics {
    // The pen's device metrics; with a device bound, the device context
    // wrapper selects a geometric pen of the pen's style (dotted for the
    // default dashes, none for a pen without width, else solid), rounded
    // width and shaded colour. True.
    bool Realize(StavioDC* dc, const EPEN& pen, EGraphicsContextHard& context);
    // Each given out value: the width rounded half away from zero, the dash
    // length, the gap, the width.
    void Get(int32_t* roundedWidth, float* dash, float* gapOut, float* widthOut) const;
};
