// Key words, key format records and their loaders, and the key tables built
// from them.
#include <gtest/gtest.h>

#include <vector>

#include "records_fixture.h"
#include "velmar/db/record_access.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/key_format.h"

namespace key_formats_test {

namespace {

// Fixture for the tests that read key records. They store only the records a case needs, so a
// format without one shows the loaders' defaults.
class KeyFormats : public records_fixture::HookedDocumentTest {
protected:
    // ASSERT_TRUE in a helper ends only the helper, not the calling test. A failed save is
    // reported, but the test runs on without its record.
    static void StoreOther(uint16_t tag, uint16_t cmper, int16_t incident, std::vector<int16_t> words)
    {
        // One incidence of these records is six words, so short lists are filled with zeros and an
        // empty list stores an all-zero record. Longer data needs a further incidence.
        words.resize(6, 0);
        ASSERT_TRUE(SaveOtherRecord(tag, cmper, incident, words.data()));
    }
    static void StoreDetail(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident, std::vector<int16_t> words)
    {
        // Detail records hold five words per incidence, not six, which shifts where the second
        // incidence begins.
        words.resize(5, 0);
        ASSERT_TRUE(SaveDetailRecord(tag, cmp1, cmp2, incident, words.data()));
    }
    // Row 0 is the wrap row and accidentals start at row 1, so count must exceed the number of
    // scale steps.
    static std::vector<KeySigAccidental> Rows(int16_t count)
    {
        return std::vector<KeySigAccidental>(size_t(count), KeySigAccidental{});
    }
};

struct SplitCase {
    uint16_t word;
    uint16_t format;
    int16_t count;
};

}  // namespace

// ---- Key words ------------------------------------------------------------------------

TEST(KeyWords, SplitGivesFormatAndSignedCount)
{
    // In a linear word the high byte is the format and the low byte a signed count: 0x01FE gives
    // format 1 and 0xFE, which is -2. From 0x4000 the whole word is the format and the count is 0,
    // as for 0x4005.
    const SplitCase cases[] = {
        {0x0102, 1, 2}, {0x01FE, 1, -2}, {0x4005, 0x4005, 0}, {0x0000, 0, 0}, {0x3FF9, 0x3F, -7},
    };
    for (const SplitCase& c : cases) {
        // 99 is no case's count, so the zero expected for nonlinear words must really be written.
        int16_t count = 99;
        EXPECT_EQ(SplitKeyWord(c.word, &count), c.format) << std::hex << c.word;
        EXPECT_EQ(count, c.count) << std::hex << c.word;
        EXPECT_EQ(KeyFormatOf(c.word), c.format) << std::hex << c.word;
    }
}

TEST(KeyWords, LinearSplitIgnoresTheNonlinearRange)
{
    int16_t count = 0;
    // The linear split takes the bytes apart without looking at the range, so a nonlinear word
    // gives format 0x40 and count 5 here, where SplitKeyWord would give 0x4005 and 0.
    EXPECT_EQ(SplitLinearKeyWord(0x4005, &count), 0x40);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(KeyWordHighByte(0x01FE), 1);
    // The count pointer may be null when only the format is wanted.
    EXPECT_EQ(SplitKeyWord(0x0203, nullptr), 2);
}

TEST_F(KeyFormats, NormalizeBringsTheCountWithinTheScaleSteps)
{
    // A count beyond the seven scale steps moves by one octave of twelve: 8 - 12 is -4, stored as
    // 0xFC, and -9 + 12 is 3. Seven either way is still within the steps and stays.
    const struct {
        uint16_t word;
        uint16_t expected;
    } cases[] = {
        {0x0008, 0x00FC},  // eight sharps: four flats
        {0x00F7, 0x0003},  // nine flats: three sharps
        {0x0007, 0x0007},
        {0x01F9, 0x01F9},
        {0x4001, 0x4001},  // nonlinear words stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeKeyWord(c.word), c.expected) << std::hex << c.word;
}

TEST_F(KeyFormats, TransposeAddsTheSixBitIntervalAndSimplifies)
{
    // The interval is a signed six-bit number, so 62 means 62 - 64 = -2. Simplifying then tries
    // the count one octave away and takes it only if it has strictly fewer accidentals: 8 becomes
    // -4, while 6 against -6 is a tie and stays.
    const struct {
        uint16_t word;
        int16_t interval;
        bool simplify;
        uint16_t expected;
    } cases[] = {
        {0x0006, 2, true, 0x00FC},   // eight sharps become four flats
        {0x0006, 2, false, 0x0008},
        {0x0000, 62, false, 0x00FE}, // 62 is -2
        {0x0006, 0, true, 0x0006},   // six sharps: six flats are not fewer
        {0x00F9, 0, true, 0x0005},   // seven flats: five sharps
        {0x4003, 5, true, 0x4003},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransposeKeyWord(c.word, c.interval, c.simplify), c.expected)
            << std::hex << c.word << " by " << std::dec << c.interval;
}

TEST_F(KeyFormats, TransposeSimplifiesByTheFormatsOwnOctave)
{
    // The first word is the semitones in the octave, the second the scale steps. Both differ from
    // the built-in 12 and 7, so a fixed octave of twelve would show up here.
    StoreOther(kKeyFormatTag, 3, 0, {24, 14});
    // 20 steps up in a 24-step format: -4 has fewer accidentals.
    EXPECT_EQ(TransposeKeyWord(MakeLinearKeyWord(3, 18), 2, true), MakeLinearKeyWord(3, -4));
    // 15 is past the format's 14 steps, so the octave of 24 is taken off: 15 - 24 = -9.
    EXPECT_EQ(NormalizeKeyWord(MakeLinearKeyWord(3, 15)), MakeLinearKeyWord(3, -9));
}

// ---- Steps, attributes and tone centres --------------------------------------------------------

TEST_F(KeyFormats, StepsFallBackToTwelveAndSeven)
{
    int16_t semitones = 0;
    int16_t steps = 0;
    // A false result means no record was read, yet both outputs are filled, so callers can use
    // them without testing the result.
    EXPECT_FALSE(GetKeyFormatStepsForFormat(5, &semitones, &steps));
    EXPECT_EQ(semitones, 12);
    EXPECT_EQ(steps, 7);

    // The result tells whether the record exists, not whether its words were usable: zero words
    // give true together with the default steps.
    StoreOther(kKeyFormatTag, 5, 0, {});  // all zero
    EXPECT_TRUE(GetKeyFormatStepsForFormat(5, &semitones, &steps));
    EXPECT_EQ(semitones, 12);
    EXPECT_EQ(steps, 7);

    StoreOther(kKeyFormatTag, 6, 0, {31, 18});
    EXPECT_TRUE(GetKeyFormatSteps(MakeLinearKeyWord(6, 2), &semitones, &steps));
    EXPECT_EQ(semitones, 31);
    EXPECT_EQ(steps, 18);

    // Formats 0 and 1 read no record.
    StoreOther(kKeyFormatTag, 1, 0, {24, 14});
    // The 24 and 14 just stored under format 1 must not show up in the result.
    EXPECT_FALSE(GetKeyFormatStepsForFormat(1, &semitones, &steps));
    EXPECT_EQ(semitones, 12);
}

TEST_F(KeyFormats, AttributesTakeTheirDefaultsForZeroWords)
{
    KeyAttributes attrs;
    // Without a record the call returns false but still sets the defaults, among them 60 as the
    // base key and 1 as the alteration unit.
    EXPECT_FALSE(LoadKeyAttributesForFormat(4, &attrs));
    EXPECT_EQ(attrs.stepOffset, 0);
    EXPECT_EQ(attrs.baseMidiKey, 60);
    EXPECT_EQ(attrs.symbolFont, 0);
    EXPECT_EQ(attrs.alterationUnit, 1);

    // The words are, in order, step offset, base key, symbol font, alteration unit, symbol list
    // and flags. The zeros in the second and fourth place are replaced by 60 and 1; the others are
    // taken as stored.
    StoreOther(kKeyAttributesTag, 4, 0, {2, 0, 7, 0, 9, 1});
    EXPECT_TRUE(LoadKeyAttributes(MakeLinearKeyWord(4, 1), &attrs));
    EXPECT_EQ(attrs.stepOffset, 2);
    EXPECT_EQ(attrs.baseMidiKey, 60);
    EXPECT_EQ(attrs.symbolFont, 7);
    EXPECT_EQ(attrs.alterationUnit, 1);
    EXPECT_EQ(attrs.symbolListId, 9);
    EXPECT_EQ(attrs.formatFlags, 1);

    // A copy differs in nothing until one field changes, so this shows that the symbol list id
    // takes part in the comparison.
    KeyAttributes other = attrs;
    EXPECT_FALSE(KeyAttributesDiffer(attrs, other));
    other.symbolListId = 10;
    EXPECT_TRUE(KeyAttributesDiffer(attrs, other));
}

TEST_F(KeyFormats, ClefOctaveFlagFollowsTheDetails)
{
    KeyAttributes attrs;
    // The flag starts out set although format 5 has no clef octave details, so the update has to
    // clear it, not merely leave it alone.
    attrs.formatFlags = 1;
    EXPECT_FALSE(UpdateKeyClefOctaveFlag(5, &attrs));
    EXPECT_EQ(attrs.formatFlags, 0);

    // The first comparator is the key format and the second the clef. A record for one clef in one
    // direction is enough to set the flag.
    StoreDetail(kClefOctaveSharpsTag, 5, 3, 0, {1, 1});
    // With no attributes passed in, the flag goes to the stored record, which is then loaded
    // directly to see its raw words.
    EXPECT_TRUE(UpdateKeyClefOctaveFlag(5, nullptr));
    KeyAttributes stored;
    ASSERT_TRUE(stored.Load(5, 0));
    EXPECT_EQ(stored.formatFlags, kKeyFormatHasClefOctaves);
    EXPECT_EQ(stored.baseMidiKey, 0);  // the stored words, not the defaults
    // Another format's details do not count.
    EXPECT_FALSE(UpdateKeyClefOctaveFlag(6, nullptr));
    // Finding no details must not leave an attributes record behind for a format that had none.
    EXPECT_FALSE(OtherRecordExists(kKeyAttributesTag, 6, 0));
}

TEST_F(KeyFormats, ToneCentersOfTheBuiltInFormats)
{
    // Tonics are scale steps counted from C as 0. Each sharp moves the tonic four steps up, modulo
    // 7: nine sharps give 36 mod 7 = 1. Format 1 starts from step 5 instead of 0, so one sharp
    // there gives (5 + 4) mod 7 = 2.
    const struct {
        uint16_t word;
        int16_t tonic;
    } cases[] = {
        {0x00FD, 2}, {0x0101, 2}, {0x0000, 0}, {0x0100, 5}, {0x0007, 0}, {0x01F9, 5}, {0x0009, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetToneCenterForKey(c.word), c.tonic) << std::hex << c.word;
}

TEST_F(KeyFormats, ToneCentersOfACustomFormat)
{
    StoreOther(kKeyFormatTag, 2, 0, {12, 9});
    StoreOther(kToneCenterSharpsTag, 2, 1, {0, 0, 4});  // counts 6 to 11: count 8 has word 2
    // Six words fit in an incidence, so count 8 is word 8 - 6 = 2 of incidence 1, where the 4 was
    // stored.
    EXPECT_EQ(GetToneCenterForKey(MakeLinearKeyWord(2, 8)), 4);
    EXPECT_EQ(GetToneCenter(2, 9, 3), 0);  // incidence 0 was stored as zeros below incidence 1
    // A format without the record: the built-in table, bounded to its seven places.
    EXPECT_EQ(GetToneCenter(3, 9, 3), 5);
    // Count 8 lies past the seven built-in places and wraps to the place of count 1, whose tonic
    // is 4.
    EXPECT_EQ(GetToneCenter(3, 9, 8), 4);
    EXPECT_EQ(GetDefaultToneCenter(3, 9, 8), GetDefaultToneCenter(0, 7, 1));

    // The list runs from count 0 up to and including the requested count, so a request for 8 needs
    // nine entries.
    int16_t list[9] = {};
    LoadToneCenterListForFormat(2, 8, 1, list);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[8], 4);
    LoadToneCenterList(0x01FE, 8, -1, list);  // minor, flats
    // Minor starts at step 5 and each flat adds three steps modulo 7: 5, then 8 mod 7 = 1, then 4.
    // The last two entries repeat the first two because the cycle has seven places.
    const int16_t minorFlats[9] = {5, 1, 4, 0, 3, 6, 2, 5, 1};
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(list[i], minorFlats[i]) << i;
}

TEST_F(KeyFormats, KeyMapBuiltInAndStored)
{
    uint32_t map[14] = {};
    LoadKeyMapForFormat(0, 14, map);
    // The top bit marks a semitone that carries a scale step, and the low bits number that step:
    // semitone 5 holds step 3. The semitones between scale steps are plain zero.
    const uint32_t expected[12] = {0x80000000u, 0, 0x80000001u, 0, 0x80000002u, 0x80000003u,
                                   0,           0x80000004u, 0, 0x80000005u, 0, 0x80000006u};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(map[i], expected[i]) << i;
    // Entries asked for beyond the twelve built-in semitones are zero, not a second octave.
    EXPECT_EQ(map[12], 0u);

    // Three 32-bit entries fill the six words of one incidence, so entries 3 to 5 would have to
    // come from incidence 1.
    const uint32_t stored[3] = {0x80000000u, 7, 0x80000001u};
    ASSERT_TRUE(SaveOtherRecord(kKeyMapTag, 2, 0, stored));
    // Filled with ones so that the zeros expected for the absent incidence must come from the
    // loader.
    uint32_t custom[6] = {1, 1, 1, 1, 1, 1};
    LoadKeyMap(MakeLinearKeyWord(2, 0), 6, custom);
    EXPECT_EQ(custom[1], 7u);
    EXPECT_EQ(custom[3], 0u);  // missing incidence 1
    EXPECT_EQ(custom[5], 0u);
}

// ---- Accidental rows -----------------------------------------------------------------------------

TEST_F(KeyFormats, BuiltInOrderWithWrapRow)
{
    auto rows = Rows(10);
    // The sign picks sharps or flats, and the last argument is the capacity of the rows, which
    // bounds the writes.
    LoadAccidentalOrderForFormat(0, 7, 1, rows.data(), 10);
    const int16_t sharps[7] = {3, 0, 4, 1, 5, 2, 6};
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(rows[size_t(i)].step, sharps[i - 1]) << i;
    EXPECT_EQ(rows[0].step, 6);  // repeats the last row
    // A nonzero step is planted in row 9 so that the clearing by the next load can be seen.
    rows[9].step = 5;
    LoadAccidentalOrderForFormat(0, 7, -1, rows.data(), 10);
    // Flats run through the sharps order backwards, so row 1 is step 6 and row 7 is step 3, which
    // row 0 then repeats.
    EXPECT_EQ(rows[1].step, 6);
    EXPECT_EQ(rows[0].step, 3);
    EXPECT_EQ(rows[9].step, 0);  // two past the last filled row
}

TEST_F(KeyFormats, StoredOrderStopsAtTheFirstMissingIncidence)
{
    StoreOther(kAcciOrderSharpsTag, 2, 0, {8, 7, 6, 5, 4, 3});
    // The rows are preset to -1, which tells a row the loader skipped from one it set to zero.
    auto rows = Rows(12);
    for (auto& r : rows)
        r.step = -1;
    // Nine steps need two incidences and only the first is stored, so six rows are filled. Row 0
    // then wraps to row 6, the last one filled, rather than to row 9, and the cleared row is 6 + 2
    // = 8.
    LoadAccidentalOrder(MakeLinearKeyWord(2, 1), 9, 1, rows.data(), 12);
    EXPECT_EQ(rows[1].step, 8);
    EXPECT_EQ(rows[6].step, 3);
    EXPECT_EQ(rows[7].step, -1);  // incidence 1 missing: left alone
    EXPECT_EQ(rows[0].step, 3);
    EXPECT_EQ(rows[8].step, 0);
}

TEST_F(KeyFormats, AmountsRepeatPerRoundOfTheSteps)
{
    auto rows = Rows(10);
    // Nine sharps on seven steps are one full round plus two: the first two rows in accidental
    // order get 2, the rest 1. A negative count works the same way with -1 amounts.
    LoadAccidentalAmountsForFormat(0, true, 7, 9, rows.data(), 10);  // nine sharps
    const int16_t nine[7] = {2, 2, 1, 1, 1, 1, 1};
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(rows[size_t(i)].alteration, nine[i - 1]) << i;
    LoadAccidentalAmountsForFormat(0, true, 7, -3, rows.data(), 10);
    const int16_t three[7] = {-1, -1, -1, 0, 0, 0, 0};
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(rows[size_t(i)].alteration, three[i - 1]) << i;
    EXPECT_EQ(rows[0].alteration, 0);

    // A nonlinear format takes each stored amount once.
    StoreOther(kAcciAmountSharpsTag, 0x4001, 0, {1, 1, 1});
    // The count is 0 here, yet the rows are filled: for a nonlinear format the stored amounts
    // decide, not the count.
    LoadAccidentalAmountsForFormat(0x4001, false, 7, 0, rows.data(), 10);
    const int16_t stored[7] = {1, 1, 1, 0, 0, 0, 0};
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(rows[size_t(i)].alteration, stored[i - 1]) << i;
}

TEST_F(KeyFormats, BuiltInClefOctavesAreBoundedToTheirSevenValues)
{
    auto rows = Rows(12);
    LoadClefOctavesForFormat(0, 7, 1, false, rows.data(), 12);
    // Each bass value is the treble value less two octaves, which makes a mixed-up clef index easy
    // to spot.
    const int16_t trebleSharps[7] = {1, 1, 1, 1, 0, 1, 0};
    const int16_t bassSharps[7] = {-1, -1, -1, -1, -2, -1, -2};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(rows[size_t(i)].clefOctave[0], trebleSharps[i - 1]) << i;
        EXPECT_EQ(rows[size_t(i)].clefOctave[3], bassSharps[i - 1]) << i;
    }
    LoadClefOctavesForFormat(0, 7, -1, false, rows.data(), 12);
    EXPECT_EQ(rows[1].clefOctave[13], 1);
    EXPECT_EQ(rows[2].clefOctave[13], 2);

    // Nine scale steps without their own placement: rows past the seventh
    // repeat the first ones, and nothing is read or written past the table.
    LoadClefOctavesForFormat(2, 9, 1, false, rows.data(), 12);
    EXPECT_EQ(rows[8].clefOctave[6], rows[1].clefOctave[6]);
    EXPECT_EQ(rows[9].clefOctave[6], rows[2].clefOctave[6]);
    // The capacity of 4 is smaller than the nine steps, so loading must end after row 3.
    auto small = Rows(4);
    LoadClefOctavesForFormat(2, 9, 1, false, small.data(), 4);
    EXPECT_EQ(small[3].clefOctave[0], 1);
}

TEST_F(KeyFormats, CustomClefOctavesPerClef)
{
    // Five rows fit in an incidence: rows 1 to 5 come from the first record and row 6 from the
    // second. The zero in row 7 is the padding of that second record.
    StoreDetail(kClefOctaveFlatsTag, 2, 0, 0, {3, 3, 3, 3, 3});
    StoreDetail(kClefOctaveFlatsTag, 2, 0, 1, {4});
    auto rows = Rows(10);
    // A value that is neither a default nor stored, to show that clefs without a record keep what
    // the caller put there.
    rows[1].clefOctave[1] = 9;
    LoadClefOctaves(MakeLinearKeyWord(2, -1), 7, -1, true, rows.data(), 10);
    EXPECT_EQ(rows[5].clefOctave[0], 3);
    EXPECT_EQ(rows[6].clefOctave[0], 4);
    EXPECT_EQ(rows[7].clefOctave[0], 0);
    EXPECT_EQ(rows[1].clefOctave[1], 9);  // clef 1 has no record: unchanged
}

// ---- Format ids -------------------------------------------------------------------------------------

TEST_F(KeyFormats, FreeLinearIdIs63WhenAllAreInUse)
{
    // Formats 0 and 1 are built in, so the search starts at 2. It returns the lowest gap, which is
    // why 4 is found below even though 5 is taken.
    EXPECT_EQ(FindFreeLinearKeyFormatId(), 2);
    StoreOther(kKeyFormatTag, 2, 0, {});
    StoreOther(kKeyFormatTag, 3, 0, {});
    StoreOther(kKeyFormatTag, 5, 0, {});
    EXPECT_EQ(FindFreeLinearKeyFormatId(), 4);
    for (uint16_t id = 4; id <= 63; ++id)
        StoreOther(kKeyFormatTag, id, 0, {});
    // With no gap left the result is still 63, the highest linear id, so getting 63 does not by
    // itself prove that the id is free.
    EXPECT_EQ(FindFreeLinearKeyFormatId(), 63);
}

TEST_F(KeyFormats, FreeNonlinearIdStartsAt0x4000)
{
    // The nonlinear range has its own lowest id, 0x4000, and is searched without regard to the
    // linear ids.
    EXPECT_EQ(FindFreeNonlinearKeyFormatId(), 0x4000);
    StoreOther(kKeyFormatTag, 0x4000, 0, {});
    EXPECT_EQ(FindFreeNonlinearKeyFormatId(), 0x4001);
}

TEST_F(KeyFormats, NextFormatsByRange)
{
    // The ids sit on the range borders: 63 is the last linear one, 64 lies in neither range, and
    // 0x8001 is past the nonlinear range.
    for (uint16_t id : {uint16_t(3), uint16_t(63), uint16_t(64), uint16_t(0x4002), uint16_t(0x8001)})
        StoreOther(kKeyFormatTag, id, 0, {});
    uint16_t id = 0;
    // The id is both input and output: the search goes on after it. When nothing follows, the call
    // returns false and leaves the id at the last match.
    ASSERT_TRUE(NextLinearKeyFormat(id));
    EXPECT_EQ(id, 3);
    ASSERT_TRUE(NextLinearKeyFormat(id));
    EXPECT_EQ(id, 63);
    EXPECT_FALSE(NextLinearKeyFormat(id));
    EXPECT_EQ(id, 63);

    id = 0;
    ASSERT_TRUE(NextNonlinearKeyFormat(id));
    EXPECT_EQ(id, 0x4002);
    EXPECT_FALSE(NextNonlinearKeyFormat(id));

    id = 63;
    // The search without a range does reach 64, which both ranged searches pass over.
    ASSERT_TRUE(NextKeyFormat(id));
    EXPECT_EQ(id, 64);
}

TEST_F(KeyFormats, EveryFormatInUseGetsAKeyFormatRecord)
{
    // Each format appears under a different tag and none has a key format record, so a search of
    // that tag alone would find nothing.
    StoreOther(kToneCenterFlatsTag, 7, 0, {1});
    StoreDetail(kClefOctaveSharpsTag, 4, 2, 0, {1});
    StoreOther(kKeyAttributesTag, 9, 0, {0, 0, 0, 2});
    uint16_t id = 0;
    // Ids come back in ascending order across the tags, whatever order the records were stored in.
    // For details the first comparator is the format, hence 4.
    ASSERT_TRUE(NextKeyFormatAcrossTags(id));
    EXPECT_EQ(id, 4);
    ASSERT_TRUE(NextKeyFormatAcrossTags(id));
    EXPECT_EQ(id, 7);
    ASSERT_TRUE(NextKeyFormatAcrossTags(id));
    EXPECT_EQ(id, 9);
    EXPECT_FALSE(NextKeyFormatAcrossTags(id));

    // Afterwards a walk over the key format tag alone finds these formats too.
    EnsureKeyFormatRecords();
    for (uint16_t format : {uint16_t(4), uint16_t(7), uint16_t(9)})
        EXPECT_TRUE(OtherRecordExists(kKeyFormatTag, format, 0)) << format;
}

TEST_F(KeyFormats, NothingWithoutADocument)
{
    // Document number 0 stands for no open document. Lookups must then report nothing found,
    // though the step defaults are still filled in.
    CurrentDocumentNumber = 0;
    int16_t semitones = 0;
    int16_t steps = 0;
    EXPECT_FALSE(GetKeyFormatStepsForFormat(4, &semitones, &steps));
    EXPECT_EQ(steps, 7);
    uint16_t id = 0;
    EXPECT_FALSE(NextKeyFormatAcrossTags(id));
    EnsureKeyFormatRecords();
    // These calls have no result to check. The test only needs them to return without touching the
    // null table.
    LoadToneCenterList(0, 3, 1, nullptr);
    LoadAccidentalOrder(0, 7, 1, nullptr, 10);
}

// ---- Key tables ----------------------------------------------------------------------------------------

TEST_F(KeyFormats, StandardKeysShareTheStaticTables)
{
    // Up to seven accidentals in a built-in format use common static tables, so a copy may hold
    // the same pointer.
    const KeySpec d(0x0002);
    EXPECT_EQ(d.tablesShared, 1);
    EXPECT_EQ(d.accidentalCount, 2);
    EXPECT_EQ(d.tonicStep, 1);
    // The lookup takes a scale step counted from C and gives its alteration in this key: step 3 is
    // raised, step 4 is not.
    EXPECT_EQ(d.FindTableEntryValue(3), 1);  // F sharp
    EXPECT_EQ(d.FindTableEntryValue(4), 0);
    const KeySpec copy(d);
    EXPECT_EQ(copy.chromaticTable, d.chromaticTable);
    EXPECT_TRUE(copy == d);
    EXPECT_EQ(GetEmptyKeySpec().accidentalCount, 0);
}

TEST_F(KeyFormats, NineSharpsTakeTheGeneralPath)
{
    // More than seven accidentals fall outside the static tables, so this key owns its tables and
    // copying must duplicate them.
    const KeySpec key(0x0009);
    EXPECT_EQ(key.tablesShared, 0);
    // This counts altered steps, not sharps: nine sharps alter all seven steps, two of them twice.
    EXPECT_EQ(key.accidentalCount, 7);
    EXPECT_EQ(key.FindTableEntryValue(3), 2);  // F double sharp
    EXPECT_EQ(key.FindTableEntryValue(0), 2);  // C double sharp
    EXPECT_EQ(key.FindTableEntryValue(4), 1);
    KeySpec other(0);
    other = key;
    // Assignment must not share an owned table, or two keys would depend on one allocation.
    // Equality therefore has to compare contents, not pointers.
    EXPECT_NE(other.chromaticTable, key.chromaticTable);
    EXPECT_TRUE(other == key);
    // Moves a key that owns tables back to a standard key, the opposite switch to the assignment
    // above.
    other.SetKey(0x0002, false);
    EXPECT_TRUE(other != key);
}

TEST_F(KeyFormats, KeptKeysEqualTheKeysBuiltFromTheRecords)
{
    StoreOther(kKeyFormatTag, 2, 0, {12, 9});
    StoreOther(kAcciAmountSharpsTag, 0x4001, 0, {1, 1, 1});
    // Standard, built-in beyond seven, custom, nonlinear and missing formats.
    const uint16_t codes[] = {0x0000, 0x0002, 0x00FD, 0x0109, 0x0009, 0x00E0, MakeLinearKeyWord(2, 8),
                              0x4001, MakeLinearKeyWord(5, 3), 0x4002};
    // These are built before the scope opens, so they come straight from the records and serve as
    // the reference.
    std::vector<KeySpec> built;
    for (const uint16_t code : codes)
        built.emplace_back(code);
    // The object's lifetime is the scope, so it needs a name: an unnamed temporary would end at
    // once and nothing would be kept.
    const KeyBuildsKept kept;
    // The first round can fill the store; the later ones repeat every code, so kept results are
    // compared as well as fresh ones.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < built.size(); ++i) {
            const KeySpec again(codes[i]);
            EXPECT_TRUE(again == built[i]) << std::hex << codes[i] << std::dec << " round " << round;
            EXPECT_EQ(again.keyCode, built[i].keyCode);
            EXPECT_EQ(again.GetAccidentalRowCount(), built[i].GetAccidentalRowCount());
            if (!built[i].tablesShared) {
                EXPECT_NE(again.chromaticTable, built[i].chromaticTable);  // a copy of its own
            }
            // SetKey is a second way into the kept keys. It starts from a key on the shared
            // tables, so the switch to owned ones is covered too.
            KeySpec reset(0x0002);
            reset.SetKey(codes[i], false);
            EXPECT_TRUE(reset == built[i]) << std::hex << codes[i];
        }
}

TEST_F(KeyFormats, KeptKeysGoWithTheirScope)
{
    StoreOther(kKeyFormatTag, 2, 0, {12, 9});
    const uint16_t code = MakeLinearKeyWord(2, 8);
    const KeySpec before(code);
    {
        const KeyBuildsKept kept;
        const KeySpec first(code);
        {
            // Opened and closed inside the outer scope. If its end dropped the kept keys, the
            // check after the record change would build with 7 steps and fail.
            const KeyBuildsKept nested;
        }
        // A record changed while the keys are kept is not read again: the
        // scope's promise is that none changes.
        StoreOther(kKeyFormatTag, 2, 0, {12, 7});
        EXPECT_TRUE(KeySpec(code) == before);
        // Told that a record may have changed, the scope builds again.
        KeyBuildsKept::Forget();
        // Forget drops the kept keys but leaves the scope open: this build reads the new 7 steps
        // and is itself kept, so the next change to the record goes unseen.
        EXPECT_EQ(KeySpec(code).diatonicSteps, 7);
        StoreOther(kKeyFormatTag, 2, 0, {12, 9});
        EXPECT_EQ(KeySpec(code).diatonicSteps, 7);  // kept again
        KeyBuildsKept::Forget();
        EXPECT_TRUE(KeySpec(code) == before);
        // Changed while the 9-step key is kept. The key built after the block must show 7, which
        // proves that the end of the scope discards what it kept.
        StoreOther(kKeyFormatTag, 2, 0, {12, 7});
    }
    const KeySpec after(code);
    EXPECT_EQ(after.diatonicSteps, 7);
    EXPECT_TRUE(after != before);
    // More codes than are kept at once: each still as built without a scope.
    std::vector<KeySpec> outside;
    // 61 different counts, stored at index count + 30 so that -30 lands at 0.
    for (int16_t count = -30; count <= 30; ++count)
        outside.emplace_back(MakeLinearKeyWord(0, count));
    const KeyBuildsKept kept;
    // The second round asks again for codes that may have been pushed out, which must not bring
    // back another code's key.
    for (int round = 0; round < 2; ++round)
        for (int16_t count = -30; count <= 30; ++count)
            EXPECT_TRUE(KeySpec(MakeLinearKeyWord(0, count)) == outside[size_t(count + 30)]) << count;
}

TEST_F(KeyFormats, PitchConversionsOfStandardKeys)
{
    const KeySpec c(0);
    int16_t alteration = 0;
    // Displacement counts scale steps from the tonic at the base key 60, and the alteration is
    // relative to the key's own notes. So 61 in C is step 0 raised by 1.
    EXPECT_EQ(c.MidiKeyToDisplacement(60, &alteration), 0);
    EXPECT_EQ(alteration, 0);
    EXPECT_EQ(c.MidiKeyToDisplacement(61, &alteration), 0);
    EXPECT_EQ(alteration, 1);

    const KeySpec f(0x00FF);
    // In F, step 3 is B flat, so B natural at 71 is that step raised by 1, not an unaltered note.
    EXPECT_EQ(f.MidiKeyToDisplacement(71, &alteration), 3);
    EXPECT_EQ(alteration, 1);

    // Accidentals can carry a note over the octave line: B sharp sounds as the C above, 72, and C
    // flat as the B below 60.
    EXPECT_EQ(KeySpec(0x0007).DisplacementToMidiKey(6), 72);  // B sharp
    EXPECT_EQ(KeySpec(0x00F9).DisplacementToMidiKey(0), 59);  // C flat

    // Round trip over two octaves for sharps, flats and the minor sharps. Splitting a key number
    // into displacement and alteration and joining them again must give the same number, though
    // the spelling is left open.
    for (uint16_t code = 0; code <= 7; ++code)
        for (uint16_t word : {code, uint16_t(MakeLinearKeyWord(0, int16_t(-code))), uint16_t(0x0100 | code)}) {
            const KeySpec key(word);
            for (int16_t midi = 48; midi < 72; ++midi) {
                const int16_t d = key.MidiKeyToDisplacement(midi, &alteration);
                EXPECT_EQ(key.StepToMidiKey(d, alteration), midi) << std::hex << word << std::dec << " " << midi;
            }
        }
}

TEST_F(KeyFormats, NonlinearKeyCountsItsAccidentals)
{
    StoreOther(kAcciAmountSharpsTag, 0x4001, 0, {1, 1, 1});
    const KeySpec key(0x4001);
    // A nonlinear key has no major or minor mode, which is reported as -1. Its accidentals are
    // counted from the three stored amounts, since its word carries no count.
    EXPECT_EQ(key.GetMode(), -1);
    EXPECT_FALSE(key.IsStandardKey());
    EXPECT_EQ(key.accidentalCount, 3);
}

TEST_F(KeyFormats, OddFormatsStayInsideTheirTables)
{
    // Five semitones cannot hold nine separate scale steps, so any table index taken from the
    // steps could run past the chromatic rows.
    StoreOther(kKeyFormatTag, 2, 0, {5, 9});  // fewer semitones than steps
    const KeySpec key(MakeLinearKeyWord(2, 9));
    EXPECT_EQ(key.chromaticSteps, 5);
    // Rows are numbered from 0 to 4, so 5 is the first index out of range and gives null.
    EXPECT_EQ(key.GetAccidentalRow(5), nullptr);
    // The conversions from here on have no expected values. They are run with displacements and
    // units that strain the table indexing, and only need to return.
    key.DisplacementToMidiKey(40);
    int16_t alteration = 0;
    key.MidiKeyToDisplacement(3, &alteration);
    // The fourth word is the alteration unit. Only zero is replaced by the default, so a negative
    // unit is a separate case, stored before the key is built.
    StoreOther(kKeyAttributesTag, 2, 0, {0, 0, 0, -3});
    KeySpec negativeUnit(MakeLinearKeyWord(2, 2));
    negativeUnit.StepToMidiKey(1, 3);
}

}  // namespace key_formats_test
