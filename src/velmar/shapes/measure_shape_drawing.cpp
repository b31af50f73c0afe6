#include "velmar/shapes/measure_shape_drawing.h"

#include "velmar/measuredraw/page_drawer.h"

void DrawRangeMeasureShapes(int16_t first, int16_t end)
{
    if ((GetDrawFlags() & 0x0004) == 0 || first >= end)
        return;
}
