/*
 * Checks the reader and writer of the caret-tagged text form of a document, from single section
 * readers up to a document written out, read back and compared record for record. The fixture puts
 * a literal text into a temporary file, opens it through one shared VELMARFILE and passes it
 * either to ReadTransportFile or, through a TransportReadState, straight to one section reader
 * with a chosen version. Results are looked up in the current document, which is global state like
 * the message box log, the progress bar and the read hooks, so cases that must not see each
 * other's leftovers clear or restore them. The last-save stamp decides whether an upgrade follows
 * the read, which is why many texts begin with kCurrentHeader.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "velmar/util/app_globals.h"
#include "support/status_line_fake.h"
#include "velmar/db/caret_text_block.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/document_read_hooks.h"
#include "velmar/docload/document_open.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/docfile/transport_file_reader.h"
#include "velmar/docfile/transport_file_writer.h"
#include "velmar/records/entryrec.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"
#include "support/packed_value.h"

namespace transport_file_test {

namespace {

// The number passed to ClearDocument when a test runs several cases, so that records stored by one
// case do not raise the incident counts of the next.
constexpr int16_t kDocument = 1;

// A header section that makes the file current: saved-data version (field
// 13) and file version (field 17) of the last-save stamp, so nothing is
// upgraded.
const std::string kCurrentHeader = "^header\r\n^13 268435998 \r\n^17 268435998 \r\n";

// The old two-character code of a detail tag as it stands in a line.
std::string DetailCode(uint16_t tag)
{
    // The high byte is the first character: a code of 0x4168 gives "Ah". Building the text from
    // the tag keeps the tests free of hard-coded detail codes.
    const uint16_t code = uint16_t(NewDetailTagToOld(tag));
    return std::string{char(code >> 8), char(code & 0xFF)};
}

// A detail line: the caret, the tag's code and the rest.
std::string DetailLine(uint16_t tag, const char* rest)
{
    std::string line(1, '^');
    line += DetailCode(tag);
    line += rest;
    return line;
}

// One record as its keys and raw bytes, twelve of them for six 16-bit words. The incident is part
// of the comparison, so two records that came back in exchanged order count as a difference.
struct OtherImage {
    uint16_t tag;
    uint16_t cmper;
    int16_t incident;
    std::array<uint8_t, 12> bytes;
    bool operator==(const OtherImage&) const = default;
};

// Details have two keys and a ten-byte payload. Raw bytes are kept because the layout depends on
// the tag: tag 1016 holds a 32-bit number and three words, tag 1050 is filled with five words
// below.
struct DetailImage {
    uint16_t tag;
    uint16_t cmp1;
    uint16_t cmp2;
    int16_t incident;
    std::array<uint8_t, 10> bytes;
    bool operator==(const DetailImage&) const = default;
};

// Holds the bytes of a whole ENTRYREC, so the comparison covers the note array as well as the
// leading fields.
struct EntryImage {
    int32_t number;
    std::array<uint8_t, sizeof(ENTRYREC)> bytes;
    bool operator==(const EntryImage&) const = default;
};

struct TextImage {
    uint16_t tag;
    uint16_t number;
    std::string text;
    bool operator==(const TextImage&) const = default;
};

// Every record of the current document but its header record.
struct DocumentImage {
    std::vector<OtherImage> others;
    std::vector<DetailImage> details;
    std::vector<EntryImage> entries;
    std::vector<TextImage> texts;

    // Walks the current document in four passes and copies what it finds, so the image stays valid
    // after the document is cleared. The two record searches are resumed by feeding back the
    // incident they returned, together with the keys left in the search record, until a negative
    // result. Entries and texts use number 0 both as the start and as the end of their walk.
    static DocumentImage Take()
    {
        DocumentImage image;
        OtherSearchRecord search{};
        for (int16_t found = FindNextOtherAcrossTags(search, kIncidentBeforeFirst); found >= 0;
             found = FindNextOtherAcrossTags(search, found)) {
            // The header record goes through the header section and not through a record line, so
            // its fields are compared separately by the round trip test.
            if (search.tag == kHeaderRecordTag)
                continue;
            OtherImage other{search.tag, search.cmper, found, {}};
            std::memcpy(other.bytes.data(), &search.record, 12);
            image.others.push_back(other);
        }
        DetailRecPre2007 detail{};
        for (int16_t found = FindNextDetailAcrossTags(detail, kIncidentBeforeFirst); found >= 0;
             found = FindNextDetailAcrossTags(detail, found)) {
            DetailImage d{detail.tag, detail.cmp1, detail.cmp2, found, {}};
            std::memcpy(d.bytes.data(), &detail.payload, 10);
            image.details.push_back(d);
        }
        for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n)) {
            // Zeroed for each entry, so that bytes the load might leave alone cannot carry over
            // from the entry before and upset the byte comparison.
            ENTRYREC record{};
            EXPECT_TRUE(LoadEntry(n, &record));
            EntryImage e{n, {}};
            std::memcpy(e.bytes.data(), &record, sizeof(record));
            image.entries.push_back(e);
        }
        // Relies on the text tags being consecutive numbers from verse to file info. A text tag
        // outside that range would be missing from the image without any failure.
        for (uint16_t tag = kTextTagVerse; tag <= kTextTagFileInfo; ++tag)
            for (uint16_t n = StepTextNumber(tag, 0, true); n != 0; n = StepTextNumber(tag, n, true))
                image.texts.push_back({tag, n, GetTextData(tag, n) ? GetTextData(tag, n) : ""});
        return image;
    }
};

// The current document is document 1, emptied before and after each test;
// files are read as the open road reads them, with undo recording disabled.
class TransportFile : public document_fixture::ReadIntoDocumentTest {
protected:
    // The base class must be ready before the path is asked for. The macro leaves this method at
    // once if the base set-up failed fatally.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReadIntoDocumentTest::SetUp());
        path = PathWithExtension(".txt");
        // Caret text is read from the stored texts of the current document.
        savedCaretServices = GetCaretTextServices();
        // The change is made to a copy, so savedCaretServices still holds what TearDown has to put
        // back. An already installed getTextData is kept.
        CaretTextServices services = savedCaretServices;
        if (!services.getTextData)
            services.getTextData = GetTextData;
        SetCaretTextServices(services);
    }
    // The caret services are global to the program and would otherwise leak into later tests. The
    // file is closed before the base class does its own tear-down.
    void TearDown() override
    {
        SetCaretTextServices(savedCaretServices);
        file.Close();
        ReadIntoDocumentTest::TearDown();
    }

    // Closes whatever the previous call left open, replaces the file's contents and opens it again
    // for reading. The bytes are taken by iterator, so zero bytes inside the string reach the
    // file. The result is a reference to the member, so a second call also changes what an earlier
    // reference sees. EXPECT is used because ASSERT needs a function returning void.
    VELMARFILE& OpenText(const std::string& text)
    {
        file.Close();
        WriteAll(std::vector<uint8_t>(text.begin(), text.end()));
        file.SetPathFrom(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        return file;
    }

    // The whole road from text to document: header, sections and, for older versions, the upgrade.
    // The file is closed before returning, and the status is handed back so that each test can
    // state the code it expects.
    int32_t Read(const std::string& text)
    {
        const int32_t status = ReadTransportFile(OpenText(text), false, false);
        file.Close();
        return status;
    }

    // Lets a test call one section reader directly, without the version checks of a whole read.
    // The file is assigned after Clear, so clearing cannot undo it. The state keeps only a
    // pointer, so the file object must outlive it.
    TransportReadState StateOn(VELMARFILE& f)
    {
        TransportReadState state;
        state.Clear();
        state.file = &f;
        return state;
    }

    // The file object is closed before the same path is opened a second time for reading. Binary
    // mode keeps each CR LF pair as the two bytes the expected texts spell out.
    std::string FileText()
    {
        file.Close();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The words start at zero and a failed load is reported with its three keys, so a missing
    // record shows up as a failure of its own besides the mismatch that follows in the caller.
    std::array<int16_t, 6> OtherWords(uint16_t tag, uint16_t cmper, int16_t incident)
    {
        std::array<int16_t, 6> words{};
        EXPECT_TRUE(LoadOtherRecord(tag, cmper, incident, words.data(), nullptr))
            << tag << " " << cmper << " " << incident;
        return words;
    }

    // Shared by the helpers and the tests, so one file is open at a time.
    VELMARFILE file;
    CaretTextServices savedCaretServices;
};

}  // namespace

TEST_F(TransportFile, LinesOfOneCodeAndCmperInARowAreItsIncidents)
{
    // In files of this version the incident decides the layout of tag 164:
    // incident 0 is six numbers, incident 1 five numbers and two characters.
    VELMARFILE& f = OpenText("^MN(5) 1 2 3 4 5 6\r\n"
                             "^MN(6) 7 8 9 10 11 12\r\n"
                             "^MN(5) 13 14 15 16 17 18\r\n"
                             "^MN(5) 21 22 23 24 25 \"AB\"\r\n"
                             "^details\r\n");
    TransportReadState state = StateOn(f);
    int32_t kind = -1;
    // The version is passed by hand here. The reader consumes the "^details" line that ends its
    // section and returns its kind, which tells the caller which section reader comes next.
    ASSERT_EQ(ReadTransportOtherSection(state, 0x0E000000, 0, &kind), 0);
    EXPECT_EQ(kind, kTransportDetails);

    // Lines for 5, 6, 5, 5 give three records under 5 and one under 6. Where a record is stored
    // depends on what the document already holds, while its layout depends on the run of equal
    // lines in the file.
    EXPECT_EQ(CountOtherIncidents(164, 5), 3);
    EXPECT_EQ(CountOtherIncidents(164, 6), 1);
    EXPECT_EQ(OtherWords(164, 5, 0), (std::array<int16_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(OtherWords(164, 6, 0), (std::array<int16_t, 6>{7, 8, 9, 10, 11, 12}));
    // The third line restarted the count (read as incident 0, six numbers)
    // and was appended after the first line's record.
    EXPECT_EQ(OtherWords(164, 5, 1), (std::array<int16_t, 6>{13, 14, 15, 16, 17, 18}));
    // The fourth line followed it and was read as incident 1.
    const std::array<int16_t, 6> fourth = OtherWords(164, 5, 2);
    EXPECT_EQ(fourth[4], 25);
    // The two characters fill the sixth word as plain bytes, so they are compared as bytes and not
    // as a number.
    EXPECT_EQ(std::memcmp(&fourth[5], "AB", 2), 0);
}

TEST_F(TransportFile, KeywordsInAnyCaseAndARepeatedSectionAddRecords)
{
    // Inside an others section "^01(1)" is a record of tag 15 with cmper 1. The second section
    // finds incident 0 taken and appends its record as incident 1 instead of replacing the first.
    ASSERT_EQ(Read(kCurrentHeader + "^OTHERS\r\n^01(1) 1 1 1 1 1 1\r\n"
                                    "^Details\r\n"
                                    "^others\r\n^01(1) 2 2 2 2 2 2\r\n"),
              0);
    EXPECT_EQ(CountOtherIncidents(15, 1), 2);
    EXPECT_EQ(OtherWords(15, 1, 0)[0], 1);
    EXPECT_EQ(OtherWords(15, 1, 1)[0], 2);
}

TEST_F(TransportFile, TheHeaderRecordComesFromTheHeaderSectionOnly)
{
    // The same "^01" means header field 1, the banner, while the header section is being read, and
    // "^12" the code of the last-save stamp. The "^HE" and "^_g" lines in the others section are
    // passed over with status 0, and the "^HE" line must not disturb the header read before it.
    ASSERT_EQ(Read(kCurrentHeader + "^01 \"A banner with \\\"quotes\\\"\" \r\n^12 \"abc\" \r\n"
                                    "^others\r\n^HE(1) 1 2 3 4 5 6\r\n^_g(1) 1 2 3 4 5 6\r\n"),
              0);
    DocumentFileHeader header;
    header.LoadFromDocument();
    EXPECT_STREQ(header.banner, "A banner with \"quotes\"");
    EXPECT_EQ(header.stamps[1].fileVersion, kCurrentFileVersion);
    // Three code characters plus the zero that the string comparison needs.
    char code[4] = {};
    header.stamps[1].GetCode(code);
    EXPECT_STREQ(code, "abc");
    EXPECT_FALSE(OtherRecordExists(1, 1, 0));  // tag 1 is never read from a file
}

TEST_F(TransportFile, DetailLinesInBothFormsAndSkippedOldTags)
{
    const std::string tag1016 = DetailCode(1016);
    const std::string tag1001 = DetailCode(1001);
    // Both forms name tag 1016 here. The first two lines share the keys 10 and 20 and become
    // incidents 0 and 1, the key 11 begins again at incident 0, and the line of tag 1001 between
    // them is consumed without a record or an error.
    ASSERT_EQ(Read(kCurrentHeader + "^details\r\n"
                                    "^#v3(10,20) 100 1 2 3\r\n"
                                    "^" + tag1016 + "(10,20) 200 4 5 6\r\n"
                                    "^" + tag1001 + "(1,2) 9 9 9 9 9\r\n"
                                    "^" + tag1016 + "(11,20) -1 7 8 9\r\n"),
              0);
    struct Case {
        uint16_t cmp1;
        int16_t incident;
        int32_t first;
        std::array<int16_t, 3> words;
    };
    const Case cases[] = {
        {10, 0, 100, {3, 2, 3}},  // the number of the "^#v3" form overwrites the third word
        {10, 1, 200, {4, 5, 6}},
        {11, 0, -1, {7, 8, 9}},
    };
    for (const Case& c : cases) {
        uint8_t payload[10] = {};
        ASSERT_TRUE(LoadDetailRecord(1016, c.cmp1, 20, c.incident, payload, nullptr)) << c.cmp1 << c.incident;
        int32_t first = 0;
        std::array<int16_t, 3> words{};
        // Bytes 0 to 3 are one 32-bit number and bytes 4 to 9 three words. The "third word" of the
        // table counts 16-bit words from the start of the payload, so it is the first of these
        // three: the line "100 1 2 3" under "^#v3" comes back as 100 and 3, 2, 3.
        std::memcpy(&first, payload, 4);
        std::memcpy(words.data(), payload + 4, 6);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(words, c.words);
    }
    EXPECT_FALSE(DetailRecordExists(1001, 1, 2, 0));
}

TEST_F(TransportFile, OldDetailTagsInOldFilesAreReportedOncePerSection)
{
    // Two lines of tag 1061 and one of tag 1046. Version 0x02000000 must give two message boxes,
    // one for each tag and not one for each line.
    const std::string text = DetailLine(1061, "(1,1) 1 2 3 4 5 6 7 8 9 10\r\n") +
                             DetailLine(1061, "(1,2) 1 2 3 4 5 6 7 8 9 10\r\n") + DetailLine(1046, "(1,1) 1 2 3 4 5 6 7 8 9 10\r\n");
    struct Case {
        uint32_t version;
        int boxes;
    };
    for (const Case& c : {Case{0x02000000, 2}, Case{0x03000000, 0}}) {
        // Without this the second round would append to the records of the first, and the count of
        // one at the end of the loop would be two.
        GetDocumentList().ClearDocument(kDocument);
        StvClearMessageBoxLog();
        VELMARFILE& f = OpenText(text);
        TransportReadState state = StateOn(f);
        int32_t kind = -1;
        EXPECT_EQ(ReadTransportDetailSection(state, c.version, 0, &kind), 0);
        // Reaching the end of the file between two records is the normal end of a section, so the
        // status is 0 and the kind carries the news.
        EXPECT_EQ(kind, kTransportEndOfFile);
        EXPECT_EQ(StvMessageBoxLogCount(), c.boxes) << std::hex << c.version;
        // The message is a report and not a refusal: the record is stored for both versions.
        EXPECT_EQ(CountDetailIncidents(1061, 1, 1), 1);
    }
}

TEST_F(TransportFile, StampVersionsDecideRefusalAndUpgrade)
{
    struct Case {
        const char* what;
        uint32_t fileVersion;
        uint32_t programVersion;
        int32_t status;
        bool recordsRead;
        int boxes;
    };
    // The current file version is 0x1000021E, so the table covers one above, equal and one below.
    // A newer file is turned away before its records are read. In the third row the build is
    // refused by the upgrade, which runs after reading, so the record is already in the document
    // although the status is -10.
    const Case cases[] = {
        {"a newer file", 0x1000021F, 0x10000402, -10, false, 0},
        {"a current file is not upgraded, so a refused build passes", 0x1000021E, 0x0C000224, 0, true, 0},
        {"an older file is upgraded, which refuses the build", 0x1000021D, 0x0C000224, -10, true, 1},
        {"an older file of a good build", 0x1000021D, 0x10000402, 0, true, 0},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        StvClearMessageBoxLog();
        // Header numbers are written in decimal. Field 13 stays current in each case, so just the
        // program version (field 16) and the file version (field 17) vary.
        const std::string text = "^header\r\n^13 268435998 \r\n^16 " + std::to_string(c.programVersion) +
                                 " \r\n^17 " + std::to_string(c.fileVersion) +
                                 " \r\n^others\r\n^01(1) 1 2 3 4 5 6\r\n";
        EXPECT_EQ(Read(text), c.status) << c.what;
        EXPECT_EQ(OtherRecordExists(15, 1, 0), c.recordsRead) << c.what;
        EXPECT_EQ(StvMessageBoxLogCount(), c.boxes) << c.what;
    }
}

TEST_F(TransportFile, TheFileObjectTakesTheLastSaveStampsVersionAndCodes)
{
    VELMARFILE& f = OpenText("^header\r\n^14 \"zzz\" \r\n^16 268436482 \r\n^6 \"STV\" \r\n");
    TransportReadState state = StateOn(f);
    DocumentFileHeader header;
    // Both members get values that the header does not contain, so the checks below can pass only
    // if the section reader has set them.
    f.version = 0;
    f.applicationCode = 5;
    int32_t kind = -1;
    // The section reader expects its keyword to be consumed already, so "^header" is taken first
    // by the same call that the section loop depends on.
    ASSERT_EQ(NextTransportTag(state, &kind), 0);
    ASSERT_EQ(kind, kTransportHeader);
    EXPECT_EQ(ReadTransportHeaderSection(state, header, &kind), 0);
    EXPECT_EQ(kind, kTransportEndOfFile);
    // The file object takes its version from field 16, the program version of the last-save stamp,
    // and not from the file version in field 17.
    EXPECT_EQ(f.version, 0x10000402u);
    EXPECT_EQ(f.applicationCode, -1);  // "zzz" names no application
    // Four bytes are compared, so the zero after the three letters is checked too. Field 6 belongs
    // to the first stamp and leaves the file object's application code alone.
    EXPECT_EQ(std::memcmp(header.stamps[0].applicationCode, "STV", 4), 0);
}

TEST_F(TransportFile, EntryLinesCarryTheirNotes)
{
    // After the number in brackets come the previous and next entry, duration, position offset,
    // flags, second flags and note count. Each note then follows as a pitch word and a note word.
    // The count alone says how many pairs belong to the entry, since the note lines have no tag of
    // their own.
    std::string text = kCurrentHeader + "^entries\r\n"
                                        "^eE(7) 0 8 1024 -12 $C0000000 3 2 \r\n"
                                        "    24 $80010000 \r\n"
                                        "    -16 $80020000 \r\n"
                                        "^eE(8) 7 0 512 0 $80000000 0 14 \r\n";
    // The last digit of the note word marks the note: note 12 carries $80000002, which is how the
    // kept twelfth note is recognised below.
    for (int n = 1; n <= 14; ++n)
        text += "    " + std::to_string(n) + " $8000000" + std::to_string(n % 10) + " \r\n";
    text += "^eE(9) 8 0 256 0 $80000000 0 0 \r\n";
    ASSERT_EQ(Read(text), 0);

    ENTRYREC seven{};
    ASSERT_TRUE(LoadEntry(7, &seven));
    EXPECT_EQ(seven.prevEntry, 0);
    EXPECT_EQ(seven.nextEntry, 8);
    EXPECT_EQ(seven.notatedDuration, 1024);
    EXPECT_EQ(seven.posOffset, -12);
    EXPECT_EQ(seven.flags, 0xC0000000u);
    EXPECT_EQ(seven.flags2, 3);
    ASSERT_EQ(seven.noteCount, 2);
    EXPECT_EQ(seven.notes[0].pitchWord, 24);
    EXPECT_EQ(PackedValue(seven.notes[0].noteWord), 0x80010000u);
    EXPECT_EQ(int16_t(seven.notes[1].pitchWord), -16);

    // Fourteen notes are more than an entry holds: twelve are kept and the
    // entry after them is read all the same.
    ENTRYREC eight{};
    ASSERT_TRUE(LoadEntry(8, &eight));
    ASSERT_EQ(eight.noteCount, 12);
    EXPECT_EQ(eight.notes[11].pitchWord, 12);
    EXPECT_EQ(eight.notes[11].noteWord, 0x80000002u);
    ENTRYREC nine{};
    ASSERT_TRUE(LoadEntry(9, &nine));
    EXPECT_EQ(nine.prevEntry, 8);
    EXPECT_EQ(nine.notatedDuration, 256);
}

TEST_F(TransportFile, OldFilesCarryOneOldEntryBlockPerLine)
{
    // A one-line form with nine numbers and no separate note lines. In the second block 13, 14, 15
    // and 16 become duration, offset, flags and second flags, and $2 and $3 the pitch and note
    // word of a single note.
    const std::string line = "^eE(3) 11 12 13 14 15 16 $1 $2 $3\r\n";
    {
        VELMARFILE& f = OpenText(line);
        TransportReadState state = StateOn(f);
        int32_t kind = -1;
        // The two versions differ by one and lie on either side of a change in the entry layout.
        // For the lower one just the two links, 11 and 12, are checked.
        ASSERT_EQ(ReadTransportEntrySection(state, 0x3000000, 0, &kind), 0);
        ENTRYREC entry{};
        ASSERT_TRUE(LoadEntry(3, &entry));
        EXPECT_EQ(entry.prevEntry, 11);
        EXPECT_EQ(entry.nextEntry, 12);
    }
    // The second block loads entry 3 again, so the one stored by the first block must be gone or
    // it could satisfy the checks.
    GetDocumentList().ClearDocument(kDocument);
    {
        VELMARFILE& f = OpenText(line);
        TransportReadState state = StateOn(f);
        int32_t kind = -1;
        ASSERT_EQ(ReadTransportEntrySection(state, 0x3000001, 0, &kind), 0);
        ENTRYREC entry{};
        ASSERT_TRUE(LoadEntry(3, &entry));
        EXPECT_EQ(entry.notatedDuration, 13);
        EXPECT_EQ(entry.posOffset, 14);
        EXPECT_EQ(entry.flags, 15u);
        EXPECT_EQ(entry.flags2, 16);
        ASSERT_EQ(entry.noteCount, 1);
        EXPECT_EQ(entry.notes[0].pitchWord, 2);
        EXPECT_EQ(PackedValue(entry.notes[0].noteWord), 3u);
    }
}

TEST_F(TransportFile, TextSectionsBecomeTextRecordsUntilARecordKeyword)
{
    // The long word of verse 2 has 48 letters, so the text must be joined from several pieces
    // without a gap. "^others" ends the text reading and the record behind it must still be
    // stored. The current header keeps the upgrade away, so the texts can be compared exactly.
    ASSERT_EQ(Read(kCurrentHeader + "^text\r\n\r\n^block(1)First line^end\r\n\r\n"
                                    "^lyrics\r\n\r\n^verse(1)Hello world^end\r\n"
                                    "^verse(2)Averyveryverylongwordthatisfarlongerthanonetoken and more^end\r\n"
                                    "^others\r\n^01(1) 1 2 3 4 5 6\r\n"),
              0);
    ASSERT_NE(GetTextData(kTextTagBlock, 1), nullptr);
    EXPECT_STREQ(GetTextData(kTextTagBlock, 1), "First line");
    ASSERT_NE(GetTextData(kTextTagVerse, 1), nullptr);
    EXPECT_STREQ(GetTextData(kTextTagVerse, 1), "Hello world");
    ASSERT_NE(GetTextData(kTextTagVerse, 2), nullptr);
    EXPECT_STREQ(GetTextData(kTextTagVerse, 2), "Averyveryverylongwordthatisfarlongerthanonetoken and more");
    EXPECT_TRUE(OtherRecordExists(15, 1, 0));
}

TEST_F(TransportFile, AFileOfTextsAloneIsReadAndUpgradedFromVersionZero)
{
    ASSERT_EQ(Read("^text\r\n^verse(1)One^end\r\n^verse(2)Two^end\r\n"), 0);
    // Must be a fatal check, because the lines below build a std::string from the pointer, which
    // is not allowed for null.
    ASSERT_NE(GetTextData(kTextTagVerse, 2), nullptr);
    // Texts of older releases gain the style commands of their default font
    // in front of what they held, written back whole in the one-byte form.
    EXPECT_TRUE(std::string(GetTextData(kTextTagVerse, 2)).starts_with("^\x85") && std::string(GetTextData(kTextTagVerse, 2)).ends_with("Two")) << GetTextData(kTextTagVerse, 2);
    DocumentFileHeader header;
    header.LoadFromDocument();
    // Without a header section the file version stays 0, and the upgrade does not write the
    // current version into the stamp.
    EXPECT_EQ(header.stamps[1].fileVersion, 0u);
}

TEST_F(TransportFile, HostileInputGivesEngineCodes)
{
    struct Case {
        const char* what;
        // A std::string and not a character pointer, because one case contains a zero byte and has
        // to give its length.
        std::string text;
        int32_t status;
    };
    const std::string longTag = "^01(" + std::string(200, '7') + ") 1 2 3 4 5 6\r\n";
    // Three outcomes are told apart. Unknown record codes stop the read with "not stored", and
    // input that ends inside a record or field gives the end-of-file code. Odd but complete input,
    // such as a 200-digit cmper, an unknown keyword or a negative note count, is read past with
    // status 0. A text without any section is reported as damaged.
    const Case cases[] = {
        {"an unknown other code", kCurrentHeader + "^others\r\n^zz(1) 1 2 3 4 5 6\r\n", kDocumentErrorNotStored},
        {"an unknown detail letter", kCurrentHeader + "^details\r\n^#q5(1,2) 1 2 3 4 5\r\n", kDocumentErrorNotStored},
        {"an unknown detail code", kCurrentHeader + "^details\r\n^zz(1,2) 1 2 3 4 5\r\n", kDocumentErrorNotStored},
        {"a record cut by the end of the file", kCurrentHeader + "^others\r\n^01(1) 1 2", kFileErrorEndOfFile},
        {"a header field cut by the end of the file", "^header\r\n^17", kFileErrorEndOfFile},
        {"an entry cut by the end of the file", kCurrentHeader + "^entries\r\n^eE(2) 0 0 0", kFileErrorEndOfFile},
        {"an overlong tag", kCurrentHeader + "^others\r\n" + longTag, 0},
        {"an overlong keyword", kCurrentHeader + "^detailsdetailsdetailsdetailsdetailsdetails\r\n", 0},
        {"header numbers out of range", kCurrentHeader + "^99 1 2\r\n^00 5\r\n^-3 4\r\n", 0},
        {"stray tags and text before any section", "junk ^end ^zz(1) 5 " + kCurrentHeader, 0},
        {"a negative note count", kCurrentHeader + "^entries\r\n^eE(4) 0 0 0 0 $0 0 -3\r\n", 0},
        {"an entry without a number", kCurrentHeader + "^entries\r\n^e 0 0 0 0 $0 0 0\r\n", 0},
        {"control bytes and high bytes", kCurrentHeader + std::string("^others\x01\xFF\x80^\x00^^^(", 13),
         kFileErrorEndOfFile},
        // Bytes behind the kind text that hold no section are not a score.
        {"no section at all", "\x9c\x07q^zz 5 ^end 7 ^01 3\r\n", kDocumentErrorDamaged},
        {"nothing after the kind text", "", kDocumentErrorDamaged},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        StvClearMessageBoxLog();
        EXPECT_EQ(Read(c.text), c.status) << c.what;
    }
}

TEST_F(TransportFile, BadNumbersReadAsWhatTheirDigitsSay)
{
    // Each token fills one word even when it holds no digits, so the fields behind it stay in
    // place. "7z" gives 7 and "$1g" gives 1 because parsing stops at the first character that is
    // not a digit of the radix, and "-$8000" is the smallest 16-bit value, -32768.
    ASSERT_EQ(Read(kCurrentHeader + "^others\r\n^01(5) x $ -- 7z $1g -$8000\r\n"), 0);
    EXPECT_EQ(OtherWords(15, 5, 0), (std::array<int16_t, 6>{0, 0, 0, 7, 1, int16_t(-0x8000)}));
}

TEST_F(TransportFile, TheWriterProducesTheDocumentsLines)
{
    const int16_t words[6] = {1, -2, 3, -4, 5, -6};
    ASSERT_TRUE(SaveOtherRecord(15, 1, 0, words));
    uint8_t detail[10] = {};
    const int32_t first = 100;
    const int16_t rest[3] = {1, 2, 3};
    // Tag 1016 is written as a 32-bit number followed by three words, so this payload has to
    // appear as "100 1 2 3" in the text.
    std::memcpy(detail, &first, 4);
    std::memcpy(detail + 4, rest, 6);
    ASSERT_GE(CreateDetailRecord(1016, 10, 20, detail), 0);
    ENTRYREC entry{};
    entry.notatedDuration = 1024;
    entry.flags = kEntryValid;
    entry.noteCount = 1;
    entry.notes[0] = {0x0018, 0x80010000};
    ASSERT_NE(StoreEntry(5, &entry), 0);
    ASSERT_TRUE(SaveText(kTextTagVerse, 1, "Hello world"));

    file.SetPathFrom(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    ASSERT_EQ(WriteTransportFile(file, false, false), 0);
    const std::string text = FileText();

    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // file begins.
    EXPECT_EQ(text.rfind("VELMAR TRANSPORTABLE FILE\r\n\r\n^header\r\n^01 \"", 0), 0u);
    // Fragments are compared because the banner and the stamps between them are not fixed by this
    // test. The first one shows the end of an unfilled header: twelve zero bytes for field 26,
    // then the numbers 27 to 30 with no value. The entry fragment shows flags and note words in
    // hexadecimal and the pitch 0x18 as decimal 24.
    const std::string expected[] = {
        "\r\n^26 0 0 0 0 0 0 0 0 0 0 0 0 \r\n^27 \r\n^28 \r\n^29 \r\n^30 \r\n\r\n\r\n^others\r\n",
        "^01(1) 1 -2 3 -4 5 -6 \r\n",
        "\r\n\r\n^details\r\n\r\n^" + DetailCode(1016) + "(10,20) 100 1 2 3 \r\n",
        "\r\n\r\n^entries\r\n\r\n^eE(5) 0 0 1024 0 $80000000 0 1 \r\n    24 $80010000 \r\n",
        "\r\n\r\n^text\r\n\r\n\r\n\r\n\r\n\r\n^lyrics\r\n\r\n^verse(1)Hello world^end\r\n\r\n\r\n\r\n",
    };
    for (const std::string& part : expected)
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find("^HE("), std::string::npos);  // the header record travels as the header section
    // The last text is followed by the blank lines of the text kinds that have no records, and
    // nothing may come after them.
    const std::string end = "^verse(1)Hello world^end\r\n\r\n\r\n\r\n";
    EXPECT_EQ(text.compare(text.size() - end.size(), end.size(), end), 0);
}

TEST_F(TransportFile, TextsOnlyWritesTheTextParts)
{
    ASSERT_TRUE(SaveText(kTextTagFileInfo, 1, "Composer"));
    ASSERT_TRUE(SaveText(kTextTagChorus, 2, "La la"));
    file.SetPathFrom(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    // The last argument restricts the output to texts: no kind text, header or record section is
    // written. File info belongs to the text section and the chorus to the lyrics section, and
    // kinds without a text leave just their blank line, so the whole file can be compared.
    ASSERT_EQ(WriteTransportFile(file, false, true), 0);
    EXPECT_EQ(FileText(), "^text\r\n\r\n\r\n\r\n\r\n^fileInfo(1)Composer^end\r\n\r\n"
                          "^lyrics\r\n\r\n\r\n^chorus(2)La la^end\r\n\r\n\r\n");
}

TEST_F(TransportFile, WritingToAFileNotOpenForWritingFailsWithTheWriteStatus)
{
    ASSERT_TRUE(SaveText(kTextTagVerse, 1, "x"));
    VELMARFILE& f = OpenText("read only");
    // Values a caller might have on its status bar. The writer has to put them back on the failing
    // path as well.
    SetStatusProgressRange(77);
    SetStatusProgressPos(5);
    EXPECT_EQ(WriteTransportFile(f, true, false), kFileErrorWrite);
    EXPECT_EQ(GetStatusProgressRange(), 77);
    EXPECT_EQ(GetStatusProgressPos(), 5);
    // The progress range is global, so it is reset for the tests that follow.
    SetStatusProgressRange(0);
}

TEST_F(TransportFile, AWrittenDocumentReadsBackRecordForRecord)
{
    InitStandardFonts();
    const int16_t words[][6] = {{1, -2, 3, -4, 5, -6}, {32767, -32768, 0, 0, 0, 1}, {7, 7, 7, 7, 7, 7}};
    ASSERT_TRUE(SaveOtherRecord(15, 1, 0, words[0]));
    ASSERT_TRUE(SaveOtherRecord(15, 1, 1, words[1]));
    ASSERT_TRUE(SaveOtherRecord(15, 300, 0, words[2]));
    // Blanks, quotes and a backslash make the writer quote and escape. The bytes after the text
    // are zero on purpose: writing stops at the terminator, so other bytes there would not come
    // back and the images would differ.
    const char name[12] = {'A', ' ', '"', 'q', '"', ' ', '\\', ' ', 'b', 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(131, 1, 0, name));  // a text record
    uint8_t longs[12] = {};
    // Neither number fits in 16 bits, so the record survives only if tag 118 is written with
    // 32-bit fields at its start.
    const int32_t pair[2] = {-100000, 0x7FFFFFFF};
    const int16_t small[2] = {-1, 2};
    std::memcpy(longs, pair, 8);
    std::memcpy(longs + 8, small, 4);
    ASSERT_TRUE(SaveOtherRecord(118, 4, 0, longs));
    // Measure-number regions swap by a routine of their own in record runs;
    // in the transport file they are six numbers like any other record.
    const int16_t region[][6] = {{1, 10, 0, 0, 4, -1}, {-300, 2, 3, 5, 8, 13}};
    ASSERT_TRUE(SaveOtherRecord(164, 1, 0, region[0]));
    // Incident 1 matters here: in the old version used by the first test it ends in two
    // characters, while a current file must return six plain numbers.
    ASSERT_TRUE(SaveOtherRecord(164, 1, 1, region[1]));

    for (int16_t i = 0; i < 3; ++i) {
        uint8_t detail[10] = {};
        const int32_t first = -5 - i;
        const int16_t rest[3] = {int16_t(i), int16_t(-i), 300};
        std::memcpy(detail, &first, 4);
        std::memcpy(detail + 4, rest, 6);
        // The second key is 20, 20 and then 21, which gives one pair with two incidents and one
        // pair with a single record.
        ASSERT_GE(CreateDetailRecord(1016, 10, uint16_t(20 + (i == 2)), detail), 0);
    }
    const int16_t fiveWords[5] = {-1, 2, -3, 4, -5};
    // 65535 is the largest 16-bit key and would come back wrong if keys were handled as signed
    // numbers.
    ASSERT_GE(CreateDetailRecord(1050, 65535, 1, fiveWords), 0);

    for (int32_t number : {5, 6}) {
        ENTRYREC entry{};
        entry.prevEntry = number - 1;
        entry.nextEntry = number + 1;
        entry.notatedDuration = 512;
        entry.posOffset = -7;
        entry.flags = kEntryValid | 0x1234;
        entry.flags2 = 0xFFFF;
        // Twelve is the most notes an entry holds, three leaves part of the array unused.
        entry.noteCount = number == 5 ? 3 : 12;
        // The pitch words run from 0xFFF0, which is -16 as a signed number, and the note words
        // from 0x80010000, so a lost or exchanged note shows up.
        for (int16_t n = 0; n < entry.noteCount; ++n)
            entry.notes[n] = {uint16_t(0xFFF0 + n), uint32_t(0x80000000u | (uint32_t(n + 1) << 16))};
        ASSERT_NE(StoreEntry(number, &entry), 0);
    }

    ASSERT_TRUE(SaveText(kTextTagVerse, 1, "Hello  world"));
    // Covers a word of 48 letters, a line break inside a text and a gap in the numbering, since no
    // verse 2 or 3 exists.
    ASSERT_TRUE(SaveText(kTextTagVerse, 4, "Averyveryverylongwordthatisfarlongerthanonetoken\r\nsecond line"));
    ASSERT_TRUE(SaveText(kTextTagBlock, 3, "Block text"));
    ASSERT_TRUE(SaveText(kTextTagExpression, 2, "cresc."));
    ASSERT_TRUE(SaveText(kTextTagFileInfo, 1, "Composer"));

    DocumentFileHeader written;
    written.Stamp(true, kFileKindBinaryDocument);
    // The header has to be in the document before writing, because the banner and stamps are
    // compared with this object at the end.
    written.SaveToDocument();

    const DocumentImage before = DocumentImage::Take();
    // Two empty images would be equal, so the comparison means something only if records were
    // found.
    ASSERT_FALSE(before.others.empty());

    file.SetPathFrom(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    ASSERT_EQ(WriteTransportFile(file, true, false), 0);
    file.Close();

    // The open road refuses the kind text the writer puts first.
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    int32_t kind = 0;
    EXPECT_EQ(ReadDocumentFile(nullptr, file, &kind, false, false), kDocumentErrorTransportUpper);
    file.Close();

    // Empties the document after the image was taken, so that whatever the second image holds must
    // have come from the file.
    GetDocumentList().ClearDocument(kDocument);
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    ASSERT_EQ(ReadTransportFile(file, false, false), 0);
    file.Close();

    const DocumentImage after = DocumentImage::Take();
    // Comparing the sizes separately puts the two counts into the failure message, where the
    // comparison of the lists reports just true or false.
    EXPECT_EQ(after.others.size(), before.others.size());
    EXPECT_TRUE(after.others == before.others);
    EXPECT_TRUE(after.details == before.details);
    EXPECT_TRUE(after.entries == before.entries);
    EXPECT_EQ(after.texts.size(), before.texts.size());
    EXPECT_TRUE(after.texts == before.texts);

    DocumentFileHeader read;
    read.LoadFromDocument();
    EXPECT_EQ(read.stamps[1].fileVersion, kCurrentFileVersion);
    EXPECT_EQ(read.stamps[0].year, written.stamps[0].year);
    EXPECT_STREQ(read.banner, written.banner);
    EXPECT_EQ(std::memcmp(read.stamps[1].applicationCode, "STV", 4), 0);
}

TEST_F(TransportFile, TheStatusBarIsRestoredAfterEveryRead)
{
    std::string many = kCurrentHeader + "^others\r\n";
    for (int n = 1; n <= 70; ++n)
        many += "^01(" + std::to_string(n) + ") 1 2 3 4 5 6\r\n";
    // One read that succeeds and one that stops in its first record, because the bar must be
    // restored on both ways out.
    const std::string texts[] = {many, kCurrentHeader + "^others\r\n^zz(1) 1 2 3 4 5 6\r\n"};
    const int32_t statuses[] = {0, kDocumentErrorNotStored};
    for (int i = 0; i < 2; ++i) {
        SetStatusProgressRange(50);
        SetStatusProgressPos(3);
        EXPECT_EQ(Read(texts[i]), statuses[i]);
        EXPECT_EQ(GetStatusProgressRange(), 50) << i;
        EXPECT_EQ(GetStatusProgressPos(), 3) << i;
    }
    // Checked after both reads. Only the first text has a cmper 70, so the failed second read has
    // left the earlier records in place.
    EXPECT_EQ(CountOtherIncidents(15, 70), 1);
    SetStatusProgressRange(0);
}

TEST_F(TransportFile, WithoutTheUpgradeInTheProgramAnOlderFileIsRefusedNotReadAsCurrent)
{
    // A reference to the program's one set of hooks. The copy made below is what brings the
    // upgrade step back.
    DocumentReadHooks& hooks = GetDocumentReadHooks();
    // The engine's link keeps the loading layer's steps in every program.
    ASSERT_NE(hooks.upgrade, nullptr);
    ASSERT_NE(hooks.initStandardFonts, nullptr);
    const DocumentReadHooks saved = hooks;
    hooks.upgrade = nullptr;
    // A text without a header counts as version 0 and needs the upgrade. The status is kept in a
    // variable so that the hooks are restored before it is checked.
    const int32_t status = Read("^text\r\n^verse(1)One^end\r\n");
    hooks = saved;
    EXPECT_EQ(status, kDocumentErrorUnknownKind);
}

}  // namespace transport_file_test
