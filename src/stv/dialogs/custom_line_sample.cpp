#include "stv/dialogs/custom_line_sample.h"

#include "velmar/graphics/gstate.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/custom_line_path.h"
#include "velmar/shapes/shapedef.h"

void DrawCustomLineSample(const CustomLine& line, const RECT& client)
{
    const int32_t width = client.right - client.left;
    const int32_t base = GlobalGState.GetDeviceYBase();
    const int32_t midY = (client.top + client.bottom) / 2;
    const LONG y = GlobalGState.DevToVvpuY(base - midY);
    const EPOINT p{GlobalGState.DevToVvpuX(client.left + width / 8), y};
    const EPOINT q{GlobalGState.DevToVvpuX(client.right - width / 8), y};
    const float scales[2] = {100.0f, 100.0f};
    SHAPEDEF path;
    path.ClearLists();
    path.SetFloatData(true);
    AppendCustomLinePath(path, p, q, 1, scales, line, true);
    DrawSegmentPath(path, p, scales, 1, false, false);
}
