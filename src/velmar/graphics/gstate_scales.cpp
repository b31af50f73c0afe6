/*
 * Copies the five scales out of a graphics state and later puts them back through that state's own
 * setters. Capturing reads the fields directly. Applying first checks the whole snapshot, so a
 * state is either given all five scales or left alone. The constructor and destructor at the end
 * do the same for the hard displacement and the device y base.
 */
#include "velmar/graphics/gstate_scales.h"

#include <cmath>

#include "velmar/graphics/gstate.h"

namespace {

bool NonZero(float value)
{
    return std::fabs(value) >= kGraphicsFloatTolerance;
}

}  // namespace

void GSTATE_SCALES::CaptureCurrent()
{
    *this = GSTATE_SCALES();
    CaptureFrom(GlobalGState);
}

void GSTATE_SCALES::CaptureGlobal()
{
    CaptureFrom(GlobalGState);
}

void GSTATE_SCALES::CaptureFrom(const GState& state)
{
    horizontal = state.horizontalScale;
    vertical = state.verticalScale;
    uniform = state.uniformScale;
    font = state.fontScaling;
    view = state.viewScale;
}

bool GSTATE_SCALES::ApplyTo(GState& state) const
{
    if (!NonZero(horizontal) || !NonZero(vertical) || !NonZero(uniform) || !NonZero(font) || !NonZero(view))
        return false;
    state.SetScale(uniform, false, true);
    state.SetFontScaling(font, false);
    state.SetScaleXY(horizontal, vertical, true, false);
    state.viewScale = view;
    return true;
}

bool GSTATE_SCALES::Restore() const
{
    return ApplyTo(GlobalGState);
}

bool GSTATE_SCALES::SetUniformScale(float scale, bool compare) const
{
    if (!NonZero(scale))
        return false;
    GlobalGState.SetScale(scale, false, compare);
    GlobalGState.SetFontScaling(scale, false);
    // The view scale comes from this snapshot and not from the argument, so the snapshot has to be
    // captured first, as CaptureWithScale does.
    GlobalGState.viewScale = view;
    return true;
}

void GSTATE_SCALES::CaptureWithScale(float scale, bool compare)
{
    CaptureCurrent();
    // The answer is dropped: with a scale of 0 the snapshot is still captured and the global state
    // keeps its scales.
    SetUniformScale(scale, compare);
}

StGStatePlacement::StGStatePlacement()
    : x(GlobalGState.GetHardDisplacementX()), y(GlobalGState.GetHardDisplacementY()),
      base(GlobalGState.GetDeviceYBase())
{
}

StGStatePlacement::~StGStatePlacement()
{
    GlobalGState.SetHardDisplacement(x, y);
    GlobalGState.SetDeviceYBase(base);
}
