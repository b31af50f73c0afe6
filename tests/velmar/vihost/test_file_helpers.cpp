// The host's file layer: pattern searches, the handle-based file and the
// attribute, move and upper-case helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../util/temp_folder.h"
#include "velmar/vihost/file_helpers.h"

namespace file_helpers_test {

// WriteFile, WinPath and FileText come from the base class and refer to the same folder, so a file
// written by its short name is found again under its WinPath.
class FileHelpers : public TempFolderTest {
protected:
    FileHelpers() : TempFolderTest("file_helpers") {}
};

TEST_F(FileHelpers, FindFirstAndNextWalkTheMatchesOfAPattern)
{
    WriteFile("a.dll", "1");
    WriteFile("b.dll", "2");
    WriteFile("c.txt", "3");
    // FindFirst without an argument searches for the pattern given here. The text file must be
    // passed over.
    FileFinder finder(WinPath("*.dll").c_str());
    ASSERT_TRUE(finder.FindFirst());
    EXPECT_STREQ(finder.FindData().cFileName, "a.dll");
    ASSERT_TRUE(finder.FindNext());
    EXPECT_STREQ(finder.FindData().cFileName, "b.dll");
    EXPECT_FALSE(finder.FindNext());
    // Close is still due after the matches have run out, and it is what the idle state checked
    // next follows.
    EXPECT_TRUE(finder.Close());
    EXPECT_FALSE(finder.IsSearching());
}

TEST_F(FileHelpers, APatternThatMatchesNothingAnswersFalseAndClosesCleanly)
{
    FileFinder finder;
    // A pattern passed to FindFirst becomes the finder's own and stays readable after a failed
    // search. Close then has nothing to end and still answers true.
    EXPECT_FALSE(finder.FindFirst(WinPath("*.vst").c_str()));
    EXPECT_EQ(finder.Pattern(), WinPath("*.vst"));
    EXPECT_TRUE(finder.Close());
    EXPECT_FALSE(finder.FindNext());
}

TEST_F(FileHelpers, CountingDuringAnEnumerationRestartsItAtTheFirstMatch)
{
    for (const char* name : {"x1.dll", "x2.dll", "x3.dll"})
        WriteFile(name, "x");
    FileFinder finder(WinPath("x*.dll").c_str());
    // Counting with no enumeration under way leaves the finder idle afterwards.
    EXPECT_EQ(finder.CountMatches(), 3);
    EXPECT_FALSE(finder.IsSearching());

    ASSERT_TRUE(finder.FindFirst());
    ASSERT_TRUE(finder.FindNext());
    EXPECT_STREQ(finder.FindData().cFileName, "x2.dll");
    // The count covers the whole pattern, not what remains after x2.dll, and moves a running
    // enumeration back to x1.dll. A loop that counts midway would therefore meet its earlier
    // matches again.
    EXPECT_EQ(finder.CountMatches(), 3);
    ASSERT_TRUE(finder.IsSearching());
    EXPECT_STREQ(finder.FindData().cFileName, "x1.dll");
    ASSERT_TRUE(finder.FindNext());
    EXPECT_STREQ(finder.FindData().cFileName, "x2.dll");
}

TEST_F(FileHelpers, AWin32FileWritesSeeksReadsAndReportsItsSize)
{
    // Opening by path alone creates the missing file and allows both writing and reading.
    Win32File file(WinPath("bank.fxb").c_str());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Path(), WinPath("bank.fxb"));
    EXPECT_EQ(file.Write("abcdef", 6), 6u);
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(file.Tell(), 6u);
    EXPECT_EQ(file.GetSize(), 6u);
    // Seek answers the new position, and three bytes from offset 2 of abcdef are cde.
    EXPECT_EQ(file.Seek(2, FILE_BEGIN), 2u);
    // Read adds no terminator, so the zeroed array is what makes the three bytes a valid string
    // for the comparison.
    char bytes[8] = {};
    EXPECT_EQ(file.Read(bytes, 3), 3u);
    EXPECT_STREQ(bytes, "cde");
    // Close also forgets the path. It comes before FileText so the file is read back with no
    // handle still open on it.
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Path().empty());
    EXPECT_EQ(FileText("bank.fxb"), "abcdef");
}

TEST_F(FileHelpers, ReadsAndWritesDoNothingWithoutAFileABufferOrACount)
{
    // Without an open file, reads and writes report 0 bytes, the same answer as for a null buffer
    // or a zero count.
    Win32File closed;
    char byte = 0;
    EXPECT_EQ(closed.Read(&byte, 1), 0u);
    EXPECT_EQ(closed.Write("a", 1), 0u);

    Win32File file(WinPath("open.bin").c_str());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Write(nullptr, 1), 0u);
    EXPECT_EQ(file.Write("a", 0), 0u);
    EXPECT_EQ(file.Read(nullptr, 1), 0u);
    EXPECT_EQ(file.GetSize(), 0u);
}

TEST_F(FileHelpers, OpeningAMissingFileForReadingFails)
{
    Win32File file;
    // OPEN_EXISTING does not create a file, so a missing one makes the open fail and leaves the
    // object closed.
    EXPECT_FALSE(file.Open(WinPath("missing.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileHelpers, ExistenceTestsAnswerForFilesAndPatterns)
{
    WriteFile("there.dll", "x");
    EXPECT_TRUE(FileExistsForReading(WinPath("there.dll").c_str()));
    EXPECT_FALSE(FileExistsForReading(WinPath("gone.dll").c_str()));
    EXPECT_FALSE(FileExistsForReading(""));
    // PathExists accepts wildcards and answers whether something matches.
    EXPECT_TRUE(PathExists(WinPath("*.dll").c_str()));
    EXPECT_FALSE(PathExists(WinPath("*.vst3").c_str()));
}

TEST_F(FileHelpers, ClearingReadOnlyKeepsAFileHiddenAndSettingItAddsTheFlag)
{
    // On this system a file is hidden by the dot that starts its name.
    WriteFile(".preset.fxp", "x");
    const std::string path = WinPath(".preset.fxp");
    ASSERT_TRUE(SetReadOnly(path.c_str()));
    // The mask leaves other attribute bits out of the comparison. The assertion makes sure
    // read-only is really set, since clearing it would otherwise prove nothing.
    ASSERT_EQ(GetFileAttributesA(path.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(ClearReadOnly(path.c_str()));
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              DWORD(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(SetReadOnly(path.c_str()));
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(ClearReadOnly(path.c_str()));

    EXPECT_FALSE(ClearReadOnly(WinPath("missing.fxp").c_str()));
    EXPECT_FALSE(SetReadOnly(WinPath("missing.fxp").c_str()));
}

TEST_F(FileHelpers, FilesMoveAndAreDeleted)
{
    WriteFile("old.fxb", "bank");
    // A move must leave the contents under the new name and nothing under the old one, so both are
    // checked.
    EXPECT_TRUE(MoveFileTo(WinPath("old.fxb").c_str(), WinPath("new.fxb").c_str()));
    EXPECT_EQ(FileText("new.fxb"), "bank");
    EXPECT_FALSE(FileExistsForReading(WinPath("old.fxb").c_str()));
    EXPECT_TRUE(DeleteFileAt(WinPath("new.fxb").c_str()));
    // The file is already gone, so a second delete reports failure.
    EXPECT_FALSE(DeleteFileAt(WinPath("new.fxb").c_str()));
}

// The length is the room in the buffer. "abc" in 3 fits without a terminator, in 4 it gets one,
// and in 2 it is refused with nothing written.
TEST(CopyUpperCase, FillsTheBufferAndTerminatesOnlyWhenThereIsRoom)
{
    const struct {
        const char* text;
        int32_t length;
        bool result;
        const char* expected;  // the buffer's bytes, 'z' where untouched
        int32_t compared;
    } cases[] = {
        {"abc", 3, true, "ABCzzz", 4},
        {"abc", 4, true, "ABC\0zz", 5},
        {"abc", 2, false, "zzzzzz", 6},
        {"", 0, true, "zzzzzz", 6},
        {"a-b9", 5, true, "A-B9\0z", 6},
    };
    for (const auto& c : cases) {
        char buffer[6];
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(CopyUpperCase(c.text, buffer, c.length), c.result) << c.text << " " << c.length;
        // The buffer may lack a terminator and the expected text may contain one, so bytes are
        // compared by count. The count reaches past the text to catch a write too far.
        EXPECT_EQ(std::memcmp(buffer, c.expected, size_t(c.compared)), 0) << c.text << " " << c.length;
    }
}

}  // namespace file_helpers_test
