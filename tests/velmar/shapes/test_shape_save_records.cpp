// A shape of many instructions is stored as runs of records at the end of
// its two lists: every record in its place, and one edit's undo takes the
// whole shape back out and its redo puts the same records back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../db/undo_edit_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/stvlist.h"

namespace shape_save_records_test {

class ShapeSaveRecords : public UndoEditDocument {
protected:
    // Letters in groups: 4 instructions and 15 data words each.
    static SHAPEDEF ManyLetters(int32_t groups)
    {
        SHAPEDEF shape;
        for (int32_t g = 0; g < groups; ++g) {
            shape.AppendInstruction(kPathStartObject, {g, -g, 0, 0, 0, 0, 1000, 1000, 0, 0, 0});
            shape.AppendInstruction(kPathSetFont, {g % 7, 9 + g, g % 3});
            shape.AppendInstruction(kPathDrawChar, {'A' + g % 26});
            shape.AppendInstruction(kPathStroke, {});
        }
        shape.AppendEnd();
        return shape;
    }
    static std::vector<OTHERBLOCK> Records(uint16_t tag, int16_t list)
    {
        STVLIST<OTHERBLOCK> held;
        LoadAllOtherRecords(tag, uint16_t(list), held);
        return std::vector<OTHERBLOCK>(held.GetItems(), held.GetItems() + held.GetCount());
    }
    static bool Same(const std::vector<OTHERBLOCK>& a, const std::vector<OTHERBLOCK>& b)
    {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
    }
};

TEST_F(ShapeSaveRecords, ManyInstructionsFillTheirListsInOrder)
{
    const SHAPEDEF shape = ManyLetters(50);
    SHAPEDEF saved = shape;
    const uint16_t number = saved.Save(0);
    ASSERT_NE(number, 0);
    ShapeHeader header;
    ASSERT_TRUE(LoadShapeHeader(&header, number));
    // 200 instructions and the closing zero word, three to a record.
    EXPECT_EQ(CountOtherIncidents(kShapeInstructionTag, uint16_t(header.instructionList)), 67);
    // 15 data words a group.
    EXPECT_EQ(CountOtherIncidents(kShapeDataTag, uint16_t(header.dataList)), 250);
    const std::vector<OTHERBLOCK> instructions = Records(kShapeInstructionTag, header.instructionList);
    int32_t word = 0;
    for (int32_t g = 0; g < 50; ++g) {
        for (const uint16_t tag : {kPathStartObject, kPathSetFont, kPathDrawChar, kPathStroke}) {
            int32_t stored = 0;
            std::memcpy(&stored, reinterpret_cast<const uint8_t*>(instructions.data()) + word * 4, 4);
            EXPECT_EQ(uint16_t(uint32_t(stored) & 0xFFFF), tag) << word;
            ++word;
        }
    }
    const SHAPEDEF loaded(number);
    EXPECT_TRUE(loaded.Equals(shape));
    // Saved again in place: the same records under the same list numbers.
    const std::vector<OTHERBLOCK> data = Records(kShapeDataTag, header.dataList);
    SHAPEDEF again = shape;
    EXPECT_EQ(again.Save(number), number);
    ShapeHeader after;
    ASSERT_TRUE(LoadShapeHeader(&after, number));
    EXPECT_EQ(after.instructionList, header.instructionList);
    EXPECT_EQ(after.dataList, header.dataList);
    EXPECT_TRUE(Same(Records(kShapeInstructionTag, after.instructionList), instructions));
    EXPECT_TRUE(Same(Records(kShapeDataTag, after.dataList), data));
}

TEST_F(ShapeSaveRecords, OneEditsUndoTakesTheShapeOutAndItsRedoPutsTheSameRecordsBack)
{
    SHAPEDEF shape = ManyLetters(30);
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "shape");
    const uint16_t number = shape.Save(0);
    EndUndoEdit(0, 0);
    ASSERT_NE(number, 0);
    ShapeHeader header;
    ASSERT_TRUE(LoadShapeHeader(&header, number));
    const std::vector<OTHERBLOCK> instructions = Records(kShapeInstructionTag, header.instructionList);
    const std::vector<OTHERBLOCK> data = Records(kShapeDataTag, header.dataList);
    ASSERT_EQ(instructions.size(), 41u);
    ASSERT_EQ(data.size(), 150u);

    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(CountOtherIncidents(kShapeInstructionTag, uint16_t(header.instructionList)), 0);
    EXPECT_EQ(CountOtherIncidents(kShapeDataTag, uint16_t(header.dataList)), 0);

    ASSERT_TRUE(RedoNextTransaction());
    EXPECT_TRUE(Same(Records(kShapeInstructionTag, header.instructionList), instructions));
    EXPECT_TRUE(Same(Records(kShapeDataTag, header.dataList), data));
    EXPECT_TRUE(SHAPEDEF(number).Equals(shape));
}

TEST_F(ShapeSaveRecords, ALoadStopsAtTheZeroWordAndReadsMissingDataAsZero)
{
    // Set-font (3 words) and draw-char (1 word), the zero word, then words
    // past it that are never read; the data list holds only three words.
    const auto packed = [](uint16_t tag, int32_t words) {
        return int32_t(uint32_t(tag) | (uint32_t(words) << 16) | (uint32_t(kShapeInstructionRevision) << 24));
    };
    constexpr uint16_t kNumber = 5;
    constexpr int16_t kList = 7;
    ShapeHeader header;
    header.instructionList = kList;
    header.dataList = kList;
    ASSERT_TRUE(SaveShapeHeader(header, kNumber));
    const int32_t instructions[3][3] = {
        {packed(kPathSetFont, 3), packed(kPathDrawChar, 1), 0},
        {packed(kPathDrawChar, 1), packed(kPathDrawChar, 1), 0},
        {packed(kPathSetFont, 3), 0, 0},
    };
    for (const auto& words : instructions)
        CreateOtherRecord(kShapeInstructionTag, kList, words);
    const int32_t data[3] = {4, 12, 1};
    CreateOtherRecord(kShapeDataTag, kList, data);

    const SHAPEDEF shape(kNumber);
    ASSERT_EQ(shape.CountInstructions(), 2);
    EXPECT_EQ(shape.GetInstruction(0)->tag, kPathSetFont);
    EXPECT_EQ(shape.GetInstruction(1)->tag, kPathDrawChar);
    ASSERT_EQ(shape.GetDataCount(), 4);
    EXPECT_EQ(shape.GetData()[0].l, 4);
    EXPECT_EQ(shape.GetData()[1].l, 12);
    EXPECT_EQ(shape.GetData()[2].l, 1);
    EXPECT_EQ(shape.GetData()[3].l, 0);
}

}  // namespace shape_save_records_test
