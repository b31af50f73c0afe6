// The notation style of a staff at a point (1 standard, 2 percussion,
// 3 note shapes, 4 tablature) and the styles found in a region, which the
// selection tools use to enable the commands that need a kind of staff.
#pragma once

#include <cstdint>

#include "velmar/util/bit_vector.h"

struct EREGION;
struct StaffSpec;

enum : int16_t {
    kNotationStyleStandard = 1,
    kNotationStylePercussion = 2,
    kNotationStyleNoteShapes = 3,
    kNotationStyleTablature = 4,
    // Set with 1, 3 or 4: any pitched staff.
    kNotationStylePitched = 5,
};
constexpr int32_t kNotationStyleFlagCount = 16;

int16_t NotationStyleOf(const StaffSpec& spec);
int16_t NotationStyleAt(int16_t staff, int16_t measure, int32_t vdu);

// Adds to `found` the style of every staff slot of every measure of the
// region at the start of the measure (and bit 5 for pitched styles when
// `wanted` has bit 5); stops once every wanted style 1-5 is found.
void CollectNotationStyles(const EREGION& region, const BitVector& wanted, BitVector& found);
