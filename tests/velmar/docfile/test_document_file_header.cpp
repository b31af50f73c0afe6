/*
 * Checks the header at the front of a document file and the chain of blocks behind it. Headers are
 * filled by Stamp and the setters, written, and read back; damaged or big-endian ones are laid out
 * byte by byte. Reading a header also prepares the file object: it sets the byte order, version
 * and creator codes and leaves the file at the first block, where the block functions carry on.
 * FindDocumentBlock reads the header for itself, so it needs only an open file. The last tests
 * keep the same header as records in the current document instead of in a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "velmar/util/app_globals.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/util/velmarfile.h"
#include "support/packed_value.h"

namespace document_file_header_test {

namespace {

// Gives each test a file named after the test, removed before and after it, so that nothing left
// by an earlier run is read. The bytes can be written and read without VELMARFILE, which keeps the
// layout checks independent of the code under test.
class ContainerFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = ::testing::TempDir() + "container_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
        std::filesystem::remove(path);
    }
    void TearDown() override { std::filesystem::remove(path); }

    std::vector<uint8_t> ReadAll() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void WriteAll(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::string path;
};

}  // namespace

TEST(DocumentFileHeader, FirstBlockOffsetFollowsTheDescriptionLength)
{
    struct Case {
        int32_t length;
        int32_t offset;
    };
    // The description follows the 376 fixed bytes and ends with a zero, and the blocks start at
    // 512 at the earliest. Length 135 gives 376 + 135 + 1 = 512, which just fits; 136 gives 513,
    // and 1000 gives 1377.
    for (const Case& c : {Case{0, 512}, Case{135, 512}, Case{136, 513}, Case{1000, 1377}}) {
        DocumentFileHeader header;
        header.SetDescription(std::string(size_t(c.length), 'd').c_str());
        EXPECT_EQ(header.GetFirstBlockOffset(), c.offset) << c.length;
    }
    DocumentFileHeader none;
    EXPECT_EQ(none.GetDescription(), nullptr);
    EXPECT_EQ(none.GetFirstBlockOffset(), 512);
}

TEST(DocumentFileHeader, StampingTheLastSaveLeavesTheRestAlone)
{
    // Sets marks in the stamps and flags that this save should not touch, plus the big-endian
    // flag, which it should clear.
    DocumentFileHeader header;
    header.stamps[0].SetCode("ABC");
    header.stamps[0].versionWord = 0x1234;
    header.stamps[2].fileVersion = 0x99;
    header.flags[0] = kHeaderFlagHasTextEncoding | kHeaderFlagBigEndian;
    header.flags[1] = 1;

    // The first argument chooses the stamp: false fills stamps[1], the last save, and true fills
    // stamps[0], the creation.
    header.Stamp(false, 1);
    EXPECT_STREQ(header.kindText, "VELMAR BINARY FILE");
    EXPECT_NE(header.banner[0], '\0');
    // The big-endian flag goes and the stamped flag comes, while the text-encoding flag stays.
    // Keeping the big-endian flag would make a reader swap words that are stored low byte first.
    EXPECT_EQ(header.flags[0], kHeaderFlagHasTextEncoding | kHeaderFlagStamped);
    EXPECT_EQ(header.flags[1], 1);
    EXPECT_EQ(PackedValue(header.stamps[0].versionWord), 0x1234u);
    char code[4];
    header.stamps[0].GetCode(code);
    EXPECT_STREQ(code, "ABC");
    EXPECT_EQ(PackedValue(header.stamps[2].fileVersion), 0x99u);

    const ApplicationStamp& saved = header.stamps[1];
    EXPECT_EQ(saved.versionWord, kCurrentFileVersion);
    EXPECT_EQ(saved.applicationVersion, kCurrentApplicationVersion);
    EXPECT_EQ(saved.fileVersion, kCurrentFileVersion);
    // Comparing 4 bytes takes in the closing zero of the three-letter code.
    EXPECT_EQ(std::memcmp(saved.applicationCode, "STV", 4), 0);
    EXPECT_EQ(std::memcmp(saved.platformCode, "WIN", 4), 0);
    EXPECT_GE(saved.month, 1);
    EXPECT_LE(saved.month, 12);
    EXPECT_GE(saved.day, 1);
    // Years are counted from 1900, so 100 stands for 2000.
    EXPECT_GE(saved.year, 100);  // 2000 or later
}

TEST(DocumentFileHeader, KindTextsByFileKind)
{
    struct Case {
        int32_t kind;
        const char* text;
    };
    // Kind 8 has no text of its own here and gets the same one as kind 1.
    const Case cases[] = {{1, "VELMAR BINARY FILE"},         {5, "VELMAR TRANSPORTABLE FILE"},
                          {27, "STAVIO WORKSHEET FILE"},      {29, "STAVIO PERFORMANCE ASSESSMENT"},
                          {30, "STAVIO TXP"},                 {31, "STAVIO TXP WITH ASSESSMENT"},
                          {8, "VELMAR BINARY FILE"}};
    for (const Case& c : cases) {
        DocumentFileHeader header;
        header.Stamp(true, c.kind);
        EXPECT_STREQ(header.kindText, c.text) << c.kind;
    }
}

TEST(ApplicationStamp, CodeKeepsAtMostThreeCharacters)
{
    ApplicationStamp stamp;
    char code[4];
    stamp.SetCode("ABCDE");
    stamp.GetCode(code);
    EXPECT_STREQ(code, "ABC");
    stamp.SetCode("X");
    // The shorter code must clear what the longer one left. Without that, "X" over "ABC" would
    // read back as "XBC".
    EXPECT_EQ(stamp.code[1], '\0');
    stamp.Clear();
    stamp.GetCode(code);
    EXPECT_STREQ(code, "");
}

TEST_F(ContainerFile, WrittenHeaderReadsBack)
{
    struct Case {
        int32_t descriptionLength;
        int32_t headerLength;
    };
    // Length -1 means that no description is set. With 20 characters the header needs 376 + 21 =
    // 397 bytes and is filled up to 512; with 300 it needs 376 + 301 = 677.
    for (const Case& c : {Case{-1, 512}, Case{20, 512}, Case{300, 677}}) {
        DocumentFileHeader written;
        written.Stamp(true, 1);
        std::strcpy(written.title, "Sonatina");
        if (c.descriptionLength >= 0)
            written.SetDescription(std::string(size_t(c.descriptionLength), 'x').c_str());
        {
            VELMARFILE file(path.c_str());
            ASSERT_EQ(file.Open(kFileOpenWrite), 0);
            ASSERT_EQ(written.Write(file), 0);
            EXPECT_EQ(file.Tell(), c.headerLength);
            // A short description leaves the rest of the area to the first block.
            ASSERT_EQ(WriteDocumentBlockHeader(file, c.headerLength, kDocumentEndBlock, 0, false), 0);
            file.Close();
        }
        const std::vector<uint8_t> bytes = ReadAll();
        ASSERT_GE(bytes.size(), size_t(c.headerLength));
        // The header's own length is stored at offset 96, low byte first. Readers find the first
        // block by it.
        EXPECT_EQ(bytes[96] | (bytes[97] << 8), c.headerLength);

        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        DocumentFileHeader read;
        EXPECT_EQ(read.Read(file), 0);
        // After reading, the file stands at the first block, whatever the length of the
        // description.
        EXPECT_EQ(file.Tell(), c.headerLength);
        EXPECT_EQ(file.swapBytes, 0);
        EXPECT_STREQ(read.title, "Sonatina");
        EXPECT_EQ(read.GetDescriptionLength(), c.descriptionLength < 0 ? 0 : c.descriptionLength);
        EXPECT_EQ(std::memcmp(&read.stamps[0], &written.stamps[0], sizeof(ApplicationStamp)), 0);
        file.Close();
    }
}

TEST_F(ContainerFile, WriteNewStampsBothAndSetsTheFileVersion)
{
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    DocumentFileHeader header;
    header.SetDescription("dropped");
    // WriteNew replaces what the header held: the description set above does not reach the file.
    // The version passed in goes into the last-save stamp, while the creation stamp gets the
    // current version.
    ASSERT_EQ(header.WriteNew(file, 0x10000100), 0);
    file.Close();

    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    DocumentFileHeader read;
    ASSERT_EQ(read.Read(file), 0);
    EXPECT_EQ(read.GetDescription(), nullptr);
    EXPECT_EQ(PackedValue(read.stamps[0].fileVersion), kCurrentFileVersion);
    EXPECT_EQ(read.stamps[1].fileVersion, 0x10000100u);
    EXPECT_EQ(file.version, 0x10000100u);
    EXPECT_EQ(read.flags[0], kHeaderFlagStamped);
    file.Close();
}

TEST_F(ContainerFile, BigEndianHeaderIsReversedWhenRead)
{
    std::vector<uint8_t> bytes(512 + 6, 0);
    std::memcpy(bytes.data(), "VELMAR BINARY FILE", 18);
    // Read low byte first, these two bytes would give 2 instead of 512. The flag that settles the
    // order is a single byte, so it can be tested before any word is swapped.
    bytes[96] = 0x02;  // 0x0200 stored big-endian
    bytes[97] = 0x00;
    bytes[98] = kHeaderFlagBigEndian;
    // Second stamp's file version (offset 140 + 22), big-endian.
    bytes[162] = 0x10;
    bytes[163] = 0x00;
    bytes[164] = 0x02;
    bytes[165] = 0x1E;
    // A block of type 8 with no data, big-endian.
    bytes[512] = 0x00;
    bytes[513] = 0x08;
    bytes[517] = 0x06;
    WriteAll(bytes);

    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    DocumentFileHeader header;
    ASSERT_EQ(header.Read(file), 0);
    EXPECT_EQ(file.swapBytes, 1);
    EXPECT_EQ(file.Tell(), 512);
    // The file's version comes from the last-save stamp, put together from the bytes 10 00 02 1E.
    EXPECT_EQ(file.version, 0x1000021Eu);
    uint16_t type = 0;
    int32_t length = 0;
    // The block header is swapped because Read has set swapBytes on the file. The length given
    // here is the stored one, including the 6 bytes of the block header itself.
    ASSERT_EQ(ReadDocumentBlockHeader(file, &type, &length), 0);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(length, 6);
    file.Close();
}

TEST_F(ContainerFile, BlocksAreFoundByType)
{
    {
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        DocumentFileHeader header;
        ASSERT_EQ(header.WriteNew(file, kCurrentFileVersion), 0);
        // The length passed in is that of the data alone. The first block takes 6 + 4 bytes from
        // 512 to 522, and the second 6 + 2 up to 530, which is why the next offsets are 522 and
        // 530.
        ASSERT_EQ(WriteDocumentBlockHeader(file, 512, 3, 4, false), 0);
        ASSERT_EQ(file.Write("abcd", 4), 0);
        ASSERT_EQ(WriteDocumentBlockHeader(file, 522, 9, 2, false), 0);
        ASSERT_EQ(file.Write("xy", 2), 0);
        // With the last argument true the file stands at the block's start afterwards, here 530.
        // The same header is then written with false before the file is closed.
        ASSERT_EQ(WriteDocumentBlockHeader(file, 530, kDocumentEndBlock, 0, true), 0);
        EXPECT_EQ(file.Tell(), 530);
        ASSERT_EQ(WriteDocumentBlockHeader(file, 530, kDocumentEndBlock, 0, false), 0);
        file.Close();
    }
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    int32_t length = -1;
    // On success the length is that of the data, without the block header, and the file stands at
    // the first data byte, so the data can be read straight away.
    ASSERT_EQ(FindDocumentBlock(file, 9, &length), 0);
    EXPECT_EQ(length, 2);
    char data[2];
    ASSERT_EQ(file.Read(data, 2), 0);
    EXPECT_EQ(std::memcmp(data, "xy", 2), 0);

    // Absent: 0 with length 0 and the file back at its start.
    EXPECT_EQ(FindDocumentBlock(file, 4, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(file.Tell(), 0);
    file.Close();
}

TEST_F(ContainerFile, DamagedBlockChainsEndWithAnError)
{
    struct Case {
        const char* what;
        uint32_t firstLength;
        size_t size;
        int32_t status;
    };
    // A block length below 6 cannot cover its own header and is reported as a bad block. A length
    // of 100000 leads to offset 100512, far beyond the 530 bytes. A size of 515 leaves 3 of the 6
    // header bytes, and a size of 200 ends inside the document header.
    const Case cases[] = {
        {"length shorter than a block header", 3, 530, kFileErrorBadBlock},
        {"length pointing past the end", 100000, 530, kFileErrorEndOfFile},
        {"cut inside a block header", 6, 515, kFileErrorEndOfFile},
        {"cut inside the header", 6, 200, kFileErrorEndOfFile},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(530, 0);
        bytes[96] = 0x00;
        bytes[97] = 0x02;
        // The first block has type 1 and the search is for type 8, so the search has to use the
        // damaged length to move on.
        bytes[512] = 1;
        std::memcpy(bytes.data() + 514, &c.firstLength, 4);
        bytes.resize(c.size);
        WriteAll(bytes);

        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0) << c.what;
        int32_t length = -1;
        EXPECT_EQ(FindDocumentBlock(file, 8, &length), c.status) << c.what;
        // A failed search sets the length to 0 and returns the file to its start, just as a search
        // for an absent type does. Only the status tells the two apart.
        EXPECT_EQ(length, 0) << c.what;
        EXPECT_EQ(file.Tell(), 0) << c.what;
        file.Close();
    }
}

TEST(DocumentFileHeader, TextEncodingFlag)
{
    struct Case {
        int32_t set;
        int32_t got;
        uint8_t flag0;
        uint8_t flag1;
    };
    for (const Case& c : {Case{0, 0, 0x04, 0x00}, Case{1, 1, 0x04, 0x01}, Case{-1, -1, 0x00, 0xFF},
                          Case{7, -1, 0x00, 0xFF}}) {
        DocumentFileHeader header;
        header.flags[1] = 0xFF;  // bits other than bit 0 are left as they are
        // Turns the option on first, so that the next call starts from bit 0x04 set and has
        // something to clear.
        header.SetOptionFlag(1);
        header.SetOptionFlag(c.set);
        EXPECT_EQ(header.GetOptionFlag(), c.got) << c.set;
        EXPECT_EQ(header.flags[0], c.flag0) << c.set;
        // Setting 0 clears just bit 0 and gives 0xFE. Values other than 0 and 1 count as not set:
        // 7 behaves like -1, clearing bit 0x04 in the first flag byte and leaving the second
        // alone.
        EXPECT_EQ(header.flags[1], c.set == 0 ? 0xFE : 0xFF) << c.set;
    }
}

TEST(DocumentFileHeader, OverlongDescriptionsAreCutToWhatAHeaderLengthHolds)
{
    DocumentFileHeader header;
    // The header length is stored in 16 bits, so the blocks can start at 65535 at the latest. That
    // leaves 65535 - 376 - 1 = 65158 characters, and the rest of the 70000 is dropped.
    header.SetDescription(std::string(70000, 'd').c_str());
    EXPECT_EQ(header.GetDescriptionLength(), kMaxHeaderDescriptionLength);
    EXPECT_EQ(header.GetFirstBlockOffset(), 0xFFFF);
}

TEST_F(ContainerFile, TheStoredHeaderLengthPlacesTheFirstBlock)
{
    // Stored length 700 with a short description: the blocks start at 700,
    // not at the 512 a writer would give this header.
    std::vector<uint8_t> bytes(700 + 6, 0);
    std::memcpy(bytes.data(), "VELMAR BINARY FILE", 18);
    bytes[96] = 0xBC;  // 700
    bytes[97] = 0x02;
    std::memcpy(bytes.data() + 376, "short", 5);
    bytes[700] = 9;
    bytes[702] = 6;
    WriteAll(bytes);

    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    DocumentFileHeader header;
    EXPECT_EQ(header.GetStoredHeaderLength(), 0);
    ASSERT_EQ(header.Read(file), 0);
    EXPECT_STREQ(header.GetDescription(), "short");
    EXPECT_EQ(header.GetStoredHeaderLength(), 700);
    // This offset is worked out from the description, 376 + 5 + 1 raised to 512. It is where a
    // newly written header would end, not where the blocks of this file begin, so code that reads
    // a file must use the stored length.
    EXPECT_EQ(header.GetFirstBlockOffset(), 512);
    EXPECT_EQ(file.Tell(), 700);
    int32_t length = -1;
    EXPECT_EQ(FindDocumentBlock(file, 9, &length), 0);
    EXPECT_EQ(length, 0);
    // The block was found but has no data. The length 0 looks like that of an absent type; the
    // position, 706 instead of 0, shows the difference.
    EXPECT_EQ(file.Tell(), 706);
    file.Close();
}

TEST_F(ContainerFile, AStoredHeaderLengthBelowTheHeadersOwnSizeIsDamaged)
{
    struct Case {
        uint16_t length;
        bool bigEndian;
        int32_t status;
    };
    // The smallest length accepted is 512, in either byte order. 376 is refused although it covers
    // the fixed part, and 0x01FF is 511 stored high byte first.
    const Case cases[] = {
        {0, false, -23}, {6, false, -23}, {376, false, -23}, {511, false, -23},
        {0x01FF, true, -23}, {512, false, 0}, {512, true, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(518, 0);
        std::memcpy(bytes.data(), "VELMAR BINARY FILE", 18);
        // Only the type of the end block is filled in and its length stays 0, so the type has to
        // end the chain before the length is checked.
        bytes[512] = 0xFF;  // the end block
        bytes[513] = 0xFF;
        bytes[96] = uint8_t(c.bigEndian ? c.length >> 8 : c.length);
        bytes[97] = uint8_t(c.bigEndian ? c.length : c.length >> 8);
        bytes[98] = c.bigEndian ? 1 : 0;
        WriteAll(bytes);
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        DocumentFileHeader header;
        EXPECT_EQ(header.Read(file), c.status) << c.length;
        // A refused length is not kept: the stored length stays 0, as in a header that was never
        // read.
        EXPECT_EQ(header.GetStoredHeaderLength(), c.status == 0 ? 512 : 0) << c.length;
        int32_t found = -1;
        // The search gives the same status even though Read has already failed on this file,
        // because it reads and checks the header again.
        EXPECT_EQ(FindDocumentBlock(file, 9, &found), c.status) << c.length;
        file.Close();
    }
}

TEST_F(ContainerFile, ADescriptionAreaWithoutAZeroIsTakenWhole)
{
    std::vector<uint8_t> bytes(600, 'z');
    std::memset(bytes.data(), 0, 376);
    bytes[96] = 0x58;  // 600: a description area of 224 bytes
    bytes[97] = 0x02;
    WriteAll(bytes);
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    DocumentFileHeader header;
    ASSERT_EQ(header.Read(file), 0);
    // The area holds 600 - 376 = 224 bytes and no zero, so the length must come from the size of
    // the area. Looking for a zero would run past what was read.
    EXPECT_EQ(header.GetDescriptionLength(), 224);
    file.Close();
}

TEST_F(ContainerFile, TruncatedHeadersEndWithTheFileObjectsCode)
{
    // All bytes are zero, so the stored length is 0, which in a complete file gives -23. The
    // result -4 shows that running out of bytes is reported before the length is judged, even with
    // 511 of the 512 bytes there.
    for (size_t size : {size_t(0), size_t(31), size_t(97), size_t(200), size_t(400), size_t(511)}) {
        std::vector<uint8_t> bytes(size, 0);
        WriteAll(bytes);
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        DocumentFileHeader header;
        EXPECT_EQ(header.Read(file), -4) << size;
        EXPECT_EQ(header.GetStoredHeaderLength(), 0) << size;
        file.Close();
    }
}

TEST_F(ContainerFile, CreatorCodesOfTheLastSaveStampReachTheFileObject)
{
    ASSERT_TRUE(LoadResourceLibrary());
    {
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        DocumentFileHeader header;
        header.Stamp(false, 1);
        ASSERT_EQ(header.Write(file), 0);
        file.Close();
    }
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    DocumentFileHeader header;
    ASSERT_EQ(header.Read(file), 0);
    // Read turns the letter codes of the last-save stamp into numbers on the file object: "STV"
    // gives 1 and "WIN" gives 2.
    EXPECT_EQ(file.applicationCode, 1);
    EXPECT_EQ(file.platformCode, 2);
    EXPECT_EQ(header.GetApplicationCode(0), -1) << "the creation stamp was never stamped";
    EXPECT_EQ(header.GetPlatformCode(3), -1);
    char text[128];
    header.DescribeCreator(text, sizeof(text), 1);
    EXPECT_NE(std::string(text).find("Windows"), std::string::npos) << text;
    header.DescribeCreator(text, sizeof(text), 0);
    // An empty stamp is described in words rather than reported as an error, so a caller gets text
    // that can be shown either way.
    EXPECT_STREQ(text, "unknown");
    file.Close();
    FreeResourceLibrary();
}

class HeaderRecord : public document_fixture::UnrecordedDocumentTest {};

TEST_F(HeaderRecord, TheHeaderRoundTripsThroughTheDocument)
{
    // The header without a description goes first, so the second round also saves over records
    // that are already there.
    for (const char* description : {static_cast<const char*>(nullptr), "a piece for two violins"}) {
        DocumentFileHeader saved;
        saved.Stamp(true, 1);
        saved.Stamp(false, 1);
        saved.stamps[2].SetCode("XYZ");
        saved.SetOptionFlag(1);
        std::strcpy(saved.title, "Sonatina");
        std::strcpy(saved.composer, "Anon");
        saved.SetDescription(description);
        saved.SaveToDocument();
        // The fixed part is kept in records of 12 bytes each. Its 376 bytes need 32 of them, since
        // 31 hold only 372.
        EXPECT_EQ(CountOtherIncidents(kHeaderRecordTag, kHeaderRecordFixedCmper), 32);

        DocumentFileHeader loaded;
        loaded.LoadFromDocument();
        EXPECT_EQ(std::memcmp(loaded.kindText, saved.kindText, sizeof(saved.kindText)), 0);
        EXPECT_EQ(std::memcmp(loaded.flags, saved.flags, sizeof(saved.flags)), 0);
        EXPECT_EQ(std::memcmp(loaded.stamps, saved.stamps, sizeof(saved.stamps)), 0);
        EXPECT_STREQ(loaded.title, "Sonatina");
        EXPECT_STREQ(loaded.composer, "Anon");
        if (description)
            EXPECT_STREQ(loaded.GetDescription(), description);
        else
            EXPECT_EQ(loaded.GetDescription(), nullptr);
    }
    // Deleting works from an empty header, because the records are found by tag and cmper. It must
    // remove the description saved in the second round along with the fixed part.
    DocumentFileHeader().DeleteFromDocument();
    EXPECT_EQ(CountOtherIncidents(kHeaderRecordTag, kHeaderRecordFixedCmper), 0);
    EXPECT_EQ(CountOtherIncidents(kHeaderRecordTag, kHeaderRecordDescriptionCmper), 0);
}

TEST_F(HeaderRecord, ADocumentWithoutAHeaderRecordGivesAFreshCreationStamp)
{
    DocumentFileHeader header;
    header.SetOptionFlag(0);
    header.SetDescription("dropped");
    // With no record to load, the header is set up afresh: the description goes, the creation
    // stamp is filled with today's values and the last-save stamp stays blank. The option still
    // reads 0, which differs from the -1 of an option that is not set.
    header.LoadFromDocument();
    EXPECT_STREQ(header.kindText, "VELMAR BINARY FILE");
    EXPECT_EQ(header.GetDescription(), nullptr);
    EXPECT_EQ(header.GetOptionFlag(), 0);
    EXPECT_EQ(PackedValue(header.stamps[0].fileVersion), kCurrentFileVersion);
    EXPECT_NE(header.stamps[0].day, 0);
    EXPECT_EQ(header.stamps[1].fileVersion, 0u);

    char date[64];
    // The date is taken from the header kept in the document, not from the one above, which was
    // loaded but not saved. A result of 0 means that there is no date to show.
    EXPECT_EQ(FormatDocumentModificationDate(date, sizeof(date), 0), 0) << "never saved: no date";
    DocumentFileHeader saved;
    // Only the last-save stamp is filled, which is enough for a modification date.
    saved.Stamp(false, 1);
    saved.SaveToDocument();
    EXPECT_GT(FormatDocumentModificationDate(date, sizeof(date), 0), 0) << "saved today";
    EXPECT_GT(FormatDocumentModificationDate(date, sizeof(date), kDateFormatLong), 0);
}

}  // namespace document_file_header_test
