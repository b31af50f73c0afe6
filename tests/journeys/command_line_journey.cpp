// The command line as a person at a terminal uses it: each option and
// switch of a table run as the real program without a display, with what it
// must say and the exit code it must end with; a run that asks to stay (-x)
// takes a later start's score; and on a screen a score that is not there is
// named in a message box over the main window while the program runs on
// with the scores that were there.
#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "screen/screen.h"
#include "support/general_midi_song.h"
#include "support/mido_reading.h"
#include "support/outside_tools.h"
#include "support/spawned_program.h"
#include "support/three_note_tune.h"
#include "support/wave_reading.h"

namespace command_line_journey {

namespace fs = std::filesystem;

using journey::Report;
using journey::ReportLine;

constexpr int kRunMs = 60000;

using stvtest::WriteThreeNotes;

// A MIDI variable-length number, most significant group first, after what
// `out` holds.
void AppendVarLen(uint32_t value, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> groups{uint8_t(value & 0x7F)};
    while (value >>= 7)
        groups.insert(groups.begin(), uint8_t(0x80 | (value & 0x7F)));
    out.insert(out.end(), groups.begin(), groups.end());
}

// A format-0 MIDI file of 480 ticks a quarter whose one track holds the
// events given (the end of track included), written into `path`.
void WriteOneTrackMidiFile(const fs::path& path, const std::vector<uint8_t>& track)
{
    std::vector<uint8_t> bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0,
                               uint8_t(track.size())};
    bytes.insert(bytes.end(), track.begin(), track.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class CommandLineJourney : public journey::Journey {
protected:
    struct Run {
        int exitCode = -1;
        std::string output;
    };

    // The environment of a terminal without a display, with the run's own
    // settings and runtime folders (so that it is the single instance).
    std::vector<std::string> HeadlessEnvironment(const std::string& name) const
    {
        std::vector<std::string> env = stvtest::EnvironmentWithout(
            {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_HEADLESS=", "STV_PRINT_DIR=",
             "STV_JOURNEY_REPORT="});
        const fs::path settings = WorkFolder() / ("headless-" + name);
        std::error_code ignored;
        fs::create_directories(settings / "runtime", ignored);
        stvtest::PrepareProgramSettings(settings / "config");
        env.push_back("STV_CONFIG_HOME=" + (settings / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (settings / "runtime").string());
        env.push_back("STV_PRINT_DIR=" + (WorkFolder() / "prints").string());
        return env;
    }

    // Runs the program to its end and answers what it said and its exit code.
    Run RunHeadless(const std::vector<std::string>& args, const std::string& name = "runs")
    {
        return RunToItsEnd(args, HeadlessEnvironment(name));
    }

    Run RunToItsEnd(const std::vector<std::string>& args, const std::vector<std::string>& environment)
    {
        stvtest::SpawnedProgram started =
            stvtest::SpawnProgram(ProgramPath().string(), args, environment, WorkFolder());
        Run run;
        if (started.pid <= 0)
            return run;
        // The output until the pipe closes, which it does when the program ends.
        stvtest::WaitForOutput(started.output, run.output, "\x01never said\x01", kRunMs);
        run.exitCode = stvtest::WaitForExit(started.pid, kRunMs);
        stvtest::EndSpawnedProgram(started);
        return run;
    }
};

TEST_F(CommandLineJourney, EachOptionSaysWhatItDidAndEndsWithItsExitCode)
{
    const fs::path score = CopyOfSampleScore();
    const fs::path tune = WorkFolder() / "tune.mid";
    WriteThreeNotes(tune);
    const fs::path prints = WorkFolder() / "prints";
    fs::create_directories(prints);
    // Files that only look like what they are named: bytes behind a
    // transport file's kind text, and a MusicXML file cut short.
    const fs::path junk = WorkFolder() / "junk.etf";
    std::ofstream(junk, std::ios::binary) << "VELMAR t\x9c\x07q stray words that make no section at all ^end 7\n";
    // A folder where an audio file is asked for.
    fs::create_directories(WorkFolder() / "taken.wav");
    const fs::path cut = WorkFolder() / "cut.musicxml";
    std::ofstream(cut, std::ios::binary) << "<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\"><part-list>";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> said;  // each must be in the output
    };
    const std::string sample = score.string();
    const Case cases[] = {
        {{"--help"}, 0, {"Usage: StavioVistel [OPTION]... [SCORE]...", "--export-midi OUT", "-x ", "Exit status"}},
        {{"-h"}, 0, {"Usage: StavioVistel", "--version"}},
        {{"--version"}, 0, {"StavioVistel 20"}},
        {{}, 2, {"no display", "-x"}},
        {{"-n"}, 2, {"no score given"}},
        {{"--export-wav", "out.wav", "in.mid"}, 2, {"unknown option '--export-wav'", "Usage: StavioVistel"}},
        {{"--print", sample}, 2, {"unknown option '--print'", "Try 'StavioVistel --help'"}},
        {{"--export-midi"}, 2, {"'--export-midi' needs the file to write"}},
        {{"--export-midi", "out.mid"}, 2, {"'--export-midi' needs the score to export"}},
        {{"--export-midi", "out.mid", sample, sample}, 2, {"writes one file"}},
        {{"--export-midi", "out.mid", "-x", sample}, 2, {"which -x would leave unopened"}},
        {{"--export-audio", "out.ogg", sample}, 2, {"'--export-audio' writes .wav, .aif, .aiff or .mp3 files"}},
        {{"missing.stv"}, 1, {"The file missing.stv could not be found."}},
        {{"-p", "missing.stv"}, 1, {"The file missing.stv could not be found."}},
        {{sample, "missing.stv"}, 1, {"sample.stv: opened", "missing.stv could not be found"}},
        {{"-p", junk.string()}, 1, {"junk.etf has a header this program does not understand", "junk.etf: not opened"}},
        {{"-p", cut.string()}, 1, {"The MusicXML file", "cut.musicxml\" could not be opened", "cut.musicxml: not opened"}},
        {{sample}, 0, {sample + ": opened \"Little Dance\": 2 staves, 8 measures, 1 page"}},
        {{"-p", sample}, 0, {sample + ": printed to " + (fs::canonical(prints) / "sample.pdf").string()}},
        {{"-p", tune.string()}, 0, {tune.string() + ": printed to " + (fs::canonical(prints) / "tune.pdf").string()}},
        {{"--export-midi", "tune-out.mid", tune.string()}, 0, {"tune.mid: performance written to tune-out.mid"}},
        {{"--export-audio", "tune-out.wav", tune.string()}, 0, {"tune.mid: audio written to tune-out.wav"}},
        {{"--export-audio", "sample-out.wav", sample}, 0, {"sample.stv: audio written to sample-out.wav"}},
        {{"--export-audio", "none.wav", "missing.mid"}, 1, {"The file missing.mid could not be found."}},
        {{"--export-audio", "taken.wav", tune.string()},
         1,
         {"the audio file taken.wav was not written: a folder of that name is in the way"}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args)
            line += (line.empty() ? "" : " ") + arg;
        SCOPED_TRACE("StavioVistel " + line);
        const Run run = RunHeadless(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        for (const std::string& text : c.said)
            EXPECT_NE(run.output.find(text), std::string::npos) << "expected \"" << text << "\" in:\n" << run.output;
        EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
    }
    // What the runs wrote, read by outside readers.
    EXPECT_EQ(PdfPageCount((prints / "sample.pdf").string()), 1);
    EXPECT_EQ(PdfPageCount((prints / "tune.pdf").string()), 1) << "a MIDI file's print is named after it";
    EXPECT_FALSE(fs::exists(WorkFolder() / "out.wav"));
    EXPECT_FALSE(fs::exists(WorkFolder() / "sample.pdf")) << "prints go to the print folder";
    // The tune's three notes, half a second apart, then four seconds of tail.
    const wave_reading::WaveBytes tuneAudio = wave_reading::ReadWaveBytes((WorkFolder() / "tune-out.wav").string());
    EXPECT_TRUE(tuneAudio.whole);
    EXPECT_EQ(tuneAudio.rate, 44100u);
    EXPECT_EQ(tuneAudio.channels, 2);
    EXPECT_EQ(tuneAudio.bits, 16);
    EXPECT_EQ(tuneAudio.Frames(), size_t(44100 * 11 / 2));
    for (const double seconds : {0.0, 0.5, 1.0})
        EXPECT_TRUE(wave_reading::SoundStartsNear(tuneAudio, size_t(seconds * 44100))) << seconds;
    for (const double seconds : {0.25, 0.75, 2.0})
        EXPECT_FALSE(wave_reading::SoundStartsNear(tuneAudio, size_t(seconds * 44100))) << seconds;
    const wave_reading::WaveBytes sampleAudio =
        wave_reading::ReadWaveBytes((WorkFolder() / "sample-out.wav").string());
    EXPECT_TRUE(sampleAudio.whole);
    // The score plays at its own tempo, a quarter at 96: its eight measures
    // of three quarters last 15 seconds before the tail, and its second note
    // starts 0.625 seconds in, not half a second in as at 120.
    EXPECT_EQ(sampleAudio.Frames(), size_t(44100 * (15 + 4)));
    EXPECT_TRUE(wave_reading::SoundStartsNear(sampleAudio, size_t(0.625 * 44100)));
    EXPECT_FALSE(wave_reading::SoundStartsNear(sampleAudio, size_t(0.5 * 44100)));
    EXPECT_FALSE(fs::exists(WorkFolder() / "none.wav"));
    EXPECT_TRUE(fs::is_empty(WorkFolder() / "taken.wav"));
    if (MidoAvailable()) {
        const MidoReading exported = ReadWithMido((WorkFolder() / "tune-out.mid").string(), 1 << 30);
        ASSERT_EQ(exported.pitches.size(), 3u) << exported.text;
        EXPECT_EQ(exported.pitches[0].key, 60);
        EXPECT_EQ(exported.pitches[2].key, 67);
    }
}

TEST_F(CommandLineJourney, ARunThatStaysTakesTheScoreOfALaterStart)
{
    const fs::path score = CopyOfSampleScore();
    stvtest::SpawnedProgram staying =
        stvtest::SpawnProgram(ProgramPath().string(), {"-x"}, HeadlessEnvironment("single"), WorkFolder());
    ASSERT_GT(staying.pid, 0);
    std::string said;
    ASSERT_TRUE(stvtest::WaitForOutput(staying.output, said, "running on as the single instance", kRunMs)) << said;
    // The later start hands its score over and ends at once.
    const Run later = RunHeadless({score.string()}, "single");
    EXPECT_EQ(later.exitCode, 0) << later.output;
    EXPECT_TRUE(stvtest::WaitForOutput(staying.output, said, "sample.stv: opened", kRunMs)) << said;
    EXPECT_NE(said.find("another start handed over"), std::string::npos) << said;
    // It runs on until it is told to end.
    EXPECT_EQ(kill(staying.pid, SIGTERM), 0);
    EXPECT_EQ(stvtest::WaitForEnding(staying.pid, kRunMs).signal, SIGTERM) << said;
    stvtest::EndSpawnedProgram(staying);
}

// A later start asked to print hands the score over: the run that stays
// prints it to PDF and closes it again, and the later start says where its
// command line went.
TEST_F(CommandLineJourney, ARunThatStaysPrintsTheScoreALaterStartAsksToPrint)
{
    const fs::path score = CopyOfSampleScore();
    const fs::path prints = WorkFolder() / "prints";
    fs::create_directories(prints);
    stvtest::SpawnedProgram staying =
        stvtest::SpawnProgram(ProgramPath().string(), {"-x"}, HeadlessEnvironment("single"), WorkFolder());
    ASSERT_GT(staying.pid, 0);
    std::string said;
    ASSERT_TRUE(stvtest::WaitForOutput(staying.output, said, "running on as the single instance", kRunMs)) << said;
    const Run later = RunHeadless({"-p", score.string()}, "single");
    EXPECT_EQ(later.exitCode, 0) << later.output;
    EXPECT_NE(later.output.find("handed over to the program already running"), std::string::npos) << later.output;
    const std::string printed = score.string() + ": printed to " + (fs::canonical(prints) / "sample.pdf").string();
    EXPECT_TRUE(stvtest::WaitForOutput(staying.output, said, printed, kRunMs)) << said;
    EXPECT_EQ(PdfPageCount((prints / "sample.pdf").string()), 1);
    EXPECT_EQ(kill(staying.pid, SIGTERM), 0);
    EXPECT_EQ(stvtest::WaitForEnding(staying.pid, kRunMs).signal, SIGTERM) << said;
    stvtest::EndSpawnedProgram(staying);
}

// A person's window asks whether to save the tune it imported while, in a
// terminal of the same session, a script exports a score and opens another
// without a display: neither waits on the question, each ends on its own
// with its work done, and the window still closes when it is answered.
TEST_F(CommandLineJourney, AnExportAndAHeadlessOpenEndWhileTheWindowAsksWhetherToSave)
{
    const fs::path tune = WorkFolder() / "tune.mid";
    WriteThreeNotes(tune);
    ASSERT_TRUE(StartProgram({tune.string()}));
    const Report shown = WaitFor("the main window on the screen", [](const Report& r) {
        return r.MainWindow() && std::strtoul(r.MainWindow()->Get("xid").c_str(), nullptr, 10) != 0;
    });
    ASSERT_NE(shown.MainWindow(), nullptr);
    // The title bar's close: the imported tune is a changed untitled score.
    ASSERT_TRUE(StvRequestXWindowClose(display_.c_str(), std::strtoul(shown.MainWindow()->Get("xid").c_str(), nullptr, 10)));
    const ReportLine question = WaitForDialog("Stavio Vistel");
    ASSERT_FALSE(question.Get("hwnd").empty()) << ProgramOutput();
    Screenshot("asking whether to save");

    // The terminal: the session's runtime folder, no display.
    std::vector<std::string> terminal;
    for (const std::string& entry : Environment())
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("STV_JOURNEY_REPORT=", 0) != 0)
            terminal.push_back(entry);
    const fs::path out = WorkFolder() / "sample-out.mid";
    const Run exported = RunToItsEnd({"--export-midi", out.string(), CopyOfSampleScore().string()}, terminal);
    EXPECT_EQ(exported.exitCode, 0) << exported.output;
    if (MidoAvailable()) {
        const MidoReading back = ReadWithMido(out.string(), 1 << 30);
        EXPECT_GT(back.pitches.size(), 20u) << back.text;
    }
    const Run opened = RunToItsEnd({CopyOfSampleScore().string()}, terminal);
    EXPECT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_NE(opened.output.find("sample.stv: opened"), std::string::npos) << opened.output;

    // The question is still there; No closes the window.
    EXPECT_TRUE(ProgramRuns());
    EXPECT_TRUE(PressButton(question.Get("hwnd"), "No"));
    EXPECT_EQ(WaitForProgramExit(), 0) << ProgramOutput();
}

class MissingScoreJourney : public journey::JourneyOnBothDesktops {};

TEST_P(MissingScoreJourney, OnAScreenAMissingScoreIsNamedInAMessageBoxAndTheProgramRunsOn)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string(), "gone.stv"}));
    // The message box (its text is told on standard error as well).
    ReportLine box;
    const Report report = WaitFor("the message box naming the file", [this, &box](const Report& r) {
        for (const ReportLine* top : r.OtherTopWindows())
            if (top->Get("class") == "StvScreenMessageBox")
                box = *top;
        return !box.Get("hwnd").empty() &&
               ProgramOutput().find("StavioVistel: The file gone.stv could not be found.") != std::string::npos;
    });
    ASSERT_FALSE(report.Empty()) << ProgramOutput();
    ASSERT_NE(report.MainWindow(), nullptr);
    EXPECT_EQ(box.Get("owner"), report.MainWindow()->Get("hwnd")) << "the box belongs to the main window";
    Screenshot("missing-score");
    // OK closes it; the program runs on with the score that was there.
    Key("Return");
    const Report after = WaitFor("the box gone, the main window there", [&box](const Report& r) {
        return r.MainWindow() && r.All("top", {{"hwnd", box.Get("hwnd")}}).empty();
    });
    ASSERT_FALSE(after.Empty());
    EXPECT_TRUE(after.First("cell")) << "the score is still shown";
    EXPECT_TRUE(ProgramRuns()) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(MissingScoreJourney);

// MIDI files from a terminal: -p of a long song prints a page for each page
// the program lays it out on, the sample score's --export-midi writes both
// staves' notes, a track each, and a format 2 file is refused for what it
// is.
TEST_F(CommandLineJourney, MidiFilesArePrintedExportedAndRefusedForTheirRealReason)
{
    const fs::path song = WorkFolder() / "general-midi-song.mid";
    general_midi_song::WriteSong(song.string(), 48);
    const fs::path pdf = PrintHeadless(song);
    ASSERT_FALSE(pdf.empty());
    const int pages = PdfPageCount(pdf.string());
    EXPECT_GT(pages, 3) << "48 measures of four staves need more than a few pages";
    const Run opened = RunHeadless({song.string()});
    EXPECT_NE(opened.output.find(std::to_string(pages) + " pages"), std::string::npos) << opened.output;

    const fs::path out = WorkFolder() / "little-dance.mid";
    const Run exported = RunHeadless({"--export-midi", out.string(), CopyOfSampleScore().string()});
    EXPECT_EQ(exported.exitCode, 0) << exported.output;
    if (MidoAvailable()) {
        const MidoReading back = ReadWithMido(out.string(), 1 << 30);
        int tracks = 0;
        for (const auto& [track, velocities] : back.velocities)
            tracks += velocities.empty() ? 0 : 1;
        EXPECT_EQ(tracks, 2) << "a track of notes for each staff\n" << back.text;
        EXPECT_GT(back.pitches.size(), 20u) << back.text;
        // Another program plays it at the score's tempo, as the playback
        // bar shows it: a quarter at 96.
        ASSERT_FALSE(back.tempi.empty()) << back.text;
        EXPECT_EQ(back.tempi.front(), std::make_pair(0, 625000)) << back.text;
    }

    const fs::path songs = WorkFolder() / "three-songs.mid";
    const std::string name = "First of three songs";
    std::vector<uint8_t> bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 2, 0, 1, 0x01, 0xE0,
                                  'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(name.size() + 8), 0x00, 0xFF, 0x03,
                                  uint8_t(name.size())};
    bytes.insert(bytes.end(), name.begin(), name.end());
    for (const uint8_t byte : {0x00, 0xFF, 0x2F, 0x00})
        bytes.push_back(byte);
    std::ofstream(songs, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const Run refused = RunHeadless({songs.string()});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("Format 2 MIDI files hold independent songs"), std::string::npos) << refused.output;
    EXPECT_EQ(refused.output.find("clip file"), std::string::npos) << refused.output;
}

// A MIDI file that sets a tempo, a meter and a sound but plays no note
// opens as a score of two empty measures; its --export-midi writes no file,
// fails, and says so once, with the reason in the program's own words.

TEST_F(CommandLineJourney, AnExportOfAScoreWithoutANoteFailsAndSaysWhyOnce)
{
    const fs::path silent = WorkFolder() / "silent.mid";
    journey::WriteSilentMidiFile(silent);
    const fs::path out = WorkFolder() / "silent-out.mid";
    const Run run = RunHeadless({"--export-midi", out.string(), silent.string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_FALSE(fs::exists(out));
    const std::string said = "The MIDI file " + out.string() + " was not written: the score has no note that plays";
    const size_t first = run.output.find(said);
    EXPECT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("was not written", first + said.size()), std::string::npos)
        << "said once\n" << run.output;
    EXPECT_EQ(run.output.find("engine error"), std::string::npos) << run.output;
}

// An audio export of that MIDI file, rendered as it stands, of the score a
// person made of it in the window and saved, and of a score without a
// measure, fails: once, naming the audio file asked for and why in the
// program's words, and leaves no audio file, nor one beside it, nor the
// name of the MIDI file the score's performance goes through on its way.
TEST_F(CommandLineJourney, AnAudioExportOfAMidiFileOrAScoreWithoutANoteFailsAndSaysWhyOnce)
{
    const fs::path silent = WorkFolder() / "silent.mid";
    journey::WriteSilentMidiFile(silent);
    ASSERT_TRUE(StartProgram({silent.string()}));
    const fs::path score = WorkFolder() / "silent.stv";
    ASSERT_TRUE(SaveAs(score));
    ASSERT_EQ(Quit(), 0) << ProgramOutput();

    // A score of an older form with its page and texts but not a measure.
    const fs::path bare = WorkFolder() / "bare.stv";
    fs::copy_file(SourceFolder() / "tests/fuzz/corpus/old_format/old_format.stv", bare);

    const fs::path folder = WorkFolder() / "audio";
    fs::create_directories(folder);
    const struct {
        fs::path given;
        const char* reason;
    } cases[] = {
        {silent, "the MIDI file has no note that plays"},
        {score, "the score has no note that plays"},
        {bare, "the score has no note that plays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.filename().string());
        const fs::path out = folder / (c.given.stem().string() + "-" + c.given.extension().string().substr(1) + ".wav");
        const Run run = RunHeadless({"--export-audio", out.string(), c.given.string()});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        const std::string said = "the audio file " + out.string() + " was not written: " + c.reason;
        const size_t first = run.output.find(said);
        EXPECT_NE(first, std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("was not written", first + said.size()), std::string::npos)
            << "said once\n" << run.output;
        EXPECT_EQ(run.output.find("MIDI file /"), std::string::npos) << "no other file is named\n" << run.output;
        EXPECT_EQ(run.output.find("audio written"), std::string::npos) << run.output;
        EXPECT_TRUE(fs::is_empty(folder)) << "nothing is written for " << out;
    }
}

// An export into a folder that does not exist names the file asked for
// (not the file written beside it until it is whole) and the system's reason.
TEST_F(CommandLineJourney, AnExportIntoAMissingFolderNamesTheFileAskedForAndWhy)
{
    const fs::path out = WorkFolder() / "no such folder" / "dance.mid";
    const Run run = RunHeadless({"--export-midi", out.string(), CopyOfSampleScore().string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("The file " + out.string() + " could not be opened."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("A folder of the path does not exist."), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(".part"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("performance written"), std::string::npos) << run.output;
}

// The audio export says which folder is missing, for the audio file asked
// for; one that succeeds leaves nothing beside its file (the performance it
// renders goes through a file of the temporary folder).
TEST_F(CommandLineJourney, AnAudioExportIntoAMissingFolderSaysSoAndOneThatWorksLeavesOnlyItsFile)
{
    const fs::path score = CopyOfSampleScore();
    const fs::path missing = WorkFolder() / "no such folder" / "dance.wav";
    const Run refused = RunHeadless({"--export-audio", missing.string(), score.string()});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("the audio file " + missing.string() +
                                  " was not written: a folder of the path does not exist"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(refused.output.find(".mid"), std::string::npos) << "no other file is named\n" << refused.output;

    const fs::path folder = WorkFolder() / "audio";
    fs::create_directories(folder);
    const Run written = RunHeadless({"--export-audio", (folder / "dance.wav").string(), score.string()});
    ASSERT_EQ(written.exitCode, 0) << written.output;
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"dance.wav"});
}

// A few hundred bytes of MIDI file whose three tracks leave a note sounding
// for 16,000 measures at a fast tempo: within the measures and the hour an
// import takes, but more staff measures than a document holds. Opened and
// printed from a terminal, it is refused at once for that reason, and no
// PDF is written. The same file held for 8,000 measures fits: it opens with
// its three staves and every measure (the import makes them measure by
// measure over the staves, each frame landing before the staves below).
TEST_F(CommandLineJourney, AMidiFileNeedingMoreStaffMeasuresThanADocumentHoldsIsRefusedForThatReason)
{
    auto chunk = [](const char* id, const std::vector<uint8_t>& data, std::vector<uint8_t>& out) {
        out.insert(out.end(), id, id + 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(data.size() >> shift));
        out.insert(out.end(), data.begin(), data.end());
    };
    auto write = [&](uint32_t measures, const fs::path& song) {
        std::vector<uint8_t> bytes;
        chunk("MThd", {0, 1, 0, 3, 0x01, 0xE0}, bytes);
        for (uint8_t channel = 0; channel < 3; ++channel) {
            std::vector<uint8_t> track;
            if (channel == 0)
                track = {0x00, 0xFF, 0x51, 0x03, 0x00, 0xC3, 0x50};  // 1,200 quarters a minute
            const uint8_t key = uint8_t(48 + 12 * channel);
            for (const uint8_t byte : {0x00, 0x90 | channel, int(key), 80, 0x60, 0x80 | channel, int(key), 0})
                track.push_back(uint8_t(byte));
            for (const uint8_t byte : {0x00, 0x90 | channel, key + 5, 80})
                track.push_back(uint8_t(byte));
            AppendVarLen(measures * 4 * 480, track);
            for (const uint8_t byte : {0xFF, 0x2F, 0x00})
                track.push_back(byte);
            chunk("MTrk", track, bytes);
        }
        std::ofstream(song, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    const fs::path fits = WorkFolder() / "eight-thousand-measures.mid";
    write(8000, fits);
    const Run read = RunHeadless({fits.string()});
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(read.output.find("3 staves, 8001 measures"), std::string::npos) << read.output;

    const fs::path song = WorkFolder() / "sixteen-thousand-measures.mid";
    write(16000, song);
    const Run opened = RunHeadless({song.string()});
    EXPECT_EQ(opened.exitCode, 1) << opened.output;
    EXPECT_NE(opened.output.find("its staves and measures together need more than the 32767 staff measures a "
                                 "document holds"),
              std::string::npos)
        << opened.output;
    const Run printed = RunHeadless({"-p", song.string()});
    EXPECT_EQ(printed.exitCode, 1) << printed.output;
    EXPECT_FALSE(fs::exists(WorkFolder() / "prints" / "sixteen-thousand-measures.pdf")) << printed.output;
    EXPECT_FALSE(fs::exists(WorkFolder() / "sixteen-thousand-measures.pdf")) << printed.output;
}

// A file of a few bytes whose last event lies as far on as the import
// reads (two staves of a note each, then a controller change 32,000
// measures on) opens whole, to its last measure, as a score of rests.
TEST_F(CommandLineJourney, AMidiFileWhoseLastEventLiesThirtyTwoThousandMeasuresOnOpensWhole)
{
    std::vector<uint8_t> bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    constexpr uint32_t kTicks = 32000u * 4 * 480;
    for (uint8_t channel = 0; channel < 2; ++channel) {
        std::vector<uint8_t> track;
        if (channel == 0)
            track = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x61, 0xA8};  // 2,400 quarters a minute: within the hour
        const uint8_t key = uint8_t(60 - 24 * channel);
        for (const uint8_t byte : {0x00, 0x90 | channel, int(key), 80, 0x83, 0x60, 0x80 | channel, int(key), 0})
            track.push_back(uint8_t(byte));
        AppendVarLen(kTicks - 480 - 1, track);
        for (const uint8_t byte : {0xB0 | channel, 7, 100, 0x00, 0xFF, 0x2F, 0x00})
            track.push_back(uint8_t(byte));
        bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(track.size() >> shift));
        bytes.insert(bytes.end(), track.begin(), track.end());
    }
    const fs::path song = WorkFolder() / "thirty-two-thousand-measures.mid";
    std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const Run opened = RunHeadless({song.string()});
    EXPECT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_NE(opened.output.find("2 staves, 32000 measures"), std::string::npos) << opened.output;
}

// A name taken by a folder, as the export's output or as the file to open:
// the reason says it is a folder, not that access is not allowed (which
// sends a person looking at permissions).
TEST_F(CommandLineJourney, AFolderWhereAFileIsAskedForIsNamedAsAFolder)
{
    const fs::path folder = WorkFolder() / "dance.mid";
    fs::create_directories(folder);
    const Run exported = RunHeadless({"--export-midi", folder.string(), CopyOfSampleScore().string()});
    EXPECT_EQ(exported.exitCode, 1) << exported.output;
    EXPECT_NE(exported.output.find("It is a folder, not a file."), std::string::npos) << exported.output;
    EXPECT_EQ(exported.output.find("Access to the file or folder is not allowed"), std::string::npos) << exported.output;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    const Run opened = RunHeadless({folder.string()});
    EXPECT_EQ(opened.exitCode, 1) << opened.output;
    EXPECT_NE(opened.output.find("The file " + folder.string() + " could not be opened.\nIt is a folder, not a file."),
              std::string::npos)
        << opened.output;
}

// A MIDI file of one track of one note is 30 bytes, fewer than the 32 the
// open reads to tell a file's kind: it was refused as a file that "ended
// before all of its data was read". It opens as a score of its note, and
// the note comes back out of an export.
TEST_F(CommandLineJourney, AMidiFileOfOneNoteInThirtyBytesOpensAndExportsItsNote)
{
    const std::vector<uint8_t> bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0,
                                     8, 0x00, 0x90, 67, 80, 0x60, 0x80, 67, 0};
    ASSERT_EQ(bytes.size(), 30u);
    const fs::path song = WorkFolder() / "one-note.mid";
    std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const Run opened = RunHeadless({song.string()});
    EXPECT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_NE(opened.output.find("1 staff, 1 measure"), std::string::npos) << opened.output;
    const fs::path out = WorkFolder() / "one-note-out.mid";
    const Run exported = RunHeadless({"--export-midi", out.string(), song.string()});
    EXPECT_EQ(exported.exitCode, 0) << exported.output;
    if (MidoAvailable()) {
        const MidoReading back = ReadWithMido(out.string(), 1 << 30);
        ASSERT_EQ(back.pitches.size(), 1u) << back.text;
        EXPECT_EQ(back.pitches[0].key, 67) << back.text;
    }
}

// A damaged MIDI file of a few dozen bytes: a real-time byte (which carries
// nothing) before a delta of 40,000 measures. It was weighed as if the byte
// took the delta's bytes as its data, passed, and opened as 32,000 empty
// measures after seconds of work; it is refused for its measures, at once,
// and an export of it writes nothing.
TEST_F(CommandLineJourney, ADamagedMidiFileAskingPastTheMeasureLimitIsRefusedForItsMeasures)
{
    std::vector<uint8_t> track{0x00, 0x90, 60, 80, 0x00, 0xFA};
    AppendVarLen(40000u * 4 * 480, track);
    track.insert(track.end(), {0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    const fs::path song = WorkFolder() / "damaged-song.mid";
    WriteOneTrackMidiFile(song, track);
    const Run opened = RunHeadless({song.string()});
    EXPECT_EQ(opened.exitCode, 1) << opened.output;
    EXPECT_NE(opened.output.find("its music would take more than 32000 measures"), std::string::npos) << opened.output;
    EXPECT_EQ(opened.output.find(": opened"), std::string::npos) << opened.output;
    const fs::path out = WorkFolder() / "damaged-song-out.mid";
    const Run exported = RunHeadless({"--export-midi", out.string(), song.string()});
    EXPECT_EQ(exported.exitCode, 1) << exported.output;
    EXPECT_FALSE(fs::exists(out));
}

// A MIDI file whose second measure holds a signature of no beats and, at
// the same time, one of 1/128: the import keeps 4/4 for that measure and
// reads past both, so the note held 1,000 measures makes 1,000 measures.
// The weighing before the import counted measures of 1/128 from there on
// and refused the file for "more than 32000 measures".
TEST_F(CommandLineJourney, AMidiFileWhoseSignatureOfNoBeatsHidesAShortOneOpensWithItsMeasures)
{
    constexpr uint32_t kMeasure = 4 * 480;
    std::vector<uint8_t> track{0x00, 0x90, 60, 80};
    AppendVarLen(kMeasure + 500, track);
    track.insert(track.end(), {0xFF, 0x58, 0x04, 0, 2, 24, 8, 0x00, 0xFF, 0x58, 0x04, 1, 7, 24, 8});
    AppendVarLen(1000 * kMeasure - kMeasure - 500, track);
    track.insert(track.end(), {0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    const fs::path song = WorkFolder() / "hidden-signature.mid";
    WriteOneTrackMidiFile(song, track);
    const Run opened = RunHeadless({song.string()});
    EXPECT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_NE(opened.output.find("1 staff, 1000 measures"), std::string::npos) << opened.output;
    EXPECT_EQ(opened.output.find("32000 measures"), std::string::npos) << opened.output;
    const fs::path out = WorkFolder() / "hidden-signature-out.mid";
    const Run exported = RunHeadless({"--export-midi", out.string(), song.string()});
    EXPECT_EQ(exported.exitCode, 0) << exported.output;
    if (MidoAvailable()) {
        const MidoReading back = ReadWithMido(out.string(), 1 << 30);
        ASSERT_EQ(back.pitches.size(), 1u) << back.text;
        EXPECT_EQ(back.pitches[0].key, 60) << back.text;
    }
}

// A transport file that holds a custom line record under number 0 (lines
// are numbered from 1): opening it walked the lines from the start again at
// that record, for ever. Opened from a terminal, it opens and is reported,
// and printing it writes its page.
TEST_F(CommandLineJourney, ATransportFileWithALineRecordUnderNumberZeroOpensAndPrints)
{
    const fs::path file = WorkFolder() / "line-under-zero.txt";
    fs::copy_file(SourceFolder() / "tests/fuzz/corpus/document_open/line_record_under_zero.txt", file,
                  fs::copy_options::overwrite_existing);
    const Run opened = RunHeadless({file.string()});
    EXPECT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_NE(opened.output.find("line-under-zero.txt: opened a score"), std::string::npos) << opened.output;
    const fs::path pdf = PrintHeadless(file);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(PdfPageCount(pdf.string()), 1);
}

}  // namespace command_line_journey
