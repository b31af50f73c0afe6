// A VST instrument chosen for a channel in MIDI > Instrument Setup, as a
// person chooses it: the plug-in folders are scanned when the dialog opens
// (a library that crashes at load and one that is no library are named in
// a message box, and the program runs on), the first slot takes the Kars
// instrument of the system's plug-in folder, and File > Export Audio File
// then renders the score's channel 1 through it. The same slot, kept in the
// settings, plays in an `--export-audio` run from a terminal. Both WAV files
// are read back: sound at each note, silence between, and a sound that is
// not the SoundFont synthesiser's render of the same file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "support/spawned_program.h"
#include "support/three_note_tune.h"
#include "support/wave_reading.h"

namespace vst_instrument_journey {

namespace fs = std::filesystem;

constexpr int kRunMs = 60000;
constexpr int kPlayButton = 9905;
constexpr int kStopButton = 9906;
constexpr double kRate = 44100.0;
const fs::path kSystemInstrument = "/usr/lib/vst/Kars-vst.so";

// How far two renders lie apart: the energy of their difference over the
// energy of the second, on channel 0.
double Apart(const wave_reading::WaveBytes& a, const wave_reading::WaveBytes& b)
{
    const size_t frames = std::min(a.Frames(), b.Frames());
    double difference = 0.0, reference = 0.0;
    for (size_t f = 0; f < frames; ++f) {
        const double x = a.Sample(f), y = b.Sample(f);
        difference += (x - y) * (x - y);
        reference += y * y;
    }
    return reference > 0.0 ? difference / reference : 0.0;
}

class VstInstrumentJourney : public journey::Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (!IsSkipped() && !fs::exists(kSystemInstrument))
            GTEST_SKIP() << "no " << kSystemInstrument << " (scripts/deps installs dpf-plugins-vst)";
    }

    // The dialog of that title once it has the keyboard: its window
    // handle, empty when it did not come.
    std::string DialogWithTheKeys(const std::string& title) { return WaitForDialog(title).Get("hwnd"); }

    // MIDI > Instrument Setup, Kars chosen in the first slot's instrument
    // list with the keys (one step down from "(none)" is the first
    // instrument found), OK. A message box that comes first is answered.
    bool ChooseKarsForTheFirstSlot(bool boxFirst)
    {
        Menu({"MIDI", "Instrument Setup..."});
        if (boxFirst) {
            if (DialogWithTheKeys("Instrument Setup").empty())
                return false;
            Screenshot("the failed libraries");
            Key("Return");
        }
        const std::string dialog = DialogWithTheKeys("Virtual Instrument Setup");
        if (dialog.empty())
            return false;
        Key("Down");
        const journey::Report chosen = WaitFor("Kars in slot 1", [&](const journey::Report& r) {
            for (const journey::ReportLine* child : r.All("child", {{"top", dialog}, {"id", "3"}}))
                if (child->Get("text") == "Kars")
                    return true;
            return false;
        });
        if (chosen.Empty())
            return false;
        // The set-up says where the instruments sound.
        bool told = false;
        for (const journey::ReportLine* child : chosen.All("child", {{"top", dialog}}))
            told = told || child->Get("text").find("not through a MIDI port") != std::string::npos;
        EXPECT_TRUE(told) << "the set-up does not say that a MIDI port does not play the instruments";
        Screenshot("kars in slot 1");
        Key("Return");
        return !WaitForNoDialog().Empty();
    }

    // A click on the playback bar's button of the command.
    bool PressTransport(int command)
    {
        const journey::Report report = CurrentReport();
        const journey::ReportLine* main = report.MainWindow();
        const journey::ReportLine* button =
            main ? report.First("child", {{"top", main->Get("hwnd")}, {"id", std::to_string(command)}}) : nullptr;
        if (!button)
            return false;
        const journey::Rect r = button->Place();
        ClickAt(main->Get("hwnd"), r.CentreX(), r.CentreY());
        return true;
    }

    // `--export-audio OUT IN` from a terminal with the settings folder; the
    // exit code, what it said in `said`.
    int ExportFromTerminal(const fs::path& settings, const fs::path& in, const fs::path& out, std::string& said)
    {
        const fs::path runtime = WorkFolder() / "terminal-runtime";
        fs::create_directories(runtime);
        std::vector<std::string> env = stvtest::EnvironmentWithout(
            {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_JOURNEY_REPORT="});
        env.push_back("STV_CONFIG_HOME=" + settings.string());
        env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
        stvtest::SpawnedProgram run = stvtest::SpawnProgram(
            ProgramPath().string(), {"--export-audio", out.string(), in.string()}, env, WorkFolder());
        if (run.pid <= 0)
            return -1;
        stvtest::WaitForOutput(run.output, said, "\x01never said\x01", kRunMs);
        const int code = stvtest::WaitForExit(run.pid, kRunMs);
        stvtest::EndSpawnedProgram(run);
        return code;
    }
};

// The notes of the tune at 0, 0.5 and 1 s sound in the render, with
// silence before each; the quarter-second gaps between them hold no start.
void ExpectTheTunesNotes(const wave_reading::WaveBytes& w)
{
    ASSERT_TRUE(w.whole);
    ASSERT_EQ(w.channels, 2);
    ASSERT_GE(w.Frames(), size_t(1.5 * kRate));
    for (const double seconds : {0.0, 0.5, 1.0})
        EXPECT_TRUE(wave_reading::SoundStartsNear(w, size_t(seconds * kRate))) << seconds;
    for (const double seconds : {0.25, 0.75, 2.5})
        EXPECT_FALSE(wave_reading::SoundStartsNear(w, size_t(seconds * kRate))) << seconds;
    EXPECT_GT(wave_reading::PeakOf(w, 0, w.Frames()), 400);
}

TEST_F(VstInstrumentJourney, AnInstrumentChosenForChannelOnePlaysTheExportedScore)
{
    // The user's own plug-in folder (named in the environment, as VST
    // folders are): a library that crashes whoever loads it, and a file
    // that only carries a library's name.
    const fs::path folder = WorkFolder() / "my plug-ins";
    fs::create_directories(folder);
    fs::copy_file(ProgramPath().parent_path() / "libstv_test_vst_crash.so", folder / "Crashing-vst.so");
    {
        std::ofstream text(folder / "NotALibrary-vst.so");
        text << "these are notes, not a plug-in\n";
    }
    extraEnvironment_.push_back("VST_PATH=" + folder.string());

    const fs::path tune = WorkFolder() / "three notes.mid";
    stvtest::WriteThreeNotes(tune);
    // The synthesiser's render of the file, from a terminal with settings
    // of its own, to tell the instrument's sound from.
    const fs::path synthesised = WorkFolder() / "synthesiser.wav";
    const fs::path plain = WorkFolder() / "plain settings";
    ASSERT_TRUE(stvtest::PrepareProgramSettings(plain));
    std::string terminalSaid;
    ASSERT_EQ(ExportFromTerminal(plain, tune, synthesised, terminalSaid), 0) << terminalSaid;

    ASSERT_TRUE(StartProgram({tune.string()}));
    ASSERT_TRUE(SaveAs(WorkFolder() / "three notes.stv"));
    // Opening the set-up scans the folders: the two libraries that failed
    // are named, and only those, each with why.
    ASSERT_TRUE(ChooseKarsForTheFirstSlot(true)) << ProgramOutput();
    const std::string& said = ProgramOutput();
    EXPECT_NE(said.find("Crashing-vst.so: it crashed while it was loading"), std::string::npos) << said;
    EXPECT_NE(said.find("NotALibrary-vst.so: the file is not a library"), std::string::npos) << said;
    EXPECT_EQ(said.find("Kars-vst.so"), std::string::npos) << said;
    EXPECT_TRUE(ProgramRuns());

    Menu({"File", "Export Audio File..."});
    ASSERT_FALSE(DialogWithTheKeys("Export Audio File").empty());
    const fs::path out = WorkFolder() / "three notes.wav";
    Type(out.string());
    Key("Return");
    ASSERT_FALSE(DialogWithTheKeys("Audio Export Settings").empty());
    Key("Return");
    const journey::Report done = WaitFor("the audio file", [&](const journey::Report& r) {
        return fs::exists(out) && r.OtherTopWindows().empty() && wave_reading::ReadWaveBytes(out.string()).whole;
    });
    ASSERT_FALSE(done.Empty());
    EXPECT_EQ(Quit(false), 0);

    const wave_reading::WaveBytes synth = wave_reading::ReadWaveBytes(synthesised.string());
    ExpectTheTunesNotes(synth);
    const wave_reading::WaveBytes played = wave_reading::ReadWaveBytes(out.string());
    ExpectTheTunesNotes(played);
    // Not the synthesiser's sound: the two renders differ by more than the
    // synthesiser's own level.
    EXPECT_GT(Apart(played, synth), 0.5);

    // From a terminal, with the settings the window left: the slot plays
    // again, as it did there.
    const fs::path again = WorkFolder() / "from the terminal.wav";
    terminalSaid.clear();
    ASSERT_EQ(ExportFromTerminal(WorkFolder() / "config", tune, again, terminalSaid), 0) << terminalSaid;
    EXPECT_NE(terminalSaid.find("audio written to"), std::string::npos) << terminalSaid;
    const wave_reading::WaveBytes terminal = wave_reading::ReadWaveBytes(again.string());
    ExpectTheTunesNotes(terminal);
    EXPECT_GT(Apart(terminal, synth), 0.5);
    EXPECT_LT(Apart(terminal, played), Apart(terminal, synth));
}

// Play with the first slot's instrument: the score's channel 1 sounds
// through Kars on ALSA's default device, which the journey's own ALSA
// configuration makes a file (over the null device). The capture holds the
// three notes half a second apart, the last cut off at its end as the
// plucked-string instrument does (the synthesiser's piano rings on), and
// silence after Stop.
TEST_F(VstInstrumentJourney, PlayingTheScoreSoundsTheInstrumentOfTheFirstSlot)
{
    constexpr int kFrameBytes = 4;
    const fs::path capture = WorkFolder() / "heard.raw";
    const fs::path config = WorkFolder() / "asound.conf";
    std::ofstream(config) << "pcm.!default {\n    type file\n    slave.pcm \"null\"\n    file \"" << capture.string()
                          << "\"\n    format \"raw\"\n}\n";
    extraEnvironment_.push_back("ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" + config.string());
    const fs::path tune = WorkFolder() / "three notes.mid";
    stvtest::WriteThreeNotes(tune);
    ASSERT_TRUE(StartProgram({tune.string()}));
    ASSERT_TRUE(SaveAs(WorkFolder() / "three notes.stv"));
    ASSERT_TRUE(ChooseKarsForTheFirstSlot(false)) << ProgramOutput();

    const auto bytes = [&capture] {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(capture, error);
        return error ? std::uintmax_t(0) : size;
    };
    const std::uintmax_t perSecond = std::uintmax_t(kRate) * kFrameBytes;
    const std::uintmax_t atPlay = bytes();
    ASSERT_TRUE(PressTransport(kPlayButton));
    ASSERT_FALSE(WaitFor("two and a half seconds heard", [&](const journey::Report&) {
                     return bytes() >= atPlay + perSecond * 5 / 2;
                 }).Empty())
        << bytes();
    ASSERT_TRUE(PressTransport(kStopButton));
    const std::uintmax_t atStop = bytes();
    ASSERT_FALSE(WaitFor("a second after Stop", [&](const journey::Report&) {
                     return bytes() >= atStop + perSecond;
                 }).Empty());
    EXPECT_EQ(Quit(false), 0);

    // The left channel from Play on, in 5 ms windows of its loudest sample.
    std::ifstream in(capture, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> level;
    constexpr size_t kWindow = size_t(kRate / 200);
    for (size_t at = size_t(atPlay); at + kWindow * kFrameBytes <= raw.size(); at += kWindow * kFrameBytes) {
        int peak = 0;
        for (size_t f = 0; f < kWindow; ++f) {
            const size_t b = at + f * kFrameBytes;
            peak = std::max(peak, std::abs(int(int16_t(uint16_t(uint8_t(raw[b])) | uint16_t(uint8_t(raw[b + 1])) << 8))));
        }
        level.push_back(peak);
    }
    int loudest = 0;
    for (const int l : level)
        loudest = std::max(loudest, l);
    ASSERT_GT(loudest, 1000) << "nothing was heard";
    std::string picture;  // the level as it went, for a reader of a failure
    for (const int l : level)
        picture += l > loudest / 4 ? '#' : l > loudest / 20 ? '+' : l > loudest / 1000 ? '.' : ' ';
    // A note starts where the level leaps to twice what it was just before.
    std::vector<size_t> starts;
    for (size_t w = 3; w < level.size(); ++w) {
        const int before = std::max({level[w - 1], level[w - 2], level[w - 3]});
        if (level[w] > loudest / 10 && level[w] > 2 * before && (starts.empty() || w - starts.back() > 40))
            starts.push_back(w);
    }
    ASSERT_EQ(starts.size(), 3u) << picture;
    std::printf("notes heard at %zu, %zu and %zu ms after Play\n", starts[0] * 5, starts[1] * 5, starts[2] * 5);
    EXPECT_LE(starts[0] * 5, 500u) << "the first note came late";
    for (size_t k = 1; k < 3; ++k)
        EXPECT_NEAR(double(starts[k] - starts[k - 1]) * 5.0, 500.0, 20.0) << k << picture;
    // The last note ends half a second after it starts; 30 to 200 ms later
    // the plucked string is still (the synthesiser's piano would ring on at
    // a tenth of its level and more).
    for (size_t w = starts[2] + 106; w < starts[2] + 140 && w < level.size(); ++w)
        EXPECT_LT(level[w], loudest / 100) << "still sounding " << (w - starts[2]) * 5 << " ms on: " << picture;
    // Silence once Stop has let the last note go.
    const size_t stopWindow = size_t((atStop - atPlay) / (kWindow * kFrameBytes));
    for (size_t w = stopWindow + 100; w < level.size(); ++w)
        EXPECT_LT(level[w], loudest / 100) << "sound after Stop";
}

}  // namespace vst_instrument_journey
