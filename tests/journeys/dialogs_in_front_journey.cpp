// Dialogs in front: the tip of the day at start, the print dialog, the open
// dialog and the message box it shows for a file that is not there each
// open owned by the window they belong to, centred over it, stacked above
// the main window on the X server and holding the keyboard — a key typed
// goes to them — with and without a window manager; when they close, the
// keyboard goes back to the window under them. A box at start comes over
// the splash, and the splash over the main window.
#include "journeys/journey.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "screen/screen.h"

namespace dialogs_in_front_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;

class DialogsInFrontJourney : public journey::JourneyOnBothDesktops {
protected:
    // The setting a person leaves ticked in the tip of the day: the tip
    // greets them at every start.
    void ShowTipsAtStart()
    {
        FILE* file = std::fopen((WorkFolder() / "config" / "registry.reg").c_str(), "ab");
        ASSERT_NE(file, nullptr);
        const char text[] = "\n[HKEY_CURRENT_USER\\Software\\Tessitron\\StavioVistel\\StavioVistel\\Tip]\n"
                            "\"StartUp\"=dword:00000000\n";
        ASSERT_EQ(std::fwrite(text, 1, sizeof text - 1, file), sizeof text - 1);
        ASSERT_EQ(std::fclose(file), 0);
    }

    unsigned long XidOf(const ReportLine& top) { return std::strtoul(top.Get("xid").c_str(), nullptr, 10); }

    // Whether the X server shows the window on top of the program's windows
    // (those the report names), so above the main window, and gives it the
    // keyboard.
    bool InFrontOnTheScreen(const Report& report, const ReportLine& window)
    {
        std::vector<unsigned long> ours;
        for (const ReportLine* top : report.All("top"))
            ours.push_back(XidOf(*top));
        std::vector<unsigned long> stacked;
        if (!report.MainWindow() || !StvXStackedClients(display_.c_str(), &stacked))
            return false;
        std::vector<unsigned long> shown;
        for (unsigned long id : stacked)
            if (std::find(ours.begin(), ours.end(), id) != ours.end())
                shown.push_back(id);
        const auto main = std::find(shown.begin(), shown.end(), XidOf(*report.MainWindow()));
        return !shown.empty() && shown.front() == XidOf(window) && main != shown.end() &&
               StvXFocusWindow(display_.c_str()) == XidOf(window);
    }

    // Waits for a window of that title in front of the main window with the
    // keyboard, owned by `owner` (a report "hwnd") and centred over it.
    ReportLine ExpectInFront(const std::string& title, const std::string& ownerHwnd)
    {
        ReportLine shown = WaitForDialog(title);
        EXPECT_FALSE(shown.kind.empty()) << title;
        if (shown.kind.empty())
            return shown;
        const Report report = WaitFor(title + " in front of the main window with the keyboard", [&](const Report& r) {
            const ReportLine* main = r.MainWindow();
            const ReportLine* focus = r.FocusTop();
            return main && focus && focus->Get("hwnd") == shown.Get("hwnd") && InFrontOnTheScreen(r, shown);
        });
        EXPECT_FALSE(report.Empty()) << title;
        EXPECT_EQ(shown.Get("owner"), ownerHwnd) << title;
        const ReportLine* owner = report.First("top", {{"hwnd", ownerHwnd}});
        const ReportLine* now = report.First("top", {{"hwnd", shown.Get("hwnd")}});
        EXPECT_TRUE(owner && now) << title;
        if (owner && now) {
            // A window manager's frame may shift a window by its border and
            // title bar; it stays centred within that.
            const Rect over = owner->Place(), place = now->Place();
            EXPECT_NEAR(place.CentreX(), over.CentreX(), 40) << title;
            EXPECT_NEAR(place.CentreY(), over.CentreY(), 40) << title;
        }
        return shown;
    }

    // Waits until the window (a report top line) has the keyboard again.
    void ExpectKeysBackTo(const std::string& hwnd, const std::string& what)
    {
        EXPECT_FALSE(WaitFor("the keyboard back to " + what, [&](const Report& r) {
            const ReportLine* focus = r.FocusTop();
            const ReportLine* top = r.First("top", {{"hwnd", hwnd}});
            return focus && top && focus->Get("hwnd") == hwnd &&
                   StvXFocusWindow(display_.c_str()) == XidOf(*top);
        }).Empty());
    }
};

TEST_P(DialogsInFrontJourney, TheTipThePrintDialogAndABoxOpenInFrontWithTheKeyboard)
{
    ShowTipsAtStart();
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const journey::Report now = CurrentReport();
    const std::string main = now.MainWindow()->Get("hwnd");

    // The tip of the day, over the score at start: Escape closes it.
    ExpectInFront("Tip of the Day", main);
    Screenshot("tip");
    Key("Escape");
    WaitForNoDialog();
    ExpectKeysBackTo(main, "the main window after the tip");

    // File > Print (Ctrl+P): what is typed goes into its first box.
    Key("ctrl+p");
    const ReportLine print = ExpectInFront("Print", main);
    Type("3");
    EXPECT_FALSE(WaitFor("the typed page in the print dialog", [&](const Report& r) {
        for (const ReportLine* child : r.All("child", {{"top", print.Get("hwnd")}, {"class", "EDIT"}}))
            if (child->Get("text") == "3")
                return true;
        return false;
    }).Empty());
    Screenshot("print");
    Key("Escape");
    WaitForNoDialog();
    ExpectKeysBackTo(main, "the main window after printing");

    // File > Open (Ctrl+O) with a name that is not there: the box that says
    // so comes over the open dialog, Return closes it and the open dialog
    // has the keys again.
    Key("ctrl+o");
    const ReportLine open = ExpectInFront("Open", main);
    Type("nosuchscore.stv");
    Key("Return");
    const Report withBox = WaitFor("the box over the open dialog", [](const Report& r) {
        return r.First("top", {{"class", "StvScreenMessageBox"}}) != nullptr;
    });
    ASSERT_FALSE(withBox.Empty());
    const ReportLine box = *withBox.First("top", {{"class", "StvScreenMessageBox"}});
    EXPECT_NE(box.Get("text").find("Open"), std::string::npos);
    EXPECT_EQ(box.Get("owner"), open.Get("hwnd"));
    if (const ReportLine* over = withBox.First("top", {{"hwnd", open.Get("hwnd")}})) {
        EXPECT_NEAR(box.Place().CentreX(), over->Place().CentreX(), 40);
        EXPECT_NEAR(box.Place().CentreY(), over->Place().CentreY(), 40);
    }
    EXPECT_FALSE(WaitFor("the box in front with the keyboard", [&](const Report& r) {
        return InFrontOnTheScreen(r, box);
    }).Empty());
    Screenshot("box");
    Key("Return");
    ExpectKeysBackTo(open.Get("hwnd"), "the open dialog after the box");
    Key("Escape");
    WaitForNoDialog();
    ExpectKeysBackTo(main, "the main window after the open dialog");
    EXPECT_EQ(CloseMainWindow(), 0) << ProgramOutput();
}

TEST_P(DialogsInFrontJourney, AStartUpErrorBoxShowsInFrontOfTheSplashAndTheMainWindow)
{
    // A person's settings name a MIDI driver that is not installed: the
    // start says so in a box while the splash shows.
    FILE* file = std::fopen((WorkFolder() / "config" / "Vistel.ini").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const char settings[] = "[MIDI]\nMIDIRoot=NOSUCHDRIVER\n";
    ASSERT_EQ(std::fwrite(settings, 1, sizeof settings - 1, file), sizeof settings - 1);
    ASSERT_EQ(std::fclose(file), 0);
    ASSERT_TRUE(StartProgram());
    const journey::Report now = CurrentReport();
    const std::string main = now.MainWindow()->Get("hwnd");
    const Report withBox = WaitFor("the box about the driver, over the splash", [](const Report& r) {
        return r.First("top", {{"class", "StvScreenMessageBox"}}) && r.First("top", {{"text", "About Stavio Vistel"}});
    });
    ASSERT_FALSE(withBox.Empty());
    const ReportLine box = *withBox.First("top", {{"class", "StvScreenMessageBox"}});
    const ReportLine splash = *withBox.First("top", {{"text", "About Stavio Vistel"}});
    EXPECT_EQ(splash.Get("owner"), main);
    // The box on top with the keys, the splash between it and the main
    // window.
    EXPECT_FALSE(WaitFor("the box in front with the keyboard, the splash under it", [&](const Report& r) {
        std::vector<unsigned long> stacked;
        if (!InFrontOnTheScreen(r, box) || !StvXStackedClients(display_.c_str(), &stacked))
            return false;
        const auto at = [&](unsigned long id) { return std::find(stacked.begin(), stacked.end(), id); };
        return at(XidOf(splash)) < at(XidOf(*r.MainWindow())) && at(XidOf(box)) < at(XidOf(splash));
    }).Empty());
    Screenshot("driver-box");
    Key("Return");
    ASSERT_FALSE(WaitFor("the box and the splash gone", [](const Report& r) {
        return !r.First("top", {{"class", "StvScreenMessageBox"}}) && !r.First("top", {{"text", "About Stavio Vistel"}});
    }).Empty());
    // Started without a score, the program offers its start window, in
    // front with the keys too; Escape closes it.
    ExpectInFront("Welcome", main);
    Screenshot("start-window");
    Key("Escape");
    WaitForNoDialog();
    ExpectKeysBackTo(main, "the main window after the start");
    EXPECT_EQ(CloseMainWindow(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(DialogsInFrontJourney);

}  // namespace dialogs_in_front_journey
