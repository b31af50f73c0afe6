// The practice-file settings are read back as they were stored; a missing or
// short words record resets them, and a cleared text stays cleared.
#include <gtest/gtest.h>

#include <cstring>

#include "../../velmar/db/record_access_document.h"
#include "velmar/playback/practice_settings.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"

namespace practice_settings_test {

namespace {

class PracticeSettingsTest : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

}  // namespace

TEST_F(PracticeSettingsTest, AMissingRecordResetsAndAnswersFalse)
{
    TXPSettings settings;
    // The fields start with values other than the reset ones, so a Load that merely left them
    // alone would fail the checks below.
    settings.words.SoloStaff = 4;
    settings.words.reserved3 = 9;
    settings.Title = "kept?";
    const int16_t staff = 3;
    settings.Append(1, &staff);
    // Answering false does not mean the object is untouched: the staff list and the title are
    // emptied and the words reset, apart from the reserved one.
    EXPECT_FALSE(settings.Load());
    EXPECT_EQ(settings.GetCount(), 0);
    EXPECT_EQ(settings.words.StoredStaffCount, 0);
    EXPECT_EQ(settings.words.SoloStaff, -1);
    EXPECT_EQ(settings.words.SoloInstrument, -1);
    EXPECT_EQ(settings.words.SoloOption, 1);
    EXPECT_EQ(settings.words.AssessMode, 1);
    EXPECT_EQ(settings.words.reserved3, 9) << "the reserved words keep their values";
    EXPECT_TRUE(settings.Title.IsEmpty());
}

TEST_F(PracticeSettingsTest, SavedSettingsLoadBackWithTheirStavesAndTexts)
{
    // StoredStaffCount is not set here; the 3 found after loading comes from the length of the
    // staff list at the time of saving.
    TXPSettings settings;
    for (int16_t staff : {int16_t(2), int16_t(5), int16_t(7)})
        settings.Append(1, &staff);
    settings.words.SoloMode = 1;
    settings.words.ChosenPart = 3;
    settings.InstrumentLabel = "Flute:12";
    settings.Title = "Evening";
    settings.Composer = "A. Writer";
    settings.Copyright = "";
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(OtherRecordExists(kPracticeSettingsTag, 6, 0)) << "an empty text stores nothing";

    // A second object is loaded, so the values have to come from the stored records and not from
    // what the first one still holds.
    TXPSettings loaded;
    ASSERT_TRUE(loaded.Load());
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.GetItems()[1], 5);
    EXPECT_EQ(loaded.words.StoredStaffCount, 3);
    EXPECT_EQ(loaded.words.SoloMode, 1);
    EXPECT_EQ(loaded.words.ChosenPart, 3);
    EXPECT_STREQ(loaded.InstrumentLabel.GetText(), "Flute:12");
    EXPECT_STREQ(loaded.Title.GetText(), "Evening");
    EXPECT_STREQ(loaded.Composer.GetText(), "A. Writer");
    EXPECT_TRUE(loaded.Copyright.IsEmpty());
}

TEST_F(PracticeSettingsTest, AClearedTextDoesNotComeBack)
{
    TXPSettings settings;
    settings.Title = "Old title";
    settings.Composer = "Old composer";
    ASSERT_TRUE(settings.Save());
    // Since an empty text stores nothing, the second Save has to take away the title record of the
    // first one. Were it left in place, Load would bring "Old title" back.
    settings.Title = "";
    ASSERT_TRUE(settings.Save());
    TXPSettings loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.Title.IsEmpty());
    EXPECT_STREQ(loaded.Composer.GetText(), "Old composer");
}

TEST_F(PracticeSettingsTest, AStaffListShorterThanItsCountIsDropped)
{
    // Cmper 1 holds the words and cmper 2 the staff list. An incident holds six words, so eight
    // staves take 16 bytes, more than the 12 of one incident.
    TXPSettings::Words words;
    // Eight staves need two incidents; only one is there.
    words.StoredStaffCount = 8;
    words.SoloMode = 1;
    ASSERT_GT(SaveOtherArrayData(kPracticeSettingsTag, 1, 0, &words, int32_t(sizeof words), true), 0);
    const int16_t two[2] = {1, 2};
    ASSERT_GT(SaveOtherArrayData(kPracticeSettingsTag, 2, 0, two, int32_t(sizeof two), true), 0);
    TXPSettings loaded;
    // The words record is whole, so Load succeeds and keeps SoloMode. Just the list is dropped,
    // and the count goes to 0 with it so that the two still agree.
    EXPECT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetCount(), 0);
    EXPECT_EQ(loaded.words.StoredStaffCount, 0);
    EXPECT_EQ(loaded.words.SoloMode, 1);
}

TEST_F(PracticeSettingsTest, AShortWordsRecordResets)
{
    // Six words fill a single incident, which is less than the words record needs. The 4s differ
    // from the reset values, so a partial copy would be noticed.
    const int16_t six[6] = {0, 4, 4, 4, 1, 1};
    ASSERT_GE(CreateOtherRecord(kPracticeSettingsTag, 1, six), 0);
    TXPSettings loaded;
    EXPECT_FALSE(loaded.Load());
    EXPECT_EQ(loaded.words.SoloStaff, -1);
    EXPECT_EQ(loaded.words.SoloMode, 0);
}

}  // namespace practice_settings_test
