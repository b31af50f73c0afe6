/*
 * Checks the built-in technique table in each of its uses: as the content of a new preference set,
 * as codes and combo items, and as a file written and read back. The table counts from 0 while a
 * set's nodes count from 1, so table row i sits at techniques[i + 1]. Only the file test needs the
 * fixture, which points the fake host at a scratch folder and empties the global preference sets
 * before ReadPrefSetFile runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/scratch_folder.h"
#include "kinetica/settings/kn_file.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/technique_codes.h"
#include "kinetica/settings/technique_library.h"
#include "support/outside_tools.h"

namespace test_technique_library {

using namespace kinetica;

// The output of an outside reader with every run of blanks made one blank.
std::string Collapsed(const std::string& text)
{
    // A blank is added only after a non-blank, so leading blanks vanish and a trailing run leaves
    // one behind. The callers search the result with find, so that last blank does not matter.
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

TEST(TechniqueLibrary, ANewSetHoldsTheLibraryInOrderUnderItsFolders)
{
    PrefSet set;
    ResetPrefSetToDefaults(set);
    ASSERT_EQ(set.TechniqueRows(), 107);
    int32_t folders = 0;
    int32_t folder = 0;
    for (int32_t i = 1; i <= set.TechniqueRows(); ++i) {
        const TechniqueNode& node = set.techniques[size_t(i)];
        if (node.IsFolder()) {
            ++folders;
            folder = node.nodeId;
            EXPECT_EQ(node.technique.instrumentClass, kFolderClass);
            continue;
        }
        // Each row belongs to the folder met last, so this holds only while a folder stands before
        // its own rows.
        EXPECT_EQ(node.parentId, folder) << i;
        const bool inUse = !(i == 15 || i == 17 || i == 18);
        EXPECT_EQ(node.technique.useFlags, inUse ? 1 : 0) << i;
        EXPECT_EQ(node.technique.techniqueCode, 0) << i;
    }
    EXPECT_EQ(folders, 11);
    EXPECT_STREQ(set.techniques[1].technique.name, "General controls");
    EXPECT_STREQ(set.techniques[102].technique.name, "SoftSynth (General MIDI)");
    EXPECT_STREQ(set.techniques[107].technique.name, "Trp: Mute (GM)");
    // The accented e is the single byte E9, as in Latin-1; a name held as UTF-8 would have two
    // bytes there and fail.
    EXPECT_STREQ(set.techniques[32].technique.name, "Martel\xE9");
}

TEST(TechniqueLibrary, RowsCarryTheirActionsAndFilters)
{
    int32_t count = 0;
    const InstrumentTechnique* rows = BuiltInTechniques(&count);
    ASSERT_EQ(count, 107);
    // Row 54: "Bass Drum Rolls".
    const InstrumentTechnique& drum = rows[53];
    EXPECT_STREQ(drum.name, "Bass Drum Rolls");
    EXPECT_EQ(drum.instrumentClass, 22);
    EXPECT_EQ(drum.technique, 2);
    EXPECT_EQ(drum.action1Kind, kActionAbsolutePitch);
    EXPECT_EQ(drum.action1Value1, 37);
    EXPECT_EQ(drum.action2Kind, kActionTheseNotesOnly);
    EXPECT_EQ(drum.action2Value1, 35);
    EXPECT_EQ(drum.action2Value2, 36);
    EXPECT_EQ(drum.action3Kind, kActionDynamicModulation);
    EXPECT_EQ(drum.action3Value, 1);
    EXPECT_EQ(drum.filterKind, 11);
    EXPECT_STREQ(drum.filterText, "Basic Orch, Bass Drum");
    // Row 4: a controller switch on any sustaining staff.
    EXPECT_EQ(rows[3].action1Kind, kActionController);
    EXPECT_EQ(rows[3].action1Value1, 68);
    EXPECT_EQ(rows[3].action1Value2, 127);
    // Rows 26 and 34 have no third action at all.
    EXPECT_EQ(rows[25].action3Kind, kActionNone);
    EXPECT_EQ(rows[33].action3Kind, kActionNone);
    EXPECT_EQ(rows[70].filterKind, 13);
    // The comma parts two alternatives, and within each of them library and patch must both match.
    EXPECT_STREQ(rows[70].filterText, "#lib#Marching #patch#Grp, #lib#Marching #patch#Group");
    EXPECT_EQ(rows[102].filterKind, 7);
    EXPECT_EQ(rows[103].action1Kind, kActionProgram);
    EXPECT_EQ(rows[103].action1Value1, 45);
}

TEST(TechniqueLibrary, EveryTechniqueRowHasACodeOrIsAPassageOrCustomRow)
{
    int32_t count = 0;
    const InstrumentTechnique* rows = BuiltInTechniques(&count);
    for (int32_t i = 0; i < count; ++i) {
        if (rows[i].instrumentClass == kFolderClass)
            continue;
        EXPECT_NE(TechniqueCodeOf(rows[i].instrumentClass, rows[i].technique), 0) << rows[i].name;
    }
    // Row 8 "Pizzicato" of strings is pizzicato; row 27 "Harmonics" of the
    // violin harmonics; row 64 falls on the trumpet.
    EXPECT_EQ(TechniqueCodeOf(rows[7].instrumentClass, rows[7].technique), kCodePizzicato);
    EXPECT_EQ(TechniqueCodeOf(rows[26].instrumentClass, rows[26].technique), kCodeHarmonics);
    EXPECT_EQ(TechniqueCodeOf(rows[63].instrumentClass, rows[63].technique), kCodeFalls);
}

TEST(TechniqueCombos, ValuesAreShownAsTheItemsOfTheirLists)
{
    // A brass "Solo passage" is stored as 17 and shown as that item, not
    // as item 17 of the list.
    const ComboCodes brass = TechniqueCodesOfClass(13);
    EXPECT_EQ(ComboValueOfItem(brass, 16), 17);
    EXPECT_EQ(ComboItemOfValue(brass, 17), 16);
    // Here the shift goes the other way, value 10 to item 11, so no fixed offset could replace the
    // lookup.
    EXPECT_EQ(ComboItemOfValue(brass, 10), 11);
    EXPECT_EQ(TechniqueListString(21), 313);
    // A violin's triggered tremolo is the strings' item 11.
    const ComboCodes violin = TechniqueCodesOfClass(5);
    EXPECT_EQ(ComboItemOfValue(violin, 26), 11);
    EXPECT_EQ(ComboValueOfItem(violin, 11), 26);
    EXPECT_EQ(TechniqueListString(5), 314);
    // A third action of kind 0 shows no item.
    EXPECT_EQ(ComboItemOfValue(ActionKindCodes(3), 0), 0);
    EXPECT_EQ(ComboItemOfValue(ActionKindCodes(3), 17), 5);
    EXPECT_EQ(ComboItemOfValue(ActionKindCodes(1), 4), 9);
    EXPECT_EQ(ComboItemOfValue(ActionKindCodes(2), 20), 12);
    EXPECT_EQ(ComboItemOfValue(FilterKindCodes(), 13), 12);
    EXPECT_EQ(ComboValueOfItem(InstrumentClassCodes(), 10), 26);
    EXPECT_EQ(ComboItemOfValue(InstrumentClassCodes(), 31), 30);
    // Without a list the item is the value.
    EXPECT_EQ(ComboValueOfItem(ComboCodes{}, 7), 7);
    EXPECT_EQ(TechniqueListString(1), 0);
    EXPECT_EQ(TechniqueListString(30), 317);
    EXPECT_EQ(TechniqueListString(25), 320);
}

TEST(TechniqueCombos, EveryLibraryRowIsAnItemOfItsLists)
{
    int32_t count = 0;
    const InstrumentTechnique* rows = BuiltInTechniques(&count);
    for (int32_t i = 0; i < count; ++i) {
        const InstrumentTechnique& row = rows[i];
        if (row.instrumentClass == kFolderClass)
            continue;
        // The code must survive the trip to an item and back, as a violin's 26 does through item
        // 11.
        const int32_t item = ComboItemOfValue(TechniqueCodesOfClass(row.instrumentClass), row.technique);
        EXPECT_EQ(ComboValueOfItem(TechniqueCodesOfClass(row.instrumentClass), item), row.technique) << row.name;
        // Item 0 shows nothing, so each of these kinds needs a place in its list. The third action
        // is left out because a row may have none, as rows 26 and 34 do.
        EXPECT_GT(ComboItemOfValue(ActionKindCodes(1), row.action1Kind), 0) << row.name;
        EXPECT_GT(ComboItemOfValue(ActionKindCodes(2), row.action2Kind), 0) << row.name;
        EXPECT_GT(ComboItemOfValue(FilterKindCodes(), row.filterKind), 0) << row.name;
        EXPECT_GT(ComboItemOfValue(InstrumentClassCodes(), row.instrumentClass), 0) << row.name;
    }
}

// Gives a test its own data folder and an empty global list of sets. The folder is a member, so it
// exists before SetUp and lasts until TearDown has reset the host that points to it.
class DefaultPrefFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(1, 1).dataFolder = folder.Path();
        State().hostVersion = 0x1A000000;
        PrefSets() = PrefSetList{};
    }
    void TearDown() override { fake_sx_host::Reset(1, 1); }

    kinetica_tests::ScratchFolder folder;
};

TEST_F(DefaultPrefFile, AnEmptyFileIsWrittenWithTheLibraryAndReadsBackTheSame)
{
    std::filesystem::create_directories(folder / "Kinetica");
    const std::string path = folder / "Kinetica/KN.dat";
    // The file exists but holds no bytes. ReadPrefSetFile answers that with one default set in
    // memory and writes it to the file, which the rest of the test relies on.
    kinetica_tests::WriteBytes(path, {});
    ReadPrefSetFile();
    ASSERT_EQ(PrefSets().Count(), 1);
    const PrefSet written = PrefSets().sets[0];
    ASSERT_EQ(written.TechniqueRows(), 107);

    const std::vector<uint8_t> bytes = kinetica_tests::FileBytes(path);
    // The bytes on disk go into a separate list, so the comparison below is with the file and not
    // with what memory still holds.
    PrefSetList again;
    ASSERT_TRUE(UnpackPrefSetList(again, bytes.data(), bytes.size()));
    ASSERT_EQ(again.Count(), 1);
    ASSERT_EQ(again.sets[0].TechniqueRows(), 107);
    int32_t count = 0;
    const InstrumentTechnique* rows = BuiltInTechniques(&count);
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_TRUE(TechniqueRowsEqual(again.sets[0].techniques[size_t(i + 1)].technique, rows[i])) << i;
        EXPECT_STREQ(again.sets[0].techniques[size_t(i + 1)].technique.name, rows[i].name) << i;
        // The built-in rows are bare techniques without a node, so the folder state is compared
        // with the set that was written.
        EXPECT_EQ(again.sets[0].techniques[size_t(i + 1)].IsFolder(), written.techniques[size_t(i + 1)].IsFolder());
    }

    // What a person dumping the file sees: row 8's name and filter at their
    // places (list header 14, set header 138, rows of 350 bytes; the name at
    // 30 and the filter text at 94 of a row).
    const size_t row8 = 14 + 138 + 7 * 350;
    // row8 is 14 + 138 + 2450 = 2602, so the name is read from byte 2632 on. With -t c od pads
    // each character into its own column, and Collapsed shrinks the padding to the single blanks
    // searched for.
    const std::string dump = Collapsed(CommandOutput("od -A d -t c -j " + std::to_string(row8 + 30) + " -N 9 '" + path + "'"));
    EXPECT_NE(dump.find("P i z z i c a t o"), std::string::npos) << dump;
    const std::string filter = Collapsed(CommandOutput("od -A n -t c -j " + std::to_string(row8 + 94) + " -N 8 '" + path + "'"));
    EXPECT_NE(filter.find("S a m p l e o n"), std::string::npos) << filter;
    // Six bytes read as d2 are three signed 16-bit numbers in the machine's own byte order.
    // Addresses are turned off, so no offset digits can mix with them.
    const std::string words = Collapsed(CommandOutput("od -A n -t d2 -j " + std::to_string(row8) + " -N 6 '" + path + "'"));
    EXPECT_NE(words.find("4 10 2"), std::string::npos) << words;
}

}  // namespace test_technique_library
