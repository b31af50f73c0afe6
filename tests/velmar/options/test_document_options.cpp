// Loading the document options: every group held outside the records goes
// back to its defaults and then takes the current document's values.
#include "velmar/options/document_options.h"

#include <gtest/gtest.h>

#include "velmar/records/notehead_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/options/tie_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_document.h"
#include "../../velmar/db/undo_edit_document.h"

#include <cmath>
#include <vector>
#include <cstring>
#include <limits>

#include "velmar/db/undo_edit.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/option_storage_forms.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/options/music_spacing_options.h"
#include "velmar/options/lyric_options.h"
#include "velmar/options/curve_resolution.h"
#include "velmar/options/playback_transport_options.h"
#include <string>
#include "velmar/options/music_spacer.h"
#include "velmar/options/pitch_color.h"

namespace document_options_test {

namespace {

using DocumentOptions = RecordAccessDocument;

TEST_F(DocumentOptions, LoadingTakesTheDocumentsNoteheadCharacters)
{
    // Words 1 to 4 are the quarter, half, whole and double-whole noteheads in that order. Four
    // different numbers make a swapped pair show up.
    const int16_t option[6] = {0, 301, 302, 303, 304, 0};
    ASSERT_TRUE(SaveOtherRecord(20, kOptionRecordCmper, 0, option));
    LoadDocumentOptions();
    EXPECT_EQ(symQuartHead, 301);
    EXPECT_EQ(symHalfHead, 302);
    EXPECT_EQ(symWholeHead, 303);
    EXPECT_EQ(symDwholeHead, 304);
}

TEST_F(DocumentOptions, ADocumentWithoutOptionRecordsGetsTheDefaults)
{
    // A value left from before must not survive the load: options without a record go back to
    // their defaults.
    symQuartHead = 1;
    LoadDocumentOptions();
    EXPECT_EQ(symQuartHead, kDefaultSymQuartHead);
    EXPECT_EQ(symHalfHead, kDefaultSymHalfHead);
    EXPECT_EQ(symWholeHead, kDefaultSymWholeHead);
    EXPECT_EQ(symDwholeHead, kDefaultSymDwholeHead);
}

}  // namespace

namespace {

TEST_F(DocumentOptions, TieOptionsComeFromTheirOptionArrays)
{
    // Both arrays start from their defaults and one value in each is changed, so the rest of the
    // stored data stays valid. The value 77 in options[0] is the one that loads as
    // secondThickness.
    DocOptions98To100 stored;
    stored.SetDefaults(0);
    stored.options[0] = 77;
    stored.endPointOffsets[1].x = -12;
    ASSERT_GE(SaveOtherArrayData(kTieOptionsTag, kOptionRecordCmper, 0, stored.options, kTieOptionsSize, false), 0);
    ASSERT_GE(SaveOtherArrayData(kTieEndPointOffsetsTag, kOptionRecordCmper, 0, stored.endPointOffsets,
                                 kTieEndPointOffsetsSize, false),
              0);
    LoadDocumentOptions();
    EXPECT_EQ(DocTieOptions.secondThickness, 77);
    EXPECT_EQ(TieEndPointOffsets[1].x, -12);

    // A document without the arrays gets the defaults back.
    GetDocumentList().ClearDocument(kDocument);
    // The expected values come from a fresh set of defaults instead of fixed numbers, so this part
    // tests the return to the defaults and not what they are.
    DocOptions98To100 defaults;
    defaults.SetDefaults(0);
    LoadDocumentOptions();
    EXPECT_EQ(DocTieOptions.secondThickness, defaults.options[0]);
    EXPECT_EQ(TieEndPointOffsets[1].x, defaults.endPointOffsets[1].x);
}

}  // namespace

namespace {

TEST(OptionStorageForms, FloatsAreStoredTimesTenThousandTruncatedAndClampedToThirtyTwoBits)
{
    struct Case {
        double value;
        int32_t stored;
    };
    // Digits past the fourth decimal are dropped: 1.23459 gives 12345, not 12346. The float
    // 123.45f is slightly less than 123.45 and must still give 1234500, so that tiny shortfall may
    // not cost a unit. Values too large for 32 bits stop at the limits, and NaN becomes 0.
    const Case cases[] = {
        {1.23456, 12345},
        {1.23459, 12345},
        {double(123.45f), 1234500},  // a float a hair below its decimal
        {double(-2.5f), -25000},
        {-1.5, -15000},
        {0.5, 5000},
        {1.0e12, std::numeric_limits<int32_t>::max()},
        {-1.0e12, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FloatOptionToStored(c.value), c.stored);
    }
    EXPECT_DOUBLE_EQ(StoredToFloatOption(12345), 1.2345);

    int16_t words[2] = {};
    // 150.0 is stored as 1500000 = 22 * 65536 + 58208, so the words are 22 and 58208. The low word
    // is above 32767 and therefore negative as int16_t, which is why it is compared unsigned.
    PutFloatOptionWords(words, 150.0);
    EXPECT_EQ(words[0], int16_t(1500000 >> 16)) << "high word first";
    EXPECT_EQ(uint16_t(words[1]), uint16_t(1500000 & 0xFFFF));
    EXPECT_DOUBLE_EQ(FloatOptionFromWords(words), 150.0);
}

TEST(OptionStorageForms, OptionTagsAndLoopTags)
{
    // 14 and 114 lie just outside the option tags, while 15 and 113, tested next, are accepted.
    for (int32_t tag : {14, 114, 141, 156, 288})
        EXPECT_FALSE(IsDocumentOptionTag(tag)) << tag;
    for (int32_t tag : {15, 38, 108, 113})
        EXPECT_TRUE(IsDocumentOptionTag(tag)) << tag;
    // The loop tag is 14 above the argument in both samples: 28 gives 42 and 35 gives 49.
    EXPECT_EQ(DocOptionLoopTag(0 + 28), 42);
    EXPECT_EQ(DocOptionLoopTag(7 + 28), 49);
}

TEST_F(DocumentOptions, ChordSizeFromRecord55IsHeldToItsLowestPercent)
{
    // Words 4 and 5 are the chord size, high word first. The cast keeps the bit pattern of 50000,
    // so the pair means 50000 / 10000 = 5 percent, which the load raises to 10.
    const int16_t stored[6] = {1, 1, 0, 0, 0, int16_t(50000)};
    ASSERT_TRUE(SaveOtherRecord(55, kOptionRecordCmper, 2, stored));
    LoadDocumentOptions();
    EXPECT_FLOAT_EQ(GetChordPercent(), 10.0f);
    ResetChordOptions();
}

// The characters, lengths and switches of the smart-shape segments: each
// word's stored value and what it loads as.
TEST_F(DocumentOptions, SegmentCharactersLengthsAndBendSwitchesComeFromTheirRecords)
{
    // One record to store and all ten values expected after the load, so a case also shows that
    // the record leaves the settings of the other records at their defaults.
    struct Case {
        uint16_t tag;
        int16_t incidence;
        int16_t words[6];
        uint16_t expect8vb, expect8va, expectTrill, expectWiggle, expect15ma, expect15mb;
        int16_t expectLength, expectWidth;
        bool expectShow, expectFull;
    };
    // Word 5 of record 25 is the 8vb character: a stored 0 gives 195, but without the record it is
    // 215. Words 2 to 5 of record 83 are trill, wiggle, 15ma and 15mb. Word 5 of record 26 is 8va,
    // word 2 of record 71 the extension length and word 5 of record 81 its width. In record 111,
    // incidence 1, words 2 and 3 switch the bend labels and the full-bend text.
    const Case cases[] = {
        // Stored zeros load as the program's characters.
        {25, 0, {110, 98, 35, 186, 220, 0}, 195, 195, 217, 126, 219, 96, 38, 224, true, true},
        {83, 0, {224, 1, 0, 0, 0, 0}, 215, 195, 217, 126, 219, 96, 38, 224, true, true},
        {83, 0, {224, 1, 301, 302, 303, 304}, 215, 195, 301, 302, 303, 304, 38, 224, true, true},
        {25, 0, {0, 0, 0, 0, 0, 305}, 305, 195, 217, 126, 219, 96, 38, 224, true, true},
        {26, 0, {1, 1, 0, 1, 1, 306}, 215, 306, 217, 126, 219, 96, 38, 224, true, true},
        {71, 0, {1, 0, 50, 1, 0, 0}, 215, 195, 217, 126, 219, 96, 50, 224, true, true},
        {81, 0, {0, 0, 768, 768, 768, 300}, 215, 195, 217, 126, 219, 96, 38, 300, true, true},
        {111, 1, {1, 1, 0, 1, 0, 0}, 215, 195, 217, 126, 219, 96, 38, 224, false, true},
        {111, 1, {1, 1, 1, 0, 0, 0}, 215, 195, 217, 126, 219, 96, 38, 224, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The case before this one stored a different record, which would change the expected
        // defaults if it were still there.
        GetDocumentList().ClearDocument(kDocument);
        ASSERT_TRUE(SaveOtherRecord(c.tag, kOptionRecordCmper, c.incidence, c.words));
        LoadDocumentOptions();
        EXPECT_EQ(Octave8vbSymbol, c.expect8vb);
        EXPECT_EQ(Octave8vaSymbol, c.expect8va);
        EXPECT_EQ(TrillSymbol, c.expectTrill);
        EXPECT_EQ(TrillWiggleSymbol, c.expectWiggle);
        EXPECT_EQ(Octave15maSymbol, c.expect15ma);
        EXPECT_EQ(Octave15mbSymbol, c.expect15mb);
        EXPECT_EQ(WordExtMinLength, c.expectLength);
        EXPECT_EQ(WordExtLineWidth, c.expectWidth);
        EXPECT_EQ(ShowBendLabels, c.expectShow);
        EXPECT_EQ(FullBendAsText, c.expectFull);
    }
    // These settings are globals, so they are put back for the tests that follow.
    ResetSmartShapeDrawOptions();
}

TEST_F(DocumentOptions, SavingTheSegmentOptionsKeepsTheWordsOfOtherGroups)
{
    // The words of records 25 and 83 that belong to chords and tuplets are filled in first. A save
    // that built the records anew from the smart-shape values would lose them.
    const int16_t chords[6] = {110, 98, 35, 186, 220, 0};
    ASSERT_TRUE(SaveOtherRecord(25, kOptionRecordCmper, 0, chords));
    const int16_t tuplet[6] = {240, 1, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(83, kOptionRecordCmper, 0, tuplet));
    ResetSmartShapeDrawOptions();
    Octave8vbSymbol = 400;
    TrillSymbol = 401;
    Octave15mbSymbol = 402;
    ShowBendLabels = false;
    ASSERT_TRUE(SaveSmartShapeDrawOptions());

    int16_t w[6] = {};
    ASSERT_TRUE(LoadOtherRecord(25, kOptionRecordCmper, 0, w, nullptr));
    EXPECT_EQ(w[0], 110);
    EXPECT_EQ(w[4], 220);
    // Word 5 is the one word of this record the segment options own; words 0 and 4 above are still
    // the chord characters.
    EXPECT_EQ(w[5], 400);
    ASSERT_TRUE(LoadOtherRecord(83, kOptionRecordCmper, 0, w, nullptr));
    EXPECT_EQ(w[0], 240);
    EXPECT_EQ(w[1], 1);
    EXPECT_EQ(w[2], 401);
    EXPECT_EQ(w[5], 402);

    // The reset takes the saved values out of memory, so the following load has to find them in
    // the records.
    ResetSmartShapeDrawOptions();
    LoadSmartShapeDrawOptions();
    EXPECT_EQ(Octave8vbSymbol, 400);
    EXPECT_EQ(TrillSymbol, 401);
    EXPECT_EQ(Octave15mbSymbol, 402);
    EXPECT_FALSE(ShowBendLabels);
    ResetSmartShapeDrawOptions();
}

// Keeps the process's default-font table across a test that changes it.
class DefaultFontTable : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        // The document is set up first and the table copied after it, so the copy holds the table
        // as the test body will find it.
        RecordAccessDocument::SetUp();
        std::memcpy(saved_, DefaultFonts, sizeof saved_);
    }
    void TearDown() override
    {
        // The table belongs to the process and not to the document, so a change left in it would
        // reach every later test.
        std::memcpy(DefaultFonts, saved_, sizeof saved_);
        RecordAccessDocument::TearDown();
    }
    FONTSPEC saved_[kDefaultFontCount];
};

TEST_F(DefaultFontTable, TheTableTravelsInBlockRecord38)
{
    // Sizes differ for every entry, and font ids and effects change from one entry to the next, so
    // an entry read back at the wrong place is noticed.
    for (int32_t i = 0; i < kDefaultFontCount; ++i)
        DefaultFonts[i] = FONTSPEC{int16_t(1 + i % 3), int16_t(10 + i), uint16_t(i % 2)};
    SaveDefaultFontsRecord();
    // An incidence holds six 16-bit words, or 12 bytes, and the last may be partly used, so the
    // count is rounded up: 13 bytes would need (13 + 11) / 12 = 2.
    EXPECT_EQ(CountOtherIncidents(kDefaultFontsTag, kOptionRecordCmper), (kDefaultFontsBytes + 11) / 12);

    FONTSPEC expected[kDefaultFontCount];
    std::memcpy(expected, DefaultFonts, sizeof expected);
    // The whole table is overwritten after the copy to expected, so a load that filled just part
    // of it would leave a 9 or a 99 behind.
    for (FONTSPEC& f : DefaultFonts)
        f = FONTSPEC{9, 99, 0};
    EXPECT_TRUE(LoadDefaultFontsRecord());
    for (int32_t i = 0; i < kDefaultFontCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DefaultFonts[i].fontId, expected[i].fontId);
        EXPECT_EQ(DefaultFonts[i].size, expected[i].size);
        EXPECT_EQ(DefaultFonts[i].effects, expected[i].effects);
    }
}

TEST_F(DefaultFontTable, AMissingRecordKeepsTheTableAndEmptyEntriesAreFilled)
{
    DefaultFonts[0] = FONTSPEC{1, 24, 0};
    // False tells the caller that nothing was read, and the table, with the size of 24 set above,
    // stays as it was.
    EXPECT_FALSE(LoadDefaultFontsRecord());
    EXPECT_EQ(DefaultFonts[0].size, 24);

    // An older table: entry 2 without a size, entries 40 and 43 empty.
    FONTSPEC stored[kDefaultFontCount] = {};
    // Entries not named here are all zero. Entries 0, 3 and 26 are filled because the load takes
    // replacements from them.
    stored[0] = FONTSPEC{1, 20, 0};
    stored[2] = FONTSPEC{3, 0, 4};
    stored[3] = FONTSPEC{3, 12, 1};
    stored[26] = FONTSPEC{4, 14, 2};
    // The array is saved as a plain block, past the table in memory, so the load meets the empty
    // entries exactly as written.
    SaveOptionBlock(kDefaultFontsTag, kOptionRecordCmper, stored, kDefaultFontsBytes);
    ASSERT_TRUE(LoadDefaultFontsRecord());
    // An entry without a size keeps its own font: entry 2 stays with font 3 and gets just its size
    // from entry 0.
    EXPECT_EQ(DefaultFonts[2].fontId, 3);
    EXPECT_EQ(DefaultFonts[2].size, 20) << "entry 2 takes the size of entry 0";
    // Empty entries 40 to 42 get fixed fonts and not copies of other entries; the third is
    // smaller, 8 instead of 10.
    const FONTSPEC labels[3] = {{2, 10, 0}, {2, 10, 0}, {2, 8, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(DefaultFonts[40 + i].fontId, labels[i].fontId);
        EXPECT_EQ(DefaultFonts[40 + i].size, labels[i].size);
    }
    // Entries 43 and 44 are filled from stored ones: 43 matches entry 3 (font 3, size 12) and 44
    // matches entry 26 (font 4, size 14).
    EXPECT_EQ(DefaultFonts[43].fontId, 3);
    EXPECT_EQ(DefaultFonts[43].size, 12);
    EXPECT_EQ(DefaultFonts[44].fontId, 4);
    EXPECT_EQ(DefaultFonts[44].size, 14);
}

TEST_F(DocumentOptions, ABlockLoadAnswersZeroWhenItsFirstIncidenceIsMissing)
{
    uint8_t buffer[20];
    // The fill pattern makes any write into the buffer visible when the record is missing.
    std::memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(LoadOptionBlock(92, kOptionRecordCmper, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 0x5A) << "the buffer is left alone";
    // Twenty bytes need two incidences of 12 bytes. The load answers the 20 bytes asked for and
    // not the 24 that the incidences have room for.
    const uint8_t data[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    SaveOptionBlock(92, kOptionRecordCmper, data, sizeof data);
    EXPECT_EQ(LoadOptionBlock(92, kOptionRecordCmper, buffer, sizeof buffer), 20);
    EXPECT_EQ(std::memcmp(buffer, data, sizeof data), 0);
}

TEST_F(DocumentOptions, SavingTheDefaultOptionsWritesTheViewSettingsRecord)
{
    SetDefaultDocumentOptions();
    SaveDocumentOptions();
    int16_t w[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kPartViewSettingsTag, kOptionRecordCmper, 0, w, nullptr));
    EXPECT_EQ(w[0], 1) << "transposed display";
    // 0xFF78 is -136 as a signed word, the form in which the next test writes the same default.
    EXPECT_EQ(uint16_t(w[2]), 0xFF78) << "the alternate scroll view's list";
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(w[3], 0);
}

TEST_F(DocumentOptions, ViewSettingsAreResetReadAndWrittenForTheCurrentPart)
{
    LoadViewSettings();
    // With no record stored, the load leaves the reset values: 1 in word 0, -136 in word 2 and
    // zeros elsewhere.
    const OTHERBLOCK reset{{1, 0, -136, 0, 0, 0}};
    EXPECT_EQ(std::memcmp(&PartViewSettings, &reset, sizeof reset), 0);
    SaveViewSettings();
    ASSERT_TRUE(OtherRecordExists(kPartViewSettingsTag, kOptionRecordCmper, 0)) << "the defaults are written too";
    OTHERBLOCK stored{};
    ASSERT_TRUE(LoadOtherRecord(kPartViewSettingsTag, kOptionRecordCmper, 0, stored.words, nullptr));
    EXPECT_EQ(std::memcmp(&stored, &reset, sizeof reset), 0);

    // Word 3 now differs from its reset value. The reset between save and load clears it again, so
    // the -8 at the end must come from the record.
    PartViewSettings = OTHERBLOCK{{1, 0, -136, -8, 0, 0}};
    SaveViewSettings();
    ResetViewSettings();
    LoadViewSettings();
    EXPECT_EQ(PartViewSettings.words[2], -136);
    EXPECT_EQ(PartViewSettings.words[3], -8);
}

}  // namespace

namespace {

using OptionEdits = UndoEditDocument;

// The pattern every option change follows: save, begin the pair, change,
// save, end. Undoing the step brings the old value back into the option set.
TEST_F(OptionEdits, OneOptionEditIsOneUndoStepThatReloadsTheOptions)
{
    ResetSmartShapeDrawOptions();
    // The values from before the edit have to be in the records already. The undo step then holds
    // a change from 38 and 217 to the new values, and undoing it has something to go back to.
    SaveDocumentOptions();
    const size_t before = History().size();

    constexpr int32_t kVisibleOptionUndoId = 64817;
    StartUndoEdit(kVisibleOptionUndoId, 0, 0, nullptr, 0, nullptr);
    // The globals are changed inside the pair and reach the records with the save. That save must
    // come before EndUndoEdit, or the step would have no record change to keep.
    WordExtMinLength = 77;
    TrillSymbol = 333;
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
    ASSERT_EQ(History().size(), before + 1);

    ASSERT_TRUE(UndoToLevel(0));
    // No load is called here: undoing the step must itself bring the restored records back into
    // the globals. Redo has to do the same below.
    EXPECT_EQ(WordExtMinLength, 38);
    EXPECT_EQ(TrillSymbol, 217);
    // The undo must not leave a transaction open, or later record changes would be added to it.
    EXPECT_EQ(GetCurrentUndoTransaction(), 0u);
    ASSERT_EQ(History().size(), before + 1) << "the undone step stays for redo";
    ASSERT_TRUE(RedoToLevel(0));
    EXPECT_EQ(WordExtMinLength, 77);
    EXPECT_EQ(TrillSymbol, 333);
    ResetSmartShapeDrawOptions();
}

// The transport's tempo edit is such a step too: its undo puts the old tempo
// back.
TEST_F(OptionEdits, UndoingATempoChangeBringsTheOldTempoBack)
{
    LoadDocumentOptions();
    ASSERT_EQ(GetPlaybackTempo(), 96);
    // Writes the loaded tempo of 96 into its record, so the edit changes an existing record.
    SaveDocumentOptions();
    StartUndoEdit(5705, 0, 0, nullptr, 0, nullptr);
    SetPlaybackTempo(140);
    SetPlaybackTempoBeatUnit(512);
    SaveDocumentOptions();
    EndUndoEdit(1, 0);
    ASSERT_TRUE(UndoToLevel(0));
    // Tempo and beat unit are kept in different records, 53 and 27, yet one undo has to bring both
    // back because both were saved within the same step.
    EXPECT_EQ(GetPlaybackTempo(), 96);
    EXPECT_EQ(GetPlaybackTempoBeatUnit(), 1024);
    ASSERT_TRUE(RedoToLevel(0));
    EXPECT_EQ(GetPlaybackTempo(), 140);
    EXPECT_EQ(GetPlaybackTempoBeatUnit(), 512);
    SetDefaultDocumentOptions();
}

}  // namespace

namespace {

// The older music-spacing record: words 0 to 12, the three checked values as
// 32-bit values high word first.
std::vector<uint8_t> OldSpacingRecord(uint32_t duration, uint32_t width, uint32_t ratio)
{
    // The byte buffer is built by hand in the stored layout: seven words in bytes 0 to 13, then
    // the three 32-bit values at bytes 14, 18 and 22. The record therefore needs at least 26
    // bytes.
    std::vector<uint8_t> record(kOldMusicSpacingOptionsSize, 0);
    // Writes the high half first whatever the byte order of the machine: 1024 becomes the words 0
    // and 1024. Copying the uint32_t in one piece would swap the halves on a little-endian
    // machine.
    const auto put = [&record](int offset, uint32_t value) {
        const uint16_t low = uint16_t(value & 0xFFFF);
        const uint16_t high = uint16_t(value >> 16);
        std::memcpy(record.data() + offset, &high, 2);
        std::memcpy(record.data() + offset + 2, &low, 2);
    };
    const uint16_t firstWords[7] = {2, 360, 1800, 12, 48, 0x8000, 1};
    std::memcpy(record.data(), firstWords, sizeof firstWords);
    put(14, duration);
    put(18, width);
    put(22, ratio);
    return record;
}

TEST(OldMusicSpacingRecord, ValuesOutOfRangeAreTriedInTheOtherByteOrderThenReplaced)
{
    struct Case {
        uint32_t duration, width, ratio;
        int32_t expectDuration, expectWidth;
        float expectRatio;
    };
    // The ratio is stored times 10000, so 16180 loads as 1.618. In the third case reversing all
    // four bytes gives usable values: 0x00040000 becomes 0x400 = 1024, 0x54000000 becomes 84, and
    // 0x204E0000 becomes 0x4E20 = 20000, or 2.0. Values that fit in neither order are replaced by
    // 1024, 84 and 1.618.
    const Case cases[] = {
        {1024, 84, 16180, 1024, 84, 1.618f},
        {512, 100, 15000, 512, 100, 1.5f},
        {0x00040000, 0x54000000, 0x204E0000, 1024, 84, 2.0f},  // written in the other byte order
        {0, 2000, 5000, 1024, 84, 1.618f},                      // still outside after reversing
        {20000, 0, 30000, 1024, 84, 1.618f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        std::vector<uint8_t> record = OldSpacingRecord(c.duration, c.width, c.ratio);
        // The repair changes the bytes in place and has to run before SetFromOldOptions reads the
        // same buffer.
        RepairOldMusicSpacingRecord(record.data());
        MusicSpacer spacer;
        spacer.SetFromOldOptions(record.data());
        EXPECT_EQ(spacer.referenceDuration, c.expectDuration);
        EXPECT_EQ(spacer.referenceWidth, c.expectWidth);
        EXPECT_FLOAT_EQ(spacer.spacingRatio, c.expectRatio);
    }
}

TEST(OldMusicSpacingRecord, TheThreeValuesAreReadHighWordFirst)
{
    // Words 7-8 = 0x0008, 0: 0x00080000 is out of range and 2048 in the
    // other byte order; words 11-12 = 13375, 0 give 16180 the same way.
    std::vector<uint8_t> record = OldSpacingRecord(0, 0, 0);
    // The width in words 9 and 10 is 100 in the normal order and stays, while the values on both
    // sides of it are reversed. The byte order is thus decided for each value and not once for the
    // record.
    const uint16_t words[6] = {0x0008, 0, 0, 100, 13375, 0};
    std::memcpy(record.data() + 14, words, sizeof words);
    RepairOldMusicSpacingRecord(record.data());
    MusicSpacer spacer;
    spacer.SetFromOldOptions(record.data());
    EXPECT_EQ(spacer.referenceDuration, 2048);
    EXPECT_EQ(spacer.referenceWidth, 100);
    EXPECT_FLOAT_EQ(spacer.spacingRatio, 1.618f);
}

TEST_F(OptionEdits, TheOlderSpacingRecordIsRepairedAndReplacedInAStepOfItsOwn)
{
    // Duration and width are usable, but a ratio of 5000 means 0.5, which is out of range, so the
    // load must replace it with 1.618.
    const std::vector<uint8_t> old = OldSpacingRecord(1024, 84, 5000);
    ASSERT_GE(SaveOtherArrayData(kOldMusicSpacingOptionsTag, kOptionRecordCmper, 0, old.data(),
                                 kOldMusicSpacingOptionsSize, true),
              0);
    // A record 108 beside it is passed over while 103 exists.
    const uint8_t newer[kMusicSpacingOptionsSize] = {3, 0};
    ASSERT_GE(SaveOtherArrayData(kMusicSpacingOptionsTag, kOptionRecordCmper, 0, newer, kMusicSpacingOptionsSize,
                                 true),
              0);
    LoadDocumentOptions();
    EXPECT_FLOAT_EQ(GlobalMusicSpacer.spacingRatio, 1.618f);
    // These come from the words of the older record, which shows that the repair of the ratio left
    // the rest of that record in use.
    EXPECT_EQ(GlobalMusicSpacer.spacingMethod, 2);
    EXPECT_EQ(GlobalMusicSpacer.tableDefaultWidth, 84);
    EXPECT_EQ(GlobalMusicSpacer.graceEntrySpace, 12);
    EXPECT_EQ(GlobalMusicSpacer.graceNoteMode, 2);

    // The pattern of an option edit; its first save retires record 103.
    SaveDocumentOptions();
    // This save stands before StartUndoEdit, so the removal of record 103 is not part of the
    // option edit. Were it first done inside the pair, undoing the edit would bring the older
    // record back.
    EXPECT_FALSE(OtherRecordExists(kOldMusicSpacingOptionsTag, kOptionRecordCmper, 0));
    constexpr int32_t kVisibleOptionUndoId = 64817;
    StartUndoEdit(kVisibleOptionUndoId, 0, 0, nullptr, 0, nullptr);
    GlobalMusicSpacer.minEntrySpace = 20;
    SaveDocumentOptions();
    EndUndoEdit(0, 0);

    uint8_t stored[kMusicSpacingOptionsSize] = {};
    ASSERT_GE(LoadOtherArrayData(kMusicSpacingOptionsTag, kOptionRecordCmper, 0, stored, kMusicSpacingOptionsSize,
                                 nullptr),
              kMusicSpacingOptionsSize);
    // Record 108 is read into a separate spacer, so the check sees what was stored and not what
    // GlobalMusicSpacer still holds.
    MusicSpacer reread;
    reread.SetFromOptions(stored);
    EXPECT_FLOAT_EQ(reread.spacingRatio, 1.618f) << "record 108 holds the repaired values";
    EXPECT_EQ(reread.minEntrySpace, 20);

    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_FALSE(OtherRecordExists(kOldMusicSpacingOptionsTag, kOptionRecordCmper, 0))
        << "undoing the option edit leaves the older record deleted";
    // The undo takes back the one value the edit changed, from 20 to 12, and the repaired ratio
    // stays, since it was already in record 108 when the step began.
    EXPECT_EQ(GlobalMusicSpacer.minEntrySpace, 12);
    EXPECT_FLOAT_EQ(GlobalMusicSpacer.spacingRatio, 1.618f);
}

}  // namespace

namespace {

TEST_F(DocumentOptions, TheStringOfRecord71IsReadIntoItsRoomAndTerminated)
{
    // Longer than the room for the text, so the load has to cut it: 256 bytes less the terminator
    // leave 255 characters.
    const std::string longText(300, 'x');
    SaveLyricPunctuationText(longText);
    const std::string loaded = LoadLyricPunctuationText();
    EXPECT_EQ(loaded.size(), 255u) << "256 bytes of room, one of them the terminator";
    EXPECT_EQ(loaded, std::string(255, 'x'));
    SaveLyricPunctuationText(".,;");
    EXPECT_EQ(LoadLyricPunctuationText(), ".,;") << "a shorter text leaves no tail of the longer one";
}

}  // namespace

namespace {

TEST_F(DocumentOptions, PitchColoursComeFromAWholeRecord113AndAreTheBuiltInOnesOtherwise)
{
    PitchColorTable builtIn;
    builtIn.ResetToDefaults();
    PitchColorTable own;
    own.isDefault = 0;
    // Every pitch class gets its own colour, 0x010203 for the first and 0x020406 for the second,
    // so colours loaded in the wrong order would be noticed.
    for (int32_t i = 0; i < kPitchClassCount; ++i)
        own.SetColor(i, COLORREF(0x010203 * (i + 1)));
    // Comparing the bytes of the whole table includes isDefault, so a table with the right colours
    // but the wrong mark does not count as the same.
    auto same = [](const PitchColorTable& a, const PitchColorTable& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    // A whole table is taken as stored; whatever the table held before.
    DocPitchColors = builtIn;
    SaveOtherArrayData(113, kOptionRecordCmper, 0, &own, kPitchColorTableSize, true);
    LoadDocumentOptions();
    EXPECT_TRUE(same(DocPitchColors, own));
    // Without the record, or with a short one, the built-in colours, not
    // those the table held.
    DeleteOtherRecords(113, kOptionRecordCmper, 0, kIncidentAfterLast);
    LoadDocumentOptions();
    EXPECT_TRUE(same(DocPitchColors, builtIn));
    // The load before this one left the built-in colours in the table. They are overwritten first,
    // so finding them again proves that the load put them there.
    DocPitchColors = own;
    // Twelve bytes less is one whole incidence. A table cut short like this must be refused as a
    // whole and not mixed with built-in colours.
    SaveOtherArrayData(113, kOptionRecordCmper, 0, &own, kPitchColorTableSize - 12, true);
    LoadDocumentOptions();
    EXPECT_TRUE(same(DocPitchColors, builtIn));
}

TEST_F(DocumentOptions, CurveResolutionComesFromRecord29WithinItsRange)
{
    struct Case {
        int16_t stored;
        int16_t loaded;
    };
    // Zero and negative values load as 16, values above 128 are held to 128, and 1 and 128 are the
    // ends of the range taken as stored.
    for (const Case& c : {Case{0, 16}, Case{-3, 16}, Case{200, 128}, Case{50, 50}, Case{128, 128}, Case{1, 1}}) {
        SCOPED_TRACE(c.stored);
        const int16_t words[6] = {0, 144, 0, 2448, c.stored, 6};
        ASSERT_TRUE(SaveOtherRecord(29, kOptionRecordCmper, 0, words));
        LoadDocumentOptions();
        EXPECT_EQ(GetCurveResolution(), c.loaded);
    }
    // The last case left a 1 in word 4, so the 64 found below was written by this save. The page
    // width in word 3 of the same record has to survive it.
    SetCurveResolution(64);
    SaveDocumentOptions();
    int16_t w[6] = {};
    ASSERT_TRUE(LoadOtherRecord(29, kOptionRecordCmper, 0, w, nullptr));
    EXPECT_EQ(w[4], 64);
    EXPECT_EQ(w[3], 2448) << "the page width word stays";

    GetDocumentList().ClearDocument(kDocument);
    LoadDocumentOptions();
    // A missing record is not treated like a stored 0: the 0 gives 16, the missing record the
    // value a new document has.
    EXPECT_EQ(GetCurveResolution(), kNewDocumentCurveResolution) << "a missing record gives a new document's value";
}

}  // namespace

}  // namespace document_options_test
