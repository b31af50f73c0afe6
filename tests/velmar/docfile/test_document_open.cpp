/*
 * Checks how document files are opened: which status and kind come back, what the message box log
 * holds and how undo recording stands afterwards. The tests pass a temporary file either to
 * OpenDocumentFile, which opens and closes it itself and reports a refusal in a message box, or to
 * ReadDocumentFile, which takes a file already open and stays silent. FindContainerCut is tried by
 * itself on open files. The message box log and UndoRecordingState are global, so the fixture
 * resets them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "container_bytes.h"
#include "velmar/util/app_globals.h"
#include "velmar/db/current_state.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/docload/document_open.h"
#include "velmar/midifile/midi_file_bounds.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace document_open_test {

using container_bytes::Block;
using container_bytes::Container;
using container_bytes::Starting;

namespace {

class DocumentOpen : public container_bytes::TempFileTest {
protected:
    void SetUp() override
    {
        TempFileTest::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        // UndoRecordingState outlives the test, so its value is kept for TearDown. Recording then
        // starts as on, which shows up a call that leaves it off.
        savedRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        // The tests compare exact message box counts, which entries left by an earlier test would
        // spoil.
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        StvClearMessageBoxLog();
        UndoRecordingState = savedRecording;
        FreeResourceLibrary();
        TempFileTest::TearDown();
    }

    int32_t savedRecording = 0;
};

// A document's blocks written into the description area, and a stored
// header length that points there.
std::vector<uint8_t> BlocksInsideTheHeader()
{
    // Container puts a 512-byte header before the blocks, so the four 6-byte blocks lie at 512 to
    // 535 and the copy puts their 24 bytes at 376 to 399.
    std::vector<uint8_t> bytes = Container({{1, 6}, {2, 6}, {4, 6}, {3, 6}});
    std::copy(bytes.begin() + 512, bytes.end(), bytes.begin() + 376);
    // The end block follows directly at 400: type 0xFFFF in two bytes, then length 6 in four,
    // which counts these six bytes themselves.
    container_bytes::Put16(bytes, 400, 0xFFFF);
    container_bytes::Put32(bytes, 402, 6);
    // The stored header length now names 376 as the start of the blocks, 136 bytes short of the
    // full header. Cutting the file to 512 bytes then removes the blocks' first copy.
    container_bytes::Put16(bytes, 96, 376);
    bytes.resize(512);
    return bytes;
}

}  // namespace

TEST_F(DocumentOpen, RefusedAndUnreadableFilesAreReportedOnceAndClosed)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t status;
        int32_t kind;
    };
    // Status and kind vary independently: -12 comes with kinds 9, 64, 4 and 8, so the kind must be
    // set even for a refused file. The damaged container has a block of length 5, less than the 6
    // bytes of a block's own header.
    const Case cases[] = {
        {"upper-case transport file", Starting("VELMAR TRANSPORTABLE FILE"), -30, 9},
        {"a standard MIDI file without its header", Starting("MThd"), kMidiRefusedHeader, 9},
        {"lesson file", Starting("[Lesson 4]"), -32, 9},
        {"a file under 32 bytes", Starting("[Lesson 4]", 20), -4, 9},
        // A MIDI file may be that short; one cut inside its header says so.
        {"a MIDI file cut inside its header", Starting("MThd", 10), kMidiRefusedHeader, 9},
        {"unknown content", Starting("nothing known"), -12, 9},
        {"a bitmap is no document", Starting("BM"), -12, 64},
        {"a library is no document", Container({{13, 6}}), -12, 4},
        {"a newer container", Container({{1, 6}, {2, 6}, {4, 6}, {3, 6}}, 0x1000021F), -10, 9},
        {"a damaged container", Container({{1, 6}, {2, 5}}), -23, 9},
        {"a container without entries", Container({{1, 6}, {2, 6}, {4, 6}}), -12, 8},
        {"a header length inside the header", BlocksInsideTheHeader(), -23, 9},
    };
    for (const Case& c : cases) {
        WriteAll(c.bytes);
        StvClearMessageBoxLog();
        VELMARFILE file(path.c_str());
        // Starts as -1, which no case expects, so a call that leaves the kind unset is noticed.
        int32_t kind = -1;
        EXPECT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, true), c.status) << c.what;
        EXPECT_EQ(kind, c.kind) << c.what;
        // The test did not open the file, so a handle left here would be one that OpenDocumentFile
        // kept.
        EXPECT_EQ(file.handle, nullptr) << c.what;
        EXPECT_EQ(StvMessageBoxLogCount(), 1) << c.what;
        EXPECT_EQ(UndoRecordingState, kUndoRecordingOn) << c.what;
    }
}

TEST_F(DocumentOpen, AFileThatCannotBeOpenedIsReportedWithItsOpenError)
{
    // Nothing is written under this name, so the open itself fails; the kind is still set and one
    // message box appears.
    VELMARFILE file((path + ".missing").c_str());
    int32_t kind = -1;
    EXPECT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), -2);
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
}

TEST_F(DocumentOpen, ReadingReportsNothingAndRestoresTheUndoState)
{
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t status;
        int32_t kind;
    };
    const Case cases[] = {
        {Starting("MThd"), kMidiRefusedHeader, 9},
        {Starting("%!PS-Adobe"), 0, 15},  // read by nobody here: the caller decides
        {Container({{11, 6}}), 0, 3},
        {Container({{1, 6}, {2, 6}, {4, 6}, {3, 6}}, 0x1000021F), -10, 9},  // refused before its blocks
    };
    for (const Case& c : cases) {
        // Both starting states are needed: a read that simply switched recording on at its end
        // would pass with kUndoRecordingOn and fail with kUndoRecordingOff.
        for (int32_t state : {kUndoRecordingOn, kUndoRecordingOff}) {
            WriteAll(c.bytes);
            UndoRecordingState = state;
            VELMARFILE file(path.c_str());
            ASSERT_EQ(file.Open(kFileOpenRead), 0);
            int32_t kind = -1;
            EXPECT_EQ(ReadDocumentFile(nullptr, file, &kind, false, false), c.status);
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(UndoRecordingState, state);
            file.Close();
        }
    }
    // The log is not cleared in the loops, so this one count covers all eight reads.
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

// A score cut short is refused as cut short, wherever the cut falls, with a
// message that names the file; a header this program does not take is still
// refused for its header.
TEST_F(DocumentOpen, AContainerCutShortIsRefusedAsCutShortWhereverTheCutFalls)
{
    // 512 header bytes, then blocks of 6, 6, 6 and 40 bytes: 570 bytes.
    const std::vector<uint8_t> whole = Container({{1, 6}, {2, 6}, {4, 6}, {3, 40}});
    // The cut positions below rest on this layout: the blocks start at 512, 518, 524 and 530, and
    // the last one ends at 570. A cut at 540 therefore falls 10 bytes into the last block.
    ASSERT_EQ(whole.size(), 570u);
    const auto cutTo = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t status;
        const char* says;
    };
    const Case cases[] = {
        {"inside its first 32 bytes", cutTo(whole, 20), kDocumentErrorCutInHeader, "it ends inside its header"},
        {"inside the header", cutTo(whole, 300), kDocumentErrorCutInHeader, "it ends inside its header"},
        {"the last byte of the header", cutTo(whole, 511), kDocumentErrorCutInHeader, "it ends inside its header"},
        {"right after the header", cutTo(whole, 512), kDocumentErrorCutAfterHeader, "right after its header"},
        {"inside the first block's header", cutTo(whole, 515), kDocumentErrorCutAfterHeader,
         "right after its header"},
        {"inside a block", cutTo(whole, 540), kDocumentErrorCutInBlocks, "it ends inside its music"},
        {"one byte short", cutTo(whole, 569), kDocumentErrorCutInBlocks, "it ends inside its music"},
        {"inside the last block's header", cutTo(Container({{1, 6}, {2, 6}, {4, 6}, {3, 6}}), 533),
         kDocumentErrorCutInBlocks, "it ends inside its music"},
    };
    for (const Case& c : cases) {
        WriteAll(c.bytes);
        StvClearMessageBoxLog();
        VELMARFILE file(path.c_str());
        int32_t kind = -1;
        EXPECT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, true), c.status) << c.what;
        EXPECT_EQ(kind, 9) << c.what;
        // Stops unless there is exactly one message, because record 0 is read next.
        ASSERT_EQ(StvMessageBoxLogCount(), 1) << c.what;
        StvMessageBoxRecord box{};
        ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
        const std::string text = box.text;
        EXPECT_NE(text.find("The file " + path + " is cut short"), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.what << ": " << text;
        EXPECT_EQ(text.find("header this program does not understand"), std::string::npos) << c.what;
    }

    // A header length below the header's own is a header of another making.
    WriteAll(BlocksInsideTheHeader());
    StvClearMessageBoxLog();
    VELMARFILE foreign(path.c_str());
    int32_t kind = -1;
    EXPECT_EQ(OpenDocumentFile(nullptr, foreign, &kind, false, false, true), kFileErrorBadBlock);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("has a header this program does not understand"), std::string::npos)
        << box.text;
}

TEST_F(DocumentOpen, AWholeContainerIsNoCutAndAnEndBlockEndsItsChain)
{
    const std::vector<uint8_t> whole = Container({{1, 6}, {2, 6}, {4, 6}, {3, 40}});
    WriteAll(whole);
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    EXPECT_EQ(FindContainerCut(file), 0);
    // The search leaves the file at its start, so a reader can go on from there.
    EXPECT_EQ(file.Tell(), 0);
    file.Close();
    // Bytes after an end block are no blocks of the chain.
    std::vector<uint8_t> ended = Container({{1, 6}, {2, 6}, {0xFFFF, 6}});
    // Three bytes are fewer than a block header needs. A search that went on past the end block
    // would take them for a cut, like the case above that stops at 533.
    ended.insert(ended.end(), {1, 2, 3});
    WriteAll(ended);
    VELMARFILE after(path.c_str());
    ASSERT_EQ(after.Open(kFileOpenRead), 0);
    EXPECT_EQ(FindContainerCut(after), 0);
    after.Close();
    // Other files are not containers at all.
    WriteAll(Starting("MThd"));
    VELMARFILE midi(path.c_str());
    ASSERT_EQ(midi.Open(kFileOpenRead), 0);
    EXPECT_EQ(FindContainerCut(midi), 0);
    midi.Close();
}

}  // namespace document_open_test
