// Where a staff measure's cell lies on the screen between two positions of
// its measure: the rectangle the measure tools highlight, frame and drop
// onto.
#include "velmar/reports/staff_tracker.h"

#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"

namespace {

// The highlight reaches this far (VVPU) above the top line and below the
// bottom line.
constexpr int32_t kSpanVerticalMargin = 12;

// The drawing scale in force with the cell's own scale pair on top; the
// scales come back when it goes.
class TrackerSpanScales {
public:
    explicit TrackerSpanScales(const IMTRACKER& tracker)
    {
        const float uniform = kept.Get().uniform;
        GlobalGState.SetScaleXY(uniform * tracker.systemScale / 100.0f, uniform * tracker.staffScale / 100.0f, false, true);
    }

private:
    StGStateScales kept;
};

}  // namespace

int32_t IMTRACKER::GetDeviceXOfPosition(int32_t position) const
{
    const TrackerSpanScales scales(*this);
    return GlobalGState.VvpuToDevX(XOfPosition(position));
}

void IMTRACKER::GetSpanDeviceRect(EHRECT* out, int32_t start, int32_t end) const
{
    if (!out)
        return;
    int32_t startX = 0;
    int32_t endX = 0;
    if (start != kTrackerSpanEnd && start > 0)
        startX = GetDeviceXOfPosition(start);
    if (end != kTrackerSpanEnd)
        endX = GetDeviceXOfPosition(end);

    const TrackerSpanScales scales(*this);
    const GState& state = GlobalGState;
    POINT topLeft{left, topLineY + kSpanVerticalMargin};
    POINT bottomRight{left + width, bottomLineY - kSpanVerticalMargin};
    state.PagePointToDev(topLeft, topLeft);
    state.PagePointToDev(bottomRight, bottomRight);
    EHRECT rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    if (end != kTrackerSpanEnd)
        rect.right = rect.left + endX;
    if (start == kTrackerSpanEnd)
        rect.left = rect.right;
    else if (start > 0)
        rect.left += startX;
    *out = rect;
}
