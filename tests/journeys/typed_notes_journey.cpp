// Notes typed by their names in simple entry, as a person types them: the
// sample score's 3/4 measures never take more than three beats, what does
// not fit goes on into the next measure (into a new one after the last),
// the beams start again at every beat, and Undo takes the typing back one
// note at a time. Each is read back from the saved file through the engine.
#include <functional>
#include <string>
#include <vector>

#include "journeys/journey.h"

namespace typed_notes_journey {

using journey::Report;
using journey::ReportLine;
using journey::SavedEntry;
namespace fs = std::filesystem;

constexpr int kSimpleEntryTool = 33006;
constexpr int kQuarterNote = 33105;
constexpr int kEighthNote = 33106;
constexpr unsigned kCheckedState = 0x01;
constexpr int kBeat = 1024;  // VDU
constexpr int kQuarter = 1024;
constexpr int kEighth = 512;
constexpr int kSecondClickMs = 5000;

bool IsSimpleEntry(int tool)
{
    return tool == kSimpleEntryTool || (tool >= 33100 && tool <= 33128);
}

// A note's staff step in its key: the pitch word keeps it above the
// alteration's four bits.
int Step(uint16_t pitchWord)
{
    return int(int16_t(pitchWord)) >> 4;
}

// The step's place in the scale from the key's tonic (0 the tonic).
int Degree(int step)
{
    return ((step % 7) + 7) % 7;
}

// The staff measure as the view drew it: each entry's place, whether it is
// a rest and where it stands. Any note typed over another changes it.
std::string Drawn(const Report& report, int staff, int measure)
{
    std::string drawn;
    for (const ReportLine* entry : report.Entries(staff, measure))
        drawn += entry->Get("elapsed") + (entry->Int("rest") ? "r" : "n") + entry->Get("rect") + ";";
    return drawn;
}

std::vector<int> DrawnPlaces(const Report& report, int staff, int measure)
{
    std::vector<int> places;
    for (const ReportLine* entry : report.Entries(staff, measure))
        places.push_back(entry->Int("elapsed"));
    return places;
}

int Filled(const std::vector<SavedEntry>& entries)
{
    int total = 0;
    for (const SavedEntry& entry : entries)
        total += entry.duration;
    return total;
}

// The entries of a measure that start a beam group, by their place; and
// the places of the entries that stand on a beat.
std::vector<int> BeamStarts(const std::vector<SavedEntry>& entries)
{
    std::vector<int> starts;
    int at = 0;
    for (const SavedEntry& entry : entries) {
        if (entry.beamStart)
            starts.push_back(at);
        at += entry.duration;
    }
    return starts;
}

std::vector<int> OnBeats(const std::vector<SavedEntry>& entries)
{
    std::vector<int> places;
    int at = 0;
    for (const SavedEntry& entry : entries) {
        if (at % kBeat == 0)
            places.push_back(at);
        at += entry.duration;
    }
    return places;
}

class TypedNotesJourney : public journey::JourneyOnBothDesktops {
protected:
    // A palette button clicked until it has done what it does: right after
    // File > New the first click on the main palette is now and then not
    // taken, and a person clicks once more.
    void ClickButtonUntil(int command, const std::string& what, const std::function<bool(const Report&)>& done)
    {
        ClickButton(command);
        if (!ReportWithin(done, kSecondClickMs).Empty())
            return;
        ClickButton(command);
        WaitFor(what, done);
    }

    // Simple entry from the main palette, and a value on its own palette.
    void ChooseSimpleEntryWith(int value)
    {
        ClickButtonUntil(kSimpleEntryTool, "simple entry from the palette", [](const Report& r) {
            return IsSimpleEntry(r.CurrentTool()) && r.Button(kEighthNote) != nullptr;
        });
        ClickButtonUntil(value, "the value checked on the palette", [value](const Report& r) {
            const ReportLine* button = r.Button(value);
            return button && (unsigned(button->Int("state")) & kCheckedState) != 0;
        });
    }

    // A key pressed, and a wait until the view shows the staff measures
    // `first`..`last` of the top staff changed by it.
    void KeyChanging(const std::string& key, int first, int last)
    {
        const auto drawn = [first, last](const Report& r) {
            std::string all;
            for (int m = first; m <= last; ++m)
                all += std::to_string(m) + ":" + Drawn(r, 1, m) + "|";
            return all;
        };
        const Report before = CurrentReport();
        const std::string was = drawn(before);
        Key(key);
        WaitFor("the view after " + key, [&](const Report& r) { return drawn(r) != was; });
    }

    // The sample's top staff, as the file the program was started on has it.
    static std::vector<SavedEntry> SampleLayer(const fs::path& file, int measure)
    {
        journey::SavedScore saved(file);
        return saved.Layer(1, measure);
    }
};

// The walk that found it: Enter with the eighth chosen and C, D, E and F
// typed over the full first measure (a quarter and four eighths). It ends
// up six eighths long in three beams of two, the measure after it as it
// was; five undos give the sample's measure back.
TEST_P(TypedNotesJourney, EnterAndFourNamesOverAFullMeasureKeepItToThreeBeatsBeamedByTheBeat)
{
    const fs::path score = CopyOfSampleScore();
    const std::vector<SavedEntry> first = SampleLayer(score, 1);
    const std::vector<SavedEntry> second = SampleLayer(score, 2);
    ASSERT_EQ(Filled(first), 3 * kBeat) << "the sample is in 3/4 and its first measure full";
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseSimpleEntryWith(kEighthNote);
    // Enter puts an eighth at the caret, at the measure's start: the quarter
    // there keeps the rest of its length as a rest.
    Key("Return");
    WaitFor("an eighth entered over the quarter", [](const Report& r) {
        const std::vector<const ReportLine*> entries = r.Entries(1, 1);
        return entries.size() == 6 && entries[1]->Int("elapsed") == kEighth && entries[1]->Int("rest") == 1;
    });
    for (const char* name : {"c", "d", "e", "f"})
        KeyChanging(name, 1, 2);
    Screenshot("typed");
    ASSERT_TRUE(Save(score));

    {
        journey::SavedScore saved(score);
        ASSERT_TRUE(saved.Opened()) << saved.Status();
        EXPECT_EQ(saved.BeatsOf(1), 3);
        const std::vector<SavedEntry> typed = saved.Layer(1, 1);
        ASSERT_EQ(typed.size(), 6u);
        for (size_t i = 0; i < typed.size(); ++i) {
            SCOPED_TRACE("entry " + std::to_string(i));
            EXPECT_FALSE(typed[i].rest);
            EXPECT_EQ(typed[i].duration, kEighth);
        }
        // C, D, E, F# one step apart after the note Enter put in; the last
        // eighth is the sample's own.
        for (size_t i = 1; i < 4; ++i)
            EXPECT_EQ(Step(typed[i + 1].pitches.at(0)), Step(typed[i].pitches.at(0)) + 1);
        EXPECT_EQ(Degree(Step(typed[1].pitches.at(0))), 6) << "C in D major";
        EXPECT_EQ(typed[5].pitches, first.back().pitches);
        EXPECT_EQ(BeamStarts(typed), (std::vector<int>{0, kBeat, 2 * kBeat}));
        const std::vector<SavedEntry> after = saved.Layer(1, 2);
        ASSERT_EQ(after.size(), second.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].duration, second[i].duration);
            EXPECT_EQ(after[i].pitches, second[i].pitches);
        }
    }

    // Undo takes back one typed note at a time, Enter's last.
    for (int step = 0; step < 5; ++step)
        KeyChanging("ctrl+z", 1, 1);
    WaitFor("the measure as it was", [&](const Report& r) {
        return DrawnPlaces(r, 1, 1) == std::vector<int>{0, 1024, 1536, 2048, 2560};
    });
    const fs::path undone = WorkFolder() / "undone.stv";
    ASSERT_TRUE(SaveAs(undone));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    journey::SavedScore saved(undone);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> back = saved.Layer(1, 1);
    ASSERT_EQ(back.size(), first.size());
    for (size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(back[i].duration, first[i].duration);
        EXPECT_EQ(back[i].rest, first[i].rest);
        EXPECT_EQ(back[i].pitches, first[i].pitches);
        EXPECT_EQ(back[i].beamStart, first[i].beamStart);
    }
}

// Without Enter, seven eighths typed from the start of the first measure:
// six fill it, the seventh goes over the start of the second, and no
// measure of the score holds more than its three beats.
TEST_P(TypedNotesJourney, SevenEighthsTypedFillTheMeasureAndGoOnIntoTheNext)
{
    const fs::path score = CopyOfSampleScore();
    const std::vector<SavedEntry> second = SampleLayer(score, 2);
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseSimpleEntryWith(kEighthNote);
    for (const char* name : {"c", "d", "e", "f", "g", "a", "b"})
        KeyChanging(name, 1, 2);
    Screenshot("typed");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> full = saved.Layer(1, 1);
    ASSERT_EQ(full.size(), 6u);
    for (const SavedEntry& entry : full) {
        EXPECT_FALSE(entry.rest);
        EXPECT_EQ(entry.duration, kEighth);
    }
    EXPECT_EQ(BeamStarts(full), (std::vector<int>{0, kBeat, 2 * kBeat}));
    const std::vector<SavedEntry> next = saved.Layer(1, 2);
    ASSERT_FALSE(next.empty());
    EXPECT_FALSE(next[0].rest);
    EXPECT_EQ(next[0].duration, kEighth);
    // C to B, each a step above the one before, across the barline.
    std::vector<int> steps;
    for (const SavedEntry& entry : full)
        steps.push_back(Step(entry.pitches.at(0)));
    steps.push_back(Step(next[0].pitches.at(0)));
    EXPECT_EQ(Degree(steps[0]), 6) << "C in D major";
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], steps[i - 1] + 1) << i;
    // The second measure's first note (a dotted quarter) keeps the rest of
    // its length as a rest; the notes after it stay.
    ASSERT_EQ(next.size(), second.size() + 1);
    EXPECT_TRUE(next[1].rest);
    EXPECT_EQ(next[0].duration + next[1].duration, second[0].duration);
    for (size_t i = 1; i < second.size(); ++i)
        EXPECT_EQ(next[i + 1].pitches, second[i].pitches);
    EXPECT_EQ(BeamStarts(next), OnBeats(next));
    for (int m = 1; m <= saved.MeasureCount(); ++m)
        EXPECT_LE(Filled(saved.Layer(1, m)), 3 * kBeat) << "measure " << m;
}

// In a new document's one 4/4 measure, five quarters typed: four fill it
// and the fifth goes into a measure added after it.
TEST_P(TypedNotesJourney, AQuarterTypedPastTheLastMeasureGoesIntoANewOne)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_FALSE(WaitForDialog("Welcome").kind.empty());
    Key("Escape");
    WaitForNoDialog();
    Menu({"File", "New..."});
    WaitFor("the new document", [](const Report& r) { return r.First("cell") != nullptr; });
    const Report fresh = CurrentReport();
    ASSERT_EQ(fresh.All("cell", {{"staff", "1"}}).size(), 1u);
    ChooseSimpleEntryWith(kQuarterNote);
    int typed = 0;
    for (const char* name : {"c", "d", "e", "f"}) {
        Key(name);
        ++typed;
        WaitFor(std::string("note ") + name + " typed", [typed](const Report& r) {
            const ReportLine* cell = r.First("cell", {{"staff", "1"}, {"measure", "1"}});
            return cell && cell->Int("entries") == typed;
        });
    }
    Key("g");
    WaitFor("note g typed into a second measure", [](const Report& r) {
        const ReportLine* cell = r.First("cell", {{"staff", "1"}, {"measure", "2"}});
        return cell && cell->Int("entries") == 1;
    });
    Screenshot("typed");
    const fs::path file = WorkFolder() / "new.stv";
    ASSERT_TRUE(SaveAs(file));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();

    journey::SavedScore saved(file);
    ASSERT_TRUE(saved.Opened()) << saved.Status();
    ASSERT_EQ(saved.MeasureCount(), 2);
    const std::vector<SavedEntry> full = saved.Layer(1, 1);
    ASSERT_EQ(full.size(), 4u);
    EXPECT_EQ(Filled(full), 4 * kQuarter);
    const std::vector<SavedEntry> added = saved.Layer(1, 2);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_FALSE(added[0].rest);
    EXPECT_EQ(added[0].duration, kQuarter);
    // C major: C, D, E, F and G a step apart.
    EXPECT_EQ(Degree(Step(full[0].pitches.at(0))), 0);
    for (size_t i = 1; i < full.size(); ++i)
        EXPECT_EQ(Step(full[i].pitches.at(0)), Step(full[i - 1].pitches.at(0)) + 1);
    EXPECT_EQ(Step(added[0].pitches.at(0)), Step(full[3].pitches.at(0)) + 1);
}

JOURNEY_ON_BOTH_DESKTOPS(TypedNotesJourney);

}  // namespace typed_notes_journey
