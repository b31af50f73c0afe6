// A fresh build's first start on the sample score: the MIDI driver, the audio
// library and both plug-ins the program loads are there, so no message box
// comes up while it starts, with or without a window manager; the only
// window is the main window with the score, and the terminal hears what was
// opened; its Plug-ins menu names the plug-ins it loaded.
#include "journeys/journey.h"

namespace first_start_journey {

using journey::Report;
using journey::ReportLine;

class FirstStartJourney : public journey::JourneyOnBothDesktops {};

TEST_P(FirstStartJourney, TheSampleScoreStartsWithoutAnErrorBoxAndOnlyItsMainWindowShows)
{
    const auto score = CopyOfSampleScore();
    // A box while the libraries load would stop the start before the main
    // window shows its score: this wait would fail, with a screenshot.
    ASSERT_TRUE(StartProgram({score.string()}));
    // The document was opened after the driver and the plug-ins were loaded;
    // the terminal hears of it.
    const Report settled = WaitFor("the terminal told of the score", [this](const Report&) {
        return ProgramOutput().find("sample.stv: opened \"Little Dance\"") != std::string::npos;
    });
    const std::string said = ProgramOutput();
    for (const ReportLine* other : settled.OtherTopWindows())
        ADD_FAILURE() << "a window besides the main window: \"" << other->Get("text") << "\" (class "
                      << other->Get("class") << ")";
    ASSERT_NE(settled.MainWindow(), nullptr);
    EXPECT_EQ(said.find("could not be"), std::string::npos) << said;
    EXPECT_EQ(said.find(".dll"), std::string::npos) << said;
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    Screenshot("started");

    // The Plug-ins menu names the two plug-ins built with the program.
    const ReportLine* plugIns = nullptr;
    for (const ReportLine* title : settled.All("menubar"))
        if (journey::PlainMenuText(title->Get("text")) == "Plug-ins")
            plugIns = title;
    ASSERT_NE(plugIns, nullptr);
    const journey::Rect place = plugIns->Place();
    ClickAt(settled.MainWindow()->Get("hwnd"), place.CentreX(), place.CentreY());
    const Report opened = WaitFor("the Plug-ins menu naming the built plug-ins", [](const Report& r) {
        return r.MenuItem({"Plug-ins", "Kinetica: playback interpretation (built in)"}) &&
               r.MenuItem({"Plug-ins", "Notexio: MusicXML import and export (built in)"});
    });
    ASSERT_FALSE(opened.Empty());
    EXPECT_EQ(opened.MenuItem({"Plug-ins", "(No Plug-ins)"}), nullptr);
    Screenshot("plug-ins-menu");
    Key("Escape");
}

JOURNEY_ON_BOTH_DESKTOPS(FirstStartJourney);

}  // namespace first_start_journey
