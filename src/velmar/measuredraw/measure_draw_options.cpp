/*
 * Keeps the process-wide state through which other subsystems plug into measure drawing: five
 * function pointers and one flag, each in a file-local variable behind a plain setter and getter.
 * A setter overwrites, so a new installation replaces the last one and passing null removes it;
 * nothing is chained or called here. The variables carry no lock, so installing and drawing have
 * to share one thread.
 */
#include "velmar/measuredraw/measure_draw_options.h"

namespace {

MeasurePreDrawHook gMeasurePreDrawHook = nullptr;
MeasureSelectionFeedbackHook gMeasureFeedbackHook = nullptr;
bool gMeasureDrawingMode = false;
CurrentLayerFrameHook gCurrentLayerFrameHook = nullptr;
StaffMeasureFrameHandler gStaffMeasureFrameHandler = nullptr;

}  // namespace

void SetMeasurePreDrawHook(MeasurePreDrawHook hook)
{
    gMeasurePreDrawHook = hook;
}

MeasurePreDrawHook GetMeasurePreDrawHook()
{
    return gMeasurePreDrawHook;
}

void SetMeasureSelectionFeedbackHook(MeasureSelectionFeedbackHook hook)
{
    gMeasureFeedbackHook = hook;
}

MeasureSelectionFeedbackHook GetMeasureSelectionFeedbackHook()
{
    return gMeasureFeedbackHook;
}

// Independent of the feedback hook: switching the flag neither installs nor clears it.
void SetMeasureDrawingMode(bool on)
{
    gMeasureDrawingMode = on;
}

bool GetMeasureDrawingMode()
{
    return gMeasureDrawingMode;
}

void SetCurrentLayerFrameHook(CurrentLayerFrameHook hook)
{
    gCurrentLayerFrameHook = hook;
}

CurrentLayerFrameHook GetCurrentLayerFrameHook()
{
    return gCurrentLayerFrameHook;
}

void SetStaffMeasureFrameHandler(StaffMeasureFrameHandler handler)
{
    gStaffMeasureFrameHandler = handler;
}

StaffMeasureFrameHandler GetStaffMeasureFrameHandler()
{
    return gStaffMeasureFrameHandler;
}

namespace {
StaffMeasureGraphicsDrawer gStaffMeasureGraphicsDrawer = nullptr;
}  // namespace

void SetStaffMeasureGraphicsDrawer(StaffMeasureGraphicsDrawer drawer)
{
    gStaffMeasureGraphicsDrawer = drawer;
}

StaffMeasureGraphicsDrawer GetStaffMeasureGraphicsDrawer()
{
    return gStaffMeasureGraphicsDrawer;
}
