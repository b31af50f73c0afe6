// The main tool palette's tools that work by clicks in the score: the user
// chooses a tool by its palette button, uses it on the sample score as the
// button's tip says, and what it did shows on the screen or in the score
// saved afterwards.
#include <cstdlib>

#include "journeys/journey.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/tempo_records.h"

namespace palette_tools_journey {

using journey::Report;
using journey::ReportLine;

constexpr int kCapturioTool = 33008;
constexpr int kResizeTool = 33018;
constexpr int kZoomTool = 33061;
constexpr int kHandGrabberTool = 33060;
constexpr int kSelectionTool = 33000;
constexpr int kNoteMoverTool = 33071;
constexpr int kTempoTool = 33076;
// The tempo dialog's beats-per-minute field and its first measure field.
constexpr char kTempoRateField[] = "6";
constexpr char kTempoFirstMeasureField[] = "9";

class PaletteToolsJourney : public journey::JourneyOnBothDesktops {
protected:
    void ChooseByButton(int tool)
    {
        ClickButton(tool);
        WaitFor("tool " + std::to_string(tool) + " current",
                [tool](const Report& r) { return r.CurrentTool() == tool; });
    }

    bool MainWindowEnabled()
    {
        const Report r = CurrentReport();
        const ReportLine* main = r.MainWindow();
        return main && main->Int("enabled", 0) == 1;
    }
};

// No MIDI instrument is connected here, so a run hears nothing: the journey
// checks that a click on a measure starts a run (its window comes, the
// score window waits behind it), that Stop ends it with the score as it
// was, and that the tool starts another run at the next click, which a
// click anywhere ends, as during a real take, and so does Escape.
TEST_P(PaletteToolsJourney, CapturioClickOnAMeasureStartsARunThatStopEnds)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseByButton(kCapturioTool);

    ClickCell(1, 2, 0.3, 4);
    ReportLine run = WaitForDialog("Capturio");
    ASSERT_FALSE(run.kind.empty());
    EXPECT_FALSE(MainWindowEnabled()) << "the score window takes no input during a run";
    ASSERT_TRUE(PressButton(run.Get("hwnd"), "Stop"));
    WaitForNoDialog();
    WaitFor("the score window back", [](const Report& r) {
        const ReportLine* main = r.MainWindow();
        return main && main->Int("enabled", 0) == 1;
    });
    EXPECT_EQ(CurrentReport().CurrentTool(), kCapturioTool);
    {
        const Report r = CurrentReport();
        EXPECT_EQ(journey::EditStepText(r, "undo"), "Can't Undo") << "a run that heard nothing wrote nothing";
    }

    // A second take on the lower staff, ended by a click on the run's window.
    ClickCell(2, 3, 0.5, 4);
    run = WaitForDialog("Capturio");
    ASSERT_FALSE(run.kind.empty());
    const journey::Rect place = run.Place();
    ClickAt(run.Get("hwnd"), place.Width() / 2, 20);
    WaitForNoDialog();
    WaitFor("the score window back", [](const Report& r) {
        const ReportLine* main = r.MainWindow();
        return main && main->Int("enabled", 0) == 1;
    });

    // A third, ended from the keyboard: Escape is the window's Stop.
    ClickCell(1, 4, 0.5, 4);
    ASSERT_FALSE(WaitForDialog("Capturio").kind.empty());
    Key("Escape");
    WaitForNoDialog();
    WaitFor("the score window back", [](const Report& r) {
        const ReportLine* main = r.MainWindow();
        return main && main->Int("enabled", 0) == 1;
    });

    EXPECT_EQ(Quit(false), 0);
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    EXPECT_EQ(saved.NoteCount(1, 2), 3);
}

int ViewZoom(const Report& r)
{
    const ReportLine* view = r.First("view");
    return view ? view->Int("zoom") : 0;
}

// Where a point a fraction across and down a staff measure is on the screen
// now (relative to the main window).
bool PointInCell(const Report& r, int staff, int measure, double across, double down, int* x, int* y)
{
    journey::Rect cell;
    if (!r.CellPlace(staff, measure, &cell))
        return false;
    *x = cell.left + int(across * cell.Width());
    *y = cell.top + int(down * cell.Height());
    return true;
}

// The zoom tool zooms in a step at a click and out a step at a Ctrl-click,
// the place clicked staying under the pointer; the middle button zooms in
// with any tool, which stays current.
TEST_P(PaletteToolsJourney, ZoomClickZoomsInAtThePointerAndCtrlClickZoomsOut)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ASSERT_EQ(ViewZoom(CurrentReport()), 100);
    ChooseByButton(kZoomTool);

    int x = 0, y = 0;
    std::string main;
    {
        const Report r = CurrentReport();
        ASSERT_TRUE(PointInCell(r, 1, 2, 0.4, 0.5, &x, &y));
        main = r.MainWindow()->Get("hwnd");
    }
    ClickAt(main, x, y);
    // The view takes its new zoom and then scrolls the clicked place back
    // under the pointer: the report may show the first step alone.
    WaitFor("zoomed in a step, the clicked place under the pointer", [x, y](const Report& r) {
        int keptX = 0, keptY = 0;
        return ViewZoom(r) == 125 && PointInCell(r, 1, 2, 0.4, 0.5, &keptX, &keptY) &&
               std::abs(keptX - x) <= 3 && std::abs(keptY - y) <= 3;
    });

    ClickAt(main, x, y);
    WaitFor("zoomed in another step", [](const Report& r) { return ViewZoom(r) == 150; });
    ClickAt(main, x, y, 1, "ctrl");
    WaitFor("zoomed out a step", [](const Report& r) { return ViewZoom(r) == 125; });
    EXPECT_EQ(CurrentReport().CurrentTool(), kZoomTool);

    ChooseByButton(kSelectionTool);
    ClickAt(main, x, y, 2);
    WaitFor("the middle button zoomed in", [](const Report& r) { return ViewZoom(r) == 150; });
    WaitFor("the selection tool current again",
            [](const Report& r) { return r.CurrentTool() == kSelectionTool; });
    EXPECT_EQ(Quit(false), 0);
}

// On a page larger than the window the hand grabber's drag moves the page
// with the pointer.
TEST_P(PaletteToolsJourney, HandGrabberDragMovesAZoomedPage)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseByButton(kZoomTool);
    int x = 0, y = 0;
    std::string main;
    {
        const Report r = CurrentReport();
        ASSERT_TRUE(PointInCell(r, 1, 2, 0.5, 0.5, &x, &y));
        main = r.MainWindow()->Get("hwnd");
    }
    ClickAt(main, x, y);
    ClickAt(main, x, y);
    const Report zoomed = WaitFor("zoomed in twice", [](const Report& r) { return ViewZoom(r) == 150; });
    const ReportLine* view = zoomed.First("view");
    ASSERT_NE(view, nullptr);
    const int vscroll = view->Int("vscroll");
    const int hscroll = view->Int("hscroll");

    ChooseByButton(kHandGrabberTool);
    DragAt(main, x, y, x - 60, y - 90);
    WaitFor("the page moved up and left", [vscroll, hscroll](const Report& r) {
        const ReportLine* v = r.First("view");
        return v && v->Int("vscroll") > vscroll + 40 && v->Int("hscroll") > hscroll + 20;
    });
    EXPECT_EQ(Quit(false), 0);
}

// The note mover takes a measure's music where it is dragged: dragged from
// the top staff's first measure onto the lower staff's second, the notes
// sound there as they did and leave a rest behind; dragged with Ctrl from
// the third measure onto the fourth, they are copied and stay in the third.
TEST_P(PaletteToolsJourney, NoteMoverDragMovesAMeasuresNotesAndCtrlDragCopiesThem)
{
    const auto score = CopyOfSampleScore();
    std::vector<int> firstKeys, thirdKeys;
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened()) << sample.Status();
        firstKeys = sample.SoundingKeys(1, 1);
        thirdKeys = sample.SoundingKeys(1, 3);
        ASSERT_FALSE(firstKeys.empty());
        ASSERT_NE(sample.SoundingKeys(1, 4), thirdKeys);
    }
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseByButton(kNoteMoverTool);

    std::string main;
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    {
        const Report r = CurrentReport();
        main = r.MainWindow()->Get("hwnd");
        ASSERT_TRUE(PointInCell(r, 1, 1, 0.5, 0.5, &fromX, &fromY));
        ASSERT_TRUE(PointInCell(r, 2, 2, 0.5, 0.5, &toX, &toY));
    }
    DragAt(main, fromX, fromY, toX, toY);
    WaitFor("the move on the undo list",
            [](const Report& r) { return journey::EditStepText(r, "undo") == "Undo Move Notes"; });

    {
        const Report r = CurrentReport();
        ASSERT_TRUE(PointInCell(r, 1, 3, 0.5, 0.5, &fromX, &fromY));
        ASSERT_TRUE(PointInCell(r, 1, 4, 0.5, 0.5, &toX, &toY));
    }
    DragAt(main, fromX, fromY, toX, toY, false, "ctrl");
    WaitFor("the copy on the undo list",
            [](const Report& r) { return journey::EditStepText(r, "undo") == "Undo Copy Notes"; });

    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(false), 0);
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    EXPECT_EQ(saved.SoundingKeys(2, 2), firstKeys);
    EXPECT_EQ(saved.NoteCount(1, 1), 0) << "a move leaves no notes behind";
    EXPECT_EQ(saved.SoundingKeys(1, 4), thirdKeys);
    EXPECT_EQ(saved.SoundingKeys(1, 3), thirdKeys) << "a copy keeps the notes where they were";
}

// The tempo tool opens the tempo marks of the measure clicked; the tempo
// typed there is what the same click shows again, and only that measure
// saves a tempo mark.
TEST_P(PaletteToolsJourney, TempoClickOnAMeasureAddsATempoMarkThere)
{
    const auto score = CopyOfSampleScore();
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened()) << sample.Status();
        sample.MakeCurrent();
        ASSERT_EQ(TempoDef::Count(3), 0);
    }
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseByButton(kTempoTool);

    // The dialog of measure 3, and its field's text once it is there.
    const auto openTempos = [this](std::string* hwnd, journey::Rect* rate, std::string* rateText) {
        ClickCell(1, 3, 0.5, 4);
        const ReportLine dialog = WaitForDialog("Tempo Changes");
        ASSERT_FALSE(dialog.kind.empty());
        *hwnd = dialog.Get("hwnd");
        const Report r = CurrentReport();
        const ReportLine* first = r.First("child", {{"top", *hwnd}, {"id", kTempoFirstMeasureField}});
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Get("text"), "3") << "the clicked measure is the one edited";
        const ReportLine* field = r.First("child", {{"top", *hwnd}, {"id", kTempoRateField}});
        ASSERT_NE(field, nullptr);
        *rate = field->Place();
        *rateText = field->Get("text");
    };
    std::string hwnd, rateText;
    journey::Rect rate;
    openTempos(&hwnd, &rate, &rateText);
    ASSERT_FALSE(HasFatalFailure());
    ClickAt(hwnd, rate.right - 4, rate.CentreY());
    Key("End");
    for (size_t i = 0; i < rateText.size(); ++i)
        Key("BackSpace");
    Type("120");
    WaitFor("the tempo typed", [&hwnd](const Report& r) {
        const ReportLine* field = r.First("child", {{"top", hwnd}, {"id", kTempoRateField}});
        return field && field->Get("text") == "120";
    });
    Key("Return");
    WaitForNoDialog();
    WaitFor("the tempo on the undo list",
            [](const Report& r) { return journey::EditStepText(r, "undo") == "Undo Tempo Changes"; });

    openTempos(&hwnd, &rate, &rateText);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(rateText, "120");
    ASSERT_TRUE(PressButton(hwnd, "Cancel"));
    WaitForNoDialog();

    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(false), 0);
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    saved.MakeCurrent();
    EXPECT_EQ(TempoDef::Count(3), 1);
    EXPECT_EQ(TempoDef::Count(2), 0);
    EXPECT_EQ(TempoDef::Count(4), 0);
}

// A system's size as saved (its percentage; 0 when it has none) and the
// first page's.
int SavedSystemPercent(const journey::SavedScore& saved, int16_t system)
{
    saved.MakeCurrent();
    StaffSystemSpec spec;
    return spec.Load(system) ? spec.ssysPercent : 0;
}

int SavedPagePercent(const journey::SavedScore& saved, int16_t page)
{
    saved.MakeCurrent();
    PageSpec spec;
    return spec.Load(page) ? spec.percent : 0;
}

// The resize tool asks about what it is clicked on: a measure of the second
// system opens the staff system sizes from that system on, and the page
// beside the music opens the page sizes from that page on. The percentages
// typed there are what the saved score holds, and the first system keeps
// its size.
TEST_P(PaletteToolsJourney, ResizeClickOnASystemAndOnThePageResizesThem)
{
    const auto score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    int systemOfMeasure5 = 0;
    {
        const Report r = CurrentReport();
        const ReportLine* cell = r.First("cell", {{"staff", "1"}, {"measure", "5"}});
        ASSERT_NE(cell, nullptr);
        systemOfMeasure5 = cell->Int("system");
    }
    ASSERT_GT(systemOfMeasure5, 1) << "the sample's measure 5 begins the second system";
    ChooseByButton(kResizeTool);

    ClickCell(1, 5, 0.5, 4);
    ReportLine dialog = WaitForDialog("Resize Staff Systems");
    ASSERT_FALSE(dialog.kind.empty());
    {
        const Report r = CurrentReport();
        const ReportLine* from = r.First("child", {{"top", dialog.Get("hwnd")}, {"id", "22"}});
        ASSERT_NE(from, nullptr);
        EXPECT_EQ(from->Get("text"), std::to_string(systemOfMeasure5)) << "the clicked system starts the range";
    }
    Key("ctrl+a");
    Type("80");
    Key("Return");
    WaitForNoDialog();
    WaitFor("the resize on the undo list",
            [](const Report& r) { return journey::EditStepText(r, "undo") == "Undo Resize Systems"; });

    // Below the last system, on the page itself.
    {
        const Report r = CurrentReport();
        const ReportLine* main = r.MainWindow();
        const ReportLine* view = r.First("view");
        journey::Rect lowest;
        ASSERT_TRUE(main && view && r.CellPlace(2, 8, &lowest));
        ClickAt(main->Get("hwnd"), lowest.left, lowest.bottom + 80);
    }
    dialog = WaitForDialog("Resize Pages");
    ASSERT_FALSE(dialog.kind.empty());
    Key("ctrl+a");
    Type("90");
    Key("Return");
    WaitForNoDialog();

    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(false), 0);
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    EXPECT_EQ(SavedSystemPercent(saved, int16_t(systemOfMeasure5)), 80);
    EXPECT_NE(SavedSystemPercent(saved, 1), 80);
    EXPECT_EQ(SavedPagePercent(saved, 1), 90);
}

JOURNEY_ON_BOTH_DESKTOPS(PaletteToolsJourney);

}  // namespace palette_tools_journey
