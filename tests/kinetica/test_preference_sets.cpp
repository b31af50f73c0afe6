/*
 * Checks how preference sets turn into bytes and back, how sets of older versions are raised, and
 * how a list of sets keeps its names and current index. The round-trip tests pack a sample set or
 * a two-set list, sometimes swap its byte order, unpack it into a fresh object and compare that
 * with the source. Offsets follow one layout: a 14-byte list header, then for each set 138 bytes
 * plus 350 for each technique row. The root node at index 0 is not written, so the sample's seven
 * nodes pack as six rows.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kinetica/pref_set_bytes.h"
#include "kinetica/settings/preference_sets.h"

namespace test_preference_sets {

using kinetica::PrefSet;
using kinetica::PrefSetList;
using kinetica_tests::SampleSet;
using kinetica_tests::Technique;

// The list fields hold values that a fresh list would hardly have, so a field lost in packing
// shows up. Read in the wrong byte order, 0x0D000001 would come out as 0x0100000D. The second set
// has no rows and covers a set made of its fixed part alone.
PrefSetList TwoSetList()
{
    PrefSetList list;
    list.sets.push_back(SampleSet());
    PrefSet second;
    kinetica::SetPrefSetName(second, "Plain");
    second.settings.settingsVersion = 8;
    list.sets.push_back(second);
    list.currentIndex = 1;
    list.listOptions = 0x30;
    list.hostVersion = 0x0D000001;
    return list;
}

// Everything a set holds once read, node by node.
void ExpectSameSets(const PrefSet& a, const PrefSet& b)
{
    EXPECT_STREQ(a.name, b.name);
    // Comparing the packed form covers settings and rows in one step; ids, parents and flags of
    // the nodes are compared on their own below.
    EXPECT_EQ(kinetica::PackPrefSet(a), kinetica::PackPrefSet(b));
    // The sizes must agree before the loop uses positions of a in b. A failed ASSERT leaves just
    // this helper, and the calling test runs on.
    ASSERT_EQ(a.techniques.size(), b.techniques.size());
    for (size_t i = 0; i < a.techniques.size(); ++i) {
        EXPECT_EQ(a.techniques[i].nodeId, b.techniques[i].nodeId) << i;
        EXPECT_EQ(a.techniques[i].parentId, b.techniques[i].parentId) << i;
        EXPECT_EQ(a.techniques[i].nodeFlags, b.techniques[i].nodeFlags) << i;
    }
}

TEST(PrefSetPacking, ASetPacksLittleEndianFieldByField)
{
    const PrefSet set = SampleSet();
    const std::vector<uint8_t> bytes = kinetica::PackPrefSet(set);
    ASSERT_EQ(bytes.size(), 138u + 350u * 6u);
    // The set opens with 0xFF00EE11 stored low byte first, and the last four bytes are 0x01020304
    // from low to high. Four different bytes make a wrong order visible.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)),
              (std::vector<uint8_t>{0x11, 0xEE, 0x00, 0xFF, 0x00, 0xFF, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(bytes[24], 120);  // anticipation
    EXPECT_EQ(bytes[28], 0xFC);  // option bits 0x7BFC
    EXPECT_EQ(bytes[29], 0x7B);
    EXPECT_EQ(bytes[70], 8);  // version
    EXPECT_EQ(bytes[72], 6);  // rows
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 74), "Strings");
    // The second row is a folder: class 100 and its expanded bit.
    const uint8_t* folder = bytes.data() + 138 + 350;
    EXPECT_EQ(folder[0], 100);
    EXPECT_EQ(folder[18] & 0x2, 0x2);
    EXPECT_STREQ(reinterpret_cast<const char*>(folder + 30), "Bowed");
}

TEST(PrefSetPacking, AListReadsBackToTheSameSets)
{
    const PrefSetList list = TwoSetList();
    const std::vector<uint8_t> bytes = kinetica::PackPrefSetList(list);
    // That is 14 + 2238 + 138 = 2390 bytes: the second set adds its fixed part and no rows.
    ASSERT_EQ(bytes.size(), 14u + (138u + 350u * 6u) + 138u);
    PrefSetList back;
    ASSERT_TRUE(kinetica::UnpackPrefSetList(back, bytes.data(), bytes.size()));
    EXPECT_EQ(back.hostVersion, 0x0D000001u);
    EXPECT_EQ(back.currentIndex, 1);
    EXPECT_EQ(back.listOptions, 0x30);
    ASSERT_EQ(back.Count(), 2);
    ExpectSameSets(back.sets[0], list.sets[0]);
    ExpectSameSets(back.sets[1], list.sets[1]);
}

TEST(PrefSetPacking, ABigEndianFileReadsToTheSameSetsAsItsTwin)
{
    const PrefSetList list = TwoSetList();
    // The reader gets a pointer and a size, so it has to learn the byte order from the bytes
    // themselves. The mark 11 EE 00 FF of the plain form becomes FF 00 EE 11 here.
    const std::vector<uint8_t> twin = kinetica_tests::ListToBigEndian(kinetica::PackPrefSetList(list));
    EXPECT_EQ((std::vector<uint8_t>(twin.begin(), twin.begin() + 4)),
              (std::vector<uint8_t>{0xFF, 0x00, 0xEE, 0x11}));
    PrefSetList back;
    ASSERT_TRUE(kinetica::UnpackPrefSetList(back, twin.data(), twin.size()));
    EXPECT_EQ(back.hostVersion, 0x0D000001u);
    EXPECT_EQ(back.currentIndex, 1);
    EXPECT_EQ(back.listOptions, 0x30);
    ASSERT_EQ(back.Count(), 2);
    ExpectSameSets(back.sets[0], list.sets[0]);
    ExpectSameSets(back.sets[1], list.sets[1]);
}

TEST(PrefSetPacking, AWordSwappedSetReadsToTheSameSet)
{
    const PrefSet set = SampleSet();
    const std::vector<uint8_t> twin = kinetica_tests::SetToWordSwapped(kinetica::PackPrefSet(set));
    PrefSet back;
    // The return value is the number of bytes taken, so equality with the full size shows that
    // reading went on to the end of the last row.
    ASSERT_EQ(kinetica::UnpackPrefSet(back, twin.data(), twin.size()), twin.size());
    ExpectSameSets(back, set);
}

TEST(PrefSetPacking, FoldersGroupTheRowsThatFollowThem)
{
    const PrefSet set = SampleSet();
    // root, Loose, Bowed (folder 2), Legato, Spiccato, Plucked (folder 5), Pizzicato
    const int32_t parents[] = {0, 0, 0, 2, 2, 0, 5};
    ASSERT_EQ(set.techniques.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        // A folder ends where the next one begins: Pizzicato at index 6 belongs to Plucked, id 5,
        // and no longer to Bowed. Loose stands before the first folder and stays under the root,
        // id 0.
        EXPECT_EQ(set.techniques[i].parentId, parents[i]) << i;
    }
    EXPECT_EQ(set.techniques[2].nodeFlags, kinetica::kNodeFolder | kinetica::kNodeExpanded);
    EXPECT_EQ(set.techniques[5].nodeFlags, kinetica::kNodeFolder);
}

TEST(PrefSetPacking, AnOldFolderRowOfClassOneIsAFolderWrittenBackWithHundred)
{
    PrefSet set;
    kinetica::AppendTechnique(set, Technique(1, "Old folder", 0x2));
    kinetica::AppendTechnique(set, Technique(5, "Inside"));
    // Parents follow from the order of the rows, so linking has to come after the last append.
    kinetica::LinkTechniqueParents(set);
    EXPECT_TRUE(set.techniques[1].IsFolder());
    EXPECT_EQ(set.techniques[2].parentId, set.techniques[1].nodeId);
    const std::vector<uint8_t> bytes = kinetica::PackPrefSet(set);
    // Offset 138 holds the low byte of the first row's class: the 1 given above is written as 100.
    EXPECT_EQ(bytes[138], 100);
}

TEST(PrefSetPacking, BytesThatHoldNoWholeSetAreRefused)
{
    const std::vector<uint8_t> good = kinetica::PackPrefSetList(TwoSetList());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only, two sets named", std::vector<uint8_t>(good.begin(), good.begin() + 14)});
    // These 652 bytes hold the list header, the first set's fixed part, one whole row and 150
    // bytes of the second row.
    cases.push_back({"cut inside a technique", std::vector<uint8_t>(good.begin(), good.begin() + 14 + 138 + 500)});
    std::vector<uint8_t> badListMark = good;
    badListMark[0] = 0x12;
    cases.push_back({"unknown list mark", badListMark});
    // The second set's mark is none of the three forms: the reading cannot
    // go on past it, so the whole file counts as corrupt.
    std::vector<uint8_t> badSetMark = good;
    badSetMark[14 + 138 + 350 * 6] = 0x00;
    cases.push_back({"unknown set mark", badSetMark});
    std::vector<uint8_t> hugeCount = good;
    // Together the two bytes make a count of 0x7FFF, or 32767 sets, low byte first.
    hugeCount[8] = 0xFF;
    hugeCount[9] = 0x7F;
    cases.push_back({"a set count the bytes cannot hold", hugeCount});
    std::vector<uint8_t> negativeRows = good;
    // Byte 73 of a set is the high half of the row count at 72, so 6 becomes 0x8006, which is
    // -32762 as a signed 16-bit number.
    negativeRows[14 + 73] = 0x80;
    cases.push_back({"a negative row count", negativeRows});
    for (const Case& c : cases) {
        PrefSetList list = TwoSetList();
        // The packed list carries index 1. Starting from 0 reveals a reader that stores header
        // fields before it knows that the whole file can be read.
        list.currentIndex = 0;
        EXPECT_FALSE(kinetica::UnpackPrefSetList(list, c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(list.Count(), 2) << c.what;
        EXPECT_EQ(list.currentIndex, 0) << c.what;
    }
}

TEST(PrefSetUpgrade, TheOldestLayoutIsRenumberedAndRaisedToEight)
{
    PrefSet set;
    set.settings.settingsVersion = 1;
    set.settings.optionBits = 0;
    set.settings.baseInstrumentVolume = 60;
    kinetica::InstrumentTechnique t = Technique(7, "Old");
    t.filterKind = 2;
    std::strcpy(t.filterText, "violin, kontakt player 2");
    t.action1Kind = 6;   // becomes 16
    t.action2Kind = 7;   // becomes 18
    t.action3Kind = 3;   // becomes 15
    kinetica::AppendTechnique(set, t);
    kinetica::InstrumentTechnique channel = Technique(7, "Channel");
    channel.action1Kind = 9;  // becomes 6, the staff's channel relative
    channel.action1Value1 = 1;
    kinetica::AppendTechnique(set, channel);
    // One call renumbers the kinds, moves the player's name out of the filter text and raises the
    // version; it returns true since the version went from 1 to 8.
    EXPECT_TRUE(kinetica::UpgradePrefSet(set));
    EXPECT_EQ(set.settings.settingsVersion, 8);
    EXPECT_EQ(set.settings.optionBits, 0x4808);
    EXPECT_EQ(set.settings.baseInstrumentVolume, 75);
    const kinetica::InstrumentTechnique& up = set.techniques[1].technique;
    EXPECT_EQ(up.filterKind, 9);
    EXPECT_STREQ(up.filterText, "violin");
    EXPECT_EQ(up.action1Kind, 16);
    EXPECT_EQ(up.action2Kind, 18);
    EXPECT_EQ(up.action3Kind, 15);
    EXPECT_EQ(set.techniques[2].technique.action1Kind, 6);
    EXPECT_EQ(set.techniques[2].technique.action1Value1, 3);
}

TEST(PrefSetUpgrade, VersionsTwoToSixOnlyRiseToEight)
{
    struct Case {
        int16_t version;
        int16_t volume;
        bool changed;
        int16_t versionAfter;
        int16_t volumeAfter;
    };
    // A volume of 60 survives from version 5 but becomes 75 from version 2, while 100 and 120
    // become 75 from versions 5 and 8. The last case returns false although its volume changes, so
    // false does not mean that the set was left untouched.
    const Case cases[] = {
        {5, 60, true, 8, 60}, {5, 100, true, 8, 75}, {2, 60, true, 8, 75},
        {6, 99, true, 8, 99}, {7, 60, false, 7, 60}, {8, 120, false, 8, 75},
    };
    for (const Case& c : cases) {
        PrefSet set;
        set.settings.settingsVersion = c.version;
        set.settings.baseInstrumentVolume = c.volume;
        EXPECT_EQ(kinetica::UpgradePrefSet(set), c.changed) << c.version;
        EXPECT_EQ(set.settings.settingsVersion, c.versionAfter) << c.version;
        EXPECT_EQ(set.settings.baseInstrumentVolume, c.volumeAfter) << c.version;
        EXPECT_EQ(set.settings.optionBits, 0x7BFC) << c.version;
    }
}

TEST(PrefSetUpgrade, DynamicControllerValuesOutsideTheirRangeBecomeZero)
{
    PrefSet set;
    set.settings.settingsVersion = 8;
    kinetica::InstrumentTechnique t = Technique(7, "Dyn");
    t.action1Kind = 14;
    t.action1Value1 = 40;
    t.action2Kind = 17;
    t.action2Value1 = 31;
    t.action3Kind = 17;
    t.action3Value = -1;
    t.filterKind = 11;
    std::strcpy(t.filterText, "basic orch perc");
    kinetica::AppendTechnique(set, t);
    // The version is 8 already, hence false, yet the values are still corrected: 40 and -1 become
    // 0, while 31 is within range and stays.
    EXPECT_FALSE(kinetica::UpgradePrefSet(set));
    const kinetica::InstrumentTechnique& up = set.techniques[1].technique;
    EXPECT_EQ(up.action1Value1, 0);
    EXPECT_EQ(up.action2Value1, 31);
    EXPECT_EQ(up.action3Value, 0);
    EXPECT_STREQ(up.filterText, "Basic Orch");
}

TEST(PrefSetList, DeletingTheCurrentSetMovesToTheOneBeforeAndClampingKeepsTheIndexInside)
{
    PrefSetList list = TwoSetList();
    list.DeleteCurrent();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.currentIndex, 0);
    // Removing the last set leaves index 0 with nothing behind it, so index 0 alone does not prove
    // that a set exists; Current() returns null then.
    list.DeleteCurrent();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.currentIndex, 0);
    EXPECT_EQ(list.Current(), nullptr);

    for (int16_t index : {int16_t(-1), int16_t(7), int16_t(-300)}) {
        PrefSetList two = TwoSetList();
        two.currentIndex = index;
        two.ClampCurrent();
        EXPECT_EQ(two.currentIndex, index < 0 ? 0 : 1) << index;
    }
}

TEST(PrefSetList, NamesAreCutToSixtyThreeCharacters)
{
    PrefSetList list = TwoSetList();
    const std::string longName(80, 'x');
    // A name that is too long is accepted and cut to 63 characters, which leaves room for the
    // terminator. False is the answer to an index outside the list.
    EXPECT_TRUE(list.Rename(0, longName.c_str()));
    EXPECT_FALSE(list.Rename(5, "none"));
    char name[kinetica::kPrefNameSize];
    list.NameOf(0, name);
    EXPECT_EQ(std::string(name), std::string(63, 'x'));
    list.NameOf(9, name);
    EXPECT_STREQ(name, "");
}

TEST(PrefSetList, EqualSetsAreTheSameWhateverTheirNamesAndStamps)
{
    PrefSet a = SampleSet();
    PrefSet b = SampleSet();
    kinetica::SetPrefSetName(b, "Strings (imported)");
    b.settings.hostVersion = 99;
    b.settings.setState = kinetica::kSetAttached;
    EXPECT_TRUE(kinetica::SameTechniqueLists(a, b));
    // Settings do count: one different mode is enough to make the sets unequal, whereas the name,
    // the host version and the attached state above were ignored.
    b.settings.velocityMode = 3;
    EXPECT_FALSE(kinetica::SameTechniqueLists(a, b));
    PrefSet c = SampleSet();
    c.techniques[3].technique.action1Value1 = 1;
    EXPECT_FALSE(kinetica::SameTechniqueLists(a, c));
}

}  // namespace test_preference_sets
