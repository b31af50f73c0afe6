// A shape of many instructions is stored as runs of records at the end of
// its two lists: every record in its place, and one edit's undo takes the
// whole shape back out and its redo puts the same records back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "../db/undo_edit_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/eangle.h"
#include "velmar/util/stvlist.h"

namespace shape_save_records_test {

// Fixture for the save and load tests. The undo test needs the editing document underneath, and
// the three static helpers serve as builder, reader and comparer: ManyLetters makes a shape of
// predictable size, Records fetches one list of one tag as raw blocks, and Same compares two such
// fetches. Working on raw blocks lets a test see padding and record order, which comparing two
// loaded shapes would not show.
class ShapeSaveRecords : public UndoEditDocument {
protected:
    // Letters in groups: 4 instructions and 15 data words each.
    static SHAPEDEF ManyLetters(int32_t groups)
    {
        SHAPEDEF shape;
        for (int32_t g = 0; g < groups; ++g) {
            // The four instructions carry 11, 3, 1 and 0 words, which gives the 15 a group that
            // the record counts below are worked out from. Most words depend on g, so a record
            // stored out of place shows up as a wrong value. The ninth word, the angle, stays 0
            // here, so these shapes come back from the store without any angle conversion.
            shape.AppendInstruction(kPathStartObject, {g, -g, 0, 0, 0, 0, 1000, 1000, 0, 0, 0});
            shape.AppendInstruction(kPathSetFont, {g % 7, 9 + g, g % 3});
            shape.AppendInstruction(kPathDrawChar, {'A' + g % 26});
            shape.AppendInstruction(kPathStroke, {});
        }
        // The end adds one more word to the stored instruction list, so 50 groups give 201 words
        // and not 200.
        shape.AppendEnd();
        return shape;
    }
    static std::vector<OTHERBLOCK> Records(uint16_t tag, int16_t list)
    {
        STVLIST<OTHERBLOCK> held;
        LoadAllOtherRecords(tag, uint16_t(list), held);
        // The blocks are copied into the vector because the list they are read from ends with this
        // function.
        return std::vector<OTHERBLOCK>(held.GetItems(), held.GetItems() + held.GetCount());
    }
    static bool Same(const std::vector<OTHERBLOCK>& a, const std::vector<OTHERBLOCK>& b)
    {
        // Sizes are compared first, so the byte count taken from a holds for b as well. The empty
        // case is answered before memcmp, since data() of an empty vector may be null.
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
    }
};

TEST_F(ShapeSaveRecords, ManyInstructionsFillTheirListsInOrder)
{
    const SHAPEDEF shape = ManyLetters(50);
    // Save works on a copy, so the comparison after the load is made against a shape that no save
    // has touched.
    SHAPEDEF saved = shape;
    const uint16_t number = saved.Save(0);
    ASSERT_NE(number, 0);
    ShapeHeader header;
    ASSERT_TRUE(LoadShapeHeader(&header, number));
    // 200 instructions and the closing zero word, three to a record.
    EXPECT_EQ(CountOtherIncidents(kShapeInstructionTag, uint16_t(header.instructionList)), 67);
    // 15 data words a group.
    EXPECT_EQ(CountOtherIncidents(kShapeDataTag, uint16_t(header.dataList)), 250);
    // The tag walk reads the records directly, not through a load, so it proves the stored order
    // itself.
    const std::vector<OTHERBLOCK> instructions = Records(kShapeInstructionTag, header.instructionList);
    int32_t word = 0;
    for (int32_t g = 0; g < 50; ++g) {
        for (const uint16_t tag : {kPathStartObject, kPathSetFont, kPathDrawChar, kPathStroke}) {
            int32_t stored = 0;
            // The records are read as one run of 4-byte words, three to a 12-byte block. Word 4,
            // the start of the second group, lies at byte 16, the second word of the second
            // record. Copying the bytes out avoids reading a block through a pointer of another
            // type.
            std::memcpy(&stored, reinterpret_cast<const uint8_t*>(instructions.data()) + word * 4, 4);
            // The tag is only the low half of the word. The word count and the revision sit above
            // it and have to be masked off before the comparison.
            EXPECT_EQ(uint16_t(uint32_t(stored) & 0xFFFF), tag) << word;
            ++word;
        }
    }
    const SHAPEDEF loaded(number);
    EXPECT_TRUE(loaded.Equals(shape));
    // Saved again in place: the same records under the same list numbers.
    const std::vector<OTHERBLOCK> data = Records(kShapeDataTag, header.dataList);
    // Another untouched copy is saved, this time under the number already in use. Both lists must
    // keep their numbers and their bytes, so neither list may be appended to or moved.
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
    // The save runs between the start and the end of one edit, so its records belong to a single
    // transaction and one undo call has to be enough to remove both lists.
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "shape");
    const uint16_t number = shape.Save(0);
    EndUndoEdit(0, 0);
    ASSERT_NE(number, 0);
    ShapeHeader header;
    ASSERT_TRUE(LoadShapeHeader(&header, number));
    // The records and the header are read before the undo. The header copy keeps the list numbers
    // at hand for counting once the shape has been taken out.
    const std::vector<OTHERBLOCK> instructions = Records(kShapeInstructionTag, header.instructionList);
    const std::vector<OTHERBLOCK> data = Records(kShapeDataTag, header.dataList);
    // 30 groups are 120 instructions plus the zero word: 121 words, which need 41 records with two
    // words of padding. The 450 data words fill 150 records exactly.
    ASSERT_EQ(instructions.size(), 41u);
    ASSERT_EQ(data.size(), 150u);

    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(CountOtherIncidents(kShapeInstructionTag, uint16_t(header.instructionList)), 0);
    EXPECT_EQ(CountOtherIncidents(kShapeDataTag, uint16_t(header.dataList)), 0);

    ASSERT_TRUE(RedoNextTransaction());
    EXPECT_TRUE(Same(Records(kShapeInstructionTag, header.instructionList), instructions));
    EXPECT_TRUE(Same(Records(kShapeDataTag, header.dataList), data));
    // Loading by number also needs the header, so this checks that the redo restored it along with
    // the lists.
    EXPECT_TRUE(SHAPEDEF(number).Equals(shape));
}

TEST_F(ShapeSaveRecords, ALoadStopsAtTheZeroWordAndReadsMissingDataAsZero)
{
    // Set-font (3 words) and draw-char (1 word), the zero word, then words
    // past it that are never read; the data list holds only three words.
    const auto packed = [](uint16_t tag, int32_t words) {
        // An instruction word holds the tag in bits 0 to 15, the number of data words from bit 16
        // and the revision from bit 24. A set-font of 3 words is therefore its tag plus 0x30000
        // plus the shifted revision.
        return int32_t(uint32_t(tag) | (uint32_t(words) << 16) | (uint32_t(kShapeInstructionRevision) << 24));
    };
    constexpr uint16_t kNumber = 5;
    constexpr int16_t kList = 7;
    ShapeHeader header;
    // Both lists may use number 7 because their records are stored under different tags.
    header.instructionList = kList;
    header.dataList = kList;
    ASSERT_TRUE(SaveShapeHeader(header, kNumber));
    const int32_t instructions[3][3] = {
        {packed(kPathSetFont, 3), packed(kPathDrawChar, 1), 0},
        {packed(kPathDrawChar, 1), packed(kPathDrawChar, 1), 0},
        {packed(kPathSetFont, 3), 0, 0},
    };
    // Records created under one list number are expected to be read back in the order of creation,
    // so the zero that ends the first record hides the two records after it.
    for (const auto& words : instructions)
        CreateOtherRecord(kShapeInstructionTag, kList, words);
    const int32_t data[3] = {4, 12, 1};
    CreateOtherRecord(kShapeDataTag, kList, data);

    const SHAPEDEF shape(kNumber);
    ASSERT_EQ(shape.CountInstructions(), 2);
    EXPECT_EQ(shape.GetInstruction(0)->tag, kPathSetFont);
    EXPECT_EQ(shape.GetInstruction(1)->tag, kPathDrawChar);
    // The two instructions claim 3 + 1 words while the list holds three. The count follows the
    // instructions, and the character's word, the fourth, is filled in as 0.
    ASSERT_EQ(shape.GetDataCount(), 4);
    EXPECT_EQ(shape.GetData()[0].l, 4);
    EXPECT_EQ(shape.GetData()[1].l, 12);
    EXPECT_EQ(shape.GetData()[2].l, 1);
    EXPECT_EQ(shape.GetData()[3].l, 0);
}

// The angle word of a group as the store holds it: the slope form of what
// the shape holds, radian forms converted, the others as they are.
int32_t StoredAngle(int32_t held)
{
    EANGLE angle = EANGLE::FromRaw(held);
    angle.ToSlopeForm();
    return angle.GetRaw();
}

// Flattens the records into words, three from each. Padding is included, so the size is a multiple
// of three: 11 stored words come back as 12.
std::vector<int32_t> DataWordsOf(const std::vector<OTHERBLOCK>& records)
{
    std::vector<int32_t> words(records.size() * 3);
    if (!records.empty())
        std::memcpy(words.data(), records.data(), words.size() * sizeof(int32_t));
    return words;
}

TEST_F(ShapeSaveRecords, GroupAnglesAreStoredInTheSlopeFormAndTheShapeKeepsItsOwn)
{
    const int32_t radians = EANGLE::FromRadians(0.75).GetRaw();
    ASSERT_TRUE(EANGLE::FromRaw(radians).IsRadianForm());
    // This angle is already in the stored form, so the save must write it unchanged. It stands
    // next to one radian angle that has to be converted and one that consists of the radian flag
    // alone, which is expected to be stored as 0.
    const int32_t slope = StoredAngle(EANGLE::FromRadians(1.25).GetRaw());
    ASSERT_FALSE(EANGLE::FromRaw(slope).IsRadianForm());
    const int32_t angles[3] = {radians, slope, int32_t(kEAngleRadianForm)};
    SHAPEDEF shape;
    for (int32_t g = 0; g < 3; ++g) {
        // Each group has 11 + 1 words, so the angle of group g is word 12 * g + 8, which gives
        // words 8, 20 and 32.
        shape.AppendInstruction(kPathStartObject, {g, -g, 0, 0, 0, 0, 1000, 1000, angles[g], 7, 8});
        shape.AppendInstruction(kPathDrawChar, {'B' + g});
    }
    shape.AppendEnd();
    // The copy is taken before the save, so a conversion made in the shape's own words instead of
    // on the way to the store would be noticed.
    const SHAPEDEF before = shape;
    const uint16_t number = shape.Save(0);
    ASSERT_NE(number, 0);
    // The shape saved is left as it was.
    EXPECT_TRUE(shape.Equals(before));
    ASSERT_EQ(shape.GetDataCount(), 36);
    EXPECT_EQ(shape.GetData()[8].l, radians);

    ShapeHeader header;
    ASSERT_TRUE(LoadShapeHeader(&header, number));
    const std::vector<int32_t> words = DataWordsOf(Records(kShapeDataTag, header.dataList));
    ASSERT_EQ(words.size(), 36u);
    for (int32_t k = 0; k < 36; ++k) {
        const int32_t held = shape.GetData()[k].l;
        EXPECT_EQ(words[size_t(k)], k % 12 == 8 ? StoredAngle(held) : held) << k;
    }
    // The loop alone would also pass if StoredAngle changed nothing, so this makes sure the radian
    // angle really was converted.
    EXPECT_NE(words[8], radians);
    EXPECT_EQ(words[20], slope);
    EXPECT_EQ(words[32], 0);
}

TEST_F(ShapeSaveRecords, AnAngleWordTwoGroupsShareIsConvertedOnceForEachAndOneBeyondTheWordsIsLeft)
{
    // Three groups of 11 words, the first two at the same words, the third
    // past the end of the 11 words the shape holds: only those 11 are stored.
    const int32_t radians = EANGLE::FromRadians(2.5).GetRaw();
    // The lists are written by hand because AppendInstruction takes no data offset, and this case
    // needs groups that overlap and one that runs past the data.
    PATHINST instructions[4] = {};
    for (int32_t i = 0; i < 3; ++i) {
        instructions[i].tag = kPathStartObject;
        instructions[i].revNum = kShapeInstructionRevision;
        instructions[i].numData = 11;
        instructions[i].dataOff = int16_t(i < 2 ? 0 : 5);
    }
    // The tag stays 0 from the initializer, which makes this the closing entry. Its offset of 33
    // is the sum of the three counts of 11, although only 11 words exist.
    instructions[3].revNum = kShapeInstructionRevision;
    instructions[3].dataOff = 33;
    PATHDATA data[11] = {};
    for (int32_t k = 0; k < 11; ++k) {
        // Word 8 is the angle of both groups that start at offset 0. The other words are 100 + k,
        // so a word moved or converted by mistake can be told apart.
        const int32_t v = k == 8 ? radians : 100 + k;
        data[k] = PATHDATA{float(v), v, 0};
    }
    SHAPEDEF shape;
    ASSERT_TRUE(shape.SetLists(instructions, 4, data, 11));
    const uint16_t number = shape.Save(0);
    ASSERT_NE(number, 0);
    EXPECT_EQ(shape.GetData()[8].l, radians);

    ShapeHeader header;
    ASSERT_TRUE(LoadShapeHeader(&header, number));
    const std::vector<int32_t> words = DataWordsOf(Records(kShapeDataTag, header.dataList));
    // 11 words in four records, the last one padded with a zero.
    ASSERT_EQ(words.size(), 12u);
    // The expected value goes through the conversion twice, once for each group that points at the
    // word. The second pass works on the result of the first, not on the radian value.
    for (int32_t k = 0; k < 11; ++k)
        EXPECT_EQ(words[size_t(k)], k == 8 ? StoredAngle(StoredAngle(radians)) : 100 + k) << k;
    EXPECT_EQ(words[11], 0);
    // The third group's angle word would be word 13: nothing is stored there.
    EXPECT_EQ(CountOtherIncidents(kShapeDataTag, uint16_t(header.dataList)), 4);
}

TEST_F(ShapeSaveRecords, AShapeLoadedOverAnotherHoldsOnlyTheNewShapesListsAndWords)
{
    SHAPEDEF big = ManyLetters(40);
    const uint16_t bigNumber = big.Save(0);
    SHAPEDEF small = ManyLetters(3);
    const uint16_t smallNumber = small.Save(0);
    ASSERT_NE(bigNumber, 0);
    ASSERT_NE(smallNumber, 0);
    // The object starts with the larger shape, so words or instructions left over from it would
    // show after the smaller one is loaded. The counts are 40 * 15 = 600 and 3 * 15 = 45.
    SHAPEDEF reused(bigNumber);
    ASSERT_EQ(reused.GetDataCount(), 600);
    ASSERT_TRUE(reused.Load(smallNumber));
    const SHAPEDEF fresh(smallNumber);
    EXPECT_TRUE(reused.Equals(fresh));
    EXPECT_TRUE(reused.Equals(ManyLetters(3)));
    ASSERT_EQ(reused.GetDataCount(), 45);
    for (int32_t k = 0; k < 45; ++k) {
        EXPECT_EQ(reused.GetData()[k].l, fresh.GetData()[k].l) << k;
        // A loaded word is held both as an integer and as its float value, with floatData at 0.
        // All three are checked, so a stale field from the larger shape cannot hide behind a
        // correct integer.
        EXPECT_EQ(reused.GetData()[k].f, float(fresh.GetData()[k].l)) << k;
        EXPECT_EQ(reused.GetData()[k].floatData, 0) << k;
    }
    // And back to the larger one.
    ASSERT_TRUE(reused.Load(bigNumber));
    EXPECT_TRUE(reused.Equals(ManyLetters(40)));
    EXPECT_EQ(reused.CountInstructions(), 160);
}

// The set-font words as a walk over a loaded shape finds them.
std::vector<std::array<int32_t, 3>> SetFontsOfLoaded(const SHAPEDEF& shape)
{
    std::vector<std::array<int32_t, 3>> fonts;
    const PATHINST* instructions = shape.GetInstructions();
    // Without data the count is 0, so the range check below rejects every set-font before the null
    // pointer is used.
    const size_t dataCount = shape.GetData() ? size_t(shape.GetDataCount()) : 0;
    for (int32_t i = 0; instructions && i < shape.CountInstructions(); ++i) {
        const PATHINST& instruction = instructions[i];
        // The negative offset is ruled out before the cast to size_t, which would turn it into a
        // huge number. The last test needs all three words in range: offset 4 passes with 7 words
        // and fails with 6.
        if (instruction.tag != kPathSetFont || instruction.numData < 3 || instruction.dataOff < 0 ||
            size_t(instruction.dataOff) + 3 > dataCount)
            continue;
        const PATHDATA* words = shape.GetData() + instruction.dataOff;
        fonts.push_back({words[0].l, words[1].l, words[2].l});
    }
    return fonts;
}

// Reading the set-font words from the records finds what a load gives, and
// tells the shapes that do not load and those a load would store again.
TEST_F(ShapeSaveRecords, SetFontWordsReadFromTheRecordsAreThoseOfTheLoadedShape)
{
    const auto packed = [](uint16_t tag, int32_t words, int32_t revision = kShapeInstructionRevision) {
        return int32_t(uint32_t(tag) | (uint32_t(words) << 16) | (uint32_t(revision) << 24));
    };
    // One stored shape, written as raw records, and the result expected from reading it. With
    // dataList false the header names list 0 for the data.
    struct Case {
        const char* what;
        std::vector<std::array<int32_t, 3>> instructions;
        std::vector<std::array<int32_t, 3>> data;
        bool dataList;
        StoredSetFontsRead expected;
    };
    const int32_t setFont = packed(kPathSetFont, 3);
    const int32_t drawChar = packed(kPathDrawChar, 1);
    const int32_t skipped = packed(kShapeSkippedTag, 2);
    // In the first case the words run on across records: the first font takes 3, 24, 1, the
    // character takes 65, and the second font takes 5, 12 from the second record and 2 from the
    // third. In the cut-short case the character takes 9, the first font reads 4, 10 and a missing
    // 0, and the second font finds only zeros.
    const Case cases[] = {
        {"two fonts", {{setFont, drawChar, setFont}, {drawChar, 0, 0}}, {{3, 24, 1}, {65, 5, 12}, {2, 66, 0}}, true,
         StoredSetFontsRead::kRead},
        {"no set-font", {{drawChar, drawChar, 0}}, {{1, 2, 0}}, true, StoredSetFontsRead::kRead},
        {"data cut short", {{drawChar, setFont, setFont}}, {{9, 4, 10}}, true, StoredSetFontsRead::kRead},
        {"no data list", {{setFont, 0, 0}}, {}, false, StoredSetFontsRead::kRead},
        {"skipped words", {{skipped, setFont, 0}}, {{7, 8, 9}, {10, 0, 0}}, true, StoredSetFontsRead::kRead},
        {"a set-font of two words", {{packed(kPathSetFont, 2), setFont, 0}}, {{1, 2, 3}, {4, 5, 0}}, true,
         StoredSetFontsRead::kRead},
        {"a tag-0 instruction ends the count", {{setFont, packed(0, 1), setFont}}, {{1, 2, 3}, {4, 5, 6}, {7, 0, 0}},
         true, StoredSetFontsRead::kRead},
        {"an older revision", {{setFont, packed(kPathDrawChar, 1, 1), 0}}, {{1, 2, 3}, {4, 0, 0}}, true,
         StoredSetFontsRead::kNeedsLoad},
        {"only the end word", {{0, 0, 0}}, {}, true, StoredSetFontsRead::kNotLoaded},
        {"words past the stored data read as zero", {{packed(kPathSetFont, 255), 0, 0}}, {}, true,
         StoredSetFontsRead::kRead},
    };
    // Shape and list numbers go up together from case to case, so no case sees another's records.
    // They stay well below 200 and 201, which are used after the loop.
    uint16_t number = 20;
    int16_t list = 30;
    for (const Case& c : cases) {
        ShapeHeader header;
        header.instructionList = list;
        header.dataList = c.dataList ? list : int16_t(0);
        ASSERT_TRUE(SaveShapeHeader(header, number));
        for (const auto& words : c.instructions)
            CreateOtherRecord(kShapeInstructionTag, uint16_t(list), words.data());
        for (const auto& words : c.data)
            CreateOtherRecord(kShapeDataTag, uint16_t(list), words.data());
        // The vector starts with a false entry, so each case also checks that the reader clears
        // what it was given, even when it has nothing to report.
        std::vector<std::array<int32_t, 3>> read{{99, 99, 99}};
        EXPECT_EQ(ReadStoredSetFonts(number, read), c.expected) << c.what;
        // Only a plain read is compared with a load, by the walk in SetFontsOfLoaded. For the
        // other two results the reader must hand back no fonts at all.
        if (c.expected == StoredSetFontsRead::kRead) {
            SHAPEDEF shape;
            ASSERT_TRUE(shape.Load(number)) << c.what;
            EXPECT_EQ(read, SetFontsOfLoaded(shape)) << c.what;
        } else {
            EXPECT_TRUE(read.empty()) << c.what;
        }
        ++number;
        ++list;
    }

    // A shape without a header or without an instruction list does not load.
    std::vector<std::array<int32_t, 3>> read;
    EXPECT_EQ(ReadStoredSetFonts(200, read), StoredSetFontsRead::kNotLoaded);
    ASSERT_TRUE(SaveShapeHeader(ShapeHeader{}, 201));
    EXPECT_EQ(ReadStoredSetFonts(201, read), StoredSetFontsRead::kNotLoaded);
    EXPECT_FALSE(SHAPEDEF().Load(201));
}

}  // namespace shape_save_records_test
