#include "velmar/util/format_measurement.h"

#include <algorithm>
#include <cstdio>

namespace {

MeasurementUnit currentUnit = kUnitInches;

}  // namespace

double MeasurementUnitSize(int16_t unit)
{
    switch (unit) {
    case kUnitInches:
        return 288.0;
    case kUnitCentimetres:
        return 288.0 / 2.54;
    case kUnitPoints:
        return 4.0;
    case kUnitPicas:
        return 48.0;
    case kUnitSpaces:
        return 24.0;
    case kUnitMillimetres:
        return 28.8 / 2.54;
    default:
        return 1.0;
    }
}

MeasurementUnit GetMeasurementUnit()
{
    return currentUnit;
}

void SetMeasurementUnit(MeasurementUnit unit)
{
    currentUnit = unit;
}

void FormatMeasurement(int16_t unit, std::string* text, double value, int32_t decimals, int32_t flag)
{
    (void)flag;
    if (!text)
        return;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", int(std::clamp(decimals, 0, 6)), value / MeasurementUnitSize(unit));
    *text = buffer;
}
