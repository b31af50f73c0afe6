// MultiMeasRest: a multimeasure rest of the current part (other record 175,
// cmper = its first measure, incidences 0 and 1 read and written together).
// The document options keep one more in the same layout as the settings new
// rests start from.
//
// So far the stored form and the defaults that a new rest and an upgraded
// document's option start from.
#pragma once

#include <cstdint>

constexpr uint16_t kMultiMeasRestTag = 175;

#pragma pack(push, 2)
struct MultiMeasRest {
    // The defaults of a new rest.
    MultiMeasRest() = default;

    int16_t measureWidth = 360;
    int16_t endMeasure = 0;  // the measure after its last one
    int16_t numberOffset = -12;
    int16_t shapeId = 1;
    int16_t numberThreshold = 2;
    int16_t symbolThreshold = 9;
    int16_t symbolSpacing = 48;
    int16_t numberHorzOffset = 0;
    int16_t further[3] = {};
    uint16_t flags = 0;  // bit 0: short rests drawn as rest symbols
};
#pragma pack(pop)
static_assert(sizeof(MultiMeasRest) == 24);
