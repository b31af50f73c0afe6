// The time signature value: presets, beats of simple and composite values,
// beat parts, the written fraction, a simple equivalent, equality, the
// abbreviation rule and the tempo conversions.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "layout_document.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/records/meas_spec_data.h"

namespace timesig_value_test {

namespace {

// A time signature is two words, beats and beat duration, with flags. In a composite value the
// flagged word is no longer a number but the id of a stored list. The helpers build both kinds; a
// quarter note is 1024 units.
class TimeSigValue : public LayoutDocument {
protected:
    static TIMESIG Plain(int16_t beats, int16_t beatDuration)
    {
        TIMESIG value;
        value.Set(beats, beatDuration, false, false);
        return value;
    }
    struct UpperSpec {
        int16_t count;
        uint16_t fraction;  // numerator << 8 | denominator
    };
    // One group of upper elements stored under a new id, over a plain beat
    // duration word.
    static TIMESIG CompositeTop(std::initializer_list<UpperSpec> group, int16_t beatDuration)
    {
        // The elements go into group 0 in the given order, and the order counts when two values
        // are compared.
        CompositeTimeSig groups;
        int32_t i = 0;
        for (const UpperSpec& one : group) {
            CompositeTimeUpperElement element{};
            element.main = one.count;
            element.fraction = one.fraction;
            // EXPECT is used because the function returns a value; a failing ASSERT needs a
            // function that returns void.
            EXPECT_TRUE(groups.SetUpperElement(0, i++, element));
        }
        // A free id is taken for each call, so two equal lists are stored twice under different
        // ids. The equality test depends on this.
        const uint16_t id = FindFreeCompositeTimeUpperId();
        groups.SaveUpper(id);
        TIMESIG value;
        // The id takes the place of the beat count, and the first of the two flags marks it as a
        // list.
        value.Set(int16_t(id), beatDuration, true, false);
        return value;
    }
    // One group of lower durations stored under a new id, under a plain
    // beats word.
    static TIMESIG CompositeBottom(int16_t beats, std::initializer_list<int16_t> durations)
    {
        CompositeTimeSig groups;
        int32_t i = 0;
        for (int16_t duration : durations) {
            CompositeTimeLowerElement element{};
            element.main = duration;
            EXPECT_TRUE(groups.SetLowerElement(0, i++, element));
        }
        // Lower lists have their own search for a free id. The id goes into the beat duration
        // word, which the second flag marks.
        const uint16_t id = FindFreeCompositeTimeLowerId();
        groups.SaveLower(id);
        TIMESIG value;
        value.Set(beats, int16_t(id), false, true);
        return value;
    }
    static std::vector<int32_t> BeatDurations(const TIMESIG& value)
    {
        // Asks for each beat within the beat count, so values past the last beat do not appear
        // here.
        std::vector<int32_t> out;
        for (int32_t i = 0; i < value.GetBeatCount(); ++i)
            out.push_back(value.GetBeatDuration(i));
        return out;
    }
};

TEST_F(TimeSigValue, PresetsReadBackTheirIndex)
{
    for (int16_t index = 0; index <= kLastTimeSigPreset; ++index) {
        TIMESIG value;
        value.SetPreset(index);
        // Most presets read back as themselves. SetPreset leaves the symbol flag off, so index 2
        // reads as 0, and 5, 15 and 16 read as 4, until the flag is set as done below.
        int16_t expected = index;
        if (index == 2)
            expected = 0;  // cut time until the symbol is set
        if (index == 5 || index == 15 || index == 16)
            expected = 4;
        EXPECT_EQ(value.GetPresetIndex(), expected) << index;
    }
    TIMESIG cut(TimeSigPreset::kTwoTwo);
    cut.flags |= kTimeSigSymbol;
    EXPECT_EQ(cut.GetPresetIndex(), 2);
    TIMESIG common(TimeSigPreset::kFourFour);
    common.flags |= kTimeSigSymbol;
    EXPECT_EQ(common.GetPresetIndex(), 5);

    // Index 17 names no preset and must leave the value alone. A beat count of 7 with duration 256
    // matches none either.
    TIMESIG unchanged = Plain(7, 256);
    unchanged.SetPreset(17);
    EXPECT_EQ(unchanged.beats, 7);
    EXPECT_EQ(unchanged.GetPresetIndex(), kNoTimeSigPreset);
    // A lower list with the single duration 1024 lasts as long as a plain 2/4, yet it is not taken
    // for that preset.
    EXPECT_EQ(CompositeBottom(2, {1024}).GetPresetIndex(), kNoTimeSigPreset);
    EXPECT_EQ(CompositeTop({{2, 0}, {3, 0x0102}}, 512).GetPresetIndex(), kNoTimeSigPreset) << "a fraction is no preset";

    // Every composite preset stores a list of its own.
    const TIMESIG first(TimeSigPreset::kTwoPlusThreeEight);
    // Setting the preset twice stores two lists, so the ids in the beats word differ while IsEqual
    // compares what the lists hold.
    const TIMESIG second(TimeSigPreset::kTwoPlusThreeEight);
    EXPECT_NE(first.beats, second.beats);
    EXPECT_TRUE(first.IsEqual(second));
}

TEST_F(TimeSigValue, DisplayPresetsShowTheWrittenValue)
{
    struct Case {
        int16_t index;
        int16_t beats, beatDuration;
        uint16_t flags;
    };
    // Displayed values are plain: 8 and 9 both give 5/8, and 11 and 12 both give 7/8. Presets 15
    // and 16 show two half notes and differ just in the symbol flag.
    const Case cases[] = {{8, 5, 512, 0},  {9, 5, 512, 0},     {11, 7, 512, 0},
                          {12, 7, 512, 0}, {15, 2, 2048, 0},   {16, 2, 2048, kTimeSigSymbol},
                          {3, 3, 1024, 0}, {10, 2, 1536, 0}};
    for (const Case& c : cases) {
        TIMESIG value;
        value.SetDisplayPreset(c.index);
        EXPECT_EQ(value.beats, c.beats) << c.index;
        EXPECT_EQ(value.beatDuration, c.beatDuration) << c.index;
        EXPECT_EQ(value.flags, c.flags) << c.index;
    }
    TIMESIG shown;
    shown.SetDisplayed(3, 1024, false, false, true, 6);
    EXPECT_EQ(shown.flags, kTimeSigSymbol | 0x200);
}

TEST_F(TimeSigValue, SimpleValuesAnswerFromTheirTwoWords)
{
    // The measure is beats times duration, and the beat at 1500 is the whole part of 1500 over the
    // duration: 1500 / 512 gives 2.
    struct Case {
        int16_t beats, beatDuration;
        int32_t measure;
        int32_t numerator, denominator;
        bool dotted;
        int32_t beatAt1500;
    };
    // The written fraction turns dotted beats into shorter notes. Two beats of 1536 are two times
    // three eighths, so 6/8; one beat of 3072 is three quarters, so 3/4.
    const Case cases[] = {
        {4, 1024, 4096, 4, 4, false, 1}, {2, 1536, 3072, 6, 8, true, 0}, {1, 3072, 3072, 3, 4, true, 0},
        {3, 2048, 6144, 3, 2, false, 0}, {2, 4096, 8192, 2, 1, false, 0}, {5, 512, 2560, 5, 8, false, 2},
    };
    for (const Case& c : cases) {
        const TIMESIG value = Plain(c.beats, c.beatDuration);
        EXPECT_EQ(value.GetMeasureDuration(), c.measure) << c.beats << "/" << c.beatDuration;
        EXPECT_EQ(value.GetBeatCount(), c.beats);
        EXPECT_EQ(value.GetBeatDuration(0), c.beatDuration);
        EXPECT_EQ(value.GetBeatDuration(99), c.beatDuration) << "past the last beat too";
        // A simple value does not stop at the barline here: with one beat of 3072, beat 2 starts
        // at 6144, past the measure. A composite value stops at its end instead.
        EXPECT_EQ(value.GetVduOfBeat(2), 2 * c.beatDuration);
        EXPECT_EQ(value.GetVduOfBeat(0), 0);
        // A negative beat answers the start of the measure, not a negative position.
        EXPECT_EQ(value.GetVduOfBeat(-3), 0);
        EXPECT_EQ(value.GetBeatAtVdu(1500), c.beatAt1500);
        EXPECT_EQ(value.GetBeatAtVdu(100000), c.beats) << "past the end: the beat count";
        EXPECT_EQ(value.GetBeatPartCount(0), 1);
        EXPECT_EQ(value.GetBeatPartAtVdu(0, 100), 0);
        EXPECT_EQ(value.HasDottedBeats(), c.dotted);
        int32_t numerator = 0;
        int32_t denominator = 0;
        ASSERT_TRUE(value.GetFraction(&numerator, &denominator));
        EXPECT_EQ(numerator, c.numerator) << c.beats << "/" << c.beatDuration;
        EXPECT_EQ(denominator, c.denominator) << c.beats << "/" << c.beatDuration;
        int32_t count = 0;
        int32_t unit = 0;
        value.GetSimpleEquivalent(&count, &unit);
        EXPECT_EQ(count, c.beats);
        EXPECT_EQ(unit, c.beatDuration);
    }
    // A beat duration of zero gives nothing to divide by, and the answer is beat 0.
    EXPECT_EQ(Plain(4, 0).GetBeatAtVdu(500), 0);
}

TEST_F(TimeSigValue, ADurationWithoutAWrittenValueHasDenominatorZero)
{
    int32_t multiplier = 0;
    EXPECT_EQ(TimeSigDenominator(0, &multiplier), 0);
    // The variable started at 0, so the multiplier is written even when there is no denominator. A
    // caller may multiply by it without a check.
    EXPECT_EQ(multiplier, 1);
    EXPECT_EQ(TimeSigDenominator(-1024, &multiplier), 0) << "a negative beat never doubles to a whole note";
    // A whole note is 4096 units. 3584 is 7 x 512, and 512 is an eighth, so the denominator is 8
    // and the multiplier 7. Three such beats are written as 21 eighths.
    EXPECT_EQ(TimeSigDenominator(3584, &multiplier), 8) << "double-dotted half: seven eighths";
    EXPECT_EQ(multiplier, 7);
    EXPECT_EQ(TimeSigNumerator(3, 7), 21);
}

TEST_F(TimeSigValue, TwoPlusThreeOverEightHasBeatsOfUnequalLength)
{
    const TIMESIG value(TimeSigPreset::kTwoPlusThreeEight);
    EXPECT_EQ(value.GetMeasureDuration(), 2560);
    // The upper list 2 + 3 over a duration of 512 makes two beats: 2 x 512 = 1024 and 3 x 512 =
    // 1536.
    EXPECT_EQ(BeatDurations(value), (std::vector<int32_t>{1024, 1536}));
    EXPECT_EQ(value.GetBeatDuration(2), 0) << "nothing past the last beat";
    EXPECT_EQ(value.GetVduOfBeat(1), 1024);
    // Beats past the end answer the length of the measure, here 1024 + 1536.
    EXPECT_EQ(value.GetVduOfBeat(5), 2560);
    // A position on a boundary belongs to the beat that starts there: 1023 is still beat 0 and
    // 1024 is beat 1.
    EXPECT_EQ(value.GetBeatAtVdu(1023), 0);
    EXPECT_EQ(value.GetBeatAtVdu(1024), 1);
    EXPECT_EQ(value.GetBeatAtVdu(5000), 2);
    EXPECT_TRUE(value.HasDottedBeats());
    int32_t numerator = 0;
    // A sum of groups has no single written fraction. The second pointer may be null in this case.
    EXPECT_FALSE(value.GetFraction(&numerator, nullptr));

    EXPECT_EQ(value.GetBeatPartCount(0), 2);
    EXPECT_EQ(value.GetBeatPartCount(1), 3);
    // A beat that does not exist counts as one undivided part.
    EXPECT_EQ(value.GetBeatPartCount(7), 1);
    // The middle argument is a number of parts and the answer is the length of that many parts
    // together. Part by part the second beat gives 0, 512, 1024 and 1536.
    EXPECT_EQ(value.GetBeatPartDuration(1, 0, 3), 0);
    EXPECT_EQ(value.GetBeatPartDuration(1, 1, 3), 512);
    EXPECT_EQ(value.GetBeatPartDuration(1, 2, 3), 1024);
    EXPECT_EQ(value.GetBeatPartDuration(1, 3, 3), 1536);
    // The position counts from the start of the beat, not of the measure. 600 lies in the second
    // eighth, and 1600 is past the beat of 1536, which answers the part count.
    EXPECT_EQ(value.GetBeatPartAtVdu(1, 600), 1);
    EXPECT_EQ(value.GetBeatPartAtVdu(1, 1600), 3);

    int32_t count = 0;
    int32_t unit = 0;
    value.GetSimpleEquivalent(&count, &unit);
    // The unit is the longest one that divides both beats. 512 divides 1024 and 1536, and 2560 /
    // 512 gives 5.
    EXPECT_EQ(count, 5);
    EXPECT_EQ(unit, 512);
}

TEST_F(TimeSigValue, AFractionOfOneElementAddsAShortLastBeat)
{
    // The word 0x0102 is one half. A single element 2 1/2 gives two full beats and a third of half
    // the length, not one long beat.
    const TIMESIG value = CompositeTop({{2, 0x0102}}, 1024);
    EXPECT_EQ(value.GetBeatCount(), 3);
    EXPECT_EQ(BeatDurations(value), (std::vector<int32_t>{1024, 1024, 512}));
    EXPECT_EQ(value.GetMeasureDuration(), 2560);
    // The short beat starts at 2 x 1024 = 2048, so 2100 lies in it.
    EXPECT_EQ(value.GetBeatAtVdu(2100), 2);
    EXPECT_EQ(value.GetPresetIndex(), kNoTimeSigPreset);

    // An element with a fraction in a group of several lasts longer.
    const TIMESIG several = CompositeTop({{1, 0}, {1, 0x0103}}, 1024);
    // The second element lasts 1 1/3 quarters. The third of 1024 is cut down to 341, so the beat
    // is 1365, with the whole quarter and the fraction as its two parts.
    EXPECT_EQ(BeatDurations(several), (std::vector<int32_t>{1024, 1365}));
    EXPECT_EQ(several.GetBeatPartCount(1), 2);
    int32_t count = 0;
    int32_t unit = 0;
    several.GetSimpleEquivalent(&count, &unit);
    EXPECT_EQ(count, 1) << "no unit above 128 divides 2389";
    // With no usable common unit the whole measure becomes one beat: 1024 + 1365 = 2389.
    EXPECT_EQ(unit, 2389);
}

TEST_F(TimeSigValue, ACompositeBottomSumsItsLowerDurations)
{
    const TIMESIG value = CompositeBottom(2, {1024, 512});
    // The lower list is added up once for each beat: 1024 + 512 = 1536, and two such beats make
    // 3072.
    EXPECT_EQ(BeatDurations(value), (std::vector<int32_t>{1536, 1536}));
    EXPECT_EQ(value.GetMeasureDuration(), 3072);
    EXPECT_EQ(value.GetBeatPartCount(1), 2);
    EXPECT_EQ(value.GetBeatPartDuration(1, 1, 2), 1024);
    // The second part starts after the first duration of 1024, so 1100 lies in part 1.
    EXPECT_EQ(value.GetBeatPartAtVdu(1, 1100), 1);
    int32_t count = 0;
    int32_t unit = 0;
    value.GetSimpleEquivalent(&count, &unit);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(unit, 1536);

    // Missing lists read as a simple value of the two words.
    TIMESIG missing;
    // No lower list is stored under 999, so the word is taken as a duration although the flag says
    // list.
    missing.Set(3, 999, false, true);
    EXPECT_EQ(missing.GetMeasureDuration(), 3 * 999);
    EXPECT_EQ(missing.GetBeatDuration(40), 999);
}

// The starts of all beats from one walk are the starts asked beat by beat,
// past the last beat too.
TEST_F(TimeSigValue, TheBeatStartsOfOneWalkAreThoseAskedBeatByBeat)
{
    TIMESIG simple;
    simple.Set(3, 1024, false, false);
    const TIMESIG values[] = {simple, TIMESIG(TimeSigPreset::kTwoPlusThreeEight), CompositeTop({{2, 0x0102}}, 1024),
                              CompositeTop({{1, 0}, {1, 0x0103}}, 1024), CompositeBottom(2, {1024, 512})};
    for (const TIMESIG& value : values) {
        // Two beats more than the value has are asked for, because simple and composite values
        // behave differently past the end.
        const int32_t count = value.GetBeatCount() + 2;
        const std::vector<int32_t> starts = value.GetBeatStarts(count);
        // One entry more than the count: entry 0 is the start of the measure and entry n the start
        // of beat n.
        ASSERT_EQ(starts.size(), size_t(count) + 1);
        for (int32_t n = 0; n <= count; ++n)
            EXPECT_EQ(starts[size_t(n)], value.GetVduOfBeat(n)) << "beat " << n << " of " << value.GetBeatCount();
    }
}

TEST_F(TimeSigValue, FractionSumsOfUnlikeDenominatorsDoNotOverflow)
{
    // 251 x 241 x 239 x 233 passes 32 bits.
    const TIMESIG four = CompositeTop({{1, 0x01FB}, {1, 0x01F1}, {1, 0x01EF}, {1, 0x01E9}}, 1024);
    // The four fractions of 1024 add up to about 17.008, so the measure is 4096 + 17. Cutting each
    // one down first would give 4 x 4 = 16 and a measure of 4112, which is why the sum has to stay
    // exact until the end.
    EXPECT_EQ(four.GetMeasureDuration(), 4113);
    // Twenty-four of the largest primes pass 64 bits as well.
    const int16_t primes[] = {127, 131, 137, 139, 149, 151, 157, 163, 167, 173, 179, 181,
                              191, 193, 197, 199, 211, 223, 227, 229, 233, 239, 241, 251};
    CompositeTimeSig groups;
    for (int32_t i = 0; i < 24; ++i) {
        CompositeTimeUpperElement element{};
        element.main = 1;
        // The numerator 1 is in the high byte and the prime in the low byte. All the primes are
        // below 256, so they fit.
        element.fraction = uint16_t(0x0100 | primes[i]);
        ASSERT_TRUE(groups.SetUpperElement(0, i, element));
    }
    const uint16_t id = FindFreeCompositeTimeUpperId();
    groups.SaveUpper(id);
    TIMESIG many;
    many.Set(int16_t(id), 1024, true, false);
    // 24 x 1024 = 24576 for the whole beats, and 137 for the sum of the fractions.
    EXPECT_EQ(many.GetMeasureDuration(), 24713);
}

TEST_F(TimeSigValue, EqualityComparesListsNotIdsAndTheSymbolButNotTheDisplayValue)
{
    const TIMESIG a = CompositeTop({{3, 0}, {2, 0}}, 512);
    const TIMESIG b = CompositeTop({{3, 0}, {2, 0}}, 512);
    // The same numbers in another order are another time signature: 3 + 2 is not 2 + 3.
    const TIMESIG c = CompositeTop({{2, 0}, {3, 0}}, 512);
    EXPECT_NE(a.beats, b.beats);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_TRUE(a.NotEqual(c));
    TIMESIG symbol = Plain(4, 1024);
    symbol.flags |= kTimeSigSymbol;
    EXPECT_TRUE(Plain(4, 1024).NotEqual(symbol));
    TIMESIG shown = Plain(4, 1024);
    // This bit belongs to the display value, so unlike the symbol flag it does not make two values
    // different.
    shown.flags |= 0x100;
    EXPECT_TRUE(Plain(4, 1024).IsEqual(shown));
}

TEST_F(TimeSigValue, AbbreviationMarksOnlyPlainCommonAndCutTime)
{
    struct Case {
        TIMESIG value;
        bool common, cut;
        bool symbol;
    };
    // These two values enter with the symbol already set. ApplyAbbreviation must also take the
    // flag away where the rule does not allow it, not just add it.
    TIMESIG composite = CompositeTop({{2, 0}, {2, 0}}, 1024);
    composite.flags |= kTimeSigSymbol;
    TIMESIG threeFour = Plain(3, 1024);
    threeFour.flags |= kTimeSigSymbol;
    // Each option governs its own value: four quarters follow the common time option and two
    // halves the cut time option. A composite 2 + 2 is never abbreviated, although it is as long
    // as 4/4.
    const Case cases[] = {
        {Plain(4, 1024), true, true, true},  {Plain(4, 1024), false, true, false}, {Plain(2, 2048), true, true, true},
        {Plain(2, 2048), true, false, false}, {composite, true, true, false},      {threeFour, true, true, false},
    };
    for (const Case& c : cases) {
        AbbreviateCommonTime = c.common;
        AbbreviateCutTime = c.cut;
        // A working copy, because the cases are const and ApplyAbbreviation changes the flags.
        TIMESIG value = c.value;
        EXPECT_EQ(value.ApplyAbbreviation(), c.symbol) << value.beats << "/" << value.beatDuration;
        EXPECT_EQ((value.flags & kTimeSigSymbol) != 0, c.symbol);
    }
}

TEST_F(TimeSigValue, TempoConversionsGoByBeatZeroAndAnswerZeroWithoutIt)
{
    // The playback clock runs at 1000 ticks a second without a driver.
    const TIMESIG value = Plain(4, 1024);
    // A tempo of 65536 is one unit per tick, so 1000 ticks a second give 60000 / 1024 = 58.59375
    // beats a minute. The beat rate counts hundredths of that and drops the rest: 5859.
    EXPECT_EQ(value.TempoToBeatRate(65536), 5859);
    // The way back does not reach 65536 because the dropped 0.375 is lost: 5859 / 5859.375 of it
    // is 65532 when rounded.
    EXPECT_EQ(value.BeatRateToTempo(5859), 65532);
    // One beat a second is 1024 units in 1000 ticks, and 1.024 x 65536 rounds to 67109.
    EXPECT_EQ(value.BeatsPerMinuteToTempo(60), 67109);
    EXPECT_DOUBLE_EQ(value.TempoToBeatsPerMinute(65536), 58.59375);
    EXPECT_EQ(value.BeatRateToTempo(-5859), -65532);
    const TIMESIG dotted = Plain(2, 1536);
    // The same tempo gives fewer beats when they are longer: 60000 / 1536 = 39.0625.
    EXPECT_EQ(dotted.TempoToBeatRate(65536), 3906);

    // The conversions divide by or scale with the length of beat 0. With no length they answer
    // zero in each direction.
    const TIMESIG none = Plain(4, 0);
    EXPECT_EQ(none.TempoToBeatRate(65536), 0);
    EXPECT_EQ(none.TempoToBeatsPerMinute(65536), 0.0);
    EXPECT_EQ(none.BeatRateToTempo(6000), 0);
}

TEST_F(TimeSigValue, MeasuresLoadTheirActualAndDisplayedTimeSignatures)
{
    MeasSpecData record;
    record.beats = 3;
    record.divBeat = 1024;
    record.dispBeats = 6;
    record.dispDivBeat = 512;
    record.newflag |= kNewflagDisplayUsed;
    ASSERT_EQ(record.Append(), 1);

    // The nines occur nowhere in the record, so they show that a failed load changed nothing.
    TIMESIG value = Plain(9, 9);
    EXPECT_FALSE(value.LoadForMeasure(2));
    EXPECT_EQ(value.beats, 9) << "a missing measure leaves the value";
    EXPECT_EQ(TIMESIG(int16_t(2)).beats, 0) << "the constructor starts from zeros";
    EXPECT_TRUE(value.LoadForMeasure(1));
    EXPECT_EQ(value.beats, 3);
    // With two arguments the staff comes first and the measure second. The one-argument form above
    // takes a measure.
    EXPECT_EQ(TIMESIG(int16_t(0), int16_t(1)).beats, 3);
    EXPECT_EQ(TIMESIG(record).beats, 3);

    TIMESIG shown;
    EXPECT_TRUE(shown.LoadDisplayedForMeasure(1));
    EXPECT_EQ(shown.beats, 6);
    EXPECT_EQ(shown.beatDuration, 512);
    // For staff 0 the displayed value is the one stored with the measure.
    EXPECT_TRUE(shown.LoadDisplayedForStaffMeasure(0, 1));
    EXPECT_EQ(shown.beats, 6);
    EXPECT_FALSE(shown.LoadDisplayedForMeasure(5));

    // The displayed 6 and 512 stay in the record and just the flag is cleared. It is the flag that
    // decides which pair is shown.
    record.newflag = uint16_t(record.newflag & ~kNewflagDisplayUsed);
    MSPEC spec(record);
    shown.SetDisplayedFromMSPEC(spec);
    EXPECT_EQ(shown.beats, 3) << "without a displayed time signature the actual one shows";
}

}  // namespace

}  // namespace timesig_value_test
