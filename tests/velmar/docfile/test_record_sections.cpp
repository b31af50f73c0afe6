/*
 * Builds section bytes by hand, reads them through the section readers and checks both the status
 * and the records that reach the document. The byte helpers make items, runs and framed streams;
 * ReadSection writes them to a file and picks the reader for the block type; OtherWords,
 * DetailWords and the count functions then look at the result. The expected statuses are 0 for
 * success, -23 for damaged data, -13 for a refused store and -4 for a file that ends early. The
 * document, the current part and document numbers and the message box log are shared state, so
 * tests clear or set them between reads. The last tests drive the inflater and the CRC directly,
 * without a document.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "velmar/util/app_globals.h"
#include "support/dcl_literals.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_transfer.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/docfile/record_sections.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace record_sections_test {

using container_bytes::ByteWriter;
using container_bytes::Join;

namespace {

constexpr uint32_t kVersion = 0x1000021E;

// An other tag whose records a plain classic manager keeps, and its
// two-character code.
constexpr uint16_t kPlainOtherTag = 20;
// A partially shared other tag and a partially shared detail tag.
constexpr uint16_t kMaskedOtherTag = 177;
constexpr uint16_t kMaskedDetailTag = 1059;
constexpr uint16_t kPlainDetailTag = 1014;

uint32_t Crc(const std::vector<uint8_t>& bytes)
{
    return uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
}

// compressBound gives the worst-case size; compress2 then overwrites size with the real length,
// and the resize cuts off the unused tail. Without it, stray zero bytes would follow the stream.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

// A compressed section: the CRC word in the file's byte order, then the stream.
std::vector<uint8_t> Section(uint32_t crc, const std::vector<uint8_t>& stream, bool bigEndian = false)
{
    ByteWriter out(bigEndian);
    out.U32(crc).Raw(stream);
    return out.bytes;
}

// A run is tag, cmper, incident, a 32-bit data length, the data, a 32-bit mask length and the
// mask. The mask length is written even when there is no mask, as 0. Data and mask are copied as
// they are, so a big-endian test must pass data that is already big-endian. Each 12 bytes of data
// make one incident.
std::vector<uint8_t> OtherRun(uint16_t tag, uint16_t cmper, uint16_t incident,
                              const std::vector<uint8_t>& data, const std::vector<uint8_t>& mask = {},
                              bool bigEndian = false)
{
    ByteWriter out(bigEndian);
    out.U16(tag).U16(cmper).U16(incident).U32(uint32_t(data.size())).Raw(data);
    out.U32(uint32_t(mask.size())).Raw(mask);
    return out.bytes;
}

// The same layout as OtherRun with a second cmper, which makes the header 12 bytes long instead of
// 10. An incident here is 10 bytes, five words.
std::vector<uint8_t> DetailRun(uint16_t tag, uint16_t cmp1, uint16_t cmp2, uint16_t incident,
                               const std::vector<uint8_t>& data, const std::vector<uint8_t>& mask = {},
                               bool bigEndian = false)
{
    ByteWriter out(bigEndian);
    out.U16(tag).U16(cmp1).U16(cmp2).U16(incident).U32(uint32_t(data.size())).Raw(data);
    out.U32(uint32_t(mask.size())).Raw(mask);
    return out.bytes;
}

// `count` little-endian words counting up from `first`.
std::vector<uint8_t> Words(int count, uint16_t first)
{
    ByteWriter out;
    for (int i = 0; i < count; ++i)
        out.U16(uint16_t(first + i));
    return out.bytes;
}

// A 16-byte pre-2007 other item.
std::vector<uint8_t> OldOtherItem(uint16_t code, uint16_t cmper, const std::vector<uint8_t>& payload,
                                  bool bigEndian = false)
{
    // An old item has the cmper before the code, the reverse of a run, and carries no incident
    // number. The resize fills a short payload with zeros, or cuts a long one, to the fixed 16
    // bytes.
    ByteWriter out(bigEndian);
    out.U16(cmper).U16(code).Raw(payload);
    out.bytes.resize(16, 0);
    return out.bytes;
}

std::vector<uint8_t> OldDetailItem(uint16_t code, uint16_t cmp1, uint16_t cmp2, const std::vector<uint8_t>& payload)
{
    // Two cmpers and the code take 6 bytes, which leaves 10 for the payload: five words, against
    // six in an other item.
    ByteWriter out;
    out.U16(cmp1).U16(cmp2).U16(code).Raw(payload);
    out.bytes.resize(16, 0);
    return out.bytes;
}

std::vector<int16_t> OtherWords(uint16_t tag, uint16_t cmper, int16_t incident)
{
    // The block starts zeroed and the load is checked with EXPECT, so a missing record is reported
    // with its key and the test carries on to its next checks.
    OTHERBLOCK block{};
    EXPECT_TRUE(LoadOtherRecord(tag, cmper, incident, &block, nullptr))
        << "tag " << tag << " cmper " << cmper << " incident " << incident;
    return std::vector<int16_t>(block.words, block.words + 6);
}

std::vector<int16_t> DetailWords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident)
{
    DETAILBLOCK block{};
    EXPECT_TRUE(LoadDetailRecord(tag, cmp1, cmp2, incident, &block, nullptr))
        << "tag " << tag << " incident " << incident;
    return std::vector<int16_t>(block.words, block.words + 5);
}

class RecordSections : public document_fixture::ReadIntoDocumentTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function alone. The wrapper
        // passes it on, so the rest of this one does not run on a half-made document.
        ASSERT_NO_FATAL_FAILURE(ReadIntoDocumentTest::SetUp());
        // The incident memory for pre-2007 items lives outside the fixture; clearing it keeps the
        // items of one test from influencing the numbering in the next.
        ResetPre2007IncidentMemory();
    }

    // Writes the block data to the file and hands the file, positioned at
    // it, to the reader; answers the reader's status.
    int32_t ReadData(const std::vector<uint8_t>& data, const std::function<int32_t(SectionReadContext&)>& reader,
                     bool bigEndian = false)
    {
        // The file holds nothing but the block, so the reader starts at offset 0 and the file size
        // equals the block length.
        WriteAll(data);
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        file.swapBytes = bigEndian ? 1 : 0;
        DocumentFileHeader header;
        header.stamps[1].fileVersion = kVersion;
        header.stamps[1].applicationVersion = 0x10000402;
        SectionReadContext context(file, header);
        context.fileSize = int32_t(data.size());
        // The status is kept in a variable so that the file is closed before it is handed back,
        // whatever the reader answered.
        const int32_t status = reader(context);
        file.Close();
        return status;
    }

    int32_t ReadSection(uint16_t blockType, const std::vector<uint8_t>& data, bool bigEndian = false)
    {
        return ReadData(
            data,
            [&](SectionReadContext& context) {
                const int32_t length = int32_t(data.size());
                // Compressed blocks go through a SectionReader whose kind selects the stream
                // format and items or runs; plain blocks have functions of their own. The length
                // passed is the true size of the data, so a test that needs a false length has to
                // call ReadData itself.
                switch (blockType) {
                case kBlockDclOthers: return SectionReader(kSectionDcl, context, length).ReadOtherSection();
                case kBlockDclDetails: return SectionReader(kSectionDcl, context, length).ReadDetailSection();
                case kBlockDclTexts: return SectionReader(kSectionDcl, context, length).ReadTextSection();
                case kBlockZlibOthers: return SectionReader(kSectionZlib, context, length).ReadOtherSection();
                case kBlockZlibDetails: return SectionReader(kSectionZlib, context, length).ReadDetailSection();
                case kBlockZlibEntries: return SectionReader(kSectionZlib, context, length).ReadEntrySection();
                case kBlockZlibTexts: return SectionReader(kSectionZlib, context, length).ReadTextSection();
                case kBlockZlibOtherRuns:
                    return SectionReader(kSectionZlibRuns, context, length).ReadOtherRunSection();
                case kBlockZlibDetailRuns:
                    return SectionReader(kSectionZlibRuns, context, length).ReadDetailRunSection();
                case kBlockZlibPartOtherRuns:
                    return SectionReader(kSectionZlibRuns, context, length).ReadPartOtherRunSection();
                case kBlockZlibPartDetailRuns:
                    return SectionReader(kSectionZlibRuns, context, length).ReadPartDetailRunSection();
                case kBlockPlainOthers: return ReadPlainOtherBlock(context, length);
                case kBlockPlainDetails: return ReadPlainDetailBlock(context, length);
                case kBlockPlainEntries: return ReadPlainEntryBlock(context, length);
                case kBlockPlainTexts: return ReadPlainTextBlock(context, length);
                case kBlockPlainOtherRuns: return ReadPlainOtherRunBlock(context, length);
                case kBlockPlainDetailRuns: return ReadPlainDetailRunBlock(context, length);
                // No test expects -999 as a status, so a block type without a case here fails its
                // test instead of passing unnoticed.
                default: return -999;
                }
            },
            bigEndian);
    }
};

}  // namespace

// ---- Compressed section framing -------------------------------------------------------

TEST_F(RecordSections, CompressedSectionLengthsBelowAStreamAreEmptyOrDamaged)
{
    struct Case {
        const char* what;
        uint16_t block;
        std::vector<uint8_t> data;
        int32_t status;
    };
    // A length of 0 is a valid empty section, while 1 to 4 bytes leave no room for a stream after
    // the CRC word. Four zero bytes are the correct CRC-32 of no data, so those cases show that a
    // matching CRC does not make up for a missing stream.
    const Case cases[] = {
        {"zlib runs, no data: an empty section", kBlockZlibOtherRuns, {}, 0},
        {"zlib items, no data", kBlockZlibOthers, {}, 0},
        {"DCL items, no data", kBlockDclOthers, {}, 0},
        {"zlib runs, a CRC word only", kBlockZlibOtherRuns, {1, 2, 3, 4}, -23},
        {"zlib text, a CRC word only", kBlockZlibTexts, {0, 0, 0, 0}, -23},
        {"DCL items, a CRC word only", kBlockDclOthers, {0, 0, 0, 0}, -23},
        {"zlib details, one byte", kBlockZlibDetails, {7}, -23},
        {"zlib entries, three bytes", kBlockZlibEntries, {7, 7, 7}, -23},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadSection(c.block, c.data), c.status) << c.what;
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 1), 0);
}

TEST_F(RecordSections, ZlibCrcOffByOneBitIsDamagedButDecodedRecordsStay)
{
    // Twelve words make two incidents of six, so incident 1 begins with 106.
    const std::vector<uint8_t> others = OtherRun(kPlainOtherTag, 3, 0, Words(12, 100));
    // The records are stored while the stream is being decoded and the CRC can be judged only at
    // its end. A caller that gets -23 must therefore expect records of the section in the
    // document.
    EXPECT_EQ(ReadSection(kBlockZlibOtherRuns, Section(Crc(others) ^ 1u, Deflated(others))), -23);
    // Both incidents were stored before the check.
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 3), 2);
    EXPECT_EQ(OtherWords(kPlainOtherTag, 3, 1), (std::vector<int16_t>{106, 107, 108, 109, 110, 111}));

    // The right word is accepted.
    const std::vector<uint8_t> details = DetailRun(kPlainDetailTag, 0, 9, 0, Words(5, 200));
    EXPECT_EQ(ReadSection(kBlockZlibDetailRuns, Section(Crc(details), Deflated(details))), 0);
    EXPECT_EQ(DetailWords(kPlainDetailTag, 0, 9, 0), (std::vector<int16_t>{200, 201, 202, 203, 204}));
}

TEST_F(RecordSections, DclSectionIsAcceptedWhateverItsCrcWord)
{
    const uint16_t code = uint16_t(NewOtherTagToOld(kPlainOtherTag));
    const std::vector<uint8_t> items =
        Join({OldOtherItem(code, 4, Words(6, 1)), OldOtherItem(code, 4, Words(6, 7))});
    // Zero, an arbitrary word and the correct CRC all give status 0: the word of a DCL section is
    // read past but not compared.
    for (uint32_t crc : {0u, 0xDEADBEEFu, Crc(items)}) {
        // Clearing first makes the count of 2 belong to this pass alone.
        GetDocumentList().ClearDocument(kDocument);
        EXPECT_EQ(ReadSection(kBlockDclOthers, Section(crc, DclLiterals(items))), 0) << crc;
        EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 4), 2) << crc;
        EXPECT_EQ(OtherWords(kPlainOtherTag, 4, 1), (std::vector<int16_t>{7, 8, 9, 10, 11, 12})) << crc;
    }
}

TEST_F(RecordSections, DclSectionThatDoesNotExplodeToItsEndIsDamagedAndKeepsWhatItDecoded)
{
    const uint16_t code = uint16_t(NewOtherTagToOld(kPlainOtherTag));
    const std::vector<uint8_t> items =
        Join({OldOtherItem(code, 4, Words(6, 1)), OldOtherItem(code, 4, Words(6, 7))});
    // A DCL stream opens with a byte for the literal coding, 0 or 1, and a byte for the dictionary
    // size, 4 to 6. The values 2 and 7 lie just outside, so decoding stops before any item comes
    // out.
    std::vector<uint8_t> badCoding = DclLiterals(items);
    badCoding[0] = 2;
    std::vector<uint8_t> badDictionary = DclLiterals(items);
    badDictionary[1] = 7;
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        int32_t incidents;
    };
    // In the first case both items decode completely and are stored, yet the status is still -23:
    // without the end code the stream does not count as whole.
    const Case cases[] = {
        {"no end code", DclLiterals(items, false), 2},
        {"bad literal coding", badCoding, 0},
        {"bad dictionary size", badDictionary, 0},
        {"a copy before any byte was written", {0, 4, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {"a header and nothing else", {0, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetDocumentList().ClearDocument(kDocument);
        EXPECT_EQ(ReadSection(kBlockDclOthers, Section(0, c.stream)), -23);
        EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 4), c.incidents);
    }
    // What arrived before the stream broke off stays in the document.
    EXPECT_EQ(ReadSection(kBlockDclOthers, Section(0, DclLiterals(items, false))), -23);
    EXPECT_EQ(OtherWords(kPlainOtherTag, 4, 1), (std::vector<int16_t>{7, 8, 9, 10, 11, 12}));
    // A text section that broke off imports nothing.
    const std::string text = "^verse(2)abc^end";
    // Items are stored one by one as they arrive, but text is imported after the whole stream has
    // been accepted, so here nothing of the verse is kept.
    EXPECT_EQ(ReadSection(kBlockDclTexts, Section(0, DclLiterals({text.begin(), text.end()}, false))), -23);
    EXPECT_FALSE(TextExists(2001, 2));
}

TEST_F(RecordSections, ZlibTextWithWrongCrcImportsNothingAndRightCrcImportsAll)
{
    // The keyword chooses the text tag and the number in brackets the cmper: verse 2 becomes 2001,
    // 2 and block 1 becomes 2004, 1.
    const std::string text = "^verse(2)abc^end^block(1)Title^end";
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(ReadSection(kBlockZlibTexts, Section(Crc(bytes) ^ 0x80000000u, Deflated(bytes))), -23);
    EXPECT_FALSE(TextExists(2001, 2));
    EXPECT_EQ(ReadSection(kBlockZlibTexts, Section(Crc(bytes), Deflated(bytes))), 0);
    // An ASSERT, because the string comparisons after it make sense only if the text was imported.
    ASSERT_TRUE(TextExists(2001, 2));
    EXPECT_STREQ(GetTextData(2001, 2), "abc");
    EXPECT_STREQ(GetTextData(2004, 1), "Title");
}

TEST_F(RecordSections, TextsArriveFromEveryKindOfTextSection)
{
    const std::string text = "^chorus(5)la la^end";
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    struct Case {
        const char* what;
        uint16_t block;
        std::vector<uint8_t> data;
    };
    // The same text in three framings: bare bytes, a DCL stream whose CRC word is arbitrary, and a
    // zlib stream whose CRC word has to match.
    const Case cases[] = {
        {"plain", kBlockPlainTexts, bytes},
        {"DCL with any CRC word", kBlockDclTexts, Section(12345, DclLiterals(bytes))},
        {"zlib", kBlockZlibTexts, Section(Crc(bytes), Deflated(bytes))},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        EXPECT_EQ(ReadSection(c.block, c.data), 0) << c.what;
        EXPECT_STREQ(GetTextData(2002, 5), "la la") << c.what;
    }
}

// ---- Pre-2007 items ---------------------------------------------------------------------

TEST_F(RecordSections, OldOtherItemsDropHeaderAndUnknownTagsAndNoticeZeroTagsOnce)
{
    const uint16_t code = uint16_t(NewOtherTagToOld(kPlainOtherTag));
    // Just the item with cmper 2 may be stored. It stands after the dropped ones, so it also shows
    // that a dropped item does not end the section, and the status stays 0.
    const std::vector<uint8_t> items = Join({
        OldOtherItem(0, 1, Words(6, 1)),       // zero tag: the notice
        OldOtherItem(0x4845, 1, Words(6, 1)),  // "HE": the header record never comes from files
        OldOtherItem(0x7A7A, 1, Words(6, 1)),  // "zz": no tag, dropped silently
        OldOtherItem(code, 2, Words(6, 50)),
        OldOtherItem(0, 1, Words(6, 1)),  // a second zero tag: no second notice
    });
    EXPECT_EQ(ReadSection(kBlockPlainOthers, items), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_EQ(CountOtherIncidents(kHeaderRecordTag, 1), 0);
    EXPECT_EQ(OtherWords(kPlainOtherTag, 2, 0), (std::vector<int16_t>{50, 51, 52, 53, 54, 55}));
}

TEST_F(RecordSections, OldOtherItemsOfAPlainBlockPassOverBytesThatMakeNoWholeItem)
{
    const uint16_t code = uint16_t(NewOtherTagToOld(kPlainOtherTag));
    std::vector<uint8_t> items;
    for (int i = 0; i < 40; ++i)  // more than one piece of 32 items
        items = Join({items, OldOtherItem(code, 6, Words(6, uint16_t(i)))});
    // Five bytes are less than one 16-byte item. They are left over without turning the status
    // into damaged.
    items.resize(items.size() + 5, 0xEE);
    EXPECT_EQ(ReadSection(kBlockPlainOthers, items), 0);
    // The items carry no incident number; items with the same key are numbered in the order they
    // come, so the last of the 40 is incident 39.
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 6), 40);
    EXPECT_EQ(OtherWords(kPlainOtherTag, 6, 39)[0], 39);
}

TEST_F(RecordSections, OldDetailEntryAttachedTagWordChoosesTheTagAndKeepsItsValue)
{
    struct Case {
        uint16_t word;
        uint16_t tag;  // 0: dropped
    };
    // The top four bits of the code word choose the tag and the low twelve are kept as the third
    // payload word. For 0xA7FF the tag is 1015 and the stored words are 300, 301, 2047, 303, 304,
    // with the 302 of the file replaced. 0xB001 selects no tag and is dropped.
    const Case cases[] = {{0x9005, 1014}, {0x8123, 1016}, {0xA7FF, 1015}, {0xB001, 0}, {0xC005, 1016}};
    // Each case gets a second cmper of its own, so a record can't be mistaken for one from the
    // case before.
    int cmp2 = 1;
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        const std::vector<uint8_t> item = OldDetailItem(c.word, 0, uint16_t(cmp2), Words(5, 300));
        EXPECT_EQ(ReadSection(kBlockPlainDetails, item), 0) << std::hex << c.word;
        // The two tags that were not chosen are checked as well, so a record stored under a wrong
        // or additional tag is caught. For a dropped item the three checks are all for absence.
        for (uint16_t tag : {uint16_t(1014), uint16_t(1015), uint16_t(1016)}) {
            if (tag != c.tag) {
                EXPECT_EQ(CountDetailIncidents(tag, 0, uint16_t(cmp2)), 0) << std::hex << c.word;
                continue;
            }
            EXPECT_EQ(DetailWords(tag, 0, uint16_t(cmp2), 0),
                      (std::vector<int16_t>{300, 301, int16_t(c.word & 0x0FFF), 303, 304}))
                << std::hex << c.word;
        }
        ++cmp2;
    }
}

TEST_F(RecordSections, OldDetailItemsMapTheirCodesAndNoticeZeroTagsOnce)
{
    const uint16_t detailCode = uint16_t(NewDetailTagToOld(kMaskedDetailTag));
    // The zero codes give one notice between them. Tag 1003 has an old code but is not taken from
    // files, and dropping it adds no notice.
    const std::vector<uint8_t> items = Join({
        OldDetailItem(0, 1, 1, Words(5, 1)),
        OldDetailItem(detailCode, 2, 3, Words(5, 10)),
        OldDetailItem(0, 1, 1, Words(5, 1)),
        OldDetailItem(uint16_t(NewDetailTagToOld(1003)), 2, 3, Words(5, 10)),  // never kept in files
    });
    EXPECT_EQ(ReadSection(kBlockDclDetails, Section(0, DclLiterals(items))), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_EQ(DetailWords(kMaskedDetailTag, 2, 3, 0), (std::vector<int16_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(CountDetailIncidents(1003, 2, 3), 0);
}

TEST_F(RecordSections, BigEndianOldOtherItemsAreReversedWithIncidentsCountedByOrder)
{
    const uint16_t code = uint16_t(NewOtherTagToOld(232));
    // The layout needed for reversing depends on the incident, which old items do not carry, so
    // the reader has to count the items of each tag and cmper. Incidents 0 to 2 of this tag are
    // six words; incident 3 has two 32-bit numbers in front.
    ByteWriter big(true);
    for (int i = 0; i < 3; ++i)
        big.Raw(OldOtherItem(code, 1, ByteWriter(true).U16(uint16_t(10 * i)).U16(1).U16(2).U16(3).U16(4).U16(5).bytes,
                             true));
    // The fourth item of the run is laid out as two longs and two words.
    big.Raw(OldOtherItem(code, 1, ByteWriter(true).U32(0x00010002).U32(0x00030004).U16(5).U16(6).bytes, true));
    // Another cmper starts the count again: a six-word record.
    big.Raw(OldOtherItem(code, 2, ByteWriter(true).U16(7).U16(8).U16(9).U16(10).U16(11).U16(12).bytes, true));
    const std::vector<uint8_t> items = big.bytes;
    // The CRC is taken over the bytes as they stand in the file, before reversing, while the CRC
    // word itself is written in the file's byte order.
    EXPECT_EQ(ReadSection(kBlockZlibOthers, Section(Crc(items), Deflated(items), true), true), 0);
    ASSERT_EQ(CountOtherIncidents(232, 1), 4);
    for (int16_t i = 0; i < 3; ++i)
        EXPECT_EQ(OtherWords(232, 1, i), (std::vector<int16_t>{int16_t(10 * i), 1, 2, 3, 4, 5})) << i;
    OTHERBLOCK fourth{};
    ASSERT_TRUE(LoadOtherRecord(232, 1, 3, &fourth, nullptr));
    // Reading the number whole tells the two ways of reversing apart: handled as two separate
    // words, 0x00010002 would come out as 0x00020001.
    uint32_t first = 0;
    std::memcpy(&first, &fourth, 4);
    EXPECT_EQ(first, 0x00010002u);
    EXPECT_EQ(fourth.words[4], 5);
    // The new cmper starts again at incident 0, so the six-word layout applies once more.
    EXPECT_EQ(OtherWords(232, 2, 0), (std::vector<int16_t>{7, 8, 9, 10, 11, 12}));
}

TEST_F(RecordSections, AStoreThatIsRefusedEndsTheSectionWithNotStored)
{
    const uint16_t code = uint16_t(NewOtherTagToOld(kPlainOtherTag));
    const std::vector<uint8_t> items = Join({OldOtherItem(code, 1, Words(6, 1)), OldOtherItem(code, 1, Words(6, 1))});
    // Both sections are well formed and the CRC is right, so -13 can come only from the store. The
    // number is a global and is put back at the end for whatever runs next.
    CurrentDocumentNumber = 0;  // no document takes the records
    EXPECT_EQ(ReadSection(kBlockPlainOthers, items), -13);
    EXPECT_EQ(ReadSection(kBlockZlibOthers, Section(Crc(items), Deflated(items))), -13);
    CurrentDocumentNumber = kDocument;
}

// ---- Entry items -----------------------------------------------------------------------

TEST_F(RecordSections, EntryItemsReachTheEntryStoreInEitherByteOrder)
{
    // In the wrong byte order entry 77 would be 0x4D000000, so finding 77 proves the swap in both
    // directions. The fields written take 26 bytes and zeros fill the item up to 38.
    for (bool big : {false, true}) {
        GetDocumentList().ClearDocument(kDocument);
        ByteWriter item(big);
        item.U32(77).U16(0);  // entry 77, block 0
        item.U32(0).U32(0).U16(0).U16(0).U32(0).U16(0).U16(0);  // no notes
        item.bytes.resize(38, 0);
        const std::vector<uint8_t> data = item.bytes;
        EXPECT_EQ(ReadSection(kBlockZlibEntries, Section(Crc(data), Deflated(data), big), big), 0) << big;
        EXPECT_TRUE(EntryExists(77)) << big;
        // Without this clear, the plain block could pass on the entry left by the compressed
        // section.
        GetDocumentList().ClearDocument(kDocument);
        EXPECT_EQ(ReadSection(kBlockPlainEntries, data, big), 0) << big;
        EXPECT_TRUE(EntryExists(77)) << big;
    }
}

// ---- Record runs -----------------------------------------------------------------------

TEST_F(RecordSections, RunWithMaskStoresEachIncidentWithItsUnlinkMask)
{
    // The score's records first, then a linked part's own copy with masks.
    const std::vector<uint8_t> score = OtherRun(kMaskedOtherTag, 5, 0, Words(12, 1));
    const std::vector<uint8_t> partData = Words(12, 101);
    // The mask covers the data byte for byte, 24 bytes for two incidents, and the reader has to
    // split it the same way as the data.
    const std::vector<uint8_t> mask(24, 0xFF);
    const std::vector<uint8_t> part = OtherRun(kMaskedOtherTag, 5, 0, partData, mask);
    EXPECT_EQ(ReadSection(kBlockZlibOtherRuns, Section(Crc(score), Deflated(score))), 0);
    // These runs name no part, so the records go to whichever part is current while the section is
    // read.
    CurrentPartID = 1;
    EXPECT_EQ(ReadSection(kBlockZlibOtherRuns, Section(Crc(part), Deflated(part))), 0);
    EXPECT_EQ(CurrentPartID, 1);
    // The cast also checks that this tag is kept by a manager with partial sharing. The masks are
    // fetched from it directly, since OtherWords returns just the record's words.
    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kMaskedOtherTag));
    ASSERT_NE(mgr, nullptr);
    OTHERBLOCK masks[2] = {};
    int16_t total = 0;
    EXPECT_EQ(mgr->LoadUnlinkMasks(5, 1, 0, 2, masks, &total), 2);
    EXPECT_EQ(std::memcmp(masks, mask.data(), 24), 0);
    EXPECT_EQ(OtherWords(kMaskedOtherTag, 5, 0), (std::vector<int16_t>{101, 102, 103, 104, 105, 106}));
    EXPECT_EQ(OtherWords(kMaskedOtherTag, 5, 1), (std::vector<int16_t>{107, 108, 109, 110, 111, 112}));
    // The part's copy must not have written through to the score, so the score still shows its own
    // second incident.
    CurrentPartID = 0;
    EXPECT_EQ(OtherWords(kMaskedOtherTag, 5, 1), (std::vector<int16_t>{7, 8, 9, 10, 11, 12}));
}

TEST_F(RecordSections, DetailRunWithMaskStoresItsUnlinkMasksInAPlainBlock)
{
    // Ten words make two detail incidents of five, so incident 1 starts at 45 in the score and 145
    // in the part. Their masks are 10 bytes each.
    const std::vector<uint8_t> score = DetailRun(kMaskedDetailTag, 0, 12, 0, Words(10, 40));
    const std::vector<uint8_t> part = DetailRun(kMaskedDetailTag, 0, 12, 0, Words(10, 140), std::vector<uint8_t>(20, 0xFF));
    EXPECT_EQ(ReadSection(kBlockPlainDetailRuns, score), 0);
    CurrentPartID = 1;
    EXPECT_EQ(ReadSection(kBlockPlainDetailRuns, part), 0);
    EXPECT_EQ(CountDetailIncidents(kMaskedDetailTag, 0, 12), 2);
    EXPECT_EQ(DetailWords(kMaskedDetailTag, 0, 12, 1), (std::vector<int16_t>{145, 146, 147, 148, 149}));
    CurrentPartID = 0;
    EXPECT_EQ(DetailWords(kMaskedDetailTag, 0, 12, 1), (std::vector<int16_t>{45, 46, 47, 48, 49}));
}

// A run of the parts' blocks: the part's id, then the run.
std::vector<uint8_t> PartRun(uint16_t part, const std::vector<uint8_t>& run, bool bigEndian = false)
{
    // The run follows the part's id unchanged, so a big-endian test has to ask for that order here
    // and in DetailRun or OtherRun too.
    ByteWriter out(bigEndian);
    out.U16(part).Raw(run);
    return out.bytes;
}

TEST_F(RecordSections, PartRunsGoToTheirOwnPartsWhateverPartIsCurrent)
{
    constexpr uint16_t kSystemTag = 223;  // each part keeps its own
    // Parts 0, 1 and 2 are defined and 7 is not, which is what makes the run for part 7 below one
    // to pass by.
    for (const int16_t part : {int16_t(0), int16_t(1), int16_t(2)}) {
        SCPartDefinition definition;
        definition.position = uint16_t(part);
        ASSERT_TRUE(definition.SaveAs(part));
    }
    const std::vector<uint8_t> score = OtherRun(kMaskedOtherTag, 5, 0, Words(6, 1));
    ASSERT_EQ(ReadSection(kBlockZlibOtherRuns, Section(Crc(score), Deflated(score))), 0);
    // The last run belongs to part 1 and comes after three that are skipped. It is found only if
    // the reader steps over the full header, data and mask of a skipped run.
    const std::vector<uint8_t> runs = Join({
        PartRun(1, OtherRun(kSystemTag, 1, 0, Words(6, 11))),
        PartRun(2, OtherRun(kSystemTag, 1, 0, Words(6, 21))),
        PartRun(2, OtherRun(kMaskedOtherTag, 5, 0, Words(6, 301), std::vector<uint8_t>(12, 0xFF))),
        // Parts the document does not define, the score and a no-part id.
        PartRun(7, OtherRun(kSystemTag, 3, 0, Words(6, 71))),
        PartRun(0, OtherRun(kSystemTag, 4, 0, Words(6, 1))),
        PartRun(0x8001, OtherRun(kSystemTag, 4, 0, Words(6, 1))),
        PartRun(1, OtherRun(kSystemTag, 2, 0, Words(6, 12))),
    });
    ASSERT_EQ(ReadSection(kBlockZlibPartOtherRuns, Section(Crc(runs), Deflated(runs))), 0);
    // Each run switches to its own part for storing, so the part that was current beforehand has
    // to be restored.
    EXPECT_EQ(CurrentPartID, 0);
    EXPECT_FALSE(OtherRecordExists(kSystemTag, 1, 0)) << "the score keeps none of the parts' systems";
    EXPECT_FALSE(OtherRecordExists(kSystemTag, 4, 0));
    EXPECT_EQ(OtherWords(kMaskedOtherTag, 5, 0), (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
    CurrentPartID = 1;
    EXPECT_EQ(OtherWords(kSystemTag, 1, 0), (std::vector<int16_t>{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(OtherWords(kSystemTag, 2, 0), (std::vector<int16_t>{12, 13, 14, 15, 16, 17}))
        << "the runs after those passed by are read";
    EXPECT_FALSE(OtherRecordExists(kSystemTag, 3, 0));
    CurrentPartID = 2;
    EXPECT_EQ(OtherWords(kSystemTag, 1, 0), (std::vector<int16_t>{21, 22, 23, 24, 25, 26}));
    EXPECT_EQ(OtherWords(kMaskedOtherTag, 5, 0), (std::vector<int16_t>{301, 302, 303, 304, 305, 306}));
    // With part 7 made current, a record stored in spite of the missing definition would be seen.
    CurrentPartID = 7;
    EXPECT_FALSE(OtherRecordExists(kSystemTag, 3, 0));
    CurrentPartID = 0;
}

TEST_F(RecordSections, PartDetailRunsOfABigEndianFileKeepTheirPartAndMasks)
{
    for (const int16_t part : {int16_t(0), int16_t(3)}) {
        SCPartDefinition definition;
        definition.position = uint16_t(part);
        ASSERT_TRUE(definition.SaveAs(part));
    }
    // The score comes from a little-endian file and the part from a big-endian one; the byte order
    // belongs to the file being read, not to the document.
    const std::vector<uint8_t> score = DetailRun(kMaskedDetailTag, 0, 12, 0, Words(5, 40));
    ASSERT_EQ(ReadSection(kBlockZlibDetailRuns, Section(Crc(score), Deflated(score))), 0);
    // The words are written big-endian here because DetailRun copies its data untouched. The mask
    // is 0xFF throughout and reads the same in either order.
    ByteWriter data(true);
    for (uint16_t word = 140; word < 145; ++word)
        data.U16(word);
    const std::vector<uint8_t> runs =
        PartRun(3, DetailRun(kMaskedDetailTag, 0, 12, 0, data.bytes, std::vector<uint8_t>(10, 0xFF), true), true);
    ASSERT_EQ(ReadSection(kBlockZlibPartDetailRuns, Section(Crc(runs), Deflated(runs), true), true), 0);
    CurrentPartID = 3;
    EXPECT_EQ(DetailWords(kMaskedDetailTag, 0, 12, 0), (std::vector<int16_t>{140, 141, 142, 143, 144}));
    CurrentPartID = 0;
    EXPECT_EQ(DetailWords(kMaskedDetailTag, 0, 12, 0), (std::vector<int16_t>{40, 41, 42, 43, 44}));
}

TEST_F(RecordSections, APartRunCutShortIsTakenAsTheScoresRunsAreAndStoresNothing)
{
    SCPartDefinition definition;
    ASSERT_TRUE(definition.SaveAs(1));
    std::vector<uint8_t> scoreRuns = Join({OtherRun(223, 1, 0, Words(6, 11)), OtherRun(223, 2, 0, Words(6, 21))});
    // With no mask, a run ends in its 4-byte mask length. Cutting 3 bytes leaves the data of the
    // second run complete and its mask length broken, and the run must still not be stored.
    scoreRuns.resize(scoreRuns.size() - 3);
    // The CRC is computed after the cut, so it matches and the outcome depends on the cut run
    // alone. The status is not fixed here, just required to be the same for both kinds of section.
    const int32_t scoreStatus = ReadSection(kBlockZlibOtherRuns, Section(Crc(scoreRuns), Deflated(scoreRuns)));
    GetDocumentList().ClearDocument(kDocument);
    // Clearing the document takes the part definition with it, and without one the runs for part 1
    // would be passed by.
    ASSERT_TRUE(definition.SaveAs(1));
    std::vector<uint8_t> runs =
        Join({PartRun(1, OtherRun(223, 1, 0, Words(6, 11))), PartRun(1, OtherRun(223, 2, 0, Words(6, 21)))});
    runs.resize(runs.size() - 3);
    EXPECT_EQ(ReadSection(kBlockZlibPartOtherRuns, Section(Crc(runs), Deflated(runs))), scoreStatus);
    CurrentPartID = 1;
    EXPECT_TRUE(OtherRecordExists(223, 1, 0));
    EXPECT_FALSE(OtherRecordExists(223, 2, 0)) << "the cut run";
    CurrentPartID = 0;
}

TEST_F(RecordSections, MaskedRunOfATagWithoutPartialSharingIsDropped)
{
    // The mask has the same 12 bytes as the data, so its length is valid and the run is dropped
    // because of its tag. The data is not stored without its mask either.
    const std::vector<uint8_t> run = OtherRun(kPlainOtherTag, 5, 0, Words(6, 1), Words(6, 1));
    EXPECT_EQ(ReadSection(kBlockPlainOtherRuns, run), 0);
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 5), 0);
}

TEST_F(RecordSections, RunSplitAcrossTwoInflateChunksIsStoredOnceWhole)
{
    // 10,922 incidents: the run is longer than one 128 KB output chunk.
    const int32_t incidents = 10922;
    std::vector<uint8_t> data(size_t(incidents) * 12, 0);
    // The low byte of each incident's first word is set to i, so the last one, 10,921, reads back
    // as 169. A piece lost or repeated at a boundary would shift this value.
    for (int32_t i = 0; i < incidents; ++i)
        data[size_t(i) * 12] = uint8_t(i);
    const std::vector<uint8_t> runs =
        Join({OtherRun(kPlainOtherTag, 1, 0, data), OtherRun(kPlainOtherTag, 2, 0, Words(6, 9))});
    ASSERT_GT(runs.size(), size_t(kSectionIoChunkSize));
    EXPECT_EQ(ReadSection(kBlockZlibOtherRuns, Section(Crc(runs), Deflated(runs))), 0);
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 1), incidents);
    EXPECT_EQ(OtherWords(kPlainOtherTag, 1, incidents - 1)[0], int16_t((incidents - 1) & 0xFF));
    // The short run behind the long one is read correctly only if the reader stands exactly at the
    // end of the split run.
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 2), 1);
}

TEST_F(RecordSections, ItemSplitAcrossDclOutputBlocksIsStoredOnce)
{
    // DCL output comes in 4 KB blocks; 300 items of 16 bytes cross the first
    // block's end inside item 256.
    const uint16_t code = uint16_t(NewOtherTagToOld(kPlainOtherTag));
    std::vector<uint8_t> items;
    for (int i = 0; i < 300; ++i)
        items = Join({items, OldOtherItem(code, 8, Words(6, uint16_t(i)))});
    EXPECT_EQ(ReadSection(kBlockDclOthers, Section(0, DclLiterals(items))), 0);
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 8), 300);
    EXPECT_EQ(OtherWords(kPlainOtherTag, 8, 255)[0], 255);
    EXPECT_EQ(OtherWords(kPlainOtherTag, 8, 256)[0], 256);
}

TEST_F(RecordSections, BigEndianRunsAreReversedByTheirLayouts)
{
    const std::vector<uint8_t> data = ByteWriter(true).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).bytes;
    // This detail tag's payload starts with a 32-bit number.
    const std::vector<uint8_t> detail = ByteWriter(true).U32(0x000C000B).U16(13).U16(14).U16(15).bytes;
    // 0x0102 changes when its bytes are swapped, so a key left unreversed would be stored under
    // 0x0201 and not be found.
    const std::vector<uint8_t> others = OtherRun(kPlainOtherTag, 0x0102, 0, data, {}, true);
    const std::vector<uint8_t> details = DetailRun(kPlainDetailTag, 0x0001, 0x0203, 0, detail, {}, true);
    EXPECT_EQ(ReadSection(kBlockPlainOtherRuns, others, true), 0);
    EXPECT_EQ(ReadSection(kBlockZlibDetailRuns, Section(Crc(details), Deflated(details), true), true), 0);
    EXPECT_EQ(OtherWords(kPlainOtherTag, 0x0102, 0), (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
    // The bytes 00 0C 00 0B are reversed as one 32-bit number into 0B 00 0C 00, so the words read
    // 11, 12. Reversed word by word they would be 12, 11.
    EXPECT_EQ(DetailWords(kPlainDetailTag, 0x0001, 0x0203, 0), (std::vector<int16_t>{11, 12, 13, 14, 15}));
}

TEST_F(RecordSections, RunsStartAtTheirFirstIncident)
{
    // The second run starts at incident 1, right behind the first, and fills incidents 1 and 2.
    // Its words count from 20, so incident 2 begins with 26.
    const std::vector<uint8_t> runs =
        Join({OtherRun(kPlainOtherTag, 1, 0, Words(6, 1)), OtherRun(kPlainOtherTag, 1, 1, Words(12, 20))});
    EXPECT_EQ(ReadSection(kBlockPlainOtherRuns, runs), 0);
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 1), 3);
    EXPECT_EQ(OtherWords(kPlainOtherTag, 1, 2)[0], 26);
}

TEST_F(RecordSections, DamagedRunLengthsGiveDamaged)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> run;
        bool details;
    };
    // Writes the two lengths as told instead of taking them from the data, which OtherRun and
    // DetailRun do not allow.
    auto withLengths = [](bool details, uint32_t dataLength, const std::vector<uint8_t>& data, uint32_t maskLength,
                          const std::vector<uint8_t>& mask) {
        ByteWriter out;
        out.U16(details ? kPlainDetailTag : kPlainOtherTag).U16(1).U16(details ? 1 : 0);
        if (details)
            out.U16(0);
        out.U32(dataLength).Raw(data).U32(maskLength).Raw(mask);
        return out.bytes;
    };
    const std::vector<uint8_t> twelve = Words(6, 1);
    const std::vector<uint8_t> ten = Words(5, 1);
    // The limits are 32,767 incidents of 12 or 10 bytes. The first two cases go one incident
    // beyond, 393,216 and 327,680, and are still exact multiples, so nothing but the limit can
    // refuse them. Likewise 0xFFFFFFF4 is -12 as a signed number, a multiple of 12, and has to
    // fail on its sign or size.
    const Case cases[] = {
        {"other data above 393,204 bytes", withLengths(false, 393216, {}, 0, {}), false},
        {"detail data above 327,670 bytes", withLengths(true, 327680, {}, 0, {}), true},
        {"other data not a multiple of 12", withLengths(false, 10, ten, 0, {}), false},
        {"detail data not a multiple of 10", withLengths(true, 12, twelve, 0, {}), true},
        {"a mask of another length", withLengths(false, 12, twelve, 10, ten), false},
        {"a detail mask of another length", withLengths(true, 10, ten, 20, Join({ten, ten})), true},
        {"a negative data length", withLengths(false, 0xFFFFFFF4u, {}, 0, {}), false},
        {"a huge data length", withLengths(true, 0x7FFFFFF0u, {}, 0, {}), true},
    };
    for (const Case& c : cases) {
        const uint16_t plain = c.details ? kBlockPlainDetailRuns : kBlockPlainOtherRuns;
        const uint16_t zlib = c.details ? kBlockZlibDetailRuns : kBlockZlibOtherRuns;
        EXPECT_EQ(ReadSection(plain, c.run), -23) << "plain: " << c.what;
        // The CRC is right for these bytes, so -23 comes from the length check and not from the
        // checksum.
        EXPECT_EQ(ReadSection(zlib, Section(Crc(c.run), Deflated(c.run))), -23) << "zlib: " << c.what;
    }
    // In the mask cases the data itself was in order; it must not be stored before the mask length
    // has been checked.
    EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 1), 0);
    EXPECT_EQ(CountDetailIncidents(kPlainDetailTag, 1, 1), 0);
}

TEST_F(RecordSections, PlainRunLengthsBeyondTheBlockGiveDamaged)
{
    // The header takes bytes 0 to 9, the data 10 to 33, the mask length 34 to 37 and the mask 38
    // to 61, so the cuts at 6, 20, 36 and 40 each fall into a different one.
    const std::vector<uint8_t> whole = OtherRun(kPlainOtherTag, 1, 0, Words(12, 1), Words(12, 1));
    // Cut inside the header, the data, the mask length and the mask.
    for (size_t cut : {size_t(6), size_t(20), size_t(36), size_t(40)}) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
        EXPECT_EQ(ReadSection(kBlockPlainOtherRuns, part), -23) << cut;
    }
}

TEST_F(RecordSections, RunsOfTagsOutsideTheFamilyOrNeverKeptAreDropped)
{
    // The valid run stands last in each list, so it is reached only if the dropped ones are passed
    // over by their full length.
    const std::vector<uint8_t> runs = Join({
        OtherRun(400, 1, 0, Words(6, 1)),       // beyond the other tags
        OtherRun(1014, 1, 0, Words(6, 1)),      // a detail tag among the others
        OtherRun(157, 1, 0, Words(6, 1)),       // the header record
        OtherRun(8, 1, 0, Words(6, 1)),         // a working tag
        OtherRun(kPlainOtherTag, 1, 0, Words(6, 70)),
    });
    const std::vector<uint8_t> detailRuns = Join({
        DetailRun(2000, 1, 1, 0, Words(5, 1)),
        DetailRun(20, 1, 1, 0, Words(5, 1)),
        DetailRun(1003, 1, 1, 0, Words(5, 1)),
        DetailRun(kPlainDetailTag, 1, 1, 0, Words(5, 80)),
    });
    EXPECT_EQ(ReadSection(kBlockZlibOtherRuns, Section(Crc(runs), Deflated(runs))), 0);
    EXPECT_EQ(ReadSection(kBlockPlainDetailRuns, detailRuns), 0);
    // A tag that is unknown or not taken from files is dropped without a word; the notice is kept
    // for zero and negative tags.
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_EQ(CountOtherIncidents(157, 1), 0);
    EXPECT_EQ(CountOtherIncidents(8, 1), 0);
    EXPECT_EQ(CountDetailIncidents(1003, 1, 1), 0);
    EXPECT_EQ(OtherWords(kPlainOtherTag, 1, 0)[0], 70);
    EXPECT_EQ(DetailWords(kPlainDetailTag, 1, 1, 0)[0], 80);
}

TEST_F(RecordSections, ZeroAndNegativeRunTagsGiveTheNoticeOncePerSectionOrBody)
{
    struct Case {
        const char* what;
        uint16_t block;
        bool compressed;
        int notices;
    };
    const std::vector<uint8_t> runs = Join({
        OtherRun(0, 1, 0, Words(6, 1)),
        OtherRun(0x8001, 1, 0, Words(6, 1)),
        OtherRun(0, 1, 0, Words(6, 1)),
        OtherRun(kPlainOtherTag, 1, 0, Words(6, 1)),
    });
    const Case cases[] = {
        {"plain block: zero and negative tags", kBlockPlainOtherRuns, false, 1},
        {"zlib section: zero tags only", kBlockZlibOtherRuns, true, 1},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        // The log collects messages across reads, so it is emptied along with the document to make
        // the count belong to one case.
        StvClearMessageBoxLog();
        const std::vector<uint8_t> data = c.compressed ? Section(Crc(runs), Deflated(runs)) : runs;
        EXPECT_EQ(ReadSection(c.block, data), 0) << c.what;
        EXPECT_EQ(StvMessageBoxLogCount(), c.notices) << c.what;
        EXPECT_EQ(CountOtherIncidents(kPlainOtherTag, 1), 1) << c.what;
    }
    // A negative tag alone in a compressed section is dropped quietly.
    StvClearMessageBoxLog();
    const std::vector<uint8_t> negative = OtherRun(0x8001, 1, 0, Words(6, 1));
    EXPECT_EQ(ReadSection(kBlockZlibOtherRuns, Section(Crc(negative), Deflated(negative))), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(RecordSections, ZeroTagNoticeIsShownAgainInTheNextCompressedSection)
{
    const std::vector<uint8_t> runs = OtherRun(0, 1, 0, Words(6, 1));
    const std::vector<uint8_t> section = Section(Crc(runs), Deflated(runs));
    // Two sections lie back to back in one file, and the second reader continues where the first
    // stopped. ReadSection can't be used because it opens a new file and context for each call,
    // while here one context has to serve both.
    WriteAll(Join({section, section}));
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    DocumentFileHeader header;
    header.stamps[1].fileVersion = kVersion;
    SectionReadContext context(file, header);
    const int32_t length = int32_t(section.size());
    EXPECT_EQ(SectionReader(kSectionZlibRuns, context, length).ReadOtherRunSection(), 0);
    EXPECT_EQ(SectionReader(kSectionZlibRuns, context, length).ReadOtherRunSection(), 0);
    file.Close();
    EXPECT_EQ(StvMessageBoxLogCount(), 2);
    // Compressed sections leave the flag in the context alone. If they set it, the second section
    // would stay silent and the count above would be 1.
    EXPECT_FALSE(context.damagedNoticeShown);
}

TEST_F(RecordSections, RunBlocksPutTheCurrentPartBack)
{
    // A part other than 0 is made current, so a reader that reset the number to the score instead
    // of restoring it would be caught.
    CurrentPartID = 2;
    const std::vector<uint8_t> run = OtherRun(kPlainOtherTag, 1, 0, Words(6, 1));
    EXPECT_EQ(ReadSection(kBlockPlainOtherRuns, run), 0);
    EXPECT_EQ(CurrentPartID, 2);
    EXPECT_EQ(ReadSection(kBlockZlibOtherRuns, Section(Crc(run), Deflated(run))), 0);
    EXPECT_EQ(CurrentPartID, 2);
}

TEST_F(RecordSections, TruncatedCompressedInputIsAReadFailure)
{
    const std::vector<uint8_t> run = OtherRun(kPlainOtherTag, 1, 0, Words(6, 1));
    const std::vector<uint8_t> section = Section(Crc(run), Deflated(run));
    // The block claims ten more bytes than the file holds.
    EXPECT_EQ(ReadData(section,
                       [&](SectionReadContext& context) {
                           // The false length makes the reader ask for bytes past the end of the
                           // file. That is answered with -4, a read failure, and not with the -23
                           // of damaged data.
                           return SectionReader(kSectionZlibRuns, context, int32_t(section.size()) + 10)
                               .ReadOtherRunSection();
                       }),
              -4);
}

TEST_F(RecordSections, GarbageInAZlibSectionIsDamaged)
{
    // 78 9C is a valid zlib header, so the failure comes from the body: the low bits of 0xFF
    // announce a block type that deflate does not define.
    const std::vector<uint8_t> garbage = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12, 0x34};
    EXPECT_EQ(ReadSection(kBlockZlibOtherRuns, Section(0x12345678, garbage)), -23);
    EXPECT_EQ(ReadSection(kBlockZlibTexts, Section(0x12345678, garbage)), -23);
}

// ---- Inflating ---------------------------------------------------------------------------

namespace {

// Stands in for the file and the record decoder: ProbeInput hands out input from position at,
// ProbeOutput gathers what is inflated, and the counters record how large the requests and pieces
// were.
struct InflateProbe {
    std::vector<uint8_t> input;
    size_t at = 0;
    int32_t largestRequest = 0;
    std::vector<uint8_t> output;
    int calls = 0;
    int32_t largestPiece = 0;
};

int32_t ProbeInput(void* state, uint8_t* buffer, int32_t capacity)
{
    auto* probe = static_cast<InflateProbe*>(state);
    // The capacity asked for is recorded, not the bytes handed over, so the maximum shows the
    // buffer size even when little input is left.
    probe->largestRequest = std::max(probe->largestRequest, capacity);
    // Once the input is used up the count is 0, which tells the inflater that no more will come.
    const int32_t count = std::min<int32_t>(capacity, int32_t(probe->input.size() - probe->at));
    if (count > 0)
        std::memcpy(buffer, probe->input.data() + probe->at, size_t(count));
    probe->at += size_t(count);
    return count;
}

void ProbeOutput(void* state, const uint8_t* bytes, int32_t count)
{
    auto* probe = static_cast<InflateProbe*>(state);
    probe->output.insert(probe->output.end(), bytes, bytes + count);
    ++probe->calls;
    probe->largestPiece = std::max(probe->largestPiece, count);
}

}  // namespace

TEST(InflateSection, DeliversTheWholeStreamInPiecesOfAtMost64KBFromInputOfAtMost16KB)
{
    // 300,000 bytes in pieces of at most 65,536 take at least five calls, four full ones and a
    // rest of 37,856.
    std::vector<uint8_t> plain(300000);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i * 7);
    InflateProbe probe;
    probe.input = Deflated(plain);
    EXPECT_EQ(InflateSection(&ProbeInput, &ProbeOutput, &probe), 0);
    EXPECT_EQ(probe.output, plain);
    EXPECT_EQ(probe.largestRequest, 16384);
    EXPECT_EQ(probe.largestPiece, 65536);
    EXPECT_GE(probe.calls, 5);
}

TEST(InflateSection, DamagedOrTruncatedStreamsAnswerDataError)
{
    const std::vector<uint8_t> whole = Deflated(std::vector<uint8_t>(1000, 5));
    struct Case {
        const char* what;
        std::vector<uint8_t> input;
    };
    // The last four bytes of a zlib stream are its checksum, so the truncated case still holds the
    // complete deflate data and fails for the missing check alone. The -3 expected below is zlib's
    // Z_DATA_ERROR.
    const Case cases[] = {
        {"truncated", std::vector<uint8_t>(whole.begin(), whole.end() - 4)},
        {"empty", {}},
        {"no zlib header", {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        InflateProbe probe;
        probe.input = c.input;
        EXPECT_EQ(InflateSection(&ProbeInput, &ProbeOutput, &probe), -3) << c.what;
    }
    InflateProbe none;
    // A missing input callback is answered with an error instead of being called.
    EXPECT_NE(InflateSection(nullptr, &ProbeOutput, &none), 0);
}

TEST(SectionInflater, AnInflaterMadeAfterAnotherEndedDecodesAsAFreshStream)
{
    // Each document read has an inflater of its own; one made after another
    // has gone (whether its last stream ended whole, damaged or cut short)
    // decodes every stream as InflateSection does.
    std::vector<uint8_t> large(150000);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = uint8_t(i * 7 + i / 311);
    const std::vector<uint8_t> small(900, 4);
    const std::vector<uint8_t> deflatedLarge = Deflated(large);
    const std::vector<uint8_t> deflatedSmall = Deflated(small);
    const std::vector<std::vector<uint8_t>> lastStreams = {
        deflatedLarge,
        std::vector<uint8_t>(deflatedLarge.begin(), deflatedLarge.begin() + 5000),
        {0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const std::vector<uint8_t>& last : lastStreams) {
        {
            // The inner block ends the life of this inflater before the next one is made, which is
            // the situation under test. Its answer is ignored because two of the three streams are
            // bad on purpose.
            SectionInflater before;
            InflateProbe probe;
            probe.input = last;
            before.Inflate(&ProbeInput, &ProbeOutput, &probe);
        }
        SectionInflater after;
        // Two streams go through the same new inflater, so it is also checked after its own first
        // use.
        for (const std::vector<uint8_t>* stream : {&deflatedSmall, &deflatedLarge}) {
            InflateProbe probe;
            probe.input = *stream;
            EXPECT_EQ(after.Inflate(&ProbeInput, &ProbeOutput, &probe), 0);
            EXPECT_EQ(probe.output, stream == &deflatedSmall ? small : large);
        }
    }
}

TEST(SectionInflater, EachStreamOfOneInflaterDecodesAsANewStreamWouldAfterAGoodOrADamagedOne)
{
    std::vector<uint8_t> large(200000);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = uint8_t(i * 13 + i / 509);
    const std::vector<uint8_t> small(700, 9);
    const std::vector<uint8_t> whole = Deflated(small);
    struct Case {
        const char* what;
        std::vector<uint8_t> input;
        int32_t answer;
        std::vector<uint8_t> output;  // checked for whole streams
    };
    // The order matters, since one inflater runs through the list: whole streams follow a large
    // one, a truncated one and one with a bad header, and state left from any of these would spoil
    // the next output.
    const std::vector<Case> cases = {
        {"large", Deflated(large), 0, large},
        {"small after large", whole, 0, small},
        {"truncated", std::vector<uint8_t>(whole.begin(), whole.end() - 4), -3, {}},
        {"small after truncated", whole, 0, small},
        {"no zlib header", {0xFF, 0xFF, 0xFF, 0xFF}, -3, {}},
        {"large after a bad header", Deflated(large), 0, large},
    };
    SectionInflater inflater;
    for (const Case& c : cases) {
        InflateProbe probe;
        probe.input = c.input;
        EXPECT_EQ(inflater.Inflate(&ProbeInput, &ProbeOutput, &probe), c.answer) << c.what;
        // A damaged stream may deliver bytes before it fails. How many is not written down in the
        // cases; a separate InflateSection run on the same input sets what the reused inflater
        // must match.
        InflateProbe fresh;
        fresh.input = c.input;
        EXPECT_EQ(InflateSection(&ProbeInput, &ProbeOutput, &fresh), c.answer) << c.what;
        EXPECT_EQ(probe.output, fresh.output) << c.what;
        if (c.answer == 0)
            EXPECT_EQ(probe.output, c.output) << c.what;
    }
    InflateProbe none;
    EXPECT_NE(inflater.Inflate(nullptr, &ProbeOutput, &none), 0);
}

TEST(SectionCrc, IsTheStandardCrc32AndContinuesAcrossPieces)
{
    const std::string text = "123456789";
    // 0xCBF43926 is the published check value of CRC-32 for these nine digits.
    EXPECT_EQ(UpdateSectionCrc(0, text.data(), int32_t(text.size())), 0xCBF43926u);
    // The result of the first four bytes is passed in as the start value for the other five, as a
    // reader does when a section arrives in pieces.
    const uint32_t first = UpdateSectionCrc(0, text.data(), 4);
    EXPECT_EQ(UpdateSectionCrc(first, text.data() + 4, 5), 0xCBF43926u);
    // With a null pointer the running value comes back unchanged, even though the length is 5.
    EXPECT_EQ(UpdateSectionCrc(77, nullptr, 5), 77u);
}

}  // namespace record_sections_test
