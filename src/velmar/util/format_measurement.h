// Lengths shown to the user in the measurement unit of their choice, and
// typed lengths read back, a unit letter in the text overriding the unit.
#pragma once

#include <cstdint>
#include <string>

// Measurement unit codes; 0 stands for the current unit.
enum MeasurementUnit : int32_t {
    kUnitCurrent = 0,
    kUnitVvpu = 1,         // page units, 288 per inch
    kUnitInches = 2,
    kUnitCentimetres = 3,  // the letter m in a typed text reads millimetres
    kUnitPoints = 4,
    kUnitPicas = 5,        // 48 VVPU a pica, 4 a point
    kUnitSpaces = 6,
    kUnitThirtySixVvpu = 7,  // a unit of 36 VVPU, no letter, no name
};

// VVPU per unit (0 the current unit; picas per pica); 1 for an unknown code.
double MeasurementUnitSize(int32_t unit);

// The unit the program shows lengths in: a program option, inches until the
// options are read.
MeasurementUnit GetMeasurementUnit();
void SetMeasurementUnit(MeasurementUnit unit);

// step * floor(x / step + 0.5).
double RoundToStep(double x, double step);

// A typed length in VVPU; the first unit letter of the text (i or the inch
// mark, c, m, p, p..t, e, s in either case) overrides `unit`. A text without
// a leading number reads as 0 (a pica text still counts its points).
double ParseMeasurement(const char* text, int32_t unit);
int ParseMeasurementRounded(const char* text, int32_t unit);

// A length in VVPU as text in the unit: `decimals` decimals, trailing zeros
// dropped, a point as separator (picas: "6p3", points to 4 decimals in the
// locale's separator). With `withUnitName` the unit's name follows.
void FormatMeasurement(int32_t unit, std::string* text, double value, int32_t decimals, bool withUnitName);
