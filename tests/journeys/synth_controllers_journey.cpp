// A user's MIDI file that plays with its controllers (pan hard left and
// hard right, the channel volume and expression turned down, the pitch
// wheel raised) turned into a WAV file with `--export-audio`, as a person
// at a terminal does; the file read back shows each controller's work: the
// side each note sounds on, how far down the quieter notes are, and the
// raised note's pitch.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "support/general_midi_song.h"
#include "support/spawned_program.h"
#include "support/wave_reading.h"

namespace synth_controllers_journey {

namespace fs = std::filesystem;

constexpr int kRunMs = 60000;
constexpr double kRate = 44100.0;
// One note a second, each 0.8 s long, at 120 beats a minute (480 ticks a
// beat, 960 a second).
constexpr int kTicksPerSecond = 960;

// A note a second from 0 to 6 s on the piano of channel 1: left, right,
// centre (the level's reference), CC 7 at 40, CC 11 at 40, then key 69
// plain and with the pitch wheel at its top.
void WriteControllerTune(const fs::path& path)
{
    std::vector<general_midi_song::detail::TimedBytes> events;
    auto at = [&](double seconds, std::vector<uint8_t> bytes) {
        events.push_back({int64_t(std::lround(seconds * kTicksPerSecond)), int(events.size()), std::move(bytes)});
    };
    auto note = [&](double seconds, uint8_t key) {
        at(seconds, {0x90, key, 100});
        at(seconds + 0.8, {0x80, key, 0});
    };
    at(0.0, {0xC0, 0});
    at(0.0, {0xB0, 10, 0});
    note(0.0, 60);
    at(0.9, {0xB0, 10, 127});
    note(1.0, 60);
    at(1.9, {0xB0, 10, 64});
    note(2.0, 60);
    at(2.9, {0xB0, 7, 40});
    note(3.0, 60);
    at(3.9, {0xB0, 7, 127});
    at(3.9, {0xB0, 11, 40});
    note(4.0, 60);
    at(4.9, {0xB0, 11, 127});
    note(5.0, 69);
    at(5.9, {0xE0, 0x7F, 0x7F});
    note(6.0, 69);
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    const std::vector<uint8_t> track = general_midi_song::detail::Chunk(events);
    file.insert(file.end(), track.begin(), track.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// RMS of one channel from `from` s for `length` s.
double Rms(const wave_reading::WaveBytes& w, int channel, double from, double length)
{
    const size_t first = size_t(from * kRate), end = std::min(w.Frames(), size_t((from + length) * kRate));
    double sum = 0.0;
    for (size_t f = first; f < end; ++f) {
        const double v = w.Sample(f, channel);
        sum += v * v;
    }
    return end > first ? std::sqrt(sum / double(end - first)) : 0.0;
}

double Db(double a, double b)
{
    return 20.0 * std::log10(std::max(a, 1e-9) / std::max(b, 1e-9));
}

// The strongest period of the left channel over 0.2 s from `from`, by
// autocorrelation over the lags of 70 to 130 samples (340 to 630 Hz: key 69
// and two semitones above it, but not their octaves), refined between its
// neighbours.
double Period(const wave_reading::WaveBytes& w, double from)
{
    const size_t first = size_t(from * kRate), n = size_t(0.2 * kRate);
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = w.Sample(first + i, 0);
    auto correlation = [&](size_t lag) {
        double sum = 0.0;
        for (size_t i = 0; i + lag < n; ++i)
            sum += x[i] * x[i + lag];
        return sum / double(n - lag);
    };
    size_t best = 70;
    double bestValue = -1e300;
    for (size_t lag = 70; lag <= 130; ++lag) {
        const double c = correlation(lag);
        if (c > bestValue) {
            bestValue = c;
            best = lag;
        }
    }
    const double a = correlation(best - 1), b = bestValue, c = correlation(best + 1);
    const double shift = (a - 2.0 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
    return double(best) + shift;
}

class SynthControllersJourney : public journey::Journey {};

TEST_F(SynthControllersJourney, ControllersOfAMidiFileShapeTheExportedSound)
{
    const fs::path tune = WorkFolder() / "controllers.mid";
    WriteControllerTune(tune);
    const fs::path settings = WorkFolder() / "settings";
    fs::create_directories(settings / "runtime");
    stvtest::PrepareProgramSettings(settings / "config");
    std::vector<std::string> env = stvtest::EnvironmentWithout(
        {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_JOURNEY_REPORT="});
    env.push_back("STV_CONFIG_HOME=" + (settings / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (settings / "runtime").string());
    stvtest::SpawnedProgram run = stvtest::SpawnProgram(
        ProgramPath().string(), {"--export-audio", "controllers.wav", tune.string()}, env, WorkFolder());
    ASSERT_GT(run.pid, 0);
    std::string said;
    stvtest::WaitForOutput(run.output, said, "\x01never said\x01", kRunMs);
    EXPECT_EQ(stvtest::WaitForExit(run.pid, kRunMs), 0) << said;
    stvtest::EndSpawnedProgram(run);
    EXPECT_NE(said.find("audio written to controllers.wav"), std::string::npos) << said;

    const wave_reading::WaveBytes w = wave_reading::ReadWaveBytes((WorkFolder() / "controllers.wav").string());
    ASSERT_TRUE(w.whole);
    ASSERT_EQ(w.channels, 2);
    ASSERT_EQ(w.bits, 16);
    ASSERT_GE(w.Frames(), size_t(7.0 * kRate));
    struct Heard {
        double left, right;
    };
    std::vector<Heard> notes;
    for (int i = 0; i < 7; ++i)
        notes.push_back({Rms(w, 0, i + 0.05, 0.6), Rms(w, 1, i + 0.05, 0.6)});
    for (int i = 0; i < 7; ++i)
        std::printf("note %d at %d s: left %.1f dB, right %.1f dB (full scale 0)\n", i, i,
                    Db(notes[size_t(i)].left, 32768.0), Db(notes[size_t(i)].right, 32768.0));
    // Pan: CC 10 at 0 leaves the right side silent but for the reverb's
    // tail, and CC 10 at 127 the left.
    EXPECT_GT(notes[0].left, 300.0);
    EXPECT_LT(Db(notes[0].right, notes[0].left), -20.0);
    EXPECT_LT(Db(notes[1].left, notes[1].right), -20.0);
    // Centred: both sides alike.
    EXPECT_NEAR(Db(notes[2].left, notes[2].right), 0.0, 1.0);
    // CC 7 and CC 11 at 40 each take 20 dB off the note (their concave
    // curve: 200 cB).
    EXPECT_NEAR(Db(notes[3].left, notes[2].left), -20.0, 2.0);
    EXPECT_NEAR(Db(notes[4].left, notes[2].left), -20.0, 2.0);
    // The pitch wheel at its top raises the note by its two semitones.
    const double plain = Period(w, 5.1), raised = Period(w, 6.1);
    std::printf("key 69: period %.2f samples, raised %.2f samples\n", plain, raised);
    EXPECT_NEAR(1200.0 * std::log2(plain / raised), 200.0, 10.0);
}

}  // namespace synth_controllers_journey
