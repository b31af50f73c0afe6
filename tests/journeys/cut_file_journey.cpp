// Files cut short, opened as a person opens them. A General MIDI song of our
// own cut inside its second track, opened with File > Open, shows a warning
// over the main window that names the file and the track that is cut; OK
// shows the music that could be read. The sample score cut to 1,000 bytes is
// refused with a message that says it is cut short, not that its header is
// foreign, and the program runs on. From a terminal the same files, and a
// song cut before its first note, say so on standard error and end with
// status 1; what could be read of the song is still exported, printed and
// rendered to audio.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "support/general_midi_song.h"
#include "support/mido_reading.h"
#include "support/outside_tools.h"
#include "support/spawned_program.h"

namespace cut_file_journey {

namespace fs = std::filesystem;

using journey::Report;
using journey::ReportLine;

constexpr int kMeasures = 16;
constexpr int kRunMs = 60000;

std::vector<uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes, size_t size)
{
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(std::min(size, bytes.size())));
}

// Where the data of the file's n-th track chunk (from 1) starts, and its length.
std::pair<size_t, size_t> TrackData(const std::vector<uint8_t>& bytes, int n)
{
    size_t at = 8 + 6;
    for (int track = 1; at + 8 <= bytes.size(); ++track) {
        const size_t length = size_t(bytes[at + 4]) << 24 | size_t(bytes[at + 5]) << 16 |
                              size_t(bytes[at + 6]) << 8 | size_t(bytes[at + 7]);
        if (track == n)
            return {at + 8, length};
        at += 8 + length;
    }
    return {0, 0};
}

class CutFileJourney : public journey::JourneyOnBothDesktops {
protected:
    // The message box over the main window whose text holds `says`, from
    // what the program reported and what it told on standard error.
    ReportLine WaitForMessage(const std::string& says)
    {
        ReportLine box;
        WaitFor("a message box saying \"" + says + "\"", [&](const Report& r) {
            for (const ReportLine* top : r.OtherTopWindows())
                if (top->Get("class") == "StvScreenMessageBox")
                    box = *top;
            return !box.Get("hwnd").empty() && ProgramOutput().find(says) != std::string::npos;
        });
        return box;
    }

    // File > Open of a file, typed into the dialog.
    void OpenFromTheFileMenu(const fs::path& file)
    {
        Key("ctrl+o");
        ASSERT_FALSE(WaitForDialog("Open").kind.empty()) << ProgramOutput();
        Type(file.string());
        Key("Return");
    }
};

TEST_P(CutFileJourney, ACutSongOpensWhatWasReadWithAWarningAndACutScoreIsRefusedAsCutShort)
{
    const fs::path whole = WorkFolder() / "song.mid";
    general_midi_song::WriteSong(whole.string(), kMeasures);
    const std::vector<uint8_t> bytes = ReadBytes(whole);
    const auto [second, length] = TrackData(bytes, 2);
    ASSERT_GT(length, 100u);
    const fs::path song = WorkFolder() / "cut-song.mid";
    WriteBytes(song, bytes, second + length / 2);
    const fs::path score = WorkFolder() / "cut-score.stv";
    WriteBytes(score, ReadBytes(CopyOfSampleScore()), 1000);

    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    OpenFromTheFileMenu(song);
    // The file dialog hands the program the path in its own form: the box
    // is found by the file's name.
    const std::string warning = "cut-song.mid is cut short: its track 2 of ";
    const ReportLine box = WaitForMessage(warning);
    ASSERT_FALSE(box.Get("hwnd").empty()) << ProgramOutput();
    EXPECT_NE(ProgramOutput().find("ends after " + std::to_string(length / 2) + " of its " + std::to_string(length) +
                                   " bytes. The music read up to there has been opened"),
              std::string::npos)
        << ProgramOutput();
    Screenshot("cut-song-warning");
    Key("Return");
    const Report opened = WaitFor("the song's music in the view, the box gone", [&box](const Report& r) {
        return r.All("top", {{"hwnd", box.Get("hwnd")}}).empty() && r.First("cell") && r.First("view");
    });
    ASSERT_FALSE(opened.Empty()) << ProgramOutput();
    EXPECT_NE(ProgramOutput().find("cut-song.mid: opened a score"), std::string::npos) << ProgramOutput();
    Screenshot("cut-song-opened");

    OpenFromTheFileMenu(score);
    const std::string refusal = "cut-score.stv is cut short: it ends inside its music";
    const ReportLine refused = WaitForMessage(refusal);
    ASSERT_FALSE(refused.Get("hwnd").empty()) << ProgramOutput();
    EXPECT_EQ(ProgramOutput().find("header this program does not understand"), std::string::npos) << ProgramOutput();
    Screenshot("cut-score-refused");
    Key("Return");
    ASSERT_FALSE(WaitFor("the box gone", [&refused](const Report& r) {
        return r.MainWindow() && r.All("top", {{"hwnd", refused.Get("hwnd")}}).empty();
    }).Empty());
    EXPECT_TRUE(ProgramRuns()) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(CutFileJourney);

class CutFileCommandLineJourney : public journey::Journey {
protected:
    struct Run {
        int exitCode = -1;
        std::string output;
    };

    // The program run to its end in a terminal without a display.
    Run RunHeadless(const std::vector<std::string>& args)
    {
        std::vector<std::string> env = stvtest::EnvironmentWithout(
            {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_HEADLESS=", "STV_PRINT_DIR=",
             "STV_JOURNEY_REPORT="});
        const fs::path settings = WorkFolder() / "headless";
        std::error_code ignored;
        fs::create_directories(settings / "runtime", ignored);
        stvtest::PrepareProgramSettings(settings / "config");
        env.push_back("STV_CONFIG_HOME=" + (settings / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (settings / "runtime").string());
        env.push_back("STV_PRINT_DIR=" + (WorkFolder() / "prints").string());
        stvtest::SpawnedProgram started = stvtest::SpawnProgram(ProgramPath().string(), args, env, WorkFolder());
        Run run;
        if (started.pid <= 0)
            return run;
        stvtest::WaitForOutput(started.output, run.output, "\x01never said\x01", kRunMs);
        run.exitCode = stvtest::WaitForExit(started.pid, kRunMs);
        stvtest::EndSpawnedProgram(started);
        return run;
    }
};

TEST_F(CutFileCommandLineJourney, ACutFileIsSaidToBeCutShortAndTheRunEndsWithStatusOne)
{
    const fs::path whole = WorkFolder() / "song.mid";
    general_midi_song::WriteSong(whole.string(), kMeasures);
    const std::vector<uint8_t> bytes = ReadBytes(whole);
    const auto [first, firstLength] = TrackData(bytes, 1);
    const auto [second, length] = TrackData(bytes, 2);
    const fs::path early = WorkFolder() / "early.mid";
    WriteBytes(early, bytes, 40);
    const fs::path song = WorkFolder() / "cut-song.mid";
    WriteBytes(song, bytes, second + length / 2);
    const fs::path score = WorkFolder() / "cut-score.stv";
    const std::vector<uint8_t> sample = ReadBytes(CopyOfSampleScore());
    fs::create_directories(WorkFolder() / "prints");

    // Cut before any note: refused for that, no score is made.
    const Run refused = RunHeadless({"--export-midi", (WorkFolder() / "early-out.mid").string(), early.string()});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("The file " + early.string() + " is cut short: its track 1 of "), std::string::npos)
        << refused.output;
    EXPECT_NE(refused.output.find("ends after " + std::to_string(40 - first) + " of its " +
                                  std::to_string(firstLength) + " bytes, before any note"),
              std::string::npos)
        << refused.output;
    EXPECT_NE(refused.output.find("early.mid: not opened"), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(WorkFolder() / "early-out.mid"));

    // Cut after some notes: told, exported as far as it was read, and the
    // run fails all the same.
    const fs::path out = WorkFolder() / "cut-song-out.mid";
    const Run exported = RunHeadless({"--export-midi", out.string(), song.string()});
    EXPECT_EQ(exported.exitCode, 1) << exported.output;
    EXPECT_NE(exported.output.find("The file " + song.string() + " is cut short: its track 2 of "), std::string::npos)
        << exported.output;
    EXPECT_NE(exported.output.find("performance written to"), std::string::npos) << exported.output;
    if (MidoAvailable()) {
        const MidoReading back = ReadWithMido(out.string(), 1 << 30);
        EXPECT_GT(back.pitches.size(), 0u) << back.text;
    }
    const Run printed = RunHeadless({"-p", song.string()});
    EXPECT_EQ(printed.exitCode, 1) << printed.output;
    EXPECT_NE(printed.output.find("is cut short"), std::string::npos) << printed.output;
    EXPECT_GE(PdfPageCount((WorkFolder() / "prints" / "cut-song.pdf").string()), 1) << printed.output;

    // Rendered to audio as it stands: the same words, and the same end.
    const Run rendered = RunHeadless({"--export-audio", (WorkFolder() / "cut-song.wav").string(), song.string()});
    EXPECT_EQ(rendered.exitCode, 1) << rendered.output;
    EXPECT_NE(rendered.output.find("The file " + song.string() + " is cut short: its track 2 of "), std::string::npos)
        << rendered.output;
    EXPECT_NE(rendered.output.find("audio written to"), std::string::npos) << rendered.output;
    const Run silent = RunHeadless({"--export-audio", (WorkFolder() / "early.wav").string(), early.string()});
    EXPECT_EQ(silent.exitCode, 1) << silent.output;
    EXPECT_NE(silent.output.find("early.mid is cut short: its track 1 of "), std::string::npos) << silent.output;
    EXPECT_FALSE(fs::exists(WorkFolder() / "early.wav"));

    // The whole song is told nothing of the kind.
    const Run intact = RunHeadless({"--export-midi", (WorkFolder() / "whole-out.mid").string(), whole.string()});
    EXPECT_EQ(intact.exitCode, 0) << intact.output;
    EXPECT_EQ(intact.output.find("cut short"), std::string::npos) << intact.output;

    // The sample score cut inside its header, right after it, and inside
    // its music.
    struct Cut {
        size_t size;
        const char* says;
    };
    for (const Cut& cut : {Cut{100, "it ends inside its header"}, Cut{512, "it ends right after its header"},
                           Cut{1000, "it ends inside its music"}, Cut{sample.size() - 1, "it ends inside its music"}}) {
        SCOPED_TRACE(cut.size);
        WriteBytes(score, sample, cut.size);
        const Run run = RunHeadless({"-p", score.string()});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("The file " + score.string() + " is cut short: " + cut.says), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("cut-score.stv: not opened"), std::string::npos) << run.output;
    }
}

}  // namespace cut_file_journey
