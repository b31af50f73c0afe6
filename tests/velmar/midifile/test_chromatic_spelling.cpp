// The spelling table of mode 3, the mode and remember switches that forget
// remembered spellings, and the transcription following the table.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/chromatic_spelling.h"
#include "velmar/entry/key_table.h"

namespace {

// Checks the table that decides whether a chromatic note is spelled raised or lowered, the memory
// of earlier spellings, and a transcription run that reads the table. The tests change one shared
// settings object through the setters or directly, and the fixture puts a fresh one back after
// each. Keys are looked up by their distance from the tonic, in a row chosen by the key's mode.
constexpr uint16_t kCMajor = 0x0000;
constexpr uint16_t kDMajor = 0x0002;  // two sharps, tonic D (62)
constexpr uint16_t kAMinor = 0x0100;
constexpr uint32_t kNoteEntry = 0x40000000u;

class ChromaticSpelling : public ::testing::Test {
protected:
    // The user table is part of these settings too, so a table loaded by one test does not reach
    // the next.
    void TearDown() override { GetSpellingSettings() = SpellingSettings(); }
};

}  // namespace

TEST_F(ChromaticSpelling, TheInitialTableLowersTheMajorAndMinorClassesItNames)
{
    EXPECT_EQ(GetSpellingMode(), 3);
    const KeySpec cMajor(kCMajor);
    const KeySpec dMajor(kDMajor);
    const KeySpec aMinor(kAMinor);
    struct Case {
        const KeySpec* key;
        int32_t midiKey;
        // 1 for lowered, 0 for not. The class counts from the tonic: 68 is 8 above C and lowered
        // in C major, but 68 - 62 = 6 above D and not lowered in D major.
        int32_t lowered;
    } const cases[] = {
        {&cMajor, 61, 1}, {&cMajor, 66, 0}, {&cMajor, 63, 1}, {&cMajor, 68, 1}, {&cMajor, 70, 1},
        {&cMajor, 49, 1}, {&cMajor, 6, 0},  {&dMajor, 63, 1}, {&dMajor, 68, 0}, {&aMinor, 70, 1},
        {&aMinor, 61, 0}, {&aMinor, 58, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookUpTableSpelling(c.midiKey, *c.key), c.lowered) << c.midiKey;
    EXPECT_EQ(GetKeyModeRow(cMajor), 0);
    EXPECT_EQ(GetKeyModeRow(aMinor), 1);
}

TEST_F(ChromaticSpelling, AModeOrSwitchChangeForgetsTheRememberedSpellings)
{
    const KeySpec key(kCMajor);
    EXPECT_EQ(GetRememberedSpelling(61, key), 0);
    RememberSpelling(3, 61, key);
    EXPECT_EQ(GetRememberedSpelling(61, key), 0) << "nothing is kept while the switch is off";
    SetRememberSpellings(true);
    RememberSpelling(3, 61, key);
    RememberSpelling(2, 66, key);
    // 73 is an octave above 61 and shares its class, so it finds the same spelling.
    EXPECT_EQ(GetRememberedSpelling(73, key), 3);
    SetSpellingMode(3);
    EXPECT_EQ(GetRememberedSpelling(61, key), 3) << "the same mode keeps them";
    SetSpellingMode(0);
    EXPECT_EQ(GetRememberedSpelling(61, key), 0);
    EXPECT_EQ(GetRememberedSpelling(66, key), 0);
    RememberSpelling(2, 66, key);
    // Switching on what is already on forgets nothing; only the off and on again below does.
    SetRememberSpellings(true);
    EXPECT_EQ(GetRememberedSpelling(66, key), 2);
    SetRememberSpellings(false);
    SetRememberSpellings(true);
    EXPECT_EQ(GetRememberedSpelling(66, key), 0);
}

TEST_F(ChromaticSpelling, TheTableCopiesAndLoadsRowByRow)
{
    // A null target copies nothing and just tells the size: 3 rows of 12 classes.
    EXPECT_EQ(CopySpellingTable(nullptr), 36);
    uint8_t table[36] = {};
    EXPECT_EQ(CopySpellingTable(table), 36);
    EXPECT_EQ(table[1], 1);
    EXPECT_EQ(table[12 + 1], 1);
    EXPECT_EQ(table[12 + 3], 0);
    uint8_t loaded[40];
    std::memset(loaded, 1, sizeof loaded);
    LoadSpellingTable(loaded, 14);  // row 0 and the first two classes of row 1
    CopySpellingTable(table);
    EXPECT_EQ(table[6], 1);
    EXPECT_EQ(table[13], 1);
    EXPECT_EQ(table[14], 0) << "a byte past the count stays";
    // The count exceeds the table's 36 bytes; the last one, index 35, is still loaded.
    LoadSpellingTable(loaded, 40);
    CopySpellingTable(table);
    EXPECT_EQ(table[35], 1);
    const KeySpec key(kCMajor);
    EXPECT_EQ(LookUpTableSpelling(66, key), 1);
}

TEST_F(ChromaticSpelling, AnOctaveSizeOfZeroIsTakenAsTwelve)
{
    KeySpec key(kCMajor);
    const int16_t steps = key.chromaticSteps;
    key.chromaticSteps = 0;
    EXPECT_EQ(SpellingClassOf(61, key), 1);
    // A negative key still gives a class from 0 to 11: -11 + 12 = 1.
    EXPECT_EQ(SpellingClassOf(-11, key), 1);
    key.chromaticSteps = -5;
    EXPECT_EQ(SpellingClassOf(70, key), 10);
    key.chromaticSteps = steps;
}

TEST_F(ChromaticSpelling, TranscriptionInModeThreeFollowsTheTable)
{
    const KeySpec key(kCMajor);
    LTGRAF frame;
    TENTRY entry;
    entry.flags = kEntryValid | kNoteEntry;
    entry.notatedDuration = 1024;
    entry.SetNoteCount(1);
    entry.notes[0] = {uint16_t(66), kNoteInUse};
    frame.AppendEntryCopy(entry);
    ApplyKeyTableToEntries(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &key);
    EXPECT_EQ(frame.GetEntry(0)->notes[0].noteWord & kSpellFixedBits, kSpellSharp);
    GetSpellingSettings().userTable[0][6] = 1;
    // Clears the first run's sharp, so that the flat below can come only from the changed table.
    frame.GetEntry(0)->notes[0].noteWord &= ~kSpellFixedBits;
    ApplyKeyTableToEntries(frame, 0, frame.GetEntryCount(), 0, INT_MAX, &key);
    EXPECT_EQ(frame.GetEntry(0)->notes[0].noteWord & kSpellFixedBits, kSpellFlat);
}
