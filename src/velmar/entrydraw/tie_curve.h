// Tie curve shape: from a tie's two end points and its direction, the two
// control points (the document's contour table or the note's alteration),
// the move of the curve off staff lines, the gap where a tie into the next
// measure crosses a key or time signature, and the drawing of the curve as
// a filled shape whose two thicknesses come from the tie options. All
// values VVPU, y up.
#pragma once

#include <cstdint>

#include "velmar/entrydraw/tie_collector.h"
#include "velmar/options/tie_options.h"
#include "velmar/util/erect.h"

class SHAPEDEF;
struct TIEALTER;

// P0 start, P1 left control point, P2 right control point, P3 end.
struct TieCurve {
    TiePoint points[4];
};
// Left relative inset, height, fixed inset; the same for the right side.
// Heights as magnitudes.
struct TieReportedContour {
    int16_t words[6] = {};
};
// The offsets of the control points: insets in VVPU, heights signed by the
// direction (negative under).
struct TieControlOffsets {
    int32_t leftInset = 0;
    int32_t leftHeight = 0;
    int32_t rightInset = 0;
    int32_t rightHeight = 0;
};

void ComputeTieControlPoints(TieCurve* curve, TieReportedContour* reported, int32_t startX, int32_t endX,
                             int32_t startY, int32_t endY, bool over, const TIEALTER* alter, bool endPiece);
void ComputeTieContour(const TieCurve& curve, int32_t endX, const TIEALTER* alter, bool over,
                       TieControlOffsets* offsets, TieReportedContour* reported, bool endPiece);
// The table's contour for the span (contour 3 for second halves when the
// options ask for it), heights negated for an under tie.
void LookupTieContour(const TieCurve& curve, int32_t endX, bool over, bool endPiece, TieContourSide* left,
                      TieContourSide* right);
TieContourSide InterpolateContourSide(int32_t span, bool rightSide, const TieContour& lower, const TieContour& upper);
// Relative insets (1/2048 of the span) to VVPU, and VVPU back to relative
// (both 0 for a span of 0).
void RelativeToFixedInsets(const TieCurve& curve, int32_t endX, int32_t insets[2]);
void FixedToRelativeInsets(const TieCurve& curve, int32_t endX, int32_t insets[2]);

// Moves both control points so that the peak's edge keeps off the staff
// lines (record 98 words 18, 19 and 23).
void AvoidStaffLines(TieCurve* curve, int32_t staffRefY, const TIEALTER* alter, int16_t staffId, int16_t measure);
// A tie into the next measure that crosses a key or time signature there:
// the rectangle (VVPU) to leave out; false when there is none.
bool ComputeSignatureGap(const TIEINFO& tie, ERECT* gap, const TIEALTER* alter);

// Draws the curve (around the gap when it meets the curve) and answers its
// drawn bounds in 1/64 VVPU (empty when nothing was drawn).
ERECT RenderTieCurve(const TieCurve& curve, const ERECT* gap, float scaleX, float scaleY);
// The path: a start at the origin, the tie instruction and a fill.
void BuildTiePath(SHAPEDEF& shape, const TieCurve& curve);
void DrawTiePath(SHAPEDEF& shape, const TieCurve& curve, int32_t draw, float scaleX, float scaleY);
void DrawTiePathAroundGap(SHAPEDEF& shape, const TieCurve& curve, int32_t draw, const ERECT& gap, float scaleX,
                          float scaleY);

// The drawn-bounds frame kind of a tie.
constexpr int32_t kDrawBoundsTie = 36;
