// Tracking a rubber band over the selection handles with the mouse.
#include "stv/tools/selections.h"

#include <algorithm>

#include "stv/tools/stv_track_mouse.h"
#include "win32/winuser.h"

namespace {

// The rubber band: the rectangle from the start to the mouse.
class SelectionBandTracker : public StvTrackMouse {
public:
    RECT band{0, 0, 0, 0};

protected:
    bool TrackStep(POINT start, POINT current) override
    {
        band = RECT{std::min(start.x, current.x), std::min(start.y, current.y), std::max(start.x, current.x),
                    std::max(start.y, current.y)};
        return true;
    }
};

}  // namespace

bool TrackSelectionHandles(HWND window, POINT point, RECT* band)
{
    SelectionBandTracker tracker;
    tracker.band = RECT{point.x, point.y, point.x, point.y};
    tracker.Track(window, point, 0);
    if (band)
        *band = tracker.band;
    if (!tracker.HasMoved())
        return false;
    bool selected = false;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS& item = *GetSelectionAt(i);
        if (!item.valid)
            continue;
        const POINT p = item.point;
        if (p.x >= tracker.band.left && p.x <= tracker.band.right && p.y >= tracker.band.top &&
            p.y <= tracker.band.bottom) {
            item.marked = true;
            selected = true;
        }
    }
    return selected;
}
