// The synthesiser's reverb over its reverb-send bus, and the chorus unit
// that keeps its settings without touching the sound.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/chorus_unit.h"
#include "auvex/reverb_unit.h"
#include "auvex/synth_buses.h"

namespace test_synth_effects {

constexpr float kRate = 44100.0f;
constexpr int32_t kBus = 4418;

// The reverb as the synthesiser builds it: type 3, wet 0.05, cleared.
ReverbUnit EngineReverb()
{
    ReverbUnit reverb;
    reverb.SetUp(3, kRate);
    reverb.SetWetLevel(0.05f);
    reverb.Clear();
    return reverb;
}

// Runs `chunks` chunks of n samples with an impulse in the first sample of
// the send bus; answers the left bus, chunk after chunk.
std::vector<float> Impulse(ReverbUnit& reverb, int32_t chunks, int32_t n = 2000)
{
    SynthBuses buses;
    buses.Resize(kBus);
    std::vector<float> left;
    for (int32_t c = 0; c < chunks; ++c) {
        buses.Clear(n);
        if (c == 0)
            buses.reverbSend[0] = 1.0f;
        reverb.Process(buses, n);
        EXPECT_EQ(buses.reverbSend[0], c == 0 ? 1.0f : 0.0f);  // the send bus is left as it was
        left.insert(left.end(), buses.left.begin(), buses.left.begin() + n);
    }
    return left;
}

double Energy(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < std::min(to, v.size()); ++i)
        sum += double(v[i]) * v[i];
    return sum;
}

double Energy(const std::vector<float>& v)
{
    double sum = 0.0;
    for (float x : v)
        sum += double(x) * x;
    return sum;
}

TEST(ReverbUnit, TheSynthesisersReverbHasItsFourLinesAndWetLevel)
{
    ReverbUnit reverb = EngineReverb();
    EXPECT_TRUE(reverb.IsEnabled());
    EXPECT_EQ(reverb.GetType(), 3);
    EXPECT_FLOAT_EQ(reverb.GetWetLevel(), 0.05f);
    const int32_t lengths[] = {581, 1811, 3528, 2930};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(reverb.GetLineLength(i), lengths[i]) << i;
}

TEST(ReverbUnit, TheTailFollowsTheImpulseAndDecaysWhenTheSendFallsSilent)
{
    ReverbUnit reverb = EngineReverb();
    const std::vector<float> left = Impulse(reverb, 40);
    // The dry send is taken off at once; the first echo comes through line 3.
    EXPECT_FLOAT_EQ(left[0], -0.05f);
    EXPECT_EQ(Energy(left, 1, 3528), 0.0);
    EXPECT_GT(Energy(left, 3528, 8000), 0.0);
    // Later chunks of silence still carry the tail, falling.
    const double early = Energy(left, 4000, 24000);
    const double late = Energy(left, 60000, 80000);
    EXPECT_GT(late, 0.0);
    EXPECT_LT(late, early);
}

TEST(ReverbUnit, TypeZeroOrAWetLevelOfZeroAddsNothing)
{
    ReverbUnit off;
    off.SetUp(0, kRate);
    off.SetWetLevel(2.0f);
    EXPECT_FALSE(off.IsEnabled());
    EXPECT_EQ(Energy(Impulse(off, 5)), 0.0);

    ReverbUnit dry = EngineReverb();
    dry.SetControl(0, 0, kRate);  // CC 12 = 0
    EXPECT_EQ(dry.GetWetLevel(), 0.0f);
    EXPECT_EQ(Energy(Impulse(dry, 5)), 0.0);

    ReverbUnit loud = EngineReverb();
    loud.SetControl(0, 127, kRate);  // CC 12 = 127
    EXPECT_FLOAT_EQ(loud.GetWetLevel(), 2.54f);
    EXPECT_FLOAT_EQ(Impulse(loud, 1)[0], -2.54f);
}

TEST(ReverbUnit, ATypeChangeRebuildsTheLinesAndTypeZeroSwitchesItOff)
{
    ReverbUnit reverb = EngineReverb();
    reverb.SetControl(1, 5, kRate);
    EXPECT_TRUE(reverb.IsEnabled());
    EXPECT_EQ(reverb.GetLineLength(2), 8820);
    reverb.SetControl(1, 0, kRate);
    EXPECT_FALSE(reverb.IsEnabled());
    reverb.SetControl(2, 99, kRate);  // nothing
    EXPECT_FALSE(reverb.IsEnabled());
    reverb.SetControl(1, 1, kRate);
    EXPECT_TRUE(reverb.IsEnabled());
    EXPECT_EQ(reverb.GetLineLength(2), 441);
    // The wet level stays through type changes.
    EXPECT_FLOAT_EQ(reverb.GetWetLevel(), 0.05f);
}

ChorusUnit EngineChorus()
{
    ChorusUnit chorus;
    chorus.SetUp(0.028f, 0.012f, 0.1f, kRate);
    chorus.SetLevel(0.5f);
    chorus.Clear();
    return chorus;
}

TEST(ChorusUnit, TheSynthesisersChorusKeepsItsSettings)
{
    ChorusUnit chorus = EngineChorus();
    EXPECT_TRUE(chorus.IsEnabled());
    EXPECT_EQ(chorus.GetLineLength(), 1764);
    EXPECT_NEAR(chorus.GetDepthA(), 264.6f, 1e-3);
    EXPECT_NEAR(chorus.GetDepthB(), 291.06f, 1e-3);
    EXPECT_FLOAT_EQ(chorus.GetLfoA().GetFrequency(), 0.1f);
    EXPECT_FLOAT_EQ(chorus.GetLfoB().GetFrequency(), 0.1111111f);
    EXPECT_FLOAT_EQ(chorus.GetLevel(), 0.5f);
    chorus.SetControl(0, 40);
    EXPECT_FLOAT_EQ(chorus.GetLevel(), 0.4f);
    chorus.SetControl(2, 10);
    EXPECT_FLOAT_EQ(chorus.GetLfoA().GetFrequency(), 1.22f);
    chorus.SetControl(3, 0);
    EXPECT_NEAR(chorus.GetDepthA(), 0.3125f * kRate * 0.5f, 1e-2);
}

TEST(ChorusUnit, TypesSetBaseDelayDepthAndRate)
{
    struct Case {
        int32_t type;
        float base, depth, rate;
    };
    for (const Case& c : {Case{0, 0.028f, 0.0019f, 0.4f}, Case{4, 0.01f, 0.0078f, 0.2f},
                          Case{5, 0.005f, 0.0019f, 0.1f}, Case{9, 0.005f, 0.012f, 0.1f}}) {
        ChorusUnit chorus = EngineChorus();
        if (c.type == 9)
            chorus.SetControl(1, 5);  // an unknown type keeps the base delay it had
        chorus.SetControl(1, c.type);
        EXPECT_FLOAT_EQ(chorus.GetBaseDelay(), c.base) << c.type;
        EXPECT_NEAR(chorus.GetDepthA(), c.depth * kRate * 0.5f, 1e-2) << c.type;
        EXPECT_FLOAT_EQ(chorus.GetLfoA().GetFrequency(), c.rate) << c.type;
        EXPECT_EQ(chorus.GetLineLength(), int32_t(std::lround((c.base + c.depth) * kRate))) << c.type;
    }
}

TEST(ChorusUnit, TheDeepestDepthKeepsALineOfASecond)
{
    ChorusUnit chorus = EngineChorus();
    chorus.SetControl(3, 16383);  // (16383 + 1) x 0.3125 s asked for
    EXPECT_EQ(chorus.GetLineLength(), int32_t(kRate));
    EXPECT_NEAR(chorus.GetDepthA(), 5120.0f * kRate * 0.5f, 1e3);
}

// An impulse on the chorus send: each side hears it once more between the
// base delay less and more its tap's depth (28 ms and 6 or 6.6 ms), at the
// chorus level, and nothing before; a level of 0, or a send that stays
// silent, leaves the sides as they were.
TEST(ChorusUnit, TheSendComesBackOnEachSideDelayedByItsSweptTap)
{
    auto render = [](float level, bool impulse) {
        ChorusUnit chorus = EngineChorus();
        chorus.SetLevel(level);
        SynthBuses buses;
        buses.Resize(kBus);
        std::vector<float> left, right;
        for (int32_t c = 0; c < 4; ++c) {
            buses.Clear(1000);
            if (impulse && c == 0)
                buses.chorusSend[0] = 1.0f;
            chorus.Process(buses, 1000);
            left.insert(left.end(), buses.left.begin(), buses.left.begin() + 1000);
            right.insert(right.end(), buses.right.begin(), buses.right.begin() + 1000);
        }
        return std::make_pair(left, right);
    };
    const auto [left, right] = render(0.5f, true);
    const size_t earliest = size_t((0.028 - 0.0067) * kRate), latest = size_t((0.028 + 0.0067) * kRate) + 2;
    EXPECT_EQ(Energy(left, 0, earliest), 0.0);
    EXPECT_EQ(Energy(right, 0, earliest), 0.0);
    EXPECT_EQ(Energy(left, latest, left.size()), 0.0);
    double leftSum = 0.0, rightSum = 0.0;
    for (size_t k = earliest; k < latest; ++k) {
        leftSum += left[k];
        rightSum += right[k];
    }
    // The tap interpolates between two samples: the impulse's whole weight
    // arrives, at the level.
    EXPECT_NEAR(leftSum, 0.5, 0.01);
    EXPECT_NEAR(rightSum, 0.5, 0.01);
    const auto [offLeft, offRight] = render(0.0f, true);
    EXPECT_EQ(Energy(offLeft), 0.0);
    EXPECT_EQ(Energy(offRight), 0.0);
    const auto [quietLeft, quietRight] = render(0.5f, false);
    EXPECT_EQ(Energy(quietLeft), 0.0);
    EXPECT_EQ(Energy(quietRight), 0.0);
}

}  // namespace test_synth_effects
