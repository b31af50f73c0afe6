/*
 * Builds old-format documents byte by byte and reads them back, first through the record and text
 * readers, then through the whole document reader and the open road. Such a file is a header,
 * three sections (other items, detail items, entry blocks) that each announce a number of
 * fixed-size pages, and two texts with their lengths in front. The readers take these parts
 * strictly in sequence, so a test that needs only one part still writes the others as empty.
 * OldFile produces the bytes in either byte order, the fixture passes them through a temporary
 * file, and the tests compare records, entries, texts and logged message boxes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "container_bytes.h"
#include "document_fixture.h"
#include "velmar/util/app_globals.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/docload/document_open.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/docfile/old_format_document.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace old_format_test {

namespace {

// Other tag 30 and detail tag 1030 reverse their payloads word by word, so
// big-endian fixtures can write every payload word in big-endian order.
constexpr uint16_t kOtherTag = 30;
constexpr uint16_t kDetailTag = 1030;

// Files carry a code where the document's records carry a tag number. The table's value is signed;
// the cast keeps its bits for Word16.
uint16_t OtherCode(uint16_t tag)
{
    return uint16_t(NewOtherTagToOld(tag));
}

uint16_t DetailCode(uint16_t tag)
{
    return uint16_t(NewDetailTagToOld(tag));
}

// Saved as eight 16-bit words, 16 bytes in all. No incident number is among them: items with equal
// cmper and tag are told apart by their order in the file.
struct OtherItem {
    uint16_t cmper;
    uint16_t tag;  // as written: a two-character code
    std::array<uint16_t, 6> words;
};

// A third key word leaves five words of payload, so this item takes 16 bytes too. In the
// entry-attached form the tag word also carries data, which the reader moves into payload word 2.
struct DetailItem {
    uint16_t cmp1;
    uint16_t cmp2;
    uint16_t tag;  // as written: a two-character code or the entry-attached form
    std::array<uint16_t, 5> words;
};

// The eight 32-bit words of a legacy entry block; word 4 holds the duration
// (low half) and the position offset (high half).
using EntryBlock = std::array<uint32_t, 8>;

// 0xFFFF in the key words ends the items of a section. The payload stays zero and plays no part.
constexpr OtherItem kOtherEndMarker = {0xFFFF, 0xFFFF, {}};
constexpr DetailItem kDetailEndMarker = {0xFFFF, 0xFFFF, 0xFFFF, {}};

// An old single-file document written field by field in either byte order.
class OldFile {
public:
    // The header is zero apart from the "Stavio" text and the flags at byte 129. What is appended
    // afterwards therefore starts at kOldFormatHeaderSize, where the record reader begins.
    explicit OldFile(bool bigEndian = false, uint8_t oldFlags = 0) : bigEndian(bigEndian)
    {
        bytes.assign(kOldFormatHeaderSize, 0);
        std::memcpy(bytes.data(), "Stavio", 6);
        bytes[129] = oldFlags;
    }

    void Word16(uint16_t value)
    {
        if (bigEndian) {
            bytes.push_back(uint8_t(value >> 8));
            bytes.push_back(uint8_t(value));
        } else {
            bytes.push_back(uint8_t(value));
            bytes.push_back(uint8_t(value >> 8));
        }
    }
    // The shift runs 24, 16, 8, 0 for big-endian and 0, 8, 16, 24 otherwise, so 0x01020304 is
    // written as 01 02 03 04 or as 04 03 02 01.
    void Word32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
    }
    // A section header: the page count and the word of the byte-order test
    // (a small number, as the writer left it).
    void Section(uint32_t pages, uint32_t testWord = 1)
    {
        Word32(pages);
        // Read in the wrong order, the default 1 turns into 0x01000000. That difference is what
        // gives the file's byte order away.
        Word32(testWord);
    }
    void OtherPage(const std::vector<OtherItem>& items)
    {
        // The page is filled up with zeros, which read as unused slots. The same resize would cut
        // off items beyond one page, so a caller must not pass more than fit.
        const size_t start = bytes.size();
        for (const OtherItem& item : items) {
            Word16(item.cmper);
            Word16(item.tag);
            for (uint16_t word : item.words)
                Word16(word);
        }
        bytes.resize(start + size_t(kOldFormatPageSize), 0);
    }
    void DetailPage(const std::vector<DetailItem>& items)
    {
        const size_t start = bytes.size();
        for (const DetailItem& item : items) {
            Word16(item.cmp1);
            Word16(item.cmp2);
            Word16(item.tag);
            for (uint16_t word : item.words)
                Word16(word);
        }
        bytes.resize(start + size_t(kOldFormatPageSize), 0);
    }
    // Blocks by their place on the page; missing places stay empty.
    void EntryPage(const std::vector<std::pair<int, EntryBlock>>& blocks)
    {
        const size_t start = bytes.size();
        bytes.resize(start + size_t(kOldFormatPageSize), 0);
        for (const auto& [place, block] : blocks) {
            // Word16 and Word32 can only append to `bytes`. The file so far is therefore swapped
            // out, the block is written into the emptied vector, its 32 bytes are copied to their
            // place on the page, and the second swap puts the file back. Without that last swap
            // the next block would be lost along with the page.
            std::vector<uint8_t> saved;
            saved.swap(bytes);
            for (int i = 0; i < 8; ++i) {
                // Word 4 holds two 16-bit values, and each is reversed on its own. In a big-endian
                // file 0x00050300 has to become 03 00 00 05; Word32 would write 00 05 03 00 and
                // exchange duration and offset.
                if (i == 4) {
                    Word16(uint16_t(block[4]));
                    Word16(uint16_t(block[4] >> 16));
                } else {
                    Word32(block[size_t(i)]);
                }
            }
            std::memcpy(saved.data() + start + size_t(place) * 32, bytes.data(), 32);
            saved.swap(bytes);
        }
    }
    void Text(const std::string& text)
    {
        // The length counts the bytes that follow, without a terminator, so an empty text is just
        // four zero bytes.
        Word32(uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // Empty detail and entry sections and two empty text chunks.
    void EmptyRest()
    {
        Section(0);
        Section(0);
        Text("");
        Text("");
    }

    bool bigEndian;
    std::vector<uint8_t> bytes;
};

// The current document as the open road reads into it (undo recording off).
class OldFormat : public document_fixture::ReadIntoDocumentTest {
protected:
    // The records of the file into the current document, as the reader's
    // first part reads them; the file's byte order comes back in `bigEndian`.
    int32_t ReadRecords(const OldFile& old, bool* bigEndian = nullptr)
    {
        WriteAll(old.bytes);
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        // The record reader starts at the current position and does not skip the header itself.
        EXPECT_EQ(file.Seek(kOldFormatHeaderSize), 0);
        const int32_t status = ReadOldFormatRecords(file, bigEndian);
        file.Close();
        return status;
    }
    // The whole reader, with `header` receiving the text-encoding flag.
    int32_t ReadDocument(const OldFile& old, DocumentFileHeader& header)
    {
        WriteAll(old.bytes);
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        // Here the caller reads the header and passes it on, which also leaves the file at the
        // first section, as ReadOldFormatDocument needs it.
        OldFormatHeader oldHeader{};
        EXPECT_EQ(file.Read(&oldHeader, kOldFormatHeaderSize), 0);
        const int32_t status = ReadOldFormatDocument(nullptr, file, oldHeader, header, false, false);
        file.Close();
        return status;
    }

    static std::array<uint16_t, 6> OtherWords(uint16_t tag, uint16_t cmper, int16_t incident)
    {
        // A missing record fails the test but does not stop it; the caller then compares against
        // zeros.
        std::array<uint16_t, 6> words{};
        EXPECT_TRUE(LoadOtherRecord(tag, cmper, incident, words.data(), nullptr))
            << "tag " << tag << " cmper " << cmper << " incident " << incident;
        return words;
    }
    static std::array<uint16_t, 5> DetailWords(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident)
    {
        std::array<uint16_t, 5> words{};
        EXPECT_TRUE(LoadDetailRecord(tag, cmp1, cmp2, incident, words.data(), nullptr))
            << "tag " << tag << " pair " << cmp1 << "," << cmp2;
        return words;
    }
    static EntryRecordList& Entries()
    {
        return GetDocumentList().GetCurrentDocRec()->GetEntryRecordList();
    }
};

}  // namespace

TEST_F(OldFormat, OtherItemsBecomeConsecutiveIncidentsOfTheirTagAndCmper)
{
    OldFile old;
    old.Section(1);
    old.OtherPage({
        {5, OtherCode(kOtherTag), {1, 2, 3, 4, 5, 6}},
        {0, 0, {9, 9, 9, 9, 9, 9}},  // an unused slot
        {5, OtherCode(kOtherTag), {7, 8, 9, 10, 11, 12}},
        {6, OtherCode(kOtherTag), {13, 14, 15, 16, 17, 18}},
    });
    old.EmptyRest();
    ASSERT_EQ(ReadRecords(old), 0);
    // Incidents are numbered per tag and cmper in file order. The unused slot between the two
    // items of cmper 5 takes no number, so they are 0 and 1, and cmper 6 starts at 0 again.
    EXPECT_EQ(CountOtherIncidents(kOtherTag, 5), 2);
    EXPECT_EQ(CountOtherIncidents(kOtherTag, 6), 1);
    EXPECT_EQ(OtherWords(kOtherTag, 5, 0), (std::array<uint16_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(OtherWords(kOtherTag, 5, 1), (std::array<uint16_t, 6>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(OtherWords(kOtherTag, 6, 0), (std::array<uint16_t, 6>{13, 14, 15, 16, 17, 18}));
}

TEST_F(OldFormat, OtherItemsThatNeverLiveInFilesOrHaveNoTagAreDropped)
{
    struct Case {
        const char* what;
        uint16_t code;
        uint16_t tag;  // where a wrongly kept item would land; 0 for none
    };
    const Case cases[] = {
        {"the header record \"HE\"", 0x4845, 157},
        {"tag 1", OtherCode(1), 1},
        {"tag 14", OtherCode(14), 14},
        {"tag 287", OtherCode(287), 287},
        {"tag 296", OtherCode(296), 296},
        {"an unknown code", 0x7A7A, 0},
    };
    for (const Case& c : cases) {
        // Without clearing, the kept item of the earlier cases would still be there and the count
        // of 1 at the end of the loop would grow.
        GetDocumentList().ClearDocument(kDocument);
        OldFile old;
        old.Section(1);
        old.OtherPage({{3, c.code, {1, 2, 3, 4, 5, 6}}, {3, OtherCode(kOtherTag), {1, 1, 1, 1, 1, 1}}});
        old.EmptyRest();
        EXPECT_EQ(ReadRecords(old), 0) << c.what;
        // An unknown code has no tag to look under, so that case rests on the item after it.
        if (c.tag != 0) {
            EXPECT_EQ(CountOtherIncidents(c.tag, 3), 0) << c.what;
        }
        // The item after the dropped one is stored as the first of its kind.
        EXPECT_EQ(CountOtherIncidents(kOtherTag, 3), 1) << c.what;
    }
}

TEST_F(OldFormat, AnEndMarkerStopsItsSectionWhileTheLaterPagesAreStillRead)
{
    OldFile old;
    // The section promises two pages and its marker stands on the first. Cmper 6 behind the marker
    // and cmper 7 on the second page must both stay out, but the second page still has to be
    // passed over.
    old.Section(2);
    old.OtherPage({
        {1, OtherCode(kOtherTag), {1}},
        {2, OtherCode(kOtherTag), {2}},
        {3, OtherCode(kOtherTag), {3}},
        {4, OtherCode(kOtherTag), {4}},
        kOtherEndMarker,
        {6, OtherCode(kOtherTag), {6}},
    });
    old.OtherPage({{7, OtherCode(kOtherTag), {7}}});
    old.Section(2);
    old.DetailPage({
        {1, 1, DetailCode(kDetailTag), {1}},
        kDetailEndMarker,
        {2, 2, DetailCode(kDetailTag), {2}},
    });
    old.DetailPage({{3, 3, DetailCode(kDetailTag), {3}}});
    old.Section(0);
    // If the reader stopped at a marker instead of at the end of the announced pages, it would
    // take page bytes for this text's length.
    old.Text("^verse(1)after the sections^end");
    old.Text("");
    ASSERT_EQ(ReadRecords(old), 0);
    for (uint16_t cmper = 1; cmper <= 4; ++cmper)
        EXPECT_EQ(CountOtherIncidents(kOtherTag, cmper), 1) << cmper;
    EXPECT_EQ(CountOtherIncidents(kOtherTag, 6), 0);
    EXPECT_EQ(CountOtherIncidents(kOtherTag, 7), 0);
    EXPECT_EQ(CountDetailIncidents(kDetailTag, 1, 1), 1);
    EXPECT_EQ(CountDetailIncidents(kDetailTag, 2, 2), 0);
    EXPECT_EQ(CountDetailIncidents(kDetailTag, 3, 3), 0);

    // Every page was consumed: the texts follow the sections.
    WriteAll(old.bytes);
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    ASSERT_EQ(file.Seek(kOldFormatHeaderSize), 0);
    ASSERT_EQ(ReadOldFormatRecords(file, nullptr), 0);
    // Continues on the same open file from where the record reader left it, so the right text
    // proves the position.
    EXPECT_EQ(ReadOldFormatTexts(file, false), 0);
    file.Close();
    // Verse texts are stored under tag 2001, with the number from the parentheses. Read at this
    // level the text comes back bare; the tests that go through ReadDocument find style commands
    // in front of it.
    ASSERT_NE(GetTextData(2001, 1), nullptr);
    EXPECT_STREQ(GetTextData(2001, 1), "after the sections");
}

TEST_F(OldFormat, DetailItemsMapTheirTagsAndDecodeTheEntryAttachedForm)
{
    struct Case {
        const char* what;
        uint16_t tagWord;
        uint16_t tag;          // 0: dropped
        uint16_t thirdWord;    // payload word 2 once stored
    };
    // With bit 15 set the tag word is no code: bits 12 and 13 are the form and the low 12 bits are
    // data. 0xA123 is form 2, which gives tag 1015, and 0x0123 replaces the item's own 0x3333 in
    // payload word 2. 0x8FFF is form 0 and carries 0x0FFF. Form 3 has no tag and is dropped.
    const Case cases[] = {
        {"a two-character code", DetailCode(kDetailTag), kDetailTag, 0x3333},
        {"entry-attached form 2", 0xA123, 1015, 0x0123},
        {"entry-attached form 1", 0x9005, 1014, 0x0005},
        {"entry-attached form 0", 0x8FFF, 1016, 0x0FFF},
        {"entry-attached form 3", 0xB123, 0, 0},
        {"tag 1001", DetailCode(1001), 0, 0},
        {"tag 1006", DetailCode(1006), 0, 0},
        {"an unknown code", 0x7A7A, 0, 0},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        OldFile old;
        old.Section(0);
        old.Section(1);
        old.DetailPage({{0, 40, c.tagWord, {0x1111, 0x2222, 0x3333, 0x4444, 0x5555}}});
        old.Section(0);
        old.Text("");
        old.Text("");
        ASSERT_EQ(ReadRecords(old), 0) << c.what;
        if (c.tag == 0) {
            // A dropped item must not turn up under the tags of the other forms either, where a
            // misread form would put it.
            for (uint16_t tag : {uint16_t(1001), uint16_t(1006), uint16_t(1014), uint16_t(1015), uint16_t(1016)})
                EXPECT_EQ(CountDetailIncidents(tag, 0, 40), 0) << c.what << " " << tag;
            continue;
        }
        EXPECT_EQ(CountDetailIncidents(c.tag, 0, 40), 1) << c.what;
        const std::array<uint16_t, 5> words = DetailWords(c.tag, 0, 40, 0);
        EXPECT_EQ(words[0], 0x1111) << c.what;
        // Only word 2 may differ from what was written; its neighbours show that the payload was
        // not shifted.
        EXPECT_EQ(words[2], c.thirdWord) << c.what;
        EXPECT_EQ(words[4], 0x5555) << c.what;
    }
}

TEST_F(OldFormat, EveryEntryBlockGoesToThePoolUnderARunningIndex)
{
    // Block 0 heads the pool (no free blocks); blocks 5, 20 and 31 head
    // entries in use; all other blocks are empty.
    const EntryBlock poolHead = {0, 0, 0, 0, 0, 0, 0, 0};
    // Word 0 is the previous entry, word 1 the next one, and the low half of word 4 the duration.
    // The blocks in use have 0x80000000 in word 5. The chain runs 5, 20, 31, with 0 at both ends.
    const EntryBlock entry5 = {0, 20, 0, 0, 0x00000100, 0x80000000, 0, 0};
    const EntryBlock entry20 = {5, 31, 0, 0, 0x00000200, 0x80000000, 0, 0};
    const EntryBlock entry31 = {20, 0, 0, 0, 0x00000400, 0x80000000, 0, 0};
    OldFile old;
    old.Section(0);
    old.Section(0);
    old.Section(2);
    old.EntryPage({{0, poolHead}, {5, entry5}});
    // Two pages give 32 blocks, 16 to a page, and the numbering runs on across pages: place 4 here
    // is block 16 + 4 = 20 and place 15 is block 31. The links between entries use these running
    // numbers.
    old.EntryPage({{4, entry20}, {15, entry31}});
    old.Text("");
    old.Text("");
    ASSERT_EQ(ReadRecords(old), 0);
    // Empty blocks are counted as well. Skipping them while reading would shift the numbers that
    // the links refer to.
    EXPECT_EQ(Entries().CountLegacyBlocks(), 32);

    // Reading only gathers raw blocks; this step turns the blocks in use into entries under their
    // block numbers and empties the gathered list.
    ASSERT_TRUE(RebuildEntriesFromLegacyBlocks());
    EXPECT_EQ(Entries().CountLegacyBlocks(), 0);
    EXPECT_EQ(Entries().CountEntries(), 3);
    struct Expected {
        int32_t number;
        int32_t prev;
        int32_t next;
        int16_t duration;
    };
    for (const Expected& e : {Expected{5, 0, 20, 0x100}, Expected{20, 5, 31, 0x200}, Expected{31, 20, 0, 0x400}}) {
        const StvEntry* entry = Entries().FindEntry(e.number);
        ASSERT_NE(entry, nullptr) << e.number;
        EXPECT_EQ(entry->prevEntry, e.prev) << e.number;
        EXPECT_EQ(entry->nextEntry, e.next) << e.number;
        EXPECT_EQ(entry->notatedDuration, e.duration) << e.number;
    }
}

TEST_F(OldFormat, ABigEndianFileIsRecognisedAndReversedThroughout)
{
    // The low half 0x0300 is the duration and the high half 5 the offset, so exchanged halves
    // would show up as a duration of 5.
    const EntryBlock entry1 = {0, 0, 0, 0, 0x00050300, 0x80000000, 0, 0};
    OldFile old(true);
    old.Section(1);
    // The two bytes of each word differ, so a word left unreversed or reversed twice is caught:
    // 0x0102 would come back as 0x0201.
    old.OtherPage({
        {5, OtherCode(kOtherTag), {0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C}},
        {5, OtherCode(kOtherTag), {0x1112, 0, 0, 0, 0, 0}},
    });
    old.Section(1);
    old.DetailPage({
        {0x0102, 0x0304, DetailCode(kDetailTag), {0x1112, 0x1314, 0x1516, 0x1718, 0x191A}},
        kDetailEndMarker,
    });
    old.Section(1);
    old.EntryPage({{0, EntryBlock{}}, {1, entry1}});
    old.Text("^verse(2)sung^end");
    old.Text("^chorus(3)refrain^end");

    // Starts false, so the true checked below must have been written by the reader.
    bool bigEndian = false;
    ASSERT_EQ(ReadRecords(old, &bigEndian), 0);
    EXPECT_TRUE(bigEndian);
    EXPECT_EQ(OtherWords(kOtherTag, 5, 0), (std::array<uint16_t, 6>{0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C}));
    EXPECT_EQ(OtherWords(kOtherTag, 5, 1)[0], 0x1112);
    EXPECT_EQ(DetailWords(kDetailTag, 0x0102, 0x0304, 0),
              (std::array<uint16_t, 5>{0x1112, 0x1314, 0x1516, 0x1718, 0x191A}));
    ASSERT_TRUE(RebuildEntriesFromLegacyBlocks());
    const StvEntry* entry = Entries().FindEntry(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->notatedDuration, 0x0300);

    // The texts and the document: platform code 1 leaves the texts in the
    // other platform's character set, which the header records.
    GetDocumentList().ClearDocument(kDocument);
    DocumentFileHeader header;
    // -1 is the flag's value before anything is recorded, so the 1 found after reading comes from
    // the file's byte order.
    ASSERT_EQ(header.GetOptionFlag(), -1);
    ASSERT_EQ(ReadDocument(old, header), 0);
    EXPECT_EQ(header.GetOptionFlag(), 1);
    ASSERT_NE(GetTextData(2001, 2), nullptr);
    // Texts of older releases gain the style commands of their default font
    // in front of what they held, written back whole in the one-byte form.
    EXPECT_TRUE(std::string(GetTextData(2001, 2)).starts_with("^\x85") && std::string(GetTextData(2001, 2)).ends_with("sung")) << GetTextData(2001, 2);
    ASSERT_NE(GetTextData(2002, 3), nullptr);
    // Texts of older releases gain the style commands of their default font
    // in front of what they held, written back whole in the one-byte form.
    EXPECT_TRUE(std::string(GetTextData(2002, 3)).starts_with("^\x85") && std::string(GetTextData(2002, 3)).ends_with("refrain")) << GetTextData(2002, 3);
}

TEST_F(OldFormat, AnEmptyOtherSectionLeavesTheByteOrderToTheDetailSection)
{
    OldFile old(true);
    // Page count 0 and a test word that would read as big-endian: the empty
    // section decides nothing, written in either order.
    old.bytes.insert(old.bytes.end(), {0, 0, 0, 0, 0, 0, 1, 0});
    // This is the first section with pages, so its test word settles the order for its own items
    // and for what follows.
    old.Section(1);
    old.DetailPage({{7, 8, DetailCode(kDetailTag), {0x0102, 0, 0, 0, 0x0A0B}}});
    old.Section(0);
    old.Text("");
    old.Text("");
    bool bigEndian = false;
    ASSERT_EQ(ReadRecords(old, &bigEndian), 0);
    EXPECT_TRUE(bigEndian);
    const std::array<uint16_t, 5> words = DetailWords(kDetailTag, 7, 8, 0);
    EXPECT_EQ(words[0], 0x0102);
    EXPECT_EQ(words[4], 0x0A0B);
}

TEST_F(OldFormat, ALittleEndianFileKeepsItsTextEncodingFlagUnrecorded)
{
    OldFile old;
    old.Section(1);
    old.OtherPage({{5, OtherCode(kOtherTag), {1, 2, 3, 4, 5, 6}}});
    old.Section(0);
    old.Section(0);
    old.Text("^section(1)one^end");
    old.Text("");
    DocumentFileHeader header;
    // Starts true so that the reader has to clear it.
    bool bigEndian = true;
    ASSERT_EQ(ReadRecords(old, &bigEndian), 0);
    EXPECT_FALSE(bigEndian);
    GetDocumentList().ClearDocument(kDocument);
    ASSERT_EQ(ReadDocument(old, header), 0);
    EXPECT_EQ(header.GetOptionFlag(), -1);
    ASSERT_NE(GetTextData(2003, 1), nullptr);
    // Texts of older releases gain the style commands of their default font
    // in front of what they held, written back whole in the one-byte form.
    EXPECT_TRUE(std::string(GetTextData(2003, 1)).starts_with("^\x85") && std::string(GetTextData(2003, 1)).ends_with("one")) << GetTextData(2003, 1);
}

TEST_F(OldFormat, TruncatedAndHostileFilesEndTheReadWithAnErrorCode)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t status;
    };
    // Two refusals are kept apart: -23 for a page count or text length that the file cannot hold,
    // and -4 for a file that ends before such a number can be read in full.
    std::vector<Case> cases;
    {
        OldFile old;
        old.Section(3);  // three pages promised, one present
        old.OtherPage({{5, OtherCode(kOtherTag), {1}}});
        cases.push_back({"more pages than the file holds", old.bytes, -23});
    }
    {
        OldFile old;
        old.Section(0xFFFFFFFF);
        cases.push_back({"a huge page count", old.bytes, -23});
    }
    {
        OldFile old;
        old.Section(0);
        old.Section(0);
        // The size must not be computed in 32 bits. Two pages hold 32 blocks of 32 bytes, so a
        // page is 512 bytes, and 0x00800000 pages are 2^32 bytes, which would wrap to 0 and look
        // like an empty section.
        old.Section(0x00800000);
        cases.push_back({"an entry section beyond the file", old.bytes, -23});
    }
    {
        OldFile old;
        old.Section(0);
        old.Section(0);
        old.Section(0);
        old.Word32(1000);
        old.bytes.insert(old.bytes.end(), 10, 'x');
        cases.push_back({"a text longer than the file", old.bytes, -23});
    }
    {
        OldFile old;
        old.Section(0);
        old.Section(0);
        old.Section(0);
        old.Word32(0xFFFFFFFF);
        cases.push_back({"a huge text length", old.bytes, -23});
    }
    {
        OldFile old;
        old.bytes.insert(old.bytes.end(), {1, 0, 0});
        cases.push_back({"a file that ends inside a section header", old.bytes, -4});
    }
    {
        OldFile old;
        old.Section(0);
        old.Section(0);
        // The three empty sections are complete, and the read then fails on the length of the
        // first text.
        old.Section(0);
        cases.push_back({"a file without its texts", old.bytes, -4});
    }
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        WriteAll(c.bytes);
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0) << c.what;
        OldFormatHeader oldHeader{};
        ASSERT_EQ(file.Read(&oldHeader, kOldFormatHeaderSize), 0) << c.what;
        DocumentFileHeader header;
        EXPECT_EQ(ReadOldFormatDocument(nullptr, file, oldHeader, header, false, false), c.status) << c.what;
        file.Close();
    }
    // These readers report through their status alone; showing a message is left to the open road,
    // as the tests below check.
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(OldFormat, TheOpenRoadReadsAnOldFileAndChecksTheMusicFontAnnotation)
{
    OldFile old;
    old.Section(1);
    old.OtherPage({{5, OtherCode(kOtherTag), {1, 2, 3, 4, 5, 6}}});
    old.EmptyRest();
    WriteAll(old.bytes);

    for (bool skipRefresh : {true, false}) {
        // The second pass reads the same file again. Leftover records would make the incident
        // count 2, and leftover boxes could pass for a new warning.
        GetDocumentList().ClearDocument(kDocument);
        StvClearMessageBoxLog();
        const int32_t annotationsBefore = GetFontAnnotations().GetCount();
        VELMARFILE file(path.c_str());
        int32_t kind = -1;
        ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, skipRefresh), 0) << skipRefresh;
        EXPECT_EQ(kind, 11);
        // The open road opens the file itself and has closed it again on return.
        EXPECT_EQ(file.handle, nullptr);
        EXPECT_EQ(CountOtherIncidents(kOtherTag, 5), 1);

        // No annotation file was ever read, so the music font's annotation is
        // one made in memory: opening with refresh warns about it.
        bool warned = false;
        // The whole log is searched for the resource text, not counted, so other boxes shown while
        // opening do not disturb the check.
        for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
            StvMessageBoxRecord box{};
            ASSERT_TRUE(StvGetMessageBoxLog(i, &box));
            char expected[256] = {};
            LoadResString(kMissingMusicFontAnnotationMessageId, expected, sizeof(expected));
            warned = warned || std::string(box.text) == expected;
        }
        // Fonts realised while opening list their annotations either way.
        EXPECT_EQ(warned, !skipRefresh) << skipRefresh;
        EXPECT_GE(GetFontAnnotations().GetCount(), annotationsBefore);
        if (!skipRefresh) {
            EXPECT_GE(GetFontAnnotations().GetCount(), 1);
        }
    }
}

TEST_F(OldFormat, ADamagedOldFileIsReportedOnceByTheOpenRoad)
{
    OldFile old;
    old.Section(5);
    WriteAll(old.bytes);
    VELMARFILE file(path.c_str());
    int32_t kind = -1;
    // Five pages promised and none there: what a cut leaves.
    EXPECT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, true), kDocumentErrorCutInBlocks);
    // The damage is noticed deep in the section reader but shown once, with the open road's own
    // code in place of the reader's -23.
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_EQ(file.handle, nullptr);
}

// An old file cut inside its header, right after it or inside its sections
// is refused as cut short, naming the file.
TEST_F(OldFormat, AnOldFileCutShortIsRefusedAsCutShort)
{
    OldFile old;
    old.Section(0);
    old.Section(0);
    old.Section(0);
    old.Word32(0);
    old.Word32(0);
    struct Case {
        size_t size;
        int32_t status;
        const char* says;
    };
    // The smallest complete file: 512 bytes of header, three section headers of 8 bytes and two
    // text lengths of 4, together 544. Cutting 2 bytes lands inside the last text length, which is
    // still reported as a cut in the music.
    const std::vector<uint8_t> whole = old.bytes;
    for (const Case& c : {Case{300, kDocumentErrorCutInHeader, "it ends inside its header"},
                          Case{512, kDocumentErrorCutAfterHeader, "it ends right after its header"},
                          Case{whole.size() - 2, kDocumentErrorCutInBlocks, "it ends inside its music"}}) {
        std::vector<uint8_t> bytes = whole;
        bytes.resize(c.size);
        WriteAll(bytes);
        // The log carries over between cases, so it is emptied to let one box per case be counted
        // and read at index 0.
        StvClearMessageBoxLog();
        VELMARFILE file(path.c_str());
        int32_t kind = -1;
        EXPECT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, true), c.status) << c.size;
        ASSERT_EQ(StvMessageBoxLogCount(), 1) << c.size;
        StvMessageBoxRecord box{};
        ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
        EXPECT_NE(std::string(box.text).find("The file " + path + " is cut short: " + c.says), std::string::npos)
            << box.text;
    }
}

}  // namespace old_format_test
