// The welcome window a start without a score greets with, as a person sees
// it: its "New Document" and "Exercises" buttons show their captions, drawn
// in the middle of the button, not a strip of note values running from edge
// to edge; Escape closes the window and the program ends without a question.
#include <cstdlib>
#include <chrono>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "screen/screen.h"
#include "support/page_ink.h"

namespace welcome_window_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

class WelcomeWindowJourney : public journey::JourneyOnBothDesktops {};

TEST_P(WelcomeWindowJourney, NewDocumentAndExercisesShowTheirCaptions)
{
    ASSERT_TRUE(StartProgram());
    const ReportLine welcome = WaitForDialog("Welcome");
    ASSERT_FALSE(welcome.kind.empty());
    const std::string hwnd = welcome.Get("hwnd");
    WaitFor("the welcome window's buttons", [&](const Report& r) {
        return r.First("child", {{"top", hwnd}, {"text", "New Document"}}) &&
               r.First("child", {{"top", hwnd}, {"text", "Exercises"}});
    });
    const char* const captions[] = {"New Document", "Exercises"};
    // Dark pixels near each button face's ends and in its middle: waited for
    // until each face shows ink in its middle only (the window may show a
    // moment before it paints its buttons, and a window manager may still
    // move it), else the last counts are reported.
    struct Ink {
        int outer = 0;
        int middle = 0;
    };
    Ink ink[2];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool painted = false;
    while (!painted && std::chrono::steady_clock::now() < deadline) {
        const Report now = CurrentReport();
        const ReportLine* top = now.First("top", {{"hwnd", hwnd}});
        ASSERT_NE(top, nullptr) << "the welcome window went";
        StvScreenImage screen;
        ASSERT_TRUE(StvCaptureXWindow(display_.c_str(), 0, &screen));
        painted = true;
        for (int i = 0; i < 2; ++i) {
            const ReportLine* button = now.First("child", {{"top", hwnd}, {"text", captions[i]}});
            ASSERT_NE(button, nullptr) << captions[i];
            // The button's face on the screen, inside its border.
            const Rect place = button->Place();
            const Rect face{top->Place().left + place.left + 4, top->Place().top + place.top + 4,
                            top->Place().left + place.right - 4, top->Place().top + place.bottom - 4};
            ASSERT_TRUE(face.left < face.right && face.top < face.bottom && face.right <= screen.width &&
                        face.bottom <= screen.height);
            const int fifth = (face.right - face.left) / 5;
            ink[i] = {};
            for (int y = face.top; y < face.bottom; ++y)
                for (int x = face.left; x < face.right; ++x) {
                    if (PageGrey(screen.At(x, y)) >= 128)
                        continue;
                    if (x < face.left + fifth || x >= face.right - fifth)
                        ++ink[i].outer;
                    else
                        ++ink[i].middle;
                }
            painted = painted && ink[i].outer == 0 && ink[i].middle > 0;
        }
    }
    Screenshot("welcome");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(ink[i].outer, 0) << "nothing is drawn near the button's ends";
        EXPECT_GT(ink[i].middle, 0) << "the caption is drawn in its middle";
    }
    Key("Escape");
    WaitForNoDialog();
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// "Templates" asks for a template in the file dialog and opens the chosen
// one as a new, untitled score with the template's music; the window shows
// no button for what the program does not do (scanned pages, tutorials).
TEST_P(WelcomeWindowJourney, TemplatesOpensTheChosenTemplateAsANewUntitledScore)
{
    const fs::path score = CopyOfSampleScore("waltz template.stv");
    ASSERT_TRUE(StartProgram());
    const ReportLine welcome = WaitForDialog("Welcome");
    ASSERT_FALSE(welcome.kind.empty());
    const std::string hwnd = welcome.Get("hwnd");
    const Report shown = WaitFor("the Templates button", [&](const Report& r) {
        return r.First("child", {{"top", hwnd}, {"text", "Templates"}}) != nullptr;
    });
    EXPECT_EQ(shown.First("child", {{"top", hwnd}, {"text", "Scanned Page"}}), nullptr);
    EXPECT_EQ(shown.First("child", {{"top", hwnd}, {"text", "Tutorials"}}), nullptr);
    const Rect button = shown.First("child", {{"top", hwnd}, {"text", "Templates"}})->Place();
    ClickAt(hwnd, button.CentreX(), button.CentreY());
    const ReportLine chooser = WaitForDialog("New Document from Template");
    ASSERT_FALSE(chooser.kind.empty()) << "the click asks for a template";
    Type(score.string());
    Key("Return");
    const Report opened = WaitFor("the template opened as a new score", [](const Report& r) {
        const ReportLine* main = r.MainWindow();
        return main && main->Get("text").find("Untitled") != std::string::npos && !r.Entries(1, 1).empty();
    });
    ASSERT_FALSE(opened.Empty());
    EXPECT_EQ(opened.MainWindow()->Get("text").find("waltz template"), std::string::npos)
        << "the template itself is not the document";
    Screenshot("from the template");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

// "New Document" on a first start (no default file has been made) opens a
// new untitled score of one staff, the one File > New makes: it said that
// the default file "C:\AppData\...\Cambrel Font Default.STM" could not be
// found, and made nothing.
TEST_P(WelcomeWindowJourney, NewDocumentOnAFirstStartOpensANewUntitledScore)
{
    ASSERT_TRUE(StartProgram());
    const ReportLine welcome = WaitForDialog("Welcome");
    ASSERT_FALSE(welcome.kind.empty());
    const std::string hwnd = welcome.Get("hwnd");
    const Report shown = WaitFor("the New Document button", [&](const Report& r) {
        return r.First("child", {{"top", hwnd}, {"text", "New Document"}}) != nullptr;
    });
    const Rect button = shown.First("child", {{"top", hwnd}, {"text", "New Document"}})->Place();
    ClickAt(hwnd, button.CentreX(), button.CentreY());
    const Report opened = WaitFor("a new untitled score, drawn", [](const Report& r) {
        const ReportLine* main = r.MainWindow();
        const ReportLine* view = r.First("view");
        return main && main->Get("text").find("Untitled") != std::string::npos && view &&
               std::atoi(view->Get("paints").c_str()) > 0;
    });
    ASSERT_FALSE(opened.Empty());
    EXPECT_EQ(ProgramOutput().find("could not be found"), std::string::npos) << ProgramOutput();
    // Its staff on the screen: five lines across the page, and the clef.
    const int ink = journey::ScreenInk(ReadPngPage(Screenshot("new document").string()),
                                       opened.MainWindow()->Place(), opened.First("view")->Place());
    EXPECT_GT(ink, 2000) << "the new score's staff is drawn";
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(WelcomeWindowJourney);

}  // namespace welcome_window_journey
