// MIDI files in and out as a person uses them: a General MIDI song of our
// own (piano, strings and bass with their programs, drums on channel 10)
// opened with File > Open shows all of its measures on pages, and File >
// Export MIDI File writes it back, read with mido: every voice on its
// channel with its program, the drums on channel 10 with their keys, every
// note there; the sample score's export from the File menu is the file
// --export-midi writes. Printed, the drums stand on a percussion staff.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "support/general_midi_song.h"
#include "support/mido_reading.h"

namespace midi_file_journey {

namespace fs = std::filesystem;

using journey::Report;
using journey::ReportLine;

constexpr int kMeasures = 48;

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
    const fs::path song = WorkFolder() / "general-midi-song.mid";
    const general_midi_song::Song written = general_midi_song::WriteSong(song.string(), kMeasures);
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

    const fs::path exported = WorkFolder() / "general-midi-song-back.mid";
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
    std::map<int, int> notes;
    for (const general_midi_song::SongNote& note : written.notes)
        ++notes[note.channel];
    for (const auto& [channel, count] : notes)
        EXPECT_EQ(back.notesByChannel[channel], count) << "channel " << channel + 1 << "\n" << back.text;
    EXPECT_GT(back.notesByChannel[9], 0) << "the drums on channel 10";
    for (const auto& [channel, program] : written.programs) {
        int exported = -1;
        for (const MidoReading::Program& change : back.programs)
            if (change.channel == channel)
                exported = change.program;
        EXPECT_EQ(exported, program) << "channel " << channel + 1 << "\n" << back.text;
    }
    // The drum staff plays its hits on channel 10 with the keys they came with.
    std::map<int, int> drumKeys, drumKeysBack;
    for (const general_midi_song::SongNote& note : written.notes)
        drumKeys[note.key] += note.channel == 9 ? 1 : 0;
    for (const MidoReading::Pitch& pitch : back.pitches)
        drumKeysBack[pitch.key] += pitch.channel == 9 ? 1 : 0;
    for (const auto& [key, count] : drumKeys)
        EXPECT_EQ(drumKeysBack[key], count) << "key " << key << " on channel 10";
}

// The sample score exported from the File menu and from a terminal
// (--export-midi) gives the same file: the score's notes, a track a staff,
// and no synthesiser set-up (the parameter-number controllers 98 to 101)
// that another program would read as its own.
TEST_P(MidiFileJourney, TheFileMenuAndTheCommandLineExportTheSameFile)
{
    if (!MidoAvailable())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const fs::path fromMenu = WorkFolder() / "from-menu.mid";
    Menu({"File", "Export MIDI File..."});
    ASSERT_FALSE(WaitForDialog("Save").kind.empty());
    Type(fromMenu.string());
    Key("Return");
    ASSERT_FALSE(WaitFor("the exported file", [&](const Report& r) {
        return fs::exists(fromMenu) && r.OtherTopWindows().empty();
    }).Empty()) << ProgramOutput();
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    const fs::path fromTerminal = WorkFolder() / "from-terminal.mid";
    const std::string command = "cd '" + WorkFolder().string() + "' && STV_HEADLESS=1 STV_CONFIG_HOME='" +
                                (WorkFolder() / "terminal-config").string() + "' XDG_RUNTIME_DIR='" +
                                WorkFolder().string() + "' '" + ProgramPath().string() + "' --export-midi '" +
                                fromTerminal.string() + "' '" + score.string() + "' > terminal-export.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::string menuListing = MidoListing(fromMenu.string());
    const std::string terminalListing = MidoListing(fromTerminal.string());
    ASSERT_NE(menuListing.find("note_on"), std::string::npos) << menuListing;
    EXPECT_EQ(menuListing, terminalListing);
    for (const fs::path& file : {fromMenu, fromTerminal}) {
        const MidoReading back = ReadWithMido(file.string(), 1 << 30);
        int tracks = 0;
        for (const auto& [track, velocities] : back.velocities)
            tracks += velocities.empty() ? 0 : 1;
        EXPECT_EQ(tracks, 2) << file.filename() << ": a track of notes for each staff\n" << back.text;
        for (const MidoReading::Control& control : back.controls)
            EXPECT_TRUE(control.control < 98 || control.control > 101)
                << file.filename() << ": controller " << control.control << " on channel " << control.channel + 1;
    }
}

// A MIDI file of a tempo, a meter, a sound and a volume but no note, opened
// as a score and exported again from the File menu: a message box over the
// main window names the file as the user typed it and says why, and no
// file is written.
TEST_P(MidiFileJourney, TheExportOfAScoreWithoutANoteNamesTheFileAsTypedAndWritesNothing)
{
    const fs::path silent = WorkFolder() / "silent.mid";
    journey::WriteSilentMidiFile(silent);
    ASSERT_TRUE(StartProgram({silent.string()}));
    const fs::path folder = WorkFolder() / "exports";
    fs::create_directories(folder);
    const fs::path out = folder / "again.mid";
    Menu({"File", "Export MIDI File..."});
    ASSERT_FALSE(WaitForDialog("Save").kind.empty());
    Type(out.string());
    Key("Return");
    const std::string said = "The MIDI file " + out.string() + " was not written: the score has no note that plays";
    const Report shown = WaitFor("the message box of the refusal", [&](const Report& r) {
        for (const ReportLine* top : r.OtherTopWindows()) {
            if (top->Get("class") != "StvScreenMessageBox")
                continue;
            for (const ReportLine* child : r.All("child", {{"top", top->Get("hwnd")}}))
                if (child->Get("text").rfind(said, 0) == 0)
                    return true;
        }
        return false;
    });
    ASSERT_FALSE(shown.Empty()) << ProgramOutput();
    Screenshot("refused");
    Key("Return");
    ASSERT_FALSE(WaitForNoDialog().Empty());
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing is written";
    EXPECT_EQ(ExitWithoutSaving(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(MidiFileJourney);

class DrumStaffJourney : public journey::Journey {};

// The song printed from a terminal (-p): its drums stand on a percussion
// staff, each system opening it with the percussion clef, the hi-hat with
// x heads, and nothing of the drums needs an accidental (the song's pitched
// parts have none either).
TEST_F(DrumStaffJourney, TheDrumsOfASongArePrintedOnAPercussionStaffWithXHeads)
{
    constexpr int kPercussionClef = 214, kXHead = 192, kTrebleClef = 38, kBassClef = 63;
    const fs::path song = WorkFolder() / "general-midi-song.mid";
    general_midi_song::WriteSong(song.string(), kMeasures);
    const fs::path pdf = PrintHeadless(song);
    ASSERT_FALSE(pdf.empty()) << ProgramOutput();
    std::map<int, int> glyphs;
    for (const journey::PrintedGlyph& glyph : journey::PrintedMusicGlyphs(pdf))
        ++glyphs[glyph.code];
    EXPECT_GT(glyphs[kPercussionClef], 0) << "the percussion clef";
    // One percussion clef a system, beside the pitched staves' clefs.
    EXPECT_EQ(glyphs[kPercussionClef] * 3, glyphs[kTrebleClef] + glyphs[kBassClef]);
    EXPECT_GT(glyphs[kXHead], 4 * kMeasures) << "the hi-hat's eighths with x heads";
    for (const int accidental : {35, 97, 65, 98, 78, 110})
        EXPECT_EQ(glyphs[accidental], 0) << "accidental " << accidental;
}

}  // namespace midi_file_journey
