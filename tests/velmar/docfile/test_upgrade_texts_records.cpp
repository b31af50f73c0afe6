// The conversions of older lyric texts, page texts, measure expression
// flags, articulations, repeats and measure-number regions that a document
// of an early release goes through when it is opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/text/caret_commands.h"
#include "document_fixture.h"

namespace upgrade_texts_records_test {

// Runs text and record conversions on small hand-made inputs and compares the stored result word
// by word or byte by byte. Caret command tests go through one helper that saves a text, converts
// it in place and reads it back. The record tests store old words under a tag, call the step and
// load the incidences it leaves. Several old records pack two values into one word, so the inputs
// use different high and low bytes to show which half went where.
class UpgradeTextsRecords : public document_fixture::UnrecordedDocumentTest {
protected:
    // Text 1 of kind 2001 is reused on every call, so cases do not add up. A text that cannot be
    // found comes back as an empty string and then fails the comparison.
    static std::string Converted(const std::string& text)
    {
        SaveText(2001, 1, text.c_str());
        InsertBlankBeforeCaretCommands(2001, 1);
        const char* stored = GetTextData(2001, 1);
        return stored ? std::string(stored) : std::string();
    }
};

TEST_F(UpgradeTextsRecords, CaretCommandBetweenLettersGainsOneBlank)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // A blank goes in only where a command has a letter directly before and after it. An existing
    // blank on either side, a command at the start of the text, or a literal doubled caret leaves
    // the text unchanged. In the last row both commands qualify and each gets its own blank.
    const Case cases[] = {
        {"la^font(Cambrel,12)la", "la ^font(Cambrel,12)la"},
        {"la ^font(Cambrel,12)la", "la ^font(Cambrel,12)la"},
        {"la^font(Cambrel,12) la", "la^font(Cambrel,12) la"},
        {"^font(Cambrel,12)la", "^font(Cambrel,12)la"},
        {"a^^b", "a^^b"},
        {"x^size(10)y^size(12)z", "x ^size(10)y ^size(12)z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Converted(c.before), c.after) << c.before;
}

TEST_F(UpgradeTextsRecords, RefusedCaretStillMovesTheCopyOn)
{
    std::string refused;
    // Searches for a code byte that SkipCaretCommand does not accept, which it shows by returning
    // the pointer it was given. The loop stops at the first one. The six bytes of 1 behind the
    // code keep the probe free of an early terminator.
    for (int code = 0x81; code <= 0xA8 && refused.empty(); ++code) {
        const std::string probe = std::string("^") + char(code) + "\x01\x01\x01\x01\x01\x01";
        if (SkipCaretCommand(probe.c_str()) == probe.c_str())
            refused = probe;
    }
    // Without a refused code the rest of the test would check nothing, so the search itself has to
    // succeed.
    ASSERT_FALSE(refused.empty());
    const std::string text = "ab" + refused + "cd";
    const std::string result = Converted(text);
    // Every byte survives, in order, with at most blanks added.
    std::string withoutAdded = result;
    // The input has no blank before its caret, so any " ^" in the result was added by the
    // conversion. Removing these blanks must give back the input exactly.
    for (size_t at = withoutAdded.find(" ^"); at != std::string::npos; at = withoutAdded.find(" ^"))
        withoutAdded.erase(at, 1);
    EXPECT_EQ(withoutAdded, text);
    EXPECT_LE(result.size(), text.size() + 1);
}

TEST_F(UpgradeTextsRecords, MeasureExpressionFlagsTakeTheirNewCoding)
{
    struct Case {
        uint16_t old;
        uint16_t expected;
    };
    // The bits are recoded together, not one by one. The three rows with old 0x4000 end with
    // 0x8000 set, and the three without it do not. The last row shows that low bits pass through:
    // 0x0003 is still there in 0x3003.
    const Case cases[] = {{0x4000 | 0x8000, 0x8000},
                          {0x4000 | 0x1000, 0xA000},
                          {0x4000, 0xC000},
                          {0x8000, 0x0000},
                          {0x0000, 0x2000},
                          {0x2000 | 0x0003, 0x3003}};
    int16_t measure = 1;
    for (const Case& c : cases) {
        const int16_t words[6] = {0, 0, 0, 0, 0, int16_t(c.old)};
        // The counter serves as the record number, so the cases occupy records 1 to 6 and one call
        // converts them together. It is reset before the results are read.
        CreateOtherRecord(177, uint16_t(measure++), words);
    }
    UpgradeMeasExprAssignFlagsPre30();
    measure = 1;
    for (const Case& c : cases) {
        int16_t words[6] = {};
        ASSERT_TRUE(LoadOtherRecord(177, uint16_t(measure++), 0, words, nullptr));
        EXPECT_EQ(uint16_t(words[5]), c.expected) << std::hex << c.old;
    }
}

// Works on a plain array with no document behind it, so it needs no fixture.
TEST(UpgradeStepHelpers, Record239ScaleFromItsNibble)
{
    struct Case {
        uint16_t flags;
        int16_t expected;
    };
    // The scale comes from the bits 0x00F0: 4 gives 100 and 2 gives 50. A zero nibble also gives
    // 100, not 0. The 7 placed in word 2 beforehand shows that the old value is overwritten.
    const Case cases[] = {{0x0040, 100}, {0x0000, 100}, {0x0020, 50}};
    for (const Case& c : cases) {
        int16_t words[6] = {0, 0, 7, 0, 0, int16_t(c.flags | 0x2000)};
        ConvertRecord239(words);
        EXPECT_EQ(words[2], c.expected);
        // 0x2000 is replaced by 0x1000, and the mask 0xDF0F drops the nibble that was used up. For
        // 0x2020 the result is 0x1000.
        EXPECT_EQ(uint16_t(words[5]), 0x1000 | (c.flags & 0xDF0F));
    }
}

TEST_F(UpgradeTextsRecords, ArticulationOfOneIncidenceGainsThree)
{
    const int16_t head[6] = {11, 12, 0, 0, 0, 0};
    CreateOtherRecord(121, 3, head);
    ConvertArticDefPositions(3);
    EXPECT_EQ(CountOtherIncidents(121, 3), 4);
    int16_t second[6] = {};
    ASSERT_TRUE(LoadOtherRecord(121, 3, 1, second, nullptr));
    // The second incidence repeats the first two words of the head. Its word 4 is 24 although the
    // head has zero there, so that value is supplied by the conversion.
    EXPECT_EQ(second[0], 11);
    EXPECT_EQ(second[1], 12);
    EXPECT_EQ(second[4], 24);
}

TEST_F(UpgradeTextsRecords, ArticulationPlacementMovesIntoItsSlot)
{
    const int16_t head[6] = {1, 2, 30, 40, 0, 0x0400};
    CreateOtherRecord(121, 5, head);
    ConvertArticDefPositions(5);
    int16_t first[6] = {};
    int16_t second[6] = {};
    int16_t slots[6] = {};
    LoadOtherRecord(121, 5, 0, first, nullptr);
    LoadOtherRecord(121, 5, 1, second, nullptr);
    LoadOtherRecord(121, 5, 3, slots, nullptr);
    // The two offsets change places on the way into incidence 3: word 3 (40) goes to word 2, and
    // word 2 (30) goes to word 3.
    EXPECT_EQ(slots[2], 40);
    EXPECT_EQ(slots[3], 30);
    EXPECT_EQ(second[5] & 0x0078, 0x0040);
    // The old placement is wiped from the head after the move, both the offset and the flag bits
    // under 0x0700.
    EXPECT_EQ(first[2], 0);
    EXPECT_EQ(first[5] & 0x0700, 0);
}

TEST_F(UpgradeTextsRecords, OldRepeatWordsSplitIntoTwoIncidences)
{
    // Words 3 and 4 each pack two bytes. The high bytes, 5 and 2, stay in the first incidence and
    // the low bytes go to the second. The low byte 0xFE is signed and must arrive as -2, not 254.
    const int16_t backward[6] = {1, 2, 3, int16_t(0x05FE), int16_t(0x0203), 9};
    CreateOtherRecord(203, 4, backward);
    SplitRepeatRecordsPre30();
    int16_t first[6] = {};
    int16_t second[6] = {};
    ASSERT_TRUE(LoadOtherRecord(203, 4, 0, first, nullptr));
    ASSERT_TRUE(LoadOtherRecord(203, 4, 1, second, nullptr));
    EXPECT_EQ(first[3], 5);
    EXPECT_EQ(first[4], 2);
    EXPECT_EQ(first[5], 9);
    EXPECT_EQ(second[3], -2);
    EXPECT_EQ(second[4], 3);
}

TEST_F(UpgradeTextsRecords, OldMeasureNumberRegionIsStoredInTheOlderSizeOnly)
{
    const int16_t old[6] = {1, 9, 0, 0, 10, int16_t(0x0100 | 0x0004)};
    // This companion record is merged into the region. 0x0C03 holds font 3 in its low byte and
    // size 12 in its high byte; 0x4142 gives the prefix "AB", high byte first.
    const int16_t extra[6] = {5, 6, int16_t(0x0C03), 7, 8, int16_t(0x4142)};
    CreateOtherRecord(164, 0, old);
    CreateOtherRecord(261, 0, extra);
    const int16_t enclosure[6] = {1, 2, 3, 4, 5, 6};
    CreateOtherRecord(178, 4, enclosure);

    UpgradeMeasNumbRegionsPre30();

    // 94 bytes are eight incidences; never the 196 bytes of the current form.
    EXPECT_EQ(CountOtherIncidents(164, 1), 8);
    MeasNumbRegion_Pre2010 region;
    // Region index 0 is stored as record 1 of tag 164. The old record 0 must be gone afterwards,
    // or both forms would exist side by side.
    ASSERT_TRUE(region.Load(0));
    EXPECT_EQ(region.font.fontId, 3);
    EXPECT_EQ(region.font.size, 0x0C);
    EXPECT_EQ(region.startMeas, 1);
    EXPECT_EQ(region.endMeas, 9);
    EXPECT_EQ(region.base, 10);
    EXPECT_EQ(region.prefix[0], 'A');
    EXPECT_EQ(region.prefix[1], 'B');
    // 0x0004 is kept, while 0x0100 leaves the flag word and turns up as code 1 in the enclosure's
    // flags. 0x0800 is set in its place.
    EXPECT_EQ(region.flag, 0x0800 | 0x0004);
    EXPECT_EQ(region.enclosure.flag & 0x000F, 1);
    EXPECT_FALSE(OtherRecordExists(164, 0, 0));
    EXPECT_FALSE(OtherRecordExists(261, 0, 0));
    // Measure 4 lies inside the region's range of 1 to 9, but this region has an enclosure, so the
    // measure's own enclosure record stays.
    EXPECT_TRUE(OtherRecordExists(178, 4, 0));
}

TEST_F(UpgradeTextsRecords, RegionWithoutEnclosureRemovesTheMeasureEnclosuresOfItsRange)
{
    // The flag word is zero, so the region has no enclosure. Of the two measure enclosures, 4
    // falls in the range 1 to 9 and is deleted; 12 lies outside it and is kept.
    const int16_t old[6] = {1, 9, 0, 0, 10, 0};
    CreateOtherRecord(164, 0, old);
    const int16_t enclosure[6] = {1, 2, 3, 4, 5, 6};
    CreateOtherRecord(178, 4, enclosure);
    CreateOtherRecord(178, 12, enclosure);
    UpgradeMeasNumbRegionsPre30();
    EXPECT_FALSE(OtherRecordExists(178, 4, 0));
    EXPECT_TRUE(OtherRecordExists(178, 12, 0));
}

TEST_F(UpgradeTextsRecords, OldPageTextRecordSwapsItsFontBytes)
{
    // The bytes of word 2 trade places, 0x0C05 becoming 0x050C. The flags 0x0F40 are cleared
    // altogether.
    const int16_t words[6] = {0, 0, int16_t(0x0C05), 0, 0, int16_t(0x0F40)};
    CreateOtherRecord(253, 2, words);
    CreateOtherRecord(255, 2, words);
    UpgradeRecord253Pre30();
    int16_t out[6] = {};
    ASSERT_TRUE(LoadOtherRecord(253, 2, 0, out, nullptr));
    EXPECT_EQ(uint16_t(out[2]), 0x050C);
    EXPECT_EQ(uint16_t(out[5]), 0x0000);
    // The record of the same number under tag 255 is removed along with the conversion.
    EXPECT_FALSE(OtherRecordExists(255, 2, 0));
}

}  // namespace upgrade_texts_records_test
