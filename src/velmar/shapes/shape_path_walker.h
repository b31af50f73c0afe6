// The one interpreter of a shape path's drawing instructions. It reads each
// instruction's data words in its form (coordinates scaled and rounded,
// curve steps scaled exactly), keeps the current point before and after the
// group's rotations, and tells a sink what the path does: moves, lines,
// curves, closing, boxes and characters. The fill and stroke routines, the
// outline of a drawn shape and its bounds are sinks.
#pragma once

#include <cstdint>

#include "velmar/shapes/poly_curve.h"
#include "velmar/util/dpoint.h"
#include "velmar/records/fontspec.h"

class SHAPEDEF;

struct ShapeWalkParams {
    int32_t horizontalScale = 1000;  // per mille
    int32_t verticalScale = 1000;
    int32_t outerAngle = 0;          // EANGLE word of the enclosing 'sr' runs
    int32_t groupAngle = 0;          // EANGLE word of the group's 'so'
    DPOINT groupOrigin{};            // where the group's 'so' stands
    DPOINT rotateCenter{};
    DPOINT startObject{};            // the draw position ('go' returns there)
    // A walk over a whole path rather than one group handed over by the
    // runner: every 'so' places its group at the draw position plus its own
    // (scaled) offset and turns it by its own angle.
    bool groupsFromWords = false;
    // Instructions of every revision are walked (shapes not yet upgraded are
    // drawn as stored); otherwise only those of revision 2.
    bool allRevisions = false;
};

// Where the walk stands: untransformed (before the rotations) and
// transformed points.
struct ShapeWalkState {
    DPOINT curpnt{};
    DPOINT startPoint{};
    DPOINT objectOrigin{};
    DPOINT pathStart{};   // untransformed
    DPOINT pathStartT{};  // transformed
    bool pathStarted = false;
    DPOINT textPosition{};
    DPOINT lineStart{};
    int32_t characters = 0;
    FONTSPEC font{0, 0, 0};
};

class ShapePathSink {
public:
    virtual ~ShapePathSink() = default;
    // A group's 'so' at `index` (the state already at its origin).
    virtual void StartGroup(int32_t /*index*/, const ShapeWalkState& /*state*/) {}
    // 'rm' from the transformed current point; `started`: the path had
    // started before it.
    virtual void Move(int32_t /*index*/, const DPOINT& /*from*/, const DPOINT& /*to*/, bool /*started*/) {}
    virtual void Line(int32_t /*index*/, const DPOINT& /*from*/, const DPOINT& /*to*/) {}
    // A cubic curve in absolute, transformed points.
    virtual void Curve(int32_t /*index*/, const FBezier& /*curve*/) {}
    // 'cp' (closes: `closes` set) and 'gs' back to the transformed path start.
    virtual void Close(int32_t /*index*/, const DPOINT& /*from*/, const DPOINT& /*start*/, bool /*closes*/) {}
    // 'go' to the draw position.
    virtual void GoToOrigin(int32_t /*index*/, const DPOINT& /*to*/) {}
    // 'el' or 're' in the box from the corner (never turned).
    virtual void Box(int32_t /*index*/, uint16_t /*tag*/, const DPOINT& /*corner*/, double /*width*/,
                     double /*height*/)
    {
    }
    virtual void Shade(int16_t /*shade*/) {}
    virtual void LineWidth(int32_t /*width64*/) {}
    // 'sd': dash length and gap, VVPU (a length of 0 is solid).
    virtual void Dash(float /*length*/, float /*gap*/) {}
    // 'sa': the line ends of the following lines (kinds and shapes).
    virtual void LineEnds(int32_t /*kinds*/, int32_t /*startShape*/, int32_t /*endShape*/) {}
    // 'tb': a stored text laid out at the transformed current point.
    virtual void TextBlock(int32_t /*index*/, const int32_t* /*words*/, const DPOINT& /*at*/) {}
    // A character at the text position; answers the x after it.
    virtual double Character(int32_t /*index*/, const FONTSPEC& /*font*/, uint16_t /*character*/,
                             const DPOINT& at)
    {
        return at.x;
    }
    // Whether characters stand at the current point and move it (stroked
    // groups) rather than at a text position of their own.
    virtual bool CharactersAtCurrentPoint() const { return false; }
    // A character turned by `angle` (an EANGLE word) at the transformed
    // point; answers the pen point after it.
    virtual DPOINT TurnedCharacter(int32_t /*index*/, const FONTSPEC& /*font*/, uint16_t /*character*/,
                                   const DPOINT& at, int32_t /*angle*/)
    {
        return at;
    }
    // 'cc': a character repeated from `start` to `end` (transformed points);
    // `slanted` when the segment is not level or the group is turned. True
    // when the characters moved the current point, to *moved (only its x
    // for a level line); false leaves the current point where it was.
    virtual bool CharacterLine(int32_t /*index*/, const DPOINT& /*start*/, const DPOINT& /*end*/,
                               bool /*slanted*/, int32_t /*shift*/, uint16_t /*character*/,
                               const FONTSPEC& /*font*/, DPOINT* /*moved*/)
    {
        return false;
    }
    // The current point after characters placed at it.
    virtual void CharacterMovedTo(const DPOINT& /*at*/) {}
    // How far a new line of characters moves down, VVPU.
    virtual double LineHeight(const FONTSPEC& /*font*/) { return 0.0; }
    // 'st', 'fl' or 'fs'.
    virtual void EndGroup(int32_t /*index*/) {}
};

// Walks instructions first..end-1. The state the walk ends in goes to `stateOut` when given.
void WalkShapePath(const SHAPEDEF& shape, int32_t first, int32_t end, const ShapeWalkParams& params,
                   ShapePathSink& sink, ShapeWalkState* stateOut = nullptr);

// A data word as a coordinate: the float form rounded half away from zero
// (or the integer form), then scaled per mille and rounded again.
double ShapeCoordinateWord(const SHAPEDEF& shape, int32_t item, int32_t scale);
// A data word as a plain number: the float form truncated toward zero, or
// the integer form.
int32_t ShapeTruncatedWord(const SHAPEDEF& shape, int32_t item);
