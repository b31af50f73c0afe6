// Key names in their long and short forms, and the concert-pitch warning
// before printing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "../records/records_fixture.h"
#include "velmar/util/app_globals.h"
#include "velmar/settings/settings_access.h"
#include "velmar/db/record_access.h"
#include "velmar/entrydraw/concert_pitch_warning.h"
#include "velmar/records/key_spec.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winbase.h"

namespace key_names_test {

namespace {

// Checks the text of key names in both forms, then the setting behind the check made before
// printing. The name tests store any format records they need first, build a KeySpec from a key
// word and compare what it writes into a string; SetUp loads the resource library for them. The
// printing test uses no fixture and instead points the global ini path at a temporary file,
// putting it back at the end.
class KeyNames : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        records_fixture::HookedDocumentTest::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
    }
    static std::string Name(uint16_t code, bool shortForm)
    {
        Tutorix::CharString out;
        KeySpec(code).GetKeyName(out, shortForm);
        return std::string(out.GetText());
    }
};

}  // namespace

TEST_F(KeyNames, LongAndShortForms)
{
    struct Case {
        uint16_t code;
        const char* longName;
        const char* shortName;
    };
    // The low byte is a signed count of accidentals and 0x0100 marks minor: 0xFD is -3, so 0x00FD
    // is E-flat major and 0x01FD, with the same three flats, C minor.
    const Case cases[] = {
        {0x0000, "C major", "C"},
        {0x01FD, "C minor", "Cm"},        // three flats, minor
        {0x0006, "F-sharp major", "F#"},
        {0x00FE, "B-flat major", "Bb"},
        {0x00FD, "E-flat major", "Eb"},
        {0x0100, "A minor", "Am"},
        {0x0005, "B major", "B"},
        {0x0007, "C-sharp major", "C#"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Name(c.code, false), c.longName) << std::hex << c.code;
        EXPECT_EQ(Name(c.code, true), c.shortName) << std::hex << c.code;
    }
}

TEST_F(KeyNames, KeysOfOtherFormatsHaveNoModeWord)
{
    // Format 2: the major scale's own records, no mode word.
    const int16_t steps[6] = {12, 7, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kKeyFormatTag, 2, 0, steps));
    EXPECT_EQ(Name(MakeLinearKeyWord(2, 1), false), "G");
    EXPECT_EQ(Name(MakeLinearKeyWord(2, 1), true), "G");
}

TEST_F(KeyNames, ATonicWithoutALetterNamesNoKey)
{
    // A nine-step format whose tonic is step 5: a letter past G. Steps
    // from two below the octave on count from A again.
    const int16_t steps[6] = {12, 9, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kKeyFormatTag, 2, 0, steps));
    const int16_t tonics[6] = {5, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kToneCenterSharpsTag, 2, 0, tonics));
    // Both records must be stored before this line, since the tonic step is already expected in
    // the finished object.
    const KeySpec key(MakeLinearKeyWord(2, 0));
    ASSERT_EQ(key.tonicStep, 5);
    Tutorix::CharString out;
    key.GetKeyName(out, false);
    EXPECT_STREQ(out.GetText(), "unnamed key");
    Tutorix::CharString tonic;
    // Step 6 has no letter, so the call returns false yet still appends the fallback text. Step 7,
    // two below the octave of nine, is A again, and both calls add to the same string.
    EXPECT_FALSE(key.AppendTonicName(6, 0, tonic, true));
    EXPECT_TRUE(key.AppendTonicName(7, 1, tonic, true));
    EXPECT_STREQ(tonic.GetText(), "unnamed keyA#");
}

TEST(ConcertPitchWarning, PrintingGoesOnWithoutAWarningAndTheSettingIsStored)
{
    char path[256];
    // The process id keeps test runs going on at the same time from sharing a file.
    std::snprintf(path, sizeof path, "%s/stv_concert_pitch_%d.ini", ::testing::TempDir().c_str(), int(getpid()));
    std::remove(path);
    char saved[sizeof ProgramIniPath] = {};
    std::memcpy(saved, ProgramIniPath, sizeof saved);
    // Strictly less leaves room for the terminating zero copied next. A failure here returns
    // before the global path has changed, so nothing needs restoring.
    ASSERT_LT(std::strlen(path), sizeof ProgramIniPath);
    std::memcpy(ProgramIniPath, path, std::strlen(path) + 1);

    EXPECT_FALSE(IsPrePrintCheckEnabled());
    EXPECT_TRUE(RunPrePrintCheck(nullptr));
    SetPrePrintCheckEnabled(false);
    char value[8] = {};
    // Read from the file itself rather than through the getter, which shows that the setter really
    // wrote it.
    GetPrivateProfileStringA("Settings", "DisplayConcertPitchWarning", "", value, sizeof value, path);
    EXPECT_STREQ(value, "0");
    SetPrePrintCheckEnabled(true);
    GetPrivateProfileStringA("Settings", "DisplayConcertPitchWarning", "", value, sizeof value, path);
    EXPECT_STREQ(value, "1");

    // After the path is replaced only EXPECT checks follow, which do not leave the test on
    // failure, so this restore is still reached.
    std::memcpy(ProgramIniPath, saved, sizeof saved);
    std::remove(path);
}

}  // namespace key_names_test
