// Further conversions of an early-release document on open: special list
// ids, old staff words, staff-list names, playback lists, old tag 160 and
// page text and playback-name records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/text/page_text_assign.h"
#include "document_fixture.h"

namespace upgrade_lists_playback_test {

// Each test plants records in an older layout, runs a single upgrade step and reads the result
// back by tag and number. Creating twice under one tag and number adds an incidence, so several
// checks count incidences to tell replacing from appending.
class UpgradeListsPlayback : public document_fixture::UnrecordedDocumentTest {};

// The two records already under 0xFFDD must give way to the moved one. All three carry the same
// words, so the count of 1 proves the replacement, not the slot value 4.
TEST_F(UpgradeListsPlayback, SpecialListsMoveToTheirNewIds)
{
    const int16_t slot[6] = {4, 0, 0, 0, 0, 0};
    CreateOtherRecord(184, 0xFFFB, slot);
    CreateOtherRecord(184, 0xFFDD, slot);  // replaced
    CreateOtherRecord(184, 0xFFDD, slot);
    MoveSpecialIULists();
    EXPECT_EQ(CountOtherIncidents(184, 0xFFFB), 0);
    EXPECT_EQ(CountOtherIncidents(184, 0xFFDD), 1);
    EXPECT_EQ(GetIUListSlot(0xFFDD, 1, nullptr), 4);
}

TEST_F(UpgradeListsPlayback, OldStaffWordsGatherTheClefAndNotationBits)
{
    // Word 4 starts as 0x3123 and word 5 as 0x0025. The 0x3000 bits leave word 4 and reach word 0
    // four bits lower, as 0x0300, while word 5 drops only 0x0004.
    const int16_t words[6] = {0, 0, 0, 0, int16_t(0x3000 | 0x0123), int16_t(0x0020 | 0x0005)};
    CreateOtherRecord(231, 2, words);
    UpgradeStaffRecordsPre30a();
    int16_t out[6] = {};
    ASSERT_TRUE(LoadOtherRecord(231, 2, 0, out, nullptr));
    EXPECT_EQ(out[0], 0x0305);
    EXPECT_EQ(out[4], 0x0123);
    EXPECT_EQ(out[5], 0x0021);
}

TEST_F(UpgradeListsPlayback, UnnamedStaffListsGetANumberedName)
{
    const int16_t list[6] = {1, 0, 0, 0, 0, 0};
    CreateOtherRecord(228, 3, list);
    CreateOtherRecord(226, 4, list);
    SaveOtherString(225, 4, 0, "Strings");
    NameUnnamedStaffLists();
    char name[64] = {};
    LoadOtherString(225, 3, 0, name, sizeof(name), nullptr);
    EXPECT_NE(std::strstr(name, "3"), nullptr) << name;
    LoadOtherString(225, 4, 0, name, sizeof(name), nullptr);
    EXPECT_STREQ(name, "Strings");
}

TEST_F(UpgradeListsPlayback, OldPlaybackListBecomesOneRecordPerInstrument)
{
    // The list runs on across incidences: 6 ends the first record and 7 opens the second. 0xC001
    // must come out as 1, without its two top bits.
    const int16_t first[6] = {int16_t(0xC001), 2, 3, 4, 5, 6};
    const int16_t second[6] = {7, 0, 0, 0, 0, 0};
    CreateOtherRecord(185, 0, first);
    CreateOtherRecord(185, 0, second);
    UpgradeInstPlayRecordsPre30();
    int16_t out[6] = {};
    ASSERT_TRUE(LoadOtherRecord(185, 1, 0, out, nullptr));
    EXPECT_EQ(out[0], 1);
    ASSERT_TRUE(LoadOtherRecord(185, 6, 0, out, nullptr));
    EXPECT_EQ(out[0], 6);
    ASSERT_TRUE(LoadOtherRecord(185, 7, 0, out, nullptr));
    EXPECT_EQ(out[0], 7);
    EXPECT_FALSE(OtherRecordExists(185, 0, 0));
}

TEST_F(UpgradeListsPlayback, Record160KeepsOnlyItsFirstIncidenceAndLosesItsValues)
{
    const int16_t words[6] = {1, 2, 3, 4, 5, 6};
    CreateOtherRecord(160, 1, words);
    CreateOtherRecord(160, 1, words);
    for (int i = 0; i < 3; ++i)
        CreateOtherRecord(154, 1, words);
    UpgradeRecord160Pre30b();
    EXPECT_EQ(CountOtherIncidents(160, 1), 1);
    EXPECT_EQ(CountOtherIncidents(154, 1), 2);
    int16_t out[6] = {};
    ASSERT_TRUE(LoadOtherRecord(160, 1, 0, out, nullptr));
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[5], 0);
}

TEST_F(UpgradeListsPlayback, PlaybackNameCarrierBecomesAnArrayWithNamedInstruments)
{
    const int16_t words[6] = {2, 4, 6, 8, 0, 0};
    CreateOtherRecord(230, 1, words);
    SaveOtherString(186, 5, 0, "Kept");
    UpgradePageTextRecordsPre30();
    int16_t array[7] = {};
    LoadOtherArrayData(230, 1, 0, array, int32_t(sizeof(array)), nullptr);
    // 2 and 4 stay in front while 6 and 8 move to indexes 4 and 5. Seven words overflow one
    // six-word record, hence the two incidences expected below.
    const int16_t expected[7] = {2, 4, 2, 2, 6, 8, 0x5055};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(array[i], expected[i]) << i;
    EXPECT_EQ(CountOtherIncidents(230, 1), 2);
    // Each name sits one above its word: 2, 4, 6 and 8 give 3, 5, 7 and 9. Number 5 was named
    // beforehand, and that name must survive.
    for (const uint16_t n : {uint16_t(3), uint16_t(7), uint16_t(9)})
        EXPECT_TRUE(OtherRecordExists(186, n, 0)) << n;
    char name[64] = {};
    LoadOtherString(186, 5, 0, name, sizeof(name), nullptr);
    EXPECT_STREQ(name, "Kept");
}

TEST_F(UpgradeListsPlayback, PageTextAssignmentsLoseTheirOldFlag)
{
    PageTextAssign assign;
    assign.flag = 0x0800 | 0x0001;
    ASSERT_GE(assign.Save(2, 0x4000), 0);
    UpgradePageTextAssigns();
    PageTextAssign stored;
    ASSERT_TRUE(stored.Load(2, 0));
    EXPECT_EQ(stored.flag, 0x0001);
    EXPECT_FALSE(OtherRecordExists(8, 2, 0));
}

}  // namespace upgrade_lists_playback_test
