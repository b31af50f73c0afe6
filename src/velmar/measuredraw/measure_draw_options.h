// What the caller of system measure drawing hands over besides the measure
// (the options record with the drawing selection of the tools), the
// process-wide pre-draw hook, and the hooks through which the entry tools
// take part in drawing (selection feedback, the current layer's entries,
// the frame of one staff measure). Every hook is null until its owner
// installs it. UI thread only.
#pragma once

#include <cstdint>

class GFHOLD;
class KeySpec;
class TGRAF;
struct TIMESIG;

// The current drawing selection of the tools. Only `mode` is read by
// measure drawing: 2 is the counting mode (only staves whose trackers are
// marked are drawn); 0, 1 and 100 draw normally.
struct MeasureDrawSelection {
    uint32_t mode = 0;
    uint32_t value1 = 0;
    uint16_t value2 = 0;
    uint8_t flagA = 1;
    uint8_t flagB = 0;
};

enum : uint32_t {
    kMeasureSelectionNormal = 0,
    kMeasureSelectionEdit = 1,      // the tools edit the frame and store it back
    kMeasureSelectionCounting = 2,  // only marked staves are drawn
    kMeasureSelectionPrepare = 100, // the frame is prepared and handed to the tools
};

struct MeasureDrawOptions {
    uint32_t hookData[2] = {0, 0};  // carried for the pre-draw hook
    uint8_t hookFlag = 0;
    MeasureDrawSelection selection;
};

// Called with the options at the start of every system measure drawing;
// real-time transcription installs one while it runs.
using MeasurePreDrawHook = void (*)(const MeasureDrawOptions& options);
void SetMeasurePreDrawHook(MeasurePreDrawHook hook);
MeasurePreDrawHook GetMeasurePreDrawHook();

// While the drawing-mode flag is on, each drawn staff measure is announced
// to the tools with the span between its front and back spaces.
using MeasureSelectionFeedbackHook = void (*)(int16_t staff, int16_t measure, int16_t system, int32_t contentLeft,
                                              int32_t contentRight);
void SetMeasureSelectionFeedbackHook(MeasureSelectionFeedbackHook hook);
MeasureSelectionFeedbackHook GetMeasureSelectionFeedbackHook();
void SetMeasureDrawingMode(bool on);
bool GetMeasureDrawingMode();

// Receives the drawn frame of the current layer of each staff measure.
using CurrentLayerFrameHook = void (*)(int16_t staff, int16_t measure, TGRAF& frame);
void SetCurrentLayerFrameHook(CurrentLayerFrameHook hook);
CurrentLayerFrameHook GetCurrentLayerFrameHook();

// What the entry tools receive of one staff measure's current layer.
struct StaffMeasureFrameCall {
    int16_t staff = 0;
    int16_t measure = 0;
    uint16_t listId = 0;
    TGRAF* frame = nullptr;
    int32_t contentWidth = 0;
    const MeasureDrawOptions* options = nullptr;
    void* hitRecord = nullptr;  // mode 100 only
    int32_t extra = 0;          // mode 100 only
    const KeySpec* keySpec = nullptr;
    const TIMESIG* timeSig = nullptr;
    const GFHOLD* holder = nullptr;
};
// The tools' frame handler: true when it changed the frame.
using StaffMeasureFrameHandler = bool (*)(StaffMeasureFrameCall& call);
void SetStaffMeasureFrameHandler(StaffMeasureFrameHandler handler);
StaffMeasureFrameHandler GetStaffMeasureFrameHandler();

// Draws the graphics attached to one staff measure; the graphics subsystem
// installs it.
using StaffMeasureGraphicsDrawer = void (*)(int16_t staff, int16_t measure);
void SetStaffMeasureGraphicsDrawer(StaffMeasureGraphicsDrawer drawer);
StaffMeasureGraphicsDrawer GetStaffMeasureGraphicsDrawer();
