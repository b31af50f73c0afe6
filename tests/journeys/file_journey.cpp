// Files as a user keeps them: a new score from File > New saved under a
// name typed into File > Save As, and the program left with File > Exit;
// the file holds a score the engine opens. A score saved under a second
// name in the same session: both files are there, each a score. A score
// saved into a folder of thousands of files where a killed save left its
// half-written files: those go, every other file stays. A score
// written by an older version opens, upgraded, with all its music, and its
// save is stamped with the current version; so does a document of the
// older single-file form chosen in File > Open. A score
// closed and a new one made in its place holds nothing of the closed one.
// A score whose table of default fonts is short opens with the same fonts
// whether it is opened alone or after another score.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/document_options.h"
#include "velmar/records/font_table.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/util/velmarfile.h"

namespace file_journey {

namespace fs = std::filesystem;

class FileJourney : public journey::JourneyOnBothDesktops {
protected:
    // Started without a score, the program offers its launch window first;
    // its Close button sends it away.
    void CloseLaunchWindow()
    {
        const auto launch = WaitFor("the launch window", [](const journey::Report& r) {
            return !r.OtherTopWindows().empty();
        });
        ASSERT_FALSE(launch.Empty());
        ASSERT_TRUE(PressButton(launch.OtherTopWindows()[0]->Get("hwnd"), "Close"));
        WaitForNoDialog();
    }
};

TEST_P(FileJourney, ANewScoreSavedUnderANameOpensAgain)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(CloseLaunchWindow());
    Menu({"File", "New..."});
    ASSERT_FALSE(WaitFor("the new score's window", [](const journey::Report& r) { return r.First("cell"); }).Empty());
    const auto saved = WorkFolder() / "First Song.stv";
    ASSERT_TRUE(SaveAs(saved));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore score(saved);
    ASSERT_TRUE(score.Opened()) << score.Status();
    EXPECT_GT(score.MeasureCount(), 0);
}

TEST_P(FileJourney, ASecondSaveAsInOneSessionWritesTheSecondFileToo)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const auto first = WorkFolder() / "Dance One.stv";
    const auto second = WorkFolder() / "Dance Two.stv";
    ASSERT_TRUE(SaveAs(first));
    ASSERT_TRUE(SaveAs(second));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    for (const auto& file : {first, second}) {
        journey::SavedScore saved(file);
        EXPECT_TRUE(saved.Opened()) << file << ": " << saved.Status();
        EXPECT_EQ(saved.MeasureCount(), 8) << file;
    }
}

TEST_P(FileJourney, ASaveIntoAFullFolderRemovesWhatAKilledSaveLeftAndKeepsEveryOtherFile)
{
    const auto score = CopyOfSampleScore();
    const auto folder = WorkFolder() / "Crowded";
    fs::create_directories(folder);
    const auto saved = folder / "Dance.stv";
    const std::vector<std::string> leftovers = {"Dance.stv.stvnew0", "Dance.stv.stvnew3"};
    // Names a save never hands out, and other documents' leftovers.
    std::vector<std::string> kept = {"Dance.stv.stvnew03", "Dance.stv.stvnew1000", "Other.stv.stvnew0",
                                     "Dance.stv.bak"};
    for (int i = 0; i < 3000; ++i)
        kept.push_back("take " + std::to_string(i) + ".stv");
    for (const auto& name : leftovers)
        std::ofstream(folder / name) << "VELMAR BIN";
    for (const auto& name : kept)
        std::ofstream(folder / name) << "kept";
    ASSERT_TRUE(StartProgram({score.string()}));
    ASSERT_TRUE(SaveAs(saved));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore reread(saved);
    ASSERT_TRUE(reread.Opened()) << reread.Status();
    EXPECT_EQ(reread.MeasureCount(), 8);
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(folder / name)) << name << " was left beside the saved score";
    int missing = 0;
    for (const auto& name : kept)
        missing += fs::exists(folder / name) ? 0 : 1;
    EXPECT_EQ(missing, 0) << "the save removed files that were not its own";
}

std::vector<char> FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The places in the file's header that hold `word` (little-endian), as the
// version stamps hold the file version.
std::vector<size_t> HeaderPlacesOf(const std::vector<char>& bytes, uint32_t word)
{
    std::vector<size_t> places;
    const size_t end = std::min(bytes.size(), size_t(kDocumentHeaderMinLength));
    for (size_t at = 0; at + 4 <= end; ++at) {
        uint32_t here = 0;
        std::memcpy(&here, bytes.data() + at, 4);
        if (here == word)
            places.push_back(at);
    }
    return places;
}

TEST_P(FileJourney, AScoreOfAnOlderVersionOpensWithItsMusicAndIsSavedInTheCurrentVersion)
{
    constexpr uint32_t kOlderVersion = 0x10000100;
    // The sample score as an older version wrote it: its stamps say so.
    const auto older = CopyOfSampleScore("older dance.stv");
    std::vector<char> bytes = FileBytes(older);
    const auto stamps = HeaderPlacesOf(bytes, kCurrentFileVersion);
    ASSERT_FALSE(stamps.empty());
    for (const size_t at : stamps)
        std::memcpy(bytes.data() + at, &kOlderVersion, 4);
    std::ofstream(older, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));

    ASSERT_TRUE(StartProgram({older.string()}));
    ASSERT_FALSE(WaitFor("the older score's window", [](const journey::Report& r) { return r.First("cell"); }).Empty());
    const auto saved = WorkFolder() / "Dance Now.stv";
    ASSERT_TRUE(SaveAs(saved));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore score(saved);
    ASSERT_TRUE(score.Opened()) << score.Status();
    EXPECT_EQ(score.MeasureCount(), 8);
    EXPECT_EQ(score.Staves().size(), 2u);
    // The save is stamped with the current version; the creation stamp
    // still names the older one that first wrote the score.
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    DocumentFileHeader header;
    ASSERT_EQ(header.Read(file), 0);
    file.Close();
    EXPECT_EQ(header.stamps[1].fileVersion, kCurrentFileVersion);
    EXPECT_EQ(header.stamps[0].fileVersion, kOlderVersion);
}

TEST_P(FileJourney, ANewScoreMadeAfterClosingOneHoldsNothingOfIt)
{
    const auto score = CopyOfSampleScore();
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened()) << sample.Status();
        ASSERT_GT(sample.NoteCount(1, 1), 0);
    }
    ASSERT_TRUE(StartProgram({score.string()}));
    ASSERT_FALSE(WaitFor("the score's window", [](const journey::Report& r) { return r.First("cell"); }).Empty());
    Menu({"File", "Close"});
    ASSERT_FALSE(WaitFor("no score window", [](const journey::Report& r) { return !r.First("cell"); }).Empty());
    // The new score takes the closed one's place in the program's table.
    Menu({"File", "New..."});
    ASSERT_FALSE(WaitFor("the new score's window", [](const journey::Report& r) { return r.First("cell"); }).Empty());
    Screenshot("new-after-close");
    const auto saved = WorkFolder() / "After The Dance.stv";
    ASSERT_TRUE(SaveAs(saved));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore made(saved);
    ASSERT_TRUE(made.Opened()) << made.Status();
    // A new score's one empty measure, not the closed sample's eight.
    EXPECT_EQ(made.MeasureCount(), 1);
    EXPECT_EQ(made.NoteCount(1, 1), 0);
}

TEST_P(FileJourney, AnOlderSingleFileDocumentChosenInFileOpenOpensUpgradedAndSavesAsATodaysScore)
{
    // The fuzzers' seed of the older single-file form (an empty score with
    // its page and texts): the whole upgrade runs on it when it opens.
    const auto older = WorkFolder() / "older single file.stv";
    fs::copy_file(SourceFolder() / "tests/fuzz/corpus/old_format/old_format.stv", older);
    int measures = -1;
    std::vector<int> staves;
    {
        journey::SavedScore original(older);
        ASSERT_TRUE(original.Opened()) << original.Status();
        measures = original.MeasureCount();
        staves = original.Staves();
    }

    // Chosen in File > Open; an empty score draws no staff measure, so its
    // view is what tells it is there.
    ASSERT_TRUE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(CloseLaunchWindow());
    {
        const journey::Report now = CurrentReport();
        ASSERT_EQ(now.First("view"), nullptr);
    }
    Menu({"File", "Open..."});
    ASSERT_FALSE(WaitForDialog("Open").kind.empty());
    Type(older.string());
    Key("Return");
    ASSERT_FALSE(WaitFor("the older document's view", [](const journey::Report& r) {
                     return r.First("view") && r.OtherTopWindows().empty();
                 }).Empty());
    Screenshot("older-single-file-opened");
    const auto saved = WorkFolder() / "Upgraded.stv";
    ASSERT_TRUE(SaveAs(saved));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore score(saved);
    ASSERT_TRUE(score.Opened()) << score.Status();
    EXPECT_EQ(score.MeasureCount(), measures);
    EXPECT_EQ(score.Staves(), staves);
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    DocumentFileHeader header;
    ASSERT_EQ(header.Read(file), 0);
    file.Close();
    EXPECT_EQ(header.stamps[1].fileVersion, kCurrentFileVersion);
}

// The size of one entry of a saved score's table of default fonts.
int SavedDefaultFontSize(const fs::path& path, int entry)
{
    journey::SavedScore score(path);
    if (!score.Opened())
        return -1;
    score.MakeCurrent();
    FONTSPEC table[kDefaultFontCount] = {};
    if (LoadOptionBlock(kDefaultFontsTag, kOptionRecordCmper, table, kDefaultFontsBytes) <= 0)
        return -1;
    return table[entry].size;
}

TEST_P(FileJourney, AScoreWithAShortFontTableOpensWithTheSameFontsWhateverWasOpenedBefore)
{
    // Two scores of the sample: one whose sixth default font is 31 points,
    // one whose table of default fonts holds only its first two entries,
    // as a score of fewer kinds of text keeps it.
    constexpr int kEntry = 5;
    const auto wide = WorkFolder() / "Wide Fonts.stv";
    const auto shortTable = WorkFolder() / "Short Table.stv";
    {
        journey::SavedScore sample(CopyOfSampleScore());
        ASSERT_TRUE(sample.Opened()) << sample.Status();
        sample.MakeCurrent();
        FONTSPEC table[kDefaultFontCount] = {};
        ASSERT_GT(LoadOptionBlock(kDefaultFontsTag, kOptionRecordCmper, table, kDefaultFontsBytes), 0);
        table[kEntry].size = 31;
        SaveOptionBlock(kDefaultFontsTag, kOptionRecordCmper, table, kDefaultFontsBytes);
        ASSERT_EQ(WriteBinaryDocumentToPath(wide.c_str(), nullptr), 0);
        SaveOptionBlock(kDefaultFontsTag, kOptionRecordCmper, table, 2 * int32_t(sizeof(FONTSPEC)));
        ASSERT_EQ(WriteBinaryDocumentToPath(shortTable.c_str(), nullptr), 0);
    }
    ASSERT_EQ(SavedDefaultFontSize(wide, kEntry), 31);

    // Opened alone, then after the other score; each time saved as it opened.
    const auto alone = WorkFolder() / "Alone.stv";
    const auto after = WorkFolder() / "After.stv";
    for (const bool afterWide : {false, true}) {
        std::vector<std::string> files;
        if (afterWide)
            files.push_back(wide.string());
        files.push_back(shortTable.string());
        ASSERT_TRUE(StartProgram(files));
        // The program tells each score it opened on standard error.
        ASSERT_FALSE(WaitFor("the short table's window", [this](const journey::Report& r) {
                         return r.First("cell") &&
                                ProgramOutput().find("Short Table.stv: opened") != std::string::npos;
                     }).Empty())
            << ProgramOutput();
        if (afterWide)
            Screenshot("short-font-table-after-another");
        ASSERT_TRUE(SaveAs(afterWide ? after : alone));
        EXPECT_EQ(Quit(), 0) << ProgramOutput();
    }
    const int aloneSize = SavedDefaultFontSize(alone, kEntry);
    ASSERT_GT(aloneSize, 0);
    EXPECT_NE(aloneSize, 31);
    EXPECT_EQ(SavedDefaultFontSize(after, kEntry), aloneSize) << "the entry the short table lacks";
}

// The custom lines a saved score holds.
int SavedCustomLines(const fs::path& path)
{
    journey::SavedScore score(path);
    if (!score.Opened())
        return -1;
    score.MakeCurrent();
    int lines = 0;
    uint16_t id = 0;
    while (FindCustomLine(&id))
        ++lines;
    return lines;
}

TEST_P(FileJourney, ALibraryHoldingOneLineTwiceOpensIntoTheScoreAndTheProgramGoesOn)
{
    // A library file as a user may be sent it: its one custom line stands
    // in it twice. Opening it once held the program for ever.
    const auto library = WorkFolder() / "Lines Twice.lib";
    fs::copy_file(SourceFolder() / "tests/fuzz/corpus/library_import/custom_line_met_twice.lib", library);
    const auto score = CopyOfSampleScore();
    const int before = SavedCustomLines(score);
    ASSERT_GE(before, 0);
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"File", "Open Library..."});
    ASSERT_FALSE(WaitForDialog("Open").kind.empty());
    Type(library.string());
    Key("Return");
    ASSERT_FALSE(WaitForNoDialog().Empty()) << "the library's import ended";
    Screenshot("library-with-a-line-twice-opened");
    const auto saved = WorkFolder() / "With The Line.stv";
    ASSERT_TRUE(SaveAs(saved));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    EXPECT_EQ(SavedCustomLines(saved), before + 1) << "the line came in once";
}

JOURNEY_ON_BOTH_DESKTOPS(FileJourney);

}  // namespace file_journey
