// The C major scale on the General MIDI bank, rendered by the synthesiser in
// pull mode into scale-gm.wav for a person to hear, and by libfluidsynth
// from the same messages at the same frames: each note's pitch within 5
// cents of the other's and the loudness envelopes correlated. And a
// generated song of several minutes (piano, bass, strings and drums, tempo
// changes, track chunks of odd length) rendered through the offline render
// road and by libfluidsynth from the same file's events at their exact
// frames, held to named gates of envelope, onsets, level, brightness,
// clipping and DC.
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/scale_song.h"
#include "auvex/synth_test_support.h"
#include "auvex/midi_file_reader.h"
#include "auvex/midi_render.h"
#include "zalib/audio_file.h"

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

// One of the synthesiser's messages handed to libfluidsynth: notes and
// program changes, and controllers when asked.
void SendToFluid(fluid_synth_t* synth, const zaLib::ZevMessage& m, bool controllers)
{
    if (m.status == 0x90)
        fluid_synth_noteon(synth, m.channel, m.data1, m.data2);
    else if (m.status == 0x80)
        fluid_synth_noteoff(synth, m.channel, m.data1);
    else if (m.status == 0xB0 && controllers)
        fluid_synth_cc(synth, m.channel, m.data1, m.data2);
    else if (m.status == 0xC0)
        fluid_synth_program_change(synth, m.channel, m.data1);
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
        for (int32_t i = 0; i < count; ++i)
            SendToFluid(synth, messages[i], false);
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


// ---- A song of several minutes ---------------------------------------------

// The gates, by name.
constexpr double kEnvelopeCorrelationGate = 0.9;   // of the 10 ms dB envelopes
constexpr double kOnsetRecallGate = 0.9;           // their onsets found in ours
constexpr double kOnsetP95GateMs = 20.0;           // the 95th percentile of the distance
constexpr double kLevelGateDb = 3.0;               // whole-song RMS apart
constexpr double kCentroidGate = 0.10;             // mean spectral centroid apart, relative
constexpr double kDcGateDbfs = -50.0;              // each channel's mean
constexpr double kSongSeconds = 190.0;

void AddVar(std::vector<uint8_t>& b, uint32_t v) { AddVarLen(b, v); }

// One track's events at absolute ticks, written with delta times.
struct TrackWriter {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> events;
    void At(uint32_t tick, std::vector<uint8_t> bytes) { events.emplace_back(tick, std::move(bytes)); }
    std::vector<uint8_t> Bytes()
    {
        std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<uint8_t> out;
        uint32_t last = 0;
        for (const auto& [tick, bytes] : events) {
            AddVar(out, tick - last);
            out.insert(out.end(), bytes.begin(), bytes.end());
            last = tick;
        }
        out.insert(out.end(), {0, 0xFF, 0x2F, 0});
        return out;
    }
};

std::vector<uint8_t> Chunked(const char* id, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(id, id + 4);
    const uint32_t n = uint32_t(data.size());
    out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The song's parts by their tracks (the conductor track is always there).
enum SongPart : uint32_t { kPiano = 1, kBass = 2, kStrings = 4, kDrums = 8, kWholeBand = 15 };

// A song in four parts: a piano melody and chords, a bass line, held
// strings and a drum kit; the tempo changes every 32 bars. The reverb and
// chorus controllers are 0; the bank's own sends still reach the effects
// unless a render switches them off. `parts` picks the tracks written.
std::vector<uint8_t> GeneralMidiSong(uint32_t parts = kWholeBand, double songSeconds = kSongSeconds)
{
    constexpr uint32_t kDiv = 480;
    TrackWriter conductor, piano, bass, strings, drums;
    const uint32_t tempos[] = {500000, 444444, 545454, 468750};
    uint32_t tick = 0;
    double seconds = 0.0;
    uint32_t seed = 12345;
    auto next = [&]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (uint8_t c : {0, 1, 2, 9}) {
        TrackWriter& t = c == 0 ? piano : c == 1 ? bass : c == 2 ? strings : drums;
        t.At(0, {uint8_t(0xB0 | c), 91, 0});
        t.At(0, {uint8_t(0xB0 | c), 93, 0});
        t.At(0, {uint8_t(0xB0 | c), 7, 100});
    }
    piano.At(0, {0xC0, 0});
    bass.At(0, {0xC1, 33});
    strings.At(0, {0xC2, 48});
    const int32_t scale[] = {0, 2, 4, 5, 7, 9, 11, 12};
    const int32_t roots[] = {48, 53, 55, 45};
    for (int32_t bar = 0; seconds < songSeconds; ++bar) {
        const uint32_t quarter = tempos[(bar / 32) % 4];
        if (bar % 32 == 0) {
            conductor.At(tick, {0xFF, 0x51, 3, uint8_t(quarter >> 16), uint8_t(quarter >> 8), uint8_t(quarter)});
        }
        const int32_t root = roots[bar % 4];
        // Strings: the chord held over the bar.
        for (int32_t k : {root + 12, root + 16, root + 19}) {
            strings.At(tick, {0x92, uint8_t(k), 60});
            strings.At(tick + 4 * kDiv - 10, {0x82, uint8_t(k), 0});
        }
        for (int32_t beat = 0; beat < 4; ++beat) {
            const uint32_t t = tick + uint32_t(beat) * kDiv;
            // Bass on each beat.
            bass.At(t, {0x91, uint8_t(root - 12 + (beat == 2 ? 7 : 0)), 96});
            bass.At(t + kDiv * 3 / 4, {0x81, uint8_t(root - 12 + (beat == 2 ? 7 : 0)), 0});
            // Piano eighths from the scale.
            for (int32_t e = 0; e < 2; ++e) {
                const int32_t k = root + 24 + scale[next() % 8];
                const uint32_t at = t + uint32_t(e) * kDiv / 2;
                piano.At(at, {0x90, uint8_t(k), uint8_t(70 + next() % 40)});
                piano.At(at + kDiv / 2 - 20, {0x80, uint8_t(k), 0});
            }
            // Drums: kick on 1 and 3, snare on 2 and 4, closed hi-hat eighths.
            drums.At(t, {0x99, uint8_t(beat % 2 == 0 ? 36 : 38), 110});
            drums.At(t + 60, {0x89, uint8_t(beat % 2 == 0 ? 36 : 38), 0});
            for (int32_t e = 0; e < 2; ++e) {
                drums.At(t + uint32_t(e) * kDiv / 2, {0x99, 42, uint8_t(60 + next() % 30)});
                drums.At(t + uint32_t(e) * kDiv / 2 + 40, {0x89, 42, 0});
            }
        }
        tick += 4 * kDiv;
        seconds += 4.0 * quarter / 1e6;
    }
    std::vector<TrackWriter*> written = {&conductor};
    for (const auto& [part, track] : {std::pair{kPiano, &piano}, {kBass, &bass}, {kStrings, &strings}, {kDrums, &drums}})
        if (parts & part)
            written.push_back(track);
    std::vector<uint8_t> file =
        Chunked("MThd", {0, 1, 0, uint8_t(written.size()), uint8_t(kDiv >> 8), uint8_t(kDiv & 0xFF)});
    bool odd = false;
    for (TrackWriter* t : written) {
        std::vector<uint8_t> bytes = t->Bytes();
        odd = odd || bytes.size() % 2 == 1;
        const std::vector<uint8_t> chunk = Chunked("MTrk", bytes);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    if (!odd && parts == kWholeBand) {
        // A text event of one byte at the end of the conductor track would
        // do; the song is built so that some track is odd.
        ADD_FAILURE() << "no track chunk of odd length";
    }
    return file;
}

struct Stereo {
    std::vector<float> left, right;
};

// Whether a render runs its reverb and chorus.
enum class Effects { kOn, kOff };

Stereo OurRender(const std::vector<uint8_t>& song, zaLib::zaFile& bank, Effects effects, size_t trackCount = 5)
{
    zaLib::zaMemFile midi("gm-song.mid");
    midi.Create();
    midi.Write(song.data(), int32_t(song.size()));
    midi.Close();
    std::vector<std::unique_ptr<zaLib::ZevTrack>> tracks;
    int32_t resolution = 0;
    EXPECT_TRUE(zaLib::ReadMidiFileTracks(midi, tracks, 0, zaLib::MakeChunkId('M', 'T', 'h', 'd'),
                                          zaLib::MakeChunkId('M', 'T', 'r', 'k'), &resolution));
    midi.Delete();
    EXPECT_EQ(tracks.size(), trackCount);
    zaLib::AssignTrackPorts(tracks);
    std::vector<const zaLib::ZevEvent*> merged;
    zaLib::MergeTrackEvents(tracks, merged, nullptr);
    SoundFontSynth synth(nullptr);
    EXPECT_TRUE(synth.Initialise(kRate, &bank));
    if (effects == Effects::kOff) {
        synth.GetEngine()->SetReverb(0, 0);
        synth.GetEngine()->SetChorus(0, 0);
    }
    zaLib::zaMemFile raw("gm-song.raw");
    zaLib::AudioFile out(raw);
    EXPECT_TRUE(out.Create(zaLib::AUDIOFILE_RAW, 2, kRate, 0x1204));
    EXPECT_EQ(zaLib::RenderMergedEvents(synth, tracks, merged, out, int32_t(kRate), resolution, nullptr),
              zaLib::MidiRenderResult::kDone);
    out.Close();
    Stereo s;
    raw.OpenRead();
    const int32_t bytes = raw.GetSize();
    std::vector<float> interleaved(size_t(bytes) / 4);
    raw.SeekAbsolute(0);
    raw.Read(interleaved.data(), bytes);
    raw.Close();
    raw.Delete();
    for (size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        s.left.push_back(interleaved[i]);
        s.right.push_back(interleaved[i + 1]);
    }
    return s;
}

// libfluidsynth on the same file's events, each at the frame the offline
// render gives it, with its own defaults (gain, voices, effects).
Stereo FluidSongRender(const std::vector<uint8_t>& song, size_t frames, Effects effects)
{
    zaLib::zaMemFile midi("gm-song-fluid.mid");
    midi.Create();
    midi.Write(song.data(), int32_t(song.size()));
    midi.Close();
    std::vector<std::unique_ptr<zaLib::ZevTrack>> tracks;
    int32_t resolution = 0;
    zaLib::ReadMidiFileTracks(midi, tracks, 0, zaLib::MakeChunkId('M', 'T', 'h', 'd'),
                              zaLib::MakeChunkId('M', 'T', 'r', 'k'), &resolution);
    midi.Delete();
    zaLib::AssignTrackPorts(tracks);
    std::vector<const zaLib::ZevEvent*> merged;
    zaLib::MergeTrackEvents(tracks, merged, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    if (effects == Effects::kOff) {
        fluid_settings_setint(settings, "synth.reverb.active", 0);
        fluid_settings_setint(settings, "synth.chorus.active", 0);
    }
    fluid_synth_t* synth = new_fluid_synth(settings);
    EXPECT_NE(fluid_synth_sfload(synth, kGmBank, 1), FLUID_FAILED);
    Stereo out;
    out.left.assign(frames, 0.0f);
    out.right.assign(frames, 0.0f);
    size_t done = 0;
    auto renderTo = [&](size_t frame) {
        frame = std::min(frame, frames);
        if (frame > done)
            fluid_synth_write_float(synth, int(frame - done), out.left.data(), int(done), 1, out.right.data(),
                                    int(done), 1);
        done = std::max(done, frame);
    };
    zaLib::ZevFrameClock clock(int32_t(kRate), resolution);
    zaLib::ZevTempoState tempo;
    for (const zaLib::ZevEvent* event : merged) {
        renderTo(size_t(clock.FrameAt(event->time)));
        if (event->type == zaLib::kZevTempo)
            clock.Apply(static_cast<const zaLib::TempoEvent&>(*event));
        zaLib::ZevMessage messages[zaLib::kZevMaxMessages];
        int32_t count = 0;
        zaLib::ZevEventMessages(&tracks, *event, tempo, messages, count);
        for (int32_t i = 0; i < count; ++i)
            SendToFluid(synth, messages[i], true);
    }
    renderTo(frames);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

// dB of the RMS of both channels in 10 ms frames, floored at -100 dB.
std::vector<double> DbEnvelope(const Stereo& s)
{
    std::vector<double> out;
    for (size_t f = 0; f + kBlock <= s.left.size(); f += kBlock) {
        double sum = 0.0;
        for (size_t i = f; i < f + kBlock; ++i)
            sum += double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
        out.push_back(std::max(10.0 * std::log10(sum / (2.0 * kBlock) + 1e-20), -100.0));
    }
    return out;
}

// Onsets: 5 ms hops where the log energy rises by more than 6 dB over the
// mean of the 30 ms before, at most one each 50 ms; in seconds.
std::vector<double> Onsets(const Stereo& s)
{
    const size_t hop = size_t(kRate) / 200;
    std::vector<double> db;
    for (size_t f = 0; f + hop <= s.left.size(); f += hop) {
        double sum = 0.0;
        for (size_t i = f; i < f + hop; ++i)
            sum += double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
        db.push_back(10.0 * std::log10(sum / (2.0 * double(hop)) + 1e-12));
    }
    std::vector<double> out;
    double last = -1.0;
    for (size_t i = 6; i < db.size(); ++i) {
        double before = 0.0;
        for (size_t k = i - 6; k < i; ++k)
            before += db[k];
        before /= 6.0;
        const double t = double(i) * double(hop) / kRate;
        if (db[i] > before + 6.0 && db[i] > -60.0 && t - last > 0.05) {
            out.push_back(t);
            last = t;
        }
    }
    return out;
}

double Rms(const Stereo& s)
{
    double sum = 0.0;
    for (size_t i = 0; i < s.left.size(); ++i)
        sum += double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
    return std::sqrt(sum / (2.0 * double(s.left.size())));
}

// The mean spectral centroid (Hz) of 2048-frame windows every half second
// that hold sound, by a radix-2 transform of the Hann-windowed mid signal.
double MeanCentroid(const Stereo& s)
{
    constexpr size_t n = 2048;
    double total = 0.0;
    int32_t windows = 0;
    for (size_t start = 0; start + n <= s.left.size(); start += size_t(kRate) / 2) {
        std::vector<std::complex<double>> x(n);
        double energy = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n - 1));
            const double v = 0.5 * (double(s.left[start + i]) + double(s.right[start + i]));
            x[i] = v * w;
            energy += v * v;
        }
        if (energy / n < 1e-8)
            continue;
        for (size_t i = 1, j = 0; i < n; ++i) {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap(x[i], x[j]);
        }
        for (size_t len = 2; len <= n; len <<= 1) {
            const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / double(len));
            for (size_t i = 0; i < n; i += len) {
                std::complex<double> w = 1.0;
                for (size_t k = 0; k < len / 2; ++k, w *= step) {
                    const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                    x[i + k] = a + b;
                    x[i + k + len / 2] = a - b;
                }
            }
        }
        double weighted = 0.0, sum = 0.0;
        for (size_t k = 1; k < n / 2; ++k) {
            const double m = std::abs(x[k]);
            weighted += m * double(k) * kRate / double(n);
            sum += m;
        }
        total += weighted / sum;
        ++windows;
    }
    return windows ? total / windows : 0.0;
}

TEST(SynthGmComparison, AGeneratedSongOfThreeMinutesPassesEveryGateAgainstLibfluidsynth)
{
    zaLib::zaFile bank(kGmBank);
    if (!bank.IsFile())
        GTEST_SKIP() << "the General MIDI bank (timgm6mb-soundfont) is not installed";
    const std::vector<uint8_t> song = GeneralMidiSong();
    const Stereo ours = OurRender(song, bank, Effects::kOn);
    ASSERT_GT(double(ours.left.size()) / kRate, kSongSeconds);
    const Stereo theirs = FluidSongRender(song, ours.left.size(), Effects::kOn);
    // The level compares the gain staging, so both are heard dry for it:
    // libfluidsynth's chorus sums three voices at twice the send, which
    // makes this bank's chorused strings some 14 dB louder than dry, where
    // ours adds about 1 dB.
    const Stereo oursDry = OurRender(song, bank, Effects::kOff);
    const Stereo theirsDry = FluidSongRender(song, ours.left.size(), Effects::kOff);

    const double envelope = Correlation(DbEnvelope(ours), DbEnvelope(theirs));
    const std::vector<double> ourOnsets = Onsets(ours), theirOnsets = Onsets(theirs);
    std::vector<double> distances;
    size_t found = 0;
    for (const double t : theirOnsets) {
        const auto near = std::lower_bound(ourOnsets.begin(), ourOnsets.end(), t - 0.05);
        if (near != ourOnsets.end() && std::abs(*near - t) <= 0.05) {
            ++found;
            distances.push_back(std::abs(*near - t) * 1000.0);
        }
    }
    const double recall = theirOnsets.empty() ? 0.0 : double(found) / double(theirOnsets.size());
    std::sort(distances.begin(), distances.end());
    const double p95 = distances.empty() ? 1e9 : distances[size_t(double(distances.size() - 1) * 0.95)];
    const double levelDb = 20.0 * std::log10(Rms(oursDry) / Rms(theirsDry));
    const double ourCentroid = MeanCentroid(ours), theirCentroid = MeanCentroid(theirs);
    float peak = 0.0f;
    double dcLeft = 0.0, dcRight = 0.0;
    for (size_t i = 0; i < ours.left.size(); ++i) {
        peak = std::max({peak, std::abs(ours.left[i]), std::abs(ours.right[i])});
        dcLeft += ours.left[i];
        dcRight += ours.right[i];
    }
    dcLeft /= double(ours.left.size());
    dcRight /= double(ours.left.size());
    const double dcDb = 20.0 * std::log10(std::max(std::abs(dcLeft), std::abs(dcRight)) + 1e-12);
    std::printf("song %.1f s: envelope r %.3f, onsets %zu/%zu recall %.3f p95 %.1f ms, dry level %+.2f dB "
                "(ours %.1f dBFS rms, peak %.2f dBFS), centroid %.0f Hz against %.0f Hz, DC %.1f dBFS\n",
                double(ours.left.size()) / kRate, envelope, found, theirOnsets.size(), recall, p95, levelDb,
                20.0 * std::log10(Rms(ours)), 20.0 * std::log10(double(peak)), ourCentroid, theirCentroid, dcDb);
    EXPECT_GE(envelope, kEnvelopeCorrelationGate) << "envelope correlation gate";
    EXPECT_GE(recall, kOnsetRecallGate) << "onset recall gate";
    EXPECT_LE(p95, kOnsetP95GateMs) << "onset p95 gate";
    EXPECT_LE(std::abs(levelDb), kLevelGateDb) << "level gate";
    EXPECT_LE(std::abs(ourCentroid - theirCentroid) / theirCentroid, kCentroidGate) << "centroid gate";
    EXPECT_LT(peak, 1.0f) << "clipping gate";
    EXPECT_LT(dcDb, kDcGateDbfs) << "DC gate";
}

}  // namespace test_synth_gm_comparison

namespace test_synth_gm_comparison {

// Each part of the song alone, for half a minute, dry: the gain staging of
// one instrument (attenuation, velocity curve, pan, master gain) is what
// the level compares, with no other part to hide a difference.
TEST(SynthGmComparison, EachInstrumentAloneIsWithinTheLevelGateOfLibfluidsynth)
{
    zaLib::zaFile bank(kGmBank);
    if (!bank.IsFile())
        GTEST_SKIP() << "the General MIDI bank (timgm6mb-soundfont) is not installed";
    const struct {
        SongPart part;
        const char* name;
    } kParts[] = {{kPiano, "piano"}, {kBass, "bass"}, {kStrings, "strings"}, {kDrums, "drums"}};
    for (const auto& [part, name] : kParts) {
        const std::vector<uint8_t> song = GeneralMidiSong(part, 30.0);
        const Stereo ours = OurRender(song, bank, Effects::kOff, 2);
        const Stereo theirs = FluidSongRender(song, ours.left.size(), Effects::kOff);
        const double levelDb = 20.0 * std::log10(Rms(ours) / Rms(theirs));
        std::printf("%s alone: level %+.2f dB (ours %.1f dBFS rms)\n", name, levelDb, 20.0 * std::log10(Rms(ours)));
        EXPECT_LE(std::abs(levelDb), kLevelGateDb) << name << ": level gate";
    }
}

}  // namespace test_synth_gm_comparison
