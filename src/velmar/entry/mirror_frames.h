// Mirror frames: a staff measure that shows another staff measure's music
// without owning it (frame holder flag 0x40, frames pointing at the source's
// stored entries), and turning such measures back into independent copies.
#pragma once

#include <cstdint>

struct EREGION;
struct STVMUSICPOINT;

constexpr uint16_t kFrameHolderMirrors = 0x0040;
constexpr uint16_t kFrameOptionsRecordTag = 145;
constexpr int32_t kMirrorOptionsBytes = 12;

// For each measure and staff pair of a copy of the region to the
// destination, the destination's layer shows the source's layer through a
// new mirror frame with the given options. A destination that owns music of
// its own is left alone.
void CreateMirrorFrames(const EREGION& region, const STVMUSICPOINT& destination,
                        const uint8_t options[kMirrorOptionsBytes], int16_t layer);
