// Where a measure expression is drawn: the horizontal position from one of
// the placement's horizontal modes, the vertical position from one of its
// vertical modes, and the placing of one assignment on one staff of one
// system that hands the result to the text or shape drawing.
//
// Values are VVPU unless a name says otherwise; the positions the page
// drawer hands in are page VVPU at 100 % staff size, y up.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/graphics/gstate_scales.h"
#include "velmar/expressions/expression_defs.h"

class ENTREPORT;
class Report_Object;
class ShapeExpression;
class TextExpression;
struct IMTRACKER;
struct MEASEXPRASSIGN;

// Horizontal modes with names of their own.
enum : int32_t {
    kExprHorzLeftEdge = 0,
    kExprHorzTimeSig = 1,
    kExprHorzMusicStart = 2,
    kExprHorzBeat = 3,
    kExprHorzBarlineCentre = 4,
    kExprHorzMusicCentre = 5,
    kExprHorzRightEdge = 6,
    kExprHorzManual = 7,
    kExprHorzAfterClefKeyTime2 = 8,
    kExprHorzEntryLeft = 9,
    kExprHorzEntryRight = 14,
};
// Vertical modes with names of their own.
enum : int32_t {
    kExprVertAboveStaff = 0,
    kExprVertBelowStaff = 1,
    kExprVertRefLine = 3,
    kExprVertEntryHighNote = 4,
    kExprVertEntryLowNote = 5,
    kExprVertEntryTop = 6,
    kExprVertEntryBottom = 7,
    kExprVertAboveStaffOrEntry = 8,
    kExprVertBelowStaffOrEntry = 9,
};
// The baselines of expressions above and below the staff.
constexpr uint16_t kExprAboveStaffBaseline = 1011;
constexpr uint16_t kExprBelowStaffBaseline = 1012;
// Text alignment 1 centres the text on its x.
constexpr int32_t kExprAlignCenter = 1;

// True for modes 3 and 7 and every mode above 8 taken as unsigned. (Modes
// 3 and 9..14 sit at the stored position: ExprModeIsBeatPositioned.)
bool IsBeatPlacementMode(int32_t mode);

// The x of the placement: `musicStartX`, `leftEdgeX`, `timeSigX` and
// `measureWidth` are at `staffPercent` and are taken back to full size
// (a percent of 0 or below reads 100); the measure chooses the front and
// back spaces. The placement's horizontal offset is added last. At most the
// first of `entries` is the entry of the position.
int32_t CalcXPos(const ExprPlacement& placement, int32_t musicStartX, int32_t leftEdgeX, float staffPercent,
                 int32_t timeSigX, int16_t measure, int32_t measureWidth, const std::vector<ENTREPORT>& entries);
// Where the music of a tracker's staff measure starts: after the key and
// time signatures drawn at its start, else at its left edge.
int32_t GetTrackerMusicStart(const IMTRACKER& tracker);
// CalcXPos with the values a staff tracker keeps for its staff measure.
int32_t CalcXPosFromTracker(const ExprPlacement& placement, const IMTRACKER& tracker,
                            const std::vector<ENTREPORT>& entries);
// The y of the placement with its offsets; 0 for a mode above 9.
int32_t CalcYPos(const ExprPlacement& placement, int16_t system, int16_t staff, int32_t topLineY, int32_t refLineY,
                 const std::vector<ENTREPORT>& entries);

// The stored reports of the entry an assignment is attached to in a staff
// measure of a system (at most one): at `position`, in `layer` (-1 any),
// whose voice-2 bit matches `voiceTwo`; grace entries are passed over
// unless `graceIndex` n > 0 asks for the n-th entry from the first match.
std::vector<ENTREPORT> CollectEntryReports(int16_t staff, int16_t measure, int16_t system, int32_t position,
                                           int16_t layer, int16_t graceIndex, bool voiceTwo);

// The measure values an assignment is placed with.
struct ExprPlaceContext {
    int16_t staff = 0;          // the staff being drawn
    int16_t measure = 0;
    int16_t system = 0;
    uint16_t listId = 0;        // the system's instruments-used list
    int32_t topLineY = 0;
    int32_t refLineY = 0;
    bool clip = false;
    int32_t leftAllowance = 0;
    int32_t rightLimit = 0;
    int32_t storedWidth = 0;    // the measure's stored width
    float staffPercent = 100.0f;
    float baseScale = 100.0f;
    int32_t musicStartX = 0;
    int32_t horzScalePercent = 100;
    int32_t measureWidth = 0;
    int32_t leftEdgeX = 0;
    int32_t timeSigX = 0;
    int16_t staffOverride = 0;  // 0: the assignment's own staff
};

// Where an assignment was drawn: the graphics state's scales and the final
// position in 1/64 VVPU.
struct ExprPlacedGeometry {
    GSTATE_SCALES scales;
    int32_t x64 = 0;
    int32_t y64 = 0;
};

// Places and draws one assignment on the context's staff inside a marker of
// kind 44 that `owner` (may be null) is told about. The text expression or,
// when it is null, the shape expression is drawn. False when nothing was
// placed (another staff, clipped, or nothing to draw); the graphics state's
// scales are as they were afterwards either way.
bool PlaceAssignment(const MEASEXPRASSIGN& assign, ShapeExpression* shape, TextExpression* text,
                     const ExprPlaceContext& context, ExprPlacedGeometry* out, Report_Object* owner);
