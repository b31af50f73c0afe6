// The filter family, the filter pair and the functions over a stretch of
// samples: responses measured on generated sines, the bypass above the
// audible range, the settings by pitch and resonance, and the DC filter of
// the sound input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zalib/filter_pair.h"
#include "zalib/sample_buffer.h"
#include "zalib/sample_stretch.h"
#include "zalib/sf_filter.h"

namespace dsp_filters_test {

constexpr float kRate = 44100.0f;
constexpr double kTwoPi = 6.283185307179586;

// The phase is worked out from the index for each frame rather than added up, so long sines do not
// drift. The offset shifts the whole wave and serves as the DC part in the sound input's test.
std::vector<float> Sine(float hz, float amplitude, int32_t frames, float offset = 0.0f)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        samples[size_t(i)] = offset + amplitude * float(std::sin(kTwoPi * hz * i / kRate));
    return samples;
}

// The largest magnitude over the second half, after the filter settled.
float SettledPeak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (size_t i = samples.size() / 2; i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// The mean over the same second half shows what DC is left. It comes out right when that half
// holds whole periods of the tone, as the sine then cancels itself. The list must not be empty, or
// the division is 0 by 0.
float SettledMean(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (size_t i = samples.size() / 2; i < samples.size(); ++i)
        sum += samples[i];
    return float(sum / double(samples.size() - samples.size() / 2));
}

// The samples are a copy but the filter is the caller's own: its memory of earlier samples carries
// over into the next call unless it is reset.
std::vector<float> Filtered(zaLib::SF_Filter& filter, std::vector<float> samples)
{
    for (float& s : samples)
        s = filter.ProcessSample(s);
    return samples;
}

SampleBuffer Buffer(const std::vector<float>& values)
{
    SampleBuffer buffer;
    buffer.Resize(int32_t(values.size()), values.data());
    return buffer;
}

std::vector<float> Values(const SampleBuffer& buffer)
{
    return std::vector<float>(buffer.GetData(), buffer.GetData() + buffer.GetCount());
}

struct ResponseCase {
    std::string name;
    // A factory and not a filter, so that a test starts with a fresh one that has no earlier
    // samples in it.
    std::function<std::unique_ptr<zaLib::SF_Filter>()> make;  // set to a corner of 1000 Hz
    float toneHz;
    float minGain;
    float maxGain;
};

std::unique_ptr<zaLib::SF_Filter> HighPass1k()
{
    auto filter = std::make_unique<zaLib::HighPassFilter>();
    // The rate has to come before the settings, here and in the other factories: a new rate throws
    // the settings away and turns the filter off.
    filter->SetSampleRate(kRate);
    filter->SetParams(1000.0f, 1.0f);
    return filter;
}

std::unique_ptr<zaLib::SF_Filter> ResonantLowPass1k()
{
    auto filter = std::make_unique<zaLib::LowPassResonantFilter>();
    filter->SetSampleRate(kRate);
    filter->SetParams(1000.0f, 1.0f);
    return filter;
}

std::unique_ptr<zaLib::SF_Filter> LowPass1k()
{
    auto filter = std::make_unique<zaLib::ButterworthFilter>();
    filter->SetSampleRate(kRate);
    filter->SetLowPass(1000.0f, 1.0f);
    return filter;
}

std::unique_ptr<zaLib::SF_Filter> BandPass1k()
{
    auto filter = std::make_unique<zaLib::ButterworthFilter>();
    filter->SetSampleRate(kRate);
    filter->SetBandPass(1000.0f, 2.0f);
    return filter;
}

std::unique_ptr<zaLib::SF_Filter> CheapLowPass1k()
{
    auto filter = std::make_unique<zaLib::CheapLowPassFilter>();
    filter->SetSampleRate(kRate);
    filter->SetParams(1000.0f, 1.0f);
    return filter;
}

class FilterResponse : public testing::TestWithParam<ResponseCase> {};

TEST_P(FilterResponse, ASineKeepsOrLosesItsAmplitudeByItsPlaceAgainstTheCorner)
{
    const ResponseCase& c = GetParam();
    auto filter = c.make();
    // The cheap low pass is excused because its on state says nothing about whether it filters; it
    // works on the samples even when off.
    ASSERT_TRUE(filter->IsEnabled() || c.name.find("Cheap") != std::string::npos);
    // Dividing by the input's amplitude gives the gain. For the high pass at 100 Hz, a decade
    // below its corner, 40 dB leave a peak of about 0.005, a gain of 0.01 against the limit of
    // 0.02. At the corner the bounds enclose 0.707, or -3 dB.
    const float gain = SettledPeak(Filtered(*filter, Sine(c.toneHz, 0.5f, 22050))) / 0.5f;
    EXPECT_GE(gain, c.minGain) << c.toneHz << " Hz";
    EXPECT_LE(gain, c.maxGain) << c.toneHz << " Hz";
}

// A second-order section falls by about 40 dB a decade beyond its corner.
INSTANTIATE_TEST_SUITE_P(
    Sines, FilterResponse,
    testing::Values(ResponseCase{"HighPassBelow", HighPass1k, 100.0f, 0.0f, 0.02f},
                    ResponseCase{"HighPassAbove", HighPass1k, 8000.0f, 0.98f, 1.02f},
                    ResponseCase{"HighPassAtCorner", HighPass1k, 1000.0f, 0.68f, 0.73f},
                    ResponseCase{"LowPassBelow", LowPass1k, 100.0f, 0.98f, 1.02f},
                    ResponseCase{"LowPassAbove", LowPass1k, 10000.0f, 0.0f, 0.01f},
                    ResponseCase{"LowPassAtCorner", LowPass1k, 1000.0f, 0.68f, 0.73f},
                    ResponseCase{"ResonantLowPassBelow", ResonantLowPass1k, 100.0f, 0.98f, 1.03f},
                    ResponseCase{"ResonantLowPassAbove", ResonantLowPass1k, 10000.0f, 0.0f, 0.01f},
                    ResponseCase{"BandPassAtCentre", BandPass1k, 1000.0f, 0.95f, 1.05f},
                    ResponseCase{"BandPassFarBelow", BandPass1k, 50.0f, 0.0f, 0.1f},
                    ResponseCase{"BandPassFarAbove", BandPass1k, 15000.0f, 0.0f, 0.1f},
                    ResponseCase{"CheapLowPassBelow", CheapLowPass1k, 100.0f, 0.95f, 1.05f},
                    ResponseCase{"CheapLowPassAbove", CheapLowPass1k, 10000.0f, 0.0f, 0.05f}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

TEST(SF_Filter, TheResonantLowPassIsTheButterworthResonantDesign)
{
    zaLib::LowPassResonantFilter resonant;
    zaLib::ButterworthFilter design;
    resonant.SetSampleRate(kRate);
    design.SetSampleRate(kRate);
    resonant.SetPitchAndResonance(8000, 120);
    // Fed with the corner and q the first filter worked out, about 831 Hz and 3.98, so both
    // designs start from identical floats and the outputs can be compared exactly.
    design.SetResonantLowPass(resonant.GetCutoff(), resonant.GetQ());
    const std::vector<float> input = Sine(3000.0f, 0.5f, 2000);
    EXPECT_EQ(Filtered(resonant, input), Filtered(design, input));
}

TEST(SF_Filter, ResonanceRaisesTheResponseAtTheCorner)
{
    zaLib::LowPassResonantFilter flat;
    zaLib::LowPassResonantFilter resonant;
    flat.SetSampleRate(kRate);
    resonant.SetSampleRate(kRate);
    // The tone sits on the corner itself. With q 0 it has to come out below 0.2, and with q 12
    // above 0.5, from an input of 0.25.
    flat.SetParams(2000.0f, 0.0f);
    resonant.SetParams(2000.0f, 12.0f);
    const std::vector<float> tone = Sine(2000.0f, 0.25f, 22050);
    EXPECT_LT(SettledPeak(Filtered(flat, tone)), 0.25f * 0.8f);
    EXPECT_GT(SettledPeak(Filtered(resonant, tone)), 0.25f * 2.0f);
}

struct BypassCase {
    std::string name;
    std::function<std::unique_ptr<zaLib::SF_Filter>()> make;
    float cutoffHz;
};

class FilterBypass : public testing::TestWithParam<BypassCase> {};

TEST_P(FilterBypass, ACornerAtOrAboveTheBypassFrequencyPassesTheInput)
{
    auto filter = GetParam().make();
    filter->SetSampleRate(kRate);
    filter->SetParams(GetParam().cutoffHz, 1.0f);
    EXPECT_FALSE(filter->IsEnabled());
    const std::vector<float> input = Sine(5000.0f, 0.8f, 300);
    // Exact equality, not nearness: a bypassed filter must hand the samples through without any
    // arithmetic. The block call is checked apart, since it is a separate way into the filter.
    EXPECT_EQ(Filtered(*filter, input), input);
    SampleBuffer block = Buffer(input);
    filter->ProcessBlock(block, block.GetCount());
    EXPECT_EQ(Values(block), input);
}

// 19000 Hz itself already belongs to the bypass, so every design here is tried on the limit, and
// two of them above it as well.
INSTANTIATE_TEST_SUITE_P(
    Designs, FilterBypass,
    testing::Values(
        BypassCase{"PlainAt19000", [] { return std::make_unique<zaLib::SF_Filter>(); }, 19000.0f},
        BypassCase{"ButterworthAt19000", [] { return std::make_unique<zaLib::ButterworthFilter>(); }, 19000.0f},
        BypassCase{"HighPassAt19000", [] { return std::make_unique<zaLib::HighPassFilter>(); }, 19000.0f},
        BypassCase{"HighPassAt21000", [] { return std::make_unique<zaLib::HighPassFilter>(); }, 21000.0f},
        BypassCase{"ResonantAt19000", [] { return std::make_unique<zaLib::LowPassResonantFilter>(); }, 19000.0f},
        BypassCase{"ResonantAt20000", [] { return std::make_unique<zaLib::LowPassResonantFilter>(); }, 20000.0f}),
    [](const testing::TestParamInfo<BypassCase>& info) { return info.param.name; });

TEST(SF_Filter, JustBelowTheBypassFrequencyAFilterIsOn)
{
    zaLib::LowPassResonantFilter filter;
    filter.SetSampleRate(kRate);
    // One hertz under the limit, which together with the cases at 19000 pins the comparison down.
    filter.SetParams(18999.0f, 1.0f);
    EXPECT_TRUE(filter.IsEnabled());
}

TEST(SF_Filter, TheTwoPoleLowPassFiltersEvenWhenOff)
{
    zaLib::CheapLowPassFilter filter;
    filter.SetSampleRate(kRate);
    filter.SetParams(19000.0f, 1.0f);
    EXPECT_FALSE(filter.IsEnabled());
    const std::vector<float> input = Sine(5000.0f, 0.8f, 300);
    // For this filter IsEnabled is no promise that the input passes unchanged, neither sample by
    // sample nor by block. A caller that wants a bypass has to check the state itself.
    EXPECT_NE(Filtered(filter, input), input);
    SampleBuffer block = Buffer(input);
    filter.ProcessBlock(block, block.GetCount());
    EXPECT_NE(Values(block), input);
}

// Expected values follow hz = 440 * 2^((cents - 6900) / 1200) and q = 10^(centibels / 200). So
// 8100 cents, one octave up, give 880 Hz, and 60 centibels give 10^0.3, about 1.995.
struct PitchCase {
    int32_t cents;
    int32_t centibels;
    float hz;
    float q;
};

class PitchAndResonance : public testing::TestWithParam<PitchCase> {};

TEST_P(PitchAndResonance, CentsGiveHertzAndCentibelsClampedTo960GiveQ)
{
    const PitchCase& c = GetParam();
    zaLib::LowPassResonantFilter filter;
    filter.SetSampleRate(kRate);
    filter.SetPitchAndResonance(c.cents, c.centibels);
    // The tolerance is relative, 0.02 percent, because the same check has to serve a q of 1 and
    // one of 63095.
    EXPECT_NEAR(filter.GetCutoff(), c.hz, c.hz * 2e-4f);
    EXPECT_NEAR(filter.GetQ(), c.q, c.q * 2e-4f);
}

// 1200 centibels are cut to 960, which gives 10^4.8 = 63095.73, and -50 are raised to 0, which
// gives 1. The last pitch lies above the bypass frequency, yet its corner is still reported as
// worked out.
INSTANTIATE_TEST_SUITE_P(Cases, PitchAndResonance,
                         testing::Values(PitchCase{6900, 0, 440.0f, 1.0f},
                                         PitchCase{6900, 1200, 440.0f, 63095.73f},
                                         PitchCase{6900, 960, 440.0f, 63095.73f},
                                         PitchCase{6900, -50, 440.0f, 1.0f},
                                         PitchCase{8100, 200, 880.0f, 10.0f},
                                         PitchCase{5700, 60, 220.0f, 1.9952623f},
                                         PitchCase{13500, 0, 19912.127f, 1.0f}));

TEST(SF_Filter, SixThousandNineHundredCentsIsExactly440Hz)
{
    zaLib::SF_Filter filter;
    filter.SetPitchAndResonance(6900, 0);
    // At 6900 cents and 0 centibels both exponents are zero, so the results are exact and need no
    // tolerance.
    EXPECT_EQ(filter.GetCutoff(), 440.0f);
    EXPECT_EQ(filter.GetQ(), 1.0f);
}

TEST(SF_Filter, SetPitchKeepsTheResonance)
{
    zaLib::LowPassResonantFilter filter;
    filter.SetSampleRate(kRate);
    filter.SetPitchAndResonance(6900, 200);
    // One octave up from 440 Hz. The q set by the 200 centibels before must survive this call.
    filter.SetPitch(8100);
    EXPECT_NEAR(filter.GetCutoff(), 880.0f, 0.02f);
    // The power of the float step of one centibel, not 10 itself.
    EXPECT_NEAR(filter.GetQ(), 10.000117f, 1e-5f);
}

TEST(SF_Filter, ANegativeQIsKeptAsZero)
{
    zaLib::SF_Filter filter;
    // The negative value is replaced by 0 rather than refused: the corner is still taken and the
    // filter is on.
    filter.SetParams(1000.0f, -3.0f);
    EXPECT_EQ(filter.GetQ(), 0.0f);
    EXPECT_TRUE(filter.IsEnabled());
}

TEST(SF_Filter, ANewSampleRateTurnsTheFilterOffUntilTheNextSettings)
{
    zaLib::HighPassFilter filter;
    filter.SetSampleRate(kRate);
    filter.SetParams(1000.0f, 1.0f);
    ASSERT_TRUE(filter.IsEnabled());
    // Corner and q are cleared along with the on state, while the new rate is kept. Code that
    // changes the rate must therefore set the parameters again, or the filter just passes its
    // input.
    filter.SetSampleRate(48000.0f);
    EXPECT_FALSE(filter.IsEnabled());
    EXPECT_EQ(filter.GetCutoff(), 0.0f);
    EXPECT_EQ(filter.GetQ(), 0.0f);
    EXPECT_EQ(filter.GetSampleRate(), 48000.0f);
    const std::vector<float> input = Sine(100.0f, 0.5f, 100);
    EXPECT_EQ(Filtered(filter, input), input);
    filter.SetParams(1000.0f, 1.0f);
    EXPECT_TRUE(filter.IsEnabled());
    EXPECT_NE(Filtered(filter, input), input);
}

TEST(SF_Filter, ResetForgetsEarlierSamples)
{
    zaLib::HighPassFilter filter;
    filter.SetSampleRate(kRate);
    filter.SetParams(1000.0f, 1.0f);
    const std::vector<float> input = Sine(300.0f, 0.5f, 200);
    const std::vector<float> first = Filtered(filter, input);
    // The second run starts from what the first left in the filter, so it differs although the
    // input is the same.
    EXPECT_NE(Filtered(filter, input), first);
    filter.Reset();
    // The reset clears the memory but not the settings; had it turned the filter off, the input
    // would come back instead of the first result.
    EXPECT_EQ(Filtered(filter, input), first);
}

TEST(SF_Filter, ABlockIsFilteredLikeItsSamplesOneByOneAndStopsAtItsCount)
{
    zaLib::LowPassResonantFilter bySample;
    zaLib::LowPassResonantFilter byBlock;
    // The casts give both pointers the base type, which the braced list needs to have a single
    // element type.
    for (zaLib::SF_Filter* f : {static_cast<zaLib::SF_Filter*>(&bySample), static_cast<zaLib::SF_Filter*>(&byBlock)}) {
        f->SetSampleRate(kRate);
        f->SetPitchAndResonance(7000, 100);
    }
    const std::vector<float> input = Sine(1500.0f, 0.5f, 64);
    std::vector<float> expected = Filtered(bySample, input);
    SampleBuffer block = Buffer(input);
    byBlock.ProcessBlock(block, 48);
    // 48 of the 64 samples are filtered, so the last 16 of the expected values are put back to the
    // raw input.
    std::copy(input.begin() + 48, input.end(), expected.begin() + 48);
    EXPECT_EQ(Values(block), expected);

    // A count beyond the channel's values stops at their end.
    SampleBuffer shortBlock = Buffer({0.5f, 0.5f});
    byBlock.Reset();
    byBlock.ProcessBlock(shortBlock, 1000);
    EXPECT_EQ(shortBlock.GetCount(), 2);
}

TEST(HighPassFilter, TheSoundInputsDCFilterRemovesAnOffsetAndKeepsTheTone)
{
    // As the sound input prepares it: the rate, a corner of 5 Hz and q 1,
    // then a reset.
    zaLib::HighPassFilter filter;
    filter.SetSampleRate(kRate);
    filter.SetParams(5.0f, 1.0f);
    filter.Reset();
    // Two seconds of sound. The half that is measured is 44100 frames, or 440 whole periods, so
    // the sine averages to zero and the mean is the offset of 0.3. The first second gives the low
    // corner of 5 Hz time to settle.
    const std::vector<float> input = Sine(440.0f, 0.5f, 88200, 0.3f);
    ASSERT_NEAR(SettledMean(input), 0.3f, 0.01f);
    SampleBuffer block = Buffer(input);
    filter.ProcessBlock(block, block.GetCount());
    const std::vector<float> output = Values(block);
    EXPECT_NEAR(SettledMean(output), 0.0f, 0.002f);
    // With the offset gone the peak falls from 0.8 back to 0.5, the tone's own amplitude.
    EXPECT_NEAR(SettledPeak(output), 0.5f, 0.01f);
}

TEST(FilterPair, AQOfOneUsesTheFirstMemberAlone)
{
    FilterPair pair(std::make_unique<zaLib::LowPassResonantFilter>(), std::make_unique<zaLib::LowPassResonantFilter>());
    zaLib::LowPassResonantFilter single;
    pair.SetSampleRate(kRate);
    single.SetSampleRate(kRate);
    pair.SetParams(1200.0f, 1.0f);
    single.SetParams(1200.0f, 1.0f);
    EXPECT_FALSE(pair.HasSecondBand());
    const std::vector<float> input = Sine(900.0f, 0.5f, 500);
    EXPECT_EQ(Filtered(pair, input), Filtered(single, input));
}

TEST(FilterPair, AnotherQAddsTheSecondMembersAnswerWeightedByHalfTheQ)
{
    FilterPair pair(std::make_unique<zaLib::LowPassResonantFilter>(), std::make_unique<zaLib::HighPassFilter>());
    zaLib::LowPassResonantFilter first;
    zaLib::HighPassFilter second;
    pair.SetSampleRate(kRate);
    first.SetSampleRate(kRate);
    second.SetSampleRate(kRate);
    pair.SetParams(1200.0f, 3.0f);
    first.SetParams(1200.0f, 3.0f);
    second.SetParams(1200.0f, 3.0f);
    ASSERT_TRUE(pair.HasSecondBand());
    // Half the q of 3. It weights the second member's output in the sample by sample path.
    EXPECT_EQ(pair.GetSecondGain(), 1.5f);
    for (float x : Sine(900.0f, 0.5f, 300)) {
        float y = first.ProcessSample(x);
        // The second member is fed the first one's output, not x, and its weighted answer is added
        // to that same output. All filters see the samples in step, so their memories stay equal
        // and the sums match exactly.
        y += 1.5f * second.ProcessSample(y);
        EXPECT_EQ(pair.ProcessSample(x), y);
    }
}

TEST(FilterPair, ABlockRunsThroughBothMembersInCascade)
{
    FilterPair pair(std::make_unique<zaLib::LowPassResonantFilter>(), std::make_unique<zaLib::HighPassFilter>());
    zaLib::LowPassResonantFilter first;
    zaLib::HighPassFilter second;
    for (zaLib::SF_Filter* f : {static_cast<zaLib::SF_Filter*>(&pair), static_cast<zaLib::SF_Filter*>(&first),
                                static_cast<zaLib::SF_Filter*>(&second)}) {
        f->SetSampleRate(kRate);
        f->SetParams(1200.0f, 3.0f);
    }
    const std::vector<float> input = Sine(900.0f, 0.5f, 300);
    SampleBuffer block = Buffer(input);
    pair.ProcessBlock(block, block.GetCount());
    // By block the second member's output replaces the first one's, with no weight and no sum. For
    // a pair with a second band, ProcessBlock and ProcessSample therefore give different results
    // and cannot be swapped for each other.
    EXPECT_EQ(Values(block), Filtered(second, Filtered(first, input)));
}

TEST(FilterPair, TheCornerIsLimitedToHalfTheRateAndPitchIsNotClamped)
{
    FilterPair pair(std::make_unique<zaLib::LowPassResonantFilter>(), nullptr);
    pair.SetSampleRate(32000.0f);
    // Half of 32000 is 16000, so 18000 is cut down to it, and the member receives the limited
    // corner too. The second member may be null, as here.
    pair.SetParams(18000.0f, 1.0f);
    EXPECT_EQ(pair.GetCutoff(), 16000.0f);
    EXPECT_EQ(pair.GetFirst().GetCutoff(), 16000.0f);
    pair.SetPitchAndResonance(6900, 1200);
    // The pair does not stop at 960 centibels as a single filter does: 1200 give 10^6. The 200
    // allowed are again 0.02 percent.
    EXPECT_NEAR(pair.GetQ(), 1e6f, 200.0f);
}

TEST(FilterPair, OffItPassesTheInput)
{
    // Two members that filter even when they are off show that the pair checks its own state and
    // does not call them.
    FilterPair pair(std::make_unique<zaLib::CheapLowPassFilter>(), std::make_unique<zaLib::CheapLowPassFilter>());
    pair.SetSampleRate(kRate);
    const std::vector<float> input = Sine(900.0f, 0.5f, 100);
    EXPECT_EQ(Filtered(pair, input), input);
    SampleBuffer block = Buffer(input);
    pair.ProcessBlock(block, block.GetCount());
    EXPECT_EQ(Values(block), input);
}

TEST(SampleStretch, MinimumAndMaximumStartFromZero)
{
    struct Case {
        std::vector<float> values;
        int32_t start;
        int32_t count;
        float minimum;
        float maximum;
    };
    // Zero always takes part in the comparison, so the minimum is never above it and the maximum
    // never below it. That is why all-positive values give a minimum of 0, and why a stretch that
    // is empty or starts past the end gives 0 for both.
    const Case cases[] = {
        {{0.2f, 0.5f, 0.3f}, 0, 3, 0.0f, 0.5f},
        {{-0.2f, -0.5f, -0.3f}, 0, 3, -0.5f, 0.0f},
        {{-0.2f, 0.7f, -0.9f, 0.1f}, 1, 2, -0.9f, 0.7f},
        {{-0.2f, 0.7f, -0.9f, 0.1f}, 3, 100, 0.0f, 0.1f},  // cut at the end
        {{-0.2f, 0.7f}, 5, 3, 0.0f, 0.0f},
        {{-0.2f, 0.7f}, 0, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const SampleBuffer buffer = Buffer(c.values);
        // Starting values no case expects, so a result left unwritten would show up.
        float minimum = 7.0f;
        float maximum = -7.0f;
        FindMinMax(buffer, c.start, c.count, minimum, maximum);
        EXPECT_EQ(minimum, c.minimum) << c.start << "+" << c.count;
        EXPECT_EQ(maximum, c.maximum) << c.start << "+" << c.count;
    }
}

TEST(SampleStretch, DivideTouchesOnlyTheStretch)
{
    SampleBuffer buffer = Buffer({1.0f, 2.0f, 4.0f, 8.0f});
    DivideSamples(buffer, 1, 2, 4.0f);
    EXPECT_EQ(Values(buffer), (std::vector<float>{1.0f, 0.5f, 1.0f, 8.0f}));
    // Ten values are asked for but one is left from index 3, so the stretch is cut at the end and
    // 8 becomes 4.
    DivideSamples(buffer, 3, 10, 2.0f);
    EXPECT_EQ(Values(buffer), (std::vector<float>{1.0f, 0.5f, 1.0f, 4.0f}));
}

TEST(SampleStretch, NormalizeMapsTheRangeOntoMinusOneToOne)
{
    SampleBuffer buffer = Buffer({-0.5f, 0.5f, 1.5f, 9.0f});
    // The range is 2 wide, so 0.5 lies halfway and becomes 0: (0.5 + 0.5) / 2 * 2 - 1. The 9 is
    // beyond the count of 3 and stays.
    NormalizeSamples(buffer, 0, 3, -0.5f, 1.5f);
    EXPECT_EQ(Values(buffer), (std::vector<float>{-1.0f, 0.0f, 1.0f, 9.0f}));
}

TEST(SampleStretch, NormalizingOverAnEmptyRangeLeavesTheSamples)
{
    SampleBuffer buffer = Buffer({0.25f, 0.5f});
    // Minimum and maximum are equal, so scaling would divide by zero; the samples are left as they
    // are.
    NormalizeSamples(buffer, 0, 2, 0.5f, 0.5f);
    EXPECT_EQ(Values(buffer), (std::vector<float>{0.25f, 0.5f}));
}

}  // namespace dsp_filters_test
