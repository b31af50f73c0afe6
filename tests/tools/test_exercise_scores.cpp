// The practice exercises the exercise wizard offers ship as real scores:
// every exercise of the catalogue has its document in the source tree and,
// after a build, in the Exercises folder beside the program; each opens
// with its meter, its key and its notes; and the generator
// (scripts/make_exercise_scores) still writes the same documents, so that
// the files and their source stay in step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/outside_tools.h"
#include "support/score_building.h"
#include "tools/exercise_scores.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/docload/document_open.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/enote.h"
#include "velmar/records/mspec.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"

namespace exercise_scores_test {

namespace fs = std::filesystem;

// Compares three sources of the same music: the exercise table, the shipped documents and a fresh
// run of the generator. Open loads a file into a new document, and the readers after it take no
// document argument, so they see the one opened last. StoredLayer reduces stored music, and
// Expected the table's music, to StoredEntry lists that compare directly. The fixture swaps fonts
// and annotations shared by the whole process and puts them back after each test.
const fs::path kSourceFolder = STV_EXERCISES_SOURCE_DIR;
const fs::path kProgramFolder = STV_EXERCISES_PROGRAM_DIR;
// The catalogue lies in a sibling of the exercises folder: src/resources/exercises gives
// src/resources/config/Exercises.cfg. The macro must carry no trailing slash, as parent_path would
// then drop only the slash.
const fs::path kCatalogue = fs::path(STV_EXERCISES_SOURCE_DIR).parent_path() / "config" / "Exercises.cfg";
const std::string kAnnotation = std::string(STV_FONTS_DIR) + "/annotations/Cambrel.fan";
const std::string kWriter = STV_EXERCISE_SCORE_WRITER;
constexpr int16_t kMusicFont = 1;

// The section names of the catalogue but its first (the catalogue's own).
std::vector<std::string> CatalogueSections()
{
    std::vector<std::string> sections;
    // A file that cannot be opened gives no lines and so an empty list, which the caller has to
    // check for.
    std::ifstream in(kCatalogue);
    std::string line;
    while (std::getline(in, line))
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            sections.push_back(line.substr(1, line.size() - 2));
    if (!sections.empty())
        sections.erase(sections.begin());
    return sections;
}

// One entry of layer 1 as the tests compare it: duration and pitch words.
struct StoredEntry {
    int32_t duration = 0;
    std::vector<uint16_t> pitches;
    // Compares member by member, so the pitches of a chord must also come in the same order.
    bool operator==(const StoredEntry&) const = default;
};

// Lets a failed comparison print entries readably: a quarter with pitch words 40 and 56 shows as
// "1024: 40 56", an entry without notes as "1024:".
std::ostream& operator<<(std::ostream& out, const StoredEntry& e)
{
    out << e.duration << ":";
    for (const uint16_t p : e.pitches)
        out << " " << p;
    return out;
}

// A layer that does not load and one without entries both give an empty list; compared with a
// measure of the table, which has entries, either one fails.
std::vector<StoredEntry> StoredLayer(int16_t measure)
{
    std::vector<StoredEntry> entries;
    TGRAF frame;
    if (!frame.LoadLayer(1, uint16_t(measure), 0))
        return entries;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        StoredEntry stored{entry->notatedDuration, {}};
        for (int16_t n = 0; n < entry->noteCount; ++n)
            stored.pitches.push_back(entry->notes[n].pitchWord);
        entries.push_back(stored);
    }
    return entries;
}

// Pitches go through ScorePitchWord because the table holds steps and alterations while the
// documents hold pitch words.
std::vector<StoredEntry> Expected(const std::vector<ScoreEntry>& entries)
{
    std::vector<StoredEntry> expected;
    for (const ScoreEntry& e : entries) {
        StoredEntry stored{e.duration, {}};
        for (const ScoreNote& note : e.notes)
            stored.pitches.push_back(ScorePitchWord(note));
        expected.push_back(stored);
    }
    return expected;
}

class ExerciseScores : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        // The fonts and annotations are kept before the two calls below change them; saved later,
        // they would bring the test's own setup back in TearDown.
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kMusicFont);
        ASSERT_TRUE(AddFontAnnotationFile(kAnnotation));
    }
    void TearDown() override
    {
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
    }
    int32_t Open(const fs::path& path)
    {
        const int32_t document = NewDocument();
        if (document <= 0)
            return -1;
        // Noted before the file is read, so that TearDown also closes a document whose file failed
        // to open.
        opened.push_back(document);
        VELMARFILE file;
        file.SetPathFrom(path.string().c_str());
        int32_t kind = 0;
        return OpenDocumentFile(nullptr, file, &kind, false, false, false);
    }
    static int CountOfRecords()
    {
        return int(CountAllRecords());
    }

private:
    std::vector<int32_t> opened;
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

TEST_F(ExerciseScores, EveryExerciseOfTheCatalogueShipsInTheSourceTreeAndBesideTheProgram)
{
    const std::vector<std::string> sections = CatalogueSections();
    ASSERT_FALSE(sections.empty()) << kCatalogue;
    std::set<std::string> written;
    for (const exercise_scores::Exercise& exercise : exercise_scores::Exercises())
        written.insert(exercise.name);
    for (const std::string& section : sections) {
        SCOPED_TRACE(section);
        EXPECT_TRUE(written.count(section)) << "the generator writes it";
        EXPECT_TRUE(fs::is_regular_file(kSourceFolder / (section + ".stv")));
        EXPECT_TRUE(fs::is_regular_file(kProgramFolder / (section + ".stv"))) << "the build copies it";
    }
    // The loop proves that each section is written, the sizes that nothing else is: nine exercises
    // for eight sections would pass the loop and fail here.
    EXPECT_EQ(written.size(), sections.size()) << "no exercise is written that the catalogue does not list";
}

TEST_F(ExerciseScores, EachShippedExerciseOpensWithItsMeterKeyAndNotesOnOneStaff)
{
    for (const exercise_scores::Exercise& exercise : exercise_scores::Exercises()) {
        SCOPED_TRACE(exercise.name);
        ASSERT_EQ(Open(kProgramFolder / (std::string(exercise.name) + ".stv")), 0);
        // Has to stop the test on a mismatch, since the loop indexes the table by the document's
        // measure numbers.
        ASSERT_EQ(GetMeasureCount(), int16_t(exercise.measures.size()));
        for (int16_t m = 1; m <= GetMeasureCount(); ++m) {
            SCOPED_TRACE(m);
            MSPEC spec;
            ASSERT_TRUE(spec.Load(m));
            EXPECT_EQ(uint16_t(spec.record.key), exercise.key);
            EXPECT_EQ(StoredLayer(m), Expected(exercise.measures[size_t(m - 1)]));
            // Summed from the table and held against the document's meter: four eighths and a half
            // are 4 * 512 + 2048 = 4096, a full 4/4 measure.
            int32_t length = 0;
            for (const ScoreEntry& e : exercise.measures[size_t(m - 1)])
                length += e.duration;
            EXPECT_EQ(length, spec.GetDuration(m, false)) << "every measure is full";
        }
        TGRAF none;
        // Passes when staff 2 has no such layer and also when the layer loads without entries.
        EXPECT_FALSE(none.LoadLayer(2, 1, 0) && none.GetEntryCount() > 0) << "one staff";
    }
}

TEST_F(ExerciseScores, TheRaisedSeventhOfTheHarmonicMinorShowsItsSharpAndTheKeysOwnNotesNone)
{
    ASSERT_EQ(Open(kProgramFolder / "ScaleMinorHarmonic.stv"), 0);
    for (int16_t m = 1; m <= GetMeasureCount(); ++m) {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayer(1, uint16_t(m), 0));
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* entry = frame.GetEntry(i);
            ASSERT_EQ(entry->noteCount, 1);
            const ENOTE& note = entry->notes[0];
            // The low three bits of the pitch word are nonzero for an altered note. In the table
            // these are entry 3 of measure 2 and entry 2 of measure 3; the comparison fails for a
            // missing accidental as well as for a needless one.
            const bool raised = (note.pitchWord & 0x7) != 0;
            EXPECT_EQ((note.noteWord & kNoteShowAccidental) != 0, raised) << "measure " << m << ", entry " << i + 1;
        }
    }
}

TEST_F(ExerciseScores, TheGeneratorWritesTheExercisesThatAreCommitted)
{
    // A writable array, because mkdtemp puts the folder's real name over the X's.
    char folder[] = "/tmp/exercise_scores_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The writer reports on standard error only, so "ok" is the output that tells of exit status
    // 0.
    const std::string command = "'" + kWriter + "' '" + kAnnotation + "' '" + folder + "' && echo ok";
    ASSERT_FALSE(CommandOutput(command).empty()) << command;
    for (const exercise_scores::Exercise& exercise : exercise_scores::Exercises()) {
        SCOPED_TRACE(exercise.name);
        const std::string name = std::string(exercise.name) + ".stv";
        ASSERT_EQ(Open(fs::path(folder) / name), 0);
        // Count and notes are taken before the next Open, which makes the committed document the
        // one being read.
        const int made = CountOfRecords();
        std::vector<std::vector<StoredEntry>> madeNotes;
        for (int16_t m = 1; m <= GetMeasureCount(); ++m)
            madeNotes.push_back(StoredLayer(m));
        ASSERT_EQ(Open(kSourceFolder / name), 0);
        std::vector<std::vector<StoredEntry>> committedNotes;
        for (int16_t m = 1; m <= GetMeasureCount(); ++m)
            committedNotes.push_back(StoredLayer(m));
        // Two empty documents would agree with each other, so the count must also be above zero.
        EXPECT_GT(made, 0);
        EXPECT_EQ(made, CountOfRecords()) << "run scripts/make_exercise_scores when the exercises or the format change";
        EXPECT_EQ(madeNotes, committedNotes);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace exercise_scores_test
