// The C major scale on the General MIDI bank, rendered by the synthesiser in
// pull mode into scale-gm.wav for a person to hear, and by libfluidsynth
// from the same messages at the same frames: each note's pitch within 5
// cents of the other's and the loudness envelopes correlated.
#include <fluidsynth.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/scale_song.h"
#include "auvex/synth_test_support.h"

namespace test_synth_gm_comparison {

using namespace scale_song;

constexpr const char* kGmBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The period near `expected` samples by normalised autocorrelation, refined
// by a parabola through the best lag and its neighbours; as Hz.
double AutocorrelationHz(const std::vector<float>& v, size_t from, size_t to, double expectedHz)
{
    const double expected = kRate / expectedHz;
    const int32_t low = int32_t(expected * 0.8), high = int32_t(expected * 1.25) + 1;
    std::vector<double> score(size_t(high + 2), -2.0);
    for (int32_t lag = low - 1; lag <= high + 1; ++lag) {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (size_t i = from; i + size_t(lag) < to; ++i) {
            xy += double(v[i]) * v[i + size_t(lag)];
            xx += double(v[i]) * v[i];
            yy += double(v[i + size_t(lag)]) * v[i + size_t(lag)];
        }
        score[size_t(lag)] = xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
    }
    int32_t best = low;
    for (int32_t lag = low; lag <= high; ++lag)
        if (score[size_t(lag)] > score[size_t(best)])
            best = lag;
    const double a = score[size_t(best - 1)], b = score[size_t(best)], c = score[size_t(best + 1)];
    const double denominator = a - 2.0 * b + c;
    const double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return kRate / (double(best) + shift);
}

// RMS of left and right together in 10 ms frames.
std::vector<double> Envelope(const Render& r)
{
    std::vector<double> out;
    for (size_t f = 0; f + kBlock <= r.left.size(); f += kBlock) {
        double sum = 0.0;
        for (size_t i = f; i < f + kBlock; ++i)
            sum += double(r.left[i]) * r.left[i] + double(r.right[i]) * r.right[i];
        out.push_back(std::sqrt(sum / (2.0 * kBlock)));
    }
    return out;
}

double Correlation(const std::vector<double>& x, const std::vector<double>& y)
{
    const size_t n = std::min(x.size(), y.size());
    double mx = 0.0, my = 0.0;
    for (size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= double(n);
    my /= double(n);
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxy / std::sqrt(sxx * syy);
}

// The same messages rendered by libfluidsynth, each at the frame the
// synthesiser applies it (reverb and chorus off, 48 voices).
Render FluidRender(const std::vector<std::unique_ptr<zaLib::ZevTrack>>& tracks, int32_t ms)
{
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.polyphony", 48);
    fluid_synth_t* synth = new_fluid_synth(settings);
    EXPECT_NE(fluid_synth_sfload(synth, kGmBank, 1), FLUID_FAILED);
    std::vector<const zaLib::ZevEvent*> merged;
    for (const auto& track : tracks)
        for (const auto& event : track->Events())
            merged.push_back(event.get());
    std::stable_sort(merged.begin(), merged.end(),
                     [](const zaLib::ZevEvent* a, const zaLib::ZevEvent* b) { return a->time < b->time; });
    Render out;
    const size_t total = size_t(std::llround(double(ms) * kRate / 1000.0));
    out.left.assign(total, 0.0f);
    out.right.assign(total, 0.0f);
    size_t done = 0;
    auto renderTo = [&](size_t frame) {
        frame = std::min(frame, total);
        if (frame > done)
            fluid_synth_write_float(synth, int(frame - done), out.left.data(), int(done), 1, out.right.data(),
                                    int(done), 1);
        done = std::max(done, frame);
    };
    zaLib::ZevTempoState tempo;
    for (const zaLib::ZevEvent* event : merged) {
        zaLib::ZevMessage messages[zaLib::kZevMaxMessages];
        int32_t count = 0;
        const int32_t at = zaLib::ZevEventMessages(&tracks, *event, tempo, messages, count);
        renderTo(size_t(std::llround(double(at) * kRate / 1000.0)));
        for (int32_t i = 0; i < count; ++i) {
            const zaLib::ZevMessage& m = messages[i];
            if (m.status == 0x90)
                fluid_synth_noteon(synth, m.channel, m.data1, m.data2);
            else if (m.status == 0x80)
                fluid_synth_noteoff(synth, m.channel, m.data1);
            else if (m.status == 0xC0)
                fluid_synth_program_change(synth, m.channel, m.data1);
        }
    }
    renderTo(total);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

TEST(SynthGmComparison, TheScaleOnTheGeneralMidiBankMatchesLibfluidsynthInPitchAndEnvelope)
{
    zaLib::zaFile bank(kGmBank);
    if (!bank.IsFile())
        GTEST_SKIP() << "the General MIDI bank (timgm6mb-soundfont) is not installed";
    zaLib::zaFile midiFile(WorkPath("scale-gm.mid").c_str());
    WriteMidiFile(midiFile);

    SoundFontSynth synth(nullptr);
    ASSERT_TRUE(synth.Initialise(kRate, &bank));
    std::string name;
    ASSERT_TRUE(synth.GetPresetName(0, 0, 0, name));
    std::vector<std::unique_ptr<zaLib::ZevTrack>> tracks;
    const int32_t lastMs = QueueMidiFile(midiFile, synth, tracks);
    const int32_t length = lastMs + 1500;
    const Render ours = Pull(synth, length);
    const Render back = WriteAndReadBack(ours, WorkPath("scale-gm.wav"));
    ASSERT_EQ(back.left.size(), ours.left.size());
    const Render theirs = FluidRender(tracks, length);
    ASSERT_EQ(theirs.left.size(), ours.left.size());

    for (int32_t i = 0; i < kNotes; ++i) {
        const size_t from = Frame(OnsetMs(i) + 80.0), to = Frame(ReleaseMs(i) - 10.0);
        const double key = synth_test::KeyHz(kKeys[i]);
        const double ourHz = AutocorrelationHz(back.left, from, to, key);
        const double theirHz = AutocorrelationHz(theirs.left, from, to, key);
        EXPECT_NEAR(synth_test::Cents(ourHz, theirHz), 0.0, 5.0)
            << "note " << i << ": " << ourHz << " Hz against " << theirHz << " Hz";
        EXPECT_NEAR(synth_test::Cents(ourHz, key), 0.0, 25.0) << "note " << i;
        EXPECT_GT(synth_test::Peak(back.left, from, to), 0.01) << "note " << i;
    }
    const double r = Correlation(Envelope(ours), Envelope(theirs));
    EXPECT_GE(r, 0.9);
    std::printf("envelope correlation with libfluidsynth: %.3f\n", r);
}

}  // namespace test_synth_gm_comparison
