// Writing the current document as a binary container: the header, the order
// and framing of the blocks, the record sections as zlib streams with their
// CRC-32, the caret form of texts, the kept graphic and preset files, the
// removal of unused graphic files, and failures that leave the target alone.
#include "velmar/docfile/binary_document_writer.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "support/container_blocks.h"
#include "support/file_size_limit.h"
#include "support/private_mounts.h"
#include "velmar/util/app_globals.h"
#include "velmar/db/caret_text_block.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/util/velmarfile.h"

namespace document_writer_test {

namespace {

using Bytes = std::vector<uint8_t>;
using document_fixture::Words;

// Container words are stored low byte first, so the result doesn't depend on the host's byte
// order. The bytes 0x1A, 0 give 26. The caller must have two bytes at `at`.
uint16_t Get16(const uint8_t* at)
{
    return uint16_t(at[0] | (at[1] << 8));
}

// Each byte is widened to uint32_t before its shift. Left as a byte it would be promoted to a
// signed int, and a top byte of 0x80 or more would reach the sign bit.
uint32_t Get32(const uint8_t* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

using FileBlock = ContainerBlock;

// The blocks after the header, as a reader walks them; every one fits and the
// chain ends with the file.
std::vector<FileBlock> BlocksOf(const Bytes& file)
{
    size_t end = 0;
    std::vector<FileBlock> blocks = ContainerBlocksOf(file, &end);
    // EXPECT is used instead of ASSERT because gtest's ASSERT macros return without a value and so
    // don't compile in a function that returns one. The same holds for the other helpers that
    // return something.
    EXPECT_EQ(end, file.size()) << "the chain ends with the file";
    return blocks;
}

// The pointer leads into the vector that was passed in, so that vector has to outlive it. The
// tests that read the block keep the vector in a local. The first block of the type wins, and null
// means there is none.
const FileBlock* FindBlock(const std::vector<FileBlock>& blocks, uint16_t type)
{
    for (const FileBlock& block : blocks)
        if (block.type == type)
            return &block;
    return nullptr;
}

// Files named after the target but for a suffix: what a save left beside it.
void ExpectNothingLeftBeside(const std::string& path)
{
    const std::filesystem::path written(path);
    for (const auto& entry : std::filesystem::directory_iterator(written.parent_path())) {
        const std::string name = entry.path().filename().string();
        // rfind with start position 0 can only match at the beginning, so this asks whether the
        // name starts with the target's full name. Test files made with PathWithExtension drop the
        // target's extension and so don't count as leftovers.
        EXPECT_FALSE(name != written.filename().string() && name.rfind(written.filename().string(), 0) == 0)
            << name << " was left beside the file";
    }
}

// The uncompressed bytes of a zlib section, after checking its CRC word.
Bytes Inflated(const FileBlock& block)
{
    // A section without content is a bare block header with neither CRC word nor zlib stream, so
    // there is nothing to inflate and an empty result is right.
    if (block.data.empty())
        return {};
    // After a failed EXPECT the code runs on, hence the separate return below. Without it, size()
    // - 4 would wrap to a huge count for a block of one to three bytes.
    EXPECT_GE(block.data.size(), 4u);
    if (block.data.size() < 4)
        return {};
    // Zeroing the struct leaves the allocator pointers null, which makes zlib use its own
    // allocation functions. inflateInit reads them, so they must be set before the call.
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    Bytes out;
    uint8_t chunk[4096];
    // The stream starts behind the 4-byte CRC word. The const_cast is needed because zlib declares
    // next_in without const by default; inflate only reads from it.
    stream.next_in = const_cast<uint8_t*>(block.data.data() + 4);
    stream.avail_in = uInt(block.data.size() - 4);
    int result = Z_OK;
    // inflate answers Z_OK as long as it makes progress. A truncated stream ends the loop too:
    // with no input left and nothing more to give it returns Z_BUF_ERROR, and the check for
    // Z_STREAM_END below reports that.
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out holds what inflate left unused, so the filled part is the chunk size less
        // that. The last round usually fills only part of the chunk.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    EXPECT_EQ(result, Z_STREAM_END) << "block " << block.type << " holds one whole stream";
    EXPECT_EQ(Get32(block.data.data()), uint32_t(crc32(0, out.data(), uInt(out.size()))))
        << "block " << block.type << " carries the CRC-32 of its uncompressed bytes";
    return out;
}

std::string Text(const Bytes& bytes)
{
    // Built from a range and not from a C string, so a zero byte in the section would stay in the
    // result and show up in the comparison.
    return std::string(bytes.begin(), bytes.end());
}

// A run's data and then its mask, each a length word and that many bytes,
// from `at`; where the next run starts.
size_t TakeDataAndMask(const Bytes& section, size_t at, Bytes& data, Bytes& mask)
{
    // Data comes before the mask, and a length of 0 leaves that part empty. Example for an other
    // run at 0 with 24 data bytes and no mask: the key ends at 6, the data fills 10 to 33, the
    // mask's length word stands at 34, and the next run starts at 38.
    for (Bytes* part : {&data, &mask}) {
        const uint32_t length = Get32(&section[at]);
        at += 4;
        part->assign(section.begin() + long(at), section.begin() + long(at + length));
        at += length;
    }
    return at;
}

// One run of the other-record section. The members stand in the order of the key words in the
// file, which the brace initialisation in OtherRunsOf relies on. `data` may hold several 12-byte
// incidents in a row, the first of them numbered `incident`.
struct OtherRun {
    uint16_t tag, cmper, incident;
    Bytes data, mask;
};

std::vector<OtherRun> OtherRunsOf(const Bytes& section)
{
    std::vector<OtherRun> runs;
    size_t at = 0;
    // Ten bytes are the three key words and the first length word, the least needed to begin a
    // run. Fewer bytes than that at the end stop the loop and are reported by the check that `at`
    // reached the section's size.
    while (at + 10 <= section.size()) {
        OtherRun run{Get16(&section[at]), Get16(&section[at + 2]), Get16(&section[at + 4]), {}, {}};
        at = TakeDataAndMask(section, at + 6, run.data, run.mask);
        runs.push_back(run);
    }
    EXPECT_EQ(at, section.size());
    return runs;
}

// One run of the detail-record section. It differs from an other run in having two comparison
// words in its key, and its incidents are 10 bytes each instead of 12.
struct DetailRun {
    uint16_t tag, cmp1, cmp2, incident;
    Bytes data, mask;
};

std::vector<DetailRun> DetailRunsOf(const Bytes& section)
{
    std::vector<DetailRun> runs;
    size_t at = 0;
    // The key is one word longer than an other run's, so a run needs 8 key bytes and a 4-byte
    // length word to begin, and its data length stands at offset 8.
    while (at + 12 <= section.size()) {
        DetailRun run{Get16(&section[at]), Get16(&section[at + 2]), Get16(&section[at + 4]),
                      Get16(&section[at + 6]), {}, {}};
        at = TakeDataAndMask(section, at + 8, run.data, run.mask);
        runs.push_back(run);
    }
    EXPECT_EQ(at, section.size());
    return runs;
}

// Document 1 of the program's table and list, empty and current, in the
// score, recording undo, with a temporary file for the container.
class DocumentWriter : public document_fixture::FreshDocumentsTest {
protected:
    // The document written into the test's file; the file's bytes.
    Bytes Write(int32_t expectedStatus = 0)
    {
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenReadWrite), 0);
        EXPECT_EQ(WriteBinaryDocument(file, "test"), expectedStatus);
        // The file is closed before it is read back, because ReadBytes opens it again through a
        // stream of its own.
        file.Close();
        return ReadBytes(path);
    }
    static Bytes ReadBytes(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        // istreambuf_iterator hands over raw characters and skips no white space, which a binary
        // file needs. A file that can't be opened gives an empty result, so comparing it with
        // known content fails.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A file of its own holding the bytes, for the document to keep a copy of.
    std::string SourceFile(const std::string& name, const Bytes& bytes)
    {
        // PathWithExtension puts "_" and the name in place of the test path's extension, so each
        // source file lies beside the container under a name of its own.
        const std::string file = PathWithExtension("_" + name);
        WriteBytes(file, bytes);
        return file;
    }
    uint16_t AddGraphic(const std::string& name, const Bytes& bytes, int32_t kind)
    {
        VELMARFILE source(SourceFile(name, bytes).c_str());
        // The kind has to be set before the file is added: it is kept with the file and comes out
        // again as the type word of its record in the graphics block. The returned number counts
        // from 1.
        source.fileKind = kind;
        return AddGraphicFileToDocument(&source, false);
    }
    // A placed graphic showing kept file `id`: on a page (other record 188)
    // or in a staff measure (detail record 1053).
    static void PlacePageGraphic(uint16_t page, uint16_t id)
    {
        // Three incidents of 12 bytes. Offset 34 is the last word of the third one, byte 10 of
        // incident 2, which is where OtherGraphicFile looks for the number.
        Bytes record(36, 0);
        record[34] = uint8_t(id);
        record[35] = uint8_t(id >> 8);
        ASSERT_TRUE(SaveOtherRecords(188, page, 0, 3, record.data()));
    }
    static void PlaceShapeGraphic(uint16_t shape, uint16_t id)
    {
        // The same 36-byte layout as a page graphic, stored under tag 216, so OtherGraphicFile
        // reads both kinds.
        Bytes record(36, 0);
        record[34] = uint8_t(id);
        record[35] = uint8_t(id >> 8);
        ASSERT_TRUE(SaveOtherRecords(216, shape, 0, 3, record.data()));
    }
    static void PlaceMeasureGraphic(uint16_t staff, uint16_t measure, uint16_t id)
    {
        // Detail incidents are 10 bytes, so this record takes four of them. Offset 34 falls in
        // incident 3 at byte 4, the place MeasureGraphicFile reads.
        Bytes record(40, 0);
        record[34] = uint8_t(id);
        record[35] = uint8_t(id >> 8);
        ASSERT_TRUE(SaveDetailRecords(1053, staff, measure, 0, 4, record.data()));
    }
    static uint16_t OtherGraphicFile(uint16_t tag, uint16_t cmper)
    {
        // Only incident 2 is loaded, since bytes 10 and 11 of it hold the file number: 2 * 12 + 10
        // is offset 34 of the whole record.
        Bytes record(12, 0);
        LoadOtherRecord(tag, cmper, 2, record.data(), nullptr);
        return Get16(&record[10]);
    }
    static uint16_t PageGraphicFile(uint16_t page) { return OtherGraphicFile(188, page); }
    static uint16_t MeasureGraphicFile(uint16_t staff, uint16_t measure)
    {
        // Incident 3 starts at byte 30 of the whole record, so the number at offset 34 is found at
        // byte 4 here.
        Bytes record(10, 0);
        LoadDetailRecord(1053, staff, measure, 3, record.data(), nullptr);
        return Get16(&record[4]);
    }
    static Bytes KeptGraphicBytes(uint16_t id)
    {
        // The kept copy is read through the path that LoadGraphicFile fills in. An empty result
        // can mean a missing file as well as an empty one, so tests that care about absence ask
        // GraphicFileExists.
        VELMARFILE kept;
        if (!LoadGraphicFile(id, &kept))
            return {};
        return ReadBytes(kept.GetPath());
    }
    static int32_t CountHistory()
    {
        // The walk passes 0 to get the first transaction and each number to get the one after it;
        // 0 as the answer ends it. Tests compare counts from before and after an action, so what
        // the setup recorded doesn't matter.
        int32_t count = 0;
        for (uint32_t n = GetNextUndoTransactionNumber(0, 1); n != 0; n = GetNextUndoTransactionNumber(n, 1))
            ++count;
        return count;
    }
};

TEST_F(DocumentWriter, EmptyDocumentIsAStampedHeaderAndSixEmptyBlocks)
{
    const Bytes file = Write();
    // The header takes 512 bytes and each of the six empty blocks is 6 bytes long, which makes
    // 548. The size is asserted because the reads below index into the file directly.
    ASSERT_EQ(file.size(), 512u + 6 * 6);
    EXPECT_STREQ(reinterpret_cast<const char*>(file.data()), "VELMAR BINARY FILE");
    // The word at 96 equals the offset at which the first block begins.
    EXPECT_EQ(Get16(&file[96]), 512);
    // Only the two lowest bits are looked at: bit 1 must be set and bit 0 clear. The other bits of
    // the byte are left unchecked.
    EXPECT_EQ(file[98] & 0x03, 0x02) << "little-endian and stamped";
    // Offset 140 is where the second stamp, stamps[1] of the stored header, lies in the file. It
    // is 38 bytes long, so the reads up to offset 22 and 4 bytes further stay inside it.
    const uint8_t* lastSave = &file[140];
    EXPECT_EQ(Get32(lastSave + 6), 0x1000021Eu);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lastSave + 10), 3), "STV");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lastSave + 14), 3), "WIN");
    EXPECT_EQ(Get32(lastSave + 18), 0x10000402u);
    EXPECT_EQ(Get32(lastSave + 22), 0x1000021Eu);
    EXPECT_NE(lastSave[1], 0) << "the last-save stamp is dated";

    // Other runs, detail runs, entries, texts, graphic files, presets: each a
    // bare block header, without a CRC field, and no end block.
    const Bytes blocks(file.begin() + 512, file.end());
    // Each group of six is a type word and a 32-bit length that counts the block header itself, so
    // an empty block has length 6. The types are 26, 27, 22, 23, 19 and 29 in this order.
    const Bytes expected = {0x1A, 0, 6, 0, 0, 0, 0x1B, 0, 6, 0, 0, 0, 0x16, 0, 6, 0, 0, 0,
                            0x17, 0, 6, 0, 0, 0, 0x13, 0, 6, 0, 0, 0, 0x1D, 0, 6, 0, 0, 0};
    EXPECT_EQ(blocks, expected);
}

TEST_F(DocumentWriter, RenewedHeaderIsStoredInTheDocumentWithoutJoiningAnOpenEdit)
{
    DocumentFileHeader before;
    before.LoadFromDocument();
    // With the stamp emptied beforehand, a version found in it later can only have come from the
    // save.
    before.stamps[1].Clear();
    before.SetDescription("kept with the header");
    before.SaveToDocument();
    // Counted after the header was stored, so a step recorded by that store would not disturb the
    // comparison below.
    const int32_t historyBefore = CountHistory();

    // The save runs inside an open edit. If storing the renewed header were recorded, it would
    // land in this edit, EndUndoEdit would keep it, and the count would be one higher.
    ASSERT_NE(StartUndoEdit(0, 0, 0, nullptr, 0, "edit"), 0u);
    const Bytes file = Write();
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOn) << "the recording state is put back";
    EndUndoEdit(0, 0);
    EXPECT_EQ(CountHistory(), historyBefore) << "the edit recorded nothing and was dropped";

    DocumentFileHeader stored;
    // Loaded into a fresh object, so the values come from the document's record and not from
    // `before`.
    stored.LoadFromDocument();
    EXPECT_EQ(stored.stamps[1].fileVersion, 0x1000021Eu);
    EXPECT_STREQ(stored.GetDescription(), "kept with the header");
    ASSERT_GE(file.size(), 512u);
    // The description starts at offset 376 of the file header and is read up to its terminating
    // zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[376])), "kept with the header");
    // The stamp is dated at save time. Comparing all 38 bytes shows that file and record received
    // the same stamp and not two made one after the other.
    EXPECT_EQ(std::memcmp(&file[140], &stored.stamps[1], 38), 0) << "the file and the record carry one stamp";
}

TEST_F(DocumentWriter, OtherRunsCarryEveryCmperButTheRecordsThatNeverLiveInFiles)
{
    // Twelve words are 24 bytes, two incidents of an other record. `b` is a single incident of 12
    // bytes.
    const Bytes a = Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const Bytes b = Words({0x3031, 0, 0, 0, 0, 0x7FFF});
    ASSERT_TRUE(SaveOtherRecords(40, 1, 0, 2, a.data()));
    // Number 2 is left out on purpose: the writer must step over the gap from 1 to 3.
    ASSERT_TRUE(SaveOtherRecord(40, 3, 0, b.data()));
    ASSERT_TRUE(SaveOtherRecord(300, 7, 0, b.data()));
    // These tags are saved like ordinary records and succeed, so their absence from the section is
    // the writer's doing.
    for (const uint16_t workingTag : {5, 14, 287, 296})
        ASSERT_TRUE(SaveOtherRecord(workingTag, 1, 0, b.data())) << workingTag;

    const std::vector<FileBlock> blocks = BlocksOf(Write());
    const FileBlock* others = FindBlock(blocks, 26);
    ASSERT_NE(others, nullptr);
    const std::vector<OtherRun> runs = OtherRunsOf(Inflated(*others));
    ASSERT_EQ(runs.size(), 3u) << "working tags and the header record (157) stay out";
    // Runs come out by ascending tag and, within a tag, by ascending cmper: (40, 1), (40, 3),
    // (300, 7).
    EXPECT_EQ(runs[0].tag, 40);
    EXPECT_EQ(runs[0].cmper, 1);
    EXPECT_EQ(runs[0].incident, 0);
    EXPECT_EQ(runs[0].data, a) << "both incidents in one run";
    EXPECT_TRUE(runs[0].mask.empty());
    EXPECT_EQ(runs[1].tag, 40);
    EXPECT_EQ(runs[1].cmper, 3);
    EXPECT_EQ(runs[1].data, b);
    EXPECT_EQ(runs[2].tag, 300);
    EXPECT_EQ(runs[2].cmper, 7);
    EXPECT_EQ(runs[2].data, b);
}

TEST_F(DocumentWriter, MeasureSpecGoesOutAsWholeIncidentsAndTheNextTagFollowsWhole)
{
    MeasSpecData record{};
    Bytes raw(sizeof(MeasSpecData));
    // The bytes run upward from 0x40 and none of them is zero, so the zero padding behind the
    // record can be told apart from its content.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8_t(0x40 + i);
    std::memcpy(static_cast<void*>(&record), raw.data(), raw.size());
    ASSERT_NE(GetDocumentList().GetMeasSpecListMgr(), nullptr);
    // The measure is added through the list manager and not as an other record, yet the writer has
    // to put it out as a run of tag 176 with the measure number as cmper.
    GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
    // The tag after the measure specs starts its walk from its own first cmper.
    const Bytes assignment = Words({5, 0, 0, 0, 0, 0});
    ASSERT_TRUE(SaveOtherRecord(177, 1, 0, assignment.data()));

    const std::vector<FileBlock> blocks = BlocksOf(Write());
    const std::vector<OtherRun> runs = OtherRunsOf(Inflated(*FindBlock(blocks, 26)));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].tag, 176);
    EXPECT_EQ(runs[0].cmper, 1) << "measure 1";
    ASSERT_EQ(runs[0].data.size(), 36u) << "a length of whole 12-byte incidents";
    EXPECT_EQ(Bytes(runs[0].data.begin(), runs[0].data.begin() + long(raw.size())), raw);
    // Whatever the 36 bytes have left after the record must be zero, which rules out stray memory
    // behind the struct reaching the file.
    EXPECT_EQ(Bytes(runs[0].data.begin() + long(raw.size()), runs[0].data.end()), Bytes(36 - raw.size(), 0));
    // If the writer carried its position over from the measure specs, cmper 1 of tag 177 would be
    // passed over, and this run would be missing.
    EXPECT_EQ(runs[1].tag, 177);
    EXPECT_EQ(runs[1].cmper, 1);
    EXPECT_EQ(runs[1].data, assignment);
}

TEST_F(DocumentWriter, DetailRunsCarryEveryPairButTheWorkingTags)
{
    // Ten words are 20 bytes, two detail incidents of 10 bytes each. The single-record saves below
    // take just the first 10 of them.
    const Bytes two = Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_TRUE(SaveDetailRecords(1010, 2, 3, 0, 2, two.data()));
    ASSERT_TRUE(SaveDetailRecord(1010, 4, 1, 0, two.data()));
    // Tag 1003 lies in the range 1001 to 1006 that is kept out of files; the run count below shows
    // it.
    ASSERT_TRUE(SaveDetailRecord(1003, 1, 1, 0, two.data()));

    const std::vector<FileBlock> blocks = BlocksOf(Write());
    const FileBlock* details = FindBlock(blocks, 27);
    ASSERT_NE(details, nullptr);
    const std::vector<DetailRun> runs = DetailRunsOf(Inflated(*details));
    ASSERT_EQ(runs.size(), 2u) << "tags 1001 to 1006 stay out";
    EXPECT_EQ(runs[0].tag, 1010);
    EXPECT_EQ(runs[0].cmp1, 2);
    EXPECT_EQ(runs[0].cmp2, 3);
    EXPECT_EQ(runs[0].incident, 0);
    EXPECT_EQ(runs[0].data, two);
    EXPECT_TRUE(runs[0].mask.empty());
    // Pairs are written by ascending first number, so (2, 3) comes before (4, 1) although its
    // second number is larger.
    EXPECT_EQ(runs[1].cmp1, 4);
    EXPECT_EQ(runs[1].cmp2, 1);
    EXPECT_EQ(runs[1].data, Bytes(two.begin(), two.begin() + 10));
}

TEST_F(DocumentWriter, EntryBecomesOneItemPerBlockOfNotes)
{
    struct Case {
        int16_t notes;
        size_t items;
    };
    // Block 0 holds two notes and each later block five. Two notes fit in one item, 3 to 7 need
    // two (2 + 5), and 8 to 12 need three (2 + 5 + 5). An entry without notes still takes one
    // item.
    const Case cases[] = {{0, 1}, {2, 1}, {3, 2}, {7, 2}, {8, 3}, {12, 3}};
    for (const Case& c : cases) {
        // The document is emptied for each case, so the section holds just this case's entry and
        // its items start at offset 0.
        GetDocumentList().ClearDocument(1);
        ENTRYREC entry;
        entry.flags = kEntryValid;
        entry.notatedDuration = 1024;
        entry.noteCount = c.notes;
        // Notes get the values 0x10, 0x20, 0x30 and so on, which lets a note be recognised by its
        // value alone once it is in the file.
        for (int16_t i = 0; i < c.notes; ++i)
            entry.notes[i] = ENOTE{uint16_t(0x10 * (i + 1)), kNoteInUse | (uint32_t(i + 1) << 16)};
        // Number 0 asks for a new entry, and the number it was given is returned. Every item of
        // the entry has to carry it.
        const int32_t number = StoreEntry(0, &entry);
        ASSERT_GT(number, 0);

        const std::vector<FileBlock> blocks = BlocksOf(Write());
        const FileBlock* entries = FindBlock(blocks, 22);
        ASSERT_NE(entries, nullptr);
        const Bytes items = Inflated(*entries);
        ASSERT_EQ(items.size(), c.items * 38) << c.notes << " notes";
        for (size_t i = 0; i < c.items; ++i) {
            EXPECT_EQ(int32_t(Get32(&items[i * 38])), number);
            EXPECT_EQ(Get16(&items[i * 38 + 4]), i) << "block index";
        }
        // An item is 38 bytes: a 4-byte entry number, a 2-byte block index, then the content from
        // byte 6. In block 0 the note count stands 18 bytes into the content, at byte 24.
        EXPECT_EQ(Get16(&items[6 + 18]), c.notes) << "block 0 carries the note count";
        if (c.notes >= 3) {
            // Item 1 starts at 38 and its content at 44. Its first note is notes[2], whose value
            // is 0x10 * 3 = 0x30.
            EXPECT_EQ(Get16(&items[38 + 6]), 0x30) << "block 1 begins with note 3";
        }
    }
}

// Sections of several pieces each (and an empty one) come out of the side by
// side compression with the bytes of the section-by-section write.
TEST_F(DocumentWriter, SectionsCompressedSideBySideAreTheBytesOfTheSerialWrite)
{
    // The thousands of saves below need no undo steps, so recording is switched off before the
    // document is filled.
    UndoRecordingState = kUndoRecordingDisabled;
    // A fixed seed gives the same document on each run, so a difference between the two writes can
    // be reproduced. Unsigned arithmetic wraps, so the generator has no overflow to worry about.
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (uint16_t cmper = 1; cmper <= 3000; ++cmper) {
        Bytes record(36);
        // The top bits of the generator are used because its low bits repeat after short periods.
        // The mask leaves 16 possible values per byte, so the data compresses, but not down to
        // almost nothing.
        for (uint8_t& byte : record)
            byte = uint8_t(next() >> 24 & 0x0F);
        ASSERT_TRUE(SaveOtherRecords(40, cmper, 0, 3, record.data()));
    }
    for (uint16_t pair = 1; pair <= 6000; ++pair) {
        Bytes record(20);
        for (uint8_t& byte : record)
            byte = uint8_t(next() >> 24 & 0x07);
        // The first number goes round through 1 to 40 while the second is the loop counter itself,
        // so no pair occurs twice and none overwrites another.
        ASSERT_TRUE(SaveDetailRecords(1010, uint16_t(pair % 40 + 1), pair, 0, 2, record.data()));
    }
    for (int32_t n = 0; n < 9000; ++n) {
        ENTRYREC entry;
        entry.flags = kEntryValid | (next() >> 20);
        // The durations cycle through 256, 512, 1024 and 2048, and the note counts through 1 to 5.
        // Entries of one item (up to two notes) and of two items therefore alternate in the
        // section.
        entry.notatedDuration = int16_t(256 << (n % 4));
        entry.noteCount = int16_t(1 + n % 5);
        for (int16_t i = 0; i < entry.noteCount; ++i)
            entry.notes[i] = ENOTE{uint16_t(next() >> 20), kNoteInUse | (uint32_t(i + 1) << 16)};
        ASSERT_GT(StoreEntry(0, &entry), 0);
    }

    struct Case {
        const char* what;
        bool texts;
    };
    // The order of the cases matters: the texts saved for the second stay in the document, so the
    // case without texts has to run first.
    const Case cases[] = {{"without texts: an empty last section", false}, {"with texts", true}};
    for (const Case& c : cases) {
        if (c.texts)
            for (uint16_t number = 1; number <= 400; ++number)
                SaveText(kTextTagBlock, number, ("^font(Times,4096)text " + std::to_string(next())).c_str());
        // Writes the record sections into a file of their own, with no document header in front.
        // Both ways read the same unchanged document, so the two files may be compared whole.
        auto sections = [&](bool sideBySide) {
            const std::string file = PathWithExtension(sideBySide ? "_side.bin" : "_serial.bin");
            VELMARFILE out(file.c_str());
            EXPECT_EQ(out.Open(kFileOpenReadWrite), 0);
            DocumentWriteProgress progress;
            int32_t status = 0;
            if (sideBySide) {
                status = WriteRecordSections(out, progress);
            } else {
                // The four sections in the order in which they follow in a container: other runs,
                // detail runs, entries, texts. The first failing status stops the chain and is the
                // one reported.
                status = WriteOtherRunSection(out, progress);
                if (status == 0)
                    status = WriteDetailRunSection(out, progress);
                if (status == 0)
                    status = WriteEntrySection(out, progress);
                if (status == 0)
                    status = WriteTextSection(out, progress);
            }
            EXPECT_EQ(status, 0) << c.what;
            EXPECT_EQ(out.Close(), 0);
            return ReadBytes(file);
        };
        const Bytes serial = sections(false);
        // Guards the test itself. If the document shrank until its sections fitted into single
        // pieces, the comparison below would still pass but would no longer exercise the joining
        // of pieces.
        EXPECT_GT(serial.size(), size_t(3 * kSectionIoChunkSize / 4)) << "sections of several pieces";
        // Compared with == inside EXPECT_TRUE, so a mismatch prints the case and not the contents
        // of the files.
        EXPECT_TRUE(sections(true) == serial) << c.what;
    }
}

TEST_F(DocumentWriter, TextsAreWrittenKindByKindInCaretForm)
{
    struct StoredText {
        uint16_t tag, number;
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<StoredText> texts;
        const char* section;
    };
    // The second case stores its texts out of order, with verse 10 before verse 1, so the expected
    // order can only come from the writer. A stored "^^x" goes out unchanged, and an empty text
    // leaves no opening tag or ^end behind.
    const Case cases[] = {
        {"a verse", {{kTextTagVerse, 2, "abc"}}, "^verse(2)abc^end"},
        {"kinds in the written order, numbers ascending",
         {{kTextTagFileInfo, 3, "f"},
          {kTextTagVerse, 10, "v10"},
          {kTextTagVerse, 1, "v1"},
          {kTextTagBlock, 4, "b"},
          {kTextTagExpression, 1, "e"},
          {kTextTagChorus, 1, "c"},
          {kTextTagSection, 2, "s"},
          {kTextTagSmartShape, 5, "^^x"}},
         "^block(4)b^end^verse(1)v1^end^verse(10)v10^end^chorus(1)c^end^section(2)s^end"
         "^smartshape(5)^^x^end^expression(1)e^end^fileInfo(3)f^end"},
        {"a text without data emits nothing", {{kTextTagChorus, 1, ""}, {kTextTagChorus, 2, "x"}},
         "^chorus(2)x^end"},
    };
    for (const Case& c : cases) {
        // Texts of the case before would otherwise appear in this section as well.
        GetDocumentList().ClearDocument(1);
        for (const StoredText& text : c.texts)
            SaveText(text.tag, text.number, text.text);
        const std::vector<FileBlock> blocks = BlocksOf(Write());
        const FileBlock* texts = FindBlock(blocks, 23);
        ASSERT_NE(texts, nullptr);
        EXPECT_EQ(Text(Inflated(*texts)), c.section) << c.what;
    }
}

TEST_F(DocumentWriter, FormatTextTagWritesKindsWithNumbersAndEndCodesAlone)
{
    struct Case {
        uint16_t code;
        int32_t number;
        int32_t size;
        const char* text;  // null: nothing written
    };
    // Twenty bytes is the accepted size and 19 is refused, although "^verse(2)" needs only 10 with
    // its terminator: the room is judged by a fixed size and not by the result. The longest form
    // here with a five-digit number, "^smartshape(65535)", takes 19. ^end ignores the number it is
    // given, and an unknown code writes nothing even with room.
    const Case cases[] = {
        {kTextTagVerse, 2, 20, "^verse(2)"},
        {kTextTagChorus, 11, 20, "^chorus(11)"},
        {kTextTagSection, 1, 20, "^section(1)"},
        {kTextTagBlock, 65535, 20, "^block(65535)"},
        {kTextTagSmartShape, 7, 20, "^smartshape(7)"},
        {kTextTagExpression, 3, 20, "^expression(3)"},
        {kTextTagFileInfo, 4, 20, "^fileInfo(4)"},
        {kCaretCodeEnd, 9, 20, "^end"},
        {kCaretCodeLyrics, 0, 20, "^lyrics"},
        {kCaretCodeText, 0, 20, "^text"},
        {kTextTagVerse, 2, 19, nullptr},
        {2008, 1, 40, nullptr},
    };
    for (const Case& c : cases) {
        char buffer[40];
        // Filled with a character that no tag contains, so a buffer that was written to can be
        // told from one left alone. The buffer is 40 bytes whatever size the case states.
        std::memset(buffer, '#', sizeof buffer);
        const int32_t length = FormatTextTag(buffer, c.size, c.code, c.number);
        if (c.text == nullptr) {
            EXPECT_EQ(length, 0) << c.code;
            EXPECT_EQ(buffer[0], '#') << "the buffer is left alone";
        } else {
            EXPECT_STREQ(buffer, c.text);
            EXPECT_EQ(length, int32_t(std::strlen(c.text)));
        }
    }
    // A null buffer is answered with length 0, like a buffer that is too small.
    EXPECT_EQ(FormatTextTag(nullptr, 40, kTextTagVerse, 1), 0);
}

TEST_F(DocumentWriter, WorksheetTextIsTheFirstBlockWhenTheDocumentHasOne)
{
    SaveOtherString(297, 1, 0, "sheet");
    const std::vector<FileBlock> blocks = BlocksOf(Write());
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].type, 28);
    // The length is the 6-byte block header plus the five characters. The text stands there
    // plainly, with no CRC word and no compression.
    EXPECT_EQ(blocks[0].length, 6u + 5);
    EXPECT_EQ(Text(blocks[0].data), "sheet") << "without its terminator";
    EXPECT_EQ(blocks[1].type, 26);
}

TEST_F(DocumentWriter, GraphicFileThatAGraphicShowsIsWrittenWithItsTypeAndPlaceholder)
{
    const Bytes picture = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3};
    const uint16_t id = AddGraphic("picture.gif", picture, 65);
    ASSERT_EQ(id, 1);
    // The save removes kept files that no graphic shows, so without this placement the graphics
    // block would come out empty.
    PlacePageGraphic(2, id);
    EXPECT_TRUE(IsGraphicFileUsed(id));
    EXPECT_FALSE(IsGraphicFileUsed(2));

    const std::vector<FileBlock> blocks = BlocksOf(Write());
    const FileBlock* graphics = FindBlock(blocks, 19);
    ASSERT_NE(graphics, nullptr);
    // Besides the picture a record has 11 bytes: the type word, the 4-byte length and a five-byte
    // tail. With 9 picture bytes the block is 6 + 9 + 11 = 26 bytes long.
    EXPECT_EQ(graphics->length, 6u + picture.size() + 11);
    Bytes expected = {65, 0, uint8_t(picture.size()), 0, 0, 0};
    expected.insert(expected.end(), picture.begin(), picture.end());
    expected.insert(expected.end(), {1, 0, 0, 0, 0});
    EXPECT_EQ(graphics->data, expected);
}

TEST_F(DocumentWriter, UnusedGraphicFilesAreRemovedInOneUndoStepAndNotWritten)
{
    const Bytes first = {'o', 'n', 'e'};
    const Bytes second = {'t', 'w', 'o', '!'};
    const Bytes third = {'t', 'h', 'r', 'e', 'e'};
    ASSERT_EQ(AddGraphic("1.png", first, 67), 1);
    ASSERT_EQ(AddGraphic("2.png", second, 67), 2);
    ASSERT_EQ(AddGraphic("3.png", third, 67), 3);
    // File 2 is shown by a measure graphic and file 3 by a page and a shape graphic; file 1 is
    // shown by nothing. All three kinds of placement have to count as use, or more than one file
    // would be removed.
    PlaceMeasureGraphic(1, 4, 2);
    PlacePageGraphic(1, 3);
    PlaceShapeGraphic(5, 3);
    const int32_t historyBefore = CountHistory();

    const std::vector<FileBlock> blocks = BlocksOf(Write());
    EXPECT_EQ(CountHistory(), historyBefore + 1) << "one undo step";
    EXPECT_FALSE(GraphicFileExists(3)) << "the last number is freed";
    // Numbers stay without gaps: file 3 moves into slot 1 and number 3 becomes free. Each record
    // that named 3 must then name 1, while the measure graphic on file 2 is left as it is.
    EXPECT_EQ(KeptGraphicBytes(1), third) << "the last file took the unused one's place";
    EXPECT_EQ(KeptGraphicBytes(2), second);
    EXPECT_EQ(PageGraphicFile(1), 1) << "its graphics follow it";
    EXPECT_EQ(OtherGraphicFile(216, 5), 1);
    EXPECT_EQ(MeasureGraphicFile(1, 4), 2);

    const FileBlock* graphics = FindBlock(blocks, 19);
    ASSERT_NE(graphics, nullptr);
    // After the move file 1 holds the five bytes of "three" and file 2 the four bytes of "two!",
    // each between its type and length and the five-byte tail.
    Bytes expected = {67, 0, 5, 0, 0, 0, 't', 'h', 'r', 'e', 'e', 1, 0, 0, 0, 0,
                      67, 0, 4, 0, 0, 0, 't', 'w', 'o', '!', 1, 0, 0, 0, 0};
    EXPECT_EQ(graphics->data, expected) << "in list order, the unused file left out";

    // The files and the records that point at them were changed in one step, so a single undo has
    // to bring back both. Otherwise the page graphic would show the wrong file.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(KeptGraphicBytes(1), first);
    EXPECT_EQ(KeptGraphicBytes(3), third);
    EXPECT_EQ(PageGraphicFile(1), 3) << "undo puts the graphic back on its file";
}

TEST_F(DocumentWriter, PurgeLeavesADocumentWhoseFilesAreAllUsedAlone)
{
    ASSERT_EQ(AddGraphic("a.png", {1}, 67), 1);
    PlaceMeasureGraphic(3, 3, 1);
    const int32_t historyBefore = CountHistory();
    // False says that nothing was removed. In that case no undo step may appear either, since the
    // user would find an undo that does nothing.
    EXPECT_FALSE(PurgeUnusedGraphicFiles());
    EXPECT_EQ(CountHistory(), historyBefore);
    EXPECT_TRUE(GraphicFileExists(1));
}

TEST_F(DocumentWriter, AnEmptyGraphicKeptWithoutAFileIsWrittenAsAnEmptyRecord)
{
    // An empty record read from a document is kept as a file object that
    // names no file.
    VELMARFILE empty;
    empty.fileKind = 67;
    uint16_t id = 0;
    // The file's number comes back through the last argument, the return value being the status.
    ASSERT_EQ(KeepGraphicFile(&empty, false, &id), 0);
    ASSERT_EQ(id, 1);
    ASSERT_EQ(AddGraphic("2.png", {'a'}, 68), 2);
    // Both files are placed so that the purge during the save keeps them, the empty one included.
    PlacePageGraphic(1, 1);
    PlacePageGraphic(2, 2);

    const std::vector<FileBlock> blocks = BlocksOf(Write());
    const FileBlock* graphics = FindBlock(blocks, 19);
    ASSERT_NE(graphics, nullptr);
    // The empty record is 11 bytes: type 67, length 0 and the five-byte tail at once. The next
    // record follows directly, so a reader finds it only if the empty one is complete.
    const Bytes expected = {67, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 68, 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0, 0};
    EXPECT_EQ(graphics->data, expected);
}

TEST_F(DocumentWriter, PresetFilesAreWrittenWithTypeWordAndLength)
{
    VELMARFILE first(SourceFile("first.preset", {3, 0, 'a', 'b'}).c_str());
    first.fileKind = 40;
    VELMARFILE second(SourceFile("second.preset", {5, 0, 'c'}).c_str());
    second.fileKind = 41;
    // The number is the first word of the preset file itself, 3 and 5 here, and not the next free
    // one in a list.
    ASSERT_EQ(AddPresetFileToDocument(&first, false), 3);
    ASSERT_EQ(AddPresetFileToDocument(&second, false), 5);

    const std::vector<FileBlock> blocks = BlocksOf(Write());
    ASSERT_EQ(blocks.back().type, 29) << "presets come last";
    // A preset record is the type word, the length and the file's bytes with their leading number
    // word. Unlike a graphic record it has no tail.
    const Bytes expected = {40, 0, 4, 0, 0, 0, 3, 0, 'a', 'b', 41, 0, 3, 0, 0, 0, 5, 0, 'c'};
    EXPECT_EQ(blocks.back().data, expected);
    // The records take 6 + 4 = 10 and 6 + 3 = 9 bytes, behind the 6 bytes of the block header.
    EXPECT_EQ(blocks.back().length, 6u + 10 + 9);
}

TEST_F(DocumentWriter, BlocksFollowInTheirFixedOrder)
{
    SaveOtherString(297, 1, 0, "w");
    ASSERT_TRUE(SaveOtherRecord(40, 1, 0, Words({1, 2, 3, 4, 5, 6}).data()));
    ASSERT_TRUE(SaveDetailRecord(1010, 1, 1, 0, Words({1, 2, 3, 4, 5}).data()));
    ENTRYREC entry;
    entry.flags = kEntryValid;
    ASSERT_GT(StoreEntry(0, &entry), 0);
    SaveText(kTextTagBlock, 1, "t");
    const std::vector<FileBlock> blocks = BlocksOf(Write());
    std::vector<uint16_t> types;
    for (const FileBlock& block : blocks)
        types.push_back(block.type);
    // Graphics (19) and presets (29) are present although the document has neither, as blocks
    // without content. The worksheet block (28) appears because its text was saved above.
    EXPECT_EQ(types, (std::vector<uint16_t>{28, 26, 27, 22, 23, 19, 29}));
}

TEST_F(DocumentWriter, FailingFileGivesItsStatus)
{
    // The file has to exist beforehand, or opening it for reading would fail before the writer is
    // reached.
    WriteAll(Bytes(600, 0));
    struct Case {
        const char* what;
        int32_t mode;  // -1: not opened
        int32_t status;
    };
    // The two statuses show how far the writer gets: a file open for reading still allows the seek
    // and fails at the first write, while an unopened file already fails at the seek.
    const Case cases[] = {
        {"a file open only for reading", kFileOpenRead, kFileErrorWrite},
        {"a file object that is not open", -1, kFileErrorSeek},
    };
    for (const Case& c : cases) {
        VELMARFILE file(path.c_str());
        if (c.mode >= 0) {
            ASSERT_EQ(file.Open(c.mode), 0);
        }
        EXPECT_EQ(WriteBinaryDocument(file, nullptr), c.status) << c.what;
        file.Close();
    }
}

TEST_F(DocumentWriter, WritingToAPathReplacesTheFileOnceComplete)
{
    WriteAll(Bytes{'o', 'l', 'd'});
    ASSERT_TRUE(SaveOtherRecord(40, 1, 0, Words({1, 2, 3, 4, 5, 6}).data()));
    // A null second argument is accepted here as well as the name that Write passes.
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
    const Bytes file = ReadBytes(path);
    ASSERT_GT(file.size(), 512u);
    EXPECT_STREQ(reinterpret_cast<const char*>(file.data()), "VELMAR BINARY FILE");
    EXPECT_NE(FindBlock(BlocksOf(file), 26), nullptr);

    ExpectNothingLeftBeside(path);
}

TEST_F(DocumentWriter, SavingOverAFileNeverLeavesItsNameWithoutAFile)
{
    WriteAll(Bytes{'o', 'l', 'd'});
    const std::filesystem::path written(path);
    const std::string name = written.filename().string();
    // The folder's own record of what happened to the name during the save.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts before the save and covers the ways a name can go (moved away, deleted) and
    // the way it arrives by rename. Replacing a file by renaming onto it shows as an arrival
    // alone.
    ASSERT_GE(inotify_add_watch(watch, written.parent_path().c_str(), IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE), 0);
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);

    bool left = false;
    bool arrived = false;
    // The buffer is read through inotify_event pointers, so it needs that type's alignment and not
    // a char's.
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t n; (n = read(watch, events, sizeof(events))) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            // Events about the folder itself carry no name and have len 0. The new file's
            // temporary name differs from `name`, so its own departure by rename isn't counted.
            if (event->len > 0 && name == event->name) {
                left = left || (event->mask & (IN_MOVED_FROM | IN_DELETE)) != 0;
                arrived = arrived || (event->mask & IN_MOVED_TO) != 0;
            }
            // Events vary in length: the fixed part is followed by `len` bytes of name and
            // padding, so the next one starts after both.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    EXPECT_FALSE(left) << "the old file gave up the document's name before the new one took it";
    EXPECT_TRUE(arrived);
    EXPECT_STREQ(reinterpret_cast<const char*>(ReadBytes(path).data()), "VELMAR BINARY FILE");
}

TEST_F(DocumentWriter, TheNextSaveRemovesWhatAKilledSaveLeftBeside)
{
    WriteAll(Bytes{'o', 'l', 'd'});
    // A save killed before its rename leaves its half-written file; the
    // numbers need not start at 0 nor follow one another.
    for (const char* leftover : {".stvnew0", ".stvnew4"})
        std::ofstream(path + leftover, std::ios::binary) << "VELMAR BIN";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(ReadBytes(path).data()), "VELMAR BINARY FILE");
    ExpectNothingLeftBeside(path);
}

TEST_F(DocumentWriter, OnlyTheNamesASaveHandsOutAreTakenForWhatAKilledSaveLeft)
{
    // A folder of its own, so that the names beside the document are the
    // table's alone; the document's name holds pattern characters, which
    // name nothing but themselves.
    const std::filesystem::path folder = PathWithExtension("_beside");
    // create_directory returns false when the folder already exists, so one left from an earlier
    // run has to go first.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string document = (folder / "a?b*.stv").string();
    WriteBytes(document, Bytes{'o', 'l', 'd'});
    // A leftover is the document's exact name, ".stvnew" and a number from 0 to 999 without
    // leading zeros, with case respected. "axb*.stv.stvnew1" and "a?bc.stv.stvnew1" would be hit
    // if the name were used as a pattern; "stvnew07" and "stvnew1000" are numbers a save doesn't
    // hand out.
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"a?b*.stv.stvnew0", true},      {"a?b*.stv.stvnew7", true},     {"a?b*.stv.stvnew42", true},
        {"a?b*.stv.stvnew999", true},    {"a?b*.stv.stvnew00", false},   {"a?b*.stv.stvnew07", false},
        {"a?b*.stv.stvnew1000", false},  {"a?b*.stv.stvnew", false},     {"a?b*.stv.stvnew-1", false},
        {"a?b*.stv.stvnew3x", false},    {"a?b*.stv.STVNEW1", false},    {"A?B*.stv.stvnew1", false},
        {"axb*.stv.stvnew1", false},     {"a?bc.stv.stvnew1", false},    {"a?b*.stv.stvnew 5", false},
        {"xa?b*.stv.stvnew1", false},    {"a?b*.stv.stvold1", false},
    };
    for (const auto& c : cases)
        std::ofstream(folder / c.name, std::ios::binary) << "VELMAR BIN";
    // A folder that has a leftover's name is nobody's leftover.
    ASSERT_TRUE(std::filesystem::create_directory(folder / "a?b*.stv.stvnew5"));
    ASSERT_EQ(WriteBinaryDocumentToPath(document.c_str(), nullptr), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(ReadBytes(document).data()), "VELMAR BINARY FILE");
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a?b*.stv.stvnew5"));
    std::filesystem::remove_all(folder);
}

TEST_F(DocumentWriter, AFailedSaveKeepsWhatAnEarlierSaveLeftBeside)
{
    WriteAll(Bytes{'o', 'l', 'd'});
    std::ofstream(path + ".stvnew0", std::ios::binary) << "VELMAR BIN";
    {
        // The limit concerns files that grow past 256 bytes, and even an empty container needs
        // 548. The two short files made above already exist and aren't touched by it.
        const ScopedFileSizeLimit limit(256);
        ASSERT_TRUE(limit.Active());
        ASSERT_NE(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);
    }
    EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'}));
    // Leftovers are cleared only once a save has succeeded, so after a failure the earlier one is
    // still there.
    EXPECT_TRUE(std::filesystem::exists(path + ".stvnew0"));
}

TEST_F(DocumentWriter, AWriteThatFailsPartWayLeavesTheOldFile)
{
    WriteAll(Bytes{'o', 'l', 'd'});
    ASSERT_TRUE(SaveOtherRecord(40, 1, 0, Words({1, 2, 3, 4, 5, 6}).data()));
    // Declared outside the block so that it can be checked after the limit is lifted, when the
    // test reads and reports freely again.
    int32_t status = 0;
    {
        // The new file's writes fail once its header is out.
        const ScopedFileSizeLimit limit(256);
        ASSERT_TRUE(limit.Active());
        status = WriteBinaryDocumentToPath(path.c_str(), nullptr);
    }

    EXPECT_EQ(status, kFileErrorWrite);
    // The old file keeps its three bytes because the new content goes to a file beside it and
    // takes over the name only at the end.
    EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'}));
    ExpectNothingLeftBeside(path);
}

TEST_F(DocumentWriter, FailedWriteToAPathLeavesWhatWasThere)
{
    const std::string folder = PathWithExtension("_folder");
    std::filesystem::create_directory(folder);
    // A name so long that no file can be made beside it within the path field.
    const std::string longName = PathWithExtension(std::string(263 - path.size(), 'x'));
    ASSERT_EQ(longName.size(), 259u);
    WriteBytes(longName, {'o', 'l', 'd'});

    struct Case {
        const char* what;
        std::string target;
    };
    const Case cases[] = {
        {"a folder that does not exist", PathWithExtension("_missing") + "/doc.stv"},
        {"a folder as the target", folder},
        {"no room beside the target for the new file", longName},
        {"no path", ""},
    };
    for (const Case& c : cases) {
        // All of these fail before any byte is written and give one status, the one for a file
        // that can't be opened. The checks after the loop show that the folder and the long-named
        // file are unharmed.
        EXPECT_EQ(WriteBinaryDocumentToPath(c.target.c_str(), nullptr), kFileErrorOpen) << c.what;
    }
    EXPECT_EQ(WriteBinaryDocumentToPath(nullptr, nullptr), kFileErrorOpen);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ReadBytes(longName), (Bytes{'o', 'l', 'd'}));
    std::filesystem::remove(folder);
}

// A save onto a disk with no room left, and one into a folder that cannot be
// written: each is refused, and the file already there keeps every byte,
// with nothing left beside it. The disk and the folder are made in a child
// with mounts of its own (which answers 0, or the check that failed).
TEST_F(DocumentWriter, ASaveOntoAFullDiskOrIntoAReadOnlyFolderIsRefusedWithTheOldFileWhole)
{
    ASSERT_TRUE(SaveOtherRecord(40, 1, 0, Words({1, 2, 3, 4, 5, 6}).data()));
    const Bytes old(6000, 'o');
    // The child can only answer with a number, since a gtest failure raised in it would not reach
    // this process. The values from 1 on match the legend in the message below, so the two must be
    // changed together.
    enum Check { kSaved = 0, kNoFault, kNotRefused, kWrongStatus, kOldFileChanged, kLeftBeside };
    struct Case {
        const char* what;
        bool fullDisk;
        int32_t status;
    };
    const Case cases[] = {
        {"a full disk", true, kFileErrorWrite},
        {"a read-only folder", false, kFileErrorOpen},
    };
    for (const Case& c : cases) {
        const std::string folder = PathWithExtension(c.fullDisk ? "_full" : "_read_only");
        std::filesystem::create_directory(folder);
        const std::string target = folder + "/Sonatina.stv";
        const int outcome = stvtest::InPrivateMounts([&] {
            // Only the full-disk case mounts a disk; the other yields false and goes on. The mount
            // must come before the old file is written, because it would hide whatever the folder
            // already held.
            if (c.fullDisk ? !stvtest::MountSmallDisk(folder, 64 * 1024) : false)
                return stvtest::kNoPrivateMounts;
            WriteBytes(target, old);
            // The fault is made after the old file is in place, as neither a full disk nor a
            // read-only folder would take it any more.
            if (c.fullDisk ? !stvtest::FillDisk(folder) : !stvtest::MakeReadOnly(folder))
                return int(kNoFault);
            const int32_t status = WriteBinaryDocumentToPath(target.c_str(), nullptr);
            if (status == 0)
                return int(kNotRefused);
            // The cases differ in where they fail: in a read-only folder the new file can't be
            // created, while on a full disk it is the writing that fails.
            if (status != c.status)
                return int(kWrongStatus);
            if (ReadBytes(target) != old)
                return int(kOldFileChanged);
            // ExpectNothingLeftBeside isn't used here because its EXPECT would fail unseen in the
            // child. The same prefix check answers with a number instead.
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name != "Sonatina.stv" && name.rfind("Sonatina.stv", 0) == 0)
                    return int(kLeftBeside);
            }
            return int(kSaved);
        });
        // Cleaned up before the outcome is looked at, since GTEST_SKIP leaves the test at once and
        // takes the remaining cases with it.
        std::filesystem::remove_all(folder);
        if (outcome == stvtest::kNoPrivateMounts)
            GTEST_SKIP() << "no private mount namespace here for " << c.what;
        EXPECT_EQ(outcome, int(kSaved)) << c.what << " (1: the fault could not be made, 2: the save was not "
                                        << "refused, 3: another status, 4: the old file changed, 5: a file "
                                        << "was left beside it)";
    }
}

// A producer of `total` counting bytes handed out in pieces of `piece`.
struct DeflateFeed {
    int32_t total = 0;
    int32_t piece = 0;
    int32_t given = 0;
    int32_t requests = 0;
    Bytes written;
    int32_t writes = 0;

    static int32_t Produce(void* state, uint8_t* buffer, int32_t capacity)
    {
        auto* feed = static_cast<DeflateFeed*>(state);
        ++feed->requests;
        // The smallest of the three wins: the caller's room, the piece size and what is left. When
        // nothing is left this is 0, which tells the caller that there are no more bytes.
        const int32_t n = std::min({capacity, feed->piece, feed->total - feed->given});
        // The pattern repeats every 251 bytes, a prime, so it doesn't line up with buffers sized
        // in powers of two. A piece that was lost, doubled or moved changes the result.
        for (int32_t i = 0; i < n; ++i)
            buffer[i] = uint8_t((feed->given + i) % 251);
        feed->given += n;
        return n;
    }
    static void Write(void* state, const uint8_t* bytes, int32_t count)
    {
        auto* feed = static_cast<DeflateFeed*>(state);
        ++feed->writes;
        feed->written.insert(feed->written.end(), bytes, bytes + count);
    }
    static bool Finished(void* state)
    {
        const auto* feed = static_cast<const DeflateFeed*>(state);
        // True as soon as the last byte has been handed out, so it can already hold right after
        // the Produce call that gave it.
        return feed->given >= feed->total;
    }
};

TEST(DeflateSection, BytesHandedOutInPiecesInflateBackWhole)
{
    DeflateFeed feed;
    feed.total = 300000;
    feed.piece = 70000;
    ASSERT_EQ(DeflateSection(&DeflateFeed::Produce, &DeflateFeed::Write, &DeflateFeed::Finished, &feed, -1), 0);
    // Four pieces of 70000 make 280000 and the fifth brings the last 20000. Finished is true then,
    // so no sixth request that would return 0 is made.
    EXPECT_EQ(feed.requests, 5) << "the stream is finished in the round that took the last byte";

    Bytes expected(size_t(feed.total));
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = uint8_t(i % 251);
    // DeflateSection puts out the bare stream. The CRC word is put in front here, low byte first,
    // so that Inflated can check it like a block from a file.
    Bytes section(4, 0);
    const uint32_t crc = uint32_t(crc32(0, expected.data(), uInt(expected.size())));
    for (int i = 0; i < 4; ++i)
        section[size_t(i)] = uint8_t(crc >> (8 * i));
    section.insert(section.end(), feed.written.begin(), feed.written.end());
    EXPECT_EQ(Inflated(FileBlock{26, uint32_t(section.size() + 6), section}), expected);
}

TEST(DeflateSection, NothingToCompressWritesNothing)
{
    DeflateFeed feed;
    ASSERT_EQ(DeflateSection(&DeflateFeed::Produce, &DeflateFeed::Write, &DeflateFeed::Finished, &feed, -1), 0);
    // A single request returns 0 and ends it. Not even an empty zlib stream is written, which is
    // why an empty section is a bare block header in the file.
    EXPECT_EQ(feed.requests, 1);
    EXPECT_EQ(feed.writes, 0);
}

TEST(DeflateSection, MissingCallbackOrRefusedLevelGivesZlibsError)
{
    DeflateFeed feed;
    EXPECT_EQ(DeflateSection(nullptr, &DeflateFeed::Write, &DeflateFeed::Finished, &feed, -1), Z_STREAM_ERROR);
    EXPECT_EQ(DeflateSection(&DeflateFeed::Produce, &DeflateFeed::Write, nullptr, &feed, -1), Z_STREAM_ERROR);
    // zlib's levels run from -1, its default, to 9, so deflateInit refuses 42.
    EXPECT_EQ(DeflateSection(&DeflateFeed::Produce, &DeflateFeed::Write, &DeflateFeed::Finished, &feed, 42),
              Z_STREAM_ERROR);
    // All three calls are refused before the producer is asked, so no bytes of a section are used
    // up by a call that can't succeed.
    EXPECT_EQ(feed.requests, 0);
}

}  // namespace

}  // namespace document_writer_test
