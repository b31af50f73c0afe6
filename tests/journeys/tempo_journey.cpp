// The playback bar's tempo, as a person meets it: a tempo stepped in the bar
// and saved comes back when the score is opened again in a new run of the
// program, and an exported MIDI file plays at it; Undo and Redo of a tempo
// step show the tempo the score then has; the bar follows the score whose
// window is active; and the "=" between the beat unit's note and the tempo
// shows once.
#include <cstdlib>
#include <string>
#include <vector>

#include "journeys/journey.h"
#include "platform/screen/screen.h"
#include "support/mido_reading.h"
#include "support/screen_ink.h"
#include "velmar/options/document_options.h"
#include "velmar/options/playback_transport_options.h"

namespace tempo_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;

constexpr int kTempoField = 9911;
constexpr int kTempoSpin = 9912;
constexpr int kTempoButton = 9913;
constexpr int kTempoEquals = 9921;

class TempoJourney : public journey::JourneyOnBothDesktops {
protected:
    static const ReportLine* BarControl(const Report& r, int id)
    {
        return r.First("child", {{"id", std::to_string(id)}});
    }
    static std::string TempoShown(const Report& r)
    {
        const ReportLine* field = BarControl(r, kTempoField);
        return field ? field->Get("text") : std::string();
    }
    // The bar with its tempo field showing `tempo`, its spin enabled and no
    // dialog in front (the Tip of the Day closed by StartProgram).
    Report BarShowing(const std::string& tempo)
    {
        return WaitFor("the playback bar's tempo " + tempo, [&](const Report& r) {
            const ReportLine* spin = BarControl(r, kTempoSpin);
            return spin && spin->Get("enabled") == "1" && r.OtherTopWindows().empty() && TempoShown(r) == tempo;
        });
    }
    // One click on the tempo spin's upper (up) or lower arrow; waits for the
    // field to show `then`.
    bool StepTempo(const Report& shown, bool up, const std::string& then)
    {
        const Rect spin = BarControl(shown, kTempoSpin)->Place();
        ClickAt(shown.MainWindow()->Get("hwnd"), spin.CentreX(), up ? spin.top + 4 : spin.bottom - 4);
        return !WaitFor("the tempo " + then, [&](const Report& r) { return TempoShown(r) == then; }).Empty();
    }
    // The pixels inside the tempo field's frame as the screen shows them
    // (empty when the main window could not be captured).
    std::vector<uint32_t> FieldOnScreen(const Report& r)
    {
        const ReportLine* field = BarControl(r, kTempoField);
        StvScreenImage picture;
        if (!field || !r.MainWindow() ||
            !StvCaptureXWindow(display_.c_str(), std::strtoul(r.MainWindow()->Get("xid").c_str(), nullptr, 10),
                               &picture))
            return {};
        const Rect box = field->Place();
        std::vector<uint32_t> pixels;
        for (int y = box.top + 2; y < box.bottom - 2 && y < picture.height; ++y)
            for (int x = box.left + 2; x < box.right - 2 && x < picture.width; ++x)
                pixels.push_back(picture.At(x, y));
        return pixels;
    }
    // The field's pixels once two looks a moment apart agree.
    std::vector<uint32_t> SteadyFieldOnScreen(const std::string& tempo)
    {
        std::vector<uint32_t> seen;
        WaitFor("the field painted with " + tempo, [&](const Report& r) {
            const std::vector<uint32_t> now = FieldOnScreen(r);
            if (now.empty() || now != seen) {
                seen = now;  // painted again since: look once more
                return false;
            }
            return true;
        });
        return seen;
    }
    // The tempo a saved score plays at, read back through the engine.
    static int SavedTempo(const journey::fs::path& path, int* beatUnit)
    {
        journey::SavedScore saved(path);
        if (!saved.Opened())
            return -1;
        saved.MakeCurrent();
        LoadDocumentOptions();
        *beatUnit = GetPlaybackTempoBeatUnit();
        return GetPlaybackTempo();
    }
};

TEST_P(TempoJourney, ATempoSteppedInTheBarIsSavedAndComesBackInTheNextRunAndInTheExportedMidiFile)
{
    if (!MidoAvailable())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Report shown = BarShowing("96");
    ASSERT_FALSE(shown.Empty());
    const std::vector<uint32_t> ninetySix = SteadyFieldOnScreen("96");
    for (const char* then : {"97", "98", "99", "100"})
        ASSERT_TRUE(StepTempo(shown, true, then));
    // What "100" looks like in the field, to know it on the screen later.
    const std::vector<uint32_t> hundred = SteadyFieldOnScreen("100");
    ASSERT_FALSE(hundred.empty());
    ASSERT_NE(hundred, ninetySix) << "the field painted again after the steps";
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    int beatUnit = 0;
    EXPECT_EQ(SavedTempo(score, &beatUnit), 100);
    EXPECT_EQ(beatUnit, 1024) << "a quarter note a beat";

    // A new run of the program opens the score at the tempo it was saved
    // with.
    ASSERT_TRUE(StartProgram({score.string()}));
    ASSERT_FALSE(BarShowing("100").Empty()) << ProgramOutput();
    // Not only the field's text: the screen shows it.
    EXPECT_FALSE(WaitFor("100 in the tempo field on the screen", [&](const Report& r) {
        return FieldOnScreen(r) == hundred;
    }).Empty());
    Screenshot("opened again");
    const auto exported = WorkFolder() / "sample at 100.mid";
    Menu({"File", "Export MIDI File..."});
    ASSERT_FALSE(WaitForDialog("Save").kind.empty());
    Type(exported.string());
    Key("Return");
    ASSERT_FALSE(WaitFor("the exported file", [&](const Report& r) {
        return journey::fs::exists(exported) && r.OtherTopWindows().empty();
    }).Empty()) << ProgramOutput();
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    const MidoReading back = ReadWithMido(exported.string(), 1 << 30);
    ASSERT_FALSE(back.tempi.empty()) << back.text;
    EXPECT_EQ(back.tempi.front().first, 0);
    EXPECT_EQ(back.tempi.front().second, 600000) << "100 quarter notes a minute\n" << back.text;
}

TEST_P(TempoJourney, UndoAndRedoOfTempoStepsShowTheTempoTheScoreThenHas)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Report shown = BarShowing("96");
    ASSERT_FALSE(shown.Empty());
    ASSERT_TRUE(StepTempo(shown, true, "97"));
    ASSERT_TRUE(StepTempo(shown, true, "98"));
    EXPECT_EQ(journey::EditStepText(CurrentReport(), "undo"), "Undo Playback Options");

    Key("ctrl+z");
    const Report undone = WaitFor("the tempo before the last step", [](const Report& r) {
        return TempoShown(r) == "97" && journey::EditStepText(r, "redo") == "Redo Playback Options";
    });
    ASSERT_FALSE(undone.Empty());
    Screenshot("one step undone");
    Key("ctrl+z");
    ASSERT_FALSE(WaitFor("the tempo the score opened with", [](const Report& r) {
        return TempoShown(r) == "96";
    }).Empty());
    Key("ctrl+y");
    ASSERT_FALSE(WaitFor("the first step redone", [](const Report& r) { return TempoShown(r) == "97"; }).Empty());
    // What the bar shows is what the score holds: a step on from there
    // starts from it, and the saved score has it.
    ASSERT_TRUE(StepTempo(CurrentReport(), false, "96"));
    ASSERT_TRUE(StepTempo(CurrentReport(), false, "95"));
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    int beatUnit = 0;
    EXPECT_EQ(SavedTempo(score, &beatUnit), 95);
}

// Two scores open at two tempi: the bar shows the tempo of the one whose
// window is active, window after window.
TEST_P(TempoJourney, TheBarShowsTheTempoOfTheScoreWhoseWindowIsActive)
{
    const auto faster = CopyOfSampleScore("faster.stv");
    const auto other = CopyOfSampleScore("other.stv");
    ASSERT_TRUE(StartProgram({faster.string()}));
    Report shown = BarShowing("96");
    ASSERT_FALSE(shown.Empty());
    for (const char* then : {"97", "98"})
        ASSERT_TRUE(StepTempo(shown, true, then));
    ASSERT_TRUE(Save(faster));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    ASSERT_TRUE(StartProgram({faster.string(), other.string()}));
    auto active = [](const Report& r, const std::string& name) {
        return r.MainWindow() && r.MainWindow()->Get("text").find("[" + name + "]") != std::string::npos;
    };
    ASSERT_FALSE(WaitFor("the second score active at 96", [&](const Report& r) {
        return active(r, "other.stv") && r.OtherTopWindows().empty() && TempoShown(r) == "96";
    }).Empty());
    Key("ctrl+F6");
    ASSERT_FALSE(WaitFor("the first score active at 98", [&](const Report& r) {
        return active(r, "faster.stv") && TempoShown(r) == "98";
    }).Empty());
    Screenshot("the faster score active");
    Key("ctrl+F6");
    ASSERT_FALSE(WaitFor("the second score active again at 96", [&](const Report& r) {
        return active(r, "other.stv") && TempoShown(r) == "96";
    }).Empty());
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

TEST_P(TempoJourney, TheEqualsSignBetweenTheBeatUnitAndTheTempoShowsOnce)
{
    ASSERT_TRUE(StartProgram({CopyOfSampleScore().string()}));
    const Report shown = BarShowing("96");
    ASSERT_FALSE(shown.Empty());
    const ReportLine* equals = BarControl(shown, kTempoEquals);
    ASSERT_NE(equals, nullptr);
    EXPECT_EQ(equals->Get("text"), "=");
    const ReportLine* button = BarControl(shown, kTempoButton);
    ASSERT_NE(button, nullptr);
    const Rect face = button->Place();
    const Rect label = equals->Place();
    EXPECT_LE(face.right, label.left) << "the label follows the button";
    // The button's face: the note in its left part, and nothing where a
    // second "=" would stand between the note and the label (inside the
    // face's frame).
    int note = -1, afterNote = -1;
    EXPECT_FALSE(WaitFor("the tempo button painted", [&](const Report& r) {
        StvScreenImage picture;
        if (!r.MainWindow() ||
            !StvCaptureXWindow(display_.c_str(), std::strtoul(r.MainWindow()->Get("xid").c_str(), nullptr, 10),
                               &picture))
            return false;
        const int middle = face.left + face.Width() * 2 / 3;
        note = stvtest::DarkScreenPixels(picture, RECT{face.left + 2, face.top + 2, middle, face.bottom - 2});
        afterNote = stvtest::DarkScreenPixels(picture, RECT{middle, face.top + 2, face.right - 2, face.bottom - 2});
        return note > 10;
    }).Empty());
    EXPECT_EQ(afterNote, 0) << "dark pixels after the note: " << afterNote << " (the note has " << note << ")";
    Screenshot("tempo");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
}

JOURNEY_ON_BOTH_DESKTOPS(TempoJourney);

}  // namespace tempo_journey
