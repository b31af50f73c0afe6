// The barline, repeat, ending and key-signature drawing options loaded from
// the document's option records with the other document options.
#include <gtest/gtest.h>

#include "velmar/options/barline_options.h"
#include "velmar/options/document_options.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/repeat_bar_options.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"

namespace drawing_option_records_test {

// Each test stores raw records, calls LoadDocumentOptions and reads the result through the option
// getters. What the getters return outlives the test's document, so the fixture has to put it back
// itself.
class DrawingOptionRecords : public RecordAccessDocument {
protected:
    void TearDown() override
    {
        // These resets keep one test's widths and switches from becoming the starting values of
        // the next; closing the document does not do that for them.
        ResetBarlineOptions();
        ResetRepeatBarOptions();
        ResetKeySignatureOptions();
        RecordAccessDocument::TearDown();
    }
    // Writes one record of six words at incidence 0. Words left out of the list stay 0, so {0, 18}
    // is stored as 0, 18, 0, 0, 0, 0. The list may hold at most six values, the size of w.
    static void Store(uint16_t tag, std::initializer_list<int16_t> words)
    {
        int16_t w[6] = {};
        int i = 0;
        for (int16_t v : words)
            w[i++] = v;
        // ASSERT_TRUE needs a void function and returns from Store alone: after a failed save the
        // calling test is marked failed but goes on.
        ASSERT_TRUE(SaveOtherRecord(tag, kOptionRecordCmper, 0, w));
    }
};

TEST_F(DrawingOptionRecords, ADocumentWithoutTheRecordsDrawsWithTheDefaults)
{
    // One value of each option group is first moved off its default. The expectations below then
    // hold only if the load writes the defaults itself instead of leaving memory as it was.
    GetBarlineOptions().barlineThickWidth = 1;
    GetRepeatBarOptions().repeatThinWidth = 1;
    GetRepeatEndingOptions().endingNumberPeriod = false;
    GetKeySigDrawOptions().keyCancelOutgoing = false;
    LoadDocumentOptions();
    EXPECT_EQ(GetBarlineOptions().barlineThickWidth, 768);
    EXPECT_TRUE(GetBarlineOptions().showBarlines);
    EXPECT_EQ(GetRepeatBarOptions().repeatThinWidth, 224);
    EXPECT_EQ(GetRepeatBarOptions().repeatForwardDotChar, '.');
    EXPECT_TRUE(GetRepeatEndingOptions().endingNumberPeriod);
    EXPECT_EQ(GetRepeatEndingOptions().endingBracketHeight, 96);
    EXPECT_TRUE(GetKeySigDrawOptions().keyCancelOutgoing);
    EXPECT_EQ(GetKeySigDrawOptions().keySpaceBefore, 24);
}

TEST_F(DrawingOptionRecords, BarlineOptionsComeFromTheirWords)
{
    // The thin width comes from word 4 of record 72, while the thick width and the two spaces are
    // words 2, 3 and 4 of record 81.
    Store(72, {0, 18, 0, 18, 300, 224});
    Store(81, {0, 0, 700, 650, 600, 224});
    // Dash length and gap are 32-bit values in word pairs. Words 2 and 3 give 1 * 65536 + 2 =
    // 65538, words 4 and 5 give 0 * 65536 + 30 = 30. With the halves swapped the length would be
    // 131073.
    Store(82, {8, -2, 1, 2, 0, 30});
    Store(23, {228, 197, 168, 244, 183, 0});
    Store(50, {0, 0, 0, 1, 0, 64});
    Store(17, {0, 0, 18, 18, 1, 1});
    LoadDocumentOptions();
    const BarlineOptions& options = GetBarlineOptions();
    EXPECT_EQ(options.barlineThinWidth, 300);
    EXPECT_EQ(options.barlineThickWidth, 700);
    EXPECT_EQ(options.barlineDoubleSpace, 650);
    EXPECT_EQ(options.barlineFinalSpace, 600);
    EXPECT_EQ(options.barlineDashLength, 65538);  // high word first
    EXPECT_EQ(options.barlineDashGap, 30);
    // The default is true, as the test above shows, so false has to come from a stored word.
    EXPECT_FALSE(options.showBarlines);
    EXPECT_FALSE(options.finalBarlineAtEnd);
    EXPECT_TRUE(options.barlineThroughSystemEnds);
    EXPECT_TRUE(options.barlineThroughAtEnd);
}

TEST_F(DrawingOptionRecords, RepeatAndEndingOptionsComeFromTheirWords)
{
    // Words 0 to 2 are the thick width, the thin width and the line space; words 4 and 5 are the
    // dot spaces. The 0 in word 3 has no expectation here.
    Store(84, {800, 200, 700, 0, 14, 16});
    Store(85, {3, -4, 0, 64, 48, 48});
    // Word 2 is the forward dot character and word 3 the backward one. The forward 0 is replaced
    // on loading by 111, the number stored in word 4 of record 21, whereas the backward 120 is
    // taken as it is.
    Store(37, {50, 6, 0, 120, 0, 100});
    Store(21, {98, 35, 220, 186, 111, 106});
    Store(19, {114, 82, 0, 90, 0, 0});
    Store(86, {60, 300, 5, 7, 30, 20});
    // The hooks of an ending are split over two records: the left length is word 0 of record 86,
    // the right length word 2 of this one.
    Store(90, {20, 6, 11, 0, 0, 0});
    Store(83, {224, 0, 217, 126, 219, 96});
    LoadDocumentOptions();
    const RepeatBarOptions& bars = GetRepeatBarOptions();
    EXPECT_EQ(bars.repeatThickWidth, 800);
    EXPECT_EQ(bars.repeatThinWidth, 200);
    EXPECT_EQ(bars.repeatLineSpace, 700);
    EXPECT_EQ(bars.repeatForwardDotSpace, 14);
    EXPECT_EQ(bars.repeatBackwardDotSpace, 16);
    EXPECT_EQ(bars.repeatUpperDotOffset, 3);
    EXPECT_EQ(bars.repeatLowerDotOffset, -4);
    EXPECT_EQ(bars.repeatForwardDotChar, 111);  // 0 stands for the augmentation dot
    EXPECT_EQ(bars.repeatBackwardDotChar, 120);
    const RepeatEndingOptions& endings = GetRepeatEndingOptions();
    EXPECT_EQ(endings.endingBracketHeight, 90);
    EXPECT_EQ(endings.endingLeftHookLength, 60);
    EXPECT_EQ(endings.endingLineWidth, 300);
    EXPECT_EQ(endings.bracketLeftInset, 5);
    EXPECT_EQ(endings.bracketRightInset, 7);
    EXPECT_EQ(endings.endingTextX, 30);
    EXPECT_EQ(endings.endingTextY, 20);
    EXPECT_EQ(endings.endingRightHookLength, 11);
    EXPECT_FALSE(endings.endingNumberPeriod);
}

TEST_F(DrawingOptionRecords, KeySignatureSpacesAndSwitchesComeFromTheirWords)
{
    Store(32, {30, 4, 10, 24, 12, 0});
    // Word 4, the 2, is the accidental space; the three spaces checked before it are words 0 to 2
    // of record 32.
    Store(35, {0, 8, 432, 6, 2, 4});
    Store(26, {1, 0, 1, 0, 1, 195});
    Store(41, {1, 0, 1, 224, 128, 24});
    LoadDocumentOptions();
    const KeySigDrawOptions& options = GetKeySigDrawOptions();
    EXPECT_EQ(options.keySpaceBefore, 30);
    EXPECT_EQ(options.keySpaceAfterCancel, 4);
    EXPECT_EQ(options.keySpaceAfter, 10);
    EXPECT_EQ(options.keyAccidentalSpace, 2);
    // On by default, so the load must have read a stored zero to turn it off.
    EXPECT_FALSE(options.keyCancelOutgoing);
    EXPECT_TRUE(options.keyCancelAtSystemStart);
    EXPECT_FALSE(options.keyRedisplayOnModeChange);
    EXPECT_TRUE(options.keySigPageStartOnly);
}

TEST_F(DrawingOptionRecords, ANewDocumentsAlternateAccidentalsAgreeWithTheRecordItsSaveMakes)
{
    LoadDocumentOptions();
    // Copied before the save and the second load, both of which could change the globals. The
    // order is that of words 0 to 4 in record 52.
    const uint16_t inMemory[5] = {symPNatural, symPFlat, symPSharp, symPDblSharp, symPDblFlat};
    EXPECT_NE(symPSharp, symSharp) << "the alternate set has characters of its own";
    SaveDocumentOptions();
    int16_t w[6] = {};
    ASSERT_TRUE(LoadOtherRecord(52, kOptionRecordCmper, 0, w, nullptr));
    for (int i = 0; i < 5; ++i) {
        // Record words are signed, characters are not: 0xE260 would come back as -7584, and the
        // cast makes it 57952 again.
        EXPECT_EQ(uint16_t(w[i]), inMemory[i]) << "word " << i;
    }
    // This load finds the records the save has just made, whereas the first one had none and used
    // defaults. Both ways must end with the same characters.
    LoadDocumentOptions();
    EXPECT_EQ(symPSharp, inMemory[2]) << "reopening changes nothing";
    EXPECT_EQ(symPDblFlat, inMemory[4]);
}

}  // namespace drawing_option_records_test
