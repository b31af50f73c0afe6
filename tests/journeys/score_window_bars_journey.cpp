// A score window's bars: the page bar along its bottom, the vertical bar
// along its right side (and the measure bar in scroll view) lie inside the
// score window around its view, not as windows of their own; two scores
// opened and one closed leave no window on the screen besides the main
// window, with and without a window manager.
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

JOURNEY_ON_BOTH_DESKTOPS(ScoreWindowBarsJourney);

}  // namespace score_window_bars_journey
