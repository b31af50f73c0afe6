// Which part of a split measure an item attached to the measure belongs to,
// so that each item is drawn with exactly one part.
#pragma once

#include <cstdint>

// Alignments of the item's reference point.
enum : int32_t {
    kItemAlignLeft = 0,
    kItemAlignRight = 1,
    kItemAlignCentre = 2,
};

// x and width: the item's position from the measure's start and its width;
// partStart .. partEnd: the span of the measure the system shows (0 and the
// measure width for an unsplit measure). False for a measure without a spec.
bool ItemInMeasurePart(int16_t measure, int32_t x, int32_t width, int32_t partStart, int32_t partEnd,
                       int32_t alignment);
