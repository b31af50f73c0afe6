// Where a reported piece was drawn: the five drawing scales in force and
// its origin in 1/64 VVPU, kept so that the piece can be found, lined up
// and drawn again as it was (chord symbols, fretboards, articulations).
#pragma once

#include <cstdint>

#include "velmar/graphics/gstate_scales.h"

struct ReportPlacement {
    GSTATE_SCALES scales;
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ReportPlacement& other) const
    {
        return scales.horizontal == other.scales.horizontal && scales.vertical == other.scales.vertical &&
               scales.uniform == other.scales.uniform && scales.font == other.scales.font &&
               scales.view == other.scales.view && x == other.x && y == other.y;
    }
};
static_assert(sizeof(ReportPlacement) == 28);
