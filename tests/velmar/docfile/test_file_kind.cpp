/*
 * Checks how a file's kind is found: fixed texts and signatures in its first 32 bytes come first,
 * a binary container is then refined by the types in its chain of blocks, and the extension
 * decides when the content says nothing. The outcome is a kind number and a status, where kind 9
 * stands for unknown. The file tests write bytes to a temporary path and mostly go through Detect,
 * which opens the file, runs the detection and hands back a copy of the file object with the
 * fields it set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container_bytes.h"
#include "velmar/util/app_globals.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/util/velmarfile.h"

namespace file_kind_test {

using container_bytes::Block;
using container_bytes::Container;
using container_bytes::Starting;

namespace {

// The resource library's lifetime sits inside that of the temporary file: loaded after the base
// SetUp, freed before the base TearDown. Detection by extension depends on the texts it holds.
class FileKind : public container_bytes::TempFileTest {
protected:
    void SetUp() override
    {
        TempFileTest::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());  // extension texts and creator codes
    }
    void TearDown() override
    {
        FreeResourceLibrary();
        TempFileTest::TearDown();
    }

    // Detection of the file at `file`: the status, with the kind and the file
    // object's fields as they came out.
    int32_t Detect(const std::string& file, int32_t* kind, VELMARFILE* out = nullptr)
    {
        VELMARFILE object(file.c_str());
        EXPECT_EQ(object.Open(kFileOpenRead), 0);
        const int32_t status = DetectDocumentFileType(object, kind);
        EXPECT_EQ(object.Tell(), 0) << "detection leaves the file at its start";
        object.Close();
        // Copied after Close, so the caller gets the kind, version and status fields without an
        // open handle.
        if (out)
            *out = object;
        return status;
    }
};

}  // namespace

TEST(FileKindFromHeader, FixedTextsGiveTheirKinds)
{
    struct Case {
        const char* text;
        int32_t kind;
        int32_t status;
    };
    // A shared beginning is not enough: "VELMAR X" starts like three known texts and still ends as
    // kind 9 with -12. "GIF89a" is not recognised from its bytes either; that kind, 65, comes from
    // the extension.
    const Case cases[] = {
        {"VELMAR BINARY FILE", 1, 0},
        {"VELMAR TRANSPORTABLE FILE", 5, 0},
        {"VELMAR transport", 12, 0},
        {"VELMAR X", 9, -12},
        {"Stavio Document", 11, 0},
        {"MThd", 10, 0},
        {"[Lesson 1]", 26, 0},
        {"STAVIO WORKSHEET FILX", 27, 0},  // the 21st character is not compared
        {"STAVIO PERFORMANCE ASSESSMENT", 29, 0},
        {"STAVIO TXP WITH ASSESSMENT", 30, 0},  // never told apart from 30
        {"BM", 64, 0},
        {"GIF89a", 9, -12},
        {"", 9, -12},
    };
    for (const Case& c : cases) {
        // The function takes a pointer without a length, so even "BM" and the empty text are
        // handed over in a full 32-byte buffer.
        const std::vector<uint8_t> header = Starting(c.text, 32);
        int32_t kind = -1;
        EXPECT_EQ(DetectFileKindFromHeader(header.data(), &kind), c.status) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
    }
    int32_t kind = -1;
    // A null header is refused like unknown content, and the kind is still set, so a caller does
    // not go on with its old value.
    EXPECT_EQ(DetectFileKindFromHeader(nullptr, &kind), -12);
    EXPECT_EQ(kind, 9);
}

TEST_F(FileKind, FilesAreKnownByTheirFirstBytes)
{
    struct Case {
        std::string start;
        int32_t kind;
        int32_t status;
    };
    // Comparison is case-sensitive: "VELMAR transportable file" matches the lower-case text of
    // kind 12, and "<?XML" matches nothing. A byte order mark in front hides the XML start as
    // well. The kind 13 rows give std::string a length because a plain literal ends at its first
    // NUL, which would cut "MM\0*" to "MM".
    const Case cases[] = {
        {"VELMAR TRANSPORTABLE FILE", 5, 0},
        {"VELMAR transportable file", 12, 0},
        {"MThd\0\0\0\6", 10, 0},
        {"[Lesson 2]", 26, 0},
        {"BM6", 64, 0},
        {"%!PS-Adobe-3.0 EPSF-3.0", 15, 0},
        {"\xC5\xD0\xD3\xC6", 15, 0},
        {std::string("II*\0", 4), 13, 0},
        {std::string("MM\0*", 4), 13, 0},
        {"<?xml version=\"1.0\"?>", 32, 0},
        {"<?XML version=\"1.0\"?>", 9, -12},
        {"\xEF\xBB\xBF<?xml", 9, -12},
        {"VELMAR Q", 9, -12},
    };
    for (const Case& c : cases) {
        WriteAll(Starting(c.start));
        int32_t kind = 0;
        VELMARFILE object;
        EXPECT_EQ(Detect(path, &kind, &object), c.status) << c.start;
        EXPECT_EQ(kind, c.kind) << c.start;
        EXPECT_EQ(object.fileKind, c.kind) << c.start;
        EXPECT_EQ(object.status, c.status) << c.start;
    }
}

TEST_F(FileKind, UnrecognisedContentFallsBackToTheExtension)
{
    struct Case {
        const char* extension;
        int32_t kind;
    };
    // The extension is compared without regard to case, as .MOV and .JPG show. Some kinds can be
    // reached both ways: 64 by "BM" or .bmp, 13 by its signatures or .tiff.
    const Case cases[] = {
        {".wav", 33}, {".MOV", 34}, {".wmv", 35}, {".wma", 36}, {".avi", 37}, {".mpg", 38},
        {".aif", 41}, {".mpeg", 42}, {".mp3", 43}, {".aifc", 44}, {".aiff", 45},
        {".png", 67}, {".JPG", 66}, {".jpeg", 66}, {".gif", 65}, {".bmp", 64}, {".tiff", 13}, {".wmf", 14},
        {".stv", 9}, {"", 9},
    };
    for (const Case& c : cases) {
        const std::string file = PathWithExtension(std::string("_x") + c.extension);
        WriteBytes(file, Starting("nothing known here"));
        int32_t kind = 0;
        // An extension that settles the kind turns the result into a success, although the content
        // was not recognised; only kind 9 keeps -12.
        EXPECT_EQ(Detect(file, &kind), c.kind == 9 ? -12 : 0) << c.extension;
        EXPECT_EQ(kind, c.kind) << c.extension;
    }
}

TEST_F(FileKind, AFileUnder32BytesIsAnEndOfFileWithKindUnknown)
{
    WriteAll(Starting("VELMAR BINARY", 20));
    VELMARFILE object(path.c_str());
    ASSERT_EQ(object.Open(kFileOpenRead), 0);
    // A marker value: this early failure reports through the status and the kind parameter,
    // whereas the -12 cases do write 9 into this field.
    object.fileKind = 77;
    int32_t kind = 0;
    EXPECT_EQ(DetectDocumentFileType(object, &kind), -4);
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(object.fileKind, 77) << "a failed read leaves the kind field alone";
    object.Close();
}

// A standard MIDI file can be shorter than the 32 bytes read: one track of
// one note is 30 bytes, a track holding only its end 26. It is told by its
// first bytes, not refused as a file that ends too soon.
TEST_F(FileKind, AMidiFileUnder32BytesIsKnownByItsFirstBytes)
{
    const std::string header("MThd\0\0\0\6\0\0\0\1\1\xE0", 14);
    // The explicit lengths keep the embedded NULs. With the 14-byte header the files come to 14 +
    // 12 = 26 and 14 + 16 = 30 bytes. Detect also requires the position to be back at 0 after such
    // a short read.
    for (const std::string& track : {std::string("MTrk\0\0\0\4\0\xFF\x2F\0", 12),
                                     std::string("MTrk\0\0\0\x08\0\x90\x3C\x50\x60\x80\x3C\0", 16)}) {
        const std::string file = header + track;
        WriteAll(std::vector<uint8_t>(file.begin(), file.end()));
        int32_t kind = 0;
        VELMARFILE object;
        EXPECT_EQ(Detect(path, &kind, &object), 0) << file.size();
        EXPECT_EQ(kind, 10) << file.size();
        EXPECT_EQ(object.status, 0) << file.size();
    }
}

TEST_F(FileKind, AMediaKindComingInStandsWithoutARead)
{
    // No file at all: nothing may be read.
    VELMARFILE object((path + ".missing").c_str());
    // The kind parameter is input as well as output. A caller that reuses a variable still holding
    // 33 gets 33 back whatever the file contains, so it has to be reset, as the other tests do
    // with 0.
    for (int32_t media : {33, 45, 62}) {
        int32_t kind = media;
        EXPECT_EQ(DetectDocumentFileType(object, &kind), 0);
        EXPECT_EQ(kind, media);
    }
    EXPECT_EQ(object.fileKind, 0);
    EXPECT_EQ(object.status, 0);
}

TEST_F(FileKind, BinaryContainersAreRefinedByTheirBlocks)
{
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        int32_t kind;
    };
    // Each pair is a block type and its length; 6 bytes is a block that is all header. In these
    // rows the lowest type present settles mixed cases: 11 with 12 gives kind 3, 12 with 13 gives
    // 6, 13 with 14 gives 4. Types 1, 2 and 4 need type 3 beside them for kind 1 and otherwise
    // give 8. The end block 0xFFFF may be absent.
    const Case cases[] = {
        {"others, details, texts and entries", {{1, 6}, {2, 6}, {4, 6}, {3, 6}, {0xFFFF, 6}}, 1},
        {"the later section forms", {{24, 10}, {27, 6}, {23, 8}, {22, 6}}, 1},
        {"no entries", {{15, 6}, {16, 6}, {18, 6}}, 8},
        {"blocks 6, 7 and 8", {{6, 6}, {7, 6}, {8, 6}}, 2},
        {"blocks 9 and 10", {{9, 6}, {10, 6}, {11, 6}}, 7},
        {"a clip", {{11, 6}, {12, 6}}, 3},
        {"block 12", {{12, 6}, {13, 6}}, 6},
        {"a library", {{13, 6}, {14, 6}}, 4},
        {"block 14", {{14, 6}}, 23},
        {"types from 30 on are not noted", {{30, 6}, {1, 6}, {2, 6}, {4, 6}}, 8},
        {"nothing after the end block counts", {{1, 6}, {2, 6}, {4, 6}, {0xFFFF, 6}, {3, 6}}, 8},
        {"no blocks", {}, 9},
    };
    for (const Case& c : cases) {
        WriteAll(Container(c.blocks));
        int32_t kind = 0;
        VELMARFILE object;
        EXPECT_EQ(Detect(path, &kind, &object), 0) << c.what;
        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_EQ(object.fileKind, c.kind) << c.what;
        EXPECT_EQ(object.version, 0x1000021Eu) << c.what;
    }
}

TEST_F(FileKind, DamagedOrNewerContainersAreRefused)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t status;
    };
    std::vector<uint8_t> beyond = Container({{1, 6}, {2, 600}});
    beyond.resize(beyond.size() - 700);  // the second block points past the end
    // The single block is 6 bytes of header, so 3 remain. Its type is not noted, which leaves kind
    // 9 although the status is 0.
    std::vector<uint8_t> cutBlock = Container({{1, 6}});
    cutBlock.resize(cutBlock.size() - 3);  // a block header cut short ends the chain
    std::vector<uint8_t> cutHeader = Container({});
    // 300 bytes satisfy the first read of 32, so the file is recognised as binary; the failure
    // comes when the whole header is read.
    cutHeader.resize(300);
    // A length under 6 could not even cover the block's own header, and a length of 0 would keep
    // the walk on the same block. The version row has blocks that would give kind 1, but a version
    // one above 0x1000021E is refused with -10.
    const Case cases[] = {
        {"a block length of 5", Container({{1, 6}, {2, 5}, {4, 6}}), -23},
        {"a block length of 0", Container({{1, 0}}), -23},
        {"a block beyond the end", Container({{1, 6}, {2, 5000}}), -23},
        {"a block header cut short", cutBlock, 0},
        {"a header cut short", cutHeader, -4},
        {"file version 0x1000021F", Container({{1, 6}, {2, 6}, {4, 6}, {3, 6}}, 0x1000021F), -10},
    };
    for (const Case& c : cases) {
        WriteAll(c.bytes);
        int32_t kind = 0;
        VELMARFILE object;
        EXPECT_EQ(Detect(path, &kind, &object), c.status) << c.what;
        EXPECT_EQ(kind, 9) << c.what;
        EXPECT_EQ(object.status, c.status) << c.what;
    }
}

TEST_F(FileKind, BlocksStartAtTheStoredHeaderLength)
{
    // A header stored as 600 bytes long with no description: a reader that
    // computed the offset from the description would look at byte 512.
    std::vector<uint8_t> bytes = Container({{1, 6}, {2, 6}, {4, 6}, {3, 6}}, 0x1000021E, 600);
    // Stray values at 512 make a wrong start visible; the real chain begins at 600.
    bytes[512] = 0xAA;  // inside the header: not a block
    bytes[516] = 0x01;
    WriteAll(bytes);
    int32_t kind = 0;
    EXPECT_EQ(Detect(path, &kind), 0);
    EXPECT_EQ(kind, 1);
}

TEST_F(FileKind, CheckingTheKindOfAFile)
{
    WriteAll(Container({{13, 6}}));
    VELMARFILE object(path.c_str());
    // The check opens the file itself, so one object serves several calls. With true the found
    // kind must equal the last argument; with false any known kind passes and that argument is
    // ignored.
    EXPECT_EQ(CheckDocumentFileKind(object, true, 4), 0);
    EXPECT_EQ(CheckDocumentFileKind(object, false, 0), 0);
    EXPECT_EQ(CheckDocumentFileKind(object, true, 3), -29);
    EXPECT_EQ(object.handle, nullptr) << "the check closes the file";

    const std::string sound = PathWithExtension(".wav");
    WriteBytes(sound, Starting("MThd"));
    VELMARFILE media(sound.c_str());
    // The content is MIDI and the name says .wav, yet both expectations pass: 33 is a media kind
    // and is accepted without reading, while 10 is found from the bytes.
    EXPECT_EQ(CheckDocumentFileKind(media, true, 33), 0) << "an expected media kind stands";
    EXPECT_EQ(CheckDocumentFileKind(media, true, 10), 0);

    WriteAll(Starting("unknown content"));
    // Unknown content becomes -29 here, not the -12 of detection; a failure to open, as below,
    // keeps its own code.
    EXPECT_EQ(CheckDocumentFileKind(object, false, 0), -29);
    VELMARFILE missing((path + ".missing").c_str());
    EXPECT_EQ(CheckDocumentFileKind(missing, false, 0), -2);
}

}  // namespace file_kind_test
