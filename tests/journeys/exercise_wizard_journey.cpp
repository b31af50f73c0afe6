// The exercise wizard as a person meets it: from the welcome window's
// "Exercises" button at a start without a score, and from File > Exercise
// Wizard with a score open, an exercise is chosen in the catalogue's tree
// (its first page previewed), a key is picked and the wizard finished; a
// new untitled score holds the exercise in that key, which is saved and
// read back through the engine.
#include <string>
#include <utility>
#include <vector>

#include "journeys/journey.h"
#include "velmar/entry/smart_shape.h"

namespace exercise_wizard_journey {

using journey::Rect;
using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

// The wizard's controls: the catalogue's tree, the key page's key display,
// its scroll bar and a slur pattern button.
constexpr const char* kTree = "63541";
constexpr const char* kKeyDisplay = "63538";
constexpr const char* kKeyScroll = "63539";
constexpr const char* kSecondPatternButton = "63544";
// The meter and key page's mode list and the last page's pickup box.
constexpr const char* kMeterKeyCombo = "63569";
// The meter page's 3/4 button.
constexpr const char* kThreeFourButton = "63585";
constexpr const char* kPickupBox = "1164";
// The tree's rows: the first row's middle below the tree's top edge, and
// the height of a row.
constexpr int kFirstRowMiddle = 9;
constexpr int kRowHeight = 18;
// The middle of a category's box that opens it, right of the tree's edge.
constexpr int kBoxMiddle = 9;
constexpr int kScrollArrowMiddle = 8;

// A Finish that cannot be reached leaves an empty report.
#define ASSERT_TRUE_OR_EMPTY(condition)  \
    do {                                 \
        if (!(condition)) {              \
            ADD_FAILURE() << #condition; \
            return Report();             \
        }                                \
    } while (false)

class ExerciseWizardJourney : public journey::JourneyOnBothDesktops {
protected:
    // The wizard's window once its tree shows; empty (with a failure) when
    // it did not come.
    std::string WaitForWizard()
    {
        const Report shown = WaitFor("the exercise wizard's tree", [](const Report& r) {
            return r.First("child", {{"id", kTree}}) != nullptr;
        });
        const ReportLine* tree = shown.First("child", {{"id", kTree}});
        return tree ? tree->Get("top") : std::string();
    }
    Rect Control(const std::string& wizard, const char* id)
    {
        const Report now = CurrentReport();
        const ReportLine* line = now.First("child", {{"top", wizard}, {"id", id}});
        return line ? line->Place() : Rect{};
    }
    // The category on the tree's row opened with a click on its box, then
    // the exercise on a row below it chosen with a click on its label.
    void ChooseExercise(const std::string& wizard, int categoryRow, int exerciseOffset)
    {
        const Rect tree = Control(wizard, kTree);
        ASSERT_FALSE(tree.Empty());
        ClickAt(wizard, tree.left + kBoxMiddle, tree.top + kFirstRowMiddle + categoryRow * kRowHeight);
        ClickAt(wizard, tree.left + 60, tree.top + kFirstRowMiddle + (categoryRow + exerciseOffset) * kRowHeight);
    }
    // Next pressed until the page with the control shows: a click that
    // lands while the sheet still turns to the page before is done again,
    // as a person would. False (with a failure) when it never shows.
    bool NextTo(const std::string& wizard, const char* id, const std::string& page)
    {
        const auto shows = [&](const Report& r) {
            return r.First("child", {{"top", wizard}, {"id", id}}) != nullptr;
        };
        for (int tries = 0; tries < 4; ++tries) {
            if (!PressButton(wizard, "Next >"))
                return false;
            if (!ReportWithin(shows, 5000).Empty())
                return true;
        }
        return !WaitFor(page, shows).Empty();
    }
    // Next, until the key page shows (the selection page keeps the wizard
    // while nothing is chosen).
    void NextToKeyPage(const std::string& wizard)
    {
        ASSERT_TRUE(NextTo(wizard, kKeyDisplay, "the key and slur page"));
    }
    // The key scroll bar's arrow pressed `times` times: up adds sharps,
    // down flats.
    void MoveKey(const std::string& wizard, bool up, int times)
    {
        const Rect scroll = Control(wizard, kKeyScroll);
        ASSERT_FALSE(scroll.Empty());
        const int y = up ? scroll.top + kScrollArrowMiddle : scroll.bottom - kScrollArrowMiddle;
        for (int i = 0; i < times; ++i)
            ClickAt(wizard, scroll.CentreX(), y);
    }
    // Next over the meter and key page (its meter button pushed when one is
    // given) to the last one, and Finish; the report once the new untitled
    // score shows its first measure's notes.
    Report FinishToNewScore(const std::string& wizard, const char* meterButton = nullptr)
    {
        ASSERT_TRUE_OR_EMPTY(NextTo(wizard, kMeterKeyCombo, "the meter and key page"));
        if (meterButton) {
            const Rect button = Control(wizard, meterButton);
            ASSERT_TRUE_OR_EMPTY(!button.Empty());
            ClickAt(wizard, button.CentreX(), button.CentreY());
            Screenshot("the meter pushed");
        }
        ASSERT_TRUE_OR_EMPTY(NextTo(wizard, kPickupBox, "the last page"));
        ASSERT_TRUE_OR_EMPTY(PressButton(wizard, "Finish"));
        return WaitFor("the exercise opened as a new score", [](const Report& r) {
            const ReportLine* main = r.MainWindow();
            return main && main->Get("text").find("Untitled") != std::string::npos && !r.Entries(1, 1).empty() &&
                   r.First("top", {{"hwnd", main->Get("hwnd")}}) != nullptr && r.All("child", {{"id", kTree}}).empty();
        });
    }
};

// Semitones from the tonic of the major and the harmonic minor scale, up
// and down again over one octave.
const std::vector<int> kMajorUp = {0, 2, 4, 5, 7, 9, 11, 12};
const std::vector<int> kHarmonicMinorUp = {0, 2, 3, 5, 7, 8, 11, 12};

// The sounding keys of measures 1 to 4 of staff 1 (the scale up and down),
// as semitones from the first note.
std::vector<int> ScaleFromItsTonic(const journey::SavedScore& score)
{
    std::vector<int> keys;
    for (int measure = 1; measure <= 4; ++measure)
        for (const int key : score.SoundingKeys(1, measure))
            keys.push_back(key);
    std::vector<int> semitones;
    for (const int key : keys)
        semitones.push_back(key - keys.front());
    return semitones;
}

std::vector<int> UpAndDown(const std::vector<int>& up)
{
    std::vector<int> whole = up;
    whole.insert(whole.end(), up.rbegin(), up.rend());
    return whole;
}

TEST_P(ExerciseWizardJourney, TheWelcomeWindowsExercisesButtonMakesTheOneOctaveScaleInGMajor)
{
    ASSERT_TRUE(StartProgram());
    const ReportLine welcome = WaitForDialog("Welcome");
    ASSERT_FALSE(welcome.kind.empty());
    const std::string hwnd = welcome.Get("hwnd");
    const Report shown = WaitFor("the Exercises button", [&](const Report& r) {
        return r.First("child", {{"top", hwnd}, {"text", "Exercises"}}) != nullptr;
    });
    const Rect button = shown.First("child", {{"top", hwnd}, {"text", "Exercises"}})->Place();
    ClickAt(hwnd, button.CentreX(), button.CentreY());
    const std::string wizard = WaitForWizard();
    ASSERT_FALSE(wizard.empty()) << "the button runs the exercise wizard";

    // Scales (major) is the tree's first row; One octave the first below it.
    ChooseExercise(wizard, 0, 1);
    Screenshot("one octave chosen");
    NextToKeyPage(wizard);
    MoveKey(wizard, true, 1);
    const Rect pattern = Control(wizard, kSecondPatternButton);
    ASSERT_FALSE(pattern.Empty());
    ClickAt(wizard, pattern.CentreX(), pattern.CentreY());
    Screenshot("G major and the second slur pattern");
    const Report made = FinishToNewScore(wizard);
    ASSERT_FALSE(made.Empty());
    Screenshot("the exercise in G major");

    const fs::path file = WorkFolder() / "scale in G.stv";
    ASSERT_TRUE(SaveAs(file));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore saved(file);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    ASSERT_EQ(saved.MeasureCount(), 5);
    EXPECT_EQ(saved.Staves(), std::vector<int>{1});
    for (int measure = 1; measure <= 5; ++measure)
        EXPECT_EQ(saved.KeyOf(measure), 1) << "G major, one sharp, in measure " << measure;
    // G A B C, D E F-sharp G, down again, and the whole-note G: the C major
    // scale the exercise is written in moved to G.
    EXPECT_EQ(saved.SoundingKeys(1, 1), (std::vector<int>{67, 69, 71, 72}));
    EXPECT_EQ(saved.SoundingKeys(1, 2), (std::vector<int>{74, 76, 78, 79}));
    EXPECT_EQ(saved.SoundingKeys(1, 3), (std::vector<int>{79, 78, 76, 74}));
    EXPECT_EQ(saved.SoundingKeys(1, 4), (std::vector<int>{72, 71, 69, 67}));
    EXPECT_EQ(saved.SoundingKeys(1, 5), (std::vector<int>{67}));
    EXPECT_EQ(ScaleFromItsTonic(saved), UpAndDown(kMajorUp));
    const std::vector<journey::SavedEntry> first = saved.Layer(1, 1);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].duration, 1024);

    // The second pattern slurs the first two notes of each group of four:
    // one slur in each of the four measures of quarters, none over the
    // closing whole note.
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int measure = 1; measure <= 4; ++measure) {
        const std::vector<journey::SavedEntry> entries = saved.Layer(1, measure);
        ASSERT_EQ(entries.size(), 4u);
        expected.emplace_back(entries[0].entryNumber, entries[1].entryNumber);
    }
    saved.MakeCurrent();
    std::vector<std::pair<int32_t, int32_t>> slurs;
    for (uint16_t id = 1; id < 200; ++id) {
        SMARTSHAPE shape;
        if (!SmartShapeExists(id) || !shape.Load(id))
            continue;
        int16_t staff = 0, measure = 0, note = 0;
        int32_t left = 0, right = 0;
        shape.GetLeftEndpoint(&staff, &measure, &left, &note);
        shape.GetRightEndpoint(&staff, &measure, &right, &note);
        slurs.emplace_back(left, right);
    }
    EXPECT_EQ(slurs, expected);
}

TEST_P(ExerciseWizardJourney, FileExerciseWizardMakesTheHarmonicMinorInDMinorAndThreeFourBesideTheOpenScore)
{
    const fs::path score = CopyOfSampleScore("waltz.stv");
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"File", "Exercise Wizard..."});
    const std::string wizard = WaitForWizard();
    ASSERT_FALSE(wizard.empty()) << "File > Exercise Wizard runs the wizard";

    // Scales (minor) is the second row; Harmonic minor the second below it.
    ChooseExercise(wizard, 1, 2);
    NextToKeyPage(wizard);
    // A minor moved down by one flat: D minor.
    MoveKey(wizard, false, 1);
    const Report made = FinishToNewScore(wizard, kThreeFourButton);
    ASSERT_FALSE(made.Empty());
    Screenshot("the harmonic minor in D minor and three-four time");
    EXPECT_EQ(made.MainWindow()->Get("text").find("waltz"), std::string::npos)
        << "the exercise is a score of its own";

    const fs::path file = WorkFolder() / "harmonic D minor.stv";
    ASSERT_TRUE(SaveAs(file));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore saved(file);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    // Sixteen quarters and a whole note rebarred in 3/4: six full measures
    // and one of two beats, every measure in D minor (one flat, minor).
    ASSERT_EQ(saved.MeasureCount(), 7);
    for (int measure = 1; measure <= saved.MeasureCount(); ++measure) {
        SCOPED_TRACE("measure " + std::to_string(measure));
        EXPECT_EQ(saved.KeyOf(measure), 0x100 | 0xFF);
        EXPECT_EQ(saved.BeatsOf(measure), 3);
        EXPECT_EQ(saved.BeatDurationOf(measure), 1024);
    }
    // What a performance strikes: the harmonic minor up and down from D,
    // and the D it ends on.
    std::vector<int> struck;
    for (int measure = 1; measure <= saved.MeasureCount(); ++measure)
        for (const int key : saved.SoundingKeys(1, measure, true))
            struck.push_back(key);
    ASSERT_EQ(struck.size(), 17u);
    EXPECT_EQ(struck.front() % 12, 2) << "the scale starts on a D";
    std::vector<int> semitones;
    for (const int key : struck)
        semitones.push_back(key - struck.front());
    std::vector<int> expected = UpAndDown(kHarmonicMinorUp);
    expected.push_back(0);
    EXPECT_EQ(semitones, expected);

    // The score that was open is left as it was.
    journey::SavedScore waltz(score);
    ASSERT_TRUE(waltz.Opened());
    EXPECT_EQ(waltz.MeasureCount(), 8);
}

JOURNEY_ON_BOTH_DESKTOPS(ExerciseWizardJourney);

}  // namespace exercise_wizard_journey
