// File > Export Audio File from the window: a user's MIDI file opened as a
// score, the export's Save dialog and its settings dialog answered as a
// person would, and the WAV file it wrote read back: its form, its length
// (the performance and four seconds of tail) and its notes where they are
// played.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "support/three_note_tune.h"
#include "support/wave_reading.h"

namespace audio_export_journey {

namespace fs = std::filesystem;

class AudioExportJourney : public journey::JourneyOnBothDesktops {
protected:
    // Waits for the dialog of that title and for the keyboard in it; its
    // window handle, empty when either did not come.
    std::string DialogWithTheKeys(const std::string& title)
    {
        const journey::ReportLine dialog = WaitForDialog(title);
        if (dialog.kind.empty())
            return {};
        const std::string hwnd = dialog.Get("hwnd");
        const journey::Report ready = WaitFor(title + " with the keys", [&](const journey::Report& r) {
            return r.FocusTop() && r.FocusTop()->Get("hwnd") == hwnd;
        });
        return ready.Empty() ? std::string() : hwnd;
    }
    // Waits for the file, whole, with no dialog or progress window left.
    bool WaitForWholeWave(const fs::path& path)
    {
        const journey::Report done = WaitFor("the audio file " + path.string(), [&](const journey::Report& r) {
            return fs::exists(path) && r.OtherTopWindows().empty() &&
                   wave_reading::ReadWaveBytes(path.string()).whole;
        });
        return !done.Empty();
    }
};

TEST_P(AudioExportJourney, TheScoreOfAMidiFileIsExportedAsAWaveFileThatPlaysItsNotes)
{
    const fs::path tune = WorkFolder() / "three notes.mid";
    stvtest::WriteThreeNotes(tune);
    ASSERT_TRUE(StartProgram({tune.string()}));
    // Kept as a score first, so that nothing is left to ask about at the end.
    ASSERT_TRUE(SaveAs(WorkFolder() / "three notes.stv"));
    Menu({"File", "Export Audio File..."});
    ASSERT_FALSE(DialogWithTheKeys("Export Audio File").empty());
    Screenshot("save dialog");
    const fs::path out = WorkFolder() / "three notes.wav";
    Type(out.string());
    Key("Return");
    ASSERT_FALSE(DialogWithTheKeys("Audio Export Settings").empty());
    Screenshot("settings dialog");
    // 44100 Hz, 16 bits, stereo as it opens: OK.
    Key("Return");
    ASSERT_TRUE(WaitForWholeWave(out));
    Screenshot("after the export");

    const wave_reading::WaveBytes w = wave_reading::ReadWaveBytes(out.string());
    EXPECT_EQ(w.tag, 1);
    EXPECT_EQ(w.rate, 44100u);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.bits, 16);
    // The performance (the last note ends at 1.5 s, its measure at 2 s)
    // and four seconds of tail.
    EXPECT_GE(w.Frames(), size_t(5.5 * 44100));
    EXPECT_LE(w.Frames(), size_t(6.1 * 44100));
    for (const double seconds : {0.0, 0.5, 1.0})
        EXPECT_TRUE(wave_reading::SoundStartsNear(w, size_t(seconds * 44100))) << seconds;
    for (const double seconds : {0.25, 0.75, 2.5})
        EXPECT_FALSE(wave_reading::SoundStartsNear(w, size_t(seconds * 44100))) << seconds;
    EXPECT_GT(wave_reading::PeakOf(w, 0, w.Frames()), 400);
    // The performance's MIDI file in between is gone.
    EXPECT_FALSE(fs::exists(WorkFolder() / "three notes.wav.performance.mid"));
    EXPECT_EQ(Quit(false), 0);
}

TEST_P(AudioExportJourney, AnMp3AtFortyEightKilohertzMonoIsWrittenAndCancelLeavesNoFile)
{
    const fs::path tune = WorkFolder() / "tune.mid";
    stvtest::WriteThreeNotes(tune);
    ASSERT_TRUE(StartProgram({tune.string()}));
    ASSERT_TRUE(SaveAs(WorkFolder() / "tune.stv"));
    // Cancel in the settings dialog writes nothing.
    Menu({"File", "Export Audio File..."});
    ASSERT_FALSE(DialogWithTheKeys("Export Audio File").empty());
    const fs::path cancelled = WorkFolder() / "cancelled.wav";
    Type(cancelled.string());
    Key("Return");
    ASSERT_FALSE(DialogWithTheKeys("Audio Export Settings").empty());
    Key("Escape");
    ASSERT_FALSE(WaitForNoDialog().Empty());
    EXPECT_FALSE(fs::exists(cancelled));

    Menu({"File", "Export Audio File..."});
    ASSERT_FALSE(DialogWithTheKeys("Export Audio File").empty());
    const fs::path out = WorkFolder() / "tune.mp3";
    Type(out.string());
    Key("Return");
    const std::string dialog = DialogWithTheKeys("Audio Export Settings");
    ASSERT_FALSE(dialog.empty());
    // The rate list has the focus: one step down from 44100 Hz is 48000 Hz;
    // Tab twice reaches the channels, one step down is mono.
    Key("Down");
    Key("Tab");
    Key("Tab");
    Key("Down");
    ASSERT_FALSE(WaitFor("48000 Hz and mono chosen", [&](const journey::Report& r) {
                     bool rate = false, mono = false;
                     for (const journey::ReportLine* child : r.All("child", {{"top", dialog}})) {
                         rate = rate || child->Get("text") == "48000 Hz";
                         mono = mono || child->Get("text") == "Mono";
                     }
                     return rate && mono;
                 }).Empty());
    Screenshot("mp3 settings");
    Key("Return");
    const journey::Report done = WaitFor("the MP3 file", [&](const journey::Report& r) {
        return fs::exists(out) && fs::file_size(out) > 1000 && r.OtherTopWindows().empty();
    });
    ASSERT_FALSE(done.Empty());
    // An MPEG-1 Layer III frame header at 48000 Hz, one channel.
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    while (at + 4 <= b.size() && !(b[at] == 0xFF && (b[at + 1] & 0xFE) == 0xFA))
        ++at;
    ASSERT_LT(at + 4, b.size());
    EXPECT_EQ((b[at + 2] >> 2) & 3, 1) << "sampling-rate index of 48000 Hz";
    EXPECT_EQ(b[at + 3] >> 6, 3) << "single channel";
    EXPECT_EQ(Quit(false), 0);
}

// A MIDI file of a tempo, a meter, a sound and a volume but no note,
// opened as a score: its export is refused in a message box that names the
// audio file as the user typed it and says why, and nothing is written.
TEST_P(AudioExportJourney, AScoreWithoutANoteIsRefusedInAMessageBoxAndNothingIsWritten)
{
    const fs::path silent = WorkFolder() / "silent.mid";
    journey::WriteSilentMidiFile(silent);
    ASSERT_TRUE(StartProgram({silent.string()}));
    ASSERT_TRUE(SaveAs(WorkFolder() / "silent.stv"));
    const fs::path folder = WorkFolder() / "audio";
    fs::create_directories(folder);
    Menu({"File", "Export Audio File..."});
    ASSERT_FALSE(DialogWithTheKeys("Export Audio File").empty());
    const fs::path out = folder / "silent.wav";
    Type(out.string());
    Key("Return");
    ASSERT_FALSE(DialogWithTheKeys("Audio Export Settings").empty());
    Key("Return");
    // The box over the main window shows the file as it was typed and why;
    // its text is told on standard error too.
    const std::string said = "The audio file " + out.string() + " was not written: the score has no note that plays.";
    const journey::Report shown = WaitFor("the message box of the refusal", [&](const journey::Report& r) {
        for (const journey::ReportLine* top : r.OtherTopWindows()) {
            if (top->Get("class") != "StvScreenMessageBox" || !r.MainWindow() ||
                top->Get("owner") != r.MainWindow()->Get("hwnd"))
                continue;
            for (const journey::ReportLine* child : r.All("child", {{"top", top->Get("hwnd")}}))
                if (child->Get("text") == said)
                    return ProgramOutput().find(said) != std::string::npos;
        }
        return false;
    });
    ASSERT_FALSE(shown.Empty()) << ProgramOutput();
    Screenshot("refused");
    const std::string output = ProgramOutput();
    EXPECT_EQ(output.find("was not written", output.find(said) + said.size()), std::string::npos)
        << "said once\n" << output;
    Key("Return");
    ASSERT_FALSE(WaitForNoDialog().Empty());
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing is written";
    EXPECT_EQ(Quit(false), 0);
}

JOURNEY_ON_BOTH_DESKTOPS(AudioExportJourney);

}  // namespace audio_export_journey
