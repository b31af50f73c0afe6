// Record packets and records of libraries written by older releases are
// brought into the current layout while the library is read and imported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "velmar/library/library_record_upgrade.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/options/default_fonts.h"
#include "velmar/docfile/document_fixture.h"

namespace library_record_upgrade_test {

// Feeds hand-built packets and stored records to the library upgrade and checks what is left
// afterwards. UpgradeLibraryOtherPacket rewrites a packet in place and returns whether it is kept,
// UpgradeLibraryRecord converts a record already stored under a tag and cmper, and
// UpgradeLibraryOptions fills option arrays. State passes from one packet to the next (a running
// record number, the last text expression key, shared offset pairs, temporary copies under tags 13
// and 14), so the order of calls matters. A null packet starts a new import and
// EndLibraryRecordUpgrade closes one.
LibRecordPacketImage LibraryTestPacket(uint16_t tag, std::initializer_list<int16_t> words, uint16_t cmper = 0xFFFE)
{
    LibRecordPacketImage packet;
    packet.tag = tag;
    packet.cmper = cmper;
    int i = 0;
    // The index is not checked, so the list must not be longer than the packet's word array. A
    // shorter list leaves the remaining words as the packet's constructor set them.
    for (int16_t w : words)
        packet.words[i++] = w;
    return packet;
}

class LibraryRecordUpgrade : public document_fixture::UnrecordedDocumentTest {
protected:
    void SetUp() override
    {
        UnrecordedDocumentTest::SetUp();
        // The null packet carries no data. It resets the import state, so nothing kept by an
        // earlier test can affect this one.
        UpgradeLibraryOtherPacket(0, nullptr);
    }
    void TearDown() override
    {
        // The import ends before the base fixture is torn down, because ending it deletes
        // temporary records from the document.
        EndLibraryRecordUpgrade();
        UnrecordedDocumentTest::TearDown();
    }
};

TEST_F(LibraryRecordUpgrade, CurrentLibraryPacketsPassUnchanged)
{
    // All of these tags except 36 come back below with an old version number, where the packet is
    // rewritten or dropped. Here only the version differs, so the test shows that the version
    // decides.
    for (uint16_t tag : {uint16_t(16), uint16_t(34), uint16_t(36), uint16_t(58), uint16_t(185), uint16_t(241),
                         uint16_t(264), uint16_t(1047)}) {
        LibRecordPacketImage packet = LibraryTestPacket(tag, {1, 2, 3, 4, 0x0F00, int16_t(0xF0F0)}, 5);
        const LibRecordPacketImage before = packet;
        EXPECT_TRUE(UpgradeLibraryOtherPacket(kLibraryCurrentVersion, &packet)) << tag;
        EXPECT_EQ(packet.tag, before.tag);
        EXPECT_EQ(packet.cmper, before.cmper);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(packet.words[i], before.words[i]) << tag << ":" << i;
    }
    // A current library must not cause side effects either. An old packet with tag 185 would have
    // stored record 1, so its absence shows that the loop above wrote nothing there.
    EXPECT_FALSE(UpgradeLibraryRecord(kLibraryCurrentVersion, 92, 0xFFFE));
    EXPECT_FALSE(OtherRecordExists(92, kUpgradeOptionCmper, 0));
    EXPECT_FALSE(OtherRecordExists(185, 1, 0));
}

TEST_F(LibraryRecordUpgrade, OldFontPacketIsDroppedAndItsPlainGroupBecomesADefaultFont)
{
    // Both slots start with the same known values, so a slot that was written can be told from one
    // that was left alone.
    SetDefaultFontSpec(0, 3, 12, 0);
    SetDefaultFontSpec(4, 3, 12, 0);
    // The six words are two groups of font, size and effects: 0, 14, 2 and 5, 20, 1. The first
    // group ends up in default font 0, although the packet itself is refused.
    LibRecordPacketImage packet = LibraryTestPacket(16, {0, 14, 2, 5, 20, 1});
    EXPECT_FALSE(UpgradeLibraryOtherPacket(0x02000000, &packet));
    int16_t font = -1;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(0, &font, &size, &effects);
    EXPECT_EQ(font, 0);
    EXPECT_EQ(size, 14);
    EXPECT_EQ(effects, 2);
    // The group with font 5 is lost with the packet.
    GetDefaultFontSpec(4, &font, &size, &effects);
    EXPECT_EQ(font, 3);
    EXPECT_EQ(size, 12);
}

TEST_F(LibraryRecordUpgrade, OldShapeListTagsAreRenamed)
{
    struct Case {
        uint16_t from;
        uint16_t to;
    };
    // Only the tag changes, for example from 264 to 213. The key and the words must come through
    // as they were.
    for (const Case& c : {Case{264, 213}, Case{265, 215}}) {
        LibRecordPacketImage packet = LibraryTestPacket(c.from, {1, 2, 3, 4, 5, 6}, 8);
        EXPECT_TRUE(UpgradeLibraryOtherPacket(0x02000000, &packet));
        EXPECT_EQ(packet.tag, c.to);
        EXPECT_EQ(packet.cmper, 8);
        EXPECT_EQ(packet.words[5], 6);
    }
}

TEST_F(LibraryRecordUpgrade, PlaybackPacketsNumberTheirRecordsInStreamOrder)
{
    // A record left from before the import. The first playback packet has to remove it, or it
    // would stay mixed in with the newly numbered ones.
    const int16_t stale[6] = {99, 0, 0, 0, 0, 0};
    SaveOtherRecord(185, 40, 0, stale);
    // Each packet holds six one-word entries, and both packets have cmper 1. The record number
    // therefore comes from a running count: the first packet fills 1 to 6 and the second 7 to 12.
    // 0xC001 is stored as 1, so its top two bits are not kept.
    LibRecordPacketImage first = LibraryTestPacket(185, {int16_t(0xC001), 2, 3, 4, 5, 6}, 1);
    LibRecordPacketImage second = LibraryTestPacket(185, {7, 8, 9, 10, 11, 12}, 1);
    EXPECT_TRUE(UpgradeLibraryOtherPacket(0x02000000, &first));
    EXPECT_TRUE(UpgradeLibraryOtherPacket(0x02000000, &second));
    EXPECT_FALSE(OtherRecordExists(185, 40, 0));
    for (uint16_t n = 1; n <= 12; ++n) {
        int16_t w[6] = {};
        ASSERT_TRUE(LoadOtherRecord(185, n, 0, w, nullptr)) << n;
        EXPECT_EQ(w[0], n) << n;
        // Each numbered record also gets a partner with the same number under tag 186.
        EXPECT_TRUE(OtherRecordExists(186, n, 0)) << n;
    }
}

TEST_F(LibraryRecordUpgrade, OnlyTheFirstOfTwoTextExpressionPacketsInARowConverts)
{
    // Converting swaps the two bytes of word 0, from 0x0C05 to 0x050C. Only the key of the packet
    // just before is remembered: a2 repeats key 3 and is left alone, while a3 has key 3 again but
    // follows key 4 and is converted.
    LibRecordPacketImage a1 = LibraryTestPacket(241, {0x0C05, 0, 0, 0, 0, 0}, 3);
    LibRecordPacketImage a2 = LibraryTestPacket(241, {0x0C05, 0, 0, 0, 0, 0}, 3);
    LibRecordPacketImage b = LibraryTestPacket(241, {0x0C05, 0, 0, 0, 0, 0}, 4);
    LibRecordPacketImage a3 = LibraryTestPacket(241, {0x0C05, 0, 0, 0, 0, 0}, 3);
    for (LibRecordPacketImage* p : {&a1, &a2, &b, &a3})
        EXPECT_TRUE(UpgradeLibraryOtherPacket(0x02000000, p));
    EXPECT_EQ(a1.words[0], 0x050C);
    EXPECT_EQ(a2.words[0], 0x0C05);
    EXPECT_EQ(b.words[0], 0x050C);
    EXPECT_EQ(a3.words[0], 0x050C);
}

TEST_F(LibraryRecordUpgrade, OldEnclosureBitsAreKeptInATemporaryCopyUntilTheImportEnds)
{
    // In the packet, the enclosure code 0x0300 gives way to the flag 0x0800, which would lose the
    // code. The words as they were are therefore stored under tag 14 with the packet's own key.
    LibRecordPacketImage packet = LibraryTestPacket(244, {1, 2, 3, 4, 5, 0x0300}, 6);
    EXPECT_TRUE(UpgradeLibraryOtherPacket(0x02000000, &packet));
    EXPECT_EQ(packet.words[5], 0x0800);
    int16_t copy[6] = {};
    ASSERT_TRUE(LoadOtherRecord(14, 6, 0, copy, nullptr));
    EXPECT_EQ(copy[5], 0x0300);
    // A copy of a library between the oldest kind and 3.0 must not reach the
    // next library.
    EndLibraryRecordUpgrade();
    EXPECT_FALSE(OtherRecordExists(14, 6, 0));

    // Text expressions keep their copy under tag 13 instead. This time the copy goes when the next
    // import starts, without a call to end the previous one.
    LibRecordPacketImage again = LibraryTestPacket(241, {0, 0, 0, 0, 0, 0x0100}, 6);
    EXPECT_TRUE(UpgradeLibraryOtherPacket(0x02000000, &again));
    EXPECT_TRUE(OtherRecordExists(13, 6, 0));
    UpgradeLibraryOtherPacket(0x02000000, nullptr);
    EXPECT_FALSE(OtherRecordExists(13, 6, 0));
}

TEST_F(LibraryRecordUpgrade, OldestTextExpressionTakesItsEnclosureFromTheKeptCode)
{
    // As the packets left it: definition with the moved-out flag, the old
    // enclosure record and the copy with the code (shape 2).
    const int16_t definition[6] = {0x0C05, 0, 0, 0, 0, 0x0811};
    // The conversion reads all three records, so they must be stored before the call. Word 5 gives
    // up its 100 for the shape, which is the 2 in the copy's 0x0211, and word 4 then reads 256.
    // The first three words stay.
    const int16_t old[6] = {1, 2, 4, 0, 0, 100};
    const int16_t copy[6] = {0x050C, 0, 0, 0, 0, 0x0211};
    ASSERT_TRUE(SaveOtherRecord(241, 7, 0, definition));
    ASSERT_TRUE(SaveOtherRecord(242, 7, 0, old));
    ASSERT_TRUE(SaveOtherRecord(13, 7, 0, copy));
    EXPECT_TRUE(UpgradeLibraryRecord(0, 241, 7));
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(241, 7, 0, words, nullptr));
    EXPECT_EQ(words[0], 0x0C05);
    EXPECT_EQ(words[5], 0x0811);
    ASSERT_TRUE(LoadOtherRecord(242, 7, 0, words, nullptr));
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[1], 2);
    EXPECT_EQ(words[2], 4);
    EXPECT_EQ(words[4], 256);
    EXPECT_EQ(words[5], 2);
    // The copy is used up by the conversion.
    EXPECT_FALSE(OtherRecordExists(13, 7, 0));
}

TEST_F(LibraryRecordUpgrade, OldestTextRepeatTakesItsEnclosureFromTheKeptCode)
{
    TextRepeatDef def;
    // 0x0800 is the moved-out flag that the packet upgrade sets. It is cleared here and the low
    // bit stays, which gives 0x0001.
    def.flag = 0x0801;
    ASSERT_TRUE(def.Save(3));
    const int16_t old[6] = {0, 0, 4, 0, 0, 100};
    const int16_t copy[6] = {0, 0, 0, 0, 0, 0x0301};
    ASSERT_TRUE(SaveOtherRecord(245, 3, 0, old));
    ASSERT_TRUE(SaveOtherRecord(14, 3, 0, copy));
    EXPECT_TRUE(UpgradeLibraryRecord(0, 244, 3));
    // No assignment shows it: the fixed enclosure, not drawn.
    EXPECT_EQ(TextRepeatDef(3).flag, 0x0001);
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(245, 3, 0, words, nullptr));
    EXPECT_EQ(words[2], 18);
    EXPECT_EQ(words[3], 18);
    // The last digit is the shape 3 taken from the copy's 0x0301.
    EXPECT_EQ(words[5], 0x1003);
    EXPECT_FALSE(OtherRecordExists(14, 3, 0));
}

TEST_F(LibraryRecordUpgrade, EnclosureOfANewerOrIncompleteLibraryDefinitionIsLeftAlone)
{
    const int16_t definition[6] = {0x0C05, 0, 0, 0, 0, 0x0800};
    const int16_t old[6] = {1, 2, 4, 0, 0, 100};
    const int16_t copy[6] = {0, 0, 0, 0, 0, 0x0200};
    ASSERT_TRUE(SaveOtherRecord(241, 8, 0, definition));
    ASSERT_TRUE(SaveOtherRecord(242, 8, 0, old));
    ASSERT_TRUE(SaveOtherRecord(13, 8, 0, copy));
    // Definition 8 has all three records, so only the version stops the conversion. Definition 9
    // below has the right version but no copy.
    EXPECT_FALSE(UpgradeLibraryRecord(0x02000000, 241, 8));
    // Without the copy the oldest library's definition is not converted.
    ASSERT_TRUE(SaveOtherRecord(241, 9, 0, definition));
    ASSERT_TRUE(SaveOtherRecord(242, 9, 0, old));
    EXPECT_FALSE(UpgradeLibraryRecord(0, 241, 9));
    int16_t words[6] = {};
    for (const uint16_t id : {uint16_t(8), uint16_t(9)}) {
        ASSERT_TRUE(LoadOtherRecord(242, id, 0, words, nullptr));
        EXPECT_EQ(words[5], 100) << id;
    }
}

TEST_F(LibraryRecordUpgrade, OptionWordsConvertByVersion)
{
    struct Case {
        uint32_t version;
        uint16_t tag;
        int16_t in[6];
        int16_t out[6];
        bool keep;
    };
    // Each row gives the version, the tag, the words before and after, and whether the packet is
    // kept. For tag 76, words 4 and 5 form one signed 32-bit number, so -10000 is 0xFFFF, 0xD8F0
    // and becomes -256, or 0xFFFF, 0xFF00. Tag 34 multiplies words 0, 2, 4 and 5 by 12 and clears
    // word 3. Tag 57 takes 24 from the last three words, so 30 becomes 6.
    const Case cases[] = {
        {0x02000000, 76, {0, 0, 0, 0, 0, 10000}, {0, 0, 0, 0, 0, 256}, true},
        {0x02000000, 76, {0, 0, 0, 0, -1, int16_t(0xD8F0)}, {0, 0, 0, 0, -1, int16_t(0xFF00)}, true},
        {0x02000000, 58, {0, 0, 0, 5, 0, 0}, {0, 0, 0, 0, 0, 2}, true},
        {0x02000000, 58, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 7, 0, 2}, true},
        {0x02000000, 34, {1, 2, 3, 4, 5, 6}, {12, 2, 36, 0, 60, 72}, true},
        {0x02000000, 38, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, false},
        {0x03100000, 40, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, false},
        {0x03100000, 50, {1, 2, 3, 4, 5, 6}, {1, 2, 4, 4, 5, 6}, true},
        {0x03800100, 23, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 183, 6}, true},
        {0x03800203, 57, {1, 2, 3, 30, 40, 50}, {1, 2, 3, 6, 16, 26}, true},
        {0x04000100, 37, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 0}, true},
    };
    for (const Case& c : cases) {
        LibRecordPacketImage packet = LibraryTestPacket(c.tag, {});
        for (int i = 0; i < 6; ++i)
            packet.words[i] = c.in[i];
        EXPECT_EQ(UpgradeLibraryOtherPacket(c.version, &packet), c.keep) << c.tag;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(packet.words[i], c.out[i]) << c.tag << ":" << i;
    }
}

TEST_F(LibraryRecordUpgrade, OldOffsetOptionSetsTheSharedPairsThatTheNextOption73Takes)
{
    // The 12 is stored negated in the first two shared pairs. The option 73 packet that follows
    // copies it into word 5, so it has to come after this one in the stream.
    LibRecordPacketImage offsets = LibraryTestPacket(65, {0, 12, 0, 0, 0, 0});
    EXPECT_TRUE(UpgradeLibraryOtherPacket(0x03100000, &offsets));
    EXPECT_EQ(UpgradeHorizontalOffsetPairs[0].second, -12);
    EXPECT_EQ(UpgradeHorizontalOffsetPairs[1].second, -12);
    LibRecordPacketImage ties = LibraryTestPacket(73, {1, 2, 3, 0, 0, 0});
    EXPECT_TRUE(UpgradeLibraryOtherPacket(0x03100000, &ties));
    EXPECT_EQ(ties.words[3], 8);
    EXPECT_EQ(ties.words[4], 8);
    EXPECT_EQ(ties.words[5], -12);
}

TEST_F(LibraryRecordUpgrade, OldChordRecordPacketIsReKeyed)
{
    // The same 0xF1FF is used in both keys and 0xF123 in both words, yet the results differ, so
    // each position has its own rule. The words keep their low twelve bits, and the top digit
    // becomes 2 in the first and 0 in the second.
    LibRecordPacketImage packet = LibraryTestPacket(1047, {int16_t(0xF123), int16_t(0xF123), 0, 0, 0}, 0xF1FF);
    packet.cmp2 = 0xF1FF;
    EXPECT_TRUE(UpgradeLibraryOtherPacket(0x03500000, &packet));
    EXPECT_EQ(packet.cmper, 0x011F);
    EXPECT_EQ(packet.cmp2, 0x015F);
    EXPECT_EQ(packet.words[0], 0x2123);
    EXPECT_EQ(packet.words[1], 0x0123);
}

TEST_F(LibraryRecordUpgrade, OldFontTableRecordIsWidenedOnImport)
{
    uint8_t old[85] = {};
    old[16] = 0xF0;
    SaveUpgradeOptionArray(92, kUpgradeOptionCmper, old, sizeof old);
    // False does not mean that nothing happened: the stored table has been rewritten. Byte 16 is
    // now word 8, and 0xF0 is widened with its sign to -16, not 240.
    EXPECT_FALSE(UpgradeLibraryRecord(0x05000000, 92, kUpgradeOptionCmper));
    int16_t table[45] = {};
    ASSERT_TRUE(LoadUpgradeOptionArray(92, kUpgradeOptionCmper, table, sizeof table));
    EXPECT_EQ(table[8], -16);
}

TEST_F(LibraryRecordUpgrade, OldMultimeasureRestOptionTakesTheRestDefaults)
{
    // The upgrade also writes the global working copy. It is saved here and put back below, so
    // that later tests do not see a width of 5.
    const MultiMeasRest savedWorkingCopy = DefaultMultiMeasRest;
    const int16_t option[6] = {5, 1, 2, 3, 7, 8};
    SaveOtherRecord(39, kUpgradeOptionCmper, 0, option);
    EXPECT_FALSE(UpgradeLibraryRecord(0x03400000, 39, kUpgradeOptionCmper));
    EXPECT_EQ(DefaultMultiMeasRest.measureWidth, 5);
    DefaultMultiMeasRest = savedWorkingCopy;
    EXPECT_EQ(CountOtherIncidents(39, kUpgradeOptionCmper), 2);
    int16_t array[12] = {};
    ASSERT_TRUE(LoadUpgradeOptionArray(39, kUpgradeOptionCmper, array, sizeof array));
    // Old words 0, 4 and 5 (5, 7 and 8) land in words 0, 2 and 3 of the new array. Old words 1 to
    // 3 are not carried over, and every other word must equal a newly built MultiMeasRest.
    MultiMeasRest defaults;
    int16_t expected[12] = {};
    std::memcpy(expected, static_cast<const void*>(&defaults), sizeof expected);
    expected[0] = 5;
    expected[2] = 7;
    expected[3] = 8;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(array[i], expected[i]) << i;
}

TEST_F(LibraryRecordUpgrade, OldOptionsFillTheTieOptionArrays)
{
    // A current version is refused before anything is stored, which the missing record 98
    // confirms.
    EXPECT_FALSE(UpgradeLibraryOptions(kLibraryCurrentVersion, 15));
    EXPECT_FALSE(OtherRecordExists(98, kUpgradeOptionCmper, 0));
    EXPECT_TRUE(UpgradeLibraryOptions(0x03000000, 15));
    EXPECT_EQ(CountOtherIncidents(98, kUpgradeOptionCmper), 4);
    EXPECT_EQ(CountOtherIncidents(99, kUpgradeOptionCmper), 4);
    EXPECT_EQ(CountOtherIncidents(100, kUpgradeOptionCmper), 5);
    // With the same old version, 14 is refused where 15 was accepted, so the second argument also
    // decides.
    EXPECT_FALSE(UpgradeLibraryOptions(0x03000000, 14));
}

}  // namespace library_record_upgrade_test
