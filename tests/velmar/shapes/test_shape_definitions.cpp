// Shape definitions in the record database: loading with the upgrade of
// older definitions, saving, copying, deleting, swapping and compacting
// shape numbers, and comparing definitions.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/articulation_def.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/eangle.h"
#include "support/packed_value.h"

namespace shape_definitions_test {

// The payload of one incident: both the instruction list and the data list are stored three 32-bit
// words at a time.
struct StoredWords {
    int32_t w[3];
};

// Builds a stored instruction word: the tag in the low 16 bits, the number of data words in bits
// 16 to 23 and the revision from bit 24. Eleven words at revision 1 give 0x010B0000 plus the tag.
// The count must not exceed 255, or it would run into the revision.
uint32_t PackedInstruction(uint16_t tag, int32_t words, int32_t revision)
{
    return uint32_t(tag) | (uint32_t(words) << 16) | (uint32_t(revision) << 24);
}

// Stores a definition as records: its instruction words (a zero word is
// added at the end) and its data words, under list numbers `list`.
void StoreRawShape(uint16_t number, uint16_t list, const std::vector<uint32_t>& instructions,
                   const std::vector<int32_t>& data)
{
    ShapeHeader header;
    header.instructionList = int16_t(list);
    // One list number can serve both lists because their record tags differ. A shape without data
    // gets list number 0, which means no data list.
    header.dataList = data.empty() ? int16_t(0) : int16_t(list);
    // A fatal assertion in a helper leaves only the helper, so the calling test would go on and
    // fail later at its load.
    ASSERT_TRUE(SaveShapeHeader(header, number));
    std::vector<uint32_t> words = instructions;
    // The zero word ends the list and comes before the padding. Two instructions then fill one
    // incident exactly, while three need four words and so two incidents.
    words.push_back(0);
    while (words.size() % 3)
        words.push_back(0);
    for (size_t i = 0; i < words.size(); i += 3) {
        StoredWords w{{int32_t(words[i]), int32_t(words[i + 1]), int32_t(words[i + 2])}};
        CreateOtherRecord(kShapeInstructionTag, list, &w);
    }
    std::vector<int32_t> values = data;
    // Data gets padding but no end mark, because the counts in the instruction words say how much
    // of it belongs to the shape: 14 words are stored as 15.
    while (values.size() % 3)
        values.push_back(0);
    for (size_t k = 0; k < values.size(); k += 3) {
        StoredWords w{{values[k], values[k + 1], values[k + 2]}};
        CreateOtherRecord(kShapeDataTag, list, &w);
    }
}

// Collects the data words of one instruction, as many as its numData says. A missing instruction
// or missing data gives an empty vector, so a wrong index shows as a failed comparison and not as
// a crash.
std::vector<int32_t> WordsOf(const SHAPEDEF& shape, int32_t index)
{
    const PATHINST* inst = shape.GetInstruction(index);
    const PATHDATA* data = shape.GetInstructionData(index);
    std::vector<int32_t> out;
    for (int32_t k = 0; inst && data && k < inst->numData; ++k)
        out.push_back(PackedValue(data[k].l));
    return out;
}

// Reads instruction words straight from the records, past SHAPEDEF, to check what was really
// stored.
StoredWords InstructionIncident(uint16_t number, int16_t incident)
{
    ShapeHeader header;
    LoadShapeHeader(&header, number);
    // Starting from -1 keeps a failed load from passing for the zero words that several tests
    // expect.
    StoredWords w{{-1, -1, -1}};
    LoadOtherRecord(kShapeInstructionTag, uint16_t(header.instructionList), incident, &w, nullptr);
    return w;
}

}  // namespace shape_definitions_test

using namespace shape_definitions_test;

class ShapeDefinitionRecordsTest : public records_fixture::HookedDocumentTest {};

TEST_F(ShapeDefinitionRecordsTest, OldDashesAndLineWidthsAreUpgradedOnLoad)
{
    // Only the first case keeps a length derived from its own. Lengths 0 and 10 both come out as
    // 18, and a gap of -5 as -1.
    struct Case {
        int32_t length, gap;
        std::vector<int32_t> expected;
    } cases[] = {{25, 50, {1, 2}}, {0, 50, {18, 0}}, {10, -5, {18, -1}}};
    uint16_t number = 1;
    for (const Case& c : cases) {
        // The data splits by the counts above it: 11 words for the group, 2 for the dash, 1 for
        // the width and none for the stroke. The group's bounds start inside out, left at INT_MAX
        // and right at INT_MIN, so they enclose nothing.
        StoreRawShape(number, number,
                      {PackedInstruction(kPathStartObject, 11, 1), PackedInstruction(kPathDash, 2, 1),
                       PackedInstruction(kShapeOldLineWidthTag, 1, 1), PackedInstruction(kPathStroke, 0, 1)},
                      {0, 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1000, 1000, 0, 0, 0, c.length, c.gap, 100});
        SHAPEDEF shape;
        ASSERT_TRUE(shape.Load(number));
        EXPECT_EQ(shape.GetInstruction(1)->tag, kPathDash);
        EXPECT_EQ(WordsOf(shape, 1), c.expected) << c.length << "," << c.gap;
        EXPECT_EQ(shape.GetInstruction(2)->tag, kPathLineWidth);
        EXPECT_EQ(WordsOf(shape, 2), std::vector<int32_t>{256});
        // Saved at once: the stored form is current.
        EXPECT_EQ(uint32_t(InstructionIncident(number, 0).w[1]) >> 24, 2u);
        ++number;
    }
}

TEST_F(ShapeDefinitionRecordsTest, AnOldShapeWithoutAGroupGainsOneWithItsBounds)
{
    // The path runs from (0, 0) to (100, 0) and on to (100, 50), which gives the left, right and
    // top bounds expected below.
    StoreRawShape(5, 5,
                  {PackedInstruction(kPathRelLine, 2, 1), PackedInstruction(kPathRelLine, 2, 1),
                   PackedInstruction(kShapeSkippedTag, 0, 1), PackedInstruction(kPathStroke, 0, 1)},
                  {100, 0, 0, 50});
    SHAPEDEF shape;
    ASSERT_TRUE(shape.Load(5));
    // Four stored instructions lose one and gain the group start, so the count is four again.
    ASSERT_EQ(shape.CountInstructions(), 4);  // the 'nu' is dropped
    EXPECT_EQ(shape.GetInstruction(0)->tag, kPathStartObject);
    const std::vector<int32_t> group = WordsOf(shape, 0);
    // Words 6 and 7 are the scales; 1000 leaves the size as it is.
    EXPECT_EQ(group[6], 1000);
    EXPECT_EQ(group[7], 1000);
    EXPECT_EQ(group[2], 0);    // left
    EXPECT_EQ(group[4], 100);  // right
    EXPECT_EQ(group[3], 50);   // top
    SHAPEDEF again;
    // The second load reads what the first one stored. A count still at four shows that a shape
    // that already has its group does not get another.
    ASSERT_TRUE(again.Load(5));
    EXPECT_EQ(again.CountInstructions(), 4);
    EXPECT_EQ(again.GetInstruction(0)->tag, kPathStartObject);
}

TEST_F(ShapeDefinitionRecordsTest, EightInstructionsTakeThreeIncidentsEndingInAZeroWord)
{
    SHAPEDEF shape;
    for (int i = 0; i < 8; ++i)
        shape.AppendInstruction(kPathRelLine, {i, 0});
    shape.AppendEnd();
    // Saving under number 0 asks for a free number, which the call returns.
    const uint16_t number = shape.Save(0);
    ASSERT_NE(number, 0);
    ShapeHeader header;
    ASSERT_TRUE(LoadShapeHeader(&header, number));
    // Eight instructions and the zero word make nine words, exactly three incidents; a ninth
    // instruction would need a fourth.
    EXPECT_EQ(CountOtherIncidents(kShapeInstructionTag, uint16_t(header.instructionList)), 3);
    const StoredWords last = InstructionIncident(number, 2);
    EXPECT_EQ(uint32_t(last.w[0]), PackedInstruction(kPathRelLine, 2, 2));
    EXPECT_EQ(uint32_t(last.w[1]), PackedInstruction(kPathRelLine, 2, 2));
    EXPECT_EQ(last.w[2], 0);

    // Four instructions: the second incident holds one and nothing stale.
    SHAPEDEF four;
    for (int i = 0; i < 4; ++i)
        four.AppendInstruction(kPathRelLine, {i, 0});
    const uint16_t second = four.Save(0);
    // Four instructions and the end make five words, so incident 1 holds the fourth instruction,
    // the zero word and one word of padding.
    const StoredWords tail = InstructionIncident(second, 1);
    EXPECT_EQ(tail.w[1], 0);
    EXPECT_EQ(tail.w[2], 0);
    SHAPEDEF loaded;
    ASSERT_TRUE(loaded.Load(second));
    // Each line takes two data words, so the fourth reads from offset 6. Getting {3, 0} back shows
    // that the offsets are rebuilt correctly on load.
    EXPECT_EQ(WordsOf(loaded, 3), (std::vector<int32_t>{3, 0}));
}

TEST_F(ShapeDefinitionRecordsTest, SavingNoInstructionsWritesListNumbersZeroAndRemovesTheOldRecords)
{
    SHAPEDEF shape;
    shape.AppendInstruction(kPathRelLine, {1, 2});
    const uint16_t number = shape.Save(0);
    // The list numbers must be read now, because the save below overwrites the header and they are
    // then the only way to reach the old records.
    ShapeHeader before;
    ASSERT_TRUE(LoadShapeHeader(&before, number));
    ASSERT_NE(before.instructionList, 0);
    SHAPEDEF empty;
    empty.shapeKind = 7;
    // Saving an empty shape keeps its number and its header, with the kind, but drops both lists.
    EXPECT_EQ(empty.Save(number), number);
    ShapeHeader after;
    ASSERT_TRUE(LoadShapeHeader(&after, number));
    EXPECT_EQ(after.instructionList, 0);
    EXPECT_EQ(after.dataList, 0);
    EXPECT_EQ(after.shapeKind, 7);
    EXPECT_FALSE(OtherRecordExists(kShapeInstructionTag, uint16_t(before.instructionList), 0));
    EXPECT_FALSE(OtherRecordExists(kShapeDataTag, uint16_t(before.dataList), 0));
    SHAPEDEF loaded;
    // The header still exists, so this load fails for want of instructions and not for want of a
    // shape.
    EXPECT_FALSE(loaded.Load(number));
}

TEST_F(ShapeDefinitionRecordsTest, ListsOfMoreDataWordsThanAnOffsetAddressesDoNotLoad)
{
    // 129 instructions of 255 words ask for 32895 data words, past 32767, the largest signed
    // 16-bit value; 128 of them would ask for 32640.
    std::vector<uint32_t> many(129, PackedInstruction(kPathRelCurve, 255, 2));
    StoreRawShape(9, 9, many, {});
    SHAPEDEF shape;
    EXPECT_FALSE(shape.Load(9));
    // A refused load must leave the shape empty, not half filled.
    EXPECT_EQ(shape.CountInstructions(), 0);
}

TEST_F(ShapeDefinitionRecordsTest, CopyDeleteFindSwapAndCompact)
{
    SHAPEDEF a;
    a.AppendInstruction(kPathRelLine, {1, 1});
    ASSERT_EQ(a.Save(1), 1);
    SHAPEDEF b;
    b.AppendInstruction(kPathRelLine, {2, 2});
    ASSERT_EQ(b.Save(2), 2);
    // There is no shape 9 to copy, and 0 reports that.
    EXPECT_EQ(CopyShape(9, 0), 0);
    EXPECT_EQ(CopyShape(1, 3), 3);
    EXPECT_EQ(WordsOf(SHAPEDEF(3), 0), (std::vector<int32_t>{1, 1}));

    uint16_t n = 1;
    // The number is both input and result. Shape 1 exists, yet 2 comes back, so the search starts
    // after the number passed in.
    ASSERT_TRUE(FindShapeHeader(n));
    EXPECT_EQ(n, 2);

    ArticDef def;
    def.mainShape = 1;
    def.flipShape = 2;
    ASSERT_TRUE(def.Save(1));
    // ClefDefData is global, so the entry is kept here and put back as soon as the swap has been
    // checked.
    const ClefDef keptClef = ClefDefData[4];
    ClefDefData[4].flag = kClefDefShape;
    ClefDefData[4].shapeID = 2;
    // The swap exchanges the stored shapes and also rewrites the numbers that refer to them. The
    // articulation's main shape goes from 1 to 2 and still shows the line {1, 1}.
    SwapShapes(1, 2);
    EXPECT_EQ(ClefDefData[4].shapeID, 1);
    ClefDefData[4] = keptClef;
    EXPECT_EQ(WordsOf(SHAPEDEF(1), 0), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(WordsOf(SHAPEDEF(2), 0), (std::vector<int32_t>{1, 1}));
    ArticDef swapped(1);
    EXPECT_EQ(swapped.mainShape, 2);
    EXPECT_EQ(swapped.flipShape, 1);

    // With shape 1 gone, 2 moves to 1 and 3 moves to 2, so 3 is free and shape 1 now has the line
    // of the former 2.
    DeleteShapeAndCompact(1);
    EXPECT_TRUE(ShapeHeaderExists(1));
    EXPECT_TRUE(ShapeHeaderExists(2));
    EXPECT_FALSE(ShapeHeaderExists(3));
    EXPECT_EQ(WordsOf(SHAPEDEF(1), 0), (std::vector<int32_t>{1, 1}));
    ArticDef compacted(1);
    EXPECT_EQ(compacted.mainShape, 1);  // 2 moved down
    EXPECT_EQ(compacted.flipShape, 1);  // the deleted number stays

    EXPECT_TRUE(ReplaceShape(1, 2));
    DeleteShape(2);
    EXPECT_FALSE(ShapeHeaderExists(2));
}

TEST(ShapeDefinitionCompare, RendererPointsAndWordFormsDecideEquality)
{
    SHAPEDEF a;
    a.AppendInstruction(kPathRelLine, {3, 0});
    SHAPEDEF b(a);
    // The current point is not part of the definition, so it does not count in the comparison; the
    // start point set below does.
    b.curpnt = DPOINT{5, 5};
    EXPECT_TRUE(a.Equals(b));
    b.startObject = DPOINT{5, 5};
    EXPECT_TRUE(a.Differs(b));
    SHAPEDEF c;
    // The same length of 3 stored as a float is a different word, and the comparison looks at
    // words, not amounts.
    c.AppendInstructionF(kPathRelLine, {3.0f, 0.0f});
    EXPECT_TRUE(a.Differs(c));
    SHAPEDEF d;
    d = a;
    // Self-assignment must not release the shape's own instructions before copying them.
    d = d;
    EXPECT_TRUE(d.Equals(a));
}

namespace shape_definitions_test {

// Everything a save of shape `number` can touch: its header and every
// incident of both of its lists, as the current part reads them.
std::vector<int32_t> StoredShapeWords(uint16_t number)
{
    std::vector<int32_t> out;
    ShapeHeader header;
    // A missing header gives an empty vector, which differs from each stored shape because those
    // have at least the six header values.
    if (!LoadShapeHeader(&header, number))
        return out;
    out = {header.instructionList, header.dataList, header.shapeKind, header.reserved[0], header.reserved[1],
           header.reserved[2]};
    const std::pair<uint16_t, int16_t> lists[2] = {{kShapeInstructionTag, header.instructionList},
                                                   {kShapeDataTag, header.dataList}};
    for (const auto& [tag, list] : lists) {
        STVLIST<OTHERBLOCK> records;
        LoadAllOtherRecords(tag, uint16_t(list), records);
        // The marker puts the record count into the snapshot, -1002 for two records, and separates
        // the lists, so a word that moved from one to the other still shows as a change.
        out.push_back(-1000 - records.GetCount());
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            StoredWords w{};
            // Copying the bytes reads the record as three words without accessing it through an
            // unrelated type.
            std::memcpy(&w, &records.GetItems()[i], sizeof w);
            out.insert(out.end(), {w.w[0], w.w[1], w.w[2]});
        }
    }
    return out;
}

}  // namespace shape_definitions_test

// The answer must be exactly whether storing the loaded shape again leaves
// every record it touches as it was.
TEST_F(ShapeDefinitionRecordsTest, AShapeIsStoredAsASaveWouldStoreItExactlyWhenTheSaveChangesNoRecord)
{
    const uint32_t font = PackedInstruction(kPathSetFont, 3, 2);
    const uint32_t draw = PackedInstruction(kPathDrawChar, 1, 2);
    const uint32_t group = PackedInstruction(kPathStartObject, 11, 2);
    const std::vector<int32_t> groupWords = {0, 0, 0, 0, 10, 10, 1000, 1000, 0, 0, 0};
    std::vector<int32_t> radianGroup = groupWords;
    // Word 8 is an angle. The same 0.5 radians is stored in two forms, and the table expects only
    // the slope form to survive a save unchanged.
    radianGroup[8] = int32_t(EANGLE::FromRadians(0.5).GetRaw());
    std::vector<int32_t> slopeGroup = groupWords;
    {
        EANGLE slope = EANGLE::FromRadians(0.5);
        slope.ToSlopeForm();
        slopeGroup[8] = slope.GetRaw();
    }
    auto join = [](std::vector<int32_t> a, const std::vector<int32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::vector<uint32_t> instructions;
        std::vector<int32_t> data;
        bool same;
    };
    // A font takes three data words and a character one, so {3, 12, 0, 'a'} serves the pair. An
    // instruction of tag 0 with one word packs to 0x02010000, which is not zero and so does not
    // end the list; the 7 in its row is its data word.
    const std::vector<Case> cases = {
        {"font and character", {font, draw}, {3, 12, 0, 'a'}, true},
        {"three instructions, one record each", {font, draw, font}, {3, 12, 0, 'a', 4, 10, 1}, true},
        {"a group in the slope form", {group, font, draw}, join(join(slopeGroup, {3, 12, 0}), {'b'}), true},
        {"a group in the radian form", {group, font, draw}, join(join(radianGroup, {3, 12, 0}), {'b'}), false},
        {"a skipped instruction", {font, PackedInstruction(kShapeSkippedTag, 0, 2), draw}, {3, 12, 0, 'a'}, false},
        {"a newer revision", {PackedInstruction(kPathSetFont, 3, 5), draw}, {3, 12, 0, 'a'}, false},
        {"the high bit of a word", {font | 0x80000000u, draw}, {3, 12, 0, 'a'}, false},
        {"an instruction of tag 0 before the last", {font, PackedInstruction(0, 1, 2), draw}, {3, 12, 0, 7, 'a'}, false},
    };
    uint16_t number = 1;
    for (const Case& c : cases) {
        StoreRawShape(number, number, c.instructions, c.data);
        SHAPEDEF shape;
        ASSERT_TRUE(shape.Load(number)) << c.what;
        // The snapshot and the answer must both come before the save, which may rewrite the very
        // records they describe.
        const std::vector<int32_t> before = StoredShapeWords(number);
        const bool answer = StoredAsSaveWouldStoreIt(shape, number);
        EXPECT_EQ(answer, c.same) << c.what;
        ASSERT_EQ(shape.Save(number), number) << c.what;
        // The table's flag is checked against the real effect of a save too, so a wrong
        // expectation in a row cannot pass unnoticed.
        EXPECT_EQ(StoredShapeWords(number) == before, answer) << c.what;
        // Once stored by a save, a load and a second save change nothing.
        SHAPEDEF again;
        ASSERT_TRUE(again.Load(number)) << c.what;
        EXPECT_TRUE(StoredAsSaveWouldStoreIt(again, number)) << c.what;
        ++number;
    }
}

TEST_F(ShapeDefinitionRecordsTest, ChangedWordsListsOrHeadersAreNotStoredAsTheShape)
{
    SHAPEDEF shape;
    shape.shapeKind = 2;
    shape.AddSetFont(3, 12, 0);
    shape.AddDrawChar('a');
    shape.AppendEnd();
    const uint16_t number = shape.Save(0);
    ASSERT_NE(number, 0);
    SHAPEDEF loaded;
    ASSERT_TRUE(loaded.Load(number));
    EXPECT_TRUE(StoredAsSaveWouldStoreIt(loaded, number));
    // Number 0 names no stored shape, so nothing stored can match.
    EXPECT_FALSE(StoredAsSaveWouldStoreIt(loaded, 0));
    EXPECT_FALSE(StoredAsSaveWouldStoreIt(loaded, uint16_t(number + 1)));  // no header there

    SHAPEDEF otherSize;
    otherSize.shapeKind = 2;
    otherSize.AddSetFont(3, 14, 0);
    otherSize.AddDrawChar('a');
    otherSize.AppendEnd();
    EXPECT_FALSE(StoredAsSaveWouldStoreIt(otherSize, number));
    SHAPEDEF otherKind = loaded;
    otherKind.shapeKind = 3;
    EXPECT_FALSE(StoredAsSaveWouldStoreIt(otherKind, number));
    // Same kind but no instructions: a save would drop both lists, so the stored form cannot be
    // the same.
    SHAPEDEF empty;
    empty.shapeKind = 2;
    EXPECT_FALSE(StoredAsSaveWouldStoreIt(empty, number));

    // A record past the end of either list is one a save would delete.
    ShapeHeader header;
    ASSERT_TRUE(LoadShapeHeader(&header, number));
    const StoredWords extra{{1, 2, 3}};
    // Three words for the font and one for the character fill two incidents, so this adds a third
    // that the instructions do not account for.
    CreateOtherRecord(kShapeDataTag, uint16_t(header.dataList), &extra);
    EXPECT_FALSE(StoredAsSaveWouldStoreIt(loaded, number));
    // The save clears the extra data record, so the next check sees only the extra instruction
    // record.
    ASSERT_EQ(loaded.Save(number), number);
    EXPECT_TRUE(StoredAsSaveWouldStoreIt(loaded, number));
    CreateOtherRecord(kShapeInstructionTag, uint16_t(header.instructionList), &extra);
    EXPECT_FALSE(StoredAsSaveWouldStoreIt(loaded, number));
    ASSERT_EQ(loaded.Save(number), number);

    // A data list named by a shape without data words is one a save drops.
    SHAPEDEF bare;
    // A stroke has no data words, so the saved header names data list 0; the test then points it
    // at list 40 by hand.
    bare.AppendInstruction(kPathStroke, {});
    const uint16_t second = bare.Save(0);
    ASSERT_TRUE(LoadShapeHeader(&header, second));
    ASSERT_EQ(header.dataList, 0);
    header.dataList = 40;
    ASSERT_TRUE(SaveShapeHeader(header, second));
    SHAPEDEF bareLoaded;
    // The shape still loads, since none of its instructions asks for data; only the header differs
    // from what a save would write.
    ASSERT_TRUE(bareLoaded.Load(second));
    EXPECT_FALSE(StoredAsSaveWouldStoreIt(bareLoaded, second));
    ASSERT_EQ(bareLoaded.Save(second), second);
    EXPECT_TRUE(StoredAsSaveWouldStoreIt(bareLoaded, second));
}
