// Where a measure expression is drawn: the horizontal position from one of
// the placement's horizontal modes and the vertical position from one of its
// vertical modes, from the laid-out staff and the entries drawn there. The
// placing of one assignment that hands the result to the text or shape
// drawing is the expressions' own (measure_expression_drawing.h); playback
// reads the same positions for markings that play where they are drawn.
//
// Values are VVPU unless a name says otherwise; the positions the page
// drawer hands in are page VVPU at 100 % staff size, y up.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/records/expression_defs.h"

class ENTREPORT;
struct IMTRACKER;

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

// A staff percent of 0 or below would divide by nothing: it reads 100.
double ExprPlaceSafePercent(float percent);
// v x 100 / percent, rounded half away from zero.
int32_t ExprPlaceUnscale(int32_t value, double percent);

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
