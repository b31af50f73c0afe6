#include "velmar/expressions/measure_expression_drawing.h"

#include "velmar/measuredraw/page_drawer.h"

void DrawMeasureExpressions(int32_t /*top*/, int16_t measure, bool /*piece*/, int32_t /*pieceStart*/,
                            int32_t /*pieceEnd*/, int32_t /*x*/, float /*horizontalStretch*/,
                            const IMTRACKER& /*tracker*/)
{
    if ((GetDrawFlags() & 0x0004) == 0 || measure <= 0)
        return;
}
