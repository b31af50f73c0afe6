// temporary: replaced by the real routine
#include "velmar/shapes/custom_line_path.h"

bool BuildPresetArrowhead(SHAPEDEF&, uint32_t, float, float, const EANGLE&)
{
    return false;
}
