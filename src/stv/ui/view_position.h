// The view position that entry and measure drawing take: where on which page,
// system, staff, measure and layer the drawing happens.
#pragma once

#include <cstdint>

struct ViewPosition {
    int16_t page = 0;
    int16_t system = 0;
    int16_t systemAgain = 0;   // entry layout reads this and `system` as its two position words
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    float systemScale = 0.0f;  // uniform scale of the system
    int16_t firstMeasure = 0;
    int16_t endMeasure = 0;
    int16_t zero = 0;
    int16_t splitMeasure = 0;      // split at the end of the system
    int16_t continuedMeasure = 0;  // continued at its start
    int16_t further[8] = {};

    // Every field 0.
    void Clear() { *this = ViewPosition(); }
};
