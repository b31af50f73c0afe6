// The shape fonts the font-table clean-up counts as named: one reading of
// the stored shapes gives the marks of the set-font walk, over gaps in the
// numbers, shapes without a set-font instruction and headers without lists.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../db/undo_edit_document.h"
#include "velmar/datacheck/font_replacement.h"
#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/db/record_access_other.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

namespace font_table_upkeep_marks_test {

namespace {

constexpr size_t kMarks = 64;

class FontTableUpkeepMarks : public UndoEditDocument {
protected:
    static uint16_t AddShape(uint16_t number, std::vector<int32_t> fonts)
    {
        SHAPEDEF shape;
        for (int32_t font : fonts) {
            shape.AddSetFont(font, 12, 0);
            shape.AddDrawChar('a');
        }
        shape.AppendEnd();
        return shape.Save(number);
    }
    static std::vector<bool> OneReading()
    {
        std::vector<bool> used(kMarks, false);
        MarkStoredShapeFonts(used);
        return used;
    }
    static std::vector<bool> SetFontWalk()
    {
        std::vector<bool> used(kMarks, false);
        MarkShapeFonts(used);
        return used;
    }
};

std::vector<size_t> Marked(const std::vector<bool>& used)
{
    std::vector<size_t> marked;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i])
            marked.push_back(i);
    return marked;
}

}  // namespace

TEST_F(FontTableUpkeepMarks, NoShapesMarkNothing)
{
    EXPECT_TRUE(Marked(OneReading()).empty());
    EXPECT_EQ(OneReading(), SetFontWalk());
}

TEST_F(FontTableUpkeepMarks, EveryShapeFontIsMarkedAsTheSetFontWalkMarksIt)
{
    ASSERT_EQ(AddShape(3, {5}), 3);
    ASSERT_EQ(AddShape(4, {}), 4);
    ASSERT_EQ(AddShape(9, {7, 8, 7}), 9);
    ASSERT_EQ(AddShape(40, {-1, 63, 64, 200}), 40);
    ASSERT_EQ(AddShape(kLastShapeNumber, {11}), kLastShapeNumber);
    const std::vector<bool> used = OneReading();
    EXPECT_EQ(Marked(used), (std::vector<size_t>{5, 7, 8, 11, 63}));
    EXPECT_EQ(used, SetFontWalk());
}

TEST_F(FontTableUpkeepMarks, AListOrHeaderRecordOutsideAShapeIsPassedOver)
{
    ASSERT_EQ(AddShape(2, {6}), 2);
    // A header incident other than the first names no shape: both walks pass
    // over its number.
    int16_t words[kOtherRecordSize / 2] = {};
    ASSERT_TRUE(SaveOtherRecord(kShapeHeaderTag, 5, 1, words));
    // A header of a shape without lists.
    ASSERT_TRUE(SaveOtherRecord(kShapeHeaderTag, 7, 0, words));
    ASSERT_EQ(AddShape(8, {9}), 8);
    const std::vector<bool> used = OneReading();
    EXPECT_EQ(Marked(used), (std::vector<size_t>{6, 9}));
    EXPECT_EQ(used, SetFontWalk());
}

TEST_F(FontTableUpkeepMarks, MarksAreAddedToTheOnesAlreadyMade)
{
    ASSERT_EQ(AddShape(1, {4}), 1);
    std::vector<bool> used(kMarks, false);
    used[2] = true;
    MarkStoredShapeFonts(used);
    EXPECT_EQ(Marked(used), (std::vector<size_t>{2, 4}));
    EXPECT_TRUE(IsFontInUse(4));
    EXPECT_FALSE(IsFontInUse(3));
}

TEST_F(FontTableUpkeepMarks, AShapeOfAnOlderRevisionIsStoredInTheCurrentFormAsItIsMarked)
{
    // Set-font and draw-char of revision 1: loading the shape stores it again
    // in the current form, and the walk that marks its font does so too.
    const auto packed = [](uint16_t tag, int32_t words, int32_t revision) {
        return int32_t(uint32_t(tag) | (uint32_t(words) << 16) | (uint32_t(revision) << 24));
    };
    ShapeHeader header;
    header.instructionList = 3;
    header.dataList = 3;
    ASSERT_TRUE(SaveShapeHeader(header, 6));
    const int32_t instructions[3] = {packed(kPathSetFont, 3, 1), packed(kPathDrawChar, 1, 1), 0};
    CreateOtherRecord(kShapeInstructionTag, 3, instructions);
    const int32_t data[2][3] = {{13, 24, 0}, {'a', 0, 0}};
    for (const auto& words : data)
        CreateOtherRecord(kShapeDataTag, 3, words);
    std::vector<std::array<int32_t, 3>> read;
    ASSERT_EQ(ReadStoredSetFonts(6, read), StoredSetFontsRead::kNeedsLoad);

    EXPECT_EQ(Marked(OneReading()), (std::vector<size_t>{13}));
    // Stored again: now current, and read from the records alone.
    ASSERT_EQ(ReadStoredSetFonts(6, read), StoredSetFontsRead::kRead);
    EXPECT_EQ(read, (std::vector<std::array<int32_t, 3>>{{13, 24, 0}}));
    EXPECT_EQ(OneReading(), SetFontWalk());
}

}  // namespace font_table_upkeep_marks_test
