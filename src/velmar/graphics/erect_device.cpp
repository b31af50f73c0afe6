// The rectangles' conversions between page units and device pixels: they
// read the graphics state, so they stand with it rather than with the
// rectangles themselves.
#include "velmar/util/erect.h"

#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"

ERECT& ERECT::PageToDevice(const ERECT& page)
{
    return PageToDevice(page, GlobalGState);
}

// Displacements and base are already device pixels, so they are added after scaling. The y values
// are subtracted from the base because page y runs opposite to device y: with a base of 1000, dy
// of 10 and a top that scales to 200 pixels, the result is 810.
ERECT& ERECT::PageToDevice(const ERECT& page, const GState& state)
{
    // Read the page first: page may be this rectangle.
    const ERECT source = page;
    const int32_t dx = state.GetHardDisplacementX();
    const int32_t dy = state.GetHardDisplacementY();
    const int32_t base = state.GetDeviceYBase();
    left = state.VvpuToDevX(source.left) + dx;
    right = state.VvpuToDevX(source.right) + dx;
    top = base - state.VvpuToDevY(source.top) + dy;
    bottom = base - state.VvpuToDevY(source.bottom) + dy;
    return *this;
}

void ERECT::ToDevice(ERECT& out) const
{
    const GState& g = GlobalGState;
    // The copy lets a caller pass this same rectangle as the output.
    const ERECT source = *this;
    out.left = g.Vvpu64ToDevX(source.left) + g.xDisplacement;
    out.right = g.Vvpu64ToDevX(source.right) + g.xDisplacement;
    out.top = g.yBase + g.yDisplacement - g.Vvpu64ToDevY(source.top);
    out.bottom = g.yBase + g.yDisplacement - g.Vvpu64ToDevY(source.bottom);
}

// Scales only, with no displacement, base or change of y direction, so it suits extents and
// offsets rather than positions.
void ERECT::ToDeviceSize(ERECT& out) const
{
    const GState& g = GlobalGState;
    const ERECT source = *this;
    out.left = g.Vvpu64ToDevX(source.left);
    out.right = g.Vvpu64ToDevX(source.right);
    out.top = g.Vvpu64ToDevY(source.top);
    out.bottom = g.Vvpu64ToDevY(source.bottom);
}

// Undoes ToDevice in reverse order: displacement and base come off while the values are still
// pixels, then the scaling follows. With a base of 1000 and a displacement of 10, a device top of
// 810 gives 200 pixels to convert.
void ERECT::FromDevice(const ERECT& device)
{
    const GState& g = GlobalGState;
    const ERECT source = device;
    left = g.DevToVvpu64X(source.left - g.xDisplacement);
    right = g.DevToVvpu64X(source.right - g.xDisplacement);
    top = g.DevToVvpu64Y(g.yBase + g.yDisplacement - source.top);
    bottom = g.DevToVvpu64Y(g.yBase + g.yDisplacement - source.bottom);
}

void ERECT::FromDeviceSize(const ERECT& device)
{
    const GState& g = GlobalGState;
    const ERECT source = device;
    left = g.DevToVvpu64X(source.left);
    right = g.DevToVvpu64X(source.right);
    top = g.DevToVvpu64Y(source.top);
    bottom = g.DevToVvpu64Y(source.bottom);
}

// The scaling stays in floating point and is rounded once at the end, so 2.5 pixels become 3 and
// -2.5 become -3.
void FRECT::ToDeviceSize(ERECT& out) const
{
    const GState& g = GlobalGState;
    out.left = RoundHalfAwayToInt32(double(g.VvpuToDevXf(left)));
    out.top = RoundHalfAwayToInt32(double(g.VvpuToDevYf(top)));
    out.right = RoundHalfAwayToInt32(double(g.VvpuToDevXf(right)));
    out.bottom = RoundHalfAwayToInt32(double(g.VvpuToDevYf(bottom)));
}

void FRECT::FromDeviceSize(const ERECT& device)
{
    const GState& g = GlobalGState;
    left = g.DevToVvpuXf(float(device.left));
    top = g.DevToVvpuYf(float(device.top));
    right = g.DevToVvpuXf(float(device.right));
    bottom = g.DevToVvpuYf(float(device.bottom));
}

ERECT* MakeDeviceRect(ERECT* out, const ERECT& page)
{
    if (out)
        out->PageToDevice(page);
    return out;
}
