// The shape path instruction runner: groups of a shape's path are opened by
// 'so' and 'sr', scaled, turned and placed, and handed to the fill and
// stroke routines when they close; the same run answers the hit tests.
// Also the navigation over groups and the switch between integer and float
// data.
#include <climits>
#include <cmath>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/epen.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/stv_hit_test.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shape_path_walker.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/eangle.h"
#include "velmar/util/engine_math.h"

namespace {

// Scales run in thousandths: 1000 leaves a value as it is.
constexpr int32_t kRunnerPerMille = 1000;
constexpr int32_t kRunnerBoundsFrame = kDrawBoundsPolyline;

// Data words that carry numbers, by tag: -1 for all the instruction has.
int32_t RunnerNumericWords(uint16_t tag)
{
    switch (tag) {
    case kPathLineEnds:
        // Of a line ends instruction, just the first three words are converted between the data
        // modes.
        return 3;
    case kPathRelCurve:
    case kPathEllipse:
    case kPathLineWidth:
    case kPathRectangle:
    case kPathRelLine:
    case kPathRelMove:
    case kPathDash:
    case kPathShade:
    case kPathSlur:
    case kPathStartObject:
    case kPathStartGroup:
    case kPathTie:
    case kPathGraphic:
        return -1;
    default:
        return 0;
    }
}

// Multiplied as double, so a large value times its scale can't overflow an int32_t. 250 at a scale
// of 1500 gives 375.
int32_t RunnerScaled(int32_t value, int32_t scale)
{
    return RoundHalfAwayToInt32(double(value) * scale / kRunnerPerMille);
}

int32_t RunnerBoundsWord(int32_t v64)
{
    // The two extreme values pass through undivided, so a side of a box that stands at one of them
    // keeps it. Others are rounded: 160 is 2.5 and gives 3.
    if (v64 == INT_MAX || v64 == INT_MIN)
        return v64;
    return RoundHalfAwayToInt32(double(v64) / 64.0);
}

// Runs a whole path for a question: the pen reset and given back, the shape
// run from its start point, measuring only, scale 1000 by 1000, no rotation.
int32_t ShapeRunForTest(SHAPEDEF& shape, bool trackBounds, int32_t testKind, STVHITTEST* test)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    EPEN saved;
    if (context) {
        saved = context->pen;
        context->ResetPen();
    }
    // The run begins at the start object; startPoint is what the call below passes on as the
    // origin.
    shape.startPoint = shape.curpnt = shape.startObject;
    const DPOINT keptObject = shape.startObject;
    DrawBounds frame;
    frame.Begin(kRunnerBoundsFrame);
    const int32_t stop = shape.RunInstructions(0, shape.CountInstructions(), kRunnerPerMille, kRunnerPerMille, 0, 0,
                                               TruncateToInt32(shape.startPoint.x), TruncateToInt32(shape.startPoint.y), 0,
                                               trackBounds, testKind, test);
    EndDrawBounds(frame, true);
    // Nested runs move the draw position to their own origins.
    shape.startObject = keptObject;
    // The pen is put back whole, so line settings made during the run don't reach later drawing.
    if (context)
        context->pen = saved;
    return stop;
}

}  // namespace

const PATHINST* SHAPEDEF::GetInstruction(int32_t index) const
{
    if (index < 0 || index >= pathInst.GetCount())
        return nullptr;
    return pathInst.GetItems() + index;
}

const PATHDATA* SHAPEDEF::GetInstructionData(int32_t index) const
{
    const PATHINST* inst = GetInstruction(index);
    // An offset just past the last data word, as an instruction without data may have, also
    // answers null.
    if (!inst || inst->dataOff < 0 || inst->dataOff >= pathData.GetCount())
        return nullptr;
    return pathData.GetItems() + inst->dataOff;
}

bool SHAPEDEF::SetGroupFlag(int32_t index, uint16_t flag)
{
    // Flags are set on a group's opening instruction alone; another index is refused and nothing
    // changes.
    if (index < 0 || index >= CountInstructions() || !IsShapeGroupStart(pathInst.GetItems()[index].tag))
        return false;
    pathInst.GetItems()[index].flag = flag;
    return true;
}

void SHAPEDEF::SetGroupBounds(int32_t groupStart, const ERECT& rect64)
{
    const PATHINST* inst = GetInstruction(groupStart);
    if (!inst)
        return;
    const int32_t words[4] = {RunnerBoundsWord(rect64.left), RunnerBoundsWord(rect64.top),
                              RunnerBoundsWord(rect64.right), RunnerBoundsWord(rect64.bottom)};
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t item = inst->dataOff + kStartObjectBoxWord + k;
        // Stops at the instruction's own data count, so a group stored with fewer words can't have
        // its box written over the data of the next instruction.
        if (k + kStartObjectBoxWord >= inst->numData || item < 0 || item >= pathData.GetCount())
            return;
        PATHDATA& d = pathData.GetItems()[item];
        // Both forms are written, so the box reads the same in integer and in float mode.
        d.l = words[k];
        d.f = float(words[k]);
        d.floatData = floatData;
    }
}

// Runs the instructions from first up to end. An opening 'so' sets flags, scales, angle and
// origin, and the stroke or fill that closes the group paints what lies between with them. An 'sr'
// group is run by a nested call with its own origin. Answers the index of the 'er' that ended the
// run, end when the instructions ran out, or -1 once the test reports a hit, which every level
// passes up.
int32_t SHAPEDEF::RunInstructions(int32_t first, int32_t end, int32_t horizontalScale, int32_t verticalScale,
                                  int32_t rotation, uint16_t groupFlags, int32_t originX, int32_t originY,
                                  int32_t draw, bool trackBounds, int32_t testKind, STVHITTEST* test)
{
    const int32_t count = CountInstructions();
    if (end > count)
        end = count;
    int32_t i = first < 0 ? 0 : first;
    uint16_t flags = groupFlags;
    int32_t groupStart = -1;
    int32_t lineWidth = 0;
    int32_t groupH = horizontalScale;
    int32_t groupV = verticalScale;
    int32_t groupAngle = 0;
    int32_t objectX = originX;
    int32_t objectY = originY;
    for (; i < end; ++i) {
        // A copy, not a reference: the stored flag is changed further down while inst.flag keeps
        // the original.
        const PATHINST inst = pathInst.GetItems()[i];
        if (inst.revNum != kShapeInstructionRevision)
            continue;
        const int32_t w = inst.dataOff;
        switch (inst.tag) {
        case kPathStartObject:
        case kPathStartGroup: {
            // Flags add up from the outer groups, so a hidden group hides the groups inside it
            // too.
            flags = uint16_t(groupFlags | inst.flag);
            lineWidth = 0;
            groupStart = i;
            // The offset is scaled by the surrounding scale, not by the group's own. The scales
            // multiply: 500 outside and 2000 in the group give 1000.
            const int32_t dx = RunnerScaled(ShapeTruncatedWord(*this, w), horizontalScale);
            const int32_t dy = RunnerScaled(ShapeTruncatedWord(*this, w + 1), verticalScale);
            groupH = RunnerScaled(horizontalScale, ShapeTruncatedWord(*this, w + kStartObjectScaleWord));
            groupV = RunnerScaled(verticalScale, ShapeTruncatedWord(*this, w + kStartObjectScaleWord + 1));
            // Read as the raw integer in either data mode; SetFloatData leaves this word alone, so
            // l holds the angle in both.
            const int32_t item = w + kStartObjectAngleWord;
            const int32_t angle = item >= 0 && item < pathData.GetCount() ? pathData.GetItems()[item].l : 0;
            // An 'so' group just records its placement here. Its angle is kept apart from the
            // run's rotation, while that of an 'sr' group is added to it.
            if (inst.tag == kPathStartObject) {
                objectX = originX + dx;
                objectY = originY + dy;
                groupAngle = EANGLE::FromRaw(angle).GetRaw();
                break;
            }
            // A nested run with its own origin, scales and rotation.
            const int32_t subX = originX + dx;
            const int32_t subY = originY + dy;
            const int32_t subRotation = (EANGLE::FromRaw(rotation) + EANGLE::FromRaw(angle)).GetRaw();
            startObject = rotateCenter = DPOINT{double(subX), double(subY)};
            const uint16_t keptFlag = inst.flag;
            // The stored flag carries the inherited bits while the nested run works. It is put
            // back before the result is looked at, so a hit leaves the shape's flags unchanged.
            pathInst.GetItems()[i].flag = flags;
            DrawBounds frame;
            if (trackBounds)
                frame.Begin(kRunnerBoundsFrame);
            const int32_t stop = RunInstructions(i + 1, end, groupH, groupV, subRotation, flags, subX, subY, draw,
                                                 trackBounds, testKind, test);
            pathInst.GetItems()[i].flag = keptFlag;
            if (trackBounds) {
                EndDrawBounds(frame, true);
                ERECT rect = frame.GetRect();
                // The frame was measured at the drawn size, so the shape's percentages are taken
                // out before the box is stored.
                UnscaleRectByPercent(rect, horzPerc, vertPerc);
                SetGroupBounds(i, rect);
            }
            if (stop < 0)
                return -1;
            // A run without its 'er' ends the whole run.
            if (stop >= end)
                return end;
            // stop is the index of the 'er', and the loop's ++i steps past it.
            i = stop;
            flags = groupFlags;
            groupStart = -1;
            break;
        }
        case kPathLineWidth:
            lineWidth = ShapeTruncatedWord(*this, w);
            break;
        case kPathEndGroup:
            return i;
        case kPathStroke:
        case kPathFill:
        case kPathFillEvenOdd:
            // A hidden group, or a closing instruction with no open group, paints nothing and
            // leaves the stored box alone; the reset below still runs.
            if (groupStart >= 0 && !(flags & kShapeGroupHidden)) {
                DrawBounds frame;
                if (trackBounds)
                    frame.Begin(kRunnerBoundsFrame);
                const uint16_t keptFlag = pathInst.GetItems()[groupStart].flag;
                pathInst.GetItems()[groupStart].flag = flags;
                if (inst.tag == kPathStroke) {
                    StrokePath(groupStart, i, 1, groupH, groupV, rotation, groupAngle, objectX, objectY, draw,
                               trackBounds, testKind, test);
                } else {
                    FillPath(groupStart, i, inst.tag == kPathFill, groupH, groupV, rotation, groupAngle, objectX,
                             objectY, draw, trackBounds, testKind, test);
                    // A fill is outlined as well when a line width was set since the group opened,
                    // the opening instruction having put it to 0.
                    if (lineWidth > 0)
                        StrokePath(groupStart, i, 0, groupH, groupV, rotation, groupAngle, objectX, objectY, draw,
                                   trackBounds, testKind, test);
                }
                pathInst.GetItems()[groupStart].flag = keptFlag;
                if (trackBounds) {
                    EndDrawBounds(frame, true);
                    ERECT rect = frame.GetRect();
                    UnscaleRectByPercent(rect, horzPerc, vertPerc);
                    SetGroupBounds(groupStart, rect);
                }
            }
            // What follows belongs to the surrounding group again and carries its flags alone.
            flags = groupFlags;
            groupStart = -1;
            break;
        default:
            break;
        }
        // Asked after each instruction handled, so a hit ends the run before later groups are
        // tested.
        if (test && test->IsHit())
            return -1;
    }
    return i;
}

// Counts openings against closings from index on. With opening, opening, closing, closing at 0 to
// 3, index 0 gives 3 and index 1 gives 2. A closing met before an opening is ignored, so index 2
// gives -1.
int32_t SHAPEDEF::FindGroupEnd(int32_t index) const
{
    if (index < 0)
        return -1;
    const int32_t count = CountInstructions();
    int32_t depth = 0;
    for (int32_t i = index; i < count; ++i) {
        const uint16_t tag = pathInst.GetItems()[i].tag;
        if (IsShapeGroupStart(tag)) {
            ++depth;
        } else if (IsShapeGroupClose(tag) && depth > 0) {
            if (--depth == 0)
                return i;
        }
    }
    return -1;
}

// Scans from the front, as the nesting at an index follows from what comes before it. start is set
// at depth 0 alone, so the answer is the outermost group: with opening, opening, closing, closing
// at 0 to 3, each index gives 0.
int32_t SHAPEDEF::FindGroupStart(int32_t index) const
{
    const int32_t count = CountInstructions();
    if (index < 0 || index >= count)
        return -1;
    int32_t depth = 0;
    int32_t start = -1;
    for (int32_t i = 0; i <= index; ++i) {
        const uint16_t tag = pathInst.GetItems()[i].tag;
        if (IsShapeGroupStart(tag)) {
            if (depth == 0)
                start = i;
            ++depth;
        } else if (IsShapeGroupClose(tag) && depth > 0) {
            // A closing instruction still belongs to its group.
            if (i == index)
                return start;
            if (--depth == 0)
                start = -1;
        }
    }
    return depth > 0 ? start : -1;
}

int32_t SHAPEDEF::NextGroup(int32_t index, bool markedOnly) const
{
    if (index < 0)
        return -1;
    const int32_t count = CountInstructions();
    const int32_t holder = FindGroupStart(index);
    int32_t next = 0;
    if (holder >= 0) {
        const int32_t close = FindGroupEnd(holder);
        // Without its closing instruction the group has no known end, so there is no next group to
        // give.
        if (close < 0)
            return -1;
        next = close + 1;
    } else {
        while (next < count && !IsShapeGroupStart(pathInst.GetItems()[next].tag))
            ++next;
    }
    while (markedOnly && next < count) {
        const PATHINST& inst = pathInst.GetItems()[next];
        if (IsShapeGroupStart(inst.tag) && (inst.flag & kShapeGroupMarked))
            break;
        // An unmarked group is skipped whole, so a marked group nested in it isn't found.
        if (IsShapeGroupStart(inst.tag)) {
            const int32_t close = FindGroupEnd(next);
            if (close < 0)
                return -1;
            next = close + 1;
        } else {
            ++next;
        }
    }
    return next < count ? next : -1;
}

void SHAPEDEF::SetFloatData(bool on)
{
    const uint8_t mode = on ? 1 : 0;
    if (mode == floatData)
        return;
    const int32_t count = pathInst.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const PATHINST& inst = pathInst.GetItems()[i];
        int32_t words = RunnerNumericWords(inst.tag);
        if (words < 0)
            words = inst.numData;
        const bool hasAngle = IsShapeGroupStart(inst.tag);
        for (int32_t k = 0; k < words; ++k) {
            if (hasAngle && k == kStartObjectAngleWord)
                continue;
            const int32_t item = inst.dataOff + k;
            if (item < 0 || item >= pathData.GetCount())
                break;
            PATHDATA& d = pathData.GetItems()[item];
            if (on) {
                d.f = float(d.l);
                // l is taken back from the float so that both forms agree: 16777217 has no exact
                // float and becomes 16777216.
                d.l = TruncateToInt32(double(d.f));
            } else {
                // Going to integers drops the fraction for good: 2.75 becomes 2 in both forms, and
                // switching back doesn't restore it.
                d.l = TruncateToInt32(double(d.f));
                d.f = float(d.l);
            }
            d.floatData = mode;
        }
    }
    floatData = mode;
}

// The run tracks bounds, so asking also writes new boxes into the visible groups it passes.
// HitTestRect asks without that.
int16_t SHAPEDEF::HitTestPoint(int32_t x, int32_t y, float tolerance)
{
    HITPOINTSTUFF test(x, y, tolerance);
    ShapeRunForTest(*this, true, kShapeTestPoint, &test);
    return test.hitId;
}

int32_t SHAPEDEF::CollectLineHits(STVLIST<int32_t>& out, int32_t y)
{
    const int32_t before = out.GetCount();
    HITLINESTUFF test(&out, y);
    ShapeRunForTest(*this, true, kShapeTestLine, &test);
    // Sorts the new hits alone; what the list held before the call keeps its place.
    out.SortRangeIfNeeded(CompareInts32, before, out.GetCount());
    return out.GetCount() - before;
}

// False means x lies to the right of the bounding box. Left of it the shape is not run and the
// answer is true with y 0, the same as for an x inside the box where nothing is found.
bool SHAPEDEF::GetYIntercept(int32_t x, int32_t* y)
{
    if (x > RunnerBoundsWord(boundRect.right))
        return false;
    HITYINTERCEPTSTUFF test(x);
    if (x >= RunnerBoundsWord(boundRect.left))
        ShapeRunForTest(*this, true, kShapeTestYIntercept, &test);
    if (y)
        *y = test.found ? test.y : 0;
    return true;
}

bool SHAPEDEF::HitTestRect(const ERECT& rect)
{
    HITRECTSTUFF test(rect);
    ShapeRunForTest(*this, false, kShapeTestRect, &test);
    return test.hit != 0;
}
