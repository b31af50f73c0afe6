// MIDI files in and out as a person uses them: a song of our own (two
// pitched instruments with their programs and a drum track on channel 10)
// opened with File > Open shows all of its measures on pages, and File >
// Export MIDI File writes it back, read with mido: every voice on its
// channel with its program, the drums on channel 10, every note there. From
// a terminal, -p prints a page for every page of the piece, a score's
// --export-midi writes every staff's notes, and a file the import refuses
// is refused for its real reason.
#include <fstream>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "support/mido_reading.h"
#include "support/outside_tools.h"
#include "support/spawned_program.h"

namespace midi_file_journey {

namespace fs = std::filesystem;

using journey::Report;
using journey::ReportLine;

constexpr int kMeasures = 60;
constexpr int kDivision = 480;
constexpr int kRunMs = 60000;

void AppendVarLen(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = uint8_t(value & 0x7F);
    while (value >>= 7)
        bytes[n++] = uint8_t(0x80 | (value & 0x7F));
    while (n > 0)
        out.push_back(bytes[--n]);
}

void AppendChunk(std::vector<uint8_t>& file, const char* id, const std::vector<uint8_t>& data)
{
    file.insert(file.end(), id, id + 4);
    for (const int shift : {24, 16, 8, 0})
        file.push_back(uint8_t(data.size() >> shift));
    file.insert(file.end(), data.begin(), data.end());
}

void AppendName(std::vector<uint8_t>& track, const std::string& name)
{
    for (const uint8_t byte : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x03), uint8_t(name.size())})
        track.push_back(byte);
    track.insert(track.end(), name.begin(), name.end());
}

// "Hillside Reel": 60 measures of 4/4 at 120; a fiddle (program 40) on
// channel 1, a bass (program 32) on channel 2, kick and snare on channel 10,
// one note a quarter in each track.
void WriteSong(const fs::path& path)
{
    std::vector<uint8_t> file;
    AppendChunk(file, "MThd", {0, 1, 0, 4, uint8_t(kDivision >> 8), uint8_t(kDivision & 0xFF)});
    std::vector<uint8_t> conductor;
    AppendName(conductor, "Hillside Reel");
    for (const uint8_t byte : {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8})
        conductor.push_back(uint8_t(byte));
    for (const uint8_t byte : {0x00, 0xFF, 0x2F, 0x00})
        conductor.push_back(byte);
    AppendChunk(file, "MTrk", conductor);
    struct Voice {
        const char* name;
        uint8_t channel;
        int program;  // -1: none (the drums)
        std::vector<uint8_t> keys;
    };
    const Voice voices[] = {{"Fiddle", 0, 40, {76, 74, 72, 71, 69, 71, 72, 74}},
                            {"Bass", 1, 32, {45, 52, 43, 50}},
                            {"Drums", 9, -1, {36, 38}}};
    for (const Voice& voice : voices) {
        std::vector<uint8_t> track;
        AppendName(track, voice.name);
        if (voice.program >= 0)
            for (const uint8_t byte : {uint8_t(0x00), uint8_t(0xC0 | voice.channel), uint8_t(voice.program)})
                track.push_back(byte);
        for (int q = 0; q < kMeasures * 4; ++q) {
            const uint8_t key = voice.keys[size_t(q) % voice.keys.size()];
            for (const uint8_t byte : {uint8_t(0x00), uint8_t(0x90 | voice.channel), key, uint8_t(90)})
                track.push_back(byte);
            AppendVarLen(track, kDivision);
            for (const uint8_t byte : {uint8_t(0x80 | voice.channel), key, uint8_t(0)})
                track.push_back(byte);
        }
        for (const uint8_t byte : {0x00, 0xFF, 0x2F, 0x00})
            track.push_back(byte);
        AppendChunk(file, "MTrk", track);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

class MidiFileJourney : public journey::JourneyOnBothDesktops {
protected:
    // File > Exit; the imported score has never been saved, and the
    // question about it is answered No with its key.
    int ExitWithoutSaving()
    {
        Menu({"File", "Exit"});
        const Report asked = WaitFor("the question about the imported score", [](const Report& r) {
            return r.First("top", {{"class", "StvScreenMessageBox"}}) != nullptr;
        });
        if (asked.Empty())
            return -1;
        Key("n");
        return WaitForProgramExit();
    }
};

TEST_P(MidiFileJourney, ASongOpenedFromTheFileMenuIsLaidOutAsPagesAndExportsBackVoiceForVoice)
{
    if (!MidoAvailable())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    const fs::path song = WorkFolder() / "hillside-reel.mid";
    WriteSong(song);
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));

    Key("ctrl+o");
    ASSERT_FALSE(WaitForDialog("Open").kind.empty());
    Type(song.string());
    Key("Return");
    const Report opened = WaitFor("the song's pages in the view", [](const Report& r) {
        const ReportLine* view = r.First("view");
        return view && view->Int("pages") > 1 && r.First("cell");
    });
    ASSERT_FALSE(opened.Empty()) << ProgramOutput();
    Screenshot("opened");

    const fs::path exported = WorkFolder() / "hillside-reel-back.mid";
    Menu({"File", "Export MIDI File..."});
    ASSERT_FALSE(WaitForDialog("Save").kind.empty());
    Type(exported.string());
    Key("Return");
    ASSERT_FALSE(WaitFor("the exported file", [&](const Report& r) {
        return fs::exists(exported) && r.OtherTopWindows().empty();
    }).Empty()) << ProgramOutput();
    Screenshot("exported");
    EXPECT_EQ(ExitWithoutSaving(), 0) << ProgramOutput();

    MidoReading back = ReadWithMido(exported.string(), 1 << 30);
    EXPECT_EQ(back.notesByChannel[0], kMeasures * 4) << back.text;
    EXPECT_EQ(back.notesByChannel[1], kMeasures * 4) << back.text;
    EXPECT_EQ(back.notesByChannel[9], kMeasures * 4) << "the drums on channel 10\n" << back.text;
    int fiddle = -1, bass = -1;
    for (const MidoReading::Program& program : back.programs) {
        if (program.channel == 0)
            fiddle = program.program;
        if (program.channel == 1)
            bass = program.program;
    }
    EXPECT_EQ(fiddle, 40) << back.text;
    EXPECT_EQ(bass, 32) << back.text;
}

JOURNEY_ON_BOTH_DESKTOPS(MidiFileJourney);

// From a terminal, without a display.
class MidiFileTerminalJourney : public journey::Journey {
protected:
    struct Run {
        int exitCode = -1;
        std::string output;
    };
    Run RunHeadless(const std::vector<std::string>& args)
    {
        std::vector<std::string> env = stvtest::EnvironmentWithout(
            {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_PRINT_DIR=",
             "STV_JOURNEY_REPORT="});
        const fs::path settings = WorkFolder() / "terminal";
        std::error_code ignored;
        fs::create_directories(settings / "runtime", ignored);
        stvtest::PrepareProgramSettings(settings / "config");
        env.push_back("STV_CONFIG_HOME=" + (settings / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (settings / "runtime").string());
        env.push_back("STV_HEADLESS=1");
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

TEST_F(MidiFileTerminalJourney, PrintExportAndRefusalFromTheCommandLine)
{
    const fs::path song = WorkFolder() / "hillside-reel.mid";
    WriteSong(song);

    // -p: a PDF page for each page of the piece.
    const fs::path pdf = PrintHeadless(song);
    ASSERT_FALSE(pdf.empty());
    const int pages = PdfPageCount(pdf.string());
    EXPECT_GT(pages, 3) << "60 measures of three staves need more than a few pages";
    const Run opened = RunHeadless({song.string()});
    EXPECT_NE(opened.output.find(std::to_string(pages) + " pages"), std::string::npos) << opened.output;

    // The sample score's performance: both staves' notes, each on a channel
    // of its own.
    const fs::path sample = CopyOfSampleScore();
    const fs::path out = WorkFolder() / "little-dance.mid";
    const Run exported = RunHeadless({"--export-midi", out.string(), sample.string()});
    EXPECT_EQ(exported.exitCode, 0) << exported.output;
    if (MidoAvailable()) {
        const MidoReading back = ReadWithMido(out.string(), 1 << 30);
        int channels = 0;
        for (const auto& [channel, notes] : back.notesByChannel)
            channels += notes > 0 ? 1 : 0;
        EXPECT_EQ(channels, 2) << back.text;
        EXPECT_GT(back.pitches.size(), 20u) << back.text;
    }

    // A format 2 file is refused for what it is.
    const fs::path songs = WorkFolder() / "three-songs.mid";
    std::vector<uint8_t> bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 2, 0, 1, 0x01, 0xE0};
    std::vector<uint8_t> track;
    AppendName(track, "First of three songs");
    for (const uint8_t byte : {0x00, 0xFF, 0x2F, 0x00})
        track.push_back(byte);
    AppendChunk(bytes, "MTrk", track);
    std::ofstream(songs, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const Run refused = RunHeadless({songs.string()});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("Format 2 MIDI files hold independent songs"), std::string::npos) << refused.output;
    EXPECT_EQ(refused.output.find("clip file"), std::string::npos) << refused.output;
}

}  // namespace midi_file_journey
