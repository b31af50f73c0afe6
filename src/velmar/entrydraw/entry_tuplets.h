// Tuplets: the number or ratio (optionally with note-value symbols) and the
// bracket, curved bracket or arc of a tuplet, placed above or below its
// notes with clearance, slope limiting and staff avoidance. Entry-level
// tuplets are drawn when their first entry is drawn, frame-level ones after
// every entry of the frame (LTGRAF::DrawTupletsStartingAt and
// LTGRAF::DrawFrameLevelTuplets). UI thread only.
#pragma once

#include <cstdint>

#include "velmar/layout/tuplet_def.h"
#include "velmar/layout/tuplet_def_flags.h"

class LTGRAF;
struct BeamGroup;

enum : int32_t {
    kTupletShapeNone = 0,
    kTupletShapeCurved = 1,
    kTupletShapeBracket = 2,
    kTupletShapeArc = 3,
};
enum : int32_t {
    kTupletPlaceStemSide = 1,
    kTupletPlaceNoteSide = 2,
    kTupletPlaceAbove = 3,
    kTupletPlaceBelow = 4,
};

// The number style 0-4 (other values count as 0), the placement 0-4 and the
// shape 0-3 of a definition.
int32_t TupletNumberStyle(const TupletDef& def);
int32_t TupletPlacement(const TupletDef& def);
int32_t TupletShape(const TupletDef& def);
// Drawn after all entries of the frame (frame-level flag, or placed above or
// below).
bool IsFrameLevelTuplet(const TupletDef& def);

// The bracket, VVPU, page x (the graphics state's x origin included).
struct TupletPoint {
    int32_t x = 0;
    int32_t y = 0;
};
struct TupletBracket {
    TupletPoint leftHook;
    TupletPoint leftCorner;
    TupletPoint gapStart;
    TupletPoint gapEnd;
    TupletPoint rightCorner;
    TupletPoint rightHook;

    // Turns the corners so that the line between them is no steeper than the
    // maximum bracket angle: a rising line above turns its right corner
    // about the left one, below its left corner about the right one; a
    // falling line the other way round. The number's y (in/out) follows the
    // change of the line at the number's centre (number x in measure
    // coordinates, the origin added). The two outputs get the changes of the
    // left and the right corner.
    void LimitSlope(bool above, int32_t xOrigin, int32_t numberWidth, int32_t numberX, int32_t* numberY,
                    int32_t* leftChange, int32_t* rightChange);
};

// What the tuplet tool receives after a tuplet is drawn.
struct TupletDrawInfo {
    int16_t tupletIndex = 0;
    int32_t referenceY = 0;
    int32_t startX = 0;
    int32_t endX = 0;
    int32_t firstEntryNumber = 0;
    int32_t lastEntryNumber = 0;
    int32_t firstElapsed = 0;
    int16_t system = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t noteheadWidth = 0;
    TupletBracket bracket;
    int32_t numberX = 0;  // the number's centre
    int32_t numberY = 0;
    int32_t firstIndex = 0;
    int32_t lastIndex = 0;
    const BeamGroup* group = nullptr;
    int32_t shape = 0;
    bool beamPlaced = false;
    int32_t reportReference = -1;
    bool above = true;
    int32_t slopeAdjustLeft = 0;
    int32_t slopeAdjustRight = 0;
    bool stemUp = true;
};

// The tuplet tool's side of drawing: which tuplet it is working on (its
// marker gets the tool's item reference) and a copy of what was drawn.
struct TupletToolHooks {
    // The item reference of tuplet `index` of the entry when it is the tool's
    // current tuplet, else 0.
    uint32_t (*itemReference)(int32_t entryNumber, int16_t index) = nullptr;
    void (*drawn)(const TupletDrawInfo& info) = nullptr;
};
// Installs the hooks (both null when no tuplet tool is active).
void SetTupletToolHooks(const TupletToolHooks& hooks);

// One tuplet to draw: the definition and where its entries lie.
struct TupletDrawRequest {
    TupletDef def;
    int16_t tupletIndex = 0;
    int32_t referenceY = 0;  // VVPU: entry level, the notes' reference
    int32_t startX = 0;      // VVPU, measure coordinates
    int32_t endX = 0;
    int32_t firstEntryNumber = 0;
    int32_t lastEntryNumber = 0;
    int32_t firstElapsed = 0;
    int16_t system = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    bool stemUp = true;
    int32_t noteheadWidth = 0;  // VVPU
    int32_t firstIndex = 0;
    int32_t lastIndex = 0;
    const BeamGroup* group = nullptr;
    bool report = false;
    int32_t space = 24;  // VVPU: the staff space
    int32_t span = 0;    // VDU
};

// Draws (or, when the graphics state only measures, measures) one tuplet of
// the frame in the current font; nothing for a hidden tuplet off the screen.
void DrawTuplet(const TupletDrawRequest& request, LTGRAF& frame);

// One note-value symbol (notehead, stem, flags and dots) of a tuplet number
// at (x, y), 1/64 VVPU, at 40 percent of the current size; the x after it.
// With draw false it only measures. Durations without a symbol give x.
int32_t DrawTupletNoteSymbol(int32_t duration, int32_t x, int32_t y, bool draw);
