// Keeping the font table sound: duplicates merged into the earlier number,
// unused fonts dropped, font 0 kept, and the symbol-font list restored from
// its defaults.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../db/undo_edit_document.h"
#include "support/score_building.h"
#include "velmar/datacheck/caret_text_scan.h"
#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/options/accidental_insert_settings.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/text_block.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/default_font_table.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/program_files.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/util/app_globals.h"

namespace font_table_upkeep_test {

namespace {

namespace fs = std::filesystem;

// Each test starts with font 0 defined, the default fonts all naming it, and one staff. A font
// that a test adds is therefore in use only through the references the test itself makes.
class FontTableUpkeep : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        Define(0, "Cambrel", SYMBOL_CHARSET);
        // The default font table is a global that the tests write to, so it is filled anew here;
        // otherwise an entry from an earlier test could keep a font in use.
        for (FONTSPEC& entry : DefaultFonts)
            entry = FONTSPEC{0, 24, 0};
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
    }
    // A font is two records under one number: incident 0 holds the encoding and incident 1 the
    // name. Tests that save a FONTINFO themselves must also see to the name.
    static void Define(uint16_t font, const char* name, uint8_t charSet)
    {
        FONTINFO info;
        info.SetEncoding(MakeEncoding(charSet), false);
        SaveOtherRecord(kFontTableTag, font, 0, &info);
        SaveOtherString(kFontTableTag, font, 1, name);
    }
    static bool Defined(uint16_t font) { return OtherRecordExists(kFontTableTag, font, 0); }
    // The standard fonts come back after a clean-up, perhaps under a freed
    // number, so a font is looked for by its name.
    static bool NamedAt(uint16_t font, const char* name)
    {
        char stored[kFontNameBufferSize] = {};
        FONTINFO info;
        // The comparison minds case, unlike the merge of fonts. A number with no loadable font
        // gives false, just as one with another name does.
        return LoadFontInfoAndName(&info, int16_t(font), stored, int32_t(sizeof stored)) &&
               std::strcmp(stored, name) == 0;
    }
    // The staff is loaded afresh from its record, so this shows what a clean-up stored and not a
    // copy the test still holds.
    static int16_t StaffFont()
    {
        StaffSpec spec;
        spec.LoadStaff(1);
        return spec.GetFontSpec().fontId;
    }
};

TEST_F(FontTableUpkeep, NamesEqualButForCaseWithOneCharacterSetMergeIntoTheEarlierNumber)
{
    Define(3, "Garamond", ANSI_CHARSET);
    Define(4, "GARAMOND", ANSI_CHARSET);
    Define(5, "garamond", SYMBOL_CHARSET);
    // Fonts 3 and 5 are named here so that they are not dropped as unused. Font 4 gets its only
    // reference from the staff below, and that reference must follow the merge to 3.
    DefaultFonts[3] = FONTSPEC{3, 12, 0};
    DefaultFonts[5] = FONTSPEC{5, 12, 0};
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadStaff(1));
    spec.SetFontSpec({4, 12, 0});
    ASSERT_TRUE(spec.SaveStaff(1));
    DataCheckState state;
    EXPECT_EQ(CleanUpFontTable(&state), OD_STAT_CONTINUE);
    EXPECT_TRUE(Defined(3));
    EXPECT_FALSE(NamedAt(4, "GARAMOND"));
    EXPECT_TRUE(Defined(5)) << "another character set is another font";
    EXPECT_EQ(StaffFont(), 3);
}

TEST_F(FontTableUpkeep, UnusedFontsGoButFontZeroAndShapeFontsStay)
{
    DefaultFonts[0] = FONTSPEC{1, 24, 0};  // nothing names font 0 any more
    Define(1, "Cambrel", SYMBOL_CHARSET);
    Define(6, "Tamberly", ANSI_CHARSET);
    Define(7, "Unused Sans", ANSI_CHARSET);
    SHAPEDEF shape;
    // This instruction is the only thing that names font 6. Font 7 is defined in the same way but
    // named nowhere, so the two differ only in the shape's reference.
    shape.AddSetFont(6, 12, 0);
    shape.AddDrawChar('a');
    shape.AppendEnd();
    ASSERT_NE(shape.Save(0), 0);
    DataCheckState state;
    CleanUpFontTable(&state);
    EXPECT_TRUE(Defined(0));
    EXPECT_TRUE(NamedAt(6, "Tamberly"));
    EXPECT_FALSE(NamedAt(7, "Unused Sans"));
    // The fonts defined here are 0, 1, 6 and 7, so a walk that left out font 0 would count only
    // three of them.
    EXPECT_GE(state.fontsExamined, 4) << "font 0 is examined too";
}

TEST_F(FontTableUpkeep, ALineRecordUnderNumberZeroNeitherStopsTheCleanUpNorHidesTheLinesAfterIt)
{
    // A file's record under line number 0 sent the walk of the lines' fonts
    // back to its start for ever.
    DefaultFonts[0] = FONTSPEC{1, 24, 0};
    Define(1, "Cambrel", SYMBOL_CHARSET);
    Define(6, "Tamberly", ANSI_CHARSET);
    Define(7, "Unused Sans", ANSI_CHARSET);
    const char stray[24] = {0, 2, 0, 1};
    SaveOtherArrayData(kCustomLineTag, 0, 0, stray, int32_t(sizeof stray), true);
    CustomLine line;
    line.lineType = kCustomLineCharacter;
    CharacterLineInfo info;
    info.character = 'a';
    info.fontId = 6;
    info.fontSize = 12;
    line.SetCharacter(info);
    line.Save(4);
    DataCheckState state;
    CleanUpFontTable(&state);
    EXPECT_TRUE(NamedAt(6, "Tamberly")) << "the line after the stray record names it";
    EXPECT_FALSE(NamedAt(7, "Unused Sans"));
}

TEST_F(FontTableUpkeep, FontsOfTheAccidentalInsertsAndOfClefsWithTheirOwnFontAreInUse)
{
    Define(8, "Insert Sans", ANSI_CHARSET);
    Define(9, "Clef Serif", ANSI_CHARSET);
    Define(10, "Clef Font Unused", ANSI_CHARSET);
    // The inserts and clef definitions are globals outside the document, so both are set to their
    // defaults before the changes and again at the end. The checks between are EXPECTs, which do
    // not leave the test, so the resets are reached even when one fails.
    SetDefaultAccidentalInsertSettings();
    DocumentAccidentalInserts[2].fontID = 8;
    ResetClefDefinitions();
    ClefDefData[3].font = FONTSPEC{9, 12, 0};
    // The flag decides whether the clef's font field counts. Clefs 3 and 4 both carry a font, but
    // only clef 3 has the flag, so font 9 stays and font 10 goes.
    ClefDefData[3].flag = kClefDefOwnFont;
    ClefDefData[4].font = FONTSPEC{10, 12, 0};  // drawn in the clef font
    ClefDefData[4].flag = 0;
    DataCheckState state;
    CleanUpFontTable(&state);
    EXPECT_TRUE(NamedAt(8, "Insert Sans"));
    EXPECT_TRUE(NamedAt(9, "Clef Serif"));
    EXPECT_FALSE(NamedAt(10, "Clef Font Unused"));
    SetDefaultAccidentalInsertSettings();
    ResetClefDefinitions();
}

TEST_F(FontTableUpkeep, AStoppedCleanUpLeavesTheFontsAfterTheStopAlone)
{
    Define(7, "Unused Sans", ANSI_CHARSET);
    DataCheckState state;
    // Any window stands for the dialog: the poll answers the command cell.
    state.dialog = reinterpret_cast<HWND>(intptr_t(1));
    // The command is in place before the clean-up starts, so the first poll already finds it. Font
    // 0 has then been examined, giving a count of 1, and the unused font 7 has not been reached.
    state.commandId = 2;
    EXPECT_EQ(CleanUpFontTable(&state), OD_STAT_CANCELLED);
    EXPECT_EQ(state.fontsExamined, 1) << "the walk stops at the first font's poll";
    EXPECT_TRUE(NamedAt(7, "Unused Sans")) << "fonts after the stop are left alone";
    EXPECT_TRUE(Defined(0));
}

TEST_F(FontTableUpkeep, AListedRomanFontOfATextConvertedAtOpenIsMarkedAndItsTextsGetTheirMacBytesBack)
{
    Define(4, "Ornaments", ANSI_CHARSET);
    FONTINFO roman;
    LoadFontInfoAndName(&roman, 4, nullptr, 0);
    // Only incident 0 is loaded, changed and saved again; the name that Define stored in incident
    // 1 stays as it was.
    roman.encoding = kEncodingMacRoman;
    roman.Save(4);
    // The literal is split because a hex escape takes every hex digit that follows, and the
    // letters f, a, c and e are all hex digits. Byte 0xE9 is the Windows form of an accented e and
    // 0x8E its Mac Roman form, which the text must hold afterwards.
    const uint16_t text = CreateText("^font(Ornaments,4096)Pr\xe9" "face", kTextBlockTextTag);
    ASSERT_NE(text, 0);
    // The listed name is in lower case while the font is stored as Ornaments, so the font is
    // marked only if the list ignores case.
    const char* const names[] = {"ornaments"};
    SetSymbolFontList(names, 1);
    // The flag is global and stands at 1 just for the call that needs it.
    SetTextConvertedOnOpen(1);
    ReconvertSymbolFonts(0);
    SetTextConvertedOnOpen(0);
    FONTINFO marked;
    ASSERT_TRUE(LoadFontInfoAndName(&marked, 4, nullptr, 0));
    EXPECT_EQ(marked.encoding, kEncodingMacUninterpreted);
    const char* stored = GetTextData(kTextBlockTextTag, text);
    // A std::string may not be built from a null pointer, so this check has to end the test before
    // the search below.
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(std::string(stored).find("Pr\x8e" "face"), std::string::npos) << stored;
    ClearSymbolFontList();
}

TEST_F(FontTableUpkeep, OpeningMarksListedRomanFontsAndNoticesUnlistedUninterpretedOnes)
{
    FONTINFO info;
    info.encoding = kEncodingMacRoman;
    info.Save(4);
    SaveOtherString(kFontTableTag, 4, 1, "Ornaments");
    // The same FONTINFO is reused for font 5, which starts out uninterpreted but is not in the
    // list. Font 4 is the one to be marked, and font 5 the one that must set the unlisted flag.
    info.encoding = kEncodingMacUninterpreted;
    info.Save(5);
    SaveOtherString(kFontTableTag, 5, 1, "Unlisted Glyphs");
    const char* const names[] = {"Ornaments"};
    SetSymbolFontList(names, 1);
    bool unlisted = false;
    EXPECT_TRUE(MarkSymbolFontsOnLoad(true, 0, false, &unlisted));
    EXPECT_TRUE(unlisted);
    FONTINFO marked;
    ASSERT_TRUE(LoadFontInfoAndName(&marked, 4, nullptr, 0));
    EXPECT_EQ(marked.encoding, kEncodingMacUninterpreted);
    ClearSymbolFontList();
}

// A listed Roman font is marked by moving its references to an added font
// of the new encoding and back. Whether undo images are kept or not, the
// font keeps its number, whatever named either number names it, and each
// font command that found it, by number or by name, is spelled with the
// name and the new encoding; commands that found another font stay.
TEST_F(FontTableUpkeep, MarkingASymbolFontLeavesItsReferencesAndSpellsItsCommandsTheSameWithOrWithoutUndo)
{
    // The first pass changes the fonts, the references and the texts, so everything the checks
    // look at is built again inside the loop.
    for (const int32_t recording : {int32_t(kUndoRecordingOn), int32_t(kUndoRecordingDisabled)}) {
        SCOPED_TRACE(recording);
        Define(1, "Text Serif", ANSI_CHARSET);
        Define(2, "Text Sans", ANSI_CHARSET);
        Define(3, "Chord Symbols", ANSI_CHARSET);
        // All incidents of fonts 4 and 5 are deleted, names included. With 0 to 3 defined above
        // and 4 saved below, 5 is the next free number for the font that the marking adds.
        DeleteOtherRecords(kFontTableTag, 4, 0, 0x7FFF);
        DeleteOtherRecords(kFontTableTag, 5, 0, 0x7FFF);
        FONTINFO roman;
        roman.encoding = kEncodingMacRoman;
        roman.Save(4);
        SaveOtherString(kFontTableTag, 4, 1, "Ornaments");
        DefaultFonts[7] = FONTSPEC{4, 12, 0};
        // Font 5 is not defined yet: the number the marking adds.
        DefaultFonts[8] = FONTSPEC{5, 14, 0};
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadStaff(1));
        // The staff names font 5 before that font exists. Once the references to 4 have moved to
        // 5, this one looks the same as they do, so the move back takes it to 4 as well.
        spec.SetFontSpec(FONTSPEC{5, 10, 0});
        spec.SaveStaff(1);
        // Text 40 must change its encoding, and 41, which has none, must gain one. Text 42 names
        // its font in byte form and comes back spelled by name. Text 43 already has the new
        // encoding and 44 names another font, so both must stay as they are.
        ASSERT_TRUE(SaveText(kTextBlockTextTag, 40, "^font(Ornaments,4096)Pr\xe9" "face"));
        ASSERT_TRUE(SaveText(kTextBlockTextTag, 41, "^fontTxt(Ornaments)Coda"));
        ASSERT_TRUE(SaveText(kTextBlockTextTag, 42, "a^\x85\x01\x01\x01\x06" "b"));
        ASSERT_TRUE(SaveText(kTextBlockTextTag, 43, "^font(Ornaments,8191)Fine"));
        ASSERT_TRUE(SaveText(kTextBlockTextTag, 44, "^font(Font0,0)^size(12)plain"));
        const char* const names[] = {"Ornaments"};
        SetSymbolFontList(names, 1);
        // The recording state is a global, kept here and put back right after the call. The check
        // between is an EXPECT, so a failure cannot skip the restoring.
        const int32_t kept = UndoRecordingState;
        UndoRecordingState = recording;
        EXPECT_TRUE(MarkSymbolFontsOnLoad(false, 0, false, nullptr));
        UndoRecordingState = kept;
        ClearSymbolFontList();

        FONTINFO marked;
        ASSERT_TRUE(LoadFontInfoAndName(&marked, 4, nullptr, 0));
        EXPECT_EQ(marked.encoding, kEncodingMacUninterpreted);
        EXPECT_FALSE(Defined(5)) << "the added font goes again";
        EXPECT_EQ(DefaultFonts[7].fontId, 4);
        EXPECT_EQ(DefaultFonts[8].fontId, 4);
        EXPECT_EQ(DefaultFonts[8].size, 14);
        EXPECT_EQ(StaffFont(), 4);
        EXPECT_STREQ(GetTextData(kTextBlockTextTag, 40), "^font(Ornaments,8191)Pr\xe9" "face");
        EXPECT_STREQ(GetTextData(kTextBlockTextTag, 41), "^fontTxt(Ornaments,8191)Coda");
        EXPECT_STREQ(GetTextData(kTextBlockTextTag, 42), "a^font(Ornaments,8191)b");
        EXPECT_STREQ(GetTextData(kTextBlockTextTag, 43), "^font(Ornaments,8191)Fine");
        EXPECT_STREQ(GetTextData(kTextBlockTextTag, 44), "^font(Font0,0)^size(12)plain");
    }
}

// The names of a command are compared as the table search compares them,
// and a command with an encoding finds the lowest compatible font, here
// with one definition read as if it held another encoding.
TEST_F(FontTableUpkeep, ACommandFindsItsFontAsIfOneDefinitionHeldAnotherEncoding)
{
    Define(3, "Ornaments", ANSI_CHARSET);
    Define(6, "ornaments", SYMBOL_CHARSET);
    EXPECT_EQ(ResolveFontCommand("Ornaments", MakeEncoding(SYMBOL_CHARSET)), 6);
    // Read as a symbol font, 3 matches as well as 6, and the lower number wins.
    EXPECT_EQ(ResolveFontCommandWithEncoding("Ornaments", MakeEncoding(SYMBOL_CHARSET), 3,
                                             MakeEncoding(SYMBOL_CHARSET)),
              3);
    // With 3 read as a symbol font and 6 being one, no font of this name is left for the ANSI
    // encoding, hence -1.
    EXPECT_EQ(ResolveFontCommandWithEncoding("ORNAMENTS", MakeEncoding(ANSI_CHARSET), 3,
                                             MakeEncoding(SYMBOL_CHARSET)),
              -1);
    EXPECT_EQ(ResolveFontCommandWithEncoding("Ornaments", -1, 3, MakeEncoding(SYMBOL_CHARSET)), 6)
        << "without an encoding the highest font of the name, whatever its encoding";
    // Font0 finds number 0 although that font is stored under the name Cambrel, so this spelling
    // goes by number and not by the stored name.
    EXPECT_EQ(ResolveFontCommandWithEncoding("Font0", 7, 0, MakeEncoding(ANSI_CHARSET)), 0);
}

// The user and configuration folders are pointed at a temporary folder for each test, so a list
// file is read and replaced there and not among the real user's files.
class SymbolFontList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        std::string pattern = (fs::path(testing::TempDir()) / "stv_symbol_fonts_XXXXXX").string();
        // mkdtemp writes the folder's final name over the X characters in place, so it needs a
        // writable string, and root can be set only after it.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // Both paths are kept before Set overwrites them, as whole buffers, so TearDown can put
        // back every byte.
        std::memcpy(keptUser, UserDataFolderPath, sizeof keptUser);
        std::memcpy(keptConfig, ConfigFilesFolderPath, sizeof keptConfig);
        Set(UserDataFolderPath, root / "user");
        Set(ConfigFilesFolderPath, root / "user");
        fs::create_directories(root / "user");
        // The list is held in memory between calls. Clearing it makes the next name lookup read
        // the list file, which the test writes after this point.
        ClearSymbolFontList();
    }
    void TearDown() override
    {
        std::memcpy(UserDataFolderPath, keptUser, sizeof keptUser);
        std::memcpy(ConfigFilesFolderPath, keptConfig, sizeof keptConfig);
        ClearSymbolFontList();
        fs::remove_all(root);
    }
    static void Set(char* global, const fs::path& path)
    {
        std::memset(global, 0, kFolderPathSize);
        // The buffer was zeroed and one byte is held back, so the result is terminated even when a
        // long path is cut short.
        std::strncpy(global, path.string().c_str(), kFolderPathSize - 1);
    }
    fs::path ListFile() const { return fs::path(GetProgramFolderPath(17)) / "SymbolFonts.txt"; }

    fs::path root;
    char keptUser[kFolderPathSize] = {};
    char keptConfig[kFolderPathSize] = {};
};

TEST_F(SymbolFontList, TheUsersFileIsReadAndRestoringTheDefaultsReplacesIt)
{
    ASSERT_FALSE(GetProgramFolderPath(17).empty());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the first lookup. The spaces around the second name must be trimmed for it to match.
    std::ofstream(ListFile()) << "My Glyphs\n  Ornaments Pro \n";
    EXPECT_TRUE(IsSymbolFontName("my glyphs"));
    EXPECT_TRUE(IsSymbolFontName("Ornaments Pro"));
    // A default name is not found while the user's file exists, so that file stands in place of
    // the defaults and does not add to them.
    EXPECT_FALSE(IsSymbolFontName("Wingdings"));
    ASSERT_TRUE(DoRestoreDefaultSymbolFontsCommand());
    EXPECT_FALSE(IsSymbolFontName("My Glyphs"));
    EXPECT_TRUE(IsSymbolFontName("Wingdings"));
    EXPECT_TRUE(IsSymbolFontName("zapf dingbats"));
    // The lookups above show the list in memory; reading the file shows that the command also
    // rewrote it on disk.
    std::ifstream in(ListFile());
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "Symbol");
}

}  // namespace

}  // namespace font_table_upkeep_test
