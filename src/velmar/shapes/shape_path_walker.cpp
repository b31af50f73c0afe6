/*
 * Replays a range of path instructions as calls on a sink, which decides what to do with the
 * geometry. The walk keeps two current points: `curpnt`, to which the stored relative steps are
 * added, and `startPoint`, its rotated counterpart, which is what the drawing calls receive. A
 * group start sets the origin, rebuilds the transform and clears the path and text bookkeeping, so
 * a range that begins after its group start relies on the origin and angle in the parameters. Data
 * words are read through one bounds-checked lookup, and an item outside the data list counts as
 * zero.
 */
#include "velmar/shapes/shape_path_walker.h"

#include <cmath>

#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr double kWalkPerMille = 1000.0;
// Character codes that start a new line of text in a path.
constexpr uint16_t kWalkLineFeed = 10;
constexpr uint16_t kWalkCarriageReturn = 13;

// Answers nullptr for an index outside the list, so an instruction whose offset points past the
// data reads zeros instead of foreign memory. The callers test for it before they look at the
// word.
const PATHDATA* WalkDataItem(const SHAPEDEF& shape, int32_t item)
{
    if (item < 0 || item >= shape.GetDataCount())
        return nullptr;
    return shape.GetData() + item;
}

// A curve step: the float form as it stands (or the integer form), scaled.
double WalkCurveWord(const SHAPEDEF& shape, int32_t item, int32_t scale)
{
    const PATHDATA* d = WalkDataItem(shape, item);
    if (!d)
        return 0.0;
    // Nothing is rounded here, unlike in ShapeCoordinateWord: a step of 3 at scale 500 stays 1.5,
    // where a coordinate would become 2.
    const double v = d->floatData ? double(d->f) : double(d->l);
    return v * scale / kWalkPerMille;
}

// Takes the integer member even when the word is marked as float. It suits words that are not
// measures, such as angles, font fields and character codes.
int32_t WalkIntegerWord(const SHAPEDEF& shape, int32_t item)
{
    const PATHDATA* d = WalkDataItem(shape, item);
    return d ? d->l : 0;
}

// The two rotations in force for one group. The origin and angle are fixed at construction, so the
// walk builds a new one at each group start it handles.
class ShapeTransform {
public:
    ShapeTransform(const ShapeWalkParams& params, const DPOINT& objectOrigin, int32_t groupAngle)
        : outer(EANGLE::FromRaw(params.outerAngle)),
          group(EANGLE::FromRaw(groupAngle)),
          centre(params.rotateCenter),
          origin(objectOrigin)
    {
    }
    // The group's turn about its origin, then the enclosing turn.
    DPOINT Apply(DPOINT p) const
    {
        // The order matters: the group's origin is given in coordinates from before the enclosing
        // turn, so turning about `centre` first would leave `origin` in the wrong place.
        group.RotatePointF(&p, origin, 1);
        outer.RotatePointF(&p, centre, 1);
        return p;
    }
    // Enough for a point that is the group's own origin, since the group's turn leaves that point
    // where it is.
    DPOINT ApplyOuter(DPOINT p) const
    {
        outer.RotatePointF(&p, centre, 1);
        return p;
    }

private:
    EANGLE outer;
    EANGLE group;
    DPOINT centre;
    DPOINT origin;
};

}  // namespace

double ShapeCoordinateWord(const SHAPEDEF& shape, int32_t item, int32_t scale)
{
    const PATHDATA* d = WalkDataItem(shape, item);
    if (!d)
        return 0.0;
    // The float form is rounded before scaling as well as after, and that can change the result:
    // 2.5 at scale 500 becomes 3, then 1.5, then 2, while scaling 2.5 directly would give 1.25 and
    // so 1.
    const int32_t v = d->floatData ? RoundHalfAwayToInt32(double(d->f)) : d->l;
    return double(RoundHalfAwayToInt32(double(v) * scale / kWalkPerMille));
}

int32_t ShapeTruncatedWord(const SHAPEDEF& shape, int32_t item)
{
    const PATHDATA* d = WalkDataItem(shape, item);
    if (!d)
        return 0;
    return d->floatData ? TruncateToInt32(double(d->f)) : d->l;
}

void WalkShapePath(const SHAPEDEF& shape, int32_t first, int32_t end, const ShapeWalkParams& params,
                   ShapePathSink& sink, ShapeWalkState* stateOut)
{
    ShapeWalkState st;
    const PATHINST* insts = shape.GetInstructions();
    const int32_t count = shape.CountInstructions();
    // CountInstructions stops at the first zero tag, so the terminating entry and whatever follows
    // it are not walked, however large `end` is.
    if (end > count)
        end = count;
    int32_t groupAngle = params.groupAngle;
    const int32_t hs = params.horizontalScale;
    const int32_t vs = params.verticalScale;
    st.objectOrigin = params.groupOrigin;
    st.curpnt = params.startObject;
    // Needed before the loop for a range that does not begin with its 'so': its first line is then
    // already turned by the caller's angle about the caller's origin.
    ShapeTransform transform(params, st.objectOrigin, groupAngle);
    st.startPoint = transform.ApplyOuter(st.curpnt);
    st.textPosition = st.startPoint;
    st.lineStart = params.startObject;

    // Where the path is before an instruction; taken as the path start when
    // that instruction is the first to start the path.
    DPOINT before = st.curpnt;
    DPOINT beforeT = st.startPoint;
    bool startRecorded = false;
    // Marks the path as started and records the start once per group. It uses the points saved
    // before the instruction, so it gives the same result whether it runs before or after the
    // current point is advanced.
    const auto started = [&] {
        if (!st.pathStarted && !startRecorded) {
            st.pathStart = before;
            st.pathStartT = beforeT;
            startRecorded = true;
        }
        st.pathStarted = true;
    };

    for (int32_t i = first < 0 ? 0 : first; insts && i < end; ++i) {
        const PATHINST& inst = insts[i];
        // Skipping is harmless to later instructions, because each one carries its own data
        // offset.
        if (!params.allRevisions && inst.revNum != kShapeInstructionRevision)
            continue;
        const int32_t w = inst.dataOff;
        before = st.curpnt;
        beforeT = st.startPoint;
        switch (inst.tag) {
        case kPathStartObject:
            if (params.groupsFromWords) {
                st.objectOrigin = DPOINT{params.startObject.x + ShapeCoordinateWord(shape, w, hs),
                                         params.startObject.y + ShapeCoordinateWord(shape, w + 1, vs)};
                groupAngle = WalkIntegerWord(shape, w + kStartObjectAngleWord);
            } else {
                st.objectOrigin = params.groupOrigin;
            }
            // Must follow the new origin and angle, and come before the points below are derived
            // from it.
            transform = ShapeTransform(params, st.objectOrigin, groupAngle);
            st.curpnt = st.objectOrigin;
            st.startPoint = transform.ApplyOuter(st.curpnt);
            st.textPosition = st.startPoint;
            st.characters = 0;
            st.pathStarted = false;
            startRecorded = false;
            sink.StartGroup(i, st);
            break;
        case kPathRelLine:
        case kPathRelMove: {
            const DPOINT p{st.curpnt.x + ShapeCoordinateWord(shape, w, hs),
                           st.curpnt.y + ShapeCoordinateWord(shape, w + 1, vs)};
            // `p` stays unrotated as the base of the next step. Adding steps to `q` instead would
            // mix unrotated offsets with a rotated point.
            const DPOINT q = transform.Apply(p);
            if (inst.tag == kPathRelLine) {
                sink.Line(i, st.startPoint, q);
                started();
            } else {
                // A move does not start the path. After a move of (10, 0) from (0, 0), a first
                // line records (10, 0) as the path start.
                sink.Move(i, st.startPoint, q, st.pathStarted);
            }
            st.curpnt = p;
            st.startPoint = q;
            st.textPosition = q;
            break;
        }
        case kPathRelCurve:
        case kPathSlur:
        case kPathTie: {
            DPOINT p[4];
            p[0] = st.curpnt;
            // Each point is relative to the one before it, not to the curve's start: steps (1, 0),
            // (1, 1), (0, 1) give offsets (1, 0), (2, 1), (2, 2). Six words are read, for ties as
            // well.
            for (int32_t k = 1; k < 4; ++k)
                p[k] = DPOINT{p[k - 1].x + WalkCurveWord(shape, w + 2 * (k - 1), hs),
                              p[k - 1].y + WalkCurveWord(shape, w + 2 * (k - 1) + 1, vs)};
            const FBezier curve(transform.Apply(p[0]), transform.Apply(p[1]), transform.Apply(p[2]),
                                transform.Apply(p[3]));
            sink.Curve(i, curve);
            started();
            st.curpnt = p[3];
            st.startPoint = curve.points[3];
            st.textPosition = st.startPoint;
            break;
        }
        case kPathClosePath:
        case kPathGoToStart:
            // With no path started, 'gs' does nothing, while 'cp' still reaches the sink below
            // with both ends at the current point.
            if (inst.tag == kPathGoToStart && !st.pathStarted)
                break;
            if (st.pathStarted) {
                sink.Close(i, st.startPoint, st.pathStartT, inst.tag == kPathClosePath);
                // Both current points go back together, so the next relative step starts from the
                // path start. The path remains started, and its recorded start stays until the
                // next 'so'.
                st.curpnt = st.pathStart;
                st.startPoint = st.pathStartT;
            } else {
                sink.Close(i, st.startPoint, st.startPoint, inst.tag == kPathClosePath);
            }
            st.textPosition = st.startPoint;
            break;
        case kPathGoToOrigin:
            st.curpnt = params.startObject;
            st.startPoint = transform.ApplyOuter(st.curpnt);
            sink.GoToOrigin(i, st.startPoint);
            break;
        case kPathEllipse:
        case kPathRectangle:
        case kPathGraphic:
            started();
            // Only the corner has been through the rotations; width and height are merely scaled.
            // The current point does not move.
            sink.Box(i, inst.tag, st.startPoint, ShapeCoordinateWord(shape, w, hs),
                     ShapeCoordinateWord(shape, w + 1, vs));
            break;
        case kPathShade:
            sink.Shade(int16_t(ShapeTruncatedWord(shape, w)));
            break;
        case kPathShadeBlack:
            sink.Shade(0);
            break;
        case kPathShadeWhite:
            sink.Shade(100);
            break;
        case kPathLineWidth: {
            // The float form rounds half away from zero.
            const PATHDATA* d = WalkDataItem(shape, w);
            sink.LineWidth(!d ? 0 : d->floatData ? RoundHalfAwayToInt32(double(d->f)) : d->l);
            break;
        }
        case kPathDash: {
            const PATHDATA* length = WalkDataItem(shape, w);
            const PATHDATA* gap = WalkDataItem(shape, w + 1);
            const auto asFloat = [](const PATHDATA* d) {
                return !d ? 0.0f : d->floatData ? d->f : float(d->l);
            };
            // Length and gap are passed on without the walk's scales, as the line width is.
            sink.Dash(asFloat(length), asFloat(gap));
            break;
        }
        case kPathLineEndsSet:
            sink.LineEnds(WalkIntegerWord(shape, w), WalkIntegerWord(shape, w + 1), WalkIntegerWord(shape, w + 2));
            break;
        case kPathTextBlock: {
            int32_t words[5];
            for (int32_t k = 0; k < 5; ++k)
                words[k] = WalkIntegerWord(shape, w + k);
            // `words` is a local array, so a sink that needs the values after the call has to copy
            // them.
            sink.TextBlock(i, words, st.startPoint);
            break;
        }
        case kPathSetFont:
            // The font is not reset by 'so', so it carries over into later groups until another
            // 'sf'.
            st.font = FONTSPEC{int16_t(WalkIntegerWord(shape, w)), int16_t(WalkIntegerWord(shape, w + 1)),
                               uint16_t(WalkIntegerWord(shape, w + 2))};
            break;
        case kPathDrawChar: {
            started();
            const uint16_t c = uint16_t(WalkIntegerWord(shape, w));
            const bool newLine = c == kWalkLineFeed || c == kWalkCarriageReturn;
            // The sink chooses between two ways of placing text: at the current point, which then
            // moves, or at `textPosition`, which advances while the current point stays put.
            if (sink.CharactersAtCurrentPoint()) {
                // Stroked text stands at the current point and moves it, so
                // a line after the text starts where the text ends.
                if (st.characters == 0)
                    st.lineStart = st.curpnt;
                if (newLine) {
                    // The line feed is applied to the unrotated point and then transformed, so
                    // lines of turned text step down along the group's own axes.
                    st.curpnt = DPOINT{st.lineStart.x, st.curpnt.y - sink.LineHeight(st.font)};
                    st.startPoint = transform.Apply(st.curpnt);
                } else if (EANGLE::FromRaw(groupAngle).GetRadians() != 0.0 ||
                           EANGLE::FromRaw(params.outerAngle).GetRadians() != 0.0) {
                    const EANGLE turn = EANGLE::FromRaw(groupAngle) + EANGLE::FromRaw(params.outerAngle);
                    st.startPoint = sink.TurnedCharacter(i, st.font, c, st.startPoint, turn.GetRaw());
                } else {
                    // With both angles zero the rotated and unrotated points coincide, so the one
                    // x answered by the sink serves for both.
                    const double after = sink.Character(i, st.font, c, st.startPoint);
                    st.curpnt.x = after;
                    st.startPoint.x = after;
                }
                st.textPosition = st.startPoint;
                sink.CharacterMovedTo(st.startPoint);
            } else {
                if (st.characters == 0)
                    st.lineStart = st.textPosition;
                if (newLine)
                    st.textPosition = DPOINT{st.lineStart.x, st.textPosition.y - sink.LineHeight(st.font)};
                else
                    st.textPosition.x = sink.Character(i, st.font, c, st.textPosition);
            }
            // Line breaks are counted too, so `lineStart` is taken only at the first character
            // after a group start.
            ++st.characters;
            break;
        }
        case kPathLineEnds: {
            // A character line: the offsets are the float forms truncated,
            // whichever form the definition keeps; the character is stored
            // in 8 bits and drawn as the code 0..255.
            started();
            const PATHDATA* dxWord = WalkDataItem(shape, w);
            const PATHDATA* dyWord = WalkDataItem(shape, w + 1);
            const double dx = dxWord ? double(TruncateToInt32(double(dxWord->f))) : 0.0;
            const double dy = dyWord ? double(TruncateToInt32(double(dyWord->f))) : 0.0;
            // The offset was truncated before this rounding: 7.9 at scale 500 becomes 7, then 3.5,
            // then 4.
            const double sdx = double(RoundHalfAwayToInt32(dx * hs / kWalkPerMille));
            const double sdy = double(RoundHalfAwayToInt32(dy * vs / kWalkPerMille));
            const DPOINT e = transform.Apply(DPOINT{st.curpnt.x + sdx, st.curpnt.y + sdy});
            const bool slanted = sdy != 0.0 || EANGLE::FromRaw(groupAngle).GetRadians() != 0.0 ||
                                 EANGLE::FromRaw(params.outerAngle).GetRadians() != 0.0;
            const int32_t shift = WalkIntegerWord(shape, w + 3);
            const uint16_t c = uint16_t(uint8_t(WalkIntegerWord(shape, w + 4)));
            DPOINT moved{};
            if (sink.CharacterLine(i, st.startPoint, e, slanted, shift, c, st.font, &moved)) {
                if (slanted) {
                    st.curpnt = moved;
                    st.startPoint = moved;
                } else {
                    // For a level line only x is taken from `moved`, because the sink need not
                    // supply a usable y.
                    st.curpnt.x = moved.x;
                    st.startPoint.x = moved.x;
                }
                st.textPosition = st.startPoint;
            }
            break;
        }
        case kPathStroke:
        case kPathFill:
        case kPathFillEvenOdd:
            sink.EndGroup(i);
            break;
        // 'sr' and 'er' end up here: the turn of enclosing runs comes in through
        // `params.outerAngle`, not from walking them. Unknown tags are passed over the same way.
        default:
            break;
        }
    }
    // Also reached when the range is empty or there are no instructions; the caller then gets the
    // starting state.
    if (stateOut)
        *stateOut = st;
}
