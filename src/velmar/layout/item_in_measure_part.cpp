#include "velmar/layout/item_in_measure_part.h"

#include "velmar/records/mspec.h"

bool ItemInMeasurePart(int16_t measure, int32_t x, int32_t width, int32_t partStart, int32_t partEnd,
                       int32_t alignment)
{
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    const int32_t w = spec.record.measpace;
    int32_t r = 0;
    switch (alignment) {
    case kItemAlignLeft:
        r = x;
        break;
    case kItemAlignRight:
        r = x + width;
        break;
    case kItemAlignCentre:
        r = x + width / 2;
        break;
    default:
        return partStart <= 0 && 0 < partEnd;
    }
    // The first part takes what stands before the measure, the last what
    // stands at or past its end.
    if (partStart == 0 && r < 0)
        return true;
    if (partEnd >= w && r >= w)
        return true;
    return partStart <= r && r < partEnd;
}
