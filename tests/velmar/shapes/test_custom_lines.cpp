// Custom lines: their accessors, storage, comparison by text, and the
// document operations that copy, swap and delete them with their texts.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/entry/smart_shape.h"

namespace custom_lines_test {

namespace {

// Checks custom line records against a test document, from single words up to operations that
// touch several records. A line holds only the numbers of its texts, which are stored separately
// under kTextTagSmartShape, and a smart shape names its line through ssLineStyleID. The tests
// therefore store texts first, then the lines that refer to them, then the shapes that use those
// lines. Copying, deleting and swapping are judged by whether these references still lead to the
// right record afterwards.
class CustomLinesTest : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

// Hands the number back even when the save fails, as EXPECT_TRUE does not stop the test, so the
// call can be nested inside LineWithStartText.
uint16_t StoreLineText(uint16_t number, const char* text)
{
    EXPECT_TRUE(SaveText(kTextTagSmartShape, number, text));
    return number;
}

// Gives every line the same words apart from the text id, so a difference between two of them
// comes from the text alone. The id is not checked, which lets callers pass 0 or a number that has
// no text.
CustomLine LineWithStartText(uint16_t textId)
{
    CustomLine line;
    line.SetDashed({64, 128, 96});
    line.SetEndPointStyle(false, kCustomLineEndHook);
    line.SetEndPointData(false, -200);
    line.SetTextRef(0, textId);
    line.SetTextOffset(0, {12, -8});
    return line;
}

// The style is stored without asking whether such a line exists. A failed ASSERT_TRUE leaves only
// this helper; the calling test carries on.
void StoreShapeWithLine(uint16_t id, int16_t lineStyle)
{
    SMARTSHAPE shape(kSmartShapeCustomLine, lineStyle);
    shape.SetLeftEndpoint(1, 1, 0, 0);
    shape.SetRightEndpoint(1, 2, 0, 0);
    ASSERT_TRUE(shape.Save(id, false, 0));
}

int16_t LineStyleOf(uint16_t shapeId)
{
    SMARTSHAPE shape;
    EXPECT_TRUE(shape.Load(shapeId));
    return shape.ssLineStyleID;
}

}  // namespace

TEST_F(CustomLinesTest, DefaultLineIsSolidAndStoresWhole)
{
    CustomLine line;
    EXPECT_EQ(line.lineType, kCustomLineSolid);
    EXPECT_EQ(line.GetSolidWidth(), 118);
    // The offsets pin the stored layout: a field inserted or resized ahead of these would shift
    // the words of records already saved.
    EXPECT_EQ(offsetof(CustomLineData, flag), 26u);
    EXPECT_EQ(offsetof(CustomLineData, lineAdjustContinueHoriz), 66u);
    line.Save(3);
    EXPECT_EQ(CountOtherIncidents(kCustomLineTag, 3), 6);
    CustomLine loaded(3);
    EXPECT_TRUE(loaded.Equals(line));
    EXPECT_FALSE(CustomLine().Load(4));
    CustomLine missing(4);
    EXPECT_EQ(missing.lineTypeInfo, 0);  // an id that does not load leaves the words zero
    EXPECT_TRUE(CustomLineExists(3));
    EXPECT_FALSE(CustomLineExists(4));
}

TEST_F(CustomLinesTest, AccessorsWriteTheirWordsAndClearTheRest)
{
    CustomLine line;
    line.SetCharacter({0x7E, 5, 24, 1, -70000});
    EXPECT_EQ(line.lineType, kCustomLineCharacter);
    // The baseline adjustment is stored high word first.
    EXPECT_EQ(uint16_t(line.baselineAdjustHi), 0xFFFE);
    // -70000 is 0xFFFEEE90 in 32 bits, so the high word is 0xFFFE and the low word 0xEE90.
    EXPECT_EQ(uint16_t(line.baselineAdjustLo), uint16_t(-70000 & 0xFFFF));
    line.Save(2);
    const CharacterLineInfo info = CustomLine(2).GetCharacter();
    EXPECT_EQ(info.baselineAdjust, -70000);
    EXPECT_EQ(info.character, 0x7E);
    EXPECT_EQ(info.fontSize, 24);

    // Reuses the object that was a character line: baselineAdjustHi still holds 0xFFFE here and
    // has to be zeroed by the change of type.
    line.SetSolid(80);
    EXPECT_EQ(line.lineType, kCustomLineSolid);
    EXPECT_EQ(line.efx, 0);
    EXPECT_EQ(line.baselineAdjustHi, 0);
    line.SetDashed({10, 20, 30});
    const DashedLineInfo dashed = line.GetDashed();
    EXPECT_EQ(dashed.dashLength, 20);
    EXPECT_EQ(dashed.dashGap, 30);

    line.SetEndPointStyle(true, kCustomLineEndShapeArrow);
    // The value splits into high word 5 and low word 9, and the arrowhead shape is read from the
    // low word.
    line.SetEndPointData(true, 0x00050009);
    EXPECT_EQ(line.startArrowDataLo, 9);  // arrow data low word first
    EXPECT_EQ(line.GetArrowheadShape(true), 9);
    EXPECT_EQ(line.GetArrowheadShape(false), 0);
    // Changing the style to none must also drop the data, or the old 9 would still be reported as
    // a shape.
    line.SetEndPointStyle(true, kCustomLineEndNone);
    EXPECT_EQ(line.GetEndPointData(true), 0);
    EXPECT_EQ(line.GetArrowheadShape(true), 0);

    line.SetTextRef(4, 11);
    line.SetTextRef(9, 12);  // an unknown kind means the start text
    EXPECT_EQ(line.centerAbbrTextID, 11);
    EXPECT_EQ(line.GetTextRef(0), 12);
    line.SetTextOffset(2, {5, -6});
    EXPECT_EQ(line.rightEndTextHoriz, 5);
    EXPECT_EQ(line.GetTextOffset(2).vertical, -6);
}

TEST_F(CustomLinesTest, LinesCompareByTheirTextsNotTheTextIds)
{
    const CustomLine a = LineWithStartText(StoreLineText(1, "gliss."));
    const CustomLine b = LineWithStartText(StoreLineText(2, "gliss."));
    const CustomLine c = LineWithStartText(StoreLineText(3, "port."));
    // Text 40 is never stored, so this reference leads nowhere, unlike 0, which means the line has
    // no text.
    const CustomLine missing = LineWithStartText(40);
    const CustomLine noText = LineWithStartText(0);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(c));
    EXPECT_FALSE(a.Equals(noText));
    EXPECT_FALSE(noText.Equals(a));
    EXPECT_TRUE(noText.Equals(LineWithStartText(0)));
    // The list includes the line itself: with a text that cannot be loaded, a line does not even
    // equal itself.
    for (const CustomLine* other : {&a, &c, &missing, &noText})
        EXPECT_FALSE(missing.Equals(*other));

    CustomLine moved = b;
    moved.lineAdjustEndVert = 3;
    EXPECT_FALSE(a.Equals(moved));
    CustomLine otherEnd = b;
    otherEnd.SetEndPointData(false, -100);
    EXPECT_FALSE(a.Equals(otherEnd));
}

TEST_F(CustomLinesTest, CopyDuplicatesTextsAndDeletingTheCopyKeepsTheSources)
{
    LineWithStartText(StoreLineText(1, "rit.")).Save(5);
    // Passing 0 lets the copy pick an id and write it back; a nonzero value, such as 8 further
    // down, is used as given.
    uint16_t destination = 0;
    ASSERT_TRUE(CopyCustomLine(5, &destination));
    ASSERT_NE(destination, 0);
    ASSERT_NE(destination, 5);
    const CustomLine copy(destination);
    EXPECT_NE(copy.GetTextRef(0), 1);
    EXPECT_TRUE(TextExists(kTextTagSmartShape, copy.GetTextRef(0)));
    EXPECT_TRUE(copy.Equals(CustomLine(5)));

    DeleteCustomLine(destination);
    EXPECT_FALSE(CustomLineExists(destination));
    EXPECT_FALSE(TextExists(kTextTagSmartShape, copy.GetTextRef(0)));
    EXPECT_TRUE(TextExists(kTextTagSmartShape, 1));
    EXPECT_TRUE(CustomLineExists(5));

    uint16_t untouched = 0;
    EXPECT_FALSE(CopyCustomLine(9, &untouched));
    EXPECT_EQ(untouched, 0);
    uint16_t given = 8;
    ASSERT_TRUE(CopyCustomLine(5, &given));
    EXPECT_EQ(given, 8);
    EXPECT_TRUE(CustomLineExists(8));
}

TEST_F(CustomLinesTest, SwappedLinesKeepEachShapeDrawnAsBefore)
{
    CustomLine thin;
    thin.SetSolid(40);
    thin.Save(1);
    CustomLine thick;
    thick.SetSolid(200);
    thick.Save(2);
    StoreShapeWithLine(10, 1);
    StoreShapeWithLine(11, 2);
    StoreShapeWithLine(12, 7);
    SwapCustomLines(1, 2);
    EXPECT_EQ(CustomLine(1).GetSolidWidth(), 200);
    EXPECT_EQ(CustomLine(2).GetSolidWidth(), 40);
    EXPECT_EQ(LineStyleOf(10), 2);
    EXPECT_EQ(LineStyleOf(11), 1);
    EXPECT_EQ(LineStyleOf(12), 7);
    // Shape 10 used the line of width 40 under id 1 and now finds the same line under id 2.
    EXPECT_EQ(CustomLine(LineStyleOf(10)).GetSolidWidth(), 40);
}

TEST_F(CustomLinesTest, SwappingWithAnUndefinedIdMovesTheLineWithItsTexts)
{
    LineWithStartText(StoreLineText(4, "8va")).Save(3);
    StoreShapeWithLine(10, 3);
    StoreShapeWithLine(11, 6);  // refers to a line that is not defined
    SwapCustomLines(3, 6);
    EXPECT_FALSE(CustomLineExists(3));
    ASSERT_TRUE(CustomLineExists(6));
    // The line keeps text 4 rather than a duplicate, so clearing id 3 must not delete the texts
    // along with it.
    EXPECT_EQ(CustomLine(6).GetTextRef(0), 4);
    EXPECT_TRUE(TextExists(kTextTagSmartShape, 4));
    EXPECT_EQ(LineStyleOf(10), 6);
    // The dangling reference follows the swap from 6 to 3, and so still points at an undefined
    // line.
    EXPECT_EQ(LineStyleOf(11), 3);
    // And back the other way.
    SwapCustomLines(3, 6);
    EXPECT_TRUE(CustomLineExists(3));
    EXPECT_FALSE(CustomLineExists(6));
    EXPECT_TRUE(TextExists(kTextTagSmartShape, 4));
    EXPECT_EQ(LineStyleOf(10), 3);
}

TEST_F(CustomLinesTest, FindAndNewIdWalkTheStoredLines)
{
    for (uint16_t id : {1, 2, 4})
        CustomLine().Save(id);
    // Zero starts the walk; each call takes the last id found and replaces it with the next,
    // stepping over the gap at 3.
    uint16_t id = 0;
    std::vector<uint16_t> found;
    while (FindCustomLine(&id))
        found.push_back(id);
    EXPECT_EQ(found, (std::vector<uint16_t>{1, 2, 4}));
    const uint16_t fresh = NewCustomLineID();
    EXPECT_NE(fresh, 0);
    EXPECT_FALSE(CustomLineExists(fresh));
}

TEST_F(CustomLinesTest, ARecordUnderNumberZeroIsNoLineAndTheWalkGoesOnPastIt)
{
    // Lines are numbered from 1; a file can still hold a record under 0.
    // The walk answered 0 for it and began again from the start for ever.
    for (uint16_t id : {uint16_t(3), uint16_t(7)})
        CustomLine().Save(id);
    // Written as raw data because the record has to sit under number 0.
    const char stray[24] = {0, 2, 0, 1};
    SaveOtherArrayData(kCustomLineTag, 0, 0, stray, int32_t(sizeof stray), true);
    ASSERT_TRUE(OtherRecordExists(kCustomLineTag, 0, 0));
    uint16_t id = 0;
    std::vector<uint16_t> found;
    // The limit of 10 turns an endless walk into a failed comparison instead of a hang.
    while (FindCustomLine(&id) && found.size() < 10)
        found.push_back(id);
    EXPECT_EQ(found, (std::vector<uint16_t>{3, 7}));
    EXPECT_FALSE(CustomLineExists(0));

    // Only the record under 0: no line at all.
    DeleteCustomLine(3);
    DeleteCustomLine(7);
    id = 0;
    EXPECT_FALSE(FindCustomLine(&id));
    EXPECT_EQ(id, 0);
}

TEST_F(CustomLinesTest, ByteSwapTurnsEachWord)
{
    CustomLine line;
    // Each 16-bit word is turned in place: 0x03040506 is held as 0x0304 and 0x0506, which become
    // 0x0403 and 0x0605, and the two halves do not change places.
    line.SetCharacter({0x0102, 0, 0, 0, 0x03040506});
    line.SwapBytes();
    EXPECT_EQ(uint16_t(line.lineTypeInfo), 0x0201);
    EXPECT_EQ(uint16_t(line.baselineAdjustHi), 0x0403);
    EXPECT_EQ(uint16_t(line.baselineAdjustLo), 0x0605);
    EXPECT_EQ(uint16_t(line.lineType), 0x0200);
}

}  // namespace custom_lines_test
