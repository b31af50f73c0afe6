// Which staff system of the current part holds a measure.
#pragma once

#include <cstdint>

// The first system from 1 on whose spec exists and holds the measure; the
// walk stops at the first missing system. 0 when none does.
int16_t GetSystemOfMeasure(int16_t measure);
