/*
 * Handles shape expressions as units: records stored under the expression's id, plus a shape, an
 * executable shape and a percussion map that the definition names by number. Load gathers the
 * parts into one object and Save writes them back, the definition only after its shape has a
 * number. Comparisons look at the plain words first and at the content behind differing numbers
 * last. Deleting and copying must read the definition to reach what it names, while moving only
 * carries the records under the id. Compacting relies on ids without gaps.
 */
#include "velmar/expressions/shape_expression.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shape_list.h"

// Null means no hook. ShapeExprDef::Draw calls it after drawing a single shape, not after a shape
// list.
ShapeExprDrawnHookFn ShapeExprDrawnHook = nullptr;

namespace {

void ShapeExprCopyDescription(char (&out)[kExprDescriptionBytes], const char* text)
{
    // Cut to the field, always terminated: a description is a label.
    std::memset(out, 0, sizeof out);
    if (text)
        CopyStringBounded(out, sizeof out, text, sizeof out - 1);
}

// Rounds halves away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int32_t ShapeExprRound(double value)
{
    return int32_t(value < 0.0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// Words 3..16 of two definitions.
bool ShapeExprTailsEqual(const ExprDefWords& a, const ExprDefWords& b)
{
    // The words before auxdata1 are left out on purpose: callers compare the value and the shape
    // number separately, because different numbers can still name equal content.
    return std::memcmp(&a.auxdata1, &b.auxdata1, sizeof(ExprDefWords) - offsetof(ExprDefWords, auxdata1)) == 0;
}

// Differing values name the same target: equal executable shapes (a's flag
// 0x2000) or equal percussion maps (a's type 19); any other type differs.
bool ShapeExprValuesMatch(const ExprDefWords& a, const ExprDefWords& b, const ExecShapeRecord* execA,
                          const ExecShapeRecord* execB)
{
    // Both callers compare the tails before coming here, and only the flag and type of `a` choose
    // the test.
    if (a.value == b.value)
        return true;
    if (a.flag & kExprRunsExecShape) {
        // ShapeExpressionsEqual hands over the executable shapes it already holds in memory, which
        // may differ from the stored ones; SameDefinition has only the numbers and passes null.
        if (execA && execB)
            return *execA == *execB;
        return ExecShapesEqual(uint16_t(a.value), uint16_t(b.value));
    }
    if (a.GetPlaybackType() == kExprPlayPercussionMap)
        return ExprPercussionMapsEqual(uint16_t(a.value), uint16_t(b.value));
    return false;
}

}  // namespace

// ---- ShapeExprDef: the parts that need shapes ----

bool ShapeExprDef::SameDefinition(const ShapeExprDef& a, const ShapeExprDef& b)
{
    if (&a == &b)
        return true;
    if (!ShapeExprTailsEqual(a, b) || !ShapeExprValuesMatch(a, b, nullptr, nullptr))
        return false;
    if (a.textOrShapeId == b.textOrShapeId)
        return true;
    // Loading two shapes is the costly step, so it comes last, when all else agrees and only the
    // numbers differ.
    const SHAPEDEF first(a.textOrShapeId);
    const SHAPEDEF second(b.textOrShapeId);
    return !first.Differs(second);
}

// Alignment 1 centres the drawing on x and 2 ends it there, by moving the start left by half or
// all of the measured width; other values start at x. A caller's `shape` is drawn in place of the
// stored one.
void ShapeExprDef::Draw(void* hookArgument, int32_t x, int32_t y, int32_t sizePercent, SHAPEDEF* shape,
                        int32_t alignment) const
{
    if ((flag & kShapeExprHidden) && !GlobalGState.ShowsHidden())
        return;
    if (flag & kShapeExprShapeList) {
        const int16_t list = int16_t(textOrShapeId);
        if (alignment == 1 || alignment == 2) {
            // The call with a last argument of 0 serves only for the end position it returns. With
            // x 100 and an end of 140 the width is 40, so drawing starts at 80 for alignment 1 and
            // at 60 for alignment 2.
            const int32_t width = DrawShapeListAt(list, y, y, x, 0) - x;
            x -= alignment == 1 ? width / 2 : width;
        }
        DrawShapeListAt(list, y, y, x, 1);
        return;
    }
    const float uniform = GlobalGState.GetScale();
    const float savedHorizontal = GlobalGState.GetHorizontalScale();
    const float savedVertical = GlobalGState.GetVerticalScale();
    const float base = (flag & kShapeExprBaseScale) ? 100.0f : uniform;
    // With a scale of 80 and a size of 50 percent, horizontal becomes 80 * 50 / 100 = 40; the flag
    // kShapeExprBaseScale makes it 100 * 50 / 100 = 50 whatever the current scale is.
    const float horizontal = base * float(sizePercent) / 100.0f;
    GlobalGState.SetScaleXY(horizontal, uniform, true, true);
    // x is given in the uniform scale, so it is converted to the new horizontal one to land on the
    // same spot: x 100 becomes 100 * 80 / 40 = 200. A zero horizontal scale would divide by zero
    // and keeps x as it is.
    int32_t drawX = horizontal != 0.0f ? ShapeExprRound(double(x) * double(uniform) / double(horizontal)) : x;
    const int32_t drawY = y;

    SHAPEDEF loaded;
    SHAPEDEF* drawn = shape;
    if (!drawn) {
        loaded.Load(textOrShapeId);
        drawn = &loaded;
    }
    if (alignment == 1 || alignment == 2) {
        drawn->Draw(0, 0, false);
        const int32_t width = drawn->GetWidth();
        drawX -= alignment == 1 ? width / 2 : width;
    }
    drawn->Draw(drawX, drawY, true);
    // The hook runs while the drawing scale is still set. `drawn` may point to the local `loaded`,
    // so the hook must not keep the pointer after it returns.
    if (ShapeExprDrawnHook)
        ShapeExprDrawnHook(hookArgument, drawn);
    // The global scale is put back for the next drawing. The returns above come before the scale
    // is changed, so they have nothing to restore.
    GlobalGState.SetScaleXY(savedHorizontal, savedVertical, true, true);
}

// ---- ShapeExpression ----

ShapeExpression::ShapeExpression(const ShapeExpression& other)
    : ShapeExprDef(other), id(other.id), playList(other.playList), execShape(other.execShape), shape(other.shape)
{
    ShapeExprCopyDescription(description, other.description);
}

ShapeExpression& ShapeExpression::operator=(const ShapeExpression& other)
{
    if (this == &other)
        return *this;
    ShapeExprDef::operator=(other);
    id = other.id;
    playList = other.playList;
    execShape = other.execShape;
    shape = other.shape;
    ShapeExprCopyDescription(description, other.description);
    return *this;
}

bool ShapeExpression::Load(uint16_t expressionId)
{
    if (!ShapeExprDef::Load(expressionId)) {
        *this = ShapeExpression();
        return false;
    }
    id = expressionId;
    std::memset(description, 0, sizeof description);
    LoadOtherString(kShapeExprDefTag, expressionId, kExprDescriptionIncident, description,
                    uint32_t(sizeof description), nullptr);
    playList.Load(kShapeExprPlayListTag, expressionId);
    // The executable shape and the shape are cleared before their optional loads, so an object
    // loaded twice keeps nothing from the first expression.
    execShape = ExecShapeRecord{};
    if (flag & kExprRunsExecShape)
        LoadExecShape(&execShape, uint16_t(value));
    shape.Reset();
    if (textOrShapeId != 0)
        shape.Load(textOrShapeId);
    return true;
}

bool ShapeExpression::Save(uint16_t expressionId)
{
    if (expressionId == 0)
        return false;
    playList.Save(kShapeExprPlayListTag, expressionId);
    if (flag & kExprRunsExecShape)
        SaveExecShape(execShape, uint16_t(value));
    // The stored definition has to be read before it is deleted below: if it used a percussion map
    // and the new one does not, its reference is given up here.
    ShapeExprDef stored;
    if (stored.Load(expressionId) && stored.GetPlaybackType() == kExprPlayPercussionMap &&
        GetPlaybackType() != kExprPlayPercussionMap)
        RemovePercMapRef(uint16_t(stored.value));
    // A drawn shape without a number gets one before the definition names it.
    if (textOrShapeId == 0 && shape.CountInstructions() > 0)
        textOrShapeId = shape.Save(0);
    // Removes every incidence, the old description included, so a shorter or empty description
    // leaves no remains. The definition and description are written anew afterwards.
    DeleteOtherRecords(kShapeExprDefTag, expressionId, 0, kIncidentAfterLast);
    if (!ShapeExprDef::Save(expressionId))
        return false;
    if (textOrShapeId != 0)
        shape.Save(textOrShapeId);
    if (description[0] != 0)
        SaveOtherString(kShapeExprDefTag, expressionId, kExprDescriptionIncident, description);
    else
        SaveOtherRecord(kShapeExprDefTag, expressionId, kExprDescriptionIncident, nullptr);
    id = expressionId;
    return true;
}

void ShapeExpression::SetPlaybackSettings(const ExprPlaybackSettings& settings)
{
    if (settings.execShape)
        LoadExecShape(&execShape, uint16_t(settings.value));
    ShapeExprDef::SetPlaybackSettings(settings);
}

void ShapeExpression::SetDescription(const char* text)
{
    ShapeExprCopyDescription(description, text);
}

bool ShapeExpression::MatchesStored(uint16_t storedId, bool sameIdCounts) const
{
    if (sameIdCounts && id == storedId)
        return true;
    // A missing stored expression loads as the empty one and is compared as such. The ids were
    // already considered above, hence the false.
    ShapeExpression stored;
    stored.Load(storedId);
    return ShapeExpressionsEqual(*this, stored, false);
}

// ---- Older layout ----

bool ShapeExprDefPre2K4::Load(uint16_t id)
{
    std::memset(words, 0, sizeof words);
    return id != 0 && LoadOtherRecord(kShapeExprDefTag, id, 0, words, nullptr);
}

bool ShapeExprDefPre2K4::Save(uint16_t id) const
{
    return id != 0 && SaveOtherRecord(kShapeExprDefTag, id, 0, words);
}

// ---- Ids ----

uint16_t NewShapeExprDefID()
{
    // The id found is checked once more; one out of range or already holding a definition counts
    // as none free.
    const uint16_t found = FindFreeOtherCmper(kShapeExprDefTag, 1, kLastExprDefId, true);
    if (found == 0 || found > kLastExprDefId || OtherRecordExists(kShapeExprDefTag, found, 0))
        return 0;
    return found;
}

bool FindShapeExprDefID(uint16_t& id)
{
    return StepExprDefId(kShapeExprDefTag, id, true);
}

bool FindPrevShapeExprDefID(uint16_t& id)
{
    return StepExprDefId(kShapeExprDefTag, id, false);
}

bool ShapeExprDefExists(uint16_t id)
{
    return id != 0 && OtherRecordExists(kShapeExprDefTag, id, 0);
}

bool CopyShapeExprDef(uint16_t from, uint16_t to)
{
    return from != 0 && to != 0 && CopyOtherCmper(kShapeExprDefTag, from, to);
}

bool MoveShapeExprDef(uint16_t from, uint16_t to)
{
    return from != 0 && to != 0 && MoveOtherCmper(kShapeExprDefTag, from, to);
}

// ---- Whole shape expressions ----

bool ShapeExpressionsEqual(const ShapeExpression& a, const ShapeExpression& b, bool sameIdCounts)
{
    if (sameIdCounts && a.id == b.id)
        return true;
    if (!ShapeExprTailsEqual(a, b))
        return false;
    if (std::strncmp(a.description, b.description, sizeof a.description) != 0)
        return false;
    if (!(a.playList == b.playList))
        return false;
    if (!ShapeExprValuesMatch(a, b, &a.execShape, &b.execShape))
        return false;
    if (a.textOrShapeId == b.textOrShapeId)
        return true;
    return a.shape.Equals(b.shape);
}

bool DeleteShapeExpressionRecords(uint16_t id)
{
    if (id == 0)
        return false;
    const bool deleted = DeleteOtherRecords(kShapeExprDefTag, id, 0, kIncidentAfterLast);
    DeleteOtherRecords(kShapeExprPlayListTag, id, 0, kIncidentAfterLast);
    return deleted;
}

bool DeleteShapeExpression(uint16_t id)
{
    // Loaded before the records go, since the flag, value and type are needed afterwards to find
    // the executable shape and the percussion map. When no definition loads, the records of a
    // nonzero id are still deleted.
    ShapeExprDef definition;
    const bool found = definition.Load(id);
    const bool deleted = id != 0 && DeleteOtherRecords(kShapeExprDefTag, id, 0, kIncidentAfterLast);
    if (found && (definition.flag & kExprRunsExecShape))
        DeleteExecShapeAll(uint16_t(definition.value));
    if (id != 0)
        DeleteOtherRecords(kShapeExprPlayListTag, id, 0, kIncidentAfterLast);
    if (found && definition.GetPlaybackType() == kExprPlayPercussionMap)
        RemovePercMapRef(uint16_t(definition.value));
    return deleted;
}

uint16_t CopyShapeExpression(uint16_t source, uint16_t destination)
{
    // A source without a definition would leave an empty expression behind.
    if (!ShapeExprDefExists(source))
        return 0;
    if (destination == 0)
        destination = NewShapeExprDefID();
    if (destination == 0 || destination == source)
        return 0;
    // The raw copy still names the source's shape, executable shape and map. The steps below
    // replace each number, so that deleting or editing one expression does not reach into the
    // other.
    CopyOtherCmper(kShapeExprDefTag, source, destination);
    CopyOtherCmper(kShapeExprPlayListTag, source, destination);
    ShapeExprDef definition;
    definition.Load(destination);
    definition.textOrShapeId = CopyShape(definition.textOrShapeId, 0);
    if (definition.flag & kExprRunsExecShape)
        definition.value = int16_t(DuplicateExecShape(uint16_t(definition.value)));
    if (definition.GetPlaybackType() == kExprPlayPercussionMap) {
        // The copy needs a reference of its own, because DeleteShapeExpression gives one up for
        // each expression. A map id of -1 leaves the value at 0.
        const int32_t map = GetPercussionMapId(uint16_t(definition.value));
        definition.value = map == -1 ? int16_t(0) : int16_t(AssignPercussionMap(0, map));
    }
    definition.Save(destination);
    char text[kExprDescriptionBytes] = {};
    LoadOtherString(kShapeExprDefTag, source, kExprDescriptionIncident, text, uint32_t(sizeof text), nullptr);
    if (text[0] != 0)
        SaveOtherString(kShapeExprDefTag, destination, kExprDescriptionIncident, text);
    else
        SaveOtherRecord(kShapeExprDefTag, destination, kExprDescriptionIncident, nullptr);
    return destination;
}

bool CopyShapeExpressionOk(uint16_t source, uint16_t destination)
{
    return CopyShapeExpression(source, destination) != 0;
}

bool MoveShapeExpression(uint16_t from, uint16_t to)
{
    if (from == 0 || to == 0)
        return false;
    // Both moves run before the results are joined; written inside the || the second would be
    // skipped whenever the first succeeded.
    const bool definition = MoveOtherCmper(kShapeExprDefTag, from, to);
    const bool list = MoveOtherCmper(kShapeExprPlayListTag, from, to);
    return definition || list;
}

bool DeleteShapeExpressionAndCompact(uint16_t id)
{
    if (id == 0 || id >= kLastExprDefId)
        return false;
    // Deleting 3 of 1..5 lowers the assignments of 4 and 5 to 3 and 4, matching the moves below.
    // Assignments that name `id` itself are not lowered, and afterwards that id belongs to the
    // following expression.
    RenumberShapeExprAssigns(uint16_t(id + 1), -1);
    const bool deleted = DeleteShapeExpression(id);
    // Going upwards matters: each move empties the id that the next one moves into. The loop ends
    // at the first gap, so expressions beyond a gap keep their ids.
    for (uint16_t next = uint16_t(id + 1); next <= kLastExprDefId && ShapeExprDefExists(next); ++next)
        MoveShapeExpression(next, uint16_t(next - 1));
    return deleted;
}
