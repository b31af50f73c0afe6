/*
 * The constructor keeps the global drawing values before zeroing them, and Restore writes them
 * back, so nested guards must end in reverse order.
 */
#include "velmar/reports/saved_draw_state.h"

#include "velmar/graphics/gstate.h"

SavedDrawState::SavedDrawState()
{
    GState& g = GlobalGState;
    scales.CaptureCurrent();
    pageXOffset = g.pageXOffset;
    xDisplacement = g.xDisplacement;
    yDisplacement = g.yDisplacement;
    yBase = g.yBase;
    g.pageXOffset = 0;
    g.SetHardDisplacement(0, 0);
    g.SetDeviceYBase(0);
}

void SavedDrawState::Restore()
{
    // An early Restore makes the destructor's call do nothing, so later changes survive.
    if (restored)
        return;
    restored = true;
    GState& g = GlobalGState;
    g.pageXOffset = pageXOffset;
    g.SetHardDisplacement(xDisplacement, yDisplacement);
    g.SetDeviceYBase(yBase);
    scales.Restore();
}
