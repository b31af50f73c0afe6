// The program's preferences in the settings file: the options array with its
// stored count, the MIDI-thru table, the spelling tables and the colours.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stv/options/program_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/parts/new_part_preferences.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/format_measurement.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/util/pitch_name.h"
#include "win32/winbase.h"

namespace program_options_test {
namespace {

namespace fs = std::filesystem;

// Puts the live state that the settings file feeds back to known values. Besides the fixture,
// tests call it between a save and a load: whatever differs from these values afterwards must have
// come from the file.
void ResetLiveOptions()
{
    ResetProgramOptions();
    ResetChromaticSpelling();
    // Identity: channel i sends to channel i. Tests recognise an entry that was reset, and not
    // read, by this value.
    for (int16_t i = 0; i < kThruChannelCount; ++i)
        SetThruChannelTableEntry(i, uint8_t(i));
    SetThruChannelMode(kThruOff);
    SetThruFixedChannel(0);
    AutoSaveOn = false;
    AutoSaveIntervalSeconds = 600;
    AutoSaveTimerRunning = false;
    GetFirstItemSelectionFlags()->SetDefaults();
    ResetNewPartPreferences();
}

// Every test starts with no settings file and with the live options reset. The path is redirected
// before the reset and restored before the one in TearDown.
class ProgramOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("stv_program_options_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        ini_ = folder_ / "Vistel.ini";
        // Removing a file that is not there is no error, so this works on the first run as well.
        fs::remove(ini_);
        std::snprintf(savedIni_, sizeof savedIni_, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini_.string().c_str());
        ResetLiveOptions();
    }
    void TearDown() override
    {
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", savedIni_);
        ResetLiveOptions();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so the text is on disk before the next call reads it.
    void WriteIni(const std::string& text) { std::ofstream(ini_) << text; }
    std::string IniText() const
    {
        std::ifstream in(ini_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Reads one key through the profile API. The default text "<missing>" tells an absent key from
    // one that is present but empty.
    std::string Value(const char* section, const char* key) const
    {
        char buffer[256] = {};
        GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, ProgramIniPath);
        return buffer;
    }
    // A line of ten values, all `v`.
    static std::string Ten(int v)
    {
        std::string line;
        for (int i = 0; i < 10; ++i) {
            // The space goes before each value but the first, so Ten(5) has nine spaces and none
            // at the end.
            if (i)
                line += ' ';
            line += std::to_string(v);
        }
        return line;
    }
    // The "MIDIEcho" keys with every thru entry sending to channel 5.
    static std::string ThruAllToFive()
    {
        std::string text = "[MIDI]\n";
        // Thirteen keys, 0 to 120, hold 130 values, two more than the 128 entries of the table.
        for (int start = 0; start < 130; start += 10)
            text += "MIDIEcho" + std::to_string(start) + "=" + Ten(5) + "\n";
        return text;
    }

    fs::path folder_;
    fs::path ini_;
    char savedIni_[260] = {};
};

// A file without MaxProgOpts counts as holding 199 entries and as older than the full thru table.
// So entry 250 is passed over although its line is there, and thru entries from 64 on become their
// own number although the file says 5.
TEST_F(ProgramOptions, WithoutAStoredCountOnlyTheFirst199EntriesAreReadAndTheUpperThruHalfIsIdentity)
{
    // A value the file does not hold: had the load read g250 this would become 9, and had it
    // cleared the entry, 0.
    SetProgramOptionValue(250, 77);
    WriteIni("[Program Options]\ng0=" + Ten(1) + "\ng250=" + Ten(9) + "\n" + ThruAllToFive());
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_EQ(GetProgramOptionValue(0), 1);
    EXPECT_EQ(GetProgramOptionValue(250), 77);  // beyond the stored count: its default
    EXPECT_EQ(GetThruChannelTableEntry(0), 5);
    EXPECT_EQ(GetThruChannelTableEntry(63), 5);
    EXPECT_EQ(GetThruChannelTableEntry(64), 64);
    EXPECT_EQ(GetThruChannelTableEntry(127), 127);
}

TEST_F(ProgramOptions, AStoredCountBelow422ResetsTheUpperThruHalfAndFrom422OnKeepsIt)
{
    struct Case {
        int stored;
        bool optionKeys;
        int entry100;
    };
    // The limit lies between 421 and 422. The third case shows that the count alone does not reset
    // the upper half: with no option line in the file, entry 100 keeps the 5 it was given even at
    // 421.
    for (const Case& c : {Case{421, true, 100}, Case{422, true, 5}, Case{421, false, 5}, Case{460, true, 5}}) {
        ResetLiveOptions();
        WriteIni("[Program Options]\nMaxProgOpts=" + std::to_string(c.stored) + "\n" +
                 (c.optionKeys ? "g0=" + Ten(0) + "\n" : std::string()) + ThruAllToFive());
        ASSERT_TRUE(LoadProgramOptions());
        EXPECT_EQ(GetThruChannelTableEntry(100), c.entry100) << "stored count " << c.stored;
        // Entry 10 lies in the lower half, which keeps the file's value in all four cases.
        EXPECT_EQ(GetThruChannelTableEntry(10), 5) << "stored count " << c.stored;
    }
}

TEST_F(ProgramOptions, AShortLineChangesOnlyTheValuesItHolds)
{
    // Gives entries 10 to 19 the values 50 to 59, so an entry the short line leaves alone can be
    // told from one set to 0 or to its neighbour's value.
    for (int i = 10; i < 20; ++i)
        SetProgramOptionValue(i, 40 + i);
    WriteIni("[Program Options]\nMaxProgOpts=460\ng10=7 8 9\n");
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_EQ(GetProgramOptionValue(10), 7);
    EXPECT_EQ(GetProgramOptionValue(11), 1);  // a flag: any value other than 0 is on
    EXPECT_EQ(GetProgramOptionValue(12), 9);
    for (int i = 13; i < 20; ++i)
        EXPECT_EQ(GetProgramOptionValue(i), 40 + i) << i;
}

TEST_F(ProgramOptions, AnAutoSaveIntervalBelowAMinuteLoadsAsSixtySeconds)
{
    // The array is filled with the current options first and then changed in a few places, so that
    // handing it back leaves the other entries as they were.
    std::vector<int32_t> values(470, 0);
    GetProgramOptionsArray(values.data());
    values[192] = 1;
    // Entry 192 switches auto-save and entry 194 holds its interval in seconds. 30 is raised to
    // 60, and with auto-save on the load also starts the timer.
    values[194] = 30;
    SetProgramOptionsFromArray(values.data());
    EXPECT_TRUE(AutoSaveOn);
    EXPECT_EQ(AutoSaveIntervalSeconds, 60);
    EXPECT_TRUE(AutoSaveTimerRunning);
    values[192] = 0;
    // The interval is taken over even while auto-save is off, so turning it on later uses 900
    // seconds.
    values[194] = 900;
    SetProgramOptionsFromArray(values.data());
    EXPECT_FALSE(AutoSaveOn);
    EXPECT_FALSE(AutoSaveTimerRunning);
    EXPECT_EQ(AutoSaveIntervalSeconds, 900);
}

// Values do not all pass through the array unchanged. Some entries are narrowed, inverted,
// replaced or dropped on reading, so a test or caller must not expect to get back exactly what it
// put in.
TEST_F(ProgramOptions, EntryRulesOnReading)
{
    std::vector<int32_t> values(470, 0);
    GetProgramOptionsArray(values.data());
    // Recording is turned off first so that the check at the end can see the read turn it on.
    // Entry 86 comes back as 2 although the array held 0.
    UndoRecordingState = kUndoRecordingOff;
    values[86] = 0;
    values[196] = 0;     // inverted: reads back as on
    values[13] = 0x12345;  // a 16-bit value keeps its low 16 bits
    values[45] = 0x1FF;    // a byte keeps its low 8 bits
    values[120] = 99;      // reserved
    values[209] = 5;       // written, never read back
    values[189] = 1;       // always cleared on reading
    SetProgramOptionsFromArray(values.data());
    EXPECT_EQ(GetProgramOptionValue(86), 2);
    EXPECT_EQ(GetProgramOptionValue(196), 1);
    EXPECT_EQ(GetProgramOptionValue(13), 0x2345);
    EXPECT_EQ(GetProgramOptionValue(45), 0xFF);
    EXPECT_EQ(GetProgramOptionValue(120), 0);
    EXPECT_EQ(GetProgramOptionValue(209), 0);
    EXPECT_EQ(GetProgramOptionValue(189), 0);
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOn);

    // And on writing: 196 inverted back, reserved entries 0.
    SetProgramOptionValue(120, 42);
    // Filled with -7 so that a 0 in a reserved entry proves it was written and not skipped. That
    // holds up to entry 465, beyond the stored count of 460.
    std::vector<int32_t> written(470, -7);
    GetProgramOptionsArray(written.data());
    EXPECT_EQ(written[196], 0);
    EXPECT_EQ(written[120], 0);
    EXPECT_EQ(written[465], 0);
}

// SavePrefs=0 in the file makes an ordinary save return false before it writes an option. Passing
// true overrides that and writes the options, the spelling tables, the colours and the thru table.
TEST_F(ProgramOptions, SavePrefsOffWritesNothingUnlessForced)
{
    WriteIni("[Program Options]\nSavePrefs=0\n");
    EXPECT_FALSE(SaveProgramOptions(false));
    EXPECT_EQ(Value("Program Options", "g0"), "<missing>");
    EXPECT_TRUE(SaveProgramOptions(true));
    EXPECT_NE(Value("Program Options", "g0"), "<missing>");
    EXPECT_EQ(Value("Program Options", "MaxProgOpts"), "460");
    // Lines hold ten entries, so the last key, g460, covers 460 to 469 although the stored count
    // is 460. There is no g470.
    EXPECT_NE(Value("Program Options", "g460"), "<missing>");
    EXPECT_EQ(Value("Program Options", "g470"), "<missing>");
    EXPECT_EQ(Value("Chromatic Spelling Tables", "ChromCount"), "36");
    EXPECT_NE(Value("Chromatic Spelling Tables", "g30"), "<missing>");
    EXPECT_NE(Value("Colors", "UseColor"), "<missing>");
    EXPECT_NE(Value("Colors", "c1"), "<missing>");
    // The table ends at entry 127, the eighth value of this key; the last two places are filled
    // with 0.
    EXPECT_EQ(Value("MIDI", "MIDIEcho120"), "120 121 122 123 124 125 126 127 0 0");
}

TEST_F(ProgramOptions, IntegerArraysGoTenToAKeyAndAShortCountStillWritesAFullLastKey)
{
    int32_t values[20] = {};
    for (int i = 0; i < 20; ++i)
        values[i] = i - 5;
    // The writer goes by whole keys: a count of 12 makes two keys and takes values[0] to
    // values[19], as the 14 at the end of g10 shows. The source array must therefore reach to the
    // next multiple of ten.
    ASSERT_TRUE(WriteIntArraySetting(values, 12, kSettingsSectionProgramOptions, "g%d"));
    EXPECT_EQ(Value("Program Options", "g0"), "-5 -4 -3 -2 -1 0 1 2 3 4");
    EXPECT_EQ(Value("Program Options", "g10"), "5 6 7 8 9 10 11 12 13 14");
    int32_t back[20] = {};
    // Reading does stop at the count. values[12] was 7 and stands in the file, but back[12] stays
    // 0.
    EXPECT_TRUE(ReadIntArraySetting(back, 20, kSettingsSectionProgramOptions, "g%d", 12));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(back[i], values[i]);
    EXPECT_EQ(back[12], 0);  // limited by the count
    // No g key was written in the MIDI section, and a read that finds no key returns false.
    EXPECT_FALSE(ReadIntArraySetting(back, 20, kSettingsSectionMIDI, "g%d", 20));
    // A line with letters sets only what comes before them.
    WriteIni("[Program Options]\ng0=3 4 x 6\n");
    // Filled with 9 to show which places the read touched. Reading stops at the x, so the 6 after
    // it is not taken either.
    int32_t partial[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(ReadIntArraySetting(partial, 10, kSettingsSectionProgramOptions, "g%d", 10));
    EXPECT_EQ(partial[0], 3);
    EXPECT_EQ(partial[1], 4);
    EXPECT_EQ(partial[2], 9);
    EXPECT_EQ(partial[3], 9);
}

TEST_F(ProgramOptions, ASecondStartReadsBackEveryOptionTheThruTableAndTheSpellingTables)
{
    // The values run 0, 1, 2, 0 and so on, so an entry read from its neighbour's place would show
    // up. The larger values below are set after this loop because it would overwrite them.
    for (int i = 0; i < 470; ++i)
        SetProgramOptionValue(i, (i * 7) % 3);
    SetProgramOptionValue(250, 123456);
    SetProgramOptionValue(13, -300);
    showDefaultGroupNames = true;
    // At least 60, so the lower limit on loading does not change it.
    AutoSaveIntervalSeconds = 240;
    for (int16_t i = 0; i < kThruChannelCount; ++i)
        SetThruChannelTableEntry(i, uint8_t((i * 3) % 16));
    // The table entries above stay within 0 to 15 and differ from the identity that the reset puts
    // back from entry 1 on, so a table that was not loaded would fail.
    SetThruChannelMode(kThruFixedChannel);
    SetThruFixedChannel(9);
    uint8_t flags[kChromaticSpellingFlagCount] = {};
    for (int i = 0; i < kChromaticSpellingFlagCount; ++i)
        flags[i] = uint8_t(i % 5 == 0);
    SetChromaticSpellingFlags(flags);
    SetChromaticSpellingMode(2);

    // Taken before the save and compared with the array after the load. The reset in between keeps
    // the live values from passing for loaded ones.
    std::vector<int32_t> before(470, 0);
    GetProgramOptionsArray(before.data());
    ASSERT_TRUE(SaveProgramOptions(false));
    ResetLiveOptions();
    ASSERT_TRUE(LoadProgramOptions());

    std::vector<int32_t> after(470, 0);
    GetProgramOptionsArray(after.data());
    // Stops at the stored count of 460. Entry 189 is cleared on reading and 209 is never read
    // back, so they cannot match; the other numbers listed are left out of the comparison too.
    for (int i = 0; i < 460; ++i)
        if (i != 163 && i != 189 && i != 209 && i != 247 && i != 248 && i != 251 && i != 296 && i != 366 &&
            i != 445 && i != 453 && i != 456 && i != 458 && i != 459) {
            EXPECT_EQ(after[size_t(i)], before[size_t(i)]) << "entry " << i;
        }
    EXPECT_TRUE(showDefaultGroupNames);
    EXPECT_EQ(GetProgramOptionValue(250), 123456);
    EXPECT_EQ(GetProgramOptionValue(13), -300);
    for (int16_t i = 0; i < kThruChannelCount; ++i)
        EXPECT_EQ(GetThruChannelTableEntry(i), (i * 3) % 16) << i;
    EXPECT_EQ(GetThruChannelMode(), kThruFixedChannel);
    EXPECT_EQ(GetThruFixedChannel(), 9);
    uint8_t read[kChromaticSpellingFlagCount] = {};
    GetChromaticSpellingFlags(read);
    for (int i = 0; i < kChromaticSpellingFlagCount; ++i)
        EXPECT_EQ(read[i], flags[i]) << i;
    EXPECT_EQ(GetChromaticSpellingMode(), 2);
}

TEST_F(ProgramOptions, TheMeasurementUnitIsKeptInEntry162AndAnUnknownCodeKeepsTheCurrentUnit)
{
    // The unit is live state that outlasts the test, so it is kept here and put back at the end.
    const MeasurementUnit saved = GetMeasurementUnit();
    SetMeasurementUnit(kUnitCentimetres);
    ASSERT_TRUE(SaveProgramOptions(false));
    // Set to another unit after the save, so that centimetres can only come back from the file.
    SetMeasurementUnit(kUnitInches);
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_EQ(GetMeasurementUnit(), kUnitCentimetres);
    EXPECT_EQ(GetProgramOptionValue(162), int32_t(kUnitCentimetres));

    std::vector<int32_t> array(470, 0);
    GetProgramOptionsArray(array.data());
    // 0, 8 and -1 are not codes of a unit. Points is set anew for each of them, so the check shows
    // that the load left the current unit alone.
    for (int32_t code : {0, 8, -1}) {
        array[162] = code;
        SetMeasurementUnit(kUnitPoints);
        SetProgramOptionsFromArray(array.data());
        EXPECT_EQ(GetMeasurementUnit(), kUnitPoints) << code;
    }
    SetMeasurementUnit(saved);
}

// Entry 210 holds whether names are shown and entry 211 the octave offset in semitones. The test
// takes both through the array, the file and values that no setter would accept.
TEST_F(ProgramOptions, PitchNameOptionsAreSavedAndLoadedInEntries210And211)
{
    // A new installation shows names with middle C as C4.
    EXPECT_EQ(GetShowPitchNames(), 1);
    EXPECT_EQ(GetMiddleCOctaveOffset(), 0);

    SetShowPitchNames(0);
    SetMiddleCOctaveOffset(-12);
    std::vector<int32_t> array(470, 0);
    GetProgramOptionsArray(array.data());
    EXPECT_EQ(array[kOptionShowPitchNames], 0);
    EXPECT_EQ(array[kOptionMiddleCOctaveOffset], -12);

    ASSERT_TRUE(SaveProgramOptions(true));
    ResetLiveOptions();
    EXPECT_EQ(GetShowPitchNames(), 1);
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_EQ(GetShowPitchNames(), 0);
    EXPECT_EQ(GetMiddleCOctaveOffset(), -12);
    char name[16] = {};
    // With an offset of -12, pitch 60 is named an octave lower, C3 in place of C4, and the parser
    // applies the same offset the other way round.
    FormatPitchName(60, name, int32_t(sizeof name), true);
    EXPECT_STREQ(name, "C3");
    EXPECT_EQ(ParsePitchName("C3"), 60);

    // Values a person typed into the settings file follow the setters' rules.
    const struct {
        int32_t show;
        int32_t offset;
        int16_t showRead;
        int16_t offsetRead;
    } cases[] = {{1, 12, 1, 12}, {2, 7, 0, 0}, {-1, -12, 0, -12}, {0, 24, 0, 0}, {1, 0, 1, 0}};
    // Of the values tried, only 1 turns the names on: 2 and -1 both read as 0. The offset accepts
    // -12, 0 and 12; 7 and 24 become 0 and are not moved to the nearest octave.
    for (const auto& c : cases) {
        array[kOptionShowPitchNames] = c.show;
        array[kOptionMiddleCOctaveOffset] = c.offset;
        SetProgramOptionsFromArray(array.data());
        EXPECT_EQ(GetShowPitchNames(), c.showRead) << c.show;
        EXPECT_EQ(GetMiddleCOctaveOffset(), c.offsetRead) << c.offset;
        // The option entry reports the corrected offset, not the number that stood in the array.
        EXPECT_EQ(GetProgramOptionValue(kOptionMiddleCOctaveOffset), c.offsetRead) << c.offset;
    }

    // And through the file's own line for entries 210 to 219.
    ResetLiveOptions();
    // The key's number is that of its first value, so the 0 goes to entry 210 and the 12 to entry
    // 211. With 12 the name C5 then means pitch 60.
    WriteIni("[Program Options]\nMaxProgOpts=460\ng210=0 12 1 1 1 1 1 1 1 1\n");
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_EQ(GetShowPitchNames(), 0);
    EXPECT_EQ(GetMiddleCOctaveOffset(), 12);
    EXPECT_EQ(ParsePitchName("C5"), 60);
}

// How new linked parts are laid out lasts from one start to the next, in
// entries 425 to 430; a settings file written before them keeps the
// defaults.
TEST_F(ProgramOptions, TheNewPartPreferencesAreSavedAndLoadedInEntries425To430)
{
    // The values differ from those the checks after a reset expect, such as rests on, spacing
    // method 1 and 4 measures, so a load that did nothing would be noticed.
    SetNewPartMultiMeasureRests(false);
    SetNewPartFitMeasures(true);
    SetNewPartCountRestAsOne(false);
    SetNewPartSpaceSystems(false);
    SetNewPartSpacingMethod(3);
    SetNewPartMeasuresPerSystem(6);
    std::vector<int32_t> array(470, 0);
    GetProgramOptionsArray(array.data());
    // Entries 425 to 430 follow the order of the setters above: four switches, then the spacing
    // method and the measures per system.
    EXPECT_EQ(std::vector<int32_t>(array.begin() + 425, array.begin() + 431),
              (std::vector<int32_t>{0, 1, 0, 0, 3, 6}));

    ASSERT_TRUE(SaveProgramOptions(true));
    ResetLiveOptions();
    EXPECT_TRUE(GetNewPartMultiMeasureRests());
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_FALSE(GetNewPartMultiMeasureRests());
    EXPECT_TRUE(GetNewPartFitMeasures());
    EXPECT_FALSE(GetNewPartCountRestAsOne());
    EXPECT_FALSE(GetNewPartSpaceSystems());
    EXPECT_EQ(GetNewPartSpacingMethod(), 3);
    EXPECT_EQ(GetNewPartMeasuresPerSystem(), 6);

    ResetLiveOptions();
    // The g420 line would turn the rests off, but a stored count of 199 ends the reading long
    // before entry 425.
    WriteIni("[Program Options]\nMaxProgOpts=199\ng420=0 0 0 0 0 0 0 0 0 0\n");
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_TRUE(GetNewPartMultiMeasureRests()) << "entries past the stored count keep their defaults";
    EXPECT_EQ(GetNewPartSpacingMethod(), 1);
    EXPECT_EQ(GetNewPartMeasuresPerSystem(), 4);

    // Values no dialog offers keep the current ones.
    ResetLiveOptions();
    // Entry 429 is the tenth value of g420, a spacing method of 7; entry 430 is the first of g430,
    // 0 measures per system. Both are refused and the current 1 and 4 stay.
    WriteIni("[Program Options]\nMaxProgOpts=460\ng420=0 0 0 0 0 1 1 1 1 7\ng430=0 0 0 0 0 0 0 0 0 0\n");
    ASSERT_TRUE(LoadProgramOptions());
    EXPECT_EQ(GetNewPartSpacingMethod(), 1);
    EXPECT_EQ(GetNewPartMeasuresPerSystem(), 4);
}

TEST_F(ProgramOptions, EntryOneKeepsItsRecordTagInTheOldTwoCharacterNumbering)
{
    // The header's other tag 157 is "HE"; tags without a code are kept as none.
    const int32_t heCode = ('H' << 8) | 'E';
    // The old code packs two letters into one number, the first in the high byte: H is 0x48 and E
    // is 0x45, which gives 0x4845.
    ASSERT_EQ(NewOtherTagToOld(157), heCode);
    struct Case {
        int32_t tag;
        int32_t stored;
    };
    // 0, 1001 and 5000 have no old code, so they are stored as 0 and read back as no tag. The real
    // tags must survive the way there and back.
    for (const Case& c : {Case{157, heCode}, Case{1, NewOtherTagToOld(1)}, Case{0, 0}, Case{1001, 0}, Case{5000, 0}}) {
        SetProgramOptionValue(1, c.tag);
        std::vector<int32_t> array(470, 0);
        GetProgramOptionsArray(array.data());
        EXPECT_EQ(array[1], c.stored) << c.tag;
        // Puts another tag in place before reading, so a read that left the entry untouched would
        // not pass.
        SetProgramOptionValue(1, 77);
        SetProgramOptionsFromArray(array.data());
        EXPECT_EQ(GetProgramOptionValue(1), c.stored != 0 ? c.tag : 0) << c.tag;
    }
    // A code that is in neither table reads as no tag.
    std::vector<int32_t> array(470, 0);
    GetProgramOptionsArray(array.data());
    array[1] = ('z' << 8) | 'z';
    SetProgramOptionsFromArray(array.data());
    EXPECT_EQ(GetProgramOptionValue(1), 0);
}

// Cached spellings belong to one mode. Setting the mode already in force keeps the 12 noted ones,
// while a change to another mode drops the count to 0.
TEST_F(ProgramOptions, ChangingTheSpellingModeEmptiesItsCache)
{
    NoteChromaticSpellingCached(12);
    SetChromaticSpellingMode(0);
    EXPECT_EQ(ChromaticSpellingCacheCount(), 12);
    SetChromaticSpellingMode(1);
    EXPECT_EQ(ChromaticSpellingCacheCount(), 0);
}

// The setters return the value from before the call, not success: SetConfirmConversion(true)
// answers false because the preference was off.
TEST_F(ProgramOptions, DocumentOpeningPreferences)
{
    EXPECT_FALSE(GetConfirmConversion());
    EXPECT_FALSE(SetConfirmConversion(true));
    EXPECT_TRUE(GetConfirmConversion());
    EXPECT_TRUE(GetOpenTemplatesAsUntitled());
    EXPECT_TRUE(SetOpenTemplatesAsUntitled(false));
    EXPECT_FALSE(GetOpenTemplatesAsUntitled());
    EXPECT_FALSE(SetOpenOlderDocsAsUntitled(true));
    EXPECT_EQ(Value("Settings", "OpenOlderDocsAsUntitled"), "1");
    // The key in the file is already 1, but this getter still answers false. Code that needs the
    // new value must ask for the stored key, as the open page's test does.
    EXPECT_FALSE(GetOpenOlderDocsAsUntitled());
}

}  // namespace
}  // namespace program_options_test
