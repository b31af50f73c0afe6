// The View menu as a person uses it on the sample score: a zoom from its
// Zoom submenu, a percentage typed into Custom Zoom, Previous Zoom back to
// the zoom before, Fit Page and Fit Width, the rulers shown and hidden,
// scroll view and page view, and the editing layer. The program's report of
// its view, its bars and its menu items shows each step took.
#include <string>

#include "journeys/journey.h"

namespace view_menu_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;

// The frame's two ruler bars: along the top of the view and down its left.
constexpr int kHorizontalRuler = 90;
constexpr int kVerticalRuler = 100;

class ViewMenuJourney : public journey::JourneyOnBothDesktops {
protected:
    static int ViewField(const Report& report, const std::string& field)
    {
        const ReportLine* view = report.First("view");
        return view ? view->Int(field, -1) : -1;
    }
    Report WaitForZoom(const std::string& what, int percent)
    {
        return WaitFor(what + " (zoom " + std::to_string(percent) + ")",
                       [percent](const Report& r) { return ViewField(r, "zoom") == percent; });
    }
    Report WaitForZoomOtherThan(const std::string& what, int percent)
    {
        return WaitFor(what, [percent](const Report& r) {
            const int zoom = ViewField(r, "zoom");
            return zoom > 0 && zoom != percent;
        });
    }
    Report WaitForMode(const std::string& what, int mode)
    {
        return WaitFor(what, [mode](const Report& r) { return ViewField(r, "mode") == mode; });
    }
    static bool RulersShown(const Report& report)
    {
        return report.First("child", {{"id", std::to_string(kHorizontalRuler)}}) &&
               report.First("child", {{"id", std::to_string(kVerticalRuler)}});
    }
    static bool NoRulers(const Report& report)
    {
        return !report.First("child", {{"id", std::to_string(kHorizontalRuler)}}) &&
               !report.First("child", {{"id", std::to_string(kVerticalRuler)}});
    }
    static size_t PopupsShown(const Report& report)
    {
        return report.All("top", {{"class", "StvScreenPopupMenu"}}).size();
    }
    // Whether `item` is checked, read from its popup opened with `keys`
    // (Alt and the title's letter, then the letters of the submenus on the
    // way) once its owner has set the items' states; the popups are closed
    // again. -1 when the item was not there.
    int CheckedInPopup(const std::vector<std::string>& keys, const std::vector<std::string>& item)
    {
        for (const std::string& key : keys)
            Key(key);
        const Report open = WaitFor("the popup of " + item.back() + " open", [&keys](const Report& r) {
            return PopupsShown(r) >= keys.size();
        });
        const ReportLine* line = open.MenuItem(item);
        const int checked = line ? line->Int("checked", -1) : -1;
        for (size_t i = 0; i < keys.size(); ++i)
            Key("Escape");
        WaitFor("the popups closed", [](const Report& r) { return PopupsShown(r) == 0; });
        const Report closed = CurrentReport();
        if (closed.First("menubar", {{"hot", "1"}}))
            Key("Escape");
        WaitFor("the menu bar left", [](const Report& r) { return !r.First("menubar", {{"hot", "1"}}); });
        return checked;
    }
};

TEST_P(ViewMenuJourney, ItsZoomsModesRulersAndLayersReachTheView)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Report report = WaitForZoom("the score at its real size", 100);
    ASSERT_EQ(ViewField(report, "mode"), 0) << "a score opens in page view";
    EXPECT_TRUE(NoRulers(report)) << "no rulers before they are asked for";

    Menu({"View", "Zoom", "200%"});
    WaitForZoom("View > Zoom > 200%", 200);

    // Custom Zoom asks for a percentage and zooms to it.
    Menu({"View", "Custom Zoom..."});
    const ReportLine dialog = WaitForDialog("Custom Zoom");
    ASSERT_FALSE(dialog.Get("hwnd").empty());
    Key("ctrl+a");
    Type("150");
    Key("Return");
    WaitForNoDialog();
    WaitForZoom("the typed zoom", 150);

    // Previous Zoom goes back to the zoom before the custom one.
    Menu({"View", "Previous Zoom"});
    WaitForZoom("View > Previous Zoom", 200);

    // The sample's page is taller than the view and narrower than it: the
    // whole page fits below 100 %, its width above.
    Menu({"View", "Fit Page"});
    report = WaitForZoomOtherThan("View > Fit Page", 200);
    EXPECT_LT(ViewField(report, "zoom"), 100);
    const int pageZoom = ViewField(report, "zoom");
    Menu({"View", "Fit Width"});
    report = WaitForZoomOtherThan("View > Fit Width", pageZoom);
    EXPECT_GT(ViewField(report, "zoom"), 100);

    // The rulers come along the top and the left of the view, and go again.
    const Rect before = report.First("view")->Place();
    Menu({"View", "Rulers"});
    report = WaitFor("the rulers shown", RulersShown);
    ASSERT_NE(report.First("view"), nullptr);
    const Rect withRulers = report.First("view")->Place();
    EXPECT_GT(withRulers.top, before.top) << "the top ruler stands above the view";
    EXPECT_GT(withRulers.left, before.left) << "the left ruler stands beside the view";
    EXPECT_EQ(CheckedInPopup({"alt+i"}, {"View", "Rulers"}), 1);
    Menu({"View", "Rulers"});
    WaitFor("the rulers hidden", NoRulers);

    Menu({"View", "Scroll View"});
    WaitForMode("View > Scroll View", 1);
    Menu({"View", "Page View"});
    WaitForMode("View > Page View", 0);

    // The editing layer chosen in the menu is the one it checks.
    EXPECT_EQ(CheckedInPopup({"alt+i", "l"}, {"View", "Editing Layer", "Layer 1"}), 1);
    Menu({"View", "Editing Layer", "Layer 2"});
    EXPECT_EQ(CheckedInPopup({"alt+i", "l"}, {"View", "Editing Layer", "Layer 2"}), 1);
    EXPECT_EQ(CheckedInPopup({"alt+i", "l"}, {"View", "Editing Layer", "Layer 1"}), 0);

    EXPECT_EQ(Quit(), 0);
}

JOURNEY_ON_BOTH_DESKTOPS(ViewMenuJourney);

}  // namespace view_menu_journey
