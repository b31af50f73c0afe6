// Shape expressions: defaults, saving and loading with description, playback
// list and shape, the older layout, comparison, drawing at a point with its
// alignment and hidden state, and the maintenance of whole expressions
// (copy, delete, compaction).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shape_path_tags.h"
#include "support/packed_value.h"

namespace shape_expressions_test {

namespace {

constexpr int16_t kShapeExprSurfaceFont = 31072;

// A filled triangle 100 wide from x 10 (and one `wider` further).
SHAPEDEF ShapeExprTriangle(int32_t wider = 0)
{
    // The moves are relative: from (10, 10) the edges run to (110, 10) and (60, 90), and closing
    // the path returns to the start. With `wider` 30 the corners are (140, 10) and (90, 90), so
    // two triangles of different `wider` never compare equal.
    SHAPEDEF shape;
    shape.AppendInstruction(kPathStartObject, {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0});
    shape.AppendInstruction(kPathRelMove, {10, 10});
    shape.AppendInstruction(kPathRelLine, {100 + wider, 0});
    shape.AppendInstruction(kPathRelLine, {-50, 80});
    shape.AppendInstruction(kPathClosePath, {});
    shape.AppendInstruction(kPathFillEvenOdd, {});
    shape.AppendEnd();
    return shape;
}

// Shared by the hook and the hidden-state test. Its address is also the argument the hook expects,
// so a test that installs the hook must pass this vector to Draw and clear it first.
std::vector<const SHAPEDEF*> ShapeExprHookCalls;
void ShapeExprRecordHook(void* argument, const SHAPEDEF* shape)
{
    // Checks that the first argument of Draw reaches the hook unchanged.
    EXPECT_EQ(argument, &ShapeExprHookCalls);
    ShapeExprHookCalls.push_back(shape);
}

class ShapeExpressionRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
    // Expression `id` drawing a triangle stored as shape `shapeNumber`.
    static void StoreShapeExpression(uint16_t id, uint16_t shapeNumber, int32_t wider = 0, const char* text = "")
    {
        ShapeExpression e;
        e.shape = ShapeExprTriangle(wider);
        // The number must be set before Save, which stores the triangle under it along with the
        // definition.
        e.textOrShapeId = shapeNumber;
        e.SetDescription(text);
        // A failed ASSERT leaves only this helper; the calling test goes on, and its later checks
        // then fail on the missing expression.
        ASSERT_TRUE(e.Save(id));
    }
    static std::vector<uint16_t> StoredIds()
    {
        std::vector<uint16_t> ids;
        // FindShapeExprDefID moves `id` on to the next stored id and returns false after the last
        // one, so the loop needs no increment. It starts at 0 to find the lowest id first.
        for (uint16_t id = 0; FindShapeExprDefID(id);)
            ids.push_back(id);
        return ids;
    }
};

TEST(ShapeExpressionDefaults, NewDefinitionsAndTheOlderLayout)
{
    EXPECT_EQ(ShapeExprDef().category, 0xC007);
    EXPECT_EQ(ShapeExpression().category, 0xC007);
    ShapeExprDef converted;
    // Values that the conversion must overwrite: without them a field left untouched could pass
    // for a converted one.
    converted.categorySpecific = 9;
    converted.measAlign = 11;
    // Words 0 and 2 to 5 become the shape number, value, auxdata1, playPass and flag. Word 1, here
    // 77, is dropped and categorySpecific becomes 0. The category comes out as 7, not the 0xC007
    // of a new definition.
    const int16_t old[6] = {14, 77, 5, 6, 2, 0x2013};
    converted.FromPre2K4(old);
    EXPECT_EQ(converted.textOrShapeId, 14);
    EXPECT_EQ(converted.categorySpecific, 0);
    EXPECT_EQ(converted.value, 5);
    EXPECT_EQ(converted.auxdata1, 6);
    EXPECT_EQ(converted.playPass, 2);
    EXPECT_EQ(converted.flag, 0x2013);
    EXPECT_EQ(converted.measAlign, 3);
    EXPECT_EQ(converted.vertMeasAlign, 2);
    EXPECT_EQ(converted.category, 7);
    EXPECT_EQ(converted.noteYadjustEntry, 0);
}

TEST(ShapeExpressionDefaults, PlaybackSettingsSetTypeValuesAndBothFlagBits)
{
    ShapeExprDef d;
    // A bit that does not belong to the playback settings; it has to survive both calls below.
    d.flag = 0x0400;
    ExprPlaybackSettings s;
    s.type = 8;
    s.value = 3;
    s.auxdata = 4;
    s.pass = 1;
    s.execShape = 1;
    s.alternateUnit = 1;
    d.SetPlaybackSettings(s);
    EXPECT_EQ(d.flag, 0x0400 | 0x2000 | 0x1000 | 8);
    EXPECT_EQ(d.value, 3);
    EXPECT_EQ(d.auxdata1, 4);
    EXPECT_EQ(d.playPass, 1);
    s.execShape = 0;
    s.alternateUnit = 0;
    s.type = 2;
    d.SetPlaybackSettings(s);
    // The second call must clear the old type and both switch bits before it sets the new ones. If
    // type 2 were merely or-ed onto type 8, the low byte would read 10.
    EXPECT_EQ(d.flag, 0x0400 | 2);
    for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 19, 255}) {
        ShapeExprDef typed;
        // The type sits in the low byte. Bit 0x2000 is set for every type to show that it does not
        // make a definition affect playback by itself.
        typed.flag = uint16_t(0x2000 | type);
        EXPECT_EQ(ExprDefAffectsPlayback(typed), type == 1 || type == 7 || type == 8 || type == 10) << type;
    }
}

TEST_F(ShapeExpressionRecords, SavingAndLoadingKeepsEveryPart)
{
    ShapeExpression e;
    e.shape = ShapeExprTriangle();
    e.textOrShapeId = 6;
    e.playList.count = 2;
    e.playList.values[0] = 40;
    e.playList.values[1] = 41;
    // Longer than a description may be: of the 100 characters 96 come back.
    e.SetDescription(std::string(100, 'q').c_str());
    ASSERT_TRUE(e.Save(3));
    ShapeExpression loaded(3);
    EXPECT_EQ(loaded.id, 3);
    EXPECT_EQ(std::string(loaded.GetDescription()), std::string(96, 'q'));
    EXPECT_TRUE(loaded.playList == e.playList);
    EXPECT_TRUE(loaded.shape.Equals(e.shape));
    EXPECT_TRUE(ShapeHeaderExists(6));

    // An empty description is still written as a record, so the 96 characters saved before do not
    // show up again on the next load.
    loaded.SetDescription("");
    ASSERT_TRUE(loaded.Save(3));
    EXPECT_TRUE(OtherRecordExists(kShapeExprDefTag, 3, kExprDescriptionIncident));
    EXPECT_EQ(ShapeExpression(3).GetDescription()[0], 0);

    // Starts from a filled expression, so that the failed Load has to reset the id, the category
    // and the shape instead of leaving those of expression 3 behind.
    ShapeExpression missing(3);
    EXPECT_FALSE(missing.Load(9));
    EXPECT_EQ(missing.id, 0);
    EXPECT_EQ(missing.category, 0xC007);
    EXPECT_EQ(missing.shape.CountInstructions(), 0);
    // Constructing a plain definition from an id that is not stored gives category 7, while the
    // failed Load above leaves the 0xC007 of a new one.
    EXPECT_EQ(ShapeExprDef(9).category, 7);
}

TEST_F(ShapeExpressionRecords, EqualShapesBehindDifferentNumbersMakeEqualExpressions)
{
    // Expressions 1 and 2 hold the same triangle under shape numbers 11 and 12. The third is 30
    // wider, so only the content of its shape sets it apart.
    StoreShapeExpression(1, 11, 0, "wedge");
    StoreShapeExpression(2, 12, 0, "wedge");
    StoreShapeExpression(3, 13, 30, "wedge");
    const ShapeExpression a(1);
    const ShapeExpression b(2);
    const ShapeExpression c(3);
    EXPECT_TRUE(ShapeExpressionsEqual(a, b, false));
    EXPECT_TRUE(ShapeExprDef::SameDefinition(a, b));
    EXPECT_FALSE(ShapeExpressionsEqual(a, c, false));
    EXPECT_FALSE(ShapeExprDef::SameDefinition(a, c));
    EXPECT_TRUE(a.MatchesStored(2, false));
    EXPECT_FALSE(a.MatchesStored(3, false));

    ShapeExpression differentWords(2);
    // The ids still differ here (1 and 2), so the comparison goes on to the words and this one
    // decides it.
    differentWords.measXadjust = 40;
    EXPECT_FALSE(ShapeExpressionsEqual(a, differentWords, false));
    // Same id counts at once, whatever the words.
    differentWords.id = 1;
    EXPECT_TRUE(ShapeExpressionsEqual(a, differentWords, true));
    EXPECT_TRUE(differentWords.MatchesStored(1, true));
    // Word 1 takes no part.
    ShapeExpression special(2);
    special.categorySpecific = 5;
    EXPECT_TRUE(ShapeExpressionsEqual(a, special, false));
    ShapeExpression described(2);
    described.SetDescription("other");
    EXPECT_FALSE(ShapeExpressionsEqual(a, described, false));
    ShapeExpression valued(2);
    valued.value = 8;
    EXPECT_FALSE(ShapeExpressionsEqual(a, valued, false));
}

TEST_F(ShapeExpressionRecords, DifferentValuesMatchThroughEqualExecutableShapes)
{
    ExecShapeRecord program;
    program.shape = 12;
    // With kExprRunsExecShape the value is the number of an executable shape. Records 4 and 5 hold
    // the same program, so the values 4 and 5 mean the same thing.
    ASSERT_TRUE(SaveExecShape(program, 4));
    ASSERT_TRUE(SaveExecShape(program, 5));
    ShapeExpression a;
    a.flag = kExprRunsExecShape;
    a.value = 4;
    a.execShape = program;
    ShapeExpression b = a;
    b.value = 5;
    b.id = 9;
    EXPECT_TRUE(ShapeExpressionsEqual(a, b, false));
    EXPECT_TRUE(ShapeExprDef::SameDefinition(a, b));
    // Changes only the copy in memory. Records 4 and 5 are still equal, so the result shows that
    // ShapeExpressionsEqual goes by the loaded execShape members.
    b.execShape.shape = 13;
    EXPECT_FALSE(ShapeExpressionsEqual(a, b, false));
}

TEST_F(ShapeExpressionRecords, CopyingNeverSharesTheShapeOrTheExecutableShape)
{
    ExecShapeRecord program;
    // Differs from a default record, so the comparison with the copy below cannot succeed on an
    // empty program.
    program.valueScale = 3;
    ASSERT_TRUE(SaveExecShape(program, 1));
    ShapeExpression e;
    e.shape = ShapeExprTriangle();
    e.textOrShapeId = 2;
    e.flag = kExprRunsExecShape;
    e.value = 1;
    e.execShape = program;
    e.playList.count = 1;
    e.playList.values[0] = 9;
    e.SetDescription("accent");
    ASSERT_TRUE(e.Save(1));

    // Target 0 asks for a free id. Only 1 is taken, so the copy becomes 2; further down a target
    // of 7 is used as given.
    const uint16_t copy = CopyShapeExpression(1, 0);
    ASSERT_EQ(copy, 2);
    const ShapeExpression copied(copy);
    EXPECT_NE(copied.textOrShapeId, 2);
    EXPECT_NE(copied.textOrShapeId, 0);
    // The value was 1, the number of the source's executable shape. The copy has to name a record
    // of its own with the same content, or deleting one expression would take the program away
    // from the other.
    EXPECT_NE(copied.value, 1);
    EXPECT_TRUE(copied.execShape == program);
    EXPECT_EQ(std::string(copied.GetDescription()), "accent");
    EXPECT_TRUE(copied.playList == e.playList);
    // The shape number and the value differ, yet the two are equal because both are compared by
    // what they refer to.
    EXPECT_TRUE(ShapeExpressionsEqual(ShapeExpression(1), copied, false));
    EXPECT_TRUE(CopyShapeExpressionOk(1, 7));
    EXPECT_TRUE(ShapeExprDefExists(7));
}

TEST_F(ShapeExpressionRecords, CopyingASourceWithoutADefinitionWritesNothing)
{
    // Source 4 has a play list but no definition. The copy must notice this before it writes, or a
    // stray play list would turn up under 6.
    ASSERT_TRUE(SaveOtherRecord(kShapeExprPlayListTag, 4, 0, nullptr));
    EXPECT_EQ(CopyShapeExpression(4, 0), 0);
    EXPECT_EQ(CopyShapeExpression(4, 6), 0);
    EXPECT_FALSE(CopyShapeExpressionOk(4, 6));
    EXPECT_FALSE(ShapeExprDefExists(1));
    EXPECT_FALSE(ShapeExprDefExists(6));
    EXPECT_FALSE(OtherRecordExists(kShapeExprPlayListTag, 6, 0));
}

TEST_F(ShapeExpressionRecords, DeletingKeepsTheShapeAndCompactingKeepsTheIdsDense)
{
    // Expressions 1 to 4 get shapes 21 to 24, so the shape number tells later which expression
    // moved to which id.
    for (uint16_t id = 1; id <= 4; ++id)
        StoreShapeExpression(id, uint16_t(20 + id), int32_t(id));
    ExecShapeRecord program;
    ASSERT_TRUE(SaveExecShape(program, 30));
    ShapeExpression second(2);
    second.flag = kExprRunsExecShape;
    second.value = 30;
    ASSERT_TRUE(second.Save(2));
    for (int16_t id : {1, 2, 3, 4}) {
        MEASEXPRASSIGN a;
        a.dynumber = id;
        a.flag = kExprAssignShape;
        ASSERT_GE(a.Save(2, -1), 0);
    }
    // A text assignment with the same number as shape expression 4. The two kinds are numbered
    // apart, so renumbering shapes must leave it at 4.
    MEASEXPRASSIGN text;
    text.dynumber = 4;
    ASSERT_GE(text.Save(2, -1), 0);

    // Expression 3 moves to 2 and 4 moves to 3. Shape 22 stays stored, but executable shape 30
    // goes with the expression that ran it.
    EXPECT_TRUE(DeleteShapeExpressionAndCompact(2));
    EXPECT_EQ(StoredIds(), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(ShapeExprDef(2).textOrShapeId, 23);
    EXPECT_EQ(ShapeExprDef(3).textOrShapeId, 24);
    EXPECT_TRUE(ShapeHeaderExists(22));
    EXPECT_FALSE(OtherRecordExists(kExecShapeTag, 30, 0));
    // The play lists move along with their definitions. Save writes one for each expression, even
    // though the helper never fills it.
    EXPECT_TRUE(OtherRecordExists(kShapeExprPlayListTag, 3, 0));
    EXPECT_FALSE(OtherRecordExists(kShapeExprPlayListTag, 4, 0));
    std::vector<int16_t> ids;
    MEASEXPRASSIGN a;
    for (int16_t i = 0; a.Load(2, i); ++i)
        ids.push_back(a.dynumber);
    // In stored order: the assignment to 1 is untouched, the one to 2 keeps its number, those to 3
    // and 4 follow their expressions to 2 and 3, and the text one stays at 4.
    EXPECT_EQ(ids, (std::vector<int16_t>{1, 2, 2, 3, 4}));

    EXPECT_TRUE(DeleteShapeExpressionRecords(3));
    EXPECT_FALSE(ShapeExprDefExists(3));
    EXPECT_TRUE(ShapeHeaderExists(24));
    EXPECT_FALSE(DeleteShapeExpression(3));
}

TEST_F(ShapeExpressionRecords, AnOlderDefinitionRecordReadsAndWritesSixWords)
{
    ShapeExprDefPre2K4 old;
    old.words[0] = 4;
    old.words[5] = 0x0105;
    ASSERT_TRUE(old.Save(2));
    ShapeExprDefPre2K4 loaded;
    // Load must replace this 9 with the stored 0.
    loaded.words[3] = 9;
    ASSERT_TRUE(loaded.Load(2));
    EXPECT_EQ(loaded.words[0], 4);
    EXPECT_EQ(loaded.words[3], 0);
    EXPECT_EQ(loaded.words[5], 0x0105);
    EXPECT_EQ(NewShapeExprDefID(), 1);
    // After the move and the copy the ids 1 and 5 are in use.
    EXPECT_TRUE(MoveShapeExprDef(2, 1));
    EXPECT_TRUE(CopyShapeExprDef(1, 5));
    uint16_t id = 0;
    // Searching backward from 0 starts at the end and gives the highest id. The new id below is 2,
    // not 6, because the lowest gap is filled first.
    ASSERT_TRUE(FindPrevShapeExprDefID(id));
    EXPECT_EQ(id, 5);
    EXPECT_EQ(NewShapeExprDefID(), 2);
}

TEST_F(ShapeExpressionRecords, CopiesTakeAReferenceOfTheirOwnToTheSameMap)
{
    const PercussionMidiKeyPair pairs[] = {{1, 36}, {2, 38}};
    // Both maps have the same pairs and differ in name only. The expected ids 0 and 1 hold only if
    // no map is loaded yet, which is why the test clears them at its end.
    ASSERT_EQ(AddLoadedPercussionMidiMap(pairs, 2, "Standard"), 0);
    ASSERT_EQ(AddLoadedPercussionMidiMap(pairs, 2, "Kit"), 1);
    // The default map needs no reference; another map gets one.
    EXPECT_EQ(AssignPercussionMap(0, 0), 0);
    const uint16_t reference = AssignPercussionMap(0, 1);
    ASSERT_NE(reference, 0);
    ShapeExpression mapped;
    mapped.flag = kExprPlayPercussionMap;
    mapped.value = int16_t(reference);
    ASSERT_TRUE(mapped.Save(1));
    const uint16_t copy = CopyShapeExpression(1, 0);
    ASSERT_EQ(copy, 2);
    const ShapeExprDef copied(copy);
    // The copy has another reference number, but both lead to map 1, so the expressions still
    // compare equal. With a shared number, retyping the source below would cut off the copy as
    // well.
    EXPECT_NE(copied.value, int16_t(reference));
    EXPECT_EQ(GetPercussionMapId(uint16_t(copied.value)), 1);
    EXPECT_TRUE(ShapeExpressionsEqual(ShapeExpression(1), ShapeExpression(copy), false));

    // Saving over a type-19 definition with another type lets its reference go.
    ShapeExpression retyped(1);
    retyped.flag = 7;
    ASSERT_TRUE(retyped.Save(1));
    EXPECT_EQ(GetPercussionMapId(reference), -1);
    // A reference that names no map copies as 0.
    ShapeExpression unmapped;
    unmapped.flag = kExprPlayPercussionMap;
    unmapped.value = 40;
    ASSERT_TRUE(unmapped.Save(3));
    EXPECT_EQ(ShapeExprDef(CopyShapeExpression(3, 0)).value, 0);
    ClearLoadedPercussionMidiMaps();
}

TEST_F(ShapeExpressionRecords, AChangedPlacementResetsOnlyWhatNoLongerHolds)
{
    struct Case {
        int16_t horizontalBefore, horizontalAfter, verticalBefore, verticalAfter;
        bool positionKept, horizontalKept, verticalKept;
    };
    // horzVduOffLo survives only if the modes before and after are both beat-positioned (3, 9, 10,
    // 12 and 14 here). horzVvpuOff and vertOff each survive only if their own mode is unchanged.
    // For 3 to 10 with vertical 2 kept, 500 stays, 20 is reset and -30 stays.
    const Case cases[] = {
        {3, 10, 2, 2, true, false, true},   // both beat-positioned
        {3, 1, 2, 2, false, false, true},   // no longer beat-positioned
        {3, 3, 2, 5, true, true, false},    // only the vertical mode changed
        {9, 14, 2, 2, true, false, true},   // both beat-positioned, another mode
        {4, 4, 2, 2, false, true, true},    // not beat-positioned: the position always goes
        {12, 12, 3, 3, true, true, true},   // nothing changed
    };
    for (const Case& c : cases) {
        // Empties the measure, so that in each case the two new assignments land at index 0 and 1,
        // where they are read back.
        DeleteOtherRecords(kMeasExprAssignTag, 1, 0, 0x7FFF);
        MEASEXPRASSIGN a;
        a.dynumber = 2;
        a.flag = kExprAssignShape;
        a.horzVduOffLo = 500;
        a.horzVvpuOff = 20;
        a.vertOff = -30;
        ASSERT_GE(a.Save(1, -1), 0);
        // A text assignment with the same number and offsets, which the reset must pass over.
        MEASEXPRASSIGN text = a;
        text.flag = 0;
        ASSERT_GE(text.Save(1, -1), 0);
        ShapeExprDef before;
        before.measAlign = c.horizontalBefore;
        before.vertMeasAlign = c.verticalBefore;
        ShapeExprDef after = before;
        after.measAlign = c.horizontalAfter;
        after.vertMeasAlign = c.verticalAfter;
        ResetAssignmentsOfChangedShapeDefinition(before, after, 2);
        MEASEXPRASSIGN shapeAssign;
        ASSERT_TRUE(shapeAssign.Load(1, 0));
        EXPECT_EQ(shapeAssign.horzVduOffLo == 500, c.positionKept) << c.horizontalAfter;
        EXPECT_EQ(shapeAssign.horzVvpuOff == 20, c.horizontalKept) << c.horizontalAfter;
        EXPECT_EQ(shapeAssign.vertOff == -30, c.verticalKept) << c.verticalAfter;
        MEASEXPRASSIGN textAssign;
        ASSERT_TRUE(textAssign.Load(1, 1));
        EXPECT_EQ(textAssign.horzVduOffLo, 500);
        EXPECT_EQ(textAssign.horzVvpuOff, 20);
    }
}

TEST(ShapeExpressionDrawing, AlignmentMovesTheShapeByHalfOrAllOfItsWidth)
{
    ScreenSurface surface(400, 200, kShapeExprSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    const struct {
        int32_t alignment;
        int32_t left;  // of the drawn bounds, VVPU
    } cases[] = {{0, 210}, {1, 160}, {2, 110}};
    // The triangle starts at x 10 and is 100 wide. Drawn at 200 its left edge is at 210; alignment
    // 1 takes off half the width (160) and alignment 2 all of it (110).
    for (const auto& c : cases) {
        // Draw writes the bounds into the shape it is given, so each case gets a new one.
        SHAPEDEF shape = ShapeExprTriangle();
        ShapeExprDef d;
        RecordedDrawing recorded;
        d.Draw(nullptr, 200, 20, 100, &shape, c.alignment);
        EXPECT_EQ(recorded.CountOf(kDLPolyCurve), 1) << c.alignment;
        // The bounds are kept in 64ths: 210 reads 13440.
        EXPECT_EQ(shape.boundRect.left, c.left * 64) << c.alignment;
    }
    EXPECT_FLOAT_EQ(GlobalGState.GetHorizontalScale(), 100.0f);
}

TEST(ShapeExpressionDrawing, HiddenDefinitionsDrawOnlyWhileHiddenItemsShow)
{
    ScreenSurface surface(400, 200, kShapeExprSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    // The graphics state is global, so the flags are put back at the end for the tests that
    // follow.
    const uint16_t savedFlags = GlobalGState.flagWord;
    ShapeExprHookCalls.clear();
    ShapeExprDrawnHook = ShapeExprRecordHook;
    ShapeExprDef hidden;
    hidden.flag = kShapeExprHidden;
    SHAPEDEF shape = ShapeExprTriangle();
    {
        // With bit 1 clear, hidden items do not show: nothing may be drawn, and the hook must not
        // be called either.
        GlobalGState.flagWord = 0;
        RecordedDrawing recorded;
        hidden.Draw(&ShapeExprHookCalls, 0, 0, 100, &shape, 1);
        EXPECT_EQ(recorded.Count(), 0);
        EXPECT_TRUE(ShapeExprHookCalls.empty());
    }
    {
        GlobalGState.flagWord = 1;
        RecordedDrawing recorded;
        hidden.Draw(&ShapeExprHookCalls, 0, 0, 100, &shape, 0);
        EXPECT_EQ(recorded.CountOf(kDLPolyCurve), 1);
        ASSERT_EQ(ShapeExprHookCalls.size(), 1u);
        EXPECT_EQ(ShapeExprHookCalls[0], &shape);
    }
    // Left installed, the hook would go on recording shapes drawn by later tests and fail on their
    // arguments.
    ShapeExprDrawnHook = nullptr;
    GlobalGState.flagWord = savedFlags;
}

TEST(ShapeExpressionDrawing, TheSizeScalesTheHorizontalAxisOnlyWhileDrawing)
{
    ScreenSurface surface(400, 200, kShapeExprSurfaceFont);
    ASSERT_TRUE(surface.BeginOutput(0, 190));
    SHAPEDEF shape = ShapeExprTriangle();
    ShapeExprDef d;
    d.flag = kShapeExprBaseScale;
    RecordedDrawing recorded;
    // Size 200 doubles the horizontal scale, so x 100 has to become 50 to land on the same spot.
    // Both scales must read 100 again afterwards, or later drawing would be stretched.
    d.Draw(nullptr, 100, 0, 200, &shape, 0);
    // x is converted to the doubled horizontal scale.
    EXPECT_EQ(PackedValue(shape.startObject.x), PackedValue(50.0));
    EXPECT_FLOAT_EQ(GlobalGState.GetHorizontalScale(), 100.0f);
    EXPECT_FLOAT_EQ(GlobalGState.GetVerticalScale(), 100.0f);
}

}  // namespace

}  // namespace shape_expressions_test
