// The chord and fretboard option values: clamping of the size percents, the
// undo of their setters, and how record 55 holds them.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"

namespace chord_options_test {

namespace {

constexpr uint16_t kChordOptionRecord = 55;
// The tests also use this cmper for the naming, lift and character records 59, 51 and 25.
constexpr uint16_t kChordOptionCmper = 0xFFFE;

class ChordOptions : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // The option values are globals, not document data, so they are reset on entry as well as
        // on exit; a test that runs without this fixture may have changed them.
        ResetChordOptions();
    }
    void TearDown() override
    {
        ResetChordOptions();
        UndoEditDocument::TearDown();
    }
    // Reads the six words of one incidence of record 55. The result is empty when the record is
    // missing, so indexing it is valid only after something has stored that incidence.
    static std::vector<int16_t> Words(int16_t incidence)
    {
        int16_t w[6] = {};
        if (!LoadOtherRecord(kChordOptionRecord, kChordOptionCmper, incidence, w, nullptr))
            return {};
        return std::vector<int16_t>(w, w + 6);
    }
};

}  // namespace

TEST(ChordOptionValues, PercentsAreClampedAndCutToTwoDecimals)
{
    struct Case {
        float in;
        float out;
    };
    // The range is 10 to 1000 with both ends allowed. Digits past the second decimal are cut, not
    // rounded: 123.456 gives 123.45 and 99.999 gives 99.99.
    for (const Case& c : {Case{5.0f, 10.0f}, Case{2000.0f, 1000.0f}, Case{123.456f, 123.45f}, Case{10.0f, 10.0f},
                          Case{1000.0f, 1000.0f}, Case{99.999f, 99.99f}}) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(ClampPercent(c.in), c.out);
    }
    ResetChordOptions();
    // The undo flag comes first in this setter but last in the others that take one, such as
    // SetUseCapo.
    SetFretboardPercent(false, 5.0f);
    EXPECT_FLOAT_EQ(GetFretboardPercent(), 10.0f);
    SetChordPercent(2000.0f);
    EXPECT_FLOAT_EQ(GetChordPercent(), 1000.0f);
    ResetChordOptions();
}

TEST(ChordOptionValues, StartValuesAndProgramOptions)
{
    ResetChordOptions();
    EXPECT_EQ(GetDefaultFretStyleID(), 1);
    EXPECT_EQ(GetDefaultFretInstrumentID(), 1);
    EXPECT_FALSE(GetFretOptionReserved());
    EXPECT_FLOAT_EQ(GetFretboardPercent(), 100.0f);
    EXPECT_FALSE(GetMultiItemsPerString());
    EXPECT_TRUE(GetUseCapo());
    EXPECT_FLOAT_EQ(GetChordPercent(), 100.0f);
    EXPECT_EQ(GetFretStylePreviewZoom(), 300);
    EXPECT_EQ(GetFretEditPreviewZoom(), 300);
    EXPECT_EQ(GetFretEditOption303(), 0);
    EXPECT_EQ(GetFretEditOption304(), 8);
    EXPECT_EQ(GetFretOption305(), 0);
    SetFretEditOption304(12);
    EXPECT_EQ(GetFretEditOption304(), 12);
    // Put back by hand, so that a later test in the same process finds the start value again.
    SetFretEditOption304(8);
}

TEST_F(ChordOptions, ASetterWithUndoRecordsOneStepAndAnEqualValueNone)
{
    const size_t before = History().size();
    SetFretboardPercent(true, 150.0f);
    EXPECT_EQ(History().size(), before + 1);
    // The percent is held in ten-thousandths over two words, high word first: 150 becomes 1500000,
    // stored as 22 and 58208. The setter with undo has already written the record, without a call
    // to SaveChordOptions.
    EXPECT_EQ(Words(1)[3], int16_t(1500000 >> 16));
    EXPECT_EQ(uint16_t(Words(1)[4]), uint16_t(1500000 & 0xFFFF));
    SetFretboardPercent(true, 150.0f);
    EXPECT_EQ(History().size(), before + 1) << "an equal value records nothing";
    SetUseCapo(false, true);
    EXPECT_EQ(History().size(), before + 2);
    EXPECT_EQ(Words(2)[0], 0);
    SetDefaultFretStyleID(3, false);
    EXPECT_EQ(History().size(), before + 2) << "without undo only the value changes";
    // Word 0 of incidence 1 is the fret style ID. It still reads 1, because a setter without undo
    // leaves the stored record behind until SaveChordOptions runs.
    EXPECT_EQ(Words(1)[0], 1);
}

TEST_F(ChordOptions, StoredValuesComeBackAndOtherWordsOfTheRecordStay)
{
    // Words 1 to 3 of this incidence belong to none of the options set here. Saving has to change
    // its own words within the stored record; writing a fresh block would lose the 7, 8 and 9.
    const int16_t foreign[6] = {0, 7, 8, 9, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kChordOptionRecord, kChordOptionCmper, 2, foreign));
    SetDefaultFretStyleID(5, false);
    SetDefaultFretInstrumentID(2, false);
    SetFretOptionReserved(true, false);
    SetFretboardPercent(false, 80.5f);
    SetMultiItemsPerString(true, false);
    SetUseCapo(false, false);
    SetChordPercent(250.0f);
    SaveChordOptions();
    EXPECT_EQ(Words(2)[1], 7);
    EXPECT_EQ(Words(2)[2], 8);
    EXPECT_EQ(Words(2)[3], 9);

    // Without this reset the getters would return the values set above even if loading did
    // nothing.
    ResetChordOptions();
    LoadChordOptions();
    EXPECT_EQ(GetDefaultFretStyleID(), 5);
    EXPECT_EQ(GetDefaultFretInstrumentID(), 2);
    EXPECT_TRUE(GetFretOptionReserved());
    EXPECT_FLOAT_EQ(GetFretboardPercent(), 80.5f);
    EXPECT_TRUE(GetMultiItemsPerString());
    EXPECT_FALSE(GetUseCapo());
    EXPECT_FLOAT_EQ(GetChordPercent(), 250.0f);
}

TEST_F(ChordOptions, StoredZeroPercentsReadAsTheirFloors)
{
    // Only word 0 is set, so both percents are stored as 0. The clamp alone would turn either into
    // 10; the chord percent therefore needs its zero handled separately to come out as 100.
    const int16_t sizes[6] = {1, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kChordOptionRecord, kChordOptionCmper, 1, sizes));
    ASSERT_TRUE(SaveOtherRecord(kChordOptionRecord, kChordOptionCmper, 2, sizes));
    LoadChordOptions();
    EXPECT_FLOAT_EQ(GetChordPercent(), 100.0f) << "a chord percent never stored is the full size";
    EXPECT_FLOAT_EQ(GetFretboardPercent(), 10.0f) << "the fretboard percent goes through the clamp";
}

TEST_F(ChordOptions, NamingOptionsAreReadFromTheirRecords)
{
    const int16_t naming[6] = {6, 1, 0, 0, 0, 0};
    // The lifts take words 3 to 5 in the order sharp, flat, natural. Words 0 to 2 of the same
    // record hold something else, as the next test relies on.
    const int16_t lifts[6] = {0, 0, 0, 20, -10, 5};
    const int16_t characters[6] = {1, 2, 3, 4, 5, 0};
    ASSERT_TRUE(SaveOtherRecord(59, kChordOptionCmper, 0, naming));
    ASSERT_TRUE(SaveOtherRecord(51, kChordOptionCmper, 0, lifts));
    ASSERT_TRUE(SaveOtherRecord(25, kChordOptionCmper, 0, characters));
    LoadChordOptions();
    EXPECT_EQ(chordStyle, 6);
    EXPECT_TRUE(useSimpleChordSpelling);
    EXPECT_EQ(sharpLift, 20);
    EXPECT_EQ(flatLift, -10);
    EXPECT_EQ(naturalLift, 5);
    EXPECT_EQ(symChordNatural, 1);
    EXPECT_EQ(symChordDsharp, 5);
}

TEST_F(ChordOptions, AccidentalLiftsAreWrittenBackAndThePlaybackStartWordsKept)
{
    // The three lifts start at 12, unlike the new values, so a save that skipped them would be
    // seen after the reload. The 5 and 7 stand in words that SaveChordOptions must carry over
    // unchanged.
    const int16_t stored[6] = {5, 0, 7, 12, 12, 12};
    ASSERT_TRUE(SaveOtherRecord(51, kChordOptionCmper, 0, stored));
    LoadChordOptions();
    sharpLift = 30;
    flatLift = -6;
    naturalLift = 2;
    SaveChordOptions();
    ResetChordOptions();
    LoadChordOptions();
    EXPECT_EQ(sharpLift, 30);
    EXPECT_EQ(flatLift, -6);
    EXPECT_EQ(naturalLift, 2);
    int16_t w[6] = {};
    ASSERT_TRUE(LoadOtherRecord(51, kChordOptionCmper, 0, w, nullptr));
    EXPECT_EQ(w[0], 5);
    EXPECT_EQ(w[2], 7);
}

}  // namespace chord_options_test
