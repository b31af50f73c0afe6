// Exercise records: the catalogue read into a tree, a record filled from a
// node, key names, the title above measure 1 and the slur patterns laid over
// small documents built in memory.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/ui/tree_items.h"
#include "stv/wizards/exercise_definitions.h"
#include "support/score_building.h"
#include "velmar/records/text_block.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/util/app_globals.h"
#include "zalib/ini_store.h"
#include "support/measure_growth.h"

namespace exercise_definitions_test {

namespace fs = std::filesystem;
using namespace fret_dialog_fixture;

namespace {

// Small catalogue covering the cases the loader has to tell apart. C holds the path, split at the
// comma into category and exercise, so "Scales (major), Ionian (church)" makes two levels. Two
// sections have no C at all and one has C=void. The last two name the same path, once with a blank
// after the comma and once without, and the second spells its key in lower case. Several tests
// count on the order of the sections, so append rather than insert.
constexpr const char* kCatalogue =
    "[Exercises]\n"
    "Version=1\n"
    "[ionian]\n"
    "C=Scales (major), Ionian (church)\n"
    "T=1\n"
    "K=0x2\n"
    "[nopath]\n"
    "T=1\n"
    "[voided]\n"
    "C=void\n"
    "[first]\n"
    "C=Arpeggios, Broken\n"
    "D=1\n"
    "[second]\n"
    "c=Arpeggios,Broken\n"
    "R=1\n";

std::string Text(const zaLib::CharString& text)
{
    return std::string(text.GetText(), size_t(text.GetLength()));
}

// Names of the direct children only, in tree order; deeper levels are not visited.
std::vector<std::string> ChildNames(const SCExerciseTreeItem& node)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < node.GetChildCount(); ++i)
        names.push_back(Text(node.ChildAt(i)->GetName()));
    return names;
}

// Three of the six sections add nothing: the two without C and the void one. The remaining three
// give two categories, because "first" and "second" meet in one node once the blank after the
// comma is dropped.
TEST(ExerciseCatalogue, SectionsWithoutAPathAddNothingAndOnePathSharesItsNodeWithTheLaterWinning)
{
    const zaLib::IniStore store(kCatalogue, int32_t(std::strlen(kCatalogue)));
    SCExerciseTreeList tree;
    tree.LoadExercisesFrom(store);
    EXPECT_EQ(ChildNames(tree.root), (std::vector<std::string>{"Scales (major)", "Arpeggios"}));
    const SCExerciseTreeItem* arpeggios = tree.root.ChildAt(1);
    ASSERT_NE(arpeggios, nullptr);
    ASSERT_EQ(arpeggios->GetChildCount(), 1);
    const SCExerciseTreeItem* broken = arpeggios->ChildAt(0);
    EXPECT_EQ(Text(broken->sectionName), "second");
    EXPECT_EQ(broken->rFlag, 1);
    // The later section replaces the node's values as a set instead of merging into them: D=1 came
    // from "first", and "second" has no D, so the flag falls back to 0.
    EXPECT_EQ(broken->dFlag, 0) << "the later section's missing D wins";
}

// Blanks around a removed part stay, so "Scales (major)" keeps its trailing blank and "x) (y) z"
// ends with two blanks between x and z. An opening bracket that is never closed is left in place
// with the text after it, while a closing one without a partner is dropped by itself.
TEST(RemoveParenthesised, RemovesEachBracketedPartAndALoneClosingBracketOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Scales (major)", "Scales "},
        {"a)b", "ab"},
        {"x) (y) z", "x  z"},
        {"(a)(b)c", "c"},
        {"open (never closed", "open (never closed"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(Text(RemoveParenthesised(in)), out) << in;
    }
}

TEST(RemoveParenthesised, ManyClosingBracketsBeforeTheFirstOpeningOneAllGo)
{
    // All 3000 lone brackets have to go before the pair "(x)" is cut out, which leaves just "y".
    const std::string text = std::string(3000, ')') + "(x)y";
    EXPECT_EQ(Text(RemoveParenthesised(text.c_str())), "y");
}

// A slash is added only when the folder is not empty and does not already end in one; an empty
// folder gives the bare file name, not a path at the root. A refused section gives an empty
// string: that is the answer for an empty name, for ".." and for a name holding a slash of either
// kind.
TEST(ExerciseDocumentPath, JoinsTheFolderAndTheSectionWithOneSlashAndRefusesNamesThatLeaveTheFolder)
{
    struct Case {
        const char* folder;
        const char* section;
        const char* path;
    };
    const Case cases[] = {
        {"/opt/stv/Exercises/", "ScaleMajorOneOctave", "/opt/stv/Exercises/ScaleMajorOneOctave.stv"},
        {"/opt/stv/Exercises", "LongTones", "/opt/stv/Exercises/LongTones.stv"},
        {"", "LongTones", "LongTones.stv"},
        {"/opt/stv/Exercises/", "", ""},
        {"/opt/stv/Exercises/", "../Configuration/Exercises", ""},
        {"/opt/stv/Exercises/", "sub/Scale", ""},
        {"/opt/stv/Exercises/", "sub\\Scale", ""},
        {"/opt/stv/Exercises/", "..", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExerciseDocumentPath(c.folder, c.section), c.path) << c.folder << " + " << c.section;
}

TEST(ExerciseDocumentPath, TheShippedFolderIsTheProgramsExercisesFolderWithAForwardSlash)
{
    // The folder's name is a program string of the resource library.
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    char program[kFolderPathSize] = "";
    MakeProgramFolderPath(program, int(sizeof program), nullptr);
    const std::string folder = ExerciseFolderPath();
    EXPECT_EQ(folder, std::string(program) + "Exercises/");
    EXPECT_EQ(folder.find('\\'), std::string::npos);
    EXPECT_EQ(ExerciseDocumentPath(folder, "ScaleMajorOneOctave"), std::string(program) + "Exercises/ScaleMajorOneOctave.stv");
}

// Fixture whose score is rebuilt for each test, with helpers that read the stored slurs back as
// pairs of entry numbers.
class ExerciseRecord : public FretDialogDocument {
protected:
    void SetUp() override
    {
        // The base fixture has to set up its document first, since the score is built inside it.
        FretDialogDocument::SetUp();
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    }
    // Finds the shapes by trying each number from 1 to 127 and keeping those that load. A test
    // that stored shapes beyond 127 would not see them here.
    static std::vector<SMARTSHAPE> Shapes()
    {
        std::vector<SMARTSHAPE> shapes;
        for (uint16_t id = 1; id < 128; ++id) {
            SMARTSHAPE shape;
            if (shape.Load(id))
                shapes.push_back(shape);
        }
        return shapes;
    }
    // Entry number at a position in the first layer of staff 1, or 0 when the layer does not load
    // or is too short. A wrong position in an expected list therefore shows up as a 0 in the pair.
    static int32_t EntryAt(int16_t measure, int32_t index)
    {
        TGRAF frame;
        if (!frame.LoadLayer(1, uint16_t(measure), 0) || index >= frame.GetEntryCount())
            return 0;
        return frame.GetEntry(index)->entryNumber;
    }
    // The (start, end) entries of every slur.
    static std::vector<std::pair<int32_t, int32_t>> Slurs()
    {
        // The pairs come in order of shape number and the tests compare whole vectors, so expected
        // lists must follow the same order. Staff, measure and note are fetched only because the
        // endpoint calls fill them too.
        std::vector<std::pair<int32_t, int32_t>> slurs;
        for (const SMARTSHAPE& shape : Shapes()) {
            int16_t staff = 0, measure = 0, note = 0;
            int32_t left = 0, right = 0;
            shape.GetLeftEndpoint(&staff, &measure, &left, &note);
            shape.GetRightEndpoint(&staff, &measure, &right, &note);
            slurs.emplace_back(left, right);
        }
        return slurs;
    }
    // Each entry lasts 1024, a quarter, and gets its index as its note value, so four of them fill
    // 4096, the length of the single whole note used further down.
    static std::vector<ScoreEntry> Quarters(int count)
    {
        std::vector<ScoreEntry> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back({1024, {{int16_t(i)}}});
        return entries;
    }
};

TEST_F(ExerciseRecord, AnExerciseNodeGivesItsPathFlagsPatternAndStartingKey)
{
    const zaLib::IniStore store(kCatalogue, int32_t(std::strlen(kCatalogue)));
    SCExerciseTreeList tree;
    tree.LoadExercisesFrom(store);
    SCExerciseTreeItem* ionian = tree.root.ChildAt(0)->ChildAt(0);
    ASSERT_NE(ionian, nullptr);
    // Set by hand, as no exercise document is opened here; the record reports it as
    // kExercisePreviewLoaded. The second record below is filled from a node without it and lacks
    // that flag.
    ionian->fileFound = 1;
    SCExercise record;
    // Leftovers from an earlier use of the record: the 0xE0 bits must survive the fill, while the
    // old title must be emptied.
    record.flags = 0xE0;
    record.title = "old";
    record.SetFromTreeItem(*ionian);
    // The two blanks before the dash are right: removing "(major)" leaves "Scales " with its own
    // blank, and " - " follows. Only the category loses its bracketed part; the exercise keeps
    // "(church)".
    EXPECT_EQ(Text(record.namePath), "Scales  - Ionian (church)");
    EXPECT_EQ(Text(record.fileName), "ionian");
    EXPECT_EQ(Text(record.title), "");
    EXPECT_EQ(record.flags, 0xE0 | kExerciseMinorStart | kExerciseThreeNoteGroups | kExerciseKeyAndPatternChoice |
                                kExercisePreviewLoaded);
    EXPECT_EQ(record.slurPattern, 10);
    EXPECT_EQ(record.patternButton, 2);
    EXPECT_EQ(record.key, 256);
    EXPECT_EQ(Text(record.keyName), "A minor");

    SCExercise plain;
    plain.SetFromTreeItem(*tree.root.ChildAt(1)->ChildAt(0));
    EXPECT_EQ(Text(plain.namePath), "Arpeggios - Broken");
    EXPECT_EQ(plain.flags, kExerciseNoChoice);
    EXPECT_EQ(plain.slurPattern, 0);
    EXPECT_EQ(plain.patternButton, 1);
    EXPECT_EQ(Text(plain.keyName), "C major");
}

// The low byte is a signed count of accidentals, sharps positive and flats negative, and 256 is
// added for minor. So 255 is -1, F major; 249 is -7, C-flat major; 511 is 256 + 255, one flat in
// minor, D minor; and 258 is two sharps in minor, B minor.
TEST_F(ExerciseRecord, StandardKeysAreNamedAndAnyOtherCodeKeepsTheOldName)
{
    const std::pair<uint16_t, const char*> cases[] = {
        {0, "C major"},          {7, "C-sharp major"}, {6, "F-sharp major"}, {255, "F major"},
        {249, "C-flat major"},   {256, "A minor"},     {263, "A-sharp minor"}, {511, "D minor"},
        {505, "A-flat minor"},   {258, "B minor"},
    };
    SCExercise record;
    for (const auto& [code, name] : cases) {
        record.SetKey(code);
        EXPECT_EQ(record.key, code);
        EXPECT_EQ(Text(record.keyName), name) << code;
    }
    record.SetKey(2);
    // 300 is 256 + 44, which is no standard key. The code is stored all the same, but the name
    // stays at "D major" from the call before, so key and name can disagree.
    record.SetKey(300);
    EXPECT_EQ(record.key, 300);
    EXPECT_EQ(Text(record.keyName), "D major");
}

TEST_F(ExerciseRecord, TheTitleMovesLeftPerAccidentalAndFollowsAKeyChange)
{
    // The title starts at -165 and moves 33 further left per sharp and 28 per flat: three sharps
    // give -165 - 99 = -264, two flats -165 - 56 = -221. Minor adds nothing, so 256 + 2 gives -231
    // like D major. 0xC000 is read as the signed 16-bit value -16384 and counted as that many
    // flats; the result needs 32 bits.
    const std::pair<uint16_t, int32_t> offsets[] = {
        {0, -165}, {3, -264}, {0xFE, -221}, {256 + 2, -231}, {0xC000, -16384 * 28 - 165}};
    for (const auto& [code, offset] : offsets) {
        EXPECT_EQ(SCExercise::GetTitleOffset(code), offset) << code;
    }

    SCExercise record;
    record.title = "Study";
    record.SetKey(2);
    record.CreateTitleText(1);
    ASSERT_NE(record.titleBlock, 0);
    EXPECT_EQ(record.titleOffset, -231);
    MeasTextAssign placed;
    // Reads the assignment back from the document instead of trusting the record, so both the
    // stored position and the link to the text block are checked.
    ASSERT_TRUE(LoadMeasTextAssign(&placed, 1, 1, 0, nullptr));
    EXPECT_EQ(placed.block, record.titleBlock);
    EXPECT_EQ(placed.xdisp, -231);
    EXPECT_EQ(placed.ydisp, 125);
    const TEXTBLOCK block(record.titleBlock);
    EXPECT_EQ(block.GetRawText(), "Study");
    EXPECT_NE(block.flag & 0x8, 0);

    // 0xFD is three flats, so the title goes to -165 - 84 = -249. The move rewrites only the
    // horizontal position of the stored assignment; the height stays at 125 and the record keeps
    // the offset from when the title was created.
    record.MoveTitleText(0xFD);
    ASSERT_TRUE(LoadMeasTextAssign(&placed, 1, 1, 0, nullptr));
    EXPECT_EQ(placed.xdisp, -249);
    EXPECT_EQ(placed.ydisp, 125);
    EXPECT_EQ(record.titleOffset, -231) << "the remembered offset stays";
}

// 0 and 10 are the patterns a record gets from its node in the test above, without and with
// three-note groups. 16 and -1 are codes outside the known patterns and must be ignored too. All
// four run on the same score, so one check at the end covers them.
TEST_F(ExerciseRecord, PatternsNoneAndTenAddNoSlur)
{
    StoreScoreLayer(1, 1, Quarters(4));
    for (int32_t pattern : {0, 10, 16, -1}) {
        SCExercise record;
        record.slurPattern = pattern;
        record.ApplySlurPattern(1, 1, 1);
    }
    EXPECT_TRUE(Shapes().empty());
}

// Measure 1 is slurred from entry 0 to 3 and measure 3, with three entries, from 0 to 2. The
// single whole note in measure 2 is first and last at once, so it gets no slur, and the walk still
// goes on to measure 3.
TEST_F(ExerciseRecord, WholeMeasurePatternsSlurFirstToLastButNotAMeasureOfOneEntry)
{
    StoreScoreLayer(1, 1, Quarters(4));
    StoreScoreLayer(1, 2, {{4096, {{0}}}});
    StoreScoreLayer(1, 3, Quarters(3));
    SCExercise record;
    record.slurPattern = 8;
    record.ApplySlurPattern(1, 3, 1);
    EXPECT_EQ(Slurs(), (std::vector<std::pair<int32_t, int32_t>>{{EntryAt(1, 0), EntryAt(1, 3)},
                                                                 {EntryAt(3, 0), EntryAt(3, 2)}}));
}

TEST_F(ExerciseRecord, AWholeMeasurePatternEndingAtTheLastMeasureAScoreCanHaveSlursItsMeasures)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    // The score has to be grown first: the fixture builds only eight measures, and the layers
    // below go into the last two.
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, spec));
    StoreScoreLayer(1, kLastMeasure - 1, Quarters(2));
    StoreScoreLayer(1, kLastMeasure, Quarters(4));
    SCExercise record;
    record.slurPattern = 8;
    record.ApplySlurPattern(kLastMeasure - 1, kLastMeasure, 1);
    EXPECT_EQ(Slurs(), (std::vector<std::pair<int32_t, int32_t>>{{EntryAt(kLastMeasure - 1, 0),
                                                                  EntryAt(kLastMeasure - 1, 1)},
                                                                 {EntryAt(kLastMeasure, 0), EntryAt(kLastMeasure, 3)}}));
}

// The eight quarters of two measures are numbered 0 to 7 straight through. Pattern 1 slurs the
// first two of each four and pattern 7 all four. Pattern 9 pairs the second note with the third,
// the fourth with the fifth and so on, so 3 to 4 crosses the barline, and note 7 stays free
// because no note follows it.
TEST_F(ExerciseRecord, GroupPatternsSlurTheirNotesInEachGroupAcrossMeasures)
{
    struct Case {
        int32_t pattern;
        std::vector<std::pair<int32_t, int32_t>> slurs;  // entry indexes in measures 1 and 2
    } cases[] = {
        {1, {{0, 1}, {4, 5}}},
        {7, {{0, 3}, {4, 7}}},
        {9, {{1, 2}, {3, 4}, {5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Each case needs a fresh document, or slurs from the case before would be counted again.
        // Tearing down before setting up keeps the calls paired, with the framework's own SetUp
        // before the loop and its TearDown after it.
        TearDown();
        SetUp();
        StoreScoreLayer(1, 1, Quarters(4));
        StoreScoreLayer(1, 2, Quarters(4));
        SCExercise record;
        record.slurPattern = c.pattern;
        record.ApplySlurPattern(1, 2, 1);
        std::vector<std::pair<int32_t, int32_t>> expected;
        // Maps the running index to a measure and a position: 5 becomes position 1 of measure 2.
        // It must be called after the layers of this case are stored, since entry numbers are
        // looked up in the current document.
        auto entry = [](int32_t index) { return index < 4 ? EntryAt(1, index) : EntryAt(2, index - 4); };
        for (const auto& [from, to] : c.slurs)
            expected.emplace_back(entry(from), entry(to));
        EXPECT_EQ(Slurs(), expected);
    }
}

TEST_F(ExerciseRecord, ASlurThatWouldStartAndEndOnOneLongNoteIsNotAdded)
{
    // The half note fills the time of the third and fourth quarters, so both ends of the slur land
    // on the same entry.
    StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
    SCExercise record;
    record.slurPattern = 2;
    record.ApplySlurPattern(1, 1, 1);
    EXPECT_TRUE(Shapes().empty());
}

TEST_F(ExerciseRecord, ThreeNoteGroupPatternsSlurWithinEachGroupOfThree)
{
    // Pattern 11 slurs the first two notes of each group of three.
    std::vector<ScoreEntry> eighths;
    for (int i = 0; i < 6; ++i)
        eighths.push_back({512, {{int16_t(i)}}});
    StoreScoreLayer(1, 1, eighths);
    SCExercise record;
    record.slurPattern = 11;
    record.ApplySlurPattern(1, 1, 1);
    // The third note of each group, entries 2 and 5, stays outside its slur.
    EXPECT_EQ(Slurs(), (std::vector<std::pair<int32_t, int32_t>>{{EntryAt(1, 0), EntryAt(1, 1)},
                                                                 {EntryAt(1, 3), EntryAt(1, 4)}}));
}

TEST(ExerciseList, CopiesWholeRecordsInAndOutAndRefusesIndexesOutside)
{
    STVLIST<SCExercise>& list = ExerciseList();
    // The list is shared by the whole program, so it is emptied before the test and again at the
    // end to keep records from leaking between tests.
    list.SetCount(0);
    SCExercise record;
    EXPECT_FALSE(list.GetAt(0, &record));
    EXPECT_FALSE(SetExerciseAt(0, record));
    record.slurPattern = 4;
    record.keyName = "G major";
    list.Add(record);
    SCExercise changed;
    ASSERT_TRUE(list.GetAt(0, &changed));
    // Changes a copy; the list sees it only through SetExerciseAt. That call replaces an existing
    // record and never extends the list, so index 1 is refused while one record is held.
    changed.keyName = "E minor";
    EXPECT_TRUE(SetExerciseAt(0, changed));
    EXPECT_FALSE(SetExerciseAt(1, changed));
    SCExercise back;
    ASSERT_TRUE(list.GetAt(0, &back));
    EXPECT_EQ(back.slurPattern, 4);
    EXPECT_EQ(Text(back.keyName), "E minor");
    list.SetCount(0);
}

// Points the program's folder paths at a temporary tree, so the loader finds just the files a test
// puts there. The old paths are saved before they are overwritten and put back afterwards, since
// they are globals that other tests read.
class ExerciseCatalogueFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        std::string pattern = (fs::path(testing::TempDir()) / "stv_exercises_XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the string itself, so the folder's path
        // can be taken from it only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::memcpy(keptUser, UserDataFolderPath, sizeof keptUser);
        std::memcpy(keptShared, AllUsersDataFolderPath, sizeof keptShared);
        std::memcpy(keptConfig, ConfigFilesFolderPath, sizeof keptConfig);
        Set(UserDataFolderPath, root / "user");
        Set(AllUsersDataFolderPath, root / "shared");
        Set(ConfigFilesFolderPath, root / "user" / "Configuration");
        fs::create_directories(root / "user" / "Configuration");
    }
    void TearDown() override
    {
        std::memcpy(UserDataFolderPath, keptUser, sizeof keptUser);
        std::memcpy(AllUsersDataFolderPath, keptShared, sizeof keptShared);
        std::memcpy(ConfigFilesFolderPath, keptConfig, sizeof keptConfig);
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        fs::remove_all(root, ignored);
        FreeResourceLibrary();
    }
    static void Set(char* global, const fs::path& path)
    {
        // Clearing the whole buffer and copying at most one byte less than its size keeps the path
        // terminated, even when it has to be cut.
        std::memset(global, 0, kFolderPathSize);
        std::strncpy(global, path.string().c_str(), kFolderPathSize - 1);
    }
    fs::path root;

private:
    char keptUser[kFolderPathSize] = {};
    char keptShared[kFolderPathSize] = {};
    char keptConfig[kFolderPathSize] = {};
};

TEST_F(ExerciseCatalogueFile, TheUsersCatalogueIsFilledFromTheSharedCopyAndAMissingOneGivesAnEmptyTree)
{
    // Must run before the shared copy exists: with no catalogue in either folder the load leaves
    // the tree empty.
    SCExerciseTreeList empty;
    LoadExerciseCatalogue(empty);
    EXPECT_EQ(empty.root.GetChildCount(), 0);

    fs::create_directories(root / "shared" / "Configuration");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded.
    std::ofstream(root / "shared" / "Configuration" / kExercisesFileName, std::ios::binary) << kCatalogue;
    SCExerciseTreeList tree;
    LoadExerciseCatalogue(tree);
    EXPECT_EQ(ChildNames(tree.root), (std::vector<std::string>{"Scales (major)", "Arpeggios"}));
    // Loading also leaves a copy in the user's own folder, not just a filled tree.
    EXPECT_TRUE(fs::is_regular_file(root / "user" / "Configuration" / kExercisesFileName));
}

TEST_F(ExerciseCatalogueFile, TheShippedCatalogueReadsIntoCategoriesOfExercises)
{
    const fs::path shipped = fs::path(STV_SOURCE_DIR) / "src" / "resources" / "config" / kExercisesFileName;
    // Placed directly in the user's folder, so this test does not depend on the shared copy.
    fs::copy_file(shipped, root / "user" / "Configuration" / kExercisesFileName);
    SCExerciseTreeList tree;
    LoadExerciseCatalogue(tree);
    // Stops here on an empty tree; otherwise the loop would check nothing and the test would pass.
    ASSERT_GT(tree.root.GetChildCount(), 0);
    for (int32_t i = 0; i < tree.root.GetChildCount(); ++i) {
        const SCExerciseTreeItem* category = tree.root.ChildAt(i);
        EXPECT_GT(category->GetChildCount(), 0) << Text(category->GetName());
    }
}

}  // namespace

}  // namespace exercise_definitions_test
