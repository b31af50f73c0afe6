/*
 * Works out the lit segments of a level meter as rectangles and colours, from the bottom edge
 * upwards, and leaves the drawing to the caller.
 */
#include "stvmidi/vocatrix_meter.h"

#include "win32/wingdi.h"

namespace stvmidi {

std::vector<VocatrixMeterSegment> VocatrixMeterSegments(const RECT& client, int32_t level, int32_t* litTop)
{
    const int32_t top = client.top;
    const int32_t h = client.bottom - client.top;
    const int32_t pitch = h * 4 / 128;
    const int32_t lit = pitch * 3 / 4;
    const int32_t clamped = level < 0 ? 0 : level > 127 ? 127 : level;
    const int32_t levelTop = top + h - clamped * h / 128;
    if (litTop)
        *litTop = levelTop;
    std::vector<VocatrixMeterSegment> segments;
    if (pitch <= 0)
        return segments;  // too small a meter to hold a segment
    // With top 0, h 128 and level 64, pitch is 4 and levelTop 64, so y runs from 128 down to 68:
    // sixteen segments.
    for (int32_t y = client.bottom; y > levelTop; y -= pitch) {
        COLORREF colour = RGB(0, 0, 255);
        if (y <= top + h - h * 110 / 128)
            colour = RGB(255, 0, 0);
        else if (y <= top + h - h * 35 / 128)
            colour = RGB(0, 128, 0);
        segments.push_back(VocatrixMeterSegment{RECT{client.left, y - lit, client.right, y}, colour});
    }
    return segments;
}

}  // namespace stvmidi
