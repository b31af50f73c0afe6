// The input meter of the Vocatrix dialog: segments lit from the bottom up to
// the level, blue, then dark green, then red near the top.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/wintypes.h"

namespace stvmidi {

// One lit segment of the meter: its rectangle and colour.
struct VocatrixMeterSegment {
    RECT rect;
    COLORREF colour;
};

// The segments of the meter drawn in client rectangle `client` for `level`
// (limited to 0..127), bottom first; `litTop` receives the top of the level.
std::vector<VocatrixMeterSegment> VocatrixMeterSegments(const RECT& client, int32_t level, int32_t* litTop);

}  // namespace stvmidi
