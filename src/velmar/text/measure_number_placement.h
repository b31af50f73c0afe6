// Where a measure number goes: which of its region's three placements it
// takes (system start, every-n, multimeasure rest), the staff's individually
// positioned offsets, the piece of a measure drawn in pieces that shows it,
// and its justification at the reference point. Positions are page VVPU.
#pragma once

#include <cstdint>

struct MeasNumbRegion;

struct MeasureNumberPlace {
    int16_t staff = 0;
    int16_t measure = 0;
    bool mmRest = false;
    int32_t kind = 1;                 // 1 the regular number, 2 the multimeasure-rest number
    bool atSystemStart = false;
    bool dueByInterval = false;
    bool hasIndividualPositions = false;
    int32_t measureLeft = 0;
    int32_t measureRight = 0;
    int32_t systemLeft = 0;
    int32_t staffTop = 0;
    bool split = false;               // the measure is drawn in pieces
    int32_t pieceStart = 0;           // this piece, in the measure's stored width
    int32_t pieceEnd = 0;
    int32_t staffPercent = 100;
    int32_t horizontalPercent = 100;
    float baseScale = 100.0f;         // the drawing scale of a staff at 100 percent
};

// Places one number `width` VVPU wide. False when it falls outside the drawn
// piece of a split measure; else true with its left end and baseline, and
// (each may be null) the individual record's hidden bit and whether that
// record differs from the linked parts.
bool PlaceMeasureNumber(const MeasNumbRegion& region, const MeasureNumberPlace& place, int32_t width, int32_t* x,
                        int32_t* y, bool* individualHidden, bool* differsFromParts);

// Whether an item at a reference point of a measure (0 its left end plus
// leftOffset, 1 its right end plus rightOffset, 2 the middle of the two)
// lies in the piece pieceStart .. pieceEnd (stored-width units) of it; an
// item before the measure's start belongs to its first piece, one past its
// end to its last.
bool ItemInDrawnPiece(int16_t measure, int32_t leftOffset, int32_t rightOffset, int32_t pieceStart, int32_t pieceEnd,
                      int32_t referencePoint);
