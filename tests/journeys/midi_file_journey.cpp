// MIDI files in and out as a person uses them: a General MIDI song of our
// own (piano, strings and bass with their programs, drums on channel 10)
// opened with File > Open shows all of its measures on pages, and File >
// Export MIDI File writes it back, read with mido: every voice on its
// channel with its program, the drums on channel 10, every note there.
#include <map>
#include <string>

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
}

JOURNEY_ON_BOTH_DESKTOPS(MidiFileJourney);

}  // namespace midi_file_journey
