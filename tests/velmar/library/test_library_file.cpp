// The clip and library container: its bytes up to the first packet, the
// checks of OpenLibraryFile, the text platform, the incident counters and
// the used-record lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "packet_test_support.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/docfile/container_bytes.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/libfile.h"
#include "win32/winuser.h"

namespace library_file_test {

using namespace packet_test;

namespace {

// Gives the tests a container file of their own and a message box with no queued answers and an
// empty log. WriteLyricClip makes the smallest clip with a text in it, which the tests then open
// as it is or patch byte by byte.
class LibraryContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Named after the running test, so two tests of this fixture do not write over one
        // another's file.
        path = WorkFile(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".clip");
        // Answers and log entries are kept outside the fixture. One left by an earlier test would
        // answer or miscount a question in this one.
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
    }
    void TearDown() override { std::remove(path.c_str()); }

    // A clip of one lyric and the end packet.
    std::vector<uint8_t> WriteLyricClip(const char* text)
    {
        LYRCLIP lyric(kLyricVerseType);
        lyric.number = 0x0102;
        // The length is that of the characters without the closing zero, so "la" is written as two
        // bytes.
        lyric.SetText(text, uint16_t(std::strlen(text)));
        const NULLPACKET end;
        EXPECT_EQ(WriteLibraryFile(path, kClipBlockType, {&lyric, &end}), 0);
        return ReadWholeFile(path);
    }

    std::string path;
};

}  // namespace

TEST_F(LibraryContainer, AClipIsTheHeadOneBlockAndItsPackets)
{
    const std::vector<uint8_t> bytes = WriteLyricClip("la");
    // Code 2, number and length 4, "la" 2, end code 2: ten bytes.
    const size_t packets = 2 + 4 + 2 + 2;  // the lyric, then the end packet
    ASSERT_EQ(bytes.size(), 512 + 6 + packets);
    EXPECT_EQ(bytes[512] | (bytes[513] << 8), kClipBlockType);
    // The length stored in the block header includes the header's own six bytes, 16 here, while
    // FindDocumentBlock below answers the ten bytes of packets alone.
    EXPECT_EQ(Get32(bytes, 514), packets + 6);
    // The checks of the writer's version, revision and file version all read the second of the
    // three stamps, and those are the values OpenLibraryFile hands to the file's fields.
    const size_t stamp = kStampOffsets[1];
    EXPECT_EQ(Get32(bytes, stamp + kStampProgramVersion), 0x1000021Eu);
    // The code's field is four bytes, offsets 10 to 13 of the stamp, and its closing zero ends the
    // string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[stamp + kStampApplicationCode])), "STV");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[stamp + kStampPlatformCode])), "WIN");
    EXPECT_EQ(Get32(bytes, stamp + kStampProgramRevision), 0x10000402u);
    EXPECT_EQ(Get32(bytes, stamp + kStampFileVersion), 0x1000021Eu);
    EXPECT_EQ(bytes[kHeadFlagsOffset] & 0x07, 0x02);  // stamped, little-endian, no text platform

    LIBFILE file(path.c_str());
    ASSERT_EQ(OpenLibraryFile(file, kFileKindClip), 0);
    EXPECT_EQ(file.version, 0x1000021Eu);
    EXPECT_EQ(file.writerVersion, 0x1000021Eu);
    EXPECT_EQ(file.writerRevision, 0x10000402u);
    EXPECT_EQ(file.platformCode, kWindowsPlatform);
    EXPECT_EQ(file.swapBytes, 0);
    int32_t length = 0;
    // Finding the block also leaves the file at its first packet, so the cursor can read on from
    // here without a seek.
    ASSERT_EQ(FindDocumentBlock(file, kClipBlockType, &length), 0);
    EXPECT_EQ(length, int32_t(packets));
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    auto* lyric = dynamic_cast<LYRCLIP*>(file.cursor.packet);
    ASSERT_NE(lyric, nullptr);
    EXPECT_STREQ(lyric->text, "la");
    file.Close();
}

TEST_F(LibraryContainer, AContainerOfAnotherKindIsRefusedAndClosed)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t expected;
    };
    std::vector<uint8_t> library;
    {
        const NULLPACKET end;
        ASSERT_EQ(WriteLibraryFile(path, kLibraryBlockType, {&end}), 0);
        // Taken into memory at once, because the clip written for the case list below goes to the
        // same path.
        library = ReadWholeFile(path);
    }
    const std::vector<uint8_t> document = container_bytes::Container({{1, 6}, {2, 6}, {3, 6}, {4, 6}});
    // The list is built in full before the first pass, so WriteLyricClip may use the path here;
    // each pass then writes its own bytes over it.
    for (const Case& c : {Case{"a library", library, kFileKindClip}, Case{"a document", document, kFileKindClip},
                          Case{"a clip where a library is expected", WriteLyricClip("x"), kFileKindLibrary}}) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(path, c.bytes);
        LIBFILE file(path.c_str());
        EXPECT_EQ(OpenLibraryFile(file, c.expected), kLibErrorWrongKind);
        // A refused file is closed by OpenLibraryFile itself, which leaves the caller no handle to
        // close.
        EXPECT_EQ(file.handle, nullptr);
    }
}

TEST_F(LibraryContainer, ANewerFileIsRefusedAndClosed)
{
    std::vector<uint8_t> bytes = WriteLyricClip("x");
    // One above 0x1000021E, the file version this program writes, so the smallest step up is
    // already refused.
    Put32(bytes, kStampOffsets[1] + kStampFileVersion, 0x1000021F);
    WriteWholeFile(path, bytes);
    LIBFILE file(path.c_str());
    EXPECT_EQ(OpenLibraryFile(file, kFileKindClip), -10);
    EXPECT_EQ(file.handle, nullptr);
}

TEST_F(LibraryContainer, AFileOfTheOtherByteOrderHasItsNumbersSwappedAndItsTextsNot)
{
    const std::vector<uint8_t> bytes = WriteLyricClip("Ab");
    // The lyric's code, number and length, its two text bytes kept in order, and the end packet's
    // code: ten bytes.
    WriteWholeFile(path, ContainerInOtherByteOrder(bytes, "W W W 2B W"));
    LIBFILE file(path.c_str());
    ASSERT_EQ(OpenLibraryFile(file, kFileKindClip), 0);
    EXPECT_EQ(file.swapBytes, 1);
    EXPECT_EQ(file.version, 0x1000021Eu);
    EXPECT_EQ(file.writerRevision, 0x10000402u);
    int32_t length = 0;
    ASSERT_EQ(FindDocumentBlock(file, kClipBlockType, &length), 0);
    EXPECT_EQ(length, 10);
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    auto* lyric = dynamic_cast<LYRCLIP*>(file.cursor.packet);
    ASSERT_NE(lyric, nullptr);
    // The two bytes differ on purpose: a number left unswapped would come out as 0x0201.
    EXPECT_EQ(lyric->number, 0x0102);
    EXPECT_EQ(lyric->length, 2);
    EXPECT_STREQ(lyric->text, "Ab");
    ASSERT_EQ(ReadNextLibPacket(file.cursor), 0);
    EXPECT_EQ(file.cursor.packet->packetType, 0);
    file.Close();
}

TEST_F(LibraryContainer, TheTextPlatformFollowsTheStampsOfTheWriter)
{
    // One file per row, told apart by the writer's version and the platforms of the first two
    // stamps. A question is expected just where an older version meets two different platforms; a
    // 0x1000021E file with WIN and MAC goes by the saving stamp without asking.
    struct Case {
        const char* name;
        uint32_t writerVersion;
        const char* created;
        const char* saved;
        int answer;  // 0: no question expected
        bool macTexts;
    } const cases[] = {
        // Every file this program writes leaves the text platform open:
        // only a Macintosh writer's file holds Macintosh texts.
        {"this program's file", 0x1000021E, "WIN", "WIN", 0, false},
        {"a newer Macintosh writer", 0x1000021E, "WIN", "MAC", 0, true},
        {"an older writer on Windows", 0x07010000, "WIN", "WIN", 0, false},
        {"an older writer on the Macintosh", 0x07010000, "MAC", "MAC", 0, true},
        {"an older writer on both, Windows texts", 0x07010000, "MAC", "WIN", IDYES, false},
        {"an older writer on both, Macintosh texts", 0x07010000, "WIN", "MAC", IDNO, true},
    };
    const std::vector<uint8_t> clip = WriteLyricClip("x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = clip;
        Put32(bytes, kStampOffsets[1] + kStampProgramVersion, c.writerVersion);
        // Three characters are copied and the fourth byte of the field stays the zero the writer
        // put there.
        std::memcpy(&bytes[kStampOffsets[0] + kStampPlatformCode], c.created, 3);
        std::memcpy(&bytes[kStampOffsets[1] + kStampPlatformCode], c.saved, 3);
        WriteWholeFile(path, bytes);
        StvClearMessageBoxLog();
        // The question comes up inside OpenLibraryFile, so its answer has to be queued before the
        // call.
        if (c.answer != 0)
            StvPushMessageBoxAnswer(c.answer);
        LIBFILE file(path.c_str());
        ASSERT_EQ(OpenLibraryFile(file, kFileKindClip), 0);
        EXPECT_EQ(StvMessageBoxLogCount(), c.answer != 0 ? 1 : 0);
        // Conversion also needs the Mac Roman code page. On a system without it the flag is
        // expected to be 0 even for Macintosh texts.
        EXPECT_EQ(file.convertTexts, c.macTexts && IsMacRomanCodePageInstalled() ? 1 : 0);
        file.Close();
    }
}

// The counter belongs to the pair of both numbers: 55 with 3 and 55 with 4 count apart. The answer
// is the count before this call, so a new pair starts at 0.
TEST(LibraryFileCounters, IncidentsCountPerRecordAndRestart)
{
    LIBFILE file;
    EXPECT_EQ(file.NextIncident(55, 3), 0);
    EXPECT_EQ(file.NextIncident(55, 3), 1);
    EXPECT_EQ(file.NextIncident(55, 4), 0);
    EXPECT_EQ(file.NextIncident(56, 3), 0);
    EXPECT_TRUE(file.ResetIncident(55, 3));
    EXPECT_EQ(file.NextIncident(55, 3), 0);
    // A pair that was never counted has nothing to reset, and the answer says so.
    EXPECT_FALSE(file.ResetIncident(57, 1));
}

TEST(LibraryFileCounters, UsedRecordsHoldEachPairOnce)
{
    LIBRUSEDFILE used;
    // The answer tells whether the pair was there before the call; a false therefore means it has
    // just been added.
    EXPECT_FALSE(used.CheckAndAdd(241, 5));
    EXPECT_TRUE(used.CheckAndAdd(241, 5));
    EXPECT_FALSE(used.CheckAndAdd(235, 5));
    EXPECT_EQ(used.GetCount(), 2);

    uint16_t newId = 9;
    EXPECT_FALSE(used.LookupOrAdd(121, 2, &newId));
    // Cleared so that the 9 expected below can come from the list alone. The first call stored it
    // with the new pair; this one finds the pair and writes the stored id out.
    newId = 0;
    EXPECT_TRUE(used.LookupOrAdd(121, 2, &newId));
    EXPECT_EQ(newId, 9);
    EXPECT_TRUE(used.SetNewId(241, 5, 12));
    EXPECT_EQ(used.Find(241, 5)->newId, 12);
    // Setting an id for an unknown pair fails and adds nothing, as the Find after it shows.
    EXPECT_FALSE(used.SetNewId(241, 6, 1));
    EXPECT_EQ(used.Find(241, 6), nullptr);
}

TEST(LibraryFileCounters, ACopyHasListsOfItsOwnAndNoPacket)
{
    LIBFILE file("a.clip");
    file.usedRecords = new LIBRUSEDFILE();
    file.usedRecords->CheckAndAdd(241, 5);
    file.writerRevision = 0x10000402;
    // Counts this pair once, with answer 0. The copy answers 1 below, which shows that the
    // counters are copied too and do not restart.
    file.NextIncident(55, 1);
    file.cursor.packet = new NULLPACKET();
    FONTSUBST font;
    std::strcpy(font.name, "Cambrel");
    font.fontNumber = 3;
    EXPECT_EQ(file.fontSubstitutions.Add(font), 0);

    LIBFILE copy(file);
    ASSERT_NE(copy.usedRecords, nullptr);
    EXPECT_NE(copy.usedRecords, file.usedRecords);
    EXPECT_TRUE(copy.usedRecords->CheckAndAdd(241, 5));
    EXPECT_EQ(copy.usedRecords2, nullptr);
    EXPECT_EQ(copy.cursor.packet, nullptr);
    // The copy's cursor must point at the copy. Pointing at the source, it would read through the
    // other file and outlive it badly.
    EXPECT_EQ(copy.cursor.file, &copy);
    EXPECT_EQ(copy.writerRevision, 0x10000402u);
    EXPECT_EQ(copy.NextIncident(55, 1), 1);
    // Names are found without regard to case: "Cambrel" was added, and both spellings here reach
    // it.
    ASSERT_NE(copy.fontSubstitutions.FindName("CAMBREL"), nullptr);
    EXPECT_EQ(copy.fontSubstitutions.FindName("cambrel")->fontNumber, 3);
    EXPECT_STREQ(copy.GetPath(), "a.clip");

    LIBFILE assigned;
    // Assignment differs from copying in this: a packet the target already holds stays.
    assigned.cursor.packet = new NULLPACKET();
    assigned = file;
    EXPECT_NE(assigned.usedRecords, file.usedRecords);
    EXPECT_EQ(assigned.usedRecords->GetCount(), 1);
    EXPECT_NE(assigned.cursor.packet, nullptr);  // the target keeps its own packet
    EXPECT_EQ(assigned.cursor.file, &assigned);
    // Assigning a file to itself must keep its list. An assignment that freed the target's list
    // before copying would lose the one pair counted below.
    assigned = assigned;
    EXPECT_EQ(assigned.usedRecords->GetCount(), 1);
}

}  // namespace library_file_test
