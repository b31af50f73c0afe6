// Line ends and character lines of stroked shape groups.
//
// The pen of the current graphics context can carry a shape for the start
// and one for the end of what it strokes (arrowheads and similar marks): a
// built-in arrowhead style or a shape definition of the document. A line,
// curve or character line stroked with such a pen is shortened at each end
// that carries a shape, and the shape is drawn at the true end point,
// turned along the line as it appears on the device.
//
// A character line repeats one music character along a segment, spaced so
// that whole characters fill it (trill extensions, wavy lines), horizontal
// or slanted.
//
// Lengths of line-end geometry are measured in device units so that the
// result looks alike on screen and paper. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/shapes/poly_curve.h"
#include "velmar/records/fontspec.h"

class SHAPEDEF;
class HITPOINTSTUFF;

// How far (VVPU, measured on the device) a stroked line or curve is
// shortened at an end that carries a line end.
constexpr double kLineEndInset = 12.0;

// Kinds of line end kept in the pen; any other kind is no line end.
enum : uint16_t {
    kLineEndPreset = 1,  // a built-in arrowhead style
    kLineEndShape = 2,   // a shape definition of the document
};

// Bits of GetPenLineEnds.
enum : int32_t {
    kPenHasStartEnd = 1,
    kPenHasEndEnd = 2,
};

// The line ends of the current context's pen: bit kPenHasStartEnd when the
// start carries one, kPenHasEndEnd when the end does (a kind of 1 or 2 and
// a shape whose low 16 bits are not 0). The outputs take the 16-bit shapes
// and kinds; each may be null. 0 without a current context.
int32_t GetPenLineEnds(uint16_t* startShape, uint16_t* endShape, uint16_t* startKind, uint16_t* endKind);

// Draws the present line ends of the current pen: the start one at
// startTip pointing from startFrom, the end one at endTip pointing from
// endFrom (VVPU). Line ends asked for while line ends are being drawn (a
// line-end shape that strokes with line ends itself) are not drawn.
void DrawLineEnds(const DPOINT& startFrom, const DPOINT& startTip, const DPOINT& endFrom, const DPOINT& endTip);
// One line-end shape at tip pointing in the direction from -> tip on the
// device, drawn at the uniform scale so that it is not distorted.
void DrawLineEnd(const DPOINT& from, const DPOINT& tip, uint16_t kind, uint16_t shape);
// Builds the line-end shape turned by the angle and draws it at tip.
void DrawLineEndShape(const DPOINT& tip, const EANGLE& angle, uint16_t kind, uint16_t shape);
// Kind 1: the built-in arrowhead of that style (1..5); kind 2: the shape
// definition of that number wrapped in a group turned by the angle. False,
// nothing to draw, for another kind or a definition that does not load.
bool BuildLineEndShape(SHAPEDEF& definition, const EANGLE& angle, uint16_t kind, uint16_t shape);

// The point at `length` VVPU (measured on the device) from `from` towards `to`.
DPOINT InsetPointOnDevice(const DPOINT& from, const DPOINT& to, double length);
// from + distance x (to - from) / |to - from|; `from` itself when the two
// points are the same.
DPOINT PointTowards(const DPOINT& from, const DPOINT& to, double distance);
// Shortens a curve (absolute points) at its start by a length measured
// along it on the device.
void TrimBezierStart(FBezier& curve, double length);
// How many whole units fill the length (rounded half away from zero) and
// the extra space between two of them that makes them fill it exactly; the
// flag tells whether there is such a space (two units or more).
void SpreadRepeats(int32_t* count, bool* spread, double length, double unit, double* extra);

// A point in 1/64 VVPU, each coordinate times 64 rounded half away from zero.
EPOINT ToEPOINT64(const DPOINT& p);
// A 1/64 VVPU point as floats in VVPU.
EPointF ToFloatPoint64(const EPOINT& p64);

// What a stroked group hands the routines below: whether it draws, its
// collected path and the stroking of what that path holds.
class LineEndStroke {
public:
    virtual ~LineEndStroke() = default;
    virtual bool Drawing() const = 0;
    virtual ePolyCurve& StrokedPath() = 0;
    // Strokes what the path holds and starts it again at its current point.
    virtual void FlushStroke() = 0;
};

// A line from start to end drawn with the pen's line ends (`ends` as
// GetPenLineEnds answers): the collected line is shortened at each end that
// carries one, and the path goes on from the true end point.
void StrokeLineWithEnds(LineEndStroke& stroke, const DPOINT& start, const DPOINT& end, int32_t ends);
// A curve drawn with the pen's line ends: trimmed along the curve at each
// end that carries one and stroked at once; each line end points along the
// chord from where the trimmed curve begins (or ends) to the true end.
void StrokeCurveWithEnds(LineEndStroke& stroke, const FBezier& curve, int32_t ends);

// One character line of a stroked group.
struct CharacterLineSpec {
    int32_t index = 0;          // the instruction, for the hit test
    DPOINT start{};             // transformed current point
    DPOINT end{};               // transformed end of the segment
    bool slanted = false;       // not level, or in a turned group
    int32_t shift = 0;          // baseline offset at right angles to the line, in 1/250 of the font size
    uint16_t character = 0;     // the character code (0..255)
    FONTSPEC font{0, 0, 0};     // the group's font; a size of 0 keeps the context's
    bool trackBounds = false;
    bool stroke = false;        // a stroked group rather than the outline of a fill
    HITPOINTSTUFF* pointTest = nullptr;
};
// Draws (or measures, when the stroke does not draw) a character line.
// Answers true when characters moved the current point, with the point in
// *moved: for a level line only its x counts.
bool DrawCharacterLine(LineEndStroke& stroke, const CharacterLineSpec& line, DPOINT* moved);
