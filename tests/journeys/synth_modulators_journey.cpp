// A user's own SoundFont bank whose instrument is shaped by polyphonic
// pressure and by a pair of linked modulators, chosen in the driver's
// settings, and a MIDI file that presses the keys and moves the breath
// controller, turned into a WAV file with `--export-audio` as a person at a
// terminal does; the file read back shows each modulator's work in how far
// down each note is.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "support/general_midi_song.h"
#include "support/sound_font_builder.h"
#include "support/spawned_program.h"
#include "support/wave_reading.h"
#include "zalib/za_file.h"

namespace synth_modulators_journey {

namespace fs = std::filesystem;

constexpr int kRunMs = 60000;
constexpr double kRate = 44100.0;
constexpr int kTicksPerSecond = 960;  // 480 a beat at 120 beats a minute

// The sine instrument with the bank's own modulators: polyphonic pressure
// takes up to 48 dB off its key; the breath controller (CC 2) feeds, at the
// full span of an amount, a modulator that takes up to 20 dB off through its
// link source.
void WriteUsersBank(const fs::path& path)
{
    const std::vector<sound_font_builder::Mod> mods = {
        {0x000A, 48, 480, 0, 0},
        {0x0082, 0x8002, 32767, 0, 0},
        {0x007F, 48, 200, 0, 0},
    };
    zaLib::zaFile file(path.string().c_str());
    ASSERT_TRUE(file.Create());
    sound_font_builder::WriteBank(file, sound_font_builder::SineBank({}, 1, mods));
    ASSERT_TRUE(file.Close());
}

// Key 69 once a second, each note 0.8 s long: plain; pressed half way on
// its own key; with the pressure on another key only; with the breath
// controller at its top.
void WriteModulatedTune(const fs::path& path)
{
    std::vector<general_midi_song::detail::TimedBytes> events;
    auto at = [&](double seconds, std::vector<uint8_t> bytes) {
        events.push_back({int64_t(std::lround(seconds * kTicksPerSecond)), int(events.size()), std::move(bytes)});
    };
    auto note = [&](double seconds) {
        at(seconds, {0x90, 69, 127});
        at(seconds + 0.8, {0x80, 69, 0});
    };
    at(0.0, {0xC0, 0});
    note(0.0);
    note(1.0);
    at(1.0, {0xA0, 69, 64});
    at(1.9, {0xA0, 69, 0});
    note(2.0);
    at(2.0, {0xA0, 70, 127});
    at(2.9, {0xB0, 2, 127});
    note(3.0);
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    const std::vector<uint8_t> track = general_midi_song::detail::Chunk(events);
    file.insert(file.end(), track.begin(), track.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

double Rms(const wave_reading::WaveBytes& w, double from, double length)
{
    const size_t first = size_t(from * kRate), n = size_t(length * kRate);
    double sum = 0.0;
    for (size_t i = first; i < first + n && i < w.Frames(); ++i)
        sum += double(w.Sample(i, 0)) * double(w.Sample(i, 0));
    return std::sqrt(sum / double(n));
}

double Db(double a, double b)
{
    return 20.0 * std::log10(std::max(a, 1e-9) / std::max(b, 1e-9));
}

class SynthModulatorsJourney : public journey::Journey {};

TEST_F(SynthModulatorsJourney, PressureOnAKeyAndALinkedModulatorOfTheUsersBankShapeTheExportedSound)
{
    const fs::path bank = WorkFolder() / "pressure bank.sf2";
    WriteUsersBank(bank);
    const fs::path tune = WorkFolder() / "pressed.mid";
    WriteModulatedTune(tune);
    const fs::path settings = WorkFolder() / "settings";
    fs::create_directories(settings / "runtime");
    stvtest::PrepareProgramSettings(settings / "config");
    // The bank chosen as the synthesiser's, where its set-up keeps it.
    std::ofstream(settings / "config" / "STVMIDI.INI") << "[SSYNTHDRVR]\nSoundFontPath=" << bank.string() << "\n";
    std::vector<std::string> env = stvtest::EnvironmentWithout(
        {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_JOURNEY_REPORT="});
    env.push_back("STV_CONFIG_HOME=" + (settings / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (settings / "runtime").string());
    stvtest::SpawnedProgram run = stvtest::SpawnProgram(
        ProgramPath().string(), {"--export-audio", "pressed.wav", tune.string()}, env, WorkFolder());
    ASSERT_GT(run.pid, 0);
    std::string said;
    stvtest::WaitForOutput(run.output, said, "\x01never said\x01", kRunMs);
    EXPECT_EQ(stvtest::WaitForExit(run.pid, kRunMs), 0) << said;
    stvtest::EndSpawnedProgram(run);
    EXPECT_NE(said.find("audio written to pressed.wav"), std::string::npos) << said;

    const wave_reading::WaveBytes w = wave_reading::ReadWaveBytes((WorkFolder() / "pressed.wav").string());
    ASSERT_TRUE(w.whole);
    ASSERT_EQ(w.channels, 2);
    ASSERT_GE(w.Frames(), size_t(4.0 * kRate));
    std::vector<double> notes;
    for (int i = 0; i < 4; ++i)
        notes.push_back(Rms(w, i + 0.1, 0.6));
    for (int i = 0; i < 4; ++i)
        std::printf("note %d at %d s: %.1f dB (full scale 0)\n", i, i, Db(notes[size_t(i)], 32768.0));
    // The sine bank's own note: loud enough to measure against.
    EXPECT_GT(notes[0], 300.0);
    // Pressure 64 of 128 on the note's key: 240 cB.
    EXPECT_NEAR(Db(notes[1], notes[0]), -24.0, 1.0);
    // Pressure on another key leaves the note alone.
    EXPECT_NEAR(Db(notes[2], notes[0]), 0.0, 0.5);
    // CC 2 at 127 through the link: 200 cB times 127/128.
    EXPECT_NEAR(Db(notes[3], notes[0]), -20.0 * 127.0 / 128.0, 1.0);
}

}  // namespace synth_modulators_journey
