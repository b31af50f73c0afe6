// Drawing the expressions assigned to a measure of the system being drawn:
// which assignment shows on which staff (layer, score or part, hidden
// staves, top or bottom staff, staff groups, notation style, category staff
// lists), each drawn inside its markers with its report left at the staff
// measure's tracker. The placing of one assignment on one staff of one
// system takes its position from expression_placement.h and hands the result
// to the text or shape drawing.
#pragma once

#include <cstdint>

#include "velmar/graphics/gstate_scales.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class Report_Object;
class ShapeExpression;
class StaffSystemInfo;
class TextExpression;
struct IMTRACKER;
struct MEASEXPRASSIGN;

// Element colour kind of expressions.
constexpr int32_t kElementColorExpression = 6;
// Drawn-bounds frame kind of an expression.
constexpr int32_t kDrawBoundsExpression = 7;

// What the page drawer knows of the measure being drawn (VVPU, at 100 %
// staff size).
struct MeasureExprDrawValues {
    int32_t systemTop = 0;
    int16_t measure = 0;
    bool clip = false;            // the measure is drawn in pieces
    int32_t leftAllowance = 0;
    int32_t rightLimit = 0;
    int32_t musicStartX = 0;
    int32_t horzScalePercent = 100;
    int32_t measureWidth = 0;
    int32_t leftEdgeX = 0;
    int32_t timeSigX = 0;         // 0 without a time signature at the start
};

// The values of a measure as its first staff tracker keeps them.
MeasureExprDrawValues MeasureExprValuesFromTracker(const IMTRACKER& tracker, int32_t systemTop, bool clip,
                                                   int32_t leftAllowance, int32_t rightLimit, int32_t horzPercent);
// Every assignment of the measure shown on the current layer and, for a
// layer's assignment, in the notation of its staff; nothing while draw
// flag 0x0004 is clear, the measure has no spec or its spec says it has no
// expressions. The drawn bounds are
// appended to `bounds` (may be null).
void DrawMeasureExpressions(const StaffSystemInfo& system, const MeasureExprDrawValues& values,
                            STVLIST<ERECT>* bounds);
// Assignment `index` on the staff it resolves to in the system, unless the
// view, a twin assignment or its group keeps it off; its report goes to the
// tracker of each staff slot it is considered for.
void DrawMeasureExpression(const MEASEXPRASSIGN& assign, const StaffSystemInfo& system,
                           const MeasureExprDrawValues& values, int16_t index, STVLIST<ERECT>* bounds);
// The staff an assignment is drawn on in the system: its own resolved
// staff, or for a staff group whose staff is not shown the next shown staff
// in score order; 0 when it is not drawn at all (a visible explicit twin
// wins, another member of the group is closer).
int16_t ResolveExpressionDrawStaff(const MEASEXPRASSIGN& assign, const StaffSystemInfo& system, int16_t measure,
                                   int16_t index);
// Every assignment of the measure shown in the current view, placed on a
// staff drawn on its own (an ossia) whose top lies at `staffTop` and whose
// music starts at `musicStartX`, the measure `width` wide; no reports.
// Nothing while draw flag 0x0004 is clear. Answers how many were drawn.
int32_t DrawMeasureExpressionsAt(int16_t staff, int16_t measure, int32_t staffTop, int32_t musicStartX,
                                 int32_t width);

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
