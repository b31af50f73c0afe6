// A document written as a binary container and read back into a second
// document holds the same records: other and detail records (the linked
// parts' own copies and their unlink masks among them), entries, texts, the
// worksheet text, the kept graphic file and the preset files, and the header
// record carries the last-save stamp of the write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <initializer_list>
#include <vector>

#include "document_fixture.h"
#include "velmar/util/app_globals.h"
#include "velmar/docfile/worksheet_data.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_incident_block.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/document_open.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/records/entryrec.h"
#include "velmar/expressions/default_marking_categories.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/velmarfile.h"

namespace document_round_trip_test {

namespace {

using Bytes = std::vector<uint8_t>;
using document_fixture::Words;

// Document numbers: the tests fill and write document 1, then make document 2 current, so that
// what is read back cannot mix with what was written.
constexpr int16_t kWritten = 1;
constexpr int16_t kRead = 2;

// Returns the whole content of a file, or an empty vector when it cannot be opened, has no bytes
// or fails to read. The file comes by value, so the caller's object is not the one opened and
// closed here.
Bytes FileBytes(VELMARFILE file)
{
    Bytes bytes;
    if (file.Open(kFileOpenRead) != 0)
        return bytes;
    int32_t size = 0;
    if (file.GetSize(&size) == 0 && size > 0) {
        bytes.resize(size_t(size));
        if (file.Read(bytes.data(), size) != 0)
            bytes.clear();
    }
    file.Close();
    return bytes;
}

// A graphic or preset file as the comparison sees it: kind and bytes must both match, while the
// path is left out.
struct KeptFile {
    int32_t kind;
    Bytes bytes;
    bool operator==(const KeptFile&) const = default;
};

// Every record of the current document, keyed as the stores key them.
struct DocumentRecords {
    std::map<std::tuple<uint16_t, uint16_t, int16_t>, Bytes> others;  // tag, cmper, part
    // Holds a key just for records that have unlink masks, so an absent key means that the record
    // has none.
    std::map<std::tuple<uint16_t, uint16_t, int16_t>, Bytes> otherMasks;
    // The key is tag, both cmpers and part. The value pairs the payload with its unlink masks,
    // which are empty when the block has none, so comparing details compares masks too.
    std::map<std::tuple<uint16_t, uint16_t, uint16_t, int16_t>, std::pair<Bytes, Bytes>> details;
    std::map<int32_t, Bytes> entries;
    std::map<std::pair<uint16_t, uint16_t>, std::string> texts;
    std::map<uint16_t, KeptFile> graphics;
    std::map<uint16_t, KeptFile> presets;

    // The linked parts' own records alone.
    template <typename Map>
    static Map OfParts(const Map& all)
    {
        // The part is the last member of the key in the record maps, at index 2 for others and 3
        // for details, so one template serves both. Key {177, 2, 2} belongs to a part, {177, 2, 0}
        // to the score.
        Map parts;
        for (const auto& [key, value] : all) {
            if (std::get<std::tuple_size_v<typename Map::key_type> - 1>(key) > 0)
                parts.emplace(key, value);
        }
        return parts;
    }
    template <typename Map>
    static Map OfScore(const Map& all)
    {
        Map score;
        for (const auto& [key, value] : all) {
            if (std::get<std::tuple_size_v<typename Map::key_type> - 1>(key) <= 0)
                score.emplace(key, value);
        }
        return score;
    }

    // The header record is the file header's copy and is compared by itself.
    static constexpr uint16_t kHeaderRecordTag = 157;

    static DocumentRecords OfCurrentDocument()
    {
        // No call below names a document: the records come from the one CurrentDocumentNumber
        // selects, and a caller has to set that first.
        DocumentRecords records;
        for (uint16_t tag = NextUsedOtherTag(0); tag != 0; tag = NextUsedOtherTag(tag)) {
            OtherRecMgr* mgr = GetOtherRecMgr(tag);
            if (tag == kHeaderRecordTag || mgr == nullptr)
                continue;
            // The image is both cursor and result. NextRecord moves on from the key it holds and
            // puts the found record's key there, so the loop leaves the key alone. The start key
            // has part -1, below the score's 0.
            OtherCmperImage image;
            image.key.tag = tag;
            image.key.cmp1 = 0;
            image.key.incident = 0;
            image.key.partId = -1;
            while (mgr->NextRecord(image)) {
                // byteCount, not the size of the image's buffer, sets how much belongs to the
                // record; the masks cover the same number of bytes.
                records.others[{tag, image.key.cmp1, image.key.partId}] =
                    Bytes(image.records.begin(), image.records.begin() + image.byteCount);
                if (image.HasMasks())
                    records.otherMasks[{tag, image.key.cmp1, image.key.partId}] =
                        Bytes(image.masks.begin(), image.masks.begin() + image.byteCount);
            }
        }
        DetailIncidentBlock block;
        block.key.tag = 0;
        block.key.cmp1 = 0;
        block.key.cmp2 = 0;
        block.key.partId = -1;
        while (NextDetailAcrossTags(block)) {
            const size_t n = size_t(block.byteCount);
            Bytes masks = block.HasMasks() ? Bytes(block.GetMasks(), block.GetMasks() + n) : Bytes();
            records.details[{block.key.tag, block.key.cmp1, block.key.cmp2, block.key.partId}] = {
                Bytes(block.GetPayloads(), block.GetPayloads() + n), masks};
        }
        for (int32_t number = GetNextEntryNumber(0); number != 0; number = GetNextEntryNumber(number)) {
            ENTRYREC entry;
            LoadEntry(number, &entry);
            // The whole structure is taken as raw bytes, unused note slots included, so two
            // entries match only if those slots agree as well.
            const auto* raw = reinterpret_cast<const uint8_t*>(&entry);
            records.entries[number] = Bytes(raw, raw + sizeof entry);
        }
        // The text tags from verse to file info are taken as consecutive numbers. StepTextNumber
        // uses 0 both to start and to signal the end.
        for (uint16_t tag = kTextTagVerse; tag <= kTextTagFileInfo; ++tag) {
            uint16_t number = 0;
            while ((number = StepTextNumber(tag, number, true)) != 0) {
                const char* text = GetTextData(tag, number);
                // A null text is stored as an empty string, since a std::string cannot be built
                // from a null pointer.
                records.texts[{tag, number}] = text ? text : "";
            }
        }
        VELMARFILE file;
        uint16_t id = 0;
        while (NextGraphicFile(&file, &id))
            records.graphics[id] = {file.fileKind, FileBytes(file)};
        // The id is the cursor of the walk, so it goes back to 0 before the presets are listed.
        id = 0;
        while (NextPresetFile(&file, &id))
            records.presets[id] = {file.fileKind, FileBytes(file)};
        return records;
    }
};

// Documents 1 (written) and 2 (read) of the program's table and list.
class DocumentRoundTrip : public document_fixture::FreshDocumentsTest {
protected:
    DocumentRoundTrip() : FreshDocumentsTest({kWritten, kRead}) {}

    VELMARFILE KeepFile(const std::string& name, const Bytes& bytes, int32_t kind)
    {
        // The file gets a name derived from the test's path and is handed back unopened. The kind
        // is set by hand, because it is compared after reading.
        const std::string file = PathWithExtension("_" + name);
        WriteBytes(file, bytes);
        VELMARFILE source(file.c_str());
        source.fileKind = kind;
        return source;
    }

    // Other, detail and entry records, texts of every kind, a worksheet
    // text, a graphic file that a page and a measure graphic show, and two
    // preset files.
    void FillWrittenDocument()
    {
        // The fonts and the built-in marking categories a reader sets up
        // after reading are there already, so that reading adds nothing of
        // its own.
        InitStandardFonts();
        CreateDefaultMarkingCategories();

        // Other records are six words long, so twelve words make two records of cmper 1.
        ASSERT_TRUE(SaveOtherRecords(40, 1, 0, 2, Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).data()));
        ASSERT_TRUE(SaveOtherRecord(40, 9, 0, Words({0xFFFF, 0x8000, 0, 1, 2, 3}).data()));
        ASSERT_TRUE(SaveOtherRecord(300, 7, 0, Words({7, 7, 7, 7, 7, 7}).data()));
        ASSERT_TRUE(SaveOtherRecord(177, 2, 0, Words({1, 0, 0, 0, 0, 0x20}).data()));
        MeasSpecData measure{};
        // With 0x21 in each byte, a byte dropped on the way shows up as a difference, and measpace
        // differs from the 777 that the linked part gets later.
        std::memset(static_cast<void*>(&measure), 0x21, sizeof measure);
        ASSERT_NE(GetDocumentList().GetMeasSpecListMgr(), nullptr);
        GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(measure, false);
        SaveWorksheetText("worksheet settings");

        // Detail records are five words long: ten words make two records under one key.
        ASSERT_TRUE(SaveDetailRecords(1010, 2, 3, 0, 2, Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).data()));
        ASSERT_TRUE(SaveDetailRecord(1080, 0x12, 0x3456, 0, Words({9, 8, 7, 6, 5}).data()));

        // Eight notes and two notes give entries of different size. In each note the first value
        // is a multiple of 0x10 and the second carries i + 1 above bit 15; with i at 7 they are
        // 0x80 and 8 << 16, beside the kNoteInUse bit.
        for (const int16_t notes : {int16_t(8), int16_t(2)}) {
            ENTRYREC entry;
            entry.flags = kEntryValid;
            entry.notatedDuration = 512;
            entry.noteCount = notes;
            for (int16_t i = 0; i < notes; ++i)
                entry.notes[i] = ENOTE{uint16_t(0x10 * (i + 1)), kNoteInUse | (uint32_t(i + 1) << 16)};
            ASSERT_GT(StoreEntry(0, &entry), 0);
        }

        SaveText(kTextTagBlock, 1, "^font(Times,4096)Title");
        SaveText(kTextTagExpression, 3, "dolce");
        SaveText(kTextTagSmartShape, 2, "rit.");
        SaveText(kTextTagFileInfo, 1, "A composer");
        SaveText(kTextTagVerse, 2, "abc");
        SaveText(kTextTagChorus, 1, "la la");

        VELMARFILE picture = KeepFile("picture.png", {0x89, 'P', 'N', 'G', 1, 2, 3, 4}, 67);
        const uint16_t id = AddGraphicFileToDocument(&picture, false);
        ASSERT_EQ(id, 1);
        // Three other records of 12 bytes. Byte 34 is byte 10 of the third record, its last word,
        // and holds the graphic file's id, which ties the page graphic to the picture.
        Bytes page(36, 0);
        page[2] = 100;
        page[34] = uint8_t(id);
        ASSERT_TRUE(SaveOtherRecords(188, 1, 0, 3, page.data()));
        // Four detail records of 10 bytes. Here byte 34 is byte 4 of the fourth record, its third
        // word.
        Bytes measureGraphic(40, 0);
        measureGraphic[6] = 50;
        measureGraphic[34] = uint8_t(id);
        ASSERT_TRUE(SaveDetailRecords(1053, 1, 1, 0, 4, measureGraphic.data()));

        // Each preset begins with a two-byte number, low byte first, and the id expected back is
        // that number: 3, 0 gives 3 and 8, 0 gives 8.
        VELMARFILE first = KeepFile("first.preset", {3, 0, 'p', 'r', 'e'}, 40);
        VELMARFILE second = KeepFile("second.preset", {8, 0, 's'}, 41);
        ASSERT_EQ(AddPresetFileToDocument(&first, false), 3);
        ASSERT_EQ(AddPresetFileToDocument(&second, false), 8);
    }

    static constexpr int16_t kPart = 2;

    // A linked part with a layout of its own beside the score's: its own
    // system and page records, its own width of measure 1, a measure
    // expression and a detail whose bits it partly unlinked.
    void AddPartWithItsOwnLayout()
    {
        SCPartDefinition score;
        ASSERT_TRUE(score.SaveAs(0));
        SCPartDefinition part;
        part.position = 1;
        ASSERT_TRUE(part.SaveAs(kPart));

        // These are the score's versions, saved before the switch to the part. The part's versions
        // below differ from them in known words, which tells the two apart after reading.
        ASSERT_TRUE(SaveOtherRecord(kStaffSystemSpecTag, 1, 0, Words({100, 200, 300, 400, 5, 6}).data()));
        ASSERT_TRUE(SaveDetailRecord(1059, 4, 1, 0, Words({1, 2, 3, 4, 5}).data()));
        MeasSpecListMgr* measures = GetDocumentList().GetMeasSpecListMgr();
        ASSERT_NE(measures, nullptr);
        MeasSpecData measure{};
        // Loaded from the score first, so the part's copy of measure 1 differs from it in measpace
        // alone.
        ASSERT_TRUE(measures->LoadMeasure(1, &measure));

        // From here to the reset, the save functions write the part's own records; none of these
        // calls takes the part as an argument.
        CurrentPartID = kPart;
        ASSERT_TRUE(SaveOtherRecords(kStaffSystemSpecTag, 1, 0, 2,
                                     Words({11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26}).data()));
        // System 2 exists in the part alone, so the score must still lack it after reading.
        ASSERT_TRUE(SaveOtherRecord(kStaffSystemSpecTag, 2, 0, Words({31, 32, 33, 34, 35, 36}).data()));
        ASSERT_TRUE(SaveOtherRecord(kPageSpecTag, 1, 0, Words({850, 1100, 40, 40, 40, 40}).data()));
        measure.measpace = 777;
        ASSERT_TRUE(measures->SaveMeasure(1, measure, false));
        CurrentPartID = 0;

        // The partial sharing manager is needed by type for its mask functions, which take the
        // part in the key and not from CurrentPartID.
        auto* expressions = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(177));
        ASSERT_NE(expressions, nullptr);
        const OtherRecKey expressionKey(177, 2, kPart, 0);
        // The mask unlinks word 1 of the expression and nothing else. The part's record then
        // carries 90 in that word and repeats the score's values elsewhere. The Words temporaries
        // live until the end of the full call, long enough for the pointers taken from them.
        expressions->SaveUnlinkMasks(expressionKey, 1, reinterpret_cast<const OTHERBLOCK*>(
                                                           Words({0, 0xFFFF, 0, 0, 0, 0}).data()), nullptr);
        expressions->SavePartRecords(expressionKey, 1, reinterpret_cast<const OTHERBLOCK*>(
                                                           Words({1, 90, 0, 0, 0, 0x20}).data()), nullptr);
        auto* details = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(1059));
        ASSERT_NE(details, nullptr);
        const DetailRecKey detailKey(1059, 4, 1, kPart, 0);
        // Mask 0x00FF unlinks the low byte of word 2 alone. The score has 3 there and the part
        // 0x77; as both fit in the low byte, the part sees 0x77.
        details->SaveUnlinkMasks(detailKey, 1, reinterpret_cast<const DETAILBLOCK*>(Words({0, 0, 0xFF, 0, 0}).data()),
                                 nullptr);
        details->SavePartDataMultiple(detailKey, 1,
                                      reinterpret_cast<const DETAILBLOCK*>(Words({1, 2, 0x77, 4, 5}).data()), nullptr);
    }

    int32_t ReadInto(int16_t document, const std::string& from)
    {
        // The given document stays current, so the caller can compare its records straight away.
        // The result is -1 if the file does not open, else the status of the read.
        CurrentDocumentNumber = document;
        VELMARFILE file(from.c_str());
        if (file.Open(kFileOpenRead) != 0)
            return -1;
        int32_t kind = 0;
        const int32_t status = ReadDocumentFile(nullptr, file, &kind, false, false);
        file.Close();
        return status;
    }
};

// The container without its blocks of the given types: what a writer that
// did not know them would have written, and what a reader that does not
// know them takes in.
Bytes WithoutBlocks(const Bytes& container, int32_t firstBlock, std::initializer_list<uint16_t> types)
{
    Bytes out(container.begin(), container.begin() + firstBlock);
    size_t at = size_t(firstBlock);
    while (at + kDocumentBlockHeaderSize <= container.size()) {
        // Type and length are stored low byte first: 03 00 28 00 00 00 is type 3 with length 40.
        // The length counts the block's header too, so adding it to at reaches the next block.
        const uint16_t type = uint16_t(container[at] | container[at + 1] << 8);
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= uint32_t(container[at + 2 + size_t(i)]) << (8 * i);
        // Stops at the end block and at lengths that cannot be followed: with a length of 0 the
        // walk would never move forward, and one past the end would copy beyond the buffer.
        if (type == kDocumentEndBlock || length < uint32_t(kDocumentBlockHeaderSize) ||
            at + length > container.size())
            break;
        if (std::find(types.begin(), types.end(), type) == types.end())
            out.insert(out.end(), container.begin() + ptrdiff_t(at), container.begin() + ptrdiff_t(at + length));
        at += length;
    }
    // Whatever begins at the stopping point, an end block included, goes out as it is.
    out.insert(out.end(), container.begin() + ptrdiff_t(at), container.end());
    return out;
}

// Lists the block types in file order, with the end block left out. A length running past the end
// still adds its type, and the walk then ends.
std::vector<uint16_t> BlockTypes(const Bytes& container, int32_t firstBlock)
{
    std::vector<uint16_t> types;
    size_t at = size_t(firstBlock);
    while (at + kDocumentBlockHeaderSize <= container.size()) {
        const uint16_t type = uint16_t(container[at] | container[at + 1] << 8);
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= uint32_t(container[at + 2 + size_t(i)]) << (8 * i);
        if (type == kDocumentEndBlock || length < uint32_t(kDocumentBlockHeaderSize))
            break;
        types.push_back(type);
        at += length;
    }
    return types;
}

TEST_F(DocumentRoundTrip, ReadingAWrittenDocumentGivesBackEveryRecord)
{
    FillWrittenDocument();
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
    const DocumentRecords written = DocumentRecords::OfCurrentDocument();
    // Loaded after the write, because writing sets the last-save stamp that is compared below.
    DocumentFileHeader writtenHeader;
    writtenHeader.LoadFromDocument();

    CurrentDocumentNumber = kRead;
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    int32_t kind = 0;
    const int32_t status = ReadDocumentFile(nullptr, file, &kind, false, false);
    file.Close();
    ASSERT_EQ(status, 0);
    EXPECT_EQ(kind, 1) << "a binary document container";
    EXPECT_EQ(file.version, 0x1000021Eu) << "the file version of the last-save stamp";
    const DocumentRecords read = DocumentRecords::OfCurrentDocument();
    DocumentFileHeader readHeader;
    readHeader.LoadFromDocument();

    EXPECT_EQ(read.others, written.others);
    EXPECT_EQ(read.details, written.details);
    EXPECT_EQ(read.entries, written.entries);
    EXPECT_EQ(read.graphics, written.graphics);
    EXPECT_EQ(read.presets, written.presets);
    // Lyric texts may gain leading font commands when they are read.
    ASSERT_EQ(read.texts.size(), written.texts.size());
    for (const auto& [key, text] : written.texts) {
        ASSERT_EQ(read.texts.count(key), 1u) << key.first << "(" << key.second << ")";
        const std::string& back = read.texts.at(key);
        // For lyrics the original must be the tail of what came back: with "abc" the last three
        // characters are compared. The size check keeps the subtraction from going below zero.
        if (key.first >= kTextTagVerse && key.first <= kTextTagSection) {
            ASSERT_GE(back.size(), text.size());
            EXPECT_EQ(back.substr(back.size() - text.size()), text);
        } else {
            EXPECT_EQ(back, text);
        }
    }
    EXPECT_STREQ(GetWorksheetDataText().GetText(), "worksheet settings");

    EXPECT_EQ(readHeader.stamps[1].fileVersion, 0x1000021Eu);
    EXPECT_EQ(std::memcmp(&readHeader.stamps[1], &writtenHeader.stamps[1], sizeof(ApplicationStamp)), 0)
        << "the read document keeps the stamp of the write";
    EXPECT_EQ(std::memcmp(&readHeader.stamps[0], &writtenHeader.stamps[0], sizeof(ApplicationStamp)), 0);

    // Sanity of the comparison itself: the written document held what was put in.
    EXPECT_EQ(written.entries.size(), 2u);
    EXPECT_EQ(written.graphics.size(), 1u);
    EXPECT_EQ(written.presets.size(), 2u);
    // Three keys for seven records: the two records of 1010 and the four of 1053 each share one
    // key, and 1080 adds the third.
    EXPECT_EQ(written.details.size(), 3u);
    EXPECT_EQ(written.others.count({176, 1, 0}), 1u);
    EXPECT_EQ(written.others.count({177, 2, 0}), 1u);
}

TEST_F(DocumentRoundTrip, WritingTheReadDocumentAgainGivesTheSameRecords)
{
    FillWrittenDocument();
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
    CurrentDocumentNumber = kRead;
    {
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        int32_t kind = 0;
        ASSERT_EQ(ReadDocumentFile(nullptr, file, &kind, false, false), 0);
        file.Close();
    }
    const DocumentRecords once = DocumentRecords::OfCurrentDocument();

    const std::string again = PathWithExtension(".again");
    ASSERT_EQ(WriteBinaryDocumentToPath(again.c_str(), nullptr), 0);
    // Document 2 is emptied first; records left from the first read could otherwise stand in for
    // ones the second file lost.
    GetDocumentList().ClearDocument(kRead);
    VELMARFILE file(again.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    int32_t kind = 0;
    ASSERT_EQ(ReadDocumentFile(nullptr, file, &kind, false, false), 0);
    file.Close();
    const DocumentRecords twice = DocumentRecords::OfCurrentDocument();

    EXPECT_EQ(twice.others, once.others);
    EXPECT_EQ(twice.details, once.details);
    EXPECT_EQ(twice.entries, once.entries);
    // Compared exactly this time: font commands gained in the first read must not be added again.
    EXPECT_EQ(twice.texts, once.texts);
    EXPECT_EQ(twice.graphics, once.graphics);
    EXPECT_EQ(twice.presets, once.presets);
}

TEST_F(DocumentRoundTrip, ALinkedPartsOwnLayoutComesBackRecordByRecord)
{
    FillWrittenDocument();
    AddPartWithItsOwnLayout();
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
    const DocumentRecords written = DocumentRecords::OfCurrentDocument();
    const auto writtenParts = DocumentRecords::OfParts(written.others);
    EXPECT_EQ(writtenParts.count({kStaffSystemSpecTag, 1, kPart}), 1u);
    EXPECT_EQ(writtenParts.count({kStaffSystemSpecTag, 2, kPart}), 1u);
    EXPECT_EQ(writtenParts.count({kPageSpecTag, 1, kPart}), 1u);
    EXPECT_EQ(writtenParts.count({177, 2, kPart}), 1u);
    EXPECT_EQ(DocumentRecords::OfParts(written.details).count({1059, 4, 1, kPart}), 1u);

    ASSERT_EQ(ReadInto(kRead, path), 0);
    const DocumentRecords read = DocumentRecords::OfCurrentDocument();
    EXPECT_EQ(read.others, written.others);
    EXPECT_EQ(read.otherMasks, written.otherMasks);
    EXPECT_EQ(read.details, written.details);
    EXPECT_EQ(read.entries, written.entries);

    // What the part shows is its own, and the score keeps its own.
    CurrentPartID = kPart;
    OTHERBLOCK system{};
    // Index 1 asks for the part's second record of system 1, which begins with 21. The score has a
    // single record there.
    ASSERT_TRUE(LoadOtherRecord(kStaffSystemSpecTag, 1, 1, &system, nullptr));
    EXPECT_EQ(system.words[0], 21);
    MeasSpecData measure{};
    ASSERT_TRUE(GetDocumentList().GetMeasSpecListMgr()->LoadMeasure(1, &measure));
    EXPECT_EQ(measure.measpace, 777);
    DETAILBLOCK detail{};
    ASSERT_TRUE(LoadDetailRecord(1059, 4, 1, 0, &detail, nullptr));
    EXPECT_EQ(detail.words[2], 0x77);
    EXPECT_EQ(detail.words[1], 2);
    CurrentPartID = 0;
    ASSERT_TRUE(LoadOtherRecord(kStaffSystemSpecTag, 1, 0, &system, nullptr));
    EXPECT_EQ(system.words[0], 100);
    ASSERT_TRUE(GetDocumentList().GetMeasSpecListMgr()->LoadMeasure(1, &measure));
    EXPECT_NE(measure.measpace, 777);
    // Were the part's system 2 read into the score, it would show up here.
    EXPECT_FALSE(OtherRecordExists(kStaffSystemSpecTag, 2, 0));
}

TEST_F(DocumentRoundTrip, ADocumentWithoutPartsOwnRecordsWritesNoPartBlocks)
{
    FillWrittenDocument();
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
    VELMARFILE file(path.c_str());
    DocumentFileHeader header;
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    ASSERT_EQ(header.Read(file), 0);
    file.Close();
    // The blocks begin where the stored header length says, so the header is read first.
    const std::vector<uint16_t> types = BlockTypes(FileBytes(VELMARFILE(path.c_str())), header.GetStoredHeaderLength());
    // An empty list would let the loop pass without checking a type.
    ASSERT_FALSE(types.empty());
    for (const uint16_t type : types) {
        EXPECT_NE(type, kBlockZlibPartOtherRuns);
        EXPECT_NE(type, kBlockZlibPartDetailRuns);
    }
}

TEST_F(DocumentRoundTrip, AFileOfTheFormWithoutPartBlocksOpensWithTheScoreWhole)
{
    FillWrittenDocument();
    AddPartWithItsOwnLayout();
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
    const DocumentRecords written = DocumentRecords::OfCurrentDocument();
    VELMARFILE file(path.c_str());
    DocumentFileHeader header;
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    ASSERT_EQ(header.Read(file), 0);
    file.Close();
    const Bytes full = FileBytes(VELMARFILE(path.c_str()));
    const std::vector<uint16_t> types = BlockTypes(full, header.GetStoredHeaderLength());
    // Both part blocks have to be in the full file, or removing them below would prove nothing.
    EXPECT_EQ(std::count(types.begin(), types.end(), kBlockZlibPartOtherRuns), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), kBlockZlibPartDetailRuns), 1);

    const std::string older = PathWithExtension(".older");
    WriteBytes(older, WithoutBlocks(full, header.GetStoredHeaderLength(),
                                    {kBlockZlibPartOtherRuns, kBlockZlibPartDetailRuns}));
    ASSERT_EQ(ReadInto(kRead, older), 0);
    const DocumentRecords read = DocumentRecords::OfCurrentDocument();
    // The comparison is limited to the score's side, as the removed blocks held the part's
    // records.
    EXPECT_EQ(DocumentRecords::OfScore(read.others), DocumentRecords::OfScore(written.others));
    EXPECT_EQ(DocumentRecords::OfScore(read.details), DocumentRecords::OfScore(written.details));
    EXPECT_EQ(read.entries, written.entries);
    EXPECT_TRUE(DocumentRecords::OfParts(read.details).empty());
    EXPECT_EQ(DocumentRecords::OfParts(read.others).count({kStaffSystemSpecTag, 1, kPart}), 0u);
}

}  // namespace

}  // namespace document_round_trip_test
