// Fret instruments: editing, saving and finding them, and the one-string
// instruments older tablature staves name.
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/fret_instrument.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"

namespace fret_instruments_test {

namespace {

constexpr uint16_t kFretTag = 149;

class FretInstruments : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

TEST(FretInstrumentEditing, CountsAreLimitedAndTheStringListFollows)
{
    FretInstrument instrument;
    instrument.SetNumStrings(30);
    EXPECT_EQ(instrument.rec.noOfStrings, 24);
    EXPECT_EQ(instrument.strings.GetCount(), 24);
    EXPECT_EQ(instrument.GetStringPitch(24), 0);
    EXPECT_EQ(instrument.GetStringPitch(1), 64);
    instrument.SetNumStrings(-1);
    EXPECT_EQ(instrument.rec.noOfStrings, 24);
    instrument.SetNumStrings(2);
    EXPECT_EQ(instrument.strings.GetCount(), 2);
    EXPECT_EQ(instrument.stringIncidences, 1);
    instrument.SetNumFrets(100);
    EXPECT_EQ(instrument.rec.noOfFrets, 63);
    instrument.SetStringPitch(2, 33);
    instrument.SetStringPitch(3, 99);
    EXPECT_EQ(instrument.GetStringPitch(2), 33);
    instrument.SetName("A name of more than forty-seven characters in all, cut");
    EXPECT_EQ(std::string(instrument.rec.name).size(), 47u);
}

TEST_F(FretInstruments, SavingWritesTheHeaderAndStringsAndDropsStaleIncidences)
{
    FretInstrument instrument;
    EXPECT_FALSE(instrument.Save(false));
    instrument.SetNumStrings(7);
    instrument.SetStringPitch(7, 28);
    ASSERT_TRUE(instrument.Save(true));
    EXPECT_EQ(instrument.id, 1);
    EXPECT_EQ(CountOtherIncidents(kFretTag, 1), 7);
    EXPECT_TRUE(FretInstrumentExists(1));
    const FretInstrument loaded(1);
    EXPECT_EQ(loaded.rec.noOfStrings, 7);
    EXPECT_EQ(loaded.GetStringPitch(7), 28);

    instrument.SetNumStrings(6);
    ASSERT_TRUE(instrument.Save(false));
    EXPECT_EQ(CountOtherIncidents(kFretTag, 1), 6);
    EXPECT_EQ(NewFretInstrumentID(), 2);
    uint16_t id = 0;
    ASSERT_TRUE(FindFretInstrument(id));
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(FindFretInstrument(id));
}

TEST_F(FretInstruments, OneStringInstrumentsAreFoundByPitchOrMadeOnce)
{
    FretInstrument sixStrings;
    ASSERT_TRUE(sixStrings.Save(true));
    const uint16_t e4 = FindOrCreateSingleStringInstrument(64);
    EXPECT_EQ(e4, 2);
    const FretInstrument made(e4);
    EXPECT_EQ(made.rec.noOfStrings, 1);
    EXPECT_EQ(made.rec.noOfFrets, 20);
    EXPECT_TRUE(made.IsChromatic());
    EXPECT_STREQ(made.rec.name, "E4");
    EXPECT_EQ(FindOrCreateOneStringInstrument(64), e4);
    const uint16_t bFlat = FindOrCreateSingleStringInstrument(58);
    EXPECT_EQ(bFlat, 3);
    EXPECT_STREQ(FretInstrument(bFlat).rec.name, "Bb3");

    // A diatonic one-string instrument does not count.
    FretInstrument diatonic(bFlat);
    diatonic.rec.diatonicStepsLo = 0x0005;
    ASSERT_TRUE(diatonic.SaveAs(bFlat, false));
    EXPECT_EQ(FindOrCreateSingleStringInstrument(58), 4);
}

TEST_F(FretInstruments, ChordAssignmentsAreFoundPerStaffMeasure)
{
    EXPECT_FALSE(StaffMeasureHasChords(2, 3));
    ChordAssign chord;
    ASSERT_TRUE(chord.Save(2, 3, 0));
    EXPECT_TRUE(StaffMeasureHasChords(2, 3));
    EXPECT_FALSE(StaffMeasureHasChords(3, 2));
}

}  // namespace

}  // namespace fret_instruments_test
