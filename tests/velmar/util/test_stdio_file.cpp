// The stdio file object on real files in a folder of the test's own, and the
// path-part functions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "velmar/util/app_globals.h"
#include "temp_folder.h"
#include "velmar/util/stdio_file.h"

namespace stdio_file_test {

namespace fs = std::filesystem;
using Tutorix::CharString;
using Tutorix::StdFile;

namespace {

// Gives the tests a folder to work in through TempFolderTest. The same file is named in two ways:
// WinPath for StdFile, which takes backslash paths, and PosixPath for std::filesystem.
class StdioFile : public TempFolderTest {
protected:
    StdioFile() : TempFolderTest("stv_stdio") {}
};

// ---- Paths ----

TEST_F(StdioFile, SetPathDropsTrailingBackslashesAndTakesTheDrive)
{
    StdFile file;
    // The path ends in two backslashes and both go. Its drive letter wins over the volume 7 passed
    // in, while the folder reference 9 is kept as given.
    file.SetPath("C:\\Data\\\\", 7, 9);
    EXPECT_STREQ(file.GetPath().GetText(), "C:\\Data");
    EXPECT_EQ(file.GetVolume(), 'C');
    EXPECT_EQ(file.GetFolderRef(), 9);

    file.SetPath("relative\\name.txt", 7, 0);
    EXPECT_STREQ(file.GetPath().GetText(), "relative\\name.txt");
    // Without a drive letter in the path, the volume passed in stays.
    EXPECT_EQ(file.GetVolume(), 7);

    // The backslash of a drive root is dropped as well, which leaves "D:" as the stored path.
    file.SetPath("D:\\", 0, 0);
    EXPECT_STREQ(file.GetPath().GetText(), "D:");
    EXPECT_EQ(file.GetVolume(), 'D');
    EXPECT_EQ(file.GetDriveLetter(), 'D');
}

TEST_F(StdioFile, FileInsideAFolderJoinsWithABackslash)
{
    // The trailing backslash is already gone from the folder's path, so joining puts exactly one
    // before the name. The folder reference 4 passes on to the file inside.
    const StdFile folder("C:\\Music\\", 0, 4);
    const StdFile inside(folder, "song.txt");
    EXPECT_STREQ(inside.GetPath().GetText(), "C:\\Music\\song.txt");
    EXPECT_EQ(inside.GetFolderRef(), 4);
    EXPECT_STREQ(inside.GetFileName().GetText(), "song.txt");
}

TEST(StdioFilePathParts, SplitAtBackslashColonAndDot)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* base;
        const char* extension;
    };
    // The name starts after the last backslash or colon, and the extension is the part from the
    // name's last dot, dot included. "C:file.tar.gz" gives folder "C", base "file.tar" and
    // extension ".gz". When the name has no dot, the extension answer is the whole path, even if a
    // folder such as "a.b" has one.
    const Case cases[] = {
        {"C:\\x\\song.mid", "C:\\x", "song.mid", "song", ".mid"},
        {"song.mid", "", "song.mid", "song", ".mid"},
        {"C:\\a.b\\file", "C:\\a.b", "file", "file", "C:\\a.b\\file"},
        {"C:file.tar.gz", "C", "file.tar.gz", "file.tar", ".gz"},
        {"noext", "", "noext", "noext", "noext"},
        {"C:\\dir\\", "C:\\dir", "", "", "C:\\dir\\"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(Tutorix::GetFolderPart(c.path).GetText(), c.folder);
        EXPECT_STREQ(Tutorix::GetNamePart(c.path).GetText(), c.name);
        EXPECT_STREQ(Tutorix::GetBaseName(c.path).GetText(), c.base);
        EXPECT_STREQ(Tutorix::GetExtensionPart(c.path).GetText(), c.extension);
    }
}

// ---- Queries ----

TEST_F(StdioFile, ExistsTellsFilesFromFolders)
{
    WriteFile("a.txt", "x");
    fs::create_directory(root_ / "sub");
    const StdFile file(WinPath("a.txt").c_str());
    const StdFile folder(WinPath("sub").c_str());
    const StdFile missing(WinPath("missing").c_str());

    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.ExistsAsFile());
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_TRUE(folder.Exists());
    EXPECT_FALSE(folder.ExistsAsFile());
    EXPECT_TRUE(folder.IsDirectory());
    EXPECT_TRUE(folder.IsExistingFolder());
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.ExistsAsFile());
    EXPECT_FALSE(missing.IsDirectory());
    EXPECT_FALSE(missing.IsHidden());
    // An object without a path names nothing, so it doesn't exist either.
    EXPECT_FALSE(StdFile().Exists());
}

TEST_F(StdioFile, AnOpenFileCountsAsExisting)
{
    StdFile file(WinPath("new.txt").c_str());
    ASSERT_TRUE(file.Create());
    // The name is removed while the stream is open, so the two true answers can't come from
    // looking up the path. After Close the path decides again, and the file counts as missing.
    fs::remove(PosixPath("new.txt"));
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.ExistsAsFile());
    file.Close();
    EXPECT_FALSE(file.Exists());
}

TEST_F(StdioFile, DotNamesReadAsHidden)
{
    // Nothing but the leading dot marks this file, so the name alone must make it hidden.
    WriteFile(".hidden", "");
    EXPECT_TRUE(StdFile(WinPath(".hidden").c_str()).IsHidden());
}

TEST_F(StdioFile, VolumeOfADriveRootAnswers)
{
    // The file itself isn't there; only its drive counts. A relative path names no drive and
    // answers false.
    EXPECT_TRUE(StdFile(WinPath("anything").c_str()).IsVolumeAvailable());
    EXPECT_FALSE(StdFile("relative").IsVolumeAvailable());
}

// ---- Opening ----

TEST_F(StdioFile, OpenReadNeedsAnExistingFile)
{
    StdFile missing(WinPath("missing").c_str());
    EXPECT_FALSE(missing.OpenRead());
    EXPECT_FALSE(missing.IsOpen());
    StdFile empty;
    EXPECT_FALSE(empty.OpenRead());
    // Without a path even Create has nothing to open.
    EXPECT_FALSE(empty.Create());
}

TEST_F(StdioFile, CreateEmptiesAnExistingFile)
{
    WriteFile("a.txt", "old contents");
    StdFile file(WinPath("a.txt").c_str());
    ASSERT_TRUE(file.Create());
    EXPECT_EQ(file.Write("new", 3), 3);
    // C requires a reposition or a flush between writing and reading on one stream. The seek meets
    // that rule and also goes back to the text just written.
    ASSERT_TRUE(file.Seek(0));
    // The array has one byte more than is read, and it stays zero, which ends the string for the
    // comparison.
    char back[4] = {};
    EXPECT_EQ(file.Read(back, 3), 3);  // created for reading too
    EXPECT_STREQ(back, "new");
    file.Close();
    EXPECT_EQ(FileText("a.txt"), "new");
}

TEST_F(StdioFile, OpenAppendWritesAtTheEndOrCreates)
{
    WriteFile("a.txt", "abc");
    StdFile existing(WinPath("a.txt").c_str());
    ASSERT_TRUE(existing.OpenAppend());
    // The position must already be 3, the length of "abc", before anything is written.
    EXPECT_EQ(existing.Tell(), 3);
    existing.WriteText("def");
    existing.Close();
    EXPECT_EQ(FileText("a.txt"), "abcdef");

    StdFile fresh(WinPath("b.txt").c_str());
    ASSERT_TRUE(fresh.OpenAppend());
    fresh.WriteText("z");
    fresh.Close();
    EXPECT_EQ(FileText("b.txt"), "z");
}

TEST_F(StdioFile, SetPathClosesTheStream)
{
    WriteFile("a.txt", "abc");
    StdFile file(WinPath("a.txt").c_str());
    ASSERT_TRUE(file.OpenRead());
    // If the stream stayed open, the object would name b.txt while still reading a.txt.
    file.SetPath(WinPath("b.txt").c_str());
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(StdioFile, DeleteRenameAndCreateFolder)
{
    WriteFile("a.txt", "abc");
    StdFile file(WinPath("a.txt").c_str());
    // The file is opened first to show that renaming closes the stream.
    ASSERT_TRUE(file.OpenRead());
    EXPECT_TRUE(file.RenameTo(WinPath("b.txt").c_str()));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_STREQ(file.GetPath().GetText(), WinPath("a.txt").c_str());  // the object keeps its path
    EXPECT_TRUE(fs::exists(PosixPath("b.txt")));
    EXPECT_FALSE(file.RenameTo(WinPath("c.txt").c_str()));  // a.txt is gone

    StdFile b(WinPath("b.txt").c_str());
    EXPECT_TRUE(b.Delete());
    EXPECT_FALSE(fs::exists(PosixPath("b.txt")));
    // The first Delete has removed the file, so a second one fails.
    EXPECT_FALSE(b.Delete());

    StdFile folder(WinPath("made").c_str());
    EXPECT_TRUE(folder.CreateFolder());
    EXPECT_TRUE(folder.IsDirectory());
}

TEST_F(StdioFile, CopyFromAnswersTheSizeOrKeepsTheSystemError)
{
    WriteFile("source.txt", "twelve bytes");
    const StdFile source(WinPath("source.txt").c_str());
    StdFile target(WinPath("target.txt").c_str());
    // On success the answer is the number of bytes copied, here the 12 characters of the text, and
    // the stored system error is zero.
    EXPECT_EQ(target.CopyFrom(source), 12);
    EXPECT_EQ(target.GetLastSystemError(), 0u);
    EXPECT_EQ(FileText("target.txt"), "twelve bytes");

    const StdFile missing(WinPath("missing.txt").c_str());
    // A failed copy answers 0, and the non-zero system error tells the reason.
    EXPECT_EQ(target.CopyFrom(missing), 0);
    EXPECT_NE(target.GetLastSystemError(), 0u);
}

// ---- Delete-on-close and assignment ----

TEST_F(StdioFile, DestroyingADeleteOnCloseObjectRemovesItsFile)
{
    WriteFile("temp.txt", "x");
    {
        StdFile file(WinPath("temp.txt").c_str());
        file.SetDeleteOnClose(true);
        // The file is still open when the block ends, so the destructor has to deal with the
        // stream as well as remove the file.
        ASSERT_TRUE(file.OpenRead());
    }
    EXPECT_FALSE(fs::exists(PosixPath("temp.txt")));
}

TEST_F(StdioFile, CopiesDoNotTakeTheDeleteMark)
{
    WriteFile("keep.txt", "x");
    StdFile marked(WinPath("keep.txt").c_str());
    marked.SetDeleteOnClose(true);
    {
        // The copy is destroyed at the end of this block. Had it taken the mark, its destructor
        // would delete the file that marked still names.
        StdFile copy(marked);
        EXPECT_FALSE(copy.IsDeleteOnClose());
        EXPECT_FALSE(copy.IsOpen());
    }
    EXPECT_TRUE(fs::exists(PosixPath("keep.txt")));
    // The mark is taken off so that destroying marked doesn't delete the file.
    marked.SetDeleteOnClose(false);
}

TEST_F(StdioFile, AssignmentRemovesOwnFileAndTakesOverTheMark)
{
    WriteFile("mine.txt", "1");
    WriteFile("theirs.txt", "2");
    StdFile mine(WinPath("mine.txt").c_str());
    mine.SetDeleteOnClose(true);
    StdFile theirs(WinPath("theirs.txt").c_str());
    theirs.SetDeleteOnClose(true);

    // Assignment first acts like destroying the target: mine.txt goes. Then the path and the mark
    // move over, and theirs loses the mark, so only one object is left to delete theirs.txt.
    mine = theirs;
    EXPECT_FALSE(fs::exists(PosixPath("mine.txt")));
    EXPECT_STREQ(mine.GetPath().GetText(), WinPath("theirs.txt").c_str());
    EXPECT_TRUE(mine.IsDeleteOnClose());
    EXPECT_FALSE(theirs.IsDeleteOnClose());

    // The object is marked, so running the normal assignment steps on itself would delete its own
    // file.
    mine = mine;  // to itself: nothing
    EXPECT_TRUE(fs::exists(PosixPath("theirs.txt")));
    mine.SetDeleteOnClose(false);
}

// ---- Positioning and reading ----

TEST_F(StdioFile, SeekWithANegativePositionMovesToTheStart)
{
    WriteFile("a.bin", "0123456789");
    StdFile file(WinPath("a.bin").c_str());
    ASSERT_TRUE(file.OpenRead());
    ASSERT_TRUE(file.Seek(4));
    EXPECT_EQ(file.Tell(), 4);
    // A negative absolute position counts as the start and answers true. The relative move below,
    // from 3 by -10, also ends at 0 but answers false.
    EXPECT_TRUE(file.Seek(-5));
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_TRUE(file.SeekRelative(3));
    EXPECT_EQ(file.Tell(), 3);
    EXPECT_FALSE(file.SeekRelative(-10));  // before the start: back to it
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.Tell(), 0);  // measuring puts the position back
}

TEST_F(StdioFile, AClosedObjectAnswersFalseOrZero)
{
    // The object has a path but is not opened, so every call below must answer without a stream.
    StdFile file(WinPath("a.bin").c_str());
    char c = 0;
    int16_t s = 0;
    int32_t l = 0, l2 = 0;
    CharString line;
    EXPECT_FALSE(file.Seek(0));
    EXPECT_FALSE(file.SeekRelative(1));
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.GetSize(), 0);
    // A closed file counts as being at its end, so a loop that reads until the end stops at once.
    EXPECT_TRUE(file.IsAtEnd());
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.SetBufferSize(4096));
    EXPECT_EQ(file.Read(&c, 1), 0);
    EXPECT_FALSE(file.ReadChar(c));
    EXPECT_FALSE(file.ReadShort(s));
    EXPECT_FALSE(file.ReadLong(l));
    EXPECT_FALSE(file.ReadLongPair(l, l2));
    EXPECT_FALSE(file.ReadFixedAsInt(l));
    EXPECT_FALSE(file.ReadLine(line, nullptr));
    EXPECT_FALSE(file.SeekToPreviousLine());
    EXPECT_EQ(file.Write("x", 1), 0);
    EXPECT_FALSE(file.WriteText("x"));
    EXPECT_FALSE(file.WriteLine("x", 2));
    EXPECT_FALSE(file.WriteChar('x'));
    EXPECT_FALSE(file.InsertText("x", 0));
    EXPECT_EQ(Tutorix::FilePrintf(file, "%d", 1), 0);
    // Closing a file that isn't open counts as success.
    EXPECT_TRUE(file.Close());
}

TEST_F(StdioFile, NumbersReadInMachineOrder)
{
    const int16_t s = -2;
    const int32_t values[3] = {0x01020304, -7, 0x00028000};  // the last: 2.5 in 16.16
    // The bytes are taken from the variables in memory, so the file has the machine's own byte
    // order. They are packed without gaps: the short at 0, the longs at 2, 6 and 10, and the
    // letter at 14.
    std::string bytes(reinterpret_cast<const char*>(&s), 2);
    bytes.append(reinterpret_cast<const char*>(values), sizeof values);
    bytes += 'Z';
    WriteFile("n.bin", bytes);

    StdFile file(WinPath("n.bin").c_str());
    ASSERT_TRUE(file.OpenRead());
    int16_t shortValue = 0;
    int32_t a = 0, b = 0, fixed = 0;
    char c = 0;
    ASSERT_TRUE(file.ReadShort(shortValue));
    EXPECT_EQ(shortValue, -2);
    ASSERT_TRUE(file.ReadLongPair(a, b));
    EXPECT_EQ(a, 0x01020304);
    EXPECT_EQ(b, -7);
    ASSERT_TRUE(file.ReadFixedAsInt(fixed));
    EXPECT_EQ(fixed, 3);  // 2.5 rounds half up
    ASSERT_TRUE(file.ReadChar(c));
    EXPECT_EQ(c, 'Z');
    // All 15 bytes are used up, so this read fails, and after it the end is reported.
    EXPECT_FALSE(file.ReadChar(c));
    EXPECT_TRUE(file.IsAtEnd());
}

TEST_F(StdioFile, ReadFixedAsIntRoundsToTheNearestInteger)
{
    // Values are 16.16 fixed point, and halves round up, towards positive infinity: -0x00018000 is
    // -1.5 and gives -1, while one unit less gives -2. INT32_MAX lies just under 32768 and rounds
    // to it, so adding the half in 32 bits would overflow.
    const struct {
        int32_t fixed;
        int32_t expected;
    } cases[] = {
        {0x00010000, 1}, {0x00017FFF, 1}, {0x00018000, 2}, {-0x00010000, -1},
        {-0x00018000, -1}, {-0x00018001, -2}, {0, 0}, {INT32_MAX, 32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixed);
        WriteFile("f.bin", std::string(reinterpret_cast<const char*>(&c.fixed), 4));
        StdFile file(WinPath("f.bin").c_str());
        ASSERT_TRUE(file.OpenRead());
        // The 99 isn't among the expected results, so an output left unset is noticed.
        int32_t out = 99;
        ASSERT_TRUE(file.ReadFixedAsInt(out));
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(StdioFile, ReadLineTellsEachLineEnd)
{
    WriteFile("lines.txt", std::string("a\r\nb\nc"));
    StdFile file(WinPath("lines.txt").c_str());
    ASSERT_TRUE(file.OpenRead());
    // Kind 2 stands for CR LF, 3 for a single LF and -1 for text that runs to the end of the file.
    // The fourth read finds nothing: it answers false but still empties the line and sets the kind
    // to -1.
    const struct {
        const char* text;
        int kind;
        bool answer;
    } expected[] = {{"a", 2, true}, {"b", 3, true}, {"c", -1, true}, {"", -1, false}};
    for (const auto& e : expected) {
        CharString line("junk");
        int kind = 99;
        EXPECT_EQ(file.ReadLine(line, &kind), e.answer) << e.text;
        EXPECT_STREQ(line.GetText(), e.text);
        EXPECT_EQ(kind, e.kind) << e.text;
    }
}

TEST_F(StdioFile, ReadLineKindsOfEveryConvention)
{
    // Kind 1 is a single CR. LF CR counts as one break of kind 2, just like CR LF, but two equal
    // characters are two breaks: "x\r\ry" gives "x", an empty line and "y". A break at the very
    // end opens no further line, and the line before it reports -1.
    const struct {
        const char* bytes;
        std::vector<std::string> lines;
        std::vector<int> kinds;
    } cases[] = {
        {"x\ry", {"x", "y"}, {1, -1}},
        {"x\n\ry", {"x", "y"}, {2, -1}},
        {"x\r\ry", {"x", "", "y"}, {1, 1, -1}},
        {"x\n\ny", {"x", "", "y"}, {3, 3, -1}},
        {"x\n", {"x"}, {-1}},      // a break that ends the file is consumed
        {"\n", {}, {}},            // a lone break ending the file: nothing
        {"", {}, {}},
        {"x\r\n\r\ny", {"x", "", "y"}, {2, 2, -1}},
    };
    for (const auto& c : cases) {
        // PrintToString shows CR and LF as escapes, so a failure message tells which case it was.
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        WriteFile("k.txt", c.bytes);
        StdFile file(WinPath("k.txt").c_str());
        ASSERT_TRUE(file.OpenRead());
        std::vector<std::string> lines;
        std::vector<int> kinds;
        CharString line;
        int kind = 0;
        while (file.ReadLine(line, &kind)) {
            lines.push_back(line.GetText());
            kinds.push_back(kind);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST_F(StdioFile, ReadLineCollectsLongLinesAndTakesANullKind)
{
    // A line of a thousand characters must come back in one piece, not split over several reads.
    const std::string longLine(1000, 'q');
    WriteFile("long.txt", longLine + "\nend");
    StdFile file(WinPath("long.txt").c_str());
    ASSERT_TRUE(file.OpenRead());
    CharString line;
    ASSERT_TRUE(file.ReadLine(line, nullptr));
    EXPECT_EQ(std::string(line.GetText()), longLine);
    ASSERT_TRUE(file.ReadLine(line, nullptr));
    EXPECT_STREQ(line.GetText(), "end");
}

TEST_F(StdioFile, SeekToPreviousLineFindsTheLineStart)
{
    // The lines start at 0, 7 and 14, and the text is 19 bytes long. From 19 the search stops at
    // 14. From 14 it passes over the LF at 13 and stops at 7. From 7 it passes over the CR LF and
    // finds no earlier break, so it answers false and the position stays.
    const std::string text = "first\r\nsecond\nthird";
    WriteFile("p.txt", text);
    StdFile file(WinPath("p.txt").c_str());
    ASSERT_TRUE(file.OpenRead());

    ASSERT_TRUE(file.Seek(int32_t(text.size())));  // inside "third"
    EXPECT_TRUE(file.SeekToPreviousLine());
    EXPECT_EQ(file.Tell(), int32_t(text.find("third")));

    EXPECT_TRUE(file.SeekToPreviousLine());  // the break before is skipped
    EXPECT_EQ(file.Tell(), int32_t(text.find("second")));

    EXPECT_FALSE(file.SeekToPreviousLine());  // no break before the first line
    EXPECT_EQ(file.Tell(), int32_t(text.find("second")));

    ASSERT_TRUE(file.Seek(3));
    // Position 3 is inside "first", with no break before it. The call doesn't go to the start of
    // the file but leaves the position alone.
    EXPECT_FALSE(file.SeekToPreviousLine());
    EXPECT_EQ(file.Tell(), 3);
}

TEST_F(StdioFile, SeekToPreviousLineSearchesPastOneBlock)
{
    // The only break is at offset 3, three thousand bytes before the end, so a search that gave up
    // after one block would miss it. The line starts right after it, at 4.
    const std::string text = "top\n" + std::string(3000, 'm');
    WriteFile("big.txt", text);
    StdFile file(WinPath("big.txt").c_str());
    ASSERT_TRUE(file.OpenRead());
    ASSERT_TRUE(file.Seek(int32_t(text.size())));
    EXPECT_TRUE(file.SeekToPreviousLine());
    EXPECT_EQ(file.Tell(), 4);
}

// ---- Writing ----

TEST_F(StdioFile, WriteLineAddsTheKindsLineEnd)
{
    // Kinds 1 to 3 write the breaks that ReadLine reports under the same numbers. Kind 4 writes CR
    // LF like 2, while 0 and numbers outside the range add nothing and still answer true.
    const struct {
        int kind;
        const char* written;
    } cases[] = {
        {0, "text"}, {1, "text\r"}, {2, "text\r\n"}, {3, "text\n"}, {4, "text\r\n"}, {7, "text"}, {-1, "text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        StdFile file(WinPath("w.txt").c_str());
        // Create empties the file, so the cases can share one name without seeing each other's
        // text.
        ASSERT_TRUE(file.Create());
        EXPECT_TRUE(file.WriteLine("text", c.kind));
        file.Close();
        EXPECT_EQ(FileText("w.txt"), c.written);
    }
}

TEST_F(StdioFile, WriteTextCharAndPrintf)
{
    StdFile file(WinPath("w.txt").c_str());
    ASSERT_TRUE(file.Create());
    // The length limits what is written, so only "abc" goes out. Without a length the whole text
    // does.
    EXPECT_TRUE(file.WriteText("abcdef", 3));
    EXPECT_TRUE(file.WriteText("-"));
    // Empty and null texts answer false and write nothing, as the final contents show.
    EXPECT_FALSE(file.WriteText(""));
    EXPECT_FALSE(file.WriteText(nullptr));
    EXPECT_TRUE(file.WriteChar('!'));
    EXPECT_EQ(Tutorix::FilePrintf(file, "[%d]", 42), 4);
    // The file is still open, so its text may be waiting in the stream's buffer. It must be
    // flushed before FileText reads the file.
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(FileText("w.txt"), "abc-![42]");
}

TEST_F(StdioFile, InsertTextMovesTheStretchUpToThePosition)
{
    StdFile file(WinPath("i.txt").c_str());
    ASSERT_TRUE(file.Create());
    file.WriteText("helloworld");
    // After the write the position is 10. Inserting two characters at 5 moves bytes 5 to 9,
    // "world", up by two and fills the gap, which gives 12 bytes.
    EXPECT_TRUE(file.InsertText(", ", 5));
    file.Close();
    EXPECT_EQ(FileText("i.txt"), "hello, world");

    ASSERT_TRUE(file.OpenAppend());
    // Opening for append puts the position at 12, so 99 lies beyond the stretch that could be
    // moved.
    EXPECT_FALSE(file.InsertText("x", 99));  // past the current position
    EXPECT_FALSE(file.InsertText(nullptr, 0));
}

TEST_F(StdioFile, SetBufferSizeBeforeUse)
{
    StdFile file(WinPath("b.txt").c_str());
    ASSERT_TRUE(file.Create());
    // C allows a stream's buffer to be changed only before any other operation on it, so this
    // comes straight after Create. A size of zero is refused.
    EXPECT_TRUE(file.SetBufferSize(8192));
    EXPECT_FALSE(file.SetBufferSize(0));
}

// ---- Text files of the program ----

TEST_F(StdioFile, AppendToTextFileWritesInTextMode)
{
    const std::string path = WinPath("log.txt");
    EXPECT_TRUE(AppendToTextFile(path.c_str(), "line %d\n", 1));
    EXPECT_TRUE(AppendToTextFile(path.c_str(), "%s\n", "two"));
    // Each "\n" in the formats reaches the file as CR LF, and the second call adds to the first
    // one's text instead of replacing it.
    EXPECT_EQ(FileText("log.txt"), "line 1\r\ntwo\r\n");

    EXPECT_FALSE(AppendToTextFile(WinPath("missing\\log.txt").c_str(), "x\n"));  // folder missing: nothing
    // The failed call must not create the missing folder either.
    EXPECT_FALSE(fs::exists(PosixPath("missing")));
    EXPECT_FALSE(AppendToTextFile(nullptr, "x"));
    EXPECT_FALSE(AppendToTextFile(path.c_str(), nullptr));
    // The calls with a null path or a null format leave the log as it was.
    EXPECT_EQ(FileText("log.txt"), "line 1\r\ntwo\r\n");
}

TEST_F(StdioFile, ProgramSubfolderFilesJoinWithABackslash)
{
    // ProgramSubfolder is a buffer shared by the whole program, so its full contents are saved
    // here and copied back at the end.
    char saved[sizeof ProgramSubfolder];
    std::memcpy(saved, ProgramSubfolder, sizeof saved);
    // The folder is set without a trailing backslash, so the one before "dump.log" has to come
    // from GetProgramSubfolderFile.
    std::snprintf(ProgramSubfolder, sizeof ProgramSubfolder, "%s", WinPath("Data").c_str());
    fs::create_directory(root_ / "Data");

    StdFile file;
    GetProgramSubfolderFile(file, "dump.log");
    EXPECT_STREQ(file.GetPath().GetText(), WinPath("Data\\dump.log").c_str());
    ASSERT_TRUE(file.Create());
    file.WriteLine("x", 2);
    file.Close();
    EXPECT_EQ(FileText("Data/dump.log"), "x\r\n");
    std::memcpy(ProgramSubfolder, saved, sizeof saved);
}

}  // namespace

}  // namespace stdio_file_test
