// Page view moves as a person moves it: at twice the size the sample score's
// second system is out of sight, and the wheel, Page Down, the arrow keys
// and the vertical bar's arrows, track and thumb bring it in, as the
// program's report of the view's scroll position and a screenshot show; on a
// score of two pages the page bar's buttons go to the first, previous, next
// and last page, and its box says which.
#include "journeys/journey.h"

namespace page_view_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;

// One notch of the wheel moves a tenth of its 120; a line is half an inch
// at the screen's 96 pixels an inch.
constexpr int kWheelNotch = 12;
constexpr int kLineStep = 48;
// The vertical bar's scroll bar and the page bar's buttons.
constexpr int kVerticalScrollBar = 1015;
constexpr int kFirstPageButton = 120;
constexpr int kPreviousPageButton = 1016;
constexpr int kNextPageButton = 1017;
constexpr int kLastPageButton = 1018;
constexpr int kPageBox = 1005;

class PageViewJourney : public journey::JourneyOnBothDesktops {
protected:
    static int ViewField(const Report& report, const std::string& field)
    {
        const ReportLine* view = report.First("view");
        return view ? view->Int(field, -1) : -1;
    }
    // Waits until the view's vertical position is `position`.
    Report WaitForPosition(const std::string& what, int position)
    {
        return WaitFor(what + " (vscroll " + std::to_string(position) + ")",
                       [&](const Report& r) { return ViewField(r, "vscroll") == position; });
    }
    // Waits until the view's vertical position has left `position`.
    Report WaitForMoveFrom(const std::string& what, int position)
    {
        return WaitFor(what, [&](const Report& r) {
            const int now = ViewField(r, "vscroll");
            return now >= 0 && now != position;
        });
    }
    // Where measure 5 (the second system's first) stands at 100 %: the top
    // line of its upper staff and the bottom line of its lower one, in the
    // main window.
    struct SecondSystem {
        int viewTop = 0;
        int top = 0;
        int bottom = 0;
    };
    static SecondSystem SecondSystemAt100(const Report& report)
    {
        SecondSystem found;
        Rect upper, lower;
        const ReportLine* view = report.First("view");
        if (view && report.CellPlace(1, 5, &upper) && report.CellPlace(2, 5, &lower)) {
            found.viewTop = view->Place().top;
            found.top = upper.top;
            found.bottom = lower.bottom;
        }
        return found;
    }
    // At 200 % everything below the view's top edge lies twice as far down
    // (the desk's margin too), less the view's vertical scroll position: the
    // second system lies whole on the view.
    static bool SecondSystemInSight(const Report& report, const SecondSystem& at100)
    {
        const ReportLine* view = report.First("view");
        const int scrolled = ViewField(report, "vscroll");
        if (!view || scrolled < 0 || at100.bottom <= at100.top)
            return false;
        const Rect shown = view->Place();
        const int top = at100.viewTop + 2 * (at100.top - at100.viewTop) - scrolled;
        const int bottom = at100.viewTop + 2 * (at100.bottom - at100.viewTop) - scrolled;
        return top >= shown.top && bottom <= shown.bottom;
    }
    // A child window by its control id (the first shown).
    static const ReportLine* Control(const Report& report, int id)
    {
        return report.First("child", {{"id", std::to_string(id)}});
    }
    // The report once the main window stands where the X server shows it:
    // a window manager places and sizes it after it is shown, and a click
    // counts from where it is now.
    Report WaitForPlacedMainWindow()
    {
        return WaitFor("the main window placed", [this](const Report& r) { return MainWindowPlaced(r); });
    }
};

TEST_P(PageViewJourney, AtTwiceTheSizeTheWheelPageDownTheKeysAndTheBarReachTheSecondSystem)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    WaitForPlacedMainWindow();
    Report report = WaitFor("the score's view with the keyboard", [](const Report& r) {
        const ReportLine* view = r.First("view");
        const ReportLine* focus = r.First("focus");
        return view && focus && focus->Get("hwnd") == view->Get("hwnd");
    });
    ASSERT_NE(report.MainWindow(), nullptr);
    const std::string main = report.MainWindow()->Get("hwnd");
    const SecondSystem second = SecondSystemAt100(report);
    ASSERT_GT(second.bottom, second.top) << "measure 5 on the view at 100 %";
    const auto inSight = [&second](const Report& r) { return SecondSystemInSight(r, second); };

    Key("ctrl+2");
    report = WaitFor("twice the size", [](const Report& r) {
        const ReportLine* view = r.First("view");
        return view && view->Get("zoom") == "200";
    });
    EXPECT_EQ(ViewField(report, "mode"), 0) << "page view";
    EXPECT_EQ(ViewField(report, "vscroll"), 0);
    EXPECT_FALSE(inSight(report)) << "at 200 % the second system is below the window";
    const Rect view = report.First("view")->Place();
    const ReportLine* bar = Control(report, kVerticalScrollBar);
    ASSERT_NE(bar, nullptr) << "the vertical bar's scroll bar";
    const Rect scroll = bar->Place();
    EXPECT_GE(scroll.left, view.right) << "along the view's right edge";
    Screenshot("at-200-percent");

    // The wheel over the music: five notches down, three back up (the
    // grand staff's second system then stands whole in the window after
    // Page Down).
    ClickAt(main, view.CentreX(), view.CentreY(), 5);
    Xdotool({"click", "--repeat", "4", "--delay", "50", "5"});
    report = WaitForPosition("five wheel notches down", 5 * kWheelNotch);
    Xdotool({"click", "--repeat", "3", "--delay", "50", "4"});
    report = WaitForPosition("three notches back up", 2 * kWheelNotch);

    // Page Down: the bar's height less half an inch.
    const int beforePage = ViewField(report, "vscroll");
    Key("Next");
    report = WaitForPosition("Page Down", beforePage + scroll.Height() - kLineStep);
    EXPECT_TRUE(inSight(report)) << "a screen down shows the second system";
    Screenshot("page-down");
    Key("Prior");
    report = WaitForPosition("Page Up", beforePage);

    // The arrow keys a line at a time.
    Key("Down");
    report = WaitForPosition("a line down", beforePage + kLineStep);
    Key("Up");
    report = WaitForPosition("a line up", beforePage);

    // The bar: its down arrow a line, its track below the thumb a screen.
    ClickAt(main, scroll.CentreX(), scroll.bottom - scroll.Width() / 2);
    report = WaitForPosition("the bar's down arrow", beforePage + kLineStep);
    ClickAt(main, scroll.CentreX(), scroll.bottom - scroll.Width() - 4);
    report = WaitForMoveFrom("the bar's track below its thumb", beforePage + kLineStep);
    EXPECT_EQ(ViewField(report, "vscroll"), beforePage + kLineStep + scroll.Height() - kLineStep);
    ClickAt(main, scroll.CentreX(), scroll.top + scroll.Width() / 2);
    report = WaitForPosition("the bar's up arrow", beforePage + scroll.Height() - kLineStep);
    EXPECT_TRUE(inSight(report)) << "a screen down less a line, as Page Down showed it";

    // Two screens up: the top of the page, the thumb at the top of its
    // track. Dragged a quarter of the track down it shows the second system
    // (each step of the drag only further down); dragged on to the track's
    // end it shows the page's end, the systems above.
    Key("Prior");
    Key("Prior");
    report = WaitForPosition("the top of the page", 0);
    const int thumbTop = scroll.top + scroll.Width() + 3;
    const int track = scroll.Height() - 2 * scroll.Width();
    const std::string xid = report.MainWindow()->Get("xid");
    ASSERT_FALSE(xid.empty());
    const std::string x = std::to_string(scroll.CentreX());
    Xdotool({"mousemove", "--window", xid, x, std::to_string(thumbTop), "mousedown", "1", "mousemove", "--window",
             xid, x, std::to_string(thumbTop + track / 8), "mousemove", "--window", xid, x,
             std::to_string(thumbTop + track / 4), "mouseup", "1"});
    report = WaitFor("the thumb dragged a quarter down, the second system in sight", [&](const Report& r) {
        return ViewField(r, "vscroll") > 0 && inSight(r);
    });
    const int quarter = ViewField(report, "vscroll");
    Screenshot("thumb-dragged");
    Xdotool({"mousedown", "1", "mousemove", "--window", xid, x, std::to_string(scroll.bottom), "mouseup", "1"});
    report = WaitFor("the thumb dragged to the end, the page's end in sight", [&](const Report& r) {
        return ViewField(r, "vscroll") > quarter && !inSight(r);
    });
    Screenshot("thumb-at-the-end");
    EXPECT_EQ(CloseMainWindow(), 0) << ProgramOutput();
}

TEST_P(PageViewJourney, ThePageButtonsGoToTheirPagesAndTheBoxSaysWhich)
{
    // The waltz played through three times: a score of two pages, written by
    // the program's own writer as the sample score is.
    const auto score = WorkFolder() / "two-pages.stv";
    stvtest::SpawnedProgram writer = stvtest::SpawnProgram(
        (ProgramPath().parent_path() / "sample_score_writer").string(),
        {(SourceFolder() / "fonts" / "annotations" / "Cambrel.fan").string(), score.string(), "3"},
        stvtest::EnvironmentWithout({"DISPLAY="}), ProgramPath().parent_path());
    ASSERT_GT(writer.pid, 0);
    ASSERT_EQ(stvtest::WaitForExit(writer.pid, kWaitMs), 0);
    stvtest::EndSpawnedProgram(writer);

    ASSERT_TRUE(StartProgram({score.string()}));
    WaitForPlacedMainWindow();
    Report report = WaitFor("two pages, page 1 shown", [](const Report& r) {
        return ViewField(r, "pages") == 2 && ViewField(r, "page") == 1;
    });
    const auto pageShown = [](int page) {
        return [page](const Report& r) {
            const ReportLine* box = r.First("child", {{"id", std::to_string(kPageBox)}});
            // The view draws the page: its cells are of that page.
            const auto cells = r.All("cell");
            const bool drawn = !cells.empty() && cells.front()->Int("page") == page;
            return ViewField(r, "page") == page && box && box->Get("text") == std::to_string(page) && drawn;
        };
    };
    struct Step {
        int button;
        int page;
        const char* name;
    };
    for (const Step& step : {Step{kNextPageButton, 2, "next"}, Step{kFirstPageButton, 1, "first"},
                             Step{kLastPageButton, 2, "last"}, Step{kPreviousPageButton, 1, "previous"}}) {
        SCOPED_TRACE(step.name);
        report = CurrentReport();
        const ReportLine* button = Control(report, step.button);
        ASSERT_NE(button, nullptr);
        ClickAt(report.MainWindow()->Get("hwnd"), button->Place().CentreX(), button->Place().CentreY());
        report = WaitFor(std::string("the ") + step.name + " page", pageShown(step.page));
        if (step.button == kNextPageButton)
            Screenshot("page-2");
    }
    EXPECT_EQ(CloseMainWindow(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(PageViewJourney);

}  // namespace page_view_journey
