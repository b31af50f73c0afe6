// The default shape of a slur by its span: four rows of span, control-point
// inset and height, between which slurs of other spans are interpolated.
// Document option record 66 (24 bytes).
#pragma once

#include <cstdint>

#pragma pack(push, 2)
struct SlurSpanRow {
    int16_t span = 0;    // VVPU
    int16_t inset = 0;   // each control point from its end, in 1/2048 of the chord
    int16_t height = 0;  // VVPU

    bool operator==(const SlurSpanRow&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(SlurSpanRow) == 6);

constexpr uint16_t kSlurSpanTableTag = 66;
constexpr int32_t kSlurSpanRows = 4;
constexpr int32_t kSlurSpanTableBytes = kSlurSpanRows * int32_t(sizeof(SlurSpanRow));

extern SlurSpanRow SlurShapeBySpanTable[kSlurSpanRows];
extern const SlurSpanRow DefaultSlurShapeBySpanTable[kSlurSpanRows];

void ResetSlurShapeBySpanTable();
// The record when it holds the whole table; a stored fourth row of zeros
// becomes the third row with a span of 1152. False (table unchanged) when
// the record is missing or of another size.
bool LoadSlurShapeBySpanTable();
bool SaveSlurShapeBySpanTable();
