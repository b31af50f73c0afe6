// Tests that change the program-wide graphics state or the screen context's
// resolution put them back afterwards: the guard saves both and restores
// them when it goes.
#pragma once

#include <cstdint>

#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"

class GraphicsStateGuard {
public:
    GraphicsStateGuard()
        : saved(GlobalGState),
          resolutionX(ScreenGraphicsContext.deviceResolutionX),
          resolutionY(ScreenGraphicsContext.deviceResolutionY),
          pen(ScreenGraphicsContext.pen)
    {
    }
    ~GraphicsStateGuard()
    {
        GlobalGState = saved;
        ScreenGraphicsContext.deviceResolutionX = resolutionX;
        ScreenGraphicsContext.deviceResolutionY = resolutionY;
        ScreenGraphicsContext.pen = pen;
    }
    GraphicsStateGuard(const GraphicsStateGuard&) = delete;
    GraphicsStateGuard& operator=(const GraphicsStateGuard&) = delete;

    // A 288-per-inch screen at 100 percent: one device unit per VVPU.
    static void OneDeviceUnitPerVvpu()
    {
        ScreenGraphicsContext.deviceResolutionX = 288;
        ScreenGraphicsContext.deviceResolutionY = 288;
        GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
    }

private:
    GState saved;
    int32_t resolutionX;
    int32_t resolutionY;
    EPEN pen;
};
