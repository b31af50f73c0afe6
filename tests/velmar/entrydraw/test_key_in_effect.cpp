// The key in effect for a staff in a measure: the measure's own key,
// staves without keys, independent keys and transposing staves.
#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/transposed_display.h"
#include "velmar/db/record_access.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"

namespace key_in_effect_test {

namespace {

constexpr int16_t kStaff = 3;

class KeyInEffect : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        records_fixture::HookedDocumentTest::SetUp();
        savedTransposed = TransposedDisplay;
        savedOctave = GetKeySigOctaveOption();
        records_fixture::AddMeasures(3);
        SetMeasureKey(1, 0x00FE);  // B flat major
        SetMeasureKey(2, 0x0006);
    }
    void TearDown() override
    {
        TransposedDisplay = savedTransposed;
        SetKeySigOctaveOption(savedOctave);
        records_fixture::HookedDocumentTest::TearDown();
    }
    static void SetMeasureKey(int16_t measure, uint16_t key)
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        spec.record.key = int16_t(key);
        ASSERT_TRUE(spec.Save());
    }
    // Stores the staff with flag word B and a transposition word.
    static void StoreStaff(uint16_t flagsB, uint16_t transposition = 0, uint16_t flagsA = 0)
    {
        StaffRecord record;
        record.flagsA = flagsA;
        record.flagsB = flagsB;
        record.transposition = int16_t(transposition);
        ASSERT_TRUE(record.Save(kStaff));
    }

    bool savedTransposed = false;
    bool savedOctave = true;
};

// A transposition word: accidentals added and a diatonic interval.
uint16_t Transposition(int16_t accidentals, int16_t interval, uint16_t flags = 0)
{
    return uint16_t((accidentals & 0x3F) | ((interval & 0x3F) << 6) | flags);
}

}  // namespace

TEST_F(KeyInEffect, WhereTheKeyComesFrom)
{
    IndepSigRec own;
    own.key = 0x0003;
    own.flags = kIndepSigHasKey;
    ASSERT_TRUE(own.Save(kStaff, 1));
    IndepSigRec timeOnly;
    timeOnly.key = 0x0005;
    timeOnly.flags = kIndepSigHasTime;
    ASSERT_TRUE(timeOnly.Save(kStaff, 2));

    struct Case {
        const char* name;
        uint16_t flagsA;
        uint16_t flagsB;
        int16_t measure;
        int16_t key;
    };
    const Case cases[] = {
        {"measure key", 0, 0, 1, 0x00FE},
        {"percussion staff", kStaffFlagPercussion, 0x8000, 1, 0},
        {"no key signature", 0, 0x0001, 2, 0},
        {"independent key", 0, 0x8000, 1, 0x0003},
        {"independent record without a key", 0, 0x8000, 2, 0x0006},
        {"independent staff, no record", 0, 0x8000, 3, 0},
    };
    for (const Case& c : cases) {
        StoreStaff(c.flagsB, 0, c.flagsA);
        int16_t shift = 99;
        int16_t chromatic = 99;
        EXPECT_EQ(GetKeyAtStaffMeas(kStaff, c.measure, true, &shift, nullptr, nullptr, &chromatic), c.key) << c.name;
        EXPECT_EQ(shift, 0) << c.name;
        EXPECT_EQ(chromatic, 0) << c.name;
        const KeySpec key(kStaff, c.measure);
        EXPECT_EQ(uint16_t(key.keyCode), uint16_t(c.key)) << c.name;
    }
}

TEST_F(KeyInEffect, StaffZeroIsTheMeasureItself)
{
    // Staff 3 would show no key; staff 0 is not a staff.
    StoreStaff(0x0001);
    EXPECT_EQ(GetKeyAtStaffMeas(kStaff, 2), 0);
    int16_t shift = 99;
    EXPECT_EQ(GetKeyAtStaffMeas(0, 2, true, &shift), 0x0006);
    EXPECT_EQ(shift, 0);
    // A given measure spec is used as it is; a missing measure has key 0.
    MSPEC given;
    given.record.key = 0x01FD;
    EXPECT_EQ(GetKeyAtStaffMeas(0, 2, false, nullptr, &given), 0x01FD);
    EXPECT_EQ(GetKeyAtStaffMeas(0, 40), 0);
}

TEST_F(KeyInEffect, TransposingStavesWhileShownTransposed)
{
    TransposedDisplay = true;
    SetKeySigOctaveOption(true);
    struct Case {
        const char* name;
        uint16_t measureKey;
        uint16_t transposition;
        int16_t key;
        int16_t shift;
    };
    const Case cases[] = {
        // B flat major up a major second: C major, the tonic moves 7 steps
        // (tonic step 6 + 1 - 0).
        {"B flat up a second", 0x00FE, Transposition(2, 1), 0x0000, 7},
        // E up a second: F sharp, its tonic where E's was.
        {"six sharps stay", 0x0004, Transposition(2, 1), 0x0006, 0},
        {"eight sharps become four flats", 0x0006, Transposition(2, 1), 0x00FC, 0},
        // C flat (step 0) written as B (step 6): an octave lower by step.
        {"seven flats become five sharps", 0x00FB, Transposition(-2, -1), 0x0005, -7},
        {"kept unsimplified", 0x0006, Transposition(2, 1, 0x4000), 0x0008, 0},
        // Twelve sharps (B sharp, step 6) simplify to C (step 0): the notes
        // stay in their octave.
        {"across the octave", 0x0005, Transposition(7, 0), 0x0000, 7},
        {"minor key", 0x0100, Transposition(-3, 2), 0x01FD, 7},
    };
    for (const Case& c : cases) {
        SetMeasureKey(1, c.measureKey);
        StoreStaff(0, c.transposition);
        int16_t shift = 99;
        int16_t chromatic = 99;
        EXPECT_EQ(GetKeyAtStaffMeas(kStaff, 1, true, &shift, nullptr, nullptr, &chromatic), c.key) << c.name;
        EXPECT_EQ(shift, c.shift) << c.name;
        EXPECT_EQ(chromatic, 0) << c.name;
        // Without a shift asked for, the same key.
        EXPECT_EQ(GetKeyAtStaffMeas(kStaff, 1, true), c.key) << c.name;
    }

    SetKeySigOctaveOption(false);
    SetMeasureKey(1, 0x0005);
    StoreStaff(0, Transposition(7, 0));
    int16_t shift = 99;
    EXPECT_EQ(GetKeyAtStaffMeas(kStaff, 1, true, &shift), 0x0000);
    EXPECT_EQ(shift, 0);
}

TEST_F(KeyInEffect, TranspositionOnlyWhenAskedAndShownTransposed)
{
    SetMeasureKey(1, 0x00FE);
    StoreStaff(0, Transposition(2, 1));
    TransposedDisplay = false;
    int16_t shift = 99;
    EXPECT_EQ(GetKeyAtStaffMeas(kStaff, 1, true, &shift), int16_t(0x00FE));
    EXPECT_EQ(shift, 0);
    TransposedDisplay = true;
    EXPECT_EQ(GetKeyAtStaffMeas(kStaff, 1, false, &shift), int16_t(0x00FE));
    EXPECT_EQ(shift, 0);
    // A key of a format that defines its own accidentals is not transposed.
    SetMeasureKey(1, 0x4002);
    EXPECT_EQ(GetKeyAtStaffMeas(kStaff, 1, true, &shift), 0x4002);

    KeySpec key;
    int16_t loadedShift = 0;
    SetMeasureKey(1, 0x00FE);
    EXPECT_EQ(key.LoadForStaffMeas(kStaff, 1, true, &loadedShift), 0x0000);
    EXPECT_EQ(key.keyCode, 0);
    EXPECT_EQ(loadedShift, 7);
}

TEST_F(KeyInEffect, ChromaticTranspositionKeepsTheKey)
{
    TransposedDisplay = true;
    SetMeasureKey(1, 0x0002);
    // Two steps and an alteration of -1 (bits 8-11).
    StoreStaff(0, uint16_t(0x2000 | 0x0F00 | 0x02));
    int16_t shift = 0;
    int16_t chromatic = 0;
    EXPECT_EQ(GetKeyAtStaffMeas(kStaff, 1, true, &shift, nullptr, nullptr, &chromatic), 0x0002);
    EXPECT_EQ(chromatic, 1);
    EXPECT_EQ(shift, -256 + 2);
}

TEST_F(KeyInEffect, AGivenStaffSpecIsUsedAsItIs)
{
    StoreStaff(0x0001);
    StaffSpec given;
    given.record.flagsB = 0;
    EXPECT_EQ(GetKeyAtStaffMeas(kStaff, 2, false, nullptr, nullptr, &given), 0x0006);
    const KeySpec key(kStaff, 2, &given);
    EXPECT_EQ(key.keyCode, 0x0006);
    EXPECT_EQ(GetKeyAtStaffMeas(kStaff, 2), 0);
}

TEST_F(KeyInEffect, TheOctaveOptionIsReadFromItsRecord)
{
    const int16_t words[6] = {7, 0, 7, 7, 7, 7};
    ASSERT_TRUE(SaveOtherRecord(55, 0xFFFE, 2, words));
    ResetKeySignatureOptions();
    EXPECT_TRUE(GetKeySigOctaveOption());
    LoadKeySignatureOptions();
    EXPECT_FALSE(GetKeySigOctaveOption());
    SetKeySigOctaveOption(true);
    SaveKeySignatureOptions();
    int16_t stored[6] = {};
    ASSERT_TRUE(LoadOtherRecord(55, 0xFFFE, 2, stored, nullptr));
    EXPECT_EQ(stored[1], 1);
    EXPECT_EQ(stored[0], 7);  // the record's other words kept
    EXPECT_EQ(stored[5], 7);
}

}  // namespace key_in_effect_test
