/*
 * Checks how a binary document file is read into the current document. The tests build bytes in
 * memory, write them to a temporary file and read them in one of two ways: ReadBody takes a whole
 * container through its header and chain of blocks, while ReadBlockData hands bare block data to a
 * single block reader. What arrived is then looked up in the document. The KeptFiles tests also
 * count the files that graphics and presets leave in a folder of their own. Everything lands in
 * the document whose number is current, so cases that share a test clear it in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

#include "document_fixture.h"
#include "velmar/util/app_globals.h"
#include "velmar/docfile/worksheet_data.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_files.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/binary_document_body.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/document_open.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace document_body_test {

using container_bytes::ByteWriter;
using container_bytes::ContainerOf;
using container_bytes::DataBlock;
using container_bytes::Join;

namespace {

constexpr uint16_t kPlainOtherTag = 20;

// One run holding a single record: tag, cmper, a zero word, the data length 12, six words counting
// up from firstWord, and a closing zero length. That makes 6 + 4 + 12 + 4 = 26 bytes. With
// firstWord 10 the record holds 10 to 15.
std::vector<uint8_t> OtherRun(uint16_t cmper, uint16_t firstWord, bool bigEndian = false)
{
    ByteWriter out(bigEndian);
    out.U16(kPlainOtherTag).U16(cmper).U16(0).U32(12);
    for (int i = 0; i < 6; ++i)
        out.U16(uint16_t(firstWord + i));
    out.U32(0);
    return out.bytes;
}

// A graphic-block record of the first form: type word, length, bytes.
std::vector<uint8_t> FileRecord(uint16_t type, const std::string& bytes, bool bigEndian = false)
{
    // The length counts the bytes alone, unlike a block's length, which includes its own 6-byte
    // header.
    return ByteWriter(bigEndian).U16(type).U32(uint32_t(bytes.size())).Text(bytes).bytes;
}

// The second form: a length and bytes readers pass over.
std::vector<uint8_t> SkippedRecord(const std::string& bytes)
{
    return ByteWriter().U32(uint32_t(bytes.size())).Text(bytes).bytes;
}

// Reads through the path with a plain stream, so the VELMARFILE need not be open and its byte
// order plays no part.
std::string FileText(VELMARFILE file)
{
    std::ifstream in(file.GetPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DocumentBody : public document_fixture::ReadIntoDocumentTest {
protected:
    // Reads the container's header and body as the open road does.
    int32_t ReadBody(const std::vector<uint8_t>& bytes)
    {
        WriteAll(bytes);
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        DocumentFileHeader header;
        int32_t status = header.Read(file);
        // A failed header is reported here and its status returned; the body is then not read,
        // since the file would not stand at a first block.
        EXPECT_EQ(status, 0);
        if (status == 0)
            status = ReadBinaryDocumentBody(nullptr, file, header, false, false);
        file.Close();
        return status;
    }

    // Runs one block reader over data that fills the whole file, so the end of the block is also
    // the end of the file. The data carries no block header; its size is passed in as the length.
    int32_t ReadBlockData(const std::vector<uint8_t>& data, int32_t (*reader)(VELMARFILE&, int32_t),
                          bool bigEndian = false)
    {
        WriteAll(data);
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        // No document header is read on this path, so nothing else sets the byte order. It must be
        // in place before the reader takes its first word.
        file.swapBytes = bigEndian ? 1 : 0;
        const int32_t status = reader(file, int32_t(data.size()));
        file.Close();
        return status;
    }

    // The walk passes id in and out: it starts at 0 and each call moves on to the next number in
    // use. It ends when the call returns false.
    static int32_t CountGraphics()
    {
        int32_t count = 0;
        VELMARFILE file;
        for (uint16_t id = 0; NextGraphicFile(&file, &id);)
            ++count;
        return count;
    }
    // Same walk as for graphics. A preset numbered 0 is not counted, because the walk looks for
    // numbers after 0.
    static int32_t CountPresets()
    {
        int32_t count = 0;
        VELMARFILE file;
        for (uint16_t id = 0; NextPresetFile(&file, &id);)
            ++count;
        return count;
    }
};

}  // namespace

// ---- The chain of blocks -------------------------------------------------------------------

TEST_F(DocumentBody, ChainsOfBlocksReadOrFailAsTheirFramingSays)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t status;
        int32_t incidents;  // of the test tag, cmper 1
    };
    const std::vector<uint8_t> run = OtherRun(1, 10);
    std::vector<uint8_t> zeroLength = ContainerOf({{kBlockPlainOtherRuns, run}});
    // A block header with length 0, put at offset 512 in front of the good block. Even an empty
    // block has length 6, and a step of 0 would leave a reader at the same header for ever.
    ByteWriter zero;
    zero.U16(kBlockPlainOtherRuns).U32(0);
    zeroLength.insert(zeroLength.begin() + 512, zero.bytes.begin(), zero.bytes.end());
    std::vector<uint8_t> ended = ContainerOf({{kBlockPlainOtherRuns, run}});
    // Type 0xFFFF with length 6 is the end block. The block appended behind it uses cmper 2, so a
    // read that ran on past the end would show up as an incident of its own.
    const std::vector<uint8_t> endBlock = ByteWriter().U16(0xFFFF).U32(6).bytes;
    ended.insert(ended.end(), endBlock.begin(), endBlock.end());
    const std::vector<uint8_t> after = ContainerOf({{kBlockPlainOtherRuns, OtherRun(2, 20)}});
    ended.insert(ended.end(), after.begin() + 512, after.end());
    std::vector<uint8_t> pastEnd = ContainerOf({{kBlockPlainOtherRuns, run}});
    // The run is 26 bytes, so the block's length is 6 + 26 = 32, stored low byte first at offset
    // 514. Raising that byte gives 33 without a carry.
    pastEnd[512 + 2] = uint8_t(pastEnd[512 + 2] + 1);  // one byte longer than the file

    // Where a good block follows a skipped or empty one, its single incident proves that the
    // reader landed exactly on the next header. The unknown block, for example, has length 6 + 40
    // = 46. Where the status is -23, the count of 0 shows that the good block was not stored.
    const Case cases[] = {
        {"an unknown block type 7 is skipped by its length",
         ContainerOf({{7, std::vector<uint8_t>(40, 0xAB)}, {kBlockPlainOtherRuns, run}}), 0, 1},
        {"a block of length 0 is damaged", zeroLength, -23, 0},
        {"no end block: the file's end ends the chain", ContainerOf({{kBlockPlainOtherRuns, run}}), 0, 1},
        {"the end block ends the chain", ended, 0, 1},
        {"a block of length 6 has no data", ContainerOf({{kBlockZlibOtherRuns, {}}, {kBlockPlainOtherRuns, run}}),
         0, 1},
        {"blocks of other families are skipped",
         ContainerOf({{13, std::vector<uint8_t>(12, 1)}, {kBlockPlainOtherRuns, run}}), 0, 1},
        {"a block running past the file is damaged", pastEnd, -23, 0},
        {"a failing block stops the read",
         ContainerOf({{kBlockZlibOtherRuns, {1, 2, 3, 4}}, {kBlockPlainOtherRuns, run}}), -23, 0},
        {"the header alone", ContainerOf({}), 0, 0},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        EXPECT_EQ(ReadBody(c.bytes), c.status) << c.what;
        EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 1), c.incidents) << c.what;
        // Picks out the end-block case by its bytes; the other containers hold no record with
        // cmper 2.
        if (c.bytes == ended) {
            EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 2), 0) << c.what;
        }
    }
}

// The old record has cmper 7 and the container brings cmper 1, so the new data cannot overwrite
// it. It can only disappear if the document is cleared, and the same goes for the old text.
TEST_F(DocumentBody, TheDocumentIsEmptiedBeforeTheBlocksAreRead)
{
    OTHERBLOCK old{};
    old.words[0] = 99;
    SaveOtherRecord(kPlainOtherTag, 7, 0, &old);
    SaveText(2001, 1, "old verse");
    EXPECT_EQ(ReadBody(ContainerOf({{kBlockPlainOtherRuns, OtherRun(1, 10)}})), 0);
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 7), 0);
    EXPECT_FALSE(TextExists(2001, 1));
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 1), 1);
}

TEST_F(DocumentBody, BigEndianContainerIsReadInItsByteOrder)
{
    // Both the run and the file record are built big-endian, like the container around them,
    // because the lengths inside a block follow the same byte order as the block headers.
    const std::vector<uint8_t> bytes = ContainerOf(
        {{kBlockPlainOtherRuns, OtherRun(1, 10, true)}, {kBlockPresetFiles, FileRecord(9, "big", true)}}, true);
    EXPECT_EQ(ReadBody(bytes), 0);
    OTHERBLOCK record{};
    ASSERT_TRUE(LoadOtherRecord(kPlainOtherTag, 1, 0, &record, nullptr));
    // Words 10 to 15 were stored, so the last is 15. Read in the wrong order it would be 0x0F00.
    EXPECT_EQ(record.words[5], 15);
    EXPECT_EQ(CountPresets(), 1);
}

TEST_F(DocumentBody, EveryRecordFamilyAndFileBlockOfADocumentArrives)
{
    // The number in the opening command becomes the text's number, so this text is looked up as
    // tag 2001, number 2. The two commands around "abc" frame the text; what is stored ends with
    // "abc".
    const std::string text = "^verse(2)abc^end";
    const std::vector<uint8_t> bytes = ContainerOf({
        {kBlockWorksheet, ByteWriter().Text("<q>").bytes},
        {kBlockPlainOtherRuns, OtherRun(1, 10)},
        {kBlockPlainTexts, ByteWriter().Text(text).bytes},
        {kBlockGraphicFiles, Join({FileRecord(13, "PNGDATA"), SkippedRecord("x")})},
        {kBlockPresetFiles, Join({FileRecord(40, "one"), FileRecord(41, "two!")})},
    });
    EXPECT_EQ(ReadBody(bytes), 0);
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 1), 1);
    // Texts of older releases gain the font commands of their default font
    // in front of what they held.
    EXPECT_TRUE(std::string(GetTextData(2001, 2)).starts_with("^font(") && std::string(GetTextData(2001, 2)).ends_with("abc")) << GetTextData(2001, 2);
    EXPECT_STREQ(GetWorksheetDataText().GetText(), "<q>");
    EXPECT_EQ(CountGraphics(), 1);
    EXPECT_EQ(CountPresets(), 2);
}

TEST_F(DocumentBody, OpenDocumentFileReadsABinaryDocumentThroughTheBody)
{
    // One block of each record family, three of them empty. The open has to report success and
    // kind 1 without raising a message box, which the fixture's cleared log makes visible.
    WriteAll(ContainerOf({{kBlockPlainOtherRuns, OtherRun(3, 30)},
                          {kBlockPlainDetailRuns, {}},
                          {kBlockPlainTexts, {}},
                          {kBlockPlainEntries, {}}}));
    VELMARFILE file(path.c_str());
    int32_t kind = 0;
    EXPECT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, true), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 3), 1);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

// ---- Worksheet, graphic and preset blocks ----------------------------------------------

TEST_F(DocumentBody, WorksheetBlockStoresItsTextWhole)
{
    EXPECT_EQ(ReadBlockData(ByteWriter().Text("hello").bytes, &ReadWorksheetBlock), 0);
    EXPECT_STREQ(GetWorksheetDataText().GetText(), "hello");
    EXPECT_TRUE(DocumentHasWorksheetData());
    // No data: nothing is stored.
    GetDocumentList().ClearDocument(kDocument);
    // With a length of 0 the reader succeeds and stores nothing, so the document still counts as
    // having no worksheet data.
    EXPECT_EQ(ReadBlockData({}, &ReadWorksheetBlock), 0);
    EXPECT_FALSE(DocumentHasWorksheetData());
    EXPECT_STREQ(GetWorksheetDataText().GetText(), "");
}

// A graphic block alternates the two forms: a file record with its type, then a record without one
// that is passed over. The block may stop after either form. A negative length in either place
// ends the block with status 0, and whatever follows is ignored, as the record "after" shows.
TEST_F(DocumentBody, GraphicBlockKeepsEachFileWithItsKind)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        int32_t graphics;
    };
    const Case cases[] = {
        {"one first-form record and nothing else", FileRecord(13, "only"), 1},
        {"two pairs", Join({FileRecord(13, "first"), SkippedRecord("z"), FileRecord(14, "second"), SkippedRecord("")}),
         2},
        {"a negative length ends the block quietly",
         Join({FileRecord(13, "kept"), SkippedRecord("z"), ByteWriter().U16(13).U32(0xFFFFFFFF).bytes}), 1},
        {"a negative second length ends the block and keeps the file read",
         Join({FileRecord(13, "kept"), ByteWriter().U32(0xFFFFFFFF).bytes, FileRecord(14, "after")}), 1},
        {"an empty block", {}, 0},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        EXPECT_EQ(ReadBlockData(c.data, &ReadGraphicFilesBlock), 0) << c.what;
        EXPECT_EQ(CountGraphics(), c.graphics) << c.what;
    }
    GetDocumentList().ClearDocument(kDocument);
    ASSERT_EQ(ReadBlockData(Join({FileRecord(13, "first"), SkippedRecord("z"), FileRecord(14, "second")}),
                            &ReadGraphicFilesBlock),
              0);
    VELMARFILE kept;
    // Graphics are numbered from 1 in the order of the block, so number 2 is the second first-form
    // record; the skipped record between them takes no number.
    ASSERT_TRUE(LoadGraphicFile(2, &kept));
    EXPECT_EQ(kept.fileKind, 14);
    EXPECT_EQ(FileText(kept), "second");
}

TEST_F(DocumentBody, PresetBlockWithTwoRecordsAddsTwoPresets)
{
    EXPECT_EQ(ReadBlockData(Join({FileRecord(40, "alpha"), FileRecord(41, "beta")}), &ReadPresetFilesBlock), 0);
    EXPECT_EQ(CountPresets(), 2);
    std::vector<std::string> texts;
    VELMARFILE kept;
    for (uint16_t id = 0; NextPresetFile(&kept, &id);)
        texts.push_back(FileText(kept));
    // The walk goes by number, not by the order of the block. On a little-endian machine "alpha"
    // is numbered 0x6C61 and "beta" 0x6562, so "beta" comes first; sorting the texts leaves that
    // order out of the check.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"alpha", "beta"}));
}

// A preset's number is the first word of its bytes as they lie, whatever the
// container's byte order: what reading its kept file back gives, a lone byte
// for a one-byte record and 0 for an empty one.
TEST_F(DocumentBody, EachPresetIsNumberedByTheFirstWordItsFileStartsWith)
{
    // Opens a copy, so the kept file object itself stays closed. The word starts at 0 because a
    // one-byte file fills only its first byte; the other must stay zero for the number to match.
    const auto readBack = [](const VELMARFILE& kept) {
        VELMARFILE reader(kept);
        uint16_t word = 0;
        if (reader.Open(kFileOpenRead) == 0) {
            reader.Read(&word, int32_t(sizeof(word)));
            reader.Close();
        }
        return word;
    };
    // On a little-endian machine these are numbered 9, 0x0302 = 770 and 0x0105 = 261. The length
    // 16 takes in the closing zero of the literal.
    const std::string one("\x09", 1);
    const std::string two("\x02\x03", 2);
    const std::string longer("\x05\x01 and the rest", 16);
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        GetDocumentList().ClearDocument(kDocument);
        // Only the type and length of each record change with the byte order. The bytes behind
        // them are the same in both rounds, and so are the expected numbers.
        EXPECT_EQ(ReadBlockData(Join({FileRecord(40, longer, bigEndian), FileRecord(41, one, bigEndian),
                                      FileRecord(42, two, bigEndian)}),
                                &ReadPresetFilesBlock, bigEndian),
                  0);
        uint16_t expected[3];
        std::memcpy(&expected[0], longer.data(), 2);
        // Cleared first, since the copy below fills just one of the two bytes.
        expected[1] = 0;
        std::memcpy(&expected[1], one.data(), 1);
        std::memcpy(&expected[2], two.data(), 2);
        std::vector<uint16_t> ids;
        VELMARFILE kept;
        for (uint16_t id = 0; NextPresetFile(&kept, &id);) {
            ids.push_back(id);
            EXPECT_EQ(readBack(kept), id);
            EXPECT_EQ(kept.fileKind, id == expected[0] ? 40 : id == expected[1] ? 41 : 42);
        }
        // The numbers collected are compared unsorted, so this also requires the walk to go
        // upwards: 9, 261, 770, although the block holds them as 261, 9, 770.
        std::vector<uint16_t> want(std::begin(expected), std::end(expected));
        std::sort(want.begin(), want.end());
        EXPECT_EQ(ids, want);
    }
    // An empty record names no file and is numbered 0, which the walk from 0
    // never reaches.
    GetDocumentList().ClearDocument(kDocument);
    EXPECT_EQ(ReadBlockData(FileRecord(43, ""), &ReadPresetFilesBlock), 0);
    EXPECT_TRUE(PresetFileExists(0));
    VELMARFILE empty;
    ASSERT_TRUE(LoadPresetFile(0, &empty));
    EXPECT_EQ(empty.GetPathLength(), 0);
    EXPECT_EQ(empty.fileKind, 43);
    EXPECT_EQ(CountPresets(), 0);
}

TEST_F(DocumentBody, FileRecordLengthsBeyondTheBlockAreDamaged)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        int32_t (*reader)(VELMARFILE&, int32_t);
    };
    // Records whose length claims more bytes than the block holds.
    const std::vector<uint8_t> longGraphic = ByteWriter().U16(13).U32(6).Text("abcd").bytes;
    // The record claims 6 bytes and 5 are left, so it misses by a single byte.
    const std::vector<uint8_t> longPreset = ByteWriter().U16(40).U32(6).Text("abcde").bytes;
    // The huge length is the largest int32_t, so adding any position to it would overflow 32 bits.
    // The cut header has 4 of its 6 bytes, which is too few to give a length.
    const Case cases[] = {
        {"graphic bytes beyond the block", longGraphic, &ReadGraphicFilesBlock},
        {"skipped bytes beyond the block", Join({FileRecord(13, "a"), ByteWriter().U32(100).bytes}),
         &ReadGraphicFilesBlock},
        {"preset bytes beyond the block", longPreset, &ReadPresetFilesBlock},
        {"a huge preset length", ByteWriter().U16(40).U32(0x7FFFFFFF).bytes, &ReadPresetFilesBlock},
        {"a record header cut short", ByteWriter().U16(40).U16(0).bytes, &ReadPresetFilesBlock},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        EXPECT_EQ(ReadBlockData(c.data, c.reader), -23) << c.what;
        // A damaged preset must not be added in part. Graphics are not counted here, because the
        // second case reads a whole graphic before it meets the damage.
        EXPECT_EQ(CountPresets(), 0) << c.what;
    }
}

// ---- Temporary and kept files ------------------------------------------------------------

namespace {

// Global because the folder service below is a lambda without captures. The lambda reads it on
// every call, so a test can redirect later files by changing the string; the pointer it returns
// lasts only until the next change.
std::string g_keptFolder;

// The body read with a temporary folder of the test's own, so that the files
// it leaves there can be counted.
class KeptFiles : public DocumentBody {
protected:
    // mkdtemp replaces the six X characters in place, so the pattern string afterwards holds the
    // real folder name. The container file is written outside this folder and does not enter the
    // counts.
    void SetUp() override
    {
        DocumentBody::SetUp();
        std::string pattern = ::testing::TempDir() + "kept_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        g_keptFolder = pattern;
        VelmarFileServices services;
        services.tempFolder = [] { return g_keptFolder.c_str(); };
        SetVelmarFileServices(services);
    }
    // The base teardown comes first because it clears the document, whose kept files lie in this
    // folder. The default services return before the folder is removed, so that later tests are
    // not pointed at a missing one.
    void TearDown() override
    {
        DocumentBody::TearDown();
        SetVelmarFileServices(VelmarFileServices());
        std::filesystem::remove_all(g_keptFolder);
    }

    // Counts the entries directly in the folder, without going into subfolders.
    static int32_t FilesLeft()
    {
        int32_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(g_keptFolder))
            ++count;
        return count;
    }
};

// `count` empty records of the first form; with `secondForm`, each followed
// by an empty record of the second.
std::vector<uint8_t> EmptyRecords(int32_t count, bool secondForm)
{
    // A first-form record without bytes takes 6 bytes, and the second form adds 4. The type 13 is
    // used for presets as well.
    ByteWriter out;
    for (int32_t i = 0; i < count; ++i) {
        out.U16(13).U32(0);
        if (secondForm)
            out.U32(0);
    }
    return out.bytes;
}

}  // namespace

TEST_F(KeptFiles, EmptyGraphicsAndPresetsAreKeptWithoutAnyFile)
{
    const std::vector<uint8_t> bytes = ContainerOf({
        {kBlockGraphicFiles, EmptyRecords(400, true)},
        {kBlockPresetFiles, EmptyRecords(400, false)},
    });
    ASSERT_EQ(ReadBody(bytes), 0);
    // Each empty graphic keeps its number (the placed graphics after it name
    // theirs by the order of the block) and its kind, and names no file.
    EXPECT_EQ(CountGraphics(), 400);
    VELMARFILE last;
    ASSERT_TRUE(LoadGraphicFile(400, &last));
    EXPECT_EQ(last.GetPathLength(), 0);
    EXPECT_EQ(last.fileKind, 13);
    // Every empty preset is numbered 0: each replaces the one before.
    EXPECT_TRUE(PresetFileExists(0));
    // All 800 records are empty, so a file made for any of them would be left here, either after
    // the read or after the document is cleared.
    EXPECT_EQ(FilesLeft(), 0);
    GetDocumentList().ClearDocument(kDocument);
    EXPECT_EQ(FilesLeft(), 0);
}

// Graphic records with bytes, `count` of them, each followed by an empty
// record of the second form.
std::vector<uint8_t> GraphicRecords(int32_t count)
{
    std::vector<std::vector<uint8_t>> records;
    for (int32_t i = 0; i < count; ++i) {
        records.push_back(FileRecord(13, "picture " + std::to_string(i)));
        records.push_back(SkippedRecord(""));
    }
    return Join(records);
}

TEST_F(KeptFiles, GraphicsWithBytesEachKeepOneFileUntilTheDocumentCloses)
{
    const std::vector<uint8_t> bytes =
        ContainerOf({{kBlockGraphicFiles, GraphicRecords(3)}, {kBlockPresetFiles, FileRecord(40, "preset")}});
    // The second round starts from a document whose files have just been deleted, and has to give
    // the same counts.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(ReadBody(bytes), 0);
        EXPECT_EQ(CountGraphics(), 3);
        // Three graphics and one preset have bytes. The skipped records are empty and add no file.
        EXPECT_EQ(FilesLeft(), 3 + 1);
        GetDocumentList().ClearDocument(kDocument);
        EXPECT_EQ(FilesLeft(), 0);
    }
}

TEST_F(KeptFiles, ReadingAgainIntoTheDocumentDeletesTheFilesItHeld)
{
    const std::vector<uint8_t> bytes = ContainerOf({{kBlockGraphicFiles, GraphicRecords(3)}});
    ASSERT_EQ(ReadBody(bytes), 0);
    VELMARFILE first;
    ASSERT_TRUE(LoadGraphicFile(1, &first));
    ASSERT_EQ(ReadBody(bytes), 0);
    EXPECT_EQ(CountGraphics(), 3);
    // Three files rather than six: the second read clears the document first, and the files of the
    // first read go with it. Graphic 1 must then name a file that exists.
    EXPECT_EQ(FilesLeft(), 3);
    VELMARFILE again;
    ASSERT_TRUE(LoadGraphicFile(1, &again));
    EXPECT_TRUE(again.Exists());
}

TEST_F(KeptFiles, FileRecordsThatCannotBeKeptAreReportedAndThoseBeforeStay)
{
    // Without a current document nothing can be kept.
    CurrentDocumentNumber = 0;
    // The bytes themselves are sound, so the failure comes from storing. Both readers must pass it
    // on instead of counting the record as read.
    EXPECT_EQ(ReadBlockData(FileRecord(13, "lost"), &ReadGraphicFilesBlock), kKeptFileNotStored);
    EXPECT_EQ(ReadBlockData(FileRecord(40, "lost"), &ReadPresetFilesBlock), kKeptFileNotStored);
    CurrentDocumentNumber = kDocument;
    // Whatever was written before the store failed must not stay behind, since no document would
    // ever delete it.
    EXPECT_EQ(FilesLeft(), 0);

    // Without a temporary folder no record can be written.
    const std::string folder = g_keptFolder;
    // The folder service now returns a path that does not exist. The container can still be
    // written because it lies elsewhere, so the open error comes from the file meant for the
    // record.
    g_keptFolder += "/missing";
    EXPECT_EQ(ReadBlockData(Join({FileRecord(13, "a"), SkippedRecord("")}), &ReadGraphicFilesBlock),
              kFileErrorOpen);
    EXPECT_EQ(ReadBlockData(FileRecord(40, "a"), &ReadPresetFilesBlock), kFileErrorOpen);
    EXPECT_EQ(CountGraphics(), 0);
    // Restored before the next read, which needs to write a file, and before teardown, which
    // removes the folder by this name.
    g_keptFolder = folder;

    // A second record cut short after a whole graphic: the graphic stays and
    // the damage is reported.
    EXPECT_EQ(ReadBlockData(Join({FileRecord(13, "whole"), ByteWriter().U16(0).bytes}), &ReadGraphicFilesBlock),
              -23);
    // After the whole record only 2 of the 4 bytes of the next length are there. The error does
    // not undo the graphic already stored, so a caller that sees -23 may still hold part of the
    // block.
    EXPECT_EQ(CountGraphics(), 1);
}

}  // namespace document_body_test
