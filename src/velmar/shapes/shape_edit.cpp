// Editing a loaded shape definition: instructions inserted, replaced and
// deleted with their data words kept aligned, one builder per opcode,
// wrapping in a rotation group and dissolving such groups, appending one
// definition to another and moving a point of the path.
#include <climits>
#include <cmath>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"

namespace {

// Works as an append position because InsertInstruction turns an index above the instruction count
// into the count.
constexpr int32_t kShapeEditAppendIndex = 0x7FFF;

// Leaves dataOff at zero, since InsertInstruction computes the offset itself. The word count is
// stored in eight bits, so values above 255 do not fit.
PATHINST ShapeEditInstruction(uint16_t tag, int32_t words)
{
    PATHINST inst{};
    inst.tag = tag;
    inst.revNum = kShapeInstructionRevision;
    inst.numData = uint8_t(words);
    return inst;
}

// Tags after which a subpath starts anew (the first point of the next
// instruction then belongs to the moved group).
bool ShapeEditStartsSubpath(uint16_t tag)
{
    return tag == kPathClosePath || tag == kPathGoToOrigin || tag == kPathGoToStart || tag == kPathStartObject ||
           tag == kPathStartGroup;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t ShapeEditRound(double v)
{
    return RoundHalfAwayToInt32(v);
}

}  // namespace

// ---- Data words ---------------------------------------------------------------------

void SHAPEDEF::SetWordF(int32_t item, float value)
{
    // Writes outside the data list are dropped silently, so callers get no sign that nothing was
    // stored.
    if (item < 0 || item >= pathData.GetCount())
        return;
    // A word carries both readings plus a flag for the one that was set: 2.7 is stored as f 2.7, l
    // 2, flag 1.
    pathData.GetItems()[item] = PATHDATA{value, TruncateToInt32(double(value)), 1};
}

void SHAPEDEF::SetWordL(int32_t item, int32_t value)
{
    if (item < 0 || item >= pathData.GetCount())
        return;
    // The float copy is exact only up to 2^24 in magnitude; beyond that it is rounded, while l
    // keeps the full value.
    pathData.GetItems()[item] = PATHDATA{float(value), value, 0};
}

int32_t SHAPEDEF::ReadShadeWord(const PATHDATA& word) const
{
    // The definition's mode decides which half is read, not the flag of the word itself, so a
    // shade has to be stored in the mode of its definition, as AddShade does.
    return floatData ? TruncateToInt32(double(word.f)) : word.l;
}

// ---- Instructions ---------------------------------------------------------------------

int32_t SHAPEDEF::InsertInstruction(int32_t index, const PATHINST* instruction)
{
    // A null pointer inserts an instruction with tag 0 and no data words.
    const PATHINST inst = instruction ? *instruction : ShapeEditInstruction(0, 0);
    const int32_t n = CountInstructions();
    // A negative index or one past the count means append, so a bad index is never refused here.
    const int32_t i = index < 0 || index > n ? n : index;
    PATHINST* items = pathInst.IsEmpty() ? nullptr : pathInst.GetItems();
    int32_t dataOff = 0;
    // The new words start where those of the displaced instruction started, or right behind the
    // last instruction's. With offsets 0, 2 and 8, inserting three words at index 1 gives the new
    // instruction offset 2 and moves the later ones to 5 and 11.
    if (i < n)
        dataOff = items[i].dataOff;
    else if (n > 0)
        dataOff = items[n - 1].dataOff + items[n - 1].numData;
    if (dataOff + inst.numData > 0x7FFF)
        return -1;  // beyond what a data offset can address
    // The offset the caller passed in is ignored; only tag, revision and word count are taken
    // over.
    PATHINST placed = inst;
    placed.dataOff = int16_t(dataOff);
    if (!pathInst.InsertAt(i, 1, &placed))
        return -1;
    // The list has been changed, so the pointer taken before the insertion must not be used any
    // more.
    items = pathInst.GetItems();
    if (inst.numData > 0) {
        // The instructions after it move; an end instruction keeps its offset.
        for (int32_t k = i + 1; k <= n; ++k)
            items[k].dataOff = int16_t(items[k].dataOff + inst.numData);
        STVLIST<PATHDATA> zeros;
        zeros.SetCount(inst.numData);
        for (int32_t k = 0; k < inst.numData; ++k)
            zeros.GetItems()[k] = PATHDATA{0.0f, 0, 0};
        // When the data list is shorter than the offset, the gap is filled with zeros first, so
        // that the new words land exactly at dataOff.
        if (dataOff > pathData.GetCount()) {
            const int32_t old = pathData.GetCount();
            pathData.SetCount(dataOff);
            for (int32_t k = old; k < dataOff; ++k)
                pathData.GetItems()[k] = PATHDATA{0.0f, 0, 0};
        }
        pathData.InsertAt(dataOff, inst.numData, zeros.GetItems());
    }
    return i;
}

void SHAPEDEF::AppendEnd()
{
    // After the last instruction, whatever the count says.
    PATHINST end = ShapeEditInstruction(0, 0);
    // Uses the raw list length instead of CountInstructions, and the offset follows the last
    // entry's words: an entry at 12 with two words puts the end at 14.
    const int32_t n = pathInst.GetCount();
    end.dataOff = n > 0 ? int16_t(pathInst.GetItems()[n - 1].dataOff + pathInst.GetItems()[n - 1].numData) : 0;
    pathInst.Add(end);
}

// Exchanges an instruction for one that may have another word count and shifts all counted
// instructions behind it by the difference. An index out of range changes nothing.
void SHAPEDEF::ReplaceInstruction(int32_t index, const PATHINST& instruction)
{
    const int32_t n = CountInstructions();
    if (index < 0 || index >= n)
        return;
    PATHINST* items = pathInst.GetItems();
    const int32_t dataOff = items[index].dataOff;
    // Positive when the new instruction needs more words, negative when it needs fewer.
    const int32_t d = int32_t(instruction.numData) - int32_t(items[index].numData);
    for (int32_t k = index + 1; k < n; ++k)
        items[k].dataOff = int16_t(items[k].dataOff + d);
    if (d > 0) {
        STVLIST<PATHDATA> zeros;
        zeros.SetCount(d);
        for (int32_t k = 0; k < d; ++k)
            zeros.GetItems()[k] = PATHDATA{0.0f, 0, 0};
        // The zeros go in front of the old words: going from two words to six leaves four zeros
        // followed by the two old values. Shrinking likewise takes words from the front.
        pathData.InsertAt(dataOff, d, zeros.GetItems());
    } else if (d < 0) {
        pathData.RemoveRange(dataOff, -d);
    }
    PATHINST placed = instruction;
    // The slot keeps its place in the data, whatever offset the caller's copy holds.
    placed.dataOff = int16_t(dataOff);
    pathInst.GetItems()[index] = placed;
}

void SHAPEDEF::DeleteInstruction(int32_t index)
{
    const int32_t n = CountInstructions();
    if (index < 0 || index >= n)
        return;
    PATHINST* items = pathInst.GetItems();
    const int32_t c = items[index].numData;
    if (c > 0) {
        // Later instructions move down by the removed words, in step with the data. The loop stops
        // at the count, so an end instruction behind it keeps its offset.
        for (int32_t k = index + 1; k < n; ++k)
            items[k].dataOff = int16_t(items[k].dataOff - c);
        // Has to come before RemoveAt, because the offset is read from the entry that is about to
        // go.
        pathData.RemoveRange(items[index].dataOff, c);
    }
    pathInst.RemoveAt(index);
}

// Overwrites the entry as it is, including dataOff and numData, and moves no data. The caller must
// therefore pass an offset and word count that match the data list; ReplaceInstruction is the one
// that adjusts both.
bool SHAPEDEF::SetInstruction(int32_t index, const PATHINST& instruction)
{
    if (index < 0 || index >= CountInstructions())
        return false;
    pathInst.GetItems()[index] = instruction;
    return true;
}

// ---- Builders -----------------------------------------------------------------------

int32_t SHAPEDEF::AppendBuilt(uint16_t tag)
{
    // The word count comes from the opcode table, and a tag not found there gets no words. The
    // words are zero until the calling builder fills them.
    const ShapeOpcodeInfo* info = FindShapeOpcode(tag);
    const PATHINST inst = ShapeEditInstruction(tag, info ? info->words : 0);
    return InsertInstruction(kShapeEditAppendIndex, &inst);
}

int32_t SHAPEDEF::AppendInstruction(uint16_t tag, std::initializer_list<int32_t> values)
{
    // The length of the list sets the word count, without a look at the opcode table, so the
    // caller is responsible for passing as many values as the tag takes.
    const PATHINST inst = ShapeEditInstruction(tag, int32_t(values.size()));
    const int32_t i = InsertInstruction(kShapeEditAppendIndex, &inst);
    if (i < 0)
        return i;
    // Read only after the insertion, which is what assigns the offset.
    int32_t item = pathInst.GetItems()[i].dataOff;
    for (int32_t value : values)
        SetWordL(item++, value);
    return i;
}

// Same steps as AppendInstruction, but the words are flagged as float. The definition's own mode
// is not consulted.
int32_t SHAPEDEF::AppendInstructionF(uint16_t tag, std::initializer_list<float> values)
{
    const PATHINST inst = ShapeEditInstruction(tag, int32_t(values.size()));
    const int32_t i = InsertInstruction(kShapeEditAppendIndex, &inst);
    if (i < 0)
        return i;
    int32_t item = pathInst.GetItems()[i].dataOff;
    for (float value : values)
        SetWordF(item++, value);
    return i;
}

// A lambda called on the spot, so a builder can return the new index, or -1 with nothing written,
// as one expression. The values go into a braced list walked by a range for, which compiles only
// if they all have the same type; hence the int32_t casts in some builders. Words of the opcode
// beyond the listed values stay zero.
#define STV_SHAPE_WORDS_L(tag, ...)                                                                             \
    [&] {                                                                                                       \
        const int32_t i = AppendBuilt(tag);                                                                     \
        if (i >= 0) {                                                                                           \
            int32_t item = pathInst.GetItems()[i].dataOff;                                                      \
            for (int32_t v : {__VA_ARGS__})                                                                     \
                SetWordL(item++, v);                                                                            \
        }                                                                                                       \
        return i;                                                                                               \
    }()
// The float counterpart; each listed value must be a float, so constants need the f suffix.
#define STV_SHAPE_WORDS_F(tag, ...)                                                                             \
    [&] {                                                                                                       \
        const int32_t i = AppendBuilt(tag);                                                                     \
        if (i >= 0) {                                                                                           \
            int32_t item = pathInst.GetItems()[i].dataOff;                                                      \
            for (float v : {__VA_ARGS__})                                                                       \
                SetWordF(item++, v);                                                                            \
        }                                                                                                       \
        return i;                                                                                               \
    }()

int32_t SHAPEDEF::AddCurve(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f)
{
    return STV_SHAPE_WORDS_L(kPathRelCurve, a, b, c, d, e, f);
}
int32_t SHAPEDEF::AddCurveF(float a, float b, float c, float d, float e, float f)
{
    return STV_SHAPE_WORDS_F(kPathRelCurve, a, b, c, d, e, f);
}
int32_t SHAPEDEF::AddDrawChar(int32_t character)
{
    // Only the low byte is kept: 0x141 is stored as 0x41.
    return STV_SHAPE_WORDS_L(kPathDrawChar, int32_t(uint8_t(character)));
}
int32_t SHAPEDEF::AddLineWidth(int32_t width64)
{
    return STV_SHAPE_WORDS_L(kPathLineWidth, width64);
}
int32_t SHAPEDEF::AddLineWidthF(float width64)
{
    return STV_SHAPE_WORDS_F(kPathLineWidth, width64);
}
int32_t SHAPEDEF::AddVm(int32_t value)
{
    return STV_SHAPE_WORDS_L(kPathVm, value);
}
int32_t SHAPEDEF::AddRelLine(int32_t dx, int32_t dy)
{
    return STV_SHAPE_WORDS_L(kPathRelLine, dx, dy);
}
int32_t SHAPEDEF::AddRelLineF(float dx, float dy)
{
    return STV_SHAPE_WORDS_F(kPathRelLine, dx, dy);
}
int32_t SHAPEDEF::AddRelMove(int32_t dx, int32_t dy)
{
    return STV_SHAPE_WORDS_L(kPathRelMove, dx, dy);
}
int32_t SHAPEDEF::AddRelMoveF(float dx, float dy)
{
    return STV_SHAPE_WORDS_F(kPathRelMove, dx, dy);
}
int32_t SHAPEDEF::AddDash(int32_t length, int32_t gap)
{
    return STV_SHAPE_WORDS_L(kPathDash, length, gap);
}
int32_t SHAPEDEF::AddDashF(float length, float gap)
{
    return STV_SHAPE_WORDS_F(kPathDash, length, gap);
}
int32_t SHAPEDEF::AddSetFont(int32_t font, int32_t size, int32_t effects)
{
    // Font and size are cut to signed 16 bits, effects to unsigned 16 bits: 0xFFFF becomes -1 as a
    // font but 65535 as effects.
    return STV_SHAPE_WORDS_L(kPathSetFont, int32_t(int16_t(font)), int32_t(int16_t(size)),
                             int32_t(uint16_t(effects)));
}
int32_t SHAPEDEF::AddSlur(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f)
{
    return STV_SHAPE_WORDS_L(kPathSlur, a, b, c, d, e, f);
}
int32_t SHAPEDEF::AddSlurF(float a, float b, float c, float d, float e, float f)
{
    return STV_SHAPE_WORDS_F(kPathSlur, a, b, c, d, e, f);
}
// Reads all eight entries, so the array must hold at least that many.
int32_t SHAPEDEF::AddTie(const int32_t w[8])
{
    return STV_SHAPE_WORDS_L(kPathTie, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
}
int32_t SHAPEDEF::AddTieF(const float w[8])
{
    return STV_SHAPE_WORDS_F(kPathTie, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
}
// The angle is written between w[7] and w9. The caller chooses the tag, so one builder serves both
// kinds of group start.
int32_t SHAPEDEF::AddGroupStart(uint16_t tag, const int32_t w[8], int32_t angle, int32_t w9, int32_t w10)
{
    return STV_SHAPE_WORDS_L(tag, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], angle, w9, w10);
}
int32_t SHAPEDEF::AddGroupStartF(uint16_t tag, const float w[8], int32_t angle, float w9, float w10)
{
    // The 0.0f only keeps the angle's place in the list; the integer is written over it below.
    const int32_t i = STV_SHAPE_WORDS_F(tag, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], 0.0f, w9, w10);
    if (i >= 0)
        SetWordL(pathInst.GetItems()[i].dataOff + kStartObjectAngleWord, angle);  // the angle stays an integer
    return i;
}
int32_t SHAPEDEF::AddShade(int32_t shade)
{
    const int32_t i = AppendBuilt(kPathShade);
    if (i >= 0) {
        const int32_t item = pathInst.GetItems()[i].dataOff;
        // Stored in the definition's mode because ReadShadeWord reads by that mode. Only the low
        // 16 bits count, taken as signed: 0x8001 becomes -32767.
        if (floatData)
            SetWordF(item, float(int16_t(shade)));
        else
            SetWordL(item, int16_t(shade));
    }
    return i;
}
int32_t SHAPEDEF::AddEllipse(int32_t width, int32_t height)
{
    return STV_SHAPE_WORDS_L(kPathEllipse, width, height);
}
int32_t SHAPEDEF::AddEllipseF(float width, float height)
{
    return STV_SHAPE_WORDS_F(kPathEllipse, width, height);
}
int32_t SHAPEDEF::AddCharLine(float a, float b, float c, int32_t d, int32_t e)
{
    // The first three words are floats; the two after them are integers and are written
    // separately, since the macro stores a single kind.
    const int32_t i = STV_SHAPE_WORDS_F(kPathLineEnds, a, b, c);
    if (i >= 0) {
        const int32_t item = pathInst.GetItems()[i].dataOff;
        SetWordL(item + 3, d);
        // Reduced to a signed byte: 200 is stored as -56.
        SetWordL(item + 4, int32_t(int8_t(e)));
    }
    return i;
}
int32_t SHAPEDEF::AddBr(int32_t value)
{
    return STV_SHAPE_WORDS_L(kPathBracket, value);
}
int32_t SHAPEDEF::AddTextBlock(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    // Only the first two values are cut to signed 16 bits; the other three are stored whole.
    return STV_SHAPE_WORDS_L(ShapePathTag('t', 'b'), int32_t(int16_t(a)), int32_t(int16_t(b)), c, d, e);
}
// Takes three values from the record and sets the fourth word to zero.
int32_t SHAPEDEF::AddLineEnds(const int32_t record[3])
{
    return STV_SHAPE_WORDS_L(ShapePathTag('s', 'a'), record[0], record[1], record[2], 0);
}

#undef STV_SHAPE_WORDS_L
#undef STV_SHAPE_WORDS_F

// Writes float words whatever the definition's mode. The two 1000s are the scale, in thousandths,
// so 1000 leaves the size unchanged.
int32_t SHAPEDEF::AppendGroupAtF(uint16_t tag, float x, float y, int32_t angle)
{
    // Bounds left and bottom hold the largest value, top and right the
    // smallest: no side has been set yet.
    const float words[8] = {x, y, float(INT_MAX), float(INT_MIN), float(INT_MIN), float(INT_MAX), 1000.0f, 1000.0f};
    return AddGroupStartF(tag, words, angle, 0.0f, 0.0f);
}

int32_t SHAPEDEF::AppendPlainGroup()
{
    return AppendGroupAtF(kPathStartObject, 0.0f, 0.0f, 0);
}

// Stores a value in the form the definition currently uses: 2.5 stays 2.5 in float mode and
// becomes 3 in integer mode. Unlike the plain setters, it reports an item out of range.
bool SHAPEDEF::SetDataWordInMode(int32_t item, double value)
{
    if (item < 0 || item >= pathData.GetCount())
        return false;
    if (floatData)
        SetWordF(item, float(value));
    else
        SetWordL(item, RoundHalfAwayToInt32(value));
    return true;
}

// ---- Whole definitions -----------------------------------------------------------------

void SHAPEDEF::AppendShape(const SHAPEDEF& other)
{
    // For the time of the copy this definition takes on the other's number mode, so that the words
    // can be copied as they are; the old mode is restored at the end.
    const uint8_t mode = floatData;
    const bool switched = mode != other.floatData;
    if (switched)
        SetFloatData(other.floatData != 0);
    // Taken before any insertion: the other definition's words will start here.
    const int32_t dataStart = pathData.GetCount();
    int32_t at = pathInst.GetCount();
    // A closing instruction with tag 0 has to stay last, so the new ones go in front of it.
    if (at > 0 && pathInst.GetItems()[at - 1].tag == 0)
        --at;
    const int32_t theirs = other.pathInst.GetCount();
    // The other definition's last entry is left out, as this one keeps its own end.
    for (int32_t k = 0; k + 1 < theirs; ++k) {
        if (InsertInstruction(at, other.pathInst.GetItems() + k) >= 0)
            ++at;
    }
    // InsertInstruction has only made room with zeros; the real values are laid over them in one
    // run. Both list lengths limit the loop.
    for (int32_t k = 0; k < other.pathData.GetCount() && dataStart + k < pathData.GetCount(); ++k)
        pathData.GetItems()[dataStart + k] = other.pathData.GetItems()[k];
    if (switched)
        SetFloatData(mode != 0);
}

int16_t SHAPEDEF::WrapInGroup()
{
    SuspendBoundsMerge();
    // Runs while the shape does not yet have the new group around it; boundRect is read for the
    // group only afterwards.
    Draw(TruncateToInt32(startObject.x), TruncateToInt32(startObject.y), false);
    const PATHINST end = ShapeEditInstruction(kPathEndGroup, 0);
    InsertInstruction(CountInstructions(), &end);
    const PATHINST start = ShapeEditInstruction(kPathStartGroup, kStartObjectWords);
    // Inserting at the front moves the offsets of all counted instructions up by the group's
    // words. The position words are not set below and keep the zeros they were inserted with.
    if (InsertInstruction(0, &start) == 0) {
        const int32_t item = pathInst.GetItems()[0].dataOff;
        for (int32_t k = kStartObjectScaleWord; k <= kStartObjectScaleWord + 1; ++k) {
            // 1000 thousandths, a scale of one, in the definition's number form.
            if (floatData)
                SetWordF(item + k, 1000.0f);
            else
                SetWordL(item + k, 1000);
        }
        SetWordL(item + kStartObjectAngleWord, 0);
        SetGroupBounds(0, boundRect);
    }
    return ResumeBoundsMerge();
}

// Removes each outermost kPathStartGroup with its matching end and keeps the content. Groups
// nested inside survive; with foldTransforms those directly inside take over the removed group's
// offset and scale.
void SHAPEDEF::Ungroup(bool foldTransforms)
{
    // Works in integers even in float mode, where fractions are cut off: 12.7 is read as 12.
    const auto word = [&](int32_t item) -> int32_t {
        const PATHDATA& d = pathData.GetItems()[item];
        return floatData ? TruncateToInt32(double(d.f)) : d.l;
    };
    const auto store = [&](int32_t item, int32_t value) {
        if (floatData)
            SetWordF(item, float(value));
        else
            SetWordL(item, value);
    };
    for (int32_t c = 0; c < CountInstructions(); ++c) {
        if (pathInst.GetItems()[c].tag != kPathStartGroup)
            continue;
        const int32_t e = FindGroupEnd(c);
        // A group without an end stops the whole scan, leaving it and everything after it
        // untouched.
        if (e < 0)
            break;
        // Position and scale must be read now, because deleting the start removes its words.
        const int32_t w = pathInst.GetItems()[c].dataOff;
        const int32_t h = word(w), v = word(w + 1);
        const int32_t sx = word(w + kStartObjectScaleWord), sy = word(w + kStartObjectScaleWord + 1);
        // The end goes first; deleting the start first would shift the end to e - 1.
        DeleteInstruction(e);
        DeleteInstruction(c);
        if (foldTransforms) {
            // The content now lies at c to e - 2. A nested group needs a start and an end, so its
            // start is at e - 3 at the latest: with c = 2 and e = 7 the content is at 2 to 5 and
            // the last possible start at 4.
            for (int32_t k = c; k <= e - 3;) {
                const uint16_t tag = pathInst.GetItems()[k].tag;
                if (!IsShapeGroupStart(tag)) {
                    ++k;
                    continue;
                }
                const int32_t g = pathInst.GetItems()[k].dataOff;
                // The inner position is scaled, then shifted. With h = 100 and sx = 500, an inner
                // x of 40 becomes 100 + 20 = 120, and an inner scale of 800 becomes 400.
                store(g, h + ShapeEditRound(double(word(g)) * sx / 1000.0));
                store(g + 1, v + ShapeEditRound(double(word(g + 1)) * sy / 1000.0));
                store(g + kStartObjectScaleWord, ShapeEditRound(double(sx) * word(g + kStartObjectScaleWord) / 1000.0));
                store(g + kStartObjectScaleWord + 1,
                      ShapeEditRound(double(sy) * word(g + kStartObjectScaleWord + 1) / 1000.0));
                const int32_t close = FindGroupEnd(k);
                // Jumps behind the nested group, since groups deeper inside already follow from
                // the one just changed. Without a close, e ends the loop.
                k = close < 0 ? e : close + 1;
            }
        }
        // The scan goes on after the former content.
        c = e - 2;
    }
}

// Sets point b of instruction a and takes the same shift off a following relative point, so that
// the rest of the path stays where it was. Moving a point from (10, 0) to (15, 2) turns a
// following (20, 5) into (15, 3).
void SHAPEDEF::MovePoint(int32_t a, int32_t b, int32_t x, int32_t y)
{
    const PATHINST* moved = GetInstruction(a);
    // Both words of the point must belong to the instruction; a six-word curve allows b from 0 to
    // 2.
    if (!moved || a >= CountInstructions() || b < 0 || 2 * b + 1 >= moved->numData)
        return;
    const int32_t item = moved->dataOff + 2 * b;
    if (item + 1 >= pathData.GetCount())
        return;
    const PATHDATA oldX = pathData.GetItems()[item];
    const PATHDATA oldY = pathData.GetItems()[item + 1];
    // In float mode the difference is cut to whole units, so a shift below one unit, such as 10.5
    // to 11, counts as no move and leaves the point as it was.
    const int32_t dx = floatData ? TruncateToInt32(double(float(x) - oldX.f)) : x - oldX.l;
    const int32_t dy = floatData ? TruncateToInt32(double(float(y) - oldY.f)) : y - oldY.l;
    if (dx == 0 && dy == 0)
        return;
    if (floatData) {
        SetWordF(item, float(x));
        SetWordF(item + 1, float(y));
    } else {
        SetWordL(item, x);
        SetWordL(item + 1, y);
    }
    // Goes by the flag of the word itself, so a word keeps its own kind even if it differs from
    // the definition's mode.
    const auto subtract = [&](int32_t at, int32_t d) {
        PATHDATA& word = pathData.GetItems()[at];
        if (word.floatData)
            word = PATHDATA{word.f - float(d), TruncateToInt32(double(word.f - float(d))), 1};
        else
            word = PATHDATA{float(word.l - d), word.l - d, 0};
    };
    // For an ordinary point one correction ends the walk. For a group start it goes on, correcting
    // the first point of each subpath it meets.
    const bool group = IsShapeGroupStart(moved->tag);
    // An 'sr' met on the way counts as an 'so': it opens a subpath.
    uint16_t remembered = 0;
    const int32_t count = CountInstructions();
    for (int32_t i = a; i < count; ++i) {
        // In the moved instruction the search starts at the point after b, in later ones at the
        // first point. With b = 0 in a curve the curve's second point is corrected; with b = 2 the
        // search passes to the next instruction.
        const int32_t p = i == a ? b + 1 : 0;
        const PATHINST& inst = pathInst.GetItems()[i];
        const int32_t w = inst.dataOff;
        switch (inst.tag) {
        case kPathClosePath:
        case kPathGoToOrigin:
        case kPathGoToStart:
            remembered = inst.tag;
            // The subpath ends here, so an ordinary point has no follower left to correct.
            if (!group)
                return;
            break;
        // Painting or the end of the group finishes the walk in both cases.
        case kPathFillEvenOdd:
        case kPathEndGroup:
        case kPathFill:
        case kPathStroke:
            return;
        case kPathStartObject:
        case kPathStartGroup:
            // p is zero only for a later group start, which ends the walk; the moved one has p of
            // at least 1 and passes.
            if (p == 0)
                return;
            remembered = kPathStartObject;
            break;
        case kPathRelLine:
        case kPathRelMove:
            // When p is 1, this is the moved instruction itself, whose only point has just been
            // set.
            if (p == 0 && (!group || ShapeEditStartsSubpath(remembered)) && w + 1 < pathData.GetCount()) {
                subtract(w, dx);
                subtract(w + 1, dy);
                if (!group)
                    return;
            }
            remembered = inst.tag;
            break;
        case kPathRelCurve:
        case kPathSlur:
        case kPathTie:
            // Only the first three points qualify. After a group start only the first does, and
            // only if it opens a subpath.
            if (p <= 2 && (!group || (p == 0 && ShapeEditStartsSubpath(remembered))) &&
                w + 2 * p + 1 < pathData.GetCount()) {
                subtract(w + 2 * p, dx);
                subtract(w + 2 * p + 1, dy);
                if (!group)
                    return;
            }
            remembered = inst.tag;
            break;
        // Other instructions leave the remembered tag alone, so a line width between a close and
        // the next move does not hide the new subpath.
        default:
            break;
        }
    }
}
