// Lengths shown to the user in the measurement unit of their choice.
#pragma once

#include <cstdint>
#include <string>

enum MeasurementUnit : int16_t {
    kUnitVvpu = 0,         // page units, 288 per inch
    kUnitInches = 1,
    kUnitCentimetres = 2,
    kUnitPoints = 3,
    kUnitPicas = 4,
    kUnitSpaces = 5,
    kUnitMillimetres = 6,
};

// VVPU per unit; 1 for an unknown unit (shown as VVPU).
double MeasurementUnitSize(int16_t unit);

// The unit the program shows lengths in (inches at start).
MeasurementUnit GetMeasurementUnit();
void SetMeasurementUnit(MeasurementUnit unit);

// A length in VVPU as text in the unit with `decimals` decimals (0 to 6);
// an unknown unit shows the value in VVPU. The flag is kept for the unit
// suffix the dialogs add and is not used here.
void FormatMeasurement(int16_t unit, std::string* text, double value, int32_t decimals, int32_t flag);
