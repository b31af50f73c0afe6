// A zone's voice: its conversions, envelopes, LFOs, oscillator, filter and
// gain stage, driven chunk by chunk as the synthesiser drives them, on a
// zone taken from a sine bank written in memory.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/sf_modulators.h"
#include "auvex/sound_font_bank.h"
#include "auvex/synth_buses.h"
#include "auvex/synth_units.h"
#include "auvex/zone_voice.h"
#include "support/sound_font_builder.h"
#include "zalib/za_file.h"

namespace test_zone_voice {

using namespace sound_font_builder;
using zaLib::SF_Envelope;

constexpr float kRate = 44100.0f;
constexpr int32_t kChunk = 441;  // 10 ms
// A centred zone's share on each side (equal power).
constexpr double kCentre = 0.70710678118654752;

// A bank read from the builder's bytes, kept for the zones that play from it.
struct LoadedBank {
    explicit LoadedBank(const Bank& bank)
    {
        zaLib::zaMemFile file("voice bank.sf2");
        file.Create();
        WriteBank(file, bank);
        EXPECT_TRUE(sf.Read(file));
        file.Close();
        file.Delete();
    }
    ZoneParams Zone(int32_t key = 69, int32_t velocity = 127) const
    {
        ZoneList zones;
        EXPECT_EQ(sf.CollectZones(&sf, 0, key, velocity, zones), 1);
        return zones.zones[0];
    }
    SoundFontBank sf;
};

struct Player {
    Player() { buses.Resize(int32_t(kRate * 0.1f) + 8); voice.Prepare(kRate); }
    // Renders `chunks` chunks, appending the left bus.
    void Play(int32_t chunks, int32_t n = kChunk)
    {
        for (int32_t c = 0; c < chunks; ++c) {
            buses.Clear(n);
            voice.Update(float(n) / kRate);
            if (voice.IsActive())
                voice.Render(buses, n);
            left.insert(left.end(), buses.left.begin(), buses.left.begin() + n);
            right.insert(right.end(), buses.right.begin(), buses.right.begin() + n);
            reverb.insert(reverb.end(), buses.reverbSend.begin(), buses.reverbSend.begin() + n);
        }
    }
    SynthBuses buses;
    ZoneVoice voice;
    std::vector<float> left, right, reverb;
};

double Peak(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    double peak = 0.0;
    for (size_t i = from; i < std::min(to, v.size()); ++i)
        peak = std::max(peak, double(std::fabs(v[i])));
    return peak;
}

// The frequency from the rising zero crossings between the samples, by
// linear interpolation of the first and last.
double Frequency(const std::vector<float>& v, size_t from, size_t to)
{
    double first = -1.0, last = -1.0;
    int32_t crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (v[i - 1] < 0.0f && v[i] >= 0.0f) {
            const double at = double(i - 1) + double(-v[i - 1]) / double(v[i] - v[i - 1]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * double(kRate) / (last - first) : 0.0;
}

double Cents(double f, double reference)
{
    return 1200.0 * std::log2(f / reference);
}

TEST(SynthUnits, VelocityVolumeAndExpressionBecomeAttenuation)
{
    // The default modulators of velocity and CC 7 (CC 11 reads the same
    // curve): 960 cB through the negative concave curve.
    struct Case {
        int32_t value, centibels;
    };
    for (const Case& c : {Case{127, 0}, Case{200, 0}, Case{64, 119}, Case{32, 239}, Case{1, 841}, Case{0, 960},
                          Case{-5, 960}}) {
        ChannelCopy ch;
        ch.controllers[7] = uint8_t(std::clamp(c.value, 0, 127));
        const ModulatorList defaults = sf_modulators::Defaults();
        double sums[sf_modulators::kTargets];
        sf_modulators::Sum(defaults, ChannelCopy(), 60, c.value, sums);
        EXPECT_EQ(int32_t(sums[48]), c.centibels) << "velocity " << c.value;
        sf_modulators::Sum(defaults, ch, 60, 127, sums);
        EXPECT_EQ(int32_t(sums[48]), c.centibels) << "volume " << c.value;
    }
    EXPECT_EQ(synth_units::TimecentsToSeconds(-12000), 0.0f);
    // The one-step factors are rounded: within 0.01 % of the exact powers.
    EXPECT_NEAR(synth_units::TimecentsToSeconds(-11999), 1.0 / 1024, 1e-6);
    EXPECT_NEAR(synth_units::TimecentsToSeconds(1200), 2.0, 2e-4);
    EXPECT_NEAR(synth_units::AbsoluteCentsToHz(6900), 440.0, 1e-3);
    EXPECT_NEAR(synth_units::CentibelsToGain(200), 0.1, 1e-5);
    EXPECT_EQ(synth_units::AmplitudeToCentibels(0.5), -60);
    EXPECT_EQ(synth_units::AmplitudeToCentibels(0.0), -2000);
    EXPECT_EQ(synth_units::Round(-2.5), -3);
}

TEST(SfEnvelope, AnAttackOfMinus12000TimecentsOrLessIsFullAtTheFirstAdvance)
{
    for (const int32_t attack : {-12000, -20000}) {
        SF_Envelope env;
        env.Set(-12000, attack, 0, 0, 0, 0);
        env.Start();
        EXPECT_EQ(env.GetLevel(), 1.0f) << attack;
        EXPECT_EQ(env.GetStage(), SF_Envelope::kHold) << attack;
    }
    // A one-second attack rises by its centibels: half-way it is 60 cB down,
    // 1 - 60/960 on the level scale.
    SF_Envelope env;
    env.Set(-12000, 0, -12000, -12000, 0, -12000);
    env.Start();
    EXPECT_EQ(env.GetStage(), SF_Envelope::kAttack);
    env.Advance(0.5f);
    EXPECT_FLOAT_EQ(env.GetLevel(), 1.0f - 60.0f / 960.0f);
    env.Advance(0.6f);
    EXPECT_EQ(env.GetStage(), SF_Envelope::kSustain);
    EXPECT_EQ(env.GetLevel(), 1.0f);
}

TEST(SfEnvelope, TheSustainValueSetsTheSustainLevel)
{
    struct Case {
        int32_t sustain;
        float level;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{600, 0.4f}, Case{1000, 0.0f}, Case{1440, 0.0f}}) {
        SF_Envelope env;
        env.Set(-12000, -12000, -12000, -12000, c.sustain, -12000);
        env.Start();
        EXPECT_EQ(env.GetStage(), SF_Envelope::kSustain) << c.sustain;
        EXPECT_FLOAT_EQ(env.GetLevel(), c.level) << c.sustain;
    }
}

TEST(SfEnvelope, DelayHoldDecayAndReleaseTakeTheirTimes)
{
    SF_Envelope env;
    // Delay 0.5 s, no attack, hold 0.5 s, decay 1 s to 50 %, release 1 s.
    env.Set(-1200, -12000, -1200, 0, 500, 0);
    env.Start();
    EXPECT_EQ(env.GetStage(), SF_Envelope::kDelay);
    env.Advance(0.25f);
    EXPECT_EQ(env.GetLevel(), 0.0f);
    env.Advance(0.5f);  // 0.25 s into the hold
    EXPECT_EQ(env.GetStage(), SF_Envelope::kHold);
    EXPECT_EQ(env.GetLevel(), 1.0f);
    env.Advance(0.5f);  // 0.25 s into the decay
    EXPECT_EQ(env.GetStage(), SF_Envelope::kDecay);
    EXPECT_NEAR(env.GetLevel(), 0.75f, 1e-4);
    env.Advance(0.5f);
    EXPECT_EQ(env.GetStage(), SF_Envelope::kSustain);
    EXPECT_FLOAT_EQ(env.GetLevel(), 0.5f);
    env.Release();
    env.Advance(0.25f);
    EXPECT_NEAR(env.GetLevel(), 0.25f, 1e-4);
    env.Advance(0.5f);
    EXPECT_EQ(env.GetStage(), SF_Envelope::kIdle);
    EXPECT_EQ(env.GetLevel(), 0.0f);
}

TEST(LfoTriangle, RisesToOneFallsToMinusOneAndStartsAfterItsDelay)
{
    Lfo lfo;
    lfo.SetSeconds(0.0f, 1.0f);
    lfo.Start();
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f,
                              -0.2f, -0.4f, -0.6f, -0.8f, -1.0f, -0.8f, -0.6f, -0.4f, -0.2f, 0.0f};
    for (float e : expected) {
        lfo.Advance(0.05f);
        EXPECT_NEAR(lfo.GetValue(), e, 1e-4);
    }
    Lfo delayed;
    delayed.SetSeconds(0.5f, 1.0f);
    delayed.Start();
    delayed.Advance(0.4f);
    EXPECT_EQ(delayed.GetValue(), 0.0f);
    delayed.Advance(0.2f);
    EXPECT_NEAR(delayed.GetValue(), 0.4f, 1e-4);
    Lfo still;
    still.Set(-12000, -20000);  // a frequency of almost nothing
    still.Start();
    still.Advance(1.0f);
    EXPECT_NEAR(still.GetValue(), 0.0f, 1e-3);
}

TEST(ZoneVoice, TheSinePlaysAtItsKeysPitchAndLevel)
{
    LoadedBank bank(SineBank());
    struct Case {
        int32_t key;
        double hz;
    };
    for (const Case& c : {Case{69, 440.0}, Case{81, 880.0}, Case{64, 440.0 * std::pow(2.0, -5.0 / 12)}}) {
        Player p;
        p.voice.Start(bank.Zone(c.key));
        p.Play(100);
        EXPECT_NEAR(Cents(Frequency(p.left, 4410, p.left.size()), c.hz), 0.0, 2.0) << c.key;
        // Half of 16000/32767 on each side.
        EXPECT_NEAR(Peak(p.left, 4410), kCentre * 16000.0 / 32767.0, 0.005) << c.key;
        EXPECT_NEAR(Peak(p.right, 4410), Peak(p.left, 4410), 1e-6);
        EXPECT_TRUE(p.voice.IsActive());
    }
}

TEST(ZoneVoice, AStartRampsUpFromSilenceOverFiftySamples)
{
    LoadedBank bank(SineBank());
    Player p;
    p.voice.Start(bank.Zone());
    EXPECT_EQ(p.voice.GetAmp().GetRampLength(), 50);
    EXPECT_EQ(p.voice.GetAmp().GetPreviousAttenuation(), 960);
    p.Play(1);
    EXPECT_EQ(p.voice.GetAmp().GetPreviousAttenuation(), 0);
    // Sample 25 of the sine (a quarter period) at half the ramp's gain step.
    const float c = 1.0f, e = synth_units::CentibelsToGain(960);
    const float gain25 = e + 26.0f * (c - e) / 50.0f;
    EXPECT_NEAR(p.left[25], float(kCentre) * gain25 * bank.sf.GetSamples()[25], 2e-3);
}

TEST(ZoneVoice, VelocityAddsItsAttenuation)
{
    LoadedBank bank(SineBank());
    struct Case {
        int32_t velocity, centibels;
    };
    for (const Case& c : {Case{127, 0}, Case{64, 119}, Case{1, 841}}) {
        Player p;
        p.voice.Start(bank.Zone(69, c.velocity));
        EXPECT_EQ(p.voice.GetAmp().GetModulatedAttenuation(), c.centibels);
        p.Play(20);
        const double expected = kCentre * 16000.0 / 32767.0 * synth_units::CentibelsToGain(c.centibels);
        EXPECT_NEAR(Peak(p.left, 4410), expected, expected * 0.02 + 1e-6) << c.velocity;
    }
}

TEST(ZoneVoice, APitchBendOfMinus8192WithRange200LowersBy200Cents)
{
    LoadedBank bank(SineBank());
    struct Case {
        int32_t bend, range, cents;
    };
    for (const Case& c : {Case{-8192, 200, -200}, Case{8191, 200, 200}, Case{0, 200, 0}, Case{-8192, 1200, -1200},
                          Case{4096, 200, 100}, Case{-8192, 50, -50}}) {
        Player p;
        ChannelCopy ch;
        ch.bend = c.bend;
        ch.bendRange = c.range;
        p.voice.SetChannel(ch);
        p.voice.Start(bank.Zone());
        p.Play(1);
        EXPECT_EQ(p.voice.GetPitchCents(), 6900 + c.cents) << c.bend << " " << c.range;
    }
    // A bend while sounding is read by the next update.
    Player p;
    p.voice.Start(bank.Zone());
    p.voice.SetBend(-8192);
    p.Play(100);
    EXPECT_NEAR(Cents(Frequency(p.left, 4410, p.left.size()), 440.0), -200.0, 2.0);
}

TEST(ZoneVoice, ASustainOf1000OrMoreIsSilent)
{
    // No decay: the sustain comes at once.
    for (const int16_t sustain : {int16_t(1000), int16_t(1440)}) {
        LoadedBank bank(SineBank({{37, sustain}}));
        Player p;
        p.voice.Start(bank.Zone());
        p.Play(10);
        EXPECT_EQ(Peak(p.left), 0.0) << sustain;
        // Silent, but sounding until its release ends.
        EXPECT_TRUE(p.voice.IsActive());
        EXPECT_EQ(p.voice.GetVolEnvelope().GetStage(), SF_Envelope::kSustain);
    }
    LoadedBank bank(SineBank({{37, 600}}));
    Player p;
    p.voice.Start(bank.Zone());
    p.Play(10);
    // 60 % down the decibel-linear scale: 576 cB.
    EXPECT_EQ(p.voice.GetAmp().GetEnvelopeAttenuation(), 576);
}

TEST(ZoneVoice, AOneShotZoneEndsWhileTheKeyIsHeld)
{
    LoadedBank bank(SineBank({}, 0));
    Player p;
    p.voice.Start(bank.Zone());
    // 10046 samples at 44000 Hz play in about 10069 output samples: 23 chunks.
    p.Play(22);
    EXPECT_TRUE(p.voice.IsActive());
    p.Play(2);
    EXPECT_EQ(p.voice.GetOscillator().GetMode(), SampleOscillator::kFinished);
    p.Play(1);
    EXPECT_FALSE(p.voice.IsActive());
}

TEST(ZoneVoice, LoopModesDecideWhatTheReleaseDoesToTheLoop)
{
    // Release 4 s, so that the envelope outlasts the sample.
    struct Case {
        uint16_t mode;
        bool endsAfterRelease;
    };
    for (const Case& c : {Case{1, false}, Case{3, true}}) {
        LoadedBank bank(SineBank({{38, 2400}}, c.mode));
        Player p;
        p.voice.Start(bank.Zone());
        p.Play(100);  // a second held: ten times the sample's length
        EXPECT_EQ(p.voice.GetOscillator().GetMode(), SampleOscillator::kLooping) << c.mode;
        EXPECT_LT(p.voice.GetOscillator().GetPosition(), 9900);
        p.voice.Release();
        p.Play(30);
        EXPECT_EQ(!p.voice.IsActive(), c.endsAfterRelease) << c.mode;
        if (c.endsAfterRelease) {
            EXPECT_EQ(p.voice.GetOscillator().GetPosition(), p.voice.GetOscillator().GetEnd());
        }
    }
}

TEST(ZoneVoice, TheReleaseFadesTheZoneAndThenItEnds)
{
    // Release of 0.5 s.
    LoadedBank bank(SineBank({{38, -1200}}));
    Player p;
    p.voice.Start(bank.Zone());
    p.Play(20);
    p.voice.Release();
    p.Play(60);
    const size_t released = 20 * kChunk;
    // A quarter of the way down the decibel-linear scale after 0.4 s.
    EXPECT_GT(Peak(p.left, released + 39 * kChunk, released + 40 * kChunk), 0.0);
    EXPECT_FALSE(p.voice.IsActive());
    EXPECT_EQ(Peak(p.left, released + 52 * kChunk), 0.0);
}

TEST(ZoneVoice, SoftNotesLowerTheCutOffByUpTo2400Cents)
{
    // The default modulator: 2400 cents times (1 - velocity / 128) for
    // velocities up to 64, for every attack.
    struct Case {
        int32_t velocity;
        int16_t attack;
        int32_t drop;
    };
    const Case cases[] = {
        {127, -4000, 0}, {100, -4000, 0}, {65, -4000, 0}, {64, -4000, 1200}, {1, -4000, 2381}, {64, -12000, 1200},
    };
    for (const Case& c : cases) {
        LoadedBank bank(SineBank({{34, c.attack}, {8, 9000}}));
        Player p;
        p.voice.Start(bank.Zone(69, c.velocity));
        EXPECT_EQ(p.voice.GetParams().initialFilterFc, 9000 - c.drop) << c.velocity << " " << c.attack;
    }
}

TEST(ZoneVoice, TheFilterIsBypassedFrom19000HzAndAQOf30OrLessIsResonanceOne)
{
    struct Case {
        int16_t fc, q;
        bool enabled;
        float resonance;
    };
    for (const Case& c : {Case{13500, 0, false, 1.0f}, Case{9000, 30, true, 1.0f}, Case{9000, 0, true, 1.0f},
                          Case{9000, 230, true, 10.0f}}) {
        LoadedBank bank(SineBank({{8, c.fc}, {9, c.q}}));
        Player p;
        p.voice.Start(bank.Zone());
        EXPECT_EQ(p.voice.GetFilter().IsEnabled(), c.enabled) << c.fc;
        if (c.enabled) {
            EXPECT_NEAR(p.voice.GetFilter().GetQ(), c.resonance, 1e-3) << c.q;
        }
    }
    // A cut-off well below the sine takes most of it away.
    LoadedBank bank(SineBank({{8, 4000}}));
    Player p;
    p.voice.Start(bank.Zone(81));
    p.Play(20);
    EXPECT_LT(Peak(p.left, 4410), 0.05);
}

TEST(ZoneVoice, PanAndReverbSendShareTheZoneBetweenTheBuses)
{
    // Pan 200 of the zone, CC 10 at 127 adds 492: held at hard right. The
    // zone's reverb send 302 and CC 91 at 127 (198) make half.
    LoadedBank bank(SineBank({{17, 200}, {16, 302}}));
    Player p;
    ChannelCopy ch;
    ch.controllers[10] = 127;
    ch.controllers[91] = 127;
    p.voice.SetChannel(ch);
    p.voice.Start(bank.Zone());
    EXPECT_FLOAT_EQ(p.voice.GetAmp().GetLeftGain(), 0.0f);
    EXPECT_FLOAT_EQ(p.voice.GetAmp().GetRightGain(), 1.0f);
    EXPECT_FLOAT_EQ(p.voice.GetAmp().GetReverbGain(), 0.5f);
    p.Play(10);
    EXPECT_EQ(Peak(p.left), 0.0);
    EXPECT_NEAR(Peak(p.right, 2000), 16000.0 / 32767.0, 0.01);
    EXPECT_NEAR(Peak(p.reverb, 2000), 0.5 * 16000.0 / 32767.0, 0.01);
    // CC 10 at 0 is 500 to the left of the zone's own pan: -300 shares
    // the zone by equal power, a fifth of a quarter turn from the left.
    p.voice.SetController(10, 0);
    EXPECT_FLOAT_EQ(p.voice.GetAmp().GetLeftGain(), float(std::cos(0.2 * M_PI / 2.0)));
    EXPECT_FLOAT_EQ(p.voice.GetAmp().GetRightGain(), float(std::sin(0.2 * M_PI / 2.0)));
    const float left = p.voice.GetAmp().GetLeftGain(), right = p.voice.GetAmp().GetRightGain();
    EXPECT_FLOAT_EQ(left * left + right * right, 1.0f);
    p.voice.SetController(91, 0);
    EXPECT_FLOAT_EQ(p.voice.GetAmp().GetReverbGain(), 0.302f);
    // Volume and expression add their curves' centibels.
    p.voice.SetController(7, 64);
    EXPECT_EQ(p.voice.GetAmp().GetModulatedAttenuation(), 119);
    p.voice.SetController(11, 1);
    EXPECT_EQ(p.voice.GetAmp().GetModulatedAttenuation(), 960);
}

TEST(ZoneVoice, TheAttenuationGeneratorCountsFourTenthsOfACentibelAStep)
{
    struct Case {
        int16_t generator;
        int32_t centibels;
    };
    for (const Case& c : {Case{0, 0}, Case{100, 40}, Case{1440, 576}, Case{5, 2}}) {
        LoadedBank bank(SineBank({{48, c.generator}}));
        Player p;
        p.voice.Start(bank.Zone());
        EXPECT_EQ(p.voice.GetAmp().GetInitialAttenuation(), c.centibels) << c.generator;
        p.Play(20);
        const double expected = kCentre * 16000.0 / 32767.0 * synth_units::CentibelsToGain(c.centibels);
        EXPECT_NEAR(Peak(p.left, 4410), expected, expected * 0.02 + 1e-6) << c.generator;
    }
}

TEST(ZoneVoice, TheModulationWheelAndPressureDeepenTheVibratoBy50CentsAtMost)
{
    // A vibrato LFO with no depth of its own.
    LoadedBank bank(SineBank({{23, -12000}}));
    struct Case {
        int32_t wheel, pressure, depth;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{127, 0, 50}, Case{64, 0, 25}, Case{0, 127, 50}, Case{127, 127, 99}}) {
        Player p;
        ChannelCopy ch;
        ch.controllers[1] = uint8_t(c.wheel);
        ch.pressure = c.pressure;
        p.voice.SetChannel(ch);
        p.voice.Start(bank.Zone());
        EXPECT_EQ(p.voice.GetParams().vibLfoToPitch, c.depth) << c.wheel << " " << c.pressure;
    }
    // Moved while the note sounds.
    Player p;
    p.voice.Start(bank.Zone());
    p.voice.SetController(1, 127);
    int32_t low = 100000, high = -100000;
    for (int32_t i = 0; i < 30; ++i) {
        p.Play(1);
        low = std::min(low, p.voice.GetPitchCents());
        high = std::max(high, p.voice.GetPitchCents());
    }
    EXPECT_LE(low, 6900 - 45);
    EXPECT_GE(high, 6900 + 45);
}

TEST(ZoneVoice, TheBanksOwnModulatorsReplaceDefaultsAndAddTheirOwn)
{
    // CC 2 (breath, linear) closes the filter by up to 3000 cents; a
    // velocity-to-attenuation modulator of amount 0 replaces the default
    // one; a modulator linked to one that takes no links adds nothing.
    const std::vector<Mod> mods = {
        {0x0082, 8, -3000, 0, 0},
        {0x0502, 48, 0, 0, 0},
        {0x0081, 0x8001, 100, 0, 0},
    };
    LoadedBank bank(SineBank({{8, 9000}}, 1, mods));
    const ZoneParams zone = bank.Zone(69, 1);
    EXPECT_EQ(zone.modulators.count, 12);
    Player p;
    p.voice.Start(zone);
    EXPECT_EQ(p.voice.GetAmp().GetModulatedAttenuation(), 0);
    const int32_t velocityDrop = 2381;
    EXPECT_EQ(p.voice.GetParams().initialFilterFc, 9000 - velocityDrop);
    p.voice.SetController(2, 64);
    EXPECT_EQ(p.voice.GetParams().initialFilterFc, 9000 - velocityDrop - 1500);
    p.Play(1);
    EXPECT_EQ(p.voice.GetCutoffCents(), 9000 - velocityDrop - 1500);
    p.voice.SetController(2, 0);
    EXPECT_EQ(p.voice.GetParams().initialFilterFc, 9000 - velocityDrop);
}

TEST(ZoneVoice, ALinkedModulatorOfTheBankMovesTheCutOffThroughTheOneItFeeds)
{
    // CC 2 feeds, at half the span, a modulator that closes the filter by
    // 4000 cents over its link source: 1000 cents with CC 2 at 64.
    const std::vector<Mod> mods = {
        {0x0082, 0x8001, 16384, 0, 0},
        {0x007F, 8, -4000, 0, 0},
    };
    LoadedBank bank(SineBank({{8, 9000}}, 1, mods));
    Player p;
    p.voice.Start(bank.Zone(69, 127));
    EXPECT_EQ(p.voice.GetParams().initialFilterFc, 9000);
    p.voice.SetController(2, 64);
    EXPECT_EQ(p.voice.GetParams().initialFilterFc, 8000);
    p.Play(1);
    EXPECT_EQ(p.voice.GetCutoffCents(), 8000);
    p.voice.SetController(2, 0);
    EXPECT_EQ(p.voice.GetParams().initialFilterFc, 9000);
}

TEST(ZoneVoice, PolyphonicPressureOnItsKeyMovesTheZoneAndOnOtherKeysDoesNot)
{
    // Polyphonic pressure lowers the level by up to 480 cB.
    LoadedBank bank(SineBank({}, 1, {{0x000A, 48, 480, 0, 0}}));
    Player p;
    p.voice.Start(bank.Zone(69, 127));
    EXPECT_EQ(p.voice.GetAmp().GetModulatedAttenuation(), 0);
    p.voice.SetKeyPressure(70, 127);
    EXPECT_EQ(p.voice.GetAmp().GetModulatedAttenuation(), 0);
    p.voice.SetKeyPressure(69, 64);
    EXPECT_EQ(p.voice.GetAmp().GetModulatedAttenuation(), 240);
    p.Play(20);
    const double expected = kCentre * 16000.0 / 32767.0 * synth_units::CentibelsToGain(240);
    EXPECT_NEAR(Peak(p.left, 4410), expected, expected * 0.02);
    // A note that starts after the pressure reads it too.
    Player later;
    ChannelCopy ch;
    ch.keyPressure[69] = 64;
    later.voice.SetChannel(ch);
    later.voice.Start(bank.Zone(69, 127));
    EXPECT_EQ(later.voice.GetAmp().GetModulatedAttenuation(), 240);
}

TEST(ZoneVoice, AResonanceModulatorMovesTheFiltersQWhileTheNoteSounds)
{
    // CC 71 raises the resonance by up to 400 cB: half way, 200 cB is a
    // resonance of 10.
    LoadedBank bank(SineBank({{8, 9000}, {9, 30}}, 1, {{0x00C7, 9, 400, 0, 0}}));
    Player p;
    p.voice.Start(bank.Zone());
    p.Play(1);
    EXPECT_NEAR(p.voice.GetFilter().GetQ(), 1.0f, 1e-3);
    p.voice.SetController(71, 64);
    EXPECT_EQ(p.voice.GetParams().initialFilterQ, 230);
    EXPECT_NEAR(p.voice.GetFilter().GetQ(), 10.0f, 1e-3);
    p.Play(1);
    EXPECT_EQ(p.voice.GetCutoffCents(), 9000);
    EXPECT_NEAR(p.voice.GetFilter().GetQ(), 10.0f, 1e-3);
}

TEST(ZoneVoice, APresetsModulatorAddsToTheInstrumentsIdenticalOne)
{
    Bank b = SineBank();
    // The preset's CC 7 modulator of 240 adds to the default 960.
    b.presets[0].zones[0].mods.push_back({0x0587, 48, 240, 0, 0});
    LoadedBank bank(b);
    ChannelCopy ch;
    ch.controllers[7] = 64;
    Player p;
    p.voice.SetChannel(ch);
    p.voice.Start(bank.Zone());
    // 119 cB of 960 is 0.124 of the curve: 148 of 1200.
    EXPECT_EQ(p.voice.GetAmp().GetModulatedAttenuation(), 148);
}

TEST(ZoneVoice, AKillEndsTheZoneAtItsNextZeroCrossing)
{
    LoadedBank bank(SineBank());
    Player p;
    p.voice.Start(bank.Zone());
    p.Play(1, 25);  // a quarter period in: at the sine's crest
    p.voice.Kill();
    p.Play(1, 100);
    EXPECT_EQ(p.voice.GetOscillator().GetMode(), SampleOscillator::kFinished);
    // The crossing half a period on; silence after it.
    EXPECT_GT(p.left[25 + 20], 0.0f);
    EXPECT_EQ(Peak(p.left, 25 + 27), 0.0);
    p.Play(1);
    EXPECT_FALSE(p.voice.IsActive());
}

TEST(ZoneVoice, ResetGoesBackToTheStartWithIdleEnvelopes)
{
    LoadedBank bank(SineBank());
    Player p;
    p.voice.Start(bank.Zone());
    p.Play(5);
    p.voice.Reset();
    EXPECT_EQ(p.voice.GetOscillator().GetPosition(), 0);
    EXPECT_EQ(p.voice.GetVolEnvelope().GetStage(), SF_Envelope::kIdle);
    EXPECT_EQ(p.voice.GetModEnvelope().GetStage(), SF_Envelope::kIdle);
    // The idle envelope stops the zone.
    p.Play(3);
    EXPECT_FALSE(p.voice.IsActive());
}

TEST(ZoneVoice, SampleAddressesOutsideTheDataAreHeldToIt)
{
    LoadedBank bank(SineBank());
    struct Case {
        int32_t start, end, loopStart, loopEnd, mode;
        int32_t heldStart, heldEnd;
        bool loops;
    };
    const int32_t n = int32_t(bank.sf.GetSamples().size());
    const Case cases[] = {
        {-500, 1 << 30, 100, 9900, 1, 0, n, true},
        {0, n, 5000, 5000, 1, 0, n, false},       // a loop of no length
        {0, n, 6000, 5000, 1, 0, n, false},       // a loop ending before it starts
        {0, n, 100, 1 << 30, 1, 0, n, true},      // held to the end
        {20000, 30000, 0, 0, 0, n, n, false},     // nothing left to play
        {-10, -5, -8, -6, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        ZoneParams z = bank.Zone();
        z.start = c.start;
        z.end = c.end;
        z.loopStart = c.loopStart;
        z.loopEnd = c.loopEnd;
        z.sampleModes = c.mode;
        Player p;
        p.voice.Start(z);
        EXPECT_EQ(p.voice.GetOscillator().GetStart(), c.heldStart) << c.start;
        EXPECT_EQ(p.voice.GetOscillator().GetEnd(), c.heldEnd) << c.end;
        EXPECT_EQ(p.voice.GetOscillator().Loops(), c.loops) << c.loopStart << " " << c.loopEnd;
        p.Play(30);
    }
}

TEST(ZoneVoice, AZoneWithoutSampleDataIsSilentAndEndsAtItsFirstUpdate)
{
    LoadedBank bank(SineBank());
    ZoneParams z = bank.Zone();
    z.sampleData = nullptr;
    z.sampleCount = 0;
    Player p;
    p.voice.Start(z);
    EXPECT_TRUE(p.voice.IsActive());
    p.Play(1);
    EXPECT_FALSE(p.voice.IsActive());
    EXPECT_EQ(Peak(p.left), 0.0);
}

TEST(ZoneVoice, AHugeTuningPlaysWithoutReadingOutsideTheSample)
{
    // Looping, the position stays in the loop; one-shot, the zone ends.
    LoadedBank looped(SineBank({{51, 32000}}));
    Player p;
    p.voice.Start(looped.Zone(127));
    p.Play(3);
    EXPECT_TRUE(p.voice.IsActive());
    EXPECT_LT(p.voice.GetOscillator().GetPosition(), 9900);
    EXPECT_GE(p.voice.GetOscillator().GetPosition(), 100);
    LoadedBank once(SineBank({{51, 32000}}, 0));
    Player q;
    q.voice.Start(once.Zone(127));
    q.Play(3);
    EXPECT_FALSE(q.voice.IsActive());
}

TEST(ZoneVoice, AFarTooLowCutOffIsHeldAt8HzAndTheOutputStaysFinite)
{
    LoadedBank bank(SineBank({{8, -32768}, {11, -32768}}));
    ZoneParams z = bank.Zone();
    z.initialFilterFc = -65536;
    Player p;
    p.voice.Start(z);
    p.Play(5);
    EXPECT_TRUE(p.voice.GetFilter().IsEnabled());
    EXPECT_NEAR(p.voice.GetFilter().GetCutoff(), 8.176f, 0.01f);
    for (float v : p.left)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(ZoneVoice, ModulationSourcesMoveThePitchAndTheCutOff)
{
    // Vibrato of 50 cents at 8.176 Hz (0 absolute cents), no delay.
    LoadedBank bank(SineBank({{6, 50}, {23, -12000}}));
    Player p;
    p.voice.Start(bank.Zone());
    int32_t low = 100000, high = -100000;
    for (int32_t i = 0; i < 30; ++i) {
        p.Play(1);
        low = std::min(low, p.voice.GetPitchCents());
        high = std::max(high, p.voice.GetPitchCents());
    }
    EXPECT_LE(low, 6900 - 45);
    EXPECT_GE(high, 6900 + 45);
    // The modulation envelope at full level opens the filter by its depth.
    LoadedBank opened(SineBank({{8, 6000}, {11, 2000}}));
    Player q;
    q.voice.Start(opened.Zone());
    q.Play(1);
    EXPECT_EQ(q.voice.GetCutoffCents(), 8000);
}

}  // namespace test_zone_voice
