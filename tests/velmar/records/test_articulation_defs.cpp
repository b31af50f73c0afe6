// Articulation definitions: the four-incidence record, ids, duplication with
// the shapes it draws, exchange, compaction and equality.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "records_fixture.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/shapes/shapedef.h"
#include "support/packed_value.h"

namespace articulation_defs_test {

namespace {

// Adding one to this value gives 0x00010003, the pair (1, 3), which the exchange test uses as a
// second, separate entry.
constexpr int32_t kEntry = 0x00010002;  // pair (1, 2)

// Packs one shape instruction into a stored word: the tag in the low 16 bits, the number of data
// words it consumes in bits 16 to 23, and the revision in the top byte. For tag 0x726C with 2
// words the lower three bytes are 0x02726C. Each part is widened to 32 bits before shifting, so no
// bits are lost.
uint32_t InstructionWord(uint16_t tag, uint8_t words)
{
    return uint32_t(tag) | (uint32_t(words) << 16) | (uint32_t(kShapeInstructionRevision) << 24);
}

// Stores a shape of one 'rl' line (dx, dy) and a stroke under `number`, with
// its lists under `list`.
void StoreLineShape(uint16_t number, uint16_t list, int32_t dx, int32_t dy)
{
    // The line instruction consumes both data words, the stroke consumes none, and the zero word
    // ends the list. The loaded shape therefore counts two instructions and two data words,
    // although three of each are stored here.
    const int32_t instructions[3] = {int32_t(InstructionWord(0x726C, 2)), int32_t(InstructionWord(0x7374, 0)), 0};
    const int32_t data[3] = {dx, dy, 0};
    // A failed ASSERT leaves only the function it stands in, and that function must return void.
    // If a record can't be stored, the failure is reported but the calling test still goes on.
    ASSERT_GE(CreateOtherRecord(kShapeInstructionTag, list, instructions), 0);
    ASSERT_GE(CreateOtherRecord(kShapeDataTag, list, data), 0);
    ShapeHeader header;
    header.instructionList = int16_t(list);
    header.dataList = int16_t(list);
    ASSERT_TRUE(SaveShapeHeader(header, number));
}

// Builds a definition whose xoffset serves as its mark, so a test can tell which definition ended
// up under which id. ampTopNote lies past the second incidence and is set to a non-zero value, so
// a partial load that failed to clear it would be noticed.
ArticDef MakeDef(int16_t xoffset, uint16_t flag2 = 0, uint16_t mainShape = 0, uint16_t flipShape = 0)
{
    ArticDef def;
    def.efxSymbolMain = 0x0146;
    def.sizeFontMain = 0x1803;
    def.xoffset = xoffset;
    def.flag2 = flag2;
    def.mainShape = mainShape;
    def.flipShape = flipShape;
    def.ampTopNote = 110;
    return def;
}

// Repeated calls for one entry add assignments in call order, and AssignedDefs reads them back in
// that same order.
void StoreAssign(int32_t entry, int16_t defId)
{
    ArticAssign assign;
    assign.imrkdef = defId;
    ASSERT_GE(assign.Create(entry), 0);
}

// The definition ids named by the assignments of one entry, in order.
std::vector<int16_t> AssignedDefs(int32_t entry)
{
    // Indices are probed from 0 until one is absent, so the list ends at the first gap and an
    // entry without assignments gives an empty vector.
    std::vector<int16_t> ids;
    for (int16_t index = 0; ArticAssignExists(entry, index); ++index)
        ids.push_back(ArticAssign(entry, index).imrkdef);
    return ids;
}

class ArticulationDefs : public records_fixture::HookedDocumentTest {};

}  // namespace

// ---- The record ---------------------------------------------------------------------

TEST(ArticDefLayout, FieldsLieAtTheirStoredOffsets)
{
    // The record is 48 bytes spread over four incidences of twelve bytes. Offset 12 therefore
    // begins the second incidence, and ampBotNote at 46 fills the last word. Moving a field would
    // change the meaning of stored documents even though the code still compiled.
    EXPECT_EQ(offsetof(ArticDef, hhock), 8u);
    EXPECT_EQ(offsetof(ArticDef, flag), 10u);
    EXPECT_EQ(offsetof(ArticDef, efxSymbolFlipped), 12u);
    EXPECT_EQ(offsetof(ArticDef, flag2), 22u);
    EXPECT_EQ(offsetof(ArticDef, x2offset), 28u);
    EXPECT_EQ(offsetof(ArticDef, mainShape), 32u);
    EXPECT_EQ(offsetof(ArticDef, flipShape), 34u);
    EXPECT_EQ(offsetof(ArticDef, ampBotNote), 46u);
    const ArticDef fresh;
    // Comparing raw bytes also covers the reserved words, which a comparison field by field could
    // miss.
    const unsigned char zero[48] = {};
    EXPECT_EQ(std::memcmp(&fresh, zero, sizeof(zero)), 0);
}

TEST(ArticDefLayout, SymbolFontComesFromTheSizeFontAndEffectsBytes)
{
    ArticDef def;
    def.efxSymbolMain = 0x0341;    // effects 3, character 0x41
    // The high byte is the size and the low byte the font id: 0x18 is 24 and 0x07 is 7.
    def.sizeFontMain = 0x1807;     // size 24, font 7
    // The top bit of this word is set, so the effects byte has to come out as 0x80; a shift that
    // extended the sign would give a negative number instead.
    def.efxSymbolFlipped = 0x8042;
    def.sizeFontFlipped = 0x0C02;
    const FONTSPEC main = def.GetMainFont();
    EXPECT_EQ(main.fontId, 7);
    EXPECT_EQ(main.size, 24);
    EXPECT_EQ(main.effects, 3);
    EXPECT_EQ(def.GetMainSymbol(), 0x41);
    const FONTSPEC flipped = def.GetFlippedFont();
    EXPECT_EQ(flipped.fontId, 2);
    EXPECT_EQ(flipped.size, 12);
    EXPECT_EQ(flipped.effects, 0x80);
    EXPECT_EQ(def.GetFlippedSymbol(), 0x42);
}

TEST_F(ArticulationDefs, SavedDefinitionLoadsBackWholeThroughEveryForm)
{
    ArticDef def = MakeDef(12, kArticDefMainIsShape, 4);
    // ArticDefsEqual ignores hhock and the reserved words, so they get distinct values here and
    // the checks below use memcmp. That proves the words are stored and loaded although equality
    // takes no notice of them.
    def.hhock = 0x5555;
    def.reserved1[1] = 7;
    def.reserved2[0] = 9;
    ASSERT_TRUE(def.Save(3));
    // 48 bytes at twelve per incidence make four incidences.
    EXPECT_EQ(CountOtherIncidents(kArticDefTag, 3), 4);

    ArticDef loaded;
    ASSERT_TRUE(loaded.Load(3));
    EXPECT_EQ(std::memcmp(&loaded, &def, sizeof(def)), 0);
    const ArticDef constructed(3);
    EXPECT_EQ(std::memcmp(&constructed, &def, sizeof(def)), 0);
    EXPECT_TRUE(ArticDefExists(3));
    EXPECT_FALSE(ArticDefExists(4));
}

TEST_F(ArticulationDefs, LoadOfAShortOrAbsentDefinitionFailsKeepingWhatWasFound)
{
    const int16_t first[6] = {0x41, 0x1803, 0, 0, 0, 0};
    // Each incidence holds six words, so word 8 of the record is index 8 - 6 = 2 of the second
    // incidence.
    const int16_t second[6] = {0, 0, 15, 0, 0, 0};  // xoffset is word 8
    ASSERT_EQ(CreateOtherRecord(kArticDefTag, 6, first), 0);
    ASSERT_EQ(CreateOtherRecord(kArticDefTag, 6, second), 1);

    // The target starts with other values in it: xoffset 99 must become the stored 15, and
    // ampTopNote 110 must become 0 and not survive from before the call.
    ArticDef def = MakeDef(99);
    EXPECT_FALSE(def.Load(6));
    EXPECT_EQ(def.efxSymbolMain, 0x41);
    EXPECT_EQ(def.xoffset, 15);
    EXPECT_EQ(def.ampTopNote, 0) << "the missing incidences read as zero";

    // With no incidence at all the result is the same kind of failure, and the record ends up
    // entirely zero; the earlier 99 doesn't stay.
    ArticDef absent = MakeDef(99);
    EXPECT_FALSE(absent.Load(7));
    const ArticDef zero;
    EXPECT_EQ(std::memcmp(&absent, &zero, sizeof(zero)), 0);
}

TEST_F(ArticulationDefs, CopyMoveAndDeleteWorkOnTheWholeId)
{
    ASSERT_TRUE(MakeDef(5).Save(1));
    EXPECT_TRUE(CopyArticDefRecords(1, 2));
    EXPECT_EQ(ArticDef(2).xoffset, 5);
    EXPECT_FALSE(CopyArticDefRecords(9, 2)) << "an absent source leaves the destination";
    EXPECT_TRUE(ArticDefExists(2));
    EXPECT_TRUE(MoveArticDefRecords(2, 8));
    EXPECT_FALSE(ArticDefExists(2));
    EXPECT_EQ(ArticDef(8).xoffset, 5);
    EXPECT_TRUE(DeleteArticDefRecords(8));
    EXPECT_FALSE(ArticDefExists(8));
    // The count shows that none of the four incidences is left under the id.
    EXPECT_EQ(CountOtherIncidents(kArticDefTag, 8), 0);
}

// ---- Ids ------------------------------------------------------------------------------

TEST_F(ArticulationDefs, IdsStepInOrderAndTheFreeIdFillsTheFirstGap)
{
    // The search starts at 1, which leaves 0 free to mean that no id was found.
    EXPECT_EQ(FindFreeArticDefId(), 1);
    for (uint16_t id : {1, 2, 3, 5, 9})
        ASSERT_TRUE(MakeDef(int16_t(id)).Save(id));
    // Ids 1, 2, 3, 5 and 9 are taken, so 4 is the lowest gap; the search doesn't continue after
    // the highest id.
    EXPECT_EQ(FindFreeArticDefId(), 4);

    struct Case {
        uint16_t from;
        bool found;
        uint16_t next;
    };
    // The step goes to the next stored id strictly above the given one, which need not exist
    // itself: from 6 it reaches 9. Starting from 0 therefore visits every definition. After the
    // last one the call returns false and leaves the id as it was.
    const Case cases[] = {{0, true, 1}, {1, true, 2}, {3, true, 5}, {5, true, 9}, {6, true, 9}, {9, false, 9}};
    for (const Case& c : cases) {
        uint16_t id = c.from;
        EXPECT_EQ(NextArticDefId(id), c.found) << "from " << c.from;
        EXPECT_EQ(id, c.next) << "from " << c.from;
    }
}

TEST(ArticulationDefsWithoutDocument, AnswerNothingFreeAndNothingStored)
{
    // Document number 0 selects no document. The calls must then answer with 0 or false, the same
    // results they give for an id that isn't stored.
    CurrentDocumentNumber = 0;
    EXPECT_EQ(FindFreeArticDefId(), 0);
    EXPECT_FALSE(ArticDefExists(1));
    EXPECT_EQ(DuplicateArticDef(1), 0);
    ArticDef def;
    EXPECT_FALSE(def.Load(1));
}

// ---- Duplicates ----------------------------------------------------------------------------

TEST_F(ArticulationDefs, DuplicateCopiesOnlyTheShapesItsFlagsName)
{
    // Each row gives the flags and shape numbers of the source and tells which of the two shapes
    // the copy should own. A side that isn't duplicated must come out as 0, so that the copy
    // doesn't share a shape with its source.
    struct Case {
        const char* what;
        uint16_t flag2;
        uint16_t mainShape;
        uint16_t flipShape;
        bool newMain;  // the copy gets a new shape number (else 0)
        bool newFlip;
    };
    // Shapes 1 and 2 exist; 30 does not.
    const Case cases[] = {
        {"main bit clear", 0, 1, 0, false, false},
        {"flipped bit clear", kArticDefMainIsShape, 1, 2, true, false},
        {"both bits set", kArticDefMainIsShape | kArticDefFlippedIsShape, 1, 2, true, true},
        {"bit set, no shape", kArticDefMainIsShape, 0, 0, false, false},
        {"bit set, shape missing", kArticDefMainIsShape | kArticDefFlippedIsShape, 30, 2, false, true},
    };
    for (const Case& c : cases) {
        // Clearing the document gives each row the same starting point. Without it the copy from
        // the row before would still occupy id 2 and the expected copy id would be wrong.
        GetDocumentList().ClearDocument(kDocument);
        StoreLineShape(1, 1, 10, 20);
        // The second shape draws a different line from the first, so a copy taken from the wrong
        // side would show up in Differs.
        StoreLineShape(2, 2, -5, 7);
        const ArticDef source = MakeDef(3, c.flag2, c.mainShape, c.flipShape);
        ASSERT_TRUE(source.Save(1));

        // Only definition 1 is stored, so the copy takes id 2, the first free one.
        const uint16_t copyId = DuplicateArticDef(1);
        ASSERT_EQ(copyId, 2) << c.what;
        const ArticDef copy(copyId);
        EXPECT_EQ(copy.xoffset, 3) << c.what;
        EXPECT_EQ(copy.flag2, c.flag2) << c.what;
        if (c.newMain) {
            EXPECT_NE(copy.mainShape, 0) << c.what;
            EXPECT_NE(copy.mainShape, c.mainShape) << c.what;
            // The numbers differ but the drawings must match: each SHAPEDEF is loaded by its
            // number and the contents are compared.
            EXPECT_FALSE(SHAPEDEF(copy.mainShape).Differs(SHAPEDEF(c.mainShape))) << c.what;
        } else {
            // This covers three reasons for ending with 0: the flag bit is clear although shape 1
            // exists, the shape number is 0, or shape 30 isn't stored.
            EXPECT_EQ(copy.mainShape, 0) << c.what;
        }
        if (c.newFlip) {
            EXPECT_NE(copy.flipShape, 0) << c.what;
            EXPECT_NE(copy.flipShape, c.flipShape) << c.what;
            // When both sides are copied, the second search for a free number has to see the first
            // copy as taken, or both sides would end up on one shape.
            EXPECT_NE(copy.flipShape, copy.mainShape) << c.what;
            EXPECT_FALSE(SHAPEDEF(copy.flipShape).Differs(SHAPEDEF(c.flipShape))) << c.what;
        } else {
            EXPECT_EQ(copy.flipShape, 0) << c.what;
        }
        // The source keeps its own shapes.
        const ArticDef after(1);
        EXPECT_EQ(after.mainShape, c.mainShape) << c.what;
        EXPECT_EQ(after.flipShape, c.flipShape) << c.what;
        EXPECT_TRUE(ArticDefsEqual(after, source)) << c.what;
    }
}

TEST_F(ArticulationDefs, DuplicateOfAnAbsentDefinitionIsZero)
{
    EXPECT_EQ(DuplicateArticDef(4), 0);
    // A failed duplication must not leave an empty definition at id 1, the first free id.
    EXPECT_FALSE(ArticDefExists(1));
}

TEST_F(ArticulationDefs, DuplicatedShapeHasItsOwnListsWithTheSameWords)
{
    // The shape number and the list number differ on purpose: if one were used where the other
    // belongs, the lookup would fail.
    StoreLineShape(5, 3, 100, -40);
    // With 0 as the second argument the copy goes to the lowest free number, which is 1 because
    // only shape 5 exists.
    const uint16_t copy = CopyShape(5, 0);
    ASSERT_EQ(copy, 1);
    ShapeHeader source;
    ShapeHeader header;
    ASSERT_TRUE(LoadShapeHeader(&source, 5));
    ASSERT_TRUE(LoadShapeHeader(&header, copy));
    // The copy needs lists of its own; if both headers named one list, changing one shape would
    // change the other.
    EXPECT_NE(header.instructionList, source.instructionList);
    EXPECT_NE(header.dataList, 0);
    const SHAPEDEF loaded(copy);
    ASSERT_EQ(loaded.CountInstructions(), 2);
    ASSERT_EQ(loaded.GetDataCount(), 2);
    EXPECT_EQ(loaded.GetInstructions()[0].tag, 0x726C);
    // An instruction's data offset is the sum of the words consumed before it. The line took two,
    // so the stroke starts at 2 although it reads none.
    EXPECT_EQ(loaded.GetInstructions()[1].dataOff, 2);
    EXPECT_EQ(loaded.GetData()[0].l, 100);
    EXPECT_EQ(PackedValue(loaded.GetData()[1].l), -40);
    EXPECT_EQ(CopyShape(9, 0), 0) << "no source header";
}

// ---- Exchange and compaction ---------------------------------------------------------------------

TEST_F(ArticulationDefs, SwapExchangesDefinitionsAndTheirAssignments)
{
    ASSERT_TRUE(MakeDef(10).Save(1));
    ASSERT_TRUE(MakeDef(20).Save(2));
    StoreAssign(kEntry, 1);
    StoreAssign(kEntry, 2);
    // A second entry shows that the exchange reaches assignments throughout the document and not
    // just those of one entry.
    StoreAssign(kEntry + 1, 2);

    EXPECT_TRUE(SwapArticDefs(1, 2));
    EXPECT_EQ(ArticDef(1).xoffset, 20);
    EXPECT_EQ(ArticDef(2).xoffset, 10);
    // Each assignment has to be changed exactly once. Replacing 1 by 2 and then 2 by 1 in two
    // plain passes would turn {1, 2} into {1, 1}, and the link to one definition would be lost.
    EXPECT_EQ(AssignedDefs(kEntry), (std::vector<int16_t>{2, 1}));
    EXPECT_EQ(AssignedDefs(kEntry + 1), (std::vector<int16_t>{1}));
    EXPECT_FALSE(ArticDefExists(3)) << "the temporary id leaves nothing behind";
}

TEST_F(ArticulationDefs, SwapWithAFreeIdMovesTheDefinitionAndItsAssignments)
{
    ASSERT_TRUE(MakeDef(10).Save(1));
    ASSERT_TRUE(MakeDef(30).Save(3));
    StoreAssign(kEntry, 3);
    StoreAssign(kEntry, 1);

    // Id 6 holds nothing, so the exchange becomes a move: 3 is empty afterwards, the assignment to
    // 3 follows to 6, and the one to definition 1 isn't touched.
    EXPECT_TRUE(SwapArticDefs(3, 6));
    EXPECT_FALSE(ArticDefExists(3));
    EXPECT_EQ(ArticDef(6).xoffset, 30);
    EXPECT_EQ(ArticDef(1).xoffset, 10);
    EXPECT_EQ(AssignedDefs(kEntry), (std::vector<int16_t>{6, 1}));
}

TEST_F(ArticulationDefs, SwapOfAnIdWithItselfChangesNothing)
{
    ASSERT_TRUE(MakeDef(10).Save(2));
    StoreAssign(kEntry, 2);
    // Exchanging an id with itself counts as success, and neither the definition nor its
    // assignment may be lost on the way.
    EXPECT_TRUE(SwapArticDefs(2, 2));
    EXPECT_EQ(ArticDef(2).xoffset, 10);
    EXPECT_EQ(AssignedDefs(kEntry), (std::vector<int16_t>{2}));
}

TEST_F(ArticulationDefs, DeletingDefinitionThreeOfFiveMovesTheLaterOnesDown)
{
    // xoffset is ten times the original id, so after the compaction the value still tells where a
    // definition came from.
    for (uint16_t id = 1; id <= 5; ++id)
        ASSERT_TRUE(MakeDef(int16_t(id * 10)).Save(id));
    ASSERT_TRUE(MakeDef(70).Save(7));  // beyond the gap: stays
    for (int16_t id : {1, 2, 3, 4, 5, 7})
        StoreAssign(kEntry, id);

    EXPECT_TRUE(DeleteArticDefAndCompact(3));
    // Definitions 1 and 2 stay, while 4 and 5 move to ids 3 and 4, bringing their 40 and 50 along.
    const int16_t expected[] = {10, 20, 40, 50};
    for (uint16_t id = 1; id <= 4; ++id)
        EXPECT_EQ(ArticDef(id).xoffset, expected[id - 1]) << "id " << id;
    EXPECT_FALSE(ArticDefExists(5));
    EXPECT_FALSE(ArticDefExists(6)) << "the run that moves ends at the first gap";
    EXPECT_EQ(ArticDef(7).xoffset, 70);
    // Assignments of later ids are lowered by one; those of id 3 itself are
    // the caller's to remove.
    EXPECT_EQ(AssignedDefs(kEntry), (std::vector<int16_t>{1, 2, 3, 3, 4, 6}));
}

// ---- Equality ------------------------------------------------------------------------------

TEST(ArticDefEquality, OnlyHhockAndReservedWordsAreIgnored)
{
    // A row names one 16-bit word by its byte offset and tells whether two definitions that differ
    // in just that word still count as equal.
    struct Case {
        const char* field;
        size_t offset;
        bool equal;
    };
    // The record has 24 words and 22 of them are listed. The two left out are mainShape and
    // flipShape, which compare by what the shapes contain and have a test of their own. A new
    // field needs a row here.
    const Case cases[] = {
        {"efxSymbolMain", offsetof(ArticDef, efxSymbolMain), false},
        {"sizeFontMain", offsetof(ArticDef, sizeFontMain), false},
        {"reserved 4", 4, true},
        {"reserved 6", 6, true},
        {"hhock", offsetof(ArticDef, hhock), true},
        {"flag", offsetof(ArticDef, flag), false},
        {"efxSymbolFlipped", offsetof(ArticDef, efxSymbolFlipped), false},
        {"sizeFontFlipped", offsetof(ArticDef, sizeFontFlipped), false},
        {"xoffset", offsetof(ArticDef, xoffset), false},
        {"yoffset", offsetof(ArticDef, yoffset), false},
        {"defVertPos", offsetof(ArticDef, defVertPos), false},
        {"flag2", offsetof(ArticDef, flag2), false},
        {"reserved 24", 24, true},
        {"reserved 26", 26, true},
        {"x2offset", offsetof(ArticDef, x2offset), false},
        {"y2offset", offsetof(ArticDef, y2offset), false},
        {"startTopNote", offsetof(ArticDef, startTopNote), false},
        {"startBotNote", offsetof(ArticDef, startBotNote), false},
        {"durTopNote", offsetof(ArticDef, durTopNote), false},
        {"durBotNote", offsetof(ArticDef, durBotNote), false},
        {"ampTopNote", offsetof(ArticDef, ampTopNote), false},
        {"ampBotNote", offsetof(ArticDef, ampBotNote), false},
    };
    const ArticDef base = MakeDef(4);
    for (const Case& c : cases) {
        ArticDef changed = base;
        uint16_t word;
        // Going through raw bytes lets one loop reach every word, including the reserved ones,
        // whatever the type of the field. memcpy does this without reading a field through a
        // pointer of another type.
        std::memcpy(&word, reinterpret_cast<const unsigned char*>(&changed) + c.offset, 2);
        word = uint16_t(word + 1);
        std::memcpy(reinterpret_cast<unsigned char*>(&changed) + c.offset, &word, 2);
        EXPECT_EQ(ArticDefsEqual(base, changed), c.equal) << c.field;
        // Equality must not depend on which definition is on the left, so both orders are checked.
        EXPECT_EQ(ArticDefsEqual(changed, base), c.equal) << c.field;
    }
}

TEST_F(ArticulationDefs, ShapeWordsCompareByTheShapesContents)
{
    StoreLineShape(1, 1, 10, 20);
    StoreLineShape(2, 2, 10, 20);  // the same drawing as 1
    StoreLineShape(3, 3, 10, 21);  // differs in one data word
    struct Case {
        uint16_t a;
        uint16_t b;
        bool equal;
    };
    // Number 0 means no shape and equals only another 0. Shapes 1 and 2 are equal under different
    // numbers because their words match; shape 3 has 21 where the others have 20.
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {1, 1, true},
                          {1, 2, true}, {1, 3, false}, {2, 3, false}};
    for (const Case& c : cases) {
        // flag2 is 0 in all these definitions, so the shape numbers take part in the comparison
        // even when the flag bits don't mark them as shapes. Duplication, in contrast, drops a
        // number whose bit is clear.
        EXPECT_EQ(ArticDefsEqual(MakeDef(0, 0, c.a), MakeDef(0, 0, c.b)), c.equal) << "main " << c.a << "/" << c.b;
        EXPECT_EQ(ArticDefsEqual(MakeDef(0, 0, 0, c.a), MakeDef(0, 0, 0, c.b)), c.equal)
            << "flipped " << c.a << "/" << c.b;
    }
}

TEST_F(ArticulationDefs, LoadedShapesDropSkippedInstructionsAndReadMissingDataAsZero)
{
    // 'rl' with its data list absent, a skipped 'nu', then 'st'.
    const int32_t instructions[3] = {int32_t(InstructionWord(0x726C, 2)), int32_t(InstructionWord(kShapeSkippedTag, 0)),
                                     int32_t(InstructionWord(0x7374, 0))};
    ASSERT_GE(CreateOtherRecord(kShapeInstructionTag, 4, instructions), 0);
    ShapeHeader header;
    header.instructionList = 4;
    // No record is stored under list 9. The shape still has two data words, because the count
    // comes from what the instructions consume, and both read as zero.
    header.dataList = 9;
    header.shapeKind = 7;
    ASSERT_TRUE(SaveShapeHeader(header, 4));
    const SHAPEDEF shape(4);
    EXPECT_EQ(shape.shapeKind, 7);
    // Three instructions are stored, but the skipped one is left out on loading, so the stroke
    // moves from index 2 to index 1.
    ASSERT_EQ(shape.CountInstructions(), 2);
    EXPECT_EQ(shape.GetInstructions()[1].tag, 0x7374);
    // The entry one past the count can be read and has tag 0, so code may walk the instructions
    // until it meets a zero tag.
    EXPECT_EQ(shape.GetInstructions()[2].tag, 0) << "the terminator";
    ASSERT_EQ(shape.GetDataCount(), 2);
    EXPECT_EQ(shape.GetData()[0].l, 0);

    ShapeHeader empty;
    ASSERT_TRUE(SaveShapeHeader(empty, 5));
    SHAPEDEF none;
    EXPECT_FALSE(none.Load(5)) << "a header without instructions";
    EXPECT_FALSE(none.Load(6)) << "no header";
    // A failed load leaves the object without instructions.
    EXPECT_EQ(none.CountInstructions(), 0);
}

TEST_F(ArticulationDefs, CompactionInsideOneEditIsUndoneAsAWhole)
{
    // The recording state is a global that other tests share, so its value is kept here and put
    // back at the end.
    const int32_t recording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOn;
    for (uint16_t id = 1; id <= 3; ++id)
        ASSERT_TRUE(MakeDef(int16_t(id * 10)).Save(id));
    StoreAssign(kEntry, 3);

    // The three definitions and the assignment are stored before the transaction opens, so undoing
    // it must bring them back and not remove them. A result of 0 would mean that no transaction
    // was opened.
    ASSERT_NE(BeginUndoTransaction(4000, 0, nullptr, 0, "delete articulation"), 0u);
    EXPECT_TRUE(DeleteArticDefAndCompact(2));
    EXPECT_TRUE(EndUndoTransaction(0, 0));
    EXPECT_FALSE(ArticDefExists(3));
    // Definition 3 moved down to id 2, and its assignment followed.
    EXPECT_EQ(AssignedDefs(kEntry), (std::vector<int16_t>{2}));

    // A single undo has to reverse the moved definitions and the changed assignment together;
    // restoring just one kind would leave the entry naming the wrong definition.
    EXPECT_TRUE(UndoLastTransaction());
    for (uint16_t id = 1; id <= 3; ++id)
        EXPECT_EQ(ArticDef(id).xoffset, id * 10) << "id " << id;
    EXPECT_EQ(AssignedDefs(kEntry), (std::vector<int16_t>{3}));
    UndoRecordingState = recording;
}

}  // namespace articulation_defs_test
