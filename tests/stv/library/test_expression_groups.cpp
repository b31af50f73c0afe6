// Text and shape expressions, marking categories and articulations written
// into a library stream as groups with what they refer to, and read back
// into a document under new ids; the older layouts, whose runs of packets
// are tied together per file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "stv/library/definition_readers.h"
#include "stv/library/definition_writers.h"
#include "stv/library/expression_groups.h"
#include "support/scratch_folder.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/document_fixture.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/expression_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/records/articulation_def.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/records/text_block.h"
#include "velmar/records/font_table.h"

namespace expression_groups_test {

// Writes expressions, categories and articulations into library files, reads them back, and checks
// the packet order, the new ids and the references between the imported records. Write frames a
// test's packets with the library block and a closing packet of type 0, and Open leaves the cursor
// on the first packet, where an import function expects it. An import moves the cursor past what
// it has read, so groups have to be imported in the order they were written. Most tests hang a
// local LIBRUSEDFILE on the file while writing or importing and take it off afterwards. For the
// older layouts, WriteRaw stores words laid out by hand, and the test lowers the file's version
// after Open.
class ExpressionGroups : public document_fixture::UnrecordedDocumentTest {
protected:
    // The libraries a test writes live in a folder of its own, removed with it.
    std::string Path(const char* name) const
    {
        // The running test's name is part of the file name, so two tests using the same short name
        // do not share a file.
        return scratch_ / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + name);
    }
    stvtest::ScratchFolder scratch_{"stv_library"};
    void Write(const std::string& path, const std::function<void(LIBFILE&)>& body)
    {
        LIBFILE file(path.c_str());
        LIBRUSEDFILE used;
        // The file only borrows this list, which lets a category used by two expressions be
        // written once. The list is declared after the file and destroyed before it, so the
        // pointer is cleared before the function ends.
        file.usedRecords = &used;
        int32_t block = 0;
        ASSERT_EQ(BeginLibraryFileWrite(file, kLibraryBlockType, &block), 0);
        body(file);
        // The packet of type 0 marks the end; Types stops there, and several tests check that an
        // import has arrived at it.
        EXPECT_EQ(NULLPACKET().Write(file), 0);
        EXPECT_EQ(EndLibraryFileWrite(file, kLibraryBlockType, block), 0);
        file.usedRecords = nullptr;
    }
    // On return the first packet is already loaded, read in the current layout. A test that sets
    // an older version does so after this call, and it takes effect from the next packet.
    static void Open(LIBFILE& file)
    {
        ASSERT_EQ(OpenLibraryFile(file, kFileKindLibrary), 0);
        int32_t length = 0;
        ASSERT_EQ(FindDocumentBlock(file, kLibraryBlockType, &length), 0);
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    }
    std::vector<uint16_t> Types(const std::string& path)
    {
        std::vector<uint16_t> types;
        LIBFILE file(path.c_str());
        Open(file);
        while (file.cursor.packet && file.cursor.packet->packetType != 0) {
            types.push_back(file.cursor.packet->packetType);
            // A failed read ends the list early, so a damaged file shows up as missing types.
            if (ReadNextLibPacket(file.cursor) != 0)
                break;
        }
        file.Close();
        return types;
    }
    // Used between writing and importing, so that the ids taken in the receiving document are the
    // ones the test chooses.
    void EmptyDocument() { GetDocumentList().ClearDocument(kDocument); }
    // A text expression with a text block, the given flag and category word.
    static uint16_t TextExpr(uint16_t id, uint16_t flag, uint16_t category, const char* description)
    {
        // The expression refers to its text in two steps: textOrShapeId holds the number of a text
        // block, and the block's textID holds the number of the stored text.
        TEXTBLOCK block(0, kExprTextKind);
        const uint16_t number = GetFreeTextNumber(kExprTextKind);
        EXPECT_TRUE(SaveText(kExprTextKind, number, "^fontTxt(Times,4096)mf"));
        block.textID = number;
        TextExprDef definition;
        definition.textOrShapeId = block.Save(0);
        definition.flag = flag;
        definition.category = category;
        // A placeholder value; tests where the value is a reference load the definition again and
        // replace it.
        definition.value = 3;
        EXPECT_TRUE(definition.Save(id));
        if (description)
            SaveOtherString(kTextExprDefTag, id, kExprDescriptionIncident, description);
        return id;
    }
    // Takes at most six values and leaves the remaining words zero. A second call with the same
    // tag and id adds another incident, which the percussion map test relies on.
    static void Record(uint16_t tag, uint16_t id, std::initializer_list<int16_t> values)
    {
        int16_t words[6] = {};
        int i = 0;
        for (int16_t v : values)
            words[i++] = v;
        ASSERT_GE(CreateOtherRecord(tag, id, words), 0);
    }
    // A shape with neither font nor text, so nothing besides the shape itself has to travel with
    // it.
    static void LineShape(uint16_t number)
    {
        SHAPEDEF shape;
        shape.AddRelLine(100, 0);
        shape.AppendEnd();
        ASSERT_EQ(shape.Save(number), number);
    }
    // Raw packet bytes after a leading record packet read in the current
    // layout, so that the rest is read with the version the test sets.
    void WriteRaw(const std::string& path, const std::vector<uint16_t>& words)
    {
        Write(path, [&words](LIBFILE& file) {
            const int16_t filler[6] = {};
            EXPECT_EQ(OTLIB(7, 1, filler).Write(file), 0);
            // The length is in bytes, two for each word. Every packet in the list begins with its
            // type word.
            EXPECT_EQ(file.Write(words.data(), int32_t(2 * words.size())), 0);
        });
    }
};

TEST_F(ExpressionGroups, ATextExpressionGroupIsWrittenInItsOrderWithTheCategoryOncePerFile)
{
    // Flag: enclosure (0x0800), playback type 4; category word 0 stands for 7.
    TextExpr(1, 0x0800 | 4, 0, "loud");
    Record(242, 1, {1, 2, 3});
    Record(192, 1, {9, 8});
    TextExpr(2, 0, 0, nullptr);
    const std::string path = Path("group.lib");
    Write(path, [](LIBFILE& file) {
        EXPECT_EQ(WriteTextExprGroup(file, 1), 0);
        EXPECT_EQ(WriteTextExprGroup(file, 2), 0);
    });
    // Expression 1 yields 241, 183, its records 242 and 192, and category 301. Expression 2 has no
    // flags and no such records, and its category is already in the file, so it adds just 241 and
    // 183.
    EXPECT_EQ(Types(path), std::vector<uint16_t>({241, 183, 242, 192, 301, 241, 183}));

    LIBFILE file(path.c_str());
    Open(file);
    auto* first = dynamic_cast<TEXTEXPRLIB*>(file.cursor.packet);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1);
    EXPECT_STREQ(first->description, "loud");
    // Four reads lead from the first 241 over 183, 242 and 192 to the category packet.
    for (int i = 0; i < 4 && ReadNextLibPacket(file.cursor) == 0; ++i) {
    }
    auto* category = dynamic_cast<MARKINGCATEGORYLIB*>(file.cursor.packet);
    ASSERT_NE(category, nullptr);
    // The definition says category 0, yet the packet carries 7.
    EXPECT_EQ(category->id, 7);
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    auto* second = dynamic_cast<TEXTEXPRLIB*>(file.cursor.packet);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->description[0], 0);
    file.Close();
}

TEST_F(ExpressionGroups, ATextExpressionComesBackUnderANewIdWithItsTextEnclosureAndAnEqualCategory)
{
    // Stored before the export, so the importing document, which is the same one, holds an equal
    // category to find.
    MarkingCategory misc;
    misc.SetCategoryType(7);
    misc.SetName("Miscellaneous");
    ASSERT_EQ(misc.Save(7), 7);
    TextExpr(1, 0x0800 | 4, 7, "loud");
    Record(242, 1, {1, 2, 3});
    Record(192, 1, {9, 8});
    const std::string path = Path("round.lib");
    Write(path, [](LIBFILE& file) { EXPECT_EQ(WriteTextExprGroup(file, 1), 0); });

    LIBFILE file(path.c_str());
    Open(file);
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    const uint32_t id = ImportTextExprGroup(file, true);
    file.usedRecords = nullptr;
    // Id 1 is still taken by the original, so the copy becomes 2.
    ASSERT_EQ(id, 2u);
    ASSERT_NE(file.cursor.packet, nullptr);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    file.Close();

    TextExpression loaded;
    ASSERT_TRUE(loaded.LoadEx(2, 1));
    EXPECT_STREQ(loaded.description, "loud");
    EXPECT_EQ(GetExprCategoryID(loaded), 7);  // the equal category 7 is reused
    EXPECT_EQ(TEXTBLOCK(loaded.textOrShapeId).GetRawText(), "^fontTxt(Times,4096)mf");
    // The text is equal but the block is not shared, so a later edit of one expression's block
    // leaves the other alone.
    EXPECT_NE(loaded.textOrShapeId, TextExprDef(1).textOrShapeId);
    int16_t enclosure[6] = {};
    // The enclosure and playback records are keyed by the expression's id and have to appear under
    // 2, not 1.
    ASSERT_TRUE(LoadOtherRecord(242, 2, 0, enclosure, nullptr));
    EXPECT_EQ(enclosure[2], 3);
    int16_t play[6] = {};
    ASSERT_TRUE(LoadOtherRecord(192, 2, 0, play, nullptr));
    EXPECT_EQ(play[0], 9);
}

TEST_F(ExpressionGroups, ImportWithoutStoringLeavesTheDocumentAndPassesTheWholeGroup)
{
    TextExpr(1, 0x0800, 7, "soft");
    Record(242, 1, {1, 2, 3});
    const std::string path = Path("skip.lib");
    Write(path, [](LIBFILE& file) { EXPECT_EQ(WriteTextExprGroup(file, 1), 0); });
    LIBFILE file(path.c_str());
    Open(file);
    // The return value is the id the expression would have received, although nothing is stored.
    // The cursor still has to pass the whole group, or the next import would begin in the middle
    // of it.
    EXPECT_EQ(ImportTextExprGroup(file, false), 2u);
    ASSERT_NE(file.cursor.packet, nullptr);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    file.Close();
    EXPECT_FALSE(TextExprDefExists(2));
    int16_t words[6] = {};
    EXPECT_FALSE(LoadOtherRecord(242, 2, 0, words, nullptr));
}

TEST_F(ExpressionGroups, AnEqualCategoryIgnoringTheUserBitIsReusedAndAnotherIsCreatedFrom25)
{
    MarkingCategory user;
    user.SetCategoryType(3);
    user.SetName("Soft things");
    // With -1 the category gets a free id chosen by Save, so the test goes on with the returned
    // number.
    const int16_t userId = user.Save(-1);
    ASSERT_GT(userId, 0);
    TextExpr(1, 0, uint16_t(userId), nullptr);
    const std::string path = Path("category.lib");
    Write(path, [](LIBFILE& file) { EXPECT_EQ(WriteTextExprGroup(file, 1), 0); });

    // The same category but for its user bit: reused.
    MarkingCategoryRecord record;
    ASSERT_TRUE(record.Load(userId));
    // The exclusive or flips the user bit and nothing else, so the stored category now differs
    // from the one in the file in that bit alone.
    record.flags = uint16_t(record.flags ^ kMarkingCategoryUserCreated);
    ASSERT_TRUE(record.Save(userId));
    LIBFILE file(path.c_str());
    Open(file);
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    const uint32_t id = ImportTextExprGroup(file, true);
    EXPECT_EQ(GetExprCategoryID(TextExprDef(uint16_t(id))), userId);
    file.usedRecords = nullptr;
    file.Close();

    // A changed one is created under a new user id with the user bit.
    record.horzOffset = 77;
    ASSERT_TRUE(record.Save(userId));
    LIBFILE again(path.c_str());
    Open(again);
    LIBRUSEDFILE used2;
    again.usedRecords = &used2;
    const uint32_t id2 = ImportTextExprGroup(again, true);
    again.usedRecords = nullptr;
    again.Close();
    const int16_t created = GetExprCategoryID(TextExprDef(uint16_t(id2)));
    // The stored category must not be overwritten by the one from the file, hence a different id,
    // from the range that starts at 25.
    EXPECT_GE(created, 25);
    EXPECT_NE(created, userId);
    MarkingCategory loaded(created);
    EXPECT_TRUE(loaded.UserCreated());
    EXPECT_STREQ(loaded.GetName().GetText(), "Soft things");
}

TEST_F(ExpressionGroups, AnOlderTextExpressionRunReadsAsTheDefinitionAndOneDescriptionPacket)
{
    // Type 241, id 5 and six definition words. The pieces below repeat the same type and id, so
    // only their place in the run tells description from definition.
    std::vector<uint16_t> raw = {241, 5, 1, 2, 3, 4, 5, 6};
    for (int piece = 0; piece < 3; ++piece) {
        raw.push_back(241);
        raw.push_back(5);
        // Both bytes of a word hold the same letter, so six words give twelve equal characters
        // whatever the byte order.
        for (int w = 0; w < 6; ++w)
            raw.push_back(uint16_t(('a' + piece) | (('a' + piece) << 8)));
    }
    raw.push_back(7);  // the packet that ends the run: record 7
    raw.push_back(2);
    for (int w = 0; w < 6; ++w)
        raw.push_back(0);
    const std::string path = Path("older.lib");
    WriteRaw(path, raw);
    for (int round = 0; round < 2; ++round) {  // the second file starts afresh
        LIBFILE file(path.c_str());
        Open(file);
        // Set after Open, because the leading record packet is in the current layout and would be
        // misread with the older version.
        file.version = 0x08000000;
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
        auto* definition = dynamic_cast<TEXTEXPRLIB*>(file.cursor.packet);
        ASSERT_NE(definition, nullptr);
        // In the second round this would fail if the run were remembered beyond its file: the
        // first 241 packet would then count as one more description piece.
        EXPECT_FALSE(definition->descriptionRun) << round;
        EXPECT_EQ(definition->olderRecord[5], 6);
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
        auto* run = dynamic_cast<TEXTEXPRLIB*>(file.cursor.packet);
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(run->descriptionRun);
        EXPECT_EQ(run->olderPieces, 3);
        // Three packets of twelve bytes come back as one packet with 36 characters.
        EXPECT_EQ(std::string(run->olderDescription), std::string(12, 'a') + std::string(12, 'b') + std::string(12, 'c'));
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
        auto* after = dynamic_cast<OTLIB*>(file.cursor.packet);
        ASSERT_NE(after, nullptr);
        // The reader finds the end of the run only by meeting a packet that does not belong to it.
        // That packet must still be delivered by the next read, not swallowed.
        EXPECT_EQ(after->recordNumber, 2);
        file.Close();
    }
}

TEST_F(ExpressionGroups, OverlongDescriptionsNamesAndRunsAreMalformed)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> raw;
        uint32_t version;
    };
    std::vector<uint16_t> longDescription = {241, 1};
    for (int w = 0; w < 16; ++w)
        longDescription.push_back(0);
    // The 49 words that follow supply 98 bytes, enough for the stated 97, so the length is what
    // gets refused and not a file that ends too soon.
    longDescription.push_back(97);
    for (int w = 0; w < 49; ++w)
        longDescription.push_back(0x4141);
    std::vector<uint16_t> longName = {301, 30};
    for (int w = 0; w < 18; ++w)
        longName.push_back(0);
    // Built the same way: 33 words are 66 bytes, enough for the stated 65.
    longName.push_back(65);
    for (int w = 0; w < 33; ++w)
        longName.push_back(0x4141);
    std::vector<uint16_t> longRun = {241, 5, 0, 0, 0, 0, 0, 0};
    // Nine pieces of twelve bytes make 108 characters, more than the run may gather.
    for (int piece = 0; piece < 9; ++piece) {
        longRun.push_back(241);
        longRun.push_back(5);
        for (int w = 0; w < 6; ++w)
            longRun.push_back(0x4242);
    }
    const std::vector<Case> cases = {{"description", longDescription, 0x0F000000},
                                     {"name", longName, 0x0F000000},
                                     {"run", longRun, 0x08000000}};
    for (const Case& c : cases) {
        const std::string path = Path(c.name);
        WriteRaw(path, c.raw);
        LIBFILE file(path.c_str());
        Open(file);
        file.version = c.version;
        int32_t status = ReadNextLibPacket(file.cursor);
        // The definition ahead of the run is valid, so the first read succeeds and the error comes
        // from the second, which collects the pieces.
        if (c.raw == longRun) {
            EXPECT_EQ(status, 0);
            status = ReadNextLibPacket(file.cursor);
        }
        EXPECT_EQ(status, kLibErrorMalformed) << c.name;
        file.Close();
    }
}

TEST_F(ExpressionGroups, AnArticulationWithACharacterMainAndAShapeAlternateTakesTheFontThenTheShape)
{
    DefineFont(4, "Cambrel");
    LineShape(6);
    ArticDef definition;
    definition.efxSymbolMain = 'U';
    // The size is in the high byte and the font id in the low byte: 24 and 4 give 6148. Only the
    // low byte may change when the font is mapped.
    definition.sizeFontMain = uint16_t((24 << 8) | 4);
    definition.flag2 = kArticDefFlippedIsShape;
    definition.flipShape = 6;
    definition.reserved2[0] = 55;  // words 12 and 13 are not carried
    ASSERT_TRUE(definition.Save(3));
    const std::string path = Path("artic.lib");
    Write(path, [](LIBFILE& file) { EXPECT_TRUE(WriteArticDef(file, 3)); });
    const std::vector<uint16_t> types = Types(path);
    ASSERT_GE(types.size(), 3u);
    // The definition comes first, then the name of the main character's font, then the alternate's
    // shape.
    EXPECT_EQ(types[0], 121);
    EXPECT_EQ(types[1], kFontNameLibType);
    EXPECT_EQ(types[2], 214);
    // No articulation 9 exists, so the writer reports false and the file gets no definition.
    Write(Path("none.lib"), [](LIBFILE& file) { EXPECT_FALSE(WriteArticDef(file, 9)); });

    EmptyDocument();
    // The same font name under another id, and shape 1 already taken: the import has to turn font
    // 4 into 2 and shape 6 into 2.
    DefineFont(2, "Cambrel");
    LineShape(1);
    LIBFILE file(path.c_str());
    Open(file);
    const int32_t id = ImportArticDef(file, true);
    ASSERT_EQ(id, 1);
    file.Close();
    const ArticDef loaded(1);
    // The size 24 is kept and the font id replaced, so 6148 becomes 6146.
    EXPECT_EQ(loaded.sizeFontMain, uint16_t((24 << 8) | 2));
    EXPECT_EQ(loaded.flipShape, 2);
    EXPECT_EQ(loaded.reserved2[0], 0);
    SHAPEDEF shape;
    EXPECT_TRUE(shape.Load(2));
}

TEST_F(ExpressionGroups, OlderArticulationPacketsGatherIntoOneDefinitionPerFile)
{
    std::vector<uint16_t> raw;
    for (int incident = 0; incident < 4; ++incident) {
        raw.push_back(121);
        raw.push_back(8);
        // Word n of the whole definition holds 100 + n, so a field's value tells which word it was
        // read from.
        for (int w = 0; w < 6; ++w)
            raw.push_back(uint16_t(100 + 6 * incident + w));
    }
    const std::string path = Path("older_artic.lib");
    WriteRaw(path, raw);
    for (int round = 0; round < 2; ++round) {
        LIBFILE file(path.c_str());
        Open(file);
        file.version = 0x0C000100;
        ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
        int32_t id = 0;
        for (int incident = 0; incident < 4; ++incident) {
            auto* packet = dynamic_cast<ArticDefLib*>(file.cursor.packet);
            ASSERT_NE(packet, nullptr);
            // The packets carry no incident number of their own; the reader counts them per file,
            // so the second round has to begin at 0 again.
            EXPECT_EQ(packet->incident, incident) << round;
            // The shapes words 16 and 17 name no shape packet here.
            id = ImportArticDef(file, true);
        }
        file.Close();
        const ArticDef loaded{uint16_t(id)};
        // Word 8, from the second packet. The later checks reach word 14 in the third and word 23
        // in the fourth, so a packet that overwrote the others would show.
        EXPECT_EQ(loaded.xoffset, 108);
        EXPECT_EQ(loaded.reserved2[0], 0);  // words 12 and 13 are not taken
        EXPECT_EQ(loaded.x2offset, 114);
        EXPECT_EQ(loaded.ampBotNote, 123);
    }
}

TEST_F(ExpressionGroups, AShapeExpressionTravelsWithItsShapeAndDescription)
{
    LineShape(4);
    ShapeExprDef definition;
    definition.textOrShapeId = 4;
    definition.category = 7;
    ASSERT_TRUE(definition.Save(1));
    SaveOtherString(kShapeExprDefTag, 1, kExprDescriptionIncident, "hairpin");
    const std::string path = Path("shape.lib");
    Write(path, [](LIBFILE& file) { EXPECT_EQ(WriteShapeExprGroup(file, 1), 0); });
    // The shape packets lie between the expression and its category, and their number is left
    // open; just the first two types and the last are fixed.
    const std::vector<uint16_t> types = Types(path);
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types[0], 235);
    EXPECT_EQ(types[1], 214);
    EXPECT_EQ(types.back(), 301);

    EmptyDocument();
    // Takes shape number 1, so the imported shape has to become 2 and the expression's reference
    // has to follow it.
    LineShape(1);
    LIBFILE file(path.c_str());
    Open(file);
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    ASSERT_EQ(ImportShapeExprGroup(file, true), 1u);
    file.usedRecords = nullptr;
    file.Close();
    const ShapeExprDef loaded(1);
    EXPECT_EQ(loaded.textOrShapeId, 2);
    char description[97] = {};
    LoadOtherString(kShapeExprDefTag, 1, kExprDescriptionIncident, description, sizeof description, nullptr);
    EXPECT_STREQ(description, "hairpin");
}

TEST_F(ExpressionGroups, APercussionMapReferenceNamedLikeALoadedLibraryMapImportsAsThatMap)
{
    TextExpr(1, kExprPlayPercussionMap, 7, nullptr);
    TextExprDef definition(1);
    // With the percussion map flag the value is a map's id, here the one recorded below under 314.
    definition.value = 2;
    ASSERT_TRUE(definition.Save(1));
    Record(314, 2, {35, 36});
    // The second incident holds the map's name, one letter per word.
    Record(314, 2, {'K', 'i', 't', 0});
    const std::string path = Path("kit.lib");
    Write(path, [](LIBFILE& file) { EXPECT_EQ(WriteTextExprGroup(file, 1), 0); });
    const std::vector<uint16_t> types = Types(path);
    EXPECT_EQ(std::count(types.begin(), types.end(), uint16_t(314)), 2);

    // Loaded maps are not part of the document, so the test clears them before it starts and again
    // at the end.
    ClearLoadedPercussionMidiMaps();
    const PercussionMidiKeyPair pairs[1] = {{12, 38}};
    // A map loaded ahead of "Kit" with the same pairs, so neither being first nor having certain
    // contents can lead to the right answer; only the name can.
    AddLoadedPercussionMidiMap(pairs, 1, "Other");
    const int32_t kit = AddLoadedPercussionMidiMap(pairs, 1, "Kit");
    LIBFILE file(path.c_str());
    Open(file);
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    const uint32_t id = ImportTextExprGroup(file, true);
    file.usedRecords = nullptr;
    file.Close();
    const TextExprDef imported{uint16_t(id)};
    EXPECT_EQ(GetPercussionMapId(uint16_t(imported.value)), kit);
    ClearLoadedPercussionMidiMaps();
}

// A document's text expression (its category with a font, an executable
// shape, a playback record) and an articulation drawn with a shape that
// sets a font, written into one stream and read into an empty document.
TEST_F(ExpressionGroups, AnExpressionAndAnArticulationWrittenTogetherComeBackWholeInAnEmptyDocument)
{
    DefineFont(5, "Cambrel");
    SHAPEDEF drawn;
    drawn.AddSetFont(5, 24, 0);
    drawn.AddRelLine(100, 0);
    drawn.AppendEnd();
    ASSERT_EQ(drawn.Save(3), 3);
    LineShape(4);
    ExecShapeRecord exec;
    exec.shape = 4;
    exec.repeatCount = 2;
    // The chain to be carried is expression, executable shape 2, then shape 4; the expression's
    // value names the middle link.
    ASSERT_TRUE(SaveExecShape(exec, 2));
    MarkingCategory category;
    category.SetCategoryType(1);
    category.SetName("Dynamics");
    category.SetTextFont(FONTSPEC{5, 12, 0});
    ASSERT_EQ(category.Save(30), 30);
    TextExpr(1, uint16_t(kExprRunsExecShape | 4), 30, "forte");
    TextExprDef definition(1);
    definition.value = 2;
    ASSERT_TRUE(definition.Save(1));
    SaveOtherString(kTextExprDefTag, 1, kExprDescriptionIncident, "forte");
    Record(192, 1, {64, 1});
    ArticDef artic;
    artic.flag2 = kArticDefMainIsShape;
    artic.mainShape = 3;
    ASSERT_TRUE(artic.Save(1));
    const std::string path = Path("together.lib");
    Write(path, [](LIBFILE& file) {
        EXPECT_EQ(WriteTextExprGroup(file, 1), 0);
        EXPECT_TRUE(WriteArticDef(file, 1));
    });

    EmptyDocument();
    // The font exists here under id 2 instead of 5, and both the category's font and the one set
    // inside the articulation's shape have to be changed to it.
    DefineFont(2, "Cambrel");
    LIBFILE file(path.c_str());
    Open(file);
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    const uint32_t expression = ImportTextExprGroup(file, true);
    ASSERT_EQ(expression, 1u);
    // The expression's import has to consume its text, playback, executable shape and category
    // packets, and stop exactly on the articulation.
    ASSERT_NE(dynamic_cast<ArticDefLib*>(file.cursor.packet), nullptr);
    const int32_t articulation = ImportArticDef(file, true);
    file.usedRecords = nullptr;
    ASSERT_EQ(articulation, 1);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    file.Close();

    TextExpression loaded;
    ASSERT_TRUE(loaded.LoadEx(1, 1));
    EXPECT_STREQ(loaded.description, "forte");
    EXPECT_EQ(TEXTBLOCK(loaded.textOrShapeId).GetRawText(), "^fontTxt(Times,4096)mf");
    ASSERT_TRUE(loaded.flag & kExprRunsExecShape);
    ExecShapeRecord importedExec;
    // The value is looked up as stored by the import, since the executable shape may have received
    // a new number.
    ASSERT_TRUE(LoadExecShape(&importedExec, uint16_t(loaded.value)));
    EXPECT_EQ(importedExec.repeatCount, 2);
    EXPECT_NE(importedExec.shape, 0);
    int16_t play[6] = {};
    ASSERT_TRUE(LoadOtherRecord(192, 1, 0, play, nullptr));
    EXPECT_EQ(play[0], 64);
    const int16_t categoryId = GetExprCategoryID(loaded);
    const MarkingCategory importedCategory(categoryId);
    // The document was emptied, so no equal category is found and one is created in the user
    // range; its old number 30 is not promised.
    EXPECT_GE(categoryId, 25);
    EXPECT_STREQ(importedCategory.GetName().GetText(), "Dynamics");
    EXPECT_EQ(importedCategory.GetTextFont().fontId, 2);  // mapped by name
    const ArticDef importedArtic{1};
    ASSERT_NE(importedArtic.mainShape, 0);
    SHAPEDEF shape;
    ASSERT_TRUE(shape.Load(importedArtic.mainShape));
    // The instructions are searched instead of assuming a position. The font id is the first data
    // item of the instruction that sets the font, found through its data offset.
    bool setsFontTwo = false;
    for (int32_t i = 0; i < shape.CountInstructions(); ++i)
        if (shape.GetInstructions()[i].tag == 0x7366)
            setsFontTwo = shape.GetData()[shape.GetInstructions()[i].dataOff].l == 2;
    EXPECT_TRUE(setsFontTwo);
}

TEST_F(ExpressionGroups, AFileWithoutCategoryGroupsGivesEveryExpressionCategorySevenWithItsFlagBitsCleared)
{
    // The two highest bits are flags beside category number 30; neither they nor the 30 may
    // survive the import.
    TextExpr(1, 0, uint16_t(0xC000 | 30), nullptr);
    const std::string path = Path("nocategories.lib");
    Write(path, [](LIBFILE& file) {
        const int16_t filler[6] = {};
        EXPECT_EQ(OTLIB(7, 1, filler).Write(file), 0);
        // The packet is written by hand, because WriteTextExprGroup would add a category packet
        // and such a file has none. The record before it lets Open read in the current layout.
        TEXTEXPRLIB packet;
        packet.id = 1;
        packet.definition = TextExprDef(1).Words();
        EXPECT_EQ(packet.Write(file), 0);
    });
    LIBFILE file(path.c_str());
    Open(file);
    file.version = kLastVersionWithoutCategories;
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    const uint32_t id = ImportTextExprGroup(file, true);
    file.Close();
    ASSERT_EQ(id, 2u);
    // An exact comparison, so a leftover flag bit would fail as well as a wrong number.
    EXPECT_EQ(TextExprDef(2).category, 7);
}

TEST_F(ExpressionGroups, AnOlderShapeExpressionKeepsTheEmptyDefaultsAndAnAssignmentCarriesTwelveBytes)
{
    const std::vector<uint16_t> raw = {235, 99, 4, 0, 5, 6, 7, 0x0004,
                                       1009, 1, 2, 11, 12, 13, 14, 15, 16};
    const std::string path = Path("older_shape.lib");
    WriteRaw(path, raw);
    LIBFILE file(path.c_str());
    Open(file);
    file.version = 0x08000000;
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    auto* shape = dynamic_cast<SHAPEEXPRLIB*>(file.cursor.packet);
    ASSERT_NE(shape, nullptr);
    // The word after the type, 99, is not taken as the id. The six words behind it are the
    // definition, beginning with shape 4 and ending with the flag.
    EXPECT_EQ(shape->id, 0);
    EXPECT_EQ(shape->definition.textOrShapeId, 4);
    EXPECT_EQ(shape->definition.flag, 0x0004);
    // The older packet has no words for alignment or category, so these must equal a freshly made
    // definition, not zero or leftovers of an earlier packet.
    const ExprDefWords defaults;
    EXPECT_EQ(shape->definition.measAlign, defaults.measAlign);
    EXPECT_EQ(shape->definition.category, defaults.category);
    EXPECT_EQ(shape->description[0], 0);
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    auto* assign = dynamic_cast<ArticAssignLib*>(file.cursor.packet);
    ASSERT_NE(assign, nullptr);
    EXPECT_EQ(assign->cmp1, 1);
    EXPECT_EQ(assign->cmp2, 2);
    EXPECT_EQ(assign->words[0], 11);
    EXPECT_EQ(assign->words[5], 16);
    // The file supplies six words, twelve bytes; the other four must be zero, not whatever the
    // next packet contains.
    for (int w = 6; w < 10; ++w)
        EXPECT_EQ(assign->words[w], 0) << w;
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    file.Close();
}

TEST_F(ExpressionGroups, AMeasureExpressionAssignmentComesBackFromTheOtherByteOrder)
{
    MEASEXPRASSIGNLIB packet;
    packet.measure = 3;
    for (int i = 0; i < 24; ++i)
        packet.record[i] = uint8_t(i + 1);
    packet.clipPosition = 0x01020304;
    MEASEXPRASSIGNLIB swapped(packet);
    swapped.SwapBytes();
    // The measure turns from 0x0003 into 0x0300. The record is swapped in pairs, so bytes 1, 2
    // become 2, 1, while the clip position is reversed as one value of four bytes.
    EXPECT_EQ(swapped.measure, 0x0300);
    EXPECT_EQ(swapped.record[0], 2);
    EXPECT_EQ(swapped.record[1], 1);
    EXPECT_EQ(swapped.record[22], 23);  // the last two bytes stay
    EXPECT_EQ(swapped.record[23], 24);
    EXPECT_EQ(swapped.clipPosition, 0x04030201);
    EXPECT_EQ(MEASEXPRASSIGNLIB().clipPosition, -1);
}

TEST_F(ExpressionGroups, TextsOfAMacintoshLibraryAreConvertedOnceInEitherLayout)
{
    // Font 1 is a Macintosh Roman font; 0x8E is e acute there, 0xE9 in the
    // Windows set.
    FONTINFO roman;
    roman.encoding = 0x1000;
    roman.Save(1);
    // Incident 1 under the font's id holds its name.
    SaveOtherString(kFontTableTag, 1, 1, "Roman");
    const uint16_t number = GetFreeTextNumber(kExprTextKind);
    ASSERT_TRUE(SaveText(kExprTextKind, number, "caf\x8e"));
    TEXTBLOCK block(0, kExprTextKind);
    block.textID = number;
    TextExprDef current;
    current.textOrShapeId = block.Save(0);
    current.category = 7;
    ASSERT_TRUE(current.Save(1));
    const std::string currentPath = Path("current.lib");
    Write(currentPath, [](LIBFILE& file) { EXPECT_EQ(WriteTextExprGroup(file, 1), 0); });
    // Font 1 in the low byte and size 12 in the high byte. In the older layout the font is known
    // from this definition word, as the text itself names none.
    const uint16_t sizeFont = uint16_t((12 << 8) | 1);
    const std::string olderPath = Path("older.lib");
    WriteRaw(olderPath, {241, 5, sizeFont, 0, 0, 0, 0, 0,                                   // the definition
                         241, 5, uint16_t('c' | ('a' << 8)), uint16_t('f' | (0x8E << 8)), 0, 0, 0, 0,  // its text
                         7, 2, 0, 0, 0, 0, 0, 0});

    struct Case {
        bool older;
        uint8_t convertTexts;
        const char* text;
    };
    // Each layout is read with and without conversion. A text converted twice, or converted when
    // not asked, would not end in the expected byte.
    for (const Case c : {Case{false, 0, "caf\x8e"}, Case{false, 1, "caf\xe9"}, Case{true, 0, "caf\x8e"},
                         Case{true, 1, "caf\xe9"}}) {
        LIBFILE file((c.older ? olderPath : currentPath).c_str());
        Open(file);
        // Set before the import, which is what reads the text packets; Open has loaded just the
        // first packet.
        file.convertTexts = c.convertTexts;
        if (c.older) {
            file.version = 0x08000000;
            ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
        }
        const uint32_t id = ImportTextExprGroup(file, true);
        file.Close();
        // Each round leaves its expression in the document, so the id grows from case to case and
        // is only checked for success.
        ASSERT_NE(id, 0u);
        TextExpression loaded;
        ASSERT_TRUE(loaded.LoadEx(uint16_t(id), 1));
        const std::string raw = TEXTBLOCK(loaded.textOrShapeId).GetRawText();
        // Only the last four bytes are compared, since font commands may stand before the text.
        // The size test keeps the start position from wrapping around when the text is shorter.
        const std::string body = raw.substr(raw.size() >= 4 ? raw.size() - 4 : 0);
        EXPECT_EQ(body, c.text) << "older " << c.older << ", convert " << int(c.convertTexts) << ": " << raw;
    }
}

}  // namespace expression_groups_test
