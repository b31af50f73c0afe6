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
    return int32_t(std::lround(double(fixed64) / 64.0));
}

}  // namespace

void IMTRACKER::GrowDrawnRect(const ERECT& drawn)
{
    drawnBounds.Union(drawn);
}

ERECT IMTRACKER::GetKeySigRect() const
{
    return ERECT(keySigX, keySigY + keySigHeight, keySigX + keySigWidth, keySigY);
}

ERECT IMTRACKER::GetTimeSigRect() const
{
    return ERECT(timeSigX, timeSigY + timeSigHeight, timeSigX + timeSigWidth, timeSigY);
}

void IMTRACKER::GetScales(float scales[2]) const
{
    scales[0] = scaleX;
    scales[1] = scaleY;
}

int32_t IMTRACKER::DevLeftX() const
{
    return GlobalGState.VvpuToDevX(measureX);
}

int32_t IMTRACKER::DevRightX() const
{
    return GlobalGState.VvpuToDevX(measureX + measureWidth);
}

int32_t IMTRACKER::DevStaffY(int32_t yBase) const
{
    return yBase - GlobalGState.VvpuToDevY(referenceY);
}

int32_t IMTRACKER::DevTopLineY(int32_t yBase) const
{
    return yBase - GlobalGState.VvpuToDevY(TrackerWholeVvpu(topY));
}

int32_t IMTRACKER::DevBottomLineY(int32_t yBase) const
{
    return yBase - GlobalGState.VvpuToDevY(TrackerWholeVvpu(bottomY));
}

int32_t IMTRACKER::GetDeviceLeftX() const
{
    StGStateScales scales(scaleX);
    return DevLeftX();
}

int32_t IMTRACKER::GetDeviceRightX() const
{
    StGStateScales scales(scaleX);
    return DevRightX();
}

int32_t IMTRACKER::GetDeviceCenterX() const
{
    StGStateScales scales(scaleX);
    return (DevLeftX() + DevRightX()) / 2;
}

int32_t IMTRACKER::GetDeviceTopY() const
{
    StGStateScales scales(scaleY);
    return DevStaffY(GlobalGState.GetDeviceYBase());
}

int32_t IMTRACKER::GetDeviceTopLineY() const
{
    StGStateScales scales(scaleY);
    return DevTopLineY(GlobalGState.GetDeviceYBase());
}

int32_t IMTRACKER::GetDeviceBottomLineY() const
{
    StGStateScales scales(scaleY);
    return DevBottomLineY(GlobalGState.GetDeviceYBase());
}

int32_t IMTRACKER::GetDeviceCenterY() const
{
    StGStateScales scales(scaleY);
    const int32_t base = GlobalGState.GetDeviceYBase();
    return (DevBottomLineY(base) + DevTopLineY(base)) / 2;
}

int32_t CellLineSpacing(int32_t spacing64)
{
    int32_t whole = TrackerWholeVvpu(spacing64);
    if (whole % 2 != 0)
        whole += whole > 0 ? 1 : -1;
    if (whole < 2)
        whole = 2;
    return whole * 64;
}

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
