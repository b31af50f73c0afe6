// Where a cell lies on the device at its own scales, and what was drawn in
// it. Every conversion at the tracker's scales puts the drawing scales in
// force back on every path, an exception included (StGStateScales).
#include "velmar/reports/staff_tracker.h"

#include <cmath>

#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"

namespace {

// 1/64 VVPU to whole VVPU, half away from zero.
int32_t TrackerWholeVvpu(int32_t fixed64)
{
    // The division is done in double because integer division would cut toward zero. 96 is 1.5 and
    // gives 2, and -96 gives -2.
    return int32_t(std::lround(double(fixed64) / 64.0));
}

}  // namespace

// Only ever enlarges the rectangle. SetStaffTrackerMeasure starts it as the staff measure in 1/64
// VVPU, so `drawn` has to be in the same unit.
void IMTRACKER::GrowDrawnRect(const ERECT& drawn)
{
    cellRect.Union(drawn);
}

// Rebuilds the edges from the stored left, bottom and sizes. Bottom 10 with height 30 gives top
// 40.
ERECT IMTRACKER::GetKeySigRect() const
{
    return ERECT(keySigLeft, keySigBottom + keySigHeight, keySigLeft + keySigWidth, keySigBottom);
}

ERECT IMTRACKER::GetTimeSigRect() const
{
    return ERECT(timeSigLeft, timeSigBottom + timeSigHeight, timeSigLeft + timeSigWidth, timeSigBottom);
}

void IMTRACKER::GetScales(float scales[2]) const
{
    scales[0] = systemScale;
    scales[1] = staffScale;
}

// Converts at whatever scales are in force. The caller has to set the tracker's system scale
// first, as GetDeviceLeftX does.
int32_t IMTRACKER::DevLeftX() const
{
    return GlobalGState.VvpuToDevX(left);
}

int32_t IMTRACKER::DevRightX() const
{
    return GlobalGState.VvpuToDevX(left + width);
}

// The offset is taken from the base, so a higher staffY gives a smaller device y. Needs the staff
// scale in force.
int32_t IMTRACKER::DevStaffY(int32_t yBase) const
{
    return yBase - GlobalGState.VvpuToDevY(staffY);
}

int32_t IMTRACKER::DevTopLineY(int32_t yBase) const
{
    return yBase - GlobalGState.VvpuToDevY(topLineY);
}

int32_t IMTRACKER::DevBottomLineY(int32_t yBase) const
{
    return yBase - GlobalGState.VvpuToDevY(bottomLineY);
}

// Horizontal positions go by the system scale, while the vertical ones further down go by the
// staff scale. The guard must be alive before the conversion runs.
int32_t IMTRACKER::GetDeviceLeftX() const
{
    StGStateScales scales(systemScale);
    return DevLeftX();
}

int32_t IMTRACKER::GetDeviceRightX() const
{
    StGStateScales scales(systemScale);
    return DevRightX();
}

int32_t IMTRACKER::GetDeviceCenterX() const
{
    StGStateScales scales(systemScale);
    return (DevLeftX() + DevRightX()) / 2;
}

int32_t IMTRACKER::GetDeviceTopY() const
{
    StGStateScales scales(staffScale);
    return DevStaffY(GlobalGState.GetDeviceYBase());
}

int32_t IMTRACKER::GetDeviceTopLineY() const
{
    StGStateScales scales(staffScale);
    return DevTopLineY(GlobalGState.GetDeviceYBase());
}

int32_t IMTRACKER::GetDeviceBottomLineY() const
{
    StGStateScales scales(staffScale);
    return DevBottomLineY(GlobalGState.GetDeviceYBase());
}

int32_t IMTRACKER::GetDeviceCenterY() const
{
    StGStateScales scales(staffScale);
    // Read after the guard is set, and used for both lines so that they share one base.
    const int32_t base = GlobalGState.GetDeviceYBase();
    return (DevBottomLineY(base) + DevTopLineY(base)) / 2;
}

// Gives an even number of whole VVPU, at least 2, back in 1/64 units. 1500 is about 23.4, rounds
// to 23, goes up to 24 and returns 1536. Zero and negative spacings end at the minimum, 128.
int32_t CellLineSpacing(int32_t spacing64)
{
    int32_t whole = TrackerWholeVvpu(spacing64);
    if (whole % 2 != 0)
        whole += whole > 0 ? 1 : -1;
    if (whole < 2)
        whole = 2;
    return whole * 64;
}

// The order of the tests settles staves with several flags: 0x2280 gives 2, and 0x0280 gives 4.
// MeasureCell takes kind 2 as percussion.
int32_t CellNotationKind(uint16_t staffFlags)
{
    if (staffFlags & 0x2000)
        return 2;
    if (staffFlags & 0x0200)
        return 4;
    if (staffFlags & 0x0080)
        return 3;
    return 1;
}
