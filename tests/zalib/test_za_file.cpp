// The utility library's file handles over the Windows-disk, stream and
// memory backends.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "velmar/util/temp_folder.h"
#include "velmar/util/zalib/ptr_array.h"
#include "zalib/path_parts.h"
#include "zalib/za_file.h"
#include "zalib/za_file_list.h"

namespace test_za_file {

using zaLib::CharString;
using zaLib::zaFile;

// Where RecordProgress stores its percentages. It points at a vector local to the running test and
// starts out null, and the callback does not check it, so a test must set it before passing
// RecordProgress to a copy.
std::vector<int32_t>* g_reports = nullptr;

// Answering true lets the copy go on; CancelAtOnce below is the callback that answers false. The
// user pointer stays unused because the numbers go through g_reports.
bool RecordProgress(int32_t percent, void*)
{
    g_reports->push_back(percent);
    return true;
}

// One backend to run the tests with. The name becomes the last part of the test's name, so it must
// be unique and hold only letters, digits and underscores, or GoogleTest rejects the suite.
struct BackendCase {
    const char* name;
    int32_t kind;
};

// Runs each TEST_P body once per backend. The bodies get the handle under test from File(), so
// they stay the same for all kinds; where the backends differ by design, a test switches on
// GetParam().kind.
class Backends : public TempFolderTest, public testing::WithParamInterface<BackendCase> {
protected:
    Backends() : TempFolderTest("za_file") {}

    // A memory file is named by its name alone; disk files live in the folder.
    zaFile File(const std::string& name) const
    {
        const int32_t kind = GetParam().kind;
        return kind == zaLib::kFileKindMemory ? zaFile(name.c_str(), kind) : zaFile(WinPath(name).c_str(), kind);
    }
};

// The first open creates the file, so position and size are 0 and "abc" takes bytes 0 to 2. The
// second open of the same handle starts at 3, which makes the plain Write an append: 3 + 2 gives
// the 5 bytes read back at the end. The memory backend must therefore keep its bytes across Close.
TEST_P(Backends, OpenReadWriteCreatesAMissingFileEmptyAtZeroAndAppendsToAnExistingOne)
{
    zaFile file = File("take.raw");
    ASSERT_TRUE(file.OpenReadWrite());
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.Write("abc", 3), 3);
    ASSERT_TRUE(file.Close());

    ASSERT_TRUE(file.OpenReadWrite());
    EXPECT_EQ(file.Tell(), 3);
    EXPECT_EQ(file.Write("de", 2), 2);
    ASSERT_TRUE(file.SeekAbsolute(0));
    // Zero-filled and larger than the 5 bytes expected, so the text is terminated for the string
    // comparison.
    char bytes[8] = {};
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 5);
    EXPECT_STREQ(bytes, "abcde");
}

TEST_P(Backends, CopyFromAMissingSourceReportsMinusOneAndAnswersFalse)
{
    std::vector<int32_t> reports;
    g_reports = &reports;
    zaFile destination = File("copy.raw");
    // The source is a disk handle for every destination kind, so the memory run also covers a copy
    // between two backends. The -1 is the sole report: no percentage may come before it.
    const zaFile missing(WinPath("missing.raw").c_str());
    EXPECT_FALSE(destination.CopyFrom(missing, RecordProgress, nullptr));
    EXPECT_EQ(reports, std::vector<int32_t>{-1});
}

TEST_P(Backends, ReadingPastABlockBoundaryStopsAtTheEnd)
{
    zaFile file = File("long.raw");
    ASSERT_TRUE(file.Create());
    const std::vector<char> bytes(8092, 'x');
    ASSERT_EQ(file.Write(bytes.data(), int32_t(bytes.size())), 8092);
    // 8092 bytes less the 8000 skipped leave 92, so the request for 200 must come back short
    // rather than fail.
    ASSERT_TRUE(file.SeekAbsolute(8000));
    std::vector<char> read(200);
    EXPECT_EQ(file.Read(read.data(), 200), 92);
    // A backend may notice the end during the short read or only at the next one, so both are
    // accepted: the extra one-byte read is made only when the end is not flagged yet, and must
    // then give 0.
    EXPECT_TRUE(file.IsEndOfFile() || file.Read(read.data(), 1) == 0);
}

TEST_P(Backends, SeekingBeforeTheStartLeavesAKnownPosition)
{
    zaFile file = File("seek.raw");
    ASSERT_TRUE(file.Create());
    ASSERT_EQ(file.Write("0123456789", 10), 10);
    ASSERT_TRUE(file.SeekAbsolute(4));
    // From position 4, going back 10 aims at -6. Callers cannot rely on one common outcome, only
    // on the one listed for their backend.
    const bool moved = file.SeekRelative(-10);
    // Memory files clamp to 0; the stream backend rewinds to 0 and says it
    // failed; the system refuses a negative position and stays.
    switch (GetParam().kind) {
    case zaLib::kFileKindMemory:
        EXPECT_TRUE(moved);
        EXPECT_EQ(file.Tell(), 0);
        break;
    case zaLib::kFileKindStdDisk:
        EXPECT_FALSE(moved);
        EXPECT_EQ(file.Tell(), 0);
        break;
    default:
        EXPECT_FALSE(moved);
        EXPECT_EQ(file.Tell(), 4);
    }
}

TEST_P(Backends, GetSizeLeavesThePositionWhereItWas)
{
    zaFile file = File("size.raw");
    ASSERT_TRUE(file.Create());
    ASSERT_EQ(file.Write("0123456789", 10), 10);
    // A position that is neither the start nor the end: a GetSize that seeks to the end to measure
    // and does not return would leave 10, and one that rewinds would leave 0.
    ASSERT_TRUE(file.SeekAbsolute(3));
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.Tell(), 3);
}

TEST_P(Backends, TruncateSetsTheLengthAndMovesToTheNewEnd)
{
    zaFile file = File("cut.raw");
    ASSERT_TRUE(file.Create());
    ASSERT_EQ(file.Write("0123456789", 10), 10);
    // The position is 10 when the file is cut, beyond the new length. It must come back to 4, so
    // that a following write continues at the new end and leaves no gap.
    ASSERT_TRUE(file.Truncate(4));
    EXPECT_EQ(file.GetSize(), 4);
    EXPECT_EQ(file.Tell(), 4);
}

TEST_P(Backends, ACopyMadeThroughTheBackendHoldsTheSameBytes)
{
    zaFile source(WinPath("source.raw").c_str());
    ASSERT_TRUE(source.Create());
    std::vector<char> bytes(20000);
    // The low byte of i * 7 runs through all 256 values before it repeats, so lost, doubled or
    // shifted bytes show up in the comparison unless the shift is a multiple of 256.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    ASSERT_EQ(source.Write(bytes.data(), int32_t(bytes.size())), 20000);
    ASSERT_TRUE(source.Close());

    std::vector<int32_t> reports;
    g_reports = &reports;
    zaFile copy = File("copy.raw");
    ASSERT_TRUE(copy.CopyFrom(source, RecordProgress, nullptr));
    ASSERT_FALSE(reports.empty());
    // How many reports come before the last is left open; a finished copy must end on 100.
    EXPECT_EQ(reports.back(), 100);
    ASSERT_TRUE(copy.OpenRead());
    // One byte more than the source holds, so a copy that is too long reads as 20001 instead of
    // passing unnoticed. The spare byte is dropped before the contents are compared.
    std::vector<char> read(bytes.size() + 1);
    EXPECT_EQ(copy.Read(read.data(), int32_t(read.size())), 20000);
    read.pop_back();
    EXPECT_EQ(read, bytes);
}

// The last argument names each run after its backend, so a failure shows WinDisk, StdDisk or
// Memory instead of an index.
INSTANTIATE_TEST_SUITE_P(ThreeBackends, Backends,
                         testing::Values(BackendCase{"WinDisk", zaLib::kFileKindWinDisk},
                                         BackendCase{"StdDisk", zaLib::kFileKindStdDisk},
                                         BackendCase{"Memory", zaLib::kFileKindMemory}),
                         [](const testing::TestParamInfo<BackendCase>& info) { return info.param.name; });

// ---- Memory files ----

TEST(MemoryFiles, DeletingWhileASharerHasItOpenKeepsTheBytesUntilTheLastClose)
{
    zaLib::zaMemFile file("scratch");
    ASSERT_TRUE(file.Create());
    ASSERT_EQ(file.Write("hello", 5), 5);
    ASSERT_TRUE(file.Close());

    // A handle copied from a memory file shares its bytes instead of duplicating them, which is
    // what lets one handle's Delete matter to the other.
    zaFile sharer(file);
    ASSERT_TRUE(sharer.OpenRead());
    // Delete answers true although the sharer still has the file open and the 5 bytes stay
    // readable. The answer alone does not tell that the bytes are gone.
    EXPECT_TRUE(file.Delete());
    ASSERT_TRUE(file.OpenRead());
    EXPECT_EQ(file.GetSize(), 5);
    ASSERT_TRUE(file.Close());

    ASSERT_TRUE(sharer.Close());
    // With both handles closed, deleting takes effect for the sharer too. It can still be opened
    // afterwards, but finds 0 bytes.
    EXPECT_TRUE(file.Delete());
    ASSERT_TRUE(sharer.OpenRead());
    EXPECT_EQ(sharer.GetSize(), 0);
}

TEST(MemoryFiles, CreateEmptiesAFileAndItsBytesCanBeWrittenAgain)
{
    zaLib::zaMemFile file("big");
    ASSERT_TRUE(file.Create());
    const std::vector<char> bytes(100000, 'a');
    ASSERT_EQ(file.Write(bytes.data(), int32_t(bytes.size())), 100000);
    // Called while the file is still open and holds 100000 bytes: Create starts over without a
    // Close in between, and the 10 bytes written next must be all that can be read.
    ASSERT_TRUE(file.Create());
    EXPECT_EQ(file.GetSize(), 0);
    ASSERT_EQ(file.Write("0123456789", 10), 10);
    ASSERT_TRUE(file.SeekAbsolute(0));
    char read[11] = {};
    EXPECT_EQ(file.Read(read, 20), 10);
    EXPECT_STREQ(read, "0123456789");
}

TEST(MemoryFiles, ReportKindOneAndNeverTouchTheDisk)
{
    zaLib::zaMemFile file("C:\\no\\such\\folder\\take.raw");
    EXPECT_EQ(file.GetKind(), 1);
    EXPECT_TRUE(file.IsFile());
    EXPECT_FALSE(file.IsDirectory());
    ASSERT_TRUE(file.Create());
    // Rename replaces only the last part of the name and keeps the folder text, even though that
    // folder is never looked up for a memory file.
    EXPECT_TRUE(file.Rename("other.raw"));
    EXPECT_STREQ(file.GetPath().GetText(), "C:\\no\\such\\folder\\other.raw");
}

// ---- Path parts ----

TEST(PathParts, SplitAtTheLastSeparatorAndDot)
{
    // The separator belongs to neither the folder nor the name, while the dot stays with the
    // extension. A colon counts as a separator, so "X:take.wav" has the folder "X", and so does a
    // forward slash. A dot before the last separator is part of a folder: "C:\\ver1.2\\song" has
    // no extension.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
        const char* base;
    } cases[] = {
        {"C:\\data\\take.wav", "C:\\data", "take.wav", ".wav", "take"},
        {"X:take.wav", "X", "take.wav", ".wav", "take"},
        {"take.wav", "", "take.wav", ".wav", "take"},
        {"C:\\a\\b.c.d", "C:\\a", "b.c.d", ".d", "b.c"},
        {"C:\\ver1.2\\song", "C:\\ver1.2", "song", "", "song"},
        {"/home/u/song.stv", "/home/u", "song.stv", ".stv", "song"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(zaLib::GetFolderPart(c.path).GetText(), c.folder);
        EXPECT_STREQ(zaLib::GetNamePart(c.path).GetText(), c.name);
        EXPECT_STREQ(zaLib::GetExtensionPart(c.path).GetText(), c.extension);
        EXPECT_STREQ(zaLib::GetBaseName(c.path).GetText(), c.base);
    }
}

TEST(PathParts, JoinPathAddsOneBackslashWhenNeeded)
{
    // Only a backslash at the end of the folder saves adding one. A forward slash does not count
    // here, although the splitting functions accept it, so "/tmp/" gives "/tmp/\\a.txt".
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\data", "a.txt", "C:\\data\\a.txt"},
        {"C:\\data\\", "a.txt", "C:\\data\\a.txt"},
        {"", "a.txt", "a.txt"},
        {"/tmp/", "a.txt", "/tmp/\\a.txt"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(zaLib::JoinPath(c.folder, c.name).GetText(), c.joined) << c.folder;
}

TEST(PathParts, ReplaceExtensionKeepsDotsInFolders)
{
    EXPECT_STREQ(zaLib::ReplaceExtension("C:\\a\\song.stv", ".wav").GetText(), "C:\\a\\song.wav");
    // The dot in "v1.2" lies before the last separator, so "song" has no extension to replace and
    // ".wav" is appended. The new extension must bring its own dot.
    EXPECT_STREQ(zaLib::ReplaceExtension("C:\\v1.2\\song", ".wav").GetText(), "C:\\v1.2\\song.wav");
}

TEST(PathParts, IndexOfStringFindsTheFirstEqualString)
{
    PtrArray list(true);
    // Position -1 appends, so the list reads Alpha, beta, beta and the first match below is index
    // 1.
    list.Add(-1, new CharString("Alpha"));
    list.Add(-1, new CharString("beta"));
    list.Add(-1, new CharString("beta"));
    EXPECT_EQ(zaLib::IndexOfString(list, "beta"), 1);
    // The comparison is exact: case counts, and in the next check a mere prefix such as "Alph"
    // does not match either.
    EXPECT_EQ(zaLib::IndexOfString(list, "alpha"), -1);
    EXPECT_EQ(zaLib::IndexOfString(list, "Alph"), -1);
}

// ---- Handles ----

class Handles : public TempFolderTest {
protected:
    Handles() : TempFolderTest("za_handle") {}
};

TEST_F(Handles, ReadLineTakesEveryLineEndingAndLinesOfAnyLength)
{
    const std::string longLine(600, 'q');
    // Two different end characters in a row are one line end, two equal ones are two. So "a\r\rb"
    // gives "a", an empty line and "b", while "\n\r" after "b" and "\r\n" after "c" each end a
    // single line.
    WriteFile("lines.txt", "a\r\rb\n\rc\r\n" + longLine + "\n\rlast");
    zaFile file(WinPath("lines.txt").c_str());
    ASSERT_TRUE(file.OpenRead());
    const std::vector<std::string> expected = {"a", "", "b", "c", longLine, "last"};
    for (const std::string& want : expected) {
        // Starts with old text, so an empty line must clear the string and not just leave it
        // alone.
        CharString line("stale");
        ASSERT_TRUE(file.ReadLine(line)) << want;
        EXPECT_EQ(std::string(line.GetText()), want);
    }
    // "last" has no line end and was still delivered as a line; only the call after it answers
    // false.
    CharString after;
    EXPECT_FALSE(file.ReadLine(after));
}

// Lines are read in blocks, so a line end may fall on a block's last byte
// and its second half on the next block's first; after each line the file
// stands just past its end on disk and in memory alike, so that a plain
// read goes on from there.
TEST_F(Handles, ReadLineLeavesTheFileJustPastTheLineEndWhereverABlockEnds)
{
    struct Case {
        int32_t length;
        std::string ending;
    };
    // The lengths put the line end around multiples of 512 bytes. With 511 and "\r\n", the '\r' is
    // at offset 511, the last byte of the first 512, and the '\n' at offset 512 opens the next;
    // 1023 does the same one block later. The lone "\r" and "\n" at 511 check that the following
    // 'n' of "next" is not swallowed as a second half.
    const std::vector<Case> cases = {{0, "\n"},    {510, "\r\n"}, {511, "\r\n"}, {511, "\n\r"}, {511, "\r"},
                                     {511, "\n"},  {512, "\r\n"}, {1023, "\r\n"}, {1500, "\n"}, {2, "\r\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes, ending " + std::to_string(c.ending.size()));
        const std::string first(size_t(c.length), 'x');
        const std::string bytes = first + c.ending + "next";
        WriteFile("block.txt", bytes);
        zaFile disk(WinPath("block.txt").c_str());
        zaLib::zaMemFile memory("block");
        ASSERT_TRUE(memory.Create());
        ASSERT_EQ(memory.Write(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
        ASSERT_TRUE(memory.Close());
        // The cast gives both list entries the same pointer type, which the braced list needs.
        for (zaFile* file : {&disk, static_cast<zaFile*>(&memory)}) {
            ASSERT_TRUE(file->OpenRead());
            CharString line;
            ASSERT_TRUE(file->ReadLine(line));
            EXPECT_EQ(std::string(line.GetText()), first);
            // "\r\r" is two line ends: the second gives an empty line.
            const std::string rest = c.ending == "\r\r" ? "\rnext" : "next";
            // For 511 bytes and "\r\n" the file has 517 bytes and the position must be 513. A
            // reader that fetches whole blocks has to step back over what it read beyond the line
            // end.
            EXPECT_EQ(file->Tell(), int32_t(bytes.size() - rest.size()));
            char read[8] = {};
            EXPECT_EQ(file->Read(read, 8), int32_t(rest.size()));
            EXPECT_EQ(std::string(read, rest.size()), rest);
            ASSERT_TRUE(file->Close());
        }
    }
}

// Reading all lines at once gives the lines ReadLine gives one by one: every
// line ending, line ends on block edges, and a NUL that ends only the block's
// piece of its line.
TEST_F(Handles, ReadLinesHandsOverWhatReadLineReadsLineByLine)
{
    // The NUL sits at offset 700 of its line, inside the second 512 bytes, with text after it in
    // that block and in the next; the exact result is checked for text 3 below.
    const std::string nulInSecondBlock = std::string(700, 'a') + std::string(1, '\0') + "cut" +
                                         std::string(400, 'b') + "kept";
    std::vector<std::string> texts = {
        "a\r\rb\n\rc\r\n" + std::string(600, 'q') + "\n\rlast",
        std::string(511, 'x') + "\r\nnext\n",
        std::string(512, 'x') + "\n\r\n\rend\r",
        "be" + std::string(1, '\0') + "fore\nafter\n" + nulInSecondBlock + "\r\n" + std::string(1, '\0'),
        "",
        "\n",
    };
    // Texts of line ends, NULs and long lines, the same every run.
    uint32_t state = 12345;
    for (int t = 0; t < 40; ++t) {
        state = state * 1103515245u + 12345u;
        // Lengths from 0 to 3999. The filler character does not matter, as the loop overwrites
        // every byte.
        std::string text(size_t((state >> 8) % 4000), 'r');
        for (char& c : text) {
            state = state * 1103515245u + 12345u;
            // Lines of some 500 bytes, a NUL in every 200.
            const uint32_t pick = (state >> 16) % 1000;
            // Of 1000 picks, 0 to 4 give a NUL, 5 and 6 the two line-end characters, and the rest
            // a letter: 30 gives 30 % 26 = 4, an 'e'.
            c = pick < 5 ? '\0' : pick == 5 ? '\r' : pick == 6 ? '\n' : char('a' + pick % 26);
        }
        texts.push_back(text);
    }
    for (size_t t = 0; t < texts.size(); ++t) {
        SCOPED_TRACE("text " + std::to_string(t));
        WriteFile("all.txt", texts[t]);
        // ReadLine's answers serve as the reference. Its handle lives in an inner scope, so it is
        // gone before the second one opens the same file.
        std::vector<std::string> oneByOne;
        {
            zaFile file(WinPath("all.txt").c_str());
            ASSERT_TRUE(file.OpenRead());
            CharString line;
            while (file.ReadLine(line))
                oneByOne.emplace_back(line.GetText());
        }
        std::vector<std::string> atOnce;
        zaFile file(WinPath("all.txt").c_str());
        ASSERT_TRUE(file.OpenRead());
        // Each view is copied as it arrives, so nothing depends on its bytes after the callback
        // returns. The copy takes the view's full length, so a NUL left inside it would differ
        // from the reference, which ends at the first NUL.
        file.ReadLines([&](std::string_view line) { atOnce.emplace_back(line); });
        EXPECT_EQ(atOnce, oneByOne);
        // Tied to the order of the list above: a text inserted before the one with the NULs shifts
        // this index.
        if (t == 3) {
            // In the third line, the NUL at 700 drops the rest of bytes 512 to 1023: "cut" at 701
            // to 703 and 320 of the 400 'b's. The next block goes on with the remaining 80 and
            // "kept". The single NUL after the final line end gives no line at all.
            const std::vector<std::string> cut = {"be", "after", std::string(700, 'a') + std::string(80, 'b') + "kept"};
            EXPECT_EQ(atOnce, cut);
        }
    }
}

TEST_F(Handles, AnEmptyHandleAnswersWithoutAFile)
{
    const zaFile noPath("");
    zaFile none;
    for (zaFile* file : {const_cast<zaFile*>(&noPath), &none}) {
        EXPECT_EQ(file->Tell(), -1);
        EXPECT_EQ(file->GetSize(), -1);
        EXPECT_EQ(file->GetKind(), -2);
        EXPECT_TRUE(file->IsClosed());
        // Such a handle never reports an end, so a loop that waits for IsEndOfFile alone would not
        // finish on it; the failed open or the 0 from Read has to stop it.
        EXPECT_FALSE(file->IsEndOfFile());
        EXPECT_FALSE(file->OpenRead());
        EXPECT_EQ(file->Read(nullptr, 4), 0);
        EXPECT_STREQ(file->GetPath().GetText(), "");
    }
}

TEST_F(Handles, AHandleInAnInvalidFolderUsesTheWindowsBackend)
{
    const zaFile folder;
    // The folder handle has no usable kind to pass on, since a default-built handle answers -2, so
    // the new handle falls back to 0. The name is already a full path, which is why Create can
    // succeed.
    zaFile file(folder, WinPath("inside.txt").c_str());
    EXPECT_EQ(file.GetKind(), 0);
    EXPECT_TRUE(file.Create());
}

TEST_F(Handles, TheDeletionDutyMovesToTheCopy)
{
    WriteFile("temp.txt", "x");
    {
        zaFile first(WinPath("temp.txt").c_str());
        first.deleteOnDestroy = true;
        {
            // Copying changes its source: the flag moves over and is cleared in the original, so
            // one handle at a time has the duty. The file goes when the copy dies, earlier than
            // the original's scope suggests.
            const zaFile copy(first);
            EXPECT_FALSE(first.deleteOnDestroy);
            EXPECT_TRUE(copy.deleteOnDestroy);
        }
        EXPECT_FALSE(std::filesystem::exists(PosixPath("temp.txt")));
        // Puts a file back under the same name, so that a deletion wrongly repeated by the first
        // handle's destructor would be seen.
        WriteFile("temp.txt", "again");
    }
    EXPECT_TRUE(std::filesystem::exists(PosixPath("temp.txt")));
}

TEST_F(Handles, AssigningOverADeleteOnDestroyHandleDeletesItsFile)
{
    WriteFile("old.txt", "x");
    zaFile file(WinPath("old.txt").c_str());
    file.deleteOnDestroy = true;
    // Assignment settles the old duty before the handle takes its new path, and then takes the
    // flag of the right-hand side, here false. Without that, old.txt would be left with no handle
    // to delete it.
    file = zaFile(WinPath("new.txt").c_str());
    EXPECT_FALSE(std::filesystem::exists(PosixPath("old.txt")));
    EXPECT_FALSE(file.deleteOnDestroy);
}

TEST_F(Handles, WriteLineEndsEachLineWithALineFeed)
{
    zaFile file(WinPath("out.txt").c_str());
    ASSERT_TRUE(file.Create());
    EXPECT_TRUE(file.WriteLine("one"));
    EXPECT_TRUE(file.WriteChar('2'));
    EXPECT_EQ(file.WriteString("34"), 2);
    ASSERT_TRUE(file.Close());
    // WriteLine adds a bare "\n" and no "\r"; WriteChar and WriteString add nothing, so "2" and
    // "34" share one line.
    EXPECT_EQ(FileText("out.txt"), "one\n234");
    EXPECT_FALSE(file.WriteLine("closed"));
}

TEST_F(Handles, DeletingAReadOnlyFileClearsTheReadOnlyBitFirst)
{
    WriteFile("a.txt", "x");
    zaFile file(WinPath("a.txt").c_str());
    ASSERT_TRUE(file.SetReadOnly(true));
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(std::filesystem::exists(PosixPath("a.txt")));
    // The file is gone by now. Windows reports the attributes of a missing file as a value with
    // all bits set, which must not be taken for read-only or hidden.
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_FALSE(file.IsHidden());
}

TEST_F(Handles, OpeningAReadOnlyFileForWritingGivesOnlyTheOwnerTheWriteBit)
{
    WriteFile("locked.txt", "abc");
    ASSERT_EQ(chmod(PosixPath("locked.txt").c_str(), 0444), 0);
    for (int32_t kind : {zaLib::kFileKindWinDisk, zaLib::kFileKindStdDisk}) {
        // Set again for each backend, because the open in the previous pass has left the file
        // writable.
        ASSERT_EQ(chmod(PosixPath("locked.txt").c_str(), 0444), 0);
        zaFile file(WinPath("locked.txt").c_str(), kind);
        ASSERT_TRUE(file.OpenReadWrite()) << kind;
        EXPECT_EQ(file.Tell(), 3);
        struct stat info;
        ASSERT_EQ(stat(PosixPath("locked.txt").c_str(), &info), 0);
        // 0444 plus the owner's write bit is 0644; a result of 0666 would have opened the file to
        // group and others as well.
        EXPECT_EQ(info.st_mode & 0777, 0644u) << kind;
    }
}

TEST_F(Handles, FindFilesListsVisibleEntriesAndFoldersOnlyWhenAsked)
{
    WriteFile("a.txt", "1");
    WriteFile("b.wav", "2");
    WriteFile(".hidden", "3");
    std::filesystem::create_directory(PosixPath("sub"));
    const zaFile folder(WinFolder().c_str());
    const auto names = [&](bool includeFolders) {
        zaLib::zaFileList list(true);
        // The pattern is given as the name of a handle inside the folder. ".hidden" matches "*"
        // but is left out of both lists, and asking for folders adds "sub" to the files without
        // replacing them.
        zaFile(folder, "*").FindFiles(list, includeFolders);
        std::vector<std::string> found;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            found.push_back(list.At(i)->GetName().GetText());
        return found;
    };
    EXPECT_EQ(names(false), (std::vector<std::string>{"a.txt", "b.wav"}));
    EXPECT_EQ(names(true), (std::vector<std::string>{"a.txt", "b.wav", "sub"}));
    zaLib::zaFileList none(true);
    // No match answers false, so the caller can tell without looking at the list.
    EXPECT_FALSE(zaFile(folder, "*.mid").FindFiles(none, true));
}

TEST_F(Handles, DeleteTreeRemovesAFolderWithWhatItHolds)
{
    // Files lie at three depths because the system removes only empty folders: the deletion has to
    // work from the innermost folder outwards.
    std::filesystem::create_directories(PosixPath("tree/inner/deeper"));
    WriteFile("tree/a.txt", "1");
    WriteFile("tree/inner/b.txt", "2");
    WriteFile("tree/inner/deeper/c.txt", "3");
    zaFile tree(WinPath("tree").c_str());
    EXPECT_TRUE(tree.DeleteTree());
    EXPECT_FALSE(std::filesystem::exists(PosixPath("tree")));
}

TEST_F(Handles, DeleteTreeRemovesALinkToAFolderAndNeverWhatItPointsTo)
{
    std::filesystem::create_directories(PosixPath("kept/inside"));
    WriteFile("kept/keep.txt", "precious");
    WriteFile("kept/inside/keep2.txt", "precious");
    std::filesystem::create_directories(PosixPath("tree"));
    WriteFile("tree/a.txt", "1");
    // The link is tested in two places: met during the walk through a tree, and given as the tree
    // itself. In both it must be removed as a link, since descending into it would empty the
    // folder "kept".
    std::filesystem::create_directory_symlink(PosixPath("kept"), PosixPath("tree/link"));
    std::filesystem::create_directory_symlink(PosixPath("kept"), PosixPath("toplink"));

    EXPECT_TRUE(zaFile(WinPath("tree").c_str()).DeleteTree());
    EXPECT_FALSE(std::filesystem::exists(PosixPath("tree")));
    EXPECT_TRUE(zaFile(WinPath("toplink").c_str()).DeleteTree());
    // is_symlink looks at the link itself. exists() follows it and would also answer false for a
    // link left behind with its target deleted.
    EXPECT_FALSE(std::filesystem::is_symlink(PosixPath("toplink")));

    EXPECT_EQ(FileText("kept/keep.txt"), "precious");
    EXPECT_EQ(FileText("kept/inside/keep2.txt"), "precious");
}

TEST_F(Handles, RenameStaysInTheFolderAndTheHandleFollows)
{
    WriteFile("old.txt", "x");
    for (int32_t kind : {zaLib::kFileKindWinDisk, zaLib::kFileKindStdDisk}) {
        // Kind 0 doubles as the condition: that pass uses old.txt, written before the loop, and
        // the other writes its own old2.txt. Separate names keep the first pass's result out of
        // the second's way.
        zaFile file(WinPath(kind ? "old2.txt" : "old.txt").c_str(), kind);
        if (kind)
            WriteFile("old2.txt", "y");
        ASSERT_TRUE(file.Rename(kind ? "new2.txt" : "new.txt")) << kind;
        EXPECT_STREQ(file.GetPath().GetText(), WinPath(kind ? "new2.txt" : "new.txt").c_str());
        EXPECT_TRUE(std::filesystem::exists(PosixPath(kind ? "new2.txt" : "new.txt")));
    }
}

TEST_F(Handles, MoveToTakesTheOtherHandlesPath)
{
    WriteFile("from.txt", "x");
    std::filesystem::create_directory(PosixPath("sub"));
    zaFile file(WinPath("from.txt").c_str());
    // The other handle only supplies the destination path; no file exists there yet, but its
    // folder was made beforehand. A handle without a path is refused, as the last check shows.
    ASSERT_TRUE(file.MoveTo(zaFile(WinPath("sub\\to.txt").c_str())));
    EXPECT_EQ(FileText("sub/to.txt"), "x");
    EXPECT_FALSE(file.MoveTo(zaFile()));
}

// Stops a copy at its first report.
bool CancelAtOnce(int32_t, void*)
{
    return false;
}

TEST_F(Handles, AppendFromAddsTheSourceAndACancelLeavesBothOpen)
{
    WriteFile("head.txt", "head-");
    WriteFile("tail.txt", "tail");
    zaFile head(WinPath("head.txt").c_str());
    zaFile tail(WinPath("tail.txt").c_str());
    std::vector<int32_t> reports;
    g_reports = &reports;
    // Both handles are closed when passed in; AppendFrom opens them itself, and after success the
    // destination is closed again.
    ASSERT_TRUE(head.AppendFrom(tail, zaLib::kKeepMode, RecordProgress, nullptr));
    EXPECT_EQ(FileText("head.txt"), "head-tail");
    EXPECT_EQ(reports.back(), 100);
    EXPECT_TRUE(head.IsClosed());

    EXPECT_FALSE(head.AppendFrom(tail, zaLib::kKeepMode, CancelAtOnce, nullptr));
    // After a cancel nothing is closed, unlike after success, so a caller that cancels must close
    // both handles before using the files elsewhere.
    EXPECT_TRUE(head.IsOpen());
    EXPECT_TRUE(tail.IsOpen());
}

TEST_F(Handles, RegisteredFilesAreKeptByIdAndReplaced)
{
    zaFile out;
    EXPECT_FALSE(zaLib::GetRegisteredFile(0x5A46, out));
    // The handle passed in is a temporary, so the register must hold a copy of its own. The files
    // need not exist, and a second registration under the same id replaces the first.
    EXPECT_TRUE(zaLib::RegisterFile(0x5A46, zaFile(WinPath("one.ini").c_str())));
    EXPECT_TRUE(zaLib::RegisterFile(0x5A46, zaFile(WinPath("two.ini").c_str())));
    ASSERT_TRUE(zaLib::GetRegisteredFile(0x5A46, out));
    EXPECT_STREQ(out.GetName().GetText(), "two.ini");
    // Registrations outlast the test, so each test removes its ids; the first lookup above relies
    // on this id being free.
    EXPECT_TRUE(zaLib::UnregisterFile(0x5A46));
}

TEST_F(Handles, AnUnregisteredIdIsForgottenAndTheOthersKept)
{
    EXPECT_FALSE(zaLib::UnregisterFile(0x5A47)) << "nothing was registered";
    EXPECT_TRUE(zaLib::RegisterFile(0x5A47, zaFile(WinPath("one.ini").c_str())));
    EXPECT_TRUE(zaLib::RegisterFile(0x5A48, zaFile(WinPath("two.ini").c_str())));
    // The id next to it stays registered, to show that removing one entry leaves its neighbour
    // reachable.
    EXPECT_TRUE(zaLib::UnregisterFile(0x5A47));
    zaFile out;
    EXPECT_FALSE(zaLib::GetRegisteredFile(0x5A47, out));
    EXPECT_FALSE(zaLib::UnregisterFile(0x5A47)) << "already forgotten";
    ASSERT_TRUE(zaLib::GetRegisteredFile(0x5A48, out));
    EXPECT_STREQ(out.GetName().GetText(), "two.ini");
    // Registered again after being forgotten, the id answers the new file.
    EXPECT_TRUE(zaLib::RegisterFile(0x5A47, zaFile(WinPath("three.ini").c_str())));
    ASSERT_TRUE(zaLib::GetRegisteredFile(0x5A47, out));
    EXPECT_STREQ(out.GetName().GetText(), "three.ini");
    EXPECT_TRUE(zaLib::UnregisterFile(0x5A47));
    EXPECT_TRUE(zaLib::UnregisterFile(0x5A48));
}

TEST_F(Handles, OpenStreamOpensThePathForTheRuntimeLibrary)
{
    WriteFile("s.txt", "stream");
    // The handle is a temporary that is gone after this line, so the stream must stand on its own.
    // The caller owns it and closes it with fclose.
    FILE* stream = zaLib::OpenStream(zaFile(WinPath("s.txt").c_str()), "rb");
    ASSERT_NE(stream, nullptr);
    char text[8] = {};
    // Asks for one byte more than the file holds; getting 6 shows that nothing follows "stream",
    // and the zero-filled array is there to take it.
    EXPECT_EQ(std::fread(text, 1, 7, stream), 6u);
    std::fclose(stream);
    EXPECT_EQ(zaLib::OpenStream(zaFile(), "rb"), nullptr);
}

}  // namespace test_za_file
