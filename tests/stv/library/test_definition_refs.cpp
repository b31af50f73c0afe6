// References to numbered definitions: the reference table's lookups, and the
// one dispatch that finds, redirects, renumbers and removes references for
// each definition kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <cstdint>

#include "stv/library/definition_reference_table.h"
#include "stv/library/definition_refs.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_fixture.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shapedef.h"

namespace definition_refs_test {

// The two entries of tag 148 split its incidents: one with step 0 serves incident 0 alone, the
// other serves a whole series.
TEST(DefinitionReferenceTable, TheFretboardDiagramFindsItsFirstAndItsSteppedEntries)
{
    const RefTableEntry* first = FindRefDescriptor(148, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->incident, 0);
    EXPECT_EQ(first->step, 0);
    EXPECT_EQ(first->count, 2);
    // The second entry starts at 5 and repeats every 5, so 15 = 5 + 2 * 5 finds it. The entry
    // returned still says incident 5, not the incident asked for.
    for (int16_t incident : {5, 10, 15}) {
        const RefTableEntry* stepped = FindRefDescriptor(148, incident);
        ASSERT_NE(stepped, nullptr) << incident;
        EXPECT_EQ(stepped->incident, 5);
        EXPECT_EQ(stepped->step, 5);
    }
    // 1, 3 and 4 lie before the start of the series, and 6 and 12 fall between its steps (12 - 5 =
    // 7 is no multiple of 5).
    for (int16_t incident : {1, 3, 4, 6, 12})
        EXPECT_EQ(FindRefDescriptor(148, incident), nullptr) << incident;
    // A tag without entries gives null as well, so a caller has to test the pointer before it
    // reads the descriptor.
    EXPECT_EQ(FindRefDescriptor(999, 0), nullptr);
}

TEST(DefinitionReferenceTable, ADescriptorAppliesByItsConditionWord)
{
    const int16_t words[6] = {0, 0x0C05, 0, 0, 0, 0};
    // A first member of -1 names no condition word, so the descriptor applies whatever the record
    // holds, even when every word is zero.
    const RefDescriptor always{-1, 0, 0, 126, kRefKindOther, 0, kRefSameId | kRefFirstIncidentOnly, 0, 0};
    EXPECT_TRUE(RefFieldApplies(always, words));
    const int16_t zero[6] = {};
    EXPECT_TRUE(RefFieldApplies(always, zero));

    // Word 1 is 0x0C05, and the mask 0x00FF leaves 5: nonzero, so the descriptor applies and 5 is
    // the value. 0x0C00 leaves 0 and counts as no reference, although the word itself is not zero.
    const RefDescriptor masked{1, 0x00FF, 0, 144, kRefKindOther, 0x00FF, kRefInConditionWord | kRefMasked, 0, 0};
    EXPECT_TRUE(RefFieldApplies(masked, words));
    EXPECT_EQ(RefFieldValue(masked, words, 9), 5);
    const int16_t sizeOnly[6] = {0, 0x0C00, 0, 0, 0, 0};
    EXPECT_FALSE(RefFieldApplies(masked, sizeOnly));

    // With kRefConditionEquals the masked word has to match the third member: 0x0C05 gives 5 and
    // applies, 0x0C06 gives 6 and does not.
    const RefDescriptor equals{1, 0x00FF, 5, 144, kRefKindOther, 0, kRefInConditionWord | kRefConditionEquals, 0, 0};
    EXPECT_TRUE(RefFieldApplies(equals, words));
    const int16_t other[6] = {0, 0x0C06, 0, 0, 0, 0};
    EXPECT_FALSE(RefFieldApplies(equals, other));
    // With kRefSameId the reference is the record's own id, passed as the third argument: 9 comes
    // back though no word holds it.
    EXPECT_EQ(RefFieldValue(always, words, 9), 9);
}

// The helpers save and load through the record classes, so a check after a call sees what the
// document holds and not an object left over from before it.
class DefinitionRefs : public document_fixture::UnrecordedDocumentTest {
protected:
    static void AddMeasure(int32_t measure, int16_t bar, int16_t leftBar)
    {
        MeasSpecData spec;
        spec.customBarShape = bar;
        spec.customLeftBarShape = leftBar;
        // An ASSERT returns from the function it stands in, which is why the helper is void. A
        // failure ends the helper, while the calling test runs on.
        ASSERT_TRUE(spec.SaveAsMeasure(measure));
    }
    static MeasSpecData Measure(int32_t measure)
    {
        MeasSpecData spec;
        EXPECT_TRUE(spec.Load(measure));
        return spec;
    }
    // Assignments of a measure are numbered in the order of these calls, from 0, and the tests
    // pass those indexes to Assign. The shape flag decides whether the number names a text
    // expression (241) or a shape expression (235).
    static void AddAssign(int16_t measure, int16_t expression, bool shape)
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = expression;
        assign.flag = shape ? kExprAssignShape : 0;
        ASSERT_GE(assign.SaveNew(measure), 0);
    }
    static MEASEXPRASSIGN Assign(int16_t measure, int16_t index)
    {
        MEASEXPRASSIGN assign;
        EXPECT_TRUE(assign.Load(measure, index));
        return assign;
    }
    static void AddFontShape(uint16_t number, int32_t font)
    {
        SHAPEDEF shape;
        // The font has to be the first instruction, because ShapeFont looks at instruction 0 only.
        shape.AddSetFont(font, 12, 0);
        shape.AddDrawChar('a');
        shape.AppendEnd();
        ASSERT_EQ(shape.Save(number), number);
    }
    static int32_t ShapeFont(uint16_t number)
    {
        SHAPEDEF shape;
        EXPECT_TRUE(shape.Load(number));
        const PATHINST* inst = shape.GetInstructions();
        // dataOff is the place of the instruction's first item in the data array that the
        // instructions share; for this instruction that item is the font number.
        return shape.GetData()[inst[0].dataOff].l;
    }
};

TEST_F(DefinitionRefs, ATagOutsideTheTwelveKindsAnswersFalseAndChangesNothing)
{
    AddMeasure(1, 5, 7);
    // 213 sits directly below the shape tag 214, so a range check that is off by one would show
    // here.
    for (uint16_t tag : {0, 100, 200, 213, 300}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(ShiftDefinitionRefs(tag, 1, 1));
        EXPECT_FALSE(ReplaceDefinitionRefs(tag, 5, 6, tag));
        EXPECT_FALSE(IsDefinitionReferenced(tag, 5));
        EXPECT_FALSE(CanRemoveDefinitionRefs(tag, 5));
        EXPECT_FALSE(DeleteDefinitionRefs(tag, 5));
        EXPECT_FALSE(CanReplacePinnedRefs(tag));
    }
    // The calls above asked to replace and delete number 5, which this measure uses as a bar
    // shape. It stays 5 only if no unknown tag reaches the shape handling.
    EXPECT_EQ(Measure(1).customBarShape, 5);
    EXPECT_EQ(Measure(1).customLeftBarShape, 7);
    EXPECT_TRUE(CanReplacePinnedRefs(214));
}

TEST_F(DefinitionRefs, ShiftingShapesAfterADeletedOneMovesOnlyTheHigherNumbersDown)
{
    // Shape 3 was deleted: shapes from 4 move down by one.
    AddMeasure(1, 5, 7);
    AddMeasure(2, 2, 3);
    // The second argument is the lowest number that moves and the third is added to it: 5 becomes
    // 4 and 7 becomes 6, while 2 and 3 stay. The 3 still names the deleted shape, so a shift alone
    // does not clear references to it.
    EXPECT_TRUE(ShiftDefinitionRefs(214, 4, -1));
    EXPECT_EQ(Measure(1).customBarShape, 4);
    EXPECT_EQ(Measure(1).customLeftBarShape, 6);
    EXPECT_EQ(Measure(2).customBarShape, 2);
    EXPECT_EQ(Measure(2).customLeftBarShape, 3);
    EXPECT_TRUE(IsShapeUsed(6));
    EXPECT_FALSE(IsShapeUsed(7));
}

TEST_F(DefinitionRefs, AFontInALowByteShiftsWithinItsByteAndKeepsItsSize)
{
    // Articulation definition 1: main font 5 at 12 points, alternate font 2.
    const int16_t incident0[6] = {0, int16_t(0x0C05), 0, 0, 0, 0};
    const int16_t incident1[6] = {0, int16_t(0x0E02), 0, 0, 0, 0};
    // Both records have the same tag and id, so the order of creation makes them incidents 0 and
    // 1.
    ASSERT_GE(CreateOtherRecord(121, 1, incident0), 0);
    ASSERT_GE(CreateOtherRecord(121, 1, incident1), 0);
    EXPECT_TRUE(IsDefinitionReferenced(144, 5));
    // Only the low byte is compared and changed: 0x0C05 holds font 5, which is at the limit, and
    // becomes 0x0C04. 0x0E02 holds font 2 and stays. Comparing the whole word would shift both.
    EXPECT_TRUE(ShiftDefinitionRefs(144, 5, -1));
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(121, 1, 0, words, nullptr));
    EXPECT_EQ(uint16_t(words[1]), 0x0C04);
    ASSERT_TRUE(LoadOtherRecord(121, 1, 1, words, nullptr));
    EXPECT_EQ(uint16_t(words[1]), 0x0E02);
    // Deleting the references to font 2 zeroes the low byte and leaves the record and its size in
    // place: 0x0E02 becomes 0x0E00.
    EXPECT_TRUE(DeleteDefinitionRefs(144, 2));
    ASSERT_TRUE(LoadOtherRecord(121, 1, 1, words, nullptr));
    EXPECT_EQ(uint16_t(words[1]), 0x0E00);
}

TEST_F(DefinitionRefs, ATextExpressionReplacedByAShapeExpressionTurnsItsAssignmentsIntoShapeOnes)
{
    AddMeasure(1, 0, 0);
    // Text expression 5 and shape expression 5 are different definitions with the same number, so
    // a match needs the number and the flag together.
    AddAssign(1, 5, false);
    AddAssign(1, 5, true);
    AddAssign(1, 6, false);
    // The arguments are the old tag and number, then the new number and its tag. Because the tag
    // changes from text to shape, the matching assignment needs its flag set along with its new
    // number, or 9 would be taken for a text expression.
    EXPECT_TRUE(ReplaceDefinitionRefs(241, 5, 9, 235));
    EXPECT_EQ(Assign(1, 0).dynumber, 9);
    EXPECT_NE(Assign(1, 0).flag & kExprAssignShape, 0);
    EXPECT_EQ(Assign(1, 1).dynumber, 5);
    EXPECT_NE(Assign(1, 1).flag & kExprAssignShape, 0);
    EXPECT_EQ(Assign(1, 2).dynumber, 6);
    EXPECT_EQ(Assign(1, 2).flag & kExprAssignShape, 0);
    EXPECT_TRUE(IsShapeExprUsed(9));
    EXPECT_FALSE(IsTextExprUsed(5));
    EXPECT_TRUE(IsShapeExprUsed(5));
}

TEST_F(DefinitionRefs, DeletingExpressionReferencesVisitsTheNextAssignmentAndClearsTheMeasureFlagWhenNoneIsLeft)
{
    AddMeasure(1, 0, 0);
    AddMeasure(2, 0, 0);
    AddAssign(1, 5, false);
    AddAssign(2, 5, false);
    AddAssign(2, 5, false);
    AddAssign(2, 6, false);
    // The test never sets this flag itself; saving an assignment raised it. That makes the cleared
    // flag below a result of the deletion.
    ASSERT_NE(Measure(1).meflag & kMeflagExpressions, 0);
    // Deleting an assignment moves the later ones down an index, so the walk has to look at the
    // same index again. Measure 2 has 5, 5, 6: stepping on after the first deletion would skip the
    // second 5.
    EXPECT_TRUE(DeleteDefinitionRefs(241, 5));
    EXPECT_EQ(CountMeasExprAssigns(1), 0);
    EXPECT_EQ(Measure(1).meflag & kMeflagExpressions, 0);
    // Both assignments of 5 went: the second moved into the first's place.
    ASSERT_EQ(CountMeasExprAssigns(2), 1);
    EXPECT_EQ(Assign(2, 0).dynumber, 6);
    // Assignment 6 is still there, so this measure keeps the flag that measure 1 lost.
    EXPECT_NE(Measure(2).meflag & kMeflagExpressions, 0);
    EXPECT_FALSE(IsTextExprUsed(5));
}

TEST_F(DefinitionRefs, AFontOfAStaffAndAShapePathIsReplacedInBothButRemovedOnlyFromTheStaff)
{
    StaffRecord staff;
    staff.fontId = 7;
    ASSERT_TRUE(staff.Save(1));
    AddFontShape(1, 7);

    EXPECT_TRUE(IsDefinitionReferenced(144, 7));
    EXPECT_TRUE(IsFontUsedByShapes(7));
    // A font set inside a shape's path cannot be taken out, so one such use is enough to refuse
    // removal, even though the staff's reference could be cleared.
    EXPECT_FALSE(CanRemoveDefinitionRefs(144, 7));
    EXPECT_TRUE(ReplaceDefinitionRefs(144, 7, 8, 144));
    StaffRecord loaded;
    ASSERT_TRUE(loaded.Load(1));
    EXPECT_EQ(loaded.fontId, 8);
    EXPECT_EQ(ShapeFont(1), 8);

    // True here does not mean that the font is free: the staff falls back to font 0, but the shape
    // keeps 8 and the font still counts as referenced. CanRemoveDefinitionRefs is the call that
    // tells this beforehand.
    EXPECT_TRUE(DeleteDefinitionRefs(144, 8));
    ASSERT_TRUE(loaded.Load(1));
    EXPECT_EQ(loaded.fontId, 0);
    EXPECT_EQ(ShapeFont(1), 8);
    EXPECT_TRUE(IsDefinitionReferenced(144, 8));
    EXPECT_TRUE(CanRemoveDefinitionRefs(144, 9));
}

TEST_F(DefinitionRefs, ClearingAShapeOnACustomLineEndZeroesBothDataWordsAndKeepsTheStyle)
{
    CustomLine line;
    // The style decides whether the data words name a shape. The end has the shape style, so its 3
    // is a reference; the start has style 1, so the same 3 means something else.
    line.endPointStyleEnd = kCustomLineEndShapeArrow;
    line.endArrowDataLo = 3;
    // A nonzero second word makes it visible that clearing writes both words and not just the one
    // with the shape number.
    line.endArrowDataHi = 77;
    line.endPointStyleStart = 1;
    line.startArrowDataLo = 3;
    line.Save(1);
    EXPECT_TRUE(IsShapeUsed(3));
    EXPECT_TRUE(ClearShapeRefs(3));
    CustomLine loaded;
    ASSERT_TRUE(loaded.Load(1));
    EXPECT_EQ(loaded.endArrowDataLo, 0);
    EXPECT_EQ(loaded.endArrowDataHi, 0);
    EXPECT_EQ(loaded.endPointStyleEnd, kCustomLineEndShapeArrow);
    // The start is not drawn with a shape: its word is no reference.
    EXPECT_EQ(loaded.startArrowDataLo, 3);
}

TEST_F(DefinitionRefs, ATablatureStyleUsesAFretInstrumentOnlyWithTheNotationOverride)
{
    StaffStyleRecord style;
    style.record.flagsA = kStaffFlagTablature;
    style.record.fretInstId = 4;
    ASSERT_TRUE(style.Save(1));
    // Instrument 4 is stored in the style, but its mask is not set, so the number has no effect
    // and is not counted. With 0x0004 in maskA the same record counts.
    EXPECT_FALSE(IsDefinitionReferenced(149, 4));
    style.maskA = 0x0004;
    ASSERT_TRUE(style.Save(1));
    EXPECT_TRUE(IsDefinitionReferenced(149, 4));

    // A staff counts on its notation style alone.
    StaffRecord staff;
    staff.flagsA = kStaffFlagTablature;
    staff.fretInstId = 6;
    ASSERT_TRUE(staff.Save(2));
    EXPECT_TRUE(IsDefinitionReferenced(149, 6));
    // Numbers from 5 move up by one: the staff's 6 becomes 7, and the style's 4 lies below the
    // limit and stays.
    EXPECT_TRUE(ShiftDefinitionRefs(149, 5, 1));
    StaffRecord loaded;
    ASSERT_TRUE(loaded.Load(2));
    EXPECT_EQ(loaded.fretInstId, 7);
    ASSERT_TRUE(style.Load(1));
    EXPECT_EQ(style.record.fretInstId, 4);
}

TEST_F(DefinitionRefs, ArrowheadShapesArePinnedAgainstRemovalButFollowAReplace)
{
    SHAPEDEF shape;
    // Start arrowhead of kind 2 (a custom shape), end of kind 1.
    shape.AppendInstruction(uint16_t(0x7361), {int32_t(0x00010002), 5, 9});
    shape.AppendEnd();
    ASSERT_EQ(shape.Save(1), 1);
    EXPECT_TRUE(IsShapeUsedAsArrowhead(5));
    EXPECT_FALSE(IsShapeUsedAsArrowhead(9));
    EXPECT_TRUE(IsShapeUsed(5));
    EXPECT_FALSE(CanRemoveDefinitionRefs(214, 5));
    // A refused deletion changes nothing, so shape 5 is still an arrowhead afterwards. Replacing
    // stays possible because the instruction then still has a shape to draw.
    EXPECT_FALSE(DeleteDefinitionRefs(214, 5));
    EXPECT_TRUE(IsShapeUsedAsArrowhead(5));
    EXPECT_TRUE(ReplaceDefinitionRefs(214, 5, 6, 214));
    SHAPEDEF loaded;
    ASSERT_TRUE(loaded.Load(1));
    const PATHDATA* data = loaded.GetData() + loaded.GetInstructions()[0].dataOff;
    EXPECT_EQ(data[1].l, 6);
    // The end is no custom shape: its id is written back as 0.
    EXPECT_EQ(data[2].l, 0);
}

TEST_F(DefinitionRefs, AClefDrawnWithACharacterStillCountsItsShapeWordAndLosesItWhenCleared)
{
    // The clef table is shared data and not part of this test, so the entry is copied first and
    // put back at the end. The checks in between are EXPECTs, which do not return, so the last
    // line is reached even when one fails.
    const ClefDef kept = ClefDefData[2];
    ClefDefData[2].shapeID = 3;
    // Without the flag the clef is not drawn with its shape, but the shape number in the entry
    // counts as a use all the same.
    ClefDefData[2].flag = uint16_t(kept.flag & ~kClefDefShape);
    EXPECT_TRUE(IsShapeUsed(3));
    // The flag is set again so that the checks can show it going together with the number;
    // otherwise the clef would ask for shape 0.
    ClefDefData[2].flag = uint16_t(ClefDefData[2].flag | kClefDefShape);
    EXPECT_TRUE(ClearShapeRefs(3));
    EXPECT_EQ(ClefDefData[2].shapeID, 0);
    EXPECT_EQ(ClefDefData[2].flag & kClefDefShape, 0);
    EXPECT_FALSE(IsShapeUsed(3));
    ClefDefData[2] = kept;
}

TEST_F(DefinitionRefs, AClefDrawnWithACharacterFollowsAShapeReplaceAndShiftAndKeepsItsFlags)
{
    // The whole table is kept and not just entry 2, because the shift below may move any clef
    // whose shape number is 5 or higher.
    std::vector<ClefDef> table(ClefDefData, ClefDefData + kClefDefinitionCount);
    const ClefDef kept = ClefDefData[2];
    ClefDefData[2].shapeID = 3;
    ClefDefData[2].flag = uint16_t(kept.flag & ~kClefDefShape);
    const uint16_t flags = ClefDefData[2].flag;
    EXPECT_TRUE(ReplaceShapeRefs(3, 8));
    EXPECT_EQ(ClefDefData[2].shapeID, 8);
    EXPECT_EQ(ClefDefData[2].flag, flags);
    // Shapes from 5 move down by one; the clef's 8 becomes 7.
    EXPECT_TRUE(ShiftShapeRefs(5, -1));
    EXPECT_EQ(ClefDefData[2].shapeID, 7);
    EXPECT_EQ(ClefDefData[2].flag, flags);
    std::copy(table.begin(), table.end(), ClefDefData);
}

TEST_F(DefinitionRefs, RestsGroupsAndEntryDetailsFollowAShapeReplaceAndLoseItWhenCleared)
{
    const MultiMeasRest keptOptions = DefaultMultiMeasRest;
    DefaultMultiMeasRest.shapeId = 6;
    MultiMeasRest rest;
    rest.endMeasure = 4;
    rest.shapeId = 6;
    ASSERT_TRUE(rest.Save(2));
    GroupSpec group;
    group.customBarShape = 6;
    ASSERT_TRUE(group.Save(1, 0));
    const uint16_t detail[5] = {6, 1, 2, 3, 4};
    // Both detail tags hold the shape number in word 0. The other words are 1 to 4, so a
    // replacement that touched more than word 0 would show.
    ASSERT_TRUE(SaveDetailRecord(1067, 0, 9, 0, detail));
    ASSERT_TRUE(SaveDetailRecord(1068, 0, 9, 0, detail));

    EXPECT_TRUE(IsShapeUsed(6));
    EXPECT_TRUE(ReplaceShapeRefs(6, 11));
    EXPECT_EQ(DefaultMultiMeasRest.shapeId, 11);
    EXPECT_EQ(MultiMeasRest(2).shapeId, 11);
    EXPECT_EQ(GroupSpec(1).customBarShape, 11);
    for (uint16_t tag : {1067, 1068}) {
        uint16_t words[5] = {};
        ASSERT_TRUE(LoadDetailRecord(tag, 0, 9, 0, words, nullptr));
        EXPECT_EQ(words[0], 11) << tag;
        EXPECT_EQ(words[1], 1) << tag;
    }
    EXPECT_FALSE(IsShapeUsed(6));
    EXPECT_TRUE(ClearShapeRefs(11));
    EXPECT_EQ(MultiMeasRest(2).shapeId, 0);
    EXPECT_EQ(GroupSpec(1).customBarShape, 0);
    // This also covers the default options and the two detail records, which are not read back one
    // by one after the clearing.
    EXPECT_FALSE(IsShapeUsed(11));
    DefaultMultiMeasRest = keptOptions;
}

TEST_F(DefinitionRefs, MeasureNumberRegionsAndMarkingCategoriesHoldFontReferences)
{
    MeasNumbRegion region;
    region.SetDefaults();
    region.startMeas = 1;
    region.endMeas = 10;
    // Font 5 is placed in the score half and in the part half of the region, in different members,
    // so both halves have to be searched.
    region.scoreData.multipleFont.fontId = 5;
    region.scoreData.multipleFont.size = 10;
    region.partData.mmRestFont.fontId = 5;
    ASSERT_TRUE(region.Save(0));
    MarkingCategory category;
    category.SetCategoryType(3);
    category.SetName("Words");
    category.SetNumberFont(FONTSPEC{5, 14, 0});
    const int16_t id = category.Save(30);
    ASSERT_EQ(id, 30);

    EXPECT_TRUE(IsFontUsedInRecords(5));
    EXPECT_TRUE(ReplaceFontInRecords(5, 8));
    const MeasNumbRegion loaded(0);
    EXPECT_EQ(loaded.scoreData.multipleFont.fontId, 8);
    EXPECT_EQ(loaded.scoreData.multipleFont.size, 10);
    EXPECT_EQ(loaded.partData.mmRestFont.fontId, 8);
    const MarkingCategory words(30);
    EXPECT_EQ(words.GetNumberFont().fontId, 8);
    EXPECT_EQ(words.GetNumberFont().size, 14);
    EXPECT_TRUE(words.GetUsesNumberFont());
    // Nothing holds 5 any more, so the replacement reached both halves of the region and the
    // category. The sizes 10 and 14 stayed, since only the font number is a reference.
    EXPECT_FALSE(IsFontUsedInRecords(5));
}

}  // namespace definition_refs_test
