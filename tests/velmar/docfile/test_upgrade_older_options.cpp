// Option records and clef definitions of older documents reach the current
// layout: the channel program table becomes patches, option words move and
// take fixed values, arrays widen and the clef definitions gather into one
// array of eighteen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "velmar/options/clef_definitions.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_older_steps.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/records/layers.h"
#include "document_fixture.h"

namespace upgrade_older_options_test {

// Lets a test store an option in its old form, run one or more upgrade steps and read the same tag
// back as six plain words. The fixture keeps no copy of the options, so steps called in a row work
// on each other's results.
class UpgradeOlderOptions : public document_fixture::UnrecordedDocumentTest {
protected:
    static void StoreOption(uint16_t tag, std::initializer_list<int16_t> words, int16_t incident = 0)
    {
        // Words the list leaves out are stored as zero. The list may hold at most six words, the
        // size of one incident, because the loop below does not check the index.
        int16_t w[6] = {};
        int i = 0;
        for (int16_t v : words)
            w[i++] = v;
        SaveOtherRecord(tag, kUpgradeOptionCmper, incident, w);
    }
    static OptionWords Option(uint16_t tag, int16_t incident = 0)
    {
        OptionWords words;
        // The result of the load is dropped, so a missing record shows only as the words
        // OptionWords starts with.
        LoadOtherRecord(tag, kUpgradeOptionCmper, incident, words.w, nullptr);
        return words;
    }
};

TEST_F(UpgradeOlderOptions, ChannelTableBecomesPatchesOverTwentyTwoIncidents)
{
    // The 64 words take 128 bytes, which is 11 incidents of 12 bytes. As patches of two words they
    // take 256 bytes: 21 full incidents and four bytes of the next, hence the 22 counted below.
    int16_t table[64] = {};
    table[0] = 0x1234;
    table[5] = 0x0107;
    table[63] = 0x00FF;
    SaveUpgradeOptionArray(142, 0, table, sizeof table);

    UpgradeChannelPatchTable();

    EXPECT_EQ(CountOtherIncidents(142, 0), 22);
    int16_t patches[22 * 6] = {};
    ASSERT_TRUE(LoadUpgradeOptionArray(142, 0, patches, sizeof patches));
    // Only the low byte of an old word survives, so 0x1234 gives 0x0034. Channel 63 must give 255;
    // a signed byte would make it -1.
    EXPECT_EQ(patches[0], 0x0034);
    EXPECT_EQ(patches[1], 0);
    EXPECT_EQ(patches[5 * 2], 0x0007);
    EXPECT_EQ(patches[63 * 2], 0x00FF);
    EXPECT_EQ(patches[63 * 2 + 1], 0);
}

TEST_F(UpgradeOlderOptions, ChannelPatchesReplaceOnlyTheirOwnBytesOfEachIncident)
{
    // Incident 21 holds channel 63 alone: its other eight bytes stay as they
    // were, and an incident past the patches is left alone.
    int16_t held[23 * 6] = {};
    for (int32_t i = 0; i < 23 * 6; ++i)
        held[i] = int16_t(0x4000 + i);
    SaveUpgradeOptionArray(142, 0, held, sizeof held);

    UpgradeChannelPatchTable();

    ASSERT_EQ(CountOtherIncidents(142, 0), 23);
    int16_t after[23 * 6] = {};
    ASSERT_TRUE(LoadUpgradeOptionArray(142, 0, after, sizeof after));
    for (int32_t channel = 0; channel < 64; ++channel) {
        // The patches land on words that still hold old entries: channel 1 goes to words 2 and 3,
        // the old places of channels 2 and 3. The whole table has to be read before the first
        // patch is stored, or channel 2 would come out as 1 instead of 2.
        EXPECT_EQ(after[channel * 2], int16_t(uint16_t(held[channel]) & 0xFF)) << channel;
        EXPECT_EQ(after[channel * 2 + 1], 0) << channel;
    }
    for (int32_t word = 64 * 2; word < 23 * 6; ++word)
        EXPECT_EQ(after[word], held[word]) << word;
}

TEST_F(UpgradeOlderOptions, Record42WithWord5ChangesOnlyThatWord)
{
    // A nonzero word 5 in record 42 is the sign that decides for the whole range: it is cleared
    // itself, while word 4 stays in record 42 and in the records after it.
    StoreOption(42, {1, 2, 3, 4, 5, 3});
    StoreOption(43, {0, 0, 0, 0, 9, 0});
    UpgradeOptionRecords42To49();
    const OptionWords first = Option(42);
    EXPECT_EQ(first.w[5], 0);
    EXPECT_EQ(first.w[4], 5);
    EXPECT_EQ(Option(43).w[4], 9);
}

TEST_F(UpgradeOlderOptions, Record42WithoutWord5ClearsEveryWord4)
{
    StoreOption(42, {1, 2, 3, 4, 5, 0});
    // With word 5 of record 42 at zero, word 4 is cleared up to record 49, the end of the range.
    // The 7 in word 5 of record 49 shows that word 5 is not touched there.
    StoreOption(49, {0, 0, 0, 0, 9, 7});
    UpgradeOptionRecords42To49();
    EXPECT_EQ(Option(42).w[4], 0);
    EXPECT_EQ(Option(49).w[4], 0);
    EXPECT_EQ(Option(49).w[5], 7);
}

TEST_F(UpgradeOlderOptions, LibraryRecordsFollowTheDecisionOfRecord42)
{
    // This variant sees one record per call, so the choice made for record 42 has to be remembered
    // for the calls that follow. Record 42 must therefore come before 43 to 49; its return value
    // is true when word 5 was set.
    int16_t r42[6] = {0, 0, 0, 0, 5, 3};
    EXPECT_TRUE(UpgradeOptionRecord42To49OnLoad(42, r42));
    EXPECT_EQ(r42[5], 0);
    EXPECT_EQ(r42[4], 5);
    int16_t r43[6] = {0, 0, 0, 0, 6, 0};
    UpgradeOptionRecord42To49OnLoad(43, r43);
    EXPECT_EQ(r43[4], 6);

    int16_t again[6] = {0, 0, 0, 0, 5, 0};
    EXPECT_FALSE(UpgradeOptionRecord42To49OnLoad(42, again));
    EXPECT_EQ(again[4], 0);
    int16_t r44[6] = {0, 0, 0, 0, 6, 0};
    UpgradeOptionRecord42To49OnLoad(44, r44);
    EXPECT_EQ(r44[4], 0);
    // Record 50 lies past the range and keeps its word 4, although the decision in force is to
    // clear it.
    int16_t other[6] = {0, 0, 0, 0, 6, 0};
    UpgradeOptionRecord42To49OnLoad(50, other);
    EXPECT_EQ(other[4], 6);
}

TEST_F(UpgradeOlderOptions, FontTable92WidensEntriesWithSignedLastByte)
{
    // Five entries of 17 bytes: two 32-bit values, one word, six single bytes and one signed byte.
    // The new entry has nine words, because the last byte grows to a word.
    uint8_t old[85] = {};
    // Entry 1: first value 0x00010002, second 0xFFFF0003, word 5, bytes, -16.
    uint8_t* e = old + 17;
    const uint8_t head[] = {0x02, 0x00, 0x01, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0x05, 0x00, 1, 2, 3, 4, 5, 6, 0xF0};
    std::memcpy(e, head, sizeof head);
    SaveUpgradeOptionArray(92, kUpgradeOptionCmper, old, sizeof old);

    UpgradeFontTable92();

    int16_t table[45] = {};
    ASSERT_TRUE(LoadUpgradeOptionArray(92, kUpgradeOptionCmper, table, sizeof table));
    const int16_t* entry = table + 9;
    // Each 32-bit value is split with its high word first, so 0x00010002 becomes 1, 2 and
    // 0xFFFF0003 becomes -1, 3. The six bytes stay packed in pairs, low byte first, and 0xF0 is
    // sign-extended to -16.
    EXPECT_EQ(entry[0], 1);
    EXPECT_EQ(entry[1], 2);
    EXPECT_EQ(entry[2], -1);
    EXPECT_EQ(entry[3], 3);
    EXPECT_EQ(entry[4], 5);
    EXPECT_EQ(entry[5], 0x0201);
    EXPECT_EQ(entry[8], -16);
}

TEST_F(UpgradeOlderOptions, MissingFontTable92GetsTheBuiltInTable)
{
    UpgradeFontTable92();
    int16_t table[45] = {};
    ASSERT_TRUE(LoadUpgradeOptionArray(92, kUpgradeOptionCmper, table, sizeof table));
    // This is entry 4, at word 36. Its last word, 186, does not fit a signed byte, so the built-in
    // table has to be stored in the wide form and not passed through the 17-byte layout.
    const int16_t expected[9] = {0, 60, 0, 0, 19, 0, 100, 0, 186};
    for (int w = 0; w < 9; ++w)
        EXPECT_EQ(table[36 + w], expected[w]) << w;
    EXPECT_EQ(table[8], 35);
}

TEST_F(UpgradeOlderOptions, FixedOptionValuesAreStored)
{
    StoreOption(73, {1, 2, 3, 4, 5, 77});
    StoreOption(67, {9, 8, 7, 0, 0, 0});
    MoveOption73Word();
    SetOption65And67Defaults();
    AddOption55Incident2();
    SetOption67Incident1();

    EXPECT_EQ(Option(73).w[5], 0);
    // The 77 from word 5 of option 73 arrives twice, in words 1 and 3 of option 64. Option 67
    // keeps its first three words and has the other three replaced.
    const int16_t option64[6] = {0, 77, 0, 77, 0, 0};
    const int16_t option65[6] = {0, 1536, 0, 1536, 8500, 1};
    const int16_t option67[6] = {9, 8, 7, 1, 18, 4500};
    const int16_t option67b[6] = {3, 1, 1, 1500, 0, 0};
    const int16_t option55b[6] = {1, 0, 0, 0, 0, 0};
    for (int w = 0; w < 6; ++w) {
        EXPECT_EQ(Option(64).w[w], option64[w]) << w;
        EXPECT_EQ(Option(65).w[w], option65[w]) << w;
        EXPECT_EQ(Option(67).w[w], option67[w]) << w;
        EXPECT_EQ(Option(67, 1).w[w], option67b[w]) << w;
        EXPECT_EQ(Option(55, 2).w[w], option55b[w]) << w;
    }
}

TEST_F(UpgradeOlderOptions, Option67Incident1ComesFromWord4OnlyWhenMissing)
{
    StoreOption(67, {0, 0, 0, 0, 42, 0});
    AddOption67Incident1();
    EXPECT_EQ(Option(67, 1).w[0], 42);
    EXPECT_EQ(Option(67, 1).w[3], 1500);

    // Word 4 of incident 0 is changed to 11 before the second call. Incident 1 still holds 42, so
    // the step does not derive it again once it exists.
    StoreOption(67, {0, 0, 0, 0, 11, 0});
    AddOption67Incident1();
    EXPECT_EQ(Option(67, 1).w[0], 42);
}

TEST_F(UpgradeOlderOptions, ExistingOption55Incident2IsKept)
{
    // Incidents 0 and 1 are stored first so that the third record really sits at incident 2. Its 5
    // would become 1 if the step wrote its fixed record over it.
    StoreOption(55, {0, 0, 0, 0, 0, 0});
    StoreOption(55, {0, 0, 0, 0, 0, 0}, 1);
    StoreOption(55, {5, 6, 0, 0, 0, 0}, 2);
    AddOption55Incident2();
    EXPECT_EQ(Option(55, 2).w[0], 5);
}

TEST_F(UpgradeOlderOptions, LayerFlagBitsAreSetThenCleared)
{
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        LayerPrefs prefs(layer);
        prefs.flag = 0x4001;
        prefs.Save(layer);
    }
    SetLayerPrefFlags();
    ClearLayerPrefFlag();
    // From 0x4001 the two steps together add 0x3000 and remove 0x4000, while the lowest bit passes
    // through untouched.
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        EXPECT_EQ(LayerPrefs(layer).flag, 0x3001) << layer;
}

TEST_F(UpgradeOlderOptions, Option40GrowsTo174BytesKeepingItsStart)
{
    uint8_t old[150] = {};
    // The values 1 to 150 are all nonzero, so a start byte that was cleared or moved shows in the
    // comparison. The new tail begins at byte 150, in the middle of incident 12, and must not
    // disturb the six bytes before it.
    for (int i = 0; i < 150; ++i)
        old[i] = uint8_t(i + 1);
    SaveUpgradeOptionArray(40, kUpgradeOptionCmper, old, sizeof old);
    ExtendOption40();
    uint8_t block[180] = {};
    ASSERT_TRUE(LoadUpgradeOptionArray(40, kUpgradeOptionCmper, block, sizeof block));
    EXPECT_EQ(0, std::memcmp(block, old, sizeof old));
    int16_t tail[12] = {};
    std::memcpy(tail, block + 150, sizeof tail);
    const int16_t expected[12] = {1, 0, 8, 1, 0, 8, 3, 0, -8, 3, 0, -8};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(tail[i], expected[i]) << i;
    EXPECT_EQ(CountOtherIncidents(40, kUpgradeOptionCmper), 15);
}

TEST_F(UpgradeOlderOptions, OldClefRecordsBecomeDefinitionsWithScaledOffset)
{
    // The clefs without old records are compared with ClefDefData below, so the table is brought
    // to a known state first.
    ResetClefDefinitions();
    StoreOption(42, {-4, 0, 38, 2, 2, 0});
    const int16_t details[5] = {1, 2, 3, 4, 5};
    CreateDetailRecord(1033, 0, 9, details);
    CreateDetailRecord(1032, 0, 3, details);

    ConvertClefDefinitions();

    ClefDef entries[16];
    ASSERT_TRUE(LoadUpgradeOptionArray(kClefDefinitionsTag, kUpgradeOptionCmper, entries, sizeof entries));
    EXPECT_EQ(entries[0].adjust, -4);
    EXPECT_EQ(entries[0].clefChar, 38);
    EXPECT_EQ(entries[0].clefYdisp, 2);
    // Word 4 of the old record is scaled by 768, so 2 gives 1536. Word 3, also 2 here, goes over
    // unscaled as clefYdisp.
    EXPECT_EQ(entries[0].baseAdjust, 1536);
    EXPECT_EQ(entries[0].flag, 0);
    // Without records 43-49 and 109 the clefs come from the current table.
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(0, std::memcmp(&entries[i], &ClefDefData[i], sizeof(ClefDef))) << i;
    EXPECT_FALSE(DetailRecordExists(1033, 0, 9, 0));
    EXPECT_TRUE(DetailRecordExists(1032, 0, 3, 0));
}

TEST_F(UpgradeOlderOptions, OldRecord109GivesClefs8To15)
{
    // The old array has eight entries of four words under the same tag that takes the new sixteen,
    // so it must be read before it is replaced. Its entry 2 becomes clef 8 + 2 = 10.
    int16_t old[8][4] = {};
    old[2][0] = 5;
    old[2][1] = 100;
    old[2][2] = -2;
    old[2][3] = -1;
    SaveUpgradeOptionArray(kClefDefinitionsTag, kUpgradeOptionCmper, old, sizeof old);
    ConvertClefDefinitions();
    ClefDef entries[16];
    ASSERT_TRUE(LoadUpgradeOptionArray(kClefDefinitionsTag, kUpgradeOptionCmper, entries, sizeof entries));
    EXPECT_EQ(entries[10].adjust, 5);
    EXPECT_EQ(entries[10].clefChar, 100);
    EXPECT_EQ(entries[10].clefYdisp, -2);
    EXPECT_EQ(entries[10].baseAdjust, -768);
    // Old entry 0 is all zero and is still taken over: a present old array wins over the current
    // table, even where an entry is empty.
    EXPECT_EQ(entries[8].clefChar, 0);
}

TEST_F(UpgradeOlderOptions, ExtendingClefDefinitionsKeepsTheFirstSixteen)
{
    ClefDef entries[16];
    for (int i = 0; i < 16; ++i) {
        // Clearing the whole structure gives any bytes the two assignments leave out a known
        // value, since the entries are later compared as raw memory.
        std::memset(&entries[i], 0, sizeof(ClefDef));
        entries[i].clefChar = int16_t(200 + i);
        entries[i].adjust = int16_t(i);
    }
    SaveUpgradeOptionArray(kClefDefinitionsTag, kUpgradeOptionCmper, entries, sizeof entries);
    ExtendClefDefinitions();
    ClefDef all[18];
    ASSERT_TRUE(LoadUpgradeOptionArray(kClefDefinitionsTag, kUpgradeOptionCmper, all, sizeof all));
    EXPECT_EQ(CountOtherIncidents(kClefDefinitionsTag, kUpgradeOptionCmper), 27);  // 324 bytes
    EXPECT_EQ(0, std::memcmp(all, entries, sizeof entries));
    // Clef 16 is the first of the two added entries and has to match the default definition of
    // that number.
    ClefDef expected16;
    expected16.ResetToDefault(16);
    EXPECT_EQ(all[16].clefChar, expected16.clefChar);
    EXPECT_EQ(all[16].adjust, expected16.adjust);
}

}  // namespace upgrade_older_options_test
