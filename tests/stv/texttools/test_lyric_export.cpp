// The lyrics of a document become one plain text: blocks in kind and number
// order, without style commands, optionally without hyphens and
// underscores; the file holds exactly that text and replaces an older one
// only once it is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "stv/texttools/lyric_export.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_text.h"

namespace lyric_export_test {

namespace {

namespace fs = std::filesystem;

// Gives each test an open document plus an empty scratch folder. The process id in the folder name
// keeps test programs running at the same time out of each other's files.
class LyricExport : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        folder = fs::temp_directory_path() / ("lyric-export-" + std::to_string(::getpid()));
        // A run that broke off may have left a folder under a reused process id; a stale file
        // there would upset the count of directory entries.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        RecordAccessDocument::TearDown();
    }
    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path folder;
};

}  // namespace

TEST_F(LyricExport, TheChoiceOfBlocksGivesTheirTextsInOrder)
{
    ASSERT_TRUE(SaveText(kVerseTextTag, 1, "first verse"));
    ASSERT_TRUE(SaveText(kVerseTextTag, 3, "third verse"));
    ASSERT_TRUE(SaveText(kChorusTextTag, 2, "the chorus"));
    struct Case {
        int32_t item;
        int16_t number;
        const char* text;
    };
    // The number counts stored blocks of the kind, not their own numbers: verses 1 and 3 exist, so
    // {2, 2} gives "third verse", and {3, 1} gives the chorus stored as 2. Item 1 ignores the
    // number, and number 0 under item 2 also yields all blocks. A position past the last block, as
    // in {2, 4}, gives an empty text.
    const Case cases[] = {
        {1, 1, "first verse\n\nthird verse\n\nthe chorus"},
        {2, 2, "third verse"},
        {2, 1, "first verse"},
        {2, 4, ""},
        {2, 0, "first verse\n\nthird verse\n\nthe chorus"},
        {3, 1, "the chorus"},
        {4, 1, ""},
        {0, 3, "third verse"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeLyricExportText({c.item, c.number, false}), c.text) << c.item << " " << c.number;
    }
}

TEST_F(LyricExport, AnEmptyBlockStillTakesItsSeparatorAmongAllBlocks)
{
    // This block holds only a style command, so its text is empty. Every block is followed by
    // "\n\n": the first adds just that, the second adds "two\n\n". The result keeps its trailing
    // separator here, while MakeLyricExportText returns trimmed text.
    ASSERT_TRUE(SaveText(kVerseTextTag, 1, "^size(12)"));
    ASSERT_TRUE(SaveText(kVerseTextTag, 2, "two"));
    EXPECT_EQ(BuildLyricsExportText(kVerseTextTag, kAllLyricBlocks), "\n\ntwo\n\n");
}

TEST_F(LyricExport, StyleCommandsGoAndLiteralCaretsAndLineBreaksStay)
{
    // Commands vanish with their arguments, the doubled caret becomes one, and the lone \r becomes
    // \r\n.
    ASSERT_TRUE(SaveText(kVerseTextTag, 1, "^fontTxt(Times,4096)^size(14)lo^^ud\rnext"));
    EXPECT_EQ(GetLyricBlockText(kVerseTextTag, 1), "lo^ud\r\nnext");
    EXPECT_EQ(GetLyricBlockText(kVerseTextTag, 9), "");
}

TEST_F(LyricExport, HyphensAndUnderscoresGoWhenAskedAndTheEdgesAreTrimmed)
{
    ASSERT_TRUE(SaveText(kVerseTextTag, 1, "  hap-py day_ "));
    EXPECT_EQ(MakeLyricExportText({2, 1, true}), "happy day");
    EXPECT_EQ(MakeLyricExportText({2, 1, false}), "hap-py day_");
}

TEST_F(LyricExport, LettersAboveOneHundredTwentySevenAtTheEdgesAreKept)
{
    // Where char is signed, \xE9 is negative, so a careless blank test could trim it. The escape
    // ends before t because t is no hex digit.
    ASSERT_TRUE(SaveText(kVerseTextTag, 1, "\xE9t\xE9 "));
    EXPECT_EQ(MakeLyricExportText({2, 1, true}), "\xE9t\xE9");
}

TEST_F(LyricExport, TheFileHoldsExactlyTheTextAndReplacesAnOlderOne)
{
    const fs::path path = folder / "lyrics.txt";
    {
        // The inner scope closes the stream, so the 29 old bytes are on disk before the export; a
        // leftover tail would show behind the 6 bytes of "Gloria".
        std::ofstream old(path, std::ios::binary);
        old << "an older and much longer text";
    }
    EXPECT_EQ(WriteLyricExportFile(path.string().c_str(), "Gloria"), 0);
    EXPECT_EQ(ReadFile(path), "Gloria");
    // An empty text is no failure: it still leaves a file, of length zero.
    EXPECT_EQ(WriteLyricExportFile(path.string().c_str(), ""), 0);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(LyricExport, ALongTextIsWrittenWhole)
{
    std::string text;
    // Pieces of 11 bytes stop at 70004, beyond what a 16-bit length can hold.
    while (text.size() < 70000)
        text += "syl-la-ble ";
    const fs::path path = folder / "long.txt";
    EXPECT_EQ(WriteLyricExportFile(path.string().c_str(), text), 0);
    EXPECT_EQ(ReadFile(path), text);
}

TEST_F(LyricExport, AFileThatCannotBeMadeIsAFailureAndAnOldFileStays)
{
    const fs::path missing = folder / "no-such-folder" / "lyrics.txt";
    EXPECT_NE(WriteLyricExportFile(missing.string().c_str(), "text"), 0);
    EXPECT_FALSE(fs::exists(missing));
    // The target is an existing directory, which must be refused and left in place.
    EXPECT_NE(WriteLyricExportFile(folder.string().c_str(), "text"), 0);
    EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace lyric_export_test
