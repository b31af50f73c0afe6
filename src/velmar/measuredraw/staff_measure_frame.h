// One staff of one measure as system measure drawing lays it out, and the
// frame of that staff measure's current layer prepared the same way for the
// entry tools (hit testing, feedback, editing and storing back).
#pragma once

#include <cstdint>

#include "velmar/measuredraw/measure_draw_options.h"

class IMTREPORTLIST;
class LTGRAF;
class StaffSystemInfo;
struct LayerFramePrepArgs;
struct MSPEC;
struct StaffSpec;
struct ViewPosition;

// The geometry of a staff measure (VVPU unless said otherwise). After
// BeginStaffMeasureGeometry the positions are in the staff's own units:
// divided by its size percentage, with the graphics state's scale and font
// scaling multiplied by it; EndStaffMeasureGeometry puts the scales and the
// measure origin back.
struct StaffMeasureGeometry {
    int32_t staffY = 0;     // the staff's reference (the system's origin plus the slot's offset)
    int32_t lineSpace = 2;  // whole VVPU, even, at least 2
    int32_t left = 0;
    int32_t right = 0;
    int32_t front = 0;
    int32_t back = 0;
    int32_t contentRaw = 0;    // right - left - front - back before the staff's size
    int32_t contentWidth = 0;  // the same after it
    int32_t pieceStart = 0;    // a split piece in content units; 0 otherwise
    int32_t pieceEnd = 0;
    float staffPercent = 100.0f;
    float savedScale = 100.0f;
    float savedFontScaling = 100.0f;
    int32_t savedOrigin = 0;
    bool scaled = false;
};

// Where the staff measure lies in its system.
struct StaffMeasureSpan {
    int32_t systemY = 0;
    int32_t separ = 0;        // the slot's offset from the system's origin
    int32_t lineSpacing64 = 1536;
    int32_t measureX = 0;
    int32_t measureWidth = 0;
    bool stretched = false;   // the measure runs to the system's right edge
    int32_t systemRight = 0;
    int32_t endExtension = 0; // the larger end extension of the system tracker
    float hStretch = 100.0f;
    bool splitPiece = false;
    int32_t pieceStart = 0;   // in the MSPEC's width units
    int32_t pieceEnd = 0;
    int32_t width = 0;        // the measure's (or multimeasure rest's) stored width
    float staffPercent = 100.0f;
};

// A staff size stored as 0 or less counts as natural size.
float StaffMeasurePercent(int16_t storedPercent);
// The line spacing (1/64 VVPU) in whole VVPU, rounded up to even, at least 2.
int32_t StaffMeasureLineSpace(int32_t lineSpacing64);
// Computes the geometry and applies the staff's size to the graphics state.
void BeginStaffMeasureGeometry(StaffMeasureGeometry& geometry, const StaffMeasureSpan& span, const MSPEC& mspec);
void EndStaffMeasureGeometry(const StaffMeasureGeometry& geometry);
// Copies the staff measure's geometry (content width, split piece, staff y,
// front and back spaces, size) into the layer preparation's arguments.
void SetLayerPrepGeometry(LayerFramePrepArgs& args, const StaffMeasureGeometry& geometry);

// Whether the measure runs to the system's right edge: the tracker says it
// does (0x0400) unless the system keeps extra end space for courtesy
// signatures (a non-zero trailing value with its flag 0x10).
bool MeasureStretchesToSystemEnd(uint16_t trackerFlags, int16_t extraEndSpace, uint16_t systemFlags);

// Whether a layer frame keeps its staff from taking the measure rest: any
// entry that is shown or not marked as neutral (display bit 0x0040 with
// 0x0001 clear) does.
bool MeasureEntriesPreventRest(const LTGRAF& frame);

// Whether a staff measure processes a layer: the shown ones; the
// placeholder staff (0x7FFF) of a view showing only the current layer
// processes layer 0 only.
bool MeasureLayerProcessed(int16_t staff, int16_t layer, const uint8_t shown[4]);

// Prepares the frame of `staff`'s current layer in the measure as system
// measure drawing would and hands it to the tools' frame handler (see
// measure_draw_options.h); in the editing modes a changed frame is stored
// back (an emptied one deleted). Nothing where a multimeasure rest starts
// (with checkMultiRest), for a staff not in the system, for a staff hidden
// throughout the measure, or for a staff whose frame another measure owns.
// Answers whether the handler was called.
bool DrawStaffMeasureFrames(const StaffSystemInfo& system, IMTREPORTLIST* trackers, const ViewPosition& position,
                            int16_t staff, int16_t ignored, int32_t systemY, int32_t measureX, const MSPEC& mspec,
                            float hStretch, bool splitPiece, int32_t pieceStart, int32_t pieceEnd,
                            bool checkMultiRest, const MeasureDrawOptions& options, void* hitRecord, int32_t extra);
