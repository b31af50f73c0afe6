// Where chord symbols stand: the key they are named in on a transposing
// staff, their page x and their baseline.
#include <gtest/gtest.h>

#include "../entry/measures_document.h"
#include "velmar/options/transposed_display.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/chords/chord_position.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/staff_spec.h"

namespace chord_position_test {

namespace {

// A staff's transposition word is converted to its key form, and that decides the key in which the
// staff's chords are named. The fixture turns the transposed display on and puts it back
// afterwards. The last test computes the expected page position from the same conversions the
// layout uses, so it holds for any scale of the measure.
constexpr int16_t kPositionStaff = 1;

class ChordPosition : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        AppendMeasure();
        // Saved after the base has set up its document and before the override, so TearDown gives
        // back the value the test found.
        savedTransposed = TransposedDisplay;
        TransposedDisplay = true;
    }
    void TearDown() override
    {
        TransposedDisplay = savedTransposed;
        MeasuresDocument::TearDown();
    }
    // Returns void because ASSERT_TRUE needs that. A failure leaves only this helper, and the
    // calling test runs on.
    static void StoreStaffTransposition(uint16_t word)
    {
        StaffSpec staff;
        staff.record.transposition = int16_t(word);
        ASSERT_TRUE(staff.SaveStaff(kPositionStaff));
    }
    bool savedTransposed = false;
};

}  // namespace

TEST(ChordTranspositionWords, ChromaticWordsOfTheTableGetTheirKeyForm)
{
    uint16_t keyWord = 0;
    // Two steps up, lowered by a half step: three flats more.
    ASSERT_TRUE(KeyWordOfTransposition(0x2F02, &keyWord));
    EXPECT_EQ(keyWord, uint16_t((2 << 6) | (uint16_t(-3) & 0x3F)));
    ASSERT_TRUE(KeyWordOfTransposition(0xA008, &keyWord));
    EXPECT_EQ(keyWord, uint16_t(0x8000 | (8 << 6) | 2)) << "the own-clef bit stays";
    // A preset value shows that a failed lookup leaves the caller's word alone.
    keyWord = 0x1234;
    EXPECT_FALSE(KeyWordOfTransposition(0x2103, &keyWord)) << "no row: three steps raised";
    EXPECT_EQ(keyWord, 0x1234);
}

TEST_F(ChordPosition, AChromaticStaffNamesChordsInItsConvertedKey)
{
    KeySpec written;
    GetKeySigForChord(written, kPositionStaff, 1, 0);
    EXPECT_EQ(written.keyCode, 0) << "no transposition: the measure's key";

    // The same word as in the table test above: its key form adds three flats, and -3 in the low
    // byte is 0xFD.
    StoreStaffTransposition(0x2F02);
    KeySpec transposed;
    GetKeySigForChord(transposed, kPositionStaff, 1, 0);
    EXPECT_EQ(transposed.keyCode, int16_t(0x00FD)) << "three flats, not the written key";
}

TEST_F(ChordPosition, WithoutAStoredBaselineTheReferenceLineIsTheBaseline)
{
    IMTRACKER tracker;
    tracker.staff = kPositionStaff;
    tracker.measure = 1;
    tracker.topLineY = 500;
    tracker.left = 300;
    const StaffSpec staff(kPositionStaff, 1, 0);
    // The staff works in 64ths, so the top line of 500 goes in as 32000 and the result is divided
    // back.
    EXPECT_EQ(GetChordBaselineY(tracker, 0, kChordBaselineTag), staff.OffsetByRefLine(tracker.topLineY * 64) / 64);
    EXPECT_EQ(GetChordPositionX(512, tracker),
              300 + VduToMeasPos(kPositionStaff, 1, 512, 0, kMeasPosBeforeMusic, 0));
    EXPECT_GT(GetChordPositionX(512, tracker), GetChordPositionX(0, tracker));
}

}  // namespace chord_position_test
