// A score does not depend on what the session did before it: a MIDI song
// opened from the command line and saved, then opened again with File >
// Open and saved under another name, gives two files whose records, read
// back through the engine, are the same.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "journeys/journey.h"
#include "support/general_midi_song.h"
#include "velmar/docfile/transport_file_writer.h"
#include "velmar/util/velmarfile.h"

namespace second_open_journey {

namespace fs = std::filesystem;

using journey::Report;
using journey::ReportLine;

constexpr int kMeasures = 8;

// Every record of a saved score as the engine's transport file writes them.
std::string RecordsOf(const fs::path& score, const fs::path& text)
{
    journey::SavedScore saved(score);
    EXPECT_TRUE(saved.Opened()) << score;
    if (!saved.Opened())
        return std::string();
    saved.MakeCurrent();
    VELMARFILE out;
    out.SetPathFrom(text.c_str());
    EXPECT_EQ(out.Open(kFileOpenWrite), 0);
    EXPECT_EQ(WriteTransportFile(out, false, false), 0);
    out.Close();
    std::ifstream in(text, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SecondOpenJourney : public journey::Journey {};

TEST_F(SecondOpenJourney, ASongOpenedTwiceInOneSessionIsSavedWithTheSameRecordsBothTimes)
{
    const fs::path song = WorkFolder() / "general-midi-song.mid";
    general_midi_song::WriteSong(song.string(), kMeasures);
    ASSERT_TRUE(StartProgram({song.string()}));
    const Report first = WaitFor("the song's music in the view", [](const Report& r) {
        return r.First("view") && r.First("cell");
    });
    ASSERT_FALSE(first.Empty()) << ProgramOutput();
    const std::string firstFrame = first.First("view")->Get("frame");
    const fs::path firstSaved = WorkFolder() / "first-open.stv";
    ASSERT_TRUE(SaveAs(firstSaved)) << ProgramOutput();

    Key("ctrl+o");
    ASSERT_FALSE(WaitForDialog("Open").kind.empty());
    Type(song.string());
    Key("Return");
    const Report second = WaitFor("the song opened again in a window of its own", [&](const Report& r) {
        const ReportLine* view = r.First("view");
        return view && view->Get("frame") != firstFrame && r.First("cell") && r.OtherTopWindows().empty();
    });
    ASSERT_FALSE(second.Empty()) << ProgramOutput();
    const fs::path secondSaved = WorkFolder() / "second-open.stv";
    ASSERT_TRUE(SaveAs(secondSaved)) << ProgramOutput();
    Screenshot("both-saved");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    const std::string firstRecords = RecordsOf(firstSaved, WorkFolder() / "first-open.txt");
    const std::string secondRecords = RecordsOf(secondSaved, WorkFolder() / "second-open.txt");
    ASSERT_NE(firstRecords.find("^FN("), std::string::npos) << "the records were written";
    EXPECT_EQ(firstRecords, secondRecords);
}

}  // namespace second_open_journey
