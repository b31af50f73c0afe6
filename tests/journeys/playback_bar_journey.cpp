// The playback bar's spins, as a person meets them: the arrows beside the
// measure counter and beside the tempo are drawn, and each click on the
// tempo's arrows, quick ones too, moves the tempo by one beat a minute, a
// step the Edit menu names.
#include <cstdlib>
#include <string>

#include "journeys/journey.h"
#include "platform/screen/screen.h"
#include "support/screen_ink.h"

namespace playback_bar_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;

constexpr int kCounterSpin = 9910;
constexpr int kTempoField = 9911;
constexpr int kTempoSpin = 9912;

class PlaybackBarJourney : public journey::JourneyOnBothDesktops {
protected:
    // A control of the playback bar by its id, as the report places it.
    static const ReportLine* BarControl(const Report& r, int id)
    {
        return r.First("child", {{"id", std::to_string(id)}});
    }
    static std::string TempoShown(const Report& r)
    {
        const ReportLine* field = BarControl(r, kTempoField);
        return field ? field->Get("text") : std::string();
    }
    // The dark pixels of a spin's upper and lower halves on the screen.
    bool ArrowInk(const Report& r, int id, int* upper, int* lower)
    {
        const ReportLine* spin = BarControl(r, id);
        StvScreenImage picture;
        if (!spin || !r.MainWindow() ||
            !StvCaptureXWindow(display_.c_str(), std::strtoul(r.MainWindow()->Get("xid").c_str(), nullptr, 10),
                               &picture))
            return false;
        const Rect box = spin->Place();
        const int middle = box.CentreY();
        *upper = stvtest::DarkScreenPixels(picture, RECT{box.left + 2, box.top + 2, box.right - 2, middle - 1});
        *lower = stvtest::DarkScreenPixels(picture, RECT{box.left + 2, middle + 2, box.right - 2, box.bottom - 2});
        return true;
    }
};

TEST_P(PlaybackBarJourney, TheSpinsShowTheirArrowsAndTheTempoArrowStepsTheTempo)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Report shown = WaitFor("the playback bar's tempo", [](const Report& r) {
        // The counter's controls are greyed until the score is there.
        for (const int id : {kCounterSpin, kTempoSpin})
            if (!BarControl(r, id) || BarControl(r, id)->Get("enabled") != "1")
                return false;
        return r.OtherTopWindows().empty() && TempoShown(r) == "96";
    });
    ASSERT_FALSE(shown.Empty());
    // Each spin's two arrows, on the screen once the bar is painted with
    // its controls enabled.
    for (const int spin : {kCounterSpin, kTempoSpin}) {
        int upper = 0, lower = 0;
        EXPECT_FALSE(WaitFor("both arrows of spin " + std::to_string(spin), [&](const Report& r) {
                         return ArrowInk(r, spin, &upper, &lower) && upper > 4 && lower > 4;
                     }).Empty())
            << "dark pixels above " << upper << ", below " << lower;
    }
    Screenshot("spins");

    const Rect tempoSpin = BarControl(shown, kTempoSpin)->Place();
    const std::string main = shown.MainWindow()->Get("hwnd");
    ClickAt(main, tempoSpin.CentreX(), tempoSpin.top + 4);
    ASSERT_FALSE(WaitFor("the tempo one up", [](const Report& r) { return TempoShown(r) == "97"; }).Empty());
    ClickAt(main, tempoSpin.CentreX(), tempoSpin.top + 4);
    ClickAt(main, tempoSpin.CentreX(), tempoSpin.top + 4);
    ClickAt(main, tempoSpin.CentreX(), tempoSpin.bottom - 4);
    const Report stepped = WaitFor("three up and one down", [](const Report& r) { return TempoShown(r) == "98"; });
    ASSERT_FALSE(stepped.Empty());
    EXPECT_EQ(journey::EditStepText(stepped, "undo"), "Undo Playback Options");
    Screenshot("tempo stepped");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(PlaybackBarJourney);

}  // namespace playback_bar_journey
