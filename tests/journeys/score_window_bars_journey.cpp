// A score window's bars: the page bar along its bottom, the vertical bar
// along its right side (and the measure bar in scroll view) lie inside the
// score window around its view, not as windows of their own; two scores
// opened and one closed leave no window on the screen besides the main
// window, with and without a window manager. The page bar's buttons tell in
// the status bar what they do while the pointer rests on them, and the
// current tool's prompt comes back when it leaves them.
#include "journeys/journey.h"

#include <string>
#include <vector>

namespace score_window_bars_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;

constexpr int kMeasureBar = 201;
constexpr int kVerticalBar = 202;
constexpr int kPageBar = 203;
constexpr int kStatusBar = 59393;
constexpr int kHandGrabberTool = 33060;
constexpr int kClefTool = 33004;
// The page bar's page box, its first, previous, next and last page buttons
// and its second layer button.
constexpr int kPageBox = 1005;
constexpr int kFirstPageButton = 120;
constexpr int kNextPageButton = 1017;
constexpr int kLastPageButton = 1018;
constexpr int kLayer2Button = 10634;

class ScoreWindowBarsJourney : public journey::JourneyOnBothDesktops {
protected:
    // The score windows: the frames inside the main window's document area.
    static std::vector<const ReportLine*> ScoreWindows(const Report& r)
    {
        const ReportLine* area = r.First("child", {{"class", "MDIClient"}});
        return area ? r.All("child", {{"parent", area->Get("hwnd")}}) : std::vector<const ReportLine*>{};
    }

    static bool Inside(const Rect& inner, const Rect& outer)
    {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }

    // Each score window (or only `onlyFrame`) holds its bars: the one along
    // the bottom (`bottomBar`) across its width, the vertical bar at its
    // right, both inside it, and its view above and left of them.
    void ExpectBarsInside(const Report& r, int bottomBar, const std::string& onlyFrame = "")
    {
        const std::vector<const ReportLine*> windows = ScoreWindows(r);
        ASSERT_FALSE(windows.empty());
        for (const ReportLine* window : windows) {
            const std::string frame = window->Get("hwnd");
            if (!onlyFrame.empty() && frame != onlyFrame)
                continue;
            const Rect place = window->Place();
            const ReportLine* bottom = r.First("child", {{"parent", frame}, {"id", std::to_string(bottomBar)}});
            const ReportLine* side = r.First("child", {{"parent", frame}, {"id", std::to_string(kVerticalBar)}});
            const ReportLine* view = r.First("child", {{"parent", frame}, {"class", "AfxFrameOrView"}});
            ASSERT_TRUE(bottom && side && view) << "score window " << frame;
            const Rect b = bottom->Place(), s = side->Place(), v = view->Place();
            EXPECT_TRUE(Inside(b, place) && Inside(s, place)) << "score window " << frame;
            EXPECT_EQ(b.bottom, place.bottom);
            EXPECT_EQ(b.left, place.left);
            EXPECT_EQ(b.right, place.right);
            EXPECT_EQ(s.right, place.right);
            EXPECT_LE(s.bottom, b.top);
            EXPECT_LE(v.bottom, b.top);
            EXPECT_LE(v.right, s.left);
            EXPECT_GT(v.Width(), 0);
            EXPECT_GT(v.Height(), 0);
        }
    }

    // Nothing of the program shows on the screen but its main window: no
    // other top-level window in the report, and no other viewable X window
    // of the program's class.
    void ExpectOnlyTheMainWindow()
    {
        const Report r = WaitForNoDialog();
        ASSERT_FALSE(r.Empty());
        const std::vector<std::string> shown = Xdotool({"search", "--onlyvisible", "--class", "StavioVistel"});
        EXPECT_EQ(shown, std::vector<std::string>{r.MainWindow()->Get("xid")});
    }
};

TEST_P(ScoreWindowBarsJourney, TwoScoresOpenedAndOneClosedLeaveNoWindowBehind)
{
    const auto first = CopyOfSampleScore("first.stv");
    const auto second = CopyOfSampleScore("second.stv");
    ASSERT_TRUE(StartProgram({first.string()}));
    ExpectBarsInside(CurrentReport(), kPageBar);
    ExpectOnlyTheMainWindow();

    // The second score through File > Open (Ctrl+O).
    Key("ctrl+o");
    ASSERT_FALSE(WaitForDialog("Open").kind.empty());
    Type(second.string());
    Key("Return");
    const Report two = WaitFor("two score windows", [](const Report& r) {
        return ScoreWindows(r).size() == 2 && r.OtherTopWindows().empty() && r.First("cell");
    });
    ASSERT_FALSE(two.Empty());
    ExpectBarsInside(two, kPageBar);
    ExpectOnlyTheMainWindow();
    Screenshot("two-scores");

    // Scroll view (Ctrl+E): the measure bar takes the page bar's place.
    Key("ctrl+e");
    const Report scrolled = WaitFor("scroll view", [](const Report& r) {
        const ReportLine* view = r.First("view");
        return view && view->Int("mode", -1) == 1 && r.First("child", {{"id", std::to_string(kMeasureBar)}});
    });
    ASSERT_FALSE(scrolled.Empty());
    ExpectBarsInside(scrolled, kMeasureBar, scrolled.First("view")->Get("frame"));

    // File > Close: the closed score's window goes with all its bars.
    Menu({"File", "Close"});
    const Report one = WaitFor("one score window", [](const Report& r) { return ScoreWindows(r).size() == 1; });
    ASSERT_FALSE(one.Empty());
    ExpectOnlyTheMainWindow();
    ExpectBarsInside(CurrentReport(), kPageBar);
    Screenshot("one-score");
    EXPECT_EQ(CloseMainWindow(), 0) << ProgramOutput();
}

TEST_P(ScoreWindowBarsJourney, ThePageBarsButtonsPromptInTheStatusBarAndLeavingThemBringsTheToolsPromptBack)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const auto statusText = [](const Report& r) {
        const ReportLine* status = r.First("child", {{"id", std::to_string(kStatusBar)}});
        return status ? status->Get("text") : std::string("(no status bar)");
    };
    const auto restOn = [&](int control, const std::string& expected) {
        const Report r = CurrentReport();
        const ReportLine* bar = r.First("child", {{"id", std::to_string(kPageBar)}});
        ASSERT_NE(bar, nullptr);
        const ReportLine* item = nullptr;
        for (const ReportLine* candidate : r.All("child", {{"id", std::to_string(control)}})) {
            const Rect place = candidate->Place();
            if (place.top >= bar->Place().top && place.bottom <= bar->Place().bottom)
                item = candidate;
        }
        ASSERT_NE(item, nullptr) << "the page bar's control " << control;
        MoveTo(r.MainWindow()->Get("hwnd"), item->Place().CentreX(), item->Place().CentreY());
        const Report shown = WaitFor("\"" + expected + "\" over control " + std::to_string(control),
                                     [&](const Report& now) { return statusText(now) == expected; });
        EXPECT_EQ(statusText(shown), expected) << "over control " << control;
    };
    const auto restOnThePage = [&](const std::string& expected) {
        const Report r = CurrentReport();
        const ReportLine* view = r.First("child", {{"class", "AfxFrameOrView"}});
        ASSERT_NE(view, nullptr);
        MoveTo(r.MainWindow()->Get("hwnd"), view->Place().CentreX(), view->Place().CentreY());
        const Report shown =
            WaitFor("the tool's prompt back", [&](const Report& now) { return statusText(now) == expected; });
        EXPECT_EQ(statusText(shown), expected);
    };
    const std::string grabber = "Drag the page in the window";
    ChooseTool("Hand Grabber", kHandGrabberTool);
    restOnThePage(grabber);
    restOn(kNextPageButton, "Show the page after this one");
    Screenshot("pointer-on-next-page");
    // From one button straight onto the next, and onto a layer button.
    restOn(kLastPageButton, "Show the last page of the score");
    restOn(kLayer2Button, "Enter and edit the music of layer 2");
    restOnThePage(grabber);
    Screenshot("pointer-back-on-the-page");
    // The page box has no prompt of its own: the tool's stays.
    restOn(kFirstPageButton, "Show the first page of the score");
    restOn(kPageBox, grabber);
    // Another tool: its own prompt is the one that comes back.
    ChooseTool("Clef", kClefTool);
    restOnThePage("Click a measure to change its clef");
    restOn(kNextPageButton, "Show the page after this one");
    restOnThePage("Click a measure to change its clef");
    EXPECT_EQ(CloseMainWindow(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(ScoreWindowBarsJourney);

}  // namespace score_window_bars_journey
